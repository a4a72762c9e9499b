/*
 * Checks a cast from start to end: the place on the map gives a fishing area, area and hour give
 * the wait and the bite window, and CatchFish turns random draws into a catch and records it. Each
 * test scripts the next four draws, which a cast uses in order: group, list if both lists have
 * entries, pick, and size if the fish has a range. The group draw chooses between nothing, finds,
 * junk, fish and legendary fish, with bounds that differ by area. Fish table, texts and play data
 * are reached through shared instances, so they must live while the rules run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <limits>
#include <memory>
#include <set>
#include <vector>

#include "fishfixture.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/fishing.h"
#include "rules/state/playerrecord.h"
#include "storage/playdata/cplaydata.h"

using namespace FARMMAIN;

namespace {

using Script = ScopedRandomScript;

// A fish table of blank rows, used while it lives.
class ScopedFishTable {
public:
    // One blank row for each catch index, so rows can be set by index. A byte of 0 means not found
    // there, so a test meets just the catches it fills in.
    ScopedFishTable() : rows(kCatchCount) {}
    // The body runs before the members are destroyed, so the rules drop the pointer while the
    // table still exists.
    ~ScopedFishTable() { FishTable::Use(nullptr); }
    ScopedFishTable(const ScopedFishTable&) = delete;
    ScopedFishTable& operator=(const ScopedFishTable&) = delete;

    // Call this after filling the rows and again after changing them: it builds a new table from
    // them and makes that the one the rules read.
    void Install()
    {
        table = std::make_unique<FishTable>(rows);
        FishTable::Use(table.get());
    }

    std::vector<FishRow> rows;
    std::unique_ptr<FishTable> table;
};

MapLocation At(int32_t map, float x, float y) { return MapLocation{map, x, y, 0}; }

class Fishing : public ::testing::Test {
protected:
    Fishing() { data.calendar.hour = 10; }

    // The script is a local object, so its draws are in place while the catch runs and the earlier
    // random state comes back on return.
    CatchResult Cast(int32_t area, int32_t rod, std::array<uint32_t, 4> draws)
    {
        Script script(draws);
        return FishingRules::CatchFish(area, rod, data);
    }

    FarmMainData data;
    // Both text sources have to last for the whole test: fish and finds take their names from the
    // store, junk from the item names.
    FakeStore store;
    FakeItemNames itemNames;
};

} // namespace

TEST(ScriptedRandom, GivesTheFourValuesInOrder)
{
    const std::array<uint32_t, 4> values{0u, 0xFFFFFFFFu, 0x12345678u, 42u};
    Script script(values);
    for (uint32_t v : values) {
        EXPECT_EQ(Random(), v);
    }
    // ForScaled rounds up, so scaling its result gives back exactly the number asked for, up to
    // the top value 99999.
    EXPECT_EQ((uint64_t{Script::ForScaled(99999)} * 100000) >> 32, 99999u);
    EXPECT_EQ((uint64_t{Script::ForScaled(37)} * 100000) >> 32, 37u);
}

TEST(FishingArea, RowsInTableOrder)
{
    struct Case {
        int32_t map;
        int32_t cellX, cellY;
        bool extra;
        int32_t area;
    };
    // Areas are rectangles of cells with both ends included: on map 0, x 32 belongs to area 0 and
    // x 31 does not. Area 9 is found with the extra flag alone: cell 51,6 on map 2 gives 9 with it
    // and 8 without.
    const Case cases[] = {
        {0, 32, 40, false, 0},  {0, 76, 72, false, 0},  {0, 31, 40, false, 8},  {0, 50, 25, false, 1},
        {0, 129, 39, false, 1}, {0, 153, 51, false, 2}, {2, 0, 69, false, 3},   {2, 135, 90, false, 3},
        {1, 25, 1, false, 4},   {1, 64, 89, false, 4},  {45, 33, 7, false, 5},  {0, 111, 56, false, 6},
        {0, 119, 64, false, 6}, {7, 41, 56, false, 3},  {7, 163, 66, false, 3}, {9, 33, 36, false, 7},
        {9, 55, 52, false, 7},  {9, 56, 52, false, 8},  {2, 51, 6, false, 8},   {2, 51, 6, true, 9},
        {2, 59, 13, true, 9},   {2, 60, 13, true, 8},   {3, 40, 50, true, 8},   {573, 40, 50, false, 8},
    };
    for (const Case& c : cases) {
        // Any point inside the cell finds it.
        const MapLocation where = At(c.map, c.cellX * 8.0f + 7.9f, c.cellY * 8.0f + 0.5f);
        EXPECT_EQ(FishingRules::FindArea(where, c.extra), c.area)
            << "map " << c.map << " cell " << c.cellX << "," << c.cellY << " extra " << c.extra;
    }
}

TEST(FishingArea, CoordinatesThatAreNoCellGiveNoWater)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Converting NaN, an infinity or a value beyond the int range to an int is undefined in C++,
    // so these have to be caught first. 1.8e10 lies near the edge: divided by the cell size of 8
    // it is 2.25e9, just above the largest 32-bit int, about 2.147e9.
    const float values[] = {nan, inf, -inf, 1e30f, -1e30f, 1.8e10f};
    for (float v : values) {
        // The other coordinate, 400, is cell 50, which lies inside area 0 both ways, so the bad
        // one alone decides the result.
        EXPECT_EQ(FishingRules::FindArea(At(0, v, 400.0f), true), kAreaNoWater) << v;
        EXPECT_EQ(FishingRules::FindArea(At(0, 400.0f, v), true), kAreaNoWater) << v;
    }
    // Truncation, not rounding down: -7 is still in cell 0.
    EXPECT_EQ(FishingRules::FindArea(At(45, -7.0f, -7.0f), false), 5);
    // Here -8 / 8 is exactly -1, a cell outside the area.
    EXPECT_EQ(FishingRules::FindArea(At(45, -8.0f, 0.0f), false), kAreaNoWater);
}

TEST(FishingTiming, WaitByAreaAndHourBand)
{
    struct Case {
        int32_t hour;
        int32_t band;
    };
    // Band 3 wraps around midnight, from 20 to 5, so 23, 0 and 5 all belong to it.
    const Case bands[] = {{5, 3}, {6, 0}, {8, 0}, {9, 1}, {16, 1}, {17, 2}, {19, 2}, {20, 3}, {23, 3}, {0, 3}};
    for (const Case& c : bands) {
        EXPECT_EQ(FishingRules::GetHourBand(c.hour), c.band) << c.hour;
    }
    // Area 0: 4, 6, 3, 5 seconds by band.
    const MapLocation lake = At(0, 40 * 8.0f, 50 * 8.0f);
    // Waits are counted 60 to the second, so the 4 seconds at hour 8 are 240.
    const int32_t waitByHour[][2] = {{8, 240}, {9, 360}, {17, 180}, {20, 300}, {5, 300}};
    for (const auto& w : waitByHour) {
        Script script(Script::Scaled(0));
        const BiteTiming t = FishingRules::GetBiteTiming(lake, w[0]);
        EXPECT_EQ(t.area, 0);
        EXPECT_EQ(t.wait, w[1]) << "hour " << w[0];
    }
    // Area 6 waits 10 seconds at every hour.
    Script script(Script::Scaled(0));
    EXPECT_EQ(FishingRules::GetBiteTiming(At(0, 115 * 8.0f, 60 * 8.0f), 12).wait, 600);
}

TEST(FishingTiming, WindowFromTheDraw)
{
    const MapLocation lake = At(0, 40 * 8.0f, 50 * 8.0f);
    // The window is 6 x (10 + draw mod 11), so it runs from 60 to 120. Draw 10 gives 120, draw 11
    // wraps back to 60, and 99999 leaves a remainder of 9 and gives 114.
    const uint32_t draws[][2] = {{0, 60}, {10, 120}, {11, 60}, {99999, 6 * (10 + 99999 % 11)}};
    for (const auto& d : draws) {
        Script script(Script::Scaled(d[0]));
        EXPECT_EQ(FishingRules::GetBiteTiming(lake, 10).window, d[1]) << d[0];
    }
    // The highest raw value scales to 99999 in 64 bits. A product cut to 32 bits before the shift
    // would leave 0 and a window of 60.
    Script script({0xFFFFFFFFu, 0, 0, 0});
    EXPECT_EQ(FishingRules::GetBiteTiming(lake, 10).window, 6 * (10 + 99999 % 11));
}

TEST(FishingTiming, NoWaterGivesAZeroTiming)
{
    Script script(Script::Scaled(5));
    const BiteTiming t = FishingRules::GetBiteTiming(At(3, 0.0f, 0.0f), 10);
    EXPECT_EQ(t.area, kAreaNoWater);
    EXPECT_EQ(t.wait, 0);
    EXPECT_EQ(t.window, 0);
    // The pond is no fishing water.
    const BiteTiming pond = FishingRules::GetBiteTiming(At(2, 55 * 8.0f, 10 * 8.0f), 10);
    EXPECT_EQ(pond.area, kAreaNoWater);
    EXPECT_EQ(pond.wait, 0);
    // The script's first value is still the next one, so asking where there is no water leaves the
    // random sequence untouched.
    EXPECT_EQ(Random(), Script::ForScaled(5)) << "no draw was taken";
}

TEST_F(Fishing, AreaSixCatchesOnlyTheWinterLegend)
{
    struct Setting {
        int32_t season;
        int32_t rod;
        bool inBook;
        bool catches;
    };
    // Index 61 needs winter, rod 5 or 6, and no entry in the book. The first two rows meet all
    // three; each of the others breaks one of them.
    const Setting settings[] = {
        {kWinter, 5, false, true}, {kWinter, 6, false, true},  {kWinter, 4, false, false},
        {kWinter, 1, false, false}, {kWinter, 6, true, false}, {kSpring, 6, false, false},
        {kSummer, 5, false, false}, {kAutumn, 6, false, false},
    };
    for (const Setting& s : settings) {
        int nothing = 0;
        // Runs through every value of the group draw. Just 97, 98 and 99 reach the legendary
        // group, so 97 of 100 casts give nothing even when the fish can be caught.
        for (uint32_t p = 0; p < 100; ++p) {
            // Cleared before each cast, since one catch puts 61 in the book and would block the
            // later ones.
            data.fishBook.Clear();
            if (s.inBook) {
                data.fishBook.Record(61, 120);
            }
            data.calendar.season = s.season;
            const CatchResult r = Cast(6, s.rod, Script::Scaled(p));
            if (r.IsNothing()) {
                ++nothing;
                EXPECT_TRUE(r.name.empty());
                // The number of catches stands for no legendary fish, because 0 is a real catch
                // index.
                EXPECT_EQ(r.legendaryIndex, kCatchCount);
                EXPECT_EQ(data.fishBook.GetRecordA(61), s.inBook ? 1u : 0u) << "nothing is recorded";
                continue;
            }
            EXPECT_GE(p, 97u);
            EXPECT_EQ(r.index, 61);
            EXPECT_EQ(r.size, 120);
            EXPECT_EQ(r.legendary, 1);
            EXPECT_EQ(r.legendaryIndex, 61);
            EXPECT_EQ(r.item.itemId, 191);
            EXPECT_EQ(r.item.count, 1);
            EXPECT_EQ(r.name, u"m29000808");
            EXPECT_EQ(data.fishBook.GetRecordA(61), 1u);
        }
        EXPECT_EQ(nothing, s.catches ? 97 : 100) << "season " << s.season << " rod " << s.rod;
    }
}

TEST_F(Fishing, DrawsAreScaledInSixtyFourBits)
{
    data.calendar.season = kWinter;
    // The top draw scales to 99999, so p = 99: the legendary group.
    const CatchResult r = Cast(6, 6, {0xFFFFFFFFu, 0, 0, 0});
    EXPECT_EQ(r.index, 61);
}

TEST_F(Fishing, RodLevelChoosesTheCatches)
{
    ScopedFishTable fixture;
    // Spring, area 4: catch index -> byte.
    const std::map<int32_t, int8_t> bytes{{8, 4},  {9, -4}, {10, 8}, {11, -8}, {12, 1},  {13, -2},
                                          {14, 5}, {15, 6}, {16, 7}, {17, -7}, {18, 3},  {19, 0}};
    // The magnitude is matched to the rod: rod 3 takes 4 and 8, rod 0 takes 1 and 8, and rod 6
    // takes each byte but 0. It is no minimum level, as rod 3 misses index 18, whose byte is 3.
    for (const auto& [index, c] : bytes) {
        fixture.rows[static_cast<std::size_t>(index)].where[kSpring][4] = c;
        // The same byte elsewhere must not count.
        fixture.rows[static_cast<std::size_t>(index)].where[kSummer][3] = 4;
    }
    fixture.Install();
    data.calendar.season = kSpring;

    struct Case {
        int32_t rod;
        std::set<int32_t> expected;
    };
    const Case cases[] = {
        {3, {8, 9, 10, 11}},
        {6, {8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
        {0, {10, 11, 12}},
    };
    for (const Case& c : cases) {
        std::set<int32_t> seen;
        // Area 4 fish group: p 37..96; list draw below 70 common, else rare.
        for (uint32_t list : {0u, 69u, 70u, 99u}) {
            // Twelve picks reach past the end of each list. The longest, the common list for rod
            // 6, has seven entries, so no possible catch is missed.
            for (uint32_t pick = 0; pick < 12; ++pick) {
                const CatchResult r = Cast(4, c.rod, Script::Scaled(50, list, pick));
                if (!r.IsNothing()) {
                    seen.insert(r.index);
                }
            }
        }
        EXPECT_EQ(seen, c.expected) << "rod " << c.rod;
    }
}

TEST_F(Fishing, CommonListBelowSeventy)
{
    ScopedFishTable fixture;
    fixture.rows[20].where[kSpring][4] = 3;  // common, rod 2
    fixture.rows[21].where[kSpring][4] = -3; // rare, rod 2
    fixture.Install();
    data.calendar.season = kSpring;
    EXPECT_EQ(Cast(4, 2, Script::Scaled(50, 69, 0)).index, 20);
    EXPECT_EQ(Cast(4, 2, Script::Scaled(50, 70, 0)).index, 21);
    // With one list there is no list draw: the second draw is the pick.
    fixture.rows[21].where[kSpring][4] = 0;
    fixture.rows[22].where[kSpring][4] = 3;
    fixture.Install();
    // If a list draw were still taken, the 1 would be used up by it and the 0 after it would pick
    // 20. As the pick itself, 1 takes the second entry, 22.
    EXPECT_EQ(Cast(4, 2, Script::Scaled(50, 1, 0)).index, 22);
    EXPECT_EQ(Cast(4, 2, Script::Scaled(50, 0, 1)).index, 20);
}

TEST_F(Fishing, GroupZeroAndEmptyListsGiveNothing)
{
    data.calendar.season = kSpring;
    // Area 0: p 0..7 nothing.
    EXPECT_TRUE(Cast(0, 6, Script::Scaled(7)).IsNothing());
    // Area 0 legendary group (p 97..99) in spring: the built-in table has none there.
    EXPECT_TRUE(Cast(0, 6, Script::Scaled(98)).IsNothing());
    // Neither the nothing group nor an empty list may count a catch, whatever the index.
    for (int32_t i = 0; i < kCatchCount; ++i) {
        EXPECT_EQ(data.fishBook.GetRecordA(i), 0u);
    }
}

TEST_F(Fishing, AreasOutsideTheTablesCatchNothing)
{
    data.calendar.season = kSpring;
    // The tables have columns for areas 0 to 7. FindArea can return 8 and 9, so these must be
    // turned away before a table is read or a draw is taken.
    for (int32_t area : {-1, 8, 9, 100}) {
        Script script(Script::Scaled(50));
        EXPECT_TRUE(FishingRules::CatchFish(area, 6, data).IsNothing()) << area;
        EXPECT_EQ(Random(), Script::ForScaled(50)) << "no draw was taken";
    }
    // A season past the last one is turned away in the same manner; with a valid one, this draw
    // falls in the fish group.
    data.calendar.season = 7;
    EXPECT_TRUE(Cast(0, 6, Script::Scaled(50)).IsNothing());
}

TEST_F(Fishing, FindsAndJunk)
{
    data.calendar.season = kWinter;
    // Area 4 group 1 (p 7..16): the winter find 2 with rod 4 (byte 5).
    CatchResult find = Cast(4, 4, Script::Scaled(10));
    EXPECT_EQ(find.index, 2);
    EXPECT_EQ(find.special, 1);
    // A find gives no item. It is told apart by its index, the special mark and a name from the
    // message store.
    EXPECT_EQ(find.item.itemId, kItemNone);
    EXPECT_EQ(find.item.count, 0);
    EXPECT_EQ(find.name, u"m30000012");
    EXPECT_EQ(find.newRecord, 0);
    EXPECT_EQ(data.fishBook.GetRecordA(2), 1u);
    EXPECT_TRUE(Cast(4, 4, Script::Scaled(10)).IsNothing()) << "once per game";

    // Area 0 junk (p 8..12): 4, 6, 7 common and 5 rare, any rod.
    struct Junk {
        uint32_t list, pick;
        int32_t index, item;
    };
    // List draw 0 takes the common list and 99 the rare one. Item ids do not follow the catch
    // order: index 6 gives 327 and index 7 gives 326.
    const Junk junk[] = {{0, 0, 4, 325}, {0, 1, 6, 327}, {0, 2, 7, 326}, {99, 0, 5, 319}};
    for (const Junk& j : junk) {
        const CatchResult r = Cast(0, 1, Script::Scaled(10, j.list, j.pick));
        EXPECT_EQ(r.index, j.index);
        EXPECT_EQ(r.item.itemId, j.item);
        EXPECT_EQ(r.item.count, 1);
        EXPECT_EQ(r.size, 0);
        EXPECT_EQ(r.special, 0);
        EXPECT_EQ(r.legendary, 0);
        EXPECT_EQ(r.name, ItemRecord::FromItemId(j.item).GetNameText());
        EXPECT_FALSE(r.name.empty());
        EXPECT_EQ(data.fishBook.GetRecordA(j.index), 1u);
    }
}

TEST_F(Fishing, NewRecordOnlyAfterAnEarlierCatch)
{
    data.calendar.season = kSummer;
    // Area 3, summer: fish 16 (50..100) is common for rod 4; p 23..96 fish.
    struct Step {
        uint16_t size;
        uint8_t newRecord;
        uint32_t biggest;
    };
    // The first 90 is the biggest so far but has no earlier catch to beat, so it is no new record.
    // 95 after 90 is one, and an equal 95 is not.
    const Step steps[] = {{90, 0, 90}, {80, 0, 90}, {95, 1, 95}, {95, 0, 95}, {100, 1, 100}};
    for (const Step& s : steps) {
        // This rod finds a single list here, so the draws are group, pick and size. The size is 50
        // + draw mod 51, hence a draw of 40 for size 90.
        const CatchResult r = Cast(3, 4, Script::Scaled(50, 0, s.size - 50u));
        EXPECT_EQ(r.index, 16);
        EXPECT_EQ(r.size, s.size);
        EXPECT_EQ(r.item.itemId, 191);
        EXPECT_EQ(r.newRecord, s.newRecord) << s.size;
        EXPECT_EQ(data.fishBook.GetRecordB(16), s.biggest);
    }
    EXPECT_EQ(data.fishBook.GetRecordA(16), 5u);
}

TEST_F(Fishing, SizesAndTheirItems)
{
    ScopedFishTable fixture;
    FishRow& row = fixture.rows[20];
    row.minSize = 20;
    row.maxSize = 60;
    row.where[kSpring][0] = 8;
    FishRow& upside = fixture.rows[21];
    // The smallest size is above the biggest on purpose: the span, 30 - 40 + 1, is -9 and no use
    // as a divisor for the draw, so the rules need a case of their own for it.
    upside.minSize = 40;
    upside.maxSize = 30;
    upside.where[kSpring][1] = 8;
    fixture.Install();
    data.calendar.season = kSpring;
    // Draw -> size 20 + draw mod 41 -> item.
    const uint32_t items[][2] = {{0, 189}, {4, 189}, {5, 190}, {29, 190}, {30, 191}, {40, 191}, {41, 189}};
    // The item changes at sizes 25 and 50: draw 4 gives size 24 and item 189, draw 5 gives 25 and
    // 190, draw 30 gives 50 and 191. Draw 41 wraps back to size 20.
    for (const auto& it : items) {
        const CatchResult r = Cast(0, 1, Script::Scaled(50, 0, it[0]));
        EXPECT_EQ(r.size, 20 + it[0] % 41) << it[0];
        EXPECT_EQ(r.item.itemId, static_cast<int32_t>(it[1])) << it[0];
    }
    // A maximum below the minimum keeps the minimum.
    for (uint32_t d : {0u, 7u, 99999u}) {
        EXPECT_EQ(Cast(1, 1, Script::Scaled(50, 0, d)).size, 40) << d;
    }
    // GetMaxSize returns the stored maximum as it stands, even below the minimum, and 0 for an
    // index outside the table.
    EXPECT_EQ(FishTable::GetMaxSize(21), 30);
    EXPECT_EQ(FishTable::GetMaxSize(67), 0);
    EXPECT_EQ(FishTable::GetMaxSize(-1), 0);
}

TEST_F(Fishing, LegendaryConditions)
{
    ScopedFishTable fixture;
    // Every legendary fish in spring, area 0, for rod 6 only.
    for (int32_t i = kFirstLegendary; i < kCatchCount; ++i) {
        // The built-in row supplies the sizes. Byte 7 is positive for all eight fish, so they form
        // one common list and the second draw is the pick.
        fixture.rows[static_cast<std::size_t>(i)] = FishTable::BuiltIn().Row(i);
        fixture.rows[static_cast<std::size_t>(i)].where[kSpring][0] = 7;
    }
    fixture.Install();
    // Never handed to CatchFish: the rules find the recipe flags through the play data that
    // exists, so it has to outlive all the cases.
    auto playdata = std::make_unique<CPlaydata>();

    const auto recipes = [&](bool on) {
        for (int bit : {58, 65, 66}) {
            playdata->SetFlag(2, bit, on);
        }
    };
    // Each of the three fish items gets the same number, so the total is three times it: 67 gives
    // 201 and passes 200, while 66 gives 198 and does not.
    const auto ship = [&](uint32_t each) {
        for (int32_t id : {189, 190, 191}) {
            ItemLog::Entry& e = data.farm.itemLog.entries[static_cast<std::size_t>(id)];
            e.recorded = 1;
            e.shipped = each;
        }
    };
    // Fills indexes from 8 upwards. 50 kinds end at 57, below the first legendary index 59, so no
    // legendary fish enters the book this way.
    const auto kinds = [&](int32_t n) {
        for (int32_t i = kFirstFish; i < kFirstFish + n; ++i) {
            data.fishBook.entries[static_cast<std::size_t>(i)].count = 1;
        }
    };
    struct Case {
        const char* what;
        int32_t index;
        int32_t hour;
        std::function<void()> setup;
        bool caught;
    };
    // The cases sit on both sides of each limit. 63 asks for 59, 60, 61, 62 and 66 in the book,
    // but not for 65. An entry in the book blocks 61 and 66, while 65 can be caught again.
    const Case cases[] = {
        {"59 with the three recipes", 59, 10, [&] { recipes(true); }, true},
        {"59 without them", 59, 10, [&] { recipes(false); }, false},
        {"59 with two of them", 59, 10, [&] { recipes(true); playdata->SetFlag(2, 65, false); }, false},
        {"60 at 7", 60, 7, [] {}, true},
        {"60 at 8", 60, 8, [] {}, false},
        {"60 at 12", 60, 12, [] {}, false},
        {"60 at 19", 60, 19, [] {}, false},
        {"60 at 20", 60, 20, [] {}, true},
        {"61 any time", 61, 12, [] {}, true},
        {"62 after 200 fish shipped", 62, 12, [&] { ship(67); }, true},
        {"62 after 198", 62, 12, [&] { ship(66); }, false},
        {"63 after five legends", 63, 12, [&] { for (int32_t i : {59, 60, 61, 62, 66}) data.fishBook.Record(i, 1); }, true},
        {"63 after four", 63, 12, [&] { for (int32_t i : {59, 60, 61, 62}) data.fishBook.Record(i, 1); }, false},
        {"64 at 9", 64, 9, [] {}, true},
        {"64 at 8", 64, 8, [] {}, false},
        {"65 any time", 65, 3, [] {}, true},
        {"65 again", 65, 3, [&] { data.fishBook.Record(65, 50); }, true},
        {"66 with 50 kinds", 66, 12, [&] { kinds(50); }, true},
        {"66 with 49 kinds", 66, 12, [&] { kinds(49); }, false},
        {"66 in the book", 66, 12, [&] { kinds(50); data.fishBook.Record(66, 1); }, false},
        {"61 in the book", 61, 12, [&] { data.fishBook.Record(61, 1); }, false},
    };
    for (const Case& c : cases) {
        // A fresh object resets the book, the item log and the calendar, so this must come before
        // the hour is set and the setup runs.
        data = FarmMainData{};
        data.calendar.season = kSpring;
        data.calendar.hour = static_cast<uint8_t>(c.hour);
        // The recipe flags live in the play data, which the reset above does not touch. Without
        // this line they would carry over from one case to the next.
        recipes(false);
        c.setup();
        const uint32_t before = data.fishBook.GetRecordA(c.index);
        // 98 falls in the legendary group, and the second draw is the fish's place in the list, 2
        // for index 61. The condition is tested after the pick, so a fish that fails gives nothing
        // and the list does not close up: at hour 12 place 2 is still 61, although 59 and 60 can't
        // be caught.
        const CatchResult r = Cast(0, 6, Script::Scaled(98, static_cast<uint32_t>(c.index - kFirstLegendary)));
        EXPECT_EQ(!r.IsNothing(), c.caught) << c.what;
        if (c.caught) {
            EXPECT_EQ(r.index, c.index) << c.what;
            EXPECT_EQ(r.legendaryIndex, c.index) << c.what;
            // Compared with the count after setup and not with 1, because "65 again" starts at 1
            // and must reach 2.
            EXPECT_EQ(data.fishBook.GetRecordA(c.index), before + 1) << c.what;
        } else {
            EXPECT_EQ(data.fishBook.GetRecordA(c.index), before) << c.what;
        }
    }
}
