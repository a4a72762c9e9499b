// The kept screen picture: the present thread's copy of the finished frame into the capture target.
#include "render/manager/crenderscreenshot.h"

#include <mutex>
#include <new>

#include "render/device/ccontext.h"
#include "render/device/cdevice.h"
#include "render/shader/cshader.h"
#include "render/texture/ctexture.h"
#include "sys/app/cframehandoff.h"

namespace {

// Shared by all instances and not owned here; null means there is no scene picture. The atomic
// covers the pointer alone, not the holder behind it, which must live as long as it is set.
std::atomic<RenderTargetHolder*> g_sceneColor{nullptr};

constexpr float kRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};
constexpr float kClear[4] = {0.0f, 0.0f, 0.0f, 0.0f};

} // namespace

bool CRenderScreenShot::CRenderScreenCopy::Draw(pel::CContext& context, pel::CTexture* target,
                                                pel::CTexture* source)
{
    // Leaves before touching the target, so whatever the caller cleared it to stays visible.
    if (!m_program || !target || !source) return false;
    pel::BindPassTarget(context, target, nullptr);
    if (target->m_targetView) context.GetContext()->ClearRenderTargetView(target->m_targetView, kClear);
    if (context.m_depthView) {
        context.GetContext()->ClearDepthStencilView(context.m_depthView,
                                                    pel::gfx::kClearDepth | pel::gfx::kClearStencil, 1.0f, 0);
    }
    // The program and the blend, rasterizer and depth states all have to be in place before
    // DrawBoundQuad, which draws with what is bound.
    m_program->Bind(context);
    pel::ApplyBlendState(0, context);
    m_rasterizer.Apply(context);
    if (pel::CDepthState* depth = pel::GetDepthState(0)) depth->Apply(context);
    DrawBoundQuad(context, source);
    return true;
}

CRenderScreenShot::CRenderScreenShot() { InitCommon(); }

CRenderScreenShot::~CRenderScreenShot() = default;

void CRenderScreenShot::SetSceneColorHolder(RenderTargetHolder* holder) { g_sceneColor.store(holder); }

CRenderScreenShot::SourceSlot CRenderScreenShot::GetSourceSlot() const { return SourceSlot{g_sceneColor.load()}; }

pel::CTexture* CRenderScreenShot::GetSourceTexture() const
{
    // Loaded once into a local, so the null test and the use see the same holder even if another
    // thread swaps it in between.
    RenderTargetHolder* holder = g_sceneColor.load();
    return holder ? GetRenderTargetTexture(*holder) : nullptr;
}

// Does nothing until a picture is requested, and one request is good for one call.
bool CRenderScreenShot::Render(pel::CTexture* source)
{
    if (!m_requested.load()) return false;
    pel::CContext* context = pel::HasDevice() ? pel::GetDevice()->GetContext() : nullptr;
    pel::CTexture* target = GetCaptureTexture();
    if (context && target) {
        pel::BindPassTarget(*context, target, nullptr);
        // Red shows that no copy followed: with a null source the copy returns early and the
        // capture stays red, while a copy that runs clears the target again first.
        if (target->m_targetView) context->GetContext()->ClearRenderTargetView(target->m_targetView, kRed);
        if (context->m_depthView) {
            context->GetContext()->ClearDepthStencilView(context->m_depthView, pel::gfx::kClearDepth, 1.0f, 0);
        }
        m_copy.Draw(*context, target, source);
    }
    // A request without a picture to take is dropped rather than retried
    // every frame.
    m_requested.store(false);
    // The name is kept from the last source that was there; a null source leaves the old one.
    if (source) m_sourceName = source->GetName();
    return context && target && source;
}

bool HasRenderScreenShot() { return CRenderScreenShot::GetInstance() != nullptr; }

CRenderScreenShot* GetRenderScreenShot() { return CRenderScreenShot::GetInstance(); }

void CreateRenderScreenShot()
{
    // A quick way out without the lock. The test is repeated under it, since another thread may
    // have created the object in the meantime.
    if (CRenderScreenShot::GetInstance() != nullptr) return;
    // The singleton base publishes the pointer in its constructor, so the
    // whole construction runs under the lock.
    std::lock_guard<std::mutex> lock(pel::GetFrameHandoff().Mutex());
    // The result needs no storing because the base publishes the pointer. If the allocation fails,
    // there is simply no instance, and HasRenderScreenShot stays false.
    if (CRenderScreenShot::GetInstance() == nullptr) new (std::nothrow) CRenderScreenShot;
}

void DestroyRenderScreenShot() { delete CRenderScreenShot::GetInstance(); }
