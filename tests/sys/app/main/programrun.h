#pragma once

// The real program's start-up, frame loop and ordered shutdown, run in this
// process on the headless window and device with a frame clock whose waits
// pass at once, so frames run back to back, and whose time moves on only
// once the frame before has been presented, so every frame time is the
// same however the threads are scheduled. A watcher task sees each frame
// and says when to close the window. Content, when given, is read the way a
// development tree gives it: loose files under the loose-file root, which
// lies relative to the working folder.

#include <algorithm>
#include <atomic>
#include <iterator>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "game/field/maingame/cmaingametask.h"
#include "game/scenes/title/ccharamakescene.h"
#include "game/scenes/title/charamakewindows.h"
#include "game/scenes/title/ctitlescene.h"
#include "platform/input/pinput.h"
#include "platform/window/headlesswindow.h"
#include "render/device/cdevice.h"
#include "storage/scene/scenefactory.h"
#include "storage/resource/resourcepath.h"
#include "storage/savefile/savefolder.h"
#include "storage/script/scriptglobals.h"
#include "sys/app/capplication.h"
#include "sys/app/cframehandoff.h"
#include "sys/app/cframetimer.h"
#include "sys/app/main/cth_appmain.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "sys/task/ctaskmng.h"
#include "support/envvar.h"

namespace programrun {

// Sleeping moves the clock on; nothing else does. The present thread
// measures frame times on this clock: were it left behind, a wait passing
// at once would put several frames' sleeps into one present, or none, and
// the game would be handed 0 or many frames' seconds. So the game thread's
// sleep first lets the frame it recorded be shown, as a real frame period
// does, and each frame time is the one sleep between two presents.
class InstantClock : public pel::IFrameClock {
public:
    uint32_t NowMs() override { return static_cast<uint32_t>(m_us.load() / 1000); }
    void SleepMs(uint32_t ms) override
    {
        pel::GetFrameHandoff().WaitUntilPresented();
        m_us += uint64_t(ms) * 1000;
    }
    int64_t PerfCounter() override { return static_cast<int64_t>(m_us.load()); }
    int64_t PerfFrequency() override { return 1000000; }

private:
    std::atomic<uint64_t> m_us{0};
};

// Called once a frame with the frame's number (from 1); false closes the
// window, as its close button does.
using FrameWatch = std::function<bool(int frame)>;

struct RunResult {
    int exitCode = -1;
    int frames = 0;
    std::vector<std::string> steps;
    bool systemSaveWritten = false;
};

using pel_test::EnvVar;

namespace detail {

inline FrameWatch g_watch;
inline RunResult* g_result = nullptr;
inline pel::platform::HeadlessWindowSystem* g_window = nullptr;
inline bool g_closing = false;
inline float g_frameSeconds = 0.0f;
inline std::function<void()> g_afterStartup;
constexpr int kWatcherId = 9301;

class WatcherTask : public pel::CTask {
public:
    void Update(float seconds) override
    {
        g_frameSeconds = seconds;
        const int frame = ++g_result->frames;
        if (!g_closing && !g_watch(frame)) {
            g_closing = true;
            // From outside the window, as a quit signal closes it: no
            // question is asked. A second close changes nothing.
            g_window->PushEvent(pel::platform::MakeMessage(pel::platform::kMsgClose, pel::platform::kCloseFromOutside));
            g_window->PushEvent(pel::platform::MakeMessage(pel::platform::kMsgClose, pel::platform::kCloseFromOutside));
        }
    }
};

} // namespace detail

// Files of the loose-file tree, by their resource names.
using ContentFiles = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

namespace detail {

// Changes the working folder for a scope.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::filesystem::path& to) : m_saved(std::filesystem::current_path())
    {
        std::filesystem::current_path(to);
    }
    ~WorkingFolder()
    {
        std::error_code ec;
        std::filesystem::current_path(m_saved, ec);
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    std::filesystem::path m_saved;
};

// Writes the files under the default loose-file root as seen from the
// folder it returns.
inline std::filesystem::path WriteContent(const std::filesystem::path& at, const ContentFiles& files)
{
    namespace fs = std::filesystem;
    const fs::path run = at / "run" / "a" / "b";
    fs::create_directories(run);
    const fs::path root = run / fs::path(pel::ResourceRoots{}.looseRoot).relative_path();
    fs::create_directories(root);
    for (const auto& [name, bytes] : files) {
        const fs::path file = root / name;
        fs::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    return run;
}

} // namespace detail

// The seconds the tasks are given this frame: 0 in the first frame, then
// the frame timer's sleeps, 16 or 17 ms.
inline float FrameSeconds() { return detail::g_frameSeconds; }

namespace detail {

inline void PressPad(uint32_t bits)
{
    if (pel::CPeripheral* peripheral = pel::CPeripheral::GetInstance()) {
        peripheral->GetPadState(0)->SetState(0, bits, bits, 0, bits);
    }
}

} // namespace detail

// One frame of a new player on the character making screen: the third
// card, the third skin, yes; the default name, season 2 and its 15th day,
// the rules' second answer, done. Nothing while the screen is not up.
inline void DecideThroughCharaMake()
{
    using Scene = CCharaMakeScene;
    Scene* scene = Scene::GetInstance();
    if (scene == nullptr || !scene->IsLoaded()) return;
    const Scene::StepFn state = scene->GetState();
    if (state == &Scene::SelectStep) {
        if (scene->GetCharacterIndex() < 2) detail::PressPad(pel::kPadRight);
        else if (scene->GetSkinChoice() != 2) detail::PressPad(pel::kPadR1);
        else detail::PressPad(pel::kPadDecide);
    } else if (state == &Scene::ConfirmStep) {
        if (scene->GetStep() == 10 && scene->GetConfirm()->GetStep() == 1) detail::PressPad(pel::kPadDecide);
    } else if (state == &Scene::ProfileStep) {
        CUIObj_cm_profile_null& page = *scene->GetProfile();
        if (!page.GetRow(1)->IsValueShown()) scene->OnTouchEvent(0x41E20001, 0);
        else if (!page.GetRow(2)->IsValueShown()) scene->OnTouchEvent(0x41E20002, 0);
        else if (scene->GetRow() == 3) detail::PressPad(pel::kPadDecide);
    } else if (state == &Scene::BirthdayStep) {
        CUIObj_cm_window_02& w = *scene->GetBirthday();
        if (w.GetStep() == 10) detail::PressPad(w.GetSeasonCursor()->GetIndex() < 2 ? pel::kPadRight : pel::kPadDecide);
        else if (w.GetStep() == 20) detail::PressPad(w.GetDayCursor()->GetIndex() < 14 ? pel::kPadDown : pel::kPadDecide);
        else if (w.GetStep() == 30) detail::PressPad(pel::kPadDecide);
    } else if (state == &Scene::RulesStep) {
        if (scene->GetRules()->GetStep() == 1 && scene->GetRules()->IsSelectable()) detail::PressPad(pel::kPadDecide);
    }
}

// For runs that pass through the title and character making: decide in
// every frame of the title skips the logos and the title and takes the
// menu's first button, new game without a save; character making then
// makes a player. Call from the watch, which runs after the input was
// read.
inline void DecideThroughTitle()
{
    if (CTitleScene::GetInstance() == nullptr) {
        DecideThroughCharaMake();
        return;
    }
    detail::PressPad(pel::kPadDecide);
}

// Frames of the program before the main game stands in its field.
constexpr int kFramesToReachTheField = 20000;

// The main game task once it runs its field phase.
inline CMainGameTask* FieldGame()
{
    auto* game = dynamic_cast<CMainGameTask*>(CTaskMainGame::GetInstance());
    return game != nullptr && game->GetPhase() == &CMainGameTask::FieldPhase ? game : nullptr;
}

// Runs the program until `watch` returns false (or the program ends by
// itself). Without content (an empty loose-file tree) the program's own
// boot flow runs on its defaults.
// `afterStartup` runs once the program's own scenes are registered, before
// the watcher is made: a test's stand-ins registered there replace them.
// Where RunProgram lays the content: under the loose-file root, in the
// user's content folder (the working folder then has nothing), or nowhere
// at all (not even an empty root).
enum class ContentAt { LooseRoot, UserFolder, Nowhere };

inline RunResult RunProgram(const std::string& tag, FrameWatch watch, const ContentFiles& content = {},
                            std::function<void()> afterStartup = {}, ContentAt at = ContentAt::LooseRoot)
{
    namespace fs = std::filesystem;
    const fs::path data = fs::temp_directory_path() / ("pel_" + tag + "_" + std::to_string(::getpid()));
    fs::remove_all(data);
    RunResult result;
    {
        // Without content the loose-file root is still there, empty: the
        // program runs on its defaults instead of stopping for no content.
        const fs::path run = at == ContentAt::LooseRoot ? detail::WriteContent(data / "content", content)
                                                        : data / "empty" / "a" / "b";
        fs::create_directories(run);
        if (at == ContentAt::UserFolder) {
            for (const auto& [name, bytes] : content) {
                const fs::path file = data / "KVELDAR" / "disc_test" / name;
                fs::create_directories(file.parent_path());
                std::ofstream out(file, std::ios::binary | std::ios::trunc);
                out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            }
        }
        detail::WorkingFolder folder(run);
        EnvVar xdg("XDG_DATA_HOME", data.string());
        EnvVar video("SDL_VIDEODRIVER", "dummy");
        EnvVar audio("SDL_AUDIODRIVER", "dummy");
        pel::SetSaveFolderOverride("");

        // A process starts with them zero; an earlier run here left its own.
        std::fill(std::begin(pel::ScriptGlobalVars), std::end(pel::ScriptGlobalVars), 0);
        std::fill(std::begin(pel::ScriptGlobalFlags), std::end(pel::ScriptGlobalFlags), 0u);

        InstantClock clock;
        pel::GetFrameTimer().SetClock(&clock);
        pel::platform::ScriptedInput input;
        pel::platform::SetInputBackend(&input);
        detail::g_watch = std::move(watch);
        detail::g_result = &result;
        detail::g_closing = false;
        detail::g_afterStartup = std::move(afterStartup);
        pel::RegisterSceneTask(detail::kWatcherId, []() -> pel::CTask* { return new detail::WatcherTask(); });

        pel::AppMainHooks& hooks = pel::GetAppMainHooks();
        hooks.step = [](const char* s) { detail::g_result->steps.emplace_back(s); };
        // Before every other task in each frame.
        hooks.afterStartup = [] {
            if (detail::g_afterStartup) detail::g_afterStartup();
            pel::CTaskMng::CreateTask(detail::kWatcherId, 0x7FFFFFFF);
        };

        auto window = std::make_unique<pel::platform::HeadlessWindowSystem>();
        detail::g_window = window.get();
        pel::CApplication& app = pel::GetAppWindow();
        app.UseWindowSystem(std::move(window));
        pel::InstallAppServices();
        result.exitCode = app.Run(pel::GetDevice());

        hooks = pel::AppMainHooks{};
        pel::UnregisterSceneTask(detail::kWatcherId);
        pel::platform::SetInputBackend(nullptr);
        pel::GetFrameTimer().SetClock(nullptr);
        detail::g_watch = nullptr;
        detail::g_afterStartup = nullptr;
        detail::g_result = nullptr;
        detail::g_window = nullptr;
    }
    result.systemSaveWritten = fs::exists(data / "KVELDAR" / "0000000000000000" / "SystemSave");
    fs::remove_all(data);
    return result;
}

} // namespace programrun
