/*
 * Checks the effect maths helpers against rotations built with Eigen and against vectors worked
 * out by hand. The tests pass plain values and read plain results, so they need no device, effect
 * system or fixture. Exact comparison is kept for results that must come out bit for bit, such as
 * the identity shortcut and the noise zeros.
 */
#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <cmath>
#include <limits>

#include "effect/effectmath.h"

namespace {

constexpr float kQuarter = 1.5707964f;

// The reference the named orders are held to: a right-handed turn in radians, valid only for an
// axis of unit length.
Eigen::Matrix3f Turn(const Eigen::Vector3f& axis, float angle) { return Eigen::AngleAxisf(angle, axis).toRotationMatrix(); }

TEST(EffectMath, EulerAnglesNearZeroGiveTheIdentity)
{
    EXPECT_EQ(EulerXYZToMatrix(0, 0, 0), EffectAffine::Identity());
    // Angles of 1e-5 give the identity exactly while 1e-4 does not, so the cut-off lies between
    // the two.
    EXPECT_EQ(EulerXYZToMatrix(1e-5f, -1e-5f, 0), EffectAffine::Identity());
    EXPECT_NE(EulerXYZToMatrix(1e-4f, 0, 0), EffectAffine::Identity());
    const EffectAffine z = EulerXYZToMatrix(0, 0, kQuarter);
    EXPECT_TRUE((z.leftCols<3>() * Eigen::Vector3f::UnitX()).isApprox(Eigen::Vector3f::UnitY(), 1e-5f));
    EXPECT_TRUE(z.col(3).isZero());
    EXPECT_TRUE(EulerToMatrix(0, 0, kQuarter).topRows<3>().isApprox(z));
}

TEST(EffectMath, EulerOrdersMultiplyAsNamed)
{
    const float a = 0.3f, b = -0.7f, c = 1.1f;
    const Eigen::Matrix3f rx = Turn(Eigen::Vector3f::UnitX(), a);
    const Eigen::Matrix3f ry = Turn(Eigen::Vector3f::UnitY(), b);
    const Eigen::Matrix3f rz = Turn(Eigen::Vector3f::UnitZ(), c);
    struct Case {
        int32_t order;
        Eigen::Matrix3f expected;
    };
    // The rightmost factor reaches a vector first. Orders 0 and 9 fall outside the named 3 to 8
    // and must take the XYZ product.
    const Case cases[] = {{3, rx * ry * rz}, {4, ry * rz * rx}, {5, rz * rx * ry}, {6, rx * rz * ry},
                          {7, rz * ry * rx}, {8, ry * rx * rz}, {0, rx * ry * rz}, {9, rx * ry * rz}};
    for (const Case& k : cases) {
        EXPECT_TRUE(EulerToMatrixByOrder(k.order, a, b, c).leftCols<3>().isApprox(k.expected, 1e-5f)) << k.order;
    }
    EXPECT_TRUE(EulerZYXToMatrix(a, b, c).leftCols<3>().isApprox(rz * ry * rx, 1e-5f));
    EXPECT_TRUE(EulerYXZToMatrix(a, b, c).leftCols<3>().isApprox(ry * rx * rz, 1e-5f));
}

TEST(EffectMath, DirectionBasesPutTheYAxisAlongTheMotion)
{
    const EffectAffine down = DirectionBasis({0, -2, 0}, 0, 0, 0);
    EXPECT_TRUE(down.col(0).isApprox(Eigen::Vector3f::UnitX()));
    EXPECT_TRUE(down.col(1).isApprox(Eigen::Vector3f(0, -1, 0)));
    EXPECT_TRUE(down.col(2).isApprox(Eigen::Vector3f::UnitZ()));

    const EffectAffine side = DirectionBasis({1, 0, 0}, 0, 0, 0);
    EXPECT_TRUE(side.col(0).isApprox(Eigen::Vector3f(0, -1, 0), 1e-6f));
    EXPECT_TRUE(side.col(1).isApprox(Eigen::Vector3f(1, 0, 0), 1e-6f));
    EXPECT_TRUE(side.col(2).isApprox(Eigen::Vector3f(0, 0, 1), 1e-6f));

    // Up and forward: the half turn keeps the basis a rotation.
    const EffectAffine slant = DirectionBasis({0, 1, 1}, 0, 0, 0);
    // Here the y column points against the motion: (0, 1, 1) gives (0, -1, -1) divided by the
    // square root of 2.
    EXPECT_TRUE(slant.col(1).isApprox(Eigen::Vector3f(0, -1, -1).normalized(), 1e-5f));
    EXPECT_NEAR(slant.leftCols<3>().determinant(), 1.0f, 1e-5f);

    // The matrix turns the given direction onto +z: its middle column, the image of +y, is (0, 0,
    // 1). Length drops out, so (3, 0, 4) acts as (0.6, 0, 0.8).
    const Eigen::Matrix4f look = LookRotationUp({0, 5, 0});
    EXPECT_TRUE(look.col(0).head<3>().isApprox(Eigen::Vector3f(1, 0, 0)));
    EXPECT_TRUE(look.col(1).head<3>().isApprox(Eigen::Vector3f(0, 0, 1)));
    EXPECT_TRUE(look.col(2).head<3>().isApprox(Eigen::Vector3f(0, -1, 0)));
    const Eigen::Matrix4f ahead = LookRotationUp({3, 0, 4});
    EXPECT_TRUE((ahead.topLeftCorner<3, 3>() * Eigen::Vector3f(0.6f, 0, 0.8f)).isApprox(Eigen::Vector3f::UnitZ(), 1e-5f));
}

TEST(EffectMath, CirclesAndPairsTurn)
{
    // The circle angle is in degrees and runs from +y towards +x, while AnglePoint below takes
    // radians.
    EXPECT_TRUE(CirclePointTransformed(90, EffectAffine::Identity()).isApprox(Eigen::Vector3f(1, 0, 0), 1e-5f));
    EXPECT_TRUE(CirclePointTransformed(0, EffectAffine::Identity()).isApprox(Eigen::Vector3f(0, 1, 0), 1e-5f));
    EffectAffine shifted = EffectAffine::Identity();
    shifted.col(3) = Eigen::Vector3f(0, -1, 0);
    EXPECT_TRUE(CirclePointTransformed(0, shifted).isZero()); // a zero vector stays zero
    EXPECT_TRUE(AnglePoint(kQuarter).isApprox(Eigen::Vector3f(1, 0, 0), 1e-5f));
    // A positive angle turns the pair clockwise: (1, 0) goes to (0, -1).
    const Eigen::Vector2f r = RotatePair({1, 0}, kQuarter);
    EXPECT_NEAR(r.x(), 0.0f, 1e-6f);
    EXPECT_NEAR(r.y(), -1.0f, 1e-6f);
}

TEST(EffectMath, NoiseLiesOnItsGridAndVanishesAtWholeCoordinates)
{
    const float inf = std::numeric_limits<float>::infinity();
    // The last two points overflow an integer conversion or hold no number at all; the hash must
    // still repeat itself and stay in range.
    const Eigen::Vector3f points[] = {{0, 0, 0}, {1.5f, -7.25f, 3}, {1e20f, -1e20f, 0}, {inf, -inf, NAN}};
    for (const Eigen::Vector3f& p : points) {
        for (int32_t axis = 0; axis < 3; ++axis) {
            const float h = NoiseHash(p, axis, 12345u);
            EXPECT_EQ(h, NoiseHash(p, axis, 12345u));
            EXPECT_GE(h, -1.0f);
            EXPECT_LE(h, 0.99997f);
            // Values have the form k / 32768 - 1 with a whole k, so the largest, for k = 65535, is
            // 0.999969.
            const float steps = (h + 1.0f) * 32768.0f;
            EXPECT_EQ(steps, std::floor(steps));
        }
    }
    // v = p + (2345.3, ...): x of p = 0.7 makes v.x whole.
    EXPECT_EQ(ValueNoise({0.7f, 0.3f, 0.1f}, 1.0f, 0, 9u), 0.0f);
    EXPECT_NE(ValueNoise({0.45f, 0.3f, 0.1f}, 1.0f, 0, 9u), ValueNoise({0.45f, 0.3f, 0.1f}, 1.0f, 0, 10u));
    EXPECT_EQ(ValueNoise({0.45f, 0.3f, 0.1f}, 1.0f, 3, 9u), 0.0f);
    // A plain cast of these two values to an integer is undefined in C++, so the helper has to
    // settle them itself.
    EXPECT_EQ(ChannelToInt64(-inf), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(ChannelToInt64(NAN), 0);
}

} // namespace
