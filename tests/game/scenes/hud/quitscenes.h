#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "disc/arcbuilder.h"
#include "quitlayouts.h"
#include "game/scenes/hud/cgameendscene.h"
#include "game/scenes/hud/cuipointingscene.h"
#include "render/draw2d/drawfixture.h"
#include "storage/scene/scenefactory.h"
#include "support/memoryarc.h"
#include "sys/app/capplication.h"
#include "sys/sound/fakesound.h"
#include "sys/task/ctaskmng.h"
#include "ui/checkquitrequest.h"
#include "ui/scene/scenefixture.h"

namespace quittest {

using pel::uilayout::Layout;

// "map_pointing.zem": one mesh, the model's box reaching (2, 2, 0).
inline Layout MarkerLayout()
{
    Layout l;
    l.AddMesh(l.AddNode("pointing"), {0, 0, 0}, {2, 2, 0});
    l.SetBounds({0, 0, 0}, {2, 2, 0});
    return l;
}

class PlainTask : public pel::CTask {};

// The scene fixture's device, camera, input and glyphs, with the layouts
// of the quit window and the marker, the sound system over the fake kit
// with the interface sounds, and the task manager making its tasks
// through the scene factory: the two scenes and plain tasks for the ids
// of the top scenes' rows.
class QuitSceneTest : public scenetest::SceneTest {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;
    static constexpr int kPlainIds[] = {100, 1000, 1001, 1002, 2000, 2012, 3000, 3100, 3103, 4007, 11000};

    void SetUp() override
    {
        SceneTest::SetUp();
        pel::tools::ArcBuilder windows;
        ASSERT_TRUE(windows.AddData(CGameEnd_Window::kModelName, 0, QuitWindowLayout().Build()));
        ASSERT_TRUE(windows.AddData(CGameEndWindowSelectButtn::kModelName, 0, AnswerLayout().Build()));
        windowArc = std::make_unique<pel_test::MemoryArc>(windows.Build());
        pel::tools::ArcBuilder marker;
        ASSERT_TRUE(marker.AddData(CUIPointingScene::kModelName, 0, MarkerLayout().Build()));
        markerArc = std::make_unique<pel_test::MemoryArc>(marker.Build());

        audio = fake::StartSoundWithEffects(kit, fake::Bank(0x70));
        ASSERT_NE(audio, nullptr);

        pel::CTaskMng::SetTaskFactory(&pel::CreateSceneTask);
        pel::CTaskMng::SetTaskFactoryWithParam(&pel::CreateSceneTaskWithParam);
        CGameEndScene::RegisterSceneTask();
        CUIPointingScene::RegisterSceneTask();
        for (int id : kPlainIds) pel::RegisterSceneTask(id, [] () -> pel::CTask* { return new PlainTask(); });
        mng = std::make_unique<pel::CTaskMng>();
        pel::GetAppWindow().SetStateBits(pel::CApplication::kStateRun);
        pel::SetQuitRequest(false);
    }
    void TearDown() override
    {
        mng.reset();
        for (int id : kPlainIds) pel::UnregisterSceneTask(id);
        pel::UnregisterSceneTask(CGameEndScene::kTaskId);
        pel::UnregisterSceneTask(CUIPointingScene::kTaskId);
        pel::CTaskMng::SetTaskFactory(nullptr);
        pel::CTaskMng::SetTaskFactoryWithParam(nullptr);
        pel::CApplication::Services().gameEndSceneExists = nullptr;
        pel::SetQuitRequest(false);
        pel::GetAppWindow().SetStateBits(pel::CApplication::kStateRun);
        fake::StopSoundSystem();
        markerArc.reset();
        windowArc.reset();
        SceneTest::TearDown();
    }

    std::vector<pel::CTask*> Make(const std::vector<int>& ids)
    {
        std::vector<pel::CTask*> made;
        for (int id : ids) made.push_back(pel::CTaskMng::CreateTask(id, 50));
        return made;
    }

    // One turn of the frame loop's steps for the tasks: the sweep, the quit
    // check, the pointer and the input (the pad word set instead when
    // given: `press` pressed this frame, `hold` held), then the tasks'
    // updates and draws.
    void Frame(uint32_t press = 0, uint32_t hold = 0)
    {
        if (pel::CTaskMng::HasDeadTasks()) pel::CTaskMng::Sweep();
        if (pel::IsQuitRequested() && !GameEndSceneExists()) CheckQuitRequest();
        UpdateUiSeHistory();
        touch->Update();
        peripheral->Update();
        if ((press | hold) != 0) Pad().SetState(0, press | hold, press, 0, press);
        pel::CTaskMng::UpdateAll(kFrame);
        pel::CTaskMng::DrawAll();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) Frame();
    }
    void MoveMouse(int x, int y) { touch->SetMovePoint(0, x, y); }

    // Interface sounds of that id started since the last call.
    int Played(uint32_t id)
    {
        audio->RunCycle();
        int n = 0;
        for (const auto& i : kit.instances) {
            if (i->index == (id & 0x3FFFFu)) n += i->plays;
        }
        const int fresh = n - m_seen[id & 0xFFu];
        m_seen[id & 0xFFu] = n;
        return fresh;
    }

    static bool Stopped(const pel::CTask* t) { return t->IsStopped(pel::CTask::kStopUpdate); }
    static bool Running() { return pel::GetAppWindow().TestStateBits(pel::CApplication::kStateRun) != 0; }
    static CGameEndScene* Quit() { return CGameEndScene::GetInstance(); }
    static CGameEnd_Window* Window() { return Quit() != nullptr ? Quit()->GetWindow() : nullptr; }
    static CUIPointingScene* Pointer() { return CUIPointingScene::GetInstance(); }

    // Raises a quit request and runs frames until the question is shown,
    // then a second more: past the open clip and its wait.
    void OpenQuestion()
    {
        pel::SetQuitRequest(true);
        for (int i = 0; i < 300 && !QuestionShown(); ++i) Frame();
        ASSERT_TRUE(QuestionShown()) << "the question did not open";
        Frames(60);
    }
    static bool QuestionShown()
    {
        CGameEnd_Window* w = Window();
        return w != nullptr && !w->IsIdle() && w->GetButton(0) != nullptr && w->GetButton(0)->IsActive();
    }

    // Draw calls of one task draw of the marker's scene.
    size_t MarkerDraws()
    {
        // The log keeps its newest records only: counted from empty.
        Log().Clear();
        Pointer()->Draw();
        return DrawCount();
    }

    std::unique_ptr<pel_test::MemoryArc> windowArc;
    std::unique_ptr<pel_test::MemoryArc> markerArc;
    fake::Kit kit;
    pel::CXTKAudio* audio = nullptr;
    std::unique_ptr<pel::CTaskMng> mng;

private:
    int m_seen[256] = {};
};

} // namespace quittest
