// The field menu's options tab: its one tree of option windows.
#include "game/scenes/menu/cmenuoption.h"

#include "game/scenes/hud/cgameendscene.h"
#include "game/scenes/menu/coptionobjmybookwindow07.h"
#include "game/scenes/menu/coptionobjoptionwindow01.h"
#include "game/scenes/menu/coptionobjoptionwindow02.h"
#include "game/scenes/menu/coptionobjoptionwindow04.h"
#include "game/scenes/menu/coptionobjzakkawindow.h"
#include "ui/scene/cuiwindowobj.h"

namespace {
// Owns the options tab's tree of windows and switches it on and off with the tab. Build creates
// the whole tree and leaves it deactivated; OnSelect refreshes it, activates it and opens the
// category window through events sent from the root. CanLeave and IsSubWindowOpen read the state
// of the child windows, so they depend on the order of the entries in Build.
constexpr int32_t kActivate = 4;
constexpr int32_t kDeactivate = 5;
constexpr int32_t kRefresh = 6;
constexpr int32_t kOpenCategory = 0x40000000;
} // namespace

CMenuOptionWindow::CMenuOptionWindow(CMenuScene* scene, pel::CUIModel* model, int tab) : CMenuBase(scene, model, tab)
{
}

// Releases the tree first, while the other members and the base class are still intact.
CMenuOptionWindow::~CMenuOptionWindow() { m_root.reset(); }

void CMenuOptionWindow::Build()
{
    // Each list window keeps its own copy of its rows.
    const OptionRowList display = COptionObj_option_window_01::BuildDisplayRows();
    const OptionRowList general = COptionObj_option_window_01::BuildGeneralRows();
    SWindowObjTree tree;
    tree.active = true;
    // The row lists are passed as addresses of locals, so they must live until CreateTree returns.
    // The positions are what GetChild indexes, so a new window in the middle shifts those after
    // it.
    tree.entries = {
        {&COptionObj_option_window_02::Create, 0, true},
        {&COptionObj_option_window_01::Create, reinterpret_cast<intptr_t>(&display), true},
        {&COptionObj_option_window_01::Create, reinterpret_cast<intptr_t>(&general), true},
        {&COptionObj_option_window_04::Create, 0, true},
        {&COptionObj_mybook_window_07::Create, 0, false},
        {&COptionObj_zakka_window_05::Create, 0, true},
        {&COptionObj_zakka_window_04::Create, 0, true},
    };
    // The old tree is destroyed before the new one is created, so a second Build never has two
    // trees alive at once.
    m_root.reset();
    m_root = CUIWindowObj::CreateTree(m_scene, tree);
    // The qualified name calls this class's version directly, without virtual dispatch, so an
    // override in a derived class does not run here.
    CMenuOptionWindow::OnDeselect();
}

CUIWindowObj* CMenuOptionWindow::GetChild(size_t index) const
{
    if (!m_root || index >= m_root->GetChildren().size()) return nullptr;
    return dynamic_cast<CUIWindowObj*>(m_root->GetChildren()[index].get());
}

void CMenuOptionWindow::OnSelect()
{
    CUIWindowObj* root = m_root.get();
    if (root == nullptr) return;
    // The order matters: refresh, deactivate each child, activate the whole tree, then open the
    // category. Activation thus starts from a known state, and the opening event comes last, after
    // the windows are active.
    root->SendEvent(kRefresh, 0);
    for (const std::shared_ptr<CRUIBaseObj>& child : root->GetChildren()) {
        CUIWindowObj::BroadcastEvent(dynamic_cast<CUIWindowObj*>(child.get()), nullptr, kDeactivate, 0, true, 0, 0);
    }
    CUIWindowObj::BroadcastEvent(root, nullptr, kActivate, 0, true, 0, 0);
    root->SendEvent(kOpenCategory, 0);
}

void CMenuOptionWindow::OnDeselect()
{
    if (m_root) CUIWindowObj::BroadcastEvent(m_root.get(), nullptr, kDeactivate, 0, true, 1, 0);
}

void CMenuOptionWindow::OnShown()
{
    if (m_scene != nullptr) m_scene->ReplaceGuide(CMenuScene::kMenuGuide);
}

bool CMenuOptionWindow::CanLeave()
{
    // An active list or bindings window holds the tab, as does a running game end scene. A window
    // that is not there does not block.
    for (size_t child : {kDisplayList, kGeneralList, kBindings}) {
        const CUIWindowObj* window = GetChild(child);
        if (window != nullptr && window->IsActive()) return false;
    }
    return !GameEndSceneExists();
}

bool CMenuOptionWindow::IsSubWindowOpen()
{
    if (!m_root) return false;
    const auto& children = m_root->GetChildren();
    // Starts at the display list, so the windows before it do not count as sub windows. Visibility
    // is tested here, whereas CanLeave tests activity.
    for (size_t i = kDisplayList; i < children.size(); ++i) {
        if (children[i] != nullptr && children[i]->IsVisibleInTree()) return true;
    }
    return false;
}
