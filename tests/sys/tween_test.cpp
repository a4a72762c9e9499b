#include <gtest/gtest.h>

#include <optional>

#include "sys/tween/ctweenbase.h"

namespace {

// A float tween built on the base as the engine's tweens are.
class FloatTween : public pel::CTweenBase {
public:
    void Begin(float from, float to, float frames)
    {
        m_from = from;
        m_to = to;
        CTweenBase::Begin(frames, 0);
    }
    void Step() override
    {
        if (IsFinished()) {
            return;
        }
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
        value = m_to;
        Finish();
    }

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

} // namespace
