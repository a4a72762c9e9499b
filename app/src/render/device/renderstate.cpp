// Render states: the engine's state codes, blend, depth and rasterizer states, and the samplers.
#include "render/device/renderstate.h"

#include <cstring>
#include <vector>

#include "render/device/cdevice.h"
#include "sys/string/strconv.h"

namespace pel {

namespace {

using gfx::AddressMode;
using gfx::Blend;
using gfx::BlendOp;
using gfx::Comparison;
using gfx::StencilOp;

// Turns the engine's small state codes into graphics-layer descriptions and keeps the shared
// blend, depth and sampler objects built from them. Each state class follows one path: Create
// releases the old object, converts the description and asks the singleton's device for a new one,
// and a later call binds it to a context. The shared sets live in the globals below, filled by the
// Create functions once a device exists and emptied by the Release functions while it still does.
// Their indices carry meaning: a table row for blending, a set of bits for depth and samplers.
constexpr Comparison kCompare[8] = {Comparison::Never,   Comparison::Less,     Comparison::LessEqual,
                                    Comparison::Equal,   Comparison::Greater,  Comparison::NotEqual,
                                    Comparison::GreaterEqual, Comparison::Always};
// Several codes share a mode: 2, 3 and 4 are all MirrorOnce, and 7 is Clamp like 0.
constexpr AddressMode kAddress[8] = {AddressMode::Clamp,      AddressMode::Wrap,       AddressMode::MirrorOnce,
                                     AddressMode::MirrorOnce, AddressMode::MirrorOnce, AddressMode::Border,
                                     AddressMode::Mirror,     AddressMode::Clamp};

// The position in this list equals the row of kBlendTable, which ApplyBlendState relies on.
std::vector<CBlendState*> g_blendStates;
CDepthState* g_depthStates[4] = {};
CSampler* g_samplers[8] = {};
uint8_t g_anisotropy = 1;

// One row of the blend table: the factors and operation for colour, then the same for alpha.
struct BlendRow {
    bool on;
    Blend src, dest;
    BlendOp op;
    Blend srcAlpha, destAlpha;
    BlendOp opAlpha;
};

// Row 1 is ordinary alpha blending: source 0.8 at alpha 0.25 over 0.4 gives 0.2 + 0.3 = 0.5. Row 3
// subtracts the source from the target, here 0.4 - 0.2 = 0.2. Rows 2 to 8 have zero for both alpha
// factors, so they write alpha 0, while row 1 stores the source alpha.
constexpr BlendRow kBlendTable[kBlendStateCount] = {
    {false, Blend::Zero, Blend::Zero, BlendOp::Add, Blend::Zero, Blend::Zero, BlendOp::Add},
    {true, Blend::SrcAlpha, Blend::InvSrcAlpha, BlendOp::Add, Blend::One, Blend::Zero, BlendOp::Add},
    {true, Blend::SrcAlpha, Blend::One, BlendOp::Add, Blend::Zero, Blend::Zero, BlendOp::Add},
    {true, Blend::SrcAlpha, Blend::One, BlendOp::RevSubtract, Blend::Zero, Blend::Zero, BlendOp::RevSubtract},
    {true, Blend::One, Blend::InvSrcAlpha, BlendOp::Add, Blend::Zero, Blend::Zero, BlendOp::Add},
    {true, Blend::Zero, Blend::SrcColor, BlendOp::Add, Blend::Zero, Blend::Zero, BlendOp::Add},
    {true, Blend::InvDestColor, Blend::InvSrcAlpha, BlendOp::Add, Blend::Zero, Blend::Zero, BlendOp::Add},
    {true, Blend::InvDestColor, Blend::One, BlendOp::Add, Blend::Zero, Blend::Zero, BlendOp::Add},
    {true, Blend::InvDestColor, Blend::InvSrcColor, BlendOp::Add, Blend::Zero, Blend::Zero, BlendOp::Add},
};

// The arguments run fail, depth fail, pass, compare. The first three are stencil codes and the
// last is a comparison code, with separate translations.
gfx::StencilFaceDesc Face(uint8_t fail, uint8_t depthFail, uint8_t pass, uint8_t compare)
{
    return gfx::StencilFaceDesc{ToStencilOp(fail), ToStencilOp(depthFail), ToStencilOp(pass), ToCompare(compare)};
}

gfx::Context* Ctx(CContext& c) { return c.GetContext(); }

} // namespace

// A code above 7 is read as 0, which is Never, so the index stays inside the table.
Comparison ToCompare(uint8_t code) { return kCompare[code < 8 ? code : 0]; }

// The operations are numbered from 1 and the engine's codes from 0, hence the + 1: code 2 becomes
// value 3, and a code above 7 becomes value 1.
StencilOp ToStencilOp(uint8_t code) { return static_cast<StencilOp>((code < 8 ? code : 0) + 1); }

AddressMode ToAddressMode(uint8_t code) { return kAddress[code < 8 ? code : 0]; }

// Types 0 to 8 index the table directly; anything above gives Undefined instead of reading past
// its end.
gfx::Topology ToD3DTopology(uint16_t type)
{
    constexpr gfx::Topology kTopology[9] = {
        gfx::Topology::PointList,       gfx::Topology::LineList,         gfx::Topology::LineStrip,
        gfx::Topology::TriangleList,    gfx::Topology::TriangleStrip,    gfx::Topology::LineListAdj,
        gfx::Topology::LineStripAdj,    gfx::Topology::TriangleListAdj,  gfx::Topology::TriangleStripAdj};
    return type < 9 ? kTopology[type] : gfx::Topology::Undefined;
}

// Hashes the first 13 bytes of the description just as they lie in memory, so reordering or
// inserting members of DepthDesc changes the keys.
uint32_t DepthDescKey(const DepthDesc& desc)
{
    uint8_t bytes[13];
    std::memcpy(bytes, &desc, sizeof bytes);
    return HashFnv1(bytes, sizeof bytes);
}

uint32_t RasterizerDescKey(const RasterizerDesc& desc)
{
    // Built field by field so padding never enters the key.
    uint8_t image[24] = {};
    const uint32_t fill = static_cast<uint32_t>(desc.fill);
    // Writes the lowest byte first by shifting, so the image does not depend on the machine's byte
    // order.
    for (int i = 0; i < 4; ++i) image[i] = static_cast<uint8_t>(fill >> (8 * i));
    image[4] = desc.cullFace;
    image[5] = desc.cullingOn;
    image[6] = desc.clockwiseFront;
    // Always zero; it fills the gap before the floats, which begin at byte 8.
    image[7] = 0;
    const float floats[3] = {desc.depthBias, desc.depthBiasClamp, desc.slopeScaledDepthBias};
    for (int f = 0; f < 3; ++f) {
        uint32_t u;
        // The floats enter by bit pattern and not by value, so 0.0 and -0.0 give different images.
        // For a depth bias of 1.0 the bits are 0x3F800000, and bytes 8 to 11 become 00 00 80 3F.
        std::memcpy(&u, &floats[f], 4);
        for (int i = 0; i < 4; ++i) image[8 + 4 * f + i] = static_cast<uint8_t>(u >> (8 * i));
    }
    image[20] = desc.depthClip;
    image[21] = desc.scissor;
    image[22] = desc.multisample;
    image[23] = desc.antialiasedLines;
    return HashFnv1(image, sizeof image);
}

// The stencil reference is not part of this description; CDepthState keeps it and passes it when
// the state is bound.
gfx::DepthStencilStateDesc ConvertDepthDesc(const DepthDesc& d)
{
    gfx::DepthStencilStateDesc out;
    out.depthEnable = d.depthTest != 0;
    out.depthWriteMask = d.depthWrite ? gfx::DepthWriteMask::All : gfx::DepthWriteMask::Zero;
    out.depthFunc = ToCompare(d.depthCompare);
    out.stencilEnable = d.stencilTest != 0;
    out.stencilReadMask = 0xFF;
    out.stencilWriteMask = 0xFF;
    out.front = Face(d.frontFail, d.frontDepthFail, d.frontPass, d.frontCompare);
    out.back = Face(d.backFail, d.backDepthFail, d.backPass, d.backCompare);
    return out;
}

gfx::RasterizerStateDesc ConvertRasterizerDesc(const RasterizerDesc& d)
{
    gfx::RasterizerStateDesc out;
    out.fillMode = d.fill == 1 ? gfx::FillMode::Wireframe : gfx::FillMode::Solid;
    if (!d.cullingOn) {
        out.cullMode = gfx::CullMode::None;
    } else {
        // With culling on, face 1 culls the front, 2 culls nothing and any other value culls the
        // back.
        out.cullMode = d.cullFace == 1 ? gfx::CullMode::Front : d.cullFace == 2 ? gfx::CullMode::None : gfx::CullMode::Back;
    }
    // The sense is inverted: the engine's flag names clockwise as front, the graphics layer's
    // names counter-clockwise.
    out.frontCounterClockwise = d.clockwiseFront == 0;
    // Truncation toward zero; values beyond the integer range saturate.
    const float bias = d.depthBias;
    // The limits are tested before the cast because converting an out-of-range float to an integer
    // is undefined in C++. NaN fails both comparisons, is caught by bias != bias and becomes 0.
    // Otherwise 2.9 gives 2 and -2.9 gives -2.
    out.depthBias = bias >= 2147483647.0f ? INT32_MAX : bias <= -2147483648.0f ? INT32_MIN
                    : bias != bias                ? 0
                                                  : static_cast<int32_t>(bias);
    out.depthBiasClamp = d.depthBiasClamp;
    out.slopeScaledDepthBias = d.slopeScaledDepthBias;
    out.depthClipEnable = d.depthClip != 0;
    out.scissorEnable = d.scissor != 0;
    out.multisampleEnable = d.multisample != 0;
    out.antialiasedLineEnable = d.antialiasedLines != 0;
    return out;
}

// --- blend states ---

gfx::BlendStateDesc BlendTableDesc(int32_t index)
{
    // Each entry starts with write mask 0, and a valid index then fills entry 0 alone. An index
    // outside the table therefore returns a description that writes no colour.
    gfx::BlendStateDesc desc;
    for (gfx::TargetBlendDesc& t : desc.target) {
        t = gfx::TargetBlendDesc{};
        t.writeMask = 0;
    }
    if (index < 0 || index >= kBlendStateCount) {
        return desc;
    }
    const BlendRow& r = kBlendTable[index];
    gfx::TargetBlendDesc& t = desc.target[0];
    t.blendEnable = r.on;
    t.srcBlend = r.src;
    t.destBlend = r.dest;
    t.blendOp = r.op;
    t.srcBlendAlpha = r.srcAlpha;
    t.destBlendAlpha = r.destAlpha;
    t.blendOpAlpha = r.opAlpha;
    t.writeMask = gfx::kColorWriteAll;
    return desc;
}

CBlendState::CBlendState(int32_t index) { Create(index); }

// The old state is released even if the new one cannot be made. The outcome is also kept in
// m_result, which is how CreateBlendStates learns of a failure inside the constructor.
gfx::HResult CBlendState::Create(int32_t index)
{
    Release();
    m_index = index;
    gfx::Device* device = GetGfxDevice();
    if (!device || index < 0 || index >= kBlendStateCount) {
        m_result = gfx::kFail;
        return m_result;
    }
    m_result = device->CreateBlendState(BlendTableDesc(index), &m_state);
    return m_result;
}

void CBlendState::Apply(CContext& context) const
{
    // No row of the table uses the blend factor, so its value does not affect the result. The mask
    // of all ones leaves each sample enabled.
    static const float kFactor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    Ctx(context)->SetBlendState(m_state, kFactor, 0xFFFFFFFFu);
}

void ApplyBlendState(int32_t index, CContext& context)
{
    // An index without a state binds nothing, and the blend state already on the context stays in
    // force.
    if (index < 0 || static_cast<std::size_t>(index) >= g_blendStates.size()) {
        return;
    }
    g_blendStates[static_cast<std::size_t>(index)]->Apply(context);
}

void CreateBlendStates()
{
    // A list with entries is left as it is; ReleaseBlendStates must empty it before it can be
    // built again.
    if (!g_blendStates.empty()) {
        return;
    }
    for (int i = 0; i < kBlendStateCount; ++i) {
        auto* s = new CBlendState(i);
        if (gfx::Failed(s->m_result)) {
            delete s;
            // Stops at the first failure instead of skipping it, so positions keep matching table
            // rows. If row 3 were skipped, row 4 would sit at index 3.
            break;
        }
        g_blendStates.push_back(s);
    }
}

void ReleaseBlendStates()
{
    for (CBlendState* s : g_blendStates) {
        delete s;
    }
    g_blendStates.clear();
}

int BlendStateCount() { return static_cast<int>(g_blendStates.size()); }

// --- depth states ---

gfx::HResult CDepthState::Create(const DepthDesc& desc)
{
    Release();
    m_stencilRef = desc.stencilRef;
    m_key = DepthDescKey(desc);
    gfx::Device* device = GetGfxDevice();
    m_result = device ? device->CreateDepthStencilState(ConvertDepthDesc(desc), &m_state) : gfx::kFail;
    return m_result;
}

// The reference value travels with the bind call, as Direct3D keeps it outside the state object.
void CDepthState::Apply(CContext& context) const { Ctx(context)->SetDepthStencilState(m_state, m_stencilRef); }

// Null for an index outside 0 to 3, and also before CreateDepthStates or after ReleaseDepthStates.
CDepthState* GetDepthState(int index) { return index >= 0 && index < 4 ? g_depthStates[index] : nullptr; }

void CreateDepthStates()
{
    for (int i = 0; i < 4; ++i) {
        if (g_depthStates[i]) {
            continue;
        }
        DepthDesc d;
        // The index is two flags: bit 0 turns the depth test on, bit 1 the depth write. Index 1
        // tests without writing and index 3 does both.
        d.depthTest = i & 1;
        d.depthWrite = (i >> 1) & 1;
        d.depthCompare = 2;
        d.frontCompare = d.backCompare = 7;
        g_depthStates[i] = new CDepthState(d);
    }
}

// Nulls each slot, because CreateDepthStates fills only the empty ones.
void ReleaseDepthStates()
{
    for (CDepthState*& s : g_depthStates) {
        delete s;
        s = nullptr;
    }
}

// --- rasterizer states ---

gfx::HResult CRasterizerState::Create(const RasterizerDesc& desc)
{
    // Like the other states, drops the old object first, so a failure leaves none behind.
    Release();
    m_key = RasterizerDescKey(desc);
    gfx::Device* device = GetGfxDevice();
    m_result = device ? device->CreateRasterizerState(ConvertRasterizerDesc(desc), &m_state) : gfx::kFail;
    return m_result;
}

void CRasterizerState::Apply(CContext& context) const { Ctx(context)->SetRasterizerState(m_state); }

// Overwrites the whole description. Multisampling follows the device's sample count, so a
// description made before Init has chosen it does not reflect the final setting.
void CRasterizerState::InitDefaultDesc(RasterizerDesc& desc)
{
    desc = RasterizerDesc{};
    CDevice* device = CDevice::GetInstance();
    desc.multisample = device && device->m_sampleCount > 1 ? 1 : 0;
}

// --- samplers ---

void SetAnisotropySwitch(bool on) { g_anisotropy = on ? 1 : 0; }
bool GetAnisotropySwitch() { return g_anisotropy != 0; }

// Makes two states from one description: the base as given and a copy with 16x anisotropic
// filtering. Having both ready lets Selected switch between them without creating anything. The
// returned result is that of the base state.
gfx::HResult CSampler::CreateFromDesc(const gfx::SamplerStateDesc& desc)
{
    Release();
    gfx::Device* device = GetGfxDevice();
    if (!device) {
        return gfx::kFail;
    }
    const gfx::HResult r = device->CreateSamplerState(desc, &m_base);
    if (gfx::Succeeded(r)) {
        gfx::SamplerStateDesc aniso = desc;
        aniso.filter = gfx::Filter::Anisotropic;
        aniso.maxAnisotropy = 16;
        device->CreateSamplerState(aniso, &m_anisotropic);
    }
    return r;
}

// Takes addressing, LOD range and mode from the entry, while the filter is linear and W is clamped
// for each such sampler.
gfx::HResult CSampler::Create(const SamplerEntry& entry)
{
    gfx::SamplerStateDesc d;
    d.filter = gfx::Filter::MinMagMipLinear;
    d.addressU = ToAddressMode(entry.addressU);
    d.addressV = ToAddressMode(entry.addressV);
    d.addressW = AddressMode::Clamp;
    d.mipLodBias = entry.mipLodBias;
    d.minLod = entry.minLod;
    d.maxLod = entry.maxLod;
    d.maxAnisotropy = 0;
    d.comparison = Comparison::Never;
    for (float& c : d.borderColor) c = 0.0f;
    m_mode = entry.mode;
    return CreateFromDesc(d);
}

// Decided at each bind, not at creation. A sampler in switch mode therefore follows a change of
// the anisotropy switch the next time it is bound.
const gfx::Ref<gfx::SamplerState>& CSampler::Selected() const
{
    const bool aniso = m_mode == kModeAnisotropic || (m_mode == kModeSwitch && g_anisotropy != 0);
    return aniso ? m_anisotropic : m_base;
}

void CSampler::BindPixelShader(CContext& context, uint32_t slot) const
{
    Ctx(context)->SetSamplers(gfx::ShaderStage::Pixel, slot, 1, &Selected());
}

void CSampler::Release()
{
    m_base.reset();
    m_anisotropic.reset();
}

// Replaces the entry's sampler, which must be null or owned by the entry, since it is deleted
// here. The addressing, LOD and mode fields have to be filled in beforehand, as the new sampler is
// built from them.
void CreateTextureSampler(SamplerEntry& entry, CTexture* texture, uint32_t slot)
{
    delete entry.sampler;
    entry.sampler = new CSampler(entry);
    entry.texture = texture;
    entry.slot = slot;
    entry.slot2 = slot;
}

CSampler* GetSampler(int index) { return index >= 0 && index < 8 ? g_samplers[index] : nullptr; }

void CreateSamplers()
{
    for (int i = 0; i < 8; ++i) {
        // Existing samplers are kept, so a repeated call creates only those still absent.
        if (g_samplers[i]) {
            continue;
        }
        gfx::SamplerStateDesc d;
        // The index is three flags: bit 0 wraps U, bit 1 wraps V and bit 2 selects linear
        // filtering. Index 5 is 4 + 1: linear, U wrapped, V clamped.
        d.filter = (i & 4) ? gfx::Filter::MinMagMipLinear : gfx::Filter::MinMagMipPoint;
        d.addressU = (i & 1) ? AddressMode::Wrap : AddressMode::Clamp;
        d.addressV = (i & 2) ? AddressMode::Wrap : AddressMode::Clamp;
        d.addressW = AddressMode::Clamp;
        d.mipLodBias = 0.0f;
        d.minLod = 0.0f;
        // The largest finite float, so the mip level has no upper limit here.
        d.maxLod = 3.402823466e+38f;
        d.comparison = Comparison::Never;
        d.maxAnisotropy = 0;
        for (float& c : d.borderColor) c = 0.0f;
        // Switch mode makes the shared samplers obey SetAnisotropySwitch.
        g_samplers[i] = new CSampler(d, CSampler::kModeSwitch);
    }
}

// Nulls each slot, so GetSampler returns null afterwards and CreateSamplers can fill it again.
void ReleaseSamplers()
{
    for (CSampler*& s : g_samplers) {
        delete s;
        s = nullptr;
    }
}

} // namespace pel
