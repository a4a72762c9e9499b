/*
 * Shows the costume list and changes the player's costume after a confirmed question. One state
 * function runs per update: StateSelect moves through the list, StateConfirm asks and returns to
 * it, and StateLeave hides the widgets, unloads and kills the task. Touch events lead into the
 * same states as the buttons. The widgets exist only from OnLoaded on, so the states and touch
 * handling check for them, and the getters return null before that.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "sys/csingleton.h"
#include "ui/scene/cruibasescene.h"

class CObj_cos_window_01;
class CShopObj_zakka_menu;
class CShopObj_zakka_window_04;

namespace pel {
class CArcLoader;
} // namespace pel

// The wardrobe (task 2502): the costume list with its turning preview, a
// question before the player's costume changes, free of charge. The game
// state changes only after a yes; leaving unloads the character archives
// of the costumes not worn.
class CCostumeChangeScene : public CRUIBaseScene, public pel::CSingleton<CCostumeChangeScene> {
public:
    static constexpr int kTaskId = 2502;
    static constexpr const char* kArchive = "resource/ui/ui_costumechange.lzs";
    static constexpr uint32_t kRepeatDelay = 24;
    static constexpr uint32_t kRepeatInterval = 2;
    static constexpr int32_t kGuideType = 55;
    static constexpr int32_t kRowTouchBase = 0x41F30000;
    // Row events run from kRowTouchBase to kRowTouchBase + 9; a list with more visible rows needs
    // a larger count here.
    static constexpr int32_t kRowTouchCount = 10;
    static constexpr int32_t kChoiceTouchBase = 0x41F50000;
    static constexpr int32_t kApplyUpdates = 10;
    static constexpr float kApplyFrame = 0.016f;
    static constexpr const char* kTitleTexture = "shop_icon_select_cos";

    using StateFn = void (CCostumeChangeScene::*)();

    // Cleared on every change of state.
    struct Work {
        // The meaning of a step number belongs to the state that is running.
        int32_t step = 0;
        int32_t frames = 0;
    };

    CCostumeChangeScene();
    ~CCostumeChangeScene() override;

    static pel::CTask* Construct();
    static void RegisterSceneTask();

    void Update(float seconds) override;
    void UpdateObjects(float seconds) override;
    void OnLoaded() override;
    void OnTouchEvent(int event, int param) override;

    void StateSelect();
    void StateConfirm();
    void StateLeave();

    CObj_cos_window_01* GetCostumeWindow() const { return m_window.get(); }
    CShopObj_zakka_menu* GetTitleBar() const { return m_titleBar.get(); }
    CShopObj_zakka_window_04* GetChoiceWindow() const { return m_choice.get(); }
    StateFn GetState() const { return m_state; }
    const Work& GetWork() const { return m_work; }
    int32_t GetCharaId() const { return m_charaId; }
    int32_t GetLookIndex() const { return m_lookIndex; }
    int32_t GetShownCostume() const { return m_shownCostume; }

private:
    void ChangeState(StateFn state);
    void ApplyChoice();
    void ReleaseCharaArchives();

    StateFn m_state = nullptr;
    Work m_work;
    std::shared_ptr<CObj_cos_window_01> m_window;
    std::shared_ptr<CShopObj_zakka_menu> m_titleBar;
    std::shared_ptr<CShopObj_zakka_window_04> m_choice;
    // Null when the archive was already registered as the scene was built.
    std::unique_ptr<pel::CArcLoader> m_loader;
    int32_t m_charaId = 1;
    int32_t m_lookIndex = 0;
    // The costume the player's model was last built with, which can differ from the stored one
    // until ApplyChoice has run.
    int32_t m_shownCostume = 0;
};
