#pragma once

#include <cstdint>

// The rule layer's table of built-in asset blocks (sprite files, tiles,
// palettes). None of the handheld's graphics ship with this program: every
// entry is a block of 128 zero bytes, so sprite files over them are empty
// and tiles and palettes are blank. Entry 5 is the one text of the table,
// the ideographic space (UTF-16, zero-terminated).
struct HandheldAssetBlock {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
};

enum HandheldAsset : uint32_t {
    kAssetMenuSprites = 0,
    kAssetClockGlyphs = 1,
    kAssetClockSprites = 2,
    kAssetClockIndicators = 3,
    kAssetWideFiller = 5,
    kAssetWindowFrameTiles = 10,
    kAssetWindowPalette = 11,
};
constexpr uint32_t kHandheldAssetCount = 12;
constexpr uint32_t kHandheldAssetBlockSize = 128;

// {null, 0} for an entry outside the table.
HandheldAssetBlock GetHandheldAsset(uint32_t entry);

// `bytes` bytes of a block from `offset`, or null when they do not all lie
// inside it.
const uint8_t* HandheldAssetBytes(const HandheldAssetBlock& block, uint32_t offset, uint32_t bytes);
