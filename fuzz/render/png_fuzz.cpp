// PNG bytes decoded into textures on the headless device.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "render/device/cdevice.h"
#include "render/texture/ctexture.h"

// One headless device serves the whole run and is released at exit; each input loads into its own
// texture, and a failed load is ignored.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pel::GetDevice()->Init(nullptr, 64, 64, 1, 28, 45, 0, 2, 0, 3);
    std::atexit([] { pel::GetDevice()->Release(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pel::CTexture texture;
    texture.LoadPng(data, size, "fuzz.png");
    return 0;
}
