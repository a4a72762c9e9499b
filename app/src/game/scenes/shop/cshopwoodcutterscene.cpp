// The carpenter's shop: counter goods and building orders paid with money and materials.
#include "game/scenes/shop/cshopwoodcutterscene.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <new>

#include <Eigen/Core>

#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/field/ctaskbg.h"
#include "game/scenes/hud/cmainscene.h"
#include "game/scenes/shop/cshopobjzakkaselect.h"
#include "game/scenes/shop/cshopobjzakkawindow01.h"
#include "game/scenes/shop/cshopobjzakkawindow02.h"
#include "game/scenes/shop/cshopobjzakkawindow03.h"
#include "game/scenes/shop/windowmodelpose.h"
#include "game/scenes/shopkit/cruishopadv.h"
#include "game/scenes/shopkit/cshopobjzakkamenu.h"
#include "game/talk/cadvscene.h"
#include "storage/arc/carcloader.h"
#include "storage/scene/scenefactory.h"
#include "sys/input/padbits.h"
#include "sys/sound/soundids.h"
#include "sys/task/ctaskmng.h"
#include "ui/crmenudata.h"
#include "ui/cuimodel.h"
#include "ui/cuishopmodel.h"
#include "ui/gamestate/animalhouseview.h"
#include "ui/gamestate/houseview.h"
#include "ui/gamestate/rucksackview.h"
#include "ui/items/citemdetailpanel.h"
#include "ui/stockqueries.h"

// Holds the live scene. The constructor sets it and the destructor clears it only while it still
// points at that object, so it is null whenever no shop is open.
CShopWoodCutterScene* CShopWoodCutterScene::s_instance = nullptr;

namespace woodcutterscene {
namespace {

constexpr int32_t kTabCounter = 0;
constexpr int32_t kTabOrders = 1;
// The title bar gets these together with kTabs as the tab count; the second and third entries
// share one text.
constexpr std::array<int32_t, 3> kTabTexts{15000458, 15000465, 15000465};
constexpr uint32_t kCounterPrompt = 15000805;
constexpr int kCounterRows = 5;
constexpr int kOrderRows = 7;
const Eigen::Vector3f kCounterListAt{0.0f, 0.59f, 0.1f};

// Index of the parameter word that StepPlaceOrder passes to SetFollowUp to choose what is said
// after an order.
constexpr int kWordPreview = 27;
constexpr int32_t kAnimalHandler = 8;
constexpr int32_t kFirstAnimalType = 29;
constexpr int32_t kLastAnimalType = 31;

// Message ids the two boxes are built with. Neither is meant to be read by the player: the first
// box gets kOrderPlacedLine before it is shown, the second gets its line from Refuse or
// SetFollowUp.
constexpr uint32_t kFirstBoxPlaceholder = 15000755;
constexpr uint32_t kSecondBoxPlaceholder = 15000801;
constexpr int32_t kOrderPlacedLine = 15000812;
constexpr int32_t kJobRunningLine = 15000816;
constexpr int32_t kVariantTakenLine = 15000817;
constexpr int32_t kNoAnimalPlaceLine = 15000818;
constexpr int32_t kMaterialShortLine = 15000895;
constexpr int32_t kFollowUpLine = 15000077;
constexpr uint32_t kFollowUpSecondLine = 15000078;

// Values of m_step. StepConfirm and StepOrder run 0, 5, 6, 10, 1000, 1001; StepPlaceOrder runs 0,
// 2, optionally 3, then 100, and StepLeave also ends on 100. Zero is the entry step in every
// state, because SetWoodState resets to it, so no later step may use zero.
constexpr int32_t kStepOpen = 5;
constexpr int32_t kStepAppear = 6;
constexpr int32_t kStepWait = 10;
constexpr int32_t kStepClose = 1000;
constexpr int32_t kStepClosing = 1001;
constexpr int32_t kStepFirstLine = 2;
constexpr int32_t kStepFollowUp = 3;
constexpr int32_t kStepEnd = 100;

// True only for handler 8 with a type from 29 to 31, both ends included; handler 8 with type 32 is
// ordinary goods. These rows need a free animal slot and are bought one at a time.
bool IsAnimalGoods(const ShopParamRow& row)
{
    const int32_t type = row.Word(ShopParamRow::kSpecial);
    return row.Word(ShopParamRow::kHandler) == kAnimalHandler && type >= kFirstAnimalType && type <= kLastAnimalType;
}

} // namespace
} // namespace woodcutterscene

std::string GetWoodCutterPreviewName(int32_t index)
{
    // An index out of range gives an empty name. In range, 3 becomes woodcutter_003_00; the number
    // is padded to three digits but may grow, and even a ten-digit value fits the buffer with its
    // terminator.
    if (index < 0 || index >= CShopWoodCutterScene::kPreviewCount) return {};
    char name[32];
    std::snprintf(name, sizeof name, "woodcutter_%03d_00", static_cast<int>(index));
    return name;
}

CRUISortWoodCutter::CRUISortWoodCutter(int pageRows, const std::vector<CRShopSortData>* goods)
    : CRUISortShop(pageRows, CShopBaseScene::kListColumns, goods)
{
}

// --- construction ------------------------------------------------------------

CShopWoodCutterScene::CShopWoodCutterScene()
{
    s_instance = this;
    QueueArchive(kArchive);
    // The base state stays empty because this scene is driven by m_woodState, which idles until
    // OnLoaded has built the windows that the other states dereference.
    m_state = nullptr;
    m_woodState = &CShopWoodCutterScene::StepIdle;
    goodsList.reset();
}

CShopWoodCutterScene::~CShopWoodCutterScene()
{
    // The comparison keeps a scene that is going away from clearing the pointer of one constructed
    // after it.
    if (s_instance == this) s_instance = nullptr;
    goodsList.reset();
    if (CTaskBG* background = CTaskBG::GetInstance()) background->ApplyHouseFurniture();
    shoppreview::Release(m_previewLoaders);
    m_detail.reset();
    m_orders.reset();
    m_orderConfirm.reset();
    m_firstBox.reset();
    m_secondBox.reset();
}

// A failed allocation gives the caller a null task instead of an exception.
pel::CTask* CShopWoodCutterScene::Construct() { return new (std::nothrow) CShopWoodCutterScene; }

void CShopWoodCutterScene::RegisterSceneTask() { pel::RegisterSceneTask(kTaskId, &CShopWoodCutterScene::Construct); }

// The only way a state should be changed, since it also rewinds m_step; a state entered with a
// stale step would skip its opening. The new state first runs on the next Update unless the caller
// runs it itself, as StepOrder does.
void CShopWoodCutterScene::SetWoodState(WoodState state)
{
    m_woodState = state;
    m_step = 0;
}

void CShopWoodCutterScene::Update(float seconds)
{
    // With no state of its own the scene behaves as the plain grocer. Otherwise the grocer's
    // Update is bypassed, and the base scene and the objects are updated before the state, so the
    // state sees this frame's window progress.
    if (m_woodState == nullptr) {
        CShopGrocerBase::Update(seconds);
        return;
    }
    CRUIBaseScene::Update(seconds);
    UpdateObjects(seconds);
    (this->*m_woodState)(seconds);
}

void CShopWoodCutterScene::Draw(pel::CContext& context, const pel::geom::Camera& camera, int pass)
{
    CShopGrocerBase::Draw(context, camera, pass);
    // The message boxes are drawn after everything else, and in pass 0 only, so they lie over the
    // windows they talk about.
    if (pass != 0) return;
    if (m_firstBox) m_firstBox->Draw(context, camera);
    if (m_secondBox) m_secondBox->Draw(context, camera);
}

// --- opening -------------------------------------------------------------------

void CShopWoodCutterScene::OnLoaded()
{
    // 1.
    tabCount = kTabs;
    // A negative initial tab means the first one: -1 becomes 0.
    tabIndex = std::max(initialTab, 0);
    m_previousTab = tabIndex;
    // 2.
    CShopBaseScene::OnLoaded();
    // 3.
    CRShopSortData* first = GetListItem(0);
    m_itemPanel = AddItemPanel(first);
    m_detail = std::make_shared<CShopObj_wood_window_01>(this, first, nullptr);
    AddObject(m_detail);
    m_orders = std::make_shared<CShopObj_wood_window_02>(this, first, nullptr, true);
    AddObject(m_orders);
    m_listFrame = AddListFrame(goodsList ? goodsList->GetValidCount() : 0);
    BuildPurchasePanels(first, woodcutterscene::kCounterPrompt);
    m_titleBar = BuildTopMenu();
    if (m_titleBar) AddObject(m_titleBar);
    SWoodWindow03Desc order;
    order.row = first;
    m_orderConfirm = std::make_shared<CShopObj_wood_window_03>(this, order);
    AddObject(m_orderConfirm);
    // The description holds a pointer to this local talk, so the local has to be alive while the
    // box is constructed. The same goes for secondTalk below.
    const SClerkTalk firstTalk{woodcutterscene::kFirstBoxPlaceholder, static_cast<uint32_t>(kSpeaker),
                               static_cast<uint32_t>(kPortrait)};
    SShopAdvDesc firstBox;
    firstBox.talk = &firstTalk;
    firstBox.drawOverlay = true;
    // Closing the first box is what closes the order window after a placed order. StepPlaceOrder
    // waits for that window's close to finish and never starts it, so without this callback the
    // state would not end.
    firstBox.onClose = [this] {
        if (m_orderConfirm) m_orderConfirm->Close();
    };
    m_firstBox = std::make_shared<CRUI_ShopAdv>(this, firstBox);
    AddObject(m_firstBox);
    const SClerkTalk secondTalk{woodcutterscene::kSecondBoxPlaceholder, static_cast<uint32_t>(kSpeaker),
                                static_cast<uint32_t>(kPortrait)};
    SShopAdvDesc secondBox;
    secondBox.talk = &secondTalk;
    secondBox.drawOverlay = true;
    m_secondBox = std::make_shared<CRUI_ShopAdv>(this, secondBox);
    AddObject(m_secondBox);
    // 4.
    for (CRUIBaseObj* window : std::initializer_list<CRUIBaseObj*>{m_listFrame.get(), m_purchase.get(), m_confirm.get(),
                                                                   m_orderConfirm.get(), m_firstBox.get(),
                                                                   m_secondBox.get()}) {
        // Every window here starts hidden. SelectTab then shows the list frame again if the
        // counter is the opening tab; the panels and boxes stay hidden until a state needs them.
        // They are used without a null check, so they must all have been built by now.
        window->SetVisible(false);
    }
    m_purchase->SetTouchEnable(false);
    m_orderConfirm->SetTouchEnable(false);
    // 5.
    SelectTab(tabIndex);
    PlaySe(SE_WINDOW_OPEN);
    // 6.
    StartPreviewLoads();
    // 7.
    SetWoodState(&CShopWoodCutterScene::StepList);
}

void CShopWoodCutterScene::StartPreviewLoads()
{
    // Queues one archive per preview index, its path made from the folder, the generated name and
    // the extension. The loads run on while the shop is in use, and StepLeave holds the scene
    // until all have finished.
    shoppreview::Start(m_previewLoaders, kPreviewCount,
                       [](int32_t i) { return kPreviewFolder + GetWoodCutterPreviewName(i) + ".lzs"; });
}

std::shared_ptr<CShopObj_zakka_menu> CShopWoodCutterScene::BuildTopMenu()
{
    return MakeTitleBar(kTabs, woodcutterscene::kTabTexts, shopKind);
}

// --- the list and the tabs ----------------------------------------------------

CShopWoodCutterScene::Cursor CShopWoodCutterScene::GetSavedCursor(int32_t tab) const
{
    // A tab outside the three slots gives a zeroed cursor instead of reading past the array.
    return tab >= 0 && tab < 3 ? m_savedCursors[static_cast<size_t>(tab)] : Cursor{};
}

CShopWoodCutterScene::Cursor CShopWoodCutterScene::GetCursor() const
{
    return goodsList ? Cursor{goodsList->GetCursor().first, goodsList->GetCursor().second} : Cursor{};
}

// The first part of the cursor is the index that GetListItem takes, the same index RefreshRows
// uses for the row objects. Without a list there is no row.
CRShopSortData* CShopWoodCutterScene::CursorRow() { return goodsList ? GetListItem(goodsList->GetCursor().first) : nullptr; }

void CShopWoodCutterScene::RebuildList()
{
    // 2. Into the slot of the tab the list was built for: a touched tab
    // leaves the previous tab as it was, and would file the cursor under
    // a tab it does not belong to.
    if (goodsList && m_listTab >= 0 && m_listTab < 3) m_savedCursors[static_cast<size_t>(m_listTab)] = GetCursor();
    // 1., 3. to 5.
    CShopBaseScene::RebuildList();
    // 6.
    const int pageRows = tabIndex == 1 || tabIndex == 2 ? woodcutterscene::kOrderRows : woodcutterscene::kCounterRows;
    // The sorter keeps to the rows the windows can show, seven for orders and five for the
    // counter, and works on the scene's own goods vector, so it is made after the base has
    // rebuilt.
    auto sorter = std::make_unique<CRUISortWoodCutter>(pageRows, &goods);
    // 7.
    sorter->Rebuild(tabIndex, 0, 0);
    // 8.
    const Cursor saved = GetSavedCursor(tabIndex);
    // The cursor is put back only after the index list exists. When the same tab is rebuilt, the
    // slot was filled a moment ago from the old list, so the cursor survives the rebuild.
    sorter->SetCursor(saved.first, saved.second);
    goodsList = std::move(sorter);
    // Recorded last, so that the next rebuild files this list's cursor under the right tab even
    // though tabIndex will have changed by then.
    m_listTab = tabIndex;
}

void CShopWoodCutterScene::SelectTab(int32_t tab)
{
    // The order matters: RebuildList builds for tabIndex, and RefreshTab then fills the windows
    // from the new list.
    tabIndex = tab;
    RebuildList();
    RefreshTab(tab);
}

void CShopWoodCutterScene::RefreshTab(int32_t tab)
{
    // 1.
    if (m_titleBar) m_titleBar->SetSelect(tab);
    // 2.
    if (tab == woodcutterscene::kTabCounter) {
        // The counter and order tabs swap both visibility and touch, so that a hidden list cannot
        // take a touch meant for the one shown. A tab that is neither of the two leaves the
        // windows as they are and only refreshes the rows.
        for (CRUIBaseObj* w : std::initializer_list<CRUIBaseObj*>{m_detail.get(), m_orders.get(), m_orderConfirm.get()}) {
            if (w != nullptr) w->SetVisible(false);
        }
        if (m_itemPanel) m_itemPanel->SetVisible(true);
        if (m_listFrame) m_listFrame->SetVisible(true);
        if (m_orders) m_orders->SetTouchEnable(false);
        if (m_listFrame) {
            m_listFrame->SetTouchEnable(true);
            const Eigen::Vector3f& at = woodcutterscene::kCounterListAt;
            m_listFrame->SetItemPosition(0, at.x(), at.y(), at.z());
        }
    } else if (tab == woodcutterscene::kTabOrders) {
        if (m_detail) m_detail->SetVisible(true);
        if (m_orders) m_orders->SetVisible(true);
        if (m_listFrame) m_listFrame->SetVisible(false);
        if (m_itemPanel) m_itemPanel->SetVisible(false);
        if (m_orders) m_orders->SetTouchEnable(true);
        if (m_listFrame) m_listFrame->SetTouchEnable(false);
    }
    // 3.
    RefreshRows();
    // 4.
    GetUIManager().SetInputEnabled(false);
    GetUIManager().UpdateControls(Eigen::Matrix4f::Identity());
    GetUIManager().SetInputEnabled(true);
    // 5.
    for (CRUIBaseObj* window : std::initializer_list<CRUIBaseObj*>{m_detail.get(), m_listFrame.get(), m_orders.get(),
                                                                   m_orderConfirm.get(), m_itemPanel.get()}) {
        shopscene::PoseWindowModel(window);
    }
}

void CShopWoodCutterScene::RefreshRows()
{
    if (!goodsList) return;
    const int cursor = goodsList->GetCursor().first;
    // The row under the cursor. Every row object is given its own item and also this one, and the
    // detail windows show this one alone.
    CRShopSortData* row = GetListItem(cursor);
    // 1.
    if (m_orders && m_orders->IsVisibleInTree()) {
        // Only the list that is visible is filled, which is why RefreshTab changes visibility
        // before it calls this method.
        for (int i = 0; i < CShopObj_wood_window_02::kRows; ++i) {
            if (CShopObj_zakka_select* object = m_orders->GetRow(i)) {
                object->SelectItem(GetListItem(i), cursor);
                object->SetCurrentItemId(row);
            }
        }
    }
    // 2.
    if (m_orders) m_orders->ShowJobMark();
    if (m_detail) m_detail->SetItem(row);
    // 3.
    if (m_listFrame && m_listFrame->IsVisibleInTree()) {
        for (int i = 0; i < CShopObj_zakka_window_01::kRows; ++i) {
            if (CShopObj_zakka_select* object = m_listFrame->GetRow(i)) {
                object->SelectItem(GetListItem(i), cursor);
                object->SetCurrentItemId(row);
            }
        }
    }
    // 4.
    if (m_itemPanel) m_itemPanel->SetItem(row);
}

void CShopWoodCutterScene::OnCursorMoved()
{
    PlaySe(SE_CURSOR_MOVE);
    RefreshRows();
}

// --- rules -----------------------------------------------------------------------

int32_t CShopWoodCutterScene::CheckOrder(const CRShopSortData* row, bool withMaterials)
{
    // 1.
    if (row == nullptr || row->GetRow() == nullptr) return kOrderPasses;
    // The checks run in a fixed order and the first failure is the answer, so a running job is
    // reported before missing material or money. A null row passes; TryOrder turns away an empty
    // cursor before asking.
    const ShopParamRow& r = *row->GetRow();
    // 2.
    if (withMaterials && GetHouseView()->GetBuildingJobId() != 0) return kRefuseJobRunning;
    // 3.
    if (row->m_variantRow && row->IsVariantTaken()) return kRefuseVariantTaken;
    // 4.
    if (row->IsSoldOut()) return kRefuseUnavailable;
    // 5. Item 421 (no material) counts as none owned.
    if (withMaterials) {
        // Both materials are checked in turn, A before B. Needing 10 with 7 owned is refused. A
        // row without a second material has 0 owned and, with a count of 0, 0 < 0 is false, so it
        // passes.
        for (int i = 0; i < 2; ++i) {
            const int32_t item = GetToolGradeMaterial(&r, i == 1);
            const uint32_t owned = item == RucksackView::kNoItem ? 0 : GetItemCountById(true, item, false, nullptr, 0);
            // The comparison is unsigned, so a negative count would turn into a huge need and be
            // refused.
            const uint32_t needed =
                static_cast<uint32_t>(r.Word(i == 0 ? ShopParamRow::kMaterial1Count : ShopParamRow::kMaterial2Count));
            if (owned < needed) return i == 0 ? kRefuseMaterialA : kRefuseMaterialB;
        }
    }
    // 6.
    if (static_cast<uint32_t>(r.Word(ShopParamRow::kPrice)) > static_cast<uint32_t>(GetMoney())) {
        // Having exactly the price is enough: a price of 1000 passes with 1000 and is refused with
        // 999. The answer is the same as for a sold-out row, so both get only the warning sound.
        return kRefuseUnavailable;
    }
    // 7.
    if (woodcutterscene::IsAnimalGoods(r) && GetAnimalHouseView()->FindFreeAnimalSlot() == -1) {
        // The slot search answers -1 when no place is left. This is the last check, so the player
        // hears about the place only if the goods could otherwise be bought.
        return kRefuseNoAnimalPlace;
    }
    return kOrderPasses;
}

void CShopWoodCutterScene::Refuse(int32_t messageId)
{
    // The line is only stored here; StepMessage shows the box and returns to the list once it has
    // been read.
    if (m_secondBox) m_secondBox->FirstTalk().messageId = static_cast<uint32_t>(messageId);
    SetWoodState(&CShopWoodCutterScene::StepMessage);
}

void CShopWoodCutterScene::TryOrder()
{
    // 1.
    CRShopSortData* row = CursorRow();
    // An empty list has no row under the cursor, and the press does nothing.
    if (row == nullptr) return;
    // 2.
    const bool orders = tabIndex != woodcutterscene::kTabCounter;
    if (orders && m_orders && m_orders->GetRow(0) != nullptr) {
        // The mark is cleared through row object 0 wherever the cursor is, as RefreshRows has
        // given each row object the cursor's row. All badges are then updated. This comes before
        // the checks, so a refused choice loses its mark too.
        m_orders->GetRow(0)->ClearNewMark();
        for (int i = 0; i < CShopObj_wood_window_02::kRows; ++i) m_orders->GetRow(i)->UpdateNewBadge();
    } else if (!orders && m_listFrame && m_listFrame->GetRow(0) != nullptr) {
        m_listFrame->GetRow(0)->ClearNewMark();
        for (int i = 0; i < CShopObj_zakka_window_01::kRows; ++i) {
            if (CShopObj_zakka_select* r = m_listFrame->GetRow(i)) r->UpdateNewBadge();
        }
    }
    // 3.
    if (orders) {
        // An order needs materials and no running job, so it is checked with materials. Refusals
        // with a line of their own go through Refuse; kRefuseUnavailable just sounds the warning
        // and stays in the list.
        switch (CheckOrder(row, true)) {
        case kRefuseJobRunning: Refuse(woodcutterscene::kJobRunningLine); return;
        case kRefuseMaterialA:
        case kRefuseMaterialB: Refuse(woodcutterscene::kMaterialShortLine); return;
        case kRefuseVariantTaken: Refuse(woodcutterscene::kVariantTakenLine); return;
        case kRefuseUnavailable: PlaySe(SE_WARNING); return;
        default: SetWoodState(&CShopWoodCutterScene::StepOrder); return;
        }
    }
    // 4.
    switch (CheckOrder(row, false)) {
    case kRefuseUnavailable: PlaySe(SE_WARNING); return;
    case kRefuseNoAnimalPlace: Refuse(woodcutterscene::kNoAnimalPlaceLine); return;
    default: break;
    }
    const ShopParamRow& r = *row->GetRow();
    // Limited goods and animals are sold singly and go to the plain confirmation; everything else
    // first asks for a number.
    const bool single = r.Word(ShopParamRow::kLimited) != 0 || woodcutterscene::IsAnimalGoods(r);
    SetWoodState(single ? &CShopWoodCutterScene::StepConfirm : &CShopWoodCutterScene::StepCount);
}

void CShopWoodCutterScene::ConsumeMaterial(int32_t item, int32_t count)
{
    if (item == RucksackView::kNoItem || count <= 0) return;
    HouseView* house = GetHouseView();
    RucksackView* rucksack = GetRucksackView();
    // What is still to be taken, from the shelf first and then from the rucksack. For 10 with 6 on
    // the shelf and slots of 3 and 5: the shelf leaves 4, the first slot is emptied and leaves 1,
    // and 1 is taken from the second.
    int32_t left = count;
    // 1.
    if (house->IsStoreBuilt(HouseStore::Shelf)) {
        const int32_t stacks = house->GetStoreStackCount(HouseStore::Shelf);
        for (int32_t i = 0; i < stacks && left >= 1; ++i) {
            const StockSlot stack = house->GetStoreStack(HouseStore::Shelf, i);
            if (stack.count <= 0 || stack.id != item) continue;
            // Never more than the stack holds, so left cannot go below zero.
            const int32_t take = std::min(left, stack.count);
            house->TakeStoreCount(HouseStore::Shelf, i, take);
            left -= take;
        }
    }
    // 2.
    const int32_t slots = rucksack->GetRucksackSlotCount();
    for (int32_t i = 0; i < slots && left >= 1; ++i) {
        const StockSlot slot = rucksack->GetRucksackSlot(i);
        if (slot.id == RucksackView::kNoItem || slot.id != item || slot.count <= 0) continue;
        // Strictly less: a slot holding exactly what is left takes the path below and is emptied,
        // not left behind with a count of zero.
        if (left < slot.count) {
            rucksack->TakeRucksackCount(i, left);
            break;
        }
        left -= slot.count;
        // Asked before the slot is emptied. If the player was holding this item, the character is
        // put back to idle because there is nothing in hand any more.
        const bool held = i == rucksack->GetRucksackSelectedIndex();
        rucksack->EmptyRucksackSlot(i);
        if (held) {
            if (CPlayer* player = GetActivePlayer()) player->ResetToIdle();
        }
    }
    // 3. What is left is dropped: the order was checked against the counts.
}

// --- states ----------------------------------------------------------------------

void CShopWoodCutterScene::TouchObjects(bool on) { GetTouchMng().SetEnable(on); }

// The resting state of the shop. A decide press ends the frame at once, so a tab change, cursor
// move or cancel pressed together with it is ignored.
void CShopWoodCutterScene::StepList(float /*seconds*/)
{
    const uint32_t pressed = Pressed();
    // 1.
    if ((pressed & pel::kPadDecide) != 0) {
        TryOrder();
        return;
    }
    // 2.
    bool changed = false;
    if (tabCount > 1 && (pressed & (pel::kPadL1 | pel::kPadR1)) != 0) {
        m_previousTab = tabIndex;
        // Wraps at both ends by adding tabCount before the remainder: with two tabs, L1 on tab 0
        // gives (0 + 2 - 1) % 2 = 1. If both buttons are pressed, L1 wins.
        const int32_t tab = (pressed & pel::kPadL1) != 0 ? (tabIndex + tabCount - 1) % tabCount
                                                          : (tabIndex + tabCount + 1) % tabCount;
        if (tab != tabIndex) {
            changed = true;
            // A pad change starts the new tab at the top, so its slot is cleared first.
            // RebuildList then files the current cursor under the tab being left and does not fill
            // this slot again.
            m_savedCursors[static_cast<size_t>(tab)] = {};
            PlaySe(SE_PAGE_CHANGE);
            SelectTab(tab);
        }
    }
    // 3.
    if (!changed) {
        // Skipped in the frame of a tab change, so that the same press cannot also move the cursor
        // in the list just built.
        const ListCursorOptions options = GoodsListCursor();
        UpdateListCursor(goodsList.get(), options, [this](int, int, int) { OnCursorMoved(); });
    }
    // 4.
    if (m_orders) {
        for (int i = 0; i < CShopObj_wood_window_02::kRows; ++i) {
            if (CShopObj_zakka_select* r = m_orders->GetRow(i)) r->UpdateCursorBlink();
        }
    }
    if (m_listFrame) {
        for (int i = 0; i < CShopObj_zakka_window_01::kRows; ++i) {
            if (CShopObj_zakka_select* r = m_listFrame->GetRow(i)) r->UpdateCursorBlink();
        }
    }
    // 5.
    if ((pressed & pel::kPadCancel) != 0) {
        PlaySe(SE_CANCEL);
        SetWoodState(&CShopWoodCutterScene::StepLeave);
    }
}

// The shared purchase steps do the work and keep their progress in m_step; this state supplies the
// panels and returns to the list when they report the end.
void CShopWoodCutterScene::StepCount(float /*seconds*/)
{
    CountedPurchaseSteps steps;
    steps.panel = m_purchase.get();
    steps.listFrame = m_listFrame.get();
    steps.touchObjects = &GetTouchMng();
    steps.refreshRows = [this](bool bought) {
        // After a purchase the tab is selected again, which rebuilds the list from the goods as
        // they now stand; a cancelled purchase only needs the rows redrawn.
        if (bought) {
            m_previousTab = tabIndex;
            SelectTab(tabIndex);
        }
        RefreshRows();
    };
    if (StepCountedPurchase(*this, m_step, CursorRow(), Pressed(), steps)) {
        SetWoodState(&CShopWoodCutterScene::StepList);
    }
}

// Single purchase without a count. Step 0 falls straight into the opening, touch stays off for the
// list until the panel has closed, and the closing takes at least one more frame.
void CShopWoodCutterScene::StepConfirm(float /*seconds*/)
{
    CRShopSortData* row = CursorRow();
    if (m_step == 0) m_step = woodcutterscene::kStepOpen;
    if (m_step == woodcutterscene::kStepOpen) {
        m_confirm->SetItemInfo(row, nullptr);
        m_confirm->Open(row);
        m_confirm->SetVisible(true);
        if (m_listFrame) m_listFrame->SetTouchEnable(false);
        TouchObjects(false);
        m_step = woodcutterscene::kStepAppear;
    }
    if (m_step == woodcutterscene::kStepAppear) {
        StepPanelOpening(*m_confirm, m_step, woodcutterscene::kStepWait);
        return;
    }
    if (m_step == woodcutterscene::kStepWait) {
        const bool finished = m_confirm->IsFinished();
        // Stays here until the panel reports finished, or cancel is pressed while the panel is
        // busy. Cancel outside that is ignored, and the cancel sound is played only when the
        // player backed out.
        if (!(m_confirm->IsBusy() && (Pressed() & pel::kPadCancel) != 0) && !finished) return;
        if (!finished) PlaySe(SE_CANCEL);
        m_step = woodcutterscene::kStepClose;
    }
    if (m_step == woodcutterscene::kStepClose) {
        m_confirm->Close();
        m_step = woodcutterscene::kStepClosing;
        return;
    }
    if (!m_confirm->IsCloseDone()) return;
    // A bought single-purchase row shows as unavailable; the list stays.
    RefreshRows();
    m_confirm->OnCloseDone();
    m_confirm->SetVisible(false);
    SetWoodState(&CShopWoodCutterScene::StepList);
    if (m_listFrame) m_listFrame->SetTouchEnable(true);
    TouchObjects(true);
}

// Asks for the order in the wood window. A cancelled order closes the window and returns to the
// list; a confirmed one goes on in StepPlaceOrder.
void CShopWoodCutterScene::StepOrder(float seconds)
{
    CShopObj_wood_window_03* window = m_orderConfirm.get();
    CRShopSortData* row = CursorRow();
    if (m_step == 0) m_step = woodcutterscene::kStepOpen;
    if (m_step == woodcutterscene::kStepOpen) {
        window->SetItem(row);
        window->Open(row);
        window->SetVisible(true);
        m_step = woodcutterscene::kStepAppear;
    }
    if (m_step == woodcutterscene::kStepAppear) {
        // Touch is switched off only once the window is fully open, and switched on again after it
        // has closed or the order is complete.
        if (!window->IsOpenDone()) return;
        window->OnOpenDone();
        if (m_orders) m_orders->SetTouchEnable(false);
        TouchObjects(false);
        m_step = woodcutterscene::kStepWait;
        return;
    }
    if (m_step == woodcutterscene::kStepWait) {
        const bool finished = window->IsFinished();
        if (!(window->IsBusy() && (Pressed() & pel::kPadCancel) != 0) && !finished) return;
        if (!finished) PlaySe(SE_CANCEL);
        m_step = woodcutterscene::kStepClose;
    }
    if (m_step == woodcutterscene::kStepClose) {
        // The window is left open on purpose when something was ordered, as StepPlaceOrder still
        // reads the row from it. Running that state in this same frame brings up the first message
        // without a gap.
        if (window->IsOrdered()) {
            SetWoodState(&CShopWoodCutterScene::StepPlaceOrder);
            StepPlaceOrder(seconds);
            return;
        }
        window->Close();
        m_step = woodcutterscene::kStepClosing;
        return;
    }
    if (!window->IsCloseDone()) return;
    RefreshRows();
    window->OnCloseDone();
    window->SetVisible(false);
    SetWoodState(&CShopWoodCutterScene::StepList);
    if (m_orders) m_orders->SetTouchEnable(true);
    TouchObjects(true);
}

// Prepares the second box and tells whether there is anything to say. Words 0 and 1 get two
// messages in a row, the listed ones a single message, and any other, such as 5, none, in which
// case the box is not shown.
bool CShopWoodCutterScene::SetFollowUp(int32_t previewWord)
{
    if (!m_secondBox) return false;
    switch (previewWord) {
    case 0:
    case 1:
        m_secondBox->FirstTalk().messageId = woodcutterscene::kFollowUpLine;
        m_secondBox->SetSecondTalk({woodcutterscene::kFollowUpSecondLine, static_cast<uint32_t>(kSpeaker),
                                    static_cast<uint32_t>(kPortrait)});
        m_secondBox->SetContinue(true);
        return true;
    case 2: case 3: case 4: case 25: case 26: case 27:
    case 31: case 32: case 33: case 34: case 35: case 36:
        m_secondBox->FirstTalk().messageId = woodcutterscene::kFollowUpLine;
        return true;
    default: return false;
    }
}

// Carries out a confirmed order: the materials go, the first box speaks, a follow-up may come, and
// the state ends when the order window has closed.
void CShopWoodCutterScene::StepPlaceOrder(float /*seconds*/)
{
    CShopObj_wood_window_03* window = m_orderConfirm.get();
    if (m_step == 0) {
        const CRShopSortData* row = window->GetRow();
        const ShopParamRow* r = row != nullptr ? row->GetRow() : nullptr;
        if (m_firstBox) m_firstBox->FirstTalk().messageId = woodcutterscene::kOrderPlacedLine;
        if (r != nullptr) {
            // Taken in step 0 alone, which runs once per order; moving this to a step that waits
            // would take the materials again on each frame.
            ConsumeMaterial(GetToolGradeMaterial(r, false), r->Word(ShopParamRow::kMaterial1Count));
            ConsumeMaterial(GetToolGradeMaterial(r, true), r->Word(ShopParamRow::kMaterial2Count));
        }
        if (m_firstBox) {
            m_firstBox->SetVisible(true);
            m_firstBox->ResetMessage();
        }
        m_step = woodcutterscene::kStepFirstLine;
        return;
    }
    if (m_step == woodcutterscene::kStepFirstLine) {
        if (m_firstBox && !m_firstBox->IsFinished()) return;
        // The rucksack may have lost items, so the item display is refreshed, and the rows below
        // are redrawn against the new counts and the job mark.
        if (CMainScene* hud = CMainScene::GetInstance()) hud->RefreshItems();
        if (m_firstBox) m_firstBox->SetVisible(false);
        RefreshRows();
        const CRShopSortData* row = window->GetRow();
        const ShopParamRow* r = row != nullptr ? row->GetRow() : nullptr;
        if (r != nullptr && SetFollowUp(r->Word(woodcutterscene::kWordPreview))) {
            m_secondBox->SetVisible(true);
            m_secondBox->ResetMessage();
            m_step = woodcutterscene::kStepFollowUp;
            return;
        }
        m_step = woodcutterscene::kStepEnd;
    }
    if (m_step == woodcutterscene::kStepFollowUp || m_step == woodcutterscene::kStepFollowUp + 1) {
        if (!m_secondBox->IsFinished()) return;
        m_step = woodcutterscene::kStepEnd;
    }
    if (m_step == woodcutterscene::kStepEnd) {
        // The close was started by the first box's callback and may still be running; touch comes
        // back only when it is over.
        if (!window->IsCloseDone()) return;
        window->OnCloseDone();
        window->SetVisible(false);
        if (m_secondBox) m_secondBox->SetVisible(false);
        // The flag notes that something was said in this visit. StepLeave reads it to decide
        // whether the talk scene has to be closed.
        SetSceneFlag(true);
        SetWoodState(&CShopWoodCutterScene::StepList);
        if (m_orders) m_orders->SetTouchEnable(true);
        TouchObjects(true);
    }
}

// Says one refusal in the second box and goes back to the list; without the box it goes back at
// once, so the shop cannot hang here.
void CShopWoodCutterScene::StepMessage(float /*seconds*/)
{
    if (!m_secondBox) {
        SetWoodState(&CShopWoodCutterScene::StepList);
        return;
    }
    if (m_step == 0) {
        // A follow-up line of an earlier order leaves its second message
        // behind; a refusal is said alone.
        m_secondBox->SetSecondTalk({});
        m_secondBox->SetContinue(false);
        m_secondBox->SetVisible(true);
        m_secondBox->ResetMessage();
        m_step = 1;
    }
    if (!m_secondBox->IsFinished()) return;
    m_secondBox->SetVisible(false);
    // Set here as well as after an order, since a refusal is also spoken.
    SetSceneFlag(true);
    SetWoodState(&CShopWoodCutterScene::StepList);
}

// Leaves in stages: ask an open talk scene to close, wait for the preview loads, let the talk
// finish, then end the task. With nothing said in this visit, the talk scene is left alone.
void CShopWoodCutterScene::StepLeave(float seconds)
{
    CAdvScene* adv = CAdvScene::GetInstance();
    const bool closeTalk = GetSceneFlag() && adv != nullptr;
    if (m_step == 0) {
        if (closeTalk && adv->IsOpen()) adv->Close();
        m_step = 1;
    }
    if (m_step == 1) {
        // The destructor releases the loaders, so the scene is not ended while one is still
        // loading.
        if (shoppreview::AllFinished(m_previewLoaders)) m_step = woodcutterscene::kStepEnd;
        if (closeTalk && adv->IsOpen()) adv->Update(seconds);
        return;
    }
    if (closeTalk && adv->IsOpen()) {
        // The talk scene is updated from here so that its closing can run to the end before the
        // task goes.
        adv->Update(seconds);
        return;
    }
    // Comes last, as the scene must not be touched after it has been given up.
    pel::CTaskMng::KillTask(this);
}

// --- touch -------------------------------------------------------------------------

void CShopWoodCutterScene::OnTouchEvent(int event, int /*param*/)
{
    // While either box is talking, touches do not reach the windows underneath.
    if ((m_firstBox && m_firstBox->IsTalking()) || (m_secondBox && m_secondBox->IsTalking())) return;
    ShopTouchRoute route;
    route.inList = IsInState(&CShopWoodCutterScene::StepList);
    route.rows = CShopObj_wood_window_02::kRows;
    // Unlike the pad change, a touched tab does not clear its saved cursor, so the list comes back
    // where it was left. m_previousTab is not changed either.
    route.showTab = [this](int32_t tab, bool) {
        PlaySe(SE_PAGE_CHANGE);
        SelectTab(tab);
    };
    route.refresh = [this] { RefreshRows(); };
    route.decide = [this] { TryOrder(); };
    route.purchase = m_purchase.get();
    route.confirm = m_confirm.get();
    route.otherChoice = [this](int32_t n) {
        // Choices that belong to neither purchase panel go to the order window, but only while it
        // is showing; a touch both picks the answer and confirms it.
        if (m_orderConfirm && m_orderConfirm->IsVisibleInTree()) {
            m_orderConfirm->SetChoice(n);
            m_orderConfirm->Decide();
        }
    };
    RouteShopTouch(event, route);
}
