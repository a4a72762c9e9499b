#pragma once

#include <cstdint>
#include <memory>

#include <Eigen/Core>

#include "render/device/cbuffer.h"
#include "render/device/renderstate.h"
#include "render/draw2d/drawcommon.h"

namespace pel {

class CContext;
class CShader;
class CTexture;

// The texture-coordinate map of a sprite: uv × (scaleU, scaleV) +
// (offsetU, offsetV). The default shows the whole texture.
struct SpriteCrop {
    float scaleU = 1.0f;
    float scaleV = 1.0f;
    float offsetU = 0.0f;
    float offsetV = 0.0f;
};

// One textured unit quad per draw from a fixed table of quad forms, placed
// by the caller's matrix; alpha-blended.
struct SpriteRenderer {
    static constexpr uint32_t kVertexBytes = 20; // float3 position, float2 texcoord
    static constexpr uint32_t kVertexCount = 24;
    static constexpr uint32_t kFloatCount = kVertexCount * 5;
    static constexpr int32_t kFormCount = 6;
    static constexpr uint32_t kBlockBytes = 96; // matrix, crop, colour

    std::unique_ptr<CBuffer> quadBuffer;
    CShader* shader = nullptr; // the registry owns it
    CRasterizerState rasterizer;
    int32_t blendIndex = 1;
    int32_t samplerIndex = 0; // 0-3: clamp/wrap by U and V
    CSampler samplers[4];
    CDepthState* depthState = nullptr; // not owned
};

// The sprite programs' shared part: the uniform block "UniformBuffer"
// (uWorldViewProjection, uTexCrop, uColor; 96 bytes) and the vertex stage,
// which carries a point as M·p and maps uv through the crop. A program's
// source is this followed by its pixel stage.
extern const char kSpriteProgramHead[];
extern const char kDrawSpritePixelStage[];
// The movie variant's: three texels per pixel in blue, green, red order.
extern const char kMovieSpritePixelStage[];

// Writes the four strip-order vertices (x, y, z, u, v) of one quad: rows
// y0 then y1, left then right; v runs 0 to 1 down the rows, or 1 to 0 when
// flipped.
void WriteSpriteQuad(float* vertices, float x0, float x1, float y0, float y1, bool flipped);
// The six sprite forms: centred, origin on the low-y edge, origin at the
// corner; then the same three flipped vertically.
void FillSpriteQuadVertices(float (&vertices)[SpriteRenderer::kFloatCount]);
// The movie table: centred, hanging below the origin (y -1 to 0),
// corner-anchored; the other twelve vertices zero.
void FillMovieQuadVertices(float (&vertices)[SpriteRenderer::kFloatCount]);

// Resets the record, then SetupSpriteRenderer; returns it.
SpriteRenderer* InitSpriteRenderer(SpriteRenderer* renderer);
void SetupSpriteRenderer(SpriteRenderer& renderer);
// Releases the samplers and the rasterizer state and deletes the quad
// buffer; the owner frees the record.
void DestroySpriteRenderer(SpriteRenderer& renderer);

// The movie variant: the three-form movie table and "DrawMovieShader".
SpriteRenderer* InitMovieSpriteRenderer(SpriteRenderer* renderer);
void SetupMovieSpriteRenderer(SpriteRenderer& renderer);
void DestroyMovieSpriteRenderer(SpriteRenderer& renderer);

// Quad buffer from `vertices`, the named program (built from `source` when
// none is registered), the four samplers, sampler index 0, the rasterizer
// without culling and blend index 1. The depth state is left alone.
void CreateSpriteResources(SpriteRenderer& renderer, const float (&vertices)[SpriteRenderer::kFloatCount],
                           const char* programName, const char* pixelStage);

// One quad of `form` (0-5; others draw nothing) through `matrix`.
void DrawSprite(SpriteRenderer& renderer, CContext& context, const CTexture* texture, const SpriteCrop& crop,
                const Color4f& color, int32_t form, const Eigen::Matrix4f& matrix);
void DrawSprite(SpriteRenderer& renderer, CContext& context, const CTexture* texture, const Eigen::Matrix4f& matrix);
void DrawSprite(SpriteRenderer& renderer, CContext& context, const CTexture* texture, const SpriteCrop& crop,
                const Eigen::Matrix4f& matrix);
void DrawSprite(SpriteRenderer& renderer, CContext& context, const CTexture* texture, const SpriteCrop& crop,
                const Color4f& color, const Eigen::Matrix4f& matrix);
void DrawSprite(SpriteRenderer& renderer, CContext& context, const CTexture* texture, const SpriteCrop& crop,
                int32_t form, const Eigen::Matrix4f& matrix);
void DrawSprite(SpriteRenderer& renderer, CContext& context, const CTexture* texture, const Color4f& color,
                const Eigen::Matrix4f& matrix);
void DrawSprite(SpriteRenderer& renderer, CContext& context, const CTexture* texture, const Color4f& color,
                int32_t form, const Eigen::Matrix4f& matrix);
void DrawSprite(SpriteRenderer& renderer, CContext& context, const CTexture* texture, int32_t form,
                const Eigen::Matrix4f& matrix);

// Depth-state table entry 0-3 (null outside: no depth state is applied).
void SetSpriteDepthPreset(SpriteRenderer& renderer, int index);
// The owner keeps the state alive while the renderer uses it.
void SetSpriteDepthState(SpriteRenderer& renderer, CDepthState* state);
// The states, texture, sampler and quad of DrawSprite; the caller has bound
// a program and its uniforms.
void DrawSpriteQuad(SpriteRenderer& renderer, CContext& context, const CTexture* texture, int32_t form);

} // namespace pel
