// Filled, vertex-coloured rectangles queued and drawn in one indexed call.
#include "render/draw2d/primitivebatch.h"

#include <cstring>
#include <iterator>
#include <new>
#include <vector>

#include "render/device/ccontext.h"
#include "render/device/cdevice.h"
#include "render/shader/cshader.h"

namespace pel {

// Each 2-D drawer compiles a program of its own; their stage structs read alike.
const char kPlainColorProgramSource[] = R"(
cbuffer UniformBuffer
{
    float4x4 uWorldViewProjection;
    float4 uColor;
};

struct VsIn
{
    float3 position : POSITION;
    float4 color : COLOR;
};

struct PsIn
{
    float4 position : SV_POSITION;
    float4 color : COLOR;
};

PsIn vs_main(VsIn input)
{
    PsIn output;
    output.position = mul(uWorldViewProjection, float4(input.position, 1.0));
    output.color = input.color * uColor;
    return output;
}

float4 ps_main(PsIn input) : SV_TARGET
{
    return input.color;
}
)";

namespace {

// Drops the queue and every resource; the record reads as a refused set-up.
void Clear(PrimitiveBatch& b)
{
    // The shader pointer is left in place because the registry owns the program; the missing
    // buffers are what make Draw refuse afterwards.
    b.depthState.Release();
    b.rasterizer.Release();
    b.indexBuffer.reset();
    b.vertices.reset();
    b.vertexBuffer.reset();
    b.capacity = 0;
    b.count = 0;
}

// Returns false without touching the context when set-up was refused or the batch was destroyed.
// The queue count is left to the callers, which is how one keeps the rectangles and the other
// drops them.
bool Draw(PrimitiveBatch& b, CContext& context)
{
    if (!b.shader || !b.vertexBuffer || !b.indexBuffer) {
        return false;
    }
    uint8_t block[PrimitiveBatch::kBlockBytes];
    // Same layout as the program's uniform block: the matrix in bytes 0-63, the colour in bytes
    // 64-79.
    std::memcpy(block, b.matrix.data(), 64);
    std::memcpy(block + 64, &b.color, 16);
    b.shader->Bind(context);
    b.rasterizer.Apply(context);
    b.depthState.Apply(context);
    b.shader->UpdateUniformBufferAt(context, block, 0);
    ApplyBlendState(1, context);
    // The CPU array is sent only if it changed since the last upload. Repeated
    // DrawPrimitiveBatchKeep calls with no rectangle added in between reuse the vertices already
    // in the buffer.
    if (b.uploadPending) {
        b.vertexBuffer->Update(context, b.vertices.get(), 0);
        b.uploadPending = 0;
    } else {
        b.vertexBuffer->BindByKind(context, 0, 1, nullptr);
    }
    // Six indices per rectangle: with 2 queued, 12 indices are drawn and the rest of the prebuilt
    // index buffer is ignored.
    context.DrawIndexed(3, b.indexBuffer.get(), static_cast<uint32_t>(b.count) * 6, 0, 0);
    return true;
}

} // namespace

PrimitiveBatch* InitPrimitiveBatch(PrimitiveBatch* batch, int32_t capacity)
{
    if (!batch) {
        return nullptr;
    }
    DestroyPrimitiveBatch(*batch);
    SetupPrimitiveBatch(*batch, capacity);
    return batch;
}

void SetupPrimitiveBatch(PrimitiveBatch& b, int32_t n)
{
    Clear(b);
    // Set ahead of the capacity check, so the first draw after a set-up sends the CPU array and
    // does not rely on the new buffer's contents.
    b.uploadPending = 1;
    if (n < 1 || n > PrimitiveBatch::kMaxCapacity) {
        return;
    }
    const uint32_t rects = static_cast<uint32_t>(n);
    // A rectangle takes 4 vertices of 16 bytes, hence 64. At kMaxCapacity that is 65536 vertices,
    // whose last index, 65535, is the highest a uint16_t holds.
    b.vertexBuffer = std::make_unique<CBuffer>(CBuffer::kVertex, gfx::Usage::Default, rects * 64, 16, nullptr);
    b.capacity = n;
    b.count = 0;
    b.shader = FindOrBuildProgram("DrawQuadShader", kPlainColorProgramSource, kPositionColorElements,
                                  static_cast<uint32_t>(std::size(kPositionColorElements)));
    b.vertices.reset(new BatchVertex[rects * 4]());

    std::vector<uint16_t> indices(rects * 6);
    // The index pattern never depends on the rectangles, so it is built once for the full
    // capacity. Rectangle 1 starts at vertex 4 and gets 4, 5, 6 and 5, 7, 6: two triangles with
    // the same winding that share the edge 5-6.
    for (uint32_t i = 0; i < rects; ++i) {
        const auto v = static_cast<uint16_t>(4 * i);
        const uint16_t quad[6] = {v, uint16_t(v + 1), uint16_t(v + 2), uint16_t(v + 1), uint16_t(v + 3),
                                  uint16_t(v + 2)};
        std::memcpy(&indices[i * 6], quad, sizeof quad);
    }
    b.indexBuffer =
        std::make_unique<CBuffer>(CBuffer::kIndex, gfx::Usage::Default, rects * 12, 2, indices.data());

    // A copy made at set-up, so the device must exist by then and later changes to its matrix are
    // not followed.
    b.matrix = GetDevice()->m_screenMatrix;
    b.color = Color4f{};

    RasterizerDesc rd;
    CRasterizerState::InitDefaultDesc(rd);
    // Corners may be given in any order, and swapping p0.x with p1.x reverses the winding, so
    // culling has to be off.
    rd.cullingOn = 0;
    b.rasterizer.Create(rd);
    DepthDesc dd;
    // With the test off, overlapping rectangles are layered by their order in the queue, not by z.
    dd.depthTest = 0;
    dd.depthWrite = 1;
    dd.depthCompare = 2; // LESS_EQUAL
    dd.stencilTest = 0;
    dd.frontCompare = 7; // ALWAYS; the operations are KEEP (0)
    dd.backCompare = 7;
    dd.stencilRef = 0;
    b.depthState.Create(dd);
}

void DestroyPrimitiveBatch(PrimitiveBatch& b) { Clear(b); }

namespace {

// The four corners in strip order; each through `matrix` when given.
bool Queue(PrimitiveBatch& b, const Eigen::Vector3f& p0, const Eigen::Vector3f& p1, const Color4f& c0,
           const Color4f& c1, bool vertical, const Eigen::Matrix4f* matrix)
{
    // Also covers a refused or destroyed batch: capacity is 0 there, so the null vertex array is
    // never reached.
    if (b.count >= b.capacity) {
        return false;
    }
    const uint32_t k0 = PackColorRGBA8(c0);
    const uint32_t k1 = PackColorRGBA8(c1);
    BatchVertex* v = b.vertices.get() + static_cast<std::size_t>(b.count) * 4;
    v[0] = {p0.x(), p0.y(), p0.z(), k0};
    // Depth follows the same edge as the colour. For p0 = (0, 0, 0) and p1 = (10, 4, 1), corner 1
    // is (10, 0, 0) in c0 when vertical, but (10, 0, 1) in c1 otherwise.
    if (vertical) {
        v[1] = {p1.x(), p0.y(), p0.z(), k0};
        v[2] = {p0.x(), p1.y(), p1.z(), k1};
    } else {
        v[1] = {p1.x(), p0.y(), p1.z(), k1};
        v[2] = {p0.x(), p1.y(), p0.z(), k0};
    }
    v[3] = {p1.x(), p1.y(), p1.z(), k1};
    if (matrix) {
        for (int i = 0; i < 4; ++i) {
            // The resulting w is dropped without a divide, so the matrix should be affine; a
            // projection belongs in the batch's own `matrix`, which the vertex stage applies
            // afterwards.
            const Eigen::Vector4f q = *matrix * Eigen::Vector4f(v[i].x, v[i].y, v[i].z, 1.0f);
            v[i].x = q.x();
            v[i].y = q.y();
            v[i].z = q.z();
        }
    }
    ++b.count;
    b.uploadPending = 1;
    return true;
}

} // namespace

bool AddBatchLine(PrimitiveBatch& b, const Eigen::Vector3f& p0, const Eigen::Vector3f& p1, const Color4f& c0,
                  const Color4f& c1, bool vertical)
{
    return Queue(b, p0, p1, c0, c1, vertical, nullptr);
}

bool AddBatchLineTransformed(PrimitiveBatch& b, const Eigen::Vector3f& p0, const Eigen::Vector3f& p1,
                             const Color4f& c0, const Color4f& c1, bool vertical, const Eigen::Matrix4f& matrix)
{
    return Queue(b, p0, p1, c0, c1, vertical, &matrix);
}

// The queue is emptied even when Draw refuses, so rectangles never carry over to the next round.
void DrawPrimitiveBatch(PrimitiveBatch& b, CContext& context)
{
    if (b.count >= 1) {
        Draw(b, context);
    }
    b.count = 0;
    b.uploadPending = 1;
}

// Because the count stays, rectangles added later go behind the kept ones, and the next draw shows
// both.
void DrawPrimitiveBatchKeep(PrimitiveBatch& b, CContext& context)
{
    if (b.count < 1) {
        return;
    }
    Draw(b, context);
}

} // namespace pel
