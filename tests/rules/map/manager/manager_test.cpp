/*
 * Checks the map manager as a whole: its registration, object table, freezing, farm tile buffer,
 * messages, moles and ball removal. Tests prepare game data, map rows and objects first, because
 * Build constructs the manager from them, and then drive it with Frames or direct calls. Results
 * show up in the object table, the main scene's script queues and the game data. Several tests
 * destroy the manager early to see what it leaves behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "managerfixture.h"
#include "rules/map/bgmanager.h"
#include "rules/map/boyobject.h"
#include "rules/map/mapmessages.h"
#include "rules/state/livegame.h"
#include "sys/appsystem/pendingservices.h"

using namespace managertest;
using FARMMAIN::ScriptQueueEntry;
using FARMMAIN::MAP::BgManager;
using FARMMAIN::MAP::MapManager;
using Queue = std::vector<ScriptQueueEntry>;

namespace {

// Every cell of the farm's summer row solid.
class FarmRowTest : public ManagerTest {
protected:
    // Every entry of the 128 by 88 index grid is 0 and so names the only cell kind, the solid one.
    // The grid is a member because the row keeps just a pointer to it.
    FarmRowTest() : indexes(std::size_t{128} * 88, 0)
    {
        MapInfoRow& farm = rows[0];
        farm.cellTable = solidCell;
        farm.indexGrid = indexes.data();
        farm.width = 128;
        farm.height = 88;
        farm.cellKindCount = 1;
    }

    const uint8_t solidCell[6] = {1, 0, 0, 0, 0, 0};
    std::vector<uint8_t> indexes;
};

bool AllZero(const FARMMAIN::MAP::FarmTileMap& tiles)
{
    return std::all_of(tiles.cells.begin(), tiles.cells.end(), [](uint8_t b) { return b == 0; });
}

// Entering writes the action's id and leaving writes -1 - id, so even leaving action 0, written as
// -1, differs from entering it.
class CountingMole : public CMoleAction {
public:
    CountingMole(int kind, std::vector<int>& journal) : CMoleAction(kind), m_journal(journal) {}
    void Enter(CObjMole&) override { m_journal.push_back(GetId()); }
    void Leave(CObjMole&) override { m_journal.push_back(-1 - GetId()); }

private:
    std::vector<int>& m_journal;
};

} // namespace

TEST_F(ManagerTest, RegistersItselfWhileItLives)
{
    Build();
    EXPECT_EQ(MapManager::GetInstance(), manager.get());
    EXPECT_EQ(BgManager::GetCurrent(), &manager->GetBgManager());
    EXPECT_EQ(FARMMAIN::MAP::FindMapObject(0), manager->GetObject(0));
    EXPECT_NE(FARMMAIN::MAP::FindBoyObject(), nullptr) << "index 0 is the player";
    EXPECT_EQ(manager->GetMapId(), 30);
    manager.reset();
    EXPECT_EQ(MapManager::GetInstance(), nullptr);
    EXPECT_EQ(BgManager::GetCurrent(), nullptr);
}

TEST_F(ManagerTest, ObjectTableKeepsToItsIndexes)
{
    CountingObject*& object = Place(40, 30);
    Build();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetTableIndex(), 40);
    EXPECT_EQ(manager->GetObject(40), object);
    EXPECT_EQ(manager->GetObject(41), nullptr) << "no builder, no object";
    // Indexes outside the table give null on lookup, and spawning or deleting at them does
    // nothing.
    for (int bad : {-1, 116, 1000}) {
        EXPECT_EQ(manager->GetObject(bad), nullptr) << bad;
        manager->SpawnObject(bad);
        manager->DeleteObject(bad);
    }
    manager->DeleteObject(41);
    EXPECT_EQ(manager->GetObject(40), object) << "an empty entry deletes nothing";
    manager->DeleteObject(40);
    EXPECT_EQ(manager->GetObject(40), nullptr);
    // The builder stays in place after a delete, so the entry can be filled again.
    manager->SpawnObject(40);
    EXPECT_NE(manager->GetObject(40), nullptr);
}

TEST_F(ManagerTest, TimeStopAtConstructionKeepsAllButThePlayerInTheEvent)
{
    CountingObject*& villager = Place(5, 30);
    // The lock is set before Build because the constructor reads it. Unlike Freeze, which also
    // takes the player, it leaves object 0 free.
    data.eventLock = 1;
    Build();
    EXPECT_FALSE(manager->IsFrozen());
    EXPECT_FALSE(manager->GetObject(0)->IsEventControlled());
    EXPECT_TRUE(villager->IsEventControlled());
}

TEST_F(ManagerTest, FreezeAndUnfreeze)
{
    CountingObject*& villager = Place(5, 30);
    Build();
    manager->Freeze();
    EXPECT_TRUE(manager->IsClockStopped());
    EXPECT_TRUE(villager->IsEventControlled());
    EXPECT_TRUE(manager->GetObject(0)->IsEventControlled());
    manager->Unfreeze();
    EXPECT_FALSE(manager->IsClockStopped());
    EXPECT_FALSE(villager->IsEventControlled());
    EXPECT_FALSE(manager->GetObject(0)->IsEventControlled());
}

TEST_F(FarmRowTest, FarmBufferIsBuiltOffTheFarm)
{
    Build(2);
    // Map 2 is the farm itself, whose cells are live in the background manager, so the separate
    // farm buffer stays zero. On another map the buffer is filled from the farm's row.
    EXPECT_TRUE(AllZero(manager->GetFarmTileMap()));
    Build(30);
    EXPECT_FALSE(AllZero(manager->GetFarmTileMap()));
    EXPECT_EQ(manager->GetFarmTileMap().cells[0], 1);
}

TEST_F(FarmRowTest, MapDataByMap)
{
    Build(30);
    EXPECT_FALSE(manager->GetMapData(573).HasCells());
    EXPECT_FALSE(manager->GetMapData(-1).HasCells());
    const FARMMAIN::MAP::CollisionMapView farm = manager->GetMapData(2);
    // Away from the farm, map 2 is answered from the built buffer, which has no kind table. Once
    // the farm is the current map, the answer is no longer that buffer.
    EXPECT_EQ(farm.cells, manager->GetFarmTileMap().cells.data());
    EXPECT_EQ(farm.kinds, nullptr);
    EXPECT_EQ(farm.width, 128);
    EXPECT_EQ(farm.height, 88);
    EXPECT_EQ(manager->GetMapData(30).cells, manager->GetBgManager().View().cells) << "the current map";
    Build(2);
    EXPECT_NE(manager->GetMapData(2).cells, manager->GetFarmTileMap().cells.data()) << "the farm shown live";
    // Map sizes are in pixels at 8 to a cell: 1024 wide and 704 high.
    EXPECT_EQ(manager->GetMapWidth(2), 128 * 8);
    EXPECT_EQ(manager->GetMapHeight(2), 88 * 8);
}

TEST_F(ManagerTest, ShowMessageQueuesOnTheMainScene)
{
    Build();
    // Queue numbers 3 and -1 are refused, and the message is dropped, not moved to another queue.
    manager->ShowMessage({1200, 7}, 3);
    manager->ShowMessage({1201, 0}, -1);
    for (int q = 0; q < FarmMain::kScriptQueueCount; ++q) {
        EXPECT_TRUE(main.GetScriptQueue(q).empty()) << q;
    }
    manager->ShowMessage({1200, 7}, 1);
    EXPECT_EQ(main.GetScriptQueue(1), (Queue{{1200, 7}}));
}

TEST_F(ManagerTest, StepMilestoneReachesTheRunningManager)
{
    Build();
    FARMMAIN::ScopedLiveGame live(&data);
    data.player.rucksack.AddTool(FARMMAIN::PlayerRecord::kStepCounterTool, 1);
    // The next step makes 10000, which queues message 1140. The step counter tool is added first
    // and the game data made live.
    data.player.SetStepCount(9999);
    data.player.AddStep();
    EXPECT_EQ(main.GetScriptQueue(1), (Queue{{1140, 0}}));
    manager.reset();
    const FARMMAIN::MAP::MessageRequest request{1141, 0};
    // The free function may be called with no manager; the message is lost and the queue keeps its
    // one entry.
    FARMMAIN::MAP::ShowMessage(&request, 1);
    EXPECT_EQ(main.GetScriptQueue(1).size(), 1u) << "nothing without a manager";
}

TEST_F(ManagerTest, ApplicationFieldMessageLandsOnQueueZero)
{
    FakeMainGame game;
    game.scene = &scene;
    appsystem_pending::ShowMessage(&game, 1436, 0);
    EXPECT_TRUE(main.GetScriptQueue(0).empty()) << "no manager yet";
    Build();
    appsystem_pending::ShowMessage(&game, 1436, 0);
    EXPECT_EQ(main.GetScriptQueue(0), (Queue{{1436, 0}}));
    // A game without a scene and a null game are both accepted and queue nothing, so the count
    // stays at 1.
    game.scene = nullptr;
    appsystem_pending::ShowMessage(&game, 1436, 0);
    appsystem_pending::ShowMessage(nullptr, 1436, 0);
    EXPECT_EQ(main.GetScriptQueue(0).size(), 1u);
}

TEST_F(ManagerTest, MolesRiseWaitAndSink)
{
    FakeObjects objects;
    FakeMole mole;
    std::vector<int> journal;
    for (int kind : {0, 1, 2, 3}) {
        mole.AddAction(std::make_unique<CountingMole>(kind, journal));
    }
    objects.mole = &mole;
    CObjMng::SetInstance(&objects);
    Build();
    // Both slots are made active, but slot 0 has no mole behind it and is freed on the first
    // frame, while slot 1 starts to rise.
    auto& dropped = *manager->GetMoleSlot(0);
    auto& live = *manager->GetMoleSlot(1);
    EXPECT_EQ(manager->GetMoleSlot(4), nullptr);
    dropped.state = live.state = FarmMainMapManager_Implement::MoleSlot::kActive;
    mole.playing = 0;
    Frames(1);
    EXPECT_EQ(dropped.state, FarmMainMapManager_Implement::MoleSlot::kFree) << "its model is gone";
    EXPECT_EQ(live.phase, FarmMainMapManager_Implement::MoleSlot::kRising);
    // A playing value of -1 lets the rising and sinking phases end; other values, such as 0 and 2
    // here, keep them going.
    mole.playing = -1;
    Frames(1);
    EXPECT_EQ(live.phase, FarmMainMapManager_Implement::MoleSlot::kWaiting);
    EXPECT_EQ(live.countdown, 240);
    EXPECT_EQ(journal, std::vector<int>{1});
    // The countdown starts at 240, so after 239 frames one is left and the next frame starts the
    // sinking.
    Frames(239);
    EXPECT_EQ(live.phase, FarmMainMapManager_Implement::MoleSlot::kWaiting);
    mole.playing = 2;
    Frames(1);
    EXPECT_EQ(live.phase, FarmMainMapManager_Implement::MoleSlot::kSinking);
    Frames(3);
    EXPECT_EQ(live.state, FarmMainMapManager_Implement::MoleSlot::kActive);
    mole.playing = -1;
    Frames(1);
    EXPECT_EQ(live.state, FarmMainMapManager_Implement::MoleSlot::kFree);
    // Action 1 is entered for the wait, left (-2) for action 2 while sinking, and action 2 is left
    // (-3) for action 1 as the slot is freed.
    EXPECT_EQ(journal, (std::vector<int>{1, -2, 2, -3, 1}));
    // The manager belongs to the fixture and would outlive the local mole and object fakes, so it
    // goes before they do.
    manager.reset();
    CObjMng::SetInstance(nullptr);
}

TEST_F(ManagerTest, BallRemovalWaitsForTheNextFrame)
{
    CountingObject*& ball = Place(89, 30);
    data.player.ballFlag = 1;
    Build();
    // The request is only noted here. The next frame deletes object 89 and clears the player's
    // ball flag.
    manager->RequestBallRemoval(0);
    EXPECT_NE(manager->GetObject(89), nullptr);
    Frames(1);
    EXPECT_EQ(manager->GetObject(89), nullptr);
    EXPECT_EQ(data.player.ballFlag, 0);
    (void)ball;
}

TEST_F(ManagerTest, BallRemovalStillAskedForWhenTheManagerGoes)
{
    data.player.ballFlag = 1;
    Build();
    manager->RequestBallRemoval(0);
    // No frame runs after the request, so the destructor has to clear the flag; otherwise the game
    // data would still claim a ball.
    manager.reset();
    EXPECT_EQ(data.player.ballFlag, 0);
}

TEST_F(ManagerTest, PlainAnswers)
{
    Build();
    EXPECT_EQ(manager->GetUnusedItemA(), 421);
    EXPECT_EQ(manager->GetUnusedItemB(), 421);
    EXPECT_EQ(manager->GetWeatherToday(), &data.weatherToday);
    EXPECT_EQ(manager->GetWeatherTodayAgain(), &data.weatherToday);
    EXPECT_EQ(manager->GetObjectForwarded(0), manager->GetObject(0));
    EXPECT_NE(manager->GetOverlayList(), nullptr);
    EXPECT_NE(manager->GetSpriteFile2(), manager->GetSpriteFile3());
    manager->SetScroll(16, 24);
    EXPECT_EQ(manager->GetScrollX(), 16);
    EXPECT_EQ(manager->GetScrollY(), 24);
}
