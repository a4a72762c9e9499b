#include "render/manager/crenderscreenshot.h"

bool CRenderScreenShot::Render(const std::shared_ptr<CRTManager::Target>& target)
{
    if (!m_requested || !target) return false;
    m_requested = false;
    return true;
}

bool HasRenderScreenShot() { return CRenderScreenShot::GetInstance() != nullptr; }
