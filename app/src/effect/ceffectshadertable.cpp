// The effects' shared render resources: pivot quads, programs by slot, rasterizer and depth states.
#include "effect/ceffectshadertable.h"

#include <cstring>

#include "effect/ctpeater.h"
#include "render/device/ccontext.h"
#include "render/shader/cshader.h"

namespace pel {

namespace {

// The one table, owned here. GetEffectShaderTable hands out a plain pointer that dies with it.
std::unique_ptr<CEffectShaderTable> g_table;

// The position is the slot the program slot functions compute: models 0-7, revolved shapes the odd
// slots 9-15, sprites 16-23, belts 24-31. Slots 8, 10, 12 and 14 stay empty. Sprites spell
// MASK_SOFT and belts SOFT_MASK, yet both sit at the same offset, since only the order counts.
constexpr const char* kProgramNames[CEffectShaderTable::kProgramCount] = {
    "PeaterModel_PT", "PeaterModel_PTC", "PeaterModel_PNT", "PeaterModel_PNTC",
    "PeaterModel_PT_SOFT", "PeaterModel_PTC_SOFT", "PeaterModel_PNT_SOFT", "PeaterModel_PNTC_SOFT",
    "", "PeaterRevolved_PTC", "", "PeaterRevolved_PNTC",
    "", "PeaterRevolved_PTC_SOFT", "", "PeaterRevolved_PNTC_SOFT",
    "PeaterSprite", "PeaterSprite_PMA", "PeaterSprite_MASK", "PeaterSprite_PMA_MASK",
    "PeaterSprite_SOFT", "PeaterSprite_PMA_SOFT", "PeaterSprite_MASK_SOFT", "PeaterSprite_PMA_MASK_SOFT",
    "PeaterBelt", "PeaterBelt_PMA", "PeaterBelt_MASK", "PeaterBelt_PMA_MASK",
    "PeaterBelt_SOFT", "PeaterBelt_PMA_SOFT", "PeaterBelt_SOFT_MASK", "PeaterBelt_PMA_SOFT_MASK"};

struct QuadBounds {
    float left, right, bottom, top;
    bool bottomFirst;
};
// Each rectangle is placed around the pivot at the origin: quad 0 has it in the centre, quad 1 in
// the top left corner, quad 8 in the bottom right corner.
constexpr QuadBounds kQuads[CEffectShaderTable::kQuadCount] = {
    {-0.5f, 0.5f, -0.5f, 0.5f, true}, {0.0f, 1.0f, -1.0f, 0.0f, false}, {-0.5f, 0.5f, -1.0f, 0.0f, false},
    {-1.0f, 0.0f, -1.0f, 0.0f, false}, {0.0f, 1.0f, -0.5f, 0.5f, true}, {-1.0f, 0.0f, -0.5f, 0.5f, true},
    {0.0f, 1.0f, 0.0f, 1.0f, false},  {-0.5f, 0.5f, 0.0f, 1.0f, false}, {-1.0f, 0.0f, 0.0f, 1.0f, false}};

// Fill, cull face (0 back, 1 front), culling on.
struct FixedRasterizer {
    int32_t fill;
    uint8_t cullFace;
    uint8_t culling;
};
constexpr FixedRasterizer kFixed[CEffectShaderTable::kRasterizerCount] = {
    {2, 0, 0}, {1, 0, 0}, {2, 0, 1}, {1, 0, 1}, {2, 1, 1}, {1, 1, 1}};

// Cull mode to index in kFixed. All values are even, so they pick solid fill: mode 0 culls
// nothing, 1 and 4 cull back faces, 2 and 3 cull front faces.
constexpr int kCullModeState[5] = {0, 2, 4, 4, 2};
// Exchanges 0 and 4 and leaves the other modes as they are.
constexpr int32_t kBlendMap[9] = {4, 1, 2, 3, 0, 5, 6, 7, 8};
// Exchanges 2 and 3. Depth modes and the comparing mask modes both go through it.
constexpr uint8_t kCompareMap[8] = {0, 1, 3, 2, 4, 5, 6, 7};
constexpr uint8_t kAlways = 7;
constexpr uint8_t kKeep = 0;
constexpr uint8_t kReplace = 2;

} // namespace

// Quad q fills vertices 4 * q to 4 * q + 3, the layout DrawPivotQuad relies on. V is 0 at the top
// edge and 1 at the bottom.
std::array<CEffectShaderTable::QuadVertex, 4 * CEffectShaderTable::kQuadCount> CEffectShaderTable::QuadVertices()
{
    std::array<QuadVertex, 4 * kQuadCount> v{};
    for (int q = 0; q < kQuadCount; ++q) {
        const QuadBounds& b = kQuads[q];
        const QuadVertex lt{b.left, b.top, 0.0f, 0.0f, 0.0f};
        const QuadVertex rt{b.right, b.top, 0.0f, 1.0f, 0.0f};
        const QuadVertex lb{b.left, b.bottom, 0.0f, 0.0f, 1.0f};
        const QuadVertex rb{b.right, b.bottom, 0.0f, 1.0f, 1.0f};
        QuadVertex* at = &v[static_cast<std::size_t>(4 * q)];
        // The two strip orders wind in opposite directions: with y up, lb, rb, lt runs
        // counterclockwise and lt, rt, lb clockwise.
        if (b.bottomFirst) {
            at[0] = lb, at[1] = rb, at[2] = lt, at[3] = rt;
        } else {
            at[0] = lt, at[1] = rt, at[2] = lb, at[3] = rb;
        }
    }
    return v;
}

CEffectShaderTable::CEffectShaderTable()
{
    const auto vertices = QuadVertices();
    VertexArrayHeader head;
    head.count = static_cast<uint32_t>(vertices.size());
    head.stride = sizeof(QuadVertex);
    head.attributes = 0x0005;
    m_quads.Create(head, vertices.data());
    for (int i = 0; i < kProgramCount; ++i) {
        // Programs are looked up once, so the shaders have to be available before the table is
        // created; one added later is not picked up.
        if (kProgramNames[i][0] != '\0') m_programs[static_cast<std::size_t>(i)] = FindShader(kProgramNames[i]);
    }
    for (int i = 0; i < kRasterizerCount; ++i) {
        RasterizerDesc desc;
        CRasterizerState::InitDefaultDesc(desc);
        desc.fill = kFixed[i].fill;
        desc.cullFace = kFixed[i].cullFace;
        desc.cullingOn = kFixed[i].culling;
        // Without culling the table's cull face is replaced by 2, so the 0 in the first two rows
        // of kFixed never reaches the state.
        if (!desc.cullingOn) desc.cullFace = 2;
        m_rasterizers[static_cast<std::size_t>(i)] = std::make_unique<CRasterizerState>(desc);
    }
}

CEffectShaderTable::~CEffectShaderTable() = default;

CShader* CEffectShaderTable::GetProgram(int slot) const
{
    if (slot < 0 || slot >= kProgramCount) return nullptr;
    return m_programs[static_cast<std::size_t>(slot)];
}

const char* CEffectShaderTable::ProgramName(int slot)
{
    if (slot < 0 || slot >= kProgramCount) return "";
    return kProgramNames[slot];
}

CRasterizerState* CEffectShaderTable::GetFixedState(int index) const
{
    if (index < 0 || index >= kRasterizerCount) return nullptr;
    return m_rasterizers[static_cast<std::size_t>(index)].get();
}

CRasterizerState* CEffectShaderTable::GetRasterizerState(int32_t cullMode) const
{
    return GetFixedState(cullMode >= 0 && cullMode < 5 ? kCullModeState[cullMode] : 0);
}

// The key is the raw bytes of the description, so every byte takes part in the comparison. States
// stay in the map until the table is destroyed, which keeps returned pointers valid that long.
CDepthState* CEffectShaderTable::GetDepthState(const DepthDesc& desc)
{
    std::array<uint8_t, sizeof(DepthDesc)> key;
    std::memcpy(key.data(), &desc, key.size());
    std::unique_ptr<CDepthState>& state = m_depthStates[key];
    if (!state) state = std::make_unique<CDepthState>(desc);
    return state.get();
}

void CEffectShaderTable::DrawPivotQuad(CContext& context, int quad) const
{
    if (quad < 0 || quad >= kQuadCount || !m_quads.m_buffer) return;
    m_quads.m_buffer->BindByKind(context, 0, 1, nullptr);
    gfx::Context* c = context.GetContext();
    c->SetPrimitiveTopology(gfx::Topology::TriangleStrip);
    // The strip is drawn without indices; quad 3, for example, starts at vertex 12.
    c->SetIndexBuffer(nullptr, gfx::Format::R16_Uint, 0);
    c->Draw(4, static_cast<uint32_t>(4 * quad));
}

CEffectShaderTable* GetEffectShaderTable() { return g_table.get(); }

// Calling this again replaces the table, and pointers taken from the old one, its states included,
// become invalid.
void CreateEffectShaderTable() { g_table = std::make_unique<CEffectShaderTable>(); }

void DestroyEffectShaderTable() { g_table.reset(); }

// Each choice adds one bit to the base slot: pma and soft give 16 + 1 + 4 = 21,
// "PeaterSprite_PMA_SOFT".
int SpriteProgramSlot(bool pma, bool mask, bool soft) { return 16 + (pma ? 1 : 0) + (mask ? 2 : 0) + (soft ? 4 : 0); }

int BeltProgramSlot(bool pma, bool mask, bool soft) { return 24 + (pma ? 1 : 0) + (mask ? 2 : 0) + (soft ? 4 : 0); }

// Starting at 9 and adding 2 or 4 keeps the slot odd, clear of the empty names; both choices give
// 15.
int RevolvedProgramSlot(bool normals, bool soft) { return 9 + (normals ? 2 : 0) + (soft ? 4 : 0); }

int ModelProgramSlot(int32_t vertexKind, bool soft)
{
    if (vertexKind < 0 || vertexKind > 3) return -1;
    return vertexKind + (soft ? 4 : 0);
}

int32_t EffectBlendState(int32_t blendMode) { return kBlendMap[blendMode >= 0 && blendMode < 9 ? blendMode : 1]; }

// Mask mode 1 writes the reference into the stencil, and modes 2 to 9 compare against it without
// changing it. Front and back faces are treated alike.
DepthDesc EffectDepthDesc(const CTPeater& effect)
{
    DepthDesc d;
    const int32_t depthMode = effect.depthMode >= 0 && effect.depthMode < 8 ? effect.depthMode : 3;
    const int32_t maskMode = effect.maskMode >= 0 && effect.maskMode < 10 ? effect.maskMode : 0;
    // Rotation mode 2 draws without a depth test; CTPeater::Step flattens its z to 0.
    d.depthTest = effect.rotationMode != 2 ? 1 : 0;
    d.depthWrite = effect.drawFirst != 0 ? 1 : 0;
    d.depthCompare = kCompareMap[depthMode];
    d.stencilTest = maskMode != 0 ? 1 : 0;
    d.frontFail = kKeep;
    d.frontDepthFail = kKeep;
    d.frontPass = maskMode == 1 ? kReplace : kKeep;
    // Mask mode 4, for example, looks up entry 2 and compares with 3. Modes 0 and 1 always pass.
    d.frontCompare = maskMode >= 2 ? kCompareMap[maskMode - 2] : kAlways;
    d.backFail = d.frontFail;
    d.backDepthFail = d.frontDepthFail;
    d.backPass = d.frontPass;
    d.backCompare = d.frontCompare;
    // Only the low eight bits count: a reference of 300 becomes 44.
    d.stencilRef = maskMode != 0 ? static_cast<uint8_t>(effect.maskReference & 0xFF) : 0;
    return d;
}

} // namespace pel
