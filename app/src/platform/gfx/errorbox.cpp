// The modal error box over the window, and the hook tests see boxes through.
#include "platform/gfx/errorbox.h"

#include <cstring>
#include <mutex>
#include <utility>

#include <SDL.h>

#include "platform/window/pwindow.h"
#include "platform/window/sdlwindow.h"

namespace pel::platform {

namespace {

std::mutex g_hookMutex;
ErrorBoxHook g_hook;

} // namespace

void SetErrorBoxHook(ErrorBoxHook hook)
{
    std::lock_guard lock(g_hookMutex);
    g_hook = std::move(hook);
}

bool ShowErrorBox(WindowSystem* window, const std::string& caption, const std::string& text)
{
    {
        std::lock_guard lock(g_hookMutex);
        if (g_hook) return g_hook(caption, text);
    }
    if (!window || std::strcmp(window->BackendName(), "sdl") != 0 || !window->WindowExists()) {
        return false;
    }
    // A run on SDL's display-less drivers is headless by choice: no box.
    if (const char* driver = SDL_GetCurrentVideoDriver();
        driver != nullptr && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)) {
        return false;
    }
    // The box is owned by the window only on its own thread.
    SDL_Window* parent = window->IsWindowThread() ? static_cast<SdlWindowSystem*>(window)->GetSdlWindow() : nullptr;
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), parent) == 0;
}

} // namespace pel::platform
