/*
 * Assembles cursor files byte by byte and checks what DecodeCursorFile makes of them: size, hot
 * spot and pixels as 0xAARRGGBB with the top row first. BuildCursor lays out a file with one
 * picture, and Cursor32 is the good sample that the refusal table patches at fixed offsets. The
 * last test sends the same bytes through a temporary file to cover ReadCursorFile.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>
#include <string>
#include <vector>

#include "platform/window/curfile.h"

using namespace pel::platform;

namespace {

void Put16(std::vector<uint8_t>& b, uint32_t v)
{
    // Low byte first, as the format stores its numbers; bits above the low 16 are dropped.
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<uint8_t>& b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// A one-picture cursor file: directory, entry, bitmap header, palette,
// colour rows and mask rows (both bottom-up, as given).
std::vector<uint8_t> BuildCursor(int w, int h, int bpp, const std::vector<uint32_t>& palette,
                                 const std::vector<uint8_t>& xorRows, const std::vector<uint8_t>& andRows, int hotX,
                                 int hotY)
{
    std::vector<uint8_t> dib;
    Put32(dib, 40);
    Put32(dib, static_cast<uint32_t>(w));
    // The height in the bitmap header counts the colour rows and the mask rows together, so a
    // 2-row picture says 4.
    Put32(dib, static_cast<uint32_t>(h * 2));
    Put16(dib, 1);
    Put16(dib, static_cast<uint32_t>(bpp));
    Put32(dib, 0); // no compression
    Put32(dib, 0);
    Put32(dib, 0);
    Put32(dib, 0);
    Put32(dib, static_cast<uint32_t>(palette.size()));
    Put32(dib, 0);
    for (uint32_t c : palette) {
        Put32(dib, c);
    }
    dib.insert(dib.end(), xorRows.begin(), xorRows.end());
    dib.insert(dib.end(), andRows.begin(), andRows.end());

    std::vector<uint8_t> file;
    Put16(file, 0);
    Put16(file, 2);
    Put16(file, 1);
    file.push_back(static_cast<uint8_t>(w));
    file.push_back(static_cast<uint8_t>(h));
    file.push_back(0);
    file.push_back(0);
    Put16(file, static_cast<uint32_t>(hotX));
    Put16(file, static_cast<uint32_t>(hotY));
    Put32(file, static_cast<uint32_t>(dib.size()));
    // The picture starts after the 6-byte directory and one 16-byte entry: 6 + 16 = 22.
    Put32(file, 22);
    file.insert(file.end(), dib.begin(), dib.end());
    return file;
}

// 2x2, 32 bits with alpha; bottom row first.
std::vector<uint8_t> Cursor32()
{
    // Each pixel is stored as blue, green, red, alpha. Two pixels take 8 bytes, so a colour row
    // needs no padding; a mask row is padded to 4 bytes, which makes 8 for the two.
    std::vector<uint8_t> xorRows = {
        0x00, 0x00, 0xFF, 0xFF, 0x00, 0xFF, 0x00, 0x80, // bottom: red opaque, green half
        0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, // top: blue opaque, clear
    };
    std::vector<uint8_t> andRows(8, 0);
    return BuildCursor(2, 2, 32, {}, xorRows, andRows, 1, 0);
}

TEST(CursorFile, ThirtyTwoBitsWithAlpha)
{
    auto bytes = Cursor32();
    CursorImage img;
    ASSERT_TRUE(DecodeCursorFile(bytes.data(), bytes.size(), img));
    EXPECT_EQ(img.width, 2);
    EXPECT_EQ(img.height, 2);
    EXPECT_EQ(img.hotX, 1);
    EXPECT_EQ(img.hotY, 0);
    // The rows come out flipped, and alpha is kept without scaling the colour: the stored bytes 00
    // FF 00 80 give 0x8000FF00.
    EXPECT_EQ(img.pixels, (std::vector<uint32_t>{0xFF0000FF, 0x00000000, 0xFFFF0000, 0x8000FF00}));
}

TEST(CursorFile, OneBitWithPaletteAndMask)
{
    // 8x2: top row alternating colours, bottom row all colour 1; the mask
    // makes the last pixel of each row clear.
    std::vector<uint8_t> xorRows = {0xFF, 0, 0, 0, 0xAA, 0, 0, 0};
    std::vector<uint8_t> andRows = {0x01, 0, 0, 0, 0x01, 0, 0, 0};
    auto bytes = BuildCursor(8, 2, 1, {0x000000, 0xFFFFFF}, xorRows, andRows, 3, 1);
    CursorImage img;
    ASSERT_TRUE(DecodeCursorFile(bytes.data(), bytes.size(), img));
    ASSERT_EQ(img.pixels.size(), 16u);
    // The leftmost pixel is the highest bit: 0xAA is 10101010, so pixel 0 takes colour 1 (white)
    // and pixel 1 colour 0 (black). The palette has no alpha of its own; unmasked pixels become
    // opaque.
    EXPECT_EQ(img.pixels[0], 0xFFFFFFFFu);
    EXPECT_EQ(img.pixels[1], 0xFF000000u);
    EXPECT_EQ(img.pixels[7], 0x00000000u) << "masked";
    EXPECT_EQ(img.pixels[8], 0xFFFFFFFFu);
    EXPECT_EQ(img.pixels[15], 0x00FFFFFFu) << "masked keeps its colour, clear";
    EXPECT_EQ(img.hotY, 1);
}

TEST(CursorFile, MalformedInputIsRefused)
{
    const auto good = Cursor32();
    struct Row {
        const char* name;
        std::size_t offset;
        std::vector<uint8_t> patch;
        std::size_t truncate; // 0: keep the size
    };
    // The good file has 22 + 40 + 16 + 8 = 86 bytes. Offsets below 22 hit the directory and its
    // entry, and 22 + n hits byte n of the bitmap header. The width bytes 01 10 mean 4097, and the
    // patched height is -4.
    const std::vector<Row> rows = {
        {"too short", 0, {}, 10},
        {"not a cursor", 2, {3, 0}, 0},
        {"no pictures", 4, {0, 0}, 0},
        {"picture offset past the end", 18, {0xFF, 0xFF, 0, 0}, 0},
        {"picture size past the end", 14, {0xFF, 0xFF, 0, 0}, 0},
        {"truncated rows", 0, {}, good.size() - 4},
        {"sixteen bits", 22 + 14, {16, 0}, 0},
        {"compressed", 22 + 16, {1, 0, 0, 0}, 0},
        {"odd doubled height", 22 + 8, {3, 0, 0, 0}, 0},
        {"zero width", 22 + 4, {0, 0, 0, 0}, 0},
        {"too wide", 22 + 4, {0x01, 0x10, 0, 0}, 0},
        {"negative height", 22 + 8, {0xFC, 0xFF, 0xFF, 0xFF}, 0},
        {"header larger than the picture", 22, {0xFF, 0, 0, 0}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto bytes = good;
        for (std::size_t i = 0; i < row.patch.size(); ++i) {
            // Patches go in before any cut, while the offsets still lie inside the full buffer.
            bytes[row.offset + i] = row.patch[i];
        }
        if (row.truncate) {
            bytes.resize(row.truncate);
        }
        CursorImage img;
        EXPECT_FALSE(DecodeCursorFile(bytes.data(), bytes.size(), img));
    }
    CursorImage img;
    EXPECT_FALSE(DecodeCursorFile(nullptr, 100, img));
    // A palette index past the palette.
    auto bytes = BuildCursor(8, 1, 4, {0x123456}, {0x50, 0, 0, 0}, {0, 0, 0, 0}, 0, 0);
    // At 4 bits a pixel the byte 0x50 makes the first pixel index 5, while the palette has one
    // colour.
    EXPECT_FALSE(DecodeCursorFile(bytes.data(), bytes.size(), img));
}

TEST(CursorFile, ReadsAFileAndMissingFileFails)
{
    CursorImage img;
    EXPECT_FALSE(ReadCursorFile("/nonexistent/cur_sel_00.cur", img));
    const auto bytes = Cursor32();
    // The process id keeps test runs at the same time from sharing one file.
    std::string path = ::testing::TempDir() + "cursor_test_" + std::to_string(::getpid()) + ".cur";
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    // Closing flushes the buffered bytes; before that the reader could find a short file.
    std::fclose(f);
    // A failed EXPECT goes on, so the temporary file is still removed below.
    EXPECT_TRUE(ReadCursorFile(path, img));
    EXPECT_EQ(img.width, 2);
    std::remove(path.c_str());
}

} // namespace
