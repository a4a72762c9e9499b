#pragma once

#include <cstdint>
#include <vector>

#include "rules/runtime/ctasklist.h"

// A rectangle of 8x8 4-bit tiles in memory, row by row: tile (column, row)
// at byte 32 x (row x width + column).
struct TilePage {
    uint32_t width = 0;
    uint32_t height = 0;
};

namespace TileText {

constexpr uint32_t kTileBytes = 32;
constexpr uint32_t kCellBytes = 4 * kTileBytes; // upper-left, upper-right, lower-left, lower-right

// 0 no glyph, 1 half width, 2 full width; expands the glyph (pixels 0, 1
// and 2 for the shadow) into `cell` when given, zeros when there is none.
int LookupGlyph(int32_t code, uint8_t* cell);
void MapGlyphColours(uint8_t* destination, const uint8_t* source, uint8_t background, uint8_t text);
int WriteGlyph(const TilePage& page, uint8_t* memory, int32_t x, int32_t y, int32_t code, uint8_t background,
               uint8_t text);
int CopyGlyph(const TilePage& page, uint8_t* memory, int32_t x, int32_t y, int32_t code);
void WriteString(const TilePage& page, uint8_t* memory, int32_t x, int32_t y, const char* text, uint8_t background,
                 uint8_t textColour);
void CopyString(const TilePage& page, uint8_t* memory, int32_t x, int32_t y, const char* text);
uint32_t FillColour(const TilePage& page, uint8_t* memory, uint8_t colour);
void FillRect(const TilePage& page, uint8_t* memory, int32_t x, int32_t y, int32_t width, int32_t height,
              uint8_t colour);
// Writes a zero-terminated Shift-JIS text at any pixel position of the
// page, 8 pixels a one-byte glyph and 16 a two-byte one, in the glyph's own
// colours (1 text, 2 shadow) over what is there, up to the page's right
// edge. A text starting left of or above the page draws nothing.
void WriteText(const TilePage& page, uint8_t* memory, int32_t x, int32_t y, const char* text);

// One row fill of `FillRect`: `tileCount` tiles from tile `firstTile` of the
// page. The fills go through the console's block fill.
struct FillSpan {
    uint32_t firstTile = 0;
    uint32_t tileCount = 0;
};
std::vector<FillSpan> FillRectSpans(const TilePage& page, int32_t x, int32_t y, int32_t width, int32_t height);

// Digits of an unsigned value as tile-map entries, right to left from
// `entry` (the last digit); at least one digit.
void WriteDigits1x1(uint32_t value, uint16_t* entry, uint16_t firstTile, uint16_t paletteBank);
// The same with 2x2 tiles per digit; `entry` is the last digit's upper-right
// entry and the lower row lies `stride` entries below.
void WriteDigits2x2(uint32_t value, uint16_t* entry, uint16_t firstTile, uint16_t paletteBank, int32_t stride);

} // namespace TileText

namespace TileMap {

// Rows of consecutive tile numbers (bank << 12 | n), `stride` entries apart.
void FillSequential(uint16_t* entry, uint16_t firstTile, int32_t width, uint32_t height, uint16_t paletteBank,
                    int32_t stride);

} // namespace TileMap

class MakeScreen_Task : public cTask {
public:
    MakeScreen_Task(uint16_t* map, uint16_t firstTile, int32_t width, uint32_t height, uint16_t paletteBank,
                    int32_t stride);
    bool Run() override;

private:
    uint16_t* m_map;
    uint16_t m_paletteBank;
    uint16_t m_firstTile;
    int32_t m_width;
    uint32_t m_height;
    int32_t m_stride;
};

// What the two digit-writing tasks hold: the number and where its digits go.
class NumScrWrtTask : public cTask {
protected:
    NumScrWrtTask(uint32_t value, uint16_t* entry, uint16_t firstTile, uint16_t paletteBank)
        : m_value(value), m_entry(entry), m_firstTile(firstTile), m_paletteBank(paletteBank)
    {
    }

    uint32_t m_value;
    uint16_t* m_entry;
    uint16_t m_firstTile;
    uint16_t m_paletteBank;
};

class NumScrWrt1x1_Task : public NumScrWrtTask {
public:
    NumScrWrt1x1_Task(uint32_t value, uint16_t* entry, uint16_t firstTile, uint16_t paletteBank, int32_t unused);
    bool Run() override;

private:
    [[maybe_unused]] int32_t m_unused; // kept as the task was written; its run does not read it
};

class NumScrWrt2x2_Task : public NumScrWrtTask {
public:
    NumScrWrt2x2_Task(uint32_t value, uint16_t* entry, uint16_t firstTile, uint16_t paletteBank, int32_t stride);
    bool Run() override;

private:
    int32_t m_stride;
};
