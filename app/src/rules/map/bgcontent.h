#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "rules/map/collisiongrid.h"

namespace FARMMAIN::MAP {

// The cell blocks the background manager writes over a map's grid for the
// game state, by their role.
enum class BgBlock : uint8_t {
    kFelledTree,
    // The festival and event decorations, one per decoration kind 0..8.
    kDecoration0,
    kDecoration1,
    kDecoration2,
    kDecoration3,
    kDecoration4,
    kDecoration5,
    kDecoration6,
    kDecoration7,
    kDecoration8,
    kBarnFeed,
    kCoopFeed,
    kCoopNest,
    kSouthtownVilla,
    kSouthtownVillaWinter,
    kBeachSummer,
    kBeachVilla,
    kBackhillVilla,
    kBackhillAlways,
    kMarketDay,
    kShopRucksack,
    kShopOffer,
    kShopSeason0,
    kShopSeason1,
    kShopSeason2,
    kCoopMakerA,
    kCoopMakerB,
    kBarnMakerA,
    kBarnMakerB,
    kBarnMakerC,
    kHouseA,
    kRefrigerator,
    kHouseB,
    kShelf,
    // The house's own stage blocks.
    kRecordPlayerNone,
    kRecordPlayerEmpty,
    kRecordPlayerWithRecord,
    kKitchen,
    kLargeHouse,
    kHouseRefrigerator,
    kHouseShelf,
    // Furnishings behind the house's flags.
    kHouseVase,
    kHouseMirror,
    kHouseClock,
    kHouseRug,
    kHouseBed,
    // A honey tree standing on the farm.
    kHoneyTree,
    kCount,
};

// The background's content: its cell blocks, the map props' block pairs,
// the names of the decoration models and the prop animation lengths. It is
// static data of the game's content; until that is read every block is
// empty and writes nothing, no decoration has a model and no prop runs.
struct BgContent {
    static constexpr std::size_t kBlockCount = static_cast<std::size_t>(BgBlock::kCount);
    static constexpr int32_t kMapPropCount = 15;
    static constexpr int32_t kPropCounterCount = 10;
    static constexpr int32_t kStageCount = 101;

    // A map prop's block for a clear and for a set flag bit.
    struct PropBlocks {
        CellBlock clear;
        CellBlock set;
    };

    std::array<CellBlock, kBlockCount> blocks{};
    std::array<PropBlocks, kMapPropCount> mapProps{};
    // Prop 14 in winter.
    PropBlocks winterProp14{};
    // The mine cell blocks by cell value.
    std::array<CellBlock, 8> mineCells{};
    // Frames of each prop animation by stage; 0 runs none.
    std::array<std::array<uint16_t, kPropCounterCount>, kStageCount> propLimits{};
    // The two tile animations of the south town's festival.
    std::array<uint16_t, 2> festivalTileLimits{};

    const CellBlock& Block(BgBlock id) const { return blocks[static_cast<std::size_t>(id)]; }

    static const BgContent& Get();
    // Copied; a default record goes back to none.
    static void Use(const BgContent& content);
};

} // namespace FARMMAIN::MAP
