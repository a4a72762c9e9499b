#pragma once

#include <cstdint>
#include <vector>

namespace pel {

namespace platform {
class WindowSystem;
}

// Result codes of the device and the display-mode switch.
inline constexpr int32_t kResultOk = 0;
inline constexpr int32_t kResultFail = static_cast<int32_t>(0x80004005u);

struct DeviceModeSize {
    uint32_t width = 0;
    uint32_t height = 0;
};

// What the application shell and the game thread ask of the graphics
// device. The device lives in the render area and implements this.
class IDisplayDevice {
public:
    virtual ~IDisplayDevice() = default;

    // Window, width, height, then the buffer count, colour and depth
    // formats and the further set-up values the device defines.
    virtual bool Init(platform::WindowSystem* window, int width, int height, int buffers, int colourFormat,
                      int depthFormat, int a, int b, int c, int d) = 0;
    virtual bool IsReady() const = 0;
    virtual bool GetFullscreenState() const = 0;
    virtual int32_t SetFullscreenState(bool fullscreen) = 0;
    // Resizes the output target (0 keeps a side); with match set, the size
    // snaps to a listed display mode. Window thread.
    virtual int32_t Resize(bool match, int width, int height) = 0;
    // Game thread, after the window was resized.
    virtual bool ResizeBuffers(int width, int height, bool force) = 0;
    // 1 and unchanged when no mode is listed or none is large enough; 0
    // otherwise, the size snapped to the smallest mode covering it.
    virtual int SnapToDisplayMode(int& width, int& height) const = 0;
    // The display modes in the device's order.
    virtual std::vector<DeviceModeSize> GetDisplayModeSizes() const = 0;
    // Frees the device; the shell calls it when its window thread ends.
    virtual void Release() = 0;
};

} // namespace pel
