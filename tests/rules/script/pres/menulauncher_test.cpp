// The minigame menu launcher opened and waited for by event scripts
// through the script commands, on the real field scene, task manager and
// scene factory.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/minigame/cminigamemenulauncher.h"
#include "game/minigame/minigamescenes.h"
#include "rules/script/pres/presfixture.h"
#include "storage/scene/scenefactory.h"

namespace {

// Gives each test a fresh task manager wired to the scene factory, and a fake main game that
// records which menus are opened instead of showing them.
class MenuLauncherScriptTest : public ::testing::Test {
protected:
    MenuLauncherScriptTest()
    {
        pel::CTaskMng::SetTaskFactory(&pel::CreateSceneTask);
        pel::CTaskMng::SetTaskFactoryWithParam(&pel::CreateSceneTaskWithParam);
        RegisterMinigameScenes();
        tasks = std::make_unique<pel::CTaskMng>();
    }
    ~MenuLauncherScriptTest() override
    {
        // The manager goes first, while the launcher's registration and the factories still exist;
        // the static hooks are then cleared so that the next test starts without them.
        tasks.reset();
        pel::UnregisterSceneTask(CMinigameMenuLauncher::kTaskId);
        pel::CTaskMng::SetTaskFactory(nullptr);
        pel::CTaskMng::SetTaskFactoryWithParam(nullptr);
    }
    // Frames of the script and the tasks until the script ends; on frame
    // `answerFrame` the menu scene answers `answer` into the launcher.
    int Run(prestest::Field& field, int answerFrame = -1, int32_t answer = 0, int limit = 60)
    {
        // Within a frame the script steps first, then the answer is stored, then the tasks update
        // and are swept. An answer stored on frame 3 can therefore be read by the script on frame
        // 4 at the earliest. The result is the zero-based frame on which the script went idle, or
        // -1 once the limit is used up, which is why callers assert at least 0.
        for (int frame = 0; frame < limit; ++frame) {
            field.scene.Step();
            if (frame == answerFrame) {
                // If the launcher does not exist on this frame, the answer is dropped without an
                // error.
                if (auto* launcher = dynamic_cast<pel::CScriptHelperTask*>(
                        pel::CTaskMng::FindTask(CMinigameMenuLauncher::kTaskId))) {
                    launcher->SetResult(0, answer);
                }
            }
            pel::CTaskMng::UpdateAll(1.0f / 60.0f);
            pel::CTaskMng::Sweep();
            if (field.scene.GetRequestCode() == FARMMAIN::MAP::kRequestIdle) return frame;
        }
        return -1;
    }
    std::unique_ptr<pel::CTaskMng> tasks;
    prestest::FakeMainGame mainGame;
};

TEST_F(MenuLauncherScriptTest, TheAnimalSelectAnswersAndWaitsForTheKillCommand)
{
    using prestest::Call;
    prestest::Field field(Call(201, {2}) + Call(400, {4007}) + Call(396, {4007}) + Call(393, {4007}) + "end");
    // The answer 6 is given on frame 3 and must end up as the last value on the script's stack
    // below.
    ASSERT_GE(Run(field, 3, 6), 0);
    EXPECT_EQ(mainGame.opens, (std::vector<prestest::FakeMainGame::Open>{{4050, 2, false, true}}));
    EXPECT_EQ(farmtest::Stack(field.game.Player()), (std::vector<int32_t>{0, 6}));
    pel::CTaskMng::Sweep();
    EXPECT_FALSE(pel::CTaskMng::ExistsTask(CMinigameMenuLauncher::kTaskId));
}

TEST_F(MenuLauncherScriptTest, TheRankingAndTheExchangeEndThemselves)
{
    using prestest::Call;
    for (const uint32_t command : {254u, 252u}) {
        SCOPED_TRACE(command);
        // The fake main game lives through both passes, so the first pass's record is removed
        // before the count of one is checked.
        mainGame.opens.clear();
        // Unlike the animal select script, this one has no command 393, and Run gives no answer
        // because -1 matches no frame; the launcher must still be gone at the end.
        prestest::Field field(Call(command) + Call(394, {4007}) + "end");
        ASSERT_GE(Run(field), 0);
        ASSERT_EQ(mainGame.opens.size(), 1u);
        EXPECT_EQ(mainGame.opens[0].task, command == 254u ? 4051 : 4053);
        EXPECT_FALSE(pel::CTaskMng::ExistsTask(CMinigameMenuLauncher::kTaskId));
    }
}

} // namespace
