#pragma once

#include <cstdint>

#include "platform/gfx/gfxdevice.h"

namespace pel {

class CContext;
class CTexture;

// Compact depth-stencil description, 13 bytes. Compare, stencil-operation
// codes as in ToCompare and ToStencilOp.
struct DepthDesc {
    uint8_t depthTest = 0;
    uint8_t depthWrite = 0;
    uint8_t depthCompare = 0;
    uint8_t stencilTest = 0;
    uint8_t frontFail = 0;
    uint8_t frontDepthFail = 0;
    uint8_t frontPass = 0;
    uint8_t frontCompare = 0;
    uint8_t backFail = 0;
    uint8_t backDepthFail = 0;
    uint8_t backPass = 0;
    uint8_t backCompare = 0;
    uint8_t stencilRef = 0;
};
static_assert(sizeof(DepthDesc) == 13);

// Compact rasterizer description; InitDefaultDesc gives the defaults.
struct RasterizerDesc {
    int32_t fill = 2;         // 1 wireframe, else solid
    uint8_t cullFace = 0;     // 0 back, 1 front, 2 none
    uint8_t cullingOn = 1;    // off: no culling whatever cullFace says
    uint8_t clockwiseFront = 0;
    float depthBias = 0.0f;   // truncated for the device
    float depthBiasClamp = 0.0f;
    float slopeScaledDepthBias = 0.0f;
    uint8_t depthClip = 1;
    uint8_t scissor = 1;
    uint8_t multisample = 0;
    uint8_t antialiasedLines = 0;
};

// Codes 0-7 of the engine's tables; other codes read as code 0. Compare
// codes 2 and 3 are LESS_EQUAL and EQUAL; a stencil-operation code is one
// below the device's value.
gfx::Comparison ToCompare(uint8_t code);
gfx::StencilOp ToStencilOp(uint8_t code);
gfx::AddressMode ToAddressMode(uint8_t code);
// Primitive types 0-8 (point list ... triangle strip with adjacency);
// others give Undefined, which the device refuses to draw.
gfx::Topology ToD3DTopology(uint16_t primitiveType);

// FNV-1 keys: of the 13 bytes, and of a 24-byte image of the rasterizer
// description (fill as 4 little-endian bytes, cull face, culling,
// clockwise, a zero byte, the three floats, then the four flag bytes).
uint32_t DepthDescKey(const DepthDesc& desc);
uint32_t RasterizerDescKey(const RasterizerDesc& desc);
gfx::DepthStencilStateDesc ConvertDepthDesc(const DepthDesc& desc);
gfx::RasterizerStateDesc ConvertRasterizerDesc(const RasterizerDesc& desc);

class CBlendState {
public:
    explicit CBlendState(int32_t index);
    ~CBlendState() { Release(); }
    CBlendState(const CBlendState&) = delete;
    CBlendState& operator=(const CBlendState&) = delete;

    // Remakes the state from the table's description of `index`.
    gfx::HResult Create(int32_t index);
    // With the blend factor (1, 1, 1, 1) and all samples.
    void Apply(CContext& context) const;
    void Release() { m_state.reset(); }

    int32_t m_index = 0;
    gfx::Ref<gfx::BlendState> m_state;
    gfx::HResult m_result = gfx::kFalse;
};

// The description of blend-table entry `index` (0-8).
gfx::BlendStateDesc BlendTableDesc(int32_t index);
inline constexpr int kBlendStateCount = 9;
// Nothing before the table exists or for an index outside it.
void ApplyBlendState(int32_t index, CContext& context);
void CreateBlendStates();
void ReleaseBlendStates();
int BlendStateCount();

class CDepthState {
public:
    CDepthState() = default;
    explicit CDepthState(const DepthDesc& desc) { Create(desc); }
    ~CDepthState() { Release(); }
    CDepthState(const CDepthState&) = delete;
    CDepthState& operator=(const CDepthState&) = delete;

    gfx::HResult Create(const DepthDesc& desc);
    void Apply(CContext& context) const;
    void Release() { m_state.reset(); }

    gfx::Ref<gfx::DepthStencilState> m_state;
    gfx::HResult m_result = gfx::kFalse;
    uint8_t m_stencilRef = 0;
    uint32_t m_key = 0;
};

// Entries 0-3 by (test on) + 2 x (write on); null outside.
CDepthState* GetDepthState(int index);
void CreateDepthStates();
void ReleaseDepthStates();

class CRasterizerState {
public:
    CRasterizerState() = default;
    explicit CRasterizerState(const RasterizerDesc& desc) { Create(desc); }
    ~CRasterizerState() { Release(); }
    CRasterizerState(const CRasterizerState&) = delete;
    CRasterizerState& operator=(const CRasterizerState&) = delete;

    gfx::HResult Create(const RasterizerDesc& desc);
    void Apply(CContext& context) const;
    void Release() { m_state.reset(); }
    // The defaults; multisampling follows the device's sample count.
    static void InitDefaultDesc(RasterizerDesc& desc);

    gfx::Ref<gfx::RasterizerState> m_state;
    gfx::HResult m_result = gfx::kFalse;
    uint32_t m_key = 0;
};

class CSampler;

// A material's texture binding record; post passes fill the same layout.
struct SamplerEntry {
    CTexture* texture = nullptr;
    CSampler* sampler = nullptr;
    uint32_t slot = 0;
    uint32_t slot2 = 0;
    uint8_t materialBytes[2] = {0, 0}; // the material's, not read here
    uint8_t addressU = 0;
    uint8_t addressV = 0;
    float mipLodBias = 0.0f;
    float minLod = 0.0f;
    float maxLod = 3.402823466e+38f;
    int32_t mode = 0;
};

// The process-wide anisotropy switch (on at start): mode-0 samplers bind
// their anisotropic state while it is on. Game thread.
void SetAnisotropySwitch(bool on);
bool GetAnisotropySwitch();

class CSampler {
public:
    // 0 follows the switch, 1 always anisotropic, 2 never.
    enum : int32_t { kModeSwitch = 0, kModeAnisotropic = 1, kModeBase = 2 };

    CSampler() = default;
    explicit CSampler(const SamplerEntry& entry) { Create(entry); }
    CSampler(const gfx::SamplerStateDesc& desc, int32_t mode) : m_mode(mode) { CreateFromDesc(desc); }
    ~CSampler() { Release(); }
    CSampler(const CSampler&) = delete;
    CSampler& operator=(const CSampler&) = delete;

    // The base state and, when it succeeds, the anisotropic one (x16).
    gfx::HResult CreateFromDesc(const gfx::SamplerStateDesc& desc);
    // Trilinear with the entry's address codes and LOD values; takes its mode.
    gfx::HResult Create(const SamplerEntry& entry);
    void BindPixelShader(CContext& context, uint32_t slot) const;
    // The state BindPixelShader binds.
    const gfx::Ref<gfx::SamplerState>& Selected() const;
    void Release();

    gfx::Ref<gfx::SamplerState> m_base;
    gfx::Ref<gfx::SamplerState> m_anisotropic;
    int32_t m_mode = 0;
};

// A new sampler from the entry, stored in it with the texture and slot.
void CreateTextureSampler(SamplerEntry& entry, CTexture* texture, uint32_t slot);

// Entries 0-7: bit 2 linear (else point), bit 0 U wrap, bit 1 V wrap.
CSampler* GetSampler(int index);
void CreateSamplers();
void ReleaseSamplers();

} // namespace pel
