#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "game/scenes/menu/cmenuscene.h"
#include "sys/csingleton.h"
#include "ui/scene/cruibasescene.h"

class CFarmObj_ranch_window_01;

// The scene of the ranch data page: the ranch information window, drawn
// and updated only while it is active. It is no task: the page drives it.
class CFarmInfoScene : public CRUIBaseScene, public pel::CSingleton<CFarmInfoScene> {
public:
    static constexpr size_t kStateWorkSize = 128;
    using StateFn = void (*)(CFarmInfoScene& scene, float seconds);

    CFarmInfoScene();
    ~CFarmInfoScene() override;

    void Update(float seconds) override;
    void UpdateObjects(float /*seconds*/) override {}
    // The task draw: Render.
    void Draw() override { Render(); }
    using CRUIBaseScene::Draw;
    void OnLoaded() override { CRUIBaseScene::OnLoaded(); }
    // Pass 0, only while active.
    void Render();

    bool IsActive() const { return m_active; }
    void SetActive(bool active) { m_active = active; }
    CFarmObj_ranch_window_01* GetRanchWindow() const { return m_window.get(); }
    // Run each update after the objects; its work area starts cleared.
    // The page sets none.
    void SetStateFn(StateFn fn);

private:
    StateFn m_stateFn = nullptr;
    uint8_t m_stateWork[kStateWorkSize] = {};
    bool m_active = false;
    std::shared_ptr<CFarmObj_ranch_window_01> m_window;
};

// Tab 1 of the field menu: a read-only overview of the player and the
// ranch. Made once with the menu; its window is refreshed at every opening
// and shows the same contents across tab changes.
class CMenuFarmData : public CMenuScene::CMenuBase {
public:
    CMenuFarmData(CMenuScene* scene, pel::CUIModel* model, int tab);
    ~CMenuFarmData() override;

    // The tab's operations, as every tab of the field menu declares them.
    void Build() override;
    void Update(float seconds) override;
    void Draw(pel::CContext& context, const pel::geom::Camera& camera) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnShown() override;
    bool CanLeave() override { return true; }

    CFarmInfoScene* GetInfoScene() const { return m_info.get(); }

private:
    std::shared_ptr<CFarmInfoScene> m_info;
};
