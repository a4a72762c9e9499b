// The shadow map and the silhouette: their targets, caster programs and states.
#include "render/post/cshadowmap.h"

#include <cfloat>

#include "render/device/ccontext.h"
#include "render/post/cpostrenderbase.h"
#include "render/post/csilhouette.h"
#include "render/shader/cshader.h"
#include "render/texture/ctexture.h"

namespace {

// One caster's vertex and pixel program names, which the CShadowMap constructor looks up with
// FindShader.
struct CasterNames {
    const char* vertex;
    const char* pixel;
};

// Rows come in pairs, plain vertex program first and skinning second, sharing one pixel program.
// Rows 4 and 5 repeat 0 and 1, so only rows 2 and 3 use the programs without "test" in their
// names. The row number is the index that GetCasterVertex and GetCasterPixel take.
constexpr CasterNames kCasters[CShadowMap::kCasterCount] = {
    {"VESSIK_shadowmap_test", "VESSIK_shadowmap_test_ps"},
    {"VESSIK_shadowmap_test_skinning", "VESSIK_shadowmap_test_ps"},
    {"VESSIK_shadowmap", "VESSIK_shadowmap_ps"},
    {"VESSIK_shadowmap_skinning", "VESSIK_shadowmap_ps"},
    {"VESSIK_shadowmap_test", "VESSIK_shadowmap_test_ps"},
    {"VESSIK_shadowmap_test_skinning", "VESSIK_shadowmap_test_ps"},
};

// Shared by both constructors, so a change here alters the shadow map and the silhouette alike.
void MakeStates(pel::CRasterizerState& rasterizer, pel::CDepthState& depth, pel::CSampler& sampler)
{
    pel::RasterizerDesc rd;
    pel::CRasterizerState::InitDefaultDesc(rd);
    rasterizer.Create(rd);
    depth.Create(pel::LessEqualDepthDesc());
    // Address mode 1 makes the sampler wrap in U and V instead of clamping.
    sampler.Create(pel::PassSamplerEntry(1));
}

} // namespace

CShadowMap::CShadowMap()
{
    for (int i = 0; i < kCasterCount; ++i) {
        m_casterVertex[i] = pel::FindShader(kCasters[i].vertex);
        m_casterPixel[i] = pel::FindShader(kCasters[i].pixel);
    }
    MakeStates(m_rasterizer, m_depthState, m_sampler);
}

CShadowMap::~CShadowMap() = default;

// Replaces both holders, so an earlier size class is dropped. Until the first call the target
// getters return null and BeginDraw does nothing.
void CShadowMap::SetUp(int32_t sizeClass)
{
    m_sizeClass = sizeClass;
    m_depth = std::make_unique<RenderTargetHolder>(sizeClass, 20);
    m_color = std::make_unique<RenderTargetHolder>(sizeClass, 34);
    // The pointer is kept after the target is given back, because BindForReceiver reads it and not
    // the holder.
    m_shadowTexture = GetRenderTargetTexture(*m_color);
    ReleaseRenderTarget(*m_color);
}

pel::CTexture* CShadowMap::GetColorTarget() { return m_color ? GetRenderTargetTexture(*m_color) : nullptr; }

pel::CTexture* CShadowMap::GetDepthTarget() { return m_depth ? GetRenderTargetTexture(*m_depth) : nullptr; }

// Leaves the targets bound, cleared and the states applied, ready for the caster draws.
void CShadowMap::BeginDraw(pel::CContext& context)
{
    pel::CTexture* colour = GetColorTarget();
    pel::CTexture* depth = GetDepthTarget();
    if (!colour) {
        return;
    }
    pel::BindPassTarget(context, colour, depth);
    static constexpr float kCleared[4] = {1.0f, 1.0f, 1.0f, 5.0f};
    if (colour->m_targetView) {
        context.GetContext()->ClearRenderTargetView(colour->m_targetView, kCleared);
    }
    if (depth && depth->m_depthView) {
        // Clearing to 1.0, the far end, lets the first caster at any pixel pass the less-or-equal
        // test.
        context.GetContext()->ClearDepthStencilView(depth->m_depthView, pel::gfx::kClearDepth, 1.0f, 0);
    }
    m_rasterizer.Apply(context);
    m_depthState.Apply(context);
}

// Advances by a fixed step per call, not by elapsed time, so the speed follows the call rate. Each
// component restarts at zero on its own.
void CShadowMap::UpdateScroll()
{
    for (int i = 0; i < 3; ++i) {
        m_scroll[i] += m_scrollStep[i];
        if (m_scroll[i] >= FLT_MAX - m_scrollStep[i]) {
            m_scroll[i] = 0.0f;
        }
    }
}

void CShadowMap::SetQuality(int quality)
{
    // A saved option outside 0..2 would index the caster programs out of range.
    if (quality >= 0 && quality <= 2) {
        m_quality = quality;
    }
}

pel::CShader* CShadowMap::GetCasterVertex(int index) const
{
    return index >= 0 && index < kCasterCount ? m_casterVertex[index] : nullptr;
}

pel::CShader* CShadowMap::GetCasterPixel(int index) const
{
    return index >= 0 && index < kCasterCount ? m_casterPixel[index] : nullptr;
}

// The extra texture goes to slot 2 whatever `slot` is, so passing 2 would let it replace the
// shadow texture there.
void CShadowMap::BindForReceiver(pel::CContext& context, uint32_t slot)
{
    if (m_shadowTexture) {
        m_shadowTexture->BindPixelShader(context, slot);
        m_sampler.BindPixelShader(context, slot);
    }
    if (m_extraTexture) {
        m_extraTexture->BindPixelShader(context, 2);
        m_sampler.BindPixelShader(context, 2);
    }
}

CSilhouette::CSilhouette()
{
    m_programs[0] = pel::FindShader("VESSIK_silhouette");
    m_programs[1] = pel::FindShader("VESSIK_silhouette_skinning");
    MakeStates(m_rasterizer, m_depthState, m_sampler);
}

CSilhouette::~CSilhouette() = default;

void CSilhouette::SetUp(int32_t sizeClass)
{
    m_sizeClass = sizeClass;
    m_target = std::make_unique<RenderTargetHolder>(sizeClass, 28);
}

pel::CTexture* CSilhouette::GetTarget() { return m_target ? GetRenderTargetTexture(*m_target) : nullptr; }

// Unlike the shadow map, this clears only the colour, to white. The caller's depth contents stay,
// so the silhouette is tested against what was already drawn there, and its own draws write to it.
void CSilhouette::BeginDraw(pel::CContext& context, pel::CTexture* depth)
{
    pel::CTexture* target = GetTarget();
    if (!target) {
        return;
    }
    pel::BindPassTarget(context, target, depth);
    static constexpr float kCleared[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (target->m_targetView) {
        context.GetContext()->ClearRenderTargetView(target->m_targetView, kCleared);
    }
    m_rasterizer.Apply(context);
    m_depthState.Apply(context);
}
