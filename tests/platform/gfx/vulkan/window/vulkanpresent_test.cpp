// In a folder of its own: the X headers define macros (None, Status)
// that the other test files of the program must not see.
// Presenting into an SDL window on an X server of the test's own, read
// back from the server; and which back end the start-up choice gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gfx/vulkan.h"
#include "platform/ownxserver.h"
#include "platform/timer/ptimer.h"
#include "platform/window/headlesswindow.h"
#include "platform/window/sdlwindow.h"
#include "render/device/ccontext.h"
#include "render/device/cdevice.h"
#include "render/draw2d/primitivebatch.h"
#include "sys/base/log.h"
// Last: their macros would break the headers above.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace pel::gfx::vulkantest {
namespace {

using platform::Message;

std::mutex g_linesLock;
std::vector<std::string> g_lines;

void KeepLine(const char* tag, const char* text)
{
    std::lock_guard<std::mutex> lock(g_linesLock);
    g_lines.push_back(std::string(tag) + ": " + text);
}

// Log lines while it lives.
class CapturedLog {
public:
    CapturedLog()
    {
        std::lock_guard<std::mutex> lock(g_linesLock);
        g_lines.clear();
        m_old = log::SetCapture(&KeepLine);
    }
    ~CapturedLog() { log::SetCapture(m_old); }
    bool Has(const std::string& part) const
    {
        std::lock_guard<std::mutex> lock(g_linesLock);
        return std::any_of(g_lines.begin(), g_lines.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }

private:
    log::Capture m_old = nullptr;
};

void Pump(platform::WindowSystem& w, int turns)
{
    Message m;
    for (int i = 0; i < turns; ++i) {
        while (w.PeekMessage(m)) w.DispatchMessage(m);
        platform::SleepMs(5);
    }
}

// One frame as the game thread draws it: the back buffer cleared black,
// the letterbox viewport and full scissor, the picture filled teal, then
// presented.
void DrawAndPresent(CDevice& device)
{
    CContext& ctx = *device.GetContext();
    BindBackBuffer(ctx, false);
    const float black[4] = {0, 0, 0, 1};
    ctx.GetContext()->ClearRenderTargetView(device.GetBackBufferView(), black);
    ctx.SetViewport(device.m_letterboxX, device.m_letterboxY, device.m_letterboxWidth, device.m_letterboxHeight);
    ApplyFullScissor(ctx);
    PrimitiveBatch batch;
    InitPrimitiveBatch(&batch, 1);
    batch.matrix = device.m_screenMatrix;
    const Color4f teal{0, 128 / 255.0f, 1, 1};
    AddBatchLine(batch, {0, 0, 0}, {device.m_widthF, device.m_heightF, 0}, teal, teal, false);
    DrawPrimitiveBatch(batch, ctx);
    DestroyPrimitiveBatch(batch);
    device.Present();
}

// The window's pixels as the X server holds them, as 0xRRGGBB.
class ServerPixels {
public:
    ServerPixels(const std::string& display, SDL_Window* window)
    {
        m_display = XOpenDisplay(display.c_str());
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) m_window = info.info.x11.window;
    }
    ~ServerPixels()
    {
        if (m_display) XCloseDisplay(m_display);
    }
    bool Ready() const { return m_display && m_window; }
    uint32_t At(int x, int y) const
    {
        XImage* image = XGetImage(m_display, m_window, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return 0xDEADBEEF;
        const uint32_t p = uint32_t(XGetPixel(image, 0, 0)) & 0xFFFFFF;
        XDestroyImage(image);
        return p;
    }
    struct Spot {
        int x, y;
        uint32_t want;
    };
    // Presents again until the server shows every spot as wanted: what
    // reaches the screen lags the present by a frame or more. On failure
    // `seen` holds the last reading of each.
    bool ShowsAfterPresents(CDevice& device, const std::vector<Spot>& spots, std::vector<uint32_t>* seen) const
    {
        for (int i = 0; i < 200; ++i) {
            DrawAndPresent(device);
            XSync(m_display, False);
            seen->clear();
            bool all = true;
            for (const Spot& s : spots) {
                seen->push_back(At(s.x, s.y));
                all = all && seen->back() == s.want;
            }
            if (all) return true;
            platform::SleepMs(10);
        }
        return false;
    }

private:
    Display* m_display = nullptr;
    ::Window m_window = 0;
};

// Teal of the picture as the window shows it.
constexpr uint32_t kShownTeal = 0x0080FF;

// An X server of the test's own and SDL on it; skips without one.
class PresentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        if (!server.Start(why)) GTEST_SKIP() << "no X server for the present test: " << why;
        setenv("DISPLAY", server.display.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        // No desktop services beside the private server.
        setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
        setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent", 1);
    }
    void TearDown() override
    {
        if (HasDevice()) GetDevice()->Release();
        if (window && window->WindowExists()) window->DestroyWindow();
        window.reset();
    }

    // A borderless window of a 1000 x 1000 client area, shown.
    void OpenWindow()
    {
        window = platform::SdlWindowSystem::TryOpen();
        if (!window) GTEST_SKIP() << "SDL could not open display " << server.display;
        window->SetWindowProc([](Message&) -> int64_t { return 0; });
        platform::WindowDesc desc;
        desc.title = "Present test";
        desc.x = desc.y = 0;
        desc.width = desc.height = 1000;
        desc.style = platform::kStylePopup;
        ASSERT_TRUE(window->CreateMainWindow(desc));
        window->ShowWindow(true);
        Pump(*window, 10);
    }

    testsupport::EnvGuard displayGuard{"DISPLAY"};
    testsupport::EnvGuard driverGuard{"SDL_VIDEODRIVER"};
    testsupport::EnvGuard sessionBusGuard{"DBUS_SESSION_BUS_ADDRESS"};
    testsupport::EnvGuard systemBusGuard{"DBUS_SYSTEM_BUS_ADDRESS"};
    testsupport::EnvGuard loaderGuard{"SDL_VULKAN_LIBRARY"};
    testsupport::OwnXServer server;
    std::unique_ptr<platform::SdlWindowSystem> window;
};

TEST_F(PresentTest, LetterboxBarsStayBlackAndAResizePresentsAgain)
{
    OpenWindow();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(window->GetClientRect(), (platform::Rect{0, 0, 1000, 1000}));
    ASSERT_EQ(platform::SdlWindowSystem::VulkanWindow(), window->GetSdlWindow());
    {
        CapturedLog log;
        SetDeviceFactory(nullptr);
        CDevice* device = GetDevice();
        ASSERT_TRUE(device->Init(window.get(), 1280, 720, 8, 28, 45, 0, 2, 0, 3));
        // The start-up choice with a window to present into.
        EXPECT_STREQ(device->GetGfxDevice()->BackendName(), "vulkan");
        EXPECT_TRUE(log.Has("gfx: the Vulkan back end runs on"));
        // 1000 x 1000 around a 16:9 picture: 1000 x 562.5 at y 218.75 in
        // the window, scaled to the back buffer.
        EXPECT_FLOAT_EQ(device->m_letterboxY, 218.75f * 0.72f);
        EXPECT_FLOAT_EQ(device->m_letterboxHeight, 562.5f * 0.72f);

        ServerPixels shown(server.display, window->GetSdlWindow());
        ASSERT_TRUE(shown.Ready());
        // The picture in the middle, black bars above and below it.
        std::vector<uint32_t> seen;
        EXPECT_TRUE(shown.ShowsAfterPresents(
            *device, {{500, 500, kShownTeal}, {500, 100, 0}, {500, 900, 0}, {10, 230, kShownTeal}, {990, 770, kShownTeal}},
            &seen))
            << ::testing::PrintToString(seen);

        // A smaller window: the buffers follow it, the chain is made again
        // for the new size and the next frames show there, bars and all
        // (800 x 450 at y 75).
        window->SetWindowPos(platform::Rect{0, 0, 800, 600}, platform::kPosNoMove | platform::kPosNoZOrder);
        Pump(*window, 10);
        ASSERT_EQ(window->GetClientRect(), (platform::Rect{0, 0, 800, 600}));
        ASSERT_TRUE(device->ResizeBuffers(800, 600, false));
        SwapChainDesc chain;
        ASSERT_EQ(device->GetSwapChain()->GetDesc(&chain), kOk);
        EXPECT_EQ(chain.buffer.width, 800u);
        EXPECT_EQ(chain.buffer.height, 600u);
        device->UpdateLetterbox();
        EXPECT_TRUE(shown.ShowsAfterPresents(*device, {{400, 300, kShownTeal}, {400, 30, 0}, {400, 570, 0}}, &seen))
            << ::testing::PrintToString(seen);
        const auto messages = vulkan::Inspect(device->GetGfxDevice())->Messages();
        EXPECT_TRUE(std::any_of(messages.begin(), messages.end(),
                                [](const std::string& m) { return m.find("swap chain 800x600") == 0; }));
        // The output target resize sizes the window's client area; the chain
        // follows it at the next present.
        EXPECT_EQ(device->ResizeTarget(false, 640, 480), kOk);
        Pump(*window, 10);
        EXPECT_EQ(window->GetClientRect(), (platform::Rect{0, 0, 640, 480}));
        bool remade = false;
        for (int i = 0; i < 200 && !remade; ++i) {
            DrawAndPresent(*device);
            const auto after = vulkan::Inspect(device->GetGfxDevice())->Messages();
            remade = std::any_of(after.begin(), after.end(),
                                 [](const std::string& m) { return m.find("swap chain 640x480") == 0; });
            if (!remade) platform::SleepMs(10);
        }
        EXPECT_TRUE(remade);
        // The back buffer is held: a resize now is refused.
        Ref<Texture2D> held;
        ASSERT_EQ(device->GetSwapChain()->GetBuffer(0, &held), kOk);
        EXPECT_EQ(device->GetSwapChain()->ResizeBuffers(2, 640, 480, Format::Unknown, 0), kInvalidCall);
        held.reset();
        device->Release();
    }
    window->DestroyWindow();
    EXPECT_EQ(platform::SdlWindowSystem::VulkanWindow(), nullptr);
}

TEST_F(PresentTest, WithoutTheVulkanLoaderTheWindowOpensAndTheDeviceRunsHeadless)
{
    setenv("SDL_VULKAN_LIBRARY", "/nonexistent/libvulkan.so.1", 1);
    CapturedLog log;
    OpenWindow();
    if (IsSkipped() || HasFatalFailure()) return;
    EXPECT_TRUE(log.Has("window: no Vulkan window"));
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(platform::SdlWindowSystem::VulkanWindow(), nullptr);
    SetDeviceFactory(nullptr);
    ASSERT_TRUE(GetDevice()->Init(window.get(), 1280, 720, 8, 28, 45, 0, 2, 0, 3));
    EXPECT_STREQ(GetDevice()->GetGfxDevice()->BackendName(), "headless");
    EXPECT_TRUE(log.Has("gfx: the headless back end runs"));
}

TEST(StartUpChoice, WithoutAWindowOrUnderTheDummyDriverTheHeadlessBackEndRuns)
{
    SetDeviceFactory(nullptr);
    {
        CapturedLog log;
        ASSERT_TRUE(GetDevice()->Init(nullptr, 64, 64, 8, 28, 45, 0, 2, 0, 3));
        EXPECT_STREQ(GetDevice()->GetGfxDevice()->BackendName(), "headless");
        EXPECT_TRUE(log.Has("gfx: the headless back end runs"));
        EXPECT_FALSE(log.Has("Vulkan"));
        GetDevice()->Release();
    }
    testsupport::EnvGuard driverGuard("SDL_VIDEODRIVER");
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto window = platform::OpenWindowSystem();
    ASSERT_STREQ(window->BackendName(), "headless");
    window->SetWindowProc([](Message&) -> int64_t { return 0; });
    platform::WindowDesc desc;
    desc.width = 640;
    desc.height = 360;
    ASSERT_TRUE(window->CreateMainWindow(desc));
    {
        CapturedLog log;
        ASSERT_TRUE(GetDevice()->Init(window.get(), 1280, 720, 8, 28, 45, 0, 2, 0, 3));
        EXPECT_STREQ(GetDevice()->GetGfxDevice()->BackendName(), "headless");
        EXPECT_TRUE(log.Has("gfx: the headless back end runs"));
        GetDevice()->Release();
    }
    window->DestroyWindow();
}

} // namespace
} // namespace pel::gfx::vulkantest
