#pragma once

#include <cstdint>
#include <memory>

#include "render/device/cbuffer.h"
#include "render/device/renderstate.h"

namespace pel {

class CShader;

// The shell's quad renderer over the program "DrawMovieShader": a table of
// three unit quads (centred, hanging below the origin, corner-anchored),
// four samplers (clamp/wrap by U and V), the rasterizer state without
// culling, alpha blending and no depth test.
struct MovieQuadRenderer {
    static constexpr uint32_t kVertexBytes = 20; // float3 position, float2 texcoord
    static constexpr uint32_t kVertexCount = 24;
    static constexpr const char* kProgramName = "DrawMovieShader";

    std::unique_ptr<CBuffer> quadBuffer;
    CShader* shader = nullptr; // the registry owns it
    CRasterizerState rasterizer;
    int32_t blendIndex = 1;
    int32_t samplerIndex = 0;
    CSampler samplers[4];
    CDepthState* depthState = nullptr; // depth-state table entry 0
};

// The program's source text (entries "vs_main" and "ps_main").
extern const char kDrawMovieShaderSource[];
// The 24 vertices of the quad table.
void FillMovieQuadVertices(float (&vertices)[MovieQuadRenderer::kVertexCount * 5]);

// Constructs the renderer in `renderer` and creates its resources; returns it.
MovieQuadRenderer* CreateSpriteRenderer(MovieQuadRenderer* renderer);
// (Re)creates the quad buffer, program, samplers and rasterizer state.
void CreateMovieQuadResources(MovieQuadRenderer& renderer);
// Releases the renderer's resources (the program stays registered).
void DestroySpriteRendererAt(MovieQuadRenderer* renderer);

} // namespace pel
