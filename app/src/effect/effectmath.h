#pragma once

#include <Eigen/Core>
#include <cstdint>

// The rotations and noise of the effect instances. Angles are radians unless
// said otherwise; matrices multiply column vectors, so in A · B the rotation
// B acts first. 3x4 matrices are affine transforms stored column-major:
// the three axes, then the translation.

using EffectAffine = Eigen::Matrix<float, 3, 4>;

// Every channel value that lands in an int: truncated towards zero,
// saturated at the int range, NaN 0 (curves and operators can give
// infinities and NaN).
int32_t ChannelToInt(float value);
// The same at 64 bits.
int64_t ChannelToInt64(float value);

// Rx(x) · Ry(y) · Rz(z) with zero translation; the identity when no angle
// is above 1e-5 in size. The siblings multiply in the order of their name.
EffectAffine EulerXYZToMatrix(float x, float y, float z);
EffectAffine EulerXZYToMatrix(float x, float y, float z);
EffectAffine EulerYXZToMatrix(float x, float y, float z);
EffectAffine EulerZXYToMatrix(float x, float y, float z);
EffectAffine EulerZYXToMatrix(float x, float y, float z);
// 4 Y·Z·X, 5 Z·X·Y, 6 X·Z·Y, 7 Z·Y·X, 8 Y·X·Z, anything else X·Y·Z.
EffectAffine EulerToMatrixByOrder(int32_t order, float x, float y, float z);
// EulerXYZToMatrix as a 4x4 transform.
Eigen::Matrix4f EulerToMatrix(float x, float y, float z);

// The rotation of the angles times a basis whose y axis runs along `d`.
EffectAffine DirectionBasis(const Eigen::Vector3f& d, float x, float y, float z);
// The look rotation mapping `d` onto the z axis with the world up.
Eigen::Matrix4f LookRotationUp(const Eigen::Vector3f& d);
// The unit circle point at `degrees`, (sin, cos, 0), through `m` as a point,
// normalised (a zero vector stays zero).
Eigen::Vector3f CirclePointTransformed(float degrees, const EffectAffine& m);
Eigen::Vector3f AnglePoint(float angle);
Eigen::Vector2f RotatePair(const Eigen::Vector2f& uv, float angle);

// A uniform float in [0, x) from the engine's generator: the float of the
// generator's top 23 bits over 1, minus 1, times x.
float RandomFloat(float x);

// Hashed value noise along one axis (0-2; another axis gives 0), in about
// [-2, 2].
float ValueNoise(const Eigen::Vector3f& p, float scale, int32_t axis, uint32_t seed);
// One of 65536 steps of 2^-15 from -1; infinite and NaN coordinates hash
// as their saturated integers.
float NoiseHash(const Eigen::Vector3f& v, int32_t axis, uint32_t seed);
