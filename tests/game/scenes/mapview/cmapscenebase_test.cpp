// The map scene base as task 2600: the fade out that stops the field
// tasks, the fade in once the view is ready, the leave on cancel that
// restores them, the two-choice window, and the places' touch events.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/scenes/menu/cmenuscene.h"
#include "game/scenes/menu/startmenuscene.h"
#include "game/scenes/shopkit/cshopobjzakkawindow04.h"
#include "mapscenefixture.h"
#include "sys/input/ccontrollerold.h"
#include "sys/sound/soundids.h"
#include "ui/cuibutton.h"
#include "ui/cuishopmodel.h"

namespace mapscenetest {
namespace {

// Two stop bits, 1 and 2, as one mask. Comparing StopBits with 3 fails for a task that holds just
// one of them, so a half-stopped field task is caught.
constexpr uint32_t kBoth = 3;

TEST_F(MapSceneTest, FromAClearScreenItFadesOutStopsTheFieldAndFadesInWhenReady)
{
    StartFieldTasks();
    page = std::make_unique<CMenuMap>(nullptr, nullptr);
    // The background task holds one stop bit before the map opens, and the check after the fade
    // expects both on it: opening adds to the bits already there and does not toggle them.
    pel::CTaskMng::FindTask(CMapSceneBase::kBackgroundTask)->SetStopFlags(pel::CTask::kStopDraw);
    EXPECT_TRUE(Pad().m_digitalToStick == false);
    Open();
    ASSERT_NE(Scene(), nullptr);
    EXPECT_TRUE(Pad().m_digitalToStick);
    // Holding the view back separates the black screen from the fade in. With the view ready the
    // fade in could follow the stop at once, and the dark stretch checked below would not be seen.
    Scene()->viewReady = false;
    Step();
    // The 8-frame fade to black.
    EXPECT_TRUE(fade->IsOnTop());
    EXPECT_EQ(fade->GetType(), pel::CTaskFade::kToBlack);
    EXPECT_EQ(fade->GetFrames(), CMapSceneBase::kFadeFrames);
    EXPECT_TRUE(fade->IsClosing());
    EXPECT_FALSE(fade->GetReverseToClear());
    // The step above started the fade, so seven more leave it one frame short of its eight. The
    // field must run and the scene stay hidden until the screen is fully black, or the switch
    // would show; the next step does both.
    Steps(CMapSceneBase::kFadeFrames - 1);
    EXPECT_EQ(StopBits(CMapSceneBase::kMainGameTask), 0u);
    EXPECT_FALSE(Scene()->IsShown());
    Step();
    for (int id : kFieldTasks) EXPECT_EQ(StopBits(id), kBoth) << id;
    EXPECT_TRUE(Scene()->IsShown());
    EXPECT_EQ(page->GetLeaveBlock(), CMenuMap::kBlockFrames);
    // Dark until the view is ready.
    Steps(5);
    EXPECT_EQ(fade->GetType(), pel::CTaskFade::kToBlack);
    Scene()->viewReady = true;
    Step();
    EXPECT_EQ(fade->GetType(), pel::CTaskFade::kReverse);
    EXPECT_EQ(fade->GetFrames(), CMapSceneBase::kFadeFrames);
    EXPECT_TRUE(fade->GetReverseToClear());
    EXPECT_FALSE(fade->IsClosing());
    Steps(CMapSceneBase::kFadeFrames);
    EXPECT_EQ(Scene()->GetState(), &CMapSceneBase::OnIdle);
}

// The frame count tells the two fades apart: 15 belongs to the page's fade and kFadeFrames to the
// scene's own. Reading 15 before and after the stop proves that the scene waited on the running
// fade and did not restart it.
TEST_F(MapSceneTest, UnderThePagesOwnFadeNoSecondFadeStartsAndTheFieldStopsWhenItEnds)
{
    StartFieldTasks();
    fade->StartFade(pel::CTaskFade::kToBlack, 15, 31, 31, 0);
    Steps(3);
    Open();
    Step();
    EXPECT_EQ(fade->GetFrames(), 15);
    // This count ends one frame before the field stops, so the checks on either side of the next
    // step pin the stop to a single frame.
    Steps(15 - 5);
    EXPECT_EQ(StopBits(CMapSceneBase::kMainGameTask), 0u);
    Step();
    EXPECT_EQ(StopBits(CMapSceneBase::kMainGameTask), kBoth);
    EXPECT_EQ(fade->GetFrames(), 15);
    Step();
    EXPECT_EQ(fade->GetType(), pel::CTaskFade::kReverse);
    EXPECT_EQ(fade->GetFrames(), CMapSceneBase::kFadeFrames);

    // A dark screen whose fade is over: the field stops at once.
    pel::CTaskMng::KillTasksById(TestMapScene::kTaskId);
    // The scene was killed and not left through cancel, so the stop bits are cleared by hand. Bits
    // left over from the first half would let the check after reopening pass without the scene
    // doing anything.
    for (int id : kFieldTasks) pel::CTaskMng::FindTask(id)->ClearStopFlags(kBoth);
    fade->StartFade(pel::CTaskFade::kToBlack, 15, 31, 31, 0);
    Steps(15);
    ASSERT_TRUE(fade->IsDone());
    Open();
    Step();
    EXPECT_EQ(StopBits(CMapSceneBase::kMainGameTask), kBoth);
    EXPECT_EQ(fade->GetType(), pel::CTaskFade::kToBlack);
    Step();
    EXPECT_EQ(fade->GetType(), pel::CTaskFade::kReverse);
}

// The state alone does not make the scene leave. It sits in OnIdle, but while its idle flag is
// false three cancels in a row change no state and play no sound.
TEST_F(MapSceneTest, CancelWhileNotIdleDoesNothing)
{
    OpenToIdle();
    Scene()->idle = false;
    sound.plays.clear();
    for (int i = 0; i < 3; ++i) Step({pel::kPadCancel, {}, std::nullopt});
    EXPECT_EQ(Scene()->GetState(), &CMapSceneBase::OnIdle);
    EXPECT_TRUE(sound.plays.empty());
}

// Counted from the cancel, with a fade of 8: the same step enters OnClosing, step 1 starts the
// fade to black, step 9 restores the bits and hides the scene, step 10 starts the reverse fade and
// step 18 ends the task.
TEST_F(MapSceneTest, LeavingRestoresTheSavedBitsAndTheMainGamesCamera)
{
    StartFieldTasks();
    page = std::make_unique<CMenuMap>(nullptr, nullptr);
    // A menu task stopped before stays so.
    pel::CTaskMng::FindTask(CMapSceneBase::kMenuTask)->SetStopFlags(pel::CTask::kStopUpdate);
    OpenToIdle();
    // A camera that is not the main game's is made current, so the last camera check can pass only
    // if the leave itself puts the main game's back.
    pel::CUICamera other;
    pel::currentUICamera = &other;
    sound.plays.clear();
    Step({pel::kPadCancel, {}, std::nullopt});
    EXPECT_EQ(sound.Ids(), std::vector<uint32_t>{SE_CANCEL});
    EXPECT_EQ(Scene()->GetState(), &CMapSceneBase::OnClosing);
    Step();
    EXPECT_EQ(fade->GetType(), pel::CTaskFade::kToBlack);
    EXPECT_EQ(fade->GetFrames(), CMapSceneBase::kFadeFrames);
    EXPECT_TRUE(fade->IsClosing());
    Steps(CMapSceneBase::kFadeFrames - 1);
    EXPECT_EQ(StopBits(CMapSceneBase::kMainGameTask), kBoth);
    Step();
    EXPECT_EQ(StopBits(CMapSceneBase::kMainGameTask), 0u);
    EXPECT_EQ(StopBits(CMapSceneBase::kBackgroundTask), 0u);
    EXPECT_EQ(StopBits(CMapSceneBase::kMenuTask), uint32_t{pel::CTask::kStopUpdate});
    EXPECT_FALSE(Scene()->IsShown());
    Step();
    EXPECT_EQ(fade->GetType(), pel::CTaskFade::kReverse);
    EXPECT_TRUE(fade->GetReverseToClear());
    // The task outlives the restored field by the length of the fade in, keeping the fade on top.
    // Camera, page block and stick setting are checked once it is gone.
    Steps(CMapSceneBase::kFadeFrames - 1);
    EXPECT_TRUE(Alive(TestMapScene::kTaskId));
    EXPECT_TRUE(fade->IsOnTop());
    Step();
    EXPECT_FALSE(Alive(TestMapScene::kTaskId));
    EXPECT_EQ(pel::currentUICamera, &mainGame.camera);
    EXPECT_FALSE(fade->IsOnTop());
    EXPECT_EQ(page->GetLeaveBlock(), CMenuMap::kClosedBlockFrames);
    EXPECT_FALSE(Pad().m_digitalToStick);
}

TEST_F(MapSceneTest, WithoutAMainGameOrPageLeavingKeepsTheCurrentCamera)
{
    CTaskMainGame::SetInstance(nullptr);
    OpenToIdle();
    pel::CUICamera other;
    pel::currentUICamera = &other;
    Step({pel::kPadCancel, {}, std::nullopt});
    // The full leave after the cancel step: one step to start each fade and kFadeFrames for each
    // to run, 2 * 8 + 2 = 18.
    Steps(2 * CMapSceneBase::kFadeFrames + 2);
    EXPECT_FALSE(Alive(TestMapScene::kTaskId));
    EXPECT_EQ(pel::currentUICamera, &other);
}

// With no fade to wait for, the leave passes through the same stop and restore of the field tasks
// but needs at most four steps after the cancel, against 18 with the fades.
TEST_F(MapSceneTest, WithoutAFadeTaskItOpensAndClosesAtOnce)
{
    fade.reset();
    StartFieldTasks();
    OpenToIdle();
    EXPECT_EQ(StopBits(CMapSceneBase::kMainGameTask), kBoth);
    Step({pel::kPadCancel, {}, std::nullopt});
    Steps(4);
    EXPECT_FALSE(Alive(TestMapScene::kTaskId));
    EXPECT_EQ(StopBits(CMapSceneBase::kMainGameTask), 0u);
}

TEST_F(MapSceneTest, TheQuestionWindowIsBuiltHidden)
{
    OpenToIdle();
    CShopObj_zakka_window_04* question = Scene()->GetConfirmWindow();
    ASSERT_NE(question, nullptr);
    ASSERT_NE(question->GetModel(), nullptr);
    EXPECT_EQ(question->GetModel()->m_visible, 0);
    EXPECT_EQ(question->GetChoice(), 0);
    const auto& objects = Scene()->GetObjects();
    // The window is looked up by address in the scene's object list, which holds the owning
    // pointer; GetConfirmWindow hands out a bare pointer to that same object.
    EXPECT_NE(std::find_if(objects.begin(), objects.end(), [&](const auto& o) { return o.get() == question; }),
              objects.end());
}

// A place on the scene, its tap node its own node 1.
std::shared_ptr<CMapObjTouch> Place(CRUIBaseScene* scene, int32_t event)
{
    // The pointer returned here is the test's to hold. The tests call OnTap, OnHover and Update on
    // the place directly instead of going through the frame's input.
    SObjTouchDesc desc;
    desc.eventId = event;
    desc.touchNodeIndex = 1;
    desc.window.SetWithoutAnimNames("place.zem", 0, -1, 0.0f, {}, {}, {});
    return std::make_shared<CMapObjTouch>(scene, nullptr, desc);
}

using Touches = std::vector<std::pair<int, int>>;
// A and C are the two ends of the event range that counts as places, so an off-by-one at either
// bound shows up as a missing report.
constexpr int32_t kPlaceA = CMapObjTouch::kFirstPlaceEvent;
constexpr int32_t kPlaceB = CMapObjTouch::kFirstPlaceEvent + 1;
constexpr int32_t kPlaceC = CMapObjTouch::kLastPlaceEvent;

TEST_F(MapSceneTest, ATapReportsEveryTimeAHoverOncePerPlace)
{
    OpenToIdle();
    const std::shared_ptr<CMapObjTouch> a = Place(Scene(), kPlaceA);
    const std::shared_ptr<CMapObjTouch> c = Place(Scene(), kPlaceC);
    // Whatever an earlier scene hovered last.
    c->OnHover();
    Scene()->touches.clear();
    ASSERT_NE(a->GetTapButton(), nullptr);
    // The button's secondary input counts as a hover and is the one that reports. The direct
    // OnHover after it is a repeat on the same place and adds nothing.
    a->GetTapButton()->OnSecondaryInput(0, 0);
    a->OnHover();
    EXPECT_EQ(Scene()->touches, (Touches{{kPlaceA, 0}}));
    a->OnTap();
    a->Update(kFrame);
    a->OnTap();
    // The second number of a report is 0 for a hover and 1 for a tap. Taps are not filtered, so
    // two of them in a row give two entries.
    EXPECT_EQ(Scene()->touches, (Touches{{kPlaceA, 0}, {kPlaceA, 1}, {kPlaceA, 1}}));
    EXPECT_EQ(CMapObjTouch::GetLastHover(), kPlaceA);
}

// The last hovered place is kept per class, not per scene, so it survives both the place object
// and the killed scene. Hovering A in the new scene is therefore a repeat; B breaks it, and A
// reports again.
TEST_F(MapSceneTest, ThePlaceHoveredLastInAnEarlierSceneSendsNothingUntilAnotherIs)
{
    OpenToIdle();
    {
        const std::shared_ptr<CMapObjTouch> a = Place(Scene(), kPlaceA);
        a->OnHover();
    }
    pel::CTaskMng::KillTasksById(TestMapScene::kTaskId);
    Step();
    OpenToIdle();
    const std::shared_ptr<CMapObjTouch> a = Place(Scene(), kPlaceA);
    const std::shared_ptr<CMapObjTouch> b = Place(Scene(), kPlaceB);
    a->OnHover();
    EXPECT_TRUE(Scene()->touches.empty());
    b->OnHover();
    a->OnHover();
    EXPECT_EQ(Scene()->touches, (Touches{{kPlaceB, 0}, {kPlaceA, 0}}));
}

TEST_F(MapSceneTest, APlaceWithoutAnEventOrAnotherEventReportsNothing)
{
    OpenToIdle();
    const std::shared_ptr<CMapObjTouch> none = Place(Scene(), -1);
    EXPECT_EQ(none->OnTap(), -1);
    none->OnHover();
    EXPECT_FALSE(none->IsPressed());
    // This number is an event, unlike -1, but lies outside the place range, so neither its tap nor
    // its hover reaches the scene.
    const std::shared_ptr<CMapObjTouch> other = Place(Scene(), 0x41000029);
    other->OnTap();
    other->OnHover();
    EXPECT_TRUE(Scene()->touches.empty());
}

} // namespace
} // namespace mapscenetest

namespace mapscenetest {
namespace {

// The town map opened from the real field menu's map page: the page's
// fade, the menu task stopped under the map and running again after it,
// the page blocked around it and its window open again on the button.
class MapFromMenuTest : public MapSceneTest {
protected:
    void SetUp() override
    {
        MapSceneTest::SetUp();
        CMenuSceneTask::RegisterSceneTask();
        new CMenuScene();
    }
    void TearDown() override
    {
        // The tasks are killed and swept before the menu scene object is deleted, and the base
        // fixture goes last because the tasks run on what it set up.
        pel::CTaskMng::KillTasksById(TestMapScene::kTaskId);
        pel::CTaskMng::KillTasksById(CMenuScene::kTaskId);
        pel::CTaskMng::Sweep();
        delete CMenuScene::GetInstance();
        MapSceneTest::TearDown();
    }
    CMenuMap* MapPage() { return CMenuMap::GetInstance(); }
    // MapPage is not checked here, so a test has to assert that the page exists before it asks for
    // the window.
    CUIWindowObj* MapWindow() { return MapPage()->GetChild(CMenuMap::kMapWindow); }
};

TEST_F(MapFromMenuTest, TheTownMapRunsOverTheStoppedMenuAndHandsItBack)
{
    Create(CMapSceneBase::kMainGameTask);
    Create(CMapSceneBase::kBackgroundTask);
    StartMenuScene(0);
    Steps(2);
    CMenuScene::GetInstance()->SelectTab(CMenuScene::kTabMap);
    Steps(20);
    ASSERT_NE(MapPage(), nullptr);
    ASSERT_TRUE(MapWindow()->HasState());

    Step({0x800, {}, std::nullopt});
    ASSERT_TRUE(Alive(TestMapScene::kTaskId));
    EXPECT_EQ(fade->GetFrames(), 15);
    PumpArchives();
    // The scene object appears only some frames after its task, so both are waited for. The limit
    // of 40 turns a map that does not open into a failed assertion instead of an endless loop.
    for (int i = 0; i < 40 && (Scene() == nullptr || !Scene()->IsShown()); ++i) Step();
    ASSERT_TRUE(Scene()->IsShown());
    // The page's fade, no second one.
    EXPECT_EQ(fade->GetFrames(), 15);
    for (int id : kFieldTasks) EXPECT_EQ(StopBits(id), kBoth) << id;
    EXPECT_EQ(MapPage()->GetLeaveBlock(), CMenuMap::kBlockFrames);
    for (int i = 0; i < 40 && Scene()->GetState() != &CMapSceneBase::OnIdle; ++i) Step();
    ASSERT_EQ(Scene()->GetState(), &CMapSceneBase::OnIdle);

    // Cancel is the map's: the stopped menu stays.
    Step({pel::kPadCancel, {}, std::nullopt});
    for (int i = 0; i < 40 && Alive(TestMapScene::kTaskId); ++i) Step();
    ASSERT_FALSE(Alive(TestMapScene::kTaskId));
    ASSERT_TRUE(Alive(CMenuScene::kTaskId));
    EXPECT_EQ(StopBits(CMenuScene::kTaskId), 0u);
    EXPECT_EQ(MapPage()->GetLeaveBlock(), CMenuMap::kClosedBlockFrames);
    EXPECT_EQ(pel::currentUICamera, &mainGame.camera);
    // The page ignores cancel for kClosedBlockFrames frames, so the press that closed the map
    // cannot also close the menu beneath it. The first cancel after the block is the one that
    // does.
    for (int i = 0; i < CMenuMap::kClosedBlockFrames; ++i) Step({pel::kPadCancel, {}, std::nullopt});
    EXPECT_TRUE(Alive(CMenuScene::kTaskId));
    EXPECT_TRUE(MapWindow()->HasState());
    EXPECT_EQ(MapWindow()->GetListIndex(), 0);
    Step({pel::kPadCancel, {}, std::nullopt});
    Steps(2);
    EXPECT_FALSE(Alive(CMenuScene::kTaskId));
}

} // namespace
} // namespace mapscenetest
