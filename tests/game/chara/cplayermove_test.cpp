/*
 * Runs the player's state functions one frame at a time against fake services and checks the
 * outcome: state, position, counters, pushes, sounds and effects. PlayerMove has no body, so a
 * state that waits for a motion moves on within a frame or two; TimedMove adds a body, motions of
 * chosen length, tool models and effects, so that frame numbers can be checked. In PlayerMove a
 * test sets the stick and calls the current state function through Frame. In TimedMove, Step or
 * EventStep calls the state or event action and then advances the motions, so a state sees the
 * motion where the previous step left it. Lengths must be set with Motions before the first step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "charafakes.h"
#include "disc/arcbuilder.h"
#include "effect/ceffectmng.h"
#include "effect/ctpeater.h"
#include "game/chara/ccommander.h"
#include "game/chara/cplayer.h"
#include "game/talk/cmentaliconscene.h"
#include "npcfixture.h"
#include "peb/pebwriter.h"
#include "render/model/cbone.h"
#include "spawnplayer.h"
#include "storage/arc/carcmng.h"
#include "support/memoryarc.h"
#include "sys/input/cperipheral.h"
#include "sys/input/ctouch.h"
#include "sys/sound/gamesound.h"

namespace {

// Yaw zero faces +z, so a stick yaw of this value points along +x, the side on which BoxAhead puts
// its object.
constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;

// The push boxes, the push requests and the fatigue inputs as a test sets
// them.
class MoveServices : public charatest::FakeCharaServices {
public:
    // An index without an entry gives false and leaves the output alone, so a test describes only
    // the objects it needs.
    bool GetPushBox(int32_t index, PushBox& out) const override
    {
        const auto it = boxes.find(index);
        if (it == boxes.end()) return false;
        out = it->second;
        return true;
    }
    // The presence of the key decides, not the bool stored under it.
    bool IsMapObjectPushed(int32_t index) const override { return pushedNow.count(index) != 0; }
    // Only records the request. The box stays where it is and pushedNow is not touched, so the
    // player can ask again on the very next frame, as the push test expects.
    void PushMapObject(int32_t index, int32_t direction, int32_t frames) override
    {
        pushes.push_back({index, direction, frames});
    }
    int32_t GetTodayWeather() const override { return weather; }
    bool GetPlayerStamina(int32_t& s) const override
    {
        s = stamina;
        return true;
    }
    // Minutes are fixed at zero, so a test picks whole hours only.
    bool GetGameClock(int32_t& h, int32_t& m) const override
    {
        h = hour;
        m = 0;
        return true;
    }
    int32_t GetEquippedToolId() const override { return tool; }
    // A fixed draw makes random choices repeatable: the hop test gets motions 5, 6 and 7 from a
    // draw of 0, and 8, 9 and 10 from a draw of 1.
    int32_t RuntimeRand() override { return draw; }
    bool IsEquipPanelShown() const override { return true; }
    // Ignores the direction and equips whatever nextTool holds, so the test decides which tool a
    // switch arrives at.
    int32_t CycleEquippedTool(int32_t) override
    {
        tool = nextTool;
        return 0;
    }
    // Starts equal to the equipped tool, so a switch changes nothing until a test sets another
    // value.
    int32_t nextTool = 103;

    std::map<int32_t, PushBox> boxes;
    std::map<int32_t, bool> pushedNow;
    // Each entry holds the object index, the direction and the number of frames, in that order.
    std::vector<std::tuple<int32_t, int32_t, int32_t>> pushes;
    int32_t weather = 0;
    int32_t stamina = 100;
    int32_t hour = 10;
    int32_t tool = 103;
    int32_t draw = 0;
};

// The player with a commander whose stick a test sets each frame.
class MovePlayer : public CPlayer {
public:
    // Stick writes through the commander without a null check, so it has to exist from
    // construction on.
    MovePlayer() { m_commander = new CCommander(this); }
    // Replaces all the command bits, not just bit 1: any magnitude above zero leaves bit 1 alone
    // set, and zero clears everything. A state may clear the bit itself, so it has to be set again
    // before each frame.
    void Stick(float yaw, float magnitude)
    {
        m_commander->referenceYaw = yaw;
        m_commander->magnitude = magnitude;
        m_commandBits = magnitude > 0.0f ? 1 : 0;
    }
    // The state function is looked up after the stick is set and called once, so a state change
    // made during this call first runs on the next one. No motion advances here.
    void Frame(float yaw, float magnitude)
    {
        Stick(yaw, magnitude);
        (this->*GetStateFunction())();
    }
    Eigen::Vector3f GetVelocity() const { return m_velocity; }
    void SetHopTarget(const Eigen::Vector3f& at) { m_hopTarget = at; }
    void SetCondition(int32_t code) { m_condition = code; }
    // A body of the image's nodes; the motions of the other image (which
    // must outlive both) on the player and the body.
    void GiveBody(pel::zemw::Bytes& bodyImage, pel::zemw::Bytes& motionImage)
    {
        m_bodyModel = std::make_unique<CCharaBase>();
        m_bodyModel->LoadZem(bodyImage);
        m_bodyModel->LoadZemAnimations(motionImage);
        LoadZemAnimations(motionImage);
    }
    pel::geom::Transform* GetShowerNode() const { return m_showerPoint; }
    void SetPendingTool(int32_t tool) { m_pendingToolId = tool; }
    // Lets go of everything loaded from the motion and body images. The player belongs to the base
    // fixture and is destroyed after the images, so TimedMove's destructor has to call this first.
    void DropBody()
    {
        m_bodyModel.reset();
        motionTracks.clear();
        m_animations.clear();
    }
};

// The mood icons shown and hidden, by character key.
class RecordingIcons : public CMentalIconScene {
public:
    // Keeps the character key and the icon type only and builds no icon, hence the null result.
    // The test that uses this class just constructs it and never hands it to the player.
    MoodIcon* ShowIcon(int32_t, int32_t charaId, int32_t type, bool, float, bool) override
    {
        shown.push_back({charaId, type});
        return nullptr;
    }
    void HideIcon(int32_t charaId) override { hidden.push_back(charaId); }
    std::vector<std::pair<int32_t, int32_t>> shown;
    std::vector<int32_t> hidden;
};

class PlayerMove : public ::testing::Test {
protected:
    PlayerMove()
    {
        // Binds button n to bit n, so the tests can build pad masks straight from the kButton
        // numbers: button 3 is the mask 8.
        pel::SetButtonBindingSource({[](int button) { return 1u << button; }, [](int) { return uint8_t{0}; }});
        // The push test needs the main game; outside it the velocity passes unchanged, which
        // EventSwingsMoveThePlayerEveryFrame relies on.
        services.mainGame = true;
        services.mapId = 2;
        player->BackToIdle();
    }
    // The binding source is shared by the whole program, so an empty one is put back for whatever
    // test runs next.
    ~PlayerMove() override { pel::SetButtonBindingSource({}); }

    // The slow-walk and run buttons held, and their bits as the last
    // frame's dispatch left them.
    void Buttons(bool slow, bool run)
    {
        const uint32_t held = (slow ? 1u << CPlayer::kButtonFacingLock : 0u) | (run ? 1u << CPlayer::kButtonRun : 0u);
        peripheral.GetPadState(0)->SetState(0, held, 0, 0, 0);
        // Frame runs no dispatch, so the bits must be set by hand to agree with the pad. With both
        // buttons held the slow walk wins and the run bit stays off.
        player->SetStateBitTo(CPlayer::kBitSlowWalk, slow);
        player->SetStateBitTo(CPlayer::kBitRunHeld, run && !slow);
    }

    // Object 68 (or another) just beyond the player's +x side.
    void BoxAhead(int32_t index)
    {
        CharaServices::PushBox box;
        box.onPlayerMap = true;
        // The box spans x from 7 to 30 and reaches 10 to either side of the player, who is placed
        // at x 0.5 below. That is close enough to stop even the first walk step of about 0.53, as
        // the push test's unmoved position shows.
        box.left = box.innerLeft = 7;
        box.right = box.innerRight = 30;
        box.top = box.innerTop = -10;
        box.bottom = box.innerBottom = 10;
        services.boxes[index] = box;
        player->SetPosition({0.5f, 0.0f, 0.0f, 1.0f});
    }

    // The player is declared last, so it is built after the pad, the state view and the services
    // and destroyed before them. Keep that order.
    pel::CPeripheral peripheral;
    charatest::FakeStateView state;
    MoveServices services;
    charatest::ActivePlayer<MovePlayer> player;
};

// The player with a body, motions of known length (30 frames unless a
// test says otherwise), the tool models of the sickle and the can, the
// effects the states start and the sounds they play.
class TimedMove : public PlayerMove {
protected:
    // One step advances a motion by one frame at speed 1, so motion lengths and step counts can be
    // compared directly.
    static constexpr float kFrame = 1.0f / 60.0f;

    TimedMove()
        : effectFile(pel::pebw::NamedEffects({"cha_002_jump", "cha_007_hammereffect", "cha_010_watering",
                                              "cha_016_sideswing", "cha_017_longiswing"})),
          effects(effectFile)
    {
        // The services outlive the effect manager, which is a member of this derived fixture, so
        // the destructor has to clear this pointer again.
        services.effects = &effects;
        pel::CreateArcMng();
        pel::tools::ArcBuilder b;
        EXPECT_TRUE(b.AddData("tool_sickle.zem", 0, npctest::NpcModel({})));
        // Only the can has a shower_point node, which its effect follows.
        EXPECT_TRUE(b.AddData("tool_can.zem", 0, npctest::NpcModel({{"shower_point", {0.0f, 3.0f, 6.0f}}})));
        EXPECT_TRUE(b.AddData("seed_bag.zem", 0, npctest::NpcModel({})));
        arc = std::make_unique<pel_test::MemoryArc>(b.Build());
        // Keyed by tool id. The hammer, hoe and axe of the swing test (24, 8 and 16) have no entry
        // here, so their swings run without a tool model.
        services.toolModels = {{0, "tool_sickle"}, {32, "tool_can"}, {60, "seed_bag"}};
    }
    ~TimedMove() override
    {
        // The services and the player live in the base fixture and are destroyed after this one's
        // members. What refers to the effects, the archive and the images is therefore released
        // first, then the archive, and the archive manager last.
        services.effects = nullptr;
        player->DetachToolModels();
        player->DropBody();
        arc.reset();
        pel::DestroyArcMng();
    }
    // Builds one animation for each motion index, with two all-zero keys on the root, so the
    // motions differ in length but move nothing. {{86, 40}} makes motion 86 forty frames long and
    // leaves the rest at thirty. Call it once per test: a second call would replace images that
    // the loaded body and motions still use.
    void Motions(const std::map<int32_t, int32_t>& lengths)
    {
        std::vector<pel::zemw::Chunk> anims;
        for (int32_t i = 0; i < int32_t(CPlayer::kMotionCount); ++i) {
            const auto it = lengths.find(i);
            const int32_t last = it != lengths.end() ? it->second : 30;
            const pel::zemw::Chunk channel =
                pel::zemw::Channel(0, true, 0, 0, {pel::zemw::Key{0, 1, {0, 0, 0}}, pel::zemw::Key{last, 1, {0, 0, 0}}});
            anims.push_back(pel::zemw::Animation("m" + std::to_string(i), 0, last, 0, {"root"}, {channel}));
        }
        motionImage = pel::zemw::Image(anims);
        bodyImage = npctest::NpcModel({{"R_shoulder", {2.0f, 14.0f, 0.0f}}});
        player->GiveBody(bodyImage, motionImage);
    }
    // One frame of the player's own state, then its motions; the sounds'
    // repeat guard ages a frame.
    void Step()
    {
        (player.operator->()->*player->GetStateFunction())();
        // The state has already run when the motion advances. A motion started on step 0 is
        // therefore at frame n when the state runs on step n, and one of 30 frames is seen to end
        // on step 30, the thirty-first call.
        player->Update(kFrame);
        UpdateUiSeHistory();
    }
    // One frame of the event action.
    void EventStep()
    {
        (player.operator->()->*player->GetEventAction())();
        player->Update(kFrame);
        UpdateUiSeHistory();
    }
    // An effect that is null or has no resource gives an empty name instead of a crash. The result
    // is a view, so a caller that keeps it copies it into a string.
    static std::string_view NameOf(const pel::CTPeater* effect)
    {
        return effect != nullptr && effect->GetResource() != nullptr ? effect->GetResource()->GetName() : "";
    }
    std::vector<std::string> EffectNames() const
    {
        std::vector<std::string> names;
        for (const auto& e : effects.GetLiveEffects()) names.emplace_back(NameOf(e.get()));
        return names;
    }

    pel::zemw::Bytes motionImage;
    pel::zemw::Bytes bodyImage;
    // The effect manager is constructed from this file, and members are built in declaration
    // order, so this has to stay above effects.
    pel::zemw::Bytes effectFile;
    CEffectMng effects;
    std::unique_ptr<pel_test::MemoryArc> arc;
    npctest::NpcSound sound;
};

TEST_F(PlayerMove, EachGaitMovesAtItsSpeed)
{
    // Measured against the walk's 0.5333, the run is twice as fast, riding 1.8 times and the slow
    // walk three quarters. The walking rows use a stick of 0.5 because anything above 0.7 would
    // start a run; the slow walk takes a full stick to show that it does not.
    const struct {
        const char* name;
        bool run;
        bool riding;
        bool slow;
        float magnitude;
        float step;
    } rows[] = {
        {"walk", false, false, false, 0.5f, 0.5333f},
        {"run", true, false, false, 1.0f, 1.0667f},
        {"riding walk", false, true, false, 0.5f, 0.96f},
        {"slow walk", false, false, true, 1.0f, 0.4f},
    };
    for (const auto& r : rows) {
        player->SetStateBitTo(CPlayer::kBitRiding, r.riding);
        // The run button stays up even in the run row, so there the full stick alone keeps the run
        // going.
        Buttons(r.slow, false);
        if (r.run) player->EnterRunState();
        else player->BackToWalk();
        player->SetYaw(0.0f);
        player->Frame(kHalfPi, r.magnitude);
        EXPECT_NEAR(player->GetStepSpeed(), r.step, 1e-3f) << r.name;
        EXPECT_EQ(player->GetStateFunction(), r.run ? &CPlayer::RunningState : &CPlayer::WalkState) << r.name;
    }
    EXPECT_NEAR(player->GetRunMotionSpeed(), 1.2f, 1e-6f);
}

TEST_F(PlayerMove, TheSlowWalkMovesAlongTheStickWithoutTurning)
{
    Buttons(true, false);
    player->BackToWalk();
    player->SetYaw(0.0f);
    player->Frame(kHalfPi, 1.0f);
    EXPECT_EQ(player->GetYaw(), 0.0f);
    EXPECT_NEAR(player->GetPosition().x, 0.4f, 1e-3f);
    EXPECT_NEAR(player->GetPosition().z, 0.0f, 1e-3f);
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::WalkState) << "a strong stick runs not with bit 12";
}

TEST_F(PlayerMove, AStickOfExactlySevenTenthsKeepsARunButStartsNone)
{
    using State = CPlayer::StateFunction;
    // The limit is strict for starting a run and inclusive for keeping one: 0.71 starts it, 0.7
    // only keeps it and 0.69 drops it to a walk. A stick resting on the limit therefore does not
    // flicker between the two gaits.
    const struct {
        State from;
        float magnitude;
        State want;
    } rows[] = {
        {&CPlayer::IdleState, 0.7f, &CPlayer::WalkState},   {&CPlayer::IdleState, 0.71f, &CPlayer::RunningState},
        {&CPlayer::WalkState, 0.7f, &CPlayer::WalkState},   {&CPlayer::WalkState, 0.71f, &CPlayer::RunningState},
        {&CPlayer::RunningState, 0.7f, &CPlayer::RunningState}, {&CPlayer::RunningState, 0.69f, &CPlayer::WalkState},
    };
    for (const auto& r : rows) {
        // Each row sets its own starting state, so the rows do not depend on their order.
        player->ChangePlayerState(r.from);
        player->Frame(0.0f, r.magnitude);
        EXPECT_EQ(player->GetStateFunction(), r.want) << r.magnitude;
    }
}

TEST_F(PlayerMove, TheRunButtonRunsWithoutTheStickButNotWithTheSlowWalk)
{
    Buttons(true, true);
    player->Frame(0.0f, 0.0f);
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
    Buttons(false, true);
    player->Frame(0.0f, 0.0f);
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::RunningState);
    player->Frame(0.0f, 0.0f);
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::RunningState);
    // With the stick at zero, letting go of the button leads from the run straight to idle,
    // without a walk in between.
    Buttons(false, false);
    player->Frame(0.0f, 0.0f);
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
}

TEST_F(PlayerMove, RestBeginsAfterEighteenHundredIdleFramesOnFootAndEmptyHanded)
{
    // The idle count rises by one a frame and stands at 1801 after this loop; the frame after that
    // begins the rest.
    for (int i = 0; i < 1801; ++i) player->Frame(0.0f, 0.0f);
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
    EXPECT_FALSE(player->TestStateBit(CPlayer::kBitSpecialPose));
    player->Frame(0.0f, 0.0f);
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::RestState);
    EXPECT_TRUE(player->TestStateBit(CPlayer::kBitSpecialPose));

    // 2000 frames are well past the 1802 that would otherwise bring the rest. The bit is cleared
    // after each pass so that carrying and riding are tried one at a time.
    for (const int bit : {CPlayer::kBitCarrying, CPlayer::kBitRiding}) {
        player->BackToIdle();
        player->SetStateBit(bit);
        for (int i = 0; i < 2000; ++i) player->Frame(0.0f, 0.0f);
        EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState) << bit;
        player->ClearStateBit(bit);
    }
    player->BackToIdle();
    Buttons(true, false);
    for (int i = 0; i < 2000; ++i) player->Frame(0.0f, 0.0f);
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
    EXPECT_EQ(player->GetMoveWork().idleFrames, 1) << "the slow-walk button restarts the count each frame";
    Buttons(false, false);
    player->Frame(0.0f, 0.0f);
    EXPECT_EQ(player->GetMoveWork().idleFrames, 2);
}

TEST_F(PlayerMove, ReleasingTheStickWhileWalkingStartsTheRestTimerAtNinety)
{
    player->BackToWalk();
    player->Frame(0.3f, 1.0f);
    // The full stick has just turned the walk into a run, 1.0 being above 0.7. The walk is set
    // again so that it is the walk state that sees the stick released.
    player->BackToWalk();
    player->Frame(0.0f, 0.0f);
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
    EXPECT_EQ(player->GetMoveWork().idleFrames, 90);
    EXPECT_EQ(player->GetStepSpeed(), 0.0f);
    EXPECT_FALSE(player->TestStateBit(CPlayer::kBitWalking));
    // The count starts from 90 here, so 1711 more frames bring it to 1801, still idle, and the
    // next one rests.
    for (int i = 0; i < 1801 - 90; ++i) player->Frame(0.0f, 0.0f);
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
    player->Frame(0.0f, 0.0f);
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::RestState);
}

TEST_F(PlayerMove, WalkingIntoAnObjectPushesItFromTheThirtyFirstCountingFrame)
{
    BoxAhead(68);
    player->BackToWalk();
    for (int i = 0; i < 30; ++i) player->Frame(kHalfPi, 0.5f);
    EXPECT_TRUE(services.pushes.empty());
    EXPECT_EQ(player->GetPushFramesX(), 30);
    EXPECT_NEAR(player->GetPosition().x, 0.5f, 1e-6f) << "the object blocks";
    player->Frame(kHalfPi, 0.5f);
    ASSERT_EQ(services.pushes.size(), 1u);
    // Object 68, direction 3, which is +x here, for 60 frames.
    EXPECT_EQ(services.pushes[0], std::make_tuple(68, 3, 60));
    EXPECT_TRUE(player->TestStateBit(CPlayer::kBitPushing));
    EXPECT_EQ(player->GetPushedDir(), 3);
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::PushState);

    // The push state walks on along the push and asks again every frame.
    player->Frame(kHalfPi, 0.5f);
    EXPECT_EQ(services.pushes.size(), 2u);
    EXPECT_NEAR(player->GetStepSpeed(), 0.2f, 1e-6f);
    EXPECT_NEAR(player->GetYaw(), kHalfPi, 1e-6f);
    // Another direction: no stick this frame, no velocity.
    player->Stick(0.0f, 0.5f);
    player->PushState();
    // Stick had just set this bit, so finding it clear shows that the push state itself dropped
    // the input.
    EXPECT_FALSE(player->TestCommandBits(1));
    EXPECT_EQ(player->GetVelocity().x(), 0.0f);
    EXPECT_EQ(player->GetVelocity().z(), 0.0f);
    // The run button ends the push and the walk comes back.
    Buttons(false, true);
    player->Frame(kHalfPi, 0.5f);
    EXPECT_FALSE(player->TestStateBit(CPlayer::kBitPushing));
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::WalkState);
}

TEST_F(PlayerMove, AStickThatDoesNotCountResetsTheCountersAndAFreeFrameKeepsThem)
{
    BoxAhead(70);
    player->BackToWalk();
    for (int i = 0; i < 10; ++i) player->Frame(kHalfPi, 0.5f);
    EXPECT_EQ(player->GetPushFramesX(), 10);
    // Toward +z with a little +x: it touches along x, the stick says z.
    player->Frame(0.7f, 0.5f);
    EXPECT_EQ(player->GetPushFramesX(), 0);
    for (int i = 0; i < 5; ++i) player->Frame(kHalfPi, 0.5f);
    player->SetYaw(-kHalfPi);
    // Frames that touch nothing neither add to the count nor clear it, so the frames leading to a
    // push need not be consecutive.
    for (int i = 0; i < 3; ++i) player->Frame(-kHalfPi, 0.5f);
    EXPECT_EQ(player->GetPushFramesX(), 5) << "walking away touches nothing";
}

TEST_F(PlayerMove, RunningNeverPushesAndTheLastThreeOnlyBlock)
{
    BoxAhead(68);
    Buttons(false, true);
    player->EnterRunState();
    // Forty frames are more than the 31 that start a push when walking, and the counter has not
    // even left zero.
    for (int i = 0; i < 40; ++i) player->Frame(kHalfPi, 1.0f);
    EXPECT_TRUE(services.pushes.empty());
    EXPECT_EQ(player->GetPushFramesX(), 0);
    Buttons(false, false);

    // Object 68 has to go, or it would still stand in the same place and be pushed in place of
    // 104.
    services.boxes.clear();
    BoxAhead(104);
    player->BackToWalk();
    for (int i = 0; i < 40; ++i) player->Frame(kHalfPi, 0.5f);
    EXPECT_TRUE(services.pushes.empty());
    EXPECT_NEAR(player->GetPosition().x, 0.5f, 1e-6f);
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::WalkState);
}

TEST_F(PlayerMove, TheMoveKeepsTheFrontPointAndClearsAStrayAirborneBit)
{
    player->SetYaw(0.0f);
    player->SetStateBit(CPlayer::kBitAirborne);
    player->MoveAndCollide();
    EXPECT_FALSE(player->TestStateBit(CPlayer::kBitAirborne));
    EXPECT_TRUE(player->TestStateBit(CPlayer::kBitFrontPointValid));
    // With yaw zero the front point lies 8.5 units ahead along +z.
    EXPECT_NEAR(player->GetFrontPoint().z(), 8.5f, 1e-5f);
    // The jump and the way to bed need the airborne bit themselves, so in these two states the
    // move must leave it set.
    for (const CPlayer::StateFunction state : {&CPlayer::JumpState, &CPlayer::GoToBedAction}) {
        player->ChangePlayerState(state);
        player->SetStateBit(CPlayer::kBitAirborne);
        player->MoveAndCollide();
        EXPECT_TRUE(player->TestStateBit(CPlayer::kBitAirborne));
    }
}

TEST_F(PlayerMove, TheHopFliesTwentyFramesLandsOnItsTargetAndCarriesAgain)
{
    services.selectedItem = 120;
    services.selectedFlag = 2;
    player->SetPosition({0.0f, 0.0f, 0.0f, 1.0f});
    // Twenty flight frames to x 20 and z 10 make a step of 1.0 in x and 0.5 in z, hence x 19 after
    // nineteen of them.
    player->SetHopTarget({20.0f, 0.0f, 10.0f});
    player->SetStateBit(CPlayer::kBitAirborne);
    player->ChangePlayerState(&CPlayer::JumpState);
    player->Frame(0.0f, 0.0f);
    EXPECT_EQ(player->GetPosition().x, 0.0f) << "the start frame does not move";
    for (int i = 0; i < 19; ++i) player->Frame(0.0f, 0.0f);
    EXPECT_NEAR(player->GetPosition().x, 19.0f, 1e-3f);
    EXPECT_NE(player->GetPosition().y, 0.0f) << "on the arc";
    player->Frame(0.0f, 0.0f);
    // The nineteenth frame allows a small error, but the twentieth must sit on the target exactly.
    EXPECT_EQ(player->GetPosition().x, 20.0f);
    EXPECT_EQ(player->GetPosition().y, 0.0f);
    EXPECT_EQ(player->GetPosition().z, 10.0f);
    EXPECT_TRUE(player->TestStateBit(CPlayer::kBitAirborne));
    player->Frame(0.0f, 0.0f);
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::JumpState) << "the landing";
    EXPECT_EQ(services.steps, 0);
    player->Frame(0.0f, 0.0f);
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
    EXPECT_FALSE(player->TestStateBit(CPlayer::kBitAirborne));
    EXPECT_EQ(services.steps, 1);
    EXPECT_TRUE(player->TestStateBit(CPlayer::kBitCarrying));
    // The item comes back from the selected slot, 120 with flag 2 set at the top, and reaches both
    // the player and the services' hands.
    EXPECT_EQ(player->GetHeldItemId(), 120);
    EXPECT_EQ(services.hands, std::make_pair(int32_t{120}, uint8_t{2}));
}

TEST_F(PlayerMove, ASecondSwitchRestartsTheShowAndTheEndTurnsBack)
{
    const auto pressNext = [this](bool on) {
        const uint32_t b = on ? 1u << CPlayer::kButtonNextTool : 0u;
        peripheral.GetPadState(0)->SetState(0, b, b, 0, 0);
    };
    player->SetYaw(1.0f);
    services.hands = {120, 1};
    services.nextTool = 60;
    pressNext(true);
    ASSERT_TRUE(player->TrySwitchTool());
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::BeginToolSwitchState);
    // The button is released before the show begins, since a press during the show counts as
    // another switch, as the next part does on purpose.
    pressNext(false);
    player->Frame(0.0f, 0.0f);
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::ToolSwitchState);
    // For the show the hands give up item 120 and its flag.
    EXPECT_EQ(services.hands, std::make_pair(int32_t{421}, uint8_t{0}));
    player->Frame(0.0f, 0.0f);
    EXPECT_EQ(player->GetActiveToolId(), 60);

    services.nextTool = 70;
    pressNext(true);
    player->Frame(0.0f, 0.0f);
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::ToolSwitchState);
    EXPECT_EQ(player->GetActiveToolId(), 70) << "the show starts again with the newer tool";

    services.nextTool = 103;
    player->Frame(0.0f, 0.0f);
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::EndToolSwitchState);
    pressNext(false);
    // The yaw is changed on purpose: the end state has to turn back to the 1.0 that the player had
    // when the switch began.
    player->SetYaw(0.0f);
    int frames = 0;
    // The limit of 100 keeps the test from hanging if the state never ends. Needing more than one
    // frame shows that the turn is gradual.
    while (player->GetStateFunction() == &CPlayer::EndToolSwitchState && frames < 100) {
        player->Frame(0.0f, 0.0f);
        ++frames;
    }
    EXPECT_GT(frames, 1);
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
    EXPECT_EQ(player->GetYaw(), 1.0f);
    EXPECT_EQ(player->GetActiveToolId(), 103);
}

TEST_F(PlayerMove, TheRestLastsUntilInputOrAForcedEvent)
{
    // The special-pose bit is set by hand because the state is entered directly and not through
    // the idle timer. Ten frames are ample to reach the steady rest when there is no body.
    const auto rest = [this] {
        player->SetStateBit(CPlayer::kBitSpecialPose);
        player->ChangePlayerState(&CPlayer::RestState);
        for (int i = 0; i < 10; ++i) player->Frame(0.0f, 0.0f);
    };
    rest();
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::RestState) << "no input: it stays";
    peripheral.GetPadState(0)->SetState(0, 1u << CPlayer::kButtonAction, 0, 0, 0);
    // Input takes two frames, one to leave the steady rest and one to finish its end; the forced
    // event below needs only one.
    player->Frame(0.0f, 0.0f);
    player->Frame(0.0f, 0.0f);
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
    EXPECT_FALSE(player->TestStateBit(CPlayer::kBitSpecialPose));
    // A button still held would end the next rest as well.
    peripheral.GetPadState(0)->SetState(0, 0, 0, 0, 0);

    rest();
    player->SetCondition(40);
    player->Frame(0.0f, 0.0f);
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState) << "a forced event ends it at once";
    EXPECT_FALSE(player->TestStateBit(CPlayer::kBitSpecialPose));
}

TEST_F(PlayerMove, TheEventMotionsEndInTheEventMoveButTheLoop)
{
    using State = CPlayer::StateFunction;
    // Without a body a motion is over at once, so five frames are enough for the actions that end.
    // The loop does not end by itself and has to be replaced by another request.
    const struct {
        State action;
        bool ends;
    } rows[] = {
        {&CPlayer::EventMotionAction, true},
        {&CPlayer::EventLoopMotionAction, false},
        {&CPlayer::EventMotionOnceAction, true},
    };
    for (const auto& r : rows) {
        player->RequestAction(r.action);
        player->SetEventMotion(31);
        for (int i = 0; i < 5; ++i) (player.operator->()->*player->GetEventAction())();
        EXPECT_EQ(player->GetEventAction(), r.ends ? &CPlayer::EventMoveAction : r.action);
    }
}

// Several causes change from row to row and the result is their sum. The third row comes to 0, so
// hour 10, stamina 50 and tool 103 add nothing, and neither does weather 2 on map 18. The second
// row keeps tool 103 but has hour 3 and no stamina, and comes to 4.
TEST_F(PlayerMove, TheFatigueOfAToolUseAddsItsCauses)
{
    const struct {
        int32_t map;
        int32_t weather;
        int32_t hour;
        int32_t stamina;
        int32_t tool;
        int32_t want;
    } rows[] = {
        {2, 1, 23, 50, 5, 12}, {2, 0, 3, 0, 103, 4}, {18, 2, 10, 50, 103, 0},
        {2, 2, 22, 50, 45, 12}, {9, 0, 5, 1, 44, 2},  {-1, 1, 12, 50, 13, 10},
    };
    for (const auto& r : rows) {
        services.mapId = r.map;
        services.weather = r.weather;
        services.hour = r.hour;
        services.stamina = r.stamina;
        services.tool = r.tool;
        EXPECT_EQ(player->GetFatigueModifier(), r.want) << r.map << " " << r.hour;
    }
    services.mapId = 9;
    EXPECT_TRUE(IsMapIdUnderTen());
    services.mapId = 10;
    EXPECT_FALSE(IsMapIdUnderTen());
}

TEST_F(TimedMove, TheHopPicksItsMotionsAndFliesWhileTheStartMotionPlays)
{
    const struct {
        // Carrying decides first and the draw is used only with free hands: carrying takes 21 to
        // 23, else draw 0 takes 5 to 7 and draw 1 takes 8 to 10.
        bool carrying;
        int32_t draw;
        int32_t start, flight, landing;
    } rows[] = {{true, 0, 21, 22, 23}, {false, 0, 5, 6, 7}, {false, 1, 8, 9, 10}};
    // Start motions last 5 frames and landings 10. The flight motions keep the default 30, longer
    // than the 15 flight frames left after the switch, so they do not run out in the air.
    Motions({{5, 5}, {8, 5}, {21, 5}, {7, 10}, {10, 10}, {23, 10}});
    for (const auto& r : rows) {
        sound.played.clear();
        services.draw = r.draw;
        player->SetStateBitTo(CPlayer::kBitCarrying, r.carrying);
        player->SetPosition({0.0f, 0.0f, 0.0f, 1.0f});
        player->SetHopTarget({20.0f, 0.0f, 10.0f});
        player->SetStateBit(CPlayer::kBitAirborne);
        player->ChangePlayerState(&CPlayer::JumpState);
        Step();
        EXPECT_EQ(player->GetMotionIndex(), r.start) << r.start;
        EXPECT_EQ(player->GetPosition().x, 0.0f);
        // The start motion still plays for four frames, and the hop flies.
        for (int i = 0; i < 4; ++i) Step();
        EXPECT_EQ(player->GetMotionIndex(), r.start);
        EXPECT_NEAR(player->GetPosition().x, 4.0f, 1e-4f);
        EXPECT_TRUE(sound.played.empty());
        // The sixth step finds the five-frame start motion at its end and changes to the flight
        // motion while the hop goes on, from x 4 to x 5.
        Step();
        EXPECT_EQ(player->GetMotionIndex(), r.flight) << "the flight motion once the start has ended";
        EXPECT_EQ(sound.played, std::vector<uint32_t>{0x40004});
        EXPECT_EQ(player->GetBodyModel()->GetMotionIndex(), r.flight);
        // Five flight frames are done, and fifteen more make twenty.
        for (int i = 0; i < 15; ++i) Step();
        EXPECT_EQ(player->GetPosition().x, 20.0f) << "twenty flight frames";
        EXPECT_EQ(player->GetPosition().y, 0.0f);
        Step();
        EXPECT_EQ(player->GetMotionIndex(), r.landing) << "the landing on the next frame";
        EXPECT_EQ(sound.played.back(), 0x40068u) << r.start;
        ASSERT_FALSE(EffectNames().empty());
        EXPECT_EQ(EffectNames().back(), "cha_002_jump");
        // The landing motion began on the step before, so its frame 10 is seen on the tenth of
        // these.
        for (int i = 0; i < 10; ++i) Step();
        EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
        EXPECT_FALSE(player->TestStateBit(CPlayer::kBitAirborne));
    }
}

TEST_F(TimedMove, AStartMotionLongerThanTheFlightLandsWithoutTheFlightMotion)
{
    Motions({{5, 40}});
    player->SetPosition({0.0f, 0.0f, 0.0f, 1.0f});
    player->SetHopTarget({0.0f, 0.0f, 20.0f});
    player->SetStateBit(CPlayer::kBitAirborne);
    player->ChangePlayerState(&CPlayer::JumpState);
    // One start step that does not move, then twenty flight steps, reach the target with the
    // forty-frame start motion still playing.
    for (int i = 0; i < 21; ++i) Step();
    EXPECT_EQ(player->GetPosition().z, 20.0f);
    EXPECT_EQ(player->GetMotionIndex(), 5);
    Step();
    EXPECT_EQ(player->GetPosition().z, 20.0f) << "it lands again";
    EXPECT_EQ(player->GetPosition().y, 0.0f);
    EXPECT_EQ(player->GetMotionIndex(), 5);
    // Since the flight motion was never entered, the landing motion comes one step later than in
    // an ordinary hop: on step 23 instead of step 22.
    Step();
    EXPECT_EQ(player->GetMotionIndex(), 7);
    EXPECT_EQ(sound.played, std::vector<uint32_t>{0x40068}) << "no take-off sound";
}

TEST_F(TimedMove, TheRestShowsItsMoodIconAndHidesItAtItsEnd)
{
    RecordingIcons icons;
    // Motion 131 leads into the rest and 133 out of it. Motion 132 between them keeps the default
    // length and is the one that waits for input.
    Motions({{131, 10}, {133, 10}});
    player->SetCharaKey(12);
    const auto rest = [this] {
        player->SetStateBit(CPlayer::kBitSpecialPose);
        player->ChangePlayerState(&CPlayer::RestState);
        // The eleventh step sees the ten-frame motion 131 end and goes over to 132, so twelve
        // steps land safely inside the rest.
        for (int i = 0; i < 12; ++i) Step();
    };
    rest();
    EXPECT_EQ(icons.shown, (std::vector<std::pair<int32_t, int32_t>>{{12, 8}}));
    EXPECT_EQ(player->GetMotionIndex(), 132);
    EXPECT_TRUE(icons.hidden.empty());

    // Both sticks together up to 0.3 do not end it; a little more does.
    pel::CControllerOld& pad = *peripheral.GetPadState(0);
    pad.SetAxis(0, 0.15f);
    pad.SetAxis(2, 0.15f);
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_TRUE(icons.hidden.empty());
    // 0.15 and 0.16 add up to 0.31, although neither stick alone comes near 0.3.
    pad.SetAxis(2, 0.16f);
    Step();
    EXPECT_EQ(icons.hidden, std::vector<int32_t>{12});
    EXPECT_EQ(player->GetMotionIndex(), 133);
    pad.SetAxis(0, 0.0f);
    pad.SetAxis(2, 0.0f);
    // Ten steps see motion 133 out and one is to spare.
    for (int i = 0; i < 11; ++i) Step();
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
    EXPECT_FALSE(player->TestStateBit(CPlayer::kBitSpecialPose));

    // A pointer down in one of the first three slots ends it too.
    pel::CTouch touch;
    rest();
    touch.TouchDown(2, 10, 10);
    Step();
    EXPECT_EQ(player->GetMotionIndex(), 133);
    // The pointer has to be lifted, or it would also end the rest that follows.
    touch.TouchUp(2, 10, 10);

    // A forced event takes the icon with it.
    for (int i = 0; i < 11; ++i) Step();
    rest();
    player->SetCondition(40);
    Step();
    // A forced event skips the end motion 133 and goes to idle in a single step.
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
    // One hide for each rest ended: by the sticks, by the pointer and by the event.
    EXPECT_EQ(icons.hidden.size(), 3u);
}

TEST_F(PlayerMove, TheInputHoldRestartsTheIdleTimer)
{
    peripheral.SetInputHold(1);
    for (int i = 0; i < 2000; ++i) player->Frame(0.0f, 0.0f);
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
    EXPECT_EQ(player->GetMoveWork().idleFrames, 1);
    peripheral.SetInputHold(0);
    // The hold left the count at 1, so 1800 frames bring it to 1801 and the last one rests. From a
    // fresh idle the same 1801 frames would still be idle.
    for (int i = 0; i < 1801; ++i) player->Frame(0.0f, 0.0f);
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::RestState);
}

// What a swing played, by the frame it came on.
struct SwingEvent {
    int frame;
    std::string what;
    bool operator==(const SwingEvent&) const = default;
};
// Lets a failed comparison print events in a readable form such as 15:0x40018.
std::ostream& operator<<(std::ostream& out, const SwingEvent& e) { return out << e.frame << ":" << e.what; }

TEST_F(TimedMove, EachEventSwingPlaysItsMotionSoundsAndEffectsAndHandsBack)
{
    using State = CPlayer::StateFunction;
    const struct {
        const char* name;
        State action;
        int32_t tool;
        int32_t motion;
        int endFrame;
        // Within one frame the loop below records the loss of the tool first, then effects, then
        // sounds, and the expected lists have to keep that order.
        std::vector<SwingEvent> events;
    } rows[] = {
        {"hammer", &CPlayer::EventHammerAction, 24, 76, 30,
         {{15, "cha_007_hammereffect"}, {15, "0x40018"}}},
        {"sickle", &CPlayer::EventSickleAction, 0, 38, 30,
         {{0, "0x4000a"}, {7, "cha_016_sideswing"}, {24, "tool off"}}},
        {"hoe", &CPlayer::EventHoeAction, 8, 56, 30, {}},
        {"axe", &CPlayer::EventAxeAction, 16, 66, 30,
         {{3, "cha_017_longiswing"}, {15, "cha_007_hammereffect"}, {15, "0x4001f"}}},
        {"can", &CPlayer::EventWateringAction, 32, 86, 20, {{0, "0x40029"}, {10, "cha_010_watering"}}},
    };
    Motions({{86, 40}});
    services.mapId = 4;
    for (const auto& r : rows) {
        sound.played.clear();
        const size_t effectsBefore = effects.GetLiveEffects().size();
        player->RequestAction(r.action);
        std::vector<SwingEvent> events;
        int frame = 0;
        bool toolOn = false;
        // The frame number goes up once more after the step that hands back, so frame - 1 is the
        // step on which the action ended. The limit of 60 stops an action that never ends.
        for (; frame < 60 && player->GetEventAction() == r.action; ++frame) {
            const size_t sounds = sound.played.size();
            const size_t live = effects.GetLiveEffects().size();
            EventStep();
            if (frame == 0) {
                EXPECT_EQ(player->GetMotionIndex(), r.motion) << r.name;
                EXPECT_EQ(player->GetBodyModel()->GetMotionIndex(), r.motion) << r.name;
                EXPECT_EQ(player->GetActiveToolId(), r.tool) << r.name;
                // Only tools with a model can be seen to go. Handing back also empties the list,
                // but by then the action has changed and the branch below records nothing, so the
                // can has no such event and the sickle has one at 24.
                toolOn = !player->GetToolModels().empty();
            } else if (toolOn && player->GetToolModels().empty() && player->GetEventAction() == r.action) {
                events.push_back({frame, "tool off"});
                toolOn = false;
            }
            // Compares the list with its length before the step, which relies on new effects being
            // added at the end.
            for (size_t i = live; i < effects.GetLiveEffects().size(); ++i) {
                events.push_back({frame, std::string(NameOf(effects.GetLiveEffects()[i].get()))});
            }
            for (size_t i = sounds; i < sound.played.size(); ++i) {
                char id[16];
                std::snprintf(id, sizeof id, "0x%x", sound.played[i]);
                events.push_back({frame, id});
            }
        }
        EXPECT_EQ(events, r.events) << r.name;
        EXPECT_EQ(frame - 1, r.endFrame) << r.name;
        EXPECT_EQ(player->GetEventAction(), &CPlayer::EventMoveAction) << r.name;
        EXPECT_EQ(player->GetActiveToolId(), CPlayer::kNoTool) << r.name;
        EXPECT_TRUE(player->GetToolModels().empty()) << r.name;
        EXPECT_EQ(player->GetMotionIndex(), CPlayer::kMotionStand) << r.name;
        EXPECT_GE(effects.GetLiveEffects().size(), effectsBefore) << r.name;
    }
}

TEST_F(TimedMove, EventSwingsMoveThePlayerEveryFrame)
{
    const CPlayer::StateFunction actions[] = {&CPlayer::EventHammerAction, &CPlayer::EventSickleAction,
                                              &CPlayer::EventHoeAction, &CPlayer::EventAxeAction,
                                              &CPlayer::EventWateringAction};
    Motions({});
    // Outside the main game the push test leaves the velocity as it is.
    services.mainGame = false;
    for (const CPlayer::StateFunction action : actions) {
        player->SetPosition({1.0f, 0.0f, 2.0f, 1.0f});
        player->RequestAction(action);
        // Set once after the request and still in force on each step: three steps of 0.25 and -0.5
        // take the player from (1, 2) to (1.75, 0.5).
        player->Velocity() = Eigen::Vector3f(0.25f, 0.0f, -0.5f);
        for (int i = 0; i < 3; ++i) EventStep();
        EXPECT_FLOAT_EQ(player->GetPosition().x, 1.75f);
        EXPECT_FLOAT_EQ(player->GetPosition().z, 0.5f);
        // The rest of the swing runs without movement, only to check that it hands back.
        player->Velocity().setZero();
        for (int i = 0; i < 60 && player->GetEventAction() == action; ++i) EventStep();
        EXPECT_EQ(player->GetEventAction(), &CPlayer::EventMoveAction);
    }
}

TEST_F(TimedMove, TheCanEffectFollowsTheShowerPoint)
{
    Motions({{86, 40}});
    // The yaw is in radians and the effect's rotation in degrees, so dividing by 57.29578 makes
    // this 30 degrees, the value compared below.
    player->SetYaw(30.0f / 57.29578f);
    player->RequestAction(&CPlayer::EventWateringAction);
    // Eleven steps are frames 0 to 10, and the watering effect starts on frame 10.
    for (int i = 0; i < 11; ++i) EventStep();
    ASSERT_EQ(EffectNames(), std::vector<std::string>{"cha_010_watering"});
    pel::geom::Transform* shower = player->GetShowerNode();
    ASSERT_NE(shower, nullptr);
    // Written straight into the node's world matrix. The action runs before the step's motion
    // update, so it reads this position on the next step.
    shower->m_world.block<3, 1>(0, 3) = Eigen::Vector3f(7.0f, 8.0f, 9.0f);
    EventStep();
    EXPECT_EQ(effects.GetLiveEffects()[0]->basePosition, Eigen::Vector3f(7.0f, 8.0f, 9.0f));
    EXPECT_LT((effects.GetLiveEffects()[0]->rotation - Eigen::Vector3f(0.0f, 30.0f, 0.0f)).norm(), 1e-3f)
        << "turned the player's way: " << effects.GetLiveEffects()[0]->rotation.transpose();
    EXPECT_GT(services.guideClears, 0);
}

TEST_F(TimedMove, TheSoundingMotionSoundsOnceAtNineTenths)
{
    Motions({{40, 30}});
    player->RequestAction(&CPlayer::EventMotionSoundAction);
    player->SetEventMotion(40);
    // These steps show the action frames 0 to 26. The next one shows it 27, nine tenths of 30, and
    // plays the sound.
    for (int i = 0; i < 27; ++i) EventStep();
    EXPECT_TRUE(sound.played.empty());
    EventStep();
    EXPECT_EQ(sound.played, std::vector<uint32_t>{0x40087}) << "frame 27 of 30";
    EventStep();
    EventStep();
    EXPECT_EQ(player->GetEventAction(), &CPlayer::EventMotionSoundAction);
    // The thirty-first step sees frame 30, the end of the motion.
    EventStep();
    EXPECT_EQ(player->GetEventAction(), &CPlayer::EventMoveAction);
    EXPECT_EQ(sound.played.size(), 1u);
}

TEST_F(TimedMove, TheEventMotionPlaysMotionThirtyOneFasterAndTakesUpTheSelectedItem)
{
    Motions({});
    services.selectedItem = 120;
    services.selectedFlag = 3;
    player->RequestAction(&CPlayer::EventMotionAction);
    player->SetEventMotion(31);
    EventStep();
    ASSERT_FALSE(player->motionTracks.empty());
    EXPECT_EQ(player->motionTracks.back().speed, 1.5f);
    int frames = 1;
    while (player->GetEventAction() == &CPlayer::EventMotionAction && frames < 60) {
        EventStep();
        ++frames;
    }
    // At 1.5 frames a step the motion reaches 30 after twenty steps, and the twenty-first sees it
    // ended.
    EXPECT_EQ(frames, 21) << "thirty frames at one and a half";
    EXPECT_EQ(player->GetHeldItemFlag(), 3);
}

TEST_F(TimedMove, TheToolShowHoldsTheNodeToolUpFromFrameSixteenToTwentySevenAtHalfSpeed)
{
    Motions({{12, 40}});
    // The show is entered directly, so the tool it would get from the begin state is set by hand.
    // Tool 60 is the one with the seed bag model.
    player->SetPendingTool(60);
    player->ChangePlayerState(&CPlayer::ToolSwitchState);
    std::vector<int> shown;
    for (int i = 0; i < 60 && player->GetStateFunction() == &CPlayer::ToolSwitchState; ++i) {
        Step();
        if (i == 0) {
            EXPECT_EQ(player->GetMotionIndex(), 12);
        }
        // Asked for again on every step, because there may be no such tool before the show has
        // attached it or after it is gone.
        const CPlayer::ToolModelEntry* tool = player->GetItemNodeTool();
        if (tool != nullptr && tool->model->visible) {
            shown.push_back(i);
            EXPECT_EQ(player->motionTracks.back().speed, 0.5f) << i;
        }
    }
    ASSERT_FALSE(shown.empty());
    // The motion runs at full speed up to here, so step and motion frame agree. From then on it
    // gains half a frame a step: step 37 sees frame 26.5 with the tool still up, and step 38 would
    // see 27, where it goes.
    EXPECT_EQ(shown.front(), 16);
    EXPECT_EQ(shown.back(), 37) << "frame 27 at half speed";
}

} // namespace
