#pragma once

#include <array>
#include <cstdint>

// The items the medal exchange offers, by position. It lists ten at a
// time: 0 to 9, with 10 and 11 taking the places of 0 and 1 under rules
// of its own; prices and the rest of an offer are the exchange's.
inline constexpr std::array<int32_t, 12> MedalPrizeList = {308, 405, 368, 369, 370, 314, 316, 298, 73, 292, 367, 362};
