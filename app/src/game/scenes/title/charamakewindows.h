#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <Eigen/Core>

#include "ui/cruisortbase.h"
#include "ui/scene/cobjtouch.h"
#include "ui/scene/cruibaseobj.h"

namespace pel {
class CBone;
class CUIShopModel;
} // namespace pel

class CAdvUILabel;
class CCharaMakeScene;
class CShopObj_zakka_btn;
class CUITextInputObj;
struct PlayerProfile;

namespace CharaMake {
// The profile being made; null without play data.
PlayerProfile* Profile();
// From 0 to 1 over `frames`.
void StartTimer(CRUIValueTime& timer, float frames);
} // namespace CharaMake

// A touch object of the character making windows: its tap goes to the
// scene's touch events.
class CCharaMakeObjTouch : public CObjTouch {
public:
    using CObjTouch::CObjTouch;
    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
};

// What every character making window shares: its layout, a step counter
// in a work area cleared on every change, the focus, the pulse of the
// focused look and the touch objects, which start switched off.
class CCharaMakeObj : public CRUIBaseObj {
public:
    static constexpr size_t kWorkSize = 128;

    explicit CCharaMakeObj(CCharaMakeScene* scene);

    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
    // The show and hide handling, then the step.
    void Update(float seconds) override;
    void SetTouchEnable(bool enable) override;
    virtual void Step() {}

    bool IsFocused() const { return m_focus; }
    void SetFocus(bool on) { m_focus = on; }
    int32_t GetStep() const;
    void SetStep(int32_t step);
    void ClearWork();
    bool IsTouchEnabled() const { return m_touchOn; }
    const std::vector<std::shared_ptr<CCharaMakeObjTouch>>& GetTouches() const { return m_touches; }
    CCharaMakeScene* GetMakeScene() const { return m_makeScene; }

    // Node `index` of a model; null without one.
    static pel::CBone* NodeOf(pel::CUIShopModel* model, int index);
    static void ShowNode(pel::CUIShopModel* model, int index, bool shown);
    static void SetMaterialAlpha(pel::CUIShopModel* model, int material, float alpha);

protected:
    void LoadLayout(std::string_view name, int priority);
    // Another layout whose root hangs under `parent`.
    pel::CUIShopModel* LoadChild(std::string_view name, int priority, pel::CBone* parent);
    void AddTouch(pel::CUIShopModel* model, int node, int32_t event);
    // One frame of a rise from 0 to 1 and back in steps of 1/N; the alpha
    // for the pulsed materials.
    float StepPulse(float frames);
    void ResetPulse();
    void BindPosTxt(pel::CUIShopModel* model);
    CAdvUILabel* Label(pel::CUIShopModel* model, int node, int32_t messageId, uint32_t size = 256);

    CCharaMakeScene* m_makeScene = nullptr;
    uint8_t m_work[kWorkSize] = {};
    bool m_focus = false;
    bool m_touchOn = false;
    float m_pulse = 0.0f;
    bool m_pulseFalling = false;
    std::vector<std::shared_ptr<CCharaMakeObjTouch>> m_touches;
};

// The four character cards with their previews and the highlight frame
// on the card under the cursor.
class CUIObj_cm_chara_null : public CCharaMakeObj {
public:
    using CCharaObjTouch = CCharaMakeObjTouch;
    static constexpr int32_t kTouchBase = 0x41E10000;
    static constexpr float kPulseFrames = 120.0f;

    CUIObj_cm_chara_null(CCharaMakeScene* scene, int32_t initialCard);

    void SetVisible(bool visible) override;
    void Step() override;
    void SetCursor(int32_t card);

    int32_t GetCursor() const { return m_cursor; }
    float GetPulse() const { return m_pulse; }
    pel::CUIShopModel* GetFrame(int card) const { return m_frames.at(size_t(card)); }

private:
    std::array<pel::CUIShopModel*, 4> m_frames{};
    std::array<pel::CUIShopModel*, 4> m_cards{};
    int32_t m_cursor = 0;
};

// The three skin colours with their cursor and two arrows.
class CUIObj_cm_flesh_select : public CCharaMakeObj {
public:
    using CFleshObjTouch = CCharaMakeObjTouch;
    static constexpr int32_t kNextEvent = 0x41E00000;
    static constexpr int32_t kPreviousEvent = 0x41E00001;
    static constexpr int32_t kChoiceEvent = 0x41E00002;

    CUIObj_cm_flesh_select(CCharaMakeScene* scene, int32_t initialChoice);

    void SetCursor(int32_t choice);
    void Refresh();
    int32_t GetCursor() const { return m_cursor; }

private:
    int32_t m_cursor = 0;
};

// The open and close protocol of the three windows the scene's steps
// open, with their result: 1 cancel, 2 the first answer, 3 the second.
class CCharaMakeDialog : public CCharaMakeObj {
public:
    using CCharaMakeObj::CCharaMakeObj;
    virtual void Open() = 0;
    virtual bool IsOpenDone() = 0;
    virtual void OnOpenDone() { SetTouchEnable(true); }
    virtual bool IsCloseDone() = 0;
    virtual void OnCloseDone() = 0;

    bool IsClosed() const { return m_closed; }
    bool IsDecided() const { return m_decided; }
    int32_t GetResult() const { return m_result; }
    int32_t GetChoice() const { return m_choice; }

protected:
    bool m_closed = false;
    bool m_decided = false;
    int32_t m_result = 0;
    int32_t m_choice = 0;
};

// A dialog of two answer buttons: left or right moves the focus, decide
// takes the focused answer, cancel leaves with result 1.
class CCharaMakeTwoChoiceDialog : public CCharaMakeDialog {
public:
    using CCharaMakeDialog::CCharaMakeDialog;
    void SetChoice(int32_t answer);
    virtual void Decide() = 0;

    CShopObj_zakka_btn* GetButton(int i) const { return m_buttons.at(size_t(i)).get(); }

protected:
    void FocusChoice();
    // The answering step; cancel moves to `cancelStep`.
    void StepChoice(int32_t cancelStep);

    std::array<std::shared_ptr<CShopObj_zakka_btn>, 2> m_buttons;
};

// Yes or no for the chosen character, with its preview.
class CUIObj_cm_window_01 : public CCharaMakeTwoChoiceDialog {
public:
    static constexpr int kPriority = 100;

    CUIObj_cm_window_01(CCharaMakeScene* scene, int32_t initialCharacter);

    void Step() override;
    void SetTouchEnable(bool enable) override;
    void SetChara(int32_t index);
    void Open() override;
    bool IsOpenDone() override;
    void OnOpenDone() override;
    void Close();
    bool IsCloseDone() override;
    void OnCloseDone() override;
    void Decide() override;
    // After the scene has read the result.
    void Reset();

    int32_t GetChara() const { return m_chara; }

private:
    std::array<pel::CUIShopModel*, 4> m_previews{};
    int32_t m_chara = 0;
};

class CUIObj_cm_subtitle : public CCharaMakeObj {
public:
    explicit CUIObj_cm_subtitle(CCharaMakeScene* scene);
};

// The page title, cross-faded from one message to the next.
class CUIObj_cm_title : public CCharaMakeObj {
public:
    CUIObj_cm_title(CCharaMakeScene* scene, int32_t messageId, int priority);

    // Below 0.5 the shown text fades out; from 0.5 the given one fades in.
    void SetTitle(float progress, int32_t messageId);
    int32_t GetShownMessage() const { return m_shown; }
    float GetTextAlpha() const { return m_textAlpha; }

private:
    CAdvUILabel* m_label = nullptr;
    int32_t m_shown = 0;
    float m_textAlpha = 1.0f;
};

// One row of the profile page: caption, value, highlight and (on the
// name row) the caret.
class CUIObj_cm_info : public CCharaMakeObj {
public:
    using CInfoObjTouch = CCharaMakeObjTouch;
    static constexpr int32_t kTouchBase = 0x41E20000;
    static constexpr int kCaretNode = 11;
    static constexpr int kValueNode = 7;

    CUIObj_cm_info(CCharaMakeScene* scene, pel::CBone* parent, int32_t row, bool caret);

    void Step() override;
    void OnShow() override;
    void OnHide() override;
    void SetSelected(int32_t row) { m_focus = row == m_row; }
    void UpdateValueText();
    void PlaceCaret(float x);
    bool IsValueShown() const { return m_valueShown; }
    int32_t GetRow() const { return m_row; }
    bool IsCaretShown() const;
    const std::u16string& GetValueText() const { return m_valueText; }

private:
    int32_t m_row = 0;
    bool m_caret = false;
    bool m_valueShown = false;
    int32_t m_caretFrames = 0;
    std::u16string m_valueText;
};

// The done button of the profile page.
class CUIObj_cm_btn : public CCharaMakeObj {
public:
    using CCmBtnTouch = CCharaMakeObjTouch;
    static constexpr int32_t kTouchBase = 0x41F60000;

    CUIObj_cm_btn(CCharaMakeScene* scene, pel::CBone* parent, int32_t messageId, int32_t index, int priority);

    void Step() override;
    void OnShow() override;
    void OnHide() override;
};

// The scene's callbacks for the profile page: recount the rows, nothing,
// and move the row cursor to the first row without a value.
struct SProfileCallbacks {
    std::function<void()> recount;
    std::function<void()> second;
    std::function<void()> toFirstIncomplete;
};

// The second page: the preview of the chosen character, the name,
// birthday and rules rows and the done button.
class CUIObj_cm_profile_null : public CCharaMakeObj {
public:
    static constexpr int kRows = 3;

    CUIObj_cm_profile_null(CCharaMakeScene* scene, const SProfileCallbacks& callbacks);
    ~CUIObj_cm_profile_null() override;

    void Update(float seconds) override;
    void SetTouchEnable(bool enable) override;
    void SetRow(int32_t row);
    void SetChara(int32_t index);
    bool IsComplete() const;
    int32_t FirstIncompleteRow(int32_t row) const;
    static bool HasName();
    void BeginNameEntry();
    void SetNameFieldFocus(bool on);
    void RefreshBirthdayRow();
    void RefreshRulesRow();

    void SetSlide(float factor, bool on)
    {
        m_slideFactor = factor;
        m_slideOn = on;
    }

    CUIObj_cm_info* GetRow(int row) const { return m_rows.at(size_t(row)).get(); }
    CUITextInputObj* GetNameField() const { return m_nameField.get(); }
    CUIObj_cm_btn* GetDoneButton() const { return m_done.get(); }
    int32_t GetChara() const { return m_chara; }

private:
    void RefreshRow(int row);

    SProfileCallbacks m_callbacks;
    std::array<std::shared_ptr<CUIObj_cm_info>, kRows> m_rows;
    std::shared_ptr<CUITextInputObj> m_nameField;
    std::shared_ptr<CUIObj_cm_btn> m_done;
    std::array<pel::CUIShopModel*, 4> m_previews{};
    int32_t m_chara = 0;
    float m_slideFactor = 0.0f;
    bool m_slideOn = false;
    std::vector<Eigen::Vector3f> m_basePositions;
};

// The rules-mode question with its two answers.
class CUIObj_cm_base_black : public CCharaMakeTwoChoiceDialog {
public:
    CUIObj_cm_base_black(CCharaMakeScene* scene, std::function<void()> callback);

    // The same dialog hooks as the birthday window's: each opens, steps and closes its own way.
    void Step() override;
    void SetTouchEnable(bool enable) override;
    void Open() override;
    bool IsOpenDone() override;
    bool IsCloseDone() override;
    void OnCloseDone() override;
    void Decide() override;

private:
    void Fade();
    std::function<void()> m_callback;
    CRUIValueTime m_timer;
    // From Open to the end of the close.
    bool m_shown = false;
};

// One season of the birthday window.
class CUIObj_cm_season : public CCharaMakeObj {
public:
    using CSeasonObjTouch = CCharaMakeObjTouch;
    static constexpr int32_t kTouchBase = 0x41E30000;

    CUIObj_cm_season(CCharaMakeScene* scene, pel::CBone* parent, int32_t season);

    void Step() override;
    void SetCursor(int32_t current);
    void SetCursorActive(bool on) { m_cursorActive = on; }
    bool IsCursorActive() const { return m_cursorActive; }

private:
    int32_t m_season = 0;
    bool m_cursorActive = false;
};

// One day of the birthday window.
class CUIObj_cm_txt_FBK2_birthday : public CCharaMakeObj {
public:
    using CBirthdayObjTouch = CCharaMakeObjTouch;
    static constexpr int32_t kTouchBase = 0x41E40000;

    CUIObj_cm_txt_FBK2_birthday(CCharaMakeScene* scene, pel::CBone* parent, int32_t day);

    void Update(float seconds) override;
    void OnShow() override;
    void OnHide() override;
    void SetCursor(int32_t current);
    void SetCursorActive(bool on) { m_cursorActive = on; }
    bool IsCursorActive() const { return m_cursorActive; }

private:
    int32_t m_day = 0;
    bool m_cursorActive = false;
    bool m_lastActive = false;
};

// The birthday: a season, then a day, then OK.
class CUIObj_cm_window_02 : public CCharaMakeDialog {
public:
    static constexpr int kSeasons = 4;
    static constexpr int kDays = 30;
    // Where the days sit on the layout.
    static int DayNode(int day);

    CUIObj_cm_window_02(CCharaMakeScene* scene, std::function<void()> callback);
    ~CUIObj_cm_window_02() override;

    void Update(float seconds) override;
    // The same dialog hooks as the rules question's: each opens, steps and closes its own way.
    void Step() override;
    void SetTouchEnable(bool enable) override;
    void Open() override;
    bool IsOpenDone() override;
    bool IsCloseDone() override;
    void OnCloseDone() override;
    void SelectSeason(int32_t season);
    void SelectDay(int32_t day);
    void ConfirmByTouch();

    CRUISortBase* GetSeasonCursor() const { return m_seasonCursor.get(); }
    CRUISortBase* GetDayCursor() const { return m_dayCursor.get(); }
    CUIObj_cm_season* GetSeason(int i) const { return m_seasons.at(size_t(i)).get(); }
    CUIObj_cm_txt_FBK2_birthday* GetDay(int i) const { return m_days.at(size_t(i)).get(); }
    CShopObj_zakka_btn* GetOkButton() const { return m_ok.get(); }

private:
    void BuildCursors();
    void ShowChosen();
    void Confirm();
    void Fade();
    // The season's or the day's step: cancel goes to `back`, decide to
    // `next` (true), else the pad moves `cursor`.
    bool StepPicker(bool decide, bool cancel, CRUISortBase* cursor, const ListCursorOptions& options, int32_t back,
                    int32_t next);

    std::function<void()> m_callback;
    std::array<std::shared_ptr<CUIObj_cm_season>, kSeasons> m_seasons;
    std::array<std::shared_ptr<CUIObj_cm_txt_FBK2_birthday>, kDays> m_days;
    std::shared_ptr<CShopObj_zakka_btn> m_ok;
    std::unique_ptr<CRUISortBase> m_seasonCursor;
    std::unique_ptr<CRUISortBase> m_dayCursor;
    std::pair<int, int> m_savedSeason{0, 0};
    std::pair<int, int> m_savedDay{0, 0};
    CRUIValueTime m_timer;
};
