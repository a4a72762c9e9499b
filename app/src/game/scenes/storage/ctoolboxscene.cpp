// The house tool box: tools between the rucksack's tool slots and its 72 slots.
#include "game/scenes/storage/ctoolboxscene.h"

#include <algorithm>

#include "game/scenes/menu/ctoolwindow01.h"
#include "game/scenes/menu/ctotalselwindow.h"
#include "render/model/cbone.h"
#include "storage/arc/carcmng.h"
#include "storage/scene/scenefactory.h"
#include "sys/input/ccontrollerold.h"
#include "sys/releasedeferred.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"
#include "ui/gamestate/itemtableview.h"
#include "ui/gamestate/toolview.h"
#include "ui/items/citemdetailpanel.h"

namespace {


// Moves tools between the rucksack's tool grid and the house box grid. The box grid keeps no
// stacks of its own: it reads and writes them through the ToolView, so its cells are only a
// picture of one page and need a refresh after a change. The scene's Move takes the picked slot
// from `work`, stores into the opposite grid first and then debits the source by what was
// accepted. Discarding runs in two steps that share `saved`: OpenDiscardPicker fills it and
// UpdateDiscardPicker acts on it.
bool HoldsTool(const StockSlot& s) { return CItemSelectWindowBase::HoldsTool(s); }

void Play(uint32_t id) { ::PlaySe(id, 1, 0); }

} // namespace

// The tool box's grid.

CToolBoxWindow::CToolBoxWindow(CItemSelectWindowBase* partnerGrid, uint8_t gridIndex)
    : CBoxBaseWindow(partnerGrid, gridIndex)
{
    // A virtual call inside a constructor runs this class's Build, so an override in a derived
    // class would not be reached from here.
    Build();
}

void CToolBoxWindow::Build()
{
    page = 0;
    CBoxBaseWindow::Build();
    SetTitleById(kTitleMessage);
    if (!active) {
        UpdateCursorCell();
        RefreshCells();
    }
}

void CToolBoxWindow::RefreshCells()
{
    totalCells = kSlots;
    pagingOn = true;
    // With 24 cells this gives 72 / 24 = 3 pages. A grid without cells gets 0 pages instead of a
    // division by zero.
    pageCount = cellCount > 0 ? kSlots / cellCount : 0;
    RefreshVisibleCells();
}

void CToolBoxWindow::RefreshVisibleCells()
{
    for (size_t i = 0; i < cells.size(); ++i) {
        // Cell i shows the slot i places after the page's first one: on a page starting at slot
        // 48, cell 23 shows slot 71. Cells beyond the last slot are cleared.
        const int32_t index = FirstIndexOfPage() + static_cast<int32_t>(i);
        cells[i]->ShowPlain();
        if (index < kSlots) {
            cells[i]->SetToolBoxSlot(index);
        } else {
            cells[i]->Clear();
        }
    }
}

bool CToolBoxWindow::HasItemAtCursor() { return HoldsTool(GetStack(static_cast<int32_t>(absoluteCursorIndex))); }

StockSlot CToolBoxWindow::GetStack(int32_t index) const
{
    // An index outside 0 to 71 never reaches the ToolView. The stack returned has count 0 and the
    // id kNoTool, which CanAcceptTool turns down.
    if (index < 0 || index >= kSlots) return {ToolView::kNoTool, 0, -1};
    return GetToolView()->GetToolBoxSlot(index);
}

void CToolBoxWindow::TakeCount(int32_t index, int32_t n)
{
    if (index >= 0 && index < kSlots) GetToolView()->TakeToolBoxCount(index, n);
}

bool CToolBoxWindow::CanAcceptTool(const StockSlot& tool)
{
    // The id range is tested first, so the slot search only runs for ids from 0 up to, but not
    // including, kNoTool.
    return tool.id >= 0 && tool.id < ToolView::kNoTool && GetToolView()->FindToolBoxSlotForTool(tool.id) >= 0;
}

// Returns the part of `count` that found no place. `index` may be null, and it is written only
// when a destination was reported, so a caller's preset of -1 still means "nowhere" afterwards.
int32_t CToolBoxWindow::StoreTool(const StockSlot& tool, int32_t count, int32_t* index)
{
    int32_t destination = -1;
    const int32_t rest = GetToolView()->PutToolBoxTool(tool.id, count, destination);
    if (index != nullptr && destination >= 0) *index = destination;
    return rest;
}

const std::vector<int32_t>& CToolBoxWindow::SortOrder()
{
    // Built once, on the first call. The ranges include both ends and together hold each id from 0
    // to 102 exactly once; SortContents depends on that, as a repeated id would be counted twice
    // and a missing one not at all.
    static const std::vector<int32_t> order = [] {
        std::vector<int32_t> ids;
        for (const auto& [first, last] : {std::pair{0, 47}, std::pair{52, 66}, std::pair{75, 79}, std::pair{67, 74},
                                          std::pair{80, 80}, std::pair{48, 51}, std::pair{81, 102}}) {
            for (int32_t id = first; id <= last; ++id) ids.push_back(id);
        }
        return ids;
    }();
    return order;
}

// Rebuilds the box from per-tool totals: count everything, empty the slots, put the stacks back in
// sort order. The totals must be complete before the first slot is emptied, because the box is
// their only source.
void CToolBoxWindow::SortContents()
{
    ToolView* toolView = GetToolView();
    ItemTableView* itemTable = GetItemTableView();
    std::vector<StockSlot> slots;
    for (const int32_t id : SortOrder()) {
        int32_t total = toolView->CountToolBoxTool(id);
        if (itemTable->IsToolStackable(id)) {
            // Cuts the total into stacks of at most kStackCap: twice the cap plus 5 becomes two
            // full stacks and one of 5.
            for (; total > 0; total -= std::min<int32_t>(total, kStackCap)) {
                slots.push_back(StockSlot{id, std::min<int32_t>(total, kStackCap), -1});
            }
        } else {
            // Tools that do not stack get an entry per piece, so a total of 3 gives three entries
            // of count 1.
            for (; total > 0; --total) slots.push_back(StockSlot{id, 1, -1});
        }
    }
    // A slot of a tool the box does not know stays where it is.
    int32_t room = 0;
    for (int32_t i = 0; i < kSlots; ++i) {
        const StockSlot s = toolView->GetToolBoxSlot(i);
        if (s.count > 0 && !HoldsTool(s)) continue;
        toolView->EmptyToolBoxSlot(i);
        // `room` counts the slots that were freed, which is the number of entries that can be laid
        // out again.
        ++room;
    }
    // Pieces of a single tool kept together in one slot would need more
    // slots apart than the box has: the last ones stay together.
    for (size_t i = slots.size(); i-- > 1 && static_cast<int32_t>(slots.size()) > room;) {
        if (slots[i].id == slots[i - 1].id && !itemTable->IsToolStackable(slots[i].id)) {
            slots[i - 1].count += slots[i].count;
            slots.erase(slots.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (const StockSlot& s : slots) {
        int32_t destination = -1;
        toolView->PutToolBoxTool(s.id, s.count, destination);
    }
    RefreshCells();
}

// The scene.

CToolBoxScene::CToolBoxScene() : CBoxBaseScene(Options{1, 1}, false)
{
    discardAllowed = true;
    // The tool grid comes first because it takes the earlier grid index and the box grid needs its
    // pointer as partner. The raw pointer stays usable after the unique_ptr is moved into
    // AttachGrids.
    auto tools = std::make_unique<CTool_Window_01>(NextGridIndex());
    CItemSelectWindowBase* side = tools.get();
    auto box = std::make_unique<CToolBoxWindow>(side, NextGridIndex());
    // The tool box hangs its grids on its own anchors.
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    // Without an archive manager or a layout entry the image is empty, no model is made and both
    // anchors are null.
    const pel::zem::Bytes image = arcs != nullptr ? arcs->FindEntry(kAnchorLayout) : pel::zem::Bytes{};
    if (!image.empty()) anchorModel = std::make_unique<pel::CUIModel>(image);
    pel::CBone* root = anchorModel != nullptr ? anchorModel->GetNode(0) : nullptr;
    if (root != nullptr) root->m_translation = Eigen::Vector3f(0.0f, -0.7f, 0.0f);
    anchors = {root, anchorModel != nullptr ? anchorModel->GetNode(1) : nullptr};
    AttachGrids(std::move(tools), std::move(box));
    detailPanel->SetNode52Visible(false);
    topMenu->ShowContainer(kTitleMessage, kIconTexture);
    topMenu->SetIconUV(1, 0.0f, 1.0f, 1.0f, 4.0f);
    RefreshItemDetail();
    Play(SE_DOOR);
}

CToolBoxScene::~CToolBoxScene()
{
    // The grids and their labels hang under the anchors.
    DestroyWindows();
    // release() gives up ownership, so the member's own destructor has nothing left to delete.
    pel::ReleaseDeferred(anchorModel.release());
}

bool CToolBoxScene::IsFixedInHand(int32_t index) const
{
    const ToolView* toolView = GetToolView();
    const ItemTableView* itemTable = GetItemTableView();
    // Both conditions are needed: a slot whose mark is 1 may be moved even if its tool is
    // upgradable.
    return toolView->GetToolSlotMark(index) != 1 && itemTable->IsToolUpgradable(grid1->GetStack(index).id);
}

bool CToolBoxScene::CanMoveFromRucksack()
{
    const StockSlot slot = grid1->GetStack(work.sourceIndex);
    // A tool fixed in hand is not ruled out here; Move refuses it later with a warning.
    return HoldsTool(slot) && grid2->CanAcceptTool(slot);
}

bool CToolBoxScene::CanMoveFromContainer()
{
    const StockSlot slot = grid2->GetStack(work.sourceIndex);
    return HoldsTool(slot) && grid1->CanAcceptTool(slot);
}

// A negative count tells Move to take the whole stack.
void CToolBoxScene::MoveStack() { Move(-1); }

void CToolBoxScene::MoveOne() { Move(1); }

void CToolBoxScene::Move(int32_t count)
{
    const bool fromGrid1 = work.sourceIsGrid1;
    const int32_t index = work.sourceIndex;
    CItemSelectWindowBase* from = Side(fromGrid1);
    const StockSlot slot = from->GetStack(index);
    if (!HoldsTool(slot)) return;
    if (fromGrid1 && IsFixedInHand(index)) {
        SetState(&CBoxBaseScene::Browse);
        Play(SE_WARNING);
        return;
    }
    const bool whole = count < 0;
    const int32_t n = whole ? slot.count : count;
    int32_t target = -1;
    // `rest` is what the other grid left over. Moving a stack of 12 with a rest of 5 takes 7 from
    // the source and leaves 5 there.
    const int32_t rest = Other(fromGrid1)->StoreTool(slot, n, &target);
    targetIndex = target;
    // A single piece the other grid did not take after all stays put.
    if (!whole && rest > 0) {
        Play(SE_WARNING);
        return;
    }
    // The source is debited only after the store, and by the accepted amount, so nothing is lost
    // or doubled when the destination is full.
    from->TakeCount(index, n - rest);
    ToolView* toolView = GetToolView();
    // Only a move into the rucksack can land in a tool slot, so only then is the mark of the
    // target looked at and the tool in hand chosen again.
    if (!fromGrid1 && target >= 0 && toolView->GetToolSlotMark(target) != 1) toolView->ReselectToolInHand();
    // FollowTargetPage is called only for moves into the box; the other direction skips it.
    ShowMove(fromGrid1 && FollowTargetPage());
}

void CToolBoxScene::OpenDiscardPicker()
{
    // The slot is remembered here because the later update works from `saved`, not from `work`.
    saved = {work.sourceIndex, work.sourceIsGrid1};
    picker->SetToolSlot(Side(saved.isGrid1)->GetStack(saved.index));
}

// Returns 0 when cancelled, -1 while the picker is still open and 1 once the count has been taken.
// Cancel is tested first, so it wins over a confirmation in the same update.
int32_t CToolBoxScene::UpdateDiscardPicker()
{
    if (input != nullptr && (input->GetPressed() & pel::kPadCancel) != 0) return 0;
    if (!picker->Update()) return -1;
    CItemSelectWindowBase* from = Side(saved.isGrid1);
    const StockSlot slot = from->GetStack(saved.index);
    // The slot is read again and bounds the picked count: 8 picked from a slot of 5 takes 5, and a
    // slot without a tool loses nothing.
    from->TakeCount(saved.index, std::clamp<int32_t>(picker->count, 0, HoldsTool(slot) ? slot.count : 0));
    return 1;
}

void CToolBoxScene::RefreshItemDetail()
{
    CBoxBaseScene::RefreshItemDetail();
    // Hidden after the base refresh, so the node ends up hidden whatever that refresh did to it.
    detailPanel->SetNode52Visible(false);
}

pel::CTask* CToolBoxScene::Construct() { return new CToolBoxScene; }

void CToolBoxScene::RegisterSceneTask() { pel::RegisterSceneTask(kTaskId, &CToolBoxScene::Construct); }
