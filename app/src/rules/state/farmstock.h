#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "rules/state/barnstate.h"
#include "rules/state/coopstate.h"
#include "rules/state/fieldtile.h"
#include "rules/state/housestate.h"

namespace FARMMAIN {

constexpr int kFieldColumns = 43;
constexpr int kFieldRows = 25;
constexpr std::size_t kFieldTileCount = std::size_t{kFieldColumns} * kFieldRows;
constexpr std::size_t kHoneyTreeCount = 5;

// One honey tree of the farm.
struct HoneyTreeSlot {
    int32_t kind = 0; // 0 none, 1..3 the kind planted
    uint8_t honey = 0;
    int16_t x = 0;
    int16_t y = 0;
    int32_t hitPoints = 0;
};

// The farm block: everything that belongs to the farm itself, built and
// copied as one. The farm's own fields (name, lumber, the horse, the
// milestone counters, the shipping log) come with the farm-block rules,
// ahead of the members below.
struct FarmStock {
    HouseState house;
    CoopState coop;
    BarnState barn;
    // Row by row: index = row x 43 + column.
    std::array<FieldTile, kFieldTileCount> field{};
    std::array<HoneyTreeSlot, kHoneyTreeCount> honeyTrees{};
    // One per honey-tree slot, set when the shop sells a tree into it.
    std::array<uint8_t, kHoneyTreeCount> treeBought{};
};

} // namespace FARMMAIN
