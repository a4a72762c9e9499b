/*
 * Supplies helpers for matrices, colour, easing, keyed curves, splines, half floats and
 * trigonometry, plus a random generator whose state and optional replacement source are the only
 * data kept between calls. Tweening goes from TweenValue, which turns times into progress, through
 * the table in EaseValue to one curve function. KeyCurve::Evaluate finds the pair of keys around x
 * and hands Bezier spans to CubicBezierSolve, while BSplineCurve fills its samples through
 * BSplinePoint. The matrices built here act on column vectors, so translation sits in the fourth
 * column.
 */
#include "geom/mathkit.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include <Eigen/Geometry>

namespace {

// The graphics device seeds these same words before anything draws.
RandomState g_random{123456789u, 362436069u, 521288629u, 88675123u};
// While this holds a callable, Random draws from it and g_random stands still; an empty function
// brings the built-in generator back where it left off.
std::function<uint32_t()> g_randomSource;

constexpr float kPi = 3.1415927f;

// Normalised when the squared length is above 0, else left as it is.
Eigen::Vector3f Normalised(const Eigen::Vector3f& v)
{
    const float sq = v.squaredNorm();
    return sq > 0.0f ? Eigen::Vector3f(v / std::sqrt(sq)) : v;
}

float Pow4(float v) { return v * v * v * v; }
float Pow5(float v) { return v * v * v * v * v; }

} // namespace

// On failure the result is false and `out` is the identity, not the old contents, so a caller that
// needs to keep its matrix must pass a different one.
bool InvertMatrix44(const Eigen::Matrix4f& src, Eigen::Matrix4f& out)
{
    // Eigen's fixed-size inverse is the adjugate over the determinant in
    // vector registers. A zero, vanishing or overflowing determinant leaves a
    // non-finite entry, or all zeros, in the result, so the finished inverse
    // decides, and the determinant is not formed twice. Through a temporary,
    // so `out` may alias `src`.
    const Eigen::Matrix4f inverse = src.inverse();
    // The test below relies on IEEE arithmetic: fast-math options would let the compiler fold a -
    // a to 0 and accept infinities and NaN.
    const auto a = inverse.array();
    // x - x is 0 for every finite x and NaN otherwise; the sum keeps a NaN.
    if (!((a - a).sum() == 0.0f) || !(a.abs().maxCoeff() > 0.0f)) {
        out.setIdentity();
        return false;
    }
    out = inverse;
    return true;
}

// Builds a view matrix that looks along +z, with side = up × forward. With eye (0,0,-5), target at
// the origin and up +y, forward is (0,0,1), side is (1,0,0), and the origin lands at z = 5. If eye
// equals target, or up is parallel to the view direction, some axes stay zero and the matrix has
// no inverse.
Eigen::Matrix4f& MakeLookAtMatrix(Eigen::Matrix4f& out, const Eigen::Vector3f& eye,
                                  const Eigen::Vector3f& target, const Eigen::Vector3f& up)
{
    const Eigen::Vector3f forward = Normalised(target - eye);
    const Eigen::Vector3f side = Normalised(Normalised(up).cross(forward));
    const Eigen::Vector3f upward = forward.cross(side);
    // The dot products move the eye to the origin after rotation; they must use the same axes as
    // the row they close.
    out.row(0) << side.transpose(), -side.dot(eye);
    out.row(1) << upward.transpose(), -upward.dot(eye);
    out.row(2) << forward.transpose(), -forward.dot(eye);
    out.row(3) << 0.0f, 0.0f, 0.0f, 1.0f;
    return out;
}

// Scales first and translates second, so the translation itself is not scaled.
Eigen::Matrix4f& MakeScaleTranslateMatrix(const Eigen::Vector3f& translation, Eigen::Matrix4f& out,
                                          const Eigen::Vector3f& scale)
{
    out.setZero();
    out(0, 0) = scale.x();
    out(1, 1) = scale.y();
    out(2, 2) = scale.z();
    out.block<3, 1>(0, 3) = translation;
    out(3, 3) = 1.0f;
    return out;
}

namespace {

// h is the hue in sixths of a turn: the whole part picks which channels take v and p, the fraction
// f ramps the remaining one through q or t. For h = 4.5 with s = v = 1, f is 0.5, p is 0 and t is
// 0.5, giving (0.5, 0, 1).
Eigen::Vector4f& HsvSectors(Eigen::Vector4f& out, float h, float s, float v, float alpha)
{
    const int i = static_cast<int>(h);
    const float f = h - static_cast<float>(i);
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - f * s);
    const float t = v * (1.0f - (1.0f - f) * s);
    switch (i) {
    case 1: out << q, v, p, alpha; break;
    case 2: out << p, v, t, alpha; break;
    case 3: out << p, q, v, alpha; break;
    case 4: out << t, p, v, alpha; break;
    case 5: out << v, p, q, alpha; break;
    // Sector 0 lands here, and so does 6, which rounding can produce; there f is 0, so t equals p
    // and the colour is the same red as at hue 0.
    default: out << v, t, p, alpha; break;
    }
    return out;
}

// Hues far outside the range would overflow the sector index; they take the
// default sector like any other out-of-range hue.
float SafeSector(float h) { return std::fabs(h) < 1e9f ? h : 0.0f; }

} // namespace

Eigen::Vector4f& HsvToRgb(Eigen::Vector4f& out, float hue, float saturation, float value, float alpha)
{
    if (saturation == 0.0f) {
        out << value, value, value, alpha;
        return out;
    }
    // Hue is in turns and wraps from any distance. fmod keeps the sign of its argument, so -0.25
    // stays -0.25 and needs the added 1 to become 0.75.
    float h = std::fmod(hue, 1.0f);
    if (h < 0.0f) {
        h += 1.0f;
    }
    return HsvSectors(out, SafeSector(h * 6.0f), saturation, value, alpha);
}

Eigen::Vector4f& HsvDegreesToRgb(Eigen::Vector4f& out, float hue, float saturation, float value,
                                 float alpha)
{
    if (saturation == 0.0f) {
        out << value, value, value, alpha;
        return out;
    }
    // Unlike HsvToRgb, wrapping is limited: one turn is added or at most two are taken off, so
    // hues from -360 to 1080 degrees are covered. For example, 800 becomes 440, then 80.
    float h = hue;
    if (h < 0.0f) {
        h += 360.0f;
    }
    for (int k = 0; k < 2 && h >= 360.0f; ++k) {
        h -= 360.0f;
    }
    return HsvSectors(out, SafeSector(h * 0.016666668f), saturation, value, alpha);
}

// The curves from here on run from 0 at x = 0 to 1 at x = 1, apart from float rounding. In-out
// forms work on c = 2x: the first half is the ease-in at half height, the second its mirrored
// counterpart, meeting at 0.5.
float EaseInQuad(float x) { return x * x; }
float EaseOutQuad(float x) { return 2.0f * x - x * x; }
float EaseInOutQuad(float x)
{
    const float c = 2.0f * x;
    return c < 1.0f ? c * c / 2.0f : -((c - 1.0f) * (c - 3.0f) - 1.0f) / 2.0f;
}
float EaseInCubic(float x) { return x * x * x; }
float EaseOutCubic(float x)
{
    const float u = x - 1.0f;
    return u * u * u + 1.0f;
}
float EaseInOutCubic(float x)
{
    const float c = 2.0f * x;
    const float u = c - 2.0f;
    return c < 1.0f ? c * c * c / 2.0f : u * u * u / 2.0f + 1.0f;
}
float EaseInQuart(float x) { return Pow4(x); }
float EaseOutQuart(float x) { return 1.0f - Pow4(x - 1.0f); }
float EaseInOutQuart(float x)
{
    const float c = 2.0f * x;
    return c < 1.0f ? Pow4(c) / 2.0f : 1.0f - Pow4(c - 2.0f) / 2.0f;
}
float EaseInQuint(float x) { return Pow5(x); }
float EaseOutQuint(float x) { return Pow5(x - 1.0f) + 1.0f; }
float EaseInOutQuint(float x)
{
    const float c = 2.0f * x;
    return c < 1.0f ? Pow5(c) / 2.0f : Pow5(c - 2.0f) / 2.0f + 1.0f;
}
float EaseInSine(float x) { return 1.0f - std::cos(x * kPi / 2.0f); }
float EaseOutSine(float x) { return std::sin(x * kPi / 2.0f); }
float EaseInOutSine(float x) { return -(std::cos(x * kPi) - 1.0f) / 2.0f; }
// The exact test pins the start: the formula alone gives 2^-10, about 0.001, at x = 0. EaseOutExpo
// has the same gap at x = 1.
float EaseInExpo(float x) { return x == 0.0f ? 0.0f : std::exp2(10.0f * (x - 1.0f)); }
float EaseOutExpo(float x) { return x == 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * x); }
float EaseInOutExpo(float x)
{
    if (x == 0.0f) {
        return 0.0f;
    }
    if (x == 1.0f) {
        return 1.0f;
    }
    const float c = 2.0f * x;
    return c < 1.0f ? std::exp2(10.0f * (c - 1.0f)) / 2.0f : (2.0f - std::exp2(-10.0f * (c - 1.0f))) / 2.0f;
}
// x must stay within -1 to 1, or the square root turns to NaN; EaseOutCirc likewise needs 0 to 2.
float EaseInCirc(float x) { return 1.0f - std::sqrt(1.0f - x * x); }
float EaseOutCirc(float x) { return std::sqrt(1.0f - (x - 1.0f) * (x - 1.0f)); }
float EaseInOutCirc(float x)
{
    const float c = 2.0f * x;
    return c < 1.0f ? -(std::sqrt(1.0f - c * c) - 1.0f) / 2.0f
                    : (std::sqrt(1.0f - (c - 2.0f) * (c - 2.0f)) + 1.0f) / 2.0f;
}
// Dips to about -0.1 near x = 0.42 before rising, so a tween using it leaves the range between its
// two end values. The two constants differ by exactly 1, which makes the curve end at 1; changing
// one means changing the other.
float EaseInBack(float x) { return x * x * (2.70158f * x - 1.70158f); }
float EaseOutBack(float x)
{
    const float u = x - 1.0f;
    return u * u * (2.70158f * u + 1.70158f) + 1.0f;
}
float EaseInOutBack(float x)
{
    const float c = 2.0f * x;
    if (c < 1.0f) {
        return c * c * (3.5949095f * c - 2.5949095f) / 2.0f;
    }
    const float u = c - 2.0f;
    return (u * u * (3.5949095f * u + 2.5949095f) + 2.0f) / 2.0f;
}
// Four parabolic arcs that share the factor k and meet at height 1. Since k is 2.75 squared, the
// first arc reaches 1 at x = 1/2.75; the later ones bottom out at 0.75, 0.9375 and 0.984375.
// Moving a breakpoint without its centre and offset would open a jump.
float BounceOut(float x)
{
    constexpr float k = 7.5625f;
    if (x < 1.0f / 2.75f) {
        return k * x * x;
    }
    if (x < 2.0f / 2.75f) {
        const float u = x - 1.5f / 2.75f;
        return k * u * u + 0.75f;
    }
    if (x < 2.5f / 2.75f) {
        const float u = x - 2.25f / 2.75f;
        return k * u * u + 0.9375f;
    }
    const float u = x - 2.625f / 2.75f;
    return k * u * u + 0.984375f;
}
float EaseInBounce(float x) { return 1.0f - BounceOut(1.0f - x); }
// Each half replays BounceOut at half height, the first one reversed. At x = 0.25, c is 0.5,
// BounceOut gives 0.765625 and the result is 0.1171875.
float EaseInOutBounce(float x)
{
    const float c = 2.0f * x;
    return x < 0.5f ? (1.0f - BounceOut(1.0f - c)) / 2.0f : BounceOut(c - 1.0f) / 2.0f + 0.5f;
}
float EaseInElastic(float x) { return std::sin(4.5f * kPi * x) * Pow4(x); }
float EaseOutElastic(float x) { return 1.0f - std::cos(4.5f * kPi * x) * Pow4(x - 1.0f); }
float EaseInOutElastic(float x)
{
    if (x < 0.45f) {
        return 8.0f * Pow4(x) * std::sin(9.0f * kPi * x);
    }
    if (x < 0.55f) {
        return 0.5f + 0.75f * std::sin(4.0f * kPi * x);
    }
    return 1.0f - 8.0f * Pow4(x - 1.0f) * std::sin(9.0f * kPi * x);
}

float EaseValue(unsigned type, float x)
{
    using Curve = float (*)(float);
    // The position in this table is the curve's type number, in groups of in, out and in-out, so
    // reordering or inserting entries changes what existing numbers select. Entry 0 is null and
    // must stay behind the range check below, which treats 0 and unknown types as linear.
    static constexpr Curve kCurves[31] = {
        nullptr,        EaseInQuad,     EaseOutQuad,     EaseInOutQuad,  EaseInCubic,     EaseOutCubic,
        EaseInOutCubic, EaseInQuart,    EaseOutQuart,    EaseInOutQuart, EaseInQuint,     EaseOutQuint,
        EaseInOutQuint, EaseInSine,     EaseOutSine,     EaseInOutSine,  EaseInExpo,      EaseOutExpo,
        EaseInOutExpo,  EaseInCirc,     EaseOutCirc,     EaseInOutCirc,  EaseInBack,      EaseOutBack,
        EaseInOutBack,  EaseInBounce,   BounceOut,       EaseInOutBounce, EaseInElastic,  EaseOutElastic,
        EaseInOutElastic,
    };
    if (type == 0 || type > 30) {
        return x;
    }
    return kCurves[type](x);
}

// With type 1, from 10 to 20, duration 2 and start 1, time 2 gives progress 0.5, eased to 0.25, so
// 12.5.
float TweenValue(unsigned type, float from, float to, float duration, float time, float startTime)
{
    if (time <= startTime) {
        return from;
    }
    // Tested after the start time, so a zero-length tween is still `from` at the start and jumps
    // to `to` just after it, without a division by zero.
    if (duration == 0.0f) {
        return to;
    }
    const float progress = std::min(1.0f, (time - startTime) / duration);
    return EaseValue(type, progress) * (to - from) + from;
}

// Solves X(t) = x with five Newton steps starting at t = x, then evaluates Y at that t. Both
// cubics lack a constant term, so the curve starts at 0; Y is a fraction of the way from this
// key's value to the next.
float CubicBezierSolve(const CurveKey& key, float x, float nextValue)
{
    float t = x;
    for (int i = 0; i < 5; ++i) {
        const float X = ((key.ax * t + key.bx) * t + key.cx) * t;
        float d = (3.0f * key.ax * t + 2.0f * key.bx) * t + key.cx;
        // A flat spot in X would divide by zero; a slope of 1 keeps the step finite, and the clamp
        // holds t on the segment.
        if (d == 0.0f) {
            d = 1.0f;
        }
        t = std::clamp(t - (X - x) / d, 0.0f, 1.0f);
    }
    float step = nextValue - key.value;
    // Equal key values would flatten the curve entirely; the tiny step keeps a trace of its shape.
    if (step == 0.0f) {
        step = 0.0001f;
    }
    const float Y = ((key.ay * t + key.by) * t + key.cy) * t;
    return Y * step + key.value;
}

// Keys must be sorted by time. Before the first key its value holds, after the last key that one's
// value does.
float KeyCurve::Evaluate(const CurveKey* keys, unsigned count, float x)
{
    if (keys == nullptr || count == 0) {
        return 0.0f;
    }
    if (count == 1) {
        return keys[0].value;
    }
    for (unsigned i = 0; i + 1 < count; ++i) {
        const CurveKey& k = keys[i];
        const CurveKey& n = keys[i + 1];
        // Also catches x exactly on a key, as the test on the next key is strict. Past this point
        // k.time < x < n.time, so the division cannot be by zero, even when other keys share a
        // time.
        if (k.time >= x) {
            return k.value;
        }
        if (n.time > x) {
            const float f = (x - k.time) / (n.time - k.time);
            switch (k.kind) {
            case 0: return k.value;
            case 1: return f * (n.value - k.value) + k.value;
            case 2: return CubicBezierSolve(k, std::min(1.0f, f), n.value);
            default: return 0.0f;
            }
        }
    }
    return keys[count - 1].value;
}

uint32_t Random()
{
    if (g_randomSource) {
        return g_randomSource();
    }
    RandomState& r = g_random;
    // A xorshift step over four words: the oldest is mixed into the newest and the others move
    // down one place. The order of the assignments matters, since s must be taken before r.x is
    // overwritten. A state of four zeros would yield zeros forever.
    const uint32_t s = r.x ^ (r.x << 11);
    r.x = r.y;
    r.y = r.z;
    r.z = r.w;
    r.w = r.w ^ (r.w >> 19) ^ s ^ (s >> 8);
    return r.w;
}

void SetRandomSeed(uint32_t x, uint32_t y, uint32_t z, uint32_t w) { g_random = {x, y, z, w}; }
void GetRandomState(RandomState& state) { state = g_random; }
void SetRandomState(const RandomState& state) { g_random = state; }
void SetRandomSource(std::function<uint32_t()> source) { g_randomSource = std::move(source); }

float HalfToFloat(uint16_t half)
{
    const uint32_t sign = static_cast<uint32_t>(half & 0x8000u) << 16;
    const uint32_t exp = (half >> 10) & 0x1Fu;
    const uint32_t mant = half & 0x3FFu;
    uint32_t bits;
    if (exp == 0) {
        // Subnormal halves count in units of 2^-24, and each is a normal float, so a
        // multiplication does the renormalising. Zero passes through here too, and the sign is
        // added afterwards to keep -0.
        const float mag = static_cast<float>(mant) * 5.9604645e-8f;
        std::memcpy(&bits, &mag, 4);
        bits |= sign;
    } else if (exp == 31) {
        bits = sign | 0x7F800000u | (mant << 13);
    } else {
        // 112 is the difference between the exponent biases, 127 and 15. For 0x3C00 the exponent
        // 15 becomes 127, which is 1.0.
        bits = sign | ((exp + 112u) << 23) | (mant << 13);
    }
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

uint16_t FloatToHalf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    const uint16_t sign = static_cast<uint16_t>((bits >> 16) & 0x8000u);
    const uint32_t exp = (bits >> 23) & 0xFFu;
    const uint32_t mant = bits & 0x7FFFFFu;
    if (exp == 0xFF) {
        if (mant == 0) {
            return sign | 0x7C00u;
        }
        // A NaN whose payload sits only in the 13 dropped bits would turn into infinity, so at
        // least one mantissa bit is kept set.
        const uint16_t top = static_cast<uint16_t>(mant >> 13);
        return sign | 0x7C00u | (top != 0 ? top : 1u);
    }
    const float mag = std::fabs(value);
    // 65504 is the largest finite half; anything above it becomes infinity instead of being
    // rounded down.
    if (mag > 65504.0f) {
        return sign | 0x7C00u;
    }
    if (mag < 6.1035156e-5f) { // 2^-14
        // The product is below 1024, so it fits the mantissa field with exponent 0. Both this and
        // the normal case cut off extra bits, rounding toward zero.
        return sign | static_cast<uint16_t>(mag * 16777216.0f);
    }
    // The range checks above leave exp between 113 and 142, so the subtraction gives 1 to 30 and
    // cannot wrap.
    return sign | static_cast<uint16_t>(((exp - 112u) << 10) | (mant >> 13));
}

// Evaluates a uniform cubic B-spline, with control point j centred at x = j. Indices past either
// end repeat the end point, which makes the curve touch the first point at x = -1 and the last at
// x = n. Outside that span the weights no longer add up to 1. An empty list gives zero.
Eigen::Vector3f& BSplinePoint(const std::vector<Eigen::Vector3f>& points, float x, Eigen::Vector3f& out)
{
    Eigen::Vector3f sum = Eigen::Vector3f::Zero();
    const int n = static_cast<int>(points.size());
    int terms = 0;
    // A cubic has at most four non-zero weights at any x, so the loop can stop after the fourth.
    for (int j = -2; j <= n + 1 && n > 0 && terms < 4; ++j) {
        const float a = std::fabs(x - static_cast<float>(j));
        float w;
        if (a < 1.0f) {
            w = (3.0f * a * a * a - 6.0f * a * a + 4.0f) / 6.0f;
        } else if (a < 2.0f) {
            const float u = 2.0f - a;
            w = u * u * u / 6.0f;
        } else {
            continue;
        }
        if (w == 0.0f) {
            continue;
        }
        sum += w * points[static_cast<size_t>(std::clamp(j, 0, n - 1))];
        ++terms;
    }
    out = sum;
    return out;
}

// Spreads segments + 1 samples evenly over x from -1 to n, both ends included. Four control points
// and 5 segments sample x = -1, 0, 1, 2, 3 and 4.
std::vector<Eigen::Vector3f>& BSplineCurve(BSplineCurveData& curve, unsigned segments)
{
    curve.samples.resize(static_cast<size_t>(segments) + 1);
    const float n = static_cast<float>(curve.controlPoints.size());
    for (unsigned i = 0; i <= segments; ++i) {
        // No segments leaves the single sample on the first control point.
        const float x = segments == 0 ? -1.0f
                                      : static_cast<float>(i) * (n + 1.0f) / static_cast<float>(segments) - 1.0f;
        BSplinePoint(curve.controlPoints, x, curve.samples[i]);
    }
    return curve.samples;
}

// Returns the number of whole turns removed, rounded to nearest, and computes both values from one
// reduced angle. For angle 3, q is 0, y folds to about 0.1416 and s is -1, giving sine 0.141 and
// cosine -0.990.
int ScalarSinCos(float& sine, float& cosine, float angle)
{
    // The turn count stays a float so huge angles cannot overflow an int.
    float q = angle * 0.15915494f;
    q = angle >= 0.0f ? std::trunc(q + 0.5f) : std::trunc(q - 0.5f);
    float y = angle - q * 6.2831855f;
    float s;
    if (y > 1.5707964f) {
        // Reflecting about a quarter turn keeps the sine but negates the cosine, hence s. It
        // brings y within ±π/2, the span the polynomials below are used on.
        y = 3.1415927f - y;
        s = -1.0f;
    } else if (y < -1.5707964f) {
        y = -3.1415927f - y;
        s = -1.0f;
    } else {
        s = 1.0f;
    }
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
    // Written as a negated comparison so that a NaN count enters too and returns 0; converting it,
    // or a count too large for int, would be undefined.
    if (!(std::fabs(q) < 2147483520.0f)) {
        return q > 0.0f ? INT_MAX : (q < 0.0f ? INT_MIN : 0);
    }
    return static_cast<int>(q);
}

Eigen::Vector3f& Vec3Slerp(Eigen::Vector3f& out, const Eigen::Vector3f& a, const Eigen::Vector3f& b, float t)
{
    const float d = a.y() * b.y() + a.z() * b.z() + a.x() * b.x();
    float wa = 1.0f - t;
    float wb = t;
    if (std::fabs(d) < 0.00005f) {
        const float theta = std::acos(d);
        const float st = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / st;
        wb = std::sin(t * theta) / st;
    }
    out = wa * a + wb * b;
    return out;
}

// A zero vector is left unchanged, and so is one whose length is NaN, because the comparison fails
// for both.
void Vec3Normalize(Eigen::Vector3f& v)
{
    const float len = v.norm();
    if (len > 0.0f) {
        v /= len;
    }
}

int32_t SaturateToInt(float value)
{
    // NaN fails both range comparisons below and would otherwise reach the cast, where
    // out-of-range conversion is undefined.
    if (std::isnan(value)) return 0;
    // 2^31 is exact as a float; everything below it converts.
    if (value >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}
