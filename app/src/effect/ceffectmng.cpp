#include "effect/ceffectmng.h"

#include <algorithm>

#include "effect/ctpeatersampler.h"

namespace {
std::vector<CEffectMng*> g_managers;
} // namespace

bool pel::CTPeater::IsInChain(const CTPeater* effect) const
{
    for (const CTPeater* link = this; link != nullptr; link = link->m_parent) {
        if (link == effect) return true;
    }
    return false;
}

CEffectMng::CEffectMng(std::span<const uint8_t> image) : m_image(image) { g_managers.push_back(this); }

CEffectMng::~CEffectMng() { std::erase(g_managers, this); }

const std::vector<CEffectMng*>& CEffectMng::GetManagers() { return g_managers; }

void CEffectMng::UpdateEffects(float frames)
{
    std::erase_if(m_live, [](const std::unique_ptr<pel::CTPeater>& e) { return e->m_killed != 0; });
    for (const std::unique_ptr<pel::CTPeater>& effect : m_live) effect->Advance(frames);
}

const pel::CTPeaterResource* CEffectMng::AddResource(std::string name)
{
    m_resources.push_back(std::make_unique<pel::CTPeaterResource>(std::move(name)));
    return m_resources.back().get();
}

const pel::CTPeaterResource* CEffectMng::FindResource(std::string_view name) const
{
    for (const std::unique_ptr<pel::CTPeaterResource>& r : m_resources) {
        if (r->GetName() == name) return r.get();
    }
    return nullptr;
}

pel::CTPeater* CEffectMng::AddCreated(const pel::CTPeaterResource* resource)
{
    m_created.push_back(std::make_unique<pel::CTPeater>(resource));
    return m_created.back().get();
}

bool CEffectMng::MoveToLive(pel::CTPeater* effect)
{
    const auto it = std::find_if(m_created.begin(), m_created.end(),
                                 [effect](const std::unique_ptr<pel::CTPeater>& e) { return e.get() == effect; });
    if (it == m_created.end()) return false;
    m_live.push_back(std::move(*it));
    m_created.erase(it);
    return true;
}

const pel::CTPeaterResource* FindEffectResource(std::string_view name)
{
    for (const CEffectMng* mng : g_managers) {
        if (const pel::CTPeaterResource* r = mng->FindResource(name)) return r;
    }
    return nullptr;
}

pel::CTPeater* CreateEffect(CEffectMng* mng, const pel::CTPeaterResource* resource)
{
    if (mng == nullptr || resource == nullptr) return nullptr;
    return mng->AddCreated(resource);
}

void StartEffect(CEffectMng* mng, pel::CTPeater* effect)
{
    if (mng == nullptr || effect == nullptr) return;
    effect->Advance(0.0f);
    mng->MoveToLive(effect);
}

void InitEffectSystem() { pel::CTPeaterSampler::Create(); }

void ShutdownEffectSystem() { pel::CTPeaterSampler::Destroy(); }

bool IsEffectSystemReady() { return pel::CTPeaterSampler::Instance() != nullptr; }
