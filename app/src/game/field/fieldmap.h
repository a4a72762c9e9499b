#pragma once

#include <cstdint>

// Where the rules' maps and the 3-D stages meet. A map id (0..572, 573
// none) is a map of the rules, positioned in map pixels; a stage id
// (0..100) is a 3-D stage and the row of the scene table, positioned in
// world units. One map pixel is 0.625 world units on x and z; a converted
// world point has y 0.

struct WorldPos {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// A map id and a position on it in map pixels; the map's y is world z.
struct MapPosition {
    int32_t mapId = 573;
    float x = 0.0f;
    float y = 0.0f;
};

// The first map of the second mine; the rules' map ids share it.
constexpr int32_t kSecondMineMapId = 317;

// The stage the field background task has loaded and the scene-table row
// it loaded for it (a seasonal one); -1 and -1 until the first load and
// after the task goes.
int32_t GetCurrentStageId();
int32_t GetCurrentStageRow();
void SetCurrentStage(int32_t stageId, int32_t row);
void ClearCurrentStage();

// World position of map pixel (0, 0) of a stage; ids outside 0..100 share
// the zero origin.
const WorldPos* GetMapOrigin(int32_t stageId);
const WorldPos* GetCurrentMapOrigin();

WorldPos MapToWorldPos(int32_t stageId, int32_t x, int32_t y);
WorldPos MapToWorldPosCur(int32_t x, int32_t y);
WorldPos MapToWorldPosF(int32_t stageId, float x, float y);
// x and y in 16.16 fixed-point map pixels.
WorldPos MapToWorldPosFx(int32_t stageId, int32_t x, int32_t y);

// The map id is always the current stage's; the origin is the current
// stage's or the given one's. The clamped forms turn negative coordinates
// into 0. World y is ignored.
MapPosition WorldToMapPos(const WorldPos& world);
MapPosition WorldToMapPosIn(int32_t stageId, const WorldPos& world);
MapPosition WorldToMapPosClamped(const WorldPos& world);
MapPosition WorldToMapPosClampedIn(int32_t stageId, const WorldPos& world);

// The map id a stage shows; 2 outside 0..100.
int32_t GetMapGroup(int32_t stageId);
int32_t GetCurrentMapGroup();
// GetMapAreaKind, GetBaseMapId and GetSceneRowForDate read the running
// game, so they are built with the rules (rules/map/stagechoice.cpp); the
// field reaches the last two through SceneGameState.
// The stage that shows a map id; the coop, barn and house follow their
// building levels in the running game (level 0 without one).
int32_t GetMapAreaKind(int32_t mapId);
// The second mine shows the first mine's stages 56..59 as 67..70.
int32_t AdjustCaveMapId(int32_t mapId, int32_t stageId);
// While a game runs, a location's winter stage gives its spring stage.
int32_t GetBaseMapId(int32_t stageId);
// The scene-table row to load for a base stage id: the seasonal row of the
// running game's effective date, or a row of the player's location.
int32_t GetSceneRowForDate(int32_t stageId);

// Kinds of stage; the forms without an id test the stage of the shown
// area in script global variable 2.
bool IsIndoorMapId(int32_t stageId);
bool IsIndoorMap();
bool IsFarmAreaMapId(int32_t stageId);
bool IsFarmAreaMap();
bool IsOpenAirMapId(int32_t stageId);
bool IsOpenAirMap();
