/*
 * Drives the headless window system from two sides: through a thread that does not own the window,
 * and by pulling messages from its queue by hand. PumpedWindow supplies the owning thread, which
 * creates the window, peeks and dispatches until the quit message, then closes the queue. The
 * other window tests create and peek on the test thread, so the order they see follows from their
 * own pushes. The last test covers the timer functions.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <thread>
#include <vector>

#include "platform/process/quitsignal.h"
#include "platform/timer/ptimer.h"
#include "platform/window/headlesswindow.h"

using namespace pel::platform;

namespace {

constexpr uint32_t kMsgTest = kMsgUser + 5;

// A headless window pumped by its own thread, as the shell's window thread
// does; the test thread plays the other side.
class PumpedWindow {
public:
    // Waits for the atomic `ready`, which the pump thread stores after `created` and
    // `windowThread`; that order lets the test read those two plain fields without a lock.
    PumpedWindow()
    {
        m_thread = std::thread([this] {
            // Set before CreateMainWindow, because kMsgCreate is handed to the procedure during
            // creation.
            window.SetWindowProc([this](Message& m) -> int64_t {
                if (m.message == kMsgTest) {
                    procThread = std::this_thread::get_id();
                    return static_cast<int64_t>(m.wParam) * 2;
                }
                if (m.message == kMsgDestroy) {
                    // The 7 travels as the quit message's wParam into exitCode. Without this post
                    // the pump loop would not end after a destroy, and the join would hang.
                    window.PostQuitMessage(7);
                }
                if (m.message != kMsgCreate) {
                    log.push_back(m.message);
                }
                return 0;
            });
            WindowDesc desc;
            desc.x = kDefaultPos;
            desc.y = kDefaultPos;
            // The caption frame takes 16 across and 39 down, so an outer 1296 × 759 leaves the
            // 1280 × 720 client area the first test expects.
            desc.width = 1296;
            desc.height = 759;
            desc.style = kStyleCaption | kStyleSysMenu | kStyleMinimizeBox;
            created = window.CreateMainWindow(desc);
            windowThread = std::this_thread::get_id();
            ready = true;
            Message m;
            for (;;) {
                if (window.PeekMessage(m)) {
                    if (m.message == kMsgQuit) {
                        exitCode = static_cast<int>(m.wParam);
                        break;
                    }
                    window.DispatchMessage(m);
                }
                SleepMs(1);
            }
            window.CloseQueue();
        });
        while (!ready) {
            SleepMs(1);
        }
    }
    // Covers a test that leaves early through a failed ASSERT: the destroy leads to the quit
    // message and ends the pump. Destroying a std::thread that is still joinable would terminate
    // the program.
    ~PumpedWindow()
    {
        if (m_thread.joinable()) {
            window.DestroyWindow();
            m_thread.join();
        }
    }
    void Join() { m_thread.join(); }

    HeadlessWindowSystem window;
    std::atomic<bool> ready{false};
    bool created = false;
    std::thread::id windowThread;
    std::thread::id procThread;
    std::vector<uint32_t> log; // window thread only until joined
    int exitCode = -1;

private:
    std::thread m_thread;
};

TEST(WindowSystem, CallsFromAnotherThreadRunOnTheWindowThread)
{
    PumpedWindow w;
    ASSERT_TRUE(w.created);
    EXPECT_FALSE(w.window.IsVisible()) << "created hidden";
    EXPECT_EQ(w.window.GetClientRect(), (Rect{0, 0, 1280, 720}));

    w.window.ShowWindow(true);
    EXPECT_TRUE(w.window.IsVisible()) << "the call returns once carried out";

    // The flag starts at the opposite of the expected value here and in the refused sends, which
    // shows that SendMessage wrote it. The result 0 alone could also be a procedure's reply.
    bool delivered = false;
    EXPECT_EQ(w.window.SendMessage(kMsgTest, 21, 0, &delivered), 42);
    EXPECT_TRUE(delivered);
    EXPECT_EQ(w.procThread, w.windowThread);

    // A popup has no frame, so an outer rectangle equal to the monitor gives a client area equal
    // to it as well.
    w.window.SetStyle(kStylePopup);
    Rect monitor = w.window.GetNearestMonitorRect();
    EXPECT_EQ(monitor, (Rect{0, 0, 1920, 1080}));
    w.window.SetWindowPos(monitor, kPosFrameChanged);
    EXPECT_EQ(w.window.GetClientRectOnScreen(), monitor);

    w.window.DestroyWindow();
    w.Join();
    EXPECT_EQ(w.exitCode, 7);
    EXPECT_FALSE(w.window.WindowExists());

    // With the window thread gone nothing waits.
    delivered = true;
    EXPECT_EQ(w.window.SendMessage(kMsgTest, 1, 0, &delivered), 0);
    EXPECT_FALSE(delivered);
    w.window.ShowWindow(true);
    EXPECT_FALSE(w.window.PostMessage(kMsgTest, 0, 0));
}

TEST(WindowSystem, PostedMessagesComeBeforeEventsAndQuitComesLast)
{
    HeadlessWindowSystem window;
    std::vector<uint32_t> seen;
    window.SetWindowProc([&](Message& m) -> int64_t {
        seen.push_back(m.message);
        return 0;
    });
    WindowDesc desc;
    desc.width = 640;
    desc.height = 480;
    ASSERT_TRUE(window.CreateMainWindow(desc));
    // Pushed as move, user message, quit, focus; read back as user message, move, focus, quit.
    // Quit is held until both queued kinds are empty.
    window.PushEvent(MakeMessage(kMsgMove));
    window.PostMessage(kMsgUser + 1, 0, 0);
    window.PostQuitMessage(3);
    window.PushEvent(MakeMessage(kMsgSetFocus));

    std::vector<uint32_t> order;
    Message m;
    while (window.PeekMessage(m)) {
        order.push_back(m.message);
        if (m.message == kMsgQuit) {
            EXPECT_EQ(m.wParam, 3u);
            break;
        }
    }
    EXPECT_EQ(order, (std::vector<uint32_t>{kMsgUser + 1, kMsgMove, kMsgSetFocus, kMsgQuit}));
    // PeekMessage hands messages to the caller without running the procedure, which has therefore
    // seen just the creation.
    EXPECT_EQ(seen, (std::vector<uint32_t>{kMsgCreate}));
    EXPECT_FALSE(window.PeekMessage(m));
}

TEST(WindowSystem, MouseMovesCoalesceAndTheCursorFollowsTheMessage)
{
    HeadlessWindowSystem window;
    WindowDesc desc;
    desc.width = 640;
    desc.height = 480;
    ASSERT_TRUE(window.CreateMainWindow(desc));
    for (int i = 0; i < 5; ++i) {
        Message m = MakeMessage(kMsgMouseMove);
        m.x = i;
        m.y = 10 * i;
        window.PushEvent(m);
    }
    Message click = MakeMessage(kMsgLButtonDown);
    click.x = 100;
    click.y = 200;
    window.PushEvent(click);

    Message m;
    ASSERT_TRUE(window.PeekMessage(m));
    EXPECT_EQ(m.message, kMsgMouseMove);
    EXPECT_EQ(m.x, 4);
    int32_t x = 0, y = 0;
    // The click at 100, 200 is already queued, yet the cursor reads 4, 40: it follows the message
    // last taken out, not the newest one pushed.
    ASSERT_TRUE(window.GetCursorClientPos(x, y));
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 40);
    ASSERT_TRUE(window.PeekMessage(m));
    EXPECT_EQ(m.message, kMsgLButtonDown);
    window.GetCursorClientPos(x, y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 200);
    EXPECT_FALSE(window.PeekMessage(m));
}

TEST(WindowSystem, NothingWaitsBeforeTheWindowExists)
{
    HeadlessWindowSystem window;
    bool delivered = true;
    EXPECT_EQ(window.SendMessage(kMsgTest, 1, 0, &delivered), 0);
    EXPECT_FALSE(delivered);
    EXPECT_FALSE(window.PostMessage(kMsgTest, 0, 0));
    std::thread other([&] { window.ShowWindow(true); });
    other.join();
    EXPECT_FALSE(window.IsVisible());
}

TEST(WindowSystem, FramesAndMonitors)
{
    HeadlessWindowSystem window;
    const uint32_t framed = kStyleCaption | kStyleSysMenu | kStyleMinimizeBox;
    Rect outer = window.AdjustWindowRect(Rect{0, 0, 1280, 720}, framed);
    EXPECT_GT(outer.Width(), 1280);
    EXPECT_GT(outer.Height(), 720);
    EXPECT_EQ(window.AdjustWindowRect(Rect{0, 0, 1280, 720}, kStylePopup), (Rect{0, 0, 1280, 720}));

    WindowDesc desc;
    desc.x = 1950;
    desc.y = 10;
    desc.width = outer.Width();
    desc.height = outer.Height();
    desc.style = framed;
    window.SetMonitors({Rect{0, 0, 1920, 1080}, Rect{1920, 0, 3200, 1024}});
    ASSERT_TRUE(window.CreateMainWindow(desc));
    EXPECT_EQ(window.GetClientRect(), (Rect{0, 0, 1280, 720}));
    EXPECT_EQ(window.GetNearestMonitorRect(), (Rect{1920, 0, 3200, 1024}));
    // x = 5000 lies right of both monitors, whose last edge is 3200. kPosNoSize makes the 100 ×
    // 100 size of the rectangle count for nothing.
    window.SetWindowPos(Rect{5000, 0, 5100, 100}, kPosNoSize);
    EXPECT_EQ(window.GetNearestMonitorRect(), (Rect{1920, 0, 3200, 1024})) << "the nearest when on none";
    EXPECT_EQ(window.GetClientRect(), (Rect{0, 0, 1280, 720})) << "no size change";
    EXPECT_TRUE(window.GetDisplayModes().empty()) << "the device's own list stands";
}

TEST(WindowSystem, QuitSignalsArriveAsACloseRequest)
{
    HeadlessWindowSystem window;
    WindowDesc desc;
    desc.width = 640;
    desc.height = 480;
    ASSERT_TRUE(window.CreateMainWindow(desc));
    // Must precede the raise, since the default action of both signals ends the process.
    // std::raise returns after the handler has run, so the signal is recorded before the first
    // peek.
    InstallQuitSignals();
    for (int sig : {SIGTERM, SIGINT}) {
        std::raise(sig);
        std::vector<uint32_t> order;
        Message m;
        while (window.PeekMessage(m)) order.push_back(m.message);
        EXPECT_EQ(order, (std::vector<uint32_t>{kMsgClose})) << sig;
    }
    EXPECT_FALSE(TakeQuitSignal());
}

TEST(PlatformTimer, MonotonicAndPositiveFrequency)
{
    uint32_t a = MonotonicMs();
    int64_t c = PerfCounter();
    SleepMs(2);
    // Unsigned subtraction stays right when the millisecond counter wraps: from 0xFFFFFFFF to 1
    // gives 2.
    EXPECT_GE(static_cast<int32_t>(MonotonicMs() - a), 2);
    EXPECT_GT(PerfCounter(), c);
    EXPECT_GT(PerfFrequency(), 0);
}

} // namespace
