/*
 * Runs the post-processing chain for its different owners and checks the result from the device
 * log. A frame begins the owner's scene, which binds the scene targets, and then runs the chain,
 * and the log gives the programs drawn, the textures in their pixel slots and the targets they
 * wrote. Since passes hand textures to one another through a shared pool, the tests also check
 * which of them are still taken afterwards. The screen's shader variant, the filter and the
 * picture are set before a frame to change what it draws.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "render/device/ccontext.h"
#include "render/post/cpostrenderbase.h"
#include "render/post/cshadowmap.h"
#include "render/post/csilhouette.h"
#include "render/post/postchain.h"
#include "render/post/postfixture.h"

namespace {

using namespace pel;
using posttest::IsTaken;
using posttest::PixelSlot;
using posttest::PostTest;
using posttest::Rtv;
using posttest::Srv;
using posttest::Target0;

class ChainTest : public posttest::FullChainTest {
protected:
    // One frame's scene begin and chain; returns the programs drawn.
    std::vector<std::string> RunFrame(ChainOwner owner)
    {
        // The scene begin must come first, as it takes the scene colour that the chain reads and
        // gives back. The log is cleared after it, so the draws and errors seen by a test are
        // those of the chain alone.
        BeginOwnerScene(*ctx, chain, owner);
        Log().Clear();
        overlayCalls = 0;
        RunPostChain(*ctx, chain, owner, [this](CContext&) { ++overlayCalls; });
        EXPECT_EQ(Log().ErrorCount(), 0u);
        return DrawOrder();
    }

    int overlayCalls = 0;
};

// The pool texture a draw rendered into (asking the passes again would
// take their targets anew).
CTexture* TextureByTarget(const CRTManager& pool, uint64_t rtv)
{
    // Matches by the id of the render target view. A draw into a target outside the pool, such as
    // the back buffer, gives null.
    for (const auto& e : pool.GetEntries()) {
        if (Rtv(e->texture.get()) == rtv) return e->texture.get();
    }
    return nullptr;
}

// One glow is three draws: a shrink with the sprite program, then two blur passes.
const std::vector<std::string> kGlow = {"sprite", "VESSIK_blur_p1", "VESSIK_blur_p2"};

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST_F(ChainTest, TheFieldChainDrawsInOrderWithItsSlots)
{
    CTexture* sceneColour = screen->GetSceneColor();
    CTexture* sceneDepth = screen->GetSceneDepth();
    RenderTargetHolder other(0, 28);
    screen->SetInput(4, GetRenderTargetTexture(other));
    screen->m_shaderVariant = 1;

    const auto order = RunFrame(ChainOwner::Field);
    // Draw 0 is the bright pass, 1 to 3 are the bloom's glow, 4 to 6 the scene blur and 7 the
    // composite. The indices below rely on this order.
    EXPECT_EQ(order, Join({{"VESSIK_hight_bright_win"}, kGlow, kGlow, {"VESSIK_screen_test"}}));
    // No pass reads the target it writes.
    EXPECT_TRUE(Log().Warnings().empty());
    EXPECT_EQ(overlayCalls, 1);
    const auto draws = Log().Draws();
    ASSERT_EQ(draws.size(), 8u);
    EXPECT_EQ(PixelSlot(draws[0], 0), Srv(sceneColour));
    EXPECT_EQ(PixelSlot(draws[1], 0), Srv(TextureByTarget(*pool, Target0(draws[0]))));
    EXPECT_EQ(PixelSlot(draws[4], 0), Srv(sceneColour)); // the scene blur's shrink
    CTexture* bloomOut = TextureByTarget(*pool, Target0(draws[0]));
    // Draw 3 is the second blur pass, so its target holds the finished glow that the composite
    // reads in slot 1.
    CTexture* glowOut = TextureByTarget(*pool, Target0(draws[3]));
    ASSERT_NE(bloomOut, nullptr);
    ASSERT_NE(glowOut, nullptr);
    const auto& composite = draws[7];
    EXPECT_EQ(Target0(composite), device->GetBackBufferView()->GetId());
    EXPECT_EQ(PixelSlot(composite, 0), Srv(sceneColour));
    EXPECT_EQ(PixelSlot(composite, 1), Srv(glowOut));
    EXPECT_EQ(PixelSlot(composite, 2), Srv(sceneBlur->GetOutputTexture()));
    EXPECT_EQ(PixelSlot(composite, 3), Srv(sceneDepth));
    EXPECT_EQ(PixelSlot(composite, 5), Srv(CSilhouette::GetInstance()->GetTarget()));
    // The field chain clears input 4, which was set before the frame.
    EXPECT_EQ(screen->GetInput(4), nullptr);
    EXPECT_EQ(composite.pipeline.viewports.at(0).width, device->m_letterboxWidth);

    // What the frame gives back and what it keeps.
    EXPECT_FALSE(IsTaken(*pool, sceneColour));
    EXPECT_FALSE(IsTaken(*pool, bloomOut));
    EXPECT_FALSE(IsTaken(*pool, glowOut));
    EXPECT_TRUE(IsTaken(*pool, sceneBlur->GetOutputTexture()));
    EXPECT_TRUE(IsTaken(*pool, sceneDepth));
}

TEST_F(ChainTest, TheNextSceneBeginTakesASceneColourAgain)
{
    CTexture* first = screen->GetSceneColor();
    RunFrame(ChainOwner::Field);
    EXPECT_FALSE(IsTaken(*pool, first));
    BeginOwnerScene(*ctx, chain, ChainOwner::Field);
    // Whether the pool hands out the same texture as before is left open. What counts is that the
    // current scene colour is taken again and bound as target 0.
    EXPECT_TRUE(IsTaken(*pool, screen->GetSceneColor()));
    EXPECT_EQ(ctx->m_targetViews[0], screen->GetSceneColor()->m_targetView);
}

TEST_F(ChainTest, VariantsFilterAndPicture)
{
    screen->m_shaderVariant = 0;
    // With variant 0 the field leaves out the scene blur, so five draws remain and input 2 is
    // empty.
    EXPECT_EQ(RunFrame(ChainOwner::Field), Join({{"VESSIK_hight_bright_win"}, kGlow, {"VESSIK_screen"}}));
    EXPECT_EQ(screen->GetInput(2), nullptr);

    screen->m_shaderVariant = 2;
    EXPECT_EQ(RunFrame(ChainOwner::Field).back(), "VESSIK_screen_test");

    // Filter 0 skips the filter; another filter feeds everything after it.
    screen->m_shaderVariant = 0;
    filter->SetFilter(CColorFilterRender::kContrast);
    const auto order = RunFrame(ChainOwner::Field);
    ASSERT_EQ(order.front(), "VESSIK_filter");
    const auto draws = Log().Draws();
    // The filter is now draw 0 and the bright pass draw 1. Both the bright pass and the composite
    // read the filter's output in place of the scene colour.
    EXPECT_EQ(PixelSlot(draws[1], 0), Srv(filter->GetOutputTexture()));
    EXPECT_EQ(PixelSlot(draws.back(), 0), Srv(filter->GetOutputTexture()));
    EXPECT_TRUE(IsTaken(*pool, filter->GetOutputTexture()));
    filter->SetFilter(0);

    // A picture is drawn last over the back buffer; cleared, nothing more.
    RenderTargetHolder pictureHolder(2, 28);
    CTexture* shown = GetRenderTargetTexture(pictureHolder);
    picture->SetPicture(shown);
    RunFrame(ChainOwner::Field);
    auto last = Log().Draws().back();
    EXPECT_EQ(ProgramOf(last), "sprite");
    EXPECT_EQ(PixelSlot(last, 0), Srv(shown));
    EXPECT_EQ(Target0(last), device->GetBackBufferView()->GetId());
    picture->SetPicture(nullptr);
    EXPECT_EQ(RunFrame(ChainOwner::Field).back(), "VESSIK_screen");
}

TEST_F(ChainTest, TheMapViewAndTitleDiffer)
{
    screen->m_shaderVariant = 0;
    RenderTargetHolder other(0, 28);
    CTexture* kept = GetRenderTargetTexture(other);
    screen->SetInput(4, kept);
    picture->SetPicture(kept);

    // Even at variant 0 the map view draws the scene blur, which the field skips. It calls no
    // overlay, leaves input 4 alone and doesn't draw the picture that was set. Slot 5 gets the
    // bright pass's output instead of the silhouette.
    EXPECT_EQ(RunFrame(ChainOwner::MapView), Join({{"VESSIK_hight_bright_win"}, kGlow, kGlow, {"VESSIK_screen"}}));
    EXPECT_EQ(overlayCalls, 0);
    EXPECT_EQ(screen->GetInput(4), kept);
    const auto draws = Log().Draws();
    EXPECT_EQ(PixelSlot(draws.back(), 5), Srv(TextureByTarget(*pool, Target0(draws[0]))));

    EXPECT_EQ(RunFrame(ChainOwner::Title).size(), 8u);
    EXPECT_EQ(overlayCalls, 0);
    EXPECT_EQ(screen->GetInput(5), CSilhouette::GetInstance()->GetTarget());
}

TEST_F(ChainTest, TheFieldSceneBeginRunsTheDepthPrePass)
{
    bool ran = false;
    BeginOwnerScene(*ctx, chain, ChainOwner::Field, [&](CContext& c) {
        // Without this flag, a callback that was never called would let the test pass with the
        // expectations inside it unchecked.
        ran = true;
        EXPECT_EQ(c.m_targetViews[0], preDepth->GetTarget()->m_targetView);
        EXPECT_EQ(c.m_depthView, screen->GetSceneDepth()->m_depthView);
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(ctx->m_targetViews[0], screen->GetSceneColor()->m_targetView);
    // The silhouette has its own colour target but shares the scene's depth.
    BeginSilhouettePass(*ctx, chain);
    EXPECT_EQ(ctx->m_targetViews[0], CSilhouette::GetInstance()->GetTarget()->m_targetView);
    EXPECT_EQ(ctx->m_depthView, screen->GetSceneDepth()->m_depthView);
}

TEST_F(ChainTest, AResizeMakesANewStencilViewTheNextChainHandsToTheBloom)
{
    // Holding this reference keeps the old view alive, so the new one can't be created at the same
    // address and the comparison below stays meaningful.
    const gfx::Ref<gfx::ShaderResourceView> before = screen->GetStencilView();
    ASSERT_TRUE(before);
    ASSERT_TRUE(device->Resize(1600, 900, false));
    // The screen targets are made anew before the stencil view, since a view belongs to the
    // texture it was created on.
    pool->RecreateScreenTargets();
    screen->CreateStencilView();
    const gfx::Ref<gfx::ShaderResourceView> after = screen->GetStencilView();
    ASSERT_TRUE(after);
    EXPECT_NE(after, before);
    // The bloom keeps the old view until a chain runs, and then binds the new one in slot 1 of the
    // bright pass.
    EXPECT_EQ(bloom->GetStencilView(), before);
    RunFrame(ChainOwner::Field);
    EXPECT_EQ(bloom->GetStencilView(), after);
    EXPECT_EQ(PixelSlot(Log().Draws().front(), 1), after->GetId());

    // The silhouette follows the screen; the shadow targets keep their size.
    EXPECT_EQ(CSilhouette::GetInstance()->GetTarget()->m_width, 1600u);
    EXPECT_EQ(CSilhouette::GetInstance()->GetTarget()->m_height, 900u);
    EXPECT_EQ(CShadowMap::GetInstance()->GetColorTarget()->m_width, 1024u);
    EXPECT_EQ(CShadowMap::GetInstance()->GetDepthTarget()->m_height, 1024u);
}

} // namespace
