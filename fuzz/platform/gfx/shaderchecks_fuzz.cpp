// The checks a compiled shader object passes in the game's process before
// it goes to the translator's helper: they read every chunk, signature and
// program token of content, so they must hold on any bytes. Inputs are
// those of the Vulkan shader target (a flags byte, then the object).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fxo/fxowriter.h"
#include "platform/gfx/shadertranslator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace pel::gfx;
    if (size < 1) return 0;
    std::vector<uint8_t> blob(data + 1, data + size);
    if (data[0] & 1) pel::fxo::Seal(blob);
    const ShaderStage stage = (data[0] & 4) ? ShaderStage::Geometry
                              : (data[0] & 2) ? ShaderStage::Pixel
                                              : ShaderStage::Vertex;
    std::string error;
    if (!vulkan::CheckObject(blob.data(), blob.size(), stage, &error) && error.empty()) __builtin_trap();
    return 0;
}
