// The graphics device: targets, letterbox and screen matrices, display modes, resizing, present.
#include "render/device/cdevice.h"

#include <cmath>
#include <cstring>
#include <new>

#include "geom/mathkit.h"
#include "platform/gfx/errorbox.h"
#include "platform/window/pwindow.h"
#include "render/device/cbuffer.h"
#include "render/shader/cshader.h"
#include "render/texture/ctexture.h"
#include "sys/mem/cmemmng.h"
#include "sys/base/log.h"

namespace pel {

namespace {

// Owns the graphics device, its swap chain and whatever is sized after the back buffer: views,
// depth targets, pixel-to-clip matrices and the letterbox rectangle. Init builds them in an order
// where later steps read earlier ones: device, context, sample count, mode list, swap chain,
// default states, targets. Size changes take two routes: ResizeTarget asks for an output size,
// optionally snapped to a listed mode, while ResizeBuffers drops the targets, resizes the chain
// and has CreateTargets rebuild them. State objects find the device through the singleton, so it
// must exist before they are created.
DisplayModeDesc FromGfx(const gfx::ModeDesc& m)
{
    DisplayModeDesc d;
    d.width = m.width;
    d.height = m.height;
    d.refreshNumerator = m.refreshNumerator;
    d.refreshDenominator = m.refreshDenominator;
    d.format = static_cast<uint32_t>(m.format);
    d.scanlineOrder = m.scanlineOrder;
    d.scaling = m.scaling;
    return d;
}

// A zero denominator gives 0 Hz instead of a division by zero. In ResizeTarget such a mode then
// lies 60 away from the wanted rate, so one with a nearer rate wins.
double RefreshRate(const DisplayModeDesc& m)
{
    return m.refreshDenominator ? static_cast<double>(m.refreshNumerator) / m.refreshDenominator : 0.0;
}

} // namespace

CDevice::CDevice() = default;

// Tears down in dependency order. ReleaseTargets unbinds through m_context, so it must run before
// the context is reset, and the states, textures and shaders go while the device still exists.
CDevice::~CDevice()
{
    m_swapChain.reset();
    ReleaseTargets();
    m_initialised = 0;
    ReleaseBlendStates();
    DestroyAllTextures();
    DeleteAllShaders();
    ReleaseSamplers();
    ReleaseDepthStates();
    m_defaultDepthState.Release();
    m_defaultRasterizer.Release();
    for (CBuffer*& b : m_sharedConstants) {
        delete b;
        b = nullptr;
    }
    m_context.reset();
    m_modes.clear();
    // Last: the context above lives in the device.
    m_device.reset();
}

// The matrix multiplies column vectors, so the offsets sit in column 3. For 640 x 480, pixel (320,
// 240) gives x = 2 * 320 / 640 - 1 = 0 and y = 1 - 2 * 240 / 480 = 0, the centre. Neither side may
// be 0.
Eigen::Matrix4f CDevice::MakeScreenMatrix(float width, float height)
{
    Eigen::Matrix4f m = Eigen::Matrix4f::Zero();
    m(0, 0) = 2.0f / width;
    m(1, 1) = -2.0f / height;
    m(2, 2) = 0.001f;
    m(0, 3) = -1.0f;
    m(1, 3) = 1.0f;
    m(3, 3) = 1.0f;
    return m;
}

bool CDevice::Init(platform::WindowSystem* window, int width, int height, int maxSamples, int colourFormat,
                   int depthFormat, int scaling, int bufferCount, int swapFlags, int options)
{
    if (m_initialised) {
        return true;
    }
    // Checked before any member changes, because the aspect below divides by the height.
    if (width <= 0 || height <= 0) {
        ReportError(gfx::kInvalidArg, "Init");
        return false;
    }
    m_window = window;
    m_width = static_cast<uint32_t>(width);
    m_height = static_cast<uint32_t>(height);
    m_widthF = static_cast<float>(width);
    m_heightF = static_cast<float>(height);
    // Set here and not touched by later resizes. This is the shape the letterbox keeps when the
    // window takes another one.
    m_designAspect = m_widthF / m_heightF;
    m_colourFormat = static_cast<uint32_t>(colourFormat);
    m_depthFormat = static_cast<uint32_t>(depthFormat);
    m_targetWidth = width;
    m_targetHeight = height;

    gfx::HResult r = gfx::CreateDevice(gfx::DriverType::Hardware, &m_device);
    if (gfx::Failed(r)) {
        // WARP is Direct3D's software rasterizer, tried when no hardware device can be created.
        r = gfx::CreateDevice(gfx::DriverType::Warp, &m_device);
    }
    if (gfx::Failed(r) || !m_device) {
        // With neither driver there is nothing to draw with.
        m_device.reset();
        ReportError(r, "D3D11CreateDevice");
        return false;
    }
    m_context = std::make_unique<CContext>(m_device->GetImmediateContext());
    {
        const std::vector<uint8_t> zeros(kSharedConstantBytes, 0);
        for (CBuffer*& b : m_sharedConstants) {
            if (!b) {
                // With nothrow a failed allocation leaves a null slot in the array instead of
                // throwing out of Init.
                b = new (std::nothrow) CBuffer(CBuffer::kConstant, gfx::Usage::Default, kSharedConstantBytes, 0,
                                               zeros.data());
            }
        }
    }

    if (options & 1) {
        m_sampleCount = 1;
        m_sampleQuality = 0;
    } else {
        m_sampleCount = 0;
        m_sampleQuality = 0;
        // Zero or less means no limit of the caller's own; either way the search stops at 32.
        uint32_t limit = maxSamples <= 0 ? 32u : static_cast<uint32_t>(maxSamples);
        limit = std::min(limit, 32u);
        // Tries powers of two and keeps the last one supported, so the largest wins even if a
        // smaller count is missing. A maximum of 6 tests 1, 2 and 4.
        for (uint32_t n = 1; n <= limit; n *= 2) {
            uint32_t levels = 0;
            if (gfx::Succeeded(m_device->CheckMultisampleQualityLevels(gfx::Format::D24_Unorm_S8_Uint, n, &levels)) &&
                levels > 0) {
                m_sampleCount = n;
                // Quality levels count from 0, so the highest valid one is the reported number
                // less one.
                m_sampleQuality = levels - 1;
            }
        }
        if (m_sampleCount == 0) {
            // No count at all would make every target fail; one sample always works.
            m_sampleCount = 1;
        }
    }

    m_modes.clear();
    // The window's display knows its own modes; without one, the output's.
    std::vector<platform::DisplayModeInfo> own;
    if (window) own = window->GetDisplayModes();
    for (const platform::DisplayModeInfo& m : own) {
        DisplayModeDesc d;
        d.width = static_cast<uint32_t>(m.width);
        d.height = static_cast<uint32_t>(m.height);
        // A display that reports no rate is listed at 60 Hz. The denominator keeps its default of
        // 1, so the numerator is the rate in Hz.
        d.refreshNumerator = m.refreshHz > 0 ? static_cast<uint32_t>(m.refreshHz) : 60;
        d.format = static_cast<uint32_t>(colourFormat);
        m_modes.push_back(d);
    }
    std::vector<gfx::ModeDesc> modes;
    // The output is asked only when the window gave no modes, so the list never mixes the two
    // sources.
    if (m_modes.empty() && gfx::Succeeded(m_device->GetOutputModes(static_cast<gfx::Format>(colourFormat), &modes))) {
        for (const gfx::ModeDesc& m : modes) {
            m_modes.push_back(FromGfx(m));
        }
    }

    gfx::SwapChainDesc sc;
    sc.buffer.width = m_width;
    sc.buffer.height = m_height;
    sc.buffer.refreshNumerator = 60;
    sc.buffer.refreshDenominator = 1;
    sc.buffer.format = static_cast<gfx::Format>(colourFormat);
    sc.buffer.scanlineOrder = 0;
    sc.buffer.scaling = static_cast<uint32_t>(scaling);
    sc.sample = gfx::SampleDesc{m_sampleCount, m_sampleQuality};
    sc.bufferUsage = gfx::kUsageRenderTargetOutput;
    sc.bufferCount = static_cast<uint32_t>(bufferCount);
    sc.window = window;
    // The chain starts windowed; SetFullscreenState switches it afterwards.
    sc.windowed = true;
    sc.swapEffect = gfx::kSwapEffectDiscard;
    sc.flags = static_cast<uint32_t>(swapFlags);
    r = m_device->CreateSwapChain(sc, &m_swapChain);
    if (gfx::Failed(r)) {
        ReportError(r, "CreateSwapChain");
        // m_initialised is still 0 here, so IsReady stays false and the resize and full-screen
        // calls keep returning failure.
        return false;
    }
    if (options & 2) {
        m_swapChain->MakeWindowAssociation(gfx::kAssocNoWindowChanges | gfx::kAssocNoAltEnter);
    }

    RasterizerDesc rd;
    // Reads m_sampleCount through the singleton to choose the multisample flag, so the sample
    // search must be finished by now.
    CRasterizerState::InitDefaultDesc(rd);
    m_defaultRasterizer.Create(rd);
    DepthDesc dd;
    dd.depthTest = 1;
    dd.depthWrite = 1;
    // These are the engine's codes, translated by ToCompare: 2 is LessEqual for depth, 7 is Always
    // for both stencil faces.
    dd.depthCompare = 2;
    dd.frontCompare = dd.backCompare = 7;
    m_defaultDepthState.Create(dd);
    m_defaultRasterizer.Apply(*m_context);
    m_defaultDepthState.Apply(*m_context);

    // Needs the swap chain for the back-buffer view and the context for binding, so it follows
    // both.
    CreateTargets(m_width, m_height);

    m_initialised = 1;
    CreateBlendStates();
    CreateSamplers();
    CreateDepthStates();
    SetRandomSeed(123456789, 362436069, 521288629, 88675123);
    return true;
}

// Builds everything that depends on the back-buffer size and binds it. The old targets must have
// been released first: m_defaultDepth is overwritten here without being deleted.
bool CDevice::CreateTargets(uint32_t width, uint32_t height)
{
    gfx::Ref<gfx::Texture2D> buffer;
    uint32_t bw = width, bh = height;
    if (m_swapChain && gfx::Succeeded(m_swapChain->GetBuffer(0, &buffer))) {
        m_device->CreateRenderTargetView(buffer, nullptr, &m_backBufferView);
        // The buffer's own size may differ from the request. DXGI, for one, takes the window's
        // client size when asked to resize to 0 x 0.
        bw = buffer->GetDesc().width;
        bh = buffer->GetDesc().height;
        buffer.reset();
    }
    // A zero size (a minimised window) takes the buffer's, so no matrix
    // divides by zero.
    if (width == 0 || height == 0) {
        width = bw;
        height = bh;
    }
    m_width = width;
    m_height = height;
    m_widthF = static_cast<float>(width);
    m_heightF = static_cast<float>(height);

    m_defaultDepth = new CTexture();
    // Uses the buffer's size and not the requested one, because Direct3D wants the colour and
    // depth views bound together to match in size.
    m_defaultDepth->CreateTarget(bw, bh, m_depthFormat, "DefaultDepthRender");
    if (m_depthResolveWanted) {
        CreateDepthResolveTargets();
    }
    // Comes after the back-buffer view and the default depth exist, since it binds both.
    BindBackBuffer(*m_context, false);
    m_context->SetFullViewport();

    m_screenMatrix = MakeScreenMatrix(m_widthF, m_heightF);
    m_centredScreenMatrix = m_screenMatrix;
    // Without the offsets pixel (0, 0) lands in the middle of the screen. The scale is unchanged,
    // so in a 640-wide target x = 320 is the right edge and x = -320 the left.
    m_centredScreenMatrix(0, 3) = 0.0f;
    m_centredScreenMatrix(1, 3) = 0.0f;
    m_aspect = m_widthF / m_heightF;
    UpdateLetterbox();
    return true;
}

void CDevice::CreateDepthResolveTargets()
{
    // Remembers the wish, so that CreateTargets builds this pair again after each resize.
    m_depthResolveWanted = 1;
    delete m_depthPreResolve;
    delete m_depthResolve;
    m_depthPreResolve = new CTexture();
    m_depthPreResolve->CreateTarget(m_width, m_height, 41, "DepthRender-PreResolve");
    // The resolved copy is a plain single-sample texture.
    m_depthResolve = new CTexture();
    gfx::TextureDesc desc;
    desc.width = m_width;
    desc.height = m_height;
    desc.format = gfx::Format::R32_Float;
    desc.bindFlags = gfx::kBindShaderResource;
    if (gfx::Succeeded(m_device->CreateTexture2D(desc, nullptr, &m_depthResolve->m_texture)) &&
        gfx::Succeeded(m_device->CreateShaderResourceView(m_depthResolve->m_texture, nullptr,
                                                          &m_depthResolve->m_resourceView))) {
        // The texture is built by hand and not by CreateTarget, so its size and format fields are
        // filled in here, and only once both the texture and its view exist.
        m_depthResolve->m_width = m_width;
        m_depthResolve->m_height = m_height;
        m_depthResolve->m_format = 41;
        RegisterTextureName(m_depthResolve, "DepthRender-Resolve");
    }
}

// Drops the references to the back buffer and deletes the size-dependent textures. The pointers
// are nulled, so a second call finds nothing to delete. m_sceneDepth is left alone, as it is not
// owned.
void CDevice::ReleaseTargets()
{
    if (m_context) {
        // Unbinds on the graphics context first, since a bound view keeps its resource alive. The
        // references that CContext recorded are cleared for the same reason.
        m_context->GetContext()->SetRenderTargets(0, nullptr, nullptr);
        for (auto& v : m_context->m_targetViews) v.reset();
        m_context->m_depthView.reset();
        m_context->m_targetCount = 0;
    }
    m_backBufferView.reset();
    delete m_defaultDepth;
    m_defaultDepth = nullptr;
    delete m_depthPreResolve;
    m_depthPreResolve = nullptr;
    delete m_depthResolve;
    m_depthResolve = nullptr;
}

CTexture* CDevice::GetSceneDepth() const
{
    if (m_sceneDepth) return m_sceneDepth;
    if (m_depthResolve) return m_depthResolve;
    return m_defaultDepth;
}

// Takes the client area of the window, or the back-buffer size when there is no live window. A
// side that is not positive becomes 0, which UpdateLetterboxForClient replaces.
void CDevice::UpdateLetterbox()
{
    uint32_t cw = m_width, ch = m_height;
    if (m_window && m_window->WindowExists()) {
        const platform::Rect c = m_window->GetClientRect();
        cw = c.Width() > 0 ? static_cast<uint32_t>(c.Width()) : 0;
        ch = c.Height() > 0 ? static_cast<uint32_t>(c.Height()) : 0;
    }
    UpdateLetterboxForClient(cw, ch);
}

void CDevice::UpdateLetterboxForClient(uint32_t cw, uint32_t ch)
{
    // A client area without size (minimised) is taken as the back buffer's.
    if (cw == 0 || ch == 0) {
        cw = m_width;
        ch = m_height;
    }
    m_clientWidth = cw;
    m_clientHeight = ch;
    const float fw = static_cast<float>(cw), fh = static_cast<float>(ch);
    const float a = m_designAspect;
    float x, y, w, h;
    // A client wider than the design gets bars left and right, otherwise top and bottom. At 4:3 a
    // 1920 x 1080 client gives w = 1440, h = 1080, x = 240, y = 0.
    if (fw / fh > a) {
        w = fh * a;
        h = fh;
        x = (fw - w) * 0.5f;
        y = 0.0f;
    } else {
        w = fw;
        h = fw / a;
        x = 0.0f;
        y = (fh - h) * 0.5f;
    }
    // Converts from client pixels to back-buffer pixels, each axis on its own. With a 1280 x 720
    // buffer behind that 1920 x 1080 client the factor is 2/3, so x = 160, w = 960 and h = 720.
    if (m_width != cw) {
        const float s = m_widthF / fw;
        x *= s;
        w *= s;
    }
    if (m_height != ch) {
        const float s = m_heightF / fh;
        y *= s;
        h *= s;
    }
    m_letterboxX = x;
    m_letterboxY = y;
    m_letterboxWidth = w;
    m_letterboxHeight = h;
    // Built from the scaled size, so its input coordinates are back-buffer pixels counted from the
    // letterbox's own corner.
    m_letterboxMatrix = MakeScreenMatrix(w, h);
}

bool CDevice::GetFullscreenState() const
{
    bool fullscreen = false;
    if (m_swapChain) {
        m_swapChain->GetFullscreenState(&fullscreen);
    }
    return fullscreen;
}

int32_t CDevice::SetFullscreenState(bool fullscreen)
{
    if (!m_initialised || !m_swapChain) {
        return kResultFail;
    }
    return m_swapChain->SetFullscreenState(fullscreen);
}

int32_t CDevice::Resize(bool match, int width, int height)
{
    if (!m_initialised || !m_swapChain) {
        return kResultFail;
    }
    // Each side left 0 keeps the target's.
    return ResizeTarget(match, width != 0 ? width : m_targetWidth, height != 0 ? height : m_targetHeight);
}

// Asks the swap chain for a new output size; the back buffers are the business of ResizeBuffers.
// Snapping works in two passes: first the size is settled, then the refresh rate among the modes
// of that size.
int32_t CDevice::ResizeTarget(bool snap, int width, int height)
{
    if (!m_swapChain) {
        return kResultFail;
    }
    gfx::SwapChainDesc desc;
    m_swapChain->GetDesc(&desc);
    // Starts from the current description, so format, scaling and scanline order carry over, and
    // so does the size unless both sides are positive.
    gfx::ModeDesc mode = desc.buffer;
    if (width > 0 && height > 0) {
        mode.width = static_cast<uint32_t>(width);
        mode.height = static_cast<uint32_t>(height);
    }
    mode.refreshNumerator = 60;
    mode.refreshDenominator = 1;
    if (snap) {
        bool exact = false;
        const DisplayModeDesc* best = nullptr;
        uint64_t bestArea = UINT64_MAX;
        for (const DisplayModeDesc& m : m_modes) {
            if (m.width == mode.width && m.height == mode.height) {
                exact = true;
                break;
            }
            // Only modes larger on both sides qualify, and the smallest area wins. For 1000 x 700
            // among 1024 x 768 and 1280 x 720, the areas are 786432 and 921600, so 1024 x 768 is
            // taken.
            if (m.width > mode.width && m.height > mode.height) {
                const uint64_t area = static_cast<uint64_t>(m.width) * m.height;
                if (area < bestArea) {
                    bestArea = area;
                    best = &m;
                }
            }
        }
        if (!exact && best) {
            mode.width = best->width;
            mode.height = best->height;
        }
        // A negative distance means nothing found yet. The mode nearest 60 Hz wins and the first
        // one wins a tie: 60000/1001 is about 0.06 away and beats 75. If no mode has this size,
        // 60/1 stays.
        double bestDistance = -1.0;
        for (const DisplayModeDesc& m : m_modes) {
            if (m.width == mode.width && m.height == mode.height) {
                const double d = std::fabs(RefreshRate(m) - 60.0);
                if (bestDistance < 0.0 || d < bestDistance) {
                    bestDistance = d;
                    mode.refreshNumerator = m.refreshNumerator;
                    mode.refreshDenominator = m.refreshDenominator;
                }
            }
        }
    }
    // Recorded after snapping and before the call, so Resize reuses the adjusted size when it is
    // given 0 for a side.
    m_targetWidth = static_cast<int>(mode.width);
    m_targetHeight = static_cast<int>(mode.height);
    return m_swapChain->ResizeTarget(mode);
}

bool CDevice::ResizeBuffers(int width, int height, bool force)
{
    if (!m_initialised || !m_swapChain) {
        return false;
    }
    if (width < 0 || height < 0) {
        return false;
    }
    // The unchanged case keeps the current targets. Force skips this test and rebuilds them at the
    // same size.
    if (!force && static_cast<uint32_t>(width) == m_width && static_cast<uint32_t>(height) == m_height) {
        return true;
    }
    gfx::SwapChainDesc desc;
    // Read so that the buffer count and flags are passed on unchanged; only the size is new.
    m_swapChain->GetDesc(&desc);
    // DXGI refuses to resize while references to the old buffers exist, so the views must go
    // before the call.
    ReleaseTargets();
    const gfx::HResult r = m_swapChain->ResizeBuffers(desc.bufferCount, static_cast<uint32_t>(width),
                                                      static_cast<uint32_t>(height),
                                                      static_cast<gfx::Format>(m_colourFormat), desc.flags);
    if (gfx::Failed(r)) {
        ReportError(r, "ResizeBuffers");
    }
    // Runs after a failed resize too, because ReleaseTargets has already removed the views and the
    // depth target.
    CreateTargets(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    return true;
}

// Uses the same size rule as ResizeTarget, but writes the result back to the caller and leaves the
// refresh rate out. The sides are compared as 64-bit signed values, so a negative input is not
// turned into a huge unsigned one.
int CDevice::FindDisplayMode(int& width, int& height) const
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
            const uint64_t area = static_cast<uint64_t>(m.width) * m.height;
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

// Keeps the order of m_modes and drops no duplicates, so a size listed at several refresh rates
// appears once for each.
std::vector<DeviceModeSize> CDevice::GetDisplayModeSizes() const
{
    std::vector<DeviceModeSize> sizes;
    sizes.reserve(m_modes.size());
    for (const DisplayModeDesc& m : m_modes) {
        sizes.push_back(DeviceModeSize{m.width, m.height});
    }
    return sizes;
}

// Deletes the singleton itself, so it must have come from new, as in GetDevice, and no pointer to
// it may be used afterwards.
void CDevice::Release() { delete this; }

void CDevice::Present()
{
    // Counts calls, not results: the number rises even without a swap chain.
    ++m_presents;
    if (m_swapChain) {
        // Interval 0 presents without waiting for the vertical blank; with m_vsync set,
        // m_syncInterval is used.
        m_swapChain->Present(m_vsync ? static_cast<uint32_t>(m_syncInterval) : 0u, 0);
    }
}

// Copies the picture into a staging texture, maps that for reading and packs the rows. The output
// parameters are written only on success.
uint8_t* CDevice::ReadBackColor(uint32_t& byteSize, uint32_t& width, uint32_t& height, uint8_t* buffer,
                                std::size_t capacity)
{
    if (!m_device || !m_context) {
        return nullptr;
    }
    CTexture* named = FindTexture("ColorRender-Resolve");
    // The lookup can hand back the fallback texture, which is not the scene picture, so it is
    // ruled out here.
    const bool useNamed = named && named != GetTextureFallback() && named->m_texture;

    gfx::TextureDesc desc;
    desc.width = m_width;
    desc.height = m_height;
    desc.mipLevels = 1;
    desc.arraySize = 1;
    desc.format = gfx::Format::R8G8B8A8_Unorm;
    // Only a staging texture can be mapped for reading, hence the copy from the GPU resource.
    desc.usage = gfx::Usage::Staging;
    desc.cpuAccess = gfx::kCpuAccessRead;
    gfx::Ref<gfx::Texture2D> staging;
    if (gfx::Failed(m_device->CreateTexture2D(desc, nullptr, &staging))) {
        return nullptr;
    }
    gfx::Context* c = m_context->GetContext();
    if (useNamed) {
        c->CopyResource(staging, named->m_texture);
    } else if (m_backBufferView) {
        c->CopyResource(staging, m_backBufferView->GetResource());
    }
    gfx::MappedSubresource mapped;
    // Map waits until the copy is done. From here on each way out must unmap.
    if (gfx::Failed(c->Map(staging, 0, gfx::MapType::Read, 0, &mapped))) {
        return nullptr;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(m_width) * 4;
    const std::size_t total = rowBytes * m_height;
    uint8_t* out = buffer;
    if (out && capacity < total) {
        // The caller's buffer cannot hold the picture.
        c->Unmap(staging, 0);
        return nullptr;
    }
    if (!out) {
        out = static_cast<uint8_t*>(HeapAllocLocked(total));
        if (!out) {
            c->Unmap(staging, 0);
            return nullptr;
        }
    }
    const auto* src = static_cast<const uint8_t*>(mapped.data);
    for (uint32_t y = 0; y < m_height; ++y) {
        // Rows in the mapping may be padded, so source and output advance by different steps. At
        // width 100 a row is 400 bytes; with a pitch of 512, row 2 is read at 1024 and written at
        // 800.
        std::memcpy(out + y * rowBytes, src + static_cast<std::size_t>(y) * mapped.rowPitch, rowBytes);
    }
    c->Unmap(staging, 0);
    byteSize = static_cast<uint32_t>(total);
    width = m_width;
    height = m_height;
    return out;
}

int CDevice::ReportError(gfx::HResult result, const std::string& label)
{
    const std::string text = label + "\r\n" + gfx::DescribeResult(result);
    pel::log::Line("CDevice Error", "%s: %s (0x%08X)", label.c_str(), gfx::DescribeResult(result),
                 static_cast<uint32_t>(result));
    return platform::ShowErrorBox(m_window, "CDevice Error", text) ? 1 : 0;
}

// Creates the object only. The graphics device inside it stays null until Init succeeds in making
// one.
CDevice* GetDevice()
{
    CDevice* device = CDevice::GetInstance();
    if (!device) {
        // Constructing it sets the instance.
        device = new CDevice();
    }
    return device;
}

bool HasDevice() { return CDevice::GetInstance() != nullptr; }

// Never creates the singleton, unlike GetDevice. The render states rely on the null result to
// report failure when there is no device.
gfx::Device* GetGfxDevice()
{
    CDevice* device = CDevice::GetInstance();
    return device ? device->GetGfxDevice() : nullptr;
}

} // namespace pel
