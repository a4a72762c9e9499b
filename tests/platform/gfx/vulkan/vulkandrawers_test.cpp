// The engine's 2-D drawers on the Vulkan back end, read back from a 64 x 64
// back buffer and compared with images drawn from the drawers' rules.
#include <cstring>
#include <memory>

#include "handobjects.h"
#include "pixelimage.h"
#include "render/device/cbuffer.h"
#include "render/post/cpostrenderbase.h"
#include "render/shader/cshader.h"
#include "render/device/ccontext.h"
#include "render/device/cdevice.h"
#include "render/device/renderstate.h"
#include "render/draw2d/cbitmapfont.h"
#include "render/draw2d/clinerender.h"
#include "render/draw2d/primitivebatch.h"
#include "render/draw2d/spriterenderer.h"
#include "render/draw2d/fontfixture.h"
#include "render/texture/ctexture.h"

namespace pel::gfx::vulkantest {
namespace {

constexpr uint32_t kSide = 64;
constexpr uint32_t kOpaqueBlack = Rgba(0, 0, 0, 255);

// The device as the shell makes it, over a 64 x 64 offscreen chain.
class DrawerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDeviceFactory(&vulkan::VulkanDeviceFactory);
        // Mesa's CPU driver widens the anisotropic footprint even at one
        // texel a pixel; the drawers' samplers then bind their linear state,
        // which gives the rule's exact pixels.
        SetAnisotropySwitch(false);
        device = GetDevice();
        ASSERT_TRUE(device->Init(nullptr, kSide, kSide, 8, 28, 45, 0, 2, 0, 3));
        ASSERT_STREQ(device->GetGfxDevice()->BackendName(), "vulkan");
        ctx = device->GetContext();
        BindBackBuffer(*ctx, false);
        ctx->SetViewport(0, 0, float(kSide), float(kSide));
        ApplyFullScissor(*ctx);
        const float black[4] = {0, 0, 0, 1};
        ctx->GetContext()->ClearRenderTargetView(device->GetBackBufferView(), black);
        ctx->GetContext()->ClearDepthStencilView(device->GetDefaultDepth()->m_depthView, kClearDepth | kClearStencil,
                                                 1.0f, 0);
    }
    void TearDown() override
    {
        if (HasDevice()) GetDevice()->Release();
        SetDeviceFactory(nullptr);
        SetAnisotropySwitch(true);
    }

    Image BackBuffer()
    {
        Image out(kSide, kSide);
        uint32_t bytes = 0, w = 0, h = 0;
        EXPECT_NE(device->ReadBackColor(bytes, w, h, reinterpret_cast<uint8_t*>(out.pixels.data()),
                                        out.pixels.size() * 4),
                  nullptr);
        EXPECT_EQ(w, kSide);
        EXPECT_EQ(h, kSide);
        return out;
    }

    std::unique_ptr<CTexture> TextureOf(const Image& image, const char* name)
    {
        auto t = MakeTextureFromPixels(image.pixels.data(), image.pixels.size() * 4, image.width * 4, image.width,
                                       image.height, 28, name);
        EXPECT_TRUE(t && t->m_resourceView);
        return t;
    }

    CDevice* device = nullptr;
    CContext* ctx = nullptr;
};

TEST_F(DrawerTest, BatchRectangleOverTheTargetFillsItInItsColour)
{
    PrimitiveBatch batch;
    InitPrimitiveBatch(&batch, 4);
    batch.matrix = device->m_screenMatrix;
    const Color4f teal{0, 128 / 255.0f, 1, 1};
    ASSERT_TRUE(AddBatchLine(batch, {0, 0, 0}, {64, 64, 0}, teal, teal, false));
    DrawPrimitiveBatch(batch, *ctx);
    // Exact: one colour, every pixel centre inside.
    EXPECT_TRUE(SameImage(BackBuffer(), Image(kSide, kSide, Rgba(0, 128, 255, 255)), 0, "batch-fill"));
    DestroyPrimitiveBatch(batch);
}

TEST_F(DrawerTest, VerticalBatchRectangleRunsFromTheTopColourToTheBottomOne)
{
    PrimitiveBatch batch;
    InitPrimitiveBatch(&batch, 4);
    batch.matrix = device->m_screenMatrix;
    ASSERT_TRUE(AddBatchLine(batch, {0, 0, 0}, {64, 64, 0}, Color4f{1, 0, 0, 1}, Color4f{0, 0, 1, 1}, true));
    DrawPrimitiveBatch(batch, *ctx);
    // The colour is interpolated from edge to edge: row y holds
    // (y + 0.5) / 64 of the bottom colour. One step of rounding either way.
    Image expected(kSide, kSide);
    for (uint32_t y = 0; y < kSide; ++y) {
        const double t = (y + 0.5) / kSide;
        const uint32_t red = uint32_t(255 * (1 - t) + 0.5), blue = uint32_t(255 * t + 0.5);
        for (uint32_t x = 0; x < kSide; ++x) expected.At(x, y) = Rgba(red, 0, blue, 255);
    }
    const Image actual = BackBuffer();
    EXPECT_TRUE(SameImage(actual, expected, 1, "batch-vertical"));
    // The top row is all but red, the bottom all but blue.
    EXPECT_GE(actual.At(0, 0) & 0xFF, 252u);
    EXPECT_GE((actual.At(0, kSide - 1) >> 16) & 0xFF, 252u);
}

// A 64 x 64 texture: the left half alpha 1/255 (under the sprite program's
// cut of 0.004, the nearest byte to 0.003), the right half opaque, red
// above and blue below.
Image SpriteTexture()
{
    Image t(kSide, kSide);
    for (uint32_t y = 0; y < kSide; ++y)
        for (uint32_t x = 0; x < kSide; ++x)
            t.At(x, y) = x < 32 ? Rgba(0, 255, 0, 1) : y < 32 ? Rgba(255, 0, 0, 255) : Rgba(0, 0, 255, 255);
    return t;
}

class SpriteDrawTest : public DrawerTest {
protected:
    void SetUp() override
    {
        DrawerTest::SetUp();
        if (HasFatalFailure()) return;
        InitSpriteRenderer(&sprites);
        texture = TextureOf(SpriteTexture(), "sprite_halves");
        // The centred unit quad scaled to the target around its middle.
        Eigen::Matrix4f place = Eigen::Matrix4f::Identity();
        place(0, 0) = place(1, 1) = float(kSide);
        place(0, 3) = place(1, 3) = kSide / 2.0f;
        matrix = device->m_screenMatrix * place;
    }
    void TearDown() override
    {
        DestroySpriteRenderer(sprites);
        texture.reset();
        DrawerTest::TearDown();
    }

    // Form 0 maps the texture 1:1 onto the target, texel centre on pixel
    // centre, so filtering changes nothing.
    Image Form0Expected() const
    {
        return Image(kSide, kSide, kOpaqueBlack)
            .Rect(Rgba(255, 0, 0, 255), 32, 0, 64, 32)
            .Rect(Rgba(0, 0, 255, 255), 32, 32, 64, 64);
    }

    SpriteRenderer sprites;
    std::unique_ptr<CTexture> texture;
    Eigen::Matrix4f matrix;
};

TEST_F(SpriteDrawTest, OnlyTheOpaqueHalfReachesTheTarget)
{
    DrawSprite(sprites, *ctx, texture.get(), 0, matrix);
    EXPECT_TRUE(SameImage(BackBuffer(), Form0Expected(), 0, "sprite-form0"));
}

TEST_F(SpriteDrawTest, FormThreeIsTheVerticalFlipOfFormZero)
{
    DrawSprite(sprites, *ctx, texture.get(), 3, matrix);
    EXPECT_TRUE(SameImage(BackBuffer(), Form0Expected().FlippedVertically(), 0, "sprite-form3"));
}

TEST_F(SpriteDrawTest, CropShowsTheRightHalfAcrossTheQuad)
{
    DrawSprite(sprites, *ctx, texture.get(), SpriteCrop{0.5f, 1.0f, 0.5f, 0.0f}, 0, matrix);
    // u = 0.5 + x / 128: every column reads the opaque half. Column 0
    // samples a quarter texel from the seam, where filtering takes in the
    // left half: it is left out; the rest is exact.
    const Image expected =
        Image(kSide, kSide).Rect(Rgba(255, 0, 0, 255), 0, 0, 64, 32).Rect(Rgba(0, 0, 255, 255), 0, 32, 64, 64);
    EXPECT_TRUE(SameImage(BackBuffer(), expected, 0, "sprite-crop", [](uint32_t x, uint32_t) { return x == 0; }));
}

TEST_F(DrawerTest, GlyphLandsAtThePixelsOfItsRecord)
{
    // Glyph 'A' at texels (8, 4), 10 x 12, drawn 1 pixel right of and 2
    // above the pen; the atlas is opaque white there and clear elsewhere.
    const rendertest::FixtureGlyph glyph{u'A', 8, 4, 10, 12, 1, -2, 11 << 4};
    std::vector<uint8_t> params = rendertest::BuildFontParams(false, {glyph});
    const Image atlasImage = Image(kSide, kSide).Rect(Rgba(255, 255, 255, 255), 8, 4, 18, 16);
    auto atlas = TextureOf(atlasImage, "font_atlas_pixels");
    {
        CBitmapFont font(params.data(), params.size(), atlas.get(), 8, 0);
        font.AddTextWide(20, 30, u"A", Color4f{1, 0, 0, 1});
        font.Draw(*ctx);
    }
    const Image expected = Image(kSide, kSide, kOpaqueBlack).Rect(Rgba(255, 0, 0, 255), 21, 28, 31, 40);
    EXPECT_TRUE(SameImage(BackBuffer(), expected, 0, "font-glyph"));
}

TEST_F(DrawerTest, WidthTwoLineIsTwoPixelsWideAtTwoDepths)
{
    CLineRender lines(8, 2.0f);
    lines.m_matrix = device->m_screenMatrix;
    const Color4f white{1, 1, 1, 1};
    // Screen z 0 and 500 (depth 0 and 0.5), both in front of the cleared depth.
    ASSERT_TRUE(lines.AddLineOneColor({8, 20, 0}, {56, 20, 0}, white));
    ASSERT_TRUE(lines.AddLineOneColor({8, 44, 500}, {56, 44, 500}, white));
    lines.Draw(*ctx);
    // Widened by one pixel to each side of the line: rows 19-20 and 43-44.
    const Image expected = Image(kSide, kSide, kOpaqueBlack)
                               .Rect(Rgba(255, 255, 255, 255), 8, 19, 56, 21)
                               .Rect(Rgba(255, 255, 255, 255), 8, 43, 56, 45);
    EXPECT_TRUE(SameImage(BackBuffer(), expected, 0, "line-width2"));
}

// A program made as content's are: hand-assembled compiled objects with
// their checksums (position passed through, one constant colour).
class ContentProgramTest : public DrawerTest {
protected:
    void SetUp() override
    {
        DrawerTest::SetUp();
        if (HasFatalFailure()) return;
        // Registered programs die with the device, as content's do.
        program = new CShader();
        const Blob vs = PassVertex();
        const Blob ps = ConstantPixel(1, 1, 0, 1);
        const InputElementDesc position{"POSITION", 0, Format::R32G32B32_Float, 0, 0, InputClass::PerVertex, 0};
        ASSERT_EQ(program->CreateVertexStage(vs.data(), vs.size(), &position, 1), kOk);
        ASSERT_EQ(program->CreatePixelStage(ps.data(), ps.size()), kOk);
    }

    // Draws a strip of (x, y, z, u, v) vertices with a rasterizer description.
    void Draw(const float* vertices, uint32_t count, const RasterizerDesc& rd)
    {
        CBuffer buffer(CBuffer::kVertex, Usage::Default, count * 20, 20, vertices);
        CRasterizerState rasterizer;
        rasterizer.Create(rd);
        program->Bind(*ctx);
        rasterizer.Apply(*ctx);
        ctx->BindVertexBuffer(0, &buffer, 0);
        ctx->GetContext()->SetPrimitiveTopology(Topology::TriangleStrip);
        ctx->GetContext()->Draw(count, 0);
    }

    CShader* program = nullptr;
};

TEST_F(ContentProgramTest, TriangleCoversThePixelsItsEdgesEnclose)
{
    // Pixels (0, 0), (64, 32), (0, 32): the long edge has slope 1/2 and
    // meets no pixel centre, so coverage is exact.
    const float tri[15] = {-1, 1, 0.5f, 0, 0, 1, 0, 0.5f, 0, 0, -1, 0, 0.5f, 0, 0};
    RasterizerDesc rd;
    CRasterizerState::InitDefaultDesc(rd);
    rd.cullingOn = 0;
    Draw(tri, 3, rd);
    const Image expected = Image(kSide, kSide, kOpaqueBlack).Fill(Rgba(255, 255, 0, 255), [](double x, double y) {
        return y < 32 && y > x / 2;
    });
    EXPECT_TRUE(SameImage(BackBuffer(), expected, 0, "content-triangle"));
}

TEST_F(ContentProgramTest, AntiAliasingTriangleDrawsOnlyWithItsInvertedWinding)
{
    // The anti-aliasing pass's full-screen triangle: with the inverted
    // front face (as the pass sets it) it covers the target; with the
    // default winding it faces away and back culling drops it.
    RasterizerDesc rd;
    CRasterizerState::InitDefaultDesc(rd);
    RasterizerDesc inverted = rd;
    inverted.clockwiseFront = rd.clockwiseFront ? 0 : 1;
    Draw(CSMAARender::kTriangleVertices, 3, inverted);
    EXPECT_TRUE(SameImage(BackBuffer(), Image(kSide, kSide, Rgba(255, 255, 0, 255)), 0, "smaa-inverted"));

    const float black[4] = {0, 0, 0, 1};
    ctx->GetContext()->ClearRenderTargetView(device->GetBackBufferView(), black);
    Draw(CSMAARender::kTriangleVertices, 3, rd);
    EXPECT_TRUE(SameImage(BackBuffer(), Image(kSide, kSide, kOpaqueBlack), 0, "smaa-culled"));
}

} // namespace
} // namespace pel::gfx::vulkantest
