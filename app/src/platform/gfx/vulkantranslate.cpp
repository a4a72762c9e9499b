// Content programs are shader-model-5 objects; the translator turns each
// stage into SPIR-V, with the object's registers on our fixed bindings.
#include <cstddef>

#include <vkd3d/vkd3d_shader.h>

#include <cstring>

#include "platform/gfx/vulkanparts.h"

namespace pel::gfx::vulkan {

bool TranslateObject(const void* blob, std::size_t size, ShaderStage stage, std::vector<uint32_t>* spirv,
                     std::string* error)
{
    const uint32_t s = uint32_t(stage);
    const vkd3d_shader_visibility visibility = stage == ShaderStage::Vertex  ? VKD3D_SHADER_VISIBILITY_VERTEX
                                               : stage == ShaderStage::Pixel ? VKD3D_SHADER_VISIBILITY_PIXEL
                                                                             : VKD3D_SHADER_VISIBILITY_GEOMETRY;
    std::vector<vkd3d_shader_resource_binding> bindings;
    auto add = [&](vkd3d_shader_descriptor_type type, unsigned reg, unsigned flags, unsigned binding) {
        vkd3d_shader_resource_binding b{};
        b.type = type;
        b.register_index = reg;
        b.shader_visibility = visibility;
        b.flags = flags;
        b.binding = {0, binding, 1};
        bindings.push_back(b);
    };
    for (unsigned i = 0; i < kConstantSlots; ++i)
        add(VKD3D_SHADER_DESCRIPTOR_TYPE_CBV, i, VKD3D_SHADER_BINDING_FLAG_BUFFER, kBindingConstants + s * kConstantSlots + i);
    if (stage == ShaderStage::Pixel) {
        for (unsigned i = 0; i < kTextureSlots; ++i)
            add(VKD3D_SHADER_DESCRIPTOR_TYPE_SRV, i, VKD3D_SHADER_BINDING_FLAG_IMAGE, kBindingTextures + i);
        for (unsigned i = 0; i < kSamplerSlots; ++i)
            add(VKD3D_SHADER_DESCRIPTOR_TYPE_SAMPLER, i, 0, kBindingSamplers + i);
    }
    // A buffer view becomes a texel buffer here (uniform: read only).
    if (stage == ShaderStage::Vertex)
        add(VKD3D_SHADER_DESCRIPTOR_TYPE_SRV, kStructuredSlot, VKD3D_SHADER_BINDING_FLAG_BUFFER, kBindingStructured);

    vkd3d_shader_interface_info iface{};
    iface.type = VKD3D_SHADER_STRUCTURE_TYPE_INTERFACE_INFO;
    iface.bindings = bindings.data();
    iface.binding_count = unsigned(bindings.size());
    vkd3d_shader_spirv_target_info target{};
    target.type = VKD3D_SHADER_STRUCTURE_TYPE_SPIRV_TARGET_INFO;
    target.next = &iface;
    target.entry_point = "main";
    target.environment = VKD3D_SHADER_SPIRV_ENVIRONMENT_VULKAN_1_0;
    vkd3d_shader_compile_info info{};
    info.type = VKD3D_SHADER_STRUCTURE_TYPE_COMPILE_INFO;
    info.next = &target;
    info.source.code = blob;
    info.source.size = size;
    info.source_type = VKD3D_SHADER_SOURCE_DXBC_TPF;
    info.target_type = VKD3D_SHADER_TARGET_SPIRV_BINARY;
    info.log_level = VKD3D_SHADER_LOG_ERROR;
    info.source_name = "object";
    vkd3d_shader_code out{};
    char* messages = nullptr;
    const int r = vkd3d_shader_compile(&info, &out, &messages);
    if (error) *error = messages ? messages : "";
    vkd3d_shader_free_messages(messages);
    if (r < 0 || out.size == 0 || out.size % 4 != 0) {
        if (error && error->empty()) *error = "error " + std::to_string(r);
        if (r >= 0) vkd3d_shader_free_shader_code(&out);
        return false;
    }
    spirv->resize(out.size / 4);
    std::memcpy(spirv->data(), out.code, out.size);
    vkd3d_shader_free_shader_code(&out);
    return true;
}

} // namespace pel::gfx::vulkan
