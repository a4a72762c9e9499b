// The DDS reader: its headers and the layout of its subresources.
#include "render/texture/ddsreader.h"

#include <cstdint>
#include <utility>

#include "render/texture/pixelformat.h"

namespace pel {

namespace {

// Parses a DDS file held in memory into a size, a DXGI format and a list of byte ranges, without
// copying pixels. ReadDds checks the header, takes the format from the extended header or derives
// it through LegacyFormat, and then walks each slice and mip to compute where its data lies. The
// resulting offsets count from the start of the input, so they are useful only together with those
// bytes. Nothing is written to the output unless the whole file passes.
enum : uint32_t {
    kFlagMipCount = 0x20000,
    kPfAlpha = 0x2,
    kPfFourCc = 0x4,
    kPfRgb = 0x40,
    kPfLuminance = 0x20000,
    kPfBumpDuDv = 0x80000,
    kCaps2Cube = 0x200,
    kCaps2AllFaces = 0xFC00,
    kCaps2Volume = 0x200000,
    kDimension2D = 3,
    kMiscCube = 0x4,
    kMaxArraySize = 2048,
};

uint32_t Read32(const uint8_t* p)
{
    // Assembling single bytes gives the little-endian value on any host and needs no alignment: 7C
    // 00 00 00 reads as 124.
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

constexpr uint32_t FourCc(char a, char b, char c, char d)
{
    // Packs the first character into the lowest byte, matching how Read32 loads the code. Going
    // through uint8_t keeps a negative char from spreading its sign bits over the others.
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}

struct PixelFormat {
    uint32_t flags, fourCc, bits, r, g, b, a;
};

bool Masks(const PixelFormat& pf, uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    // All four masks must match exactly, so two layouts that differ only in channel order or in
    // having alpha stay distinct.
    return pf.r == r && pf.g == g && pf.b == b && pf.a == a;
}

// The DXGI format of a plain header's pixel format; 0 when none fits.
uint32_t LegacyFormat(const PixelFormat& pf)
{
    // The flags are tested in a fixed order and the first one set decides. A colour or luminance
    // format that also carries the alpha flag is therefore settled before the alpha-only test is
    // reached.
    if (pf.flags & kPfFourCc) {
        struct Row {
            uint32_t code, format;
        };
        // Several codes share a result: DXT2 and DXT3 both give 74, DXT4 and DXT5 both give 77, so
        // whether colour was premultiplied by alpha is not passed on.
        static constexpr Row kCodes[] = {
            {FourCc('D', 'X', 'T', '1'), 71}, {FourCc('D', 'X', 'T', '2'), 74}, {FourCc('D', 'X', 'T', '3'), 74},
            {FourCc('D', 'X', 'T', '4'), 77}, {FourCc('D', 'X', 'T', '5'), 77}, {FourCc('A', 'T', 'I', '1'), 80},
            {FourCc('B', 'C', '4', 'U'), 80}, {FourCc('B', 'C', '4', 'S'), 81}, {FourCc('A', 'T', 'I', '2'), 83},
            {FourCc('B', 'C', '5', 'U'), 83}, {FourCc('B', 'C', '5', 'S'), 84},
            // Numeric codes are the older format numbers of float and wide formats.
            {36, 11}, {110, 13}, {111, 54}, {112, 34}, {113, 10}, {114, 41}, {115, 16}, {116, 2},
        };
        for (const Row& row : kCodes) {
            if (row.code == pf.fourCc) return row.format;
        }
        return 0;
    }
    if (pf.flags & kPfRgb) {
        if (pf.bits == 32) {
            if (Masks(pf, 0xFF, 0xFF00, 0xFF0000, 0xFF000000)) return 28;
            // The same channels as the line above with red and blue exchanged; the next line is
            // this layout without alpha.
            if (Masks(pf, 0xFF0000, 0xFF00, 0xFF, 0xFF000000)) return 87;
            if (Masks(pf, 0xFF0000, 0xFF00, 0xFF, 0)) return 88;
            if (Masks(pf, 0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000)) return 24;
            if (Masks(pf, 0xFFFF, 0xFFFF0000, 0, 0)) return 35;
            if (Masks(pf, 0xFFFFFFFF, 0, 0, 0)) return 41;
        } else if (pf.bits == 16) {
            if (Masks(pf, 0x7C00, 0x3E0, 0x1F, 0x8000)) return 86;
            if (Masks(pf, 0xF800, 0x7E0, 0x1F, 0)) return 85;
            if (Masks(pf, 0xF00, 0xF0, 0xF, 0xF000)) return 115;
        }
        return 0;
    }
    if (pf.flags & kPfLuminance) {
        if (pf.bits == 8 && Masks(pf, 0xFF, 0, 0, 0)) return 61;
        if (pf.bits == 16 && Masks(pf, 0xFFFF, 0, 0, 0)) return 56;
        if (pf.bits == 16 && Masks(pf, 0xFF, 0, 0, 0xFF00)) return 49;
        return 0;
    }
    if (pf.flags & kPfAlpha) {
        return pf.bits == 8 ? 65 : 0;
    }
    if (pf.flags & kPfBumpDuDv) {
        if (pf.bits == 16 && Masks(pf, 0xFF, 0xFF00, 0, 0)) return 51;
        if (pf.bits == 32 && Masks(pf, 0xFF, 0xFF00, 0xFF0000, 0xFF000000)) return 31;
        if (pf.bits == 32 && Masks(pf, 0xFFFF, 0xFFFF0000, 0, 0)) return 37;
    }
    return 0;
}

// Formats whose pixels are laid out in plain rows or in 4 x 4 blocks; the
// packed, planar and palette formats are not read.
bool Readable(uint32_t f)
{
    if (IsBlockCompressedFormat(f)) return true;
    const uint32_t bits = DxgiBitsPerPixel(f);
    // The row arithmetic works in whole bytes, so formats with a fraction of a byte per pixel are
    // refused, along with those ruled out by number.
    return bits != 0 && bits % 8 == 0 && f != 68 && f != 69 && !(f >= 100 && f <= 114);
}

uint32_t FullMipCount(uint32_t w, uint32_t h)
{
    uint32_t n = 1;
    // Each side halves, rounding down and stopping at 1, until both are 1. For 5 x 3 the steps are
    // 2 x 1 and 1 x 1, which makes 3 levels.
    while (w > 1 || h > 1) {
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
        ++n;
    }
    return n;
}

} // namespace

bool ReadDds(const uint8_t* bytes, std::size_t size, uint32_t maxSize, DdsImage* out)
{
    // The size test comes before the first read, so the fixed header offsets used below stay
    // inside the buffer. 124 and 32 are the sizes the header and its pixel format block state for
    // themselves.
    if (!bytes || !out || size < kDdsHeaderSize || Read32(bytes) != kDdsMagic || Read32(bytes + 4) != 124 ||
        Read32(bytes + 76) != 32) {
        return false;
    }
    DdsImage img;
    const uint32_t flags = Read32(bytes + 8);
    img.height = Read32(bytes + 12);
    img.width = Read32(bytes + 16);
    const uint32_t depth = Read32(bytes + 24);
    // The count field is meaningful only when its flag is set; without the flag, or with a count
    // of zero, the file has one level.
    const uint32_t mips = (flags & kFlagMipCount) ? Read32(bytes + 28) : 1;
    img.mipLevels = mips == 0 ? 1 : mips;
    const PixelFormat pf{Read32(bytes + 80), Read32(bytes + 84),  Read32(bytes + 88), Read32(bytes + 92),
                         Read32(bytes + 96), Read32(bytes + 100), Read32(bytes + 104)};
    const uint32_t caps2 = Read32(bytes + 112);
    std::size_t offset = kDdsHeaderSize;
    uint32_t cubes = 0;
    if ((pf.flags & kPfFourCc) && pf.fourCc == FourCc('D', 'X', '1', '0')) {
        if (size < kDdsHeaderSize + kDdsExtendedSize) return false;
        const uint8_t* ext = bytes + kDdsHeaderSize;
        img.format = Read32(ext);
        if (Read32(ext + 4) != kDimension2D) return false;
        img.arraySize = Read32(ext + 12);
        // In the extended header the array size of a cube texture counts cubes, not faces; the
        // multiplication by six follows further down.
        if (Read32(ext + 8) & kMiscCube) cubes = img.arraySize;
        offset += kDdsExtendedSize;
    } else {
        if ((caps2 & kCaps2Volume) || depth > 1) return false;
        img.format = LegacyFormat(pf);
        img.arraySize = 1;
        if (caps2 & kCaps2Cube) {
            // A cube map with missing faces cannot be a device cube.
            if ((caps2 & kCaps2AllFaces) != kCaps2AllFaces) return false;
            cubes = 1;
        }
    }
    if (!Readable(img.format)) return false;
    if (img.width == 0 || img.height == 0 || img.width > maxSize || img.height > maxSize) return false;
    // Bounding the count here keeps the later multiplication by six within 32 bits. After it the
    // limit applies again: 341 cubes make 2046 faces and pass, 342 make 2052 and do not.
    if (img.arraySize == 0 || img.arraySize > kMaxArraySize) return false;
    if (cubes) {
        // A device cube takes square faces only.
        if (img.width != img.height) return false;
        img.cube = true;
        img.arraySize *= 6;
        if (img.arraySize > kMaxArraySize) return false;
    }
    // Besides refusing impossible chains, this keeps m below 32 in the loop, where shifting a
    // 32-bit size further would be undefined.
    if (img.mipLevels > FullMipCount(img.width, img.height)) return false;

    img.subresources.reserve(static_cast<std::size_t>(img.arraySize) * img.mipLevels);
    for (uint32_t slice = 0; slice < img.arraySize; ++slice) {
        for (uint32_t m = 0; m < img.mipLevels; ++m) {
            // A side that has shrunk to zero counts as 1, so an 8 x 2 image has levels 8 x 2, 4 x
            // 1, 2 x 1 and 1 x 1.
            const uint32_t w = img.width >> m ? img.width >> m : 1;
            const uint32_t h = img.height >> m ? img.height >> m : 1;
            const uint64_t pitch = TextureBlockRowPitch(img.format, w);
            const uint64_t bytesOf = pitch * TextureRowCount(img.format, h);
            // Testing offset against size first keeps the subtraction from wrapping. An 8 x 8
            // image in format 71 has levels of 32, 8, 8 and 8 bytes, because small levels still
            // fill a whole block, so they start 0, 32, 40 and 48 bytes after the headers.
            if (bytesOf > UINT32_MAX || offset > size || bytesOf > size - offset) return false;
            img.subresources.push_back(
                DdsSubresource{offset, static_cast<uint32_t>(pitch), static_cast<uint32_t>(bytesOf)});
            offset += static_cast<std::size_t>(bytesOf);
        }
    }
    *out = std::move(img);
    return true;
}

} // namespace pel
