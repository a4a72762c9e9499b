/*
 * Answers LiveGameStateView's questions from the live FarmMainData record and from running objects
 * such as the map manager, the field scene and the player. Methods that need the record fetch it
 * anew on each call, test it for null and fall back to a neutral value, so the view holds no
 * pointer that could go stale. Slots, stacks and animals leave as copied values, and changes go
 * back by index. Several adding methods return the amount that found no room and name the slot
 * used. Local helpers choose the container, check ids and build graded item records.
 */
#include "rules/state/livegamestateview.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "game/chara/ccharamng.h"
#include "rules/state/recordslot.h"
#include "rules/map/mapscene.h"
#include "rules/map/farmmapmanager.h"
#include "game/field/ctaskmaingame.h"
#include "game/talk/cmessage.h"
#include "game/chara/cplayer.h"
#include "game/field/ctaskmaingame.h"
#include "rules/map/boyobject.h"
#include "rules/map/mapscene.h"
#include "rules/map/livecharaservices.h"
#include "rules/map/mapobjects.h"
#include "rules/script/scripttable.h"
#include "rules/script/vars/scriptvars.h"
#include "rules/state/calendarnames.h"
#include "rules/state/achievements.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/fishing.h"
#include "rules/state/gametext.h"
#include "rules/state/horseracefield.h"
#include "rules/state/lettertable.h"
#include "rules/state/livegame.h"
#include "rules/state/mailflags.h"
#include "rules/state/ranchrank.h"
#include "rules/state/shopgoods.h"
#include "storage/playdata/cplaydata.h"

namespace FARMMAIN {

namespace {

// The record keeps "no variant" as grade 255.
int32_t VariantOf(uint8_t grade) { return grade == 255 ? -1 : grade; }

// Chooses the container for a store. Null means either no live record or a store the house does
// not have, and IsStoreBuilt relies on that.
const ItemContainer* StoreOf(const FarmMainData* data, HouseStore store)
{
    if (data == nullptr) return nullptr;
    // Any value other than Shelf leads to the refrigerator, so a further kind of store would need
    // its own branch here.
    return store == HouseStore::Shelf ? data->farm.house.GetShelf() : data->farm.house.GetRefrigerator();
}

// The writable form reuses the choice made by the const form above, so the two cannot come to
// differ.
ItemContainer* StoreOf(FarmMainData* data, HouseStore store)
{
    // The cast to a const pointer selects the other overload; without it this function would call
    // itself without end. Taking the const away again is sound because data came in writable.
    return const_cast<ItemContainer*>(StoreOf(static_cast<const FarmMainData*>(data), store));
}

// Read from a copy: reading a name rebuilds its text from the widened copy.
std::u16string NameOf(const WideName& name)
{
    WideName copy = name;
    return copy.Get();
}

} // namespace

bool LiveGameStateView::HasRecord() const { return GetLiveFarmMainData() != nullptr; }

// The FARMMAIN:: qualifier reaches the free function. Without it the name would find this member
// and recurse. SetScriptVar below needs it for the same reason.
int32_t LiveGameStateView::GetScriptVar(uint32_t id) const { return FARMMAIN::GetScriptVar(id); }

void LiveGameStateView::SetScriptVar(uint32_t id, int32_t value) { FARMMAIN::SetScriptVar(id, value); }

// Uses GetRelationRecordB, whereas GetRelationPoints and GetRelationSecondStage go through
// GetRelationRecord. Keep the two lookups apart when changing either.
bool LiveGameStateView::HasRelationRecord(int32_t villager) const
{
    FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && data->villagers.GetRelationRecordB(villager) != nullptr;
}

int32_t LiveGameStateView::GetRucksackSlotCount() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->player.rucksack.GetSlotCount() : 0;
}

// Gives a slot as item, count and variant. A stored grade of 3 becomes variant 3, and a grade of
// 255 becomes -1.
StockSlot LiveGameStateView::GetRucksackSlot(int32_t index) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return {};
    const RucksackSlot& slot = data->player.rucksack.GetItemSlot(index);
    // An empty slot answers with a default StockSlot instead of whatever id and grade its fields
    // still hold.
    if (!slot.HoldsItem()) return {};
    return {slot.itemId, slot.count, VariantOf(slot.grade)};
}

int32_t LiveGameStateView::GetRucksackSelectedIndex() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->player.rucksack.GetSelectedIndex() : -1;
}

// What the rucksack takes out is not handed on, so the content is gone after this call unless the
// caller has read the slot before.
void LiveGameStateView::EmptyRucksackSlot(int32_t index)
{
    if (FarmMainData* data = GetLiveFarmMainData()) data->player.rucksack.TakeSlot(index);
}

void LiveGameStateView::TakeRucksackCount(int32_t index, int32_t n)
{
    // A count of 0 or less is dropped here and does not reach the rucksack, so this call cannot be
    // used to add pieces.
    if (FarmMainData* data = GetLiveFarmMainData(); data != nullptr && n > 0) {
        data->player.rucksack.TakeCountFromSlot(index, n);
    }
}

int32_t LiveGameStateView::GetToolSlotCount() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->player.rucksack.GetToolSlotCount() : 0;
}

StockSlot LiveGameStateView::GetToolSlot(int32_t index) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    // A missing record gives kNoTool with a count of 0, the same shape a caller gets for a real
    // slot. The -1 in both returns says that tools have no variant.
    if (data == nullptr) return {kNoTool, 0, -1};
    const ToolSlot& slot = data->player.rucksack.GetToolSlot(index);
    return {slot.GetId(), slot.GetCount(), -1};
}

int32_t LiveGameStateView::FindToolSlotByMark(int32_t mark) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->player.rucksack.FindToolSlotByMark(mark) : -1;
}

// Answered from the tool id alone, so it works without a live record. The same holds for the gauge
// capacity below.
bool LiveGameStateView::IsToolStackable(int32_t tool) const { return ToolId::IsStackable(tool); }

int32_t LiveGameStateView::GetToolGaugeCapacity(int32_t tool) const { return PlayerRecord::GetCanCapacity(tool); }

uint16_t LiveGameStateView::GetWateringCanWater() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->player.GetCanWater() : 0;
}

uint16_t LiveGameStateView::GetSpecialCanWater() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->player.GetSpecialCanWater() : 0;
}

void LiveGameStateView::TakeToolCount(int32_t index, int32_t n)
{
    if (FarmMainData* data = GetLiveFarmMainData()) data->player.rucksack.TakeToolCount(index, n);
}

int32_t LiveGameStateView::CountToolBoxTool(int32_t tool) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->farm.house.GetToolBox().CountTool(tool) : 0;
}

// A store counts as built when the house has a container for it. An empty but existing store
// therefore gives true.
bool LiveGameStateView::IsStoreBuilt(HouseStore store) const
{
    return StoreOf(GetLiveFarmMainData(), store) != nullptr;
}

// Gives the number of stacks, not of pieces. CountStoreItem is the method that counts one item.
int32_t LiveGameStateView::GetStoreStackCount(HouseStore store) const
{
    const ItemContainer* container = StoreOf(GetLiveFarmMainData(), store);
    return container != nullptr ? container->Size() : 0;
}

// Copies one stack out of a store. A missing store and an empty stack both give a default
// StockSlot.
StockSlot LiveGameStateView::GetStoreStack(HouseStore store, int32_t index) const
{
    const ItemContainer* container = StoreOf(GetLiveFarmMainData(), store);
    if (container == nullptr) return {};
    const ItemStack& stack = container->GetStack(index);
    if (stack.IsEmpty()) return {};
    // The grade passes through VariantOf, so callers see -1 for no variant and do not meet the
    // stored 255.
    return {stack.item.itemId, stack.GetCount(), VariantOf(stack.item.GetVariant())};
}

int32_t LiveGameStateView::CountStoreItem(HouseStore store, int32_t item) const
{
    const ItemContainer* container = StoreOf(GetLiveFarmMainData(), store);
    return container != nullptr ? container->CountItem(item) : 0;
}

void LiveGameStateView::TakeStoreCount(HouseStore store, int32_t index, int32_t n)
{
    if (ItemContainer* container = StoreOf(GetLiveFarmMainData(), store)) {
        // The store can be missing and the index can name no stack. Either one leaves the store as
        // it is.
        if (ItemStack* stack = container->MutableStack(index)) stack->TakeCount(n);
    }
}

uint32_t LiveGameStateView::GetBarnFeedStock() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->farm.barn.GetFeedStock() : 0;
}

uint32_t LiveGameStateView::GetCoopFeedStock() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->farm.coop.GetFeedStock() : 0;
}

uint32_t LiveGameStateView::GetAnimalHouseLevel(AnimalHouse house) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return 0;
    // A value other than Barn is answered for the coop. The capacity and feed methods make the
    // same two-way choice.
    return house == AnimalHouse::Barn ? data->farm.barn.GetLevel() : data->farm.coop.GetLevel();
}

int32_t LiveGameStateView::GetAnimalHouseCapacity(AnimalHouse house) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return 0;
    return house == AnimalHouse::Barn ? data->farm.barn.GetCapacity() : data->farm.coop.GetCapacity();
}

// Describes one animal place of the barn or coop by index. A default AnimalPlace stands for a
// place that is empty, out of range or without a record behind it.
AnimalPlace LiveGameStateView::GetAnimalPlace(AnimalHouse house, int32_t index) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr || index < 0) return {};
    const auto i = static_cast<std::size_t>(index);
    const AnimalSlot* slot = nullptr;
    // The limit is the size of the slots array, not GetCapacity, so a place beyond the building's
    // present capacity can still be asked for.
    if (house == AnimalHouse::Barn && i < data->farm.barn.slots.size()) slot = &data->farm.barn.slots[i];
    if (house == AnimalHouse::Coop && i < data->farm.coop.slots.size()) slot = &data->farm.coop.slots[i];
    // present decides whether the place is in use. The record of a place that is not in use is not
    // read.
    if (slot == nullptr || slot->present == 0) return {};
    return {true, slot->kindFlag != 0, slot->record.GetKindA(), slot->record.IsPregnant()};
}

bool LiveGameStateView::GetCoopNestFlag() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && data->farm.coop.GetNestFlag(0);
}

// Reads the same table value as GetItemClass, which answers 0 itself for an id out of range. Here
// the id goes straight to the table.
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

// Gives affection, breed and age of one entry of the animal list. An empty optional means there is
// no entry at that index, so zeros in a result are real values.
std::optional<PetPlace> LiveGameStateView::GetPetPlace(int32_t index) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    const AnimalRecord* pet = data != nullptr ? data->GetAnimalListEntry(index) : nullptr;
    if (pet == nullptr) return std::nullopt;
    return PetPlace{static_cast<int32_t>(pet->GetAffection()), pet->GetBreed(), static_cast<int32_t>(pet->GetAge())};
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

// The caller passes a tool, not a skill. Tools of one family can share a skill index, and the
// level is stored as pending beside the level in force.
void LiveGameStateView::SetToolSkillPendingLevel(int32_t tool, int32_t level)
{
    FarmMainData* data = GetLiveFarmMainData();
    const int32_t skill = PlayerRecord::GetToolSkillIndex(tool);
    // The index from the tool may match no skill. Both ends are tested before GetToolSkill, with
    // the size cast to signed so that a negative index compares correctly.
    if (data == nullptr || skill < 0 || skill >= static_cast<int32_t>(data->player.toolSkills.size())) return;
    data->player.GetToolSkill(skill).SetPendingLevel(level);
}

void LiveGameStateView::OrderBuilding(int32_t code, int32_t days)
{
    if (FarmMainData* data = GetLiveFarmMainData()) data->villagers.GetBuildingJob().Order(code, days);
}

// Needs both a job code and remaining days. A job with a code and daysLeft at 0 gives false here,
// while GetBuildingJobId still returns its code.
bool LiveGameStateView::IsBuildingOrderRunning() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return false;
    const BuildingJob& job = data->villagers.GetBuildingJob();
    return job.Get() != 0 && job.daysLeft > 0;
}

int32_t LiveGameStateView::GetBuildingJobId() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->villagers.GetBuildingJob().Get() : 0;
}

void LiveGameStateView::ReturnPlayerToIdle()
{
    // The record is tested first, so without a live record the player is left alone even if one is
    // active.
    if (GetLiveFarmMainData() == nullptr) return;
    if (CPlayer* player = GetActivePlayer()) player->ResetToIdle();
}

int32_t LiveGameStateView::GetPlayerStamina() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->player.GetStamina() : 0;
}

int32_t LiveGameStateView::GetPlayerMaxStamina() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->player.GetMaxStamina() : 0;
}

int32_t LiveGameStateView::GetPlayerFatiguePercent() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->player.GetFatiguePercent() : 0;
}

// An amount of 40000 arrives as 32767 and -40000 as -32768. A bare cast would turn 40000 into
// -25536 and so drain stamina instead of giving it.
void LiveGameStateView::AddPlayerStamina(int32_t amount)
{
    if (FarmMainData* data = GetLiveFarmMainData()) {
        // Wider amounts than the record takes are cut, not wrapped.
        data->player.AddStamina(static_cast<int16_t>(std::clamp<int32_t>(amount, INT16_MIN, INT16_MAX)));
    }
}

int32_t LiveGameStateView::CountRucksackTool(int32_t tool) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->player.rucksack.CountTool(tool) : 0;
}

// Any nonzero eventLock counts as a running event.
bool LiveGameStateView::IsEventRunning() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && data->eventLock != 0;
}

bool LiveGameStateView::IsMapFrozen() const { return MAP::IsRunningMapFrozen(); }

std::u16string LiveGameStateView::GetPlayerName() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? NameOf(data->player.name) : std::u16string();
}

std::u16string LiveGameStateView::GetPlayerAltName() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->player.GetCallNameString() : std::u16string();
}

// True while the call name is a fixed one. Storing a typed player name through StoreInputName
// clears the mark.
bool LiveGameStateView::GetPlayerAltNameRuby() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && data->player.fixedCallName != 0;
}

// Returns the record's first field, the same value GetPlayerCostume hands out as firstField.
int32_t LiveGameStateView::GetPlayerGender() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->player.GetFirstField() : 0;
}

std::u16string LiveGameStateView::GetChildName() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    // The name is asked for under kChildId like that of any villager, not taken from the child
    // record that GetChildForm reads.
    return data != nullptr ? data->villagers.GetName(kChildId) : std::u16string();
}

// Writes form only when there is a child record. On false the caller's variable keeps its old
// value, so the result has to be tested first.
bool LiveGameStateView::GetChildForm(int32_t& form) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    const ChildRecord* child = data != nullptr ? data->villagers.GetChildRecord() : nullptr;
    if (child == nullptr) return false;
    form = child->GetVariant();
    return true;
}

std::u16string LiveGameStateView::GetFarmStoredName() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? NameOf(data->farm.farmName) : std::u16string();
}

// The animal meant here is the one farm.GetHorse returns. GetPendingAnimalSpot gives the position
// of the same animal, and an empty text means there is none.
std::u16string LiveGameStateView::GetPendingAnimalName() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    const AnimalRecord* animal = data != nullptr ? data->farm.GetHorse() : nullptr;
    return animal != nullptr ? animal->GetName() : std::u16string();
}

uint32_t LiveGameStateView::GetShipmentReport(int32_t category) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->money.GetShipmentReport(category) : 0;
}

bool LiveGameStateView::IsReportPending() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && data->money.IsReportPending();
}

bool LiveGameStateView::IsReportDoubled() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && data->money.IsReportDoubled();
}

// The report amounts, the pending mark and the doubled mark have a clearing call each, so a caller
// that finishes a report makes the calls it needs.
void LiveGameStateView::ClearShipmentReport()
{
    if (FarmMainData* data = GetLiveFarmMainData()) data->money.ClearShipmentReport();
}

void LiveGameStateView::ClearReportPending()
{
    if (FarmMainData* data = GetLiveFarmMainData()) data->money.ClearReportPending();
}

void LiveGameStateView::ClearReportDoubled()
{
    if (FarmMainData* data = GetLiveFarmMainData()) data->money.ClearReportDoubled();
}

int32_t LiveGameStateView::GetCalendarYear() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    // The year is kept in two parts, so it is read through GetYear and not from a field as season
    // and hour are.
    return data != nullptr ? data->calendar.GetYear() : 0;
}

int32_t LiveGameStateView::GetCalendarSeason() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->calendar.season : 0;
}

int32_t LiveGameStateView::GetClockHour() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->calendar.hour : 0;
}

// A value of its own, read through GetUpgradeA. GetHouseLevel reads the house's level instead, so
// the two are not interchangeable.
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

// Maps a number of a script variable to the house flag that belongs to it. Numbers without a case,
// for example 33, answer false just like a flag that is not set.
bool LiveGameStateView::GetHouseFlagOfVar(int32_t var) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return false;
    const HouseState& house = data->farm.house;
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

int32_t LiveGameStateView::GetFarmDayCounter(int32_t index) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    // The condition as a whole guards the call, since && binds tighter than the question mark.
    // Indexes 0, 1 and 2 are passed on, others give 0.
    return data != nullptr && index >= 0 && index <= 2 ? data->farm.GetDayCounter(index) : 0;
}

int32_t LiveGameStateView::GetFarmDayTally(int32_t index) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    // This index starts at 1 and ends at 7, unlike the day counters above, so index 0 gives 0
    // without reaching the farm.
    return data != nullptr && index >= 1 && index <= 7 ? data->farm.GetChainedCounter(index) : 0;
}

int32_t LiveGameStateView::GetFarmKitchenDays() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->farm.GetRecordDays() : 0;
}

// Looks in the farm's item log. IsItemCollected looks in the collection, which is a separate part
// of the record, so the two answers can differ for one item.
bool LiveGameStateView::IsItemRecorded(int32_t item) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && data->farm.itemLog.IsRecorded(item);
}

uint32_t LiveGameStateView::GetItemRecordedCount(int32_t item) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->farm.itemLog.GetCount(item) : 0;
}

// Depends on the item table alone, so it needs no live record.
int32_t LiveGameStateView::GetItemShipmentCategory(int32_t item) const
{
    return ItemTable::GetShipmentBookOrder(item);
}

bool LiveGameStateView::IsItemCollectable(int32_t item) const { return ItemTable::IsCollectable(item); }

bool LiveGameStateView::IsItemCollected(int32_t item) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && data->collection.IsCollected(item);
}

// The fish book keeps two numbers for each index: record A is used as the count and record B as
// the best size.
uint32_t LiveGameStateView::GetFishBookCount(int32_t index) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->fishBook.GetRecordA(index) : 0;
}

uint32_t LiveGameStateView::GetFishBookBestSize(int32_t index) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->fishBook.GetRecordB(index) : 0;
}

std::u16string LiveGameStateView::GetFishName(int32_t index) const { return FishBook::GetName(index); }

std::string LiveGameStateView::GetFishIconName(int32_t index) const { return FishBook::GetIcon(index); }

int32_t LiveGameStateView::GetFishMaxSize(int32_t index) const { return FishTable::GetMaxSize(index); }

int32_t LiveGameStateView::GetRucksackDays() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->player.GetRucksackDays() : 0;
}

// The ball is player flag B. Flag A is the basket, which IsBasketOwned reads.
bool LiveGameStateView::IsBallOwned() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && data->player.GetFlagB() != 0;
}

// The search for the stage is done by the villagers' record. 0 is also the answer without a live
// record.
int32_t LiveGameStateView::FindEngagedPartner() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->villagers.FindPartnerOverStage7() : 0;
}

int32_t LiveGameStateView::FindMarriedPartner() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->villagers.FindPartnerOverStage8() : 0;
}

uint32_t LiveGameStateView::GetRelationPoints(int32_t villager) const
{
    FarmMainData* data = GetLiveFarmMainData();
    const RelationRecord* record = data != nullptr ? data->villagers.GetRelationRecord(villager) : nullptr;
    // 0 covers a missing relation record as well as a relation without points.
    return record != nullptr ? record->GetPoints() : 0;
}

uint32_t LiveGameStateView::GetRelationSecondStage(int32_t villager) const
{
    FarmMainData* data = GetLiveFarmMainData();
    const RelationRecord* record = data != nullptr ? data->villagers.GetRelationRecord(villager) : nullptr;
    return record != nullptr ? record->GetStageB() : 0;
}

// Without a record the hand counts as empty and kNoTool is returned, not 0, which is a valid tool
// id.
int32_t LiveGameStateView::GetEquippedToolId() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->player.rucksack.GetEquippedToolId() : kNoTool;
}

int32_t LiveGameStateView::FindRucksackToolIndex(int32_t tool) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->player.rucksack.FindToolIndex(tool) : -1;
}

int32_t LiveGameStateView::FindToolBoxTool(int32_t tool) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->farm.house.GetToolBox().FindTool(tool) : -1;
}

namespace {

// Ids run from 0 to kItemCount - 1. The two range checks guard the methods below that build a
// record or a slot from an id supplied by the caller.
bool IsItemId(int32_t item) { return item >= 0 && item < kItemCount; }
bool IsToolId(int32_t tool) { return tool >= 0 && tool < kToolCount; }

} // namespace

// Asks how many of n pieces would not fit and leaves the rucksack unchanged. AddRucksackItem does
// the actual storing.
int32_t LiveGameStateView::GetRucksackItemOverflow(int32_t item, int32_t n) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    // An unknown item cannot be stored, so all n pieces count as left over.
    if (data == nullptr || !IsItemId(item)) return n;
    // The record is built from the id, so the item's own starting grade takes part in the
    // question. Callers with a given variant use FindSlotForItem or AddItemRecord.
    return data->player.rucksack.CountOverflow(ItemRecord::FromItemId(item), n);
}

// Stores up to n pieces and returns what is left: with 10 pieces and room for 7 the result is 3,
// and 0 means that all were stored.
int32_t LiveGameStateView::AddRucksackItem(int32_t item, int32_t n)
{
    FarmMainData* data = GetLiveFarmMainData();
    // n is handed back unchanged, so a negative n stays negative. AddItemRecord returns 0 in that
    // case.
    if (data == nullptr || !IsItemId(item) || n <= 0) return n;
    // Starting at n means that pieces count as not stored unless AddItem reports otherwise.
    int32_t rest = n;
    data->player.rucksack.AddItem(item, n, false, &rest);
    return rest;
}

int32_t LiveGameStateView::GetRucksackToolOverflow(int32_t tool, int32_t n) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr || !IsToolId(tool)) return n;
    return data->player.rucksack.CountToolOverflow(tool, n);
}

// Returns the pieces left over, as AddRucksackItem does for items, with the same unchanged n when
// the call is refused.
int32_t LiveGameStateView::AddRucksackTool(int32_t tool, int32_t n)
{
    FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr || !IsToolId(tool) || n <= 0) return n;
    return data->player.rucksack.AddTool(tool, n);
}

bool LiveGameStateView::HasStoreRoom(HouseStore store, int32_t item, int32_t n) const
{
    const ItemContainer* container = StoreOf(GetLiveFarmMainData(), store);
    // The tests run from left to right, so the container is asked only when it exists and the id
    // is valid. A store that is not built has no room.
    return container != nullptr && IsItemId(item) && container->HasRoomFor(item, n);
}

// Stores by item id without a grade from the caller. PutStoreItem is the form that takes a variant
// and reports the stack used.
int32_t LiveGameStateView::AddStoreItem(HouseStore store, int32_t item, int32_t n)
{
    ItemContainer* container = StoreOf(GetLiveFarmMainData(), store);
    if (container == nullptr || !IsItemId(item) || n <= 0) return n;
    return container->AddItem(item, n);
}

bool LiveGameStateView::HasToolBoxRoom(int32_t tool, int32_t n) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && IsToolId(tool) && data->farm.house.GetToolBox().HasRoomFor(tool, n);
}

// Returns the pieces left over and does not tell which slot took them. PutToolBoxTool does.
int32_t LiveGameStateView::AddToolBoxTool(int32_t tool, int32_t n)
{
    FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr || !IsToolId(tool) || n <= 0) return n;
    return data->farm.house.GetToolBox().AddTool(tool, n);
}

bool LiveGameStateView::HasFeedRoom(AnimalHouse house, uint32_t n) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return false;
    return house == AnimalHouse::Barn ? data->farm.barn.HasFeedRoom(n) : data->farm.coop.HasFeedRoom(n);
}

// Returns nothing, so a caller that must know whether the whole amount fits asks HasFeedRoom with
// the same house and n first.
void LiveGameStateView::AddFeedStock(AnimalHouse house, uint32_t n)
{
    FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return;
    if (house == AnimalHouse::Barn) {
        data->farm.barn.AddFeedStock(n);
    } else {
        data->farm.coop.AddFeedStock(n);
    }
}

// The four counting methods from here on each raise their own statistic: purchases B, inn meals A,
// beach house meals E and work orders F. The letters do not follow the order of the methods.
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
uint8_t LiveGameStateView::GetRucksackSlotGift(int32_t index) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->player.rucksack.GetItemSlot(index).GetFlag() : 0;
}

// The cursor is a value apart from the selected index that GetRucksackSelectedIndex returns. -1
// means there is no record.
int32_t LiveGameStateView::GetRucksackCursor() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->player.rucksack.GetCursor() : -1;
}

void LiveGameStateView::SetRucksackCursor(int32_t index)
{
    if (FarmMainData* data = GetLiveFarmMainData()) data->player.rucksack.SetCursor(index);
}

int32_t LiveGameStateView::GetRucksackSelectedItemId() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->player.rucksack.GetSelectedItemId() : kNoItem;
}

bool LiveGameStateView::IsItemStackable(int32_t item) const { return ItemTable::IsStackableById(item); }

// Asks for the message before the styled name is built, because the name can be formed only when
// the message store exists and holds that text.
std::u16string LiveGameStateView::GetStyledSeasonName(int32_t season) const
{
    const int32_t id = GameText::GetSeasonMessageId(season);
    CMessage* store = CMessage::GetInstance();
    // The tests have to run in this order: a negative id would become a huge number in the
    // unsigned cast, and the store has to exist before it is asked. If one fails, a fixed fallback
    // text is returned.
    if (id < 0 || store == nullptr || !store->IsReady(static_cast<uint32_t>(id))) return u"\u7121";
    return GameText::GetStyledSeasonName(season);
}

std::u16string LiveGameStateView::FormatDateText(const CalendarDate& date, int32_t kind, std::u16string_view separator,
                                                 bool showYear, bool showSeason, bool showDay, bool showWeekday,
                                                 bool styled) const
{
    // GameText works on the record form of a date, so the plain date is converted first. The flags
    // are passed on in the same order.
    return GameText::FormatDate(FromCalendarDate(date), kind, separator, showYear, showSeason, showDay, showWeekday,
                                styled);
}

std::u16string LiveGameStateView::FormatClockText(int32_t hour, int32_t minute, int32_t kind, bool tens) const
{
    return GameText::FormatClock(hour, minute, kind, tens);
}

bool LiveGameStateView::HasCalendarEvent(int32_t season, int32_t day) const
{
    // The question concerns the date alone, so neither the year nor the live record plays a part.
    return SeasonDay{season, day}.HasCalendarEvent();
}

// The values are listed by position, so this order must match the fields of CalendarDate: year
// low, year high, season, day, hour, minute. FromCalendarDate is the way back for the same six.
CalendarDate ToCalendarDate(const CalendarRecord& calendar)
{
    return {calendar.yearLow, calendar.yearHigh, calendar.season, calendar.day, calendar.hour, calendar.minute};
}

// Both halves of the year are copied one by one. Dropping either would give another year as soon
// as that half is not 0.
CalendarRecord FromCalendarDate(const CalendarDate& date)
{
    CalendarRecord calendar;
    calendar.yearLow = date.yearLow;
    calendar.yearHigh = date.yearHigh;
    calendar.season = date.season;
    calendar.day = date.day;
    calendar.hour = date.hour;
    calendar.minute = date.minute;
    return calendar;
}

// Builds a new animal record from the order and places it: cows and sheep in the barn, hens and
// rabbits in the coop. The result is what the building's add call returns, or -1 without a record
// or with an unknown kind.
int32_t LiveGameStateView::AddFarmAnimal(const NewAnimal& animal)
{
    FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return -1;
    // One location serves all four kinds, since the map and the position come from the order and
    // not from the building.
    const MapLocation at{animal.mapId, animal.x, animal.y, 0};
    switch (animal.kind) {
    case FarmAnimal::Cow:
        return data->farm.barn.AddCow(AnimalRecord::MakeCow(animal.name, at, animal.age, animal.fedDays, animal.variant));
    case FarmAnimal::Sheep:
        return data->farm.barn.AddSheep(
            AnimalRecord::MakeSheep(animal.name, at, animal.age, animal.fedDays, animal.variant));
    case FarmAnimal::Hen:
        return data->farm.coop.AddHen(AnimalRecord::MakeHen(animal.name, at, animal.age, animal.fedDays, animal.variant));
    case FarmAnimal::Rabbit:
        return data->farm.coop.AddRabbit(
            AnimalRecord::MakeRabbit(animal.name, at, animal.age, animal.fedDays, animal.variant));
    }
    // Reached when kind holds none of the four values. Without a default branch the compiler can
    // warn when a new kind is added and not handled.
    return -1;
}

// The slot is looked up before removal, so false reliably means that nothing was there and nothing
// changed.
bool LiveGameStateView::RemoveFarmAnimal(AnimalHouse house, int32_t slot)
{
    FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return false;
    if (house == AnimalHouse::Barn) {
        if (data->farm.barn.GetAnimal(slot) == nullptr) return false;
        data->farm.barn.Remove(slot);
    } else {
        if (data->farm.coop.GetAnimal(slot) == nullptr) return false;
        data->farm.coop.Remove(slot);
    }
    return true;
}

// Reads counters of acquired animals, not the animals now present, which GetShopAnimals lists.
uint32_t LiveGameStateView::GetAnimalsBought(BoughtAnimals which) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return 0;
    switch (which) {
    case BoughtAnimals::Cows: return data->farm.barn.cowsAcquired;
    case BoughtAnimals::SheepA: return data->farm.barn.sheepAcquired;
    // SheepB has a counter of its own for breed 1. SheepA reads the general sheep counter.
    case BoughtAnimals::SheepB: return data->farm.barn.sheepAcquiredBreed1;
    case BoughtAnimals::Hens: return data->farm.coop.hensAcquired;
    case BoughtAnimals::Rabbits: return data->farm.coop.rabbitsAcquired;
    }
    return 0;
}

bool LiveGameStateView::IsPetPlaceTaken(int32_t place) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && data->HasLevelledListEntry(place);
}

// Read together with CountPets, this tells whether another pet can be taken in: a capacity of 5
// with 3 pets leaves 2 places.
int32_t LiveGameStateView::GetPetCapacity() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->dogs.GetCapacity() : 0;
}

int32_t LiveGameStateView::CountPets() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->dogs.CountEntries() : 0;
}

int32_t LiveGameStateView::GetWeatherToday() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->weatherToday : 0;
}

// Gives a fixed place for a pet object, indoors or in the yard, with the number of the map it lies
// on. It needs no live record, and the result fits the spot parameter of AddPet.
GameStateView::PetSpot LiveGameStateView::GetPetSpot(int32_t objectIndex, bool indoors) const
{
    // The house and the farm.
    const MapPixel point = indoors ? AnimalRecord::GetDogHome(objectIndex) : AnimalRecord::GetDogYard(objectIndex);
    return {indoors ? 30 : 2, point.x, point.y};
}

// Makes a dog record and adds it to the dogs. The result comes from AddDog, with -1 when there is
// no record.
int32_t LiveGameStateView::AddPet(const std::u16string& name, int32_t kind, const PetSpot& spot)
{
    FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return -1;
    // The spot holds whole pixels while a map location holds fractions, so both coordinates are
    // converted.
    const MapLocation at{spot.mapId, static_cast<float>(spot.x), static_cast<float>(spot.y), 0};
    return data->dogs.AddDog(AnimalRecord::MakeDog(name, kind, at));
}

void LiveGameStateView::AddPetAffection(int32_t place, int32_t amount)
{
    FarmMainData* data = GetLiveFarmMainData();
    // An empty place gives a null pet and the amount is dropped.
    if (AnimalRecord* pet = data != nullptr ? data->GetAnimalListEntry(place) : nullptr) pet->AddAffection(amount);
}

// Objects belong to the running map, so without a map manager there are none. The live record is
// not consulted.
bool LiveGameStateView::HasMapObject(int32_t index) const
{
    MAP::MapManager* manager = MAP::MapManager::GetInstance();
    return manager != nullptr && manager->GetObject(index) != nullptr;
}

// Does not look whether the object is there already. A caller that cares asks HasMapObject first.
void LiveGameStateView::CreateMapObject(int32_t index)
{
    if (MAP::MapManager* manager = MAP::MapManager::GetInstance()) manager->SpawnObject(index);
}

void LiveGameStateView::RemoveMapObject(int32_t index)
{
    if (MAP::MapManager* manager = MAP::MapManager::GetInstance()) manager->DeleteObject(index);
}

bool LiveGameStateView::IsAchievementUnlocked(int32_t id) const { return Achievements::IsUnlocked(id); }

void LiveGameStateView::UnlockAchievement(int32_t id) { Achievements::Unlock(id); }

// Lists the animals of one building in slot order and leaves out empty places. Because of the gaps
// an entry carries its own slot: animals in slots 0 and 3 give two entries with slots 0 and 3, and
// RemoveFarmAnimal needs that number.
std::vector<GameStateView::ShopAnimal> LiveGameStateView::GetShopAnimals(AnimalHouse house) const
{
    std::vector<ShopAnimal> out;
    FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return out;
    // Fills the values that are read alike for all kinds. Variant and growth are passed in because
    // each kind gets them from different calls.
    const auto add = [&out](int32_t slot, const AnimalRecord& r, FarmAnimal kind, int32_t variant, int32_t growth) {
        ShopAnimal a;
        a.slot = slot;
        a.kind = kind;
        a.variant = variant;
        a.heartLevel = r.GetHeartLevel();
        a.hearts = r.GetHeartCount();
        a.winner = r.HasPrize();
        a.growth = growth;
        a.name = r.GetName();
        out.push_back(std::move(a));
    };
    if (house == AnimalHouse::Barn) {
        BarnState& barn = data->farm.barn;
        for (int i = 0; i < barn.GetCapacity(); ++i) {
            // A place gives one entry at most: the sheep is looked up only where there is no cow.
            if (const AnimalRecord* cow = barn.GetCow(i)) {
                // For a cow growth is the stage number. For the other three kinds it is 0 or 1, so
                // the value has to be read together with kind.
                add(i, *cow, FarmAnimal::Cow, cow->GetCowBreed(), cow->GetGrowthStage());
            } else if (const AnimalRecord* sheep = barn.GetSheep(i)) {
                add(i, *sheep, FarmAnimal::Sheep, sheep->GetKindA(), sheep->IsGrowthAtLeast20() ? 1 : 0);
            }
        }
        return out;
    }
    CoopState& coop = data->farm.coop;
    for (int i = 0; i < coop.GetCapacity(); ++i) {
        if (const AnimalRecord* rabbit = coop.GetRabbit(i)) {
            // Rabbits have no variant here and carry 0. Growth turns to 1 once IsGrowthOver14 is
            // true.
            add(i, *rabbit, FarmAnimal::Rabbit, 0, rabbit->IsGrowthOver14() ? 1 : 0);
        } else if (const AnimalRecord* hen = coop.GetHen(i)) {
            add(i, *hen, FarmAnimal::Hen, hen->GetHenBreed(), hen->IsAgeOver6() ? 1 : 0);
        }
    }
    return out;
}

// Describes the hen in the coop's away slot. The slot number is filled in even when no hen is
// found there, so present is the field to test.
GameStateView::BattleHen LiveGameStateView::GetBattleHen() const
{
    BattleHen out;
    FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return out;
    out.slot = data->farm.coop.GetAwaySlot();
    // A negative slot is not looked up, and hen then stays null. Name, affection and breed keep
    // their defaults in that case.
    if (const AnimalRecord* hen = out.slot >= 0 ? data->farm.coop.GetHen(out.slot) : nullptr) {
        out.present = true;
        out.name = hen->GetName();
        out.affection = hen->GetAffection();
        out.breed = hen->GetHenBreed();
    }
    return out;
}

void LiveGameStateView::SetHenPrize(int32_t slot)
{
    FarmMainData* data = GetLiveFarmMainData();
    // GetBattleHen can return a negative slot when no hen is away, and such a slot is dropped
    // here.
    if (data == nullptr || slot < 0) return;
    if (AnimalRecord* hen = data->farm.coop.GetHen(slot)) hen->SetPrize(1);
}


namespace {

// Joins the path to the rucksack with the null test for the record, so callers have one pointer to
// check. It points into the live record and should be fetched again for each call, not stored.
Rucksack* LiveRucksack()
{
    FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? &data->player.rucksack : nullptr;
}

// Builds the record of an item with the variant a caller asked for. The grade is set for any item,
// without asking whether the item can have one. StackOf does ask.
ItemRecord GradedRecord(int32_t item, int32_t variant)
{
    ItemRecord record = ItemRecord::FromItemId(item);
    // Values that do not fit become 255, the mark for no variant: -1 and 300 both give 255, while
    // 3 gives 3. A bare cast would turn 300 into 44, which looks like a real grade.
    record.grade = variant >= 0 && variant < 255 ? static_cast<uint8_t>(variant) : 255;
    return record;
}

} // namespace

// The target takes over the whole slot, with grade and wrapping, and its own content is lost. The
// source stays filled, so a move also has to empty it.
void LiveGameStateView::CopyRucksackSlot(int32_t source, int32_t target)
{
    Rucksack* rucksack = LiveRucksack();
    RucksackSlot* from = rucksack != nullptr ? rucksack->EditItemSlot(source) : nullptr;
    RucksackSlot* to = rucksack != nullptr ? rucksack->EditItemSlot(target) : nullptr;
    // Both pointers are checked together, so one bad index leaves both slots as they were.
    if (from != nullptr && to != nullptr) *to = *from;
}

// Exchanges the contents completely, so unlike CopyRucksackSlot nothing is lost.
void LiveGameStateView::SwapRucksackSlots(int32_t a, int32_t b)
{
    Rucksack* rucksack = LiveRucksack();
    RucksackSlot* first = rucksack != nullptr ? rucksack->EditItemSlot(a) : nullptr;
    RucksackSlot* second = rucksack != nullptr ? rucksack->EditItemSlot(b) : nullptr;
    if (first != nullptr && second != nullptr) std::swap(*first, *second);
}

int32_t LiveGameStateView::AddRucksackSlotCount(int32_t index, int32_t n)
{
    Rucksack* rucksack = LiveRucksack();
    RucksackSlot* slot = rucksack != nullptr ? rucksack->EditItemSlot(index) : nullptr;
    // Without a slot the whole amount is left over. A negative n is reported as 0, so the result
    // can be used as a remainder without a further test.
    if (slot == nullptr || n <= 0) return std::max<int32_t>(n, 0);
    return slot->AddCount(n);
}

// Answers 1 for a slot that does not exist, so that value does not prove there is a slot.
int32_t LiveGameStateView::GetToolSlotMark(int32_t index) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr || index < 0 || index >= data->player.rucksack.GetToolSlotCount()) return 1;
    return data->player.rucksack.GetToolSlot(index).GetMark();
}

void LiveGameStateView::SetToolSlotMark(int32_t index, int32_t mark)
{
    if (Rucksack* rucksack = LiveRucksack()) rucksack->SetToolMark(index, mark);
}

// Works like CopyRucksackSlot for tools: everything in the target is replaced and the source
// remains filled.
void LiveGameStateView::CopyToolSlot(int32_t source, int32_t target)
{
    Rucksack* rucksack = LiveRucksack();
    ToolSlot* from = rucksack != nullptr ? rucksack->EditToolSlot(source) : nullptr;
    ToolSlot* to = rucksack != nullptr ? rucksack->EditToolSlot(target) : nullptr;
    if (from != nullptr && to != nullptr) *to = *from;
}

void LiveGameStateView::SwapToolSlots(int32_t a, int32_t b)
{
    Rucksack* rucksack = LiveRucksack();
    ToolSlot* first = rucksack != nullptr ? rucksack->EditToolSlot(a) : nullptr;
    ToolSlot* second = rucksack != nullptr ? rucksack->EditToolSlot(b) : nullptr;
    if (first != nullptr && second != nullptr) std::swap(*first, *second);
}

// Clears one slot in place and does not shift the slots after it.
void LiveGameStateView::EmptyToolSlot(int32_t index)
{
    Rucksack* rucksack = LiveRucksack();
    if (ToolSlot* slot = rucksack != nullptr ? rucksack->EditToolSlot(index) : nullptr) slot->InitEmpty();
}

// The result is not reported. Where the remainder matters, AddToolSlot returns it.
void LiveGameStateView::AddToolSlotCount(int32_t index, int32_t n)
{
    Rucksack* rucksack = LiveRucksack();
    if (ToolSlot* slot = rucksack != nullptr ? rucksack->EditToolSlot(index) : nullptr) slot->AddCount(n);
}

bool LiveGameStateView::IsToolUpgradable(int32_t tool) const { return ToolId::IsUpgradable(tool); }

// Both ends belong to the range, so the 33 ids from 48 to 80 answer true, and 47 and 81 answer
// false.
bool LiveGameStateView::IsToolDisposable(int32_t tool) const { return tool >= 48 && tool <= 80; }

// The question is answered by an item record, not by the view, so one is built from the id. The
// next two methods do the same.
bool LiveGameStateView::IsItemNotSundries(int32_t item) const { return ItemRecord::FromItemId(item).IsNotSundries(); }

bool LiveGameStateView::IsItemOrdinary(int32_t item) const { return ItemRecord::FromItemId(item).IsOrdinary(); }

bool LiveGameStateView::IsItemRated(int32_t item) const { return ItemRecord::FromItemId(item).IsGraded(); }

// The variant is put into the record before asking, so the effect can depend on the grade. A
// variant of -1 asks for the item without a grade.
int32_t LiveGameStateView::GetItemStaminaEffect(int32_t item, int32_t variant) const
{
    return GradedRecord(item, variant).GetStaminaEffect();
}

int32_t LiveGameStateView::GetItemFatigueEffect(int32_t item, int32_t variant) const
{
    return GradedRecord(item, variant).GetFatigueEffect();
}

// The result has 64 bits, which leaves room for the price of one piece multiplied by a large
// count.
int64_t LiveGameStateView::GetShippingValue(int32_t item, int32_t variant, int32_t count) const
{
    return ShippingValue(GradedRecord(item, variant), count);
}

uint32_t LiveGameStateView::GetPlayerStepCount() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->player.GetStepCount() : 0;
}

uint8_t LiveGameStateView::GetStoreStackGift(HouseStore store, int32_t index) const
{
    const ItemContainer* container = StoreOf(GetLiveFarmMainData(), store);
    if (container == nullptr) return 0;
    const ItemStack& stack = container->GetStack(index);
    // An empty stack answers 0 whatever its wrapped field still holds.
    return stack.IsEmpty() ? 0 : stack.wrapped;
}

int32_t LiveGameStateView::GetCurrentMapId() const { return MAP::RunningMapId(); }

bool LiveGameStateView::AnyMailPending() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && data->farm.house.mail.AnyNew();
}

int32_t LiveGameStateView::GetHouseChoice(int32_t choice) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->farm.house.GetChoice(choice) : 0;
}

// The goods rows.
GameStateView::GoodsOwnership LiveGameStateView::GetGoodsOwnership(int32_t type) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    // Without a record a default GoodsOwnership is returned. The qualifier leads to the free
    // function, which takes the record as a further argument.
    return data != nullptr ? FARMMAIN::GetGoodsOwnership(*data, type) : GoodsOwnership{};
}

bool LiveGameStateView::IsGoodsVariantTaken(int32_t type, bool installed) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && FARMMAIN::IsGoodsVariantTaken(*data, type, installed);
}

// Tells what buying this type would do and changes nothing. ApplyGoodsPurchase carries it out.
GameStateView::GoodsPurchase LiveGameStateView::GetGoodsPurchase(int32_t type) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? FARMMAIN::GetGoodsPurchase(*data, type) : GoodsPurchase::Nothing;
}

void LiveGameStateView::ApplyGoodsPurchase(int32_t type)
{
    if (FarmMainData* data = GetLiveFarmMainData()) FARMMAIN::ApplyGoodsPurchase(*data, type);
}

// The search covers the farm part of the record only, and -1 means no free slot or no record.
int32_t LiveGameStateView::FindFreeAnimalSlot() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? FARMMAIN::FindFreeAnimalSlot(data->farm) : -1;
}

bool LiveGameStateView::HasPetOfKind(int32_t kind) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && FARMMAIN::HasPetOfKind(*data, kind);
}

// Builds the texts for one save slot from the saved record, not from the live one, so it works
// before a game is running.
std::optional<GameStateView::SaveSlotTexts> LiveGameStateView::GetSaveSlotTexts(int32_t slot, int32_t numberKind,
                                                                             int32_t timeKind) const
{
    CPlaydata* playdata = GetPlaydata();
    const CSaveModel* model = playdata != nullptr ? playdata->Slot(slot) : nullptr;
    // No play data and an unused slot both end here with an empty optional.
    if (model == nullptr) return std::nullopt;
    const FarmMainData& record = model->FarmMain();
    SaveSlotTexts texts;
    texts.playerName = NameOf(record.player.name);
    texts.farmName = NameOf(record.farm.farmName);
    // Date and time are formed separately and joined with one space. The flags ask for year,
    // season and day, and leave out the weekday and the styling.
    texts.dateText = GameText::FormatDate(record.calendar, numberKind, u" ", true, true, true, false, false) + u" " +
                     GameText::FormatClock(record.calendar.hour, record.calendar.minute, timeKind, false);
    // The saved record goes along with the map id, so the place is worded from that save and not
    // from the game now running.
    texts.locationText = GameText::FormatLocation(record.player.GetLocation().mapId, &record);
    texts.facePicture = record.player.GetFaceKey();
    return texts;
}

std::string LiveGameStateView::GetPlayerFaceKey() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->player.GetFaceKey() : std::string();
}

// The total is asked for as a category of its own from the same scoring function that
// GetRanchRankRow uses for a single category.
int32_t LiveGameStateView::GetRanchRankTotal() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? RanchRankScore(*data, kRanchRankTotal) : 0;
}

uint32_t LiveGameStateView::GetMinigameBest(int32_t game) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->GetMinigameBest(game) : 0;
}

// The second value kept for a game, beside the best score that GetMinigameBest returns.
int32_t LiveGameStateView::GetMinigameHolder(int32_t game) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->GetMinigameValue(game) : 0;
}

// Offers a score to the record of one of the three dwarf games. The record's own answer is
// returned, and another game number is refused with false.
bool LiveGameStateView::OfferMinigameScore(int32_t game, uint32_t score, int32_t dwarf)
{
    FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return false;
    switch (game) {
    case kScoreDwarfHarvest: return data->OfferHarvestScore(score, dwarf);
    case kScoreDwarfBreeding: return data->OfferBreedingScore(score, dwarf);
    case kScoreDwarfWatering: return data->OfferWateringScore(score, dwarf);
    default: return false;
    }
}

// Both a missing dwarf record and a counter at zero give 0.
int32_t LiveGameStateView::GetDwarfJobCounter(int32_t dwarf, int32_t job) const
{
    FarmMainData* data = GetLiveFarmMainData();
    const DwarfRecord* record = data != nullptr ? data->villagers.GetGroupRecord(dwarf) : nullptr;
    return record != nullptr ? record->GetCounterByte(job) : 0;
}

void LiveGameStateView::AddDwarfJobResult(int32_t dwarf, int32_t job, bool success)
{
    FarmMainData* data = GetLiveFarmMainData();
    if (DwarfRecord* record = data != nullptr ? data->villagers.GetGroupRecord(dwarf) : nullptr) {
        // Job and outcome go to the dwarf's record, which does the counting that
        // GetDwarfJobCounter reads.
        record->Work(job, success);
    }
}

// Finds the dog through GetAnimalListEntry, while GetFrisbeeDog and SetFrisbeeDog go to the dogs'
// own entries.
std::optional<GameStateView::DogFrisbee> LiveGameStateView::GetDogFrisbee(int32_t entry) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    const AnimalRecord* dog = data != nullptr ? data->GetAnimalListEntry(entry) : nullptr;
    if (dog == nullptr) return std::nullopt;
    return DogFrisbee{static_cast<uint32_t>(dog->GetFrisbeeBest()), dog->GetFaceIcon()};
}

// An empty optional keeps a missing dog apart from a code of 0.
std::optional<int32_t> LiveGameStateView::GetDogCharaCode(int32_t entry) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    const AnimalRecord* dog = data != nullptr ? data->GetAnimalListEntry(entry) : nullptr;
    if (dog == nullptr) return std::nullopt;
    return dog->GetPetCode();
}

int32_t LiveGameStateView::GetChosenDogEntry() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->dogs.GetChosenIndex() : -1;
}

// Copies what the frisbee game needs of one dog. SetFrisbeeDog writes level, throws and best back
// under the same entry number, and name, code and affection are for reading.
std::optional<GameStateView::FrisbeeDog> LiveGameStateView::GetFrisbeeDog(int32_t entry) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    const AnimalRecord* dog = data != nullptr ? data->dogs.GetEntry(entry) : nullptr;
    if (dog == nullptr) return std::nullopt;
    FrisbeeDog out;
    out.charaCode = dog->GetPetCode();
    out.name = dog->GetName();
    out.best = dog->tail.dog.frisbeeBest;
    out.throwsToday = dog->tail.dog.frisbeeThrowsToday;
    out.level = dog->tail.dog.frisbeeRating;
    // The affection is unsigned in the record. A value above INT32_MAX is held at 2147483647,
    // because a plain cast could make it negative.
    out.affection = static_cast<int32_t>(std::min<uint32_t>(dog->GetAffection(), INT32_MAX));
    return out;
}

// Overwrites all three values. best is stored as given and not compared with the old one, so the
// caller passes the higher of the two.
void LiveGameStateView::SetFrisbeeDog(int32_t entry, int32_t level, int32_t throwsToday, int32_t best)
{
    FarmMainData* data = GetLiveFarmMainData();
    AnimalRecord* dog = data != nullptr ? data->dogs.GetEntry(entry) : nullptr;
    if (dog == nullptr) return;
    dog->tail.dog.frisbeeRating = level;
    dog->tail.dog.frisbeeThrowsToday = throwsToday;
    dog->tail.dog.frisbeeBest = best;
}

void LiveGameStateView::SetDogAwardFlag(int32_t entry)
{
    FarmMainData* data = GetLiveFarmMainData();
    // Sets the prize mark, which the animal lists read back through HasPrize.
    if (AnimalRecord* dog = data != nullptr ? data->dogs.GetEntry(entry) : nullptr) dog->SetPrize(1);
}

GameStateView::FrisbeeRivalRow LiveGameStateView::GetFrisbeeRival(int32_t place) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return {};
    FrisbeeRival r;
    // The row is filled through the second argument and then copied out. The qualifier is needed
    // because this member has the same name.
    FARMMAIN::GetFrisbeeRival(data->frisbeeRivals, r, place);
    return {r.id, r.score};
}

// Writes one row of the rivals' table. Both values are narrowed to the small types of the record
// and are therefore limited first.
void LiveGameStateView::SetFrisbeeRival(int32_t place, const FrisbeeRivalRow& row)
{
    FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return;
    // An id of -1 is stored as 0, and one above kFrisbeeRivalDogs as that number, which is itself
    // allowed. A score of 40000 is stored as 32767 and does not wrap to a negative one.
    const FrisbeeRival r{static_cast<uint8_t>(std::clamp(row.id, 0, kFrisbeeRivalDogs)),
                         static_cast<int16_t>(std::clamp<int32_t>(row.score, INT16_MIN, INT16_MAX))};
    FARMMAIN::SetFrisbeeRival(data->frisbeeRivals, r, place);
}

// The picture belongs to a record, so a blank one is made and given the breed. This way a kind the
// player does not own can be shown as well.
std::string LiveGameStateView::GetDogKindFace(int32_t kind) const
{
    AnimalRecord dog{};
    dog.tail.dog.breed = kind;
    return dog.GetFaceIcon();
}

bool LiveGameStateView::HasEmptyRucksackSlot() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    // FindEmptySlot answers -1 when the rucksack is full. The test is for a free slot, so room
    // left in a started stack does not count.
    return data != nullptr && data->player.rucksack.FindEmptySlot() != -1;
}

GameStateView::PlayerRecordCounters LiveGameStateView::GetPlayerRecordCounters() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return {};
    return {data->player.GetCounterA(), data->player.GetCounterB(), data->player.GetSpotCount()};
}

GameStateView::MoneyBests LiveGameStateView::GetMoneyBests() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return {};
    const FarmMoney& m = data->money;
    // The values are placed by position: day before season, and income before expense within each.
    return {m.GetBestDayIncome(), m.GetBestDayExpense(), m.GetBestSeasonIncome(), m.GetBestSeasonExpense()};
}

namespace {

// Picks one of the three ledgers. Null means no record or an unknown ledger, so callers need one
// test for both.
const Ledger* LedgerOf(const FarmMainData* data, GameStateView::MoneyLedger ledger)
{
    if (data == nullptr) return nullptr;
    switch (ledger) {
    case GameStateView::MoneyLedger::Day: return &data->money.days;
    case GameStateView::MoneyLedger::Season: return &data->money.seasons;
    case GameStateView::MoneyLedger::Year: return &data->money.years;
    }
    return nullptr;
}

} // namespace

GameStateView::LedgerPair LiveGameStateView::GetLedgerEntry(MoneyLedger ledger, uint32_t n) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    // Serves only as a test. After it data is known to be set and ledger is one of the three
    // kinds, so the last branch below can stand for Year.
    if (LedgerOf(data, ledger) == nullptr) return {};
    const LedgerEntry e = ledger == MoneyLedger::Day      ? data->money.GetDayEntry(n)
                          : ledger == MoneyLedger::Season ? data->money.GetSeasonEntry(n)
                                                          : data->money.GetYearEntry(n);
    return {e.income, e.expense};
}

// Gives the number of entries now in the ledger, or 0 when there is no ledger to count.
uint32_t LiveGameStateView::GetLedgerCount(MoneyLedger ledger) const
{
    const Ledger* l = LedgerOf(GetLiveFarmMainData(), ledger);
    return l != nullptr ? static_cast<uint32_t>(l->entries.size()) : 0;
}

// The score needs the live record and a valid category. Label and icon come from the category
// alone and are filled in without a record too.
GameStateView::RanchRankRow LiveGameStateView::GetRanchRankRow(int32_t category) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    const bool known = category >= 0 && category < kRanchRankCategories;
    return {data != nullptr && known ? RanchRankScore(*data, category) : 0, RanchRankLabel(category),
            RanchRankIconName(category)};
}

CalendarDate LiveGameStateView::GetCalendarDate() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? ToCalendarDate(data->calendar) : CalendarDate{};
}

std::u16string LiveGameStateView::GetWeekdayName(int32_t weekday) const { return GameText::GetWeekdayName(weekday); }

// A birthday consists of season and day, so there is no year to show. The text is empty without a
// record.
std::u16string LiveGameStateView::FormatPlayerBirthday(int32_t kind, std::u16string_view separator) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return {};
    return GameText::FormatDateWithText(data->player.GetBirthday(), kind, separator, true, true, true);
}

int32_t LiveGameStateView::GetPlayerStaminaSteps() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->player.GetStaminaSteps() : 0;
}

// Any nonzero value in the record counts as on.
bool LiveGameStateView::GetPlayerFatigueHalving() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && data->player.GetFatigueHalving() != 0;
}

std::u16string LiveGameStateView::GetVillagerName(int32_t villager) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->villagers.GetName(villager) : std::u16string();
}

// 0 means there is no child record, so callers test for it before using the id as a villager.
int32_t LiveGameStateView::GetChildVillagerId() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    const ChildRecord* child = data != nullptr ? data->villagers.GetChildRecord() : nullptr;
    return child != nullptr ? child->villagerId : 0;
}

// Joins two records of the same villager: the villager record, which has to exist, and the
// relation record, which may be missing.
std::optional<GameStateView::VillagerFriendship> LiveGameStateView::GetVillagerFriendship(int32_t villager) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    const VillagerRecord* record = data != nullptr ? data->villagers.GetVillager(villager) : nullptr;
    // Covers a missing live record too, since record is null in that case. The use of data further
    // down depends on this return.
    if (record == nullptr) return std::nullopt;
    VillagerFriendship out;
    out.met = record->GetFlag1B() != 0;
    out.friendship = static_cast<int32_t>(record->GetFriendship());
    out.hearts = static_cast<int32_t>(record->GetHearts());
    out.talkedToday = record->IsTalkedToday();
    out.giftedToday = record->IsGiftedToday();
    // When this lookup finds nothing, the four courting fields keep their defaults, and
    // hasRelation says whether they mean anything.
    if (const RelationRecord* relation = data->villagers.GetRelationRecord(villager)) {
        out.hasRelation = true;
        out.points = static_cast<int32_t>(relation->GetPoints());
        out.heartLevel = static_cast<int32_t>(relation->GetHeartLevel());
        out.loveShown = relation->IsFreeToCourt();
    }
    return out;
}

int32_t LiveGameStateView::GetVillagerProfileGroup(int32_t villager) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->villagers.GetProfileValue(villager) : -1;
}

int32_t LiveGameStateView::GetVillagerProfileMessage(int32_t villager) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    // The text id is cast to the signed type of a message number, which is also the type of the
    // fallback.
    return data != nullptr ? static_cast<int32_t>(data->villagers.GetProfileTextId(villager)) : kNoDescriptionMessage;
}

std::string LiveGameStateView::GetVillagerFaceTexture(int32_t villager) const
{
    return VillagerTable::GetIconIndex(villager);
}

// For the dwarfs, whose data lies in the group records. Hearts and daily marks are read as for a
// villager, and the assignment and three gauges come on top.
std::optional<GameStateView::SpriteFriendship> LiveGameStateView::GetSpriteFriendship(int32_t villager) const
{
    FarmMainData* data = GetLiveFarmMainData();
    const DwarfRecord* record = data != nullptr ? data->villagers.GetGroupRecord(villager) : nullptr;
    if (record == nullptr) return std::nullopt;
    SpriteFriendship out;
    out.met = record->GetFlag1B() != 0;
    out.hearts = static_cast<int32_t>(record->GetHearts());
    out.talkedToday = record->IsTalkedToday();
    out.giftedToday = record->IsGiftedToday();
    out.assignment = record->GetAssignedId();
    out.assignmentValue = record->GetAssignedFlag();
    // Flag bytes 0 to 2 go to the gauge with the same number.
    for (int i = 0; i < 3; ++i) out.gauges[static_cast<size_t>(i)] = record->GetFlagByte(i);
    return out;
}

namespace {

// Turns an animal record into the row for the friends' list in three steps: values shared by all
// kinds, then face, description and breed by kind, then the product state of barn and coop
// animals.
GameStateView::FriendAnimal FriendAnimalOf(const AnimalRecord& r, GameStateView::FriendAnimal::Kind kind)
{
    using Kind = GameStateView::FriendAnimal::Kind;
    GameStateView::FriendAnimal out;
    out.kind = kind;
    out.name = r.GetName();
    out.hearts = r.GetHeartCount();
    out.heartSlots = r.GetMaxHearts();
    // The two status bytes are used differently: the first becomes a yes or no, the second is
    // handed on as it is.
    out.talkedToday = r.GetStatusByte() != 0;
    out.scriptMark = r.GetStatusByte2();
    out.prize = r.HasPrize();
    out.age = static_cast<int32_t>(r.GetAge());
    out.growth = static_cast<int32_t>(r.GetGrowthValue());
    out.fedDays = static_cast<int32_t>(r.GetFedDays());
    out.scriptFlag = r.GetScriptFlag();
    // Each kind has its own calls for face and description, since the picture can depend on stage,
    // age or growth. Fields a kind does not set keep their defaults: growthStage is set for cows
    // and counter for pets.
    switch (kind) {
    case Kind::Cow:
        out.faceTexture = r.GetStageFaceIcon();
        out.descriptionMessage = r.GetStageNameId();
        out.breed = r.GetCowBreed();
        out.growthStage = r.GetGrowthStage();
        break;
    case Kind::Sheep:
        out.faceTexture = r.GetAdultFaceIcon();
        out.descriptionMessage = r.GetAdultNameId();
        out.breed = r.GetKindA();
        break;
    case Kind::Hen:
        out.faceTexture = r.GetAgeFaceIcon();
        out.descriptionMessage = r.GetAgeNameId();
        out.breed = r.GetHenBreed();
        break;
    // No breed is set for a rabbit. The horse below is treated the same way.
    case Kind::Rabbit:
        out.faceTexture = r.GetGrownFaceIcon();
        out.descriptionMessage = r.GetGrownNameId();
        break;
    case Kind::Horse:
        out.faceTexture = r.GetHorseFace();
        out.descriptionMessage = r.GetHorseNameId();
        break;
    case Kind::Pet:
        out.faceTexture = r.GetFaceIcon();
        out.descriptionMessage = r.GetKindNameId();
        out.breed = r.GetPetCode();
        out.counter = r.GetFrisbeeRating();
        break;
    }
    // Horse and pets are left out, so their pregnancy, wool and product fields keep the defaults.
    if (kind != Kind::Horse && kind != Kind::Pet) {
        out.pregnant = r.IsPregnant();
        out.productTaken = r.WasProductTaken();
        // Both wool marks come from the two kind values. For a sheep the first of them is also the
        // breed set above, so woolA and breed tell the same there.
        out.woolA = r.GetKindA() != 0;
        out.woolB = r.GetKindB() != 0;
        switch (kind) {
        // A cow gives milk once its growth is above 33, so 33 is not enough and 34 is. It must
        // also be ready, not pregnant and not milked already.
        case Kind::Cow: out.productReady = !out.productTaken && !out.pregnant && r.IsMilkReady() && out.growth > 33; break;
        // Here the limit itself counts: a sheep with a growth of 20 qualifies. The second wool
        // mark must be clear, and productTaken plays no part.
        case Kind::Sheep: out.productReady = !out.pregnant && out.growth >= 20 && !out.woolB; break;
        // A rabbit qualifies from a growth of 15 on, and it is the first wool mark that must be
        // clear, not the second as for a sheep.
        case Kind::Rabbit: out.productReady = !out.pregnant && out.growth > 14 && !out.woolA; break;
        // Hens come through here, and their productReady keeps its default.
        default: break;
        }
    }
    return out;
}

} // namespace

// Lists the barn before the coop, in slot order within each. The slot is not part of a row, so the
// list serves for display and not for finding the animal again.
std::vector<GameStateView::FriendAnimal> LiveGameStateView::GetFriendFarmAnimals() const
{
    std::vector<FriendAnimal> out;
    FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return out;
    BarnState& barn = data->farm.barn;
    for (int i = 0; i < barn.GetCapacity(); ++i) {
        if (const AnimalRecord* cow = barn.GetCow(i)) {
            out.push_back(FriendAnimalOf(*cow, FriendAnimal::Kind::Cow));
        } else if (const AnimalRecord* sheep = barn.GetSheep(i)) {
            out.push_back(FriendAnimalOf(*sheep, FriendAnimal::Kind::Sheep));
        }
    }
    CoopState& coop = data->farm.coop;
    for (int i = 0; i < coop.GetCapacity(); ++i) {
        // Hens are looked up before rabbits. A place with neither adds no row.
        if (const AnimalRecord* hen = coop.GetHen(i)) {
            out.push_back(FriendAnimalOf(*hen, FriendAnimal::Kind::Hen));
        } else if (const AnimalRecord* rabbit = coop.GetRabbit(i)) {
            out.push_back(FriendAnimalOf(*rabbit, FriendAnimal::Kind::Rabbit));
        }
    }
    return out;
}

// The horse comes first if there is one, followed by up to five pets.
std::vector<GameStateView::FriendAnimal> LiveGameStateView::GetFriendPets() const
{
    std::vector<FriendAnimal> out;
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return out;
    if (const AnimalRecord* horse = data->farm.GetHorse()) out.push_back(FriendAnimalOf(*horse, FriendAnimal::Kind::Horse));
    for (int i = 0; i < 5; ++i) {
        // Missing entries are skipped, so a row's position is not the entry number: with a horse
        // and pets in entries 0 and 2 the list has three rows.
        if (const AnimalRecord* pet = data->GetAnimalListEntry(i)) out.push_back(FriendAnimalOf(*pet, FriendAnimal::Kind::Pet));
    }
    return out;
}

std::u16string LiveGameStateView::GetVillagerBirthdayText(int32_t villager, int32_t kind) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return {};
    // The lookup of a villager's birthday takes the player's birthday as a second input, so both
    // come from one record.
    const SeasonDay birthday = data->villagers.GetBirthday(villager, data->player.GetBirthday());
    return GameText::FormatDateWithText(birthday, kind, u" ", true, true, true);
}

// Uses the date GetEffectiveDate derives from the calendar. GetCalendarDate returns the calendar
// as stored, and the two may differ.
CalendarDate LiveGameStateView::GetEffectiveCalendarDate() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? ToCalendarDate(data->calendar.GetEffectiveDate()) : CalendarDate{};
}

std::u16string LiveGameStateView::FormatYearText(const CalendarDate& date) const
{
    return GameText::FormatYearText(FromCalendarDate(date));
}

std::u16string LiveGameStateView::GetSeasonName(int32_t season) const { return GameText::GetSeasonName(season); }

std::u16string LiveGameStateView::FormatDateWithText(SeasonDate date, int32_t kind, std::u16string_view separator,
                                                     bool showSeason, bool showDay, bool styled) const
{
    return GameText::FormatDateWithText({date.season, date.day}, kind, separator, showSeason, showDay, styled);
}

// Gives two messages for one day, placed by position as first and second. It depends on season and
// day alone.
GameStateView::CalendarEventMessages LiveGameStateView::GetCalendarEventMessages(SeasonDate date) const
{
    const SeasonDay day{date.season, date.day};
    return {day.GetCalendarEventFirstMessage(), day.GetCalendarEventSecondMessage()};
}

GameStateView::SeasonDate LiveGameStateView::GetPlayerBirthday() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return {};
    const SeasonDay day = data->player.GetBirthday();
    return {day.season, day.day};
}

// An empty optional means there is no child. GetPlayerBirthday has no such sign and returns a
// default date without a record.
std::optional<GameStateView::SeasonDate> LiveGameStateView::GetChildBirthday() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    const ChildRecord* child = data != nullptr ? data->villagers.GetChildRecord() : nullptr;
    if (child == nullptr) return std::nullopt;
    const SeasonDay day = child->GetBirthday();
    return SeasonDate{day.season, day.day};
}

GameStateView::SeasonDate LiveGameStateView::GetVillagerBirthday(int32_t villager) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return {};
    const SeasonDay day = data->villagers.GetBirthday(villager, data->player.GetBirthday());
    return {day.season, day.day};
}

// Tests the same flag that GetVillagerFriendship reports as met, without collecting the other
// values.
bool LiveGameStateView::HasMetVillager(int32_t villager) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    const VillagerRecord* record = data != nullptr ? data->villagers.GetVillager(villager) : nullptr;
    return record != nullptr && record->GetFlag1B() != 0;
}

// The villagers' record keeps a date without a time, so the last two fields are 0.
CalendarDate LiveGameStateView::GetVillagerStoredDate() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return {0, 0, 0, 0, 0, 0};
    const StoredDate date = data->villagers.GetDate();
    return {date.yearLow, date.yearHigh, date.season, date.day, 0, 0};
}

bool LiveGameStateView::HasUtensil(int32_t kind) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    // Kinds count from 1 and the stored utensils from 0: kind 1 reads entry 0, and kind
    // kUtensilCount reads the last one. Kind 0 is refused, as it would give entry -1.
    return data != nullptr && kind >= 1 && kind <= HouseState::kUtensilCount && data->farm.house.GetUtensil(kind - 1) != 0;
}

// The names cross over here: costume is the record's bodyVariant, and colour is what the record
// calls its costume. SetPlayerCostume writes them back the same way round.
GameStateView::PlayerCostume LiveGameStateView::GetPlayerCostume() const
{
    PlayerCostume out;
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return out;
    const PlayerRecord& player = data->player;
    out.firstField = player.GetFirstField();
    out.lookBit = player.faceType;
    out.bodyType = player.bodyType;
    out.costume = player.bodyVariant;
    out.colour = player.GetCostume();
    return out;
}

void LiveGameStateView::SetPlayerCostume(int32_t costume, int32_t colour)
{
    FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return;
    // The record keeps this value in one byte, so costume has to lie between 0 and 255 to come
    // back unchanged from GetPlayerCostume.
    data->player.bodyVariant = static_cast<uint8_t>(costume);
    data->player.SetCostume(colour);
}

// Stores a typed name where kind says: horse, barn or coop animal, child, player or farm. slot
// matters for the barn and coop animals and is ignored otherwise. False means that the target does
// not exist or the kind is unknown, and then nothing was changed.
bool LiveGameStateView::StoreInputName(int32_t kind, int32_t slot, std::u16string_view name)
{
    FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return false;
    // Carries the null test for all the animal cases, so a missing animal gives false. The
    // captured name is a view, and the caller's text has to last until the call ends.
    const auto nameAnimal = [name](AnimalRecord* animal) {
        if (animal == nullptr) return false;
        animal->SetName(name);
        return true;
    };
    switch (kind) {
    case 0: return nameAnimal(data->farm.GetHorse());
    case 1: return nameAnimal(data->farm.barn.GetCow(slot));
    case 2:
    // Kinds 2 and 6 both name a sheep in the barn.
    case 6: return nameAnimal(data->farm.barn.GetSheep(slot));
    case 3: return nameAnimal(data->farm.coop.GetHen(slot));
    case 7: return nameAnimal(data->farm.coop.GetRabbit(slot));
    case 4: {
        // There may be no child yet, so its record is looked up before the name is set.
        ChildRecord* child = data->villagers.GetChildRecord();
        if (child == nullptr) return false;
        child->SetName(name);
        return true;
    }
    case 5:
        // The player's name is written in two forms, and both have to change together, or the
        // places that read one of them would go on showing the old name.
        data->player.SetStoredName(name);
        data->player.SetName(std::u16string(name));
        // The typed name replaces a fixed call name, so the mark read by GetPlayerAltNameRuby is
        // taken away.
        data->player.fixedCallName = 0;
        return true;
    case 8: data->farm.farmName.Set(name); return true;
    default: return false;
    }
}

int32_t LiveGameStateView::GetRucksackLevel() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->player.rucksack.GetLevel() : 0;
}

void LiveGameStateView::ClearRucksackSelection()
{
    if (Rucksack* rucksack = LiveRucksack()) rucksack->ClearSelection();
}

// Finds the slot that would take an item of this variant, leaving out one slot given by the
// caller. -1 means none, an unknown item or no record.
int32_t LiveGameStateView::FindSlotForItem(int32_t item, int32_t variant, int32_t excluded, uint8_t wrapped) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr || !IsItemId(item)) return -1;
    // The grade is taken from a graded record so that a variant of -1 is searched for as the
    // stored 255.
    return data->player.rucksack.FindSlotForItem(item, GradedRecord(item, variant).grade, excluded, wrapped != 0);
}

// The full form of adding: variant, wrapping and an excluded slot are given, the pieces left over
// are returned, and destination names the slot used.
int32_t LiveGameStateView::AddItemRecord(int32_t item, int32_t variant, int32_t n, int32_t excluded, uint8_t wrapped,
                                         int32_t& destination)
{
    // Set at the start so that a refused call leaves -1 and not the value of an earlier one.
    destination = -1;
    Rucksack* rucksack = LiveRucksack();
    if (rucksack == nullptr || !IsItemId(item) || n <= 0) return std::max<int32_t>(n, 0);
    // The remainder starts as the full amount, so pieces count as stored only when the rucksack
    // says so.
    int32_t rest = n;
    int16_t carried = -1;
    const int16_t last =
        rucksack->AddItemRecord(GradedRecord(item, variant), n, false, &rest, &carried, excluded, wrapped != 0);
    // The returned slot has priority and the carried one is the substitute: 5 with any carried
    // value gives 5, -1 with a carried 2 gives 2, and -1 with -1 gives -1.
    destination = last >= 0 ? last : carried;
    return rest;
}

int32_t LiveGameStateView::FindToolSlotForTool(int32_t tool, int32_t excluded) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr || !IsToolId(tool)) return -1;
    return data->player.rucksack.FindToolSlotForTool(tool, excluded);
}

// Adds tools and reports both the remainder and the slot, in the manner of AddItemRecord but
// without variant or wrapping.
int32_t LiveGameStateView::AddToolSlot(int32_t tool, int32_t n, int32_t excluded, int32_t& destination)
{
    destination = -1;
    Rucksack* rucksack = LiveRucksack();
    if (rucksack == nullptr || !IsToolId(tool) || n <= 0) return std::max<int32_t>(n, 0);
    int16_t index = -1;
    // The slot passed in stands for the kind of tool, and n is the amount to store. The local
    // 16-bit index is needed because the rucksack writes through a pointer to that type.
    const int32_t rest = rucksack->AddToolSlot(ToolSlot::Make(tool, 1), n, excluded, &index);
    destination = index;
    return rest;
}

GameStateView::ToolSkillInfo LiveGameStateView::GetToolSkill(int32_t kind) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    // The list of skills sets the limit, and an index outside it gives default values.
    if (data == nullptr || kind < 0 || kind >= static_cast<int32_t>(data->player.toolSkills.size())) return {};
    const ToolSkill& skill = data->player.GetToolSkillConst(kind);
    return {skill.experience, skill.level, skill.pendingLevel};
}

int32_t LiveGameStateView::GetLevelledToolId(int32_t family) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    // Without a record no level is known, so the family number is given back.
    return data != nullptr ? data->player.GetLevelledToolId(family) : family;
}

// The range check makes this usable for an empty slot's id too, which then answers class 0.
// GetItemPrice follows the same rule.
int32_t LiveGameStateView::GetItemClass(int32_t item) const
{
    return IsItemId(item) ? ItemTable::GetClassById(item) : 0;
}

int32_t LiveGameStateView::GetItemPrice(int32_t item) const
{
    return IsItemId(item) ? ItemTable::GetPriceById(item) : 0;
}

void LiveGameStateView::ClearRucksackSlotGift(int32_t index)
{
    Rucksack* rucksack = LiveRucksack();
    // Takes away the wrapping alone. Item, count and grade of the slot stay as they are.
    if (RucksackSlot* slot = rucksack != nullptr ? rucksack->EditItemSlot(index) : nullptr) slot->wrapped = 0;
}

// Puts items of a given variant into a store, returns the pieces left over and names the stack
// through destination. A store that is not built returns the whole amount.
int32_t LiveGameStateView::PutStoreItem(HouseStore store, int32_t item, int32_t variant, int32_t n,
                                        int32_t& destination)
{
    destination = -1;
    ItemContainer* container = StoreOf(GetLiveFarmMainData(), store);
    if (container == nullptr || !IsItemId(item) || n <= 0) return std::max<int32_t>(n, 0);
    int16_t index = -1;
    // The container takes the grade itself and not a record, so the variant is first converted as
    // it is for the rucksack.
    const int32_t rest = container->AddItemWithGrade(item, n, GradedRecord(item, variant).grade, &index);
    destination = index;
    return rest;
}

int32_t LiveGameStateView::GetItemFoodKind(int32_t item) const
{
    // An id out of range is treated as goods, so a caller gets a class in every case.
    if (!IsItemId(item)) return kItemClassGoods;
    return ItemRecord::FromItemId(item).itemClass;
}

bool LiveGameStateView::IsItemSpecial(int32_t item) const
{
    return IsItemId(item) && ItemTable::GetSpecialFlag(item) != 0;
}

// Places an item in a slot of its own and does not let it join an existing stack. The result is
// the slot, or -1 if the rucksack is full, the item is unknown or the placing is refused.
int32_t LiveGameStateView::PutWrappedRucksackItem(int32_t item, int32_t variant)
{
    Rucksack* rucksack = LiveRucksack();
    if (rucksack == nullptr || !IsItemId(item)) return -1;
    const int16_t slot = rucksack->FindEmptySlot();
    // The slot is tested before use, because FindEmptySlot gives a negative number when there is
    // none.
    if (slot < 0 || !rucksack->PutInEmptySlot(slot, GradedRecord(item, variant), 1)) return -1;
    // Comes after the item is in place, so that the flag is worked out from the new content and
    // not from the empty slot.
    rucksack->RefreshSlotFlag(slot);
    return slot;
}

void LiveGameStateView::RefreshRucksackSlotFlag(int32_t index)
{
    Rucksack* rucksack = LiveRucksack();
    if (rucksack == nullptr) return;
    if (RucksackSlot* slot = rucksack->EditItemSlot(index)) slot->RefreshFlag();
}

} // namespace FARMMAIN

namespace FARMMAIN {

// The basket is player flag A, beside the ball in flag B.
bool LiveGameStateView::IsBasketOwned() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && data->player.GetFlagA() != 0;
}

GameStateView::TownMapSpot LiveGameStateView::GetBasketSpot() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return {};
    const PlacedPosition at = data->basket.GetPosition();
    // The basket's position is converted to the fractional coordinates a TownMapSpot uses.
    return {at.mapId, static_cast<float>(at.x), static_cast<float>(at.y)};
}

GameStateView::TownMapSpot LiveGameStateView::GetPlayerSpot() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return {};
    const MapLocation& at = data->player.GetLocation();
    return {at.mapId, at.x, at.y};
}

// Kind and item id are copied even when the hands are empty, so the first value has to be looked
// at before the other two.
GameStateView::CarriedThing LiveGameStateView::GetCarriedThing() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return {};
    const HeldObject& held = data->player.held;
    return {held.IsEmpty(), held.GetKind(), held.GetItemRecord().itemId};
}

std::optional<GameStateView::TownMapSpot> LiveGameStateView::GetPendingAnimalSpot() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    const AnimalRecord* animal = data != nullptr ? data->farm.GetHorse() : nullptr;
    if (animal == nullptr) return std::nullopt;
    const MapLocation& at = animal->GetPosition();
    return TownMapSpot{at.mapId, at.x, at.y};
}

// Asks the running map and not the record, so an object the field does not show gives an empty
// optional. GetFarmMapSources uses that to decide which pets and dwarfs to list.
std::optional<GameStateView::TownMapSpot> LiveGameStateView::GetMapObjectSpot(int32_t index) const
{
    MAP::MapManager* manager = MAP::MapManager::GetInstance();
    const MAP::MapObject* object = manager != nullptr ? manager->GetObject(index) : nullptr;
    if (object == nullptr) return std::nullopt;
    MapPosition at;
    object->GetPosition(at);
    return TownMapSpot{at.mapId, at.x, at.y};
}

bool LiveGameStateView::RucksackHoldsItem(int32_t item) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && data->player.rucksack.FindItem(item) >= 0;
}

uint8_t LiveGameStateView::GetStoryByte(int32_t index) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    // There are three story bytes, 0 to 2. Another index gives 0, just like a byte that is not
    // set.
    if (data == nullptr || index < 0 || index > 2) return 0;
    return data->storyFlags[static_cast<size_t>(index)];
}

namespace {

// Shortens the way to the letter flags for the methods below. Null means there is no live record.
MailFlags* LiveMail()
{
    FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? &data->farm.house.GetMailFlags() : nullptr;
}

// Turns a slot from a caller into a stack the record can hold. An id out of range or a count of 0
// or less gives an empty stack, so an empty slot can be passed in to clear a place.
ItemStack StackOf(const StockSlot& slot)
{
    if (slot.id < 0 || slot.id >= kItemCount || slot.count <= 0) return ItemStack{};
    ItemRecord record = ItemRecord::FromItemId(slot.id);
    // The grade the id brings with it is removed first. Otherwise an item given with variant -1
    // would keep that starting grade.
    record.grade = 255;
    // An item that cannot have a grade keeps 255 even if the caller names a variant, because the
    // record itself decides.
    if (slot.variant >= 0 && slot.variant < 255) record.SetVariantIfAllowed(static_cast<uint8_t>(slot.variant));
    // The count is capped at the limit of one stack, and pieces above it are dropped.
    return ItemStack::Make(record, std::min<int32_t>(slot.count, ItemStack::kLimit));
}

} // namespace

int32_t LiveGameStateView::GetLetterCount() const { return kLetterCount; }

// Puts together what the notebook shows of a letter from the letter table. No live record is
// involved, so whether the letter has arrived has to be asked separately.
std::optional<GameStateView::NotebookLetter> LiveGameStateView::GetNotebookLetter(int32_t id) const
{
    const LetterInfo* row = GetLetterInfo(id);
    if (row == nullptr) return std::nullopt;
    NotebookLetter letter;
    letter.id = row->id;
    letter.enabled = row->enabled != 0;
    letter.quiet = row->quiet != 0;
    letter.category = row->category;
    letter.icon = row->icon;
    letter.value = row->value;
    letter.book = row->IsNotebookText();
    letter.mail = row->IsMail();
    letter.title = MakeLetterText(row->id);
    letter.iconName = GetBookIconName(row->id);
    return letter;
}

std::vector<GameStateView::NotebookLine> LiveGameStateView::GetNotebookLines(int32_t id, int32_t linesPerPage) const
{
    std::vector<NotebookLine> lines;
    // The page length takes part in how the text is broken into lines, so the same letter can give
    // another list for another linesPerPage.
    for (const LetterLine& line : MakeBookText(id, linesPerPage)) lines.push_back({line.text, line.align});
    return lines;
}

bool LiveGameStateView::IsLetterRead(int32_t id) const
{
    const MailFlags* mail = LiveMail();
    return mail != nullptr && mail->IsSet(id);
}

bool LiveGameStateView::IsLetterWaiting(int32_t id) const
{
    const MailFlags* mail = LiveMail();
    return mail != nullptr && mail->IsKnown(id);
}

int32_t LiveGameStateView::GetLetterArrival(int32_t id) const
{
    const MailFlags* mail = LiveMail();
    return mail != nullptr ? mail->GetArrivalNumber(id) : 0;
}

bool LiveGameStateView::IsNotebookTextUnlocked(int32_t id) const
{
    const MailFlags* mail = LiveMail();
    return mail != nullptr && mail->IsNotebookTextUnlocked(id);
}

void LiveGameStateView::DeliverLetter(int32_t id)
{
    if (MailFlags* mail = LiveMail()) mail->Set(id);
}

void LiveGameStateView::MarkLetterRead(int32_t id)
{
    if (MailFlags* mail = LiveMail()) mail->Unmark(id);
}

// Sets the whole notebook part to 0 at once. No single text can be picked out with this call.
void LiveGameStateView::ClearNotebookTextUnlocks()
{
    if (MailFlags* mail = LiveMail()) mail->notebook.fill(0);
}

namespace {

// Null means either no live record or a house without a record shelf, and HasRecordPlayer treats
// the two alike.
RecordSlot* LiveRecordShelf()
{
    FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->farm.house.GetRecordShelf() : nullptr;
}

// Guards the direct access to the shelf's collection, which is an array with one entry per record.
bool IsRecordIndex(int32_t record) { return record >= 0 && record < kMusicRecordCount; }

} // namespace

bool LiveGameStateView::HasRecordPlayer() const { return LiveRecordShelf() != nullptr; }

bool LiveGameStateView::IsRecordSet() const
{
    const RecordSlot* shelf = LiveRecordShelf();
    return shelf != nullptr && shelf->HasRecord();
}

// Packs two values into one number, owned in the high byte and isNew in the low one. Owned and
// new, both 1, give 257, owned alone gives 256, and 0 also stands for a missing shelf or a bad
// index.
uint16_t LiveGameStateView::GetRecordSlot(int32_t record) const
{
    const RecordSlot* shelf = LiveRecordShelf();
    if (shelf == nullptr || !IsRecordIndex(record)) return 0;
    const RecordSlot::Entry& e = shelf->collection[static_cast<size_t>(record)];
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

// Brings the owned records on the shelf up to date from the rest of the live record.
void LiveGameStateView::GrantObtainedRecords()
{
    const FarmMainData* data = GetLiveFarmMainData();
    // The shelf is part of the record, so a shelf that is found also proves that data is not null
    // and may be dereferenced.
    if (RecordSlot* shelf = LiveRecordShelf()) shelf->SyncOwnedRecords(*data);
}

void LiveGameStateView::ClearRecordNew(int32_t record)
{
    RecordSlot* shelf = LiveRecordShelf();
    // Clears the mark for new and leaves owned alone, so a packed 257 from GetRecordSlot becomes
    // 256.
    if (shelf != nullptr && IsRecordIndex(record)) shelf->collection[static_cast<size_t>(record)].isNew = 0;
}

std::u16string LiveGameStateView::GetRecordTitle(int32_t record) const { return RecordTable::GetNameText(record); }

int32_t LiveGameStateView::GetRecordMusic(int32_t record) const { return RecordTable::GetMusicId(record); }

// Goes from the game task to its scene and on to the map manager. Any link can be missing outside
// the field, and then the answer is -1.
int32_t LiveGameStateView::GetAreaSong() const
{
    CTaskMainGame* game = CTaskMainGame::GetInstance();
    MAP::MapScene* scene = game != nullptr ? game->GetMapScene() : nullptr;
    MAP::FarmMainMapManager_Implement* manager = scene != nullptr ? scene->GetMapManager() : nullptr;
    return manager != nullptr ? manager->GetAreaSong() : -1;
}

// Gathers what the farm map draws: honey trees, pets, dwarfs, barn and coop animals, laid eggs and
// the player. Some come from the record and some from the running field. Without a record the
// sources stay at their defaults.
FarmMapSources LiveGameStateView::GetFarmMapSources() const
{
    FarmMapSources sources;
    FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return sources;
    // The two arrays are walked together up to the shorter one, so a different size on either side
    // does not lead past an end.
    for (size_t i = 0; i < sources.honeyTrees.size() && i < data->farm.honeyTrees.size(); ++i) {
        const HoneyTreeSlot& tree = data->farm.honeyTrees[i];
        sources.honeyTrees[i] = {tree.kind, tree.honey != 0, tree.x, tree.y};
    }
    // Takes the position from the animal's record, and lets each caller decide what value and flag
    // mean for its kind.
    const auto thing = [](const AnimalRecord& r, int32_t value, bool flag) {
        const MapLocation& where = r.GetPosition();
        return FarmMapThing{where.mapId, where.x, where.y, value, flag};
    };
    // Only the pets and dwarfs the running field shows.
    constexpr int32_t kFirstPetObject = 53;
    for (int i = 0; i < data->dogs.GetCapacity(); ++i) {
        const AnimalRecord* dog = data->dogs.GetEntry(i);
        // Pet i belongs to map object 53 + i, so entry 2 is object 55. The object only decides
        // whether the pet is listed, and the position still comes from the record.
        if (dog != nullptr && GetMapObjectSpot(kFirstPetObject + i)) {
            sources.pets.push_back(thing(*dog, dog->tail.dog.breed, false));
        }
    }
    // The dwarfs are the seven objects 46 to 52. Unlike the pets they take their position from the
    // object itself, and the object number becomes their value.
    for (int32_t object = 46; object <= 52; ++object) {
        if (const std::optional<TownMapSpot> at = GetMapObjectSpot(object)) {
            sources.dwarfs.push_back({at->map, at->x, at->y, object, false});
        }
    }
    // An animal in its pending slot is not in the building yet.
    FarmStock& farm = data->farm;
    for (int i = 0; i < farm.barn.GetCapacity(); ++i) {
        // The place is skipped before the lookup, so neither a cow nor a sheep is listed from it.
        if (i == farm.barn.GetAwaySlot()) continue;
        if (const AnimalRecord* cow = farm.barn.GetCowRecord(i)) {
            // The flag is true for a cow and false for a sheep, since both share one list and both
            // carry their first kind value.
            sources.barn.push_back(thing(*cow, cow->GetKindA(), true));
        } else if (const AnimalRecord* sheep = farm.barn.GetSheepRecord(i)) {
            sources.barn.push_back(thing(*sheep, sheep->GetKindA(), false));
        }
    }
    for (int i = 0; i < farm.coop.GetCapacity(); ++i) {
        if (i != farm.coop.GetAwaySlot()) {
            if (const AnimalRecord* hen = farm.coop.GetHenRecord(i)) {
                // The value tells the coop animals apart: 1 or 2 for a hen, depending on its
                // second kind value, and 0 for a rabbit. For a hen the flag says whether it is
                // grown.
                sources.coop.push_back(thing(*hen, hen->tail.farm.kindB != 0 ? 2 : 1, hen->IsAgeOver6()));
            } else if (const AnimalRecord* rabbit = farm.coop.GetRabbitRecord(i)) {
                sources.coop.push_back(thing(*rabbit, 0, false));
            }
        }
        // Stands outside the test for the away slot, so an egg is listed even when the hen of that
        // place is left out.
        if (const LaidEgg* egg = farm.coop.GetLaidEgg(i)) sources.coopPlaces.push_back({egg->mapId, egg->x, egg->y});
    }
    // The record keeps no queue of farm objects: that list stays empty.
    const MapLocation& at = data->player.GetLocation();
    sources.player = FarmMapThing{at.mapId, at.x, at.y, 0, false};
    return sources;
}

void LiveGameStateView::ReloadScriptTable() { ScriptTable::Load(); }

// Puts n pieces of a dish into the player's hands. False means there is no player object, the item
// or amount is not valid, or the hands did not take it.
bool LiveGameStateView::TakeDishesInHands(int32_t item, int32_t n)
{
    // Map object 0 is expected to be the player. The cast gives null both for no object and for
    // one of another type.
    auto* boy = dynamic_cast<MAP::BoyObject*>(MAP::FindMapObject(0));
    if (boy == nullptr || !IsItemId(item) || n <= 0) return false;
    // Variant 0 only for a graded dish: an ungraded one keeps "no grade",
    // so that it joins the stack of the same dish in the rucksack.
    const ItemRecord dish = ItemRecord::FromItemId(item);
    // The slot begins with one piece, and the next line adds the other n - 1: for n = 3 that is 1
    // and then 2.
    RucksackSlot slot = RucksackSlot::FromItemRecord(dish, dish.grade, 1);
    if (n > 1) slot.AddCount(n - 1);
    // The rucksack is not involved, so on a refusal nothing has been stored elsewhere.
    if (!boy->TakeSlot(slot, true)) return false;
    // Runs one update at once, so the player does not wait for the next frame to react to what is
    // now carried.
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

// Tells whether n pieces of an item would fit after some pieces have been taken out. The position
// in taken is the slot: {0, 2} takes two pieces from slot 1 and none from slot 0.
bool LiveGameStateView::RucksackHasRoomAfter(int32_t item, int32_t n, const std::vector<int32_t>& taken) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr || !IsItemId(item)) return false;
    // The removal is tried on a copy, so the live rucksack stays as it is whatever the answer.
    Rucksack copy = data->player.rucksack;
    for (size_t i = 0; i < taken.size(); ++i) {
        // Entries of 0 or less are passed over. A list shorter than the rucksack leaves the
        // remaining slots untouched.
        if (taken[i] > 0) copy.TakeCountFromSlot(static_cast<int32_t>(i), taken[i]);
    }
    return copy.HasRoomFor(ItemRecord::FromItemId(item), n);
}

// Replaces the whole stack and does not add to it. A StockSlot without a valid item or count
// empties the place, as StackOf turns it into an empty stack.
void LiveGameStateView::SetStoreStack(HouseStore store, int32_t index, const StockSlot& stack)
{
    if (ItemContainer* container = StoreOf(GetLiveFarmMainData(), store)) {
        if (ItemStack* target = container->MutableStack(index)) *target = StackOf(stack);
    }
}

// Copies all seven fields as they are stored, so the grade can be 255 here where GetRucksackSlot
// would say -1. The copy is meant to fit SetRucksackSlotCopy.
GameStateView::RucksackSlotCopy LiveGameStateView::GetRucksackSlotCopy(int32_t index) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr || index < 0 || index >= data->player.rucksack.GetSlotCount()) return {};
    const RucksackSlot& s = data->player.rucksack.GetItemSlot(index);
    return {s.kind, s.wrapped, s.count, s.itemId, s.itemClass, s.category, s.grade};
}

// Writes the fields back without deriving any of them from the item id. Class, category and grade
// must therefore belong to the item, as they do in a copy from GetRucksackSlotCopy.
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

// Converts the caller's slots to stacks and enters them in the item log as one list. The caller
// keeps the array, which must hold at least n slots.
void LiveGameStateView::RecordShipmentList(const StockSlot* stacks, int32_t n)
{
    FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr || stacks == nullptr || n <= 0) return;
    std::vector<ItemStack> list;
    list.reserve(static_cast<size_t>(n));
    // A slot that is not valid becomes an empty stack and is not left out, so the list has exactly
    // the n entries announced to the log.
    for (int32_t i = 0; i < n; ++i) list.push_back(StackOf(stacks[i]));
    data->farm.itemLog.RecordShipmentList(list.data(), n);
}

namespace {
// Gives the scene of the field, or null when the main game is not running or has no scene.
MAP::MapScene* MainGameFieldScene()
{
    CTaskMainGame* game = CTaskMainGame::GetInstance();
    return game != nullptr ? game->GetMapScene() : nullptr;
}
} // namespace

// Without a field scene the request is dropped and not kept for later.
void LiveGameStateView::StartFieldScript(int32_t script, int32_t param)
{
    if (MAP::MapScene* scene = MainGameFieldScene()) scene->StartScript(script, param);
}

void LiveGameStateView::RunPendingFieldScripts()
{
    if (MAP::MapScene* scene = MainGameFieldScene()) scene->RunPendingScripts();
}

// The tool box counterpart of GetToolSlot, with the same kNoTool answer when there is no record.
StockSlot LiveGameStateView::GetToolBoxSlot(int32_t index) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return {kNoTool, 0, -1};
    const ToolSlot& slot = data->farm.house.GetToolBox().GetSlotAt(index);
    return {slot.GetId(), slot.GetCount(), -1};
}

void LiveGameStateView::TakeToolBoxCount(int32_t index, int32_t n)
{
    FarmMainData* data = GetLiveFarmMainData();
    if (ToolSlot* slot = data != nullptr ? data->farm.house.GetToolBox().MutableSlotAt(index) : nullptr) {
        slot->TakeCount(n);
    }
}

// Clears the slot in place. TakeToolBoxCount is the call for removing a part of the pieces.
void LiveGameStateView::EmptyToolBoxSlot(int32_t index)
{
    FarmMainData* data = GetLiveFarmMainData();
    if (ToolSlot* slot = data != nullptr ? data->farm.house.GetToolBox().MutableSlotAt(index) : nullptr) {
        slot->InitEmpty();
    }
}

// Tells which slot of the box would take the tool, without storing anything. -1 means none, an
// unknown tool or no record.
int32_t LiveGameStateView::FindToolBoxSlotForTool(int32_t tool) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr || !IsToolId(tool)) return -1;
    return data->farm.house.GetToolBox().FindSlotForTool(tool);
}

// Stores tools in the box, returns the pieces left over and reports the slot through destination,
// which is -1 if the call is refused.
int32_t LiveGameStateView::PutToolBoxTool(int32_t tool, int32_t n, int32_t& destination)
{
    destination = -1;
    FarmMainData* data = GetLiveFarmMainData();
    // The box's own put stores one piece for a count of 0.
    if (data == nullptr || !IsToolId(tool) || n <= 0) return std::max(n, 0);
    int16_t index = -1;
    const int32_t rest = data->farm.house.GetToolBox().AddToolSlot(ToolSlot::Make(tool, 1), n, &index);
    destination = index;
    return rest;
}

int32_t LiveGameStateView::ReselectToolInHand()
{
    FarmMainData* data = GetLiveFarmMainData();
    // The answer without a record is 1, so callers cannot use 0 as the sign for a missing game.
    return data != nullptr ? data->player.CycleEquippedTool(0) : 1;
}

} // namespace FARMMAIN

namespace FARMMAIN {

int32_t LiveGameStateView::GetHorseRaceMedals() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? FARMMAIN::GetHorseRaceMedals(*data) : 0;
}

void LiveGameStateView::SetHorseRaceMedals(int32_t medals)
{
    // The medals are set and not added, and the number is kept between 0 and kHorseRaceMaxMedals,
    // so a negative balance is stored as 0.
    if (FarmMainData* data = GetLiveFarmMainData()) data->medalCount = std::clamp(medals, 0, kHorseRaceMaxMedals);
}

bool LiveGameStateView::GetMedalPrizeMark(MedalPrizeMark mark) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return false;
    // There are two marks, and any value other than Prize405 reads the one for 308.
    // SetMedalPrizeMark makes the same choice, so both use the same flag.
    return (mark == MedalPrizeMark::Prize405 ? data->MedalPrize405Flag : data->MedalPrize308Flag) != 0;
}

// Writes 1 and offers no way to take the mark back.
void LiveGameStateView::SetMedalPrizeMark(MedalPrizeMark mark)
{
    FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return;
    (mark == MedalPrizeMark::Prize405 ? data->MedalPrize405Flag : data->MedalPrize308Flag) = 1;
}

int32_t LiveGameStateView::CountRucksackItem(int32_t item) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->player.rucksack.CountItem(item) : 0;
}

bool LiveGameStateView::GetFarmStockFlag() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && data->farm.GetFlag() != 0;
}

// Lists the animals of one source for a selection menu. Animals that cannot be chosen stay in the
// list with eligible set to false, and each row keeps its slot because empty places are skipped.
std::vector<GameStateView::MenuAnimal> LiveGameStateView::GetMenuAnimals(MenuAnimalSource source) const
{
    std::vector<MenuAnimal> out;
    FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return out;
    // The face text is passed by value and moved into the row, as each kind gets it from a
    // different call.
    const auto add = [&out](int32_t slot, const AnimalRecord& r, bool eligible, int32_t variant, std::string face) {
        MenuAnimal a;
        a.slot = slot;
        a.name = r.GetName();
        a.eligible = eligible;
        a.variant = variant;
        a.hearts = r.GetHeartCount();
        a.award = r.HasPrize();
        a.faceIcon = std::move(face);
        out.push_back(std::move(a));
    };
    CoopState& coop = data->farm.coop;
    BarnState& barn = data->farm.barn;
    switch (source) {
    case MenuAnimalSource::CoopHens:
        for (int i = 0; i < coop.GetCapacity(); ++i) {
            // A hen can be chosen once IsAgeOver6 is true, and nothing else is asked of it.
            if (const AnimalRecord* hen = coop.GetHen(i)) add(i, *hen, hen->IsAgeOver6(), hen->GetHenBreed(), hen->GetAgeFaceIcon());
        }
        break;
    case MenuAnimalSource::CoopRabbits:
        for (int i = 0; i < coop.GetCapacity(); ++i) {
            if (const AnimalRecord* r = coop.GetRabbit(i)) {
                // A rabbit whose wool grows back was shorn: not at its best.
                add(i, *r, r->IsGrowthOver14() && !r->IsRabbitWoolGrowing() && !r->IsPregnant2(), 0, r->GetGrownFaceIcon());
            }
        }
        break;
    case MenuAnimalSource::BarnCows:
        for (int i = 0; i < barn.GetCapacity(); ++i) {
            if (const AnimalRecord* cow = barn.GetCow(i)) {
                // A cow has to have reached growth stage 2 and must not be pregnant.
                add(i, *cow, cow->GetGrowthStage() >= 2 && !cow->IsPregnant(), cow->GetCowBreed(), cow->GetStageFaceIcon());
            }
        }
        break;
    case MenuAnimalSource::BarnSheep:
        for (int i = 0; i < barn.GetCapacity(); ++i) {
            if (const AnimalRecord* s = barn.GetSheep(i)) {
                // A sheep must be grown, must not have wool growing back and must not be pregnant.
                add(i, *s, s->IsGrowthAtLeast20() && !s->IsSheepWoolGrowing() && !s->IsPregnant(), s->GetKindA(),
                    s->GetAdultFaceIcon());
            }
        }
        break;
    case MenuAnimalSource::Pets:
        for (int i = 0; i < data->dogs.GetCapacity(); ++i) {
            if (const AnimalRecord* pet = data->dogs.GetEntry(i)) {
                add(i, *pet, pet->IsAgeAtLeast60(), pet->GetBreed(), pet->GetFaceIcon());
                // status is set for pets alone. back() is the row that add has just appended, so
                // this line has to follow it directly.
                out.back().status = static_cast<uint32_t>(pet->tail.dog.frisbeeThrowsToday);
            }
        }
        break;
    }
    return out;
}

// Collects the state of the race day: whether it is over, which race is next in line by index,
// whether it is special, and the runners. Without a record a default view is returned.
GameStateView::HorseRaceDayView LiveGameStateView::GetHorseRaceDay() const
{
    HorseRaceDayView out;
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return out;
    out.over = IsHorseRaceDayOver(*data);
    out.raceIndex = data->horseRaceValue;
    out.special = data->raceFlags[kRaceFlagSpecial] != 0;
    // The view's own size sets the number of runners, so the record must have at least as many
    // entries.
    for (size_t i = 0; i < out.runners.size(); ++i) {
        const FarmMainData::RaceEntry& e = data->raceEntries[i];
        out.runners[i] = {e.a, e.b, e.c, e.d};
    }
    return out;
}

// Fills the race field in the live record, which GetHorseRaceDay then shows.
void LiveGameStateView::MakeHorseRaceDay(bool special, int32_t selector)
{
    if (FarmMainData* data = GetLiveFarmMainData()) MakeHorseRaceField(*data, special, selector);
}

void LiveGameStateView::StartNextHorseRace(int32_t selector)
{
    if (FarmMainData* data = GetLiveFarmMainData()) FARMMAIN::StartNextHorseRace(*data, selector);
}

namespace {
// Translates the public flag to its place in raceFlags. Any value other than Started leads to the
// flag for a won special race. The flag for a special day is not reachable here and is read
// through GetHorseRaceDay.
int RaceFlagIndex(GameStateView::HorseRaceFlag flag)
{
    return flag == GameStateView::HorseRaceFlag::Started ? kRaceFlagStarted : kRaceFlagSpecialWon;
}
} // namespace

bool LiveGameStateView::GetHorseRaceFlag(HorseRaceFlag flag) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && data->raceFlags[size_t(RaceFlagIndex(flag))] != 0;
}

void LiveGameStateView::SetHorseRaceFlag(HorseRaceFlag flag, bool on)
{
    // The flag is stored as 1 or 0, and the getter treats any nonzero value as set.
    if (FarmMainData* data = GetLiveFarmMainData()) data->raceFlags[size_t(RaceFlagIndex(flag))] = on ? 1 : 0;
}

// present tells whether there is a horse. If not, the other fields hold defaults and mean nothing.
GameStateView::RaceHorseView LiveGameStateView::GetRaceHorse() const
{
    RaceHorseView out;
    const FarmMainData* data = GetLiveFarmMainData();
    const AnimalRecord* horse = data != nullptr ? data->farm.GetHorse() : nullptr;
    if (horse == nullptr) return out;
    out.present = true;
    out.fedDays = horse->GetFedDays();
    out.affection = horse->GetAffection();
    out.name = horse->GetName();
    return out;
}

void LiveGameStateView::SetRaceHorsePrize()
{
    FarmMainData* data = GetLiveFarmMainData();
    // Without a horse the prize is dropped. With one, HasPrize reports it in the lists of friends.
    if (AnimalRecord* horse = data != nullptr ? data->farm.GetHorse() : nullptr) horse->SetPrize(1);
}

} // namespace FARMMAIN
