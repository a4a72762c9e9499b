// The page arrow: a touch object greyed once it may no longer turn a page.
#include "ui/scene/cpagearrowobj.h"

#include "ui/cuishopmodel.h"

namespace {
constexpr pel::UIColor kEnabledColour{1.0f, 1.0f, 1.0f, 1.0f};
constexpr pel::UIColor kDisabledColour{0.5f, 0.5f, 0.5f, 1.0f};
} // namespace

CPageArrowObj::CPageArrowObj(CRUIBaseScene* scene, CUIWindowObj* parentWindow_, const SObjTouchDesc& desc)
    : CObjTouch(scene, parentWindow_, desc)
{
    SetState(OpenedState());
}

void CPageArrowObj::UpdateOpened(float /*seconds*/)
{
    if (m_enabledRequest == m_enabledShown) return;
    if (m_enabledRequest) {
        SetItemColorAlpha(kColourItem, kEnabledColour);
    } else if (m_model == nullptr || m_model->AreClipsStopped()) {
        SetItemColorAlpha(kColourItem, kDisabledColour);
    } else {
        return;
    }
    m_enabledShown = m_enabledRequest;
}
