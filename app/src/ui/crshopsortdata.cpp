#include "ui/crshopsortdata.h"

#include "ui/crmenudata.h"

CRShopSortData::CRShopSortData(const ShopParamRow* row) : m_row(row) { m_unavailable = CheckLimit() ? 1 : 0; }

int32_t CRShopSortData::GetSortKey() const
{
    const int32_t order = m_row != nullptr ? m_row->Word(ShopParamRow::kOrder) : 0;
    // Wrapping add: a content word near the limit must not overflow.
    return IsSoldOut() ? static_cast<int32_t>(static_cast<uint32_t>(order) + kUnavailableKeyOffset) : order;
}
