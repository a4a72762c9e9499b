// The graphics layer's core: object ids, the device factory, result texts and the format table.
#include <atomic>
#include <mutex>
#include <string>

#include "platform/gfx/gfxdevice.h"
#include "platform/gfx/headless.h"
#include "platform/gfx/vulkan.h"
#include "platform/window/sdlwindow.h"
#include "sys/base/log.h"

namespace pel::gfx {

namespace {

// Hands out object ids, chooses which back end creates a device, and answers questions about pixel
// formats. CreateDevice goes through a replaceable factory pointer and falls back to the built-in
// choice when none is set. The format questions rest on two tables: one gives the size and kind of
// each known format, the other groups formats into families by enumeration value. Copy, view and
// depth checks are built from those two lookups. The id counter and the factory pointer are the
// only mutable shared state, and both are atomic.
std::atomic<uint64_t> g_nextId{1};
std::atomic<DeviceFactory> g_factory{nullptr};

// The hardware driver is the Vulkan back end, and only while a window it
// can present into exists (never under the headless window system); the
// software driver is the headless back end.
HResult DefaultFactory(DriverType type, Ref<Device>* out)
{
    // Any type other than Warp asks for the hardware driver. When that cannot be had the call
    // fails with kUnsupported; it does not fall back to the headless device.
    if (type != DriverType::Warp) {
        SDL_Window* window = platform::SdlWindowSystem::VulkanWindow();
        if (!window) {
            return kUnsupported;
        }
        std::string why;
        *out = vulkan::CreateVulkanDevice(&why, window);
        if (!*out) {
            pel::log::Line("gfx", "no Vulkan device (%s)", why.c_str());
            return kUnsupported;
        }
        pel::log::Line("gfx", "the Vulkan back end runs on %s", vulkan::Inspect(out->get())->AdapterName().c_str());
        return kOk;
    }
    *out = headless::CreateHeadlessDevice();
    if (*out) {
        pel::log::Line("gfx", "the headless back end runs");
    }
    return *out ? kOk : kOutOfMemory;
}

// The flags in FormatInfo are filled by position: block compression first, then depth, then one
// set only on the two depth formats that carry stencil bits, then typeless. The helpers below
// cover the rows without depth.
struct FormatRow {
    Format format;
    FormatInfo info;
};

constexpr FormatInfo Plain(uint32_t bits) { return FormatInfo{bits, false, false, false, false}; }
constexpr FormatInfo Typeless(uint32_t bits) { return FormatInfo{bits, false, false, false, true}; }
constexpr FormatInfo Block(uint32_t bits) { return FormatInfo{bits, true, false, false, false}; }
constexpr FormatInfo BlockTypeless(uint32_t bits) { return FormatInfo{bits, true, false, false, true}; }

// A format without a row here counts as unknown to all the lookups below. The sizes are bits per
// pixel even for block formats: a BC1 block of 64 bits covers 16 pixels, hence 4. Lookup is a
// linear search, so the order of rows does not matter.
constexpr FormatRow kFormats[] = {
    {Format::R32G32B32A32_Typeless, Typeless(128)},
    {Format::R32G32B32A32_Float, Plain(128)},
    {Format::R32G32B32A32_Uint, Plain(128)},
    {Format::R32G32B32A32_Sint, Plain(128)},
    {Format::R32G32B32_Float, Plain(96)},
    {Format::R32G32B32_Uint, Plain(96)},
    {Format::R32G32B32_Sint, Plain(96)},
    {Format::R16G16B16A16_Typeless, Typeless(64)},
    {Format::R16G16B16A16_Float, Plain(64)},
    {Format::R16G16B16A16_Unorm, Plain(64)},
    {Format::R32G32_Typeless, Typeless(64)},
    {Format::R32G32_Float, Plain(64)},
    {Format::R32G32_Uint, Plain(64)},
    {Format::R32G32_Sint, Plain(64)},
    {Format::R32G8X24_Typeless, Typeless(64)},
    {Format::D32_Float_S8X24_Uint, FormatInfo{64, false, true, true, false}},
    {Format::R32_Float_X8X24_Typeless, Plain(64)},
    {Format::X32_Typeless_G8X24_Uint, Plain(64)},
    {Format::R10G10B10A2_Unorm, Plain(32)},
    {Format::R11G11B10_Float, Plain(32)},
    {Format::R8G8B8A8_Typeless, Typeless(32)},
    {Format::R8G8B8A8_Unorm, Plain(32)},
    {Format::R8G8B8A8_Unorm_Srgb, Plain(32)},
    {Format::R8G8B8A8_Uint, Plain(32)},
    {Format::R8G8B8A8_Sint, Plain(32)},
    {Format::R16G16_Typeless, Typeless(32)},
    {Format::R16G16_Float, Plain(32)},
    {Format::R16G16_Unorm, Plain(32)},
    {Format::R32_Typeless, Typeless(32)},
    {Format::D32_Float, FormatInfo{32, false, true, false, false}},
    {Format::R32_Float, Plain(32)},
    {Format::R32_Uint, Plain(32)},
    {Format::R32_Sint, Plain(32)},
    {Format::R24G8_Typeless, Typeless(32)},
    {Format::D24_Unorm_S8_Uint, FormatInfo{32, false, true, true, false}},
    {Format::R24_Unorm_X8_Typeless, Plain(32)},
    {Format::X24_Typeless_G8_Uint, Plain(32)},
    {Format::R8G8_Typeless, Typeless(16)},
    {Format::R8G8_Unorm, Plain(16)},
    {Format::R16_Typeless, Typeless(16)},
    {Format::R16_Float, Plain(16)},
    {Format::D16_Unorm, FormatInfo{16, false, true, false, false}},
    {Format::R16_Unorm, Plain(16)},
    {Format::R16_Uint, Plain(16)},
    {Format::R8_Typeless, Typeless(8)},
    {Format::R8_Unorm, Plain(8)},
    {Format::R8_Uint, Plain(8)},
    {Format::A8_Unorm, Plain(8)},
    {Format::BC1_Typeless, BlockTypeless(4)},
    {Format::BC1_Unorm, Block(4)},
    {Format::BC1_Unorm_Srgb, Block(4)},
    {Format::BC2_Typeless, BlockTypeless(8)},
    {Format::BC2_Unorm, Block(8)},
    {Format::BC2_Unorm_Srgb, Block(8)},
    {Format::BC3_Typeless, BlockTypeless(8)},
    {Format::BC3_Unorm, Block(8)},
    {Format::BC3_Unorm_Srgb, Block(8)},
    {Format::BC4_Typeless, BlockTypeless(4)},
    {Format::BC4_Unorm, Block(4)},
    {Format::BC4_Snorm, Block(4)},
    {Format::BC5_Typeless, BlockTypeless(8)},
    {Format::BC5_Unorm, Block(8)},
    {Format::BC5_Snorm, Block(8)},
    {Format::B5G6R5_Unorm, Plain(16)},
    {Format::B5G5R5A1_Unorm, Plain(16)},
    {Format::B8G8R8A8_Unorm, Plain(32)},
    {Format::B8G8R8X8_Unorm, Plain(32)},
    {Format::B8G8R8A8_Typeless, Typeless(32)},
    {Format::B8G8R8A8_Unorm_Srgb, Plain(32)},
    {Format::BC6H_Typeless, BlockTypeless(8)},
    {Format::BC6H_Uf16, Block(8)},
    {Format::BC6H_Sf16, Block(8)},
    {Format::BC7_Typeless, BlockTypeless(8)},
    {Format::BC7_Unorm, Block(8)},
    {Format::BC7_Unorm_Srgb, Block(8)},
    {Format::B4G4R4A4_Unorm, Plain(16)},
};

} // namespace

// Relaxed order is enough because the ids only have to differ; nothing else is published through
// the counter. Counting starts at 1, so 0 is not given to the first object.
Object::Object() : m_id(g_nextId.fetch_add(1, std::memory_order_relaxed)) {}

// Returns string literals, so the caller has nothing to free. Codes not listed share the last
// text.
const char* DescribeResult(HResult r)
{
    switch (r) {
    case kOk: return "The operation completed successfully.";
    case kFalse: return "The operation completed with nothing to do.";
    case kNoInterface: return "No such interface supported.";
    case kInvalidArg: return "The parameter is incorrect.";
    case kOutOfMemory: return "Not enough memory resources are available to complete this operation.";
    case kInvalidCall: return "The application made a call that is invalid.";
    case kNotFound: return "The object was not found.";
    case kUnsupported: return "The requested functionality is not supported by the device or the driver.";
    default: return "Unspecified error";
    }
}

FormatInfo GetFormatInfo(Format format)
{
    for (const FormatRow& row : kFormats) {
        if (row.format == format) {
            return row.info;
        }
    }
    // Callers here recognise an unknown format by a bitsPerPixel of zero in this default value.
    return FormatInfo{};
}

// Gives the tightly packed size of a row in bytes, with no alignment added. Block formats count
// rows of blocks: a BC1 row 10 pixels wide has (10 + 3) / 4 = 3 blocks and takes 3 * 4 * 2 = 24
// bytes.
uint32_t RowPitch(Format format, uint32_t width)
{
    const FormatInfo info = GetFormatInfo(format);
    if (info.blockCompressed) {
        // bitsPerPixel x 16 pixels of a block / 8 bits.
        return ((width + 3) / 4) * info.bitsPerPixel * 2;
    }
    // The product is formed in 64 bits because a wide row at 128 bits per pixel could overflow 32.
    // An R8G8B8A8 row of 5 pixels takes (5 * 32 + 7) / 8 = 20 bytes.
    return static_cast<uint32_t>((static_cast<uint64_t>(width) * info.bitsPerPixel + 7) / 8);
}

uint32_t RowCount(Format format, uint32_t height)
{
    // Matches RowPitch: the number of rows of that size to copy. A block-compressed height of 10
    // gives 3, and a height of 1 still takes a full block row.
    return GetFormatInfo(format).blockCompressed ? (height + 3) / 4 : height;
}

Format FormatFamily(Format format)
{
    // Each family is a run of the enumeration after its typeless member;
    // B8G8R8A8_Unorm alone sits before its typeless member.
    struct Run {
        uint32_t first, last;
    };
    // Both ends are inclusive and are raw enumeration values, so renumbering the enumeration means
    // changing this table too. A value of 28 falls in the run 27 to 30 and yields the format
    // numbered 27.
    static constexpr Run kRuns[] = {{1, 3},   {9, 11},  {15, 16}, {19, 22}, {27, 30}, {33, 35}, {39, 42},
                                    {44, 47}, {48, 49}, {53, 57}, {60, 62}, {70, 72}, {73, 75}, {76, 78},
                                    {79, 81}, {82, 84}, {90, 91}, {94, 96}, {97, 99}};
    // Checked before the runs, so a value that lies inside a run but has no table row still comes
    // back as Unknown.
    if (GetFormatInfo(format).bitsPerPixel == 0) {
        return Format::Unknown;
    }
    if (format == Format::B8G8R8A8_Unorm) {
        return Format::B8G8R8A8_Typeless;
    }
    const auto v = static_cast<uint32_t>(format);
    for (const Run& r : kRuns) {
        if (v >= r.first && v <= r.last) {
            return static_cast<Format>(r.first);
        }
    }
    // A format outside the runs forms a family of its own.
    return format;
}

bool FormatsCopyCompatible(Format a, Format b)
{
    const Format fa = FormatFamily(a);
    // Without the Unknown check, two unknown formats would compare equal and pass as compatible.
    return fa != Format::Unknown && fa == FormatFamily(b);
}

bool ViewFormatFits(Format view, Format resource)
{
    if (GetFormatInfo(view).bitsPerPixel == 0) {
        return false;
    }
    // A typed resource accepts only its own format. A typeless one also accepts views whose family
    // leads back to it.
    return view == resource || (GetFormatInfo(resource).typeless && FormatFamily(view) == resource);
}

bool DepthBindable(Format format)
{
    const FormatInfo info = GetFormatInfo(format);
    if (info.depth) {
        return true;
    }
    if (!info.typeless) {
        return false;
    }
    // A typeless format qualifies when it heads the family of one of these depth formats. Typeless
    // colour formats match none of them and are turned down.
    for (Format d : {Format::D32_Float_S8X24_Uint, Format::D32_Float, Format::D24_Unorm_S8_Uint, Format::D16_Unorm}) {
        if (FormatFamily(d) == format) {
            return true;
        }
    }
    return false;
}

HResult CreateDevice(DriverType type, Ref<Device>* out)
{
    if (!out) {
        return kInvalidArg;
    }
    // Releases whatever the caller held before a factory runs, so an old device is not mistaken
    // for the result when creation fails.
    out->reset();
    // Loaded once, so the null test and the call see the same pointer even if SetDeviceFactory
    // runs in between.
    DeviceFactory f = g_factory.load();
    return f ? f(type, out) : DefaultFactory(type, out);
}

// Null brings back the default choice. Only later CreateDevice calls are affected; existing
// devices stay as they are.
void SetDeviceFactory(DeviceFactory factory) { g_factory.store(factory); }

} // namespace pel::gfx
