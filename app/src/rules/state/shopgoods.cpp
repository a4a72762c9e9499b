// The shop goods types: what the player owns of each and what buying one changes.
#include "rules/state/shopgoods.h"

#include <cstddef>
#include <limits>

#include "rules/script/vars/scriptvars.h"
#include "rules/state/farmmaindata.h"
#include "ui/gamestate/shopview.h"
#include "ui/stockqueries.h"

namespace FARMMAIN {

namespace {

using Ownership = ShopView::GoodsOwnership;
using Purchase = ShopView::GoodsPurchase;

// The furnishing variants come in groups of three goods types, one house
// choice and three of the carpenter's jobs each.
struct VariantGroup {
    int32_t firstType;
    int32_t choice;
    int32_t firstJob;
};
constexpr int32_t kVariantsPerGroup = 3;
// The offset from firstType picks both the variant and the job: type 37 is offset 1 of the group
// at 36, so it is variant 1 of kChoiceB and job 11 + 1 = 12.
constexpr VariantGroup kVariantGroups[] = {
    {33, HouseState::kChoiceA, 5},  {36, HouseState::kChoiceB, 11}, {39, HouseState::kChoiceC, 8},
    {51, HouseState::kChoiceD, 14}, {54, HouseState::kChoiceE, 17},
};

// The pointer leads into the constant table, so it stays valid; nullptr means the type is no
// furnishing variant.
const VariantGroup* FindVariantGroup(int32_t type)
{
    for (const VariantGroup& group : kVariantGroups) {
        if (type >= group.firstType && type < group.firstType + kVariantsPerGroup) return &group;
    }
    return nullptr;
}

// The record flags: 0..19 the records, 20 the whole collection.
constexpr int32_t kFirstRecordType = 69;
constexpr int32_t kLastRecordType = 88;
constexpr int32_t kCollectionType = 90;
constexpr int32_t kCollectionFlag = 20;

// Goods types 4..11 are the kitchen utensils 0..7; their variables are
// type + 275.
constexpr int32_t kFirstUtensilType = 4;
constexpr int32_t kLastUtensilType = 11;
// Type 4 gives variable 279 and type 11 gives 286, clear of the single variables below.
constexpr uint32_t kUtensilVariableOffset = 275;

// The variables the purchases mark with 2, and the counter of type 67.
constexpr int32_t kMarked = 2;
constexpr uint32_t kRefrigeratorVariable = 274;
constexpr uint32_t kKitchenVariable = 276;
constexpr uint32_t kVar28FlagVariable = 277;
constexpr uint32_t kVar29FlagVariable = 278;
constexpr uint32_t kVar31FlagVariable = 289;
constexpr uint32_t kCounterVariable = 547;
constexpr uint32_t kCounterMarkVariable = 840;

// The house flags as HouseState numbers them.
constexpr int32_t kRecordShelfFlag = 4;
constexpr int32_t kVar29Flag = 5;
constexpr int32_t kShopFlag57 = 6;
constexpr int32_t kVar28Flag = 9;
constexpr int32_t kVar30Flag = 11;
constexpr int32_t kVar31Flag = 12;

bool OwnsTool(int32_t tool) { return GetToolStockCount(true, tool, false) > 0; }
bool OwnsItem(int32_t item) { return GetItemCountById(true, item, false, nullptr, 0) > 0; }

// Variants never get here from GetGoodsOwnership, which answers for them first. Types without a
// case, such as the animals 29..31, are never owned and can be bought again.
bool IsOwned(const FarmMainData& d, int32_t type)
{
    const HouseState& house = d.farm.house;
    const CoopState& coop = d.farm.coop;
    const BarnState& barn = d.farm.barn;
    if (type >= kFirstUtensilType && type <= kLastUtensilType) return house.GetUtensil(type - kFirstUtensilType) != 0;
    // The four types stand for upgrade levels 1..4: type 27 is owned from level 3 on.
    if (type >= 25 && type <= 28) return house.GetUpgradeA() >= type - 24;
    if (type >= kFirstRecordType && type <= kLastRecordType) return d.GetRecordUnlock(type - kFirstRecordType) != 0;
    switch (type) {
    case 1: return d.player.GetFlagA() != 0;
    case 2: return d.player.rucksack.GetLevel() >= 1;
    case 3: return d.player.rucksack.GetLevel() >= 2;
    case 12: return coop.GetFlagA();
    case 13: return barn.GetFlagA();
    case 14: return coop.GetFlagB();
    case 15: return barn.GetFlagB();
    case 16: return house.GetShopFlag16() != 0;
    case 17: return barn.GetFlagC();
    case 18: return house.GetLevel() >= 1;
    case 19: return house.GetLevel() >= 2;
    case 20: return house.GetVar24Flag() != 0;
    case 21: return coop.GetLevel() >= 1;
    case 22: return barn.GetLevel() >= 1;
    case 23: return coop.GetFeedBinLevel() >= 1;
    case 24: return barn.GetFeedBinLevel() >= 1;
    case 32: return d.GetByte1() != 0;
    case 42: return house.GetVar31Flag() != 0;
    case 43: return house.GetVar30Flag() != 0;
    case 44: return house.GetRefrigeratorLevel() >= 1;
    case 45: return house.GetRefrigeratorLevel() >= 2;
    case 46: return house.GetRefrigeratorLevel() >= 3;
    case 47: return house.GetShelfLevel() >= 2;
    case 48: return house.GetShelfLevel() >= 3;
    case 49: return house.GetVar28Flag() != 0;
    case 50: return house.GetVar29Flag() != 0;
    case 57: return house.GetShopFlag57() != 0;
    case 58: return house.GetRecordShelf() != nullptr;
    case 59: return house.GetShelfLevel() >= 1;
    case 60: return house.HasKitchen();
    case 61: return d.player.GetFlagB() != 0;
    case 62: return OwnsTool(86);
    case 63: return OwnsTool(81);
    case 64: return OwnsTool(82);
    case 65: return OwnsTool(83);
    case 66: return OwnsItem(378);
    // Ownership hangs on the mark variable that ApplyGoodsPurchase sets to 1, not on the counter
    // raised beside it.
    case 67: return GetScriptVar(kCounterMarkVariable) == 1;
    case 68: return OwnsTool(84);
    case 89: return OwnsItem(336);
    case kCollectionType: return d.GetRecordUnlock(kCollectionFlag) != 0;
    case 91: return OwnsItem(84);
    case 92: return OwnsItem(334);
    case 93: return OwnsItem(361);
    case 94: return OwnsItem(365);
    case 95: return OwnsItem(335);
    default: return false;
    }
}

// The furnishing variants, 33..41 and 51..56, lie inside these ranges, so buying one is an order
// for the carpenter and changes no record here.
bool IsOrderType(int32_t type)
{
    return (type >= 12 && type <= 28) || (type >= 32 && type <= 41) || (type >= 51 && type <= 56) ||
           (type >= 96 && type <= 99);
}

// Whether the house takes what a record purchase of the type gives: the
// utensils need the kitchen, some flags and the kitchen a house level, and
// a store grows only while it can. A purchase the house would ignore is
// refused before it is paid.
bool HouseTakes(const HouseState& house, int32_t type)
{
    if (type >= kFirstUtensilType && type <= kLastUtensilType) return house.HasKitchen();
    switch (type) {
    case 44:
    case 45:
    // The same test serves all three types, since each purchase raises the level by one step
    // whichever type it was.
    case 46: return house.GetRefrigeratorLevel() < HouseState::kMaxStoreLevel;
    case 47:
    case 48:
    case 59: {
        const int32_t shelf = house.GetShelfLevel();
        // A house at level 0 takes the shelf up to level 2 only: at shelf level 1 the purchase
        // passes, at 2 it is refused until the house has grown.
        return shelf < HouseState::kMaxStoreLevel && (house.GetLevel() > 0 || shelf < 2);
    }
    case 49:
    case 60: return house.GetLevel() >= 1;
    case 50: return house.GetLevel() == HouseState::kMaxLevel;
    default: return true;
    }
}

// The animals 29..31 also change the record but are left out, because their room is a free slot
// and not something HouseTakes can tell.
bool IsRecordType(int32_t type)
{
    return (type >= 1 && type <= 11) || (type >= 42 && type <= 50) || (type >= 57 && type <= 60) ||
           (type >= kFirstRecordType && type <= kLastRecordType) || type == kCollectionType;
}

// With no free slot nothing changes; GetGoodsPurchase reports that case as NoRoom beforehand. The
// kind must not be 0, or the slot would still count as free.
void PlaceBoughtAnimal(FarmStock& farm, int32_t kind)
{
    const int32_t slot = FindFreeAnimalSlot(farm);
    if (slot < 0) return;
    HoneyTreeSlot& tree = farm.honeyTrees[static_cast<std::size_t>(slot)];
    tree.SetKind(kind);
    tree.hitPoints = HoneyTreeSlot::kMaxHitPoints;
    farm.treeBought[static_cast<std::size_t>(slot)] = 1;
}

// Stops at the largest int32_t, as adding one there would overflow.
void RaiseCounter(uint32_t variable)
{
    const int32_t value = GetScriptVar(variable);
    if (value < std::numeric_limits<int32_t>::max()) SetScriptVar(variable, value + 1);
}

} // namespace

// The second value tells a variant from other goods. A variant counts as owned only while it is
// the current choice of its group: type 38 is owned when kChoiceB stands at 2, and loses that when
// another is chosen.
Ownership GetGoodsOwnership(const FarmMainData& data, int32_t type)
{
    if (const VariantGroup* group = FindVariantGroup(type)) {
        return {data.farm.house.GetChoice(group->choice) == type - group->firstType, true};
    }
    return {IsOwned(data, type), false};
}

// A running job outweighs what is installed. For type 37, job 12 means taken; jobs 11 and 13 are
// for its siblings and mean not taken, even if it is installed now; with a job outside 11..13 the
// caller's `installed` decides.
bool IsGoodsVariantTaken(const FarmMainData& data, int32_t type, bool installed)
{
    const VariantGroup* group = FindVariantGroup(type);
    if (group == nullptr) return false;
    const int32_t job = data.villagers.GetBuildingJob().Get();
    if (job == group->firstJob + type - group->firstType) return true;
    if (job >= group->firstJob && job < group->firstJob + kVariantsPerGroup) return false;
    return installed;
}

// Sorts the type by who carries the purchase out. The animal and house tests run here so that
// NoRoom is known before ApplyGoodsPurchase is called. Types with no rule, such as 0 or 100, give
// Nothing.
Purchase GetGoodsPurchase(const FarmMainData& data, int32_t type)
{
    if (type >= 29 && type <= 31) return FindFreeAnimalSlot(data.farm) < 0 ? Purchase::NoRoom : Purchase::Record;
    if (IsRecordType(type)) return HouseTakes(data.farm.house, type) ? Purchase::Record : Purchase::NoRoom;
    if (IsOrderType(type)) return Purchase::Order;
    switch (type) {
    // Types 61 and 67 are Items but also have a case in ApplyGoodsPurchase; 66 has none there.
    case 61:
    case 66:
    case 67: return Purchase::Items;
    case 62:
    case 63:
    case 64:
    case 65:
    case 68: return Purchase::Tools;
    default: return Purchase::Nothing;
    }
}

// Neither HouseTakes nor the current ownership is asked again here, so the caller must have had
// its answer from GetGoodsPurchase first. Several cases change both the house and a script
// variable; the two belong together and must be kept in step.
void ApplyGoodsPurchase(FarmMainData& data, int32_t type)
{
    HouseState& house = data.farm.house;
    if (type >= kFirstUtensilType && type <= kLastUtensilType) {
        house.AddUtensil(type - kFirstUtensilType);
        SetScriptVar(static_cast<uint32_t>(type) + kUtensilVariableOffset, kMarked);
        return;
    }
    if (type >= kFirstRecordType && type <= kLastRecordType) {
        data.SetRecordUnlock(type - kFirstRecordType, 1);
        return;
    }
    switch (type) {
    case 1: data.player.SetFlagA(); break;
    case 2:
    case 3: data.player.rucksack.Enlarge(); break;
    // Types 29, 30 and 31 become kinds 1, 2 and 3.
    case 29:
    case 30:
    case 31: PlaceBoughtAnimal(data.farm, type - 28); break;
    case 42:
        house.SetFlag(kVar31Flag);
        SetScriptVar(kVar31FlagVariable, kMarked);
        break;
    case 43: house.SetFlag(kVar30Flag); break;
    case 44:
        house.RaiseRefrigeratorLevel();
        SetScriptVar(kRefrigeratorVariable, kMarked);
        break;
    case 45:
    case 46: house.RaiseRefrigeratorLevel(); break;
    case 47:
    case 48:
    // Type 59 is owned from shelf level 1, so its purchase builds that level.
    case 59: house.RaiseShelfLevel(); break;
    case 49:
        house.SetFlag(kVar28Flag);
        SetScriptVar(kVar28FlagVariable, kMarked);
        break;
    case 50:
        house.SetFlag(kVar29Flag);
        SetScriptVar(kVar29FlagVariable, kMarked);
        break;
    case 57: house.SetFlag(kShopFlag57); break;
    case 58: house.SetFlag(kRecordShelfFlag); break;
    case 60:
        house.BuildKitchen();
        SetScriptVar(kKitchenVariable, kMarked);
        break;
    case 61: data.player.SetFlagB(); break;
    case 67:
        RaiseCounter(kCounterVariable);
        SetScriptVar(kCounterMarkVariable, 1);
        break;
    case kCollectionType:
        // Flags 0..19 are the single records, so after this types 69..88 read as owned as well.
        // The bound is inclusive because flag 20, the collection's own, has to be set too.
        for (int32_t flag = 0; flag <= kCollectionFlag; ++flag) data.SetRecordUnlock(flag, 1);
        break;
    default: break;
    }
}

// The lowest free index wins, and GetGoodsPurchase and PlaceBoughtAnimal both rely on this one
// search, so they agree on whether there is room.
int32_t FindFreeAnimalSlot(const FarmStock& farm)
{
    for (std::size_t i = 0; i < farm.honeyTrees.size(); ++i) {
        if (farm.honeyTrees[i].GetKind() == 0) return static_cast<int32_t>(i);
    }
    return -1;
}

// List entries may be null and are skipped.
bool HasPetOfKind(const FarmMainData& data, int32_t kind)
{
    for (int i = 0; i < LevelledList::kEntryCount; ++i) {
        const AnimalRecord* pet = data.GetAnimalListEntry(i);
        if (pet != nullptr && pet->tail.dog.breed == kind) return true;
    }
    return false;
}

} // namespace FARMMAIN
