/*
 * Checks the post-processing passes at two levels. The plain tests compare uniform blocks and
 * filter matrices with worked numbers and make no device of their own, while the PostTest ones run
 * passes on the headless device and look at its draw log, bound views and texture bytes. A typical
 * device test registers the stub programs, takes targets through holders, clears the log, renders,
 * and compares the target and pixel slots of the draws with texture view ids. Clearing the log
 * just before Render matters, because the draw counts cover everything recorded since. Pool
 * entries are then checked to see which targets a pass keeps and which it gives back.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

#include "render/device/ccontext.h"
#include "render/post/colorfiltertable.h"
#include "render/post/cpostrenderbase.h"
#include "render/post/postfixture.h"

namespace {

using namespace pel;
using posttest::BlockOf;
using posttest::IsTaken;
using posttest::PixelSlot;
using posttest::PostTest;
using posttest::Rtv;
using posttest::Srv;
using posttest::Target0;

TEST(PassBlur, BlockWeightsFollowTheFalloff)
{
    struct Row {
        float falloff;
        float weights[4];
    };
    // The weights follow exp(-falloff * (2i)^2), scaled so that all eight sum to 1. For falloff
    // 0.01 the ratios to the first are exp(-0.04) = 0.961, exp(-0.16) = 0.852 and exp(-0.36) =
    // 0.698, which takes 0.14243 down to 0.13684, 0.12137 and 0.09937; these four add up to 0.5.
    const Row rows[] = {
        {0.01f, {0.14243f, 0.13684f, 0.12137f, 0.09937f}},
        {0.001f, {0.12675f, 0.12624f, 0.12474f, 0.12227f}},
    };
    for (const Row& r : rows) {
        float block[12];
        CBlurRender::BuildBlock(0, 640, 360, 4.0f, r.falloff, block);
        // Pass 0 scales the width, 640 * 4 = 2560; pass 1 below scales the height, 360 * 1.875 =
        // 675.
        EXPECT_FLOAT_EQ(block[0], 2560.0f);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(block[4 + i], r.weights[i], 1e-5f) << r.falloff << " " << i;
            // The second half mirrors the first: slots 4 and 11 hold the largest weight, slots 7
            // and 8 the smallest.
            EXPECT_FLOAT_EQ(block[11 - i], block[4 + i]);
        }
        EXPECT_EQ(block[1], 0.0f);
        CBlurRender::BuildBlock(1, 640, 360, 1.875f, r.falloff, block);
        EXPECT_FLOAT_EQ(block[0], 675.0f);
    }
}

TEST(PassFilter, ConstructionValuesGiveTheComputedRows)
{
    CColorFilterRender filter(0);
    EXPECT_FLOAT_EQ(filter.m_emboss, 0.9f);
    EXPECT_FLOAT_EQ(filter.m_contrast, 2.0f);
    EXPECT_FLOAT_EQ(filter.m_brightness, 0.7f);
    struct Row {
        int32_t type;
        float matrix[16];
    };
    const float c = -256.0f / 255.0f;
    // Contrast and brightness put 1 plus the setting on the diagonal, 1 + 2.0 = 3 and 1 + 0.7 =
    // 1.7; emboss uses 0.9 as it is and doubled. The contrast offset is -2 * 128/255, so the
    // middle value stays where it is: 3 * 128/255 - 256/255 = 128/255.
    const Row rows[] = {
        {CColorFilterRender::kContrast, {3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 3, 0, c, c, c, c}},
        {CColorFilterRender::kBrightness, {1.7f, 0, 0, 0, 0, 1.7f, 0, 0, 0, 0, 1.7f, 0, 0, 0, 0, 0}},
        {CColorFilterRender::kEmboss, {-1.8f, -0.9f, 0, 0, -0.9f, 0, 0.9f, 0, 0, 0.9f, 1.8f, 0, 0, 0, 0, 0}},
    };
    for (const Row& r : rows) {
        // One object goes through all three types, so an element left over from the previous type
        // shows up as a mismatch.
        filter.SetFilter(r.type);
        for (int i = 0; i < 16; ++i) {
            EXPECT_NEAR(filter.GetMatrix()[i], r.matrix[i], 1e-6f) << r.type << " " << i;
        }
    }
}

// Applies the matrix on the CPU as a row vector times a 4x4 matrix. Rows 0 to 2 weight red, green
// and blue, and row 3 is added as an offset, which amounts to an input alpha of 1. The fourth
// column is not used here; the test below checks it on its own.
std::array<float, 3> Filtered(const CColorFilterRender& filter, float r, float g, float b)
{
    const float* m = filter.GetMatrix();
    std::array<float, 3> out{};
    for (int c = 0; c < 3; ++c) {
        out[size_t(c)] = r * m[c] + g * m[4 + c] + b * m[8 + c] + m[12 + c];
    }
    return out;
}

TEST(PassFilter, TableTypesGiveTheirColours)
{
    struct Case {
        int32_t type;
        std::array<float, 3> in;
        std::array<float, 3> out;
        float tolerance;
    };
    const float half = 128.0f / 255.0f;
    // A tolerance of 0 asks for exact floats: red alone must give the table's 0.213 in each
    // channel. White adds up three weights, so it is allowed a rounding error of 2e-7.
    const Case cases[] = {
        {0, {0.25f, 0.5f, 0.75f}, {0.25f, 0.5f, 0.75f}, 0.0f},
        {1, {1, 0, 0}, {0.213f, 0.213f, 0.213f}, 0.0f},
        {1, {1, 1, 1}, {1, 1, 1}, 2e-7f},
        {2, {1, 1, 1}, {1.351f, 1.203f, 0.937f}, 2e-7f},
        // Weighted sum exactly 128/255: the cut lands on black.
        {13, {half, half, half}, {0, 0, 0}, 2e-5f},
    };
    CColorFilterRender filter(0);
    // Type 5 has offsets and is set first, so the identity case has to replace a different matrix.
    // On a new object a SetFilter(0) that did nothing could pass.
    filter.SetFilter(5);
    for (const Case& c : cases) {
        filter.SetFilter(c.type);
        EXPECT_EQ(filter.m_filterType, c.type);
        const std::array<float, 3> out = Filtered(filter, c.in[0], c.in[1], c.in[2]);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(out[i], c.out[i], c.tolerance) << c.type << " " << i;
        }
    }
    // Type 0 has a 1 in element 15 and type 1 a 0, so the step from one to the other must rewrite
    // the fourth column as well.
    filter.SetFilter(0);
    EXPECT_EQ(filter.GetMatrix()[15], 1.0f);
    filter.SetFilter(1);
    EXPECT_EQ(filter.GetMatrix()[15], 0.0f);
    // Offsets are x/255 divided in single precision, bit for bit.
    filter.SetFilter(5);
    EXPECT_EQ(filter.GetMatrix()[12], 47.432f / 255.0f);
    EXPECT_EQ(filter.GetMatrix()[13], -36.968f / 255.0f);
    EXPECT_EQ(filter.GetMatrix()[14], -7.562f / 255.0f);
    // Element 9 is row 2, column 1: the share of blue that goes into green.
    EXPECT_EQ(filter.GetMatrix()[9], 0.151f);
    // Starts at 1 because type 0 has the 1 in element 15 seen above. Elements 3, 7, 11 and 15 of
    // the other types must be 0.
    for (int type = 1; type < CColorFilterRender::kFilterCount; ++type) {
        for (int row = 0; row < 4; ++row) {
            EXPECT_EQ(ColorFilterMatrixTable[type][row * 4 + 3], 0.0f) << type << " " << row;
        }
    }
}

TEST(PassScreen, CompositeBlockAndProgramByVariant)
{
    CScreenRender screen(0);
    screen.m_param1Add = 0.1f;
    // BuildBlock fills nine floats from the object's settings alone, with no scene target taken;
    // the last four stay 0.
    float block[9];
    screen.BuildBlock(block);
    const float expected[9] = {0.25f, 1.0f, 2.5f, 2.3f, 1.2f, 0, 0, 0, 0};
    for (int i = 0; i < 9; ++i) {
        EXPECT_FLOAT_EQ(block[i], expected[i]) << i;
    }
    EXPECT_EQ(screen.SelectProgram(), nullptr); // nothing registered
}

TEST_F(PostTest, TheQuadIsAStripOverTheWholeTarget)
{
    CPostRenderBase pass;
    pass.InitCommon();
    ASSERT_NE(pass.GetQuad(), nullptr);
    EXPECT_EQ(pass.GetQuad()->m_desc.byteWidth, 80u);
    EXPECT_EQ(pass.GetQuad()->m_desc.structureStride, 20u);
    // Four vertices of 20 bytes, three floats of position and two of texture coordinate, make the
    // 80 bytes. V runs against Y: the bottom left corner (-1, -1) has (0, 1) and the top right
    // corner (1, 1) has (1, 0), which keeps the image upright.
    const float strip[20] = {-1, -1, 0, 0, 1, 1, -1, 0, 1, 1, -1, 1, 0, 0, 0, 1, 1, 0, 1, 0};
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(gfx::headless::ReadSubresource(pass.GetQuad()->m_buffer, 0, &bytes, nullptr));
    // Must stop the test on a mismatch, since memcmp reads 80 bytes.
    ASSERT_EQ(bytes.size(), 80u);
    EXPECT_EQ(std::memcmp(bytes.data(), strip, 80), 0);
    ASSERT_NE(pass.GetSampler(), nullptr);
    const auto& desc = pass.GetSampler()->m_base->GetDesc();
    EXPECT_EQ(desc.addressU, gfx::AddressMode::Clamp);
    EXPECT_EQ(desc.addressV, gfx::AddressMode::Clamp);
    EXPECT_EQ(desc.minLod, 0.0f);
}

TEST_F(PostTest, AFullSizeSourceIsShrunkIntoTheGlowOutputFirst)
{
    RegisterPrograms();
    CBlurRender glow(1, 28);
    glow.m_spread = 1.875f;
    glow.m_falloff = 0.001f;
    // Size class 0 is 1280 wide and class 1 is 640, the size of the blur's own targets, so the
    // first source needs shrinking and the second does not.
    RenderTargetHolder full(0, 28), half(1, 28);
    CTexture* source = GetRenderTargetTexture(full);
    CTexture* out = glow.GetOutputTexture();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->m_width, 640u);

    Log().Clear();
    glow.Render(*ctx, source);
    auto draws = Log().Draws();
    // The first draw shrinks the source into the output, pass 1 goes from the output to a
    // temporary, and pass 2 comes back from the temporary to the output. The output can be both
    // start and end because pass 1 writes elsewhere; a draw cannot sample the texture it renders
    // to.
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(ProgramOf(draws[0]), "sprite");
    EXPECT_EQ(Target0(draws[0]), Rtv(out));
    EXPECT_EQ(PixelSlot(draws[0], 0), Srv(source));
    EXPECT_EQ(ProgramOf(draws[1]), "VESSIK_blur_p1");
    const uint64_t temporary = Target0(draws[1]);
    EXPECT_NE(temporary, Rtv(out));
    EXPECT_EQ(PixelSlot(draws[1], 0), Srv(out));
    EXPECT_EQ(ProgramOf(draws[2]), "VESSIK_blur_p2");
    EXPECT_EQ(Target0(draws[2]), Rtv(out));
    EXPECT_NE(PixelSlot(draws[2], 0), 0u);
    EXPECT_EQ(draws[2].pipeline.viewports.at(0).width, 640.0f);
    // Pass 2's block is the last one written: the height times the spread.
    const auto block = BlockOf(FindShader("VESSIK_blur_p2"));
    ASSERT_GE(block.size(), 12u);
    EXPECT_FLOAT_EQ(block[0], 360.0f * 1.875f);
    EXPECT_NEAR(block[4], 0.12675f, 1e-5f);
    // The temporary went back; the output stays with the blur.
    for (const auto& e : pool->GetEntries()) {
        // The output and the half-size source are left out because the blur and the holder still
        // have them. Any other entry of this size class must be free, or each frame would hold on
        // to one more temporary.
        if (e->sizeClass == 1 && e->texture.get() != out && e->texture.get() != GetRenderTargetTexture(half)) {
            EXPECT_EQ(e->inUse, 0);
        }
    }
    EXPECT_TRUE(IsTaken(*pool, out));

    // A source no larger than the blur's targets is read as it is.
    Log().Clear();
    glow.Render(*ctx, GetRenderTargetTexture(half));
    draws = Log().Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(PixelSlot(draws[0], 0), Srv(GetRenderTargetTexture(half)));
}

TEST_F(PostTest, FilterBloomAndPreDepthDrawIntoTheirTargets)
{
    RegisterPrograms();
    CColorFilterRender filter(0);
    CBloomRender bloom(0);
    CScreenRender screen(0);
    // The view has to exist before it is handed to the bloom pass, which gets it from here and
    // does not make it itself.
    screen.CreateStencilView();
    ASSERT_TRUE(screen.GetStencilView());
    bloom.SetStencilView(screen.GetStencilView());
    RenderTargetHolder sourceHolder(0, 28);
    CTexture* source = GetRenderTargetTexture(sourceHolder);

    filter.SetFilter(CColorFilterRender::kContrast);
    Log().Clear();
    filter.Render(*ctx, source);
    bloom.Render(*ctx, source, screen.GetSceneDepth());
    const auto draws = Log().Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(Target0(draws[0]), Rtv(filter.GetOutputTexture()));
    EXPECT_EQ(PixelSlot(draws[0], 0), Srv(source));
    EXPECT_EQ(draws[0].pipeline.topology, gfx::Topology::TriangleStrip);
    EXPECT_EQ(draws[0].count, 4u);
    const auto block = BlockOf(FindShader("VESSIK_filter"));
    ASSERT_GE(block.size(), 16u);
    // The matrix fills the block from slot 0, so the first float is 1 + 2.0 = 3 and slot 15 is the
    // last element of the offset row.
    EXPECT_FLOAT_EQ(block[0], 3.0f);
    EXPECT_NEAR(block[15], -256.0f / 255.0f, 1e-6f);
    EXPECT_EQ(Target0(draws[1]), Rtv(bloom.GetOutputTexture()));
    EXPECT_EQ(PixelSlot(draws[1], 1), screen.GetStencilView()->GetId());
    // Bloom samples the stencil of the scene depth texture in slot 1, so the same texture must not
    // be bound as the depth target of that draw.
    EXPECT_EQ(draws[1].pipeline.depthStencil, 0u);

    CPreDepthRender preDepth(0);
    preDepth.Begin(*ctx, screen.GetSceneDepth());
    EXPECT_EQ(ctx->m_targetViews[0], preDepth.GetTarget()->m_targetView);
    EXPECT_EQ(ctx->m_depthView, screen.GetSceneDepth()->m_depthView);
}

TEST_F(PostTest, TheStencilViewReadsTheSceneDepthStencil)
{
    for (int options : {3, 2}) {
        // The pool is deleted before Make and built anew after it, so no pool is carried over from
        // one round to the next. The screen of the round before has already gone out of scope by
        // then and no longer holds targets of the old pool. TearDown deletes the last pool.
        delete pool;
        Make(options, 4);
        pool = new CRTManager;
        CScreenRender screen(0);
        screen.CreateStencilView();
        ASSERT_TRUE(screen.GetStencilView()) << options;
        const auto& desc = screen.GetStencilView()->GetDesc();
        // Through this format a shader sees the 8 stencil bits of the depth-stencil texture and
        // not the 24 depth bits.
        EXPECT_EQ(desc.format, gfx::Format::X24_Typeless_G8_Uint);
        EXPECT_EQ(desc.mipLevels, 1u);
        EXPECT_EQ(desc.dimension,
                  device->m_sampleCount >= 2 ? gfx::ViewDimension::Texture2DMS : gfx::ViewDimension::Texture2D);
        EXPECT_EQ(screen.GetStencilView()->GetResource(), screen.GetSceneDepth()->m_texture);
    }
    // The last round must be multisampled, or the Texture2DMS side of the choice above would go
    // untested.
    EXPECT_GE(device->m_sampleCount, 2u);
}

TEST_F(PostTest, BeginSceneBindsAndClearsTheSceneTargets)
{
    CScreenRender screen(0);
    screen.BeginScene(*ctx, true, true);
    CTexture* colour = screen.GetSceneColor();
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(ctx->m_targetViews[0], colour->m_targetView);
    EXPECT_EQ(ctx->m_depthView, screen.GetSceneDepth()->m_depthView);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(gfx::headless::ReadSubresource(colour->m_texture, 0, &bytes, nullptr));
    EXPECT_EQ(bytes[0], 50); // 0.19608 of 255
    // 153 / 255 = 0.6 and 204 / 255 = 0.8.
    EXPECT_EQ(bytes[1], 153);
    EXPECT_EQ(bytes[2], 204);
    EXPECT_EQ(screen.GetSceneDepth()->m_width, 1280u);
    EXPECT_EQ(screen.GetSceneDepth()->m_format, 45u);
}

TEST_F(PostTest, APassWithoutItsProgramDrawsNothing)
{
    // RegisterPrograms is not called here, so the passes have no program to draw with.
    CBlurRender blur(1, 28);
    CColorFilterRender filter(0);
    CScreenRender screen(0);
    RenderTargetHolder sourceHolder(0, 28);
    CTexture* source = GetRenderTargetTexture(sourceHolder);
    Log().Clear();
    blur.Render(*ctx, source);
    filter.Render(*ctx, source);
    // The pointer is noted before Render so that its pool entry can be looked up afterwards:
    // Render has to give the scene colour back even when it draws nothing.
    CTexture* sceneColour = screen.GetSceneColor();
    screen.Render(*ctx, nullptr);
    EXPECT_TRUE(Log().Draws().empty());
    EXPECT_FALSE(IsTaken(*pool, sceneColour));
    for (const auto& e : pool->GetEntries()) {
        // The blur keeps its output between calls, so that entry is skipped; a temporary must not
        // stay taken when the blur leaves early.
        if (e->sizeClass == 1 && e->texture.get() != blur.GetOutputTexture()) {
            EXPECT_EQ(e->inUse, 0);
        }
    }
}

} // namespace
