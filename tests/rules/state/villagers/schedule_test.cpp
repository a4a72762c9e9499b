/*
 * Checks how a villager gets a schedule variant for the day and where that variant puts the
 * villager. SelectVariant picks a variant number from the date, the weather and saved state;
 * ApplySchedule and ChooseDailySchedules then write the pick and its first stop into the records.
 * The steps of a test share one FarmMainData, so a value set early still holds later unless it is
 * put back, and the order of the steps counts. GoogleTest builds a new fixture for each test, so
 * nothing carries over between tests.
 */
#include <gtest/gtest.h>

#include "rules/state/farmmaindata.h"
#include "rules/state/villagerschedule.h"
#include "villagerfixture.h"

using namespace FARMMAIN;

class VillagerSchedules : public VillagerFixture {
protected:
    // A date by season and day 1..30 (year 1, 08:00).
    void SetDate(int32_t season, int32_t day, int32_t yearLow = 1)
    {
        data.calendar.season = season;
        // The record counts days from 0, so day 22 is stored as 21.
        data.calendar.day = day - 1;
        data.calendar.yearLow = yearLow;
        // Any hour before 6 would make the decoded schedule date the day before.
        data.calendar.hour = 8;
    }
    // A day of year 1 with the given weekday and no holiday.
    void SetWeekday(int32_t weekday)
    {
        // Starts at day 2 because spring 1 is a holiday, and stops at the first day that fits. The
        // weather is left as it is, so callers set it themselves.
        for (int32_t day = 2; day <= 30; ++day) {
            SetDate(kSpring, day);
            if (DecodeForSchedule(data.calendar).weekday == weekday && !Calendar::IsScheduleHoliday(kSpring, day)) {
                return;
            }
        }
        // FAIL returns from this helper only; the calling test goes on with spring 30 set.
        FAIL();
    }

    FarmMainData data;
};

TEST_F(VillagerSchedules, EarlyHoursCountAsThePreviousDay)
{
    CalendarRecord c;
    c.yearLow = 2;
    c.season = kSpring;
    c.day = 0;
    c.hour = 6;
    const ScheduleDate morning = DecodeForSchedule(c);
    // The schedule's day turns at 06:00, so 05:59 on spring 1 of year 2 steps back over both the
    // season and the year, to winter 30 of year 1.
    c.hour = 5;
    c.minute = 59;
    const ScheduleDate night = DecodeForSchedule(c);
    EXPECT_EQ(morning.year, 2);
    EXPECT_EQ(morning.day, 1);
    EXPECT_EQ(night.year, 1);
    EXPECT_EQ(night.season, kWinter);
    EXPECT_EQ(night.day, 30);
    // Adding 6 modulo 7 goes one weekday back without turning negative: 0 becomes 6.
    EXPECT_EQ(night.weekday, (morning.weekday + 6) % 7);
    // The time is still 05:59, so stored day 10, which is the 11th, decodes to the 10th. No season
    // is crossed and the year stays 2.
    c.season = kAutumn;
    c.day = 10;
    EXPECT_EQ(DecodeForSchedule(c).day, 10);
    EXPECT_EQ(DecodeForSchedule(c).year, 2);
}

TEST_F(VillagerSchedules, DayTables)
{
    // The holiday checks sit on the edges: summer 7 and winter 30 are in the table, their
    // neighbours summer 8 and winter 29 are not.
    EXPECT_TRUE(Calendar::IsScheduleHoliday(kSpring, 1));
    EXPECT_TRUE(Calendar::IsScheduleHoliday(kSummer, 7));
    EXPECT_TRUE(Calendar::IsScheduleHoliday(kWinter, 30));
    EXPECT_FALSE(Calendar::IsScheduleHoliday(kWinter, 29));
    EXPECT_FALSE(Calendar::IsScheduleHoliday(kSummer, 8));
    EXPECT_TRUE(Calendar::IsEventDay({kAutumn, 2}));
    EXPECT_TRUE(Calendar::IsEventDay({kWinter, 29}));
    EXPECT_FALSE(Calendar::IsEventDay({kWinter, 28}));
    EXPECT_TRUE(Villagers::IsMaleCandidate(37));
    EXPECT_FALSE(Villagers::IsMaleCandidate(38));
}

TEST_F(VillagerSchedules, HolidayVariantsOnSummerSeventh)
{
    SetDate(kSummer, 7);
    // Each pair is a villager id and its expected variant. The weather keeps its starting value,
    // so the picks are checked for that weather only.
    const std::pair<int32_t, uint32_t> holiday[] = {
        {1, 3},  {2, 4},  {3, 16}, {4, 4},  {5, 5},  {6, 4},  {7, 8},  {8, 5},  {9, 5},  {10, 4}, {11, 5},
        {12, 8}, {13, 6}, {14, 2}, {15, 2}, {16, 4}, {17, 4}, {18, 4}, {19, 8}, {20, 6}, {21, 5}, {22, 8},
        {23, 4}, {24, 2}, {25, 6}, {26, 4}, {27, 5}, {28, 2}, {37, 5}, {38, 2},
    };
    for (auto [id, variant] : holiday) {
        EXPECT_EQ(Villagers::SelectVariant(id, data), variant) << id;
    }
}

TEST_F(VillagerSchedules, SelectorTable)
{
    struct Case {
        int32_t id;
        int32_t weekday;
        int32_t weather;
        uint32_t expected;
    };
    // Id 4 shows the weather at work: on weekday 1 it gets variant 2 in weather 0 but 3 in weather
    // 1. For id 27 only the weekday changes between the rows.
    const Case cases[] = {
        {1, 0, 0, 2}, {1, 3, 0, 1}, {4, 1, 0, 2}, {4, 1, 1, 3}, {4, 2, 0, 1},
        {27, 0, 0, 4}, {27, 4, 0, 2}, {27, 6, 0, 3}, {27, 2, 0, 1},
    };
    for (const Case& c : cases) {
        SetWeekday(c.weekday);
        data.weatherToday = c.weather;
        EXPECT_EQ(Villagers::SelectVariant(c.id, data), c.expected) << c.id << " " << c.weekday;
    }
    // SelectVariant gets this variable through the fixture's table, not through data. Setting it
    // turns id 1's pick into 0; it is cleared again so that the later steps do not depend on it.
    vars.values[895] = 1;
    EXPECT_EQ(Villagers::SelectVariant(1, data), 0u);
    vars.values[895] = 0;

    // The carpenter's building sites by job and house level.
    SetWeekday(2);
    data.weatherToday = 0;
    // A reference, not a copy, so the writes in the loop change what SelectVariant reads.
    BuildingJob& job = data.villagers.GetBuildingJob();
    // Weekday 2 in weather 0 gives id 27 variant 1 by itself, so an expected 1 means that the job
    // picks no site. The house level can decide: job 1 gives 6 at level 0 but 13 at level 2, and
    // job 6 gives 15 at level 1 but falls back to 1 at level 0.
    const std::tuple<int32_t, uint8_t, uint32_t> jobs[] = {
        {1, 0, 6}, {1, 2, 13}, {2, 0, 8}, {4, 0, 14}, {6, 1, 15}, {6, 0, 1}, {9, 0, 11}, {25, 0, 23}, {32, 0, 1},
    };
    for (auto [j, level, expected] : jobs) {
        job.job = j;
        job.daysLeft = 3;
        job.orderedToday = 0;
        data.farm.house.level = level;
        EXPECT_EQ(Villagers::SelectVariant(27, data), expected) << j;
    }
    job.orderedToday = 1;
    EXPECT_EQ(Villagers::SelectVariant(27, data), 1u);
    job.orderedToday = 0;
    data.weatherToday = kWeatherStorm;
    EXPECT_EQ(Villagers::SelectVariant(27, data), 1u);
}

TEST_F(VillagerSchedules, GourmetSeasideBoyAndChild)
{
    for (int32_t day = 1; day <= 30; ++day) {
        SetDate(kSpring, day);
        EXPECT_EQ(Villagers::SelectVariant(30, data), day == 22 ? 1u : 0u) << day;
        SetDate(kAutumn, day);
        EXPECT_EQ(Villagers::SelectVariant(26, data), 0u);
    }
    data.villagers.rec30.stage = 9;
    SetDate(kAutumn, 20);
    EXPECT_EQ(Villagers::SelectVariant(30, data), 2u);
    // Put back so that the next check of id 26 depends on rec26 alone.
    data.villagers.rec30.stage = 0;
    data.villagers.rec26.stage = 9;
    EXPECT_NE(Villagers::SelectVariant(26, data), 0u);
    SetDate(kSummer, 8);
    data.villagers.rec26.stage = 0;
    EXPECT_NE(Villagers::SelectVariant(26, data), 0u);

    // Before CreateChild, id 35 gets variant 0 and the daily pass has to leave the child's
    // location alone, hence the copy to compare with.
    EXPECT_EQ(Villagers::SelectVariant(35, data), 0u);
    const MapLocation before = data.villagers.child.location;
    Villagers::ChooseDailySchedules(data.villagers, data);
    EXPECT_EQ(data.villagers.child.location.mapId, before.mapId);
    data.villagers.CreateChild({0, 0});
    data.villagers.child.ageDays = 60;
    EXPECT_EQ(Villagers::SelectVariant(35, data), 5u);
    data.villagers.child.SetVariant();
    EXPECT_EQ(Villagers::SelectVariant(36, data), 4u);
    data.villagers.child.ageDays = 10;
    SetWeekday(3);
    data.weatherToday = 0;
    Villagers::ChooseDailySchedules(data.villagers, data);
    EXPECT_EQ(data.villagers.child.scheduleVariant, 1u);
    // The child's first entry of variant 1 keeps it off the maps.
    EXPECT_EQ(data.villagers.child.location.mapId, kMapNone);
}

TEST_F(VillagerSchedules, ApplyPlacesAtTheFirstStop)
{
    // The stops are static constexpr because the constexpr entries and variants below store their
    // addresses, which must be constant.
    static constexpr ScheduleStop off(kMapNone, 5, 6, 1);
    static constexpr ScheduleStop square(3, 40, 50, 2);
    static constexpr TimedPoint walk[] = {{10, 60, 50, 3}};
    static constexpr ScheduleStop walking(4, 1, 2, 0, walk);
    static constexpr ScheduleEntry offDay[] = {{0, &off}, {100, &square}};
    static constexpr ScheduleEntry onDay[] = {{0, &walking}, {100, &square}};
    static constexpr ScheduleVariant v0(offDay);
    static constexpr ScheduleVariant v1(onDay);
    static constexpr const ScheduleVariant* variants[] = {&v0, &v1, nullptr};
    // Static, so the lambda can read it without a capture while the loop changes it.
    static uint32_t pick = 0;
    const VillagerSchedule plan{[](const FarmMainData&) { return pick; }, 3, variants};

    VillagerRecord r(9);
    // Values other than 0 let the first case show that ApplySchedule resets them.
    r.scheduleEntry = 4;
    r.pathIndex = 2;
    r.pathProgress = 7;
    // Index 2 is within the count of 3 but holds null, 3 is the first past the end and 99 is far
    // past it; these end on no map at x 0. Variant 0 also starts off the maps but keeps its stop's
    // x of 5. Variant 1 starts at its stop's x of 1, not at the 60 of its timed path.
    const std::tuple<uint32_t, int32_t, float> cases[] = {
        {0, kMapNone, 5.0f}, {1, 4, 1.0f}, {2, kMapNone, 0.0f}, {3, kMapNone, 0.0f}, {99, kMapNone, 0.0f},
    };
    for (auto [index, map, x] : cases) {
        pick = index;
        Villagers::ApplySchedule(r, plan, data);
        EXPECT_EQ(r.location.mapId, map) << index;
        EXPECT_EQ(r.location.x, x) << index;
        // The pick is stored even when no such variant exists, so scheduleVariant must be checked
        // against the plan before it is used as an index.
        EXPECT_EQ(r.scheduleVariant, index);
        EXPECT_EQ(r.scheduleEntry, 0u);
        EXPECT_EQ(r.pathIndex, 0u);
        EXPECT_EQ(r.pathProgress, 0);
    }
    EXPECT_EQ(walking.pathKind, 1);
    EXPECT_EQ(walking.TimedPath()[0].x, 60);
    EXPECT_EQ(walking.LoopPath(), nullptr);
}

TEST_F(VillagerSchedules, DailyChoicePutsTheMotherAtHerShop)
{
    // SelectorTable expects variant 1 for id 1 on this weekday and weather; here the whole daily
    // pass runs and has to move the record too.
    SetWeekday(3);
    data.weatherToday = 0;
    Villagers::ChooseDailySchedules(data.villagers, data);
    EXPECT_EQ(data.villagers.rec01.scheduleVariant, 1u);
    EXPECT_EQ(data.villagers.rec01.location.mapId, 12);
    EXPECT_EQ(data.villagers.rec01.location.x, 112.0f);
    EXPECT_EQ(data.villagers.rec01.location.y, 130.0f);
    const VillagerSchedule* plan = Villagers::GetSchedule(1);
    // Ends the test on null, before plan is dereferenced below.
    ASSERT_NE(plan, nullptr);
    // A count of 4 makes 3 the highest index, which is id 1's pick on summer 7.
    EXPECT_EQ(plan->variantCount, 4u);
    EXPECT_EQ(plan->variants[1]->entries[0].stop->LoopPath()[1].target, 130);
    EXPECT_EQ(Villagers::GetSchedule(31), nullptr);
    EXPECT_EQ(Villagers::GetSchedule(46), nullptr);
    EXPECT_EQ(Villagers::GetSchedule(27)->variantCount, 30u);
}
