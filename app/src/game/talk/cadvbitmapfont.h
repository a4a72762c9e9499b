#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "render/draw2d/cbitmapfont.h"

// The font of every UI text: the engine's bitmap font with a text scale,
// outline rings, a vertical three-colour gradient, coloured runs and ruby
// readings from the markup, a global alpha and, for letter-by-letter
// display, one alpha per queued glyph.

// The record a font is built from; `dataSize` bounds every glyph lookup.
using FontParam = pel::BitmapFontDesc;

struct OutlineLayer {
    pel::Color4f corners[4]; // top-left, top-right, bottom-left, bottom-right
    float radius = 1.0f;     // pixels
    float angleStep = 45.0f; // degrees
    bool enabled = true;
};

// Characters start..end-1 of the laid-out text in one colour.
struct ColourRun {
    int start = 0;
    int end = 0;
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
    float alpha = 1.0f;
};

// A reading laid out over its base; the layout fills in the pen positions
// and glyph counts.
struct RubyGroup {
    uint16_t baseStart = 0;
    uint16_t baseEnd = 0;
    float baseStartX = 0.0f;
    float baseStartY = 0.0f;
    float baseEndX = 0.0f;
    float baseEndY = 0.0f;
    float readingWidth = 0.0f;
    uint16_t readingStart = 0;
    uint16_t readingEnd = 0;
    uint16_t readingLength = 0;
    int glyphsAtBaseStart = 0;
    int glyphsAtBaseEnd = 0;
    std::u16string reading;
};

// One per queued quad.
struct GlyphState {
    uint32_t firstVertex = 0; // of the quad's four in the font's vertex array
    pel::Color4f colour;      // alpha: the letter-by-letter alpha
    pel::Color4f base;
    bool used = false;
    uint8_t kind = 0;
};

// The font file of a kind (7 and above read as 6) in a language (-1: the
// play data's; a stored -1 is 0), and its nominal size; kind 5 leaves
// `nominalSize` as it is.
const char* GetFontName(int kind, int language, float& nominalSize);
// The parameter file name + "_param.bin" (or the last kind's when that is
// missing) with its size, the page texture name + "_0" and the capacity.
// With neither file loaded the record holds no glyph data.
FontParam LoadFontParam(int kind, int capacity, int language, float& nominalSize);

class CAdvBitmapFont : public pel::CBitmapFont {
public:
    CAdvBitmapFont(const FontParam& param, bool perGlyphStates);
    CAdvBitmapFont(const void* data, std::size_t dataSize, pel::CTexture* texture, uint32_t capacity,
                   uint8_t compact, bool perGlyphStates);
    ~CAdvBitmapFont() override;

    // With edges on, three single-line passes (two outline rings, then the
    // text); otherwise one pass with colour runs, ruby readings and line
    // feeds. The rectangle has no margin added.
    pel::TextRect AddTextWide(float x, float y, const char16_t* text, const pel::Color4f& color) override;
    void DrawAndClear(pel::CContext& context) override;
    // Also ends a ruby placement and rewinds the current colour run and
    // ruby group.
    void Clear() override;

    void SetTextScale(float x, float y);
    void SetAlpha(float alpha) { m_globalAlpha = alpha; }
    void SetGradientColours(const pel::Color4f colours[4]);
    // Layers other than 0 and 1 are ignored.
    void SetOutlineLayer(int layer, const pel::Color4f& colour, float radius, float angleStep, bool enabled);

    void ClearColourRuns();
    void AddColourRunList(std::vector<ColourRun> runs);
    void RewindColourRuns();
    // Measures each reading, then appends the list.
    void AddRubyList(std::vector<RubyGroup> groups);
    void ClearRubyLists();
    void RewindRuby();

    // Indices at or past the filled count are ignored (alpha 1 read).
    void SetGlyphAlpha(int index, float alpha);
    void SetAllGlyphAlpha(float alpha);
    float GetGlyphAlpha(int index) const;
    void AddAllGlyphAlpha(float delta);
    bool AllGlyphsOpaque() const;
    bool FirstGlyphsOpaque(int count) const;
    int CountOpaqueGlyphs() const;
    void ResetGlyphStates();

    // The characters of `text` that have a glyph, at most `limit` of them,
    // without line breaks, ">" and the "<" tag heads; returns their count.
    int CollectDrawable(std::u16string_view text, std::u16string& out, int limit);

    int FilledStates() const { return m_filledStates; }
    const GlyphState* States() const { return m_states.get(); }
    int Capacity() const { return m_capacity; }

    float m_indent = 0.0f;
    float m_glyphScaleX = 1.0f;
    float m_glyphScaleY = 1.0f;
    float m_xFactor = 1.0f;
    float m_yFactor = 1.0f;
    float m_textScaleX = 1.0f;
    float m_textScaleY = 1.0f;
    float m_rubyScale = 0.5f;
    float m_globalAlpha = 1.0f;
    bool m_gradientOn = false;
    bool m_edgesOn = false;
    bool m_rubyOn = false;
    bool m_drawingRuby = false;
    pel::Color4f m_savedColour;
    pel::Color4f m_gradient[4];
    OutlineLayer m_outlines[2];
    std::vector<std::vector<ColourRun>> m_colourRunLists;
    std::size_t m_colourRunList = 0;
    std::size_t m_colourRun = 0;
    std::vector<std::vector<RubyGroup>> m_rubyLists;
    std::size_t m_rubyList = 0;
    std::size_t m_rubyGroup = 0;
    float m_measuredWidth = 0.0f;
    float m_measuredHeight = 0.0f;
    int m_skipped = 0;
    float m_savedPenX = 0.0f;
    float m_savedPenY = 0.0f;

private:
    void InitFields(bool perGlyphStates);
    bool Full() const { return m_queued >= m_capacity; }
    void EndRubyPlacement();
    void LayOutEdges(float x, float y, const char16_t* text, float lineHeight, float& right, float& height);
    void LayOutMarked(float x, const char16_t* text, float lineHeight, float& right, float& height);
    void StepColourRuns(int index);
    void StepRuby(int index);
    // The glyph for pass 0/1 (a ring of that outline layer) or 2 (the text).
    void EmitGlyph(const pel::GlyphRecord& glyph, int pass, bool edges);
    void EmitRing(const pel::GlyphRecord& glyph, const OutlineLayer& layer, float radius);
    // One quad over rows top..bottom (0..1) of the glyph.
    void EmitQuad(const pel::GlyphRecord& glyph, float penX, float penY, const pel::Color4f corners[4], float top,
                  float bottom);
    void WriteStateColour(const GlyphState& state);

    std::unique_ptr<GlyphState[]> m_states;
    int m_filledStates = 0;
    int m_fontGroup = 0; // of the language, read once per layout
};

// Kind above 6 reads as 6; the two floats are not used.
std::unique_ptr<CAdvBitmapFont> CreateBitmapFont(int kind, int capacity, float& nominalSize, int language, float,
                                                 float, bool perGlyphStates);

// Creates the shared message font once; later calls do nothing.
void CreateMessageFont();
// Null before CreateMessageFont.
CAdvBitmapFont* GetMessageFont();
