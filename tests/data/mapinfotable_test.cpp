/*
 * Checks how many graphics slots FillGraphics sets for a map id, and that MapInfoTable serves the
 * rows it was given.
 */
#include <gtest/gtest.h>

#include <vector>

#include "data/mapinfotable.h"

TEST(MapInfoTable, FillGraphicsByMapId)
{
    struct Case {
        int32_t mapId;
        std::size_t filled;
    };
    // Samples both sides of each change: 61 and 62 for six to five slots, 98 and 99 for five to
    // none.
    const Case cases[] = {{0, 6},  {61, 6},  {62, 5},  {70, 5},  {98, 5},   {99, 0},
                          {100, 0}, {101, 0}, {102, 0}, {572, 0}, {-1, 0}};
    for (const Case& c : cases) {
        MapInfoRow row;
        // Filled beforehand, so a null afterwards shows that FillGraphics cleared the slot.
        row.graphics.fill(GraphicsPlaceholder());
        row.width = 12;
        row.flag = 1;
        MapInfoTable::FillGraphics(row, c.mapId);
        for (std::size_t i = 0; i < row.graphics.size(); ++i) {
            EXPECT_EQ(row.graphics[i], i < c.filled ? GraphicsPlaceholder() : nullptr) << c.mapId << " " << i;
        }
        EXPECT_EQ(row.width, 12) << "the rest of the row stays";
        EXPECT_EQ(row.flag, 1);
    }
}

TEST(MapInfoTable, UseKeepsTheCallersRows)
{
    std::vector<MapInfoRow> rows(3);
    MapInfoTable::FillGraphics(rows[2], 2);
    MapInfoTable::Use(rows);
    // The same address, not a copy, so rows must outlive its use; the table is emptied below
    // before the vector goes.
    EXPECT_EQ(MapInfoTable::GetRow(2), &rows[2]);
    EXPECT_NE(MapInfoTable::GetRow(2)->graphics[5], nullptr);
    EXPECT_EQ(MapInfoTable::GetRow(3), nullptr);
    MapInfoTable::Use({});
    EXPECT_EQ(MapInfoTable::GetRow(0), nullptr);
}
