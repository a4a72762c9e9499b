/*
 * Checks colour packing, the table of quad forms, the sprite renderer's draws and the movie and
 * shell variants built on the same renderer. One buffer holds six forms of four vertices; the form
 * number picks the start vertex, and a uniform block carries matrix, crop and colour. The packing
 * and table tests need no device, while the others draw on the headless one and compare the
 * recorded calls and buffer bytes. Programs are found by name and shared between renderers, so the
 * order of set-up matters in the movie tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "render/device/ccontext.h"
#include "render/draw2d/drawfixture.h"
#include "render/draw2d/spriterenderer.h"
#include "render/drawmovieshader.h"

namespace {

using namespace pel;
using rendertest::DeviceTest;
using rendertest::ImageOf;
using rendertest::ReadAt;

TEST(PackColor, ClampsScalesAndTruncatesEachChannel)
{
    struct Row {
        float r, g, b, a;
        uint8_t bytes[4];
    };
    // NaN fails ordinary comparisons and has no defined conversion to an integer, so the clamp has
    // to turn it into 0 before the cast.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Row rows[] = {
        {1.5f, -0.2f, 0.5f, 1.0f, {255, 0, 127, 255}},
        {0.0f, 1.0f, 0.999f, 0.25f, {0, 255, 254, 63}},
        {nan, 2.0f, -1.0f, 0.5f, {0, 255, 0, 127}},
    };
    // Channels are clamped to 0..1, multiplied by 255 and cut, not rounded: 0.999 gives 254.745
    // and so 254, and 0.25 gives 63.75 and so 63.
    for (const Row& r : rows) {
        const uint32_t packed = PackColorRGBA8(r.r, r.g, r.b, r.a);
        EXPECT_EQ(packed, uint32_t{r.bytes[0]} | uint32_t{r.bytes[1]} << 8 | uint32_t{r.bytes[2]} << 16 |
                              uint32_t{r.bytes[3]} << 24);
        // Red is in the lowest byte, so on a little-endian machine the bytes lie in memory as r,
        // g, b, a, the order an R8G8B8A8 vertex colour is read in.
        uint8_t memory[4];
        std::memcpy(memory, &packed, 4);
        EXPECT_EQ(std::memcmp(memory, r.bytes, 4), 0) << r.r;
    }
    EXPECT_EQ(PackColorRGBA8(Color4f{}), 0xFFFFFFFFu);
}

// (x, y, u, v) of vertex i of the table.
struct TableVertex {
    float x, y, u, v;
};
// A vertex takes five floats. The one at index 2 is z, which is left out here and checked by the
// caller.
TableVertex VertexOf(const float* table, int i)
{
    const float* p = table + i * 5;
    return {p[0], p[1], p[3], p[4]};
}

TEST(SpriteTable, SixFormsInStripOrderTheLastThreeFlipped)
{
    float t[SpriteRenderer::kFloatCount];
    FillSpriteQuadVertices(t);
    // x0, x1, y0, y1 of forms 0-2.
    const float ranges[3][4] = {{-0.5f, 0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}};
    // Forms 3 to 5 repeat the positions of 0 to 2 and differ in v alone. Bit 0 of the corner
    // selects the right edge and bit 1 the second row, which is strip order. Form 4, corner 2 is
    // vertex 18: x -0.5, y 1, u 0 and, being flipped, v 0.
    for (int form = 0; form < 6; ++form) {
        const float* q = ranges[form % 3];
        for (int corner = 0; corner < 4; ++corner) {
            const TableVertex v = VertexOf(t, form * 4 + corner);
            const int right = corner & 1, row = corner >> 1;
            EXPECT_EQ(v.x, right ? q[1] : q[0]) << form << corner;
            EXPECT_EQ(v.y, row ? q[3] : q[2]) << form << corner;
            EXPECT_EQ(t[(form * 4 + corner) * 5 + 2], 0.0f);
            EXPECT_EQ(v.u, float(right));
            EXPECT_EQ(v.v, float(form < 3 ? row : 1 - row)) << form << corner;
        }
    }
}

class SpriteTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        ASSERT_EQ(InitSpriteRenderer(&r), &r);
        // Fatal, because the tests read the shader's buffers and layout without checking the
        // pointer again.
        ASSERT_NE(r.shader, nullptr);
        Log().Clear();
    }
    void TearDown() override
    {
        DestroySpriteRenderer(r);
        DeviceTest::TearDown();
    }

    // The one draw recorded since the log was cleared.
    gfx::headless::DrawCall OnlyDraw()
    {
        const auto draws = Log().Draws();
        EXPECT_EQ(draws.size(), 1u);
        // The size check above doesn't stop the function, so an empty log has to yield a default
        // draw; calling back() on an empty vector would be undefined.
        return draws.empty() ? gfx::headless::DrawCall{} : draws.back();
    }
    // Returns the bytes left by the latest draw. The next draw overwrites the same uniform buffer,
    // so a test must read them before it draws again.
    std::vector<uint8_t> Block() { return ImageOf(r.shader->m_uniformBuffers.at(0)->m_buffer); }

    SpriteRenderer r;
};

TEST_F(SpriteTest, SetUpMakesTheQuadTableProgramSamplersAndStates)
{
    ASSERT_TRUE(r.quadBuffer);
    // Six forms * 4 vertices * 20 bytes = 480.
    EXPECT_EQ(r.quadBuffer->m_desc.byteWidth, 480u);
    EXPECT_EQ(r.quadBuffer->m_desc.structureStride, 20u);
    float t[SpriteRenderer::kFloatCount];
    FillSpriteQuadVertices(t);
    const auto bytes = ImageOf(r.quadBuffer->m_buffer);
    ASSERT_EQ(bytes.size(), 480u);
    EXPECT_EQ(std::memcmp(bytes.data(), t, 480), 0);

    EXPECT_EQ(FindShader("DrawSpriteShader"), r.shader);
    EXPECT_EQ(r.shader->m_result, gfx::kOk);
    ASSERT_EQ(r.shader->m_uniformBlocks.size(), 1u);
    EXPECT_EQ(r.shader->m_uniformBlocks[0].name, "UniformBuffer");
    // A 64-byte matrix, then 16 bytes of crop and 16 of colour, which gives the offsets 0, 64 and
    // 80 tested below.
    EXPECT_EQ(r.shader->m_uniformBlocks[0].size, 96u);
    EXPECT_EQ(r.shader->FindUniform("uWorldViewProjection"), 0);
    EXPECT_EQ(r.shader->FindUniform("uTexCrop"), 64);
    EXPECT_EQ(r.shader->FindUniform("uColor"), 80);
    ASSERT_TRUE(r.shader->m_layout);
    const auto& elements = r.shader->m_layout->GetElements();
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(elements[0].semanticName, "POSITION");
    EXPECT_EQ(elements[1].semanticName, "TEXCOORD");
    EXPECT_EQ(elements[1].byteOffset, 12u);
    EXPECT_FALSE(r.shader->m_geometry);
    // In HLSL, clip discards the pixel when its argument is negative, so texels with alpha below
    // 0.004 write neither colour nor depth.
    EXPECT_NE(std::strstr(kDrawSpritePixelStage, "clip(texel.a - 0.004)"), nullptr);

    const gfx::AddressMode wrap = gfx::AddressMode::Wrap, clamp = gfx::AddressMode::Clamp;
    // The sampler index works as two bits: bit 0 wraps u and bit 1 wraps v. Index 1 therefore
    // wraps u and clamps v, and index 3 wraps both.
    const gfx::AddressMode modes[4][2] = {{clamp, clamp}, {wrap, clamp}, {clamp, wrap}, {wrap, wrap}};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(r.samplers[i].m_base);
        EXPECT_EQ(r.samplers[i].m_base->GetDesc().addressU, modes[i][0]) << i;
        EXPECT_EQ(r.samplers[i].m_base->GetDesc().addressV, modes[i][1]) << i;
        EXPECT_EQ(r.samplers[i].m_base->GetDesc().filter, gfx::Filter::MinMagMipLinear);
    }
    EXPECT_EQ(r.rasterizer.m_state->GetDesc().cullMode, gfx::CullMode::None);
    EXPECT_EQ(r.blendIndex, 1);
    EXPECT_EQ(r.samplerIndex, 0);
    EXPECT_EQ(r.depthState, GetDepthState(0));

    // A second set-up finds the program by name and registers no new one. Its buffer, samplers and
    // rasterizer state are its own and go away with it, while the program stays in use by the
    // first renderer.
    const std::size_t programs = ShaderCount();
    SpriteRenderer second;
    InitSpriteRenderer(&second);
    EXPECT_EQ(second.shader, r.shader);
    EXPECT_EQ(ShaderCount(), programs);
    DestroySpriteRenderer(second);
    EXPECT_FALSE(second.quadBuffer);
    EXPECT_FALSE(second.rasterizer.m_state);
    EXPECT_FALSE(second.samplers[3].m_base);
    EXPECT_EQ(Log().ErrorCount(), 0u);
}

TEST_F(SpriteTest, EachDrawRecordsItsBlockStatesAndFourVerticesOfItsForm)
{
    Eigen::Matrix4f m;
    // Sixteen different values make a transposed or shifted matrix visible. The block must match
    // Eigen's own memory order byte for byte, so the draw uploads the matrix as it stands.
    for (int i = 0; i < 16; ++i) m.data()[i] = float(i) + 0.5f;
    const SpriteCrop crop{0.25f, 0.5f, 0.125f, 0.0625f};
    const Color4f color{0.1f, 0.2f, 0.3f, 0.4f};
    for (int form = 0; form < 6; ++form) {
        // OnlyDraw expects a single recorded draw, so the log is emptied before each form.
        Log().Clear();
        DrawSprite(r, *ctx, nullptr, crop, color, form, m);
        const auto d = OnlyDraw();
        EXPECT_EQ(d.kind, gfx::headless::DrawCall::Kind::Draw);
        EXPECT_EQ(d.count, 4u);
        // Form 5 begins at vertex 20 and uses the last four of the 24 vertices.
        EXPECT_EQ(d.start, uint32_t(form * 4));
        EXPECT_EQ(d.pipeline.topology, gfx::Topology::TriangleStrip);
        ASSERT_EQ(d.pipeline.vertexBuffers.size(), 1u);
        EXPECT_EQ(d.pipeline.vertexBuffers[0].buffer, r.quadBuffer->m_buffer->GetId());
        EXPECT_EQ(d.pipeline.vertexBuffers[0].stride, 20u);
        EXPECT_EQ(d.pipeline.inputLayout, r.shader->m_layout->GetId());
        EXPECT_EQ(rendertest::VertexConstantAt0(d), r.shader->m_uniformBuffers[0]->m_buffer->GetId());
        const auto& pixel = d.pipeline.stages[int(gfx::ShaderStage::Pixel)];
        ASSERT_FALSE(pixel.samplers.empty());
        EXPECT_EQ(pixel.samplers[0], r.samplers[0].Selected()->GetId());
        EXPECT_EQ(d.pipeline.rasterizerState, r.rasterizer.m_state->GetId());
        EXPECT_EQ(d.pipeline.depthStencilState, GetDepthState(0)->m_state->GetId());

        const auto block = Block();
        ASSERT_EQ(block.size(), 96u);
        EXPECT_EQ(std::memcmp(block.data(), m.data(), 64), 0);
        EXPECT_EQ(std::memcmp(block.data() + 64, &crop, 16), 0);
        EXPECT_EQ(std::memcmp(block.data() + 80, &color, 16), 0);
    }
    // Blend-table entry 1: the same state a direct apply binds.
    const uint64_t spriteBlend = Log().Draws().back().pipeline.blendState;
    // Entry 0 is applied in between so that the match below comes from applying entry 1 and not
    // from state the sprite left bound. The bare draw is there to get the pipeline recorded.
    ApplyBlendState(0, *ctx);
    ApplyBlendState(1, *ctx);
    ctx->GetContext()->Draw(4, 0);
    EXPECT_EQ(Log().Draws().back().pipeline.blendState, spriteBlend);
    // Rules out a match between two draws that simply had no blend state bound.
    EXPECT_NE(spriteBlend, 0u);

    Log().Clear();
    // Form 6 would start at vertex 24, just past the table, and -1 before it. Both entry points
    // must drop such a form without drawing.
    DrawSprite(r, *ctx, nullptr, 6, m);
    DrawSprite(r, *ctx, nullptr, -1, m);
    DrawSpriteQuad(r, *ctx, nullptr, 6);
    EXPECT_TRUE(Log().Draws().empty());
    EXPECT_EQ(Log().ErrorCount(), 0u);
}

// The texture coordinates the vertex stage gives the drawn vertices, by
// position: the recorded quad table through the recorded crop.
struct Mapped {
    float x, y, u, v;
};
std::vector<Mapped> MappedVertices(const std::vector<uint8_t>& table, const std::vector<uint8_t>& block,
                                   uint32_t start)
{
    // The crop's first two floats scale the texture coordinates and the last two shift them. With
    // {0.5, 1, 0.5, 0}, u runs from 0 * 0.5 + 0.5 = 0.5 to 1 * 0.5 + 0.5 = 1, while v keeps its
    // range.
    const float cx = ReadAt<float>(block, 64), cy = ReadAt<float>(block, 68);
    const float cz = ReadAt<float>(block, 72), cw = ReadAt<float>(block, 76);
    std::vector<Mapped> out;
    for (uint32_t i = start; i < start + 4; ++i) {
        // In the 20-byte vertex, x and y are at bytes 0 and 4, u at 12 and v at 16; z at byte 8 is
        // not needed.
        const std::size_t at = i * 20;
        out.push_back({ReadAt<float>(table, at), ReadAt<float>(table, at + 4),
                       ReadAt<float>(table, at + 12) * cx + cz, ReadAt<float>(table, at + 16) * cy + cw});
    }
    return out;
}

TEST_F(SpriteTest, FormThreeIsFormZeroUpsideDownAndACropShowsItsPart)
{
    const Eigen::Matrix4f m = Eigen::Matrix4f::Identity();
    DrawSprite(r, *ctx, nullptr, 0, m);
    // The coordinates are worked out at once, since the second draw reuses the uniform buffer that
    // Block reads.
    const auto upright = MappedVertices(ImageOf(r.quadBuffer->m_buffer), Block(), OnlyDraw().start);
    Log().Clear();
    DrawSprite(r, *ctx, nullptr, 3, m);
    const auto flipped = MappedVertices(ImageOf(r.quadBuffer->m_buffer), Block(), OnlyDraw().start);
    ASSERT_EQ(upright.size(), 4u);
    ASSERT_EQ(flipped.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        // Position and u must agree corner by corner, so the flip comes from v alone. Mirrored
        // positions would also turn the picture but could change the triangles' winding.
        EXPECT_EQ(flipped[i].x, upright[i].x);
        EXPECT_EQ(flipped[i].y, upright[i].y);
        EXPECT_EQ(flipped[i].u, upright[i].u);
        EXPECT_EQ(flipped[i].v, 1.0f - upright[i].v) << i;
    }

    Log().Clear();
    // Scale 0.5 with offset 0.5 in u shows the right half of the texture across the whole quad, at
    // full height.
    DrawSprite(r, *ctx, nullptr, SpriteCrop{0.5f, 1.0f, 0.5f, 0.0f}, m);
    const auto half = MappedVertices(ImageOf(r.quadBuffer->m_buffer), Block(), OnlyDraw().start);
    float minU = 1e9f, maxU = -1e9f, minV = 1e9f, maxV = -1e9f;
    for (const Mapped& v : half) {
        minU = std::fmin(minU, v.u), maxU = std::fmax(maxU, v.u);
        minV = std::fmin(minV, v.v), maxV = std::fmax(maxV, v.v);
        EXPECT_EQ(v.u, v.x < 0 ? 0.5f : 1.0f); // the left edge samples the middle
    }
    EXPECT_EQ(minU, 0.5f);
    EXPECT_EQ(maxU, 1.0f);
    EXPECT_EQ(minV, 0.0f);
    EXPECT_EQ(maxV, 1.0f);
}

TEST_F(SpriteTest, TheShortFormsFillTheirDefaults)
{
    const Eigen::Matrix4f m = Eigen::Matrix4f::Identity();
    const SpriteCrop crop{0.5f, 0.5f, 0.25f, 0.25f};
    const SpriteCrop whole{};
    const Color4f tint{0.5f, 0.25f, 1.0f, 0.75f};
    const Color4f white{};
    // A row pairs one overload with the values it must end up using. The overloads have different
    // signatures, hence the callable; it captures by reference, which works because the rows run
    // inside this body.
    struct Row {
        std::function<void()> draw;
        SpriteCrop crop;
        Color4f color;
        uint32_t form;
    };
    // The types of the middle arguments pick the overload: a crop, a colour or an integer form.
    // Whatever is left out falls back to the default crop, white and form 0, while the matrix is
    // required and comes last.
    const Row rows[] = {
        {[&] { DrawSprite(r, *ctx, nullptr, m); }, whole, white, 0},
        {[&] { DrawSprite(r, *ctx, nullptr, crop, m); }, crop, white, 0},
        {[&] { DrawSprite(r, *ctx, nullptr, crop, tint, m); }, crop, tint, 0},
        {[&] { DrawSprite(r, *ctx, nullptr, crop, 4, m); }, crop, white, 4},
        {[&] { DrawSprite(r, *ctx, nullptr, tint, m); }, whole, tint, 0},
        {[&] { DrawSprite(r, *ctx, nullptr, tint, 5, m); }, whole, tint, 5},
        {[&] { DrawSprite(r, *ctx, nullptr, 2, m); }, whole, white, 2},
    };
    int i = 0;
    for (const Row& row : rows) {
        Log().Clear();
        row.draw();
        EXPECT_EQ(OnlyDraw().start, row.form * 4) << i;
        const auto block = Block();
        // The block is compared as raw bytes, so a colour written in the crop's place would show
        // up as well.
        EXPECT_EQ(std::memcmp(block.data() + 64, &row.crop, 16), 0) << i;
        EXPECT_EQ(std::memcmp(block.data() + 80, &row.color, 16), 0) << i;
        ++i;
    }
}

TEST_F(SpriteTest, DepthPresetsAndOwnStatesAreApplied)
{
    const Eigen::Matrix4f m = Eigen::Matrix4f::Identity();
    // A preset makes the renderer point at an entry of the shared depth-state table, here the
    // third index, and the next draw binds it.
    SetSpriteDepthPreset(r, 3);
    DrawSprite(r, *ctx, nullptr, m);
    EXPECT_EQ(OnlyDraw().pipeline.depthStencilState, GetDepthState(3)->m_state->GetId());

    DepthDesc desc;
    desc.depthTest = 1;
    desc.depthCompare = 7;
    CDepthState own(desc);
    // The renderer is given a pointer to the local state, which therefore has to outlive the draws
    // that use it.
    SetSpriteDepthState(r, &own);
    Log().Clear();
    DrawSprite(r, *ctx, nullptr, m);
    EXPECT_EQ(OnlyDraw().pipeline.depthStencilState, own.m_state->GetId());

    // The quad alone: no program or uniform write of its own.
    Log().Clear();
    // The quad draw still picks its form, so form 1 starts at vertex 4. It runs with the program
    // and uniform block the previous draw bound, so a caller must have those in place.
    DrawSpriteQuad(r, *ctx, nullptr, 1);
    EXPECT_EQ(OnlyDraw().start, 4u);
    EXPECT_EQ(Log().Count("SetShader"), 0u);
    EXPECT_EQ(Log().Count("UpdateSubresource"), 0u);
    // Points the renderer back at a table entry before the local state goes out of scope, so that
    // TearDown doesn't find a dangling pointer.
    SetSpriteDepthPreset(r, 0);
}

// The movie renderer and the shell's ask for a program under the same name, and whichever is set
// up first decides what both get. Here the movie set-up comes first; the next test covers the
// shell on its own.
TEST_F(DeviceTest, TheMovieVariantTakesTheMovieTableAndTheFirstMovieProgram)
{
    SpriteRenderer movie;
    ASSERT_EQ(InitMovieSpriteRenderer(&movie), &movie);
    float t[SpriteRenderer::kFloatCount];
    FillMovieQuadVertices(t);
    const auto bytes = ImageOf(movie.quadBuffer->m_buffer);
    ASSERT_EQ(bytes.size(), 480u);
    EXPECT_EQ(std::memcmp(bytes.data(), t, 480), 0);
    ASSERT_NE(movie.shader, nullptr);
    EXPECT_EQ(FindShader("DrawMovieShader"), movie.shader);
    EXPECT_EQ(movie.shader->m_result, gfx::kOk);
    EXPECT_TRUE(movie.shader->m_samplerBindings.empty()); // it reads texels, not samples
    EXPECT_EQ(movie.shader->m_textureBindings.size(), 1u);
    EXPECT_EQ(movie.blendIndex, 1);
    EXPECT_EQ(movie.depthState, GetDepthState(0));

    // Registered first, it is the program the shell's renderer gets too.
    SpriteRenderer shell;
    CreateSpriteRenderer(&shell);
    EXPECT_EQ(shell.shader, movie.shader);
    // Destroying the movie renderer drops its quad buffer; the shell has its own renderer object
    // and is destroyed separately.
    DestroyMovieSpriteRenderer(movie);
    EXPECT_FALSE(movie.quadBuffer);
    DestroySpriteRendererAt(&shell);
}

// With no movie set-up before it, the shell's creation registers its own program. The name is the
// same as the movie's, so the sampler binding is what tells the two apart: this program has one
// and the movie program has none.
TEST_F(DeviceTest, TheShellRendererIsASpriteRendererOverItsOwnProgram)
{
    SpriteRenderer shell;
    ASSERT_EQ(CreateSpriteRenderer(&shell), &shell);
    ASSERT_NE(shell.shader, nullptr);
    EXPECT_EQ(shell.shader->GetName(), "DrawMovieShader");
    EXPECT_EQ(shell.shader->FindSamplerSlot("sampler0"), 0u);
    EXPECT_EQ(shell.shader->m_samplerBindings.size(), 1u); // the shell's, not the movie program
    EXPECT_NE(FindShader("DrawSpriteShader"), nullptr);     // made by the sprite set-up first
    EXPECT_EQ(shell.depthState, GetDepthState(0));

    // Drawn as any sprite renderer: form 1 is the quad hanging below the origin.
    Log().Clear();
    DrawSprite(shell, *ctx, nullptr, 1, Eigen::Matrix4f::Identity());
    const auto draws = Log().Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].start, 4u);
    const auto table = ImageOf(shell.quadBuffer->m_buffer);
    // Vertices 4 to 7 are form 1, and y is at byte 4 of a 20-byte vertex. Here y runs from -1 to
    // 0, whereas form 1 of the sprite table runs from 0 to 1, so the shell fills the buffer from a
    // different table.
    EXPECT_EQ(ReadAt<float>(table, 4 * 20 + 4), -1.0f);
    EXPECT_EQ(ReadAt<float>(table, 7 * 20 + 4), 0.0f);
    EXPECT_EQ(Log().ErrorCount(), 0u);
    DestroySpriteRendererAt(&shell);
    // A null pointer is accepted and ignored.
    DestroySpriteRendererAt(nullptr);
}

} // namespace
