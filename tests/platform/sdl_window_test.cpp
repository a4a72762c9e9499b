#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/ownxserver.h"
#include "platform/timer/ptimer.h"
#include "platform/window/sdlwindow.h"

using namespace pel::platform;

namespace {

void PumpFor(WindowSystem& w, int turns, std::vector<uint32_t>* seen = nullptr)
{
    Message m;
    for (int i = 0; i < turns; ++i) {
        while (w.PeekMessage(m)) {
            if (seen) {
                seen->push_back(m.message);
            }
            w.DispatchMessage(m);
        }
        SleepMs(5);
    }
}

TEST(SdlWindow, OpensARealWindowUnderXvfb)
{
    testsupport::EnvGuard displayGuard("DISPLAY");
    testsupport::EnvGuard driverGuard("SDL_VIDEODRIVER");
    testsupport::EnvGuard sessionBusGuard("DBUS_SESSION_BUS_ADDRESS");
    testsupport::EnvGuard systemBusGuard("DBUS_SYSTEM_BUS_ADDRESS");
    testsupport::OwnXServer server;
    std::string why;
    if (!server.Start(why)) {
        GTEST_SKIP() << "no X server for the SDL window test: " << why;
    }
    setenv("DISPLAY", server.display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    // The private X server has no desktop services beside it; SDL's bus
    // client then finds nothing to connect to (and leaves nothing behind).
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
    setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent", 1);

    auto window = SdlWindowSystem::TryOpen();
    if (!window) {
        GTEST_SKIP() << "SDL could not open display " << server.display;
    }
    EXPECT_STREQ(window->BackendName(), "sdl");
    int destroyed = 0;
    int hitTests = 0;
    window->SetWindowProc([&](Message& m) -> int64_t {
        if (m.message == kMsgDestroy) {
            ++destroyed;
        }
        if (m.message == kMsgNcHitTest) {
            ++hitTests;
            return kHtCaption;
        }
        return 0;
    });

    // The monitor rectangles come from SDL's displays.
    WindowDesc desc;
    desc.title = "Test window";
    desc.x = kDefaultPos;
    desc.y = kDefaultPos;
    desc.width = 640;
    desc.height = 360;
    desc.style = kStyleCaption | kStyleSysMenu | kStyleMinimizeBox;
    ASSERT_TRUE(window->CreateMainWindow(desc));
    EXPECT_TRUE(window->WindowExists());
    EXPECT_FALSE(window->IsVisible()) << "created hidden";
    ASSERT_FALSE(window->GetMonitorRects().empty());
    EXPECT_EQ(window->GetMonitorRects()[0], (Rect{0, 0, 1280, 1024}));
    // The display's own modes: the virtual screen has just its one size.
    ASSERT_FALSE(window->GetDisplayModes().empty());
    EXPECT_EQ(window->GetDisplayModes()[0].width, 1280);
    EXPECT_EQ(window->GetDisplayModes()[0].height, 1024);
    EXPECT_EQ(window->GetClientRect(), (Rect{0, 0, 640, 360}));

    window->ShowWindow(true);
    PumpFor(*window, 10);
    EXPECT_TRUE(window->IsVisible());

    // Borderless and moved to cover the monitor, as display mode 2 does.
    window->SetStyle(kStylePopup);
    window->SetWindowPos(Rect{0, 0, 1280, 1024}, kPosFrameChanged);
    PumpFor(*window, 10);
    EXPECT_EQ(window->GetClientRect(), (Rect{0, 0, 1280, 1024}));

    // A resize reaches the queue as a size message.
    std::vector<uint32_t> seen;
    window->SetStyle(kStyleCaption | kStyleSysMenu | kStyleThickFrame | kStyleMinimizeBox);
    window->SetWindowPos(window->AdjustWindowRect(Rect{100, 100, 900, 700}, window->GetStyle()), kPosNoZOrder);
    PumpFor(*window, 10, &seen);
    EXPECT_EQ(window->GetClientRect(), (Rect{0, 0, 800, 600}));
    EXPECT_NE(std::find(seen.begin(), seen.end(), kMsgSize), seen.end());

    std::string text;
    window->GetClipboardText(text); // an empty clipboard is fine; it must not fail hard
    EXPECT_EQ(window->ShowCursor(false), -1);
    EXPECT_EQ(window->ShowCursor(true), 0);
    EXPECT_EQ(window->LoadCursorFile("/nonexistent.cur"), kCursorArrow);
    window->SetClassCursor(kCursorArrow);
    EXPECT_EQ(window->HitTest(5, 5), 1 /* draggable */);
    EXPECT_GE(hitTests, 1);

    window->DestroyWindow();
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(window->WindowExists());
    window.reset();
}

} // namespace
