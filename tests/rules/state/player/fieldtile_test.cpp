/*
 * Checks the field's lookup tables and the rules of a single FieldTile. A tile is a soil, a kind,
 * a stage and a few counters. Tools, planting and placing change it at once, DailyUpdate rolls it
 * over one day, and SeasonChange moves it into a new season. Till draws from the runtime rand,
 * which ScopedRuntimeRand fixes; grades, spawns and the return of grass draw from the generator
 * that ScopedNextRandom fixes. Several tests build tiles that play cannot be relied on to produce,
 * such as kinds outside the tables, because a save can hold them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

#include "data/graphicsplaceholderblock.h"
#include "rules/runtime/crand.h"
#include "rules/state/calendar.h"
#include "rules/state/fieldtables.h"
#include "rules/state/fieldtile.h"
#include "randomscript.h"

using namespace FARMMAIN;

namespace {

// Fixes the 15-bit rand for one test.
class ScopedRuntimeRand {
public:
    explicit ScopedRuntimeRand(int value) { SetRuntimeRandSource([value] { return value; }); }
    // Passing an empty source removes the fixed value, so it does not reach the next test.
    ~ScopedRuntimeRand() { SetRuntimeRandSource({}); }
};

// The kind is 0 here but means nothing while the stage is empty.
FieldTile Tilled(uint32_t soil = kSoilDry) { return FieldTile::Make(soil, 0, kStageEmpty); }

// Waters and rolls one sunny spring day.
void WateredDay(FieldTile& t)
{
    // Water has to come first: the roll looks at the soil as it stands, and a dry tile gains no
    // day.
    t.Water();
    t.DailyUpdate(kWeatherSunny, kSpring, 0);
}

} // namespace

TEST(FieldTables, GrowthRowsStartSeededAndEndRipe)
{
    for (uint32_t kind = 0; kind < kCropKindCount; ++kind) {
        const CropRow* crop = GetCropRow(kind);
        ASSERT_NE(crop, nullptr);
        // A growth row covers day 0 to crop->days. It starts at stage 1, reaches 5 on the last day
        // and not sooner, and answers -1 one day later.
        EXPECT_EQ(GetGrowthStage(kind, 0), 1) << kind;
        EXPECT_EQ(GetGrowthStage(kind, crop->days), 5) << kind;
        EXPECT_EQ(GetGrowthStage(kind, crop->days + 1), -1) << kind;
        for (int d = 1; d < crop->days; ++d) {
            EXPECT_LT(GetGrowthStage(kind, d), 5) << kind << " day " << d;
        }
        EXPECT_TRUE(FieldObjectTable::IsCrop(kind));
    }
    EXPECT_EQ(GetGrowthStage(9, 20), 5);
    // Kinds without a growth row and a negative day get the same -1 as a day past the end.
    EXPECT_EQ(GetGrowthStage(23, 1), -1);
    EXPECT_EQ(GetGrowthStage(200, 1), -1);
    EXPECT_EQ(GetGrowthStage(0, -1), -1);
    for (uint32_t kind = kCropKindCount; kind < 60; ++kind) {
        EXPECT_FALSE(FieldObjectTable::IsCrop(kind)) << kind;
    }
}

TEST(FieldTables, HarvestItems)
{
    struct Case {
        uint32_t kind;
        int32_t item;
    };
    // Item 421 stands in rows where nothing is harvested, such as 30, and is also the answer for
    // kinds past the table, such as 51. Kinds 46 to 50 hold 0 instead, which is crop 0's real item
    // as well, so the item number alone cannot say whether a kind gives something; HarvestObjects
    // covers that.
    const Case cases[] = {{0, 0},     {14, 14},   {15, 21},   {16, 22},   {17, 256},  {22, 261},
                          {23, 421},  {24, 317},  {25, 318},  {26, 319},  {27, 372},  {28, 421},
                          {29, 374},  {30, 421},  {45, 421},  {46, 0},    {49, 0},    {50, 0},    {51, 421},
                          {0xFFFFFFFFu, 421}};
    for (const Case& c : cases) {
        EXPECT_EQ(FieldObject::GetItemId(c.kind), c.item) << c.kind;
    }
}

TEST(FieldTables, KindBytesAndWhereAKindYields)
{
    struct Case {
        uint32_t kind;
        std::array<uint8_t, 4> bytes;
        uint8_t count;
    };
    // Kinds 4 and 10 hold the same four bytes but counts of 3 and 255, so the count does not
    // follow from the bytes and is checked on its own.
    const Case cases[] = {
        {0, {0x00, 0xFF, 0xFF, 0x01}, 2},   {4, {0x00, 0x01, 0xFF, 0x02}, 3},   {9, {0x00, 0x01, 0x02, 0x03}, 4},
        {10, {0x00, 0x01, 0xFF, 0x02}, 255}, {13, {0x00, 0xFF, 0xFF, 0x01}, 255}, {16, {0x00, 0x01, 0x02, 0x03}, 4},
        {18, {0x00, 0x01, 0xFF, 0x02}, 3},  {20, {0x00, 0x01, 0x02, 0x03}, 255}, {23, {0xFF, 0xFF, 0xFF, 0xFF}, 255},
        {24, {0x00, 0xFF, 0xFF, 0xFF}, 255}, {45, {0x00, 0xFF, 0xFF, 0xFF}, 255}, {50, {0x00, 0x00, 0x00, 0x00}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FieldObjectTable::Row(c.kind).kindBytes, c.bytes) << c.kind;
        EXPECT_EQ(FieldObjectTable::Row(c.kind).count, c.count) << c.kind;
    }
    // A weed yields from types 5 and 8 alone, while kind 0 yields from the ten types tried.
    for (int32_t type = 0; type <= 9; ++type) {
        EXPECT_EQ(FieldObjectTable::YieldsFrom(kKindWeed, type), type == 5 || type == 8) << type;
        EXPECT_TRUE(FieldObjectTable::YieldsFrom(0, type)) << type;
    }
    for (uint32_t kind = 24; kind <= 29; ++kind) {
        EXPECT_EQ(FieldObjectTable::Row(kind).kindBytes[3], 0xFF) << kind;
    }
}

TEST(FieldTables, KindTableHoldsEveryGivenRow)
{
    struct Given {
        int32_t item;
        std::array<uint8_t, 4> bytes;
        uint8_t count;
        // Records just whether the row has a picture block, not what is in it.
        bool graphics;
    };
    // The position in the array is the kind, so a row inserted in the middle shifts the ones after
    // it. A list that is too short still compiles: the missing rows at the end become zeros with
    // no graphics, which looks just like the rows for 46 to 50.
    const std::array<Given, kFieldKindCount> given{{
        {0, {0x00, 0xFF, 0xFF, 0x01}, 2, true}, // 0
        {1, {0x00, 0xFF, 0xFF, 0x01}, 2, true}, // 1
        {2, {0x00, 0x01, 0xFF, 0x02}, 3, true}, // 2
        {3, {0x00, 0x01, 0xFF, 0x02}, 3, true}, // 3
        {4, {0x00, 0x01, 0xFF, 0x02}, 3, true}, // 4
        {5, {0x00, 0x01, 0x02, 0x03}, 4, true}, // 5
        {6, {0x00, 0x01, 0x02, 0x03}, 4, true}, // 6
        {7, {0x00, 0xFF, 0xFF, 0x01}, 2, true}, // 7
        {8, {0x00, 0x01, 0xFF, 0x02}, 3, true}, // 8
        {9, {0x00, 0x01, 0x02, 0x03}, 4, true}, // 9
        {10, {0x00, 0x01, 0xFF, 0x02}, 255, true}, // 10
        {11, {0x00, 0xFF, 0xFF, 0x01}, 255, true}, // 11
        {12, {0x00, 0xFF, 0xFF, 0x01}, 255, true}, // 12
        {13, {0x00, 0xFF, 0xFF, 0x01}, 255, true}, // 13
        {14, {0x00, 0x01, 0x02, 0x03}, 255, true}, // 14
        {21, {0x00, 0x01, 0x02, 0x03}, 4, true}, // 15
        {22, {0x00, 0x01, 0x02, 0x03}, 4, true}, // 16
        {256, {0x00, 0x01, 0xFF, 0x02}, 3, true}, // 17
        {257, {0x00, 0x01, 0xFF, 0x02}, 3, true}, // 18
        {258, {0x00, 0x01, 0x02, 0x03}, 255, true}, // 19
        {259, {0x00, 0x01, 0x02, 0x03}, 255, true}, // 20
        {260, {0x00, 0x01, 0x02, 0x03}, 4, true}, // 21
        {261, {0x00, 0x01, 0x02, 0x03}, 4, true}, // 22
        {421, {0xFF, 0xFF, 0xFF, 0xFF}, 255, true}, // 23
        {317, {0x00, 0xFF, 0xFF, 0xFF}, 255, true}, // 24
        {318, {0x00, 0xFF, 0xFF, 0xFF}, 255, true}, // 25
        {319, {0x00, 0xFF, 0xFF, 0xFF}, 255, true}, // 26
        {372, {0x00, 0xFF, 0xFF, 0xFF}, 255, true}, // 27
        {421, {0x00, 0xFF, 0xFF, 0xFF}, 255, true}, // 28
        {374, {0x00, 0xFF, 0xFF, 0xFF}, 255, true}, // 29
        {421, {0x00, 0xFF, 0xFF, 0xFF}, 255, true}, // 30
        {421, {0x00, 0xFF, 0xFF, 0xFF}, 255, true}, // 31
        {421, {0x00, 0xFF, 0xFF, 0xFF}, 255, true}, // 32
        {421, {0x00, 0xFF, 0xFF, 0xFF}, 255, true}, // 33
        {421, {0x00, 0xFF, 0xFF, 0xFF}, 255, true}, // 34
        {421, {0x00, 0xFF, 0xFF, 0xFF}, 255, true}, // 35
        {421, {0x00, 0xFF, 0xFF, 0xFF}, 255, true}, // 36
        {421, {0x00, 0xFF, 0xFF, 0xFF}, 255, true}, // 37
        {421, {0x00, 0xFF, 0xFF, 0xFF}, 255, true}, // 38
        {421, {0x00, 0xFF, 0xFF, 0xFF}, 255, true}, // 39
        {421, {0x00, 0xFF, 0xFF, 0xFF}, 255, true}, // 40
        {421, {0x00, 0xFF, 0xFF, 0xFF}, 255, true}, // 41
        {421, {0x00, 0xFF, 0xFF, 0xFF}, 255, true}, // 42
        {421, {0x00, 0xFF, 0xFF, 0xFF}, 255, true}, // 43
        {421, {0x00, 0xFF, 0xFF, 0xFF}, 255, true}, // 44
        {421, {0x00, 0xFF, 0xFF, 0xFF}, 255, true}, // 45
        {0, {0x00, 0x00, 0x00, 0x00}, 0, false}, // 46
        {0, {0x00, 0x00, 0x00, 0x00}, 0, false}, // 47
        {0, {0x00, 0x00, 0x00, 0x00}, 0, false}, // 48
        {0, {0x00, 0x00, 0x00, 0x00}, 0, false}, // 49
        {0, {0x00, 0x00, 0x00, 0x00}, 0, false}, // 50
    }};
    for (uint32_t kind = 0; kind < kFieldKindCount; ++kind) {
        const FieldObjectRow& row = FieldObjectTable::Row(kind);
        const Given& g = given[kind];
        EXPECT_EQ(row.itemId, g.item) << kind;
        EXPECT_EQ(row.kindBytes, g.bytes) << kind;
        EXPECT_EQ(row.count, g.count) << kind;
        EXPECT_EQ(row.graphics != nullptr, g.graphics) << kind;
    }
}

TEST(FieldTables, GraphicsOfTheKindsWithAPicture)
{
    // Goes one past the last row on purpose: Row has to answer for kind 51 too, with no picture.
    for (uint32_t kind = 0; kind <= 51; ++kind) {
        const GraphicsPlaceholderBlock* block = FieldObjectTable::Row(kind).graphics;
        EXPECT_EQ(block != nullptr, kind < 46) << kind;
        if (block != nullptr) {
            EXPECT_EQ(std::count(std::begin(block->bytes), std::end(block->bytes), 0), 128) << kind;
        }
    }
}

TEST(FieldTables, SpawnRowByWeatherAndSeason)
{
    EXPECT_EQ(GetSpawnChances(kWeatherStorm, kSummer)[0], 12);
    EXPECT_EQ(GetSpawnChances(kWeatherStorm, kSummer)[7], 10);
    EXPECT_EQ(GetSpawnChances(kWeatherBlizzard, kWinter)[5], 3);
    EXPECT_EQ(GetSpawnChances(kWeatherSunny, kSummer)[0], 8);
    EXPECT_EQ(GetSpawnChances(kWeatherRain, kSummer)[4], 3);
    EXPECT_EQ(GetSpawnChances(kWeatherSnow, kWinter)[0], 2);
    EXPECT_EQ(GetSpawnChances(kWeatherSunny, kAutumn)[4], 5);
    // Compares addresses, so it proves that season 9 uses the spring row itself and not one with
    // equal numbers.
    EXPECT_EQ(&GetSpawnChances(kWeatherSunny, 9), &GetSpawnChances(kWeatherSunny, kSpring)) << "a saved season out of range";
}

TEST(FieldTileTest, InitialHitPoints)
{
    struct Case {
        uint32_t kind;
        int32_t stage;
        uint8_t hp;
    };
    // Hit points go by ranges of kinds, and the cases sit at their ends: 34 and 37 start with 3,
    // 42 and 45 with 4. The last case repeats kind 34 at stage 0, where it gets 1, so the stage
    // matters as well as the kind.
    const Case cases[] = {{25, 8, 1}, {28, 8, 1}, {29, 8, 6}, {33, 8, 6}, {34, 8, 3}, {37, 8, 3},
                          {38, 8, 6}, {42, 8, 4}, {45, 8, 4}, {46, 8, 6}, {49, 8, 6}, {50, 8, 1},
                          {34, 0, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(FieldTile::Make(0, c.kind, c.stage).hitPoints, c.hp) << c.kind;
    }
}

TEST(FieldTileTest, TillFinds)
{
    struct Case {
        int rand;
        int32_t result;
    };
    // The low byte of the draw picks the find: 0 to 9 gives 2, 10 to 12 gives 4, 13 to 17 gives 3,
    // and from 18 on it is a plain 1. 0x105 shows the masking: its low byte is 5, so it gives 2,
    // where the full 261 would give 1.
    const Case cases[] = {{0, 2}, {9, 2}, {10, 4}, {12, 4}, {13, 3}, {17, 3}, {18, 1}, {255, 1}, {0x105, 2}};
    for (const Case& c : cases) {
        ScopedRuntimeRand rand(c.rand);
        FieldTile t;
        EXPECT_EQ(t.Till(true), c.result) << c.rand;
        EXPECT_EQ(t.soil, kSoilDry);
    }
}

TEST(FieldTileTest, TillOnARainyDayWatersAndTheCropGrowsNextRollover)
{
    // 100 lies in the plain range, so tilling finds nothing and returns 1.
    ScopedRuntimeRand rand(100);
    FieldTile t;
    EXPECT_EQ(t.Till(false), 1);
    // Passing false leaves the new soil watered. The seed planted below can therefore grow at the
    // next roll without a call to Water.
    EXPECT_EQ(t.soil, kSoilWatered);
    EXPECT_EQ(t.Plant(0), 1);
    t.DailyUpdate(kWeatherRain, kSpring, 0);
    EXPECT_EQ(t.dayCount, 1);
    EXPECT_EQ(t.stage, kStageSeeded);
    EXPECT_EQ(t.soil, kSoilWatered) << "the rain waters it again";
}

TEST(FieldTileTest, TillOtherTiles)
{
    ScopedRuntimeRand rand(100);
    // A seed does not stop the hoe and is lost, whereas a crop at stage 3, winter soil and a stone
    // do stop it.
    FieldTile seeded = FieldTile::Make(kSoilDry, 3, kStageSeeded);
    EXPECT_EQ(seeded.Till(true), 1);
    EXPECT_EQ(seeded.stage, kStageEmpty);

    FieldTile winterGrass = FieldTile::Make(kSoilDry, kKindGrass, kStageWinterGrass);
    EXPECT_EQ(winterGrass.Till(false), 1);
    EXPECT_EQ(winterGrass.stage, kStageEmpty);
    EXPECT_EQ(winterGrass.soil, kSoilWatered);

    FieldTile growing = FieldTile::Make(kSoilDry, 3, 3);
    EXPECT_EQ(growing.Till(true), 0);
    FieldTile winter = FieldTile::Make(kSoilWinter, 0, kStageEmpty);
    EXPECT_EQ(winter.Till(true), 0);
    FieldTile stone = FieldTile::Make(kSoilUntilled, kKindStone, kStageObject);
    EXPECT_EQ(stone.Till(true), 0);
}

TEST(FieldTileTest, WateringTwice)
{
    FieldTile t = Tilled();
    EXPECT_EQ(t.Water(), 1);
    // Water returns 1 when it changed the soil, so a watered tile answers 0, as does an untilled
    // one.
    EXPECT_EQ(t.Water(), 0);
    EXPECT_EQ(t.soil, kSoilWatered);
    FieldTile untilled;
    EXPECT_EQ(untilled.Water(), 0);
}

TEST(FieldTileTest, Plant)
{
    FieldTile grass;
    EXPECT_EQ(grass.Plant(kKindGrass), 1);
    // On untilled soil grass stands ripe at once; on tilled soil, below, it stays a seed.
    EXPECT_EQ(grass.stage, kStageRipe);
    EXPECT_EQ(grass.Plant(kKindGrass), 0);

    FieldTile tilledGrass = Tilled();
    EXPECT_EQ(tilledGrass.Plant(kKindGrass), 1);
    EXPECT_EQ(tilledGrass.stage, kStageSeeded);
    WateredDay(tilledGrass);
    EXPECT_EQ(tilledGrass.stage, kStageSeeded) << "grass seed on tilled soil never grows";
    EXPECT_EQ(tilledGrass.dayCount, 0);

    FieldTile untilled;
    // A crop, unlike grass, needs tilled soil.
    EXPECT_EQ(untilled.Plant(4), 0);
}

TEST(FieldTileTest, CropZeroIsRipeAfterFourWateredDays)
{
    FieldTile t = Tilled();
    ASSERT_EQ(t.Plant(0), 1);
    // The stage after each watered day. It stands still on day 3 and then jumps from 2 to 5, so
    // stages need not rise one at a time.
    const int32_t stages[] = {1, 2, 2, 5};
    for (int32_t s : stages) {
        EXPECT_NE(t.stage, kStageRipe);
        WateredDay(t);
        EXPECT_EQ(t.stage, s);
    }
    // 255 is the value for no grade.
    EXPECT_NE(t.grade, 255) << "a grade is drawn on ripening";
    const RucksackSlot got = t.Harvest();
    EXPECT_EQ(got.itemId, 0);
    EXPECT_EQ(got.count, 1);
    EXPECT_EQ(t.stage, kStageEmpty);
    // Crop 0 does not regrow: the harvest empties the tile and sets its days back to 0.
    EXPECT_EQ(t.dayCount, 0);
}

TEST(FieldTileTest, CropTwoRegrows)
{
    FieldTile t = Tilled();
    ASSERT_EQ(t.Plant(2), 1);
    for (int d = 0; d < 9; ++d) {
        WateredDay(t);
    }
    ASSERT_EQ(t.stage, kStageRipe);
    EXPECT_EQ(t.Harvest().itemId, 2);
    EXPECT_EQ(t.stage, 2);
    // Crop 2 ripens on day 9 and a harvest puts it back to day 4, not to 0. It therefore needs
    // five more watered days: four that leave it unripe and a fifth that ripens it.
    EXPECT_EQ(t.dayCount, 4);
    for (int d = 0; d < 4; ++d) {
        WateredDay(t);
        EXPECT_NE(t.stage, kStageRipe) << d;
    }
    WateredDay(t);
    EXPECT_EQ(t.stage, kStageRipe);
}

TEST(FieldTileTest, DryDaysDoNotGrow)
{
    FieldTile t = Tilled();
    t.Plant(0);
    t.DailyUpdate(kWeatherSunny, kSpring, 0);
    EXPECT_EQ(t.dayCount, 0);
    EXPECT_EQ(t.soil, kSoilDry);
}

TEST(FieldTileTest, SeedOutOfSeasonIsCleared)
{
    // The soil is watered, so the seed goes because of the season and not for lack of water.
    FieldTile t = Tilled(kSoilWatered);
    t.Plant(5); // a summer crop
    t.DailyUpdate(kWeatherSunny, kSpring, 0);
    EXPECT_EQ(t.stage, kStageEmpty);
}

TEST(FieldTileTest, HammerAndAxe)
{
    struct Case {
        bool hammer;
        uint32_t kind;
        // Blows struck one after another on the same tile; results holds the answer to each at the
        // same position.
        std::vector<int32_t> powers;
        std::vector<int32_t> results;
        bool gone;
    };
    // Kind 34 shows the rule: power 1 is too weak and returns 2, three blows of power 2 return 7,
    // 7 and then 12 as it breaks, and one blow of power 4 breaks it at once. The two tools have
    // separate result codes: 4 means a broken kKindHeavy for the hammer, but a kind 30 that still
    // stands for the axe.
    const Case cases[] = {
        {true, 34, {1}, {2}, false},
        {true, 34, {2, 2, 2}, {7, 7, 12}, true},
        {true, 34, {4}, {12}, true},
        {true, 38, {2, 3}, {2, 13}, false},
        {true, 42, {5, 8}, {19, 24}, true},
        {true, kKindStone, {0, 1}, {2, 3}, true},
        {true, kKindSmallA, {1}, {5}, true},
        {true, kKindSmallB, {1}, {6}, true},
        {true, kKindHeavy, {3, 9}, {2, 4}, true},
        {true, kKindBranch, {4}, {0}, false},
        {false, kKindBranch, {1}, {1}, true},
        {false, 30, {1, 2}, {4, 2}, false},
        {false, 46, {9}, {6}, true},
        {false, kKindStone, {3}, {0}, false},
    };
    for (const Case& c : cases) {
        FieldTile t = FieldTile::Make(kSoilUntilled, c.kind, kStageObject);
        // The tile is not rebuilt between blows, so damage carries over to the next one.
        for (std::size_t i = 0; i < c.powers.size(); ++i) {
            const int32_t r = c.hammer ? t.Hammer(c.powers[i]) : t.Chop(c.powers[i]);
            EXPECT_EQ(r, c.results[i]) << c.kind << " hit " << i;
        }
        EXPECT_EQ(t.stage == kStageEmpty, c.gone) << c.kind;
    }

    FieldTile tilled = Tilled(kSoilWatered);
    EXPECT_EQ(tilled.Chop(3), 0);
    EXPECT_EQ(tilled.soil, kSoilWatered);
    // On empty tilled soil the hammer undoes the tilling, even with power 0; the axe leaves it
    // alone.
    EXPECT_EQ(tilled.Hammer(0), 1);
    EXPECT_EQ(tilled.soil, kSoilUntilled);

    FieldTile winterRock = FieldTile::Make(kSoilWinter, 34, kStageObject);
    EXPECT_EQ(winterRock.Hammer(9), 12);
    // Breaking the rock must not turn winter soil into untilled soil.
    EXPECT_EQ(winterRock.soil, kSoilWinter);
}

TEST(FieldTileTest, Cut)
{
    FieldTile grass = FieldTile::Make(kSoilUntilled, kKindGrass, kStageRipe);
    EXPECT_EQ(grass.Cut(), 1);
    EXPECT_EQ(grass.stage, kStageEmpty);
    FieldTile weed = FieldTile::Make(kSoilUntilled, kKindWeed, kStageObject);
    // Ripe grass answers 1; a weed or a crop past the seed answers 2.
    EXPECT_EQ(weed.Cut(), 2);
    FieldTile crop = FieldTile::Make(kSoilDry, 4, 3);
    EXPECT_EQ(crop.Cut(), 2);
    FieldTile seeded = FieldTile::Make(kSoilDry, 4, kStageSeeded);
    EXPECT_EQ(seeded.Cut(), 0);
    FieldTile emptyWithOldKind = FieldTile::Make(kSoilUntilled, kKindWeed, kStageEmpty);
    // An emptied tile can keep its old kind, so the stage has to be looked at before the kind.
    EXPECT_EQ(emptyWithOldKind.Cut(), 0);
}

TEST(FieldTileTest, HarvestObjects)
{
    FieldTile weed = FieldTile::Make(kSoilUntilled, kKindWeed, kStageObject);
    EXPECT_EQ(weed.Harvest().itemId, 317);
    EXPECT_EQ(weed.stage, kStageEmpty);

    FieldTile stump = FieldTile::Make(kSoilUntilled, 31, kStageObject);
    // The row of kind 31 names item 421, so no item comes off and the object has to stay.
    EXPECT_FALSE(stump.Harvest().HoldsItem());
    EXPECT_EQ(stump.stage, kStageObject);

    // The large stump's rows name item 0: nothing comes off and it stays;
    // so does the spare kind 50, which only a save can hold.
    for (uint32_t kind = 46; kind <= 50; ++kind) {
        FieldTile large = FieldTile::Make(kSoilUntilled, kind, kStageObject);
        EXPECT_FALSE(large.Harvest().HoldsItem()) << kind;
        EXPECT_EQ(large.stage, kStageObject);
        EXPECT_EQ(large.kind, kind);
    }

    FieldTile grass = FieldTile::Make(kSoilUntilled, kKindGrass, kStageRipe);
    // Ripe grass comes off with Cut. Harvest must leave it standing even though its stage is ripe.
    EXPECT_FALSE(grass.Harvest().HoldsItem());
    EXPECT_EQ(grass.stage, kStageRipe);

    FieldTile growing = FieldTile::Make(kSoilDry, 0, 3);
    EXPECT_FALSE(growing.Harvest().HoldsItem());
    EXPECT_EQ(growing.stage, 3);
}

TEST(FieldTileTest, PlaceItems)
{
    struct Case {
        int32_t item;
        bool placed;
        uint32_t kind;
    };
    // Items 371 and 372 both become kKindSmallA, so the tile does not remember which was placed.
    // 317 is refused although it is the item a harvested weed gives.
    const Case cases[] = {{318, true, kKindStone}, {319, true, kKindBranch}, {371, true, kKindSmallA},
                          {372, true, kKindSmallA}, {374, true, kKindHeavy},  {317, false, 0},
                          {0, false, 0},            {-1, false, 0}};
    for (const Case& c : cases) {
        FieldTile t = Tilled();
        EXPECT_EQ(t.CanPlaceItem(c.item), c.placed) << c.item;
        EXPECT_EQ(t.PlaceItem(c.item), c.placed) << c.item;
        if (c.placed) {
            EXPECT_EQ(t.stage, kStageObject);
            EXPECT_EQ(t.kind, c.kind);
            // Placing an object undoes the tilling. Winter soil, further down, stays winter soil.
            EXPECT_EQ(t.soil, kSoilUntilled);
            EXPECT_EQ(t.hitPoints, t.InitialHitPoints());
        } else {
            EXPECT_EQ(t.stage, kStageEmpty);
        }
    }
    FieldTile winterGrass = FieldTile::Make(kSoilWinter, kKindGrass, kStageWinterGrass);
    // Winter grass gives way to a placed object, while a growing crop does not.
    EXPECT_TRUE(winterGrass.PlaceItem(374));
    EXPECT_EQ(winterGrass.soil, kSoilWinter);
    EXPECT_EQ(winterGrass.hitPoints, 6);
    FieldTile crop = FieldTile::Make(kSoilDry, 0, 3);
    EXPECT_FALSE(crop.PlaceItem(318));
}

TEST(FieldTileTest, GradeDraw)
{
    struct Case {
        int32_t level;
        uint32_t percent;
        uint8_t grade;
    };
    // The draw is measured against limits for the level: at level 0 grade 1 starts at 90, at level
    // 4 it starts at 15. Level -3 draws like level 0.
    const Case cases[] = {
        {0, 99, 1}, {0, 89, 0}, {0, 90, 1}, {2, 95, 3}, {4, 0, 0}, {4, 14, 0}, {4, 15, 1},
        {4, 50, 2}, {4, 99, 4},
        // A saved upgrade level above 4 draws from the level-4 row.
        {7, 0, 0},  {7, 15, 1}, {7, 50, 2}, {7, 99, 4}, {-3, 99, 1},
    };
    for (const Case& c : cases) {
        FieldTile t = FieldTile::Make(kSoilWatered, 0, 2);
        // Crop 0 ripens on day 4, so a single roll from day 3 on watered soil brings it to the
        // grade draw.
        t.dayCount = 3;
        {
            // The block ends the fixed draw straight after the update.
            ScopedNextRandom next(ScopedNextRandom::ForPercent(c.percent));
            t.DailyUpdate(kWeatherSunny, kSpring, c.level);
        }
        ASSERT_EQ(t.stage, kStageRipe);
        EXPECT_EQ(t.grade, c.grade) << "level " << c.level << " draw " << c.percent;
        EXPECT_EQ(t.GetHarvestGrade(), c.grade);
    }
}

TEST(FieldTileTest, DailySpawns)
{
    // Row 8 (storm): weed below 10, stone below 13, branch below 15 on
    // untilled soil; untill below 4, weed below 7, stone below 9 on tilled.
    struct Case {
        uint32_t soil;
        uint32_t byte;
        int32_t stage;
        uint32_t kind;
        uint32_t soilAfter;
    };
    // The limits add up, so the byte falls into one band: on untilled soil 9 is a weed, 12 a
    // stone, 14 a branch and 15 nothing. On tilled soil 3 just undoes the tilling, while a weed or
    // stone undoes it as well as standing there. With 9 nothing spawns and the storm waters the
    // tile instead.
    const Case cases[] = {
        {kSoilUntilled, 9, kStageObject, kKindWeed, kSoilUntilled},
        {kSoilUntilled, 12, kStageObject, kKindStone, kSoilUntilled},
        {kSoilWinter, 14, kStageObject, kKindBranch, kSoilWinter},
        {kSoilUntilled, 15, kStageEmpty, 0, kSoilUntilled},
        {kSoilDry, 3, kStageEmpty, 0, kSoilUntilled},
        {kSoilDry, 6, kStageObject, kKindWeed, kSoilUntilled},
        {kSoilDry, 8, kStageObject, kKindStone, kSoilUntilled},
        {kSoilDry, 9, kStageEmpty, 0, kSoilWatered},
    };
    for (const Case& c : cases) {
        FieldTile t = FieldTile::Make(c.soil, 0, kStageEmpty);
        {
            // The spawn rule reads the top byte of the 32-bit draw, so the byte is shifted there.
            ScopedNextRandom next(c.byte << 24);
            t.DailyUpdate(kWeatherStorm, kSummer, 0);
        }
        EXPECT_EQ(t.stage, c.stage) << c.soil << "/" << c.byte;
        // An empty tile's kind is left over and not compared.
        if (c.stage != kStageEmpty) {
            EXPECT_EQ(t.kind, c.kind) << c.soil << "/" << c.byte;
        }
        EXPECT_EQ(t.soil, c.soilAfter) << c.soil << "/" << c.byte;
    }

    // A tile that already holds an object draws as well: here kKindSmallA turns into kKindSmallB.
    FieldTile small = FieldTile::Make(kSoilUntilled, kKindSmallA, kStageObject);
    {
        ScopedNextRandom next(11u << 24);
        small.DailyUpdate(kWeatherStorm, kSummer, 0);
    }
    EXPECT_EQ(small.kind, kKindSmallB);

    // Crop 5 is in season in summer, so the loss comes from the storm. The same byte 9 does
    // nothing to an empty tilled tile.
    FieldTile seed = FieldTile::Make(kSoilDry, 5, kStageSeeded);
    {
        ScopedNextRandom next(9u << 24);
        seed.DailyUpdate(kWeatherStorm, kSummer, 0);
    }
    EXPECT_EQ(seed.stage, kStageEmpty) << "the storm takes the seed";
}

TEST(FieldTileTest, SeasonChanges)
{
    // The same eight tiles go through summer and winter as separate copies, and spring continues
    // from the winter result. The checks go by position in this list.
    std::vector<FieldTile> field = {
        FieldTile::Make(kSoilDry, 0, 3),                       // spring crop
        FieldTile::Make(kSoilWatered, 1, kStageSeeded),        // spring seed
        FieldTile::Make(kSoilDry, 5, 2),                       // summer crop
        FieldTile::Make(kSoilUntilled, kKindGrass, kStageRipe),
        FieldTile::Make(kSoilUntilled, kKindWeed, kStageObject),
        FieldTile::Make(kSoilUntilled, 34, kStageObject),
        FieldTile::Make(kSoilDry, 0, kStageEmpty),
        FieldTile::Make(kSoilDry, 60, 3),                      // kind from a save
    };

    std::vector<FieldTile> summer = field;
    for (FieldTile& t : summer) {
        t.SeasonChange(kSummer);
    }
    // A growing spring crop withers and keeps its soil, while a seed simply disappears. The summer
    // crop at index 2, up before its season began, is cleared and not withered.
    EXPECT_EQ(summer[0].stage, kStageWithered);
    EXPECT_EQ(summer[0].soil, kSoilDry);
    EXPECT_EQ(summer[1].stage, kStageEmpty);
    EXPECT_EQ(summer[2].stage, kStageEmpty);
    EXPECT_EQ(summer[3].stage, kStageRipe);
    // Kind 60 has no crop row, so no season is looked up for it and its stage stays.
    EXPECT_EQ(summer[7].stage, 3);

    std::vector<FieldTile> winter = field;
    for (FieldTile& t : winter) {
        t.SeasonChange(kWinter);
        // Winter replaces each soil state, tilled or not, and removes the crops and the weed. Ripe
        // grass survives in its winter form and the rock stays as it is.
        EXPECT_EQ(t.soil, kSoilWinter);
        EXPECT_FALSE(t.stage != kStageEmpty && FieldObjectTable::IsCrop(t.kind));
    }
    EXPECT_EQ(winter[3].stage, kStageWinterGrass);
    EXPECT_EQ(winter[4].stage, kStageEmpty);
    EXPECT_EQ(winter[5].stage, kStageObject);

    // Random 0: winter grass comes back, and every empty tile gets a weed.
    SetRandomSeed(1, 2, 3, 4);
    std::vector<FieldTile> spring = winter;
    for (FieldTile& t : spring) {
        t.SeasonChange(kSpring);
        EXPECT_EQ(t.soil, kSoilUntilled);
    }
    EXPECT_EQ(spring[5].stage, kStageObject);

    FieldTile tilled = Tilled(kSoilWatered);
    tilled.SeasonChange(kSpring);
    // Spring also resets soil that did not pass through winter, so a tilled and watered tile has
    // to be tilled again.
    EXPECT_EQ(tilled.soil, kSoilUntilled);

    FieldTile back = FieldTile::Make(kSoilWinter, kKindGrass, kStageWinterGrass);
    {
        // 69 is the last percentage that brings the grass back.
        ScopedNextRandom next(ScopedNextRandom::ForPercent(69));
        back.SeasonChange(kSpring);
    }
    EXPECT_EQ(back.stage, kStageRipe);
    FieldTile gone = FieldTile::Make(kSoilWinter, kKindGrass, kStageWinterGrass);
    {
        // 70 % of the range is the first draw that loses the grass; the
        // next draw (weed on the empty tile) is not below 10.
        ScopedNextRandom next(ScopedNextRandom::ForPercent(70));
        gone.SeasonChange(kSpring);
    }
    EXPECT_NE(gone.stage, kStageRipe);
}

TEST(FieldTileTest, SavedTilesOutsideTheTables)
{
    // A kind above 50 neither grows nor reads from any table.
    FieldTile odd = FieldTile::Make(kSoilWatered, 77, 2);
    odd.DailyUpdate(kWeatherSunny, kSpring, 0);
    EXPECT_EQ(odd.stage, 2);
    EXPECT_EQ(odd.dayCount, 0);
    EXPECT_EQ(odd.GetObjectPicture(nullptr, nullptr), kNoPicture);
    EXPECT_EQ(odd.GetHarvestGrade(), 255);
    // Sets the stage by hand so that Harvest's own check of the kind is tested, apart from growth.
    odd.stage = kStageRipe;
    EXPECT_FALSE(odd.Harvest().HoldsItem());

    // A crop whose day count lies past its growth row does not grow.
    for (uint8_t days : {uint8_t{4}, uint8_t{20}, uint8_t{200}, uint8_t{255}}) {
        FieldTile past = FieldTile::Make(kSoilWatered, 0, 3);
        // Crop 0's growth row ends at day 4, so 4 is already the first count with no next day. 255
        // matters for another reason: raised by one in a byte it wraps to 0, which would look like
        // a valid day.
        past.dayCount = days;
        past.DailyUpdate(kWeatherSunny, kSpring, 0);
        EXPECT_EQ(past.stage, 3) << int{days};
        EXPECT_EQ(past.dayCount, days);
    }
}

TEST(FieldTileTest, DisplayLookups)
{
    EXPECT_EQ(FieldTile::Make(kSoilUntilled, 0, 0).GetSoilPicture(), 0);
    EXPECT_EQ(FieldTile::Make(kSoilWatered, 0, 0).GetSoilPicture(), 2);
    EXPECT_EQ(FieldTile::Make(kSoilWinter, 0, 0).GetSoilPicture(), kNoPicture);
    // A soil value outside the known ones gets no picture.
    EXPECT_EQ(FieldTile::Make(9, 0, 0).GetSoilPicture(), kNoPicture);

    const FieldTile grass = FieldTile::Make(kSoilUntilled, kKindGrass, kStageRipe);
    const FieldTile none;
    // Grass takes its picture from which of two neighbours also hold grass. A null neighbour is
    // allowed, and an empty tile does not count as grass.
    const uint8_t alone = grass.GetObjectPicture(nullptr, &none);
    EXPECT_NE(grass.GetObjectPicture(&grass, nullptr), alone);
    EXPECT_NE(grass.GetObjectPicture(nullptr, &grass), alone);
    EXPECT_NE(grass.GetObjectPicture(&grass, &grass), grass.GetObjectPicture(&grass, nullptr));

    // A crop's picture comes from its table row by kind and stage.
    EXPECT_EQ(FieldTile::Make(kSoilDry, 3, 4).GetObjectPicture(nullptr, nullptr), FieldObjectTable::GetDisplayByte(3, 4));
    EXPECT_EQ(none.GetObjectPicture(nullptr, nullptr), kNoPicture);

    EXPECT_TRUE(FieldTile::Make(0, 34, kStageObject).IsLargeObstacle());
    // The kind alone does not make an obstacle; something has to stand there.
    EXPECT_FALSE(FieldTile::Make(0, 34, kStageEmpty).IsLargeObstacle());
    // The model ids do not rise with the kind: 31 gives 1432, 35 gives 1429 and 47 gives 1430, so
    // they cannot be worked out by adding an offset. A kind that is no large obstacle, such as 25,
    // gives 0.
    EXPECT_EQ(FieldTile::Make(0, 35, kStageObject).GetLargeObstacleModelId(), 1429);
    EXPECT_EQ(FieldTile::Make(0, 47, kStageObject).GetLargeObstacleModelId(), 1430);
    EXPECT_EQ(FieldTile::Make(0, 31, kStageObject).GetLargeObstacleModelId(), 1432);
    EXPECT_EQ(FieldTile::Make(0, 40, kStageObject).GetLargeObstacleModelId(), 1431);
    EXPECT_EQ(FieldTile::Make(0, 44, kStageObject).GetLargeObstacleModelId(), 1428);
    EXPECT_EQ(FieldTile::Make(0, 25, kStageObject).GetLargeObstacleModelId(), 0);
    EXPECT_TRUE(FieldTile::Make(0, 3, 2).HasShownObject());
    // Neither ripe grass nor a fresh seed counts as a shown object, although both stages are not
    // empty.
    EXPECT_FALSE(FieldTile::Make(0, kKindGrass, kStageRipe).HasShownObject());
    EXPECT_FALSE(FieldTile::Make(0, 3, kStageSeeded).HasShownObject());
}
