#pragma once

#include <cstdint>
#include <memory>

#include "game/scenes/menu/cmenuscene.h"
#include "ui/scene/cuiwindowobj.h"

// A page made of one window tree, which the scene's own drawing draws:
// built deselected, refreshed and opened by its opening event when it is
// selected, and showing the menu's guide.
class CMenuTreePage : public CMenuScene::CMenuBase {
public:
    CMenuTreePage(CMenuScene* scene, pel::CUIModel* model, int tab, SWindowObjTree tree, int32_t openEvent);

    void Build() override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnShown() override;

    const std::shared_ptr<CUIWindowObj>& GetRoot() const { return m_root; }

private:
    SWindowObjTree m_tree;
    int32_t m_openEvent;
    std::shared_ptr<CUIWindowObj> m_root;
};
