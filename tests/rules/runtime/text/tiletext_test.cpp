/*
 * Checks the text drawing code at byte level: glyph cells and coloured tiles first, then screen
 * map digits, digits as text and one sprite cell. Most tests fill a buffer with a marker value,
 * make one call and compare the bytes, so a write out of bounds shows as a changed marker. Pixels
 * are four bits wide, and a tile takes 32 bytes. The digit text tests go through a message source
 * that their fixture installs before a test and removes after it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "sys/string/numbertext.h"
#include "rules/runtime/spritelist.h"
#include "rules/runtime/tiletext.h"
#include "sys/string/messagetext.h"

namespace {

// Reads one pixel of a 16x16 cell stored as four 32-byte tiles: top left, top right, bottom left,
// bottom right. The low nibble is the left pixel of a pair. Row 9, column 10 is tile 3, byte 96 +
// 4 + 1 = 101, low nibble.
int Pixel(const uint8_t* cell, int row, int column)
{
    const int tile = (row / 8) * 2 + column / 8;
    const uint8_t b = cell[tile * 32 + (row % 8) * 4 + (column % 8) / 2];
    return column % 2 == 0 ? (b & 0xF) : (b >> 4);
}

bool AllZero(const uint8_t* p, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        if (p[i] != 0) {
            return false;
        }
    }
    return true;
}

// Digit d of the store answers the full-width digit.
std::u16string FullWidthDigits(uint32_t id, void*)
{
    // Both message ids of a digit give the same character, U+FF10 plus the digit. An unknown id
    // gives an empty string.
    for (int d = 0; d < 10; ++d) {
        if (id == WideDigitMessageId(d) || id == MultiByteDigitMessageId(d)) {
            return std::u16string(1, static_cast<char16_t>(0xFF10 + d));
        }
    }
    return {};
}

class NumberText : public ::testing::Test {
protected:
    void SetUp() override { SetMessageTextSource(&FullWidthDigits, nullptr); }
    // The source outlives the fixture object, so it has to be removed here or later tests would
    // still get these digits.
    void TearDown() override { SetMessageTextSource(nullptr, nullptr); }
};

} // namespace

TEST(TileTextGlyph, LookupWidths)
{
    uint8_t cell[128];
    // The non-zero fill proves that the lookup itself clears the cell.
    std::memset(cell, 0x55, sizeof cell);
    EXPECT_EQ(TileText::LookupGlyph(0x8260, cell), 2);
    EXPECT_TRUE(AllZero(cell, sizeof cell));
    // A null cell asks for the width alone.
    EXPECT_EQ(TileText::LookupGlyph(0x41, nullptr), 1);
    EXPECT_EQ(TileText::LookupGlyph(0xA0A0, cell), 0);
    EXPECT_TRUE(AllZero(cell, sizeof cell));
    const struct {
        int32_t code;
        int width;
    } cases[] = {{0, 0}, {-1, 0}, {0x10000, 0}, {0xFF, 1}, {0x81FD, 0}, {0x813F, 0}, {0xEA40, 2}, {0xEB40, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(TileText::LookupGlyph(c.code, nullptr), c.width) << c.code;
    }
}

TEST(TileTextGlyph, SpaceIsShiftedWithShadow)
{
    uint8_t cell[128];
    // Code 32 answers width 2 and has pixels of its own, so it suits a check of the drawing.
    ASSERT_EQ(TileText::LookupGlyph(32, cell), 2);
    // Rows 0, 1 and 15 stay empty.
    for (int c = 0; c < 16; ++c) {
        EXPECT_EQ(Pixel(cell, 0, c), 0);
        EXPECT_EQ(Pixel(cell, 1, c), 0);
        EXPECT_EQ(Pixel(cell, 15, c), 0);
    }
    // Bitmap row 0 (0x18C0: columns 3, 4, 8, 9) lands one to the right on row 2.
    const int row2[16] = {0, 0, 0, 0, 1, 1, 2, 0, 0, 1, 1, 2, 0, 0, 0, 0};
    for (int c = 0; c < 16; ++c) {
        EXPECT_EQ(Pixel(cell, 2, c), row2[c]) << c;
    }
    // Row 3 (0x2520: columns 2, 5, 7, 10) plus the shadow of row 2.
    const int row3[16] = {0, 0, 0, 1, 2, 2, 1, 2, 1, 2, 2, 1, 2, 0, 0, 0};
    for (int c = 0; c < 16; ++c) {
        EXPECT_EQ(Pixel(cell, 3, c), row3[c]) << c;
    }
    // Row 12 (0x0200: column 6) -> column 7; row 13 carries its shadow only.
    EXPECT_EQ(Pixel(cell, 12, 7), 1);
    // The pixel at row 12, column 7 also throws its shadow diagonally, one down and one to the
    // right.
    EXPECT_EQ(Pixel(cell, 13, 8), 2);
    EXPECT_EQ(Pixel(cell, 14, 8), 0);
}

TEST(TileTextGlyph, MapColours)
{
    uint8_t src[32] = {};
    src[0] = 0x10; // pixels 0, 1
    src[1] = 0x02; // pixels 2, 0
    uint8_t dst[32];
    // With background 0 and colour 3, pixel value 0 becomes 0, 1 becomes 3 and the shadow value 2
    // becomes 4, the colour after it.
    TileText::MapGlyphColours(dst, src, 0, 3);
    EXPECT_EQ(dst[0], 0x30);
    EXPECT_EQ(dst[1], 0x04);
    EXPECT_EQ(dst[2], 0x00);
}

TEST(TileTextGlyph, FullWidthAtLastColumnWritesLeftTiles)
{
    const TilePage page{4, 2};
    std::vector<uint8_t> mem(4 * 2 * 32, 0xEE);
    // x = 24 is tile column 3, the last of four, so the right half of this two-tile glyph has no
    // room and is dropped.
    EXPECT_EQ(TileText::WriteGlyph(page, mem.data(), 24, 0, 0x8260, 1, 3), 2);
    // Tiles (3, 0) and (3, 1) became the background, the rest is untouched.
    for (int t = 0; t < 8; ++t) {
        const uint8_t expect = (t == 3 || t == 7) ? 0x11 : 0xEE;
        for (int i = 0; i < 32; ++i) {
            ASSERT_EQ(mem[t * 32 + i], expect) << t;
        }
    }
    // Misplaced glyphs write nothing but answer their width.
    std::vector<uint8_t> before = mem;
    // In turn: x = 3 is not on a tile boundary, x = 32 is the first pixel past four tiles, y = 16
    // lies below two rows, and code 0 has no glyph.
    EXPECT_EQ(TileText::WriteGlyph(page, mem.data(), 3, 0, 0x41, 1, 3), 1);
    EXPECT_EQ(TileText::WriteGlyph(page, mem.data(), 32, 0, 0x41, 1, 3), 1);
    EXPECT_EQ(TileText::WriteGlyph(page, mem.data(), 0, 16, 0x41, 1, 3), 1);
    EXPECT_EQ(TileText::WriteGlyph(page, mem.data(), 0, 0, 0, 1, 3), 0);
    EXPECT_EQ(mem, before);
    // CopyGlyph takes no colours and paints no background, so the marker bytes survive here.
    EXPECT_EQ(TileText::CopyGlyph(page, mem.data(), 0, 0, 0x41), 1);
    EXPECT_EQ(mem, before);
}

TEST(TileTextString, StopsAtThePageEdge)
{
    const TilePage page{4, 2};
    std::vector<uint8_t> mem(4 * 2 * 32 + 32, 0xEE); // one guard tile
    TileText::WriteString(page, mem.data(), 0, 0, "ABCDE", 1, 3);
    for (int t = 0; t < 8; ++t) {
        EXPECT_EQ(mem[t * 32], 0x11) << t;
    }
    // Tiles are numbered row by row, so a fifth letter at column 4 would put its lower half into
    // tile 4 + 4 = 8, the guard.
    EXPECT_EQ(mem[8 * 32], 0xEE);
    TileText::WriteString(page, mem.data(), 0, 0, nullptr, 1, 3);
}

TEST(TileTextFill, RectSpans)
{
    const TilePage page{12, 2};
    // Pixels become tiles: column 2, four tiles wide, one span for each row. The second row starts
    // at 12 + 2 = 14.
    const auto spans = TileText::FillRectSpans(page, 16, 0, 32, 16);
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(spans[0].firstTile, 2u);
    EXPECT_EQ(spans[0].tileCount, 4u);
    EXPECT_EQ(spans[1].firstTile, 14u);
    EXPECT_EQ(spans[1].tileCount, 4u);

    const struct {
        int32_t x, y, w, h;
        size_t rows;
    } cases[] = {{0, 0, 96, 16, 2}, {96, 0, 8, 8, 0}, {0, 16, 8, 8, 0}, {4, 0, 8, 8, 0},
                 {0, 0, 0, 8, 0},   {88, 8, 64, 64, 1}, {-8, 0, 8, 8, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(TileText::FillRectSpans(page, c.x, c.y, c.w, c.h).size(), c.rows) << c.x << "," << c.y;
    }
    // Just the low four bits of the colour count: 0x1A gives 0xA, repeated for eight pixels.
    EXPECT_EQ(TileText::FillColour(page, nullptr, 0x1A), 0xAAAAAAAAu);
}

TEST(TileTextDigits, OneByOneAndTwoByTwo)
{
    uint16_t map[8] = {};
    // The pointer names the cell of the last digit and writing runs to the left. An entry is first
    // tile plus digit with the bank in bits 12 to 15: 0x10 + 5 in bank 2 is 0x2015.
    TileText::WriteDigits1x1(305, &map[5], 0x10, 2);
    EXPECT_EQ(map[5], 0x2015);
    EXPECT_EQ(map[4], 0x2010);
    EXPECT_EQ(map[3], 0x2013);
    EXPECT_EQ(map[2], 0);
    uint16_t zero[2] = {};
    TileText::WriteDigits1x1(0, &zero[1], 0, 0);
    EXPECT_EQ(zero[1], 0);
    EXPECT_EQ(zero[0], 0);
    // With first tile 0 a written zero looks like an untouched cell. First tile 1 and the marker 7
    // show that value 0 writes exactly one digit.
    zero[0] = 7;
    TileText::WriteDigits1x1(0, &zero[1], 1, 0);
    EXPECT_EQ(zero[1], 1);
    EXPECT_EQ(zero[0], 7);

    uint16_t big[2][8] = {};
    // Digit d uses tiles 4d to 4d + 3, and the pointer names the top right cell of the last digit.
    // The final 8 is the row length of the map.
    TileText::WriteDigits2x2(12, &big[0][5], 0, 1, 8);
    EXPECT_EQ(big[0][4], 0x1008); // digit 2
    EXPECT_EQ(big[0][5], 0x1009);
    EXPECT_EQ(big[1][4], 0x100A);
    EXPECT_EQ(big[1][5], 0x100B);
    EXPECT_EQ(big[0][2], 0x1004); // digit 1
    EXPECT_EQ(big[1][3], 0x1007);
    EXPECT_EQ(big[0][1], 0);
}

TEST(TileTextDigits, TasksRunOnce)
{
    uint16_t map[2][4] = {};
    MakeScreen_Task screen(&map[0][0], 1020, 3, 2, 1, 4);
    // False means the task is finished after this one run.
    EXPECT_FALSE(screen.Run());
    EXPECT_EQ(map[0][0], 0x1000 | 1020);
    EXPECT_EQ(map[1][2], 0x1000 | 1025); // counts on past 10 bits: 1025 sets bit 10
    EXPECT_EQ(map[0][3], 0);
    uint16_t digits[3] = {};
    NumScrWrt1x1_Task one(42, &digits[2], 0, 0, 99);
    EXPECT_FALSE(one.Run());
    EXPECT_EQ(digits[1], 4);
    EXPECT_EQ(digits[2], 2);
    uint16_t two[2][2] = {};
    NumScrWrt2x2_Task four(0, &two[0][1], 4, 0, 2);
    EXPECT_FALSE(four.Run());
    EXPECT_EQ(two[1][1], 7);
}

TEST_F(NumberText, DigitTextPadsAndSigns)
{
    char16_t out[56];
    // The width of 5 includes the sign, so two wide spaces come before the minus.
    NumberToDigitText(-42, out, 56, 5);
    EXPECT_EQ(std::u16string(out), u"\u3000\u3000\uFF0D\uFF14\uFF12");
    NumberToDigitText(0, out, 56, 0);
    EXPECT_EQ(std::u16string(out), u"\uFF10");
    // The magnitude 2147483648 does not fit an int, so a plain negation would overflow.
    NumberToDigitText(INT_MIN, out, 56, 0);
    EXPECT_EQ(std::u16string(out), u"\uFF0D\uFF12\uFF11\uFF14\uFF17\uFF14\uFF18\uFF13\uFF16\uFF14\uFF18");
}

TEST_F(NumberText, DigitTextKeepsWithinCapacity)
{
    char16_t out[8];
    std::fill(std::begin(out), std::end(out), u'x');
    // Capacity 5 leaves four characters and the terminator: one space and three digits.
    NumberToDigitText(123, out, 5, 40); // padding gives way to digits
    EXPECT_EQ(std::u16string(out), u"\u3000\uFF11\uFF12\uFF13");
    EXPECT_EQ(out[5], u'x');
    // When the digits themselves do not fit, the leading ones are kept.
    NumberToDigitText(12345, out, 3, 0); // too small: cut, still terminated
    EXPECT_EQ(std::u16string(out), u"\uFF11\uFF12");
    out[0] = u'x';
    // Capacity 0 has no room even for a terminator, so nothing is written.
    NumberToDigitText(1, out, 0, 0);
    EXPECT_EQ(out[0], u'x');
}

TEST_F(NumberText, DigitsAreKeptOnlyFromAnInstalledSource)
{
    SetMessageTextSource(nullptr, nullptr);
    char out[8];
    // The empty result must not be remembered, or the second call would still show nothing once
    // the source is back.
    NumberToFullWidthDigits(7, out, sizeof out, 0);
    EXPECT_EQ(std::string(out), ""); // no text to show yet
    SetMessageTextSource(&FullWidthDigits, nullptr);
    NumberToFullWidthDigits(7, out, sizeof out, 0);
    EXPECT_EQ(std::string(out), std::string("\x82\x56"));
}

TEST_F(NumberText, FullWidthDigits)
{
    char out[32];
    NumberToFullWidthDigits(7, out, sizeof out, 3);
    EXPECT_EQ(std::string(out), std::string("\x81\x40\x81\x40\x82\x56"));
    NumberToFullWidthDigits(-15, out, sizeof out, 0);
    EXPECT_EQ(std::string(out), std::string("\x81\x7C\x82\x50\x82\x54"));
    // A width below the number of digits drops the high ones, unlike a short buffer in
    // NumberToDigitText.
    NumberToFullWidthDigits(123456, out, sizeof out, 2); // the lowest digits
    EXPECT_EQ(std::string(out), std::string("\x82\x54\x82\x55"));
    NumberToFullWidthDigits(INT_MIN, out, sizeof out, 0);
    EXPECT_EQ(std::strlen(out), 22u);
    NumberToFullWidthDigits(5, out, sizeof out, 40); // counts as 10
    EXPECT_EQ(std::strlen(out), 20u);
    // Five bytes hold two double-byte characters and the terminator, so a single space remains.
    NumberToFullWidthDigits(5, out, 5, 10); // padding gives way
    EXPECT_EQ(std::string(out), std::string("\x81\x40\x82\x54"));
}

TEST(SpriteEntryInit, FillsTheCell)
{
    SpriteEntry cell;
    // A stale value shows that Init resets this field although no argument names it.
    cell.affineMode = 9;
    SpriteEntry::Init(cell, -5, 12, 100, 3, 0x77, 2, 1);
    EXPECT_EQ(cell.attr0, 12);
    EXPECT_EQ(cell.x, -5);
    EXPECT_EQ(cell.tile, 100);
    EXPECT_EQ(cell.palette, 3);
    EXPECT_EQ(cell.tileExtra, 0x77);
    EXPECT_EQ(cell.size, 2);
    EXPECT_EQ(cell.shape, 1);
    EXPECT_EQ(cell.field12, 1);
    EXPECT_EQ(cell.affineMode, 0);
}
