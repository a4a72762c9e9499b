#pragma once

#include <algorithm>
#include <cstdint>

// The race runner's spurt ramp, one for the 3-D race and the handheld one:
// each keeps its own runner record, so the ramp takes any record with the
// fields below and the state it keeps the spurt in.

inline constexpr int16_t kHorseSpurtFrames = 60;
inline constexpr int16_t kHorseSpurtHoldBase = 30;

enum class HorseSpurtStep { None, Started, Ended };

// Steps spurt states 1 (requested), 2 (building up), 3 (holding) and
// 4 (fading); any other state is left alone. Ended: back at base speed in
// state 0, the caller sets the time to the next decision.
template <class Runner> HorseSpurtStep StepHorseSpurt(Runner& r, int16_t& state)
{
    HorseSpurtStep step = HorseSpurtStep::None;
    switch (state) {
    case 1:
        step = HorseSpurtStep::Started;
        r.timer = kHorseSpurtFrames;
        state = 2;
        [[fallthrough]];
    case 2:
        r.speed += r.acceleration;
        --r.timer;
        if (r.speed >= r.topSpeed || r.timer <= 0) {
            r.speed = r.topSpeed;
            r.timer = kHorseSpurtFrames;
            state = 3;
        }
        break;
    case 3:
        if (--r.timer <= 0) {
            // A spent horse regains stamina while it holds; never divide by 0.
            r.timer = int16_t(kHorseSpurtFrames / std::max<int16_t>(r.stamina, 1) + kHorseSpurtHoldBase);
            r.deceleration = (r.topSpeed - r.baseSpeed) / r.timer;
            state = 4;
        }
        break;
    case 4:
        r.speed -= r.deceleration;
        --r.timer;
        if (r.speed <= r.baseSpeed || r.timer <= 0) {
            r.speed = r.baseSpeed;
            state = 0;
            return HorseSpurtStep::Ended;
        }
        break;
    default:
        break;
    }
    return step;
}
