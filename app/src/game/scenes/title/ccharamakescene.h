#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "game/scenes/menu/crmenuchara.h"
#include "game/scenes/menu/crmenucharacamera.h"
#include "sys/csingleton.h"
#include "ui/cruisortbase.h"
#include "ui/scene/cruibasescene.h"

namespace pel {
class CArcLoader;
class CBone;
} // namespace pel

class CShopObj_zakka_window_04;
class CUIObj_cm_base_black;
class CUIObj_cm_chara_null;
class CUIObj_cm_flesh_select;
class CUIObj_cm_profile_null;
class CUIObj_cm_subtitle;
class CUIObj_cm_title;
class CUIObj_cm_window_01;
class CUIObj_cm_window_02;

// The profile row cursor: three rows, four once the profile is complete.
class CCharaMakeRowSort : public CRUISortBase {
public:
    CCharaMakeRowSort() : CRUISortBase(4, 1, 4) {}
    void BuildIndexList(int* count, int a, int b, int c) override;
    int listed = 3;
};

// The screen a new game's player character is made on (task 1001): one
// of four characters and three skin colours, confirmed; then the name,
// the birthday and the rules mode, and done. Every choice goes into the
// play data's profile. It leaves 0 in script word 4 after the done
// button's black fade, or 1 after giving up with a white fade.
class CCharaMakeScene : public CRUIBaseScene, public pel::CSingleton<CCharaMakeScene> {
public:
    using StepFn = void (CCharaMakeScene::*)();

    static constexpr int kTaskId = 1001;
    static constexpr int kMusic = 37;
    static constexpr float kMusicVolume = 0.3f;
    static constexpr int kCharacters = 4;
    static constexpr const char* kArchive = "resource/ui/ui_charamake.lzs";
    // The character ids, model names and card layouts by character index.
    static constexpr std::array<int32_t, kCharacters> kCharaIds = {1, 2, 3, 4};
    static constexpr std::array<const char*, kCharacters> kModelNames = {"ch_000_00", "ch_047_00", "ch_001_00",
                                                                        "ch_048_00"};
    // Skin choice to texture variant.
    static constexpr std::array<int32_t, 3> kSkinVariants = {1, 0, 2};
    static constexpr int32_t kNoPreview = 88;

    static constexpr int32_t kTitleSelect = 15000527;
    static constexpr int32_t kTitleProfile = 15000529;
    static constexpr int32_t kTitleFinish = 15000533;
    static constexpr int32_t kDefaultNameBase = 28000123;

    CCharaMakeScene();
    ~CCharaMakeScene() override;

    static pel::CTask* Construct();

    void Update(float seconds) override;
    void Draw() override { Render(); }
    void Draw(pel::CContext& context, const pel::geom::Camera& camera, int pass) override;
    void UpdateObjects(float /*seconds*/) override {}
    void OnLoaded() override;
    void OnTouchEvent(int event, int param) override;

    void RecountProfileRows();
    void ChangeState(StepFn step);
    void SelectSkin(int32_t n);
    void DrawPreviewChara(int32_t charaId, pel::CBone* node, float verticalFactor, float alpha,
                          float horizontalFactor);

    void SelectStep();
    void ConfirmStep();
    void ToProfileStep();
    void BackToSelectStep();
    // A frame of the cross-fade between the selection page and the profile
    // page (towards the profile or back); false once it has ended.
    bool StepPageFade(bool toProfile, int32_t title);
    void ProfileStep();
    void BirthdayStep();
    void RulesStep();
    void FinishStep();
    void CancelStep();

    StepFn GetState() const { return m_state; }
    int32_t GetStep() const;
    int32_t GetSkinChoice() const { return m_skinChoice; }
    int32_t GetCharacterIndex() const { return m_charaCursor.GetIndex(); }
    CRUISortBase& GetCharaCursor() { return m_charaCursor; }
    CCharaMakeRowSort& GetRowCursor() { return m_rowCursor; }
    int32_t GetRow() const { return m_rowCursor.GetIndex(); }
    uint32_t GetMusicHandle() const { return m_music; }
    CRMenuCharaList& GetPreviews() { return m_previews; }
    CRMenuCharaCamera& GetPreviewCamera() { return *m_camera; }
    // The yaw the last preview drawn was given.
    float GetPreviewYaw() const { return m_previewYaw; }

    CUIObj_cm_chara_null* GetCards() const { return m_cards.get(); }
    CUIObj_cm_flesh_select* GetSkinSelector() const { return m_skin.get(); }
    CUIObj_cm_window_01* GetConfirm() const { return m_confirm.get(); }
    CUIObj_cm_profile_null* GetProfile() const { return m_profile.get(); }
    CUIObj_cm_subtitle* GetSubtitle() const { return m_subtitle.get(); }
    CUIObj_cm_title* GetTitle() const { return m_title.get(); }
    CUIObj_cm_window_02* GetBirthday() const { return m_birthday.get(); }
    CUIObj_cm_base_black* GetRules() const { return m_rules.get(); }
    CShopObj_zakka_window_04* GetQuit() const { return m_quit.get(); }

    // The input state's pad buttons pressed this frame.
    static uint32_t Pressed();
    // A text is being composed on the text input service (the name row
    // keeps its entry open without one).
    static bool IsEntryInProgress();
    static void SetTextEntryFlag(bool on);

private:
    void SetStep(int32_t step);
    void MoveRow(int32_t row);
    void ToFirstIncompleteRow();
    // Ends with word 4 = `word` once the fade is done.
    void EndAfterFade(int32_t word);
    void StartEndFade(int32_t type, int32_t frames);
    template <class Window>
    void DialogStep(Window* window);
    // Steps 0 and 1 of a window's turn: opened, then once its opening is
    // done the turn on at `next`; false at any other step.
    template <class Window>
    bool OpeningStep(Window& window, int32_t next);

    std::shared_ptr<CUIObj_cm_chara_null> m_cards;
    std::shared_ptr<CUIObj_cm_flesh_select> m_skin;
    std::shared_ptr<CUIObj_cm_window_01> m_confirm;
    std::shared_ptr<CUIObj_cm_profile_null> m_profile;
    std::shared_ptr<CUIObj_cm_subtitle> m_subtitle;
    std::shared_ptr<CUIObj_cm_title> m_title;
    std::shared_ptr<CUIObj_cm_window_02> m_birthday;
    std::shared_ptr<CUIObj_cm_base_black> m_rules;
    std::shared_ptr<CShopObj_zakka_window_04> m_quit;
    StepFn m_state = nullptr;
    uint8_t m_work[128] = {};
    CRUISortBase m_charaCursor{1, 4, 4};
    CCharaMakeRowSort m_rowCursor;
    CRUIValueTime m_timer;
    uint32_t m_music = 0;
    std::unique_ptr<CRMenuCharaCamera> m_camera;
    CRMenuCharaList m_previews;
    int32_t m_skinChoice = 1;
    float m_previewYaw = 0.0f;
    pel::CArcLoader* m_loader = nullptr;
};
