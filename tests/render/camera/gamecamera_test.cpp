/*
 * Checks the field camera's eased moves, limits, area bounds, ground probe and modes, the app
 * camera's shadow, top view and frustum work, and the pad-driven debug camera. Tests set a target
 * or request a mode and then step UpdateFrame by hand, so durations are counted in updates.
 * UpdateMode draws on global state: the main game instance, the area in ScriptGlobalVars[2], the
 * pad and the player. Fixtures and tests put that state in place and take it down again, as it
 * would otherwise carry over into the next test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include <Eigen/Geometry>

#include "ctc/ctcwriter.h"
#include "game/chara/ccharamng.h"
#include "game/chara/chit.h"
#include "game/chara/cplayer.h"
#include "game/chara/spawnplayer.h"
#include "game/field/ctaskmaingame.h"
#include "geom/mathkit.h"
#include "platform/input/pinput.h"
#include "render/camera/cappcamera.h"
#include "render/camera/field/cdebugcamera.h"
#include "render/camera/field/cfieldcamera.h"
#include "render/post/cpostrenderbase.h"
#include "rules/map/mapscene.h"
#include "rules/state/farmmaindata.h"
#include "storage/playdata/cplaydata.h"
#include "storage/script/scriptglobals.h"
#include "sys/appsystem/appsystem_fixture.h"
#include "sys/appsystem/cpelappsystem.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"

namespace {

// The camera modes apply in the first area and not in the second.
constexpr int kAreaWithModes = 3;
constexpr int kMinigameArea = 99;

// A field camera set up as the main game does.
void SetUpLikeMainGame(CFieldCamera& cam)
{
    cam.Setup(1920, 1080, 1);
    cam.SetDistanceNow(156.0f);
    cam.SetAngleNow(-0.76f);
    cam.SetYaw(-3.1415927f);
}

// The distance smoothing closes a fifth of the gap per update, so after 200 updates 0.8 to the
// power 200, about 4e-20, of it is left.
void Settle(CFieldCamera& cam, int updates = 200)
{
    for (int i = 0; i < updates; ++i) cam.UpdateFrame();
}

// A character placed and put into a state by the test.
class PlacedChara : public CPlayer {
public:
    bool IsIdle() const override { return idle; }
    // Position and recorded ground height are set apart from each other, so a test can hold the
    // character in the air, such as at y = 30 over ground at 4.
    void Place(const Eigen::Vector3f& p, float groundY)
    {
        SetPosition({p.x(), p.y(), p.z(), 1.0f});
        m_groundPoint.y() = groundY;
    }
    bool idle = true;
};

TEST(FieldCameraMoves, DistanceTransitionAndSmoothing)
{
    CFieldCamera cam;
    EXPECT_FALSE(cam.IsTransitionDone()); // height and lift start at progress 10
    SetUpLikeMainGame(cam);
    // The setup covers distance, angle and yaw. The height and lift moves still need this one
    // update before the camera counts as done.
    cam.UpdateFrame();
    EXPECT_TRUE(cam.IsTransitionDone());
    EXPECT_FLOAT_EQ(cam.GetDistance(), 156.0f);

    // Two stages run here. The move itself is linear, 156 + (100 - 156) × 0.1 = 150.4 after the
    // first update, and the reported distance then covers a fifth of the gap to it, giving 154.88.
    // The transition is done at update 10 although the reported distance still trails behind.
    cam.MoveDistance(100.0f, 10.0f);
    for (int update = 1; update <= 10; ++update) {
        const float before = cam.GetDistance();
        cam.UpdateFrame();
        if (update == 1) {
            EXPECT_FLOAT_EQ(cam.m_distanceMove.progress, 0.1f);
            EXPECT_FLOAT_EQ(cam.m_distanceMove.current, 150.4f);
        }
        EXPECT_FLOAT_EQ(cam.GetDistance(), before + (cam.m_distanceMove.current - before) * 0.2f) << update;
        EXPECT_EQ(cam.IsTransitionDone(), update == 10) << update;
    }
    EXPECT_FLOAT_EQ(cam.m_distanceMove.current, 100.0f);

    // A duration of 0 puts the value in place at once, without an UpdateFrame.
    cam.MoveAngle(-0.5f, 0.0f);
    EXPECT_FLOAT_EQ(cam.GetPitch(), -0.5f);
    EXPECT_TRUE(cam.IsTransitionDone());
    // A move over no frames or fewer ends at once and never holds a wait.
    cam.MoveHeight(7.0f, -3.0f);
    EXPECT_FLOAT_EQ(cam.GetHeight(), 7.0f);
    EXPECT_TRUE(cam.IsTransitionDone());
}

TEST(FieldCameraMoves, PitchAndDistanceClamps)
{
    struct Row {
        float pitch, distance, wantPitch, wantDistance;
    };
    // Pitch stays between -89 and -5 degrees, -1.553343 and -0.08726646 radians, so the camera
    // looks down throughout. Distance stays between 100 and 1000. The last row lies inside both
    // ranges and passes unchanged.
    const Row rows[] = {
        {-1.7f, 50.0f, -1.553343f, 100.0f},
        {0.0f, 2000.0f, -0.08726646f, 1000.0f},
        {-0.76f, 156.0f, -0.76f, 156.0f},
    };
    for (const Row& r : rows) {
        CFieldCamera cam;
        SetUpLikeMainGame(cam);
        cam.MoveAngle(r.pitch, 10.0f);
        cam.MoveDistance(r.distance, 10.0f);
        Settle(cam);
        EXPECT_FLOAT_EQ(cam.GetPitch(), r.wantPitch) << r.pitch;
        EXPECT_NEAR(cam.GetDistance(), r.wantDistance, 1e-3f) << r.distance;
    }
}

TEST(FieldCameraMoves, LiftRaisesTheTargetNotTheEye)
{
    PlacedChara chara;
    chara.Place({10.0f, 4.0f, -20.0f}, 0.0f);
    CFieldCamera plain, lifted;
    for (CFieldCamera* cam : {&plain, &lifted}) {
        SetUpLikeMainGame(*cam);
        cam->m_followed = &chara;
        cam->SetHeightNow(0.0f);
    }
    // The second camera differs from the first by this lift alone, so the comparisons below
    // isolate its effect: the target rises by 12 and the eye stays.
    lifted.MoveLift(12.0f, 0.0f);
    Settle(plain);
    Settle(lifted);
    EXPECT_FLOAT_EQ(lifted.GetLift(), 12.0f);
    EXPECT_NEAR(lifted.m_target.y() - plain.m_target.y(), 12.0f, 1e-4f);
    EXPECT_NEAR(lifted.m_eye.y(), plain.m_eye.y(), 1e-4f);
    EXPECT_NEAR(plain.m_target.y(), 4.0f, 1e-4f);

    // Off the ground (not idle, walking or running) the recorded ground
    // height holds the camera.
    chara.idle = false;
    chara.Place({10.0f, 30.0f, -20.0f}, 4.0f);
    plain.UpdateFrame();
    EXPECT_FLOAT_EQ(plain.m_target.y(), 4.0f);
    // The eased lift transition: start + (target − start) × (2p − p²).
    lifted.MoveLift(2.0f, 4.0f);
    lifted.UpdateFrame();
    // After one of four updates p is 0.25 and the eased share is 2 × 0.25 - 0.0625 = 0.4375, so
    // the lift is 12 - 10 × 0.4375 = 7.625.
    EXPECT_FLOAT_EQ(lifted.m_liftMove.current, 12.0f + (2.0f - 12.0f) * EaseOutQuad(0.25f));
    const float before = lifted.GetLift();
    // Breaks off the running move: the value jumps to 4, the lift held until then is kept as the
    // start, and the transition counts as done.
    lifted.SetLiftNow(4.0f);
    EXPECT_EQ(lifted.GetLift(), 4.0f);
    EXPECT_EQ(lifted.m_liftMove.start, before);
    EXPECT_TRUE(lifted.IsTransitionDone());
}

TEST(FieldCameraArea, ClampsXAndZToTheModeBox)
{
    CFieldCamera cam;
    SetUpLikeMainGame(cam);
    // With no character followed, the look point is what the target moves towards.
    cam.m_lookPoint = Eigen::Vector3f(500.0f, 7.0f, -300.0f);
    Settle(cam);
    // Before any bounds nothing is clamped.
    EXPECT_NEAR(cam.m_target.x(), 500.0f, 1e-3f);
    EXPECT_NEAR(cam.m_target.z(), -300.0f, 1e-3f);

    // Takes a centre and a size, so 100 × 50 about the origin limits x to ±50 and z to ±25. The
    // box reaches up to y = 1000.
    cam.SetAreaBounds({0.0f, 0.0f, 0.0f}, {100.0f, 50.0f}, 0);
    cam.SetAreaBounds({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f}, 4); // no such area: ignored
    EXPECT_EQ(cam.m_areaBounds[0].max.y(), 1000.0f);
    Settle(cam);
    // The look point (500, -300) ends on the box's edge, at x = 50 and z = -25.
    EXPECT_FLOAT_EQ(cam.m_target.x(), 50.0f);
    EXPECT_FLOAT_EQ(cam.m_target.z(), -25.0f);
    EXPECT_NEAR(cam.m_target.y(), 7.0f, 1e-3f); // y is not limited
    cam.m_lookPoint = Eigen::Vector3f(-500.0f, 7.0f, 300.0f);
    Settle(cam);
    EXPECT_FLOAT_EQ(cam.m_target.x(), -50.0f);
    EXPECT_FLOAT_EQ(cam.m_target.z(), 25.0f);

    // Mode 4 uses area 1.
    cam.SetAreaBoundsFromAabb(pel::geom::Aabb({-10, 0, -10}, {10, 0, 10}), 1);
    cam.m_cameraMode = 4;
    // The mode was written straight into the field, so the area index has to be brought into line
    // by hand. UpdateMode does this itself when it applies a mode.
    cam.RefreshAreaIndex();
    EXPECT_EQ(cam.m_areaIndex, 1);
    Settle(cam);
    EXPECT_FLOAT_EQ(cam.m_target.x(), -10.0f);
    EXPECT_FLOAT_EQ(cam.m_target.z(), 10.0f);
}

// One ground mesh at y = 3 registered as the world's hit body.
std::vector<uint8_t> GroundFile()
{
    pel::ctc::Writer w;
    w.AddAttr("COL_FLOOR_GROUND");
    pel::ctc::Part floor;
    pel::ctc::AddQuad(floor, {-100, 3, -100}, {-100, 3, 100}, {100, 3, 100}, {100, 3, -100}, 0);
    w.AddPart(floor);
    return w.Build();
}

TEST(FieldCameraGround, ProbeSnapsTheTargetToTheGround)
{
    CFieldCamera cam;
    SetUpLikeMainGame(cam);
    cam.SetHeightNow(2.0f);
    cam.MoveLift(1.0f, 0.0f);
    cam.m_lookPoint = Eigen::Vector3f(5.0f, 1.0f, 5.0f);
    {
        // The block limits the life of the ground body, so the settling after it finds no ground.
        // The file bytes are declared before the body and therefore outlive its collider.
        const std::vector<uint8_t> file = GroundFile();
        CHit ground;
        // Constructing the body is enough for the probe to find it; no call adds it to the world.
        // The group has to be one that the probe looks at, and 0 is not.
        ground.m_group = 11;
        ASSERT_TRUE(ground.GetCollider().SetMesh(file.data(), file.size(), true));
        cam.UpdateFrame();
        // Ground 3 plus height 2 plus lift 1 is reached in a single update, although the look
        // point at y = 1 lies below the ground.
        EXPECT_NEAR(cam.m_target.y(), 3.0f + 2.0f + 1.0f, 1e-4f);
        // A disabled body or one outside the probe's groups is not seen.
        ground.m_flags = CHit::kFlagDoorOpen;
        cam.UpdateFrame();
        // With no ground seen the target eases from 6 towards 1 + 5 × 3 = 16. Passing 6.5 after
        // one update and 7 after the next shows that neither variant of the body was found.
        EXPECT_GT(cam.m_target.y(), 6.5f);
        ground.m_flags = 0;
        ground.m_group = 0;
        cam.UpdateFrame();
        EXPECT_GT(cam.m_target.y(), 7.0f);
    }
    // No ground: the smoothing settles at look y + 5 × (height + lift).
    Settle(cam, 400);
    EXPECT_NEAR(cam.m_target.y(), 1.0f + 5.0f * 3.0f, 1e-3f);
}

// The main game task with its camera and field scene.
class ModeGame : public CTaskMainGame {
public:
    // Registers itself as the main game, and the destructor sets the instance to null rather than
    // to an earlier one, so two of these should not overlap. The camera and scene pointers are
    // borrowed from the test.
    ModeGame() { CTaskMainGame::SetInstance(this); }
    ~ModeGame() override { CTaskMainGame::SetInstance(nullptr); }
    CFieldCamera* GetFieldCamera() override { return camera; }
    FARMMAIN::MAP::MapScene* GetMapScene() override { return scene; }
    CFieldCamera* camera = nullptr;
    FARMMAIN::MAP::MapScene* scene = nullptr;
};

// Buttons 12 and 13 on pad bits of their own; the area in the script
// globals.
class FieldCameraModes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The backend goes in before the peripheral is built, and TearDown removes them in the
        // reverse order, so the peripheral never outlives its backend.
        pel::platform::SetInputBackend(&backend);
        pel::SetButtonBindingSource({[](int b) { return b == 12 ? 0x10u : (b == 13 ? 0x40u : 0u); },
                                     [](int) { return uint8_t(0); }});
        peripheral = std::make_unique<pel::CPeripheral>();
        pel::ScriptGlobalVars[2] = kAreaWithModes;
        SetUpLikeMainGame(cam);
        // Finishes the initial height and lift moves, so that IsTransitionDone in these tests
        // reports on the pitch move started by a mode change.
        cam.UpdateFrame();
        game.camera = &cam;
    }
    void TearDown() override
    {
        pel::ScriptGlobalVars[2] = 0;
        peripheral.reset();
        pel::SetButtonBindingSource({});
        pel::platform::SetInputBackend(nullptr);
    }
    void Press(uint32_t bits) { peripheral->GetPadState(0)->SetState(0, bits, bits, 0, 0); }
    void Release() { peripheral->GetPadState(0)->SetState(0, 0, 0, 0, 0); }
    // The mode's pitch change runs its ten updates.
    void RunTransition() { Settle(cam, 10); }

    pel::platform::ScriptedInput backend;
    std::unique_ptr<pel::CPeripheral> peripheral;
    ModeGame game;
    CFieldCamera cam;
};

TEST_F(FieldCameraModes, ButtonsStopAtTheEndModes)
{
    // SetMode just records the request; the following UpdateMode applies it, choosing the area and
    // starting the pitch move.
    cam.SetMode(4);
    cam.UpdateMode(false);
    EXPECT_EQ(cam.m_cameraMode, 4);
    EXPECT_EQ(cam.m_areaIndex, 1);
    EXPECT_FLOAT_EQ(cam.m_pitchMove.target, 0.1f); // base 0 + 10 hundredths
    RunTransition();
    EXPECT_TRUE(cam.IsTransitionDone());

    Press(0x40); // up at mode 4
    cam.UpdateMode(false);
    EXPECT_EQ(cam.m_cameraMode, 4);
    EXPECT_TRUE(cam.IsTransitionDone()); // not restarted

    struct Step {
        uint32_t bits;
        int32_t mode;
        int32_t area;
    };
    // 0x10 steps the mode down and 0x40 steps it up, with the request following along. From 4 the
    // mode goes 3, 2, 1, stays at 1 on the fourth press, then returns to 2. Modes 1, 2, 3 and 4
    // use areas 3, 2, 0 and 1.
    const Step steps[] = {{0x10, 3, 0}, {0x10, 2, 2}, {0x10, 1, 3}, {0x10, 1, 3}, {0x40, 2, 2}};
    for (const Step& s : steps) {
        Press(s.bits);
        cam.UpdateMode(false);
        EXPECT_EQ(cam.m_cameraMode, s.mode);
        EXPECT_EQ(cam.m_requestedMode, s.mode);
        EXPECT_EQ(cam.m_areaIndex, s.area);
    }
    Release();
    RunTransition();
    // With no button pressed and the mode unchanged, the update must not start the pitch move
    // again.
    cam.UpdateMode(false);
    EXPECT_TRUE(cam.IsTransitionDone());
}

TEST_F(FieldCameraModes, AreaWithoutModesAndRequests)
{
    cam.SetMode(1);
    cam.UpdateMode(false);
    // A base other than 0 shows that outside the mode areas the pitch returns to the base itself,
    // with no mode offset added.
    cam.m_modeBasePitch = -0.5f;
    pel::ScriptGlobalVars[2] = kMinigameArea;
    cam.UpdateMode(false);
    // Mode 0 is applied while the request stays at 1, which is what brings mode 1 back once the
    // area allows it.
    EXPECT_EQ(cam.m_cameraMode, 0);
    EXPECT_FLOAT_EQ(cam.m_pitchMove.target, -0.5f);
    EXPECT_EQ(cam.m_areaIndex, 0);
    // The pitch move has been started but not advanced: UpdateMode(false) runs no frame update.
    EXPECT_EQ(cam.m_pitchMove.progress, 0.0f);

    // Back in a field area the requested mode returns.
    pel::ScriptGlobalVars[2] = 80;
    cam.UpdateMode(false);
    EXPECT_EQ(cam.m_cameraMode, 1);
    // Saved modes outside the table are ignored; 0 asks for the default.
    for (int32_t bad : {5, -1, 1000}) {
        cam.SetMode(bad);
        EXPECT_EQ(cam.m_requestedMode, 1) << bad;
    }
    cam.SetMode(0);
    EXPECT_EQ(cam.m_requestedMode, 3);
    EXPECT_TRUE(IsCameraModeArea());
    // 80 was accepted above while 78 and 88 are refused here, and 3 works while 16 and 70 do not,
    // so the mode areas do not form one unbroken range.
    for (int32_t area : {16, 70, 78, 88, 93, -1}) {
        pel::ScriptGlobalVars[2] = area;
        EXPECT_FALSE(IsCameraModeArea()) << area;
    }
}

TEST_F(FieldCameraModes, FrozenOrPausedSkipsTheFrameUpdate)
{
    auto data = std::make_unique<FARMMAIN::FarmMainData>();
    FARMMAIN::MAP::MapScene scene(data.get());
    game.scene = &scene;
    // The field's start loads a map, which names its stage; keep the area.
    const int32_t area = pel::ScriptGlobalVars[2];
    scene.Run();
    pel::ScriptGlobalVars[2] = area;
    scene.StartScript(0, 0); // the map is frozen while a script runs
    ASSERT_TRUE(scene.IsMapFrozen());
    cam.SetMode(2);
    cam.UpdateMode(false);
    // The request for 2 waits; the mode is still 3, the one a new camera starts with.
    EXPECT_EQ(cam.m_cameraMode, 3);
    // Takes the frozen scene out of play, so that the next check rests on the paused player alone.
    game.scene = nullptr;

    CCharaMng::Create();
    PlacedChara* player = charatest::SpawnPlayer<PlacedChara>();
    player->Pause();
    cam.UpdateMode(false);
    EXPECT_EQ(cam.m_cameraMode, 3);
    // Snap still runs.
    cam.UpdateMode(true);
    EXPECT_EQ(cam.m_cameraMode, 2);
    player->Resume();
    // Once the player has resumed, a plain update runs again; this also clears the mark left by
    // the snap.
    cam.UpdateMode(false);
    delete CCharaMng::GetInstance();
}

// Counts the frame updates a mode update runs.
class CountingCamera : public CFieldCamera {
public:
    // UpdateMode reaches the frame update through the virtual call, so the updates it runs by
    // itself are counted too.
    void UpdateFrame() override
    {
        ++updates;
        CFieldCamera::UpdateFrame();
    }
    int updates = 0;
};

TEST_F(FieldCameraModes, SnapSettlesOnce)
{
    CountingCamera counted;
    SetUpLikeMainGame(counted);
    counted.UpdateMode(true);
    // 20 updates are more than the ten a mode's pitch change takes, so the camera stands still
    // after a snap. The second snap adds none, as the mark is still set.
    EXPECT_EQ(counted.updates, 20);
    EXPECT_TRUE(counted.m_modeInitialised);
    // The first snap records the current pitch as the base to which the modes add their offsets.
    EXPECT_FLOAT_EQ(counted.m_modeBasePitch, -0.76f);
    counted.UpdateMode(true);
    EXPECT_EQ(counted.updates, 20);
    counted.UpdateMode(false); // clears the mark: the next area load snaps again
    counted.UpdateMode(true);
    EXPECT_EQ(counted.updates, 40);

    // Without the main game no mode update runs.
    CTaskMainGame::SetInstance(nullptr);
    counted.UpdateMode(false);
    counted.UpdateMode(true);
    EXPECT_EQ(counted.updates, 40);
    CTaskMainGame::SetInstance(&game);
}

TEST_F(FieldCameraModes, MapSceneWaitFollowsTheTransitions)
{
    // A new camera is not at rest, because its height and lift moves are unfinished until the
    // first update.
    CFieldCamera fresh;
    game.camera = &fresh;
    EXPECT_FALSE(FARMMAIN::MAP::MapScene::IsFieldCameraAtRest());
    fresh.UpdateFrame();
    EXPECT_TRUE(FARMMAIN::MAP::MapScene::IsFieldCameraAtRest());
    fresh.MoveLift(3.0f, 2.0f);
    EXPECT_FALSE(FARMMAIN::MAP::MapScene::IsFieldCameraAtRest());
    fresh.UpdateFrame();
    fresh.UpdateFrame();
    EXPECT_TRUE(FARMMAIN::MAP::MapScene::IsFieldCameraAtRest());
    // `fresh` is a local, so the game must not keep pointing at it after the test body.
    game.camera = &cam;
}

class FieldCameraScreenPass : public appsystem_test::AppSystemFixture {};

TEST_F(FieldCameraScreenPass, ModesWriteTheCompositeParameter)
{
    CPlaydata playdata;
    auto system = std::make_unique<CPelAppSystem>();
    pel::CScreenRender* screen = system->GetScreenRender();
    ASSERT_NE(screen, nullptr);
    ModeGame game;
    pel::ScriptGlobalVars[2] = kAreaWithModes;
    CFieldCamera cam;
    SetUpLikeMainGame(cam);
    // A new camera is in mode 3, so listing 3 last makes each row a real change of mode.
    const std::pair<int32_t, float> rows[] = {{1, -0.1f}, {4, 0.1f}, {2, 0.0f}, {3, 0.0f}};
    for (const auto& [mode, p1b] : rows) {
        // Preset to a value no mode uses; otherwise a mode that writes 0 would look the same as
        // one that writes nothing.
        screen->m_param1Add = 5.0f;
        cam.SetMode(mode);
        cam.UpdateMode(false);
        EXPECT_FLOAT_EQ(screen->m_param1Add, p1b) << mode;
    }
    cam.SetMode(1);
    cam.UpdateMode(false);
    // Mode 1 has left -0.1 behind, so the 0 below must come from leaving the mode area.
    pel::ScriptGlobalVars[2] = kMinigameArea;
    cam.UpdateMode(false);
    EXPECT_FLOAT_EQ(screen->m_param1Add, 0.0f);
    pel::ScriptGlobalVars[2] = 0;
}

TEST(AppCameraShadow, LightProjectionAndTopView)
{
    struct Row {
        float distance, fovDegrees;
    };
    // The light's field of view depends on the eye distance: 2 degrees at 156, 2.5025 at 2000 and
    // 10 at 10000.
    const Row rows[] = {{156.0f, 2.0f}, {2000.0f, 2.5025f}, {10000.0f, 10.0f}};
    for (const Row& r : rows) {
        CAppCamera cam;
        cam.Setup(1920, 1080, 1);
        cam.m_eye = Eigen::Vector3f(0.0f, 0.0f, -r.distance);
        cam.m_target = Eigen::Vector3f::Zero();
        cam.m_lightDirection = Eigen::Vector3f(0.0f, 0.6f, 0.8f);
        cam.UpdateAll();
        cam.UpdateShadowMatrices();
        const Eigen::Matrix4f want =
            pel::geom::MakePerspectiveMatrix(r.fovDegrees * 3.1415927f / 180.0f, 1.0f, 8800.0f, 9200.0f);
        EXPECT_TRUE(cam.m_lightProjection.isApprox(want, 1e-5f)) << r.distance;
        // With near 8800 and far 9200 the scale is 9200 ÷ 400 = 23, and depth runs from 0 to 1
        // across those 400 units. The light target at 9000 lies midway in the range.
        EXPECT_FLOAT_EQ(cam.m_lightProjection(2, 2), 23.0f);
        EXPECT_FLOAT_EQ(cam.m_lightProjection(2, 3), -23.0f * 8800.0f);
        EXPECT_EQ(cam.m_lightTarget, Eigen::Vector3f(20.0f, 0.0f, -71.2f));
        EXPECT_TRUE(cam.m_lightViewProjection.isApprox(cam.m_lightProjection * cam.m_lightView));
        // The light target lies at the shadow map's centre, at light distance.
        const Eigen::Vector4f c = cam.m_shadowTexture * cam.m_lightTarget.homogeneous();
        EXPECT_NEAR(c.x() / c.w(), 0.5f, 1e-4f);
        EXPECT_NEAR(c.y() / c.w(), 0.5f, 1e-4f);
        EXPECT_NEAR(c.w(), 9000.0f, 0.01f);
    }

    CAppCamera cam;
    cam.m_topViewCentre = Eigen::Vector3f(0.04f, 0.0f, 0.02f);
    cam.UpdateTopView();
    Eigen::Matrix4f view;
    // The view looks straight down, so the up vector must not be vertical in the view's terms;
    // here it is tilted 15 degrees from y towards x.
    const Eigen::Vector3f up(std::sin(0.2617994f), std::cos(0.2617994f), 0.0f);
    MakeLookAtMatrix(view, cam.m_topViewCentre + Eigen::Vector3f(0, 20000, 0), cam.m_topViewCentre, up);
    Eigen::Matrix4f rz = Eigen::Matrix4f::Identity();
    rz.topLeftCorner<3, 3>() = Eigen::AngleAxisf(3.1415927f / 2.0f, Eigen::Vector3f::UnitZ()).toRotationMatrix();
    // Applied from right to left: the view from 20000 above, a one-degree projection whose depth
    // range brackets that height, a quarter turn about z, and the shift from clip space to texture
    // coordinates.
    const Eigen::Matrix4f want = pel::MakeTextureBiasMatrix() * rz *
                                 pel::geom::MakePerspectiveMatrix(3.1415927f / 180.0f, 1.0f, 19800.0f, 20200.0f) *
                                 view;
    EXPECT_TRUE(cam.m_topView.isApprox(want, 1e-5f));
    const Eigen::Vector4f c = cam.m_topView * cam.m_topViewCentre.homogeneous();
    EXPECT_NEAR(c.x() / c.w(), 0.5f, 1e-5f);
    EXPECT_NEAR(c.y() / c.w(), 0.5f, 1e-5f);
}

TEST(ActiveUICamera, OnlyAGameCameraThatIsCurrent)
{
    // The global is put back at the end, before the local cameras die, so none of them is current
    // when its destructor runs.
    pel::CUICamera* const before = pel::currentUICamera;
    pel::CUICamera plain;
    CAppCamera app;
    CFieldCamera field;
    struct Row {
        pel::CUICamera* current;
        CAppCamera* active;
    } rows[] = {{nullptr, nullptr}, {&pel::defaultUICamera, nullptr}, {&plain, nullptr}, {&app, &app},
                {&field, &field}};
    // A null pointer, the default camera and a plain CUICamera all give null. CFieldCamera
    // qualifies because it derives from CAppCamera.
    for (const Row& r : rows) {
        pel::currentUICamera = r.current;
        EXPECT_EQ(GetActiveUICamera(), r.active);
    }
    pel::currentUICamera = before;
}

TEST(AppCameraFrustum, SideplaneMarginAndUnbuiltRecords)
{
    CAppCamera cam;
    EXPECT_TRUE(cam.IsAppCamera());
    // Unbuilt records reject nothing, not even a point far away.
    EXPECT_TRUE(cam.IsInFrustum({1e9f, 0.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(cam.IsInShadowFrustum({0.0f, -1e9f, 0.0f, 0.0f}));

    // A projection whose first side plane is x ≥ 0 in view space.
    cam.m_projection = Eigen::Matrix4f::Zero();
    cam.m_projection(0, 0) = 1.0f;
    cam.m_view = Eigen::Matrix4f::Identity();
    cam.UpdateFrustum();
    // A point half a unit behind the plane still passes within the margin, while one a full unit
    // behind is rejected.
    EXPECT_TRUE(cam.IsInFrustum({-0.5f, 0.0f, 0.0f, 1.0f}));
    EXPECT_FALSE(cam.IsInFrustum({-1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_FALSE(cam.IsInFrustum({-3.0f, 0.0f, 0.0f, 1.0f}));

    // The field camera's own frustum from its projection.
    CFieldCamera field;
    SetUpLikeMainGame(field);
    Settle(field, 5);
    EXPECT_TRUE(field.IsInFrustum({field.m_target.x(), field.m_target.y(), field.m_target.z(), 1.0f}));
    // Goes 1000 units sideways along the camera's own x axis, far outside the view at a distance
    // of about 156.
    const Eigen::Vector3f side = field.m_target + 1000.0f * field.m_cameraWorld.block<3, 1>(0, 0);
    EXPECT_FALSE(field.IsInFrustum({side.x(), side.y(), side.z(), 1.0f}));
    EXPECT_TRUE(field.IsInShadowFrustum({field.m_lightTarget.x(), field.m_lightTarget.y(),
                                         field.m_lightTarget.z(), 1.0f}));
    // The near plane moves away as the camera looks further down: at distance 156 and a direction
    // y of -0.69 it is 5 + 0.5 × 156 × 0.69, about 58.8.
    EXPECT_FLOAT_EQ(field.m_near, 5.0f + 0.5f * field.GetDistance() * -field.m_direction.y());
}

class DebugCameraPad : public ::testing::Test {
protected:
    void SetUp() override
    {
        pel::platform::SetInputBackend(&backend);
        peripheral = std::make_unique<pel::CPeripheral>();
        SetUpLikeMainGame(cam);
        cam.UpdateFrame();
    }
    void TearDown() override
    {
        peripheral.reset();
        pel::platform::SetInputBackend(nullptr);
    }
    pel::CControllerOld& Pad() { return *peripheral->GetPadState(0); }

    pel::platform::ScriptedInput backend;
    std::unique_ptr<pel::CPeripheral> peripheral;
    CDebugCamera cam;
};

TEST_F(DebugCameraPad, SticksAndTriggers)
{
    const float pitch = cam.GetPitch();
    const Eigen::Vector3f target = cam.m_target;
    Pad().SetAxis(3, 1.0f);
    Pad().SetAxis(0, 1.0f);
    Pad().SetAxis(1, -0.5f);
    cam.UpdateFrame();
    // Full deflection turns the pitch by half a degree per update. On the other stick full
    // deflection moves the target 2 units, so -0.5 gives -1 in z.
    EXPECT_FLOAT_EQ(cam.GetPitch(), pitch + 3.1415927f / 180.0f * 0.5f);
    EXPECT_FLOAT_EQ(cam.m_target.x(), target.x() + 2.0f);
    EXPECT_FLOAT_EQ(cam.m_target.z(), target.z() - 1.0f);
    // Axis values persist between updates, so they are cleared before the trigger rows.
    Pad().SetAxis(0, 0.0f);
    Pad().SetAxis(1, 0.0f);
    Pad().SetAxis(3, 0.0f);

    struct Row {
        uint32_t buttons;
        float from, want;
    };
    // The right trigger moves 3 units closer and the left one 3 away; with both held the right one
    // wins. 101 - 3 = 98 is held at 100, and 999 + 3 at 1000.
    const Row rows[] = {
        {pel::kPadRightTrigger, 156.0f, 153.0f},
        {pel::kPadLeftTrigger, 156.0f, 159.0f},
        {pel::kPadLeftTrigger | pel::kPadRightTrigger, 156.0f, 153.0f},
        {pel::kPadRightTrigger, 101.0f, 100.0f},
        {pel::kPadLeftTrigger, 999.0f, 1000.0f},
        {0, 156.0f, 156.0f},
    };
    for (const Row& r : rows) {
        // Written directly, with the exact result expected after one update: the debug camera does
        // not smooth the distance.
        cam.m_distance = r.from;
        Pad().SetState(0, r.buttons, 0, 0, 0);
        cam.UpdateFrame();
        EXPECT_FLOAT_EQ(cam.GetDistance(), r.want) << r.buttons << " " << r.from;
    }
    EXPECT_TRUE((cam.m_eye - (cam.m_target - cam.GetDistance() * cam.m_direction)).isZero(1e-3f));

    // Full deflection stops at the pitch limit.
    Pad().SetAxis(3, -1.0f);
    // At half a degree per update 400 updates would turn 200 degrees, far more than the allowed
    // range, so the pitch must end on the limit itself.
    for (int i = 0; i < 400; ++i) cam.UpdateFrame();
    EXPECT_FLOAT_EQ(cam.GetPitch(), CFieldCamera::kMinPitch);
}

} // namespace
