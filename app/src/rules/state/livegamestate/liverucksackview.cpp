// LiveGameStateView as the RucksackView: the rucksack's item slots.
#include "rules/state/livegamestateview.h"

#include "rules/state/livegamestate/livestatereads.h"

namespace FARMMAIN {

int32_t LiveGameStateView::GetRucksackSlotCount() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->player.rucksack.GetSlotCount() : 0;
}

// Gives a simplified view of a slot. An empty slot and a missing live game both return a default
// StockSlot. The stored grade is turned into a variant, the form that AddItemRecord and
// FindSlotForItem take.
StockSlot LiveGameStateView::GetRucksackSlot(int32_t index) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return {};
    const RucksackSlot& slot = data->player.rucksack.GetItemSlot(index);
    if (!slot.HoldsItem()) return {};
    return {slot.itemId, slot.count, livestate::VariantOf(slot.grade)};
}

// The selection and the cursor are separate positions in the rucksack. Both use -1 when there is
// no live game.
int32_t LiveGameStateView::GetRucksackSelectedIndex() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->player.rucksack.GetSelectedIndex() : -1;
}

// Takes out the whole slot, and what TakeSlot returns is not passed on. TakeRucksackCount removes
// only part of a stack.
void LiveGameStateView::EmptyRucksackSlot(int32_t index)
{
    if (FarmMainData* data = GetLiveFarmMainData()) data->player.rucksack.TakeSlot(index);
}

void LiveGameStateView::TakeRucksackCount(int32_t index, int32_t n)
{
    // Zero and negative counts are ignored, so this can't be used to add items.
    if (FarmMainData* data = GetLiveFarmMainData(); data != nullptr && n > 0) {
        data->player.rucksack.TakeCountFromSlot(index, n);
    }
}

int32_t LiveGameStateView::GetRucksackDays() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->player.GetRucksackDays() : 0;
}

// Returns how many of n would not fit, without changing anything. With no live game or a bad id
// all n are reported as left over, so callers treat it like a full rucksack.
int32_t LiveGameStateView::GetRucksackItemOverflow(int32_t item, int32_t n) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr || !livestate::IsItemId(item)) return n;
    return data->player.rucksack.CountOverflow(ItemRecord::FromItemId(item), n);
}

int32_t LiveGameStateView::AddRucksackItem(int32_t item, int32_t n)
{
    FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr || !livestate::IsItemId(item) || n <= 0) return n;
    // The rest starts at the full count, so if AddItem leaves it alone the caller hears that
    // nothing was taken in.
    int32_t rest = n;
    data->player.rucksack.AddItem(item, n, false, &rest);
    return rest;
}

// Returns the slot's flag byte as it is; ClearRucksackSlotGift resets the wrapped field of a slot.
uint8_t LiveGameStateView::GetRucksackSlotGift(int32_t index) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->player.rucksack.GetItemSlot(index).GetFlag() : 0;
}

int32_t LiveGameStateView::GetRucksackCursor() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->player.rucksack.GetCursor() : -1;
}

void LiveGameStateView::SetRucksackCursor(int32_t index)
{
    if (FarmMainData* data = GetLiveFarmMainData()) data->player.rucksack.SetCursor(index);
}

// No live game gives kNoItem, so callers test for that and not for 0 or -1.
int32_t LiveGameStateView::GetRucksackSelectedItemId() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->player.rucksack.GetSelectedItemId() : kNoItem;
}

// Overwrites the whole target slot, gift mark included, and leaves the source in place. The items
// then exist twice until the caller empties one of the slots.
void LiveGameStateView::CopyRucksackSlot(int32_t source, int32_t target)
{
    Rucksack* rucksack = livestate::LiveRucksack();
    RucksackSlot* from = rucksack != nullptr ? rucksack->EditItemSlot(source) : nullptr;
    RucksackSlot* to = rucksack != nullptr ? rucksack->EditItemSlot(target) : nullptr;
    // Both slots are fetched before anything is written, so one bad index leaves the rucksack
    // unchanged.
    if (from != nullptr && to != nullptr) *to = *from;
}

// Exchanges complete slots, so count, grade and gift mark travel with the item. Swapping with an
// empty slot simply moves it.
void LiveGameStateView::SwapRucksackSlots(int32_t a, int32_t b)
{
    Rucksack* rucksack = livestate::LiveRucksack();
    RucksackSlot* first = rucksack != nullptr ? rucksack->EditItemSlot(a) : nullptr;
    RucksackSlot* second = rucksack != nullptr ? rucksack->EditItemSlot(b) : nullptr;
    if (first != nullptr && second != nullptr) std::swap(*first, *second);
}

int32_t LiveGameStateView::AddRucksackSlotCount(int32_t index, int32_t n)
{
    Rucksack* rucksack = livestate::LiveRucksack();
    RucksackSlot* slot = rucksack != nullptr ? rucksack->EditItemSlot(index) : nullptr;
    // With no slot to add to, the whole count comes back as not added, but never as a negative
    // number: 5 returns 5 and -3 returns 0.
    if (slot == nullptr || n <= 0) return std::max<int32_t>(n, 0);
    return slot->AddCount(n);
}

bool LiveGameStateView::HasEmptyRucksackSlot() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    // FindEmptySlot answers -1 when every slot is taken.
    return data != nullptr && data->player.rucksack.FindEmptySlot() != -1;
}

int32_t LiveGameStateView::GetRucksackLevel() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->player.rucksack.GetLevel() : 0;
}

void LiveGameStateView::ClearRucksackSelection()
{
    if (Rucksack* rucksack = livestate::LiveRucksack()) rucksack->ClearSelection();
}

// Looks for a slot by item and grade. The caller's variant is first turned into a grade through
// GradedRecord, because the rucksack compares grades. Any nonzero wrapped value counts as wrapped.
// Returns -1 for a bad id or no live game.
int32_t LiveGameStateView::FindSlotForItem(int32_t item, int32_t variant, int32_t excluded, uint8_t wrapped) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr || !livestate::IsItemId(item)) return -1;
    const uint8_t grade = livestate::GradedRecord(item, variant).grade;
    return data->player.rucksack.FindSlotForItem(item, grade, excluded, wrapped != 0);
}

// Adds up to n items and returns how many were left over. The slot they went to comes back through
// destination, which is reset to -1 at the start, so it is valid even when the call gives up
// early.
int32_t LiveGameStateView::AddItemRecord(int32_t item, int32_t variant, int32_t n, int32_t excluded, uint8_t wrapped,
                                         int32_t& destination)
{
    destination = -1;
    Rucksack* rucksack = livestate::LiveRucksack();
    if (rucksack == nullptr || !livestate::IsItemId(item) || n <= 0) return std::max<int32_t>(n, 0);
    int32_t rest = n;
    int16_t carried = -1;
    const ItemRecord record = livestate::GradedRecord(item, variant);
    const int16_t last = rucksack->AddItemRecord(record, n, false, &rest, &carried, excluded, wrapped != 0);
    // The slot returned by the call wins, and the carried one is used only when that is negative.
    // With a last of -1 and a carried of 3, destination becomes 3; if both are -1 it stays -1.
    destination = last >= 0 ? last : carried;
    return rest;
}

void LiveGameStateView::ClearRucksackSlotGift(int32_t index)
{
    Rucksack* rucksack = livestate::LiveRucksack();
    if (RucksackSlot* slot = rucksack != nullptr ? rucksack->EditItemSlot(index) : nullptr) slot->wrapped = 0;
}

// Puts one wrapped item into a free slot and returns the slot number, or -1 if the id is bad or no
// slot is free. It never joins an existing stack.
int32_t LiveGameStateView::PutWrappedRucksackItem(int32_t item, int32_t variant)
{
    Rucksack* rucksack = livestate::LiveRucksack();
    if (rucksack == nullptr || !livestate::IsItemId(item)) return -1;
    const int16_t slot = rucksack->FindEmptySlot();
    if (slot < 0 || !rucksack->PutInEmptySlot(slot, livestate::GradedRecord(item, variant), 1)) return -1;
    // Done only after the item is in place, so the flag is worked out from the slot's new
    // contents.
    rucksack->RefreshSlotFlag(slot);
    return slot;
}

void LiveGameStateView::RefreshRucksackSlotFlag(int32_t index)
{
    Rucksack* rucksack = livestate::LiveRucksack();
    if (rucksack == nullptr) return;
    if (RucksackSlot* slot = rucksack->EditItemSlot(index)) slot->RefreshFlag();
}

bool LiveGameStateView::RucksackHoldsItem(int32_t item) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && data->player.rucksack.FindItem(item) >= 0;
}

// Answers whether n items would fit once some others had been handed over. The entry at position i
// is the count to take from slot i, so {0, 2} takes two from slot 1.
bool LiveGameStateView::RucksackHasRoomAfter(int32_t item, int32_t n, const std::vector<int32_t>& taken) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr || !livestate::IsItemId(item)) return false;
    // The removals are tried on a local copy, so the player's rucksack stays as it is whatever the
    // answer.
    Rucksack copy = data->player.rucksack;
    for (size_t i = 0; i < taken.size(); ++i) {
        if (taken[i] > 0) copy.TakeCountFromSlot(static_cast<int32_t>(i), taken[i]);
    }
    return copy.HasRoomFor(ItemRecord::FromItemId(item), n);
}

// Returns all seven stored fields, grade and kind included, where GetRucksackSlot gives a
// shortened view. Together with SetRucksackSlotCopy it lets a caller save a slot and restore it
// later.
GameStateView::RucksackSlotCopy LiveGameStateView::GetRucksackSlotCopy(int32_t index) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr || index < 0 || index >= data->player.rucksack.GetSlotCount()) return {};
    const RucksackSlot& s = data->player.rucksack.GetItemSlot(index);
    return {s.kind, s.wrapped, s.count, s.itemId, s.itemClass, s.category, s.grade};
}

// Writes the fields exactly as given and works nothing out from the item id, so item, class and
// category must belong together. A field added to the copy has to be added in both methods. An
// index outside the slots is ignored.
void LiveGameStateView::SetRucksackSlotCopy(int32_t index, const RucksackSlotCopy& slot)
{
    FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr || index < 0 || index >= data->player.rucksack.GetSlotCount()) return;
    if (RucksackSlot* s = data->player.rucksack.EditItemSlot(index)) {
        s->kind = slot.kind;
        s->wrapped = slot.wrapped;
        s->count = slot.count;
        s->itemId = slot.item;
        s->itemClass = slot.itemClass;
        s->category = slot.category;
        s->grade = slot.grade;
    }
}

int32_t LiveGameStateView::CountRucksackItem(int32_t item) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->player.rucksack.CountItem(item) : 0;
}

} // namespace FARMMAIN
