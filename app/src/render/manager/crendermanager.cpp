#include "render/manager/crendermanager.h"

void CRenderManager::DrawAll()
{
    for (auto& [key, function] : m_passes) {
        if (function) function();
    }
}

CRenderManager* CreateRenderManager()
{
    if (CRenderManager* m = CRenderManager::GetInstance()) return m;
    return new CRenderManager();
}
