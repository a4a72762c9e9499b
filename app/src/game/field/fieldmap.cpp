#include "game/field/fieldmap.h"

#include <cmath>
#include <limits>

namespace {

CFieldMapInfo* g_info = nullptr;
const CFieldMapInfo kNoMap;

const CFieldMapInfo& Info() { return g_info != nullptr ? *g_info : kNoMap; }

// Truncated toward zero; positions far outside any map are pinned.
int32_t ToPixels(float world, float origin)
{
    const double v = (world - origin) / 10.0f * 16.0f;
    if (!std::isfinite(v)) {
        return 0;
    }
    constexpr double kMax = std::numeric_limits<int32_t>::max();
    constexpr double kMin = std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v > kMax ? kMax : (v < kMin ? kMin : v));
}

} // namespace

CFieldMapInfo* CFieldMapInfo::GetInstance() { return g_info; }
void CFieldMapInfo::SetInstance(CFieldMapInfo* info) { g_info = info; }

int32_t GetMapGroup(int32_t mapId) { return Info().GetMapGroup(mapId); }

int32_t GetCurrentMapGroup() { return Info().GetMapGroup(Info().GetCurrentMapId()); }

MapPos WorldToMapPos(const WorldPos& world)
{
    const CFieldMapInfo& info = Info();
    return MapPos{info.GetCurrentMapId(), ToPixels(world.x, info.GetOriginX()), ToPixels(world.z, info.GetOriginZ())};
}
