// The rotations, saturating conversions and noise of the effect instances.
#include "effect/effectmath.h"

#include <Eigen/Geometry>
#include <bit>
#include <cmath>
#include <limits>

#include "geom/mathkit.h"

namespace {

// Turns angles and directions into matrices, converts floats to integers with saturation, and
// derives repeatable noise from positions. The named Euler functions share one quaternion product
// and differ only in axis order, while DirectionBasis adds its turn on top of a basis built from a
// direction. ValueNoise hashes two neighbouring cells through NoiseHash, which relies on the
// saturating conversion for its input words. Apart from RandomFloat, which draws from the shared
// generator, results depend on the arguments alone.
constexpr float kIdentityAngle = 1e-5f;

enum Axis { kX, kY, kZ };

Eigen::Quaternionf AxisTurn(Axis axis, const float (&angles)[3])
{
    static const Eigen::Vector3f kAxes[3] = {Eigen::Vector3f::UnitX(), Eigen::Vector3f::UnitY(),
                                             Eigen::Vector3f::UnitZ()};
    return Eigen::Quaternionf(Eigen::AngleAxisf(angles[axis], kAxes[axis]));
}

// The three axis turns multiplied left to right in the order given.
EffectAffine Euler(Axis a, Axis b, Axis c, float x, float y, float z)
{
    EffectAffine m = EffectAffine::Identity();
    // All three angles, in radians, must be this small for the shortcut; column 3 stays zero on
    // either path.
    if (std::abs(x) <= kIdentityAngle && std::abs(y) <= kIdentityAngle && std::abs(z) <= kIdentityAngle) return m;
    const float angles[3] = {x, y, z};
    // Angles are looked up by axis, not by position, so x turns about X in any order. On a column
    // vector the rightmost turn, c, acts first.
    const Eigen::Quaternionf q = AxisTurn(a, angles) * AxisTurn(b, angles) * AxisTurn(c, angles);
    m.leftCols<3>() = q.toRotationMatrix();
    return m;
}

// Normalised; a zero vector stays zero.
template <class V>
V Unit(const V& v)
{
    const float n = v.norm();
    return n > 0.0f ? V(v / n) : v;
}

// An xorshift step: it maps distinct inputs to distinct outputs and leaves 0 at 0. An input of 1
// gives 268476417.
uint32_t Mix(uint32_t u)
{
    u ^= u << 13;
    u ^= u >> 17;
    u ^= u << 15;
    return u;
}

uint32_t Word(float f) { return static_cast<uint32_t>(static_cast<uint64_t>(ChannelToInt64(f))); }

} // namespace

int32_t ChannelToInt(float value)
{
    // NaN fails both range tests below, and casting it to an integer is undefined, so it is caught
    // first.
    if (std::isnan(value)) return 0;
    // 2^31 is exact as a float; everything below it converts.
    if (value >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

int64_t ChannelToInt64(float value)
{
    if (std::isnan(value)) return 0;
    if (value >= 9223372036854775808.0f) return std::numeric_limits<int64_t>::max();
    if (value <= -9223372036854775808.0f) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

EffectAffine EulerXYZToMatrix(float x, float y, float z) { return Euler(kX, kY, kZ, x, y, z); }
EffectAffine EulerXZYToMatrix(float x, float y, float z) { return Euler(kX, kZ, kY, x, y, z); }
EffectAffine EulerYXZToMatrix(float x, float y, float z) { return Euler(kY, kX, kZ, x, y, z); }
EffectAffine EulerZXYToMatrix(float x, float y, float z) { return Euler(kZ, kX, kY, x, y, z); }
EffectAffine EulerZYXToMatrix(float x, float y, float z) { return Euler(kZ, kY, kX, x, y, z); }

EffectAffine EulerToMatrixByOrder(int32_t order, float x, float y, float z)
{
    // Any order outside 4 to 8 falls back to XYZ.
    switch (order) {
    case 4: return Euler(kY, kZ, kX, x, y, z);
    case 5: return EulerZXYToMatrix(x, y, z);
    case 6: return EulerXZYToMatrix(x, y, z);
    case 7: return EulerZYXToMatrix(x, y, z);
    case 8: return EulerYXZToMatrix(x, y, z);
    default: return EulerXYZToMatrix(x, y, z);
    }
}

Eigen::Matrix4f EulerToMatrix(float x, float y, float z)
{
    Eigen::Matrix4f m = Eigen::Matrix4f::Identity();
    m.topRows<3>() = EulerXYZToMatrix(x, y, z);
    return m;
}

EffectAffine DirectionBasis(const Eigen::Vector3f& d, float x, float y, float z)
{
    Eigen::Matrix3f b = Eigen::Matrix3f::Identity();
    if (d.x() == 0.0f && d.z() == 0.0f) {
        if (d.y() < 0.0f) b(1, 1) = -1.0f;
    } else {
        const Eigen::Vector3f n = Unit(d);
        // Horizontal and perpendicular to n. It would have zero length for a vertical d, which is
        // why that case is split off above.
        const Eigen::Vector3f a = Unit(Eigen::Vector3f(n.z(), 0.0f, -n.x()));
        b.col(0) = a.cross(n);
        b.col(1) = n;
        b.col(2) = -a;
        // A half turn about x keeps the basis proper on that side.
        if (n.cross(a).z() < 0.0f) {
            // Reached when n.y() and n.z() share a sign; for d = (0, 1, 1) column 1 ends as -n.
            b.col(1) = -b.col(1);
            b.col(2) = -b.col(2);
        }
    }
    EffectAffine m = EulerXYZToMatrix(x, y, z);
    // With the Euler turn on the left, the basis acts first and the turn is about the fixed axes.
    m.leftCols<3>() = m.leftCols<3>() * b;
    return m;
}

Eigen::Matrix4f LookRotationUp(const Eigen::Vector3f& d)
{
    Eigen::Matrix4f l = Eigen::Matrix4f::Identity();
    if (d.x() == 0.0f && d.z() == 0.0f) {
        // Either sign of d.y() is mapped onto +Z; a zero d takes the -1 branch.
        const float s = d.y() > 0.0f ? 1.0f : -1.0f;
        l.block<3, 1>(0, 0) = Eigen::Vector3f(s, 0.0f, 0.0f);
        l.block<3, 1>(0, 1) = Eigen::Vector3f(0.0f, 0.0f, s);
        l.block<3, 1>(0, 2) = Eigen::Vector3f(0.0f, -1.0f, 0.0f);
        return l;
    }
    const Eigen::Vector3f n = Unit(d);
    Eigen::Vector3f side = Eigen::Vector3f::UnitY().cross(n);
    // Negating side also negates up, which is derived from it, so the result stays a rotation. For
    // d = (0, 0, 1) side is (-1, 0, 0) and up (0, -1, 0).
    if (d.z() >= 0.0f) side = -side;
    side = Unit(side);
    const Eigen::Vector3f up = Unit(Eigen::Vector3f(n.cross(side)));
    // The axes go in as rows, so the matrix takes n to +Z.
    l.block<1, 3>(0, 0) = side.transpose();
    l.block<1, 3>(1, 0) = up.transpose();
    l.block<1, 3>(2, 0) = n.transpose();
    return l;
}

Eigen::Vector3f CirclePointTransformed(float degrees, const EffectAffine& m)
{
    float s = 0.0f;
    float c = 0.0f;
    ScalarSinCos(s, c, degrees * 0.01745329f);
    // Angle 0 starts at +Y and 90 degrees is +X. Normalising after the translation makes the
    // result a direction from the origin, not a point on the moved circle.
    return Unit(Eigen::Vector3f(m.leftCols<3>() * Eigen::Vector3f(s, c, 0.0f) + m.col(3)));
}

Eigen::Vector3f AnglePoint(float angle) { return Eigen::Vector3f(std::sin(angle), std::cos(angle), 0.0f); }

Eigen::Vector2f RotatePair(const Eigen::Vector2f& uv, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Turns from +y towards +x: (1, 0) by a quarter turn gives about (0, -1).
    return Eigen::Vector2f(uv.x() * c + uv.y() * s, uv.y() * c - uv.x() * s);
}

float NoiseHash(const Eigen::Vector3f& v, int32_t axis, uint32_t seed)
{
    uint32_t u = Mix(Word(v.x()) + seed);
    u = Mix(u + Word(v.y()));
    u = Mix(u + Word(v.z()));
    u = Mix(u + static_cast<uint32_t>(axis));
    // The low 16 bits map to -1 up to just under 1: 0 gives -1 and 32768 gives 0.
    return static_cast<float>(u & 0xFFFFu) * (1.0f / 32768.0f) - 1.0f;
}

float ValueNoise(const Eigen::Vector3f& p, float scale, int32_t axis, uint32_t seed)
{
    if (axis < 0 || axis > 2) return 0.0f;
    Eigen::Vector3f v(p.x() * scale + 2345.3f, p.y() * scale + 6789.4f, p.z() * scale + 3791.5f);
    // Taken before the step to the next cell below. fmod keeps the sign of its operand, so f lies
    // in [0, 1) while the shifted coordinate is not negative.
    const float f = std::fmod(v[axis], 1.0f);
    const float h0 = NoiseHash(v, axis, seed);
    v[axis] += 1.0f;
    const float h1 = NoiseHash(v, axis, seed);
    const float g = 2.0f * f;
    // A triangle weight: zero at the cell's edge, full h0 - h1 at f = 0.5, and half of it at 0.25
    // or 0.75.
    return (h0 - h1) * (g < 1.0f ? g : 2.0f - g);
}

float RandomFloat(float x)
{
    // Random bits fill the mantissa of a float whose exponent is that of 1.0, giving a value in
    // [1, 2). Subtracting 1 leaves a fraction in [0, 1): bits 0x3FC00000 are 1.5, so the result is
    // half of x.
    const uint32_t bits = (::Random() >> 9) | 0x3F800000u;
    return (std::bit_cast<float>(bits) - 1.0f) * x;
}
