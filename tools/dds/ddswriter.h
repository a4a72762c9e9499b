#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Builds DDS files from the header layout: the 4-byte magic, the 124-byte
// header with its 32-byte pixel format, and the 20-byte "DX10" header when
// a DXGI format is written out.
namespace dds {

struct Surface {
    uint32_t width = 4;
    uint32_t height = 4;
    uint32_t mips = 1;       // the mip-count flag is set when above 1
    // Pixel layout of the data, for the sizes below.
    uint32_t blockBytes = 0; // 8 or 16: 4 x 4 blocks; 0: plain pixels
    uint32_t pixelBytes = 4;
    // The "DX10" header when set; otherwise the plain pixel format.
    bool extended = false;
    uint32_t dxgiFormat = 0;
    uint32_t arraySize = 1; // extended only
    bool cube = false;      // all six faces
    uint32_t pfFlags = 0;
    uint32_t fourCc = 0;
    uint32_t rgbBits = 0;
    uint32_t masks[4] = {0, 0, 0, 0}; // r, g, b, a
};

constexpr uint32_t FourCc(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}

// A plain-header BC1 ("DXT1") image, a plain-header 32-bit RGBA image and
// an extended-header image of a DXGI format.
Surface Dxt1(uint32_t width, uint32_t height, uint32_t mips);
Surface Rgba32(uint32_t width, uint32_t height);
Surface Extended(uint32_t dxgiFormat, uint32_t width, uint32_t height, uint32_t blockBytes, uint32_t pixelBytes);

// Bytes of each subresource: every mip of a slice, then the next slice
// (six per cube).
std::vector<std::size_t> SubresourceSizes(const Surface& surface);
std::size_t DataSize(const Surface& surface);
// Bytes 0, 1, 2, ... from `seed`, wrapping at 256.
std::vector<uint8_t> Pattern(std::size_t size, uint8_t seed);

// The headers followed by `data` as given.
std::vector<uint8_t> Build(const Surface& surface, const std::vector<uint8_t>& data);
// The headers followed by a pattern of exactly DataSize bytes.
std::vector<uint8_t> Build(const Surface& surface);

} // namespace dds
