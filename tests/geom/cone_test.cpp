/*
 * Checks ray, segment and sphere tests against a cone built from a base-to-apex segment and a base
 * radius. The Local methods work in a space with the base at the origin and the apex up the y
 * axis; later tests use turned and shifted cones, whose hits and normals are expected in world
 * space. Output variables are reused between calls, so they count just after the call that filled
 * them.
 */
#include <gtest/gtest.h>

#include "geom/primitive/cone.h"

namespace {

using namespace pel::geom;

bool ConeNear(const Vec3& a, const Vec3& b) { return (a - b).norm() < 1e-5f; }

Cone UprightCone() { return Cone(Segment(Vec3::Zero(), Vec3(0, 2, 0)), 1.0f); }

TEST(Cone, RayDiscriminantAndSideHit)
{
    float k, a, b;
    // Along this ray the side surface 4(x^2 + z^2) = (2 - y)^2 becomes 4t^2 - 40t + 99 = 0, with
    // discriminant 1600 - 1584 = 16. The nearer root, 36 / 8 = 4.5, gives the hit at z = -0.5.
    EXPECT_FLOAT_EQ(Cone::RayDiscriminant(Vec3(0, 1, -5), Vec3(0, 0, 1), 1, 2, 4, k, a, b), 16.0f);
    EXPECT_FLOAT_EQ(k, 4.0f);
    EXPECT_FLOAT_EQ(a, 4.0f);
    EXPECT_FLOAT_EQ(b, -40.0f);
    const Cone cone = UprightCone();
    Vec3 hit, normal;
    ASSERT_TRUE(cone.IntersectRayLocal(Ray(Vec3(0, 1, -5), Vec3(0, 0, 1)), hit, normal));
    EXPECT_TRUE(ConeNear(hit, Vec3(0, 1, -0.5f)));
    // The side normal points outward but is not of unit length.
    EXPECT_TRUE(ConeNear(normal, Vec3(0, 1, -2)));
}

TEST(Cone, BaseHitAndShortSegment)
{
    const Cone cone = UprightCone();
    Vec3 hit, normal;
    ASSERT_TRUE(cone.IntersectRayLocal(Ray(Vec3(0, -1, 0), Vec3(0, 1, 0)), hit, normal));
    EXPECT_TRUE(ConeNear(hit, Vec3::Zero()));
    EXPECT_TRUE(ConeNear(normal, Vec3(0, -1, 0)));
    // The second argument is a delta: this segment ends at y = -0.5, below the base.
    EXPECT_FALSE(cone.IntersectSegmentLocal(Segment(Vec3(0, -1, 0), Vec3(0, 0.5f, 0)), hit, normal));
    ASSERT_TRUE(cone.IntersectSegmentLocal(Segment(Vec3(0, -1, 0), Vec3(0, 2, 0)), hit, normal));
    EXPECT_TRUE(ConeNear(hit, Vec3::Zero()));
}

TEST(Cone, ClosestPointLocalCases)
{
    const Cone cone = UprightCone();
    // The inside point is 0.5 above the base and 0.58 from the side, so the base wins and the
    // result is -1.
    const struct {
        Vec3 p;
        int result;
        Vec3 closest;
        float dist2;
    } rows[] = {
        {{3, 1, 0}, 1, {1, 0, 0}, 5.0f},
        {{0.1f, 0.5f, 0}, -1, {0.1f, 0, 0}, 0.25f},
        {{0.5f, -1, 0}, 0, {0.5f, 0, 0}, 1.0f},
    };
    for (const auto& row : rows) {
        Vec3 closest;
        float d2;
        EXPECT_EQ(cone.ClosestPointLocal(row.p, closest, d2), row.result);
        EXPECT_TRUE(ConeNear(closest, row.closest));
        EXPECT_NEAR(d2, row.dist2, 1e-5f);
    }
    // On the axis: a fixed rim side keeps the answer finite.
    Vec3 closest;
    float d2;
    EXPECT_EQ(cone.ClosestPointLocal(Vec3(0, 1, 0), closest, d2), -1);
    EXPECT_TRUE(closest.allFinite());
}

TEST(Cone, WorldSphereTests)
{
    const Cone cone = UprightCone();
    Vec3 closest;
    float d2;
    // The centre is 1 / sqrt(5) = 0.447 from the side, between the two radii tried.
    EXPECT_EQ(cone.TestSphere(Vec3(1, 1, 0), 0.5f, closest, d2), 1);
    EXPECT_TRUE(ConeNear(closest, Vec3(0.6f, 0.8f, 0)));
    EXPECT_NEAR(d2, 0.2f, 1e-5f);
    EXPECT_EQ(cone.TestSphere(Vec3(1, 1, 0), 0.4f, closest, d2), 0);
    for (float r : {0.01f, 0.5f, 3.0f}) {
        EXPECT_EQ(cone.TestSphere(Vec3(0, 0.5f, 0), r, closest, d2), -1);
    }
    Vec3 push;
    ASSERT_TRUE(cone.PushSphere(Sphere(Vec3(1, 1, 0), 0.5f), closest, push));
    EXPECT_NEAR((Vec3(1, 1, 0) + push - closest).norm(), 0.5f, 1e-5f);
}

TEST(Cone, FramesTakeUpOntoTheAxisBothWays)
{
    // The last delta is the exact opposite of up, where the turn from up to the axis has no unique
    // rotation axis.
    for (const Vec3& delta : {Vec3(0, 2, 0), Vec3(1, 1, 1), Vec3(0.3f, -2, 0.5f), Vec3(0, -3, 0)}) {
        const Cone cone(Segment(Vec3(1, 2, 3), delta), 0.5f);
        const Eigen::Matrix3f rot = cone.localToWorld.leftCols<3>();
        EXPECT_TRUE((rot * rot.transpose()).isIdentity(1e-5f));
        EXPECT_TRUE(ConeNear(rot.col(1), delta.normalized()));
        const Vec3 apex = cone.localToWorld.leftCols<3>() * Vec3(0, cone.height, 0) + cone.localToWorld.col(3);
        EXPECT_TRUE(ConeNear(apex, Vec3(1, 2, 3) + delta));
        EXPECT_TRUE(ComposeMatrix43(cone.worldToLocal, cone.localToWorld).isIdentity(1e-5f));
    }
}

TEST(Cone, WorldRayAndFramedSegment)
{
    const Cone cone(Segment(Vec3(5, 0, 0), Vec3(0, 0, 2)), 1.0f);
    Vec3 hit, normal;
    ASSERT_TRUE(cone.IntersectRay(Ray(Vec3(5, 0, -1), Vec3(0, 0, 1)), hit, normal));
    EXPECT_TRUE(ConeNear(hit, Vec3(5, 0, 0)));
    EXPECT_TRUE(ConeNear(normal, Vec3(0, 0, -1)));
    Matrix43 shift = Matrix43::Identity();
    shift.col(3) = Vec3(5, 0, 0);
    // The frame's matrix moves the segment to x = 5 first, and the hit is reported in world space.
    ASSERT_TRUE(cone.IntersectSegmentInFrame(Segment(Vec3(0, 0, -1), Vec3(0, 0, 4)), shift, hit, normal));
    EXPECT_TRUE(ConeNear(hit, Vec3(5, 0, 0)));
    Vec3 closest, push;
    EXPECT_TRUE(cone.ResolveSphereInFrame(Sphere(Vec3(0, 0, 0.5f), 0.1f), shift, closest, push));
    EXPECT_FALSE(cone.ResolveSphereInFrame(Sphere(Vec3(3, 0, 0.5f), 0.1f), shift, closest, push));
}

TEST(Cone, DegenerateConeHitsNothing)
{
    // Zero height or zero radius is enough to switch off all three kinds of test.
    const Cone flat(Segment(Vec3::Zero(), Vec3::Zero()), 1.0f);
    const Cone thin(Segment(Vec3::Zero(), Vec3(0, 1, 0)), 0.0f);
    Vec3 hit, normal, closest;
    float d2;
    for (const Cone* c : {&flat, &thin}) {
        EXPECT_FALSE(c->IntersectRayLocal(Ray(Vec3(0, -1, 0), Vec3(0, 1, 0)), hit, normal));
        EXPECT_FALSE(c->IntersectSegment(Segment(Vec3(0, -1, 0), Vec3(0, 3, 0)), hit, normal));
        EXPECT_EQ(c->TestSphere(Vec3::Zero(), 1.0f, closest, d2), 0);
    }
}

} // namespace
