/*
 * Runs the main game's bed phase frame by frame and watches the player's event action, the income
 * task and the day-end script queue. Start must come first in a test, because the game and the
 * player pointer are null until it has run. Frames then steps the game directly, so the task
 * manager is not updated and killed tasks are swept by hand. A second test poses the same player
 * through the rest command and through animations on the map's character object.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "escript/escript.h"
#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/chara/spawnplayer.h"
#include "game/field/maingame/cmaingametask.h"
#include "game/field/playerarrival.h"
#include "render/manager/crendermanager.h"
#include "rules/map/characterobject.h"
#include "rules/map/farmmapmanager.h"
#include "rules/map/mapscene.h"
#include "rules/scenes/farmmain.h"
#include "rules/script/scripttable.h"
#include "storage/playdata/cplaydata.h"
#include "storage/scene/scenefactory.h"
#include "sys/input/cperipheral.h"
#include "sys/task/ctaskmng.h"

namespace {

// The player's twin, with the items it was made to eat.
class WakingPlayer : public CPlayer {
public:
    // Records the item and still runs the real eating, so a test can check both the list and the
    // action that follows.
    void StartEventEat(int32_t item) override
    {
        eaten.push_back(item);
        CPlayer::StartEventEat(item);
    }
    std::vector<int32_t> eaten;
};

class ReportTask : public pel::CTask {};

// The main game over the live map with the characters' own manager, so the
// pause reaches the player.
class BedPhaseTest : public ::testing::Test {
protected:
    BedPhaseTest()
    {
        const std::vector<uint8_t> empty = escript::BuildDataFile({});
        ScriptTable::Load(empty.data(), empty.size());
        pel::CTaskMng::SetTaskFactory(&pel::CreateSceneTask);
        pel::CTaskMng::SetTaskFactoryWithParam(&pel::CreateSceneTaskWithParam);
        // The factory finds the task by its id, so the phase gets a task with no behaviour of its
        // own, which stays until the test kills it.
        pel::RegisterSceneTask(CMainGameTask::kIncomeTaskId, []() -> pel::CTask* { return new ReportTask(); });
        CCharaMng::Create();
        CreateRenderManager();
    }
    ~BedPhaseTest() override
    {
        // The game goes while the character and render managers it was built over still exist.
        game.reset();
        delete CCharaMng::GetInstance();
        delete CRenderManager::GetInstance();
        pel::UnregisterSceneTask(CMainGameTask::kIncomeTaskId);
        pel::CTaskMng::SetTaskFactory(nullptr);
        pel::CTaskMng::SetTaskFactoryWithParam(nullptr);
        // The arrival position is global, so it would otherwise carry over into the next test.
        ClearPlayerPosition();
    }
    // The new-game flag and the player class have to be set before the task is built. The player
    // is looked up after that, once the game has made its map object.
    void Start()
    {
        playdata.Profile().newGame = 1;
        charatest::MakePlayersAs<WakingPlayer>(CCharaMng::GetInstance());
        game = std::make_unique<CMainGameTask>();
        player = charatest::ActivePlayerAs<WakingPlayer>();
        ASSERT_NE(player, nullptr);
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) game->Update(1.0f / 60.0f);
    }
    void Press(uint32_t bits) { peripheral.GetPadState(0)->SetState(0, bits, bits, 0, 0); }
    FARMMAIN::MAP::FarmMainMapManager_Implement& Map() { return *game->GetMapScene()->GetMapManager(); }
    // Whether the day end, were it reached now, would queue the report.
    bool DayEndReports()
    {
        // This really runs the day end, and a queued entry may stay in queue 1 for a later call to
        // find. That is why the calls expected to be false come before the one expected to be
        // true.
        Map().EndDayWithReport();
        const auto& queue = FARMMAIN::FarmMain::GetInstance()->GetScriptQueue(1);
        return std::any_of(queue.begin(), queue.end(), [](const auto& e) { return e.script == 1453; });
    }

    pel::CTaskMng tasks;
    pel::CPeripheral peripheral;
    CPlaydata playdata;
    // Borrowed, not owned. It is looked up again after the night, since the player may be another
    // object by then.
    WakingPlayer* player = nullptr;
    std::unique_ptr<CMainGameTask> game;
};

TEST_F(BedPhaseTest, SleepingGoesToBedThenEatsAtWakeUpWithoutTheReportScript)
{
    Start();
    game->ChangePhase(&CMainGameTask::BedPhase);
    Frames(1);
    // One frame with the bit down and one with it up take the phase from its entry to the player
    // going to bed.
    Press(0x800);
    Frames(1);
    Press(0);
    Frames(1);
    EXPECT_EQ(player->GetEventAction(), &CPlayer::GoToBedAction);
    EXPECT_TRUE(player->IsInDayEndState());
    Frames(5);
    EXPECT_EQ(player->GetEventAction(), &CPlayer::GoToBedAction) << "the pause has not put the event move in its place";
    EXPECT_TRUE(player->TestStateBit(CCharaBase::kBitAirborne)) << "on its way onto the bed";
    EXPECT_FALSE(DayEndReports());

    // Waits at most 200 frames, a little over three seconds, and stops as soon as the task exists,
    // so the test does not depend on the exact length of the walk to bed.
    for (int i = 0; i < 200 && !pel::CTaskMng::ExistsTask(CMainGameTask::kIncomeTaskId); ++i) Frames(1);
    ASSERT_TRUE(pel::CTaskMng::ExistsTask(CMainGameTask::kIncomeTaskId));
    pel::CTaskMng::KillTaskById(CMainGameTask::kIncomeTaskId);
    pel::CTaskMng::Sweep();
    Frames(2);
    ASSERT_EQ(game->GetWork().step, 16);
    player = charatest::ActivePlayerAs<WakingPlayer>();
    ASSERT_NE(player, nullptr);
    // Comparing the whole list shows that item 92 was started once and that nothing else was
    // eaten.
    EXPECT_EQ(player->eaten, (std::vector<int32_t>{92}));
    EXPECT_EQ(player->GetEventAction(), &CPlayer::EventEatAction);
    EXPECT_TRUE(player->IsInDayEndState());
    EXPECT_FALSE(DayEndReports());

    // Out of both, the day end reports again.
    player->Resume();
    player->RequestAction(&CPlayer::EventMoveAction);
    EXPECT_TRUE(DayEndReports());
}

TEST_F(BedPhaseTest, TheRestCommandAndTheBathAnimationsPoseThePlayer)
{
    Start();
    game->GetMapScene()->PlayerStartRest();
    EXPECT_TRUE(player->TestStateBit(CPlayer::kBitSpecialPose));
    EXPECT_FLOAT_EQ(player->GetHeightOffset(), -2.5f);
    // Map object 0 shares its pose with the player: animation 2646 clears the pose bit and brings
    // the height offset from -2.5 back to 0, and 242 sets the bit again.
    auto* boy = dynamic_cast<FARMMAIN::MAP::CharacterObject*>(Map().GetObject(0));
    ASSERT_NE(boy, nullptr);
    boy->PlayAnimation(2646);
    EXPECT_FALSE(player->TestStateBit(CPlayer::kBitSpecialPose));
    EXPECT_FLOAT_EQ(player->GetHeightOffset(), 0.0f);
    boy->PlayAnimation(242);
    EXPECT_TRUE(player->TestStateBit(CPlayer::kBitSpecialPose));
}

} // namespace
