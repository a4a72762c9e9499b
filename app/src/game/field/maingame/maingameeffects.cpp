// The in-field game's stage effects: starting, tinting and stopping them.
#include "game/field/maingame/cmaingametask.h"

#include <memory>
#include <vector>

#include "effect/ceffectmng.h"
#include "effect/ctpeater.h"

namespace {

// Calls `f` for every live instance of every manager.
template <class F>
void ForEachLiveEffect(F&& f)
{
    for (CEffectMng* mng : CEffectMng::GetManagers()) {
        for (const std::unique_ptr<pel::CTPeater>& effect : mng->GetLiveEffects()) f(*effect);
    }
}

} // namespace

pel::CTPeater* CMainGameTask::StartStageEffect(const char* name, const Eigen::Vector3f* at, const void* owner)
{
    return StartFieldEffect(name, at, owner);
}

void CMainGameTask::TintStageEffect(const pel::CTPeater* effect, const float* rgb, int draw)
{
    if (effect == nullptr || rgb == nullptr) return;
    ForEachLiveEffect([&](pel::CTPeater& live) {
        if (!live.IsInChain(effect)) return;
        live.colour.r = rgb[0];
        live.colour.g = rgb[1];
        live.colour.b = rgb[2];
        if (draw >= 0) live.visible = draw != 0 ? 1 : 0;
    });
}

void CMainGameTask::StopStageEffects(const void* owner, const std::vector<pel::CTPeater*>& attached)
{
    if (owner == nullptr) return;
    // The attached list holds plain pointers the managers may have ended
    // already, so only instances still live are touched.
    ForEachLiveEffect([&](pel::CTPeater& live) {
        for (const pel::CTPeater* effect : attached) {
            if (&live == effect) live.sceneModel = owner;
        }
        if (live.sceneModel == owner) live.finished = 1;
    });
}
