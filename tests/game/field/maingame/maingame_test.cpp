#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "escript/escript.h"
#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/field/cobjstarmng.h"
#include "game/field/maingame/cmaingametask.h"
#include "render/manager/crendermanager.h"
#include "rules/map/farmmapmanager.h"
#include "rules/map/mapscene.h"
#include "rules/scenes/farmmain.h"
#include "rules/script/scripttable.h"
#include "rules/state/livegame.h"
#include "storage/playdata/cplaydata.h"
#include "storage/playdata/playdatalinks.h"
#include "storage/scene/scenefactory.h"
#include "storage/script/gamecommands.h"
#include "storage/script/scriptglobals.h"
#include "sys/appsystem/cpelappsystem.h"
#include "sys/input/cperipheral.h"
#include "sys/task/ctaskmng.h"

namespace {

// Counts the pause and resume calls of the game.
class RecordingCharaMng : public CCharaMng {
public:
    void PauseAll() override { ++pauses; }
    void ResumeAll() override { ++resumes; }
    int pauses = 0;
    int resumes = 0;
};

class IncomeTask : public pel::CTask {};
class OverlayTask : public pel::CTask {};
int g_overlaysMade = 0;

class MainGameTest : public ::testing::Test {
protected:
    MainGameTest()
    {
        const std::vector<uint8_t> empty = escript::BuildDataFile({});
        ScriptTable::Load(empty.data(), empty.size());
        pel::CTaskMng::SetTaskFactory(&pel::CreateSceneTask);
        pel::CTaskMng::SetTaskFactoryWithParam(&pel::CreateSceneTaskWithParam);
        pel::RegisterSceneTask(CMainGameTask::kIncomeTaskId, []() -> pel::CTask* { return new IncomeTask(); });
        pel::RegisterSceneTask(2000, []() -> pel::CTask* {
            ++g_overlaysMade;
            return new OverlayTask();
        });
        g_overlaysMade = 0;
        chara = new RecordingCharaMng();
        CreateRenderManager();
    }
    ~MainGameTest() override
    {
        game.reset();
        delete CCharaMng::GetInstance();
        delete CRenderManager::GetInstance();
        DeleteStarManager();
        pel::UnregisterSceneTask(CMainGameTask::kIncomeTaskId);
        pel::UnregisterSceneTask(2000);
        pel::CTaskMng::SetTaskFactory(nullptr);
        pel::CTaskMng::SetTaskFactoryWithParam(nullptr);
    }

    void Start(bool newGame, int slot = 0)
    {
        playdata.Profile().newGame = newGame ? 1 : 0;
        playdata.Profile().currentSlot = slot;
        game = std::make_unique<CMainGameTask>();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) game->Update(1.0f / 60.0f);
    }
    bool InPhase(CMainGameTask::Phase phase) const { return game->GetPhase() == phase; }
    FARMMAIN::MAP::FarmMainMapManager_Implement& Map() { return *game->GetMapScene()->GetMapManager(); }
    void Press(uint32_t bits) { peripheral.GetPadState(0)->SetState(0, bits, bits, 0, 0); }

    pel::CTaskMng tasks;
    pel::CPeripheral peripheral;
    CPlaydata playdata;
    RecordingCharaMng* chara = nullptr;
    std::unique_ptr<CMainGameTask> game;
};

using P = CMainGameTask;

TEST_F(MainGameTest, NewGameGoesToTheFieldAfterOneAreaLoad)
{
    CObjStarMng::Create();
    Start(true);
    EXPECT_TRUE(InPhase(&P::FieldPhase));
    EXPECT_EQ(CObjStarMng::GetInstance(), nullptr);
    EXPECT_EQ(game->GetCurrentStage(), 41);
}

TEST_F(MainGameTest, ContinuedGameStartsTheDayFromStepOne)
{
    Start(false, 3);
    EXPECT_TRUE(InPhase(&P::StartDayPhase));
    EXPECT_EQ(game->GetWork().step, 1);
    EXPECT_EQ(game->GetLoadSlot(), 3);
    Frames(3);
    EXPECT_TRUE(InPhase(&P::FieldPhase));
    EXPECT_GT(chara->resumes, 0);
}

TEST_F(MainGameTest, StoredDayAdvancesByOneAtConstruction)
{
    FARMMAIN::FarmMainData expected = FARMMAIN::FarmMainData::FromSave();
    const int32_t before = expected.calendar.day;
    Start(false);
    EXPECT_NE(game->GetFarmMainData()->calendar.day, before);
    expected.calendar.NextDay();
    EXPECT_EQ(game->GetFarmMainData()->calendar.day, expected.calendar.day);
}

TEST_F(MainGameTest, RegistersItselfAndTheLinksWhileItLives)
{
    Start(false);
    EXPECT_EQ(CTaskMainGame::GetInstance(), game.get());
    EXPECT_EQ(FARMMAIN::GetLiveGame(), game.get());
    EXPECT_TRUE(FARMMAIN::IsInFieldGame());
    EXPECT_EQ(CRenderManager::GetInstance()->GetPassCount(), CMainGameTask::kRenderKeys.size());
    const uint32_t balance = game->GetFarmMainData()->money.GetBalance();
    EXPECT_TRUE(playdata.SpendMoney(100));
    EXPECT_EQ(game->GetFarmMainData()->money.GetBalance(), balance - 100);
    EXPECT_FALSE(playdata.SpendMoney(static_cast<int>(balance)));
    SelectSaveSlot(5);
    EXPECT_EQ(game->GetLoadSlot(), 5);
}

TEST_F(MainGameTest, DestructionLeavesNoMainGameBehind)
{
    Start(false);
    pel::CControllerOld& pad = *peripheral.GetPadState(0);
    game.reset();
    ASSERT_NE(CCharaMng::GetInstance(), nullptr);
    EXPECT_EQ(dynamic_cast<RecordingCharaMng*>(CCharaMng::GetInstance()), nullptr);
    EXPECT_EQ(CCharaMng::GetInstance()->CountOfType(CCharaMng::kTypePlayer), 0);
    EXPECT_EQ(CRenderManager::GetInstance()->GetPassCount(), 0u);
    // The system keys hold 0xF001 as a pad binding and nothing else of the two.
    EXPECT_EQ(pad.RemoveKeyCallback(CMainGameTask::kPointerBindingA), 0);
    EXPECT_EQ(pad.RemoveKeyCallback(CMainGameTask::kPointerBindingB), 0);
    EXPECT_EQ(pad.RemovePadCallback(CMainGameTask::kPointerBindingA), 0);
    EXPECT_EQ(pad.RemovePadCallback(CMainGameTask::kPointerBindingB), 1);
    EXPECT_EQ(CTaskMainGame::GetInstance(), nullptr);
    EXPECT_EQ(FARMMAIN::GetLiveGame(), nullptr);
    const pel::PlaydataLinks& links = pel::GetPlaydataLinks();
    EXPECT_EQ(links.getMoney, nullptr);
    EXPECT_EQ(links.spendMoney, nullptr);
    EXPECT_EQ(links.earnMoney, nullptr);
    PlayMapObjectAnimation(0, 1);
    ShowMapObjectBalloon(0, 1, 0);
}

TEST_F(MainGameTest, AreaChangeToTheShownStageNeedsForce)
{
    Start(true);
    game->RequestAreaChange(41, 0, false);
    EXPECT_TRUE(InPhase(&P::FieldPhase));
    game->RequestAreaChange(41, 0, true);
    EXPECT_TRUE(InPhase(&P::AreaChangePhase));
}

TEST_F(MainGameTest, QuickAreaChangeCompletesInOneFrame)
{
    Start(true);
    game->RequestAreaChange(6, 0, false);
    const int resumes = chara->resumes;
    Frames(1);
    EXPECT_TRUE(InPhase(&P::FieldPhase));
    EXPECT_EQ(chara->resumes, resumes + 1);
    EXPECT_EQ(pel::ScriptGlobalVars[2], 6);
}

TEST_F(MainGameTest, IrisRisesHoldsReloadsAndOpens)
{
    Start(true);
    game->RequestAreaChange(7, 1, false);
    Frames(9);
    EXPECT_FLOAT_EQ(game->GetTransitionLevel(), 9 * 0.0625f);
    Frames(1);
    EXPECT_FLOAT_EQ(game->GetTransitionLevel(), 1.0f);
    Frames(2);
    EXPECT_FLOAT_EQ(game->GetTransitionLevel(), 1.0f);
    EXPECT_EQ(game->GetWork().step, 10);
    Frames(1);
    EXPECT_FLOAT_EQ(game->GetTransitionLevel(), 0.5f - 0.0625f);
    Frames(6);
    EXPECT_TRUE(InPhase(&P::AreaChangePhase));
    Frames(1);
    EXPECT_TRUE(InPhase(&P::FieldPhase));
    EXPECT_FLOAT_EQ(game->GetTransitionLevel(), 0.0f);
}

TEST_F(MainGameTest, BedSleepsWaitsAndRestartsTheMusic)
{
    Start(true);
    CPlayer player;
    chara->SetActivePlayer(&player);
    game->SetBgm(9);
    game->ChangePhase(&P::BedPhase);
    Frames(1);
    Press(0x800);
    Frames(1);
    Press(0);
    Frames(1); // the choice
    EXPECT_EQ(game->GetWork().step, 10);
    Frames(47);
    EXPECT_FLOAT_EQ(game->GetTransitionLevel(), 0.0f);
    EXPECT_EQ(game->GetIrisEase(), 14);
    Frames(1);
    EXPECT_GT(game->GetTransitionLevel(), 0.0f);
    Frames(69);
    EXPECT_EQ(game->GetWork().step, 12);
    Frames(1); // the night, with the income report
    EXPECT_TRUE(pel::CTaskMng::ExistsTask(CMainGameTask::kIncomeTaskId));
    Frames(2);
    EXPECT_EQ(game->GetWork().step, 13);
    pel::CTaskMng::KillTaskById(CMainGameTask::kIncomeTaskId);
    pel::CTaskMng::Sweep();
    Frames(2);
    EXPECT_EQ(game->GetWork().step, 16);
    Frames(61);
    EXPECT_EQ(game->GetWork().step, 16);
    Frames(1);
    EXPECT_EQ(game->GetWork().step, 17);
    EXPECT_TRUE(game->GetMapScene()->GetMapManager() != nullptr);
    Frames(60);
    EXPECT_TRUE(InPhase(&P::FieldPhase));
    chara->SetActivePlayer(nullptr);
}

TEST_F(MainGameTest, BedCancelReturnsToFreePlay)
{
    Start(true);
    game->SetBgm(9);
    game->ChangePhase(&P::BedPhase);
    Frames(1);
    Press(0x40);
    Frames(1);
    EXPECT_EQ(game->GetWork().counterB, 1);
    Press(0x400);
    Frames(1);
    Press(0);
    Frames(2);
    EXPECT_TRUE(InPhase(&P::FieldPhase));
    EXPECT_FLOAT_EQ(game->GetTransitionLevel(), 0.0f);
    EXPECT_EQ(game->GetMusicId(), 9);
}

TEST_F(MainGameTest, EventEndedByItselfKeepsTheArea)
{
    Start(true);
    Map().Unfreeze();
    game->EnterEventPhase(1);
    CObjStarMng::Create();
    Frames(3);
    EXPECT_TRUE(InPhase(&P::FieldPhase));
    EXPECT_NE(CObjStarMng::GetInstance(), nullptr);
}

TEST_F(MainGameTest, EventEndedFromOutsideReloads)
{
    Start(true);
    Map().Freeze();
    game->EnterEventPhase(1);
    Frames(2);
    EXPECT_TRUE(game->IsInEventPhase());
    CObjStarMng::Create();
    game->EndEventPhase();
    Frames(1);
    EXPECT_TRUE(InPhase(&P::FieldPhase));
    EXPECT_EQ(CObjStarMng::GetInstance(), nullptr);
}

TEST_F(MainGameTest, OverlayMadeByTheCallerIsNotMadeAgain)
{
    Start(true);
    EXPECT_NE(game->OpenSceneWithFade(2000, 0, true, true), nullptr);
    EXPECT_EQ(g_overlaysMade, 1);
    Frames(20);
    EXPECT_EQ(g_overlaysMade, 1);
    EXPECT_EQ(game->GetWork().step, 2);
}

TEST_F(MainGameTest, UnknownOverlayFadesStraightBack)
{
    Start(true);
    game->OpenSceneWithFade(4242, 0, false, true);
    Frames(10);
    EXPECT_EQ(game->GetWork().step, 2);
    EXPECT_FLOAT_EQ(game->GetWork().overlayFade, 0.6f);
    Frames(1);
    EXPECT_EQ(game->GetWork().step, 10);
    Frames(10);
    EXPECT_TRUE(InPhase(&P::FieldPhase));
    EXPECT_EQ(pel::CTaskMng::GetTaskCount(), 0u);
}

TEST_F(MainGameTest, StepFadeLowersTheOverlayFade)
{
    Start(true);
    game->GetWork().overlayFade = 0.1f;
    EXPECT_FLOAT_EQ(game->StepFade(), 0.1f);
    EXPECT_FLOAT_EQ(game->StepFade(), 0.1f - 0.0625f);
    EXPECT_FLOAT_EQ(game->StepFade(), 0.0f);
}

TEST_F(MainGameTest, RestartFromSlotBeginsTheDayAgain)
{
    Start(true);
    game->GetWork().counterA = 5;
    game->RestartFromSlot();
    EXPECT_TRUE(InPhase(&P::StartDayPhase));
    EXPECT_EQ(game->GetWork().step, 0);
    EXPECT_EQ(game->GetWork().counterA, 0);
}

TEST_F(MainGameTest, EndOfGameKillsTheTask)
{
    pel::RegisterSceneTask(CMainGameTask::kTaskId, &CMainGameTask::Construct);
    playdata.Profile().newGame = 1;
    auto* task = static_cast<CMainGameTask*>(pel::CTaskMng::CreateTask(CMainGameTask::kTaskId, 99));
    ASSERT_NE(task, nullptr);
    task->RequestEndGame();
    pel::CTaskMng::UpdateAll(1.0f / 60.0f);
    pel::CTaskMng::UpdateAll(1.0f / 60.0f);
    pel::CTaskMng::UpdateAll(1.0f / 60.0f);
    pel::CTaskMng::Sweep();
    EXPECT_FALSE(pel::CTaskMng::ExistsTask(CMainGameTask::kTaskId));
    EXPECT_EQ(CTaskMainGame::GetInstance(), nullptr);
    pel::UnregisterSceneTask(CMainGameTask::kTaskId);
}

} // namespace
