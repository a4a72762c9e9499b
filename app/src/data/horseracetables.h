#pragma once

#include <array>
#include <cstdint>

// The horse race's constants, read by the rule layer's race day and by the
// 3-D race: the stat ranges of the runners, the forty horses' traits and
// their names.

// Rolled speed and stamina of a runner: low + (draw mod (high - low)).
struct HorseRaceStatRange {
    int32_t speedLow = 0;
    int32_t speedHigh = 0;
    int32_t staminaLow = 0;
    int32_t staminaHigh = 0;
};

// Rows 0..3 by lane; 4, 5 and 6 every lane of a special day's third race,
// by the day's selector.
inline constexpr std::array<HorseRaceStatRange, 7> RaceClassTable = {{
    {50, 250, 25, 250},
    {25, 175, 150, 250},
    {75, 225, 0, 225},
    {75, 200, 25, 250},
    {0, 70, 0, 250},
    {100, 250, 0, 250},
    {0, 250, 0, 250},
}};

inline constexpr int32_t kHorseCount = 40;

// Per horse the race's spurt chances in percent, by situation: 768.0 or
// more still to run and close behind the horse ahead (0) or leading or
// 32.0 or more behind (1); 2 and 3 the same with less to run. Their sum / 8
// raises the horse's rolled speed.
inline constexpr std::array<std::array<int8_t, 4>, kHorseCount> HorseTraitTable = {{
    {70, 80, 40, 90}, {30, 20, 40, 40}, {20, 20, 20, 20}, {85, 85, 85, 85}, {30, 40, 40, 40},
    {0, 100, 0, 0},   {70, 90, 90, 70}, {20, 30, 30, 50}, {10, 50, 70, 20}, {40, 70, 50, 50},
    {30, 60, 40, 70}, {40, 50, 30, 30}, {100, 0, 0, 0},   {60, 70, 60, 70}, {10, 40, 20, 20},
    {0, 60, 60, 0},   {20, 30, 50, 30}, {40, 0, 30, 40},  {0, 50, 0, 50},   {0, 0, 0, 0},
    {50, 50, 50, 50}, {60, 50, 40, 50}, {10, 20, 30, 40}, {40, 20, 40, 30}, {0, 30, 10, 20},
    {0, 0, 100, 0},   {30, 20, 0, 90},  {0, 0, 0, 100},   {50, 20, 60, 10}, {10, 30, 20, 50},
    {20, 40, 20, 40}, {30, 30, 40, 20}, {90, 0, 0, 60},   {70, 20, 40, 30}, {30, 50, 40, 20},
    {50, 0, 50, 0},   {20, 70, 40, 30}, {20, 10, 40, 50}, {30, 40, 40, 20}, {60, 10, 40, 80},
}};

// Horse i is named by message 31000136 + i.
inline constexpr std::array<int32_t, kHorseCount> kHorseNameMessages = [] {
    std::array<int32_t, kHorseCount> ids{};
    for (int32_t i = 0; i < kHorseCount; ++i) ids[i] = 31000136 + i;
    return ids;
}();
