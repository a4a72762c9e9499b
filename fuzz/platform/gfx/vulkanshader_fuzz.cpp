// Compiled shader objects on the Vulkan device: the container check and
// the translation to SPIR-V in the helper process, as the game runs it (a
// translator that stops is a refused program). Inputs are sealed with their
// checksum first, so mutations reach the translator instead of stopping at
// the digest.
#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fxo/fxowriter.h"
#include "platform/gfx/shadertranslator.h"
#include "platform/gfx/vulkan.h"
#include "platform/gfx/vulkantranslatecache.h"
#include "sys/base/log.h"

// Mesa's CPU driver keeps a few small allocations of its own (with the
// driver held loaded the leak check can name them).
extern "C" const char* __lsan_default_suppressions() { return "leak:libvulkan_lvp.so\nleak:libLLVM\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace pel::gfx;
    static const Ref<Device> device = [] {
        // Every input reaches the helper: no cache.
        vulkan::SetTranslatorPath(PEL_TRANSLATOR_PATH);
        vulkan::SetShaderCacheFolder("");
        pel::log::SetCapture([](const char*, const char*) {});
        Ref<Device> d = vulkan::CreateVulkanDevice();
        dlopen("libvulkan_lvp.so", RTLD_NOW | RTLD_NOLOAD);
        return d;
    }();
    if (!device || size < 1) return 0;
    std::vector<uint8_t> blob(data + 1, data + size);
    if (data[0] & 1) pel::fxo::Seal(blob);
    const ShaderStage stage = (data[0] & 2) ? ShaderStage::Pixel : ShaderStage::Vertex;
    Ref<Shader> shader;
    const HResult r = device->CreateShader(stage, blob.data(), blob.size(), &shader);
    if (Succeeded(r) != bool(shader)) __builtin_trap();
    return 0;
}
