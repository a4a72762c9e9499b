/*
 * Checks the bitmap font from glyph data to draw call: layout into a queue of vertices, the
 * returned text rectangle, and the upload and pipeline of Draw. Make builds the parameter bytes in
 * memory in the compact or the full form, so positions can be worked out from the glyph table
 * above the fixture. Each glyph takes four vertices, so Vertices()[4 * n] is the first corner of
 * glyph n. The queue lasts until Clear, DrawAndClear or Rebuild, and indices keep counting across
 * several text calls.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "render/device/ccontext.h"
#include "render/draw2d/cbitmapfont.h"
#include "render/draw2d/drawfixture.h"
#include "fontparam/fontparamwriter.h"
#include "render/texture/ctexture.h"

namespace {

using namespace pel;
using pel::fontw::BuildFontParams;
using rendertest::DeviceTest;
using pel::fontw::Glyph;
using rendertest::ImageOf;

// Glyphs of both forms: 'A' and 'B' with offsets, 'C' with an advance of
// 10.5 pixels.
const std::vector<Glyph> kFontGlyphs = {
    {u'A', 16, 32, 10, 14, 1, -2, 12 << 4},
    {u'B', 40, 8, 8, 12, -1, 3, 9 << 4},
    {u'C', 0, 0, 6, 6, 0, 0, 0x00A8},
};

class FontTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        atlas = std::make_unique<CTexture>();
        ASSERT_EQ(atlas->CreatePlain(256, 128, 28, "font_atlas_0"), gfx::kOk);
    }
    // The order matters: the font was given the atlas as a raw pointer and goes first, and the
    // atlas goes before the device, whose Release deletes the textures still cached.
    void TearDown() override
    {
        font.reset();
        atlas.reset();
        DeviceTest::TearDown();
    }
    // Replaces the previous font, so a reference from an earlier call is dead afterwards. The
    // bytes stay in a member because the description carries only a pointer to them.
    CBitmapFont& Make(bool compact, uint32_t capacity = 64, std::vector<Glyph> glyphs = kFontGlyphs)
    {
        data = BuildFontParams(compact, glyphs, 18);
        BitmapFontDesc desc;
        desc.data = data.data();
        desc.dataSize = data.size();
        desc.capacity = capacity;
        desc.texture = atlas.get();
        desc.compact = compact ? 1 : 0;
        font = std::make_unique<CBitmapFont>(desc);
        return *font;
    }

    std::vector<uint8_t> data;
    std::unique_ptr<CTexture> atlas;
    std::unique_ptr<CBitmapFont> font;
};

void ExpectRect(const TextRect& r, float x, float y, float w, float h)
{
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.width, w);
    EXPECT_FLOAT_EQ(r.height, h);
}

TEST_F(FontTest, SetUpBuildsBuffersIndicesProgramAndDefaults)
{
    CBitmapFont& f = Make(false, 3);
    EXPECT_EQ(f.m_capacity, 3);
    EXPECT_EQ(f.m_queued, 0);
    EXPECT_EQ(f.m_uploadPending, 1);
    ASSERT_TRUE(f.m_vertexBuffer && f.m_indexBuffer);
    // 3 glyphs * 4 vertices * 20 bytes = 240; the indices take 3 * 6 * 2 = 36 bytes.
    EXPECT_EQ(f.m_vertexBuffer->m_desc.byteWidth, 240u);
    EXPECT_EQ(f.m_vertexBuffer->m_desc.structureStride, 20u);
    const auto indices = ImageOf(f.m_indexBuffer->m_buffer);
    ASSERT_EQ(indices.size(), 36u);
    // The second glyph starts at vertex 4 and at byte 12 of the indices. Its two triangles share
    // the edge 5-6.
    const uint16_t second[6] = {4, 5, 6, 5, 7, 6};
    EXPECT_EQ(std::memcmp(indices.data() + 12, second, 12), 0);
    ASSERT_NE(f.m_shader, nullptr);
    EXPECT_EQ(FindShader("DrawFontShader"), f.m_shader);
    EXPECT_EQ(f.m_shader->m_result, gfx::kOk);
    ASSERT_EQ(f.m_shader->m_uniformBlocks.size(), 1u);
    // A 4 x 4 float matrix of 64 bytes and a colour of 16.
    EXPECT_EQ(f.m_shader->m_uniformBlocks[0].size, 80u);
    const auto& elements = f.m_shader->m_layout->GetElements();
    ASSERT_EQ(elements.size(), 3u);
    // The position fills bytes 0 to 7, the packed colour 8 to 11 and the texture coordinates 12 to
    // 19, which makes up the stride of 20.
    EXPECT_EQ(elements[1].byteOffset, 8u);
    EXPECT_EQ(elements[2].byteOffset, 12u);
    EXPECT_EQ(f.m_matrix, device->m_screenMatrix);
    // Glyph records are in texels; these factors turn them into texture coordinates.
    EXPECT_FLOAT_EQ(f.m_inverseWidth, 1.0f / 256);
    EXPECT_FLOAT_EQ(f.m_inverseHeight, 1.0f / 128);
    EXPECT_EQ(f.m_rasterizer.m_state->GetDesc().cullMode, gfx::CullMode::None);
    ASSERT_TRUE(f.m_sampler && f.m_sampler->m_base);
    EXPECT_EQ(f.m_sampler->m_base->GetDesc().addressU, gfx::AddressMode::Wrap);
    EXPECT_EQ(f.m_sampler->m_base->GetDesc().addressV, gfx::AddressMode::Wrap);

    // A second font shares the program.
    CBitmapFont other(data.data(), data.size(), atlas.get(), 1, 0);
    EXPECT_EQ(other.m_shader, f.m_shader);
}

TEST_F(FontTest, AnEmptyTextCoversOneLineAndQueuesNothing)
{
    for (bool compact : {true, false}) {
        CBitmapFont& f = Make(compact);
        f.m_lineSpacing = 3.0f;
        const float lineHeight = compact ? 20.0f : 16.0f; // record 65 of height 18; 'A' of height 14
        EXPECT_FLOAT_EQ(f.m_lineHeight, lineHeight);
        // The rectangle has a margin of 2 pixels on every side: (10, 20) becomes (8, 18), and an
        // empty line of width 0 becomes 4 wide.
        ExpectRect(f.AddTextWide(10, 20, u"", Color4f{}), 8, 18, 4, lineHeight + 3 + 4);
        EXPECT_EQ(f.m_queued, 0);
        // Only missing glyphs lay out the same rectangle; the compact table
        // ends at 127.
        ExpectRect(f.AddTextWide(10, 20, u"xyz\u3042", Color4f{}), 8, 18, 4, lineHeight + 3 + 4);
        EXPECT_EQ(f.m_queued, 0);
    }
}

TEST_F(FontTest, ALineFeedStartsTheNextLineAtTheLeftEdge)
{
    for (bool compact : {true, false}) {
        CBitmapFont& f = Make(compact);
        f.m_lineSpacing = 2.0f;
        // In the compact form this is 20 + 2 = 22, which puts B's top at 50 + 22 + 3 = 75.
        const float step = f.m_lineHeight + 2.0f;
        const Color4f red{1, 0, 0, 1};
        const TextRect r = f.AddTextWide(100, 50, u"A\nB", red);
        ASSERT_EQ(f.m_queued, 2);
        const GlyphVertex* v = f.Vertices();
        // A: (x + 1, y - 2), 10 x 14, texels (16, 32) of 256 x 128.
        EXPECT_FLOAT_EQ(v[0].x, 101);
        EXPECT_FLOAT_EQ(v[0].y, 48);
        EXPECT_FLOAT_EQ(v[3].x, 111);
        EXPECT_FLOAT_EQ(v[3].y, 62);
        EXPECT_FLOAT_EQ(v[0].u, 16.0f / 256);
        EXPECT_FLOAT_EQ(v[3].u, 26.0f / 256);
        EXPECT_FLOAT_EQ(v[0].v, 32.0f / 128);
        EXPECT_FLOAT_EQ(v[3].v, 46.0f / 128);
        EXPECT_EQ(v[1].color, PackColorRGBA8(red));
        // B on the second line: (x - 1, y + step + 3).
        EXPECT_FLOAT_EQ(v[4].x, 99);
        EXPECT_FLOAT_EQ(v[4].y, 50 + step + 3);
        // The width is that of the widest line, A's advance of 12 against B's 9, plus the margin.
        // Both lines count with their spacing in the height.
        ExpectRect(r, 98, 48, 12 + 4, 2 * step + 4);
        EXPECT_EQ(f.m_textColor.g, 0.0f);
    }
}

TEST_F(FontTest, TheAdvanceMovesByWholePixelsPlusLetterSpacing)
{
    CBitmapFont& f = Make(false);
    f.AddTextWide(0, 0, u"CA", Color4f{});
    ASSERT_EQ(f.m_queued, 2);
    // 0x00A8 is 168 sixteenths, or 10.5 pixels; the shift drops the half and leaves 10.
    EXPECT_FLOAT_EQ(f.Vertices()[4].x, 10 + 1); // 0x00A8 >> 4, then A's x offset
    f.m_letterSpacing = 1.5f;
    const TextRect r = f.AddTextWide(0, 0, u"CC", Color4f{});
    // The first call queued two glyphs, so vertex 12 belongs to the second C of this call: 10 +
    // 1.5 = 11.5. The spacing follows the last glyph too, hence a width of 23.
    EXPECT_FLOAT_EQ(f.Vertices()[12].x, 11.5f);
    EXPECT_FLOAT_EQ(r.width, 23 + 4);
}

TEST_F(FontTest, AFullQueueStopsTheText)
{
    CBitmapFont& f = Make(true, 2);
    const TextRect r = f.AddTextWide(0, 0, u"ABC", Color4f{});
    EXPECT_EQ(f.m_queued, 2);
    // C found no room, so its advance is missing from the rectangle as well.
    EXPECT_FLOAT_EQ(r.width, 12 + 9 + 4);
    f.AddTextWide(0, 0, u"A", Color4f{});
    EXPECT_EQ(f.m_queued, 2);
    f.Clear();
    EXPECT_EQ(f.m_queued, 0);
}

TEST_F(FontTest, PrintfFormatsAndAnEmptyFormatChangesNothing)
{
    CBitmapFont& f = Make(false, 64, {{u'1', 0, 0, 4, 4, 0, 0, 5 << 4}, {u'2', 8, 0, 4, 4, 0, 0, 5 << 4}});
    // Draw resets the upload flag, so the checks below can tell whether an empty format sets it
    // again.
    f.Draw(*ctx);
    EXPECT_EQ(f.m_uploadPending, 0);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-zero-length"
    // Unlike an empty text in AddTextWide, an empty format gives an all-zero rectangle without
    // margin or line height.
    ExpectRect(f.Printf(5, 5, ""), 0, 0, 0, 0);
    ExpectRect(f.PrintfColor(5, 5, Color4f{}, ""), 0, 0, 0, 0);
#pragma GCC diagnostic pop
    EXPECT_EQ(f.m_queued, 0);
    EXPECT_EQ(f.m_uploadPending, 0);

    const TextRect r = f.Printf(0, 0, "%d%s", 12, "1");
    EXPECT_EQ(f.m_queued, 3);
    EXPECT_FLOAT_EQ(r.width, 15 + 4);
    EXPECT_EQ(f.m_uploadPending, 1);
    // The colour of the coloured form becomes the current colour.
    f.PrintfColor(0, 0, Color4f{0, 1, 0, 1}, "%c", '2');
    // Three glyphs came from the first Printf, so vertex 12 starts the fourth, the "2".
    EXPECT_EQ(f.Vertices()[12].color, PackColorRGBA8(0, 1, 0, 1));
    f.Printf(0, 0, "1");
    EXPECT_EQ(f.Vertices()[16].color, PackColorRGBA8(0, 1, 0, 1));
    // A long result is cut at 1023 bytes.
    const std::string longText(1500, '1');
    f.Clear();
    f.m_capacity = 1; // only the rectangle matters here
    f.Printf(0, 0, "%s", longText.c_str());
    EXPECT_EQ(f.m_queued, 1);
}

TEST_F(FontTest, NarrowTextIsUtf8)
{
    CBitmapFont& f = Make(false, 64, {{u'\u3042', 0, 0, 20, 20, 0, 0, 21 << 4}, {u'A', 0, 0, 4, 4, 0, 0, 16}});
    EXPECT_FLOAT_EQ(f.m_lineHeight, 22.0f);
    // The three bytes are one character, U+3042. The literal is split because A is a hex digit and
    // would otherwise be read as part of the \x82 escape.
    const TextRect r = f.AddTextCurrent(0, 0, "\xE3\x81\x82" "A");
    EXPECT_EQ(f.m_queued, 2);
    // The advances are 21 and 1, plus the margin of 4.
    EXPECT_FLOAT_EQ(r.width, 22 + 4);
}

struct LineHeightCase {
    std::vector<Glyph> glyphs;
    float lineHeight;
};

TEST_F(FontTest, TheFullFormTakesItsLineHeightFromTheFirstGlyphFound)
{
    // The height is that of a reference glyph plus 2. U+3042 and U+573A each win over the A listed
    // before them, and U+573A also over U+FF21. With only B present there is no reference glyph
    // and the default of 22 applies, not B's 9 + 2.
    const LineHeightCase cases[] = {
        {{{u'A', 0, 0, 1, 9, 0, 0, 0}, {u'\u3042', 0, 0, 1, 20, 0, 0, 0}}, 22},
        {{{u'A', 0, 0, 1, 9, 0, 0, 0}, {u'\uFF21', 0, 0, 1, 30, 0, 0, 0}, {u'\u573A', 0, 0, 1, 24, 0, 0, 0}}, 26},
        {{{u'A', 0, 0, 1, 9, 0, 0, 0}}, 11},
        {{{u'B', 0, 0, 1, 9, 0, 0, 0}}, 22},
    };
    for (const LineHeightCase& c : cases) {
        EXPECT_FLOAT_EQ(Make(false, 4, c.glyphs).m_lineHeight, c.lineHeight);
    }
}

TEST_F(FontTest, ShortOrOutOfRangeDataLaysOutNothing)
{
    // A table entry whose record lies past the data is a missing glyph.
    data = BuildFontParams(false, kFontGlyphs);
    // The table has a two-byte entry per code unit, so D's lies at byte 68 * 2 = 136.
    pel::fontw::PutLe16(data, u'D' * 2, 3);
    CBitmapFont f(data.data(), data.size(), atlas.get(), 8, 0);
    f.AddTextWide(0, 0, u"DA", Color4f{});
    EXPECT_EQ(f.m_queued, 1);
    // The missing D takes no advance, so A stands at 0 plus its x offset of 1.
    EXPECT_EQ(f.Vertices()[0].x, 1.0f);

    // Too short for the table (full), or for 66 records (compact).
    const std::vector<uint8_t> compact = BuildFontParams(true, kFontGlyphs);
    const std::vector<uint8_t> full = BuildFontParams(false, kFontGlyphs);
    const struct {
        const std::vector<uint8_t>* bytes;
        std::size_t size;
        uint8_t compact;
    } shortCases[] = {{&compact, 256 + 65 * 12, 1}, {&compact, 100, 1}, {&full, 131071, 0}, {&full, 0, 0}};
    for (const auto& c : shortCases) {
        CBitmapFont s(c.bytes->data(), c.size, atlas.get(), 8, c.compact);
        EXPECT_FALSE(s.Params().Usable());
        EXPECT_FLOAT_EQ(s.m_lineHeight, 22.0f);
        s.AddTextWide(0, 0, u"ABC", Color4f{});
        EXPECT_EQ(s.m_queued, 0);
    }
    // A null pointer must count as no data even with a large size beside it.
    CBitmapFont none(nullptr, 500000, atlas.get(), 8, 0);
    none.AddTextWide(0, 0, u"ABC", Color4f{});
    EXPECT_EQ(none.m_queued, 0);
}

TEST_F(FontTest, CapacitiesThe16BitIndicesCannotReachAreRefused)
{
    // 16384 glyphs have 65536 vertices, and the last index, 65535, is the largest a uint16_t can
    // hold. One more glyph would need index 65539.
    EXPECT_EQ(Make(false, 16384).m_capacity, 16384);
    for (uint32_t n : {16385u, 0u, 0xFFFFFFFFu}) {
        CBitmapFont& f = Make(false, n);
        EXPECT_EQ(f.m_capacity, 0);
        // A refused capacity leaves the font without buffers, so adding text and drawing must both
        // do nothing.
        EXPECT_FALSE(f.m_vertexBuffer);
        f.AddTextWide(0, 0, u"AB", Color4f{});
        EXPECT_EQ(f.m_queued, 0);
        Log().Clear();
        f.Draw(*ctx);
        EXPECT_TRUE(Log().Draws().empty());
    }
}

TEST_F(FontTest, DrawUploadsOnceAndDrawsEveryQueuedGlyph)
{
    CBitmapFont& f = Make(false);
    Eigen::Matrix4f m = Eigen::Matrix4f::Identity();
    // An entry off the diagonal makes the matrix unsymmetric, so a transposed upload would fail
    // the comparison below.
    m(0, 3) = 7.0f;
    f.SetMatrix(m);
    f.m_color = Color4f{0.5f, 0.25f, 1, 1};
    f.AddTextWide(0, 0, u"AB", Color4f{});
    // Drops the records of the set-up, so the counts below belong to this Draw alone.
    Log().Clear();
    f.Draw(*ctx);
    auto draws = Log().Draws();
    ASSERT_EQ(draws.size(), 1u);
    const auto& d = draws[0];
    EXPECT_EQ(d.kind, gfx::headless::DrawCall::Kind::DrawIndexed);
    // Two glyphs of six indices each.
    EXPECT_EQ(d.count, 12u);
    EXPECT_EQ(d.pipeline.topology, gfx::Topology::TriangleList);
    EXPECT_EQ(d.pipeline.indexBuffer, f.m_indexBuffer->m_buffer->GetId());
    ASSERT_FALSE(d.pipeline.vertexBuffers.empty());
    EXPECT_EQ(d.pipeline.vertexBuffers[0].buffer, f.m_vertexBuffer->m_buffer->GetId());
    EXPECT_EQ(d.pipeline.vertexBuffers[0].stride, 20u);
    EXPECT_EQ(d.pipeline.rasterizerState, f.m_rasterizer.m_state->GetId());
    EXPECT_EQ(d.pipeline.stages[int(gfx::ShaderStage::Pixel)].shaderResources.at(0),
              atlas->m_resourceView->GetId());
    EXPECT_EQ(rendertest::VertexConstantAt0(d), f.m_shader->m_uniformBuffers.at(0)->m_buffer->GetId());
    const auto block = ImageOf(f.m_shader->m_uniformBuffers.at(0)->m_buffer);
    ASSERT_EQ(block.size(), 80u);
    EXPECT_EQ(rendertest::MatrixAt(block), m);
    EXPECT_EQ(std::memcmp(block.data() + 64, &f.m_color, 16), 0);
    const auto vertices = ImageOf(f.m_vertexBuffer->m_buffer);
    // Only the queued part is compared: 2 glyphs * 4 vertices * 20 bytes = 160.
    EXPECT_EQ(std::memcmp(vertices.data(), f.Vertices(), 160), 0);
    EXPECT_EQ(f.m_uploadPending, 0);
    EXPECT_EQ(Log().Count("UpdateSubresource"), 2u); // the block and the vertices

    // Blend-table entry 1.
    const uint64_t fontBlend = d.pipeline.blendState;
    // Entry 0 goes in first so that the font's own blend state is no longer bound when entry 1 is
    // applied; otherwise a leftover state could pass the check.
    ApplyBlendState(0, *ctx);
    ApplyBlendState(1, *ctx);
    ctx->GetContext()->Draw(4, 0);
    EXPECT_EQ(Log().Draws().back().pipeline.blendState, fontBlend);

    Log().Clear();
    f.DrawAndClear(*ctx);
    EXPECT_EQ(Log().Count("UpdateSubresource"), 1u); // the block only
    EXPECT_EQ(Log().Draws().at(0).count, 12u);
    EXPECT_EQ(f.m_queued, 0);
    // Clearing the queue marks the vertices as changed, so the next Draw uploads again.
    EXPECT_EQ(f.m_uploadPending, 1);
}

// A font that lays out its own way: every text entry point follows it.
class ShoutingFont : public CBitmapFont {
public:
    using CBitmapFont::CBitmapFont;
    // Doubles each code unit, so the queue length shows whether a call went through this override:
    // "AB" gives 4 glyphs instead of 2.
    TextRect AddTextWide(float x, float y, const char16_t* text, const Color4f& color) override
    {
        ++calls;
        std::u16string doubled;
        for (const char16_t* c = text; *c; ++c) doubled += {*c, *c};
        return CBitmapFont::AddTextWide(x, y, doubled.c_str(), color);
    }
    int calls = 0;
};

TEST_F(FontTest, ASubclassLayoutIsWhatPrintfAndAddTextUse)
{
    data = BuildFontParams(false, kFontGlyphs);
    ShoutingFont f(data.data(), data.size(), atlas.get(), 16, 0);
    f.Printf(0, 0, "%s", "AB");
    EXPECT_EQ(f.m_queued, 4);
    f.AddTextCurrent(0, 0, "A");
    f.AddTextWideCurrent(0, 0, u"A");
    // The two calls add 2 glyphs each to the 4 from Printf, one through the narrow and one through
    // the wide entry point.
    EXPECT_EQ(f.m_queued, 8);
    EXPECT_EQ(f.calls, 3);
    CBitmapFont& base = f;
    // Called through a base reference to show that the layout call inside PrintfColor is virtual.
    base.PrintfColor(0, 0, Color4f{}, "%s", "B");
    EXPECT_EQ(f.calls, 4);
}

TEST_F(FontTest, RebuildStartsAgainFromTheNewData)
{
    CBitmapFont& f = Make(false, 4);
    f.AddTextWide(0, 0, u"AB", Color4f{});
    f.m_lineSpacing = 5.0f;
    const std::vector<uint8_t> compact = BuildFontParams(true, kFontGlyphs, 30);
    BitmapFontDesc desc;
    desc.data = compact.data();
    desc.dataSize = compact.size();
    desc.capacity = 8;
    desc.texture = atlas.get();
    desc.compact = 1;
    // Nothing carries over: the two queued glyphs and the line spacing are gone, and the form
    // changes from full to compact. The new height is 30 + 2, and the vertex buffer grows to 8 * 4
    // * 20 = 640 bytes.
    f.Rebuild(desc);
    EXPECT_EQ(f.m_capacity, 8);
    EXPECT_EQ(f.m_queued, 0);
    EXPECT_EQ(f.m_lineSpacing, 0.0f);
    EXPECT_FLOAT_EQ(f.m_lineHeight, 32.0f);
    EXPECT_EQ(f.m_vertexBuffer->m_desc.byteWidth, 640u);
}

} // namespace
