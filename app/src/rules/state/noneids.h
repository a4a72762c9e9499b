#pragma once

#include <cstdint>

namespace FARMMAIN {

// Absent things are numbers in the game state, not nulls.
constexpr int32_t kItemNone = 421;
constexpr int32_t kToolNone = 103;
constexpr int32_t kMapNone = 573;
constexpr int32_t kMapObjectNone = 116;
constexpr int32_t kEventNone = 0xFFFF;
constexpr int32_t kGradeNone = 255;

} // namespace FARMMAIN
