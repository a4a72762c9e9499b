/*
 * Calls the free collision functions with inputs worked out by hand: overlap tests, oriented
 * boxes, contact points, planes, then bounding boxes and frustum planes. Apart from the
 * half-extent test, segments and capsule axes are passed as a start and a delta, not as two end
 * points, and the rows where shapes just touch expect a hit. Tests with outputs share one variable
 * across several calls, so its contents are checked directly after the call that wrote them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "geom/collision/ctcollide.h"
#include "geom/mathkit.h"
#include "geom/vectorfixture.h"

namespace {

using namespace pel;
using geomtest::D;
using geomtest::P;
using V = CTVec3;


// Near pairs sit on either side of a limit. Capsules of radius 1 and 1.5 hit with parallel axes
// 2.5 apart and miss at 2.6. The corner sphere is 0.6 out on three axes, so its squared distance
// 1.08 exceeds 1 although no single axis separates it.
TEST(CTCollide, BooleanTests)
{
    const V o(0, 0, 0);
    // The half-extent rows pass the segment's midpoint and half its delta, relative to the box
    // centre: midpoint 3 with half 2.5 reaches down to 0.5, inside the box, and with 1.5 stops at
    // 1.5. In the diagonal row x and y both just overlap, 2 against 1 + 1, and the axis across the
    // segment separates them.
    struct Row {
        const char* name;
        bool got, expected;
    } rows[] = {
        {"ray-sphere hit", TestRaySphere({-5, 0, 0}, {1, 0, 0}, o, 1), true},
        {"ray-sphere away", TestRaySphere({5, 0, 0}, {1, 0, 0}, o, 1), false},
        {"ray-sphere beside", TestRaySphere({-5, 2, 0}, {1, 0, 0}, o, 1), false},
        {"ray-sphere inside, pointing out", TestRaySphere({0.5f, 0, 0}, {1, 0, 0}, o, 1), true},
        {"inside first", TestRaySphereInsideFirst({0.5f, 0, 0}, {1, 0, 0}, o, 1), true},
        {"inside first, away", TestRaySphereInsideFirst({5, 0, 0}, {1, 0, 0}, o, 1), false},
        {"segment-sphere reaching", TestSegmentSphere({-5, 0, 0}, {4.5f, 0, 0}, o, 1), true},
        {"segment-sphere short", TestSegmentSphere({-5, 0, 0}, {3.5f, 0, 0}, o, 1), false},
        {"segment-sphere long delta", TestSegmentSphere({-50, 0, 0}, {100, 0, 0}, o, 1), true},
        {"segment-sphere start inside", TestSegmentSphere({0.5f, 0, 0}, {5, 0, 0}, o, 1), true},
        {"segment-sphere zero delta outside", TestSegmentSphere({3, 0, 0}, {0, 0, 0}, o, 1), false},
        {"sphere-sphere touching", TestSphereSphere(o, 1, {3, 0, 0}, 2), true},
        {"sphere-sphere apart", TestSphereSphere(o, 1, {3.1f, 0, 0}, 2), false},
        {"sphere-capsule side", TestSphereCapsule({1.4f, 1, 0}, 0.5f, {0, 0, 0}, {0, 2, 0}, 1), true},
        {"sphere-capsule beyond end", TestSphereCapsule({0, 3.6f, 0}, 0.5f, {0, 0, 0}, {0, 2, 0}, 1), false},
        {"sphere-capsule zero axis", TestSphereCapsule({1.4f, 0, 0}, 0.5f, {0, 0, 0}, {0, 0, 0}, 1), true},
        {"capsule-ray", TestCapsuleRay({0, 0, 0}, {0, 2, 0}, 1, {-5, 1, 0}, {10, 0, 0}), true},
        {"capsule-ray too short", TestCapsuleRay({0, 0, 0}, {0, 2, 0}, 1, {-5, 1, 0}, {1, 0, 0}), false},
        {"capsule-segment", TestCapsuleSegment({0, 0, 0}, {0, 2, 0}, 1, {-5, 1, 0.9f}, {10, 0, 0}), true},
        {"capsule-capsule", TestCapsuleCapsule({0, 0, 0}, {0, 2, 0}, 1, {2.5f, 0, 0}, {0, 2, 0}, 1.5f), true},
        {"capsule-capsule apart", TestCapsuleCapsule({0, 0, 0}, {0, 2, 0}, 1, {2.6f, 0, 0}, {0, 2, 0}, 1.5f), false},
        {"sphere-box", TestSphereAabb({2, 0, 0}, 1, {-1, -1, -1}, {1, 1, 1}), true},
        {"sphere-box corner", TestSphereAabb({1.6f, 1.6f, 1.6f}, 1, {-1, -1, -1}, {1, 1, 1}), false},
        {"point on box face", TestPointInAabb({1, 0, 0}, {-1, -1, -1}, {1, 1, 1}), true},
        {"point outside", TestPointInAabb({1.01f, 0, 0}, {-1, -1, -1}, {1, 1, 1}), false},
        {"boxes sharing a face", TestAabbAabb({-1, -1, -1}, {1, 1, 1}, {1, -1, -1}, {3, 1, 1}), true},
        {"boxes apart in z", TestAabbAabb({-1, -1, -1}, {1, 1, 1}, {-1, -1, 1.5f}, {1, 1, 3}), false},
        {"half-extent segment", TestSegmentAabbHalf({0, 3, 0}, {0, 2.5f, 0}, {1, 1, 1}), true},
        {"half-extent beside", TestSegmentAabbHalf({0, 3, 0}, {0, 1.5f, 0}, {1, 1, 1}), false},
        {"half-extent diagonal miss", TestSegmentAabbHalf({2, 2, 0}, {1, -1, 0}, {1, 1, 1}), false},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.got, r.expected) << r.name;
    }
}

TEST(CTCollide, OrientedBoxTests)
{
    CTMatrix m = CTMatrix::Identity();
    m.block<3, 1>(0, 3) << 10, 0, 0;
    const CTOBB box(P(-1, -1, -1), P(1, 1, 1), m);
    EXPECT_TRUE(TestSphereOBB(CTSphere(P(11.5f, 0, 0), 0.6f), box));
    EXPECT_FALSE(TestSphereOBB(CTSphere(P(0, 0, 0), 0.6f), box));
    EXPECT_TRUE(TestCapsuleOBB(CTCapsule(P(10, 5, 0), D(0, -10, 0), 0.1f), box));
    EXPECT_TRUE(TestRayOBB(CTRay(P(0, 0, 0), D(1, 0, 0)), box));
    EXPECT_FALSE(TestRayOBB(CTRay(P(0, 3, 0), D(0.995f, 0.0995f, 0)), box)); // beside
    EXPECT_TRUE(TestRayOBB(CTRay(P(10, 5, 0), D(0, -1, 0)), box));             // vertical
    EXPECT_TRUE(TestSegmentOBB(CTSegment(P(8, 0, 0), D(4, 0, 0)), box));
    EXPECT_FALSE(TestSegmentOBB(CTSegment(P(5, 0, 0), D(3, 0, 0)), box));
    EXPECT_FLOAT_EQ(PointOBBDistanceSq(V(13, 0, 0), box), 4.0f);

    CTMatrix flat = CTMatrix::Identity();
    // A zero x scale leaves the matrix without an inverse, so no query can be taken into box
    // space. The tests then answer false, even for a sphere at the centre, and the distance is
    // infinite, which no radius reaches.
    flat(0, 0) = 0;
    const CTOBB singular(P(-1, -1, -1), P(1, 1, 1), flat);
    EXPECT_FALSE(TestSphereOBB(CTSphere(P(0, 0, 0), 1), singular));
    EXPECT_FALSE(TestRayOBB(CTRay(P(-5, 0, 0), D(1, 0, 0)), singular));
    EXPECT_TRUE(std::isinf(PointOBBDistanceSq(V(0, 0, 0), singular)));
}

TEST(CTCollide, ContactTests)
{
    CTVector point, normal;
    // The closest approach to the centre lies halfway along the segment, at (0, 0.5, 0); the
    // contact is that point and not one on the sphere's surface. The fourth components carry a
    // scalar here, not the usual 1 for a point and 0 for a direction.
    ASSERT_TRUE(SphereSegmentContact({0, 0, 0}, 1, {-2, 0.5f, 0}, {4, 0, 0}, point, normal));
    EXPECT_EQ(point, CTVector(0, 0.5f, 0, 0.5f));
    EXPECT_EQ(normal, CTVector(0, 1, 0, 0.5f));
    EXPECT_FALSE(SphereSegmentContact({0, 0, 0}, 1, {-2, 1.5f, 0}, {4, 0, 0}, point, normal));

    ASSERT_TRUE(CapsuleSegmentContact({0, 0, 0}, {0, 4, 0}, 1, {-2, 1, 0.5f}, {4, 0, 0}, point, normal));
    EXPECT_TRUE(point.isApprox(CTVector(0, 1, 1, 0.25f)));
    EXPECT_TRUE(normal.isApprox(CTVector(0, 0, 1, 0.5f)));

    ASSERT_TRUE(CapsuleSphereContact({0, 0, 0}, {0, 4, 0}, 1, {1.5f, 2, 0}, 1, point));
    EXPECT_TRUE(point.isApprox(P(1, 2, 0)));
    EXPECT_FALSE(CapsuleSphereContact({0, 0, 0}, {0, 4, 0}, 1, {2.5f, 2, 0}, 1, point));

    ASSERT_TRUE(SphereAabbClosest({0, 3, 0}, 2.5f, {-1, -1, -1}, {1, 1, 1}, point));
    EXPECT_EQ(point, P(0, 1, 0));
    ASSERT_TRUE(RayAabbEntry({-5, 0, 0}, {1, 0, 0}, {-1, -1, -1}, {1, 1, 1}, point));
    EXPECT_EQ(point, P(-1, 0, 0));
    EXPECT_FALSE(RayAabbEntry({-5, 2, 0}, {1, 0, 0}, {-1, -1, -1}, {1, 1, 1}, point));

    V closest;
    EXPECT_EQ(ClosestPointOnQuad({0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0.5f, 1.5f, 1}, closest), 0);
    EXPECT_TRUE(closest.isApprox(V(0.5f, 1.5f, 0)));
    EXPECT_EQ(ClosestPointOnQuad({0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {-1, 3, 0}, closest), 2);
    EXPECT_TRUE(closest.isApprox(V(0, 2, 0)));
    EXPECT_FLOAT_EQ(SegmentClosestParameter({0, 0, 0}, {4, 0, 0}, {1, 5, 0}), 0.25f);
    // With a zero delta the projection would divide 0 by 0; the start, parameter 0, is the answer.
    EXPECT_FLOAT_EQ(SegmentClosestParameter({0, 0, 0}, {0, 0, 0}, {1, 5, 0}), 0.0f);

    EXPECT_FLOAT_EQ(SegmentSegmentDistanceSqOnly({0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {2, 0, 0}), 1.0f);
    EXPECT_FLOAT_EQ(SegmentSegmentDistanceSqEpsOnly({0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {2, 0, 0}), 1.0f);
    CTSegment out;
    CTMatrix m = CTMatrix::Identity();
    m(0, 3) = 3;
    TransformSegment(CTSegment(P(1, 0, 0), D(0, 1, 0)), m, out);
    EXPECT_EQ(out.start, P(4, 0, 0));
    EXPECT_EQ(out.delta, D(0, 1, 0));
}

TEST(CTCollide, PlaneTests)
{
    const CTPlane ground(D(0, 1, 0), 2.0f); // y = 2
    float t;
    V p;
    ASSERT_TRUE(TestSegmentPlane({0, 5, 0}, {0, -4, 0}, ground, t, p));
    EXPECT_FLOAT_EQ(t, 0.75f);
    EXPECT_EQ(p, V(0, 2, 0));
    EXPECT_FALSE(TestSegmentPlane({0, 5, 0}, {0, -2, 0}, ground, t, p));
    EXPECT_FALSE(TestSegmentPlane({0, 5, 0}, {1, 0, 0}, ground, t, p)); // parallel
    ASSERT_TRUE(TestRayPlane({0, 5, 0}, {0, -1, 0}, ground, t, p));
    EXPECT_FLOAT_EQ(t, 3.0f);
    EXPECT_FALSE(TestRayPlane({0, 5, 0}, {0, 1, 0}, ground, t, p));
    EXPECT_FALSE(TestRayPlane({0, 5, 0}, {1, 0, 0}, ground, t, p));

    // The triangle's plane is not normalised; the parameter is the same.
    const V a(0, 2, 0), b(0, 2, 4), c(4, 2, 0);
    // The point (10, 2, 10) is well outside the triangle, so just its plane counts. The normal
    // from the corners is 16 long, which cancels: 16 times -3 over 16 times -4.
    ASSERT_TRUE(TestSegmentTrianglePlane({10, 5, 10}, {0, -4, 0}, a, b, c, t, p));
    EXPECT_FLOAT_EQ(t, 0.75f);
    EXPECT_TRUE(p.isApprox(V(10, 2, 10)));
    ASSERT_TRUE(TestRayTrianglePlane({1, 0, 1}, {0, 1, 0}, a, b, c, t, p));
    EXPECT_FLOAT_EQ(t, 2.0f);
}

TEST(CTCollide, BoxesAndFrustum)
{
    V mn, mx, centre;
    // The delta runs backwards in x, so the corners have to come from a minimum and maximum of
    // both ends, (1, 2, 3) and (-1, 4, 3), before growing by 0.5.
    CapsuleAabb({1, 2, 3}, {-2, 2, 0}, 0.5f, mn, mx, centre);
    EXPECT_EQ(mn, V(-1.5f, 1.5f, 2.5f));
    EXPECT_EQ(mx, V(1.5f, 4.5f, 3.5f));
    EXPECT_EQ(centre, V(0, 3, 3));
    const float six[6] = {0, 0, 0, 2, 4, 6};
    AabbFromFloats(six, mn, mx, centre);
    EXPECT_EQ(centre, V(1, 2, 3));

    // A left-handed perspective looking down +z, depth 0..1 over 1..100.
    const float n = 1.0f, f = 100.0f;
    CTMatrix proj = CTMatrix::Zero();
    proj(0, 0) = 1.0f;
    proj(1, 1) = 1.0f;
    proj(2, 2) = f / (f - n);
    // Clip w is the view z, so depth is (100z - 100) / 99z: 0 at z = 1 and 1 at z = 100.
    proj(2, 3) = -n * f / (f - n);
    proj(3, 2) = 1.0f;
    CTMatrix view;
    MakeLookAtMatrix(view, {0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    CTPlane planes[6];
    FrustumPlanes(proj * view, planes);
    // Unit normals make a plane's value a true distance, which the radius comparisons below depend
    // on.
    for (const CTPlane& p : planes) {
        EXPECT_NEAR(p.normal.head<3>().norm(), 1.0f, 1e-5f);
    }
    struct Row {
        V centre;
        float radius;
        bool inside;
    } rows[] = {
        {{0, 0, 10}, 1, true},  {{0, 0, -5}, 1, false}, {{0, 0, 0.5f}, 0.4f, false},
        {{0, 0, 0.5f}, 0.6f, true}, {{20, 0, 10}, 1, false}, {{10.5f, 0, 10}, 1, true},
        {{0, 0, 150}, 10, false},
    };
    // The side planes run at 45 degrees, x = z. At depth 10 a centre at x = 10.5 is 0.5 / 1.414 =
    // 0.35 outside, within its radius of 1, while x = 20 is 7.07 outside.
    for (const Row& r : rows) {
        EXPECT_EQ(SphereInFrustum(planes, r.centre, r.radius), r.inside) << r.centre.transpose();
    }
    EXPECT_TRUE(PointInFrustum(planes, {0, 0, 50}, 0));
    EXPECT_FALSE(PointInFrustum(planes, {0, 11, 10}, 0));
    EXPECT_TRUE(PointInFrustum(planes, {0, 11, 10}, 1.0f));
    EXPECT_TRUE(IdentityMatrix().isIdentity());
    EXPECT_EQ(&IdentityMatrix(), &IdentityMatrix());
}

} // namespace
