/*
 * Answers in two passes over the item slots: the first stops at an empty slot or at qualifying
 * goods and gives 2 if it meets neither, the second looks for a filled slot of whatever kind that
 * qualifies.
 */
#include "rules/state/sellableitem.h"

#include "rules/state/itemtable.h"
#include "rules/state/rucksack.h"

namespace {

constexpr int32_t kGoodsKind = 1;

bool Qualifies(const FARMMAIN::RucksackSlot& slot, int32_t mode)
{
    if (mode == 1) {
        return slot.GetFlag() != 0;
    }
    return slot.GetFlag() == 0 && FARMMAIN::ItemTable::GetSpecialFlag(slot.itemId) == 0;
}

} // namespace

int32_t HasSellableItem(const FARMMAIN::Rucksack& rucksack, int32_t mode)
{
    const int32_t n = rucksack.GetSlotCount();
    bool endedEarly = false;
    for (int32_t i = 0; i < n && !endedEarly; ++i) {
        const FARMMAIN::RucksackSlot& slot = rucksack.GetItemSlot(i);
        endedEarly = !slot.HoldsItem() || (slot.GetKindValue() == kGoodsKind && Qualifies(slot, mode));
    }
    // A rucksack with no slots ends here too, since the loop never ran.
    if (!endedEarly) {
        return 2;
    }
    for (int32_t i = 0; i < n; ++i) {
        const FARMMAIN::RucksackSlot& slot = rucksack.GetItemSlot(i);
        if (slot.HoldsItem() && Qualifies(slot, mode)) {
            return 1;
        }
    }
    return 0;
}
