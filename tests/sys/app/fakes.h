#pragma once

#include <vector>

#include "platform/window/headlesswindow.h"
#include "sys/app/capplication.h"
#include "sys/app/cframetimer.h"

namespace apptest {

// A device that records what the shell asks of it.
class FakeDevice : public pel::IDisplayDevice {
public:
    // Keeps only the window and the size, and turns ready on; the application refuses to switch
    // modes while the device is not ready.
    bool Init(pel::platform::WindowSystem* window, int width, int height, int, int, int, int, int, int, int) override
    {
        window_ = window;
        initWidth = width;
        initHeight = height;
        ready = true;
        return true;
    }
    bool IsReady() const override { return ready; }
    bool GetFullscreenState() const override { return fullscreen; }
    int32_t SetFullscreenState(bool on) override
    {
        fullscreen = on;
        ++fullscreenCalls;
        return pel::kResultOk;
    }
    int32_t Resize(bool match, int width, int height) override
    {
        resizes.push_back({match ? 1 : 0, width, height});
        return pel::kResultOk;
    }
    bool ResizeBuffers(int, int, bool) override { return true; }
    int SnapToDisplayMode(int& width, int& height) const override
    {
        // An exact match returns at once, wherever it stands in the list. Otherwise the smallest
        // area among modes strictly larger in both directions wins: 1300 x 730 becomes 1366 x 768.
        // The references are written only after the loop, because the loop still compares against
        // them.
        const pel::DeviceModeSize* best = nullptr;
        for (const auto& m : modes) {
            if (static_cast<int>(m.width) == width && static_cast<int>(m.height) == height) {
                return 0;
            }
            if (static_cast<int>(m.width) > width && static_cast<int>(m.height) > height &&
                (!best || m.width * m.height < best->width * best->height)) {
                best = &m;
            }
        }
        if (!best) {
            return 1;
        }
        width = static_cast<int>(best->width);
        height = static_cast<int>(best->height);
        return 0;
    }
    std::vector<pel::DeviceModeSize> GetDisplayModeSizes() const override { return modes; }
    void Release() override { released = true; }

    struct ResizeCall {
        int match, width, height;
        bool operator==(const ResizeCall&) const = default;
    };

    pel::platform::WindowSystem* window_ = nullptr;
    int initWidth = 0;
    int initHeight = 0;
    bool ready = false;
    bool fullscreen = false;
    int fullscreenCalls = 0;
    bool released = false;
    std::vector<ResizeCall> resizes;
    // Deliberately not in width order, so that a sorted resolution list can only come from the
    // code that builds it.
    std::vector<pel::DeviceModeSize> modes = {{1920, 1080}, {1280, 1024}, {1600, 900}, {1366, 768},
                                              {2560, 1440}, {1280, 720},  {800, 600}};
};

// A clock that only moves when slept on or set.
class FakeClock : public pel::IFrameClock {
public:
    uint32_t NowMs() override { return now; }
    void SleepMs(uint32_t ms) override
    {
        now += ms;
        sleeps.push_back(ms);
    }
    int64_t PerfCounter() override { return counter; }
    // A thousand counts a second: one count of counter is a millisecond. It moves separately from
    // now, and sleeping does not advance it.
    int64_t PerfFrequency() override { return 1000; }

    uint32_t now = 0;
    int64_t counter = 0;
    std::vector<uint32_t> sleeps;
};

// An application with a headless window created on the calling thread.
struct HeadlessApp {
    HeadlessApp()
    {
        auto hw = std::make_unique<pel::platform::HeadlessWindowSystem>();
        // Taken before the move, since the application owns the window system afterwards; this
        // pointer only observes it.
        headless = hw.get();
        app.UseWindowSystem(std::move(hw));
        app.Init();
        app.CreateAppWindow(pel::platform::kDefaultPos, pel::platform::kDefaultPos, 1280, 720);
        device.Init(app.GetWindowSystem(), 1280, 720, 8, 28, 45, 0, 2, 0, 3);
        app.SetDevice(&device);
    }

    // Delivers every queued message through the window procedure.
    void Pump()
    {
        pel::platform::Message m;
        // The queue is asked again after each dispatch, so messages that a handler queues are
        // delivered in the same call.
        while (app.GetWindowSystem()->PeekMessage(m)) {
            app.GetWindowSystem()->DispatchMessage(m);
        }
    }

    // Goes through the queue, so whatever was already waiting is delivered too.
    void Send(pel::platform::Message m)
    {
        headless->PushEvent(std::move(m));
        Pump();
    }

    pel::CApplication app;
    pel::platform::HeadlessWindowSystem* headless = nullptr;
    FakeDevice device;
};

} // namespace apptest
