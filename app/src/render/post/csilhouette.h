#pragma once

// A render target of the post chain: the same declarations as the shadow map's.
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

// The screen-sized image the characters draw their silhouettes into; the
// composite reads it.
class CSilhouette : public pel::CSingleton<CSilhouette> {
public:
    // Finds the two programs and makes the states.
    CSilhouette();
    ~CSilhouette() override;

    // The target holder of that size class.
    void SetUp(int32_t sizeClass);
    int32_t GetSizeClass() const { return m_sizeClass; }
    // Binds the target with the writable depth view of `depth`, clears it
    // to (1, 1, 1, 1) and applies the states.
    void BeginDraw(pel::CContext& context, pel::CTexture* depth);
    // Null before SetUp.
    pel::CTexture* GetTarget();
    pel::CShader* GetProgram(bool skinned) const { return m_programs[skinned ? 1 : 0]; }
    pel::CSampler& GetSampler() { return m_sampler; }

    // Off while a minigame runs: nothing draws into the target and the
    // composite reads none.
    bool m_enabled = true;

private:
    int32_t m_sizeClass = -1;
    std::unique_ptr<RenderTargetHolder> m_target;
    pel::CShader* m_programs[2] = {};
    pel::CSampler m_sampler;
    pel::CRasterizerState m_rasterizer;
    pel::CDepthState m_depthState;
};
