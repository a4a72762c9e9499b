#pragma once

#include <Eigen/Core>

#include "geom/primitive/primitive.h"

namespace pel::geom {

// A capsule whose radius runs from `radius` at the axis origin to
// `endRadius` at its end. A description record only: no type code names it.
class TaperedCapsule : public Capsule {
public:
    TaperedCapsule() = default;
    TaperedCapsule(const Segment& a, float r0, float r1) : Capsule(a, r0), endRadius(r1) {}

    float endRadius = 0.0f;
};

// An orthonormal frame with the unit direction `d` as its third column and
// `t` as its translation, without a branch on the direction's size (the
// sign of d.z picks one of two forms; d.z = 0 counts as positive).
Eigen::Matrix4f& MakeBasisMatrix(const Vec3& d, Eigen::Matrix4f& out, const Vec3& t);

} // namespace pel::geom
