/*
 * Checks the event record: a list of pending event ids that keeps their order and refuses repeats,
 * and one current event held in sixteen bits, where 0xFFFF means none.
 */
#include <gtest/gtest.h>

#include "rules/state/eventrecord.h"

using namespace FARMMAIN;

TEST(EventRecord, ConstructionClearsEverything)
{
    EventRecord r;
    EXPECT_EQ(r.spareBeforeEvent, 0);
    EXPECT_EQ(r.spareAfterA, 0);
    EXPECT_EQ(r.currentEvent, 0xFFFF);
    EXPECT_FALSE(r.HasPending());
    for (int32_t v : r.slotsA) {
        ASSERT_EQ(v, 0);
    }
    for (int32_t v : r.slotsB) {
        ASSERT_EQ(v, 0);
    }
}

TEST(EventRecord, PendingListKeepsOrderAndUniqueness)
{
    EventRecord r;
    r.AddPending(90);
    r.AddPending(300);
    r.AddPending(90);
    r.AddPending(500);
    EXPECT_TRUE(r.HasPending());
    EXPECT_EQ(r.pending, (std::vector<uint16_t>{90, 300, 500}));
    r.RemovePending(300);
    // Removing an id that is not in the list is allowed and changes nothing.
    r.RemovePending(777);
    EXPECT_EQ(r.pending, (std::vector<uint16_t>{90, 500}));
    r.RemovePending(90);
    r.RemovePending(500);
    EXPECT_FALSE(r.HasPending());
}

TEST(EventRecord, CurrentEventComparesTheLowSixteenBits)
{
    EventRecord r;
    EXPECT_TRUE(r.IsCurrentEvent(0xFFFF));
    r.SetCurrentEvent(90);
    EXPECT_TRUE(r.IsCurrentEvent(90));
    // 0x1005A keeps 0x005A in its low sixteen bits, which is 90, so it matches although the full
    // numbers differ.
    EXPECT_TRUE(r.IsCurrentEvent(0x1005A));
    EXPECT_FALSE(r.IsCurrentEvent(91));
    r.ClearCurrentEvent();
    EXPECT_EQ(r.currentEvent, 0xFFFF);
}
