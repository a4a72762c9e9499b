// The staff roll in the real program: its screen capture swept with it on
// the game thread while the present thread runs, and the ending variant
// leaving the field through the main game's end-game phase.
#include <gtest/gtest.h>

#include "game/field/maingame/cmaingametask.h"
#include "game/scenes/title/cstaffrollscene.h"
#include "programrun.h"
#include "render/manager/crenderscreenshot.h"
#include "sys/input/cperipheral.h"
#include "sys/task/ctaskmng.h"

namespace {

using programrun::FieldGame;
using programrun::kFramesToReachTheField;

// Overwrites the state of pad 0 with the mask, given both as held and as newly pressed. It works
// from the frame callback, and each frame that needs the press has to call it again.
void Press(uint32_t bits)
{
    pel::CPeripheral::GetInstance()->GetPadState(0)->SetState(0, bits, bits, 0, bits);
}

TEST(ProgramStaffroll, ARollKilledAfterACaptureRequestIsSweptWithoutAHang)
{
    bool madeCapture = false;
    bool captureGone = false;
    const programrun::RunResult run = programrun::RunProgram("staffrollsweep", [&](int frame) {
        if (frame == 3) {
            pel::CTaskMng::CreateTaskWithParam(CStaffrollScene::kEndingTaskId, 0, 100);
            // Read straight after the task is created: the capture has to exist in that same
            // frame, or there is nothing to request.
            madeCapture = HasRenderScreenShot();
            if (CRenderScreenShot* shot = GetRenderScreenShot()) shot->RequestCapture();
        } else if (frame == 4) {
            // The kill follows the request by one frame, so the sweep can meet a capture that is
            // still in use.
            pel::CTaskMng::KillTasksById(CStaffrollScene::kEndingTaskId);
        } else if (frame == 8) {
            // Sampled while the program still runs, so the shutdown after frame 10 cannot be what
            // removed the capture.
            captureGone = !HasRenderScreenShot() && !pel::CTaskMng::ExistsTask(CStaffrollScene::kEndingTaskId);
        }
        return frame < 10;
    });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(madeCapture);
    EXPECT_TRUE(captureGone);
    ASSERT_FALSE(run.steps.empty());
    EXPECT_EQ(run.steps.back(), "destroy window posted");
}

TEST(ProgramStaffroll, TheEndingRollSkippedOnTheFieldSendsTheMainGameToItsEnd)
{
    int fieldFrame = 0;
    bool endPhase = false;
    const programrun::RunResult run = programrun::RunProgram("staffrollend", [&](int frame) {
        // Zero means that the field has not been reached; the assertion after the run relies on
        // the same meaning.
        if (fieldFrame == 0) {
            programrun::DecideThroughTitle();
            if (FieldGame() == nullptr) return frame < kFramesToReachTheField;
            fieldFrame = frame;
            CTaskMainGame::GetInstance()->OpenSceneWithFade(CStaffrollScene::kEndingTaskId, 0, true, false);
            return true;
        }
        // The cast gives null if the current main game is another type, and the phase is then not
        // compared.
        if (auto* game = dynamic_cast<CMainGameTask*>(CTaskMainGame::GetInstance());
            game != nullptr && game->GetPhase() == &CMainGameTask::EndGamePhase) {
            endPhase = true;
            return false;
        }
        if (CStaffrollScene* roll = CStaffrollScene::GetInstance()) {
            // The press is repeated in every frame the roll stays in the state, so one press that
            // comes too early does no harm.
            if (roll->GetState() == 2) Press(pel::GetButtonPadMask(CStaffrollScene::kSkipButton));
            if (roll->GetState() == 6) Press(0x800);
        }
        // Counts from the field, not from the start: reached at frame 500, the run gives up at
        // 3500.
        return frame < fieldFrame + 3000;
    });
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_NE(fieldFrame, 0) << "the field was not reached";
    EXPECT_TRUE(endPhase);
}

} // namespace
