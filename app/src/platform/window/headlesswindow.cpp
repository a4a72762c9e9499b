// The window system without a display: a fake monitor and a scripted event queue.
#include "platform/window/headlesswindow.h"

#include <fstream>

#include "platform/window/curfile.h"

namespace pel::platform {

namespace {

// A caption-and-border frame of a plausible size, so the outer and client
// rectangles differ the way they do on a desktop.
constexpr Rect kCaptionFrame{8, 31, 8, 8};

} // namespace

// Without a monitor in the state, GetNearestMonitorRect would return an empty rectangle and a
// fullscreen switch without a given size would have no area.
HeadlessWindowSystem::HeadlessWindowSystem()
{
    WriteState([](State& s) { s.monitors = {Rect{0, 0, 1920, 1080}}; });
}

HeadlessWindowSystem::~HeadlessWindowSystem() = default;

// Only queues the message. Its effect on the state waits until PollNative runs on the next
// PeekMessage.
void HeadlessWindowSystem::PushEvent(Message msg)
{
    std::lock_guard<std::mutex> lock(m_scriptMutex);
    m_script.push_back(std::move(msg));
}

// Replaces the whole list and leaves the window where it is, even if its monitor is gone.
void HeadlessWindowSystem::SetMonitors(std::vector<Rect> monitors)
{
    WriteState([&](State& s) { s.monitors = std::move(monitors); });
}

void HeadlessWindowSystem::SetClipboardText(std::optional<std::string> utf8)
{
    std::lock_guard<std::mutex> lock(m_scriptMutex);
    m_clipboard = std::move(utf8);
}

// Goes straight into the shared state, where GetImeStatus reads it; no message is queued.
void HeadlessWindowSystem::SetImeStatus(bool open, uint32_t conversion)
{
    WriteState([&](State& s) {
        s.imeOpen = open;
        s.imeConversion = conversion;
    });
}

// Holds until PeekMessage hands out a queued mouse event, which overwrites the position with its
// own.
void HeadlessWindowSystem::SetCursorPos(int32_t x, int32_t y)
{
    WriteState([&](State& s) {
        s.cursorX = x;
        s.cursorY = y;
    });
}

// Reports the last NativeShowCursor call, so it changes only when the count in ShowCursor crosses
// between -1 and 0.
bool HeadlessWindowSystem::IsCursorShown() const
{
    std::lock_guard<std::mutex> lock(m_scriptMutex);
    return m_cursorShown;
}

int32_t HeadlessWindowSystem::GetMinimumClientWidth() const
{
    std::lock_guard<std::mutex> lock(m_scriptMutex);
    return m_minWidth;
}

int32_t HeadlessWindowSystem::GetMinimumClientHeight() const
{
    std::lock_guard<std::mutex> lock(m_scriptMutex);
    return m_minHeight;
}

// Zero while windowed; otherwise the width chosen by NativeSetFullscreen.
int HeadlessWindowSystem::GetFullscreenWidth() const
{
    std::lock_guard<std::mutex> lock(m_scriptMutex);
    return m_fullscreenWidth;
}

// The popup bit is tested first, so a popup style has no frame even with caption bits set.
Rect HeadlessWindowSystem::FrameFor(uint32_t style) const
{
    if (style & kStylePopup) {
        return Rect{};
    }
    if (style & (kStyleCaption | kStyleThickFrame)) {
        return kCaptionFrame;
    }
    return Rect{};
}

bool HeadlessWindowSystem::NativeCreate(const WindowDesc& desc)
{
    Rect frame = FrameFor(desc.style);
    Rect outer{desc.x, desc.y, 0, 0};
    int32_t w = desc.width;
    int32_t h = desc.height;
    // A default on either axis places the window at 64, 64 and ignores the other coordinate.
    if (desc.x == kDefaultPos || desc.y == kDefaultPos) {
        outer.left = 64;
        outer.top = 64;
    }
    // The requested size is the outer one. A captioned window of 816x639 at 64, 64 gets the client
    // area 72, 95 to 872, 695, which is 800x600.
    Rect client{outer.left + frame.left, outer.top + frame.top, outer.left + w - frame.right,
                outer.top + h - frame.bottom};
    WriteState([&](State& s) {
        s.exists = true;
        s.visible = false;
        s.minimized = false;
        s.maximized = false;
        s.foreground = false;
        s.fullscreen = false;
        s.style = desc.style;
        s.frame = frame;
        s.client = client;
    });
    return true;
}

// Nothing native to release; DestroyWindow clears the state itself after this call.
void HeadlessWindowSystem::NativeDestroy() {}

// Showing also brings the window to the front and hiding gives that up, both without a focus
// message.
void HeadlessWindowSystem::NativeShow(bool show)
{
    WriteState([&](State& s) {
        s.visible = show;
        s.foreground = show;
    });
}

void HeadlessWindowSystem::NativeRestore()
{
    bool was = false;
    WriteState([&](State& s) {
        was = s.minimized;
        s.minimized = false;
    });
    // A window that was not minimized produces no size message.
    if (was) {
        QueueEvent(MakeMessage(kMsgSize, kSizeRestored));
    }
}

void HeadlessWindowSystem::NativeRaise()
{
    WriteState([](State& s) { s.foreground = true; });
}

// SetStyle records the style and the frame from FrameFor after this call, so there is nothing left
// to do.
void HeadlessWindowSystem::NativeSetStyle(uint32_t) {}

// Stores the rectangle before queuing, so a handler of these messages reads the new geometry.
// Going from 800x600 at 100, 100 to 1024x768 at 120, 100 queues a move and then a size message; an
// unchanged rectangle queues neither.
void HeadlessWindowSystem::NativeSetClientRect(const Rect& client, uint32_t)
{
    Rect before;
    WriteState([&](State& s) {
        before = s.client;
        s.client = client;
    });
    if (before.left != client.left || before.top != client.top) {
        QueueEvent(MakeMessage(kMsgMove));
    }
    if (before.Width() != client.Width() || before.Height() != client.Height()) {
        QueueEvent(MakeMessage(kMsgSize, kSizeRestored));
    }
}

void HeadlessWindowSystem::NativeSetMinimumClientSize(int32_t width, int32_t height)
{
    std::lock_guard<std::mutex> lock(m_scriptMutex);
    m_minWidth = width;
    m_minHeight = height;
}

void HeadlessWindowSystem::NativeSetFullscreen(bool exclusive, int32_t width, int32_t height)
{
    State s = ReadState();
    // Asking for the current mode must stop here: entering fullscreen twice would overwrite
    // m_windowedClient with the fullscreen rectangle and lose the place to return to.
    if (exclusive == s.fullscreen) {
        return;
    }
    if (exclusive) {
        m_windowedClient = s.client;
        Rect mon = GetNearestMonitorRect();
        // A width or height of zero or less takes the monitor's, each on its own: 1280 by 0 on a
        // 1920x1080 monitor gives 1280x1080.
        int32_t w = width > 0 ? width : mon.Width();
        int32_t h = height > 0 ? height : mon.Height();
        {
            std::lock_guard<std::mutex> lock(m_scriptMutex);
            m_fullscreenWidth = w;
        }
        WriteState([&](State& st) {
            st.fullscreen = true;
            st.client = Rect{mon.left, mon.top, mon.left + w, mon.top + h};
        });
    } else {
        {
            std::lock_guard<std::mutex> lock(m_scriptMutex);
            m_fullscreenWidth = 0;
        }
        WriteState([&](State& st) {
            st.fullscreen = false;
            st.client = m_windowedClient;
        });
    }
    QueueEvent(MakeMessage(kMsgSize, kSizeRestored));
}

void HeadlessWindowSystem::NativeShowCursor(bool show)
{
    std::lock_guard<std::mutex> lock(m_scriptMutex);
    m_cursorShown = show;
}

// Decodes the file only to learn whether it is usable and drops the picture. Each success gets a
// fresh number, so loading one file twice gives two handles.
CursorHandle HeadlessWindowSystem::NativeLoadCursorFile(const std::string& path)
{
    CursorImage image;
    if (!ReadCursorFile(path, image)) {
        return kCursorArrow;
    }
    return m_nextCursor++;
}

void HeadlessWindowSystem::NativeSetCursor(CursorHandle) {}

bool HeadlessWindowSystem::NativeGetClipboardText(std::string& utf8)
{
    std::lock_guard<std::mutex> lock(m_scriptMutex);
    if (!m_clipboard) {
        return false;
    }
    utf8 = *m_clipboard;
    return true;
}

void HeadlessWindowSystem::PollNative()
{
    std::deque<Message> script;
    {
        // Taking the whole script in one swap frees the lock before the state is written. Events
        // pushed meanwhile wait for the next poll.
        std::lock_guard<std::mutex> lock(m_scriptMutex);
        script.swap(m_script);
    }
    for (Message& m : script) {
        switch (m.message) {
        case kMsgSize:
            WriteState([&](State& s) {
                // Both flags come from the message kind, so a kind that is neither minimized nor
                // maximized clears them together.
                s.minimized = m.wParam == kSizeMinimized;
                s.maximized = m.wParam == kSizeMaximized;
                if (m.rect.HasArea()) {
                    s.client = m.rect;
                }
            });
            break;
        case kMsgMove:
            if (m.rect.HasArea()) {
                WriteState([&](State& s) { s.client = m.rect; });
            }
            break;
        case kMsgSetFocus:
            WriteState([](State& s) { s.foreground = true; });
            break;
        case kMsgKillFocus:
            WriteState([](State& s) { s.foreground = false; });
            break;
        default:
            break;
        }
        // Moved last, since the cases above still read the message. The state of the whole script
        // is therefore applied before PeekMessage hands out its first event.
        QueueEvent(std::move(m));
    }
}

} // namespace pel::platform
