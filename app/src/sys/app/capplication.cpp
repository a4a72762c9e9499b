// The window object: its message handling, display modes, resolution list and window rectangles.
#include "sys/app/capplication.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/process/pprocess.h"
#include "platform/timer/ptimer.h"
#include "sys/app/appstrings.h"
#include "sys/base/log.h"
#include "sys/string/strconv.h"
#include "sys/thread/cthreadbase.h"

namespace pel {

using namespace platform;

namespace {

// Runs the program's window from creation to teardown. Run opens the window, sets up the device,
// starts the game thread and then pumps messages; WindowProc turns those messages into state bits,
// mouse records and service calls, and other code collects the results through calls such as
// TakeWindowEvents. RequestDisplayMode only stores a mode change, and ApplyPendingDisplayMode
// carries it out. m_lock guards the state bits, mouse data and cached rectangles, while
// m_modeMutex guards the pending mode and the saved window rectangle.
std::atomic<bool> g_quitRequest{false};

constexpr uint32_t kWindowedStyle = kStyleCaption | kStyleSysMenu | kStyleMinimizeBox;
constexpr uint32_t kFramedStyle = kStyleCaption | kStyleSysMenu | kStyleThickFrame | kStyleMinimizeBox;
// Covers every style bit the two window looks can set, so SetPopupStyle can clear them all and
// leave the remaining bits as they are.
constexpr uint32_t kStyleMask = kStylePopup | kFramedStyle;

// Mode 0 keeps its frame, and mode 1 is carried by the device's fullscreen state, so neither uses
// the popup style.
bool IsBorderless(int mode) { return mode >= 2 && mode <= 4; }

} // namespace

bool IsQuitRequested() { return g_quitRequest.load(); }
void SetQuitRequest(bool raised) { g_quitRequest = raised; }

CApplication& GetAppWindow()
{
    static CApplication app;
    return app;
}

// One table of hooks shared by the whole program. Hooks are tested before they are called and may
// stay empty, except createGameThread: without it Run ends with kExitStartFailed.
AppServices& CApplication::Services()
{
    static AppServices services;
    return services;
}

void FormatResolutionLabel(ResolutionEntry& entry)
{
    entry.label = std::to_string(entry.width) + " x " + std::to_string(entry.height);
}

// Picks the `count` sizes nearest to `aspect`, then lists them from small to large. With 16:9,
// count 2 and the modes 1920x1080, 1024x768 and 1280x720, the middle one is about 0.44 away and
// drops out, and the result is 1280x720, 1920x1080. A negative count keeps every size.
std::vector<ResolutionEntry> BuildResolutionList(const std::vector<DeviceModeSize>& modes, int count, float aspect,
                                                 int minWidth, int minHeight)
{
    std::vector<ResolutionEntry> taken;
    for (const DeviceModeSize& m : modes) {
        // The lower limit applies only when both minimums are set; a zero in either turns it off.
        if (minWidth != 0 && minHeight != 0 &&
            (m.width < static_cast<uint32_t>(minWidth) || m.height < static_cast<uint32_t>(minHeight))) {
            continue;
        }
        // The height is the divisor of the aspect ratio below.
        if (m.height == 0) {
            continue;
        }
        // A size may be listed more than once; duplicates are dropped before the cut so they do
        // not use up places in `count`.
        bool seen = std::any_of(taken.begin(), taken.end(),
                                [&](const ResolutionEntry& e) { return e.width == m.width && e.height == m.height; });
        if (seen) {
            continue;
        }
        ResolutionEntry e;
        e.width = m.width;
        e.height = m.height;
        e.aspectDistance = std::fabs(static_cast<float>(m.width) / static_cast<float>(m.height) - aspect);
        taken.push_back(e);
    }
    // The sort is stable, so among sizes equally far from the aspect the device's own order
    // decides which ones survive the cut.
    std::stable_sort(taken.begin(), taken.end(), [](const ResolutionEntry& a, const ResolutionEntry& b) {
        return a.aspectDistance < b.aspectDistance;
    });
    if (count >= 0 && taken.size() > static_cast<std::size_t>(count)) {
        taken.resize(static_cast<std::size_t>(count));
    }
    std::stable_sort(taken.begin(), taken.end(), [](const ResolutionEntry& a, const ResolutionEntry& b) {
        return a.width != b.width ? a.width < b.width : a.height < b.height;
    });
    for (ResolutionEntry& e : taken) {
        FormatResolutionLabel(e);
    }
    return taken;
}

// Gives a window without a frame its sizing borders. Corners are tested before edges, because a
// corner point such as (0, 0) also passes the plain left and top tests. Everything inside the
// borders counts as caption, so the window can be dragged by its picture. The point must be
// relative to the client area.
int32_t ModeFourHitTest(int32_t x, int32_t y, int32_t w, int32_t h)
{
    const int32_t b = CApplication::kMouseBorder;
    if (x <= b && y <= b) return kHtTopLeft;
    if (x >= w - b && y >= h - b) return kHtBottomRight;
    if (x <= b && y >= h - b) return kHtBottomLeft;
    if (x >= w - b && y <= b) return kHtTopRight;
    if (x <= b) return kHtLeft;
    if (x >= w - b) return kHtRight;
    if (y <= b) return kHtTop;
    if (y >= h - b) return kHtBottom;
    return kHtCaption;
}

// Works out where the window goes for a mode, without touching the window. `clientRect` tells the
// caller that `out` is a client area which still needs its frame added. False means there is
// nothing to place, as for mode 1, and `out` is then left unwritten.
bool DisplayModeTargetRect(int mode, int width, int height, const Rect& saved, const Rect& monitor, Rect& out,
                           bool& clientRect)
{
    clientRect = false;
    switch (mode) {
    case 0:
    case 4:
        out = saved;
        // The saved top left corner is kept and only the size changes; a zero width or height
        // keeps the saved size too.
        if (width != 0 && height != 0) {
            out.right = out.left + width;
            out.bottom = out.top + height;
        }
        clientRect = true;
        return true;
    case 2:
        out = monitor;
        return true;
    case 3: {
        int32_t w = width;
        int32_t h = height;
        if (w == 0 || h == 0) {
            w = saved.Width();
            h = saved.Height();
        }
        // Centred on the monitor: 1280x720 on a 1920x1080 monitor at the origin gives left 960 -
        // 640 = 320 and top 540 - 360 = 180. A window larger than the monitor is held at the
        // monitor's top left corner instead of starting outside it.
        out.left = std::max(monitor.left, monitor.left + monitor.Width() / 2 - w / 2);
        out.top = std::max(monitor.top, monitor.top + monitor.Height() / 2 - h / 2);
        out.right = out.left + w;
        out.bottom = out.top + h;
        return true;
    }
    default:
        return false;
    }
}

CApplication::CApplication() = default;

CApplication::~CApplication()
{
    // A window system still open here belongs to a run that failed early.
    if (m_window) {
        m_window->CloseQueue();
    }
}

// Must come before Run. CreateAppWindow moves the object out, so it serves for one window; after
// that OpenWindowSystem is used again.
void CApplication::UseWindowSystem(std::unique_ptr<WindowSystem> window) { m_injected = std::move(window); }

// Must run before the window exists: kMsgCreate hides the cursor through m_cursorCount, and mouse
// messages write the fields reset here. kNoPosition in an x field marks a position that has not
// been recorded yet.
void CApplication::Init()
{
    m_exeFolder = ExecutableFolder();
    m_text.fill(0);
    m_imeMode = kImeAlphanumeric;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    for (int i = 0; i < 3; ++i) {
        m_pressX[i] = kNoPosition;
        m_pressY[i] = 0;
    }
    m_moveX = kNoPosition;
    m_moveY = 0;
    m_wheelTotal = 0;
    m_mouseKeys = 0;
    // The cursor shows when the program starts.
    m_cursorCount = 0;
}

// Takes the wanted client size. The returned pointer stays owned by m_window; on failure m_window
// is emptied and null comes back.
WindowSystem* CApplication::CreateAppWindow(int32_t x, int32_t y, int32_t width, int32_t height)
{
    m_window = m_injected ? std::move(m_injected) : OpenWindowSystem();
    // Set before the window is created, so that kMsgCreate already reaches WindowProc.
    m_window->SetWindowProc([this](Message& m) { return WindowProc(m); });

    // The frame is added around the client size, because the window is created by its outer size.
    Rect outer = m_window->AdjustWindowRect(Rect{0, 0, width, height}, kWindowedStyle);
    WindowDesc desc;
    desc.title = WideToMultiByte(kAppWindowTitle);
    desc.className = WideToMultiByte(kAppWindowClassName);
    desc.x = x;
    desc.y = y;
    desc.width = outer.Width();
    desc.height = outer.Height();
    desc.style = kWindowedStyle;
    if (!m_window->CreateMainWindow(desc)) {
        m_window.reset();
        return nullptr;
    }
    // A missing cursor file leaves the arrow in its place.
    m_cursors[0] = kCursorArrow;
    m_cursors[1] = m_window->LoadCursorFile(kCursorFile);
    m_cursorShape = 0;
    // The floor a 16x16 client area gives the tracking size.
    m_window->SetMinimumClientSize(16, 16);
    // Fills the cached rectangles now, so readers have real values before the first size message.
    RefreshRects();
    return m_window.get();
}

// The window is asked before m_lock is taken, so the lock is held only for the two copies.
void CApplication::RefreshRects()
{
    if (!m_window) {
        return;
    }
    Rect w = m_window->GetWindowRect();
    Rect c = m_window->GetClientRect();
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_windowRect = w;
    m_clientRect = c;
}

// Blocks until the quit message arrives and returns its code, or kExitStartFailed when start-up
// throws. Both ways out go through the same clean-up, which tests what was really created.
int CApplication::Run(IDisplayDevice* device)
{
    int exitCode = 0;
    bool failed = false;
    m_quitForced = false;
    m_exitStatus = 0;
    try {
        AppServices& sv = Services();
        if (sv.startSteam) {
            sv.startSteam(kAppShortProductName);
        }
        Init();
        if (!CreateAppWindow(kDefaultPos, kDefaultPos, 1280, 720)) {
            throw std::runtime_error("no window");
        }
        m_device = device;
        if (m_device) {
            m_device->Init(m_window.get(), 1280, 720, 8, 28, 45, 0, 2, 0, 3);
        }
        {
            // Gives modes 0 and 4 a place to return to. It has to be stored before the game thread
            // starts, since a mode change reads it.
            Rect client = GetClientRectOnScreen();
            std::lock_guard<std::mutex> lock(m_modeMutex);
            m_savedRect = client;
        }
        if (sv.createController) {
            sv.createController(m_window.get());
        }
        m_gameThread = sv.createGameThread ? sv.createGameThread() : nullptr;
        if (!m_gameThread || m_gameThread->Start(0, nullptr) != 0) {
            throw std::runtime_error("no game thread");
        }
        Message msg;
        for (;;) {
            if (m_window->PeekMessage(msg)) {
                if (msg.message == kMsgQuit) {
                    exitCode = static_cast<int>(msg.wParam);
                    break;
                }
                m_window->DispatchMessage(msg);
            }
            SleepMs(16);
        }
    } catch (const std::exception& e) {
        // A start-up that cannot go on is no success: the caller (a
        // launcher, a script) must be able to tell.
        log::Line("app", "the game could not start: %s", e.what());
        exitCode = kExitStartFailed;
        failed = true;
    } catch (...) {
        log::Line("app", "the game could not start");
        exitCode = kExitStartFailed;
        failed = true;
    }

    AppServices& sv = Services();
    if (failed) {
        // Nothing pumps the window any more: release a game thread waiting
        // on it and let its loop end before it is joined.
        StopRunning();
        if (m_window) {
            m_window->CloseQueue();
        }
    }
    if (sv.deleteController) {
        sv.deleteController();
    }
    // After a failed start the thread may still be running, so it is waited for before the device
    // is released.
    if (failed && m_gameThread) {
        m_gameThread->Join();
    }
    if (m_device) {
        m_device->Release();
        m_device = nullptr;
    }
    // The queue is closed before the join, so a thread still waiting on the window is let go and
    // can end. The window object itself goes only after the join.
    if (m_window) {
        m_window->CloseQueue();
    }
    if (m_gameThread) {
        m_gameThread->Join();
        delete m_gameThread;
        m_gameThread = nullptr;
    }
    m_window.reset();
    if (sv.shutdownSteam) {
        sv.shutdownSteam();
    }
    return exitCode;
}

// Most messages answer 0; the hit test is the one that returns a value. Results of
// kMsgResizeDevice travel through lParam instead.
int64_t CApplication::WindowProc(Message& msg)
{
    AppServices& sv = Services();
    switch (msg.message) {
    case kMsgCreate:
        // Raw keyboard input needs no registration here: every key event
        // reaches kMsgInput.
        ShowCursorFlag(false);
        return 0;
    case kMsgDestroy:
        if (m_window) {
            m_window->PostQuitMessage(m_exitStatus.load());
        }
        return 0;
    case kMsgMove:
        // Moves during a drag are noted apart and published when the drag ends, so
        // TakeWindowEvents reports one move for the whole drag.
        SetStateBits(TestStateBits(kStateSizeMove) ? kStateMovedInLoop : kStateMoved);
        return 0;
    case kMsgSize:
        // Any other size kind, such as minimising, changes neither the cached rectangles nor the
        // bits, so a minimised window does not look like a resize to the game.
        if (msg.wParam == kSizeMaximized) {
            RefreshRects();
            SetStateBits(kStateResized);
        } else if (msg.wParam == kSizeRestored) {
            if (TestStateBits(kStateSizeMove)) {
                SetStateBits(kStateResizedInLoop);
            } else {
                RefreshRects();
                SetStateBits(kStateResized);
            }
        }
        return 0;
    case kMsgActivate:
        // Without a controllerExists hook the controller is taken to exist.
        if (msg.wParam != 0 && sv.activateController && (!sv.controllerExists || sv.controllerExists())) {
            sv.activateController();
        }
        return 0;
    case kMsgSetFocus:
        ClearStateBits(kStateFocusLost);
        return 0;
    case kMsgKillFocus:
        SetStateBits(kStateFocusLost);
        if (sv.textInputExists && sv.textInputExists() && sv.clearComposing) {
            sv.clearComposing();
        }
        return 0;
    // The window is not destroyed here. A close from outside ends the run at once; any other close
    // raises the quit request, unless the game end scene is already there.
    case kMsgClose:
        if (msg.wParam == platform::kCloseFromOutside) {
            // Nobody is there to answer a question.
            ForceQuit();
        } else if (!(sv.gameEndSceneExists && sv.gameEndSceneExists())) {
            SetQuitRequest(true);
        }
        return 0;
    case kMsgGetMinMaxInfo:
        return 0;
    case kMsgWindowPosChanging: {
        // The proposed rectangle is forced to the last sizing rectangle.
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        if (m_state & kStateSizingRect) {
            // A change that neither moves nor sizes the window keeps its own rectangle. The bit is
            // dropped either way, so a sizing rectangle is used for at most one position change.
            if ((msg.flags & (kPosNoSize | kPosNoMove)) != (kPosNoSize | kPosNoMove)) {
                msg.rect = m_sizingRect;
            }
            m_state &= ~kStateSizingRect;
        }
        return 0;
    }
    case kMsgNcHitTest:
        // Mode 4 has no frame of its own, so its borders and drag area come from ModeFourHitTest.
        if (m_displayMode.load() == 4 && m_window) {
            Rect c = m_window->GetClientRect();
            return ModeFourHitTest(msg.x, msg.y, c.Width(), c.Height());
        }
        return kHtClient;
    case kMsgNcMouseMove:
        ShowCursorFlag(true);
        return 0;
    case kMsgInput:
        if (sv.rawKeyboard) {
            sv.rawKeyboard(msg);
        }
        return 0;
    case kMsgMouseMove:
    case kMsgLButtonDown:
    case kMsgLButtonUp:
    case kMsgRButtonDown:
    case kMsgRButtonUp:
    case kMsgMButtonDown:
    case kMsgMButtonUp:
    case kMsgMouseWheel: {
        int32_t x = msg.x;
        int32_t y = msg.y;
        // The cursor is read at the time of handling rather than taken from the message, and in
        // client coordinates, which matters for messages that carry other coordinates.
        if (m_window) {
            m_window->GetCursorClientPos(x, y);
        }
        // Kinds 0-2 are presses, 3-5 releases, 6 a move and 7 the wheel. OnMouse relies on a
        // release being its press plus 3: right button up is 4, and 4 - 3 = 1 is the right button
        // again.
        int kind = 0;
        switch (msg.message) {
        case kMsgLButtonDown: kind = 0; break;
        case kMsgRButtonDown: kind = 1; break;
        case kMsgMButtonDown: kind = 2; break;
        case kMsgLButtonUp: kind = 3; break;
        case kMsgRButtonUp: kind = 4; break;
        case kMsgMButtonUp: kind = 5; break;
        case kMsgMouseMove: kind = 6; break;
        default: kind = 7; break;
        }
        OnMouse(kind, x, y, msg.delta, msg.keys & 0xFFFF);
        // Undoes the showing done by kMsgNcMouseMove once the pointer is back over the client
        // area.
        if (kind == 6) {
            ShowCursorFlag(false);
        }
        return 0;
    }
    case kMsgSizing:
    case kMsgMoving: {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        // Kept for the kMsgWindowPosChanging that follows, which applies it.
        m_sizingRect = msg.rect;
        m_state |= kStateSizingRect;
        return 0;
    }
    case kMsgEnterSizeMove: {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        // Leftovers of an earlier drag are cleared, so the end of this one reports only its own
        // changes.
        m_state &= ~(kStateResizedInLoop | kStateMovedInLoop);
        m_state |= kStateSizeMove;
        return 0;
    }
    case kMsgExitSizeMove: {
        uint32_t state = 0;
        {
            std::lock_guard<std::recursive_mutex> lock(m_lock);
            m_state &= ~kStateSizeMove;
            state = m_state;
        }
        if (state & kStateResizedInLoop) {
            // The rectangles are refreshed before kStateResized is raised, because
            // TakeWindowEvents hands out m_clientRect together with that bit.
            RefreshRects();
            std::lock_guard<std::recursive_mutex> lock(m_lock);
            m_state = (m_state | kStateResized) & ~kStateResizedInLoop;
        }
        if (state & kStateMovedInLoop) {
            std::lock_guard<std::recursive_mutex> lock(m_lock);
            m_state = (m_state | kStateMoved) & ~kStateMovedInLoop;
        }
        return 0;
    }
    case kMsgImeSetContext:
    case kMsgImeNotify:
        // The input mode is refreshed first, so that the IME handler called below already sees the
        // new one.
        if (sv.textInputExists && sv.textInputExists()) {
            UpdateImeMode();
        }
        [[fallthrough]];
    case kMsgImeStartComposition:
    case kMsgImeEndComposition:
    case kMsgImeComposition:
    case kMsgImeControl:
    case kMsgImeCompositionFull:
    case kMsgImeSelect:
    case kMsgImeChar:
    case kMsgImeRequest:
    case kMsgImeKeyDown:
    case kMsgImeKeyUp:
        if (!TestStateBits(kStateFocusLost) && sv.onImeMessage) {
            sv.onImeMessage(m_window.get(), msg);
        }
        return 0;
    case kMsgShowWindow:
        if (m_window) {
            bool show = (msg.wParam & 0xFF) != 0;
            // Acts only when the visibility really changes.
            if (m_window->IsVisible() && !show) {
                m_window->ShowWindow(false);
            } else if (!m_window->IsVisible() && show) {
                m_window->ShowWindow(true);
            }
        }
        return 0;
    case kMsgDestroyWindow:
        if (m_window) {
            m_window->DestroyWindow();
        }
        return 0;
    case kMsgResizeDevice: {
        // wParam and lParam hold addresses of locals in SetDisplayMode, so this message must be
        // sent and waited for, never posted.
        const auto* request = reinterpret_cast<const ResizeRequest*>(static_cast<uintptr_t>(msg.wParam));
        int32_t result = request ? OnResizeDevice(*request) : kResultFail;
        if (auto* out = reinterpret_cast<int32_t*>(static_cast<intptr_t>(msg.lParam))) {
            *out = result;
        }
        return 0;
    }
    default:
        return 0;
    }
}

// The new size is given to the device before the fullscreen switch, and the result is that of the
// switch.
int32_t CApplication::OnResizeDevice(const ResizeRequest& request)
{
    if (!m_device) {
        return kResultFail;
    }
    m_device->Resize(request.match != 0, request.width, request.height);
    return m_device->SetFullscreenState(request.fullscreen != 0);
}

// Reading takes the events: the moved and resized bits are cleared, so a second caller would not
// see them. `resized` is always written, but `moved` is only ever set to 1 and `client` is filled
// only after a resize, so the caller must preset both. The result is non-zero while the user is
// dragging or sizing the window.
uint32_t CApplication::TakeWindowEvents(int& moved, int& resized, Rect& client)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    resized = 0;
    if (m_state & kStateResized) {
        resized = 1;
        client = m_clientRect;
        m_state &= ~kStateResized;
    }
    if (m_state & kStateMoved) {
        moved = 1;
        m_state &= ~kStateMoved;
    }
    return m_state & kStateSizeMove;
}

// Stores the request and leaves the window alone. A later request replaces an earlier one that has
// not been applied, and a mode outside 0-4 is ignored.
void CApplication::RequestDisplayMode(int mode, int width, int height)
{
    if (mode < 0 || mode > 4) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_modeMutex);
    m_pendingMode = mode;
    m_pendingWidth = width;
    m_pendingHeight = height;
}

int CApplication::GetPendingDisplayMode() const
{
    std::lock_guard<std::mutex> lock(m_modeMutex);
    return m_pendingMode;
}

// True means that a request was taken, not that the change succeeded. The request is cleared
// before it is carried out, so one arriving meanwhile stays for the next call.
bool CApplication::ApplyPendingDisplayMode()
{
    int mode, width, height;
    {
        std::lock_guard<std::mutex> lock(m_modeMutex);
        if (m_pendingMode < 0) {
            return false;
        }
        mode = m_pendingMode;
        width = m_pendingWidth;
        height = m_pendingHeight;
        m_pendingMode = -1;
    }
    // Called with m_modeMutex released: SetDisplayMode locks it again through GetSavedWindowRect,
    // and a std::mutex locked twice by one thread would deadlock.
    SetDisplayMode(mode, width, height);
    return true;
}

// The order matters: the frame comes back first, then the window is brought forward and restored,
// then the device switches, and only then is the popup style set and the window placed. Fails
// without changes when the device or window is not ready.
int32_t CApplication::SetDisplayMode(int mode, int width, int height)
{
    if (!m_device || !m_device->IsReady() || !IsWindowAlive()) {
        return kResultFail;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        // Refuses a second change while one is running, since the window messages sent below could
        // lead back here.
        if (m_state & kStateModeChange) {
            return kResultFail;
        }
        m_state |= kStateModeChange;
    }
    // The bit must not outlive this call, whatever happens inside.
    struct ClearOnExit {
        CApplication* app;
        ~ClearOnExit() { app->ClearStateBits(kStateModeChange); }
    } clearOnExit{this};

    const bool fullscreen = m_device->GetFullscreenState();
    const int current = m_displayMode.load();

    if (IsBorderless(current) && (mode == 0 || mode == 1)) {
        SetPopupStyle(false, nullptr);
    }
    bool broughtForward = false;
    if (mode == 1) {
        if (!m_window->IsForeground()) {
            m_window->SetForeground();
            broughtForward = true;
        }
        if (width != 0 && height != 0) {
            m_device->SnapToDisplayMode(width, height);
        }
    }
    const bool minimized = m_window->IsIconic();
    if (minimized) {
        m_window->Restore();
    }
    // Gives the window time to come forward or be restored before the device takes the screen.
    if ((minimized && mode == 1) || broughtForward) {
        SleepMs(250);
    }
    // Needed for leaving fullscreen and for every change to mode 1, even from mode 1, where the
    // size may differ. A change between window modes leaves the device alone.
    if ((mode == 1) != fullscreen || mode == 1) {
        ResizeRequest request{mode == 1 ? 1 : 0, 0, width, height};
        int32_t result = kResultFail;
        m_window->SendMessage(kMsgResizeDevice, reinterpret_cast<uintptr_t>(&request),
                              reinterpret_cast<intptr_t>(&result));
    }
    if (IsBorderless(mode) && !IsBorderless(current)) {
        SetPopupStyle(true, nullptr);
    }
    Rect saved = GetSavedWindowRect();
    Rect target;
    bool clientRect = false;
    // Mode 1 yields no rectangle, and an empty one is refused, so in both cases the window stays
    // where it is.
    if (DisplayModeTargetRect(mode, width, height, saved, m_window->GetNearestMonitorRect(), target, clientRect) &&
        target.HasArea()) {
        MoveWindowTo(target, clientRect);
    }
    // Stored first because GetDisplayMode reads it back for popup windows; the second line then
    // corrects it to what was really reached. Asking for mode 1 when the device stayed windowed
    // ends as 0.
    m_displayMode = mode;
    m_displayMode = GetDisplayMode();
    return kResultOk;
}

// Judged from the device and the window style rather than from the last request, so a fullscreen
// state lost on its own is noticed. Only the modes sharing the popup style need the stored number
// to tell them apart.
int CApplication::GetDisplayMode() const
{
    if (!m_device || !m_device->IsReady()) {
        return 0;
    }
    if (m_device->GetFullscreenState()) {
        return 1;
    }
    if (m_window && (m_window->GetStyle() & kStylePopup)) {
        return m_displayMode.load();
    }
    return 0;
}

void CApplication::SetPopupStyle(bool popup, const Rect* rect)
{
    if (!IsWindowAlive()) {
        return;
    }
    uint32_t style = (m_window->GetStyle() & ~kStyleMask) | (popup ? kStylePopup : kFramedStyle);
    m_window->SetStyle(style);
    // Without a rectangle the window keeps its place and size, but the frame flag is still passed,
    // because a new style takes full effect only when the frame is recalculated.
    if (rect && rect->HasArea()) {
        m_window->SetWindowPos(*rect, kPosFrameChanged);
    } else {
        m_window->SetWindowPos(Rect{}, kPosFrameChanged | kPosNoMove | kPosNoSize);
    }
}

Rect CApplication::GetClientRectOnScreen() const
{
    return m_window ? m_window->GetClientRectOnScreen() : Rect{};
}

void CApplication::MoveWindowTo(const Rect& rect, bool clientRect)
{
    if (!IsWindowAlive()) {
        return;
    }
    // The frame is measured with the current style, so a style change has to come before this
    // call.
    Rect r = clientRect ? m_window->AdjustWindowRect(rect, m_window->GetStyle()) : rect;
    m_window->SetWindowPos(r, kPosNoOwnerZOrder | kPosFrameChanged | kPosNoActivate | kPosNoZOrder);
}

// Takes a client area in screen coordinates. A place that touches no present monitor, for instance
// after a display was unplugged, is ignored so that the window does not end up out of sight.
void CApplication::RestoreWindowRect(const Rect& rect)
{
    if (!IsWindowAlive() || !rect.HasArea()) {
        return;
    }
    std::vector<Rect> monitors = m_window->GetMonitorRects();
    bool onMonitor = std::any_of(monitors.begin(), monitors.end(), [&](const Rect& m) { return m.Intersects(rect); });
    if (!onMonitor) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_modeMutex);
        m_savedRect = rect;
    }
    MoveWindowTo(rect, true);
}

Rect CApplication::GetSavedWindowRect() const
{
    std::lock_guard<std::mutex> lock(m_modeMutex);
    return m_savedRect;
}

// Gives a client area worth saving and also keeps it as the saved rectangle. Modes 1 to 3 take
// their place from the monitor, so they have none to save.
bool CApplication::GetWindowRectForSave(Rect& out)
{
    if (!IsWindowAlive()) {
        return false;
    }
    int shown = GetDisplayMode();
    if (shown != 0 && shown != 4) {
        return false;
    }
    int stored = m_displayMode.load();
    Rect saved = GetSavedWindowRect();
    // Mode 0 is shown while 1 is stored, so fullscreen ended without SetDisplayMode. The window
    // first goes back to its saved place, and only a later call reports a rectangle.
    if (stored == 1) {
        if (saved.HasArea()) {
            m_displayMode = 0;
            MoveWindowTo(saved, true);
        }
        return false;
    }
    // A minimised window's current rectangle is not its normal place.
    if ((stored == 0 || stored == 4) && !m_window->IsIconic()) {
        Rect client = m_window->GetClientRectOnScreen();
        {
            std::lock_guard<std::mutex> lock(m_modeMutex);
            m_savedRect = client;
        }
        out = client;
        return true;
    }
    return false;
}

// Without a device the list ends up empty.
void CApplication::SetupDisplayModes(int count, float aspect, int minWidth, int minHeight)
{
    std::vector<DeviceModeSize> modes;
    if (m_device) {
        modes = m_device->GetDisplayModeSizes();
    }
    m_resolutions = BuildResolutionList(modes, count, aspect, minWidth, minHeight);
}

void CApplication::StopRunning() { ClearStateBits(kStateRun); }

void CApplication::ForceQuit()
{
    // Set before the run bit drops, so code that sees the run end can already tell that it was
    // forced.
    m_quitForced = true;
    StopRunning();
}

bool CApplication::IsWindowAlive() const { return m_window && m_window->WindowExists(); }

void CApplication::OnMouse(int kind, int32_t x, int32_t y, int32_t wheel, uint32_t keys)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        m_mouseKeys = keys;
        if (kind >= 0 && kind <= 2) {
            m_pressX[kind] = x;
            m_pressY[kind] = y;
            m_held[kind] = true;
        } else if (kind >= 3 && kind <= 5) {
            m_held[kind - 3] = false;
        } else if (kind == 6) {
            m_moveX = x;
            m_moveY = y;
        } else if (kind == 7) {
            m_wheelTotal += wheel;
        }
    }
    // The pointer input takes its own lock; it is always taken before the
    // window lock, never inside it, so it is fed after the lock is released.
    AppServices& sv = Services();
    // The point is set before the touch call, so the press or release is handled at its own
    // position.
    if (kind >= 0 && kind <= 2) {
        if (sv.setButtonPoint) sv.setButtonPoint(kind, x, y);
        if (sv.touchDown) sv.touchDown(kind, x, y);
    } else if (kind >= 3 && kind <= 5) {
        if (sv.setButtonPoint) sv.setButtonPoint(kind - 3, x, y);
        if (sv.touchUp) sv.touchUp(kind - 3, x, y);
    } else if (kind == 6) {
        if (sv.setMovePoint) sv.setMovePoint(0, x, y);
    }
}

int32_t CApplication::GetWheelTotal()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_wheelTotal;
}

void CApplication::ClearWheelTotal()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_wheelTotal = 0;
}

bool CApplication::IsButtonHeld(int button) const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return button >= 0 && button < 3 && m_held[button];
}

// An unknown button leaves x and y untouched; before the first press x is kNoPosition.
void CApplication::GetPressPosition(int button, int32_t& x, int32_t& y) const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (button >= 0 && button < 3) {
        x = m_pressX[button];
        y = m_pressY[button];
    }
}

void CApplication::GetMovePosition(int32_t& x, int32_t& y) const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    x = m_moveX;
    y = m_moveY;
}

uint32_t CApplication::GetMouseKeys() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_mouseKeys;
}

// Replaces the whole of m_text instead of adding to it. When false is returned, the old text is
// still there.
bool CApplication::PasteClipboardText()
{
    std::string utf8;
    if (!m_window || !m_window->GetClipboardText(utf8)) {
        return false;
    }
    std::u16string text = MultiByteToWide(utf8);
    if (text.empty()) {
        return false;
    }
    // One unit is held back for the closing zero.
    std::size_t n = std::min(text.size(), kTextBufferUnits - 1);
    // A cut through a surrogate pair would leave half a character.
    if (n < text.size() && n > 0 && text[n - 1] >= 0xD800 && text[n - 1] < 0xDC00) {
        --n;
    }
    std::copy_n(text.begin(), n, m_text.begin());
    m_text[n] = 0;
    return true;
}

void CApplication::UpdateImeMode()
{
    AppServices& sv = Services();
    if (!m_window || !sv.textInputExists || !sv.textInputExists()) {
        return;
    }
    bool open = false;
    uint32_t conversion = 0;
    m_window->GetImeStatus(open, conversion);
    // A closed IME counts as alphanumeric whatever its conversion bits say.
    m_imeMode = (open && (conversion & 0xB) != 0) ? kImeNative : kImeAlphanumeric;
}

void CApplication::SetCursorShape(int index)
{
    // Setting the shape already in use is skipped, so this can be called every frame without
    // touching the window.
    if (!IsWindowAlive() || (index != 0 && index != 1) || index == m_cursorShape) {
        return;
    }
    m_window->SetClassCursor(m_cursors[index]);
    m_cursorShape = index;
}

bool CApplication::GetCursorClientPos(int32_t& x, int32_t& y) const
{
    return IsWindowAlive() && m_window->GetCursorClientPos(x, y);
}

// The system counts shows against hides and draws the cursor while the count is 0 or more. Calling
// only when the sign has to change keeps the count from drifting: three hides in a row take it
// from 0 to -1 once, and a single show brings it back.
void CApplication::ShowCursorFlag(bool show)
{
    if (!m_window) {
        return;
    }
    if (show) {
        if (m_cursorCount < 0) {
            m_cursorCount = m_window->ShowCursor(true);
        }
    } else if (m_cursorCount >= 0) {
        m_cursorCount = m_window->ShowCursor(false);
    }
}

void CApplication::SetStateBits(uint32_t mask)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_state |= mask;
}

void CApplication::ClearStateBits(uint32_t mask)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_state &= ~mask;
}

// Returns the matching bits, so a mask of several bits gives non-zero when at least one is set.
// m_lock is recursive, so a caller may already hold it.
uint32_t CApplication::TestStateBits(uint32_t mask) const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_state & mask;
}

} // namespace pel
