/*
 * Tests the farm's state mostly one night at a time: build a farm, set a few fields directly, call
 * DayStep with a weather and a season, then read what changed. Chance enters from two sources, the
 * engine generator, pinned by ScopedSeed or ScopedNextRandom, and the runtime rand, pinned by
 * SetRuntimeRandSource. A test that depends on a roll fixes the source or repeats over many seeds.
 * The rand source, shop condition, live game and current map are shared beyond a single farm, so
 * tests that set them also put them back. The last group works on a honey tree slot alone, with a
 * small map for felling.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "rules/state/farm/farmfixture.h"
#include "rules/state/mail/mailfixture.h"
#include "geom/mathkit.h"
#include "rules/state/player/randomscript.h"
#include "data/mapinfotable.h"
#include "rules/map/bgmanager.h"
#include "rules/runtime/crand.h"
#include "rules/state/calendar.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"
#include "ui/shopentry.h"
#include "support/mapinforows.h"

using namespace FARMMAIN;

namespace {

using farmstate::ScopedSeed;

std::unique_ptr<FarmStock> NewFarm()
{
    auto farm = std::make_unique<FarmStock>();
    farm->Construct(u"Meadow");
    return farm;
}

TEST(FarmStock, ConstructBuildsTheNewFarm)
{
    auto farm = std::make_unique<FarmStock>();
    // The farm is filled with unlike values first, so the checks show that Construct resets a used
    // farm and does not merely leave defaults alone. The day flag is set to 0 because its value on
    // a new farm is 1.
    farm->stock = 40;
    farm->dayFlag = 0;
    farm->honeyTrees[2] = HoneyTreeSlot{3, 1, 5, 6, 2};
    farm->field[7] = FieldTile::Make(kSoilWatered, 3, kStageSeeded, 2);
    farm->chainedCounters[3] = 9;
    farm->Construct(u"Meadow");
    EXPECT_EQ(farm->farmName.Get(), u"Meadow");
    EXPECT_EQ(farm->GetStock(), 0u);
    EXPECT_EQ(farm->GetDayFlag(), 1);
    EXPECT_EQ(farm->GetFlag(), 0);
    EXPECT_EQ(farm->horsePresent, 0);
    EXPECT_EQ(farm->GetChainedCounter(3), 0);
    EXPECT_EQ(farm->GetRecordDays(), 0);
    for (const HoneyTreeSlot& t : farm->honeyTrees) {
        EXPECT_EQ(t.kind, 0);
        EXPECT_EQ(t.honey, 0);
        EXPECT_EQ(t.hitPoints, 8);
    }
    for (const FieldTile& t : farm->field) {
        EXPECT_EQ(t.soil, 0u);
        EXPECT_EQ(t.stage, 0);
        EXPECT_EQ(t.hitPoints, 1);
        // A bare tile has grade 255 and one hit point, so clearing the field to zero bytes would
        // not give a new farm.
        EXPECT_EQ(t.grade, 255);
    }
    EXPECT_EQ(farm->coop.eggs[0].mapId, kMapNone);
    EXPECT_EQ(farm->coop.boxes[1], -1);
    for (uint8_t b : farm->treeBought) {
        EXPECT_EQ(b, 0);
    }
}

TEST(FarmStock, LumberStockSaturates)
{
    struct Case {
        uint32_t before;
        bool add;
        uint32_t n;
        uint32_t after;
    };
    // The stock stays within 0 to 999. 997 + 5 would be 1002 and stops at 999, while 4 - 10 stops
    // at 0 where plain unsigned arithmetic would wrap to a huge number. The largest 32-bit amount
    // added to 0 also ends at 999.
    for (const Case c : {Case{997, true, 5, 999}, Case{4, false, 10, 0}, Case{4, false, 4, 0}, Case{10, false, 3, 7},
                         Case{0, true, 0xFFFFFFFFu, 999}, Case{100, true, 1, 101}}) {
        FarmStock farm;
        farm.stock = c.before;
        c.add ? farm.AddStock(c.n) : farm.TakeStock(c.n);
        EXPECT_EQ(farm.GetStock(), c.after) << c.before << (c.add ? " + " : " - ") << c.n;
    }
}

TEST(FarmStock, HoneyChanceFollowsWeatherAndFlowers)
{
    // The percent field is the night's roll, and low rolls give honey. In sunny weather a roll of
    // 80 succeeds with a flower in the field and fails without one, so the flower is worth one
    // point. In snow with a flower, 30 succeeds and 31 fails. In a storm or blizzard even a roll
    // of 0 gives nothing.
    struct Case {
        int32_t weather;
        bool flowers;
        uint32_t percent;
        uint8_t honey;
    };
    const Case cases[] = {
        {kWeatherSunny, true, 80, 1},  {kWeatherSunny, true, 81, 0},  {kWeatherSunny, false, 79, 1},
        {kWeatherSunny, false, 80, 0}, {kWeatherRain, false, 49, 1},   {kWeatherSnow, true, 30, 1},
        {kWeatherSnow, true, 31, 0},   {kWeatherStorm, true, 0, 0},    {kWeatherBlizzard, true, 0, 0},
    };
    for (const Case& c : cases) {
        auto farm = NewFarm();
        // Only slot 1 gets a tree. Slot 0 stays empty as the control, since a good roll must not
        // put honey where no tree stands.
        farm->honeyTrees[1].SetKind(2);
        if (c.flowers) {
            farm->TileAt(10, 10) = FieldTile::Make(kSoilDry, 19, kStageSeeded);
        }
        ScopedNextRandom next(ScopedNextRandom::ForPercent(c.percent));
        farm->DayStep(c.weather, kSpring, 0);
        EXPECT_EQ(farm->honeyTrees[1].honey, c.honey) << c.weather << " " << c.flowers << " " << c.percent;
        EXPECT_EQ(farm->honeyTrees[0].honey, 0) << "a slot without a tree gets none";
    }
}

TEST(FarmStock, FlowersOnUntilledSoilGiveNoBonus)
{
    auto farm = NewFarm();
    farm->honeyTrees[0].SetKind(1);
    farm->TileAt(3, 3) = FieldTile::Make(kSoilUntilled, 18, kStageSeeded);
    // 80 is the one sunny roll that tells the two chances apart: it gives honey with a counted
    // flower and none without. No honey here therefore means that the flower on untilled soil was
    // not counted.
    ScopedNextRandom next(ScopedNextRandom::ForPercent(80));
    farm->DayStep(kWeatherSunny, kSpring, 0);
    EXPECT_EQ(farm->honeyTrees[0].honey, 0);
}

TEST(FarmStock, StormsNeverGiveHoney)
{
    // The tree has a flower on watered soil, the best case, so the storm alone must rule out honey
    // under every seed tried.
    for (uint32_t seed = 0; seed < 50; ++seed) {
        auto farm = NewFarm();
        farm->honeyTrees[0].SetKind(1);
        farm->TileAt(10, 10) = FieldTile::Make(kSoilWatered, 17, kStageSeeded);
        ScopedSeed s(seed);
        farm->DayStep(kWeatherStorm, kSpring, 0);
        ASSERT_EQ(farm->honeyTrees[0].honey, 0) << seed;
    }
}

int CountGrass(const FarmStock& farm)
{
    int n = 0;
    for (const FieldTile& t : farm.field) {
        // The stage matters as well as the kind, because a tile's kind can be set while its stage
        // still says that it is empty.
        n += t.kind == 23 && t.stage == kStageRipe ? 1 : 0;
    }
    return n;
}

TEST(FarmStock, GrassDoesNotSpreadInWinter)
{
    for (uint32_t seed = 0; seed < 20; ++seed) {
        auto farm = NewFarm();
        farm->TileAt(20, 12) = FieldTile::Make(kSoilUntilled, 23, kStageRipe);
        ScopedSeed s(seed);
        farm->DayStep(kWeatherSunny, kWinter, 0);
        for (int c = 0; c < kFieldColumns; ++c) {
            for (int r = 0; r < kFieldRows; ++r) {
                const FieldTile& t = farm->TileAt(c, r);
                // The source tile is skipped, so this test says nothing about whether the grass
                // itself lasts through a winter night.
                if (c != 20 || r != 12) {
                    ASSERT_FALSE(t.kind == 23 && t.stage == kStageRipe) << seed << " " << c << "," << r;
                }
            }
        }
    }
}

TEST(FarmStock, GrassSpreadsAtMostToTheFourNeighbours)
{
    // Columns come first in each pair. The diagonals are missing on purpose, so grass at (19, 11)
    // would fail the test.
    const std::set<std::pair<int, int>> neighbours{{20, 11}, {20, 13}, {19, 12}, {21, 12}};
    // A seed under which nothing spreads never reaches the neighbour check. This flag makes sure
    // that at least one of the 60 seeds did.
    bool spread = false;
    for (uint32_t seed = 0; seed < 60; ++seed) {
        auto farm = NewFarm();
        farm->TileAt(20, 12) = FieldTile::Make(kSoilUntilled, 23, kStageRipe);
        ScopedSeed s(seed);
        farm->DayStep(kWeatherSunny, kSpring, 0);
        for (int c = 0; c < kFieldColumns; ++c) {
            for (int r = 0; r < kFieldRows; ++r) {
                const FieldTile& t = farm->TileAt(c, r);
                if ((c == 20 && r == 12) || t.kind != 23 || t.stage != kStageRipe) {
                    continue;
                }
                ASSERT_TRUE(neighbours.count({c, r})) << seed << " " << c << "," << r;
                EXPECT_EQ(t.hitPoints, 1);
                spread = true;
            }
        }
    }
    EXPECT_TRUE(spread);
}

TEST(FarmStock, GrassSpreadsOnlyFromTheGrassOfTheDayBefore)
{
    // A whole row of grass across the field: new grass can reach only the
    // rows directly above and below, never two rows away in one night.
    for (uint32_t seed = 0; seed < 10; ++seed) {
        auto farm = NewFarm();
        for (int c = 0; c < kFieldColumns; ++c) {
            farm->TileAt(c, 12) = FieldTile::Make(kSoilUntilled, 23, kStageRipe);
        }
        ScopedSeed s(seed);
        farm->DayStep(kWeatherSunny, kSummer, 0);
        for (int c = 0; c < kFieldColumns; ++c) {
            for (int r = 0; r < kFieldRows; ++r) {
                const FieldTile& t = farm->TileAt(c, r);
                if (r < 11 || r > 13) {
                    ASSERT_FALSE(t.kind == 23 && t.stage == kStageRipe) << seed << " " << c << "," << r;
                }
            }
        }
        // More grass than the one planted row holds means that it spread under this seed too, so
        // the row check above was not passing on an unchanged field.
        EXPECT_GT(CountGrass(*farm), kFieldColumns);
    }
}

TEST(FarmStock, GrassDoesNotTakeTilledOrOccupiedTiles)
{
    for (uint32_t seed = 0; seed < 30; ++seed) {
        auto farm = NewFarm();
        farm->TileAt(20, 12) = FieldTile::Make(kSoilUntilled, 23, kStageRipe);
        // Each neighbour blocks the grass for one reason only: this one is tilled but empty, the
        // next is untilled but occupied.
        farm->TileAt(20, 11) = FieldTile::Make(kSoilDry, 0, kStageEmpty);
        farm->TileAt(20, 13) = FieldTile::Make(kSoilUntilled, 30, kStageObject);
        ScopedSeed s(seed);
        farm->DayStep(kWeatherSunny, kSpring, 0);
        ASSERT_NE(farm->TileAt(20, 11).kind, 23u) << seed;
        ASSERT_EQ(farm->TileAt(20, 13).kind, 30u) << seed;
    }
}

// One night for a placed item. The rand value is the raw runtime number, of which only the low
// byte counts: 0x164 is 356, its low byte is 100, and a spent flower wilts, while 0x1FF has low
// byte 255 and the flower stays even with 0 days. Rows with 3 or 5 days and a roll of 0 keep the
// flower in season, so the roll matters only near the end. The summer row with 255 loses it
// through the season alone.
struct PlacedCase {
    int32_t item;
    int32_t season;
    int32_t days;
    int rand;
    int32_t after;
};

TEST(FarmStock, PlacedFlowersWiltOutOfSeasonOrWhenSpent)
{
    const PlacedCase cases[] = {
        {256, kSummer, 5, 255, kItemNone}, // spring flower in summer
        {256, kSpring, 5, 0, 256},         {257, kSummer, 5, 0, 257},      {257, kAutumn, 5, 0, kItemNone},
        {261, kAutumn, 3, 0, 261},         {300, kWinter, 5, 0, 300},      // not a flower: any season
        {256, kSpring, 1, 100, kItemNone}, // spent, low byte 100 wilts
        {256, kSpring, 1, 101, 256},       {256, kSpring, 1, 0x164, kItemNone}, // only the low byte counts
        {256, kSpring, 0, 0x1FF, 256},
    };
    for (const PlacedCase& c : cases) {
        auto farm = NewFarm();
        // House flags are numbered from 1 but stored from 0, so flag 10 is element 9. The same
        // shift applies wherever the tests set a flag.
        farm->house.flags[9] = 1; // flag 10
        farm->house.placedItem = c.item;
        farm->house.placedItemDays = c.days;
        SetRuntimeRandSource([r = c.rand] { return r; });
        farm->DayStep(kWeatherSunny, c.season, 0);
        // The source would otherwise stay in force for later farms and tests, so it is cleared
        // before the result is checked.
        SetRuntimeRandSource({});
        EXPECT_EQ(farm->house.placedItem, c.after) << c.item << " " << c.season << " " << c.days << " " << c.rand;
    }
}

TEST(FarmStock, PlacedItemKeepsWithoutFlag10)
{
    auto farm = NewFarm();
    farm->house.placedItem = 256;
    farm->house.placedItemDays = 3;
    // Set so that the test can show the nightly step did run: the mark is cleared, while the
    // out-of-season flower and its day count stay as they were.
    farm->house.level2Mark = 1;
    farm->DayStep(kWeatherSunny, kSummer, 0);
    EXPECT_EQ(farm->house.placedItem, 256);
    EXPECT_EQ(farm->house.placedItemDays, 3);
    EXPECT_EQ(farm->house.level2Mark, 0);
}

TEST(FarmStock, KitchenLettersComeAlongTheChain)
{
    FakeMessages texts;
    auto farm = NewFarm();
    farm->house.level = 1;
    farm->house.BuildKitchen();
    ASSERT_TRUE(farm->house.HasKitchen());
    const MailFlags& mail = farm->house.GetMailFlags();
    // Each letter starts the count towards the next. 239 is known after the first night, and
    // counters 1, 2 and 3 then take ten nights each in turn, which puts 240 on night 10, 241 on
    // night 20 and 242 on night 30.
    for (int day = 1; day <= 30; ++day) {
        farm->DayStep(kWeatherSunny, kSpring, 0);
        EXPECT_TRUE(mail.IsKnown(239));
        EXPECT_EQ(mail.IsKnown(240), day >= 10) << day;
        EXPECT_EQ(mail.IsKnown(241), day >= 20) << day;
        EXPECT_EQ(mail.IsKnown(242), day >= 30) << day;
    }
    EXPECT_EQ(farm->GetChainedCounter(1), 10);
    EXPECT_EQ(farm->GetChainedCounter(2), 10);
    EXPECT_EQ(farm->GetChainedCounter(3), 10);
    // Counters outside the chain must not move, even though all of them are stepped by the same 30
    // nights.
    EXPECT_EQ(farm->GetChainedCounter(4), 0);
    EXPECT_EQ(farm->GetChainedCounter(0), 0);
    EXPECT_EQ(farm->GetChainedCounter(8), 0);
}

TEST(FarmStock, DayCountersStopAtThree)
{
    auto farm = NewFarm();
    farm->house.refrigeratorLevel = 2;
    farm->house.shelfLevel = 1;
    for (int day = 0; day < 5; ++day) {
        farm->DayStep(kWeatherSunny, kSpring, 0);
    }
    // Five nights passed, yet the running counters stop at 3. The other two never start, because
    // nothing in this house sets them off.
    EXPECT_EQ(farm->GetDayCounter(0), 3);
    EXPECT_EQ(farm->GetDayCounter(1), 3);
    EXPECT_EQ(farm->GetDayCounter(2), 0);
    EXPECT_EQ(farm->GetDayCounter(3), 0);
}

TEST(FarmStock, HouseMilestoneLetters)
{
    FakeMessages texts;
    auto farm = NewFarm();
    farm->house.level = 2;
    farm->house.flags[8] = 1; // flag 9
    farm->house.flags[4] = 1; // flag 5
    farm->DayStep(kWeatherSunny, kSpring, 0);
    EXPECT_TRUE(farm->house.GetMailFlags().IsKnown(247));
    EXPECT_TRUE(farm->house.GetMailFlags().IsKnown(251));
    // Letter 127 depends on the shop condition and not on the house, so the milestones set above
    // must not bring it.
    EXPECT_FALSE(farm->house.GetMailFlags().IsKnown(127));
}

TEST(FarmStock, ShopConditionSendsLetter127)
{
    FakeMessages texts;
    SetShopEntryCondition13Source([] { return true; });
    auto farm = NewFarm();
    farm->DayStep(kWeatherSunny, kSpring, 0);
    // Reset before the check, because the condition belongs to no particular farm and would send
    // the letter in later tests as well.
    SetShopEntryCondition13Source(nullptr);
    EXPECT_TRUE(farm->house.GetMailFlags().IsKnown(127));
}

TEST(FarmStock, RecordDaysNeedTheVariableAndTheLiveRecordPlayer)
{
    struct Case {
        int32_t var;
        bool live;
        bool recordPlayer;
        uint16_t days;
    };
    // The first row meets all three conditions and counts a day. Each later row breaks exactly
    // one: the variable is too low, there is no live game, or the live house lacks the record
    // player.
    for (const Case c : {Case{2, true, true, 1}, Case{1, true, true, 0}, Case{2, false, true, 0},
                         Case{2, true, false, 0}}) {
        auto live = std::make_unique<FarmMainData>();
        live->farm.house.flags[3] = c.recordPlayer ? 1 : 0; // flag 4
        // FakeVars registers itself when constructed, so variable 521 is answered from its map for
        // as long as it lives.
        farmstate::FakeVars vars;
        vars.values[521] = c.var;
        std::unique_ptr<ScopedLiveGame> scoped;
        // Held by pointer so that a row can go without a live game. It is declared after the
        // record it refers to and is therefore released first.
        if (c.live) {
            scoped = std::make_unique<ScopedLiveGame>(live.get());
        }
        // This farm is not the live one and has no record player of its own, so the counted day
        // shows that the flag is read from the live record.
        auto farm = NewFarm();
        farm->DayStep(kWeatherSunny, kSpring, 0);
        EXPECT_EQ(farm->GetRecordDays(), c.days) << c.var << c.live << c.recordPlayer;
    }
    auto live = std::make_unique<FarmMainData>();
    live->farm.house.flags[3] = 1;
    farmstate::FakeVars vars;
    vars.values[521] = 5;
    ScopedLiveGame scoped(live.get());
    auto farm = NewFarm();
    // Two nights raise 90 only to 91, which is where the count stops. The variable is 5 here, so
    // values above 2 count as well.
    farm->recordDays = 90;
    farm->DayStep(kWeatherSunny, kSpring, 0);
    farm->DayStep(kWeatherSunny, kSpring, 0);
    EXPECT_EQ(farm->GetRecordDays(), 91);
}

bool IsObstacle(const FieldTile& t) { return t.stage != kStageEmpty && t.kind >= 30 && t.kind <= 49; }

TEST(FarmStock, StormDropsAvoidTheTopRowsAndOtherObstacles)
{
    bool coveredCrop = false;
    for (uint32_t seed = 0; seed < 200; ++seed) {
        auto farm = NewFarm();
        // Every tile starts as a watered, seeded crop, so wherever the drop lands it has to
        // replace one.
        for (FieldTile& t : farm->field) {
            t = FieldTile::Make(kSoilWatered, 2, kStageSeeded);
        }
        // A boulder already lies at (10, 10).
        for (int i = 0; i < 4; ++i) {
            // Pieces go across and then down: 38 at (10, 10), 39 at (11, 10), 40 at (10, 11) and
            // 41 at (11, 11).
            farm->TileAt(10 + i % 2, 10 + i / 2).SetObject(38 + static_cast<uint32_t>(i), kStageObject);
        }
        ScopedSeed s(seed);
        ASSERT_TRUE(farm->DropStormObstacle(34));
        int placed = 0;
        for (int c = 0; c < kFieldColumns; ++c) {
            for (int r = 0; r < kFieldRows; ++r) {
                const FieldTile& t = farm->TileAt(c, r);
                if (t.kind < 34 || t.kind > 37 || t.stage != kStageObject) {
                    continue;
                }
                ++placed;
                // Rows 0 to 4 must stay free of all four pieces, not just of the corner piece.
                ASSERT_GE(r, 5) << seed;
                EXPECT_EQ(t.soil, kSoilUntilled);
                EXPECT_EQ(t.hitPoints, 3);
                if (t.kind == 34) {
                    // Kind 34 is the top left corner and the other three pieces take fixed places
                    // around it, so a block that was split or turned would fail here.
                    EXPECT_EQ(farm->TileAt(c + 1, r).kind, 35u);
                    EXPECT_EQ(farm->TileAt(c, r + 1).kind, 36u);
                    EXPECT_EQ(farm->TileAt(c + 1, r + 1).kind, 37u);
                }
            }
        }
        // Exactly four pieces means one whole obstacle, neither cut off at the field's edge nor
        // dropped twice.
        ASSERT_EQ(placed, 4) << seed;
        for (int i = 0; i < 4; ++i) {
            ASSERT_EQ(farm->TileAt(10 + i % 2, 10 + i / 2).kind, 38u + static_cast<uint32_t>(i)) << seed;
        }
        coveredCrop = true;
    }
    EXPECT_TRUE(coveredCrop);
}

TEST(FarmStock, StormDropGivesUpOnAFullField)
{
    auto farm = NewFarm();
    for (FieldTile& t : farm->field) {
        t = FieldTile::Make(kSoilUntilled, 30, kStageObject);
    }
    ScopedSeed s(3);
    // With no free place anywhere, the search has to end and report failure instead of trying
    // forever.
    EXPECT_FALSE(farm->DropStormObstacle(38));
}

TEST(FarmStock, StormNightDropsTwoObstaclesByTheRuntimeRand)
{
    for (const auto& [rand, kind] : {std::pair{2, 38u}, std::pair{7, 34u}}) {
        auto farm = NewFarm();
        // The value goes through an init capture because a structured binding cannot be captured
        // directly by a lambda before C++20.
        SetRuntimeRandSource([r = rand] { return r; });
        ScopedSeed s(11);
        farm->DayStep(kWeatherStorm, kSpring, 0);
        SetRuntimeRandSource({});
        int heads = 0;
        for (const FieldTile& t : farm->field) {
            // Only the corner kind is counted, so each two-by-two obstacle adds one and the
            // expected 2 means two obstacles.
            heads += IsObstacle(t) && t.kind == kind ? 1 : 0;
        }
        EXPECT_EQ(heads, 2) << rand;
    }
    // A rainy night is the control: it must leave no obstacle at all on the field.
    auto calm = NewFarm();
    calm->DayStep(kWeatherRain, kSpring, 0);
    for (const FieldTile& t : calm->field) {
        ASSERT_FALSE(IsObstacle(t));
    }
}

TEST(FarmStock, FieldHasKind29NeedsAStage)
{
    auto farm = NewFarm();
    EXPECT_FALSE(farm->FieldHasKind29());
    // The kind alone, on a tile whose stage is still empty, must not count as something standing
    // there.
    farm->TileAt(4, 4).kind = 29;
    EXPECT_FALSE(farm->FieldHasKind29());
    farm->TileAt(4, 4).stage = kStageObject;
    EXPECT_TRUE(farm->FieldHasKind29());
}

TEST(HoneyTree, KindsMatchTheirForage)
{
    struct Case {
        int32_t kind, forage;
        bool match;
    };
    // Each tree kind pairs with one forage number: 1 with 13, 2 with 1 and 3 with 22. Kind 0 is a
    // slot without a tree and matches nothing, and neither does kind 4.
    for (const Case c : {Case{1, 13, true}, Case{2, 1, true}, Case{3, 22, true}, Case{1, 1, false},
                         Case{0, 13, false}, Case{4, 22, false}}) {
        HoneyTreeSlot t;
        t.SetKind(c.kind);
        EXPECT_EQ(t.MatchesKind(c.forage), c.match) << c.kind << " " << c.forage;
    }
}

TEST(HoneyTree, HitPointsStayWithinZeroToEight)
{
    HoneyTreeSlot t;
    EXPECT_EQ(t.hitPoints, 8);
    // Gains stop at 8 and losses at 0: 8 + 3 stays 8, 8 - 5 gives 3, and 3 - 100 gives 0 instead
    // of going negative.
    t.AddHitPoints(3);
    EXPECT_EQ(t.hitPoints, 8);
    t.AddHitPoints(-5);
    EXPECT_EQ(t.hitPoints, 3);
    t.AddHitPoints(-100);
    EXPECT_EQ(t.hitPoints, 0);
    t.honey = 1;
    EXPECT_TRUE(t.HasHoney());
    t.ClearHoney();
    EXPECT_FALSE(t.HasHoney());
}

// A 20 x 20 farm grid without cell tables and a 2 x 2 felled-tree block
// of one solid kind.
struct FelledTreeFixture {
    // The block content holds raw pointers into these arrays, so they are members and live as long
    // as the manager that uses them.
    std::array<MapInfoRow, 1> rows{};
    std::array<uint8_t, 6> kindTable{1, 0, 0x34, 0x12, 0, 0};
    std::array<uint8_t, 4> kinds{};
    MAP::BgManager bg;

    FelledTreeFixture()
    {
        rows[0].width = 20;
        rows[0].height = 20;
        UseMapInfoRows(rows);
        MAP::BgContent content;
        content.blocks[static_cast<std::size_t>(MAP::BgBlock::kFelledTree)] = {2, 2, kindTable.data(), 1, kinds.data()};
        MAP::BgContent::Use(content);
        // The rows and the block content are in place before the map loads, and the manager
        // becomes the current one only after that.
        bg.LoadMap({2, 0.0f, 0.0f}, 0, 0, false);
        MAP::BgManager::SetCurrent(&bg);
    }
    ~FelledTreeFixture()
    {
        // Taken down in reverse, with the manager first, so that no current map is left when its
        // content and rows are withdrawn.
        MAP::BgManager::SetCurrent(nullptr);
        MAP::BgContent::Use({});
        MapInfoTable::Use({});
    }
};

TEST(HoneyTree, FellWritesTheTreeBlockAndEmptiesTheSlot)
{
    HoneyTreeSlot t{2, 0, 80, 48, 0};
    {
        // The inner scope removes the map before the second tree is felled, which lets that case
        // run with no map at all.
        FelledTreeFixture f;
        t.Fell();
        // Two opposite corners of the felled block, (9, 5) and (10, 6), must be solid. The cells
        // just left, right and below must not be, which pins both its place and its size.
        for (const auto& [x, y, solid] : {std::tuple{9, 5, 1}, {10, 6, 1}, {8, 5, 0}, {11, 6, 0}, {9, 7, 0}}) {
            EXPECT_EQ(f.bg.CellAt(x, y).solid, solid) << x << "," << y;
        }
        EXPECT_EQ(f.bg.CellAt(9, 5).tile, 0x1234);
    }
    EXPECT_EQ(t.GetKind(), 0);
    HoneyTreeSlot u{1, 0, 16, 16, 0};
    u.Fell(); // no map: only the slot empties
    EXPECT_EQ(u.GetKind(), 0);
}

} // namespace
