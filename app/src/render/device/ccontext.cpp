/*
 * Wraps the device context with calls that set viewports, scissors, constants, buffers and
 * targets, then draw. Arrays are checked against fixed limits before being copied into local ones,
 * and null entries become empty bindings. Draws bind their index buffer through
 * CBuffer::BindByKind and then set the topology. The context also keeps a record of its current
 * targets, which SetRenderTargets and BindBackBuffer update along with the device; a bind made
 * directly on the device would leave that record stale.
 */
#include "render/device/ccontext.h"

#include <algorithm>
#include <cmath>

#include "geom/mathkit.h"
#include "render/device/cbuffer.h"
#include "render/device/cdevice.h"
#include "render/device/renderstate.h"
#include "render/texture/ctexture.h"

namespace pel {

void CContext::SetViewport(float x, float y, float width, float height)
{
    const gfx::Viewport v{x, y, width, height, 0.0f, 1.0f};
    m_context->SetViewports(1, &v);
}

void CContext::SetViewports(uint32_t count, const float (*rects)[4])
{
    if (count > gfx::kMaxViewports || (count && !rects)) {
        // The device would refuse it; nothing is built for it.
        m_context->SetViewports(count, nullptr);
        return;
    }
    gfx::Viewport v[gfx::kMaxViewports];
    for (uint32_t i = 0; i < count; ++i) {
        v[i] = gfx::Viewport{rects[i][0], rects[i][1], rects[i][2], rects[i][3], 0.0f, 1.0f};
    }
    m_context->SetViewports(count, v);
}

// Does nothing while there is no CDevice instance.
void CContext::SetFullViewport()
{
    CDevice* device = CDevice::GetInstance();
    if (device) {
        SetViewport(0.0f, 0.0f, device->m_widthF, device->m_heightF);
    }
}

void CContext::SetScissorRects(uint32_t count, const int32_t (*rects)[4])
{
    // At most eight: more would overrun the rectangles built here.
    if (count > 8 || (count && !rects)) {
        m_context->SetScissorRects(count, nullptr);
        return;
    }
    gfx::ScissorRect r[8];
    for (uint32_t i = 0; i < count; ++i) {
        // Input is x, y, width, height, while the device takes edges: (10, 20, 100, 50) becomes
        // (10, 20, 110, 70).
        r[i] = gfx::ScissorRect{rects[i][0], rects[i][1], rects[i][0] + rects[i][2], rects[i][1] + rects[i][3]};
    }
    m_context->SetScissorRects(count, r);
}

void CContext::ResolveTexture(CTexture* dest, CTexture* source)
{
    if (!dest || !source) {
        return;
    }
    // Resolves subresource 0 of each texture only, in the destination's format.
    m_context->ResolveSubresource(dest->m_texture, 0, source->m_texture, 0, static_cast<gfx::Format>(dest->m_format));
}

// Fills slots 0 to count - 1 alike in all three stages. A null entry clears its slot, slots from
// count on stay as they were, and a bad count changes nothing.
void CContext::SetConstants(uint32_t count, CBuffer* const* buffers)
{
    if (count > gfx::kMaxConstantBuffers || (count && !buffers)) {
        return;
    }
    gfx::Ref<gfx::Buffer> refs[gfx::kMaxConstantBuffers];
    for (uint32_t i = 0; i < count; ++i) {
        refs[i] = buffers[i] ? buffers[i]->m_buffer : nullptr;
    }
    for (gfx::ShaderStage stage : {gfx::ShaderStage::Vertex, gfx::ShaderStage::Geometry, gfx::ShaderStage::Pixel}) {
        m_context->SetConstantBuffers(stage, 0, count, refs);
    }
}

void CContext::BindVertexBuffer(uint32_t slot, CBuffer* buffer, uint32_t offset)
{
    // Unbinding still needs the address of a reference, so an empty one is kept for it.
    static const gfx::Ref<gfx::Buffer> kNone;
    const uint32_t stride = buffer ? buffer->m_desc.structureStride : 0;
    m_context->SetVertexBuffers(slot, 1, buffer ? &buffer->m_buffer : &kNone, &stride, &offset);
}

// The buffer must be of kind kIndex: BindByKind goes by the buffer's own kind, so another kind
// would land on a different binding point and leave the index buffer unchanged.
void CContext::DrawIndexed(uint16_t primitiveType, CBuffer* indexBuffer, uint32_t indexCount, uint32_t startIndex,
                           int32_t baseVertex)
{
    if (indexBuffer) {
        indexBuffer->BindByKind(*this, 0, 1, nullptr);
    } else {
        m_context->SetIndexBuffer(nullptr, gfx::Format::R16_Uint, 0);
    }
    m_context->SetPrimitiveTopology(ToD3DTopology(primitiveType));
    m_context->DrawIndexed(indexCount, startIndex, baseVertex);
}

void CContext::DrawIndexedInstanced(uint16_t primitiveType, CBuffer* indexBuffer, uint32_t instanceCount,
                                    uint32_t indexCount, uint32_t startIndex, int32_t baseVertex)
{
    if (indexBuffer) {
        indexBuffer->BindByKind(*this, 0, 1, nullptr);
    } else {
        m_context->SetIndexBuffer(nullptr, gfx::Format::R16_Uint, 0);
    }
    m_context->SetPrimitiveTopology(ToD3DTopology(primitiveType));
    // This method takes instanceCount before indexCount and the device the reverse. Both are
    // uint32_t, so a swap would compile silently. Instances start at 0.
    m_context->DrawIndexedInstanced(indexCount, instanceCount, startIndex, baseVertex, 0);
}

void SetRenderTargets(CContext& context, uint32_t count, CTexture* const* textures, CTexture* depth)
{
    gfx::Ref<gfx::RenderTargetView> views[gfx::kMaxRenderTargets];
    if (count > gfx::kMaxRenderTargets || (count && !textures)) {
        // Refused by the device, which says why; the record stays as it was.
        context.GetContext()->SetRenderTargets(count, nullptr, nullptr);
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        // A null texture leaves its slot empty, so later targets keep their positions.
        views[i] = textures[i] ? textures[i]->m_targetView : nullptr;
    }
    gfx::Ref<gfx::DepthStencilView> dsv = depth ? depth->m_depthView : nullptr;
    gfx::Context* device = context.GetContext();
    device->SetRenderTargets(count, views, dsv);
    // A refused bind leaves the device as it was, and so the record.
    gfx::Ref<gfx::RenderTargetView> bound[gfx::kMaxRenderTargets];
    gfx::Ref<gfx::DepthStencilView> boundDepth;
    // The bind reports no result here, so the targets are read back. All slots are compared, and
    // those beyond count must be empty too.
    device->GetRenderTargets(gfx::kMaxRenderTargets, bound, &boundDepth);
    if (boundDepth != dsv || !std::equal(bound, bound + gfx::kMaxRenderTargets, views)) {
        return;
    }
    // Runs over every slot, not just count, so views of an earlier, larger set are dropped from
    // the record.
    for (uint32_t i = 0; i < gfx::kMaxRenderTargets; ++i) {
        context.m_targetViews[i] = views[i];
    }
    context.m_depthView = dsv;
    context.m_targetCount = count;
}

void BindBackBuffer(CContext& context, bool readOnlyDepth)
{
    CDevice* device = CDevice::GetInstance();
    if (!device) {
        return;
    }
    CTexture* depth = device->GetDefaultDepth();
    gfx::Ref<gfx::DepthStencilView> writable = depth ? depth->m_depthView : nullptr;
    gfx::Ref<gfx::DepthStencilView> bound = depth && readOnlyDepth ? depth->m_readOnlyDepthView : writable;
    const gfx::Ref<gfx::RenderTargetView>& back = device->GetBackBufferView();
    context.GetContext()->SetRenderTargets(1, &back, bound);
    for (auto& v : context.m_targetViews) v.reset();
    context.m_targetViews[0] = back;
    // The record holds the writable view even when the read-only one is bound, so the two differ
    // on purpose in that case.
    context.m_depthView = writable;
    context.m_targetCount = 1;
}

void ApplyFullScissor(CContext& context)
{
    CDevice* device = CDevice::GetInstance();
    if (!device) {
        return;
    }
    const gfx::ScissorRect r{0, 0, static_cast<int32_t>(device->m_width), static_cast<int32_t>(device->m_height)};
    context.GetContext()->SetScissorRects(1, &r);
}

std::optional<gfx::ScissorRect> ScissorBetween(float x0, float y0, float x1, float y1, float width, float height)
{
    // NaN has to be caught first, because min, max and clamp compare and give no meaningful edge
    // for it.
    if (std::isnan(x0) || std::isnan(y0) || std::isnan(x1) || std::isnan(y1)) return std::nullopt;
    const auto edge = [](float v, float size) { return SaturateToInt(std::clamp(v, 0.0f, size)); };
    // The corners may come in any order. With x0 300, x1 -20 and width 1280 the edges are 0 and
    // 300; a span wholly outside collapses to zero width. Width and height must not be negative,
    // as std::clamp needs ordered limits.
    return gfx::ScissorRect{edge(std::min(x0, x1), width), edge(std::min(y0, y1), height), edge(std::max(x0, x1), width),
                            edge(std::max(y0, y1), height)};
}

} // namespace pel
