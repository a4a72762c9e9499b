// The ranch information window of the ranch data page: family, icons, animals and pets panels.
#include "game/scenes/menu/cfarmobjranch.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "game/talk/cmessage.h"
#include "render/model/cbone.h"
#include "storage/playdata/cplaydata.h"
#include "sys/base/log.h"
#include "sys/string/strconv.h"
#include "ui/cuimodel.h"
#include "ui/cuishopmodel.h"
#include "ui/gamestate/animalhouseview.h"
#include "ui/gamestate/calendarletterview.h"
#include "ui/gamestate/fieldview.h"
#include "ui/gamestate/houseview.h"
#include "ui/gamestate/playerview.h"
#include "ui/gamestate/recordsview.h"
#include "ui/gamestate/villagerview.h"
#include "ui/scene/animalcounts.h"
#include "ui/scene/cruibasescene.h"
#include "ui/stockqueries.h"

namespace {

constexpr int kRootNode = 0;
// Bound to the window's variable labels at first; RefreshTexts, run by the same constructor, puts
// the real texts in their place.
constexpr int32_t kPlaceholder = 28000001;
constexpr int32_t kNobody = 28000000;
constexpr int kWholeLabelAlign = -1;

// Without a message store the result is an empty string, so the label goes blank and callers need
// no test.
std::u16string FormatMessage(int32_t messageId, int32_t value)
{
    CMessage* store = CMessage::GetInstance();
    return store != nullptr ? store->Format(static_cast<uint32_t>(messageId), value) : std::u16string();
}

int32_t StockOf(int32_t item)
{
    // The count is unsigned. Capping it before the cast keeps a huge stock from turning negative.
    const uint32_t count = GetItemCountById(true, item, false, nullptr, 0);
    return static_cast<int32_t>(std::min<uint32_t>(count, INT32_MAX));
}

// The window's layout.
constexpr int kPortraitMaterial = 4;
// Node numbers index the window's model and must match its layout. Those named First start a run
// that MakePanels counts up from: livestock panel 0 hangs on node 53 and panel 6 on node 59, just
// before the pets at 60.
constexpr int kTitleNode = 10;
constexpr int kYearNode = 13;
constexpr int kHeadingNode = 16;
constexpr int kRankNode = 19;
constexpr int kBirthdayNode = 22;
constexpr int kPartnerNode = 27;
constexpr int kHouseNode = 68;
constexpr int kFirstStockNode = 74;
constexpr int kSecondStockNode = 80;
constexpr int kFirstFamilyNode = 50;
constexpr int kFirstIconNode = 32;
constexpr int kRingNode = 43;
constexpr int kFirstAnimalNode = 53;
constexpr int kFirstPetNode = 60;

constexpr int32_t kTitleMessage = 25000000;
// Serves both the window's calendar year and the number ShowPerson puts beside the partner.
constexpr int32_t kYearMessage = 25000001;
constexpr int32_t kHeadingMessage = 25000002;
constexpr int32_t kMarriedMessage = 25000003;
constexpr int32_t kStockMessage = 25000007;
constexpr int32_t kSingleMessage = 25000008;
constexpr int32_t kHouseMessage = 25000009;
constexpr int32_t kFirstStockItem = 372;
constexpr int32_t kSecondStockItem = 373;

constexpr pel::UITextLabelBinding kWindowLabels[] = {
    {kTitleNode, -1, kTitleMessage}, {kYearNode, -1, kPlaceholder},       {kHeadingNode, -1, kHeadingMessage},
    {kRankNode, -1, kPlaceholder},   {kBirthdayNode, -1, kPlaceholder},   {kPartnerNode, -1, kPlaceholder},
    {kHouseNode, -1, kPlaceholder},  {kFirstStockNode, -1, kPlaceholder}, {kSecondStockNode, -1, kPlaceholder},
};

struct RankRow {
    int32_t message;
    int32_t minimum;
};
// Rows must stay sorted from the highest minimum down, because RankMessage takes the first one
// that fits. A score of 4600 fails 5000, meets 4500 and gives 25000032; in rising order every
// score from 0 up would stop at the lowest rank.
constexpr RankRow kRankRows[] = {
    {25000038, 10000}, {25000037, 9000}, {25000036, 8000}, {25000035, 7000}, {25000034, 6000},
    {25000033, 5000},  {25000032, 4500}, {25000031, 4000}, {25000030, 3500}, {25000029, 3000},
    {25000028, 2500},  {25000027, 2000}, {25000026, 1500}, {25000025, 1000}, {25000024, 500},
    {25000023, 300},   {25000022, 200},  {25000021, 100},  {25000020, 0},
};
// Reached only by a negative score, as the last row already accepts 0.
constexpr int32_t kLowestRank = 25000020;

int32_t RankMessage(int32_t score)
{
    for (const RankRow& row : kRankRows) {
        if (row.minimum <= score) return row.message;
    }
    return kLowestRank;
}

// A family panel.
constexpr int kBackNode = 1;
constexpr int kPortraitFrameNode = 3;
constexpr int kPortraitNode = 4;
constexpr int kCountNode = 5;
constexpr int kNameNode = 8;
constexpr int kCountFrameNode = 12;
constexpr int32_t kChildId = 35;
constexpr int32_t kChildIdB = 36;
// A profile group, not an id: a child whose group is 2 is treated as no child at all.
constexpr int32_t kNoChildShown = 2;
constexpr int32_t kCountVariable = 899;
constexpr int32_t kCountShownMax = 999;
constexpr const char* kBackNobody = "ranch_name_back1";
constexpr const char* kBackOfOne = "ranch_name_back2";
constexpr const char* kBackOther = "ranch_name_back3";

constexpr pel::UITextLabelBinding kFamilyLabels[] = {{kCountNode, -1, kNobody}, {kNameNode, -1, kNobody}};

// An icon panel.
constexpr int kIconNode = 1;
constexpr const char* kIconMystery = "ranch_icon_mystery";
constexpr const char* kIconPower = "ranch_icon_power";
constexpr const char* kIconEmpty = "ranch_icon_empty";

// A ring panel.
constexpr uint32_t kFirstRingVariable = 944;

// A livestock panel.
constexpr int kCellNode = 2;
constexpr int kCountTextNode = 3;
constexpr int32_t kFodder = 375;
constexpr int32_t kFeed = 376;

// The counter is a plain function pointer, so the lambdas in the table cannot capture anything. u
// and v choose the picture cell passed to SetNodeValues.
struct LivestockRow {
    int32_t message;
    int32_t (*count)();
    int u;
    int v;
};

// Built on first use: the counters read the game state when they run.
const std::array<LivestockRow, CFarmObj_ranch_window_01::kAnimals>& LivestockRows()
{
    // The position in the table is the panel's index. Several rows share a message, so the counter
    // and the cell are what tell those panels apart; moving a row moves its panel in the window.
    static const std::array<LivestockRow, CFarmObj_ranch_window_01::kAnimals> rows = {{
        {25000004, [] { return static_cast<int32_t>(CountBarnCows()); }, 0, 0},
        {25000004, [] { return static_cast<int32_t>(CountBarnSheepA()); }, 1, 0},
        {25000004, [] { return static_cast<int32_t>(CountBarnSheepB()); }, 2, 0},
        {25000006, [] { return StockOf(kFodder); }, 0, 1},
        {25000005, [] { return static_cast<int32_t>(CountCoopHens()); }, 4, 0},
        {25000005, [] { return static_cast<int32_t>(CountCoopRabbits()); }, 3, 0},
        {25000006, [] { return StockOf(kFeed); }, 1, 1},
    }};
    return rows;
}

// A pet panel.
constexpr int kLockedNode = 1;
constexpr int kPlaceNode = 2;
constexpr int kPetIconNode = 3;

} // namespace

CFarmObjBase::CFarmObjBase(CRUIBaseScene* scene, const SFarmObjDesc& desc)
    : CRUIShopObj(desc.owner, scene), m_desc(desc)
{
}

void CFarmObjBase::Update(float seconds)
{
    // SetStateFn never stores null, so this test matters only for an update that comes before its
    // first call.
    if (m_stateFn != nullptr) m_stateFn(*this, seconds);
}

void CFarmObjBase::LoadLayout(const char* name)
{
    if (m_scene != nullptr) m_model = m_scene->LoadObjModel({name}, 0, this);
}

void CFarmObjBase::LoadPanel(const char* name)
{
    LoadLayout(name);
    // Labels are bound while the panel still stands alone, before its root goes under the parent's
    // node.
    if (m_model != nullptr) m_model->BindPosTxtLabels(LabelMaker(), kWholeLabelAlign);
    AttachToParent();
}

void CFarmObjBase::AttachToParent()
{
    pel::CBone* root = m_model != nullptr ? m_model->GetNode(kRootNode) : nullptr;
    // Once attached, the panel moves with the parent's node. Without a model, a root or a parent
    // node it is left unattached.
    if (root != nullptr && m_desc.parentNode != nullptr) pel::geom::AddChildNode(m_desc.parentNode, root);
}

void CFarmObjBase::SetStateFn(StateFn fn)
{
    m_stateFn = fn != nullptr ? fn : &EmptyState;
    // The work bytes are cleared with every change, so a new state starts from zeros and not from
    // what the last one left.
    std::fill(std::begin(m_stateWork), std::end(m_stateWork), uint8_t{0});
}

void CFarmObjBase::SetNodeTexture(const std::string& name, int node)
{
    // A texture that is not loaded leaves the node with the one it had. The name goes to the
    // owner, which for the window and its panels is the window, to be logged later in one go.
    if (FindLoadedTexture(name) == nullptr) {
        if (m_desc.owner != nullptr) m_desc.owner->NoteMissingTexture(name);
        return;
    }
    SetItemTexture(name, node);
}

void CFarmObjBase::SetNodeShown(int node, bool shown)
{
    // A negative node is refused before the cast, which would turn it into a huge index.
    if (m_model != nullptr && node >= 0) pel::SetNodeVisible(m_model->GetNode(static_cast<size_t>(node)), shown);
}

CFarmObj_ranch_family::CFarmObj_ranch_family(CRUIBaseScene* scene, const SFarmObjDesc& desc) : CFarmObjBase(scene, desc)
{
    LoadLayout(kLayout);
    if (m_model != nullptr) {
        m_model->BindTextLabels(LabelMaker(), kFamilyLabels, static_cast<int>(std::size(kFamilyLabels)));
    }
    AttachToParent();
    // Refresh only ever turns a family panel on, so it has to start hidden.
    SetVisible(false);
    Refresh(desc.index);
    SetStateFn(&EmptyState);
}

// Panel 0 is for a single portrait, panels 1 and 2 for a pair. Unmarried, panel 0 shows the nobody
// texts; married without a child to show, it shows the partner; with a child, panel 1 shows the
// partner and panel 2 the child. The panels not chosen stay hidden, provided the caller hid them
// first.
void CFarmObj_ranch_family::Refresh(int kind)
{
    const int32_t partner = GetVillagerView()->FindMarriedPartner();
    if (partner == 0) {
        SetNodeTexture(kBackNobody, kBackNode);
        if (kind == 0) SetVisible(true);
        for (int node : {kPortraitFrameNode, kPortraitNode, kCountFrameNode}) SetNodeShown(node, false);
        SetItemTextById(kNobody, kNameNode);
        SetItemTextById(kNobody, kCountNode);
        return;
    }
    const int32_t child = GetPlayerView()->GetChildVillagerId();
    // Child id 0 means there is none, and it skips the profile lookup.
    const int32_t shown = child != 0 ? GetVillagerView()->GetVillagerProfileGroup(child) : kNoChildShown;
    if (shown == kNoChildShown) {
        ShowPerson(partner, true);
        if (kind == 0) SetVisible(true);
        return;
    }
    // Kind 0 matches neither branch, so the single panel stays hidden while the pair is up.
    if (kind == 1) {
        SetVisible(true);
        ShowPerson(partner, true);
    } else if (kind == 2) {
        SetVisible(true);
        ShowPerson(child, false);
    }
}

void CFarmObj_ranch_family::ShowPerson(int32_t villager, bool withNumber)
{
    const VillagerView& villagers = *GetVillagerView();
    SetNodeShown(kPortraitFrameNode, true);
    SetNodeShown(kPortraitNode, true);
    SetNodeShown(kCountFrameNode, false);
    const int32_t value = villagers.GetVillagerProfileGroup(villager);
    SetNodeTexture(value == 1 ? kBackOfOne : kBackOther, kBackNode);
    // Only the portrait is swapped: villager 35 in group 0 uses the face of 36, while the name
    // below still comes from 35.
    const int32_t face = villager == kChildId && value == 0 ? kChildIdB : villager;
    SetNodeTexture(villagers.GetVillagerFaceTexture(face), kPortraitNode);
    SetItemText(villagers.GetVillagerName(villager), kNameNode);
    if (withNumber) {
        SetNodeShown(kCountFrameNode, true);
        SetNodeShown(kCountNode, true);
        const int32_t count = GetFieldView()->GetScriptVar(kCountVariable);
        // The number shown is the variable plus one, held at 999: 0 shows 1, 997 shows 998, and
        // 998 or more shows 999. Comparing before adding also keeps the largest int32_t from
        // overflowing.
        SetItemText(FormatMessage(kYearMessage, count >= kCountShownMax - 1 ? kCountShownMax : count + 1), kCountNode);
    } else {
        SetNodeShown(kCountNode, false);
    }
}

CFarmObj_ranch_icon::CFarmObj_ranch_icon(CRUIBaseScene* scene, const SFarmObjDesc& desc) : CFarmObjBase(scene, desc)
{
    LoadPanel(kLayout);
    Refresh(desc.index);
    SetStateFn(&EmptyState);
}

void CFarmObj_ranch_icon::Refresh(int index)
{
    PlayerView& view = *GetPlayerView();
    // Panel 0 stands apart from the stamina row and reports fatigue halving.
    if (index == 0) {
        SetNodeTexture(view.GetPlayerFatigueHalving() ? kIconMystery : kIconEmpty, kIconNode);
        return;
    }
    // Panel 1 is the first stamina step, hence the minus one. With 3 steps, panels 1 to 3 show the
    // power icon and those from 4 on the empty one.
    SetNodeTexture(index - 1 < view.GetPlayerStaminaSteps() ? kIconPower : kIconEmpty, kIconNode);
}

CFarmObj_ranch_icon_ring::CFarmObj_ranch_icon_ring(CRUIBaseScene* scene, const SFarmObjDesc& desc)
    : CFarmObjBase(scene, desc)
{
    LoadPanel(kLayout);
    Refresh(desc.index);
    SetStateFn(&EmptyState);
}

void CFarmObj_ranch_icon_ring::Refresh(int index)
{
    FieldView& view = *GetFieldView();
    const auto has = [&view](int ring) {
        return view.GetScriptVar(kFirstRingVariable + static_cast<uint32_t>(ring)) >= 1;
    };
    // All ring panels hang on the same window node, so each finds its own place by counting the
    // owned rings before it. With rings 0 and 2 owned, ring 2 counts one and sits one kSpacing
    // along; ring 1 is hidden and leaves no gap.
    int before = 0;
    for (int j = 0; j < index; ++j) before += has(j) ? 1 : 0;
    if (!has(index)) {
        SetVisible(false);
        return;
    }
    SetVisible(true);
    if (m_model == nullptr) return;
    // The picture follows the ring's own index, while the position below follows the count, so
    // closing a gap never changes which ring is drawn.
    SetNodeUOffset(m_model->GetNode(kIconNode), index);
    if (pel::CBone* root = m_model->GetNode(kRootNode)) root->m_translation.x() = kSpacing * static_cast<float>(before);
}

CFarmObj_ranch_info_animal::CFarmObj_ranch_info_animal(CRUIBaseScene* scene, const SFarmObjDesc& desc)
    : CFarmObjBase(scene, desc)
{
    LoadPanel(kLayout);
    Refresh(desc.index);
    SetStateFn(&EmptyState);
}

void CFarmObj_ranch_info_animal::Refresh(int index)
{
    // The index goes straight into the table below; outside the range the panel keeps what it
    // showed.
    if (index < 0 || index >= CFarmObj_ranch_window_01::kAnimals) return;
    const LivestockRow& row = LivestockRows()[static_cast<size_t>(index)];
    // The counter runs anew at each refresh, so the number is current each time the window is
    // refreshed.
    SetItemText(FormatMessage(row.message, row.count()), kCountTextNode);
    SetNodeValues(kCellNode, row.u, row.v);
}

CFarmObj_ranch_pet::CFarmObj_ranch_pet(CRUIBaseScene* scene, const SFarmObjDesc& desc) : CFarmObjBase(scene, desc)
{
    LoadPanel(kLayout);
    Refresh(desc.index);
    SetStateFn(&EmptyState);
}

void CFarmObj_ranch_pet::Refresh(int index)
{
    // Everything is hidden first, so the branches below only need to turn on the nodes of the
    // state they find.
    for (int node : {kLockedNode, kPlaceNode, kPetIconNode}) SetNodeShown(node, false);
    // Tested before the ranch level, so a taken place shows its pet whatever the level is.
    if (GetAnimalHouseView()->IsPetPlaceTaken(index)) {
        SetNodeShown(kPlaceNode, true);
        SetNodeShown(kPetIconNode, true);
        if (const std::optional<PetPlace> pet = GetAnimalSlot(index)) {
            const char* name = AnimalIconName(pet->kind, pet->age);
            if (name != nullptr) SetNodeTexture(name, kPetIconNode);
        }
        return;
    }
    // For a free place the level decides. At level 2 the free panels 0 and 1 show an open place
    // and those from 2 on show as locked.
    SetNodeShown(index < GetRanchLevel() ? kPlaceNode : kLockedNode, true);
}

CFarmObj_ranch_window_01::CFarmObj_ranch_window_01(CRUIBaseScene* scene, const SFarmObjDesc& desc)
    : CFarmObjBase(scene, desc)
{
    // The panels report their missing textures to the window.
    m_desc.owner = this;
    // 1.
    LoadLayout(kLayout);
    // 3's labels come first: a label finds its node by name, and the
    // panels' nodes hang below the window's once they are made.
    if (m_model != nullptr) {
        m_model->BindTextLabels(LabelMaker(), kWindowLabels, static_cast<int>(std::size(kWindowLabels)));
    }
    AttachToParent();
    // 2.
    MakePanels(m_family, kFirstFamilyNode, false);
    MakePanels(m_icons, kFirstIconNode, false);
    MakePanels(m_rings, kRingNode, true);
    MakePanels(m_animals, kFirstAnimalNode, false);
    MakePanels(m_pets, kFirstPetNode, false);
    // 3.
    RefreshTexts();
    SetStateFn(&EmptyState);
    // Comes last so that it covers the names noted by the panels' constructors as well as by
    // RefreshTexts.
    ReportMissingTextures();
}

// Makes one panel per array slot. With sameNode all of them hang on firstNode, as the rings do;
// otherwise panel i takes firstNode + i, so pet panel 2 hangs on node 62. Each panel's constructor
// already runs its first Refresh with this index, before the panel gets its parent or joins the
// scene.
template <class Panel, size_t N>
void CFarmObj_ranch_window_01::MakePanels(std::array<std::shared_ptr<Panel>, N>& panels, int firstNode, bool sameNode)
{
    for (size_t i = 0; i < N; ++i) {
        const int node = sameNode ? firstNode : firstNode + static_cast<int>(i);
        SFarmObjDesc panel;
        panel.parentNode = m_model != nullptr ? m_model->GetNode(static_cast<size_t>(node)) : nullptr;
        // Must be set before the panel is made, because its constructor can already call
        // NoteMissingTexture on the window.
        panel.owner = this;
        panel.index = static_cast<int>(i);
        panels[i] = std::make_shared<Panel>(m_scene, panel);
        panels[i]->SetParent(this);
        if (m_scene != nullptr) m_scene->AddObject(panels[i]);
    }
}

void CFarmObj_ranch_window_01::Refresh()
{
    for (int i = 0; i < kFamilyPanels; ++i) {
        // Family panels never hide themselves. Without this, panel 0 would stay up beside the pair
        // once there is a child to show.
        m_family[static_cast<size_t>(i)]->SetVisible(false);
        m_family[static_cast<size_t>(i)]->Refresh(i);
    }
    for (int i = 0; i < kIcons; ++i) m_icons[static_cast<size_t>(i)]->Refresh(i);
    for (int i = 0; i < kRings; ++i) m_rings[static_cast<size_t>(i)]->Refresh(i);
    for (int i = 0; i < kAnimals; ++i) m_animals[static_cast<size_t>(i)]->Refresh(i);
    for (int i = 0; i < kPets; ++i) m_pets[static_cast<size_t>(i)]->Refresh(i);
    // The window's own texts are renewed before the report, so a missing player portrait is part
    // of it.
    RefreshTexts();
    ReportMissingTextures();
}

// Fills the window's own labels from the game state; the panels are not touched. The house number
// is the upgrade level plus one, so a house never upgraded shows 1.
void CFarmObj_ranch_window_01::RefreshTexts()
{
    // 1.
    const std::string face = GetPlayerView()->GetPlayerFaceKey();
    // An empty key leaves the portrait as it is. The portrait is set by material and not by node,
    // so SetNodeTexture cannot be used and its check for a loaded texture is repeated here.
    if (!face.empty()) {
        if (FindLoadedTexture(face) == nullptr) {
            NoteMissingTexture(face);
        } else {
            SetMaterialTexture(face, kPortraitMaterial);
        }
    }
    // 2.
    for (int node : {kTitleNode, kHeadingNode, kBirthdayNode}) SetControlMarkupEnabled(node, true);
    // 3.
    SetItemTextById(kTitleMessage, kTitleNode);
    SetItemTextById(kHeadingMessage, kHeadingNode);
    // 4. The calendar caps the year at 200.
    SetItemText(FormatMessage(kYearMessage, GetCalendarLetterView()->GetCalendarYear()), kYearNode);
    // 5.
    SetItemTextById(RankMessage(GetRecordsView()->GetRanchRankTotal()), kRankNode);
    // 6.
    SetItemTextNarrow(pel::WideToMultiByte(GetPlayerView()->FormatPlayerBirthday(GetNumberFormatKind(), u" ")),
                      kBirthdayNode);
    // 7.
    SetItemTextById(GetVillagerView()->FindMarriedPartner() != 0 ? kMarriedMessage : kSingleMessage, kPartnerNode);
    // 8.
    SetItemText(FormatMessage(kHouseMessage, GetHouseView()->GetHouseUpgradeLevel() + 1), kHouseNode);
    // 9.
    SetItemText(FormatMessage(kStockMessage, StockOf(kFirstStockItem)), kFirstStockNode);
    SetItemText(FormatMessage(kStockMessage, StockOf(kSecondStockItem)), kSecondStockNode);
}

// Names are gathered here, not logged, because panels report while they are still being built or
// refreshed.
void CFarmObj_ranch_window_01::NoteMissingTexture(const std::string& name) { m_missing.insert(name); }

void CFarmObj_ranch_window_01::ReportMissingTextures()
{
    for (const std::string& name : m_missing) {
        pel::log::MissingLine(name, "CFarmObj_ranch_window_01", "no texture \"%s\"", name.c_str());
    }
    // Emptied after each report, so a texture still missing at the next Refresh is noted and
    // passed on again.
    m_missing.clear();
}
