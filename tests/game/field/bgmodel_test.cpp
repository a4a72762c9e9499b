/*
 * Checks stage models and the background task that plays their animations, using models and
 * animations written in memory. The clock tests look up hand nodes and read the rotations back,
 * and the view test watches process-wide hooks through global counters. The animation tests add
 * entries to a task that has a main model, then step them by seconds and read the frames. The last
 * test takes prop files from a loaded archive, so the index of an entry depends on which files are
 * there.
 */
#include <cmath>
#include <numbers>

#include "archivefixture.h"
#include "bgfixture.h"
#include "game/field/cbgmodel.h"
#include "game/field/ctaskbg.h"
#include "game/field/ctaskmaingame.h"
#include "render/model/canimation.h"
#include "render/model/cbone.h"
#include "storage/script/scriptglobals.h"

namespace {

using namespace scenetest;
constexpr float kPi = std::numbers::pi_v<float>;

TEST(BgModel, ClockNeedsBothHands)
{
    // Each pass lacks at least one hand, so SetClock has to leave even the hand that is there at
    // the rotation from the image.
    for (const std::vector<std::string>& nodes :
         {std::vector<std::string>{"tansin"}, std::vector<std::string>{"chosin"}, std::vector<std::string>{}}) {
        const auto image = NodeModelImage(nodes);
        CBgModel model(image, false);
        model.UpdateByGameState();
        // The list has two places even when a node was not found.
        ASSERT_EQ(model.clockHands.size(), 2u);
        model.SetClock(3, 30);
        for (const std::string& n : nodes) {
            EXPECT_EQ(model.FindNode(n)->m_rotation, Eigen::Vector4f(0.1f, 0.2f, 0.3f, 0.9f)) << n;
        }
    }
}

TEST(BgModel, ClockHandsTurnAboutZ)
{
    const auto image = NodeModelImage({"chosin", "tansin"});
    CBgModel model(image, false);
    model.UpdateByGameState();
    EXPECT_EQ(model.clockHands[0], model.FindNode("tansin"));
    EXPECT_EQ(model.clockHands[1], model.FindNode("chosin"));
    model.SetClock(3, 30);
    // At 3:30 the hour hand stands at 3.5 of 12 hours, about -1.833 radians, and the minute hand
    // at half a turn. The quaternion holds the sine and cosine of half these angles.
    const float hour = -(3.5f / 12.0f) * 2.0f * kPi, minute = -kPi;
    const Eigen::Vector4f h = model.clockHands[0]->m_rotation, m = model.clockHands[1]->m_rotation;
    EXPECT_NEAR(h.z(), std::sin(hour / 2), 1e-6f);
    EXPECT_NEAR(h.w(), std::cos(hour / 2), 1e-6f);
    // The image gave the node an x part of 0.1, so zero shows that the clock replaces the rotation
    // instead of adding to it.
    EXPECT_EQ(h.x(), 0.0f);
    EXPECT_NEAR(m.z(), std::sin(minute / 2), 1e-6f);
    EXPECT_NEAR(m.w(), std::cos(minute / 2), 1e-6f);
}

TEST(BgModel, BaseHooksAndCulling)
{
    const auto image = NodeModelImage({});
    CBgModel model(image, true);
    EXPECT_FALSE(model.cullEnabled);
    EXPECT_TRUE(model.meshCullEnabled);
    EXPECT_FALSE(model.groundShadow);
    EXPECT_EQ(model.GetDoorCollisionName(3), "Dummy");
    EXPECT_EQ(model.FindInteriorNode(526), nullptr);
    EXPECT_EQ(model.tvPicture, -1);
    EXPECT_EQ(model.tvProgramme, -1);
}

StageView g_applied;
int g_applies = 0;
int g_stops = 0;

TEST(BgModel, StageViewGoesToTheMainGameAndFollowsIndoorStages)
{
    SetStageViewApplier([](const StageView& v) {
        g_applied = v;
        ++g_applies;
    });
    const auto image = NodeModelImage({});
    CBgModel model(image, false);
    g_applies = 0;
    // With no main game instance set, the applier is not called at all.
    model.ApplyStageView();
    EXPECT_EQ(g_applies, 0);

    CTaskMainGame game;
    CTaskMainGame::SetInstance(&game);
    // The view is chosen by script global 2: the same model gives 1.9 for the second composite
    // value at 30 and 2.1 at 2.
    pel::ScriptGlobalVars[2] = 30;
    model.ApplyStageView();
    EXPECT_EQ(g_applied.composite[0], 1.0f);
    EXPECT_EQ(g_applied.composite[1], 1.9f);
    pel::ScriptGlobalVars[2] = 2;
    model.ApplyStageView();
    EXPECT_EQ(g_applied.composite[0], 1.15f);
    EXPECT_EQ(g_applied.composite[1], 2.1f);
    EXPECT_EQ(g_applied.composite[2], 0.6f);
    EXPECT_EQ(g_applied.distance, 156.0f);
    EXPECT_EQ(g_applied.angle, -0.76f);
    EXPECT_EQ(g_applied.farClip, 250.0f);
    EXPECT_EQ(g_applies, 2);

    SetAttachedEffectStopper([](const void*, const std::vector<pel::CTPeater*>&) { ++g_stops; });
    g_stops = 0;
    model.StopAttachedEffects();
    EXPECT_EQ(g_stops, 0);
    // Any non-null address will do here, because the stopper set above counts its calls and does
    // not read the list.
    model.AttachEffect(reinterpret_cast<pel::CTPeater*>(&g_stops));
    model.StopAttachedEffects();
    EXPECT_EQ(g_stops, 1);
    EXPECT_TRUE(model.attachedEffects.empty());

    // The game is a local and the hooks are process-wide, so all are cleared before the test
    // returns.
    CTaskMainGame::SetInstance(nullptr);
    pel::ScriptGlobalVars[2] = 0;
    SetStageViewApplier(nullptr);
    SetAttachedEffectStopper(nullptr);
}

// A task whose main model has no nodes but the root, and entries added
// from animation images.
struct PropTask {
    // Members are built in declaration order, so modelImage is ready when model reads it, and the
    // images are destroyed after the model and task that were given them.
    explicit PropTask(std::vector<std::pair<zw::Bytes, bool>> props) : images(std::move(props)), model(modelImage, false)
    {
        task.SetMainModel(&model);
        for (const auto& [image, loop] : images) EXPECT_TRUE(task.AddBgAnimationImage(image, loop));
    }
    std::vector<std::pair<zw::Bytes, bool>> images;
    zw::Bytes modelImage = NodeModelImage({});
    CBgModel model;
    CTaskBG task;
};

TEST(BgAnimations, NewEntriesStandStillAtTheFirstNewAnimation)
{
    PropTask p({{PropImage(0, 100), false}, {PropImage(0, 50), true}});
    const auto& e = p.task.GetBgAnimations();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[1].animation, 1);
    EXPECT_EQ(e[1].seekAnimation, 1);
    EXPECT_TRUE(e[1].loop);
    EXPECT_FALSE(e[0].playing);
    EXPECT_EQ(e[0].speed, 1.0f);
    EXPECT_EQ(e[0].weight, 1.0f);
    // A full second passes, yet an entry that is not playing stays at frame 0.
    p.task.UpdateBgAnimations(1.0f);
    EXPECT_EQ(e[0].frame, 0.0f);
}

TEST(BgAnimations, StepsWrapByTheEndFrameOrStop)
{
    // 60 frames a second: 0.05 s is 3 frames.
    PropTask p({{PropImage(0, 100), true}, {PropImage(0, 100), false}, {PropImage(10, 100), true}});
    for (int i = 0; i < 3; ++i) {
        p.task.SetBgAnimFrame(i, 99);
        p.task.SetBgAnimPlaying(i, true);
    }
    p.task.UpdateBgAnimations(0.05f);
    const auto& e = p.task.GetBgAnimations();
    // All three go from 99 to 102. The first loops back by 100 to 2, the second is held at 100,
    // and the third also gets 2, which lies below its start.
    EXPECT_NEAR(e[0].frame, 2.0f, 1e-3f);
    EXPECT_EQ(e[1].frame, 100.0f);
    // 2 is below the start 10: it moves up by the end frame.
    EXPECT_NEAR(e[2].frame, 102.0f, 1e-3f);
    p.task.UpdateBgAnimations(0.05f);
    EXPECT_EQ(e[1].frame, 100.0f);
    // Entry 1 rests on its last frame, while entry 0 has only moved on to about frame 5 of 100.
    EXPECT_TRUE(p.task.BgAnimReachesEnd(1, 0.01f));
    EXPECT_FALSE(p.task.BgAnimReachesEnd(0, 0.01f));
}

TEST(BgAnimations, BackwardsStopsAtTheStart)
{
    PropTask p({{PropImage(0, 100), false}});
    p.task.SetBgAnimFrame(0, 10);
    // One second at speed -1 is 60 frames back from 10, which would be -50 and is held at 0. For a
    // backward entry the start counts as its end.
    p.task.SetBgAnimSpeed(0, -1);
    p.task.SetBgAnimPlaying(0, true);
    p.task.UpdateBgAnimations(1.0f);
    EXPECT_EQ(p.task.GetBgAnimations()[0].frame, 0.0f);
    EXPECT_TRUE(p.task.BgAnimReachesEnd(0, 0.001f));
    EXPECT_TRUE(p.task.BgAnimReachesEnd(0, 1.0f));
}

TEST(BgAnimations, MissingIndicesAndBadClipsAreIgnored)
{
    PropTask p({{PropImage(0, 100), false}});
    // Only index 0 exists, so these three calls have nothing to change.
    p.task.SetBgAnimPlaying(5, true);
    p.task.SetBgAnimSpeed(-1, 2);
    p.task.SetBgAnimFrame(1, 2);
    EXPECT_FALSE(p.task.BgAnimReachesEnd(7, 1));
    // Refused in turn are a rate code of 12, an image with no animation in it and, below, a task
    // without a main model. None of them leaves an entry behind.
    EXPECT_FALSE(p.task.AddBgAnimationImage(PropImage(0, 10, 12), false));
    EXPECT_FALSE(p.task.AddBgAnimationImage(NodeModelImage({}), false));
    EXPECT_EQ(p.task.GetBgAnimations().size(), 1u);
    CTaskBG bare;
    EXPECT_FALSE(bare.AddBgAnimationImage(PropImage(0, 10), false));
}

class StageProps : public ArchiveTest {};

TEST_F(StageProps, AMissingFileShiftsLaterIndicesDown)
{
    // The last frames 10, 20 and 30 differ so that an entry can be traced back to its file.
    const zw::Bytes shipment = PropImage(0, 10), maker2 = PropImage(0, 20), bed = PropImage(0, 30);
    Load({{"mo_farm_hencoop_shipment.zem", shipment},
          {"mo_farm_hencoop_maker2.zem", maker2},
          {"mo_southtown_towncottage_bed.zem", bed}});
    const auto image = NodeModelImage({});
    CBgModel model(image, false);
    CTaskBG task;
    task.SetMainModel(&model);
    task.LoadStagePropAnimations(37);
    // The second entry ends at frame 20, so maker2 took index 1 with no gap kept for a file that
    // was not found.
    ASSERT_EQ(task.GetBgAnimations().size(), 2u);
    EXPECT_EQ(model.GetAnimation(size_t(task.GetBgAnimations()[1].animation))->GetHeader()->lastFrame, 20);

    CTaskBG cottage;
    CBgModel other(image, false);
    cottage.SetMainModel(&other);
    cottage.LoadStagePropAnimations(55);
    EXPECT_EQ(cottage.GetBgAnimations().size(), 1u);
    // Stage 2 adds no props here and leaves the entry loaded for 55 in place.
    cottage.LoadStagePropAnimations(2);
    EXPECT_EQ(cottage.GetBgAnimations().size(), 1u);
}

} // namespace
