// A real window through SDL2: native window operations, monitors, event translation and hit tests.
#include "platform/window/sdlwindow.h"

#include <SDL.h>

#include <atomic>

#include "platform/window/curfile.h"
#include "sys/base/log.h"

namespace pel::platform {

namespace {

// Runs the main window on SDL2. PollNative drains SDL's events, Translate turns them into the
// shell's window messages, and these wait in the base class's event queue. The Native operations
// act on the SDL window, and those that can change its place or status end with RefreshState,
// which copies SDL's view into the shared state that queries on other threads read. Hit tests skip
// the queue: SDL calls this thunk, which asks the window procedure through HitTest and returns its
// answer at once. NativeCreate must succeed before the operations that use the window.
SDL_HitTestResult SDLCALL HitTestThunk(SDL_Window*, const SDL_Point* point, void* data)
{
    return static_cast<SDL_HitTestResult>(static_cast<SdlWindowSystem*>(data)->HitTest(point->x, point->y));
}

// Popup wins over the other bits: kStylePopup with kStyleCaption counts as frameless, while
// kStyleCaption or kStyleThickFrame alone counts as framed.
bool IsFramed(uint32_t style) { return !(style & kStylePopup) && (style & (kStyleCaption | kStyleThickFrame)); }

// Atomic because VulkanWindow may be read from any thread while the window thread creates or
// destroys the window.
std::atomic<SDL_Window*> g_vulkanWindow{nullptr};

} // namespace

SDL_Window* SdlWindowSystem::VulkanWindow() { return g_vulkanWindow.load(); }

// The hints come before the subsystem starts, so SDL sees them while it sets itself up. On failure
// no object exists, so its destructor cannot run an unmatched SDL_QuitSubSystem.
std::unique_ptr<SdlWindowSystem> SdlWindowSystem::TryOpen()
{
    // SDL leaves the signals alone; the quit signals reach the window
    // through InstallQuitSignals.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Otherwise SDL would follow the close of the last window with an SDL_QUIT, and Translate
    // would queue a second kMsgClose for one click.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        pel::log::Line("window", "no display (%s)", SDL_GetError());
        return nullptr;
    }
    // The constructor is private, which rules out std::make_unique here.
    return std::unique_ptr<SdlWindowSystem>(new SdlWindowSystem());
}

SdlWindowSystem::~SdlWindowSystem()
{
    // Goes first so that callers waiting on other threads are released before the window they wait
    // for is gone.
    CloseQueue();
    if (m_window) {
        // The cursors and the window must go while the video subsystem is still running, so this
        // stays ahead of SDL_QuitSubSystem.
        NativeDestroy();
    }
    if (m_arrow) {
        SDL_FreeCursor(m_arrow);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The last subsystem out also ends SDL's own services (its bus
    // connection among them).
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
        SDL_Quit();
    }
}

// Gives the border widths last seen on a framed window. They stay zero until RefreshState has read
// a non-zero set from the desktop, so the first window may be sized as if it had no frame.
Rect SdlWindowSystem::FrameFor(uint32_t style) const
{
    if (!IsFramed(style)) {
        return Rect{};
    }
    std::lock_guard<std::mutex> lock(m_frameMutex);
    return m_borders;
}

bool SdlWindowSystem::NativeCreate(const WindowDesc& desc)
{
    Rect frame = FrameFor(desc.style);
    // The description holds the outer rectangle, but SDL sizes and places the client area. With
    // borders of 8 left and right, a width of 1000 becomes 984 and an x of 100 becomes 108.
    int w = desc.width - frame.left - frame.right;
    int h = desc.height - frame.top - frame.bottom;
    int x = desc.x == kDefaultPos ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : desc.x + frame.left;
    int y = desc.y == kDefaultPos ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : desc.y + frame.top;
    uint32_t flags = SDL_WINDOW_HIDDEN;
    if (desc.style & kStylePopup) {
        flags |= SDL_WINDOW_BORDERLESS;
    }
    if ((desc.style & kStyleThickFrame) && !(desc.style & kStylePopup)) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    m_window = SDL_CreateWindow(desc.title.c_str(), x, y, w, h, flags | SDL_WINDOW_VULKAN);
    if (m_window) {
        // Published only when the Vulkan flag was accepted; the plain fallback window leaves the
        // pointer null.
        g_vulkanWindow.store(m_window);
    } else {
        // Without the Vulkan loader the window still opens; the graphics
        // device then runs headless.
        pel::log::Line("window", "no Vulkan window (%s)", SDL_GetError());
        m_window = SDL_CreateWindow(desc.title.c_str(), x, y, w, h, flags);
    }
    if (!m_window) {
        pel::log::Line("window", "cannot create (%s)", SDL_GetError());
        return false;
    }
    m_windowId = SDL_GetWindowID(m_window);
    // SDL keeps this raw pointer for the callback, so the object must outlive the window; the
    // destructor sees to that.
    SDL_SetWindowHitTest(m_window, &HitTestThunk, this);
    // The style has to be stored before RefreshState, which reads it back to work out the frame.
    WriteState([&](State& s) {
        s.exists = true;
        s.style = desc.style;
        s.frame = frame;
    });
    RefreshMonitors();
    RefreshState();
    return true;
}

void SdlWindowSystem::NativeDestroy()
{
    if (!m_window) {
        return;
    }
    SDL_SetCursor(nullptr);
    for (SDL_Cursor* c : m_cursors) {
        if (c) {
            SDL_FreeCursor(c);
        }
    }
    // Handles are positions in this list, so the ones given out earlier are void from here on and
    // numbering starts again at 1.
    m_cursors.clear();
    SDL_Window* mine = m_window;
    // Cleared before the window is destroyed, so a later VulkanWindow call cannot return a dead
    // pointer. The exchange leaves the value alone if it names another window or is already null.
    g_vulkanWindow.compare_exchange_strong(mine, nullptr);
    SDL_DestroyWindow(m_window);
    m_window = nullptr;
    m_windowId = 0;
}

void SdlWindowSystem::NativeShow(bool show)
{
    if (show) {
        SDL_ShowWindow(m_window);
    } else {
        SDL_HideWindow(m_window);
    }
    // Refreshing here lets queries see the change without waiting for the next PollNative.
    RefreshState();
}

void SdlWindowSystem::NativeRestore()
{
    SDL_RestoreWindow(m_window);
    RefreshState();
}

void SdlWindowSystem::NativeRaise()
{
    SDL_RaiseWindow(m_window);
    RefreshState();
}

void SdlWindowSystem::NativeSetStyle(uint32_t style)
{
    bool popup = (style & kStylePopup) != 0;
    SDL_SetWindowBordered(m_window, IsFramed(style) ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowResizable(m_window, (!popup && (style & kStyleThickFrame)) ? SDL_TRUE : SDL_FALSE);
    RefreshState();
}

void SdlWindowSystem::NativeSetClientRect(const Rect& client, uint32_t flags)
{
    // An empty rectangle leaves the size as it is, but the move below still happens unless
    // kPosNoMove is set. The other position flags have no effect here.
    if (!(flags & kPosNoSize) && client.Width() > 0 && client.Height() > 0) {
        SDL_SetWindowSize(m_window, client.Width(), client.Height());
    }
    if (!(flags & kPosNoMove)) {
        SDL_SetWindowPosition(m_window, client.left, client.top);
    }
    RefreshState();
}

void SdlWindowSystem::NativeSetMinimumClientSize(int32_t width, int32_t height)
{
    SDL_SetWindowMinimumSize(m_window, width, height);
}

void SdlWindowSystem::NativeSetFullscreen(bool exclusive, int32_t width, int32_t height)
{
    if (exclusive) {
        int display = SDL_GetWindowDisplayIndex(m_window);
        SDL_DisplayMode want{};
        want.w = width;
        want.h = height;
        want.refresh_rate = 60;
        SDL_DisplayMode got{};
        // The size is matched to a mode the display really has, with 60 Hz as the preferred rate.
        // If the size is not positive or nothing fits, the mode already set on the window stays in
        // use. The choice is made before the switch so that full screen starts in it.
        if (width > 0 && height > 0 && display >= 0 && SDL_GetClosestDisplayMode(display, &want, &got)) {
            SDL_SetWindowDisplayMode(m_window, &got);
        }
        SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN);
    } else {
        SDL_SetWindowFullscreen(m_window, 0);
    }
    RefreshState();
}

void SdlWindowSystem::NativeShowCursor(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

CursorHandle SdlWindowSystem::NativeLoadCursorFile(const std::string& path)
{
    CursorImage image;
    if (!ReadCursorFile(path, image)) {
        return kCursorArrow;
    }
    // The surface borrows the pixels without copying them, so image must live until the surface is
    // freed. The row pitch is width times 4 bytes: 32 pixels take 128.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(image.pixels.data(), image.width, image.height, 32,
                                                              image.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        return kCursorArrow;
    }
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, image.hotX, image.hotY);
    // The cursor holds its own copy of the picture, so the surface can go right away.
    SDL_FreeSurface(surface);
    if (!cursor) {
        return kCursorArrow;
    }
    m_cursors.push_back(cursor);
    // The size after the push is the handle: the first cursor gets 1, which keeps 0 free for the
    // arrow that also stands for every failure above.
    return static_cast<CursorHandle>(m_cursors.size());
}

void SdlWindowSystem::NativeSetCursor(CursorHandle cursor)
{
    // Handles outside the list fall through to the arrow: with two cursors loaded, 3 gives the
    // arrow. The arrow is made on first use and kept until the destructor.
    if (cursor > 0 && static_cast<std::size_t>(cursor) <= m_cursors.size()) {
        SDL_SetCursor(m_cursors[cursor - 1]);
        return;
    }
    if (!m_arrow) {
        m_arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    }
    if (m_arrow) {
        SDL_SetCursor(m_arrow);
    }
}

bool SdlWindowSystem::NativeGetClipboardText(std::string& utf8)
{
    if (!SDL_HasClipboardText()) {
        return false;
    }
    char* text = SDL_GetClipboardText();
    if (!text) {
        return false;
    }
    utf8 = text;
    // SDL allocated this text, so it goes back through SDL_free once the string has its copy.
    SDL_free(text);
    return true;
}

void SdlWindowSystem::RefreshMonitors()
{
    std::vector<Rect> monitors;
    int n = SDL_GetNumVideoDisplays();
    for (int i = 0; i < n; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayBounds(i, &r) == 0) {
            // Right and bottom lie one past the last pixel: a 1920x1080 display at x 1920 becomes
            // 1920, 0, 3840, 1080. A display whose bounds cannot be read is left out.
            monitors.push_back(Rect{r.x, r.y, r.x + r.w, r.y + r.h});
        }
    }
    // The modes of the window's own display, so the offered resolutions
    // and the full-screen snap only name sizes this display can show.
    std::vector<DisplayModeInfo> modes;
    // Without a window the index is -1, the count is 0 and the mode list ends up empty.
    const int display = m_window ? SDL_GetWindowDisplayIndex(m_window) : -1;
    const int count = display >= 0 ? SDL_GetNumDisplayModes(display) : 0;
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(display, i, &mode) == 0 && mode.w > 0 && mode.h > 0) {
            modes.push_back(DisplayModeInfo{mode.w, mode.h, mode.refresh_rate});
        }
    }
    // Both lists are built before the lock is taken and swapped in together, so readers never see
    // new monitors with old modes.
    WriteState([&](State& s) {
        s.monitors = std::move(monitors);
        s.displayModes = std::move(modes);
    });
}

void SdlWindowSystem::RefreshState()
{
    if (!m_window) {
        return;
    }
    uint32_t flags = SDL_GetWindowFlags(m_window);
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(m_window, &x, &y);
    SDL_GetWindowSize(m_window, &w, &h);
    int top = 0, left = 0, bottom = 0, right = 0;
    // A failed or all-zero report, as a borderless window gives, keeps the last known widths, so
    // FrameFor can still answer for a framed style.
    if (SDL_GetWindowBordersSize(m_window, &top, &left, &bottom, &right) == 0 && (top | left | bottom | right)) {
        std::lock_guard<std::mutex> lock(m_frameMutex);
        m_borders = Rect{left, top, right, bottom};
    }
    // Worked out after the block above has released m_frameMutex, because FrameFor locks the same
    // non-recursive mutex. Doing it ahead of WriteState also keeps the two locks from nesting.
    Rect frame = FrameFor(ReadState().style);
    WriteState([&](State& s) {
        s.visible = (flags & SDL_WINDOW_SHOWN) && !(flags & SDL_WINDOW_HIDDEN);
        s.minimized = (flags & SDL_WINDOW_MINIMIZED) != 0;
        s.maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
        s.foreground = (flags & SDL_WINDOW_INPUT_FOCUS) != 0;
        s.fullscreen = (flags & SDL_WINDOW_FULLSCREEN) == SDL_WINDOW_FULLSCREEN;
        s.client = Rect{x, y, x + w, y + h};
        s.frame = frame;
    });
}

uint32_t SdlWindowSystem::KeyState() const
{
    uint32_t buttons = SDL_GetMouseState(nullptr, nullptr);
    SDL_Keymod mod = SDL_GetModState();
    uint32_t keys = 0;
    // The bits add up: the left button held with Ctrl gives 0x1 | 0x8 = 0x9.
    if (buttons & SDL_BUTTON_LMASK) keys |= 0x1;
    if (buttons & SDL_BUTTON_RMASK) keys |= 0x2;
    if (mod & KMOD_SHIFT) keys |= 0x4;
    if (mod & KMOD_CTRL) keys |= 0x8;
    if (buttons & SDL_BUTTON_MMASK) keys |= 0x10;
    return keys;
}

void SdlWindowSystem::Translate(const SDL_Event& e)
{
    // The position comes from the event, but the key word is read now, at translation, and so
    // reflects the buttons and modifiers SDL currently knows.
    auto mouse = [&](uint32_t msg, int x, int y) {
        Message m = MakeMessage(msg);
        m.x = x;
        m.y = y;
        m.keys = KeyState();
        QueueEvent(std::move(m));
    };
    switch (e.type) {
    case SDL_QUIT:
        // Carries wParam 0, unlike a quit signal's kCloseFromOutside, so the handler can tell the
        // two apart.
        QueueEvent(MakeMessage(kMsgClose));
        break;
    case SDL_DISPLAYEVENT:
        RefreshMonitors();
        break;
    case SDL_WINDOWEVENT:
        // Events for a window other than ours are dropped; m_windowId is 0 once the window is
        // destroyed.
        if (e.window.windowID != m_windowId) {
            break;
        }
        switch (e.window.event) {
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            RefreshMonitors();
            break;
        case SDL_WINDOWEVENT_MOVED:
            QueueEvent(MakeMessage(kMsgMove));
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            QueueEvent(MakeMessage(kMsgSize, (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MAXIMIZED) ? kSizeMaximized
                                                                                                   : kSizeRestored));
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            QueueEvent(MakeMessage(kMsgSize, kSizeMinimized));
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            QueueEvent(MakeMessage(kMsgSize, kSizeMaximized));
            break;
        case SDL_WINDOWEVENT_RESTORED:
            QueueEvent(MakeMessage(kMsgSize, kSizeRestored));
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            QueueEvent(MakeMessage(kMsgActivate, 1));
            QueueEvent(MakeMessage(kMsgSetFocus));
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            QueueEvent(MakeMessage(kMsgActivate, 0));
            QueueEvent(MakeMessage(kMsgKillFocus));
            break;
        case SDL_WINDOWEVENT_CLOSE:
            QueueEvent(MakeMessage(kMsgClose));
            break;
        case SDL_WINDOWEVENT_LEAVE:
            // Stands for the pointer leaving the client area; it carries no position.
            QueueEvent(MakeMessage(kMsgNcMouseMove));
            break;
        default:
            break;
        }
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.windowID == m_windowId) {
            mouse(kMsgMouseMove, e.motion.x, e.motion.y);
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.windowID != m_windowId) {
            break;
        }
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        uint32_t msg = 0;
        switch (e.button.button) {
        case SDL_BUTTON_LEFT: msg = down ? kMsgLButtonDown : kMsgLButtonUp; break;
        case SDL_BUTTON_RIGHT: msg = down ? kMsgRButtonDown : kMsgRButtonUp; break;
        case SDL_BUTTON_MIDDLE: msg = down ? kMsgMButtonDown : kMsgMButtonUp; break;
        default: break;
        }
        // Buttons other than left, right and middle leave msg at 0 and are ignored.
        if (msg != 0) {
            mouse(msg, e.button.x, e.button.y);
        }
        break;
    }
    case SDL_MOUSEWHEEL: {
        if (e.wheel.windowID != m_windowId) {
            break;
        }
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        int notches = e.wheel.y;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
            // Undoes the reversed sign of a flipped wheel, so delta keeps one meaning: a flipped y
            // of -2 becomes 2 notches and a delta of 240.
            notches = -notches;
        }
        Message m = MakeMessage(kMsgMouseWheel);
        m.x = x;
        m.y = y;
        m.delta = notches * 120;
        m.keys = KeyState();
        QueueEvent(std::move(m));
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // A raw keyboard record: scancode and whether it went down.
        Message m = MakeMessage(kMsgInput, static_cast<uint64_t>(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
        QueueEvent(std::move(m));
        break;
    }
    case SDL_TEXTEDITING: {
        Message m = MakeMessage(kMsgImeComposition);
        // The text is copied into the message because the event's buffer is reused by the next
        // poll.
        m.text = e.edit.text;
        QueueEvent(std::move(m));
        break;
    }
    case SDL_TEXTINPUT: {
        Message m = MakeMessage(kMsgImeChar);
        m.text = e.text.text;
        QueueEvent(std::move(m));
        break;
    }
    default:
        break;
    }
}

void SdlWindowSystem::PollNative()
{
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        Translate(e);
    }
    // Runs after the queue is drained, so by the time the messages are handled, queries show the
    // window's latest state, not the state at each event.
    RefreshState();
}

int SdlWindowSystem::HitTest(int x, int y)
{
    Message m = MakeMessage(kMsgNcHitTest);
    m.x = x;
    m.y = y;
    // Dispatched directly, not queued, because SDL waits for the answer inside its callback. The
    // window procedure therefore runs in the middle of an SDL call here.
    int64_t ht = DispatchMessage(m);
    switch (ht) {
    case kHtCaption: return SDL_HITTEST_DRAGGABLE;
    case kHtTopLeft: return SDL_HITTEST_RESIZE_TOPLEFT;
    case kHtTop: return SDL_HITTEST_RESIZE_TOP;
    case kHtTopRight: return SDL_HITTEST_RESIZE_TOPRIGHT;
    case kHtRight: return SDL_HITTEST_RESIZE_RIGHT;
    case kHtBottomRight: return SDL_HITTEST_RESIZE_BOTTOMRIGHT;
    case kHtBottom: return SDL_HITTEST_RESIZE_BOTTOM;
    case kHtBottomLeft: return SDL_HITTEST_RESIZE_BOTTOMLEFT;
    case kHtLeft: return SDL_HITTEST_RESIZE_LEFT;
    // Covers kHtClient and unlisted codes: the click reaches the window as ordinary mouse input.
    default: return SDL_HITTEST_NORMAL;
    }
}


} // namespace pel::platform
