// The cursor file (".cur") decoder, checked against the bytes.
#include "platform/window/curfile.h"

#include <fstream>
#include <iterator>

namespace pel::platform {

namespace {

// Turns the bytes of a cursor file into an ARGB picture with a hotspot. ReadCursorFile loads the
// file up to a size limit and hands the bytes to DecodeCursorFile, which walks the directory
// entry, the bitmap header, the palette and the two bit planes in that order. Lengths taken from
// the file are checked against the bytes that remain before the data behind them is read. The
// output is filled in only after the last check, so a failed decode leaves it as it was.
constexpr std::size_t kMaxFileSize = 1u << 20;
constexpr int32_t kMaxSide = 256;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

} // namespace

bool DecodeCursorFile(const uint8_t* data, std::size_t size, CursorImage& out)
{
    // 22 bytes cover the directory header and its first 16-byte entry, the only entry read.
    if (!data || size < 6 + 16) {
        return false;
    }
    if (U16(data) != 0 || (U16(data + 2) != 2 && U16(data + 2) != 1) || U16(data + 4) == 0) {
        return false;
    }
    const uint8_t* entry = data + 6;
    int32_t hotX = U16(entry + 4);
    int32_t hotY = U16(entry + 6);
    uint32_t resSize = U32(entry + 8);
    uint32_t offset = U32(entry + 12);
    // Testing the offset first keeps size - offset from wrapping. With size 100 and offset 90, a
    // 40-byte resource fails because only 10 bytes remain.
    if (offset > size || resSize > size - offset || resSize < 40) {
        return false;
    }
    const uint8_t* dib = data + offset;
    const std::size_t dibSize = resSize;
    uint32_t headerSize = U32(dib);
    if (headerSize < 40 || headerSize > dibSize) {
        return false;
    }
    int32_t width = static_cast<int32_t>(U32(dib + 4));
    // The stored height counts colour rows and mask rows together: a picture 32 pixels high says
    // 64. Odd, zero and negative values are refused below.
    int32_t doubledHeight = static_cast<int32_t>(U32(dib + 8));
    uint16_t planes = U16(dib + 12);
    uint16_t bpp = U16(dib + 14);
    uint32_t compression = U32(dib + 16);
    uint32_t colorsUsed = U32(dib + 32);
    if (planes != 1 || compression != 0 || width <= 0 || width > kMaxSide || doubledHeight <= 0 ||
        doubledHeight % 2 != 0 || doubledHeight / 2 > kMaxSide) {
        return false;
    }
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) {
        return false;
    }
    const int32_t height = doubledHeight / 2;

    std::size_t paletteCount = 0;
    if (bpp <= 8) {
        // A count of zero means the full table for the depth, such as 16 entries at 4 bits.
        paletteCount = colorsUsed != 0 ? colorsUsed : (1u << bpp);
        if (paletteCount > (1u << bpp)) {
            return false;
        }
    }
    std::size_t pos = headerSize;
    if (paletteCount * 4 > dibSize - pos) {
        return false;
    }
    const uint8_t* palette = dib + pos;
    pos += paletteCount * 4;

    // Rows are padded to whole 32-bit words. Five pixels at 24 bits are 120 bits, which round up
    // to 4 words or 16 bytes; their mask row takes 4 bytes.
    const std::size_t xorStride = ((static_cast<std::size_t>(width) * bpp + 31) / 32) * 4;
    const std::size_t andStride = ((static_cast<std::size_t>(width) + 31) / 32) * 4;
    const std::size_t xorSize = xorStride * height;
    const std::size_t andSize = andStride * height;
    if (xorSize > dibSize - pos || andSize > dibSize - pos - xorSize) {
        return false;
    }
    const uint8_t* xorBits = dib + pos;
    const uint8_t* andBits = xorBits + xorSize;

    std::vector<uint32_t> pixels(static_cast<std::size_t>(width) * height);
    // A 32-bit picture without any alpha uses its mask like the others.
    bool anyAlpha = false;
    if (bpp == 32) {
        for (int32_t row = 0; row < height && !anyAlpha; ++row) {
            for (int32_t x = 0; x < width; ++x) {
                if (xorBits[xorStride * row + x * 4 + 3] != 0) {
                    anyAlpha = true;
                    break;
                }
            }
        }
    }
    for (int32_t row = 0; row < height; ++row) {
        // Rows are stored bottom-up.
        const uint8_t* src = xorBits + xorStride * (height - 1 - row);
        const uint8_t* mask = andBits + andStride * (height - 1 - row);
        for (int32_t x = 0; x < width; ++x) {
            uint32_t argb = 0;
            if (bpp == 32) {
                const uint8_t* p = src + x * 4;
                argb = (static_cast<uint32_t>(p[3]) << 24) | (static_cast<uint32_t>(p[2]) << 16) |
                       (static_cast<uint32_t>(p[1]) << 8) | p[0];
            } else if (bpp == 24) {
                const uint8_t* p = src + x * 3;
                argb = (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0];
            } else {
                std::size_t bit = static_cast<std::size_t>(x) * bpp;
                unsigned byte = src[bit / 8];
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 2 starts at bit 8
                // and shifts byte 1 by 4, while x = 3 shifts the same byte by 0.
                unsigned shift = 8 - bpp - (bit % 8);
                unsigned index = (byte >> shift) & ((1u << bpp) - 1);
                // A palette may be shorter than the depth allows, so an index can point past its
                // end.
                if (index >= paletteCount) {
                    return false;
                }
                const uint8_t* c = palette + index * 4;
                argb = (static_cast<uint32_t>(c[2]) << 16) | (static_cast<uint32_t>(c[1]) << 8) | c[0];
            }
            bool transparent = ((mask[x / 8] >> (7 - x % 8)) & 1) != 0;
            // Real alpha wins over the mask. Otherwise a set mask bit gives alpha 0 and a clear
            // one gives 255.
            if (bpp != 32 || !anyAlpha) {
                argb = (argb & 0x00FFFFFFu) | (transparent ? 0u : 0xFF000000u);
            }
            pixels[static_cast<std::size_t>(row) * width + x] = argb;
        }
    }
    out.width = width;
    out.height = height;
    // A hotspot outside the picture falls back to 0, separately on each axis.
    out.hotX = hotX < width ? hotX : 0;
    out.hotY = hotY < height ? hotY : 0;
    out.pixels = std::move(pixels);
    return true;
}

bool ReadCursorFile(const std::string& path, CursorImage& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::vector<uint8_t> bytes;
    char buf[4096];
    // The last, short read puts the stream in a failed state but still delivers bytes; gcount()
    // keeps them from being lost.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        bytes.insert(bytes.end(), buf, buf + in.gcount());
        if (bytes.size() > kMaxFileSize) {
            return false;
        }
    }
    return DecodeCursorFile(bytes.data(), bytes.size(), out);
}

} // namespace pel::platform
