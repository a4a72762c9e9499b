/*
 * Checks the screen capture: a single instance, made and destroyed by free functions, that owns a
 * holder for its capture target. RequestCapture marks a capture as wanted, and the next Render
 * with a source texture clears the target, draws the source over it and drops the mark. The tests
 * read the device log to see which clears and draws were issued and on which views.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/device/ccontext.h"
#include "render/manager/crenderscreenshot.h"
#include "render/post/postfixture.h"

namespace {

using namespace pel;
using posttest::PixelSlot;
using posttest::Rtv;
using posttest::Srv;
using posttest::Target0;

class ScreenShotTest : public posttest::PostTest {
protected:
    void SetUp() override
    {
        PostTest::SetUp();
        auto* program = new CShader(posttest::kPassSource, "vs_main", nullptr, "ps_main", nullptr, 0);
        // The name is what FindShader goes by. The assertion after it ends the set-up, and with it
        // the test, if the vertex stage did not compile.
        program->SetName("SMAACopy");
        ASSERT_TRUE(program->m_vertex);
    }
    void TearDown() override
    {
        // Goes first, so that a capture target is given back while the base fixture still stands.
        // It may be called with no instance left, as after a test that destroyed it.
        DestroyRenderScreenShot();
        PostTest::TearDown();
    }

    // The clears of a view, in order, as "(r, g, b, a)".
    std::vector<std::string> ClearsOf(const CTexture* t)
    {
        std::vector<std::string> clears;
        // A record's detail is the view's number, a space, then the colour. The space in the
        // prefix keeps view 1 from matching the records of view 12.
        const std::string prefix = std::to_string(Rtv(t)) + " ";
        for (const auto& r : Log().Records()) {
            if (r.call == "ClearRenderTargetView" && !r.refused && r.detail.rfind(prefix, 0) == 0) {
                clears.push_back(r.detail.substr(prefix.size()));
            }
        }
        return clears;
    }
};

TEST_F(ScreenShotTest, OneInstanceHoldsACaptureTargetOfTheScreenSizeAndFormat)
{
    EXPECT_FALSE(HasRenderScreenShot());
    CreateRenderScreenShot();
    CRenderScreenShot* shot = GetRenderScreenShot();
    ASSERT_NE(shot, nullptr);
    CreateRenderScreenShot();
    EXPECT_EQ(GetRenderScreenShot(), shot);
    EXPECT_EQ(shot->GetCaptureHolder().sizeClass, 0);
    EXPECT_EQ(shot->GetCaptureHolder().format, 28);
    // The target is not taken when the instance is made but when GetCaptureTexture first asks for
    // it.
    EXPECT_EQ(shot->GetCaptureHolder().target, nullptr);
    EXPECT_TRUE(shot->GetSourceName().empty());
    CTexture* t = shot->GetCaptureTexture();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_width, 1280u);
    EXPECT_EQ(t->m_height, 720u);
    EXPECT_TRUE(posttest::IsTaken(*pool, t));
    DestroyRenderScreenShot();
    EXPECT_FALSE(HasRenderScreenShot());
    EXPECT_FALSE(posttest::IsTaken(*pool, t));
    DestroyRenderScreenShot();
}

TEST_F(ScreenShotTest, ARequestClearsTheTargetRedThenCopiesTheSourceOverIt)
{
    CreateRenderScreenShot();
    CRenderScreenShot* shot = GetRenderScreenShot();
    RenderTargetHolder scene(0, 28);
    CTexture* source = GetRenderTargetTexture(scene);
    Log().Clear();
    // Without a request nothing reaches the device, and the holder does not take a target from the
    // pool.
    EXPECT_FALSE(shot->Render(source));
    EXPECT_TRUE(Log().Records().empty());
    EXPECT_EQ(shot->GetCaptureHolder().target, nullptr);

    shot->RequestCapture();
    shot->RequestCapture();
    ASSERT_TRUE(shot->Render(source));
    EXPECT_FALSE(shot->IsCaptureRequested());
    CTexture* t = shot->GetCaptureTexture();
    // Both clears hit the capture's own view, red before zero. The list shows their order, but not
    // where the draw falls between or after them.
    EXPECT_EQ(ClearsOf(t), (std::vector<std::string>{"(1, 0, 0, 1)", "(0, 0, 0, 0)"}));
    const auto draws = Log().Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].count, 4u);
    EXPECT_EQ(Target0(draws[0]), Rtv(t));
    EXPECT_EQ(PixelSlot(draws[0], 0), Srv(source));
    ASSERT_EQ(draws[0].pipeline.viewports.size(), 1u);
    EXPECT_FLOAT_EQ(draws[0].pipeline.viewports[0].width, 1280.0f);
    EXPECT_FLOAT_EQ(draws[0].pipeline.viewports[0].height, 720.0f);
    EXPECT_EQ(draws[0].pipeline.scissors[0].right, 1280);
    EXPECT_EQ(draws[0].pipeline.scissors[0].bottom, 720);
    EXPECT_EQ(shot->GetSourceName(), source->GetName());
    EXPECT_TRUE(posttest::IsTaken(*pool, t));

    // Two requests were one capture; the next frame draws nothing.
    Log().Clear();
    EXPECT_FALSE(shot->Render(source));
    EXPECT_TRUE(Log().Draws().empty());
    EXPECT_TRUE(Log().Errors().empty());
}

TEST_F(ScreenShotTest, TheChainNeverDrawsIt)
{
    CreateRenderScreenShot();
    CRenderScreenShot* shot = GetRenderScreenShot();
    shot->RequestCapture();
    RenderTargetHolder scene(0, 28);
    Log().Clear();
    // The cast selects the base class's Render, which takes a context and a texture, over the
    // one-argument Render that does the capture. A pending request must survive this call.
    static_cast<CPostRenderBase*>(shot)->Render(*ctx, GetRenderTargetTexture(scene));
    EXPECT_TRUE(Log().Draws().empty());
    EXPECT_TRUE(shot->IsCaptureRequested());
}

} // namespace
