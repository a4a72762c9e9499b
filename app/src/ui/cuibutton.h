#pragma once

#include <array>
#include <functional>
#include <vector>

#include "sys/tween/ctween.h"
#include "ui/cuicontrol.h"

// Buttons: callbacks with their sounds, extra hit nodes and a press
// animation; the tap button is the one every touch target and every
// conversation choice uses.

namespace pel {

class CUIButton : public CUIControl {
public:
    enum ButtonFlag : int {
        kPressVisuals = 0x01,
        kTintWhilePressed = 0x02,
        kHasTap = 0x04,
        kHasHold = 0x08,
        kHasToggle = 0x10,
        kTintSubtree = 0x20,
    };
    using ButtonCallback = std::function<void(CUIButton&)>;
    using PlainCallback = std::function<void()>;

    bool HitTest(const Eigen::Matrix4f& matrix, float x, float y) override;
    // Keep this order: other screens override by slot.
    virtual void CancelPress() {}
    virtual bool IsAnimating() const { return !m_pressTween.IsFinished(); }

    void FireTap();
    void FireClick();
    void FireHover();
    void FireHold();
    void FireToggle();
    void SetHoldCallback(ButtonCallback callback);
    // A nonzero `soundOnToggle` gives the tap sound to the toggle callback.
    void SetToggleCallback(ButtonCallback callback, int soundOnToggle);

    int m_mode = 0;
    ButtonCallback m_onTap;
    ButtonCallback m_onHold;
    ButtonCallback m_onToggle;
    PlainCallback m_onClick;
    PlainCallback m_onHover;
    int m_tapSound = -1;
    int m_holdSound = -1;
    CTween<std::array<float, 4>> m_pressTween;
    std::vector<geom::Transform*> m_extraHitNodes;
    int m_soundOnToggle = 0;
    int m_buttonFlags = kPressVisuals | kTintWhilePressed;

protected:
    void SetTapFlag(bool on) { m_buttonFlags = on ? (m_buttonFlags | kHasTap) : (m_buttonFlags & ~kHasTap); }
    static void PlaySound(int soundId, int category);
};

class CUITapButton : public CUIButton {
public:
    enum TapState : int { kPressPending = 0x01, kReleasePending = 0x02, kHeld = 0x04, kHoldsLock = 0x10000 };
    static constexpr int kTapLock = 0x10000;

    ~CUITapButton() override;

    bool IsBasicControl() const override { return false; }
    void Update() override;
    void OnPointerDown(int x, int y) override;
    void OnSecondaryInput(int x, int y) override;
    void OnPress(int x, int y, bool topmost) override;
    void OnDrag(int x, int y) override;
    void OnReleaseResult(bool inside) override;
    void OnDragLeave() override;
    void CancelPress() override;
    virtual void OnPressVisual();
    virtual void OnReleaseVisual();

    void SetCallback(ButtonCallback callback, int mode);
    void SetClickCallback(PlainCallback callback, int mode);
    void SetHoverCallback(PlainCallback callback, int mode);
    // Only in mode 1.
    void SetTapLock(bool on);
    // The process-wide lock word (bit 0x10000).
    static int TapLockWord();

    int m_tapState = 0;
    int m_holdCounter = 0;

private:
    bool Blocked() const;
    void ReleaseLock();
    void MarkRelease();
};

} // namespace pel
