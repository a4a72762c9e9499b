/*
 * Plays a farm game through its day changes and checks the record at fixed points: the start,
 * planting, harvest, the run to the second year, and a building order. RolloverScenario moves the
 * game on, while the tests read the record through the reference that Data returns, so each step's
 * effect is visible at once. The steps build on each other: Start comes first, and the money, tile
 * and rest figures expected later depend on the exact number of Morning calls before them.
 * RolloverFakes is declared before the scenario and so is destroyed after it.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "rules/state/calendartables.h"
#include "rules/state/day/rolloverscenario.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/fieldtables.h"

using FARMMAIN::FarmMainData;
using FARMMAIN::FieldTile;

namespace {

// The field holds nothing but the rock at (14..15, 14..15), the weed at
// (2, 9), the grass corner and, when `planted`, tile (5, 5).
void ExpectFirstDayField(const FarmMainData& d, bool planted)
{
    for (int c = 0; c < FARMMAIN::kFieldColumns; ++c) {
        for (int r = 0; r < FARMMAIN::kFieldRows; ++r) {
            const FieldTile& t = d.farm.TileAt(c, r);
            const bool rock = (c == 14 || c == 15) && (r == 14 || r == 15);
            if (rock) {
                EXPECT_EQ(t.stage, FARMMAIN::kStageObject);
                // The four tiles number the rock's quarters across and then down: (14, 14) is 34,
                // (15, 14) is 35, (14, 15) is 36 and (15, 15) is 37.
                EXPECT_EQ(t.kind, static_cast<uint32_t>(34 + (c - 14) + 2 * (r - 14)));
            } else if (c == 2 && r == 9) {
                EXPECT_EQ(t.stage, FARMMAIN::kStageObject);
                EXPECT_EQ(t.kind, FARMMAIN::kKindWeed);
            } else if (c >= 40 && r >= 22) {
                EXPECT_EQ(t.stage, FARMMAIN::kStageRipe);
                EXPECT_EQ(t.kind, FARMMAIN::kKindGrass);
            } else if (!(planted && c == 5 && r == 5)) {
                // With planted set, tile (5, 5) matches no branch and goes unchecked, so the
                // caller has to check that tile itself.
                EXPECT_EQ(t.stage, FARMMAIN::kStageEmpty) << c << "," << r;
            }
        }
    }
}

// Counts tiles and not obstacles, so a single two-by-two rock gives 4.
int CountLargePieces(const FarmMainData& d)
{
    int n = 0;
    for (const FieldTile& t : d.farm.field) {
        n += t.IsLargeObstacle() ? 1 : 0;
    }
    return n;
}

TEST(RolloverScenarioTest, ANewGameLivesToItsSecondYear)
{
    daytest::RolloverFakes fakes;
    daytest::RolloverScenario s;
    FarmMainData& d = s.Data();

    // S0, with no live game.
    EXPECT_EQ(FARMMAIN::GetLiveFarmMainData(), nullptr);
    s.Start();
    EXPECT_EQ(d.calendar.GetYear(), 1);
    EXPECT_EQ(d.calendar.season, FARMMAIN::kSpring);
    EXPECT_EQ(d.calendar.day, 1);
    EXPECT_EQ(d.calendar.hour, 6);
    EXPECT_EQ(d.calendar.minute, 0);
    EXPECT_EQ(d.weatherToday, FARMMAIN::kWeatherSunny);
    EXPECT_EQ(d.weatherTomorrow, FARMMAIN::kWeatherRain);
    ExpectFirstDayField(d, false);
    EXPECT_EQ(d.money.GetBalance(), 500u);
    EXPECT_EQ(d.money.days.entries.size(), 2u);
    EXPECT_EQ(d.farm.house.GetShelfLevel(), 1);
    EXPECT_EQ(d.player.GetRestedDays(), 1);
    const FARMMAIN::VillagerRecord& mother = d.villagers.rec01;
    EXPECT_EQ(mother.location.mapId, 12);
    EXPECT_FLOAT_EQ(mother.location.x, 112.0f);
    EXPECT_FLOAT_EQ(mother.location.y, 130.0f);
    EXPECT_EQ(mother.scheduleVariant, 1u);
    EXPECT_EQ(mother.GetNoContactDays(), 1u);
    EXPECT_EQ(mother.GetFriendship(), 50u);
    for (int k = 0; k < FARMMAIN::kDwarfCount; ++k) {
        const FARMMAIN::MapLocation home = FARMMAIN::DwarfRecord::GetHomeLocation(k);
        const FARMMAIN::MapLocation& at = d.villagers.dwarfs[static_cast<std::size_t>(k)].location;
        // The home position comes from the same function for both sides of the comparison, so map
        // 29 is the one figure here that is pinned independently.
        EXPECT_EQ(home.mapId, 29);
        EXPECT_EQ(at.mapId, home.mapId) << k;
        EXPECT_FLOAT_EQ(at.x, home.x);
        EXPECT_FLOAT_EQ(at.y, home.y);
    }

    // S1
    const daytest::PlantResults planted = s.Plant();
    EXPECT_EQ(planted.till, 1);
    EXPECT_EQ(planted.plant, 1);
    EXPECT_EQ(planted.water, 1);
    EXPECT_TRUE(planted.spent);
    // Planting cost 200 of the opening 500.
    EXPECT_EQ(d.money.GetBalance(), 300u);
    s.Morning();
    EXPECT_EQ(d.weatherToday, FARMMAIN::kWeatherRain);
    EXPECT_EQ(s.Tile().dayCount, 1);
    EXPECT_EQ(s.Tile().stage, FARMMAIN::kStageSeeded);
    EXPECT_EQ(s.Tile().soil, FARMMAIN::kSoilWatered);
    EXPECT_EQ(d.money.GetBestDayExpense(), 200u);

    // S2 to S4
    for (int i = 0; i < 3; ++i) {
        s.Morning();
        EXPECT_EQ(d.weatherToday, FARMMAIN::kWeatherRain);
    }
    EXPECT_EQ(s.Tile().stage, FARMMAIN::kStageRipe);
    EXPECT_EQ(s.Tile().grade, 1);

    // S5
    const daytest::HarvestResults harvest = s.Harvest();
    EXPECT_EQ(harvest.crop.itemId, 0);
    EXPECT_EQ(harvest.crop.grade, 1);
    EXPECT_EQ(harvest.crop.count, 1);
    EXPECT_EQ(s.Tile().stage, FARMMAIN::kStageEmpty);
    EXPECT_TRUE(harvest.recorded);
    EXPECT_EQ(harvest.dayTotal, 66u);
    EXPECT_TRUE(harvest.paid);
    // 300 left after planting plus 66 for the crop.
    EXPECT_EQ(d.money.GetBalance(), 366u);
    EXPECT_EQ(d.money.GetShipmentReport(0), 66u);
    // Entries count back from the current day. Four mornings have passed since planting, so the
    // 200 spent then is now in entry 4, while the harvest income is in entry 0.
    EXPECT_EQ(d.money.GetDayEntry(0).income, 66u);
    EXPECT_EQ(d.money.GetDayEntry(0).expense, 0u);
    EXPECT_EQ(d.money.GetDayEntry(4).income, 0u);
    EXPECT_EQ(d.money.GetDayEntry(4).expense, 200u);
    // It began at 1 and has gained one for each of the four mornings.
    EXPECT_EQ(d.player.GetRestedDays(), 5);
    ExpectFirstDayField(d, true);

    // On to spring day 0 of year 2.
    bool sawFestivalEve = false;
    bool sawSunday = false;
    bool sawWinter = false;
    int stormDays = 0;
    int blizzardDays = 0;
    const FARMMAIN::FestivalTable& festivals = FARMMAIN::FestivalTable::Builtin();
    const bool reached = s.RunToSecondYear([&](const FarmMainData& day) {
        const FARMMAIN::CalendarRecord& c = day.calendar;
        // The calendar counts days from 0 and the festival table from 1, hence the added one: day
        // 12 is looked up as 13. Festival days are left out of the storm and blizzard checks
        // below.
        const bool festival = festivals.IsFestival(c.season, c.day + 1, c.GetYear());
        if (c.GetYear() == 1 && c.season == FARMMAIN::kSpring && c.day == 12) {
            sawFestivalEve = true;
            EXPECT_EQ(day.weatherTomorrow, FARMMAIN::kWeatherSunny);
        }
        if (c.GetYear() == 1 && c.season == FARMMAIN::kSpring && c.day == 7) {
            sawSunday = true;
            EXPECT_EQ(c.GetWeekday(), 0);
            // On day 1 this variant was 1, so the schedule differs on weekday 0.
            EXPECT_EQ(day.villagers.rec01.scheduleVariant, 2u);
        }
        if (c.season == FARMMAIN::kSummer && !festival) {
            EXPECT_EQ(day.weatherToday, FARMMAIN::kWeatherStorm) << "summer " << c.day;
            ++stormDays;
        }
        if (c.season == FARMMAIN::kWinter && !festival) {
            EXPECT_EQ(day.weatherToday, FARMMAIN::kWeatherBlizzard) << "winter " << c.day;
            ++blizzardDays;
        }
        if (c.season == FARMMAIN::kWinter && c.day == 0) {
            sawWinter = true;
            EXPECT_EQ(day.farm.TileAt(2, 9).stage, FARMMAIN::kStageEmpty);
            for (const FieldTile& t : day.farm.field) {
                EXPECT_EQ(t.soil, FARMMAIN::kSoilWinter);
            }
        }
        // The starting rock accounts for all four tiles, so a steady 4 means that the summer
        // storms add no large piece in this run.
        EXPECT_EQ(CountLargePieces(day), 4);
        EXPECT_LE(day.money.seasons.entries.size(), 4u);
    });
    // An ASSERT, because the checks below describe the second year and mean nothing if the run
    // stopped short.
    ASSERT_TRUE(reached);
    EXPECT_TRUE(sawFestivalEve);
    EXPECT_TRUE(sawSunday);
    EXPECT_TRUE(sawWinter);
    EXPECT_GT(stormDays, 0);
    EXPECT_GT(blizzardDays, 0);

    // Exactly one over the whole run, so it must not be counted again on later days.
    EXPECT_EQ(fakes.achieve.Count(2), 1);
    // The grass corner that was ripe on the first day is empty by the second spring.
    for (int c = 40; c < FARMMAIN::kFieldColumns; ++c) {
        for (int r = 22; r < FARMMAIN::kFieldRows; ++r) {
            EXPECT_EQ(d.farm.TileAt(c, r).stage, FARMMAIN::kStageEmpty);
        }
    }
    EXPECT_EQ(d.farm.TileAt(2, 9).stage, FARMMAIN::kStageEmpty);
    EXPECT_EQ(CountLargePieces(d), 4);
    EXPECT_EQ(d.money.seasons.entries.size(), 4u);
}

TEST(RolloverScenarioTest, TheWholeRunEndsOnTheFirstDayOfTheSecondYear)
{
    // The returned record outlives the scenario that produced it, and no live game is left
    // registered afterwards. The balance repeats the sum from the step-by-step test: 500 - 200 +
    // 66 = 366.
    const auto record = daytest::RunRolloverScenario();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->calendar.GetYear(), 2);
    EXPECT_EQ(record->calendar.season, FARMMAIN::kSpring);
    EXPECT_EQ(record->calendar.day, 0);
    EXPECT_EQ(record->money.GetBalance(), 366u);
    EXPECT_EQ(FARMMAIN::GetLiveFarmMainData(), nullptr);
}

} // namespace

namespace {

TEST(RolloverScenarioTest, AnOrderedCoopIsBuiltOnItsDayCount)
{
    daytest::RolloverFakes fakes;
    daytest::RolloverScenario s;
    FarmMainData& d = s.Data();
    s.Start();
    FARMMAIN::BuildingJob& job = d.villagers.GetBuildingJob();
    job.Order(2, 3);
    int mornings = 0;
    // The limit of 20 turns a job that never finishes into a failed check instead of an endless
    // loop.
    while (job.Get() != 0 && mornings < 20) {
        s.Morning();
        ++mornings;
    }
    EXPECT_EQ(job.Get(), 0);
    EXPECT_EQ(d.farm.coop.GetLevel(), 1u);
    // The order day, three working days, then the morning it is done
    // (holidays and storms keep him home and add days).
    EXPECT_GE(mornings, 4);
    // The bound leaves room for days off but lies below the loop limit, so a run that used up all
    // 20 mornings fails here too.
    EXPECT_LE(mornings, 10);
}

} // namespace
