/*
 * Draws the title scene's post chain over a real scene blur and a real screen composite. The draw
 * log then has to show the blur pass running and its output feeding the composite, even with the
 * screen's shader variant at 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "game/scenes/title/ctitle3dscene.h"
#include "render/post/cpostrenderbase.h"
#include "render/post/postchain.h"
#include "render/post/postfixture.h"

namespace {

pel::PostChain* g_titleChain = nullptr;

// The title's post pass over the chain's real objects.
class TitlePostPass : public posttest::PostTest {
protected:
    void SetUp() override
    {
        PostTest::SetUp();
        RegisterPrograms();
        sceneBlur = std::make_unique<pel::CBlurRender>(1, 28);
        screen = std::make_unique<pel::CScreenRender>(0);
        chain.sceneBlur = sceneBlur.get();
        chain.screen = screen.get();
        g_titleChain = &chain;
        pel::SetPostChainSource([] { return *g_titleChain; });
    }
    void TearDown() override
    {
        // The source goes before the pointer, because its lambda dereferences g_titleChain, which
        // is null from the next line on.
        pel::SetPostChainSource(nullptr);
        g_titleChain = nullptr;
        screen.reset();
        sceneBlur.reset();
        PostTest::TearDown();
    }
    std::unique_ptr<pel::CBlurRender> sceneBlur;
    std::unique_ptr<pel::CScreenRender> screen;
    pel::PostChain chain;
};

TEST_F(TitlePostPass, TheDepthOfFieldCopyRunsWithTheSwitchOff)
{
    CTitle3DScene scene;
    screen->m_shaderVariant = 0;
    pel::BeginOwnerScene(*ctx, chain, pel::ChainOwner::Title);
    // Cleared after the owner scene is opened, so the order read below holds just what
    // RenderPostChain drew.
    Log().Clear();
    scene.RenderPostChain(*ctx);
    const std::vector<std::string> order = DrawOrder();
    EXPECT_NE(std::find(order.begin(), order.end(), "VESSIK_blur_p1"), order.end());
    EXPECT_EQ(screen->GetInput(2), sceneBlur->GetOutputTexture());
    EXPECT_EQ(order.back(), "VESSIK_screen");
}

} // namespace
