// What the back ends' swap chains share: description, target mode, full screen and back buffer.
#include "platform/gfx/swapchainbase.h"

#include "platform/window/pwindow.h"

namespace pel::gfx {

SwapChainBase::SwapChainBase(Device& device, const SwapChainDesc& desc)
    : m_device(device), m_desc(desc), m_target(desc.buffer)
{
}

// Each side is settled on its own: a request of 0 x 600 with a client area of 1280 x 720 gives
// 1280 x 600. Without a window, or with an empty client area, the fallback side is used.
SwapChainDesc SwapChainBase::Sized(const SwapChainDesc& desc, uint32_t fallbackWidth, uint32_t fallbackHeight)
{
    SwapChainDesc d = desc;
    if (d.buffer.width == 0 || d.buffer.height == 0) {
        const platform::Rect c = d.window ? d.window->GetClientRect() : platform::Rect{};
        if (d.buffer.width == 0) d.buffer.width = c.Width() > 0 ? uint32_t(c.Width()) : fallbackWidth;
        if (d.buffer.height == 0) d.buffer.height = c.Height() > 0 ? uint32_t(c.Height()) : fallbackHeight;
    }
    return d;
}

HResult SwapChainBase::Refuse(const char*, HResult r, const std::string&) { return r; }

HResult SwapChainBase::GetDesc(SwapChainDesc* out) const
{
    if (!out) return kInvalidArg;
    std::lock_guard<std::mutex> lock(m_mutex);
    *out = m_desc;
    return kOk;
}

HResult SwapChainBase::GetBuffer(uint32_t index, Ref<Texture2D>* out)
{
    if (!out) return kInvalidArg;
    // Cleared before the checks that follow, so a refused call leaves the caller with null and not
    // with an earlier buffer.
    out->reset();
    std::lock_guard<std::mutex> lock(m_mutex);
    // A discard chain gives access to buffer 0 only.
    if (index != 0 || !m_buffer) return Refuse("GetBuffer", kInvalidCall, "buffer " + std::to_string(index));
    *out = m_buffer;
    return kOk;
}

HResult SwapChainBase::GetFullscreenState(bool* fullscreen) const
{
    if (!fullscreen) return kInvalidArg;
    std::lock_guard<std::mutex> lock(m_mutex);
    *fullscreen = m_fullscreen;
    return kOk;
}

ModeDesc SwapChainBase::Target() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_target;
}

HResult SwapChainBase::MakeBuffer()
{
    TextureDesc t;
    t.width = m_desc.buffer.width;
    t.height = m_desc.buffer.height;
    t.format = m_desc.buffer.format;
    t.sample = m_desc.sample;
    t.bindFlags = kBindRenderTarget | kBindShaderResource;
    return m_device.CreateTexture2D(t, nullptr, &m_buffer);
}

HResult SwapChainBase::Resize(uint32_t count, uint32_t width, uint32_t height, Format format, uint32_t flags)
{
    // The chain itself holds one reference; a count above 1 means a caller still has one from
    // GetBuffer and would go on drawing into a buffer of the old size.
    if (m_buffer && m_buffer.use_count() > 1) {
        return Refuse("ResizeBuffers", kInvalidCall, "the back buffer is still referenced");
    }
    if (count > 16) return Refuse("ResizeBuffers", kInvalidCall, "more than 16 buffers");
    SwapChainDesc next = m_desc;
    // A count of 0 keeps the present number of buffers, as Format::Unknown below keeps the present
    // format.
    if (count) next.bufferCount = count;
    next.buffer.width = width;
    next.buffer.height = height;
    next = Sized(next, m_desc.buffer.width, m_desc.buffer.height);
    if (format != Format::Unknown) next.buffer.format = format;
    next.flags = flags;
    const SwapChainDesc old = m_desc;
    m_desc = next;
    // The old buffer is let go before the new one is made, so the two need not fit in memory
    // together. The price is that a failure has to make a buffer of the old description again.
    m_buffer.reset();
    const HResult r = MakeBuffer();
    if (Failed(r)) {
        m_desc = old;
        MakeBuffer();
    }
    return r;
}

ModeDesc SwapChainBase::StoreFullscreen(bool fullscreen)
{
    ModeDesc target;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_fullscreen = fullscreen;
        target = m_target;
    }
    // Called after the lock is released: the mutex is not recursive, so a window callback on this
    // thread that asked the chain for its state would otherwise deadlock.
    if (m_desc.window) m_desc.window->SetFullscreen(fullscreen, int32_t(target.width), int32_t(target.height));
    return target;
}

} // namespace pel::gfx
