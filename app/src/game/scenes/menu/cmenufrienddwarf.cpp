// The friendship page's sprite list: rows of face, name, hearts, assignment and gauges.
#include "game/scenes/menu/cmenufrienddwarf.h"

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

// This group goes to FriendNameOutline and FriendTint, where index 2 picks the third colour row,
// so the sprites in the list share one outline and one tint.
constexpr int kSpriteGroup = 2;
// The kind doubles as the lit cell of the icon sheet; being 8 or more, it takes cell 8 as its
// unlit picture.
constexpr int kHeartKind = 9;

constexpr int32_t kRowNameNode = 10;
constexpr int32_t kRowFixedNode = 48;
constexpr int32_t kRowAssignmentNode = 43;
constexpr int32_t kRowTapNode = 53;
constexpr int32_t kRowBody = 0;
constexpr int32_t kRowFace = 5;
constexpr int32_t kFixedMessage = 24000012;
// The ten hearts sit on consecutive nodes, 13 to 22.
constexpr int kFirstHeartNode = 13;
// The icon frames of assignments 0, 1 and 2.
constexpr float kAssignmentFrames[3] = {0.25f, 0.0f, 0.5f};
constexpr int kGaugeMaximum = 255;

constexpr int32_t kListLabelNode = 2;
constexpr int32_t kListFirstRowNode = 6;
constexpr int kListScrollBarNode = 10;

// The order of the labels matters, because Fill addresses them by position: label 0 is the name
// and label 2 the assignment. Label 1 keeps its fixed message and Fill leaves it alone.
SObjTouchDesc DwarfRowDesc()
{
    std::vector<SWindowObjChild> icons;
    for (int i = 0; i < CMenuFriendObj_200_ItemBar::kHearts; ++i) {
        // Pushed in ascending order, so that child n - 1 is heart n, which is how Fill looks the
        // icons up.
        icons.push_back({kFirstHeartNode + i, &CMenuFriendObj_LoveIcon::Create, kHeartKind});
    }
    SObjTouchDesc desc;
    desc.window.Set("friend_pimwen_list.zem", 0, -1, 0.0f, {{"FrameBlink", 0.0f, 80.0f, 1, 0, nullptr}}, {}, {}, {},
                    {WindowLabel(kRowNameNode, CMenuFriendObj_200_Dwarf::kTitleMessage, 1),
                     WindowLabel(kRowFixedNode, kFixedMessage, 1),
                     WindowLabel(kRowAssignmentNode, CMenuFriendObj_200_ItemBar::kIdleMessage, 1)},
                    std::move(icons), {});
    desc.eventId = -1;
    desc.touchNodeIndex = kRowTapNode;
    return desc;
}

// The rows take nodes 6 to 8. The scroll bar's node is not part of this description; the
// constructor hands it to the base class separately.
SWindowObjDesc DwarfListDesc()
{
    std::vector<SWindowObjChild> rows;
    for (int i = 0; i < CMenuFriendObj_200_Dwarf::kRows; ++i) {
        rows.push_back({kListFirstRowNode + i, &CMenuFriendObj_200_ItemBar::Create, 0});
    }
    SWindowObjDesc desc;
    desc.Set("friend_window_05.zem", 0, CMenuFriendObj_200_Dwarf::kGuideType, 0.0f,
             {{"Appear", 0.0f, 20.0f, 0, 0, nullptr}, {"Repeat", 20.0f, 20.0f, 1, 0, nullptr},
              {"Leave", 20.0f, 40.0f, 0, 0, nullptr}},
             {}, "Appear", "Leave", {WindowLabel(kListLabelNode, CMenuFriendObj_200_Dwarf::kTitleMessage, 0)},
             std::move(rows), {});
    return desc;
}

// A null model, a material outside the model's list or a parameter the material does not have
// leaves the model unchanged, so Fill can call this without checks of its own. `param` must be one
// of the model's parameter slots, such as kUTrans.
void SetMaterialParam(pel::CUIShopModel* model, int material, int param, float value)
{
    if (model == nullptr || material < 0 || static_cast<size_t>(material) >= model->m_materialParams.size()) return;
    if (float* p = model->m_materialParams[static_cast<size_t>(material)][static_cast<size_t>(param)]) *p = value;
}

} // namespace

CMenuFriendObj_200_ItemBar::CMenuFriendObj_200_ItemBar(CRUIBaseScene* scene, CUIWindowObj* parent)
    : CObjTouch(scene, parent, DwarfRowDesc())
{
    if (m_model != nullptr) {
        // This is done once per row, before Fill first sets a gauge on these same nodes.
        for (int item : kGaugeItems) m_model->AlignNodeHalfWidth(item, true);
    }
}

std::shared_ptr<CRUIBaseObj> CMenuFriendObj_200_ItemBar::Create(CRUIBaseScene* scene, CUIWindowObj* parent,
                                                                intptr_t /*userData*/)
{
    return std::make_shared<CMenuFriendObj_200_ItemBar>(scene, parent);
}

CMenuFriendObj_LoveIcon* CMenuFriendObj_200_ItemBar::GetIcon(int index) const
{
    return FriendRowIcon(*this, index);
}

// The row may have shown another entry before, so the name, hearts, assignment and gauges are
// written on each call, the "off" cases included.
void CMenuFriendObj_200_ItemBar::Fill(const CMenuFriendObj_100_ItemBar_Data& entry, bool highlighted)
{
    SetItemVisible(kRowBody, true);
    SetLabelText(0, entry.name);
    SetLabelOutlineColor(0, entry.nameOutline);
    // With an empty texture name the row keeps the face picture it already has.
    if (!entry.faceTexture.empty()) SetItemTexture(kRowFace, entry.faceTexture);
    for (int n = 1; n <= kHearts; ++n) {
        // Hearts light from the first up to the count: with 3 hearts, n = 1 to 3 are lit and 4 to
        // 10 are unlit. A count above 10 looks the same as 10.
        if (CMenuFriendObj_LoveIcon* icon = GetIcon(n - 1)) icon->SetLit(entry.hearts >= n);
    }

    const int32_t assignment = entry.spriteFields[FriendSpriteField::kAssignment];
    // Only 0, 1 and 2 have an icon frame; any other value is shown as idle. The test also keeps
    // the index into kAssignmentFrames in range.
    if (assignment >= 0 && assignment <= 2) {
        CMessage* store = CMessage::GetInstance();
        const int32_t value = entry.spriteFields[FriendSpriteField::kAssignmentValue];
        // Without a message store the text is emptied, so that no earlier assignment stays on the
        // row.
        SetLabelText(2, store != nullptr ? store->Format(kAssignedMessage, value) : u"");
        SetItemVisible(kAssignmentIcon, true);
        // The icon is chosen by shifting the texture sideways: assignment 0 shifts by 0.25, 1 by
        // nothing and 2 by 0.5.
        SetMaterialParam(m_model, kAssignmentMaterial, pel::CUIShopModel::kUTrans,
                         kAssignmentFrames[static_cast<size_t>(assignment)]);
    } else {
        SetLabelTextById(2, kIdleMessage);
        SetItemVisible(kAssignmentIcon, false);
    }

    // The first gauge item shows gauge 1.
    constexpr size_t kGaugeOrder[3] = {1, 0, 2};
    if (m_model != nullptr) {
        for (size_t i = 0; i < 3; ++i) {
            // Gauges 0, 1 and 2 lie in fields 2, 3 and 4. So node 28 reads field 2 + 1 = 3, node
            // 34 field 2 and node 40 field 4, each measured against 255.
            m_model->SetNodeGauge(kGaugeItems[i],
                                  static_cast<float>(entry.spriteFields[FriendSpriteField::kFirstGauge + kGaugeOrder[i]]),
                                  static_cast<float>(kGaugeMaximum));
        }
    }

    ShowFriendRowMarks(*this, m_model, entry, highlighted, "friendship_select2");
}

// The event carries no row number; the list works out the slot from the sender.
int32_t CMenuFriendObj_200_ItemBar::OnTap()
{
    SendEvent(FriendEvent::kSpriteTapped, 0);
    return 0;
}

namespace {

// Returns the entries by value so that the constructor can pass them to its base class, before any
// member of the list exists.
std::vector<CMenuFriendObj_100_ItemBar_Data> BuiltDwarfEntries()
{
    std::vector<CMenuFriendObj_100_ItemBar_Data> entries;
    CMenuFriendObj_200_Dwarf::BuildEntries(entries);
    return entries;
}

} // namespace

CMenuFriendObj_200_Dwarf::CMenuFriendObj_200_Dwarf(CRUIBaseScene* scene, CUIWindowObj* parent)
    : CMenuFriendRowList(scene, parent, DwarfListDesc(), BuiltDwarfEntries(), kListScrollBarNode)
{
}

CMenuFriendObj_200_Dwarf::~CMenuFriendObj_200_Dwarf() = default;

std::shared_ptr<CRUIBaseObj> CMenuFriendObj_200_Dwarf::Create(CRUIBaseScene* scene, CUIWindowObj* parent,
                                                              intptr_t /*userData*/)
{
    return std::make_shared<CMenuFriendObj_200_Dwarf>(scene, parent);
}

void CMenuFriendObj_200_Dwarf::BuildEntries(std::vector<CMenuFriendObj_100_ItemBar_Data>& entries)
{
    entries.clear();
    const VillagerView* view = GetVillagerView();
    for (const DwarfFriendshipRow& row : DwarfFriendshipTable) {
        const int32_t id = row.villagerId;
        const std::optional<VillagerView::SpriteFriendship> sprite = view->GetSpriteFriendship(id);
        // A sprite without a friendship record is left out just like one not yet met, so the list
        // can be shorter than the table or empty.
        if (!sprite || !sprite->met) continue;

        CMenuFriendObj_100_ItemBar_Data entry;
        entry.faceTexture = view->GetVillagerFaceTexture(id);
        entry.name = view->GetVillagerName(id);
        entry.birthdayText = view->GetVillagerBirthdayText(id, GetNumberFormatKind());
        entry.nameOutline = FriendNameOutline(kSpriteGroup);
        entry.tint = FriendTint(kSpriteGroup);
        // Sprite entries are never sorted and show no love level.
        entry.loveLevel = 0;
        entry.relationPoints = 0;
        entry.hearts = sprite->hearts;
        entry.dailyFlagA = sprite->talkedToday ? 1 : 0;
        entry.dailyFlagB = sprite->giftedToday ? 1 : 0;
        // Set for every sprite, whereas the residents' list takes this from its table.
        entry.birthdayShown = 1;
        // The order must match the FriendSpriteField slots, since Fill reads the values by those
        // indices.
        entry.spriteFields = {sprite->assignment, sprite->assignmentValue, sprite->gauges[0], sprite->gauges[1],
                              sprite->gauges[2]};
        entry.archive = std::string(row.pictureArchivePath);
        entry.bustTexture = std::string(row.bustPictureName);
        entry.figureTexture = std::string(row.figurePictureName);
        entry.profileMessage = view->GetVillagerProfileMessage(id);
        entries.push_back(std::move(entry));
    }
}

// Builds the complete list just to see whether it is empty, so it costs as much as filling the
// list.
bool CMenuFriendObj_200_Dwarf::HasEntries() { return !BuiltDwarfEntries().empty(); }

void CMenuFriendObj_200_Dwarf::UpdateOpened(float /*seconds*/)
{
    // An empty result means this frame is already dealt with, and the cursor must not move as
    // well.
    if (!StartOpenedFrame([this] { OpenSelected(); })) return;
    UpdateCursor();
}

void CMenuFriendObj_200_Dwarf::OnEvent(CUIWindowObj* sender, int32_t event, int32_t /*parameter*/)
{
    switch (event) {
    case 0:
    case 2:
        RefreshRows();
        RememberSender(sender);
        return;
    case 1:
    case 3:
        PropagateActive(false, false);
        return;
    case FriendEvent::kSpriteTapped: {
        // A tap counts only while the list has a state to run and the window it returns to is
        // disabled.
        if (!HasState() || m_returnTo == nullptr || !m_returnTo->IsDisabledInTree()) return;
        const int slot = RowSlot(sender);
        // A negative slot means that the sender is not one of the rows.
        if (slot < 0) return;
        // The cursor has to move first, because OpenSelected works on the selected entry and not
        // on the tapped row.
        SelectSlot(slot);
        OpenSelected();
        return;
    }
    default:
        return;
    }
}

void CMenuFriendObj_200_Dwarf::OpenSelected()
{
    // WaitForArchive becomes the list's state and is then called with the frame time until it
    // changes the state or opens the description.
    RequestSelectedArchive([this](float s) { WaitForArchive(s); });
}

void CMenuFriendObj_200_Dwarf::WaitForArchive(float seconds)
{
    SetElapsed(GetElapsed() + seconds);
    // Past the limit the list is idle again, yet an archive finished in
    // this very frame still opens the description.
    if (GetElapsed() > kArchiveLimit) SetState(OpenedState());
    // Having no loader means there is nothing to wait for, so the description opens at once.
    if (m_loader && !m_loader->IsFinished()) return;
    OpenSelectedDescription();
}
