#include "render/manager/crenderscreenshot.h"

#include <new>

bool CRenderScreenShot::Render(pel::CTexture* target)
{
    if (!target || !m_requested.exchange(false)) return false;
    return true;
}

bool HasRenderScreenShot() { return CRenderScreenShot::GetInstance() != nullptr; }

void CreateRenderScreenShot()
{
    if (CRenderScreenShot::GetInstance() == nullptr) {
        new (std::nothrow) CRenderScreenShot;
    }
}
