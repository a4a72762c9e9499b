/*
 * Builds chunk images in memory, loads bone bounces from them against a small node tree, and
 * compares the simulated state and the bone matrices with worked values. A test adds its bones
 * first, because loading looks the bone up by name and takes its world position as the start. It
 * then moves the bone or adds velocity, steps, and reads the fields back. The bounces point at
 * bones that the model owns, so the model is declared ahead of them and outlives them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "geom/dynamics/dynamicsmodel.h"
#include "geom/dynamics/hairchain.h"
#include "geom/primitive/meshes/cprimitiverender.h"
#include "geom/primitive/meshes/shapedrawfixture.h"
#include "render/camera/camera.h"
#include "render/draw2d/drawfixture.h"
#include "render/shader/cshader.h"
#include "zem/zemwriter.h"

namespace bouncetest {

using namespace pel;
namespace zw = pel::zemw;
using dynamicstest::Model;
using geom::Vec3;

zw::BounceParams Springy()
{
    zw::BounceParams p;
    p.stiffness = 0.5f;
    p.damping = 0.5f;
    p.gravity = 1.0f;
    p.frictionTime = 0.5f;
    p.maxDistance = 0.25f;
    return p;
}

// The image is often a temporary that is gone after the calling statement, so a loaded bounce
// can't keep pointers into its bytes.
std::vector<std::unique_ptr<CBoneBounce>> Load(Model& m, const zw::Bytes& image)
{
    std::vector<std::unique_ptr<CBoneBounce>> bounces;
    LoadBoneBounces(&m.node, bounces, image.data(), image.size());
    return bounces;
}

TEST(BoneBounce, ReadsTheRecordAndBinds)
{
    Model m;
    m.Add("tail", Vec3(0, 1, 0));
    auto bounces = Load(m, zw::Image({zw::String("NAME", "x"), zw::BoneBounce("wag", Springy(), "tail")}));
    ASSERT_EQ(bounces.size(), 1u);
    const CBoneBounce& b = *bounces[0];
    EXPECT_EQ(b.m_name, "wag");
    EXPECT_EQ(b.m_bone, m.Find("tail"));
    EXPECT_EQ(b.m_position, Vec3(0, 1, 0));
    // The record's 0.5 arrives as 15, a factor of 30 for both stiffness and damping, while the
    // reach is taken over unscaled.
    EXPECT_FLOAT_EQ(b.m_stiffness, 15.0f);
    EXPECT_FLOAT_EQ(b.m_damping, 15.0f);
    EXPECT_FLOAT_EQ(b.m_maxDistance, 0.25f);
    EXPECT_EQ(b.m_gravityRamp, 0.0f);
    // A legacy image: the bounces are children of its first chunk.
    const zw::Bytes legacy = zw::Image({zw::Chunk("MODL", {}, {zw::BoneBounce("wag", Springy(), "tail")})}, ".ZEM");
    EXPECT_EQ(Load(m, legacy).size(), 1u);
}

TEST(BoneBounce, WithoutItsBoneNothingMoves)
{
    Model m;
    geom::Transform* other = m.Add("tail", Vec3(0, 1, 0));
    const Eigen::Matrix4f before = other->m_world;
    auto bounces = Load(m, zw::Image({zw::BoneBounce("wag", Springy(), "gone")}));
    ASSERT_EQ(bounces.size(), 1u);
    EXPECT_EQ(bounces[0]->m_bone, nullptr);
    // An unbound bounce has no bone to follow, so neither the added velocity nor five steps may
    // move its position from zero.
    bounces[0]->AddVelocity(Vec3(1, 0, 0));
    for (int i = 0; i < 5; ++i) StepBoneBounces(bounces, 1.0f / 60.0f);
    EXPECT_EQ(bounces[0]->m_position, Vec3::Zero());
    EXPECT_EQ(other->m_world, before);
}

TEST(BoneBounce, AFarJumpIsPulledBackInTheSameStep)
{
    Model m;
    geom::Transform* tail = m.Add("tail", Vec3(0, 1, 0));
    geom::Transform* tip = m.Add("tip", Vec3(0, 0, 0), tail);
    auto bounces = Load(m, zw::Image({zw::BoneBounce("wag", Springy(), "tail")}));
    CBoneBounce& b = *bounces.at(0);
    const Vec3 target(5, 1, 0);
    // The move comes after loading, so the bounce still stands at (0, 1, 0), 5 units from the
    // target, and its reach is 0.25.
    tail->m_world.col(3).head<3>() = target;
    b.Step(1.0f / 60.0f);
    EXPECT_LE((b.m_position - target).norm(), b.m_maxDistance + 1e-5f);
    EXPECT_EQ(Vec3(tail->m_world.col(3).head<3>()), b.m_position);
    EXPECT_EQ(Vec3(tip->m_world.col(3).head<3>()), b.m_position); // children follow
    EXPECT_GT(b.m_velocity.x(), 0.0f);
    EXPECT_FLOAT_EQ(b.m_gravityRamp, 0.05f);
    b.Reset();
    EXPECT_TRUE(b.m_velocity.isZero());
    EXPECT_EQ(b.m_gravityRamp, 0.0f);
}

TEST(BoneBounce, CollidersPushAndStartTheContactTimer)
{
    Model m;
    m.Add("tail", Vec3(0, 1, 0));
    zw::ColliderDesc ball;
    ball.kind = 2; // a sphere for this factory
    ball.nameA = "root";
    ball.first = {0, 1.1f, 0};
    ball.radius = 0.2f;
    auto bounces = Load(m, zw::Image({zw::BoneBounce("wag", Springy(), "tail", {zw::Collider(ball)})}));
    CBoneBounce& b = *bounces.at(0);
    ASSERT_EQ(b.m_colliders.size(), 1u);
    EXPECT_TRUE(b.m_colliders[0]->m_secondMark);
    // The bone starts 0.1 below the ball's centre, inside its radius of 0.2, so the push goes down
    // and has to end below y = 0.9.
    b.Step(1.0f / 60.0f);
    EXPECT_EQ(b.m_contactTimer, 5);
    EXPECT_LT(b.m_position.y(), 1.1f - 0.2f);
}

TEST(BoneBounce, MalformedChunksLeaveItUnbound)
{
    Model m;
    m.Add("tail", Vec3(0, 1, 0));
    zw::Chunk shortRecord = zw::BoneBounce("wag", Springy(), "tail");
    // The chunk's first child is its parameter record; four bytes short, it leaves the bounce in
    // the list but unbound, as does the chunk with no children.
    shortRecord.children[0].record.resize(CBoneBounce::kParamBytes - 4);
    auto bounces = Load(m, zw::Image({shortRecord, zw::Chunk("BSIM")}));
    ASSERT_EQ(bounces.size(), 2u);
    for (const auto& b : bounces) EXPECT_EQ(b->m_bone, nullptr);
    const zw::Bytes good = zw::Image({zw::BoneBounce("wag", Springy(), "tail")});
    // Seven bytes end inside the size field at offset 4.
    EXPECT_TRUE(Load(m, zw::Bytes(good.begin(), good.begin() + 7)).empty());
    zw::Bytes past = good;
    const uint32_t big = 4096;
    std::memcpy(past.data() + 4, &big, 4);
    EXPECT_TRUE(Load(m, past).empty());
}

using BounceDrawTest = shapetest::ShapeDrawTest;

TEST_F(BounceDrawTest, TheReachSphereIsAlwaysDrawn)
{
    Model m;
    m.Add("tail", Vec3(0, 1, 0));
    auto bounces = Load(m, zw::Image({zw::BoneBounce("wag", Springy(), "tail")}));
    CPrimitiveRender renderer;
    geom::Camera camera;
    Log().Clear();
    bounces.at(0)->DebugDraw(*ctx, renderer, camera, 0);
    const auto draws = Log().Draws();
    ASSERT_EQ(draws.size(), 2u); // outline, then the mesh
    // The block has the matrix at byte 0 and the colour at 64; the matrix scales by the reach of
    // 0.25 and moves to the bone.
    const auto block = rendertest::ImageOf(renderer.Shader()->m_uniformBuffers[0]->m_buffer);
    const Eigen::Matrix4f w = rendertest::MatrixAt(block);
    EXPECT_TRUE(w.col(0).head<3>().isApprox(Vec3(0.25f, 0, 0)));
    EXPECT_TRUE(w.col(3).head<3>().isApprox(Vec3(0, 1, 0)));
    EXPECT_FLOAT_EQ(rendertest::ReadAt<float>(block, 64), 1.0f); // yellow while free
}

} // namespace bouncetest
