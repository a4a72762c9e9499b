// The window's close through the whole program: between top scenes it is
// dropped; during one it asks, and Yes ends the frame loop through the
// ordered shutdown.
#include <gtest/gtest.h>

#include <string>

#include "disc/arcbuilder.h"
#include "game/scenes/hud/cgameendscene.h"
#include "game/scenes/hud/quitlayouts.h"
#include "game/scenes/hud/cuipointingscene.h"
#include "platform/timer/ptimer.h"
#include "platform/window/pwindow.h"
#include "programrun.h"
#include "storage/scene/scenefactory.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "sys/task/ctaskmng.h"

namespace {

constexpr int kCharaMakeId = 1001;
constexpr int kEarlyCloseFrame = 2;
constexpr int kFrameLimit = 3000;
// The question's open wait, in seconds.
constexpr float kOpenWait = 0.15f;

// Stands for character making, which the boot flow reaches when the title
// is not there; it runs until the program ends.
class CharaMakeStandIn : public pel::CTask {};

struct Seen {
    bool pointerAtFirstFrame = false;
    int firstQuestionFrame = -1;
    bool confirmationAfterEarlyClose = false;
    bool flowStoppedForTheQuestion = false;
    bool closed = false;
    int yesFrames = 0;
    float yesSeconds = 0.0f;
    int yesFramesAfterTheWait = 0;
};

// The question's layouts in the resident interface archive.
programrun::ContentFiles QuitQuestionContent()
{
    pel::tools::ArcBuilder ui;
    EXPECT_TRUE(ui.AddData(CGameEnd_Window::kModelName, 0, quittest::QuitWindowLayout().Build()));
    EXPECT_TRUE(ui.AddData(CGameEndWindowSelectButtn::kModelName, 0, quittest::AnswerLayout().Build()));
    return {{"resource/ui/ui_data.lzs", ui.BuildLzs()}};
}

TEST(QuitConfirmation, YesEndsTheFrameLoopThroughTheOrderedShutdown)
{
    pel::RegisterSceneTask(kCharaMakeId, []() -> pel::CTask* { return new CharaMakeStandIn(); });
    Seen seen;
    const programrun::RunResult run = programrun::RunProgram("quitconfirm", [&](int frame) {
        if (frame == 1) seen.pointerAtFirstFrame = CUIPointingScene::GetInstance() != nullptr;
        if (frame == kEarlyCloseFrame) {
            // The boot fade: no top scene runs yet.
            programrun::detail::g_window->PushEvent(pel::platform::MakeMessage(pel::platform::kMsgClose));
            // The window thread takes it in its own time: the frame waits
            // for it, so that the request is seen in the boot fade.
            for (int waited = 0; waited < 2000 && !pel::IsQuitRequested(); ++waited) pel::platform::SleepMs(1);
        }
        if (!seen.closed) programrun::DecideThroughTitle();
        if (frame > kEarlyCloseFrame && !seen.closed && GameEndSceneExists()) seen.confirmationAfterEarlyClose = true;
        if (!seen.closed && pel::CTaskMng::ExistsTask(kCharaMakeId)) {
            seen.closed = true;
            programrun::detail::g_window->PushEvent(pel::platform::MakeMessage(pel::platform::kMsgClose));
        }
        CGameEndScene* quit = CGameEndScene::GetInstance();
        CGameEnd_Window* window = quit != nullptr ? quit->GetWindow() : nullptr;
        if (window != nullptr && !window->IsIdle() && window->GetButton(0) != nullptr &&
            window->GetButton(0)->IsActive()) {
            if (seen.firstQuestionFrame < 0) {
                seen.firstQuestionFrame = frame;
                pel::CTask* flow = pel::CTaskMng::FindTask(kCharaMakeId);
                seen.flowStoppedForTheQuestion = flow != nullptr && flow->IsStopped(pel::CTask::kStopUpdate);
            }
            // The watcher runs before the other tasks of the frame, after
            // the input was read: decide, pressed this frame.
            pel::CPeripheral::GetInstance()->GetPadState(0)->SetState(0, pel::kPadDecide, pel::kPadDecide, 0,
                                                                      pel::kPadDecide);
            ++seen.yesFrames;
            if (seen.yesSeconds >= kOpenWait) ++seen.yesFramesAfterTheWait;
            seen.yesSeconds += programrun::FrameSeconds();
        }
        return frame < kFrameLimit;
    }, QuitQuestionContent());
    pel::UnregisterSceneTask(kCharaMakeId);

    EXPECT_TRUE(seen.pointerAtFirstFrame) << "the boot flow starts the marker's scene";
    EXPECT_FALSE(seen.confirmationAfterEarlyClose) << "a close during the boot fade is dropped";
    ASSERT_TRUE(seen.closed) << "character making was not reached";
    ASSERT_GE(seen.firstQuestionFrame, 0) << "the question did not open";
    EXPECT_TRUE(seen.flowStoppedForTheQuestion);
    EXPECT_LT(run.frames, kFrameLimit) << "Yes did not end the run";
    // The open wait and the window's appear clip pass before the answer is
    // taken, within the second the clip lasts (the hud tests count its
    // frames); how many frames the wait takes depends on the present thread.
    EXPECT_GE(seen.yesFrames, 2);
    EXPECT_GE(seen.yesFramesAfterTheWait, 1);
    EXPECT_LE(seen.yesFrames, 60);
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_FALSE(run.steps.empty());
    EXPECT_EQ(run.steps.back(), "destroy window posted");
    EXPECT_NE(std::find(run.steps.begin(), run.steps.end(), "task manager deleted"), run.steps.end());
    EXPECT_TRUE(run.systemSaveWritten);
    EXPECT_FALSE(GameEndSceneExists());
}

TEST(QuitConfirmation, WithoutTheQuestionsLayoutTheCloseQuits)
{
    pel::RegisterSceneTask(kCharaMakeId, []() -> pel::CTask* { return new CharaMakeStandIn(); });
    bool closed = false;
    bool asked = false;
    int closedAt = 0;
    const programrun::RunResult run = programrun::RunProgram("quitnolayout", [&](int frame) {
        if (!closed) programrun::DecideThroughTitle();
        if (!closed && pel::CTaskMng::ExistsTask(kCharaMakeId)) {
            closed = true;
            closedAt = frame;
            programrun::detail::g_window->PushEvent(pel::platform::MakeMessage(pel::platform::kMsgClose));
        }
        CGameEndScene* quit = CGameEndScene::GetInstance();
        if (quit != nullptr && quit->GetWindow() != nullptr && !quit->GetWindow()->IsIdle()) asked = true;
        return frame < kFrameLimit;
    });
    pel::UnregisterSceneTask(kCharaMakeId);

    ASSERT_TRUE(closed) << "character making was not reached";
    EXPECT_FALSE(asked) << "a question that cannot be drawn was opened";
    EXPECT_LT(run.frames, kFrameLimit) << "the close was swallowed";
    EXPECT_LT(run.frames - closedAt, 600) << "the run ends within seconds of the close";
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_FALSE(run.steps.empty());
    EXPECT_EQ(run.steps.back(), "destroy window posted");
    EXPECT_TRUE(run.systemSaveWritten);
}

} // namespace
