// LiveGameStateView as the ShopView: the goods rows and the shops' statistics.
#include "rules/state/livegamestateview.h"

#include "rules/map/farmmapmanager.h"
#include "rules/state/livegame.h"
#include "rules/state/shopgoods.h"

namespace FARMMAIN {

// The amount goes to stat B of the villagers' record. Without a live record the call does nothing,
// and the count is not kept for later.
void LiveGameStateView::AddPurchaseCount(uint32_t n)
{
    if (FarmMainData* data = GetLiveFarmMainData()) data->villagers.AddStatB(n);
}

void LiveGameStateView::AddInnMeal(uint32_t n)
{
    if (FarmMainData* data = GetLiveFarmMainData()) data->villagers.AddStatA(n);
}

void LiveGameStateView::AddBeachHouseMeal(uint32_t n)
{
    if (FarmMainData* data = GetLiveFarmMainData()) data->villagers.AddStatE(n);
}

void LiveGameStateView::AddWorkOrderCount(uint32_t n)
{
    if (FarmMainData* data = GetLiveFarmMainData()) data->villagers.AddStatF(n);
}

// The goods rows.
GameStateView::GoodsOwnership LiveGameStateView::GetGoodsOwnership(int32_t type) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    // The FARMMAIN:: qualifier selects the free function. An unqualified name would find this
    // member first, and its single parameter does not fit the call.
    return data != nullptr ? FARMMAIN::GetGoodsOwnership(*data, type) : GoodsOwnership{};
}

bool LiveGameStateView::IsGoodsVariantTaken(int32_t type, bool installed) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    // Without a record no variant counts as taken.
    return data != nullptr && FARMMAIN::IsGoodsVariantTaken(*data, type, installed);
}

GameStateView::GoodsPurchase LiveGameStateView::GetGoodsPurchase(int32_t type) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? FARMMAIN::GetGoodsPurchase(*data, type) : GoodsPurchase::Nothing;
}

// Changes the live record at once. GetGoodsPurchase answers for the same type without changing
// anything, so a caller can ask it beforehand.
void LiveGameStateView::ApplyGoodsPurchase(int32_t type)
{
    if (FarmMainData* data = GetLiveFarmMainData()) FARMMAIN::ApplyGoodsPurchase(*data, type);
}

} // namespace FARMMAIN
