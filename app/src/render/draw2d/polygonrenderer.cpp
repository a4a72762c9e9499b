// Caller-given vertex lists drawn textured or plain, without indices.
#include "render/draw2d/polygonrenderer.h"

#include <cstring>
#include <iterator>

#include "render/device/ccontext.h"
#include "render/device/cdevice.h"
#include "render/draw2d/cvertexbuffer.h"
#include "render/draw2d/primitivebatch.h"
#include "render/shader/cshader.h"

namespace pel {

// Each 2-D drawer compiles a program of its own; their stage structs read alike.
const char kPolygonProgramSource[] = R"(
cbuffer UniformBuffer
{
    float4x4 uWorldViewProjection;
    float4 uColor;
};

Texture2D texture0 : register(t0);
SamplerState sampler0 : register(s0);

struct VsIn
{
    float3 position : POSITION;
    float2 texcoord : TEXCOORD;
    float4 color : COLOR;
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
    output.color = input.color * uColor;
    output.texcoord = input.texcoord;
    return output;
}

float4 ps_main(PsIn input) : SV_TARGET
{
    return texture0.Sample(sampler0, input.texcoord) * input.color;
}
)";

namespace {

// The depth state is optional: with a null `depthState` this step adds nothing, and the depth
// state already on the context stays in force. Blending is left out here, so Begin and
// DrawPolygonBufferRaw each apply it themselves.
void ApplyStates(const PolygonRenderer& r, CContext& context)
{
    r.rasterizer.Apply(context);
    if (r.depthState) {
        r.depthState->Apply(context);
    }
}

// Steps before the vertices: program, states, uniforms, and for the
// textured program its sampler and texture; then the blend state.
bool Begin(const PolygonRenderer& r, CContext& context, CShader* program, bool textured, const CTexture* texture)
{
    // Leaves before the context is touched, so after a false return nothing has been bound and the
    // caller must not draw.
    if (!program) {
        return false;
    }
    // Mirrors the uniform block of both programs: bytes 0-63 are uWorldViewProjection, bytes 64-79
    // uColor. Eigen stores the matrix column by column, which is also HLSL's default packing, so
    // it is copied without a transpose. The shader block, these offsets and kBlockBytes have to
    // change together.
    uint8_t block[PolygonRenderer::kBlockBytes];
    std::memcpy(block, r.matrix.data(), 64);
    std::memcpy(block + 64, &r.color, 16);
    program->Bind(context);
    ApplyStates(r, context);
    program->UpdateUniformBufferAt(context, block, 0);
    if (textured) {
        // An index without a sampler skips the bind, and pixel slot 0 keeps the sampler it had.
        if (const CSampler* s = GetSampler(r.samplerIndex)) {
            s->BindPixelShader(context, 0);
        }
        BindTextureSlot0(context, texture);
    }
    ApplyBlendState(r.blendIndex, context);
    return true;
}

// Draws from vertex 0 of whatever is bound, so the vertex buffer has to be in place before this
// call.
void Finish(CContext& context, uint16_t primitiveType, uint32_t count)
{
    context.GetContext()->SetPrimitiveTopology(ToD3DTopology(primitiveType));
    context.GetContext()->Draw(count, 0);
}

// Common path of the two caller-array draws. `textured` picks the buffer and the program together,
// which keeps the uploaded stride in step with the program's input layout: 24 bytes with texture
// coordinates, 16 without.
void DrawVertices(PolygonRenderer& r, CContext& context, bool textured, const CTexture* texture,
                  const void* vertices, int32_t count, uint16_t primitiveType)
{
    CBuffer* buffer = textured ? r.texturedBuffer.get() : r.plainBuffer.get();
    // The caller's array holds `count` vertices, not the capacity.
    if (!buffer || count < 1 || count > r.capacity || !vertices) {
        return;
    }
    // Comes before the upload, so a missing program leaves the buffer's contents as they were.
    if (!Begin(r, context, textured ? r.texturedShader : r.plainShader, textured, texture)) {
        return;
    }
    // For a buffer the box counts bytes along x, with height and depth 1; the zero pitches do not
    // matter for a single row. Three textured vertices give 3 × 24, so bytes 0 to 72 are replaced
    // and the rest of the buffer is left alone. The capacity check above keeps the box inside the
    // buffer.
    const gfx::Box box{0, 0, 0, static_cast<uint32_t>(count) * buffer->m_desc.structureStride, 1, 1};
    context.GetContext()->UpdateSubresource(buffer->m_buffer, 0, &box, vertices, 0, 0);
    buffer->BindByKind(context, 0, 1, nullptr);
    Finish(context, primitiveType, static_cast<uint32_t>(count));
}

// The count a buffer draw asks for; false when there is nothing to draw.
bool BufferCount(const CVertexBuffer& buffer, int32_t count, uint32_t* out)
{
    // A count of 0 passes and ends as a draw of no vertices; -1 is the one negative value let
    // through.
    if (!buffer.m_buffer || count < -1) {
        return false;
    }
    *out = count == -1 ? buffer.m_buffer->m_elementCount : static_cast<uint32_t>(count);
    return true;
}

} // namespace

PolygonRenderer* InitPolygonRenderer(PolygonRenderer* renderer, int32_t capacity)
{
    if (!renderer) {
        return nullptr;
    }
    DestroyPolygonRenderer(*renderer);
    SetupPolygonRenderer(*renderer, capacity);
    return renderer;
}

// The programs, colour, matrix and states are set even when the capacity is refused, so draws from
// a caller's own CVertexBuffer still work then.
void SetupPolygonRenderer(PolygonRenderer& r, int32_t n)
{
    DestroyPolygonRenderer(r);
    // The product is taken in 64 bits so that it cannot wrap before the comparison. The largest
    // accepted count is 178956970, which needs 4294967280 bytes; the plain buffer has the smaller
    // stride and therefore fits as well.
    if (n >= 1 && static_cast<uint64_t>(n) * PolygonRenderer::kTexturedStride <= UINT32_MAX) {
        const auto vertices = static_cast<uint32_t>(n);
        r.capacity = n;
        r.texturedBuffer = std::make_unique<CBuffer>(vertices * PolygonRenderer::kTexturedStride,
                                                     PolygonRenderer::kTexturedStride);
        r.plainBuffer =
            std::make_unique<CBuffer>(vertices * PolygonRenderer::kPlainStride, PolygonRenderer::kPlainStride);
    }
    r.texturedShader = FindOrBuildProgram("PolygonShader", kPolygonProgramSource, kPositionTexcoordColorElements,
                                          static_cast<uint32_t>(std::size(kPositionTexcoordColorElements)));
    r.plainShader = FindOrBuildProgram("PolygonNonTexShader", kPlainColorProgramSource, kPositionColorElements,
                                       static_cast<uint32_t>(std::size(kPositionColorElements)));
    r.color = Color4f{};
    // Takes the screen matrix as it is now, so the device has to exist before set-up. A later
    // change of the device's matrix does not reach this renderer unless `matrix` is assigned
    // again.
    r.matrix = GetDevice()->m_screenMatrix;
    RasterizerDesc rd;
    CRasterizerState::InitDefaultDesc(rd);
    // Callers choose the winding of their polygons, so neither side may be culled.
    rd.cullingOn = 0;
    r.rasterizer.Create(rd);
    r.depthState = GetDepthState(0);
    r.blendIndex = 1;
}

// With capacity 0 and no buffers, DrawVertices turns every call away. The program pointers stay,
// since the registry owns those programs.
void DestroyPolygonRenderer(PolygonRenderer& r)
{
    r.rasterizer.Release();
    r.plainBuffer.reset();
    r.texturedBuffer.reset();
    r.capacity = 0;
}

void DrawPolygons(PolygonRenderer& r, CContext& context, const CTexture* texture, const void* vertices,
                  int32_t count, uint16_t primitiveType)
{
    DrawVertices(r, context, true, texture, vertices, count, primitiveType);
}

void DrawPolygonsPlain(PolygonRenderer& r, CContext& context, const void* vertices, int32_t count,
                       uint16_t primitiveType)
{
    DrawVertices(r, context, false, nullptr, vertices, count, primitiveType);
}

void DrawPolygonBuffer(PolygonRenderer& r, CContext& context, const CTexture* texture, const CVertexBuffer& buffer,
                       uint16_t primitiveType)
{
    uint32_t n = 0;
    // The count is checked first, so an empty CVertexBuffer returns without any state having been
    // bound.
    if (!BufferCount(buffer, -1, &n) || !Begin(r, context, r.texturedShader, true, texture)) {
        return;
    }
    context.BindVertexBuffer(0, buffer.m_buffer.get(), 0);
    Finish(context, primitiveType, n);
}

// Needs no capacity, because the vertices are already in the caller's buffer. Their layout has to
// match kPositionColorElements, the input layout of the plain program.
void DrawPolygonBufferPlain(PolygonRenderer& r, CContext& context, const CVertexBuffer& buffer, int32_t count,
                            uint16_t primitiveType)
{
    uint32_t n = 0;
    if (!BufferCount(buffer, count, &n) || !Begin(r, context, r.plainShader, false, nullptr)) {
        return;
    }
    context.BindVertexBuffer(0, buffer.m_buffer.get(), 0);
    Finish(context, primitiveType, n);
}

void DrawPolygonBufferRaw(PolygonRenderer& r, CContext& context, const CVertexBuffer& buffer, int32_t count,
                          uint16_t primitiveType)
{
    uint32_t n = 0;
    if (!BufferCount(buffer, count, &n)) {
        return;
    }
    // Begin is bypassed on purpose: it would bind this renderer's program and uniforms over the
    // ones the caller has set. `color` and `matrix` therefore have no effect on this draw.
    ApplyStates(r, context);
    ApplyBlendState(r.blendIndex, context);
    context.BindVertexBuffer(0, buffer.m_buffer.get(), 0);
    Finish(context, primitiveType, n);
}

void SetPolygonDepthPreset(PolygonRenderer& r, int index) { r.depthState = GetDepthState(index); }

void SetPolygonDepthState(PolygonRenderer& r, CDepthState* state) { r.depthState = state; }

} // namespace pel
