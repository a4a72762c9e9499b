/*
 * Places collision spheres and capsules on a small skeleton and compares their world shapes, push
 * vectors and debug draws with values worked out by hand. A collider is made either from chunk
 * bytes, with its bones found by name, or straight from bone pointers and a list of floats. Its
 * world shape follows from the local shape and the bone's matrix, unless a scale given to the
 * constructor makes it framed; then it has a matrix and no world shape. The colliders point at the
 * bones, so the bones are declared first.
 */
#include <gtest/gtest.h>

#include "geom/dynamics/cbonecollider.h"
#include "geom/dynamics/collisionchunk.h"
#include "geom/primitive/meshes/cprimitiverender.h"
#include "geom/primitive/meshes/shapedrawfixture.h"
#include "render/camera/camera.h"
#include "render/draw2d/drawfixture.h"
#include "render/model/transform.h"
#include "render/shader/cshader.h"

namespace {

using namespace pel;
using dynamicstest::CollisionChunk;
using geom::Vec3;

// A root with bones "a" at (1, 0, 0) and "b" at (0, 4, 0).
struct Skeleton {
    geom::Transform root, a, b;
    // The two nodes are linked by address, so a skeleton is passed by reference; a copy's links
    // would lead to the old one's nodes.
    Skeleton()
    {
        a.SetName("a");
        b.SetName("b");
        AddChildNode(&root, &a);
        AddChildNode(&root, &b);
        a.m_world.col(3).head<3>() = Vec3(1, 0, 0);
        b.m_world.col(3).head<3>() = Vec3(0, 4, 0);
    }
};

std::unique_ptr<CBoneCollider> FromChunk(Skeleton& s, const CollisionChunk& c)
{
    const auto bytes = c.Build();
    return CBoneCollider::CreateFromChunk(&s.root, bytes.data(), bytes.size());
}

// The casts are unchecked and dereference the world shape, so the collider must hold that kind of
// shape and must not be framed.
const geom::Sphere& SphereOf(const CBoneCollider& c) { return static_cast<const geom::Sphere&>(*c.m_worldShape); }
const geom::Capsule& CapsuleOf(const CBoneCollider& c) { return static_cast<const geom::Capsule&>(*c.m_worldShape); }

TEST(BoneCollider, ConstructorDefaults)
{
    const CBoneCollider c;
    EXPECT_EQ(c.m_kind, 0);
    EXPECT_EQ(c.m_drawLevel, 3);
    EXPECT_EQ(c.m_meshIndex, -1);
    EXPECT_EQ(c.m_scale, Vec3::Ones());
    EXPECT_FALSE(c.m_framed || c.m_highlighted || c.m_secondMark);
    EXPECT_EQ(CBoneCollider::s_lengthScale, 1.0f);
    EXPECT_EQ(CBoneCollider::s_mirrorFactor, 1.0f);
}

TEST(BoneCollider, RecordKindsChooseTheShape)
{
    Skeleton s;
    CollisionChunk sphere;
    sphere.radius = 2.0f;
    sphere.first[1] = 1.0f;
    for (uint8_t kind : {uint8_t{3}, uint8_t{0x13}}) {
        sphere.kind = kind;
        auto c = FromChunk(s, sphere);
        ASSERT_TRUE(c);
        EXPECT_TRUE(c->m_highlighted);
        EXPECT_FALSE(c->m_framed);
        EXPECT_EQ(c->m_scale, Vec3::Ones()); // the scale at 40 is not read
        ASSERT_EQ(c->m_worldShape->GetType(), geom::kPrimitiveSphere);
        EXPECT_EQ(SphereOf(*c).radius, 2.0f);
        EXPECT_TRUE(SphereOf(*c).centre.isApprox(Vec3(1, 1, 0)));
    }
    CollisionChunk capsule;
    capsule.kind = 2;
    // For kind 2 the mode decides: 1 builds a capsule on the first bone from the offsets, 0 spans
    // the two named bones.
    capsule.mode = 1;
    capsule.second[0] = 2.0f;
    auto one = FromChunk(s, capsule);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->m_kind, 1);
    EXPECT_FALSE(one->m_highlighted);
    ASSERT_EQ(one->m_worldShape->GetType(), geom::kPrimitiveCapsule);
    EXPECT_TRUE(CapsuleOf(*one).axis.delta.isApprox(Vec3(2, 0, 0)));
    capsule.mode = 0;
    auto two = FromChunk(s, capsule);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->m_kind, 2);
    EXPECT_EQ(two->m_secondBone, &s.b);
    capsule.kind = 4;
    EXPECT_TRUE(FromChunk(s, capsule)->m_highlighted);
}

TEST(BoneCollider, BadChunksMakeNoCollider)
{
    Skeleton s;
    CollisionChunk c;
    c.tag = "CSCU";
    EXPECT_FALSE(FromChunk(s, c));
    c.tag = "CSCL";
    c.nameA = "missing";
    EXPECT_FALSE(FromChunk(s, c));
    c.nameA = "a";
    c.kind = 2;
    c.nameB = "missing"; // two bones need both
    EXPECT_FALSE(FromChunk(s, c));
    c.nameB = "b";

    // The intact chunk is 64 bytes, 60 fixed plus two names of one letter and a null, and it
    // loads; so a failure below comes from the one change made there.
    auto bytes = c.Build();
    ASSERT_TRUE(CBoneCollider::CreateFromChunk(&s.root, bytes.data(), bytes.size()));
    EXPECT_FALSE(CBoneCollider::CreateFromChunk(&s.root, bytes.data(), bytes.size() - 1)); // size field too big
    auto unterminated = bytes;
    unterminated.back() = 'x';
    EXPECT_FALSE(CBoneCollider::CreateFromChunk(&s.root, unterminated.data(), unterminated.size()));
    auto far = bytes;
    // Offset 56 holds where the second name starts, counted from byte 60. Added in 32 bits,
    // 0xFFFFFFF0 + 60 wraps to 44, which lies inside the chunk, so a reader that compared just the
    // wrapped sum would accept it.
    const uint32_t past = 0xFFFFFFF0u;
    std::memcpy(far.data() + 56, &past, 4);
    EXPECT_FALSE(CBoneCollider::CreateFromChunk(&s.root, far.data(), far.size()));
    auto small = bytes;
    const uint32_t fifty = 50;
    std::memcpy(small.data() + 4, &fifty, 4);
    EXPECT_FALSE(CBoneCollider::CreateFromChunk(&s.root, small.data(), small.size()));
    EXPECT_FALSE(CBoneCollider::CreateFromChunk(&s.root, bytes.data(), 40));
}

TEST(BoneCollider, ResolvePointRestoresTheRadius)
{
    geom::Transform bone;
    CBoneCollider c(&bone, geom::kPrimitiveSphere, {0, 0, 0, 1}, nullptr);
    Vec3 push(9, 9, 9);
    // The reach is 1 + 0.5 and the point is 1 away, so the push is 0.5 along x. The second point,
    // 2 away, misses and leaves the push as it was. The shape's own radius has to read 1 again
    // after a hit and after a miss.
    ASSERT_TRUE(c.ResolvePoint(Vec3(1, 0, 0), 0.5f, push));
    EXPECT_TRUE(push.isApprox(Vec3(0.5f, 0, 0)));
    EXPECT_EQ(SphereOf(c).radius, 1.0f);
    push = Vec3(9, 9, 9);
    EXPECT_FALSE(c.ResolvePoint(Vec3(2, 0, 0), 0.5f, push));
    EXPECT_EQ(push, Vec3(9, 9, 9));
    EXPECT_EQ(SphereOf(c).radius, 1.0f);
    // The second vector is a length, not an end point: the segment runs from x = -2 to 2 at y =
    // 0.5, half the radius from the centre.
    ASSERT_TRUE(c.ResolveSegment(geom::Segment(Vec3(-2, 0.5f, 0), Vec3(4, 0, 0)), 0.0f, push));
    EXPECT_TRUE(push.isApprox(Vec3(0, 0.5f, 0)));
}

TEST(BoneCollider, CapsulesOnOneAndTwoBones)
{
    Skeleton s;
    CBoneCollider one(&s.a, geom::kPrimitiveCapsule, {0, 0, 0, 0, 2, 0, 0.5f}, nullptr);
    Vec3 push;
    // The axis rises from (1, 0, 0) to (1, 2, 0); the point is 0.25 off it, leaving 0.25 of the
    // 0.5 radius to push.
    ASSERT_TRUE(one.ResolvePoint(Vec3(1.25f, 1, 0), 0.0f, push));
    EXPECT_TRUE(push.isApprox(Vec3(0.25f, 0, 0)));

    // With both selectors 0 the offsets 5 and 7 are ignored and the ends sit on the bones.
    CBoneCollider two(&s.a, &s.b, {5, 5, 5, 7, 7, 7, 0.5f, 0, 0});
    EXPECT_TRUE(CapsuleOf(two).axis.origin.isApprox(Vec3(1, 0, 0)));
    EXPECT_TRUE(CapsuleOf(two).axis.delta.isApprox(Vec3(-1, 4, 0)));
    EXPECT_EQ(CapsuleOf(two).radius, 0.5f);
    // Selector 2 turns the first offset by the second bone; 9 counts as 0.
    s.b.m_world.col(0).head<3>() = Vec3(0, 1, 0);
    // The offset (1, 0, 0) becomes (0, 1, 0) and is added to the first bone's (1, 0, 0), giving
    // (1, 1, 0); the other end stays on its bone.
    two.InitTwoBones(&s.a, &s.b, {1, 0, 0, 3, 3, 3, 0.5f, 2, 9});
    EXPECT_EQ(two.m_secondSelector, 0);
    EXPECT_TRUE(CapsuleOf(two).axis.origin.isApprox(Vec3(1, 1, 0)));
    EXPECT_TRUE((CapsuleOf(two).axis.origin + CapsuleOf(two).axis.delta).isApprox(Vec3(0, 4, 0)));
}

TEST(BoneCollider, FramedSphereFollowsTheBoneScaled)
{
    Skeleton s;
    const Vec3 scale(1, 2, 1);
    CBoneCollider c(&s.a, geom::kPrimitiveSphere, {0, 1, 0, 0.5f}, &scale);
    EXPECT_TRUE(c.m_framed);
    EXPECT_FALSE(c.m_worldShape);
    // The radius goes into the scale, 0.5 * (1, 2, 1), and the stored sphere stays at radius 1.
    // Along y the point 0.5 from the centre is within 1; along x the one at 0.8 is beyond 0.5.
    EXPECT_TRUE(c.m_scale.isApprox(Vec3(0.5f, 1, 0.5f)));
    EXPECT_TRUE(c.m_localToWorld.col(3).isApprox(Vec3(1, 1, 0)));
    Vec3 push;
    EXPECT_TRUE(c.ResolvePoint(Vec3(1, 1.5f, 0), 0.0f, push));
    EXPECT_FALSE(c.ResolvePoint(Vec3(1.8f, 1, 0), 0.0f, push));
    EXPECT_EQ(static_cast<const geom::Sphere&>(*c.m_shape).radius, 1.0f);
    // Reusing the collider for two bones must drop the frame; the point is the middle of the new
    // axis.
    c.InitTwoBones(&s.a, &s.b, {0, 0, 0, 0, 0, 0, 0.5f, 0, 0});
    EXPECT_FALSE(c.m_framed);
    EXPECT_TRUE(c.ResolvePoint(Vec3(0.5f, 2, 0), 0.0f, push));
}

TEST(BoneCollider, ScaleGrowsSizesNotCentres)
{
    geom::Transform bone;
    CBoneCollider c(&bone, geom::kPrimitiveSphere, {1, 2, 3, 1}, nullptr);
    c.Scale(2.0f);
    EXPECT_EQ(SphereOf(c).radius, 2.0f);
    EXPECT_EQ(static_cast<const geom::Sphere&>(*c.m_shape).centre, Vec3(1, 2, 3));
    c.Update();
    EXPECT_EQ(SphereOf(c).centre, Vec3(1, 2, 3));
    CBoneCollider loose(nullptr, geom::kPrimitiveSphere, {0, 0, 0, 1}, nullptr);
    loose.Scale(2.0f); // no bone: nothing
    EXPECT_EQ(SphereOf(loose).radius, 1.0f);
    std::vector<CBoneCollider*> list{&c, nullptr};
    UpdateBoneColliders(list);
}

using BoneColliderDrawTest = shapetest::ShapeDrawTest;

TEST_F(BoneColliderDrawTest, HighlightedSphereDrawsTheUnitSphereScaled)
{
    Skeleton s;
    CollisionChunk chunk;
    chunk.radius = 2.0f;
    auto c = FromChunk(s, chunk);
    ASSERT_TRUE(c);
    CPrimitiveRender renderer;
    geom::Camera camera;
    camera.m_viewProjection = Eigen::Matrix4f::Identity();
    Log().Clear();
    c->DebugDraw(*ctx, renderer, camera);
    const auto draws = Log().Draws();
    ASSERT_EQ(draws.size(), 2u); // outline, then the mesh
    EXPECT_EQ(draws[1].count, 1024u);
    const auto block = rendertest::ImageOf(renderer.Shader()->m_uniformBuffers[0]->m_buffer);
    const Eigen::Matrix4f m = rendertest::MatrixAt(block);
    // The radius of 2 arrives as the matrix scale and the bone's position as its translation; the
    // colour follows at byte 64.
    EXPECT_TRUE(m.col(0).head<3>().isApprox(Vec3(2, 0, 0)));
    EXPECT_TRUE(m.col(3).head<3>().isApprox(Vec3(1, 0, 0)));
    const float expected[4] = {0.3f, 0.7f, 1.0f, 0.3f};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(rendertest::ReadAt<float>(block, 64 + 4 * i), expected[i]);
}

TEST_F(BoneColliderDrawTest, CapsulesAddTheirMeshOnceAndTwoBonesOnlyOutline)
{
    Skeleton s;
    CPrimitiveRender renderer;
    geom::Camera camera;
    CBoneCollider one(&s.a, geom::kPrimitiveCapsule, {0, 0, 0, 0, 2, 0, 0.5f}, nullptr);
    one.DebugDraw(*ctx, renderer, camera);
    one.DebugDraw(*ctx, renderer, camera);
    // Index 2 with three meshes after two draws means the first draw added the capsule and the
    // second reused it.
    EXPECT_EQ(one.m_meshIndex, 2);
    EXPECT_EQ(renderer.MeshCount(), 3u);
    CBoneCollider two(&s.a, &s.b, {0, 0, 0, 0, 0, 0, 0.5f, 0, 0});
    const uint32_t before = renderer.FrameLines().Count();
    two.DebugDraw(*ctx, renderer, camera);
    EXPECT_GT(renderer.FrameLines().Count(), before);
    // At draw level 0 not even the outline is added.
    two.m_drawLevel = 0;
    const uint32_t after = renderer.FrameLines().Count();
    two.DebugDraw(*ctx, renderer, camera);
    EXPECT_EQ(renderer.FrameLines().Count(), after);
}

} // namespace
