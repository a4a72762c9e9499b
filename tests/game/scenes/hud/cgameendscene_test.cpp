/*
 * Checks the quit question from the request to its answer, with tasks that stand for the running
 * game. A request is picked up during a frame: the scene's tasks are stopped, the quit scene dims
 * the screen in its first step and opens its window in the second. Yes ends the run and leaves the
 * tasks stopped; No or cancel plays a closing clip and then lets them go on. The question also
 * borrows the shared pointer marker and gives it back as it found it, so SetUp hides the marker to
 * make that visible.
 */
#include <gtest/gtest.h>

#include <vector>

#include "quitscenes.h"
#include "render/draw2d/primitivebatch.h"
#include "sys/sound/soundids.h"
#include "ui/cuishopmodel.h"

namespace quittest {
namespace {

using pel::CTaskMng;

// The main game with some of its row: 1002, 3000 and the rest are absent.
class GameEndTest : public QuitSceneTest {
protected:
    void SetUp() override
    {
        QuitSceneTest::SetUp();
        pointer = CTaskMng::CreateTask(CUIPointingScene::kTaskId, 20);
        // These five must stop while the question is open, and row[0], task 100, is the one it is
        // asked for. Task 2012 is the counterpart that must keep running.
        row = Make({100, 1000, 2000, 4007, 11000});
        other = Make({2012})[0];
        Frame();
        ASSERT_NE(Pointer(), nullptr);
        ASSERT_TRUE(Pointer()->IsShown());
        // Hidden beforehand, so the tests can tell that the question shows the marker and later
        // hides it again.
        Pointer()->SetShown(false);
    }
    // Checks both sides each time: the row has the wanted state, while task 2012 and the marker's
    // own task run on in either case.
    void ExpectRowStopped(bool stopped)
    {
        for (const pel::CTask* t : row) EXPECT_EQ(Stopped(t), stopped) << t->GetId();
        EXPECT_FALSE(Stopped(other));
        EXPECT_FALSE(Stopped(pointer));
    }
    pel::CTask* pointer = nullptr;
    std::vector<pel::CTask*> row;
    pel::CTask* other = nullptr;
};

TEST_F(GameEndTest, AQuitRequestStopsTheMainGameDimsAndAsksWithYesSelected)
{
    pel::SetQuitRequest(true);
    const size_t drawsBefore = DrawCount();
    Frame();
    // The request is used up by the frame that acts on it.
    EXPECT_FALSE(pel::IsQuitRequested());
    ExpectRowStopped(true);
    ASSERT_TRUE(CTaskMng::ExistsTask(CGameEndScene::kTaskId));
    // The parameter is the id of the task the question is asked for. It equals the priority on the
    // next line only by value.
    EXPECT_EQ(CTaskMng::FindTask(CGameEndScene::kTaskId)->GetParam(), 100);
    EXPECT_EQ(CTaskMng::GetTaskPriority(CGameEndScene::kTaskId), 100);
    ASSERT_NE(Quit(), nullptr);
    EXPECT_TRUE(GameEndSceneExists());

    // Its first step: the dim at 0.65, one black rectangle over the device.
    EXPECT_EQ(Quit()->GetStep(), 1);
    EXPECT_EQ(Quit()->GetAskingTask(), 100);
    EXPECT_FLOAT_EQ(Quit()->GetDimAlpha(), CGameEndScene::kDimAlpha);
    EXPECT_GT(DrawCount(), drawsBefore);
    const pel::PrimitiveBatch& dim = Quit()->GetDimBatch();
    EXPECT_EQ(dim.capacity, 1);
    EXPECT_EQ(dim.matrix, device->m_screenMatrix);
    const std::vector<uint8_t> v = rendertest::ImageOf(dim.vertexBuffer->m_buffer);
    // Offsets 0 and 4 hold one corner's x and y, 12 its packed colour, and 48 and 52 the opposite
    // corner, so 64 bytes cover every read below.
    ASSERT_GE(v.size(), 64u);
    EXPECT_FLOAT_EQ(rendertest::ReadAt<float>(v, 0), 0.0f);
    EXPECT_FLOAT_EQ(rendertest::ReadAt<float>(v, 4), 0.0f);
    EXPECT_FLOAT_EQ(rendertest::ReadAt<float>(v, 48), 1920.0f);
    EXPECT_FLOAT_EQ(rendertest::ReadAt<float>(v, 52), 1080.0f);
    EXPECT_EQ(rendertest::ReadAt<uint32_t>(v, 12), pel::PackColorRGBA8(pel::Color4f{0.0f, 0.0f, 0.0f, 0.65f}));
    EXPECT_FALSE(Pointer()->IsShown());

    // Its second step opens the window, Yes first.
    Frame();
    ASSERT_NE(Window(), nullptr);
    EXPECT_FALSE(Window()->IsIdle());
    EXPECT_EQ(Window()->GetAskingTask(), 100);
    EXPECT_TRUE(Window()->GetButton(0)->IsSelected());
    EXPECT_FALSE(Window()->GetButton(1)->IsSelected());
    EXPECT_EQ(Window()->GetListIndex(), 0);
    EXPECT_TRUE(Pointer()->IsShown()) << "the marker is shown for the question";
    const pel::UIClipState* appear = Window()->GetModel()->FindClip(CGameEnd_Window::kAppearClip);
    ASSERT_NE(appear, nullptr);
    EXPECT_NE(appear->running, 0);
    // Yes is selected but can't be answered yet; the buttons become active only when the window
    // has appeared.
    EXPECT_FALSE(Window()->GetButton(0)->IsActive()) << "the answers come with the clip";

    OpenQuestion();
    EXPECT_TRUE(Window()->GetButton(1)->IsActive());
    EXPECT_TRUE(Window()->GetButton(0)->IsSelected());
    EXPECT_EQ(Quit()->GetButtonGuide()->m_types.front(), CGameEnd_Window::kGuideType);
    ExpectRowStopped(true);
    EXPECT_TRUE(Running());
}

TEST_F(GameEndTest, YesPlaysTheDecideSoundAndEndsTheRun)
{
    OpenQuestion();
    // The result is dropped on purpose; the count that matters is the one read after the press.
    Played(SE_DECIDE);
    Frame(pel::kPadDecide);
    EXPECT_EQ(Played(SE_DECIDE), 1);
    EXPECT_EQ(Played(SE_CANCEL), 0);
    EXPECT_FALSE(Running());
    EXPECT_TRUE(Window()->IsIdle());
    // Yes does not resume the row: the tasks stay stopped while the run ends.
    ExpectRowStopped(true);
}

// No by the cursor and decide, by a tap on it, and the cancel button.
TEST_F(GameEndTest, NoOrCancelClosesAndResumesOnceTheCloseClipIsPastNinetyFivePercent)
{
    enum class Answer { CursorAndDecide, Tap, Cancel };
    for (const Answer answer : {Answer::CursorAndDecide, Answer::Tap, Answer::Cancel}) {
        SCOPED_TRACE(static_cast<int>(answer));
        OpenQuestion();
        Played(SE_CANCEL);
        switch (answer) {
        case Answer::CursorAndDecide:
            // Moving and deciding take a frame each, so the decide acts on a selection that is
            // already No.
            Frame(pel::kPadDown);
            EXPECT_EQ(Window()->GetListIndex(), 1);
            EXPECT_TRUE(Window()->GetButton(1)->IsSelected());
            Frame(pel::kPadDecide);
            break;
        case Answer::Tap:
            // The tap is handed straight to the button with no frame in between, so the checks
            // below show that it alone selects No and starts the closing clip.
            EXPECT_EQ(Window()->GetButton(1)->OnTap(), 1);
            break;
        case Answer::Cancel:
            Frame(pel::kPadCancel);
            break;
        }
        CGameEnd_Window* w = Window();
        EXPECT_TRUE(w->GetButton(1)->IsSelected());
        EXPECT_FALSE(w->GetButton(0)->IsSelected());
        EXPECT_EQ(w->GetListIndex(), 1);
        EXPECT_TRUE(w->IsIdle());
        EXPECT_EQ(Played(SE_CANCEL), 1);
        // No gives the cancel sound even when it was chosen with the decide button.
        EXPECT_EQ(Played(SE_DECIDE), 0);
        EXPECT_FALSE(Pointer()->IsShown()) << "the marker is back as it was";
        EXPECT_TRUE(Running());
        const pel::UIClipState* leave = w->GetModel()->FindClip(CGameEnd_Window::kLeaveClip);
        ASSERT_NE(leave, nullptr);
        EXPECT_NE(leave->running, 0);

        // Each frame's window step sees the clip where the frame before
        // left it.
        float lastProgress = w->GetModel()->GetClipProgress(CGameEnd_Window::kLeaveClip);
        int frames = 0;
        while (CTaskMng::ExistsTask(CGameEndScene::kTaskId) && frames < 300) {
            ExpectRowStopped(true);
            // The progress the coming step will see. At 0.94 the scene must survive the frame, at
            // 0.96 it must be gone after it; reading the clip after the frame would be one step
            // off.
            const float seen = lastProgress;
            Frame();
            ++frames;
            if (!CTaskMng::ExistsTask(CGameEndScene::kTaskId)) {
                EXPECT_GT(seen, 0.95f);
                break;
            }
            EXPECT_LE(seen, 0.95f);
            // Reached only while the scene still exists, so the window may still be read here.
            lastProgress = w->GetModel()->GetClipProgress(CGameEnd_Window::kLeaveClip);
        }
        EXPECT_FALSE(CTaskMng::ExistsTask(CGameEndScene::kTaskId));
        ExpectRowStopped(false);
        // The task is already gone, but the quit scene's own pointer is checked only after one
        // more frame.
        Frame();
        EXPECT_EQ(Quit(), nullptr);
        EXPECT_FALSE(GameEndSceneExists());
    }
}

TEST_F(GameEndTest, AShownMarkerStaysShownAfterTheQuestion)
{
    Pointer()->SetShown(true);
    OpenQuestion();
    EXPECT_TRUE(Pointer()->IsShown());
    Frame(pel::kPadCancel);
    EXPECT_TRUE(Pointer()->IsShown());
}

TEST_F(GameEndTest, ARequestWhileTheQuestionIsOpenChangesNothingAndTheWindowRaisesNone)
{
    OpenQuestion();
    // Releases one task by hand. If the second request ran the stopping code again, this task
    // would be stopped once more and the check below would see it.
    row[0]->ClearStopFlags(pel::CTask::kStopUpdate);
    pel::SetQuitRequest(true);
    // Called directly rather than through a frame, so nothing but the request check can change the
    // tasks.
    CheckQuitRequest();
    EXPECT_FALSE(pel::IsQuitRequested());
    EXPECT_FALSE(Stopped(row[0])) << "nothing is stopped again";
    row[0]->SetStopFlags(pel::CTask::kStopUpdate);
    size_t scenes = 0;
    CTaskMng::ForEachTaskWithId(
        CGameEndScene::kTaskId, [](pel::CTask*, void* n) { ++*static_cast<size_t*>(n); }, &scenes);
    EXPECT_EQ(scenes, 1u);
    EXPECT_FALSE(Window()->IsIdle());
    EXPECT_TRUE(Running());

    // The window procedure, as the program installs it.
    pel::CApplication::Services().gameEndSceneExists = [] { return GameEndSceneExists(); };
    pel::platform::Message close = pel::platform::MakeMessage(pel::platform::kMsgClose);
    pel::GetAppWindow().WindowProc(close);
    EXPECT_FALSE(pel::IsQuitRequested());
}

TEST_F(GameEndTest, ARequestBetweenTopScenesIsDropped)
{
    for (pel::CTask* t : row) CTaskMng::KillTask(t);
    // Task 2012 is still there after this frame, but none of the scenes that a question can be
    // asked for.
    Frame();
    pel::SetQuitRequest(true);
    // Several frames, to show that the request is dropped and not kept until a scene appears.
    Frames(3);
    EXPECT_FALSE(pel::IsQuitRequested());
    EXPECT_FALSE(CTaskMng::ExistsTask(CGameEndScene::kTaskId));
    EXPECT_FALSE(Stopped(other));
    EXPECT_TRUE(Running());
}

TEST_F(GameEndTest, TheTitleAndCharacterMakingReturnToTheirOwnTasks)
{
    // Task 100 has to go first, so that the question is asked for the tasks made below.
    for (pel::CTask* t : row) CTaskMng::KillTask(t);
    Frame();
    struct Case {
        std::vector<int> tasks;
        int asking;
    };
    for (const Case& c : {Case{{3100, 3103}, 3100}, Case{{1001}, 1001}}) {
        const std::vector<pel::CTask*> made = Make(c.tasks);
        OpenQuestion();
        EXPECT_EQ(Window()->GetAskingTask(), c.asking);
        for (const pel::CTask* t : made) EXPECT_TRUE(Stopped(t)) << t->GetId();
        Frame(pel::kPadCancel);
        // Enough frames for the closing clip to run out, after which the made tasks must be
        // running again.
        Frames(120);
        EXPECT_FALSE(CTaskMng::ExistsTask(CGameEndScene::kTaskId));
        for (pel::CTask* t : made) {
            EXPECT_FALSE(Stopped(t)) << t->GetId();
            // Removed before the next case, so that 3100 can't be the asking task when 1001 is
            // tested.
            CTaskMng::KillTask(t);
        }
        Frame();
    }
}

} // namespace
} // namespace quittest
