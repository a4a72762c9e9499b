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
