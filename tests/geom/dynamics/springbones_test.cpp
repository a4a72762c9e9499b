/*
 * Builds small bone models and spring-set chunks in memory, loads them as SpringBoneSet objects
 * and checks the particles, links, pairs and bone transforms that result. Helpers turn a chain
 * layout into bones and particle chunks, the zem writer serialises them, and the set parses the
 * bytes against the model's node. A test then moves bones or the root, calls Update and reads the
 * set's public fields. Particles keep pointers to bones and into their matrices, so the Model has
 * to be declared before the set and outlive it. Further tests cover malformed bytes, size limits,
 * the loader and debug drawing.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <utility>

#include "geom/dynamics/dynamicsmodel.h"
#include "geom/dynamics/springbones.h"
#include "geom/primitive/meshes/cprimitiverender.h"
#include "geom/primitive/meshes/shapedrawfixture.h"
#include "render/camera/camera.h"
#include "zem/zemwriter.h"

namespace springtest {

using namespace pel;
namespace zw = pel::zemw;
using dynamicstest::Model;
using geom::Vec3;

// Follow 0, no gravity, stretch 1, no compression, cross-link 0.5, gain
// 0.12, no rest-direction force, radius 0, no angle limits.
zw::SpringParams Inert(float radius = 0.0f) { return {0, 0, 1, 0, 0.5f, 0.12f, 0, radius, 0, 0}; }

// Chain number first, then the place within the chain: "b1_0" starts chain 1. Cuts, binds and
// cross springs name particles by these strings, so the format must match the literals in the
// tests.
std::string BoneName(int n, int e) { return "b" + std::to_string(n) + "_" + std::to_string(e); }

// Bones of `count` chains of `length` hanging upwards at x = chain, and
// their particle chunks in chain order.
std::vector<zw::Chunk> Chains(Model& m, int length, int count, float radius = 0.0f)
{
    // A particle chunk carries no chain number, so the set finds chains from chunk order and the
    // header's chain length. Particle index is n * length + e: with length 2, "b1_0" is particle
    // 2.
    std::vector<zw::Chunk> subs;
    for (int n = 0; n < count; ++n) {
        for (int e = 0; e < length; ++e) {
            m.Add(BoneName(n, e), Vec3(float(n), 1.0f + float(e), 0.0f));
            subs.push_back(zw::SpringParticle(BoneName(n, e), Inert(radius)));
        }
    }
    return subs;
}

// Ring mode 0 closes the ring, joining the last chain to the first; mode 1 leaves it open. The
// name and root keep the writer's defaults unless a test changes them.
zw::SpringSetHeader Header(int length, int count, uint8_t ring = 0)
{
    zw::SpringSetHeader h;
    h.chainLength = uint16_t(length);
    h.chainCount = uint16_t(count);
    h.ringMode = ring;
    return h;
}

std::unique_ptr<SpringBoneSet> FromBytes(Model& m, const zw::Bytes& bytes)
{
    // The span covers the caller's buffer, which for MakeSet is a temporary gone by the time the
    // set is used. Whatever the set needs later must have been taken out of the bytes during
    // construction.
    return std::make_unique<SpringBoneSet>(&m.node, std::span<const uint8_t>(bytes), nullptr);
}

std::unique_ptr<SpringBoneSet> MakeSet(Model& m, const zw::SpringSetHeader& h, std::vector<zw::Chunk> subs)
{
    return FromBytes(m, zw::Write(zw::SpringSet(h, std::move(subs))));
}

std::set<std::pair<int, int>> PairsOf(const SpringBoneSet& s)
{
    // Collecting into a std::set makes the comparison independent of the order in which pairs were
    // built. The direction still counts: (0, 2) and (2, 0) are different entries.
    std::set<std::pair<int, int>> out;
    for (const SpringPair& p : s.m_pairs) out.insert({p.a, p.b});
    return out;
}

TEST(SpringBones, BasisFromDirection)
{
    // The first vector becomes the z column after scaling to length 1; the second only helps to
    // pick the other two. Unitary with determinant +1 means a rotation, not a mirror image.
    const Eigen::Matrix4f m = MakeBasisFromDirection(Vec3(0, 0, 2), Vec3(1, 0, 0));
    EXPECT_TRUE(m.col(2).head<3>().isApprox(Vec3(0, 0, 1)));
    EXPECT_TRUE((m.topLeftCorner<3, 3>().isUnitary(1e-5f)));
    EXPECT_NEAR((m.topLeftCorner<3, 3>().determinant()), 1.0f, 1e-5f);
    EXPECT_EQ(m.col(3), Eigen::Vector4f(0, 0, 0, 1));
    // With both vectors along z their cross product is zero, so no side can be found. The side
    // columns must then be zero rather than NaN.
    const Eigen::Matrix4f parallel = MakeBasisFromDirection(Vec3(0, 0, 2), Vec3(0, 0, 5));
    EXPECT_TRUE(parallel.col(0).isZero() && parallel.col(1).isZero());
}

TEST(SpringBones, ColliderFactoryKinds)
{
    Model m;
    m.Add("a", Vec3(1, 0, 0));
    m.Add("b", Vec3(0, 2, 0));
    // The bytes die when the lambda returns, so each collider is examined after its record is
    // gone.
    auto make = [&](const zw::ColliderDesc& d) {
        const zw::Bytes bytes = zw::Write(zw::Collider(d));
        return CreateSpringColliderFromChunk(&m.node, bytes.data(), bytes.size());
    };
    zw::ColliderDesc d;
    d.kind = 2;
    d.radius = 0.5f;
    auto marked = make(d);
    ASSERT_TRUE(marked);
    EXPECT_TRUE(marked->m_secondMark);
    EXPECT_FALSE(marked->m_highlighted || marked->m_framed);
    EXPECT_EQ(marked->m_shape->GetType(), geom::kPrimitiveSphere);
    d.kind = 0x13;
    d.scale = {2, 1, 1};
    auto framed = make(d);
    ASSERT_TRUE(framed);
    EXPECT_TRUE(framed->m_framed && framed->m_highlighted && !framed->m_secondMark);
    // The stored scale is the written scale times the radius: (2, 1, 1) * 0.5 = (1, 0.5, 0.5).
    EXPECT_TRUE(framed->m_scale.isApprox(Vec3(1, 0.5f, 0.5f)));
    d.kind = 0x11;
    d.mode = 1;
    auto capsule = make(d);
    // d still carries the radius and scale set for the earlier cases; only kind and mode differ,
    // so the change of shape comes from those two.
    ASSERT_TRUE(capsule);
    EXPECT_TRUE(capsule->m_framed);
    EXPECT_EQ(capsule->m_shape->GetType(), geom::kPrimitiveCapsule);
    d.mode = 0; // between two bones: the scale is ignored
    auto two = make(d);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->m_kind, CBoneCollider::kTwoBones);
    EXPECT_FALSE(two->m_framed);
    // A scaled record too short for its scale.
    const zw::Bytes bytes = zw::Write(zw::Collider(d));
    // Skipping 8 bytes passes the chunk head and hands over the bare record. The length is one
    // byte less than a scaled record needs, so creation has to be refused.
    EXPECT_FALSE(CreateSpringColliderFromRecord(&m.node, "a", "b", bytes.data() + 8, kSpringScaledRecordBytes - 1));
}

TEST(SpringBones, FixedStepsFromTheAccumulator)
{
    Model m;
    auto set = MakeSet(m, Header(2, 1), Chains(m, 2, 1));
    ASSERT_FALSE(set->Failed());
    // 0.01 s is shorter than the 1/60 s step, yet the first update already counts one step.
    set->Update(0.01f, false);
    EXPECT_EQ(set->m_steps, 1u);
    set->Update(0.01f, false);
    EXPECT_EQ(set->m_steps, 2u);
    const SpringParticle& tip = set->m_particles[1];
    const Vec3 before = tip.position;
    geom::Transform* bone = m.Find("b0_1");
    bone->m_world.setZero(); // only the rewrite puts it back
    set->Update(0.01f, false);
    EXPECT_EQ(set->m_steps, 2u);
    // Three updates added 0.03 s and one full step of 0.016667 s was taken out, leaving 0.013333
    // s. That is too little for another step, so the count stays at 2.
    EXPECT_NEAR(set->m_accumulator, 3 * 0.01f - 1.0f / 60.0f, 1e-5f); // about 0.0133
    // With no step the particle must not move, but the bone is still written from it. An animation
    // that overwrites bones every frame therefore doesn't show through on frames without a step.
    EXPECT_EQ(tip.position, before);
    EXPECT_TRUE((bone->m_world.topLeftCorner<3, 3>().isApprox(tip.frame)));
    EXPECT_EQ(Vec3(bone->m_world.col(3).head<3>()), tip.position);

    Model big;
    auto slow = MakeSet(big, Header(2, 1), Chains(big, 2, 1));
    slow->Update(0.5f, false);
    // Half a second would hold 30 steps of 1/60 s, but one update runs at most 4. The check below
    // shows that the unused time isn't saved up for later frames.
    EXPECT_EQ(slow->m_steps, 4u);
    EXPECT_LT(slow->m_accumulator, SpringBoneSet::kMinStep);
    // A forced short frame runs one step of its own length.
    slow->Update(0.001f, true);
    EXPECT_EQ(slow->m_steps, 5u);
}

TEST(SpringBones, ChainLengthOnePinsEveryParticle)
{
    Model m;
    auto set = MakeSet(m, Header(1, 3), Chains(m, 1, 3));
    ASSERT_FALSE(set->Failed());
    for (const SpringParticle& p : set->m_particles) {
        EXPECT_TRUE(p.chainRoot);
        EXPECT_EQ(p.parent, -1);
        // Inert gives a follow of 0, so the 1 seen here was set by the loader for chains of a
        // single particle.
        EXPECT_EQ(p.params[SpringParticle::kFollow], 1.0f);
        // Floats 12 to 14 of a column-major matrix are its translation. The target points into the
        // live bone matrix, so moving the bone moves the target without telling the set.
        EXPECT_EQ(p.target, p.bone->m_world.data() + 12);
    }
    m.Find("b1_0")->m_world.col(3).head<3>() = Vec3(1, 3, 2);
    set->Update(1.0f / 60.0f, false);
    for (const SpringParticle& p : set->m_particles) {
        EXPECT_TRUE(p.position.isApprox(p.bone->m_world.col(3).head<3>())) << p.index;
    }
    // Update also writes particles back into bones, so agreement between the two says little about
    // where they are. This compares with the position the test gave.
    EXPECT_TRUE(set->m_particles[1].position.isApprox(Vec3(1, 3, 2)));
}

TEST(SpringBones, RingModesAndCuts)
{
    struct Row {
        uint8_t ring;
        std::vector<zw::Chunk> cuts;
        std::set<std::pair<int, int>> pairs;
    };
    // Chains of length 1 make particle and chain numbers equal. Closing the ring adds pair (0, 2).
    // The cut removes (1, 2) although it names the higher chain first.
    const std::vector<Row> rows = {
        {1, {}, {{0, 1}, {1, 2}}},
        {0, {}, {{0, 1}, {1, 2}, {0, 2}}},
        {0, {zw::SpringCut("b2_0", "b1_0")}, {{0, 1}, {0, 2}}},
    };
    for (const Row& row : rows) {
        Model m;
        auto subs = Chains(m, 1, 3);
        subs.insert(subs.end(), row.cuts.begin(), row.cuts.end());
        auto set = MakeSet(m, Header(1, 3, row.ring), subs);
        ASSERT_FALSE(set->Failed());
        EXPECT_EQ(PairsOf(*set), row.pairs) << int(row.ring);
        if (!row.cuts.empty()) {
            // After the cut the ring runs 2, 0, 1, so chains 2 and 1 are its ends and chain 1
            // counts as the last.
            EXPECT_TRUE(set->m_particles[1].ringEdge && set->m_particles[2].ringEdge);
            EXPECT_FALSE(set->m_particles[0].ringEdge);
            EXPECT_TRUE(set->m_particles[1].lastChain);
        }
    }
    // Open ring: the first and last chains are the edges.
    Model m;
    auto set = MakeSet(m, Header(2, 3, 1), Chains(m, 2, 3));
    for (const SpringParticle& p : set->m_particles) {
        // Three chains of two particles: indices 0 and 1 are the first chain, 4 and 5 the last,
        // and 2 and 3 lie between them with a neighbour on either side.
        EXPECT_EQ(p.ringEdge, p.index < 2 || p.index >= 4) << p.index;
        EXPECT_EQ(p.lastChain, p.index >= 4) << p.index;
    }
}

TEST(SpringBones, ClosedRingOfOneOrTwoChainsKeepsItsFrames)
{
    // In a closed ring of one chain the next chain is the chain itself, and with two chains the
    // next and previous are the same one. Naive links would join a particle to itself or double a
    // spring.
    for (int count : {1, 2}) {
        Model m;
        std::vector<zw::Chunk> subs;
        // Off the origin's axis, so that the tangent of a particle without a
        // ring neighbour points somewhere else than its side.
        for (int n = 0; n < count; ++n) {
            for (int e = 0; e < 3; ++e) {
                m.Add(BoneName(n, e), Vec3(1.0f + float(n), 1.0f + float(e), 0.5f));
                subs.push_back(zw::SpringParticle(BoneName(n, e), Inert()));
            }
        }
        auto set = MakeSet(m, Header(3, count, 0), subs);
        ASSERT_FALSE(set->Failed());
        for (const SpringParticle& p : set->m_particles) {
            std::set<int32_t> others;
            // Only the first linkCount entries of links are in use.
            for (int32_t j = 0; j < p.linkCount; ++j) {
                const int32_t other = p.links[size_t(j)].other;
                EXPECT_NE(other, p.index) << count;
                EXPECT_TRUE(others.insert(other).second) << count << " " << p.index;
            }
            // A link to the parent, which a chain root lacks, plus one ring link to each other
            // chain. With two chains a root has 1 link and the rest have 2. The formula holds for
            // these small rings only.
            EXPECT_EQ(p.linkCount, (p.chainRoot ? 0 : 1) + (count - 1)) << count << " " << p.index;
        }
        set->Update(1.0f / 60.0f, true);
        for (const SpringParticle& p : set->m_particles) {
            EXPECT_TRUE(p.frame.allFinite()) << count << " " << p.index;
            // Orthonormal columns and, below, determinant +1: each frame must remain a proper
            // rotation even where there is no ring neighbour to give a tangent.
            EXPECT_TRUE((p.frame.transpose() * p.frame).isApprox(Eigen::Matrix3f::Identity(), 1e-4f))
                << count << " " << p.index;
            EXPECT_NEAR(p.frame.determinant(), 1.0f, 1e-4f) << count << " " << p.index;
        }
    }
}

TEST(SpringBones, GroundLiftsAndDrags)
{
    Model m;
    auto set = MakeSet(m, Header(1, 1), Chains(m, 1, 1, 0.5f));
    geom::Transform* bone = m.Find("b0_0");
    float drag = 0.0f;
    for (int frame = 0; frame < 3; ++frame) {
        // Update writes the lifted particle back to the bone, and the target of this one-particle
        // chain reads that same matrix. Without putting the pose back, the next frame would start
        // at height 0.5 instead of 0.
        bone->m_world.col(3).head<3>() = Vec3(0, 0, 0); // the animation's pose
        set->Update(1.0f / 60.0f, false);
        const SpringParticle& p = set->m_particles[0];
        // The ground lies at y = 0, so a particle of radius 0.5 rests with its centre at 0.5.
        EXPECT_FLOAT_EQ(p.position.y(), 0.5f);
        EXPECT_TRUE(p.onGround);
        EXPECT_GT(p.contactDrag, drag);
        EXPECT_LT(p.contactDrag, 0.5f);
        drag = p.contactDrag;
    }
}

TEST(SpringBones, RootJumpMovesByTheExcess)
{
    Model m;
    auto set = MakeSet(m, Header(1, 2, 1), Chains(m, 1, 2)); // particle 0's link rests at 1
    ASSERT_EQ(set->m_particles[0].links[0].restLength, 1.0f);
    const Vec3 p0 = set->m_particles[1].position;
    // A move of 0.5 is within the link's rest length of 1 and leaves the particles alone.
    m.Root()->m_world.col(3).head<3>() = Vec3(0, 0, 0.5f);
    set->FollowRootJump();
    EXPECT_EQ(set->m_particles[1].position, p0);
    m.Root()->m_world.col(3).head<3>() = Vec3(0, 0, 3);
    // The jump is still measured from where the root began: 3 - 1 = 2 along z. Had the short move
    // been stored, the result would be 2.5 - 1 = 1.5.
    set->FollowRootJump();
    for (const SpringParticle& p : set->m_particles) {
        EXPECT_TRUE((p.position - p.restPosition).isApprox(Vec3(0, 0, 2))) << p.index;
        // Both positions shift by the same amount, so the distance between them, and any motion
        // read from it, doesn't include the jump.
        EXPECT_TRUE((p.previousPosition - p.restPosition).isApprox(Vec3(0, 0, 2))) << p.index;
    }
    set->Update(1.0f / 60.0f, false);
    // Update is what stores the root as the reference for the next jump.
    EXPECT_EQ(set->m_previousRoot, m.Root()->m_world);
}

TEST(SpringBones, SetsThatFail)
{
    struct Row {
        const char* what;
        std::function<std::unique_ptr<SpringBoneSet>(Model&)> build;
        bool failed;
    };
    auto ring = [](int count) {
        // A closed ring of n single-bone chains, for n above 2, has n pairs, so the argument is
        // also the pair count. It is captured by value because the returned lambda outlives the
        // call.
        return [count](Model& m) { return MakeSet(m, Header(1, count), Chains(m, 1, count)); };
    };
    // Each failing row breaks one thing and keeps the rest consistent. The missing particle bone,
    // for instance, comes with a chain count of 2, so the particle total itself is right.
    const std::vector<Row> rows = {
        {"320 pairs", ring(320), false},
        {"321 pairs", ring(321), true},
        {"missing root",
         [](Model& m) {
             auto h = Header(1, 1);
             h.root = "nope";
             return MakeSet(m, h, Chains(m, 1, 1));
         },
         true},
        {"missing particle bone",
         [](Model& m) {
             auto subs = Chains(m, 1, 1);
             subs.push_back(zw::SpringParticle("nope", Inert()));
             return MakeSet(m, Header(1, 2), subs);
         },
         true},
        {"binding under neither root",
         [](Model& m) {
             auto subs = Chains(m, 1, 1);
             subs.push_back(zw::SpringBind("nope"));
             return MakeSet(m, Header(1, 1), subs);
         },
         true},
        {"fewer particles than the chains", [](Model& m) { return MakeSet(m, Header(2, 2), Chains(m, 3, 1)); }, true},
        {"more particles than the chains", [](Model& m) { return MakeSet(m, Header(2, 2), Chains(m, 5, 1)); }, false},
        {"chain length 0", [](Model& m) { return MakeSet(m, Header(0, 1), Chains(m, 1, 1)); }, true},
        {"chain count 0", [](Model& m) { return MakeSet(m, Header(1, 0), Chains(m, 1, 1)); }, true},
    };
    for (const Row& row : rows) {
        Model m;
        auto set = row.build(m);
        EXPECT_EQ(set->Failed(), row.failed) << row.what;
        // A failed set is never stepped.
        set->Update(0.5f, false);
        EXPECT_EQ(set->m_steps, row.failed ? 0u : 4u) << row.what;
    }
    // The extra particles close a last chain of their own.
    Model m;
    // Two chains of two use particles 0 to 3. Particle 4 opens a third chain, which makes it both
    // a root and part of the last chain.
    auto more = MakeSet(m, Header(2, 2), Chains(m, 5, 1));
    ASSERT_EQ(more->m_particles.size(), 5u);
    EXPECT_TRUE(more->m_particles[4].chainRoot && more->m_particles[4].lastChain);
}

// Offsets inside the set chunk the writer makes for Header(1, 1) with one
// particle "b0_0".
struct SetBytes {
    // The set's head and fixed fields fill the first 16 bytes. The offsets come to 28, 41 and 53;
    // chunks are packed without padding, so words may sit at odd addresses.
    static constexpr std::size_t kRootAt = 16 + 12;          // after the name chunk: head, "set", NUL
    static constexpr std::size_t kSubsAt = kRootAt + 13;     // after the root chunk: head, "root", NUL
    static constexpr std::size_t kParamsWord = kSubsAt + 12; // the particle's P
};

TEST(SpringBones, MalformedChunksFailWithoutReadingPast)
{
    Model base;
    const zw::Bytes good = zw::Write(zw::SpringSet(Header(1, 1), Chains(base, 1, 1)));
    // Takes the bytes by value, so every row damages its own copy and good stays whole. memcpy is
    // needed because the target may be unaligned.
    auto put = [](zw::Bytes b, std::size_t at, uint32_t v) {
        std::memcpy(b.data() + at, &v, 4);
        return b;
    };
    // Guards the hand-computed offsets: if the layout changes, the test stops here instead of
    // damaging unrelated bytes.
    ASSERT_EQ(std::string(good.begin() + SetBytes::kSubsAt, good.begin() + SetBytes::kSubsAt + 4), "CSPT");
    // A chunk head is 8 bytes, so sizes 4 and 7 can't even cover it. 0xFFFFFFF0 catches 32-bit
    // sums that wrap: adding 16 gives 0, which would look like a valid offset.
    const std::vector<std::pair<const char*, zw::Bytes>> rows = {
        {"header only", zw::Bytes(good.begin(), good.begin() + 12)},
        {"size past the bytes", put(good, 4, uint32_t(good.size() + 1))},
        {"name chunk past the set", put(good, 20, 4096)},
        {"name chunk below its head", put(good, 20, 4)},
        {"root chunk past the set", put(good, SetBytes::kRootAt + 4, 4096)},
        {"root chunk below its head", put(good, SetBytes::kRootAt + 4, 7)},
        {"parameters past the particle", put(good, SetBytes::kParamsWord, 0xFFFFFFF0u)},
        {"particle past the set", put(good, SetBytes::kSubsAt + 4, 4096)},
    };
    {
        Model m;
        // Called for the bones it adds; the returned chunks aren't needed. The undamaged bytes
        // must load, or the failures below would prove nothing.
        Chains(m, 1, 1);
        EXPECT_FALSE(FromBytes(m, good)->Failed());
    }
    for (const auto& [what, bytes] : rows) {
        Model m;
        Chains(m, 1, 1);
        // An exact-size copy, so a read past it is caught.
        const zw::Bytes exact(bytes);
        auto set = FromBytes(m, exact);
        EXPECT_TRUE(set->Failed()) << what;
        // A failed set may keep the particle it had read before the fault, but no more than the
        // one in the chunk.
        EXPECT_TRUE(set->m_particles.size() <= 1) << what;
    }
}

TEST(SpringBones, BindingsTakeTheCollidersInOrder)
{
    Model m;
    auto subs = Chains(m, 2, 2);
    zw::ColliderDesc sphere; // highlighted, so the link test leaves it alone
    sphere.nameA = "root";
    sphere.first = {0, 5, 0};
    subs.push_back(zw::Collider(sphere));
    subs.push_back(zw::SpringBind("b0_1"));
    subs.push_back(zw::SpringBind("b1_1")); // no collider left
    auto set = MakeSet(m, Header(2, 2), subs);
    ASSERT_FALSE(set->Failed());
    ASSERT_EQ(set->m_colliders.size(), 1u);
    EXPECT_TRUE(set->m_bound);
    const auto& centre = static_cast<const geom::Sphere&>(*set->m_colliders[0]->m_worldShape).centre;
    // The first bind takes the first collider, and the target points at the centre of its
    // world-space sphere. The second bind finds none left and stays without a target, which isn't
    // a failure.
    EXPECT_EQ(set->m_particles[1].target, centre.data());
    EXPECT_EQ(set->m_particles[1].params[SpringParticle::kFollow], 1.0f);
    EXPECT_EQ(set->m_particles[3].target, nullptr);
    set->Update(1.0f / 60.0f, false);
    // The bound tip goes straight to the sphere, 4 units from its parent at y = 1, although their
    // link rests at length 1.
    EXPECT_TRUE(set->m_particles[1].position.isApprox(Vec3(0, 5, 0)));
}

TEST(SpringBones, CrossSpringsHaveTheirOwnStiffness)
{
    Model m;
    auto subs = Chains(m, 2, 2);
    subs.push_back(zw::SpringCross(0.7f, "b0_1", "b1_0"));
    // Unlike a particle chunk with an unknown bone, a cross spring with an unknown end is dropped
    // and the set still loads.
    subs.push_back(zw::SpringCross(0.7f, "b0_1", "nope")); // no particle: no link
    auto set = MakeSet(m, Header(2, 2, 1), subs);
    ASSERT_FALSE(set->Failed());
    const SpringParticle& p = set->m_particles[1];
    ASSERT_EQ(p.linkCount, 3); // parent, ring, cross
    EXPECT_EQ(p.links[2].other, 2);
    EXPECT_EQ(p.links[2].stiffness, 0.7f);
    // Bit i of linkFlags belongs to links[i]: the cross link is entry 2, so the value is 1 << 2 =
    // 4.
    EXPECT_EQ(p.linkFlags, 4u);
    // Stays false if the pair is missing as well as if its flag is unset, so the check below
    // covers both.
    bool own = false;
    for (const SpringPair& pair : set->m_pairs) {
        if (pair.a == 1 && pair.b == 2) own = (pair.flags & SpringPair::kOwnStiffness) != 0;
    }
    EXPECT_TRUE(own);
}

TEST(SpringBones, GravityBendsAFreeTipAndResetRestores)
{
    Model m;
    std::vector<zw::Chunk> subs;
    // The chain lies along x, so gravity acts across the link and can swing the tip down without
    // stretching it.
    m.Add("p0", Vec3(0, 2, 0));
    m.Add("p1", Vec3(1, 2, 0));
    subs.push_back(zw::SpringParticle("p0", Inert()));
    zw::SpringParams heavy = Inert();
    heavy[SpringParticle::kGravity] = 0.05f;
    subs.push_back(zw::SpringParticle("p1", heavy));
    auto set = MakeSet(m, Header(2, 1), subs);
    for (int i = 0; i < 30; ++i) set->Update(1.0f / 60.0f, false);
    const SpringParticle& tip = set->m_particles[1];
    EXPECT_LT(tip.position.y(), 2.0f);
    EXPECT_NEAR((tip.position - set->m_particles[0].position).norm(), 1.0f, 1e-3f); // the parent link holds
    // tip is a reference into m_particles and is read again below, so Reset has to leave that
    // vector in place.
    set->Reset();
    EXPECT_TRUE(tip.position.isApprox(tip.restPosition));
    EXPECT_TRUE(tip.velocity.isZero());
}

TEST(SpringBones, LoaderFindsEverySetOnTop)
{
    Model m;
    auto subs = Chains(m, 1, 1);
    const zw::Bytes image = zw::Image({zw::SpringSet(Header(1, 1), subs), zw::String("NAME", "x"),
                                       zw::SpringSet(Header(0, 1), subs)});
    std::vector<std::unique_ptr<SpringBoneSet>> sets;
    LoadSpringBoneSets(&m.node, sets, image.data(), image.size(), nullptr);
    // A set that fails to load still takes its slot, while the chunk between the two sets is
    // passed over.
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_FALSE(sets[0]->Failed());
    EXPECT_TRUE(sets[1]->Failed());
    // An image without chunks put in front of the real one. The loader must get past it, and it
    // appends: two sets become four.
    zw::Bytes wrapped = zw::Image({}, ".ZEM");
    wrapped.insert(wrapped.end(), image.begin(), image.end());
    LoadSpringBoneSets(&m.node, sets, wrapped.data(), wrapped.size(), nullptr);
    EXPECT_EQ(sets.size(), 4u);
    DeleteSpringBoneSets(sets);
    EXPECT_TRUE(sets.empty());
    // Seven bytes can't hold an 8-byte chunk head, so nothing may be read or added.
    LoadSpringBoneSets(&m.node, sets, image.data(), 7, nullptr);
    EXPECT_TRUE(sets.empty());
}

using SpringDrawTest = shapetest::ShapeDrawTest;

TEST_F(SpringDrawTest, PairsAndAxesGoToTheFrameLines)
{
    Model m;
    auto set = MakeSet(m, Header(2, 2), Chains(m, 2, 2));
    set->Update(1.0f / 60.0f, false);
    CPrimitiveRender renderer;
    geom::Camera camera;
    set->DebugDraw(*ctx, renderer, camera, 1);
    EXPECT_EQ(renderer.FrameLines().Count(), set->m_pairs.size());
    set->DebugDraw(*ctx, renderer, camera, 4);
    // The axes add one line per particle, here 4, on top of the pair lines.
    EXPECT_EQ(renderer.FrameLines().Count(), set->m_pairs.size() + set->m_particles.size());
}

} // namespace springtest
