// The window system's shared part: message queue, window-thread calls, state, monitors, cursor.
#include "platform/window/pwindow.h"

#include <algorithm>
#include <climits>

#include "platform/process/quitsignal.h"

namespace pel::platform {

// Carries work from other threads to the thread that created the window, and messages to the
// window procedure. CreateMainWindow records that thread; RunOnWindowThread then runs a function
// directly there, or queues it and blocks until PeekMessage runs it, so the window thread has to
// keep pumping. Calls and posted messages share m_queueMutex, while native events stay in a
// separate queue. Getters mostly answer from a state record under m_stateMutex without waiting for
// the window thread, and back ends keep that record current.
WindowSystem::WindowSystem() = default;

// The derived back end is already destroyed here, so waiting calls, which may need its native
// operations, are dropped instead of run.
WindowSystem::~WindowSystem() { CloseQueue(); }

void WindowSystem::SetWindowProc(WindowProc proc) { m_proc = std::move(proc); }

bool WindowSystem::IsWindowThread() const { return m_windowThread.load() == std::this_thread::get_id(); }

bool WindowSystem::CreateMainWindow(const WindowDesc& desc)
{
    // Set before NativeCreate so that calls made during creation, or from the create handler, run
    // directly instead of waiting for a pump that has not started.
    m_windowThread = std::this_thread::get_id();
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_closed = false;
    }
    if (!NativeCreate(desc)) {
        return false;
    }
    // Delivered straight to the window procedure, before this method returns and ahead of anything
    // queued.
    Message create = MakeMessage(kMsgCreate);
    DispatchMessage(create);
    return true;
}

void WindowSystem::RunPendingCalls()
{
    for (;;) {
        std::shared_ptr<Call> call;
        {
            std::lock_guard<std::mutex> lock(m_queueMutex);
            if (m_calls.empty()) {
                return;
            }
            call = m_calls.front();
            m_calls.pop_front();
        }
        // Runs without the queue lock, because the function may itself post a message or take the
        // lock in another way.
        call->fn();
        {
            std::lock_guard<std::mutex> lock(m_queueMutex);
            // Set under the lock the waiting thread checks with, so the wake-up cannot be missed.
            call->ran = true;
            call->done = true;
        }
        m_queueCond.notify_all();
    }
}

// Hands out at most one message per call: posted messages first, then native events, and quit only
// when both queues are empty. Pending calls run before that, even when no message results.
bool WindowSystem::PeekMessage(Message& out)
{
    RunPendingCalls();
    PollNative();
    if (TakeQuitSignal()) {
        QueueEvent(MakeMessage(kMsgClose, kCloseFromOutside));
    }
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        if (!m_posted.empty()) {
            out = std::move(m_posted.front());
            m_posted.pop_front();
            return true;
        }
    }
    if (!m_events.empty()) {
        out = std::move(m_events.front());
        m_events.pop_front();
        // Relies on the mouse message numbers forming one range from move to wheel. Only native
        // events pass here, so a posted mouse message leaves the cursor position alone.
        if (out.message >= kMsgMouseMove && out.message <= kMsgMouseWheel) {
            // The cursor follows the message being handled.
            WriteState([&](State& s) {
                s.cursorX = out.x;
                s.cursorY = out.y;
            });
        }
        return true;
    }
    if (m_quitPosted) {
        // Cleared on delivery, so one request gives one quit message.
        m_quitPosted = false;
        out = MakeMessage(kMsgQuit, static_cast<uint64_t>(m_quitCode));
        return true;
    }
    return false;
}

int64_t WindowSystem::DispatchMessage(Message& msg)
{
    // Quit is meant for the message loop and never reaches the window procedure.
    if (msg.message == kMsgQuit || !m_proc) {
        return 0;
    }
    return m_proc(msg);
}

// Only leaves a note for PeekMessage. A second call before delivery replaces the exit code.
void WindowSystem::PostQuitMessage(int exitCode)
{
    m_quitPosted = true;
    m_quitCode = exitCode;
}

// Refuses new calls and posts until CreateMainWindow opens the queue again. Waiting callers wake
// with done set but ran still false, which makes their RunOnWindowThread return false.
void WindowSystem::CloseQueue()
{
    std::deque<std::shared_ptr<Call>> dropped;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_closed = true;
        dropped.swap(m_calls);
        for (auto& call : dropped) {
            call->done = true;
        }
        m_posted.clear();
    }
    m_queueCond.notify_all();
}

void WindowSystem::QueueEvent(Message msg)
{
    // Moves coalesce the way a native queue folds them, so a burst cannot
    // back the one-message-a-turn pump up.
    if (msg.message == kMsgMouseMove && !m_events.empty() && m_events.back().message == kMsgMouseMove) {
        m_events.back() = std::move(msg);
        return;
    }
    m_events.push_back(std::move(msg));
}

// Returns true only if the function ran. Callers block here, which is why the functions they pass
// may capture locals by reference. A caller must not hold m_stateMutex, since many of those
// functions take it.
bool WindowSystem::RunOnWindowThread(const std::function<void()>& fn)
{
    if (IsWindowThread()) {
        fn();
        return true;
    }
    auto call = std::make_shared<Call>();
    call->fn = fn;
    std::unique_lock<std::mutex> lock(m_queueMutex);
    if (m_closed) {
        return false;
    }
    m_calls.push_back(call);
    m_queueCond.wait(lock, [&] { return call->done; });
    return call->ran;
}

// Returns at once, without waiting for the message to be handled; false means no window or a
// closed queue.
bool WindowSystem::PostMessage(uint32_t msg, uint64_t wParam, int64_t lParam)
{
    if (!WindowExists()) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_queueMutex);
    if (m_closed) {
        return false;
    }
    m_posted.push_back(MakeMessage(msg, wParam, lParam));
    return true;
}

// Waits for the window procedure's answer. A result of 0 can be a real answer or a message that
// was not sent; delivered tells them apart.
int64_t WindowSystem::SendMessage(uint32_t msg, uint64_t wParam, int64_t lParam, bool* delivered)
{
    int64_t result = 0;
    bool ran = false;
    if (WindowExists()) {
        RunOnWindowThread([&] {
            // Checked again because the window may be destroyed while the call waits in the queue.
            if (!WindowExists()) {
                return;
            }
            Message m = MakeMessage(msg, wParam, lParam);
            result = DispatchMessage(m);
            ran = true;
        });
    }
    if (delivered) {
        *delivered = ran;
    }
    return result;
}

// Copies the whole record under one lock, so fields used together, such as client and frame,
// belong to the same moment.
WindowSystem::State WindowSystem::ReadState() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_state;
}

bool WindowSystem::WindowExists() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_state.exists;
}

void WindowSystem::DestroyWindow()
{
    RunOnWindowThread([this] {
        if (!WindowExists()) {
            return;
        }
        NativeDestroy();
        // The state changes before the destroy message goes out, so a handler that posts or sends
        // to the window is refused. A second DestroyWindow finds no window and sends nothing.
        WriteState([](State& s) {
            s.exists = false;
            s.visible = false;
        });
        Message destroy = MakeMessage(kMsgDestroy);
        DispatchMessage(destroy);
    });
}

void WindowSystem::ShowWindow(bool show)
{
    RunOnWindowThread([this, show] {
        // Skips the native call when the state already agrees, so repeated requests have no
        // effect.
        if (WindowExists() && IsVisible() != show) {
            NativeShow(show);
        }
    });
}

bool WindowSystem::IsVisible() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_state.exists && m_state.visible;
}

bool WindowSystem::IsIconic() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_state.exists && m_state.minimized;
}

void WindowSystem::Restore()
{
    RunOnWindowThread([this] {
        if (WindowExists()) {
            NativeRestore();
        }
    });
}

bool WindowSystem::IsForeground() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_state.exists && m_state.foreground;
}

void WindowSystem::SetForeground()
{
    RunOnWindowThread([this] {
        if (WindowExists()) {
            NativeRaise();
        }
    });
}

// Derived from the client area and the stored frame, so it follows a style change without the
// client area moving.
Rect WindowSystem::GetWindowRect() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    const Rect& c = m_state.client;
    const Rect& f = m_state.frame;
    return Rect{c.left - f.left, c.top - f.top, c.right + f.right, c.bottom + f.bottom};
}

// In client coordinates, so the origin is 0, 0; GetClientRectOnScreen keeps the screen position.
Rect WindowSystem::GetClientRect() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return Rect{0, 0, m_state.client.Width(), m_state.client.Height()};
}

Rect WindowSystem::GetClientRectOnScreen() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_state.client;
}

uint32_t WindowSystem::GetStyle() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_state.style;
}

void WindowSystem::SetStyle(uint32_t style)
{
    RunOnWindowThread([this, style] {
        if (!WindowExists()) {
            return;
        }
        NativeSetStyle(style);
        // Frame and style are stored in one write, so GetWindowRect never pairs the new style with
        // the old frame.
        Rect frame = FrameFor(style);
        WriteState([&](State& s) {
            s.style = style;
            s.frame = frame;
        });
    });
}

Rect WindowSystem::AdjustWindowRect(const Rect& client, uint32_t style) const
{
    Rect f = FrameFor(style);
    return Rect{client.left - f.left, client.top - f.top, client.right + f.right, client.bottom + f.bottom};
}

// Takes an outer rectangle and passes on a client one. With the frame 8, 31, 8, 8, the window 0, 0
// to 816, 639 becomes the client area 8, 31 to 808, 631.
void WindowSystem::SetWindowPos(const Rect& windowRect, uint32_t flags)
{
    RunOnWindowThread([this, windowRect, flags] {
        if (!WindowExists() || (flags & (kPosNoMove | kPosNoSize)) == (kPosNoMove | kPosNoSize)) {
            return;
        }
        State s = ReadState();
        Rect target{windowRect.left + s.frame.left, windowRect.top + s.frame.top,
                    windowRect.right - s.frame.right, windowRect.bottom - s.frame.bottom};
        // Keeps the client origin and only the requested size: a client area at 100, 100 resized
        // to 800x600 ends at 900, 700.
        if (flags & kPosNoMove) {
            target = Rect{s.client.left, s.client.top, s.client.left + target.Width(), s.client.top + target.Height()};
        }
        if (flags & kPosNoSize) {
            target.right = target.left + s.client.Width();
            target.bottom = target.top + s.client.Height();
        }
        // An outer rectangle smaller than its frame would give a negative client size; the request
        // is dropped.
        if (target.Width() < 0 || target.Height() < 0) {
            return;
        }
        NativeSetClientRect(target, flags);
    });
}

void WindowSystem::SetMinimumClientSize(int32_t width, int32_t height)
{
    RunOnWindowThread([this, width, height] {
        if (WindowExists()) {
            NativeSetMinimumClientSize(width, height);
        }
    });
}

std::vector<Rect> WindowSystem::GetMonitorRects() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_state.monitors;
}

std::vector<DisplayModeInfo> WindowSystem::GetDisplayModes() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_state.displayModes;
}

namespace {

// Widened to 64 bits before subtracting. Rectangles that are apart or only touch give 0.
int64_t OverlapArea(const Rect& a, const Rect& b)
{
    int64_t w = std::min(a.right, b.right) - static_cast<int64_t>(std::max(a.left, b.left));
    int64_t h = std::min(a.bottom, b.bottom) - static_cast<int64_t>(std::max(a.top, b.top));
    return (w > 0 && h > 0) ? w * h : 0;
}

// Measures the gap between edges, not centres. A window from 2000, 100 to 2100, 200 beside a
// monitor ending at 1920, 1080 has dx 80 and dy 0, giving 6400.
int64_t DistanceSquared(const Rect& a, const Rect& b)
{
    int64_t dx = std::max<int64_t>({0, static_cast<int64_t>(b.left) - a.right, static_cast<int64_t>(a.left) - b.right});
    int64_t dy = std::max<int64_t>({0, static_cast<int64_t>(b.top) - a.bottom, static_cast<int64_t>(a.top) - b.bottom});
    return dx * dx + dy * dy;
}

} // namespace

// Picks the monitor that shares the most area with the outer window rectangle; on a tie the
// earlier one in the list wins. Without monitors the result is empty.
Rect WindowSystem::GetNearestMonitorRect() const
{
    State s = ReadState();
    if (s.monitors.empty()) {
        return Rect{};
    }
    Rect win{s.client.left - s.frame.left, s.client.top - s.frame.top, s.client.right + s.frame.right,
             s.client.bottom + s.frame.bottom};
    const Rect* best = &s.monitors.front();
    int64_t bestArea = -1;
    for (const Rect& m : s.monitors) {
        int64_t a = OverlapArea(win, m);
        if (a > bestArea) {
            bestArea = a;
            best = &m;
        }
    }
    // No monitor overlaps the window, so the areas say nothing and the smallest gap decides.
    if (bestArea <= 0) {
        int64_t bestDist = INT64_MAX;
        for (const Rect& m : s.monitors) {
            int64_t d = DistanceSquared(win, m);
            if (d < bestDist) {
                bestDist = d;
                best = &m;
            }
        }
    }
    return *best;
}

void WindowSystem::SetFullscreen(bool exclusive, int32_t width, int32_t height)
{
    RunOnWindowThread([this, exclusive, width, height] {
        if (WindowExists()) {
            NativeSetFullscreen(exclusive, width, height);
        }
    });
}

bool WindowSystem::IsFullscreen() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_state.exists && m_state.fullscreen;
}

// Keeps a count, so hides and shows must balance. From 0, two hides give -1 and -2 with one native
// call; the first show gives -1 and changes nothing, the second reaches 0 and shows the cursor.
int WindowSystem::ShowCursor(bool show)
{
    int count = 0;
    bool changed = false;
    WriteState([&](State& s) {
        bool before = s.cursorCount >= 0;
        s.cursorCount += show ? 1 : -1;
        count = s.cursorCount;
        changed = before != (s.cursorCount >= 0);
    });
    if (changed) {
        bool visible = count >= 0;
        RunOnWindowThread([this, visible] { NativeShowCursor(visible); });
    }
    return count;
}

bool WindowSystem::GetCursorClientPos(int32_t& x, int32_t& y) const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (!m_state.exists) {
        return false;
    }
    x = m_state.cursorX;
    y = m_state.cursorY;
    return true;
}

CursorHandle WindowSystem::LoadCursorFile(const std::string& path)
{
    // Remains the result when the queue is closed and the load never runs.
    CursorHandle handle = kCursorArrow;
    RunOnWindowThread([&] { handle = NativeLoadCursorFile(path); });
    return handle;
}

void WindowSystem::SetClassCursor(CursorHandle cursor)
{
    RunOnWindowThread([this, cursor] {
        NativeSetCursor(cursor);
        WriteState([&](State& s) { s.classCursor = cursor; });
    });
}

CursorHandle WindowSystem::GetClassCursor() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_state.classCursor;
}

bool WindowSystem::GetClipboardText(std::string& utf8)
{
    bool ok = false;
    // Filled in place of the caller's string, which stays untouched on failure.
    std::string text;
    RunOnWindowThread([&] { ok = NativeGetClipboardText(text); });
    if (ok) {
        utf8 = std::move(text);
    }
    return ok;
}

// Always succeeds, even without a window, and reports the last values stored in the state.
bool WindowSystem::GetImeStatus(bool& open, uint32_t& conversion) const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    open = m_state.imeOpen;
    conversion = m_state.imeConversion;
    return true;
}

} // namespace pel::platform
