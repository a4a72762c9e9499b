#pragma once

#include <optional>

#include "platform/window/pwindow.h"

namespace pel::platform {

// A window system without a display: a fake monitor (1920x1080 unless set)
// and a scripted event queue. Tests drive it; it also stands in whenever no
// display is available. The script calls may come from any thread.
class HeadlessWindowSystem : public WindowSystem {
public:
    HeadlessWindowSystem();
    ~HeadlessWindowSystem() override;

    const char* BackendName() const override { return "headless"; }

    // Taken by PeekMessage in order, after the messages posted to the
    // window. kMsgSize and kMsgMove with a rectangle also move the client
    // area there; kMsgSize kinds and the focus messages change the state.
    void PushEvent(Message msg);
    void SetMonitors(std::vector<Rect> monitors);
    // No value: the clipboard holds no text.
    void SetClipboardText(std::optional<std::string> utf8);
    void SetImeStatus(bool open, uint32_t conversion);
    void SetCursorPos(int32_t x, int32_t y);

    bool IsCursorShown() const;
    int32_t GetMinimumClientWidth() const;
    int32_t GetMinimumClientHeight() const;
    int GetFullscreenWidth() const;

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
    mutable std::mutex m_scriptMutex;
    std::deque<Message> m_script;
    std::optional<std::string> m_clipboard;
    bool m_cursorShown = true;
    int32_t m_minWidth = 0;
    int32_t m_minHeight = 0;
    int32_t m_fullscreenWidth = 0;
    Rect m_windowedClient;
    CursorHandle m_nextCursor = 1;
};

} // namespace pel::platform
