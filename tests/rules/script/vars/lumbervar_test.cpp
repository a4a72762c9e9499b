/*
 * Checks that script variable 44 reads the farm's stock and that a write leaves the stock at the
 * written value, held to 0 to 999.
 */
#include <gtest/gtest.h>

#include "rules/script/vars/varsfixture.h"

using namespace FARMMAIN;
using varstest::VarsGame;

namespace {

TEST(SystemVars, LumberStockReadsAndSetsThroughAddAndTake)
{
    struct Case {
        uint32_t before;
        int32_t written;
        int32_t after;
    };
    // Writing 5000 over 500 ends at 999, and -3 over 12 ends at 0.
    for (const Case c : {Case{0, 0, 0}, Case{10, 25, 25}, Case{10, 4, 4}, Case{500, 5000, 999}, Case{12, -3, 0},
                         Case{999, 0, 0}}) {
        VarsGame g;
        g.D().farm.stock = c.before;
        EXPECT_EQ(g.P().GetVar(44), static_cast<int32_t>(c.before));
        g.P().SetVar(44, c.written);
        EXPECT_EQ(g.P().GetVar(44), c.after) << c.before << " <- " << c.written;
        EXPECT_EQ(g.D().farm.GetStock(), static_cast<uint32_t>(c.after));
    }
}

} // namespace
