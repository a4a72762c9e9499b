/*
 * Covers the farm's dog list, its single horse and the stray dog. The dog list has a capacity that
 * follows the house level of the live game, and its other operations look no further than that
 * capacity. The horse is one record that is stored, stepped daily and cleared through the farm.
 * The stray dog is tested alone, with no fixture, for its strength range and its two kinds of
 * reset.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "animalfixture.h"
#include "rules/state/calendar.h"
#include "rules/state/farmstock.h"
#include "rules/state/levelledlist.h"
#include "rules/state/straydog.h"

using namespace animaltest;
using FARMMAIN::LevelledList;
using FARMMAIN::StrayDog;

namespace {

class PetTest : public AnimalTest {
protected:
    LevelledList& Dogs() { return data->dogs; }
    static AnimalRecord Dog(uint32_t age = 1)
    {
        AnimalRecord dog = AnimalRecord::MakeDog(u"Rex", 60, At(2, 1, 1));
        dog.head.age = age;
        return dog;
    }
};

} // namespace

TEST_F(PetTest, CapacityFollowsTheLiveHouseLevel)
{
    struct Case {
        uint8_t houseLevel;
        int capacity;
    };
    // Level 0 gives one place, level 1 three, and level 2 or higher five, so a saved 255 is still
    // in range.
    for (const Case c : {Case{0, 1}, Case{1, 3}, Case{2, 5}, Case{3, 5}, Case{255, 5}}) {
        Farm().house.level = c.houseLevel;
        EXPECT_EQ(Dogs().GetCapacity(), c.capacity) << int{c.houseLevel};
    }
    LevelledList alone;
    {
        // With no live game there is no house to ask, and the list falls back to one place. The
        // inner braces limit this to the single check.
        FARMMAIN::ScopedLiveGame none(nullptr);
        EXPECT_EQ(alone.GetCapacity(), 1);
    }
}

TEST_F(PetTest, EntriesBeyondTheCapacityAreInvisible)
{
    // The entry is written directly because level 0 has one place, which entry 1 lies beyond. Its
    // age of 70 would make it a grown dog if it were seen.
    Dogs().entries[1].present = 1;
    Dogs().entries[1].dog = Dog(70);
    Dogs().entries[1].dog.SetObjectIndex(54);
    EXPECT_EQ(Dogs().CountEntries(), 0);
    EXPECT_EQ(Dogs().CountGrownDogs(), 0);
    EXPECT_EQ(Dogs().GetEntry(1), nullptr);
    EXPECT_EQ(Dogs().GetEntryByIndex(1), nullptr);
    Dogs().DayStep(FARMMAIN::kWeatherSunny);
    EXPECT_EQ(Dogs().entries[1].dog.GetAge(), 70u) << "not stepped";

    // The hidden dog was kept, not erased, so a higher house level brings it back and it ages
    // again.
    Farm().house.level = 1;
    EXPECT_EQ(Dogs().CountEntries(), 1);
    Dogs().DayStep(FARMMAIN::kWeatherSunny);
    EXPECT_EQ(Dogs().entries[1].dog.GetAge(), 71u);
}

TEST_F(PetTest, AddDogTakesTheFirstFreeEntry)
{
    Farm().house.level = 1;
    // Entries 0 and 2 of three are taken, which leaves a gap in the middle for the new dog.
    Dogs().entries[0].present = 1;
    Dogs().entries[2].present = 1;
    AnimalRecord dog = Dog();
    dog.tail.dog.frisbeeRating = 17;
    dog.tail.farm.pregnant = 1;
    EXPECT_EQ(Dogs().AddDog(dog), 1);
    const AnimalRecord* added = Dogs().GetEntry(1);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetObjectIndex(), 54);
    EXPECT_EQ(added->GetFrisbeeRating(), 17);
    EXPECT_EQ(added->GetBreed(), 60);
    EXPECT_EQ(added->GetName(), u"Rex");
    EXPECT_EQ(added->tail.farm.pregnant, 0) << "only the dog's fields are copied";
    EXPECT_EQ(Dogs().dogsAcquired, 1);
    // The list is now full: the call returns -1 and the counter does not move.
    EXPECT_EQ(Dogs().AddDog(dog), -1);
    EXPECT_EQ(Dogs().dogsAcquired, 1);

    // The counter stops at 1000000, but the dog is still added, in entry 3 of the five that level
    // 2 allows.
    Dogs().dogsAcquired = 1000000;
    Farm().house.level = 2;
    EXPECT_EQ(Dogs().AddDog(dog), 3);
    EXPECT_EQ(Dogs().dogsAcquired, 1000000);
}

TEST_F(PetTest, ChoosingWrapsAroundTheCapacity)
{
    Farm().house.level = 1;
    // With three places 4 wraps to 1. Choosing an empty entry chooses nothing.
    Dogs().SetChosen(4);
    EXPECT_EQ(Dogs().GetChosenIndex(), -1) << "entry 1 is empty";
    Dogs().entries[1].present = 1;
    Dogs().SetChosen(4);
    EXPECT_EQ(Dogs().GetChosenIndex(), 1);
    Dogs().ClearChosen();
    EXPECT_EQ(Dogs().GetChosenIndex(), -1);

    // A saved chosen entry outside the list is no entry.
    Dogs().chosen = 1;
    // 3 is the first index past the three places; unlike SetChosen, reading a saved entry does not
    // wrap it.
    Dogs().chosenEntry = 3;
    EXPECT_EQ(Dogs().GetChosenIndex(), -1);
    Dogs().chosenEntry = -2;
    EXPECT_EQ(Dogs().GetChosenIndex(), -1);
}

TEST_F(PetTest, GrownDogsAreSixtyDaysOld)
{
    Farm().house.level = 2;
    Dogs().AddDog(Dog(60));
    Dogs().AddDog(Dog(59));
    Dogs().AddDog(Dog(1023));
    EXPECT_EQ(Dogs().CountEntries(), 3);
    EXPECT_EQ(Dogs().CountGrownDogs(), 2);
}

TEST_F(PetTest, ClearForgetsEveryDog)
{
    Dogs().AddDog(Dog());
    Dogs().SetChosen(0);
    Dogs().Clear();
    EXPECT_EQ(Dogs().CountEntries(), 0);
    EXPECT_EQ(Dogs().GetChosenIndex(), -1);
    EXPECT_EQ(Dogs().dogsAcquired, 0);
}

TEST_F(PetTest, HorseIsStoredOnce)
{
    EXPECT_EQ(Farm().GetHorse(), nullptr);
    AnimalRecord horse = AnimalRecord::MakeHorse(At(2, 530, 123), 120, 0);
    horse.SetRidden(1);
    Farm().StoreHorse(horse);
    ASSERT_NE(Farm().GetHorse(), nullptr);
    EXPECT_EQ(Farm().GetHorse()->GetAge(), 120u);
    EXPECT_TRUE(Farm().GetHorse()->WasRidden());

    const AnimalRecord other = AnimalRecord::MakeHorse(At(2), 999, 0);
    // A horse is already stored, so this one is dropped and the age stays 120 rather than 999.
    Farm().StoreHorse(other);
    EXPECT_EQ(Farm().GetHorse()->GetAge(), 120u);

    Farm().HorseDayStep(FARMMAIN::kWeatherRain);
    EXPECT_EQ(Farm().GetHorse()->GetAge(), 121u);
    EXPECT_EQ(Farm().GetHorse()->GetAffection(), 1u);
    EXPECT_EQ(Farm().GetHorse()->GetPosition().mapId, 10);

    Farm().ClearHorse();
    EXPECT_EQ(Farm().GetHorse(), nullptr);
    Farm().HorseDayStep(FARMMAIN::kWeatherRain);
    // ClearHorse hides the record without wiping it, so the raw field still shows 121.
    EXPECT_EQ(Farm().horse.GetAge(), 121u) << "an absent horse is not stepped";
}

TEST(StrayDog, WeakenKeepsTheStrengthInRange)
{
    struct Case {
        int32_t strength;
        int32_t n;
        int32_t expected;
    };
    // Weaken subtracts and then limits to 0 to 100: 20 - 30 gives 0, and 80 + 50 gives 100.
    // Subtracting INT32_MIN from 5 does not fit in 32 bits, yet must still end at 100.
    const Case cases[] = {{20, 30, 0}, {80, -50, 100}, {100, 1, 99}, {5, INT32_MIN, 100}, {5, INT32_MAX, 0}};
    for (const Case& c : cases) {
        StrayDog dog;
        dog.strength = c.strength;
        EXPECT_EQ(dog.Weaken(c.n), c.expected) << c.strength << " " << c.n;
        EXPECT_EQ(dog.GetStrength(), c.expected);
    }
}

TEST(StrayDog, InitAndDailyReset)
{
    StrayDog dog;
    EXPECT_EQ(dog.location.mapId, 573);
    EXPECT_EQ(dog.objectIndex, 116);
    EXPECT_EQ(dog.strength, 100);
    dog.location = MapLocation{2, 5.0f, 6.0f, 1};
    dog.objectIndex = 9;
    dog.strength = 3;
    dog.behaviourKind = 4;
    dog.ResetDay();
    EXPECT_EQ(dog.location.mapId, 573);
    EXPECT_EQ(dog.location.x, 0.0f);
    EXPECT_EQ(dog.objectIndex, 9) << "the daily reset keeps the object index";
    EXPECT_EQ(dog.strength, 100);
    EXPECT_EQ(dog.behaviourKind, 0);
    // Init goes further than ResetDay and also restores the object index.
    dog.Init();
    EXPECT_EQ(dog.objectIndex, 116);
}
