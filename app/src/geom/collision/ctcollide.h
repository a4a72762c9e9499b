#pragma once

#include "geom/collision/ctblocks.h"
#include "geom/collision/ctgeom.h"

// Free collision tests beside the shape family: overlap tests without
// contact points, a few with contact data, plane and frustum tests and
// bounding boxes. Spheres are centre and radius, segments and rays origin
// and delta or direction, capsules axis start, delta and radius, boxes
// minimum and maximum.

namespace pel {

// Boolean overlap tests. Ray directions are of unit length.
bool TestRaySphere(const CTVec3& origin, const CTVec3& dir, const CTVec3& centre, float radius);
bool TestRaySphereInsideFirst(const CTVec3& origin, const CTVec3& dir, const CTVec3& centre, float radius);
bool TestSegmentSphere(const CTVec3& start, const CTVec3& delta, const CTVec3& centre, float radius);
bool TestSphereSphere(const CTVec3& c1, float r1, const CTVec3& c2, float r2);
bool TestSphereCapsule(const CTVec3& centre, float rs, const CTVec3& start, const CTVec3& delta, float rc);
bool TestCapsuleRay(const CTVec3& start, const CTVec3& delta, float radius, const CTVec3& origin,
                    const CTVec3& dir);
bool TestCapsuleSegment(const CTVec3& start, const CTVec3& delta, float radius, const CTVec3& segStart,
                        const CTVec3& segDelta);
bool TestCapsuleCapsule(const CTVec3& s1, const CTVec3& d1, float r1, const CTVec3& s2, const CTVec3& d2,
                        float r2);
bool TestSphereAabb(const CTVec3& centre, float radius, const CTVec3& min, const CTVec3& max);
bool TestPointInAabb(const CTVec3& p, const CTVec3& min, const CTVec3& max);
bool TestAabbAabb(const CTVec3& min1, const CTVec3& max1, const CTVec3& min2, const CTVec3& max2);
// Against a placed box; a box without an inverse matrix hits nothing.
bool TestSphereOBB(const CTSphere& sphere, const CTOBB& box);
bool TestCapsuleOBB(const CTCapsule& capsule, const CTOBB& box);
bool TestRayOBB(const CTRay& ray, const CTOBB& box);
bool TestSegmentOBB(const CTSegment& seg, const CTOBB& box);
// Segment by midpoint offset from the box centre and half delta, box by
// half extents.
bool TestSegmentAabbHalf(const CTVec3& mid, const CTVec3& halfDelta, const CTVec3& halfExtent);

// Tests with results. Points carry a fourth float as each says.
// point.w = segment parameter; normal.w = depth (radius - distance).
bool SphereSegmentContact(const CTVec3& centre, float radius, const CTVec3& start, const CTVec3& delta,
                          CTVector& point, CTVector& normal);
// point on the capsule surface, point.w = axis parameter; normal.w = depth.
bool CapsuleSegmentContact(const CTVec3& start, const CTVec3& delta, float radius, const CTVec3& segStart,
                           const CTVec3& segDelta, CTVector& point, CTVector& normal);
bool CapsuleSphereContact(const CTVec3& start, const CTVec3& delta, float rc, const CTVec3& centre, float rs,
                          CTVector& point);
bool SphereAabbClosest(const CTVec3& centre, float radius, const CTVec3& min, const CTVec3& max, CTVector& point);
// A ray or a segment (taken as a ray) against the box: the entry point.
bool RayAabbEntry(const CTVec3& origin, const CTVec3& dir, const CTVec3& min, const CTVec3& max, CTVector& point);
// Squared distance from p to the placed box; a box without an inverse is
// infinitely far.
float PointOBBDistanceSq(const CTVec3& p, const CTOBB& box);
int ClosestPointOnQuad(const CTVec3& p, const CTVec3& q, const CTVec3& r, const CTVec3& s, const CTVec3& point,
                       CTVec3& closest);
float SegmentClosestParameter(const CTVec3& start, const CTVec3& delta, const CTVec3& p);
// Squared distance alone of B2 and B3.
float SegmentSegmentDistanceSqOnly(const CTVec3& sA, const CTVec3& dA, const CTVec3& sB, const CTVec3& dB);
float SegmentSegmentDistanceSqEpsOnly(const CTVec3& sA, const CTVec3& dA, const CTVec3& sB, const CTVec3& dB);
void TransformSegment(const CTSegment& seg, const CTMatrix& m, CTSegment& out);

// Plane tests; a segment or ray parallel to the plane never hits.
bool TestSegmentPlane(const CTVec3& start, const CTVec3& delta, const CTPlane& plane, float& t, CTVec3& point);
bool TestRayPlane(const CTVec3& origin, const CTVec3& dir, const CTPlane& plane, float& t, CTVec3& point);
bool TestSegmentTrianglePlane(const CTVec3& start, const CTVec3& delta, const CTVec3& a, const CTVec3& b,
                              const CTVec3& c, float& t, CTVec3& point);
bool TestRayTrianglePlane(const CTVec3& origin, const CTVec3& dir, const CTVec3& a, const CTVec3& b,
                          const CTVec3& c, float& t, CTVec3& point);

// Bounding boxes and the frustum.
void CapsuleAabb(const CTVec3& start, const CTVec3& delta, float radius, CTVec3& min, CTVec3& max, CTVec3& centre);
// minx, miny, minz, maxx, maxy, maxz.
void AabbFromFloats(const float values[6], CTVec3& min, CTVec3& max, CTVec3& centre);
// The six planes (inside: normal . p > distance) of a view-projection
// matrix with a 0..1 depth range, normals of unit length.
void FrustumPlanes(const CTMatrix& viewProjection, CTPlane planes[6]);
bool SphereInFrustum(const CTPlane planes[6], const CTVec3& centre, float radius);
bool PointInFrustum(const CTPlane planes[6], const CTVec3& p, float margin);
const CTMatrix& IdentityMatrix();

} // namespace pel
