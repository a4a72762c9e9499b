#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/scenes/menu/optionrow.h"
#include "sys/base/cstatemachine.h"
#include "sys/csingleton.h"
#include "ui/scene/cobjtouch.h"
#include "ui/scene/cruibasescene.h"
#include "ui/scene/cuiwindowobj.h"

class CShopObj_zakka_window_04;
class CTitle3DScene;
class CTitleScene;

// A menu button on "zakka_btn.zem" whose tap sends its event to the
// title menu.
class CTitleObj_title_button : public CObjTouch {
public:
    static constexpr const char* kModelName = "zakka_btn.zem";
    static constexpr const char* kRepeatClip = "Repeat_title";
    static constexpr int kLabelNode = 4;

    CTitleObj_title_button(CRUIBaseScene* scene, CUIWindowObj* parentWindow, int32_t messageId, int32_t event);
    // User data: the index of the button in the menu's table.
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow, intptr_t userData);

    void SetHighlight(bool on);
    void SetSelected(bool selected) override { SetHighlight(selected); }
    int32_t OnTap() override;

    int32_t GetMessageId() const { return m_messageId; }

private:
    int32_t m_messageId = 0;
};

// The title menu: new game, load (with a save) and options in one row.
class CTitleObj : public CUIWindowObj {
public:
    static constexpr const char* kModelName = "title_btn_null.zem";
    static constexpr int32_t kEventNewGame = 0x40000000;
    static constexpr int32_t kEventLoad = 0x40000001;
    static constexpr int32_t kEventOptions = 0x40000002;
    static constexpr int32_t kEventManual = 0x40000003;

    CTitleObj(CRUIBaseScene* scene, CTitleScene* title, bool withSave);

    void SetTouchEnable(bool enable) override { PropagateActive(enable, true); }
    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;

    int ButtonCount() const { return static_cast<int>(items.size()); }
    CTitleObj_title_button* GetButton(int index) const;
    void SetButtonsVisible(bool visible);
    void UnhighlightButtons();
    bool HasSaveSet() const { return m_withSave; }

private:
    CTitleScene* m_title = nullptr;
    bool m_withSave = false;
};

// The screen play begins with (task 3100): two logos, the title with its
// attract loop over the 3-D background, and the menu. It leaves its
// result in script word 4 and ends with a white fade.
class CTitleScene : public CRUIBaseScene, public pel::CSingleton<CTitleScene> {
public:
    static constexpr int kTaskId = 3100;
    static constexpr int kPriority = 1001;
    static constexpr int kQuitConfirmTask = 3300;
    static constexpr int kPointerTask = 3200;
    static constexpr int kClickBinding = 0xF000;
    static constexpr const char* kLayoutName = "title_all_us.zem";
    static constexpr int kClipCount = 23;
    static constexpr int32_t kRepeatDelay = 24;
    static constexpr int32_t kRepeatInterval = 2;

    enum StateId : int32_t {
        kAppearLogo,
        kLoopLogo,
        kAppearHero,
        kMainLoop,
        kLoadLoop,
        kNewGameLoop,
        kOptionLoop,
        kManualLoop,
        kLanguageLoop,
        kFadeEnd,
        kAppearLogoNA,
        kLoopLogoNA,
        kStateCount,
    };
    // The children of the load and options trees.
    enum LoadChild : int { kLoadList, kLoadQuestion, kLoadProgress, kLoadEnd };
    enum OptionChild : int { kOptionTitle, kOptionList, kOptionPresets, kOptionConfirm };

    CTitleScene();
    ~CTitleScene() override;

    static pel::CTask* Construct();

    void Update(float seconds) override;
    void Draw() override { CRUIBaseScene::Draw(); }
    void OnLoaded() override;

    void ChangeState(int32_t id) { m_states.ChangeState(*this, id); }
    // The current state's id; -1 before the first change.
    int32_t GetStateId() const;
    CState<CTitleScene>* GetState(int32_t id) const { return m_states.Find(id); }
    // The step of the current state, for the states that have steps
    // (`Appear_logo`, `Appear_hero`, `Main_Loop`); -1 for the others.
    int32_t GetStateStep() const;

    void BuildWindows(bool first);
    void BuildUI();
    void HideHeroNodes();
    void ShowGuide();

    // Clip work on the title layout; a missing clip is skipped.
    void ActivateClip(const char* name, bool on);
    float ClipProgress(const char* name);
    void SetClipFrame(const char* name, float frame);
    bool HeroReached(float frame);
    void SetHeroFrame(float frame);
    void ApplyAndStop();
    void StopClips();
    void SetNodeVisible(int node, bool visible);
    void SetTitleImages();

    // The input state's pad buttons pressed this frame.
    uint32_t Pressed() const;
    // The fade's progress over its current fade: 1 when it ran to the end.
    static float FadeProgress();
    static bool FadeDone();
    static void StartFade(int32_t kind, int32_t frames, bool reverseToClear);
    // Whether binding 0xF000 counts a click as decide now.
    bool ClickCountsAsDecide() const;
    // Whether a slot's save counter is not 0.
    static bool AnySave();

    CTitle3DScene* GetBackground() const;
    pel::CUIShopModel* GetLayout() const { return m_layout; }
    const std::shared_ptr<CTitleObj>& GetMenu() const { return m_menu; }
    const std::shared_ptr<CUIWindowObj>& GetLoadTree() const { return m_loadTree; }
    const std::shared_ptr<CUIWindowObj>& GetOptionsTree() const { return m_optionsTree; }
    const std::shared_ptr<CUIWindowObj>& GetLanguageTree() const { return m_languageTree; }
    const std::shared_ptr<CShopObj_zakka_window_04>& GetConfirm() const { return m_confirm; }
    CUIWindowObj* TreeChild(const std::shared_ptr<CUIWindowObj>& tree, int index) const;
    bool IsReturned() const { return m_returned; }
    void SetLoadAlpha(float alpha);
    void SetOptionsAlpha(float alpha);

private:
    CStateMachine<CTitleScene> m_states;
    pel::CUIShopModel* m_layout = nullptr;
    std::shared_ptr<CTitleObj> m_menu;
    std::shared_ptr<CUIWindowObj> m_loadTree;
    std::shared_ptr<CUIWindowObj> m_optionsTree;
    std::shared_ptr<CUIWindowObj> m_languageTree;
    std::shared_ptr<CShopObj_zakka_window_04> m_confirm;
    // The settings list's rows, read by its factory.
    OptionRowList m_optionRows;
    bool m_returned = false;
    CTitle3DScene* m_background = nullptr;
    int32_t m_savedRepeatDelay = 0;
    int32_t m_savedRepeatInterval = 0;
};
