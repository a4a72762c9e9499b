// The Vulkan back end's format map: formats, swizzles, aspects and depth formats.
#include "platform/gfx/vulkanparts.h"

namespace pel::gfx::vulkan {

namespace {

// The swizzles the rows below use to place what Direct3D expects where Vulkan stores it
// differently. {Z, Z, Z, R} turns the one channel of an R8 image into alpha with black colour, {Z,
// R, Z, O} moves stencil from red to green, and {I, I, I, O} makes an unused fourth byte read as
// one.
constexpr VkComponentSwizzle I = VK_COMPONENT_SWIZZLE_IDENTITY, R = VK_COMPONENT_SWIZZLE_R,
                             Z = VK_COMPONENT_SWIZZLE_ZERO, O = VK_COMPONENT_SWIZZLE_ONE;
// A view of a depth or stencil format has to name those aspects, since Vulkan does not accept the
// colour aspect there. A view that a shader samples may name only one of the two, so the rows
// meant for reading carry a single bit, and only the D32_Float_S8X24_Uint and D24_Unorm_S8_Uint
// rows carry both.
constexpr VkImageAspectFlags kColor = VK_IMAGE_ASPECT_COLOR_BIT, kDepth = VK_IMAGE_ASPECT_DEPTH_BIT,
                             kStencil = VK_IMAGE_ASPECT_STENCIL_BIT;

// One entry of the lookup in MapFormat. The rows fill it by position, so the member order here and
// in FormatMap is part of the table's layout.
struct Row {
    Format format;
    // An empty {} for the swizzle zeroes it instead of taking FormatMap's default, which comes to
    // the same thing because VK_COMPONENT_SWIZZLE_IDENTITY is zero.
    FormatMap map;
};

// Every format of the layer's table. Typeless families take their first
// typed member (images of them are made mutable); depth views read the
// depth aspect; the stencil views read stencil in green as Direct3D does,
// where Vulkan gives it in red.
const Row kRows[] = {
    {Format::R32G32B32A32_Typeless, {VK_FORMAT_R32G32B32A32_SFLOAT, {}, kColor}},
    {Format::R32G32B32A32_Float, {VK_FORMAT_R32G32B32A32_SFLOAT, {}, kColor}},
    {Format::R32G32B32A32_Uint, {VK_FORMAT_R32G32B32A32_UINT, {}, kColor}},
    {Format::R32G32B32A32_Sint, {VK_FORMAT_R32G32B32A32_SINT, {}, kColor}},
    {Format::R32G32B32_Float, {VK_FORMAT_R32G32B32_SFLOAT, {}, kColor}},
    {Format::R32G32B32_Uint, {VK_FORMAT_R32G32B32_UINT, {}, kColor}},
    {Format::R32G32B32_Sint, {VK_FORMAT_R32G32B32_SINT, {}, kColor}},
    {Format::R16G16B16A16_Typeless, {VK_FORMAT_R16G16B16A16_SFLOAT, {}, kColor}},
    {Format::R16G16B16A16_Float, {VK_FORMAT_R16G16B16A16_SFLOAT, {}, kColor}},
    {Format::R16G16B16A16_Unorm, {VK_FORMAT_R16G16B16A16_UNORM, {}, kColor}},
    {Format::R32G32_Typeless, {VK_FORMAT_R32G32_SFLOAT, {}, kColor}},
    {Format::R32G32_Float, {VK_FORMAT_R32G32_SFLOAT, {}, kColor}},
    {Format::R32G32_Uint, {VK_FORMAT_R32G32_UINT, {}, kColor}},
    {Format::R32G32_Sint, {VK_FORMAT_R32G32_SINT, {}, kColor}},
    {Format::R32G8X24_Typeless, {VK_FORMAT_D32_SFLOAT_S8_UINT, {}, kDepth}},
    {Format::D32_Float_S8X24_Uint, {VK_FORMAT_D32_SFLOAT_S8_UINT, {}, kDepth | kStencil}},
    {Format::R32_Float_X8X24_Typeless, {VK_FORMAT_D32_SFLOAT_S8_UINT, {}, kDepth}},
    {Format::X32_Typeless_G8X24_Uint, {VK_FORMAT_D32_SFLOAT_S8_UINT, {Z, R, Z, O}, kStencil}},
    {Format::R10G10B10A2_Unorm, {VK_FORMAT_A2B10G10R10_UNORM_PACK32, {}, kColor}},
    {Format::R11G11B10_Float, {VK_FORMAT_B10G11R11_UFLOAT_PACK32, {}, kColor}},
    {Format::R8G8B8A8_Typeless, {VK_FORMAT_R8G8B8A8_UNORM, {}, kColor}},
    {Format::R8G8B8A8_Unorm, {VK_FORMAT_R8G8B8A8_UNORM, {}, kColor}},
    {Format::R8G8B8A8_Unorm_Srgb, {VK_FORMAT_R8G8B8A8_SRGB, {}, kColor}},
    {Format::R8G8B8A8_Uint, {VK_FORMAT_R8G8B8A8_UINT, {}, kColor}},
    {Format::R8G8B8A8_Sint, {VK_FORMAT_R8G8B8A8_SINT, {}, kColor}},
    {Format::R16G16_Typeless, {VK_FORMAT_R16G16_SFLOAT, {}, kColor}},
    {Format::R16G16_Float, {VK_FORMAT_R16G16_SFLOAT, {}, kColor}},
    {Format::R16G16_Unorm, {VK_FORMAT_R16G16_UNORM, {}, kColor}},
    {Format::R32_Typeless, {VK_FORMAT_R32_SFLOAT, {}, kColor}},
    {Format::D32_Float, {VK_FORMAT_D32_SFLOAT, {}, kDepth}},
    {Format::R32_Float, {VK_FORMAT_R32_SFLOAT, {}, kColor}},
    {Format::R32_Uint, {VK_FORMAT_R32_UINT, {}, kColor}},
    {Format::R32_Sint, {VK_FORMAT_R32_SINT, {}, kColor}},
    {Format::R24G8_Typeless, {VK_FORMAT_D24_UNORM_S8_UINT, {}, kDepth}},
    {Format::D24_Unorm_S8_Uint, {VK_FORMAT_D24_UNORM_S8_UINT, {}, kDepth | kStencil}},
    {Format::R24_Unorm_X8_Typeless, {VK_FORMAT_D24_UNORM_S8_UINT, {}, kDepth}},
    {Format::X24_Typeless_G8_Uint, {VK_FORMAT_D24_UNORM_S8_UINT, {Z, R, Z, O}, kStencil}},
    {Format::R8G8_Typeless, {VK_FORMAT_R8G8_UNORM, {}, kColor}},
    {Format::R8G8_Unorm, {VK_FORMAT_R8G8_UNORM, {}, kColor}},
    {Format::R16_Typeless, {VK_FORMAT_R16_SFLOAT, {}, kColor}},
    {Format::R16_Float, {VK_FORMAT_R16_SFLOAT, {}, kColor}},
    {Format::D16_Unorm, {VK_FORMAT_D16_UNORM, {}, kDepth}},
    {Format::R16_Unorm, {VK_FORMAT_R16_UNORM, {}, kColor}},
    {Format::R16_Uint, {VK_FORMAT_R16_UINT, {}, kColor}},
    {Format::R8_Typeless, {VK_FORMAT_R8_UNORM, {}, kColor}},
    {Format::R8_Unorm, {VK_FORMAT_R8_UNORM, {}, kColor}},
    {Format::R8_Uint, {VK_FORMAT_R8_UINT, {}, kColor}},
    {Format::A8_Unorm, {VK_FORMAT_R8_UNORM, {Z, Z, Z, R}, kColor}},
    {Format::BC1_Typeless, {VK_FORMAT_BC1_RGBA_UNORM_BLOCK, {}, kColor}},
    {Format::BC1_Unorm, {VK_FORMAT_BC1_RGBA_UNORM_BLOCK, {}, kColor}},
    {Format::BC1_Unorm_Srgb, {VK_FORMAT_BC1_RGBA_SRGB_BLOCK, {}, kColor}},
    {Format::BC2_Typeless, {VK_FORMAT_BC2_UNORM_BLOCK, {}, kColor}},
    {Format::BC2_Unorm, {VK_FORMAT_BC2_UNORM_BLOCK, {}, kColor}},
    {Format::BC2_Unorm_Srgb, {VK_FORMAT_BC2_SRGB_BLOCK, {}, kColor}},
    {Format::BC3_Typeless, {VK_FORMAT_BC3_UNORM_BLOCK, {}, kColor}},
    {Format::BC3_Unorm, {VK_FORMAT_BC3_UNORM_BLOCK, {}, kColor}},
    {Format::BC3_Unorm_Srgb, {VK_FORMAT_BC3_SRGB_BLOCK, {}, kColor}},
    {Format::BC4_Typeless, {VK_FORMAT_BC4_UNORM_BLOCK, {}, kColor}},
    {Format::BC4_Unorm, {VK_FORMAT_BC4_UNORM_BLOCK, {}, kColor}},
    {Format::BC4_Snorm, {VK_FORMAT_BC4_SNORM_BLOCK, {}, kColor}},
    {Format::BC5_Typeless, {VK_FORMAT_BC5_UNORM_BLOCK, {}, kColor}},
    {Format::BC5_Unorm, {VK_FORMAT_BC5_UNORM_BLOCK, {}, kColor}},
    {Format::BC5_Snorm, {VK_FORMAT_BC5_SNORM_BLOCK, {}, kColor}},
    {Format::B5G6R5_Unorm, {VK_FORMAT_R5G6B5_UNORM_PACK16, {}, kColor}},
    {Format::B5G5R5A1_Unorm, {VK_FORMAT_A1R5G5B5_UNORM_PACK16, {}, kColor}},
    {Format::B8G8R8A8_Unorm, {VK_FORMAT_B8G8R8A8_UNORM, {}, kColor}},
    {Format::B8G8R8X8_Unorm, {VK_FORMAT_B8G8R8A8_UNORM, {I, I, I, O}, kColor}},
    {Format::B8G8R8A8_Typeless, {VK_FORMAT_B8G8R8A8_UNORM, {}, kColor}},
    {Format::B8G8R8A8_Unorm_Srgb, {VK_FORMAT_B8G8R8A8_SRGB, {}, kColor}},
    {Format::BC6H_Typeless, {VK_FORMAT_BC6H_UFLOAT_BLOCK, {}, kColor}},
    {Format::BC6H_Uf16, {VK_FORMAT_BC6H_UFLOAT_BLOCK, {}, kColor}},
    {Format::BC6H_Sf16, {VK_FORMAT_BC6H_SFLOAT_BLOCK, {}, kColor}},
    {Format::BC7_Typeless, {VK_FORMAT_BC7_UNORM_BLOCK, {}, kColor}},
    {Format::BC7_Unorm, {VK_FORMAT_BC7_UNORM_BLOCK, {}, kColor}},
    {Format::BC7_Unorm_Srgb, {VK_FORMAT_BC7_SRGB_BLOCK, {}, kColor}},
    // Both keep blue in the lowest bits, alpha in the highest.
    {Format::B4G4R4A4_Unorm, {VK_FORMAT_A4R4G4B4_UNORM_PACK16, {}, kColor}},
};

} // namespace

// Knows only the typeless parents and the D formats. The read formats of the same families, such
// as R24_Unorm_X8_Typeless or R32_Float, give undefined, so that result does not mean the format's
// row in kRows is a colour one.
VkFormat DepthFormatOf(Format format)
{
    switch (format) {
    case Format::R32G8X24_Typeless:
    case Format::D32_Float_S8X24_Uint: return VK_FORMAT_D32_SFLOAT_S8_UINT;
    // R32_Typeless is a colour format in kRows (VK_FORMAT_R32_SFLOAT), which cannot be a depth
    // attachment; this case is what makes it depth when bound so.
    case Format::R32_Typeless:
    case Format::D32_Float: return VK_FORMAT_D32_SFLOAT;
    case Format::R24G8_Typeless:
    case Format::D24_Unorm_S8_Uint: return VK_FORMAT_D24_UNORM_S8_UINT;
    // Here the number type changes as well: R16_Typeless is 16-bit float in kRows, but 16-bit
    // unorm as depth.
    case Format::R16_Typeless:
    case Format::D16_Unorm: return VK_FORMAT_D16_UNORM;
    // MapFormat relies on this value to fall back to its table.
    default: return VK_FORMAT_UNDEFINED;
    }
}

// Tries the depth families first when `depthBinding` is set, then the table. R32_Typeless gives
// VK_FORMAT_D32_SFLOAT with it and VK_FORMAT_R32_SFLOAT without. Depth formats in Vulkan are
// compatible only with themselves, so an image and its views need answers that agree. Device
// support is not looked at here, nor is Core::depthFallback.
FormatMap MapFormat(Format format, bool depthBinding)
{
    if (depthBinding) {
        const VkFormat d = DepthFormatOf(format);
        // The flag alone does not force a depth format: R8G8B8A8_Unorm, or R32_Float, goes on to
        // its ordinary colour row.
        if (d != VK_FORMAT_UNDEFINED) {
            FormatMap m;
            m.format = d;
            // Depth alone, even for formats that also hold stencil: D24_Unorm_S8_Uint gets both
            // aspects from kRows but only this one here. The swizzle stays at identity, which
            // attachment views require.
            m.aspect = kDepth;
            return m;
        }
    }
    // A linear search where the first match wins, so row order is free as long as each format
    // appears once.
    for (const Row& r : kRows) {
        if (r.format == format) {
            return r.map;
        }
    }
    // A format without a row comes back as VK_FORMAT_UNDEFINED, but with the default identity
    // swizzle and colour aspect, so only the `format` member tells a caller that the lookup
    // failed.
    return {};
}

} // namespace pel::gfx::vulkan
