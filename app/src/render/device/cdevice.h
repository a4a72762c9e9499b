#pragma once

#include <cstdint>
#include <vector>

#include "sys/app/idisplaydevice.h"

namespace pel {

// One display mode of the output.
struct DisplayModeDesc {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t refreshNumerator = 60;
    uint32_t refreshDenominator = 1;
    uint32_t format = 28;
    uint32_t scanlineOrder = 0;
    uint32_t scaling = 0;
};

// The graphics device. For now a null device: it draws nothing, reports
// itself ready once initialised and offers a fixed list of display modes;
// full-screen changes go to the window.
class alignas(32) CDevice final : public IDisplayDevice {
public:
    CDevice();
    ~CDevice() override;

    bool Init(platform::WindowSystem* window, int width, int height, int buffers, int colourFormat, int depthFormat,
              int a, int b, int c, int d) override;
    bool IsReady() const override { return m_ready; }
    bool GetFullscreenState() const override { return m_fullscreen; }
    int32_t SetFullscreenState(bool fullscreen) override;
    int32_t Resize(bool match, int width, int height) override;
    bool ResizeBuffers(int width, int height, bool force) override;
    int SnapToDisplayMode(int& width, int& height) const override;
    std::vector<DeviceModeSize> GetDisplayModeSizes() const override;
    void Release() override;

    // No drawing yet: a present only counts.
    void Present();

    const std::vector<DisplayModeDesc>& GetDisplayModes() const { return m_modes; }
    void SetDisplayModes(std::vector<DisplayModeDesc> modes) { m_modes = std::move(modes); }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetTargetWidth() const { return m_targetWidth; }
    int GetTargetHeight() const { return m_targetHeight; }
    uint64_t GetPresentCount() const { return m_presents; }

    // Set by the options.
    uint8_t m_vsync = 1;
    int m_syncInterval = 1;

private:
    platform::WindowSystem* m_window = nullptr;
    bool m_ready = false;
    bool m_fullscreen = false;
    int m_width = 0;
    int m_height = 0;
    int m_targetWidth = 0;
    int m_targetHeight = 0;
    uint64_t m_presents = 0;
    std::vector<DisplayModeDesc> m_modes;
};

// The device singleton, created on first use.
CDevice* GetDevice();
// Whether it exists, without creating it.
bool HasDevice();

} // namespace pel
