// The ordered frame passes: registering callbacks by key and running them once a frame.
#include "render/manager/crendermanager.h"

#include <utility>

bool CRenderManager::SetRenderFunc(RenderFunction function, uint32_t key)
{
    return m_passes.try_emplace(key, std::move(function)).second;
}

void CRenderManager::DrawAll()
{
    // An empty callback is skipped rather than ending the game thread.
    for (auto& [key, function] : m_passes) {
        if (function) function();
    }
}

CRenderManager* CreateRenderManager()
{
    if (CRenderManager* m = CRenderManager::GetInstance()) return m;
    return new CRenderManager();
}
