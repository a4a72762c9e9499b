// The sprite renderer: its programs, quad forms and one textured quad per draw.
#include "render/draw2d/spriterenderer.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <iterator>
#include <string>

#include "render/device/ccontext.h"
#include "render/shader/cshader.h"

namespace pel {

// Each 2-D drawer compiles a program of its own; their stage structs read alike.
const char kSpriteProgramHead[] = R"(
cbuffer UniformBuffer
{
    float4x4 uWorldViewProjection;
    float4 uTexCrop;
    float4 uColor;
};

struct VsIn
{
    float3 position : POSITION;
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
    output.position = mul(uWorldViewProjection, float4(input.position, 1.0));
    output.color = uColor;
    output.texcoord = input.texcoord * uTexCrop.xy + uTexCrop.zw;
    return output;
}
)";

// Appended to kSpriteProgramHead, which supplies PsIn and uColor's path into it. The clip tests
// the texel's alpha before tinting: an 8-bit alpha of 1 (about 0.0039) is discarded and 2 (about
// 0.0078) is kept. Fading a sprite through its colour therefore does not discard pixels, while
// discarded ones write neither colour nor depth.
const char kDrawSpritePixelStage[] = R"(
Texture2D texture0 : register(t0);
SamplerState sampler0 : register(s0);

float4 ps_main(PsIn input) : SV_TARGET
{
    float4 texel = texture0.Sample(sampler0, input.texcoord);
    clip(texel.a - 0.004);
    return texel * input.color;
}
)";

// Reads a texture whose neighbouring texels in a row hold the blue, green and red of one pixel,
// each in the red channel. With a width of 12 and u = 0.6, x is 7, steps back to 6, and red comes
// from texel 8, green from 7, blue from 6. Load takes whole texels and ignores samplers, so
// colours of adjacent groups are never mixed by filtering.
const char kMovieSpritePixelStage[] = R"(
Texture2D texture0 : register(t0);

float4 ps_main(PsIn input) : SV_TARGET
{
    uint width;
    uint height;
    texture0.GetDimensions(width, height);
    int x = int(input.texcoord.x * width);
    int y = int(input.texcoord.y * height);
    x -= x % 3;
    float4 rgb;
    rgb.r = texture0.Load(int3(x + 2, y, 0)).r;
    rgb.g = texture0.Load(int3(x + 1, y, 0)).r;
    rgb.b = texture0.Load(int3(x, y, 0)).r;
    rgb.a = 1.0;
    return rgb * input.color;
}
)";

void WriteSpriteQuad(float* v, float x0, float x1, float y0, float y1, bool flipped)
{
    // Bit 0 of the corner number selects the side and bit 1 the row. Corner 2 is thus (x0, y1)
    // with u = 0 and v = 1, or v = 0 when flipped. Each vertex takes 5 floats, matching
    // kVertexBytes.
    for (int corner = 0; corner < 4; ++corner) {
        const int right = corner & 1;
        const int row = corner >> 1;
        float* p = v + corner * 5;
        p[0] = right ? x1 : x0;
        p[1] = row ? y1 : y0;
        p[2] = 0.0f;
        p[3] = static_cast<float>(right);
        p[4] = static_cast<float>(flipped ? 1 - row : row);
    }
}

void FillSpriteQuadVertices(float (&v)[SpriteRenderer::kFloatCount])
{
    const float quads[3][4] = {{-0.5f, 0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}};
    // Forms 3-5 reuse the rectangles of forms 0-2 with v reversed. A form fills 4 × 5 = 20 floats,
    // so form 4 starts at float 80, and the six forms fill all 120.
    for (int form = 0; form < SpriteRenderer::kFormCount; ++form) {
        const float* q = quads[form % 3];
        WriteSpriteQuad(v + form * 20, q[0], q[1], q[2], q[3], form >= 3);
    }
}

// Shared by the normal and the movie set-up, which differ in vertex table, program name and pixel
// stage. If a program is already registered under the name, that one is used and `pixelStage` has
// no effect, so a different stage needs a different name.
void CreateSpriteResources(SpriteRenderer& r, const float (&vertices)[SpriteRenderer::kFloatCount],
                           const char* programName, const char* pixelStage)
{
    r.quadBuffer = std::make_unique<CBuffer>(CBuffer::kVertex, gfx::Usage::Default,
                                             SpriteRenderer::kVertexCount * SpriteRenderer::kVertexBytes,
                                             SpriteRenderer::kVertexBytes, vertices);
    const std::string source = std::string(kSpriteProgramHead) + pixelStage;
    r.shader = FindOrBuildProgram(programName, source.c_str(), kPositionTexcoordElements,
                                  static_cast<uint32_t>(std::size(kPositionTexcoordElements)));

    r.samplerIndex = 0;
    // The position in the table is U + 2 × V, so samplerIndex 2 clamps across and wraps down.
    const uint8_t pairs[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}}; // clamp 0, wrap 1
    for (int i = 0; i < 4; ++i) {
        SamplerEntry e;
        e.addressU = pairs[i][0];
        e.addressV = pairs[i][1];
        e.mipLodBias = 0.0f;
        e.minLod = 0.0f;
        e.maxLod = FLT_MAX;
        e.mode = CSampler::kModeSwitch;
        r.samplers[i].Create(e);
    }

    RasterizerDesc rd;
    CRasterizerState::InitDefaultDesc(rd);
    // A matrix that mirrors the quad reverses its winding; without culling it still shows.
    rd.cullingOn = 0;
    r.rasterizer.Create(rd);
    r.blendIndex = 1;
}

void SetupSpriteRenderer(SpriteRenderer& r)
{
    float vertices[SpriteRenderer::kFloatCount];
    FillSpriteQuadVertices(vertices);
    CreateSpriteResources(r, vertices, "DrawSpriteShader", kDrawSpritePixelStage);
    r.depthState = GetDepthState(0);
}

SpriteRenderer* InitSpriteRenderer(SpriteRenderer* r)
{
    if (!r) {
        return nullptr;
    }
    DestroySpriteRenderer(*r);
    SetupSpriteRenderer(*r);
    return r;
}

// The shader and depth state pointers are not owned and stay as they are. Without a quad buffer,
// DrawSpriteQuad draws nothing until the next set-up.
void DestroySpriteRenderer(SpriteRenderer& r)
{
    for (CSampler& s : r.samplers) {
        s.Release();
    }
    r.rasterizer.Release();
    r.quadBuffer.reset();
}

void FillMovieQuadVertices(float (&v)[SpriteRenderer::kFloatCount])
{
    // Forms 3-5 stay in the table as zeros. Their numbers still pass the range check in
    // DrawSpriteQuad, but all four corners coincide, so they cover no pixels.
    std::fill(std::begin(v), std::end(v), 0.0f);
    WriteSpriteQuad(v, -0.5f, 0.5f, -0.5f, 0.5f, false);
    WriteSpriteQuad(v + 20, -0.5f, 0.5f, -1.0f, 0.0f, false);
    WriteSpriteQuad(v + 40, 0.0f, 1.0f, 0.0f, 1.0f, false);
}

// Unlike SetupSpriteRenderer this does not choose a depth state; the renderer keeps the one it
// has.
void SetupMovieSpriteRenderer(SpriteRenderer& r)
{
    float vertices[SpriteRenderer::kFloatCount];
    FillMovieQuadVertices(vertices);
    CreateSpriteResources(r, vertices, "DrawMovieShader", kMovieSpritePixelStage);
}

SpriteRenderer* InitMovieSpriteRenderer(SpriteRenderer* r)
{
    // The normal set-up runs first and supplies depth preset 0. The movie set-up then replaces the
    // quad buffer and the program, so the order cannot be swapped. A null record is caught by the
    // first call.
    if (!InitSpriteRenderer(r)) {
        return nullptr;
    }
    SetupMovieSpriteRenderer(*r);
    return r;
}

void DestroyMovieSpriteRenderer(SpriteRenderer& r) { DestroySpriteRenderer(r); }

void SetSpriteDepthPreset(SpriteRenderer& r, int index) { r.depthState = GetDepthState(index); }

void SetSpriteDepthState(SpriteRenderer& r, CDepthState* state) { r.depthState = state; }

// Leaves program and uniforms alone, so it can serve DrawSprite as well as callers with a program
// of their own, which must accept the position and texcoord layout of the quad buffer.
void DrawSpriteQuad(SpriteRenderer& r, CContext& context, const CTexture* texture, int32_t form)
{
    if (form < 0 || form >= SpriteRenderer::kFormCount || !r.quadBuffer) {
        return;
    }
    r.rasterizer.Apply(context);
    if (r.depthState) {
        r.depthState->Apply(context);
    }
    ApplyBlendState(r.blendIndex, context);
    BindTextureSlot0(context, texture);
    r.samplers[r.samplerIndex].BindPixelShader(context, 0);
    context.BindVertexBuffer(0, r.quadBuffer.get(), 0);
    context.GetContext()->SetPrimitiveTopology(gfx::Topology::TriangleStrip);
    // The forms lie one after another, four vertices each, so form 4 draws vertices 16 to 19.
    context.GetContext()->Draw(4, static_cast<uint32_t>(form) * 4);
}

void DrawSprite(SpriteRenderer& r, CContext& context, const CTexture* texture, const SpriteCrop& crop,
                const Color4f& color, int32_t form, const Eigen::Matrix4f& matrix)
{
    // Checked here as well as in DrawSpriteQuad, so that a bad form does not bind the program or
    // overwrite its uniforms.
    if (form < 0 || form >= SpriteRenderer::kFormCount || !r.shader) {
        return;
    }
    // Follows the uniform block of kSpriteProgramHead: matrix at byte 0, crop at 64, colour at 80.
    // A crop of scaleU 0.5 and offsetU 0.25 makes u run from 0.25 to 0.75, the middle half of the
    // texture.
    uint8_t block[SpriteRenderer::kBlockBytes];
    std::memcpy(block, matrix.data(), 64);
    std::memcpy(block + 64, &crop, 16);
    std::memcpy(block + 80, &color, 16);
    r.shader->Bind(context);
    r.shader->UpdateUniformBufferAt(context, block, 0);
    DrawSpriteQuad(r, context, texture, form);
}

namespace {
// Neutral values for the shorter overloads: uv × 1 + 0 keeps the coordinates, and multiplying by
// white keeps the texel.
constexpr SpriteCrop kWholeTexture{};
constexpr Color4f kWhite{};
} // namespace

// Form 0 is the centred quad, so the matrix places the sprite by its middle.
void DrawSprite(SpriteRenderer& r, CContext& c, const CTexture* t, const Eigen::Matrix4f& m)
{
    DrawSprite(r, c, t, kWholeTexture, kWhite, 0, m);
}

void DrawSprite(SpriteRenderer& r, CContext& c, const CTexture* t, const SpriteCrop& crop, const Eigen::Matrix4f& m)
{
    DrawSprite(r, c, t, crop, kWhite, 0, m);
}

void DrawSprite(SpriteRenderer& r, CContext& c, const CTexture* t, const SpriteCrop& crop, const Color4f& color,
                const Eigen::Matrix4f& m)
{
    DrawSprite(r, c, t, crop, color, 0, m);
}

void DrawSprite(SpriteRenderer& r, CContext& c, const CTexture* t, const SpriteCrop& crop, int32_t form,
                const Eigen::Matrix4f& m)
{
    DrawSprite(r, c, t, crop, kWhite, form, m);
}

// SpriteCrop and Color4f are both four floats, so a bare braced list would fit this overload and
// the crop one equally; callers have to name the type.
void DrawSprite(SpriteRenderer& r, CContext& c, const CTexture* t, const Color4f& color, const Eigen::Matrix4f& m)
{
    DrawSprite(r, c, t, kWholeTexture, color, 0, m);
}

void DrawSprite(SpriteRenderer& r, CContext& c, const CTexture* t, const Color4f& color, int32_t form,
                const Eigen::Matrix4f& m)
{
    DrawSprite(r, c, t, kWholeTexture, color, form, m);
}

void DrawSprite(SpriteRenderer& r, CContext& c, const CTexture* t, int32_t form, const Eigen::Matrix4f& m)
{
    DrawSprite(r, c, t, kWholeTexture, kWhite, form, m);
}

} // namespace pel
