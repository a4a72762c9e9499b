// The rucksack's side of the item containers and the kitchen: its slots, dimmed where refused.
#include "game/scenes/storage/citemwindowrewindow01.h"

#include <algorithm>

#include "game/scenes/hud/cmainitembar.h"
#include "game/scenes/hud/cmainscene.h"
#include "render/model/cbone.h"
#include "ui/gamestate/itemtableview.h"
#include "ui/gamestate/rucksackview.h"

// Reads the rucksack through RucksackView whenever it is asked and keeps no stacks of its own, so
// a cell index is also the slot index. RefreshCells puts each slot into its cell in the normal
// colour, then ApplyDimming darkens those that Takes refuses for the mode; Refill runs the two in
// that order. HasItemAtCursor asks the same Takes, so a dimmed item is also refused at the cursor.
// TakeCount and PutRecord write straight back to the rucksack.
CItemWindow_re_window_01::CItemWindow_re_window_01(uint8_t gridIndex, int32_t acceptMode)
    : CBoxBaseWindow(gridIndex), mode(acceptMode)
{
    BuildSteps();
}

void CItemWindow_re_window_01::Build() { BuildSteps(); }

void CItemWindow_re_window_01::BuildSteps()
{
    CBoxBaseWindow::Build();
    SetTitleById(kTitleMessage);
    for (int node : kHiddenNodes) {
        pel::SetNodeVisible(frameModel != nullptr ? frameModel->GetNode(static_cast<size_t>(node)) : nullptr, false);
    }
    if (pageLabel != nullptr) pageLabel->SetVisible(false);
    if (!active) {
        UpdateCursorCell();
        UpdateCells(0.0f);
        uiManager->UpdateControls(Eigen::Matrix4f::Identity());
    }
    const CMainItemBar* bar = GetHudItemBar();
    const CMainRuckItem* barCell = bar != nullptr ? bar->GetCursorCell() : nullptr;
    if (barCell != nullptr && barCell->selected) {
        // Only an item already selected on the bar carries over; an index without a cell marks
        // nothing.
        if (CListDisp_pp_item* cell = GetCell(bar->GetCursorIndex() - bar->GetFirstShownIndex())) cell->SetSelected(true);
    }
    // The same 9 that PutRecord measures a slot's room with; keep the two equal.
    itemStackLimit = kRucksackCap;
}

void CItemWindow_re_window_01::Refill()
{
    RefreshCells();
    ApplyDimming();
}

void CItemWindow_re_window_01::RefreshCells()
{
    const RucksackView* rucksackView = GetRucksackView();
    totalCells = kCellsPerPage;
    pageCount = 1;
    pagingOn = false;
    // Level 0 gives one row, 1 gives two, 2 and above three. The clamp keeps at least one row for
    // the cursor to wrap on.
    rows = static_cast<uint16_t>(std::clamp(rucksackView->GetRucksackLevel(), 0, 2) + 1);
    const int32_t slots = rucksackView->GetRucksackSlotCount();
    for (int32_t i = 0; i < slots; ++i) {
        CListDisp_pp_item* cell = GetCell(i);
        if (cell == nullptr) break;
        cell->ShowPlain();
        // Clears the dimming left by an earlier item. A refused slot then stays at normal colour
        // until ApplyDimming runs again.
        cell->ApplyNormalColor();
        cell->SetRucksackItem(i);
    }
}

bool CItemWindow_re_window_01::Takes(int32_t index) const
{
    const RucksackView* rucksackView = GetRucksackView();
    const ItemTableView* itemTable = GetItemTableView();
    const StockSlot slot = rucksackView->GetRucksackSlot(index);
    // An empty slot passes in every mode, so callers that need an item test HoldsItem themselves.
    if (!HoldsItem(slot)) return true;
    switch (mode) {
    // Class 2 divides this mode from the next: an item passes one of them and fails the other.
    case kFridge: return itemTable->GetItemClass(slot.id) != 2;
    case kShelf: return itemTable->GetItemClass(slot.id) == 2;
    case kSeeds: return slot.id >= 371 && slot.id <= 373;
    case kShipping:
        // The gift mark belongs to the slot, so the same item can pass in one slot and be refused
        // in another.
        return slot.id != kNeverShipped && itemTable->GetItemPrice(slot.id) > 0 && rucksackView->GetRucksackSlotGift(index) == 0;
    default: return true;
    }
}

// This only darkens. A cell whose item has become acceptable needs RefreshCells to get its normal
// colour back.
void CItemWindow_re_window_01::ApplyDimming()
{
    const RucksackView* rucksackView = GetRucksackView();
    for (size_t i = 0; i < cells.size(); ++i) {
        const int32_t index = static_cast<int32_t>(i);
        if (HoldsItem(rucksackView->GetRucksackSlot(index)) && !Takes(index)) cells[i]->ApplyDimColor();
    }
}

bool CItemWindow_re_window_01::HasItemAtCursor()
{
    // During a move the question is about the held slot, wherever the cursor is; an empty slot
    // then answers true, and false outside a move.
    const int32_t index = moving ? heldIndex : cursorIndex;
    if (!HoldsItem(GetStack(index))) return moving;
    return Takes(index);
}

// Up and down wrap, so with 3 rows up from row 0 lands on row 2. Left and right stop at the border
// and return true, which tells the caller that the cursor ran into the side.
bool CItemWindow_re_window_01::MoveCursorChecked(int32_t direction)
{
    bool edge = false;
    switch (direction) {
    case kUp:
    case kDown:
        row = direction == kUp ? (row - 1 < 0 ? rows - 1 : row - 1) : (row + 1 >= rows ? 0 : row + 1);
        // With a single row the wrap ends where it began, so no sound is played.
        if (rows >= 2) PlaySeCursorMove();
        break;
    case kRight:
        if (column >= columns - 1) {
            PlaySePageChange();
            column = columns - 1;
            edge = true;
        } else {
            ++column;
            PlaySeCursorMove();
        }
        break;
    case kLeft:
        if (column <= 0) {
            PlaySePageChange();
            column = 0;
            edge = true;
        } else {
            --column;
            PlaySeCursorMove();
        }
        break;
    default:
        break;
    }
    ApplyDimming();
    return edge;
}

void CItemWindow_re_window_01::UpdateCursorCell()
{
    if (!moving) {
        if (cursorCell != nullptr) {
            cursorCell->SetHighlightNodeVisible(false);
            cursorCell->SetCursorVisible(false);
            cursorCell->SetCursorNodeVisible(false);
            cursorCell->PlayDefault();
            cursorCell->Update(0.0f);
        }
        ApplyDimming();
        return;
    }
    if (heldCell != nullptr) {
        heldCell->SetCursorVisible(false);
        // If the held cell is also the cursor cell, just its cursor goes; the highlight and
        // animation stay.
        if (heldCell != cursorCell) {
            heldCell->SetHighlightNodeVisible(false);
            heldCell->PlayDefault();
            heldCell->Update(0.0f);
        }
    }
    heldCell = nullptr;
}

StockSlot CItemWindow_re_window_01::GetStack(int32_t index) const { return GetRucksackView()->GetRucksackSlot(index); }

void CItemWindow_re_window_01::TakeCount(int32_t index, int32_t n) { GetRucksackView()->TakeRucksackCount(index, n); }

bool CItemWindow_re_window_01::IsWrapped(int32_t index) const
{
    return GetRucksackView()->GetRucksackSlotGift(index) != 0;
}

void CItemWindow_re_window_01::Unwrap(int32_t index) { GetRucksackView()->ClearRucksackSlotGift(index); }

// The mode is not asked, as it limits what leaves the rucksack. The search arguments match
// PutRecord's, so on an unchanged rucksack both find the same slot.
bool CItemWindow_re_window_01::CanAcceptItem(const StockSlot& item)
{
    return GetRucksackView()->FindSlotForItem(item.id, item.variant, -1, 0) != -1;
}

// Returns the pieces still to be placed. With 12 pieces and a slot holding 4, room is 5, so 5 are
// added and 7 come back if the add places them all.
int32_t CItemWindow_re_window_01::PutRecord(const StockSlot& item, int32_t count, int32_t& target)
{
    RucksackView* rucksackView = GetRucksackView();
    target = -1;
    const int32_t slot = rucksackView->FindSlotForItem(item.id, item.variant, -1, 0);
    // Without a slot or a positive count target stays -1; a negative count comes back as 0.
    if (slot < 0 || count <= 0) return std::max<int32_t>(count, 0);
    const StockSlot there = rucksackView->GetRucksackSlot(slot);
    const int32_t room = std::max<int32_t>(kRucksackCap - (HoldsItem(there) ? there.count : 0), 0);
    const int32_t n = std::min(count, room);
    int32_t used = -1;
    // The first slot the search names is the one the add fills first.
    const int32_t unplaced = rucksackView->AddItemRecord(item.id, item.variant, n, -1, 0, used);
    target = slot;
    return count - n + unplaced;
}
