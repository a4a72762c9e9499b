/*
 * Builds DDS images in memory from a Surface description. Dxt1, Rgba32 and Extended fill in the
 * description, SubresourceSizes works out the data layout from it, and Build writes the header
 * followed by the data, or by a generated pattern when none is given.
 */
#include "dds/ddswriter.h"

namespace dds {

namespace {

// Writes little-endian whatever the host. The four bytes must already exist in b.
void Put32(std::vector<uint8_t>& b, std::size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

} // namespace

Surface Dxt1(uint32_t width, uint32_t height, uint32_t mips)
{
    Surface s;
    s.width = width;
    s.height = height;
    s.mips = mips;
    // Bytes per 4 by 4 block. A nonzero value makes SubresourceSizes count blocks instead of
    // pixels.
    s.blockBytes = 8;
    s.pfFlags = 0x4;
    s.fourCc = FourCc('D', 'X', 'T', '1');
    return s;
}

Surface Rgba32(uint32_t width, uint32_t height)
{
    Surface s;
    s.width = width;
    s.height = height;
    s.pixelBytes = 4;
    s.pfFlags = 0x41; // RGB with alpha
    s.rgbBits = 32;
    // Red is in the lowest byte, so in memory a pixel reads R, G, B, A.
    s.masks[0] = 0xFF;
    s.masks[1] = 0xFF00;
    s.masks[2] = 0xFF0000;
    s.masks[3] = 0xFF000000;
    return s;
}

Surface Extended(uint32_t dxgiFormat, uint32_t width, uint32_t height, uint32_t blockBytes, uint32_t pixelBytes)
{
    Surface s;
    s.width = width;
    s.height = height;
    s.extended = true;
    s.dxgiFormat = dxgiFormat;
    s.blockBytes = blockBytes;
    s.pixelBytes = pixelBytes;
    s.pfFlags = 0x4;
    // This code announces the 20 further header bytes that Build adds for extended surfaces.
    s.fourCc = FourCc('D', 'X', '1', '0');
    return s;
}

// Lists the whole mip chain of one slice before the next. A 10 by 6 surface with 8-byte blocks and
// two mips gives 3 * 2 * 8 = 48, then 5 by 3 pixels as 2 * 1 * 8 = 16.
std::vector<std::size_t> SubresourceSizes(const Surface& surface)
{
    std::vector<std::size_t> sizes;
    const uint32_t slices = (surface.extended ? surface.arraySize : 1) * (surface.cube ? 6 : 1);
    for (uint32_t s = 0; s < slices; ++s) {
        for (uint32_t m = 0; m < (surface.mips ? surface.mips : 1); ++m) {
            // A side that has been halved to 0 counts as 1, so narrow surfaces keep their last
            // mips.
            const std::size_t w = surface.width >> m ? surface.width >> m : 1;
            const std::size_t h = surface.height >> m ? surface.height >> m : 1;
            sizes.push_back(surface.blockBytes ? ((w + 3) / 4) * ((h + 3) / 4) * surface.blockBytes
                                            : w * h * surface.pixelBytes);
        }
    }
    return sizes;
}

std::size_t DataSize(const Surface& surface)
{
    std::size_t n = 0;
    for (std::size_t s : SubresourceSizes(surface)) n += s;
    return n;
}

std::vector<uint8_t> Pattern(std::size_t size, uint8_t seed)
{
    std::vector<uint8_t> b(size);
    // Wraps at 256: with seed 250, byte 6 is 0.
    for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>(seed + i);
    return b;
}

// The data is appended as given, without a check against DataSize, so its length is up to the
// caller.
std::vector<uint8_t> Build(const Surface& surface, const std::vector<uint8_t>& data)
{
    // The magic number and the 124-byte header, plus five 32-bit fields for an extended surface;
    // fields not written stay zero.
    std::vector<uint8_t> b(128 + (surface.extended ? 20 : 0), 0);
    Put32(b, 0, 0x20534444u);
    Put32(b, 4, 124);
    // caps, height, width, pixel format; mip count when there is a chain
    Put32(b, 8, 0x1007 | (surface.mips > 1 ? 0x20000u : 0u));
    Put32(b, 12, surface.height);
    Put32(b, 16, surface.width);
    Put32(b, 28, surface.mips);
    Put32(b, 76, 32);
    Put32(b, 80, surface.pfFlags);
    Put32(b, 84, surface.fourCc);
    Put32(b, 88, surface.rgbBits);
    for (int i = 0; i < 4; ++i) Put32(b, 92 + 4 * i, surface.masks[i]);
    Put32(b, 108, 0x1000 | (surface.mips > 1 ? 0x400008u : 0u) | (surface.cube ? 0x8u : 0u));
    // The plain header marks a cube and its six faces here; an extended one does so in its own
    // flags below.
    if (surface.cube && !surface.extended) Put32(b, 112, 0x200 | 0xFC00);
    if (surface.extended) {
        Put32(b, 128, surface.dxgiFormat);
        Put32(b, 132, 3); // 2-D
        Put32(b, 136, surface.cube ? 0x4 : 0);
        Put32(b, 140, surface.arraySize);
    }
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

std::vector<uint8_t> Build(const Surface& surface) { return Build(surface, Pattern(DataSize(surface), 1)); }

} // namespace dds
