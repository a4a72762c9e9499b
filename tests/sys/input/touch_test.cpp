/*
 * Checks how CTouch gathers pointer events and publishes them frame by frame. Events change
 * working slots, and Update() turns them into the snapshot that the queries read, so a press and
 * release within one frame are both still seen. Update() also advances the move countdown and
 * frees finished slots. The wheel is separate: LatchWheelDelta() reads it from a shared static
 * source.
 */
#include <gtest/gtest.h>

#include "sys/input/ctouch.h"

namespace pel::test {
namespace {

void Press(CTouch& t, int id, int x, int y)
{
    // The position goes in first, so that it is current when the button changes state.
    t.SetButtonPoint(id, x, y);
    t.TouchDown(id, x, y);
}

void Release(CTouch& t, int id, int x, int y)
{
    t.SetButtonPoint(id, x, y);
    t.TouchUp(id, x, y);
}

TEST(Touch, PressAndReleaseBetweenFramesShowInOneSnapshot)
{
    CTouch t;
    Press(t, 0, 10, 20);
    Release(t, 0, 30, 40);
    t.Update();
    TouchPoint s = t.GetSnapshot(7); // the highest free slot is claimed
    EXPECT_EQ(s.id, 0);
    EXPECT_EQ(s.pressed, 1);
    EXPECT_EQ(s.released, 1);
    EXPECT_EQ(s.held, 0);
    TouchPos p;
    // The last argument picks the point: true gives where the press began (10, 20), false where
    // the touch ended (30, 40).
    ASSERT_TRUE(t.GetTouch(&p, 1, 0, true));
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 20);
    ASSERT_TRUE(t.GetTouch(&p, 1, 0, false));
    EXPECT_EQ(p.x, 30);
    // A finished touch lasts for one snapshot; the next update empties the slot and its id goes
    // back to -1.
    t.Update();
    EXPECT_EQ(t.GetSnapshot(7).id, -1);
    EXPECT_FALSE(t.GetTouch(&p, 1, 0, true));
}

TEST(Touch, HeldRightButtonStaysHeld)
{
    CTouch t;
    Press(t, 1, 5, 5);
    for (int i = 0; i < 3; ++i) {
        t.Update();
        TouchPoint* s = t.FindTouch(1);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->held, 1);
    }
    EXPECT_EQ(t.GetHeldCount(), 1);
    EXPECT_TRUE(t.GetSnapshotFlags() & CTouch::kHeld);
}

TEST(Touch, TwoHeldButtonsPinchAtScaleOne)
{
    CTouch t;
    Press(t, 0, 0, 0);
    // The points are 50 apart (30 and 40 as the sides) and do not move, so the scale has to stay
    // at 1.
    Press(t, 2, 30, 40);
    for (int i = 0; i < 3; ++i) {
        t.Update();
        EXPECT_FLOAT_EQ(t.GetPinchScale(), 1.0f);
    }
    EXPECT_TRUE(t.GetFlags() & CTouch::kPinch);
    TouchPos p;
    // An id of -1 accepts any touch.
    ASSERT_TRUE(t.GetTouch(&p, 1, -1, true));
    EXPECT_EQ(p.x, 0); // the lowest id wins
    Release(t, 2, 30, 40);
    t.Update();
    t.Update();
    EXPECT_FALSE(t.GetFlags() & CTouch::kPinch);
}

TEST(Touch, MoveCountdownRunsDown)
{
    CTouch t;
    TouchPos p;
    ASSERT_TRUE(t.GetMousePos(&p));
    // Before any movement the call still succeeds but returns this placeholder, so success alone
    // does not mean a real position.
    EXPECT_EQ(p.x, 9999999);
    t.SetMovePoint(0, 7, 8);
    std::vector<int> counts;
    for (int f = 1; f <= 12; ++f) {
        t.Update();
        counts.push_back(t.GetMouseMoveCounter());
    }
    // The counter is 9 after the first update and loses one per frame: 0 after the tenth, -1 after
    // the eleventh, where it stays.
    EXPECT_EQ(counts.front(), 9);
    EXPECT_EQ(counts[9], 0);
    EXPECT_EQ(counts[10], -1);
    EXPECT_EQ(counts[11], -1);
    ASSERT_TRUE(t.GetMousePos(&p));
    EXPECT_EQ(p.x, 7);
    EXPECT_FALSE(t.GetMousePos(nullptr));
    EXPECT_FALSE(t.GetTouch(nullptr, 1, 0, true));
}

TEST(Touch, ButtonAndMovePointsBySnapshotFlags)
{
    CTouch t;
    TouchPos p;
    EXPECT_FALSE(t.GetTouch(&p, 0x12, 0, true));
    t.SetMovePoint(0, 1, 2);
    Press(t, 0, 3, 4);
    t.Update();
    // Both points are fresh and mask 0x12 accepts either, and the button's point (3, 4) is
    // preferred; 0x10 alone gives the move point (1, 2).
    ASSERT_TRUE(t.GetTouch(&p, 0x12, 0, true));
    EXPECT_EQ(p.x, 3);
    ASSERT_TRUE(t.GetTouch(&p, 0x10, 0, true));
    EXPECT_EQ(p.x, 1);
    t.Update();
    // The button is still down, but these flags answer just for the frame of the event.
    EXPECT_FALSE(t.GetTouch(&p, 0x12, 0, true));
}

TEST(Touch, NinthIdIsDroppedAndIgnoredEventsClaimNothingLasting)
{
    CTouch t;
    for (int id = 0; id < 8; ++id) Press(t, id, id, id);
    // Eight touches fill the slots, so looking up a ninth id finds no free one to claim.
    EXPECT_EQ(t.FindTouch(8), nullptr);
    t.TouchDown(8, 0, 0);
    EXPECT_EQ(t.GetHeldCount(), 8);
    t.TouchDown(3, 0, 0); // already held: ignored
    EXPECT_EQ(t.GetHeldCount(), 8);
    EXPECT_EQ(t.FindTouch(-1), nullptr);
}

TEST(Touch, UpWithoutDownIsFreedBySnapshot)
{
    CTouch t;
    t.TouchUp(2, 1, 1);
    EXPECT_EQ(t.GetHeldCount(), 0);
    t.Update();
    // The stray release takes a slot without counting as held, shows in one snapshot and is then
    // freed.
    EXPECT_EQ(t.GetSnapshot(7).id, 2);
    t.Update();
    EXPECT_EQ(t.GetSnapshot(7).id, -1);
}

TEST(Touch, WheelLatchReadsSource)
{
    CTouch t;
    t.LatchWheelDelta();
    EXPECT_EQ(t.GetWheelDelta(), 0);
    CTouch::SetWheelSource([] { return int32_t{-120}; });
    t.LatchWheelDelta();
    EXPECT_EQ(t.GetWheelDelta(), -120);
    // The source is static and would outlive this test, so it is cleared for the others.
    CTouch::SetWheelSource(nullptr);
}

} // namespace
} // namespace pel::test
