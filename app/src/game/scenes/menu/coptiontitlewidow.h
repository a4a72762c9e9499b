#pragma once

#include <cstdint>
#include <memory>

#include "ui/scene/cuiwindowobj.h"

namespace pel {
class CBone;
}

// The title bar of the options screen, built from the field menu's
// layout with the options icon; the start screen shows it. It opens and
// closes at once on its two events.
class COptionTitleWidow : public CUIWindowObj {
public:
    static constexpr int32_t kShowEvent = 0x4000002C;
    static constexpr int32_t kHideEvent = 0x4000002D;
    static constexpr int32_t kTitleMessage = 17000008;

    COptionTitleWidow(CRUIBaseScene* scene, CUIWindowObj* parentWindow, const SWindowObjDesc& desc);

    // A window factory of a window tree.
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);

    void UpdateOpened(float /*seconds*/) override {}
    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    void Refresh(int mode) override;

    pel::CBone* GetIconNode() const { return m_iconNode; }

private:
    pel::CBone* m_iconNode = nullptr;
};
