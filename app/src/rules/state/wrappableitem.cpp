// Whether the wrapping counter has a piece to wrap or unwrap in the rucksack.
#include "rules/state/wrappableitem.h"

#include "rules/state/itemtable.h"
#include "rules/state/rucksack.h"

namespace {

// Mode 1 asks for wrapped pieces; any other value is handled as wrapping.
bool Qualifies(const FARMMAIN::RucksackSlot& slot, int32_t mode)
{
    if (mode == 1) {
        return slot.GetFlag() != 0;
    }
    return slot.GetFlag() == 0 && FARMMAIN::ItemTable::GetSpecialFlag(slot.itemId) == 0;
}

} // namespace

int32_t HasWrappableItem(const FARMMAIN::Rucksack& rucksack, int32_t mode)
{
    const int32_t n = rucksack.GetSlotCount();
    // Room is settled first, so 2 wins over 1: a full rucksack whose only qualifying slot holds a
    // stack of 5 gives 2. A single qualifying piece counts as room because the result can take its
    // slot.
    bool room = false;
    for (int32_t i = 0; i < n && !room; ++i) {
        const FARMMAIN::RucksackSlot& slot = rucksack.GetItemSlot(i);
        room = !slot.HoldsItem() || (slot.count == 1 && Qualifies(slot, mode));
    }
    if (!room) {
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
