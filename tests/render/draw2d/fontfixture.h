/*
 * Packs glyph descriptions into a byte image of font parameter data: 16-bit record numbers indexed
 * by character code, then 12-byte records. The glyph list is taken in order, so a glyph's position
 * is also its record number.
 */
#pragma once

#include <cstdint>
#include <vector>

namespace rendertest {

struct FixtureGlyph {
    char16_t code = 0;
    uint16_t x = 0;
    uint16_t y = 0;
    uint8_t width = 0;
    uint8_t height = 0;
    int8_t xOffset = 0;
    int8_t yOffset = 0;
    uint16_t advance = 0;
};

// Stores the low byte first and does no bounds check, so at + 1 must lie inside b.
inline void PutLe16(std::vector<uint8_t>& b, std::size_t at, uint16_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Font parameter data: the index table (128 entries compact, else 65536),
// all 0xFFFF but for the glyphs, which take records 0, 1, ... in order.
// The compact form gets 66 records at least, record 65 of height
// `compactLineRecordHeight`.
inline std::vector<uint8_t> BuildFontParams(bool compact, const std::vector<FixtureGlyph>& glyphs,
                                            uint8_t compactLineRecordHeight = 16)
{
    // Two bytes per entry: 128 x 2 = 256, or 65536 x 2 = 131072.
    const std::size_t table = compact ? 256 : 131072;
    std::size_t records = glyphs.size();
    if (compact && records < 66) records = 66;
    std::vector<uint8_t> b(table + records * 12, 0);
    for (std::size_t i = 0; i < table; i += 2) PutLe16(b, i, 0xFFFF);
    auto put = [&](std::size_t n, const FixtureGlyph& g) {
        const std::size_t at = table + n * 12;
        PutLe16(b, at, 0xABCD);
        PutLe16(b, at + 2, g.x);
        PutLe16(b, at + 4, g.y);
        b[at + 6] = g.width;
        b[at + 7] = g.height;
        b[at + 8] = static_cast<uint8_t>(g.xOffset);
        b[at + 9] = static_cast<uint8_t>(g.yOffset);
        PutLe16(b, at + 10, g.advance);
    };
    if (compact) {
        FixtureGlyph line;
        line.height = compactLineRecordHeight;
        // Written before the glyphs, so a 66th glyph replaces this record.
        put(65, line);
    }
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        // A code past the table keeps its record but gets no index: compact code 200 needs byte
        // 400 of 256. For a repeated code the later glyph wins.
        if (std::size_t{glyphs[i].code} * 2 < table) PutLe16(b, std::size_t{glyphs[i].code} * 2, uint16_t(i));
        put(i, glyphs[i]);
    }
    return b;
}

} // namespace rendertest
