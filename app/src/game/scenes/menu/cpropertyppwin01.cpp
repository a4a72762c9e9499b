// The rucksack page's grid: up to three rows of eight cells over the item slots.
#include "game/scenes/menu/cpropertyppwin01.h"

#include <string>

#include "game/scenes/hud/cmainitembar.h"
#include "game/scenes/hud/cmainscene.h"
#include "game/talk/cadvscene.h"
#include "render/model/cbone.h"
#include "storage/arc/carcmng.h"
#include "ui/gamestate/fieldview.h"
#include "ui/gamestate/rucksackview.h"

namespace {

// Builds and fills a grid of item cells that mirrors the rucksack's slots. Build loads one window
// model and a model for each row, hangs the rows on the window's anchors, creates the cells and
// adds the caption. RefreshCells can then be called again whenever slots change, and reads them
// afresh from the rucksack view. The slot methods pass the cursor's index along with an item to
// find or fill another slot. A layout that is not found gives a null model, which the node lookup
// passes on as null.
std::unique_ptr<pel::CUIModel> LoadModel(const char* name)
{
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    const pel::zem::Bytes image = arcs != nullptr ? arcs->FindEntry(name) : pel::zem::Bytes{};
    return image.empty() ? nullptr : std::make_unique<pel::CUIModel>(image);
}

pel::CBone* Find(pel::CUIModel* model, const char* name)
{
    return model != nullptr ? model->FindNode(name) : nullptr;
}

} // namespace

CProperty_pp_win_01::CProperty_pp_win_01() : CItemSelectWindowBase(0) { SetGridSize(kColumns, kRows); }

CProperty_pp_win_01::~CProperty_pp_win_01()
{
    // The label sits on the window model, which the base releases.
    uiManager.reset();
    caption.reset();
}

void CProperty_pp_win_01::Build()
{
    // 2.
    for (std::unique_ptr<pel::CUIModel>& rowModel : rowModels) rowModel = LoadModel(kRowLayout);
    frameModel = LoadModel(kWindowLayout);
    // 3.
    frameNode = Find(frameModel.get(), "pos_pp_win_01");
    pel::SetNodeVisible(frameNode, false);
    // 4.
    for (int r = 0; r < kRows; ++r) {
        // Anchor names count from 1 while rows count from 0, so row 0 hangs on
        // pos_pp_item_column_1 and row 2 on pos_pp_item_column_3.
        const std::string anchorName = "pos_pp_item_column_" + std::to_string(r + 1);
        pel::CBone* anchor = Find(frameModel.get(), anchorName.c_str());
        pel::CBone* rowNode = Find(rowModels[static_cast<size_t>(r)].get(), "pos_pp_item_column");
        if (anchor != nullptr && rowNode != nullptr) pel::geom::AddChildNode(anchor, rowNode);
    }
    // 5.
    CreateCells({"pos_item_01", "pos_item_02", "pos_item_03", "pos_item_04", "pos_item_05", "pos_item_06",
                 "pos_item_07", "pos_item_08"});
    // Needs the cells made just before; it also sets the row count from the rucksack's level.
    RefreshCells();
    // 6.
    caption = std::make_unique<CAdvUILabel>();
    caption->Setup(frameModel.get(), "pos_txt_DEF_list", false, 64, false);
    const pel::Color4f colour = ColorFromRGBA8(kCaptionColour);
    caption->SetColor(colour.r, colour.g, colour.b, colour.a);
    caption->SetVisible(true);
    caption->SetMessage(kCaptionMessage);
    caption->SetAlign(pel::CUILabel::kAlignLeft);
    uiManager->AddControl(caption.get());
    // 7.
    if (frameModel != nullptr) frameModel->UpdateTransforms(nullptr, true);
}

bool CProperty_pp_win_01::HasItemAtCursor()
{
    // An item number counts from 0 up to just below kNoItem; a negative number or kNoItem itself
    // means an empty slot.
    const StockSlot slot = GetSlot(cursorIndex);
    return slot.id >= 0 && slot.id < FieldView::kNoItem;
}

bool CProperty_pp_win_01::CanAddToOtherSlot(const StockSlot& item, uint8_t wrapped)
{
    // The result -1 stands for no slot that could take the item.
    return GetRucksackView()->FindSlotForItem(item.id, item.variant, cursorIndex, wrapped) != -1;
}

// Returns what is left of the count after adding. The slot number goes through a local because the
// view needs a reference, while a caller that does not care may pass null.
int32_t CProperty_pp_win_01::AddToOtherSlot(const StockSlot& item, int32_t count, int32_t* destination,
                                            uint8_t wrapped)
{
    int32_t to = -1;
    const int32_t rest = GetRucksackView()->AddItemRecord(item.id, item.variant, count, cursorIndex, wrapped, to);
    if (destination != nullptr) *destination = to;
    return rest;
}

StockSlot CProperty_pp_win_01::GetSlot(int32_t index) const { return GetRucksackView()->GetRucksackSlot(index); }

void CProperty_pp_win_01::RefreshCells()
{
    const RucksackView* rucksackView = GetRucksackView();
    // 1.
    rows = static_cast<uint16_t>(rucksackView->GetRucksackLevel() + 1);
    // 2.
    const int32_t slots = rucksackView->GetRucksackSlotCount();
    for (int32_t i = 0; i < slots; ++i) {
        CListDisp_pp_item* cell = GetCell(i);
        // Slots are matched to cells by index, so the first index without a cell ends the filling.
        if (cell == nullptr) break;
        cell->ShowPlain();
        cell->SetRucksackItem(i);
    }
    // 3.
    const CMainItemBar* bar = GetHudItemBar();
    const CMainRuckItem* barCell = bar != nullptr ? bar->GetCursorCell() : nullptr;
    // A cell found implies that the bar exists, which is why bar is used below without another
    // test.
    if (barCell == nullptr || !barCell->selected || rucksackView->GetRucksackSelectedIndex() == -1) return;
    // The bar's cursor is counted from its first shown entry: cursor 5 with first shown 3 marks
    // cell 2.
    if (CListDisp_pp_item* cell = GetCell(bar->GetCursorIndex() - bar->GetFirstShownIndex())) cell->SetSelected(true);
}
