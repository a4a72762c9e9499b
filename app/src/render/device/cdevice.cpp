#include "render/device/cdevice.h"

#include <cstdint>

#include "platform/window/pwindow.h"

namespace pel {

namespace {

CDevice* g_device = nullptr;

// What a common desktop output lists.
std::vector<DisplayModeDesc> DefaultModes()
{
    const uint32_t sizes[][2] = {{800, 600},   {1024, 768},  {1280, 720},  {1280, 1024},
                                 {1366, 768},  {1600, 900},  {1920, 1080}, {2560, 1440}};
    std::vector<DisplayModeDesc> modes;
    for (const auto& s : sizes) {
        DisplayModeDesc d;
        d.width = s[0];
        d.height = s[1];
        modes.push_back(d);
    }
    return modes;
}

} // namespace

CDevice::CDevice() : m_modes(DefaultModes()) {}

CDevice::~CDevice()
{
    if (g_device == this) {
        g_device = nullptr;
    }
}

bool CDevice::Init(platform::WindowSystem* window, int width, int height, int, int, int, int, int, int, int)
{
    m_window = window;
    m_width = width;
    m_height = height;
    m_targetWidth = width;
    m_targetHeight = height;
    m_ready = true;
    return true;
}

int32_t CDevice::SetFullscreenState(bool fullscreen)
{
    if (!m_ready) {
        return kResultFail;
    }
    m_fullscreen = fullscreen;
    if (m_window) {
        m_window->SetFullscreen(fullscreen, m_targetWidth, m_targetHeight);
    }
    return kResultOk;
}

int32_t CDevice::Resize(bool match, int width, int height)
{
    if (!m_ready) {
        return kResultFail;
    }
    int w = width != 0 ? width : m_targetWidth;
    int h = height != 0 ? height : m_targetHeight;
    if (match) {
        SnapToDisplayMode(w, h);
    }
    m_targetWidth = w;
    m_targetHeight = h;
    return kResultOk;
}

bool CDevice::ResizeBuffers(int width, int height, bool force)
{
    if (!m_ready) {
        return false;
    }
    if (!force && width == m_width && height == m_height) {
        return true;
    }
    m_width = width;
    m_height = height;
    return true;
}

int CDevice::SnapToDisplayMode(int& width, int& height) const
{
    if (m_modes.empty()) {
        return 1;
    }
    const DisplayModeDesc* best = nullptr;
    uint64_t bestArea = UINT64_MAX;
    for (const DisplayModeDesc& m : m_modes) {
        if (static_cast<int64_t>(m.width) == width && static_cast<int64_t>(m.height) == height) {
            return 0;
        }
        if (static_cast<int64_t>(m.width) > width && static_cast<int64_t>(m.height) > height) {
            uint64_t area = static_cast<uint64_t>(m.width) * m.height;
            if (area < bestArea) {
                bestArea = area;
                best = &m;
            }
        }
    }
    if (!best) {
        return 1;
    }
    width = static_cast<int>(best->width);
    height = static_cast<int>(best->height);
    return 0;
}

std::vector<DeviceModeSize> CDevice::GetDisplayModeSizes() const
{
    std::vector<DeviceModeSize> sizes;
    sizes.reserve(m_modes.size());
    for (const DisplayModeDesc& m : m_modes) {
        sizes.push_back(DeviceModeSize{m.width, m.height});
    }
    return sizes;
}

void CDevice::Release() { delete this; }

void CDevice::Present() { ++m_presents; }

CDevice* GetDevice()
{
    if (!g_device) {
        g_device = new CDevice();
    }
    return g_device;
}

bool HasDevice() { return g_device != nullptr; }

} // namespace pel
