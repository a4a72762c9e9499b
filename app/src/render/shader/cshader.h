#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/gfxdevice.h"

namespace pel {

class CBuffer;
class CContext;

// A shader program: vertex, optional geometry and pixel stages, the input
// layout and one constant buffer per uniform block. Every program is in
// the registry from construction to destruction. Loading compiled objects
// and reflecting their blocks is not here yet: a program compiled from
// source gets the blocks its owner declares with AddUniformBuffer.
class CShader {
public:
    // Empty, registered.
    CShader();
    // Registers, then compiles the entries that are given (vs_5_0, gs_5_0,
    // ps_5_0); the vertex stage uses the elements when given.
    CShader(const char* source, const char* vertexEntry, const char* geometryEntry, const char* pixelEntry,
            const gfx::InputElementDesc* elements, uint32_t count);
    virtual ~CShader();
    CShader(const CShader&) = delete;
    CShader& operator=(const CShader&) = delete;

    // Name = the text's file stem; returns the cut-off extension.
    std::string SetName(const std::string& text);
    const std::string& GetName() const { return m_name; }
    // Input layout and vertex stage when present; geometry and pixel
    // stages always (null clears them).
    void Bind(CContext& context) const;
    // Appends a constant buffer of `size` bytes bound at `slot`.
    void AddUniformBuffer(uint32_t size, int32_t slot);
    // Writes buffer `index` whole and binds it at register `index`; nothing
    // outside the list.
    void UpdateUniformBufferAt(CContext& context, const void* data, uint32_t index);

    std::string m_name;
    std::u16string m_log;
    gfx::HResult m_result = gfx::kFalse;
    gfx::Ref<gfx::Shader> m_vertex;
    gfx::Ref<gfx::Shader> m_geometry;
    gfx::Ref<gfx::Shader> m_pixel;
    gfx::Ref<gfx::InputLayout> m_layout;
    uint64_t m_nameKey = 0;
    std::vector<std::unique_ptr<CBuffer>> m_uniformBuffers;

private:
    gfx::HResult CompileEntry(const std::string& source, const char* entry, const char* target,
                              std::vector<uint8_t>& code);
};

// FNV-1a 64 of the name's bytes.
uint64_t ShaderNameKey(const std::string& name);
// The earliest registered program of that name; null when none.
CShader* FindShader(const std::string& name);
// Deletes every registered program (device destruction).
void DeleteAllShaders();
std::size_t ShaderCount();

} // namespace pel
