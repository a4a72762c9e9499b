/*
 * Runs the device layer on the headless backend and checks three things: the device's own fields,
 * the calls in the log, and the pipeline recorded with a draw. The fixture has a 1280 x 720 device
 * ready before a TEST_F body starts, and the expected sizes, matrices and letterboxes derive from
 * that back buffer. Tests that need another driver release that device, set a factory and
 * initialise a new one, in that order. Textures and programs register by name in shared caches, so
 * a test either deletes what it creates or leaves it to the device's Release.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

#include "devicefixture.h"
#include "render/device/cbuffer.h"
#include "render/device/ccontext.h"
#include "render/shader/cshader.h"
#include "render/texture/ctexture.h"
#include "sys/mem/cmemmng.h"

namespace {

using namespace pel;
using rendertest::DeviceTest;

// Takes the point with w = 1 so that the matrix's translation applies. Callers read x, y and z
// without dividing by w, which suits matrices that leave w at 1.
Eigen::Vector4f Apply(const Eigen::Matrix4f& m, float x, float y, float z = 0.0f)
{
    return m * Eigen::Vector4f(x, y, z, 1.0f);
}

// The call name must match exactly but the detail only as a substring, so "sync 2" would also
// match "sync 20". Refused calls are passed over, so a hit means the device accepted the call.
bool HasRecord(gfx::headless::Log& log, const std::string& call, const std::string& detail)
{
    for (const auto& r : log.Records()) {
        if (r.call == call && r.detail.find(detail) != std::string::npos && !r.refused) return true;
    }
    return false;
}

// The clip rectangles of the labels and the tool frame go through here.
TEST(ScissorBetween, CutsEachEdgeToTheTargetAndGivesNoneForANaNCorner)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Row {
        float x0, y0, x1, y1;
        std::optional<gfx::ScissorRect> out;
    };
    // Corners are cut to the 1920 x 1080 target and lose their fraction: 20.9 becomes 20. The rows
    // with 1e30 and 3e9 lie beyond int32_t, where a plain float conversion is undefined, so they
    // need the cut before the conversion.
    const Row rows[] = {
        {10.5f, 20.9f, 100.2f, 50.0f, gfx::ScissorRect{10, 20, 100, 50}},
        {100.0f, 50.0f, 10.0f, 20.0f, gfx::ScissorRect{10, 20, 100, 50}}, // corners either way round
        {-1e30f, -inf, 1e30f, inf, gfx::ScissorRect{0, 0, 1920, 1080}},
        {-500.0f, 10.0f, -100.0f, 20.0f, gfx::ScissorRect{0, 10, 0, 20}}, // off the target: no pixel
        {3e9f, 10.0f, 4e9f, 20.0f, gfx::ScissorRect{1920, 10, 1920, 20}},
        {nan, 0.0f, 10.0f, 10.0f, std::nullopt},
        {0.0f, 0.0f, 10.0f, nan, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.x0);
        const std::optional<gfx::ScissorRect> r = ScissorBetween(row.x0, row.y0, row.x1, row.y1, 1920.0f, 1080.0f);
        // An ASSERT, because the comparisons below dereference both optionals; after it, an empty
        // r means an empty row.out too.
        ASSERT_EQ(r.has_value(), row.out.has_value());
        if (!r) continue;
        EXPECT_EQ(r->left, row.out->left);
        EXPECT_EQ(r->top, row.out->top);
        EXPECT_EQ(r->right, row.out->right);
        EXPECT_EQ(r->bottom, row.out->bottom);
    }
}

TEST_F(DeviceTest, InitBuildsTargetsTablesAndSingleSampledState)
{
    EXPECT_TRUE(device->IsReady());
    EXPECT_EQ(device->m_width, 1280u);
    EXPECT_EQ(device->m_height, 720u);
    EXPECT_FLOAT_EQ(device->m_designAspect, 1280.0f / 720.0f);
    EXPECT_EQ(device->m_sampleCount, 1u);
    EXPECT_EQ(device->m_sampleQuality, 0u);
    ASSERT_NE(device->GetDefaultDepth(), nullptr);
    // The depth target must be the same object under its cache name as through the getter, and it
    // doubles as the scene depth until another is set.
    EXPECT_EQ(FindTexture("DefaultDepthRender"), device->GetDefaultDepth());
    EXPECT_EQ(device->GetSceneDepth(), device->GetDefaultDepth());
    EXPECT_EQ(BlendStateCount(), 9);
    for (int i = 0; i < 8; ++i) EXPECT_NE(GetSampler(i), nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_NE(GetDepthState(i), nullptr);
    EXPECT_TRUE(HasRecord(Log(), "MakeWindowAssociation", "3"));
    EXPECT_EQ(Log().ErrorCount(), 0u);
    // Init leaves the back buffer bound, so drawing can start without a bind call.
    EXPECT_EQ(ctx->m_targetCount, 1u);
    EXPECT_EQ(ctx->m_targetViews[0], device->GetBackBufferView());
    // A second Init changes nothing.
    const uint64_t creates = Log().Count("CreateSwapChain");
    // Different sizes are passed on purpose: the call still returns true, but the width stays 1280
    // and no further swap chain is made.
    EXPECT_TRUE(device->Init(nullptr, 640, 480, 8, 28, 45, 0, 2, 0, 3));
    EXPECT_EQ(Log().Count("CreateSwapChain"), creates);
    EXPECT_EQ(device->m_width, 1280u);
}

TEST_F(DeviceTest, TheMultisampleProbeTakesTheLargestPowerOfTwo)
{
    struct Row {
        int maxSamples;
        uint32_t deviceMax, count;
    };
    // The count is the largest power of two within both limits: a request of 6 on a device that
    // allows 8 gives 4, and 8 on a device that allows 2 gives 2. A request of 0 sets no limit of
    // its own, so the device's 8 is taken.
    for (const Row& row : {Row{8, 8, 8}, Row{0, 8, 8}, Row{4, 8, 4}, Row{6, 8, 4}, Row{8, 2, 2}}) {
        // Init does nothing on a device that is already set up, so each row needs a fresh one.
        if (HasDevice()) GetDevice()->Release();
        // The device's limit is set before Init through a factory.
        static uint32_t s_max;
        // The lambda captures nothing, so the limit reaches it through a static variable, which
        // must be set before Init calls the factory.
        s_max = row.deviceMax;
        gfx::SetDeviceFactory([](gfx::DriverType type, gfx::Ref<gfx::Device>* out) -> gfx::HResult {
            // With the hardware type refused, Init can succeed only by asking the factory for
            // another driver type.
            if (type == gfx::DriverType::Hardware) return gfx::kUnsupported;
            *out = gfx::headless::CreateHeadlessDevice();
            gfx::headless::AsHeadless(out->get())->SetMaxSampleCount(s_max);
            return gfx::kOk;
        });
        CDevice* d = GetDevice();
        ASSERT_TRUE(d->Init(nullptr, 320, 240, row.maxSamples, 28, 45, 0, 2, 0, 2));
        EXPECT_EQ(d->m_sampleCount, row.count) << row.maxSamples << " " << row.deviceMax;
        // Depth and colour targets bound together need equal sample counts, so the depth texture
        // must follow the probed count.
        EXPECT_EQ(d->GetDefaultDepth()->m_texture->GetDesc().sample.count, row.count);
    }
}

TEST_F(DeviceTest, WithNoDriverInitFailsAndTheDeviceStaysUnready)
{
    // The ready device has to go before the failing factory can matter. The fixture's device, hd
    // and ctx must not be used from here on, nor Log(), which reads hd.
    GetDevice()->Release();
    gfx::SetDeviceFactory([](gfx::DriverType, gfx::Ref<gfx::Device>*) { return gfx::kFail; });
    CDevice* d = GetDevice();
    EXPECT_FALSE(d->Init(nullptr, 1280, 720, 8, 28, 45, 0, 2, 0, 3));
    EXPECT_FALSE(d->IsReady());
    EXPECT_EQ(GetGfxDevice(), nullptr);
    // Present must return quietly without a swap chain, while ResizeBuffers reports the failure.
    d->Present();
    EXPECT_FALSE(d->ResizeBuffers(640, 480, true));
}

TEST_F(DeviceTest, LetterboxPlacesTheDesignAspectInTheClient)
{
    struct Row {
        uint32_t cw, ch;
        float x, y, w, h;
    };
    // The picture is fitted in client pixels, then scaled to the back buffer. In a 1000 x 1000
    // client a 16:9 picture is 562.5 high with bars of 218.75; times 720/1000 that gives 405 and
    // 157.5. A client with the design aspect fills the back buffer whatever its size.
    const Row rows[] = {
        {1280, 720, 0, 0, 1280, 720},
        {1920, 1080, 0, 0, 1280, 720},
        {1000, 1000, 0, 157.5f, 1280, 405},
        {2000, 720, 230.4f, 0, 819.2f, 720}, // wider: bars left and right, scaled by 1280/2000
        {0, 0, 0, 0, 1280, 720},       // minimised: the back buffer's size
    };
    for (const Row& r : rows) {
        device->UpdateLetterboxForClient(r.cw, r.ch);
        EXPECT_NEAR(device->m_letterboxX, r.x, 1e-3) << r.cw << "x" << r.ch;
        EXPECT_NEAR(device->m_letterboxY, r.y, 1e-3) << r.cw << "x" << r.ch;
        EXPECT_NEAR(device->m_letterboxWidth, r.w, 1e-3) << r.cw << "x" << r.ch;
        EXPECT_NEAR(device->m_letterboxHeight, r.h, 1e-3) << r.cw << "x" << r.ch;
    }
    // Before scaling: a 1000 x 1000 back buffer in a 1000 x 1000 client.
    ASSERT_TRUE(device->ResizeBuffers(1000, 1000, false));
    // Back buffer and client are now equal, so the scale is 1 and the client values appear
    // unchanged. The design aspect is still 1280/720, hence 1000 * 720 / 1280 = 562.5.
    device->UpdateLetterboxForClient(1000, 1000);
    EXPECT_NEAR(device->m_letterboxX, 0.0f, 1e-3);
    EXPECT_NEAR(device->m_letterboxY, 218.75f, 1e-3);
    EXPECT_NEAR(device->m_letterboxWidth, 1000.0f, 1e-3);
    EXPECT_NEAR(device->m_letterboxHeight, 562.5f, 1e-3);
}

TEST_F(DeviceTest, MatricesMapPixelCornersToClipSpace)
{
    // Pixel y runs down and clip y runs up, so (0, 0) lands at (-1, 1) and (1280, 720) at (1, -1).
    // Depth 1000 maps to 1.
    const Eigen::Vector4f tl = Apply(device->m_screenMatrix, 0, 0, 1000);
    const Eigen::Vector4f br = Apply(device->m_screenMatrix, 1280, 720);
    EXPECT_NEAR(tl.x(), -1.0f, 1e-6);
    EXPECT_NEAR(tl.y(), 1.0f, 1e-6);
    EXPECT_NEAR(tl.z(), 1.0f, 1e-6);
    EXPECT_NEAR(br.x(), 1.0f, 1e-6);
    EXPECT_NEAR(br.y(), -1.0f, 1e-6);
    // The translation lies in floats 12 and 13.
    EXPECT_FLOAT_EQ(device->m_screenMatrix.data()[12], -1.0f);
    // Eigen stores matrices by column unless told otherwise, so floats 12 and 13 are the x and y
    // of the last column.
    EXPECT_FLOAT_EQ(device->m_screenMatrix.data()[13], 1.0f);
    // Here the origin is the middle of the screen, so half the size, (640, 360), reaches the lower
    // right corner.
    const Eigen::Vector4f c = Apply(device->m_centredScreenMatrix, 640, 360);
    EXPECT_NEAR(c.x(), 1.0f, 1e-6);
    EXPECT_NEAR(c.y(), -1.0f, 1e-6);
    EXPECT_NEAR(Apply(device->m_centredScreenMatrix, 0, 0).x(), 0.0f, 1e-6);
    device->UpdateLetterboxForClient(1000, 1000);
    // The letterbox for this client is 1280 x 405, so that size, not 1280 x 720, spans the clip
    // range.
    const Eigen::Vector4f lb = Apply(device->m_letterboxMatrix, 1280, 405);
    EXPECT_NEAR(lb.x(), 1.0f, 1e-6);
    EXPECT_NEAR(lb.y(), -1.0f, 1e-6);
}

TEST_F(DeviceTest, FindDisplayModeSnapsToAnExactOrTheSmallestLargerMode)
{
    struct Row {
        int w, h, result, outW, outH;
    };
    // Result 0 means a mode was found, 1 that the size was left as it was. A larger mode must
    // exceed the request on both sides: 1280 x 700 skips 1280 x 720 because the widths are equal,
    // and 2560 x 1439 finds nothing although 2560 x 1440 is listed.
    const Row rows[] = {
        {1280, 720, 0, 1280, 720}, {1300, 730, 0, 1366, 768}, {1280, 700, 0, 1366, 768},
        {4000, 3000, 1, 4000, 3000}, {2560, 1440, 0, 2560, 1440}, {2560, 1439, 1, 2560, 1439},
    };
    for (const Row& r : rows) {
        // FindDisplayMode writes its answer into its arguments, so it gets copies and the row
        // stays intact for the messages.
        int w = r.w, h = r.h;
        EXPECT_EQ(device->FindDisplayMode(w, h), r.result) << r.w << "x" << r.h;
        EXPECT_EQ(w, r.outW);
        EXPECT_EQ(h, r.outH);
    }
    device->SetDisplayModes({});
    int w = 5, h = 5;
    EXPECT_EQ(device->FindDisplayMode(w, h), 1);
    EXPECT_EQ(w, 5);
}

TEST_F(DeviceTest, ResizeTargetSnapsAndTakesTheRefreshClosestTo60)
{
    DisplayModeDesc a{1920, 1080, 50, 1, 28, 0, 0};
    DisplayModeDesc b{1920, 1080, 60000, 1001, 28, 0, 0};
    DisplayModeDesc c{1920, 1080, 75, 1, 28, 0, 0};
    DisplayModeDesc d{1600, 900, 60, 1, 28, 0, 0};
    // For 1700 x 1000 the smallest larger mode is 1920 x 1080, offered at 50, 59.94 and 75 Hz;
    // 60000/1001 is nearest to 60. The exact 60 Hz of 1600 x 900 does not count, as that mode is
    // too small.
    device->SetDisplayModes({a, b, c, d});
    EXPECT_EQ(device->ResizeTarget(true, 1700, 1000), kResultOk);
    EXPECT_TRUE(HasRecord(Log(), "ResizeTarget", "1920x1080 at 60000/1001"));
    // With false as the first argument the size is not snapped to a mode, and the rate is a plain
    // 60/1.
    EXPECT_EQ(device->ResizeTarget(false, 1700, 1000), kResultOk);
    EXPECT_TRUE(HasRecord(Log(), "ResizeTarget", "1700x1000 at 60/1"));
    // One side 0: the device layer keeps the described size; the shell's form keeps each side.
    EXPECT_EQ(device->ResizeTarget(false, 0, 1000), kResultOk);
    EXPECT_TRUE(HasRecord(Log(), "ResizeTarget", "1280x720 at 60/1"));
    EXPECT_EQ(device->Resize(false, 0, 1024), kResultOk);
    EXPECT_EQ(device->GetTargetWidth(), 1280);
    EXPECT_EQ(device->GetTargetHeight(), 1024);
}

TEST_F(DeviceTest, ResizeRecreatesTheTargetsOnlyWhenNeeded)
{
    CTexture* depth = device->GetDefaultDepth();
    // This overload takes the flag last, unlike Resize(false, 0, 1024) above. An unchanged size
    // with false does nothing, true forces the buffers to be recreated, and a new size recreates
    // them without the flag.
    EXPECT_TRUE(device->Resize(1280, 720, false));
    EXPECT_EQ(Log().Count("ResizeBuffers"), 0u);
    EXPECT_EQ(device->GetDefaultDepth(), depth);
    EXPECT_TRUE(device->Resize(1280, 720, true));
    EXPECT_EQ(Log().Count("ResizeBuffers"), 1u);
    EXPECT_TRUE(device->Resize(800, 600, false));
    EXPECT_EQ(Log().Count("ResizeBuffers"), 2u);
    EXPECT_EQ(Log().ErrorCount(), 0u);
    EXPECT_EQ(device->m_width, 800u);
    EXPECT_EQ(device->GetDefaultDepth()->m_width, 800u);
    // The cache entry must lead to the depth target now in use, not to the one from before the
    // resize.
    EXPECT_EQ(FindTexture("DefaultDepthRender"), device->GetDefaultDepth());
    EXPECT_FLOAT_EQ(device->m_aspect, 800.0f / 600.0f);
    // The design aspect stays as Init set it, because the letterbox is fitted to it.
    EXPECT_FLOAT_EQ(device->m_designAspect, 1280.0f / 720.0f);
}

TEST_F(DeviceTest, ReadBackColorGivesTheBackBufferOrTheResolvedScene)
{
    const float red[4] = {1, 0, 0, 1};
    ctx->GetContext()->ClearRenderTargetView(device->GetBackBufferView(), red);
    uint32_t size = 0, w = 0, h = 0;
    // Without a buffer the function allocates one, which the caller must free with HeapFreeLocked.
    // The three reference arguments receive the byte size, width and height.
    uint8_t* pixels = device->ReadBackColor(size, w, h);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(size, 1280u * 720u * 4u);
    EXPECT_EQ(w, 1280u);
    EXPECT_EQ(h, 720u);
    EXPECT_EQ(pixels[0], 255);
    // The last four bytes are the last pixel in R, G, B, A order, so size - 4 is its red and size
    // - 3 its green.
    EXPECT_EQ(pixels[size - 4], 255);
    EXPECT_EQ(pixels[size - 3], 0);
    HeapFreeLocked(pixels);

    // The caller's buffer must hold the picture.
    std::vector<uint8_t> small(100);
    EXPECT_EQ(device->ReadBackColor(size, w, h, small.data(), small.size()), nullptr);

    CTexture* scene = new CTexture();
    ASSERT_EQ(scene->CreateTarget(1280, 720, 28, "ColorRender-Resolve"), gfx::kOk);
    const float blue[4] = {0, 0, 1, 1};
    ctx->GetContext()->ClearRenderTargetView(scene->m_targetView, blue);
    std::vector<uint8_t> mine(1280 * 720 * 4);
    // The back buffer is still red, so blue here proves that the texture registered as
    // "ColorRender-Resolve" takes precedence.
    ASSERT_EQ(device->ReadBackColor(size, w, h, mine.data(), mine.size()), mine.data());
    EXPECT_EQ(mine[0], 0);
    EXPECT_EQ(mine[2], 255);

    // The cache's fallback does not count as the resolved scene.
    delete scene;
    CTexture* fallback = new CTexture();
    ASSERT_EQ(fallback->CreateTarget(1280, 720, 28, "tofu"), gfx::kOk);
    SetTextureFallback(fallback);
    // With the scene texture gone, a lookup by its name could end at the fallback. Red in byte 0
    // shows that the back buffer was read instead.
    ASSERT_EQ(device->ReadBackColor(size, w, h, mine.data(), mine.size()), mine.data());
    EXPECT_EQ(mine[0], 255);
    // The fallback is taken out before the delete so that the cache does not keep a pointer to a
    // dead texture.
    SetTextureFallback(nullptr);
    delete fallback;
}

TEST_F(DeviceTest, PresentUsesTheSyncIntervalOnlyWithVsync)
{
    device->m_syncInterval = 2;
    device->Present();
    EXPECT_TRUE(HasRecord(Log(), "Present", "sync 2"));
    // The interval of 2 stays set, so "sync 0" can only come from the vsync switch.
    device->m_vsync = 0;
    device->Present();
    EXPECT_TRUE(HasRecord(Log(), "Present", "sync 0"));
    EXPECT_EQ(hd->GetPresentCount(), 2u);
    EXPECT_EQ(device->GetPresentCount(), 2u);
}

TEST_F(DeviceTest, DestructionDeletesCachedTexturesAndPrograms)
{
    // The test deletes neither t nor s: Release does, and a delete here as well would free them
    // twice.
    CTexture* t = new CTexture();
    ASSERT_EQ(t->CreateTarget(16, 16, 28, "SomeTarget"), gfx::kOk);
    CShader* s = new CShader();
    s->SetName("folder/SomeProgram.fx");
    // The cache key is the bare name, without folder and extension.
    EXPECT_EQ(FindShader("SomeProgram"), s);
    device->Release();
    EXPECT_FALSE(HasDevice());
    EXPECT_EQ(FindTexture("SomeTarget"), nullptr);
    EXPECT_EQ(FindShader("SomeProgram"), nullptr);
    EXPECT_EQ(ShaderCount(), 0u);
    EXPECT_EQ(BlendStateCount(), 0);
    EXPECT_EQ(GetSampler(0), nullptr);
}

TEST_F(DeviceTest, ContextOperationsBindWhatTheyRecord)
{
    gfx::Context* c = ctx->GetContext();
    // Each rectangle is x, y, width, height; the pipeline holds edges, so {10, 20, 30, 40} must
    // come out as right 40 and bottom 60.
    const int32_t rects[2][4] = {{10, 20, 30, 40}, {0, 0, 5, 5}};
    ctx->SetScissorRects(2, rects);
    ctx->SetViewport(1, 2, 3, 4);
    CTexture* targets[9] = {};
    CTexture* t = new CTexture();
    ASSERT_EQ(t->CreateTarget(1280, 720, 28, "Ctx"), gfx::kOk);
    for (auto& p : targets) p = t;
    SetRenderTargets(*ctx, 9, targets, nullptr);
    // Nine targets are refused as a whole, so the single back buffer from Init stays bound.
    EXPECT_EQ(ctx->m_targetCount, 1u);
    SetRenderTargets(*ctx, 2, targets, device->GetDefaultDepth());
    EXPECT_EQ(ctx->m_targetCount, 2u);
    EXPECT_EQ(ctx->m_depthView, device->GetDefaultDepth()->m_depthView);
    // Targets of different sizes are refused; the record keeps the device's binding.
    CTexture* small = new CTexture();
    ASSERT_EQ(small->CreateTarget(64, 64, 28, "CtxSmall"), gfx::kOk);
    SetRenderTargets(*ctx, 1, &small, device->GetDefaultDepth());
    gfx::Ref<gfx::RenderTargetView> bound[2];
    gfx::Ref<gfx::DepthStencilView> boundDepth;
    // Asks the context what is really bound, since a record that took over the refused call would
    // drift away from it.
    c->GetRenderTargets(2, bound, &boundDepth);
    EXPECT_EQ(ctx->m_targetCount, 2u);
    EXPECT_EQ(ctx->m_targetViews[0], bound[0]);
    EXPECT_EQ(ctx->m_targetViews[0], t->m_targetView);
    EXPECT_EQ(ctx->m_targetViews[1], bound[1]);
    EXPECT_EQ(ctx->m_depthView, boundDepth);
    BindBackBuffer(*ctx, true);
    EXPECT_EQ(ctx->m_targetCount, 1u);
    EXPECT_EQ(ctx->m_depthView, device->GetDefaultDepth()->m_depthView);
    const int32_t many[9][4] = {};
    // Refused as well; the draw below must still carry the two rectangles set first.
    ctx->SetScissorRects(9, many);

    CBuffer ib(CBuffer::kIndex, gfx::Usage::Default, 72, 2, nullptr);
    std::vector<uint8_t> code;
    gfx::CompileShader("void vs_main() {}", "", "vs_main", "vs_5_0", &code, nullptr);
    gfx::Ref<gfx::Shader> vs;
    device->GetGfxDevice()->CreateShader(gfx::ShaderStage::Vertex, code.data(), code.size(), &vs);
    c->SetShader(gfx::ShaderStage::Vertex, vs);
    ctx->DrawIndexed(4, &ib, 6, 0, 0);
    const auto draws = Log().Draws();
    ASSERT_EQ(draws.size(), 1u);
    const auto& p = draws[0].pipeline;
    ASSERT_EQ(p.scissors.size(), 2u);
    EXPECT_EQ(p.scissors[0].left, 10);
    EXPECT_EQ(p.scissors[0].top, 20);
    EXPECT_EQ(p.scissors[0].right, 40);
    EXPECT_EQ(p.scissors[0].bottom, 60);
    ASSERT_EQ(p.viewports.size(), 1u);
    EXPECT_EQ(p.viewports[0].maxDepth, 1.0f);
    EXPECT_EQ(p.renderTargets, std::vector<uint64_t>{device->GetBackBufferView()->GetId()});
    // The draw has the read-only view of the depth texture, whereas the record checked after
    // BindBackBuffer names its m_depthView.
    EXPECT_EQ(p.depthStencil, device->GetDefaultDepth()->m_readOnlyDepthView->GetId());
    EXPECT_EQ(p.topology, gfx::Topology::TriangleStrip);
    EXPECT_EQ(Log().ErrorCount(), 3u); // the nine targets, the mixed sizes and the nine rectangles
    // Both go before TearDown, whose Release deletes the textures still in the cache.
    delete small;
    delete t;
}

} // namespace
