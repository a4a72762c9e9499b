// The calendar in a running main game: the event command opens it behind
// the main game's fade, once, and cancel gives the field back.
#include <gtest/gtest.h>

#include <vector>

#include "calendarfixture.h"
#include "escript/escript.h"
#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/chara/spawnplayer.h"
#include "game/field/ctaskbg.h"
#include "game/field/maingame/cmaingametask.h"
#include "game/field/playerarrival.h"
#include "game/scenes/hud/cmainscene.h"
#include "render/manager/crendermanager.h"
#include "render/post/cshadowmap.h"
#include "rules/script/commandtable.h"
#include "rules/script/cplayerfarm.h"
#include "rules/script/scripttable.h"
#include "storage/playdata/cplaydata.h"
#include "sys/input/padbits.h"

namespace calendartest {
namespace {

constexpr uint32_t kOpenCalendarCommand = 189;

// The cast gives null when no main game runs or when the instance is another type, so the test
// asserts the result before using it.
CMainGameTask* RunningGame() { return dynamic_cast<CMainGameTask*>(CTaskMainGame::GetInstance()); }

class CalendarInGameTest : public CalendarTest {
protected:
    void SetUp() override
    {
        CalendarTest::SetUp();
        // The main game makes its own conversation scene and deletes it.
        talk.reset();
        const std::vector<uint8_t> empty = escript::BuildDataFile({});
        ScriptTable::Load(empty.data(), empty.size());
        // Each button is bound to the bit of its own number, for example button 3 to 1 << 3 = 8,
        // so a press in the test needs no user settings. TearDown puts an empty source back.
        pel::SetButtonBindingSource({[](int button) { return 1u << button; }, [](int) { return uint8_t{0}; }});
        CCharaMng::Create();
        CreateRenderManager();
        // The background task is a member of the fixture, so the global pointer to it has to be
        // cleared in TearDown before the fixture goes away.
        CTaskBG::SetInstance(&bg);
        CMainGameTask::RegisterSceneTask();
    }
    void TearDown() override
    {
        // The calendar and the main game are killed and swept first, while the managers they were
        // started with still exist; the deletes below come after that.
        pel::CTaskMng::KillTasksById(CCalendarScene::kTaskId);
        pel::CTaskMng::KillTasksById(CMainGameTask::kTaskId);
        pel::CTaskMng::Sweep();
        CTaskBG::SetInstance(nullptr);
        delete CShadowMap::GetInstance();
        delete CCharaMng::GetInstance();
        delete CRenderManager::GetInstance();
        pel::UnregisterSceneTask(CMainGameTask::kTaskId);
        pel::SetButtonBindingSource({});
        ClearPlayerPosition();
        CalendarTest::TearDown();
    }
    // Looks the handler up in the command table and runs it on a fresh script object over the
    // fixture's data, so the result is the handler's own return value.
    int32_t RunCommand()
    {
        FARMMAIN::cPlayerFarm script(&data);
        return FARMMAIN::Commands::Find(kOpenCalendarCommand)(script);
    }
    int CountCalendars() const
    {
        int n = 0;
        // The lambda captures nothing, so the counter travels through the user pointer and is
        // raised once for each task with the calendar's id.
        pel::CTaskMng::ForEachTaskWithId(
            CCalendarScene::kTaskId, [](pel::CTask*, void* user) { ++*static_cast<int*>(user); }, &n);
        return n;
    }

    CTaskBG bg;
    CPlaydata playdata;
};

TEST_F(CalendarInGameTest, TheCommandOpensTheCalendarOnceBehindTheFadeAndCancelResumesTheField)
{
    new CMainScene();
    playdata.Profile().newGame = 1;
    charatest::MakePlayersAs<CPlayer>(CCharaMng::GetInstance());
    ASSERT_NE(pel::CTaskMng::CreateTask(CMainGameTask::kTaskId, 10), nullptr);
    CMainGameTask* game = RunningGame();
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->GetPhase(), &CMainGameTask::FieldPhase);
    // Read before the calendar opens, because the calendar sets its own repeat timing; the last
    // check compares against this value.
    const uint32_t fieldDelay = Pad().GetKeyRepeatDelay();

    // The command returns 1 and moves the game into the fade phase at once, while the calendar
    // task appears some frames later.
    EXPECT_EQ(RunCommand(), 1);
    EXPECT_EQ(game->GetPhase(), &CMainGameTask::OverlaySceneFadePhase);
    // The limit of 30 frames turns a fade that does not end into a failed assertion instead of an
    // endless loop.
    for (int n = 0; n < 30 && !Alive(CCalendarScene::kTaskId); ++n) Frame();
    ASSERT_TRUE(Alive(CCalendarScene::kTaskId));
    // The page is looked at only after the archives have loaded and two more frames have run, as
    // the scene builds it over several frames.
    Pump([] { return pel::CArcMng::GetInstance()->IsAllLoaded(); });
    Frames(2);
    ASSERT_NE(Page(), nullptr);
    EXPECT_EQ(Pad().GetKeyRepeatDelay(), CCalendarScene::kRepeatDelay);
    EXPECT_EQ(Pad().GetKeyRepeatInterval(), CCalendarScene::kRepeatInterval);
    ASSERT_NE(Scene()->GetButtonGuide(), nullptr);
    EXPECT_EQ(Scene()->GetButtonGuide()->m_types.front(), CCalendarScene::kGuideType);
    DrawFrame();

    // A second command while the calendar runs also returns 1, so the return value cannot tell the
    // two cases apart. The unchanged phase and the count of one calendar are what show that
    // nothing new started.
    const auto phase = game->GetPhase();
    EXPECT_EQ(RunCommand(), 1);
    EXPECT_EQ(game->GetPhase(), phase) << "a calendar already runs";
    Frame();
    EXPECT_EQ(CountCalendars(), 1);

    Press(pel::kPadCancel);
    EXPECT_FALSE(Alive(CCalendarScene::kTaskId));
    // The calendar is gone right after the press, but the game may need further frames to reach
    // its field phase, again at most 30 here.
    for (int n = 0; n < 30 && game->GetPhase() != &CMainGameTask::FieldPhase; ++n) Frame();
    EXPECT_EQ(game->GetPhase(), &CMainGameTask::FieldPhase);
    EXPECT_EQ(Pad().GetKeyRepeatDelay(), fieldDelay);
}

} // namespace
} // namespace calendartest
