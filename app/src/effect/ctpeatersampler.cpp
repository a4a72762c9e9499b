#include "effect/ctpeatersampler.h"

namespace pel {

namespace {
std::unique_ptr<CTPeaterSampler> g_sampler;
} // namespace

CTPeaterSampler::CTPeaterSampler()
{
    RasterizerDesc desc;
    CRasterizerState::InitDefaultDesc(desc);
    m_states.push_back(std::make_unique<CRasterizerState>(desc));
}

int32_t CTPeaterSampler::Get(int32_t kind, bool repeatU, bool repeatV)
{
    switch (kind) {
    case 0: return (repeatU ? 3 : 0) + (repeatV ? 1 : 0);
    case 1: return 6 + (repeatV ? 1 : 0);
    case 2: return repeatU ? 5 : 2;
    case 3: return 8;
    default: return 0;
    }
}

CRasterizerState* CTPeaterSampler::GetState(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_states.size()) {
        return nullptr;
    }
    return m_states[static_cast<std::size_t>(index)].get();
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
