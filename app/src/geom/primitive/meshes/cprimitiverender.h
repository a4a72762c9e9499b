#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <Eigen/Core>

#include "geom/primitive/basis.h"
#include "geom/primitive/cone.h"
#include "render/draw2d/clinerender.h"
#include "render/draw2d/cvertexbuffer.h"

namespace pel {

class CContext;
class CRasterizerState;
class CShader;

// Vertices of the outline line renderer (two a line).
struct LineRange {
    int32_t first = 0;
    int32_t count = 0;
};

// The block of the shape program: shape to clip space, then the colour.
struct ShapeDrawParams {
    Eigen::Matrix4f matrix = Eigen::Matrix4f::Identity();
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};
static_assert(sizeof(ShapeDrawParams) == 80);

// The name of the program the meshes draw with. One loaded under this name
// is used; otherwise our own is built from source.
inline constexpr const char* kShapeProgramName = "SimplePolygonShader";
extern const char kShapeProgramSource[];

// Translucent shape meshes with white outlines, for debug views. Mesh 0 is
// the unit sphere and mesh 1 the cube from -1 to 1; added shapes follow and
// keep their index. The frame lines only collect the lines debug draws add.
class CPrimitiveRender {
public:
    static constexpr uint32_t kLineCapacity = 16384;
    static constexpr int kSegments = 32;

    CPrimitiveRender();
    ~CPrimitiveRender();
    CPrimitiveRender(const CPrimitiveRender&) = delete;
    CPrimitiveRender& operator=(const CPrimitiveRender&) = delete;

    int32_t AddCapsule(const geom::Capsule& capsule);
    int32_t AddCone(const geom::Cone& cone);
    int32_t AddTaperedCapsule(const geom::TaperedCapsule& capsule);

    // Null outside the list.
    CVertexBuffer* GetMesh(int32_t index) const;
    std::size_t MeshCount() const { return m_meshes.size(); }
    // The mesh's vertex count; 0 when it has no buffer.
    static uint32_t VertexCount(const CVertexBuffer& mesh);

    void Draw(CContext& context, int32_t index, const ShapeDrawParams& params, bool outline);
    void DrawWithOutline(CContext& context, int32_t index, const ShapeDrawParams& params);
    void DrawMesh(CContext& context, CVertexBuffer& mesh, const ShapeDrawParams& params);

    CLineRender& OutlineLines() { return *m_outlineLines; }
    CLineRender& FrameLines() { return *m_frameLines; }
    const std::vector<LineRange>& OutlineRanges() const { return m_outlineRanges; }
    CShader* Shader() const { return m_shader; }

private:
    int32_t PushMesh(const std::vector<geom::Vec3>& points, uint32_t linesBefore);

    std::vector<std::unique_ptr<CVertexBuffer>> m_meshes;
    CRasterizerState* m_rasterizer = nullptr; // the effect system's
    CShader* m_shader = nullptr;              // the registry owns it
    std::unique_ptr<CLineRender> m_outlineLines;
    std::unique_ptr<CLineRender> m_frameLines;
    std::vector<LineRange> m_outlineRanges;
};

} // namespace pel
