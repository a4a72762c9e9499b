/*
 * Checks the math kit against tables of inputs and expected results, library functions and
 * step-by-step reference code. The cases cover integer conversion, random numbers, easing, half
 * floats, matrices, colours, curves, splines, trigonometry and vectors. Most tests loop over a
 * local array of rows and print the failing input. Much of the weight lies on edges: NaN,
 * infinity, zero lengths, singular matrices, empty input, and outputs that are also inputs. The
 * random generator has global state, which its test saves and puts back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <Eigen/LU>

#include "geom/mathkit.h"

namespace {

using Eigen::Matrix4f;
using Eigen::Vector3f;
using Eigen::Vector4f;

TEST(MathKitSaturateToInt, TruncatesTowardsZeroSaturatesAndReadsNaNAsZero)
{
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    const float inf = std::numeric_limits<float>::infinity();
    // Floats near 2^31 are 128 apart, so 2147483520 is the largest one that fits and converts
    // exactly. The next, 2^31, is one above kMax and saturates, while -2^31 equals kMin. A plain
    // cast of the values out of range would be undefined.
    const struct {
        float in;
        int32_t out;
    } rows[] = {{0.0f, 0},       {1.9f, 1},        {-1.9f, -1},    {2147483520.0f, 2147483520}, {2147483648.0f, kMax},
                {1e30f, kMax},   {inf, kMax},      {-2147483648.0f, kMin}, {-1e30f, kMin},      {-inf, kMin},
                {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& row : rows) EXPECT_EQ(SaturateToInt(row.in), row.out) << row.in;
}

TEST(MathKitRandom, MarsagliaSeedGivesPublishedSequence)
{
    RandomState saved;
    // The generator is shared by the whole process. Saving its state first keeps this test's seed
    // from changing the draws of others, and since no check in between stops the test, the restore
    // at the end is reached.
    GetRandomState(saved);
    SetRandomSeed(123456789u, 362436069u, 521288629u, 88675123u);
    EXPECT_EQ(Random(), 3701687786u);
    EXPECT_EQ(Random(), 458299110u);
    EXPECT_EQ(Random(), 2500872618u);

    // The state round-trips: a restored state repeats the same draws.
    RandomState mid;
    GetRandomState(mid);
    const uint32_t a = Random();
    const uint32_t b = Random();
    SetRandomState(mid);
    EXPECT_EQ(Random(), a);
    EXPECT_EQ(Random(), b);
    SetRandomState(saved);
}

// Expected values come from the curve formulas evaluated in double
// precision at x = 0, 0.5, 1 and 0.3.
struct EaseRow {
    unsigned type;
    // In the order of kEaseX, so the last entry belongs to x = 0.3, not to the largest x.
    float expected[4];
};
constexpr float kEaseX[4] = {0.0f, 0.5f, 1.0f, 0.3f};
const EaseRow kEaseRows[] = {
    {0, {0, 0.5f, 1, 0.3f}},
    {1, {0, 0.25f, 1, 0.09f}},
    {2, {0, 0.75f, 1, 0.51f}},
    {3, {0, 0.5f, 1, 0.18f}},
    {4, {0, 0.125f, 1, 0.027f}},
    {5, {0, 0.875f, 1, 0.657f}},
    {6, {0, 0.5f, 1, 0.108f}},
    {7, {0, 0.0625f, 1, 0.0081f}},
    {8, {0, 0.9375f, 1, 0.7599f}},
    {9, {0, 0.5f, 1, 0.0648f}},
    {10, {0, 0.03125f, 1, 0.00243f}},
    {11, {0, 0.96875f, 1, 0.83193f}},
    {12, {0, 0.5f, 1, 0.03888f}},
    {13, {0, 0.2928932f, 1, 0.1089935f}},
    {14, {0, 0.7071068f, 1, 0.4539905f}},
    {15, {0, 0.5f, 1, 0.2061074f}},
    {16, {0, 0.03125f, 1, 0.0078125f}},
    {17, {0, 0.96875f, 1, 0.875f}},
    {18, {0, 0.5f, 1, 0.03125f}},
    {19, {0, 0.1339746f, 1, 0.0460608f}},
    {20, {0, 0.8660254f, 1, 0.7141428f}},
    {21, {0, 0.5f, 1, 0.1f}},
    {22, {0, -0.0876975f, 1, -0.08019954f}},
    {23, {0, 1.087697f, 1, 0.9071323f}},
    {24, {0, 0.5f, 1, -0.07883348f}},
    {25, {0, 0.234375f, 1, 0.069375f}},
    {26, {0, 0.765625f, 1, 0.680625f}},
    {27, {0, 0.5f, 1, 0.045f}},
    {28, {0, 0.04419417f, 1, -0.007217153f}},
    {29, {0, 0.9558058f, 1, 1.109003f}},
    {30, {0, 0.5f, 1, 0.0524243f}},
    {31, {0, 0.5f, 1, 0.3f}},
};

TEST(MathKitEase, EveryCurveAtFourPoints)
{
    for (const EaseRow& row : kEaseRows) {
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(EaseValue(row.type, kEaseX[i]), row.expected[i], 2e-6f)
                << "type " << row.type << " x " << kEaseX[i];
        }
    }
}

TEST(MathKitEase, NamedCurvesMatchTheTypesAndNothingIsClamped)
{
    EXPECT_EQ(EaseOutQuad(0.3f), EaseValue(2, 0.3f));
    EXPECT_EQ(EaseInOutQuad(0.7f), EaseValue(3, 0.7f));
    EXPECT_EQ(BounceOut(0.9f), EaseValue(26, 0.9f));
    // Progress outside 0 to 1 goes through the formula unchanged: 2 squared is 4. An unknown type
    // such as 1000 acts as linear.
    EXPECT_FLOAT_EQ(EaseValue(1, 2.0f), 4.0f);
    EXPECT_FLOAT_EQ(EaseValue(1, -1.0f), 1.0f);
    EXPECT_FLOAT_EQ(EaseValue(1000, -3.0f), -3.0f);
}

TEST(MathKitEase, TweenValueCases)
{
    struct Row {
        unsigned type;
        float from, to, duration, time, start, expected;
    } rows[] = {
        {0, 10, 20, 4, 0, 0, 10},  // at the start time
        {0, 10, 20, 0, 0, 0, 10},  // start time wins over a zero duration
        {0, 10, 20, 0, 1, 0, 20},  // zero duration jumps to the end
        {0, 10, 20, 4, 1, 0, 12.5f},
        {1, 10, 20, 4, 2, 0, 12.5f},
        {0, 10, 20, 4, 9, 0, 20},  // progress is capped at 1
        {0, 10, 20, 4, 3, 1, 15},
    };
    for (const Row& r : rows) {
        EXPECT_FLOAT_EQ(TweenValue(r.type, r.from, r.to, r.duration, r.time, r.start), r.expected);
    }
}

// Comparing bit patterns tells -0 from 0 and lets a NaN equal itself, which == on floats does not.
uint32_t Bits(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}
float FromBits(uint32_t b)
{
    float f;
    std::memcpy(&f, &b, 4);
    return f;
}

TEST(MathKitHalf, HalfToFloatCases)
{
    // The smallest half, 0x0001, is 2^-24, and 0x03FF is 1023 of those; both become normal floats.
    // The NaN keeps its payload, moved up 13 bits: 0x200 becomes 0x400000.
    struct Row {
        uint16_t half;
        uint32_t bits;
    } rows[] = {
        {0x3C00, Bits(1.0f)},
        {0x8000, Bits(-0.0f)},
        {0x0001, Bits(5.9604645e-8f)},
        {0x7C00, Bits(std::numeric_limits<float>::infinity())},
        {0xFC00, Bits(-std::numeric_limits<float>::infinity())},
        {0xC000, Bits(-2.0f)},
        {0x7BFF, Bits(65504.0f)},
        {0x03FF, Bits(1023 * 5.9604645e-8f)},
        {0x7E00, 0x7FC00000u},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(Bits(HalfToFloat(r.half)), r.bits) << std::hex << r.half;
    }
}

TEST(MathKitHalf, FloatToHalfTruncates)
{
    const float inf = std::numeric_limits<float>::infinity();
    // The extra mantissa bits are dropped, so 3.7 units of 2^-24 become 3. 65519 turns into
    // infinity although dropping bits alone would give 0x7BFF. A NaN whose payload lies below the
    // kept bits gets a 1 there, since an empty payload would read as infinity.
    struct Row {
        float value;
        uint16_t half;
    } rows[] = {
        {1.0f, 0x3C00},
        {1.0f + 1.5f / 1024.0f, 0x3C01}, // rounding would give 0x3C02
        {-1.9999f, 0xBFFF}, // rounding would give -2
        {65504.0f, 0x7BFF},
        {65519.0f, 0x7C00},
        {-1e10f, 0xFC00},
        {inf, 0x7C00},
        {-inf, 0xFC00},
        {3.7f * 5.9604645e-8f, 0x0003},
        {-0.0f, 0x8000},
        {1e-30f, 0x0000},
        {FromBits(0x7F800001u), 0x7C01}, // payload below the kept bits
        {FromBits(0xFF800001u), 0xFC01},
        {FromBits(0x7FC00000u), 0x7E00},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(FloatToHalf(r.value), r.half) << r.value;
    }
}

TEST(MathKitHalf, EveryHalfRoundTrips)
{
    for (uint32_t h = 0; h <= 0xFFFF; ++h) {
        const float f = HalfToFloat(static_cast<uint16_t>(h));
        // Every half is exactly representable as a float, so truncation loses nothing on the way
        // back. NaNs are left out here.
        if (!std::isnan(f)) {
            ASSERT_EQ(FloatToHalf(f), h) << std::hex << h;
        }
    }
}

TEST(MathKitMatrix, InverseOfRandomWellConditionedMatrices)
{
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int n = 0; n < 200; ++n) {
        Matrix4f m;
        for (int i = 0; i < 16; ++i) {
            m.data()[i] = u(gen);
        }
        // Puts the diagonal between 3 and 5 while the other three entries of a row add up to at
        // most 3 in size, which keeps the matrices away from singular ones. The fixed seed repeats
        // the same 200.
        m += 4.0f * Matrix4f::Identity();
        Matrix4f inv;
        ASSERT_TRUE(InvertMatrix44(m, inv));
        EXPECT_TRUE((inv * m).isApprox(Matrix4f::Identity(), 1e-5f)) << m;
        EXPECT_TRUE(inv.isApprox(m.inverse(), 1e-5f));
    }
}

TEST(MathKitMatrix, SingularMatrixReportsItsStatus)
{
    Matrix4f rows[5];
    rows[0].setZero();
    rows[1].setIdentity();
    rows[1](2, 2) = 0.0f; // flattens z
    rows[2].setIdentity();
    rows[2].col(1) = rows[2].col(0); // two equal columns
    // Its determinant would be 1e40, beyond the float maximum of about 3.4e38. The inverse exists,
    // but the function must report failure.
    rows[3] = 1e10f * Matrix4f::Identity(); // the determinant overflows
    rows[4].setIdentity();
    rows[4](1, 3) = std::numeric_limits<float>::quiet_NaN();
    for (const Matrix4f& m : rows) {
        Matrix4f out;
        // Filled with another value first, so the identity seen afterwards must have been written
        // by the failing call.
        out.setConstant(5.0f);
        EXPECT_FALSE(InvertMatrix44(m, out));
        EXPECT_TRUE(out.isIdentity());
        EXPECT_TRUE(out.allFinite());
    }
}

TEST(MathKitMatrix, InverseInPlaceReadsTheWholeSourceFirst)
{
    Matrix4f m;
    m << 2, 0, 0, 1, //
        0, 3, 0, 2,  //
        1, 0, 4, 3,  //
        0, 0, 0, 1;
    // Computed beforehand because the call overwrites m. An inverse that stored elements while
    // still reading the source would mix old and new values.
    const Matrix4f expected = m.inverse();
    ASSERT_TRUE(InvertMatrix44(m, m));
    EXPECT_TRUE(m.isApprox(expected, 1e-6f));
}

TEST(MathKitMatrix, LookAtPutsTheTargetOnPositiveZ)
{
    Matrix4f v;
    // The eye stands 5 behind the origin and looks along +z, so the target lands at z = 5 and the
    // eye at the origin. World x and y keep their directions, with y up and x to the right.
    MakeLookAtMatrix(v, Vector3f(0, 0, -5), Vector3f(0, 0, 0), Vector3f(0, 1, 0));
    const Vector4f t = v * Vector4f(0, 0, 0, 1);
    EXPECT_TRUE(t.isApprox(Vector4f(0, 0, 5, 1)));
    const Vector4f e = v * Vector4f(0, 0, -5, 1);
    EXPECT_TRUE(e.isApprox(Vector4f(0, 0, 0, 1)));
    EXPECT_TRUE((v * Vector4f(1, 0, -5, 1)).isApprox(Vector4f(1, 0, 0, 1)));
    EXPECT_TRUE((v * Vector4f(0, 1, -5, 1)).isApprox(Vector4f(0, 1, 0, 1)));
    // Translation in floats 12-14.
    EXPECT_FLOAT_EQ(v.data()[14], 5.0f);
}

TEST(MathKitMatrix, DegenerateLookAtHasAZeroSideAndStaysFinite)
{
    Matrix4f v;
    // The view direction is parallel to up, so their cross product is zero. The side row stays
    // zero while the forward row is still (0, 1, 0).
    MakeLookAtMatrix(v, Vector3f(0, 0, 0), Vector3f(0, 3, 0), Vector3f(0, 1, 0));
    EXPECT_TRUE(v.allFinite());
    EXPECT_TRUE(v.row(0).isZero());
    EXPECT_TRUE(v.row(2).isApprox(Eigen::RowVector4f(0, 1, 0, 0)));
    // Eye and target coincide: there is no direction at all, so the whole 3x3 part is zero instead
    // of NaN.
    MakeLookAtMatrix(v, Vector3f(1, 2, 3), Vector3f(1, 2, 3), Vector3f(0, 1, 0));
    EXPECT_TRUE(v.allFinite());
    EXPECT_TRUE(v.topRows<3>().leftCols<3>().isZero());
}

TEST(MathKitMatrix, ScaleTranslate)
{
    Matrix4f m;
    // The translation comes first, then the output, then the scale. Swapping the two vectors would
    // still compile. The translation lands in floats 12 to 14.
    MakeScaleTranslateMatrix(Vector3f(7, 8, 9), m, Vector3f(2, 3, 4));
    const float expected[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 7, 8, 9, 1};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(m.data()[i], expected[i]) << i;
    }
}

TEST(MathKitMatrix, HalfTurnAboutYKeepsTheFloatSineOfPi)
{
    // volatile keeps the compiler from working out the sine in advance, so the value comes from
    // the math library at run time. Float pi is slightly above pi, hence a small negative sine
    // instead of 0.
    volatile float pi = 3.14159265358979f;
    const float c = std::cos(float(pi));
    const float s = std::sin(float(pi));
    EXPECT_EQ(c, -1.0f);
    EXPECT_NE(s, 0.0f);
    EXPECT_NEAR(s, -8.74e-8f, 1e-10f);
    // Three packed columns of three floats, (c, 0, -s), (0, 1, 0) and (s, 0, c), then three zeros.
    // The comparison is exact, so rounding s to 0 in the table would fail.
    const float expected[12] = {c, 0, -s, 0, 1, 0, s, 0, c, 0, 0, 0};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(kHalfTurnAboutY[i], expected[i]) << i;
    }
    // Column by column: x goes to -x, z to -z, y stays.
    const Eigen::Map<const Eigen::Matrix3f> r(kHalfTurnAboutY);
    EXPECT_TRUE((r * Vector3f(0, 0, 1)).isApprox(Vector3f(0, 0, -1)));
    EXPECT_EQ(r * Vector3f(0, 1, 0), Vector3f(0, 1, 0));
    EXPECT_NEAR((r * r.transpose() - Eigen::Matrix3f::Identity()).norm(), 0.0f, 1e-6f);
}

TEST(MathKitColour, HsvCases)
{
    // Hue 0.75 is 4.5 sectors, sector 4 with fraction 0.5. With s = 0.5 and v = 0.8 the channels
    // are 0.8 * (1 - 0.5 * 0.5) = 0.6, 0.8 * (1 - 0.5) = 0.4 and 0.8. In degrees, -400 gets one
    // turn added and stays at -40, a fraction of -2/3 that shows up as a negative green.
    struct Row {
        bool degrees;
        float hue, s, v;
        Vector3f rgb;
    } rows[] = {
        {false, 0.0f, 1, 1, {1, 0, 0}},
        {false, 1.0f, 1, 1, {1, 0, 0}}, // wraps to sector 0
        {false, 1.0f / 3.0f, 1, 1, {0, 1, 0}},
        {false, 0.5f, 1, 1, {0, 1, 1}},
        {false, -0.25f, 1, 1, {0.5f, 0, 1}}, // as 0.75
        {false, 0.75f, 0.5f, 0.8f, {0.6f, 0.4f, 0.8f}},
        {false, 0.3f, 0, 0.4f, {0.4f, 0.4f, 0.4f}}, // grey
        {true, 120, 1, 1, {0, 1, 0}},
        {true, 480, 1, 1, {0, 1, 0}},
        {true, -240, 1, 1, {0, 1, 0}},
        {true, 1020, 1, 1, {1, 0, 1}},                  // two turns off: 300
        {true, 1140, 1, 1, {1, 0, 0}},                  // out of range: not yellow
        {true, -400, 1, 1, {1, -2.0f / 3.0f, 0}},        // fraction below 0
    };
    for (const Row& r : rows) {
        Vector4f c;
        if (r.degrees) {
            HsvDegreesToRgb(c, r.hue, r.s, r.v, 0.25f);
        } else {
            HsvToRgb(c, r.hue, r.s, r.v, 0.25f);
        }
        // The second test is absolute, for small differences that the relative one could reject.
        EXPECT_TRUE(c.head<3>().isApprox(r.rgb, 1e-5f) || (c.head<3>() - r.rgb).norm() < 1e-5f)
            << r.hue << (r.degrees ? " deg: " : ": ") << c.transpose();
        // Alpha is passed through untouched by both functions.
        EXPECT_EQ(c.w(), 0.25f);
    }
}

TEST(MathKitCurve, KeyCurveCases)
{
    // Each key's kind rules the stretch up to the next key: 0 holds, 1 is linear, 2 is a Bezier.
    // The last six numbers are the cubic, square and linear coefficients of X, then those of Y.
    // Keys must be sorted by their second field.
    const CurveKey keys[] = {
        {0, 0.0f, 5.0f, 0, 0, 1, 0, 0, 1},
        {1, 1.0f, 10.0f, 0, 0, 1, 0, 0, 1},
        {2, 3.0f, 20.0f, 0, 0, 1, 0, 0, 1}, // a linear Bezier
        {2, 5.0f, 40.0f, 0, 0, 1, 0, 1, 0}, // Y = t^2
        {7, 7.0f, 40.0f, 0, 0, 1, 0, 0, 1},
        {1, 8.0f, 1.0f, 0, 0, 1, 0, 0, 1},
        {1, 9.0f, 2.0f, 0, 0, 1, 0, 0, 1},
    };
    struct Row {
        float x, expected;
    } rows[] = {
        {-1.0f, 5.0f}, {0.0f, 5.0f}, {0.5f, 5.0f},   // before, on, hold
        {1.0f, 10.0f}, {2.0f, 15.0f},                // on a key, linear
        {4.0f, 30.0f},                                // linear Bezier
        {6.0f, 40.0f + 0.25f * 0.0001f},              // equal values
        {7.5f, 0.0f},                                 // unknown kind
        {9.0f, 2.0f}, {100.0f, 2.0f},                 // last key, past it
    };
    for (const Row& r : rows) {
        // At x = 6 both ends are 40 and 0.0001 stands in for the zero difference. With t = 0.5, Y
        // = 0.25, so 0.000025 is added, about 6.5 float steps at 40. That is more than the 4 this
        // comparison allows, so a plain 40 would fail.
        EXPECT_FLOAT_EQ(KeyCurve::Evaluate(keys, 7, r.x), r.expected) << r.x;
    }
    EXPECT_EQ(KeyCurve::Evaluate(keys, 0, 1.0f), 0.0f);
    EXPECT_EQ(KeyCurve::Evaluate(nullptr, 3, 1.0f), 0.0f);
    // Starting at the third key with a count of 1 leaves a Bezier key without a successor. Its own
    // value is returned and no next key is needed.
    EXPECT_EQ(KeyCurve::Evaluate(keys + 2, 1, 100.0f), 20.0f);
}

TEST(MathKitCurve, BezierSolveFindsTheTimeByNewtonSteps)
{
    // X(t) = t^3, Y(t) = t: at x = 0.125 the solved t is 0.5.
    const CurveKey k{2, 0, 0, 1, 0, 0, 0, 0, 1};
    // Y(0.5) = 0.5 is multiplied by the last argument, 10. The wide tolerance leaves room for a
    // solve that stops after a limited number of steps.
    EXPECT_NEAR(CubicBezierSolve(k, 0.125f, 10.0f), 5.0f, 0.2f);
    // A zero derivative (at t = 0) is replaced by 1 instead of dividing.
    EXPECT_TRUE(std::isfinite(CubicBezierSolve(k, 0.0f, 10.0f)));
}

TEST(MathKitSpline, EndsAndInteriorPoints)
{
    const std::vector<Vector3f> pts = {{0, 0, 0}, {6, 0, 0}, {6, 6, 0}, {0, 6, 6}};
    Vector3f out;
    EXPECT_TRUE(BSplinePoint(pts, -1.0f, out).isApprox(pts[0]));
    EXPECT_TRUE(BSplinePoint(pts, 4.0f, out).isApprox(pts[3]));
    // At x = 1 the uniform B-spline weights 1, 4 and 1 over 6 centre on pts[1], giving (5, 1, 0).
    // The curve passes near interior points, not through them, and reaches the end points only at
    // x = -1 and x = 4.
    const Vector3f mid = (pts[0] + 4 * pts[1] + pts[2]) / 6;
    EXPECT_TRUE(BSplinePoint(pts, 1.0f, out).isApprox(mid));
    EXPECT_TRUE(BSplinePoint({}, 1.0f, out).isZero());

    BSplineCurveData curve{pts, {}};
    BSplineCurve(curve, 5);
    // Five intervals need six samples, running from x = -1 to x = 4 so that both ends are
    // included.
    ASSERT_EQ(curve.samples.size(), 6u);
    EXPECT_TRUE(curve.samples.front().isApprox(pts[0]));
    EXPECT_TRUE(curve.samples.back().isApprox(pts[3]));
    EXPECT_TRUE(curve.samples[2].isApprox(mid)); // x = 2 * 5 / 5 - 1
    // Zero intervals must not divide by zero. The old samples are replaced by the first point
    // alone.
    BSplineCurve(curve, 0);
    ASSERT_EQ(curve.samples.size(), 1u);
    EXPECT_TRUE(curve.samples[0].isApprox(pts[0]));
}

TEST(MathKitTrig, ScalarSinCosCases)
{
    // The return value is the number of whole turns removed, rounded to nearest: 7 / 6.2832 = 1.11
    // gives 1. Exactly -pi is half a turn and rounds away from zero to -1.
    struct Row {
        float angle, sine, cosine;
        int turns;
    } rows[] = {
        {0.0f, 0.0f, 1.0f, 0},
        {1.5707964f, 1.0f, 0.0f, 0},
        {2.3561945f, 0.70710677f, -0.70710677f, 0},
        {-7.0f, std::sin(-7.0f), std::cos(-7.0f), -1},
        {7.0f, std::sin(7.0f), std::cos(7.0f), 1},
        {-3.1415927f, 0.0f, -1.0f, -1},
    };
    for (const Row& r : rows) {
        float s, c;
        EXPECT_EQ(ScalarSinCos(s, c, r.angle), r.turns) << r.angle;
        EXPECT_NEAR(s, r.sine, 1e-6f) << r.angle;
        EXPECT_NEAR(c, r.cosine, 1e-6f) << r.angle;
    }
    // Goes through about three turns on either side, so the folding at a quarter turn and the
    // change of turn count are both crossed many times.
    for (float a = -20.0f; a < 20.0f; a += 0.01f) {
        float s, c;
        ScalarSinCos(s, c, a);
        ASSERT_NEAR(s, std::sin(a), 2e-6f) << a;
        ASSERT_NEAR(c, std::cos(a), 2e-6f) << a;
    }
    float s, c;
    // Only the count is checked here: it saturates for a huge angle and is 0 for NaN, while the
    // sine and cosine are left open.
    EXPECT_EQ(ScalarSinCos(s, c, 1e30f), INT_MAX);
    EXPECT_EQ(ScalarSinCos(s, c, std::numeric_limits<float>::quiet_NaN()), 0);
}

// The reduction and the two polynomials step by step in 32-bit floats,
// the turn count an int.
void ReferenceSinCos(float x, float& sine, float& cosine)
{
    const float q0 = x * 0.15915494f;
    // Adds half a unit with the sign of x and lets the cast truncate, which rounds to the nearest
    // turn. For x = 7, 1.114 + 0.5 becomes 1 and y is 7 - 6.2831855 = 0.7168. The cast is plain,
    // so x must stay small enough for an int.
    const int q = x >= 0.0f ? static_cast<int>(q0 + 0.5f) : static_cast<int>(q0 - 0.5f);
    float y = x - static_cast<float>(q) * 6.2831855f;
    float s = 1.0f;
    // The polynomials serve a quarter turn either side of zero. An angle beyond is mirrored, which
    // keeps the sine and flips the cosine: 2.356 becomes 0.785 with s = -1.
    if (y > 1.5707964f) {
        y = 3.1415927f - y;
        s = -1.0f;
    } else if (y < -1.5707964f) {
        y = -3.1415927f - y;
        s = -1.0f;
    }
    // Both polynomials run in y squared by Horner's rule, highest term first. The grouping
    // matters: regrouped or fused operations round differently, and the next test compares every
    // bit.
    const float y2 = y * y;
    float t = 2.7525562e-06f - y2 * 2.3889859e-08f;
    t = t * y2 - 0.00019840874f;
    t = t * y2 + 0.008333331f;
    t = t * y2 - 0.16666667f;
    t = t * y2 + 1.0f;
    sine = t * y;
    t = 2.4760495e-05f - y2 * 2.6051615e-07f;
    t = t * y2 - 0.0013888378f;
    t = t * y2 + 0.041666638f;
    t = t * y2 - 0.5f;
    t = t * y2 + 1.0f;
    cosine = t * s;
}

TEST(MathKitTrig, ScalarSinCosIsTheStepsBitForBit)
{
    auto bits = [](float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        return u;
    };
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> wide(-1000.0f, 1000.0f);
    std::vector<float> angles;
    // A dense sweep, then 4000 angles over a wider range, then the special ones: zeros of both
    // signs and the points where the folding or the turn count changes.
    for (float a = -50.0f; a <= 50.0f; a += 0.0137f) angles.push_back(a);
    for (int i = 0; i < 4000; ++i) angles.push_back(wide(rng));
    for (float a : {0.0f, -0.0f, 1.5707964f, -1.5707964f, 3.1415927f, -3.1415927f, 2.3561945f, -7.0f}) {
        angles.push_back(a);
    }
    for (float a : angles) {
        float s, c, rs, rc;
        ScalarSinCos(s, c, a);
        ReferenceSinCos(a, rs, rc);
        // Bits rather than values, so a sine of -0 in place of 0 also counts as a difference.
        ASSERT_EQ(bits(s), bits(rs)) << a;
        ASSERT_EQ(bits(c), bits(rc)) << a;
    }
}

TEST(MathKitVector, SlerpIsLinearUnlessNearlyPerpendicular)
{
    // The inputs aren't unit vectors, and their raw dot product picks the branch. The second row
    // has a dot product of 1000000 and is mixed linearly: 0.25 * 300 = 75. In the last row it is
    // 0, so each weight is sin(45) = 0.7071 and 2 becomes 1.4142, where a linear mix would give 1.
    struct Row {
        Vector3f a, b;
        float t;
        Vector3f expected;
    } rows[] = {
        {{1, 0, 0}, {1, 1, 0}, 0.5f, {1, 0.5f, 0}},
        {{0, 1000, -300}, {300, 1000, 0}, 0.25f, {75, 1000, -225}},
        {{1, 0, 0}, {0, 1, 0}, 0.5f, {0.70710677f, 0.70710677f, 0}},
        {{1, 0, 0}, {0, 1, 0}, 0.0f, {1, 0, 0}},
        {{1, 0, 0}, {0, 1, 0}, 1.0f, {0, 1, 0}},
        {{0, 0, 0}, {0, 2, 0}, 0.5f, {0, 1.4142135f, 0}}, // d = 0 takes the spherical weights
    };
    for (const Row& r : rows) {
        Vector3f out;
        Vec3Slerp(out, r.a, r.b, r.t);
        EXPECT_TRUE((out - r.expected).norm() < 1e-4f) << out.transpose();
    }
    Vector3f a(1, 0, 0);
    // Writing x before reading all of a would spoil the other components.
    Vec3Slerp(a, a, Vector3f(1, 1, 0), 0.5f); // output may be an input
    EXPECT_TRUE(a.isApprox(Vector3f(1, 0.5f, 0)));
}

TEST(MathKitVector, NormalizeKeepsZero)
{
    Vector3f v(3, 4, 0);
    Vec3Normalize(v);
    EXPECT_TRUE(v.isApprox(Vector3f(0.6f, 0.8f, 0)));
    // The length is 0, so dividing by it would give NaN; the vector must stay zero.
    Vector3f z = Vector3f::Zero();
    Vec3Normalize(z);
    EXPECT_TRUE(z.isZero());
}

} // namespace
