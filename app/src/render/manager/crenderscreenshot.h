#pragma once

#include <atomic>

#include "render/manager/crtmanager.h"
#include "sys/csingleton.h"

// The screen capture: after a present, copies the screen into the capture
// slot's target when a capture was asked for. Nothing creates it until the
// renderer's screen render exists; the present thread skips it meanwhile.
class CRenderScreenShot : public pel::CSingleton<CRenderScreenShot> {
public:
    // The capture reads the scene colour through the screen pass's holder;
    // null while there is no screen pass.
    struct CaptureSlot {
        RenderTargetHolder* target = nullptr;
    };

    CRenderScreenShot() = default;
    ~CRenderScreenShot() override = default;

    // The screen pass's scene colour holder (not owned); null when it goes.
    static void SetSceneColorHolder(RenderTargetHolder* holder);
    CaptureSlot GetCaptureSlot() const;
    // The slot's texture, fetched through its holder; null without one.
    pel::CTexture* GetCaptureTexture() const;
    // Game thread; the present thread takes the request.
    void RequestCapture() { m_requested.store(true); }
    bool IsCaptureRequested() const { return m_requested.load(); }
    // Present thread; returns whether a capture was taken.
    bool Render(pel::CTexture* target);

private:
    std::atomic<bool> m_requested{false};
};

bool HasRenderScreenShot();
// Creates the screen capture when there is none; it lives until the
// program ends.
void CreateRenderScreenShot();
