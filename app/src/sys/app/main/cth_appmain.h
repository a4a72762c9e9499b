#pragma once

#include <functional>

#include "sys/thread/cthreadbase.h"

namespace pel {

class CApplication;
namespace platform {
struct Rect;
}

// The game thread object. Constructing it records the game thread
// "CTH_AppMain" (started by the shell) and starts the present thread;
// destroying it stops and joins the present thread when the game thread
// has not already done so.
class CTH_AppMain : public CThreadBase {
public:
    CTH_AppMain();
    ~CTH_AppMain() override;
};

// The game thread body: start-up, frame loop, shutdown.
void GameThreadMain(int value, void* data);
// The present thread body; returns once asked to stop and no frame waits.
void PresentThreadMain();
// Waits for the last recorded frame to be presented, then ends and joins
// the present thread. Safe to call more than once.
void StopPresentThread();

// The game thread's answer to a changed client size: the device's buffers,
// the pool's screen-sized targets, the application system's stencil view,
// then the main game's own targets.
void HandleResize(CApplication& app, const platform::Rect& client);
// Frame step 11, under the frame hand-off lock: the render passes and the
// task draw, each after the frame binds (back buffer with its depth, the
// letterbox viewport, the full scissor, the shared constants), then the
// fade on top; marks the frame ready. Nothing while the device is not ready.
void RecordFrame();

// Observers of the game thread, for tests and diagnostics. Each may be
// left empty; all run on the game thread.
struct AppMainHooks {
    // One name per start-up and shutdown step, in the order they run.
    std::function<void(const char* step)> step;
    // Before each step of HandleResize, its name.
    std::function<void(const char* step)> resizeStep;
    // After the last start-up step, before the first frame.
    std::function<void()> afterStartup;
};
AppMainHooks& GetAppMainHooks();

// Fills the shell's links (CApplication::Services) with the platform
// services, the controller and input back end, pointer and text input, the
// game-end test and the game thread.
void InstallAppServices();

} // namespace pel
