/*
 * Checks the texture layer's size arithmetic by format number, first against literal values, then
 * against the device layer's answers for numbers below 256.
 */
#include <gtest/gtest.h>

#include "platform/gfx/gfxtypes.h"
#include "render/texture/pixelformat.h"

namespace {

using namespace pel;

TEST(PixelFormat, RowPitchAndBitsPerPixel)
{
    struct Row {
        uint32_t format, width;
        uint64_t pitch;
    };
    // Width 12 at one bit per pixel gives 12 / 8 = 1. The last row needs a 64-bit product, as
    // 0xFFFFFFFF * 16 overflows 32 bits.
    const Row rows[] = {
        {28, 1280, 5120}, {71, 256, 512}, {98, 256, 1024}, {0, 256, 0},
        {61, 3, 3},       {66, 12, 1},    {116, 8, 0},     {2, 0xFFFFFFFFu, 0xFFFFFFFFull * 16},
    };
    for (const Row& r : rows) EXPECT_EQ(TextureRowPitch(r.format, r.width), r.pitch) << r.format << " " << r.width;
    const std::pair<uint32_t, uint32_t> bits[] = {{0, 0},   {116, 0}, {107, 32}, {1, 128}, {6, 96},   {102, 64},
                                                  {85, 16}, {113, 8}, {70, 4},   {66, 1},  {103, 12}, {105, 24}};
    for (const auto& [format, b] : bits) EXPECT_EQ(DxgiBitsPerPixel(format), b) << format;
    // Block formats truncate; the device pitch covers whole blocks.
    EXPECT_EQ(TextureRowPitch(71, 6), 12u);
    // Six pixels touch two 4-pixel blocks of 8 bytes, hence 16; the truncating form gives 6 * 4
    // bits * 4 rows / 8 = 12.
    EXPECT_EQ(TextureBlockRowPitch(71, 6), 16u);
    EXPECT_EQ(TextureRowCount(71, 6), 2u);
    EXPECT_EQ(TextureRowCount(28, 6), 6u);
}

TEST(PixelFormat, AgreesWithTheDeviceLayerOnEveryFormatItKnows)
{
    int known = 0;
    for (uint32_t f = 0; f < 256; ++f) {
        const gfx::FormatInfo info = gfx::GetFormatInfo(static_cast<gfx::Format>(f));
        if (info.bitsPerPixel == 0) continue;
        ++known;
        EXPECT_EQ(DxgiBitsPerPixel(f), info.bitsPerPixel) << f;
        EXPECT_EQ(IsBlockCompressedFormat(f), info.blockCompressed) << f;
        // 37 is no multiple of 4, so a missing round-up to ten blocks would show.
        EXPECT_EQ(TextureBlockRowPitch(f, 37), gfx::RowPitch(static_cast<gfx::Format>(f), 37)) << f;
    }
    // Keeps the loop from passing with nearly every format skipped.
    EXPECT_GT(known, 60);
}

} // namespace
