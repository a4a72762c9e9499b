/*
 * Checks the state machine of a character and the talk built on it. A state is a member function
 * that ExecState runs once a frame, and ChangeState swaps it and keeps the last two. The talk
 * tests start a talk and step it frame by frame, while a fake of the services holds the map
 * objects and the queued talks, and script variables can end it. The last test checks when a
 * lifted model is shown.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "charafakes.h"
#include "spawnplayer.h"
#include "game/chara/ccharabase.h"
#include "game/chara/ccharamng.h"
#include "game/chara/cliftmodel.h"
#include "game/chara/cplayer.h"
#include "game/talk/cadvscene.h"
#include "zem/zemwriter.h"

namespace {

constexpr float kPiS = std::numbers::pi_v<float>;

// A character that overrides idle and has a state that acts like it.
class StatedChara : public CCharaBase {
public:
    void IdleState() override { ++idles; }
    // Does the same as IdleState but is a function of its own, so a character running it must not
    // count as idle.
    void LookAlikeIdle() { ++idles; }
    // These overrides note their calls, so that a request can be followed to the slot it reached.
    void SetRestPose() override { calls.push_back("rest"); }
    void ClearRestPose() override { calls.push_back("rest end"); }
    void ActionRequest1() override { calls.push_back("request 1"); }
    void ActionRequest50() override { calls.push_back("request 50"); }
    int idles = 0;
    std::vector<std::string> calls;
};

// Changing to the state that already runs is a full change: the history moves on, so Walk,
// Running, Running leaves Running as the previous state and Walk before it, and the work area is
// cleared from its first entry to entry 255.
TEST(CharaState, ChangeStateShiftsTheHistoryAndClearsTheWork)
{
    StatedChara chara;
    chara.ChangeState(&CCharaBase::WalkState);
    EXPECT_TRUE(chara.ChangeState(&CCharaBase::RunningState));
    chara.GetStateWork()[0] = 7;
    chara.GetStateWork()[255] = 9;
    EXPECT_TRUE(chara.ChangeState(&CCharaBase::RunningState));
    EXPECT_EQ(chara.GetStateWork()[0], 0);
    EXPECT_EQ(chara.GetStateWork()[255], 0);
    EXPECT_EQ(chara.GetStateHoldFrames(), 5);
    EXPECT_EQ(chara.GetStateFn(), &CCharaBase::RunningState);
    EXPECT_EQ(chara.GetPrevStateFn(), &CCharaBase::RunningState);
    EXPECT_EQ(chara.GetPrevPrevStateFn(), &CCharaBase::WalkState);
    EXPECT_TRUE(chara.IsRunning());
    EXPECT_FALSE(chara.IsWalking());
}

// IdleState is virtual, so a pointer to it taken through either class means the same entry and
// runs the override.
TEST(CharaState, IdleIsTheOverriddenEntryNotALookAlike)
{
    StatedChara chara;
    EXPECT_FALSE(chara.IsIdle());
    chara.ChangeState(CCharaBase::State(&StatedChara::IdleState));
    EXPECT_TRUE(chara.IsIdle());
    chara.ExecState();
    EXPECT_EQ(chara.idles, 1);
    chara.ChangeState(CCharaBase::State(&StatedChara::LookAlikeIdle));
    EXPECT_FALSE(chara.IsIdle());
    chara.ExecState();
    EXPECT_EQ(chara.idles, 2);
    chara.ChangeState(&CCharaBase::IdleState);
    EXPECT_TRUE(chara.IsIdle());
}

TEST(CharaState, RequestsReachTheirSlots)
{
    StatedChara chara;
    // 51 and 52 reach the rest pose calls. 53, 0 and -4 leave nothing in the record.
    for (int32_t n : {1, 50, 51, 52, 53, 0, -4}) chara.RequestAction(n);
    EXPECT_EQ(chara.calls, (std::vector<std::string>{"request 1", "request 50", "rest", "rest end"}));
}

TEST(CharaState, SuspendPauseAndActing)
{
    StatedChara chara;
    chara.ChangeState(&CCharaBase::WalkState);
    chara.SuspendState();
    EXPECT_TRUE(chara.IsHiddenBySuspend());
    // The change made while suspended does not last: ResumeState goes back to the state that was
    // running at SuspendState, here WalkState.
    chara.ChangeState(&CCharaBase::RunningState);
    chara.ResumeState();
    EXPECT_FALSE(chara.IsHiddenBySuspend());
    EXPECT_TRUE(chara.IsWalking());
    EXPECT_FALSE(chara.CanAct());

    chara.SetStateBit(37);
    chara.SetStateBitTo(3, true);
    EXPECT_TRUE(chara.TestStateBit(37));
    EXPECT_TRUE(chara.TestStateBit(3));
    chara.ClearStateBit(37);
    EXPECT_FALSE(chara.TestStateBit(37));
    EXPECT_FALSE(chara.TestStateBit(64));

    CPlayer player;
    EXPECT_TRUE(player.IsPlayer());
    EXPECT_TRUE(player.CanAct());
    EXPECT_TRUE(player.IsFreeToMove());
    EXPECT_TRUE(player.IsInFreeState());
    player.Pause();
    EXPECT_FALSE(player.CanAct());
    player.Resume();
    // The player's own machine holds the talk state.
    player.ChangePlayerState(&CPlayer::TalkFaceState);
    EXPECT_TRUE(player.IsTalking());
    EXPECT_FALSE(player.CanAct());
    EXPECT_FALSE(player.IsFreeToMove());
}

// Stands for a running conversation. The tests do not pass it on; a talk finds it because the
// object exists, and without one the talk ends.
class TalkOverlay : public CAdvScene {
public:
    bool IsBusy() const override { return busy; }
    bool busy = false;
};

// A character talking to the player, with the map object `key` under event
// control and a walk pending.
class TalkState : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The manager has to exist before the player is spawned.
        CCharaMng::Create();
        player = charatest::SpawnPlayer();
        player->SetPosition({10.0f, 0.0f, 0.0f, 1.0f});
    }
    void TearDown() override { delete CCharaMng::GetInstance(); }
    // Gives the fixture's character a map object and sets up the event that keeps a talk open:
    // controlled by the event, its move not done, and the world frozen. Other characters in a test
    // need their own SetMapObjectIndex to share the object.
    void Bind(int32_t key, int32_t talkId = 40)
    {
        chara.SetMapObjectIndex(key);
        CharaServices::TalkObject object;
        object.talkId = talkId;
        object.eventControlled = true;
        object.eventMoveDone = false;
        services.objects[key] = object;
        services.frozen = true;
    }

    charatest::FakeStateView state;
    charatest::FakeCharaServices services;
    CPlayer* player = nullptr;
    CCharaBase chara;
};

TEST_F(TalkState, WithoutAConversationTheTalkEndsAtOnce)
{
    Bind(4);
    EXPECT_TRUE(chara.StartTalk(player));
    EXPECT_TRUE(chara.IsTalking());
    EXPECT_TRUE(chara.GetTalkFlag());
    chara.ExecState();
    EXPECT_TRUE(chara.IsIdle());
    EXPECT_FALSE(chara.GetTalkFlag());
    EXPECT_TRUE(services.queued.empty());
}

// StartTalk stores the player's key as the speaker. The first step clears the guide and queues the
// object's talk id, 40; the second must not queue it again.
TEST_F(TalkState, TheFirstStepClearsTheGuideAndQueuesTheTalk)
{
    TalkOverlay overlay;
    player->SetCharaKey(3);
    Bind(4, 40);
    chara.StartTalk(player);
    EXPECT_EQ(chara.GetTalkSpeakerId(), 3);
    EXPECT_TRUE(chara.IsTalkStarted());
    chara.ExecState();
    EXPECT_EQ(services.guideClears, 1);
    EXPECT_EQ(services.queued, (std::vector<charatest::FakeCharaServices::Queued>{{40, 0, 0}}));
    chara.ExecState();
    EXPECT_TRUE(chara.IsTalking());
    EXPECT_EQ(services.queued.size(), 1u);

    // A busy conversation, or no object: nothing is queued and the talk ends.
    CCharaBase other;
    // Nothing was bound under key 9, so there is no talk id to queue.
    other.SetMapObjectIndex(9);
    other.StartTalk(player);
    other.ExecState();
    other.ExecState();
    EXPECT_TRUE(other.IsIdle());
    overlay.busy = true;
    CCharaBase busy;
    busy.SetMapObjectIndex(4);
    busy.StartTalk(player);
    busy.ExecState();
    busy.ExecState();
    EXPECT_TRUE(busy.IsIdle());
    EXPECT_EQ(services.queued.size(), 1u);
}

TEST_F(TalkState, TurnsWithTheCosineEaseExceptKeyFifteen)
{
    TalkOverlay overlay;
    Bind(4);
    chara.StartTalk(player);
    // The player stands at x 10 and the character at the origin, so the target is a quarter turn,
    // about 1.571.
    const float target = std::atan2(10.0f, 0.0f);
    float yaw = 0.0f;
    for (int frame = 1; frame <= 14; ++frame) {
        chara.ExecState();
        // The ease grows from about 0.024 in frame 1 through 0.5 in frame 5 to 1 in frame 10 and
        // stays there. The first turn is therefore 0.3 * 0.024 * 1.571, about 0.012.
        const float ease = (1.0f - std::cos(float(std::min(frame, 10)) * 0.1f * kPiS)) * 0.5f;
        const float remaining = target - yaw;
        const float turn = chara.GetYaw() - yaw;
        EXPECT_NEAR(turn, 0.3f * ease * remaining, 1e-5f) << frame;
        // At most 0.3 of what remains is turned in a frame, so the yaw nears the target without
        // passing it.
        EXPECT_LE(std::fabs(turn), 0.3f * std::fabs(remaining) + 1e-6f);
        yaw = chara.GetYaw();
    }
    EXPECT_TRUE(chara.IsTalking());

    CCharaBase fixed;
    Bind(15);
    fixed.SetMapObjectIndex(15);
    fixed.StartTalk(player);
    for (int frame = 0; frame < 12; ++frame) fixed.ExecState();
    EXPECT_EQ(fixed.GetYaw(), 0.0f);
}

TEST_F(TalkState, ScriptVariablesEndTheTalksOfFourObjects)
{
    TalkOverlay overlay;
    struct Row {
        int32_t key;
        uint32_t variable;
    };
    for (const Row& r : {Row{5, 691}, Row{16, 692}, Row{3, 693}, Row{13, 472}}) {
        // The variable of the row before must not be left set.
        state.vars.clear();
        CCharaBase talker;
        Bind(r.key);
        talker.SetMapObjectIndex(r.key);
        talker.StartTalk(player);
        // Three steps show that the talk lasts while the variable is unset. Once it is set, two
        // more steps bring the character back to idle.
        talker.ExecState();
        talker.ExecState();
        talker.ExecState();
        EXPECT_TRUE(talker.IsTalking()) << r.key;
        state.vars[r.variable] = 1;
        talker.ExecState();
        talker.ExecState();
        EXPECT_TRUE(talker.IsIdle()) << r.key;
        EXPECT_FALSE(talker.GetTalkFlag()) << r.key;
    }
    // Another key stays while the event holds it; the thaw ends it.
    CCharaBase talker;
    Bind(7);
    talker.SetMapObjectIndex(7);
    // All four variables are set and key 7 still talks, so each variable counts for its own key
    // alone.
    for (const Row& r : {Row{5, 691}, Row{16, 692}, Row{3, 693}, Row{13, 472}}) state.vars[r.variable] = 1;
    talker.StartTalk(player);
    for (int i = 0; i < 5; ++i) talker.ExecState();
    EXPECT_TRUE(talker.IsTalking());
    services.frozen = false;
    talker.ExecState();
    talker.ExecState();
    EXPECT_TRUE(talker.IsIdle());
}

// While followsPlayer is 1 the flag is true unless three things meet: the main game runs, there is
// a player object and its carry flag is off. With followsPlayer at 0 the model's own userFlag is
// the answer.
TEST(LiftModel, FollowsThePlayersCarryFlagInTheMainGame)
{
    namespace zw = pel::zemw;
    zw::NodeDesc root;
    root.name = "root";
    zw::Chunk modl("MODL");
    for (zw::Chunk& c : zw::Nodes({root})) modl.Add(std::move(c));
    const zw::Bytes image = zw::Image({modl});
    CLiftModel lifted(image, false);
    EXPECT_EQ(lifted.followsPlayer, 1);
    EXPECT_TRUE(lifted.GetUserFlag());

    charatest::FakeCharaServices services;
    services.hasPlayerObject = true;
    services.carryShown = false;
    // The carry flag is already off here, but outside the main game it is not asked.
    EXPECT_TRUE(lifted.GetUserFlag());
    services.mainGame = true;
    EXPECT_FALSE(lifted.GetUserFlag());
    services.carryShown = true;
    EXPECT_TRUE(lifted.GetUserFlag());
    services.hasPlayerObject = false;
    EXPECT_TRUE(lifted.GetUserFlag());

    lifted.followsPlayer = 0;
    EXPECT_FALSE(lifted.GetUserFlag());
    lifted.userFlag = true;
    EXPECT_TRUE(lifted.GetUserFlag());
}

} // namespace
