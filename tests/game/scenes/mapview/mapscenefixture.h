#pragma once

// A map scene on the scene base, run as task 2600 by the scene runner over
// stand-ins of the field tasks 100, 11000 and 1000 and a fade task that the
// test steps before every frame, as the task list would.

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "game/field/ctaskmaingame.h"
#include "game/scenes/mapview/cmapscenebase.h"
#include "game/scenes/menu/cmenumap.h"
#include "game/scenes/scenerunner.h"
#include "render/camera/cuicamera.h"
#include "render/fade/ctaskfade.h"
#include "storage/scene/scenefactory.h"

namespace mapscenetest {

using scenerunner::FlatLayout;
using scenerunner::Layout;

// The screen the tests open: its readiness and idleness set by the test,
// its touch events recorded.
class TestMapScene : public CMapSceneBase {
public:
    static constexpr int kTaskId = 2600;
    TestMapScene() { last = this; }
    ~TestMapScene() override
    {
        if (last == this) last = nullptr;
    }
    bool IsViewReady() override { return viewReady; }
    bool IsIdle() override { return idle; }
    void OnTouchEvent(int event, int tap) override { touches.emplace_back(event, tap); }

    static pel::CTask* Make() { return new TestMapScene; }

    static inline TestMapScene* last = nullptr;
    bool viewReady = true;
    bool idle = true;
    std::vector<std::pair<int, int>> touches;
};

class FieldTask : public pel::CTask {};

// The main game as a map scene reaches it: its interface camera.
class CameraGame : public CTaskMainGame {
public:
    pel::CUICamera* GetUICamera() override { return &camera; }
    // The field menu opens at once.
    pel::CTask* OpenSceneWithFade(int32_t taskId, int32_t param, bool, bool) override
    {
        return pel::CTaskMng::CreateTaskWithParam(taskId, param, 100);
    }
    pel::CUICamera camera;
};

constexpr int kFieldTasks[] = {CMapSceneBase::kMainGameTask, CMapSceneBase::kBackgroundTask,
                               CMapSceneBase::kMenuTask};

class MapSceneTest : public scenerunner::SceneRunner {
protected:
    void SetUp() override
    {
        SceneRunner::SetUp();
        AddLayout("zakka_window_04.zem", FlatLayout(6, {4}));
        AddLayout("zakka_btn.zem", FlatLayout(9, {1, 2, 3, 4, 8}));
        AddLayout("place.zem", FlatLayout(2, {1}));
        AddLayout(CMapObj_map_window_02::kModelName, FlatLayout(7, {}));
        AddLayout(CMapBaseObj::kModelName, FlatLayout(2, {}));
        AddIconLayout();
        LoadLayouts();
        pel::RegisterSceneTask(TestMapScene::kTaskId, &TestMapScene::Make);
        for (int id : kFieldTasks) pel::RegisterSceneTask(id, [] { return static_cast<pel::CTask*>(new FieldTask); });
        fade = std::make_unique<pel::CTaskFade>();
        CTaskMainGame::SetInstance(&mainGame);
    }
    void TearDown() override
    {
        pel::CTaskMng::KillTasksById(TestMapScene::kTaskId);
        for (int id : kFieldTasks) pel::CTaskMng::KillTasksById(id);
        pel::CTaskMng::Sweep();
        page.reset();
        CTaskMainGame::SetInstance(nullptr);
        pel::currentUICamera = &pel::defaultUICamera;
        fade.reset();
        pel::UnregisterSceneTask(TestMapScene::kTaskId);
        for (int id : kFieldTasks) pel::UnregisterSceneTask(id);
        SceneRunner::TearDown();
    }

    // "map_farmicon.zem": node 0 the root, nodes 1 and 2 under it, the
    // frame's material 0 on node 1 and the picture's material 1 on node 2.
    virtual void AddIconLayout()
    {
        Layout l;
        const int root = l.AddNode("icon_root");
        const int frame = l.AddNode("icon_frame", root);
        const int picture = l.AddNode("icon_picture", root);
        l.AddMesh(frame, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {{"BaseAlpha", {1.0f}}}, "icon_blank");
        l.AddMesh(picture, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {{"BaseAlpha", {1.0f}}}, "icon_blank");
        AddLayout(CMapObj_map_farmicon::kModelName, l);
    }

    // One frame: the fade first, then the tasks.
    void Step(const scenerunner::FrameInput& in = {})
    {
        if (fade) fade->Update(kFrame);
        Frame(in);
    }
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i) Step();
    }
    void StartFieldTasks()
    {
        for (int id : kFieldTasks) Create(id);
    }
    uint32_t StopBits(int id) { return pel::CTaskMng::FindTask(id)->GetStopFlags(); }
    TestMapScene* Scene() { return TestMapScene::last; }
    // Makes the screen and waits for its icon archive.
    void Open()
    {
        Create(TestMapScene::kTaskId);
        PumpArchives();
    }
    // Opens the screen and runs it until it takes input.
    void OpenToIdle()
    {
        Open();
        for (int i = 0; i < 40 && (Scene() == nullptr || Scene()->GetState() != &CMapSceneBase::OnIdle); ++i) Step();
        ASSERT_NE(Scene(), nullptr);
        ASSERT_EQ(Scene()->GetState(), &CMapSceneBase::OnIdle);
    }

    std::unique_ptr<pel::CTaskFade> fade;
    std::unique_ptr<CMenuMap> page;
    CameraGame mainGame;
};

} // namespace mapscenetest
