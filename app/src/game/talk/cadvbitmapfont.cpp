// The UI text font: scale, outline rings, gradient, coloured runs, ruby and per-glyph alpha.
#include "game/talk/cadvbitmapfont.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <utility>

#include "game/talk/cmessage.h"
#include "render/texture/ctexture.h"
#include "storage/arc/carcmng.h"
#include "storage/playdata/cplaydatabase.h"

namespace {

using pel::Color4f;
using pel::GlyphRecord;

// Lays text out as a queue of quads, four vertices each, for the base font to draw. AddTextWide
// takes one of two routes: with edges on, three passes over a single line queue two outlines and
// then the fill; otherwise one pass follows line breaks, colour runs and ruby groups by character
// index. Both end in EmitQuad, which also fills the per-glyph states that the alpha methods later
// change in place. The run and ruby positions carry over between texts until Clear or a rewind.
// The free functions choose font, size and data by kind and language.
CAdvBitmapFont* g_messageFont = nullptr;

constexpr int kKoreanLanguage = 9;
constexpr const char* kLastKindFont = "FOT-SeuratCapiePro-EB";

struct FontChoice {
    const char* name;
    float size; // negative: the caller's size stays
};

// Columns: "JA", "KR", "TW", "CN", every other language.
constexpr FontChoice kFontTable[7][5] = {
    {{"FOT-UDMarugo_LargePro-B", 48}, {"KoreanAISK-R", 40}, {"DFT_R8", 40}, {"DFGB_Y9", 40}, {"SHORHB__", 40}},
    {{"FOT-SeuratCapiePro-EB", 40}, {"KoreanSGCK-R", 40}, {"DFT_R9", 40}, {"DFGBFY7", 40}, {"HOBBYWIR", 40}},
    {{"K2", 48}, {"K2", 48}, {"K2", 48}, {"K2", 48}, {"SHORHB__", 40}},
    {{"K3", 48}, {"K3", 48}, {"K3", 48}, {"K3", 48}, {"SHORHB__", 40}},
    {{"FOT-UDMarugo_LargePro-B", 48},
     {"FOT-SeuratCapiePro-EB", 40},
     {"FOT-SeuratCapiePro-EB", 40},
     {"FOT-SeuratCapiePro-EB", 40},
     {"FOT-SeuratCapiePro-EB", 40}},
    {{kLastKindFont, -1}, {kLastKindFont, -1}, {kLastKindFont, -1}, {kLastKindFont, -1}, {kLastKindFont, -1}},
    {{kLastKindFont, 40}, {kLastKindFont, 40}, {kLastKindFont, 40}, {kLastKindFont, 40}, {kLastKindFont, 40}},
};

int LanguageColumn(int language)
{
    switch (language) {
    case 0: return 0;
    case 9: return 1;
    case 10: return 2;
    case 11: return 3;
    default: return 4;
    }
}

int PlaydataLanguage()
{
    pel::CPlaydataBase* playdata = pel::CPlaydataBase::GetInstance();
    const int language = playdata ? playdata->GetLanguage() : 0;
    // Missing play data and a language of -1 both come out as 0, the first column of the font
    // table.
    return language == -1 ? 0 : language;
}

// The store's language, or the play data's before the store has one.
int CurrentLanguage()
{
    const CMessage* store = CMessage::GetInstance();
    const int language = store ? store->GetLanguage() : -1;
    return language >= 0 ? language : PlaydataLanguage();
}

int CurrentFontGroup()
{
    const CMessage* store = CMessage::GetInstance();
    return store ? store->GetFontGroup(CurrentLanguage()) : 0;
}

// The comparisons are arranged so that a NaN fails the first one and gives 0.
float Clamp01(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

std::span<const uint8_t> FindParamFile(const std::string& fontName)
{
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    return arcs ? arcs->FindEntry(fontName + "_param.bin") : std::span<const uint8_t>();
}

} // namespace

// The size is both input and output: kind 1 with language 9 gives "KoreanSGCK-R" and writes 40,
// while kind 5 leaves the caller's value, which must therefore be set beforehand.
const char* GetFontName(int kind, int language, float& nominalSize)
{
    kind = std::clamp(kind, 0, 6);
    if (language == -1) language = PlaydataLanguage();
    const FontChoice& choice = kFontTable[kind][LanguageColumn(language)];
    if (choice.size >= 0.0f) nominalSize = choice.size;
    return choice.name;
}

FontParam LoadFontParam(int kind, int capacity, int language, float& nominalSize)
{
    std::string name = GetFontName(kind, language, nominalSize);
    std::span<const uint8_t> file = FindParamFile(name);
    // The fallback replaces the data and, through the name, the texture, but the size stays the
    // one chosen for the first font. If the fallback has no file either, the data is null with
    // size 0.
    if (file.data() == nullptr) {
        name = kLastKindFont;
        file = FindParamFile(name);
    }
    FontParam param;
    param.data = file.data();
    param.dataSize = file.data() ? file.size() : 0;
    // A negative capacity becomes 0 here; converted straight to unsigned it would be a huge
    // number.
    param.capacity = capacity > 0 ? static_cast<uint32_t>(capacity) : 0;
    param.texture = pel::FindTexture(name + "_0");
    param.compact = 0;
    return param;
}

CAdvBitmapFont::CAdvBitmapFont(const FontParam& param, bool perGlyphStates) : CBitmapFont(param)
{
    InitFields(perGlyphStates);
}

CAdvBitmapFont::CAdvBitmapFont(const void* data, std::size_t dataSize, pel::CTexture* texture, uint32_t capacity,
                               uint8_t compact, bool perGlyphStates)
    : CBitmapFont(data, dataSize, texture, capacity, compact)
{
    InitFields(perGlyphStates);
}

CAdvBitmapFont::~CAdvBitmapFont() = default;

void CAdvBitmapFont::InitFields(bool perGlyphStates)
{
    // The language is read once, at construction. A later change of language does not alter the
    // spacing, unlike the font group, which AddTextWide reads again for each text.
    m_lineSpacing = CurrentLanguage() == kKoreanLanguage ? 0.075f : 0.0f;
    m_margin[0] = -2.0f;
    m_margin[1] = -2.0f;
    m_margin[2] = 2.0f;
    m_margin[3] = 2.0f;
    m_savedColour = m_textColor;
    if (perGlyphStates) ResetGlyphStates();
}

// Takes effect with the next AddTextWide, which copies it to the glyph scale. Quads already queued
// keep their size.
void CAdvBitmapFont::SetTextScale(float x, float y)
{
    m_textScaleX = x;
    m_textScaleY = y;
}

// Four colours are read from the array; the fill uses the first three, as top, middle and bottom.
void CAdvBitmapFont::SetGradientColours(const Color4f colours[4]) { std::copy(colours, colours + 4, m_gradient); }

// The radii count even for a disabled layer: that of layer 0 shifts the start of edged text and
// adds to its height, that of layer 1 widens the gap between the filled glyphs.
void CAdvBitmapFont::SetOutlineLayer(int layer, const Color4f& colour, float radius, float angleStep, bool enabled)
{
    if (layer < 0 || layer > 1) return;
    OutlineLayer& l = m_outlines[layer];
    std::fill(std::begin(l.corners), std::end(l.corners), colour);
    l.radius = radius;
    l.angleStep = angleStep;
    l.enabled = enabled;
}

void CAdvBitmapFont::EndRubyPlacement()
{
    // Without this check a call outside a reading would move the pen to an old saved position.
    if (!m_drawingRuby) return;
    m_penX = m_savedPenX;
    m_penY = m_savedPenY;
    m_drawingRuby = false;
}

void CAdvBitmapFont::Clear()
{
    m_queued = 0;
    m_filledStates = 0;
    EndRubyPlacement();
    m_colourRun = 0;
    m_rubyGroup = 0;
}

void CAdvBitmapFont::DrawAndClear(pel::CContext& context)
{
    Draw(context);
    // Unlike Clear, this leaves the colour run and ruby positions where they are, so text laid out
    // next goes on from them.
    m_queued = 0;
    m_filledStates = 0;
    m_uploadPending = 1;
}

void CAdvBitmapFont::ClearColourRuns()
{
    m_colourRunLists.clear();
    m_colourRunList = 0;
    m_colourRun = 0;
}

void CAdvBitmapFont::AddColourRunList(std::vector<ColourRun> runs) { m_colourRunLists.push_back(std::move(runs)); }

void CAdvBitmapFont::RewindColourRuns() { m_colourRun = 0; }

void CAdvBitmapFont::AddRubyList(std::vector<RubyGroup> groups)
{
    for (RubyGroup& group : groups) {
        float width = 0.0f;
        for (char16_t c : group.reading) {
            GlyphRecord g;
            if (!Params().Find(c, g)) continue;
            // This is the same advance LayOutMarked uses for a reading, so the centring in
            // StepRuby fits. An advance of 480 gives 30; with a ruby scale of 0.5, other scales 1
            // and no letter spacing it adds 15. The glyph scale is the one in force now, so a
            // scale set since the last AddTextWide is not yet counted.
            width += m_glyphScaleX * m_xFactor * m_rubyScale * static_cast<float>(g.advance >> 4) +
                     m_letterSpacing * m_rubyScale;
        }
        group.readingWidth = width;
    }
    m_rubyLists.push_back(std::move(groups));
}

void CAdvBitmapFont::ClearRubyLists()
{
    m_rubyLists.clear();
    m_rubyList = 0;
    m_rubyGroup = 0;
    EndRubyPlacement();
}

void CAdvBitmapFont::RewindRuby()
{
    EndRubyPlacement();
    m_rubyGroup = 0;
}

pel::TextRect CAdvBitmapFont::AddTextWide(float x, float y, const char16_t* text, const Color4f& color)
{
    m_penX = x + m_indent;
    m_penY = y;
    m_textColor = color;
    m_glyphScaleX = m_textScaleX;
    m_glyphScaleY = m_textScaleY;
    m_skipped = 0;
    // EmitGlyph needs the group to decide on the second ring of outline layer 1.
    m_fontGroup = CurrentFontGroup();
    const float lineHeight = m_lineHeight * m_glyphScaleY * m_yFactor;
    // Starting at x makes a null or empty text measure 0 wide.
    float right = x;
    float height = 0.0f;
    if (m_edgesOn) {
        LayOutEdges(x, y, text, lineHeight, right, height);
    } else {
        LayOutMarked(x, text, lineHeight, right, height);
    }
    m_measuredWidth = right - x;
    m_measuredHeight = height;
    m_uploadPending = 1;
    return pel::TextRect{x, y, m_measuredWidth, m_measuredHeight};
}

void CAdvBitmapFont::LayOutEdges(float x, float y, const char16_t* text, float lineHeight, float& right,
                                 float& height)
{
    // Whole passes, rather than outline and fill glyph by glyph, keep a glyph's outline from
    // covering its neighbour's fill. Outlines use up the queue quickly: at a step of 45 degrees on
    // both layers and font group 0, a glyph takes 8 + 16 + 1 quads without a gradient. The fill
    // comes last, so it is the first to be lost when the queue runs full.
    for (int pass = 0; pass < 3; ++pass) {
        m_penX = x + m_indent + m_outlines[0].radius;
        m_penY = y;
        for (const char16_t* c = text; c && *c && !Full(); ++c) {
            GlyphRecord g;
            // Edged text stays on one line: a line break is passed over like a character the font
            // lacks.
            if (*c == u'\n' || !Params().Find(*c, g)) continue;
            EmitGlyph(g, pass, true);
            m_penX += static_cast<float>(g.advance >> 4) * m_glyphScaleX * m_xFactor + m_letterSpacing;
            right = std::max(right, m_penX);
        }
    }
    height = lineHeight + y + m_outlines[0].radius + m_lineSpacing;
}

void CAdvBitmapFont::LayOutMarked(float x, const char16_t* text, float lineHeight, float& right,
                                  float& height)
{
    for (int i = 0; text && text[i] && !Full(); ++i) {
        // Both steps come before the character is looked at, so the indices of runs and groups
        // count every unit of the text, including line breaks and the control characters that draw
        // nothing.
        StepColourRuns(i);
        StepRuby(i);
        const char16_t c = text[i];
        GlyphRecord g;
        if (c == u'\r' || c == u'\x05') continue;
        if (c == u'\n') {
            m_penX = x + m_indent;
            m_penY += lineHeight + m_lineSpacing;
        } else if (!Params().Find(c, g)) {
            // A character the font lacks is counted and takes no room on the line.
            ++m_skipped;
        } else {
            EmitGlyph(g, 2, false);
            float advance = static_cast<float>(g.advance >> 4) * m_glyphScaleX * m_xFactor + m_letterSpacing;
            if (m_drawingRuby) advance *= m_rubyScale;
            m_penX += advance;
            right = std::max(right, m_penX);
        }
    }
    height = std::max(height, m_penY + lineHeight + m_lineSpacing);
}

void CAdvBitmapFont::StepColourRuns(int index)
{
    if (m_colourRunList >= m_colourRunLists.size()) return;
    const std::vector<ColourRun>& runs = m_colourRunLists[m_colourRunList];
    // The end is tested before the start, so a run may begin where the last one ended and still
    // save the original colour. A run from 2 to 5 colours characters 2, 3 and 4. Runs have to be
    // in text order, as only the current one is compared.
    if (m_colourRun < runs.size() && index == runs[m_colourRun].end) {
        m_textColor = m_savedColour;
        ++m_colourRun;
    }
    if (m_colourRun < runs.size() && index == runs[m_colourRun].start) {
        const ColourRun& run = runs[m_colourRun];
        m_savedColour = m_textColor;
        m_textColor = Color4f{run.red, run.green, run.blue, run.alpha};
    }
}

void CAdvBitmapFont::StepRuby(int index)
{
    // One group is followed at a time, and its indices must come in the order base start, base
    // end, reading start, reading end: placing the reading needs the pen positions noted at both
    // ends of the base.
    if (m_rubyList >= m_rubyLists.size() || m_rubyGroup >= m_rubyLists[m_rubyList].size()) return;
    RubyGroup& group = m_rubyLists[m_rubyList][m_rubyGroup];
    if (index == group.baseStart) {
        group.baseStartX = m_penX;
        group.baseStartY = m_penY;
        group.glyphsAtBaseStart = m_queued;
    }
    if (index == group.baseEnd) {
        group.baseEndX = m_penX;
        group.baseEndY = m_penY;
        group.glyphsAtBaseEnd = m_queued;
    }
    if (index == group.readingStart && !m_drawingRuby) {
        m_savedPenX = m_penX;
        m_savedPenY = m_penY;
        m_drawingRuby = true;
        // Centres the reading over its base: a base from 100 to 180 and a reading 40 wide give 100
        // + 40 - 20 = 120.
        m_penX = group.baseStartX + (group.baseEndX - group.baseStartX) * 0.5f - 0.5f * group.readingWidth;
        // With a line height of 40, a ruby scale of 0.5 and the other scales 1, the reading is
        // raised by 16.
        m_penY = group.baseStartY - m_glyphScaleY * m_lineHeight * m_yFactor * m_rubyScale * 0.8f;
    }
    if (index == group.readingEnd) {
        EndRubyPlacement();
        // The next group is first compared at the next index, so its base has to start after this
        // group's reading end.
        ++m_rubyGroup;
    }
}

void CAdvBitmapFont::EmitGlyph(const GlyphRecord& glyph, int pass, bool edges)
{
    if (edges && pass < 2) {
        const OutlineLayer& layer = m_outlines[pass];
        if (!layer.enabled) return;
        EmitRing(glyph, layer, layer.radius);
        // The extra ring at half the radius fills the outline's inside; it doubles the quads this
        // layer takes.
        if (pass == 1 && m_fontGroup == 0) EmitRing(glyph, layer, layer.radius * 0.5f);
        m_penX += 0.4f * m_outlines[1].radius;
        return;
    }
    if (m_gradientOn) {
        // One quad can blend only two colours from top to bottom, so the glyph is cut at half
        // height. It then takes two slots and two states, and the text colour, with any colour
        // run, has no part in it.
        const Color4f upper[4] = {m_gradient[0], m_gradient[0], m_gradient[1], m_gradient[1]};
        const Color4f lower[4] = {m_gradient[1], m_gradient[1], m_gradient[2], m_gradient[2]};
        EmitQuad(glyph, m_penX, m_penY, upper, 0.0f, 0.5f);
        EmitQuad(glyph, m_penX, m_penY, lower, 0.5f, 1.0f);
    } else {
        const Color4f plain[4] = {m_textColor, m_textColor, m_textColor, m_textColor};
        EmitQuad(glyph, m_penX, m_penY, plain, 0.0f, 1.0f);
    }
    // The same shift as in the outline passes keeps the fill lined up with its rings.
    if (edges) m_penX += 0.4f * m_outlines[1].radius;
}

void CAdvBitmapFont::EmitRing(const GlyphRecord& glyph, const OutlineLayer& layer, float radius)
{
    // A step that is not positive would never close the ring.
    if (!(layer.angleStep > 0.0f)) return;
    // The count rounds up: a step of 45 gives 8 copies, a step of 100 gives 4, at 0, 100, 200 and
    // 300 degrees.
    const float copies = 360.0f / layer.angleStep;
    for (int k = 0; static_cast<float>(k) < copies && !Full(); ++k) {
        const double angle = static_cast<double>(k) * layer.angleStep * 3.14159265358979323846 / 180.0;
        EmitQuad(glyph, m_penX + radius * static_cast<float>(std::sin(angle)),
                 m_penY + radius * static_cast<float>(std::cos(angle)), layer.corners, 0.0f, 1.0f);
    }
}

void CAdvBitmapFont::EmitQuad(const GlyphRecord& g, float penX, float penY, const Color4f corners[4], float top,
                              float bottom)
{
    if (Full() || !m_vertices) return;
    float sx = m_glyphScaleX * m_xFactor;
    float sy = m_glyphScaleY * m_yFactor;
    if (m_drawingRuby && m_rubyOn) {
        sx *= m_rubyScale;
        sy *= m_rubyScale;
    }
    const float left = penX + static_cast<float>(g.xOffset) * sx;
    const float glyphTop = penY + static_cast<float>(g.yOffset) * sy;
    const float width = static_cast<float>(g.width) * sx;
    const float height = static_cast<float>(g.height) * sy;
    // The same fractions cut the shape and the texture, so a half glyph shows its own half
    // unstretched: 0.5 to 1 of a height of 40 covers rows 20 to 40.
    const float y0 = glyphTop + height * top;
    const float y1 = glyphTop + height * bottom;
    const float uL = static_cast<float>(g.x) * m_inverseWidth;
    const float uR = (static_cast<float>(g.x) + g.width) * m_inverseWidth;
    const float vT = (static_cast<float>(g.y) + g.height * top) * m_inverseHeight;
    const float vB = (static_cast<float>(g.y) + g.height * bottom) * m_inverseHeight;

    const int slot = m_queued;
    GlyphState* state = m_states ? &m_states[slot] : nullptr;
    Color4f k[4];
    for (int i = 0; i < 4; ++i) {
        k[i] = corners[i];
        k[i].a = Clamp01(k[i].a) * m_globalAlpha;
        // A state in use keeps its alpha, which replaces both the colour's and the global one.
        // Text laid out again during a fade thus does not jump back.
        if (state && state->used) k[i].a = state->colour.a;
    }
    pel::GlyphVertex* v = m_vertices.get() + std::size_t(slot) * 4;
    v[0] = {left, y0, pel::PackColorRGBA8(k[0]), uL, vT};
    v[1] = {left + width, y0, pel::PackColorRGBA8(k[1]), uR, vT};
    v[2] = {left, y1, pel::PackColorRGBA8(k[2]), uL, vB};
    v[3] = {left + width, y1, pel::PackColorRGBA8(k[3]), uR, vB};
    ++m_queued;
    if (state) {
        state->firstVertex = static_cast<uint32_t>(slot) * 4;
        // A state holds one colour for the quad, that of the upper left corner.
        state->colour = k[0];
        state->base = k[0];
        state->used = true;
        m_filledStates = m_queued;
    }
}

void CAdvBitmapFont::WriteStateColour(const GlyphState& state)
{
    if (!m_vertices) return;
    const uint32_t packed = pel::PackColorRGBA8(state.colour);
    pel::GlyphVertex* v = m_vertices.get() + state.firstVertex;
    // All four corners get the state's single colour, so a gradient quad becomes plain once its
    // alpha is set.
    for (int i = 0; i < 4; ++i) v[i].color = packed;
    // The new colours go up with the next draw.
    m_uploadPending = 1;
}

// The index counts quads in the order queued, not characters: with the gradient on, 0 and 1 are
// the two halves of the first glyph.
void CAdvBitmapFont::SetGlyphAlpha(int index, float alpha)
{
    if (!m_states || index < 0 || index >= m_filledStates) return;
    GlyphState& s = m_states[index];
    s.colour = Color4f{Clamp01(s.colour.r), Clamp01(s.colour.g), Clamp01(s.colour.b), Clamp01(alpha)};
    WriteStateColour(s);
}

void CAdvBitmapFont::SetAllGlyphAlpha(float alpha)
{
    for (int i = 0; i < m_filledStates; ++i) SetGlyphAlpha(i, alpha);
}

float CAdvBitmapFont::GetGlyphAlpha(int index) const
{
    // A glyph without a state reads as fully opaque.
    if (!m_states || index < 0 || index >= m_filledStates) return 1.0f;
    return m_states[index].colour.a;
}

void CAdvBitmapFont::AddAllGlyphAlpha(float delta)
{
    // The sum is clamped in SetGlyphAlpha: 0.9 plus 0.25 gives 1.
    for (int i = 0; i < m_filledStates; ++i) SetGlyphAlpha(i, m_states[i].colour.a + delta);
}

// True as well when no states are filled, as both counts are 0.
bool CAdvBitmapFont::AllGlyphsOpaque() const { return CountOpaqueGlyphs() == m_filledStates; }

bool CAdvBitmapFont::FirstGlyphsOpaque(int count) const
{
    // Fewer glyphs than asked for is a no, even if those present are opaque.
    if (m_filledStates < count) return false;
    return CountOpaqueGlyphs() >= count;
}

// Counts from the front and stops at the first glyph below 1: alphas 1, 1, 0.5, 1 give 2.
int CAdvBitmapFont::CountOpaqueGlyphs() const
{
    int n = 0;
    while (n < m_filledStates && m_states[n].colour.a >= 1.0f) ++n;
    return n;
}

void CAdvBitmapFont::ResetGlyphStates()
{
    if (m_capacity <= 0) return;
    // The first call creates the array and so turns per-glyph states on. If the memory is refused,
    // the font carries on without them.
    if (!m_states) m_states.reset(new (std::nothrow) GlyphState[std::size_t(m_capacity)]);
    if (!m_states) return;
    for (int i = 0; i < m_capacity; ++i) {
        m_states[i] = GlyphState{};
        m_states[i].firstVertex = static_cast<uint32_t>(i) * 4;
        // Marked as used from the start, so the first text takes its alpha from the fresh state,
        // not from its colour.
        m_states[i].used = true;
    }
}

int CAdvBitmapFont::CollectDrawable(std::u16string_view text, std::u16string& out, int limit)
{
    out.clear();
    int count = 0;
    // Nothing is queued in this loop, so a full queue gives an empty result and 0 at once.
    for (std::size_t i = 0; i < text.size() && !Full(); ++i) {
        const char16_t c = text[i];
        if (c == u'\n' || c == u'\r' || c == u'>') continue;
        if (c == u'<') {
            m_savedColour = m_textColor;
            // "<", "<C" or "<CS", then one more character; the loop's step
            // passes that one, and the end of the text ends the skip.
            std::size_t head = 1;
            if (i + 1 < text.size() && text[i + 1] == u'C') {
                head = (i + 2 < text.size() && text[i + 2] == u'S') ? 3 : 2;
            }
            // In "<CR>ab" the head is 2: the loop goes on at '>', which is dropped, and "ab"
            // remains.
            i += head;
            continue;
        }
        GlyphRecord g;
        if (!Params().Find(c, g)) continue;
        // The limit caps both the output and the count returned; characters beyond it are passed
        // over.
        if (count < limit) {
            out += c;
            ++count;
        }
    }
    return count;
}

std::unique_ptr<CAdvBitmapFont> CreateBitmapFont(int kind, int capacity, float& nominalSize, int language, float,
                                                 float, bool perGlyphStates)
{
    // Only the upper end is cut here; GetFontName raises a negative kind to 0.
    if (kind > 6) kind = 6;
    const FontParam param = LoadFontParam(kind, capacity, language, nominalSize);
    return std::make_unique<CAdvBitmapFont>(param, perGlyphStates);
}

void CreateMessageFont()
{
    // Further calls keep the existing font, so pointers handed out by GetMessageFont stay good.
    if (g_messageFont == nullptr) {
        float size = 40.0f;
        // The global takes over ownership as a plain pointer. The language is fixed at 0, and the
        // size written back is not kept.
        g_messageFont = CreateBitmapFont(0, 32, size, 0, 0.0f, 0.0f, false).release();
    }
}

// Null until CreateMessageFont has run.
CAdvBitmapFont* GetMessageFont() { return g_messageFont; }
