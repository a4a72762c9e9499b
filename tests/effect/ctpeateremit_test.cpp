/*
 * Checks how emitter nodes spawn child effects and how force nodes and velocities move an
 * instance. A test describes an effect in plain structs, Load serialises it into an in-memory
 * image and builds a manager from it, and Start creates and starts one instance, which may already
 * emit. UpdateEffects then steps the clock, and the tests count or inspect the live instances by
 * effect name. The order matters: Load must come before Start, and a second Load replaces the
 * manager, so instance pointers from the first one are dead. The random source and the log capture
 * are process-wide, so the fixture sets them up and puts them back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "effect/ceffectmng.h"
#include "effect/ctpeater.h"
#include "geom/mathkit.h"
#include "peb/pebwriter.h"
#include "render/camera/camera.h"
#include "sys/base/log.h"

namespace emittest {

using namespace pel::pebw;
using Vec3 = Eigen::Vector3f;

// The leading 0 is the source id: the parameter carries its own value instead of reading another
// node.
Parameter Const(uint16_t channel, float value) { return Parameter{0, channel, 0, value}; }

// Channel 78: the life; -1 keeps an instance until it is killed.
Node Life(float frames) { return MakeNode(90, 2, 0, {Const(78, frames)}); }

// Plain description of one emitter node. The defaults give one child of effect 1 a frame from the
// start on, with -1 leaving both ends of the time window open; tests change just the fields they
// are about.
struct Emitter {
    int shape = 0;
    int child = 1;
    float rate = 1.0f;
    float start = -1.0f;
    float end = -1.0f;
    int count = 1;
    float a = 1.0f, b = 1.0f, c = 360.0f, d = 0.0f;
    int timeMode = 0;
};

// Integers travel as floats, since a parameter holds a single float value.
Node EmitterNode(const Emitter& e)
{
    return MakeNode(7, 6, 0,
                    {Const(80, float(e.shape)), Const(81, float(e.child)), Const(82, e.rate), Const(83, e.start),
                     Const(84, e.end), Const(86, float(e.count)), Const(87, e.a), Const(88, e.b), Const(89, e.c),
                     Const(90, e.d), Const(91, float(e.timeMode))});
}

Effect Named(const char* name, std::vector<Node> nodes, std::vector<Command> schedule = {})
{
    Effect e;
    e.name = name;
    e.nodes = std::move(nodes);
    e.schedule = std::move(schedule);
    return e;
}

// A real manager facing a fixed camera, a counter as the random source and
// the log captured.
class EmissionTest : public ::testing::Test {
protected:
    // The source adds an odd constant to a 32-bit counter, so it runs through all 2^32 words
    // before one repeats and gives the same draws on each run.
    EmissionTest()
    {
        ::SetRandomSource([this] { return next += 0x9E3779B9u; });
        previous = pel::log::SetCapture([](const char*, const char*) { ++Lines(); });
        Lines() = 0;
    }
    ~EmissionTest() override
    {
        // The manager goes first, while the random source, which refers to this fixture, and the
        // log capture are still in place.
        mng.reset();
        ::SetRandomSource({});
        pel::log::SetCapture(previous);
    }
    static int& Lines()
    {
        // The capture lambda captures nothing and so cannot reach the fixture; the count has to be
        // static, and the constructor sets it back to 0 for each test.
        static int lines = 0;
        return lines;
    }

    // Effect 0 is `first`; "child" (index 1) and "other" (index 2) follow,
    // endless and without emitters.
    void Load(const Effect& first, std::vector<Effect> more = {})
    {
        std::vector<Chunk> top{EffectChunk(first), EffectChunk(Named("child", {Life(-1.0f)})),
                               EffectChunk(Named("other", {Life(-1.0f)}))};
        // Extra effects get the indices from 3 on, which is what an emitter's child number must
        // name to reach them.
        for (const Effect& e : more) top.push_back(EffectChunk(e));
        image = File(top);
        mng = std::make_unique<CEffectMng>(image);
        mng->m_camera = &camera;
    }
    // The rotation is set between creation and start because the start already emits, and those
    // first children take their direction from the root's matrix.
    pel::CTPeater* Start(const char* name, const Vec3& rotation = Vec3::Zero())
    {
        pel::CTPeater* e = CreateEffect(mng.get(), FindEffectResource(name));
        EXPECT_NE(e, nullptr);
        e->rotation = rotation;
        StartEffect(mng.get(), e);
        return e;
    }
    // Finds live instances by the name of their resource, in the manager's order. The pointers are
    // borrowed and last no longer than the manager's hold on the instances.
    std::vector<pel::CTPeater*> Of(const char* name) const
    {
        std::vector<pel::CTPeater*> out;
        for (const auto& e : mng->GetLiveEffects()) {
            if (e->GetResource()->GetName() == name) out.push_back(e.get());
        }
        return out;
    }
    std::size_t Children() const { return Of("child").size(); }

    uint32_t next = 1;
    pel::log::Capture previous = nullptr;
    Bytes image;
    pel::geom::Camera camera;
    // Declared last, so it would be destroyed before the camera it points to and the image it was
    // built from.
    std::unique_ptr<CEffectMng> mng;
};

TEST_F(EmissionTest, TwoChildrenEveryFrameAlongTheThirdRowOfTheSpawnMatrix)
{
    Emitter e;
    e.count = 2;
    Load(Named("fx", {Life(-1.0f), EmitterNode(e)}));
    // A symmetric matrix has equal third row and third column; the quarter turn makes them differ,
    // so the direction check below can tell which one the emission uses.
    pel::CTPeater* root = Start("fx", Vec3(90.0f, 0.0f, 0.0f));
    EXPECT_EQ(Children(), 2u);
    // The clock moves at the end of an advance: the first update emits at
    // frame 0 again, which the start already did.
    ASSERT_TRUE(UpdateEffects(1.0f));
    EXPECT_EQ(Children(), 2u);
    for (std::size_t frame = 1; frame <= 3; ++frame) {
        ASSERT_TRUE(UpdateEffects(1.0f));
        EXPECT_EQ(Children(), 2u + 2u * frame);
    }
    const Vec3 row = root->worldMatrix.leftCols<3>().row(2).transpose().normalized();
    ASSERT_GT((row - root->worldMatrix.col(2)).norm(), 0.5f) << "a row, not a column";
    for (pel::CTPeater* child : Of("child")) {
        EXPECT_TRUE(child->direction.isApprox(row, 1e-5f));
        EXPECT_EQ(child->parent, root);
        EXPECT_EQ(child->emitterNodeId, 7);
    }
}

TEST_F(EmissionTest, RatesWindowsAndCatchUp)
{
    // One emitter with the steps to advance by and the expected child counts; children has one
    // entry more than steps, for the count right after the start.
    struct Row {
        const char* what;
        Emitter e;
        float life;
        std::vector<float> steps;
        std::vector<std::size_t> children; // after the start, then after each step
    };
    Emitter half;
    // Half a child is gathered a frame: frame 0 emits, frame 1 brings the sum to 0.5, frame 2 to 1
    // and emits again. Frame 2 is run by the third update, hence 1, 1, 1, 2, 2.
    half.rate = 0.5f;
    Emitter twice;
    // The second update runs at frame 1 and moves the clock by 4 to frame 5. The third one owes
    // those four frames at 2 each, so the count goes from 4 to 12.
    twice.rate = 2.0f;
    twice.start = 0.0f;
    twice.end = 100.0f;
    Emitter late;
    late.start = 10.0f;
    // Time mode 1 reads the window in percent of the life: 10 percent of 200 frames is frame 20.
    late.timeMode = 1;
    // Update n runs at frame n - 1, so it takes 21 updates to reach frame 20, and the last of the
    // 22 counts is the first that is not 0.
    std::vector<float> ones(21, 1.0f);
    std::vector<std::size_t> lateCounts(22, 0);
    lateCounts[21] = 1;
    const Row rows[] = {
        {"rate 0.5: the first frame, then every second", half, -1.0f, {1, 1, 1, 1}, {1, 1, 1, 2, 2}},
        // The frames an advance of 4 passes are caught up by the next one.
        {"four frames at rate 2: eight batches", twice, -1.0f, {1, 4, 1}, {2, 2, 4, 12}},
        {"start 10 scaled by the life of 200: frame 20", late, 200.0f, ones, lateCounts},
    };
    for (const Row& row : rows) {
        Load(Named("fx", {Life(row.life), EmitterNode(row.e)}));
        Start("fx");
        // Braces make this a list of one element, the count itself; parentheses would make that
        // many zeros.
        std::vector<std::size_t> seen{Children()};
        for (float step : row.steps) {
            UpdateEffects(step);
            seen.push_back(Children());
        }
        EXPECT_EQ(seen, row.children) << row.what;
        // UpdateEffects takes no manager, so the finished one is removed before the next case is
        // built.
        mng.reset();
    }
}

TEST_F(EmissionTest, EvenArcsSpreadAndRandomArcsAndConesKeepTheirBounds)
{
    Emitter even;
    // Shape 3 spaces its children evenly over the arc c, here the default 360 degrees, at the
    // middle of equal slices. Four slices of 90 put them at 180 - 45 = 135, then 45, -45 and -135.
    even.shape = 3;
    even.count = 4;
    Load(Named("fx", {Life(-1.0f), EmitterNode(even)}));
    Start("fx");
    const auto children = Of("child");
    ASSERT_EQ(children.size(), 4u);
    const float degrees[4] = {135.0f, 45.0f, -45.0f, -135.0f};
    for (std::size_t i = 0; i < 4; ++i) {
        const float a = degrees[i] * 0.01745329f;
        // Angles count from +y towards +x, so sine gives x. The radius a is 1, which is why the
        // outward direction equals the position in the next check.
        EXPECT_TRUE(children[i]->position.isApprox(Vec3(std::sin(a), std::cos(a), 0.0f), 1e-5f)) << i;
        EXPECT_TRUE(children[i]->direction.isApprox(children[i]->position, 1e-5f));
        EXPECT_EQ(children[i]->origin, Vec3::Zero());
    }

    Emitter arc;
    // Shape 2 draws its angles at random inside the arc. An arc of 90 degrees is centred on +y, so
    // no child may stand more than 45 degrees, 0.7854 radians, to either side.
    arc.shape = 2;
    arc.count = 40;
    arc.c = 90.0f;
    Load(Named("fx", {Life(-1.0f), EmitterNode(arc)}));
    Start("fx");
    ASSERT_EQ(Children(), 40u);
    for (pel::CTPeater* child : Of("child")) {
        const Vec3& p = child->position;
        EXPECT_LE(std::abs(std::atan2(p.x(), p.y())), 0.7854f);
        EXPECT_NEAR(p.norm(), 1.0f, 1e-5f);
    }

    // a and b are the emitter's two radii, lo and hi the distances from the origin the children
    // must keep to.
    struct Cone {
        float a, b, lo, hi;
    };
    // Radii 2 and 5 spread the children between them. Given the wrong way round, as 5 and 2, the
    // range collapses and all children stand at distance 2.
    for (const Cone& cone : {Cone{2.0f, 5.0f, 2.0f, 5.0f}, Cone{5.0f, 2.0f, 2.0f, 2.0f}}) {
        Emitter e;
        e.shape = 1;
        e.count = 40;
        e.a = cone.a;
        e.b = cone.b;
        Load(Named("fx", {Life(-1.0f), EmitterNode(e)}));
        Start("fx");
        float lo = 1e9f, hi = 0.0f;
        for (pel::CTPeater* child : Of("child")) {
            lo = std::min(lo, child->position.norm());
            hi = std::max(hi, child->position.norm());
            EXPECT_NEAR(child->direction.norm(), 1.0f, 1e-5f);
        }
        EXPECT_GE(lo, cone.lo - 1e-4f);
        EXPECT_LE(hi, cone.hi + 1e-4f);
        // The ring is 3 wide, so 40 random children must differ by more than 1; the collapsed ring
        // has no width to check.
        if (cone.lo != cone.hi) {
            EXPECT_GT(hi - lo, 1.0f) << "spread over the ring";
        }
    }
}

TEST_F(EmissionTest, ACommandWithAnOverrideSpawnsOneBatchAtOnce)
{
    Emitter idle;
    // At rate 0 the emitter spawns nothing by itself, so whatever appears comes from the command.
    idle.rate = 0.0f;
    Load(Named("fx", {Life(-1.0f), EmitterNode(idle)}, {MakeCommand(3, 3, 28, 0, {Literal(2.0f)})}));
    Start("fx");
    // These updates run frames 0 to 7, well past the command, so a second firing would show as a
    // second instance.
    for (int i = 0; i < 8; ++i) UpdateEffects(1.0f);
    // The literal 2 names effect 2 for this batch in place of the emitter's own child 1, which is
    // why no "child" appears.
    EXPECT_EQ(Of("other").size(), 1u);
    EXPECT_EQ(Children(), 0u);
}

// The file holds effects 0 to 2, so 3 is the first index past the end. Such an index is passed
// over quietly: the root stays alone and the manager keeps running.
TEST_F(EmissionTest, ChildIndicesThatNameNoOtherEffectSpawnNothing)
{
    struct Row {
        const char* what;
        int child;
        float rate;
        std::vector<Command> schedule;
    };
    const Row rows[] = {
        {"its own effect", 0, 1.0f, {}},
        {"a negative index", -1, 1.0f, {}},
        {"past the effects", 3, 1.0f, {}},
        {"an override past the effects", 1, 0.0f, {MakeCommand(0, 0, 28, 0, {Literal(99.0f)})}},
    };
    for (const Row& row : rows) {
        Emitter e;
        e.child = row.child;
        e.rate = row.rate;
        Load(Named("fx", {Life(-1.0f), EmitterNode(e)}, row.schedule));
        Start("fx");
        UpdateEffects(1.0f);
        // The first update repeats frame 0; this second one runs frame 1, where a rate of 1 would
        // emit again.
        UpdateEffects(1.0f);
        EXPECT_EQ(mng->GetLiveEffects().size(), 1u) << row.what;
        EXPECT_EQ(mng->m_stopped, 0) << row.what;
    }
}

TEST_F(EmissionTest, EffectsEmittingEachOtherStopTheirManagerOnce)
{
    Emitter toB;
    // "b" is loaded after "child" and "other" and so has index 3, while "a" is effect 0.
    toB.child = 3;
    Emitter toA;
    toA.child = 0;
    Load(Named("a", {Life(-1.0f), EmitterNode(toB)}), {Named("b", {Life(-1.0f), EmitterNode(toA)})});
    Start("a");
    // Each start emits the next instance before it returns, so the whole chain, a, b, a and so on,
    // is built inside this one Start: the root at depth 0 and nine below it.
    EXPECT_EQ(mng->m_stopped, 1);
    const std::size_t live = mng->GetLiveEffects().size();
    EXPECT_EQ(live, 10u) << "one chain down to depth 9";
    // A stopped manager makes the update return false and gains no instances, and the stop is
    // logged once, not once an update.
    EXPECT_FALSE(UpdateEffects(1.0f));
    EXPECT_FALSE(UpdateEffects(1.0f));
    EXPECT_EQ(mng->GetLiveEffects().size(), live) << "skipped";
    EXPECT_EQ(Lines(), 1);
}

TEST_F(EmissionTest, ACommandThatEmitsItsOwnEffectStopsTheManager)
{
    Emitter idle;
    idle.rate = 0.0f;
    // An emitter whose own child index names its effect spawns nothing, but an override of 0 is
    // followed. Each new "fx" runs the same command in its start and emits another, until the
    // depth limit stops the manager at ten.
    Load(Named("fx", {Life(-1.0f), EmitterNode(idle)}, {MakeCommand(0, 0, 28, 0, {Literal(0.0f)})}));
    Start("fx");
    EXPECT_EQ(mng->m_stopped, 1);
    EXPECT_EQ(Of("fx").size(), 10u);
    EXPECT_FALSE(UpdateEffects(1.0f));
}

TEST_F(EmissionTest, AHugeRateSpawnsABoundedNumberOfBatches)
{
    Emitter flood;
    flood.rate = 1e30f;
    Load(Named("fx", {Life(-1.0f), EmitterNode(flood)}));
    pel::CTPeater* root = Start("fx");
    // One emission makes at most 4096 batches, of one child each here.
    EXPECT_EQ(Children(), 4096u);
    // Batches past the limit are dropped, not owed. Subtracting them one at a time could not do
    // this: at 1e30 a float does not change when 1 is taken away.
    EXPECT_LT(root->emitters[0]->accumulator, 1.0f);
    EXPECT_TRUE(UpdateEffects(1.0f));
    EXPECT_TRUE(UpdateEffects(1.0f));
    // The first update repeats frame 0 and adds nothing; the second runs frame 1 and reaches the
    // limit once more.
    EXPECT_EQ(Children(), 8192u);
}

TEST_F(EmissionTest, AManagerHoldsABoundedNumberOfInstances)
{
    Emitter flood;
    flood.rate = 1e30f;
    // 4096 batches of 64 would be 262,144 children, so here it is the manager's own limit that
    // ends the emission.
    flood.count = 64;
    Load(Named("fx", {Life(-1.0f), EmitterNode(flood)}));
    Start("fx");
    // The children fill the manager while the root's start emits; the root
    // joins after them.
    EXPECT_EQ(Children(), CEffectMng::kMaxLiveEffects);
    EXPECT_TRUE(UpdateEffects(1.0f));
    EXPECT_TRUE(UpdateEffects(1.0f));
    EXPECT_EQ(Children(), CEffectMng::kMaxLiveEffects);
}

// Forces: kind 105, vector 107-109, strength 110, second vector 111-113.
Node Force(int kind, const Vec3& v, float strength, const Vec3& v2)
{
    return MakeNode(8, 10, 0,
                    {Const(105, float(kind)), Const(107, v.x()), Const(108, v.y()), Const(109, v.z()),
                     Const(110, strength), Const(111, v2.x()), Const(112, v2.y()), Const(113, v2.z())});
}

TEST_F(EmissionTest, AStrongAttractionTakesTheSwirledTargetAtOnce)
{
    // The target (3, 4, 0) has the unit direction (0.6, 0.8, 0), and the swirl of 90 degrees turns
    // it clockwise in the xy plane to (0.8, -0.6, 0). A strength of 20 leaves nothing of the old
    // direction after one frame.
    Load(Named("fx", {Life(-1.0f), Force(1, Vec3(3.0f, 4.0f, 0.0f), 20.0f, Vec3(90.0f, 0.0f, 0.0f))}));
    pel::CTPeater* e = Start("fx");
    EXPECT_EQ(e->direction, Vec3::UnitZ()) << "a start moves nothing";
    UpdateEffects(1.0f);
    EXPECT_TRUE(e->direction.isApprox(Vec3(0.8f, -0.6f, 0.0f), 1e-5f));
}

TEST_F(EmissionTest, ASpinTurnsByStrengthTimesItsComponentInDegreesAFrame)
{
    // Strength 3 times the z component 10 is 30 degrees a frame, so x turns clockwise by 30 and
    // then by 60 degrees.
    Load(Named("fx", {Life(-1.0f), Force(2, Vec3::Zero(), 3.0f, Vec3(0.0f, 0.0f, 10.0f))}));
    pel::CTPeater* e = Start("fx");
    e->direction = Vec3::UnitX();
    UpdateEffects(1.0f);
    const float a = 30.0f * 0.01745329f;
    EXPECT_TRUE(e->direction.isApprox(Vec3(std::cos(a), -std::sin(a), 0.0f), 1e-5f));
    UpdateEffects(1.0f);
    EXPECT_TRUE(e->direction.isApprox(Vec3(std::cos(2 * a), -std::sin(2 * a), 0.0f), 1e-5f));
}

TEST_F(EmissionTest, MotionIntegratesBothPositionsAndAnAdvanceByZeroMovesNothing)
{
    Load(Named("fx", {Life(-1.0f)}));
    pel::CTPeater* e = Start("fx");
    e->velocity = Vec3(100.0f, 0.0f, 0.0f);
    e->acceleration = Vec3(0.0f, 100.0f, 0.0f);
    e->speed = 2.0f;
    e->frameSpeed = 1.0f;
    e->frameDirection = Vec3::UnitY();
    // Velocity is stepped before position. With the old velocity the y of the position would stay
    // 0 instead of reaching 4.
    UpdateEffects(2.0f);
    // v = (100, 200, 0) after the step; x = 2 v / 100 plus 2 x 2 along z.
    EXPECT_TRUE(e->position.isApprox(Vec3(2.0f, 4.0f, 4.0f), 1e-5f));
    EXPECT_TRUE(e->framePosition.isApprox(Vec3(0.0f, 2.0f, 0.0f), 1e-5f));
    EXPECT_TRUE(e->moveDirection.isApprox(Vec3(2.0f, 4.0f, 4.0f).normalized(), 1e-5f));
    // The step covered (2, 4, 4), a length of 6, in 2 frames: 3 a frame. The frame position
    // covered 2 in the same time, so 1 a frame.
    EXPECT_NEAR(e->measuredSpeed, 3.0f, 1e-5f);
    EXPECT_NEAR(e->frameMeasuredSpeed, 1.0f, 1e-5f);
    EXPECT_EQ(e->frameMoveDirection, Vec3::UnitY());

    const Vec3 at = e->position, frameAt = e->framePosition, move = e->moveDirection;
    const float measured = e->measuredSpeed;
    // A step of 0 has no distance to divide by its time, so the measured speed and the move
    // direction keep their last values.
    UpdateEffects(0.0f);
    EXPECT_EQ(e->position, at);
    EXPECT_EQ(e->framePosition, frameAt);
    EXPECT_EQ(e->moveDirection, move);
    EXPECT_EQ(e->measuredSpeed, measured);
}

} // namespace emittest
