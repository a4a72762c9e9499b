#pragma once

#include <array>
#include <cstdint>

namespace FARMMAIN {

// The per-floor chances (out of 256) of the two mines' hidden finds and
// rock contents, one row per floor 0..255, in the order of the codes below.
struct MineChanceTables {
    static constexpr int kFloorCount = 256;

    static constexpr std::array<int32_t, 8> kGround0Codes{1, 2, 11, 3, 34, 41, 42, 45};
    static constexpr std::array<int32_t, 10> kRock0Codes{10, 32, 12, 13, 14, 15, 16, 17, 18, 23};
    static constexpr std::array<int32_t, 12> kGround1Codes{1, 2, 4, 5, 6, 7, 8, 9, 11, 3, 40, 45};
    static constexpr std::array<int32_t, 19> kRock1Codes{33, 12, 21, 22, 19, 20, 24, 25, 26, 27,
                                                         28, 29, 30, 31, 35, 36, 37, 38, 39};

    std::array<std::array<uint8_t, 8>, kFloorCount> ground0{};
    std::array<std::array<uint8_t, 10>, kFloorCount> rock0{};
    std::array<std::array<uint8_t, 12>, kFloorCount> ground1{};
    std::array<std::array<uint8_t, 19>, kFloorCount> rock1{};

    // The built-in rows; the mine-1 rock rows that are content data hold
    // only what is known of them.
    static const MineChanceTables& Default();
};

// The tables the mines use: the built-in ones unless others are set (null
// goes back to the built-in ones). The tables must outlive their use.
const MineChanceTables& GetMineChanceTables();
void SetMineChanceTables(const MineChanceTables* tables);

} // namespace FARMMAIN
