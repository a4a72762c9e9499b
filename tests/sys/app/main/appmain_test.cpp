#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/gfx/headless.h"
#include "programrun.h"
#include "platform/input/pinput.h"
#include "platform/window/headlesswindow.h"
#include "render/device/cdevice.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"
#include "storage/scene/scenefactory.h"
#include "storage/savefile/savefolder.h"
#include "sys/app/capplication.h"
#include "sys/app/cframehandoff.h"
#include "sys/app/main/cth_appmain.h"
#include "sys/appsystem/ccrosserrorutility.h"
#include "sys/task/ctaskmng.h"
#include "ui/shopentry.h"

// SDL keeps a small per-thread block for threads it did not start (the game
// thread sets the audio volume) and never frees it; that is SDL's, not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libSDL2\n"; }

namespace {

namespace fs = std::filesystem;
using namespace pel;

constexpr int kCounterId = 9001;
constexpr int kVictimId = 9002;
constexpr int kKillFrame = 5;
constexpr int kCloseFrame = 20;

// What the game thread saw; read by the test after Run has joined it.
struct Record {
    std::vector<std::string> steps;
    std::vector<float> dts;
    int frames = 0;
    int victimDestroyedAtFrame = -1;
    uint64_t presentedAtVictimDeath = 0;
    uint64_t recordedAtVictimDeath = 0;
    int victimUpdatesAfterKill = 0;
    std::mutex presentMutex;
    std::vector<uint64_t> presented;
    bool presentSawOlderFrame = false;
    uint64_t devicePresents = 0; // the device's counter and the swap chain's, at the last present
    uint64_t chainPresents = 0;
    platform::HeadlessWindowSystem* headless = nullptr;
    CCrossErrorUtility* errorUtility = nullptr;
    // The shops' condition 13 over a record that may be offered the
    // proposal item, after start-up.
    bool condition13 = false;
    bool item86 = false;
};
Record* g_record = nullptr;

// Counts frames, keeps every frame time and asks twice to close the window.
class CounterTask : public CTask {
public:
    void Update(float dt) override
    {
        Record& r = *g_record;
        r.dts.push_back(dt);
        ++r.frames;
        if (r.frames == kCloseFrame) {
            // From outside the window: the run ends without a question.
            r.headless->PushEvent(platform::MakeMessage(platform::kMsgClose, platform::kCloseFromOutside));
            r.headless->PushEvent(platform::MakeMessage(platform::kMsgClose, platform::kCloseFromOutside));
        }
    }
};

// Kills itself in frame kKillFrame and notes when it is destroyed.
class VictimTask : public CTask {
public:
    ~VictimTask() override
    {
        Record& r = *g_record;
        r.victimDestroyedAtFrame = r.frames;
        // The sweep runs under the hand-off mutex; read without taking it.
        r.presentedAtVictimDeath = GetFrameHandoff().GetPresentedSerial();
        r.recordedAtVictimDeath = GetFrameHandoff().GetRecordedSerial();
    }
    void Update(float) override
    {
        if (m_killed) {
            ++g_record->victimUpdatesAfterKill;
            return;
        }
        if (g_record->frames == kKillFrame) {
            m_killed = true;
            CTaskMng::KillTask(this);
        }
    }

private:
    bool m_killed = false;
};

using programrun::EnvVar;

std::vector<std::string> ExpectedSteps()
{
    return {
        "resource roots", "disc image", "archive manager", "engine hooks", "locale", "error utility",
        "pointer input", "play data", "peripherals", "script manager", "script commands", "save objects",
        "sound", "render manager", "hit lock", "resource lock", "system save", "configuration",
        "application system", "window rectangle", "display modes", "options applied", "task manager",
        "display mode applied", "window shown", "run bit", "frame timer", "achievements", "stamp",
        "present thread stopped", "loaders drained", "window hidden", "frame timer stopped",
        "task manager deleted", "achievements deleted", "system save written", "save objects deleted",
        "script manager deleted", "archives, sound and disc closed",
        "play data, render manager and application system deleted", "destroy window posted",
    };
}

TEST(AppMain, HeadlessRunStartsRunsFramesAndShutsDownInOrder)
{
    const fs::path data = fs::temp_directory_path() / ("pel_appmain_" + std::to_string(::getpid()));
    fs::remove_all(data);
    // An empty content folder where the user's goes: the run goes on without content.
    fs::create_directories(data / "KVELDAR" / "disc_test");
    EnvVar xdg("XDG_DATA_HOME", data.string());
    EnvVar audio("SDL_AUDIODRIVER", "disk");
    EnvVar audioFile("SDL_DISKAUDIOFILE", (fs::temp_directory_path() / ("pel_appmain_" + std::to_string(::getpid()) + ".raw")).string());
    SetSaveFolderOverride("");

    Record record;
    g_record = &record;
    platform::ScriptedInput input;
    platform::SetInputBackend(&input);

    RegisterSceneTask(kCounterId, [] () -> CTask* { return new CounterTask(); });
    RegisterSceneTask(kVictimId, [] () -> CTask* { return new VictimTask(); });

    AppMainHooks& hooks = GetAppMainHooks();
    hooks.step = [](const char* s) { g_record->steps.emplace_back(s); };
    hooks.afterStartup = [] {
        g_record->errorUtility = CCrossErrorUtility::GetInstance();
        {
            FARMMAIN::FarmMainData farm;
            farm.villagers.rec31.points = 50000;
            FARMMAIN::ScopedLiveGame live(&farm);
            g_record->condition13 = ShopEntryCondition13();
            g_record->item86 = IsItem86OnOffer();
        }
        CTaskMng::CreateTask(kCounterId, 1000);
        CTaskMng::CreateTask(kVictimId, 10);
    };
    GetFrameHandoff().SetPresentObserver([](uint64_t serial) {
        Record& r = *g_record;
        std::lock_guard lock(r.presentMutex);
        if (!r.presented.empty() && serial <= r.presented.back()) r.presentSawOlderFrame = true;
        if (serial != GetFrameHandoff().GetRecordedSerial()) r.presentSawOlderFrame = true;
        r.presented.push_back(serial);
        if (!HasDevice()) return;
        r.devicePresents = GetDevice()->GetPresentCount();
        if (auto* hd = gfx::headless::AsHeadless(GetDevice()->GetGfxDevice())) r.chainPresents = hd->GetPresentCount();
    });

    auto window = std::make_unique<platform::HeadlessWindowSystem>();
    record.headless = window.get();
    CApplication& app = GetAppWindow();
    app.UseWindowSystem(std::move(window));
    InstallAppServices();

    CCrossErrorUtility* const errorUtilityBefore = CCrossErrorUtility::GetInstance();
    // Nothing answers the shops' condition 13 before start-up installs it.
    EXPECT_FALSE(ShopEntryCondition13());
    EXPECT_FALSE(IsItem86OnOffer());
    const int exitCode = app.Run(GetDevice());

    hooks = AppMainHooks{};
    GetFrameHandoff().SetPresentObserver(nullptr);
    platform::SetInputBackend(nullptr);
    UnregisterSceneTask(kCounterId);
    UnregisterSceneTask(kVictimId);
    g_record = nullptr;

    EXPECT_EQ(exitCode, 0);

    EXPECT_EQ(record.steps, ExpectedSteps());
    EXPECT_TRUE(record.condition13);
    EXPECT_TRUE(record.item86);
    // Made at start-up unless it existed, and kept past the shutdown.
    ASSERT_NE(record.errorUtility, nullptr);
    if (errorUtilityBefore) {
        EXPECT_EQ(record.errorUtility, errorUtilityBefore);
    }
    EXPECT_EQ(CCrossErrorUtility::GetInstance(), record.errorUtility);
    EXPECT_EQ(record.errorUtility->Show(), 0);

    // The close was asked twice and ended the run once, soon after. The
    // window thread reads it while the game thread goes on, so on a loaded
    // machine a few more frames may pass; a second's worth is the bound.
    EXPECT_GE(record.frames, kCloseFrame + 1);
    EXPECT_LE(record.frames, kCloseFrame + 60);

    // Frame times: 0 until the present thread has shown a frame, which on a
    // loaded machine may take some frames, then the time between two
    // presents, about a 60th of a second and never 0.
    ASSERT_GE(record.dts.size(), std::size_t(kCloseFrame));
    EXPECT_EQ(record.dts[0], 0.0f);
    const auto measured = std::find_if(record.dts.begin(), record.dts.end(), [](float dt) { return dt != 0.0f; });
    ASSERT_NE(measured, record.dts.end()) << "no frame time was measured";
    std::vector<float> later(measured, record.dts.end());
    std::sort(later.begin(), later.end());
    const float median = later[later.size() / 2];
    EXPECT_GT(median, 0.004f);
    EXPECT_LT(median, 0.1f);
    EXPECT_GT(later.front(), 0.0f);

    // Each present shows the latest recorded frame, and none twice.
    EXPECT_FALSE(record.presentSawOlderFrame);
    EXPECT_GE(record.presented.size(), std::size_t(kKillFrame));
    // Each of them reached the device and its swap chain.
    EXPECT_EQ(record.devicePresents, record.presented.size());
    EXPECT_EQ(record.chainPresents, record.presented.size());

    // Killed in frame k, destroyed at the start of frame k+1 (before its
    // updates ran), after the frame recorded before the kill was presented.
    EXPECT_EQ(record.victimDestroyedAtFrame, kKillFrame);
    EXPECT_EQ(record.victimUpdatesAfterKill, 0);
    EXPECT_GE(record.recordedAtVictimDeath, uint64_t(kKillFrame));
    EXPECT_EQ(record.presentedAtVictimDeath, record.recordedAtVictimDeath);

    // The system save was written into the data folder, under user id 0.
    EXPECT_TRUE(fs::exists(data / "KVELDAR" / "0000000000000000" / "SystemSave"));
    fs::remove_all(data);
    fs::remove(audioFile.Value());
}

// Throws out of its update in frame kThrowFrame.
constexpr int kThrowFrame = 3;
class ThrowingTask : public CTask {
public:
    void Update(float) override
    {
        if (++g_record->frames == kThrowFrame) throw std::runtime_error("task failed");
    }
};

TEST(AppMain, AnExceptionOutOfTheLoopStillShutsDownInOrder)
{
    const fs::path data = fs::temp_directory_path() / ("pel_appmain_x_" + std::to_string(::getpid()));
    fs::remove_all(data);
    // An empty content folder where the user's goes: the run goes on without content.
    fs::create_directories(data / "KVELDAR" / "disc_test");
    EnvVar xdg("XDG_DATA_HOME", data.string());
    EnvVar audio("SDL_AUDIODRIVER", "disk");
    EnvVar audioFile("SDL_DISKAUDIOFILE", (fs::temp_directory_path() / ("pel_appmain_x_" + std::to_string(::getpid()) + ".raw")).string());
    SetSaveFolderOverride("");

    Record record;
    g_record = &record;
    platform::ScriptedInput input;
    platform::SetInputBackend(&input);
    RegisterSceneTask(kCounterId, [] () -> CTask* { return new ThrowingTask(); });
    AppMainHooks& hooks = GetAppMainHooks();
    hooks.step = [](const char* s) { g_record->steps.emplace_back(s); };
    hooks.afterStartup = [] { CTaskMng::CreateTask(kCounterId, 100); };

    CApplication& app = GetAppWindow();
    app.UseWindowSystem(std::make_unique<platform::HeadlessWindowSystem>());
    InstallAppServices();
    // A close the test before asked for after its run had stopped would end
    // this run early: this run starts unasked.
    SetQuitRequest(false);
    const int exitCode = app.Run(GetDevice());

    hooks = AppMainHooks{};
    platform::SetInputBackend(nullptr);
    UnregisterSceneTask(kCounterId);
    g_record = nullptr;

    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(record.frames, kThrowFrame);
    EXPECT_EQ(record.steps, ExpectedSteps());
    EXPECT_TRUE(fs::exists(data / "KVELDAR" / "0000000000000000" / "SystemSave"));
    fs::remove_all(data);
    fs::remove(audioFile.Value());
}

} // namespace
