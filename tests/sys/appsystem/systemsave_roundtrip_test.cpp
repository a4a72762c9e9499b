#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/input/pinput.h"
#include "platform/window/headlesswindow.h"
#include "render/device/cdevice.h"
#include "storage/playdata/cplaydata.h"
#include "storage/savefile/savefolder.h"
#include "storage/scene/scenefactory.h"
#include "sys/app/capplication.h"
#include "sys/app/main/cth_appmain.h"
#include "sys/input/cperipheral.h"
#include "sys/task/ctaskmng.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCloserId = 9101;
constexpr int kCloseFrame = 3;
pel::platform::HeadlessWindowSystem* g_window = nullptr;

// Closes the window a few frames into the run.
class CloserTask : public pel::CTask {
public:
    void Update(float) override
    {
        if (++m_frames == kCloseFrame) {
            // From outside the window: the run ends without a question.
            g_window->PushEvent(pel::platform::MakeMessage(pel::platform::kMsgClose, pel::platform::kCloseFromOutside));
        }
    }

private:
    int m_frames = 0;
};

// One whole headless run of the game in this process; `atStart` runs after
// start-up. The exit code of the run, or `failed` when atStart says no.
int RunGame(const std::function<bool()>& atStart)
{
    static pel::platform::ScriptedInput input;
    pel::platform::SetInputBackend(&input);
    pel::RegisterSceneTask(kCloserId, []() -> pel::CTask* { return new CloserTask(); });
    static bool startOk = true;
    static std::function<bool()> check;
    check = atStart;
    pel::GetAppMainHooks().afterStartup = [] {
        startOk = check();
        pel::CTaskMng::CreateTask(kCloserId, 100);
    };
    auto window = std::make_unique<pel::platform::HeadlessWindowSystem>();
    g_window = window.get();
    pel::CApplication& app = pel::GetAppWindow();
    app.UseWindowSystem(std::move(window));
    pel::InstallAppServices();
    const int code = app.Run(pel::GetDevice());
    return startOk ? code : 3;
}

// Each run in a child process of its own, as two program runs are.
int RunInChild(const std::function<bool()>& atStart)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(RunGame(atStart));
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

TEST(SystemSaveRoundTrip, AnOptionChangedInOneRunHoldsInTheNext)
{
    const std::string stem = "pel_appsys_roundtrip_" + std::to_string(::getpid());
    const fs::path data = fs::temp_directory_path() / stem;
    fs::remove_all(data);
    // An empty content folder where the user's goes: the runs go on.
    fs::create_directories(data / "KVELDAR" / "disc_test");
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    const fs::path audio = fs::temp_directory_path() / (stem + ".raw");
    ::setenv("SDL_DISKAUDIOFILE", audio.c_str(), 1);
    pel::SetSaveFolderOverride("");

    // First run: rumble is on by default; the player turns it off.
    EXPECT_EQ(RunInChild([] {
                  CPlaydata* playdata = GetPlaydata();
                  if (playdata == nullptr || playdata->Options().vibration != 0) return false;
                  playdata->Options().SetVibration(1);
                  return true;
              }),
              0);
    const fs::path save = data / "KVELDAR" / "0000000000000000" / "SystemSave";
    ASSERT_TRUE(fs::exists(save));

    // Second run: the option came back from "SystemSave" before the
    // application system set the pad up from it.
    EXPECT_EQ(RunInChild([] {
                  CPlaydata* playdata = GetPlaydata();
                  pel::CPeripheral* peripheral = pel::CPeripheral::GetInstance();
                  return playdata != nullptr && playdata->Options().vibration == 1 && peripheral != nullptr &&
                         !peripheral->GetPadState(0)->m_rumbleSwitch;
              }),
              0);

    fs::remove_all(data);
    fs::remove(audio);
}

} // namespace
