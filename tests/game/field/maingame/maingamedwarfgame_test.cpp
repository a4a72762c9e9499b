// A dwarf game over the real main game held by the task manager: the field
// stands still under the game and runs again when the script kills it.
#include <gtest/gtest.h>

#include <vector>

#include "escript/escript.h"
#include "game/chara/ccharamng.h"
#include "game/field/cobjstarmng.h"
#include "game/field/ctaskbg.h"
#include "game/field/maingame/cmaingametask.h"
#include "game/minigame/cminigamedwarfbreed.h"
#include "game/minigame/minigamescenes.h"
#include "render/manager/crendermanager.h"
#include "render/post/cshadowmap.h"
#include "rules/script/scripttable.h"
#include "rules/state/farmmaindata.h"
#include "storage/playdata/cplaydata.h"
#include "storage/scene/scenefactory.h"
#include "sys/input/cperipheral.h"
#include "sys/task/ctaskmng.h"

namespace maingamedwarftest {

constexpr float kDwarfFieldStep = 1.0f / 60.0f;

// The main game is a task in the manager here, so frames go through UpdateAll and a stop flag set
// on the game really keeps it from being stepped.
class DwarfInFieldTest : public ::testing::Test {
protected:
    DwarfInFieldTest()
    {
        const std::vector<uint8_t> empty = escript::BuildDataFile({});
        ScriptTable::Load(empty.data(), empty.size());
        pel::CTaskMng::SetTaskFactory(&pel::CreateSceneTask);
        pel::CTaskMng::SetTaskFactoryWithParam(&pel::CreateSceneTaskWithParam);
        // Both registrations have to come before the test creates either task by its id.
        CMainGameTask::RegisterSceneTask();
        RegisterMinigameScenes();
        new CCharaMng();
        CreateRenderManager();
    }
    ~DwarfInFieldTest() override
    {
        // The minigame is killed before the main game, and the sweep comes before the managers are
        // deleted, so the tasks do not outlive what they use.
        pel::CTaskMng::KillTasksById(CMinigameDwarfBreed::kTaskId);
        pel::CTaskMng::KillTasksById(CMainGameTask::kTaskId);
        pel::CTaskMng::Sweep();
        CTaskBG::SetInstance(nullptr);
        delete CShadowMap::GetInstance();
        delete CCharaMng::GetInstance();
        delete CRenderManager::GetInstance();
        DeleteStarManager();
        pel::ClearSceneTasks();
        pel::CTaskMng::SetTaskFactory(nullptr);
        pel::CTaskMng::SetTaskFactoryWithParam(nullptr);
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) pel::CTaskMng::UpdateAll(kDwarfFieldStep);
    }
    // Game minutes the field's clock moves over `frames` frames.
    int MinutesOver(CMainGameTask& game, int frames)
    {
        // A reference, so the second reading sees the new time. From 6:59 to 7:02 the result is
        // 422 - 419 = 3. The date is left out, so both readings must fall on the same day.
        const FARMMAIN::CalendarRecord& clock = game.GetFarmMainData()->calendar;
        const int before = clock.hour * 60 + clock.minute;
        Frames(frames);
        return clock.hour * 60 + clock.minute - before;
    }

    pel::CTaskMng tasks;
    pel::CPeripheral peripheral;
    CPlaydata playdata;
};

TEST_F(DwarfInFieldTest, AGameKilledInItsPlayStateLeavesTheFieldUpdatingAgain)
{
    playdata.Profile().newGame = 1;
    auto* game = dynamic_cast<CMainGameTask*>(pel::CTaskMng::CreateTask(CMainGameTask::kTaskId, 10));
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->GetPhase(), &CMainGameTask::FieldPhase);
    // 100 frames are about 1.7 seconds. Three game minutes or more in that time show that the
    // clock runs, and the same bound is used again after the kill.
    EXPECT_GE(MinutesOver(*game, 100), 3);

    auto* dwarf = dynamic_cast<CMinigameDwarfBreed*>(
        pel::CTaskMng::CreateTaskWithParam(CMinigameDwarfBreed::kTaskId, 47, 100));
    ASSERT_NE(dwarf, nullptr);
    // The stop is in place as soon as the minigame is created, before another frame has run.
    EXPECT_TRUE(game->IsStopped(pel::CTask::kStopUpdate));
    // Gives the minigame up to 600 frames, ten seconds, to get through its opening states.
    for (int i = 0; i < 600 && dwarf->GetState() != &CMinigameDwarf::StatePlay; ++i) Frames(1);
    ASSERT_EQ(dwarf->GetState(), &CMinigameDwarf::StatePlay);
    EXPECT_EQ(MinutesOver(*game, 100), 0);

    // KillTask and Sweep together remove the minigame. The stop flag is read right after, with no
    // frame between, so the removal itself must release the field.
    pel::CTaskMng::KillTask(dwarf);
    pel::CTaskMng::Sweep();
    EXPECT_FALSE(game->IsStopped(pel::CTask::kStopUpdate));
    EXPECT_GE(MinutesOver(*game, 100), 3);
}

} // namespace maingamedwarftest
