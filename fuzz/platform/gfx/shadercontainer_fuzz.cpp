// Compiled shader objects: the container, its reflection chunks and the
// headless device's stage creation.
#include <cstddef>
#include <cstdint>

#include "platform/gfx/headless.h"
#include "platform/gfx/shadercontainer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace pel::gfx;
    static const Ref<Device> device = headless::CreateHeadlessDevice();
    std::vector<ContainerChunk> chunks;
    if (Succeeded(ReadShaderContainer(data, size, &chunks))) {
        ShaderStage stage;
        ShaderObjectStage(chunks, &stage);
    }
    ShaderReflection r;
    if (Succeeded(ReflectShader(data, size, &r))) {
        // Rewriting what was read gives a container that reads again.
        const std::vector<uint8_t> again = WriteShaderContainer(
            {{FourCC("RDEF"), WriteResourceChunk(r, "")}, {FourCC("ISGN"), WriteSignatureChunk(r.inputs)}});
        ShaderReflection back;
        if (Failed(ReflectShader(again.data(), again.size(), &back)) || back.blocks.size() != r.blocks.size() ||
            back.inputs.size() != r.inputs.size())
            __builtin_trap();
    }
    Ref<Shader> shader;
    device->CreateShader(ShaderStage::Vertex, data, size, &shader);
    device->GetImmediateContext()->SetShader(ShaderStage::Vertex, shader);
    return 0;
}
