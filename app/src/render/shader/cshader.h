#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/gfxdevice.h"

namespace pel::gfx {
struct ShaderReflection;
}

namespace pel {

class CBuffer;
class CContext;

// One uniform block as reflected: its variables and its size.
struct UniformVariable {
    std::string name;
    uint32_t offset = 0;
    uint32_t size = 0;
};
struct UniformBlock {
    std::string name;
    std::vector<UniformVariable> variables;
    uint32_t size = 0;
};
// A texture or sampler of the pixel stage.
struct ResourceBinding {
    std::string name;
    uint32_t bindPoint = 0;
};

// A shader program: vertex, optional geometry and pixel stages, the input
// layout, one constant buffer per uniform block (over all stages, made by
// the first stage that declares it) and the pixel stage's textures and
// samplers. Every program is in the registry from construction to
// destruction.
class CShader {
public:
    // Block numbers of the slot map.
    enum : uint32_t { kFixedBlock = 0, kSkinningBlock = 1, kUniformBlock = 2 };

    // Empty, registered.
    CShader();
    // Registers, then compiles the entries that are given (vs_5_0, gs_5_0,
    // ps_5_0) from `source`, or, with `fromFile`, from the text of the file
    // it names, after which the program takes that file's stem as its
    // name. The vertex stage uses the elements when given, else the
    // reflected input signature.
    CShader(const char* source, const char* vertexEntry, const char* geometryEntry, const char* pixelEntry,
            const gfx::InputElementDesc* elements, uint32_t count, bool fromFile = false);
    virtual ~CShader();
    CShader(const CShader&) = delete;
    CShader& operator=(const CShader&) = delete;

    // Name = the text's file stem; returns the cut-off extension.
    std::string SetName(const std::string& text);
    const std::string& GetName() const { return m_name; }
    // Input layout and vertex stage when present; geometry and pixel
    // stages always (null clears them).
    void Bind(CContext& context) const;
    // Block number 0..2 ("FixedUniformBuffer", "SkinningMatricesUniformBuffer",
    // "UniformBuffer"): writes that buffer whole from `data` (a block's size)
    // and binds it at its slot; nothing when the program has no such block.
    void UpdateUniformBuffer(CContext& context, const void* data, uint32_t block);
    // Writes buffer `index` whole and binds it at register `index`; nothing
    // outside the list (a failed compile leaves none, and drawers still
    // write index 0).
    void UpdateUniformBufferAt(CContext& context, const void* data, uint32_t index);
    // Start offset of the first variable of that name in any block; -1.
    int32_t FindUniform(const std::string& name) const;
    // The slot-map entry of a block number; -1 when absent.
    int32_t GetUniformSlot(uint32_t block) const;
    // Bind point of the pixel stage's sampler of that name; 0 when none.
    uint32_t FindSamplerSlot(const std::string& name) const;

    // Stage creation from compiled objects.
    gfx::HResult CreateVertexStage(const void* code, std::size_t size, const gfx::InputElementDesc* elements,
                                   uint32_t count);
    gfx::HResult CreatePixelStage(const void* code, std::size_t size);
    gfx::HResult CreateGeometryStage(const void* code, std::size_t size);
    // Compiles and creates each given entry; the result is the pixel
    // compile's, else the geometry compile's, else the vertex creation's.
    gfx::HResult CompileShaderSource(const std::string& source, const char* vertexEntry, const char* geometryEntry,
                                     const char* pixelEntry, const gfx::InputElementDesc* elements, uint32_t count);

    std::string m_name;
    std::u16string m_log;
    gfx::HResult m_result = gfx::kFalse;
    gfx::Ref<gfx::Shader> m_vertex;
    gfx::Ref<gfx::Shader> m_geometry;
    gfx::Ref<gfx::Shader> m_pixel;
    gfx::Ref<gfx::InputLayout> m_layout;
    uint64_t m_nameKey = 0;
    std::vector<UniformBlock> m_uniformBlocks;
    std::vector<std::unique_ptr<CBuffer>> m_uniformBuffers;
    std::vector<ResourceBinding> m_samplerBindings;
    std::vector<ResourceBinding> m_textureBindings;
    int32_t m_slotMap[3] = {-1, -1, -1};

private:
    gfx::HResult CompileEntry(const std::string& source, const char* entry, const char* target,
                              std::vector<uint8_t>& code);
    void CreateUniformBuffers(const gfx::ShaderReflection& reflection);
};

// The input elements of a reflected signature: "INS_" names per instance
// in slot 1, others per vertex in slot 0; "COLOR" formats by index, others
// by component count and type. Names point into `reflection`.
std::vector<gfx::InputElementDesc> ReflectedInputElements(const gfx::ShaderReflection& reflection);

// Loads the requested compiled stages (1 vertex "_vs.fxo", 2 pixel
// "_ps.fxo", 4 geometry "_gs.fxo") of `base`, a resolved resource path,
// into `program` and names it after the base. Returns the vertex stage's
// result, or 1 when no vertex object was read; a failed vertex stage ends
// the load at once and leaves the name unset.
gfx::HResult LoadShaderProgram(CShader& program, const std::string& base, int stages,
                               const gfx::InputElementDesc* elements = nullptr, uint32_t count = 0);

// FNV-1a 64 of the name's bytes.
uint64_t ShaderNameKey(const std::string& name);
// The earliest registered program of that name; null when none.
CShader* FindShader(const std::string& name);
// Deletes every registered program (device destruction).
void DeleteAllShaders();
std::size_t ShaderCount();

} // namespace pel
