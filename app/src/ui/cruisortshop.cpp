// The list of a shop scene: the goods entries of one tab.
#include "ui/cruisortshop.h"

#include <algorithm>

#include "ui/crmenudata.h"

CRUISortShop::CRUISortShop(int maxRows, int maxColumns, const std::vector<CRShopSortData>* goods)
    : CRUISortBase(maxRows, maxColumns, goods != nullptr ? static_cast<int>(goods->size()) : 0), goods(goods)
{
}

void CRUISortShop::BuildIndexList(int* count, int tab, int /*b*/, int /*c*/)
{
    int listed = 0;
    if (goods != nullptr) {
        const std::size_t n = std::min(goods->size(), m_indexList.size());
        for (std::size_t k = 0; k < n; ++k) {
            const ShopParamRow* row = (*goods)[k].GetRow();
            // Matches are packed from position 0, and the rest keep the -1 that Rebuild filled in.
            // The stored value is the index into goods: if only goods 1 and 4 are on the tab, the
            // list starts 1, 4, -1.
            if (row != nullptr && row->Word(ShopParamRow::kTab) == tab) m_indexList[std::size_t(listed++)] = int32_t(k);
        }
    }
    if (count != nullptr) *count = listed;
}
