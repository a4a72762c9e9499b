// The friendship page: its top window of four buttons and what every sub-page list shares.
#include "game/scenes/menu/cmenufriend.h"

#include <utility>

#include "sys/input/ccontrollerold.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cruibasescene.h"

namespace {

// Both open events (0 and 2) make the top window drop its sub-page, and both close events (1 and
// 3) make it stop taking taps.
constexpr int32_t kOpenQuiet = 2;
constexpr int32_t kCloseEvent = 3;
constexpr int32_t kButtonLabelNode = 4;
constexpr int32_t kButtonTapNode = 8;
constexpr int32_t kButtonFirstNode = 5;
constexpr int32_t kTopLabelNode = 2;
constexpr int32_t kButtonMessages[CMenuFriendObj_000_Top::kButtons] = {24000001, 24000002, 24000003, 24000004};
constexpr int kShownWhenHighlighted[] = {2, 3};

SObjTouchDesc ButtonDesc(int index)
{
    SObjTouchDesc desc;
    desc.window.Set("diary_base.zem", 0, -1, 0.0f, {{CMenuFriendObj_000_button::kRepeatClip, 0.0f, 60.0f, 1, 0, nullptr}},
                    {}, {}, {}, {WindowLabel(kButtonLabelNode, kButtonMessages[index])}, {}, {});
    // The event carries the button's index: button 2 sends 0x40000004, and the top window
    // subtracts kFirstButton to get list index 2 back.
    desc.eventId = FriendEvent::kFirstButton + index;
    desc.touchNodeIndex = kButtonTapNode;
    return desc;
}

SWindowObjDesc TopDesc()
{
    std::vector<SWindowObjChild> buttons;
    for (int i = 0; i < CMenuFriendObj_000_Top::kButtons; ++i) {
        // Buttons 0 to 3 hang on nodes 5 to 8; the last value reaches Create as the index that
        // picks label, event and rule.
        buttons.push_back({kButtonFirstNode + i, &CMenuFriendObj_000_button::Create, i});
    }
    SWindowObjDesc desc;
    desc.SetWithoutAnimNames("friend_window_01.zem", 0, -1, CMenuFriendObj_000_Top::kOpenWait,
                             {WindowLabel(kTopLabelNode, CMenuFriendObj_000_Top::kTitleMessage)}, {}, std::move(buttons));
    return desc;
}

SWindowObjTree PageTree()
{
    SWindowObjTree tree;
    tree.active = true;
    tree.entries = {{&CMenuFriendObj_000_Top::Create, 0, true}};
    return tree;
}

} // namespace

void CMenuFriendSubList::OnOpened() { PropagateActive(true, true); }

void CMenuFriendSubList::RememberSender(CUIWindowObj* sender)
{
    // The first sender is kept, so a later open event from another window cannot change where
    // cancel leads.
    if (m_returnTo == nullptr) m_returnTo = sender;
}

void CMenuFriendSubList::TakeOverOnFirstFrame()
{
    if (!IsStateFirstFrame()) return;
    SetDisabled(false);
    if (m_returnTo != nullptr) m_returnTo->SetDisabled(true);
}

bool CMenuFriendSubList::ReturnOnCancel()
{
    if (input == nullptr || (input->GetPressed() & pel::kPadCancel) == 0) return false;
    // Undoes the disabling done by TakeOverOnFirstFrame; without it the window returned to would
    // stay disabled.
    if (m_returnTo != nullptr) m_returnTo->SetDisabled(false);
    Close([this] { SendEventTo(m_returnTo, this, kOpenQuiet, 0, true, 0, 0); }, false);
    return true;
}

// An empty result means the frame was used up by cancel or decide and the caller must stop. It
// differs from a result of 0, which means no button went down and the frame goes on. Cancel is
// tested first, so it wins when both go down together.
std::optional<uint32_t> CMenuFriendSubList::StartOpenedFrame(const std::function<void()>& open)
{
    TakeOverOnFirstFrame();
    if (ReturnOnCancel()) return std::nullopt;
    const uint32_t pressed = input != nullptr ? input->GetPressed() : 0u;
    if (pressed & pel::kPadDecide) {
        open();
        return std::nullopt;
    }
    return pressed;
}

// A null rule in the sub-page table gives an empty std::function, which OnTap takes as permission.
CMenuFriendObj_000_button::CMenuFriendObj_000_button(CRUIBaseScene* scene, CUIWindowObj* parent, int index)
    : CObjTouch(scene, parent, ButtonDesc(index)), enabledRule(GetFriendSubPage(index).enabled)
{
    SetSelected(false);
}

std::shared_ptr<CRUIBaseObj> CMenuFriendObj_000_button::Create(CRUIBaseScene* scene, CUIWindowObj* parent,
                                                               intptr_t index)
{
    return std::make_shared<CMenuFriendObj_000_button>(scene, parent, static_cast<int>(index));
}

void CMenuFriendObj_000_button::SetSelected(bool on)
{
    if (m_model != nullptr) {
        m_model->PlayClip(kRepeatClip);
        m_model->SetClipActive(kRepeatClip, on);
    }
    for (int node : kShownWhenHighlighted) SetItemVisible(node, on);
}

int32_t CMenuFriendObj_000_button::OnTap()
{
    // Asked again at each tap, so the answer follows the current game state rather than that at
    // construction.
    if (enabledRule && !enabledRule()) {
        PlaySeWarning();
        return 0;
    }
    PlaySeDecide();
    if (eventId != -1) SendEvent(eventId, 0);
    return 1;
}

CMenuFriendObj_000_Top::CMenuFriendObj_000_Top(CRUIBaseScene* scene, CUIWindowObj* parent)
    : CUIWindowObj(scene, parent, TopDesc())
{
    CreateListSort(kButtons, 1, kButtons, false, true, true);
    SelectListIndex(0);
}

std::shared_ptr<CRUIBaseObj> CMenuFriendObj_000_Top::Create(CRUIBaseScene* scene, CUIWindowObj* parent,
                                                            intptr_t /*userData*/)
{
    return std::make_shared<CMenuFriendObj_000_Top>(scene, parent);
}

void CMenuFriendObj_000_Top::UpdateOpened(float /*seconds*/)
{
    int32_t allowed = 0;
    // `allowed` starts at 0, so a choice that was refused leaves the window in its idle state.
    if (MoveListCursor(false, true, &allowed, nullptr, nullptr) && allowed != 0) {
        SetState([this](float s) { OpenSubPageState(s); });
    }
}

void CMenuFriendObj_000_Top::OnEvent(CUIWindowObj* /*sender*/, int32_t event, int32_t /*parameter*/)
{
    switch (event) {
    case 0:
    case 2:
        if (m_subPage) DestroyLater(m_subPage);
        return;
    case 1:
    case 3:
        PropagateActive(false, false);
        return;
    case FriendEvent::kCanLeave:
        // Between a choice and the creation of its tree no sub-page is held yet, but the state is
        // already empty; testing both refuses to leave during that gap too.
        m_leaveResult = !m_subPage && HasState();
        return;
    default:
        break;
    }
    // Accepts 0x40000002 to 0x40000005; the next value, 0x40000006, is already kOpenSort.
    if (event >= FriendEvent::kFirstButton && event < FriendEvent::kFirstButton + kButtons) {
        // A tap that arrives after a choice has emptied the state is dropped, so it cannot move
        // the selection the pending call will read.
        if (!IsActiveInTree() || !HasState()) return;
        PropagateActive(false, false);
        SelectListIndex(event - FriendEvent::kFirstButton);
        SetState([this](float s) { OpenSubPageState(s); });
    }
}

void CMenuFriendObj_000_Top::OnOpened() { PropagateActive(true, true); }

// Selecting the current index again reapplies the highlight without moving the cursor.
void CMenuFriendObj_000_Top::Refresh(int /*mode*/) { SelectListIndex(GetListIndex()); }

void CMenuFriendObj_000_Top::OpenSubPageState(float /*seconds*/)
{
    // Whichever of a decide and a tap of one frame came first queues the
    // only tree.
    if (m_scene != nullptr) m_scene->AddPendingCall([this] { CreateSubPage(); });
    // With no state left, the next frame cannot queue a second tree.
    SetState({});
    PropagateActive(false, false);
}

void CMenuFriendObj_000_Top::CreateSubPage()
{
    const FriendSubPage& page = GetFriendSubPage(GetListIndex());
    SWindowObjTree tree;
    tree.active = true;
    // Without a builder the tree stays empty, no list is found below, and the window goes back to
    // idle.
    if (page.windows != nullptr) tree.entries = page.windows();
    if (m_subPage) DestroyLater(m_subPage);
    m_subPage = CreateTree(m_scene, tree);
    CUIWindowObj* list = nullptr;
    // The list is expected as the first child, which is why a sub-page's builders must name it
    // first.
    if (!m_subPage->GetChildren().empty()) list = dynamic_cast<CUIWindowObj*>(m_subPage->GetChildren().front().get());
    if (list == nullptr) {
        // Nothing to hand over to: back to idle.
        DestroyLater(m_subPage);
        SetState(OpenedState());
        // Turns the taps back on that OpenSubPageState turned off.
        OnOpened();
        return;
    }
    // Passing this window as the sender lets the list remember it as the place to return to.
    SendEventTo(list, this, kOpenQuiet, 0, true, 0, 0);
}

CMenuFriend::CMenuFriend(CMenuScene* scene, pel::CUIModel* model)
    : CMenuTreePage(scene, model, CMenuScene::kTabFriend, PageTree(), kOpenQuiet)
{
}

void CMenuFriend::Build()
{
    CMenuTreePage::Build();
    // The pointer does not own the window, so it is cleared before the new tree is searched; it
    // stays null if the first child is of another type.
    m_top = nullptr;
    if (const std::shared_ptr<CUIWindowObj>& root = GetRoot(); root && !root->GetChildren().empty()) {
        m_top = dynamic_cast<CMenuFriendObj_000_Top*>(root->GetChildren().front().get());
    }
}

void CMenuFriend::OnDeselect()
{
    // Sent before the base class deselects the page, so the top window stops taking taps first.
    if (m_top != nullptr) CUIWindowObj::SendEventTo(m_top, nullptr, kCloseEvent, 0, true, 0, 0);
    CMenuTreePage::OnDeselect();
}

bool CMenuFriend::CanLeave()
{
    if (m_top == nullptr) return true;
    // Cleared first, so an event that goes unanswered counts as a refusal. The answer is read
    // right after sending, so the event has to be handled within the call.
    m_top->LeaveResult() = false;
    CUIWindowObj::SendEventTo(m_top, nullptr, FriendEvent::kCanLeave, 0, true, 0, 0);
    return m_top->LeaveResult();
}

// The sub-page's list disables the top window on its first idle frame and enables it again on
// cancel, so this is still false while the list is opening.
bool CMenuFriend::IsSubWindowOpen() { return m_top != nullptr && m_top->IsDisabledInTree(); }
