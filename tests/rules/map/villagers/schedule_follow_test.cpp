/*
 * Runs villagers through a day's schedule and checks their place, velocity, facing and saved
 * record. SetClock() decides which segment is due, ChooseSchedule(reason) sets the villager up in
 * it, and Steps() walks it frame by frame. Reason 1 takes the schedule up where the villager
 * stands, 2 begins the segment at its start and 3 places the villager by the clock. The map shown
 * at the moment matters too: off it, a villager jumps to a due segment without finishing its path.
 */
#include <gtest/gtest.h>

#include <memory>

#include "rules/map/humanobjects.h"
#include "rules/map/villagers/villagerobjectfixture.h"
#include "rules/state/villagerschedule.h"

namespace {

using FARMMAIN::ScheduleEntry;
using FARMMAIN::ScheduleStop;
using FARMMAIN::ScheduleVariant;
using FARMMAIN::TimedAxisPoint;
using FARMMAIN::VillagerSchedule;
using FARMMAIN::MAP::FindScheduleSegment;
using villagertest::kPixel;
using villagertest::TestVillager;
using villagertest::VillagerObjects;

// Stands in for a table's own selector, so the variant does not depend on the calendar or the
// weather.
uint32_t VariantOne(const FARMMAIN::FarmMainData&) { return 1; }

// The mother's table with its working day chosen.
VillagerSchedule MotherWorkday()
{
    const VillagerSchedule* plan = FARMMAIN::Villagers::GetSchedule(1);
    // Copies the count and the variant table but swaps the selector. The result is a local in each
    // test and is passed on by address, so it is declared before the villager that uses it.
    return VillagerSchedule{VariantOne, plan->variantCount, plan->variants};
}

// One leg of 100 pixels along x planned over 4 minutes.
constexpr TimedAxisPoint kLeg[] = {{4, 100, 0}};
// 100 pixels in 4 minutes of 25 frames each make one pixel, or 65536 units, a frame.
constexpr ScheduleStop kLegRoute(12, 0, 50, 0, kLeg);
constexpr ScheduleEntry kLegDay[] = {{0, &kLegRoute}};
constexpr ScheduleVariant kLegVariant(kLegDay);
constexpr const ScheduleVariant* kLegVariants[] = {nullptr, &kLegVariant};
constexpr VillagerSchedule kLegPlan{VariantOne, 2, kLegVariants};

using ScheduleFollow = VillagerObjects;

TEST_F(ScheduleFollow, MotherPacesHerYardThenKeepsShop)
{
    VillagerSchedule plan = MotherWorkday();
    Record().scheduleVariant = 1;
    TestVillager mother(&manager, &Record(), data.get(), &plan);
    mother.ChooseSchedule(2);
    EXPECT_EQ(mother.GetMapId(), 12);
    EXPECT_EQ(mother.GetPixelX(), 112);
    EXPECT_EQ(mother.GetPixelY(), 130);
    EXPECT_EQ(mother.GetVelocityY(), -kPixel) << "one pixel a frame";
    EXPECT_EQ(mother.GetAnimationBase(), villagertest::kRole.walkBase);

    // From y 130 to 80 at one pixel a frame takes exactly 50 frames.
    Steps(mother, 50);
    EXPECT_EQ(mother.GetY(), 80 * kPixel);
    EXPECT_EQ(mother.GetDirection(), 1) << "faces up at the point";
    EXPECT_EQ(mother.GetAnimationBase(), villagertest::kRole.idleBase);
    // The wait is 120 frames: after 119 she still stands, and the next one already gives her the
    // velocity for the way back, though she has not moved yet.
    Steps(mother, 119);
    EXPECT_EQ(mother.GetY(), 80 * kPixel);
    EXPECT_EQ(mother.GetVelocityY(), 0) << "still waiting";
    Steps(mother, 1);
    EXPECT_EQ(mother.GetVelocityY(), kPixel) << "after 120 frames she walks back";
    Steps(mother, 50);
    EXPECT_EQ(mother.GetY(), 130 * kPixel);
    EXPECT_EQ(mother.GetDirection(), 3);

    // From 11:00 she stands at her shop; off the shown map she goes at once.
    SetClock(11, 0);
    // She is on map 12, so showing map 2 puts her out of sight and lets the next step move her
    // straight to the segment due at 11:00.
    manager.shownMap = 2;
    Steps(mother, 1);
    EXPECT_EQ(mother.GetSegment(), 1);
    EXPECT_EQ(mother.GetMapId(), 11);
    EXPECT_EQ(mother.GetPixelX(), 215);
    EXPECT_EQ(mother.GetPixelY(), 160);
    EXPECT_EQ(mother.GetDirection(), 2);
    EXPECT_EQ(Record().location.mapId, 11);
    Steps(mother, 10);
    EXPECT_EQ(mother.GetPixelX(), 215) << "a standing route stays put";
}

// The same due segment is met twice. With her map shown the step leaves her in segment 0; with
// another map shown the next step jumps.
TEST_F(ScheduleFollow, PacedRouteOnAnotherMapJumpsToTheDueSegment)
{
    VillagerSchedule plan = MotherWorkday();
    Record().scheduleVariant = 1;
    TestVillager mother(&manager, &Record(), data.get(), &plan);
    mother.ChooseSchedule(2);
    Steps(mother, 10);
    SetClock(11, 0);
    manager.shownMap = 12;
    Steps(mother, 1);
    EXPECT_EQ(mother.GetSegment(), 0) << "on the shown map she finishes her loop first";
    manager.shownMap = 11;
    Steps(mother, 1);
    EXPECT_EQ(mother.GetSegment(), 1);
    EXPECT_EQ(mother.GetMapId(), 11);
}

// Minutes before six belong to the end of the previous day: 5:59 is one minute short of six and
// gives 1439, and 0:30 gives 30 + 1440 - 360 = 1110. An hour of 99 does not wrap round, which
// would give 1260, but ends at 1439.
TEST_F(ScheduleFollow, ScheduleTimeCountsFromSix)
{
    TestVillager villager(&manager, &Record(), data.get(), nullptr);
    const struct {
        int32_t hour, minute, expected;
    } cases[] = {{5, 59, 1439}, {6, 0, 0}, {0, 30, 1110}, {23, 59, 1079}, {99, 0, 1439}};
    for (const auto& c : cases) {
        SetClock(c.hour, c.minute);
        EXPECT_EQ(villager.GetScheduleTime(), c.expected) << c.hour << ":" << c.minute;
    }
}

TEST_F(ScheduleFollow, TimedLegVelocityAndPlaceByTheClock)
{
    TestVillager villager(&manager, &Record(), data.get(), &kLegPlan);
    villager.ChooseSchedule(3);
    EXPECT_EQ(villager.GetVelocityX(), 65536);
    EXPECT_EQ(villager.GetVelocityY(), 0);
    EXPECT_EQ(villager.GetDirection(), 3);
    EXPECT_EQ(villager.GetPixelX(), 0);
    EXPECT_EQ(villager.GetAnimationBase(), villagertest::kRole.walkBase);

    // At 6:02 half of the 4 minutes is gone. Reason 3 answers with half the way, x 50 and no lag;
    // reason 2 answers with x 0 and a lag of 2 times 25 frames.
    SetClock(6, 2);
    villager.ChooseSchedule(3);
    EXPECT_EQ(villager.GetPixelX(), 50) << "two of four minutes in";
    EXPECT_EQ(villager.GetLagTimer(), 0.0f);
    villager.ChooseSchedule(2);
    EXPECT_EQ(villager.GetPixelX(), 0) << "beginning the segment starts at its start";
    EXPECT_EQ(villager.GetLagTimer(), 50.0f) << "and counts the frames it is behind";
    SetClock(6, 9);
    villager.ChooseSchedule(3);
    EXPECT_EQ(villager.GetPixelX(), 100) << "past the point's minute it stands there";
}

TEST_F(ScheduleFollow, RefreshAtHalfPastFivePicksTheLastSegment)
{
    // The search takes minutes since six, so 1410 is 5:30 in the morning. A segment begins on its
    // own minute: 299 is still segment 0 and 300, which is 11:00, is segment 1.
    const ScheduleVariant& variant = *FARMMAIN::Villagers::GetSchedule(1)->variants[1];
    EXPECT_EQ(FindScheduleSegment(variant, 1410), 2);
    EXPECT_EQ(FindScheduleSegment(variant, 299), 0);
    EXPECT_EQ(FindScheduleSegment(variant, 300), 1);
    EXPECT_EQ(FindScheduleSegment(variant, -1), 255) << "no match truncates to 8 bits";

    VillagerSchedule plan = MotherWorkday();
    TestVillager mother(&manager, &Record(), data.get(), &plan);
    SetClock(5, 30);
    mother.ChooseSchedule(3);
    EXPECT_EQ(mother.GetVariantIndex(), 1);
    EXPECT_EQ(mother.GetSegment(), 2);
    EXPECT_EQ(mother.GetStep(), 0);
    EXPECT_EQ(mother.GetMapId(), 12);
}

TEST_F(ScheduleFollow, OnlyBeginningOrChoosingMovesTheVillager)
{
    VillagerSchedule plan = MotherWorkday();
    Record().scheduleVariant = 1;
    Place(Record(), 5, 10.0f, 20.0f);
    TestVillager mother(&manager, &Record(), data.get(), &plan);
    mother.ChooseSchedule(1);
    EXPECT_EQ(mother.GetMapId(), 5);
    EXPECT_EQ(mother.GetPixelX(), 10);
    EXPECT_EQ(Record().location.mapId, 5);
    mother.ChooseSchedule(0);
    EXPECT_EQ(mother.GetMapId(), 5) << "reasons below 1 do nothing";

    for (int32_t reason : {2, 3}) {
        // Record and object are both put back on map 5, so that reason 3 cannot pass on what
        // reason 2 left behind.
        Place(Record(), 5, 10.0f, 20.0f);
        mother.SetPosition(5, 10, 20);
        mother.ChooseSchedule(reason);
        EXPECT_EQ(mother.GetMapId(), 12) << reason;
        EXPECT_EQ(Record().location.mapId, 12) << reason;
        EXPECT_EQ(Record().location.x, 112.0f) << reason;
        EXPECT_EQ(Record().location.y, 130.0f) << reason;
    }
}

TEST_F(ScheduleFollow, SavedVariantPastTheTableGoesOffTheMaps)
{
    // The saved variant and entry both lie outside the mother's table. Construction falls back to
    // variant 0 and keeps the place; beginning the schedule is what sends her to map 573.
    Record().scheduleVariant = 9;
    Record().scheduleEntry = 200;
    Place(Record(), 12, 50.0f, 50.0f);
    auto object = FARMMAIN::MAP::CreateVillagerObject(1, &manager, data.get());
    auto& mother = dynamic_cast<FARMMAIN::MAP::HumanBaseObject&>(*object);
    EXPECT_EQ(mother.GetVariantIndex(), 0) << "resynchronising falls back";
    EXPECT_EQ(mother.GetMapId(), 12) << "without moving";
    mother.ChooseSchedule(2);
    EXPECT_EQ(mother.GetMapId(), 573);
    EXPECT_EQ(Record().location.mapId, 573);

    mother.SetPosition(12, 50, 50);
    // Forces the unknown variant into the object itself, past the fallback, to see that a step
    // leaves it alone.
    mother.SetSchedulePosition(200, 0, 0);
    Steps(mother, 1);
    EXPECT_EQ(mother.GetMapId(), 12) << "a step of an unknown variant does nothing";
    // Destroying the object writes its state to the record, here the forced 200 and not the 9
    // saved at first. The reference mother is dead from here on.
    object.reset();
    EXPECT_EQ(Record().scheduleVariant, 200u) << "what the object held goes back";
}

} // namespace
