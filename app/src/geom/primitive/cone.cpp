// The solid cone primitive: its frames and its tests against points, segments and spheres.
#include "geom/primitive/cone.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace pel::geom {

namespace {

// The three left columns rotate and the fourth translates, so this is for points; a direction such
// as a normal must go through the left columns alone.
Vec3 Apply(const Matrix43& m, const Vec3& p) { return m.leftCols<3>() * p + m.col(3); }

// The smaller root of A t^2 + B t + C; a vanishing A leaves the one linear
// root. False when there is none.
bool SmallerRoot(float a, float b, float disc, float c, float& t)
{
    // With A zero the formula below would divide by zero. For SideHit this is a ray parallel to
    // the slant, which meets the surface's equation at most once.
    if (a == 0.0f) {
        if (b == 0.0f) {
            return false;
        }
        t = -c / b;
        return true;
    }
    const float s = std::sqrt(disc);
    // A can be negative, when the ray is steeper than the slant, and then the root with -s is the
    // larger one; hence the min over both. The caller must have ruled out a negative disc.
    t = std::min((-b - s) / (2.0f * a), (s - b) / (2.0f * a));
    return true;
}

} // namespace

// The result applies b first and then a, with an implied bottom row of 0 0 0 1. That is why b's
// translation is rotated by a before a's own is added.
Matrix43 ComposeMatrix43(const Matrix43& a, const Matrix43& b)
{
    Matrix43 r;
    r.leftCols<3>() = a.leftCols<3>() * b.leftCols<3>();
    r.col(3) = a.leftCols<3>() * b.col(3) + a.col(3);
    return r;
}

// Height stays 0 here, so the cone hits nothing until an axis and a radius are set and
// UpdateFrames has run.
Cone::Cone() : BasePrimitive(kPrimitiveBase) {}

Cone::Cone(const Segment& a, float r) : BasePrimitive(kPrimitiveBase), axis(a), radius(r) { UpdateFrames(); }

// Puts o + t d into k(x^2 + z^2) - (y - h)^2 = 0, the double cone with its apex at height h and
// radius r at y = 0. The radius must not be zero. Example: r = 1, h = 2, o = (-3, 1, 0), d = (1,
// 0, 0) give k = 4, a = 4, b = -24, c = 35 and a discriminant of 16, so the roots are 2.5 and 3.5.
float Cone::RayDiscriminant(const Vec3& o, const Vec3& d, float r, float h, float h2, float& k, float& a, float& b)
{
    k = h2 / (r * r);
    a = k * (d.x() * d.x() + d.z() * d.z()) - d.y() * d.y();
    b = 2.0f * k * (o.x() * d.x() + o.z() * d.z()) - 2.0f * (o.y() - h) * d.y();
    const float c = k * (o.x() * o.x() + o.z() * o.z()) - (o.y() - h) * (o.y() - h);
    return b * b - 4.0f * a * c;
}

bool Cone::IntersectRayLocal(const Ray& ray, Vec3& hit, Vec3& normal) const
{
    if (!Usable()) {
        return false;
    }
    const Vec3& o = ray.origin;
    const Vec3& d = ray.direction;
    // The base disc is tested only for a ray that starts below it and rises. One that crosses the
    // plane outside the disc can still meet the side.
    if (o.y() < 0.0f && d.y() > 0.0f) {
        const Vec3 p = o + std::fabs(o.y() / d.y()) * d;
        if (radius * radius >= p.squaredNorm()) {
            hit = p;
            normal = Vec3(0.0f, -1.0f, 0.0f);
            return true;
        }
    }
    return SideHit(o, d, std::numeric_limits<float>::infinity(), hit, normal);
}

bool Cone::IntersectSegmentLocal(const Segment& seg, Vec3& hit, Vec3& normal) const
{
    if (!Usable()) {
        return false;
    }
    const Vec3& o = seg.origin;
    const Vec3& v = seg.delta;
    const float len = v.norm();
    if (o.y() < 0.0f) {
        // A segment no longer than its start's depth cannot get through the base plane, so the
        // rest is skipped.
        if (!(len * len > o.y() * o.y())) {
            return false;
        }
        const float end = o.y() + v.y();
        if (o.y() * end < 0.0f) {
            // The two heights have opposite signs, so their absolute values add up to the whole
            // rise. From y = -1 to y = 3 the fraction is 1 / (3 + 1) = 0.25, which lands on y = 0.
            const Vec3 p = o + (std::fabs(o.y()) / (std::fabs(end) + std::fabs(o.y()))) * v;
            if (radius * radius >= p.squaredNorm()) {
                hit = p;
                normal = Vec3(0.0f, -1.0f, 0.0f);
                return true;
            }
        }
    }
    if (!(len > 0.0f)) {
        return false;
    }
    // The unit direction makes t a distance, so the segment's length serves as the limit.
    return SideHit(o, v / len, len, hit, normal);
}

bool Cone::SideHit(const Vec3& o, const Vec3& d, float limit, Vec3& hit, Vec3& normal) const
{
    const float h = height;
    float k, a, b;
    const float disc = RayDiscriminant(o, d, radius, h, h * h, k, a, b);
    // Written as a negated comparison so that a NaN discriminant also counts as a miss.
    if (!(disc >= 0.0f)) {
        return false;
    }
    const float c = k * (o.x() * o.x() + o.z() * o.z()) - (o.y() - h) * (o.y() - h);
    float t;
    // Only the nearer root: a hit on the other nappe or past the ends misses.
    if (!SmallerRoot(a, b, disc, c, t) || !(limit > t && t > FLT_EPSILON)) {
        return false;
    }
    const Vec3 p = o + t * d;
    if (!(p.y() >= 0.0f && p.y() <= h)) {
        return false;
    }
    hit = p;
    // Half the gradient of the cone equation, pointing outwards but not of unit length; ToWorld
    // normalizes it. In the example at RayDiscriminant the hit (-0.5, 1, 0) gives (-2, 1, 0).
    normal = Vec3(k * p.x(), h - p.y(), k * p.z());
    return true;
}

int Cone::ClosestPointLocal(const Vec3& p, Vec3& closest, float& dist2) const
{
    const Vec3 q(p.x(), 0.0f, p.z());
    const float ql = q.norm();
    if (p.y() < 0.0f) {
        // Below the base plane the nearest point lies on the disc: the foot of the point itself,
        // or that foot pulled in to the rim.
        closest = ql > radius ? Vec3(q * (radius / ql)) : q;
        dist2 = (closest - p).squaredNorm();
        return 0;
    }
    // A point on the axis takes the local x direction as its rim side.
    const Vec3 rim = ql > 0.0f ? Vec3(q * (radius / ql)) : Vec3(radius, 0.0f, 0.0f);
    const Vec3 apex(0.0f, height, 0.0f);
    // By symmetry the nearest point of the side lies on the slant line from the apex to the rim
    // point on p's side.
    dist2 = Segment(apex, rim - apex).ClosestPoint(p, closest);
    float a;
    Vec3 onAxis;
    const float w = Segment(Vec3::Zero(), apex).ClosestPoint(p, a, onAxis);
    // The cone's radius at the fraction a along the axis: full at the base, 0 at the apex. The
    // point is inside when its squared distance from the axis is below the square of this.
    const float rh = radius * (1.0f - a);
    if (!(w < rh * rh) || !Usable()) {
        return 1;
    }
    // From inside, the base may be nearer than the slant. With radius 3, height 4 and p = (0, 1,
    // 0) the slant is 1.8 away (3.24 squared) but the base only 1, so the foot on the base wins.
    if (dist2 > p.y() * p.y()) {
        closest = q;
        dist2 = p.y() * p.y();
    }
    return -1;
}

// Derives height and both matrices from the axis. Changing the radius alone needs no new call,
// since no frame depends on it.
void Cone::UpdateFrames()
{
    height = axis.delta.norm();
    Eigen::Matrix3f rot = Eigen::Matrix3f::Identity();
    if (height > 0.0f) {
        const Vec3 n = axis.delta / height;
        // Built for an axis in the upper half; a lower axis takes the frame of
        // its opposite with two columns turned, so +y still maps onto n.
        const bool lower = n.y() < 0.0f;
        const Vec3 u = lower ? Vec3(-n) : n;
        // u.y is never negative here, so the divisor is at least 1 and no axis direction comes
        // near a division by zero. For u = (0, 1, 0) the columns are (-1, 0, 0), (0, 1, 0) and (0,
        // 0, -1), a half turn about y.
        const float a = 1.0f / (u.y() + 1.0f);
        rot.col(0) << a * u.x() * u.x() - 1.0f, u.x(), a * u.x() * u.z();
        rot.col(1) = u;
        rot.col(2) << a * u.x() * u.z(), u.z(), a * u.z() * u.z() - 1.0f;
        if (lower) {
            rot.col(0) = -rot.col(0);
            rot.col(1) = -rot.col(1);
        }
    }
    localToWorld.leftCols<3>() = rot;
    localToWorld.col(3) = axis.origin;
    // The matrix is a pure rotation, so its transpose is its inverse.
    worldToLocal.leftCols<3>() = rot.transpose();
    worldToLocal.col(3) = -(rot.transpose() * axis.origin);
}

// The world-space counterpart of ClosestPointLocal, working from the axis without the matrices
// except for one fallback direction. A miss may still have written closest and dist2.
int Cone::TestSphere(const Vec3& c, float r, Vec3& closest, float& dist2) const
{
    if (!Usable()) {
        return 0;
    }
    const Vec3& o = axis.origin;
    const Vec3 n = axis.delta / height;
    // Depth of the centre under the base plane; negative when it is above, so adding n * below
    // always lands on the plane.
    const float below = -n.dot(c - o);
    if (below > 0.0f) {
        if (below > r) {
            return 0;
        }
        const Vec3 q = (c - o) + n * below;
        const float ql = q.norm();
        closest = o + (ql > radius ? Vec3(q * (radius / ql)) : q);
        dist2 = (closest - c).squaredNorm();
        return r * r > dist2 ? 1 : 0;
    }
    const Vec3 onPlane = c + n * below;
    const Vec3 q = onPlane - o;
    const float ql = q.norm();
    // A centre on the axis has no sideways direction, so the frame's x axis stands in.
    const Vec3 side = ql > 0.0f ? Vec3(q / ql) : Vec3(localToWorld.col(0));
    const Vec3 rim = o + side * radius;
    const Vec3 apex = o + axis.delta;
    dist2 = Segment(apex, rim - apex).ClosestPoint(c, closest);
    float a;
    const float w = axis.ClosestPoint(c, a);
    const float rh = radius * (1.0f - a);
    const bool inside = rh * rh > w;
    if (r * r > dist2) {
        return inside ? -1 : 1;
    }
    // The sphere does not reach the slant, but a centre inside counts as a hit however small r is.
    if (inside) {
        if (dist2 > below * below) {
            closest = onPlane;
            dist2 = below * below;
        }
        return -1;
    }
    return 0;
}

bool Cone::OverlapsSphere(const Sphere& s, Vec3& closest) const
{
    float d2;
    return TestSphere(s.centre, s.radius, closest, d2) != 0;
}

bool Cone::OverlapsSphereDist(const Sphere& s, Vec3& closest, float& dist2) const
{
    return TestSphere(s.centre, s.radius, closest, dist2) != 0;
}

void Cone::PushFrom(int result, const Vec3& c, float r, const Vec3& closest, Vec3& push) const
{
    const float d = (c - closest).norm();
    if (!(d > 0.0f)) {
        // A centre on the surface has no direction to leave by.
        push = Vec3::Zero();
        return;
    }
    // From outside, the sphere moves away until it just touches: r = 2 and d = 0.5 give a push of
    // 1.5. From inside, it goes towards the surface point and r beyond it, here 2.5.
    push = result == 1 ? Vec3((c - closest) * ((r - d) / d)) : Vec3((closest - c) * ((d + r) / d));
}

bool Cone::PushSphere(const Sphere& s, Vec3& closest, Vec3& push) const
{
    float d2;
    const int result = TestSphere(s.centre, s.radius, closest, d2);
    if (result == 0) {
        return false;
    }
    PushFrom(result, s.centre, s.radius, closest, push);
    return true;
}

bool Cone::ToWorld(bool hit, const Vec3& p, const Vec3& n, Vec3& hitOut, Vec3& normalOut) const
{
    // On a miss the callers' p and n may never have been set, so they are not read and the outputs
    // keep their values.
    if (hit) {
        hitOut = Apply(localToWorld, p);
        normalOut = (localToWorld.leftCols<3>() * n).normalized();
    }
    return hit;
}

bool Cone::IntersectRay(const Ray& ray, Vec3& hit, Vec3& normal) const
{
    Ray local;
    ray.TransformTo(worldToLocal, local);
    Vec3 p, n;
    // ToWorld takes p and n by reference, so it sees what the local test has written into them.
    return ToWorld(IntersectRayLocal(local, p, n), p, n, hit, normal);
}

bool Cone::IntersectSegment(const Segment& seg, Vec3& hit, Vec3& normal) const
{
    Segment local;
    seg.TransformTo(worldToLocal, local);
    Vec3 p, n;
    return ToWorld(IntersectSegmentLocal(local, p, n), p, n, hit, normal);
}

bool Cone::IntersectSegmentInFrame(const Segment& seg, const Matrix43& frame, Vec3& hit, Vec3& normal) const
{
    Segment local;
    // The frame first takes the segment to world space, then worldToLocal takes it to the cone's
    // space, in one matrix.
    seg.TransformTo(ComposeMatrix43(worldToLocal, frame), local);
    Vec3 p, n;
    return ToWorld(IntersectSegmentLocal(local, p, n), p, n, hit, normal);
}

bool Cone::ResolveSphereInFrame(const Sphere& s, const Matrix43& frame, Vec3& closest, Vec3& push) const
{
    if (!Usable()) {
        return false;
    }
    const Vec3 c = Apply(ComposeMatrix43(worldToLocal, frame), s.centre);
    Vec3 local;
    float d2;
    const int side = ClosestPointLocal(c, local, d2);
    // The radius is compared unscaled with a distance in cone space, which presumes a frame
    // without scale.
    const bool hit = side == -1 || s.radius * s.radius > d2;
    if (!hit) {
        return false;
    }
    // The push is worked out between world-space points, so it needs no turning back from cone
    // space.
    const Vec3 worldCentre = Apply(frame, s.centre);
    closest = Apply(localToWorld, local);
    PushFrom(side == -1 ? -1 : 1, worldCentre, s.radius, closest, push);
    return true;
}

} // namespace pel::geom
