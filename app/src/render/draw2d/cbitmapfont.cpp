// The bitmap font: its program, glyph lookup in the parameter data and drawing of glyphs.
#include "render/draw2d/cbitmapfont.h"

#include <cfloat>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "render/device/ccontext.h"
#include "render/device/cdevice.h"
#include "render/shader/cshader.h"
#include "render/texture/ctexture.h"
#include "sys/base/bytereader.h"
#include "sys/string/strconv.h"

namespace pel {

// Each 2-D drawer compiles a program of its own; their stage structs read alike.
const char kFontProgramSource[] = R"(
cbuffer UniformBuffer
{
    float4x4 uWorldViewProjection;
    float4 uColor;
};

Texture2D texture0 : register(t0);
SamplerState sampler0 : register(s0);

struct VsIn
{
    float4 position : POSITION;
    float4 color : COLOR;
    float2 texcoord : TEXCOORD;
};

struct PsIn
{
    float4 position : SV_POSITION;
    float4 color : COLOR;
    float2 texcoord : TEXCOORD0;
};

PsIn vs_main(VsIn input)
{
    PsIn output;
    output.position = mul(uWorldViewProjection, float4(input.position.xy, 0.0, 1.0));
    output.color = input.color * uColor;
    output.texcoord = input.texcoord;
    return output;
}

float4 ps_main(PsIn input) : SV_TARGET
{
    return texture0.Sample(sampler0, input.texcoord) * input.color;
}
)";

namespace {

// With appended offsets the colour lands at byte 8 and the texture coordinate at 12, so these
// entries must keep the order and sizes of GlyphVertex's 20 bytes. The buffer holds only two
// position floats, and vs_main reads only xy.
const gfx::InputElementDesc kGlyphElements[3] = {
    {"POSITION", 0, gfx::Format::R32G32_Float, 0, 0, gfx::InputClass::PerVertex, 0},
    {"COLOR", 0, gfx::Format::R8G8B8A8_Unorm, 0, gfx::kAppendAligned, gfx::InputClass::PerVertex, 0},
    {"TEXCOORD", 0, gfx::Format::R32G32_Float, 0, gfx::kAppendAligned, gfx::InputClass::PerVertex, 0},
};

// Records 0 to 65, so that record 65, which LineHeight reads by number, lies within the data: 256
// + 66 x 12 = 1048 bytes at least.
constexpr std::size_t kCompactMinRecords = 66;

} // namespace

// The bytes are referenced, not copied, so they must outlive this object and its copies. Null data
// counts as size 0.
FontParams::FontParams(const void* data, std::size_t size, bool compact)
    : m_data(static_cast<const uint8_t*>(data)), m_size(data ? size : 0), m_compact(compact)
{
    // The full form is checked for its table alone; Record checks each record's own range when it
    // is read.
    const std::size_t needed =
        compact ? kCompactTableBytes + kCompactMinRecords * kRecordBytes : kFullTableBytes;
    m_usable = m_data && m_size >= needed;
}

bool FontParams::Record(uint32_t number, GlyphRecord& out) const
{
    const ByteReader bytes(m_data, m_size);
    // Example: compact record 3 starts at 256 + 3 x 12 = 292.
    const uint64_t offset = (m_compact ? kCompactTableBytes : kFullTableBytes) + uint64_t{number} * kRecordBytes;
    if (!m_usable || !bytes.Fits(offset, kRecordBytes)) {
        return false;
    }
    const uint8_t* p = m_data + offset;
    out.unused = LoadLe16(p);
    out.x = LoadLe16(p + 2);
    out.y = LoadLe16(p + 4);
    out.width = p[6];
    out.height = p[7];
    // The offsets are signed, so a glyph may start left of or above the pen: byte 0xFE reads as
    // -2.
    out.xOffset = static_cast<int8_t>(p[8]);
    out.yOffset = static_cast<int8_t>(p[9]);
    out.advance = LoadLe16(p + 10);
    return true;
}

bool FontParams::Find(char16_t code, GlyphRecord& out) const
{
    // The compact table has 128 entries, so higher codes must be turned away before the table is
    // read. The full table covers every char16_t value and needs no such test.
    if (!m_usable || (m_compact && code >= kCompactTableBytes / 2)) {
        return false;
    }
    const uint16_t entry = LoadLe16(m_data + std::size_t{code} * 2);
    return entry != kNoGlyph && Record(entry, out);
}

float FontParams::LineHeight() const
{
    GlyphRecord r;
    // Record 65 is taken by number, without going through the code table. A usable compact font
    // has it, so 22 is left for unusable data.
    if (m_compact) {
        return Record(65, r) ? static_cast<float>(r.height) + 2.0f : 22.0f;
    }
    // The order matters, as the first code with a glyph decides: a height of 24 there gives 26,
    // whatever the later ones measure.
    for (char16_t code : {u'\u573A', u'\u3042', u'\uFF21', u'A'}) {
        if (Find(code, r)) {
            return static_cast<float>(r.height) + 2.0f;
        }
    }
    return 22.0f;
}

CBitmapFont::CBitmapFont(const BitmapFontDesc& desc)
{
    Setup(desc.data, desc.dataSize, desc.texture, desc.capacity, desc.compact != 0);
}

CBitmapFont::CBitmapFont(const void* data, std::size_t dataSize, CTexture* texture, uint32_t capacity,
                         uint8_t compact, uint8_t)
{
    Setup(data, dataSize, texture, capacity, compact != 0);
}

CBitmapFont::~CBitmapFont() = default;

void CBitmapFont::Rebuild(const BitmapFontDesc& desc)
{
    Setup(desc.data, desc.dataSize, desc.texture, desc.capacity, desc.compact != 0);
}

// Shared by both constructors and Rebuild, so it replaces the buffers and drops queued glyphs, and
// also puts spacing, margins, colours and matrix back to their starting values. Callers that
// changed those must set them again after a Rebuild.
void CBitmapFont::Setup(const void* data, std::size_t dataSize, CTexture* texture, uint32_t n, bool compact)
{
    m_params = FontParams(data, dataSize, compact);
    m_texture = texture;
    // Too large a capacity becomes 0, not the maximum. At 16384 glyphs the last vertex is 4 x
    // 16383 + 3 = 65535, the highest a 16-bit index can name.
    if (n > kMaxCapacity) {
        n = 0;
    }
    m_vertexBuffer.reset();
    m_indexBuffer.reset();
    m_vertices.reset();
    if (n > 0) {
        // 80 bytes are one glyph's four vertices of 20 bytes.
        m_vertexBuffer = std::make_unique<CBuffer>(CBuffer::kVertex, gfx::Usage::Default, n * 80, 20, nullptr);
    }
    m_capacity = static_cast<int32_t>(n);
    m_queued = 0;
    m_letterSpacing = 0.0f;
    m_lineSpacing = 0.0f;
    m_margin[0] = -2.0f;
    m_margin[1] = -2.0f;
    m_margin[2] = 2.0f;
    m_margin[3] = 2.0f;
    m_uploadPending = 0;

    // Fonts share one program by name; it is built only when the lookup finds none, and the
    // destructor leaves it alone because the registry owns it.
    m_shader = FindShader("DrawFontShader");
    if (!m_shader) {
        m_shader = new CShader(kFontProgramSource, "vs_main", nullptr, "ps_main", kGlyphElements,
                               static_cast<uint32_t>(std::size(kGlyphElements)));
        m_shader->SetName("DrawFontShader");
    }

    SamplerEntry e;
    e.addressU = 1; // wrap
    e.addressV = 1;
    e.mipLodBias = 0.0f;
    e.minLod = 0.0f;
    e.maxLod = FLT_MAX;
    e.mode = CSampler::kModeSwitch;
    m_sampler = std::make_unique<CSampler>(e);

    if (n > 0) {
        m_vertices.reset(new GlyphVertex[std::size_t{n} * 4]());
        std::vector<uint16_t> indices(std::size_t{n} * 6);
        for (uint32_t i = 0; i < n; ++i) {
            const auto v = static_cast<uint16_t>(4 * i);
            // Two triangles over the corners in AddGlyph's order: top left, top right, bottom
            // left, bottom right. Glyph 2 gets 8, 9, 10 and 9, 11, 10.
            const uint16_t quad[6] = {v, uint16_t(v + 1), uint16_t(v + 2), uint16_t(v + 1), uint16_t(v + 3),
                                      uint16_t(v + 2)};
            std::memcpy(&indices[std::size_t{i} * 6], quad, sizeof quad);
        }
        m_indexBuffer = std::make_unique<CBuffer>(CBuffer::kIndex, gfx::Usage::Default, n * 12, 2, indices.data());
    }

    // Without a sized texture the factors are 0, which avoids a division by zero and puts every
    // texture coordinate at 0.
    const bool sized = texture && texture->m_width > 0 && texture->m_height > 0;
    m_inverseWidth = sized ? 1.0f / static_cast<float>(texture->m_width) : 0.0f;
    m_inverseHeight = sized ? 1.0f / static_cast<float>(texture->m_height) : 0.0f;

    m_lineHeight = m_params.LineHeight();
    // Copied once, so a later change of the device's matrix reaches this font only through
    // SetMatrix or another Setup.
    m_matrix = GetDevice()->m_screenMatrix;
    // m_color multiplies the whole draw in the shader, while m_textColor is packed into each
    // glyph's vertices as it is queued.
    m_color = Color4f{};
    m_textColor = Color4f{};

    RasterizerDesc rd;
    CRasterizerState::InitDefaultDesc(rd);
    // With culling off, quads show whichever way the matrix turns their winding.
    rd.cullingOn = 0;
    m_rasterizer.Create(rd);
    m_uploadPending = 1;
}

// Writes one quad at the pen without moving it or marking an upload; AddTextWide does both.
void CBitmapFont::AddGlyph(const GlyphRecord& g)
{
    // Also covers a capacity of 0, where m_vertices is null.
    if (m_queued >= m_capacity) {
        return;
    }
    const float w = g.width;
    const float h = g.height;
    const float x0 = m_penX + static_cast<float>(g.xOffset);
    const float y0 = m_penY + static_cast<float>(g.yOffset);
    // Example: a glyph at x 64, 16 wide, in a 256-pixel texture spans u from 0.25 to 0.3125.
    const float uL = static_cast<float>(g.x) * m_inverseWidth;
    const float uR = (static_cast<float>(g.x) + w) * m_inverseWidth;
    const float vT = static_cast<float>(g.y) * m_inverseHeight;
    const float vB = (static_cast<float>(g.y) + h) * m_inverseHeight;
    const uint32_t k = PackColorRGBA8(m_textColor);
    GlyphVertex* v = m_vertices.get() + std::size_t(m_queued) * 4;
    v[0] = {x0, y0, k, uL, vT};
    v[1] = {x0 + w, y0, k, uR, vT};
    v[2] = {x0, y0 + h, k, uL, vB};
    v[3] = {x0 + w, y0 + h, k, uR, vB};
    ++m_queued;
}

TextRect CBitmapFont::AddTextWide(float x, float y, const char16_t* text, const Color4f& color)
{
    float left = x;
    float top = y;
    float right = x;
    float bottom = y;
    m_penX = x;
    m_penY = y;
    // Kept after the call, so the forms without a colour reuse the last one given.
    m_textColor = color;
    for (const char16_t* c = text; c && *c; ++c) {
        GlyphRecord g;
        if (*c == u'\n') {
            m_penY = m_lineHeight + m_lineSpacing + m_penY;
            m_penX = x;
            bottom = m_penY > bottom ? m_penY : bottom;
        } else if (m_params.Find(*c, g)) {
            AddGlyph(g);
            // The shift drops the fraction: an advance of 200 (12.5 pixels) moves the pen by 12.
            m_penX = static_cast<float>(g.advance >> 4) + m_letterSpacing + m_penX;
            right = m_penX > right ? m_penX : right;
        }
        // Tested after the character is handled, so the glyph that fills the queue still counts in
        // the rectangle, and the text after it does not.
        if (m_queued >= m_capacity) {
            break;
        }
    }
    // Adds the height of the last line, so even empty text has a rectangle: at (10, 10) with line
    // height 22 and default margins it is (8, 8, 4, 26).
    const float last = m_lineHeight + m_penY + m_lineSpacing;
    bottom = last > bottom ? last : bottom;
    left += m_margin[0];
    top += m_margin[1];
    right += m_margin[2];
    bottom += m_margin[3];
    m_uploadPending = 1;
    return TextRect{left, top, right - left, bottom - top};
}

TextRect CBitmapFont::AddTextWideCurrent(float x, float y, const char16_t* text)
{
    return AddTextWide(x, y, text, m_textColor);
}

TextRect CBitmapFont::AddText(float x, float y, const char* text, const Color4f& color)
{
    const std::u16string wide = MultiByteToWide(text ? text : "");
    return AddTextWide(x, y, wide.c_str(), color);
}

TextRect CBitmapFont::AddTextCurrent(float x, float y, const char* text)
{
    return AddText(x, y, text, m_textColor);
}

TextRect CBitmapFont::PrintfColor(float x, float y, const Color4f& color, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const TextRect r = PrintList(x, y, &color, format, args);
    va_end(args);
    return r;
}

TextRect CBitmapFont::Printf(float x, float y, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const TextRect r = PrintList(x, y, nullptr, format, args);
    va_end(args);
    return r;
}

TextRect CBitmapFont::PrintList(float x, float y, const Color4f* color, const char* format, va_list args)
{
    // Returns before pen or colour change.
    if (!format || !*format) {
        return TextRect{};
    }
    char text[kFormatBytes];
    std::vsnprintf(text, sizeof text, format, args);
    return color ? AddText(x, y, text, *color) : AddTextCurrent(x, y, text);
}

void CBitmapFont::Draw(CContext& context)
{
    // A font of capacity 0 has no buffers and leaves here without touching the context.
    if (!m_vertexBuffer || !m_indexBuffer || !m_shader) {
        return;
    }
    uint8_t block[kBlockBytes];
    // Must match the program's UniformBuffer: matrix in bytes 0-63, colour in 64-79. Eigen stores
    // columns first, as HLSL reads matrices by default, so no transpose is needed.
    std::memcpy(block, m_matrix.data(), 64);
    std::memcpy(block + 64, &m_color, 16);
    m_shader->Bind(context);
    m_rasterizer.Apply(context);
    m_shader->UpdateUniformBufferAt(context, block, 0);
    ApplyBlendState(1, context);
    BindTextureSlot0(context, m_texture);
    if (m_sampler) {
        m_sampler->BindPixelShader(context, 0);
    }
    // An unchanged queue is drawn again without copying its vertices. Code that writes vertices
    // other than through AddTextWide must set the flag itself.
    if (m_uploadPending) {
        m_vertexBuffer->Update(context, m_vertices.get(), 0);
        m_uploadPending = 0;
    } else {
        m_vertexBuffer->BindByKind(context, 0, 1, nullptr);
    }
    // Six indices per queued glyph, so vertices left beyond the queue's end are not drawn.
    context.DrawIndexed(3, m_indexBuffer.get(), static_cast<uint32_t>(m_queued) * 6, 0, 0);
}

void CBitmapFont::DrawAndClear(CContext& context)
{
    Draw(context);
    m_queued = 0;
    m_uploadPending = 1;
}

// Only the count goes back to 0; later glyphs overwrite the old vertices from the front, and pen
// and text colour stay.
void CBitmapFont::Clear() { m_queued = 0; }

// Takes effect at the next Draw, for text already queued too, since the vertices hold
// untransformed positions.
void CBitmapFont::SetMatrix(const Eigen::Matrix4f& matrix) { m_matrix = matrix; }

} // namespace pel
