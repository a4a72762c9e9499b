/*
 * Checks how spawn-point records become the forage entries of an area. Most tests build a record,
 * add it through ForageGame, call SpawnArea for one row and then read areaLists. The others fill
 * the lists or the daily fields by hand to check lookup, removal and reset. SpawnArea takes
 * neither the random generator nor the stage as an argument, so a test that needs a given roll or
 * stage sets it first.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "rules/state/farm/farmfixture.h"
#include "rules/state/farm/foragefixture.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"
#include "rules/state/player/randomscript.h"

using namespace FARMMAIN;
using farmstate::FakeFieldMap;
using farmstate::SpawnPointBytes;

namespace {

struct ForageGame {
    std::unique_ptr<FarmStock> farm = std::make_unique<FarmStock>();
    ForageSpawns forage;

    void Add(const SpawnPointBytes& p)
    {
        const std::vector<uint8_t> b = p.Build();
        // A failed ASSERT leaves only Add; the calling test is marked as failed but goes on
        // without the point.
        ASSERT_TRUE(forage.AddSpawnPoint(b.data(), b.size()));
    }
};

SpawnPointBytes OneKind(int16_t kind, int16_t chance = 99)
{
    SpawnPointBytes p;
    // Slots hold the kind plus one, since zero marks an unused slot: kind 1 is stored as 2, and
    // kind -2 as -1, which still counts as used.
    p.kinds[0] = static_cast<int16_t>(kind + 1);
    p.chance = chance;
    return p;
}

TEST(ForageSpawns, ParsesTheRecordUnaligned)
{
    SpawnPointBytes p;
    p.position = {12.5f, -3.0f, 40.25f};
    p.season = 3;
    p.chance = 42;
    p.kinds = {2, 0, 7, -1};
    p.flags = 0x0031;
    // One leading byte puts the record at an odd address, so a parser that read floats straight
    // through the pointer would make a misaligned load.
    std::vector<uint8_t> bytes(1, 0xEE);
    const std::vector<uint8_t> rec = p.Build();
    bytes.insert(bytes.end(), rec.begin(), rec.end());
    ForageSpawnPoint out;
    ASSERT_TRUE(ForageSpawnPoint::Parse(bytes.data() + 1, rec.size(), out));
    EXPECT_EQ(out.position, (std::array<float, 3>{12.5f, -3.0f, 40.25f}));
    EXPECT_EQ(out.season, 3);
    EXPECT_EQ(out.chance, 42);
    EXPECT_EQ(out.kinds, (std::array<int16_t, 4>{2, 0, 7, -1}));
    // The group sits in bits 4 to 7 of flags: 0x0031 >> 4 is 3, and the low 1 is no part of it.
    EXPECT_EQ(out.GetHoneyTreeGroup(), 3);
}

TEST(ForageSpawns, ShortRecordsAreRefused)
{
    ForageSpawns forage;
    const std::vector<uint8_t> rec = OneKind(1).Build();
    // A record needs 30 bytes and a non-null pointer; a refused one leaves the list as it was.
    EXPECT_FALSE(forage.AddSpawnPoint(rec.data(), 29));
    EXPECT_FALSE(forage.AddSpawnPoint(nullptr, 30));
    EXPECT_TRUE(forage.spawnPoints.empty());
    EXPECT_TRUE(forage.AddSpawnPoint(rec.data(), 30));
    EXPECT_EQ(forage.spawnPoints.size(), 1u);
    forage.ClearSpawnPoints();
    EXPECT_TRUE(forage.spawnPoints.empty());
}

TEST(ForageSpawns, AnAreaRollsOnceADay)
{
    FakeFieldMap map(12);
    ForageGame g;
    SpawnPointBytes p = OneKind(1, 50);
    p.position = {-310.0f, 0.0f, -140.0f};
    for (int i = 0; i < 20; ++i) {
        g.Add(p);
    }
    ScopedNextRandom::Set(12345);
    g.forage.SpawnArea(3, kSpring, *g.farm);
    const std::vector<ForageEntry> first = g.forage.areaLists[3];
    ASSERT_FALSE(first.empty());
    EXPECT_LT(first.size(), 20u);
    // A second call on the same day must add nothing. Without the once-a-day mark it would roll
    // all 20 points again, and the size would almost surely change.
    g.forage.SpawnArea(3, kSpring, *g.farm);
    ASSERT_EQ(g.forage.areaLists[3].size(), first.size());
    const ForageEntry& e = g.forage.areaLists[3][0];
    EXPECT_EQ(e.kind, 1);
    EXPECT_EQ(e.mapGroup, 3);
    // In stage 12 the position (-310, -140) lands on (16, 32), which is what (10, 20) gives with
    // no stage set, so the conversion depends on the current stage.
    EXPECT_EQ(e.x, 16);
    EXPECT_EQ(e.y, 32);
    EXPECT_EQ(e.display, nullptr);
    g.forage.ResetDay();
    EXPECT_TRUE(g.forage.areaLists[3].empty());
    g.forage.SpawnArea(3, kSpring, *g.farm);
    EXPECT_FALSE(g.forage.areaLists[3].empty()) << "a new day rolls again";
}

// A point spawns when the roll is at or below its chance: chance 50 takes 50 and refuses 51,
// chance 0 still takes a roll of 0, and -1 refuses even that. The default of 99 is therefore
// certain for rolls from 0 to 99.
TEST(ForageSpawns, ChanceIsTheHighestRollThatSpawns)
{
    struct Case {
        int16_t chance;
        uint32_t percent;
        bool spawns;
    };
    for (const Case c : {Case{99, 99, true}, Case{0, 0, true}, Case{0, 1, false}, Case{50, 50, true},
                         Case{50, 51, false}, Case{-1, 0, false}}) {
        ForageGame g;
        g.Add(OneKind(2, c.chance));
        ScopedNextRandom next(ScopedNextRandom::ForPercent(c.percent));
        g.forage.SpawnArea(0, kSpring, *g.farm);
        EXPECT_EQ(g.forage.areaLists[0].size(), c.spawns ? 1u : 0u) << c.chance << " " << c.percent;
    }
}

// A record's season counts from 1 for spring to 4 for winter, and 0 sets no limit, which is why
// the other spawning tests can leave the field at its default.
TEST(ForageSpawns, SeasonOnlyPoints)
{
    for (const auto& [season, today, spawns] :
         {std::tuple{1, kSpring, true}, std::tuple{1, kSummer, false}, std::tuple{0, kWinter, true},
          std::tuple{4, kWinter, true}, std::tuple{2, kAutumn, false}}) {
        ForageGame g;
        SpawnPointBytes p = OneKind(3);
        p.season = static_cast<int16_t>(season);
        g.Add(p);
        g.forage.SpawnArea(1, today, *g.farm);
        EXPECT_EQ(g.forage.areaLists[1].size(), spawns ? 1u : 0u) << season << " " << today;
    }
}

// Kinds 19, 20 and 21 are obstacles: they have a strength and yield kItemNone with a count of 0.
// The others have strength 0 and yield one item. Kinds 30 and -2 keep their number in the entry
// but get item 69, the same as kind 0.
TEST(ForageSpawns, ObstaclesHaveStrengthAndNoItem)
{
    struct Case {
        int32_t kind;
        uint16_t strength;
        int32_t sizeClass;
        int32_t item;
    };
    for (const Case c : {Case{19, 6, 1, kItemNone}, Case{21, 6, 1, kItemNone}, Case{20, 1, 2, kItemNone},
                         Case{1, 0, 0, 70}, Case{0, 0, 0, 69}, Case{13, 0, 0, 66}, Case{24, 0, 0, 261},
                         Case{18, 0, 0, 319}, Case{30, 0, 0, 69}, Case{-2, 0, 0, 69}}) {
        ForageGame g;
        g.Add(OneKind(static_cast<int16_t>(c.kind)));
        g.forage.SpawnArea(2, kSpring, *g.farm);
        ASSERT_EQ(g.forage.areaLists[2].size(), 1u) << c.kind;
        const ForageEntry& e = g.forage.areaLists[2][0];
        EXPECT_EQ(e.kind, c.kind);
        EXPECT_EQ(e.strength, c.strength) << c.kind;
        EXPECT_EQ(e.sizeClass, c.sizeClass) << c.kind;
        EXPECT_EQ(ForageSpawns::GetHits(c.kind), c.strength);
        const RucksackSlot item = ForageSpawns::ItemOf(e);
        EXPECT_EQ(item.itemId, c.item) << c.kind;
        EXPECT_EQ(item.count, c.item == kItemNone ? 0 : 1) << c.kind;
    }
}

// Group 2 looks at honeyTrees[1], so groups count from 1, and group 0 asks for no tree. A tree of
// kind 1 lets forage 13 spawn and one of kind 3 lets forage 22 spawn, while tree kinds 0 and 2
// hold forage 13 back.
TEST(ForageSpawns, HoneyTreeGroupsNeedAMatchingTree)
{
    struct Case {
        int32_t treeKind;
        int16_t forageKind;
        uint16_t group;
        bool spawns;
    };
    for (const Case c : {Case{1, 13, 2, true}, Case{2, 13, 2, false}, Case{0, 13, 2, false}, Case{3, 22, 2, true},
                         Case{1, 13, 6, false}, Case{1, 13, 15, false}, Case{1, 5, 0, true}}) {
        ForageGame g;
        g.farm->honeyTrees[1].SetKind(c.treeKind);
        if (c.group == 6 || c.group == 15) {
            // With the fitting kind in every tree, groups 6 and 15 can be refused only for their
            // number, not for the tree they might land on.
            g.farm->honeyTrees.fill(g.farm->honeyTrees[1]);
        }
        SpawnPointBytes p = OneKind(c.forageKind);
        p.flags = static_cast<uint16_t>(c.group << 4);
        g.Add(p);
        g.forage.SpawnArea(4, kSpring, *g.farm);
        EXPECT_EQ(g.forage.areaLists[4].size(), c.spawns ? 1u : 0u) << c.treeKind << " " << c.group;
    }
}

TEST(ForageSpawns, Kind24AsksVariable958InTheFieldGame)
{
    struct Case {
        bool live;
        int32_t var;
        bool spawns;
    };
    // Without a live game kind 24 spawns even at 0; with one, 2 lets it spawn while 0 and 1 do
    // not.
    for (const Case c : {Case{false, 0, true}, Case{true, 0, false}, Case{true, 2, true}, Case{true, 1, false}}) {
        // Declared before live, so that it outlives the scoped game that was given its pointer.
        auto data = std::make_unique<FarmMainData>();
        farmstate::FakeVars vars;
        vars.values[958] = c.var;
        std::unique_ptr<ScopedLiveGame> live;
        if (c.live) {
            live = std::make_unique<ScopedLiveGame>(data.get());
        }
        ForageGame g;
        g.Add(OneKind(24));
        g.forage.SpawnArea(5, kSpring, *g.farm);
        EXPECT_EQ(g.forage.areaLists[5].size(), c.spawns ? 1u : 0u) << c.live << " " << c.var;
    }
}

TEST(ForageSpawns, TheKindIsDrawnAmongTheUsedOnes)
{
    ForageGame g;
    SpawnPointBytes p;
    // Slots 5 and 9 stand for kinds 4 and 8, and the two zeros must not take part in the draw. The
    // default chance makes all 200 points spawn.
    p.kinds = {5, 9, 0, 0};
    for (int i = 0; i < 200; ++i) {
        g.Add(p);
    }
    ScopedNextRandom::Set(777);
    g.forage.SpawnArea(6, kSpring, *g.farm);
    ASSERT_EQ(g.forage.areaLists[6].size(), 200u);
    int fours = 0;
    for (const ForageEntry& e : g.forage.areaLists[6]) {
        ASSERT_TRUE(e.kind == 4 || e.kind == 8) << e.kind;
        fours += e.kind == 4 ? 1 : 0;
    }
    // An even draw gives about 100 of each kind; the wide bounds only catch a strong lean to one
    // slot.
    EXPECT_GT(fours, 50);
    EXPECT_LT(fours, 150);

    ForageGame none;
    // Four empty slots leave nothing to draw from, so the point is skipped although its chance
    // would pass.
    none.Add(SpawnPointBytes{});
    none.forage.SpawnArea(6, kSpring, *none.farm);
    EXPECT_TRUE(none.forage.areaLists[6].empty()) << "a point without kinds";
}

TEST(ForageSpawns, FindAtUsesTheKindsBoxes)
{
    ForageSpawns forage;
    auto put = [&](int32_t kind, int16_t x, int16_t y) {
        ForageEntry e;
        e.kind = kind;
        e.x = x;
        e.y = y;
        forage.areaLists[7].push_back(e);
    };
    put(20, 100, 100); // 24 x 8
    put(1, 200, 100);  // 8 x 8
    put(40, 300, 100); // unknown kind: 8 x 8
    struct Case {
        ForageBox box;
        int32_t kind; // -100: none
    };
    // Boxes are half-open, with the entry's x and y as the low corner. Kind 20 at (100, 100)
    // covers x 100 to 123 and y 100 to 107, so a box starting at x 124 or y 108 misses it. The
    // last box touches all three entries and gets the first in the list.
    const Case cases[] = {
        {{123, 100, 124, 101}, 20},  {{124, 100, 125, 101}, -100}, {{100, 107, 101, 108}, 20},
        {{100, 108, 101, 109}, -100}, {{207, 100, 208, 101}, 1},    {{208, 100, 209, 101}, -100},
        {{307, 107, 308, 108}, 40},  {{0, 0, 1000, 1000}, 20},
    };
    for (const Case& c : cases) {
        const ForageEntry* e = forage.FindAt(7, c.box);
        EXPECT_EQ(e != nullptr ? e->kind : -100, c.kind) << c.box.left << "," << c.box.top;
    }
    // Row 8 exists but is empty, while 10 and -1 lie outside the table; all three give null.
    EXPECT_EQ(forage.FindAt(8, {0, 0, 1000, 1000}), nullptr);
    EXPECT_EQ(forage.FindAt(10, {0, 0, 1000, 1000}), nullptr);
    EXPECT_EQ(forage.FindAt(-1, {0, 0, 1000, 1000}), nullptr);

    const ForageEntry* second = forage.EntryAt(7, 1);
    ASSERT_NE(second, nullptr);
    forage.Remove(7, *second);
    ASSERT_EQ(forage.areaLists[7].size(), 2u);
    // Removal closes the gap: kind 40 moves from index 2 to 1, so indexes and pointers taken
    // earlier, second included, no longer name the same entry.
    EXPECT_EQ(forage.EntryAt(7, 1)->kind, 40);
    EXPECT_EQ(forage.EntryAt(7, 2), nullptr);
    EXPECT_EQ(forage.EntryAt(7, -1), nullptr);
    EXPECT_EQ(forage.EntryAt(12, 0), nullptr);
}

TEST(ForageSpawns, RowsOutsideTheTableAreIgnored)
{
    ForageGame g;
    g.Add(OneKind(1));
    g.forage.SpawnArea(10, kSpring, *g.farm);
    g.forage.SpawnArea(-1, kSpring, *g.farm);
    for (const auto& list : g.forage.areaLists) {
        EXPECT_TRUE(list.empty());
    }
    // There is nothing to compare afterwards; the call only has to return without indexing past
    // row 9.
    g.forage.Remove(10, ForageEntry{});
}

TEST(ForageSpawns, DailyBlockResets)
{
    ForageSpawns forage;
    forage.dailyValue = 3;
    forage.dailyShort = 4;
    forage.dailyByte = 5;
    forage.dailyCounts.fill(0);
    forage.dailyPair = {0, 0};
    forage.spawnedToday[2] = 1;
    forage.ResetDay();
    EXPECT_EQ(forage.dailyValue, -1);
    EXPECT_EQ(forage.dailyShort, -1);
    EXPECT_EQ(forage.dailyByte, 255);
    for (int32_t v : forage.dailyCounts) {
        EXPECT_EQ(v, 6);
    }
    EXPECT_EQ(forage.dailyPair, (std::array<int32_t, 2>{1, 1}));
    EXPECT_EQ(forage.spawnedToday[2], 0);
    forage.spawnedToday[2] = 1;
    forage.dailyValue = 9;
    // ClearAreas lets the areas roll again but leaves the daily values alone, so the 9 survives;
    // ResetDay resets both.
    forage.ClearAreas();
    EXPECT_EQ(forage.spawnedToday[2], 0);
    EXPECT_EQ(forage.dailyValue, 9);
}

TEST(FieldMap, SpawnsBeforeAnyStageAndAtPinnedPositions)
{
    // This holds only while no stage is current, so it relies on FakeFieldMap having cleared its
    // stage in earlier tests.
    EXPECT_EQ(GetCurrentMapGroup(), 2);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float x, z;
        int16_t mapX, mapY;
    };
    // The z coordinate becomes the map's y. Values beyond int16_t are pinned to its ends and NaN
    // becomes 0, because converting either directly would be undefined behaviour.
    for (const Case c : {Case{10.0f, 20.0f, 16, 32}, Case{-10.0f, -0.5f, -16, 0}, Case{1e30f, -1e30f, INT16_MAX, INT16_MIN},
                         Case{nan, inf, 0, INT16_MAX}, Case{-inf, nan, INT16_MIN, 0}}) {
        ForageGame g;
        SpawnPointBytes p = OneKind(1);
        p.position = {c.x, 0.0f, c.z};
        g.Add(p);
        g.forage.SpawnArea(0, kSpring, *g.farm);
        ASSERT_EQ(g.forage.areaLists[0].size(), 1u) << c.x << " " << c.z;
        const ForageEntry& e = g.forage.areaLists[0][0];
        EXPECT_EQ(e.mapGroup, 2);
        EXPECT_EQ(e.x, c.mapX) << c.x;
        EXPECT_EQ(e.y, c.mapY) << c.z;
    }
}

} // namespace
