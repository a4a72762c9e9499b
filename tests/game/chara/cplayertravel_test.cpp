/*
 * Runs the travel item from its raise through the question, the fade-out and the town map to the
 * arrival, and checks what each way out leaves behind. The test plays the other side of the talk:
 * it writes the answer into value 3 of task 10001 and removes task 2600 to close the map. Answers
 * 1 and 2 decline, 3 travels. The fixture's Ask, FlyToTheMap and CloseTheMap have to run in that
 * order, since each waits for the state the one before leaves.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "bedfixture.h"
#include "game/chara/cplayer.h"
#include "platform/input/pinput.h"
#include "render/fade/ctaskfade.h"
#include "sys/input/cperipheral.h"
#include "sys/task/ctaskmng.h"

namespace {

using bedtest::FadeStart;

class TravelTest : public bedtest::BedRoad {
protected:
    TravelTest()
    {
        services.tool = 88;
        // A yaw other than 0 lets the tests tell the turn to the front, which ends at 0, from the
        // turn back, which ends at 1.
        player->SetYaw(1.0f);
        pel::platform::SetInputBackend(&input);
        input.SetPad(0, true);
    }
    // The backend points at a member of this fixture, which dies after this body has run, so the
    // pointer is withdrawn first.
    ~TravelTest() override { pel::platform::SetInputBackend(nullptr); }
    // The tool button's entry into the travel.
    void UseTravelItem()
    {
        // The tool bit and the pause are in place before the action is requested. Undoing both is
        // the action's work, which ExpectPutAway checks.
        player->SetStateBit(CPlayer::kBitToolInUse);
        player->Pause();
        player->ChangePlayerState(&CPlayer::IdleState);
        player->RequestAction(&CPlayer::TravelItemAction);
    }
    // Looked up on each call and not kept, because a test may remove the task and create it again.
    pel::CTask* Messages() const { return pel::CTaskMng::FindTask(10001); }
    // Up to the question, which waits for its answer.
    void Ask()
    {
        ASSERT_NE(pel::CTaskMng::CreateTask(10001, 0), nullptr);
        // The 7 is a leftover answer. It has to read 0 once the question is up, or an old value
        // would count as the reply.
        Messages()->SetValue(3, 7);
        // The sound may have been played in an earlier round of the same test, so the raise is
        // checked as one more than before.
        const size_t raised = Played(0x40057);
        UseTravelItem();
        Frame();
        EXPECT_EQ(player->GetMotionIndex(), 12);
        EXPECT_EQ(Played(0x40057), raised + 1);
        EXPECT_EQ(player->GetActiveToolId(), 88);
        ASSERT_NE(player->GetItemNodeTool(), nullptr);
        EXPECT_FALSE(player->GetItemNodeTool()->model->visible);
        while (player->GetMotionFrameOf(12) < 12.0f) Frame();
        Frame();
        EXPECT_TRUE(player->GetItemNodeTool()->model->visible) << "shown from frame 12";
        // The raise has not ended yet, and the question must wait for it.
        EXPECT_TRUE(services.started.empty());
        Frames(30);
        ASSERT_EQ(services.started.size(), 1u);
        EXPECT_EQ(services.started[0].a, 1457);
        EXPECT_EQ(services.started[0].b, 0);
        EXPECT_EQ(services.hudShows, 1);
        EXPECT_EQ(Messages()->GetValue(3), 0);
        EXPECT_NEAR(player->GetYaw(), 0.0f, 1e-3f) << "turned to the front";
        EXPECT_TRUE(player->IsTravelActionRunning());
    }
    // Frames until the town map opens.
    void FlyToTheMap()
    {
        // The map opens once the fade-out of 6 frames has run; 30 frames are ample, and a map that
        // stays away fails the check below.
        Messages()->SetValue(3, 3);
        for (int i = 0; i < 30 && !pel::CTaskMng::ExistsTask(2600); ++i) Frame();
        ASSERT_TRUE(pel::CTaskMng::ExistsTask(2600));
    }
    void CloseTheMap()
    {
        pel::CTaskMng::KillTaskById(2600);
        pel::CTaskMng::Sweep();
    }
    void ExpectPutAway()
    {
        // At most 60 frames are given to the way back; the checks that follow tell whether it
        // finished in them.
        RunWhile(&CPlayer::TravelItemAction, 60);
        EXPECT_EQ(player->GetEventAction(), &CPlayer::EventMoveAction);
        EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
        EXPECT_FALSE(player->IsPaused());
        EXPECT_EQ(player->GetActiveToolId(), 103);
        EXPECT_TRUE(player->GetToolModels().empty());
        EXPECT_FALSE(player->TestStateBit(CPlayer::kBitToolInUse));
        EXPECT_FLOAT_EQ(player->GetYaw(), 1.0f) << "back to where it faced";
        EXPECT_FALSE(player->IsTravelActionRunning());
    }

    pel::CTaskFade fade;
    pel::platform::ScriptedInput input;
};

TEST_F(TravelTest, DecliningPutsTheToolAwayWithoutAFade)
{
    for (const int answer : {1, 2}) {
        fades.clear();
        services.started.clear();
        services.hudShows = 0;
        player->SetYaw(1.0f);
        Ask();
        Messages()->SetValue(3, answer);
        ExpectPutAway();
        EXPECT_TRUE(fades.empty()) << answer;
        EXPECT_EQ(services.hands.first, 421);
        EXPECT_GT(services.ruckCellClears, 0);
        // Ask creates task 10001 afresh, so the one of this round has to be gone before the next.
        pel::CTaskMng::KillTaskById(10001);
        pel::CTaskMng::Sweep();
        // The raise of this round fades out before the next.
        Frames(10);
    }
    // Without the message task there is no question to wait for.
    UseTravelItem();
    ExpectPutAway();
    // The list was last emptied at the start of the second round, so one entry is that round's
    // question and the other comes from this use without the task.
    EXPECT_EQ(services.started.size(), 2u);
}

TEST_F(TravelTest, ARaiseWithoutItsMotionStillAsks)
{
    // Undressed, the player has no raise motion to wait for. The action must not wait for frame 12
    // of a motion that never plays.
    player->Undress();
    ASSERT_NE(pel::CTaskMng::CreateTask(10001, 0), nullptr);
    UseTravelItem();
    Frame();
    EXPECT_EQ(services.started.size(), 1u) << "the question at once";
    Messages()->SetValue(3, 1);
    ExpectPutAway();
}

TEST_F(TravelTest, TravellingFadesOutOpensTheMapAndFadesBackWhenClosedWithoutAChoice)
{
    Ask();
    FlyToTheMap();
    // The expected entry borrows the recorded frame, so the time is left out of the comparison
    // while type, length and codes are checked. Reading it with at() throws on an empty list.
    EXPECT_EQ(fades, (std::vector<FadeStart>{{fades.at(0).frame, 0, 6, 31, 31, 0, false}}));
    EXPECT_TRUE(fade.IsOnTop());
    EXPECT_EQ(pel::CTaskMng::FindTask(2600)->GetParam(), 1);
    EXPECT_EQ(pel::CTaskMng::GetTaskPriority(2600), 100);
    EXPECT_FALSE(player->TestStateBit(CPlayer::kBitToolInUse));
    // With no destination chosen and the map still there, the action has nothing to do but wait.
    Frames(5);
    EXPECT_EQ(player->GetEventAction(), &CPlayer::TravelItemAction) << "while the map is open";
    EXPECT_EQ(fades.size(), 1u);

    CloseTheMap();
    Frame();
    ASSERT_EQ(fades.size(), 2u);
    EXPECT_EQ(fades[1].type, pel::CTaskFade::kReverse) << "kind 5 turns the colour fade back";
    EXPECT_EQ(fades[1].frames, 6);
    EXPECT_EQ(fades[1].codeA, 31);
    EXPECT_EQ(fades[1].codeB, 31);
    EXPECT_TRUE(fades[1].reverseToClear) << "mode 1";
    ExpectPutAway();
    EXPECT_FALSE(fade.IsOnTop());
}

TEST_F(TravelTest, AButtonHeldThroughTheFadeDoesNotTriggerInTheMap)
{
    Ask();
    Messages()->SetValue(3, 3);
    Frame();
    // The button goes down after the answer and before the fade-out begins, so its press is still
    // fresh when the fade starts.
    input.SetPad(0, true, {pel::platform::kPadDpadUp});
    pel::CControllerOld* pad = peripheral.GetPadState(0);
    pad->Update();
    ASSERT_EQ(pad->GetPressed(), pel::kPadUp);
    Frame();
    ASSERT_EQ(fades.size(), 1u) << "the fade-out starts";
    // The fresh press is wiped but the held state is kept. Were the held state wiped too, the next
    // update would see the button go down anew.
    EXPECT_EQ(pad->GetPressed(), 0u);
    EXPECT_EQ(pad->GetCurrent(), pel::kPadUp) << "still held";
    pad->Update();
    EXPECT_EQ(pad->GetPressed(), 0u) << "and not pressed again";
}

TEST_F(TravelTest, AChosenDestinationWaitsForTheArrivalWhichFadesInAndStartsItsScript)
{
    Ask();
    FlyToTheMap();
    // This flag alone separates the test from the one before: closing the map now leaves the
    // screen dark and the player paused.
    services.travelChosen = true;
    CloseTheMap();
    Frames(10);
    EXPECT_EQ(player->GetEventAction(), &CPlayer::TravelItemAction);
    EXPECT_TRUE(player->IsPaused());
    EXPECT_EQ(fades.size(), 1u) << "no fade back";

    // A condition other than 0, so that the 0 found at the end shows that the arrival cleared it.
    player->SetCondition(40);
    player->StartArrival();
    EXPECT_EQ(player->GetEventAction(), &CPlayer::ArriveAction);
    Frame();
    ASSERT_EQ(fades.size(), 2u);
    EXPECT_EQ(fades[1], (FadeStart{fades[1].frame, 4, 20, 31, 31, 0, false}));
    EXPECT_EQ(player->GetActiveToolId(), 88) << "the tool stays up, not raised again";
    EXPECT_EQ(Played(0x40057), 1u);
    int done = -1;
    for (int i = 0; i < 40 && services.vars.empty(); ++i) {
        // Remembers the first frame on which the fade was seen to be done, read before the next
        // frame runs.
        if (done < 0 && fade.IsDone()) done = services.frame;
        Frame();
    }
    ASSERT_EQ(services.vars.size(), 1u);
    EXPECT_EQ(services.vars[0].a, 17);
    EXPECT_EQ(services.vars[0].b, 282);
    EXPECT_EQ(services.vars[0].frame - done, 7) << "seven frames after the fade-in";
    EXPECT_EQ(services.queued, (std::vector<charatest::FakeCharaServices::Queued>{{1012, 0, 0}}));
    EXPECT_EQ(Played(0x40087), 1u);
    EXPECT_EQ(player->GetCondition(), 0);
    EXPECT_EQ(player->GetActiveToolId(), 103);
    EXPECT_TRUE(player->GetToolModels().empty());
    EXPECT_FALSE(player->IsPaused());

    Frames(5);
    EXPECT_EQ(player->GetEventAction(), &CPlayer::ArriveAction) << "its last step stays";
    EXPECT_TRUE(player->IsTravelActionRunning());
    // The last step does not leave by itself; another action has to be requested before the travel
    // counts as over.
    player->RequestAction(&CPlayer::EventMoveAction);
    EXPECT_FALSE(player->IsTravelActionRunning());
}

TEST_F(TravelTest, AnArrivalWithoutATravelRaisesTheToolFromFrameTwenty)
{
    Frame();
    // The player has already run a frame outside an event, so the arrival's action must not be
    // mistaken for one that is just beginning.
    ASSERT_FALSE(player->WasEventMode());
    player->StartArrival();
    Frame();
    EXPECT_EQ(player->GetEventAction(), &CPlayer::ArriveAction) << "not taken for the start of an event";
    EXPECT_EQ(player->GetMotionIndex(), 12);
    // The raise starts at frame 20 and the one frame run here has moved it on to 21, well past
    // frame 12 where the model is shown.
    EXPECT_NEAR(player->GetMotionFrameOf(12), 21.0f, 1e-3f);
    ASSERT_NE(player->GetItemNodeTool(), nullptr);
    EXPECT_TRUE(player->GetItemNodeTool()->model->visible);
    EXPECT_TRUE(fades.empty());
    EXPECT_TRUE(player->IsTravelActionRunning());
    RunWhile(&CPlayer::ArriveAction, 14);
    ASSERT_EQ(fades.size(), 1u) << "the raise held, then the fade-in";
    EXPECT_EQ(fades[0].type, 4);
    EXPECT_EQ(fades[0].frames, 20);
}

} // namespace
