// The farm map: its 3-D view task over the background task (the light at
// noon, readiness, passes and what the destructor puts back) and the farm
// map scene with its field tasks, icons and scroll arrows, on the scene
// runner with a fade task the test steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <mutex>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/scenes/mapview/cmapviewobjmng.h"
#include "game/scenes/mapview/ctaskfarmmapscene.h"
#include "game/scenes/mapview/ctaskfarmmapview.h"
#include "game/scenes/mapview/ctaskmapviewbg.h"
#include "../storage/ingamefixture.h"
#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/chara/spawnplayer.h"
#include "game/scenes/hud/cmainscene.h"
#include "mapfakes/quietmapmanager.h"
#include "mapscenefixture.h"
#include "render/manager/crendermanager.h"
#include "render/model/cappmodel.h"
#include "render/post/cpostrenderbase.h"
#include "render/post/cshadowmap.h"
#include "render/post/postchain.h"
#include "render/post/postfixture.h"
#include "rules/state/animalrecord.h"
#include "rules/script/vars/scriptvars.h"
#include "storage/playdata/cplaydata.h"
#include "storage/script/scriptglobals.h"
#include "sys/input/ccontrollerold.h"
#include "ui/scene/cbtnguide.h"

namespace farmmaptest {
namespace {

// Chain takes no arguments and has no access to the fixture, so it reaches the screen through this
// pointer. SetUp points it at the fixture's screen and TearDown clears it before that screen is
// destroyed.
pel::CScreenRender* g_screen = nullptr;

// Builds a new chain on each call with just the screen filled in, so a change of g_screen shows at
// the next call.
pel::PostChain Chain()
{
    pel::PostChain chain;
    chain.screen = g_screen;
    return chain;
}

class FarmMapTest : public mapscenetest::MapSceneTest {
protected:
    void SetUp() override
    {
        MapSceneTest::SetUp();
        AddLayout(CMapObj_map_farm::kModelName, scenerunner::FlatLayout(14, {}));
        LoadLayouts();
        CTaskFarmMapScene::RegisterSceneTask();
        CTaskFarmMapView::RegisterSceneTask();
        CTaskMapViewBG::RegisterSceneTask();
        screen = std::make_unique<pel::CScreenRender>(0);
        g_screen = screen.get();
        pel::SetPostChainSource(&Chain);
        CreateRenderManager();
        // The view writes its light strength to the shared shadow map. One is made just when none
        // exists yet, and ownShadow then owns it, so TearDown deletes no instance that came from
        // elsewhere.
        if (CShadowMap::GetInstance() == nullptr) ownShadow.reset(new CShadowMap());
    }
    // The order matters. The view's destructor takes its passes out of the render manager and
    // writes the screen's clear colour, so the tasks must be swept away while both still exist.
    // The chain source is cleared before the screen goes, so that Chain can't hand out a dangling
    // pointer.
    void TearDown() override
    {
        for (int id : {CTaskFarmMapScene::kTaskId, CTaskFarmMapView::kTaskId, CTaskMapViewBG::kTaskId}) {
            pel::CTaskMng::KillTasksById(id);
        }
        pel::CTaskMng::Sweep();
        // The scene removes this object itself when it closes. The delete is for a test that ends
        // with the map still open, and deleting null does nothing.
        delete CMapViewObjMng::GetInstance();
        delete CRenderManager::GetInstance();
        ownShadow.reset();
        pel::SetPostChainSource(nullptr);
        g_screen = nullptr;
        screen.reset();
        for (int id : {CTaskFarmMapScene::kTaskId, CTaskFarmMapView::kTaskId, CTaskMapViewBG::kTaskId}) {
            pel::UnregisterSceneTask(id);
        }
        // The script variables are global and outlive the fixture. One test sets this one to 30,
        // which would change the clear colour that a view leaves behind in later tests.
        pel::ScriptGlobalVars[2] = 0;
        MapSceneTest::TearDown();
    }

    // The view as the scene makes it: the background first.
    CTaskFarmMapView* MakeView()
    {
        Create(CTaskMapViewBG::kTaskId);
        Create(CTaskFarmMapView::kTaskId);
        // The tasks belong to the task manager, so the pointer is only borrowed and is dead after
        // KillView.
        return CTaskFarmMapView::GetInstance();
    }
    // Killing marks the tasks and the sweep destroys them. The destructors have therefore run when
    // this returns, and a test can check right away what they put back.
    void KillView()
    {
        pel::CTaskMng::KillTasksById(CTaskMapViewBG::kTaskId);
        pel::CTaskMng::KillTasksById(CTaskFarmMapView::kTaskId);
        pel::CTaskMng::Sweep();
    }
    // Looks the scene up on each call because the scene goes away by itself once it has closed; a
    // pointer kept across Step could dangle.
    CTaskFarmMapScene* Farm() { return CTaskFarmMapScene::GetInstance(); }
    // Steps until the scene is idle, that is, ready for input, for 60 frames at most. A failed
    // ASSERT in here leaves just this helper, and the calling test goes on.
    void OpenFarm()
    {
        Create(CTaskFarmMapScene::kTaskId);
        PumpArchives();
        for (int i = 0; i < 60 && (Farm() == nullptr || Farm()->GetState() != &CMapSceneBase::OnIdle); ++i) Step();
        ASSERT_NE(Farm(), nullptr);
        ASSERT_EQ(Farm()->GetState(), &CMapSceneBase::OnIdle);
    }

    std::unique_ptr<pel::CScreenRender> screen;
    std::unique_ptr<CShadowMap> ownShadow;
};

// ApplyLightForHour writes to two places, the strength in the shadow map and the direction in the
// view's camera, so both are read back. The directions have unit length. Hour 0 at fraction 0 and
// hour 23 at fraction 1 give the same light, so the day joins up at midnight without a jump.
TEST_F(FarmMapTest, TheLightStandsAtNoonAndFollowsTheHourTable)
{
    CTaskFarmMapView* view = MakeView();
    ASSERT_NE(view, nullptr);
    struct Case {
        int hour;
        float fraction;
        float factor;
        Eigen::Vector3f direction;
    };
    const Case cases[] = {{12, 1.0f, 0.08f, {-0.0286f, 0.8571f, 0.5143f}},
                          {0, 0.0f, 1.0f, {-0.3714f, 0.9285f, 0.0f}},
                          {23, 1.0f, 1.0f, {-0.3714f, 0.9285f, 0.0f}}};
    for (const Case& c : cases) {
        view->ApplyLightForHour(c.hour, c.fraction);
        EXPECT_NEAR(CShadowMap::GetInstance()->m_strength, c.factor, 1e-5f) << c.hour;
        const Eigen::Vector3f d = view->GetCamera().m_lightDirection;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(d[i], c.direction[i], 1e-4f) << c.hour << " axis " << i;
    }
    // The constructor's own reset left it at 12, fraction 1.
    KillView();
    // The loop ended on hour 23 with strength 1, so reading 0.08 from the same shadow map shows
    // that the new view wrote it.
    view = MakeView();
    EXPECT_NEAR(CShadowMap::GetInstance()->m_strength, 0.08f, 1e-5f);
    EXPECT_NEAR(view->GetCamera().m_lightDirection.y(), 0.8571f, 1e-4f);
}

TEST_F(FarmMapTest, ReadinessCountsOnlyOnceTheBackgroundHasLoaded)
{
    // Before the background task exists nothing counts.
    Create(CTaskFarmMapView::kTaskId);
    CTaskFarmMapView* view = CTaskFarmMapView::GetInstance();
    ASSERT_NE(view, nullptr);
    // On its own the view may step as often as it likes; the count stays at 0 until there is a
    // background task.
    Steps(3);
    EXPECT_EQ(view->GetReadiness(), 0);
    KillView();

    view = MakeView();
    std::vector<int> seen;
    for (int i = 0; i < 15; ++i) {
        Step();
        seen.push_back(view->GetReadiness());
    }
    // The count climbs by one a frame to 11, then swings between 10 and 11. It therefore has an
    // upper limit, yet stays above 1, the value it must pass before the scene fades in.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 10, 11, 10, 11}));
}

TEST_F(FarmMapTest, PassesComeAndGoWithTheViewAndTheDestructorPutsTheFieldBack)
{
    pel::CUICamera* before = pel::currentUICamera;
    pel::CControllerOld& pad = Pad();
    // The three pad settings differ from those the view applies (6, 0 and true), so both the
    // takeover and the return to 24, 2 and false can be seen.
    pad.SetKeyRepeatDelay(24);
    pad.SetKeyRepeatInterval(2);
    pad.m_horizontalSign = false;
    const size_t passes = CRenderManager::GetInstance()->GetPassCount();
    CTaskFarmMapView* view = MakeView();
    // One pass for each entry of kPassKeys.
    EXPECT_EQ(CRenderManager::GetInstance()->GetPassCount(), passes + 4);
    EXPECT_EQ(pel::currentUICamera, &view->GetCamera());
    EXPECT_EQ(view->GetSavedCamera(), before);
    EXPECT_EQ(pad.GetKeyRepeatDelay(), 6u);
    EXPECT_EQ(pad.GetKeyRepeatInterval(), 0u);
    EXPECT_TRUE(pad.m_horizontalSign);
    EXPECT_EQ(view->GetState(), &CTaskFarmMapView::OnViewing);

    // Every pass runs on the headless device and lets go of the colour lock.
    CRenderManager::GetInstance()->DrawAll();
    {
        // The passes ran on this thread, so a lock that one of them kept would show up here. The
        // inner block gives the lock back before the view is destroyed.
        std::unique_lock<std::mutex> lock = CAppModel::LockColorChange();
        EXPECT_TRUE(lock.owns_lock());
    }

    // A value found in neither expected colour, so the check below can't pass on a colour that was
    // simply left alone.
    screen->m_clearColor[0] = 0.5f;
    KillView();
    EXPECT_EQ(CRenderManager::GetInstance()->GetPassCount(), passes);
    EXPECT_EQ(pel::currentUICamera, before);
    EXPECT_EQ(pad.GetKeyRepeatDelay(), 24u);
    EXPECT_EQ(pad.GetKeyRepeatInterval(), 2u);
    EXPECT_FALSE(pad.m_horizontalSign);
    const float outdoor[4] = {0.19608f, 0.6f, 0.8f, 1.0f};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(screen->m_clearColor[i], outdoor[i]);

    // The destructor picks the clear colour by this variable: black for 30, and the blue outdoor
    // colour for the 0 of the first half. The view is made here only to be destroyed.
    pel::ScriptGlobalVars[2] = 30;
    MakeView();
    KillView();
    const float indoor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(screen->m_clearColor[i], indoor[i]);
}

TEST_F(FarmMapTest, TheFourPassKeysAreTheViewsWhileItLives)
{
    CRenderManager* render = CRenderManager::GetInstance();
    MakeView();
    // SetRenderFunc refuses a key that is taken, so a false result shows that the view holds it.
    // The empty function is not stored in that case.
    for (uint32_t key : CTaskFarmMapView::kPassKeys) EXPECT_FALSE(render->SetRenderFunc({}, key)) << std::hex << key;
    KillView();
    for (uint32_t key : CTaskFarmMapView::kPassKeys) {
        EXPECT_TRUE(render->SetRenderFunc({}, key)) << std::hex << key;
        // The successful probe has just registered an empty function under the key, so it has to
        // be taken out again.
        render->RemoveRenderFunc(key);
    }
    EXPECT_TRUE(std::is_sorted(CTaskFarmMapView::kPassKeys.begin(), CTaskFarmMapView::kPassKeys.end()))
        << "shadow, blur, scene and post run in that order";
}

// The main game as the closing scene reaches it the moment its closed flag is set.
class ClosingGame : public mapscenetest::CameraGame {
public:
    // The closing scene asks the main game for its camera, which makes this call a hook into the
    // middle of a step. The callback runs before the base call, while the scene object still
    // exists.
    pel::CUICamera* GetUICamera() override
    {
        if (onClosed) onClosed();
        return CameraGame::GetUICamera();
    }
    std::function<void()> onClosed;
};

TEST_F(FarmMapTest, NoPassDrawsOnceTheSceneHasClosed)
{
    StartFieldTasks();
    OpenFarm();
    Step({pel::kPadCancel, {}, std::nullopt});
    // The field tasks' view disappears some frames before the scene does. The loop stops in that
    // gap, which is where the test puts a view of its own.
    for (int i = 0; i < 60 && Alive(CTaskFarmMapView::kTaskId); ++i) Step();
    ASSERT_FALSE(Alive(CTaskFarmMapView::kTaskId)) << "gone with the field tasks";
    ASSERT_NE(Farm(), nullptr);
    // A view that outlives the closing scene.
    MakeView();
    CRenderManager* render = CRenderManager::GetInstance();
    // The count with the scene still open must be above zero; otherwise the zero expected later
    // would prove nothing about the closed flag.
    DeviceLog().Clear();
    render->DrawAll();
    const size_t open = DeviceLog().Records().size();
    EXPECT_GT(open, 0u) << "the passes draw while the scene is open";
    ClosingGame game;
    // Starts at the open count, not at 0, so the last check fails if the callback is never
    // reached. The flag seen likewise shows that IsClosed was already true when the passes were
    // drawn.
    size_t closed = open;
    bool seen = false;
    game.onClosed = [&] {
        ASSERT_NE(Farm(), nullptr);
        seen = Farm()->IsClosed();
        DeviceLog().Clear();
        render->DrawAll();
        closed = DeviceLog().Records().size();
    };
    CTaskMainGame::SetInstance(&game);
    for (int i = 0; i < 60 && Farm() != nullptr; ++i) Step();
    CTaskMainGame::SetInstance(&mainGame);
    EXPECT_EQ(Farm(), nullptr);
    EXPECT_TRUE(seen);
    EXPECT_EQ(closed, 0u);
    {
        // A pass that draws nothing because the scene is closed must still let go of the colour
        // lock.
        std::unique_lock<std::mutex> lock = CAppModel::LockColorChange();
        EXPECT_TRUE(lock.owns_lock());
    }
}

TEST_F(FarmMapTest, WithoutTheColourFileNoTintIsAskedAndTheViewStillOpens)
{
    CTaskFarmMapView* view = MakeView();
    EXPECT_FALSE(view->HasColorTable());
    // Eigen leaves the vector uninitialised, so only the returned flag is checked and the
    // components are not read.
    Eigen::Vector4f tint;
    EXPECT_FALSE(view->GetRequestedTint(tint));
    Steps(3);
    // Three steps bring the count to 3, past the 1 that the scene waits for, so a missing colour
    // file can't hold up the opening.
    EXPECT_GT(view->GetReadiness(), 1);
}

TEST_F(FarmMapTest, TheSceneMakesItsViewTasksWhileTheFieldIsStoppedAndRemovesThem)
{
    StartFieldTasks();
    EXPECT_TRUE(Farm() == nullptr);
    OpenFarm();
    EXPECT_NE(CMapViewObjMng::GetInstance(), nullptr);
    EXPECT_TRUE(Alive(CTaskMapViewBG::kTaskId));
    EXPECT_TRUE(Alive(CTaskFarmMapView::kTaskId));
    EXPECT_TRUE(Farm()->IsViewReady());
    const CBtnGuide* guide = Farm()->GetButtonGuide();
    ASSERT_NE(guide, nullptr);
    // An ASSERT, because back() on an empty vector is undefined.
    ASSERT_FALSE(guide->m_types.empty());
    EXPECT_EQ(guide->m_types.back(), CTaskFarmMapScene::kGuideType);
    // The player stands in map 30 in the runner's record: the last icon there.
    ASSERT_FALSE(Farm()->GetPlacements(1).empty());
    EXPECT_EQ(Farm()->GetPlacements(1).back().kind, 0);
    // The view's readiness held the fade-in back until it passed 1.
    EXPECT_GT(CTaskFarmMapView::GetInstance()->GetReadiness(), 1);

    // Two rounds, with the map opened again in between, show that closing leaves nothing behind
    // that would stop a second opening or a second clean-up.
    for (int round = 0; round < 2; ++round) {
        Step({pel::kPadCancel, {}, std::nullopt});
        for (int i = 0; i < 60 && Farm() != nullptr; ++i) Step();
        EXPECT_EQ(Farm(), nullptr);
        EXPECT_EQ(CMapViewObjMng::GetInstance(), nullptr);
        EXPECT_FALSE(Alive(CTaskMapViewBG::kTaskId));
        EXPECT_FALSE(Alive(CTaskFarmMapView::kTaskId));
        if (round == 0) {
            OpenFarm();
            EXPECT_TRUE(Alive(CTaskFarmMapView::kTaskId));
        }
    }
}

TEST_F(FarmMapTest, WithoutAViewTaskTheSceneIsReadyAndTheArrowsKeepTheirState)
{
    // The scene is built directly, without the task manager, so no view task exists. IsViewReady
    // must answer true then, or a scene without a view would wait for ever.
    CTaskFarmMapScene scene;
    EXPECT_TRUE(scene.IsViewReady());
    CMapObj_map_farm frame(&scene);
    ASSERT_NE(frame.GetModel(), nullptr);
    // The starting state is the reverse of what a view at its left limit produces. Without a view
    // it must survive Update, and with one both nodes must flip, so neither result can come about
    // by accident.
    pel::SetNodeVisible(frame.GetModel()->GetNode(11), true);
    pel::SetNodeVisible(frame.GetModel()->GetNode(13), false);
    frame.Update(kFrame);
    EXPECT_TRUE(pel::IsNodeVisible(frame.GetModel()->GetNode(11), false));
    EXPECT_FALSE(pel::IsNodeVisible(frame.GetModel()->GetNode(13), false));

    CTaskFarmMapView* view = MakeView();
    // At minX the camera can pan no further that way, so node 11 is hidden, while node 13 stays
    // visible because there is still room on the other side.
    view->GetCamera().m_target.x() = view->GetCamera().GetPanBounds().minX;
    frame.Update(kFrame);
    EXPECT_FALSE(pel::IsNodeVisible(frame.GetModel()->GetNode(11), false));
    EXPECT_TRUE(pel::IsNodeVisible(frame.GetModel()->GetNode(13), false));
}

// The farm map opened by the field's button in the real main game.
class FarmMapInGameTest : public FarmMapTest {
protected:
    void SetUp() override
    {
        FarmMapTest::SetUp();
        // The main game makes its own conversation scene and deletes it.
        talk.reset();
        harness.Start();
        CCharaMng::Create();
    }
    void TearDown() override
    {
        // The main game must stop before the character manager is deleted, and both must be gone
        // before the base fixture takes down the render manager and the screen.
        harness.Stop(CTaskFarmMapScene::kTaskId);
        delete CCharaMng::GetInstance();
        FarmMapTest::TearDown();
    }
    ingametest::MainGameHarness harness;
    CPlaydata playdata;
};

TEST_F(FarmMapInGameTest, GameButtonZeroOpensTheFarmMapWithItsViewAndIcons)
{
    const auto hud = std::make_unique<CMainScene>();
    playdata.Profile().newGame = 1;
    charatest::MakePlayersAs<CPlayer>(CCharaMng::GetInstance());
    ASSERT_NE(pel::CTaskMng::CreateTask(CMainGameTask::kTaskId, 10), nullptr);
    // The instance is held by its base type and may be another class, as the fixture's own game
    // is. The cast gives null then, and the next line ends the test.
    auto* game = dynamic_cast<CMainGameTask*>(CTaskMainGame::GetInstance());
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->GetPhase(), &CMainGameTask::FieldPhase);
    FARMMAIN::FarmMainData* live = FARMMAIN::GetLiveFarmMainData();
    ASSERT_NE(live, nullptr);
    // Written to the live record after the game task has been created, so the scene finds the
    // player in map 30 and puts the icon in list 1.
    live->player.location = {30, 10.0f, 10.0f, 0};

    Step({1u << 0, {}, std::nullopt});
    for (int i = 0; i < 60 && Farm() == nullptr; ++i) Step();
    ASSERT_NE(Farm(), nullptr);
    // The scene must exist before its archives are pumped, hence one wait for the object and a
    // second one for the idle state.
    PumpArchives();
    for (int i = 0; i < 120 && Farm()->GetState() != &CMapSceneBase::OnIdle; ++i) Step();
    EXPECT_EQ(Farm()->GetState(), &CMapSceneBase::OnIdle);
    EXPECT_TRUE(Alive(CTaskMapViewBG::kTaskId));
    EXPECT_TRUE(Alive(CTaskFarmMapView::kTaskId));
    EXPECT_NE(CMapViewObjMng::GetInstance(), nullptr);
    ASSERT_FALSE(Farm()->GetPlacements(1).empty());
    EXPECT_EQ(Farm()->GetPlacements(1).back().kind, 0) << "the player in the house";
    size_t icons = 0;
    // The comparison adds 1 for each window that is a farm icon and 0 for any other kind of
    // window.
    for (const auto& w : Farm()->GetWindowList()) icons += dynamic_cast<CMapObj_map_farmicon*>(w.get()) != nullptr;
    EXPECT_GE(icons, 1u);

    Step({pel::kPadCancel, {}, std::nullopt});
    // Waits for the game's phase and not just for the scene to vanish, since the game has to take
    // control of the field again.
    for (int i = 0; i < 120 && game->GetPhase() != &CMainGameTask::FieldPhase; ++i) Step();
    EXPECT_EQ(Farm(), nullptr);
    EXPECT_FALSE(Alive(CTaskFarmMapView::kTaskId));
    EXPECT_EQ(game->GetPhase(), &CMainGameTask::FieldPhase);
}

// The source lambda captures nothing and finds the fixture's chain through this pointer. It
// returns a copy on each call, so it must not be called while the pointer is null; TearDown
// removes the source first.
pel::PostChain* g_fullChain = nullptr;

// The view's post pass over the chain's real objects.
class FarmPostPass : public posttest::FullChainTest {
protected:
    void SetUp() override
    {
        FullChainTest::SetUp();
        g_fullChain = &chain;
        pel::SetPostChainSource([] { return *g_fullChain; });
    }
    void TearDown() override
    {
        pel::SetPostChainSource(nullptr);
        g_fullChain = nullptr;
        FullChainTest::TearDown();
    }
    // The log is cleared after the owner's scene has begun, so the returned order holds the draws
    // of the post step alone. Each call starts from the same point, which makes the lists
    // comparable.
    std::vector<std::string> Run(const std::function<void()>& post)
    {
        pel::BeginOwnerScene(*ctx, chain, pel::ChainOwner::MapView);
        Log().Clear();
        post();
        EXPECT_EQ(Log().ErrorCount(), 0u);
        return DrawOrder();
    }
};

TEST_F(FarmPostPass, ThePostPassIsTheChainsMapViewForm)
{
    CTaskFarmMapView view;
    // With this look the field's form skips the scene blur.
    screen->m_shaderVariant = 0;
    const std::vector<std::string> drawn = Run([&] { view.DrawPostPass(*ctx); });
    // The same chain is run as both owners. Matching the map view's list alone would say little if
    // the field's list were the same, so the two must differ as well.
    const std::vector<std::string> mapView =
        Run([&] { pel::RunPostChain(*ctx, chain, pel::ChainOwner::MapView); });
    const std::vector<std::string> field = Run([&] { pel::RunPostChain(*ctx, chain, pel::ChainOwner::Field); });
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn, mapView);
    EXPECT_NE(drawn, field);
    EXPECT_EQ(drawn.front(), "VESSIK_hight_bright_win");
    // rfind with position 0 tests for a prefix, so any variant of the screen shader is accepted as
    // the last draw.
    EXPECT_EQ(drawn.back().rfind("VESSIK_screen", 0), 0u);
}

// Icons straight from the sources, in the scene's lists.
class FarmIconTest : public FarmMapTest {
protected:
    static FarmMapThing At(int32_t map, float x, float y, int32_t value = 0, bool flag = false)
    {
        return {map, x, y, value, flag};
    }
    // Reduces a list to its icon kinds in stored order, so one comparison covers content, order
    // and count.
    std::vector<int32_t> Kinds(size_t list)
    {
        std::vector<int32_t> kinds;
        for (const SMapIconPlacement& p : scene->GetPlacements(list)) kinds.push_back(p.kind);
        return kinds;
    }
    void SetUp() override
    {
        FarmMapTest::SetUp();
        scene = std::make_unique<CTaskFarmMapScene>();
    }
    void TearDown() override
    {
        scene.reset();
        FarmMapTest::TearDown();
    }
    std::unique_ptr<CTaskFarmMapScene> scene;
};

TEST_F(FarmIconTest, BuildingsFillRowsAndThePlayerComesLast)
{
    FarmMapSources s;
    // Animals inside a building are set out in rows of six and their own position is ignored. The
    // first six go to x 760 + 40 * i at y 70, so i = 4 gives 920; the seventh wraps to x 760 at y
    // 110.
    for (int i = 0; i < 7; ++i) s.barn.push_back(At(38, 1, 1, 0, true));
    s.coop.push_back(At(30, 5, 5, 1));
    s.player = At(30, 300, 300);
    scene->BuildIcons(s);
    const std::vector<SMapIconPlacement>& row = scene->GetPlacements(3);
    ASSERT_EQ(row.size(), 7u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(row[size_t(i)].x, 760 + 40 * i);
        EXPECT_EQ(row[size_t(i)].y, 70);
    }
    EXPECT_EQ(row[4].x, 920);
    EXPECT_EQ(row[6].x, 760);
    EXPECT_EQ(row[6].y, 110);
    EXPECT_EQ(Kinds(1), (std::vector<int32_t>{53, 0}));
    EXPECT_EQ(scene->GetPlacements(1)[1].x, 250);
    // Three rows of the other buildings and a map without one.
    scene->AddIcon(10, 0, 0, 1);
    scene->AddIcon(18, 0, 0, 1);
    scene->AddIcon(5, 0, 0, 1);
    EXPECT_EQ(scene->GetPlacements(4)[0].x, 550);
    EXPECT_EQ(scene->GetPlacements(2)[0].y, 450);
    EXPECT_EQ(scene->GetPlacements(0).size(), 0u);
    // One icon object for each placement, in list order.
    size_t icons = 0;
    for (const auto& w : scene->GetWindowList()) icons += dynamic_cast<CMapObj_map_farmicon*>(w.get()) != nullptr;
    // Seven from the barn plus two in the house. BuildIcons made these objects; the later AddIcon
    // calls added placements but no windows.
    EXPECT_EQ(icons, 9u);
}

TEST_F(FarmIconTest, AFieldPositionOfNaNOrPastTheIntRangeSaturates)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Map 2 is the field, where the position itself is used. Casting NaN or an out-of-range float
    // to an integer is undefined in C++, so the conversion must clamp: NaN gives 0, infinity the
    // largest int32, -1e30 the smallest, and 12.9 is cut to 12. The icons stay in the order they
    // were added, as sorting belongs to BuildIcons.
    scene->AddIcon(2, nan, std::numeric_limits<float>::infinity(), 1);
    scene->AddIcon(2, -1e30f, 12.9f, 1);
    const std::vector<SMapIconPlacement>& field = scene->GetPlacements(0);
    ASSERT_EQ(field.size(), 2u);
    EXPECT_EQ(field[0].x, 0);
    EXPECT_EQ(field[0].y, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(field[1].x, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(field[1].y, 12);
}

TEST_F(FarmIconTest, EachSourceGivesItsKind)
{
    FarmMapSources s;
    // Everything up to the farm objects shares y 500 and has a rising x, so the sorted list keeps
    // the order of these lines and each expected kind can be matched to its source. In the barn,
    // for example, value 2 with the flag gives 62, and value 1 without it gives 60.
    s.barn = {At(2, 10, 500, 2, true), At(2, 11, 500, 1, false), At(2, 12, 500, 5, true), At(2, 13, 500, 0, false)};
    s.coop = {At(2, 20, 500, 2, true), At(2, 21, 500, 2, false), At(2, 22, 500, 1, true), At(2, 23, 500, 0)};
    s.pets = {At(2, 30, 500, 62), At(2, 31, 500, 99)};
    s.dwarfs = {At(2, 40, 500, 46), At(2, 41, 500, 52)};
    s.coopPlaces = {At(2, 45, 500)};
    // A tree of kind 2 becomes icon 77 and one of kind 1 icon 76. The flag adds icon 74 at an
    // offset of 16 and 24, so the tree at 100, 600 gets it at 116, 624.
    s.honeyTrees[1] = {2, true, 100, 600};
    s.honeyTrees[3] = {1, false, 50, 600};
    // Four objects yield three icons, 72, 71 and 73: an object type without an icon is skipped.
    s.farmObjects = {{1, 60, 500}, {13, 61, 500}, {22, 62, 500}, {5, 63, 500}};
    // At 0, 0 the player would sort to the front. It is still expected last, so it is added after
    // the sort.
    s.player = At(2, 0, 0);
    scene->BuildIcons(s);
    EXPECT_EQ(Kinds(0),
              (std::vector<int32_t>{62, 60, 58, 59, 54, 55, 52, 57, 42, 39, 68, 66, 56, 72, 71, 73, 76, 77, 74, 0}));
    // Sorted by y, then x: the honey trees at y 600 follow, the player last.
    const std::vector<SMapIconPlacement>& field = scene->GetPlacements(0);
    EXPECT_EQ(field[16].x, 50);
    EXPECT_EQ(field[17].x, 100);
    EXPECT_EQ(field[18].x, 116);
    EXPECT_EQ(field[18].y, 624);
}

class Vars : public FARMMAIN::ScriptVarTable {
public:
    // An id past the end reads as 0 and a write to it is dropped. The 1024 entries start at zero
    // and cover both ids the test uses.
    int32_t GetVar(uint32_t id) override { return id < values.size() ? values[id] : 0; }
    void SetVar(uint32_t id, int32_t value) override
    {
        if (id < values.size()) values[id] = value;
    }
    std::array<int32_t, 1024> values{};
};

TEST_F(FarmIconTest, TheDeliveredAnimalShowsOnlyWhileBothVariablesAreZero)
{
    Vars vars;
    FARMMAIN::ScopedScriptVarTable table(&vars);
    data.farm.StoreHorse(FARMMAIN::AnimalRecord::MakeHorse({2, 1.0f, 1.0f, 0}, 0, 0));
    // The sources are empty, so the animal's icon comes from the game state itself. A default
    // player adds no icon either.
    scene->BuildIcons({});
    EXPECT_EQ(Kinds(0), (std::vector<int32_t>{51}));
    // One variable is set at a time and put back at the end of the round, so each is shown to hide
    // the animal on its own.
    for (uint32_t var : {649u, 684u}) {
        FARMMAIN::SetScriptVar(var, 1);
        ASSERT_EQ(GetGameStateView()->GetScriptVar(var), 1);
        // A fresh scene starts with empty lists, so an icon from the first build can't be mistaken
        // for a new one.
        CTaskFarmMapScene other;
        other.BuildIcons({});
        EXPECT_TRUE(other.GetPlacements(0).empty()) << var;
        FARMMAIN::SetScriptVar(var, 0);
    }
}

// The running field's map objects: each index it was given stands at its place.
class FieldObjects : public mapfakes::QuietMapManager {
public:
    class Placed : public FARMMAIN::MAP::MapObject {
    public:
        explicit Placed(const MapPosition& at) : MapObject(nullptr, at) {}
        DisplayObject* CreateDisplayObject() override { return nullptr; }
    };
    // Installs itself as the map manager for its lifetime. The destructor sets null and does not
    // bring back an earlier manager, so two of these must not overlap.
    FieldObjects() { FARMMAIN::MAP::MapManager::SetInstance(this); }
    ~FieldObjects() override { FARMMAIN::MAP::MapManager::SetInstance(nullptr); }
    void Put(int index, const MapPosition& at) { objects[index] = std::make_unique<Placed>(at); }
    // An index that was not put gives null, which is how a pet or dwarf that isn't on the field
    // looks to the caller.
    MapObject* GetObject(int index) override
    {
        const auto it = objects.find(index);
        return it != objects.end() ? it->second.get() : nullptr;
    }
    std::map<int, std::unique_ptr<Placed>> objects;
};

TEST_F(FarmIconTest, TheLiveRecordGivesPetsDwarfsEggsAndSkipsThePendingSlots)
{
    using FARMMAIN::AnimalRecord;
    // Map 5 has no icon list, so the player adds nothing to the expected kinds.
    data.player.location.mapId = 5;
    data.farm.house.level = 1;
    ASSERT_EQ(data.dogs.GetCapacity(), 3);
    // Pets 0 and 2 are on the field, pet 1 has no map object.
    ASSERT_EQ(data.dogs.AddDog(AnimalRecord::MakeDog(u"a", 62, {2, 100.0f, 300.0f, 0})), 0);
    ASSERT_EQ(data.dogs.AddDog(AnimalRecord::MakeDog(u"b", 60, {2, 110.0f, 300.0f, 0})), 1);
    ASSERT_EQ(data.dogs.AddDog(AnimalRecord::MakeDog(u"c", 59, {2, 120.0f, 300.0f, 0})), 2);
    FieldObjects field;
    // Pet i is looked up as map object 53 + i, so 53 and 55 are pets 0 and 2, and the missing 54
    // drops pet 1 from the sources.
    field.Put(53, {2, 100.0f, 300.0f});
    field.Put(55, {2, 120.0f, 300.0f});
    field.Put(46, {2, 200.0f, 310.0f});
    field.Put(52, {2, 210.0f, 310.0f});
    // Index 45 lies just below the dwarfs, which run up to 52, and must not be counted as one.
    field.Put(45, {2, 220.0f, 310.0f});
    // The barn's second animal and the coop's first wait in their pending slots.
    ASSERT_EQ(data.farm.barn.AddCow(AnimalRecord::MakeCow({38, 5.0f, 5.0f, 0}, 3, 0, 2)), 0);
    ASSERT_EQ(data.farm.barn.AddSheep(AnimalRecord::MakeSheep({38, 5.0f, 5.0f, 0}, 3, 0, 1)), 1);
    // SetAway takes the slot number that the Add call returned, 1 for the sheep here and 0 for the
    // hen below.
    data.farm.barn.SetAway(1);
    ASSERT_EQ(data.farm.coop.AddHen(AnimalRecord::MakeHen({30, 5.0f, 5.0f, 0}, 7, 0, 0)), 0);
    ASSERT_EQ(data.farm.coop.AddRabbit(AnimalRecord::MakeRabbit({30, 5.0f, 5.0f, 0}, 3, 0, 0)), 1);
    data.farm.coop.SetAway(0);
    data.farm.coop.eggs[1] = {2, 300.0f, 320.0f, 1};

    const FarmMapSources sources = GetGameStateView()->GetFarmMapSources();
    ASSERT_EQ(sources.pets.size(), 2u);
    EXPECT_EQ(sources.pets[0].value, 62);
    EXPECT_EQ(sources.pets[1].value, 59);
    ASSERT_EQ(sources.dwarfs.size(), 2u);
    EXPECT_EQ(sources.dwarfs[0].value, 46);
    EXPECT_EQ(sources.dwarfs[1].value, 52);
    EXPECT_FLOAT_EQ(sources.dwarfs[1].x, 210.0f);
    ASSERT_EQ(sources.coopPlaces.size(), 1u);
    EXPECT_FLOAT_EQ(sources.coopPlaces[0].x, 300.0f);

    scene->BuildIcons(sources);
    // Sorted by y: the pets at 300, the dwarfs at 310, then the egg at 320 with kind 56.
    EXPECT_EQ(Kinds(0), (std::vector<int32_t>{42, 46, 68, 66, 56}));
    EXPECT_EQ(Kinds(3), (std::vector<int32_t>{62})) << "the sheep in the pending slot is left out";
    EXPECT_EQ(Kinds(1), (std::vector<int32_t>{57})) << "the hen in the pending slot is left out";
}

TEST_F(FarmIconTest, TheBasketAndItem322AreMarkedAsOnTheTownMap)
{
    data.player.location.mapId = 5;
    data.player.SetFlagA();
    data.basket.SetPosition({2, 160, 100});
    data.farm.house.RaiseShelfLevel();
    // The item is marked where it lies: on the house shelf it shows as kind 49 in the house's
    // list, not on the field.
    ASSERT_EQ(data.farm.house.shelf.AddItem(CMapSceneBase::kMarkedItem, 1), 0);
    scene->BuildIcons({});
    EXPECT_EQ(Kinds(0), (std::vector<int32_t>{50}));
    EXPECT_EQ(scene->GetPlacements(0)[0].x, 160);
    EXPECT_EQ(Kinds(1), (std::vector<int32_t>{49})) << "on the shelf of the house";

    data.player.held.SetBasket();
    *data.farm.house.shelf.MutableStack(data.farm.house.shelf.FindItem(CMapSceneBase::kMarkedItem)) = {};
    FieldObjects field;
    field.Put(CMapSceneBase::kMarkedObject, {2, 40.0f, 50.0f});
    CTaskFarmMapScene other;
    other.BuildIcons({});
    ASSERT_EQ(other.GetPlacements(0).size(), 1u) << "the carried basket is not marked";
    EXPECT_EQ(other.GetPlacements(0)[0].kind, 49);
    EXPECT_EQ(other.GetPlacements(0)[0].x, 40);
}

TEST_F(FarmIconTest, TheLiveRecordGivesThePlayerAndTheHoneyTrees)
{
    data.player.location = {30, 1.0f, 2.0f, 0};
    data.farm.honeyTrees[0].kind = 2;
    data.farm.honeyTrees[0].honey = 1;
    data.farm.honeyTrees[0].x = 40;
    data.farm.honeyTrees[0].y = 80;
    scene->BuildIcons(GetGameStateView()->GetFarmMapSources());
    EXPECT_EQ(Kinds(1), (std::vector<int32_t>{0}));
    // The tree at 40, 80 sorts before its honey icon, which lands at 56, 104.
    EXPECT_EQ(Kinds(0), (std::vector<int32_t>{77, 74}));
    data.player.location.mapId = 5;
    CTaskFarmMapScene other;
    other.BuildIcons(GetGameStateView()->GetFarmMapSources());
    // Starts at list 1 because the honey tree still fills the field's list; only the player's icon
    // is gone.
    for (size_t list = 1; list < 5; ++list) EXPECT_TRUE(other.GetPlacements(list).empty());
}

TEST_F(FarmIconTest, TheLiveBarnAndCoopGiveTheirAnimalsKinds)
{
    using FARMMAIN::AnimalRecord;
    ASSERT_GE(data.farm.barn.AddCow(AnimalRecord::MakeCow({38, 5.0f, 5.0f, 0}, 3, 0, 2)), 0);
    ASSERT_GE(data.farm.barn.AddSheep(AnimalRecord::MakeSheep({38, 5.0f, 5.0f, 0}, 3, 0, 1)), 0);
    AnimalRecord hen = AnimalRecord::MakeHen({30, 5.0f, 5.0f, 0}, 7, 0, 0);
    hen.tail.farm.kindB = 1;
    ASSERT_GE(data.farm.coop.AddHen(hen), 0);
    data.player.location.mapId = 5;
    scene->BuildIcons(GetGameStateView()->GetFarmMapSources());
    // The cow gives 62 and the sheep 60, in slot order. Neither is marked away here, so both
    // appear.
    EXPECT_EQ(Kinds(3), (std::vector<int32_t>{62, 60}));
    EXPECT_EQ(Kinds(1), (std::vector<int32_t>{54}));
}

} // namespace
} // namespace farmmaptest
