// Yaw angles, the eight direction codes and bits, and turning cell offsets between them.
#include <cmath>
#include <numbers>

#include "game/chara/ccharabase.h"

namespace {

// Converts between yaw angles, direction codes 0 to 3 and direction bits 1, 2, 4 and 8. Yaw 0 is
// code 0 and bit 2, pi is code 1 and bit 1, -pi/2 is code 2 and bit 4, and pi/2 is code 3 and bit
// 8. The tables must agree on this.
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2.0f * kPi;

// A yaw that turned past a full round first comes back into [-pi, pi];
// one inside keeps its exact value for the sector bounds.
float WithinRound(float yaw) { return std::fabs(yaw) > kPi ? WrapAngle(yaw) : yaw; }

} // namespace

float DirectionAngle(int32_t direction)
{
    switch (direction) {
    case 1: return kPi;
    case 2: return -kPi / 2.0f;
    case 3: return kPi / 2.0f;
    default: return 0.0f;
    }
}

int32_t AngleToDirectionBits(float yaw)
{
    // NaN would fail each comparison below and come out as 1, so it is treated like yaw 0.
    if (!std::isfinite(yaw)) return 2;
    yaw = WithinRound(yaw);
    const float size = std::fabs(yaw);
    if (size <= kPi / 4.0f) return 2;
    if (size <= 3.0f * kPi / 4.0f) return yaw > 0.0f ? 8 : 4;
    return 1;
}

int32_t AngleToDirectionBits8(float yaw)
{
    if (!std::isfinite(yaw)) return 2;
    yaw = WithinRound(yaw);
    const float size = std::fabs(yaw);
    if (size <= kPi / 8.0f) return 2;
    const bool positive = yaw >= 0.0f;
    // Diagonals join two bits: 0.5 lies between pi/8 and 3pi/8 and gives 2 | 8 = 10, while -0.5
    // gives 2 | 4 = 6.
    if (size <= 3.0f * kPi / 8.0f) return positive ? 10 : 6;
    if (size <= 5.0f * kPi / 8.0f) return positive ? 8 : 4;
    if (size <= 7.0f * kPi / 8.0f) return positive ? 9 : 5;
    return 1;
}

float DirectionBitsToAngle(int32_t bits)
{
    // Diagonal values such as 10 have no case and give 0.
    switch (bits) {
    case 1: return kPi;
    case 4: return -kPi / 2.0f;
    case 8: return kPi / 2.0f;
    default: return 0.0f;
    }
}

int32_t AngleToDirectionCode(float yaw)
{
    if (!std::isfinite(yaw)) return 0;
    yaw = WithinRound(yaw);
    const float size = std::fabs(yaw);
    if (size <= kPi / 4.0f) return 0;
    if (size <= 3.0f * kPi / 4.0f) return yaw > 0.0f ? 3 : 2;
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

CellOffset RotateCellOffset(CellOffset offset, int32_t bits)
{
    // An offset of (1, 2) becomes (-2, -1) for 1, (2, 1) for 2 and (-1, 2) for 4.
    switch (bits) {
    case 1: return {-offset.y, -offset.x};
    case 2: return {offset.y, offset.x};
    case 4: return {-offset.x, offset.y};
    default: return offset;
    }
}

// The factor is 1 / (2 pi): 4.0 rounds to one full turn and becomes about -2.283.
float WrapAngle(float a) { return a - kTwoPi * std::round(a * 0.15915494f); }

float AngleDelta(float a, float b)
{
    float d = std::fmod(a - b, kTwoPi);
    if (d < 0.0f) d += kTwoPi;
    // The signed shorter way from a to b: from 3 to -3, d is 6 and the result about 0.283.
    return d >= kPi ? kTwoPi - d : -d;
}
