/*
 * Checks how tool upgrades are counted. A record starts an upgrade for one of six tools, and then
 * script steps of two kinds, or uses, raise its count until the tool is done. The script steps
 * also take the rucksack, because finishing there swaps the equipped tool for the next id. They
 * reach the carousel through whichever HUD exists and not through a parameter, so the tests build
 * a HUD with a counting panel and read its two counters. That HUD must stay alive while the steps
 * run.
 */
#include <gtest/gtest.h>

#include <optional>

#include "game/scenes/hud/cmainequippanel.h"
#include "game/scenes/hud/cmainscene.h"
#include "rules/state/rucksack.h"
#include "rules/state/toolupgraderecord.h"
#include "support/shadersweep.h"

using namespace FARMMAIN;

namespace {

// Counts calls in place of the panel's own work, so a test can tell a refresh, made when a tool is
// finished, from a carousel update, made when the mark moves.
class CountingPanel : public CMainEquipPanel {
public:
    void Refresh() override { ++refreshes; }
    void UpdateCarousel() override { ++carousels; }
    int refreshes = 0;
    int carousels = 0;
};

// The HUD the rules reach the carousel through.
class PanelHud : public CMainScene {
public:
    explicit PanelHud(CMainEquipPanel* shown) : panel(shown) {}
    CMainEquipPanel* GetEquipPanel() override { return panel; }
    CMainEquipPanel* panel = nullptr;
};

// A counting carousel on a HUD.
struct HudPanel {
    // Declared before the HUD that points to it: members are destroyed in reverse order, so the
    // HUD goes before its panel.
    CountingPanel panel;
    PanelHud hud{&panel};
};

TEST(ToolUpgrade, IndexesAndTargets)
{
    // The position in this list is also the position in count, done and inProgress, so tool 21
    // uses entry 2.
    const int32_t tools[] = {5, 13, 21, 29, 37, 45};
    const uint8_t targets[] = {5, 5, 50, 5, 5, 50};
    for (int32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(ToolUpgrade::IndexOf(tools[i]), i);
        EXPECT_EQ(ToolUpgrade::TargetOf(i), targets[i]);
    }
    // 6 is one past the last index and means no upgradable tool. The ids 6, 14, 22 and 46 lie one
    // above an upgradable tool and must not be taken for it.
    for (int32_t other : {0, 4, 6, 14, 22, 46, 103, -1}) {
        EXPECT_EQ(ToolUpgrade::IndexOf(other), 6) << other;
    }
}

TEST(ToolUpgrade, FiveScriptStepsFinishTool5)
{
    HudPanel shown;
    CountingPanel& panel = shown.panel;
    Rucksack rucksack;
    // The first tool added is the equipped one, so the finishing step has tool 5 in hand to
    // replace.
    rucksack.AddTool(5, 1);
    ASSERT_EQ(rucksack.GetEquippedToolId(), 5);
    ToolUpgradeRecord up;
    EXPECT_EQ(up.Start(5), 0);
    EXPECT_TRUE(up.IsInProgress(5));
    for (int step = 1; step <= 4; ++step) {
        EXPECT_EQ(up.StepByScript(5, rucksack), 0) << step;
        EXPECT_EQ(up.count[0], step);
    }
    EXPECT_EQ(panel.refreshes, 0);
    EXPECT_EQ(up.StepByScript(5, rucksack), 1);
    EXPECT_EQ(rucksack.GetEquippedToolId(), 6);
    EXPECT_EQ(panel.refreshes, 1);
    // Finishing ends the progress and sets done, yet the count stays at 5. A further step finds no
    // upgrade in progress and returns 0 instead of swapping the tool again.
    EXPECT_FALSE(up.IsInProgress(5));
    EXPECT_EQ(up.done[0], 1);
    EXPECT_EQ(up.count[0], 5);
    EXPECT_EQ(up.StepByScript(5, rucksack), 0) << "a sixth step does nothing";
    EXPECT_EQ(rucksack.GetEquippedToolId(), 6);
    EXPECT_EQ(panel.refreshes, 1);
}

TEST(ToolUpgrade, FirstScriptStepCountsOnlyTools5And29)
{
    Rucksack rucksack;
    ToolUpgradeRecord up;
    // All six are started first, so a count that stays 0 below is due to the tool and not to a
    // missing start.
    for (int32_t t : {5, 13, 21, 29, 37, 45}) {
        up.Start(t);
    }
    for (int32_t t : {13, 21, 37, 45, 6, 103}) {
        EXPECT_EQ(up.StepByScript(t, rucksack), 0);
    }
    EXPECT_EQ(up.count, (std::array<uint8_t, 6>{0, 0, 0, 0, 0, 0}));
    up.StepByScript(29, rucksack);
    EXPECT_EQ(up.count[3], 1);
}

TEST(ToolUpgrade, SecondScriptStepResetsTool29AndMovesTheMark)
{
    HudPanel shown;
    CountingPanel& panel = shown.panel;
    Rucksack rucksack;
    // Slots 0, 1 and 2 get tools 29, 13 and 2, and mark 0 is on slot 0. Slot 1 has to be passed
    // over later because tool 13 can be upgraded too.
    rucksack.AddTool(29, 1);
    rucksack.AddTool(13, 1);
    rucksack.AddTool(2, 1);
    ASSERT_EQ(rucksack.GetEquippedToolId(), 29);
    ToolUpgradeRecord up;
    up.Start(29);
    up.StepByScript(29, rucksack);
    up.StepByScript(29, rucksack);
    ASSERT_EQ(up.count[3], 2);
    // The two counted steps are lost while the upgrade stays in progress, so tool 29 has to count
    // again from 0.
    EXPECT_EQ(up.StepByScriptB(29, rucksack), 0);
    EXPECT_EQ(up.count[3], 0);
    EXPECT_TRUE(up.IsInProgress(29));
    // The first slot that is empty or holds no upgradable tool: slot 2 (tool 2).
    EXPECT_EQ(rucksack.FindToolSlotByMark(0), 2);
    EXPECT_EQ(rucksack.GetEquippedToolId(), 2);
    EXPECT_EQ(panel.carousels, 1);
    EXPECT_EQ(panel.refreshes, 0);
}

TEST(ToolUpgrade, SecondScriptStepFinishesTool13)
{
    HudPanel shown;
    CountingPanel& panel = shown.panel;
    Rucksack rucksack;
    rucksack.AddTool(13, 1);
    ToolUpgradeRecord up;
    up.Start(13);
    // Each step below the target of 5 updates the carousel once, hence four updates. The finishing
    // step makes a refresh instead and leaves the four as they are.
    for (int step = 1; step <= 4; ++step) {
        EXPECT_EQ(up.StepByScriptB(13, rucksack), 0);
    }
    EXPECT_EQ(panel.carousels, 4);
    // The mark moved away while in progress; give it back for the last step.
    rucksack.SetToolMark(rucksack.FindToolSlotByMark(0), 1);
    // The slot with mark 0 had to be looked up before this line: once slot 0 holds the mark as
    // well, a search could no longer tell the two apart.
    rucksack.SetToolMark(0, 0);
    EXPECT_EQ(up.StepByScriptB(13, rucksack), 1);
    EXPECT_EQ(rucksack.GetEquippedToolId(), 14);
    EXPECT_EQ(panel.refreshes, 1);
    EXPECT_EQ(panel.carousels, 4);
    EXPECT_EQ(up.done[1], 1);
}

TEST(ToolUpgrade, Tool21Needs50Uses)
{
    ToolUpgradeRecord up;
    up.Start(21);
    // Uses 1 to 49 return 0 and the fiftieth returns 1. The one after that returns 0 again, as the
    // upgrade has ended.
    for (int use = 1; use < 50; ++use) {
        ASSERT_EQ(up.StepByUse(21), 0) << use;
    }
    EXPECT_EQ(up.StepByUse(21), 1);
    EXPECT_EQ(up.done[2], 1);
    EXPECT_EQ(up.StepByUse(21), 0);
    up.Start(45);
    // A use of one tool must not count for another: after one use each of tools 5 and 45, entry 5
    // holds 1 and not 2.
    EXPECT_EQ(up.StepByUse(5), 0);
    EXPECT_EQ(up.StepByUse(45), 0);
    EXPECT_EQ(up.count[5], 1);
}

TEST(ToolUpgrade, OtherToolsChangeNothing)
{
    HudPanel shown;
    CountingPanel& panel = shown.panel;
    Rucksack rucksack;
    rucksack.AddTool(5, 1);
    ToolUpgradeRecord up;
    up.Start(5);
    up.Start(13);
    // Copied after both starts, so a change to a running entry or to an idle one shows up in the
    // comparison below.
    const ToolUpgradeRecord before = up;
    for (int32_t t : {6, 103}) {
        EXPECT_EQ(up.Start(t), 6);
        EXPECT_FALSE(up.IsInProgress(t));
        EXPECT_EQ(up.StepByScript(t, rucksack), 0);
        EXPECT_EQ(up.StepByScriptB(t, rucksack), 0);
        EXPECT_EQ(up.StepByUse(t), 0);
    }
    EXPECT_EQ(up.inProgress, before.inProgress);
    EXPECT_EQ(up.count, before.count);
    EXPECT_EQ(up.done, before.done);
    EXPECT_EQ(rucksack.GetEquippedToolId(), 5);
    EXPECT_EQ(panel.carousels + panel.refreshes, 0);
}

TEST(ToolUpgrade, FoundAndDoneSets)
{
    ToolUpgradeRecord up;
    EXPECT_FALSE(up.AllFound());
    for (int32_t t : {5, 13, 21, 29, 37}) {
        up.Start(t);
    }
    EXPECT_FALSE(up.AllFound());
    // Tool 45 was never started, but a done tool counts as found too, so this one flag completes
    // the set.
    up.done[5] = 1;
    EXPECT_TRUE(up.AllFound());
    EXPECT_FALSE(up.AllDone());
    up.done.fill(1);
    EXPECT_TRUE(up.AllDone());
    // Starting again keeps done and counts from 0.
    up.count[0] = 3;
    up.inProgress[0] = 0;
    up.Start(5);
    EXPECT_EQ(up.count[0], 0);
    EXPECT_EQ(up.done[0], 1);
    up.Clear();
    EXPECT_FALSE(up.AllFound());
    EXPECT_EQ(up.count[0], 0);
}

} // namespace

TEST(ToolUpgrade, WithoutAHudOrACarouselTheStepsStillRun)
{
    // First no HUD at all, then a HUD whose panel is null. The count, the moving mark and the tool
    // swap must work in both cases.
    for (const bool withHud : {false, true}) {
        CountingPanel unreached;
        std::optional<PanelHud> hud;
        if (withHud) hud.emplace(nullptr);
        Rucksack rucksack;
        rucksack.AddTool(13, 1);
        ToolUpgradeRecord up;
        up.Start(13);
        for (int step = 1; step <= 4; ++step) EXPECT_EQ(up.StepByScriptB(13, rucksack), 0);
        rucksack.SetToolMark(rucksack.FindToolSlotByMark(0), 1);
        rucksack.SetToolMark(0, 0);
        EXPECT_EQ(up.StepByScriptB(13, rucksack), 1) << withHud;
        EXPECT_EQ(rucksack.GetEquippedToolId(), 14);
        EXPECT_EQ(unreached.carousels + unreached.refreshes, 0) << "only the HUD's carousel is told";
    }
}
