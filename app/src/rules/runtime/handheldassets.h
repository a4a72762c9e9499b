#pragma once

#include <array>
#include <cstdint>

#include "data/graphicsplaceholderblock.h"

// The rule layer's tables of built-in data blocks (sprite files, tiles,
// palettes, layer maps). None of the handheld's graphics ship with this
// program: every entry is a graphics placeholder block of 128 zero bytes,
// so sprite files over them are empty and tiles and palettes are blank.
// Entry 5 of the asset table is the one text, the ideographic space
// (UTF-16, zero-terminated).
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
constexpr uint32_t kHandheldAssetBlockSize = GraphicsPlaceholderBlock::kSize;

// The scenes' single sprite-file entries.
enum HandheldSprite : uint32_t {
    kSpriteBookArrows = 0,
    kSpriteBookCursor,
    kSpriteItemIcons,
    kSpriteAnimalIcons,
    kSpriteToolIcons,
    kSpriteShopListArrows,
    kSpriteShopCursor,
    kSpriteShopPickerArrows,
    kSpriteSelectArrows,
    kSpriteSelectCursor,
};
constexpr uint32_t kHandheldSpriteCount = 10;

// Entry counts of the graphic table (images, palettes, sprite files by
// index) and of the resource table (tiles, palettes, packed layer maps,
// sprite files).
constexpr uint32_t kHandheldGraphicCount = 194;
constexpr uint32_t kHandheldResourceCount = 116;

// {null, 0} for an entry outside its table.
HandheldAssetBlock GetHandheldAsset(uint32_t entry);
HandheldAssetBlock HandheldGraphicTable(uint32_t index);
HandheldAssetBlock HandheldResourceTable(uint32_t index);
HandheldAssetBlock HandheldSpriteEntry(uint32_t sprite);

// Points one entry of a table at other bytes (tests: a fixture file) and
// returns what it held; {null, 0} and no change for an entry outside it.
enum class HandheldTable : int {
    kAssets,
    kGraphics,
    kResources,
    kSprites,
};
HandheldAssetBlock SetHandheldTableEntry(HandheldTable table, uint32_t index, HandheldAssetBlock block);

// `bytes` bytes of a block from `offset`, or null when they do not all lie
// inside it.
const uint8_t* HandheldAssetBytes(const HandheldAssetBlock& block, uint32_t offset, uint32_t bytes);

// The handheld screens' and minigames' two shared graphics references and
// the row of twenty that one screen copies to consecutive tiles.
struct HandheldScreenGraphics {
    static constexpr int kRowCount = 20;
    const GraphicsPlaceholderBlock* tiles = nullptr;
    const GraphicsPlaceholderBlock* palette = nullptr;
    std::array<const GraphicsPlaceholderBlock*, kRowCount> row{};
};
const HandheldScreenGraphics& GetHandheldScreenGraphics();

// A book's or letter's text: Shift-JIS lines ended by a null line, line 0
// the title.
using BookText = const char* const*;
// No book ships its text: none for every id, unless a source is set
// (tests: fixture texts).
using BookTextSource = BookText (*)(int32_t id, void* user);
void SetBookTextSource(BookTextSource source, void* user);
BookText GetBookText(int32_t id);
