// A minigame task made, fed, waited for, read and killed by an event script
// through the task commands, on the real field scene and task manager.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/minigame/cminigame.h"
#include "game/minigame/cminigamemng.h"
#include "rules/script/pres/presfixture.h"
#include "storage/script/scriptglobals.h"

namespace {

using prestest::Call;

constexpr int kGameId = 4100;

// Three frames after its arguments it writes its results (the first
// argument times ten, and script global 2 as it then reads), sets its
// finished flag and, when it gives the field back itself, does so then.
class ScriptedGame : public CMinigame {
public:
    ScriptedGame() : CMinigame(false) {}
    void SetScriptArgs(int a, int b, int c, int d) override
    {
        m_args[0] = a;
        m_args[1] = b;
        m_args[2] = c;
        m_args[3] = d;
        m_started = true;
    }
    void Update(float dt) override
    {
        if (m_started && !m_finished && ++m_frames == 3) {
            SetResult(0, m_args[0] * 10);
            SetResult(1, pel::ScriptGlobalVars[2]);
            m_finished = true;
            if (s_restoresItself) RestoreField();
        }
        CMinigame::Update(dt);
    }
    static inline bool s_restoresItself = true;

private:
    int m_frames = 0;
};

pel::CTask* MakeGame(int id) { return id == kGameId ? new ScriptedGame() : nullptr; }
pel::CTask* MakeGameWithParam(int id, int) { return MakeGame(id); }

class MinigameScriptTest : public ::testing::Test {
protected:
    MinigameScriptTest()
    {
        pel::CTaskMng::SetTaskFactory(&MakeGame);
        pel::CTaskMng::SetTaskFactoryWithParam(&MakeGameWithParam);
        tasks = std::make_unique<pel::CTaskMng>();
    }
    ~MinigameScriptTest() override
    {
        tasks.reset();
        pel::CTaskMng::SetTaskFactory(nullptr);
        pel::CTaskMng::SetTaskFactoryWithParam(nullptr);
    }
    // Frames of the script and the tasks until the script ends.
    int Run(prestest::Field& field, int limit = 60)
    {
        for (int frame = 0; frame < limit; ++frame) {
            field.scene.Step();
            if (pel::CTaskMng::ExistsTask(kGameId) && areaDuring < 0) areaDuring = pel::ScriptGlobalVars[2];
            pel::CTaskMng::UpdateAll(1.0f / 60.0f);
            pel::CTaskMng::Sweep();
            if (field.scene.GetRequestCode() == FARMMAIN::MAP::kRequestIdle) return frame;
        }
        return -1;
    }
    std::unique_ptr<pel::CTaskMng> tasks;
    int32_t areaDuring = -1;
};

TEST_F(MinigameScriptTest, ResultsSetBeforeTheFinishedFlagReachTheScriptAndTheAreaComesBack)
{
    for (const bool restoresItself : {true, false}) {
        SCOPED_TRACE(restoresItself ? "the game gives the field back" : "the kill gives the field back");
        ScriptedGame::s_restoresItself = restoresItself;
        areaDuring = -1;
        prestest::Field field(Call(392, {kGameId}) + Call(395, {kGameId, 5, 6, 7, 8}) + Call(400, {kGameId}) +
                              Call(396, {kGameId}) + Call(397, {kGameId}) + Call(393, {kGameId}) + "end");
        pel::ScriptGlobalVars[2] = 7;
        ASSERT_GE(Run(field), 0);
        EXPECT_EQ(farmtest::Stack(field.game.Player()), (std::vector<int32_t>{50, 99}));
        EXPECT_EQ(areaDuring, 99);
        pel::CTaskMng::Sweep();
        EXPECT_FALSE(pel::CTaskMng::ExistsTask(kGameId));
        EXPECT_EQ(pel::ScriptGlobalVars[2], 7);
        EXPECT_EQ(CMinigameMng::GetInstance(), nullptr);
    }
}

} // namespace
