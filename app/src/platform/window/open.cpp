// Opening the window system: headless for the dummy video driver or without a display, else SDL.
#include <cstdlib>
#include <cstring>

#include "platform/process/quitsignal.h"
#include "platform/window/headlesswindow.h"
#include "platform/window/sdlwindow.h"
#include "sys/base/log.h"

namespace pel::platform {

std::unique_ptr<WindowSystem> OpenWindowSystem()
{
    InstallQuitSignals();
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && std::strcmp(driver, "dummy") == 0) {
        return std::make_unique<HeadlessWindowSystem>();
    }
    if (auto sdl = SdlWindowSystem::TryOpen()) {
        return sdl;
    }
    pel::log::Line("window", "running headless");
    return std::make_unique<HeadlessWindowSystem>();
}

} // namespace pel::platform
