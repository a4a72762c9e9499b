// The engine's 2-D drawers on the Vulkan back end, read back from a 64 x 64
// back buffer and compared with images drawn from the drawers' rules.
#include <cstring>
#include <memory>

#include "handobjects.h"
#include "pixelimage.h"
#include "platform/gfx/vulkan.h"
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
#include "render/manager/crenderscreenshot.h"
#include "render/manager/crtmanager.h"
#include "fontparam/fontparamwriter.h"
#include "render/model/cmaterial.h"
#include "render/texture/ctexture.h"
#include "zem/zemwriter.h"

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
        // Content programs go through the build's translator, whichever test runs first.
        vulkan::SetTranslatorPath(PEL_TRANSLATOR_PATH);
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

TEST_F(DrawerTest, TheScreenCaptureHoldsTheSceneColourItCopied)
{
    // The copy pass's program: position through, the source's texel at
    // each pixel. Registered programs die with the device.
    auto* copy = new CShader();
    const Blob vs = PassVertex();
    const Blob ps = TexelOfFloatTexturePixel();
    const InputElementDesc position{"POSITION", 0, Format::R32G32B32_Float, 0, 0, InputClass::PerVertex, 0};
    ASSERT_EQ(copy->CreateVertexStage(vs.data(), vs.size(), &position, 1), kOk);
    ASSERT_EQ(copy->CreatePixelStage(ps.data(), ps.size()), kOk);
    copy->SetName("SMAACopy");
    auto* pool = new CRTManager();
    {
        const Image scene = Image(kSide, kSide, Rgba(0, 64, 128, 255))
                                .Rect(Rgba(255, 255, 0, 255), 0, 0, 32, 16)
                                .Rect(Rgba(20, 200, 90, 255), 40, 30, 64, 64);
        std::unique_ptr<CTexture> colour = TextureOf(scene, "capture-scene");
        CreateRenderScreenShot();
        CRenderScreenShot* shot = GetRenderScreenShot();
        ASSERT_NE(shot, nullptr);
        shot->RequestCapture();
        ASSERT_TRUE(shot->Render(colour.get()));
        CTexture* picture = shot->GetCaptureTexture();
        ASSERT_NE(picture, nullptr);
        ASSERT_TRUE(picture->m_texture);
        Image captured(kSide, kSide);
        {
            TextureDesc d = picture->m_texture->GetDesc();
            d.usage = Usage::Staging;
            d.bindFlags = 0;
            d.cpuAccess = kCpuAccessRead;
            Ref<Texture2D> staging;
            ASSERT_EQ(device->GetGfxDevice()->CreateTexture2D(d, nullptr, &staging), kOk);
            Context* c = ctx->GetContext();
            c->CopyResource(staging, picture->m_texture);
            MappedSubresource m;
            ASSERT_EQ(c->Map(staging, 0, MapType::Read, 0, &m), kOk);
            for (uint32_t y = 0; y < kSide; ++y) {
                std::memcpy(&captured.pixels[std::size_t(y) * kSide], static_cast<const uint8_t*>(m.data) + y * m.rowPitch,
                            kSide * 4);
            }
            c->Unmap(staging, 0);
        }
        EXPECT_TRUE(SameImage(captured, scene, 0, "screen-capture"));
        DestroyRenderScreenShot();
    }
    delete pool;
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
    const pel::fontw::Glyph glyph{u'A', 8, 4, 10, 12, 1, -2, 11 << 4};
    std::vector<uint8_t> params = pel::fontw::BuildFontParams(false, {glyph});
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
        program = Program(1, 1, 0, 1);
        ASSERT_NE(program, nullptr);
    }

    // Registered programs die with the device, as content's do.
    CShader* Program(float r, float g, float b, float a)
    {
        auto* p = new CShader();
        const Blob vs = PassVertex();
        const Blob ps = ConstantPixel(r, g, b, a);
        const InputElementDesc position{"POSITION", 0, Format::R32G32B32_Float, 0, 0, InputClass::PerVertex, 0};
        if (p->CreateVertexStage(vs.data(), vs.size(), &position, 1) != kOk || p->CreatePixelStage(ps.data(), ps.size()) != kOk)
            return nullptr;
        return p;
    }

    // Draws a strip of (x, y, z, u, v) vertices with a rasterizer description.
    void Draw(const float* vertices, uint32_t count, const RasterizerDesc& rd, CShader* with = nullptr)
    {
        CRasterizerState rasterizer;
        rasterizer.Create(rd);
        rasterizer.Apply(*ctx);
        Draw(vertices, count, with);
    }
    // The same with the rasterizer state as it is.
    void Draw(const float* vertices, uint32_t count, CShader* with = nullptr)
    {
        CBuffer buffer(CBuffer::kVertex, Usage::Default, count * 20, 20, vertices);
        (with ? with : program)->Bind(*ctx);
        ctx->BindVertexBuffer(0, &buffer, 0);
        ctx->GetContext()->SetPrimitiveTopology(Topology::TriangleStrip);
        ctx->GetContext()->Draw(count, 0);
    }
    // A rectangle from pixel (x0, y0) to (x1, y1) at depth z as a strip.
    static std::vector<float> Rectangle(float x0, float y0, float x1, float y1, float z)
    {
        const float l = x0 / 32 - 1, r = x1 / 32 - 1, t = 1 - y0 / 32, b = 1 - y1 / 32;
        return {l, b, z, 0, 0, l, t, z, 0, 0, r, b, z, 0, 0, r, t, z, 0, 0};
    }
    static RasterizerDesc NoCulling()
    {
        RasterizerDesc rd;
        CRasterizerState::InitDefaultDesc(rd);
        rd.cullingOn = 0;
        return rd;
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

TEST_F(ContentProgramTest, HalfAlphaRectangleBlendsOverTheClearedColourByTheBlendRule)
{
    const float cleared[4] = {40 / 255.0f, 80 / 255.0f, 200 / 255.0f, 1};
    ctx->GetContext()->ClearRenderTargetView(device->GetBackBufferView(), cleared);
    CShader* half = Program(1, 0.5f, 0, 0.5f);
    ASSERT_NE(half, nullptr);
    ApplyBlendState(1, *ctx); // source alpha over inverse source alpha; alpha written as the source's
    const std::vector<float> quad = Rectangle(16, 16, 48, 48, 0.5f);
    Draw(quad.data(), 4, NoCulling(), half);
    // colour = src * 0.5 + dst * 0.5, alpha = 0.5.
    auto mix = [](double src, double dst) { return uint32_t(src * 255 * 0.5 + dst * 0.5 + 0.5); };
    const Image expected = Image(kSide, kSide, Rgba(40, 80, 200, 255))
                               .Rect(Rgba(mix(1, 40), mix(0.5, 80), mix(0, 200), 128), 16, 16, 48, 48);
    EXPECT_TRUE(SameImage(BackBuffer(), expected, 1, "blend-half-alpha"));
}

TEST_F(ContentProgramTest, FarRectangleDrawnAfterANearOneStaysHiddenUnderDepthState3)
{
    CShader* near = Program(1, 0, 0, 1);
    CShader* far = Program(0, 0, 1, 1);
    ASSERT_TRUE(near && far);
    GetDepthState(3)->Apply(*ctx); // test and write on
    const std::vector<float> front = Rectangle(8, 16, 40, 48, 0.25f), back = Rectangle(24, 16, 56, 48, 0.75f);
    Draw(front.data(), 4, NoCulling(), near);
    Draw(back.data(), 4, NoCulling(), far);
    const Image expected = Image(kSide, kSide, kOpaqueBlack)
                               .Rect(Rgba(0, 0, 255, 255), 40, 16, 56, 48)
                               .Rect(Rgba(255, 0, 0, 255), 8, 16, 40, 48);
    EXPECT_TRUE(SameImage(BackBuffer(), expected, 0, "depth-state-3"));
}

TEST_F(ContentProgramTest, StripWithACutIndexDrawsAsTwoStrips)
{
    // Two quads at the left and right quarters, joined by the cut 0xFFFF.
    std::vector<float> v = Rectangle(0, 0, 16, 64, 0.5f);
    const std::vector<float> right = Rectangle(48, 0, 64, 64, 0.5f);
    v.insert(v.end(), right.begin(), right.end());
    const std::vector<uint8_t> drwa = zemw::Write(zemw::Indices16(4, {0, 1, 2, 3, 0xFFFF, 4, 5, 6, 7}));
    IndexList strip(drwa.data() + 8, drwa.size() - 8);
    ASSERT_TRUE(strip.m_buffer);
    CBuffer buffer(CBuffer::kVertex, Usage::Default, uint32_t(v.size() * 4), 20, v.data());
    CRasterizerState rasterizer;
    rasterizer.Create(NoCulling());
    rasterizer.Apply(*ctx);
    program->Bind(*ctx);
    ctx->BindVertexBuffer(0, &buffer, 0);
    ctx->DrawIndexed(4, strip.m_buffer.get(), strip.m_count, 0, 0);
    const Image expected = Image(kSide, kSide, kOpaqueBlack)
                               .Rect(Rgba(255, 255, 0, 255), 0, 0, 16, 64)
                               .Rect(Rgba(255, 255, 0, 255), 48, 0, 64, 64);
    EXPECT_TRUE(SameImage(BackBuffer(), expected, 0, "cut-strip"));
}

// Four materials whose render states differ only in their "RNST" bytes:
// each stencil byte decides a part of the picture.
TEST_F(ContentProgramTest, MaterialStencilBytesDecideWhereEachDrawLands)
{
    struct Step {
        bool depthTest, depthWrite;
        zemw::StencilBytes stencil;
        std::vector<float> quad;
        Color4f colour;
    };
    const std::vector<float> left = Rectangle(0, 0, 32, 64, 0.5f), all = Rectangle(0, 0, 64, 64, 0.8f);
    const Step steps[] = {
        // Left: stencil 5 by the pass operation, depth 0.5.
        {true, true, {3, 1, 2, 7, 5}, left, {1, 1, 1, 1}},
        // Everywhere behind it: the left fails the depth test and takes 7
        // by the depth-fail operation; the right passes and keeps 0.
        {true, false, {2, 0, 0, 7, 7}, all, {0, 1, 0, 1}},
        // Where the stencil equals 7 (the left); elsewhere the failing
        // stencil is inverted to 255.
        {false, false, {0, 5, 0, 3, 7}, all, {1, 0, 0, 1}},
        // Where it equals 255 (the right).
        {false, false, {0, 0, 0, 3, 255}, all, {0, 0, 1, 1}},
    };
    std::vector<std::vector<uint8_t>> images;
    for (const Step& s : steps) {
        images.push_back(zemw::Write(zemw::Chunk("MATR", {}, {zemw::RenderStates(s.depthTest, s.depthWrite, s.stencil)})));
        const zem::Chunk matr{zem::kTagMatr, zem::Bytes(images.back().data() + 8, images.back().size() - 8)};
        CMaterial material(matr);
        ASSERT_FALSE(material.m_renderStates.empty());
        CShader* colour = Program(s.colour.r, s.colour.g, s.colour.b, s.colour.a);
        ASSERT_NE(colour, nullptr);
        material.ApplyStates(*ctx);
        Draw(s.quad.data(), 4, colour);
    }
    const Image expected =
        Image(kSide, kSide).Rect(Rgba(255, 0, 0, 255), 0, 0, 32, 64).Rect(Rgba(0, 0, 255, 255), 32, 0, 64, 64);
    EXPECT_TRUE(SameImage(BackBuffer(), expected, 0, "rnst-stencil"));
}

} // namespace
} // namespace pel::gfx::vulkantest
