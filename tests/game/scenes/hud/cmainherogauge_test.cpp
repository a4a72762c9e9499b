/*
 * Runs the stamina and fatigue gauge against a player record set by the test and checks its icons,
 * numbers, clips and the scene that adds a new icon. SetRecord writes the record, Build makes the
 * gauge, and an update through Frames makes it read later changes. A change of stamina is prepared
 * by StartChange and stepped in updates after ResetIcons, while RecordingPlayer keeps the amounts
 * handed to the player. That list and g_opened are shared state, so tests clear them before they
 * count.
 */
#include "herogaugetest.h"

#include "ui/cuimodel.h"

namespace gaugetest {
namespace {

using Layer = CMainHpIcon::LayerIndex;

TEST_F(HeroGaugeTest, AFullGaugeShowsTenFullIconsAndItsNumbers)
{
    // One icon stands for 15 points, so a maximum of 150 uses ten icons, and a full one has a fill
    // of 15.
    SetRecord(150, 150);
    Build();
    ASSERT_TRUE(gauge.IsBuilt());
    Frames(1);
    EXPECT_EQ(gauge.GetIconsInUse(), 10);
    for (int i = 0; i < CMainHeroGauge::kIconCount; ++i) {
        const CMainHpIcon& icon = gauge.GetIcon(i);
        ASSERT_TRUE(icon.IsBuilt()) << i;
        EXPECT_EQ(icon.IsShown(), i < 10) << i;
        if (i >= 10) continue;
        EXPECT_EQ(icon.GetFill(), 15) << i;
        // The layers belong to partly filled or changing icons; a full icon at rest shows none.
        for (int layer : {Layer::kLayerA, Layer::kLayerB, Layer::kLayerC}) EXPECT_FALSE(icon.IsLayerShown(layer)) << i;
    }
    EXPECT_EQ(Text(CMainHeroGauge::kStaminaValue), "150");
    EXPECT_EQ(Text(CMainHeroGauge::kStaminaMax), "150");
    EXPECT_EQ(Text(CMainHeroGauge::kStaminaSlash), "/");
    EXPECT_EQ(Text(CMainHeroGauge::kFatigueMax), "100");
    EXPECT_EQ(gauge.GetClipName(), "Default");

    // Clears the log first, so the result counts the meshes of one draw. Comparing the counts
    // before and after hiding the icons isolates what the icons add.
    const auto draws = [this] {
        Log().Clear();
        gauge.Draw(*ctx, camera);
        return Log().Draws().size();
    };
    const size_t all = draws();
    for (int i = 0; i < 10; ++i) gauge.GetIcon(i).SetShown(false);
    const size_t withoutIcons = draws();
    EXPECT_EQ(all - withoutIcons, size_t(10 * kIconBodyMeshes)) << "ten icon models, no layers";
    EXPECT_GE(withoutIcons, size_t(kGaugeMeshes));
}

TEST_F(HeroGaugeTest, IconFillsFollowTheStamina)
{
    SetRecord(149, 150);
    Build();
    Frames(1);
    const CMainHpIcon& last = gauge.GetIcon(9);
    // The tenth icon covers 135 to 150, so 149 leaves it 149 - 135 = 14 of 15.
    EXPECT_EQ(last.GetFill(), 14);
    EXPECT_TRUE(last.IsLayerShown(Layer::kLayerA));
    EXPECT_NEAR(last.LayerFraction(Layer::kLayerA), 14.0f / 15.0f, 1e-5f);
    const float* shift = pel::FindNamedParameter(last.GetLayer(Layer::kLayerA).material, "UTrans", -1);
    ASSERT_NE(shift, nullptr);
    // The material shift is half the fraction: 0.5 * 14 / 15 is about 0.467.
    EXPECT_NEAR(*shift, 0.5f * 14.0f / 15.0f, 1e-5f);
    EXPECT_EQ(gauge.GetIcon(8).GetFill(), 15);

    data.player.stamina = 0;
    Frames(1);
    EXPECT_EQ(Text(CMainHeroGauge::kStaminaValue), "0");
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(gauge.GetIcon(i).GetFill(), 0) << i;
        EXPECT_TRUE(gauge.GetIcon(i).IsLayerShown(Layer::kLayerA)) << i;
        EXPECT_NEAR(gauge.GetIcon(i).LayerFraction(Layer::kLayerA), 0.0f, 1e-6f) << i;
    }
    gauge.StartChange(-10, 0);
    gauge.ResetIcons();
    // The change is registered even though there is nothing to take. The first update has to
    // notice this and end it without pushing the stamina below 0.
    ASSERT_TRUE(gauge.HasStepFunction());
    Frames(1);
    EXPECT_FALSE(gauge.HasStepFunction()) << "nothing to drain at 0";
    EXPECT_EQ(Stamina(), 0);
}

TEST_F(HeroGaugeTest, FatigueGradesSwapTheIconHalfWayThroughChange)
{
    SetRecord(150, 150, 0);
    Build();
    Frames(1);
    EXPECT_EQ(gauge.GetGrade(), 0);
    EXPECT_EQ(gauge.GetClipName(), "Default") << "grade 0 is reached from the start";

    // The rows sit on the borders: 49 is still grade 1, 50 and 79 are grade 2, and 80 is grade 3.
    // The last two jump over grades in both directions and must play one change straight to the
    // new grade.
    const struct {
        int32_t fatigue;
        int32_t grade;
        bool change;
    } rows[] = {{49, 1, true}, {50, 2, true}, {79, 2, false}, {80, 3, true}, {0, 0, true}, {80, 3, true}};
    for (const auto& r : rows) {
        // Has to be read before the update below, since it is what the swap is recognised by.
        pel::CTexture* before = FatigueTexture();
        // The record holds twice the number shown, so a shown 50 is stored as 100.
        data.player.fatigue = static_cast<int16_t>(r.fatigue * 2);
        Frames(1);
        EXPECT_EQ(gauge.GetGrade(), r.grade) << r.fatigue;
        EXPECT_EQ(Text(CMainHeroGauge::kFatigueValue), std::to_string(r.fatigue));
        if (!r.change) {
            EXPECT_EQ(gauge.GetClipName(), "Default") << r.fatigue;
            continue;
        }
        EXPECT_EQ(gauge.GetClipName(), "Change") << r.fatigue;
        // A negative value means that no swap has been seen yet. If the texture never changes, it
        // stays negative and the check after the loop fails.
        float swappedAfter = -1.0f;
        float progress = gauge.GetModel()->GetClipProgress("Change");
        for (int f = 0; f < 120 && gauge.GetClipName() == "Change"; ++f) {
            const float seen = progress;
            Frames(1);
            progress = gauge.GetModel()->GetClipProgress("Change");
            // Uses the progress from before the update, because that is what the update had to
            // decide on. The swap must come in the first update that starts beyond 0.49: earlier
            // fails the check after the loop, later fails the one inside it.
            if (swappedAfter < 0.0f && FatigueTexture() != before) swappedAfter = seen;
            if (swappedAfter < 0.0f) {
                EXPECT_LE(seen, 0.49f) << r.fatigue;
            }
        }
        EXPECT_GT(swappedAfter, 0.49f) << r.fatigue;
        EXPECT_EQ(FatigueTexture(), GradeTexture(r.grade)) << r.fatigue;
        EXPECT_EQ(gauge.GetFatigueMaterial()->m_textures[0].textureName, CMainHeroGauge::kGradeTextures[r.grade]);
        EXPECT_EQ(gauge.GetClipName(), "Default") << r.fatigue;
    }
}

TEST_F(HeroGaugeTest, TheGradeHoldsDuringAChangeAndIsReadAgainAfter)
{
    SetRecord(150, 150, 0);
    Build();
    Frames(1);
    gauge.StartChange(-20, 0);
    gauge.ResetIcons();
    // Stored 120 reads as 60, which is grade 2, but it arrives while the stamina is still being
    // stepped. The grade and its clip have to wait until the step function is gone.
    data.player.fatigue = 120;
    Frames(1);
    EXPECT_EQ(gauge.GetGrade(), 0);
    EXPECT_NE(gauge.GetClipName(), "Change");
    for (int f = 0; f < 100 && gauge.HasStepFunction(); ++f) Frames(1);
    EXPECT_FALSE(gauge.HasStepFunction());
    EXPECT_EQ(gauge.GetGrade(), 2);
    EXPECT_EQ(gauge.GetClipName(), "Change");
}

TEST_F(HeroGaugeTest, ChangesStepByTheirSizeAndLandOnTheTarget)
{
    const struct {
        int32_t amount;
        int32_t step;
        int frames;
    } rows[] = {{20, 1, 19}, {60, 2, 30}, {90, 3, 30}, {-90, -1, 90}};
    SetRecord(150, 300);
    Build();
    for (const auto& r : rows) {
        SetRecord(150, 300);
        // Lets the gauge take in the restored 150 before the next change starts from it.
        Frames(1);
        RecordingPlayer::spent.clear();
        gauge.StartChange(r.amount, 0);
        gauge.ResetIcons();
        int frames = 0;
        for (; frames < 200 && gauge.HasStepFunction(); ++frames) Frames(1);
        EXPECT_EQ(frames, r.frames) << r.amount;
        ASSERT_EQ(RecordingPlayer::spent.size(), size_t(r.frames)) << r.amount;
        EXPECT_EQ(RecordingPlayer::spent.front().stamina, r.step) << r.amount;
        // The first and the middle step are compared, not the last, which may be larger than the
        // others.
        EXPECT_EQ(RecordingPlayer::spent[size_t(r.frames) / 2].stamina, r.step) << r.amount;
        EXPECT_EQ(Stamina(), 150 + r.amount) << r.amount;
    }
}

TEST_F(HeroGaugeTest, AGainPastTheMaximumEndsOnItsNinthStep)
{
    SetRecord(140, 150);
    Build();
    Frames(1);
    gauge.StartChange(20, 0);
    EXPECT_EQ(gauge.GetStaminaChange().remaining, 10) << "clamped to the room left";
    gauge.ResetIcons();
    int frames = 0;
    for (; frames < 100 && gauge.HasStepFunction(); ++frames) Frames(1);
    EXPECT_EQ(frames, 9);
    ASSERT_EQ(RecordingPlayer::spent.size(), 9u);
    // Eight steps of 1 lead from 140 to 148. The ninth is worked out from the full request of 20,
    // not from the clamped 10, so it hands over 12; the record still ends at 150 because the
    // maximum limits it.
    EXPECT_EQ(RecordingPlayer::spent.back().stamina, 12) << "(20 + 140) - 148";
    EXPECT_EQ(Stamina(), 150);
}

TEST_F(HeroGaugeTest, AGainAndALossMarkTheIconsTheyReach)
{
    SetRecord(140, 150);
    Build();
    Frames(1);
    gauge.StartChange(20, 0);
    const CMainHpIcon& tenth = gauge.GetIcon(9);
    EXPECT_EQ(tenth.GetFill(), 5);
    EXPECT_TRUE(tenth.IsLayerShown(Layer::kLayerB));
    // For a gain, layer B marks the present level, 140 - 135 = 5 of 15, and layer C the level to
    // be reached. That target is held to the maximum of 150, which fills the icon.
    EXPECT_NEAR(tenth.LayerFraction(Layer::kLayerB), 5.0f / 15.0f, 1e-5f);
    EXPECT_TRUE(tenth.IsLayerShown(Layer::kLayerC));
    EXPECT_NEAR(tenth.LayerFraction(Layer::kLayerC), 1.0f, 1e-5f);
    EXPECT_FALSE(gauge.GetIcon(8).IsLayerShown(Layer::kLayerB));
    for (int i = 0; i < 10; ++i) EXPECT_EQ(gauge.GetIcon(i).GetClipName(), "Blink") << i;

    SetRecord(150, 150);
    Frames(1);
    gauge.ResetClips();
    gauge.StartChange(-20, 0);
    // For a loss, layer B marks the level that will remain. The target is 130: icon 9 keeps
    // nothing, icon 8 covers 120 to 135 and keeps 10, and icon 7 ends at 120 and is not touched.
    EXPECT_TRUE(gauge.GetIcon(9).IsLayerShown(Layer::kLayerB));
    EXPECT_NEAR(gauge.GetIcon(9).LayerFraction(Layer::kLayerB), 0.0f, 1e-5f) << "a whole icon lost";
    EXPECT_TRUE(gauge.GetIcon(8).IsLayerShown(Layer::kLayerB));
    EXPECT_NEAR(gauge.GetIcon(8).LayerFraction(Layer::kLayerB), 10.0f / 15.0f, 1e-5f) << "5 of its 15";
    EXPECT_FALSE(gauge.GetIcon(7).IsLayerShown(Layer::kLayerB));
}

TEST_F(HeroGaugeTest, FatigueNumbersShowOnlyWithTheTool)
{
    SetRecord(150, 150, 30);
    Build();
    Frames(1);
    for (int i : {CMainHeroGauge::kFatigueValue, CMainHeroGauge::kFatigueSlash, CMainHeroGauge::kFatigueMax}) {
        ASSERT_NE(gauge.GetLabelNode(i), nullptr);
        EXPECT_FALSE(pel::IsNodeVisible(gauge.GetLabelNode(i), false)) << i;
    }
    // The stamina value is the control: without the tool the fatigue labels alone are hidden.
    EXPECT_TRUE(pel::IsNodeVisible(gauge.GetLabelNode(CMainHeroGauge::kStaminaValue), false));
    data.player.rucksack.AddTool(CMainHeroGauge::kFatigueTool, 1);
    Frames(1);
    for (int i : {CMainHeroGauge::kFatigueValue, CMainHeroGauge::kFatigueSlash, CMainHeroGauge::kFatigueMax}) {
        EXPECT_TRUE(pel::IsNodeVisible(gauge.GetLabelNode(i), false)) << i;
    }
    EXPECT_EQ(Text(CMainHeroGauge::kFatigueValue), "30");
    // Six labels make seven controls, because the fatigue value is entered a second time.
    EXPECT_EQ(gauge.GetUIManager().m_controls.size(), 7u) << "the fatigue value twice";
}

// Runs the HP icon scene the way the main game does while its fade holds
// the field: the task alone, until it is gone.
int RunAppearScene()
{
    // A scene that never ends stops at 400 updates, and the caller's check that the task is gone
    // then fails instead of the test hanging.
    int updates = 0;
    for (; updates < 400 && pel::CTaskMng::ExistsTask(CAppearHpIcon::kTaskId); ++updates) {
        pel::CTaskMng::UpdateAll(1.0f / 60.0f);
        pel::CTaskMng::Sweep();
    }
    return updates;
}

// Without and with an event running.
class HeroGaugeAppearTest : public HeroGaugeTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HeroGaugeAppearTest, AGrownMaximumLetsTheNewIconAppearAndFill)
{
    const bool event = GetParam();
    {
        SetRecord(150, 150);
        data.eventLock = event ? 1 : 0;
        Build();
        Frames(1);
        g_opened.clear();
        RecordingPlayer::spent.clear();
        // Raises the maximum by one icon, from 150 to 165, and leaves the stamina for the scene to
        // fill.
        data.player.AddStaminaStep();
        ResetHeroGauge();
        EXPECT_EQ(gauge.GetClipName(), "Appear");
        Frames(1);
        ASSERT_EQ(g_opened.size(), 1u);
        EXPECT_EQ(g_opened[0].task, CAppearHpIcon::kTaskId);
        ASSERT_TRUE(pel::CTaskMng::ExistsTask(CAppearHpIcon::kTaskId));
        // A second update must neither open the scene again nor drop the Appear clip while the
        // task exists.
        Frames(1);
        EXPECT_EQ(g_opened.size(), 1u) << "opened once";
        EXPECT_EQ(gauge.GetClipName(), "Appear") << "held while the scene runs";

        auto* scene = dynamic_cast<CAppearHpIcon*>(pel::CTaskMng::FindTask(CAppearHpIcon::kTaskId));
        ASSERT_NE(scene, nullptr);
        pel::CTaskMng::UpdateAll(1.0f / 60.0f);
        // Indices start at 0, so 10 is the eleventh icon: 165 / 15 = 11.
        EXPECT_EQ(scene->GetNewIcon(), 10);
        const CMainHpIcon& eleventh = gauge.GetIcon(10);
        EXPECT_TRUE(eleventh.IsShown());
        EXPECT_EQ(eleventh.GetClipName(), "Appear");
        EXPECT_EQ(Text(CMainHeroGauge::kStaminaMax), "165");

        EXPECT_GT(RunAppearScene(), 50);
        EXPECT_FALSE(pel::CTaskMng::ExistsTask(CAppearHpIcon::kTaskId));
        EXPECT_EQ(Stamina(), 165) << event;
        // The stamina reaches 165 either way. Without an event the points go through the player
        // and are recorded; with one the list has to stay empty.
        EXPECT_EQ(RecordingPlayer::spent.empty(), event) << "an event leaves the player be";
        EXPECT_EQ(gauge.GetClipName(), "Default");
        Frames(1);
        EXPECT_TRUE(gauge.IsDefault());
        EXPECT_EQ(eleventh.GetFill(), 15);
        EXPECT_EQ(g_opened.size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Events, HeroGaugeAppearTest, ::testing::Bool());

TEST_F(HeroGaugeTest, ASavedMaximumPastTwentyIconsUsesTwenty)
{
    SetRecord(450, 450);
    Build();
    Frames(1);
    // 450 / 15 would be 30 icons, but the gauge has 20, so the number in use is capped and must
    // not index past them.
    EXPECT_EQ(gauge.GetIconsInUse(), 20);
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(gauge.GetIcon(i).IsShown()) << i;
    gauge.StartChange(-40, 0);
    gauge.ResetIcons();
    Frames(60);
    // The numbers are not capped with the icons: the loss runs from 450 to 410 although twenty
    // icons cover just 300 points.
    EXPECT_EQ(Stamina(), 410);

    gauge.ResetAppear();
    Frames(1);
    ASSERT_TRUE(pel::CTaskMng::ExistsTask(CAppearHpIcon::kTaskId));
    pel::CTaskMng::UpdateAll(1.0f / 60.0f);
    auto* scene = dynamic_cast<CAppearHpIcon*>(pel::CTaskMng::FindTask(CAppearHpIcon::kTaskId));
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetNewIcon(), 19) << "the last icon there is";
    RunAppearScene();
    // The scene fills one icon's worth, 410 + 15 = 425, and does not go up to the maximum of 450.
    EXPECT_EQ(Stamina(), 425);
}

class HeroGaugeWithoutIconsTest : public HeroGaugeTest {
protected:
    void SetUp() override { SetUpWith(false); }
};

TEST_F(HeroGaugeWithoutIconsTest, NumbersAndTheFatigueIconStillWork)
{
    SetRecord(100, 150, 30);
    Build();
    ASSERT_TRUE(gauge.IsBuilt());
    Frames(1);
    for (int i = 0; i < CMainHeroGauge::kIconCount; ++i) EXPECT_FALSE(gauge.GetIcon(i).IsBuilt()) << i;
    EXPECT_EQ(Text(CMainHeroGauge::kStaminaValue), "100");
    EXPECT_EQ(Text(CMainHeroGauge::kFatigueValue), "30");
    data.player.fatigue = 120;
    // Enough updates for the Change clip to pass the point at which the texture is swapped.
    Frames(70);
    EXPECT_EQ(FatigueTexture(), GradeTexture(2));
    gauge.StartChange(20, 0);
    gauge.ResetIcons();
    // A gain of 20 takes 19 updates, so the step function also works with no icon to mark.
    Frames(30);
    EXPECT_EQ(Stamina(), 120);
    Log().Clear();
    gauge.GetModel()->Draw(*ctx, camera);
    const size_t model = Log().Draws().size();
    EXPECT_EQ(model, size_t(kGaugeMeshes));
    Log().Clear();
    gauge.Draw(*ctx, camera);
    // The tool is missing from the rucksack, so the fatigue labels hold their text but add no
    // draws.
    EXPECT_EQ(Log().Draws().size(), model + 3) << "the gauge and the three stamina labels";
}

TEST_F(HeroGaugeTest, AGaugeBuiltOnAFatigueShowsItsGradeAtOnce)
{
    SetRecord(150, 150, 60);
    Build();
    // Read before any update: Build itself takes the grade and texture from the record, so a
    // loaded game does not open with a Change clip.
    EXPECT_EQ(gauge.GetGrade(), 2);
    EXPECT_EQ(FatigueTexture(), GradeTexture(2));
    EXPECT_EQ(gauge.GetClipName(), "Default");
    Frames(1);
    EXPECT_EQ(gauge.GetClipName(), "Default") << "no change is left to play";
}

} // namespace
} // namespace gaugetest
