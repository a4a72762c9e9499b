// The residents list's sort window, its buttons and the three sort orders.
#include "game/scenes/menu/cmenufriendsort.h"

#include <algorithm>
#include <array>

#include "storage/playdata/cplaydata.h"
#include "storage/save/csavemodel.h"
#include "sys/input/ccontrollerold.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cbtnguide.h"
#include "ui/scene/cruibasescene.h"

namespace {

// Runs the window that picks the residents list's order, and holds the orders themselves. Opening
// remembers the sending list, puts the cursor on the stored kind and fades in. A choice by cursor
// or by tap goes through StoreChosenKind, which writes the play data and asks the list to sort
// again; cancel skips that step. All three ways out send kCloseSort to the window itself, so
// BeginClose is the one place that hands control back to the list. One index serves as button
// position, message index, comparator index and stored kind, so these must stay in the same order.
constexpr int32_t kOpenQuiet = 2;
constexpr int32_t kTitleNode = 3;
constexpr int32_t kTitleMessage = 22000024;
constexpr int32_t kFirstButtonNode = 6;
constexpr int32_t kButtonMessages[kFriendSortKinds] = {24000022, 24000023, 24000024};
constexpr int32_t kButtonLabelNode = 20;
constexpr int32_t kButtonTapNode = 31;
constexpr int kButtonUnused[] = {3, 5, 7, 9, 25, 14, 17, 23, 13, 10};
constexpr int kButtonHighlight[] = {3, 9};

bool ByOrder(const CMenuFriendObj_100_ItemBar_Data& a, const CMenuFriendObj_100_ItemBar_Data& b)
{
    return a.order < b.order;
}

// Higher friendship comes first and ties fall back to table order: with 5 points each, order 2
// stands before order 9. Equal entries must compare false both ways, as std::stable_sort requires.
bool ByFriendship(const CMenuFriendObj_100_ItemBar_Data& a, const CMenuFriendObj_100_ItemBar_Data& b)
{
    if (a.friendship != b.friendship) return a.friendship > b.friendship;
    return a.order < b.order;
}

// The same scheme on relationship points: highest first, then table order.
bool ByRelationship(const CMenuFriendObj_100_ItemBar_Data& a, const CMenuFriendObj_100_ItemBar_Data& b)
{
    if (a.relationPoints != b.relationPoints) return a.relationPoints > b.relationPoints;
    return a.order < b.order;
}

const std::array<FriendEntryOrder, kFriendSortKinds>& Comparators()
{
    // The position is the kind, so the sequence here must match the numbers kept in the play data.
    static const std::array<FriendEntryOrder, kFriendSortKinds> table{&ByOrder, &ByFriendship, &ByRelationship};
    return table;
}

SObjTouchDesc ButtonDesc(int kind)
{
    SObjTouchDesc desc;
    desc.window.Set("zakka_select.zem", 0, -1, 0.0f, {{CMenuFriendObj_110_Button::kBlinkClip, 0.0f, 80.0f, 1, 9, nullptr}},
                    {}, {}, {}, {WindowLabel(kButtonLabelNode, kButtonMessages[kind])}, {}, {});
    // No event id is given here; OnTap sends kSortTapped itself.
    desc.eventId = -1;
    desc.touchNodeIndex = kButtonTapNode;
    return desc;
}

SWindowObjDesc SortDesc()
{
    std::vector<SWindowObjChild> buttons;
    for (int i = 0; i < kFriendSortKinds; ++i) {
        // Kinds 0, 1 and 2 attach to nodes 6, 7 and 8. The loop index also travels as user data
        // and reaches the button's constructor as its kind.
        buttons.push_back({kFirstButtonNode + i, &CMenuFriendObj_110_Button::Create, i});
    }
    SWindowObjDesc desc;
    desc.Set("mybook_window_07.zem", 0, CMenuFriendObj_110_ResidentsSort::kGuideType, 0.0f,
             {{"Appear", 0.0f, 20.0f, 0, 0, nullptr}, {"Repeat", 20.0f, 20.0f, 1, 0, nullptr},
              {"Leave", 20.0f, 40.0f, 0, 0, nullptr}},
             "Repeat", {}, {}, {WindowLabel(kTitleNode, kTitleMessage)}, {}, std::move(buttons));
    return desc;
}

// The cursor's kind; a stored kind without a button stands on the first.
int ButtonOfKind(int kind) { return kind >= 0 && kind < kFriendSortKinds ? kind : 0; }

} // namespace

// Returns the stored byte unchecked, so the result may lie outside 0..2; ButtonOfKind and
// SortFriendEntries each fall back to kind 0 for such a value.
int GetFriendSortKind()
{
    CPlaydata* playdata = GetPlaydata();
    return playdata != nullptr ? playdata->Work().sortChoice : 0;
}

void SetFriendSortKind(int kind)
{
    CPlaydata* playdata = GetPlaydata();
    // The range check comes before the narrowing cast: 256 would otherwise be stored as 0. A kind
    // out of range leaves the stored one as it was.
    if (playdata != nullptr && kind >= 0 && kind < kFriendSortKinds) playdata->Work().sortChoice = static_cast<uint8_t>(kind);
}

FriendEntryOrder FriendSortComparator(int kind)
{
    if (kind < 0 || kind >= kFriendSortKinds) return nullptr;
    return Comparators()[static_cast<size_t>(kind)];
}

void SortFriendEntries(std::vector<CMenuFriendObj_100_ItemBar_Data>& entries, int kind)
{
    FriendEntryOrder order = FriendSortComparator(kind);
    // A stored 7 has no comparator and sorts by table order. Entries with equal order values keep
    // the sequence they came in.
    std::stable_sort(entries.begin(), entries.end(), order != nullptr ? order : &ByOrder);
}

CMenuFriendObj_110_Button::CMenuFriendObj_110_Button(CRUIBaseScene* scene, CUIWindowObj* parent, int kind)
    : CObjTouch(scene, parent, ButtonDesc(kind))
{
    for (int node : kButtonUnused) SetItemVisible(node, false);
}

std::shared_ptr<CRUIBaseObj> CMenuFriendObj_110_Button::Create(CRUIBaseScene* scene, CUIWindowObj* parent,
                                                               intptr_t kind)
{
    return std::make_shared<CMenuFriendObj_110_Button>(scene, parent, static_cast<int>(kind));
}

void CMenuFriendObj_110_Button::SetSelected(bool on)
{
    if (m_model != nullptr) {
        m_model->PlayClip(kBlinkClip);
        m_model->SetClipActive(kBlinkClip, on);
    }
    for (int node : kButtonHighlight) SetItemVisible(node, on);
}

int32_t CMenuFriendObj_110_Button::OnTap()
{
    SendEvent(FriendEvent::kSortTapped, 0);
    return 0;
}

CMenuFriendObj_110_ResidentsSort::CMenuFriendObj_110_ResidentsSort(CRUIBaseScene* scene, CUIWindowObj* parent)
    : CUIWindowObj(scene, parent, SortDesc())
{
    CreateListSort(kFriendSortKinds, 1, kFriendSortKinds, false, true, true);
    // Starts transparent and inactive; kOpenSort is what fades it in.
    m_alpha = 0.0f;
    SetActive(false);
}

std::shared_ptr<CRUIBaseObj> CMenuFriendObj_110_ResidentsSort::Create(CRUIBaseScene* scene, CUIWindowObj* parent,
                                                                      intptr_t /*userData*/)
{
    return std::make_shared<CMenuFriendObj_110_ResidentsSort>(scene, parent);
}

void CMenuFriendObj_110_ResidentsSort::Refresh(int /*mode*/)
{
    // Without a list the cursor goes to the first button, whatever kind is stored.
    SelectListIndex(m_list != nullptr ? ButtonOfKind(GetFriendSortKind()) : 0);
}

void CMenuFriendObj_110_ResidentsSort::StoreChosenKind()
{
    const int kind = GetListIndex();
    if (kind < 0 || kind >= kFriendSortKinds) return;
    // The kind is stored before the list is asked to sort again, so a sort that reads
    // GetFriendSortKind gets the new choice. Picking the current kind again still requests a sort.
    SetFriendSortKind(kind);
    if (m_list != nullptr) m_list->RequestResort();
}

void CMenuFriendObj_110_ResidentsSort::UpdateOpened(float /*seconds*/)
{
    const bool cancel = input != nullptr && (input->GetPressed() & pel::kPadCancel) != 0;
    if (!cancel) {
        // False means nothing was decided this frame and the window stays open. Cancel is tested
        // first, so on that frame the cursor is not moved and nothing is stored.
        if (!MoveListCursor(true, true, nullptr, nullptr, nullptr)) return;
        StoreChosenKind();
    }
    SendEventTo(this, this, FriendEvent::kCloseSort, 0, true, 0, 0);
}

void CMenuFriendObj_110_ResidentsSort::BeginClose()
{
    // The list is enabled again before the fade starts, but it gets its event only when the fade
    // has ended and this window has closed.
    if (m_list != nullptr) m_list->SetDisabled(false);
    StartFade(1.0f, 0.0f, kFadeSeconds, 0, {}, [this] {
        // The closing takes the guide type off with it.
        Close({}, true);
        SendEventTo(m_list, this, kOpenQuiet, 0, true, 0, 0);
    }, false);
    // Runs at once, not after the fade, so the window is already inactive while it fades out.
    PropagateActive(false, false);
}

void CMenuFriendObj_110_ResidentsSort::OnEvent(CUIWindowObj* sender, int32_t event, int32_t /*parameter*/)
{
    switch (event) {
    case FriendEvent::kOpenSort:
        // The list is known only through this event. A sender of another type leaves m_list null;
        // a choice is then still stored, but no list is told to sort.
        m_list = dynamic_cast<CMenuFriendObj_100_Residents*>(sender);
        Refresh(0);
        PlaySeWindowOpen();
        if (guideType != -1 && m_scene != nullptr && m_scene->GetButtonGuide() != nullptr) {
            m_scene->GetButtonGuide()->PushGuide(guideType);
        }
        // The list is disabled and this window opened only when the fade in has finished;
        // BeginClose undoes the disabling.
        StartFade(0.0f, 1.0f, kFadeSeconds, 0, {}, [this] {
            if (m_list != nullptr) m_list->SetDisabled(true);
            Open({}, false, false);
        }, false);
        return;
    case FriendEvent::kCloseSort:
        BeginClose();
        return;
    case FriendEvent::kSortTapped:
        for (size_t i = 0; i < items.size(); ++i) {
            // The tap event carries no kind, so the button is found by its address. Its position
            // among the items is the kind, as SortDesc adds the buttons in that order. A sender
            // that is not among them changes nothing.
            if (items[i].get() != sender) continue;
            SelectListIndex(static_cast<int>(i));
            StoreChosenKind();
            SendEventTo(this, this, FriendEvent::kCloseSort, 0, true, 0, 0);
            return;
        }
        return;
    default:
        return;
    }
}
