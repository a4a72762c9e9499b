// One goods row of a shop visit and its purchase-limit check.
#include "ui/crshopsortdata.h"

#include "ui/crmenudata.h"
#include "ui/gamestate/animalhouseview.h"
#include "ui/gamestate/fieldview.h"
#include "ui/gamestate/shopview.h"
#include "ui/gamestate/toolview.h"
#include "ui/stockqueries.h"

namespace {

// The smithy types its single-purchase rows are tested for.
bool IsSmithyLimitedType(int32_t type) { return (type >= 12 && type <= 17) || (type >= 63 && type <= 65); }

} // namespace

// The in-class initializers have run before the body, so the marks CheckLimit sets on this entry
// are kept. A null row stays available.
CRShopSortData::CRShopSortData(const ShopParamRow* row) : m_row(row)
{
    if (m_row != nullptr) m_unavailable = CheckLimit(*this, *m_row);
}

int32_t CRShopSortData::GetSortKey() const
{
    const uint32_t order = m_row != nullptr ? m_row->UnsignedWord(ShopParamRow::kOrder) : 0;
    // SetSoldOut sinks a row too. An unavailable row of order 5 sorts at 1005, but a furnishing
    // variant keeps 5 because CheckOwned cleared its sink mark.
    const bool sinks = m_unavailable && m_sinksWhenUnavailable;
    // Wrapping add: a content word near the limit must not overflow.
    return static_cast<int32_t>(sinks ? order + kUnavailableKeyOffset : order);
}

bool CRShopSortData::IsVariantTaken() const
{
    if (m_row == nullptr) return false;
    return GetShopView()->IsGoodsVariantTaken(m_row->Word(ShopParamRow::kSpecial), m_installedVariant);
}

bool CRShopSortData::CheckLimit(CRShopSortData& entry, const ShopParamRow& row)
{
    FieldView& fieldView = *GetFieldView();
    AnimalHouseView& animalView = *GetAnimalHouseView();
    const bool single = row.Word(ShopParamRow::kLimited) != 0;
    switch (row.Word(ShopParamRow::kKind)) {
    case kSmithy: {
        if (!fieldView.HasRecord()) return false;
        // Upgrade rows ignore the single-purchase word. The item's remainder by 8 is compared as
        // its grade: item 19 gives 3, so a row of grade 3 is used up and one of grade 4 is not.
        // kNoTool is ruled out before the remainder is taken.
        if (row.Word(ShopParamRow::kUpgrade) == 1) {
            const int32_t best = GetToolGradeItem(row.ToolFamily(), true, true);
            return best != ToolView::kNoTool && best % 8 >= row.Word(ShopParamRow::kToolGrade);
        }
        const int32_t type = row.Word(ShopParamRow::kSpecial);
        return single && IsSmithyLimitedType(type) && CheckOwned(entry, type);
    }
    // Unlike the default case, this one applies the goods-type rule even when the single-purchase
    // word is 0.
    case kCarpenter: return CheckGoodsType(entry, row);
    case kPlazaPeddler: {
        const int32_t pet = row.Word(ShopParamRow::kPreview);
        // The range test keeps the kind within 58..67; pet 3 asks for kind 60.
        if (!single || pet < kFirstPetIndex || pet > kLastPetIndex) return false;
        return animalView.HasPetOfKind(kPetKindBase + pet);
    }
    default: return single && CheckGoodsType(entry, row);
    }
}

bool CRShopSortData::CheckGoodsType(CRShopSortData& entry, const ShopParamRow& row)
{
    const FieldView& fieldView = *GetFieldView();
    if (!fieldView.HasRecord()) return false;
    const int32_t type = row.Word(ShopParamRow::kSpecial);
    if (row.Word(ShopParamRow::kHandler) == kFoodHandler) {
        // Food never reaches CheckOwned, so it is never marked as a variant.
        return type == kLimitedFoodType && fieldView.GetScriptVar(kFoodVariable) == 2;
    }
    return CheckOwned(entry, type);
}

bool CRShopSortData::CheckOwned(CRShopSortData& entry, int32_t type)
{
    const ShopView::GoodsOwnership owned = GetShopView()->GetGoodsOwnership(type);
    // The marks are set whether or not the variant is owned, and IsVariantTaken later passes the
    // installed one on.
    if (owned.variant) {
        entry.m_installedVariant = owned.owned;
        entry.m_variantRow = true;
        entry.m_sinksWhenUnavailable = false;
    }
    return owned.owned;
}
