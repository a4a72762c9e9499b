/*
 * Drives FarmMainData::AdvanceDay and checks what one rollover does to weather, building and smith
 * orders, achievements, ledger, field, daily state and HUD. The rollover reads the calendar but
 * does not move it, so a test first sets the date of the day that has just begun, then calls Roll
 * with a chosen weather draw and looks at the record. Several rollovers in one test work on the
 * same record, so later steps often rest on what earlier ones left behind. The final test needs no
 * record and checks the scripted random source itself.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "game/scenes/hud/cmainscene.h"
#include "rules/state/day/rolloverscenario.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/fieldtables.h"
#include "rules/state/mail/mailfixture.h"
#include "rules/state/player/randomscript.h"
#include "rules/state/rulesmode.h"
#include "rules/state/villagerschedule.h"
#include "support/shadersweep.h"

using FARMMAIN::FarmMainData;

namespace {

// A new fixture object is made for each test, so the unlock counts and the record start afresh.
// The record is declared after the achievement service and the messages and is therefore destroyed
// before them.
class RolloverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedMode = FARMMAIN::GetRulesModeOption();
        FARMMAIN::SetRulesModeOption(1);
        GetRandomState(m_savedRandom);
        // Built only after the mode is set, so nothing in its construction can see the mode of an
        // earlier test.
        m_data = std::make_unique<FarmMainData>();
    }
    void TearDown() override
    {
        SetRandomState(m_savedRandom);
        FARMMAIN::SetRulesModeOption(m_savedMode);
    }

    // Writes the date alone; hour and minute stay as they are. Days count from 0, so day 29 is the
    // last of a season, and the high part of the year is cleared so that `year` is the whole year.
    void SetToday(int32_t season, int32_t day, int32_t year = 1)
    {
        m_data->calendar.season = season;
        m_data->calendar.day = day;
        m_data->calendar.yearLow = year;
        m_data->calendar.yearHigh = 0;
    }

    // The rollover with `r` as the top byte of its weather draw.
    void Roll(uint32_t r)
    {
        // The guard needs a name: as a temporary it would end before AdvanceDay draws. Values of r
        // run from 0 to 255, and 180 becomes 0xB4000000.
        ScopedNextRandom next(r << 24);
        m_data->AdvanceDay();
    }

    // Looks the record up on each call, so it stays right in the test that replaces m_data for
    // every row.
    FarmMainData& D() { return *m_data; }

    // Installs itself as the achievement service for as long as the fixture lives, so unlocks made
    // during a rollover are counted here by id.
    daytest::CountingAchieve m_achieve;
    // Letters with a text are the ones that can arrive.
    FakeMessages m_messages;
    std::unique_ptr<FarmMainData> m_data;

private:
    int32_t m_savedMode = 1;
    RandomState m_savedRandom{};
};

struct WeatherCase {
    int32_t season;
    int32_t day; // today, from 0; tomorrow is no fixed day
    uint32_t r;
    int32_t weather;
};

TEST_F(RolloverTest, TomorrowsWeatherByTheTable)
{
    using namespace FARMMAIN;
    // The draws sit on both sides of each border. Spring is sunny up to 179 and rainy from 180.
    // Summer has storms in two separate bands, 204 to 209 and 236 to 255, with rain between them.
    // Winter turns from sun to snow at 128 and to a blizzard at 236.
    const WeatherCase cases[] = {
        {kSpring, 2, 0, kWeatherSunny},    {kSpring, 2, 179, kWeatherSunny},   {kSpring, 2, 180, kWeatherRain},
        {kSpring, 2, 255, kWeatherRain},   {kSummer, 10, 203, kWeatherSunny},  {kSummer, 10, 204, kWeatherStorm},
        {kSummer, 10, 209, kWeatherStorm}, {kSummer, 10, 210, kWeatherRain},   {kSummer, 10, 235, kWeatherRain},
        {kSummer, 10, 236, kWeatherStorm}, {kSummer, 10, 255, kWeatherStorm},  {kAutumn, 3, 205, kWeatherSunny},
        {kAutumn, 3, 206, kWeatherRain},   {kWinter, 2, 127, kWeatherSunny},   {kWinter, 2, 128, kWeatherSnow},
        {kWinter, 2, 235, kWeatherSnow},   {kWinter, 2, 236, kWeatherBlizzard},
    };
    for (const WeatherCase& c : cases) {
        SetToday(c.season, c.day);
        // The old forecast has to become today's weather before the new one is drawn. Snow is put
        // there so that the move can be seen, in summer too.
        D().weatherTomorrow = kWeatherSnow;
        Roll(c.r);
        EXPECT_EQ(D().weatherToday, kWeatherSnow);
        EXPECT_EQ(D().weatherTomorrow, c.weather) << "season " << c.season << " r " << c.r;
    }
}

TEST_F(RolloverTest, TheLastDayOfWinterIsFollowedByAFestival)
{
    SetToday(FARMMAIN::kWinter, 29);
    // On an ordinary winter day 255 means a blizzard, so sunshine here can come only from the
    // festival, which falls on spring day 0.
    Roll(255);
    EXPECT_EQ(D().weatherTomorrow, FARMMAIN::kWeatherSunny);
    // The rollover leaves the calendar alone.
    EXPECT_EQ(D().calendar.season, FARMMAIN::kWinter);
    EXPECT_EQ(D().calendar.day, 29);
}

TEST_F(RolloverTest, WinterTheTwentyNinthIsAFestivalOnlyInTheFirstYear)
{
    // Day index 27 makes tomorrow index 28, the 29th. The same draw gives sunshine in year 1 and a
    // blizzard in year 2.
    SetToday(FARMMAIN::kWinter, 27, 1);
    Roll(255);
    EXPECT_EQ(D().weatherTomorrow, FARMMAIN::kWeatherSunny);
    SetToday(FARMMAIN::kWinter, 27, 2);
    Roll(255);
    EXPECT_EQ(D().weatherTomorrow, FARMMAIN::kWeatherBlizzard);
}

TEST_F(RolloverTest, ACourtshipDateKeepsTomorrowFine)
{
    SetToday(FARMMAIN::kSpring, 4);
    // The villagers' stored date names tomorrow (spring, day index 5).
    D().villagers.SetDate({1, 0, FARMMAIN::kSpring, 5});
    Roll(255);
    EXPECT_EQ(D().weatherTomorrow, FARMMAIN::kWeatherSunny);
    // Same season and day but year 2, so the date no longer matches and the draw of 255 brings the
    // usual spring rain.
    D().villagers.SetDate({2, 0, FARMMAIN::kSpring, 5});
    Roll(255);
    EXPECT_EQ(D().weatherTomorrow, FARMMAIN::kWeatherRain);

    // A second way to a fine day: the stored date still names the wrong year, so the sunshine
    // comes from the state of this one villager record.
    D().villagers.rec20.stageB = 4;
    D().villagers.rec20.daysSinceStageB = 5;
    Roll(255);
    EXPECT_EQ(D().weatherTomorrow, FARMMAIN::kWeatherSunny);
}

TEST_F(RolloverTest, AFinishedJobIsConsumed)
{
    FARMMAIN::BuildingJob& job = D().villagers.GetBuildingJob();
    // With no empty slot among the trees job 29 finds nothing to plant. It must still be used up
    // and leave kinds and hit points alone.
    for (FARMMAIN::HoneyTreeSlot& tree : D().farm.honeyTrees) {
        tree.SetKind(3);
        tree.hitPoints = 2;
    }
    const FARMMAIN::FarmStock before = D().farm;
    // The second argument is the days left: 0 is finished by the next rollover, while the 3 used
    // further down is still under way.
    job.Order(29, 0);
    SetToday(FARMMAIN::kSpring, 3);
    Roll(0);
    EXPECT_EQ(job.Get(), 0);
    EXPECT_EQ(D().GetJobFinished(), 1);
    for (std::size_t i = 0; i < FARMMAIN::kHoneyTreeCount; ++i) {
        EXPECT_EQ(D().farm.honeyTrees[i].GetKind(), before.honeyTrees[i].GetKind());
        EXPECT_EQ(D().farm.honeyTrees[i].hitPoints, 2);
    }

    // Now one slot is free, and job 30 fills it with a tree of kind 2 and 8 hit points.
    D().farm.honeyTrees[3].SetKind(0);
    job.Order(30, 0);
    Roll(0);
    EXPECT_EQ(D().farm.honeyTrees[3].GetKind(), 2);
    EXPECT_EQ(D().farm.honeyTrees[3].hitPoints, 8);

    // Outside the table: cleared, nothing done.
    job.Order(77, 0);
    Roll(0);
    EXPECT_EQ(job.Get(), 0);
    // A rollover without a finished job clears this mark, so the 1 shows that even an unknown id
    // counts as finished.
    EXPECT_EQ(D().GetJobFinished(), 1);

    // Still being built: the carpenter's site is checked instead.
    job.Order(2, 3);
    job.location.mapId = 7;
    Roll(0);
    EXPECT_EQ(job.Get(), 2);
    EXPECT_EQ(D().GetJobFinished(), 0);
}

TEST_F(RolloverTest, BuildingJobsComplete)
{
    FARMMAIN::BuildingJob& job = D().villagers.GetBuildingJob();
    FARMMAIN::HouseState& house = D().farm.house;
    SetToday(FARMMAIN::kSpring, 3);
    // Every job runs on the same spring day and on the same house, so the order of the calls below
    // matters: what a job does depends on the level reached so far.
    auto finish = [&](int32_t id) {
        job.Order(id, 0);
        Roll(0);
        EXPECT_EQ(job.Get(), 0) << id;
    };

    finish(5); // choice A needs a house
    EXPECT_EQ(house.GetChoice(0), 0);
    // Job 1 is ordered three times with three results: level 1 and letter 249, then level 2 and
    // letter 250, then no further level but flag 1.
    finish(1);
    EXPECT_EQ(house.GetLevel(), 1);
    EXPECT_TRUE(house.GetMailFlags().IsKnown(249));
    finish(7);
    EXPECT_EQ(house.GetChoice(0), 2);
    finish(1);
    EXPECT_EQ(house.GetLevel(), 2);
    EXPECT_TRUE(house.GetMailFlags().IsKnown(250));
    finish(1);
    EXPECT_EQ(house.GetLevel(), 2);
    EXPECT_EQ(house.GetFlag(1), 1);
    finish(16);
    EXPECT_EQ(house.GetChoice(3), 2);
    finish(21);
    EXPECT_EQ(house.GetFlag(6), 1);
    finish(4);
    EXPECT_EQ(D().GetByte1(), 1);
    finish(26);
    EXPECT_EQ(house.GetUpgradeA(), 1);

    finish(2);
    finish(3);
    finish(23);
    finish(24);
    EXPECT_EQ(D().farm.coop.GetLevel(), 1u);
    EXPECT_EQ(D().farm.barn.GetLevel(), 1u);
    EXPECT_TRUE(house.GetMailFlags().IsKnown(256));
    EXPECT_TRUE(house.GetMailFlags().IsKnown(257));
    EXPECT_EQ(D().farm.coop.GetFeedBinLevel(), 1u);
    EXPECT_EQ(D().farm.barn.GetFeedBinLevel(), 1u);
    // House above level 1 and every building: both building achievements.
    EXPECT_EQ(m_achieve.Count(31), 1);
    EXPECT_EQ(m_achieve.Count(32), 1);
}

TEST_F(RolloverTest, SmithOrdersOfGoodsSetTheirFlags)
{
    FARMMAIN::SmithOrder& order = D().villagers.GetSmithOrder();
    SetToday(FARMMAIN::kSpring, 3);
    struct Case {
        int32_t order;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        bool (*flag)(const FarmMainData&);
    };
    const Case cases[] = {
        {35, [](const FarmMainData& d) { return d.farm.coop.GetFlagA(); }},
        {36, [](const FarmMainData& d) { return d.farm.barn.GetFlagA(); }},
        {37, [](const FarmMainData& d) { return d.farm.coop.GetFlagB(); }},
        {38, [](const FarmMainData& d) { return d.farm.barn.GetFlagB(); }},
        {40, [](const FarmMainData& d) { return d.farm.barn.GetFlagC(); }},
    };
    for (const Case& c : cases) {
        order.Place(c.order, 0);
        Roll(0);
        EXPECT_TRUE(c.flag(D())) << c.order;
        // Collected later by the script, not here.
        EXPECT_EQ(order.Get(), c.order);
    }
    // Order 39 depends on the house. It has no effect at level 0 but stays placed, so the rollover
    // after the level is raised carries it out without a new Place.
    order.Place(39, 0);
    Roll(0);
    EXPECT_EQ(D().farm.house.GetFlag(7), 0);
    D().farm.house.level = 2;
    Roll(0);
    EXPECT_EQ(D().farm.house.GetFlag(7), 1);
}

TEST_F(RolloverTest, TheFirstDayOfAYearUnlocksItsAchievement)
{
    struct Case {
        int32_t year;
        int32_t day;
        int achievement;
    };
    // Only day 0 counts, and not in every year: year 2 gives achievement 2, year 3 gives 3, year 5
    // gives 4. A 0 in the last column stands for no unlock.
    const Case cases[] = {{2, 1, 0}, {2, 0, 2}, {3, 0, 3}, {4, 0, 0}, {5, 0, 4}};
    for (const Case& c : cases) {
        // CountingAchieve answers IsUnlocked from this map, so clearing it makes each case start
        // with nothing unlocked.
        m_achieve.unlocks.clear();
        SetToday(FARMMAIN::kSpring, c.day, c.year);
        Roll(0);
        if (c.achievement == 0) {
            EXPECT_TRUE(m_achieve.unlocks.empty()) << c.year << " " << c.day;
        } else {
            EXPECT_EQ(m_achieve.Count(c.achievement), 1) << c.year;
            EXPECT_EQ(m_achieve.unlocks.size(), 1u);
        }
    }
    // Once unlocked, never again.
    SetToday(FARMMAIN::kSpring, 0, 5);
    Roll(0);
    EXPECT_EQ(m_achieve.Count(4), 1);
}

TEST_F(RolloverTest, TheLedgerRollsByTheDate)
{
    FARMMAIN::FarmMoney& money = D().money;
    // An ordinary day adds an entry to the days only. The first day of a season starts the days
    // again at one entry and adds a season; the first day of a year adds a year as well.
    SetToday(FARMMAIN::kSpring, 5);
    Roll(0);
    EXPECT_EQ(money.days.entries.size(), 2u);
    EXPECT_EQ(money.seasons.entries.size(), 1u);
    SetToday(FARMMAIN::kSummer, 0);
    Roll(0);
    EXPECT_EQ(money.days.entries.size(), 1u);
    EXPECT_EQ(money.seasons.entries.size(), 2u);
    EXPECT_EQ(money.years.entries.size(), 1u);
    SetToday(FARMMAIN::kSpring, 0, 2);
    Roll(0);
    EXPECT_EQ(money.seasons.entries.size(), 3u);
    EXPECT_EQ(money.years.entries.size(), 2u);
}

TEST_F(RolloverTest, ResetsTheDailyState)
{
    D().dayFlag = 1;
    D().dailyMapMarks = {1, 1};
    D().jobFinished = 1;
    D().countdown.SetFirstId(3);
    D().countdown.Begin();
    D().strayDog.Weaken(40);
    D().forage.dailyValue = 9;
    SetToday(FARMMAIN::kSpring, 8);
    Roll(0);
    EXPECT_EQ(D().dayFlag, 0);
    EXPECT_EQ(D().dailyMapMarks, (std::array<uint8_t, 2>{}));
    EXPECT_EQ(D().jobFinished, 0);
    // A running countdown is moved on instead of reset: begun just before, it stands at 1 after
    // one rollover.
    EXPECT_EQ(D().countdown.days, 1);
    EXPECT_EQ(D().strayDog.GetStrength(), 100);
    // Back to -1 and not to 0, unlike the flags above.
    EXPECT_EQ(D().forage.dailyValue, -1);
}

TEST_F(RolloverTest, TheFirstDayOfASeasonChangesTheField)
{
    D().farm.TileAt(4, 4) = FARMMAIN::FieldTile::Make(FARMMAIN::kSoilDry, FARMMAIN::kKindWeed, FARMMAIN::kStageObject);
    // Day 1 is tried before day 0, because the first day of winter clears the weed and would leave
    // nothing to compare.
    SetToday(FARMMAIN::kWinter, 1);
    Roll(0);
    EXPECT_EQ(D().farm.TileAt(4, 4).stage, FARMMAIN::kStageObject);
    SetToday(FARMMAIN::kWinter, 0);
    Roll(0);
    for (const FARMMAIN::FieldTile& t : D().farm.field) {
        EXPECT_EQ(t.soil, FARMMAIN::kSoilWinter);
    }
    EXPECT_EQ(D().farm.TileAt(4, 4).stage, FARMMAIN::kStageEmpty);
}

TEST_F(RolloverTest, ARecordFromABadSaveRollsOverWithoutHarm)
{
    // Values far outside their ranges are carried along, not repaired: weather 77 becomes today's,
    // and house level 9 and day 400 are still there afterwards. The building order is consumed all
    // the same.
    D().calendar.season = 9;
    D().calendar.day = 0;
    D().calendar.yearLow = -4;
    D().weatherTomorrow = 77;
    D().farm.house.level = 9;
    D().farm.house.upgrade = 200;
    D().farm.TileAt(1, 1) = FARMMAIN::FieldTile::Make(5, 300, 99);
    D().villagers.GetBuildingJob().Order(1, 0);
    D().villagers.GetSmithOrder().Place(-3, 0);
    Roll(255);
    EXPECT_EQ(D().weatherToday, 77);
    // No season of the table: a fine day.
    EXPECT_EQ(D().weatherTomorrow, FARMMAIN::kWeatherSunny);
    EXPECT_EQ(D().villagers.GetBuildingJob().Get(), 0);
    EXPECT_EQ(D().farm.house.level, 9);
    D().calendar.day = 400;
    Roll(255);
    EXPECT_EQ(D().calendar.day, 400);
}

TEST_F(RolloverTest, ExtremeCalendarValuesRollOverWithoutOverflow)
{
    struct Row {
        int32_t yearHigh, yearLow, season, day;
        uint8_t hour;
    };
    const Row rows[] = {
        {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, 6}, {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, 6},
        {INT32_MAX, INT32_MIN, INT32_MIN, 0, 3},         {INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN, 0},
        {INT32_MAX, 0, FARMMAIN::kWinter, 0, 5},         {INT32_MIN, 0, FARMMAIN::kSpring, 0, 2},
    };
    for (const Row& r : rows) {
        // Each row gets a new record, so one row's damage cannot reach the next.
        m_data = std::make_unique<FarmMainData>();
        // Assigned by name because Row lists the high part of the year first, while the calendar's
        // own order starts with the low part.
        D().calendar.yearHigh = r.yearHigh;
        D().calendar.yearLow = r.yearLow;
        D().calendar.season = r.season;
        D().calendar.day = r.day;
        D().calendar.hour = r.hour;
        const FARMMAIN::ScheduleDate date = FARMMAIN::DecodeForSchedule(D().calendar);
        EXPECT_LE(date.year, FARMMAIN::kYearCap);
        // In C++ the remainder of a negative number is negative, so years and days below zero are
        // the rows that put this lower bound to the test.
        EXPECT_GE(date.weekday, 0);
        EXPECT_LE(date.weekday, 6);
        Roll(255);
        D().villagers.DailyUpdate(D().calendar, D().player, D().farm);
    }
}

// The live HUD, its updates counted.
class CountingHud : public CMainScene {
public:
    // Records the call, then passes it on, so the season panel is really brought up to date and
    // can be read afterwards.
    void UpdateObjects(float frameTime) override
    {
        frames.push_back(frameTime);
        CMainScene::UpdateObjects(frameTime);
    }
    std::vector<float> frames;
};

TEST_F(RolloverTest, TheHudShowsTheNewDayAtOnce)
{
    SetToday(FARMMAIN::kAutumn, 11);
    D().weatherTomorrow = FARMMAIN::kWeatherRain;
    Roll(0); // without a HUD nothing is asked
    CountingHud hud;
    CMainSeasonPanel* panel = hud.GetSeasonPanel();
    ASSERT_NE(panel, nullptr);
    // Has to be set again: the first rollover moved the rain to today and, with a draw of 0,
    // forecast sunshine.
    D().weatherTomorrow = FARMMAIN::kWeatherRain;
    Roll(0);
    EXPECT_EQ(panel->GetDate().season, D().calendar.season);
    EXPECT_EQ(panel->GetDate().day, D().calendar.day);
    EXPECT_EQ(panel->GetDate().hour, D().calendar.hour);
    EXPECT_EQ(panel->GetWeatherIndex(), FARMMAIN::kWeatherRain);
    // Exactly one update is asked for, with a frame time of 0, so the panel shows the new day
    // without any animation time passing.
    ASSERT_EQ(hud.frames.size(), 1u);
    EXPECT_EQ(hud.frames[0], 0.0f);
}

TEST(RandomSourceTest, AScriptedSourceLeavesTheGeneratorAsItWas)
{
    // There is no fixture here to restore the generator, so the test saves and puts back the state
    // itself.
    RandomState saved{};
    GetRandomState(saved);
    SetRandomSeed(1, 2, 3, 4);
    const uint32_t first = Random();
    SetRandomSeed(1, 2, 3, 4);
    {
        daytest::ScopedRandomSource source([] { return 0xFFFFFFFFu; });
        EXPECT_EQ(Random(), 0xFFFFFFFFu);
        EXPECT_EQ(Random(), 0xFFFFFFFFu);
    }
    // The closing brace ended the scripted source. The next real draw equals the first one after
    // seeding, so the two scripted draws did not advance the generator.
    EXPECT_EQ(Random(), first);
    SetRandomState(saved);
}

} // namespace
