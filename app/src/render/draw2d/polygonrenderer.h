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
class CVertexBuffer;

struct PolygonVertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
    uint32_t color = 0; // PackColorRGBA8
};
static_assert(sizeof(PolygonVertex) == 24);

// Caller-given vertex lists, textured ("PolygonShader") or plain
// ("PolygonNonTexShader"), drawn without indices.
struct PolygonRenderer {
    static constexpr uint32_t kTexturedStride = 24;
    static constexpr uint32_t kPlainStride = 16;
    static constexpr uint32_t kBlockBytes = 80; // matrix, colour

    int32_t capacity = 0; // vertices
    std::unique_ptr<CBuffer> texturedBuffer;
    std::unique_ptr<CBuffer> plainBuffer;
    Color4f color;
    Eigen::Matrix4f matrix = Eigen::Matrix4f::Identity();
    CShader* texturedShader = nullptr; // the registry owns both
    CShader* plainShader = nullptr;
    CRasterizerState rasterizer;
    int32_t samplerIndex = 0; // into the eight-entry sampler table
    int32_t blendIndex = 1;
    CDepthState* depthState = nullptr; // not owned
};

extern const char kPolygonProgramSource[];

// Resets the record, then SetupPolygonRenderer; returns it.
PolygonRenderer* InitPolygonRenderer(PolygonRenderer* renderer, int32_t capacity);
// A capacity below 1, or one whose buffers would pass 4 GiB, is refused:
// no buffers, and the draws of caller vertices draw nothing.
void SetupPolygonRenderer(PolygonRenderer& renderer, int32_t capacity);
void DestroyPolygonRenderer(PolygonRenderer& renderer);

// `vertices` holds `count` PolygonVertex records (count × 24 bytes are
// copied); a count outside 0..capacity draws nothing.
void DrawPolygons(PolygonRenderer& renderer, CContext& context, const CTexture* texture, const void* vertices,
                  int32_t count, uint16_t primitiveType);
// The same with BatchVertex-layout records (16 bytes), no texture.
void DrawPolygonsPlain(PolygonRenderer& renderer, CContext& context, const void* vertices, int32_t count,
                       uint16_t primitiveType);
// Every vertex of the buffer, bound at slot 0 with its stride.
void DrawPolygonBuffer(PolygonRenderer& renderer, CContext& context, const CTexture* texture,
                       const CVertexBuffer& buffer, uint16_t primitiveType);
// `count` vertices, -1 for all; other negative counts draw nothing.
void DrawPolygonBufferPlain(PolygonRenderer& renderer, CContext& context, const CVertexBuffer& buffer,
                            int32_t count, uint16_t primitiveType);
// Only the states, the buffer, the topology and the draw: the caller has
// bound a program, its uniforms, textures and samplers.
void DrawPolygonBufferRaw(PolygonRenderer& renderer, CContext& context, const CVertexBuffer& buffer,
                          int32_t count, uint16_t primitiveType);

void SetPolygonDepthPreset(PolygonRenderer& renderer, int index);
// The owner keeps the state alive while the renderer uses it.
void SetPolygonDepthState(PolygonRenderer& renderer, CDepthState* state);

} // namespace pel
