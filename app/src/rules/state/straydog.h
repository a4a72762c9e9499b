#pragma once

#include <array>
#include <cstdint>

#include "rules/state/noneids.h"
#include "rules/state/playerrecord.h"

namespace FARMMAIN {

// The stray dog of the day. Its map object is never built here, so only
// the record, its start and its daily reset are kept.
struct StrayDog {
    static constexpr int32_t kFullStrength = 100;

    MapLocation location{kMapNone, 0.0f, 0.0f, 0};
    int32_t objectIndex = kMapObjectNone;
    int32_t strength = kFullStrength;
    int32_t behaviourKind = 0;
    std::array<uint8_t, 8> behaviourPayload{};
    int32_t behaviourExtra = 0;

    void Init();
    void ResetDay();
    int32_t GetStrength() const { return strength; }
    // Strength - n kept to 0..100; returns it.
    int32_t Weaken(int32_t n);
};

} // namespace FARMMAIN
