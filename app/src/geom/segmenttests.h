#pragma once

#include <Eigen/Core>

namespace pel::geom {

// Squared distance between the segments p1 + s d1 and p2 + t d2, with their
// closest points c1 and c2. A segment whose squared length is at most eps
// counts as its start point. s is left unclamped when the second segment
// is a point or its clamp moved it; c1 uses s clamped to 0..1.
float ClosestSegmentPoints(const Eigen::Vector3f& p1, const Eigen::Vector3f& d1, const Eigen::Vector3f& p2,
                           const Eigen::Vector3f& d2, float eps, float& s, float& t, Eigen::Vector3f& c1,
                           Eigen::Vector3f& c2);

// The slab and cross-axis test of a segment against a box centred at the
// origin: m is the segment's midpoint, d half its delta and e the box's half
// extent, all in one scale (doubled values work as well). eps widens the
// cross axes so a segment nearly parallel to one is not lost.
bool SegmentMeetsCentredBox(const Eigen::Vector3f& m, const Eigen::Vector3f& d, const Eigen::Vector3f& e, float eps);

} // namespace pel::geom
