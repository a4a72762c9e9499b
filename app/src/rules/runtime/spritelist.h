#pragma once

#include <cstdint>

// One sprite-list entry, in the 52-byte sprite-cell format of the sprite
// files: the first word carries attribute 0 (y in its low 8 bits).
struct SpriteEntry {
    int32_t attr0 = 0;
    int32_t affineMode = 0;  // 0 none, 1 affine, 3 affine at double size
    int32_t affineParam = 0; // one 8.8 value of an affine matrix (entries 4n..4n+3 hold matrix n)
    int32_t field12 = 0;
    uint8_t unused16[4] = {};
    int32_t shape = 0; // 0 square, 1 wide, 2 tall
    int32_t x = 0;     // low 9 bits
    uint8_t unused28[12] = {};
    int32_t size = 0; // 0 to 3
    uint16_t tile = 0;
    uint16_t tileExtra = 0; // the 16-bit field after the first tile
    uint16_t palette = 0;
    uint16_t unused50 = 0;

    // Fills a cell: the given fields, field 12 set to 1, the rest 0.
    static SpriteEntry& Init(SpriteEntry& cell, int32_t x, int32_t y, uint16_t tile, uint16_t palette,
                             uint16_t value, int32_t size, int32_t shape);
};
static_assert(sizeof(SpriteEntry) == 52);

// Attribute-0 bit 9: the sprite is not shown.
constexpr int32_t kSpriteHidden = 0x200;

struct SpriteList {
    static constexpr int kEntryCount = 128;
    static constexpr int kAffineCount = 32;

    uint8_t nextSprite = 0;
    uint8_t firstSprite = 0;
    uint8_t nextAffine = 0;
    uint8_t firstAffine = 0;
    SpriteEntry entries[kEntryCount];

    // Where a frame's cells go: position, flips (bit 0 across, bit 1
    // down), affine matrix index and affine mode.
    struct Placement {
        int16_t x = 0;
        int16_t y = 0;
        uint8_t flip = 0;
        uint8_t affineIndex = 0;
        int32_t affineMode = 0;
    };

    // Appends the visible cells (52-byte records) of a frame; stops when
    // the list holds 128 entries.
    static void AddCells(SpriteList& list, const uint8_t* cells, uint32_t count, const Placement& placement);
};

// Starts the list at the given slots (masked to 0..127 and 0..31) and hides
// every entry.
void InitSpriteList(SpriteList& list, uint8_t firstSprite, uint8_t firstAffine);

// The next entry, at line `y` (low 8 bits) in affine mode `mode`; nothing
// once the list is full.
void AppendSpriteEntry(SpriteList& list, int32_t y, int32_t mode = 0);

// Pixel size of a sprite of the given shape and size; {0, 0} when either is
// out of range.
struct SpriteSize {
    int width = 0;
    int height = 0;
};
SpriteSize SpriteCellSize(int32_t shape, int32_t size);

// Reads the fields of one 52-byte sprite cell.
SpriteEntry ReadSpriteCell(const uint8_t* cell);
