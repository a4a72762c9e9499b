#pragma once

#include <atomic>

#include "render/manager/crtmanager.h"
#include "sys/csingleton.h"

// The screen capture: after a present, copies the screen into the capture
// slot's target when a capture was asked for. Nothing creates it until the
// renderer's screen render exists; the present thread skips it meanwhile.
class CRenderScreenShot : public pel::CSingleton<CRenderScreenShot> {
public:
    // Until the screen pass hands over its own holder, the capture takes a
    // screen-sized colour target of the pool and keeps it.
    struct CaptureSlot {
        RenderTargetHolder target{0, 28};
    };

    CRenderScreenShot() = default;
    ~CRenderScreenShot() override = default;

    CaptureSlot& GetCaptureSlot() { return m_slot; }
    // Game thread; the present thread takes the request.
    void RequestCapture() { m_requested.store(true); }
    bool IsCaptureRequested() const { return m_requested.load(); }
    // Present thread; returns whether a capture was taken.
    bool Render(pel::CTexture* target);

private:
    CaptureSlot m_slot;
    std::atomic<bool> m_requested{false};
};

bool HasRenderScreenShot();
// Creates the screen capture when there is none; it lives until the
// program ends.
void CreateRenderScreenShot();
