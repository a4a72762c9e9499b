// The HUD's rucksack strip: its rows of cells, the cursor, the held mark and the name above.
#include "game/scenes/hud/cmainitembar.h"

#include <algorithm>
#include <cmath>

#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/scenes/hud/hudkit.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/model/cmeshdraw.h"
#include "render/texture/ctexture.h"
#include "storage/arc/carcmng.h"
#include "sys/input/cperipheral.h"
#include "sys/input/ctouch.h"
#include "sys/input/padbits.h"
#include "sys/releasedeferred.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"
#include "ui/cuimodel.h"
#include "ui/gamestate/fieldview.h"
#include "ui/gamestate/rucksackview.h"
#include "ui/scene/cruibasescene.h"

namespace {

// Lays the rucksack's slots out on a fixed grid of cells and moves a cursor over it by stick,
// wheel, button or touch. The slots take the end of the grid: slot s stands on cell s +
// firstShown, and cells before firstShown are neither updated nor drawn. HandleInput reads the
// devices and moves through MoveCursor. While cursorIndex differs from lastCursorIndex a move is
// still pending, and ChangeCursorCell completes it. previousRow must take the old row before row
// changes, or HighlightRow cannot darken the row that was left.
constexpr size_t kHiddenStripNode = 9;

pel::zem::Bytes FindData(const char* name)
{
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    return arcs != nullptr ? arcs->FindEntry(name) : pel::zem::Bytes{};
}

void PlayStripSe(uint32_t id) { PlaySe(id, 1, 0); }

int32_t Sign(float value) { return value > 0.0f ? 1 : value < 0.0f ? -1 : 0; }

int32_t Sign(int32_t value) { return value > 0 ? 1 : value < 0 ? -1 : 0; }

// Deflection inside the dead zone gives 0, and only the part beyond it is scaled. The sign is lost
// here, so ReadStick takes the direction from the raw value.
float StickStrength(float value) { return std::max(0.0f, (std::fabs(value) - CMainItemBar::kStickDeadZone) * CMainItemBar::kStickScale); }

// The model's own node of that name: once rows and cells hang on the
// strip, a search below its root would find theirs too.
pel::CBone* FindOwnNode(pel::CUIModel* model, std::string_view name)
{
    if (model == nullptr) return nullptr;
    for (const std::unique_ptr<pel::CBone>& node : model->m_nodes) {
        if (node != nullptr && node->GetName() == name) return node.get();
    }
    return nullptr;
}

// A node of one model hung under another's leaves it before it goes.
void Detach(pel::geom::Transform* node)
{
    if (node != nullptr && node->GetParent() != nullptr) pel::geom::RemoveChildNode(node->GetParent(), node);
}

} // namespace

CMainItemBar::CMainItemBar()
{
    // Cells exist from construction on and Build replaces them one for one, so methods can
    // dereference the array's pointers without a null test even before Build.
    for (std::unique_ptr<CMainRuckItem>& cell : cells) cell = std::make_unique<CMainRuckItem>();
}

CMainItemBar::~CMainItemBar()
{
    // The labels were registered by address and live inside the cells, so the list is emptied
    // before the cells are destroyed.
    countLabels.Clear();
    // Innermost first: the cells hang on the rows, the rows on the strip.
    for (std::unique_ptr<CMainRuckItem>& cell : cells) cell.reset();
    for (size_t r = 0; r < rowModels.size(); ++r) {
        // A row is attached to the strip through its line node, not only through its root. Both
        // have to leave their parents before the row goes, or the strip would keep a child from a
        // released model.
        Detach(rowLines[r]);
        if (rowModels[r] != nullptr) Detach(&rowModels[r]->m_root);
        // release() gives up the ownership first, so the unique_ptr does not delete the model a
        // second time.
        pel::ReleaseDeferred(rowModels[r].release());
    }
    if (model != nullptr) Detach(&model->m_root);
    pel::ReleaseDeferred(model.release());
}

// Can run again: the strip and rows are kept once made, while cells, labels, count and cursor
// start afresh. The rucksack view is read without a test, so it has to exist by then.
void CMainItemBar::Build(pel::CUIModel* hud)
{
    const RucksackView* rucksackView = GetRucksackView();
    // 1.
    countLabels.Clear();
    hudModel = hud;
    for (std::unique_ptr<CMainRuckItem>& cell : cells) cell = std::make_unique<CMainRuckItem>();
    slotCount = static_cast<uint16_t>(std::clamp(rucksackView->GetRucksackSlotCount(), 0, kCells));
    column = 0;
    row = previousRow = firstUsedRow = kLastRow;
    cursorIndex = lastCursorIndex = 0;
    firstShown = 0;

    // 2.
    selectOn = hudkit::FindNamedTexture(selectOnName);
    selectOff = hudkit::FindNamedTexture(selectOffName);

    // 3.
    const pel::zem::Bytes stripData = FindData(kModelName);
    // Without layout data no strip or rows are made, and the row pointers stay null. Each row is a
    // separate model of the same data, with its line node hung on one of the strip's anchors.
    if (model == nullptr && !stripData.empty()) {
        model = std::make_unique<pel::CUIModel>(stripData);
        model->m_name = kModelName;
        pel::SetNodeVisible(model->GetNode(kHiddenStripNode), false);
        for (int r = 0; r < kRows; ++r) {
            const size_t i = static_cast<size_t>(r);
            rowAnchors[i] = FindOwnNode(model.get(), kRowAnchors[r]);
            rowModels[i] = std::make_unique<pel::CUIModel>(stripData);
            pel::CUIModel& rowModel = *rowModels[i];
            rowModel.m_name = kModelName;
            rowLines[i] = FindOwnNode(&rowModel, "pos_item_line");
            if (rowAnchors[i] != nullptr && rowLines[i] != nullptr) pel::geom::AddChildNode(rowAnchors[i], rowLines[i]);
            rowSelectNodes[i] = FindOwnNode(&rowModel, "pos_sele_01");
            pel::SetNodeVisible(rowSelectNodes[i], false);
            for (const std::unique_ptr<pel::CMeshDraw>& mesh : rowModel.m_meshes) {
                if (mesh == nullptr || mesh->m_node == nullptr || mesh->m_material == nullptr) continue;
                // Only the selection mesh's material is remembered, because SetRowFrame later
                // swaps the texture on that one alone. If several meshes match, the last one is
                // kept.
                if (mesh->m_node->GetName().find("obj_sel") == std::string::npos) continue;
                hudkit::Bind(mesh->m_material, selectOff, selectOffName);
                rowSelectMaterials[i] = mesh->m_material;
            }
        }
    }

    // 4.
    cellData = FindData(CMainRuckItem::kModelName);
    for (int j = 0; j < kCells; ++j) {
        CMainRuckItem& cell = *cells[static_cast<size_t>(j)];
        // Cell j belongs to row j / kColumns, and its anchor names count from 1: cell 0 goes to
        // "pos_item1" of row 0, cell kColumns to "pos_item1" of row 1.
        cell.Build(cellData, rowModels[static_cast<size_t>(j / kColumns)].get(), "pos_item" + std::to_string(j % kColumns + 1));
        countLabels.AddControl(&cell.countLabel);
    }

    // 5.
    firstShown = static_cast<uint16_t>(kCells - slotCount);
    // With 24 cells and 16 slots firstShown is 8, so slot 0 stands on cell 8 and slot 15 on cell
    // 23.
    cursorIndex = firstShown;
    GetRucksackView()->SetRucksackCursor(0);
    firstUsedRow = (kCells - slotCount) / kColumns;
    SetRowFrame(row, 1.0f, false);
    lastCursorIndex = cursorIndex;
    hudkit::Bind(rowSelectMaterials[static_cast<size_t>(row)], selectOn, selectOnName);
    pel::SetNodeVisible(FindOwnNode(model.get(), "pos_sele_01"), false);
    UpdateStripModel();

    // 6.
    cursorCell = GetCell(cursorIndex);
    if (cursorCell != nullptr) {
        cursorCell->SetPose(1.0f);
        cursorCell->ShowFrame(true);
    }
    // Forced because the count equals slotCount and the call would return at once. It clears the
    // cells, which is why they are filled afterwards, and moves the cursor to column 0 of the last
    // row, writing that position to the rucksack.
    SetCount(slotCount, true, false);
    FillUsedCells();
    const int32_t cursor = rucksackView->GetRucksackCursor();
    // The cursor can be negative when the slots do not reach back to the start of the last row;
    // the cursor cell is then left as it is.
    if (cursor >= 0 && cursor < slotCount) MoveCursorTo(cursor + firstShown);
    repeatTimer = 0;
    repeatDelay = kRepeatFrames;
}

void CMainItemBar::RegisterTouch(CRUIBaseScene* scene, int32_t baseEvent)
{
    for (int i = 0; i < kCells; ++i) {
        CMainRuckItem& cell = *cells[static_cast<size_t>(i)];
        cell.CreateTouch(scene, baseEvent + i, kTouchNode);
    }
    EnableTouchOfUsedRows();
}

void CMainItemBar::EnableTouchOfUsedRows()
{
    // Touch is switched by whole rows, so a first row that is only partly used accepts touches
    // along its full width.
    for (int i = 0; i < kCells; ++i) cells[static_cast<size_t>(i)]->SetTouchEnable(i >= firstUsedRow * kColumns);
}

void CMainItemBar::OnCellTouched(int32_t cell)
{
    // The HUD forwards ids of cells up to 99; the strip has 24.
    if (cell < 0 || cell >= kCells) return;
    cursorIndex = cell;
    column = cell % kColumns;
    previousRow = row;
    row = std::max(firstUsedRow, cell / kColumns);
    WriteRucksackCursor();
    HighlightRow(false);
    // Only the row is lit here. The cell's pose and selection change when HandleInput next reaches
    // its direct choice, and the flag makes that happen even if the touched cell is already the
    // cursor's.
    touched = true;
}

void CMainItemBar::WriteRucksackCursor() const { GetRucksackView()->SetRucksackCursor(cursorIndex - firstShown); }

void CMainItemBar::FillUsedCells()
{
    for (int32_t s = 0; s < slotCount; ++s) {
        if (CMainRuckItem* cell = GetCell(s + firstShown)) cell->SetFromRucksack(s);
    }
}

void CMainItemBar::MoveCursorTo(int32_t cell)
{
    if (cell < 0 || cell >= kCells) return;
    // Resetting every cell makes this independent of where the cursor was. Setting both indices
    // below to the same cell keeps HandleInput from taking the jump for a pending move.
    for (std::unique_ptr<CMainRuckItem>& c : cells) {
        c->SetPose(0.0f);
        c->ShowFrame(false);
    }
    cursorIndex = lastCursorIndex = cell;
    column = cell % kColumns;
    previousRow = row;
    row = cell / kColumns;
    previousCursorCell = cursorCell;
    cursorCell = cells[static_cast<size_t>(cell)].get();
    cursorCell->SetPose(1.0f);
    cursorCell->ShowFrame(true);
    HighlightRow(true);
}

void CMainItemBar::RefreshItems()
{
    FillUsedCells();
    const int32_t cursor = GetRucksackView()->GetRucksackCursor();
    if (cursor >= 0 && cursor < slotCount) MoveCursorTo(cursor + firstShown);
}

void CMainItemBar::RefreshCursor()
{
    // All marks are dropped first, so at most the held slot's cell is marked afterwards; with no
    // valid held slot the cursor stays where it is.
    for (int32_t i = firstShown; i < kCells; ++i) {
        CMainRuckItem& cell = *cells[static_cast<size_t>(i)];
        cell.SetSelected(false);
        cell.SetHighlightPart(false);
    }
    const int32_t held = GetRucksackView()->GetRucksackSelectedIndex();
    if (held < 0 || held >= slotCount) return;
    const int32_t target = held + firstShown;
    if (target != cursorIndex) {
        cursorIndex = target;
        column = target % kColumns;
        previousRow = row;
        row = target / kColumns;
        ChangeCursorCell();
        HighlightRow(false);
    }
    if (CMainRuckItem* cell = GetCell(target)) cell->SetSelected(true);
}

void CMainItemBar::RefreshCells()
{
    for (int32_t i = firstShown; i < kCells; ++i) cells[static_cast<size_t>(i)]->Refresh(i - firstShown);
}

void CMainItemBar::RefreshCell(int32_t slot)
{
    if (slot < 0 || slot >= slotCount) return;
    if (CMainRuckItem* cell = GetCell(slot + firstShown)) cell->Refresh(slot);
}

void CMainItemBar::SetSlotItem(const RuckSlotRecord& slot, int32_t index)
{
    if (index < 0 || index >= slotCount) return;
    CMainRuckItem* cell = GetCell(index + firstShown);
    if (cell == nullptr) return;
    cell->column = CMainRuckItem::ColumnOf(index);
    cell->SetSlot(slot, index);
}

void CMainItemBar::SetSlotCount(int32_t count, int32_t index)
{
    if (index < 0 || index >= slotCount) return;
    CMainRuckItem* cell = GetCell(index + firstShown);
    if (cell == nullptr) return;
    // A count below 1 empties the cell instead of showing a zero.
    if (count < 1) {
        cell->Clear();
        return;
    }
    cell->count = count;
    cell->UpdateCountText();
}

void CMainItemBar::SetCount(int32_t slots, bool force, bool keepCursor)
{
    // 1.
    const int32_t n = std::clamp(slots, 0, kCells);
    if (n == slotCount && !force) return;
    // 2.
    const CMainRuckItem* current = GetCell(cursorIndex);
    // Read before the cells are cleared, so that the mark can be put back at the cursor's new
    // place.
    const bool wasSelected = current != nullptr && current->selected;
    for (std::unique_ptr<CMainRuckItem>& cell : cells) cell->Clear();
    // 3.
    const int32_t old = slotCount;
    const int32_t oldFirstUsedRow = firstUsedRow;
    firstShown = static_cast<uint16_t>(kCells - n);
    previousRow = row;
    // Slots move up a row when one row is added and down when one is removed, so row follows by
    // one to stay on the same slot. A larger rucksack fills only the old slots and leaves the new
    // ones clear. With an equal count neither branch runs, and a forced call leaves the cells
    // empty for the caller to fill.
    if (n > old) {
        for (int32_t s = 0; s < old; ++s) cells[static_cast<size_t>(s + firstShown)]->SetFromRucksack(s);
        row = std::max(row - 1, 0);
    } else if (n < old) {
        for (int32_t s = 0; s < n; ++s) cells[static_cast<size_t>(s + firstShown)]->SetFromRucksack(s);
        row = std::min(row + 1, kLastRow);
        if (oldFirstUsedRow < kLastRow) pel::SetNodeVisible(rowSelectNodes[static_cast<size_t>(oldFirstUsedRow)], false);
    }
    // 4.
    slotCount = static_cast<uint16_t>(n);
    // With no slots this is kCells / kColumns, which can lie beyond the last row. The clamp below
    // therefore caps its lower bound, because std::clamp requires it not to exceed the upper one.
    firstUsedRow = (kCells - n) / kColumns;
    if (!keepCursor) {
        // A rucksack two sizes smaller would leave the cursor on a row
        // that shows nothing.
        row = std::clamp(row, std::min(firstUsedRow, kLastRow), kLastRow);
        cursorIndex = row * kColumns + column;
        WriteRucksackCursor();
        if (cursorIndex != lastCursorIndex) ChangeCursorCell();
        HighlightRow(false);
        if (CMainRuckItem* cell = wasSelected ? GetCell(cursorIndex) : nullptr) {
            cell->SetSelected(true);
            cell->SetHighlightPart(true);
        }
    }
    // 5.
    EnableTouchOfUsedRows();
}

void CMainItemBar::ChangeCursorCell()
{
    // Works from lastCursorIndex, not from previousCursorCell, so the old cell is found even if
    // cursorIndex was changed elsewhere in the meantime.
    if (CMainRuckItem* old = GetCell(lastCursorIndex)) {
        old->SetPose(0.0f);
        old->ShowFrame(false);
    }
    previousCursorCell = GetCell(lastCursorIndex);
    cursorCell = GetCell(cursorIndex);
    if (cursorCell != nullptr) {
        cursorCell->SetPose(1.0f);
        cursorCell->ShowFrame(true);
    }
    lastCursorIndex = cursorIndex;
}

void CMainItemBar::SetRowFrame(int32_t rowIndex, float frame, bool on)
{
    if (rowIndex < 0 || rowIndex >= kRows) return;
    const size_t i = static_cast<size_t>(rowIndex);
    if (pel::CUIModel* rowModel = rowModels[i].get()) {
        if (pel::CAnimation* first = rowModel->GetAnimation(0)) first->Apply(frame, 1.0f);
        rowModel->UpdateTransformsFromParent(true);
        // The line node hangs on the strip instead of in the row's own tree, so updating the row
        // model does not reach it and it needs its own update.
        if (rowLines[i] != nullptr) rowLines[i]->UpdateTreeFromParent(true);
    }
    hudkit::Bind(rowSelectMaterials[i], on ? selectOn : selectOff, on ? selectOnName : selectOffName);
}

void CMainItemBar::UpdateStripModel()
{
    if (model != nullptr) model->UpdateTransforms(nullptr, true);
}

void CMainItemBar::HighlightRow(bool all)
{
    if (all) {
        for (int r = 0; r < kRows; ++r) SetRowFrame(r, 0.0f, false);
    } else if (previousRow != row) {
        // Only the row just left is reset, which relies on previousRow; the other branch resets
        // them all when the earlier position is not to be relied on.
        SetRowFrame(previousRow, 0.0f, false);
    }
    SetRowFrame(row, 1.0f, true);
    UpdateStripModel();
}

void CMainItemBar::Update()
{
    for (int32_t i = firstShown; i < kCells; ++i) cells[static_cast<size_t>(i)]->Update();
}

void CMainItemBar::Draw(pel::CContext& context, const pel::geom::Camera& camera)
{
    for (int32_t i = firstShown; i < kCells; ++i) cells[static_cast<size_t>(i)]->Draw(context, camera);
    for (std::unique_ptr<pel::CUIModel>& rowModel : rowModels) {
        if (rowModel != nullptr) rowModel->Draw(context, camera);
    }
}

bool CMainItemBar::ReadStick()
{
    // 1.
    stick = pel::GetCameraStickVector();
    // 2.
    const float horizontal = StickStrength(stick.z());
    // The stick's z is the horizontal axis and x the vertical one; positive values step to a
    // higher column or row.
    const float vertical = StickStrength(stick.x());
    // 3. The flags stay set while the stick is held; a move is read when
    // the repeat timer starts again.
    bool moved = false;
    // Taken once for both axes. The horizontal branch restarts the timer, and testing it again
    // would keep a diagonal push from moving vertically in the same call.
    const bool ready = repeatTimer <= 0;
    if (horizontal > kStickThreshold && ready) {
        repeatTimer = repeatDelay;
        moveHorizontal = true;
        m_horizontalStep = Sign(stick.z());
        moved = true;
    } else if (horizontal < kStickThreshold) {
        moveHorizontal = false;
    }
    if (vertical > kStickThreshold && ready) {
        repeatTimer = repeatDelay;
        moveVertical = true;
        m_verticalStep = Sign(stick.x());
        moved = true;
    } else if (vertical < kStickThreshold) {
        moveVertical = false;
    }
    // Letting go of the stick ends the wait, so the next push acts at once instead of after the
    // rest of the repeat delay.
    if (!moveHorizontal && !moveVertical) repeatTimer = 0;
    // 4.
    const pel::CControllerOld* pad = pel::GetFirstPad();
    const uint32_t bits = pad != nullptr ? pad->GetCurrent() : 0;
    // The wheel ignores the repeat timer and walks the cells in reading order: a step right from
    // the last column also steps down a row, and MoveCursor wraps the column to 0. From the last
    // row it continues at the first used row.
    if (bits & pel::kPadWheelDown) {
        moveHorizontal = true;
        m_horizontalStep = 1;
        if (column == kColumns - 1) {
            moveVertical = true;
            m_verticalStep = 1;
        }
        moved = true;
    } else if (bits & pel::kPadWheelUp) {
        moveHorizontal = true;
        m_horizontalStep = -1;
        if (column == 0) {
            moveVertical = true;
            m_verticalStep = -1;
        }
        moved = true;
    }
    return moved;
}

int32_t CMainItemBar::MoveCursor()
{
    // 1.
    previousRow = row;
    if (moveHorizontal) {
        // Columns wrap within their row, and rows wrap between firstUsedRow and the last row, so
        // unused rows above are skipped.
        column += Sign(m_horizontalStep);
        if (column > kColumns - 1) column = 0;
        if (column < 0) column = kColumns - 1;
    }
    if (moveVertical) {
        row += Sign(m_verticalStep);
        if (row > kLastRow) row = firstUsedRow;
        if (row < firstUsedRow) row = kLastRow;
    }
    // 2.
    cursorIndex = row * kColumns + column;
    WriteRucksackCursor();
    // 3.
    int32_t result = kNothing;
    if (cursorIndex != lastCursorIndex) {
        // Both cells and their filled state are fetched before ChangeCursorCell, which overwrites
        // lastCursorIndex.
        CMainRuckItem* old = GetCell(lastCursorIndex);
        CMainRuckItem* now = GetCell(cursorIndex);
        const bool oldFilled = old != nullptr && old->filled;
        const bool nowFilled = now != nullptr && now->filled;
        ChangeCursorCell();
        if (nowFilled) {
            PlayStripSe(SE_HOLD_UP);
            result = oldFilled ? kFilledToFilled : kEmptyToFilled;
        } else {
            if (oldFilled) PlayStripSe(SE_PUT_AWAY);
            result = oldFilled ? kFilledToEmpty : kEmptyToEmpty;
        }
        // Landing on a filled cell takes its item up at once, and the cell left behind loses its
        // mark. Each change of cell plays one sound: hold up, put away, or a plain cursor move
        // between two empty cells.
        if (now != nullptr) {
            now->SetSelected(nowFilled);
            now->SetHighlightPart(nowFilled);
        }
        if (old != nullptr) {
            old->SetSelected(false);
            old->SetHighlightPart(false);
        }
        if (!oldFilled && !nowFilled) PlayStripSe(SE_CURSOR_MOVE);
    }
    // 4.
    HighlightRow(false);
    return result;
}

int32_t CMainItemBar::HandleInput()
{
    // 1.
    repeatTimer = std::max(repeatTimer - 1, 0);
    // 2.
    if (const CPlayer* player = GetActivePlayer()) {
        // Leaves before the touched flag is cleared, so a touch made while the player is busy is
        // still handled on the first free call. The repeat timer has already counted down by then.
        for (int bit : kBusyBits) {
            if (player->HasStateBit(bit)) return kNothing;
        }
    }
    int32_t result = kNothing;
    CMainRuckItem* current = GetCell(cursorIndex);
    if (ReadStick()) {
        // 3.
        if (current != nullptr && current->filled && !current->selected) {
            // The first push on a filled cell that is not yet selected only takes up its item; the
            // cursor moves with the next one.
            current->SetSelected(true);
            PlayStripSe(SE_HOLD_UP);
            current->SetHighlightPart(true);
            result = kSelected;
        } else {
            result = MoveCursor();
        }
    } else if (current != nullptr && current->selected &&
               GetRucksackView()->GetRucksackSelectedItemId() == FieldView::kNoItem) {
        // 4.
        current->SetSelected(false);
        current->SetHighlightPart(false);
    } else {
        // 5.
        pel::CTouch* touch = pel::CTouch::GetInstance();
        const pel::TouchPoint* point = touch != nullptr ? touch->FindTouch(kTouchSlot) : nullptr;
        const bool pointerDown = point != nullptr && point->held != 0;
        int32_t chosen = -1;
        bool onButton = false;
        for (int32_t c = 0; c < kColumns; ++c) {
            const bool button = pel::IsButtonTrigger(kFirstColumnButton + c);
            // A pending cursor change, a touch or a held pointer makes the loop stop at column 0,
            // where chosen means only that something was chosen. The column number counts just for
            // a button pressed without any of these.
            if (button || cursorIndex != lastCursorIndex || touched || pointerDown) {
                chosen = c;
                onButton = button && cursorIndex == lastCursorIndex && !touched && !pointerDown;
                break;
            }
        }
        if (chosen >= 0) {
            // 6. A direct choice moves by the column alone, not by the stick.
            if (onButton) column = chosen;
            const CMainRuckItem* before = GetCell(lastCursorIndex);
            // Read before MoveCursor, which removes the mark from the cell it leaves. If an item
            // was already held, the result is the kind of move and not kSelected.
            const bool beforeSelected = before != nullptr && before->selected;
            const bool horizontal = moveHorizontal;
            const bool vertical = moveVertical;
            // A stick still held keeps its flags set, and they would push the chosen cell one step
            // further. They are put back afterwards because ReadStick relies on them between
            // repeats.
            moveHorizontal = moveVertical = false;
            const int32_t moved = MoveCursor();
            moveHorizontal = horizontal;
            moveVertical = vertical;
            CMainRuckItem* now = GetCell(cursorIndex);
            if (!beforeSelected && now != nullptr && now->filled) {
                // A real move onto a filled cell has already played this sound in MoveCursor, so
                // it is played here only when the cursor stayed in place.
                if (moved == kNothing) PlayStripSe(SE_HOLD_UP);
                now->SetSelected(true);
                now->SetHighlightPart(true);
                result = kSelected;
            } else {
                result = moved;
            }
        }
    }
    // 7.
    touched = false;
    return result;
}
