// Triangle strips of the debug shapes: sphere, capsule, cone, tapered capsule and cube.
#include "geom/primitive/meshes/tessellate.h"

#include <cmath>

#include "geom/mathkit.h"
#include "render/draw2d/clinerender.h"

namespace pel {

namespace {

using geom::Vec3;

// Fills vertex lists that draw each debug shape as one continuous triangle strip. The round
// surfaces are swept ring by ring, alternating between points of two neighbouring rings, while the
// cube comes from a fixed corner table. Shapes with an axis are built around local z in a frame
// placed at the axis origin, then carried into the shape's space by Carry. The cone also appends
// its outline to the line renderer it is given, so its caller must note the line count beforehand.
constexpr float kTurn = 6.2831855f;
constexpr float kHalfTurn = 3.1415927f;

Vec3 Carry(const Eigen::Matrix4f& m, const Vec3& p) { return (m * Eigen::Vector4f(p.x(), p.y(), p.z(), 1.0f)).head<3>(); }

// The basis along the axis, at its origin.
Eigen::Matrix4f AxisBasis(const geom::Segment& axis)
{
    Vec3 d = axis.delta;
    // The direction is normalised so that the basis carries no scale; otherwise the axis length
    // would stretch the radii.
    Vec3Normalize(d);
    Eigen::Matrix4f b;
    geom::MakeBasisMatrix(d, b, axis.origin);
    return b;
}

struct SinCos {
    float s;
    float c;
};

SinCos Angle(float a)
{
    SinCos r{};
    ScalarSinCos(r.s, r.c, a);
    return r;
}

} // namespace

// Makes n / 2 bands from pole to pole, so n should be even: n = 32 gives 16 bands of 64 vertices,
// 1024 in all.
void TessellateSphere(std::vector<Vec3>& out, int n)
{
    out.clear();
    const float step = kTurn / static_cast<float>(n);
    for (int i = 0; i < n / 2; ++i) {
        const SinCos t0 = Angle(static_cast<float>(i) * step);
        const SinCos t1 = Angle(static_cast<float>(i + 1) * step);
        // Stops before n, yet the seam is closed: the strip runs on into the next band, whose
        // first vertices lie at angle 0. At the poles the ring shrinks to a point, so nothing is
        // left open there.
        for (int j = 0; j < n; ++j) {
            const SinCos ph = Angle(static_cast<float>(j) * step);
            out.emplace_back(t0.s * ph.c, t0.c, -t0.s * ph.s);
            out.emplace_back(t1.s * ph.c, t1.c, -t1.s * ph.s);
        }
    }
}

// Sweeps a sphere split at its equator, with the far half moved along the axis. n should be a
// multiple of 4, so that a ring falls on the equator at step q.
void TessellateCapsule(std::vector<Vec3>& out, const geom::Capsule& capsule, int n)
{
    out.clear();
    const Eigen::Matrix4f b = AxisBasis(capsule.axis);
    const Vec3& v = capsule.axis.delta;
    const float r = capsule.radius;
    const float step = kTurn / static_cast<float>(n);
    const int h = n / 2;
    const int q = n / 4;
    for (int i = 0; i <= h; ++i) {
        // One extra pass, i == q, makes the side wall, and later passes step back by one to make
        // up for it. For n = 32, u runs 0 to 7 for the near cap, 8 for the wall and 8 to 15 for
        // the far cap.
        const int u = i <= q ? i : i - 1;
        const float a0 = static_cast<float>(u) * step;
        const float a1 = i == q ? a0 : static_cast<float>(u + 1) * step;
        const SinCos t0 = Angle(a0);
        const SinCos t1 = Angle(a1);
        for (int j = 0; j <= n; ++j) {
            const SinCos ph = Angle(static_cast<float>(j) * step);
            Vec3 p0 = Carry(b, Vec3(-r * t0.s * ph.c, r * t0.s * ph.s, -r * t0.c));
            Vec3 p1 = Carry(b, Vec3(-r * t1.s * ph.c, r * t1.s * ph.s, -r * t1.c));
            // In the wall pass p0 is moved to the far end and p1 is not, so the same equator angle
            // spans the length of the axis.
            if (i >= q) {
                p0 += v;
            }
            if (i > q) {
                p1 += v;
            }
            out.push_back(p0);
            out.push_back(p1);
        }
    }
}

void TessellateCone(std::vector<Vec3>& out, const geom::Cone& cone, int n, CLineRender& lines)
{
    out.clear();
    const Color4f white{};
    const Eigen::Matrix4f b = AxisBasis(cone.axis);
    const Vec3 apex = cone.axis.origin + cone.axis.delta;
    const float r = cone.radius;
    const float step = kTurn / static_cast<float>(n);
    std::vector<Vec3> kept;
    Vec3 last = Vec3::Zero();
    for (int j = 0; j <= n; ++j) {
        const SinCos ph = Angle(static_cast<float>(j) * step);
        const Vec3 ring = Carry(b, Vec3(r * ph.s, r * ph.c, 0.0f));
        out.push_back(apex);
        out.push_back(ring);
        if (j >= 1) {
            // The first ring point has no predecessor, so the circle starts at j = 1 and closes at
            // j = n.
            lines.AddLine(last, ring, white, white);
        }
        if (j % 4 == 0) {
            kept.push_back(ring);
        }
        last = ring;
    }
    for (int j = 0; j < n; ++j) {
        const int m = j / 2;
        // Zigzags across the base without a centre vertex: for n = 32, k runs 32, 1, 31, 2, 30 and
        // on to 16. Starting at n repeats the last side point, so the triangles joining side and
        // base have no area.
        const int k = j % 2 == 1 ? m + 1 : n - m;
        const SinCos a = Angle(static_cast<float>(k) * step);
        out.push_back(Carry(b, Vec3(r * a.s, r * a.c, 0.0f)));
    }
    // For n = 32 there are 9 kept points, and kept[0] and kept[4] are 16 steps, half a turn,
    // apart. The second bound stops the lookup running past the list for small n.
    for (std::size_t c = 0; c < static_cast<std::size_t>(n / 8) && c + 4 < kept.size(); ++c) {
        lines.AddLine(kept[c], kept[c + 4], white, white);
        lines.AddLine(kept[c], apex, white, white);
        lines.AddLine(kept[c + 4], apex, white, white);
    }
    lines.AddLine(cone.axis.origin, apex, white, white);
}

// Sweeps k from n / 2 to 3n / 2, a half turn in profile from the near tip to the far tip. The axis
// must be longer than the difference of the radii, or a denominator in ring can reach zero or turn
// negative.
void TessellateTaperedCapsule(std::vector<Vec3>& out, const geom::TaperedCapsule& capsule, int n)
{
    out.clear();
    const Eigen::Matrix4f b = AxisBasis(capsule.axis);
    const float w = capsule.axis.delta.norm();
    const float r0 = capsule.radius;
    const float r1 = capsule.endRadius;
    // Kept in this order: the outline of the same shape rounds alike.
    const float e = ((r1 - r0) + w) - w;
    const float f = ((r0 - r1) + w) - w;
    const float step = kTurn / static_cast<float>(n);
    auto ring = [&](int k, float& axial, float& radial) {
        const float al = (static_cast<float>(k) * kHalfTurn) / static_cast<float>(n);
        const float sn = std::sin(al);
        const float cs = std::cos(al);
        if (k <= n) {
            // With equal radii e is 0 and this factor is 1, which leaves a plain round cap;
            // unequal radii stretch or flatten it.
            const float ee = w / (e * sn + w);
            axial = -(r0 * sn * ee);
            radial = r0 * cs * ee;
        } else {
            const float ee = w / (w - f * sn);
            axial = w - r1 * sn * ee;
            radial = r1 * cs * ee;
        }
    };
    // The pass i == n joins the near cap's widest ring to the first ring beyond the far one, and
    // so forms the side wall.
    for (int i = n / 2; i < n + n / 2; ++i) {
        float ax0, rad0, ax1, rad1;
        ring(i, ax0, rad0);
        ring(i + 1, ax1, rad1);
        for (int j = 0; j <= n; ++j) {
            const SinCos ph = Angle(static_cast<float>(j) * step);
            out.push_back(Carry(b, Vec3(rad0 * ph.c, -rad0 * ph.s, ax0)));
            out.push_back(Carry(b, Vec3(rad1 * ph.c, -rad1 * ph.s, ax1)));
        }
    }
}

void BuildBoxStrip(std::vector<Vec3>& out)
{
    static const Vec3 corners[8] = {{-1, -1, -1}, {-1, -1, 1}, {1, -1, -1}, {1, -1, 1},
                                    {1, 1, -1},   {1, 1, 1},   {-1, 1, -1}, {-1, 1, 1}};
    // The first ten entries wrap the four sides around z. Then 1, 7, 3, 5 cover the face at z = 1
    // and 4, 2, 6, 0 the one at z = -1; the repeated 1, 5 and 4 make the empty triangles between
    // them.
    static const int order[20] = {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 1, 7, 3, 5, 5, 4, 4, 2, 6, 0};
    out.clear();
    for (int i : order) {
        out.push_back(corners[i]);
    }
}

} // namespace pel
