#pragma once

#include <cstdint>
#include <span>

#include "rules/map/collisiongrid.h"

struct GraphicsPlaceholderBlock;

namespace FARMMAIN::MAP {

// The background records that move handheld graphics: tile frame sources,
// animation sequencers and composite animations. The handheld display is
// never shown, so every graphics reference is only null or a zero block;
// a transfer tests it for null first. Nothing reads these records yet.

// Tiles copied from a first tile number.
struct TileFrameSource {
    uint16_t firstTile = 0;
    const GraphicsPlaceholderBlock* graphics = nullptr;
};

// One animation's step: a value (the first tile of the main game's tile
// animations), its frames and how many frames each step lasts.
struct AnimationSequencer {
    int64_t value = 0;
    const GraphicsPlaceholderBlock* graphics = nullptr;
    int64_t framesPerStep = 0;
};

struct TileTransfer {
    const GraphicsPlaceholderBlock* graphics = nullptr;
    int32_t firstTile = 0;
};

// Palettes `firstPalette` (counted from 1) and the `paletteCount` - 1 after
// it.
struct PaletteTransfer {
    const GraphicsPlaceholderBlock* graphics = nullptr;
    const GraphicsPlaceholderBlock* second = nullptr;
    uint8_t firstPalette = 0;
    uint8_t paletteCount = 0;
};

// A patch of map cells shown together with its tiles and palettes.
struct CompositeAnimation {
    CellBlock patch;
    TileTransfer tiles;
    PaletteTransfer palettes;
};

struct BgTransferRecords {
    static constexpr std::size_t kTileFrameSourceCount = 10;
    static constexpr std::size_t kSequencerCount = 20;
    // The last two sequencers are the main game's tile animations.
    static constexpr std::size_t kMainTileAnimation = 18;
    static constexpr std::size_t kCompositeCount = 7;
    // The composites whose range is written at start-up, with no second
    // palette reference, come first.
    static constexpr std::size_t kWrittenRangeCount = 4;

    static std::span<const TileFrameSource, kTileFrameSourceCount> TileFrameSources();
    static std::span<const AnimationSequencer, kSequencerCount> Sequencers();
    static std::span<const CompositeAnimation, kCompositeCount> Composites();
};

} // namespace FARMMAIN::MAP
