// The refrigerator: food and the other non-goods between the rucksack and its stacks.
#include "game/scenes/storage/crefrigeratorscene.h"

#include "game/scenes/storage/citemwindowrewindow01.h"
#include "storage/scene/scenefactory.h"
#include "ui/gamestate/fieldview.h"
#include "ui/gamestate/itemtableview.h"
#include "ui/items/citemdetailpanel.h"

namespace {

constexpr int32_t kGoodsClass = 2;

bool NotGoods(int32_t itemClass) { return itemClass != kGoodsClass; }

} // namespace

// As the last step of construction, Build can reach the overrides of this class, among them the
// looser VariantMatches.
CRefrigeratorWindow::CRefrigeratorWindow(CItemSelectWindowBase* partnerGrid, uint8_t gridIndex)
    : CHouseStoreWindow(partnerGrid, gridIndex, HouseStore::Refrigerator, kTitleMessage)
{
    Build();
}

bool CRefrigeratorWindow::Admits(int32_t item) const
{
    return item >= 0 && item < FieldView::kNoItem && GetItemTableView()->GetItemClass(item) != kGoodsClass;
}

// Taken as inclusive pairs, the ranges cover 0 to 255 once each. Single ids such as 68 and 74 are
// cut out of their neighbours so that they sort later: 68 comes after 191.
const std::vector<int32_t>& CRefrigeratorWindow::SortOrder() const
{
    static const std::vector<int32_t> order =
        IdsFromRanges({{0, 67},    {69, 73},   {75, 84},   {181, 181}, {189, 191}, {68, 68},   {74, 74},
                       {91, 98},   {102, 180}, {193, 245}, {85, 90},   {99, 101},  {188, 188}, {192, 192},
                       {182, 187}, {246, 255}});
    return order;
}

// Both container scenes call this after the base refresh. It can hide the trash mark but never
// shows it, so the refresh before it has to set the visible state.
void DecideStoreDiscard(CBoxBaseScene& scene, bool (*allowed)(int32_t itemClass))
{
    CItemSelectWindowBase* grid = scene.Active();
    if (grid == nullptr) return;
    const StockSlot s = grid->GetStack(scene.CursorStoreIndex(grid));
    // An empty cell or an id outside the item range ends here, before the class lookup, and leaves
    // discardAllowed untouched.
    if (s.id < 0 || s.id >= FieldView::kNoItem || s.count <= 0) return;
    scene.discardAllowed = allowed(GetItemTableView()->GetItemClass(s.id));
    if (!scene.discardAllowed) scene.detailPanel->SetTrashVisible(false);
}

CRefrigeratorScene::CRefrigeratorScene() : CBoxBaseScene(Options{1, 1}, true)
{
    auto player = std::make_unique<CItemWindow_re_window_01>(NextGridIndex(), CItemWindow_re_window_01::kFridge);
    // The raw pointer is taken before the window is moved into AttachGrids. Moving a unique_ptr
    // doesn't move the window, so the partner pointer held by the other grid stays good.
    CBoxBaseWindow* side = player.get();
    auto box = std::make_unique<CRefrigeratorWindow>(side, NextGridIndex());
    AttachGrids(std::move(player), std::move(box));
    topMenu->ShowContainer(kTitleMessage, kIconTexture);
    topMenu->SetIconUV(1, 0.0f, 1.0f, 1.0f, 4.0f);
    RefreshItemDetail();
    PlaySeWindow();
}

// Must follow the base version, which would otherwise have the last word on the eat and trash
// marks. The constructor calls it once as well, after AttachGrids, since the discard decision
// reads the active grid.
void CRefrigeratorScene::RefreshItemDetail()
{
    CBoxBaseScene::RefreshItemDetail();
    detailPanel->SetEatVisible(false);
    DecideStoreDiscard(*this, &NotGoods);
}

pel::CTask* CRefrigeratorScene::Construct() { return new CRefrigeratorScene; }

void CRefrigeratorScene::RegisterSceneTask() { pel::RegisterSceneTask(kTaskId, &CRefrigeratorScene::Construct); }
