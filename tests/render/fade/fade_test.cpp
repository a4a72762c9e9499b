/*
 * Drives the screen fade task frame by frame and checks its colour, level and flags, then what it
 * draws. A fade is started with a type and a length, stepped by updates, and read back through its
 * getters; the circle types also create a shared circle object whose lifetime is followed through
 * its instance pointer. The transition tests go through the wrappers that choose type and length
 * from a kind and a speed. The drawing tests run on the headless device and judge the fade by the
 * logged calls, the buffers and the pipeline states. Two global query hooks and the current UI
 * camera are shared state, so tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geom/mathkit.h"
#include "render/device/ccontext.h"
#include "render/draw2d/drawfixture.h"
#include "render/fade/crfadecircle.h"
#include "render/fade/ctaskfade.h"
#include "render/manager/crendermanager.h"
#include "render/texture/texturefixture.h"

namespace {

using namespace pel;
using rendertest::DeviceTest;

void ExpectColour(const Color4f& c, float r, float g, float b, float a, const char* what = "")
{
    EXPECT_NEAR(c.r, r, 1e-5f) << what;
    EXPECT_NEAR(c.g, g, 1e-5f) << what;
    EXPECT_NEAR(c.b, b, 1e-5f) << what;
    EXPECT_NEAR(c.a, a, 1e-5f) << what;
}

// Steps the fade n times at a sixtieth of a second, so that n reads as a number of frames in the
// tests below.
void Updates(CTaskFade& fade, int n)
{
    for (int i = 0; i < n; ++i) fade.Update(1.0f / 60.0f);
}

TEST(FadeTask, ConstructionValues)
{
    CTaskFade fade;
    EXPECT_EQ(CTaskFade::GetInstance(), &fade);
    EXPECT_EQ(fade.GetType(), 11);
    // A new task counts as done although nothing has run, so code that waits for a fade does not
    // hang on an idle one.
    EXPECT_TRUE(fade.IsDone());
    EXPECT_TRUE(fade.IsShown());
    EXPECT_TRUE(fade.IsEnabled());
    EXPECT_TRUE(fade.GetReverseToClear());
    EXPECT_FALSE(fade.IsClosing());
    EXPECT_FALSE(fade.IsOnTop());
    EXPECT_EQ(fade.GetCodeA(), 31);
    EXPECT_EQ(fade.GetCodeB(), 31);
    ExpectColour(fade.GetColour(), 1, 1, 1, 0);
    ExpectColour(fade.GetFromColour(), 1, 1, 1, 0);
    ExpectColour(fade.GetToColour(), 1, 1, 1, 0);
    EXPECT_EQ(fade.GetFadeLevel(), 0.0f);
}

TEST(FadeTask, ZeroFramesShowsTheToColourAtOnce)
{
    CTaskFade fade;
    // The arguments are type, length in frames, the two level codes and the delay in frames.
    fade.StartFade(1, 0, 31, 31, 0);
    ExpectColour(fade.GetColour(), 0, 0, 0, 1);
    // The colour is set inside the start call, but the level and the done flag wait for the first
    // update, even at length zero.
    EXPECT_FALSE(fade.IsDone());
    Updates(fade, 1);
    EXPECT_EQ(fade.GetLevel(), 1.0f);
    EXPECT_TRUE(fade.IsDone());
    EXPECT_EQ(fade.GetFadeLevel(), 1.0f);
}

TEST(FadeTask, ReverseMidwayJumpsToTheOldToColourAndRunsBack)
{
    CTaskFade fade;
    fade.StartFade(1, 30, 31, 31, 0);
    Updates(fade, 10);
    EXPECT_NEAR(fade.GetColour().a, 10.0f / 30.0f, 1e-5f);
    // Type 5 is a request, not a lasting type: it is resolved against the running fade and here
    // becomes 4. The new fade starts at the old target, so alpha jumps from 1/3 to 1 instead of
    // continuing from where it was.
    fade.StartFade(5, 30, 31, 31, 0);
    EXPECT_EQ(fade.GetType(), 4);
    ExpectColour(fade.GetFromColour(), 0, 0, 0, 1);
    ExpectColour(fade.GetToColour(), 0, 0, 0, 0);
    ExpectColour(fade.GetColour(), 0, 0, 0, 1, "jumps");
    // Fifteen of thirty frames bring alpha from 1 to 0.5. The next fourteen make 29, one short of
    // the end, which pins the exact frame on which the fade is done.
    Updates(fade, 15);
    EXPECT_NEAR(fade.GetColour().a, 0.5f, 1e-5f);
    Updates(fade, 14);
    EXPECT_FALSE(fade.IsDone());
    Updates(fade, 1);
    EXPECT_TRUE(fade.IsDone());
    ExpectColour(fade.GetColour(), 0, 0, 0, 0);
}

// Compares the two ways a reverse can pick its target: fully clear, or the alpha that the reversed
// fade started from.
TEST(FadeTask, ReverseOfAFadeFromTheCurrentLevel)
{
    for (const bool clear : {true, false}) {
        CTaskFade fade;
        fade.StartFade(1, 2, 31, 31, 0);
        Updates(fade, 1);
        ASSERT_NEAR(fade.GetColour().a, 0.5f, 1e-6f);
        // Type 8 turns the colour white but takes over the current alpha, here 0.5 from the
        // half-finished black fade, and runs it to 1.
        fade.StartFade(8, 4, 31, 31, 0);
        ExpectColour(fade.GetFromColour(), 1, 1, 1, 0.5f);
        ExpectColour(fade.GetToColour(), 1, 1, 1, 1);
        Updates(fade, 4);
        // Must be set before the reverse starts, because the target is worked out in the start
        // call. With the flag off, the target alpha is the 0.5 the white fade began with; with it
        // on, it is 0.
        fade.SetReverseToClear(clear);
        fade.StartFade(5, 4, 31, 31, 0);
        ExpectColour(fade.GetFromColour(), 1, 1, 1, 1);
        ExpectColour(fade.GetToColour(), 1, 1, 1, clear ? 0.0f : 0.5f, clear ? "clear" : "kept");
    }
}

TEST(FadeTask, TypeTableAndLevelCodes)
{
    CTaskFade fade;
    fade.SetType(0);
    ExpectColour(fade.GetFromColour(), 1, 1, 1, 0);
    ExpectColour(fade.GetToColour(), 1, 1, 1, 1);
    fade.SetFromAll(0.25f);
    fade.SetToAll(0.75f);
    fade.SetType(2);
    ExpectColour(fade.GetFromColour(), 0.25f, 0.25f, 0.25f, 0.25f, "2 keeps");
    ExpectColour(fade.GetToColour(), 0.75f, 0.75f, 0.75f, 0.75f, "2 keeps");
    // A zero-length start of type 2 makes the current colour equal to the stored target, 0.75 in
    // each component. Types 10 and 9 below read that current colour.
    fade.StartFade(2, 0, 31, 31, 0);
    fade.SetType(10);
    ExpectColour(fade.GetFromColour(), 0.75f, 0.75f, 0.75f, 0.75f, "10 from now");
    ExpectColour(fade.GetToColour(), 0.75f, 0.75f, 0.75f, 1.0f, "10 to opaque");
    // Type 9 replaces the rgb with black and keeps the current alpha of 0.75.
    fade.SetType(9);
    ExpectColour(fade.GetFromColour(), 0, 0, 0, 0.75f);
    fade.SetFromBlack();
    fade.SetType(12);
    EXPECT_EQ(fade.GetFadeLevel(), 0.0f) << "not a colour type";
    // A second code of 31 next to another first code takes the first one's value, so 3, 31 becomes
    // 3, 3, while 3, 4 is kept as given.
    fade.StartFade(1, 5, 3, 31, 0);
    EXPECT_EQ(fade.GetCodeA(), 3);
    EXPECT_EQ(fade.GetCodeB(), 3);
    fade.StartFade(1, 5, 3, 4, 0);
    EXPECT_EQ(fade.GetCodeB(), 4);
}

TEST(FadeTask, DelayHoldsTheColourThenStepsOncePerUpdate)
{
    CTaskFade fade;
    fade.StartFade(1, 4, 31, 31, 10);
    // The ten delay frames leave the step at 0 and the colour at its start. The eleventh update is
    // step 1, where alpha is 1/4.
    Updates(fade, 10);
    ExpectColour(fade.GetColour(), 0, 0, 0, 0);
    EXPECT_EQ(fade.GetStep(), 0);
    for (int i = 1; i <= 4; ++i) {
        Updates(fade, 1);
        EXPECT_EQ(fade.GetStep(), i);
        EXPECT_NEAR(fade.GetColour().a, i / 4.0f, 1e-6f);
    }
    EXPECT_TRUE(fade.IsDone());
}

// Follows one circle through closing and reopening. Closing takes its length plus one hold frame;
// reopening keeps the circle alive for some frames after it has fully opened, and then frees it.
TEST(FadeTask, CircleClosesHoldsOneFrameOpensAndGoes)
{
    CTaskFade fade;
    fade.StartFade(6, 16, 31, 31, 0);
    auto* circle = CRFadeCircle::GetInstance();
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(fade.GetCircle(), circle);
    EXPECT_TRUE(fade.IsClosing());
    EXPECT_FALSE(fade.GetReverseToClear());
    Updates(fade, 16);
    EXPECT_EQ(circle->GetProgress(), 1.0f);
    EXPECT_FALSE(fade.IsDone()) << "one frame of hold";
    Updates(fade, 1);
    EXPECT_TRUE(fade.IsDone());
    EXPECT_EQ(fade.GetFadeLevel(), 1.0f);

    // Over a closed circle the reverse request resolves to type 7 and reuses the existing circle
    // instead of making another.
    fade.StartFade(5, 4, 31, 31, 0);
    EXPECT_EQ(fade.GetType(), 7);
    EXPECT_EQ(CRFadeCircle::GetInstance(), circle);
    EXPECT_TRUE(fade.GetReverseToClear());
    EXPECT_FALSE(fade.IsClosing());
    Updates(fade, 4);
    EXPECT_EQ(circle->GetProgress(), 0.0f);
    EXPECT_FALSE(circle->IsRunning());
    // The circle stops at progress 0 after four updates, yet survives two more. The third, update
    // seven of this fade, destroys it and clears the task's pointer, so a pointer kept from before
    // must not be used after that.
    Updates(fade, 2);
    EXPECT_NE(CRFadeCircle::GetInstance(), nullptr);
    EXPECT_FALSE(fade.IsDone());
    Updates(fade, 1);
    EXPECT_EQ(CRFadeCircle::GetInstance(), nullptr);
    EXPECT_EQ(fade.GetCircle(), nullptr);
    EXPECT_TRUE(fade.IsDone());
    EXPECT_EQ(fade.GetFadeLevel(), 0.0f);
    // Passing the colour's own alpha as the expected one leaves just the rgb under test.
    ExpectColour(fade.GetFromColour(), 0, 0, 0, fade.GetFromColour().a, "the wipe's end blackens from");
}

TEST(FadeTask, NegativeLengthOnACircleActsAsZero)
{
    CTaskFade fade;
    fade.SetType(6);
    // Begin raises the length from -5 to 0. Two updates are then enough, counting the hold frame
    // that a closed circle needs.
    fade.Begin(-5);
    EXPECT_EQ(fade.GetFrames(), 0);
    Updates(fade, 2);
    EXPECT_TRUE(fade.IsDone());
}

TEST(FadeTask, NotShownOrNotEnabledReadsZero)
{
    CTaskFade fade;
    fade.StartFade(1, 0, 31, 31, 0);
    Updates(fade, 1);
    ASSERT_EQ(fade.GetFadeLevel(), 1.0f);
    // The level reads zero while the task is hidden or disabled, and the fade itself is not
    // restarted: nothing else is changed between the checks.
    fade.SetShown(false);
    EXPECT_EQ(fade.GetFadeLevel(), 0.0f);
    fade.SetShown(true);
    fade.SetEnabled(false);
    EXPECT_EQ(fade.GetFadeLevel(), 0.0f);
}

TEST(FadeTransition, OutPicksTypeAndColourAndIsRefusedOverACoveredScreen)
{
    // Kind 1 is the white colour fade, kinds 2 to 4 close a circle, and kinds outside that range,
    // 0 and 9 here, fall back to the black colour fade.
    struct Case {
        int kind;
        int type;
        float to[4];
    } cases[] = {
        {1, 0, {1, 1, 1, 1}}, {2, 6, {0, 0, 0, 1}}, {3, 6, {1, 1, 1, 1}},
        {4, 6, {0, 0, 0, 1}}, {0, 1, {0, 0, 0, 1}}, {9, 1, {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        // A new task per row, since a transition out is refused when the screen is already
        // covered.
        CTaskFade fade;
        fade.StartTransitionOut(c.kind, 1);
        EXPECT_EQ(fade.GetType(), c.type) << c.kind;
        ExpectColour(fade.GetToColour(), c.to[0], c.to[1], c.to[2], c.to[3]);
        EXPECT_TRUE(fade.IsClosing());
        EXPECT_FALSE(fade.GetReverseToClear());
        EXPECT_FALSE(fade.IsDone());
        EXPECT_EQ(fade.GetFrames(), 16);
        EXPECT_EQ(fade.GetCircle() != nullptr, c.type == 6);
    }
    // Speed 1 gives 16 frames and speed 2 gives 30; other values, 0 and 7 here, give 8.
    const int speeds[][2] = {{1, 16}, {2, 30}, {0, 8}, {7, 8}};
    for (const auto& s : speeds) EXPECT_EQ(CTaskFade::TransitionFrames(s[0]), s[1]);

    CTaskFade fade;
    fade.StartTransitionOut(0, 0);
    Updates(fade, 8);
    ASSERT_EQ(fade.GetFadeLevel(), 1.0f);
    // If this were accepted the type would be 0 and the length 30. Both staying at 1 and 8 shows
    // that the refused call changed nothing.
    fade.StartTransitionOut(1, 2);
    EXPECT_EQ(fade.GetType(), 1) << "refused while the screen is covered";
    EXPECT_EQ(fade.GetFrames(), 8);
}

TEST(FadeTransition, InReversesACoveredScreen)
{
    CTaskFade fade;
    fade.StartTransitionOut(0, 1);
    Updates(fade, 16);
    // The level is 1 here, so the transition in becomes a reverse of the black fade, with its own
    // length of 30 frames from speed 2.
    fade.StartTransitionIn(0, 2);
    EXPECT_EQ(fade.GetType(), 4);
    EXPECT_EQ(fade.GetFrames(), 30);
    EXPECT_TRUE(fade.GetReverseToClear());
    EXPECT_FALSE(fade.IsClosing());
    ExpectColour(fade.GetToColour(), 0, 0, 0, 0);
    Updates(fade, 30);
    EXPECT_EQ(fade.GetFadeLevel(), 0.0f);

    // The circle: closed over 8 frames, opened again.
    fade.StartTransitionOut(2, 0);
    // Eight closing frames and the hold frame; with eight alone the circle would not yet be done.
    Updates(fade, 9);
    ASSERT_TRUE(fade.IsDone());
    fade.StartTransitionIn(2, 1);
    EXPECT_EQ(fade.GetType(), 7);
    EXPECT_EQ(fade.GetFrames(), 16);

    // Nothing to reverse over a clear screen.
    CTaskFade clear;
    // The type is set from the kind, but no fade starts, so the done flag stays true.
    clear.StartTransitionIn(1, 1);
    EXPECT_EQ(clear.GetType(), 0);
    EXPECT_TRUE(clear.IsDone());
}

// With the level at 0 and an opaque colour, the transition in does not reverse. It creates a
// circle that is already closed and opens it at once.
TEST(FadeTransition, InOpensTheCircleOverAScreenCoveredInColour)
{
    CTaskFade fade;
    fade.StartFade(1, 0, 31, 31, 0);
    Updates(fade, 1);
    fade.SetShown(false);  // the level reads 0; the colour is still opaque
    fade.StartTransitionIn(3, 0);
    auto* circle = CRFadeCircle::GetInstance();
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(fade.GetType(), 6) << "the circle opens on the type just set";
    EXPECT_EQ(circle->GetProgress(), 1.0f);
    EXPECT_TRUE(circle->IsRunning());
    EXPECT_FALSE(fade.IsDone());
    // Eight opening frames and the three further ones after which the circle is freed.
    Updates(fade, 8 + 3);
    EXPECT_EQ(CRFadeCircle::GetInstance(), nullptr);
    EXPECT_TRUE(fade.IsDone());
}

// Clears both query hooks before and after each test, because they are global and would otherwise
// carry a test's function into the next one.
class FadeDraw : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        SetFadeMainGameQuery(nullptr);
        SetFadePlayerRootQuery(nullptr);
    }
    void TearDown() override
    {
        SetFadeMainGameQuery(nullptr);
        SetFadePlayerRootQuery(nullptr);
        DeviceTest::TearDown();
    }
    // The colour fade is logged as DrawIndexed and the circle as Draw, so both are added up. The
    // sum keeps growing until the log is cleared.
    uint64_t Draws() { return Log().Count("DrawIndexed") + Log().Count("Draw"); }

    static void MakeCircleTextures()
    {
        const unsigned n = 8;
        std::vector<uint8_t> hole(n * n * 4, 0);
        for (unsigned y = 0; y < n; ++y) {
            for (unsigned x = 0; x < n; ++x) {
                const float dx = x + 0.5f - n / 2.0f, dy = y + 0.5f - n / 2.0f;
                // Opaque inside a circle of radius 4 around the middle, clear outside: pixel (4,
                // 4) lies about 0.71 away and gets 255, pixel (0, 0) about 4.95 away and gets 0.
                hole[(y * n + x) * 4 + 3] = std::sqrt(dx * dx + dy * dy) < n / 2.0f ? 255 : 0;
            }
        }
        const auto png = texturetest::EncodePng(hole, n, n, LCT_RGBA);
        CTexture* h = LoadPngTexture(png.data(), png.size(), "area_change_fade");
        RegisterTextureName(h, "area_change_fade");
        const std::vector<uint8_t> white(4, 255);
        CTexture* f = CreateTextureFromPixels(white.data(), 4, 4, 1, 1, 28, "area_change_fill");
        RegisterTextureName(f, "area_change_fill");
    }
};

TEST_F(FadeDraw, ColourFadeDrawsOneScreenRectangle)
{
    CTaskFade fade;
    fade.StartFade(1, 0, 31, 31, 0);
    Log().Clear();
    fade.Draw(*ctx);
    ASSERT_EQ(Log().Count("DrawIndexed"), 1u);
    const auto draws = Log().Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].count, 6u);
    const PrimitiveBatch& batch = fade.GetBatch();
    EXPECT_EQ(batch.capacity, 512);
    EXPECT_EQ(batch.matrix, device->m_screenMatrix);
    const auto vertices = rendertest::ImageOf(batch.vertexBuffer->m_buffer);
    const uint32_t black = PackColorRGBA8(Color4f{0, 0, 0, 1});
    const float corners[4][2] = {{0, 0}, {1280, 0}, {0, 720}, {1280, 720}};
    for (int i = 0; i < 4; ++i) {
        // Vertices are 16 bytes apart, and six indices make two triangles from these four.
        const auto v = rendertest::ReadAt<BatchVertex>(vertices, i * 16);
        EXPECT_EQ(v.x, corners[i][0]) << i;
        EXPECT_EQ(v.y, corners[i][1]) << i;
        EXPECT_EQ(v.color, black) << i;
    }
    const auto block = rendertest::ImageOf(batch.shader->m_uniformBuffers[0]->m_buffer);
    EXPECT_EQ(rendertest::MatrixAt(block), device->m_screenMatrix);
    EXPECT_EQ(Log().ErrorCount(), 0u);
}

TEST_F(FadeDraw, HiddenClearOrOnTopFadesDrawInTheirOwnPlace)
{
    CTaskFade fade;
    Log().Clear();
    fade.Draw(*ctx);
    EXPECT_EQ(Draws(), 0u) << "type 11 draws nothing";
    fade.StartFade(1, 0, 31, 31, 0);
    fade.SetShown(false);
    fade.Draw(*ctx);
    fade.SetShown(true);
    fade.SetEnabled(false);
    fade.Draw(*ctx);
    fade.TaskDraw();
    EXPECT_EQ(Draws(), 0u);
    fade.SetEnabled(true);

    // The task's own draw stands back while a main game runs.
    SetFadeMainGameQuery([] { return true; });
    // From here the counts are running totals: none while the main game query answers true, one
    // after it answers false, and a second one from DrawTop.
    fade.TaskDraw();
    EXPECT_EQ(Draws(), 0u);
    SetFadeMainGameQuery([] { return false; });
    fade.TaskDraw();
    EXPECT_EQ(Draws(), 1u);

    fade.DrawTop();
    EXPECT_EQ(Draws(), 1u) << "nothing on top unless asked";
    fade.SetOnTop(true);
    fade.Draw(*ctx);
    fade.TaskDraw();
    EXPECT_EQ(Draws(), 1u);
    fade.DrawTop();
    EXPECT_EQ(Draws(), 2u);
}

TEST_F(FadeDraw, TheRenderPassDrawsUnderItsKeyUnlessOnTop)
{
    // The manager has to exist before the task, whose construction registers the render pass.
    CRenderManager* rm = CreateRenderManager();
    {
        CTaskFade fade;
        EXPECT_EQ(rm->GetPassCount(), 1u);
        fade.StartFade(0, 0, 31, 31, 0);
        Log().Clear();
        rm->DrawAll();
        EXPECT_EQ(Draws(), 1u);
        fade.SetOnTop(true);
        // The total stays at 1, so the second pass over the manager drew nothing.
        rm->DrawAll();
        EXPECT_EQ(Draws(), 1u);
        EXPECT_TRUE(rm->SetRenderFunc([] {}, 0x50000));
    }
    // The inner scope has ended and destroyed the task while the manager was still alive. Removal
    // failing here means that the key is already gone; a pass left behind would call into a dead
    // task.
    EXPECT_FALSE(rm->RemoveRenderFunc(CTaskFade::kRenderKey)) << "the fade takes its pass with it";
    delete rm;
}

TEST_F(FadeDraw, CircleDrawsHoleThenFillThroughTheStencil)
{
    MakeCircleTextures();
    BindBackBuffer(*ctx, false);
    CTaskFade fade;
    // The fill takes its rgb from this colour, which starts out white; black makes the component
    // read at offset 80 below zero.
    fade.SetFromBlack();
    fade.StartTransitionOut(2, 1);
    // Speed 1 means 16 frames, so eight updates give a progress of 0.5.
    Updates(fade, 8);
    auto* circle = CRFadeCircle::GetInstance();
    ASSERT_NE(circle, nullptr);
    ASSERT_EQ(circle->GetProgress(), 0.5f);
    Log().Clear();
    fade.Draw(*ctx);

    std::vector<gfx::headless::Record> seen;
    for (const auto& r : Log().Records()) {
        if (r.call == "ClearDepthStencilView" || r.call == "Draw") seen.push_back(r);
    }
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].call, "ClearDepthStencilView");
    ASSERT_TRUE(seen[1].draw && seen[2].draw);
    const auto& hole = seen[1].draw->pipeline;
    const auto& fill = seen[2].draw->pipeline;
    EXPECT_EQ(hole.depthStencilState, circle->m_holeDepth.m_state->GetId());
    // The hole pass replaces the stencil with 254 where it draws, and the fill passes where the
    // stencil differs from 254. The order matters: the fill has to find the hole already marked.
    EXPECT_EQ(hole.stencilRef, 254u);
    EXPECT_EQ(fill.depthStencilState, circle->m_fillDepth.m_state->GetId());
    EXPECT_EQ(fill.stencilRef, 254u);
    // The sprite is left with the common depth state again once both passes are drawn.
    EXPECT_EQ(circle->GetSprite().depthState, GetDepthState(0));
    const auto holeDesc = circle->m_holeDepth.m_state->GetDesc();
    EXPECT_EQ(holeDesc.front.passOp, gfx::StencilOp::Replace);
    EXPECT_EQ(holeDesc.depthFunc, gfx::Comparison::Always);
    const auto fillDesc = circle->m_fillDepth.m_state->GetDesc();
    EXPECT_EQ(fillDesc.front.func, gfx::Comparison::NotEqual);
    EXPECT_FALSE(fillDesc.depthEnable);

    // The fill: the whole screen in from's rgb and to's alpha.
    const auto block = rendertest::ImageOf(circle->GetSprite().shader->m_uniformBuffers[0]->m_buffer);
    Eigen::Matrix4f fillMatrix;
    // A unit quad centred on the origin, scaled to 1280 by 720 and moved to (640, 360), covers 0
    // to 1280 and 0 to 720.
    MakeScaleTranslateMatrix({640, 360, 0}, fillMatrix, {1280, 720, 1});
    EXPECT_TRUE(rendertest::MatrixAt(block).isApprox(device->m_screenMatrix * fillMatrix));
    EXPECT_EQ(rendertest::ReadAt<float>(block, 92), 1.0f);
    EXPECT_EQ(rendertest::ReadAt<float>(block, 80), 0.0f);
    EXPECT_EQ(Log().ErrorCount(), 0u);
}

// Kept at namespace level because the query is a plain function pointer and cannot capture a
// test's local.
Eigen::Vector3f g_fadeTestRoot;

bool FadeTestRoot(Eigen::Vector3f& root)
{
    root = g_fadeTestRoot;
    return true;
}

TEST_F(FadeDraw, CircleCentresOnPointPlayerOrScreen)
{
    CUICamera camera;
    camera.Setup(1280, 720, CUICamera::kModePerspective);
    camera.m_eye = Eigen::Vector3f(0, 100, -300);
    camera.UpdateAll();
    // The test camera is a local, so the global pointer has to be restored before it goes out of
    // scope.
    CUICamera* previous = currentUICamera;
    currentUICamera = &camera;

    CTaskFade fade;
    fade.SetType(6);
    auto* circle = CRFadeCircle::GetInstance();
    ASSERT_NE(circle, nullptr);
    const Eigen::Vector3f root(40, 0, 10), point(-30, 5, 0);
    Eigen::Vector4f atRoot, atPoint;
    camera.WorldToScreen(atRoot, root);
    camera.WorldToScreenXYZ(atPoint, point.x(), point.y(), point.z());
    // If the player projected onto the screen centre, the rows below could not tell the two apart.
    ASSERT_FALSE(atRoot.head<2>().isApprox(Eigen::Vector2f(640, 360)));
    g_fadeTestRoot = root;

    struct Case {
        const char* what;
        bool player, onCentre, noCamera;
        Eigen::Vector2f expected;
    } cases[] = {
        {"no player", false, false, false, {640, 360}},
        {"player", true, false, false, atRoot.head<2>()},
        {"screen centre asked", true, true, false, {640, 360}},
        {"no camera", true, false, true, {640, 360}},
    };
    for (const Case& c : cases) {
        SetFadePlayerRootQuery(c.player ? &FadeTestRoot : nullptr);
        fade.SetCircleOnScreenCentre(c.onCentre);
        currentUICamera = c.noCamera ? nullptr : &camera;
        EXPECT_TRUE(circle->ScreenCentre().isApprox(c.expected)) << c.what;
    }
    // The last row left the camera null, and a set point needs one to be projected.
    currentUICamera = &camera;
    circle->SetCenter(point.x(), point.y(), point.z());
    EXPECT_TRUE(circle->ScreenCentre().isApprox(atPoint.head<2>())) << "a set point wins";
    currentUICamera = previous;
}

TEST_F(FadeDraw, HoleScaleKeepsTheCircleRoundOnTheLetterbox)
{
    CTaskFade fade;
    fade.StartFade(6, 4, 31, 31, 0);
    Updates(fade, 1);
    auto* circle = CRFadeCircle::GetInstance();
    ASSERT_EQ(circle->GetProgress(), 0.25f);
    device->m_letterboxWidth = 1600.0f;
    device->m_letterboxHeight = 800.0f;
    // The scale is 1.3 times the remaining 0.75. In screen units that is 1248 wide and 1404 high;
    // the letterbox stretches them by 1600/1280 and 800/720, and both come out at 1560.
    const Eigen::Matrix4f m = circle->HoleMatrix({100, 50});
    EXPECT_FLOAT_EQ(m(0, 0), 1.3f * 1280 * 0.75f);
    EXPECT_FLOAT_EQ(m(1, 1), 1.3f * 0.75f * 1600 * 720 / 800);
    EXPECT_EQ(m(2, 2), 0.0f);
    EXPECT_EQ(m(0, 3), 100.0f);
    EXPECT_EQ(m(1, 3), 50.0f);
    // A height of zero must not be divided by, so the vertical scale falls back to the horizontal
    // one.
    device->m_letterboxHeight = 0.0f;
    EXPECT_FLOAT_EQ(circle->HoleMatrix({0, 0})(1, 1), 1.3f * 0.75f * 1280) << "no letterbox yet: square";
}

TEST(FadeTask, TheScreenFadesSetTheModeBeforeTheyStart)
{
    // No task exists yet, so both calls have to return without touching one.
    StartScreenFade(60);
    StartScreenFadeEx(1, 10, 31, 31, 0);
    CTaskFade fade;
    // Both flags are set opposite to what the next call needs, so it has to write them itself.
    fade.SetReverseToClear(false);
    fade.SetClosing(true);
    StartScreenFade(60);
    EXPECT_TRUE(fade.GetReverseToClear());
    EXPECT_FALSE(fade.IsClosing());
    EXPECT_EQ(fade.GetType(), CTaskFade::kReverse) << "type 5 chose the colour reverse";
    EXPECT_EQ(fade.GetFrames(), 60);
    EXPECT_EQ(fade.GetCodeA(), 31);
    EXPECT_EQ(fade.GetCodeB(), 31);
    EXPECT_FALSE(fade.IsDone());

    StartScreenFadeEx(CTaskFade::kToBlack, 12, 3, 4, 2);
    EXPECT_FALSE(fade.GetReverseToClear());
    EXPECT_TRUE(fade.IsClosing());
    EXPECT_EQ(fade.GetType(), CTaskFade::kToBlack);
    EXPECT_EQ(fade.GetFrames(), 12);
    EXPECT_EQ(fade.GetCodeA(), 3);
    EXPECT_EQ(fade.GetCodeB(), 4);
    EXPECT_EQ(fade.GetDelay(), 2);
}

} // namespace
