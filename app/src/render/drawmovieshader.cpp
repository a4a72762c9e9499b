#include "render/drawmovieshader.h"

#include <algorithm>
#include <iterator>

#include "render/shader/cshader.h"

namespace pel {

const char kDrawMovieShaderSource[] = R"(
cbuffer UniformBuffer
{
    float4x4 uWorldViewProjection;
    float4 uTexCrop;
    float4 uColor;
};

Texture2D texture0 : register(t0);
SamplerState sampler0 : register(s0);

struct VsIn
{
    float4 position : POSITION;
    float2 texcoord : TEXCOORD;
};

struct PsIn
{
    float4 position : SV_POSITION;
    float4 color : COLOR;
    float2 texcoord : TEXCOORD0;
};

PsIn vs_main(VsIn input)
{
    PsIn output;
    output.position = mul(input.position, uWorldViewProjection);
    output.color = uColor;
    output.texcoord = input.texcoord * uTexCrop.xy + uTexCrop.zw;
    return output;
}

float4 ps_main(PsIn input) : SV_TARGET
{
    float4 texel = texture0.Sample(sampler0, input.texcoord);
    clip(texel.a - 0.01);
    return texel * input.color;
}
)";

void FillMovieQuadVertices(float (&v)[MovieQuadRenderer::kVertexCount * 5])
{
    std::fill(std::begin(v), std::end(v), 0.0f);
    // x range, y range of each quad; rows in strip order, y low first.
    const float quads[3][4] = {{-0.5f, 0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, -1.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 1.0f}};
    for (int q = 0; q < 3; ++q) {
        for (int corner = 0; corner < 4; ++corner) {
            const int u = corner & 1;
            const int row = corner >> 1;
            float* p = v + (q * 4 + corner) * 5;
            p[0] = u ? quads[q][1] : quads[q][0];
            p[1] = row ? quads[q][3] : quads[q][2];
            p[2] = 0.0f;
            p[3] = static_cast<float>(u);
            p[4] = static_cast<float>(row);
        }
    }
}

void CreateMovieQuadResources(MovieQuadRenderer& r)
{
    float vertices[MovieQuadRenderer::kVertexCount * 5];
    FillMovieQuadVertices(vertices);
    r.quadBuffer = std::make_unique<CBuffer>(CBuffer::kVertex, gfx::Usage::Default,
                                             MovieQuadRenderer::kVertexCount * MovieQuadRenderer::kVertexBytes,
                                             MovieQuadRenderer::kVertexBytes, vertices);

    r.shader = FindShader(MovieQuadRenderer::kProgramName);
    if (!r.shader) {
        static const gfx::InputElementDesc kElements[] = {
            {"POSITION", 0, gfx::Format::R32G32B32_Float, 0, 0, gfx::InputClass::PerVertex, 0},
            {"TEXCOORD", 0, gfx::Format::R32G32_Float, 0, gfx::kAppendAligned, gfx::InputClass::PerVertex, 0},
        };
        auto* program = new CShader(kDrawMovieShaderSource, "vs_main", nullptr, "ps_main", kElements, 2);
        program->SetName(MovieQuadRenderer::kProgramName);
        r.shader = program;
    }

    const uint8_t pairs[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        SamplerEntry e;
        e.addressU = pairs[i][0];
        e.addressV = pairs[i][1];
        e.mipLodBias = 0.0f;
        e.minLod = 0.0f;
        e.maxLod = 3.402823466e+38f;
        e.mode = CSampler::kModeSwitch;
        r.samplers[i].Create(e);
    }

    RasterizerDesc rd;
    CRasterizerState::InitDefaultDesc(rd);
    rd.cullingOn = 0;
    r.rasterizer.Create(rd);
    r.blendIndex = 1;
    r.samplerIndex = 0;
    r.depthState = GetDepthState(0);
}

MovieQuadRenderer* CreateSpriteRenderer(MovieQuadRenderer* renderer)
{
    if (!renderer) {
        return nullptr;
    }
    CreateMovieQuadResources(*renderer);
    return renderer;
}

void DestroySpriteRendererAt(MovieQuadRenderer* renderer)
{
    if (!renderer) {
        return;
    }
    renderer->quadBuffer.reset();
    renderer->rasterizer.Release();
    for (CSampler& s : renderer->samplers) {
        s.Release();
    }
    renderer->shader = nullptr;
    renderer->depthState = nullptr;
}

} // namespace pel
