/*
 * Drives townspeople built from written test models and checks how they choose motions, turn,
 * carry a baby and hold their props. The tests set the fake services and write the model archive
 * first, because the constructor already loads the motions and decides on baby, prop and seat. A
 * request then sets the motion number at once, while the motion itself mostly starts on the next
 * Frame. The names beginning with mf_ stand for motion files by their number, so a test can tell
 * which file a slot plays.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/chara/cnpcbase.h"
#include "npcfixture.h"
#include "render/model/cbone.h"

namespace {

using npctest::NpcTest;

// Records the expressions it is given; everything else is the base's.
class ExpressionNpc : public CNpcBase {
public:
    using CNpcBase::CNpcBase;
    // Calls made while the base is still being constructed do not arrive here, since C++ binds
    // them to the base's own version.
    void SetExpression(int32_t n) override
    {
        expressions.push_back(n);
        CNpcBase::SetExpression(n);
    }
    std::vector<int32_t> expressions;
};

class NpcBaseTest : public NpcTest {
protected:
    // A new target every frame, a step along x.
    static void Step(CNpcBase& npc, int frames)
    {
        // Frame uses the target up, so each step has to set a new one. The height is raised by 3
        // as well, to show that walking ignores it.
        for (int i = 0; i < frames; ++i) {
            const CharaVector& at = npc.GetPosition();
            npc.SetTargetPosition({at.x + 1.0f, at.y + 3.0f, at.z, 1.0f});
            Frame(npc);
        }
    }
    static void Stand(CNpcBase& npc, int frames)
    {
        for (int i = 0; i < frames; ++i) Frame(npc);
    }
    // The baby's conditions for the villager of `code`, all holding.
    void SpouseAtHomeWithABaby(int32_t code)
    {
        services.mainGame = true;
        // Spouse and map are indexed by the code less 4: code 23 is villager 19 and code 42 is
        // villager 38. The spouse is on map 30 while the baby's schedule says map 3, and the
        // child's 10 days are below the limit of 60.
        services.spouse = code - 4;
        services.villagerMaps[code - 4] = 30;
        services.hasChild = true;
        services.childDays = 10;
        services.scheduleMap = 3;
    }
    void WriteBaby() { WriteNpc(49); }
    static zw::Bytes PropModel() { return npctest::NpcModel({{"tip", {0.0f, 1.0f, 0.0f}}}); }
};

TEST_F(NpcBaseTest, FourFramesWithATargetWalkAndSevenWithoutStandAgain)
{
    WriteNpc(5);
    CNpcBase npc(5, 0, nullptr, 2);
    ASSERT_EQ(MotionName(npc, 0), "mf_1");
    ASSERT_EQ(MotionName(npc, 1), "mf_2");
    EXPECT_TRUE(npc.IsIdle());
    EXPECT_EQ(npc.GetMotion(), 0);
    EXPECT_EQ(Playing(npc), "mf_1");

    // Three frames with a target are not yet a walk; the fourth is. Position follows from the
    // first frame on, so x is 4 after four steps.
    Step(npc, 3);
    EXPECT_EQ(npc.GetMotion(), 0);
    Step(npc, 1);
    EXPECT_EQ(npc.GetMotion(), 1);
    EXPECT_EQ(Playing(npc), "mf_2");
    EXPECT_FLOAT_EQ(Speed(npc), 2.0f);
    // The target's x and z are taken, the height is not.
    EXPECT_FLOAT_EQ(npc.GetPosition().x, 4.0f);
    EXPECT_FLOAT_EQ(npc.GetPosition().y, 0.0f);
    EXPECT_FALSE(npc.HasTarget());

    // The walk survives six frames without a target and ends on the seventh, so short gaps between
    // targets do not make the motion flicker.
    Stand(npc, 6);
    EXPECT_EQ(npc.GetMotion(), 1);
    Stand(npc, 1);
    EXPECT_EQ(npc.GetMotion(), 0);
    EXPECT_EQ(Playing(npc), "mf_1");
}

TEST_F(NpcBaseTest, AFrozenMapWalksAtTwoAndTheWalkSpeedAppliesAtOnce)
{
    WriteNpc(5);
    CNpcBase npc(5, 0, nullptr, 2);
    npc.SetWalkSpeed(3.5f);
    // A frozen map overrules the speed that was set without losing it: 3.5 is back as soon as the
    // map runs again.
    services.frozen = true;
    npc.PlayBaseWalk();
    EXPECT_FLOAT_EQ(Speed(npc), 2.0f);
    services.frozen = false;
    npc.PlayBaseWalk();
    EXPECT_FLOAT_EQ(Speed(npc), 3.5f);
    // The walk is already playing, so the new speed must reach the running motion and not wait for
    // the next start.
    npc.SetWalkSpeed(1.25f);
    EXPECT_FLOAT_EQ(Speed(npc), 1.25f);
    EXPECT_FLOAT_EQ(npc.GetWalkSpeed(), 1.25f);
    // Other motions play at 1 whatever the walk speed.
    npc.PlayBaseIdle();
    EXPECT_FLOAT_EQ(Speed(npc), 1.0f);
    npc.SetWalkSpeed(4.0f);
    EXPECT_FLOAT_EQ(Speed(npc), 1.0f);
}

TEST_F(NpcBaseTest, TheTurnFollowsTheTargetYawOrTheWayOfTheWalk)
{
    WriteNpc(5);
    CNpcBase npc(5, 0, nullptr, 2);
    npc.SetTargetYaw(1.0f, false);
    Frame(npc);
    // Each frame covers 0.3 of the turn that is left: 0 + 0.3 * 1 = 0.3, then 0.3 + 0.3 * 0.7 =
    // 0.51.
    EXPECT_NEAR(npc.GetYaw(), 0.3f, 1e-5f);
    Frame(npc);
    EXPECT_NEAR(npc.GetYaw(), 0.51f, 1e-5f);

    // While a target yaw is set it decides the turn. It has to be released before the direction of
    // the walk can.
    npc.ReleaseTargetYaw();
    npc.SetTargetPosition({0.0f, 0.0f, -5.0f, 1.0f});
    Frame(npc);
    // Toward -z (pi) the short way from 0.51.
    EXPECT_NEAR(npc.GetYaw(), 0.51f + 0.3f * (std::numbers::pi_v<float> - 0.51f), 1e-4f);
}

TEST_F(NpcBaseTest, ACodeWithoutARowLoadsNothingAndTheFirstCodesLoadThePlayersSet)
{
    WriteNpc(57);
    CNpcBase animal(57, 0, nullptr, 2);
    EXPECT_EQ(animal.m_animations.size(), 0u);
    // With an empty list the call must leave no track behind.
    animal.PlayMotion(0, 0.1f);
    EXPECT_TRUE(animal.motionTracks.empty());
    EXPECT_EQ(CharaMotionTable::Find(57), nullptr);

    // Both codes get the long list of 141 motions, with index 140 as its last slot.
    for (int32_t code : {1, 4}) {
        WriteNpc(code);
        CNpcBase body(code, 0, nullptr, 3);
        ASSERT_EQ(body.m_animations.size(), 141u) << code;
        EXPECT_EQ(MotionName(body, 0), "mf_1");
        EXPECT_EQ(MotionName(body, 11), "mf_23");
        EXPECT_EQ(MotionName(body, 106), "mf_99");
        EXPECT_EQ(MotionName(body, 140), "mf_145");
    }
    EXPECT_EQ(CharaMotionTable::Rows().size(), 56u);
}

TEST_F(NpcBaseTest, AMissingMotionFileKeepsItsSlotAndSaysSoOnce)
{
    // The number in the last argument is a motion file left out of the archive, here the one for
    // slot 4.
    WriteNpc(6, npctest::HumanBones(), {131});
    charatest::LogLines log;
    CNpcBase npc(6, 0, nullptr, 2);
    // The list still has 13 slots. Were the missing one closed up, every later index would name
    // the wrong motion.
    ASSERT_EQ(npc.m_animations.size(), 13u);
    EXPECT_EQ(MotionName(npc, 4), "");
    EXPECT_EQ(MotionName(npc, 5), "mf_130");
    EXPECT_EQ(MotionName(npc, 12), "mf_301");
    int lines = 0;
    for (const std::string& line : charatest::LogLines::Lines()) {
        if (line.find("mf_131") != std::string::npos) ++lines;
    }
    // The message appears once for the missing file, not again for each use.
    EXPECT_EQ(lines, 1);
    // The empty slot plays nothing and is over at once.
    npc.RequestAction(14);
    Frame(npc);
    EXPECT_EQ(npc.GetMotionIndex(), 4);
    EXPECT_TRUE(npc.IsActionMotionDone());
    Frame(npc);
    EXPECT_TRUE(npc.IsIdle());
    EXPECT_EQ(Playing(npc), "mf_1");
}

TEST_F(NpcBaseTest, TheBuiltInFileNamesOfTheRows)
{
    // Puts the built-in names back in place of the mf_ names that the other tests work with.
    MotionFileTable::Restore();
    EXPECT_EQ(MotionFileTable::Name(0), "");
    EXPECT_EQ(MotionFileTable::Name(1), "mo_medium_taiki_loop");
    EXPECT_EQ(MotionFileTable::Name(23), "mo_medium_kirikae");
    EXPECT_EQ(MotionFileTable::Name(99), "mo_medium_turi_loop");
    EXPECT_EQ(MotionFileTable::Name(131), "mo_medium_sasidasu");
    EXPECT_EQ(MotionFileTable::Name(145), "mo_medium_okarina_end");
    EXPECT_EQ(MotionFileTable::Name(162), "mo_lage_zoutiku");
    EXPECT_EQ(MotionFileTable::Name(206), "mo_baby_nageru");
    EXPECT_EQ(MotionFileTable::Name(301), "mo_medium_judge");
    // Named by index only.
    EXPECT_EQ(MotionFileTable::Name(161), "");
    EXPECT_EQ(MotionFileTable::Name(566), "");
    // A negative index gives an empty name too, as does one past the rows in use.
    EXPECT_EQ(MotionFileTable::Name(-1), "");
}

TEST_F(NpcBaseTest, ASongStartOnAThirteenMotionListPlaysNothingAndIsDone)
{
    WriteNpc(6);
    CNpcBase npc(6, 0, nullptr, 2);
    ASSERT_EQ(npc.m_animations.size(), 13u);
    npc.PlayBaseWalk();
    // The request asks for motion 15, but the list ends at 12. The number is taken all the same,
    // while the walk goes on playing.
    npc.RequestAction(16);
    EXPECT_EQ(npc.GetMotion(), 15);
    Frame(npc);
    Frame(npc);
    EXPECT_EQ(Playing(npc), "mf_2");
    // The walk keeps its speed: a motion the list lacks retimes nothing.
    EXPECT_FLOAT_EQ(Speed(npc), 2.0f);
    // A missing motion has to count as done, or whoever waits for its end would wait for good.
    EXPECT_TRUE(npc.IsActionMotionDone());
}

TEST_F(NpcBaseTest, LookingUpPlaysAtOnceAtThreeAndItsEndDropsTheTargets)
{
    WriteNpc(6);
    CNpcBase npc(6, 0, nullptr, 2);
    npc.SetTargetYaw(1.0f, false);
    npc.SetTargetPosition({5.0f, 0.0f, 0.0f, 1.0f});
    npc.Velocity() = Eigen::Vector3f(1.0f, 0.0f, 0.0f);
    npc.RequestAction(39);
    // Checked without a Frame in between: this request starts its motion at once, unlike those in
    // TheRequestsTable.
    EXPECT_EQ(Playing(npc), "mf_130");
    EXPECT_FLOAT_EQ(Speed(npc), 3.0f);
    EXPECT_EQ(npc.motionTracks.size(), 1u);
    EXPECT_FALSE(npc.motionTracks.back().loop);
    EXPECT_EQ(npc.Velocity(), Eigen::Vector3f::Zero());
    EXPECT_FALSE(npc.IsActionMotionDone());

    int frames = 0;
    // The cap stops the loop if the turn never ends; the exact count below would then fail.
    while (npc.IsTurningToTarget() && frames < 60) {
        Frame(npc);
        ++frames;
    }
    // 30 frames at three times the speed.
    EXPECT_EQ(frames, 11);
    EXPECT_FALSE(npc.HasTarget());
    EXPECT_FALSE(npc.IsYawReleased());
    EXPECT_TRUE(npc.IsIdle());
    EXPECT_EQ(npc.GetMotion(), 0);
}

TEST_F(NpcBaseTest, GoingBackToSleepClosesTheEyesPastFourFifths)
{
    WriteNpc(6);
    ExpressionNpc npc(6, 0, nullptr, 2);
    // Starts from an empty list, so that the entry found later belongs to the request.
    npc.expressions.clear();
    npc.RequestAction(11);
    int closedAt = -1;
    float previous = 0.0f;
    for (int frame = 0; frame < 40; ++frame) {
        // What the state sees is the progress the last update left.
        const float seen = npc.GetMotionProgress();
        Frame(npc);
        if (closedAt < 0 && !npc.expressions.empty()) {
            closedAt = frame;
            // The two values are the progress before this frame and the one before that. Together
            // they show that the eyes close on the first frame past 0.8 and not on a later one.
            EXPECT_LE(previous, 0.8f);
            EXPECT_GT(seen, 0.8f);
        }
        previous = seen;
    }
    // One entry after all 40 frames: the expression is set once and not again on each frame past
    // the limit.
    EXPECT_EQ(npc.expressions, std::vector<int32_t>{1});
    EXPECT_GT(closedAt, 20);
}

TEST_F(NpcBaseTest, TheRequestsTable)
{
    WriteNpc(23);
    struct Row {
        int32_t request;
        int32_t motion;
        bool loop;
        const char* file;
    };
    // The columns are request, motion number, whether it loops, and the file played. Different
    // requests may share a motion: 14 and 23 both play number 4, yet each is checked by itself.
    for (const Row& r : std::vector<Row>{{7, 0, true, "mf_1"},
                                         {9, 6, true, "mf_139"},
                                         {10, 7, false, "mf_140"},
                                         {14, 4, false, "mf_131"},
                                         {17, 17, false, "mf_129"},
                                         {18, 7, false, "mf_140"},
                                         {20, 12, false, "mf_147"},
                                         {23, 4, false, "mf_131"},
                                         {31, 11, false, "mf_146"},
                                         {41, 19, true, "mf_151"},
                                         {43, 14, true, "mf_149"},
                                         {45, 14, true, "mf_149"}}) {
        // A fresh npc for each row, so that the idle motion is playing when the request comes and
        // no earlier action is left over.
        CNpcBase npc(23, 0, nullptr, 2);
        npc.Velocity() = Eigen::Vector3f(1.0f, 0.0f, 0.0f);
        npc.RequestAction(r.request);
        EXPECT_EQ(npc.GetMotion(), r.motion) << r.request;
        EXPECT_EQ(npc.Velocity(), Eigen::Vector3f::Zero()) << r.request;
        // The motion starts with the state's first frame.
        EXPECT_EQ(Playing(npc), "mf_1") << r.request;
        Frame(npc);
        EXPECT_EQ(Playing(npc), r.file) << r.request;
        EXPECT_EQ(npc.motionTracks.back().loop, r.loop) << r.request;
    }
    CNpcBase sleeper(23, 0, nullptr, 2);
    sleeper.RequestAction(9);
    // Request 9 raises the body as well as changing the motion, by the same 5.5 as the rest pose.
    EXPECT_FLOAT_EQ(sleeper.GetHeightOffset(), 5.5f);
    CNpcBase quiet(23, 0, nullptr, 2);
    // Request 22 starts no action; the npc is still idle afterwards.
    quiet.RequestAction(22);
    EXPECT_TRUE(quiet.IsIdle());
}

TEST_F(NpcBaseTest, OnceThenIdleGoesBackToTheBaseIdleAtTheEnd)
{
    WriteNpc(6);
    CNpcBase npc(6, 0, nullptr, 2);
    npc.RequestAction(14);
    Frame(npc);
    EXPECT_EQ(Playing(npc), "mf_131");
    // The motion is not looped, so its end brings the idle back; the cap merely keeps a stuck
    // action from hanging the test.
    for (int i = 0; i < 40 && !npc.IsIdle(); ++i) Frame(npc);
    EXPECT_TRUE(npc.IsIdle());
    EXPECT_EQ(npc.GetMotion(), 0);
    EXPECT_EQ(Playing(npc), "mf_1");
}

TEST_F(NpcBaseTest, TheOrganStartRunsIntoItsLoop)
{
    WriteNpc(23);
    CNpcBase npc(23, 0, nullptr, 2);
    npc.RequestAction(44);
    Frame(npc);
    EXPECT_EQ(Playing(npc), "mf_146");
    // Runs as long as the start motion 11 is the current one. The frame after the loop lets the
    // next motion begin, as its number changes first.
    for (int i = 0; i < 40 && npc.GetMotion() == 11; ++i) Frame(npc);
    Frame(npc);
    EXPECT_EQ(Playing(npc), "mf_147");
    EXPECT_TRUE(npc.motionTracks.back().loop);
    // The start motion leaves no track of its own beside the loop.
    EXPECT_EQ(npc.motionTracks.size(), 1u);
}

TEST_F(NpcBaseTest, OnceFollowTakesTheWholeTarget)
{
    WriteNpc(6);
    CNpcBase npc(6, 0, nullptr, 2);
    npc.RequestAction(23);
    npc.SetTargetPosition({2.0f, 4.0f, 6.0f, 1.0f});
    Frame(npc);
    EXPECT_FLOAT_EQ(npc.GetPosition().x, 2.0f);
    EXPECT_FLOAT_EQ(npc.GetPosition().z, 6.0f);
    EXPECT_FALSE(npc.HasTarget());
}

TEST_F(NpcBaseTest, TheRestPoseLiesInBedAndItsEndStandsUp)
{
    WriteNpc(6);
    ExpressionNpc npc(6, 0, nullptr, 2);
    npc.RequestAction(51);
    EXPECT_EQ(npc.GetMotion(), 6);
    // The lying motion becomes the base idle too, so a return to idle does not make the npc stand
    // up in bed.
    EXPECT_EQ(npc.GetBaseIdleMotion(), 6);
    EXPECT_FLOAT_EQ(npc.GetHeightOffset(), 5.5f);
    EXPECT_EQ(npc.expressions.back(), 1);
    // The offset is only a number until the npc is updated; the root takes it over then.
    Frame(npc);
    EXPECT_FLOAT_EQ(npc.m_root.m_translation.y(), 5.5f);
    // Takes back each part of the rest pose: motion, base idle, height and expression.
    npc.RequestAction(52);
    EXPECT_EQ(npc.GetMotion(), 0);
    EXPECT_EQ(npc.GetBaseIdleMotion(), 0);
    EXPECT_FLOAT_EQ(npc.GetHeightOffset(), 0.0f);
    EXPECT_EQ(npc.expressions.back(), 0);
}

TEST_F(NpcBaseTest, TheScheduleTimeKeyCountsFromSix)
{
    // The key is the minutes since 6:00, wrapping at midnight: 5:30 is 23.5 hours after six, 23.5
    // * 60 = 1410, and 0:00 is 18 * 60 = 1080.
    EXPECT_EQ(CNpcBase::ScheduleTimeKey(5, 30), 1410);
    EXPECT_EQ(CNpcBase::ScheduleTimeKey(6, 0), 0);
    EXPECT_EQ(CNpcBase::ScheduleTimeKey(0, 0), 1080);
    EXPECT_EQ(CNpcBase::ScheduleTimeKey(23, 59), 1079);
}

TEST_F(NpcBaseTest, TheSpouseCarriesTheBabyBetweenTheHands)
{
    SpouseAtHomeWithABaby(23);
    services.hour = 5;
    services.minute = 30;
    // Both archives have to exist before the npc does, because its constructor already builds the
    // baby.
    WriteBaby();
    WriteNpc(23);
    CNpcBase npc(23, 0, nullptr, 2);
    ASSERT_TRUE(npc.IsHolding());
    ASSERT_NE(npc.GetBabyModel(), nullptr);
    EXPECT_EQ(npc.GetBabyModel()->GetCharaCode(), 49);
    EXPECT_EQ(npc.GetLeftHoldNode(), npc.GetLeftWeaponBone());
    EXPECT_EQ(npc.GetRightHoldNode(), npc.GetRightWeaponBone());
    ASSERT_FALSE(services.askedKeys.empty());
    // The second number is the time key of 5:30, the hour set above.
    EXPECT_EQ(services.askedKeys.back(), std::make_pair(35, 1410));

    // A step of zero time places the baby without moving any motion on.
    npc.Update(0.0f);
    // Hands at (-3, 10, 1) and (3, 12, 1): the middle, 1.1 ahead, 2.2 down.
    const CharaVector& baby = npc.GetBabyModel()->GetPosition();
    EXPECT_NEAR(baby.x, 0.0f, 1e-4f);
    // The hands' heights of 10 and 12 give a middle of 11, less 2.2 is 8.8. Along z both are at 1,
    // and 1.1 ahead makes 2.1.
    EXPECT_NEAR(baby.y, 8.8f, 1e-4f);
    EXPECT_NEAR(baby.z, 2.1f, 1e-4f);

    npc.SetYaw(0.5f);
    npc.Update(0.0f);
    // Turning the body moves the hands, so the middle is taken again from the bones' world
    // matrices, whose last column is the position.
    const Eigen::Vector3f mid = (npc.GetRightWeaponBone()->m_world.block<3, 1>(0, 3) +
                                 npc.GetLeftWeaponBone()->m_world.block<3, 1>(0, 3)) * 0.5f;
    const CharaVector& turned = npc.GetBabyModel()->GetPosition();
    EXPECT_NEAR(turned.x, mid.x() + 1.1f * std::sin(0.5f), 1e-4f);
    EXPECT_NEAR(turned.y, mid.y() - 2.2f, 1e-4f);
    EXPECT_NEAR(turned.z, mid.z() + 1.1f * std::cos(0.5f), 1e-4f);
    EXPECT_FLOAT_EQ(npc.GetBabyModel()->GetYaw(), 0.5f);
}

TEST_F(NpcBaseTest, HoldingTheBabyIdlesAndWalksWithNineAndTenEvenInTheRestPose)
{
    SpouseAtHomeWithABaby(23);
    WriteBaby();
    WriteNpc(23);
    CNpcBase npc(23, 0, nullptr, 2);
    ASSERT_TRUE(npc.IsHolding());
    EXPECT_EQ(npc.GetMotion(), 9);
    EXPECT_EQ(Playing(npc), "mf_168");
    Step(npc, 4);
    EXPECT_EQ(npc.GetMotion(), 10);
    EXPECT_EQ(Playing(npc), "mf_169");
    // The rest pose would otherwise choose motion 6. Holding the baby wins over it for the motion,
    // while the height is still raised.
    npc.SetRestPose();
    EXPECT_EQ(npc.GetMotion(), 9);
    EXPECT_FLOAT_EQ(npc.GetHeightOffset(), 5.5f);
}

TEST_F(NpcBaseTest, NoBabyUnlessEveryConditionHolds)
{
    WriteBaby();
    // Code 23 gets a model without the left weapon bone, so its row fails on that one condition;
    // code 42 has the full set of bones.
    WriteNpc(23, {{"R_weapon", {3, 12, 1}}, {"head", {0, 16, 0}}});
    WriteNpc(42);
    struct Case {
        const char* what;
        int32_t code;
        void (*spoil)(npctest::NpcServices&);
    };
    const std::vector<Case> cases = {
        {"holds", 42, [](npctest::NpcServices&) {}},
        {"one hand bone", 23, [](npctest::NpcServices&) {}},
        {"no main game", 42, [](npctest::NpcServices& s) { s.mainGame = false; }},
        {"another spouse", 42, [](npctest::NpcServices& s) { s.spouse = 19; }},
        {"spouse away", 42, [](npctest::NpcServices& s) { s.villagerMaps[38] = 2; }},
        {"no child", 42, [](npctest::NpcServices& s) { s.hasChild = false; }},
        {"child of 60 days", 42, [](npctest::NpcServices& s) { s.childDays = 60; }},
        {"no map manager", 42, [](npctest::NpcServices& s) { s.mapManager = false; }},
        {"baby at home", 42, [](npctest::NpcServices& s) { s.scheduleMap = 30; }},
        {"no plan entry", 42, [](npctest::NpcServices& s) { s.scheduleMap = -1; }},
    };
    for (const Case& c : cases) {
        // Sets the conditions to holding again before each case spoils one, or the damage of one
        // case would carry over to the next.
        SpouseAtHomeWithABaby(c.code);
        // SpouseAtHomeWithABaby does not touch this one, so it is restored here.
        services.mapManager = true;
        c.spoil(services);
        CNpcBase npc(c.code, 0, nullptr, 2);
        // The row's text decides the outcome: a baby is expected for the row called "holds" and
        // for no other, so renaming that row breaks the test.
        const bool expected = std::string(c.what) == "holds";
        EXPECT_EQ(npc.IsHolding(), expected) << c.what;
        EXPECT_EQ(npc.GetBabyModel() != nullptr, expected) << c.what;
        // Without the baby the npc falls back to the plain idle, motion 0.
        EXPECT_EQ(npc.GetMotion(), expected ? 9 : 0) << c.what;
    }
}

TEST_F(NpcBaseTest, TheFluteHangsTurnedAndHiddenUnderTheRightWeaponUntilPlayed)
{
    WriteNpc(25, npctest::HumanBones(), {}, {{"it_flute_00.zem", PropModel()}});
    CNpcBase npc(25, 0, nullptr, 2);
    ASSERT_NE(npc.GetHandProp(), nullptr);
    pel::CBone* root = npc.GetHandProp()->GetNode(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetParent(), npc.GetRightWeaponBone());
    EXPECT_EQ(npc.GetRightHoldNode(), npc.GetRightWeaponBone());
    // The quaternion keeps w last, as the unturned hammer's (0, 0, 0, 1) shows. This one is a half
    // turn about the diagonal between x and y.
    EXPECT_TRUE(root->m_rotation.isApprox(Eigen::Vector4f(0.70711f, 0.70711f, 0.0f, 0.0f)));
    EXPECT_FALSE(pel::IsNodeVisible(root, false));
    for (int32_t request : {40, 41, 42}) {
        // Hidden again for each request, so that each of the three has to show the flute by
        // itself.
        pel::SetNodeVisible(root, false);
        npc.RequestAction(request);
        EXPECT_TRUE(pel::IsNodeVisible(root, false)) << request;
    }
    // It follows the hand.
    npc.SetPosition({10.0f, 0.0f, 0.0f, 1.0f});
    npc.Update(0.0f);
    npc.Update(0.0f);
    EXPECT_NEAR(root->m_world(0, 3), npc.GetRightWeaponBone()->m_world(0, 3), 1e-4f);
}

TEST_F(NpcBaseTest, TheHammerHangsUnturnedUnderTheRightHandAndWithoutItsBoneStaysLoose)
{
    WriteNpc(31, npctest::HumanBones(), {}, {{"it_hammer_00.zem", PropModel()}});
    {
        // The scope ends the first npc before its archive is removed below.
        CNpcBase npc(31, 0, nullptr, 2);
        ASSERT_NE(npc.GetHandProp(), nullptr);
        pel::CBone* root = npc.GetHandProp()->GetNode(0);
        EXPECT_EQ(root->GetParent(), npc.GetRightHandBone());
        EXPECT_EQ(root->m_rotation, Eigen::Vector4f(0.0f, 0.0f, 0.0f, 1.0f));
        EXPECT_FALSE(pel::IsNodeVisible(root, false));
    }
    // The code's old archive has to go, or the model without hand bones written next would not be
    // the one found.
    CCharaMng::GetInstance()->RemoveArchivesByName(ModelName(31), true);
    WriteNpc(31, {{"head", {0, 16, 0}}}, {}, {{"it_hammer_00.zem", PropModel()}});
    CNpcBase loose(31, 0, nullptr, 2);
    ASSERT_NE(loose.GetHandProp(), nullptr);
    // With no hand to hang from, the prop's node stays under the root of its own model.
    EXPECT_EQ(loose.GetHandProp()->GetNode(0)->GetParent(), &loose.GetHandProp()->m_root);
    EXPECT_EQ(loose.GetRightHoldNode(), nullptr);
}

TEST_F(NpcBaseTest, TheSeatFollowsPositionYawAndShownFlag)
{
    WriteNpc(19, npctest::HumanBones(), {}, {{"it_common_243_00.zem", PropModel()}});
    CNpcBase npc(19, 0, nullptr, 2);
    ASSERT_NE(npc.GetSeatModel(), nullptr);
    EXPECT_EQ(npc.m_animations.size(), 2u);
    npc.SetPosition({4.0f, 1.0f, -2.0f, 1.0f});
    npc.SetYaw(1.0f);
    npc.SetShown(true);
    // The setters above change the npc alone; its update passes position, yaw and shown flag on to
    // the seat.
    npc.Update(0.0f);
    CAppModel& seat = *npc.GetSeatModel();
    EXPECT_EQ(seat.m_root.m_translation, Eigen::Vector3f(4.0f, 1.0f, -2.0f));
    // The y part of a quaternion turning about y is the sine of half the angle, so yaw 1 gives
    // sin(0.5).
    EXPECT_NEAR(seat.m_root.m_rotation.y(), std::sin(0.5f), 1e-6f);
    EXPECT_TRUE(seat.userFlag);
    EXPECT_EQ(npc.GetHandProp(), nullptr);
}

TEST_F(NpcBaseTest, TheSmallStatesOfTheAnimalMapObjects)
{
    WriteNpc(12);
    ExpressionNpc npc(12, 0, nullptr, 2);
    npc.PlayWalk();
    EXPECT_TRUE(npc.IsWalking());
    EXPECT_EQ(Playing(npc), "mf_158");
    // The argument ends up as the expression, whereas PlayMotion2State further down sets it back
    // to 0.
    npc.PlayMotion3State(1);
    EXPECT_EQ(Playing(npc), "mf_160");
    EXPECT_EQ(npc.expressions.back(), 1);
    npc.PlayMotion4State();
    EXPECT_EQ(Playing(npc), "mf_163");
    npc.PlayMotion2State();
    EXPECT_EQ(Playing(npc), "mf_159");
    EXPECT_EQ(npc.expressions.back(), 0);
    npc.PlayIdle(0);
    EXPECT_TRUE(npc.IsIdle());
    EXPECT_EQ(Playing(npc), "mf_157");
}

TEST_F(NpcBaseTest, TheFactoryBuildsTownspeopleFromTheirCode)
{
    WriteNpc(6);
    CCharaMng* mng = CCharaMng::GetInstance();
    CCharaBase* twin = mng->SpawnChara(6, 0, CCharaMng::kTypeTownsperson, {1.0f, 0.0f, 2.0f, 1.0f}, 0.0f);
    // The factory returns the base type; the cast shows that the code and type really produced a
    // townsperson.
    auto* npc = dynamic_cast<CNpcBase*>(twin);
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->m_animations.size(), 13u);
    EXPECT_EQ(npc->GetCharaType(), CCharaMng::kTypeTownsperson);
    EXPECT_TRUE(npc->IsIdle());
    EXPECT_EQ(Playing(*npc), "mf_1");
    // The villagers' walk-speed door reaches it.
    npc->SetWalkSpeed(3.0f);
    EXPECT_FLOAT_EQ(npc->GetWalkSpeed(), 3.0f);
    // The manager made this one, so it is handed back to the manager and not deleted directly.
    mng->DeleteChara(twin);
}

} // namespace
