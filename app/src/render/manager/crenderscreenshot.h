#pragma once

#include <atomic>
#include <string>

#include "render/manager/crtmanager.h"
#include "render/post/cpostrenderbase.h"
#include "sys/csingleton.h"

namespace pel {
class CContext;
class CTexture;
} // namespace pel

// The one kept picture of the screen: after a present, the present thread
// copies the finished frame into the capture target when a capture was
// asked for. A new capture overwrites the picture; it goes with the object.
class CRenderScreenShot : public pel::CPostRenderBase, public pel::CSingleton<CRenderScreenShot> {
public:
    // Draws a texture over the whole capture target, which it keeps.
    class CRenderScreenCopy : public pel::CSMAACopy {
    public:
        // False, drawing nothing, without the program, the target or a source.
        bool Draw(pel::CContext& context, pel::CTexture* target, pel::CTexture* source);
    };

    // The source the present thread reads: the screen pass's scene colour
    // holder; null while there is no screen pass.
    struct SourceSlot {
        RenderTargetHolder* target = nullptr;
    };

    CRenderScreenShot();
    ~CRenderScreenShot() override;

    // The passes never draw it; the present thread does.
    void Render(pel::CContext& /*context*/, pel::CTexture* /*source*/) override {}

    // The screen pass's scene colour holder (not owned); null when it goes.
    static void SetSceneColorHolder(RenderTargetHolder* holder);
    SourceSlot GetSourceSlot() const;
    // The source slot's texture, fetched through its holder; null without one.
    pel::CTexture* GetSourceTexture() const;

    // The picture; the target is taken from the pool when not held yet.
    pel::CTexture* GetCaptureTexture() { return GetRenderTargetTexture(m_capture); }
    const RenderTargetHolder& GetCaptureHolder() const { return m_capture; }
    // The name of the texture last captured; empty before any capture.
    const std::string& GetSourceName() const { return m_sourceName; }

    // Game thread; the present thread takes the request.
    void RequestCapture() { m_requested.store(true); }
    bool IsCaptureRequested() const { return m_requested.load(); }
    // Present thread, under the frame hand-off mutex, on the device's
    // context; returns whether a capture was taken.
    bool Render(pel::CTexture* source);

private:
    RenderTargetHolder m_capture{0, 28};
    CRenderScreenCopy m_copy;
    std::string m_sourceName;
    std::atomic<bool> m_requested{false};
};

bool HasRenderScreenShot();
CRenderScreenShot* GetRenderScreenShot();
// Creates the capture when there is none and publishes it under the frame
// hand-off mutex: game thread, not holding that mutex.
void CreateRenderScreenShot();
// Destroys the capture, giving its target back. Only where the present
// thread cannot run it: in the dead-task sweep (which holds the mutex) or
// after the present thread has stopped.
void DestroyRenderScreenShot();
