#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Builds font parameter data: the glyph index table (65536 16-bit entries,
// or 128 in the compact form) followed by 12-byte glyph records.
namespace pel::fontw {

using Bytes = std::vector<uint8_t>;

constexpr std::size_t kFullTableBytes = 131072;
constexpr std::size_t kCompactTableBytes = 256;
constexpr std::size_t kRecordBytes = 12;

struct Glyph {
    char16_t code = 0;
    uint16_t x = 0; // texels
    uint16_t y = 0;
    uint8_t width = 0;
    uint8_t height = 0;
    int8_t xOffset = 0;
    int8_t yOffset = 0;
    uint16_t advance = 0; // 12.4 fixed point
};

void PutLe16(Bytes& b, std::size_t at, uint16_t v);

// Every table entry 0xFFFF but for the glyphs, which take records 0, 1, ...
// in order. The compact form gets 66 records at least, record 65 of height
// `compactLineRecordHeight`.
Bytes BuildFontParams(bool compact, const std::vector<Glyph>& glyphs, uint8_t compactLineRecordHeight = 16);

// Points the table entry of `code` at `record`, which need not exist: an
// index past the records.
void SetIndex(Bytes& b, bool compact, char16_t code, uint16_t record);

} // namespace pel::fontw
