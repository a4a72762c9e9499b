// The collision shapes: each kind's placement and its test against every other kind.
#include "geom/collision/ctgeom.h"

#include <cmath>

#include "geom/collision/ctblocks.h"
#include "geom/mathkit.h"

namespace pel {

namespace {

// Far limit handed to IntersectRayAabb for rays, which have no end of their own; the segment test
// passes the segment's length in its place.
constexpr float kRayFar = 1e15f;

CTVec3 GeomV3(const CTVector& v) { return v.head<3>(); }
CTVector GeomPoint(const CTVec3& v, float w = 1.0f) { return CTVector(v.x(), v.y(), v.z(), w); }

// Unit vector of v. A zero vector comes back unchanged, so coincident points give a zero offset
// instead of a division by zero.
CTVec3 GeomUnit(const CTVec3& v)
{
    const float sq = v.squaredNorm();
    return sq > 0.0f ? CTVec3(v / std::sqrt(sq)) : v;
}

} // namespace

// Reads only the upper three rows of m and takes the point's w as 1 whatever it holds, so m has to
// be affine: there is no perspective divide.
CTVector TransformPoint(const CTMatrix& m, const CTVector& p)
{
    const CTVec3 r = m.topLeftCorner<3, 3>() * GeomV3(p) + m.block<3, 1>(0, 3);
    return GeomPoint(r, 1.0f);
}

// Leaves out the translation column and returns w as 0, so moving a shape never changes its
// direction or delta.
CTVector TransformDirection(const CTMatrix& m, const CTVector& d)
{
    return GeomPoint(m.topLeftCorner<3, 3>() * GeomV3(d), 0.0f);
}

// The base answers no test in every slot.
bool CTGeom::TestOBB(const CTOBB&, CTVector&) const { return false; }
bool CTGeom::TestCapsule(const CTCapsule&, CTVector&) const { return false; }
bool CTGeom::TestSphere(const CTSphere&, CTVector&) const { return false; }
bool CTGeom::TestSegment(const CTSegment&, CTVector&) const { return false; }
bool CTGeom::TestRay(const CTRay&, CTVector&) const { return false; }
void CTGeom::TransformTo(const CTMatrix&, CTGeom&) const {}
void CTGeom::TransformTo2(CTGeom&, const CTMatrix&) const {}

const CTVector& CTGeom::GetPosition() const
{
    // Static because a reference is returned. Shapes without their own position, the box and the
    // plane among them, report this vector, whose w is 0 as well.
    static const CTVector zero = CTVector::Zero();
    return zero;
}

// Ray ---------------------------------------------------------------------

void CTRay::Prepare()
{
    // Has to run again after each direct write to direction, since the inverse is stored and not
    // derived on use. A w of 0, as TransformDirection gives, stays 0.
    const CTVec3 inv = InverseDirection(GeomV3(direction));
    invDirection = CTVector(inv.x(), inv.y(), inv.z(), direction.w() != 0.0f ? 1.0f / direction.w() : 0.0f);
}

// The code for a pair lives in one of the two shapes; the ray only swaps the roles, so both call
// orders give the same answer and contact point.
bool CTRay::TestOBB(const CTOBB& other, CTVector& out) const { return other.TestRay(*this, out); }
bool CTRay::TestCapsule(const CTCapsule& other, CTVector& out) const { return other.TestRay(*this, out); }
bool CTRay::TestSphere(const CTSphere& other, CTVector& out) const { return other.TestRay(*this, out); }

void CTRay::TransformTo(const CTMatrix& m, CTGeom& out) const
{
    // The type tag stands in for a runtime class check and is what makes the cast below valid.
    if (out.type != kCTRay) {
        return;
    }
    auto& o = static_cast<CTRay&>(out);
    const CTVector org = TransformPoint(m, origin);
    const CTVector dir = TransformDirection(m, direction);
    o.origin = org;
    o.direction = dir;
    o.Prepare();
    o.type = type;
}

// Segment -----------------------------------------------------------------

bool CTSegment::TestCapsule(const CTCapsule& other, CTVector& out) const { return other.TestSegment(*this, out); }

void CTSegment::TransformTo(const CTMatrix& m, CTGeom& out) const
{
    if (out.type != kCTSegment) {
        return;
    }
    auto& o = static_cast<CTSegment&>(out);
    const CTVector s = TransformPoint(m, start);
    const CTVector d = TransformDirection(m, delta);
    o.start = s;
    o.delta = d;
    o.type = type;
}

// Sphere ------------------------------------------------------------------

void CTSphere::PlaceOnPoint(const CTVector& point)
{
    // Raises the centre along +y by the radius: standing on y = 2 with radius 0.5 puts it at y =
    // 2.5.
    centre = CTVector(point.x(), point.y() + radius, point.z(), 1.0f);
    Prepare();
}

bool CTSphere::TestOBB(const CTOBB& other, CTVector& out) const { return other.TestSphere(*this, out); }

// Solves t² + 2bt + c = 0 for the distance along the ray, which holds only for a unit direction.
// Origin (-5, 0, 0), direction (1, 0, 0) and a radius 1 sphere at zero give b = -5, c = 24, disc =
// 1, t = 4 and the point (-1, 0, 0).
bool CTSphere::TestRay(const CTRay& ray, CTVector& out) const
{
    const CTVec3 m = GeomV3(ray.origin) - GeomV3(centre);
    const CTVec3 dir = GeomV3(ray.direction);
    const float b = m.dot(dir);
    const float c = m.dot(m) - radiusSq;
    // Positive c means the origin is outside and positive b that the ray points away, so no entry
    // lies ahead.
    if (c > 0.0f && b > 0.0f) {
        return false;
    }
    const float disc = b * b - c;
    if (disc < 0.0f) {
        return false;
    }
    // From inside the sphere t is negative: the point lies behind the origin.
    const float t = -b - std::sqrt(disc);
    out = GeomPoint(GeomV3(ray.origin) + t * dir);
    return true;
}

bool CTSphere::TestSegment(const CTSegment& seg, CTVector& out) const
{
    float t;
    CTVec3 q;
    if (ClosestPointOnSegment(GeomV3(seg.start), GeomV3(seg.delta), GeomV3(centre), t, q) > radiusSq) {
        return false;
    }
    // The contact is the segment's point closest to the centre, which may lie inside the sphere
    // and not on its surface.
    out = GeomPoint(q);
    return true;
}

bool CTSphere::TestSphere(const CTSphere& other, CTVector& out) const
{
    const CTVec3 c1 = GeomV3(centre);
    const CTVec3 d = GeomV3(other.centre) - c1;
    const float sum = radius + other.radius;
    const float d2 = d.squaredNorm();
    // Comparing squares spares the root on a miss; spheres that just touch count as a hit.
    if (sum * sum < d2) {
        return false;
    }
    // The middle of the overlap; the first centre when the centres coincide.
    const float dist = std::sqrt(d2);
    // With radii 2 and 1 at distance 2.5 the overlap runs from 1.5 to 2 along the line of centres,
    // and (2.5 - 3) / 2 + 2 = 1.75 is its middle.
    out = d2 > 0.0f ? GeomPoint(c1 + d / dist * ((dist - sum) / 2.0f + radius)) : GeomPoint(c1);
    return true;
}

bool CTSphere::TestCapsule(const CTCapsule& capsule, CTVector& out) const
{
    float t;
    CTVec3 q;
    const float d2 = ClosestPointOnSegment(GeomV3(capsule.axis.start), GeomV3(capsule.axis.delta), GeomV3(centre), t, q);
    const float sum = capsule.radius + radius;
    if (d2 > sum * sum) {
        return false;
    }
    // Halfway between the centre and the axis, whatever the radii. CTCapsule::TestSphere weighs
    // the radii instead, so the contact point depends on which shape is asked.
    out = GeomPoint((GeomV3(centre) + q) / 2.0f);
    return true;
}

void CTSphere::TransformTo(const CTMatrix& m, CTGeom& out) const
{
    if (out.type != kCTSphere) {
        return;
    }
    auto& o = static_cast<CTSphere&>(out);
    o.centre = TransformPoint(m, centre);
    // The radius is copied unscaled, so m should keep lengths.
    o.radius = radius;
    o.radiusSq = radius * radius;
    o.type = type;
}

// Capsule -----------------------------------------------------------------

void CTCapsule::Prepare()
{
    // Both values are caches: call this after changing the axis or radius directly, because the
    // tests below compare against radiusSq.
    radiusSq = radius * radius;
    length = GeomV3(axis.delta).norm();
}

bool CTCapsule::TestOBB(const CTOBB& other, CTVector& out) const { return other.TestCapsule(*this, out); }

bool CTCapsule::TestRay(const CTRay& ray, CTVector& out) const
{
    // The ray counts as the segment origin .. origin + direction.
    float u, v;
    CTVec3 pa, pb;
    const float d2 = SegmentSegmentDistanceSq(GeomV3(axis.start), GeomV3(axis.delta), GeomV3(ray.origin), GeomV3(ray.direction), u,
                                              v, pa, pb);
    if (d2 > radiusSq) {
        return false;
    }
    out = GeomPoint(pb);
    return true;
}

bool CTCapsule::TestSegment(const CTSegment& seg, CTVector& out) const
{
    float s, t;
    CTVec3 pa, pb;
    const float d2 =
        SegmentSegmentDistanceSqEps(GeomV3(axis.start), GeomV3(axis.delta), GeomV3(seg.start), GeomV3(seg.delta), s, t, pa, pb);
    if (d2 > radiusSq) {
        return false;
    }
    // Here w carries the parameter t of the contact along the segment, not the usual 1.
    out = GeomPoint(pb, t);
    return true;
}

bool CTCapsule::TestSphere(const CTSphere& sphere, CTVector& out) const
{
    float t;
    CTVec3 q;
    const float d2 = ClosestPointOnSegment(GeomV3(axis.start), GeomV3(axis.delta), GeomV3(sphere.centre), t, q);
    const float sum = radius + sphere.radius;
    if (d2 > sum * sum) {
        return false;
    }
    const float dist = std::sqrt(d2);
    // When the sphere's centre lies on the axis, GeomUnit yields zero and the contact is the axis
    // point q itself.
    out = GeomPoint(q + GeomUnit(GeomV3(sphere.centre) - q) * ((dist - sum) / 2.0f + radius));
    return true;
}

bool CTCapsule::TestCapsule(const CTCapsule& other, CTVector& out) const
{
    float s, t;
    CTVec3 pa, pb;
    const float d2 = SegmentSegmentDistanceSqEps(GeomV3(axis.start), GeomV3(axis.delta), GeomV3(other.axis.start),
                                                 GeomV3(other.axis.delta), s, t, pa, pb);
    const float sum = radius + other.radius;
    if (d2 > sum * sum) {
        return false;
    }
    out = GeomPoint((pa + pb) / 2.0f);
    return true;
}

void CTCapsule::TransformTo(const CTMatrix& m, CTGeom& out) const
{
    if (out.type != kCTCapsule) {
        return;
    }
    auto& o = static_cast<CTCapsule&>(out);
    const CTVector s = TransformPoint(m, axis.start);
    const CTVector d = TransformDirection(m, axis.delta);
    o.axis.start = s;
    o.axis.delta = d;
    // Radius, its square and the axis length are carried over as they are, which fits only
    // placements that keep lengths.
    o.radius = radius;
    o.radiusSq = radiusSq;
    o.length = length;
    o.type = type;
}

// Box ---------------------------------------------------------------------

CTOBB::CTOBB(const CTVector& lo, const CTVector& hi, const CTMatrix& m)
    : CTGeom(kCTOBB), localMin(lo), localMax(hi), centre((lo + hi) / 2.0f), matrix(m)
{
}

// The result is cached, including a failed inversion, so a singular matrix is not tried again.
// Code that writes matrix directly must call InvalidateInverse, or the old inverse stays in use.
const CTMatrix* CTOBB::GetInverse() const
{
    if (!inverseValid) {
        invertible = InvertMatrix44(matrix, inverse);
        inverseValid = true;
    }
    return invertible ? &inverse : nullptr;
}

void CTOBB::TransformTo(const CTMatrix& m, CTGeom& out) const
{
    if (out.type != kCTOBB) {
        return;
    }
    auto& o = static_cast<CTOBB&>(out);
    const CTMatrix placed = m * matrix;
    o.localMin = localMin;
    o.localMax = localMax;
    // The centre stays in local space like the two corners; only the matrix carries the placement.
    o.centre = (localMin + localMax) / 2.0f;
    o.matrix = placed;
    o.inverseValid = false;
    o.type = type;
}

bool CTOBB::TestRay(const CTRay& ray, CTVector& out) const
{
    const CTMatrix* inv = GetInverse();
    if (inv == nullptr) {
        return false;
    }
    CTRay local;
    // The local direction is not made unit length again, so tnear means the same parameter along
    // the ray in both spaces. TransformTo also prepares the inverse direction that the slab test
    // reads.
    ray.TransformTo(*inv, local);
    float tnear;
    if (!IntersectRayAabb(GeomV3(local.origin), GeomV3(local.direction), GeomV3(local.invDirection), GeomV3(localMin), GeomV3(localMax),
                          kRayFar, tnear)) {
        return false;
    }
    out = TransformPoint(matrix, GeomPoint(GeomV3(local.origin) + tnear * GeomV3(local.direction)));
    return true;
}

bool CTOBB::TestSegment(const CTSegment& seg, CTVector& out) const
{
    const CTMatrix* inv = GetInverse();
    if (inv == nullptr) {
        return false;
    }
    CTSegment local;
    seg.TransformTo(*inv, local);
    const CTVec3 delta = GeomV3(local.delta);
    const float len = delta.norm();
    const CTVec3 unit = GeomUnit(delta);
    float tnear;
    // With a unit direction, tnear is a distance in box space limited by len. A start at x = -3
    // with delta (4, 0, 0) meets a box face at x = -1 at tnear = 2, within len = 4.
    if (!IntersectRayAabb(GeomV3(local.start), unit, InverseDirection(unit), GeomV3(localMin), GeomV3(localMax), len, tnear)) {
        return false;
    }
    out = TransformPoint(matrix, GeomPoint(GeomV3(local.start) + tnear * unit));
    return true;
}

bool CTOBB::TestSphere(const CTSphere& sphere, CTVector& out) const
{
    const CTMatrix* inv = GetInverse();
    if (inv == nullptr) {
        return false;
    }
    const CTVec3 c = GeomV3(TransformPoint(*inv, sphere.centre));
    if (PointAabbDistanceSq(c, GeomV3(localMin), GeomV3(localMax)) > sphere.radius * sphere.radius) {
        return false;
    }
    // Clamping the centre to the box gives the box's nearest point. For a box from -1 to 1 and a
    // centre at (3, 0.5, 0) that is (1, 0.5, 0), at squared distance 4, so radius 2.5 hits. A
    // centre inside the box is its own contact.
    out = TransformPoint(matrix, GeomPoint(c.cwiseMax(GeomV3(localMin)).cwiseMin(GeomV3(localMax))));
    return true;
}

bool CTOBB::TestCapsule(const CTCapsule& capsule, CTVector& out) const
{
    const CTMatrix* inv = GetInverse();
    if (inv == nullptr) {
        return false;
    }
    CTCapsule local;
    // Moving the capsule into box space reduces the test to an axis-aligned box. The radius is
    // used there unscaled, so the box's matrix should not scale; the contact is then taken back
    // through matrix.
    capsule.TransformTo(*inv, local);
    CTVec3 contact;
    if (!IntersectCapsuleAabb(GeomV3(local.axis.start), GeomV3(local.axis.delta), local.radius, GeomV3(localMin),
                              GeomV3(localMax), contact)) {
        return false;
    }
    out = TransformPoint(matrix, GeomPoint(contact));
    return true;
}

} // namespace pel
