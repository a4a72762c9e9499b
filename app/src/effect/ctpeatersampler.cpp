// The nine effect samplers over clamp, wrap and mirror addressing.
#include "effect/ctpeatersampler.h"

#include <limits>

#include "effect/ceffectshadertable.h"

namespace pel {

namespace {
// Holds one shared set of nine samplers and turns an addressing kind with its repeat flags into a
// number among them. The constructor lays the samplers out as three times the U mode plus the V
// mode, and Get answers in that same layout, so the two must change together. Create builds the
// set only when there is none; after Destroy, pointers taken from it dangle.
std::unique_ptr<CTPeaterSampler> g_sampler;

constexpr gfx::AddressMode kModes[3] = {gfx::AddressMode::Clamp, gfx::AddressMode::Wrap, gfx::AddressMode::Mirror};
} // namespace

CTPeaterSampler::CTPeaterSampler()
{
    for (int i = 0; i < kCount; ++i) {
        gfx::SamplerStateDesc desc;
        desc.filter = gfx::Filter::MinMagMipLinear;
        // Sampler 5 wraps along U (5 / 3 is 1) and mirrors along V (5 % 3 is 2).
        desc.addressU = kModes[i / 3];
        desc.addressV = kModes[i % 3];
        desc.addressW = gfx::AddressMode::Clamp;
        desc.mipLodBias = 0.0f;
        desc.minLod = 0.0f;
        desc.maxLod = std::numeric_limits<float>::max();
        m_samplers.push_back(std::make_unique<CSampler>(desc, CSampler::kModeBase));
    }
    RasterizerDesc desc;
    CRasterizerState::InitDefaultDesc(desc);
    m_defaultState = std::make_unique<CRasterizerState>(desc);
}

CTPeaterSampler::~CTPeaterSampler() = default;

int32_t CTPeaterSampler::Get(int32_t kind, bool repeatU, bool repeatV)
{
    switch (kind) {
    case 0: return (repeatU ? 3 : 0) + (repeatV ? 1 : 0);
    case 1: return 6 + (repeatV ? 1 : 0);
    // Mirrored V is column 2, so repeat along U adds the wrap row: 3 + 2 is 5.
    case 2: return repeatU ? 5 : 2;
    case 3: return 8;
    default: return 0;
    }
}

CSampler* CTPeaterSampler::GetSampler(int32_t index) const
{
    if (index < 0 || index >= kCount) return nullptr;
    return m_samplers[static_cast<std::size_t>(index)].get();
}

CRasterizerState* CTPeaterSampler::GetState(int index) const
{
    if (const CEffectShaderTable* table = GetEffectShaderTable()) return table->GetFixedState(index);
    return index == 0 ? m_defaultState.get() : nullptr;
}

CTPeaterSampler* CTPeaterSampler::Create()
{
    if (!g_sampler) {
        g_sampler = std::make_unique<CTPeaterSampler>();
    }
    return g_sampler.get();
}

void CTPeaterSampler::Destroy() { g_sampler.reset(); }

CTPeaterSampler* CTPeaterSampler::Instance() { return g_sampler.get(); }

} // namespace pel
