// The current stage, map origins, and map-pixel to world positions and back.
#include "game/field/fieldmap.h"

#include <array>

#include "storage/script/scriptglobals.h"

namespace {

constexpr int32_t kStageCount = 101;
constexpr int32_t kNoStage = -1;

int32_t g_stageId = kNoStage;
int32_t g_stageRow = kNoStage;

// The unsigned cast turns a negative id into a huge value, so one comparison rejects both -1 and
// 101.
bool IsStage(int32_t id) { return static_cast<uint32_t>(id) < static_cast<uint32_t>(kStageCount); }

struct OriginRange {
    int32_t first;
    int32_t last;
    float x;
    float z;
};

// The ranges include both ends and together cover 0..100 without gap or overlap. A stage left out
// would keep a zero origin, and a `last` above 100 would write past the table.
constexpr OriginRange kOrigins[] = {
    {0, 1, -320.0f, -220.0f},    {2, 3, -150.0f, -140.0f},    {4, 5, -440.0f, -220.0f},   {6, 7, -432.5f, -160.0f},
    {8, 9, -120.0f, -200.0f},    {10, 11, -160.0f, -120.0f},  {12, 13, -320.0f, -160.0f}, {14, 15, -375.0f, -250.0f},
    {16, 17, -150.0f, -150.0f},  {18, 21, -75.0f, -75.0f},    {22, 24, -115.0f, -105.0f}, {25, 26, -90.0f, -105.0f},
    {27, 28, -75.0f, -75.0f},    {29, 31, -115.0f, -105.0f},  {32, 36, -75.0f, -75.0f},   {37, 37, -105.0f, -70.0f},
    {38, 38, -115.0f, -90.0f},   {39, 39, -190.0f, -90.0f},   {40, 41, -75.0f, -75.0f},   {42, 42, -112.5f, -75.0f},
    {43, 43, -147.5f, -75.0f},   {44, 55, -75.0f, -75.0f},    {56, 56, -75.0f, -65.0f},   {57, 57, -150.0f, -175.0f},
    {58, 58, -75.0f, -105.0f},   {59, 59, -75.0f, -65.0f},    {60, 60, -75.0f, -50.0f},   {61, 67, -75.0f, -65.0f},
    {68, 68, -150.0f, -175.0f},  {69, 69, -75.0f, -105.0f},   {70, 88, -75.0f, -65.0f},   {89, 92, -150.0f, -140.0f},
    {93, 100, -75.0f, -65.0f},
};

const std::array<WorldPos, kStageCount>& Origins()
{
    // Built on the first call and kept until exit, so the pointers GetMapOrigin hands out stay
    // valid.
    static const std::array<WorldPos, kStageCount> table = [] {
        std::array<WorldPos, kStageCount> t{};
        for (const OriginRange& r : kOrigins) {
            for (int32_t id = r.first; id <= r.last; ++id) {
                t[static_cast<std::size_t>(id)] = WorldPos{r.x, 0.0f, r.z};
            }
        }
        return t;
    }();
    return table;
}

const WorldPos kZeroOrigin{};

// Map id of each stage id 0..100.
constexpr std::array<int16_t, kStageCount> kMapGroups{
    2,  2,  6,  6,  5,  5,  7,  7,  1,  1,  4,  4,  3,  3,  0,  0,  8,  8,  32, 33, // 0..19
    34, 35, 22, 23, 24, 16, 17, 37, 14, 20, 21, 13, 25, 26, 27, 28, 18, 18, 38, 38, // 20..39
    10, 30, 30, 30, 11, 12, 42, 43, 39, 41, 31, 15, 29, 19, 36, 40, 61, 61, 61, 61, // 40..59
    45, 61, 50, 51, 52, 53, 44, 317, 317, 317, 317, 2, 6, 5, 7, 1, 4, 3, 0, 8,      // 60..79
    2,  6,  5,  7,  1,  4,  3,  0,  8,  9,  9,  9,  9,  54, 2,  2,  2,  56, 57, 58, // 80..99
    59,                                                                                // 100
};

WorldPos ToWorld(const WorldPos& origin, float x, float y) { return WorldPos{origin.x + x, 0.0f, origin.z + y}; }

MapPosition ToMap(const WorldPos& origin, const WorldPos& world)
{
    // The map id comes from the current stage even when `origin` belongs to another. With stage
    // 0's origin (-320, -220), world x -310, z -200 gives pixel (16, 32).
    return MapPosition{GetCurrentMapGroup(), (world.x - origin.x) / 10.0f * 16.0f, (world.z - origin.z) / 10.0f * 16.0f};
}

MapPosition Clamped(MapPosition p)
{
    // Only the low side is bounded; a position past the far edge of the map passes through.
    p.x = p.x < 0.0f ? 0.0f : p.x;
    p.y = p.y < 0.0f ? 0.0f : p.y;
    return p;
}

int32_t ShownStage() { return pel::ScriptGlobalVars[2]; }

} // namespace

int32_t GetCurrentStageId() { return g_stageId; }
int32_t GetCurrentStageRow() { return g_stageRow; }

void SetCurrentStage(int32_t stageId, int32_t row)
{
    g_stageId = stageId;
    g_stageRow = row;
}

void ClearCurrentStage() { SetCurrentStage(kNoStage, kNoStage); }

const WorldPos* GetMapOrigin(int32_t stageId)
{
    // Never null, so the converters dereference it unchecked, even while the current stage is -1.
    return IsStage(stageId) ? &Origins()[static_cast<std::size_t>(stageId)] : &kZeroOrigin;
}

const WorldPos* GetCurrentMapOrigin() { return GetMapOrigin(g_stageId); }

WorldPos MapToWorldPos(int32_t stageId, int32_t x, int32_t y)
{
    // Times ten in integers, widened so no pixel value overflows.
    return ToWorld(*GetMapOrigin(stageId), static_cast<float>(int64_t{x} * 10) * 0.0625f,
                   static_cast<float>(int64_t{y} * 10) * 0.0625f);
}

WorldPos MapToWorldPosCur(int32_t x, int32_t y) { return MapToWorldPos(g_stageId, x, y); }

WorldPos MapToWorldPosF(int32_t stageId, float x, float y)
{
    return ToWorld(*GetMapOrigin(stageId), x * 10.0f * 0.0625f, y * 10.0f * 0.0625f);
}

WorldPos MapToWorldPosFx(int32_t stageId, int32_t x, int32_t y)
{
    // A power of two, so the scaling adds no rounding: 0x108000 is 16.5 pixels, or 10.3125 world
    // units from the origin.
    constexpr float kOne = 1.0f / 65536.0f;
    return MapToWorldPosF(stageId, static_cast<float>(x) * kOne, static_cast<float>(y) * kOne);
}

MapPosition WorldToMapPos(const WorldPos& world) { return ToMap(*GetCurrentMapOrigin(), world); }

MapPosition WorldToMapPosIn(int32_t stageId, const WorldPos& world) { return ToMap(*GetMapOrigin(stageId), world); }

MapPosition WorldToMapPosClamped(const WorldPos& world) { return Clamped(WorldToMapPos(world)); }

MapPosition WorldToMapPosClampedIn(int32_t stageId, const WorldPos& world)
{
    return Clamped(WorldToMapPosIn(stageId, world));
}

int32_t GetMapGroup(int32_t stageId) { return IsStage(stageId) ? kMapGroups[static_cast<std::size_t>(stageId)] : 2; }

int32_t GetCurrentMapGroup() { return GetMapGroup(g_stageId); }

int32_t AdjustCaveMapId(int32_t mapId, int32_t stageId)
{
    // The result is a stage id, not a map id: map 320 with stage 57 gives 68, while map 316 leaves
    // 57.
    return (stageId >= 56 && stageId <= 59 && mapId >= kSecondMineMapId) ? stageId + 11 : stageId;
}

// Not the opposite of IsOpenAirMapId: stages 16 and 17, for example, are in neither set, and -1
// fails both.
bool IsIndoorMapId(int32_t id) { return (id >= 18 && id <= 70) || (id >= 94 && id <= 96) || id == 99 || id == 100; }
bool IsIndoorMap() { return IsIndoorMapId(ShownStage()); }

// Stages 94..96 also have map id 2 but count as indoor, not as farm area.
bool IsFarmAreaMapId(int32_t id) { return id == 0 || id == 1 || id == 71 || id == 80; }
bool IsFarmAreaMap() { return IsFarmAreaMapId(ShownStage()); }

bool IsOpenAirMapId(int32_t id)
{
    return (id >= 0 && id <= 15) || (id >= 71 && id <= 77) || (id >= 80 && id <= 86) || (id >= 89 && id <= 92);
}
bool IsOpenAirMap() { return IsOpenAirMapId(ShownStage()); }
