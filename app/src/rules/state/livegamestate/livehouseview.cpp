// LiveGameStateView as the HouseView: the house stores, the kitchen, the record player and the orders.
#include "rules/state/livegamestateview.h"

#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "rules/map/boyobject.h"
#include "rules/state/livegamestate/livestatereads.h"

namespace FARMMAIN {

namespace {

// Gives access to the house side of the live record: the two item stores, house flags, smith and
// building orders, the record collection and the cooking mark. Store calls go through StoreOf,
// where null covers both a missing record and a store that is not there; reads then give 0, false
// or an empty slot, and nothing is changed. StackOf rebuilds an ItemStack from the plain StockSlot
// that callers hand in. Record player calls follow the same pattern through LiveRecordShelf.
// TakeDishesInHands differs, as it works on the running player's objects.
const ItemContainer* StoreOf(const FarmMainData* data, HouseStore store)
{
    if (data == nullptr) return nullptr;
    // Any value other than Shelf selects the refrigerator, so a further HouseStore member would
    // need a case of its own here.
    return store == HouseStore::Shelf ? data->farm.house.GetShelf() : data->farm.house.GetRefrigerator();
}

// Adds write access to the const lookup, so the choice of store is written once. The cast to a
// const pointer selects the other overload; without it the call would pick this one again and
// recurse without end. Dropping const from the result fits because the caller already holds the
// record as non-const.
ItemContainer* StoreOf(FarmMainData* data, HouseStore store)
{
    return const_cast<ItemContainer*>(StoreOf(static_cast<const FarmMainData*>(data), store));
}

// Turns a view slot into a stack. An id outside 0 to kItemCount - 1, or a count of 0 or less,
// gives an empty stack, so SetStoreStack clears a position when it is handed such a slot.
ItemStack StackOf(const StockSlot& slot)
{
    if (slot.id < 0 || slot.id >= kItemCount || slot.count <= 0) return ItemStack{};
    ItemRecord record = ItemRecord::FromItemId(slot.id);
    // The grade is first forced to 255, and SetVariantIfAllowed is then tried for a variant of 0
    // to 254. A variant of -1 or 255 therefore leaves the grade at 255.
    record.grade = 255;
    if (slot.variant >= 0 && slot.variant < 255) record.SetVariantIfAllowed(static_cast<uint8_t>(slot.variant));
    // A count above ItemStack::kLimit is cut to it, and the surplus is not reported to the caller.
    return ItemStack::Make(record, std::min<int32_t>(slot.count, ItemStack::kLimit));
}

RecordSlot* LiveRecordShelf()
{
    FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->farm.house.GetRecordShelf() : nullptr;
}

bool IsRecordIndex(int32_t record) { return record >= 0 && record < kMusicRecordCount; }

} // namespace

bool LiveGameStateView::IsStoreBuilt(HouseStore store) const
{
    // False covers two cases: no live record, or a record whose house has no such store.
    return StoreOf(GetLiveFarmMainData(), store) != nullptr;
}

int32_t LiveGameStateView::GetStoreStackCount(HouseStore store) const
{
    const ItemContainer* container = StoreOf(GetLiveFarmMainData(), store);
    return container != nullptr ? container->Size() : 0;
}

StockSlot LiveGameStateView::GetStoreStack(HouseStore store, int32_t index) const
{
    const ItemContainer* container = StoreOf(GetLiveFarmMainData(), store);
    if (container == nullptr) return {};
    const ItemStack& stack = container->GetStack(index);
    if (stack.IsEmpty()) return {};
    return {stack.item.itemId, stack.GetCount(), livestate::VariantOf(stack.item.GetVariant())};
}

int32_t LiveGameStateView::CountStoreItem(HouseStore store, int32_t item) const
{
    const ItemContainer* container = StoreOf(GetLiveFarmMainData(), store);
    return container != nullptr ? container->CountItem(item) : 0;
}

void LiveGameStateView::TakeStoreCount(HouseStore store, int32_t index, int32_t n)
{
    if (ItemContainer* container = StoreOf(GetLiveFarmMainData(), store)) {
        // MutableStack may give null for an index, in which case nothing is taken.
        if (ItemStack* stack = container->MutableStack(index)) stack->TakeCount(n);
    }
}

int32_t LiveGameStateView::GetHouseLevel() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->farm.house.GetLevel() : 0;
}

void LiveGameStateView::PlaceSmithOrder(int32_t code, int32_t value)
{
    if (FarmMainData* data = GetLiveFarmMainData()) data->villagers.GetSmithOrder().Place(code, value);
}

int32_t LiveGameStateView::GetSmithOrderId() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->villagers.GetSmithOrder().Get() : 0;
}

void LiveGameStateView::OrderBuilding(int32_t code, int32_t days)
{
    if (FarmMainData* data = GetLiveFarmMainData()) data->villagers.GetBuildingJob().Order(code, days);
}

bool LiveGameStateView::IsBuildingOrderRunning() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return false;
    const BuildingJob& job = data->villagers.GetBuildingJob();
    // A job counts as running while it has both a code and days left. With code 3 and daysLeft 0
    // this is false, yet GetBuildingJobId still returns 3.
    return job.Get() != 0 && job.daysLeft > 0;
}

int32_t LiveGameStateView::GetBuildingJobId() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->villagers.GetBuildingJob().Get() : 0;
}

int32_t LiveGameStateView::GetHouseUpgradeLevel() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->farm.house.GetUpgradeA() : 0;
}

bool LiveGameStateView::HasKitchen() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && data->farm.house.HasKitchen();
}

bool LiveGameStateView::GetHouseFlagOfVar(int32_t var) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return false;
    const HouseState& house = data->farm.house;
    // Seven numbers have a flag. The gaps, such as 25 or 33, reach the default and give false,
    // just like a flag that is 0.
    switch (var) {
    case 24: return house.GetVar24Flag() != 0;
    case 28: return house.GetVar28Flag() != 0;
    case 29: return house.GetVar29Flag() != 0;
    case 30: return house.GetVar30Flag() != 0;
    case 31: return house.GetVar31Flag() != 0;
    case 32: return house.GetVar32Flag() != 0;
    case 34: return house.GetVar34Flag() != 0;
    default: return false;
    }
}

bool LiveGameStateView::HasStoreRoom(HouseStore store, int32_t item, int32_t n) const
{
    const ItemContainer* container = StoreOf(GetLiveFarmMainData(), store);
    return container != nullptr && livestate::IsItemId(item) && container->HasRoomFor(item, n);
}

int32_t LiveGameStateView::AddStoreItem(HouseStore store, int32_t item, int32_t n)
{
    ItemContainer* container = StoreOf(GetLiveFarmMainData(), store);
    // A refused request returns n as it came, meaning that nothing was stored. An n of -2 comes
    // back as -2, whereas PutStoreItem returns 0 for it.
    if (container == nullptr || !livestate::IsItemId(item) || n <= 0) return n;
    return container->AddItem(item, n);
}

uint8_t LiveGameStateView::GetStoreStackGift(HouseStore store, int32_t index) const
{
    const ItemContainer* container = StoreOf(GetLiveFarmMainData(), store);
    if (container == nullptr) return 0;
    const ItemStack& stack = container->GetStack(index);
    return stack.IsEmpty() ? 0 : stack.wrapped;
}

int32_t LiveGameStateView::GetHouseChoice(int32_t choice) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->farm.house.GetChoice(choice) : 0;
}

bool LiveGameStateView::HasUtensil(int32_t kind) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    // kind counts from 1 while GetUtensil counts from 0: kind 1 reads entry 0, and kind
    // kUtensilCount reads entry kUtensilCount - 1. The range test has to precede the call, or kind
    // 0 would ask for entry -1.
    return data != nullptr && kind >= 1 && kind <= HouseState::kUtensilCount && data->farm.house.GetUtensil(kind - 1) != 0;
}

int32_t LiveGameStateView::PutStoreItem(HouseStore store, int32_t item, int32_t variant, int32_t n,
                                        int32_t& destination)
{
    // Set ahead of the guards, so that a refused call also leaves a defined answer: -1 for no
    // stack.
    destination = -1;
    ItemContainer* container = StoreOf(GetLiveFarmMainData(), store);
    if (container == nullptr || !livestate::IsItemId(item) || n <= 0) return std::max<int32_t>(n, 0);
    int16_t index = -1;
    // GradedRecord is built just to turn item and variant into a grade. AddItemWithGrade reports
    // the stack through an int16_t pointer, hence the local that is widened into destination
    // afterwards.
    const int32_t rest = container->AddItemWithGrade(item, n, livestate::GradedRecord(item, variant).grade, &index);
    destination = index;
    return rest;
}

bool LiveGameStateView::HasRecordPlayer() const { return LiveRecordShelf() != nullptr; }

bool LiveGameStateView::IsRecordSet() const
{
    const RecordSlot* shelf = LiveRecordShelf();
    return shelf != nullptr && shelf->HasRecord();
}

uint16_t LiveGameStateView::GetRecordSlot(int32_t record) const
{
    const RecordSlot* shelf = LiveRecordShelf();
    if (shelf == nullptr || !IsRecordIndex(record)) return 0;
    const RecordSlot::Entry& e = shelf->collection[static_cast<size_t>(record)];
    // Packs two values into one: owned in the high byte, isNew in the low one. Owned 1 with isNew
    // 1 gives 257, and owned 1 alone gives 256. A missing shelf or a bad index gives 0.
    return static_cast<uint16_t>((e.owned << 8) | e.isNew);
}

void LiveGameStateView::SetRecord(int32_t record)
{
    if (RecordSlot* shelf = LiveRecordShelf()) shelf->Play(record);
}

void LiveGameStateView::ClearRecord()
{
    if (RecordSlot* shelf = LiveRecordShelf()) shelf->Stop();
}

void LiveGameStateView::GrantObtainedRecords()
{
    const FarmMainData* data = GetLiveFarmMainData();
    // data needs no null test of its own: the shelf is reached through the same live record, so
    // finding one means that the record is there.
    if (RecordSlot* shelf = LiveRecordShelf()) shelf->SyncOwnedRecords(*data);
}

void LiveGameStateView::ClearRecordNew(int32_t record)
{
    RecordSlot* shelf = LiveRecordShelf();
    if (shelf != nullptr && IsRecordIndex(record)) shelf->collection[static_cast<size_t>(record)].isNew = 0;
}

std::u16string LiveGameStateView::GetRecordTitle(int32_t record) const { return RecordTable::GetNameText(record); }

int32_t LiveGameStateView::GetRecordMusic(int32_t record) const { return RecordTable::GetMusicId(record); }

bool LiveGameStateView::TakeDishesInHands(int32_t item, int32_t n)
{
    // Object 0 of the running map has to be a BoyObject. If it is absent or of another type, the
    // cast gives null and no dish is handed over.
    auto* boy = dynamic_cast<MAP::BoyObject*>(MAP::FindMapObject(0));
    if (boy == nullptr || !livestate::IsItemId(item) || n <= 0) return false;
    // Variant 0 only for a graded dish: an ungraded one keeps "no grade",
    // so that it joins the stack of the same dish in the rucksack.
    const ItemRecord dish = ItemRecord::FromItemId(item);
    RucksackSlot slot = RucksackSlot::FromItemRecord(dish, dish.grade, 1);
    // The slot starts with one dish and the others are added, so n = 3 means 1 and then
    // AddCount(2). For n = 1 nothing is left to add.
    if (n > 1) slot.AddCount(n - 1);
    if (!boy->TakeSlot(slot, true)) return false;
    // Reached once the hands have accepted the slot. Without an active player the update is
    // skipped, but the result is still true because the dishes were taken.
    if (CPlayer* player = GetActivePlayer()) player->Update(1.0f);
    return true;
}

void LiveGameStateView::SetAllDishesCookedMark(uint8_t value)
{
    if (FarmMainData* data = GetLiveFarmMainData()) data->recipes.SetCookFlag(value);
}

uint8_t LiveGameStateView::GetAllDishesCookedMark() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->recipes.GetCookFlag() : 0;
}

void LiveGameStateView::SetStoreStack(HouseStore store, int32_t index, const StockSlot& stack)
{
    if (ItemContainer* container = StoreOf(GetLiveFarmMainData(), store)) {
        if (ItemStack* target = container->MutableStack(index)) *target = StackOf(stack);
    }
}

void LiveGameStateView::RecordShipmentList(const StockSlot* stacks, int32_t n)
{
    FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr || stacks == nullptr || n <= 0) return;
    std::vector<ItemStack> list;
    list.reserve(static_cast<size_t>(n));
    // An unusable entry becomes an empty stack and is not skipped, so the list keeps its positions
    // and holds exactly the n entries announced in the call below.
    for (int32_t i = 0; i < n; ++i) list.push_back(StackOf(stacks[i]));
    data->farm.itemLog.RecordShipmentList(list.data(), n);
}

} // namespace FARMMAIN
