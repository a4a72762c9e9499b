// Text drawn into 4-bit tile rectangles: glyph lookup, expansion, colours and string layout.
#include "rules/runtime/tiletext.h"

#include <algorithm>
#include <cstring>

#include "rules/runtime/handheld.h"

namespace TileText {

namespace {

// The program's font defines only the space glyph (rows of 16 pixels, the
// leftmost in bit 15); every other glyph is blank.
constexpr uint16_t kSpaceGlyph[12] = {0x18C0, 0x2520, 0x4210, 0x4010, 0x4010, 0x4010,
                                      0x2020, 0x1040, 0x0880, 0x0500, 0x0200, 0x0000};

// Tells whether a byte opens a two-byte character, in the manner of Shift-JIS.
bool IsLeadByte(uint32_t b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEA);
}

// Sets one 4-bit pixel of a 16 by 16 cell; the even column is the low half of its byte. Row 9,
// column 10 is tile 3, byte 5, low half. The value must fit 4 bits, as it is not masked.
void SetPixel(uint8_t* cell, int row, int column, uint8_t value)
{
    // Cell tiles: upper-left, upper-right, lower-left, lower-right.
    const int tile = (row / 8) * 2 + column / 8;
    uint8_t& b = cell[tile * kTileBytes + (row % 8) * 4 + (column % 8) / 2];
    if (column % 2 == 0) {
        b = static_cast<uint8_t>((b & 0xF0) | value);
    } else {
        b = static_cast<uint8_t>((b & 0x0F) | (value << 4));
    }
}

// Turns 12 one-bit rows into a cell of pixel values: 1 for the glyph, 2 for its shadow, 0
// elsewhere. The glyph sits one column right and two rows down, so its bit 0 falls off the right
// edge.
void ExpandGlyph(const uint16_t rows[12], uint8_t* cell)
{
    bool glyph[16][16] = {};
    for (int r = 0; r < 12; ++r) {
        for (int c = 0; c < 16; ++c) {
            if (rows[r] & (0x8000u >> c)) {
                const int column = c + 1;
                if (column < 16) {
                    glyph[r + 2][column] = true;
                }
            }
        }
    }
    std::memset(cell, 0, kCellBytes);
    for (int r = 0; r < 16; ++r) {
        for (int c = 0; c < 16; ++c) {
            if (glyph[r][c]) {
                // The shadow lies right and lower right of each glyph pixel: one at row 5, column
                // 5 shades column 6 in rows 5 and 6. It is worked out from the bitmap, not from
                // the cell, so a shadow never casts another.
                SetPixel(cell, r, c, 1);
            } else if (c > 0 && (glyph[r][c - 1] || (r > 0 && glyph[r - 1][c - 1]))) {
                SetPixel(cell, r, c, 2);
            }
        }
    }
}

// Tiles lie row after row, `page.width` to a row. There is no range check; PlaceCell makes it
// before each call.
uint8_t* TileAt(const TilePage& page, uint8_t* memory, uint32_t column, uint32_t row)
{
    return memory + kTileBytes * (size_t{row} * page.width + column);
}

// Writes the cell's tiles at (x, y) by `put` (colouring or plain copy).
template <class Put>
void PlaceCell(const TilePage& page, uint8_t* memory, int32_t x, int32_t y, int width, const uint8_t* cell, Put put)
{
    // Whole tiles are put down, so the position must be a multiple of 8 both ways; any other
    // position draws nothing. WriteText handles free positions.
    if (memory == nullptr || x < 0 || y < 0 || x % 8 != 0 || y % 8 != 0) {
        return;
    }
    const uint32_t column = static_cast<uint32_t>(x) / 8;
    const uint32_t row = static_cast<uint32_t>(y) / 8;
    if (column >= page.width || row >= page.height) {
        return;
    }
    put(TileAt(page, memory, column, row), cell);
    // The cell is clipped tile by tile: at the last row or column of the page, only the tiles that
    // fit are put.
    if (row + 1 < page.height) {
        put(TileAt(page, memory, column, row + 1), cell + 2 * kTileBytes);
    }
    if (width == 2 && column + 1 < page.width) {
        put(TileAt(page, memory, column + 1, row), cell + kTileBytes);
        if (row + 1 < page.height) {
            put(TileAt(page, memory, column + 1, row + 1), cell + 3 * kTileBytes);
        }
    }
}

// Tile copies go through the console's fast block copy, which copies
// nothing here.
void CopyTile(uint8_t*, const uint8_t*)
{
    HandheldNop3();
}

// Draws along one line from left to right and ends at the terminator or at the page's right edge;
// text does not wrap.
template <class Put>
void DrawString(const TilePage& page, uint8_t* memory, int32_t x, int32_t y, const char* text, Put put)
{
    if (text == nullptr) {
        return;
    }
    // Signed, so that a negative x counts as left of the edge. Characters there draw nothing but
    // still move the pen.
    const int64_t edge = int64_t{page.width} * 8;
    uint8_t cell[kCellBytes];
    int32_t pending = 0;
    for (const char* p = text; *p != 0 && x < edge; ++p) {
        const int32_t code = pending | static_cast<uint8_t>(*p);
        const int width = LookupGlyph(code, cell);
        if (width == 1 || width == 2) {
            PlaceCell(page, memory, x, y, width, cell, put);
            pending = 0;
            x += 8 * width;
        } else {
            pending = (code << 8) & 0xFFFF00;
        }
    }
}

} // namespace

// Returns the glyph's width in tiles, 1 or 2, or 0 for a code that has none. The cell may be null
// when only the width is wanted; otherwise it is filled in every case, with zeros for width 0.
int LookupGlyph(int32_t code, uint8_t* cell)
{
    static constexpr uint16_t kBlank[12] = {};
    int width = 0;
    const uint16_t* rows = kBlank;
    if (code == 32) {
        width = 2;
        rows = kSpaceGlyph;
    } else if (code >= 1 && code <= 255) {
        width = 1;
    } else if (code >= 256 && code <= 0xFFFF) {
        const uint32_t lead = static_cast<uint32_t>(code) >> 8;
        const uint32_t trail = static_cast<uint32_t>(code) & 0xFF;
        // Both bytes must be in range: 0x8240 gives width 2, while 0x8220 gives 0 because its
        // second byte is below 0x40.
        if (IsLeadByte(lead) && trail >= 0x40 && trail <= 0xFC) {
            width = 2;
        }
    }
    if (cell != nullptr) {
        if (width == 0) {
            std::memset(cell, 0, kCellBytes);
        } else {
            ExpandGlyph(rows, cell);
        }
    }
    return width;
}

// Recolours one tile, two pixels to a byte. Value 0 becomes the background, 1 the text colour and
// 2 the colour after it, wrapping from 15 to 0. With background 4 and text 7, the byte 0x21
// becomes 0x87.
void MapGlyphColours(uint8_t* destination, const uint8_t* source, uint8_t background, uint8_t text)
{
    const uint8_t colours[4] = {static_cast<uint8_t>(background & 0xF), static_cast<uint8_t>(text & 0xF),
                                static_cast<uint8_t>((text + 1) & 0xF), 0};
    for (uint32_t i = 0; i < kTileBytes; ++i) {
        const uint8_t lo = colours[source[i] & 3];
        const uint8_t hi = colours[(source[i] >> 4) & 3];
        destination[i] = static_cast<uint8_t>(lo | (hi << 4));
    }
}

// Returns the width even when the position is unaligned or off the page and nothing is drawn; 0
// means only that the code has no glyph. Drawn tiles are overwritten whole, background included.
int WriteGlyph(const TilePage& page, uint8_t* memory, int32_t x, int32_t y, int32_t code, uint8_t background,
               uint8_t text)
{
    uint8_t cell[kCellBytes];
    const int width = LookupGlyph(code, cell);
    if (width != 1 && width != 2) {
        return 0;
    }
    PlaceCell(page, memory, x, y, width, cell,
              [&](uint8_t* d, const uint8_t* s) { MapGlyphColours(d, s, background, text); });
    return width;
}

// Gives the same width as WriteGlyph, but leaves the page memory unchanged because CopyTile writes
// nothing.
int CopyGlyph(const TilePage& page, uint8_t* memory, int32_t x, int32_t y, int32_t code)
{
    uint8_t cell[kCellBytes];
    const int width = LookupGlyph(code, cell);
    if (width != 1 && width != 2) {
        return 0;
    }
    PlaceCell(page, memory, x, y, width, cell, CopyTile);
    return width;
}

// Each glyph replaces the full tiles it covers, so what was behind the text is lost. WriteText
// keeps it.
void WriteString(const TilePage& page, uint8_t* memory, int32_t x, int32_t y, const char* text, uint8_t background,
                 uint8_t textColour)
{
    DrawString(page, memory, x, y, text,
               [&](uint8_t* d, const uint8_t* s) { MapGlyphColours(d, s, background, textColour); });
}

void CopyString(const TilePage& page, uint8_t* memory, int32_t x, int32_t y, const char* text)
{
    DrawString(page, memory, x, y, text, CopyTile);
}

uint32_t FillColour(const TilePage&, uint8_t*, uint8_t colour)
{
    // Repeats the 4-bit colour over the eight pixels of a tile row: colour 3 gives 0x33333333. The
    // word is only returned; no memory is written.
    const uint32_t word = (colour & 0xFu) * 0x11111111u;
    HandheldNop3();
    return word;
}

// Lists the tiles a pixel rectangle covers, one span per tile row, each with its first tile index
// and tile count.
std::vector<FillSpan> FillRectSpans(const TilePage& page, int32_t x, int32_t y, int32_t width, int32_t height)
{
    const int64_t pageW = int64_t{page.width} * 8;
    const int64_t pageH = int64_t{page.height} * 8;
    std::vector<FillSpan> spans;
    if (x == 0 && y == 0 && width >= pageW && height >= pageH) {
        for (uint32_t r = 0; r < page.height; ++r) {
            spans.push_back({r * page.width, page.width});
        }
        return spans;
    }
    if (x < 0 || y < 0 || x >= pageW || y >= pageH) {
        return spans;
    }
    // Clipping comes before the alignment test, so a rectangle running over the edge can still
    // pass: on a page 240 pixels wide, x 232 with width 20 is cut to 8. Zero and negative sizes
    // are rejected just below.
    int64_t w = std::min<int64_t>(width, pageW - x);
    int64_t h = std::min<int64_t>(height, pageH - y);
    if (x % 8 != 0 || y % 8 != 0 || w % 8 != 0 || h % 8 != 0 || w <= 0 || h <= 0) {
        return spans;
    }
    // On a page 30 tiles wide, a 24 by 16 rectangle at (16, 8) covers tile rows 1 and 2 and gives
    // spans of 3 tiles from 32 and from 62.
    for (int64_t r = y / 8; r < (y + h) / 8; ++r) {
        spans.push_back({static_cast<uint32_t>(r * page.width + x / 8), static_cast<uint32_t>(w / 8)});
    }
    return spans;
}

void FillRect(const TilePage& page, uint8_t* memory, int32_t x, int32_t y, int32_t width, int32_t height,
              uint8_t colour)
{
    // This matches the whole-page test in FillRectSpans, so a full fill is a single call instead
    // of one per row.
    if (x == 0 && y == 0 && width >= int64_t{page.width} * 8 && height >= int64_t{page.height} * 8) {
        FillColour(page, memory, colour);
        return;
    }
    for (size_t i = 0, n = FillRectSpans(page, x, y, width, height).size(); i < n; ++i) {
        HandheldNop3(); // one block fill per row
    }
}

// Draws pixel by pixel, so x and y need no alignment. Glyph values 1 and 2 go into the page as
// they are, without colour mapping.
void WriteText(const TilePage& page, uint8_t* memory, int32_t x, int32_t y, const char* text)
{
    if (memory == nullptr || text == nullptr || x < 0 || y < 0) {
        return;
    }
    const int64_t edge = int64_t{page.width} * 8;
    const int64_t bottom = int64_t{page.height} * 8;
    uint8_t cell[kCellBytes];
    for (const uint8_t* p = reinterpret_cast<const uint8_t*>(text); *p != 0 && x < edge;) {
        int32_t code = *p;
        int advance = 8;
        // A lead byte just before the terminator is taken alone; pairing it would carry the
        // pointer past the end of the string.
        if (IsLeadByte(*p) && p[1] != 0) {
            code = (code << 8) | p[1];
            advance = 16;
        }
        p += advance / 8;
        // A pair without a glyph still moves the pen, leaving a gap of its width.
        if (LookupGlyph(code, cell) == 0) {
            x += advance;
            continue;
        }
        for (int r = 0; r < 16 && y + r < bottom; ++r) {
            for (int c = 0; c < advance && x + c < edge; ++c) {
                const int tile = (r / 8) * 2 + c / 8;
                const uint8_t b = cell[tile * kTileBytes + (r % 8) * 4 + (c % 8) / 2];
                const uint8_t v = c % 2 == 0 ? (b & 0x0F) : (b >> 4);
                // Value 0 is transparent: the page's own pixel stays.
                if (v == 0) {
                    continue;
                }
                const int64_t px = x + c;
                const int64_t py = y + r;
                // On a page 30 tiles wide, pixel (13, 9) is in tile 31, byte 6, and its odd column
                // selects the high half. The other half, a neighbouring pixel, must be kept.
                uint8_t& d = memory[kTileBytes * (size_t(py / 8) * page.width + size_t(px / 8)) + (py % 8) * 4 +
                                    (px % 8) / 2];
                d = px % 2 == 0 ? static_cast<uint8_t>((d & 0xF0) | v) : static_cast<uint8_t>((d & 0x0F) | (v << 4));
            }
        }
        x += advance;
    }
}

// `entry` is the place of the last digit, and the number grows to the left: 305 writes 5, then 0,
// then 3. Up to ten entries may be written. Entries further left are not cleared, so a shorter
// number leaves old digits standing.
void WriteDigits1x1(uint32_t value, uint16_t* entry, uint16_t firstTile, uint16_t paletteBank)
{
    if (entry == nullptr) {
        return;
    }
    // The test is at the end so that the value 0 still writes one digit.
    do {
        *entry-- = static_cast<uint16_t>((paletteBank << 12) | (firstTile + value % 10));
        value /= 10;
    } while (value != 0);
}

// `entry` is the upper-right map entry of the last digit, and `stride` is the number of entries
// from one map row to the next. Each digit moves two entries left.
void WriteDigits2x2(uint32_t value, uint16_t* entry, uint16_t firstTile, uint16_t paletteBank, int32_t stride)
{
    if (entry == nullptr) {
        return;
    }
    do {
        // Each digit owns four tiles in a row, upper pair first: with first tile 100, digit 7 uses
        // 128 to 131.
        const uint16_t t = static_cast<uint16_t>(firstTile + 4 * (value % 10));
        const uint16_t bank = static_cast<uint16_t>(paletteBank << 12);
        entry[-1] = static_cast<uint16_t>(bank | t);
        entry[0] = static_cast<uint16_t>(bank | (t + 1));
        entry[stride - 1] = static_cast<uint16_t>(bank | (t + 2));
        entry[stride] = static_cast<uint16_t>(bank | (t + 3));
        entry -= 2;
        value /= 10;
    } while (value != 0);
}

} // namespace TileText

namespace TileMap {

// Numbers a rectangle of map entries in reading order. From tile 10 with width 3 and stride 32,
// the first row gets 10 to 12 and the second, 32 entries on, gets 13 to 15.
void FillSequential(uint16_t* entry, uint16_t firstTile, int32_t width, uint32_t height, uint16_t paletteBank,
                    int32_t stride)
{
    if (entry == nullptr || width <= 0) {
        return;
    }
    uint32_t n = firstTile;
    for (uint32_t r = 0; r < height; ++r) {
        uint16_t* row = entry + static_cast<ptrdiff_t>(r) * stride;
        for (int32_t c = 0; c < width; ++c) {
            // The palette bank is the top 4 bits. Tile numbers must stay below 0x1000, or they run
            // into it.
            row[c] = static_cast<uint16_t>((paletteBank << 12) | n++);
        }
    }
}

} // namespace TileMap

// Only the pointer to the map is kept, so the map must still exist when Run is called.
MakeScreen_Task::MakeScreen_Task(uint16_t* map, uint16_t firstTile, int32_t width, uint32_t height,
                                 uint16_t paletteBank, int32_t stride)
    : m_map(map), m_paletteBank(paletteBank), m_firstTile(firstTile), m_width(width), m_height(height),
      m_stride(stride)
{
}

// The whole map is written in one call, and the result is always false.
bool MakeScreen_Task::Run()
{
    TileMap::FillSequential(m_map, m_firstTile, m_width, m_height, m_paletteBank, m_stride);
    return false;
}

// The number is taken by value: a later change in the caller does not reach the digits Run writes.
NumScrWrt1x1_Task::NumScrWrt1x1_Task(uint32_t value, uint16_t* entry, uint16_t firstTile, uint16_t paletteBank,
                                     int32_t unused)
    : NumScrWrtTask(value, entry, firstTile, paletteBank), m_unused(unused)
{
}

bool NumScrWrt1x1_Task::Run()
{
    TileText::WriteDigits1x1(m_value, m_entry, m_firstTile, m_paletteBank);
    return false;
}

NumScrWrt2x2_Task::NumScrWrt2x2_Task(uint32_t value, uint16_t* entry, uint16_t firstTile, uint16_t paletteBank,
                                     int32_t stride)
    : NumScrWrtTask(value, entry, firstTile, paletteBank), m_stride(stride)
{
}

// The stride is what separates this from the 1x1 task, as every digit also fills the map row
// below.
bool NumScrWrt2x2_Task::Run()
{
    TileText::WriteDigits2x2(m_value, m_entry, m_firstTile, m_paletteBank, m_stride);
    return false;
}
