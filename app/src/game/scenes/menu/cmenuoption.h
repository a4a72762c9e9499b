#pragma once

#include <memory>

#include "game/scenes/menu/cmenuscene.h"

class CUIWindowObj;

// The options tab: one tree of option windows (the category window, the
// two settings lists, the bindings window, the preset window and the two
// questions), driven only by their events and drawn as windows of the
// scene.
class CMenuOptionWindow : public CMenuScene::CMenuBase {
public:
    // The tree's children.
    enum Child : size_t {
        kCategory = 0,
        kDisplayList = 1,
        kGeneralList = 2,
        kBindings = 3,
        kPreset = 4,
        kSwapQuestion = 5,
        kDefaultsQuestion = 6,
    };

    CMenuOptionWindow(CMenuScene* scene, pel::CUIModel* model, int tab);
    ~CMenuOptionWindow() override;

    void Build() override;
    void Update(float /*seconds*/) override {}
    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
    void OnSelect() override;
    void OnDeselect() override;
    void OnShown() override;
    bool CanLeave() override;
    bool IsSubWindowOpen() override;

    const std::shared_ptr<CUIWindowObj>& GetRoot() const { return m_root; }
    // A child of the tree; null past them.
    CUIWindowObj* GetChild(size_t index) const;

private:
    std::shared_ptr<CUIWindowObj> m_root;
};
