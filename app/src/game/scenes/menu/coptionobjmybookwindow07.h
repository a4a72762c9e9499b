#pragma once

#include <cstdint>
#include <memory>

#include "ui/scene/cobjtouch.h"
#include "ui/scene/cuiwindowobj.h"

class COptionObj_option_window_01;

// The graphics preset window: three presets faded in over the display
// list that asked (0x4000002e); the one picked is applied to that list,
// then the window fades out and hands the list back with 0x40000026.
class COptionObj_mybook_window_07 : public CUIWindowObj {
public:
    static constexpr const char* kModelName = "mybook_window_07.zem";
    static constexpr int32_t kGuideType = 25;
    static constexpr int32_t kTitleMessage = 17000113;
    static constexpr int kButtonCount = 3;
    static constexpr float kFadeSeconds = 0.3f;
    static constexpr int32_t kEventAsk = 0x4000002e;
    static constexpr int32_t kEventClose = 0x4000002f;
    static constexpr int32_t kEventPick = 0x40000030;
    static constexpr int32_t kEventBack = 0x40000026;

    COptionObj_mybook_window_07(CRUIBaseScene* scene, CUIWindowObj* parentWindow);
    ~COptionObj_mybook_window_07() override = default;

    // A window factory of a window tree.
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);

    void UpdateOpened(float seconds) override;
    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    void OnOpened() override;
    // The cursor back on the first preset.
    void Refresh(int mode) override;

    COptionObj_option_window_01* GetAskingList() const { return m_list; }
    bool IsClosing() const { return m_closing; }

private:
    void Pick(int index);

    COptionObj_option_window_01* m_list = nullptr;
    // One fade out per opening, whatever asks for it.
    bool m_closing = false;
};

// A preset button on "zakka_select.zem": a blinking frame while
// highlighted; tapped it sends 0x40000030.
class COptionObj_mybook_window_07_Button : public CObjTouch {
public:
    static constexpr const char* kModelName = "zakka_select.zem";
    static constexpr const char* kBlinkClip = "FrameBlink";
    static constexpr int kLabelNode = 20;
    static constexpr int kTapNode = 31;

    COptionObj_mybook_window_07_Button(CRUIBaseScene* scene, CUIWindowObj* parentWindow, int32_t messageId);
    ~COptionObj_mybook_window_07_Button() override = default;

    // A window factory: the user value is the label's message id.
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);

    void SetSelected(bool on) override { SetHighlight(on); }
    void SetHighlight(bool on);
    // Always 0: the window answers the event.
    int32_t OnTap() override;
};

// The language-loading window of the start screen: opened with 0x4000000a,
// it reloads the texts in the options' language and closes itself once
// they are ready, 1.5 seconds after it opened at the earliest.
class COptionObj_diary_save_load : public CUIWindowObj {
public:
    static constexpr const char* kModelName = "diary_save_load.zem";
    static constexpr const char* kLoopClip = "Repeat_save_load";
    static constexpr int32_t kGuideType = 0;
    static constexpr int32_t kLoadingMessage = 28000005;
    static constexpr float kMinimumSeconds = 1.5f;
    static constexpr int32_t kEventOpen = 0x4000000a;
    static constexpr int32_t kEventClose = 0x4000000c;

    COptionObj_diary_save_load(CRUIBaseScene* scene, CUIWindowObj* parentWindow);
    ~COptionObj_diary_save_load() override = default;

    // A window factory of a window tree.
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);

    void UpdateOpened(float seconds) override;
    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    void Refresh(int /*mode*/) override {}
    // The text fetched again, after a change of language.
    void SetLoadingText();
};
