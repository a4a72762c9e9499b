// DDS files (plain and extended headers, mips, arrays, cubes) read and made
// into textures on the headless device.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "render/device/cdevice.h"
#include "render/texture/ctexture.h"
#include "render/texture/ddsreader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pel::GetDevice()->Init(nullptr, 64, 64, 1, 28, 45, 0, 2, 0, 3);
    std::atexit([] { pel::GetDevice()->Release(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pel::DdsImage image;
    if (pel::ReadDds(data, size, 1024, &image)) {
        for (const pel::DdsSubresource& s : image.subresources) {
            if (s.offset > size || s.byteSize > size - s.offset) std::abort();
        }
    }
    pel::CTexture texture;
    texture.LoadDds(data, size, "fuzz.dds");
    return 0;
}
