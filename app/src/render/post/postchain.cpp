// The post chain's source and the frame passes the scene owners run through it.
#include "render/post/postchain.h"

#include "render/device/ccontext.h"
#include "render/post/cpostrenderbase.h"
#include "render/post/cshadowmap.h"
#include "render/post/csilhouette.h"
#include "render/texture/ctexture.h"

namespace pel {

namespace {
// Orders the frame passes that the field, map view and title share: shadow map, scene begin,
// silhouettes and the final composite. The pass objects are not owned here; they come from an
// installed source function, and each pointer is tested so that an absent pass is skipped. Blur
// and bloom outputs are borrowed from one pass to the next, so they are released only after their
// last reader has drawn.
PostChainSource g_postChainSource = nullptr;
} // namespace

void SetPostChainSource(PostChainSource source) { g_postChainSource = source; }

PostChain GetPostChain() { return g_postChainSource != nullptr ? g_postChainSource() : PostChain{}; }

bool BeginShadowPass(CContext& context)
{
    CShadowMap* map = CShadowMap::GetInstance();
    if (!map) {
        return false;
    }
    // Clearing comes before the quality test, so at quality 0 the map holds no shadows from an
    // earlier frame.
    map->BeginDraw(context);
    return map->GetQuality() != 0;
}

void FinishShadowMap(CContext& context, const PostChain& chain, ChainOwner owner)
{
    CShadowMap* map = CShadowMap::GetInstance();
    if (!map) {
        return;
    }
    CTexture* colour = map->GetColorTarget();
    // Only the field at quality 0 skips the blur; the map view and title blur at any quality.
    const bool blur = owner != ChainOwner::Field || map->GetQuality() != 0;
    if (blur && chain.shadowBlur && colour) {
        chain.shadowBlur->Render(context, colour);
        // Receivers now sample the blur's own output, so they must draw before ReleaseShadowBlur
        // runs.
        map->SetShadowTexture(chain.shadowBlur->GetOutputTexture());
    } else {
        map->SetShadowTexture(colour);
    }
}

void ReleaseShadowBlur(const PostChain& chain)
{
    if (chain.shadowBlur) {
        chain.shadowBlur->ReleaseOutput();
    }
}

void BeginOwnerScene(CContext& context, const PostChain& chain, ChainOwner owner, const ChainHook& depthPrePass)
{
    if (!chain.screen) {
        return;
    }
    if (owner == ChainOwner::Field) {
        CTexture* depth = chain.screen->GetSceneDepth();
        if (chain.preDepth) {
            chain.preDepth->Begin(context, depth);
        }
        if (depth && depth->m_depthView) {
            context.GetContext()->ClearDepthStencilView(depth->m_depthView, gfx::kClearDepth | gfx::kClearStencil,
                                                        1.0f, 0);
        }
        if (depthPrePass) {
            depthPrePass(context);
        }
        // The last argument keeps the depth that the pre-pass has just written; clearing it here
        // would waste that pass.
        chain.screen->BeginScene(context, true, false);
    } else {
        chain.screen->BeginScene(context, true, true);
    }
}

void BeginSilhouettePass(CContext& context, const PostChain& chain)
{
    CSilhouette* silhouette = CSilhouette::GetInstance();
    if (silhouette && silhouette->m_enabled && chain.screen) {
        silhouette->BeginDraw(context, chain.screen->GetSceneDepth());
    }
}

void RunPostChain(CContext& context, const PostChain& chain, ChainOwner owner, const ChainHook& overlays)
{
    CScreenRender* screen = chain.screen;
    if (!screen) {
        return;
    }
    const bool field = owner == ChainOwner::Field;
    CTexture* src = screen->GetSceneColor();
    CTexture* depth = screen->GetSceneDepth();
    if (chain.colorFilter && chain.colorFilter->m_filterType != 0) {
        chain.colorFilter->Render(context, src);
        // From here on bloom, anti-aliasing, scene blur and composite all read the filtered image
        // instead of the scene colour.
        src = chain.colorFilter->GetOutputTexture();
    }
    CTexture* bloomTarget = nullptr;
    if (chain.bloom) {
        chain.bloom->SetStencilView(screen->GetStencilView());
        chain.bloom->Render(context, src, depth);
        bloomTarget = chain.bloom->GetOutputTexture();
    }
    CTexture* glow = nullptr;
    // Glow is a blur of the bloom output, so without bloom it stays null and input 1 is emptied
    // below.
    if (chain.glowBlur && bloomTarget) {
        chain.glowBlur->Render(context, bloomTarget);
        glow = chain.glowBlur->GetOutputTexture();
    }
    if (field) {
        screen->SetInput(4, nullptr);
    }
    if (chain.antiAlias) {
        chain.antiAlias->Render(context, src);
    }
    // The field blurs its scene only for a non-zero shader variant. Otherwise input 2 is set to
    // null, so the composite does not keep a texture from an earlier frame.
    if ((!field || screen->m_shaderVariant != 0) && chain.sceneBlur) {
        chain.sceneBlur->Render(context, src);
        screen->SetInput(2, chain.sceneBlur->GetOutputTexture());
    } else {
        screen->SetInput(2, nullptr);
    }
    screen->SetInput(3, depth);
    screen->SetInput(1, glow);
    // Input 5 has two uses: the bloom output for the map view, the silhouettes for the field and
    // title.
    if (owner == ChainOwner::MapView) {
        screen->SetInput(5, bloomTarget);
    } else {
        CSilhouette* silhouette = CSilhouette::GetInstance();
        screen->SetInput(5, silhouette && silhouette->m_enabled ? silhouette->GetTarget() : nullptr);
    }
    screen->Render(context, src);
    // The composite may read bloom and glow directly, so neither goes back before it has drawn.
    if (chain.bloom) {
        chain.bloom->ReleaseOutput();
    }
    if (chain.glowBlur) {
        chain.glowBlur->ReleaseOutput();
    }
    // Drawn after the composite, so the overlays are not filtered or blurred, and the picture
    // lands on top of them.
    if (field) {
        if (overlays) {
            overlays(context);
        }
        if (chain.picture) {
            chain.picture->Render(context);
        }
    }
}

} // namespace pel
