// A field menu page made of one window tree, built, opened and shown with the menu's guide.
#include "game/scenes/menu/cmenutreepage.h"

#include <utility>

namespace {
// Builds a window tree from the description given at construction and drives it by broadcast
// events. Build leaves it deactivated, OnSelect refreshes, activates and opens it, and OnDeselect
// deactivates it again.
constexpr int32_t kActivate = 4;
constexpr int32_t kDeactivate = 5;
constexpr int32_t kRefresh = 6;
constexpr int kWholeTree = -1;
} // namespace

CMenuTreePage::CMenuTreePage(CMenuScene* scene, pel::CUIModel* model, int tab, SWindowObjTree tree, int32_t openEvent)
    : CMenuBase(scene, model, tab), m_tree(std::move(tree)), m_openEvent(openEvent)
{
}

void CMenuTreePage::Build()
{
    m_root = CUIWindowObj::CreateTree(m_scene, m_tree);
    // The qualified call runs this class's version even when a derived page overrides OnDeselect.
    CMenuTreePage::OnDeselect();
}

void CMenuTreePage::OnSelect()
{
    CUIWindowObj* root = m_root.get();
    if (root == nullptr) return;
    CUIWindowObj::BroadcastEvent(root, nullptr, kRefresh, 0, true, kWholeTree, kWholeTree);
    for (const std::shared_ptr<CRUIBaseObj>& child : root->GetChildren()) {
        CUIWindowObj::BroadcastEvent(dynamic_cast<CUIWindowObj*>(child.get()), nullptr, kDeactivate, 0, true, 0, 0);
    }
    CUIWindowObj::BroadcastEvent(root, nullptr, kActivate, 0, true, 0, 0);
    // Sent last, so the windows are already refreshed and the root active when they are told to
    // open.
    CUIWindowObj::BroadcastEvent(root, nullptr, m_openEvent, 0, true, kWholeTree, kWholeTree);
}

void CMenuTreePage::OnDeselect()
{
    if (m_root) CUIWindowObj::BroadcastEvent(m_root.get(), nullptr, kDeactivate, 0, true, 1, 0);
}

void CMenuTreePage::OnShown()
{
    if (m_scene != nullptr) m_scene->ReplaceGuide(CMenuScene::kMenuGuide);
}
