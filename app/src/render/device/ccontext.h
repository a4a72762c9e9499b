#pragma once

#include <cstdint>
#include <optional>

#include "platform/gfx/gfxdevice.h"

namespace pel {

class CBuffer;
class CTexture;

// The render context every draw receives: the immediate context and what
// the engine's own operations bound through it.
class CContext {
public:
    explicit CContext(gfx::Context* context) : m_context(context) {}

    gfx::Context* GetContext() const { return m_context; }

    // One viewport, depth range 0 to 1.
    void SetViewport(float x, float y, float width, float height);
    // One viewport per (x, y, width, height) rectangle; at most 16.
    void SetViewports(uint32_t count, const float (*rects)[4]);
    // The whole back buffer.
    void SetFullViewport();
    // (x, y, width, height) rectangles, set as (x, y, x + width, y + height);
    // at most 8.
    void SetScissorRects(uint32_t count, const int32_t (*rects)[4]);
    // Subresource 0 of `source` into subresource 0 of `dest`, in the
    // destination's format.
    void ResolveTexture(CTexture* dest, CTexture* source);
    // Binds `count` constant buffers at registers 0 to count - 1 of the
    // vertex, geometry and pixel stages (at most 14; more bind nothing).
    void SetConstants(uint32_t count, CBuffer* const* buffers);
    // One vertex buffer at a slot with its stride and an offset.
    void BindVertexBuffer(uint32_t slot, CBuffer* buffer, uint32_t offset);

    // Bind the index buffer (kind 2), set the topology of the primitive
    // type and draw. The instanced form takes the instance count first.
    void DrawIndexed(uint16_t primitiveType, CBuffer* indexBuffer, uint32_t indexCount, uint32_t startIndex,
                     int32_t baseVertex);
    void DrawIndexedInstanced(uint16_t primitiveType, CBuffer* indexBuffer, uint32_t instanceCount,
                              uint32_t indexCount, uint32_t startIndex, int32_t baseVertex);

    gfx::Context* m_context = nullptr;
    gfx::Ref<gfx::DepthStencilView> m_depthView;
    gfx::Ref<gfx::RenderTargetView> m_targetViews[gfx::kMaxRenderTargets];
    uint32_t m_targetCount = 0;
};

// Binds the render-target views of `count` textures (at most 8; more are
// refused) and the depth view of `depth` (none when null).
void SetRenderTargets(CContext& context, uint32_t count, CTexture* const* textures, CTexture* depth);
// The back buffer with the default depth target (its read-only view when
// asked); recorded as one target with the writable depth view.
void BindBackBuffer(CContext& context, bool readOnlyDepth);
// One scissor rectangle over the whole back buffer.
void ApplyFullScissor(CContext& context);
// The scissor of the rectangle between two corners, in pixels of a target
// of this size: each edge is cut to the target before it becomes whole
// pixels, so that no layout can overflow a pixel. None when a corner is NaN.
std::optional<gfx::ScissorRect> ScissorBetween(float x0, float y0, float x1, float y1, float width, float height);

} // namespace pel
