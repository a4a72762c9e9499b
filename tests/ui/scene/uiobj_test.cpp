/*
 * Checks the behaviour UI objects share: what a child takes over from its parents, what is logged
 * when a part is missing, how pulses and timed values step, and how icons and owned tools are
 * looked up. The tree tests use a chain of three objects whose last one has no model, so its
 * answers can come only from itself and its parents. The tool tests need a game state view and a
 * live game, set up in that order and taken down in reverse.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "render/model/cbone.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"
#include "rules/state/livegamestateview.h"
#include "sys/base/log.h"
#include "sys/sound/soundids.h"
#include "ui/cuishopmodel.h"
#include "scenefixture.h"

namespace scenetest {
namespace {

// The capture is a plain function pointer and carries no object of its own, so the lines have to
// land in a global. A test clears it before it sets the capture.
std::vector<std::string> g_objLog;
void ObjCapture(const char*, const char* text) { g_objLog.push_back(text); }

class ObjTreeTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        scene = std::make_unique<TestScene>();
        root.SetModel(scene->LoadModel("win_a.zem", 0));
        middle.SetModel(scene->LoadModel("win_b.zem", 0));
        middle.SetParent(&root);
        leaf.SetParent(&middle);
    }
    void TearDown() override
    {
        // The three objects are members and outlive the scene, so their model pointers must not be
        // used after this.
        scene.reset();
        SceneTest::TearDown();
    }

    std::unique_ptr<TestScene> scene;
    CountingObj root, middle, leaf;
};

TEST_F(ObjTreeTest, VisibilityAndTheDisabledStateComeDownTheTree)
{
    CountingObj alone;
    EXPECT_TRUE(alone.IsVisibleInTree()) << "a model-less root";
    EXPECT_FALSE(alone.IsDisabledInTree());
    EXPECT_TRUE(leaf.IsVisibleInTree());
    middle.SetVisible(false);
    EXPECT_FALSE(leaf.IsVisibleInTree()) << "a model-less object under a hidden parent";
    EXPECT_FALSE(leaf.IsSelectable());
    middle.SetVisible(true);
    EXPECT_TRUE(leaf.IsSelectable());
    leaf.ClearSelectable();
    EXPECT_FALSE(leaf.IsSelectable());
    root.SetVisible(false);
    EXPECT_FALSE(leaf.IsVisibleInTree());
    EXPECT_FALSE(middle.IsVisibleInTree());
    root.SetVisible(true);

    root.SetDisabled(true);
    EXPECT_TRUE(middle.IsDisabledInTree());
    EXPECT_TRUE(leaf.IsDisabledInTree());
    EXPECT_EQ(middle.GetModel()->m_disabled, 0) << "their own bytes stay clear";
    root.SetDisabled(false);
    EXPECT_FALSE(leaf.IsDisabledInTree());

    middle.SetAlpha(0.5f);
    leaf.SetAlpha(0.5f);
    // The alphas multiply down the tree: 1.0 * 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(leaf.GetAlphaInTree(), 0.25f);
    EXPECT_FLOAT_EQ(root.GetAlphaInTree(), 1.0f);

    EXPECT_FALSE(leaf.IsSecondPass());
    middle.SetSecondPass(true);
    EXPECT_TRUE(middle.IsSecondPass());
    EXPECT_TRUE(middle.IsDrawnInPass(1));
    // Without a model the leaf belongs to neither pass, whatever its parent's pass is.
    EXPECT_FALSE(leaf.IsDrawnInPass(0));
    EXPECT_FALSE(leaf.IsDrawnInPass(1));
}

TEST_F(ObjTreeTest, TheMissingThingsWriteTheirLines)
{
    g_objLog.clear();
    const pel::log::Capture previous = pel::log::SetCapture(&ObjCapture);
    EXPECT_EQ(leaf.GetControl(nullptr), nullptr);
    EXPECT_EQ(leaf.SetAnimation("Open", true), nullptr);
    EXPECT_FLOAT_EQ(leaf.GetAnimationRate("Open"), 1.0f);
    CountingObj sceneless;
    sceneless.MenuSePlay(SE_DECIDE);
    EXPECT_EQ(root.SetAnimation("Open", true), nullptr) << "a model without the clip writes nothing";
    // Put back before the first ASSERT, which would leave the test early and keep the capture
    // installed.
    pel::log::SetCapture(previous);
    // Each engine line word for word, after a line saying what is missing.
    const std::vector<std::string> lines = {"CRUIBaseObj::GetControl nullptr", "CRUIBaseObj::SetAnimation nullptr",
                                            "CRUIBaseObj::SetAnimation nullptr", "CRUIBaseObj::MenuSePlay nullptr"};
    ASSERT_EQ(g_objLog.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& text = g_objLog[i];
        // A captured text has two lines: the explanation before the line break and the engine line
        // after it. The first three explanations name the missing layout, the last one the missing
        // scene.
        const size_t cut = text.find('\n');
        ASSERT_NE(cut, std::string::npos) << text;
        EXPECT_EQ(text.substr(cut + 1), lines[i]);
        EXPECT_NE(text.substr(0, cut).find(i < 3 ? "without a layout" : "outside any scene"), std::string::npos) << text;
    }
}

TEST_F(ObjTreeTest, ANodePulsesUpAndBackThenIsForgotten)
{
    // The caller keeps the whole state of the pulse between calls, since PulseNode gets these four
    // by reference.
    int32_t lock = 0, node = 0, step = 1;
    float t = 0.0f;
    int frames = 0;
    // The frame limits make a pulse that never ends fail the checks below instead of hanging the
    // test.
    while (step < 3 && frames < 20) {
        root.PulseNode(10.0f, lock, node, step, t);
        ++frames;
    }
    EXPECT_EQ(lock, 10);
    EXPECT_FLOAT_EQ(t, 1.0f);
    EXPECT_NEAR(root.GetModel()->GetNode(0)->m_scale.x(), 1.3f, 1e-5f);
    // The way back ends when the node index turns to -1. The frame count runs on from the first
    // loop, so 60 is the limit for both together.
    while (node >= 0 && frames < 60) {
        root.PulseNode(10.0f, lock, node, step, t);
        ++frames;
    }
    EXPECT_EQ(node, -1);
    EXPECT_EQ(lock, 0);
    EXPECT_FLOAT_EQ(root.GetModel()->GetNode(0)->m_scale.y(), 1.0f);
}

TEST(ObjValueTest, TimedValuesEndAtOneWhateverTheTarget)
{
    CRUIValueTime up;
    up.Start(1.0f, 0.0f);
    EXPECT_FLOAT_EQ(up.step, 1.0f / 15.0f);
    // Counting starts at 1 because the call that returns true ends the loop before the increment.
    // A count of 15 thus means that the 15th step finished.
    int steps = 1;
    while (!up.Step() && steps < 30) ++steps;
    EXPECT_EQ(steps, 15);
    EXPECT_EQ(up.value, 1.0f);

    CRUIValueTime down;
    down.value = 1.0f;
    down.Start(0.0f, 0.0f);
    EXPECT_FALSE(down.rising);
    steps = 1;
    while (!down.Step() && steps < 30) ++steps;
    // Taking a rounded 1/15 from 1.0 fifteen times may stop just short of 0, so one more step is
    // allowed.
    EXPECT_LE(steps, 16);
    EXPECT_GE(steps, 15);
    EXPECT_EQ(down.value, 1.0f) << "1.0, not the target";

    CRUIValueLerp lerp;
    lerp.target = 1.0f;
    lerp.running = true;
    steps = 0;
    while (lerp.running && steps < 100) {
        lerp.Step();
        ++steps;
    }
    EXPECT_EQ(steps, 20);
    EXPECT_EQ(lerp.value, 1.0f);

    CRUIColorLerp colour;
    colour.targetColor[3] = 1.0f;
    colour.running = true;
    colour.Step();
    EXPECT_FLOAT_EQ(colour.color[3], 0.2f);
}

TEST(ObjIconTest, TheAnimalIconIsTheFirstRowThatFits)
{
    EXPECT_STREQ(CRUIBaseObj::AnimalIconName(72, 25), "barnpet_animal_15");
    EXPECT_STREQ(CRUIBaseObj::AnimalIconName(72, 21), "barnpet_animal_15");
    // The second argument picks between the rows of one animal: 21 and above give row 15 here, 20
    // already gives row 16.
    EXPECT_STREQ(CRUIBaseObj::AnimalIconName(72, 20), "barnpet_animal_16");
    EXPECT_STREQ(CRUIBaseObj::AnimalIconName(58, 0), "barnpet_animal_01");
    EXPECT_STREQ(CRUIBaseObj::AnimalIconName(57, -5), "barnpet_animal_33");
    EXPECT_EQ(CRUIBaseObj::AnimalIconName(83, 30), nullptr);
    CountingObj modelless;
    EXPECT_FALSE(modelless.SetAnimalIcon(83, 30, 0));
    EXPECT_TRUE(modelless.SetAnimalIcon(72, 25, 0)) << "a row matched, with nothing to show it on";
}

class OwnedToolTest : public ::testing::Test {
protected:
    OwnedToolTest()
    {
        // The view has to be set before the live game starts, and the destructor undoes both in
        // reverse.
        SetGameStateView(&view);
        game.emplace(&data);
        // Both stores are emptied so that only the tools a test adds are counted.
        data.player.rucksack = FARMMAIN::Rucksack{};
        data.farm.house.toolBox = FARMMAIN::ToolBox{};
    }
    ~OwnedToolTest() override
    {
        game.reset();
        SetGameStateView(nullptr);
    }
    FARMMAIN::FarmMainData data;
    FARMMAIN::LiveGameStateView view;
    // Optional so that a test can end the live game early and look at the result without one.
    std::optional<FARMMAIN::ScopedLiveGame> game;
};

TEST_F(OwnedToolTest, TheNthOwnedToolOfTheKind)
{
    EXPECT_EQ(CRUIBaseObj::FindOwnedTool(1, 1), 103);
    data.player.rucksack.AddTool(0, 1);
    data.farm.house.GetToolBox().AddTool(2, 1);
    // Both stores are searched: tool 0 from the rucksack is number 0 and tool 2 from the tool box
    // is number 1. A negative number gives the first tool, and 103 means that none was found.
    EXPECT_EQ(CRUIBaseObj::FindOwnedTool(1, 1), 2);
    EXPECT_EQ(CRUIBaseObj::FindOwnedTool(1, 0), 0);
    EXPECT_EQ(CRUIBaseObj::FindOwnedTool(1, -1), 0);
    EXPECT_EQ(CRUIBaseObj::FindOwnedTool(1, 5), 2) << "fewer owned: the last one";
    EXPECT_EQ(CRUIBaseObj::FindOwnedTool(6, 0), 103);
    EXPECT_EQ(CRUIBaseObj::FindOwnedTool(-1, 0), 103);

    data.player.rucksack = FARMMAIN::Rucksack{};
    data.farm.house.toolBox = FARMMAIN::ToolBox{};
    data.player.rucksack.AddTool(3, 1);
    EXPECT_EQ(CRUIBaseObj::FindOwnedTool(1, 1), 3);
    // The data still holds tool 3, but without a live game the search does not find it.
    game.reset();
    EXPECT_EQ(CRUIBaseObj::FindOwnedTool(1, 1), 103);
}

} // namespace
} // namespace scenetest
