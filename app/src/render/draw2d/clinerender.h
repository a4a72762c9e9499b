#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include <Eigen/Core>

#include "geom/primitive/basis.h"
#include "geom/primitive/primitive.h"
#include "render/device/cbuffer.h"
#include "render/device/renderstate.h"
#include "render/draw2d/drawcommon.h"
#include "render/draw2d/primitivebatch.h"

namespace pel {

class CContext;
class CShader;

// Position and packed colour, as the batched rectangles use.
using LineVertex = BatchVertex;

struct BSplineVertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    uint32_t color = 0;
    uint8_t sequence = 0;
    uint8_t unused[3] = {0, 0, 0};
};
static_assert(sizeof(BSplineVertex) == 20);

extern const char kLineProgramSource[];

// Coloured 3-D line segments kept in a CPU block and drawn as one line
// list, widened into screen-space bands when the width is not 1. Lines stay
// stored across draws until DrawAndReset or Init. Several threads may
// append at once: each reserves its own slot and the count never passes the
// capacity. Drawing, Init and changes of matrix, colour or width must not
// overlap appends.
class CLineRender {
public:
    using Vec3 = Eigen::Vector3f;

    // Capacities whose block would pass 4 GiB are refused (capacity 0).
    static constexpr uint32_t kMaxCapacity = UINT32_MAX / 32;
    static constexpr uint32_t kBlockBytes = 96; // matrix, colour, width, depth offset or segments

    CLineRender(uint32_t capacity, float width);
    // The deferred form: Init runs only when `setUp` is set.
    CLineRender(uint32_t capacity, float width, bool setUp);
    virtual ~CLineRender();
    CLineRender(const CLineRender&) = delete;
    CLineRender& operator=(const CLineRender&) = delete;

    virtual void Draw(CContext& context);
    virtual void SetWidth(float width);
    virtual uint32_t GetVertexStride() const { return 16; }

    void Init(uint32_t capacity, float width);
    // "DrawLineShader" for width 1, else "DrawLineShaderWidth"; built from
    // source when no program of the name exists.
    void SelectShader();

    // False when the renderer is full.
    bool AddLine(const Vec3& p0, const Vec3& p1, const Color4f& c0, const Color4f& c1);
    bool AddLineOneColor(const Vec3& p0, const Vec3& p1, const Color4f& color);
    // Both points through `m` (M·p, w = 1, the product's w dropped).
    bool AddLineTransformed(const Vec3& p0, const Vec3& p1, const Color4f& c0, const Color4f& c1,
                            const Eigen::Matrix4f& m);

    // 32-segment circles in the plane through the centre across that axis;
    // each stops at the first rejected line and then answers false.
    bool AddCircleX(const Vec3& centre, float radius, const Color4f& color);
    bool AddCircleY(const Vec3& centre, float radius, const Color4f& color);
    bool AddCircleZ(const Vec3& centre, float radius, const Color4f& color);
    bool AddCircleX(const Vec3& centre, float radius, const Color4f& color, const Eigen::Matrix4f& m);
    bool AddCircleY(const Vec3& centre, float radius, const Color4f& color, const Eigen::Matrix4f& m);
    bool AddCircleZ(const Vec3& centre, float radius, const Color4f& color, const Eigen::Matrix4f& m);
    // 16 segments; `upper`: the half with non-negative sine.
    bool AddHalfCircleXZ(const Vec3& centre, float radius, bool upper, const Color4f& color,
                         const Eigen::Matrix4f& m);
    bool AddHalfCircleYZ(const Vec3& centre, float radius, bool upper, const Color4f& color,
                         const Eigen::Matrix4f& m);
    // Three circles; one that runs out of room does not stop the next.
    void AddAxes(const Vec3& centre, float radius, const Color4f& color);
    void AddAxes(const Vec3& centre, float radius, const Color4f& color, const Eigen::Matrix4f& m);
    void AddAxes(const geom::Sphere& sphere, const Color4f& color);
    void AddAxes(const geom::Sphere& sphere, const Color4f& color, const Eigen::Matrix4f& m);
    // Axis origin o, axis delta v.
    void AddCapsule(const Vec3& o, const Vec3& v, float radius, const Color4f& color, const Eigen::Matrix4f& m);
    void AddCapsule(const geom::Capsule& capsule, const Color4f& color);
    void AddCapsule(const geom::Capsule& capsule, const Color4f& color, const Eigen::Matrix4f& m);
    void AddTaperedCapsule(const Vec3& o, const Vec3& v, float r0, float r1, const Color4f& color,
                           const Eigen::Matrix4f& m);
    void AddTaperedCapsule(const geom::TaperedCapsule& capsule, const Color4f& color);
    void AddTaperedCapsule(const geom::TaperedCapsule& capsule, const Color4f& color, const Eigen::Matrix4f& m);
    // The twelve edges; stops at the first rejected one.
    bool AddBox(const geom::Aabb& box, const Color4f& color);
    bool AddBox(const geom::Aabb& box, const Color4f& color, const Eigen::Matrix4f& m);

    void DrawRange(CContext& context, uint32_t firstVertex, uint32_t vertexCount);
    // Draw, then empty; returns the old count.
    uint32_t DrawAndReset(CContext& context);

    uint32_t Capacity() const { return m_capacity; }
    uint32_t Count() const { return m_count.load(std::memory_order_acquire); }
    const uint8_t* Block() const { return m_block.get(); }

    uint32_t m_capacity = 0;
    std::atomic<uint32_t> m_count{0};
    std::unique_ptr<CBuffer> m_vertexBuffer;
    std::unique_ptr<uint8_t[]> m_block; // capacity × 32 bytes
    Color4f m_color;
    Eigen::Matrix4f m_matrix = Eigen::Matrix4f::Identity();
    CShader* m_shader = nullptr; // the registry owns it
    CRasterizerState m_rasterizer;
    CDepthState m_depthState;
    // Set by every append, from any thread.
    std::atomic<uint8_t> m_uploadPending{0};
    float m_width = 1.0f;
    float m_depthOffset = 0.0f;

protected:
    // Takes `n` consecutive slots, leaving room for `spare` more; false
    // (count unchanged) when they do not fit.
    bool Reserve(uint64_t n, uint64_t spare, uint32_t& first);
    // Binds program, states and the block (its last four bytes given), then
    // the vertices; false when there is no program or buffer.
    bool Prepare(CContext& context, const void* lastUniform);
    void StoreLine(uint32_t slot, const Vec3& p0, const Vec3& p1, uint32_t k0, uint32_t k1);
    bool AddCircle(int axis, const Vec3& centre, float radius, const Color4f& color, const Eigen::Matrix4f* m);
    bool AddHalfCircle(bool yz, const Vec3& centre, float radius, bool upper, const Color4f& color,
                       const Eigen::Matrix4f& m);
};

// Control points of curves for a line strip with adjacency; the capacity
// counts vertices. Its programs ("BSplineShader", "BSplineShaderBold") come
// only from compiled objects; without them nothing is drawn.
class CBSplineRender : public CLineRender {
public:
    CBSplineRender(uint32_t capacity, float width);

    void Draw(CContext& context) override;
    void SetWidth(float width) override;
    uint32_t GetVertexStride() const override { return 20; }

    void SelectShader();
    // Stores n + 5 vertices: P0 four times, the inner points, the last
    // three times. False for no points or when they and one more vertex do
    // not fit.
    bool AddCurve(const Vec3* points, std::size_t n, const Color4f& color);
    // Clamped to 1..21 at width 1, else 1..32.
    void SetSegments(int32_t segments);

    int32_t m_segments = 20;
};

} // namespace pel
