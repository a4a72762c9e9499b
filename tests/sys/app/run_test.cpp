/*
 * Runs the application's whole life on a headless window, with the game thread replaced through
 * the service table. The test thread goes into Run and pumps messages there, while GameThreadPart
 * shows the window, pushes a close and at last asks for the window's destruction. What it saw goes
 * into the Script behind g_script, which the test thread checks once Run has returned. The other
 * tests cover a start without a game thread and the choice of the headless backend. The service
 * table is global, so the tests that call Run reset it first.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "fakes.h"
#include "platform/timer/ptimer.h"
#include "sys/base/log.h"
#include "sys/thread/cthreadbase.h"

using namespace pel;
using namespace pel::platform;

namespace {

// What the stand-in game thread saw, checked on the test thread.
struct Script {
    // The two pointers are plain because they are set before the thread starts; the flags are
    // atomic because the game thread writes them.
    CApplication* app = nullptr;
    HeadlessWindowSystem* headless = nullptr;
    std::atomic<bool> hiddenAtStart{false};
    std::atomic<bool> shownByGameThread{false};
    std::atomic<bool> quitRaised{false};
    std::atomic<bool> aliveAfterClose{false};
    std::atomic<bool> runBitCleared{false};
    std::atomic<bool> done{false};
};
// The thread entry is given no pointer to the script, so this must be set before Run and stay
// valid until Run returns.
Script* g_script = nullptr;

// Waits for a condition the window thread brings about; bounded so a
// broken pump fails instead of hanging.
template <class F>
bool WaitFor(F f)
{
    for (int i = 0; i < 5000 && !f(); ++i) {
        SleepMs(1);
    }
    // Asked once more, so a condition that came true during the last sleep still counts.
    return f();
}

void GameThreadPart(int, void*)
{
    Script& s = *g_script;
    WindowSystem* w = s.app->GetWindowSystem();
    // Has to be read before the ShowWindow call below, or the hidden start could not be seen.
    s.hiddenAtStart = w->WindowExists() && !w->IsVisible();
    // Shown at the end of start-up; the call is carried out on the window thread.
    w->ShowWindow(true);
    w->SetForeground();
    // There is no wait here: the show must have been carried out by the time ShowWindow returns.
    s.shownByGameThread = w->IsVisible();
    // Sets the run bit so that StopRunning has something to clear; otherwise the later check for
    // zero would prove nothing.
    s.app->SetStateBits(CApplication::kStateRun);

    // The event is taken by the pump on the other thread, which is why the next line waits for it.
    s.headless->PushEvent(MakeMessage(kMsgClose));
    s.quitRaised = WaitFor([] { return IsQuitRequested(); });
    s.aliveAfterClose = s.app->IsWindowAlive() && w->IsVisible();
    SetQuitRequest(false);

    // The confirmed quit: the run bit goes, the loop would end, shutdown
    // hides the window and asks the window thread to destroy it.
    s.app->StopRunning();
    s.runBitCleared = s.app->TestStateBits(CApplication::kStateRun) == 0;
    w->ShowWindow(false);
    // Posted last, since the window must exist for the calls above; its destruction is what lets
    // Run come to an end.
    w->PostMessage(CApplication::kMsgDestroyWindow, 0, 0);
    s.done = true;
}

CThreadBase* MakeGameThread()
{
    auto* t = new CThreadBase();
    t->Create("CTH_AppMain", &GameThreadPart, 190, 0x4000);
    return t;
}

TEST(ApplicationRun, HeadlessRunWithAStandInGameThread)
{
    CApplication::Services() = AppServices{};
    SetQuitRequest(false);
    // Static, because the service lambdas capture nothing, and set to zero by hand because statics
    // keep their values when the test is repeated.
    static int controllerCreated, controllerDeleted, steamStarted, steamShut;
    controllerCreated = controllerDeleted = steamStarted = steamShut = 0;
    AppServices& sv = CApplication::Services();
    sv.createGameThread = &MakeGameThread;
    sv.createController = [](WindowSystem*) { ++controllerCreated; };
    sv.deleteController = [] { ++controllerDeleted; };
    // Counts only a call with the expected name, so a wrong name leaves the counter at 0.
    sv.startSteam = [](const char* name) { steamStarted += std::string(name) == "KVELDAR"; };
    sv.shutdownSteam = [] { ++steamShut; };

    CApplication app;
    auto hw = std::make_unique<HeadlessWindowSystem>();
    Script script;
    script.app = &app;
    // Taken before the move below, after which the application owns the window system and hw is
    // null.
    script.headless = hw.get();
    g_script = &script;
    app.UseWindowSystem(std::move(hw));
    apptest::FakeDevice device;

    int exitCode = app.Run(&device);

    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(script.done);
    EXPECT_TRUE(script.hiddenAtStart) << "the window is created hidden";
    EXPECT_TRUE(script.shownByGameThread);
    EXPECT_TRUE(script.quitRaised) << "the close button raises the quit request";
    EXPECT_TRUE(script.aliveAfterClose) << "and the window stays open";
    EXPECT_TRUE(script.runBitCleared);
    EXPECT_FALSE(app.IsWindowAlive());
    EXPECT_EQ(device.initWidth, 1280);
    EXPECT_EQ(device.initHeight, 720);
    EXPECT_TRUE(device.released);
    EXPECT_EQ(controllerCreated, 1);
    EXPECT_EQ(controllerDeleted, 1);
    EXPECT_EQ(steamStarted, 1);
    EXPECT_EQ(steamShut, 1);
    EXPECT_EQ(app.GetSavedWindowRect().Width(), 1280);
    EXPECT_EQ(app.GetSavedWindowRect().Height(), 720);
    g_script = nullptr;
    CApplication::Services() = AppServices{};
}

// A start-up that cannot go on ends in order, says why and fails.
TEST(ApplicationRun, WithoutAGameThreadRunFailsAndSaysWhy)
{
    CApplication::Services() = AppServices{};
    CApplication app;
    app.UseWindowSystem(std::make_unique<HeadlessWindowSystem>());
    apptest::FakeDevice device;
    // Static for the same reason as the counters above: the capture lambda has no captures.
    static std::vector<std::string> lines;
    lines.clear();
    const pel::log::Capture previous =
        pel::log::SetCapture([](const char* tag, const char* text) { lines.push_back(std::string(tag) + ": " + text); });
    EXPECT_EQ(app.Run(&device), CApplication::kExitStartFailed);
    // Put back before the checks, so that the capture does not outlast the run it is meant for.
    pel::log::SetCapture(previous);
    EXPECT_NE(CApplication::kExitStartFailed, 0);
    EXPECT_EQ(lines, std::vector<std::string>{"app: the game could not start: no game thread"});
    EXPECT_TRUE(device.released);
    EXPECT_FALSE(app.IsWindowAlive());
}

TEST(ApplicationRun, DummyVideoDriverOpensTheHeadlessWindow)
{
    const char* old = std::getenv("SDL_VIDEODRIVER");
    // Copied, because a later setenv may invalidate the pointer that getenv returned.
    std::string saved = old ? old : "";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto w = OpenWindowSystem();
    EXPECT_STREQ(w->BackendName(), "headless");
    // A variable that was unset is removed again, since unset and empty are different states.
    if (old) {
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    } else {
        unsetenv("SDL_VIDEODRIVER");
    }
}

} // namespace
