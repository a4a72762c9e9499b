// What the slot-rearranging screens share: the detail panel, key repeat, held slot and swap.
#include "game/scenes/menu/citemsortbasescene.h"

#include "render/texture/ctexture.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"
#include "ui/gamestate/rucksackview.h"
#include "ui/items/citemdetailpanel.h"
#include "ui/items/citemselectwindowbase.h"
#include "ui/items/clistdisp_pp_item.h"

namespace {

// Runs the shared part of a slot-rearranging screen. The constructor takes over the pad's key
// repeat and remembers the slot in the player's hand, and the destructor gives the repeat back.
// While the screen runs, DecideSwap reads the pad, moves a stack between the grid's cursorIndex
// and heldIndex, redraws the two cells and the detail panel, and reports the outcome. An accepted
// item move ends in CheckHeldItem, which compares the hand with the slot remembered at the start.
void Play(uint32_t id) { PlaySe(id, 1, 0); }

} // namespace

CItemSortBaseScene::CItemSortBaseScene(bool mode) : itemMode(mode)
{
    detailPanel = std::make_unique<CItemDetailPanel>();
    detailPanel->Create(mode ? CItemDetailPanel::kModeItems : CItemDetailPanel::kModeTools);
    if (detailPanel->model != nullptr) detailPanel->model->UpdateTransforms(nullptr, true);
    pel::CTexture* glyphs = pel::FindTexture(kGlyphTexture);
    // A failed lookup yields the shared fallback texture, which is turned into null so that a
    // missing glyph can be told from a real one.
    glyphTexture = glyphs != pel::GetTextureFallback() ? glyphs : nullptr;
    input = pel::GetFirstPad();
    if (input != nullptr) {
        // The setters hand back the previous values, which the destructor needs to restore the pad
        // for the next screen.
        savedRepeatDelay = input->SetKeyRepeatDelay(kRepeatDelay);
        savedRepeatInterval = input->SetKeyRepeatInterval(kRepeatInterval);
    }
    const RucksackView* view = GetRucksackView();
    const int32_t selected = view->GetRucksackSelectedIndex();
    // An index of -1 means an empty hand; heldSlot then keeps its default value.
    hadHeldSlot = selected != -1;
    if (hadHeldSlot) heldSlot = view->GetRucksackSlot(selected);
}

CItemSortBaseScene::~CItemSortBaseScene()
{
    if (input != nullptr) {
        input->SetKeyRepeatDelay(savedRepeatDelay);
        input->SetKeyRepeatInterval(savedRepeatInterval);
    }
    detailPanel.reset();
}

// Compares ids alone, so a changed count in the same slot is no change. An empty hand or any slot
// other than the selected one answers false.
bool CItemSortBaseScene::IsHeldItemChanged(int32_t index) const
{
    const RucksackView* view = GetRucksackView();
    const int32_t selected = view->GetRucksackSelectedIndex();
    return selected != -1 && index == selected && view->GetRucksackSlot(index).id != heldSlot.id;
}

void CItemSortBaseScene::RefreshItemDetail()
{
    if (itemGrid == nullptr || detailPanel == nullptr) return;
    // During a carry the pad moves heldIndex, so the panel follows that slot instead of the
    // resting cursor.
    const CListDisp_pp_item* cell = itemGrid->GetCell(itemGrid->moving ? itemGrid->heldIndex : itemGrid->cursorIndex);
    if (cell != nullptr) detailPanel->ShowCell(*cell);
}

void CItemSortBaseScene::DrawItemDetail(pel::CContext& context, const pel::geom::Camera& camera)
{
    if (detailPanel != nullptr) detailPanel->Draw(context, camera);
}

int32_t CItemSortBaseScene::DecideSwap(bool force)
{
    const uint32_t pressed = input != nullptr ? input->GetPressed() : 0;
    // 1.
    if ((pressed & pel::kPadDecide) == 0 && !force) {
        if ((pressed & pel::kPadCancel) == 0) return kNothing;
        PlayCancelSe();
        return kCancelled;
    }
    if (itemGrid == nullptr) return kNothing;
    // While the grid carries, its cursor stays on the slot the stack was
    // taken from and the held index follows the pad: the cursor's slot is
    // the source.
    const int32_t cursor = itemGrid->cursorIndex;
    // With a stack taken from slot 3 and the pad on slot 7, cursor is 3 and held is 7, and the
    // move below goes from 3 to 7.
    const int32_t held = itemGrid->heldIndex;
    // 2.
    if (cursor == held) {
        PlayWarningSe();
        return kNothing;
    }
    CListDisp_pp_item* cursorCell = itemGrid->GetCell(cursor);
    CListDisp_pp_item* heldCell = itemGrid->GetCell(held);
    // 3.
    if (!itemMode) {
        if (!itemGrid->TryPlaceItem(cursor, held)) {
            PlayWarningSe();
            return kRefused;
        }
        // Both ends may have changed, so both cells read their slot again; the zero-second update
        // applies it without advancing time.
        for (auto [cell, index] : {std::pair{cursorCell, cursor}, std::pair{heldCell, held}}) {
            if (cell == nullptr) continue;
            cell->SetTool(index);
            cell->Update(0.0f);
        }
        RefreshItemDetail();
        PlayDecideSe();
        return kSwapped;
    }
    // 4.
    if (!itemGrid->HasItemAtCursor()) {
        PlayWarningSe();
        return kNothing;
    }
    // Unlike the tool branch, this may split or merge, so the source slot can still hold the same
    // item afterwards.
    if (!itemGrid->SplitOrMergeStacks(cursor, held)) {
        PlayWarningSe();
        return kRefused;
    }
    for (auto [cell, index] : {std::pair{cursorCell, cursor}, std::pair{heldCell, held}}) {
        if (cell == nullptr) continue;
        cell->SetRucksackItem(index);
        cell->Update(0.0f);
    }
    RefreshItemDetail();
    PlayDecideSe();
    // Comes after the move, since it looks at what the slots contain now.
    CheckHeldItem();
    return kSwapped;
}

// Needs a grid, which DecideSwap has checked. The hand is left alone when its slot took no part in
// the move, or when that slot still has the remembered id, as after a split that leaves some
// behind.
void CItemSortBaseScene::CheckHeldItem()
{
    RucksackView* view = GetRucksackView();
    const int32_t selected = view->GetRucksackSelectedIndex();
    const int32_t cursor = itemGrid->cursorIndex;
    const int32_t held = itemGrid->heldIndex;
    if (selected == -1 || (selected != cursor && selected != held)) return;
    if (view->GetRucksackSlot(selected).id == heldSlot.id) return;
    // The source cell loses its mark in both cases, the destination cell just when the selected
    // slot is the destination.
    if (CListDisp_pp_item* cell = itemGrid->GetCell(cursor)) cell->SetSelected(false);
    if (selected == held) {
        if (CListDisp_pp_item* cell = itemGrid->GetCell(held)) cell->SetSelected(false);
    }
    view->ClearRucksackSelection();
}

// The caller keeps step and markCell between calls. With destination 5 the first call returns
// false and sets step to 1, the second returns true and sets it back to 0; a negative destination
// returns true on the first call.
bool CItemSortBaseScene::StepSplitMark(int32_t& step, CListDisp_pp_item*& markCell, CItemSelectWindowBase& grid,
                                       int32_t destination)
{
    if (step == 0) {
        if (destination < 0) return true;
        markCell = grid.GetCell(destination);
        if (markCell != nullptr) {
            markCell->PlayMove();
            markCell->SetCursorVisible(true);
        }
        step = 1;
        return false;
    }
    step = 0;
    markCell = nullptr;
    return true;
}

void CItemSortBaseScene::PlaySeWindow() { Play(SE_WINDOW_OPEN); }
void CItemSortBaseScene::PlaySeWindow2() { Play(SE_WINDOW_OPEN); }
void CItemSortBaseScene::PlayDecideSe() { Play(SE_DECIDE); }
void CItemSortBaseScene::PlayCancelSe() { Play(SE_CANCEL); }
void CItemSortBaseScene::PlayWarningSe() { Play(SE_WARNING); }
void CItemSortBaseScene::PlayPageChangeSe() { Play(SE_PAGE_CHANGE); }
void CItemSortBaseScene::PlayDoorSe() { Play(SE_DOOR); }
