#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// Geometry brings cross products and, with LU, inverse() to every user.
#include <Eigen/Geometry>

// The shared math kit: free functions used across the whole program.
// Matrices are column-major with column vectors (translation in floats
// 12-14); colours are r, g, b, a.

// Inverts `src` into `out` (a separate object). Answers false for a singular
// matrix; `out` is then the identity, so nothing downstream sees NaNs.
bool InvertMatrix44(const Eigen::Matrix4f& src, Eigen::Matrix4f& out);

// Left-handed view matrix: x to the side, y up, z away from the eye. With eye
// equal to target, or up parallel to the view, the side row is zero.
Eigen::Matrix4f& MakeLookAtMatrix(Eigen::Matrix4f& out, const Eigen::Vector3f& eye,
                                  const Eigen::Vector3f& target, const Eigen::Vector3f& up);

// Scale on the diagonal, translation in floats 12-14.
Eigen::Matrix4f& MakeScaleTranslateMatrix(const Eigen::Vector3f& translation, Eigen::Matrix4f& out,
                                          const Eigen::Vector3f& scale);

// The rotation by pi about Y, 3 x 3 column by column, then three zeros. Its
// c and s are cos and sin of the float pi, so s is about -8.74e-8, not 0.
inline constexpr float kHalfTurnAboutY[12] = {
    -1.0f, 0.0f, 0x1.777a5cp-24f, 0.0f, 1.0f, 0.0f, -0x1.777a5cp-24f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f,
};

// Hue in turns (1.0 = full circle) or in degrees.
Eigen::Vector4f& HsvToRgb(Eigen::Vector4f& out, float hue, float saturation, float value, float alpha);
Eigen::Vector4f& HsvDegreesToRgb(Eigen::Vector4f& out, float hue, float saturation, float value,
                                 float alpha);

// Eased progress of curve `type` (0-30) at `x`, not clamped; other types
// return x.
float EaseValue(unsigned type, float x);
// from..to along curve `type` at `time`, begun at `startTime`.
float TweenValue(unsigned type, float from, float to, float duration, float time, float startTime);

float EaseInQuad(float x);
float EaseOutQuad(float x);
float EaseInOutQuad(float x);
float EaseInCubic(float x);
float EaseOutCubic(float x);
float EaseInOutCubic(float x);
float EaseInQuart(float x);
float EaseOutQuart(float x);
float EaseInOutQuart(float x);
float EaseInQuint(float x);
float EaseOutQuint(float x);
float EaseInOutQuint(float x);
float EaseInSine(float x);
float EaseOutSine(float x);
float EaseInOutSine(float x);
float EaseInExpo(float x);
float EaseOutExpo(float x);
float EaseInOutExpo(float x);
float EaseInCirc(float x);
float EaseOutCirc(float x);
float EaseInOutCirc(float x);
float EaseInBack(float x);
float EaseOutBack(float x);
float EaseInOutBack(float x);
float EaseInBounce(float x);
float BounceOut(float x);
float EaseInOutBounce(float x);
float EaseInElastic(float x);
float EaseOutElastic(float x);
float EaseInOutElastic(float x);

// One key of a key curve; keys are stored back to back, ascending by time.
struct CurveKey {
    uint32_t kind; // segment to the next key: 0 hold, 1 linear, 2 cubic Bezier
    float time;
    float value;
    float ax, bx, cx; // X(t) = ax t^3 + bx t^2 + cx t
    float ay, by, cy; // Y(t) = ay t^3 + by t^2 + cy t
};
static_assert(sizeof(CurveKey) == 36);

struct KeyCurve {
    static float Evaluate(const CurveKey* keys, unsigned count, float x);
};
// Value of the Bezier segment starting at `key` at fraction `x` of its span.
float CubicBezierSolve(const CurveKey& key, float x, float nextValue);

// The engine's one pseudo-random generator (xorshift128), one process-wide
// state without a lock; called on the game thread only.
struct RandomState {
    uint32_t x, y, z, w;
};
uint32_t Random();
void SetRandomSeed(uint32_t x, uint32_t y, uint32_t z, uint32_t w);
void GetRandomState(RandomState& state);
void SetRandomState(const RandomState& state);
// Replaces the generator with `source` so a test can fix every draw; an
// empty function restores the generator, its state untouched.
void SetRandomSource(std::function<uint32_t()> source);

float HalfToFloat(uint16_t half);
// Truncates toward zero; no rounding.
uint16_t FloatToHalf(float value);

// Uniform cubic B-spline through clamped ends.
Eigen::Vector3f& BSplinePoint(const std::vector<Eigen::Vector3f>& points, float x, Eigen::Vector3f& out);
struct BSplineCurveData {
    std::vector<Eigen::Vector3f> controlPoints;
    std::vector<Eigen::Vector3f> samples;
};
// Resizes the samples to segments + 1 points from the first control point
// to the last.
std::vector<Eigen::Vector3f>& BSplineCurve(BSplineCurveData& curve, unsigned segments);

// Sine and cosine by fixed float polynomials (the same bits on every
// compiler); returns the number of whole turns taken off the angle.
int ScalarSinCos(float& sine, float& cosine, float angle);

// Blend from a (t = 0) to b (t = 1): linear, except for nearly
// perpendicular inputs, which take the spherical weights.
Eigen::Vector3f& Vec3Slerp(Eigen::Vector3f& out, const Eigen::Vector3f& a, const Eigen::Vector3f& b,
                           float t);
// Divides by the length; a zero vector stays zero.
void Vec3Normalize(Eigen::Vector3f& v);

// A float of content (a layout edge, a position, a frame count) as an int:
// truncated towards zero, saturated at the int range, NaN 0. A plain cast
// of NaN, an infinity or a value past the range is undefined.
int32_t SaturateToInt(float value);
