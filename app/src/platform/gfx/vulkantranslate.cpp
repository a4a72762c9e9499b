// Content programs are shader-model-5 objects; the translator turns each
// stage into SPIR-V, with the object's registers on our fixed bindings.
#include <cstddef>

#include <vkd3d/vkd3d_shader.h>

#include <cstring>

#include "platform/gfx/shadertranslator.h"
#include "platform/gfx/vulkanparts.h"

namespace pel::gfx::vulkan {

namespace {

// The translator trusts the program's register numbers and stops the
// process on some it cannot place, so the program tokens are walked first:
// every instruction inside the program, every temporary register below the
// declared count, every indexed temporary array declared.
class ProgramCheck {
public:
    ProgramCheck(const uint32_t* words, std::size_t count, ShaderStage stage)
        : m_words(words), m_count(count), m_stage(stage)
    {
    }

    bool Run(std::string* error)
    {
        if (m_count < 2 || m_words[1] < 2 || m_words[1] > m_count) return Fail(error, "program length");
        const std::size_t end = m_words[1];
        for (std::size_t at = 2; at < end;) {
            const uint32_t token = m_words[at];
            const uint32_t opcode = token & 0xFF; // as the translator reads it
            std::size_t length = (token >> 24) & 0x7F;
            if (opcode == kCustomData) {
                if (at + 1 >= end) return Fail(error, "data block length");
                length = m_words[at + 1];
            }
            if (length == 0 || length > end - at) return Fail(error, "instruction length");
            if (opcode == kDclTemps) {
                if (length < 2) return Fail(error, "temporary declaration");
                m_temps = m_words[at + 1];
            } else if (opcode == kDclIndexableTemp) {
                if (length < 4) return Fail(error, "indexed temporary declaration");
                if (m_words[at + 1] >= kMaxArrays) return Fail(error, "indexed temporary number");
                m_arrays[m_words[at + 1]] = true;
            } else if (opcode >= kDclInput && opcode <= kDclOutputSiv) {
                // The declared register leads; a name token may follow.
                std::size_t p = at + 1;
                const uint32_t reg = p < at + length ? m_words[p] : 0;
                const uint32_t type = (reg >> 12) & 0xFF;
                if ((type == kInput || type == kOutput) && (reg & 3) != 2) return Fail(error, "declared register");
                if (!Operand(&p, at + length)) return Fail(error, "declared register");
            } else if (opcode != kCustomData && !Declaration(opcode)) {
                std::size_t p = at + 1;
                // Extended opcode tokens chain on their top bit.
                for (uint32_t t = token; (t & 0x80000000u) && p < at + length; t = m_words[p++]) {}
                // A written register names its components by a mask.
                if (p < at + length && !SourceFirst(opcode) && (m_words[p] & 3) == 2 && ((m_words[p] >> 2) & 3) != 0)
                    return Fail(error, "written register of instruction " + std::to_string(opcode));
                while (p < at + length) {
                    if (!Operand(&p, at + length)) return Fail(error, "operand of instruction " + std::to_string(opcode));
                }
            }
            at += length;
        }
        return true;
    }

private:
    static constexpr uint32_t kCustomData = 0x35, kDclTemps = 0x68, kDclIndexableTemp = 0x69;
    static constexpr uint32_t kDclInput = 0x5F, kDclOutputSiv = 0x67;
    static constexpr uint32_t kMaxArrays = 4096;

    static bool Declaration(uint32_t op) { return (op >= 0x58 && op <= 0x6A) || (op >= 0x8F && op <= 0xA2); }

    // Instructions whose first operand is read: breakc, callc, case,
    // continuec, discard, if, retc, switch.
    static bool SourceFirst(uint32_t op)
    {
        return op == 0x03 || op == 0x05 || op == 0x06 || op == 0x08 || op == 0x0D || op == 0x1F || op == 0x3F ||
               op == 0x4C;
    }

    static bool Fail(std::string* error, const std::string& what)
    {
        if (error) *error = "the program does not check: " + what;
        return false;
    }

    bool Operand(std::size_t* p, std::size_t end, int depth = 0)
    {
        if (*p >= end || depth > 4) return false;
        const uint32_t token = m_words[(*p)++];
        const uint32_t components = token & 3;
        const uint32_t type = (token >> 12) & 0xFF;
        const uint32_t dims = (token >> 20) & 3;
        if (components == 3 || !KnownType(type)) return false;
        for (uint32_t t = token; t & 0x80000000u;) {
            if (*p >= end) return false;
            t = m_words[(*p)++];
        }
        if (type == kImmediate32 || type == kImmediate64) {
            const std::size_t n = (components == 2 ? 4 : 1) * (type == kImmediate64 ? 2 : 1);
            if (n > end - *p) return false;
            *p += n;
            return true;
        }
        // A register of four components: a mask (of at least one), a swizzle
        // or one of them.
        const uint32_t mode = (token >> 2) & 3;
        if (components == 2 && (mode == 3 || (mode == 0 && ((token >> 4) & 0xF) == 0))) return false;
        uint32_t first = 0;
        for (uint32_t d = 0; d < dims; ++d) {
            const uint32_t rep = (token >> (22 + 3 * d)) & 7;
            if (rep > 4) return false;
            const std::size_t words = rep == 1 || rep == 4 ? 2 : rep == 2 ? 0 : 1;
            if (words > end - *p) return false;
            if (d == 0 && words) first = m_words[*p];
            *p += words;
            if (rep >= 2 && !Operand(p, end, depth + 1)) return false;
            if (d == 0 && rep != 0 && (type == kTemp || type == kIndexableTemp)) return false;
        }
        if (type == kTemp && (dims != 1 || first >= m_temps)) return false;
        // Inputs and outputs take one index; geometry inputs also the vertex.
        const uint32_t ioDims = type == kInput && m_stage == ShaderStage::Geometry ? 2 : 1;
        if ((type == kInput || type == kOutput) && dims != ioDims) return false;
        if (type == kIndexableTemp && (dims != 2 || first >= kMaxArrays || !m_arrays[first])) return false;
        return true;
    }

    static constexpr uint32_t kTemp = 0, kInput = 1, kOutput = 2, kIndexableTemp = 3, kImmediate32 = 4, kImmediate64 = 5;
    // Register types of the vertex, pixel and geometry stages: temporaries
    // to the stream, unordered views, the input coverage, the instance of a
    // geometry program and the two bounded depth outputs. Hull, domain,
    // compute and interface registers are not ours.
    static bool KnownType(uint32_t type) { return type <= 16 || type == 30 || type == 35 || (type >= 37 && type <= 39); }
    const uint32_t* m_words;
    std::size_t m_count;
    ShaderStage m_stage;
    uint32_t m_temps = 0;
    std::vector<bool> m_arrays = std::vector<bool>(kMaxArrays, false);
};

// The translator takes the component type of every signature element
// for a real one: each must be a known type and system value, on a
// register the stages have.
bool SignaturesCheck(const std::vector<ContainerChunk>& chunks, std::string* error)
{
    struct Kind {
        uint32_t code;
        uint32_t stride, lead; // element size; words before the name
    };
    const Kind kinds[] = {{FourCC("ISGN"), 24, 0}, {FourCC("OSGN"), 24, 0}, {FourCC("OSG5"), 28, 1},
                          {FourCC("ISG1"), 32, 1}, {FourCC("OSG1"), 32, 1}};
    auto fail = [&](const char* what) {
        if (error) *error = what;
        return false;
    };
    auto word = [](const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; };
    for (const ContainerChunk& c : chunks) {
        for (const Kind& k : kinds) {
            if (c.code != k.code) continue;
            if (c.size < 8) return fail("signature header");
            const uint32_t count = word(c.data), first = word(c.data + 4);
            if (first > c.size || count > (c.size - first) / k.stride) return fail("signature size");
            for (uint32_t i = 0; i < count; ++i) {
                const uint8_t* e = c.data + first + std::size_t(i) * k.stride + 4 * k.lead;
                const uint32_t value = word(e + 8), type = word(e + 12), reg = word(e + 16);
                if (type < 1 || type > 3 || reg >= 32 || (value > 16 && (value < 64 || value > 68)))
                    return fail("signature element");
            }
        }
    }
    return true;
}

} // namespace

bool CheckObject(const void* blob, std::size_t size, ShaderStage stage, std::string* error)
{
    std::vector<ContainerChunk> chunks;
    if (Failed(ReadShaderContainer(blob, size, &chunks))) {
        if (error) *error = "not a container";
        return false;
    }
    if (!SignaturesCheck(chunks, error)) return false;
    const ContainerChunk* program = FindChunk(chunks, FourCC("SHEX"));
    if (!program) program = FindChunk(chunks, FourCC("SHDR"));
    if (!program) {
        if (error) *error = "no program";
        return false;
    }
    std::vector<uint32_t> words(program->size / 4);
    if (words.empty()) {
        if (error) *error = "an empty program";
        return false;
    }
    std::memcpy(words.data(), program->data, words.size() * 4);
    return ProgramCheck(words.data(), words.size(), stage).Run(error);
}

std::string TranslatorVersion()
{
    // The SPIR-V depends on the translator and on the bindings it is given.
    std::string v = vkd3d_shader_get_version(nullptr, nullptr);
    for (uint32_t n : {kConstantSlots, kTextureSlots, kSamplerSlots, kStructuredSlot, kStageBindings,
                       kBindingStructured}) {
        v += ' ';
        v += std::to_string(n);
    }
    // The revision counts changes to how the translator is called here.
    v += " spirv-vulkan-1.0 revision 2";
    return v;
}

bool TranslateObject(const void* blob, std::size_t size, ShaderStage stage, std::vector<uint32_t>* spirv,
                     std::string* error)
{
    if (!CheckObject(blob, size, stage, error)) return false;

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
        add(VKD3D_SHADER_DESCRIPTOR_TYPE_CBV, i, VKD3D_SHADER_BINDING_FLAG_BUFFER, ConstantBinding(s, i));
    for (unsigned i = 0; i < kTextureSlots; ++i)
        add(VKD3D_SHADER_DESCRIPTOR_TYPE_SRV, i, VKD3D_SHADER_BINDING_FLAG_IMAGE, TextureBinding(s, i));
    // The translator places a sampler only on a binding flagged for images.
    for (unsigned i = 0; i < kSamplerSlots; ++i)
        add(VKD3D_SHADER_DESCRIPTOR_TYPE_SAMPLER, i, VKD3D_SHADER_BINDING_FLAG_IMAGE, SamplerBinding(s, i));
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
