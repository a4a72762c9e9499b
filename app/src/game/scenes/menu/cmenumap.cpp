// The field menu's map page: the town map and farm map buttons and the window beside them.
#include "game/scenes/menu/cmenumap.h"

#include "render/fade/ctaskfade.h"
#include "sys/task/ctaskmng.h"
#include "ui/cuishopmodel.h"

namespace {

// Lets the player open the town or farm map from the menu and come back to it. A button's event
// makes the map window clear its state, block leaving the page, create the map task and start the
// fade, while the empty window opens on the same event. When the map scene ends, OnMapSceneClosed
// tells the empty window, which closes and asks for the map window again. The page's frame counter
// and the two task checks together decide whether the tab may be left.
constexpr float kOpenWait = 0.15f;
constexpr int32_t kTitleNode = 2;
constexpr int32_t kButtonTextNode = 4;
constexpr int32_t kButtonTapNode = 8;
constexpr int32_t kSelectedNode = 3;
constexpr int32_t kUnselectedNode = 2;
constexpr int32_t kCodeAll = pel::CTaskFade::kCodeAll;

// The window description passes the addresses of these two entries as user data, so they need
// static lifetime: Create reads them through the pointer later.
const CMapObj_mapwin_button::Entry kTownButton{true, 6000390, MapPageEvent::kTownMap};
const CMapObj_mapwin_button::Entry kFarmButton{false, 6000392, MapPageEvent::kFarmMap};

SWindowObjDesc BaseDesc()
{
    SWindowObjDesc desc;
    desc.SetWithoutAnimNames(CMapBaseObj::kModelName, 0, -1, 0.0f, {}, {}, {});
    return desc;
}

SWindowObjDesc WindowDesc()
{
    SWindowObjDesc desc;
    // Town comes first and farm second; OnEvent relies on this when it selects index 0 or 1.
    desc.SetWithoutAnimNames(CMapObj_map_window_02::kModelName, 0, -1, kOpenWait, {WindowLabel(kTitleNode, 17000013)}, {},
                             {{5, &CMapObj_mapwin_button::Create, reinterpret_cast<intptr_t>(&kTownButton)},
                              {6, &CMapObj_mapwin_button::Create, reinterpret_cast<intptr_t>(&kFarmButton)}});
    return desc;
}

SObjTouchDesc ButtonDesc(const CMapObj_mapwin_button::Entry& entry)
{
    const char* model = CMapObj_mapwin_button::kModelName;
    SObjTouchDesc desc;
    desc.eventId = entry.event;
    desc.touchNodeIndex = kButtonTapNode;
    desc.window.Set(model, 0, -1, 0.0f, {{CMapObj_mapwin_button::kRepeatClip, 0.0f, 60.0f, 1, 0, model}}, "", "", "",
                    {WindowLabel(kButtonTextNode, entry.message)}, {}, {});
    return desc;
}

SWindowObjTree MapTree()
{
    SWindowObjTree tree;
    // The order must match CMenuMap::Child, since GetChild looks the windows up by position.
    tree.entries = {{&CMapObj_map_window_02::Create, 0, false}, {&CMapBaseObj::Create, 0, false}};
    return tree;
}

} // namespace

// Sets both flags together, always as opposites: towards the colour gives reverse off and closing
// on, back to clear gives reverse on and closing off.
void SetMapFadeDirection(pel::CTaskFade& fade, bool towardsColour)
{
    fade.SetReverseToClear(!towardsColour);
    fade.SetClosing(towardsColour);
}

// The empty window.

CMapBaseObj::CMapBaseObj(CRUIBaseScene* scene, CUIWindowObj* parentWindow_)
    : CUIWindowObj(scene, parentWindow_, BaseDesc())
{
}

std::shared_ptr<CRUIBaseObj> CMapBaseObj::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                                 intptr_t /*userData*/)
{
    return std::make_shared<CMapBaseObj>(scene, parentWindow_);
}

void CMapBaseObj::OnEvent(CUIWindowObj* /*sender*/, int32_t event, int32_t /*parameter*/)
{
    switch (event) {
    case MapPageEvent::kTownMap:
    case MapPageEvent::kFarmMap: Open({}, false, false); break;
    case MapPageEvent::kSceneClosed:
        Close({}, false);
        // Sent after closing, so the empty window is already on its way out when the map window is
        // asked to open.
        SendEvent(MapPageEvent::kOpen, 0);
        break;
    default: break;
    }
}

// The button.

CMapObj_mapwin_button::CMapObj_mapwin_button(CRUIBaseScene* scene, CUIWindowObj* parentWindow_, const Entry& entry)
    : CObjTouch(scene, parentWindow_, ButtonDesc(entry)), m_event(entry.event)
{
}

std::shared_ptr<CRUIBaseObj> CMapObj_mapwin_button::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                                           intptr_t userData)
{
    const auto* entry = reinterpret_cast<const Entry*>(userData);
    // Without an entry there is no label or event to build from, so no button is made.
    if (entry == nullptr) return nullptr;
    return std::make_shared<CMapObj_mapwin_button>(scene, parentWindow_, *entry);
}

void CMapObj_mapwin_button::SetSelected(bool selected)
{
    // The clip is looked up first, so a model without it still gets its two nodes switched below.
    if (m_model != nullptr && m_model->FindClip(kRepeatClip) != nullptr) {
        m_model->PlayClip(kRepeatClip);
        m_model->SetClipActive(kRepeatClip, selected);
    }
    SetItemVisible(kSelectedNode, selected);
    SetItemVisible(kUnselectedNode, !selected);
}

int32_t CMapObj_mapwin_button::OnTap()
{
    // The event may end this button: nothing of it is read after.
    const int32_t id = m_event;
    // A button with event -1 does nothing when tapped: no event, no sound, and the result is 0.
    if (id == -1) return 0;
    SendEvent(id, 0);
    PlaySeDecide();
    return 1;
}

// The window.

CMapObj_map_window_02::CMapObj_map_window_02(CRUIBaseScene* scene, CUIWindowObj* parentWindow_)
    : CUIWindowObj(scene, parentWindow_, WindowDesc())
{
    const int count = static_cast<int>(items.size());
    // The row count comes from the buttons actually built, two with the present description, so
    // the list grows with WindowDesc.
    CreateListSort(count, 1, count, false, true, true);
}

std::shared_ptr<CRUIBaseObj> CMapObj_map_window_02::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                                           intptr_t /*userData*/)
{
    return std::make_shared<CMapObj_map_window_02>(scene, parentWindow_);
}

void CMapObj_map_window_02::OnEvent(CUIWindowObj* /*sender*/, int32_t event, int32_t /*parameter*/)
{
    switch (event) {
    case MapPageEvent::kOpen: Open({}, false, false); break;
    case MapPageEvent::kClose: Close({}, false); break;
    case MapPageEvent::kTownMap:
    case MapPageEvent::kFarmMap: {
        // Only while open and taking input: a second choice finds no state.
        if (!IsActiveInTree() || !HasState()) return;
        const bool town = event == MapPageEvent::kTownMap;
        // Cleared before anything else: a second map event in the same frame then fails the
        // HasState test above, and only one map task is created.
        SetState({});
        SelectListIndex(town ? 0 : 1);
        // Holds the page for 15 frames, the same length as the fade started below. CanLeave also
        // watches the task itself, so a longer map scene keeps the page held after the count runs
        // out.
        if (CMenuMap* page = CMenuMap::GetInstance()) page->BlockLeave();
        pel::CTaskMng::CreateTask(town ? kTownMapTask : kFarmMapTask, kMapTaskPriority);
        if (pel::CTaskFade* fade = pel::CTaskFade::GetInstance()) {
            fade->SetOnTop(true);
            // The direction is set before StartFade, as the fade object is shared and may still
            // carry the flags of an earlier fade back to clear.
            SetMapFadeDirection(*fade, true);
            fade->StartFade(pel::CTaskFade::kToBlack, kFadeFrames, kCodeAll, kCodeAll, 0);
        }
        break;
    }
    default: break;
    }
}

void CMapObj_map_window_02::UpdateOpened(float /*seconds*/)
{
    // Once the list reports a decision the state is cleared, so further map events are turned away
    // until the window has a state again.
    if (MoveListCursor(false, true, nullptr, nullptr, nullptr)) SetState({});
}

// Selects the current index again, so the cursor keeps its place when the window is refreshed.
void CMapObj_map_window_02::Refresh(int /*mode*/) { SelectListIndex(GetListIndex()); }

// The page.

CMenuMap::CMenuMap(CMenuScene* scene, pel::CUIModel* model)
    : CMenuTreePage(scene, model, CMenuScene::kTabMap, MapTree(), MapPageEvent::kOpen)
{
}

void CMenuMap::Update(float /*seconds*/)
{
    // Counts update calls, not seconds, and stops at 0.
    if (m_leaveBlock > 0) --m_leaveBlock;
}

bool CMenuMap::CanLeave()
{
    // Every condition is needed: the counter covers the frames around a scene's start and end, the
    // task checks the time between.
    return m_leaveBlock <= 0 && !pel::CTaskMng::ExistsTask(CMapObj_map_window_02::kFarmMapTask) &&
           !pel::CTaskMng::ExistsTask(CMapObj_map_window_02::kTownMapTask);
}

CUIWindowObj* CMenuMap::GetChild(Child child) const
{
    const CUIWindowObj* root = GetRoot().get();
    // Null before the tree exists, for a position past its children, or for a child that is not a
    // window.
    if (root == nullptr || static_cast<size_t>(child) >= root->GetChildren().size()) return nullptr;
    return dynamic_cast<CUIWindowObj*>(root->GetChildren()[static_cast<size_t>(child)].get());
}

void CMenuMap::OnMapSceneClosed()
{
    CUIWindowObj::SendEventTo(GetChild(kBaseWindow), nullptr, MapPageEvent::kSceneClosed, 0, true, 0, 0);
    // Replaces whatever is left of the count instead of adding to it. From 5, five updates bring
    // it to 0, and the page can be left if neither map task exists by then.
    m_leaveBlock = kClosedBlockFrames;
}
