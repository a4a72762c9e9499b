// The stage that shows a map: seasonal stages, buildings by level and mine floor kinds.
#include "rules/map/stagemap.h"

#include <array>

#include "rules/state/farmmaindata.h"

namespace FARMMAIN::MAP {

namespace {

// Maps 61..316 are floors 0..255 of the first mine and 317..572 the same floors of the second, so
// subtracting the first id gives the floor.
constexpr int32_t kFirstMine = 61;
constexpr int32_t kSecondMine = 317;
constexpr int32_t kMapNone = 573;
// Marks maps 18, 30 and 38, which GetStageMapId answers by level before it reads the table, so -1
// is never returned as a stage.
constexpr int16_t kByLevel = -1;

// Spring and winter stages of the outdoor maps 0..9.
constexpr std::array<std::array<int16_t, 2>, 10> kOutdoor{{
    {14, 15}, {8, 9}, {0, 1}, {12, 13}, {10, 11}, {4, 5}, {2, 3}, {6, 7}, {16, 17}, {89, 92},
}};

// Stages of maps 10..60.
constexpr std::array<int16_t, 51> kIndoor{
    40, 44, 45, 31, 28, 51, 25, 26, kByLevel, 53, // 10..19
    29, 30, 22, 23, 24, 32, 33, 34, 35, 52,       // 20..29
    kByLevel, 50, 18, 19, 20, 21, 54, 27, kByLevel, 48, // 30..39
    55, 49, 46, 47, 66, 60, 16, 16, 16, 17,       // 40..49
    62, 63, 64, 65, 93, 96, 97, 98, 99, 100,      // 50..59
    101,                                          // 60
};

int32_t MineFloorStage(int32_t floor)
{
    // Floor 0 is caught first because 0 % 5 is 0 too, and 5 goes before 3: floor 15 gives 57,
    // floor 9 gives 58, floor 7 gives 59.
    if (floor == 0) {
        return 56;
    }
    if (floor % 5 == 0) {
        return 57;
    }
    return floor % 3 == 0 ? 58 : 59;
}

// Levels 0 and 1 have neighbouring stages: coop level 1 gives 36 + 1 = 37.
int32_t ByLevel(int32_t level, int32_t atZero)
{
    if (level == 0 || level == 1) {
        return atZero + level;
    }
    return 0;
}

} // namespace

int32_t GetStageMapId(int32_t mapId, int32_t displaySeason, int32_t houseLevel, int32_t coopLevel, int32_t barnLevel)
{
    if (mapId < 0 || mapId >= kMapNone) {
        return 0;
    }
    if (mapId >= kSecondMine) {
        const int32_t floor = mapId - kSecondMine;
        // Map 326 is this floor; floor 9 of the first mine gives 58.
        return floor == 9 ? 61 : MineFloorStage(floor);
    }
    if (mapId >= kFirstMine) {
        return MineFloorStage(mapId - kFirstMine);
    }
    if (mapId < static_cast<int32_t>(kOutdoor.size())) {
        return kOutdoor[static_cast<std::size_t>(mapId)][displaySeason == 3 ? 1 : 0];
    }
    switch (mapId) {
    case 18:
        return ByLevel(coopLevel, 36);
    case 30:
        return houseLevel == 2 ? 43 : ByLevel(houseLevel, 41);
    case 38:
        return ByLevel(barnLevel, 38);
    default:
        // Ids 10..60 are all that get here, so the index stays within 0..50.
        return kIndoor[static_cast<std::size_t>(mapId - 10)];
    }
}

int32_t GetStageMapId(int32_t mapId, const FarmMainData& data)
{
    const FarmStock& farm = data.farm;
    return GetStageMapId(mapId, data.calendar.GetDisplaySeason(), farm.house.GetLevel(),
                         static_cast<int32_t>(farm.coop.GetLevel()), static_cast<int32_t>(farm.barn.GetLevel()));
}

} // namespace FARMMAIN::MAP
