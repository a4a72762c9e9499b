/*
 * Checks which objects the map manager spawns, and when, from the state of the farm record. Most
 * tests fill the record, call Build, then change one condition and ask for a single index again
 * through Respawn. Horse, hen, rabbit and dog are built as fakes that keep the spawn record they
 * were given, while eggs, dwarfs and the rest come from their usual constructors. Those
 * registrations are global, so the fixture sets them before each test and resets them afterwards.
 */
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "managerfixture.h"
#include "rules/map/dwarfobject.h"
#include "rules/map/mapprops.h"
#include "rules/map/objectspawner.h"
#include "rules/script/eventvars.h"
#include "rules/state/farmmaindata.h"

namespace managertest {
namespace {

using FARMMAIN::AnimalRecord;
using FARMMAIN::MAP::SpawnKind;
using FARMMAIN::MAP::SpawnRecord;
namespace Index = FARMMAIN::MAP::ObjectIndex;

// What a registered constructor builds: it keeps what it was handed.
class SpawnedFake : public MapObject {
public:
    // The base is given a fixed place whatever the record says, so tests look at the kept copy and
    // not at the fake's position.
    SpawnedFake(FARMMAIN::MAP::MapManager* manager, const SpawnRecord& record)
        : MapObject(manager, MapPosition{30, 8, 8}), handed(record)
    {
    }
    DisplayObject* CreateDisplayObject() override { return nullptr; }
    SpawnRecord handed;
};

// An event variable lives in one of two blocks, and SlotOf tells which one and where. A failed
// ASSERT returns only from this helper, so the calling test goes on.
void SetEventVar(FarmMainData& data, uint32_t id, int32_t value)
{
    const auto slot = FARMMAIN::EventVars::SlotOf(id);
    ASSERT_TRUE(slot.has_value());
    if (slot->block == FARMMAIN::EventVars::Block::A) {
        data.events.slotsA[slot->index] = value;
    } else {
        data.events.slotsB[slot->index] = value;
    }
}

class SpawnerTest : public ManagerTest {
protected:
    SpawnerTest()
    {
        for (SpawnKind kind : {SpawnKind::kHorse, SpawnKind::kCoopHen, SpawnKind::kRabbit, SpawnKind::kDog}) {
            FARMMAIN::MAP::SetObjectConstructor(kind, [kind](FarmMainMapManager_Implement& m, FarmMainData&,
                                                             const SpawnRecord& record) {
                auto object = std::make_unique<SpawnedFake>(&m, record);
                // Hens and rabbits both become SpawnedFake; the flag set for rabbits alone lets a
                // test see which constructor was used.
                object->SetFastForward(kind == SpawnKind::kRabbit);
                return std::unique_ptr<MapObject>(std::move(object));
            });
        }
    }
    ~SpawnerTest() override
    {
        // The manager and its objects go first, while the constructors that built them are still
        // registered.
        manager.reset();
        FARMMAIN::MAP::ResetObjectConstructors();
    }

    // Gives null for an empty index and also for an object that is not a fake.
    SpawnedFake* Fake(int index) { return dynamic_cast<SpawnedFake*>(manager->GetObject(index)); }
    // SpawnObject judges the index anew: where the conditions no longer hold, an object that stood
    // there is gone afterwards and the result is null.
    MapObject* Respawn(int index)
    {
        manager->SpawnObject(index);
        return manager->GetObject(index);
    }
};

TEST_F(SpawnerTest, HorseStaysAwayWhileEitherAwayVariableIsSet)
{
    data.farm.StoreHorse(AnimalRecord::MakeHorse({2, 100.0f, 100.0f, 0}, 10, 0));
    Build();
    ASSERT_NE(Fake(Index::kHorse), nullptr);
    EXPECT_EQ(Fake(Index::kHorse)->handed.animal, data.farm.GetHorse());
    // Each variable goes back to 0 before the next is set, so either one alone is shown to keep
    // the horse away.
    for (uint32_t away : {649u, 684u}) {
        SCOPED_TRACE(away);
        SetEventVar(data, away, 1);
        EXPECT_EQ(Respawn(Index::kHorse), nullptr);
        SetEventVar(data, away, 0);
        EXPECT_NE(Respawn(Index::kHorse), nullptr);
    }
    data.farm.ClearHorse();
    EXPECT_EQ(Respawn(Index::kHorse), nullptr);
}

TEST_F(SpawnerTest, CarriedCoopAnimalWaitsUntilPutDownAndAskedAgain)
{
    // Hens and rabbits share one row of slots: the hen gets 0 and the rabbit 1. The held animal 0
    // is therefore the hen, and the rabbit still spawns.
    ASSERT_EQ(data.farm.coop.AddHen(AnimalRecord::MakeHen({20, 50.0f, 50.0f, 0}, 10, 0, 0)), 0);
    ASSERT_EQ(data.farm.coop.AddRabbit(AnimalRecord::MakeRabbit({20, 60.0f, 50.0f, 0}, 10, 0, 0)), 1);
    data.player.held.SetAnimal(0);
    Build();
    EXPECT_EQ(manager->GetObject(Index::kFirstCoop), nullptr);
    ASSERT_NE(Fake(Index::kFirstCoop + 1), nullptr);
    EXPECT_TRUE(Fake(Index::kFirstCoop + 1)->IsFastForward()) << "a rabbit is built by the rabbit's constructor";
    EXPECT_EQ(Fake(Index::kFirstCoop + 1)->handed.number, 1);

    // Emptying the hands changes only the record; the manager doesn't watch it, so the hen appears
    // with the next SpawnObject.
    data.player.held.Clear();
    EXPECT_EQ(manager->GetObject(Index::kFirstCoop), nullptr) << "nothing spawns until asked";
    ASSERT_NE(Respawn(Index::kFirstCoop), nullptr);
    EXPECT_EQ(Fake(Index::kFirstCoop)->handed.animal, data.farm.coop.GetHen(0));

    data.farm.coop.SetAway(0);
    EXPECT_EQ(Respawn(Index::kFirstCoop), nullptr) << "the coop's pending slot";
}

TEST_F(SpawnerTest, DogsFollowTheListsCapacityAndChosenEntry)
{
    ASSERT_EQ(data.dogs.AddDog(AnimalRecord::MakeDog(u"Rex", 60, {2, 0.0f, 0.0f, 0})), 0);
    Build();
    ASSERT_NE(Fake(Index::kFirstDog), nullptr);
    // The record handed over carries the object's index on the map, not the dog's place 0 in the
    // list.
    EXPECT_EQ(Fake(Index::kFirstDog)->handed.index, Index::kFirstDog);
    EXPECT_EQ(manager->GetObject(Index::kFirstDog + 1), nullptr);
    // The chosen entry is left out, so the dog that has just been standing there disappears.
    data.dogs.SetChosen(0);
    EXPECT_EQ(Respawn(Index::kFirstDog), nullptr);
}

TEST_F(SpawnerTest, BasketAndBallFollowTheirFlagsAndTheHeldItem)
{
    // Both flags are set and both positions lie on map 2, so from here on the held item and the
    // rucksack decide alone.
    data.player.SetFlagA();
    data.player.SetFlagB();
    data.basket.SetPosition({2, 40, 40});
    data.ball = {2, 60, 60};
    Build(2);
    EXPECT_NE(manager->GetObject(Index::kBasket), nullptr);
    EXPECT_NE(manager->GetObject(Index::kBall), nullptr);

    data.player.held.SetBasket();
    EXPECT_EQ(Respawn(Index::kBasket), nullptr);

    const FARMMAIN::ItemRecord ball = FARMMAIN::ItemRecord::FromItemId(FARMMAIN::PlayerRecord::kBallItem);
    data.player.held.SetGoods(ball);
    EXPECT_EQ(Respawn(Index::kBall), nullptr) << "held";
    data.player.held.Clear();
    ASSERT_GE(data.player.rucksack.AddItem(FARMMAIN::PlayerRecord::kBallItem, 1, false), 0);
    EXPECT_EQ(Respawn(Index::kBall), nullptr) << "in the rucksack";
    // With the ball out of the hands and the rucksack it spawns again, which shows that nothing
    // else was holding it back.
    data.player.rucksack.TakeSlot(data.player.rucksack.FindItem(FARMMAIN::PlayerRecord::kBallItem));
    EXPECT_NE(Respawn(Index::kBall), nullptr);

    data.player.ClearFlagB();
    EXPECT_EQ(Respawn(Index::kBall), nullptr) << "the ball flag";
}

TEST_F(SpawnerTest, BallOnTheBuiltShelfKeepsTheBallAway)
{
    data.player.SetFlagB();
    data.farm.house.shelfLevel = 1;
    data.farm.house.shelf = FARMMAIN::ItemContainer(FARMMAIN::ItemContainer::Kind::Shelf, 1);
    data.farm.house.shelf.AddItem(FARMMAIN::PlayerRecord::kBallItem, 1);
    // Makes sure the ball really is on the shelf; otherwise its absence from the map would prove
    // nothing.
    ASSERT_GE(data.farm.house.shelf.FindItem(FARMMAIN::PlayerRecord::kBallItem), 0);
    Build(2);
    EXPECT_EQ(manager->GetObject(Index::kBall), nullptr);
    // The ball stays in the container, but at level 0 its contents are ignored and the ball
    // spawns.
    data.farm.house.shelfLevel = 0;
    EXPECT_NE(Respawn(Index::kBall), nullptr) << "an unbuilt shelf holds nothing";
}

TEST_F(SpawnerTest, EggsStandOnTheirCoopPlaces)
{
    data.farm.coop.eggs[2] = {20, 80.0f, 90.0f, 1};
    // Same values as slot 2, so only the slot number can explain why this egg isn't built.
    data.farm.coop.eggs[5] = {20, 80.0f, 90.0f, 1};
    Build();
    auto* egg = dynamic_cast<FARMMAIN::MAP::EggObject*>(manager->GetObject(Index::kFirstEgg + 2));
    ASSERT_NE(egg, nullptr);
    EXPECT_EQ(egg->GetEggSlot(), 2);
    EXPECT_EQ(egg->GetEggKind(), 1);
    EXPECT_EQ(manager->GetObject(Index::kFirstEgg), nullptr);
    EXPECT_EQ(manager->GetObject(Index::kFirstEgg + 5), nullptr) << "beyond the coop's capacity";
}

TEST_F(SpawnerTest, TheSevenDwarfsStandAt46To52)
{
    Build();
    for (int k = 0; k < 7; ++k) {
        auto* dwarf = dynamic_cast<FARMMAIN::MAP::DwarfObject*>(manager->GetObject(Index::kFirstDwarf + k));
        ASSERT_NE(dwarf, nullptr) << k;
        EXPECT_EQ(dwarf->GetDwarfIndex(), k);
        // The dwarf points at the villager's own record and not at a copy, so both see the same
        // state.
        EXPECT_EQ(dwarf->GetRecord(), data.villagers.GetDwarfByIndex(k));
        EXPECT_EQ(dwarf->GetMapId(), 29) << "a dwarf at home stands in its house";
    }
}

TEST_F(SpawnerTest, IndexesOutsideTheMapStayEmpty)
{
    Build();
    // These indexes have no spawn kind, so asking for them must leave them empty without failing.
    for (int index : {36, 39, 45, 59, 109, 115}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(Respawn(index), nullptr);
        EXPECT_FALSE(FARMMAIN::MAP::SpawnKindOf(index).has_value());
    }
    EXPECT_NE(manager->GetObject(Index::kTopHill), nullptr);
    EXPECT_EQ(manager->GetObject(Index::kTopHill)->GetMapId(), 8);
    // The range includes the cat at its end; each of these animals is there straight after Build,
    // with nothing set in the record.
    for (int index = Index::kFirstTownHen; index <= Index::kTownCat; ++index) {
        EXPECT_NE(manager->GetObject(index), nullptr) << index;
    }
    EXPECT_NE(manager->GetObject(1), nullptr) << "the townspeople bring their constructor";
}

} // namespace
} // namespace managertest
