#pragma once

#include <mutex>
#include <string>

#include "platform/gfx/gfxdevice.h"

namespace pel::gfx {

// What the back ends' swap chains share: the description, the target mode,
// the full-screen flag and the one back buffer of a discard chain, made by
// the chain's device.
class SwapChainBase : public SwapChain {
public:
    SwapChainBase(Device& device, const SwapChainDesc& desc);

    HResult GetDesc(SwapChainDesc* out) const override;
    HResult GetBuffer(uint32_t index, Ref<Texture2D>* out) override;
    HResult GetFullscreenState(bool* fullscreen) const override;
    ModeDesc Target() const;

    // A description as the chain takes it: a side of 0 from the window's
    // client area, else `fallback`.
    static SwapChainDesc Sized(const SwapChainDesc& desc, uint32_t fallbackWidth, uint32_t fallbackHeight);

protected:
    // A refusal of `call`: `r`, after the back end's report of it.
    virtual HResult Refuse(const char* call, HResult r, const std::string& why);
    // Under m_mutex.
    HResult MakeBuffer();
    // The buffer resize under m_mutex: refused while the back buffer is
    // held elsewhere; when the new buffer cannot be made the old
    // description and a buffer of it stay.
    HResult Resize(uint32_t count, uint32_t width, uint32_t height, Format format, uint32_t flags);
    // Stores the state and sets the window's; returns the target mode.
    ModeDesc StoreFullscreen(bool fullscreen);

    Device& m_device;
    mutable std::mutex m_mutex;
    SwapChainDesc m_desc;
    ModeDesc m_target;
    bool m_fullscreen = false;
    Ref<Texture2D> m_buffer;
};

} // namespace pel::gfx
