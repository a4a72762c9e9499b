#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pel::platform {

struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool HasArea() const { return Width() > 0 && Height() > 0; }
    bool Intersects(const Rect& o) const
    {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    bool operator==(const Rect&) const = default;
};

// Message numbers keep the values the shell was written against, so the
// private messages 1125-1127 sit above kMsgUser as before.
enum : uint32_t {
    kMsgCreate = 0x0001,
    kMsgDestroy = 0x0002,
    kMsgMove = 0x0003,
    kMsgSize = 0x0005,
    kMsgActivate = 0x0006,
    kMsgSetFocus = 0x0007,
    kMsgKillFocus = 0x0008,
    kMsgClose = 0x0010,
    kMsgQuit = 0x0012,
    kMsgGetMinMaxInfo = 0x0024,
    kMsgWindowPosChanging = 0x0046,
    kMsgNcHitTest = 0x0084,
    kMsgNcMouseMove = 0x00A0,
    kMsgInput = 0x00FF,
    kMsgImeStartComposition = 0x010D,
    kMsgImeEndComposition = 0x010E,
    kMsgImeComposition = 0x010F,
    kMsgMouseMove = 0x0200,
    kMsgLButtonDown = 0x0201,
    kMsgLButtonUp = 0x0202,
    kMsgRButtonDown = 0x0204,
    kMsgRButtonUp = 0x0205,
    kMsgMButtonDown = 0x0207,
    kMsgMButtonUp = 0x0208,
    kMsgMouseWheel = 0x020A,
    kMsgSizing = 0x0214,
    kMsgMoving = 0x0216,
    kMsgEnterSizeMove = 0x0231,
    kMsgExitSizeMove = 0x0232,
    kMsgImeSetContext = 0x0281,
    kMsgImeNotify = 0x0282,
    kMsgImeControl = 0x0283,
    kMsgImeCompositionFull = 0x0284,
    kMsgImeSelect = 0x0285,
    kMsgImeChar = 0x0286,
    kMsgImeRequest = 0x0288,
    kMsgImeKeyDown = 0x0290,
    kMsgImeKeyUp = 0x0291,
    kMsgUser = 0x0400,
};

// kMsgSize kinds (wParam).
enum : uint32_t { kSizeRestored = 0, kSizeMinimized = 1, kSizeMaximized = 2 };

// Window style bits.
enum : uint32_t {
    kStylePopup = 0x80000000u,
    kStyleCaption = 0x00C00000u,
    kStyleSysMenu = 0x00080000u,
    kStyleThickFrame = 0x00040000u,
    kStyleMinimizeBox = 0x00020000u,
};

// SetWindowPos flags.
enum : uint32_t {
    kPosNoSize = 0x0001,
    kPosNoMove = 0x0002,
    kPosNoZOrder = 0x0004,
    kPosNoActivate = 0x0010,
    kPosFrameChanged = 0x0020,
    kPosNoOwnerZOrder = 0x0200,
};

// Hit-test results of kMsgNcHitTest.
enum : int32_t {
    kHtClient = 1,
    kHtCaption = 2,
    kHtLeft = 10,
    kHtRight = 11,
    kHtTop = 12,
    kHtTopLeft = 13,
    kHtTopRight = 14,
    kHtBottom = 15,
    kHtBottomLeft = 16,
    kHtBottomRight = 17,
};

// One window message. Mouse messages carry the position the event had
// (client coordinates); the handler reads the cursor through
// WindowSystem::GetCursorClientPos, which follows the message being handled.
struct Message {
    uint32_t message = 0;
    uint64_t wParam = 0;
    int64_t lParam = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t delta = 0;  // wheel, in steps of 120 a notch
    uint32_t keys = 0;  // mouse key-state word
    uint32_t flags = 0; // kMsgWindowPosChanging: kPos* flags
    Rect rect;          // kMsgSizing/kMsgMoving/kMsgWindowPosChanging (in/out)
    std::string text;   // UTF-8 text of IME and raw keyboard records
};

// The wParam of a kMsgClose that comes from outside the window (a quit
// signal): the run ends without asking.
constexpr uint64_t kCloseFromOutside = 1;

inline Message MakeMessage(uint32_t msg, uint64_t w = 0, int64_t l = 0)
{
    Message m;
    m.message = msg;
    m.wParam = w;
    m.lParam = l;
    return m;
}

struct WindowDesc {
    std::string title;      // UTF-8
    std::string className;  // UTF-8
    int32_t x = 0;          // outer rectangle; x and y may be kDefaultPos
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t style = 0;
};

inline constexpr int32_t kDefaultPos = INT32_MIN;

// One mode of a display; refreshHz 0 when the display does not say.
struct DisplayModeInfo {
    int32_t width = 0;
    int32_t height = 0;
    int32_t refreshHz = 0;
    bool operator==(const DisplayModeInfo&) const = default;
};

// Cursor handles: 0 is the system arrow.
using CursorHandle = int32_t;
inline constexpr CursorHandle kCursorArrow = 0;

// One top-level window and its message queue. Created on the thread that
// pumps it (the window thread). Window operations may be called from any
// thread: from another thread they are handed to the window thread and
// waited for, delivered inside PeekMessage, so the native window is only
// touched there. Queries read state the window thread keeps up to date.
class WindowSystem {
public:
    using WindowProc = std::function<int64_t(Message&)>;

    virtual ~WindowSystem();

    WindowSystem(const WindowSystem&) = delete;
    WindowSystem& operator=(const WindowSystem&) = delete;

    virtual const char* BackendName() const = 0;

    // --- window thread ---
    void SetWindowProc(WindowProc proc);
    // Creates the window hidden and sends kMsgCreate. The calling thread
    // becomes the window thread.
    bool CreateMainWindow(const WindowDesc& desc);
    // Runs the calls handed over by other threads, then takes one message:
    // posted messages first, then window events (a quit signal arrives as
    // kMsgClose with kCloseFromOutside), then kMsgQuit once the queue is empty after
    // PostQuitMessage. False when there is none.
    bool PeekMessage(Message& out);
    int64_t DispatchMessage(Message& msg);
    void PostQuitMessage(int exitCode);
    // Ends the queue: later calls from other threads fail at once, and
    // callers still waiting are released.
    void CloseQueue();

    // --- any thread ---
    // False when the window does not exist.
    bool PostMessage(uint32_t msg, uint64_t wParam, int64_t lParam);
    // Synchronous: the window procedure runs on the window thread and its
    // result is returned; false in *delivered (and 0) when the window does
    // not exist or the window thread has stopped.
    int64_t SendMessage(uint32_t msg, uint64_t wParam, int64_t lParam, bool* delivered = nullptr);

    bool WindowExists() const;
    void DestroyWindow();
    void ShowWindow(bool show);
    bool IsVisible() const;
    bool IsIconic() const;
    void Restore();
    bool IsForeground() const;
    void SetForeground();
    // Outer rectangle on screen; client rectangle in client coordinates
    // (left and top 0); client origin on screen.
    Rect GetWindowRect() const;
    Rect GetClientRect() const;
    Rect GetClientRectOnScreen() const;
    uint32_t GetStyle() const;
    void SetStyle(uint32_t style);
    // Outer rectangle of a window whose client area is `client`.
    Rect AdjustWindowRect(const Rect& client, uint32_t style) const;
    // `windowRect` is the outer rectangle; flags are kPos*.
    void SetWindowPos(const Rect& windowRect, uint32_t flags);
    void SetMinimumClientSize(int32_t width, int32_t height);
    // Connected monitors in screen coordinates, the primary first.
    std::vector<Rect> GetMonitorRects() const;
    // The monitor the window overlaps most, else the nearest one.
    Rect GetNearestMonitorRect() const;
    // The modes of the display the window is on, as that display lists
    // them. Empty when the back end has no display of its own (headless),
    // so the graphics device's fixed list stands.
    std::vector<DisplayModeInfo> GetDisplayModes() const;
    void SetFullscreen(bool exclusive, int32_t width, int32_t height);
    bool IsFullscreen() const;

    // Display count semantics: each hide lowers it, each show raises it;
    // the cursor shows while it is 0 or more. Returns the new count.
    int ShowCursor(bool show);
    bool GetCursorClientPos(int32_t& x, int32_t& y) const;
    CursorHandle LoadCursorFile(const std::string& path);
    void SetClassCursor(CursorHandle cursor);
    CursorHandle GetClassCursor() const;

    // UTF-8 text of the clipboard; false when it holds no text.
    bool GetClipboardText(std::string& utf8);
    // IME open state and conversion mode bits; closed when unknown.
    bool GetImeStatus(bool& open, uint32_t& conversion) const;

    bool IsWindowThread() const;

protected:
    struct State {
        bool exists = false;
        bool visible = false;
        bool minimized = false;
        bool maximized = false;
        bool foreground = false;
        bool fullscreen = false;
        Rect client;        // on screen
        Rect frame;         // border widths of the current style (left, top, right, bottom)
        uint32_t style = 0;
        std::vector<Rect> monitors;
        std::vector<DisplayModeInfo> displayModes;
        int32_t cursorX = 0;
        int32_t cursorY = 0;
        int cursorCount = 0;
        CursorHandle classCursor = kCursorArrow;
        bool imeOpen = false;
        uint32_t imeConversion = 0;
    };

    WindowSystem();

    // Native operations, called on the window thread with no lock held.
    virtual bool NativeCreate(const WindowDesc& desc) = 0;
    virtual void NativeDestroy() = 0;
    virtual void NativeShow(bool show) = 0;
    virtual void NativeRestore() = 0;
    virtual void NativeRaise() = 0;
    virtual void NativeSetStyle(uint32_t style) = 0;
    virtual void NativeSetClientRect(const Rect& client, uint32_t flags) = 0;
    virtual void NativeSetMinimumClientSize(int32_t width, int32_t height) = 0;
    virtual void NativeSetFullscreen(bool exclusive, int32_t width, int32_t height) = 0;
    virtual void NativeShowCursor(bool show) = 0;
    virtual CursorHandle NativeLoadCursorFile(const std::string& path) = 0;
    virtual void NativeSetCursor(CursorHandle cursor) = 0;
    virtual bool NativeGetClipboardText(std::string& utf8) = 0;
    // Border widths a window of this style gets.
    virtual Rect FrameFor(uint32_t style) const = 0;
    // Moves native events into the event queue (QueueEvent).
    virtual void PollNative() = 0;

    // Window thread only: events waiting for PeekMessage.
    void QueueEvent(Message msg);

    // Runs fn on the window thread: at once when called there, else at the
    // next PeekMessage while the caller waits. False when the queue is closed.
    bool RunOnWindowThread(const std::function<void()>& fn);

    State ReadState() const;
    template <class F>
    void WriteState(F&& f)
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        f(m_state);
    }

private:
    struct Call {
        std::function<void()> fn;
        bool done = false;
        bool ran = false;
    };

    void RunPendingCalls();

    mutable std::mutex m_stateMutex;
    State m_state;

    std::mutex m_queueMutex;
    std::condition_variable m_queueCond;
    std::deque<std::shared_ptr<Call>> m_calls;
    std::deque<Message> m_posted;
    bool m_closed = true; // until the window is created
    std::atomic<std::thread::id> m_windowThread{};

    // Window thread only.
    std::deque<Message> m_events;
    bool m_quitPosted = false;
    int m_quitCode = 0;
    WindowProc m_proc;
};

// The window system for this run: the headless one under
// SDL_VIDEODRIVER=dummy or when no display can be opened, else SDL's.
// Call on the thread that will pump it. Installs the quit signals.
std::unique_ptr<WindowSystem> OpenWindowSystem();

} // namespace pel::platform
