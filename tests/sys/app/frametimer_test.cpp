/*
 * Checks the frame timer against a fake clock, where time passes only by the test's hand or by the
 * timer's own sleeps. Wait sleeps to the next frame boundary and returns how many boundaries the
 * frame's work had already overrun. The boundaries lie on a grid counted from Start, and the tests
 * cover late frames, long stalls, a clock running backwards and counter wrap.
 */
#include <gtest/gtest.h>

#include <vector>

#include "fakes.h"

using apptest::FakeClock;
using pel::CFrameTimer;

namespace {

TEST(FrameTimer, BoundariesFollowTheSixtyPerSecondGrid)
{
    FakeClock clock;
    CFrameTimer timer(&clock);
    timer.Start(60);
    EXPECT_EQ(timer.GetFlags(), CFrameTimer::kFlagPeriodHeld | CFrameTimer::kFlagRunning);
    std::vector<uint32_t> ends;
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(timer.Wait(60), 0);
        ends.push_back(clock.now);
    }
    // Boundary n lies at n * 1000 / 60 rounded down, counted from the start and not from the last
    // frame, so the rounding never adds up: the steps are 16, 17, 17, and the 60th boundary is
    // exactly 1000.
    EXPECT_EQ(ends, (std::vector<uint32_t>{16, 33, 50, 66, 83, 100}));

    // A whole second of boundaries lands on 1000 ms and the grid goes on.
    for (int i = 6; i < 60; ++i) {
        timer.Wait(60);
    }
    EXPECT_EQ(clock.now, 1000u);
    timer.Wait(60);
    EXPECT_EQ(clock.now, 1016u);
}

TEST(FrameTimer, FrameWorkTable)
{
    struct Row {
        const char* name;
        uint32_t work; // ms of work before the wait
        int skipped;
        uint32_t end;
    };
    // After 40 ms the boundaries at 16 and 33 have passed, so two are skipped and the wait ends at
    // 50. Work that ends exactly on a boundary skips none.
    const Row rows[] = {
        {"no work", 0, 0, 16},
        {"inside the slot", 10, 0, 16},
        {"exactly the slot", 16, 0, 16},
        {"20 ms frame", 20, 1, 33},
        {"two slots over", 40, 2, 50},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeClock clock;
        clock.now = 5000;
        CFrameTimer timer(&clock);
        timer.Start(60);
        clock.now += row.work;
        EXPECT_EQ(timer.Wait(60), row.skipped);
        EXPECT_EQ(clock.now - 5000, row.end);
    }
}

TEST(FrameTimer, StallLongerThanTheLimitRebasesTheGrid)
{
    FakeClock clock;
    CFrameTimer timer(&clock);
    timer.Start(60);
    clock.now = 1500;
    // 1500 ms spans 90 slots, yet the answer is 60: past the limit the missed slots are dropped
    // and the base moves to now.
    EXPECT_EQ(timer.Wait(60), 60);
    EXPECT_EQ(clock.now, 1500u) << "no sleep after a re-base";
    EXPECT_EQ(timer.GetBaseTime(), 1500u);
    timer.Wait(60);
    EXPECT_EQ(clock.now, 1517u) << "the next frame is timed from the moment it resumed";

    // A smaller stall is caught up on the grid instead.
    FakeClock clock2;
    CFrameTimer timer2(&clock2);
    timer2.Start(60);
    clock2.now = 510;
    // 30 boundaries have passed, the last at 500; the next is 31 * 1000 / 60, or 516, on the old
    // grid.
    EXPECT_EQ(timer2.Wait(60), 30);
    EXPECT_EQ(clock2.now, 516u);
}

TEST(FrameTimer, ClockGoingBackRebasesAndStoppedTimerDoesNotWait)
{
    FakeClock clock;
    clock.now = 100;
    CFrameTimer timer(&clock);
    EXPECT_EQ(timer.Wait(60), 0) << "not started";
    EXPECT_TRUE(clock.sleeps.empty());
    timer.Start(60);
    // Earlier than the base of 100, so the timer takes 50 as its new base instead of sleeping.
    clock.now = 50;
    EXPECT_EQ(timer.Wait(60), 0);
    EXPECT_TRUE(clock.sleeps.empty());
    EXPECT_EQ(timer.GetBaseTime(), 50u);
    timer.Stop();
    EXPECT_EQ(timer.GetFlags(), 0u);
    EXPECT_EQ(timer.Wait(60), 0);
    EXPECT_TRUE(clock.sleeps.empty());
}

TEST(FrameTimer, CounterWrapKeepsTheGrid)
{
    FakeClock clock;
    // 16 ms before the 32-bit counter wraps. The unsigned difference 0 - 0xFFFFFFF0 is still 16,
    // so a wrap must not be taken for a clock that went back.
    clock.now = 0xFFFFFFF0u;
    CFrameTimer timer(&clock);
    timer.Start(60);
    EXPECT_EQ(timer.Wait(60), 0);
    EXPECT_EQ(clock.now, 0x00000000u);
    EXPECT_EQ(timer.Wait(60), 0);
    EXPECT_EQ(clock.now, 17u);
}

TEST(FrameTimer, StampMeasuresSeconds)
{
    FakeClock clock;
    clock.counter = 2000;
    CFrameTimer timer(&clock);
    EXPECT_EQ(timer.GetFrequency(), 1000);
    clock.counter = 2250;
    // The stamp is first taken on construction, at 2000: 250 counts at 1000 a second.
    EXPECT_DOUBLE_EQ(timer.SecondsSinceStamp(), 0.25);
    timer.RestartStamp();
    clock.counter = 2266;
    EXPECT_DOUBLE_EQ(timer.SecondsSinceStamp(), 0.016);
}

TEST(FrameTimer, OneSharedInstance)
{
    EXPECT_EQ(&pel::GetFrameTimer(), &pel::GetFrameTimer());
}

} // namespace
