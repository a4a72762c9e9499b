/*
 * Pins down the geometric primitives with small hand-computed cases: type codes, transforms,
 * closest points, overlap tests and push-out queries. The closest-point cases come first because
 * the overlap and push-out results can be read from them: a distance compared with a radius, then
 * a point on the surface along the same direction. Degenerate input, such as zero-length segments,
 * queries on a centre and singular frames, has fixed results rather than being left undefined.
 * Several outputs are checked after a miss too, since callers can see what is left in them.
 */
#include <gtest/gtest.h>

#include "geom/primitive/primitive.h"

namespace {

using namespace pel::geom;

// The left three columns hold the linear part and the fourth the translation, so a point p maps to
// l * p + t.
Matrix43 Affine(const Eigen::Matrix3f& l, const Vec3& t)
{
    Matrix43 m;
    m.leftCols<3>() = l;
    m.col(3) = t;
    return m;
}

Matrix43 ScaleMatrix(float x, float y, float z)
{
    return Affine(Eigen::Vector3f(x, y, z).asDiagonal(), Vec3::Zero());
}

// A Segment is built from an origin and a delta, not two end points. The box reports its centre,
// (-1 + 1) / 2, (-1 + 3) / 2, (-1 + 5) / 2 = (0, 1, 2), and has no stored point to return, hence
// the null origin. For the others GetOrigin must give the address of the member itself, so a
// caller reaches the live value; a capsule gives that of its axis.
TEST(Primitive, TypeCodesAndPositions)
{
    Aabb box(Vec3(-1, -1, -1), Vec3(1, 3, 5));
    Segment seg(Vec3(1, 2, 3), Vec3(4, 0, 0));
    Ray ray(Vec3(4, 5, 6), Vec3(0, 1, 0));
    Sphere sphere(Vec3(7, 8, 9), 1.0f);
    Capsule capsule(Segment(Vec3(-1, 0, 0), Vec3(2, 0, 0)), 0.5f);
    struct Row {
        const BasePrimitive* p;
        int32_t type;
        Vec3 position;
        const Vec3* origin;
    } rows[] = {
        {&box, 4, {0, 1, 2}, nullptr},
        {&seg, 1, {1, 2, 3}, &seg.origin},
        {&ray, 8, {4, 5, 6}, &ray.origin},
        {&sphere, 2, {7, 8, 9}, &sphere.centre},
        {&capsule, 3, {-1, 0, 0}, &capsule.axis.origin},
    };
    for (const Row& r : rows) {
        Vec3 out;
        EXPECT_EQ(r.p->GetType(), r.type);
        EXPECT_EQ(r.p->GetPosition(out), r.position) << r.type;
        EXPECT_EQ(r.p->GetOrigin(), r.origin) << r.type;
    }
    EXPECT_EQ(capsule.axis.GetType(), 1);
}

// Points take the full matrix and directions just its linear part. With scale (2, 3, 1) and shift
// (10, 0, 0), the segment origin (1, 1, 1) becomes (12, 3, 1) while its delta (1, 0, 0) becomes
// (2, 0, 0).
TEST(Primitive, TransformToCarriesEachClass)
{
    const Matrix43 m = Affine(Eigen::Vector3f(2, 3, 1).asDiagonal(), Vec3(10, 0, 0));

    Aabb box(Vec3(0, 0, 0), Vec3(1, 1, 1));
    Aabb boxOut(Vec3(5, 5, 5), Vec3(6, 6, 6));
    box.TransformTo(m, boxOut);
    EXPECT_EQ(boxOut.min, Vec3(5, 5, 5)); // boxes have no transform of their own

    Segment seg(Vec3(1, 1, 1), Vec3(1, 0, 0)), segOut;
    seg.TransformTo(m, segOut);
    EXPECT_EQ(segOut.origin, Vec3(12, 3, 1));
    EXPECT_EQ(segOut.delta, Vec3(2, 0, 0));

    Ray ray(Vec3(0, 1, 0), Vec3(0, 1, 0)), rayOut;
    ray.TransformTo(m, rayOut);
    EXPECT_EQ(rayOut.origin, Vec3(10, 3, 0));
    // The direction is not normalised again, so a ray's direction can change length under a scaled
    // matrix.
    EXPECT_EQ(rayOut.direction, Vec3(0, 3, 0));

    Sphere sphere(Vec3(0, 0, 0), 2.0f), sphereOut;
    sphere.TransformTo(m, sphereOut);
    EXPECT_EQ(sphereOut.centre, Vec3(10, 0, 0));
    // A sphere keeps its radius whatever the scale, unlike the capsule below, whose radius 2
    // becomes 4.
    EXPECT_EQ(sphereOut.radius, 2.0f);

    Capsule capsule(Segment(Vec3(0, 0, 0), Vec3(0, 1, 0)), 2.0f), capsuleOut;
    capsule.TransformTo(m, capsuleOut);
    EXPECT_EQ(capsuleOut.radius, 4.0f); // the x scale alone
    EXPECT_EQ(capsuleOut.axis.delta, Vec3(0, 3, 0));

    // An output of another class is left alone.
    Sphere wrong(Vec3(1, 1, 1), 9.0f);
    seg.TransformTo(m, wrong);
    EXPECT_EQ(wrong.centre, Vec3(1, 1, 1));
}

// The parameter is clamped to 0..1 before the point is taken: (3, 1, 0) projects to 1.5 on the
// first segment, is held at 1, and the squared distance from (2, 0, 0) is 1 + 1 = 2. A segment
// 1e-4 long already counts as a point, so t is 0 even though the query lies beyond its far end. A
// zero-length one behaves the same, without a division.
TEST(Primitive, ClosestPointOnSegment)
{
    struct Row {
        Segment seg;
        Vec3 p;
        float t;
        Vec3 closest;
        float d2;
    } rows[] = {
        {Segment(Vec3(0, 0, 0), Vec3(2, 0, 0)), {3, 1, 0}, 1, {2, 0, 0}, 2},
        {Segment(Vec3(0, 0, 0), Vec3(2, 0, 0)), {-1, 0, 0}, 0, {0, 0, 0}, 1},
        {Segment(Vec3(0, 0, 0), Vec3(2, 0, 0)), {1, 2, 0}, 0.5f, {1, 0, 0}, 4},
        {Segment(Vec3(0, 0, 0), Vec3(1e-4f, 0, 0)), {1, 0, 0}, 0, {0, 0, 0}, 1},
        {Segment(Vec3(5, 5, 5), Vec3(0, 0, 0)), {5, 5, 6}, 0, {5, 5, 5}, 1},
    };
    for (const Row& r : rows) {
        float t = -1;
        Vec3 c;
        EXPECT_FLOAT_EQ(r.seg.ClosestPoint(r.p, t, c), r.d2);
        EXPECT_FLOAT_EQ(t, r.t);
        EXPECT_TRUE(c.isApprox(r.closest) || c == r.closest);
        // The shorter overloads must agree exactly with the full one, not just within a tolerance.
        float t2 = -1;
        Vec3 c2;
        EXPECT_FLOAT_EQ(r.seg.ClosestPoint(r.p, t2), r.d2);
        EXPECT_FLOAT_EQ(r.seg.ClosestPoint(r.p, c2), r.d2);
        EXPECT_EQ(t2, t);
        EXPECT_EQ(c2, c);
    }
}

// The returned s and t may lie outside 0..1 while the points stay on their segments, so callers
// should use the points. In the last row t is held at 1, giving (-4, 2, 0); s is then recomputed
// as -4, but the first point stays at (0, 0, 0), and the squared distance is 16 + 4 = 20. Parallel
// segments have many closest pairs; the overlapping pair here yields the middle one.
TEST(Primitive, ClosestPointsOfTwoSegments)
{
    struct Row {
        Segment a, b;
        float s, t, d2;
        Vec3 c1, c2;
    } rows[] = {
        // both degenerate
        {Segment(Vec3(0, 0, 0), Vec3::Zero()), Segment(Vec3(3, 4, 0), Vec3::Zero()), 0, 0, 25, {0, 0, 0}, {3, 4, 0}},
        // parallel
        {Segment(Vec3(0, 0, 0), Vec3(2, 0, 0)), Segment(Vec3(0, 1, 0), Vec3(2, 0, 0)), 0.5f, 0.5f, 1, {1, 0, 0}, {1, 1, 0}},
        // crossing at a distance of 1
        {Segment(Vec3(-1, 0, 0), Vec3(2, 0, 0)), Segment(Vec3(0, -1, 1), Vec3(0, 2, 0)), 0.5f, 0.5f, 1, {0, 0, 0}, {0, 0, 1}},
        // first degenerate
        {Segment(Vec3(1, 1, 0), Vec3::Zero()), Segment(Vec3(0, 0, 0), Vec3(2, 0, 0)), 0, 0.5f, 1, {1, 1, 0}, {1, 0, 0}},
        // second degenerate: s is not clamped, the point is
        {Segment(Vec3(0, 0, 0), Vec3(1, 0, 0)), Segment(Vec3(3, 1, 0), Vec3::Zero()), 3, 0, 5, {1, 0, 0}, {3, 1, 0}},
        // t above 1 recomputes s
        {Segment(Vec3(0, 0, 0), Vec3(1, 0, 0)), Segment(Vec3(-5, 1, 0), Vec3(1, 1, 0)), -4, 1, 20, {0, 0, 0}, {-4, 2, 0}},
    };
    for (const Row& r : rows) {
        // Left unset on purpose of the check: each path, the degenerate ones included, has to
        // write both parameters.
        float s, t;
        Vec3 c1, c2;
        EXPECT_NEAR(r.a.ClosestPoints(r.b, s, t, c1, c2), r.d2, 1e-5f);
        EXPECT_NEAR(s, r.s, 1e-6f);
        EXPECT_NEAR(t, r.t, 1e-6f);
        EXPECT_TRUE((c1 - r.c1).norm() < 1e-5f) << c1.transpose();
        EXPECT_TRUE((c2 - r.c2).norm() < 1e-5f) << c2.transpose();
    }
}

// The two directions of the same query differ on a miss. The segment's test writes the sphere's
// surface point, whereas the sphere's test leaves the closest point on the segment and does not
// touch the normal.
TEST(Primitive, SegmentSphereAndCapsuleTests)
{
    const Sphere sphere(Vec3(0, 0, 0), 1.0f);
    Vec3 point, normal;
    // Touching exactly at the radius counts.
    const Segment touching(Vec3(-1, 1, 0), Vec3(2, 0, 0));
    EXPECT_TRUE(touching.TestSphere(sphere, point));
    EXPECT_EQ(point, Vec3(0, 1, 0));
    EXPECT_TRUE(sphere.TestSegment(touching, point, normal));
    EXPECT_EQ(normal, Vec3(0, 1, 0));
    EXPECT_EQ(point, Vec3(0, 1, 0));

    const Segment away(Vec3(-1, 2, 0), Vec3(2, 0, 0));
    EXPECT_FALSE(away.TestSphere(sphere, point));
    EXPECT_EQ(point, Vec3(0, 1, 0)); // written whatever the result
    normal = Vec3(9, 9, 9);
    EXPECT_FALSE(sphere.TestSegment(away, point, normal));
    EXPECT_EQ(point, Vec3(0, 2, 0)); // the closest point stays
    EXPECT_EQ(normal, Vec3(9, 9, 9));

    // A segment through the centre: zero direction, surface point = centre.
    const Segment through(Vec3(-1, 0, 0), Vec3(2, 0, 0));
    EXPECT_TRUE(sphere.TestSegment(through, point, normal));
    EXPECT_TRUE(normal.isZero());
    EXPECT_TRUE(point.isZero());

    const Capsule capsule(Segment(Vec3(0, 0, 0), Vec3(0, 4, 0)), 1.0f);
    EXPECT_TRUE(Segment(Vec3(-3, 2, 1), Vec3(6, 0, 0)).TestCapsule(capsule, point));
    EXPECT_TRUE(point.isApprox(Vec3(0, 2, 1)));
    EXPECT_FALSE(Segment(Vec3(-3, 2, 2), Vec3(6, 0, 0)).TestCapsule(capsule, point));

    // The nearest axis point is the end (0, 4, 0), at a distance of sqrt(1.5 * 1.5 + 1), about
    // 1.80, which is under the radius sum of 2. The point returned lies on the capsule's surface,
    // not the sphere's.
    EXPECT_TRUE(Sphere(Vec3(1.5f, 5, 0), 1.0f).TestCapsule(capsule, point));
    EXPECT_TRUE(point.isApprox(Vec3(0, 4, 0) + Vec3(1.5f, 1, 0).normalized()));
    EXPECT_FALSE(Sphere(Vec3(3, 2, 0), 0.9f).TestCapsule(capsule, point));
}

// The push is the surface point minus the query's closest point, so adding it to the query moves
// it out to the surface: (0, 2, 0.5) + (0, 0, 0.5) = (0, 2, 1).
TEST(Primitive, ResolveTests)
{
    const Capsule capsule(Segment(Vec3(0, 0, 0), Vec3(0, 4, 0)), 1.0f);
    Vec3 surface, push;
    ASSERT_TRUE(capsule.ResolveSegment(Segment(Vec3(-3, 2, 0.5f), Vec3(6, 0, 0)), surface, push));
    EXPECT_TRUE(surface.isApprox(Vec3(0, 2, 1)));
    EXPECT_TRUE(push.isApprox(Vec3(0, 0, 0.5f)));
    EXPECT_FALSE(capsule.ResolveSegment(Segment(Vec3(-3, 2, 1.5f), Vec3(6, 0, 0)), surface, push));

    // In a frame moved by (10, 0, 0) and scaled by 2: local radius 1 is 2 in
    // the world.
    const Matrix43 m = Affine(2.0f * Eigen::Matrix3f::Identity(), Vec3(10, 0, 0));
    const Sphere sphere(Vec3(0, 0, 0), 1.0f);
    Matrix43 inv;
    ASSERT_TRUE(InvertMatrix43(m, inv));
    const Matrix43* frames[] = {nullptr, &inv};
    // With a null inverse the method has to derive it from the matrix; a supplied one must give
    // the same results. World (11, 0, 0) is local (0.5, 0, 0), its surface point (1, 0, 0) maps
    // back to (12, 0, 0), and the push of 1 is measured in the world.
    for (const Matrix43* w2l : frames) {
        ASSERT_TRUE(sphere.ResolvePointInFrame(Vec3(11, 0, 0), surface, push, m, w2l));
        EXPECT_TRUE(surface.isApprox(Vec3(12, 0, 0)));
        EXPECT_TRUE(push.isApprox(Vec3(1, 0, 0)));
        EXPECT_FALSE(sphere.ResolvePointInFrame(Vec3(12.5f, 0, 0), surface, push, m, w2l));

        ASSERT_TRUE(sphere.ResolveSegmentInFrame(Segment(Vec3(9, -5, 0), Vec3(0, 10, 0)), surface, push, m, w2l));
        EXPECT_TRUE(surface.isApprox(Vec3(8, 0, 0)));
        EXPECT_TRUE(push.isApprox(Vec3(-1, 0, 0)));

        Vec3 normal;
        ASSERT_TRUE(sphere.TestSegmentInFrame(Segment(Vec3(9, -5, 0), Vec3(0, 10, 0)), surface, normal, m, w2l, nullptr));
        EXPECT_TRUE(surface.isApprox(Vec3(8, 0, 0)));
        // The normal has unit length in the world even though the frame scales by 2.
        EXPECT_TRUE(normal.isApprox(Vec3(-1, 0, 0)));

        // In the world this capsule has radius 1 around x = 10, with y from 0 to 2, so a query at
        // x = 10.5 is pushed by 0.5 to x = 11.
        const Capsule c(Segment(Vec3(0, 0, 0), Vec3(0, 1, 0)), 0.5f);
        ASSERT_TRUE(c.ResolvePointInFrame(Vec3(10.5f, 1, 0), surface, push, m, w2l));
        EXPECT_TRUE(surface.isApprox(Vec3(11, 1, 0)));
        EXPECT_TRUE(push.isApprox(Vec3(0.5f, 0, 0)));
        ASSERT_TRUE(c.ResolveSegmentInFrame(Segment(Vec3(10.5f, 1, -5), Vec3(0, 0, 10)), surface, push, m, w2l));
        EXPECT_TRUE(surface.isApprox(Vec3(11, 1, 0)));
        EXPECT_TRUE(push.isApprox(Vec3(0.5f, 0, 0)));
    }

    // A query on the centre or the axis: zero push, no division.
    ASSERT_TRUE(sphere.ResolvePointInFrame(Vec3(10, 0, 0), surface, push, m, nullptr));
    EXPECT_TRUE(push.isZero());
    EXPECT_EQ(surface, Vec3(10, 0, 0));

    // A frame without an inverse hits nothing.
    const Matrix43 flat = ScaleMatrix(1, 0, 1);
    EXPECT_FALSE(sphere.ResolvePointInFrame(Vec3(0, 0, 0), surface, push, flat, nullptr));
    EXPECT_FALSE(capsule.ResolvePointInFrame(Vec3(0, 0, 0), surface, push, flat, nullptr));
}

// Storage is column by column, so expanding inserts a 0 after each of the first three columns and
// a 1 after the translation; shrinking drops that row again.
TEST(Primitive, SmallMatrixFunctions)
{
    Matrix43 m;
    for (int i = 0; i < 12; ++i) {
        m.data()[i] = static_cast<float>(i + 1);
    }
    Eigen::Matrix4f big;
    ExpandMatrix43(big, m);
    const float expected[16] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 1};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(big.data()[i], expected[i]);
    }
    Matrix43 back;
    ShrinkMatrix44(back, big);
    EXPECT_EQ(back, m);

    Eigen::Vector4f d;
    // The translation (10, 11, 12) must not leak into a direction: a zero vector stays zero, and
    // the x axis returns the first column with w = 0.
    EXPECT_TRUE(TransformDirection44(d, big, Vec3::Zero()).isZero());
    EXPECT_EQ(TransformDirection44(d, big, Vec3(1, 0, 0)), Eigen::Vector4f(1, 2, 3, 0));

    EXPECT_EQ(Clamp01(2.0f), 1.0f);
    EXPECT_EQ(Clamp01(-2.0f), 0.0f);
    EXPECT_EQ(Clamp01(0.25f), 0.25f);
    EXPECT_EQ(DistanceSq(Vec3(1, 2, 3), Vec3(1, 5, 7)), 25.0f);
    Vec3 a(1, 2, 3), b(4, 5, 6);
    Vec3Swap(a, b);
    EXPECT_EQ(a, Vec3(4, 5, 6));
    EXPECT_EQ(b, Vec3(1, 2, 3));
}

} // namespace
