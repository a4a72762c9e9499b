#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <Eigen/Core>

#include "platform/gfx/gfxdevice.h"
#include "render/device/ccontext.h"
#include "render/device/renderstate.h"
#include "sys/app/idisplaydevice.h"
#include "sys/csingleton.h"

namespace pel {

class CBuffer;
class CTexture;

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

// The engine's one graphics device: the device and immediate context, the
// swap chain of the game window, the back-buffer view, the default depth
// target, the sample settings every target shares, the display modes, and
// the 2-D projection matrices with the letterbox rectangle through which
// the fixed-aspect picture sits in the window.
//
// Matrices map pixel coordinates (origin top left, y down) to clip space:
// (x, y, z) goes to (2x/W - 1, 1 - 2y/H, z/1000).
class alignas(32) CDevice final : public CSingleton<CDevice>, public IDisplayDevice {
public:
    CDevice();
    ~CDevice() override;

    // window, width, height, maximum sample count, colour format, depth
    // format, scaling, buffer count, swap-chain flags, options (bit 0:
    // single-sampled; bit 1: the layer leaves window changes and the
    // full-screen key chord to the shell). The window may be null (an
    // off-screen chain). True when ready; at once when already ready.
    bool Init(platform::WindowSystem* window, int width, int height, int maxSamples, int colourFormat,
              int depthFormat, int scaling, int bufferCount, int swapFlags, int options) override;
    bool IsReady() const override { return m_initialised != 0; }
    bool GetFullscreenState() const override;
    int32_t SetFullscreenState(bool fullscreen) override;
    // Message 1127 on the window thread: ResizeTarget.
    int32_t Resize(bool match, int width, int height) override;
    // Game thread: the buffer resize (0 keeps nothing: the size is used as given).
    bool ResizeBuffers(int width, int height, bool force) override;
    int SnapToDisplayMode(int& width, int& height) const override { return FindDisplayMode(width, height); }
    std::vector<DeviceModeSize> GetDisplayModeSizes() const override;
    void Release() override;

    void BeginFrame() {}
    // The shared constant buffers, zero-filled and the largest a constant
    // buffer can be, made once by Init. Each frame binds them at registers
    // 0-2 of every stage so that a register no pass wrote reads zeros.
    static constexpr uint32_t kSharedConstantCount = 3;
    static constexpr uint32_t kSharedConstantBytes = 65536;
    CBuffer* const* GetSharedConstants() const { return m_sharedConstants; }
    // Present thread.
    void Present();
    // The back buffers for W x H; with force off an unchanged size does
    // nothing. Game thread, between frames.
    bool Resize(int width, int height, bool force) { return ResizeBuffers(width, height, force); }
    // The output target: W x H (0 keeps the described size) at 60 Hz; with
    // snap the size and refresh rate come from the listed modes.
    int32_t ResizeTarget(bool snap, int width, int height);
    // 0 with an exact or the smallest strictly larger mode (written back),
    // 1 with no mode or none large enough (unchanged).
    int FindDisplayMode(int& width, int& height) const;
    // Copies "ColorRender-Resolve", else the back buffer, as RGBA rows of
    // width x 4 bytes. With `buffer` given it must hold `capacity` bytes;
    // a smaller one gives null. Without it a new block of the engine heap
    // is returned (free it with HeapFreeLocked). Null on failure.
    uint8_t* ReadBackColor(uint32_t& byteSize, uint32_t& width, uint32_t& height, uint8_t* buffer = nullptr,
                           std::size_t capacity = 0);
    // The error report: one line on standard error and, over a desktop
    // window, a box captioned "CDevice Error".
    int ReportError(gfx::HResult result, const std::string& label);

    // The letterbox for the window's client area and the design aspect.
    void UpdateLetterbox();
    // The same for a given client size.
    void UpdateLetterboxForClient(uint32_t clientWidth, uint32_t clientHeight);

    CContext* GetContext() const { return m_context.get(); }
    gfx::Device* GetGfxDevice() const { return m_device.get(); }
    const gfx::Ref<gfx::SwapChain>& GetSwapChain() const { return m_swapChain; }
    const gfx::Ref<gfx::RenderTargetView>& GetBackBufferView() const { return m_backBufferView; }
    CTexture* GetDefaultDepth() const { return m_defaultDepth; }
    // The scene depth: the pre-pass target when set, else the depth
    // resolve target when there is one, else the default depth target.
    CTexture* GetSceneDepth() const;

    const std::vector<DisplayModeDesc>& GetDisplayModes() const { return m_modes; }
    void SetDisplayModes(std::vector<DisplayModeDesc> modes) { m_modes = std::move(modes); }
    int GetWidth() const { return static_cast<int>(m_width); }
    int GetHeight() const { return static_cast<int>(m_height); }
    // The size the output target was last asked for.
    int GetTargetWidth() const { return m_targetWidth; }
    int GetTargetHeight() const { return m_targetHeight; }
    uint64_t GetPresentCount() const { return m_presents.load(); }

    // Public fields the drawing code reads.
    Eigen::Matrix4f m_screenMatrix = Eigen::Matrix4f::Identity();
    Eigen::Matrix4f m_centredScreenMatrix = Eigen::Matrix4f::Identity();
    uint32_t m_width = 640;
    uint32_t m_height = 480;
    float m_widthF = 640.0f;
    float m_heightF = 480.0f;
    uint32_t m_clientWidth = 640;
    uint32_t m_clientHeight = 480;
    float m_designAspect = 4.0f / 3.0f;
    float m_letterboxX = 0.0f;
    float m_letterboxY = 0.0f;
    float m_letterboxWidth = 0.0f;
    float m_letterboxHeight = 0.0f;
    Eigen::Matrix4f m_letterboxMatrix = Eigen::Matrix4f::Identity();
    uint32_t m_colourFormat = 28;
    uint32_t m_depthFormat = 45;
    float m_aspect = 1.0f;
    uint8_t m_initialised = 0;
    // Set by the options.
    uint8_t m_vsync = 1;
    uint8_t m_depthResolveWanted = 0;
    int m_syncInterval = 1;
    uint32_t m_sampleCount = 1;
    uint32_t m_sampleQuality = 0;
    CTexture* m_sceneDepth = nullptr; // not owned

    // Builds the screen matrix for a W x H area.
    static Eigen::Matrix4f MakeScreenMatrix(float width, float height);

private:
    bool CreateTargets(uint32_t width, uint32_t height);
    void ReleaseTargets();
    void CreateDepthResolveTargets();

    platform::WindowSystem* m_window = nullptr;
    gfx::Ref<gfx::Device> m_device;
    gfx::Ref<gfx::SwapChain> m_swapChain;
    gfx::Ref<gfx::RenderTargetView> m_backBufferView;
    std::unique_ptr<CContext> m_context;
    std::vector<DisplayModeDesc> m_modes;
    CTexture* m_defaultDepth = nullptr;
    CTexture* m_depthPreResolve = nullptr;
    CTexture* m_depthResolve = nullptr;
    CBuffer* m_sharedConstants[kSharedConstantCount] = {}; // owned
    CRasterizerState m_defaultRasterizer;
    CDepthState m_defaultDepthState;
    int m_targetWidth = 0;
    int m_targetHeight = 0;
    std::atomic<uint64_t> m_presents{0}; // written by the present thread
};

// The device singleton, created on first use.
CDevice* GetDevice();
// Whether it exists, without creating it.
bool HasDevice();
// The graphics device of the singleton; null before it is initialised.
gfx::Device* GetGfxDevice();

} // namespace pel
