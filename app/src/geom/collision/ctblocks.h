#pragma once

// Geometry brings cross products and, with LU, inverse() to every user.
#include <Eigen/Geometry>

// Exact building blocks of the collision shapes. Squared distances unless
// said; segments are start + delta.

namespace pel {

using CTVec3 = Eigen::Vector3f;

// B1: closest point q on a segment to p, parameter t in 0..1. A zero-length
// segment answers its start.
float ClosestPointOnSegment(const CTVec3& start, const CTVec3& delta, const CTVec3& p, float& t, CTVec3& q);

// B2: closest points of two segments without an epsilon; a zero-length
// segment acts as its start point.
float SegmentSegmentDistanceSq(const CTVec3& sA, const CTVec3& dA, const CTVec3& sB, const CTVec3& dB,
                               float& u, float& v, CTVec3& pA, CTVec3& pB);

// B3: the same with degenerate segments (squared length <= 0.0001) taken as
// points. `s` is left unclamped where it is recomputed; pA uses it clamped.
float SegmentSegmentDistanceSqEps(const CTVec3& s1, const CTVec3& d1, const CTVec3& s2, const CTVec3& d2,
                                  float& s, float& t, CTVec3& p1, CTVec3& p2);

// B4: axis (start + delta) against a segment from e0 to e1; the distance
// (not squared) between the written closest points.
float ClosestPointsSegmentSegment(const CTVec3& start, const CTVec3& delta, const CTVec3& e0, const CTVec3& e1,
                                  CTVec3& onAxis, CTVec3& onEdge);

// B5: closest point on triangle abc to p; returns 2 at a vertex, 1 on an
// edge, 0 inside the face.
int ClosestPointOnTriangle(const CTVec3& a, const CTVec3& b, const CTVec3& c, const CTVec3& p, CTVec3& q);

// B6: squared distance from p to the box.
float PointAabbDistanceSq(const CTVec3& p, const CTVec3& min, const CTVec3& max);

// B7: slab test of a ray (origin, direction, inverse direction with 0 for a
// zero component) against a box within 0..tmax; writes the entry distance.
// An axis the ray runs parallel to only asks whether the origin lies
// between that axis's slabs.
bool IntersectRayAabb(const CTVec3& origin, const CTVec3& dir, const CTVec3& invDir, const CTVec3& min,
                      const CTVec3& max, float tmax, float& tnear);

// B8: separating-axis test of the segment start..start+delta and the box.
bool TestSegmentAabb(const CTVec3& start, const CTVec3& delta, const CTVec3& min, const CTVec3& max);

// B9: B8 with the box grown by `radius`.
bool TestCapsuleAabb(const CTVec3& start, const CTVec3& delta, float radius, const CTVec3& min,
                     const CTVec3& max);

// B10: capsule against the box with a contact point: an axis through the
// box gives its entry point; otherwise the nearest of the twelve edges (and
// of the axis ends) within the radius.
bool IntersectCapsuleAabb(const CTVec3& start, const CTVec3& delta, float radius, const CTVec3& min,
                          const CTVec3& max, CTVec3& contact);

// Inverse direction: 1/x per component, 0 where the component is exactly 0.
CTVec3 InverseDirection(const CTVec3& d);

} // namespace pel
