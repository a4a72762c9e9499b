// An orthonormal frame built from a unit direction without branching on its size.
#include "geom/primitive/basis.h"

namespace pel::geom {

Eigen::Matrix4f& MakeBasisMatrix(const Vec3& d, Eigen::Matrix4f& out, const Vec3& t)
{
    const float s = d.z() < 0.0f ? -1.0f : 1.0f;
    const float a = -1.0f / (s + d.z());
    const float b = d.x() * d.y() * a;
    out.col(0) << 1.0f + s * d.x() * d.x() * a, s * b, -s * d.x(), 0.0f;
    out.col(1) << b, s + d.y() * d.y() * a, -d.y(), 0.0f;
    out.col(2) << d.x(), d.y(), d.z(), 0.0f;
    out.col(3) << t.x(), t.y(), t.z(), 1.0f;
    return out;
}

} // namespace pel::geom
