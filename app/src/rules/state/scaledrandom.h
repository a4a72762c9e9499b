#pragma once

#include <cstdint>

#include "geom/mathkit.h"

namespace FARMMAIN {

// The top 32 bits of Random() * scale: a draw of 0..scale-1 (0 for 0).
inline uint32_t ScaledRandom(uint32_t scale) { return static_cast<uint32_t>((uint64_t{Random()} * scale) >> 32); }

} // namespace FARMMAIN
