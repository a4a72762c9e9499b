#include <cmath>
#include <numbers>

#include "game/chara/ccharabase.h"

float DirectionAngle(int32_t direction)
{
    constexpr float kPi = std::numbers::pi_v<float>;
    switch (direction) {
    case 1: return kPi;
    case 2: return -kPi / 2.0f;
    case 3: return kPi / 2.0f;
    default: return 0.0f;
    }
}

int32_t AngleToDirectionBits(float yaw)
{
    if (!std::isfinite(yaw)) {
        return 2;
    }
    // Into -180..180 degrees first: a yaw may have turned past a full round.
    const double degrees = std::remainder(static_cast<double>(yaw) * 180.0 / std::numbers::pi, 360.0);
    if (std::fabs(degrees) <= 45.0) {
        return 2;
    }
    if (std::fabs(degrees) <= 135.0) {
        return degrees > 0.0 ? 8 : 4;
    }
    return 1;
}

int32_t DirectionCode(int32_t bits)
{
    switch (bits) {
    case 1: return 1;
    case 4: return 2;
    case 8: return 3;
    default: return 0;
    }
}
