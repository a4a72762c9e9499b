/*
 * Checks how a character takes targets, finds its ground, is stopped by walls and leaves sounds,
 * effects and prints with its feet. The collision tests build small meshes in memory and enter
 * them as hit objects in lists shared by the whole program, where characters find them without
 * being handed anything. So a floor or wall has to be added before the character is placed or
 * moved. Grass, maps and prints come from a fake of the services, and results are read from
 * positions, effects and numbered state bits.
 */
#include <gtest/gtest.h>

#include "game/chara/ccharabase.h"

namespace {

TEST(CharaTargets, ANewTargetMustBeAHundredthAway)
{
    CCharaBase chara;
    chara.SetTargetPosition({0.005f, 0.0f, 0.0f, 1.0f});
    EXPECT_FALSE(chara.HasTarget());
    chara.SetTargetPosition({3.0f, 0.0f, 4.0f, 1.0f});
    EXPECT_TRUE(chara.HasTarget());
    EXPECT_EQ(chara.GetTargetPosition(), Eigen::Vector3f(3, 0, 4));

    chara.SetPosition({1.0f, 2.0f, 3.0f, 1.0f});
    chara.StopMoving();
    EXPECT_FALSE(chara.HasTarget());
    EXPECT_EQ(chara.GetTargetPosition(), Eigen::Vector3f(1, 2, 3));
    chara.SetTargetPosition({1.0f, 2.005f, 3.0f, 1.0f});
    EXPECT_FALSE(chara.HasTarget());
    chara.SetTargetPosition({1.0f, 2.02f, 3.0f, 1.0f});
    EXPECT_TRUE(chara.HasTarget());
}

// MoveTo sets a position and a yaw target but leaves the yaw itself alone. Releasing the yaw and
// stopping the turn are separate flags: a new yaw target ends the release, and the stop flag stays
// until ClearTurnStopped. With true as its second argument SetTargetYaw also turns the character
// at once.
TEST(CharaTargets, YawTargetsReleaseAndStop)
{
    CCharaBase chara;
    chara.MoveTo({5.0f, 0.0f, 0.0f, 1.0f}, 1.0f);
    EXPECT_TRUE(chara.HasTarget());
    EXPECT_TRUE(chara.IsTurningToTarget());
    EXPECT_EQ(chara.GetTargetYaw(), 1.0f);
    EXPECT_EQ(chara.GetYaw(), 0.0f);
    chara.ReleaseTargetYaw();
    EXPECT_FALSE(chara.IsTurningToTarget());
    EXPECT_TRUE(chara.IsYawReleased());
    chara.SetTargetYaw(-2.0f, true);
    EXPECT_EQ(chara.GetYaw(), -2.0f);
    EXPECT_FALSE(chara.IsYawReleased());
    chara.StopTurning();
    EXPECT_FALSE(chara.IsTurningToTarget());
    EXPECT_FALSE(chara.IsYawReleased());
    EXPECT_TRUE(chara.IsTurnStopped());
    chara.ClearTurnStopped();
    EXPECT_FALSE(chara.IsTurnStopped());
    chara.StopMoving();
    EXPECT_FALSE(chara.HasTarget());
}

} // namespace

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "charafakes.h"
#include "ctc/ctcwriter.h"
#include "render/model/cbone.h"
#include "effect/ceffectmng.h"
#include "peb/pebwriter.h"
#include "game/chara/ccommander.h"
#include "game/chara/chit.h"
#include "game/chara/cplayer.h"

namespace {

// A floor at height y over +-50, and a wall at x 10 facing -x, as hit
// objects of the location meshes' group.
class CharaGround : public ::testing::Test {
protected:
    // The lists are static and outlive a test, so each one starts by emptying them.
    void SetUp() override { CHit::ClearAllLists(); }
    void TearDown() override
    {
        // The lists are emptied first, while the bodies entered in them still exist.
        CHit::ClearAllLists();
        bodies.clear();
    }
    // Builds a mesh of one quad with the given attribute and enters it as a hit object. The order
    // of the corners decides which way the quad faces, as seen along its first two edges: Floor's
    // order gives a normal of +y, WallAtX's gives -x.
    void Add(const std::string& attr, const std::vector<Eigen::Vector3f>& quad, int32_t group = 11)
    {
        pel::ctc::Writer w;
        w.AddAttr(attr);
        pel::ctc::Part part;
        pel::ctc::AddQuad(part, quad[0], quad[1], quad[2], quad[3], 0);
        w.AddPart(part);
        images.push_back(w.Build());
        bodies.push_back(std::make_unique<CHit>());
        // In a helper a failed ASSERT leaves the helper alone; the test that called it runs on.
        ASSERT_TRUE(bodies.back()->Init(images.back().data(), images.back().size(), group, 0, 0));
    }
    void Floor(float y, const std::string& attr = "COL_FLOOR_GROUND")
    {
        Add(attr, {{-50, y, -50}, {-50, y, 50}, {50, y, 50}, {50, y, -50}});
    }
    void WallAtX(float x) { Add("COL_WALL_NORMAL", {{x, -10, -50}, {x, -10, 50}, {x, 50, 50}, {x, 50, -50}}); }

    // Init receives a pointer into the image, so the images live as long as the fixture. When this
    // vector grows, the inner vectors are moved and their buffers stay put, so pointers handed out
    // earlier remain valid. The unique_ptr does the same for the addresses of the bodies.
    std::vector<std::vector<uint8_t>> images;
    std::vector<std::unique_ptr<CHit>> bodies;
};

// Puts the player at a point with no velocity left over from an earlier move, so one object can
// serve several cases.
void Player(CPlayer& player, float x, float y, float z)
{
    player.SetPosition({x, y, z, 1.0f});
    player.Velocity().setZero();
}

// The floor at 3 lies above the character's starting height of 0, so the search for ground has to
// begin above the character. SetupModel does this itself, with no ExecState needed.
TEST_F(CharaGround, ACharacterWithoutSpawnStandsOnTheFloorBeforeItsFirstFrame)
{
    Floor(3.0f);
    CCharaBase chara;
    chara.SetupModel(0, 0, nullptr, 1);
    EXPECT_EQ(chara.GetPosition().y, 3.0f);
    EXPECT_FALSE(chara.TestStateBit(28));
    EXPECT_TRUE(chara.TestStateBit(36));
    EXPECT_NEAR(chara.GetGroundNormal().y(), 1.0f, 1e-5f);
    EXPECT_EQ(chara.GetGroundHit(), bodies[0].get());

    // Without a floor the height stays and bit 28 tells it.
    CHit::ClearAllLists();
    chara.SetPosition({0.0f, 7.0f, 0.0f, 1.0f});
    chara.ExecState();
    EXPECT_EQ(chara.GetPosition().y, 7.0f);
    EXPECT_TRUE(chara.TestStateBit(28));
}

TEST_F(CharaGround, CodesThatStandOnWaterAndCodesNeverSnapped)
{
    Floor(2.0f, "COL_WATER");
    struct Row {
        int32_t code, kind;
        float y;
        bool snapped;
    };
    // The water lies at 2 and the character is placed at 6. Codes 35, 36 and 57 come down to 2;
    // code 1 does not take water as ground, stays at 6 and gets bit 28. For code 70 the kind
    // decides: kind 5 skips the snap, kind 9 makes it and finds nothing.
    for (const Row& r : {Row{35, 2, 2.0f, true}, Row{36, 2, 2.0f, true}, Row{57, 6, 2.0f, true},
                         Row{1, 1, 6.0f, true}, Row{50, 3, 6.0f, false}, Row{56, 3, 6.0f, false},
                         Row{70, 5, 6.0f, false}, Row{70, 9, 6.0f, true}, Row{82, 5, 6.0f, false}}) {
        CCharaBase chara;
        chara.SetCharaCode(r.code, r.kind);
        chara.PlaceAtPoint({0.0f, 6.0f, 0.0f, 1.0f});
        EXPECT_EQ(chara.GetPosition().y, r.y) << r.code << " " << r.kind;
        // A snap that finds no ground says so; a skipped one says nothing.
        EXPECT_EQ(chara.TestStateBit(28), r.snapped && r.y == 6.0f) << r.code << " " << r.kind;
        EXPECT_EQ(chara.SkipsGroundSnap(), !r.snapped);
    }
}

// The wall at 10 holds the player off by 4.01, so it stops at 5.99. The first frame goes from 5 to
// 5.99, which is 0.99 of the step of 1, and later frames start at 5.99 and gain nothing.
TEST_F(CharaGround, ThePlayerStopsAtTheWallWithItsBits)
{
    Floor(0.0f);
    WallAtX(10.0f);
    CPlayer player;
    Player(player, 5.0f, 0.0f, 0.0f);
    for (int frame = 0; frame < 3; ++frame) {
        // Set anew each frame, so that each pass asks for the full step whatever the last one left
        // in the velocity.
        player.Velocity() = Eigen::Vector3f(1.0f, 0.0f, 0.0f);
        player.MoveAndCollide();
        EXPECT_TRUE(player.TestStateBit(21)) << frame;
        EXPECT_FALSE(player.TestStateBit(20));
        EXPECT_NEAR(player.GetPosition().x, 5.99f, 1e-4f);
        EXPECT_NEAR(player.GetPosition().z, 0.0f, 1e-5f);
        // The first frame still got 0.99 of the way; pressed against the
        // wall afterwards it gets nowhere of what it asks.
        const bool achieved = frame == 0;
        EXPECT_EQ(player.TestStateBit(32), achieved) << frame;
        EXPECT_EQ(player.TestStateBit(33), achieved) << frame;
        EXPECT_EQ(player.TestStateBit(34), achieved) << frame;
    }
    // Free: everything achieved.
    Player(player, -20.0f, 0.0f, 0.0f);
    player.Velocity() = Eigen::Vector3f(1.0f, 0.0f, 0.0f);
    player.MoveAndCollide();
    EXPECT_FALSE(player.TestStateBit(21));
    EXPECT_TRUE(player.TestStateBit(32));
    EXPECT_EQ(player.GetPosition().x, -19.0f);
    // A character that is not the player is not swept.
    CCharaBase chara;
    // The same wall at 10 stands in the way, yet one ExecState carries this character the whole 10
    // from 5 to 15.
    chara.SetPosition({5.0f, 0.0f, 0.0f, 1.0f});
    chara.Velocity() = Eigen::Vector3f(10.0f, 0.0f, 0.0f);
    chara.ExecState();
    EXPECT_EQ(chara.GetPosition().x, 15.0f);
}

// Walking into the wall at x 10 at an angle: the push-out keeps the player
// off the wall and carries the along-wall part of the step, and what stays of
// the move is a hundredth of that part, which lands on top (twice: once in the
// push-out, once as the move). The share of the asked step it got sets the
// achieved bits.
TEST_F(CharaGround, AlongAWallThePlayerSlidesAndTheBitsTellTheShareItGot)
{
    Floor(0.0f);
    WallAtX(10.0f);
    struct Row {
        float along; // share of the step along the wall
        bool b32, b33, b34;
    };
    const float speed = 0.8f;
    // The rows lie on both sides of the limits of the three bits: a share of 0.4 sets bit 34
    // alone, 0.7071 adds bit 33 and 0.95 adds bit 32.
    for (const Row& r : {Row{0.0f, false, false, false}, Row{0.4f, false, false, true},
                         Row{0.7071f, false, true, true}, Row{0.95f, true, true, true}}) {
        CPlayer player;
        const float wallX = 5.99f; // off the wall by the radius of 4 and 0.01
        Player(player, wallX, 0.0f, 0.0f);
        const float alongStep = speed * r.along;
        // The part at right angles to the wall, chosen so that both parts together have the length
        // of speed: with a share of 0.4 they are 0.32 along and about 0.733 into the wall.
        const float intoStep = speed * std::sqrt(1.0f - r.along * r.along);
        for (int frame = 0; frame < 3; ++frame) {
            // The player slides on from frame to frame, so the gain of one frame is compared and
            // not the place reached.
            const float z = player.GetPosition().z;
            player.Velocity() = Eigen::Vector3f(intoStep, 0.0f, alongStep);
            player.MoveAndCollide();
            EXPECT_TRUE(player.TestStateBit(21)) << r.along;
            EXPECT_FALSE(player.TestStateBit(19)) << r.along;
            EXPECT_NEAR(player.GetPosition().x, wallX, 1e-4f) << r.along;
            EXPECT_EQ(player.GetPosition().y, 0.0f) << r.along;
            // With a share of 0.4 the step along is 0.32 and the two added hundredths make it
            // 0.3264.
            EXPECT_NEAR(player.GetPosition().z - z, alongStep + 2.0f * alongStep / 100.0f, 1e-4f) << r.along;
            EXPECT_EQ(player.TestStateBit(32), r.b32) << r.along;
            EXPECT_EQ(player.TestStateBit(33), r.b33) << r.along;
            EXPECT_EQ(player.TestStateBit(34), r.b34) << r.along;
        }
    }
    // Asked for nothing, it got all of it.
    CPlayer still;
    Player(still, 0.0f, 0.0f, 0.0f);
    still.MoveAndCollide();
    EXPECT_TRUE(still.TestStateBit(32) && still.TestStateBit(33) && still.TestStateBit(34));
}

// The walls at 10 and 2.5 leave a gap of 7.5, less than the 8.02 the player needs with 4.01 on
// both sides. Being pushed out of one wall puts it into the other, so the whole move is dropped,
// including the 0.3 along z that nothing blocks.
TEST_F(CharaGround, BlockedAfterTwoPushOutsThePlayerIsBackWhereItStarted)
{
    Floor(0.0f);
    WallAtX(10.0f);
    // The corners run the other way round than in WallAtX, so this wall faces +x, towards the
    // player.
    Add("COL_WALL_NORMAL", {{2.5f, -10, 50}, {2.5f, -10, -50}, {2.5f, 50, -50}, {2.5f, 50, 50}});
    CPlayer player;
    Player(player, 6.0f, 0.0f, 0.0f);
    player.Velocity() = Eigen::Vector3f(0.5f, 0.0f, 0.3f);
    player.MoveAndCollide();
    EXPECT_TRUE(player.TestStateBit(21));
    EXPECT_TRUE(player.TestStateBit(19));
    EXPECT_TRUE(player.TestStateBit(20));
    EXPECT_EQ(player.GetPosition().x, 6.0f);
    EXPECT_EQ(player.GetPosition().z, 0.0f);
    EXPECT_EQ(player.GetPrevPosition().x, 6.0f);
}

TEST_F(CharaGround, PlacingTurnsTheCommanderAndStandsOnTheGround)
{
    Floor(4.0f);
    CCharaBase chara;
    chara.SetupModel(0, 0, nullptr, 1);
    chara.Velocity() = Eigen::Vector3f(1.0f, 2.0f, 3.0f);
    // PlaceAt gives the yaw to the character and its commander, clears the sideways velocity but
    // keeps the vertical 2, and then comes down from 20 to the floor at 4.
    chara.PlaceAt({1.0f, 20.0f, 2.0f, 1.0f}, 1.25f);
    EXPECT_EQ(chara.GetYaw(), 1.25f);
    EXPECT_EQ(chara.GetCommander()->referenceYaw, 1.25f);
    EXPECT_EQ(chara.Velocity(), Eigen::Vector3f(0, 2, 0));
    EXPECT_EQ(chara.GetPosition().y, 4.0f);
    Eigen::Vector3f normal = Eigen::Vector3f::Zero();
    // The ray reaches from the probe height above the point down to it.
    EXPECT_EQ(chara.GroundHeightBelow(Eigen::Vector3f(0, 0, 0), &normal), 4.0f);
    EXPECT_NEAR(normal.y(), 1.0f, 1e-5f);
    // The floor at 4 is below this point, out of the ray's reach, so the point's own height comes
    // back as the answer.
    EXPECT_EQ(chara.GroundHeightBelow(Eigen::Vector3f(0, 5, 0), nullptr), 5.0f);
}

TEST_F(CharaGround, TheFootstepSoundOfTheGroundUnderTheFoot)
{
    // FootstepSurface is static and gets nothing but a point, so it is enough that this object
    // exists for the grass query to reach it.
    charatest::FakeCharaServices services;
    struct Row {
        const char* floor;
        uint32_t sound;
        const char* effect;
    };
    // With no floor at all the answer is the same sound and effect as on COL_FLOOR_GROUND.
    // COL_FLOOR_STAMP has a sound but no effect name, which comes back as null.
    for (const Row& r : {Row{"COL_FLOOR_GROUND", 0x40068, "cha_001_run"}, Row{"COL_FLOOR_STAMP", 0x40069, nullptr},
                         Row{"COL_WATER", 0x40008, "cha_028_waterdrop"}, Row{nullptr, 0x40068, "cha_001_run"}}) {
        CHit::ClearAllLists();
        if (r.floor != nullptr) Floor(0.0f, r.floor);
        EXPECT_EQ(CCharaBase::FootstepSurface({0.0f, 0.0f, 0.0f}), r.sound) << (r.floor ? r.floor : "none");
        const char* effect = CCharaBase::FootstepEffectName(r.sound);
        // Null is turned into an empty string on both sides, because a std::string must not be
        // built from null.
        EXPECT_EQ(effect == nullptr ? std::string() : std::string(effect), r.effect == nullptr ? "" : r.effect);
    }
    // The field's grass comes before the ground's triangles.
    services.grassBelowX = 10.0f;
    EXPECT_EQ(CCharaBase::FootstepSurface({0.0f, 0.0f, 0.0f}), 0x40075u);
    EXPECT_EQ(std::string(CCharaBase::FootstepEffectName(0x40075)), "cha_003_rungrass");
    EXPECT_EQ(CCharaBase::FootstepSurface({20.0f, 0.0f, 0.0f}), 0x40068u);
}

// StepFoot returns the sound in each case, but starts the effect only with a field task and
// outdoors. SpawnEffectByName uses the given colour on map 44 and leaves the effect white on map
// 10; an unknown name gives null.
TEST_F(CharaGround, AStepOnGrassStartsItsEffectOutdoorsOnlyAndTintsOnTheSmallMaps)
{
    charatest::FakeCharaServices services;
    const auto effectFile = pel::pebw::NamedEffects({"cha_003_rungrass"});
    CEffectMng effects(effectFile);
    services.effects = &effects;
    services.grassBelowX = 100.0f;
    CCharaBase chara;
    const Eigen::Vector3f foot(1.0f, 2.0f, 3.0f);

    // No field task: the sound alone.
    EXPECT_EQ(chara.StepFoot(foot), 0x40075u);
    EXPECT_TRUE(effects.GetLiveEffects().empty());
    services.fieldTask = true;
    services.indoors = true;
    EXPECT_EQ(chara.StepFoot(foot), 0x40075u);
    EXPECT_TRUE(effects.GetLiveEffects().empty());

    services.indoors = false;
    services.mapId = 20;
    EXPECT_EQ(chara.StepFoot(foot), 0x40075u);
    ASSERT_EQ(effects.GetLiveEffects().size(), 1u);
    const pel::CTPeater& step = *effects.GetLiveEffects()[0];
    EXPECT_EQ(step.basePosition.x(), 1.0f);
    EXPECT_EQ(step.basePosition.z(), 3.0f);
    EXPECT_EQ(step.worldScale, Eigen::Vector3f::Constant(2.0f));

    const Eigen::Vector4f red(1.0f, 0.0f, 0.0f, 1.0f);
    services.mapId = 44;
    pel::CTPeater* tinted = chara.SpawnEffectByName("cha_003_rungrass", foot, Eigen::Vector3f::Zero(), red, 1.0f);
    ASSERT_NE(tinted, nullptr);
    EXPECT_EQ(tinted->colour.g, 0.0f);
    services.mapId = 10;
    pel::CTPeater* white = chara.SpawnEffectByName("cha_003_rungrass", foot, Eigen::Vector3f::Zero(), red, 1.0f);
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->colour.g, 1.0f);
    EXPECT_EQ(chara.SpawnEffectByName("no_such_effect", foot, Eigen::Vector3f::Zero(), red, 1.0f), nullptr);
    // A stamped floor has no effect.
    services.grassBelowX.reset();
    Floor(0.0f, "COL_FLOOR_STAMP");
    EXPECT_EQ(chara.StepFoot(foot), 0x40069u);
    // One effect from the step on map 20 and two spawned by name; the unknown name and the stamped
    // floor added none.
    EXPECT_EQ(effects.GetLiveEffects().size(), 3u);
}

// This character has kind 1 but no foot bones, so the update returns false and leaves the phase at
// 0.
TEST(CharaFootsteps, OnlyWalkersWithBothFrontFeetStep)
{
    CCharaBase chara;
    chara.SetKind(1);
    EXPECT_FALSE(chara.UpdateFootEffects());
    EXPECT_EQ(chara.GetFootPhase(), 0.0f);
}

// A character whose feet are bones the test places.
class FootedChara : public CCharaBase {
public:
    FootedChara()
    {
        // The base class keeps the addresses of this object's own bones, so a copy would still
        // point at the bones of the original.
        m_rightFrontFoot = &rightFront;
        m_leftFrontFoot = &leftFront;
        m_rightBackFoot = &rightBack;
        m_leftBackFoot = &leftBack;
        // Element (0, 3) is the x of the bone's world position. Each foot has its own, 1 to 4, so
        // the x of a print tells which foot left it.
        rightFront.m_world(0, 3) = 1.0f;
        leftFront.m_world(0, 3) = 2.0f;
        rightBack.m_world(0, 3) = 3.0f;
        leftBack.m_world(0, 3) = 4.0f;
    }
    void Ride() { m_isRidden = 1; }
    pel::CBone rightFront, leftFront, rightBack, leftBack;
};

TEST_F(CharaGround, FootprintsOncePerThresholdWhereTheGroundTakesThem)
{
    charatest::FakeCharaServices services;
    FootedChara walker;
    walker.SetKind(1);
    // Not shown: nothing.
    walker.SetShown(false);
    walker.UpdateFootContactsAt(1, true, 0.5f);
    EXPECT_TRUE(services.prints.empty());
    walker.SetShown(true);
    // Row 1: the right front foot at 0.25, the left at 0.75.
    for (float p : {0.1f, 0.3f, 0.4f, 0.8f, 0.9f}) walker.UpdateFootContactsAt(1, true, p);
    ASSERT_EQ(services.prints.size(), 2u);
    EXPECT_EQ(services.prints[0].x, 1.0f);
    EXPECT_EQ(services.prints[1].x, 2.0f);
    EXPECT_EQ(services.prints[0].kind, 0);
    EXPECT_EQ(services.prints[0].scale, 1.0f);
    // A new row starts its phase again; unforced, only printable ground.
    services.prints.clear();
    // Without the force flag the ground is asked, and no floor has been added yet, so nothing is
    // printed until the stamped one is there.
    walker.UpdateFootContactsAt(0, false, 0.5f);
    EXPECT_TRUE(services.prints.empty());
    Floor(0.0f, "COL_FLOOR_STAMP");
    walker.UpdateFootContactsAt(2, false, 0.5f);
    ASSERT_EQ(services.prints.size(), 1u);

    // The horse's table B and its own scale; ridden, the rider's turn.
    services.prints.clear();
    FootedChara horse;
    horse.SetCharaCode(57, 6);
    horse.SetScale({1.5f, 1.5f, 1.5f});
    horse.SetShown(true);
    horse.SetYaw(0.5f);
    // One jump from the start to 0.95 passes many thresholds, and each leaves its print in this
    // one call: eight from four feet, the last by the left back foot at x 4.
    horse.UpdateFootContactsAt(0, true, 0.95f);
    ASSERT_EQ(services.prints.size(), 8u);
    EXPECT_EQ(services.prints[0].kind, 1);
    EXPECT_EQ(services.prints[0].scale, 1.5f);
    EXPECT_EQ(services.prints[0].yaw, 0.5f);
    EXPECT_EQ(services.prints[7].x, 4.0f);
    // A small walker (kind 3) leaves half-sized prints; a bad row none.
    services.prints.clear();
    FootedChara small;
    small.SetKind(3);
    small.SetShown(true);
    small.UpdateFootContactsAt(1, true, 0.3f);
    ASSERT_EQ(services.prints.size(), 1u);
    EXPECT_EQ(services.prints[0].scale, 0.5f);
    // Rows 3 and -1 are outside the table and must be turned away before it is read.
    small.UpdateFootContactsAt(3, true, 0.9f);
    small.UpdateFootContactsAt(-1, true, 0.9f);
    EXPECT_EQ(services.prints.size(), 1u);
}

} // namespace
