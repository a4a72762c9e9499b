// The friendship page's residents list: the screen table, rows, love icons and colours.
#include "game/scenes/menu/cmenufriendresidents.h"


#include "game/scenes/menu/cmenufriendsort.h"
#include "game/talk/cadvuilabel.h"
#include "game/talk/cmessage.h"
#include "game/talk/cmodmng.h"
#include "storage/arc/carcloader.h"
#include "storage/arc/carcmng.h"
#include "storage/playdata/cplaydata.h"
#include "storage/resource/resourcepath.h"
#include "sys/input/ccontrollerold.h"
#include "ui/cuishopmodel.h"
#include "ui/gamestate/villagerview.h"
#include "ui/scene/cruibasescene.h"

namespace {

// Name outline and tint of the profile groups, as bytes.
struct GroupColours {
    uint8_t outline[3];
    uint8_t tint[3];
};
constexpr GroupColours kGroupColours[] = {
    {{133, 31, 70}, {218, 149, 139}},
    {{7, 34, 85}, {89, 174, 179}},
    {{75, 35, 106}, {167, 138, 195}},
};

// Scales 0..255 to 0..1, so 255 becomes 1.0 and 133 about 0.52. The bytes hold no alpha; the
// colour is fully opaque.
pel::UIColor FromBytes(const uint8_t (&rgb)[3])
{
    return {static_cast<float>(rgb[0]) / 255.0f, static_cast<float>(rgb[1]) / 255.0f,
            static_cast<float>(rgb[2]) / 255.0f, 1.0f};
}

// The group comes straight from the villager data, so it is checked here before it is used as an
// index.
const GroupColours& ColoursOf(int32_t group)
{
    return kGroupColours[group >= 0 && group < 3 ? group : 0];
}

// Exact comparison is enough for list colours: equal bytes go through the same division and give
// equal floats.
bool SameColour(const pel::UIColor& a, const pel::UIColor& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The row's label on item 10, its tap node and the 27 icons.
constexpr int32_t kRowLabelNode = 10;
constexpr int32_t kRowTapNode = 42;
constexpr int32_t kRowBody = 0;
constexpr int32_t kRowFace = 5;
constexpr int kHeartKind = 9;

// The children's order is fixed by the constants of the row class: 0 to 9 are the first heart
// group, 10 to 19 the second and 20 to 26 the love icons. Changing the order of these loops means
// changing kFirstHeartGroup, kSecondHeartGroup and kFirstLoveIcon too.
SObjTouchDesc RowDesc()
{
    std::vector<SWindowObjChild> icons;
    for (int i = 0; i < 10; ++i) icons.push_back({13 + i, &CMenuFriendObj_LoveIcon::Create, kHeartKind});
    // The second group's nodes run backwards: heart 1 is on node 32 and heart 10 on node 23.
    for (int i = 0; i < 10; ++i) icons.push_back({32 - i, &CMenuFriendObj_LoveIcon::Create, kHeartKind});
    for (int i = 0; i < CMenuFriendObj_100_ItemBar::kLoveIcons; ++i) {
        // Love icon i lights cell 1 + i, so the seven icons use cells 1 to 7 and share the unlit
        // cell 0.
        icons.push_back({33 + i, &CMenuFriendObj_LoveIcon::Create, 1 + i});
    }
    SObjTouchDesc desc;
    desc.window.Set("friend_list.zem", 0, -1, 0.0f, {{CMenuFriendObj_100_ItemBar::kBlinkClip, 0.0f, 80.0f, 1, 0, nullptr}},
                    {}, {}, {}, {WindowLabel(kRowLabelNode, CMenuFriendObj_100_Residents::kTitleMessage)}, std::move(icons),
                    {});
    desc.eventId = -1;
    desc.touchNodeIndex = kRowTapNode;
    return desc;
}

// An icon has no clips; its look is set entirely by the sheet cell that SetLit picks.
SWindowObjDesc LoveDesc()
{
    SWindowObjDesc desc;
    desc.SetWithoutAnimNames("love.zem", 0, -1, 0.0f, {}, {}, {});
    return desc;
}

constexpr int32_t kListLabelNode = 2;
constexpr int32_t kListFirstRowNode = 6;
constexpr int kListScrollBarNode = 12;

// Leave starts at frame 20, where Appear ends and Repeat holds, so the window closes from the pose
// it rests in.
std::vector<pel::UIClipDef> WindowClips()
{
    return {{"Appear", 0.0f, 20.0f, 0, 0, nullptr}, {"Repeat", 20.0f, 20.0f, 1, 0, nullptr},
            {"Leave", 20.0f, 40.0f, 0, 0, nullptr}};
}

SWindowObjDesc ListDesc()
{
    std::vector<SWindowObjChild> rows;
    for (int i = 0; i < CMenuFriendObj_100_Residents::kRows; ++i) {
        rows.push_back({kListFirstRowNode + i, &CMenuFriendObj_100_ItemBar::Create, 0});
    }
    SWindowObjDesc desc;
    desc.Set("friend_window_02.zem", 0, CMenuFriendObj_100_Residents::kGuideType, 0.0f, WindowClips(), {}, "Appear",
             "Leave", {WindowLabel(kListLabelNode, CMenuFriendObj_100_Residents::kTitleMessage)}, std::move(rows), {});
    return desc;
}

} // namespace

// Leaves the model unchanged when it is null or has no such material. A colour parameter the
// material lacks is skipped, and the others are still written.
void SetFriendMaterialColour(pel::CUIShopModel* model, int material, const pel::UIColor& colour)
{
    if (model == nullptr || material < 0 || static_cast<size_t>(material) >= model->m_materialParams.size()) return;
    auto& params = model->m_materialParams[static_cast<size_t>(material)];
    const float values[] = {colour.r, colour.g, colour.b};
    for (int i = 0; i < 3; ++i) {
        // Relies on red, green and blue being consecutive parameters from kBaseR on; alpha has its
        // own slot and is written separately.
        if (float* c = params[static_cast<size_t>(pel::CUIShopModel::kBaseR + i)]) *c = values[i];
    }
    if (float* a = params[pel::CUIShopModel::kBaseAlpha]) *a = colour.a;
}


pel::UIColor FriendNameOutline(int32_t group) { return FromBytes(ColoursOf(group).outline); }
pel::UIColor FriendTint(int32_t group) { return FromBytes(ColoursOf(group).tint); }

// Compares every field of the entry, so a field added to the struct must be added here as well, or
// two entries differing only in it would count as equal.
bool CMenuFriendObj_100_ItemBar_Data::operator==(const CMenuFriendObj_100_ItemBar_Data& o) const
{
    return faceTexture == o.faceTexture && name == o.name && birthdayText == o.birthdayText &&
           SameColour(nameOutline, o.nameOutline) && SameColour(tint, o.tint) && loveLevel == o.loveLevel &&
           hearts == o.hearts && dailyFlagA == o.dailyFlagA && dailyFlagB == o.dailyFlagB &&
           birthdayShown == o.birthdayShown && spriteFields == o.spriteFields && order == o.order &&
           friendship == o.friendship && relationPoints == o.relationPoints && archive == o.archive &&
           bustTexture == o.bustTexture && figureTexture == o.figureTexture && profileMessage == o.profileMessage;
}

// The kind is itself the lit cell, and it also selects the unlit one: kinds below 8 use cell 0,
// the rest cell 8. Kind 3 therefore switches between cells 0 and 3, and the heart kind 9 between 8
// and 9.
CMenuFriendObj_LoveIcon::CMenuFriendObj_LoveIcon(CRUIBaseScene* scene, CUIWindowObj* parent, int kind)
    : CUIWindowObj(scene, parent, LoveDesc()), m_unlitCell(kind < 8 ? 0 : 8), m_litCell(kind)
{
    SetLit(true);
}

// The number given in the child description arrives here as the icon's kind.
std::shared_ptr<CRUIBaseObj> CMenuFriendObj_LoveIcon::Create(CRUIBaseScene* scene, CUIWindowObj* parent,
                                                             intptr_t kind)
{
    return std::make_shared<CMenuFriendObj_LoveIcon>(scene, parent, static_cast<int>(kind));
}

// Flag and picture change together, so IsLit agrees with the cell last set here.
void CMenuFriendObj_LoveIcon::SetLit(bool on)
{
    m_lit = on;
    SetMaterialFrame(0, kSheetColumns, kSheetRows, on ? m_litCell : m_unlitCell);
}

CMenuFriendObj_100_ItemBar::CMenuFriendObj_100_ItemBar(CRUIBaseScene* scene, CUIWindowObj* parent)
    : CObjTouch(scene, parent, RowDesc())
{
    // The narrower fonts of French and Spanish.
    const CMessage* store = CMessage::GetInstance();
    // Without a store the language is -1, which fails the test below before the store is used.
    const int language = store != nullptr ? store->GetLanguage() : -1;
    if ((language == 2 || language == 3) && store->GetFontGroup() == 0 && !windowLabels.empty()) {
        if (CAdvUILabel* label = windowLabels.front()) {
            // Multiplies the scale the label already has, so it must run just once per label; a
            // second pass would shrink it to about 0.72. The front label is the name that Fill
            // writes.
            label->SetTextScale(label->m_textScaleX * kNarrowScale, label->m_textScaleY * kNarrowScale);
        }
    }
}

std::shared_ptr<CRUIBaseObj> CMenuFriendObj_100_ItemBar::Create(CRUIBaseScene* scene, CUIWindowObj* parent,
                                                                intptr_t /*userData*/)
{
    return std::make_shared<CMenuFriendObj_100_ItemBar>(scene, parent);
}

CMenuFriendObj_LoveIcon* CMenuFriendObj_100_ItemBar::GetIcon(int index) const
{
    return FriendRowIcon(*this, index);
}

// The love level decides the layout. From 0 up, the first heart group and the love icons show; at
// -1 only the second heart group does. Both heart groups are lit alike, so the hidden one holds
// the same count.
void CMenuFriendObj_100_ItemBar::Fill(const CMenuFriendObj_100_ItemBar_Data& entry, bool highlighted)
{
    SetItemVisible(kRowBody, true);
    SetLabelText(0, entry.name);
    SetLabelOutlineColor(0, entry.nameOutline);
    if (!entry.faceTexture.empty()) SetItemTexture(kRowFace, entry.faceTexture);

    const int love = entry.loveLevel;
    for (int n = 1; n <= 10; ++n) {
        if (CMenuFriendObj_LoveIcon* icon = GetIcon(kFirstHeartGroup + n - 1)) {
            icon->SetVisible(love >= 0);
            // Hearts light up to the count: with 4 hearts, n = 1 to 4 are lit in whichever group
            // is visible.
            icon->SetLit(entry.hearts >= n);
        }
        if (CMenuFriendObj_LoveIcon* icon = GetIcon(kSecondHeartGroup + n - 1)) {
            icon->SetVisible(love == -1);
            icon->SetLit(entry.hearts >= n);
        }
    }
    for (int m = 0; m < kLoveIcons; ++m) {
        if (CMenuFriendObj_LoveIcon* icon = GetIcon(kFirstLoveIcon + m)) {
            icon->SetVisible(love >= 0);
            // Level m lights icon m and those before it, so level 0 already lights one icon, level
            // 3 lights four and level 6 all seven.
            icon->SetLit(love >= m);
        }
    }

    ShowFriendRowMarks(*this, m_model, entry, highlighted, "friendship_select1");
}

// Sends only the event; the list finds the slot from the sender and does the rest.
int32_t CMenuFriendObj_100_ItemBar::OnTap()
{
    SendEvent(FriendEvent::kRowTapped, 0);
    return 0;
}

namespace {

// Lets the constructor hand finished entries to its base class, which is built before the list's
// own members.
std::vector<CMenuFriendObj_100_ItemBar_Data> BuiltResidentEntries()
{
    std::vector<CMenuFriendObj_100_ItemBar_Data> entries;
    CMenuFriendObj_100_Residents::BuildEntries(entries);
    return entries;
}

} // namespace

CMenuFriendObj_100_Residents::CMenuFriendObj_100_Residents(CRUIBaseScene* scene, CUIWindowObj* parent)
    : CMenuFriendRowList(scene, parent, ListDesc(), BuiltResidentEntries(), kListScrollBarNode)
{
}

CMenuFriendObj_100_Residents::~CMenuFriendObj_100_Residents() = default;

std::shared_ptr<CRUIBaseObj> CMenuFriendObj_100_Residents::Create(CRUIBaseScene* scene, CUIWindowObj* parent,
                                                                  intptr_t /*userData*/)
{
    return std::make_shared<CMenuFriendObj_100_Residents>(scene, parent);
}

void CMenuFriendObj_100_Residents::BuildEntries(std::vector<CMenuFriendObj_100_ItemBar_Data>& entries)
{
    entries.clear();
    const VillagerView* view = GetVillagerView();
    for (const ResidentFriendshipRow& row : ResidentFriendshipTable) {
        const int32_t id = row.villagerId;
        const std::optional<VillagerView::VillagerFriendship> villager = view->GetVillagerFriendship(id);
        if (!villager) continue;
        // The group sets the colours and also settles which of the rows 35 and 36 stays when
        // childFormMode is 1: row 35 is kept only for group 1 and row 36 only for group 0.
        const int32_t group = view->GetVillagerProfileGroup(id);
        if (!villager->met) continue;
        // One person, shown by one of the two rows.
        if (row.childFormMode == 1 && ((id == 35 && group != 1) || (id == 36 && group != 0))) continue;

        CMenuFriendObj_100_ItemBar_Data entry;
        entry.faceTexture = view->GetVillagerFaceTexture(id);
        entry.name = view->GetVillagerName(id);
        entry.birthdayText = view->GetVillagerBirthdayText(id, GetNumberFormatKind());
        entry.nameOutline = FriendNameOutline(group);
        entry.tint = FriendTint(group);
        // A level needs both a relation and loveShown. With either missing it is -1, which makes
        // the row use its second heart group and hide the love icons.
        entry.loveLevel = villager->hasRelation && villager->loveShown ? villager->heartLevel : -1;
        entry.hearts = villager->hearts;
        entry.dailyFlagA = villager->talkedToday ? 1 : 0;
        entry.dailyFlagB = villager->giftedToday ? 1 : 0;
        entry.birthdayShown = row.showBirthday;
        // The position comes from the table's own column, not from the place in this loop, so
        // skipped residents do not shift it.
        entry.order = row.listPosition;
        entry.friendship = villager->friendship;
        // Needs only the relation, so an entry can have points here while its love level is still
        // -1.
        entry.relationPoints = villager->hasRelation ? villager->points : -1;
        entry.archive = std::string(row.pictureArchivePath);
        entry.bustTexture = std::string(row.bustPictureName);
        entry.figureTexture = std::string(row.figurePictureName);
        entry.profileMessage = view->GetVillagerProfileMessage(id);
        entries.push_back(std::move(entry));
    }
}

bool CMenuFriendObj_100_Residents::HasEntries() { return !BuiltResidentEntries().empty(); }

void CMenuFriendObj_100_Residents::UpdateOpened(float /*seconds*/)
{
    // Either the frame is already used up and the result is empty, or it yields the pad bits
    // pressed, which are tested below for the sort button.
    const std::optional<uint32_t> frame = StartOpenedFrame([this] { OpenSelected(); });
    if (!frame) return;
    const uint32_t pressed = *frame;
    if ((pressed & pel::kPadStart) != 0 || (input != nullptr && input->IsKeyTrigger(kKeySort))) {
        // On an empty list the sort key opens nothing, but it still ends the frame before the
        // cursor is updated.
        if (!m_entries.empty()) {
            // The state is cleared before the event goes out, so the list neither reads input nor
            // accepts row taps until it gets a state again.
            SetState({});
            SendEvent(FriendEvent::kOpenSort, 0);
        }
        return;
    }
    UpdateCursor();
}

void CMenuFriendObj_100_Residents::OnEvent(CUIWindowObj* sender, int32_t event, int32_t /*parameter*/)
{
    switch (event) {
    case 0:
    case 2:
        // Sorting waits until the list opens. The flag starts at 1, so the first opening sorts
        // too; later ones sort only after RequestResort.
        if (m_resortNeeded != 0) {
            SortFriendEntries(m_entries, GetFriendSortKind());
            // After sorting, the old index would point at some other resident, so the cursor goes
            // to the top.
            if (m_resetCursor != 0) m_sorter->SelectItem(0);
            m_resortNeeded = 0;
        }
        // Must follow the sort, or the rows would still show the old order.
        RefreshRows();
        RememberSender(sender);
        return;
    case 1:
    case 3:
    // Opening the sort window deactivates the list in the same way as closing it.
    case FriendEvent::kOpenSort:
        PropagateActive(false, false);
        return;
    case FriendEvent::kRowTapped: {
        // A tap needs a running state and a disabled return window. An accepted tap clears the
        // state just below, so a second tap is refused until a new state is set.
        if (!HasState() || m_returnTo == nullptr || !m_returnTo->IsDisabledInTree()) return;
        const int slot = RowSlot(sender);
        if (slot < 0) return;
        // Cleared before OpenSelected and not after it, because the archive request installs the
        // waiting state, which would otherwise be wiped out.
        SetState({});
        SetDisabled(true);
        SelectSlot(slot);
        OpenSelected();
        return;
    }
    default:
        return;
    }
}

void CMenuFriendObj_100_Residents::OpenSelected()
{
    // The list is deactivated only if a request was started; without a chosen entry it stays as it
    // was.
    if (RequestSelectedArchive([this](float s) { WaitForArchive(s); })) PropagateActive(false, false);
}

void CMenuFriendObj_100_Residents::WaitForArchive(float seconds)
{
    SetElapsed(GetElapsed() + seconds);
    if (GetElapsed() > kArchiveLimit) {
        // On timeout the list returns to its normal state and leaves at once, so an archive
        // finishing in this same frame does not open the description, unlike in the sprite list.
        // Exactly 5.0 seconds still counts as waiting.
        SetState(OpenedState());
        return;
    }
    // A missing loader counts as finished, so the description opens without further waiting.
    if (m_loader && !m_loader->IsFinished()) return;
    OpenSelectedDescription();
}
