/*
 * Checks pairwise intersection tests between simple collision shapes, the cached values those
 * shapes carry, and the free distance functions from the blocks header. Each test builds its own
 * shapes, calls one of them with another and compares both the returned flag and the contact point
 * written to an output vector. That vector is often filled with a fixed marker first, so a miss
 * can be shown to leave it untouched. The box tests place their shapes with a small matrix helper,
 * while the last test calls the distance functions directly with degenerate input.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <Eigen/Geometry>

#include "geom/collision/ctblocks.h"
#include "geom/collision/ctgeom.h"
#include "geom/vectorfixture.h"

namespace {

using namespace pel;
using geomtest::D;
using geomtest::P;
using geomtest::Near;



// Written to an output before a call. No contact point expected below has these coordinates, so
// finding it afterwards means the call wrote nothing.
const CTVector kSentinel(9, 9, 9, 9);

// Calls the slot of `self` for the kind of `other`.
bool CallSlot(const CTGeom& self, const CTGeom& other, CTVector& out)
{
    // The type tag alone decides the static_cast, so it has to agree with the object's real class;
    // a wrong tag would make the cast undefined behaviour.
    switch (other.type) {
    case kCTRay: return self.TestRay(static_cast<const CTRay&>(other), out);
    case kCTSegment: return self.TestSegment(static_cast<const CTSegment&>(other), out);
    case kCTSphere: return self.TestSphere(static_cast<const CTSphere&>(other), out);
    case kCTCapsule: return self.TestCapsule(static_cast<const CTCapsule&>(other), out);
    case kCTOBB: return self.TestOBB(static_cast<const CTOBB&>(other), out);
    default: return false;
    }
}

TEST(CTGeomDispatch, KindsByKinds)
{
    // Every shape lies around the origin, so every pair that has a test hits.
    class Base : public CTGeom {};
    // Base overrides nothing, so its row in the table shows what the slots of CTGeom itself
    // answer: no hit and an untouched output.
    const Base base;
    const CTRay ray(P(-5, 0.1f, 0), D(1, 0, 0));
    const CTSegment seg(P(-5, 0.2f, 0), D(10, 0, 0));
    const CTSphere sphere(P(0, 0, 0), 1.0f);
    const CTCapsule capsule(P(-5, 0, 0), D(10, 0, 0), 0.5f);
    const CTOBB box(P(-1, -1, -1), P(1, 1, 1), CTMatrix::Identity());
    const CTPlane plane(D(0, 1, 0), 0.0f);
    // The order ties three tables together: names and the rows of expected follow it, and the
    // first five entries also give the columns.
    const CTGeom* shapes[] = {&ray, &seg, &sphere, &capsule, &box, &plane, &base};
    const char* names[] = {"ray", "segment", "sphere", "capsule", "box", "plane", "base"};
    // Rows: this shape; columns: the other's kind ray, segment, sphere,
    // capsule, box. 1 = a test that hits here, 0 = no test.
    const int expected[7][5] = {
        {0, 0, 1, 1, 1}, // ray asks sphere, capsule, box
        {0, 0, 0, 1, 0}, // segment asks the capsule only
        {1, 1, 1, 1, 1}, // sphere
        {1, 1, 1, 1, 1}, // capsule
        {1, 1, 1, 1, 0}, // box: no box-box test
        {0, 0, 0, 0, 0}, // plane
        {0, 0, 0, 0, 0}, // base
    };
    for (int i = 0; i < 7; ++i) {
        // Stops at 5 because plane and base only ask here; CallSlot has no case for a plane as the
        // other shape.
        for (int j = 0; j < 5; ++j) {
            // Reset for each pair, otherwise the point of an earlier hit would still be there when
            // a miss is checked.
            CTVector out = kSentinel;
            const bool hit = CallSlot(*shapes[i], *shapes[j], out);
            EXPECT_EQ(hit, expected[i][j] == 1) << names[i] << " vs " << names[j];
            if (!hit) {
                EXPECT_EQ(out, kSentinel) << names[i] << " vs " << names[j];
            }
        }
    }
    // The asking slots answer what the other shape's own test answers.
    CTVector a, b;
    // && runs left to right, so a and b are compared only after both calls have hit. The
    // comparison is exact, with no tolerance for a different order of arithmetic.
    EXPECT_TRUE(ray.TestSphere(sphere, a) && sphere.TestRay(ray, b) && a == b);
    EXPECT_TRUE(ray.TestOBB(box, a) && box.TestRay(ray, b) && a == b);
    EXPECT_TRUE(seg.TestCapsule(capsule, a) && capsule.TestSegment(seg, b) && a == b);
    EXPECT_TRUE(sphere.TestOBB(box, a) && box.TestSphere(sphere, b) && a == b);
    EXPECT_TRUE(capsule.TestOBB(box, a) && box.TestCapsule(capsule, b) && a == b);
}

TEST(CTGeomSphere, RayAndSphereCases)
{
    const CTSphere sphere(P(0, 0, 0), 2.0f);
    CTVector out;
    // From inside: t < 0, the point lies behind the origin.
    ASSERT_TRUE(sphere.TestRay(CTRay(P(0, 0, 0), D(1, 0, 0)), out));
    // The entry point is reported even when it lies behind: from the centre the line crosses at t
    // = -2 and t = 2, and the first is taken.
    EXPECT_TRUE(Near(out, P(-2, 0, 0)));
    ASSERT_TRUE(sphere.TestRay(CTRay(P(-5, 0, 0), D(1, 0, 0)), out));
    EXPECT_TRUE(Near(out, P(-2, 0, 0)));
    // From x = 5 the crossings are at t = -7 and t = -3. With both behind the origin it is a miss,
    // unlike the start from inside above.
    EXPECT_FALSE(sphere.TestRay(CTRay(P(5, 0, 0), D(1, 0, 0)), out));  // pointing away
    EXPECT_FALSE(sphere.TestRay(CTRay(P(-5, 3, 0), D(1, 0, 0)), out)); // passing beside

    // Coincident spheres touch at the first centre.
    ASSERT_TRUE(sphere.TestSphere(CTSphere(P(0, 0, 0), 1.0f), out));
    // At distance 0 there is no direction between the centres, so the result cannot come from
    // dividing by that distance.
    EXPECT_TRUE(Near(out, P(0, 0, 0)));
    // The middle of the overlap: radii 2 and 1 at distance 2.
    ASSERT_TRUE(sphere.TestSphere(CTSphere(P(2, 0, 0), 1.0f), out));
    // Along x the first sphere ends at 2 and the second begins at 1, which puts the middle at 1.5.
    EXPECT_TRUE(Near(out, P(1.5f, 0, 0)));
    EXPECT_FALSE(sphere.TestSphere(CTSphere(P(3.1f, 0, 0), 1.0f), out));

    // A segment touching at the radius counts; the point is on the segment.
    ASSERT_TRUE(sphere.TestSegment(CTSegment(P(-3, 2, 0), D(6, 0, 0)), out));
    // The nearest point is exactly 2 from the centre, equal to the radius, so the comparison has
    // to include equality.
    EXPECT_TRUE(Near(out, P(0, 2, 0)));
    // A zero-length segment acts as its point.
    EXPECT_TRUE(sphere.TestSegment(CTSegment(P(1, 1, 0), D(0, 0, 0)), out));
    EXPECT_TRUE(Near(out, P(1, 1, 0)));
    EXPECT_FALSE(sphere.TestSegment(CTSegment(P(3, 0, 0), D(0, 0, 0)), out));

    // Sphere against capsule: the midpoint of centre and axis point.
    ASSERT_TRUE(sphere.TestCapsule(CTCapsule(P(3, -1, 0), D(0, 2, 0), 1.5f), out));
    // The nearest axis point is (3, 0, 0), within 2 + 1.5 of the centre, and half way is 1.5. The
    // overlap rule used for two spheres would give 1.75 instead.
    EXPECT_TRUE(Near(out, P(1.5f, 0, 0)));

    CTSphere s;
    // Only radius is set here, so radiusSq is brought up to date by PlaceOnPoint. That call also
    // raises the centre by the radius along y, 2 + 0.5 = 2.5, so the sphere rests on the point.
    s.radius = 0.5f;
    s.PlaceOnPoint(P(1, 2, 3));
    EXPECT_EQ(s.centre, P(1, 2.5f, 3));
    EXPECT_EQ(s.radiusSq, 0.25f);
}

TEST(CTGeomCapsule, RayIsAFiniteSegmentAndDegenerateAxes)
{
    const CTCapsule capsule(P(5, -1, 0), D(0, 2, 0), 0.5f);
    CTVector out;
    EXPECT_FALSE(capsule.TestRay(CTRay(P(0, 0, 0), D(1, 0, 0)), out)); // ends at x = 1
    // The direction's length matters to a capsule: the same ray with length 10 reaches x = 10 and
    // crosses the axis at 5. The sphere test above hits beyond the end of a unit direction.
    ASSERT_TRUE(capsule.TestRay(CTRay(P(0, 0, 0), D(10, 0, 0)), out));
    // The contact is the nearest point on the ray, here on the axis itself, not the surface entry
    // at x = 4.5.
    EXPECT_TRUE(Near(out, P(5, 0, 0)));

    // Zero-length axis: a sphere, without NaNs.
    const CTCapsule ball(P(0, 0, 0), D(0, 0, 0), 1.0f);
    ASSERT_TRUE(ball.TestRay(CTRay(P(-3, 0.5f, 0), D(6, 0, 0)), out));
    EXPECT_TRUE(out.allFinite());
    EXPECT_TRUE(Near(out, P(0, 0.5f, 0)));
    EXPECT_FALSE(ball.TestRay(CTRay(P(-3, 1.5f, 0), D(6, 0, 0)), out));
    ASSERT_TRUE(ball.TestSphere(CTSphere(P(1.5f, 0, 0), 1.0f), out));
    EXPECT_TRUE(Near(out, P(0.75f, 0, 0)));
    // A zero-length ray against a zero-length axis.
    EXPECT_TRUE(ball.TestRay(CTRay(P(0.5f, 0, 0), D(0, 0, 0)), out));
    EXPECT_TRUE(out.allFinite());

    // Segment: the point carries the segment parameter in w.
    ASSERT_TRUE(capsule.TestSegment(CTSegment(P(4, 0, 0), D(4, 0, 0)), out));
    EXPECT_TRUE(Near(out, P(5, 0, 0)));
    // The segment runs from x = 4 to 8 and meets the axis at 5, so w = (5 - 4) / 4. It is not a
    // homogeneous coordinate.
    EXPECT_FLOAT_EQ(out.w(), 0.25f);

    ASSERT_TRUE(capsule.TestCapsule(CTCapsule(P(6, -1, 0), D(0, 2, 0), 0.5f), out));
    // The axes are 1 apart, equal to the two radii together, so touching counts; the point is half
    // way between the axes.
    EXPECT_TRUE(Near(out, P(5.5f, 0, 0))); // parallel axes meet at their middles
    EXPECT_FALSE(capsule.TestCapsule(CTCapsule(P(6.1f, -1, 0), D(0, 2, 0), 0.5f), out));
}

// Builds a rigid placement: a turn about y in radians, then a move by t, held in the fourth column
// for column vectors. With no scaling in it, the matrix can always be inverted.
CTMatrix Placed(float angleY, const Eigen::Vector3f& t)
{
    CTMatrix m = CTMatrix::Identity();
    m.topLeftCorner<3, 3>() = Eigen::AngleAxisf(angleY, Eigen::Vector3f::UnitY()).toRotationMatrix();
    m.block<3, 1>(0, 3) = t;
    return m;
}

TEST(CTGeomBox, RaySlabTestIsTheSoundOne)
{
    const CTOBB box(P(-1, -1, -1), P(1, 1, 1), CTMatrix::Identity());
    // Both the sine and the cosine of 45 degrees, which makes the diagonal directions in the rows
    // unit length.
    const float s = std::sqrt(0.5f);
    struct Row {
        const char* name;
        CTVector origin, dir;
        // Decides whether point is read at all; rows that miss leave it as {}.
        bool hit;
        CTVector point;
    } rows[] = {
        {"through along x", P(-5, 0, 0), D(1, 0, 0), true, P(-1, 0, 0)},
        {"horizontal diagonal", P(-5, 0, -5), D(s, 0, s), true, P(-1, 0, -1)},
        {"beside, slanted", P(-5, 3, 0), D(0.995f, 0.0995f, 0), false, {}},
        {"beside, parallel", P(-5, 3, 0), D(1, 0, 0), false, {}},
        {"beside in z", P(-5, 0, 2), D(s, s, 0), false, {}},
        {"box behind", P(5, 0, 0), D(1, 0, 0), false, {}},
        {"vertical down", P(0.5f, 5, 0.5f), D(0, -1, 0), true, P(0.5f, 1, 0.5f)},
        {"vertical up, box below", P(0, 5, 0), D(0, 1, 0), false, {}},
        {"vertical beside", P(2, 5, 0), D(0, -1, 0), false, {}},
        {"from inside", P(0.5f, 0, 0), D(0, 0, 1), true, P(0.5f, 0, 0)},
    };
    // The diagonal row enters the x and z slabs at the same t, 4 / s, and so meets the edge at
    // (-1, 0, -1). The vertical rows have zero x and z directions, so only the origin can decide
    // those slabs. From inside, the contact is the origin itself, whereas a sphere reports the
    // entry behind it.
    for (const Row& r : rows) {
        CTVector out = kSentinel;
        EXPECT_EQ(box.TestRay(CTRay(r.origin, r.dir), out), r.hit) << r.name;
        if (r.hit) {
            EXPECT_TRUE(Near(out, r.point)) << r.name << ": " << out.transpose();
        }
    }

    // A turned and moved box: 45 degrees about y, centred at x = 10.
    const CTOBB turned(P(-1, -1, -1), P(1, 1, 1), Placed(float(M_PI / 4), {10, 0, 0}));
    CTVector out;
    ASSERT_TRUE(turned.TestRay(CTRay(P(0, 0, 0), D(1, 0, 0)), out));
    // Turned by 45 degrees, the box points an edge at the ray, sqrt(2) before its centre, near x =
    // 8.586. The contact is in world space, not in the box's own.
    EXPECT_TRUE(Near(out, P(10 - std::sqrt(2.0f), 0, 0), 1e-4f)) << out.transpose();
    // At z = 1.5 the ray passes just outside the half diagonal of about 1.414.
    EXPECT_FALSE(turned.TestRay(CTRay(P(0, 0, 1.5f), D(1, 0, 0)), out));
}

TEST(CTGeomBox, SegmentAndSphere)
{
    const CTOBB box(P(-1, -1, -1), P(1, 1, 1), Placed(0, {0, 10, 0}));
    CTVector out;
    ASSERT_TRUE(box.TestSegment(CTSegment(P(-3, 10, 0), D(6, 0, 0)), out));
    EXPECT_TRUE(Near(out, P(-1, 10, 0)));
    EXPECT_FALSE(box.TestSegment(CTSegment(P(-3, 10, 0), D(1.5f, 0, 0)), out)); // stops short
    ASSERT_TRUE(box.TestSegment(CTSegment(P(0, 10, 0), D(0, 0, 0)), out));       // a point inside
    EXPECT_TRUE(Near(out, P(0, 10, 0)));

    ASSERT_TRUE(box.TestSphere(CTSphere(P(2, 10, 0), 1.0f), out));
    // The contact is the point of the box nearest the sphere's centre, and a gap equal to the
    // radius still hits.
    EXPECT_TRUE(Near(out, P(1, 10, 0)));
    // The nearest box point is (1, 11, 0), sqrt(2) away, so a radius of 1 falls short although
    // neither axis alone is more than 1 off.
    EXPECT_FALSE(box.TestSphere(CTSphere(P(2, 12, 0), 1.0f), out));
}

TEST(CTGeomBox, CapsuleThroughAFaceAndLikeWithLike)
{
    const CTOBB box(P(-5, -5, -5), P(5, 5, 5), CTMatrix::Identity());
    struct Row {
        const char* name;
        CTCapsule capsule;
        bool hit;
        CTVector contact;
    } rows[] = {
        {"axis through the top face", CTCapsule(P(0, 10, 0), D(0, -10, 0), 0.1f), true, P(0, 5, 0)},
        {"axis inside", CTCapsule(P(0, 1, 0), D(0, -2, 0), 0.1f), true, P(0, 1, 0)},
        {"lying just above a face", CTCapsule(P(-1, 5.05f, 0), D(2, 0, 0), 0.1f), true, P(-1, 5, 0)},
        {"along an edge", CTCapsule(P(5.05f, 6, 0), D(0, -12, 0), 0.1f), true, P(5, -5, 0)},
        {"far away", CTCapsule(P(0, 20, 0), D(0, 1, 0), 1.0f), false, {}},
        // The grown box holds it, the corner is 0.87 away from a 0.8 radius.
        {"near a corner", CTCapsule(P(5.5f, 5.5f, 5.5f), D(0, 0, 0), 0.8f), false, {}},
    };
    // Contacts lie on or in the box, not on the capsule: the axis at y = 5.05 gives a contact at y
    // = 5. Where the axis runs parallel to a face, many points are equally near, and the rows fix
    // which one is chosen: the start for the lying capsule, the lower end for the edge.
    for (const Row& r : rows) {
        CTVector out = kSentinel;
        EXPECT_EQ(box.TestCapsule(r.capsule, out), r.hit) << r.name;
        if (r.hit) {
            EXPECT_TRUE(Near(out, r.contact, 1e-4f)) << r.name << ": " << out.transpose();
        } else {
            EXPECT_EQ(out, kSentinel);
        }
    }
}

TEST(CTGeomBox, TransformResetsTheCachedInverse)
{
    CTOBB box(P(-1, -1, -1), P(1, 1, 1), CTMatrix::Identity());
    ASSERT_NE(box.GetInverse(), nullptr);
    EXPECT_TRUE(box.IsInverseValid());

    CTOBB placed;
    // Fills the cache before the transform; without this call the flag might be false anyway and
    // the check after TransformTo would prove nothing.
    ASSERT_NE(placed.GetInverse(), nullptr); // valid for its identity matrix
    const CTMatrix m = Placed(0.3f, {4, 5, 6});
    box.TransformTo(m, placed);
    EXPECT_FALSE(placed.IsInverseValid());
    EXPECT_TRUE(placed.matrix.isApprox(m));
    // The placement goes into the matrix alone, and centre stays in the box's own space.
    EXPECT_EQ(placed.centre, P(0, 0, 0));
    // Asking again has to rebuild the inverse from the new matrix; a stale one would fail the
    // product check below.
    const CTMatrix* inv = placed.GetInverse();
    ASSERT_NE(inv, nullptr);
    EXPECT_TRUE((*inv * m).isApprox(CTMatrix::Identity(), 1e-5f));

    // The box's own matrix is applied before the owner's.
    const CTOBB offset(P(-1, -1, -1), P(1, 1, 1), Placed(0, {1, 0, 0}));
    offset.TransformTo(Placed(float(M_PI / 2), {0, 0, 0}), placed);
    // The box's own move takes the origin to (1, 0, 0) and the quarter turn then takes that to (0,
    // 0, -1). The opposite order would leave it at (1, 0, 0).
    EXPECT_TRUE(Near(TransformPoint(placed.matrix, P(0, 0, 0)), P(0, 0, -1)));
}

TEST(CTGeomBox, SingularMatrixHitsNothing)
{
    CTMatrix flat = CTMatrix::Identity();
    // A zero scale on y makes the determinant 0, so no inverse exists. The four shapes below would
    // all hit the same box under an identity matrix.
    flat(1, 1) = 0.0f;
    const CTOBB box(P(-1, -1, -1), P(1, 1, 1), flat);
    CTVector out = kSentinel;
    EXPECT_FALSE(box.TestRay(CTRay(P(-5, 0, 0), D(1, 0, 0)), out));
    EXPECT_FALSE(box.TestSegment(CTSegment(P(-5, 0, 0), D(10, 0, 0)), out));
    EXPECT_FALSE(box.TestSphere(CTSphere(P(0, 0, 0), 1.0f), out));
    EXPECT_FALSE(box.TestCapsule(CTCapsule(P(0, 0, 0), D(0, 1, 0), 1.0f), out));
    EXPECT_EQ(out, kSentinel);
    // Null is how a matrix without an inverse is reported, so callers must check before
    // dereferencing.
    EXPECT_EQ(box.GetInverse(), nullptr);
}

TEST(CTGeomShapes, TransformsAndCachedValues)
{
    CTMatrix scale = CTMatrix::Identity();
    scale.diagonal() << 2, 3, 4, 1;
    scale(0, 3) = 1;

    CTSphere sphere(P(1, 1, 1), 2.0f), sphereOut;
    sphere.TransformTo(scale, sphereOut);
    // Points take scale and translation: x is 2 * 1 + 1 = 3, while y and z are only scaled.
    EXPECT_EQ(sphereOut.centre, P(3, 3, 4));
    EXPECT_EQ(sphereOut.radius, 2.0f); // never rescaled
    EXPECT_EQ(sphereOut.radiusSq, 4.0f);

    CTRay ray(P(0, 0, 0), D(1, 0, 0)), rayOut;
    ray.TransformTo(scale, rayOut);
    // A direction ignores the translation, so x is 2 and not 3.
    EXPECT_EQ(rayOut.direction, D(2, 0, 0));
    // Recomputed from the new direction as 1 / 2. Zero components are stored as 0, not as
    // infinity.
    EXPECT_EQ(rayOut.invDirection, CTVector(0.5f, 0, 0, 0));

    CTCapsule capsule(P(0, 0, 0), D(0, 1, 0), 0.5f), capsuleOut;
    capsule.TransformTo(scale, capsuleOut);
    EXPECT_EQ(capsuleOut.axis.delta, D(0, 3, 0));
    EXPECT_EQ(capsuleOut.length, 1.0f); // copied unchanged
    EXPECT_EQ(capsuleOut.axis.type, uint32_t(kCTSegment));

    // Another class as the output is left alone.
    CTSphere other(P(7, 7, 7), 1.0f);
    capsule.TransformTo(scale, other);
    EXPECT_EQ(other.centre, P(7, 7, 7));

    capsule.SetRadius(2.0f);
    EXPECT_EQ(capsule.radiusSq, 4.0f);
    EXPECT_EQ(capsule.GetRadius(), 2.0f);
    EXPECT_EQ(CTOBB().GetRadius(), 0.0f);
    EXPECT_EQ(CTOBB().GetPosition(), CTVector::Zero());
    // Equal addresses show that both classes return a reference to one shared zero vector, not to
    // a member of the object.
    EXPECT_EQ(&CTPlane().GetPosition(), &CTOBB().GetPosition());
    // A capsule's position is the start of its axis; the middle would be (0, 0.5, 0).
    EXPECT_EQ(capsule.GetPosition(), P(0, 0, 0));
}

TEST(CTBlocks, DegenerateAndTriangleCases)
{
    float u, v;
    CTVec3 a, b;
    // Both zero-length.
    EXPECT_FLOAT_EQ(SegmentSegmentDistanceSq({0, 0, 0}, {0, 0, 0}, {3, 4, 0}, {0, 0, 0}, u, v, a, b), 25.0f);
    // One zero-length: a point against a segment.
    EXPECT_FLOAT_EQ(SegmentSegmentDistanceSq({1, 1, 0}, {0, 0, 0}, {0, 0, 0}, {2, 0, 0}, u, v, a, b), 1.0f);
    EXPECT_FLOAT_EQ(v, 0.5f);
    EXPECT_FLOAT_EQ(SegmentSegmentDistanceSq({0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {0, 0, 0}, u, v, a, b), 1.0f);
    EXPECT_FLOAT_EQ(u, 0.5f);
    // Parallel: u = 0.5.
    EXPECT_FLOAT_EQ(SegmentSegmentDistanceSq({0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {2, 0, 0}, u, v, a, b), 1.0f);
    // Every u gives distance 1 here, so this pins the value chosen for parallel segments.
    EXPECT_FLOAT_EQ(u, 0.5f);
    // B3 below its epsilon collapses to the start point; B4 gives a distance.
    float s, t;
    EXPECT_FLOAT_EQ(SegmentSegmentDistanceSqEps({0, 0, 0}, {0.001f, 0, 0}, {0, 3, 0}, {0, 0, 0.001f}, s, t, a, b),
                    9.0f);
    CTVec3 onAxis, onEdge;
    // Takes end points where the calls above take a start and a delta, and returns the plain
    // distance, 3 rather than 9.
    EXPECT_FLOAT_EQ(ClosestPointsSegmentSegment({0, 0, 0}, {0, 4, 0}, {3, 2, -1}, {3, 2, 1}, onAxis, onEdge), 3.0f);
    EXPECT_TRUE(onEdge.isApprox(CTVec3(3, 2, 0)));

    // Triangle regions.
    const CTVec3 ta(0, 0, 0), tb(4, 0, 0), tc(0, 4, 0);
    struct Row {
        CTVec3 p;
        // Says what the nearest point lies on: 0 for the face, 1 for an edge, 2 for a corner. For
        // example (3, 3, 0) is beyond the slanted edge and falls back to (2, 2, 0), giving 1.
        int region;
        CTVec3 q;
    } rows[] = {
        {{1, 1, 5}, 0, {1, 1, 0}},   {{-1, -1, 0}, 2, {0, 0, 0}}, {{6, -1, 0}, 2, {4, 0, 0}},
        {{-1, 6, 0}, 2, {0, 4, 0}},  {{2, -3, 0}, 1, {2, 0, 0}},  {{-3, 2, 0}, 1, {0, 2, 0}},
        {{3, 3, 0}, 1, {2, 2, 0}},
    };
    for (const Row& r : rows) {
        CTVec3 q;
        EXPECT_EQ(ClosestPointOnTriangle(ta, tb, tc, r.p, q), r.region) << r.p.transpose();
        // isApprox scales its tolerance by the vectors' size, which leaves none when the expected
        // point is the origin; the absolute distance covers that row.
        EXPECT_TRUE(q.isApprox(r.q) || (q - r.q).norm() < 1e-6f) << q.transpose();
    }
    // A triangle with all three corners in one point stays finite.
    CTVec3 q;
    ClosestPointOnTriangle(ta, ta, ta, CTVec3(1, 2, 3), q);
    EXPECT_TRUE(q.allFinite());
}

} // namespace
