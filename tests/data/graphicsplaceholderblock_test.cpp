/*
 * Checks that the placeholder is 128 zero bytes and that a second call returns the same non-null
 * block.
 */
#include "data/graphicsplaceholderblock.h"

#include <gtest/gtest.h>

TEST(GraphicsPlaceholderBlock, IsOneBlockOf128Zeros)
{
    static_assert(sizeof(GraphicsPlaceholderBlock) == 128);
    const GraphicsPlaceholderBlock* block = GraphicsPlaceholder();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block, GraphicsPlaceholder());
    for (uint8_t byte : block->bytes) {
        EXPECT_EQ(byte, 0);
    }
}
