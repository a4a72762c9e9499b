#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/window/pwindow.h"
#include "sys/app/idisplaydevice.h"

namespace pel {

class CThreadBase;
using platform::Rect;

struct ResolutionEntry {
    uint32_t width = 0;
    uint32_t height = 0;
    float aspectDistance = 0.0f;
    std::string label;
};

// Sets the label to "<width> x <height>".
void FormatResolutionLabel(ResolutionEntry& entry);

// The list SetupDisplayModes builds from the device's modes: modes below
// the minimums (when both are non-zero) and repeated sizes are skipped, the
// `count` nearest to `aspect` are kept and listed by width, then height.
std::vector<ResolutionEntry> BuildResolutionList(const std::vector<DeviceModeSize>& modes, int count, float aspect,
                                                 int minWidth, int minHeight);

// Hit test of display mode 4 for a client point and size: a 6-pixel border
// sizes the window, the rest of the client area drags it.
int32_t ModeFourHitTest(int32_t x, int32_t y, int32_t width, int32_t height);

// The rectangle display mode `mode` moves the window to: false for none
// (mode 1, or a mode outside 0-4). `clientRect` tells whether it is a
// client rectangle. `saved` is the saved windowed rectangle, `monitor` the
// nearest monitor's.
bool DisplayModeTargetRect(int mode, int width, int height, const Rect& saved, const Rect& monitor, Rect& out,
                           bool& clientRect);

// Links to subsystems that come with their own issues (input, text input,
// the controller, Steam, the game thread, the UI). Each may be left null.
struct AppServices {
    void (*startSteam)(const char* shortProductName) = nullptr;
    void (*shutdownSteam)() = nullptr;
    // Creates the controller when absent and binds it to the window.
    void (*createController)(platform::WindowSystem* window) = nullptr;
    void (*deleteController)() = nullptr;
    bool (*controllerExists)() = nullptr;
    void (*activateController)() = nullptr;
    // Constructs the game thread object, created and ready to start.
    CThreadBase* (*createGameThread)() = nullptr;
    // Pointer input; called without the window lock held, so the pointer
    // lock is never taken inside it.
    void (*setButtonPoint)(int button, int x, int y) = nullptr;
    void (*touchDown)(int id, int x, int y) = nullptr;
    void (*touchUp)(int id, int x, int y) = nullptr;
    void (*setMovePoint)(int id, int x, int y) = nullptr;
    // Text input.
    bool (*textInputExists)() = nullptr;
    void (*clearComposing)() = nullptr;
    void (*onImeMessage)(platform::WindowSystem* window, const platform::Message& msg) = nullptr;
    // Pad state 0's raw keyboard hook.
    void (*rawKeyboard)(const platform::Message& msg) = nullptr;
    // Whether the game-end scene exists (a close then raises no request).
    bool (*gameEndSceneExists)() = nullptr;
};

// The window object: the window, its state word of event and run bits,
// the display mode, the offered resolutions, the mouse and wheel state,
// the IME mode, the clipboard text buffer and the cursor.
class CApplication {
public:
    // State word bits.
    enum : uint32_t {
        kStateRun = 0x2,
        kStateResized = 0x8,
        kStateSizeMove = 0x10,
        kStateMoved = 0x40,
        kStateSizingRect = 0x200,
        kStateFocusLost = 0x400,
        kStateResizedInLoop = 0x800,
        kStateMovedInLoop = 0x1000,
        kStateModeChange = 0x2000,
    };
    // Private window messages.
    enum : uint32_t { kMsgShowWindow = 1125, kMsgDestroyWindow = 1126, kMsgResizeDevice = 1127 };
    enum : int { kImeAlphanumeric = 40, kImeNative = 44 };
    enum : int { kMouseBorder = 6 };
    static constexpr int32_t kNoPosition = -5000;
    static constexpr const char* kCursorFile = "resource/cur_sel_00.cur";
    static constexpr std::size_t kTextBufferUnits = 256;

    // The wParam of kMsgResizeDevice points to this; lParam to an int32_t
    // result (or 0).
    struct ResizeRequest {
        int32_t fullscreen = 0;
        int32_t match = 0;
        int32_t width = 0;
        int32_t height = 0;
    };

    CApplication();
    ~CApplication();
    CApplication(const CApplication&) = delete;
    CApplication& operator=(const CApplication&) = delete;

    // Where the shell's links to other subsystems are set.
    static AppServices& Services();

    // The window thread's whole run: window, device, controller, game
    // thread, message loop, teardown. Returns the exit code (0 on failure).
    int Run(IDisplayDevice* device);

    // A window system to use instead of opening one (tests, headless runs).
    void UseWindowSystem(std::unique_ptr<platform::WindowSystem> window);
    platform::WindowSystem* GetWindowSystem() const { return m_window.get(); }
    void SetDevice(IDisplayDevice* device) { m_device = device; }
    IDisplayDevice* GetDevice() const { return m_device; }

    void Init();
    const std::string& GetExecutableFolder() const { return m_exeFolder; }
    platform::WindowSystem* CreateAppWindow(int32_t x, int32_t y, int32_t width, int32_t height);
    int64_t WindowProc(platform::Message& msg);

    // Hands over the move and resize events; returns the sizing flag.
    uint32_t TakeWindowEvents(int& moved, int& resized, Rect& client);

    void RequestDisplayMode(int mode, int width, int height);
    bool ApplyPendingDisplayMode();
    int32_t SetDisplayMode(int mode, int width, int height);
    int GetDisplayMode() const;
    int GetStoredDisplayMode() const { return m_displayMode.load(); }
    int GetPendingDisplayMode() const;
    void SetPopupStyle(bool popup, const Rect* rect);
    Rect GetClientRectOnScreen() const;
    void MoveWindowTo(const Rect& rect, bool clientRect);
    void RestoreWindowRect(const Rect& rect);
    bool GetWindowRectForSave(Rect& out);
    Rect GetSavedWindowRect() const;
    void SetupDisplayModes(int count, float aspect, int minWidth, int minHeight);
    const std::vector<ResolutionEntry>& GetResolutions() const { return m_resolutions; }

    void StopRunning();
    // A quit from outside the window (a signal): the run bit goes and stays
    // gone for this run, even when start-up has not set it yet.
    void ForceQuit();
    bool IsQuitForced() const { return m_quitForced.load(); }
    // What Run returns when its window or game thread cannot be made.
    static constexpr int kExitStartFailed = 1;
    // The status Run returns once the window is gone; 0 unless set in this
    // run (a start-up that cannot go on sets another).
    void SetExitStatus(int status) { m_exitStatus = status; }
    bool IsWindowAlive() const;

    void OnMouse(int kind, int32_t x, int32_t y, int32_t wheel, uint32_t keys);
    int32_t GetWheelTotal();
    void ClearWheelTotal();
    // Buttons in event order: 0 left, 1 right, 2 middle.
    bool IsButtonHeld(int button) const;
    void GetPressPosition(int button, int32_t& x, int32_t& y) const;
    void GetMovePosition(int32_t& x, int32_t& y) const;
    uint32_t GetMouseKeys() const;

    // True when the clipboard gave text, now in the text buffer; false
    // leaves the buffer as it was.
    bool PasteClipboardText();
    const char16_t* GetTextBuffer() const { return m_text.data(); }
    void UpdateImeMode();
    int GetImeMode() const { return m_imeMode.load(); }
    void SetCursorShape(int index);
    int GetCursorShape() const { return m_cursorShape; }
    bool GetCursorClientPos(int32_t& x, int32_t& y) const;
    void ShowCursorFlag(bool show);
    int GetCursorCount() const { return m_cursorCount; }

    void SetStateBits(uint32_t mask);
    void ClearStateBits(uint32_t mask);
    uint32_t TestStateBits(uint32_t mask) const;

private:
    void RefreshRects();
    int32_t OnResizeDevice(const ResizeRequest& request);

    mutable std::recursive_mutex m_lock; // state word, wheel total, mouse fields
    uint32_t m_state = 0;

    std::unique_ptr<platform::WindowSystem> m_window;
    std::unique_ptr<platform::WindowSystem> m_injected;
    IDisplayDevice* m_device = nullptr;
    CThreadBase* m_gameThread = nullptr;

    std::string m_exeFolder;
    Rect m_windowRect;
    Rect m_clientRect;
    Rect m_sizingRect;
    mutable std::mutex m_modeMutex; // pending request and saved rectangle
    int m_pendingMode = -1;
    int m_pendingWidth = 0;
    int m_pendingHeight = 0;
    std::atomic<int> m_displayMode{0};
    std::atomic<bool> m_quitForced{false};
    std::atomic<int> m_exitStatus{0};
    Rect m_savedRect;
    std::vector<ResolutionEntry> m_resolutions;

    std::array<char16_t, kTextBufferUnits> m_text{};
    std::atomic<int> m_imeMode{kImeAlphanumeric};

    bool m_held[3] = {false, false, false}; // left, right, middle
    int32_t m_pressX[3] = {kNoPosition, kNoPosition, kNoPosition};
    int32_t m_pressY[3] = {0, 0, 0};
    int32_t m_moveX = kNoPosition;
    int32_t m_moveY = 0;
    int32_t m_wheelTotal = 0;
    uint32_t m_mouseKeys = 0;

    int m_cursorCount = 0;
    int m_cursorShape = 0;
    platform::CursorHandle m_cursors[2] = {platform::kCursorArrow, platform::kCursorArrow};
};

// The one window object.
CApplication& GetAppWindow();

// The quit request: raised when the window's close button is pressed; the
// game loop turns it into the quit confirmation and clears it.
bool IsQuitRequested();
void SetQuitRequest(bool raised);

} // namespace pel
