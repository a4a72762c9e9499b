// The horse race over the real main game as task 100: the race stops the
// main game's update while it runs, and a race killed mid-race leaves it
// updating, drawing its field passes, with the HUD's hide request gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "escript/escript.h"
#include "game/field/maingame/minigamemaingame.h"
#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/chara/spawnplayer.h"
#include "game/field/cenvironmentmng.h"
#include "game/field/ctaskbg.h"
#include "game/field/maingame/cmaingametask.h"
#include "game/minigame/cminigamehorseracing.h"
#include "game/scenes/hud/cmainscene.h"
#include "game/talk/cadvscene.h"
#include "render/devicefixture.h"
#include "render/fade/crfadecircle.h"
#include "render/fade/ctaskfade.h"
#include "render/manager/crendermanager.h"
#include "rules/script/scripttable.h"
#include "storage/playdata/cplaydata.h"
#include "storage/scene/scenefactory.h"
#include "storage/script/scriptglobals.h"
#include "sys/input/cperipheral.h"
#include "sys/task/ctaskmng.h"

namespace horseracemaingametest {

using P = CMainGameTask;

// Opens at once, idle, and answers "no".
using HrQuietTalk = minigamemaingame::QuietTalk<3>;

// Makes the main game for its own id and leaves the rest to the scene factory, which can build the
// race because SetUp registers it there. With both made by id, the race can find the main game as
// a task.
pel::CTask* HrMainGameFactory(int id, int param)
{
    if (id == CMinigameHorseRacing::kMainGameTaskId) return new CMainGameTask();
    return pel::CreateSceneTaskWithParam(id, param);
}

// Unlike a main game held by the fixture, this one is created through the task manager, since the
// test is about stop flags, kills and sweeps between tasks. The member game is only a plain
// pointer to it.
class HorseRaceInMainGameTest : public rendertest::DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        const std::vector<uint8_t> empty = escript::BuildDataFile({});
        ScriptTable::Load(empty.data(), empty.size());
        charatest::MakePlayersAs<CPlayer>(new CCharaMng());
        CreateRenderManager();
        CTaskBG::SetInstance(&stage);
        pel::ScriptGlobalVars[2] = 0;
        playdata.Profile().newGame = 1;
        environment = new CEnvironmentMng();
        CEnvironmentMng::SetInstance(environment);
        // The factory and the race's registration have to be in place before the first
        // CreateTaskWithParam, which makes the main game just below.
        pel::CTaskMng::SetTaskFactoryWithParam(&HrMainGameFactory);
        CMinigameHorseRacing::RegisterSceneTask();
        tasks = std::make_unique<pel::CTaskMng>();
        // Becomes null if the factory made something else, which is why the test asserts the
        // pointer before using it.
        game = dynamic_cast<CMainGameTask*>(
            pel::CTaskMng::CreateTaskWithParam(CMinigameHorseRacing::kMainGameTaskId, 0, 10));
        fade = std::make_unique<pel::CTaskFade>();
        talk = std::make_unique<HrQuietTalk>(CAdvScene::GetInstance());
    }
    void TearDown() override
    {
        // The quiet conversation is taken down while the main game is still there, and the tasks
        // only after it. From tasks.reset() on, the pointer game must not be used.
        talk.reset();
        fade.reset();
        tasks.reset();
        // The registration and the factory are global, so they are withdrawn to keep them from
        // reaching the next test.
        pel::UnregisterSceneTask(CMinigameHorseRacing::kTaskId);
        pel::CTaskMng::SetTaskFactoryWithParam(nullptr);
        delete pel::CRFadeCircle::GetInstance();
        CTaskBG::SetInstance(nullptr);
        delete CCharaMng::GetInstance();
        delete CRenderManager::GetInstance();
        DeviceTest::TearDown();
    }
    // The sweep comes after the updates, so a task killed before a call to Frame is gone when it
    // returns. No pad input is given, so the race advances by itself.
    void Frame()
    {
        fade->Update(1.0f / 60.0f);
        pel::CTaskMng::UpdateAll(1.0f / 60.0f);
        pel::CTaskMng::Sweep();
    }
    bool FieldPasses() const
    {
        return game->GetRenderPass(0x100C8) == &P::DrawShadowPass && game->GetRenderPass(0x300C8) == &P::DrawFieldPass &&
               game->GetRenderPass(0x500C8) == &P::DrawOverlayPass;
    }

    pel::CPeripheral peripheral;
    CTaskBG stage;
    CPlaydata playdata;
    CEnvironmentMng* environment = nullptr;
    std::unique_ptr<pel::CTaskMng> tasks;
    CMainGameTask* game = nullptr;
    std::unique_ptr<pel::CTaskFade> fade;
    std::unique_ptr<HrQuietTalk> talk;
};

TEST_F(HorseRaceInMainGameTest, ARaceKilledMidRaceLeavesTheMainGameUpdatingAndDrawingTheField)
{
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(FieldPasses());
    // Uses the HUD that is already there and makes one only if there is none; ownHud then frees
    // just the one made here.
    std::unique_ptr<CMainScene> ownHud;
    CMainScene* hud = CMainScene::GetInstance();
    if (hud == nullptr) {
        ownHud = std::make_unique<CMainScene>();
        hud = ownHud.get();
    }
    // The request is entered by hand before the race starts, so there is surely one to remove. At
    // the end the count of this id has to be 0, not merely lower.
    hud->AddHideRequest(CMinigameHorseRacing::kHideRequest);
    pel::CTaskMng::CreateTaskWithParam(CMinigameHorseRacing::kTaskId, 1, 100);
    CMinigameHorseRacing* race = CMinigameHorseRacing::FindLive();
    // These checks come first to show that the race did take over: without them, the same checks
    // after the kill would also pass for a race that never touched the main game.
    ASSERT_NE(race, nullptr);
    EXPECT_TRUE(game->IsStopped(pel::CTask::kStopUpdate));
    EXPECT_FALSE(FieldPasses());
    // Gives up after 3000 frames; the assertion below then reports the step where the race got
    // stuck.
    for (int i = 0; i < 3000 && race->GetStepId() != 25; ++i) Frame();
    ASSERT_EQ(race->GetStepId(), 25);
    pel::CTaskMng::KillTask(race);
    // One frame is enough for the killed race to be swept and for its cleanup to reach the main
    // game.
    Frame();
    EXPECT_EQ(CMinigameHorseRacing::FindLive(), nullptr);
    EXPECT_FALSE(game->IsStopped(pel::CTask::kStopUpdate));
    EXPECT_TRUE(FieldPasses());
    EXPECT_TRUE(environment->IsEnabled());
    const std::vector<uint32_t>& requests = hud->GetHideRequests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), CMinigameHorseRacing::kHideRequest), 0);
}

} // namespace horseracemaingametest
