// The grid of the rucksack's tool slots, for the tool box and the menu's tool page.
#include "game/scenes/menu/ctoolwindow01.h"

#include <algorithm>

#include "game/talk/cadvscene.h"
#include "render/model/cbone.h"
#include "storage/arc/carcmng.h"
#include "ui/gamestate/rucksackview.h"
#include "ui/gamestate/toolview.h"
#include "ui/scene/cruibaseobj.h"

namespace {

// Shows the rucksack's tool slots as a grid of cells and moves tools in and out of them. Build
// loads the frame and line models, hangs the lines on the frame, makes the cells and the label,
// and has Refresh fill the cells. Tool counts are not kept here: reads, takes and stores go to the
// tool view by slot index. Whether partner is set decides which slot a search leaves out, how many
// slots one store may use and how the cursor leaves the grid.
constexpr int32_t kToolSlotLimit = 99;
constexpr uint32_t kLabelColour = 0xFF6D4227;

std::unique_ptr<pel::CUIModel> LoadModel(const char* name)
{
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    // Without an archive manager the image stays empty, and an empty image gives a null model.
    // Build therefore tests the models before it hangs nodes on them.
    const pel::zem::Bytes image = arcs != nullptr ? arcs->FindEntry(name) : pel::zem::Bytes{};
    return image.empty() ? nullptr : std::make_unique<pel::CUIModel>(image);
}

} // namespace

CTool_Window_01::CTool_Window_01(uint8_t gridIndex) : CItemSelectWindowBase(gridIndex)
{
    SetGridSize(kColumns, kRows);
    Build();
}

CTool_Window_01::CTool_Window_01(CItemSelectWindowBase* partnerGrid, uint8_t gridIndex)
    : CItemSelectWindowBase(partnerGrid, gridIndex)
{
    SetGridSize(kColumns, kRows);
    Build();
}

CTool_Window_01::~CTool_Window_01()
{
    // The label sits on the frame model, which the base releases.
    uiManager.reset();
    // The manager was given this label as a raw pointer, so it has to be gone before the label is.
    listLabel.reset();
}

void CTool_Window_01::Build()
{
    // 2.
    for (std::unique_ptr<pel::CUIModel>& line : rowModels) line = LoadModel(kLineLayout);
    frameModel = LoadModel(kFrameLayout);
    frameNode = frameModel != nullptr ? frameModel->GetNode(0) : nullptr;
    pel::SetNodeVisible(frameNode, false);
    // 3.
    for (int n = 0; n < kRows && frameModel != nullptr; ++n) {
        pel::CUIModel* line = rowModels[static_cast<size_t>(n)].get();
        pel::CBone* root = line != nullptr ? line->GetNode(0) : nullptr;
        // Line n hangs on frame node 5 + n, so the three lines use nodes 5, 6 and 7. The link
        // places the line; rowModels still owns its model.
        pel::CBone* anchor = frameModel->GetNode(static_cast<size_t>(kFirstLineNode + n));
        if (root != nullptr && anchor != nullptr) pel::geom::AddChildNode(anchor, root);
    }
    // 4.
    CreateCells({"pos_item_01", "pos_item_02", "pos_item_03", "pos_item_04"});
    // 5.
    Refresh();
    // 6. A rebuild's old label leaves the manager before it is freed.
    if (listLabel != nullptr && uiManager != nullptr) uiManager->RemoveControl(listLabel.get());
    listLabel = std::make_unique<CAdvUILabel>();
    listLabel->Setup(frameModel.get(), "pos_txt_DEF_list", false, kLabelSize, false);
    const pel::Color4f colour = ColorFromRGBA8(kLabelColour);
    listLabel->SetColor(colour.r, colour.g, colour.b, colour.a);
    CRUIBaseObj::SetEdgeColor(listLabel.get(), colour);
    listLabel->SetVisible(true);
    listLabel->SetAlign(0);
    listLabel->SetMessage(kListMessage);
    uiManager->AddControl(listLabel.get());
    // 7.
    if (frameNode != nullptr) frameNode->m_translation.x() = 0.0f;
    if (frameModel != nullptr) frameModel->UpdateTransforms(nullptr, true);
}

void CTool_Window_01::Refresh()
{
    const RucksackView* rucksackView = GetRucksackView();
    const ToolView* toolView = GetToolView();
    // Level 0 gives one row, level 1 two, and level 2 or more the full three. The lower bound
    // keeps at least one row for the cursor.
    rows = static_cast<uint16_t>(std::clamp(rucksackView->GetRucksackLevel() + 1, 1, static_cast<int>(kRows)));
    const int32_t slots = toolView->GetToolSlotCount();
    for (int32_t i = 0; i < slots; ++i) {
        CListDisp_pp_item* cell = GetCell(i);
        // If the view has more slots than the grid has cells, the loop ends at the first missing
        // cell.
        if (cell == nullptr) break;
        cell->ShowPlain();
        cell->SetTool(i);
    }
}

StockSlot CTool_Window_01::GetToolSlot(int32_t index) const { return GetToolView()->GetToolSlot(index); }

void CTool_Window_01::TakeCount(int32_t index, int32_t n)
{
    if (index >= 0 && index < GetToolView()->GetToolSlotCount()) GetToolView()->TakeToolCount(index, n);
}

bool CTool_Window_01::HasItemAtCursor() { return HoldsTool(GetToolSlot(cursorIndex)); }

int32_t CTool_Window_01::ExcludedSlot() const
{
    // Alone, the grid stores only what the player splits off the cursor's
    // slot: that slot never takes it back.
    if (partner == nullptr) return cursorIndex;
    // With a partner, a slot is left out only while moving is set; otherwise -1 leaves out none.
    return moving ? heldIndex : -1;
}

bool CTool_Window_01::CanAcceptTool(const StockSlot& tool)
{
    // The test slot takes just the id from the tool, so the tool's own count plays no part in the
    // answer.
    return HoldsTool({tool.id, 1, -1}) && GetToolView()->FindToolSlotForTool(tool.id, ExcludedSlot()) != -1;
}

int32_t CTool_Window_01::StoreTool(const StockSlot& tool, int32_t count, int32_t* index)
{
    ToolView* toolView = GetToolView();
    if (!HoldsTool({tool.id, 1, -1}) || count <= 0) return std::max<int32_t>(count, 0);
    const int32_t excluded = ExcludedSlot();
    int32_t destination = -1;
    int32_t rest = count;
    if (partner == nullptr) {
        rest = toolView->AddToolSlot(tool.id, count, excluded, destination);
    } else {
        // One slot only: what it cannot take goes back to the other grid.
        const int32_t slot = toolView->FindToolSlotForTool(tool.id, excluded);
        if (slot == -1) return count;
        const StockSlot there = toolView->GetToolSlot(slot);
        const int32_t room = HoldsTool(there) ? kToolSlotLimit - there.count : kToolSlotLimit;
        // With 95 already there, room is 4: of 10 tools, 4 are put in and 6 go back, plus whatever
        // AddToolSlot hands back. An empty slot has room for 99.
        const int32_t put = std::clamp(count, 0, std::max(room, 0));
        rest = count - put + toolView->AddToolSlot(tool.id, put, excluded, destination);
    }
    // When no slot is found the caller's index keeps its old value, whereas AddToolToOtherSlot
    // writes -1.
    if (index != nullptr && destination != -1) *index = destination;
    return rest;
}

bool CTool_Window_01::CanAddToolToOtherSlot(const StockSlot& tool)
{
    return HoldsTool({tool.id, 1, -1}) && GetToolView()->FindToolSlotForTool(tool.id, cursorIndex) != -1;
}

int32_t CTool_Window_01::AddToolToOtherSlot(const StockSlot& tool, int32_t count, int32_t* destination)
{
    int32_t to = -1;
    // Leaves out the cursor's slot with or without a partner, unlike StoreTool, which asks
    // ExcludedSlot.
    const int32_t rest = GetToolView()->AddToolSlot(tool.id, count, cursorIndex, to);
    if (destination != nullptr) *destination = to;
    return rest;
}

bool CTool_Window_01::MoveCursorChecked(int32_t direction)
{
    if (partner == nullptr) return CItemSelectWindowBase::MoveCursorChecked(direction);
    switch (direction) {
    case kUp:
    case kDown:
        if (rows < 2) return false;
        // Up and down wrap inside this grid: with three rows, up from row 0 goes to row 2 and down
        // from row 2 to row 0.
        row = direction == kUp ? (row - 1 < 0 ? rows - 1 : row - 1) : (row + 1 >= rows ? 0 : row + 1);
        PlaySeCursorMove();
        return false;
    case kRight:
    case kLeft: {
        const bool edge = direction == kRight ? column >= columns - 1 : column <= 0;
        if (edge) {
            // True tells the caller that the cursor wants to leave sideways, here from column 0 or
            // the last column. The column is not changed, so the step into the other grid is left
            // to the caller.
            PlaySePageChange();
            return true;
        }
        column += direction == kRight ? 1 : -1;
        PlaySeCursorMove();
        return false;
    }
    default:
        return false;
    }
}
