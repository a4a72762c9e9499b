// The shell's quad renderer over the movie quad table and its "DrawMovieShader" program.
#include "render/drawmovieshader.h"

namespace pel {

// A discarded texel writes neither depth nor stencil, so a draw that marks the stencil marks only
// the visible shape of its texture. The test reads the texel's alpha before the tint, so a draw
// with colour alpha 0 still covers that shape.
const char kDrawMovieShaderPixelStage[] = R"(
Texture2D texture0 : register(t0);
SamplerState sampler0 : register(s0);

float4 ps_main(PsIn input) : SV_TARGET
{
    float4 texel = texture0.Sample(sampler0, input.texcoord);
    clip(texel.a - 0.01);
    return texel * input.color;
}
)";

void CreateMovieQuadResources(SpriteRenderer& r)
{
    float vertices[SpriteRenderer::kFloatCount];
    FillMovieQuadVertices(vertices);
    CreateSpriteResources(r, vertices, "DrawMovieShader", kDrawMovieShaderPixelStage);
    r.depthState = GetDepthState(0);
}

SpriteRenderer* CreateSpriteRenderer(SpriteRenderer* renderer)
{
    // Null tells the caller that the init failed; no quad resources have been made then.
    if (!InitSpriteRenderer(renderer)) {
        return nullptr;
    }
    CreateMovieQuadResources(*renderer);
    return renderer;
}

void DestroySpriteRendererAt(SpriteRenderer* renderer)
{
    if (renderer) {
        DestroySpriteRenderer(*renderer);
    }
}

} // namespace pel
