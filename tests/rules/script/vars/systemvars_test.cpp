/*
 * Sets fields of the game record directly and reads them back through the player's GetVar, or
 * writes with SetVar and checks what reached the record. The ids differ in kind: some are computed
 * on read, some ignore writes, some turn a written value into a flag or hold it to a range, and
 * some also notify the map scene or object manager. Each test or case builds a new VarsGame, so no
 * state carries over.
 */
#include <gtest/gtest.h>

#include <climits>

#include "rules/script/vars/varsfixture.h"

using namespace FARMMAIN;
using varstest::HoneyObjMng;
using varstest::VarsGame;
using varstest::WatchingMapScene;

namespace {

TEST(SystemVars, YearIsCappedAt200)
{
    struct Case {
        int32_t high, low, year;
    };
    // The cases fit high * 7 + low: 4 * 7 + 2 = 30, while 29 * 7 + 6 = 209 is held to 200.
    for (const Case c : {Case{4, 2, 30}, Case{29, 6, 200}, Case{0, 1, 1}}) {
        VarsGame g;
        g.D().calendar.yearHigh = c.high;
        g.D().calendar.yearLow = c.low;
        EXPECT_EQ(g.P().GetVar(0), c.year) << c.high << " " << c.low;
    }
}

TEST(SystemVars, CalendarAndPlayerReads)
{
    VarsGame g;
    CalendarRecord& cal = g.D().calendar;
    cal.season = kAutumn;
    cal.day = 0;
    cal.hour = 13;
    cal.minute = 42;
    // Days are stored from 0 but read from 1, so a stored 9 comes back as 10 from variable 9.
    g.D().player.birthday = {kSummer, 9};
    g.D().player.fatigue = 51;
    EXPECT_EQ(g.P().GetVar(1), kAutumn);
    EXPECT_EQ(g.P().GetVar(2), 1); // the first day of a season
    EXPECT_EQ(g.P().GetVar(3), 13);
    EXPECT_EQ(g.P().GetVar(4), 42);
    EXPECT_EQ(g.P().GetVar(5), cal.GetWeekday());
    EXPECT_EQ(g.P().GetVar(8), kSummer);
    EXPECT_EQ(g.P().GetVar(9), 10);
    // A fatigue of 51 reads as 25, which is half of it rounded down.
    EXPECT_EQ(g.P().GetVar(12), 25);
    EXPECT_EQ(g.P().GetVar(82), 1);
}

TEST(SystemVars, ReadOnlyAndOutOfRangeIdsIgnoreWrites)
{
    VarsGame g;
    g.D().calendar.hour = 7;
    g.P().SetVar(3, 20);
    EXPECT_EQ(g.P().GetVar(3), 7);
    g.P().SetVar(1027, 5);
    EXPECT_EQ(g.P().GetVar(1027), 0);
    // The largest id must be turned away by the range check and not reach a table lookup.
    EXPECT_EQ(g.P().GetVar(UINT32_MAX), 0);
    g.P().SetVar(18, 2);
    EXPECT_EQ(g.P().GetVar(18), 0);
}

TEST(SystemVars, HouseFlagWrites)
{
    VarsGame g;
    // The scene has to exist before the writes, because it counts the refresh requests they send.
    WatchingMapScene scene(&g.D());
    HouseState& house = g.D().farm.house;

    g.P().SetVar(32, 0);
    EXPECT_EQ(house.GetFlag(10), 0); // F21 stays clear
    g.P().SetVar(32, 7);
    EXPECT_EQ(g.P().GetVar(32), 1);
    g.P().SetVar(32, 0);
    EXPECT_EQ(house.GetFlag(10), 1); // and is never cleared

    g.P().SetVar(34, 0);
    EXPECT_EQ(house.GetFlag(13), 1); // F2E by any value
    EXPECT_EQ(g.P().GetVar(34), 1);
    g.P().SetVar(35, 123);
    EXPECT_EQ(house.GetDisplayedItem(), 123);
    // The five writes above ask for two house refreshes between them.
    EXPECT_EQ(scene.refreshes, 2);
}

TEST(SystemVars, HouseFlagReadsFollowTheirOffsets)
{
    VarsGame g;
    HouseState& house = g.D().farm.house;
    // Variable ids do not run in step with the array order. Five flags are set across the two
    // arrays, and five of the reads below must give 1, while 30 and 32 stay 0.
    house.flags = {1, 0, 0, 1, 1, 0, 0, 0, 1, 0}; // F18, record player, F1C, F20
    house.lateFlags = {0, 1, 0};                 // F2D
    EXPECT_EQ(g.P().GetVar(24), 1);
    EXPECT_EQ(g.P().GetVar(33), 1);
    EXPECT_EQ(g.P().GetVar(29), 1);
    EXPECT_EQ(g.P().GetVar(28), 1);
    EXPECT_EQ(g.P().GetVar(30), 0);
    EXPECT_EQ(g.P().GetVar(31), 1);
    EXPECT_EQ(g.P().GetVar(32), 0);
}

// No map scene is created here, so the same writes have to store their value without a scene to
// notify.
TEST(SystemVars, WritesWithoutFieldSceneOnlyStore)
{
    VarsGame g;
    g.P().SetVar(34, 1);
    g.P().SetVar(35, 77);
    EXPECT_EQ(g.P().GetVar(34), 1);
    EXPECT_EQ(g.P().GetVar(35), 77);
}

TEST(SystemVars, FeedStocksAreSetByDifference)
{
    struct Case {
        uint32_t stock;
        int32_t value;
        uint32_t after;
    };
    // The last two rows take the value to the ends of its type. INT32_MIN - 500 does not fit in an
    // int32_t, yet the stock must still end at 0.
    const Case cases[] = {{8, 5, 5}, {8, 2000, 999}, {8, 8, 8}, {8, -3, 0}, {500, INT32_MAX, 999}, {500, INT32_MIN, 0}};
    for (const Case& c : cases) {
        VarsGame g;
        g.D().farm.barn.fodderStock = c.stock;
        g.P().SetVar(45, c.value);
        EXPECT_EQ(g.P().GetVar(45), static_cast<int32_t>(c.after)) << c.value;
        g.D().farm.coop.feedStock = c.stock;
        g.P().SetVar(46, c.value);
        EXPECT_EQ(g.P().GetVar(46), static_cast<int32_t>(c.after)) << c.value;
    }
}

TEST(SystemVars, HoneyIsOnlyCleared)
{
    VarsGame g;
    // Installs itself as the object manager until the test ends, so that requests to hide honey
    // can be counted.
    HoneyObjMng mng;
    g.D().farm.honeyTrees[0].honey = 1;
    g.P().SetVar(47, 1);
    EXPECT_EQ(g.P().GetVar(47), 1);
    EXPECT_TRUE(mng.calls.empty());
    // Clearing honey that is present empties the record and hides it on tree 0, the tree behind
    // variable 47.
    g.P().SetVar(47, 0);
    EXPECT_EQ(g.P().GetVar(47), 0);
    ASSERT_EQ(mng.calls.size(), 1u);
    EXPECT_EQ(mng.calls[0], std::make_pair(0, false));
    g.P().SetVar(51, 0); // no honey there: nothing to hide
    EXPECT_EQ(mng.calls.size(), 1u);
    // A nonzero write cannot create honey; the tree stays empty.
    g.P().SetVar(48, 1);
    EXPECT_EQ(g.P().GetVar(48), 0);
}

TEST(SystemVars, DaysSinceSecondStageAtStageEight)
{
    VarsGame g;
    RelationRecord& r = g.Relation(19);
    r.daysSinceStage = 3;
    r.daysSinceStageB = 8;
    // Only stage 8 exactly gives the count; the neighbours 7 and 9 give 0. The value comes from
    // daysSinceStageB, so the 3 in daysSinceStage must not show up.
    for (uint32_t stage : {7u, 9u}) {
        r.stage = stage;
        EXPECT_EQ(g.P().GetVar(62), 0) << stage;
    }
    r.stage = 8;
    EXPECT_EQ(g.P().GetVar(62), 8);

    RelationRecord& partner = g.Relation(23);
    partner.daysSinceStageB = 4;
    // Variable 80 looks at stageB instead of stage: at 3 it still reads 0, at 4 it gives the days.
    partner.stageB = 3;
    EXPECT_EQ(g.P().GetVar(80), 0);
    partner.stageB = 4;
    EXPECT_EQ(g.P().GetVar(80), 4);
}

TEST(SystemVars, ChildHorseAndDogs)
{
    VarsGame g;
    EXPECT_EQ(g.P().GetVar(54), 0);
    g.P().SetVar(55, 1);
    EXPECT_EQ(g.P().GetVar(55), 0); // no child
    g.D().villagers.CreateChild({kWinter, 4});
    g.D().villagers.child.ageDays = 12;
    EXPECT_EQ(g.P().GetVar(54), 12);
    EXPECT_EQ(g.P().GetVar(56), kWinter);
    EXPECT_EQ(g.P().GetVar(57), 5);
    // With a child present the write is kept, but as a flag: 9 reads back as 1.
    g.P().SetVar(55, 9);
    EXPECT_EQ(g.P().GetVar(55), 1);

    EXPECT_EQ(g.P().GetVar(83), 0);
    EXPECT_EQ(g.P().GetVar(85), 0);
    g.D().farm.StoreHorse(AnimalRecord::MakeHorse({2, 0.0f, 0.0f, 0}, 90, 33));
    EXPECT_EQ(g.P().GetVar(83), 1);
    EXPECT_EQ(g.P().GetVar(84), 1);
    EXPECT_EQ(g.P().GetVar(85), 33);

    // House level 0 leaves one usable dog entry.
    for (auto& e : g.D().dogs.entries) {
        e.present = 1;
        e.dog.head.age = 60;
    }
    // Variable 81 counts dogs only in entries the house level opens, so the same filled table
    // gives 1 at level 0 and 3 at level 1.
    EXPECT_EQ(g.P().GetVar(81), 1);
    g.D().farm.house.level = 1;
    EXPECT_EQ(g.P().GetVar(81), 3);
}

TEST(SystemVars, AnyWriteSetsTheOneWayBytes)
{
    // Even 0 and -5 set the byte to 1, so a script cannot clear it by writing 0.
    for (int32_t value : {0, 1, -5}) {
        VarsGame g;
        g.P().SetVar(912, value);
        g.P().SetVar(913, value);
        EXPECT_EQ(g.P().GetVar(912), 1);
        EXPECT_EQ(g.P().GetVar(913), 1);
    }
}

TEST(SystemVars, StoredValuesAndNotedItem)
{
    VarsGame g;
    g.P().SetVar(902, -77);
    EXPECT_EQ(g.P().GetVar(902), -77);
    g.P().SetVar(61, 0);
    EXPECT_EQ(g.P().GetVar(61), 0);
    // Variable 61 is kept as a flag, whereas 902 above keeps the full signed value.
    g.P().SetVar(61, 4);
    EXPECT_EQ(g.P().GetVar(61), 1);
    EXPECT_EQ(g.P().GetVar(658), kItemNone);
    g.main->SetNotedItem(55);
    EXPECT_EQ(g.P().GetVar(658), 55);
    g.D().player.deepestFirstMine = 12;
    g.D().player.deepestSecondMine = 3;
    EXPECT_EQ(g.P().GetVar(1023), 12);
    EXPECT_EQ(g.P().GetVar(1024), 3);
}

TEST(SystemVars, EventDaysNeedADoneEvent)
{
    VarsGame g;
    g.D().villagers.eventDays = 17;
    EXPECT_EQ(g.P().GetVar(58), 0);
    // The 2 in variable 606 is what opens the read; before it, variable 58 gives 0 although
    // eventDays already holds 17.
    g.P().SetVar(606, 2);
    EXPECT_EQ(g.P().GetVar(58), 17);
}

} // namespace
