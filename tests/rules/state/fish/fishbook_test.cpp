/*
 * Checks the tables and records behind fishing: the book of catches, the table of where and when
 * each catch is found, the values by time of day, and the map rows. The book and the fish table
 * share one catch index, in which finds and junk come before the fish and the legendary fish come
 * last. Achievements, names and map rows go through shared instances, so the tests put their own
 * in place and those must be gone again afterwards. Indexes outside a table give an empty or zero
 * answer throughout.
 */
#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "data/mapinfotable.h"
#include "fishfixture.h"
#include "rules/state/fishbook.h"
#include "rules/state/fishing.h"
#include "support/mapinforows.h"

using namespace FARMMAIN;

TEST(FishBook, RecordCountsAndKeepsTheBiggest)
{
    FishBook book;
    // Record returns true when the size beats the biggest so far, so an equal 90 gives false. The
    // count grows either way: four calls leave a count of 4 and a biggest size of 91.
    EXPECT_TRUE(book.Record(16, 90));
    EXPECT_FALSE(book.Record(16, 80));
    EXPECT_FALSE(book.Record(16, 90));
    EXPECT_TRUE(book.Record(16, 91));
    EXPECT_EQ(book.GetRecordA(16), 4u);
    EXPECT_EQ(book.GetRecordB(16), 91u);
    EXPECT_FALSE(book.Record(4, 0)) << "junk has no size";
    EXPECT_EQ(book.GetRecordA(4), 1u);
    // Valid indexes run from 0 to 66. Record ignores others, and they read back as 0.
    for (int32_t i : {-1, 67, 1000}) {
        EXPECT_FALSE(book.Record(i, 5));
        EXPECT_EQ(book.GetRecordA(i), 0u);
        EXPECT_EQ(book.GetRecordB(i), 0u);
    }
    book.Clear();
    EXPECT_EQ(book.GetRecordA(16), 0u);
    EXPECT_EQ(book.GetRecordB(16), 0u);
}

TEST(FishBook, CountsSaturate)
{
    FishBook book;
    book.entries[20].count = FishBook::kCountLimit;
    // One more catch at the limit leaves the count there instead of letting it wrap around.
    book.Record(20, 1);
    EXPECT_EQ(book.GetRecordA(20), FishBook::kCountLimit);
    book.entries[21].count = FishBook::kCountLimit;
    book.entries[3].count = 500; // finds do not count
    EXPECT_EQ(book.TotalCount(), FishBook::kCountLimit);
    // The total becomes 7 + 8 + 1 = 16 over three kinds. The 500 in entry 3 is still there and is
    // left out of both results.
    book.entries[20].count = 7;
    book.entries[21].count = 8;
    book.entries[66].count = 1;
    EXPECT_EQ(book.TotalCount(), 16u);
    EXPECT_EQ(book.KindsCaught(), 3);
}

TEST(FishBook, AllCaughtLeavesOutTheFishFoundNowhere)
{
    FishBook book;
    for (int32_t i = kFirstFish; i < kCatchCount; ++i) {
        // Indexes 8 to 66 are 59 fish. Without 54 and 65, which the built-in table offers in no
        // season or area, 57 remain.
        if (i != 54 && i != 65) {
            book.entries[static_cast<std::size_t>(i)].count = 1;
        }
    }
    EXPECT_TRUE(book.AllCaught());
    EXPECT_EQ(book.KindsCaught(), 57);
    book.entries[30].count = 0;
    EXPECT_FALSE(book.AllCaught());
}

TEST(FishBook, AchievementsByKindsCaught)
{
    FakeAchieve service;
    FishBook book;
    // Nine kinds are one short of the first achievement; the tenth, recorded further down, unlocks
    // id 9.
    for (int32_t i = kFirstFish; i < kFirstFish + 9; ++i) {
        book.Record(i, 10);
    }
    EXPECT_TRUE(service.unlocked.empty());
    book.Record(0, 0);
    EXPECT_TRUE(service.unlocked.empty()) << "finds are no kind";
    book.Record(kFirstFish + 9, 10);
    EXPECT_EQ(service.unlocked, (std::set<int>{9}));
    book.Record(kFirstFish + 9, 11);
    EXPECT_EQ(service.unlockCalls, 1) << "unlocked once";
    // Brings the book to 50 kinds, by which point id 10 is unlocked.
    for (int32_t i = kFirstFish + 10; i < kFirstFish + 50; ++i) {
        book.Record(i, 10);
    }
    EXPECT_EQ(service.unlocked, (std::set<int>{9, 10}));
    // Index 54 was already recorded by the loop above, so the check leaves out just 65 here. Id 11
    // must come without it.
    for (int32_t i = kFirstFish + 50; i < kCatchCount; ++i) {
        if (i != 54 && i != 65) {
            book.Record(i, 10);
        }
    }
    EXPECT_EQ(service.unlocked, (std::set<int>{9, 10, 11}));
    EXPECT_EQ(service.unlockCalls, 3);
}

TEST(FishBook, NamesNeedTheMessageStore)
{
    struct Case {
        int32_t index;
        int32_t message;
    };
    const Case cases[] = {{0, 29000962}, {2, 30000012}, {5, 29000954}, {7, 29000968}, {8, 29000714},
                          {52, 29000802}, {53, 29000816}, {58, 29000826}, {59, 29000804}, {64, 29000814},
                          {65, 29000828}, {66, 29000830}, {67, -1},      {-1, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(FishBook::GetNameMessageId(c.index), c.message) << c.index;
    }
    EXPECT_TRUE(FishBook::GetName(8).empty()) << "no store";
    {
        // The store is the shared instance inside this block alone. Its destruction at the closing
        // brace is what the null check after the block relies on.
        FakeStore store;
        store.texts[29000714] = u"Bream";
        EXPECT_EQ(FishBook::GetName(8), u"Bream");
        EXPECT_TRUE(FishBook::GetName(67).empty());
        // A text that exists is still withheld while its group is not ready.
        store.ready = false;
        EXPECT_TRUE(FishBook::GetName(8).empty());
    }
    EXPECT_EQ(CMessage::GetInstance(), nullptr);
}

TEST(FishBook, IconsSwapTheLastTwoGroups)
{
    // Indexes 53 to 58 use the icon six higher and 59 to 64 the icon six lower, so 53 gives 059
    // and 64 gives 058.
    const std::pair<int32_t, const char*> icons[] = {
        {0, "fish_000_00"},  {8, "fish_008_00"},  {52, "fish_052_00"}, {53, "fish_059_00"}, {58, "fish_064_00"},
        {59, "fish_053_00"}, {64, "fish_058_00"}, {65, "fish_065_00"}, {66, "fish_066_00"}, {67, ""},
        {-3, ""},
    };
    for (const auto& [index, name] : icons) {
        EXPECT_EQ(FishBook::GetIcon(index), name) << index;
    }
}

TEST(FishTable, BuiltInRowsTheGameGives)
{
    const FishTable& t = FishTable::BuiltIn();
    for (int32_t season = 0; season < 4; ++season) {
        for (int32_t area = 0; area < kFishingAreaCount; ++area) {
            // The sign of a byte names the list: positive is common, negative is rare. Entry 5 is
            // therefore the rare junk, and the magnitude 8 fits any rod.
            const int8_t junk = area <= 6 ? 8 : 0;
            EXPECT_EQ(t.GetByte(4, season, area), junk);
            EXPECT_EQ(t.GetByte(5, season, area), -junk);
            EXPECT_EQ(t.GetByte(54, season, area), 0);
            EXPECT_EQ(t.GetByte(65, season, area), 0);
            EXPECT_EQ(t.GetByte(2, season, area), (season == 3 && area == 4) ? 5 : 0);
            EXPECT_EQ(t.GetByte(66, season, area), (season == 1 && area == 7) ? 6 : 0);
            EXPECT_EQ(t.GetByte(63, season, area), area == 5 ? 6 : 0);
        }
        // Fish 16 moves to the rare list in spring and winter; the magnitude, which decides the
        // rod, stays the same.
        EXPECT_EQ(t.GetByte(16, season, 3), (season == 0 || season == 3) ? -5 : 5);
        EXPECT_EQ(t.GetByte(16, season, 4), (season == 0 || season == 3) ? -6 : 6);
        EXPECT_EQ(t.GetByte(10, season, 2), 3);
        EXPECT_EQ(t.GetByte(59, season, 3), season < 3 ? 6 : 0);
    }
    // A legendary fish has equal smallest and biggest sizes, so its size is fixed: index 61 is
    // 120.
    const uint16_t legendary[] = {150, 100, 120, 80, 155, 50, 50, 200};
    for (int32_t i = kFirstLegendary; i < kCatchCount; ++i) {
        EXPECT_EQ(t.Row(i).minSize, legendary[i - kFirstLegendary]);
        EXPECT_EQ(t.Row(i).maxSize, legendary[i - kFirstLegendary]);
    }
    EXPECT_EQ(t.Row(10).minSize, 10);
    EXPECT_EQ(t.Row(10).maxSize, 15);
    EXPECT_EQ(t.GetByte(10, 0, 8), 0) << "area outside the table";
    EXPECT_EQ(t.GetByte(10, 4, 0), 0) << "season outside the table";
    EXPECT_EQ(t.Row(200).maxSize, 0);
}

TEST(TimeOfDay, TellingLists)
{
    struct Case {
        int32_t hour, minute, season, band;
        uint8_t value;
    };
    // A value holds until the next entry starts: 6:04 still gives 30 and 6:05 gives 29. In band 0,
    // 5:59 lies before the first start and gives 0.
    const Case cases[] = {
        {6, 0, 0, 0, 30},  {6, 4, 0, 0, 30},  {6, 5, 0, 0, 29},  {7, 0, 0, 0, 18},  {7, 5, 0, 0, 17},
        {7, 20, 0, 0, 14}, {7, 29, 0, 0, 14}, {7, 30, 0, 0, 13}, {8, 50, 0, 0, 5},  {9, 0, 0, 0, 4},
        {9, 29, 0, 0, 4},  {9, 30, 0, 0, 3},  {10, 30, 0, 0, 1}, {11, 0, 0, 0, 0},  {11, 59, 0, 0, 0},
        {5, 59, 0, 0, 0},  {0, 0, 0, 3, 30},  {2, 59, 0, 3, 30}, {3, 0, 0, 3, 29},  {3, 12, 0, 3, 28},
        {4, 0, 0, 3, 24},  {4, 10, 0, 3, 23}, {5, 0, 0, 3, 18},  {5, 3, 0, 3, 17},  {5, 53, 0, 3, 1},
        {5, 54, 0, 3, 0},  {6, 0, 1, 0, 20},  {7, 0, 1, 0, 8},   {7, 15, 1, 0, 7},  {8, 0, 1, 0, 4},
        {8, 30, 1, 0, 3},  {10, 0, 1, 0, 0},  {5, 50, 3, 3, 15}, {5, 59, 3, 3, 15}, {0, 0, 3, 3, 30},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeOfDayTable::Lookup(c.hour, c.minute, c.season, c.band), c.value)
            << c.hour << ":" << c.minute << " season " << c.season << " band " << c.band;
    }
}

TEST(TimeOfDay, EveryListFallsWithinItsBand)
{
    // Minutes after midnight. Band 3 runs from midnight to 6, so its start is 0 and the starts do
    // not rise with the band number.
    const uint16_t bandStart[] = {6 * 60, 12 * 60, 18 * 60, 0};
    for (int32_t season = 0; season < 4; ++season) {
        for (int32_t band = 0; band < 4; ++band) {
            const auto& list = TimeOfDayTable::GetList(season, band);
            ASSERT_GE(list.size(), 2u);
            EXPECT_EQ(list.front().start, bandStart[band]);
            EXPECT_EQ(list.front().value, (season == 1 && band == 0) ? 20 : 30);
            EXPECT_EQ(list.back().start, TimeOfDayTable::kEnd);
            // The first entry has nothing before it and the last one holds the end mark, so both
            // are left out. In between, starts must rise, values must fall, and each start must
            // lie within the band's six hours, or 360 minutes.
            for (std::size_t i = 1; i + 1 < list.size(); ++i) {
                EXPECT_GT(list[i].start, list[i - 1].start);
                EXPECT_LT(list[i].value, list[i - 1].value);
                EXPECT_LT(list[i].start, bandStart[band] + 360);
            }
        }
    }
}

TEST(TimeOfDay, IndexesOutsideTheTableGiveZero)
{
    for (const auto& sb : {std::pair{4, 0}, std::pair{-1, 0}, std::pair{0, 4}, std::pair{0, -1}}) {
        EXPECT_EQ(TimeOfDayTable::Lookup(6, 0, sb.first, sb.second), 0);
        // An unknown season or band gives a list of one entry, where a real list has at least two.
        EXPECT_EQ(TimeOfDayTable::GetList(sb.first, sb.second).size(), 1u);
    }
}

TEST(MapInfoTable, RowsOnlyForKnownIds)
{
    // The rows are shared by the whole test program, so this holds as long as no earlier test
    // leaves rows behind.
    for (int32_t id : {0, 2, 572}) {
        EXPECT_EQ(MapInfoTable::GetRow(id), nullptr) << "no rows before the builder";
    }
    static_assert(sizeof(void*) != 8 || sizeof(MapInfoRow) == 72);
    std::vector<MapInfoRow> rows(600);
    rows[2].width = 43;
    rows[572].height = 9;
    UseMapInfoRows(rows);
    ASSERT_NE(MapInfoTable::GetRow(2), nullptr);
    EXPECT_EQ(MapInfoTable::GetRow(2)->width, 43);
    ASSERT_NE(MapInfoTable::GetRow(572), nullptr);
    EXPECT_EQ(MapInfoTable::GetRow(572)->height, 9);
    // 600 rows were given, yet 573 and 599 give null: 572 is the last known id however many rows
    // there are.
    for (int32_t id : {-1, 573, 599, 100000}) {
        EXPECT_EQ(MapInfoTable::GetRow(id), nullptr) << id;
    }
    rows.resize(10);
    UseMapInfoRows(rows);
    // With ten rows the row count is the tighter limit, which makes 9 the last id.
    EXPECT_EQ(MapInfoTable::GetRow(10), nullptr);
    EXPECT_NE(MapInfoTable::GetRow(9), nullptr);
    // Emptying the table keeps it from being read after this test's rows are gone, and restores
    // the state the first loop expects.
    MapInfoTable::Use({});
    EXPECT_EQ(MapInfoTable::GetRow(0), nullptr);
}
