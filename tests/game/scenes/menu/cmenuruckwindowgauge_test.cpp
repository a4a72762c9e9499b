// The rucksack page's eating through the HUD's own gauge.
#include <gtest/gtest.h>

#include "game/scenes/hud/cappearhpicon.h"
#include "game/scenes/hud/herogaugetest.h"
#include "game/scenes/menu/cmenuruckwindow.h"
#include "game/scenes/menu/menuitempagestest.h"
#include "sys/input/padbits.h"

namespace menupages {

// Uses the real gauge where the other rucksack tests use a recorder, so the stamina really changes
// and the page has to wait for the gauge's own end.
class RuckGaugeTest : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        // 50 of 150 stamina, no fatigue.
        data.player.staminaSteps = 0;
        data.player.stamina = 50;
        data.player.fatigue = 0;
        real = std::make_unique<CMainHeroGauge>();
        hud->gauge = real.get();
    }
    void TearDown() override
    {
        // The page goes first because it may still use the gauge, then the HUD's raw pointer is
        // cleared, and only then is the gauge destroyed.
        page.reset();
        hud->gauge = nullptr;
        real.reset();
        PageTest::TearDown();
    }
    std::unique_ptr<CMainHeroGauge> real;
    std::unique_ptr<CMenuRuckWindow> page;
    // Eats one piece of the 3-stack in slot 0; the frames it took.
    int EatOne()
    {
        Put(0, 1, 3);
        page = std::make_unique<CMenuRuckWindow>(menu, nullptr, CMenuScene::kTabRucksack);
        page->Build();
        page->OnSelect();
        for (int f = 0; f < 6; ++f) Frame(*page);
        Frame(*page, pel::kPadX);
        EXPECT_EQ(page->state, &CMenuRuckWindow::StateEat);
        Frame(*page, pel::kPadDecide);
        EXPECT_EQ(page->state, &CMenuRuckWindow::StateEatAnimation);
        int frames = 0;
        // The limit of 600 frames turns a page that never comes back into a returned 600, which
        // the callers' bounds reject.
        for (; frames < 600 && page->state != &CMenuRuckWindow::StateSelect; ++frames) Frame(*page);
        return frames;
    }
};

// One piece is worth 20 stamina: 50 + 20 = 70, and the stack goes from 3 to 2.
TEST_F(RuckGaugeTest, EatingOneCropRaisesStaminaByItsEffectAndTakesOne)
{
    real->Build(nullptr);
    ASSERT_TRUE(real->IsBuilt());
    EXPECT_LT(EatOne(), 600);
    EXPECT_EQ(data.player.stamina, 70);
    EXPECT_EQ(Slot(0).count, 2);
}

// A gauge that was not built has no animation to finish, so the page must not wait for one; three
// frames are enough.
TEST_F(RuckGaugeTest, AGaugeWithoutItsLayoutDoesNotHoldThePageForever)
{
    ASSERT_FALSE(real->IsBuilt());
    EXPECT_LE(EatOne(), 3);
    EXPECT_EQ(Slot(0).count, 2);
    EXPECT_TRUE(page->CanLeave() || page->cooldown > 0);
}

// The gauge is unbuilt in the first round and missing in the second. Stamina is set back to 50
// each time, since the previous meal raised it to 70.
TEST_F(RuckGaugeTest, WithoutAGaugeToAnimateTheChangeThePlayerGetsTheStaminaAtOnce)
{
    for (const bool hasGauge : {true, false}) {
        data.player.stamina = 50;
        data.player.fatigue = 0;
        hud->gauge = hasGauge ? real.get() : nullptr;
        ASSERT_FALSE(real->IsBuilt());
        EXPECT_LE(EatOne(), 3) << hasGauge;
        EXPECT_EQ(data.player.stamina, 70) << hasGauge;
        EXPECT_EQ(Slot(0).count, 2) << hasGauge;
    }
}

} // namespace menupages
