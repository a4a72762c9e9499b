/*
 * Draws window frames into a 32x32 screen map filled with 0xFFFF and compares single entries, then
 * runs an empty copy task through a list.
 */
#include <gtest/gtest.h>

#include <vector>

#include "rules/runtime/windowframe.h"

TEST(WindowFrame, DrawsNineTiles)
{
    std::vector<uint16_t> map(32 * 32, 0xFFFF);
    DrawWindowFrame(map.data(), 1, 2, 4, 3, 100, 2);
    const uint16_t b = 0x2000;
    // Offsets from the first tile: corners 0, 4, 5 and 6, top 1, left 2, inside 3, bottom 7, right
    // 8.
    const uint16_t expect[3][4] = {{b | 100, b | 101, b | 101, b | 104},
                                   {b | 102, b | 103, b | 103, b | 108},
                                   {b | 105, b | 107, b | 107, b | 106}};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(map[(2 + y) * 32 + 1 + x], expect[y][x]) << x << "," << y;
        }
    }
    EXPECT_EQ(map[2 * 32], 0xFFFF);
    EXPECT_EQ(map[2 * 32 + 5], 0xFFFF);
    EXPECT_EQ(map[5 * 32 + 1], 0xFFFF);
}

TEST(WindowFrame, CutAtTheMapEdgeAndWrapped)
{
    std::vector<uint16_t> map(32 * 32, 0xFFFF);
    DrawWindowFrame(map.data(), 29, 0, 5, 3, 0, 0);
    EXPECT_EQ(map[29], 0);
    EXPECT_EQ(map[30], 1);
    // The width is cut from 5 to 3 before drawing, so the right corner still closes the frame in
    // column 31.
    EXPECT_EQ(map[31], 4);
    EXPECT_EQ(map[32], 0xFFFF); // nothing spills into the next row
    EXPECT_EQ(map[2 * 32 + 31], 6);

    std::vector<uint16_t> wrapped(32 * 32, 0xFFFF);
    DrawWindowFrame(wrapped.data(), 33, 64, 3, 3, 0x3FE, 1); // column 1, row 0; tiles masked to 10 bits
    EXPECT_EQ(wrapped[1], 0x1000 | 0x3FE);
    EXPECT_EQ(wrapped[2], 0x1000 | 0x3FF);
    // 0x3FE + 4 is 0x402. Unmasked, bit 10 would spill into the entry's flip bits.
    EXPECT_EQ(wrapped[3], 0x1000 | 0x002);
    DrawWindowFrame(nullptr, 0, 0, 3, 3, 0, 0);
}

TEST(WindowFrame, CopyTaskRunsOnce)
{
    cTaskList list;
    DmaCopyTask task;
    EXPECT_EQ(task.source, 0u);
    EXPECT_EQ(task.count, 0);
    task.count = 32;
    list.Add(&task);
    list.Run();
    // A finished task leaves its list by itself.
    EXPECT_FALSE(task.IsLinked());
}
