// Any bytes as the shop table and as the recipe table, then a list of the
// shop rows on the tab of the first row: every read stays inside the
// image, whatever its sizes, offsets and counts say.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "sys/base/log.h"
#include "ui/crmenudata.h"
#include "ui/crshopsortdata.h"
#include "ui/cruisortshop.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const bool quiet = (pel::log::SetCapture([](const char*, const char*) {}), true);
    (void)quiet;
    static CRMenuData* tables = new CRMenuData;
    const std::span<const uint8_t> image(data, size);
    tables->ReadShopParam(image);
    tables->ReadCookParam(image);

    int64_t sum = 0;
    std::vector<CRShopSortData> goods;
    for (const ShopParamRow& row : tables->GetShopRows()) {
        for (int32_t v : row.values) sum += v;
        for (int32_t v : row.position) sum += v;
        sum += static_cast<int64_t>(row.name.size());
        goods.emplace_back(&row);
    }
    for (int r = 0; r < tables->GetRecipeRowCount(); ++r) {
        sum += int64_t(tables->GetRecipeFirstValue(r)) + tables->GetRecipeSecondValue(r);
        sum += GetMaterialItem(tables->GetRecipeRows()[std::size_t(r)].values[CookParamRow::kDish]);
    }
    CRUISortShop list(3, 2, &goods);
    const int tab = goods.empty() ? 0 : goods[0].GetRow()->Word(ShopParamRow::kTab);
    list.Rebuild(tab);
    for (int slot = -1; slot < 6; ++slot) sum += list.GetIndex(slot);
    list.SelectItem(static_cast<int>(size % 7));
    for (const CRShopSortData& entry : goods) sum += entry.GetSortKey();
    (void)sum;
    return 0;
}
