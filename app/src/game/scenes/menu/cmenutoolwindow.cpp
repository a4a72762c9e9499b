// The field menu's tool page: tool grid, detail panel, moving, splitting, discarding, skills.
#include "game/scenes/menu/cmenutoolwindow.h"

#include <algorithm>

#include "game/scenes/hud/cmainitembar.h"
#include "game/scenes/menu/cmenuruckwindow.h"
#include "game/scenes/menu/ctoolobjtoolwindow03.h"
#include "game/scenes/menu/ctoolwindow01.h"
#include "game/scenes/menu/ctotalselwindow.h"
#include "render/model/cbone.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"
#include "ui/gamestate/toolview.h"
#include "ui/items/citemdetailpanel.h"
#include "ui/items/clistdisp_pp_item.h"
#include "ui/scene/cuiwindowobj.h"

namespace {

// Runs the tool page as a state machine: Update calls the member function held in state, and Enter
// switches it. StateSelect starts a move, a split, a discard or the skill window, and the state
// for each hands control back to it. Taps come in by OnEvent and reach the same moves through
// DecideItem. Tool counts and marks live in the ToolView, while the grid holds the cursor and the
// cells that show them. Build must come first, since it makes the grid and picker the states use.
constexpr int32_t kActivate = 4;
constexpr int32_t kDeactivate = 5;
constexpr int32_t kRefresh = 6;
constexpr int kWholeTree = -1;

bool IsEmptyTool(const StockSlot& slot) { return slot.count <= 0; }

} // namespace

CMenuToolWindow::CMenuToolWindow(CMenuScene* scene, pel::CUIModel* model, int tab)
    : CMenuBase(scene, model, tab), CItemSortBaseScene(false)
{
}

CMenuToolWindow::~CMenuToolWindow()
{
    // levelWindow points into levelTree and itemGrid into grid, so neither may outlive its owner.
    // The base destructors run after this body and find itemGrid null.
    levelWindow = nullptr;
    levelTree.reset();
    discardPicker.reset();
    grid.reset();
    itemGrid = nullptr;
}

// Both tests must hold: tool 5 is locked under mark 0 but free under mark 1, and tool 6 is free
// under either.
bool CMenuToolWindow::IsLockedTool(const StockSlot& slot, int32_t mark)
{
    return mark != 1 && std::find(kTopGradeTools.begin(), kTopGradeTools.end(), slot.id) != kTopGradeTools.end();
}

// The cooldown counts down at the end of Update. A state entered from inside Update therefore ends
// that update at 4 and reaches 0 four updates later, when CanLeave can allow a tab change.
void CMenuToolWindow::Enter(StateFunc next)
{
    state = next;
    cooldown = kCooldown;
}

void CMenuToolWindow::Guide(int32_t type)
{
    if (m_scene != nullptr) m_scene->ReplaceGuide(type);
}

void CMenuToolWindow::Build()
{
    // 1.
    equippedIndex = GetToolView()->FindToolSlotByMark(0);
    // 2.
    // The tool grid builds itself.
    grid = std::make_unique<CTool_Window_01>(0);
    itemGrid = grid.get();
    // 3.
    discardPicker = std::make_unique<CTotalTrashSelWindow>(detailPanel != nullptr ? detailPanel->node51 : nullptr);
    discardPicker->CreateButtons(m_scene);
    // 4.
    for (size_t i = 0; i < grid->cells.size(); ++i) {
        if (grid->cells[i] != nullptr) {
            // The event carries the cell index: cell 7 sends 0x41F30007, and OnEvent subtracts
            // kFirstCellEvent to get 7 back.
            grid->cells[i]->CreateTouch(m_scene, kFirstCellEvent + static_cast<int32_t>(i), CMainItemBar::kTouchNode);
        }
    }
    // Cells stay off until OnSelect, so a page that is built but not selected takes no cell taps.
    grid->SetCellsEnabled(false);
    // 5.
    RefreshItemDetail();
    Enter(&CMenuToolWindow::StateSelect);
    input = pel::GetFirstPad();
    // 6.
    SWindowObjTree tree;
    tree.entries.push_back({&CToolObj_tool_window_03::CreateToolProficiencyWindow, 0, false});
    levelTree = CUIWindowObj::CreateTree(m_scene, tree);
    levelWindow = nullptr;
    if (levelTree != nullptr && !levelTree->GetChildren().empty()) {
        // The tree has one entry, so its first child is the skill window. The pointer is borrowed
        // from levelTree; if the cast fails it stays null and StateLevels returns to selection at
        // once.
        levelWindow = dynamic_cast<CToolObj_tool_window_03*>(levelTree->GetChildren().front().get());
    }
}

void CMenuToolWindow::Update(float seconds)
{
    if (state != nullptr) (this->*state)(seconds);
    if (detailPanel != nullptr) detailPanel->Update();
    if (grid != nullptr) grid->UpdateCells(seconds);
    if (cooldown > 0) --cooldown;
}

void CMenuToolWindow::Draw(pel::CContext& context, const pel::geom::Camera& camera)
{
    if (grid != nullptr) grid->Draw(context, camera);
    // The base version is named outright because this class overrides DrawItemDetail to call Draw;
    // a plain call would recurse without end.
    CItemSortBaseScene::DrawItemDetail(context, camera);
    if (discardPicker != nullptr) discardPicker->Draw(context, camera);
}

void CMenuToolWindow::DrawItemDetail(pel::CContext& context, const pel::geom::Camera& camera) { Draw(context, camera); }

void CMenuToolWindow::OnSelect()
{
    if (grid != nullptr) grid->SetFrameVisible(true);
    if (detailPanel != nullptr) detailPanel->Show();
    if (CUIWindowObj* root = levelTree.get()) {
        // The order matters: the tree is refreshed, its children are deactivated, and only then is
        // the root activated. The skill window is opened later, by StateSelect's kEventOpen.
        CUIWindowObj::BroadcastEvent(root, nullptr, kRefresh, 0, true, kWholeTree, kWholeTree);
        for (const std::shared_ptr<CRUIBaseObj>& child : root->GetChildren()) {
            CUIWindowObj::BroadcastEvent(dynamic_cast<CUIWindowObj*>(child.get()), nullptr, kDeactivate, 0, true, 0, 0);
        }
        CUIWindowObj::BroadcastEvent(root, nullptr, kActivate, 0, true, 0, 0);
    }
    if (grid != nullptr) grid->SetCellsEnabled(true);
}

void CMenuToolWindow::OnDeselect()
{
    if (grid != nullptr) grid->SetFrameVisible(false);
    if (detailPanel != nullptr) detailPanel->Hide();
    if (levelTree != nullptr) CUIWindowObj::BroadcastEvent(levelTree.get(), nullptr, kDeactivate, 0, true, 1, 0);
    if (grid != nullptr) grid->SetCellsEnabled(false);
}

void CMenuToolWindow::OnShown() { Guide(kGuideSelect); }

// Refusing in the other states keeps a tab change from cutting off a held tool, an open discard
// picker or a running split.
bool CMenuToolWindow::CanLeave() { return state == &CMenuToolWindow::StateSelect && cooldown == 0; }

void CMenuToolWindow::OnEvent(int event, int /*a*/, int /*b*/)
{
    const int32_t n = event - kFirstCellEvent;
    if (n >= 0 && n < kCellEvents) {
        // The event range has room for 100 cells; an index past the grid's real size is dropped
        // here.
        if (grid == nullptr || n >= static_cast<int32_t>(grid->cells.size())) return;
        if (state == &CMenuToolWindow::StateSelect) {
            // Read before SetCursor, or the comparison below would always match. The first tap on
            // a cell only selects it and shows its details; a tap on the cell already under the
            // cursor decides.
            const int32_t before = grid->cursorIndex;
            grid->SetCursor(n);
            grid->UpdateCursorCell();
            if (n == before) DecideItem();
            else RefreshItemDetail();
        } else if (state == &CMenuToolWindow::StateMove) {
            // While a tool is held, one tap both aims and tries to drop it.
            grid->SetHeldCursor(n);
            grid->UpdateCursorCell();
            DecideItem();
        }
        // Cell events end here in every state, so taps on the grid during a discard or a split
        // change nothing.
        return;
    }
    // node51 is made visible when StateSelect opens the picker and hidden when StateDiscard ends,
    // so picker buttons count only in between.
    if (detailPanel != nullptr && discardPicker != nullptr && pel::IsNodeVisible(detailPanel->node51, false)) {
        if (ForwardMenuPickerEvent(*discardPicker, event)) discardPicker->UpdateControls();
    }
}

void CMenuToolWindow::StartMove()
{
    PlayDecideSe();
    grid->BeginMove();
    equippedIndex = GetToolView()->FindToolSlotByMark(0);
    Enter(&CMenuToolWindow::StateMove);
    Guide(kGuideBusy);
}

// Works on the slot index, not the tool: with equippedIndex 2 and heldIndex 2, slot 2 is given
// mark 0 again; with heldIndex 5 nothing happens. An equippedIndex of -1 means no slot had mark 0.
// Both callers run it before EndMove, while the move is still in progress.
void CMenuToolWindow::KeepEquippedMark()
{
    if (equippedIndex != -1 && equippedIndex == grid->heldIndex) {
        GetToolView()->SetToolSlotMark(equippedIndex, 0);
    }
}

void CMenuToolWindow::DecideItem()
{
    if (grid == nullptr) return;
    ToolView* toolView = GetToolView();
    if (state == &CMenuToolWindow::StateSelect) {
        const int32_t i = grid->cursorIndex;
        const StockSlot t = toolView->GetToolSlot(i);
        if (IsEmptyTool(t)) return;
        if (IsLockedTool(t, toolView->GetToolSlotMark(i))) {
            PlayWarningSe();
            return;
        }
        StartMove();
    } else if (state == &CMenuToolWindow::StateMove) {
        // Any result but kSwapped leaves StateMove running with the tool still held.
        if (DecideSwap(true) != kSwapped) return;
        KeepEquippedMark();
        grid->EndMove();
        Enter(&CMenuToolWindow::StateSelect);
        Guide(kGuideSelect);
    }
}

void CMenuToolWindow::StateSelect(float seconds)
{
    ToolView* toolView = GetToolView();
    // 1.
    grid->Update(seconds);
    const int32_t i = grid->cursorIndex;
    const StockSlot t = toolView->GetToolSlot(i);
    const uint32_t pressed = input != nullptr ? input->GetPressed() : 0;
    const uint32_t repeat = input != nullptr ? input->GetRepeat() : 0;
    auto key = [this](uint8_t code) { return input != nullptr && input->IsKeyTrigger(code); };
    const bool decide = (pressed & pel::kPadDecide) != 0;
    // Repeat counts as well as the first press, so holding the button splits off one tool after
    // another.
    const bool split = ((pressed | repeat) & pel::kPadY) != 0 || (input != nullptr && input->IsKeyRepeat(kKeySplit));
    // Start is not among the inputs that warn here; on an empty slot it goes on to open the skill
    // window below.
    if (IsEmptyTool(t)) {
        // 2.
        if (decide || split || key(kKeyDiscard)) PlayWarningSe();
    } else if (decide) {
        // 3.
        if (IsLockedTool(t, toolView->GetToolSlotMark(i))) PlayWarningSe();
        else StartMove();
    } else if (split) {
        // 4.
        if (IsLockedTool(t, toolView->GetToolSlotMark(i)) || !grid->CanAddToolToOtherSlot(t)) {
            PlayWarningSe();
            return;
        }
        equippedIndex = toolView->FindToolSlotByMark(0);
        splitDestination = -1;
        // The single tool is placed before one is taken from slot i: a stack of 5 becomes 4 here
        // and 1 elsewhere. The destination index written here is what StateSplitMark needs, and
        // RefreshCells comes after both changes so the cells show the final counts.
        grid->AddToolToOtherSlot(t, 1, &splitDestination);
        Enter(&CMenuToolWindow::StateSplitMark);
        toolView->TakeToolCount(i, 1);
        PlayCancelSe();
        grid->RefreshCells();
    } else if (((pressed & pel::kPadStart) != 0 || key(kKeyDiscard)) && detailPanel != nullptr &&
               detailPanel->trashState != 0) {
        // 5.
        Guide(kGuideBusy);
        Enter(&CMenuToolWindow::StateDiscard);
        discardPicker->SetToolSlot(t);
        discardPicker->SetActive(true);
        pel::SetNodeVisible(detailPanel->node51, true);
        PlaySeWindow();
        return;
    }
    // 6. A move or a split begun this frame keeps its state.
    if (state == &CMenuToolWindow::StateSelect && ((pressed & pel::kPadStart) != 0 || key(kKeyLevels))) {
        if (levelTree != nullptr) {
            CUIWindowObj::BroadcastEvent(levelTree.get(), nullptr, CToolObj_tool_window_03::kEventOpen, 0, true,
                                         kWholeTree, kWholeTree);
        }
        Enter(&CMenuToolWindow::StateLevels);
    }
    // 7.
    if (grid->changed) RefreshItemDetail();
}

void CMenuToolWindow::StateMove(float seconds)
{
    grid->Update(seconds);
    // Polls with false where the tap path passes true. A swap restores the equipped mark first; a
    // cancel ends the move without touching marks.
    const int32_t result = DecideSwap(false);
    if (result == kSwapped) KeepEquippedMark();
    if (result == kCancelled || result == kSwapped) {
        grid->EndMove();
        Enter(&CMenuToolWindow::StateSelect);
        Guide(kGuideSelect);
    }
    if (grid->changed) RefreshItemDetail();
}

// StateSelect enters this only with a detail panel present, so the panel is used here without a
// null test.
void CMenuToolWindow::StateDiscard(float /*seconds*/)
{
    const uint32_t pressed = input != nullptr ? input->GetPressed() : 0;
    // Cancel is tested before the picker updates, so it wins over a decision in the same update
    // and no tool is taken.
    if ((pressed & pel::kPadCancel) != 0) {
        Guide(kGuideSelect);
        pel::SetNodeVisible(detailPanel->node51, false);
        Enter(&CMenuToolWindow::StateSelect);
        discardPicker->SetActive(false);
        PlaySeWindow();
        return;
    }
    if (!discardPicker->Update()) return;
    pel::SetNodeVisible(detailPanel->node51, false);
    discardPicker->SetActive(false);
    // The grid is not updated in this state and taps cannot move its cursor, so this is still the
    // slot the picker was opened for.
    const int32_t i = grid->cursorIndex;
    GetToolView()->TakeToolCount(i, discardPicker->count);
    if (CListDisp_pp_item* cell = grid->GetCell(i)) cell->SetTool(i);
    Guide(kGuideSelect);
    Enter(&CMenuToolWindow::StateSelect);
    PlaySe(SE_THROW, 1, 0);
    // Needed here because the cursor has not moved, and StateSelect refreshes the details only
    // when the grid reports a change.
    RefreshItemDetail();
}

void CMenuToolWindow::StateSplitMark(float /*seconds*/)
{
    // Called once per update until it returns true; step and markCell are members so that they
    // last between calls.
    if (StepSplitMark(step, markCell, *grid, splitDestination)) Enter(&CMenuToolWindow::StateSelect);
}

void CMenuToolWindow::StateLevels(float /*seconds*/)
{
    // Selection resumes as soon as the window starts to leave, without waiting for it to finish.
    if (levelWindow == nullptr || levelWindow->leaveStarted) Enter(&CMenuToolWindow::StateSelect);
}
