#pragma once

#include <cstdint>

// One animation playing on a game model: its time in frames of the
// animation's own rate, its speed factor and its blend weight, which moves by
// `weightRate` per second (negative while it fades out).
struct MotionTrack {
    // A new track starts just above zero, so the first update never prunes it.
    static constexpr float kStartWeight = 0.0001f;

    int32_t animIndex = 0;
    float frame = 0.0f;
    float speed = 1.0f;
    float weightRate = 1.0f;
    float weight = kStartWeight;
    bool loop = false;
    // The current motion: never pruned, applied at full weight.
    bool active = true;
};
