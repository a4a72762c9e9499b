// The minigame menu launcher as task 4007 of the real task manager and
// scene factory, over a main game whose fade phase the test sets.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/field/ctaskmaingame.h"
#include "game/minigame/cminigamemenulauncher.h"
#include "game/minigame/minigamescenes.h"
#include "storage/scene/scenefactory.h"
#include "sys/task/ctaskmng.h"

namespace launchertest {
namespace {

// The main game as the launcher sees it: the overlay fade starts with the
// scene request and lasts until the test ends it; each phase question is
// noted with its frame.
class PhaseMainGame : public CTaskMainGame {
public:
    struct Open {
        int32_t task;
        int32_t param;
        bool createNow;
        bool drawQuad;
        bool operator==(const Open&) const = default;
    };
    pel::CTask* OpenSceneWithFade(int32_t task, int32_t param, bool createNow, bool drawQuad) override
    {
        opens.push_back({task, param, createNow, drawQuad});
        inFade = true;
        // No scene task is built here, so the tests steer the launcher through the fade phase
        // alone.
        return nullptr;
    }
    bool IsInOverlaySceneFadePhase() const override
    {
        // The number is the one Frame() last set, so a test that calls UpdateAll itself does not
        // advance it.
        asked.push_back(frame);
        return inFade;
    }
    std::vector<Open> opens;
    bool inFade = false;
    int frame = 0;
    mutable std::vector<int> asked;
};

class LauncherTest : public ::testing::Test {
protected:
    LauncherTest()
    {
        pel::CTaskMng::SetTaskFactory(&pel::CreateSceneTask);
        pel::CTaskMng::SetTaskFactoryWithParam(&pel::CreateSceneTaskWithParam);
        RegisterMinigameScenes();
        tasks = std::make_unique<pel::CTaskMng>();
        CTaskMainGame::SetInstance(&mainGame);
    }
    ~LauncherTest() override
    {
        // The main game is cleared before the manager goes, so whatever the manager does to a task
        // still left runs without a main game.
        CTaskMainGame::SetInstance(nullptr);
        tasks.reset();
        pel::UnregisterSceneTask(CMinigameMenuLauncher::kTaskId);
        pel::CTaskMng::SetTaskFactory(nullptr);
        pel::CTaskMng::SetTaskFactoryWithParam(nullptr);
    }
    CMinigameMenuLauncher* Start(int kind)
    {
        // The kind travels as the task's parameter. Null means that no task was made or that it is
        // of another class.
        return dynamic_cast<CMinigameMenuLauncher*>(
            pel::CTaskMng::CreateTaskWithParam(CMinigameMenuLauncher::kTaskId, kind, 100));
    }
    // Frame `mainGame.frame + 1` of the tasks; whether task 4007 is left.
    bool Frame()
    {
        // Raised before the update, so the first call is frame 1 and a question asked in it is
        // noted as 1. The sweep follows the update, so a launcher that kills itself in this frame
        // is already reported as gone.
        ++mainGame.frame;
        pel::CTaskMng::UpdateAll(1.0f / 60.0f);
        pel::CTaskMng::Sweep();
        return pel::CTaskMng::ExistsTask(CMinigameMenuLauncher::kTaskId);
    }

    PhaseMainGame mainGame;
    std::unique_ptr<pel::CTaskMng> tasks;
};

TEST(LauncherKinds, KindsNameTheirMenus)
{
    for (int kind = 0; kind <= 4; ++kind) EXPECT_EQ(CMinigameMenuLauncher::SceneTaskForKind(kind), 4050) << kind;
    EXPECT_EQ(CMinigameMenuLauncher::SceneTaskForKind(10), 4051);
    EXPECT_EQ(CMinigameMenuLauncher::SceneTaskForKind(11), 4053);
    // Numbers on both sides of the valid ranges 0..4 and 10..11 give -1 instead of a task id.
    for (int kind : {-1, 5, 7, 9, 12}) EXPECT_EQ(CMinigameMenuLauncher::SceneTaskForKind(kind), -1) << kind;
}

TEST_F(LauncherTest, TheAnimalSelectOpensWithItsKindAndFinishesThreeFramesAfterTheFade)
{
    CMinigameMenuLauncher* launcher = Start(4);
    ASSERT_NE(launcher, nullptr);
    EXPECT_TRUE(Frame());
    EXPECT_EQ(mainGame.opens, (std::vector<PhaseMainGame::Open>{{4050, 4, false, true}}));
    EXPECT_TRUE(Frame());
    EXPECT_TRUE(Frame());
    // Frames 1 to 3 pass without a question, although the fade has been running since the request
    // in frame 1.
    EXPECT_TRUE(mainGame.asked.empty());
    // The fade holds for frames 4..9; frame 10 finds the field back.
    for (int frame = 4; frame <= 9; ++frame) {
        EXPECT_TRUE(Frame());
        EXPECT_FALSE(launcher->IsFinished()) << frame;
    }
    EXPECT_EQ(mainGame.asked.front(), 4) << "first asked on the fourth frame";
    // Cleared between frames 9 and 10, so frame 10 is the first to hear no. Frames 11 and 12 leave
    // the launcher unfinished, and 10 + 3 = 13 finishes it.
    mainGame.inFade = false;
    Frame();
    EXPECT_EQ(mainGame.asked.back(), 10);
    Frame();
    Frame();
    EXPECT_FALSE(launcher->IsFinished());
    EXPECT_TRUE(Frame());
    EXPECT_TRUE(launcher->IsFinished()) << "three frames after frame 10";
    EXPECT_EQ(mainGame.opens.size(), 1u);
}

TEST_F(LauncherTest, TheRankingEndsItselfAndTheAnimalSelectWaitsToBeKilled)
{
    struct Case {
        int kind;
        int32_t scene;
        bool endsItself;
    };
    for (const Case c : {Case{10, 4051, true}, Case{11, 4053, true}, Case{2, 4050, false}}) {
        SCOPED_TRACE(c.kind);
        mainGame.opens.clear();
        mainGame.frame = 0;
        CMinigameMenuLauncher* launcher = Start(c.kind);
        // Frames without the sweep, so the launcher can be read in the
        // frame it kills itself.
        int frame = 0;
        // The limit of 20 keeps a launcher that does not finish from hanging the test.
        while (!launcher->IsFinished() && frame < 20) {
            pel::CTaskMng::UpdateAll(1.0f / 60.0f);
            ++frame;
            // The fade is over before the first question in frame 4, so that question already
            // finds the field back and the launcher finishes in frame 4 + 3 = 7.
            if (frame == 2) mainGame.inFade = false;
        }
        ASSERT_TRUE(launcher->IsFinished());
        EXPECT_EQ(frame, 7);
        EXPECT_EQ(mainGame.opens.front().task, c.scene);
        EXPECT_EQ(mainGame.opens.front().param, c.kind);
        pel::CTaskMng::Sweep();
        EXPECT_EQ(pel::CTaskMng::ExistsTask(CMinigameMenuLauncher::kTaskId), !c.endsItself)
            << "the first End frame";
        if (!c.endsItself) {
            for (int i = 0; i < 30; ++i) EXPECT_TRUE(Frame());
            // Thirty more frames have not removed the finished launcher, so it takes this kill to
            // make the next Frame() report it gone.
            pel::CTaskMng::KillTaskById(CMinigameMenuLauncher::kTaskId);
            EXPECT_FALSE(Frame());
        }
    }
}

TEST_F(LauncherTest, AKindWithoutAMenuEndsInItsFirstFrame)
{
    CMinigameMenuLauncher* launcher = Start(7);
    // Kind 7 maps to no scene, so one update finishes the launcher without a request. The pointer
    // is read before the sweep, which removes the task.
    pel::CTaskMng::UpdateAll(1.0f / 60.0f);
    EXPECT_TRUE(launcher->IsFinished());
    EXPECT_TRUE(mainGame.opens.empty());
    pel::CTaskMng::Sweep();
    EXPECT_FALSE(pel::CTaskMng::ExistsTask(CMinigameMenuLauncher::kTaskId));
}

TEST_F(LauncherTest, WithoutAMainGameTheLauncherStillFinishes)
{
    CTaskMainGame::SetInstance(nullptr);
    CMinigameMenuLauncher* launcher = Start(1);
    // The count is the same as with a fade that is over by frame 4: six frames are too few and the
    // seventh finishes, main game or not.
    for (int i = 0; i < 6; ++i) pel::CTaskMng::UpdateAll(1.0f / 60.0f);
    EXPECT_FALSE(launcher->IsFinished());
    pel::CTaskMng::UpdateAll(1.0f / 60.0f);
    EXPECT_TRUE(launcher->IsFinished());
    CTaskMainGame::SetInstance(&mainGame);
}

} // namespace
} // namespace launchertest
