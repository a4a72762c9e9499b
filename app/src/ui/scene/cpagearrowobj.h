#pragma once

#include "ui/scene/cobjtouch.h"

// A page arrow whose tap sends its event up its window tree. While it may
// turn a page its colour node is white; once it may not, the node turns
// grey, but only after the arrow's clips have stopped, so that a page turn
// it plays ends in its own colour.
class CPageArrowObj : public CObjTouch {
public:
    static constexpr int kColourItem = 1;

    CPageArrowObj(CRUIBaseScene* scene, CUIWindowObj* parentWindow, const SObjTouchDesc& desc);

    void UpdateOpened(float seconds) override;

    void SetEnabled(bool enabled) { m_enabledRequest = enabled; }
    bool IsEnabledRequested() const { return m_enabledRequest; }
    bool IsEnabledShown() const { return m_enabledShown; }

private:
    bool m_enabledRequest = true;
    bool m_enabledShown = true;
};
