// Closest points of two segments and the segment-against-box slab test.
#include "geom/segmenttests.h"

#include <algorithm>
#include <cmath>

namespace pel::geom {

namespace {

// Answers two geometric queries and keeps no state between calls. The closest-point query solves
// for a position on one segment, derives the position on the other from it, and solves the first
// again when the second had to be clamped. The box query looks for an axis that separates the
// segment from the box and reports a hit when none of its six axes does.
float Unit(float x) { return std::clamp(x, 0.0f, 1.0f); }

} // namespace

float ClosestSegmentPoints(const Eigen::Vector3f& p1, const Eigen::Vector3f& d1, const Eigen::Vector3f& p2,
                           const Eigen::Vector3f& d2, float eps, float& s, float& t, Eigen::Vector3f& c1,
                           Eigen::Vector3f& c2)
{
    const Eigen::Vector3f r = p1 - p2;
    const float a = d1.dot(d1);
    const float e = d2.dot(d2);
    const float f = d2.dot(r);
    if (a <= eps && e <= eps) {
        s = t = 0.0f;
        c1 = p1;
        c2 = p2;
        return (c1 - c2).squaredNorm();
    }
    if (a <= eps) {
        s = 0.0f;
        t = Unit(f / e);
    } else {
        const float c = d1.dot(r);
        if (e <= eps) {
            t = 0.0f;
            s = -c / a;
        } else {
            const float b = d1.dot(d2);
            const float den = a * e - b * b;
            // Parallel segments give a zero den, where the quotient has no meaning, so the middle
            // of the first segment is the starting guess. The t below is then worked out from
            // whichever s was chosen.
            s = den != 0.0f ? Unit((b * f - c * e) / den) : 0.5f;
            t = (b * s + f) / e;
            if (t < 0.0f) {
                t = 0.0f;
                s = -c / a;
            } else if (t > 1.0f) {
                t = 1.0f;
                // With t held at 1 the target is the point p2 + d2, and this projects it onto the
                // first line. The result may leave 0..1, hence the clamp where c1 is formed.
                s = (b - c) / a;
            }
        }
    }
    c1 = p1 + Unit(s) * d1;
    c2 = p2 + t * d2;
    return (c1 - c2).squaredNorm();
}

bool SegmentMeetsCentredBox(const Eigen::Vector3f& m, const Eigen::Vector3f& d, const Eigen::Vector3f& e, float eps)
{
    float adx = std::fabs(d.x());
    if (std::fabs(m.x()) > e.x() + adx) {
        return false;
    }
    float ady = std::fabs(d.y());
    if (std::fabs(m.y()) > e.y() + ady) {
        return false;
    }
    float adz = std::fabs(d.z());
    if (std::fabs(m.z()) > e.z() + adz) {
        return false;
    }
    // The three face tests above use the unpadded values. For a positive eps the padding only
    // raises the limits below, so it can turn a miss on a cross axis into a hit but not the
    // reverse.
    adx += eps;
    ady += eps;
    adz += eps;
    if (std::fabs(m.y() * d.z() - m.z() * d.y()) > e.y() * adz + e.z() * ady) {
        return false;
    }
    if (std::fabs(m.z() * d.x() - m.x() * d.z()) > e.x() * adz + e.z() * adx) {
        return false;
    }
    return std::fabs(m.x() * d.y() - m.y() * d.x()) <= e.x() * ady + e.y() * adx;
}

} // namespace pel::geom
