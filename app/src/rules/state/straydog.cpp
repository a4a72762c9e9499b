// The stray dog of the day: its start, daily reset and weakening.
#include "rules/state/straydog.h"

#include <algorithm>

namespace FARMMAIN {

void StrayDog::Init()
{
    objectIndex = kMapObjectNone;
    ResetDay();
}

void StrayDog::ResetDay()
{
    location = MapLocation{kMapNone, 0.0f, 0.0f, 0};
    strength = kFullStrength;
    behaviourKind = 0;
}

int32_t StrayDog::Weaken(int32_t n)
{
    strength = static_cast<int32_t>(std::clamp<int64_t>(int64_t{strength} - n, 0, kFullStrength));
    return strength;
}

} // namespace FARMMAIN
