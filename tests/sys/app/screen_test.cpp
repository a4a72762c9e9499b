// The display-mode switch on a real X display of a known size: the offered
// sizes are the display's own, and no borderless kind outgrows the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ownxserver.h"
#include "platform/timer/ptimer.h"
#include "platform/window/sdlwindow.h"
#include "render/device/cdevice.h"
#include "sys/app/capplication.h"

using namespace pel;
using namespace pel::platform;

namespace {

// Pumps until the window's outer rectangle is `want`, or a bound passes.
Rect PumpUntil(CApplication& app, const Rect& want)
{
    WindowSystem& w = *app.GetWindowSystem();
    Message m;
    // At most 200 turns of 5 ms, so about a second of sleep; each turn first empties the message
    // queue, because the window's rectangle changes through events.
    for (int turn = 0; turn < 200 && w.GetWindowRect() != want; ++turn) {
        while (w.PeekMessage(m)) w.DispatchMessage(m);
        SleepMs(5);
    }
    // Returns the real rectangle even when the bound has passed, so that a failed comparison
    // prints where the window ended up.
    return w.GetWindowRect();
}

TEST(ScreenUnderX, OfferedSizesAndBorderlessWindowsFitTheScreen)
{
    // Declared before the server: locals are destroyed in reverse order, so the server goes first
    // and the guards last.
    testsupport::EnvGuard display("DISPLAY"), driver("SDL_VIDEODRIVER"), session("DBUS_SESSION_BUS_ADDRESS"),
        system("DBUS_SYSTEM_BUS_ADDRESS");
    testsupport::OwnXServer server("1280x800");
    std::string why;
    // A machine that cannot start an X server skips the test instead of failing it.
    if (!server.Start(why)) GTEST_SKIP() << "no X server for the screen test: " << why;
    ::setenv("DISPLAY", server.display.c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent", 1);
    // SDL reads the display and driver variables when it opens video, so they have to be set
    // before this call.
    std::unique_ptr<SdlWindowSystem> sdl = SdlWindowSystem::TryOpen();
    if (!sdl) GTEST_SKIP() << "SDL could not open display " << server.display;

    CApplication::Services() = AppServices{};
    {
        // The inner scope destroys the application before the service table is reset.
        CApplication app;
        app.UseWindowSystem(std::move(sdl));
        app.Init();
        ASSERT_NE(app.CreateAppWindow(kDefaultPos, kDefaultPos, 1280, 720), nullptr);
        CDevice* device = GetDevice();
        ASSERT_TRUE(device->Init(app.GetWindowSystem(), 1280, 720, 8, 28, 45, 0, 2, 0, 3));
        app.SetDevice(device);

        ASSERT_EQ(device->GetDisplayModeSizes().size(), 1u);
        EXPECT_EQ(device->GetDisplayModeSizes()[0].width, 1280u);
        EXPECT_EQ(device->GetDisplayModeSizes()[0].height, 800u);
        struct Snap {
            int w, h, result, outW, outH;
        };
        // With 1280x800 as the only mode, 1024x600 becomes 1280x800 with result 0, while
        // 1920x1080, larger than the mode, stays as it is with result 1.
        for (const Snap& s : {Snap{1024, 600, 0, 1280, 800}, Snap{1920, 1080, 1, 1920, 1080}}) {
            // Copies, because SnapToDisplayMode writes its answer into its arguments.
            int w = s.w, h = s.h;
            EXPECT_EQ(device->SnapToDisplayMode(w, h), s.result) << s.w << "x" << s.h;
            EXPECT_EQ(w, s.outW);
            EXPECT_EQ(h, s.outH);
        }

        // The one size is 16:10 (1280 / 800 = 1.6), not the 16:9 passed here, and it is still
        // expected in the list.
        app.SetupDisplayModes(5, 16.0f / 9.0f, 1280, 720);
        ASSERT_EQ(app.GetResolutions().size(), 1u);
        EXPECT_EQ(app.GetResolutions()[0].label, "1280 x 800");

        // Borderless centred at the largest offered size, as the options
        // ask at start-up, then covering the monitor.
        const ResolutionEntry largest = app.GetResolutions().back();
        const Rect screen{0, 0, 1280, 800};
        app.RequestDisplayMode(3, static_cast<int>(largest.width), static_cast<int>(largest.height));
        app.ApplyPendingDisplayMode();
        // The outer rectangle is compared, so a frame or an offset from the origin would fail
        // here.
        EXPECT_EQ(PumpUntil(app, screen), screen);
        // Moves away from the full-screen rectangle first; otherwise the next request could pass
        // without changing anything.
        app.RequestDisplayMode(0, 800, 600);
        app.ApplyPendingDisplayMode();
        // The size is given as 0 x 0, so the expected 1280x800 has to come from the monitor.
        app.RequestDisplayMode(2, 0, 0);
        app.ApplyPendingDisplayMode();
        EXPECT_EQ(app.GetWindowSystem()->GetNearestMonitorRect(), screen);
        EXPECT_EQ(PumpUntil(app, screen), screen);

        // The application lets go of the device before it is released, and the window goes last
        // because the device was initialised with its window system.
        app.SetDevice(nullptr);
        device->Release();
        app.GetWindowSystem()->DestroyWindow();
    }
    CApplication::Services() = AppServices{};
}

} // namespace
