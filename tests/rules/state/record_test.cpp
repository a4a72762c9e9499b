/*
 * Exercises the farm record and its parts on hand-set values: the two-id countdown, minigame
 * bests, unlock bytes, animal lists, recipe rows and stored names. Most tests build a fresh
 * object, change its public fields and read the result back, often from a table of cases. Two
 * things are shared by the whole process, the play data links and the registered live game, so the
 * tests that change them also put them back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "rules/state/countdown.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"
#include "rules/state/recipebook.h"
#include "rules/state/recipetable.h"
#include "rules/state/storedname.h"
#include "storage/playdata/cplaydata.h"
#include "storage/playdata/playdatalinks.h"

using namespace FARMMAIN;

// Each case plays its steps on one Countdown, and a step's numbers are the state after it. Id 16
// means none. Begin copies the first id into the second and sets two days. The count follows the
// second id: with first 9 and second 16 the days stay at 2. Zero days alone is not ready, as the
// step right after setting the first id shows.
TEST(Countdown, Cases)
{
    enum Op { kSetFirst, kBegin, kClear, kCountDown };
    struct Step {
        Op op;
        // Read by kSetFirst alone; the other operations carry 0 here.
        int32_t arg;
        int32_t first, second;
        int days;
        bool ready;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"no ids: never counted down",
         {{kCountDown, 0, 16, 16, 0, false}, {kBegin, 0, 16, 16, 2, false}, {kCountDown, 0, 16, 16, 2, false},
          {kCountDown, 0, 16, 16, 2, false}}},
        {"ready two rollovers after begin",
         {{kSetFirst, 5, 5, 16, 0, false}, {kCountDown, 0, 5, 16, 0, false}, {kBegin, 0, 5, 5, 2, false},
          {kCountDown, 0, 5, 5, 1, false}, {kCountDown, 0, 5, 5, 0, true}, {kCountDown, 0, 5, 5, 0, true}}},
        {"clear with equal ids clears both",
         {{kSetFirst, 3, 3, 16, 0, false}, {kBegin, 0, 3, 3, 2, false}, {kClear, 0, 16, 16, 2, false}}},
        {"clear keeps a different first id",
         {{kSetFirst, 3, 3, 16, 0, false}, {kBegin, 0, 3, 3, 2, false}, {kSetFirst, 9, 9, 3, 2, false},
          {kClear, 0, 9, 16, 2, false}, {kCountDown, 0, 9, 16, 2, false}}},
    };
    for (const Case& c : cases) {
        Countdown cd;
        int n = 0;
        for (const Step& s : c.steps) {
            switch (s.op) {
            case kSetFirst: cd.SetFirstId(s.arg); break;
            case kBegin: cd.Begin(); break;
            case kClear: cd.Clear(); break;
            case kCountDown: cd.CountDown(); break;
            }
            EXPECT_EQ(cd.GetFirstId(), s.first) << c.what << " step " << n;
            EXPECT_EQ(cd.GetSecondId(), s.second) << c.what << " step " << n;
            EXPECT_EQ(cd.days, s.days) << c.what << " step " << n;
            EXPECT_EQ(cd.IsReady(), s.ready) << c.what << " step " << n;
            ++n;
        }
    }
}

TEST(FarmMainData, FreshValues)
{
    // Default construction must give a usable record by itself. The minigame value starts at 46
    // although the best score starts at 0, and the unlock indexes run from 0 to 20 inclusive.
    const FarmMainData d;
    for (int g = 0; g < 3; ++g) {
        EXPECT_EQ(d.GetMinigameBest(g), 0u);
        EXPECT_EQ(d.GetMinigameValue(g), 46);
    }
    EXPECT_EQ(d.weatherToday, kWeatherSunny);
    EXPECT_EQ(d.weatherTomorrow, kWeatherSunny);
    EXPECT_EQ(d.ball.mapId, kMapNone);
    EXPECT_EQ(d.horseRaceValue, 3);
    EXPECT_EQ(d.countdown.firstId, 16);
    EXPECT_EQ(d.countdown.secondId, 16);
    EXPECT_EQ(d.runOption, 0);
    EXPECT_EQ(d.fieldSwitch, 1);
    EXPECT_EQ(d.faceSwitch, 1);
    EXPECT_EQ(d.nameSwitch, 1);
    EXPECT_EQ(d.recipes.GetRowCount(), 108u);
    EXPECT_TRUE(d.storedNames[0].IsEmpty());
    EXPECT_EQ(d.calendar.GetYear(), 1);
    EXPECT_EQ(d.farm.field.size(), 43u * 25u);
    for (int i = 0; i <= 20; ++i) {
        EXPECT_EQ(d.GetRecordUnlock(i), 0);
    }
}

TEST(FarmMainData, OfferedScores)
{
    FarmMainData d;
    // The score is capped at 99 before it is kept, so 150 is stored as 99. The later offer of 99
    // is then no improvement and is refused, and the value 7 that came with the best stays. An
    // equal score never replaces a best, which is also why 0 is refused on a fresh record.
    EXPECT_TRUE(d.OfferHarvestScore(150, 7));
    EXPECT_EQ(d.GetMinigameBest(kScoreDwarfHarvest), 99u);
    EXPECT_EQ(d.GetMinigameValue(kScoreDwarfHarvest), 7);
    EXPECT_FALSE(d.OfferHarvestScore(99, 8));
    EXPECT_EQ(d.GetMinigameValue(kScoreDwarfHarvest), 7);
    // Each minigame keeps its own best.
    EXPECT_FALSE(d.OfferBreedingScore(0, 1));
    EXPECT_TRUE(d.OfferBreedingScore(40, 2));
    EXPECT_FALSE(d.OfferBreedingScore(40, 3));
    EXPECT_TRUE(d.OfferBreedingScore(41, 4));
    EXPECT_TRUE(d.OfferWateringScore(1, 5));
    EXPECT_EQ(d.GetMinigameBest(kScoreDwarfBreeding), 41u);
    EXPECT_EQ(d.GetMinigameValue(kScoreDwarfBreeding), 4);
    EXPECT_EQ(d.GetMinigameBest(kScoreDwarfWatering), 1u);
    EXPECT_EQ(d.GetMinigameBest(3), 0u);
    // An index outside the three minigames reads 0, not the fresh value of 46.
    EXPECT_EQ(d.GetMinigameValue(-1), 0);
}

TEST(FarmMainData, StoryFlagsAndRecordUnlocks)
{
    FarmMainData d;
    d.SetStoryFlag(2);
    d.SetStoryFlag(4);
    // A negative flag number is dropped; byte 0 is read below to see that it was not touched.
    d.SetStoryFlag(-1);
    EXPECT_EQ(d.GetByte0(), 0);
    EXPECT_EQ(d.GetByte2(), 1);
    d.SetDayFlag();
    EXPECT_EQ(d.dayFlag, 1);

    // Unlock i is kept in byte i + 5, so 0 lands in byte 5 and 20 in byte 25. Indexes 21 and -1
    // are ignored; a write at -1 would otherwise land in byte 4, one of the leading bytes the loop
    // below looks at.
    d.SetRecordUnlock(0, 1);
    d.SetRecordUnlock(20, 1); // the all-records flag
    d.SetRecordUnlock(21, 1);
    d.SetRecordUnlock(-1, 1);
    EXPECT_EQ(d.GetRecordUnlock(0), 1);
    EXPECT_EQ(d.GetRecordUnlock(20), 1);
    EXPECT_EQ(d.GetRecordUnlock(21), 0);
    EXPECT_EQ(d.recordUnlock[5], 1);
    EXPECT_EQ(d.recordUnlock[25], 1);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(d.recordUnlock[static_cast<std::size_t>(i)], 0) << "the five leading bytes stay";
    }
}

TEST(FarmMainData, CopiesByValue)
{
    FarmMainData a;
    a.storedNames[1].Set(u"Kuro");
    a.calendar.day = 12;
    a.weatherTomorrow = kWeatherSnow;
    a.countdown.SetFirstId(4);
    FarmMainData b = a;
    EXPECT_EQ(b.storedNames[1].Get(), u"Kuro");
    EXPECT_EQ(b.calendar.day, 12);
    EXPECT_EQ(b.weatherTomorrow, kWeatherSnow);
    // Changes to the copy must not reach the original, so the name and the calendar may not share
    // storage between records.
    b.storedNames[1].Set(u"Shiro");
    b.calendar.NextDay();
    EXPECT_EQ(a.storedNames[1].Get(), u"Kuro");
    EXPECT_EQ(a.calendar.day, 12);
    a = b;
    EXPECT_EQ(a.storedNames[1].Get(), u"Shiro");
    EXPECT_EQ(a.countdown.GetFirstId(), 4);
}

TEST(FarmMainData, LevelledListEntriesFollowTheRecordsHouse)
{
    FarmMainData data;
    data.dogs.entries[0].present = 1;
    data.dogs.entries[2].present = 1;
    data.dogs.entries[4].present = 1;
    // The highest usable index is 2 x level + 1: entries 0 and 1 at level 0, entries 0 to 3 at
    // level 1. An entry must also be present, so index 1 fails at level 1 although it is in range.
    // Level 9 would allow index 19, and there the list's length is the limit.
    data.farm.house.level = 0;
    EXPECT_TRUE(data.HasLevelledListEntry(0));
    EXPECT_FALSE(data.HasLevelledListEntry(2)); // present, but beyond 2 x 0 + 1
    EXPECT_EQ(data.GetAnimalListEntry(0), &data.dogs.entries[0].dog);
    data.farm.house.level = 1;
    EXPECT_FALSE(data.HasLevelledListEntry(1));
    EXPECT_TRUE(data.HasLevelledListEntry(2));
    EXPECT_FALSE(data.HasLevelledListEntry(4));
    data.farm.house.level = 9; // from a bad save: still five entries
    EXPECT_TRUE(data.HasLevelledListEntry(4));
    EXPECT_FALSE(data.HasLevelledListEntry(5));
    EXPECT_FALSE(data.HasLevelledListEntry(-1));
    // The smallest int, written as a subtraction because 2147483648 does not fit an int. The
    // lookup must turn it down before using it as an index.
    EXPECT_EQ(data.GetAnimalListEntry(-2147483647 - 1), nullptr);
}

TEST(FarmMainData, TheFarmMeetingPointMovesOnceTheCoopIsBuilt)
{
    FarmMainData data;
    EXPECT_EQ(data.GetFarmMeetingPoint().x, 120);
    EXPECT_EQ(data.GetFarmMeetingPoint().y, 186);
    data.farm.coop.level = 1;
    EXPECT_EQ(data.GetFarmMeetingPoint().x, 120);
    EXPECT_EQ(data.GetFarmMeetingPoint().y, 176);
}

TEST(FarmMainData, LearnedRecipeRowsSkipTheUnrecordedAndKindOneRows)
{
    EXPECT_EQ(FarmMainData::GetLearnedRecipeRow(0), -1); // no play data
    pel::PlaydataLinks& links = pel::GetPlaydataLinks();
    // The links are shared by the process, so the whole set is copied here and put back at the
    // end. The checks in between are EXPECT and not ASSERT, since a failed ASSERT would return
    // early and leave the stubs installed.
    const pel::PlaydataLinks saved = links;
    links.recipeRowCount = [] { return 110; };
    links.recipeSecondValue = [](int row) { return row == 3 ? 1 : 0; };
    links.recipeFirstValue = [](int row) { return row + 1; }; // the bit is the row's first value
    // From here the static lookup finds this object; before it existed, the same call gave -1.
    auto playdata = std::make_unique<CPlaydata>();
    for (int bit : {1, 4, 6, 105, 109}) { // rows 0, 3 (kind 1), 5, 104 (unrecorded), 108
        playdata->SetFlag(6, bit, true);
    }
    // The argument counts the learned rows that qualify, not the table's rows. Rows 3 and 104 are
    // passed over, so 0, 1 and 2 give rows 0, 5 and 108, and 3 finds nothing.
    EXPECT_EQ(FarmMainData::GetLearnedRecipeRow(0), 0);
    EXPECT_EQ(FarmMainData::GetLearnedRecipeRow(1), 5);
    EXPECT_EQ(FarmMainData::GetLearnedRecipeRow(2), 108);
    EXPECT_EQ(FarmMainData::GetLearnedRecipeRow(3), -1);
    EXPECT_EQ(FarmMainData::GetLearnedRecipeRow(-1), -1);
    playdata.reset();
    links = saved;
}

TEST(RecipeBook, BuiltInTableWritesThe108Ids)
{
    const RecipeBook book;
    ASSERT_EQ(book.GetRowCount(), 108u);
    EXPECT_EQ(book.rowCount, 108);
    const uint16_t head[] = {23, 24, 25, 26, 27, 28, 21, 34, 40, 76, 96, 77};
    for (std::size_t i = 0; i < std::size(head); ++i) {
        EXPECT_EQ(book.GetRecipeId(i), head[i]) << i;
    }
    EXPECT_EQ(book.GetRecipeId(107), 215);
    // Reading past the last row gives 0, the id that also ends the table, so 0 can never be a
    // recipe.
    EXPECT_EQ(book.GetRecipeId(108), 0);
    EXPECT_EQ(book.GetRecipeId(500), 0);
    std::set<uint16_t> ids;
    for (std::size_t i = 0; i < 108; ++i) {
        ids.insert(book.GetRecipeId(i));
    }
    // As many distinct ids as rows means that no recipe is listed twice.
    EXPECT_EQ(ids.size(), 108u);
    EXPECT_EQ(GetStaticRecipeIds().back(), 0);
    for (uint8_t b : book.knownExtra) {
        EXPECT_EQ(b, 0);
    }
    EXPECT_EQ(book.GetCookFlag(), 0);
}

// A book takes ids until it meets 0, the table ends or it has 128 rows, and equal neighbours make
// one row. In the first case 5, 5, 5 gives one row, 7, 7 another, and the later 5 a third because
// it is not next to the first run. The 9 after the 0 is not reached.
TEST(RecipeBook, FixtureTables)
{
    struct Case {
        const char* what;
        std::vector<uint16_t> table;
        std::vector<uint16_t> rows;
    };
    std::vector<uint16_t> long_;
    std::vector<uint16_t> first128;
    // All 200 ids differ, so no run shortens the list and the row limit alone does the cutting.
    for (uint16_t i = 1; i <= 200; ++i) {
        long_.push_back(i);
        if (i <= 128) {
            first128.push_back(i);
        }
    }
    const Case cases[] = {
        {"runs count once", {5, 5, 5, 7, 7, 5, 0, 9}, {5, 7, 5}},
        {"ends at id 0", {0, 3}, {}},
        {"ends with the table", {8, 9}, {8, 9}},
        {"at most 128 rows", long_, first128},
    };
    for (const Case& c : cases) {
        const RecipeBook book(c.table);
        ASSERT_EQ(book.GetRowCount(), c.rows.size()) << c.what;
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(book.GetRecipeId(i), c.rows[i]) << c.what;
        }
    }
}

TEST(StoredName, SetAndGet)
{
    struct Case {
        std::u16string in, out;
    };
    // This character needs two UTF-16 units. After 14 letters the pair would take units 15 and 16,
    // so it is dropped whole; after 13 it fills the 15 units exactly.
    const std::u16string pair = u"\U0001F404";
    const Case cases[] = {
        {u"", u""},
        {u"ポチ", u"ポチ"},
        {u"ABCDEFGHIJKLMNOPQRST", u"ABCDEFGHIJKLMNO"},
        {std::u16string(u"ab\0cd", 5), u"ab"},
        {u"ABCDEFGHIJKLMN" + pair, u"ABCDEFGHIJKLMN"}, // the pair would straddle the end
        {u"ABCDEFGHIJKLM" + pair, u"ABCDEFGHIJKLM" + pair},
    };
    for (const Case& c : cases) {
        StoredName n;
        // A name is stored first so that its remains would show if a shorter one did not clear the
        // rest.
        n.Set(u"previous name");
        n.Set(c.in);
        EXPECT_EQ(n.Get(), c.out);
        EXPECT_EQ(n.IsEmpty(), c.out.empty());
        EXPECT_EQ(n.text[15], 0);
        for (std::size_t i = 0; i < StoredName::kMaxLength; ++i) {
            // The wide copy holds one 32-bit value for each 16-bit unit, so a surrogate pair takes
            // two entries there and is not joined into one code point.
            EXPECT_EQ(n.wide[i], static_cast<uint32_t>(n.text[i]));
        }
    }
    // A saved name without its terminator still reads at most 15 units.
    StoredName raw;
    raw.text.fill(u'x');
    EXPECT_EQ(raw.Get().size(), 15u);
}

TEST(LiveGame, NoneRegisteredMeansNoFieldGame)
{
    EXPECT_FALSE(IsInFieldGame());
    EXPECT_EQ(GetLiveFarmMainData(), nullptr);
    FarmMainData a, b;
    {
        ScopedLiveGame live(&a);
        EXPECT_TRUE(IsInFieldGame());
        EXPECT_EQ(GetLiveFarmMainData(), &a);
        {
            // Scopes nest: the inner one hides the outer, and leaving it brings the outer record
            // back instead of clearing the registration.
            ScopedLiveGame inner(&b);
            EXPECT_EQ(GetLiveFarmMainData(), &b);
        }
        EXPECT_EQ(GetLiveFarmMainData(), &a);
        // A game may be registered without a record. Being in a field game therefore does not
        // promise a non-null FarmMainData, and callers have to test the pointer itself.
        ScopedLiveGame noRecord(nullptr);
        EXPECT_TRUE(IsInFieldGame());
        EXPECT_EQ(GetLiveFarmMainData(), nullptr);
    }
    EXPECT_FALSE(IsInFieldGame());

    struct Fake : LiveGame {
        FarmMainData* data = nullptr;
        FarmMainData* GetFarmMainData() override { return data; }
    } fake;
    fake.data = &a;
    RegisterLiveGame(&fake);
    EXPECT_EQ(GetLiveGame(), &fake);
    // Unregistering a pointer that is not the registered game changes nothing.
    UnregisterLiveGame(nullptr);
    EXPECT_EQ(GetLiveFarmMainData(), &a);
    // The fake is a local object, so it must be unregistered before the test returns or the
    // registration would dangle.
    UnregisterLiveGame(&fake);
    EXPECT_EQ(GetLiveGame(), nullptr);
}
