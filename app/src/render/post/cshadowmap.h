#pragma once

// A render target of the post chain: the same declarations as the silhouette's.
#include <cstdint>
#include <memory>

#include "render/device/renderstate.h"
#include "render/manager/crtmanager.h"
#include "sys/csingleton.h"

namespace pel {
class CContext;
class CShader;
class CTexture;
} // namespace pel

// The shadow map: the image the shadow casters draw into from the light's
// view, its strength, quality, caster programs and the drift of the
// field's projector.
class CShadowMap : public pel::CSingleton<CShadowMap> {
public:
    static constexpr int kCasterCount = 6;

    // Finds the caster programs and makes the states; no targets yet.
    CShadowMap();
    ~CShadowMap() override;

    // The depth and colour holders of that size class; the colour target
    // becomes the shadow texture and goes back to the pool.
    void SetUp(int32_t sizeClass);
    int32_t GetSizeClass() const { return m_sizeClass; }
    // Binds the colour and depth targets, clears them to (1, 1, 1, 5) and
    // depth 1.0 and applies the map's states.
    void BeginDraw(pel::CContext& context);
    // Advances the scroll values by their steps; one that would reach the
    // float limit starts again at 0.
    void UpdateScroll();
    void OnResize() {}
    // 0..2; other values are ignored.
    void SetQuality(int quality);
    int GetQuality() const { return m_quality; }

    // Caster index: quality x 2, + 1 for a skinned model. Field objects
    // always take 4 and 5.
    static int CasterIndex(int quality, bool skinned) { return quality * 2 + (skinned ? 1 : 0); }
    static int FieldObjectCasterIndex(bool skinned) { return 4 + (skinned ? 1 : 0); }
    // Null outside 0..5 or when the program is missing.
    pel::CShader* GetCasterVertex(int index) const;
    pel::CShader* GetCasterPixel(int index) const;

    pel::CTexture* GetColorTarget();
    pel::CTexture* GetDepthTarget();
    pel::CTexture* GetShadowTexture() const { return m_shadowTexture; }
    void SetShadowTexture(pel::CTexture* texture) { m_shadowTexture = texture; }
    pel::CSampler& GetSampler() { return m_sampler; }
    // The shadow texture at `slot` and, when set, the extra texture at
    // slot 2, each with the map's sampler.
    void BindForReceiver(pel::CContext& context, uint32_t slot);

    float m_strength = 0.0f;
    float m_scroll[3] = {};
    float m_scrollStep[3] = {};
    pel::CTexture* m_extraTexture = nullptr; // not owned

private:
    int32_t m_sizeClass = -1;
    int m_quality = 1;
    std::unique_ptr<RenderTargetHolder> m_depth;
    std::unique_ptr<RenderTargetHolder> m_color;
    pel::CTexture* m_shadowTexture = nullptr;
    pel::CShader* m_casterVertex[kCasterCount] = {};
    pel::CShader* m_casterPixel[kCasterCount] = {};
    pel::CSampler m_sampler;
    pel::CRasterizerState m_rasterizer;
    pel::CDepthState m_depthState;
};
