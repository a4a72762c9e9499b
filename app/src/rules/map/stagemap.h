#pragma once

#include <cstdint>

namespace FARMMAIN {
struct FarmMainData;
}

namespace FARMMAIN::MAP {

// The stage that shows a map of the rules: a location's winter stage in
// display season 3, the coop, house and barn by their levels (0 for a
// level without a stage), one stage per kind of mine floor, 0 for a map
// id past the mines.
int32_t GetStageMapId(int32_t mapId, int32_t displaySeason, int32_t houseLevel, int32_t coopLevel, int32_t barnLevel);
// The same with the display season and building levels of a game record.
int32_t GetStageMapId(int32_t mapId, const FarmMainData& data);

} // namespace FARMMAIN::MAP
