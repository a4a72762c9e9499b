// The engine's geometric primitives and the closest-point and overlap tests between them.
#include "geom/primitive/primitive.h"

#include <cfloat>
#include <cmath>

#include <Eigen/LU>

#include "geom/segmenttests.h"

namespace pel::geom {

namespace {

// Reduces the overlap tests to a closest-point query whose squared distance is compared with a
// squared radius, so a root is needed just for surface points and normals. The InFrame methods
// carry the query into the shape's local space, test it there, and bring the results back through
// the frame matrix. A push is the vector from the query's closest point to the shape's surface.
// Touching counts as a hit throughout.
constexpr float kEps = FLT_EPSILON;

// A zero vector comes back unchanged instead of being divided by zero. When a query point lies
// exactly on a centre or axis, the surface point is therefore that same point and the normal or
// push is zero, though the test still reports a hit.
Vec3 Normalised(const Vec3& v)
{
    const float sq = v.squaredNorm();
    return sq > 0.0f ? Vec3(v / std::sqrt(sq)) : v;
}

Vec3 ApplyPoint(const Matrix43& m, const Vec3& p) { return m.leftCols<3>() * p + m.col(3); }

// The world-to-local matrix given, or derived from `m`; false when `m` has
// no inverse.
bool LocalFrame(const Matrix43& m, const Matrix43* given, Matrix43& out)
{
    // A supplied inverse is used without a check against `m`, so the caller must keep the two in
    // step.
    if (given != nullptr) {
        out = *given;
        return true;
    }
    return InvertMatrix43(m, out);
}

// `seg` carried into the local frame of `m`; false when `m` has no inverse.
bool PrimSegmentInFrame(const Segment& seg, const Matrix43& m, const Matrix43* given, Segment& local)
{
    Matrix43 inv;
    if (!LocalFrame(m, given, inv)) {
        return false;
    }
    seg.TransformTo(inv, local);
    return true;
}

// The point of `seg`, carried into the frame of `m`, closest to the sphere's
// centre; false when `m` has no inverse or the segment misses the sphere.
bool PrimSphereClosestInFrame(const Sphere& sphere, const Segment& seg, const Matrix43& m,
                              const Matrix43* given, Vec3& closest)
{
    Segment local;
    if (!PrimSegmentInFrame(seg, m, given, local)) {
        return false;
    }
    // The comparison happens in local space, so the radius is in local units and any scale in `m`
    // is already accounted for.
    return !(local.ClosestPoint(sphere.centre, closest) > sphere.radius * sphere.radius);
}

} // namespace

Vec3& BasePrimitive::GetPosition(Vec3& out) const { return out = Vec3::Zero(); }

void BasePrimitive::TransformTo(const Matrix43& /*m*/, BasePrimitive& /*out*/) const {}

Vec3& Aabb::GetPosition(Vec3& out) const { return out = (min + max) / 2.0f; }

void Segment::TransformTo(const Matrix43& m, BasePrimitive& out) const
{
    if (out.GetType() != kPrimitiveSegment) {
        return;
    }
    auto& o = static_cast<Segment&>(out);
    // A delta is a direction, so the translation must not touch it: moving by (5, 0, 0) shifts the
    // origin and leaves delta as it was.
    const Vec3 d = m.leftCols<3>() * delta;
    o.origin = ApplyPoint(m, origin);
    o.delta = d;
}

void Ray::TransformTo(const Matrix43& m, BasePrimitive& out) const
{
    if (out.GetType() != kPrimitiveRay) {
        return;
    }
    auto& o = static_cast<Ray&>(out);
    const Vec3 d = m.leftCols<3>() * direction;
    o.origin = ApplyPoint(m, origin);
    o.direction = d;
}

void Sphere::TransformTo(const Matrix43& m, BasePrimitive& out) const
{
    if (out.GetType() != kPrimitiveSphere) {
        return;
    }
    auto& o = static_cast<Sphere&>(out);
    o.centre = ApplyPoint(m, centre);
    o.radius = radius;
}

void Capsule::TransformTo(const Matrix43& m, BasePrimitive& out) const
{
    if (out.GetType() != kPrimitiveCapsule) {
        return;
    }
    auto& o = static_cast<Capsule&>(out);
    // The scale is read from the first column alone, which suits uniform scaling: a first column
    // of (2, 0, 0) turns a radius of 0.5 into 1.
    const float r = radius * m.col(0).norm();
    axis.TransformTo(m, o.axis);
    o.radius = r;
}

// Projects p onto the line and clamps the parameter to the segment. For origin 0, delta (4, 0, 0)
// and p (6, 3, 0), t is 24 / 16 = 1.5, clamped to 1; the closest point is (4, 0, 0) and the result
// 4 + 9 = 13.
float Segment::ClosestPoint(const Vec3& p, float& t, Vec3& closest) const
{
    const float dd = delta.squaredNorm();
    // A segment with a squared length below kEps is treated as a point at its origin, which avoids
    // dividing by almost zero.
    if (dd >= kEps) {
        t = Clamp01(-(origin - p).dot(delta) / dd);
        closest = origin + t * delta;
    } else {
        t = 0.0f;
        closest = origin;
    }
    return (closest - p).squaredNorm();
}

float Segment::ClosestPoint(const Vec3& p, float& t) const
{
    Vec3 c;
    return ClosestPoint(p, t, c);
}

float Segment::ClosestPoint(const Vec3& p, Vec3& closest) const
{
    float t;
    return ClosestPoint(p, t, closest);
}

float Segment::ClosestPoints(const Segment& other, float& s, float& t, Vec3& c1, Vec3& c2) const
{
    return ClosestSegmentPoints(origin, delta, other.origin, other.delta, kEps, s, t, c1, c2);
}

bool Segment::TestSphere(const Sphere& sphere, Vec3& point) const
{
    Vec3 closest;
    const float d2 = ClosestPoint(sphere.centre, closest);
    // The surface point is written on a miss as well, so callers must go by the return value.
    point = sphere.centre + sphere.radius * Normalised(closest - sphere.centre);
    return sphere.radius * sphere.radius >= d2;
}

bool Segment::TestCapsule(const Capsule& capsule, Vec3& point) const
{
    float s, t;
    Vec3 c1, c2;
    const float d2 = ClosestPoints(capsule.axis, s, t, c1, c2);
    // c2 lies on the capsule's axis and c1 on this segment, so the point is on the capsule's
    // surface on the side facing the segment. It is written on a miss too.
    point = c2 + capsule.radius * Normalised(c1 - c2);
    return capsule.radius * capsule.radius >= d2;
}

bool Sphere::TestSegment(const Segment& seg, Vec3& point, Vec3& normal) const
{
    // `point` first receives the closest point on the segment and is replaced by the surface point
    // on a hit. After a miss it still holds the former, and `normal` is untouched.
    const float d2 = seg.ClosestPoint(centre, point);
    if (radius * radius >= d2) {
        normal = Normalised(point - centre);
        point = centre + radius * normal;
        return true;
    }
    return false;
}

bool Sphere::TestCapsule(const Capsule& capsule, Vec3& point) const
{
    Vec3 closest;
    const float d2 = capsule.axis.ClosestPoint(centre, closest);
    // The reported point is on the capsule's surface, not the sphere's. With radii 1 and 0.5 the
    // two overlap up to a squared distance of 2.25.
    point = closest + capsule.radius * Normalised(centre - closest);
    const float r = radius + capsule.radius;
    return r * r >= d2;
}

bool Capsule::ResolveSegment(const Segment& seg, Vec3& surface, Vec3& push) const
{
    float s, t;
    Vec3 c1, c2;
    // The order of the arguments matters: c1 is on `seg` and c2 on the axis, and the push below
    // relies on that.
    const float d2 = seg.ClosestPoints(axis, s, t, c1, c2);
    if (d2 > radius * radius) {
        return false;
    }
    surface = c2 + radius * Normalised(c1 - c2);
    // Moving the segment by this brings its closest point to the surface: with radius 2 and c1 0.5
    // from the axis, the push is 1.5 long. On a miss both outputs are left alone.
    push = surface - c1;
    return true;
}

bool Sphere::ResolveSegmentInFrame(const Segment& seg, Vec3& surface, Vec3& push, const Matrix43& m,
                                   const Matrix43* worldToLocal) const
{
    Vec3 closest;
    if (!PrimSphereClosestInFrame(*this, seg, m, worldToLocal, closest)) {
        return false;
    }
    const Vec3 s = centre + radius * Normalised(closest - centre);
    surface = ApplyPoint(m, s);
    // The push is a displacement, so it goes through the linear part without the translation,
    // while the surface point above gets both.
    push = m.leftCols<3>() * (s - closest);
    return true;
}

bool Sphere::ResolvePointInFrame(const Vec3& point, Vec3& surface, Vec3& push, const Matrix43& m,
                                 const Matrix43* worldToLocal) const
{
    Matrix43 inv;
    if (!LocalFrame(m, worldToLocal, inv)) {
        return false;
    }
    // The point is tested in local space, but the push is the local difference carried back, so it
    // comes out in world units.
    const Vec3 q = ApplyPoint(inv, point);
    if ((q - centre).squaredNorm() > radius * radius) {
        return false;
    }
    const Vec3 s = centre + radius * Normalised(q - centre);
    surface = ApplyPoint(m, s);
    push = m.leftCols<3>() * (s - q);
    return true;
}

bool Sphere::TestSegmentInFrame(const Segment& seg, Vec3& surface, Vec3& normal, const Matrix43& m,
                                const Matrix43* worldToLocal, const Eigen::Matrix3f* rotation) const
{
    Vec3 closest;
    if (!PrimSphereClosestInFrame(*this, seg, m, worldToLocal, closest)) {
        return false;
    }
    const Vec3 n = Normalised(closest - centre);
    surface = ApplyPoint(m, centre + radius * n);
    // A caller that has the frame's rotation at hand can pass it and skip the work below.
    // Otherwise the columns are normalised to strip the scale, so (0, 3, 0) becomes (0, 1, 0) and
    // the normal keeps its unit length.
    if (rotation != nullptr) {
        normal = *rotation * n;
    } else {
        Eigen::Matrix3f rot;
        for (int c = 0; c < 3; ++c) {
            rot.col(c) = Normalised(m.col(c));
        }
        normal = rot * n;
    }
    return true;
}

bool Capsule::ResolveSegmentInFrame(const Segment& seg, Vec3& surface, Vec3& push, const Matrix43& m,
                                    const Matrix43* worldToLocal) const
{
    Segment local;
    if (!PrimSegmentInFrame(seg, m, worldToLocal, local)) {
        return false;
    }
    // Local results go into temporaries, so the caller's outputs stay untouched on a miss.
    Vec3 s, p;
    if (!ResolveSegment(local, s, p)) {
        return false;
    }
    surface = ApplyPoint(m, s);
    push = m.leftCols<3>() * p;
    return true;
}

bool Capsule::ResolvePointInFrame(const Vec3& point, Vec3& surface, Vec3& push, const Matrix43& m,
                                  const Matrix43* worldToLocal) const
{
    Matrix43 inv;
    if (!LocalFrame(m, worldToLocal, inv)) {
        return false;
    }
    const Vec3 q = ApplyPoint(inv, point);
    Vec3 closest;
    // The distance is measured from the axis segment, so the rounded ends are covered by the same
    // test as the side.
    if (axis.ClosestPoint(q, closest) > radius * radius) {
        return false;
    }
    const Vec3 s = closest + radius * Normalised(q - closest);
    surface = ApplyPoint(m, s);
    push = m.leftCols<3>() * (s - q);
    return true;
}

float DistanceSq(const Vec3& a, const Vec3& b) { return (a - b).squaredNorm(); }

// NaN passes through, since both comparisons are false for it.
float Clamp01(float x) { return x > 1.0f ? 1.0f : (x < 0.0f ? 0.0f : x); }

void Vec3Swap(Vec3& a, Vec3& b)
{
    const Vec3 t = a;
    a = b;
    b = t;
}

Eigen::Matrix4f& ExpandMatrix43(Eigen::Matrix4f& out, const Matrix43& m)
{
    out.topRows<3>() = m;
    out.row(3) << 0.0f, 0.0f, 0.0f, 1.0f;
    return out;
}

// Drops the last row, so it undoes ExpandMatrix43 but loses the perspective terms of a projection
// matrix.
Matrix43& ShrinkMatrix44(Matrix43& out, const Eigen::Matrix4f& m)
{
    out = m.topRows<3>();
    return out;
}

Eigen::Vector4f& TransformDirection44(Eigen::Vector4f& out, const Eigen::Matrix4f& m, const Vec3& v)
{
    const Vec3 d = m.topLeftCorner<3, 3>() * v;
    // A w of 0 keeps later 4x4 transforms from adding their translation to the direction.
    out << d, 0.0f;
    return out;
}

bool InvertMatrix43(const Matrix43& m, Matrix43& out)
{
    const Eigen::Matrix3f l = m.leftCols<3>();
    // Cofactor inverse of the 3x3 part; a zero determinant has none.
    const float det = l.determinant();
    // The second test also rejects determinants so small that their reciprocal overflows: 1e-39 is
    // not zero, but 1 / 1e-39 is beyond the float range. A NaN determinant fails here as well.
    if (det == 0.0f || !std::isfinite(1.0f / det)) {
        return false;
    }
    const Eigen::Matrix3f li = l.inverse();
    // Undoing L p + t means subtracting t before applying the inverse, hence the negated product:
    // a scale of 2 with a shift of 6 inverts to 0.5 x - 3. Both parts are computed before `out` is
    // written, so `out` may be `m` itself.
    const Vec3 t = -(li * m.col(3));
    out.leftCols<3>() = li;
    out.col(3) = t;
    return true;
}

} // namespace pel::geom
