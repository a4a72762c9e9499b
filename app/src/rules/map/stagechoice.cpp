// The field's stage choices for a map: its area kind, base map and the scene row for the date.
#include "game/field/fieldmap.h"

#include <array>

#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"

// The stage choices of the field map that read the running game; they
// are built with the rules so that the field's map table stays below them.

namespace {

// Stage of each map id 0..60; -1 for the buildings that follow their level.
constexpr int32_t kByLevel = -1;
constexpr std::array<int8_t, 61> kAreaKinds{
    14, 8,  0,  12, 10, 4,  2,  6,        16, 89, 40, 44, 45, 31, 28, 51, 25, 26, kByLevel, 53, // 0..19
    29, 30, 22, 23, 24, 32, 33, 34,       35, 52, kByLevel, 50, 18, 19, 20, 21, 54, 27, kByLevel, 48, // 20..39
    55, 49, 46, 47, 66, 60, 16, 0,        0,  0,  0,  0,  36, 38, 0,  0,  0,  0,  0,  0, // 40..59
    0,                                                                                   // 60
};

// Spring, summer, autumn and winter rows of the seasonal locations.
struct SeasonRows {
    int32_t base;
    std::array<int32_t, 4> rows;
};
constexpr SeasonRows kSeasonRows[] = {
    {0, {0, 71, 80, 1}},   {2, {2, 72, 81, 3}},    {4, {4, 73, 82, 5}},     {6, {6, 74, 83, 7}},  {8, {8, 75, 84, 9}},
    {10, {10, 76, 85, 11}}, {12, {12, 77, 86, 13}}, {14, {14, 78, 87, 15}}, {16, {16, 79, 88, 17}}, {89, {89, 90, 91, 92}},
};

} // namespace

using FARMMAIN::kFirstMineMap;
using FARMMAIN::kMapNone;
using FARMMAIN::kSecondMineMap;

int32_t GetMapAreaKind(int32_t mapId)
{
    if (mapId >= kMapNone) {
        return 41;
    }
    if (mapId >= kSecondMineMap) {
        return 67;
    }
    if (mapId >= kFirstMineMap) {
        return 56;
    }
    if (mapId < 0) {
        return 0;
    }
    const int32_t kind = kAreaKinds[static_cast<std::size_t>(mapId)];
    if (kind != kByLevel) {
        return kind;
    }
    const FARMMAIN::FarmMainData* data = FARMMAIN::GetLiveFarmMainData();
    const FARMMAIN::FarmStock* farm = data != nullptr ? &data->farm : nullptr;
    switch (mapId) {
    case 18:
        return farm != nullptr && farm->coop.GetLevel() != 0 ? 37 : 36;
    case 38:
        return farm != nullptr && farm->barn.GetLevel() != 0 ? 39 : 38;
    default: {
        const int32_t house = farm != nullptr ? farm->house.GetLevel() : 0;
        return house == 0 ? 41 : (house == 1 ? 42 : 43);
    }
    }
}

int32_t GetBaseMapId(int32_t stageId)
{
    if (!FARMMAIN::IsInFieldGame()) {
        return stageId;
    }
    if (stageId == 92) {
        return 89;
    }
    return (stageId >= 1 && stageId <= 17 && stageId % 2 == 1) ? stageId - 1 : stageId;
}

int32_t GetSceneRowForDate(int32_t stageId)
{
    const FARMMAIN::FarmMainData* data = FARMMAIN::GetLiveFarmMainData();
    if (data != nullptr) {
        const int32_t map = data->player.GetLocation().mapId;
        if (map == 47 || map == 48) {
            return 16;
        }
        if (map == 49) {
            return 17;
        }
    }
    const int32_t season = data != nullptr ? data->calendar.GetEffectiveDate().season : 0;
    if (season < 0 || season > 3) {
        return stageId;
    }
    for (const SeasonRows& s : kSeasonRows) {
        if (s.base == stageId) {
            return s.rows[static_cast<std::size_t>(season)];
        }
    }
    return stageId;
}
