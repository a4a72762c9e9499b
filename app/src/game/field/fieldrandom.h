#pragma once

#include <bit>
#include <cstdint>

#include "geom/mathkit.h"

// The draws of the field's weather and sky shows, all from the engine's
// one generator.

// Uniform in [1, 2) and [2, 4): the top 23 bits as the mantissa.
inline float RandomOneToTwo() { return std::bit_cast<float>(0x3F800000u | (Random() >> 9)); }
inline float RandomTwoToFour() { return std::bit_cast<float>(0x40000000u | (Random() >> 9)); }
// 0 .. n - 1.
inline int32_t RandomBelow(uint32_t n) { return static_cast<int32_t>((uint64_t{Random()} * n) >> 32); }

#include <Eigen/Core>
#include <array>
#include <cstdlib>

// A sky show's launch point after the first: a column of `offsets` at least
// two from the last one, spread by `spread` times three draws of [-1, 1)
// (x, y, z, drawn z first).
template <size_t N>
Eigen::Vector3f NextShowLaunch(const Eigen::Vector3f& base, const std::array<float, N>& offsets, int32_t& lastColumn,
                               const Eigen::Vector3f& spread)
{
    int32_t column = 0;
    do {
        column = RandomBelow(static_cast<uint32_t>(N));
    } while (std::abs(column - lastColumn) <= 1);
    lastColumn = column;
    const float r3 = RandomTwoToFour();
    const float r2 = RandomTwoToFour();
    const float r1 = RandomTwoToFour();
    return base + Eigen::Vector3f(offsets[static_cast<size_t>(column)] + spread.x() * (r1 - 3.0f),
                                  spread.y() * (r2 - 3.0f), spread.z() * (r3 - 3.0f));
}
