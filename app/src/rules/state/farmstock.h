#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "rules/state/animalrecord.h"
#include "rules/state/barnstate.h"
#include "rules/state/coopstate.h"
#include "rules/state/fieldtile.h"
#include "rules/state/housestate.h"
#include "rules/state/itemlog.h"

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
// copied as one. The farm's other own fields (name, lumber, the day and hoe
// flags, the milestone counters) come with the
// farm-block rules, in their places around the horse.
struct FarmStock {
    uint8_t horsePresent = 0;
    // Valid while the horse is present; its map object is 58.
    AnimalRecord horse;
    // The shipping log with the day's values.
    ItemLog itemLog;
    HouseState house;
    CoopState coop;
    BarnState barn;
    // Row by row: index = row x 43 + column.
    std::array<FieldTile, kFieldTileCount> field{};
    std::array<HoneyTreeSlot, kHoneyTreeCount> honeyTrees{};
    // One per honey-tree slot, set when the shop sells a tree into it.
    std::array<uint8_t, kHoneyTreeCount> treeBought{};

    // The horse, or null while there is none.
    AnimalRecord* GetHorse() { return horsePresent != 0 ? &horse : nullptr; }
    const AnimalRecord* GetHorse() const { return horsePresent != 0 ? &horse : nullptr; }
    // Keeps a present horse as it is.
    void StoreHorse(const AnimalRecord& record);
    void ClearHorse() { horsePresent = 0; }
    void HorseDayStep(int32_t weather);
};

} // namespace FARMMAIN
