/*
 * Checks that the shared tile and palette pools live exactly as long as somebody uses them. A
 * holder or a ring counts as one user, and the last one to go frees the pool. The count is static,
 * so each test has to bring it back to zero for the next.
 */
#include <gtest/gtest.h>

#include <utility>

#include "rules/runtime/slotpool.h"

TEST(SlotHolderTest, LastTileHandleFreesThePoolAndTheNextReferenceMakesANewOne)
{
    ASSERT_EQ(TileSlotPool::GetUserCount(), 0);
    {
        OwnedTileSlot a = OwnedTileSlot::Take(2);
        OwnedTileSlot b = OwnedTileSlot::Reference();
        EXPECT_EQ(a.GetPool(), b.GetPool());
        EXPECT_EQ(a.GetHandle().pool, a.GetPool());
        EXPECT_EQ(TileSlotPool::GetUserCount(), 2);
    }
    EXPECT_EQ(TileSlotPool::GetUserCount(), 0);
    TileSlotPool* fresh = TileSlotPool::AddRef();
    EXPECT_EQ(TileSlotPool::GetUserCount(), 1);
    TileSlotPool::Release(fresh);
    EXPECT_EQ(TileSlotPool::GetUserCount(), 0);
}

TEST(SlotHolderTest, PaletteHandleDropsItsReference)
{
    {
        OwnedPaletteSlot a = OwnedPaletteSlot::Take();
        // Moving hands the reference over: the source is left without a pool and the count stays
        // at 1.
        OwnedPaletteSlot moved(std::move(a));
        EXPECT_EQ(a.GetPool(), nullptr);
        EXPECT_EQ(PaletteSlotPool::GetUserCount(), 1);
        OwnedPaletteSlot other = OwnedPaletteSlot::Take();
        // Two references exist before this line; the assignment gives up the one other held and
        // takes over the one from moved, leaving 1.
        other = std::move(moved);
        EXPECT_EQ(PaletteSlotPool::GetUserCount(), 1);
    }
    EXPECT_EQ(PaletteSlotPool::GetUserCount(), 0);
}

TEST(SlotHolderTest, RingOutlivingAHolderFreesThePoolOnce)
{
    const uint8_t counts[TileSlotPool::kSizeClassCount] = {2, 1};
    TileSlotRing* ring = TileSlotRing::Create(counts);
    TileSlotHandle copy;
    {
        OwnedTileSlot holder = OwnedTileSlot::Reference();
        TileSlotRing::Acquire(ring, 0, holder.GetHandle());
        // Handle records stay plain values.
        copy = holder.GetHandle();
        EXPECT_EQ(TileSlotPool::GetUserCount(), 2);
    }
    EXPECT_EQ(TileSlotPool::GetUserCount(), 1);
    // The ring's reference still keeps the pool alive here, although the holder the handle was
    // copied from is gone.
    EXPECT_EQ(copy.pool, ring->pool);
    TileSlotRing::Destroy(ring);
    EXPECT_EQ(TileSlotPool::GetUserCount(), 0);
}

TEST(SlotHolderTest, HolderOutlivingARingFreesThePoolOnce)
{
    OwnedTileSlot holder = OwnedTileSlot::Reference();
    TileSlotRing* ring = TileSlotRing::Create(nullptr);
    TileSlotRing::Acquire(ring, 1, holder.GetHandle());
    TileSlotRing::Destroy(ring);
    EXPECT_EQ(TileSlotPool::GetUserCount(), 1);
    // Assigning an empty holder drops the last reference now, so the count can be checked before
    // the destructor runs.
    holder = OwnedTileSlot();
    EXPECT_EQ(TileSlotPool::GetUserCount(), 0);
}
