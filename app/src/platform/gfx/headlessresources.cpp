// The headless back end's resources: CPU images, clear colour encoding and read-backs.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gfx/headlessparts.h"

namespace pel::gfx::headless {

namespace detail {

// The text is at most "0x", eight digits and the terminator, 11 bytes, so the 16-byte buffer never
// truncates it.
std::string Hex(HResult r)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<uint32_t>(r));
    return buf;
}

// Converts by moving the bits: the exponent is rebased from bias 127 to bias 15 and the mantissa
// cut from 23 bits to 10. 1.0f has a stored exponent of 127, which becomes 15 and gives 0x3C00.
uint16_t FloatToHalf(float f)
{
    uint32_t x;
    std::memcpy(&x, &f, 4);
    const uint32_t sign = (x >> 16) & 0x8000u;
    const int32_t exp = static_cast<int32_t>((x >> 23) & 0xFF) - 127 + 15;
    uint32_t mant = x & 0x7FFFFFu;
    // Infinity and NaN share the all-ones exponent. A NaN keeps a non-zero mantissa through the
    // 0x200 bit, as without it the result would read as infinity.
    if (((x >> 23) & 0xFF) == 0xFF) {
        return static_cast<uint16_t>(sign | 0x7C00u | (mant ? 0x200u : 0u));
    }
    if (exp >= 31) {
        return static_cast<uint16_t>(sign | 0x7C00u);
    }
    if (exp <= 0) {
        // Magnitudes below 2^-25 are under half of the smallest half-float step, 2^-24, and become
        // a signed zero.
        if (exp < -10) {
            return static_cast<uint16_t>(sign);
        }
        // A half subnormal has no implicit leading one, so the bit is made explicit before the
        // shift. With exp 0 the shift is 14, which leaves 10 of the 24 bits; with exp -10 it is
        // 24, and only the rounding bit can yield a 1.
        mant |= 0x800000u;
        const uint32_t shift = static_cast<uint32_t>(14 - exp);
        uint32_t half = mant >> shift;
        if ((mant >> (shift - 1)) & 1u) {
            ++half;
        }
        return static_cast<uint16_t>(sign | half);
    }
    uint32_t half = sign | (static_cast<uint32_t>(exp) << 10) | (mant >> 13);
    // 0x1000 is the highest bit dropped by the shift of 13. For 65520.0f the unrounded result is
    // 0x7BFF, and the increment makes it 0x7C00, infinity.
    if (mant & 0x1000u) {
        ++half; // round half up; carries into the exponent correctly
    }
    return static_cast<uint16_t>(half);
}

// Rounds to nearest: 0.5 at 8 bits is 127.5 + 0.5, so 128. Values outside the range are clamped.
// `bits` must stay below 32 for the shift to be defined.
uint32_t Unorm(float v, uint32_t bits)
{
    // Written as a negated comparison so that NaN also lands here; converting a NaN to an integer
    // below would be undefined.
    if (!(v > 0.0f)) {
        return 0;
    }
    const float maxv = static_cast<float>((1u << bits) - 1u);
    if (v >= 1.0f) {
        return static_cast<uint32_t>(maxv);
    }
    return static_cast<uint32_t>(v * maxv + 0.5f);
}

bool EncodeColor(Format f, const float c[4], std::vector<uint8_t>& texel)
{
    // Bytes are appended lowest first, so the texel is little-endian whatever the host's order.
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) texel.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto putf = [&](float v) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        put32(u);
    };
    auto puth = [&](float v) {
        uint16_t h = FloatToHalf(v);
        texel.push_back(static_cast<uint8_t>(h));
        texel.push_back(static_cast<uint8_t>(h >> 8));
    };
    // Emptied before the switch because the helpers append; an unsupported format therefore
    // returns false with an empty texel.
    texel.clear();
    switch (f) {
    case Format::R8G8B8A8_Typeless:
    case Format::R8G8B8A8_Unorm:
    case Format::R8G8B8A8_Unorm_Srgb:
        for (int i = 0; i < 4; ++i) texel.push_back(static_cast<uint8_t>(Unorm(c[i], 8)));
        return true;
    case Format::B8G8R8A8_Unorm:
    case Format::B8G8R8A8_Typeless:
    case Format::B8G8R8A8_Unorm_Srgb:
    case Format::B8G8R8X8_Unorm:
        // Blue comes first in memory, so c[2] leads. The X8 format has no alpha to take from the
        // colour, and its fourth byte is fixed at 255.
        texel = {static_cast<uint8_t>(Unorm(c[2], 8)), static_cast<uint8_t>(Unorm(c[1], 8)),
                 static_cast<uint8_t>(Unorm(c[0], 8)),
                 static_cast<uint8_t>(f == Format::B8G8R8X8_Unorm ? 255 : Unorm(c[3], 8))};
        return true;
    case Format::R8G8_Unorm:
        texel = {static_cast<uint8_t>(Unorm(c[0], 8)), static_cast<uint8_t>(Unorm(c[1], 8))};
        return true;
    case Format::R8_Unorm:
        texel = {static_cast<uint8_t>(Unorm(c[0], 8))};
        return true;
    case Format::A8_Unorm:
        texel = {static_cast<uint8_t>(Unorm(c[3], 8))};
        return true;
    case Format::R10G10B10A2_Unorm:
        // Red takes the lowest ten bits and alpha the top two: opaque red packs to 0xC00003FF.
        put32(Unorm(c[0], 10) | Unorm(c[1], 10) << 10 | Unorm(c[2], 10) << 20 | Unorm(c[3], 2) << 30);
        return true;
    case Format::R16_Float: puth(c[0]); return true;
    case Format::R16G16_Float: puth(c[0]); puth(c[1]); return true;
    case Format::R16G16B16A16_Float:
        for (int i = 0; i < 4; ++i) puth(c[i]);
        return true;
    case Format::R32_Float: putf(c[0]); return true;
    case Format::R32G32_Float: putf(c[0]); putf(c[1]); return true;
    case Format::R32G32B32A32_Float:
        for (int i = 0; i < 4; ++i) putf(c[i]);
        return true;
    default: return false;
    }
}

void HTexture::RecordClear(uint32_t sub, const uint8_t* value, const uint8_t* mask, uint32_t n)
{
    PendingClear& p = pending[sub];
    if (n == 0 || n > sizeof p.value) {
        return;
    }
    // DropPending and ApplyPending only zero the size and leave the old value and mask behind.
    // Without this reset, stale mask bits would join the new clear and overwrite bits it never
    // named.
    if (p.size != n) {
        // Nothing recorded yet (a texel size differs only then).
        p = PendingClear{};
        p.size = n;
    }
    for (uint32_t i = 0; i < n; ++i) {
        // The newer clear wins in the bits it names and earlier ones keep the rest. After a clear
        // of byte 0 and then one of byte 1, the mask covers both and each byte holds its own
        // value.
        p.value[i] = static_cast<uint8_t>((p.value[i] & ~mask[i]) | (value[i] & mask[i]));
        p.mask[i] |= mask[i];
    }
}

// Called through Image() only while a clear is recorded, so n is not zero in the division below.
// The size is reset first, so the clear is applied once.
void HTexture::ApplyPending(uint32_t sub)
{
    PendingClear& p = pending[sub];
    const uint32_t n = p.size;
    p.size = 0;
    std::vector<uint8_t>& img = images[sub];
    const uint32_t pitch = Pitch(sub);
    const uint32_t w = Width(sub);
    // Bounded by the rows the image really holds, since a format's row count can be smaller than
    // its height in texels.
    const uint32_t rows = std::min<std::size_t>(Height(sub), pitch ? img.size() / pitch : 0);
    const uint32_t perRow = std::min<uint32_t>(w, pitch / n);
    if (perRow == 0 || rows == 0) {
        return;
    }
    // With every mask bit set the old contents don't matter, so the first row can serve as the
    // pattern for the others. A partial mask must be merged texel by texel, as each row keeps
    // different bits.
    const bool whole = std::all_of(p.mask, p.mask + n, [](uint8_t m) { return m == 0xFF; });
    uint8_t* first = img.data();
    for (uint32_t x = 0; x < perRow; ++x) {
        uint8_t* texel = first + static_cast<std::size_t>(x) * n;
        for (uint32_t i = 0; i < n; ++i) {
            texel[i] = whole ? p.value[i] : static_cast<uint8_t>((texel[i] & ~p.mask[i]) | (p.value[i] & p.mask[i]));
        }
    }
    // A whole clear makes every row the first one.
    for (uint32_t y = 1; y < rows; ++y) {
        uint8_t* row = first + static_cast<std::size_t>(y) * pitch;
        if (whole) {
            // Copies the texels only, not the full pitch, so any padding at the end of a row is
            // left alone.
            std::memcpy(row, first, static_cast<std::size_t>(perRow) * n);
            continue;
        }
        for (uint32_t x = 0; x < perRow; ++x) {
            uint8_t* texel = row + static_cast<std::size_t>(x) * n;
            for (uint32_t i = 0; i < n; ++i) {
                texel[i] = static_cast<uint8_t>((texel[i] & ~p.mask[i]) | (p.value[i] & p.mask[i]));
            }
        }
    }
}

// Must run before Image, RecordClear or DropPending, which index these vectors unchecked.
// `initial` may be null; otherwise it needs an entry for every subresource, and an entry with null
// data leaves that image zeroed.
HResult AllocateImages(HTexture& t, const SubresourceData* initial)
{
    const uint32_t subs = t.SubCount();
    t.images.resize(subs);
    t.mapped.assign(subs, false);
    t.pending.assign(subs, {});
    for (uint32_t s = 0; s < subs; ++s) {
        const uint32_t pitch = t.Pitch(s);
        const uint32_t rows = t.Rows(s);
        t.images[s].assign(static_cast<std::size_t>(pitch) * rows, 0);
        if (initial && initial[s].data) {
            const uint32_t srcPitch = initial[s].rowPitch;
            // A source pitch shorter than a row would make rows overlap; with a single row the
            // pitch is never used to step, so any value passes. On this failure the later images
            // are still empty, so the texture is only partly set up.
            if (srcPitch < pitch && rows > 1) {
                return kInvalidArg;
            }
            const auto* src = static_cast<const uint8_t*>(initial[s].data);
            for (uint32_t r = 0; r < rows; ++r) {
                // Each side advances by its own pitch, so padding in the source is skipped.
                std::memcpy(t.images[s].data() + static_cast<std::size_t>(r) * pitch,
                            src + static_cast<std::size_t>(r) * srcPitch, pitch);
            }
        }
    }
    return kOk;
}

} // namespace detail

using detail::HBuffer;
using detail::HTexture;

// Copies the bytes out, so the result does not follow later writes. A null resource fails both
// casts and returns false, and on every failure the outputs are left untouched.
bool ReadSubresource(const Ref<Resource>& resource, uint32_t sub, std::vector<uint8_t>* bytes, uint32_t* rowPitch)
{
    if (!bytes) return false;
    if (auto* t = dynamic_cast<HTexture*>(resource.get())) {
        if (sub >= t->SubCount()) return false;
        *bytes = t->Image(sub);
        // The pitch is optional for the caller, while `bytes` is required.
        if (rowPitch) *rowPitch = t->Pitch(sub);
        return true;
    }
    if (auto* b = dynamic_cast<HBuffer*>(resource.get())) {
        // A buffer has a single subresource and reads back as one row, its pitch being the whole
        // size.
        if (sub != 0) return false;
        *bytes = b->bytes;
        if (rowPitch) *rowPitch = static_cast<uint32_t>(b->bytes.size());
        return true;
    }
    return false;
}

} // namespace pel::gfx::headless
