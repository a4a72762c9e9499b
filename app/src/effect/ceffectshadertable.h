#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include "render/device/renderstate.h"
#include "render/draw2d/cvertexbuffer.h"

namespace pel {

class CContext;
class CShader;
class CTPeater;

// The shared render resources every effect draws with: the nine pivot
// quads of sprites, the effect programs by slot, six fixed rasterizer
// states and the depth-stencil states instances asked for so far.
class CEffectShaderTable {
public:
    static constexpr int kProgramCount = 32;
    static constexpr int kQuadCount = 9;
    static constexpr int kRasterizerCount = 6;
    struct QuadVertex {
        float x, y, z, u, v;
    };
    static_assert(sizeof(QuadVertex) == 20);

    CEffectShaderTable();
    ~CEffectShaderTable();
    CEffectShaderTable(const CEffectShaderTable&) = delete;
    CEffectShaderTable& operator=(const CEffectShaderTable&) = delete;

    // Null for an empty slot or one outside the table.
    CShader* GetProgram(int slot) const;
    // The name a slot is looked up by; empty for the slots that stay empty.
    static const char* ProgramName(int slot);

    // Fixed state `index` (0 solid, 1 wireframe, each without culling, then
    // back-culled, then front-culled); null outside 0..5.
    CRasterizerState* GetFixedState(int index) const;
    // The state of an instance's cull mode; modes outside 0..4 take state 0.
    CRasterizerState* GetRasterizerState(int32_t cullMode) const;
    // Made on first use; equal descriptions share one state.
    CDepthState* GetDepthState(const DepthDesc& desc);
    std::size_t DepthStateCount() const { return m_depthStates.size(); }

    // Four vertices of quad `quad` (0-8) as a strip; nothing outside.
    void DrawPivotQuad(CContext& context, int quad) const;
    const CVertexBuffer& GetQuads() const { return m_quads; }
    static std::array<QuadVertex, 4 * kQuadCount> QuadVertices();

private:
    CVertexBuffer m_quads;
    std::array<CShader*, kProgramCount> m_programs{};
    std::map<std::array<uint8_t, sizeof(DepthDesc)>, std::unique_ptr<CDepthState>> m_depthStates;
    std::array<std::unique_ptr<CRasterizerState>, kRasterizerCount> m_rasterizers;
};

// Null outside InitEffectSystem .. ShutdownEffectSystem.
CEffectShaderTable* GetEffectShaderTable();
void CreateEffectShaderTable();
void DestroyEffectShaderTable();

// Program slots by the instance's choices. Vertex kinds of models: 0
// position and texture, 1 with colour, 2 with normal, 3 with both; kind 4
// has no program (-1).
int SpriteProgramSlot(bool pma, bool mask, bool soft);
int BeltProgramSlot(bool pma, bool mask, bool soft);
int RevolvedProgramSlot(bool normals, bool soft);
int ModelProgramSlot(int32_t vertexKind, bool soft);

// The engine blend state of an effect blend mode; modes outside 0..8
// count as 1.
int32_t EffectBlendState(int32_t blendMode);
// The depth-stencil description of an instance. A depth mode outside 0..7
// counts as 3, a mask mode outside 0..9 as 0.
DepthDesc EffectDepthDesc(const CTPeater& effect);

} // namespace pel
