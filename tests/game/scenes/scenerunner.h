#pragma once

// Runs the overlay scenes of the field (the menu, the map views, the shops,
// the storage windows) as the game does: created by task id through the
// task manager and stepped at 1/60 s, each frame with its pad words,
// DirectInput keys and pointer slot 0, over a recorded sound service, the
// layouts of a test archive, a stand-in conversation scene, message texts
// of the test's own and a live game record behind the game-state view.
// The headless device records what the scenes draw.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "disc/arcbuilder.h"
#include "game/talk/cadvscene.h"
#include "game/talk/cmessage.h"
#include "platform/input/pinput.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"
#include "rules/state/livegamestateview.h"
#include "storage/arc/carcmng.h"
#include "storage/scene/scenefactory.h"
#include "support/memoryarc.h"
#include "sys/input/ccontroller.h"
#include "sys/input/cperipheral.h"
#include "sys/input/ctouch.h"
#include "sys/sound/ccrosssound.h"
#include "sys/sound/gamesound.h"
#include "sys/task/ctaskmng.h"
#include "ui/ckeyiconmng.h"
#include "ui/gamestateview.h"
#include "ui/uifixture.h"

namespace scenerunner {

using pel::uilayout::Layout;

// A layout of `count` nodes under node 0 ("n0", "n1", ...), small quads on
// the given nodes and one animation long enough for the screens' clips.
inline Layout FlatLayout(int count, const std::vector<int>& meshes)
{
    Layout l;
    const int root = l.AddNode("n0");
    for (int i = 1; i < count; ++i) l.AddNode("n" + std::to_string(i), root);
    for (int node : meshes) l.AddMesh(node, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {{"BaseAlpha", {1.0f}}});
    l.AddAnimation("all", 0, 120, 0);
    return l;
}

// The sound effects the scenes played, in order.
class RecordedSound : public pel::CCrossSound {
public:
    struct Played {
        uint32_t id;
        int category;
        bool operator==(const Played&) const = default;
    };
    uint32_t Play(uint32_t soundId, int category, uint8_t /*flags*/) override
    {
        plays.push_back({soundId, category});
        return next++;
    }
    std::vector<uint32_t> Ids() const
    {
        std::vector<uint32_t> ids;
        for (const auto& p : plays) ids.push_back(p.id);
        return ids;
    }
    std::vector<Played> plays;
    uint32_t next = 1;
};

// Message texts by id; "" for the others.
class RunnerTexts : public CMessage {
public:
    std::u16string GetText(uint32_t id) override
    {
        const auto it = texts.find(id);
        return it != texts.end() ? it->second : u"";
    }
    std::map<uint32_t, std::u16string> texts;
};

// The conversation overlay, counting what the scenes asked of it.
class RunnerTalk : public CAdvScene {
public:
    void Open() override { ++opens; }
    void Close() override { ++closes; }
    bool IsReady() const override { return true; }
    int opens = 0;
    int closes = 0;
};

// What one frame gives the scene: the pad's trigger word (also held and
// repeated), the keys held down and pointer slot 0.
struct FrameInput {
    uint32_t pressed = 0;
    std::vector<uint8_t> keys;
    // Where the pointer goes down this frame, when it does; it comes up
    // at the same place the frame after.
    std::optional<std::pair<int, int>> tap;
};

class SceneRunner : public uitest::UITest {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override
    {
        UITest::SetUp();
        ResetGameSoundState();
        pel::SetSoundSystem(&sound);
        pel::CreateArcMng();
        pel::platform::SetInputBackend(&backend);
        touch = std::make_unique<pel::CTouch>();
        controller = std::make_unique<pel::CController>();
        peripheral = std::make_unique<pel::CPeripheral>();
        new CKeyIconMng();
        texts = std::make_unique<RunnerTexts>();
        talk = std::make_unique<RunnerTalk>();
        SetGameStateView(&view);
        game.emplace(&data);
        pel::CTaskMng::SetTaskFactory(&pel::CreateSceneTask);
        pel::CTaskMng::SetTaskFactoryWithParam(&pel::CreateSceneTaskWithParam);
        tasks = std::make_unique<pel::CTaskMng>();
    }
    void TearDown() override
    {
        tasks.reset();
        pel::CTaskMng::SetTaskFactory(nullptr);
        pel::CTaskMng::SetTaskFactoryWithParam(nullptr);
        game.reset();
        SetGameStateView(nullptr);
        talk.reset();
        texts.reset();
        delete CKeyIconMng::GetInstance();
        peripheral.reset();
        controller.reset();
        touch.reset();
        pel::platform::SetInputBackend(nullptr);
        arc.reset();
        pel::DestroyArcMng();
        pel::SetSoundSystem(nullptr);
        ResetGameSoundState();
        UITest::TearDown();
    }

    // The layouts the scene finds by name; call before the scene is made.
    void AddLayout(const std::string& name, const Layout& layout) { layouts.emplace_back(name, layout.Build()); }
    void LoadLayouts()
    {
        pel::tools::ArcBuilder b;
        for (const auto& [name, bytes] : layouts) ASSERT_TRUE(b.AddData(name, 0, bytes));
        arc = std::make_unique<pel_test::MemoryArc>(b.Build());
    }

    pel::CTask* Create(int taskId, int param = 0, int priority = 100)
    {
        return pel::CTaskMng::CreateTaskWithParam(taskId, param, priority);
    }
    bool Alive(int taskId) const { return pel::CTaskMng::ExistsTask(taskId); }

    // One frame of the game thread: input, the tasks' update, the sweep.
    void Frame(const FrameInput& in = {})
    {
        if (pointerDown) {
            touch->SetButtonPoint(0, pointerDown->first, pointerDown->second);
            touch->TouchUp(0, pointerDown->first, pointerDown->second);
            pointerDown.reset();
        }
        if (in.tap) {
            touch->SetButtonPoint(0, in.tap->first, in.tap->second);
            touch->TouchDown(0, in.tap->first, in.tap->second);
            pointerDown = in.tap;
        }
        touch->Update();
        backend.ClearKeys();
        for (uint8_t key : in.keys) backend.SetKey(key, true);
        Pad().UpdateKeyboard();
        Pad().SetState(held, in.pressed, in.pressed, held & ~in.pressed, in.pressed);
        held = in.pressed;
        UpdateUiSeHistory();
        pel::CTaskMng::UpdateAll(kFrame);
        pel::CTaskMng::Sweep();
        Pad().SetState(held, 0, 0, 0, 0);
        held = 0;
    }
    void Frames(int n, const FrameInput& in = {})
    {
        for (int i = 0; i < n; ++i) Frame(in);
    }
    void Press(uint32_t bits) { Frame({bits, {}, std::nullopt}); }
    // Runs the archive manager until `done` holds (loaders work on their
    // own threads), for at most ten seconds.
    template <class Done>
    static void Pump(Done done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < end) {
            pel::CArcMng::GetInstance()->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        pel::CArcMng::GetInstance()->Update();
    }
    static void PumpArchives()
    {
        Pump([] { return pel::CArcMng::GetInstance()->IsAllLoaded(); });
    }
    // Draws the tasks as the frame's end does.
    void DrawFrame() { pel::CTaskMng::DrawAll(); }

    pel::CControllerOld& Pad() { return *peripheral->GetPadState(0); }
    pel::gfx::headless::Log& DeviceLog() { return hd->GetLog(); }

    RecordedSound sound;
    std::vector<std::pair<std::string, pel::zemw::Bytes>> layouts;
    std::unique_ptr<pel_test::MemoryArc> arc;
    pel::platform::ScriptedInput backend;
    std::unique_ptr<pel::CTouch> touch;
    std::unique_ptr<pel::CController> controller;
    std::unique_ptr<pel::CPeripheral> peripheral;
    std::unique_ptr<RunnerTexts> texts;
    std::unique_ptr<RunnerTalk> talk;
    FARMMAIN::FarmMainData data;
    FARMMAIN::LiveGameStateView view;
    std::optional<FARMMAIN::ScopedLiveGame> game;
    std::unique_ptr<pel::CTaskMng> tasks;
    uint32_t held = 0;
    std::optional<std::pair<int, int>> pointerDown;
};

} // namespace scenerunner
