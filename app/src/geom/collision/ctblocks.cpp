// Exact building blocks of the collision shapes: closest points of segments, triangles and boxes.
#include "geom/collision/ctblocks.h"

#include "geom/segmenttests.h"

#include <algorithm>
#include <cmath>

namespace pel {

namespace {

// One tolerance serves three uses: the degenerate-segment limit, the near-parallel check on ray
// direction components and the margin of the segment-box test. Changing it moves all of them.
constexpr float kSegEps = 0.0001f;

float Clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }

// n / d, or 0 where a degenerate triangle makes d zero.
float Ratio(float n, float d) { return d != 0.0f ? n / d : 0.0f; }

} // namespace

// The 0 is a marker that IntersectRayAabb reads as "parallel to this axis"; an infinity there
// could turn into NaN when multiplied by a zero distance.
CTVec3 InverseDirection(const CTVec3& d)
{
    return CTVec3(d.x() != 0.0f ? 1.0f / d.x() : 0.0f, d.y() != 0.0f ? 1.0f / d.y() : 0.0f,
                  d.z() != 0.0f ? 1.0f / d.z() : 0.0f);
}

float ClosestPointOnSegment(const CTVec3& start, const CTVec3& delta, const CTVec3& p, float& t, CTVec3& q)
{
    const float dd = delta.dot(delta);
    // Projects p onto the line and clamps to the ends. With start at the origin, delta (4,0,0) and
    // p (1,2,0), t is 4/16 = 0.25, q is (1,0,0) and the result is 4.
    t = dd > 0.0f ? Clamp01(-(start - p).dot(delta) / dd) : 0.0f;
    q = start + t * delta;
    return (q - p).squaredNorm();
}

float SegmentSegmentDistanceSq(const CTVec3& sA, const CTVec3& dA, const CTVec3& sB, const CTVec3& dB,
                               float& u, float& v, CTVec3& pA, CTVec3& pB)
{
    const CTVec3 r = sA - sB;
    const float hA = dA.dot(dA);
    const float gB = dB.dot(dB);
    const float l = dA.dot(dB);
    const float rA = r.dot(dA);
    const float rB = r.dot(dB);
    if (hA <= 0.0f && gB <= 0.0f) {
        u = v = 0.0f;
    } else if (hA <= 0.0f) {
        u = 0.0f;
        // A is a single point here, so this is its projection onto B.
        v = Clamp01(rB / gB);
    } else if (gB <= 0.0f) {
        v = 0.0f;
        u = Clamp01(-rA / hA);
    } else {
        const float den = gB * hA - l * l;
        // den is 0 for parallel segments, where no single closest pair exists; the middle of A is
        // taken as the starting guess.
        u = den == 0.0f ? 0.5f : Clamp01((l * rB - rA * gB) / den);
        // w is v still multiplied by gB, so the range check against 0 and gB needs no division.
        // When v has to be clamped to an end of B, u is no longer the best match and is projected
        // again from that end.
        const float w = u * l + rB;
        if (w < 0.0f) {
            v = 0.0f;
            u = Clamp01(-rA / hA);
        } else if (w > gB) {
            v = 1.0f;
            u = Clamp01((l - rA) / hA);
        } else {
            v = w / gB;
        }
    }
    pA = sA + u * dA;
    pB = sB + v * dB;
    return (pA - pB).squaredNorm();
}

float SegmentSegmentDistanceSqEps(const CTVec3& s1, const CTVec3& d1, const CTVec3& s2, const CTVec3& d2,
                                  float& s, float& t, CTVec3& p1, CTVec3& p2)
{
    return geom::ClosestSegmentPoints(s1, d1, s2, d2, kSegEps, s, t, p1, p2);
}

float ClosestPointsSegmentSegment(const CTVec3& start, const CTVec3& delta, const CTVec3& e0, const CTVec3& e1,
                                  CTVec3& onAxis, CTVec3& onEdge)
{
    float s, t;
    return std::sqrt(SegmentSegmentDistanceSqEps(start, delta, e0, e1 - e0, s, t, onAxis, onEdge));
}

// Checks the regions around the triangle in order: the corners, then the edges, then the face. The
// later tests rely on the earlier ones having returned. For a (0,0,0), b (4,0,0), c (0,4,0) and p
// (1,1,3), va, vb and vc are 128, 64 and 64, so q is (1,1,0) and the result 0.
int ClosestPointOnTriangle(const CTVec3& a, const CTVec3& b, const CTVec3& c, const CTVec3& p, CTVec3& q)
{
    const CTVec3 ab = b - a;
    const CTVec3 ac = c - a;
    const CTVec3 ap = p - a;
    const float d1 = ab.dot(ap);
    const float d2 = ac.dot(ap);
    if (d1 <= 0.0f && d2 <= 0.0f) {
        q = a;
        return 2;
    }
    const CTVec3 bp = p - b;
    const float d3 = ab.dot(bp);
    const float d4 = ac.dot(bp);
    if (d3 >= 0.0f && d4 <= d3) {
        q = b;
        return 2;
    }
    const CTVec3 cp = p - c;
    const float d5 = ab.dot(cp);
    const float d6 = ac.dot(cp);
    if (d6 >= 0.0f && d5 <= d6) {
        q = c;
        return 2;
    }
    // vc is the unscaled weight of corner c. At or below zero, p lies on or beyond edge ab, and
    // the signs of d1 and d3 confirm that its projection falls between a and b. vb and va do the
    // same for edges ac and bc.
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) {
        q = a + Ratio(d1, d1 - d3) * ab;
        return 1;
    }
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) {
        q = a + Ratio(d2, d2 - d6) * ac;
        return 1;
    }
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f) {
        q = b + Ratio(d4 - d3, (d4 - d3) + (d5 - d6)) * (c - b);
        return 1;
    }
    const float sum = va + vb + vc;
    // The weights are divided by their sum, so a triangle without area that got past the tests
    // above answers with corner a.
    if (sum == 0.0f) {
        q = a;
        return 2;
    }
    q = a + ab * (vb / sum) + ac * (vc / sum);
    return 0;
}

// An axis on which p lies between the bounds adds nothing, so a point inside the box has distance
// 0.
float PointAabbDistanceSq(const CTVec3& p, const CTVec3& min, const CTVec3& max)
{
    float sq = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (p[i] < min[i]) {
            sq += (min[i] - p[i]) * (min[i] - p[i]);
        } else if (p[i] > max[i]) {
            sq += (p[i] - max[i]) * (p[i] - max[i]);
        }
    }
    return sq;
}

bool IntersectRayAabb(const CTVec3& origin, const CTVec3& dir, const CTVec3& invDir, const CTVec3& min,
                      const CTVec3& max, float tmax, float& tnear)
{
    // The order only decides which axis can reject first, not the result.
    static constexpr int kAxes[3] = {0, 2, 1};
    for (int a : kAxes) {
        // A near-parallel ray cannot move into the slab, so starting outside it is a miss. This
        // check must run before the loop below, which skips axes marked 0.
        if (std::fabs(dir[a]) < kSegEps && (origin[a] < min[a] || origin[a] > max[a])) {
            return false;
        }
    }
    // The entry distance only grows and the exit distance only shrinks.
    float tn = 0.0f;
    float tf = tmax;
    for (int a : kAxes) {
        const float inv = invDir[a];
        if (inv == 0.0f || !std::isfinite(inv)) {
            continue; // parallel: settled by the check above
        }
        float t1 = (min[a] - origin[a]) * inv;
        float t2 = (max[a] - origin[a]) * inv;
        if (t1 > t2) {
            std::swap(t1, t2);
        }
        tn = std::max(tn, t1);
        tf = std::min(tf, t2);
        // Written as a negation so that a NaN tmax is rejected as well. From x = -2 along +x, a
        // box from -1 to 1 gives t1 = 1 and t2 = 3, and the entry distance is 1.
        if (!(tn <= tf)) {
            return false;
        }
    }
    tnear = tn;
    return true;
}

// Doubling all three arguments together keeps their proportions: with a box from 0 to 2, start -1
// and delta 4 on one axis, the offset is -2 + 4 - 2 = 0, as the segment's middle is the box
// centre.
bool TestSegmentAabb(const CTVec3& start, const CTVec3& delta, const CTVec3& min, const CTVec3& max)
{
    // Doubled quantities: midpoint offset, full extent, full delta.
    return geom::SegmentMeetsCentredBox(2.0f * start + delta - (min + max), delta, max - min, kSegEps);
}

// The grown box keeps square corners, so it also accepts an axis that passes an edge or corner at
// more than the radius. IntersectCapsuleAabb uses it as an early rejection and measures distances
// afterwards.
bool TestCapsuleAabb(const CTVec3& start, const CTVec3& delta, float radius, const CTVec3& min,
                     const CTVec3& max)
{
    const CTVec3 grow = CTVec3::Constant(radius);
    return TestSegmentAabb(start, delta, min - grow, max + grow);
}

bool IntersectCapsuleAabb(const CTVec3& start, const CTVec3& delta, float radius, const CTVec3& min,
                          const CTVec3& max, CTVec3& contact)
{
    if (!TestCapsuleAabb(start, delta, radius, min, max)) {
        return false;
    }
    // An axis that enters the box: the entry point is the contact.
    const float len = delta.norm();
    // A zero-length axis keeps a zero direction; the ray test then only asks whether the start is
    // in the box and answers distance 0.
    const CTVec3 unit = len > 0.0f ? CTVec3(delta / len) : CTVec3::Zero();
    float tnear;
    // With a unit direction tnear is a true length, so len is the limit that stops the ray at the
    // axis end.
    if (IntersectRayAabb(start, unit, InverseDirection(unit), min, max, len, tnear)) {
        contact = start + tnear * unit;
        return true;
    }
    // Otherwise the nearest edge, or an axis end nearest a face, within the
    // radius; squared distances against squared bounds.
    const float accept = (radius + 0.0001f) * (radius + 0.0001f);
    const float hit = (radius + 0.001f) * (radius + 0.001f);
    // Starting from the accepted bound means that only candidates within it can set the contact,
    // and each later one must be nearer.
    float best = accept;
    bool found = false;
    const CTVec3 corner[2] = {min, max};
    for (int axis = 0; axis < 3; ++axis) {
        const int u = axis == 0 ? 1 : 0;
        const int v = axis == 2 ? 1 : 2;
        for (int k = 0; k < 4; ++k) {
            CTVec3 e0;
            e0[axis] = min[axis];
            // The two bits of k choose min or max on the two other axes, so k = 2 takes min on u
            // and max on v. Four edges for each of three directions cover all twelve.
            e0[u] = corner[k & 1][u];
            e0[v] = corner[k >> 1][v];
            CTVec3 e1 = e0;
            e1[axis] = max[axis];
            float s, t;
            CTVec3 pa, pe;
            const float d2 = SegmentSegmentDistanceSqEps(start, delta, e0, e1 - e0, s, t, pa, pe);
            if (d2 < best) {
                best = d2;
                contact = pe;
                found = true;
            }
        }
    }
    // An end above the middle of a face is nearer to the face than to any edge, so the edge loop
    // alone would miss it. The contact is the end clamped into the box.
    for (const CTVec3& end : {CTVec3(start), CTVec3(start + delta)}) {
        const float d2 = PointAabbDistanceSq(end, min, max);
        if (d2 < best) {
            best = d2;
            contact = end.cwiseMax(min).cwiseMin(max);
            found = true;
        }
    }
    return found && best < hit;
}

} // namespace pel
