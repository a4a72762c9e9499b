#include <gtest/gtest.h>

#include "data/medalprizelist.h"

namespace {

TEST(MedalPrizeList, ItemsByPosition)
{
    const int32_t expected[] = {308, 405, 368, 369, 370, 314, 316, 298, 73, 292, 367, 362};
    ASSERT_EQ(MedalPrizeList.size(), std::size(expected));
    for (size_t i = 0; i < MedalPrizeList.size(); ++i) EXPECT_EQ(MedalPrizeList[i], expected[i]) << i;
    // The only prize below item 292, and three items in a row.
    EXPECT_EQ(MedalPrizeList[8], 73);
    EXPECT_EQ(MedalPrizeList[2], 368);
    EXPECT_EQ(MedalPrizeList[3], 369);
    EXPECT_EQ(MedalPrizeList[4], 370);
}

} // namespace
