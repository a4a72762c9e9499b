#include "effect/ceffectmng.h"

#include <algorithm>

#include "effect/ctpeatersampler.h"

namespace {
std::vector<CEffectMng*> g_managers;
} // namespace

CEffectMng::CEffectMng(std::span<const uint8_t> image) : m_image(image) { g_managers.push_back(this); }

CEffectMng::~CEffectMng() { std::erase(g_managers, this); }

const std::vector<CEffectMng*>& CEffectMng::GetManagers() { return g_managers; }

void InitEffectSystem() { pel::CTPeaterSampler::Create(); }

void ShutdownEffectSystem() { pel::CTPeaterSampler::Destroy(); }

bool IsEffectSystemReady() { return pel::CTPeaterSampler::Instance() != nullptr; }
