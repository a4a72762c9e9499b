#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <tuple>
#include <vector>

#include "charafakes.h"
#include "game/chara/ccommander.h"
#include "game/chara/cplayer.h"
#include "spawnplayer.h"
#include "sys/input/cperipheral.h"

namespace {

constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;

// The push boxes, the push requests and the fatigue inputs as a test sets
// them.
class MoveServices : public charatest::FakeCharaServices {
public:
    bool GetPushBox(int32_t index, PushBox& out) const override
    {
        const auto it = boxes.find(index);
        if (it == boxes.end()) return false;
        out = it->second;
        return true;
    }
    bool IsMapObjectPushed(int32_t index) const override { return pushedNow.count(index) != 0; }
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
    bool GetGameClock(int32_t& h, int32_t& m) const override
    {
        h = hour;
        m = 0;
        return true;
    }
    int32_t GetEquippedToolId() const override { return tool; }
    bool IsEquipPanelShown() const override { return true; }
    int32_t CycleEquippedTool(int32_t) override
    {
        tool = nextTool;
        return 0;
    }
    int32_t nextTool = 103;

    std::map<int32_t, PushBox> boxes;
    std::map<int32_t, bool> pushedNow;
    std::vector<std::tuple<int32_t, int32_t, int32_t>> pushes;
    int32_t weather = 0;
    int32_t stamina = 100;
    int32_t hour = 10;
    int32_t tool = 103;
};

// The player with a commander whose stick a test sets each frame.
class MovePlayer : public CPlayer {
public:
    MovePlayer() { m_commander = new CCommander(this); }
    void Stick(float yaw, float magnitude)
    {
        m_commander->referenceYaw = yaw;
        m_commander->magnitude = magnitude;
        m_commandBits = magnitude > 0.0f ? 1 : 0;
    }
    void Frame(float yaw, float magnitude)
    {
        Stick(yaw, magnitude);
        (this->*GetStateFunction())();
    }
    Eigen::Vector3f GetVelocity() const { return m_velocity; }
    void SetHopTarget(const Eigen::Vector3f& at) { m_hopTarget = at; }
    void SetCondition(int32_t code) { m_condition = code; }
};

class PlayerMove : public ::testing::Test {
protected:
    PlayerMove()
    {
        pel::SetButtonBindingSource({[](int button) { return 1u << button; }, [](int) { return uint8_t{0}; }});
        services.mainGame = true;
        services.mapId = 2;
        player->BackToIdle();
    }
    ~PlayerMove() override { pel::SetButtonBindingSource({}); }

    // The slow-walk and run buttons held, and their bits as the last
    // frame's dispatch left them.
    void Buttons(bool slow, bool run)
    {
        const uint32_t held = (slow ? 1u << CPlayer::kButtonFacingLock : 0u) | (run ? 1u << CPlayer::kButtonRun : 0u);
        peripheral.GetPadState(0)->SetState(0, held, 0, 0, 0);
        player->SetStateBitTo(CPlayer::kBitSlowWalk, slow);
        player->SetStateBitTo(CPlayer::kBitRunHeld, run && !slow);
    }

    // Object 68 (or another) just beyond the player's +x side.
    void BoxAhead(int32_t index)
    {
        CharaServices::PushBox box;
        box.onPlayerMap = true;
        box.left = box.innerLeft = 7;
        box.right = box.innerRight = 30;
        box.top = box.innerTop = -10;
        box.bottom = box.innerBottom = 10;
        services.boxes[index] = box;
        player->SetPosition({0.5f, 0.0f, 0.0f, 1.0f});
    }

    pel::CPeripheral peripheral;
    charatest::FakeStateView state;
    MoveServices services;
    charatest::ActivePlayer<MovePlayer> player;
};

TEST_F(PlayerMove, EachGaitMovesAtItsSpeed)
{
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
    Buttons(false, false);
    player->Frame(0.0f, 0.0f);
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
}

TEST_F(PlayerMove, RestBeginsAfterEighteenHundredIdleFramesOnFootAndEmptyHanded)
{
    for (int i = 0; i < 1801; ++i) player->Frame(0.0f, 0.0f);
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
    EXPECT_FALSE(player->TestStateBit(CPlayer::kBitSpecialPose));
    player->Frame(0.0f, 0.0f);
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::RestState);
    EXPECT_TRUE(player->TestStateBit(CPlayer::kBitSpecialPose));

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
    player->BackToWalk();
    player->Frame(0.0f, 0.0f);
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
    EXPECT_EQ(player->GetMoveWork().idleFrames, 90);
    EXPECT_EQ(player->GetStepSpeed(), 0.0f);
    EXPECT_FALSE(player->TestStateBit(CPlayer::kBitWalking));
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
    for (int i = 0; i < 3; ++i) player->Frame(-kHalfPi, 0.5f);
    EXPECT_EQ(player->GetPushFramesX(), 5) << "walking away touches nothing";
}

TEST_F(PlayerMove, RunningNeverPushesAndTheLastThreeOnlyBlock)
{
    BoxAhead(68);
    Buttons(false, true);
    player->EnterRunState();
    for (int i = 0; i < 40; ++i) player->Frame(kHalfPi, 1.0f);
    EXPECT_TRUE(services.pushes.empty());
    EXPECT_EQ(player->GetPushFramesX(), 0);
    Buttons(false, false);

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
    EXPECT_NEAR(player->GetFrontPoint().z(), 8.5f, 1e-5f);
    player->ChangePlayerState(&CPlayer::JumpState);
    player->SetStateBit(CPlayer::kBitAirborne);
    player->MoveAndCollide();
    EXPECT_TRUE(player->TestStateBit(CPlayer::kBitAirborne));
}

TEST_F(PlayerMove, TheHopFliesTwentyFramesLandsOnItsTargetAndCarriesAgain)
{
    services.selectedItem = 120;
    services.selectedFlag = 2;
    player->SetPosition({0.0f, 0.0f, 0.0f, 1.0f});
    player->SetHopTarget({20.0f, 0.0f, 10.0f});
    player->SetStateBit(CPlayer::kBitAirborne);
    player->ChangePlayerState(&CPlayer::JumpState);
    player->Frame(0.0f, 0.0f);
    EXPECT_EQ(player->GetPosition().x, 0.0f) << "the start frame does not move";
    for (int i = 0; i < 19; ++i) player->Frame(0.0f, 0.0f);
    EXPECT_NEAR(player->GetPosition().x, 19.0f, 1e-3f);
    EXPECT_NE(player->GetPosition().y, 0.0f) << "on the arc";
    player->Frame(0.0f, 0.0f);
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
    pressNext(false);
    player->Frame(0.0f, 0.0f);
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::ToolSwitchState);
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
    player->SetYaw(0.0f);
    int frames = 0;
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
    const auto rest = [this] {
        player->SetStateBit(CPlayer::kBitSpecialPose);
        player->ChangePlayerState(&CPlayer::RestState);
        for (int i = 0; i < 10; ++i) player->Frame(0.0f, 0.0f);
    };
    rest();
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::RestState) << "no input: it stays";
    peripheral.GetPadState(0)->SetState(0, 1u << CPlayer::kButtonAction, 0, 0, 0);
    player->Frame(0.0f, 0.0f);
    player->Frame(0.0f, 0.0f);
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
    EXPECT_FALSE(player->TestStateBit(CPlayer::kBitSpecialPose));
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

} // namespace
