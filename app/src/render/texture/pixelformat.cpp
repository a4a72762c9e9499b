// Pixel sizes, row pitches and row counts of DXGI formats.
#include "render/texture/pixelformat.h"

namespace pel {

namespace {

// Maps a DXGI format number to bits per pixel and derives row bytes and row counts from it. The
// pitch functions multiply by DxgiBitsPerPixel, so a number outside 1 to 115 gives a pitch of 0.
bool InRange(uint32_t v, uint32_t lo, uint32_t hi) { return v >= lo && v <= hi; }

} // namespace

uint32_t DxgiBitsPerPixel(uint32_t f)
{
    if (f < 1 || f > 115) return 0;
    if (f <= 4) return 128;
    if (f <= 8) return 96;
    if (InRange(f, 9, 22) || f == 102 || f == 108 || f == 109) return 64;
    if (InRange(f, 48, 59) || f == 85 || f == 86 || f == 114 || f == 115) return 16;
    if (InRange(f, 60, 65) || InRange(f, 73, 78) || InRange(f, 82, 84) || InRange(f, 94, 99) ||
        InRange(f, 111, 113))
        return 8;
    if (InRange(f, 70, 72) || InRange(f, 79, 81)) return 4;
    if (f == 66) return 1;
    if (f == 103 || f == 106 || f == 110) return 12;
    if (f == 104 || f == 105) return 24;
    // Takes what no test above claimed, so a format of another size must be listed before this
    // line.
    return 32;
}

bool IsBlockCompressedFormat(uint32_t f) { return InRange(f, 70, 84) || InRange(f, 94, 99); }

uint64_t TextureRowPitch(uint32_t format, uint32_t width)
{
    const uint64_t bits = static_cast<uint64_t>(width) * DxgiBitsPerPixel(format);
    return IsBlockCompressedFormat(format) ? bits / 2 : bits / 8;
}

uint32_t TextureRowCount(uint32_t format, uint32_t height)
{
    return IsBlockCompressedFormat(format) ? static_cast<uint32_t>((uint64_t{height} + 3) / 4) : height;
}

// Width 5 in format 71 (4 bits) needs 2 blocks of 8 bytes, 16 in all, where TextureRowPitch gives
// 10.
uint64_t TextureBlockRowPitch(uint32_t format, uint32_t width)
{
    if (!IsBlockCompressedFormat(format)) return TextureRowPitch(format, width);
    // bits x 16 pixels of a block / 8
    return ((uint64_t{width} + 3) / 4) * DxgiBitsPerPixel(format) * 2;
}

} // namespace pel
