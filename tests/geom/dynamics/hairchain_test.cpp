/*
 * Loads hair chains from chunk images built in memory, moves or steps them, and compares joints
 * and bone matrices with worked values. Loading finds a joint's bone by name and writes the chain
 * back to the bones at once, so bone turns and scales have to be set before it. Stepping pins the
 * first joint to its bone and lets the others move. Log lines go through a capture function into
 * one shared list, so a test that reads it clears it first and puts the old capture back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "geom/dynamics/dynamicsmodel.h"
#include "geom/dynamics/hairchain.h"
#include "geom/primitive/meshes/cprimitiverender.h"
#include "geom/primitive/meshes/shapedrawfixture.h"
#include "render/camera/camera.h"
#include "sys/base/log.h"
#include "zem/zemwriter.h"

namespace hairtest {

using namespace pel;
namespace zw = pel::zemw;
using dynamicstest::Model;
using geom::Vec3;

// The capture is a plain function and can't carry state, so the lines live in this static.
std::vector<std::string>& Lines()
{
    static std::vector<std::string> lines;
    return lines;
}
void Keep(const char*, const char* text) { Lines().emplace_back(text); }

// Hair chains sit among the children of the image's first chunk.
zw::Bytes HairImage(std::vector<zw::Chunk> chains)
{
    // Hair chunks start at byte 16: 8 bytes of image header, then 8 of the MODL chunk's own. The
    // malformed-image test patches bytes by that offset.
    return zw::Image({zw::Chunk("MODL", {}, std::move(chains))});
}

std::vector<std::unique_ptr<CHairChain>> Load(Model& m, const zw::Bytes& image)
{
    std::vector<std::unique_ptr<CHairChain>> chains;
    LoadHairChains(&m.node, chains, image.data(), image.size(), nullptr);
    return chains;
}

Eigen::Matrix3f TurnY(float radians) { return Eigen::AngleAxisf(radians, Vec3::UnitY()).toRotationMatrix(); }

TEST(HairChain, OneJointOnlyPinsItsBone)
{
    Model m;
    geom::Transform* bone = m.Add("h0", Vec3(0, 1, 0));
    bone->m_world.topLeftCorner<3, 3>() = 2.0f * TurnY(0.5f);
    const Eigen::Matrix3f turned = bone->m_world.topLeftCorner<3, 3>();
    zw::HairParams p;
    p.gravity = 1.0f;
    auto chains = Load(m, HairImage({zw::HairChain("tuft", p, {"h0"})}));
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_EQ(chains[0]->m_name, "tuft");
    // The bone moves after loading, and the step has to bring the joint along. One joint has no
    // neighbour to give a direction, so the bone's turn and scale of 2 stay exactly as they were,
    // gravity or not.
    bone->m_world.col(3).head<3>() = Vec3(2, 1, 0);
    StepHairChains(chains, 1.0f / 60.0f);
    EXPECT_EQ(chains[0]->m_joints[0].position, Vec3(2, 1, 0));
    EXPECT_EQ(Eigen::Matrix3f(bone->m_world.topLeftCorner<3, 3>()), turned);
    EXPECT_EQ(Vec3(bone->m_world.col(3).head<3>()), Vec3(2, 1, 0));
}

TEST(HairChain, AJointWithoutItsBoneSkipsTheChain)
{
    Model m;
    m.Add("h0", Vec3(0, 1, 0));
    Lines().clear();
    const auto old = log::SetCapture(&Keep);
    auto chains = Load(m, HairImage({zw::HairChain("tuft", {}, {"h0", "gone"}), zw::HairChain("ok", {}, {"h0"})}));
    log::SetCapture(old);
    // A chain is dropped whole, not cut at the missing bone, and loading goes on with the next.
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_EQ(chains[0]->m_name, "ok");
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_NE(Lines()[0].find("\"gone\""), std::string::npos);
}

TEST(HairChain, WriteBackTurnsBothBonesAlongTheChain)
{
    struct Row {
        Vec3 tip;       // the second joint, from the first at (0, 1, 0)
        float keepScale;
        float columnLength;
    };
    // Towards z the bone's first column serves; towards x it is parallel, so
    // the second column does.
    const std::vector<Row> rows = {{{0, 1, 1}, 0, 1}, {{1, 1, 0}, 0, 1}, {{0, 1, 1}, 1, 2}};
    for (const Row& row : rows) {
        Model m;
        geom::Transform* a = m.Add("h0", Vec3(0, 1, 0));
        geom::Transform* b = m.Add("h1", row.tip);
        // The scale of 2 shows what keepScale does: 0 brings the columns to length 1, 1 leaves
        // them at 2.
        a->m_world.topLeftCorner<3, 3>() *= 2.0f;
        b->m_world.topLeftCorner<3, 3>() *= 2.0f;
        zw::HairParams p;
        p.keepScale = row.keepScale;
        auto chains = Load(m, HairImage({zw::HairChain("c", p, {"h0", "h1"})}));
        ASSERT_EQ(chains.size(), 1u);
        const Vec3 along = (row.tip - Vec3(0, 1, 0)).normalized();
        // No step has run; loading alone wrote these matrices. The last joint has none after it,
        // so it takes the direction of the segment before it.
        for (geom::Transform* bone : {a, b}) {
            const Eigen::Matrix3f r = bone->m_world.topLeftCorner<3, 3>() / row.columnLength;
            EXPECT_TRUE(r.isUnitary(1e-5f));
            EXPECT_TRUE(r.col(2).isApprox(along));
        }
        EXPECT_TRUE((a->m_world.topLeftCorner<3, 3>().isApprox(b->m_world.topLeftCorner<3, 3>())));
        EXPECT_EQ(Vec3(a->m_world.col(3).head<3>()), Vec3(0, 1, 0));
        EXPECT_EQ(Vec3(b->m_world.col(3).head<3>()), row.tip);
        EXPECT_FLOAT_EQ(chains[0]->m_joints[1].restLength, 1.0f);
    }
}

TEST(HairChain, KeepRotationOnlyMovesTheBones)
{
    Model m;
    geom::Transform* a = m.Add("h0", Vec3(0, 1, 0));
    geom::Transform* b = m.Add("h1", Vec3(1, 1, 0));
    a->m_world.topLeftCorner<3, 3>() = TurnY(0.3f);
    const Eigen::Matrix4f before = a->m_world;
    zw::HairParams p;
    p.keepRotation = 1;
    auto chains = Load(m, HairImage({zw::HairChain("c", p, {"h0", "h1"})}));
    ASSERT_EQ(chains.size(), 1u);
    // Displace leaves the first joint in place, so its bone's matrix stays the same and just the
    // second bone moves.
    chains[0]->Displace(Vec3(0, 0, 1));
    chains[0]->WriteBack(Eigen::Matrix4f::Identity());
    EXPECT_EQ(a->m_world, before);
    EXPECT_EQ(Vec3(b->m_world.col(3).head<3>()), Vec3(1, 1, 1));
    EXPECT_TRUE((b->m_world.topLeftCorner<3, 3>().isIdentity()));
}

TEST(HairChain, GravityDropsTheTipToTheFloorAtItsLength)
{
    Model m;
    m.Add("h0", Vec3(0, 0.5f, 0));
    m.Add("h1", Vec3(1, 0.5f, 0));
    zw::HairParams p;
    p.gravity = 0.05f;
    p.lengthStiffness = 1;
    p.collisionRadius = 0.1f;
    p.dampingTime = 0.5f;
    auto chains = Load(m, HairImage({zw::HairChain("c", p, {"h0", "h1"})}));
    ASSERT_EQ(chains.size(), 1u);
    const CHairChain& c = *chains[0];
    // The rate is one over the time: 1 / 0.5 = 2.
    EXPECT_FLOAT_EQ(c.m_dampingRate, 2.0f);
    // Two seconds of steps. The floor is 0 + 0.1, so the tip ends 0.4 below the first joint and,
    // with the length held near 1, about 0.92 to the side.
    for (int i = 0; i < 120; ++i) StepHairChains(chains, 1.0f / 60.0f);
    const HairJoint& tip = c.m_joints[1];
    EXPECT_FLOAT_EQ(tip.position.y(), 0.1f); // the floor: root y + radius
    EXPECT_NEAR((tip.position - c.m_joints[0].position).norm(), 1.0f, 0.05f);
    EXPECT_LT(c.m_poseRamp, 1.0f); // the floor eases the pose ramp
}

TEST(HairChain, CollidersPushTheSegment)
{
    Model m;
    m.Add("h0", Vec3(0, 1, 0));
    m.Add("h1", Vec3(0, 3, 0));
    zw::ColliderDesc ball;
    ball.kind = 0;
    ball.nameA = "root";
    // The ball's centre is 0.2 from the middle of the segment and about 1.02 from the tip. Testing
    // the tip alone would miss it; the segment overlaps it by 0.3 and is pushed towards -x.
    ball.first = {0.2f, 2, 0};
    ball.radius = 0.5f;
    auto chains = Load(m, HairImage({zw::HairChain("c", {}, {"h0", "h1"}, {zw::Collider(ball)})}));
    ASSERT_EQ(chains.size(), 1u);
    ASSERT_EQ(chains[0]->m_colliders.size(), 1u);
    StepHairChains(chains, 1.0f / 60.0f);
    EXPECT_TRUE(chains[0]->m_joints[1].collided);
    EXPECT_LT(chains[0]->m_joints[1].position.x(), -0.2f);
}

TEST(HairChain, WindAndScale)
{
    Model m;
    m.Add("h0", Vec3(0, 1, 0));
    m.Add("h1", Vec3(1, 1, 0));
    zw::HairParams p;
    p.wind = 0.5f;
    p.gravity = 2;
    p.collisionRadius = 0.25f;
    auto chains = Load(m, HairImage({zw::HairChain("c", p, {"h0", "h1"})}));
    CHairChain& c = *chains.at(0);
    c.SetWind(Vec3(1, 0, 0));
    c.AddWind(Vec3(0, 2, 0));
    EXPECT_TRUE(c.m_joints[0].velocity.isZero());
    // Both winds add up and carry the same factor of 1.5, so (1, 2, 0) gives (1.5, 3, 0); the
    // first joint is pinned and takes none.
    EXPECT_TRUE(c.m_joints[1].velocity.isApprox(Vec3(1.5f, 3, 0)));
    c.Scale(2);
    EXPECT_EQ(c.m_gravity, 4.0f);
    EXPECT_EQ(c.m_collisionRadius, 0.5f);
    c.Reset();
    EXPECT_TRUE(c.m_joints[1].velocity.isZero());
}

TEST(HairChain, MalformedImagesBuildNoChain)
{
    Model m;
    m.Add("h0", Vec3(0, 1, 0));
    zw::Chunk shortRecord = zw::HairChain("c", {}, {"h0"});
    shortRecord.children[0].record.resize(CHairChain::kParamBytes - 4);
    zw::Chunk noChildren("AHOG");
    const zw::Bytes good = HairImage({zw::HairChain("c", {}, {"h0"})});
    zw::Bytes pastParent = good;
    const uint32_t big = 4096;
    std::memcpy(pastParent.data() + 16 + 4, &big, 4); // the hair chunk's size
    const std::vector<std::pair<const char*, zw::Bytes>> rows = {
        {"short parameter record", HairImage({shortRecord})},
        {"no children", HairImage({noChildren})},
        {"chunk past its parent", pastParent},
        {"image size past the bytes", zw::Image({zw::Chunk("MODL", {}, {zw::HairChain("c", {}, {"h0"})})}, "ZEM2", 4096)},
        {"header only", zw::Bytes(good.begin(), good.begin() + 8)},
    };
    // The intact image loads, so an empty result below is due to what its row changes.
    EXPECT_EQ(Load(m, good).size(), 1u);
    const auto old = log::SetCapture(&Keep);
    for (const auto& [what, bytes] : rows) {
        // A fresh copy usually has no spare capacity, so a read past the end can't land in slack
        // bytes unnoticed by a memory checker.
        const zw::Bytes exact(bytes);
        EXPECT_TRUE(Load(m, exact).empty()) << what;
    }
    log::SetCapture(old);
}

using HairDrawTest = shapetest::ShapeDrawTest;

TEST_F(HairDrawTest, OneLinePerPairOfJoints)
{
    Model m;
    m.Add("h0", Vec3(0, 1, 0));
    m.Add("h1", Vec3(1, 1, 0));
    m.Add("h2", Vec3(2, 1, 0));
    auto chains = Load(m, HairImage({zw::HairChain("c", {}, {"h0", "h1", "h2"})}));
    CPrimitiveRender renderer;
    geom::Camera camera;
    chains.at(0)->DebugDraw(*ctx, renderer, camera, 1);
    // Three joints make two pairs, 0-1 and 1-2.
    EXPECT_EQ(renderer.FrameLines().Count(), 2u);
}

} // namespace hairtest
