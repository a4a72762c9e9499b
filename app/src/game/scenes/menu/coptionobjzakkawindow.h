#pragma once

#include <cstdint>
#include <memory>

#include "ui/scene/cuiwindowobj.h"

class COptionObjSettingSelectButtn;

// What the two yes-or-no questions of the option windows share: the
// question and a yes and a no button, the question shown once the appear
// clip is past 60 % and hidden once the leave clip is past 40 %, and the
// closing event sent once per closing when the leave clip passes the
// window's mark.
class COptionObjConfirmWindow : public CUIWindowObj {
public:
    static constexpr int32_t kGuideType = 25;
    static constexpr int32_t kYesMessage = 28000103;
    static constexpr int32_t kNoMessage = 28000104;
    // Closes whichever question is open; the closed one stays closed.
    static constexpr int32_t kEventClose = 0x40000028;
    static constexpr const char* kAppearClip = "Appear_window";
    static constexpr const char* kLeaveClip = "Leave_window";

    void UpdateAppear(float seconds) override;
    void UpdateLeave(float seconds) override;
    // The highlighted answer drawn highlighted again.
    void Refresh(int mode) override;

    bool IsClosedSent() const { return m_closedSent; }
    COptionObjSettingSelectButtn* GetYesButton() const;
    COptionObjSettingSelectButtn* GetNoButton() const;

protected:
    struct Look {
        const char* model;
        int32_t questionMessage;
        int32_t questionAlign;
        int32_t yesEvent;
        int32_t noEvent;
        // The leave clip's mark and the closing event sent there.
        float closedAt;
        int32_t closedEvent;
    };
    COptionObjConfirmWindow(CRUIBaseScene* scene, CUIWindowObj* parentWindow, const Look& look);

    // Opening for a question; `tapsOnOpened` also lets the buttons take
    // taps once opened.
    void OpenQuestion(bool tapsOnOpened);
    // Yes or no highlighted, then the close for both questions.
    void Answer(bool yes);
    void CloseQuestion();
    // The yes, no and close events of an open question; false for others.
    bool HandleAnswerEvent(int32_t event);
    float ClipProgress(const char* clip) const;

private:
    int32_t m_yesEvent;
    int32_t m_noEvent;
    float m_closedAt;
    int32_t m_closedEvent;
    bool m_closedSent = false;
    // The guide is taken once per opening.
    bool m_appeared = false;
};

// The defaults question (0x40000022): yes sends 0x40000024, no or cancel
// 0x40000025, and 0x40000026 once its leave clip has passed 99 %.
class COptionObj_zakka_window_04 : public COptionObjConfirmWindow {
public:
    static constexpr const char* kModelName = "zakka_window_04.zem";
    static constexpr int32_t kQuestionMessage = 17000041;
    static constexpr int32_t kEventAsk = 0x40000022;
    static constexpr int32_t kEventYes = 0x40000024;
    static constexpr int32_t kEventNo = 0x40000025;
    static constexpr int32_t kEventClosed = 0x40000026;

    COptionObj_zakka_window_04(CRUIBaseScene* scene, CUIWindowObj* parentWindow);
    ~COptionObj_zakka_window_04() override = default;

    // A window factory of a window tree.
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);

    void UpdateOpened(float seconds) override;
    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    // The three texts fetched again, after a change of language.
    void SetTexts();

private:
    COptionObjSettingSelectButtn* m_yes = nullptr;
    COptionObjSettingSelectButtn* m_no = nullptr;
};

// The swap question (0x40000027): yes sends 0x4000002a, no or cancel
// 0x4000002b, and 0x40000029 once its leave clip has passed 90 %. A
// question about pad bindings answers no as soon as no pad is in use.
class COptionObj_zakka_window_05 : public COptionObjConfirmWindow {
public:
    static constexpr const char* kModelName = "zakka_window_05.zem";
    static constexpr int32_t kQuestionMessage = 17000042;
    static constexpr int32_t kEventAsk = 0x40000027;
    static constexpr int32_t kEventYes = 0x4000002a;
    static constexpr int32_t kEventNo = 0x4000002b;
    static constexpr int32_t kEventClosed = 0x40000029;
    // The parameter of the question event: what the question is about.
    // Any other value keeps what the last question was about.
    static constexpr int32_t kAskAboutKeyboard = 1;
    static constexpr int32_t kAskAboutPad = 2;

    COptionObj_zakka_window_05(CRUIBaseScene* scene, CUIWindowObj* parentWindow);
    ~COptionObj_zakka_window_05() override = default;

    // A window factory of a window tree.
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);

    void UpdateOpened(float seconds) override;
    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;

    bool IsKeyboardQuestion() const { return m_keyboardQuestion; }

private:
    bool m_keyboardQuestion = true;
};
