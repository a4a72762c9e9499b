/*
 * Checks that registering the title scenes hooks them into the rest of the program. The fixture
 * puts a one-node rain layout in a memory archive and registers the scenes; one test then asks an
 * environment manager for rain and follows the overlay it makes through its updates, the other
 * asks the scene factory for the title's background by its task id. The registrations are global,
 * so the fixture has to take them back after each test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/field/cenvironmentmng.h"
#include "game/scenes/title/cuiweather.h"
#include "game/scenes/title/registertitlescenes.h"
#include "disc/arcbuilder.h"
#include "storage/scene/scenefactory.h"
#include "support/memoryarc.h"
#include "titlefixture.h"
#include "ui/cuishopmodel.h"
#include "zem/uilayout.h"

namespace {

// The archive must be in place before an overlay is made, since the overlay's model comes from it.
// Its animation of 138 frames is long enough to hold the loop from 23 to 115.
class RainOverlay : public titletest::TitleTest {
protected:
    void SetUp() override
    {
        TitleTest::SetUp();
        pel::uilayout::Layout layout;
        layout.AddNode("rain");
        layout.AddAnimation("weather_rain", 0, 138, 0);
        pel::tools::ArcBuilder b;
        ASSERT_TRUE(b.AddData(CUIWeather_Rain::kLayout, 0, layout.Build()));
        arc = std::make_unique<pel_test::MemoryArc>(b.Build());
        RegisterTitleScenes();
    }
    void TearDown() override
    {
        // The maker outlives the test unless it is cleared, and a later test's rain would then
        // build overlays without this archive.
        CEnvironmentMng::SetRainOverlayMaker(nullptr);
        pel::UnregisterSceneTask(CTitle3DScene::kTaskId);
        arc.reset();
        TitleTest::TearDown();
    }
    std::unique_ptr<pel_test::MemoryArc> arc;
};

TEST_F(RainOverlay, TheEnvironmentsRainMakesOneThatLoopsItsRainOnly)
{
    CEnvironmentMng mng;
    mng.CreateEffect(EnvironmentKind::kRain, 0);
    auto* rain = dynamic_cast<CUIWeather_Rain*>(mng.GetRainOverlay().get());
    ASSERT_NE(rain, nullptr);
    ASSERT_EQ(rain->GetModels().size(), 1u);
    pel::CUIShopModel& model = *rain->GetModels().front();
    EXPECT_EQ(model.m_drawPriority, 0);
    const pel::UIClipState* repeat = model.FindClip(CUIWeather_Rain::kRepeatClip);
    ASSERT_NE(repeat, nullptr);
    EXPECT_TRUE(repeat->running);
    EXPECT_EQ(repeat->start, 23.0f);
    EXPECT_EQ(repeat->end, 115.0f);
    bool wrapped = false;
    float last = repeat->current;
    // Longer than one loop.
    for (int frame = 0; frame < 200; ++frame) {
        mng.Update(titletest::kFrame);
        const pel::UIClipState* now = model.FindClip(CUIWeather_Rain::kRepeatClip);
        EXPECT_GE(now->current, 23.0f);
        EXPECT_LE(now->current, 115.0f);
        // A position lower than the last one can only come from the jump back to 23, so a clip
        // stopped at 115 would not pass.
        if (now->current < last) wrapped = true;
        last = now->current;
        for (const char* idle : {CUIWeather_Rain::kAppearClip, CUIWeather_Rain::kLeaveClip}) {
            ASSERT_NE(model.FindClip(idle), nullptr);
            EXPECT_FALSE(model.FindClip(idle)->running) << idle;
        }
    }
    EXPECT_TRUE(wrapped);

    // Another environment lets it go.
    const std::weak_ptr<CRUIBaseScene> kept = mng.GetRainOverlay();
    mng.Clear();
    EXPECT_TRUE(kept.expired());
}

TEST_F(RainOverlay, TheTitlesBackgroundIsMadeByItsTaskId)
{
    // The test owns the task made here; it is never handed to the task manager.
    std::unique_ptr<pel::CTask> made(pel::CreateSceneTask(CTitle3DScene::kTaskId));
    EXPECT_NE(dynamic_cast<CTitle3DScene*>(made.get()), nullptr);
}

} // namespace
