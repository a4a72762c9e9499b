#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "rules/state/animalrecord.h"
#include "rules/state/barnstate.h"
#include "rules/state/coopstate.h"
#include "rules/state/fieldtile.h"
#include "rules/state/housestate.h"
#include "rules/state/itemlog.h"
#include "rules/state/playerrecord.h"

namespace FARMMAIN {

constexpr int kFieldColumns = 43;
constexpr int kFieldRows = 25;
constexpr std::size_t kFieldTileCount = std::size_t{kFieldColumns} * kFieldRows;
constexpr std::size_t kHoneyTreeCount = 5;

// One honey tree of the farm.
struct HoneyTreeSlot {
    static constexpr int32_t kMaxHitPoints = 8;

    int32_t kind = 0; // 0 none, 1..3 the kind planted
    uint8_t honey = 0;
    // Map pixels on the farm map, written when the tree is placed.
    int16_t x = 0;
    int16_t y = 0;
    int32_t hitPoints = kMaxHitPoints;

    void SetKind(int32_t k) { kind = k; }
    int32_t GetKind() const { return kind; }
    // The forage kind a tree of this kind lets grow beside it.
    bool MatchesKind(int32_t forageKind) const;
    bool HasHoney() const { return honey != 0; }
    void ClearHoney() { honey = 0; }
    // Clamped to 0..8.
    void AddHitPoints(int32_t n);
    // Stamps the felled tree into the map's cells and leaves the slot empty.
    void Fell();
};

// The farm block: everything that belongs to the farm itself, built and
// copied as one.
struct FarmStock {
    static constexpr uint32_t kMaxStock = 999;
    static constexpr int kCounterCount = 8;
    static constexpr int32_t kMaxDayCounter = 3;
    static constexpr uint16_t kMaxChainedCounter = 10;
    static constexpr uint16_t kMaxRecordDays = 91;

    WideName farmName{};
    // Lumber, 0..999.
    uint32_t stock = 0;
    uint8_t horsePresent = 0;
    // Set by every day step; the rule layer's farm map view reads it.
    uint8_t dayFlag = 1;
    // Set once by the charged hoe.
    uint8_t hoeFlag = 0;
    // Valid while the horse is present; its map object is 58.
    AnimalRecord horse;
    // Counters 0..2 count days up to 3; the rest stay 0.
    std::array<int32_t, kCounterCount> dayCounters{};
    // Counters 1..7 count days up to 10, each after the one before it.
    std::array<uint16_t, kCounterCount> chainedCounters{};
    // Days with the record player in the house, up to 91.
    uint16_t recordDays = 0;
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

    // Everything as a new farm has it, with the given name.
    void Construct(std::u16string_view name);
    // The night: honey, horse, house, animals, field, grass, storm and
    // milestones, in that order.
    void DayStep(int32_t weather, int32_t season, int32_t houseUpgradeLevel);

    uint32_t GetStock() const { return stock; }
    void AddStock(uint32_t n);
    void TakeStock(uint32_t n);

    uint8_t GetDayFlag() const { return dayFlag; }
    void ClearDayFlag() { dayFlag = 0; }
    uint8_t GetFlag() const { return hoeFlag; }
    void SetFlag() { hoeFlag = 1; }

    // Counter 0..7; 0 for other indexes.
    uint16_t GetChainedCounter(int32_t i) const;
    int32_t GetDayCounter(int32_t i) const;
    uint16_t GetRecordDays() const { return recordDays; }

    // Any tile of kind 29 that is not empty.
    bool FieldHasKind29() const;

    FieldTile& TileAt(int column, int row) { return field[static_cast<std::size_t>(row) * kFieldColumns + column]; }
    const FieldTile& TileAt(int column, int row) const
    {
        return field[static_cast<std::size_t>(row) * kFieldColumns + column];
    }

    // The horse, or null while there is none.
    // Also called GetPendingAnimal and GetPendingAnimalB.
    AnimalRecord* GetHorse() { return horsePresent != 0 ? &horse : nullptr; }
    const AnimalRecord* GetHorse() const { return horsePresent != 0 ? &horse : nullptr; }
    // Keeps a present horse as it is.
    void StoreHorse(const AnimalRecord& record);
    void ClearHorse() { horsePresent = 0; }
    void HorseDayStep(int32_t weather);

    // Drops a 2 x 2 obstacle of kind `k` (its four kinds k..k+3) where no
    // other obstacle lies, below row 4; false after 100 failed tries.
    bool DropStormObstacle(uint32_t k);

private:
    bool AnyFlowerCrop() const;
    void HouseDayStep(int32_t season);
    void SpreadGrass();
    void Milestones();
    void StepChain();

public:
    // Carried unchanged by the save file after the eight chained counters.
    uint16_t savedCounter = 0;
};

} // namespace FARMMAIN
