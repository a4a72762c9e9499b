#include "render/manager/crenderscreenshot.h"

#include <new>

namespace {
std::atomic<RenderTargetHolder*> g_sceneColor{nullptr};
}

void CRenderScreenShot::SetSceneColorHolder(RenderTargetHolder* holder) { g_sceneColor.store(holder); }

CRenderScreenShot::CaptureSlot CRenderScreenShot::GetCaptureSlot() const { return CaptureSlot{g_sceneColor.load()}; }

pel::CTexture* CRenderScreenShot::GetCaptureTexture() const
{
    RenderTargetHolder* holder = g_sceneColor.load();
    return holder ? GetRenderTargetTexture(*holder) : nullptr;
}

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
