// The order shelf: goods between the rucksack and the shelf's stacks.
#include "game/scenes/storage/cordershelfscene.h"

#include "game/scenes/storage/citemwindowrewindow01.h"
#include "game/scenes/storage/crefrigeratorscene.h"
#include "storage/scene/scenefactory.h"
#include "ui/gamestate/fieldview.h"
#include "ui/gamestate/itemtableview.h"
#include "ui/items/citemdetailpanel.h"

namespace {

constexpr int32_t kGoodsClass = 2;

bool IsGoods(int32_t itemClass) { return itemClass == kGoodsClass; }

} // namespace

// Build is called from this constructor, not left to the base one: while a base constructor runs,
// virtual calls can't yet reach the Admits and SortOrder defined here.
COrderShelfWindow::COrderShelfWindow(CItemSelectWindowBase* partnerGrid, uint8_t gridIndex)
    : CHouseStoreWindow(partnerGrid, gridIndex, HouseStore::Shelf, kTitleMessage)
{
    Build();
}

// The two range checks come first and short-circuit, so the item table is asked for a class only
// when the id is from 0 to just below FieldView::kNoItem.
bool COrderShelfWindow::Admits(int32_t item) const
{
    return item >= 0 && item < FieldView::kNoItem && GetItemTableView()->GetItemClass(item) == kGoodsClass;
}

// The list is built on the first call and then kept, so the returned reference stays valid. Taken
// as inclusive pairs, the ranges cover 256 to 420 with no gap or overlap; a new id must join
// exactly one of them. Their order is the sort order: 261 follows 395 despite its number.
const std::vector<int32_t>& COrderShelfWindow::SortOrder() const
{
    static const std::vector<int32_t> order = IdsFromRanges({{256, 260},
                                                             {286, 305},
                                                             {396, 400},
                                                             {411, 420},
                                                             {262, 285},
                                                             {306, 370},
                                                             {375, 395},
                                                             {261, 261},
                                                             {401, 410},
                                                             {371, 374}});
    return order;
}

COrderShelfScene::COrderShelfScene() : CBoxBaseScene(Options{1, 1}, true)
{
    auto player = std::make_unique<CItemWindow_re_window_01>(NextGridIndex(), CItemWindow_re_window_01::kShelf);
    CBoxBaseWindow* side = player.get();
    auto box = std::make_unique<COrderShelfWindow>(side, NextGridIndex());
    AttachGrids(std::move(player), std::move(box));
    topMenu->ShowContainer(kTitleMessage, kIconTexture);
    topMenu->SetIconUV(1, 0.0f, 1.0f, 0.0f, 4.0f);
    RefreshItemDetail();
    PlaySeWindow();
}

// The base refresh goes first so that what it shows can be overruled here: eating is hidden, and
// the trash mark is hidden for a non-goods item.
void COrderShelfScene::RefreshItemDetail()
{
    CBoxBaseScene::RefreshItemDetail();
    detailPanel->SetEatVisible(false);
    DecideStoreDiscard(*this, &IsGoods);
}

pel::CTask* COrderShelfScene::Construct() { return new COrderShelfScene; }

void COrderShelfScene::RegisterSceneTask() { pel::RegisterSceneTask(kTaskId, &COrderShelfScene::Construct); }
