#pragma once

#include <cstddef>
#include <cstdint>

namespace pel::platform {
class WindowSystem;
}

// Plain descriptions and codes of the graphics device layer. Numeric values
// of formats, usages, bind flags, comparisons, blend factors, address modes
// and topologies are the ones the engine stores in its own records and
// content, so they are kept as the engine uses them.
namespace pel::gfx {

// Status codes of the layer: negative on failure.
using HResult = int32_t;
inline constexpr HResult kOk = 0;
inline constexpr HResult kFalse = 1;
inline constexpr HResult kFail = static_cast<HResult>(0x80004005u);
inline constexpr HResult kNoInterface = static_cast<HResult>(0x80004002u);
inline constexpr HResult kInvalidArg = static_cast<HResult>(0x80070057u);
inline constexpr HResult kOutOfMemory = static_cast<HResult>(0x8007000Eu);
inline constexpr HResult kInvalidCall = static_cast<HResult>(0x887A0001u);
inline constexpr HResult kNotFound = static_cast<HResult>(0x887A0002u);
inline constexpr HResult kUnsupported = static_cast<HResult>(0x887A0004u);
inline constexpr bool Succeeded(HResult r) { return r >= 0; }
inline constexpr bool Failed(HResult r) { return r < 0; }
// A short text for a status code ("Unspecified error" for unknown ones).
const char* DescribeResult(HResult r);

enum class Format : uint32_t {
    Unknown = 0,
    R32G32B32A32_Typeless = 1,
    R32G32B32A32_Float = 2,
    R32G32B32A32_Uint = 3,
    R32G32B32A32_Sint = 4,
    R32G32B32_Float = 6,
    R32G32B32_Uint = 7,
    R32G32B32_Sint = 8,
    R16G16B16A16_Typeless = 9,
    R16G16B16A16_Float = 10,
    R16G16B16A16_Unorm = 11,
    R32G32_Typeless = 15,
    R32G32_Float = 16,
    R32G32_Uint = 17,
    R32G32_Sint = 18,
    R32G8X24_Typeless = 19,
    D32_Float_S8X24_Uint = 20,
    R32_Float_X8X24_Typeless = 21,
    X32_Typeless_G8X24_Uint = 22,
    R10G10B10A2_Unorm = 24,
    R11G11B10_Float = 26,
    R8G8B8A8_Typeless = 27,
    R8G8B8A8_Unorm = 28,
    R8G8B8A8_Unorm_Srgb = 29,
    R8G8B8A8_Uint = 30,
    R8G8B8A8_Sint = 32,
    R16G16_Typeless = 33,
    R16G16_Float = 34,
    R16G16_Unorm = 35,
    R32_Typeless = 39,
    D32_Float = 40,
    R32_Float = 41,
    R32_Uint = 42,
    R32_Sint = 43,
    R24G8_Typeless = 44,
    D24_Unorm_S8_Uint = 45,
    R24_Unorm_X8_Typeless = 46,
    X24_Typeless_G8_Uint = 47,
    R8G8_Typeless = 48,
    R8G8_Unorm = 49,
    R16_Typeless = 53,
    R16_Float = 54,
    D16_Unorm = 55,
    R16_Unorm = 56,
    R16_Uint = 57,
    R8_Typeless = 60,
    R8_Unorm = 61,
    R8_Uint = 62,
    A8_Unorm = 65,
    BC1_Typeless = 70,
    BC1_Unorm = 71,
    BC1_Unorm_Srgb = 72,
    BC2_Typeless = 73,
    BC2_Unorm = 74,
    BC2_Unorm_Srgb = 75,
    BC3_Typeless = 76,
    BC3_Unorm = 77,
    BC3_Unorm_Srgb = 78,
    BC4_Typeless = 79,
    BC4_Unorm = 80,
    BC4_Snorm = 81,
    BC5_Typeless = 82,
    BC5_Unorm = 83,
    BC5_Snorm = 84,
    B5G6R5_Unorm = 85,
    B5G5R5A1_Unorm = 86,
    B8G8R8A8_Unorm = 87,
    B8G8R8X8_Unorm = 88,
    B8G8R8A8_Typeless = 90,
    B8G8R8A8_Unorm_Srgb = 91,
    BC6H_Typeless = 94,
    BC6H_Uf16 = 95,
    BC6H_Sf16 = 96,
    BC7_Typeless = 97,
    BC7_Unorm = 98,
    BC7_Unorm_Srgb = 99,
    B4G4R4A4_Unorm = 115,
};

struct FormatInfo {
    uint32_t bitsPerPixel = 0; // 0: a format the layer does not know
    bool blockCompressed = false;
    bool depth = false;   // usable for depth-stencil views
    bool stencil = false; // carries a stencil part
    bool typeless = false;
};
FormatInfo GetFormatInfo(Format format);
// Bytes of one row (of 4x4 blocks for block-compressed formats) and the
// number of such rows; 0 for an unknown format.
uint32_t RowPitch(Format format, uint32_t width);
uint32_t RowCount(Format format, uint32_t height);
// The typeless format of a format's family (the format itself when it has
// none); Unknown for a format the layer does not know.
Format FormatFamily(Format format);
// Whether copies between the two are legal: one family.
bool FormatsCopyCompatible(Format a, Format b);
// Whether a view of `view` may be made of a resource in `resource`: the same
// format, or a member of the family of a typeless resource.
bool ViewFormatFits(Format view, Format resource);
// Whether a texture of this format may be bound as a depth target: depth
// formats and the typeless families holding one.
bool DepthBindable(Format format);

enum class Usage : uint32_t { Default = 0, Immutable = 1, Dynamic = 2, Staging = 3 };

enum : uint32_t {
    kBindVertexBuffer = 0x1,
    kBindIndexBuffer = 0x2,
    kBindConstantBuffer = 0x4,
    kBindShaderResource = 0x8,
    kBindStreamOutput = 0x10,
    kBindRenderTarget = 0x20,
    kBindDepthStencil = 0x40,
    kBindUnorderedAccess = 0x80,
};
enum : uint32_t { kCpuAccessWrite = 0x10000, kCpuAccessRead = 0x20000 };
enum : uint32_t { kMiscTextureCube = 0x4, kMiscBufferStructured = 0x40 };

// Limits the device checks.
inline constexpr uint32_t kMaxRenderTargets = 8;
inline constexpr uint32_t kMaxVertexBuffers = 32;
inline constexpr uint32_t kMaxConstantBuffers = 14;
inline constexpr uint32_t kMaxShaderResources = 128;
// Texture registers a program may declare per stage (t0-t15).
inline constexpr uint32_t kMaxProgramTextures = 16;
inline constexpr uint32_t kMaxSamplers = 16;
inline constexpr uint32_t kMaxViewports = 16;
inline constexpr uint32_t kMaxTextureSize = 16384;
inline constexpr uint32_t kMaxConstantBufferBytes = 65536;
inline constexpr uint32_t kMaxSampleCount = 32;

struct SampleDesc {
    uint32_t count = 1;
    uint32_t quality = 0;
};

struct TextureDesc {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t mipLevels = 1; // 0: the full chain
    uint32_t arraySize = 1;
    Format format = Format::Unknown;
    SampleDesc sample;
    Usage usage = Usage::Default;
    uint32_t bindFlags = 0;
    uint32_t cpuAccess = 0;
    uint32_t miscFlags = 0;
};

struct BufferDesc {
    uint32_t byteWidth = 0;
    Usage usage = Usage::Default;
    uint32_t bindFlags = 0;
    uint32_t cpuAccess = 0;
    uint32_t miscFlags = 0;
    uint32_t structureStride = 0;
};

// Initial contents of one subresource.
struct SubresourceData {
    const void* data = nullptr;
    uint32_t rowPitch = 0;
    uint32_t slicePitch = 0;
};

enum class ViewDimension : uint32_t { Unknown, Buffer, Texture2D, Texture2DArray, Texture2DMS, TextureCube };

struct ShaderViewDesc {
    Format format = Format::Unknown;
    ViewDimension dimension = ViewDimension::Texture2D;
    uint32_t mostDetailedMip = 0;
    uint32_t mipLevels = 1;
    uint32_t firstElement = 0; // buffers
    uint32_t numElements = 0;
};

struct TargetViewDesc {
    Format format = Format::Unknown;
    ViewDimension dimension = ViewDimension::Texture2D;
    uint32_t mipSlice = 0;
};

enum : uint32_t { kDepthViewReadOnlyDepth = 0x1, kDepthViewReadOnlyStencil = 0x2 };

struct DepthViewDesc {
    Format format = Format::Unknown;
    ViewDimension dimension = ViewDimension::Texture2D;
    uint32_t flags = 0;
    uint32_t mipSlice = 0;
};

struct UnorderedViewDesc {
    Format format = Format::Unknown;
    ViewDimension dimension = ViewDimension::Buffer;
    uint32_t firstElement = 0;
    uint32_t numElements = 0;
    uint32_t flags = 0;
};

enum class Blend : uint32_t {
    Zero = 1, One = 2, SrcColor = 3, InvSrcColor = 4, SrcAlpha = 5, InvSrcAlpha = 6, DestAlpha = 7,
    InvDestAlpha = 8, DestColor = 9, InvDestColor = 10, SrcAlphaSat = 11, BlendFactor = 14,
    InvBlendFactor = 15, Src1Color = 16, InvSrc1Color = 17, Src1Alpha = 18, InvSrc1Alpha = 19,
};
enum class BlendOp : uint32_t { Add = 1, Subtract = 2, RevSubtract = 3, Min = 4, Max = 5 };
enum : uint8_t { kColorWriteAll = 0xF };

struct TargetBlendDesc {
    bool blendEnable = false;
    Blend srcBlend = Blend::One;
    Blend destBlend = Blend::Zero;
    BlendOp blendOp = BlendOp::Add;
    Blend srcBlendAlpha = Blend::One;
    Blend destBlendAlpha = Blend::Zero;
    BlendOp blendOpAlpha = BlendOp::Add;
    uint8_t writeMask = kColorWriteAll;
};

struct BlendStateDesc {
    bool alphaToCoverage = false;
    bool independentBlend = false;
    TargetBlendDesc target[kMaxRenderTargets];
};

enum class Comparison : uint32_t {
    Never = 1, Less = 2, Equal = 3, LessEqual = 4, Greater = 5, NotEqual = 6, GreaterEqual = 7, Always = 8,
};
enum class StencilOp : uint32_t { Keep = 1, Zero = 2, Replace = 3, IncrSat = 4, DecrSat = 5, Invert = 6, Incr = 7, Decr = 8 };

struct StencilFaceDesc {
    StencilOp failOp = StencilOp::Keep;
    StencilOp depthFailOp = StencilOp::Keep;
    StencilOp passOp = StencilOp::Keep;
    Comparison func = Comparison::Always;
};

enum class DepthWriteMask : uint32_t { Zero = 0, All = 1 };

struct DepthStencilStateDesc {
    bool depthEnable = true;
    DepthWriteMask depthWriteMask = DepthWriteMask::All;
    Comparison depthFunc = Comparison::Less;
    bool stencilEnable = false;
    uint8_t stencilReadMask = 0xFF;
    uint8_t stencilWriteMask = 0xFF;
    StencilFaceDesc front;
    StencilFaceDesc back;
};

enum class FillMode : uint32_t { Wireframe = 2, Solid = 3 };
enum class CullMode : uint32_t { None = 1, Front = 2, Back = 3 };

struct RasterizerStateDesc {
    FillMode fillMode = FillMode::Solid;
    CullMode cullMode = CullMode::Back;
    bool frontCounterClockwise = false;
    int32_t depthBias = 0;
    float depthBiasClamp = 0.0f;
    float slopeScaledDepthBias = 0.0f;
    bool depthClipEnable = true;
    bool scissorEnable = false;
    bool multisampleEnable = false;
    bool antialiasedLineEnable = false;
};

enum class Filter : uint32_t {
    MinMagMipPoint = 0x00,
    MinMagPointMipLinear = 0x01,
    MinMagMipLinear = 0x15,
    Anisotropic = 0x55,
    ComparisonMinMagMipLinear = 0x95,
    ComparisonAnisotropic = 0xD5,
};
enum class AddressMode : uint32_t { Wrap = 1, Mirror = 2, Clamp = 3, Border = 4, MirrorOnce = 5 };

struct SamplerStateDesc {
    Filter filter = Filter::MinMagMipLinear;
    AddressMode addressU = AddressMode::Clamp;
    AddressMode addressV = AddressMode::Clamp;
    AddressMode addressW = AddressMode::Clamp;
    float mipLodBias = 0.0f;
    uint32_t maxAnisotropy = 1;
    Comparison comparison = Comparison::Never;
    float borderColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float minLod = -3.402823466e+38f;
    float maxLod = 3.402823466e+38f;
};

enum class Topology : uint32_t {
    Undefined = 0, PointList = 1, LineList = 2, LineStrip = 3, TriangleList = 4, TriangleStrip = 5,
    LineListAdj = 10, LineStripAdj = 11, TriangleListAdj = 12, TriangleStripAdj = 13,
};

enum class InputClass : uint32_t { PerVertex = 0, PerInstance = 1 };
inline constexpr uint32_t kAppendAligned = 0xFFFFFFFFu;

struct InputElementDesc {
    const char* semanticName = nullptr;
    uint32_t semanticIndex = 0;
    Format format = Format::Unknown;
    uint32_t inputSlot = 0;
    uint32_t alignedByteOffset = kAppendAligned;
    InputClass slotClass = InputClass::PerVertex;
    uint32_t instanceStepRate = 0;
};

enum class ShaderStage : uint32_t { Vertex = 0, Pixel = 1, Geometry = 2 };
inline constexpr uint32_t kShaderStageCount = 3;

struct Viewport {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float minDepth = 0.0f;
    float maxDepth = 1.0f;
};

struct ScissorRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct Box {
    uint32_t left = 0, top = 0, front = 0;
    uint32_t right = 0, bottom = 0, back = 1;
};

enum class MapType : uint32_t { Read = 1, Write = 2, ReadWrite = 3, WriteDiscard = 4, WriteNoOverwrite = 5 };

struct MappedSubresource {
    void* data = nullptr;
    uint32_t rowPitch = 0;
    uint32_t depthPitch = 0;
};

enum : uint32_t { kClearDepth = 0x1, kClearStencil = 0x2 };

enum class DriverType : uint32_t { Hardware, Warp };

// One display mode of an output, also the size and format of a swap chain.
struct ModeDesc {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t refreshNumerator = 0;
    uint32_t refreshDenominator = 0;
    Format format = Format::Unknown;
    uint32_t scanlineOrder = 0;
    uint32_t scaling = 0;
};

inline constexpr uint32_t kUsageRenderTargetOutput = 0x20;
// Window association: the layer reacts neither to window changes nor to
// the full-screen key chord.
inline constexpr uint32_t kAssocNoWindowChanges = 0x1;
inline constexpr uint32_t kAssocNoAltEnter = 0x2;
inline constexpr uint32_t kSwapEffectDiscard = 0;

struct SwapChainDesc {
    ModeDesc buffer;
    SampleDesc sample;
    uint32_t bufferUsage = kUsageRenderTargetOutput;
    uint32_t bufferCount = 1;
    platform::WindowSystem* window = nullptr; // may be null: an off-screen chain
    bool windowed = true;
    uint32_t swapEffect = kSwapEffectDiscard;
    uint32_t flags = 0;
};

} // namespace pel::gfx
