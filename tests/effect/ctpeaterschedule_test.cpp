/*
 * Checks what one effect instance does in an advance: which schedule commands fire, how operands
 * and attributes are read and written, how nodes are evaluated, and how much work all of it may
 * cost. Make loads a one-effect file and returns an instance that the test owns, outside the
 * manager's live list, so the tests drive it with Advance, RunSchedule, ExecuteCommand and
 * EvaluateNode directly. An advance works at the current time and moves the clock at its end, so
 * an advance by 0 serves as the start run and the next one sees time 0 again. Instances refer to
 * resources of the manager, so they must be gone before another Load replaces it.
 */
#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>

#include "effect/ceffectmng.h"
#include "effect/ctpeater.h"
#include "effect/ctpeaterbelt.h"
#include "geom/mathkit.h"
#include "peb/pebwriter.h"
#include "render/camera/camera.h"
#include "render/texture/ctexture.h"

namespace scheduletest {

using namespace pel::pebw;
using Vec4 = Eigen::Vector4f;


// Source 0 marks a constant. The mode says how a binding applies it; mode 2 multiplies, as the
// alpha binding in the last test shows.
Parameter Const(uint16_t channel, float value, uint16_t mode = 0) { return Parameter{0, channel, mode, value}; }
// The value comes from the node with id `source`; the constant is left at 0.
Parameter From(uint16_t channel, uint32_t source) { return Parameter{source, channel, 0, 0.0f}; }


// A curve with a single key is flat, so the node is worth value times its scale (channel 99) plus
// its offset (channel 100).
Node Curve(uint32_t id, float value, std::vector<Parameter> parameters)
{
    Node n = MakeNode(id, 0, 0, std::move(parameters));
    n.name = "curve";
    Key k;
    k.kind = 0;
    k.value = value;
    // The type needs its full name, because the function Curve hides it in this namespace.
    n.curve = pel::pebw::Curve{false, 0.0f, 0.0f, {k}, std::nullopt};
    return n;
}

// Adds 1 to register 0's x each time it runs.
Command Counter(int16_t first, int16_t last, bool absolute = false)
{
    // Operation 0 writes its second operand into its first. Write mode 1 adds where mode 5
    // replaces, and the mask 1 limits the write to x.
    return MakeCommand(first, last, 0, 1, {Register(0, 1), Literal(1.0f)}, absolute);
}

// Fixture with three named textures, two models and a camera, so that an instance has something to
// draw with. Load fills the manager, and Make adds a single instance on top of it.
class EffectScheduleTest : public ::testing::Test {
protected:
    struct Textures {
        Textures()
        {
            // The names match those Load writes into the file, and they are registered before any
            // test body can build a manager.
            pel::RegisterTextureName(&first, "fx_sch0");
            pel::RegisterTextureName(&second, "fx_sch1");
            pel::RegisterTextureName(&third, "fx_sch2");
        }
        pel::CTexture first;
        pel::CTexture second;
        pel::CTexture third;
    };

    void Load(std::vector<Effect> effects)
    {
        std::vector<Chunk> top{Texture("fx_sch0", 0, true, true), Texture("fx_sch1", 0, true, true),
                               Texture("fx_sch2", 0, true, true)};
        for (const Effect& e : effects) top.push_back(EffectChunk(e));
        image = File(top);
        mng = std::make_unique<CEffectMng>(image);
        // The models are added by hand with no data; they have indices 0 and 1.
        mng->m_models.push_back(std::make_unique<pel::CTPeaterModel>("fx_m0", std::span<const uint8_t>{}, 0));
        mng->m_models.push_back(std::make_unique<pel::CTPeaterModel>("fx_m1", std::span<const uint8_t>{}, 1));
        camera.m_view.setIdentity();
        mng->m_camera = &camera;
    }
    // Builds an effect "fx" from the given parts and loads it as the sole effect, at index 0. The
    // caller owns the instance, and calling Make again replaces the manager, so the earlier
    // instance has to be destroyed first, as the loop over cases below does by scope.
    std::unique_ptr<pel::CTPeater> Make(std::vector<Command> schedule, std::vector<Node> nodes = {},
                                        std::vector<Chunk> geometry = {})
    {
        Effect e;
        e.name = "fx";
        e.schedule = std::move(schedule);
        e.nodes = std::move(nodes);
        e.geometry = std::move(geometry);
        Load({e});
        return std::make_unique<pel::CTPeater>(mng->FindResource("fx"));
    }
    static const CEffectCommand& Command0(const pel::CTPeater& e) { return e.GetResource()->GetSchedule()[0]; }
    // The random source is process-wide, and one test installs a lambda that refers to a local
    // variable, so it must not outlast the test.
    ~EffectScheduleTest() override { SetRandomSource({}); }

    // Declared before the manager, so the textures are registered earlier and destroyed later than
    // it.
    Textures textures;
    Bytes image;
    std::unique_ptr<CEffectMng> mng;
    pel::geom::Camera camera;
};

// The time of each advance in which register 0 grew.
std::vector<float> FireTimes(pel::CTPeater& e, int advances)
{
    std::vector<float> times;
    for (int i = 0; i < advances; ++i) {
        const float before = e.registers[0].x();
        // Read before the advance, since the clock has moved on once it returns.
        const float at = e.time;
        // The first advance is by 0 and serves as the start run, so n advances run at times 0, 0,
        // 1 and so on up to n - 2.
        e.Advance(i == 0 ? 0.0f : 1.0f);
        if (e.registers[0].x() != before) times.push_back(at);
    }
    return times;
}

TEST_F(EffectScheduleTest, OneShotAndRangeCommandsFireOnTheirFrames)
{
    // Frames count in percent of the life unless the command is absolute: 10 percent of 200 is
    // frame 20, while an absolute 10 is frame 10. A one-shot at 0 fires once, although two
    // advances run at time 0.
    struct Case {
        const char* what;
        Command command;
        std::vector<float> times;
    };
    const std::vector<Case> cases{
        {"one-shot at 10 in percent of a 200-frame life", Counter(10, 10), {20.0f}},
        {"one-shot at absolute frame 10", Counter(10, 10, true), {10.0f}},
        {"range over every frame", Counter(-1, -1), {1.0f, 2.0f, 3.0f, 4.0f}},
        {"one-shot at 0, in the start run", Counter(0, 0), {0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto e = Make({c.command});
        e->SetLife(200);
        // Range: the start advance at 0, then times 0 (none), 1, 2, 3, 4.
        const std::vector<float> times = FireTimes(*e, c.command.first == -1 ? 6 : 40);
        EXPECT_EQ(times, c.times);
    }
}

TEST_F(EffectScheduleTest, ALoopRearmsTheOneShotsFromItsFrameOn)
{
    // The first command adds to x at frame 5, before the loop frame 10; the second adds to y at
    // frame 15, inside the loop.
    auto e = Make({Counter(5, 5, true), MakeCommand(15, 15, 0, 1, {Register(0, 2), Literal(1.0f)}, true)});
    e->SetLife(20);
    e->loopFrame = 10;
    // The start run and 21 steps of 1 take the clock to the end of the 20-frame life and back to
    // 10.
    for (int i = 0; i < 22; ++i) e->Advance(i == 0 ? 0.0f : 1.0f);
    ASSERT_EQ(e->time, 10.0f); // looped once
    EXPECT_EQ(e->registers[0].x(), 1.0f);
    EXPECT_EQ(e->registers[0].y(), 1.0f);
    // These six advances run frames 10 to 15. The one-shot at 15 fires a second time, while the
    // one at 5 stays spent because the loop returns to a later frame.
    for (int i = 0; i < 6; ++i) e->Advance(1.0f);
    EXPECT_EQ(e->registers[0].x(), 1.0f);
    EXPECT_EQ(e->registers[0].y(), 2.0f);
}

TEST_F(EffectScheduleTest, EveryOneShotOfALongScheduleFiresOnce)
{
    // Command 99 does nothing and just fills the schedule. Position 150 is further than a 64-bit
    // or 128-bit set of fired flags could reach.
    std::vector<Command> schedule(200, MakeCommand(0, 0, 99, 0, {}));
    schedule[150] = Counter(3, 3, true);
    auto e = Make(schedule);
    e->SetLife(-1);
    EXPECT_EQ(FireTimes(*e, 10), std::vector<float>{3.0f});
}

TEST_F(EffectScheduleTest, OperandsReadLanesAndWritesFollowTheMask)
{
    auto e = Make({MakeCommand(0, 0, 8, 5, {Register(2), Literal(1.5f), Register(2)}), MakeCommand(0, 0, 0, 5, {Register(1, 2), Register(3)}),
                   MakeCommand(0, 0, 8, 5, {Register(0), Literal(1.0f)}), MakeCommand(0, 0, 99, 0, {Register(4), Literal(1.0f)}),
                   MakeCommand(0, 0, 0, 5, {Register(9), Literal(3.0f)}), MakeCommand(0, 0, 0, 1, {Attribute(63), Literal(3.0f)}),
                   MakeCommand(0, 0, 0, 0, {Literal(2.0f), Register(3, 0x5), Register(9), Attribute(63)})});
    const auto& s = e->GetResource()->GetSchedule();
    Vec4 v = Vec4::Zero();
    // The return value is the number of lanes read. A literal counts as one lane but fills all
    // four, so it can be combined with a whole register.
    EXPECT_EQ(e->ReadOperand(s[6], 0, v), 1);
    EXPECT_EQ(v, Vec4::Constant(2.0f));
    e->registers[3] = Vec4(7.0f, 8.0f, 9.0f, 10.0f);
    v.setZero();
    // The mask 0x5 picks x and z, and they are packed into the first two lanes: 7 and 9, not 7, 0,
    // 9.
    EXPECT_EQ(e->ReadOperand(s[6], 1, v), 2);
    EXPECT_EQ(v, Vec4(7.0f, 9.0f, 0.0f, 0.0f));
    v.setZero();
    EXPECT_EQ(e->ReadOperand(s[6], 2, v), 4);
    EXPECT_EQ(v, Vec4::Zero()); // register 9 reads zero
    EXPECT_EQ(e->ReadOperand(s[6], 3, v), 4);
    EXPECT_EQ(v, Vec4::Zero()); // attribute 63 too
    // The command has four operands, so index 4 is past the end: nothing is read and the count is
    // 0.
    EXPECT_EQ(e->ReadOperand(s[6], 4, v), 0);

    e->registers[2] = Vec4(1.0f, 2.0f, 3.0f, 4.0f);
    e->registers[0] = Vec4::Constant(5.0f);
    e->registers[4] = Vec4::Constant(6.0f);
    const auto registersBefore = e->registers;
    // Runs the commands in order. False means that the run goes on; a holding guard returns true,
    // as in the next test.
    for (std::size_t i = 0; i < 6; ++i) EXPECT_FALSE(e->ExecuteCommand(s[i]));
    // Operation 8 adds its operands: 1.5 to 1, 2, 3 and 4, replacing the old value.
    EXPECT_EQ(e->registers[2], Vec4(2.5f, 3.5f, 4.5f, 5.5f));
    EXPECT_EQ(e->registers[1], Vec4(0.0f, 7.0f, 0.0f, 0.0f)); // y only, from lane 0
    EXPECT_EQ(e->registers[0], Vec4::Zero());                 // short of operands: zero written
    EXPECT_EQ(e->registers[4], Vec4::Constant(6.0f));         // command 99 does nothing
    // The writes to register 9 and to attribute 63 have no place to go and must not spill into a
    // neighbour.
    for (std::size_t r = 5; r < 8; ++r) EXPECT_EQ(e->registers[r], registersBefore[r]);
    EXPECT_EQ(pel::CTPeater::ReadAttribute(*e, 63), Vec4::Zero());
}

TEST_F(EffectScheduleTest, AHoldingGuardSkipsTheRestOfTheRun)
{
    // Command 22 compares attribute 31, the time, with 30: it does not hold at 29 and holds at 30.
    // While it holds, the commands after it are skipped, so the counter stays at 1.
    auto e = Make({MakeCommand(-1, -1, 22, 0, {Attribute(31), Literal(30.0f)}), Counter(-1, -1)});
    e->time = 29.0f;
    e->RunSchedule(29.0f, false, false);
    EXPECT_EQ(e->registers[0].x(), 1.0f);
    e->time = 30.0f;
    e->RunSchedule(30.0f, false, false);
    EXPECT_EQ(e->registers[0].x(), 1.0f);
    // True is how a guard tells the run to stop.
    EXPECT_TRUE(e->ExecuteCommand(Command0(*e)));
}

TEST_F(EffectScheduleTest, ArithmeticRandomAndBounce)
{
    SetRandomSource([] { return 0x80000000u; }); // every uniform draw is 0.5
    // Command 11 divides lane by lane. 6 over 2, 3 and -2 gives 3, 2 and -3, and a divisor of 0
    // leaves the 6 as it is.
    auto e = Make({MakeCommand(0, 0, 11, 5, {Register(2), Register(0), Register(1)}),
                   MakeCommand(0, 0, 1, 5, {Register(3), Literal(2.0f), Literal(6.0f)}),
                   MakeCommand(0, 0, 42, 0, {Literal(0.0f), Literal(0.5f)})});
    e->registers[0] = Vec4::Constant(6.0f);
    e->registers[1] = Vec4(0.0f, 2.0f, 3.0f, -2.0f);
    e->position = Eigen::Vector3f(1.0f, -1.0f, 2.0f);
    e->velocity = Eigen::Vector3f(1.0f, -2.0f, 3.0f);
    for (const auto& c : e->GetResource()->GetSchedule()) e->ExecuteCommand(c);
    EXPECT_EQ(e->registers[2], Vec4(6.0f, 3.0f, 2.0f, -3.0f));
    // Command 1 draws between its two bounds: 2 + 0.5 x (6 - 2) = 4 in each lane.
    EXPECT_EQ(e->registers[3], Vec4::Constant(4.0f));
    // Command 42 bounces off height 0. The point at y = -1 is lifted to 0, and the whole velocity,
    // not just y, is multiplied by -0.5.
    EXPECT_EQ(e->position, Eigen::Vector3f(1.0f, 0.0f, 2.0f));
    EXPECT_EQ(e->velocity, Eigen::Vector3f(-0.5f, 1.0f, -1.5f));
}

TEST_F(EffectScheduleTest, BeltPointsTexturesAndTheDrawableKind)
{
    Belt b;
    b.points = 8;
    b.spacing = 1.0f;
    b.width = 1.0f;
    auto e = Make({MakeCommand(0, 0, 48, 0, {Literal(3.0f), Register(0, 0x3)}), MakeCommand(0, 0, 48, 0, {Literal(-1.0f), Register(0)}),
                   MakeCommand(0, 0, 53, 0, {Literal(2.0f), Literal(0.25f)})},
                  {}, {BeltChunk(b)});
    // Having belt geometry in the file is not enough; the belt is built when the drawable kind
    // changes to it through attribute 14.
    ASSERT_EQ(e->belt, nullptr);
    e->WriteAttribute(Vec4::Constant(1.0f), 14, 0xF, 1);
    EXPECT_EQ(e->drawableKind, 10);
    ASSERT_NE(e->belt, nullptr);
    const auto points = e->belt->GetPoints();
    e->registers[0] = Vec4(1.0f, 2.0f, 3.0f, 4.0f);
    const float alpha = e->belt->GetPointValues()[2].alpha;
    // The first command sets x and y of point 3, as the mask 0x3 leaves out the register's z of 3.
    // The second names point -1 and changes nothing, and the third adds 0.25 to the alpha of point
    // 2.
    for (const auto& c : e->GetResource()->GetSchedule()) e->ExecuteCommand(c);
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(e->belt->GetPoints()[i], i == 3 ? Eigen::Vector3f(1.0f, 2.0f, 1.0f) : points[i]);
    }
    EXPECT_EQ(e->belt->GetPointValues()[2].alpha, alpha + 0.25f);
    EXPECT_EQ(pel::CTPeater::ReadAttribute(*e, 56), Vec4(1.0f, 2.0f, 1.0f, 0.0f));

    const auto& tx = mng->GetTextures();
    ASSERT_EQ(e->texture, tx[0].get());
    // Mode 1 adds 1 to the texture index on each write. It goes 1, 2, 2: the index stops at the
    // last of the three textures instead of wrapping or running past them.
    for (int step = 1; step <= 3; ++step) {
        e->WriteAttribute(Vec4::Constant(1.0f), 15, 0xF, 1);
        EXPECT_EQ(e->texture, tx[static_cast<std::size_t>(std::min(step, 2))].get());
    }
    EXPECT_EQ(pel::CTPeater::ReadAttribute(*e, 15), Vec4::Constant(2.0f));
}

TEST_F(EffectScheduleTest, EmissionRunsAtTheAdvancesDepthAndStopsPastEight)
{
    // Emitters that never spawn by themselves; the command's override
    // names the emitting effect, so its one child stands a level deeper.
    Effect fx;
    fx.name = "fx";
    fx.schedule = {MakeCommand(0, 0, 28, 0, {Literal(1.0f)})};
    // Rate 0 on channel 82 keeps the emitter idle until the command fires; the override 1 names
    // the effect "emitting".
    fx.nodes = {MakeNode(1, 6, 0, {Const(82, 0.0f), Const(81, 1.0f)})};
    Effect emitting;
    emitting.name = "emitting";
    emitting.nodes = {MakeNode(1, 6, 0, {Const(82, 0.0f)})};
    Load({fx, emitting});
    auto e = std::make_unique<pel::CTPeater>(mng->FindResource("fx"));
    // The second argument is the depth of this advance, so the child starts at depth 8, the last
    // one that may emit.
    e->Advance(0.0f, 7);
    EXPECT_EQ(e->emitOverride, 1);
    EXPECT_EQ(e->emitNow, 0) << "taken by the emission";
    // The instance made by the test is not in the live list, so the one entry is the child.
    ASSERT_EQ(mng->GetLiveEffects().size(), 1u);
    EXPECT_EQ(mng->GetLiveEffects()[0]->GetResource(), mng->FindResource("emitting"));
    EXPECT_EQ(mng->m_stopped, 0) << "the child at depth 8 still emits";
    auto f = std::make_unique<pel::CTPeater>(mng->FindResource("fx"));
    f->Advance(0.0f, 8);
    EXPECT_EQ(mng->m_stopped, 1) << "the child at depth 9 has emitters";
    // The stop is cleared by hand, so that the last check shows the third instance setting it
    // again.
    mng->m_stopped = 0;
    const std::size_t live = mng->GetLiveEffects().size();
    auto deep = std::make_unique<pel::CTPeater>(mng->FindResource("fx"));
    // At depth 9 the instance itself is past the limit: it spawns no child and stops the manager.
    deep->Advance(0.0f, 9);
    EXPECT_EQ(mng->GetLiveEffects().size(), live) << "nothing emitted past depth 8";
    EXPECT_EQ(mng->m_stopped, 1);
}

TEST_F(EffectScheduleTest, CurveOperatorAttributeAndRandomNodes)
{
    // Nodes 2 and 3 draw between 10 and 20, node 2 anew as time moves and node 3 once for its life
    // (channel 97). Nodes 7 to 9 read an attribute of the instance, or of its parent when channel
    // 102 is 1. Nodes 10 and 11 scale each other in a circle.
    auto e = Make({}, {Curve(1, 0.5f, {Const(99, 2.0f), Const(100, 1.0f)}),
                       MakeNode(2, 1, 0, {Const(99, 10.0f), Const(100, 20.0f), Const(101, 0.0f)}),
                       MakeNode(3, 1, 0, {Const(97, 1.0f), Const(99, 10.0f), Const(100, 20.0f)}),
                       MakeNode(4, 1, 4, {Const(99, 1.0f), Const(100, 0.0f)}),
                       MakeNode(5, 12, 0, {Const(99, 5.0f), Const(100, 5.0f)}),
                       MakeNode(6, 12, 0, {Const(97, 0.0f)}),
                       MakeNode(7, 8, 31, {Const(99, 0.1f)}),
                       MakeNode(8, 8, 65, {Const(98, 2.0f)}),
                       MakeNode(9, 8, 0, {Const(102, 1.0f)}),
                       Curve(10, 1.0f, {From(99, 11)}), Curve(11, 1.0f, {From(99, 10)})});
    // A varying source is needed here: with a fixed word the checks that two draws differ could
    // not pass.
    uint32_t word = 0x12345678u;
    SetRandomSource([&] { return word = word * 1664525u + 1013904223u; });
    e->Advance(0.0f);
    // 0.5 x 2 + 1 = 2.
    EXPECT_FLOAT_EQ(e->EvaluateNode(1), 2.0f);
    const float first = e->EvaluateNode(2);
    // The last advance was by 0, so the drawn value is kept. After an advance by 1, as in the loop
    // below, each evaluation draws again, which the check after the loop relies on.
    EXPECT_EQ(e->EvaluateNode(2), first); // an advance by 0 reuses the value
    const float once = e->EvaluateNode(3);
    for (int i = 0; i < 5; ++i) {
        e->Advance(1.0f);
        const float v = e->EvaluateNode(2);
        EXPECT_GE(v, 10.0f);
        EXPECT_LT(v, 20.0f);
        EXPECT_EQ(e->EvaluateNode(3), once);
    }
    EXPECT_NE(e->EvaluateNode(2), e->EvaluateNode(2));
    // Dividing 1 by 0 gives infinity here, whereas command 11 leaves its dividend unchanged.
    EXPECT_EQ(e->EvaluateNode(4), std::numeric_limits<float>::infinity());
    // Equal bounds leave one possible value, whatever is drawn.
    EXPECT_EQ(e->EvaluateNode(5), 5.0f);
    EXPECT_NE(e->EvaluateNode(6), e->EvaluateNode(6));
    e->time = 50.0f;
    // Attribute 31 is the time, scaled by channel 99: 50 x 0.1 = 5.
    EXPECT_FLOAT_EQ(e->EvaluateNode(7), 5.0f);
    e->registers[2] = Vec4(1.0f, 2.0f, 7.0f, 4.0f);
    // Attribute 65 reads register 2, and channel 98 picks lane 2 of it, which is z.
    EXPECT_EQ(e->EvaluateNode(8), 7.0f);
    EXPECT_EQ(e->EvaluateNode(9), 3.0f); // no parent: its own rotation mode
    // The third argument is the parent, so node 9 now reads the rotation mode of `e`.
    pel::CTPeater child(mng->FindResource("fx"), nullptr, e.get());
    e->rotationMode = 1;
    EXPECT_EQ(child.EvaluateNode(9), 1.0f);
    EXPECT_TRUE(std::isfinite(e->EvaluateNode(10)));
    EXPECT_EQ(e->EvaluateNode(99), e->EvaluateNode(11)); // no such id: the last node
}

TEST_F(EffectScheduleTest, ANodeMetAgainInsideItsOwnEvaluationReadsZero)
{
    // 10 = 1 + 11 = 1 + (1 + 10), where the inner 10 reads 0.
    auto e = Make({}, {Curve(10, 1.0f, {From(100, 11)}), Curve(11, 1.0f, {From(100, 10)}),
                       Curve(12, 1.0f, {From(100, 99)})});
    e->Advance(0.0f);
    EXPECT_FLOAT_EQ(e->EvaluateNode(10), 2.0f);
    // Starting from the other end of the circle gives the same 2, so the mark left on a node
    // during an evaluation must be gone once it ends.
    EXPECT_FLOAT_EQ(e->EvaluateNode(11), 2.0f);
    EXPECT_FLOAT_EQ(e->EvaluateNode(12), 1.0f); // a missing id names the last node: itself
}

TEST_F(EffectScheduleTest, EachTopLevelEvaluationVisitsABoundedNumberOfNodes)
{
    // Each rung doubles the one below through its scale and offset, so
    // rung 1 of n rungs is worth 2^(n-1) leaves, one visit each.
    const auto ladder = [&](uint32_t rungs) {
        std::vector<Node> nodes;
        for (uint32_t id = 1; id < rungs; ++id) nodes.push_back(Curve(id, 1.0f, {From(99, id + 1), From(100, id + 1)}));
        nodes.push_back(Curve(rungs, 1.0f, {}));
        auto e = Make({}, nodes);
        e->Advance(0.0f);
        return e;
    };
    auto small = ladder(6);
    // Five doublings of the leaf's 1 give 2^5 = 32, within the budget and so exact.
    EXPECT_FLOAT_EQ(small->EvaluateNode(1), 32.0f);
    // Without a limit, 24 rungs would be worth 2^23 = 8,388,608 and take as many leaf visits. The
    // budget of one evaluation cuts this short, and what it does not reach counts as 0.
    auto tall = ladder(24);
    const float bounded = tall->EvaluateNode(1);
    EXPECT_GT(bounded, 0.0f);
    EXPECT_LT(bounded, 1024.0f);
    EXPECT_EQ(tall->EvaluateNode(1), bounded); // every top-level evaluation has the same budget
}

TEST_F(EffectScheduleTest, ASourceIsTheFirstNodeOfItsIdAndAMissingIdTheLastNode)
{
    // The ids are out of order and 7 stands twice, so a lookup may neither assume sorted ids nor
    // let a later node replace an earlier one: 7 gives 3, not 4. Ids 6 and 0xFFFFFFFF do not exist
    // and give the last node, worth 2.
    auto e = Make({}, {Curve(7, 3.0f, {}), Curve(2, 1.0f, {}), Curve(7, 4.0f, {}), Curve(5, 2.0f, {})});
    e->Advance(0.0f);
    EXPECT_EQ(e->EvaluateNode(7), 3.0f);
    EXPECT_EQ(e->EvaluateNode(2), 1.0f);
    EXPECT_EQ(e->EvaluateNode(5), 2.0f);
    EXPECT_EQ(e->EvaluateNode(6), 2.0f);
    EXPECT_EQ(e->EvaluateNode(0xFFFFFFFFu), 2.0f);
}

TEST_F(EffectScheduleTest, OneAdvanceVisitsABoundedNumberOfNodesWhateverTheBindings)
{
    // The ladder size, the number of bindings over it, and what an advance must cost and leave
    // behind.
    struct Case {
        uint32_t rungs;
        uint32_t bindings;
        int32_t visits; // per advance; 0: at most the bound
        float scale;    // what the last binding leaves in scale x
    };
    // Rung 1 of 6 is 63 visits, each binding's own; of 1,000 each binding
    // alone may visit 1,024 nodes, and the advance stops them all at its bound.
    for (const Case& c : {Case{6, 3, 3 * 63, 0.5f}, Case{1000, 1000, 0, 0.0f}}) {
        SCOPED_TRACE(c.rungs);
        Load({FanOutLadder("ladder", c.rungs, c.bindings)});
        pel::CTPeater e(mng->FindResource("ladder"));
        e.SetLife(-1);
        // The same values are expected after each step, so the count has to start again from 0
        // with every advance.
        for (float dt : {0.0f, 1.0f, 1.0f}) {
            e.Advance(dt);
            if (c.visits != 0) EXPECT_EQ(e.NodeVisitsThisAdvance(), c.visits);
            EXPECT_GT(e.NodeVisitsThisAdvance(), 0);
            EXPECT_LE(e.NodeVisitsThisAdvance(), pel::CTPeater::kAdvanceNodeVisits);
            EXPECT_EQ(e.scale.x(), c.scale);
        }
    }
}

// The seeds of the effect file fuzz target whose graphs fan out: one curve
// naming a missing id for its scale and offset, a ladder of 20, and 64
// bindings over a ladder of 64.
// Unbounded work took minutes a step; a bounded step takes well under a
// millisecond, several times that under the sanitizers, which a loaded
// machine must not turn into a failure.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kFastestStepMs = 10.0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// This test has its own inner #if because a compiler without __has_feature could not parse the
// call, even behind a defined() in the same condition.
constexpr double kFastestStepMs = 10.0;
#else
constexpr double kFastestStepMs = 1.0;
#endif
#else
constexpr double kFastestStepMs = 1.0;
#endif

TEST_F(EffectScheduleTest, FanningOutEffectFilesAdvanceInWellUnderAMillisecond)
{
    for (const char* name :
         {"effect-fanout-missing.peb", "effect-fanout-ladder20.peb", "effect-fanout-bindings64.peb"}) {
        SCOPED_TRACE(name);
        std::ifstream in(std::string(PEL_TEST_SOURCE_DIR) + "/fuzz/effect/corpus/effectfile_fuzz/" + name,
                         std::ios::binary);
        // Reads the whole file; the braces keep this from being parsed as a function declaration.
        const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // A seed that is missing or cannot be read fails here instead of passing as an effect with
        // no work to do.
        ASSERT_FALSE(bytes.empty());
        CEffectMng file(bytes);
        file.m_camera = &camera;
        ASSERT_FALSE(file.GetEffects().empty());
        pel::CTPeater* e = CreateEffect(&file, file.GetEffects()[0].get());
        e->SetLife(-1); // lives on, so that every update advances it
        // The fastest step must be well under a millisecond; the sum has
        // room for the machine's hiccups, not for exponential work.
        double fastest = 1e9;
        double total = 0.0;
        // Times one step on the monotonic clock and keeps both the fastest and the sum. The
        // fastest of the four steps is hardly touched by a busy machine, so it can have the tight
        // limit.
        const auto timed = [&](auto&& step) {
            const auto from = std::chrono::steady_clock::now();
            step();
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
            fastest = std::min(fastest, ms);
            total += ms;
        };
        timed([&] { StartEffect(&file, e); });
        for (float frames : {1.0f, 2.0f, 4.0f}) timed([&] { UpdateEffects(frames); });
        // The instance must still be alive, or the updates would have had nothing to advance and
        // their times would mean nothing.
        EXPECT_FALSE(file.GetLiveEffects().empty());
        EXPECT_LT(fastest, kFastestStepMs);
        EXPECT_LT(total, 40.0 * kFastestStepMs);
    }
}

TEST_F(EffectScheduleTest, BindingsSetSourcesEveryAdvanceAndConstantsAtTheStart)
{
    // Node 2 binds two channels: 63, the alpha, is multiplied by the constant 0.5, and 12, scale
    // x, takes its value from node 1, which is 0.5 x 4 = 2.
    auto e = Make({}, {Curve(1, 0.5f, {Const(99, 4.0f)}), MakeNode(2, 2, 0, {Const(63, 0.5f, 2), From(12, 1)})});
    e->colour.a = 0.8f;
    e->Advance(0.0f);
    EXPECT_FLOAT_EQ(e->colour.a, 0.4f);
    EXPECT_FLOAT_EQ(e->scale.x(), 2.0f);
    // A value set from outside does not last: the binding with a source writes 2 again at the next
    // advance.
    e->scale.x() = 9.0f;
    for (int i = 0; i < 3; ++i) e->Advance(1.0f);
    // The constant was applied in the start run alone. Applied again in the three later advances,
    // it would have brought the alpha down to 0.05.
    EXPECT_FLOAT_EQ(e->colour.a, 0.4f);
    EXPECT_FLOAT_EQ(e->scale.x(), 2.0f);

    // A child halves the alpha it inherits, once.
    pel::CTPeater child(mng->FindResource("fx"), nullptr, e.get());
    child.Advance(0.0f);
    child.Advance(1.0f);
    child.Advance(1.0f);
    // The parent's 0.4 times 0.5, once; three times over it would be 0.05.
    EXPECT_FLOAT_EQ(child.colour.a, 0.2f);
}

} // namespace scheduletest
