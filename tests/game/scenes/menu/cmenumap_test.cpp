// The map page on tab 5 of the real field menu, run through task 1000: how
// long the page may not be left around a map scene, and the map window's
// two buttons starting the map tasks behind the fade. The map tasks are
// stand-ins that the scene factory counts.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/field/ctaskmaingame.h"
#include "game/scenes/menu/cmenumap.h"
#include "game/scenes/menu/cmenuscene.h"
#include "game/scenes/menu/startmenuscene.h"
#include "game/scenes/scenerunner.h"
#include "render/fade/ctaskfade.h"
#include "storage/scene/scenefactory.h"
#include "sys/input/padbits.h"
#include "sys/sound/soundids.h"

namespace menumaptest {
namespace {

using scenerunner::FlatLayout;

// Both ids must be compile-time constants, because they are used as template arguments of MakeMap
// below.
constexpr int kTownTask = CMapObj_map_window_02::kTownMapTask;
constexpr int kFarmTask = CMapObj_map_window_02::kFarmMapTask;

// The map tasks the factory made, by id.
std::vector<int> g_made;

// Adds nothing to the base task. The tests need only a task that stays alive under a map id until
// it is killed.
class StandInMap : public pel::CTask {};

// The id is a template parameter because the registered function takes no arguments. Each
// instantiation is thus a separate function that knows which map it records.
template <int Id>
pel::CTask* MakeMap()
{
    g_made.push_back(Id);
    return new StandInMap;
}

class MapGame : public CTaskMainGame {
public:
    // Creates the task at once with priority 100 and ignores both flags, so no fade is started
    // from here.
    pel::CTask* OpenSceneWithFade(int32_t taskId, int32_t param, bool, bool) override
    {
        return pel::CTaskMng::CreateTaskWithParam(taskId, param, 100);
    }
};

class MenuMapTest : public scenerunner::SceneRunner {
protected:
    void SetUp() override
    {
        SceneRunner::SetUp();
        AddLayout(CMapObj_map_window_02::kModelName, FlatLayout(7, {}));
        AddLayout(CMapObj_mapwin_button::kModelName, FlatLayout(9, {2, 3, 8}));
        AddLayout(CMapBaseObj::kModelName, FlatLayout(2, {}));
        LoadLayouts();
        // The list is a global that outlives the fixture, so entries from an earlier test would
        // otherwise be counted in this one.
        g_made.clear();
        CMenuSceneTask::RegisterSceneTask();
        pel::RegisterSceneTask(kTownTask, &MakeMap<kTownTask>);
        pel::RegisterSceneTask(kFarmTask, &MakeMap<kFarmTask>);
        CTaskMainGame::SetInstance(&mainGame);
        fade = std::make_unique<pel::CTaskFade>();
        // The pointer is not kept: the scene is reached through GetInstance() from here on, and
        // TearDown deletes it that way.
        new CMenuScene();
    }
    // Undoes SetUp from the tasks outwards. They are killed and swept while the scene, the fade
    // and the game object still exist, and the instance pointer is cleared before the mainGame
    // member goes away.
    void TearDown() override
    {
        for (int id : {CMenuScene::kTaskId, kTownTask, kFarmTask}) pel::CTaskMng::KillTasksById(id);
        pel::CTaskMng::Sweep();
        delete CMenuScene::GetInstance();
        fade.reset();
        CTaskMainGame::SetInstance(nullptr);
        for (int id : {CMenuScene::kTaskId, kTownTask, kFarmTask}) pel::UnregisterSceneTask(id);
        SceneRunner::TearDown();
    }

    // Opens the menu on the map tab and lets the map window take input.
    void OpenMap()
    {
        StartMenuScene(0);
        ASSERT_TRUE(Alive(CMenuScene::kTaskId));
        Frames(2);
        CMenuScene::GetInstance()->SelectTab(CMenuScene::kTabMap);
        Frames(20);
        ASSERT_NE(Page(), nullptr);
        // Drops the sounds made while opening, so a test sees only those its own input causes.
        sound.plays.clear();
    }
    CMenuMap* Page() { return CMenuMap::GetInstance(); }
    CMapObj_map_window_02* Window()
    {
        return dynamic_cast<CMapObj_map_window_02*>(Page()->GetChild(CMenuMap::kMapWindow));
    }
    CMapObj_mapwin_button* Button(size_t i)
    {
        return dynamic_cast<CMapObj_mapwin_button*>(Window()->GetItems().at(i).get());
    }
    int Tab() { return CMenuScene::GetInstance()->GetTab(); }
    // The menu is gone once its task has ended.
    bool MenuClosed()
    {
        // The task does not vanish within the closing press, so it gets two frames to end before
        // the check.
        Frames(2);
        return !Alive(CMenuScene::kTaskId);
    }

    MapGame mainGame;
    std::unique_ptr<pel::CTaskFade> fade;
};

TEST_F(MenuMapTest, WithNoMapSceneEverOpenedThePageIsLeftAtOnce)
{
    OpenMap();
    EXPECT_EQ(Tab(), CMenuScene::kTabMap);
    EXPECT_TRUE(Page()->CanLeave());
    Press(pel::kPadCancel);
    EXPECT_TRUE(MenuClosed());
}

TEST_F(MenuMapTest, ForFifteenFramesAfterBlockLeaveCancelDoesNotClose)
{
    OpenMap();
    Page()->BlockLeave();
    // With a block of 15, presses 0 to 14 are all refused and the sixteenth, after the loop,
    // closes the menu. This relies on Press advancing exactly one frame.
    for (int frame = 0; frame < CMenuMap::kBlockFrames; ++frame) {
        Press(pel::kPadCancel);
        ASSERT_TRUE(Alive(CMenuScene::kTaskId)) << frame;
    }
    // No map task is alive, so the refusals above came from the countdown alone.
    EXPECT_FALSE(Alive(kTownTask));
    Press(pel::kPadCancel);
    EXPECT_TRUE(MenuClosed());
}

TEST_F(MenuMapTest, WhileAMapTaskLivesThePageCannotBeLeft)
{
    // The second round can open the menu again because the first ends with it closed.
    for (int id : {kTownTask, kFarmTask}) {
        OpenMap();
        Create(id);
        // Thirty frames outlast the 15-frame block, so only the living task can still be holding
        // the page.
        Frames(30, {pel::kPadCancel, {}, std::nullopt});
        EXPECT_FALSE(Page()->CanLeave()) << id;
        EXPECT_TRUE(Alive(CMenuScene::kTaskId)) << id;
        pel::CTaskMng::KillTasksById(id);
        // One frame passes between the kill and the cancel, so that the page can notice the task
        // is gone.
        Frame();
        Press(pel::kPadCancel);
        EXPECT_TRUE(MenuClosed()) << id;
    }
}

TEST_F(MenuMapTest, ForFiveFramesAfterTheSceneClosedNeitherCancelNorTabsAct)
{
    OpenMap();
    Page()->OnMapSceneClosed();
    EXPECT_EQ(Page()->GetLeaveBlock(), CMenuMap::kClosedBlockFrames);
    for (int frame = 0; frame < CMenuMap::kClosedBlockFrames; ++frame) {
        // Even frames try the tab change and odd ones the cancel. With five frames that is R1 on
        // 0, 2 and 4, and cancel on 1 and 3.
        Press(frame % 2 == 0 ? pel::kPadR1 : pel::kPadCancel);
        ASSERT_EQ(Tab(), CMenuScene::kTabMap) << frame;
        ASSERT_TRUE(Alive(CMenuScene::kTaskId)) << frame;
    }
    Press(pel::kPadR1);
    EXPECT_EQ(Tab(), CMenuScene::kTabFriend);
}

TEST_F(MenuMapTest, DecidingTheTownMapStartsItsTaskBehindTheFade)
{
    OpenMap();
    ASSERT_TRUE(Window()->HasState());
    Press(pel::kPadDecide);
    ASSERT_EQ(g_made, std::vector<int>{kTownTask});
    EXPECT_EQ(pel::CTaskMng::GetTaskPriority(kTownTask), CMapObj_map_window_02::kMapTaskPriority);
    // The frame that decided already took one frame off the block.
    EXPECT_EQ(Page()->GetLeaveBlock(), CMenuMap::kBlockFrames - 1);
    // The map task already exists at this point although the fade is still closing: creation does
    // not wait for black.
    EXPECT_TRUE(fade->IsOnTop());
    EXPECT_TRUE(fade->IsClosing());
    EXPECT_FALSE(fade->GetReverseToClear());
    EXPECT_EQ(fade->GetType(), pel::CTaskFade::kToBlack);
    EXPECT_EQ(fade->GetFrames(), CMapObj_map_window_02::kFadeFrames);
    EXPECT_EQ(fade->GetCodeA(), 31);
    EXPECT_EQ(fade->GetCodeB(), 31);
    EXPECT_EQ(fade->GetDelay(), 0);
    EXPECT_FALSE(fade->IsDone());
    EXPECT_EQ(sound.Ids(), std::vector<uint32_t>{SE_DECIDE});
    EXPECT_TRUE(Page()->GetChild(CMenuMap::kBaseWindow)->IsActive());

    // A second tap finds the window no longer taking input.
    EXPECT_EQ(Button(0)->OnTap(), 1);
    // The tap returned 1 although it started nothing, so the return value alone proves little. The
    // extra frames would reveal a task made late.
    Frames(3);
    EXPECT_EQ(g_made, std::vector<int>{kTownTask});
}

TEST_F(MenuMapTest, AfterTheSceneClosedTheWindowReopensOnTheChosenButton)
{
    OpenMap();
    // Moves from button 0, the town map, to button 1, the farm map.
    Press(pel::kPadDown);
    Press(pel::kPadDecide);
    ASSERT_EQ(g_made, std::vector<int>{kFarmTask});
    EXPECT_FALSE(Window()->HasState());
    pel::CTaskMng::KillTasksById(kFarmTask);
    Frame();
    // Called by hand, since StandInMap never reports its own end. The 20 frames that follow cover
    // both the five-frame leave block and the reopening of the window.
    Page()->OnMapSceneClosed();
    Frames(20);
    EXPECT_TRUE(Window()->HasState());
    // The index survives the closing and reopening, so the farm button is still the selected one.
    EXPECT_EQ(Window()->GetListIndex(), 1);
    EXPECT_FALSE(Page()->GetChild(CMenuMap::kBaseWindow)->IsActive());
    // Taking input again: the town map this time.
    Press(0x10);
    Press(pel::kPadDecide);
    EXPECT_EQ(g_made, (std::vector<int>{kFarmTask, kTownTask}));
}

TEST_F(MenuMapTest, AButtonWithoutAnEventDoesNothingSilently)
{
    OpenMap();
    const CMapObj_mapwin_button::Entry none{false, 6000390, -1};
    // Built on the stack and tapped directly. It is not among the window's items, so pad input
    // could not reach it.
    CMapObj_mapwin_button button(CMenuScene::GetInstance(), Window(), none);
    EXPECT_EQ(button.OnTap(), 0);
    Frames(3);
    EXPECT_TRUE(sound.plays.empty());
    EXPECT_TRUE(g_made.empty());
    // Zero shows that the tap did not call BlockLeave either, so the page stays free to be left.
    EXPECT_EQ(Page()->GetLeaveBlock(), 0);
}

} // namespace
} // namespace menumaptest
