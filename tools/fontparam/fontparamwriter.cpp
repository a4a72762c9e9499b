/*
 * Lays out font parameter data in one zeroed buffer, index table first and glyph records after it,
 * with every 16-bit value stored low byte first.
 */
#include "fontparam/fontparamwriter.h"

namespace pel::fontw {

void PutLe16(Bytes& b, std::size_t at, uint16_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

Bytes BuildFontParams(bool compact, const std::vector<Glyph>& glyphs, uint8_t compactLineRecordHeight)
{
    const std::size_t table = compact ? kCompactTableBytes : kFullTableBytes;
    std::size_t records = glyphs.size();
    // put(65) below needs this room: 256 + 66 * 12 gives at least 1048 bytes, even with no glyphs.
    if (compact && records < 66) records = 66;
    Bytes b(table + records * kRecordBytes, 0);
    for (std::size_t i = 0; i < table; i += 2) PutLe16(b, i, 0xFFFF);
    auto put = [&](std::size_t n, const Glyph& g) {
        const std::size_t at = table + n * kRecordBytes;
        PutLe16(b, at, 0xABCD);
        PutLe16(b, at + 2, g.x);
        PutLe16(b, at + 4, g.y);
        b[at + 6] = g.width;
        b[at + 7] = g.height;
        b[at + 8] = static_cast<uint8_t>(g.xOffset);
        b[at + 9] = static_cast<uint8_t>(g.yOffset);
        PutLe16(b, at + 10, g.advance);
    };
    // Goes before the glyphs, so from 66 glyphs on, glyph 65 overwrites this record.
    if (compact) {
        Glyph line;
        line.height = compactLineRecordHeight;
        put(65, line);
    }
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        // In the compact form a code of 128 or more still gets a record but no table entry; of
        // duplicate codes the last one wins.
        if (std::size_t{glyphs[i].code} * 2 < table) PutLe16(b, std::size_t{glyphs[i].code} * 2, uint16_t(i));
        put(i, glyphs[i]);
    }
    return b;
}

void SetIndex(Bytes& b, bool compact, char16_t code, uint16_t record)
{
    const std::size_t at = std::size_t{code} * 2;
    if (at + 2 <= (compact ? kCompactTableBytes : kFullTableBytes) && at + 2 <= b.size()) PutLe16(b, at, record);
}

} // namespace pel::fontw
