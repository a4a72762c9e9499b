/*
 * Checks tweens that run by frames. Each step advances one frame and writes the start plus the
 * change times the eased progress; the last step, or a jump to the end, finishes the tween and
 * reports completion once. The local FloatTween shows how a class builds on CTweenBase and takes
 * an end value, while pel::CTween<float> takes the change: -10 with 11 ends at 1.
 */
#include <gtest/gtest.h>

#include <optional>

#include "geom/mathkit.h"
#include "sys/tween/ctween.h"
#include "sys/tween/ctweenbase.h"

namespace {

// A float tween built on the base as the engine's tweens are.
class FloatTween : public pel::CTweenBase {
public:
    void Begin(float from, float to, float frames)
    {
        m_from = from;
        m_to = to;
        // Ease 0 moves in equal parts: from 0 to 30 in 3 frames, the first step gives 10.
        CTweenBase::Begin(frames, 0);
    }
    void Step() override
    {
        if (IsFinished()) {
            return;
        }
        // The result marks the last frame, but its value must still be written before Finish;
        // returning here would leave the tween one step short.
        bool done = AdvanceFrame();
        value = m_from + (m_to - m_from) * GetEasedProgress();
        if (done) {
            Finish();
        }
    }
    void JumpToEnd() override
    {
        if (IsFinished()) {
            return;
        }
        AdvanceToEnd();
        // Assigned and not computed, so the end is exact whatever the easing or rounding.
        value = m_to;
        Finish();
    }

    // Empty until the first write, so a test can tell "never written" from 0.
    std::optional<float> value;
    int completions = 0;

private:
    void Finish()
    {
        MarkFinished();
        ++completions;
    }
    float m_from = 0, m_to = 0;
};

TEST(TweenBase, IdleTweenIgnoresBothOperations)
{
    FloatTween t;
    EXPECT_TRUE(t.IsFinished());
    t.Step();
    t.JumpToEnd();
    EXPECT_FALSE(t.value.has_value());
    EXPECT_EQ(t.completions, 0);
}

TEST(TweenBase, ThreeFrameTweenFinishesOnTheThirdStepOnce)
{
    FloatTween t;
    t.Begin(0.0f, 30.0f, 3.0f);
    t.Step();
    EXPECT_FLOAT_EQ(*t.value, 10.0f);
    t.Step();
    EXPECT_FALSE(t.IsFinished());
    t.Step();
    EXPECT_TRUE(t.IsFinished());
    EXPECT_FLOAT_EQ(*t.value, 30.0f);
    EXPECT_FLOAT_EQ(t.GetProgress(), 1.0f);
    t.Step();
    t.JumpToEnd();
    EXPECT_EQ(t.completions, 1);
    EXPECT_FLOAT_EQ(t.GetTime(), 3.0f);
}

TEST(TweenBase, JumpToEndCompletesAtOnce)
{
    FloatTween t;
    t.Begin(5.0f, -5.0f, 100.0f);
    t.Step();
    t.JumpToEnd();
    EXPECT_TRUE(t.IsFinished());
    EXPECT_FLOAT_EQ(*t.value, -5.0f);
    EXPECT_FLOAT_EQ(t.GetEasedProgress(), 1.0f);
    EXPECT_EQ(t.completions, 1);
}

TEST(FloatTween, TwentyStepsOfEaseSixReachTheChangeOnTheLastAndCallBackOnce)
{
    pel::CTween<float> t;
    EXPECT_TRUE(t.IsFinished());
    float slide = 5.0f;
    int calls = 0;
    t.m_onFinished = [&](pel::CTween<float>& self) {
        EXPECT_EQ(&self, &t);
        ++calls;
    };
    t.Start(&slide, 0.0f, -2.0f, 20.0f, 6);
    // Start leaves the target alone; the start value 0 is not written, and 5 stays until the first
    // step.
    EXPECT_FLOAT_EQ(slide, 5.0f);
    for (int i = 1; i <= 20; ++i) {
        t.Step();
        EXPECT_FLOAT_EQ(slide, -2.0f * EaseValue(6, float(i) / 20.0f)) << i;
        EXPECT_EQ(t.IsFinished(), i == 20) << i;
        EXPECT_EQ(calls, i == 20 ? 1 : 0) << i;
    }
    EXPECT_FLOAT_EQ(slide, -2.0f);
    EXPECT_FLOAT_EQ(t.GetValue(), -2.0f);
    EXPECT_FLOAT_EQ(t.GetTime(), 20.0f);

    // Done: neither operation writes or calls back again.
    slide = 7.0f;
    // The 7 would be overwritten by any late write.
    t.Step();
    t.Finish();
    EXPECT_FLOAT_EQ(slide, 7.0f);
    EXPECT_EQ(calls, 1);
}

TEST(FloatTween, FinishJumpsToTheEndOnceFromAnyStep)
{
    // Covers a jump before the first step and from partway. Nine steps stay short of 12.5 frames,
    // and the time must end at 12.5, not at a whole frame.
    for (int stepsFirst : {0, 1, 9}) {
        pel::CTween<float> t;
        float value = 0.0f;
        int calls = 0;
        t.m_onFinished = [&](pel::CTween<float>&) { ++calls; };
        t.Start(&value, -10.0f, 11.0f, 12.5f, 5);
        for (int i = 0; i < stepsFirst; ++i) t.Step();
        t.Finish();
        EXPECT_TRUE(t.IsFinished()) << stepsFirst;
        EXPECT_FLOAT_EQ(value, 1.0f) << stepsFirst;
        EXPECT_FLOAT_EQ(t.GetProgress(), 1.0f) << stepsFirst;
        EXPECT_FLOAT_EQ(t.GetEasedProgress(), 1.0f) << stepsFirst;
        EXPECT_FLOAT_EQ(t.GetTime(), 12.5f) << stepsFirst;
        EXPECT_EQ(calls, 1) << stepsFirst;
    }
    // Without a target the tween keeps its own value.
    pel::CTween<float> free;
    free.Start(nullptr, 1.0f, 2.0f, 4.0f, 0);
    free.Step();
    // One of four frames: 1 + 2 * 0.25 = 1.5.
    EXPECT_FLOAT_EQ(free.GetValue(), 1.5f);
}

} // namespace
