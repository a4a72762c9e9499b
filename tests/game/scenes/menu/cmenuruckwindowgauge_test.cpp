// The rucksack page's eating through the HUD's own gauge.
#include <gtest/gtest.h>

#include "game/scenes/hud/cappearhpicon.h"
#include "game/scenes/hud/herogaugetest.h"
#include "game/scenes/menu/cmenuruckwindow.h"
#include "game/scenes/menu/menuitempagestest.h"

namespace menupages {

class RuckGaugeTest : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        pel::tools::ArcBuilder b;
        ASSERT_TRUE(b.AddData(CMainHeroGauge::kModelName, 0, gaugetest::GaugeLayout().Build()));
        ASSERT_TRUE(b.AddData(CMainHpIcon::kModelName, 0, gaugetest::IconLayout().Build()));
        gaugeArc = std::make_unique<pel_test::MemoryArc>(b.Build());
        for (const char* name : CMainHeroGauge::kGradeTextures) AddTexture(name);
        // 50 of 150 stamina, no fatigue.
        data.player.staminaSteps = 0;
        data.player.stamina = 50;
        data.player.fatigue = 0;
        real = std::make_unique<CMainHeroGauge>();
        real->Build(nullptr);
        hud->gauge = real.get();
    }
    void TearDown() override
    {
        page.reset();
        hud->gauge = nullptr;
        real.reset();
        gaugeArc.reset();
        PageTest::TearDown();
    }
    std::unique_ptr<pel_test::MemoryArc> gaugeArc;
    std::unique_ptr<CMainHeroGauge> real;
    std::unique_ptr<CMenuRuckWindow> page;
};

TEST_F(RuckGaugeTest, EatingOneCropRaisesStaminaByItsEffectAndTakesOne)
{
    ASSERT_TRUE(real->IsBuilt());
    Put(0, 1, 3);
    page = std::make_unique<CMenuRuckWindow>(menu, nullptr, CMenuScene::kTabRucksack);
    page->Build();
    page->OnSelect();
    for (int f = 0; f < 6; ++f) Frame(*page);
    Frame(*page, kPadEat);
    ASSERT_EQ(page->state, &CMenuRuckWindow::StateEat);
    Frame(*page, pel::kPadDecide);
    ASSERT_EQ(page->state, &CMenuRuckWindow::StateEatAnimation);
    int frames = 0;
    for (; frames < 600 && page->state != &CMenuRuckWindow::StateSelect; ++frames) Frame(*page);
    EXPECT_LT(frames, 600);
    EXPECT_EQ(data.player.stamina, 70);
    EXPECT_EQ(Slot(0).count, 2);
}

} // namespace menupages
