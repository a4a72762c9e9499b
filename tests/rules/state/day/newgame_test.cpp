/*
 * Checks the ways a farm record comes into being: built by NewGame, left blank by FromSave, made
 * live from a save by CopyForPlay, or overwritten in place by CopyPlayRecord. The new-game tests
 * steer two separate number sources, Random for the field layout and rand for the link identity,
 * which have to be seeded or scripted before Make runs. The copy tests share ChangedRecord, whose
 * values differ from a new game's so that a field taken over can be told from a fresh one. The
 * rules mode and the generators are process-wide, so the fixture puts them back after each test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "rules/runtime/crand.h"
#include "rules/state/day/rolloverscenario.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/fieldtables.h"
#include "rules/state/rulesmode.h"

using FARMMAIN::FarmMainData;
using FARMMAIN::FarmStock;
using FARMMAIN::FieldTile;
using FARMMAIN::kFieldColumns;
using FARMMAIN::kFieldRows;

namespace {

class NewGameTest : public ::testing::Test {
protected:
    // Mode 1 is the baseline of these tests: it gives 500 starting money, where mode 0 gives 2500
    // and a prepared corner. The random state is read before a test body can seed or draw, so
    // TearDown can undo both.
    void SetUp() override
    {
        m_savedMode = FARMMAIN::GetRulesModeOption();
        FARMMAIN::SetRulesModeOption(1);
        GetRandomState(m_savedRandom);
    }
    void TearDown() override
    {
        SetRandomState(m_savedRandom);
        // An empty function removes a scripted rand. The load test leaves its script installed, so
        // without this line later code in the process would go on drawing 4242.
        SetRuntimeRandSource({});
        FARMMAIN::SetRulesModeOption(m_savedMode);
    }

    // The layout is drawn during this call, so a seed or script set afterwards has no effect on
    // the record. {1, 4} is the birthday, season 1 and day 4.
    static FarmMainData Make() { return FarmMainData::NewGame(u"Farm", u"Robin", {1, 4}, u"Pochi"); }

    // Counts field tiles whose kind lies in first..last, both ends included. The stage must be
    // kStageObject as well, so a crop or grass tile with a kind number in the range is left out.
    static int CountKind(const FarmStock& farm, uint32_t first, uint32_t last)
    {
        int n = 0;
        for (const FieldTile& t : farm.field) {
            // The conditional binds weaker than the && chain, so the whole test picks 1 or 0 and
            // that is what gets added.
            n += t.stage == FARMMAIN::kStageObject && t.kind >= first && t.kind <= last ? 1 : 0;
        }
        return n;
    }

    // Every piece of a large obstacle belongs to a whole 2 x 2 block.
    static bool LargeBlocksWhole(const FarmStock& farm)
    {
        // Starts from every piece found, not only from the upper left one, so a stray right or
        // lower half is noticed even when the rest of its block is gone.
        for (int c = 0; c < kFieldColumns; ++c) {
            for (int r = 0; r < kFieldRows; ++r) {
                const FieldTile& t = farm.TileAt(c, r);
                if (!t.IsLargeObstacle()) {
                    continue;
                }
                // Large kinds start at 30 and come in fours, numbered left to right, then top to
                // bottom. Kind 37 at (21, 9) gives piece 3 and base 34, so its block starts one
                // column left and one row up, at (20, 8).
                const uint32_t piece = (t.kind - 30) % 4;
                const uint32_t base = t.kind - piece;
                const int left = c - static_cast<int>(piece % 2);
                const int top = r - static_cast<int>(piece / 2);
                // Has to come before the inner loop: a piece at the edge may point to a block that
                // reaches outside the field, and TileAt would then be asked for a tile that does
                // not exist.
                if (left < 0 || top < 0 || left + 1 >= kFieldColumns || top + 1 >= kFieldRows) {
                    return false;
                }
                for (uint32_t p = 0; p < 4; ++p) {
                    const FieldTile& o = farm.TileAt(left + static_cast<int>(p % 2), top + static_cast<int>(p / 2));
                    // The exact kind is compared, so two halves of different obstacles lying side
                    // by side do not pass as one block.
                    if (!o.IsLargeObstacle() || o.kind != base + p) {
                        return false;
                    }
                }
            }
        }
        return true;
    }

    int32_t m_savedMode = 1;
    RandomState m_savedRandom{};
};

TEST_F(NewGameTest, StartsTheFirstDayWithTheNamedFarmAndPlayer)
{
    const FarmMainData d = Make();
    // Both names are read from the copy, so they also have to survive the copy constructor.
    FarmMainData copy = d;
    EXPECT_EQ(copy.farm.farmName.Get(), u"Farm");
    EXPECT_EQ(copy.player.GetName(), u"Robin");
    EXPECT_EQ(d.player.GetBirthday().season, 1);
    EXPECT_EQ(d.player.GetBirthday().day, 4);
    EXPECT_EQ(d.calendar.GetYear(), 1);
    EXPECT_EQ(d.calendar.season, FARMMAIN::kSpring);
    EXPECT_EQ(d.calendar.day, 1);
    EXPECT_EQ(d.calendar.hour, 6);
    EXPECT_EQ(d.weatherToday, FARMMAIN::kWeatherSunny);
    EXPECT_EQ(d.weatherTomorrow, FARMMAIN::kWeatherSunny);
    EXPECT_EQ(d.money.GetBalance(), 500u);
    EXPECT_EQ(d.minigameValue[0], 46);
    EXPECT_EQ(d.farm.honeyTrees[0].GetKind(), 2);
    EXPECT_EQ(d.farm.honeyTrees[1].GetKind(), 0);
    EXPECT_EQ(d.farm.house.GetShelfLevel(), 1);
    EXPECT_EQ(d.countdown.GetFirstId(), 16);
    EXPECT_EQ(d.ball.mapId, FARMMAIN::kMapNone);
    EXPECT_EQ(d.linkPartnerId, 0);
    // From column 40 and row 22 to the far edges only ripe grass is accepted, so no obstacle may
    // have been dropped in that part whatever the generator gave.
    for (int c = 40; c < kFieldColumns; ++c) {
        for (int r = 22; r < kFieldRows; ++r) {
            EXPECT_EQ(d.farm.TileAt(c, r).kind, FARMMAIN::kKindGrass);
            EXPECT_EQ(d.farm.TileAt(c, r).stage, FARMMAIN::kStageRipe);
        }
    }
}

TEST_F(NewGameTest, RowsOfFourOrLessPlaceNoLargeObstacle)
{
    // 35 large obstacles x 100 tries x (column, row); every row draw is 4
    // or less. The small obstacles then draw from a seeded generator.
    constexpr int kLargeDraws = 35 * 100 * 2;
    // The standard fixes the output of mt19937 for a given seed, so the small obstacles fall on
    // the same tiles in every run.
    std::mt19937 rest(7);
    int n = 0;
    daytest::ScopedRandomSource source([&]() -> uint32_t {
        const int i = n++;
        // The split at 7000 draws holds only if each try takes exactly two numbers and fails. Even
        // i is a column and is random; odd i is a row and alternates between 0 and 5 << 16, which
        // scales to 4. One accepted row would end its tries early and shift the rest of the
        // script.
        if (i < kLargeDraws) {
            // Row 4 is the highest row that fails: (r x 65535) >> 32 = 4.
            return i % 2 == 1 ? (i % 4 == 1 ? 0u : 5u << 16) : static_cast<uint32_t>(rest());
        }
        return static_cast<uint32_t>(rest());
    });
    const FarmMainData d = Make();
    // With the large obstacles all refused, the small ones must still reach their full numbers:
    // 300 + 50 + 50 = 400 tiles.
    EXPECT_EQ(CountKind(d.farm, 30, 49), 0);
    EXPECT_EQ(CountKind(d.farm, FARMMAIN::kKindWeed, FARMMAIN::kKindWeed), 300);
    EXPECT_EQ(CountKind(d.farm, FARMMAIN::kKindStone, FARMMAIN::kKindStone), 50);
    EXPECT_EQ(CountKind(d.farm, FARMMAIN::kKindBranch, FARMMAIN::kKindBranch), 50);
}

TEST_F(NewGameTest, TheCornerByTheHouseHoldsNoPieceOfALargeObstacle)
{
    // Seeds start at 1 because a xorshift state of four zero words would stay zero; here the first
    // word is at least 1.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SetRandomSeed(seed, seed * 7919u, ~seed, seed * 104729u + 1);
        const FarmMainData d = Make();
        // Both bounds are included, so the corner is 9 x 9 = 81 tiles.
        for (int c = 0; c <= 8; ++c) {
            for (int r = 0; r <= 8; ++r) {
                EXPECT_FALSE(d.farm.TileAt(c, r).IsLargeObstacle()) << "seed " << seed << " at " << c << "," << r;
            }
        }
        EXPECT_TRUE(LargeBlocksWhole(d.farm)) << "seed " << seed;
        // Guards the two checks above: on a field without large obstacles they would hold without
        // testing anything.
        EXPECT_GT(CountKind(d.farm, 30, 49), 0);
    }
}

TEST_F(NewGameTest, TheHalvesCutByTheCornerAreRemoved)
{
    // Rock at (8, 7): its left half falls to the corner, its right half at
    // column 9 must go. A draw d gives ((d x 65535) >> 32) mod n.
    auto drawFor = [](uint32_t v) { return static_cast<uint32_t>(((uint64_t{v} << 32) + 65534) / 65535); };
    // The script is three column and row pairs: (8, 7), (20, 8) and (8, 20). drawFor rounds up so
    // that the scaled draw comes back to v: for 8 it gives 524297, and (524297 x 65535) >> 32 = 8.
    // Rounded down, 524296 would come back as 7 and move the rock.
    std::vector<uint32_t> script{drawFor(8), drawFor(7), drawFor(20), drawFor(8), drawFor(8), drawFor(20)};
    std::size_t n = 0;
    // After six draws the source gives 0, which means row 0 for every further large obstacle. Such
    // rows are refused, so the three scripted rocks stay the only ones.
    daytest::ScopedRandomSource source([&]() -> uint32_t { return n < script.size() ? script[n++] : 0u; });
    const FarmMainData d = Make();
    // The first rock was cut at the corner, the second one at (20, 8) is
    // whole, the third one at (8, 20) too.
    EXPECT_FALSE(d.farm.TileAt(9, 7).IsLargeObstacle());
    EXPECT_FALSE(d.farm.TileAt(9, 8).IsLargeObstacle());
    // A whole rock covers kinds 34 to 37, so its first and last piece are checked here, at (20, 8)
    // and diagonally below at (21, 9). Row 8 alone does not put a tile in the corner; the column
    // has to be 8 or less too.
    EXPECT_EQ(d.farm.TileAt(20, 8).kind, 34u);
    EXPECT_EQ(d.farm.TileAt(21, 9).kind, 37u);
    EXPECT_EQ(d.farm.TileAt(8, 20).kind, 34u);
    EXPECT_TRUE(LargeBlocksWhole(d.farm));
}

TEST_F(NewGameTest, TheEasedStartHasMoneyAndATilledCorner)
{
    // Overrides the mode 1 of SetUp and has to precede Make, since the mode decides the money and
    // the corner while the record is built.
    FARMMAIN::SetRulesModeOption(0);
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        SetRandomSeed(seed, 3u * seed, 5u * seed + 11, 88675123u ^ seed);
        const FarmMainData d = Make();
        EXPECT_EQ(d.money.GetBalance(), 2500u);
        // The prepared patch is 7 columns by 3 rows. Kind 0 is required on all 21 tiles, the
        // unsown ones included.
        for (int c = 0; c <= 6; ++c) {
            for (int r = 0; r <= 2; ++r) {
                const FieldTile& t = d.farm.TileAt(c, r);
                EXPECT_NE(t.stage, FARMMAIN::kStageObject);
                EXPECT_EQ(t.kind, 0u);
            }
        }
        // Column 7 and row 3 would keep pieces of large obstacles, but the
        // corner holds none: nothing is left on them.
        for (int r = 0; r <= 3; ++r) {
            EXPECT_NE(d.farm.TileAt(7, r).stage, FARMMAIN::kStageObject) << "7," << r;
        }
        for (int c = 0; c <= 7; ++c) {
            EXPECT_NE(d.farm.TileAt(c, 3).stage, FARMMAIN::kStageObject);
        }
        // Three tiles stand for the patch: a ripe one at (1, 1), a half-grown one at (5, 2) and a
        // bare one at (3, 1). The ripe crop has grade 0, while the young one still carries 255.
        const FieldTile& ripe = d.farm.TileAt(1, 1);
        EXPECT_EQ(ripe.soil, FARMMAIN::kSoilDry);
        EXPECT_EQ(ripe.stage, FARMMAIN::kStageRipe);
        EXPECT_EQ(ripe.grade, 0);
        EXPECT_EQ(ripe.dayCount, 4);
        const FieldTile& young = d.farm.TileAt(5, 2);
        EXPECT_EQ(young.stage, 2);
        EXPECT_EQ(young.grade, 255);
        EXPECT_EQ(young.dayCount, 2);
        EXPECT_EQ(d.farm.TileAt(3, 1).stage, FARMMAIN::kStageEmpty);
    }
}

TEST_F(NewGameTest, TheLinkIdentityIsNeverZero)
{
    // The three leading zeros must be drawn and refused before 77 is accepted as the identity.
    std::vector<int> draws{0, 0, 0, 77};
    std::size_t n = 0;
    SetRuntimeRandSource([&] { return n < draws.size() ? draws[n++] : 0; });
    EXPECT_EQ(Make().linkId, 77u);
    // All four scripted numbers were used up. The layout does not disturb this count, because it
    // draws from Random and not from rand.
    EXPECT_EQ(n, 4u);

    // The used-up script would answer 0 for every further draw, so it has to go before the real
    // generator is seeded and used.
    SetRuntimeRandSource({});
    SeedRuntimeRand(1);
    for (int i = 0; i < 200; ++i) {
        EXPECT_NE(Make().linkId, 0u);
    }
}

TEST_F(NewGameTest, TheBlankRecordOfASlot)
{
    // Called without a source, FromSave gives the record of an unused slot: both names hold the
    // same placeholder text and the link identity is a fixed 1 instead of a drawn number.
    FarmMainData d = FarmMainData::FromSave();
    EXPECT_EQ(d.farm.farmName.Get(), u"未作成");
    EXPECT_EQ(d.player.GetName(), u"未作成");
    EXPECT_EQ(d.linkId, 1u);
    const FARMMAIN::MapLocation& at = d.player.GetLocation();
    EXPECT_EQ(at.mapId, 2);
    EXPECT_FLOAT_EQ(at.x, 500.0f);
    EXPECT_FLOAT_EQ(at.y, 150.0f);
    EXPECT_EQ(at.direction, 0);
    // No layout, no honey tree, no shelf.
    EXPECT_EQ(CountKind(d.farm, 0, 49), 0);
    // A new game has kind 2 on this tree and shelf level 1, so the zeros show that none of the
    // new-game setup ran.
    EXPECT_EQ(d.farm.honeyTrees[0].GetKind(), 0);
    EXPECT_EQ(d.farm.house.GetShelfLevel(), 0);
}

// A saved record with every field changed from a new game's.
FarmMainData ChangedRecord()
{
    FarmMainData s = FarmMainData::FromSave();
    s.storyFlags = {1, 1, 0, 1};
    s.dayFlag = 1;
    s.minigameBest = {5, 6, 7};
    s.minigameValue = {1, 2, 3};
    s.jobFinished = 1;
    s.dailyMapMarks = {1, 1};
    s.weatherToday = FARMMAIN::kWeatherSnow;
    s.weatherTomorrow = FARMMAIN::kWeatherBlizzard;
    // In order: low and high part of the year, season, day, hour and minute. The load test reads
    // these back field by field.
    s.calendar = {3, 1, FARMMAIN::kWinter, 17, 21, 35};
    s.farm.Construct(u"Saved Farm");
    s.farm.stock = 321;
    s.farm.TileAt(3, 4) = FieldTile::Make(FARMMAIN::kSoilDry, 2, 3);
    s.player = FARMMAIN::PlayerRecord(u"Saved", {2, 9});
    // The assignment above replaces the whole player record, so the stamina has to be set after
    // it.
    s.player.stamina = 77;
    // Earn adds to whatever the blank record holds, which is why the load test compares balances
    // instead of expecting 12345.
    s.money.Earn(12345);
    s.dogs.dogsAcquired = 2;
    s.basket.AddItem(FARMMAIN::ItemRecord{});
    s.basket.SetPosition({30, 4, 5});
    s.ball = {30, 64, 80};
    s.villagers.rec01.friendship = 200;
    s.events.AddPending(12);
    // From here to nameSwitch come fields that CopyForPlay does not take over. Each value must
    // differ from the fresh one (partner 0, empty name, run option 0, switches 1), or the load
    // test could not tell the two apart.
    s.linkId = 999;
    s.linkPartnerId = 5;
    s.linkTradeFlags[3] = 0x40;
    s.storedNames[1].Set(u"Name");
    s.runOption = 1;
    s.fieldSwitch = 0;
    s.faceSwitch = 0;
    s.nameSwitch = 0;
    s.recipes.SetCookFlag(1);
    s.horseRaceValue = 9;
    s.medalCount = 44;
    s.MedalPrize405Flag = 1;
    s.MedalPrize308Flag = 1;
    s.frisbeeRivals[2] = {3, 400};
    // The countdown and the stray dog below also start fresh on a load, at first id 16 and
    // strength 100, so 4 and 3 are chosen to differ.
    s.countdown.SetFirstId(4);
    s.countdown.Begin();
    s.fishBook.entries[1].count = 1;
    s.mine.layout = FARMMAIN::MineFloor::kMiddle;
    s.mine.found10 = 3;
    s.toolUpgrades.done[2] = 1;
    s.toolUpgrades.count[4] = 6;
    s.collection.words[1] = 0x100;
    s.savedValue = 0x1234;
    s.raceBytes[5] = 7;
    s.raceEntries[1] = {1, 2, 3, -4};
    s.raceFlags[2] = 1;
    s.spareInts = {1, 2, 3};
    s.eventLock = 1;
    s.doubleShipment = 1;
    s.forage.dailyValue = 12;
    s.scenery.bits = 0x15;
    s.strayDog.strength = 3;
    s.reservedInts[13] = 0x40;
    s.recordUnlock[7] = 1;
    s.staminaSourceA = 2;
    s.staminaSourceFlags = {1, 1};
    return s;
}

TEST_F(NewGameTest, ALoadedGameTakesAllButTheFreshFields)
{
    // The live record draws a new identity. A constant rand makes it predictable and different
    // from the saved 999.
    SetRuntimeRandSource([] { return 4242; });
    const FarmMainData saved = ChangedRecord();
    FarmMainData live = FarmMainData::CopyForPlay(saved);

    // Literal numbers in this block are the ones ChangedRecord wrote. A field newly added to the
    // record needs a line in both places, or a copy that forgets it goes unnoticed.
    EXPECT_EQ(live.storyFlags, saved.storyFlags);
    EXPECT_EQ(live.dayFlag, 1);
    EXPECT_EQ(live.minigameBest, saved.minigameBest);
    EXPECT_EQ(live.minigameValue, saved.minigameValue);
    EXPECT_EQ(live.jobFinished, 1);
    EXPECT_EQ(live.dailyMapMarks, saved.dailyMapMarks);
    EXPECT_EQ(live.weatherToday, FARMMAIN::kWeatherSnow);
    EXPECT_EQ(live.weatherTomorrow, FARMMAIN::kWeatherBlizzard);
    EXPECT_EQ(live.calendar.yearLow, 3);
    EXPECT_EQ(live.calendar.yearHigh, 1);
    EXPECT_EQ(live.calendar.season, FARMMAIN::kWinter);
    EXPECT_EQ(live.calendar.day, 17);
    EXPECT_EQ(live.calendar.minute, 35);
    EXPECT_EQ(live.farm.farmName.Get(), u"Saved Farm");
    EXPECT_EQ(live.farm.stock, 321u);
    EXPECT_EQ(live.farm.TileAt(3, 4).kind, 2u);
    EXPECT_EQ(live.player.GetName(), u"Saved");
    EXPECT_EQ(live.player.stamina, 77);
    EXPECT_EQ(live.money.GetBalance(), saved.money.GetBalance());
    EXPECT_EQ(live.dogs.dogsAcquired, 2);
    EXPECT_EQ(live.basket.GetCount(), 1);
    EXPECT_EQ(live.basket.GetPosition().mapId, 30);
    EXPECT_EQ(live.ball.x, 64);
    EXPECT_EQ(live.villagers.rec01.friendship, 200u);
    EXPECT_TRUE(live.events.HasPending());
    EXPECT_EQ(live.recipes.GetCookFlag(), 1);
    EXPECT_EQ(live.horseRaceValue, 9);
    EXPECT_EQ(live.medalCount, 44);
    EXPECT_EQ(live.MedalPrize405Flag, 1);
    EXPECT_EQ(live.MedalPrize308Flag, 1);
    EXPECT_EQ(live.frisbeeRivals[2].score, 400);
    EXPECT_EQ(live.fishBook.entries[1].count, 1u);
    EXPECT_EQ(live.spareInts, saved.spareInts);
    EXPECT_EQ(live.eventLock, 1);
    EXPECT_EQ(live.doubleShipment, 1);
    EXPECT_EQ(live.forage.dailyValue, 12);
    EXPECT_EQ(live.scenery.bits, 0x15u);
    EXPECT_EQ(live.reservedInts[13], 0x40);
    EXPECT_EQ(live.recordUnlock[7], 1);
    EXPECT_EQ(live.mine.layout, FARMMAIN::MineFloor::kMiddle);
    EXPECT_EQ(live.mine.found10, 3);
    EXPECT_EQ(live.toolUpgrades.done, saved.toolUpgrades.done);
    EXPECT_EQ(live.toolUpgrades.count[4], 6);
    EXPECT_EQ(live.collection.words, saved.collection.words);
    EXPECT_EQ(live.savedValue, 0x1234u);
    EXPECT_EQ(live.raceBytes, saved.raceBytes);
    EXPECT_EQ(live.raceEntries[1].d, -4);
    EXPECT_EQ(live.raceFlags, saved.raceFlags);

    // Fresh.
    EXPECT_EQ(live.linkId, 4242u);
    EXPECT_EQ(live.linkPartnerId, 0);
    EXPECT_EQ(live.linkTradeFlags, (std::array<uint8_t, 13>{}));
    EXPECT_TRUE(live.storedNames[1].IsEmpty());
    EXPECT_EQ(live.runOption, 0);
    // The saved record holds 0 in these three switches, so the 1 is the starting value and not a
    // copy.
    EXPECT_EQ(live.fieldSwitch, 1);
    EXPECT_EQ(live.faceSwitch, 1);
    EXPECT_EQ(live.nameSwitch, 1);
    EXPECT_EQ(live.countdown.GetFirstId(), 16);
    EXPECT_EQ(live.countdown.GetSecondId(), 16);
    EXPECT_EQ(live.countdown.days, 0);
    EXPECT_EQ(live.strayDog.GetStrength(), 100);
    EXPECT_EQ(live.staminaSourceA, 0u) << "no save holds the stamina sources";
    EXPECT_EQ(live.staminaSourceFlags.b, 0u);
    EXPECT_EQ(live.staminaSourceFlags.c, 0u);
}

TEST_F(NewGameTest, CopyPlayRecordCopiesEveryFieldWithTheFreshOnes)
{
    const FarmMainData saved = ChangedRecord();
    FarmMainData live = FarmMainData::FromSave();
    // The target gets values of its own first, so the checks show that they were overwritten and
    // not merely left at a default.
    live.linkId = 31;
    live.farm.stock = 5;
    live.player.stamina = 12;
    live.CopyPlayRecord(saved);
    // Here CopyPlayRecord parts from CopyForPlay: identity, partner, trade flags, stored names,
    // run option, switches, countdown and stray dog all come from the source.
    EXPECT_EQ(live.linkId, 999u);
    EXPECT_EQ(live.linkPartnerId, 5);
    EXPECT_EQ(live.linkTradeFlags, saved.linkTradeFlags);
    EXPECT_EQ(live.storedNames[1].Get(), u"Name");
    EXPECT_EQ(live.runOption, 1);
    EXPECT_EQ(live.faceSwitch, 0);
    EXPECT_EQ(live.countdown.days, saved.countdown.days);
    EXPECT_EQ(live.strayDog.GetStrength(), saved.strayDog.GetStrength());
    EXPECT_EQ(live.farm.stock, 321u);
    EXPECT_EQ(live.player.stamina, 77);
    EXPECT_EQ(live.ball.mapId, 30);
    EXPECT_EQ(live.calendar.day, 17);
}

TEST_F(NewGameTest, CopyPlayRecordWidensEachNameFromItsText)
{
    FarmMainData saved = ChangedRecord();
    // Text and widened form are made to disagree, which shows the one a copy is built from. 'X'
    // sits only in the widened form, so the 'S' expected below can come only from the text.
    saved.farm.farmName.wide[0] = u'X';
    saved.player.callName.Set(u"Pal");
    // Done after Set, so that nothing Set writes can undo the change.
    saved.player.callName.wide[1] = u'Q';
    // The child goes the other way round: its text is spoiled and its widened form kept, so
    // \"Kid\" has to be rebuilt from the widened one.
    saved.villagers.CreateChild({1, 3});
    saved.villagers.child.SetName(u"Kid");
    // The child's name is set again from the source's widened copy.
    saved.villagers.child.name.text[0] = u'Z';
    FarmMainData live = FarmMainData::FromSave();
    live.CopyPlayRecord(saved);
    EXPECT_EQ(live.farm.farmName.wide[0], uint32_t{u'S'});
    EXPECT_EQ(live.player.GetCallName(), u"Pal");
    ASSERT_NE(live.villagers.GetChildRecord(), nullptr);
    EXPECT_EQ(live.villagers.child.GetName(), u"Kid");
}

TEST_F(NewGameTest, CopyPlayRecordOntoItselfChangesNothing)
{
    FarmMainData live = ChangedRecord();
    live.linkId = 31;
    // An ordinary copy would rebuild this character as 'S' from the text. If the 'X' survives, the
    // self-copy was skipped as a whole and did not just write equal values back.
    live.farm.farmName.wide[0] = u'X';
    live.CopyPlayRecord(live);
    EXPECT_EQ(live.linkId, 31u);
    EXPECT_EQ(live.farm.farmName.wide[0], uint32_t{u'X'});
    EXPECT_EQ(live.farm.stock, 321u);
    EXPECT_EQ(live.storedNames[1].Get(), u"Name");
}

} // namespace
