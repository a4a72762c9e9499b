// The field menu's rucksack page: item grid, detail panel, eating, discarding and splitting.
#include "game/scenes/menu/cmenuruckwindow.h"

#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/field/ctaskmaingame.h"
#include "game/scenes/hud/cmainherogauge.h"
#include "game/scenes/hud/cmainitembar.h"
#include "game/scenes/hud/cmainscene.h"
#include "game/scenes/menu/cpropertyppwin01.h"
#include "game/scenes/menu/ctotalselwindow.h"
#include "render/model/cbone.h"
#include "storage/playdata/cplaydata.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"
#include "ui/crmenudata.h"
#include "ui/gamestate/itemtableview.h"
#include "ui/gamestate/playerview.h"
#include "ui/gamestate/recordsview.h"
#include "ui/gamestate/rucksackview.h"
#include "ui/items/citemdetailpanel.h"
#include "ui/items/clistdisp_pp_item.h"

namespace {

// Runs the rucksack page as a small state machine: Update calls the member function held in state,
// and Enter swaps it and restarts a short cooldown. StateSelect is the hub, from which a move, an
// eat, a discard or a one-piece split starts, and each of them returns to it. Pad and keys are
// read inside the states, while touches arrive through OnEvent and end in the same DecideItem or
// picker calls. Item counts change through the rucksack view, after which the cells and the detail
// panel are refreshed. Build must run first, since the states use the grid, panel and pickers
// without testing them.
void Play(uint32_t id) { PlaySe(id, 1, 0); }

bool IsEmptySlot(const StockSlot& slot) { return slot.id == RucksackView::kNoItem || slot.count <= 0; }

} // namespace

// Works on the offset from kFirstEvent: 0 to 2 choose a digit, odd offsets 3, 5 and 7 count up,
// even offsets 4, 6 and 8 count down. The arrows name no digit, so a select has to come first to
// change which one they step.
bool ForwardMenuPickerEvent(CTotalSelWindow& picker, int32_t event)
{
    switch (event - CTotalSelWindow::kFirstEvent) {
    case 0:
    case 1:
    case 2: picker.SelectDigit(MenuPickerDigit(event)); return true;
    case 3:
    case 5:
    case 7: picker.CountUp(); return true;
    case 4:
    case 6:
    case 8: picker.CountDown(); return true;
    default: return false;
    }
}

// Walks the recipe rows once, marking and counting in the same pass. With 40 countable rows and 39
// already flagged, eating the last dish flags it and gives marked 40 against counted 40, which
// reaches the achievement.
void UnlockRecipesForItem(int32_t item)
{
    // 1.
    if (CTaskMainGame::GetInstance() == nullptr) return;
    CPlaydata* playdata = GetPlaydata();
    if (playdata == nullptr) return;
    // 2.
    int counted = 0;
    int marked = 0;
    if (const CRMenuData* menu = CRMenuData::GetInstance()) {
        for (const CookParamRow& row : menu->GetRecipeRows()) {
            // Hidden rows are left out of both counts, so they can neither block the achievement
            // nor be flagged from here.
            if (row.Word(CookParamRow::kHidden) == 1) continue;
            const int32_t dish = row.Word(CookParamRow::kDish);
            const int32_t kind = GetItemTableView()->GetItemFoodKind(dish);
            // Only food kinds 0 and 1 take part; StateEat plays the eating sound for 0 and the
            // drinking sound for the rest.
            if (kind != 0 && kind != 1) continue;
            ++counted;
            const int32_t recipe = row.Word(CookParamRow::kId);
            // The flag is set before the test below, so the dish just eaten already counts in this
            // pass. Several rows may name the same dish, and each one's recipe is flagged.
            if (dish == item) playdata->SetFlag(CMenuRuckWindow::kRecipeFlagSet, recipe, true);
            if (playdata->TestFlag(CMenuRuckWindow::kRecipeFlagSet, recipe)) ++marked;
        }
    }
    // 3. With no dish to count, nothing has been eaten "all of".
    if (counted == 0 || marked < counted) return;
    if (!GetRecordsView()->IsAchievementUnlocked(CMenuRuckWindow::kAchievementAllDishes)) {
        GetRecordsView()->UnlockAchievement(CMenuRuckWindow::kAchievementAllDishes);
    }
}

CMenuRuckWindow::CMenuRuckWindow(CMenuScene* scene, pel::CUIModel* model, int tab)
    : CMenuBase(scene, model, tab), CItemSortBaseScene(true), parentScene(scene)
{
}

CMenuRuckWindow::CMenuRuckWindow(CRUIBaseScene* owner, int tab)
    : CMenuBase(nullptr, nullptr, tab), CItemSortBaseScene(true), parentScene(owner)
{
}

// The pickers were built on nodes of detailPanel, which belongs to a base class and so still
// exists while this body runs. itemGrid is only a borrowed pointer to grid and is cleared so that
// the base is not left with a dangling one.
CMenuRuckWindow::~CMenuRuckWindow()
{
    grid.reset();
    eatPicker.reset();
    discardPicker.reset();
    itemGrid = nullptr;
}

CMainHeroGauge* CMenuRuckWindow::HeroGauge()
{
    CMainScene* hud = CMainScene::GetInstance();
    return hud != nullptr ? hud->GetHeroGauge() : nullptr;
}

void CMenuRuckWindow::StepGauge(float seconds)
{
    if (CMainHeroGauge* gauge = HeroGauge()) gauge->Step(seconds);
}

// Stands in for the gauge when StateEatAnimation has none to wait for. Without an active player
// the stamina goes to the player view and the result is false, so the menu stays open.
bool CMenuRuckWindow::GiveEatenAtOnce(int32_t stamina, int32_t fatigue)
{
    if (CPlayer* player = GetActivePlayer()) return player->SpendStamina(stamina, fatigue);
    if (PlayerView* view = GetPlayerView()) view->AddPlayerStamina(stamina);
    return false;
}

// Does not touch step. StateEatAnimation expects to start on step 0, so whoever leaves a stepped
// state has to put it back to 0.
void CMenuRuckWindow::Enter(StateFunc next)
{
    state = next;
    cooldown = kCooldown;
}

void CMenuRuckWindow::Guide(int32_t type)
{
    if (m_scene != nullptr) m_scene->ReplaceGuide(type);
}

void CMenuRuckWindow::Build()
{
    // 2.
    grid = std::make_unique<CProperty_pp_win_01>();
    detailPanel = std::make_unique<CItemDetailPanel>();
    detailPanel->Create(CItemDetailPanel::kModeItems);
    // 3.
    itemGrid = grid.get();
    grid->Build();
    for (size_t i = 0; i < grid->cells.size(); ++i) {
        if (grid->cells[i] != nullptr) {
            // The event carries the cell index: cell 12 gets kFirstCellEvent + 12, and OnEvent
            // subtracts the base to get 12 back. At most kCellEvents cells can be told apart this
            // way.
            grid->cells[i]->CreateTouch(parentScene, kFirstCellEvent + static_cast<int32_t>(i), CMainItemBar::kTouchNode);
        }
    }
    grid->SetCellsEnabled(false);
    // 4.
    eatPicker = std::make_unique<CTotalEatSelWindow>(detailPanel->node50);
    // Both pickers take nodes of the detail panel, node50 for eating and node51 for discarding, so
    // the panel has to be created before them.
    discardPicker = std::make_unique<CTotalTrashSelWindow>(detailPanel->node51);
    eatPicker->CreateButtons(parentScene);
    discardPicker->CreateButtons(parentScene);
    // 5.
    if (detailPanel->model != nullptr) detailPanel->model->UpdateTransforms(nullptr, true);
    RefreshItemDetail();
    // The qualified name makes this a direct call, so a derived page's own OnDeselect is not run
    // from here. The page stays hidden until OnSelect.
    CMenuRuckWindow::OnDeselect();
    // 6.
    input = pel::GetFirstPad();
    Enter(&CMenuRuckWindow::StateSelect);
}

// The cooldown is ticked last, so one set by Enter during this update drops from 5 to 4 at once
// and reaches 0 four updates later.
void CMenuRuckWindow::Update(float seconds)
{
    if (state != nullptr) (this->*state)(seconds);
    if (detailPanel != nullptr) detailPanel->Update();
    if (grid != nullptr) grid->UpdateCells(seconds);
    TickCooldown();
}

void CMenuRuckWindow::TickCooldown()
{
    if (cooldown > 0) --cooldown;
}

void CMenuRuckWindow::Draw(pel::CContext& context, const pel::geom::Camera& camera)
{
    if (grid != nullptr) grid->Draw(context, camera);
    // The base version must be named here: this class overrides DrawItemDetail to call Draw, so a
    // plain call would recurse without end.
    CItemSortBaseScene::DrawItemDetail(context, camera);
    if (eatPicker != nullptr) eatPicker->Draw(context, camera);
    if (discardPicker != nullptr) discardPicker->Draw(context, camera);
    if (CMainScene* hud = CMainScene::GetInstance()) hud->DrawHeroGauge(context, camera);
}

void CMenuRuckWindow::DrawItemDetail(pel::CContext& context, const pel::geom::Camera& camera) { Draw(context, camera); }

void CMenuRuckWindow::OnSelect()
{
    if (grid != nullptr) grid->SetFrameVisible(true);
    if (detailPanel != nullptr) detailPanel->Show();
    if (grid != nullptr) grid->SetCellsEnabled(true);
}

void CMenuRuckWindow::OnDeselect()
{
    if (grid != nullptr) grid->SetFrameVisible(false);
    if (detailPanel != nullptr) detailPanel->Hide();
    if (grid != nullptr) grid->SetCellsEnabled(false);
}

void CMenuRuckWindow::OnShown()
{
    Guide(kGuideSelect);
    if (detailPanel != nullptr) detailPanel->OnInputDeviceChanged();
}

void CMenuRuckWindow::OnInputDeviceChanged()
{
    if (detailPanel != nullptr) detailPanel->OnInputDeviceChanged();
}

// The menu scene asks this before it accepts Cancel, a tab button or a tab touch. Requiring
// StateSelect keeps a Cancel meant for a picker from closing the menu, and the cooldown holds that
// off a little longer after the return.
bool CMenuRuckWindow::CanLeave() { return state == &CMenuRuckWindow::StateSelect && cooldown == 0; }

void CMenuRuckWindow::Close()
{
    // The held item is cleared only if hadHeldSlot is set and the selection has since gone, as
    // happens when TakeAtCursor or a split uses up the selected slot.
    if (!hadHeldSlot || GetRucksackView()->GetRucksackSelectedIndex() != -1) return;
    if (CPlayer* player = GetActivePlayer()) player->ClearHeldItem();
}

void CMenuRuckWindow::ForwardToGrid(bool a, int /*b*/, int /*c*/)
{
    if (grid != nullptr) grid->SetCellsEnabled(a);
}

void CMenuRuckWindow::OnEvent(int event, int /*a*/, int /*b*/)
{
    // 1.
    const int32_t n = event - kFirstCellEvent;
    // Events in the cell range end here in every state, so a tap on a cell does nothing while a
    // picker is open or an animation runs.
    if (n >= 0 && n < kCellEvents) {
        if (grid == nullptr || n >= static_cast<int32_t>(grid->cells.size())) return;
        if (state == &CMenuRuckWindow::StateSelect) {
            // The old cursor is read before SetCursor moves it. The first tap on a cell only moves
            // the cursor and shows its details; a second tap on the same cell picks the item up.
            const int32_t before = grid->cursorIndex;
            grid->SetCursor(n);
            grid->UpdateCursorCell();
            if (n == before) DecideItem();
            else RefreshItemDetail();
        } else if (state == &CMenuRuckWindow::StateMove) {
            // While an item is carried, one tap both aims and drops.
            grid->SetHeldCursor(n);
            grid->UpdateCursorCell();
            DecideItem();
        }
        return;
    }
    // 2.
    if (detailPanel == nullptr) return;
    // Which picker gets the event is decided by the visible panel node, the same nodes that
    // StateSelect shows and the eat and discard states hide.
    if (pel::IsNodeVisible(detailPanel->node50, false) && eatPicker != nullptr) {
        if (ForwardMenuPickerEvent(*eatPicker, event)) eatPicker->RefreshTotals();
    } else if (pel::IsNodeVisible(detailPanel->node51, false) && discardPicker != nullptr) {
        if (ForwardMenuPickerEvent(*discardPicker, event)) discardPicker->UpdateControls();
    }
}

// The touch counterpart of the pad handling in StateSelect and StateMove. Being virtual, it lets a
// derived page give a tap another meaning.
void CMenuRuckWindow::DecideItem()
{
    if (grid == nullptr) return;
    if (state == &CMenuRuckWindow::StateSelect) {
        if (IsEmptySlot(GetRucksackView()->GetRucksackSlot(grid->cursorIndex))) return;
        PlayDecideSe();
        grid->BeginMove();
        Enter(&CMenuRuckWindow::StateMove);
        Guide(kGuideBusy);
    } else if (state == &CMenuRuckWindow::StateMove) {
        // Anything but a completed swap leaves the item in hand and the state unchanged, so the
        // player can try another cell.
        if (DecideSwap(true) != kSwapped) return;
        grid->EndMove();
        Enter(&CMenuRuckWindow::StateSelect);
        Guide(kGuideSelect);
    }
}

// The slot is read again after the take. Taking 2 of 3 leaves 1 and the selection stays; taking
// all 3 empties the slot, and a selection on it is cleared so that it does not point at nothing.
void CMenuRuckWindow::TakeAtCursor(int32_t n)
{
    RucksackView* view = GetRucksackView();
    const int32_t i = grid->cursorIndex;
    view->TakeRucksackCount(i, n);
    if (CListDisp_pp_item* cell = grid->GetCell(i)) cell->SetRucksackItem(i);
    if (view->GetRucksackSelectedIndex() == i && IsEmptySlot(view->GetRucksackSlot(i))) {
        view->ClearRucksackSelection();
    }
}

// Handles at most one action per update, in the order eat, discard, pick up, split. The grid is
// updated first, so the action applies to the cell the cursor has just reached.
void CMenuRuckWindow::StateSelect(float seconds)
{
    RucksackView* view = GetRucksackView();
    // 1.
    grid->Update(seconds);
    const int32_t i = grid->cursorIndex;
    // A copy, so the split below still hands over the item as it was before the count is lowered.
    const StockSlot s = view->GetRucksackSlot(i);
    const bool empty = IsEmptySlot(s);
    const uint32_t pressed = input != nullptr ? input->GetPressed() : 0;
    const uint32_t repeat = input != nullptr ? input->GetRepeat() : 0;
    auto key = [this](uint8_t code) { return input != nullptr && input->IsKeyTrigger(code); };
    // Repeats count as well as presses, so holding the button splits one piece after another, each
    // time StateSplitMark comes back here.
    const bool splitAsked =
        ((pressed | repeat) & pel::kPadY) != 0 || (input != nullptr && input->IsKeyRepeat(kKeySplit));
    // 2.
    if (((pressed & pel::kPadX) != 0 || key(kKeyEat)) && !empty && detailPanel->eatState != 0) {
        Guide(kGuideBusy);
        Enter(&CMenuRuckWindow::StateEat);
        // The picker gets its slot before it is activated and shown, so it does not open on the
        // slot of an earlier use.
        eatPicker->SetSlot(s);
        eatPicker->SetActive(true);
        pel::SetNodeVisible(detailPanel->node50, true);
        PlaySeWindow();
        return;
    }
    // 3.
    if (((pressed & pel::kPadStart) != 0 || key(kKeyDiscard)) && !empty && detailPanel->trashState != 0) {
        Guide(kGuideBusy);
        Enter(&CMenuRuckWindow::StateDiscard);
        discardPicker->SetSlot(s);
        discardPicker->SetActive(true);
        pel::SetNodeVisible(detailPanel->node51, true);
        PlaySeWindow();
        return;
    }
    if (!empty) {
        // 4.
        if ((pressed & pel::kPadDecide) != 0) {
            PlayDecideSe();
            grid->BeginMove();
            Enter(&CMenuRuckWindow::StateMove);
            Guide(kGuideBusy);
        } else if (splitAsked) {
            const uint8_t f = view->GetRucksackSlotGift(i);
            // Room is checked before anything changes; without a place for the piece, the slot
            // keeps its full count.
            if (!grid->CanAddToOtherSlot(s, f)) {
                PlayWarningSe();
                return;
            }
            splitDestination = -1;
            // One piece is added elsewhere and then one is taken here, so the total stays the
            // same: a stack of 5 becomes 4 and 1. splitDestination receives the slot that got the
            // piece, for the flag refresh and for StateSplitMark.
            grid->AddToOtherSlot(s, 1, &splitDestination, f);
            view->TakeRucksackCount(i, 1);
            // Splitting off the only piece moves it and empties this slot, so a selection on it
            // has to go too.
            if (hadHeldSlot && view->GetRucksackSelectedIndex() == i && IsEmptySlot(view->GetRucksackSlot(i))) {
                flagA = true;
                view->ClearRucksackSelection();
            }
            if (f != 0) view->RefreshRucksackSlotFlag(splitDestination);
            grid->RefreshCells();
            RefreshItemDetail();
            PlayDecideSe();
            Enter(&CMenuRuckWindow::StateSplitMark);
            return;
        }
    } else if ((pressed & (pel::kPadDecide | pel::kPadY)) != 0 || (repeat & pel::kPadY) != 0 || key(kKeyDiscard)) {
        // 5.
        PlayWarningSe();
    }
    // 6.
    if (grid->changed) RefreshItemDetail();
}

// A swap and a cancel end the move in the same way; any other result keeps the item carried for
// the next update.
void CMenuRuckWindow::StateMove(float seconds)
{
    grid->Update(seconds);
    const int32_t result = DecideSwap(false);
    if (result == kCancelled || result == kSwapped) {
        grid->EndMove();
        Enter(&CMenuRuckWindow::StateSelect);
        Guide(kGuideSelect);
    }
    if (grid->changed) RefreshItemDetail();
}

void CMenuRuckWindow::StateEat(float seconds)
{
    // 1.
    StepGauge(seconds);
    const uint32_t pressed = input != nullptr ? input->GetPressed() : 0;
    // 2.
    if ((pressed & pel::kPadCancel) != 0) {
        Guide(kGuideSelect);
        Enter(&CMenuRuckWindow::StateSelect);
        eatPicker->SetActive(false);
        pel::SetNodeVisible(detailPanel->node50, false);
        // StateSelect does not step the gauge, so the reset is followed by one last step here.
        if (CMainHeroGauge* gauge = HeroGauge()) {
            gauge->ResetClips();
            gauge->Step(seconds);
        }
        PlaySeWindow();
        return;
    }
    // 3.
    if (!eatPicker->Update()) return;
    // The item is read now because the pieces are only taken later, in StateEatAnimation, when the
    // slot may become empty.
    const StockSlot eaten = GetRucksackView()->GetRucksackSlot(grid->cursorIndex);
    UnlockRecipesForItem(eaten.id);
    Enter(&CMenuRuckWindow::StateEatAnimation);
    StepGauge(seconds);
    Play(GetItemTableView()->GetItemFoodKind(eaten.id) == 0 ? SE_EAT : SE_DRINK);
}

// Runs in three steps: step 0 restarts the gauge icons, step 1 waits for the gauge's step function
// and then takes the eaten pieces, step 2 waits for the gauge to settle and returns to
// StateSelect.
void CMenuRuckWindow::StateEatAnimation(float seconds)
{
    CMainHeroGauge* gauge = HeroGauge();
    if (step == 0) {
        if (gauge != nullptr) {
            gauge->ResetIcons();
            gauge->SetIconState(false);
        }
        step = 1;
        return;
    }
    if (gauge != nullptr) gauge->Step(seconds);
    // A gauge without its layout never steps: nothing to wait for.
    const bool animated = gauge != nullptr && gauge->IsBuilt();
    if (step == 1) {
        if (animated && gauge->HasStepFunction()) return;
        // No gauge hands the change over: the player takes it now.
        if (!animated) eatenCondition = GiveEatenAtOnce(eatPicker->staminaTotal, eatPicker->fatigueTotal);
        TakeAtCursor(eatPicker->count);
        Guide(kGuideSelect);
        eatPicker->SetActive(false);
        pel::SetNodeVisible(detailPanel->node50, false);
        step = 2;
        return;
    }
    if (animated && !(gauge->IsIdle() && gauge->IsDefault())) return;
    Enter(&CMenuRuckWindow::StateSelect);
    // Put back for the next meal, which would otherwise skip step 0. StateSplitMark uses the same
    // field.
    step = 0;
    RefreshItemDetail();
    // The menu goes on to close only if eating changed the player's condition, told by the gauge
    // if it was animated and by eatenCondition otherwise.
    if (!(animated ? gauge->GetCondition() : eatenCondition)) return;
    if (hadHeldSlot && GetRucksackView()->GetRucksackSelectedIndex() == -1) {
        if (CPlayer* player = GetActivePlayer()) player->RequestStowHeldItem();
    }
    if (m_scene != nullptr) m_scene->RequestClose();
}

void CMenuRuckWindow::StateDiscard(float /*seconds*/)
{
    const uint32_t pressed = input != nullptr ? input->GetPressed() : 0;
    // 1.
    if ((pressed & pel::kPadCancel) != 0) {
        Guide(kGuideSelect);
        Enter(&CMenuRuckWindow::StateSelect);
        discardPicker->SetActive(false);
        pel::SetNodeVisible(detailPanel->node51, false);
        PlaySeWindow();
        return;
    }
    // 2.
    if (!discardPicker->Update()) return;
    Guide(kGuideSelect);
    Enter(&CMenuRuckWindow::StateSelect);
    discardPicker->SetActive(false);
    pel::SetNodeVisible(detailPanel->node51, false);
    // No animation follows a discard, so the pieces go in the same update, and the details are
    // refreshed only after that.
    TakeAtCursor(discardPicker->count);
    Play(SE_THROW);
    RefreshItemDetail();
}

void CMenuRuckWindow::StateSplitMark(float /*seconds*/)
{
    // Called each update until StepSplitMark reports true. Until then CanLeave is false and taps
    // on cells are ignored.
    if (StepSplitMark(step, markCell, *grid, splitDestination)) Enter(&CMenuRuckWindow::StateSelect);
}
