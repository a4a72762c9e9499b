#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <memory>

#include <Eigen/Core>

#include "render/device/cbuffer.h"
#include "render/device/renderstate.h"
#include "render/draw2d/drawcommon.h"

namespace pel {

class CContext;
class CShader;
class CTexture;

// One glyph of a font's parameter data, as it lies there (little-endian).
struct GlyphRecord {
    uint16_t unused = 0;
    uint16_t x = 0; // texture position, pixels
    uint16_t y = 0;
    uint8_t width = 0;
    uint8_t height = 0;
    int8_t xOffset = 0; // from the pen
    int8_t yOffset = 0;
    uint16_t advance = 0; // 1/16 pixel
};
static_assert(sizeof(GlyphRecord) == 12);

// A font's parameter data: a table of record numbers by UTF-16 code
// (65536 entries, or 128 in the compact form), then 12-byte records. The
// data is content: a table entry whose record lies outside the bytes is a
// missing glyph, and data too short for its table (or, compact, for 66
// records) holds no glyph at all.
class FontParams {
public:
    static constexpr std::size_t kFullTableBytes = 131072;
    static constexpr std::size_t kCompactTableBytes = 256;
    static constexpr std::size_t kRecordBytes = 12;
    static constexpr uint16_t kNoGlyph = 0xFFFF;

    FontParams() = default;
    FontParams(const void* data, std::size_t size, bool compact);

    bool Usable() const { return m_usable; }
    bool Compact() const { return m_compact; }
    // The glyph of `code`; false when the font has none.
    bool Find(char16_t code, GlyphRecord& out) const;
    // Compact: record 65's height + 2. Full: the height + 2 of the first of
    // U+573A, U+3042, U+FF21, U+0041 that has a glyph, else 22.
    float LineHeight() const;

private:
    bool Record(uint32_t number, GlyphRecord& out) const;

    const uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    bool m_compact = false;
    bool m_usable = false;
};

struct BitmapFontDesc {
    const void* data = nullptr;
    uint32_t capacity = 0; // glyphs
    CTexture* texture = nullptr;
    uint8_t compact = 0;
    uint8_t unused = 0;
    std::size_t dataSize = 0; // bytes of `data`
};

// x, y, width, height.
struct TextRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

struct GlyphVertex {
    float x = 0.0f;
    float y = 0.0f;
    uint32_t color = 0; // PackColorRGBA8
    float u = 0.0f;
    float v = 0.0f;
};
static_assert(sizeof(GlyphVertex) == 20);

extern const char kFontProgramSource[];

// Text from a glyph atlas: text calls queue glyph quads, one indexed draw
// shows them all. The entry points call one another virtually (the
// formatted forms go through AddText, every text form ends in AddTextWide,
// DrawAndClear goes through Draw), so a subclass that replaces AddTextWide
// or Draw changes them all.
class CBitmapFont {
public:
    // 16-bit indices reach 65536 vertices.
    static constexpr uint32_t kMaxCapacity = 16384;
    static constexpr std::size_t kFormatBytes = 1024;
    static constexpr uint32_t kBlockBytes = 80; // matrix, colour

    explicit CBitmapFont(const BitmapFontDesc& desc);
    // The same from separate arguments.
    CBitmapFont(const void* data, std::size_t dataSize, CTexture* texture, uint32_t capacity, uint8_t compact,
                uint8_t unused = 0);
    virtual ~CBitmapFont();
    CBitmapFont(const CBitmapFont&) = delete;
    CBitmapFont& operator=(const CBitmapFont&) = delete;

    // Empty format: (0, 0, 0, 0), nothing queued. Otherwise at most 1023
    // formatted bytes (UTF-8), then AddText / AddTextCurrent. Message or
    // player text never goes in as the format: it goes through AddText.
    virtual TextRect PrintfColor(float x, float y, const Color4f& color, const char* format, ...)
        __attribute__((format(printf, 5, 6)));
    virtual TextRect Printf(float x, float y, const char* format, ...) __attribute__((format(printf, 4, 5)));
    // Lays the text out from (x, y): a line feed starts a new line at x,
    // missing glyphs are skipped, layout stops when the queue is full.
    // Returns the covered rectangle with the margin added.
    virtual TextRect AddTextWide(float x, float y, const char16_t* text, const Color4f& color);
    virtual TextRect AddTextWideCurrent(float x, float y, const char16_t* text);
    // UTF-8 text.
    virtual TextRect AddText(float x, float y, const char* text, const Color4f& color);
    virtual TextRect AddTextCurrent(float x, float y, const char* text);
    virtual void Draw(CContext& context);
    virtual void DrawAndClear(CContext& context);
    virtual void Clear();
    virtual void SetMatrix(const Eigen::Matrix4f& matrix);

    void Rebuild(const BitmapFontDesc& desc);

    // Capacities of 0 or above kMaxCapacity are refused: no buffers and
    // nothing is ever queued.
    void Setup(const void* data, std::size_t dataSize, CTexture* texture, uint32_t capacity, bool compact);
    void AddGlyph(const GlyphRecord& record);

    const FontParams& Params() const { return m_params; }
    const GlyphVertex* Vertices() const { return m_vertices.get(); }

    CTexture* m_texture = nullptr; // not owned
    std::unique_ptr<CBuffer> m_vertexBuffer;
    std::unique_ptr<CBuffer> m_indexBuffer;
    std::unique_ptr<GlyphVertex[]> m_vertices; // capacity × 4
    CShader* m_shader = nullptr;               // the registry owns it
    std::unique_ptr<CSampler> m_sampler;
    CRasterizerState m_rasterizer;
    uint8_t m_uploadPending = 0;
    int32_t m_capacity = 0;
    int32_t m_queued = 0;
    float m_letterSpacing = 0.0f;
    float m_lineSpacing = 0.0f;
    float m_penX = 0.0f;
    float m_penY = 0.0f;
    float m_lineHeight = 22.0f;
    float m_inverseWidth = 0.0f;
    float m_inverseHeight = 0.0f;
    Color4f m_color;
    Color4f m_textColor;
    Eigen::Matrix4f m_matrix = Eigen::Matrix4f::Identity();
    float m_margin[4] = {-2.0f, -2.0f, 2.0f, 2.0f};

private:
    // Null colour: the current one. Longer results are cut at 1023 bytes.
    TextRect PrintList(float x, float y, const Color4f* color, const char* format, va_list args)
        __attribute__((format(printf, 5, 0)));

    FontParams m_params;
};

} // namespace pel
