/*
 * Checks the conversions between map pixels and world positions, and the lookups that join stages,
 * maps, scene rows and seasons. Much of this reads process-wide state: the current stage, the live
 * game record and one script variable. Each case sets what it needs, and StageOn, LiveFarm or a
 * saved value puts it back, so the cases do not depend on each other's order. Several first ask
 * without a live game, to fix the answer given when there is no record.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/field/fieldmap.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"
#include "storage/script/scriptglobals.h"

using namespace FARMMAIN;

namespace {

// Uses one number as both stage id and row. The destructor clears the stage even when a failed
// assertion leaves the case early.
class StageOn {
public:
    explicit StageOn(int32_t stage) { SetCurrentStage(stage, stage); }
    ~StageOn() { ClearCurrentStage(); }
};

// Map positions lie on the ground, so y is expected to be 0 every time.
void ExpectWorld(const WorldPos& w, float x, float z, const char* what)
{
    EXPECT_FLOAT_EQ(w.x, x) << what;
    EXPECT_FLOAT_EQ(w.y, 0.0f) << what;
    EXPECT_FLOAT_EQ(w.z, z) << what;
}

TEST(FieldMap, NoStageBeforeTheFirstLoad)
{
    EXPECT_EQ(GetCurrentStageId(), -1);
    EXPECT_EQ(GetCurrentStageRow(), -1);
    EXPECT_EQ(GetCurrentMapGroup(), 2);
    ExpectWorld(*GetCurrentMapOrigin(), 0.0f, 0.0f, "zero origin");
    // Id and row are kept apart; the map group follows the id, here 8, and not row 84.
    SetCurrentStage(8, 84);
    EXPECT_EQ(GetCurrentStageId(), 8);
    EXPECT_EQ(GetCurrentStageRow(), 84);
    EXPECT_EQ(GetCurrentMapGroup(), 1);
    ClearCurrentStage();
    EXPECT_EQ(GetCurrentStageId(), -1);
}

// A pixel is 0.625 world units. Stage 0 starts at (-320, -220), so pixel (16, 32) becomes -320+10
// = -310 and -220+20 = -200.
TEST(FieldMap, MapToWorld)
{
    StageOn on(0);
    ExpectWorld(MapToWorldPos(0, 16, 32), -310.0f, -200.0f, "whole pixels");
    ExpectWorld(MapToWorldPosCur(16, 32), -310.0f, -200.0f, "current stage");
    ExpectWorld(MapToWorldPosF(0, 16.0f, 32.0f), -310.0f, -200.0f, "float pixels");
    // Fixed-point input has 16 fraction bits: 16*65536 = 1048576. Below, 0x8000 is half a pixel,
    // or 0.3125 units.
    ExpectWorld(MapToWorldPosFx(0, 1048576, 2097152), -310.0f, -200.0f, "16.16 pixels");
    ExpectWorld(MapToWorldPosFx(0, 0x8000, -0x8000), -320.0f + 0.3125f, -220.0f - 0.3125f, "half pixels");
    // A stage with no table entry has a zero origin, leaving just 8*0.625 = 5.
    for (int32_t stage : {101, -1, 573}) {
        ExpectWorld(MapToWorldPos(stage, 8, 8), 5.0f, 5.0f, "outside the table");
    }
    ExpectWorld(MapToWorldPos(42, 0, 0), -112.5f, -75.0f, "stage 42");
    ExpectWorld(MapToWorldPos(100, 0, 0), -75.0f, -65.0f, "stage 100");
    // The extreme values must be scaled as floating point; any integer step that adds or
    // multiplies first could overflow.
    ExpectWorld(MapToWorldPos(6, INT32_MAX, INT32_MIN), -432.5f + 1342177280.0f, -160.0f - 1342177280.0f, "no overflow");
}

TEST(FieldMap, WorldToMap)
{
    StageOn on(0);
    const MapPosition p = WorldToMapPos({-310.0f, 5.0f, -200.0f});
    // The map id comes from the current stage's group, and the height of 5 plays no part.
    EXPECT_EQ(p.mapId, 2);
    EXPECT_FLOAT_EQ(p.x, 16.0f);
    EXPECT_FLOAT_EQ(p.y, 32.0f);
    // Ten units before the origin is -10/0.625 = -16 pixels. The plain conversion keeps the
    // negative value and the clamped one returns 0.
    const MapPosition outside = WorldToMapPos({-330.0f, 0.0f, -230.0f});
    EXPECT_FLOAT_EQ(outside.x, -16.0f);
    EXPECT_FLOAT_EQ(outside.y, -16.0f);
    const MapPosition clamped = WorldToMapPosClamped({-330.0f, 0.0f, -230.0f});
    EXPECT_FLOAT_EQ(clamped.x, 0.0f);
    EXPECT_FLOAT_EQ(clamped.y, 0.0f);
    const MapPosition in14 = WorldToMapPosIn(14, {-375.0f + 10.0f, 0.0f, -250.0f + 20.0f});
    EXPECT_EQ(in14.mapId, 2) << "the map id stays the current stage's";
    EXPECT_FLOAT_EQ(in14.x, 16.0f);
    EXPECT_FLOAT_EQ(in14.y, 32.0f);
    // Only the axis below zero is clamped: x would be -25/0.625 = -40 and becomes 0, while
    // 50/0.625 = 80 is kept.
    const MapPosition clampedIn = WorldToMapPosClampedIn(14, {-400.0f, 0.0f, -200.0f});
    EXPECT_FLOAT_EQ(clampedIn.x, 0.0f);
    EXPECT_FLOAT_EQ(clampedIn.y, 80.0f);
}

TEST(FieldMap, MapGroupsOfStages)
{
    struct Case {
        int32_t stage, map;
    };
    // Stages -1 and 101 lie outside the table and fall back to group 2.
    for (const Case c : {Case{0, 2}, Case{1, 2}, Case{71, 2}, Case{96, 2}, Case{101, 2}, Case{-1, 2}, Case{3, 6},
                         Case{92, 9}, Case{37, 18}, Case{39, 38}, Case{43, 30}, Case{61, 61}, Case{70, 317},
                         Case{18, 32}, Case{25, 16}, Case{60, 45}, Case{93, 54}, Case{100, 59}, Case{87, 0}}) {
        EXPECT_EQ(GetMapGroup(c.stage), c.map) << c.stage;
    }
}

// The record is declared first, so it exists before the live game points at it and is destroyed
// after.
struct LiveFarm {
    std::unique_ptr<FarmMainData> data = std::make_unique<FarmMainData>();
    ScopedLiveGame game{data.get()};
};

TEST(FieldMap, StagesOfMaps)
{
    struct Case {
        int32_t map, stage;
    };
    // Maps 316 and 317 are neighbours on either side of a boundary: 56 below it, 67 from it on.
    for (const Case c : {Case{573, 41}, Case{400, 67}, Case{317, 67}, Case{316, 56}, Case{61, 56}, Case{-5, 0},
                         Case{2, 0}, Case{9, 89}, Case{46, 16}, Case{47, 0}, Case{52, 36}, Case{53, 38}, Case{60, 0}}) {
        EXPECT_EQ(GetMapAreaKind(c.map), c.stage) << c.map;
    }
    EXPECT_EQ(AdjustCaveMapId(400, 57), 68);
    EXPECT_EQ(AdjustCaveMapId(100, 57), 57);
    EXPECT_EQ(AdjustCaveMapId(317, 60), 60);
}

TEST(FieldMap, BuildingStagesFollowTheirLevels)
{
    EXPECT_EQ(GetMapAreaKind(18), 36) << "no game: level 0";
    EXPECT_EQ(GetMapAreaKind(30), 41);
    EXPECT_EQ(GetMapAreaKind(38), 38);
    // Created only now, since the checks above need to run with no game.
    LiveFarm live;
    FarmStock& farm = live.data->farm;
    // The house has three stages, 41 to 43, and a level past the last, such as 7, keeps 43.
    for (const auto& [level, stage] : {std::pair{0, 41}, std::pair{1, 42}, std::pair{2, 43}, std::pair{7, 43}}) {
        farm.house.level = static_cast<uint8_t>(level);
        EXPECT_EQ(GetMapAreaKind(30), stage) << level;
    }
    farm.coop.level = 1;
    // The barn has two stages, so level 2 already goes past the last and gives 39.
    farm.barn.level = 2;
    EXPECT_EQ(GetMapAreaKind(18), 37);
    EXPECT_EQ(GetMapAreaKind(38), 39);
}

TEST(FieldMap, BaseStagesOnlyWhileAGameRuns)
{
    // With no game a stage is returned unchanged; once one runs, 1 becomes 0 and 92 becomes 89.
    EXPECT_EQ(GetBaseMapId(1), 1);
    EXPECT_EQ(GetBaseMapId(92), 92);
    LiveFarm live;
    for (const auto& [stage, base] : {std::pair{1, 0}, std::pair{17, 16}, std::pair{92, 89}, std::pair{19, 19},
                                      std::pair{0, 0}, std::pair{91, 91}, std::pair{-1, -1}}) {
        EXPECT_EQ(GetBaseMapId(stage), base) << stage;
    }
}

TEST(FieldMap, SceneRowsByDateAndPlace)
{
    EXPECT_EQ(GetSceneRowForDate(0), 0) << "no game: spring, nowhere";
    LiveFarm live;
    CalendarRecord& c = live.data->calendar;
    c.season = kSummer;
    c.day = 3;
    c.hour = 12;
    // Summer has rows of its own for stages 0 and 89, but stage 40 keeps its number.
    EXPECT_EQ(GetSceneRowForDate(0), 71);
    EXPECT_EQ(GetSceneRowForDate(89), 90);
    EXPECT_EQ(GetSceneRowForDate(40), 40);
    c.day = 0;
    c.hour = 5;
    EXPECT_EQ(GetSceneRowForDate(0), 0) << "05:00 on summer day 0 is still spring";
    c.season = kSpring;
    EXPECT_EQ(GetSceneRowForDate(16), 17) << "winter";
    c.season = 9;
    // Noon keeps the early-hours rule out of this check, as day is still 0.
    c.hour = 12;
    EXPECT_EQ(GetSceneRowForDate(2), 2) << "a season out of range takes the base row";
    // On these maps the player's place decides the row, so stages 0 and 55 get the same answer.
    for (const auto& [map, row] : {std::pair{48, 16}, std::pair{47, 16}, std::pair{49, 17}}) {
        live.data->player.SetMapId(map);
        EXPECT_EQ(GetSceneRowForDate(0), row) << map;
        EXPECT_EQ(GetSceneRowForDate(55), row) << map;
    }
}

TEST(FieldMap, StageKinds)
{
    EXPECT_FALSE(IsOpenAirMapId(78));
    EXPECT_TRUE(IsOpenAirMapId(14));
    for (int32_t id : {16, 17, 79, 87, 88, 93, -1}) {
        EXPECT_FALSE(IsOpenAirMapId(id)) << id;
    }
    for (int32_t id : {18, 70, 94, 96, 99, 100}) {
        EXPECT_TRUE(IsIndoorMapId(id)) << id;
    }
    for (int32_t id : {17, 71, 97, 98, 101}) {
        EXPECT_FALSE(IsIndoorMapId(id)) << id;
    }
    for (int32_t id : {0, 1, 71, 80}) {
        EXPECT_TRUE(IsFarmAreaMapId(id)) << id;
    }
    EXPECT_FALSE(IsFarmAreaMapId(2));
    // The calls without an argument read this script variable. It is shared by the process, so the
    // old value is put back at the end.
    const int32_t saved = pel::ScriptGlobalVars[2];
    pel::ScriptGlobalVars[2] = 80;
    EXPECT_TRUE(IsFarmAreaMap());
    EXPECT_TRUE(IsOpenAirMap());
    EXPECT_FALSE(IsIndoorMap());
    pel::ScriptGlobalVars[2] = 99;
    EXPECT_TRUE(IsIndoorMap());
    EXPECT_FALSE(IsOpenAirMap());
    pel::ScriptGlobalVars[2] = saved;
}

} // namespace
