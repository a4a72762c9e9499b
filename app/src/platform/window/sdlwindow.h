#pragma once

#include <memory>

#include "platform/window/pwindow.h"

struct SDL_Window;
struct SDL_Cursor;
union SDL_Event;

namespace pel::platform {

// A real window on the desktop through SDL2's video subsystem. Every SDL
// call runs on the window thread.
class SdlWindowSystem : public WindowSystem {
public:
    // Null when SDL's video subsystem cannot start (no display).
    static std::unique_ptr<SdlWindowSystem> TryOpen();
    ~SdlWindowSystem() override;

    const char* BackendName() const override { return "sdl"; }
    SDL_Window* GetSdlWindow() const { return m_window; }
    // The live window made Vulkan-capable, else null (any thread).
    static SDL_Window* VulkanWindow();
    // The hit test SDL asks for on the window thread: the window
    // procedure's kMsgNcHitTest answer.
    int HitTest(int x, int y);

protected:
    // The window system's native operations, as every back end declares them.
    bool NativeCreate(const WindowDesc& desc) override;
    void NativeDestroy() override;
    void NativeShow(bool show) override;
    void NativeRestore() override;
    void NativeRaise() override;
    void NativeSetStyle(uint32_t style) override;
    void NativeSetClientRect(const Rect& client, uint32_t flags) override;
    void NativeSetMinimumClientSize(int32_t width, int32_t height) override;
    void NativeSetFullscreen(bool exclusive, int32_t width, int32_t height) override;
    void NativeShowCursor(bool show) override;
    CursorHandle NativeLoadCursorFile(const std::string& path) override;
    void NativeSetCursor(CursorHandle cursor) override;
    bool NativeGetClipboardText(std::string& utf8) override;
    Rect FrameFor(uint32_t style) const override;
    void PollNative() override;

private:
    SdlWindowSystem() = default;

    void RefreshState();
    void RefreshMonitors();
    void Translate(const SDL_Event& e);
    uint32_t KeyState() const;

    SDL_Window* m_window = nullptr;
    uint32_t m_windowId = 0;
    std::vector<SDL_Cursor*> m_cursors; // handle n is m_cursors[n - 1]
    SDL_Cursor* m_arrow = nullptr;
    mutable std::mutex m_frameMutex;
    Rect m_borders; // decoration widths the desktop reports for a framed window
};

} // namespace pel::platform
