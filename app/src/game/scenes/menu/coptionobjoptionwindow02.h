#pragma once

#include <cstdint>
#include <memory>

#include "ui/scene/cuiwindowobj.h"

class COptionObjSettingSelectButtn;

// The first window of the option page: five choice buttons for the
// display settings, the general settings, the keyboard bindings, the pad
// bindings and quitting. It gives the input away once a choice is made
// and takes it back when the chosen window has closed (0x40000002). The
// pad-bindings button is grey and refuses while the keyboard is the
// device in use.
class COptionObj_option_window_02 : public CUIWindowObj {
public:
    static constexpr const char* kModelName = "option_window_05.zem";
    static constexpr int32_t kGuideType = 27;
    static constexpr int32_t kTitleMessage = 17000015;
    static constexpr int kButtonCount = 5;
    static constexpr int32_t kPadButtonTag = 4;
    // The window's events.
    static constexpr int32_t kEventOpen = 0x40000000;
    static constexpr int32_t kEventClose = 0x40000001;
    static constexpr int32_t kEventResume = 0x40000002;
    static constexpr int32_t kEventDisplay = 0x40000003;
    static constexpr int32_t kEventGeneral = 0x40000010;
    static constexpr int32_t kEventKeyBindings = 0x4000001a;
    static constexpr int32_t kEventPadBindings = 0x40000031;
    static constexpr int32_t kEventQuit = 0x40000034;
    static constexpr int32_t kEventNoTaps = 0x40000037;

    COptionObj_option_window_02(CRUIBaseScene* scene, CUIWindowObj* parentWindow);
    ~COptionObj_option_window_02() override = default;

    // A window factory of a window tree.
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);

    void UpdateOpened(float seconds) override;
    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    // The highlighted button drawn highlighted again.
    void Refresh(int mode) override;
    // Greys or restores the pad-bindings button by the device in use.
    void RefreshPadButton();

    bool IsChoosing() const { return m_choosing; }
    // 0-4 in the window's order; null past them.
    COptionObjSettingSelectButtn* GetButton(size_t index) const;

private:
    // Starts the chosen window's turn: the cursor on its button and no
    // input here until it has closed.
    void Choose(int index);

    bool m_choosing = true;
    bool m_controllerMemo = false;
};
