// Free collision tests: overlaps, contacts, plane and frustum tests and bounding boxes.
#include "geom/collision/ctcollide.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <Eigen/Geometry>

#include "geom/segmenttests.h"

namespace pel {

namespace {

CTVec3 V3(const CTVector& v) { return v.head<3>(); }
// The fourth component carries whatever a result needs: 1 for a plain point, 0 for a plane normal,
// or a segment parameter or depth in the contact functions.
CTVector Point(const CTVec3& v, float w) { return CTVector(v.x(), v.y(), v.z(), w); }

// A zero vector comes back unchanged, so a contact whose two points coincide gets a zero normal
// instead of a division by zero.
CTVec3 Unit(const CTVec3& v)
{
    const float sq = v.squaredNorm();
    return sq > 0.0f ? CTVec3(v / std::sqrt(sq)) : v;
}

} // namespace

// The direction must have unit length, since the quadratic drops its leading term. c above 0 means
// the origin is outside and b above 0 that the ray points away. From x = -5 along +x at a unit
// sphere in the origin, b is -5, c is 24 and 25 - 24 leaves a hit.
bool TestRaySphere(const CTVec3& origin, const CTVec3& dir, const CTVec3& centre, float radius)
{
    const CTVec3 m = origin - centre;
    const float b = m.dot(dir);
    const float c = m.dot(m) - radius * radius;
    return !((c > 0.0f && b > 0.0f) || b * b - c < 0.0f);
}

// Gives the same answer as TestRaySphere but settles an origin inside the sphere before looking at
// the direction.
bool TestRaySphereInsideFirst(const CTVec3& origin, const CTVec3& dir, const CTVec3& centre, float radius)
{
    const CTVec3 m = origin - centre;
    const float c = m.dot(m) - radius * radius;
    if (c <= 0.0f) {
        return true;
    }
    const float b = m.dot(dir);
    return !(b > 0.0f || b * b - c < 0.0f);
}

bool TestSegmentSphere(const CTVec3& start, const CTVec3& delta, const CTVec3& centre, float radius)
{
    // The delta is not of unit length, so the quadratic keeps its a term.
    const CTVec3 m = start - centre;
    const float a = delta.dot(delta);
    const float b = m.dot(delta);
    const float c = m.dot(m) - radius * radius;
    // Comes first so that even a zero-length segment inside the sphere counts as a hit.
    if (c <= 0.0f) {
        return true;
    }
    // Outside the sphere, a segment heading away or without length cannot reach it; this also
    // keeps a zero a out of the division below.
    if (b > 0.0f || a <= 0.0f) {
        return false;
    }
    const float disc = b * b - a * c;
    if (disc < 0.0f) {
        return false;
    }
    // The nearer root must fall within the segment. With start x = -3, delta 4 and radius 1, a is
    // 16, b is -12 and c is 8, so the root is (12 - 4) / 16 = 0.5.
    return (-b - std::sqrt(disc)) / a <= 1.0f;
}

// Spheres that just touch count as overlapping.
bool TestSphereSphere(const CTVec3& c1, float r1, const CTVec3& c2, float r2)
{
    return (r1 + r2) * (r1 + r2) >= (c2 - c1).squaredNorm();
}

bool TestSphereCapsule(const CTVec3& centre, float rs, const CTVec3& start, const CTVec3& delta, float rc)
{
    const CTVec3 e = centre - start;
    const float d = e.dot(delta);
    const float dd = delta.dot(delta);
    float sq;
    // A zero-length axis gives d = 0 and is handled here as a sphere at start, so the division by
    // dd below never sees 0.
    if (d <= 0.0f) {
        sq = e.squaredNorm();
    } else if (d >= dd) {
        sq = (centre - (start + delta)).squaredNorm();
    } else {
        // Pythagoras: the squared distance to start less the squared part along the axis leaves
        // the squared distance to the axis.
        sq = e.squaredNorm() - d * d / dd;
    }
    return sq <= (rc + rs) * (rc + rs);
}

bool TestCapsuleRay(const CTVec3& start, const CTVec3& delta, float radius, const CTVec3& origin,
                    const CTVec3& dir)
{
    return SegmentSegmentDistanceSqOnly(start, delta, origin, dir) <= radius * radius;
}

bool TestCapsuleSegment(const CTVec3& start, const CTVec3& delta, float radius, const CTVec3& segStart,
                        const CTVec3& segDelta)
{
    return SegmentSegmentDistanceSqEpsOnly(start, delta, segStart, segDelta) <= radius * radius;
}

// Two capsules meet when their axes come within the sum of the radii; squaring both sides avoids a
// root.
bool TestCapsuleCapsule(const CTVec3& s1, const CTVec3& d1, float r1, const CTVec3& s2, const CTVec3& d2,
                        float r2)
{
    return SegmentSegmentDistanceSqEpsOnly(s1, d1, s2, d2) <= (r1 + r2) * (r1 + r2);
}

bool TestSphereAabb(const CTVec3& centre, float radius, const CTVec3& min, const CTVec3& max)
{
    return PointAabbDistanceSq(centre, min, max) <= radius * radius;
}

bool TestPointInAabb(const CTVec3& p, const CTVec3& min, const CTVec3& max)
{
    return (p.array() >= min.array()).all() && (p.array() <= max.array()).all();
}

bool TestAabbAabb(const CTVec3& min1, const CTVec3& max1, const CTVec3& min2, const CTVec3& max2)
{
    return !((min1.array() > max2.array()).any() || (min2.array() > max1.array()).any());
}

// Moves the sphere into the box's own space, where the box is axis-aligned between localMin and
// localMax. Without an inverse the answer is no overlap. The other box tests below follow the same
// pattern, and radii are read from the transformed copy.
bool TestSphereOBB(const CTSphere& sphere, const CTOBB& box)
{
    const CTMatrix* inv = box.GetInverse();
    if (inv == nullptr) {
        return false;
    }
    CTSphere local;
    sphere.TransformTo(*inv, local);
    return TestSphereAabb(V3(local.centre), local.radius, V3(box.localMin), V3(box.localMax));
}

bool TestCapsuleOBB(const CTCapsule& capsule, const CTOBB& box)
{
    const CTMatrix* inv = box.GetInverse();
    if (inv == nullptr) {
        return false;
    }
    CTCapsule local;
    capsule.TransformTo(*inv, local);
    return TestCapsuleAabb(V3(local.axis.start), V3(local.axis.delta), local.radius, V3(box.localMin),
                           V3(box.localMax));
}

bool TestRayOBB(const CTRay& ray, const CTOBB& box)
{
    const CTMatrix* inv = box.GetInverse();
    if (inv == nullptr) {
        return false;
    }
    CTRay local;
    ray.TransformTo(*inv, local);
    float tnear;
    // 1e15 stands in for an unlimited reach. The inverse direction must hold 0 for a zero
    // component, as IntersectRayAabb expects.
    return IntersectRayAabb(V3(local.origin), V3(local.direction), V3(local.invDirection), V3(box.localMin),
                            V3(box.localMax), 1e15f, tnear);
}

bool TestSegmentOBB(const CTSegment& seg, const CTOBB& box)
{
    const CTMatrix* inv = box.GetInverse();
    if (inv == nullptr) {
        return false;
    }
    CTSegment local;
    TransformSegment(seg, *inv, local);
    return TestSegmentAabb(V3(local.start), V3(local.delta), V3(box.localMin), V3(box.localMax));
}

// Takes half sizes, with mid measured from the box centre, whereas TestSegmentAabb passes doubled
// values to the same routine.
bool TestSegmentAabbHalf(const CTVec3& mid, const CTVec3& halfDelta, const CTVec3& halfExtent)
{
    return geom::SegmentMeetsCentredBox(mid, halfDelta, halfExtent, 0.0001f);
}

bool SphereSegmentContact(const CTVec3& centre, float radius, const CTVec3& start, const CTVec3& delta,
                          CTVector& point, CTVector& normal)
{
    float t;
    CTVec3 q;
    const float d2 = ClosestPointOnSegment(start, delta, centre, t, q);
    if (d2 > radius * radius) {
        return false;
    }
    // The point lies on the segment and carries its parameter in w. The normal runs from the
    // sphere centre towards the segment and carries the depth: radius 2 at distance 1.5 gives 0.5.
    // A centre lying on the segment gives a zero normal and the full radius as depth.
    point = Point(q, t);
    normal = Point(Unit(q - centre), radius - std::sqrt(d2));
    return true;
}

bool CapsuleSegmentContact(const CTVec3& start, const CTVec3& delta, float radius, const CTVec3& segStart,
                           const CTVec3& segDelta, CTVector& point, CTVector& normal)
{
    float s, t;
    CTVec3 pa, pb;
    const float d2 = SegmentSegmentDistanceSqEps(start, delta, segStart, segDelta, s, t, pa, pb);
    if (d2 > radius * radius) {
        return false;
    }
    const CTVec3 n = Unit(pb - pa);
    // The point lies on the capsule's surface, one radius from the axis towards the segment. Its w
    // is the axis parameter, which can lie outside 0..1 because s may be left unclamped.
    point = Point(pa + radius * n, s);
    normal = Point(n, radius - std::sqrt(d2));
    return true;
}

bool CapsuleSphereContact(const CTVec3& start, const CTVec3& delta, float rc, const CTVec3& centre, float rs,
                          CTVector& point)
{
    float t;
    CTVec3 q;
    if (ClosestPointOnSegment(start, delta, centre, t, q) > (rc + rs) * (rc + rs)) {
        return false;
    }
    // Starts at the closest axis point and goes one capsule radius towards the sphere; a centre
    // exactly on the axis yields that axis point itself.
    point = Point(q + rc * Unit(centre - q), 1.0f);
    return true;
}

bool SphereAabbClosest(const CTVec3& centre, float radius, const CTVec3& min, const CTVec3& max, CTVector& point)
{
    if (PointAabbDistanceSq(centre, min, max) > radius * radius) {
        return false;
    }
    // Clamping the centre into the box gives the closest point; a centre already inside is its own
    // answer.
    point = Point(centre.cwiseMax(min).cwiseMin(max), 1.0f);
    return true;
}

bool RayAabbEntry(const CTVec3& origin, const CTVec3& dir, const CTVec3& min, const CTVec3& max, CTVector& point)
{
    float tnear;
    if (!IntersectRayAabb(origin, dir, InverseDirection(dir), min, max, 1e15f, tnear)) {
        return false;
    }
    // tnear counts multiples of dir, so dir need not have unit length. An origin inside the box
    // has tnear 0 and is returned itself.
    point = Point(origin + tnear * dir, 1.0f);
    return true;
}

float PointOBBDistanceSq(const CTVec3& p, const CTOBB& box)
{
    const CTMatrix* inv = box.GetInverse();
    if (inv == nullptr) {
        // Infinity makes a box without an inverse fail a comparison against any finite range.
        return std::numeric_limits<float>::infinity();
    }
    const CTVec3 local = V3(TransformPoint(*inv, Point(p, 1.0f)));
    return PointAabbDistanceSq(local, V3(box.localMin), V3(box.localMax));
}

// Splits the quad along the diagonal p-r, so the corners must be given in order around it. A tie
// keeps the first triangle. The returned code belongs to the winning triangle, so a closest point
// on the diagonal is reported as an edge although it is inside the quad.
int ClosestPointOnQuad(const CTVec3& p, const CTVec3& q, const CTVec3& r, const CTVec3& s, const CTVec3& point,
                       CTVec3& closest)
{
    CTVec3 c1, c2;
    const int r1 = ClosestPointOnTriangle(p, q, r, point, c1);
    const int r2 = ClosestPointOnTriangle(p, r, s, point, c2);
    if ((c2 - point).squaredNorm() < (c1 - point).squaredNorm()) {
        closest = c2;
        return r2;
    }
    closest = c1;
    return r1;
}

float SegmentClosestParameter(const CTVec3& start, const CTVec3& delta, const CTVec3& p)
{
    float t;
    CTVec3 q;
    ClosestPointOnSegment(start, delta, p, t, q);
    return t;
}

float SegmentSegmentDistanceSqOnly(const CTVec3& sA, const CTVec3& dA, const CTVec3& sB, const CTVec3& dB)
{
    float u, v;
    CTVec3 a, b;
    return SegmentSegmentDistanceSq(sA, dA, sB, dB, u, v, a, b);
}

float SegmentSegmentDistanceSqEpsOnly(const CTVec3& sA, const CTVec3& dA, const CTVec3& sB, const CTVec3& dB)
{
    float u, v;
    CTVec3 a, b;
    return SegmentSegmentDistanceSqEps(sA, dA, sB, dB, u, v, a, b);
}

void TransformSegment(const CTSegment& seg, const CTMatrix& m, CTSegment& out)
{
    // Both results are computed before either is written, so seg and out may be the same object.
    const CTVector s = TransformPoint(m, seg.start);
    const CTVector d = TransformDirection(m, seg.delta);
    out.start = s;
    out.delta = d;
}

bool TestSegmentPlane(const CTVec3& start, const CTVec3& delta, const CTPlane& plane, float& t, CTVec3& point)
{
    const CTVec3 n = V3(plane.normal);
    const float denom = n.dot(delta);
    // A segment parallel to the plane is a miss, even when it lies in the plane.
    if (denom == 0.0f) {
        return false;
    }
    const float u = (plane.distance - n.dot(start)) / denom;
    // The negated range test also rejects NaN; t and point are written only on a hit. With normal
    // (0,1,0), distance 2, start y = 0 and delta y = 4, u is 0.5.
    if (!(u >= 0.0f && u <= 1.0f)) {
        return false;
    }
    t = u;
    point = start + u * delta;
    return true;
}

bool TestRayPlane(const CTVec3& origin, const CTVec3& dir, const CTPlane& plane, float& t, CTVec3& point)
{
    const CTVec3 n = V3(plane.normal);
    const float denom = n.dot(dir);
    if (denom == 0.0f) {
        return false;
    }
    const float u = (plane.distance - n.dot(origin)) / denom;
    // A ray has no far end, so only a plane behind the origin is rejected; t counts multiples of
    // dir.
    if (!(u >= 0.0f)) {
        return false;
    }
    t = u;
    point = origin + u * dir;
    return true;
}

namespace {

// The normal is left unscaled because its length cancels in the plane tests' quotient. A triangle
// whose cross product is zero gives a zero normal, which those tests answer with false.
CTPlane TrianglePlane(const CTVec3& a, const CTVec3& b, const CTVec3& c)
{
    const CTVec3 n = (b - a).cross(c - a);
    return CTPlane(Point(n, 0.0f), n.dot(a));
}

} // namespace

// Only the plane through abc is tested, so a hit may lie outside the triangle; a caller that needs
// the triangle itself must check that separately.
bool TestSegmentTrianglePlane(const CTVec3& start, const CTVec3& delta, const CTVec3& a, const CTVec3& b,
                              const CTVec3& c, float& t, CTVec3& point)
{
    return TestSegmentPlane(start, delta, TrianglePlane(a, b, c), t, point);
}

bool TestRayTrianglePlane(const CTVec3& origin, const CTVec3& dir, const CTVec3& a, const CTVec3& b,
                          const CTVec3& c, float& t, CTVec3& point)
{
    return TestRayPlane(origin, dir, TrianglePlane(a, b, c), t, point);
}

void CapsuleAabb(const CTVec3& start, const CTVec3& delta, float radius, CTVec3& min, CTVec3& max, CTVec3& centre)
{
    const CTVec3 end = start + delta;
    // Taking the smaller and larger end on each axis keeps the box valid for a delta pointing in
    // any direction.
    min = start.cwiseMin(end) - CTVec3::Constant(radius);
    max = start.cwiseMax(end) + CTVec3::Constant(radius);
    centre = (min + max) / 2.0f;
}

void AabbFromFloats(const float values[6], CTVec3& min, CTVec3& max, CTVec3& centre)
{
    // The six values are min x, y, z followed by max x, y, z.
    min = CTVec3(values[0], values[1], values[2]);
    max = CTVec3(values[3], values[4], values[5]);
    centre = (min + max) / 2.0f;
}

void FrustumPlanes(const CTMatrix& m, CTPlane planes[6])
{
    // Clip = M p; inside: 0 <= z <= w, -w <= x, y <= w.
    const Eigen::RowVector4f rows[6] = {
        m.row(3) + m.row(0), m.row(3) - m.row(0), m.row(3) + m.row(1),
        m.row(3) - m.row(1), m.row(2),            m.row(3) - m.row(2),
    };
    for (int i = 0; i < 6; ++i) {
        Eigen::Vector4f p = rows[i].transpose();
        const float len = p.head<3>().norm();
        if (len > 0.0f) {
            // Scaling all four components together keeps the plane in place and makes its
            // distances true lengths, which the radius and margin in the tests below depend on.
            p /= len;
        }
        // a x + b y + c z + d >= 0 inside, kept as n . p = -d on the plane.
        planes[i] = CTPlane(CTVector(p.x(), p.y(), p.z(), 0.0f), -p.w());
    }
}

bool SphereInFrustum(const CTPlane planes[6], const CTVec3& centre, float radius)
{
    for (int i = 0; i < 6; ++i) {
        // A sphere is rejected once it lies wholly behind one plane, or just touches it from
        // outside. One near a corner can pass all six planes without meeting the frustum, so true
        // means "not ruled out".
        if (V3(planes[i].normal).dot(centre) - planes[i].distance <= -radius) {
            return false;
        }
    }
    return true;
}

bool PointInFrustum(const CTPlane planes[6], const CTVec3& p, float margin)
{
    for (int i = 0; i < 6; ++i) {
        // A positive margin moves each plane outwards by that distance and a negative one inwards;
        // a point exactly on the limit counts as inside.
        if (V3(planes[i].normal).dot(p) - planes[i].distance + margin < 0.0f) {
            return false;
        }
    }
    return true;
}

// The matrix is a function-local static, so the returned reference can be kept.
const CTMatrix& IdentityMatrix()
{
    static const CTMatrix identity = CTMatrix::Identity();
    return identity;
}

} // namespace pel
