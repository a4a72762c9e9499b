// The purchase handler of facility goods: house, building and rucksack upgrades and the rest.
#include "game/scenes/shop/buyfacility.h"

#include "game/scenes/hud/cmainitembar.h"
#include "game/scenes/hud/cmainscene.h"
#include "game/scenes/shop/cshopbasescene.h"
#include "ui/crmenudata.h"
#include "ui/gamestate/rucksackview.h"
#include "ui/gamestate/shopview.h"
#include "ui/stockqueries.h"

int BuyFacility(CShopBaseScene& scene, const ShopBuyRequest& request)
{
    using Purchase = ShopView::GoodsPurchase;
    const ShopParamRow* row = request.entry != nullptr ? request.entry->GetRow() : nullptr;
    if (row == nullptr) return kBuyDone;
    ShopView& shopView = *GetShopView();
    RucksackView& rucksackView = *GetRucksackView();
    const int32_t type = row->Word(ShopParamRow::kSpecial);
    const Purchase purchase = shopView.GetGoodsPurchase(type);
    // Refused before the price is taken: the purchase would change nothing,
    // or an order would replace the job its worker still holds.
    if (purchase == Purchase::NoRoom) return kBuyNoRoom;
    if (purchase == Purchase::Order && IsWorkerJobHeld(row)) return kBuyNoRoom;
    if (purchase == Purchase::Order && !CanStartWorkOrder(row)) return kBuyNotPayable;
    if (request.checkOnly) return kBuyDone;

    const int32_t goods = row->Word(ShopParamRow::kGoodsId);
    int result = kBuyDone;
    switch (purchase) {
    case Purchase::Items:
        request.storedCount = 0;
        result = scene.CheckItemIntoShelf(goods, request.count);
        if (!IsPurchaseAccepted(result)) return result;
        shopView.ApplyGoodsPurchase(type);
        request.storedCount = scene.StoreItemIntoShelf(goods, request.count);
        break;
    case Purchase::Tools:
        // The pond lowers its stock by the count placed: it must be written.
        request.storedCount = 0;
        result = scene.CheckTool(goods, request.count);
        if (!IsPurchaseAccepted(result)) return result;
        shopView.ApplyGoodsPurchase(type);
        request.storedCount = scene.StoreTool(goods, request.count);
        break;
    case Purchase::Order:
        if (!StartWorkOrder(row)) return kBuyNoRoom;
        break;
    case Purchase::Record: {
        const int32_t slots = rucksackView.GetRucksackSlotCount();
        shopView.ApplyGoodsPurchase(type);
        // A bigger rucksack shows its new cells on the HUD's strip.
        const int32_t enlarged = rucksackView.GetRucksackSlotCount();
        if (enlarged != slots) {
            if (CMainItemBar* bar = GetHudItemBar()) bar->SetCount(enlarged, false, false);
        }
        break;
    }
    default: break;
    }
    if (scene.GetShopKind() == CRShopSortData::kSmithy) shopView.AddWorkOrderCount(1);
    return result;
}
