/*
 * Drives the coop and barn state of a live farm through places, feeding, births, hatching, the
 * bell, feed stock and removal. Each test puts animal records into numbered slots, then either
 * runs a night with DayStep or calls one operation, and reads the result through getters and raw
 * saved fields. Level decides how many places and boxes exist, so many tests set it before adding
 * animals. Box, nest and slot numbers are separate index ranges, and -1 stands for none or
 * failure.
 */
#include <gtest/gtest.h>

#include <vector>

#include "animalfixture.h"
#include "rules/state/barnstate.h"
#include "rules/state/calendar.h"
#include "rules/state/coopstate.h"

using namespace animaltest;
using FARMMAIN::BarnState;
using FARMMAIN::CoopState;
using FARMMAIN::MapPixel;

namespace {

// The record helpers default to map 18 for coop animals and map 38 for barn animals. A test passes
// another map to start an animal outside its building.
class BuildingTest : public AnimalTest {
protected:
    CoopState& Coop() { return Farm().coop; }
    BarnState& Barn() { return Farm().barn; }

    static AnimalRecord Hen(uint32_t age = 7, int32_t breed = 0, int32_t map = 18)
    {
        return AnimalRecord::MakeHen(u"Hen", At(map, 100, 100), age, age, breed);
    }
    static AnimalRecord Rabbit(int32_t map = 18) { return AnimalRecord::MakeRabbit(At(map, 100, 100), 10, 10, 0); }
    static AnimalRecord Cow(int32_t map = 38) { return AnimalRecord::MakeCow(At(map, 110, 110), 14, 14, 0); }
    static AnimalRecord Sheep(int32_t breed) { return AnimalRecord::MakeSheep(At(38, 110, 110), 14, 14, breed); }

    // Progress counts ten per day, so 10 days give 100. It is written after StartPregnancy so that
    // the value chosen here is the one that stands.
    static AnimalRecord Pregnant(AnimalRecord r, uint32_t days)
    {
        r.StartPregnancy();
        r.tail.farm.pregnancyProgress = 10 * days;
        return r;
    }
};

} // namespace

TEST_F(BuildingTest, CoopLevelZeroHasFourPlacesAndNoBox)
{
    EXPECT_EQ(Coop().GetCapacity(), 4);
    EXPECT_EQ(Coop().GetBoxCount(), 0);
    // A rabbit at 10 days is already due, so the failed GiveBirth below comes from the lack of a
    // box and not from an early date.
    ASSERT_EQ(Coop().AddRabbit(Pregnant(Rabbit(), 10)), 0);
    EXPECT_EQ(Coop().FindFreeBox(), -1);
    Coop().PutInBox(0, 0);
    EXPECT_EQ(Coop().GetBoxSlot(0), -1);
    EXPECT_EQ(Coop().GiveBirth(0), -1);
    EXPECT_EQ(Coop().CountRabbits(), 1);

    // The level is written raw, as a save could hold it. Upgrade hands back the same 9, so it does
    // not count past the big coop.
    Coop().level = 9;
    EXPECT_EQ(Coop().GetCapacity(), 8) << "any saved level above 0 is the big coop";
    EXPECT_EQ(Coop().GetBoxCount(), 2);
    EXPECT_EQ(Coop().Upgrade(), 9u);
}

TEST_F(BuildingTest, FeedersFeedTheLowerSlotsFirst)
{
    for (int i = 0; i < 4; ++i) {
        AnimalRecord hen = Hen();
        hen.tail.farm.fedDays = 7;
        ASSERT_EQ(Coop().AddHen(hen), i);
    }
    // Three portions for four hens: slots 0 to 2 are fed and lay, slot 3 gets neither food nor an
    // egg.
    for (int i = 0; i < 3; ++i) {
        Coop().FillFeedSlot(i);
    }
    Coop().FillFeedSlot(4);
    EXPECT_FALSE(Coop().IsFeedSlotFilled(4)) << "no feeder beyond the capacity";
    Coop().DayStep();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Coop().GetAnimal(i)->WasFedYesterday()) << i;
        ASSERT_NE(Coop().GetLaidEgg(i), nullptr) << i;
        EXPECT_EQ(Coop().GetLaidEgg(i)->mapId, 18);
        EXPECT_EQ(Coop().GetLaidEgg(i)->grade, 0);
        EXPECT_TRUE(Coop().GetAnimal(i)->WasProductTaken());
    }
    // The hen was created at x 100, so 126 does not come from the position it was given.
    EXPECT_EQ(Coop().GetLaidEgg(0)->x, 126.0f) << "the egg lies at the hen's stall";
    EXPECT_FALSE(Coop().GetAnimal(3)->WasFedYesterday());
    EXPECT_EQ(Coop().GetLaidEgg(3), nullptr);
    // The night uses up the portions, so feeders have to be filled again for each day.
    EXPECT_EQ(Coop().feederBits, 0u);
    Coop().ClearLaidEgg(0);
    EXPECT_EQ(Coop().GetLaidEgg(0), nullptr);
}

TEST_F(BuildingTest, WhoEatsWithoutAPortion)
{
    Coop().level = 1;
    ASSERT_EQ(Coop().AddHen(Hen(3)), 0);         // chick
    ASSERT_EQ(Coop().AddHen(Hen(7, 0, 2)), 1);   // adult hen on the farm map
    ASSERT_EQ(Coop().AddRabbit(Rabbit(2)), 2);   // rabbit on the farm map
    ASSERT_EQ(Coop().AddRabbit(Rabbit(30)), 3);  // rabbit elsewhere
    // Two portions are out, yet the hen in slot 1 goes hungry because she is on map 2. The rabbit
    // on that same map counts as fed, so being outside means different things for the two kinds.
    Coop().FillFeedSlot(0);
    Coop().FillFeedSlot(1);
    Coop().DayStep();
    EXPECT_TRUE(Coop().GetAnimal(0)->WasFedYesterday());
    EXPECT_FALSE(Coop().GetAnimal(1)->WasFedYesterday());
    EXPECT_TRUE(Coop().GetAnimal(2)->WasFedYesterday());
    EXPECT_FALSE(Coop().GetAnimal(3)->WasFedYesterday()) << "a rabbit off the farm and out of the coop is not fed";
    EXPECT_EQ(Coop().GetAnimal(1)->GetPosition().mapId, 18) << "the night puts every animal back";
}

TEST_F(BuildingTest, AwayAnimalsAreFedAndLayNothing)
{
    Coop().level = 1;
    ASSERT_EQ(Coop().AddHen(Hen()), 0);
    ASSERT_EQ(Coop().AddHen(Hen()), 1);
    // The index wraps around the eight places: 9 mod 8 is 1. With 10 it lands on slot 2, which is
    // empty, and the earlier choice stays.
    Coop().SetAway(9);
    EXPECT_EQ(Coop().GetAwaySlot(), 1);
    Coop().SetAway(10);
    EXPECT_EQ(Coop().GetAwaySlot(), 1) << "slot 2 is empty";
    // No feeder was filled, so the hen in slot 1 is fed only because she is away.
    Coop().DayStep();
    EXPECT_TRUE(Coop().GetAnimal(1)->WasFedYesterday());
    EXPECT_EQ(Coop().GetLaidEgg(1), nullptr);
    Coop().ClearAway();
    EXPECT_EQ(Coop().GetAwaySlot(), -1);
    EXPECT_EQ(Coop().GetSlotReturnPoint(9), (MapPixel{160, 86}));
}

TEST_F(BuildingTest, BarnFreeBoxReservesPlacesForTheYoung)
{
    Barn().level = 1;
    ASSERT_EQ(Barn().GetCapacity(), 16);
    // Fifteen animals in sixteen places leave one free, while the two mothers in slots 0 and 1
    // will need two.
    for (int i = 0; i < 15; ++i) {
        ASSERT_EQ(Barn().AddCow(i < 2 ? Pregnant(Cow(), 5) : Cow()), i);
    }
    Barn().PutInBox(0, 0);
    Barn().PutInBox(1, 1);
    EXPECT_EQ(Barn().GetBoxSlot(1), 1);
    EXPECT_EQ(Barn().FindFreeBox(), -1);
    Barn().Remove(14);
    Barn().Remove(13);
    EXPECT_EQ(Barn().FindFreeBox(), -1) << "both boxes hold mothers";
    // The box entry itself is not touched here. A box counts as taken only while the animal it
    // names is pregnant, so ending the pregnancy is enough to free it.
    Barn().slots[1].record.EndPregnancy();
    EXPECT_EQ(Barn().FindFreeBox(), 1);
}

TEST_F(BuildingTest, IncubatorHatchesAfterThreeNights)
{
    Coop().level = 1;
    // Nest 1 does not exist at level 1, and filling it is ignored without an error.
    Coop().FillNest(1);
    EXPECT_FALSE(Coop().GetNestFlag(1));
    Coop().FillNest(0);
    Coop().DayStep();
    Coop().DayStep();
    EXPECT_FALSE(Coop().IsNestReady(0));
    // Hatching too early returns -1 and leaves the nest as it was: the third night still makes it
    // ready.
    EXPECT_EQ(Coop().Hatch(0), -1);
    Coop().DayStep();
    EXPECT_TRUE(Coop().IsNestReady(0));
}

TEST_F(BuildingTest, ChickBreedFollowsTheHens)
{
    Coop().level = 1;
    AnimalRecord elder = Hen(30, 1);
    elder.SetGeneration(2);
    ASSERT_EQ(Coop().AddHen(elder), 0);
    ASSERT_EQ(Coop().AddHen(Hen(7, 1)), 1);
    // Writing the nest directly gives one that is ready at once, without three nights of DayStep,
    // which would also age the hens.
    Coop().nests[0] = {0, 1};
    // Adding the two hens queued tutorials as well. Clearing the list here means the 8 checked
    // below comes from the chick alone.
    mainGame.tutorials.clear();
    const int slot = Coop().Hatch(0);
    ASSERT_EQ(slot, 2);
    const AnimalRecord& chick = *Coop().GetHen(slot);
    EXPECT_EQ(chick.GetHenBreed(), 1);
    // One more than the highest generation among the hens: the elder has 2, so the chick gets 3.
    EXPECT_EQ(chick.GetGeneration(), 3);
    EXPECT_EQ(chick.GetAffection(), 75u);
    EXPECT_EQ(chick.GetAge(), 0u);
    EXPECT_EQ(chick.GetObjectIndex(), 62);
    EXPECT_EQ(chick.GetPosition().x, 40.0f);
    EXPECT_EQ(chick.GetPosition().y, 152.0f);
    EXPECT_FALSE(Coop().GetNestFlag(0));
    EXPECT_EQ(Coop().chicksHatched, 1u);
    EXPECT_EQ(Coop().hensAcquired, 3u);
    EXPECT_EQ(mainGame.tutorials, std::vector<int>{8});

    // With one hen of each breed the chick's breed is drawn.
    CoopState mixed;
    mixed.AddHen(Hen(7, 0));
    mixed.AddHen(Hen(7, 1));
    // A draw of 6 gives breed 0 and 7 gives breed 1. Hatching empties the nest, so it is set again
    // each round, and removing the chick keeps one hen of each breed for the next draw.
    for (int draw : {6, 7}) {
        mixed.nests[0] = {0, 1};
        SetRuntimeRandSource([draw] { return draw; });
        const int s = mixed.Hatch(0);
        ASSERT_GE(s, 0);
        EXPECT_EQ(mixed.GetHen(s)->GetHenBreed(), draw % 2);
        mixed.Remove(s);
    }
}

TEST_F(BuildingTest, FullBuildingLosesTheNewborn)
{
    Coop().level = 1;
    ASSERT_EQ(Coop().AddRabbit(Pregnant(Rabbit(), 10)), 0);
    // Seven hens and the mother fill all eight places, so nothing can be born or hatched into the
    // coop.
    for (int i = 1; i < 8; ++i) {
        ASSERT_EQ(Coop().AddHen(Hen()), i);
    }
    Coop().PutInBox(1, 0);
    EXPECT_EQ(Coop().GetBoxSlot(1), -1) << "the level-1 coop has one box";
    Coop().PutInBox(0, 0);
    ASSERT_TRUE(Coop().IsBoxReady(0));
    // The birth is spent even though it returns -1: the box empties, the pregnancy ends and
    // rabbitsBorn goes up. The counter therefore tells births, not rabbits that found a place.
    EXPECT_EQ(Coop().GiveBirth(0), -1);
    EXPECT_EQ(Coop().boxes[0], -1) << "the box was cleared";
    EXPECT_FALSE(Coop().GetAnimal(0)->IsPregnant());
    EXPECT_EQ(Coop().rabbitsBorn, 1u);
    EXPECT_EQ(Coop().CountOccupied(), 8);

    Coop().nests[0] = {0, 1};
    // Hatching follows the same rule: the nest is emptied and the chick counted, though no slot is
    // filled.
    EXPECT_EQ(Coop().Hatch(0), -1);
    EXPECT_FALSE(Coop().GetNestFlag(0));
    EXPECT_EQ(Coop().chicksHatched, 1u);
}

TEST_F(BuildingTest, RabbitAndBarnBirths)
{
    Coop().level = 1;
    // Nine days give a progress of 90, one night short. The DayStep below brings the mother to
    // term.
    ASSERT_EQ(Coop().AddRabbit(Pregnant(Rabbit(), 9)), 0);
    EXPECT_EQ(Coop().FindFreeBox(), 0);
    Coop().PutInBox(0, 0);
    EXPECT_FALSE(Coop().IsBoxReady(0));
    // The mother in a box eats from the box feed, which is filled separately from the feeder
    // slots.
    Coop().FillBoxFeed(0);
    Coop().DayStep();
    EXPECT_EQ(Coop().GetAnimal(0)->GetPosition().x, 48.0f) << "waiting in its box";
    EXPECT_EQ(Coop().GetAnimal(0)->GetPosition().y, 112.0f);
    EXPECT_TRUE(Coop().GetAnimal(0)->WasFedYesterday());
    ASSERT_TRUE(Coop().IsBoxReady(0));
    const int young = Coop().GiveBirth(0);
    ASSERT_EQ(young, 1);
    EXPECT_EQ(Coop().GetRabbit(young)->GetGeneration(), 1);
    EXPECT_EQ(Coop().GetRabbit(young)->GetPosition().y, 152.0f);

    Barn().level = 1;
    ASSERT_EQ(Barn().AddSheep(Pregnant(Sheep(1), 30)), 0);
    Barn().PutInBox(1, 0);
    mainGame.tutorials.clear();
    // The argument is the box number, not the slot: box 1 holds the ewe of slot 0, and the lamb
    // lands in slot 1.
    const int lamb = Barn().GiveBirth(1);
    ASSERT_EQ(lamb, 1);
    EXPECT_EQ(Barn().GetSheep(lamb)->GetKindA(), 1);
    EXPECT_EQ(Barn().GetSheep(lamb)->GetPosition().x, 106.0f);
    EXPECT_EQ(Barn().GetSheep(lamb)->GetPosition().y, 176.0f);
    EXPECT_EQ(Barn().lambsBornBreed1, 1u);
    EXPECT_EQ(Barn().sheepAcquiredBreed1, 2u);
    EXPECT_EQ(Barn().CountSheepBreed1(), 2);
    EXPECT_EQ(mainGame.tutorials, std::vector<int>{12});
}

TEST_F(BuildingTest, AddingQueuesTheKindsTutorial)
{
    Barn().level = 1;
    EXPECT_EQ(Coop().AddHen(Hen()), 0);
    EXPECT_EQ(Coop().AddRabbit(Rabbit()), 1);
    EXPECT_EQ(Barn().AddCow(Cow()), 0);
    EXPECT_EQ(Barn().AddSheep(Sheep(0)), 1);
    EXPECT_EQ(Barn().AddSheep(Sheep(1)), 2);
    EXPECT_EQ(Barn().AddSheep(Sheep(2)), 3);
    // Six animals give five entries: the sheep of breed 2 adds no id of its own. The counters
    // group it the same way, since sheepAcquired reaches 2 with breeds 0 and 2.
    EXPECT_EQ(mainGame.tutorials, (std::vector<int>{8, 9, 10, 11, 12}));
    EXPECT_EQ(Barn().sheepAcquired, 2u);
    EXPECT_EQ(Barn().sheepAcquiredBreed1, 1u);
    // Object indexes follow the slot: the barn counts from 68, so slot 3 gives 71, and the coop
    // from 60, so slot 1 gives 61.
    EXPECT_EQ(Barn().GetAnimal(3)->GetObjectIndex(), 71);
    EXPECT_EQ(Coop().GetRabbit(1)->GetObjectIndex(), 61);
    // The getters by kind return null when the slot holds another kind; here slot 1 is the rabbit.
    EXPECT_EQ(Coop().GetHen(1), nullptr);
    EXPECT_EQ(Barn().GetCow(0)->GetKindA(), 0);

    CTaskMainGame::SetInstance(nullptr);
    EXPECT_EQ(Coop().AddHen(Hen()), 2) << "without a main game task nothing is queued";
}

TEST_F(BuildingTest, BellLetsOutOnlyInFairWeather)
{
    Coop().level = 1;
    ASSERT_EQ(Coop().AddHen(Hen()), 0);
    ASSERT_EQ(Coop().AddRabbit(Pregnant(Rabbit(), 2)), 1);
    ASSERT_EQ(Coop().AddHen(Hen(7, 0, 2)), 2);
    // The fake objects carry indexes 60 to 62 so that they match coop slots 0 to 2.
    FakeAnimalObject& inside = mapManager.Place(60, 18);
    FakeAnimalObject& mother = mapManager.Place(61, 18);
    FakeAnimalObject& outside = mapManager.Place(62, 2);

    data->weatherToday = FARMMAIN::kWeatherRain;
    Coop().FillBoxFeed(0);
    Coop().RingBell(false);
    // Ringing empties the box feed even when the rain keeps the animals in.
    EXPECT_EQ(Coop().boxFeedBits, 0u);
    EXPECT_TRUE(inside.calls.empty());
    EXPECT_EQ(Coop().GetAnimal(0)->GetFarmOutingState(), 0);

    data->weatherToday = FARMMAIN::kWeatherSnow;
    Coop().RingBell(false);
    Coop().RingBell(false);
    // The first ring set the outing state to 2, so the second finds nobody left to send out.
    ASSERT_EQ(inside.calls.size(), 1u) << "the second ring changes nothing";
    EXPECT_EQ(inside.calls[0].mapId, 18);
    EXPECT_FALSE(inside.calls[0].callIn);
    EXPECT_EQ(Coop().GetAnimal(0)->GetFarmOutingState(), 2);
    EXPECT_TRUE(mother.calls.empty()) << "a pregnant animal stays";
    EXPECT_TRUE(outside.calls.empty());

    Coop().RingBell(true);
    ASSERT_EQ(outside.calls.size(), 1u);
    EXPECT_TRUE(outside.calls[0].callIn);
    EXPECT_EQ(Coop().GetAnimal(2)->GetFarmOutingState(), 1);

    Barn().AddCow(Cow(38));
    FakeAnimalObject& cow = mapManager.Place(68, 38);
    Barn().RingBell(false);
    ASSERT_EQ(cow.calls.size(), 1u);
    EXPECT_EQ(cow.calls[0].mapId, 38);
}

TEST_F(BuildingTest, FeedStockSaturates)
{
    Coop().feedStock = 800;
    // 800 and 500 would make 1300, which is cut to the cap of 999.
    Coop().AddFeedStock(500);
    EXPECT_EQ(Coop().GetFeedStock(), 999u);
    EXPECT_EQ(Coop().GetFeedRoom(), 0u);
    EXPECT_FALSE(Coop().HasFeedRoom(1));
    Coop().UpgradeFeedBin();
    EXPECT_EQ(Coop().GetFeedCap(), 9999u);
    // The larger bin leaves 9999 - 999 = 9000 free, which is 300 lots of 30.
    EXPECT_EQ(Coop().GetFeedRoomBy30(), 300u);
    Coop().TakeFeedStock(1000);
    EXPECT_EQ(Coop().GetFeedStock(), 0u);
    Coop().AddFeedStock(0xFFFFFFFFu);
    EXPECT_EQ(Coop().GetFeedStock(), 9999u);
    Barn().fodderStock = 5000;
    EXPECT_EQ(Barn().GetFeedRoom(), 0u) << "a saved stock above the cap leaves no room";
    // Adding to a stock above the cap pulls it down to the cap: 5000 becomes 999, not 5001.
    Barn().AddFeedStock(1);
    EXPECT_EQ(Barn().GetFeedStock(), 999u);
}

TEST_F(BuildingTest, RemoveRecordingKeepsTheOldest)
{
    Barn().AddCow(Cow());
    AnimalRecord old = Sheep(0);
    old.head.age = 400;
    old.SetName(u"Dolly");
    Barn().AddSheep(old);
    Barn().RemoveRecording(0);
    // Slots do not close up after a removal, so the sheep is still in slot 1.
    Barn().RemoveRecording(1);
    EXPECT_EQ(Barn().GetOldestCowAge(), 14u);
    EXPECT_EQ(Barn().GetOldestSheepAge(), 400u);
    EXPECT_EQ(Barn().oldestSheepName.Get(), u"Dolly");
    EXPECT_EQ(Barn().CountOccupied(), 0);

    Coop().AddRabbit(Rabbit());
    Coop().RemoveRecording(0);
    EXPECT_EQ(Coop().CountRabbits(), 1) << "a rabbit stays";
    EXPECT_EQ(Barn().GetSlotReturnPoint(13), (MapPixel{256, 144})) << "13 mod 8";
    EXPECT_EQ(Barn().GetSlotReturnPoint(5), (MapPixel{256, 144}));
    // With sixteen places 13 is a slot of its own and no longer wraps to 5.
    Barn().level = 1;
    EXPECT_EQ(Barn().GetSlotReturnPoint(13), (MapPixel{496, 144}));
}

TEST_F(BuildingTest, SavedBoxIndexesOutsideTheCoopAreEmptyBoxes)
{
    Coop().level = 1;
    ASSERT_EQ(Coop().AddRabbit(Pregnant(Rabbit(), 3)), 0);
    // Both values lie outside the eight slots and must not be used as array indexes. Each reads as
    // an empty box, so box 0 can be offered again.
    Coop().boxes = {100, -7};
    Coop().boxFeedBits = 1;
    EXPECT_EQ(Coop().GetBoxSlot(0), -1);
    EXPECT_EQ(Coop().FindFreeBox(), 0);
    EXPECT_FALSE(Coop().IsBoxReady(0));
    EXPECT_EQ(Coop().GiveBirth(0), -1);
    Coop().DayStep();
    EXPECT_EQ(Coop().GetAnimal(0)->GetPosition().x, 100.0f) << "not moved into a box";
    EXPECT_FALSE(Coop().GetAnimal(0)->WasFedYesterday()) << "a pregnant rabbit outside a box is not fed";

    // 16 is the first index past the sixteen places, the closest wrong value a range check could
    // let through.
    Barn().boxes = {120, 16};
    Barn().level = 200;
    EXPECT_EQ(Barn().GetLevelPlusOne(), 2);
    EXPECT_EQ(Barn().FindFreeBox(), 0);
    Barn().DayStep();
    EXPECT_EQ(Barn().GetBoxSlot(2), -1);
}
