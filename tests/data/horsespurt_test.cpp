/*
 * Steps the horse spurt ramp frame by frame and counts how long each state lasts. WalkSpurt starts
 * a Runner in state 1 and calls StepHorseSpurt until it reports the end, while the speed must stay
 * between base and top. The tests then compare the counts for different stamina values, a build
 * without acceleration, and states outside the ramp.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "data/horsespurt.h"

namespace {

// Any record with these fields runs the ramp.
struct Runner {
    int32_t baseSpeed = 100, topSpeed = 160, acceleration = 10, deceleration = 0, speed = 100;
    int16_t timer = 0, stamina = 60;
};

// Frames in each state from a request until the ramp ends.
struct Walk {
    int building = 0;
    int holding = 0;
    int fading = 0;
    int starts = 0;
    int ends = 0;
};

Walk WalkSpurt(Runner& r)
{
    Walk w;
    int16_t state = 1;
    // The cap turns a ramp that never ends into a failed count of ends instead of a hang.
    for (int frame = 0; frame < 1000 && w.ends == 0; ++frame) {
        // Taken before the step, which may change state, so a frame counts for the state it began
        // in.
        const int16_t before = state;
        const HorseSpurtStep step = StepHorseSpurt(r, state);
        w.starts += step == HorseSpurtStep::Started ? 1 : 0;
        w.ends += step == HorseSpurtStep::Ended ? 1 : 0;
        w.building += before <= 2 ? 1 : 0;
        w.holding += before == 3 ? 1 : 0;
        w.fading += before == 4 ? 1 : 0;
        EXPECT_GE(r.speed, r.baseSpeed);
        EXPECT_LE(r.speed, r.topSpeed);
    }
    return w;
}

} // namespace

TEST(HorseSpurt, BuildsToTheTopHoldsSixtyFramesAndFadesByTheStaminaLeft)
{
    struct Case {
        int16_t stamina;
        int fading;
    } const cases[] = {{60, 31}, {255, 30}, {0, 90}}; // 0: never divided by 0
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stamina);
        Runner r;
        r.stamina = c.stamina;
        const Walk w = WalkSpurt(r);
        EXPECT_EQ(w.starts, 1);
        EXPECT_EQ(w.ends, 1);
        // From 100 to 160 at 10 a frame takes 6 frames, whatever the stamina.
        EXPECT_EQ(w.building, 6);
        EXPECT_EQ(w.holding, 60);
        // The fade ends on its timer or at the base speed, whichever first.
        EXPECT_EQ(w.fading, c.fading);
        EXPECT_EQ(r.speed, r.baseSpeed);
    }
}

TEST(HorseSpurt, ASlowBuildStopsAtSixtyFramesAndOtherStatesAreLeftAlone)
{
    Runner r;
    r.acceleration = 0;
    int16_t state = 1;
    int frames = 0;
    while (state != 3 && frames < 100) {
        StepHorseSpurt(r, state);
        ++frames;
    }
    EXPECT_EQ(frames, 60);
    // With no acceleration the speed still jumps to the top when the build times out.
    EXPECT_EQ(r.speed, r.topSpeed);

    for (int16_t other : {int16_t{0}, int16_t{5}}) {
        Runner still;
        int16_t s = other;
        EXPECT_EQ(StepHorseSpurt(still, s), HorseSpurtStep::None);
        EXPECT_EQ(s, other);
        EXPECT_EQ(still.speed, 100);
        EXPECT_EQ(still.timer, 0);
    }
}
