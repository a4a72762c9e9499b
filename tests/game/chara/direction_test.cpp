/*
 * Pins down the conversions between yaw, direction bits, direction codes and cell offsets, with
 * most of the weight on the exact bounds. Yaw 0 is bit 2, a half turn is bit 1, and plus and minus
 * a quarter turn are bits 8 and 4.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "game/chara/ccharabase.h"

namespace {

constexpr float kPiF = std::numbers::pi_v<float>;

TEST(DirectionBits, FourSectorsMeetAtTheirBounds)
{
    struct Row {
        float yaw;
        int32_t bits;
    };
    // The nearest floats beyond the bounds show which sector owns the bound itself: pi/4 still
    // gives 2, the next float up gives 8.
    const float above = std::nextafter(kPiF / 4, 1.0f);
    const float beyond = std::nextafter(-3 * kPiF / 4, -4.0f);
    for (const Row& r : std::vector<Row>{{kPiF / 4, 2}, {above, 8}, {-kPiF / 4, 2}, {-3 * kPiF / 4, 4}, {beyond, 1},
                                         {3 * kPiF / 4, 8}, {std::nextafter(3 * kPiF / 4, 4.0f), 1}}) {
        EXPECT_EQ(AngleToDirectionBits(r.yaw), r.bits) << r.yaw;
    }
}

TEST(DirectionBits, EightSectorsCentredOnTheAxes)
{
    struct Row {
        float yaw;
        int32_t bits;
    };
    // A diagonal has the bits of both its neighbours: pi/4 lies between 2 and 8 and gives 10.
    for (const Row& r : std::vector<Row>{{kPiF / 8, 2},
                                         {kPiF / 4, 10},
                                         {kPiF / 2, 8},
                                         {3 * kPiF / 4, 9},
                                         {kPiF, 1},
                                         {-kPiF / 4, 6},
                                         {-kPiF / 2, 4},
                                         {-3 * kPiF / 4, 5},
                                         {-kPiF, 1}}) {
        EXPECT_EQ(AngleToDirectionBits8(r.yaw), r.bits) << r.yaw;
    }
}

TEST(DirectionBits, CodesAnglesAndCellOffsets)
{
    EXPECT_EQ(DirectionBitsToAngle(1), kPiF);
    EXPECT_EQ(DirectionBitsToAngle(4), -kPiF / 2);
    EXPECT_EQ(DirectionBitsToAngle(8), kPiF / 2);
    EXPECT_EQ(DirectionBitsToAngle(2), 0.0f);
    // The bound pi/4 belongs to bit 2, so its code is that of yaw 0.
    EXPECT_EQ(AngleToDirectionCode(kPiF / 4), 0);
    EXPECT_EQ(AngleToDirectionCode(kPiF / 2), 3);
    EXPECT_EQ(AngleToDirectionCode(-kPiF / 2), 2);
    EXPECT_EQ(AngleToDirectionCode(kPiF), 1);

    const CellOffset at{2, 3};
    EXPECT_EQ(RotateCellOffset(at, 1), (CellOffset{-3, -2}));
    EXPECT_EQ(RotateCellOffset(at, 2), (CellOffset{3, 2}));
    EXPECT_EQ(RotateCellOffset(at, 4), (CellOffset{-2, 3}));
    EXPECT_EQ(RotateCellOffset(at, 8), (CellOffset{2, 3}));
}

TEST(DirectionBits, WrapRoundsHalvesAwayFromZero)
{
    // a / 2pi of exactly one half and minus one half.
    const float half = 0.5f / 0.15915494f;
    // The test needs an exact tie; a product rounded to either side of 0.5 would check nothing.
    ASSERT_EQ(half * 0.15915494f, 0.5f);
    EXPECT_LT(WrapAngle(half), 0.0f);
    EXPECT_GT(WrapAngle(-half), 0.0f);
    // 3 pi is one and a half turns, which rounds to two: 3 pi - 4 pi = -pi.
    EXPECT_NEAR(WrapAngle(3 * kPiF), -kPiF, 1e-5f);
    EXPECT_NEAR(WrapAngle(0.5f + 4 * kPiF), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(WrapAngle(1.0f), 1.0f);

    // The shortest turn, signed toward b.
    EXPECT_NEAR(AngleDelta(0.0f, 1.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(AngleDelta(1.0f, 0.0f), -1.0f, 1e-6f);
    // The plain difference is -6; the short way round is 2 pi - 6, about 0.283.
    EXPECT_NEAR(AngleDelta(3.0f, -3.0f), 2 * kPiF - 6.0f, 1e-5f);
}

} // namespace
