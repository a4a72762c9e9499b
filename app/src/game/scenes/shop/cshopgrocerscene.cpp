// The general store: the counter flow, and the wrapping counter over the rucksack's grid.
#include "game/scenes/shop/cshopgrocerscene.h"

#include <algorithm>

#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/scenes/menu/cpropertyppwin01.h"
#include "game/scenes/shop/cshopobjzakkawindow01.h"
#include "game/scenes/shop/cshopobjzakkawindow02.h"
#include "game/scenes/shop/cshopobjzakkawindow03.h"
#include "game/scenes/shopkit/cshopobjzakkamenu.h"
#include "game/scenes/shopkit/cshopobjzakkawindow04.h"
#include "storage/scene/scenefactory.h"
#include "sys/input/padbits.h"
#include "sys/sound/soundids.h"
#include "sys/task/ctaskmng.h"
#include "ui/gamestate/itemtableview.h"
#include "ui/gamestate/rucksackview.h"
#include "ui/gamestate/shopview.h"
#include "ui/items/citemdetailpanel.h"
#include "ui/items/clistdisp_pp_item.h"

namespace {

// Adds a gift-wrapping counter to the general store. For other shop kinds m_ownState stays null
// and the base flow runs unchanged; for the wrap kind OnLoaded hides the goods list, shows the
// rucksack grid and enters StepWrapList. A decided cell leads to StepWrap or StepUnwrap, where a
// panel asks for a yes, ApplyWrap changes the rucksack, and the list step resumes. The grid asks
// the scene's CanWrapSlot which cells to dim, so both must follow the same rules.
constexpr int32_t kCellTouchFirst = 0x41F30000;
// The range includes both ends: 0x00 to 0x63 makes 100 cell events.
constexpr int32_t kCellTouchLast = 0x41F30063;
constexpr int32_t kTabNoText = 28000001;
constexpr int32_t kStoreTabText = 6000486;
// The general store's icon in the shop icon table.
constexpr int32_t kStoreIcon = 1;

// Ids 0 to 420 with a positive count are occupied, so id 0 is an item and not a mark for an empty
// slot.
bool IsEmpty(const StockSlot& slot) { return slot.id > 420 || slot.id < 0 || slot.count <= 0; }

} // namespace

// --- the grid ----------------------------------------------------------------

CShopGrocerWindow::CShopGrocerWindow(CShopGrocerScene* scene) : CMenuRuckWindow(scene, kPageIndex), m_owner(scene)
{
    CMenuRuckWindow::Build();
    if (detailPanel != nullptr) detailPanel->SetPartsVisible(false);
}

void CShopGrocerWindow::Open()
{
    m_shown = true;
    CMenuRuckWindow::OnSelect();
    // Cleared after OnSelect, so a decide left from before cannot act on the newly opened grid.
    m_decided = false;
}

bool CShopGrocerWindow::IsCellDimmed(int32_t cell) const
{
    // Cells outside the range, and all cells before the first Dim, count as not dimmed.
    return cell >= 0 && cell < static_cast<int32_t>(m_dimmed.size()) && m_dimmed[static_cast<size_t>(cell)];
}

void CShopGrocerWindow::Refresh(bool skipCursor)
{
    if (grid == nullptr) return;
    grid->RefreshCells();
    Dim(skipCursor);
}

void CShopGrocerWindow::Dim(bool skipCursor)
{
    if (grid == nullptr || m_owner == nullptr) return;
    m_dimmed.resize(grid->cells.size(), false);
    const bool unwrap = m_owner->IsUnwrapMode();
    for (size_t i = 0; i < grid->cells.size(); ++i) {
        const int32_t cell = static_cast<int32_t>(i);
        // The cell under the cursor keeps the colour and flag it had, so a caller that changed the
        // rucksack has to pass false to bring it up to date.
        if (skipCursor && cell == grid->cursorIndex) continue;
        // Only 0 dims a cell. Empty cells give -1 and normally keep their usual colour.
        const bool dim = m_owner->CanWrapSlot(cell, unwrap) == 0;
        m_dimmed[i] = dim;
        CListDisp_pp_item* item = grid->cells[i].get();
        if (item == nullptr) continue;
        if (dim) {
            item->ApplyDimColor();
        } else {
            item->ApplyNormalColor();
        }
    }
}

void CShopGrocerWindow::Update(float seconds)
{
    if (grid != nullptr) {
        grid->Update(seconds);
        if (grid->changed) RefreshItemDetail();
    }
    if (detailPanel != nullptr) detailPanel->Update();
    if (grid != nullptr) grid->UpdateCells(seconds);
    TickCooldown();
    // Colours are set after the cells have updated, so they are the last word for this frame. The
    // detail parts are hidden again below for the same reason.
    Dim(true);
    if (detailPanel != nullptr) detailPanel->SetPartsVisible(false);
}

void CShopGrocerWindow::Draw(pel::CContext& context, const pel::geom::Camera& camera)
{
    if (!m_shown) return;
    if (grid != nullptr) grid->Draw(context, camera);
    if (detailPanel != nullptr) detailPanel->Draw(context, camera);
}

void CShopGrocerWindow::DecideItem() { m_decided = true; }

// --- the scene ---------------------------------------------------------------

CShopGrocerScene::CShopGrocerScene() { QueueArchive(kArchive); }

CShopGrocerScene::~CShopGrocerScene()
{
    ReplaceInstance(nullptr);
    // The grid holds a plain pointer to this scene, so it is dropped while the scene is still
    // whole.
    m_ruck.reset();
}

void CShopGrocerScene::RegisterSceneTask() { pel::RegisterSceneTask(kTaskId, &CShopGrocerScene::Construct); }

void CShopGrocerScene::SetOwnState(OwnState state)
{
    // While this is set, Update no longer calls the base states. The work area is cleared with it,
    // which also resets any step reference a state still holds.
    m_ownState = state;
    m_ownWork = OwnWork{};
}

void CShopGrocerScene::Update(float seconds)
{
    if (m_ownState == nullptr) {
        CShopGrocerBase::Update(seconds);
        return;
    }
    // Does the base's work except for its state call. m_state still holds StepList from loading,
    // so the base's touch routing goes on treating the goods list as active; OnTouchEvent has to
    // keep cell events from it.
    CRUIBaseScene::Update(seconds);
    UpdateObjects(seconds);
    (this->*m_ownState)(seconds);
}

void CShopGrocerScene::Draw(pel::CContext& context, const pel::geom::Camera& camera, int pass)
{
    // The grid is drawn before the base draws its windows in this pass.
    if (pass == 0 && m_ruck) m_ruck->Draw(context, camera);
    CShopGrocerBase::Draw(context, camera, pass);
}

std::shared_ptr<CShopObj_zakka_menu> CShopGrocerScene::BuildTopMenu()
{
    SZakkaMenuDesc title;
    title.tabCount = 1;
    title.titleMessageId = kTitleMessageBase + shopKind;
    title.iconKeyIndex = kStoreIcon;
    title.tabMessageIds = {kTabNoText, kTabNoText, kTabNoText};
    // The wrap kind labels its title bar by the tab, so tabIndex must be settled before the base
    // calls this during loading.
    if (shopKind == kWrapKind) {
        title.tabU = {0.5f, 0.5f, 0.5f};
        if (tabIndex == 0) {
            title.tabMessageIds[0] = static_cast<int32_t>(kWrapTabText);
        } else {
            title.tabMessageIds[0] = static_cast<int32_t>(kUnwrapTabText);
            title.tabMessageIds[1] = static_cast<int32_t>(kUnwrapTabText);
        }
    } else {
        title.tabU = {0.0f, 0.25f, 0.5f};
        title.tabMessageIds[0] = kStoreTabText;
    }
    return std::make_shared<CShopObj_zakka_menu>(this, title);
}

void CShopGrocerScene::OnLoaded()
{
    // 1.
    tabCount = 1;
    tabIndex = std::max(initialTab, 0);
    CShopGrocerBase::OnLoaded();
    // 2.
    if (shopKind != kWrapKind) return;
    // 3.
    m_unwrap = tabIndex == 1;
    m_ruck = std::make_shared<CShopGrocerWindow>(this);
    m_ruck->Refresh(false);
    m_ruck->Open();
    if (m_listFrame) m_listFrame->SetVisible(false);
    if (m_itemPanel) m_itemPanel->SetVisible(false);
    // ApplyWrap carries out the answer here, so the confirmation panel is not to send a purchase
    // request.
    m_confirm->SetNoRequest(true);
    m_twoChoice->SetPlainDecide(true);
    // 4.
    if (!m_unwrap) {
        m_confirm->SetTexts(kWrapQuestion, kYesText, kNoText);
    } else {
        m_confirm->SetTexts(kUnwrapQuestion, kYesText, kNoText);
        m_twoChoice->SetTexts(kUnwrapQuestion, kYesText, kNoText);
        m_purchase->SetMoneyShown(false);
        m_confirm->SetMoneyShown(false);
        m_twoChoice->SetMoneyShown(false);
    }
    // 5.
    SetOwnState(&CShopGrocerScene::StepWrapList);
}

void CShopGrocerScene::OnTouchEvent(int event, int param)
{
    const bool cell = event >= kCellTouchFirst && event <= kCellTouchLast;
    // A grid cell shares its event with the hidden goods rows, which must
    // not be decided behind the grid.
    if (!(cell && m_ownState != nullptr)) CShopGrocerBase::OnTouchEvent(event, param);
    if (m_ownState == &CShopGrocerScene::StepWrapList && m_ruck && cell) m_ruck->OnEvent(event, param, 0);
}

// --- the rules of the counter ----------------------------------------------------

bool CShopGrocerScene::HasEmptySlot() const
{
    const RucksackView& view = *GetRucksackView();
    for (int32_t i = 0; i < view.GetRucksackSlotCount(); ++i) {
        if (IsEmpty(view.GetRucksackSlot(i))) return true;
    }
    return false;
}

bool CShopGrocerScene::RefusesSlot(int32_t slot, bool unwrap) const
{
    // The slot is not checked here; callers must first make sure it is inside the rucksack.
    // Unwrapping wants a wrapped slot, while wrapping refuses wrapped slots and special items.
    const bool wrapped = GetRucksackView()->GetRucksackSlotGift(slot) != 0;
    if (unwrap) return !wrapped;
    return wrapped || GetItemTableView()->IsItemSpecial(GetRucksackView()->GetRucksackSlot(slot).id);
}

// Gives 1 for a slot that can be used, 0 for one that is refused, and -1 for one that is empty or
// outside the rucksack. The fee is tested first, so without enough money every slot gives 0 when
// wrapping.
int32_t CShopGrocerScene::CanWrapSlot(int32_t slot, bool unwrap)
{
    // 1.
    if (!unwrap && GetMoney() < kWrapFee) return 0;
    // 2.
    const RucksackView& view = *GetRucksackView();
    if (slot < 0 || slot >= view.GetRucksackSlotCount()) return -1;
    const StockSlot s = view.GetRucksackSlot(slot);
    if (IsEmpty(s)) return -1;
    // 3.
    if (RefusesSlot(slot, unwrap)) return 0;
    // 4. and 5.
    return HasEmptySlot() || s.count == 1 ? 1 : 0;
}

void CShopGrocerScene::ApplyWrap()
{
    RucksackView& view = *GetRucksackView();
    const int32_t slot = m_selectedSlot;
    // The slot's contents and whether it is the selected one are copied first, since letGo empties
    // the slot before the item is put back.
    const StockSlot s = view.GetRucksackSlot(slot);
    const bool held = view.GetRucksackSelectedIndex() == slot;
    const auto letGo = [&view, slot, held] {
        view.EmptyRucksackSlot(slot);
        if (!held) return;
        // Only emptying the selected slot returns the player to idle.
        if (CPlayer* player = GetActivePlayer()) player->ResetToIdle();
    };
    if (m_unwrap) {
        if (IsEmpty(s)) return;
        // The slot is emptied before the search for a free one, so even a full rucksack has room
        // for the unwrapped item.
        letGo();
        if (HasEmptySlot()) {
            // A wrapped stack (from a save) comes back whole, not as one piece.
            int32_t destination = -1;
            view.AddItemRecord(s.id, s.variant, s.count, -1, 0, destination);
        }
        return;
    }
    SpendMoney(kWrapFee);
    if (!IsEmpty(s)) {
        if (s.count > 1) {
            // A stack of 5 becomes 4 plus one wrapped piece. The last piece goes through letGo
            // instead, which frees the slot the wrapped one needs.
            view.TakeRucksackCount(slot, 1);
        } else {
            letGo();
        }
        view.PutWrappedRucksackItem(s.id, s.variant);
    }
    // Counts each wrapping as one purchase; unwrapping has returned by now.
    GetShopView()->AddPurchaseCount(1);
}

// --- the states --------------------------------------------------------------

void CShopGrocerScene::StepWrapList(float seconds)
{
    // 1.
    m_ruck->Update(seconds);
    if (m_ruck->grid != nullptr) m_selectedSlot = m_ruck->grid->cursorIndex;
    // Decide is taken only when the value before this frame's decrement is below 0. Starting from
    // 2, the frames see 2, 1, 0 and -1, so the fourth is the first to accept. A touch decide made
    // earlier stays pending until then; cancel is not held back.
    const int32_t delay = m_inputDelay;
    m_inputDelay = std::max(m_inputDelay - 1, kInputDelayFloor);
    const uint32_t pressed = Pressed();
    // 2.
    if (delay < 0 && ((pressed & pel::kPadDecide) != 0 || m_ruck->IsDecided())) {
        m_ruck->ClearDecided();
        const RucksackView& view = *GetRucksackView();
        const int32_t slot = m_selectedSlot;
        const bool inside = slot >= 0 && slot < view.GetRucksackSlotCount();
        const StockSlot s = inside ? view.GetRucksackSlot(slot) : StockSlot{};
        // Follows CanWrapSlot, except that empty and outside slots, undimmed in the grid, are
        // refused here with the warning.
        const bool refused = (!m_unwrap && GetMoney() < kWrapFee) || !inside || IsEmpty(s) ||
                             RefusesSlot(slot, m_unwrap) || (!HasEmptySlot() && s.count > 1);
        if (refused) {
            PlaySe(SE_WARNING);
            return;
        }
        PlaySe(SE_DECIDE);
        SetOwnState(m_unwrap ? &CShopGrocerScene::StepUnwrap : &CShopGrocerScene::StepWrap);
        return;
    }
    // 3. The conversation is left as it is.
    if ((pressed & pel::kPadCancel) != 0) {
        PlaySe(SE_CANCEL);
        pel::CTaskMng::KillTask(this);
    }
}

void CShopGrocerScene::StepWrap(float /*seconds*/)
{
    int32_t& step = m_ownWork.step;
    if (step == 0) {
        const StockSlot s = GetRucksackView()->GetRucksackSlot(m_selectedSlot);
        m_confirm->SetWrapInfo(IsEmpty(s) ? 0 : s.id, m_unwrap);
        m_confirm->Open(nullptr);
        m_confirm->SetVisible(true);
        step = 1;
    }
    if (step == 1) {
        if (!PanelOpened(*m_confirm)) return;
        m_ruck->ForwardToGrid(false, 0, 0);
        step = 10;
        // Waits a frame before reading input, so the press that chose the cell cannot also cancel
        // the panel.
        return;
    }
    if (step == 10) {
        const bool finished = m_confirm->IsFinished();
        if (!(m_confirm->IsBusy() && (Pressed() & pel::kPadCancel) != 0) && !finished) return;
        if (!finished) PlaySe(SE_CANCEL);
        step = 1000;
    }
    if (step == 1000) {
        m_confirm->Close();
        step = 1001;
    }
    if (!m_confirm->IsCloseDone()) return;
    // The answer is read and applied before OnCloseDone. The refresh then includes the cursor's
    // cell, whose slot may just have changed.
    if (m_confirm->GetResult()) ApplyWrap();
    m_confirm->OnCloseDone();
    m_confirm->SetVisible(false);
    m_ruck->Refresh(false);
    m_ruck->ForwardToGrid(true, 0, 0);
    SetOwnState(&CShopGrocerScene::StepWrapList);
}

// Follows StepWrap's step order on the two-choice panel, but here cancel is taken throughout step
// 10, without asking whether the panel is busy.
void CShopGrocerScene::StepUnwrap(float /*seconds*/)
{
    int32_t& step = m_ownWork.step;
    if (step == 0) {
        m_twoChoice->Init();
        m_twoChoice->Open();
        m_twoChoice->SetVisible(true);
        step = 1;
    }
    if (step == 1) {
        if (!PanelOpened(*m_twoChoice)) return;
        m_ruck->ForwardToGrid(false, 0, 0);
        step = 10;
        return;
    }
    if (step == 10) {
        const bool finished = m_twoChoice->IsFinished();
        if ((Pressed() & pel::kPadCancel) == 0 && !finished) return;
        if (!finished) PlaySe(SE_CANCEL);
        step = 1000;
    }
    if (step == 1000) {
        m_twoChoice->Close(true);
        step = 1001;
    }
    if (!m_twoChoice->IsCloseDone()) return;
    if (m_twoChoice->IsAccepted()) ApplyWrap();
    m_twoChoice->OnCloseDone();
    m_twoChoice->SetVisible(false);
    m_ruck->Refresh(false);
    SetOwnState(&CShopGrocerScene::StepWrapList);
    m_ruck->ForwardToGrid(true, 0, 0);
}
