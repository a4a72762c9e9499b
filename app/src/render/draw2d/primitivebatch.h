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

struct BatchVertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    uint32_t color = 0; // PackColorRGBA8
};
static_assert(sizeof(BatchVertex) == 16);

// Filled, vertex-coloured rectangles drawn in one indexed call.
struct PrimitiveBatch {
    // 16-bit indices reach 65536 vertices.
    static constexpr int32_t kMaxCapacity = 16384;
    static constexpr uint32_t kBlockBytes = 80; // matrix, colour

    int32_t capacity = 0;
    int32_t count = 0;
    std::unique_ptr<CBuffer> vertexBuffer;
    std::unique_ptr<BatchVertex[]> vertices; // capacity × 4
    std::unique_ptr<CBuffer> indexBuffer;
    Color4f color;          // multiplied into every vertex colour
    Eigen::Matrix4f matrix = Eigen::Matrix4f::Identity();
    CShader* shader = nullptr; // the registry owns it
    CRasterizerState rasterizer;
    CDepthState depthState;
    uint8_t uploadPending = 0;
};

// "DrawQuadShader" and "PolygonNonTexShader": vertex colour × uColor.
extern const char kPlainColorProgramSource[];

// Resets the record, then SetupPrimitiveBatch; returns it.
PrimitiveBatch* InitPrimitiveBatch(PrimitiveBatch* batch, int32_t capacity);
// A capacity outside 1..kMaxCapacity is refused: the batch stays empty,
// holds nothing and draws nothing.
void SetupPrimitiveBatch(PrimitiveBatch& batch, int32_t capacity);
void DestroyPrimitiveBatch(PrimitiveBatch& batch);

// Queues the rectangle p0-p1; false (nothing changes) when full. With
// `vertical` the colour runs from c0 on the p0.y edge to c1 on the p1.y
// edge, else from the p0.x edge to the p1.x edge.
bool AddBatchLine(PrimitiveBatch& batch, const Eigen::Vector3f& p0, const Eigen::Vector3f& p1, const Color4f& c0,
                  const Color4f& c1, bool vertical);
// The same rectangle with each corner carried through `matrix` (M·p, w = 1).
bool AddBatchLineTransformed(PrimitiveBatch& batch, const Eigen::Vector3f& p0, const Eigen::Vector3f& p1,
                             const Color4f& c0, const Color4f& c1, bool vertical, const Eigen::Matrix4f& matrix);
// Draws the queued rectangles and empties the batch.
void DrawPrimitiveBatch(PrimitiveBatch& batch, CContext& context);
// Draws them and keeps them queued.
void DrawPrimitiveBatchKeep(PrimitiveBatch& batch, CContext& context);

} // namespace pel
