/*
 * Checks two parts of the panel, the water gauge and the money counter, on models built from the
 * archive that the panel fixture makes. Both fixtures make that archive first and build the part
 * from it afterwards. The gauge tests write the gauge's fields directly and then call Update,
 * UpdateEmptyMark or ApplyFill, so each one starts from exactly the state it needs. The money test
 * for digits changes g_money, which reaches the counter through a hook in the playdata links, and
 * reads the result back from node visibility and material shifts.
 */
#include "equippaneltest.h"

#include "render/model/cmeshdraw.h"
#include "storage/playdata/cplaydata.h"
#include "storage/playdata/playdatalinks.h"

namespace equiptest {
namespace {

class WaterGaugeTest : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        // The archive has to exist before Build, which takes the part's layout from it.
        MakeArchive();
        gauge.Build();
        // A fatal failure in SetUp makes the framework skip the test body, so the tests can use
        // the model without checking it again.
        ASSERT_NE(gauge.GetModel(), nullptr);
    }
    bool MarkShown() const { return pel::IsNodeVisible(gauge.emptyMark, false); }
    CMainWaterGauge gauge;
};

TEST_F(WaterGaugeTest, BuildTakesTheNodesTheAreaBoxAndTheBarRatio)
{
    // A gauge that was never built shows the constructor's values; the checks further down show
    // what Build adds.
    CMainWaterGauge fresh;
    EXPECT_EQ(fresh.areaBox.GetType(), pel::geom::kPrimitiveAabb);
    EXPECT_EQ(fresh.state, CMainWaterGauge::kIdle);
    EXPECT_EQ(fresh.frameCount, 1);
    EXPECT_EQ(fresh.emptyEndTime, 38.0f);

    pel::CUIModel& m = *gauge.GetModel();
    EXPECT_EQ(gauge.root, m.GetNode(0));
    EXPECT_EQ(gauge.area, m.GetNode(2));
    EXPECT_EQ(gauge.bar, m.GetNode(3));
    EXPECT_EQ(gauge.node4, m.GetNode(4));
    EXPECT_EQ(gauge.emptyMark, m.GetNode(5));
    EXPECT_EQ(gauge.areaBox.max.y(), 2.0f);
    EXPECT_EQ(gauge.barRatio, 2.0f);
    EXPECT_EQ(gauge.animEndTime, 60.0f);
    EXPECT_EQ(gauge.position, -1);
    // Built empty, so the empty animation starts at once.
    EXPECT_EQ(gauge.state, CMainWaterGauge::kEmptyAnimation);
    EXPECT_TRUE(gauge.emptying);
    EXPECT_TRUE(MarkShown());
}

TEST_F(WaterGaugeTest, AnEmptyGaugePlaysTo38ThenOnToTheEndAndAValueHidesTheMark)
{
    // Half a second adds 30 to animTime, 60 units a second. The first step gives 30; the second
    // would give 60 but is cut to the end of the emptying part, 38.
    gauge.Update(0.5f);
    EXPECT_EQ(gauge.animTime, 30.0f);
    EXPECT_TRUE(gauge.emptying);
    gauge.Update(0.5f);
    EXPECT_EQ(gauge.animTime, 38.0f);
    EXPECT_FALSE(gauge.emptying);
    EXPECT_TRUE(gauge.emptyShown);
    EXPECT_TRUE(MarkShown());
    // From 38 a further 30 would give 68, so the time is cut to the animation's end at 60.
    gauge.Update(0.5f);
    EXPECT_EQ(gauge.animTime, 60.0f);
    gauge.Update(0.5f);
    EXPECT_EQ(gauge.animTime, 60.0f) << "held at the animation's end";
    EXPECT_TRUE(MarkShown());

    // The field is written directly, so the test calls UpdateEmptyMark itself to make the mark
    // follow the value.
    gauge.value = 1.0f;
    gauge.UpdateEmptyMark();
    EXPECT_FALSE(MarkShown());
    EXPECT_FALSE(gauge.emptying);
    EXPECT_FALSE(gauge.emptyShown);
}

TEST_F(WaterGaugeTest, ADisabledMarkNeverShowsWhileTheAnimationRuns)
{
    // The flag governs visibility alone: the state stays in the empty animation, and its time
    // still runs to the end.
    gauge.emptyMarkEnabled = false;
    gauge.UpdateEmptyMark();
    EXPECT_FALSE(MarkShown());
    EXPECT_EQ(gauge.state, CMainWaterGauge::kEmptyAnimation);
    // The three steps take the time through 30, 38 and 60, so the mark is checked in both parts of
    // the animation.
    for (int i = 0; i < 3; ++i) {
        gauge.Update(0.5f);
        gauge.UpdateEmptyMark();
        EXPECT_FALSE(MarkShown()) << i;
    }
    EXPECT_EQ(gauge.animTime, 60.0f);
    EXPECT_TRUE(gauge.emptyShown);
}

TEST_F(WaterGaugeTest, AValueAnimationOfOneFrameReachesItsTargetInOneStep)
{
    gauge.capacity = 30.0f;
    gauge.value = 30.0f;
    gauge.target = 12.0f;
    // A positive step lowers the value. With a frame count of 1 the step is (30 - 12) / 1 = 18, so
    // a single update lands on 12.
    gauge.step = (gauge.value - gauge.target) / gauge.frameCount;
    gauge.state = CMainWaterGauge::kValueAnimation;
    gauge.Update(1.0f / 60.0f);
    EXPECT_EQ(gauge.value, 12.0f);
    EXPECT_EQ(gauge.state, CMainWaterGauge::kIdle);
    EXPECT_EQ(gauge.stepCounter, 0);

    // Below 0 the value stops at 0, above the capacity at the capacity.
    gauge.step = 20.0f;
    // Reaching the target left the gauge idle, so the state has to be set again before each
    // further step. Here 12 - 20 = -8 becomes 0.
    gauge.state = CMainWaterGauge::kValueAnimation;
    // A time step of zero still moves the value: this animation counts updates, not seconds.
    gauge.Update(0.0f);
    EXPECT_EQ(gauge.value, 0.0f);
    // Subtracting a negative step raises the value: 0 + 50 = 50, which is held at the capacity of
    // 30.
    gauge.step = -50.0f;
    gauge.state = CMainWaterGauge::kValueAnimation;
    gauge.Update(0.0f);
    EXPECT_EQ(gauge.value, 30.0f);
}

TEST_F(WaterGaugeTest, TheBarHangsFromTheTopAndAGaugeWithoutCapacityIsLeftAlone)
{
    // After a reset the capacity is 0: the bar keeps its scale.
    gauge.Reset();
    EXPECT_EQ(gauge.capacity, 0.0f);
    // Taken as copies, since ApplyFill writes to these same bone fields and a reference would
    // compare equal to itself.
    const Eigen::Vector3f scale = gauge.bar->m_scale;
    const Eigen::Vector3f at = gauge.bar->m_translation;
    gauge.ApplyFill();
    EXPECT_EQ(gauge.bar->m_scale, scale);
    EXPECT_EQ(gauge.bar->m_translation, at);
    gauge.capacity = -4.0f;
    gauge.ApplyFill();
    EXPECT_EQ(gauge.bar->m_scale, scale);

    gauge.capacity = 30.0f;
    gauge.value = 15.0f;
    gauge.ApplyFill();
    // 15 of 30 is half full, so the y scale is 0.5 x 2 = 1, while x keeps the scale the gauge
    // stored.
    EXPECT_FLOAT_EQ(gauge.bar->m_scale.y(), 0.5f * gauge.barRatio);
    EXPECT_FLOAT_EQ(gauge.bar->m_scale.x(), gauge.barScaleX);
    // Area top 2, minus half the scaled bar height: 2 - 0.5 x 2 x 2 x 0.5.
    EXPECT_FLOAT_EQ(gauge.bar->m_translation.y(), 1.0f);
}

// The hook that returns this captures nothing, so the amount lives at namespace scope. It keeps
// its value from one test to the next.
int g_money = 0;

class MoneyTest : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        MakeArchive();
        pel::GetPlaydataLinks().getMoney = [] { return g_money; };
        money.Build(nullptr);
        ASSERT_NE(money.GetModel(), nullptr);
    }
    void TearDown() override
    {
        // The links are not owned by the fixture, so the hook is taken out again here.
        pel::GetPlaydataLinks().getMoney = nullptr;
        PanelTest::TearDown();
    }
    CMoney money;
};

TEST_F(MoneyTest, DigitsAndSeparatorsFollowTheMoney)
{
    struct Case {
        int value;
        size_t digits;
        size_t separators;
    };
    // The cases sit where the layout changes: 0 still shows one digit, and 999 to 1000 brings in
    // the first separator. The separators number (digits - 1) / 3 in whole numbers, so 7 digits
    // give 2 and 10 give 3.
    for (const Case& c : {Case{0, 1, 0}, Case{999, 3, 0}, Case{1000, 4, 1}, Case{1000000, 7, 2},
                          Case{1000000000, 10, 3}, Case{1234567890, 10, 3}}) {
        g_money = c.value;
        money.Update();
        const pel::CUINumericLabel& number = *money.GetNumericLabel();
        ASSERT_EQ(number.m_digitNodes.size(), 10u);
        ASSERT_EQ(number.m_separatorNodes.size(), 3u);
        // Node 0 holds the lowest digit, so the digits are taken from the right: 1000 gives 0, 0,
        // 0, 1 on nodes 0 to 3.
        int64_t rest = c.value;
        for (size_t i = 0; i < 10; ++i) {
            EXPECT_EQ(pel::IsNodeVisible(number.m_digitNodes[i], false), i < c.digits) << c.value << " digit " << i;
            const float* u = pel::FindNamedParameter(number.m_digitMaterials[i], "UTrans", -1);
            ASSERT_NE(u, nullptr);
            // One digit is a sixteenth of the sheet, so a 7 expects 0.4375. Hidden nodes are
            // checked too: rest has run down to 0 there, so their shift must be 0.
            EXPECT_FLOAT_EQ(*u, static_cast<float>(rest % 10) * 0.0625f) << c.value << " digit " << i;
            rest /= 10;
        }
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(pel::IsNodeVisible(number.m_separatorNodes[i], false), i < c.separators) << c.value;
        }
    }
    EXPECT_EQ(money.GetNumericLabel()->m_maximum, CMoney::kMaximum);
}

TEST_F(MoneyTest, TheMarkSitsOnANodeBuiltFromTheAreaAndHoldingAreaAndSize)
{
    pel::CUIModel& m = *money.GetModel();
    pel::CBone* node = m.FindNode("obj_txt_DEF_G");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetParent(), m.FindNode("pos_coin_all"));
    EXPECT_EQ(m.FindNode("obj_txt_area_coin_g")->GetParent(), node);
    EXPECT_EQ(m.FindNode("obj_txt_size_coin_g")->GetParent(), node);
    EXPECT_EQ(node->m_translation, Eigen::Vector3f(3, 0.5f, 0));
    ASSERT_NE(money.GetLabel(), nullptr);
    EXPECT_EQ(money.GetLabel()->m_text, u"G");
    EXPECT_TRUE(money.GetLabel()->IsVisible());
    EXPECT_EQ(money.GetLabel()->m_anchorNode, node);

    // The model and the label draw; a second build changes nothing.
    Log().Clear();
    money.Draw(*ctx, camera);
    EXPECT_GT(DrawCount(), 0u);
    money.Build(nullptr);
    EXPECT_EQ(money.GetModel(), &m);
}

TEST(MoneyWithoutLayout, NothingIsBuiltOrDrawn)
{
    CMoney money;
    money.Build(nullptr);
    // With no model and no label to write to, Update must simply return.
    money.Update();
    EXPECT_EQ(money.GetModel(), nullptr);
    EXPECT_EQ(money.GetNumericLabel(), nullptr);
}

} // namespace
} // namespace equiptest
