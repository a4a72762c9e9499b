/*
 * Checks what the farm player reads from the farm record: room for items and tools, possession of
 * them, animal records by kind, and achievements. No script runs here. The tests write to
 * FarmMainData directly, and as the player works on that same record, changes made after its
 * construction count at the next call. Achievements go through one global service instance, which
 * OrderedAchieve fills for as long as it lives.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "rules/script/cplayerfarm.h"
#include "rules/state/farmmaindata.h"
#include "sys/steam/ccrossachieve.h"

using FARMMAIN::cPlayerFarm;
using FARMMAIN::FarmMainData;
using FARMMAIN::ItemContainer;
using FARMMAIN::ItemRecord;
using FARMMAIN::ItemStack;

namespace {

// Each pair has an id that is asked about and one that serves as filler: the first two for the
// refrigerator, the others for the shelf. The filler must differ, or the full hands and rucksack
// would hold the very item in question.
constexpr int32_t kItem = 23;
constexpr int32_t kOther = 24;
constexpr int32_t kGoods = 300;
constexpr int32_t kOtherGoods = 301;

// Full hands and a full rucksack: only the house store can make room.
void FillHandsAndRucksack(FarmMainData& data)
{
    data.player.held.SetItem(ItemRecord::FromItemId(kOther));
    FARMMAIN::Rucksack& r = data.player.rucksack;
    // A slot takes 9 pieces of this item, so nine times the slot count leaves no slot empty.
    r.AddItem(kOther, 9 * r.GetSlotCount(), false);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_FALSE(data.player.held.IsEmpty());
    ASSERT_EQ(r.CountEmptySlots(), 0);
}

// Puts the given count of the item in stack 0 and a full stack of the filler in all the others, so
// no stack is empty. Passing the item itself as filler makes the whole store hold it.
void FillStore(ItemContainer& store, int32_t item, int countOfItem, int32_t filler)
{
    for (int32_t i = 0; i < store.Size(); ++i) {
        ItemStack* s = store.MutableStack(i);
        *s = i == 0 ? ItemStack::Make(ItemRecord::FromItemId(item), countOfItem)
                    : ItemStack::Make(ItemRecord::FromItemId(filler), ItemStack::kLimit);
    }
}

TEST(FarmRoomTest, RoomCountsEachStackUpTo999)
{
    struct Case {
        const char* name;
        int firstStack;   // pieces of the item in stack 0
        bool fillWithItem; // every other stack: 999 of the item, else of another
        bool room;
    };
    // With hands and rucksack full, stack 0 decides. At 998 one more piece brings it to 999 and
    // fits; at 999 nothing does. The case with 99 shows that the limit is not reached at two
    // digits.
    const Case cases[] = {
        {"one stack of the item at 99, no empty stack", 99, false, true},
        {"one stack of the item at 998", 998, false, true},
        {"every stack holds 999 of the item", 999, true, false},
        {"the item's only stack is full, the rest other items", 999, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FarmMainData data;
        FillHandsAndRucksack(data);
        data.farm.house.refrigeratorLevel = 1;
        data.farm.house.shelfLevel = 1;
        // The level and the container are separate fields, and the shelf gets its stacks only from
        // Resize. The asserts below make sure that both stores have the stacks of one level before
        // they are filled.
        data.farm.house.shelf.Resize(1);
        ASSERT_EQ(data.farm.house.refrigerator.Size(), ItemContainer::kStacksPerLevel);
        ASSERT_EQ(data.farm.house.shelf.Size(), ItemContainer::kStacksPerLevel);
        FillStore(data.farm.house.refrigerator, kItem, c.firstStack, c.fillWithItem ? kItem : kOther);
        FillStore(data.farm.house.shelf, kGoods, c.firstStack, c.fillWithItem ? kGoods : kOtherGoods);
        cPlayerFarm p(&data);
        EXPECT_EQ(p.HasRoomForItemFridge(kItem), c.room);
        EXPECT_EQ(p.HasRoomForItemShelf(kGoods), c.room);
    }
}

TEST(FarmRoomTest, HandsRucksackAndUnbuiltStores)
{
    FarmMainData data;
    cPlayerFarm p(&data);
    // Empty hands take anything.
    EXPECT_TRUE(p.HasRoomForItemFridge(kItem));
    FillHandsAndRucksack(data);
    // No refrigerator or shelf built yet.
    EXPECT_FALSE(p.HasRoomForItemFridge(kItem));
    EXPECT_FALSE(p.HasRoomForItemShelf(kGoods));
    // Each query looks at the level of its own store. Building the refrigerator makes room for the
    // item, while the shelf query still finds nothing built.
    data.farm.house.refrigeratorLevel = 1;
    EXPECT_TRUE(p.HasRoomForItemFridge(kItem));
    EXPECT_FALSE(p.HasRoomForItemShelf(kGoods));
    // One free rucksack slot is enough.
    data.player.held.Clear();
    data.farm.house.refrigeratorLevel = 0;
    EXPECT_TRUE(p.HasRoomForItemShelf(kGoods));
}

TEST(FarmRoomTest, HeldItemsByKindAndStores)
{
    FarmMainData data;
    cPlayerFarm p(&data);
    EXPECT_FALSE(p.HasItemFridge(kItem));
    data.player.held.SetItem(ItemRecord::FromItemId(kItem));
    // What is held counts by how it was put in the hands: SetItem answers to the refrigerator
    // query and SetGoods to the shelf query, never to the other one.
    EXPECT_TRUE(p.HasItemFridge(kItem));
    EXPECT_FALSE(p.HasItemShelf(kItem)); // held as food, not goods
    data.player.held.SetGoods(ItemRecord::FromItemId(300));
    EXPECT_TRUE(p.HasItemShelf(300));
    EXPECT_FALSE(p.HasItemFridge(300));
    data.player.held.Clear();

    // The contents of a store count only when its level is above 0. The three pieces are there
    // from now on but are found only after the level is set.
    data.farm.house.refrigerator.AddItem(kItem, 3);
    EXPECT_FALSE(p.HasItemFridge(kItem)); // not built
    data.farm.house.refrigeratorLevel = 1;
    EXPECT_TRUE(p.HasItemFridge(kItem));

    // The rucksack is searched without regard to kind: kOther was used as food above, yet the
    // shelf query finds it here, unlike an item in the hands.
    data.player.rucksack.AddItem(kOther, 1, false);
    EXPECT_TRUE(p.HasItemShelf(kOther));
}

TEST(FarmRoomTest, ToolsInTheRucksackAndTheToolBox)
{
    FarmMainData data;
    cPlayerFarm p(&data);
    constexpr int32_t kSeeds = 52;
    EXPECT_FALSE(p.HasTool(kSeeds));
    EXPECT_TRUE(p.HasRoomForTool(kSeeds));
    // The tool box alone is enough for HasTool; the rucksack holds no such tool in this test.
    data.farm.house.GetToolBox().AddTool(kSeeds, 5);
    EXPECT_TRUE(p.HasTool(kSeeds));
}

// Kind 0 is the horse, 1 and 2 are barn animals with the kind flag set and clear, 3 and 5 the same
// for the coop, and 4 is the dogs. The index is a place in the slots, not a count within the kind:
// the only animal of kind 2 is found at 1, not at 0.
TEST(FarmAnimalRecordTest, KindsAndBounds)
{
    FarmMainData data;
    cPlayerFarm p(&data);
    FARMMAIN::CoopState& coop = data.farm.coop;
    FARMMAIN::BarnState& barn = data.farm.barn;
    const int coopCap = coop.GetCapacity();
    // Every slot is filled, not just those within the capacity, so that a null at coopCap comes
    // from the bound and not from an empty slot.
    for (int i = 0; i < FARMMAIN::CoopState::kSlotCount; ++i) {
        coop.slots[i].present = 1;
        coop.slots[i].kindFlag = i % 2 == 0 ? 1 : 0; // hens at even places
    }
    barn.slots[0].present = 1;
    barn.slots[0].kindFlag = 1;
    barn.slots[1].present = 1;

    EXPECT_EQ(p.GetAnimalRecord(0, 0), nullptr); // no horse
    data.farm.horsePresent = 1;
    // There is a single horse, so the index is ignored, even 77.
    EXPECT_EQ(p.GetAnimalRecord(0, 77), &data.farm.horse);
    EXPECT_EQ(p.GetAnimalRecord(1, 0), &barn.slots[0].record);
    EXPECT_EQ(p.GetAnimalRecord(1, 1), nullptr);
    EXPECT_EQ(p.GetAnimalRecord(2, 1), &barn.slots[1].record);
    EXPECT_EQ(p.GetAnimalRecord(3, 0), &coop.slots[0].record);
    EXPECT_EQ(p.GetAnimalRecord(5, 1), &coop.slots[1].record);
    EXPECT_EQ(p.GetAnimalRecord(3, 1), nullptr);
    // At the capacity, below 0, and other kinds: none.
    EXPECT_EQ(p.GetAnimalRecord(3, coopCap), nullptr);
    EXPECT_EQ(p.GetAnimalRecord(5, coopCap + 1), nullptr);
    EXPECT_EQ(p.GetAnimalRecord(3, -1), nullptr);
    EXPECT_EQ(p.GetAnimalRecord(1, -1), nullptr);
    EXPECT_EQ(p.GetAnimalRecord(4, -1), nullptr);
    EXPECT_EQ(p.GetAnimalRecord(4, 0), nullptr); // no dog
    data.dogs.entries[0].present = 1;
    EXPECT_EQ(p.GetAnimalRecord(4, 0), &data.dogs.entries[0].dog);
    EXPECT_EQ(p.GetAnimalRecord(6, 0), nullptr);
    EXPECT_EQ(p.GetAnimalRecord(-1, 0), nullptr);
}

// Stands in for the achievement service. It registers itself on construction and clears the global
// pointer on destruction, so later tests do not reach a dead object. The vector keeps the order of
// the Unlock calls, the set answers IsUnlocked.
class OrderedAchieve : public pel::CCrossCAchieve {
public:
    OrderedAchieve() { pel::SetAchieveInstance(this); }
    ~OrderedAchieve() override { pel::SetAchieveInstance(nullptr); }
    bool Unlock(int id) override
    {
        order.push_back(id);
        unlocked.insert(id);
        return true;
    }
    bool IsUnlocked(int id) override { return unlocked.count(id) != 0; }

    std::vector<int> order;
    std::set<int> unlocked;
};

TEST(FarmAchievementTest, UnlocksInOrderOnlyWhatIsNew)
{
    FarmMainData data;
    cPlayerFarm p(&data);
    p.CheckAchievements(); // no service: nothing happens

    OrderedAchieve service;
    // A service is present but the counters are still zero, so nothing may be unlocked.
    p.CheckAchievements();
    EXPECT_TRUE(service.order.empty());

    FARMMAIN::CoopState& coop = data.farm.coop;
    FARMMAIN::BarnState& barn = data.farm.barn;
    coop.chicksHatched = coop.rabbitsBorn = 1;
    barn.calvesBorn = barn.lambsBorn = barn.lambsBornBreed1 = 1;
    barn.cowsAcquired = 8;
    barn.sheepAcquired = 8;
    barn.sheepAcquiredBreed1 = 8;
    coop.hensAcquired = 4;
    coop.rabbitsAcquired = 4;
    // Goes into the set directly and not through Unlock, so it counts as already unlocked without
    // showing up in the order. The player must then leave 21 out of its calls.
    service.unlocked.insert(21);
    p.CheckAchievements();
    // The ids do not come in rising order, so the vector is compared as a whole and not just its
    // contents.
    EXPECT_EQ(service.order, (std::vector<int>{26, 20, 24, 22, 23}));
    // By now IsUnlocked is true for the five ids as well, so a repeated check makes no further
    // calls.
    p.CheckAchievements();
    EXPECT_EQ(service.order.size(), 5u);
}

// Each acquired count is one short of the value used above: 7 instead of 8, 3 instead of 4.
// Chicks, rabbits, calves and lambs have been born, but without a lamb of breed 1 these births
// unlock nothing.
TEST(FarmAchievementTest, ThresholdsAreNotReachedOneBelow)
{
    FarmMainData data;
    cPlayerFarm p(&data);
    OrderedAchieve service;
    FARMMAIN::CoopState& coop = data.farm.coop;
    FARMMAIN::BarnState& barn = data.farm.barn;
    coop.chicksHatched = coop.rabbitsBorn = 1;
    barn.calvesBorn = barn.lambsBorn = 1; // no lamb of breed 1
    barn.cowsAcquired = 7;
    barn.sheepAcquired = 7;
    barn.sheepAcquiredBreed1 = 7;
    coop.hensAcquired = 3;
    coop.rabbitsAcquired = 3;
    p.CheckAchievements();
    EXPECT_TRUE(service.order.empty());
}

} // namespace
