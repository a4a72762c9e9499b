// The item grid: pad cursor, move mode, partner grid and the rules by which two slots combine.
#include "ui/items/citemselectwindowbase.h"

#include <algorithm>

#include "render/model/cbone.h"
#include "render/texture/ctexture.h"
#include "storage/arc/carcmng.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "sys/releasedeferred.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"
#include "ui/gamestate/gamestatetypes.h"
#include "ui/gamestate/itemtableview.h"
#include "ui/gamestate/rucksackview.h"
#include "ui/gamestate/toolview.h"

namespace {

constexpr uint32_t kUiWidth = 1920;
constexpr uint32_t kUiHeight = 1080;
constexpr float kCameraDistance = 100.0f;
// A rucksack item slot never holds more, whatever a grid allows.
constexpr int32_t kRucksackSlotLimit = 9;

} // namespace

CItemSelectWindowBase::CItemSelectWindowBase(uint8_t gridKind) : kind(gridKind) { Init(); }

CItemSelectWindowBase::CItemSelectWindowBase(CItemSelectWindowBase* other, uint8_t gridKind) : kind(gridKind)
{
    Init();
    // The link goes both ways, and the new grid starts inactive so that `other` keeps the input
    // until the cursor crosses over or Focus is called.
    partner = other;
    if (other != nullptr) other->partner = this;
    active = false;
}

void CItemSelectWindowBase::Init()
{
    uiManager = std::make_unique<pel::CUIManager>();
    updateFunc = &CItemSelectWindowBase::UpdateCursorMode;
    camera.Setup(kUiWidth, kUiHeight, pel::CUICamera::kModeOrtho);
    camera.m_zoom = kCameraDistance;
    // Comes after the zoom is set, so that the camera is computed with it.
    camera.UpdateAll();
    if (pel::CControllerOld* pad = pel::GetFirstPad()) {
        // The repeat timings belong to the pad, not to the grid, so the old ones are kept for the
        // destructor. A second grid made while the first lives saves the first one's values;
        // destroying them in reverse order brings back the original timings.
        savedRepeatDelay = pad->GetKeyRepeatDelay();
        savedRepeatInterval = pad->GetKeyRepeatInterval();
        repeatSaved = true;
        pad->SetKeyRepeatDelay(kRepeatDelay);
        pad->SetKeyRepeatInterval(kRepeatInterval);
    }
    pel::CTexture* glyphs = pel::FindTexture(kGlyphTexture);
    // A lookup that ends in the fallback texture is stored as null, so a missing glyph texture can
    // be told from a real one.
    glyphTexture = glyphs != pel::GetTextureFallback() ? glyphs : nullptr;
}

CItemSelectWindowBase::~CItemSelectWindowBase()
{
    // Nothing is restored when no pad was there at construction, since no timings were saved then.
    if (pel::CControllerOld* pad = pel::GetFirstPad(); pad != nullptr && repeatSaved) {
        pad->SetKeyRepeatDelay(savedRepeatDelay);
        pad->SetKeyRepeatInterval(savedRepeatInterval);
    }
    // Clears the other grid's pointer only if it still points here, so it is not left with a
    // destroyed partner.
    if (partner != nullptr && partner->partner == this) partner->partner = nullptr;
    // The labels sit on the cells' models, and the cells hang on the row
    // models: both go before the models.
    uiManager.reset();
    cells.clear();
    pel::ReleaseDeferred(frameModel.release());
    for (std::unique_ptr<pel::CUIModel>& rowModel : rowModels) pel::ReleaseDeferred(rowModel.release());
    // The global camera pointer must not go on pointing at a member of a destroyed grid.
    if (pel::currentUICamera == &camera) pel::currentUICamera = &pel::defaultUICamera;
}

// Must run before CreateCells, which makes cellCount cells. A size of 0 becomes 1, which also
// keeps the divisions by `columns` valid: 0 by 5 gives 1 by 5, five cells. The product has to fit
// 16 bits.
void CItemSelectWindowBase::SetGridSize(uint16_t gridColumns, uint16_t gridRows)
{
    columns = std::max<uint16_t>(gridColumns, 1);
    rows = std::max<uint16_t>(gridRows, 1);
    cellCount = static_cast<uint16_t>(columns * rows);
}

// Null for an index outside the grid and before the cells exist, so callers test the result.
CListDisp_pp_item* CItemSelectWindowBase::GetCell(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < cells.size() ? cells[static_cast<size_t>(index)].get() : nullptr;
}

void CItemSelectWindowBase::CreateCells(const std::vector<std::string>& parents)
{
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    const pel::zem::Bytes image = arcs != nullptr ? arcs->FindEntry(CListDisp_pp_item::kLayoutName) : pel::zem::Bytes{};
    // The cells are made once; a second call or a missing layout changes nothing.
    if (image.empty() || !cells.empty()) return;
    for (int32_t i = 0; i < cellCount; ++i) {
        // Cells run row by row: with 9 columns, cell 12 hangs on row model 1 under parent name 3.
        // The row models must therefore be there before this call.
        const size_t rowIndex = static_cast<size_t>(i / columns);
        pel::CUIModel* rowModel = rowIndex < rowModels.size() ? rowModels[rowIndex].get() : nullptr;
        const size_t parentIndex = static_cast<size_t>(i % columns);
        const std::string parentName = parentIndex < parents.size() ? parents[parentIndex] : std::string();
        cells.push_back(std::make_unique<CListDisp_pp_item>(image, rowModel, parentName));
        // The label's address stays valid while the vector grows, because only the pointers to the
        // cells move.
        uiManager->AddControl(&cells.back()->countLabel);
    }
    // front() needs at least one cell, which the minimum grid size of 1 by 1 gives.
    cursorCell = cells.front().get();
    cursorCell->PlaySelect2();
    cursorCell->SetCursorNodeVisible(true);
}

// Sets the numbers only; the marked cell follows at the next Step or Focus. With 9 columns, index
// 13 becomes row 1, column 4.
void CItemSelectWindowBase::SetCursor(int32_t index)
{
    cursorIndex = index;
    row = index / columns;
    column = index % columns;
}

// Uses the same row and column as SetCursor, so whichever is called last decides where the next
// direction starts from.
void CItemSelectWindowBase::SetHeldCursor(int32_t index)
{
    heldIndex = index;
    row = index / columns;
    column = index % columns;
}

// The reverse of SetCursor: row 1, column 4 of 9 columns gives 13.
void CItemSelectWindowBase::StoreCursorIndex() { cursorIndex = row * columns + column; }

void CItemSelectWindowBase::StoreHeldIndex() { heldIndex = row * columns + column; }

void CItemSelectWindowBase::BeginMove()
{
    heldIndex = cursorIndex;
    // Equal to heldIndex, so Step reports no change until the held cursor really moves.
    lastHeldIndex = heldIndex;
    // cursorCell is left alone and goes on naming the cell the move started from, while heldCell
    // travels.
    heldCell = GetCell(cursorIndex);
    if (heldCell != nullptr) {
        heldCell->PlaySelect2();
        heldCell->SetCursorNodeVisible(false);
        heldCell->SetCursorVisible(true);
    }
    previousHeldCell = nullptr;
    moving = true;
    // From here Update runs Step(true), which moves heldIndex instead of cursorIndex.
    updateFunc = &CItemSelectWindowBase::UpdateMoveMode;
}

void CItemSelectWindowBase::EndMove()
{
    if (heldCell != nullptr) {
        heldCell->SetCursorVisible(false);
        heldCell->PlayDefault();
    }
    // If the move ends where it began, the lines above have just cleared the cursor's own cell, so
    // its mark is put back. Elsewhere row and column still name the last held position: the next
    // Step(false) stores it in cursorIndex and, if it differs from lastCursorIndex, moves the
    // cursor there.
    if (heldIndex == cursorIndex && cursorCell != nullptr) {
        cursorCell->PlaySelect2();
        cursorCell->SetCursorNodeVisible(true);
    }
    moving = false;
    updateFunc = &CItemSelectWindowBase::UpdateCursorMode;
}

// Looks the cell up from the stored index, so that index must be set first. lastCursorIndex and
// lastHeldIndex stay as they are, so the next Step reports a change when the new index differs
// from them.
void CItemSelectWindowBase::Focus()
{
    active = true;
    inputSeen = true;
    CListDisp_pp_item* cell = nullptr;
    if (moving) {
        cell = heldCell = GetCell(heldIndex);
        if (cell != nullptr) {
            cell->SetCursorVisible(true);
            // The cell the move started from is spared, so it keeps its look as the source.
            if (cell != cursorCell) {
                cell->SetCursorNodeVisible(false);
                cell->PlayDefault();
            }
        }
    } else {
        cell = cursorCell = GetCell(cursorIndex);
        if (cell != nullptr) {
            cell->SetCursorNodeVisible(true);
            cell->SetCursorVisible(false);
            cell->PlaySelect2();
        }
    }
    // Zero seconds lets the cell take on its new look without moving its animation on.
    if (cell != nullptr) cell->Update(0.0f);
}

void CItemSelectWindowBase::Blur()
{
    active = false;
    inputSeen = false;
    UpdateCursorCell();
}

// Takes the marks off the current cell when the grid loses the focus. During a move the cell it
// started from keeps its animation.
void CItemSelectWindowBase::UpdateCursorCell()
{
    if (moving) {
        if (heldCell == nullptr) return;
        heldCell->SetCursorVisible(false);
        if (heldCell != cursorCell) heldCell->PlayDefault();
        return;
    }
    if (cursorCell == nullptr) return;
    cursorCell->SetCursorNodeVisible(false);
    cursorCell->SetCursorVisible(false);
    cursorCell->PlayDefault();
}

void CItemSelectWindowBase::SetFrameVisible(bool on) { pel::SetNodeVisible(frameNode, on); }

void CItemSelectWindowBase::Update(float seconds)
{
    // `changed` holds for one Update only, so an owner has to read it before the next.
    changed = false;
    // An inactive grid reads no input, which keeps two linked grids from both following the pad.
    if (active) {
        if (updateFunc != nullptr) (this->*updateFunc)(seconds);
        pel::CUICamera* previous = pel::currentUICamera;
        // The controls are updated under this grid's own camera; the previous one is put back for
        // whatever is updated next.
        pel::currentUICamera = &camera;
        uiManager->UpdateControls(Eigen::Matrix4f::Identity());
        pel::currentUICamera = previous;
    }
    CListDisp_pp_item* special[] = {cursorCell, previousCursorCell, heldCell, previousHeldCell};
    for (size_t i = 0; i < std::size(special); ++i) {
        // One cell can hold several of these roles, for example cursorCell and heldCell right
        // after BeginMove. A pointer already met earlier in the array is skipped, so this loop
        // updates it once.
        if (special[i] == nullptr || std::find(special, special + i, special[i]) != special + i) continue;
        special[i]->Update(seconds);
    }
    UpdateCells(seconds);
}

void CItemSelectWindowBase::UpdateCells(float seconds)
{
    for (const std::unique_ptr<CListDisp_pp_item>& cell : cells) {
        CListDisp_pp_item* c = cell.get();
        if (active && (c == cursorCell || c == previousCursorCell || c == heldCell || c == previousHeldCell)) continue;
        c->Update(seconds);
    }
}

// Does not ask for `active`, so a grid without the focus is still drawn. The labels come last,
// after the cells they belong to.
void CItemSelectWindowBase::Draw(pel::CContext& context, const pel::geom::Camera& drawCamera)
{
    if (frameModel != nullptr) frameModel->Draw(context, drawCamera);
    for (const std::unique_ptr<CListDisp_pp_item>& cell : cells) cell->DrawModel(context, drawCamera);
    uiManager->DrawControls(context, drawCamera, false);
}

int32_t CItemSelectWindowBase::GetDirectionInput()
{
    const pel::CControllerOld* pad = pel::GetFirstPad();
    // A held button counts through its repeat bit, at the timings Init has set. Without a pad the
    // word is 0 and no direction results.
    const uint32_t word = pad != nullptr ? (pad->GetPressed() | pad->GetRepeat()) : 0;
    static constexpr struct {
        uint32_t bit;
        int32_t direction;
    } kBits[] = {{pel::kPadUp, kUp},     {pel::kPadRight, kRight},         {pel::kPadDown, kDown},
                 {pel::kPadLeft, kLeft}, {pel::kPadWheelUp, kWheelUp}, {pel::kPadWheelDown, kWheelDown}};
    int32_t direction = kNoDirection;
    // The first matching entry wins, so up and right together give up only; there are no diagonal
    // steps.
    for (const auto& b : kBits) {
        if ((word & b.bit) != 0) {
            direction = b.direction;
            break;
        }
    }
    inputSeen = direction != kNoDirection;
    return direction;
}

// Wraps at every edge: in a grid of 9 columns, right from column 8 goes to column 0, and left from
// 0 goes to 8.
void CItemSelectWindowBase::MoveCursor(int32_t direction)
{
    switch (direction) {
    case kUp:
        row = row - 1 < 0 ? rows - 1 : row - 1;
        break;
    case kRight:
        column = column + 1 >= columns ? 0 : column + 1;
        break;
    case kDown:
        row = row + 1 >= rows ? 0 : row + 1;
        break;
    case kLeft:
        column = column - 1 < 0 ? columns - 1 : column - 1;
        break;
    default:
        // The wheel directions and "none" end here, without a move or a sound.
        return;
    }
    // With one row, up and down wrap onto the same row, so no sound is played.
    if ((direction == kUp || direction == kDown) && rows < 2) return;
    PlaySeCursorMove();
}

// True means the cursor stands at the left or right edge and has not moved, which Step takes as
// the sign to cross to the partner. Up and down still wrap inside the grid.
bool CItemSelectWindowBase::MoveCursorChecked(int32_t direction)
{
    if (direction == kRight && column >= columns - 1) return true;
    if (direction == kLeft && column <= 0) return true;
    MoveCursor(direction);
    return false;
}

void CItemSelectWindowBase::EnterPartner(bool held)
{
    // Column 0 counts as leaving to the left and enters at the partner's last column; any other
    // column enters at its first.
    partner->column = column != 0 ? 0 : partner->columns - 1;
    // A shorter partner takes the nearest row it has: row 4 lands on row 2 of a grid with three
    // rows.
    partner->row = std::min<int32_t>(row, partner->rows - 1);
    // The index is stored before Focus, which reads it. Focus chooses between the two indexes by
    // the partner's own `moving`, so both grids must be in the same mode.
    if (held) {
        partner->StoreHeldIndex();
    } else {
        partner->StoreCursorIndex();
    }
    active = false;
    inputSeen = false;
    UpdateCursorCell();
    partner->Focus();
}

// One step of either mode: reads a direction, moves row and column, then moves the marks if the
// index has changed. Without a partner the cursor wraps; with one, the side edges lead across.
void CItemSelectWindowBase::Step(bool held)
{
    const int32_t direction = GetDirectionInput();
    if (partner == nullptr) {
        MoveCursor(direction);
    } else if (MoveCursorChecked(direction)) {
        EnterPartner(held);
        // This grid's indexes stay as they were, and `changed` stays false here although the focus
        // has moved.
        return;
    }
    if (!held) {
        StoreCursorIndex();
        if (cursorIndex == lastCursorIndex) return;
        lastCursorIndex = cursorIndex;
        // The cell just left is remembered because Update goes on running its animation.
        previousCursorCell = cursorCell;
        if (previousCursorCell != nullptr) {
            previousCursorCell->PlayDefault();
            previousCursorCell->SetCursorNodeVisible(false);
            previousCursorCell->SetCursorVisible(false);
        }
        cursorCell = GetCell(cursorIndex);
        if (cursorCell != nullptr) {
            cursorCell->PlaySelect2();
            cursorCell->SetCursorNodeVisible(true);
            cursorCell->SetCursorVisible(false);
        }
        changed = true;
        return;
    }
    StoreHeldIndex();
    if (heldIndex == lastHeldIndex) return;
    lastHeldIndex = heldIndex;
    // The same hand-over as for the cursor, but with the held mark, and with an exception for the
    // cell the move started from.
    previousHeldCell = heldCell;
    if (previousHeldCell != nullptr) {
        previousHeldCell->SetCursorVisible(false);
        if (previousHeldCell == cursorCell) {
            // The picked cell waits where it was taken from.
            previousHeldCell->SetCursorNodeVisible(true);
            previousHeldCell->PlayWait();
        } else {
            previousHeldCell->PlayDefault();
        }
    }
    heldCell = GetCell(heldIndex);
    if (heldCell != nullptr) {
        heldCell->SetCursorVisible(true);
        heldCell->PlaySelect2();
    }
    changed = true;
}

void CItemSelectWindowBase::UpdateCursorMode(float /*seconds*/) { Step(false); }

void CItemSelectWindowBase::UpdateMoveMode(float /*seconds*/) { Step(true); }

void CItemSelectWindowBase::PlaySeCursorMove() { PlaySe(SE_CURSOR_MOVE, 1, 0); }

void CItemSelectWindowBase::PlaySePageChange() { PlaySe(SE_PAGE_CHANGE, 1, 0); }

// The tests go in order: an empty target takes the item; a different item, variant, an unstackable
// one or a gift on either side means exchange; only equal stacks are left to be judged by count.
// With a limit of 9, a target of 6 merges and a target of 9 refuses.
int32_t CItemSelectWindowBase::GetMergeKind(int32_t source, int32_t target)
{
    const RucksackView* rucksackView = GetRucksackView();
    const ItemTableView* itemTable = GetItemTableView();
    const StockSlot to = rucksackView->GetRucksackSlot(target);
    if (!HoldsItem(to)) return kPlaceInto;
    const StockSlot from = rucksackView->GetRucksackSlot(source);
    if (!itemTable->IsItemStackable(to.id) || from.id != to.id || from.variant != to.variant ||
        rucksackView->GetRucksackSlotGift(source) != 0 || rucksackView->GetRucksackSlotGift(target) != 0) {
        return kExchange;
    }
    const int32_t limit = std::min<int32_t>(itemStackLimit, kRucksackSlotLimit);
    return to.count < limit ? kMerge : kRefuse;
}

// `source` and `target` must be two different slots, since a merge fills one and empties the
// other. True means that the slots were changed.
bool CItemSelectWindowBase::SplitOrMergeStacks(int32_t source, int32_t target)
{
    RucksackView* rucksackView = GetRucksackView();
    // A rucksack slot keeps at most 9 whatever the grid's limit: with a
    // larger one the target would take less than the source gave up.
    const int32_t limit = std::min<int32_t>(itemStackLimit, kRucksackSlotLimit);
    // Both counts are read before the first change, because the calls below alter the slots.
    const int32_t sourceCount = rucksackView->GetRucksackSlot(source).count;
    const int32_t targetCount = rucksackView->GetRucksackSlot(target).count;
    switch (GetMergeKind(source, target)) {
    case kPlaceInto:
        // The whole slot is copied and then both sides are trimmed: with a limit of 5 and 9 in the
        // source, the target loses 4 and keeps 5, and the source loses 5 and keeps 4.
        rucksackView->CopyRucksackSlot(source, target);
        if (sourceCount > limit) {
            rucksackView->TakeRucksackCount(target, sourceCount - limit);
            rucksackView->TakeRucksackCount(source, limit);
        } else {
            rucksackView->EmptyRucksackSlot(source);
        }
        return true;
    case kMerge:
        if (sourceCount + targetCount < limit) {
            rucksackView->AddRucksackSlotCount(target, sourceCount);
            rucksackView->EmptyRucksackSlot(source);
        } else {
            // Fills the target up: with a limit of 9, 6 in the source and 5 in the target, n is 4,
            // leaving 9 in the target and 2 in the source.
            const int32_t n = limit - targetCount;
            // What AddRucksackSlotCount returns is treated as the part that did not fit, so the
            // source gives up only what the target took.
            const int32_t taken = n - rucksackView->AddRucksackSlotCount(target, n);
            rucksackView->TakeRucksackCount(source, taken);
        }
        return true;
    case kExchange:
        rucksackView->SwapRucksackSlots(source, target);
        return true;
    default:
        return false;
    }
}

int32_t CItemSelectWindowBase::CompareSlots(int32_t source, int32_t target)
{
    const ToolView* toolView = GetToolView();
    const ItemTableView* itemTable = GetItemTableView();
    const StockSlot to = toolView->GetToolSlot(target);
    if (!HoldsTool(to)) return kPlaceInto;
    const StockSlot from = toolView->GetToolSlot(source);
    int32_t result = kExchange;
    if (from.id == to.id && itemTable->IsToolStackable(to.id)) result = to.count < toolStackLimit ? kMerge : kRefuse;
    // Comes last and overrides both results above: a target with an upgradable tool whose mark is
    // not 1 refuses exchange and merge alike.
    if (toolView->GetToolSlotMark(target) != 1 && itemTable->IsToolUpgradable(to.id)) result = kRefuse;
    return result;
}

bool CItemSelectWindowBase::TryPlaceItem(int32_t source, int32_t target)
{
    ToolView* toolView = GetToolView();
    // 1.
    const bool equippedInvolved = toolView->GetToolSlotMark(source) != 1 || toolView->GetToolSlotMark(target) != 1;
    const int32_t equippedAt = equippedInvolved ? toolView->FindToolSlotByMark(0) : -1;
    const int32_t limit = toolStackLimit;
    const int32_t sourceCount = toolView->GetToolSlot(source).count;
    const int32_t targetCount = toolView->GetToolSlot(target).count;
    // 2.
    bool changedSlots = true;
    switch (CompareSlots(source, target)) {
    case kPlaceInto:
        toolView->CopyToolSlot(source, target);
        // The same split as for items, with the tool limit alone and no cap of 9.
        if (sourceCount > limit) {
            toolView->TakeToolCount(target, sourceCount - limit);
            toolView->TakeToolCount(source, limit);
        } else {
            toolView->EmptyToolSlot(source);
        }
        break;
    case kMerge:
        if (sourceCount + targetCount < limit) {
            toolView->AddToolSlotCount(target, sourceCount);
            toolView->EmptyToolSlot(source);
        } else {
            // At least 1, since CompareSlots answers merge only for a target below the limit.
            const int32_t n = limit - targetCount;
            toolView->AddToolSlotCount(target, n);
            toolView->TakeToolCount(source, n);
        }
        break;
    case kExchange:
        toolView->SwapToolSlots(source, target);
        break;
    default:
        changedSlots = false;
        break;
    }
    // 3. The equipped mark stays with the rucksack position.
    if (equippedInvolved) {
        // Both marks are reset first and the equipped one is set last, because equippedAt can be
        // either slot. Swapping the equipped slot 0 with slot 3 thus leaves slot 0 equipped, now
        // with the tool that came from 3. This runs after a refusal too.
        toolView->SetToolSlotMark(source, 1);
        toolView->SetToolSlotMark(target, 1);
        toolView->SetToolSlotMark(equippedAt, 0);
    }
    return changedSlots;
}

// Cell i shows storage position first + i: with `first` 18, cell 4 shows position 22. The range is
// not checked here.
void CItemSelectWindowBase::SetCellItems(ItemStorage storage, int32_t first)
{
    for (size_t i = 0; i < cells.size(); ++i) cells[i]->SetFromStorage(storage, first + static_cast<int32_t>(i));
}

// Switches touch only; the pad cursor follows `active`.
void CItemSelectWindowBase::SetCellsEnabled(bool enable)
{
    for (const std::unique_ptr<CListDisp_pp_item>& cell : cells) cell->SetTouchEnable(enable);
}

void CItemSelectWindowBase::BindCellEvents(CRUIBaseScene* scene, int32_t first)
{
    for (size_t i = 0; i < cells.size(); ++i) {
        // Touch numbers also start at `first`, so grids in one scene can be given ranges that do
        // not overlap.
        cells[i]->CreateTouch(scene, first + static_cast<int32_t>(i), CListDisp_pp_item::kNodeBase);
    }
}

// Resets what the cells show; the cursor, the held cell and their indexes stay as they are.
void CItemSelectWindowBase::ResetCells()
{
    for (const std::unique_ptr<CListDisp_pp_item>& cell : cells) {
        cell->SetHighlightNodeVisible(false);
        cell->SetBaseNodeVisible(true);
        cell->Clear();
    }
}
