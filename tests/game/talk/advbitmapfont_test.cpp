/*
 * Exercises the talk font and the scene node that draws it, using a small hand-made parameter
 * block and a 256 x 128 atlas. A text goes through AddTextWide into a queue of quads, and the
 * tests read positions, texture coordinates, colours and counters straight from the vertices and
 * public fields. Most layout tests build the font with Make, change its fields, and then call Lay,
 * which clears and lays out again. The file tests add an archive manager and in-memory archives
 * for choosing and loading fonts. The node tests install a UI camera and read scissor rectangles
 * back from the log of draws.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "disc/arcbuilder.h"
#include "fontparam/fontparamwriter.h"
#include "game/talk/cadvbitmapfont.h"
#include "game/talk/cadvfontnode.h"
#include "game/talk/cmessage.h"
#include "render/camera/cuicamera.h"
#include "render/device/ccontext.h"
#include "render/devicefixture.h"
#include "render/model/cbone.h"
#include "render/texture/ctexture.h"
#include "storage/arc/carc.h"
#include "storage/arc/carcmng.h"
#include "storage/playdata/cplaydata.h"

namespace {

using pel::Color4f;
using pel::GlyphVertex;
namespace fontw = pel::fontw;

// Language numbers as the font code receives them. The tests below expect 1 to get a doubled
// second outline ring and 9 to get a non-zero line spacing.
constexpr int kAdvJa = 0;
constexpr int kAdvUs = 1;
constexpr int kAdvKr = 9;

// 'A' sits at texel (16, 32) of a 256 x 128 page with offsets (1, -2);
// 'B' advances by 0x00A8 (10 pixels and a half that is dropped); 'Z' is
// indexed past the records. The line height is 'A''s height + 2 = 16.
std::vector<fontw::Glyph> AdvGlyphs()
{
    // Each row is character, texel x and y, width, height, x and y offset, then the advance in
    // sixteenths of a pixel: 12 << 4 is 12 pixels, and 0x00A8 is 168 / 16 = 10.5. The characters
    // '<', 'C' and 'S' have glyphs on purpose, so that their absence from a CollectDrawable result
    // comes from the tag rule and not from a missing record.
    return {{u'A', 16, 32, 10, 14, 1, -2, 12 << 4}, {u'B', 40, 8, 8, 12, -1, 3, 0x00A8},
            {u'a', 0, 0, 8, 10, 0, 0, 8 << 4},      {u'b', 0, 0, 8, 10, 0, 0, 8 << 4},
            {u'c', 0, 0, 8, 10, 0, 0, 8 << 4},      {u'<', 0, 0, 8, 10, 0, 0, 8 << 4},
            {u'C', 0, 0, 8, 10, 0, 0, 8 << 4},      {u'S', 0, 0, 8, 10, 0, 0, 8 << 4}};
}

// The store's language without loading any archive.
class AdvLanguage : public CMessage {
public:
    // The tests declare one as a local and do not hand it to the font, so its lifetime decides
    // which language applies. Two of them should not overlap; use a block or a loop body for each.
    explicit AdvLanguage(int language) { m_language = language; }
};

// An archive held in memory, registered with the archive manager.
class AdvArc : public pel::CArc {
public:
    // The table pointer aims into m_block, so the vector must not be resized after this point.
    explicit AdvArc(std::vector<uint8_t> block) : m_block(std::move(block))
    {
        m_table = m_block.data();
        m_tableSize = m_block.size();
        // A block that does not parse leaves a null table, but the archive is registered all the
        // same.
        if (!CreateObjects(m_block.data(), m_block.size(), false)) m_table = nullptr;
        pel::CArcMng::GetInstance()->AddArc(this);
    }
    // m_block is destroyed before the base destructor runs, so the pointer into it is dropped
    // first.
    ~AdvArc() override { m_table = nullptr; }

private:
    std::vector<uint8_t> m_block;
};

// Vertex colours are packed with red in the lowest byte and alpha in the highest; opaque red is
// 0xFF0000FF.
uint8_t AlphaOf(const GlyphVertex& v) { return static_cast<uint8_t>(v.color >> 24); }
uint8_t RedOf(const GlyphVertex& v) { return static_cast<uint8_t>(v.color); }
uint8_t GreenOf(const GlyphVertex& v) { return static_cast<uint8_t>(v.color >> 8); }
uint8_t BlueOf(const GlyphVertex& v) { return static_cast<uint8_t>(v.color >> 16); }

// Supplies a device, an atlas texture, the parameter bytes and one font at a time. The font works
// from raw pointers to the bytes and the atlas, so both are created before it and the atlas is
// released after it.
class AdvFontTest : public rendertest::DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        atlas = std::make_unique<pel::CTexture>();
        // The page size is the divisor of the expected texture coordinates, so changing it changes
        // every u and v below.
        ASSERT_EQ(atlas->CreatePlain(256, 128, 28, "adv_atlas_0"), pel::gfx::kOk);
        data = fontw::BuildFontParams(false, AdvGlyphs());
        // Entry 500 lies far beyond the eight records, which makes 'Z' a character with an index
        // but no usable glyph.
        fontw::SetIndex(data, false, u'Z', 500);
    }
    void TearDown() override
    {
        // The font goes first because it was given the atlas pointer, and the atlas goes before
        // the device is torn down.
        font.reset();
        atlas.reset();
        DeviceTest::TearDown();
    }
    // Replaces the font of an earlier call, so references and Quad pointers taken before are
    // dangling afterwards. Capacity counts quads, not characters. Per-glyph states exist when the
    // last argument asks for them; otherwise States() is null.
    CAdvBitmapFont& Make(uint32_t capacity = 64, bool states = false)
    {
        font = std::make_unique<CAdvBitmapFont>(data.data(), data.size(), atlas.get(), capacity, uint8_t{0}, states);
        return *font;
    }
    // Lays the text out afresh, as the label does.
    pel::TextRect Lay(const char16_t* text, Color4f colour = Color4f{}, float x = 0, float y = 0)
    {
        // Without the clear the new quads would queue behind the old ones, and Quad(0) would still
        // show the earlier text.
        font->Clear();
        return font->AddTextWide(x, y, text, colour);
    }
    // A quad is four vertices: corner 0 is top left, corner 3 bottom right, 0 and 1 lie on the top
    // edge and 2 and 3 on the bottom one. There is no range check, so tests assert m_queued before
    // they read.
    const GlyphVertex* Quad(int n) const { return font->Vertices() + 4 * n; }

    // Fonts and nodes receive data.data(), so the vector must keep its storage while one of them
    // is alive.
    std::vector<uint8_t> data;
    std::unique_ptr<pel::CTexture> atlas;
    std::unique_ptr<CAdvBitmapFont> font;
};

TEST(AdvFontChoice, KindsAndLanguagesPickTheirFontAndSize)
{
    struct Case {
        int kind;
        int language;
        const char* name;
        float size;
    };
    // The rows cover kinds that change font with the language and kinds that share one. Kind 9
    // ends up with the same font and size as kind 6.
    const Case cases[] = {
        {2, kAdvUs, "SHORHB__", 40},      {2, kAdvJa, "K2", 48},        {3, kAdvKr, "K3", 48},
        {0, kAdvJa, "FOT-UDMarugo_LargePro-B", 48}, {0, kAdvKr, "KoreanAISK-R", 40}, {1, 10, "DFT_R9", 40},
        {1, 11, "DFGBFY7", 40},        {1, 2, "HOBBYWIR", 40},    {4, kAdvUs, "FOT-SeuratCapiePro-EB", 40},
        {4, kAdvJa, "FOT-UDMarugo_LargePro-B", 48}, {5, kAdvJa, "FOT-SeuratCapiePro-EB", 33},
        {6, kAdvJa, "FOT-SeuratCapiePro-EB", 40},   {9, kAdvUs, "FOT-SeuratCapiePro-EB", 40},
    };
    for (const Case& c : cases) {
        // The preset differs from the sizes the other rows expect, so those must write the size.
        // The kind 5 row expects 33 and would also pass if the size were left as given.
        float size = 33.0f;
        EXPECT_STREQ(GetFontName(c.kind, c.language, size), c.name) << c.kind << " " << c.language;
        EXPECT_FLOAT_EQ(size, c.size) << c.kind << " " << c.language;
    }
}

// The request -1 means "use the stored language". If the stored value is -1 as well, the lookup
// ends at the font of language 0.
TEST(AdvFontChoice, LanguageMinusOneIsThePlayDatasAndAStoredMinusOneIsJapanese)
{
    CPlaydata playdata;
    playdata.SetLanguage(kAdvKr);
    float size = 0.0f;
    EXPECT_STREQ(GetFontName(0, -1, size), "KoreanAISK-R");
    // Written straight into the options, past SetLanguage, to put the unset value there.
    playdata.Options().language = -1;
    EXPECT_STREQ(GetFontName(0, -1, size), "FOT-UDMarugo_LargePro-B");
}

// Adds the archive manager around the font fixture. AdvArc registers itself in its constructor, so
// the manager has to exist before Hold is called and has to outlast the archives.
class AdvFontFileTest : public AdvFontTest {
protected:
    void SetUp() override
    {
        AdvFontTest::SetUp();
        pel::CreateArcMng();
    }
    void TearDown() override
    {
        // The archives are destroyed while the manager they registered with still exists.
        arcs.clear();
        pel::DestroyArcMng();
        AdvFontTest::TearDown();
    }
    // Builds one archive holding the named files. Each file gets the same bytes, so the tests tell
    // files apart by address and not by content.
    void Hold(const std::vector<std::string>& names)
    {
        pel::tools::ArcBuilder b;
        // A failed assertion leaves this helper only; the calling test runs on without the
        // archive.
        for (const std::string& n : names) ASSERT_TRUE(b.AddData(n, 0, data));
        arcs.push_back(std::make_unique<AdvArc>(b.Build()));
    }
    std::vector<std::unique_ptr<AdvArc>> arcs;
};

TEST_F(AdvFontFileTest, TheParameterFileOfTheNameIsTakenWithItsSizeAndPage)
{
    // The file name is the font name plus "_param.bin", which gives three underscores after
    // SHORHB. The second file is the fallback font and is present so that a wrong fallback would
    // show up as a different address.
    Hold({"SHORHB___param.bin", "FOT-SeuratCapiePro-EB_param.bin"});
    pel::CTexture page;
    // The loader is not handed this texture. It finds it by name, the font name plus "_0".
    ASSERT_EQ(page.CreatePlain(4, 4, 28, "SHORHB___0"), pel::gfx::kOk);
    float size = 0.0f;
    const FontParam p = LoadFontParam(2, 24, kAdvUs, size);
    const auto entry = pel::CArcMng::GetInstance()->FindEntry("SHORHB___param.bin");
    // Comparing addresses proves which entry was taken, since both entries have equal contents.
    EXPECT_EQ(p.data, entry.data());
    EXPECT_EQ(p.dataSize, data.size());
    EXPECT_EQ(p.capacity, 24u);
    EXPECT_EQ(p.texture, &page);
    EXPECT_EQ(p.compact, 0);
    EXPECT_FLOAT_EQ(size, 40.0f);
}

TEST_F(AdvFontFileTest, AMissingFileTakesTheLastKindsAndWithThatMissingNothingIsQueued)
{
    // The archive lacks the font that kind 0 chooses, and holds just the one that serves as the
    // last resort.
    Hold({"FOT-SeuratCapiePro-EB_param.bin"});
    float size = 0.0f;
    const FontParam p = LoadFontParam(0, 16, kAdvUs, size);
    EXPECT_EQ(p.data, pel::CArcMng::GetInstance()->FindEntry("FOT-SeuratCapiePro-EB_param.bin").data());
    EXPECT_EQ(p.dataSize, data.size());

    // With the archives gone the fallback cannot be found either. The font object is still
    // created, but its parameters are not usable and added text queues nothing.
    arcs.clear();
    const std::unique_ptr<CAdvBitmapFont> none = CreateBitmapFont(0, 16, size, kAdvUs, 0, 0, false);
    EXPECT_EQ(none->Params().Usable(), false);
    none->AddTextWide(0, 0, u"AB", Color4f{});
    EXPECT_EQ(none->m_queued, 0);
}

TEST_F(AdvFontTest, FieldsStartAsTheFontNeedsThem)
{
    {
        // The block ends this language before the next one is declared.
        AdvLanguage korean(kAdvKr);
        EXPECT_FLOAT_EQ(Make().m_lineSpacing, 0.075f);
    }
    AdvLanguage us(kAdvUs);
    CAdvBitmapFont& f = Make();
    EXPECT_FLOAT_EQ(f.m_lineSpacing, 0.0f);
    EXPECT_FLOAT_EQ(f.m_lineHeight, 16.0f);
    EXPECT_FLOAT_EQ(f.m_rubyScale, 0.5f);
    EXPECT_FLOAT_EQ(f.m_margin[0], -2.0f);
    EXPECT_FLOAT_EQ(f.m_margin[3], 2.0f);
    EXPECT_TRUE(f.m_outlines[1].enabled);
    EXPECT_FLOAT_EQ(f.m_outlines[1].angleStep, 45.0f);
    EXPECT_EQ(f.States(), nullptr);
    // The game layout adds no margin.
    const pel::TextRect r = Lay(u"A", Color4f{}, 3, 4);
    EXPECT_FLOAT_EQ(r.x, 3.0f);
    EXPECT_FLOAT_EQ(r.y, 4.0f);
    EXPECT_FLOAT_EQ(r.width, 12.0f);
    // The returned height includes the starting y: 4 + 16 = 20. The width does not include the
    // starting x: it is the advance 12, not 15.
    EXPECT_FLOAT_EQ(r.height, 4.0f + 16.0f);
}

TEST_F(AdvFontTest, AQuadSitsAtThePenByOffsetsAndSizesTimesTheScale)
{
    Make();
    // Different factors for x and y, so that a swapped axis would be noticed.
    font->SetTextScale(2.0f, 3.0f);
    Lay(u"A", Color4f{}, 5, 7);
    ASSERT_EQ(font->m_queued, 1);
    const GlyphVertex* v = Quad(0);
    // Offsets are scaled along with the size: the left edge is 5 + 1 x 2 = 7 and the right one 7 +
    // 10 x 2 = 27; the top is 7 - 2 x 3 = 1 and the bottom 1 + 14 x 3 = 43.
    EXPECT_FLOAT_EQ(v[0].x, 5 + 1 * 2.0f);
    EXPECT_FLOAT_EQ(v[0].y, 7 - 2 * 3.0f);
    EXPECT_FLOAT_EQ(v[3].x, 5 + 2.0f + 10 * 2.0f);
    EXPECT_FLOAT_EQ(v[3].y, 7 - 6.0f + 14 * 3.0f);
    // Texture coordinates are texels divided by the page size and do not change with the text
    // scale.
    EXPECT_FLOAT_EQ(v[0].u, 16.0f / 256);
    EXPECT_FLOAT_EQ(v[0].v, 32.0f / 128);
    EXPECT_FLOAT_EQ(v[3].u, 26.0f / 256);
    EXPECT_FLOAT_EQ(v[3].v, 46.0f / 128);
}

TEST_F(AdvFontTest, TheAdvanceTakesItsWholePixelsPlusLetterSpacingAndMissingGlyphsAreCounted)
{
    Make();
    font->m_letterSpacing = 1.5f;
    // '?' has no record and 'Z' has a bad index. Both raise the skipped count and neither moves
    // the pen, so the width is 11.5 + 13.5 = 25.
    Lay(u"BA?Z");
    ASSERT_EQ(font->m_queued, 2);
    // The pen stands at 10 + 1.5 after 'B', and the last 1 is the x offset of 'A'.
    EXPECT_FLOAT_EQ(Quad(1)[0].x, 10 + 1.5f + 1);
    EXPECT_EQ(font->m_skipped, 2);
    EXPECT_FLOAT_EQ(font->m_measuredWidth, 10 + 1.5f + 12 + 1.5f);
}

TEST_F(AdvFontTest, LineFeedsStartALineAndReturnsAndFivesArePassedOver)
{
    Make();
    font->m_lineSpacing = 2.0f;
    // The carriage return and the 0x05 mark take no quad and no width, and unlike a missing glyph
    // they are not counted as skipped.
    const pel::TextRect r = Lay(u"A\r\x05\nA");
    ASSERT_EQ(font->m_queued, 2);
    EXPECT_FLOAT_EQ(Quad(1)[0].x, 1.0f);
    EXPECT_FLOAT_EQ(Quad(1)[0].y, Quad(0)[0].y + 16 + 2);
    // The second line begins at 18, and a whole line with its spacing is added below it: 18 + 16 +
    // 2 = 36.
    EXPECT_FLOAT_EQ(r.height, 18 + 16 + 2);
    EXPECT_EQ(font->m_skipped, 0);
}

TEST_F(AdvFontTest, OutlineRingsPerCharacterFollowTheScriptGroup)
{
    struct Case {
        int language;
        bool layer0;
        bool layer1;
        int perCharacter;
    };
    // A step of 45 degrees gives 360 / 45 = 8 copies in a ring. For language 1 the second layer
    // makes 16 from the same step, while language 0 stays at 8. The final 1 is the text glyph
    // itself, so "AB" takes 2 x 25 = 50 quads in the largest case.
    const Case cases[] = {
        {kAdvJa, true, true, 8 + 8 + 1}, {kAdvUs, true, true, 8 + 16 + 1}, {kAdvUs, false, true, 16 + 1},
        {kAdvUs, true, false, 8 + 1},    {kAdvKr, false, false, 1},
    };
    for (const Case& c : cases) {
        AdvLanguage language(c.language);
        Make(128);
        font->m_edgesOn = true;
        font->SetOutlineLayer(0, Color4f{0, 0, 0, 1}, 2.0f, 45.0f, c.layer0);
        font->SetOutlineLayer(1, Color4f{0, 0, 0, 1}, 3.0f, 45.0f, c.layer1);
        Lay(u"AB");
        EXPECT_EQ(font->m_queued, 2 * c.perCharacter) << c.language << c.layer0 << c.layer1;
    }
}

TEST_F(AdvFontTest, RingCopiesCircleThePenInTheLayersColours)
{
    AdvLanguage language(kAdvJa);
    Make();
    font->m_edgesOn = true;
    // A step of 90 degrees gives four copies. Layer 1 is switched off and must add neither quads
    // nor its green colour.
    font->SetOutlineLayer(0, Color4f{1, 0, 0, 1}, 2.0f, 90.0f, true);
    font->SetOutlineLayer(1, Color4f{0, 1, 0, 1}, 4.0f, 90.0f, false);
    Lay(u"A", Color4f{0, 0, 1, 1});
    // Four copies of layer 0, then the text.
    ASSERT_EQ(font->m_queued, 5);
    const float penX = 2.0f; // x + radius of layer 0
    // The circle starts at positive y and turns towards positive x: the offsets are radius x sin
    // and radius x cos of k x 90 degrees. The comparison is approximate because those sines and
    // cosines are not exact.
    const float dx[4] = {0, 2, 0, -2};
    const float dy[4] = {2, 0, -2, 0};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(Quad(k)[0].x, penX + dx[k] + 1, 1e-5) << k;
        EXPECT_NEAR(Quad(k)[0].y, dy[k] - 2, 1e-5) << k;
        EXPECT_EQ(RedOf(Quad(k)[0]), 255);
        EXPECT_EQ(BlueOf(Quad(k)[0]), 0);
    }
    // The text pass starts again at the same pen.
    EXPECT_FLOAT_EQ(Quad(4)[0].x, penX + 1);
    EXPECT_EQ(BlueOf(Quad(4)[0]), 255);
}

TEST_F(AdvFontTest, WithEdgesOnALineFeedStartsNoNewLine)
{
    Make();
    font->m_edgesOn = true;
    // Both layers are off, but their radii still take part in the spacing, as the positions below
    // show.
    font->m_outlines[0].enabled = false;
    font->m_outlines[1].enabled = false;
    const pel::TextRect r = Lay(u"A\nA");
    ASSERT_EQ(font->m_queued, 2);
    EXPECT_FLOAT_EQ(Quad(1)[0].y, Quad(0)[0].y);
    // Radius of layer 0 in front, 0.4 x radius of layer 1 after each glyph.
    EXPECT_FLOAT_EQ(Quad(0)[0].x, 1.0f + 1.0f);
    // The second glyph starts at 1 + 12 + 0.4 = 13.4 and its own offset brings it to 14.4.
    EXPECT_FLOAT_EQ(Quad(1)[0].x, 1.0f + 12 + 0.4f + 1.0f);
    EXPECT_FLOAT_EQ(r.height, 16 + 0 + 1 + 0);
}

TEST_F(AdvFontTest, AGradientGlyphIsTwoQuadsFromFirstToSecondToThird)
{
    Make();
    const Color4f stops[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
    font->SetGradientColours(stops);
    font->m_gradientOn = true;
    Lay(u"A");
    // The glyph is cut at half its height, 14 / 2 = 7, so a gradient glyph uses two quads of the
    // capacity.
    ASSERT_EQ(font->m_queued, 2);
    const GlyphVertex* upper = Quad(0);
    const GlyphVertex* lower = Quad(1);
    EXPECT_EQ(RedOf(upper[0]), 255);
    EXPECT_EQ(RedOf(upper[1]), 255);
    // Both halves carry the second colour where they meet, so no seam shows between them.
    EXPECT_EQ(GreenOf(upper[2]), 255);
    EXPECT_EQ(GreenOf(upper[3]), 255);
    EXPECT_EQ(GreenOf(lower[0]), 255);
    EXPECT_EQ(BlueOf(lower[2]), 255);
    EXPECT_EQ(BlueOf(lower[3]), 255);
    EXPECT_FLOAT_EQ(upper[0].y, -2.0f);
    EXPECT_FLOAT_EQ(upper[2].y, -2.0f + 7);
    EXPECT_FLOAT_EQ(lower[0].y, -2.0f + 7);
    EXPECT_FLOAT_EQ(lower[2].y, -2.0f + 14);
    // The texture is cut at the same place as the quad: 32 + 7 = 39 texels, then 32 + 14 = 46.
    EXPECT_FLOAT_EQ(upper[2].v, 39.0f / 128);
    EXPECT_FLOAT_EQ(lower[2].v, 46.0f / 128);
}

TEST_F(AdvFontTest, ColourRunsColourTheirCharactersAndGiveTheColourBack)
{
    Make();
    // A run is first character, end (not included) and RGBA, so this one colours characters 3 and
    // 4. Each call adds one list, and a page selects its list by m_colourRunList.
    font->AddColourRunList({{3, 5, 1, 0, 0, 1}});
    font->AddColourRunList({{1, 3, 1, 0, 0, 1}, {3, 5, 0, 1, 0, 1}});
    Lay(u"AAAAAAA", Color4f{1, 1, 1, 1});
    // White and red both have a full red channel, so for the first list it is the green channel
    // that tells them apart.
    const int firstRed[7] = {255, 255, 255, 255, 255, 255, 255};
    const int firstGreen[7] = {255, 255, 255, 0, 0, 255, 255};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(RedOf(Quad(i)[0]), firstRed[i]) << i;
        EXPECT_EQ(GreenOf(Quad(i)[0]), firstGreen[i]) << i;
    }
    // The next page's list: two runs that touch hand over directly.
    font->m_colourRunList = 1;
    Lay(u"AAAAAAA", Color4f{1, 1, 1, 1});
    // Characters 1 and 2 are red, 3 and 4 green. At 3 the first run ends and the second begins,
    // with no character in the text colour between them.
    const int red[7] = {255, 255, 255, 0, 0, 255, 255};
    const int green[7] = {255, 0, 0, 255, 255, 255, 255};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(RedOf(Quad(i)[0]), red[i]) << i;
        EXPECT_EQ(GreenOf(Quad(i)[0]), green[i]) << i;
    }
    // Also sets the selected list back to 0. Character 3, which the first list coloured red, is
    // then white again.
    font->ClearColourRuns();
    EXPECT_EQ(font->m_colourRunList, 0u);
    Lay(u"AAAA", Color4f{1, 1, 1, 1});
    EXPECT_EQ(GreenOf(Quad(3)[0]), 255);
}

TEST_F(AdvFontTest, ARubyReadingIsCentredOverItsBaseAtHalfSize)
{
    Make();
    font->m_rubyOn = true;
    RubyGroup g;
    // Positions count characters of the laid-out text and the ends are not included. The reading
    // stands in the text right behind its base: "AB" is the base, the next "AA" the reading, and
    // the last 'A' ordinary text.
    g.baseStart = 0;
    g.baseEnd = 2;
    g.readingStart = 2;
    g.readingEnd = 4;
    g.readingLength = 2;
    g.reading = u"AA";
    font->AddRubyList({g});
    const float w = 2 * (0.5f * 12); // two readings of advance 12 at half size
    // The width is known as soon as the list is added, before any layout.
    EXPECT_FLOAT_EQ(font->m_rubyLists[0][0].readingWidth, w);
    Lay(u"ABAAA");
    ASSERT_EQ(font->m_queued, 5);
    const RubyGroup& laid = font->m_rubyLists[0][0];
    EXPECT_FLOAT_EQ(laid.baseStartX, 0.0f);
    EXPECT_FLOAT_EQ(laid.baseEndX, 22.0f);
    EXPECT_EQ(laid.glyphsAtBaseEnd, 2);
    // The middle of the base is 11 and half the reading 6, so the reading starts at 5. Its pen is
    // raised by 16 x 0.8 x 0.5 = 6.4.
    const float start = (0.0f + 22.0f) / 2 - w / 2;
    const float top = 0.0f - 16 * 0.8f * 0.5f;
    EXPECT_FLOAT_EQ(Quad(2)[0].x, start + 1 * 0.5f);
    EXPECT_FLOAT_EQ(Quad(2)[0].y, top - 2 * 0.5f);
    EXPECT_FLOAT_EQ(Quad(2)[3].x - Quad(2)[0].x, 5.0f);
    EXPECT_FLOAT_EQ(Quad(2)[3].y - Quad(2)[0].y, 7.0f);
    // The pen moves by half the advance, 6, and the glyph offset is halved too: 5 + 6 + 0.5 =
    // 11.5.
    EXPECT_FLOAT_EQ(Quad(3)[0].x, start + 6 + 0.5f);
    // After the reading the pen is back behind the base, full size.
    EXPECT_FLOAT_EQ(Quad(4)[0].x, 22.0f + 1);
    EXPECT_FLOAT_EQ(Quad(4)[3].x - Quad(4)[0].x, 10.0f);
    EXPECT_FALSE(font->m_drawingRuby);
}

TEST_F(AdvFontTest, VertexColoursAreChannelsTimes255AndTheGlobalAlphaScalesAlphas)
{
    Make();
    Lay(u"A", Color4f{0.5f, 0.25f, 1.0f, 1.0f});
    for (int c = 0; c < 4; ++c) {
        // The product is cut, not rounded: 0.5 x 255 = 127.5 becomes 127 and 0.25 x 255 = 63.75
        // becomes 63.
        EXPECT_EQ(RedOf(Quad(0)[c]), 127);
        EXPECT_EQ(GreenOf(Quad(0)[c]), 63);
        EXPECT_EQ(BlueOf(Quad(0)[c]), 255);
        EXPECT_EQ(AlphaOf(Quad(0)[c]), 255);
    }
    font->SetAlpha(0.5f);
    // Channels outside 0..1 are clamped before packing; otherwise they would spill over the byte.
    Lay(u"A", Color4f{2.0f, -1.0f, 1.0f, 1.0f});
    EXPECT_EQ(RedOf(Quad(0)[0]), 255);
    EXPECT_EQ(GreenOf(Quad(0)[0]), 0);
    EXPECT_EQ(AlphaOf(Quad(0)[0]), 127);
}

TEST_F(AdvFontTest, PerGlyphAlphasReplaceTheColoursAndOutliveALayout)
{
    Make(64, true);
    ASSERT_NE(font->States(), nullptr);
    Lay(u"AAAA", Color4f{1, 1, 1, 0.5f});
    ASSERT_EQ(font->FilledStates(), 4);
    // A used state's alpha (1 at first) stands in for the colour's.
    EXPECT_EQ(AlphaOf(Quad(0)[0]), 255);
    // Cleared by hand so that the next call can be seen to ask for an upload again.
    font->m_uploadPending = 0;
    font->SetGlyphAlpha(2, 0.3f);
    EXPECT_EQ(font->m_uploadPending, 1);
    // 0.3 x 255 = 76.5 is cut to 76, and the four corners of the glyph change together, without a
    // new layout.
    for (int c = 0; c < 4; ++c) EXPECT_EQ(AlphaOf(Quad(2)[c]), 76) << c;
    EXPECT_EQ(AlphaOf(Quad(1)[0]), 255);
    EXPECT_FLOAT_EQ(font->GetGlyphAlpha(2), 0.3f);
    // Clear empties the queue but leaves the stored alphas, so a new text fades in from the old
    // values unless the states are reset or set first.
    Lay(u"AAAA", Color4f{1, 1, 1, 0.5f});
    EXPECT_FLOAT_EQ(font->GetGlyphAlpha(2), 0.3f);
    EXPECT_EQ(AlphaOf(Quad(2)[3]), 76);
    // Out of range: nothing changes and 1 is read.
    font->SetGlyphAlpha(4, 0.0f);
    font->SetGlyphAlpha(-1, 0.0f);
    EXPECT_FLOAT_EQ(font->GetGlyphAlpha(4), 1.0f);
    EXPECT_FLOAT_EQ(font->GetGlyphAlpha(-1), 1.0f);
}

TEST_F(AdvFontTest, OpaqueCountsOnAHalfRevealedText)
{
    Make(64, true);
    Lay(u"AAAA");
    font->SetAllGlyphAlpha(0.0f);
    font->SetGlyphAlpha(0, 1.0f);
    // Values above 1 are stored as 1, so the glyph counts as opaque.
    font->SetGlyphAlpha(1, 1.5f);
    EXPECT_FLOAT_EQ(font->GetGlyphAlpha(1), 1.0f);
    EXPECT_EQ(font->CountOpaqueGlyphs(), 2);
    EXPECT_TRUE(font->FirstGlyphsOpaque(2));
    EXPECT_FALSE(font->FirstGlyphsOpaque(3));
    // Asking for more glyphs than were laid out gives false.
    EXPECT_FALSE(font->FirstGlyphsOpaque(5));
    EXPECT_FALSE(font->AllGlyphsOpaque());
    // Each sum is clamped: the two opaque glyphs stay at 1, and the others go from 0 to 0.6 and
    // then to 1 instead of 1.2.
    font->AddAllGlyphAlpha(0.6f);
    EXPECT_FLOAT_EQ(font->GetGlyphAlpha(3), 0.6f);
    font->AddAllGlyphAlpha(0.6f);
    EXPECT_TRUE(font->AllGlyphsOpaque());
    EXPECT_EQ(font->CountOpaqueGlyphs(), 4);
    font->SetAllGlyphAlpha(0.0f);
    // This is the call that brings the alphas back to 1.
    font->ResetGlyphStates();
    EXPECT_FLOAT_EQ(font->GetGlyphAlpha(0), 1.0f);
}

TEST_F(AdvFontTest, CapacityStopsTheLayout)
{
    Make(4);
    Lay(u"AAAAAA");
    EXPECT_EQ(font->m_queued, 4);
    // Now each letter needs two quads, so two letters fill the four places.
    font->m_gradientOn = true;
    Lay(u"AAAAAA");
    EXPECT_EQ(font->m_queued, 4);
}

TEST_F(AdvFontTest, ClearEmptiesTheQueueAndRewindsRunsAndRuby)
{
    Make(64, true);
    font->AddColourRunList({{0, 1, 1, 0, 0, 1}});
    Lay(u"AA");
    // The fields are set by hand as if the layout had stopped in the middle of a reading. Clear
    // must end that state and put the pen back at the saved x of 7.
    font->m_colourRun = 1;
    font->m_rubyGroup = 3;
    font->m_drawingRuby = true;
    font->m_savedPenX = 7;
    font->Clear();
    EXPECT_EQ(font->m_queued, 0);
    EXPECT_EQ(font->FilledStates(), 0);
    EXPECT_EQ(font->m_colourRun, 0u);
    EXPECT_EQ(font->m_rubyGroup, 0u);
    EXPECT_FALSE(font->m_drawingRuby);
    EXPECT_FLOAT_EQ(font->m_penX, 7.0f);
}

TEST_F(AdvFontTest, CollectDrawableCopiesGlyphsUpToTheLimitAndSkipsTagHeads)
{
    Make();
    struct Case {
        std::u16string text;
        int limit;
        std::u16string out;
    };
    // A '<' is dropped as the head of a tag together with a 'C' or "CS" behind it. The rows ending
    // in "<", "<C" and "<CS" check that the look-ahead stops at the end of the text. A limit of
    // zero or less gives an empty result.
    const Case cases[] = {
        {u"abc", 2, u"ab"},         {u"abc", 9, u"abc"},    {u"a\r\nb>c", 9, u"abc"},
        {u"a<xb", 9, u"ab"},        {u"a<Cxb", 9, u"ab"},   {u"a<CSxb", 9, u"ab"},
        {u"ab<", 9, u"ab"},         {u"ab<C", 9, u"ab"},    {u"ab<CS", 9, u"ab"},
        {u"aZ?b", 9, u"ab"},        {u"abc", 0, u""},       {u"abc", -3, u""},
    };
    for (const Case& c : cases) {
        // Exactly the text's characters, with nothing after them.
        const std::vector<char16_t> exact(c.text.begin(), c.text.end());
        // The old content shows that the output is replaced, even when nothing is collected.
        std::u16string out = u"stale";
        const int n = font->CollectDrawable(std::u16string_view(exact.data(), exact.size()), out, c.limit);
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(n, static_cast<int>(c.out.size()));
    }
}

TEST_F(AdvFontTest, CollectDrawableStopsWhenTheQueueIsFull)
{
    // The two letters use up both places. What is collected is bounded by the room left in the
    // queue as well as by the limit.
    Make(2);
    Lay(u"aa");
    std::u16string out;
    EXPECT_EQ(font->CollectDrawable(u"abc", out, 9), 0);
}

TEST_F(AdvFontTest, TheMessageFontIsMadeOnce)
{
    CreateMessageFont();
    CAdvBitmapFont* first = GetMessageFont();
    ASSERT_NE(first, nullptr);
    // The second call must keep the existing font, as others may already hold the pointer.
    CreateMessageFont();
    EXPECT_EQ(GetMessageFont(), first);
    EXPECT_EQ(first->Capacity(), 32);
    EXPECT_EQ(first->States(), nullptr);
}

// Puts a 1920 x 1080 orthographic camera in front of the 1280 x 720 target. Clip rectangles are
// given in camera units from the centre with y upwards, while scissors are target pixels from the
// top left with y downwards.
class AdvNodeTest : public AdvFontTest {
protected:
    void SetUp() override
    {
        AdvFontTest::SetUp();
        camera.Setup(1920, 1080, pel::CUICamera::kModeOrtho);
        camera.m_zoom = 1.0f;
        camera.UpdateAll();
        // The current camera is a global. The earlier one is restored in TearDown because this one
        // dies with the fixture.
        previous = pel::currentUICamera;
        pel::currentUICamera = &camera;
    }
    void TearDown() override
    {
        pel::currentUICamera = previous;
        AdvFontTest::TearDown();
    }
    // Gives the scissors in force at the last logged draw, or none if nothing was drawn. Callers
    // therefore assert the size before they index.
    std::vector<pel::gfx::ScissorRect> DrawScissors()
    {
        const auto draws = Log().Draws();
        return draws.empty() ? std::vector<pel::gfx::ScissorRect>{} : draws.back().pipeline.scissors;
    }
    void ExpectScissor(const pel::gfx::ScissorRect& r, int left, int top, int right, int bottom)
    {
        EXPECT_EQ(r.left, left);
        EXPECT_EQ(r.top, top);
        EXPECT_EQ(r.right, right);
        EXPECT_EQ(r.bottom, bottom);
    }

    pel::CUICamera camera;
    pel::CUICamera* previous = nullptr;
};

TEST_F(AdvNodeTest, AHiddenNodeDrawsNothing)
{
    CAdvFontNode node;
    node.CreateFontFromTexture(data.data(), data.size(), atlas.get(), 16, false);
    ASSERT_NE(node.GetFont(), nullptr);
    EXPECT_EQ(node.GetFont()->States(), nullptr);
    // Text is queued first, so the missing draw can be put down to the visibility alone. The same
    // node shown again draws once for both letters.
    node.GetFont()->AddTextWide(0, 0, u"AB", Color4f{});
    pel::SetNodeVisible(&node, false);
    const size_t before = Log().Draws().size();
    node.Draw(*ctx, Eigen::Matrix4f::Identity());
    EXPECT_EQ(Log().Draws().size(), before);
    pel::SetNodeVisible(&node, true);
    node.Draw(*ctx, Eigen::Matrix4f::Identity());
    EXPECT_EQ(Log().Draws().size(), before + 1);
}

TEST_F(AdvNodeTest, TheClipIsTheRectangleScaledByTheBackBufferAboutTheCentre)
{
    // 1280 x 720: 2/3 of the 1920-wide layout.
    CAdvFontNode node;
    // The second member of the parameters is the capacity and the last one the size of the data in
    // bytes.
    node.CreateFont(FontParam{data.data(), 16, atlas.get(), 0, 0, data.size()});
    node.GetFont()->AddTextWide(0, 0, u"A", Color4f{});
    node.m_clipEnabled = 1;
    // The half width 300 becomes 300 x 2/3 = 200 pixels and the half height 60 becomes 40, around
    // the centre (640, 360).
    node.SetClipRect(-300, -60, 600, 120);
    node.Draw(*ctx, Eigen::Matrix4f::Identity());
    auto scissors = DrawScissors();
    ASSERT_EQ(scissors.size(), 1u);
    ExpectScissor(scissors[0], 640 - 200, 360 - 40, 640 + 200, 360 + 40);
    // After the draw the whole target again.
    node.GetFont()->Draw(*ctx);
    scissors = DrawScissors();
    ASSERT_EQ(scissors.size(), 1u);
    ExpectScissor(scissors[0], 0, 0, 1280, 720);

    // Under a parent, at the parent's stored translation and the camera's
    // scale.
    pel::CBone parent;
    parent.m_translation = Eigen::Vector3f(150, 30, 0);
    // The world matrix has to be current before the node stores its parent's translation.
    parent.UpdateWorldMatrix(nullptr, 0);
    pel::geom::AddChildNode(&parent, &node);
    node.StoreTranslation();
    EXPECT_EQ(node.m_storedTranslation, Eigen::Vector3f(150, 30, 0));
    // With y turned over, the upper edge is (30 + 60) x 4/3 = 120 pixels above the centre and the
    // lower one (30 - 60) x 4/3 = -40, which is 40 below it.
    camera.m_zoom = 2.0f;
    node.Draw(*ctx, Eigen::Matrix4f::Identity());
    scissors = DrawScissors();
    ASSERT_EQ(scissors.size(), 1u);
    // x: (150 - 300) x 2 x 2/3 = -200 .. (150 + 300) x 4/3 = 600.
    ExpectScissor(scissors[0], 640 - 200, 360 - 120, 640 + 600, 360 + 40);
    // Unlinked while both are alive, because both are locals of this test.
    pel::geom::RemoveChildNode(&parent, &node);
}

TEST_F(AdvNodeTest, AClipPastTheTargetIsCutToItAndANaNClipClipsNothing)
{
    CAdvFontNode node;
    node.CreateFont(FontParam{data.data(), 16, atlas.get(), 0, 0, data.size()});
    node.GetFont()->AddTextWide(0, 0, u"A", Color4f{});
    node.m_clipEnabled = 1;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Row {
        float x, y, w, h;
        int left, top, right, bottom;
    };
    // The first row starts at the centre and grows right and up, so it ends as the upper right
    // quarter. The value 1e30 does not fit an integer, so it has to be cut while still a float. In
    // the second row -inf + inf leaves the right edge undefined, and the whole target is expected
    // as in the NaN rows.
    for (const Row& row : {Row{0, 0, 1e30f, 1e30f, 640, 0, 1280, 360}, Row{-inf, -1e12f, inf, 3e12f, 0, 0, 1280, 720},
                           Row{nan, 0, 10, 10, 0, 0, 1280, 720}, Row{0, 0, 10, nan, 0, 0, 1280, 720}}) {
        SCOPED_TRACE(row.x);
        node.SetClipRect(row.x, row.y, row.w, row.h);
        node.Draw(*ctx, Eigen::Matrix4f::Identity());
        const auto scissors = DrawScissors();
        ASSERT_EQ(scissors.size(), 1u);
        ExpectScissor(scissors[0], row.left, row.top, row.right, row.bottom);
    }
}

TEST_F(AdvNodeTest, WithoutTheClipFlagTheScissorIsLeftAlone)
{
    CAdvFontNode node;
    node.CreateFontFromTexture(data.data(), data.size(), atlas.get(), 16, false);
    node.GetFont()->AddTextWide(0, 0, u"A", Color4f{});
    // Setting a rectangle does not switch clipping on; m_clipEnabled does.
    node.SetClipRect(-300, -60, 600, 120);
    // The device call takes x, y, width and height, so the edges become 1, 2, 1 + 3 = 4 and 2 + 4
    // = 6.
    const int32_t small[1][4] = {{1, 2, 3, 4}};
    ctx->SetScissorRects(1, small);
    node.Draw(*ctx, Eigen::Matrix4f::Identity());
    const auto scissors = DrawScissors();
    ASSERT_EQ(scissors.size(), 1u);
    ExpectScissor(scissors[0], 1, 2, 4, 6);
}

TEST_F(AdvNodeTest, ABorrowedFontOutlivesTheNodeAndAnOwnedOneIsReplaced)
{
    CAdvBitmapFont& labelFont = Make();
    {
        CAdvFontNode node;
        node.CreateFontFromTexture(data.data(), data.size(), atlas.get(), 16, false);
        EXPECT_TRUE(node.OwnsFont());
        // The node's own font is given up here, and from now on it merely borrows the label's
        // font.
        node.SetFont(&labelFont);
        EXPECT_FALSE(node.OwnsFont());
        EXPECT_EQ(node.GetFont(), &labelFont);
        EXPECT_EQ(node.m_font, &labelFont);
    }
    // Still usable: the node did not delete it.
    labelFont.AddTextWide(0, 0, u"A", Color4f{});
    EXPECT_EQ(labelFont.m_queued, 1);
    CAdvFontNode node;
    node.SetFont(&labelFont);
    // Creating a font on top of a borrowed one makes the node an owner again and leaves the
    // borrowed font alone.
    node.CreateFont(FontParam{data.data(), 8, atlas.get(), 0, 0, data.size()});
    EXPECT_TRUE(node.OwnsFont());
    EXPECT_NE(node.GetFont(), &labelFont);
    EXPECT_EQ(node.GetFont()->Capacity(), 8);
}

} // namespace
