#pragma once

#include <cstdint>
#include <memory>

#include "game/scenes/shop/cshopbasescene.h"

namespace pel {
class CArcLoader;
class CTask;
} // namespace pel

class CObj_ponds_window_01;
class CObj_ponds_window_02;

// The pond: three fish offers with their stocks; a take panel moves a
// chosen count into the player's storage through the shop purchase path
// with no money.
class CPondsScene final : public CShopBaseScene {
public:
    static constexpr int kTaskId = 2503;
    static constexpr const char* kArchive = "resource/ui/ui_ponds.lzs";
    using State = void (CPondsScene::*)(float seconds);

    // Cleared on every change of state.
    struct Work {
        int32_t step = 0;
        int32_t frames = 0;
    };

    CPondsScene();
    ~CPondsScene() override;

    void Update(float seconds) override;
    using CShopBaseScene::Draw;
    void UpdateObjects(float /*seconds*/) override {}
    void OnLoaded() override;
    void OnTouchEvent(int event, int param) override;

    void TryTake();
    void StateSelect(float seconds);
    void StateTake(float seconds);
    void StateLeave(float seconds);

    State GetState() const { return m_state; }
    const Work& GetWork() const { return m_work; }
    CObj_ponds_window_01* GetMenu() const { return m_menu.get(); }
    CObj_ponds_window_02* GetTakePanel() const { return m_panel.get(); }

    static CPondsScene* GetInstance() { return s_instance; }
    static pel::CTask* Construct();
    static void RegisterSceneTask();

private:
    void SetState(State state);

    static CPondsScene* s_instance;
    State m_state = nullptr;
    Work m_work;
    std::shared_ptr<CObj_ponds_window_01> m_menu;
    std::shared_ptr<CObj_ponds_window_02> m_panel;
    pel::CArcLoader* m_loader = nullptr;
};
