/*
 * Checks that opening the save memory clears the error flags on the first call only, and that slot
 * bits and the last slot are remembered only while a keeper is set.
 */
#include <gtest/gtest.h>

#include "rules/runtime/handheldsram.h"

namespace {

TEST(HandheldSramOpen, HandsBackTheSaveMemoryAndClearsTheErrorFlagsOnce)
{
    HandheldSramRaiseError(8);
    // Another test of this program may have opened it first.
    const bool first = HandheldSramErrorFlags() == 8;
    EXPECT_EQ(HandheldSramOpen(kHandheldSram), kHandheldSram);
    if (first) {
        EXPECT_EQ(HandheldSramErrorFlags(), 0);
    }
    HandheldSramRaiseError(8);
    EXPECT_EQ(HandheldSramOpen(kHandheldSram), kHandheldSram);
    EXPECT_EQ(HandheldSramErrorFlags(), 8) << "only the first call clears";
}

TEST(HandheldSramKeeper, KeepsTheHeaderWordsWhileSet)
{
    HandheldSramKeptWords kept;
    SetHandheldSramKeeper(&kept);
    EXPECT_EQ(HandheldSramGetSlotBits(), 0u);
    EXPECT_TRUE(HandheldSramSetSlotBit(1, true));
    EXPECT_FALSE(HandheldSramSetSlotBit(2, true)) << "no third slot";
    EXPECT_TRUE(HandheldSramSetLastSlot(1));
    // Slot 1 is bit 1, so the kept word reads 1 << 1 = 2; the refused slot 2 left no trace.
    EXPECT_EQ(kept.slotBits, 2u);
    EXPECT_EQ(HandheldSramGetSlotBits(), 2u);
    EXPECT_EQ(HandheldSramGetLastSlot(), 1u);
    EXPECT_TRUE(HandheldSramSetSlotBit(1, false));
    EXPECT_EQ(HandheldSramGetSlotBits(), 0u);
    // The keeper points at a local, so it must be unset before kept goes out of scope.
    SetHandheldSramKeeper(nullptr);

    // The save memory itself keeps nothing.
    EXPECT_TRUE(HandheldSramSetSlotBit(0, true));
    EXPECT_TRUE(HandheldSramSetLastSlot(1));
    EXPECT_EQ(HandheldSramGetSlotBits(), 0u);
    EXPECT_EQ(HandheldSramGetLastSlot(), 0u);
}

} // namespace
