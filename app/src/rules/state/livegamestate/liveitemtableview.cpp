// LiveGameStateView as the ItemTableView: the item and tool tables.
#include "rules/state/livegamestateview.h"

#include "rules/state/livegamestate/livestatereads.h"

namespace FARMMAIN {

// The stackable test depends on the id alone, so no live game is needed. The same holds for every
// other lookup here.
bool LiveGameStateView::IsToolStackable(int32_t tool) const { return ToolId::IsStackable(tool); }

// The capacity comes from PlayerRecord, not from ToolTable like the tool names and icons.
int32_t LiveGameStateView::GetToolGaugeCapacity(int32_t tool) const { return PlayerRecord::GetCanCapacity(tool); }

// Reads the same class column as GetItemClass but without its id check, so callers should pass a
// real item id.
int32_t LiveGameStateView::GetItemStorageKind(int32_t item) const { return ItemTable::GetClassById(item); }

int32_t LiveGameStateView::GetItemNameMessage(int32_t item) const { return ItemTable::GetNameMessageId(item); }

int32_t LiveGameStateView::GetItemDescriptionMessage(int32_t item) const
{
    return ItemTable::GetDescriptionMessageId(item);
}

int32_t LiveGameStateView::GetToolNameMessage(int32_t tool) const { return ToolTable::GetNameMessageId(tool); }

int32_t LiveGameStateView::GetToolDescriptionMessage(int32_t tool) const
{
    return ToolTable::GetDescriptionMessageId(tool);
}

std::string LiveGameStateView::GetItemIconName(int32_t item) const { return ItemTable::GetIconName(item); }

std::string LiveGameStateView::GetToolIconName(int32_t tool) const { return ToolTable::GetIconName(tool); }

bool LiveGameStateView::IsItemStackable(int32_t item) const { return ItemTable::IsStackableById(item); }

bool LiveGameStateView::IsToolUpgradable(int32_t tool) const { return ToolId::IsUpgradable(tool); }

// Both ends of the id range count: 48 and 80 give true, 47 and 81 give false. Tools added outside
// the range are not disposable until it is widened.
bool LiveGameStateView::IsToolDisposable(int32_t tool) const { return tool >= 48 && tool <= 80; }

// Builds a temporary record from the id, because the test is a method of ItemRecord and not a
// table lookup. The next two tests work the same way.
bool LiveGameStateView::IsItemNotSundries(int32_t item) const { return ItemRecord::FromItemId(item).IsNotSundries(); }

bool LiveGameStateView::IsItemOrdinary(int32_t item) const { return ItemRecord::FromItemId(item).IsOrdinary(); }

bool LiveGameStateView::IsItemRated(int32_t item) const { return ItemRecord::FromItemId(item).IsGraded(); }

// The effect depends on the variant as well as the item, so the record is built with its grade
// first.
int32_t LiveGameStateView::GetItemStaminaEffect(int32_t item, int32_t variant) const
{
    return livestate::GradedRecord(item, variant).GetStaminaEffect();
}

int32_t LiveGameStateView::GetItemFatigueEffect(int32_t item, int32_t variant) const
{
    return livestate::GradedRecord(item, variant).GetFatigueEffect();
}

// The total is 64 bits wide, while the count and the ids are 32. The count goes on to
// ShippingValue unchecked.
int64_t LiveGameStateView::GetShippingValue(int32_t item, int32_t variant, int32_t count) const
{
    return ShippingValue(livestate::GradedRecord(item, variant), count);
}

// An id that fails IsItemId gives 0 and never reaches the table.
int32_t LiveGameStateView::GetItemClass(int32_t item) const
{
    return livestate::IsItemId(item) ? ItemTable::GetClassById(item) : 0;
}

int32_t LiveGameStateView::GetItemPrice(int32_t item) const
{
    return livestate::IsItemId(item) ? ItemTable::GetPriceById(item) : 0;
}

int32_t LiveGameStateView::GetItemFoodKind(int32_t item) const
{
    // The fallback here is the goods class, not the 0 that GetItemClass returns for the same bad
    // id.
    if (!livestate::IsItemId(item)) return kItemClassGoods;
    return ItemRecord::FromItemId(item).itemClass;
}

bool LiveGameStateView::IsItemSpecial(int32_t item) const
{
    // The id test must stay on the left, since && then skips the table lookup for a bad id.
    return livestate::IsItemId(item) && ItemTable::GetSpecialFlag(item) != 0;
}

} // namespace FARMMAIN
