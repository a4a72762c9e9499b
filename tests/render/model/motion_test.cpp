/*
 * Plays motions on a two-node model and checks the list of tracks behind them: how tracks start,
 * fade, advance, stop and disappear. The fixture's animations each hold the arm at one constant x,
 * so the arm's position shows directly how the tracks were mixed. PlayMotion and PlayMotionEx
 * change the list, UpdateMotion advances frames and weights and writes the pose, and the queries
 * read the result. The tracks are public, so the tests compare them field by field or write into
 * them to set up rare states.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "geom/mathkit.h"
#include "modelfixture.h"
#include "render/model/canimation.h"
#include "render/model/cappmodel.h"
#include "render/model/cbone.h"

namespace motiontest {

using pel::zemw::Chunk;
using pel::zemw::Key;

// The rate code stored in the animation header; the first test confirms that AnimFrameRate turns
// it into 30.
constexpr uint16_t k30Fps = 6;

// Translation of "arm" held at x, over frames first..last.
Chunk HoldX(const char* name, float x, int32_t first, int32_t last)
{
    // A single key makes the value the same at every frame, so timing cannot disturb the tests
    // that look at weights.
    return pel::zemw::Animation(name, first, last, k30Fps, {"arm"},
                                {pel::zemw::Channel(0, true, 0, 0, {Key{0, 1, {x, 0, 0}}})});
}

// Indexes into the model's animations, so the order must match the list in MotionModel. kCount is
// the first index that names nothing.
enum : int32_t { kHold2, kHold0, kLate, kStill, kCount };

// "root" → "arm" with four animations: x held at 2 and at 0 over 0..40, x
// held at 5 over 10..40, and one of last frame 0.
struct MotionModel {
    MotionModel()
        : image(modeltest::ModelImage({}, 1,
                                      {HoldX("hold2", 2, 0, 40), HoldX("hold0", 0, 0, 40), HoldX("late", 5, 10, 40),
                                       HoldX("still", 1, 0, 0)})),
          model(image, false), arm(model.FindNode("arm"))
    {
    }
    // The order of the members matters: the image is built first and destroyed last because the
    // model reads from it, and arm is looked up in the finished model.
    pel::zemw::Bytes image;
    CAppModel model;
    pel::CBone* arm;
};

// Exact comparison, floats included. The brace lists in the tests follow the track's own field
// order: index, frame, speed, weight rate, weight, loop, active.
bool Same(const MotionTrack& a, const MotionTrack& b)
{
    return a.animIndex == b.animIndex && a.frame == b.frame && a.speed == b.speed && a.weightRate == b.weightRate &&
           a.weight == b.weight && a.loop == b.loop && a.active == b.active;
}

TEST(MotionTracks, FixtureHasItsAnimations)
{
    MotionModel m;
    ASSERT_EQ(m.model.m_animations.size(), size_t(kCount));
    ASSERT_NE(m.arm, nullptr);
    EXPECT_FLOAT_EQ(pel::AnimFrameRate(m.model.GetAnimation(kHold2)->GetHeader()->rateCode), 30.0f);
}

TEST(MotionTracks, CutLeavesOneFreshTrackAppliedWhole)
{
    // A blend time of zero and a negative one must both act as a cut and not end up in a division.
    for (float blend : {0.0f, -1.0f}) {
        MotionModel m;
        m.model.PlayMotion(kHold0, 0);
        m.model.UpdateMotion(0.5f);
        m.model.PlayMotion(kLate, 0.5f);
        // Two tracks are in place by now, one of them fading, so the cut has something to remove.
        ASSERT_EQ(m.model.motionTracks.size(), 2u);

        m.model.PlayMotionEx(kHold2, false, blend);
        ASSERT_EQ(m.model.motionTracks.size(), 1u) << blend;
        EXPECT_TRUE(Same(m.model.motionTracks[0], {kHold2, 0.0f, 1.0f, 1.0f, 0.0001f, false, true})) << blend;

        // Spoils the pose, so the update has to write all three components. The track's weight is
        // still 0.0001 because no time passes; a pose scaled by it would not reach x = 2, so a
        // lone track counts in full.
        m.arm->m_translation = {9, 9, 9};
        m.model.UpdateMotion(0);
        EXPECT_EQ(m.arm->m_translation, Eigen::Vector3f(2, 0, 0)) << blend;
    }
}

TEST(MotionTracks, CrossFadeHalvesThenPrunesTheOldTrack)
{
    MotionModel m;
    m.model.PlayMotion(kHold2, 0);
    m.model.UpdateMotion(1.0f);
    // The weight climbs from 0.0001 at 1 per second and would reach 1.0001 after one second; it is
    // capped at 1.
    ASSERT_EQ(m.model.motionTracks[0].weight, 1.0f);

    m.model.PlayMotion(kHold0, 0.5f);
    ASSERT_EQ(m.model.motionTracks.size(), 2u);
    // The rate is 1 divided by the blend time: 1 / 0.5 s = 2 per second, negative for the track
    // that fades out.
    EXPECT_EQ(m.model.motionTracks[0].weightRate, -2.0f);
    EXPECT_FALSE(m.model.motionTracks[0].active);
    EXPECT_EQ(m.model.motionTracks[1].weightRate, 2.0f);

    const float dt = 0.05f;
    float elapsed = 0.0f;
    for (int i = 0; i < 5; ++i) {
        m.model.UpdateMotion(dt);
        elapsed += dt;
        // The new motion is reported from the first update on, while the old one still has the
        // larger weight.
        EXPECT_EQ(m.model.GetMotionIndex(), kHold0);
    }
    ASSERT_EQ(m.model.motionTracks.size(), 2u);
    const MotionTrack oldTrack = m.model.motionTracks[0], newTrack = m.model.motionTracks[1];
    // Five steps of 0.05 s at rate 2 move each weight by 0.5. The new one started at 0.0001, hence
    // its wider tolerance.
    EXPECT_NEAR(oldTrack.weight, 0.5f, 1e-4f);
    EXPECT_NEAR(newTrack.weight, 0.5f, 1e-3f);
    // The new motion is written at x = 0, the old one eased over it.
    const float share = EaseInOutQuad(oldTrack.weight / (oldTrack.weight + newTrack.weight));
    // With both weights near 0.5 the eased share is close to one half, which puts the arm near x =
    // 1.
    EXPECT_NEAR(m.arm->m_translation.x(), 2.0f * share, 1e-6f);

    float removedAt = -1.0f;
    while (removedAt < 0.0f && elapsed < 2.0f) {
        // Predicts the old track's weight before the update. Rounding may leave a tiny rest at 0.5
        // s, so the loop asks for removal exactly when the weight reaches zero or less, not after
        // a fixed number of steps. The time limit ends the loop if the track stays.
        const float next = m.model.motionTracks[0].weight + dt * m.model.motionTracks[0].weightRate;
        m.model.UpdateMotion(dt);
        elapsed += dt;
        EXPECT_EQ(m.model.GetMotionIndex(), kHold0);
        EXPECT_EQ(m.model.motionTracks.size(), next <= 0.0f ? 1u : 2u) << elapsed;
        if (m.model.motionTracks.size() == 1) removedAt = elapsed;
    }
    // One extra step is allowed for that rest.
    EXPECT_NEAR(removedAt, 0.5f, dt + 1e-4f);
    EXPECT_EQ(m.model.motionTracks[0].animIndex, kHold0);
    EXPECT_EQ(m.arm->m_translation.x(), 0.0f);
}

TEST(MotionTracks, InvalidIndexesChangeNothing)
{
    for (int32_t index : {int32_t(kCount), -1, 1000, INT_MIN}) {
        MotionModel m;
        m.model.PlayMotion(kHold2, 0);
        // A copy, because a reference into the vector could dangle if a call below added a track.
        const MotionTrack before = m.model.motionTracks[0];
        m.model.PlayMotion(index, 0.5f);
        // A cut with a bad index must not clear the list before it notices the index.
        m.model.PlayMotion(index, 0);
        m.model.PlayMotionEx(index, false, 0.25f);
        m.model.AddMotionTrack(index);
        ASSERT_EQ(m.model.motionTracks.size(), 1u) << index;
        EXPECT_TRUE(Same(m.model.motionTracks[0], before)) << index;
    }
}

TEST(MotionTracks, NonLoopingPlaysUntilItsLastFrame)
{
    MotionModel m;
    m.model.PlayMotionEx(kHold2, false, 0);
    // 3.75 frames an update at 30 frames a second, exact in floats.
    int updates = 0;
    while (m.model.IsMotionPlaying(kHold2)) {
        ASSERT_LT(m.model.GetMotionFrame(), 40.0f);
        m.model.UpdateMotion(0.125f);
        // Ends the test if the motion fails to stop.
        ASSERT_LT(++updates, 100);
    }
    // Ten updates reach frame 37.5; the eleventh would reach 41.25 and is held at 40.
    EXPECT_EQ(updates, 11);
    EXPECT_EQ(m.model.GetMotionFrame(), 40.0f);
    m.model.UpdateMotion(0.125f);
    EXPECT_EQ(m.model.GetMotionFrame(), 40.0f);
    EXPECT_FALSE(m.model.IsMotionPlaying(kHold2));
    // A finished motion keeps its active track and holds the last pose; it merely no longer counts
    // as playing.
    EXPECT_TRUE(m.model.motionTracks[0].active);

    m.model.PlayMotion(kHold0, 0);
    // PlayMotion starts a looping track, and IsMotionPlaying answers false for those, before and
    // after an update.
    EXPECT_FALSE(m.model.IsMotionPlaying(kHold0));
    m.model.UpdateMotion(0.125f);
    EXPECT_FALSE(m.model.IsMotionPlaying(kHold0));
    EXPECT_FALSE(m.model.IsMotionPlaying(kHold2));
}

TEST(MotionTracks, FramesWrapOrStopAtBothEnds)
{
    struct Row {
        const char* what;
        int32_t anim;
        bool loop;
        float speed;
        float from;
        float seconds;
        float want;
    };
    // At 30 frames a second this step advances by exactly the speed, in frames.
    const float oneFrame = 1.0f / 30.0f;
    // Worked rows: 39.5 + 1 = 40.5 wraps to 0.5, or stops at 40 without the loop; 0.5 - 1 = -0.5
    // wraps to 39.5, or stops at 0. "late" goes from 10.5 to 8.5 and is held at its first frame,
    // 10. A step of 100 s is 3000 frames, 75 rounds of 40, so the frame comes back to where it
    // was.
    const std::vector<Row> rows = {
        {"loop wraps past the end", kHold2, true, 1, 39.5f, oneFrame, 0.5f},
        {"once stops at the end", kHold2, false, 1, 39.5f, oneFrame, 40.0f},
        {"loop backwards wraps to last + frame", kHold2, true, -1, 0.5f, oneFrame, 39.5f},
        {"once backwards stops at the first", kHold2, false, -1, 0.5f, oneFrame, 0.0f},
        {"once backwards stops at a later first", kLate, false, -2, 10.5f, oneFrame, 10.0f},
        {"speed scales the step", kHold2, true, 2, 3.0f, oneFrame, 5.0f},
        {"a long step advances by the last frame", kHold2, true, 1, 5.0f, 100.0f, 5.0f},
        {"the bound is the last frame, not the length", kLate, true, 1, 12.0f, 100.0f, 12.0f},
    };
    for (const Row& r : rows) {
        MotionModel m;
        m.model.PlayMotionEx(r.anim, r.loop, 0);
        // The setters act on an active track, so the motion has to be started before them.
        m.model.SetMotionFrame(r.from);
        m.model.SetMotionSpeed(r.speed);
        m.model.UpdateMotion(r.seconds);
        EXPECT_NEAR(m.model.GetMotionFrame(), r.want, 1e-4f) << r.what;
    }
}

TEST(MotionTracks, RestartFadesInASecondTrack)
{
    MotionModel m;
    m.model.PlayMotion(kHold2, 0);
    m.model.UpdateMotion(1.0f);
    const float frame = m.model.GetMotionFrame();
    ASSERT_GT(frame, 0.0f);

    m.model.PlayMotion(kHold2, 0.5f);
    // Playing the motion that already runs does not rewind its track; the old one fades out from
    // its frame while a second starts at 0.
    ASSERT_EQ(m.model.motionTracks.size(), 2u);
    EXPECT_TRUE(Same(m.model.motionTracks[0], {kHold2, frame, 1.0f, -2.0f, 1.0f, true, false}));
    EXPECT_TRUE(Same(m.model.motionTracks[1], {kHold2, 0.0f, 1.0f, 2.0f, 0.0001f, true, true}));
    EXPECT_EQ(m.model.GetMotionFrame(), 0.0f);
    // The lookup by index finds the first track of that motion, here the old one, while
    // GetMotionFrame follows the active one.
    EXPECT_EQ(m.model.GetMotionFrameOf(kHold2), frame);
}

TEST(MotionTracks, ProgressAndQueries)
{
    MotionModel m;
    EXPECT_EQ(m.model.GetMotionProgress(), 0.0f);
    EXPECT_EQ(m.model.GetMotionFrame(), 0.0f);
    EXPECT_EQ(m.model.GetMotionIndex(), -1);
    EXPECT_EQ(m.model.GetLastMotionTrack(), nullptr);
    EXPECT_FALSE(m.model.IsMotionLooping(kHold2));

    m.model.PlayMotion(kStill, 0);
    m.model.UpdateMotion(0.5f);
    // The last frame of this animation is 0, and progress answers 0 instead of dividing by it.
    EXPECT_EQ(m.model.GetMotionProgress(), 0.0f);

    m.model.PlayMotionEx(kHold2, false, 0);
    m.model.SetMotionFrame(10);
    EXPECT_FLOAT_EQ(m.model.GetMotionProgress(), 0.25f);
    EXPECT_FALSE(m.model.IsMotionLooping(kHold2));
    EXPECT_EQ(m.model.GetLastMotionTrack(), &m.model.motionTracks.back());
    EXPECT_FLOAT_EQ(m.model.GetMotionLastFrame(kHold2), 40.0f);
    EXPECT_EQ(m.model.GetMotionLastFrame(-1), 0.0f);
    EXPECT_EQ(m.model.GetMotionLastFrame(1000), 0.0f);

    // No active track: the frame and progress queries answer 0.
    m.model.motionTracks[0].active = false;
    EXPECT_EQ(m.model.GetMotionProgress(), 0.0f);
    EXPECT_EQ(m.model.GetMotionFrame(), 0.0f);
    // A lookup by index ignores the active mark.
    EXPECT_EQ(m.model.GetMotionFrameOf(kHold2), 10.0f);
    // Without an active track the setters have nothing to act on, as the unchanged frame and speed
    // show.
    m.model.SetMotionFrame(3);
    m.model.SetMotionSpeed(4);
    EXPECT_EQ(m.model.motionTracks[0].frame, 10.0f);
    EXPECT_EQ(m.model.motionTracks[0].speed, 1.0f);
}

TEST(MotionTracks, SettersReachTheFirstActiveTrackOnly)
{
    MotionModel m;
    m.model.PlayMotion(kHold2, 0);
    m.model.PlayMotion(kHold0, 0.5f);
    m.model.AddMotionTrack(kLate);
    ASSERT_EQ(m.model.motionTracks.size(), 3u);
    EXPECT_TRUE(Same(m.model.motionTracks[2], {kLate, 0.0f, 1.0f, 1.0f, 0.0001f, true, true}));
    EXPECT_TRUE(m.model.motionTracks[1].active);
    // AddMotionTrack leaves the other tracks active, so two are active now. The index query
    // answers with the later one, while the setters below reach the earlier one.
    EXPECT_EQ(m.model.GetMotionIndex(), kLate);

    m.model.SetMotionSpeed(2);
    m.model.SetMotionFrame(7);
    // Speed and frame of each track: the inactive track 0 and the later active track 2 keep their
    // values.
    const std::vector<std::pair<float, float>> want = {{1, 0}, {2, 7}, {1, 0}};
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(m.model.motionTracks[i].speed, want[i].first) << i;
        EXPECT_EQ(m.model.motionTracks[i].frame, want[i].second) << i;
    }

    m.model.PlayMotion(kHold0, 0.5f);
    m.model.SetMotionSpeedOf(kHold0, 3);
    // Two tracks play kHold0 by now, and the speed by index goes to both of them and to no other.
    for (const MotionTrack& t : m.model.motionTracks) EXPECT_EQ(t.speed == 3.0f, t.animIndex == kHold0);
    EXPECT_EQ(m.model.GetMotionFrameOf(kHold0), 7.0f);
    EXPECT_TRUE(m.model.IsMotionLooping(kLate));
}

TEST(MotionTracks, UpdateWithoutAnimationsOrWithAStrayIndex)
{
    const pel::zemw::Bytes bare = modeltest::ModelImage({});
    CAppModel none(bare, false);
    // With weight 0.5 falling by 1 per second, one second would remove this track if the update
    // processed it. A model without animations leaves its tracks as they are.
    none.motionTracks.push_back({0, 5.0f, 1.0f, -1.0f, 0.5f, true, false});
    none.UpdateMotion(1.0f);
    ASSERT_EQ(none.motionTracks.size(), 1u);
    EXPECT_EQ(none.motionTracks[0].frame, 5.0f);

    MotionModel m;
    // This index names no animation. The update must get past it without a pose to apply and still
    // fade the track out and remove it.
    m.model.motionTracks.push_back({kCount + 3, 5.0f, 1.0f, -1.0f, 0.5f, true, false});
    m.model.PlayMotionEx(kHold2, false, 0.25f);
    m.model.UpdateMotion(1.0f);
    ASSERT_EQ(m.model.motionTracks.size(), 1u);
    EXPECT_EQ(m.model.motionTracks[0].animIndex, kHold2);
}

} // namespace motiontest
