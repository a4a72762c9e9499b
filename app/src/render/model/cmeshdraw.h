#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <Eigen/Core>

#include "geom/primitive/primitive.h"
#include "render/model/zem2.h"

// One drawable piece of a model: a vertex buffer, an index list with its
// primitive type, the material that draws it and the node that places it.
// Its box is the mesh's bounding box.

namespace pel {

class CBone;
class CBuffer;
class CContext;
class CMaterial;
class CModel;
class CShader;
class CVertexBuffer;
class IndexList;

namespace geom {
class Camera;
}

class CMeshDraw : public geom::Aabb {
public:
    // The fixed block every model program receives: view, world, normal
    // matrix, world-view-projection, each 16 floats column-major.
    struct FixedUniforms {
        float view[16];
        float world[16];
        float normal[16];
        float worldViewProjection[16];
    };
    static_assert(sizeof(FixedUniforms) == 256);

    // From a "MESH" chunk of `model`, whose nodes and materials read so far
    // it may name; one that names none has no node or material and draws
    // nothing.
    CMeshDraw(const zem::Chunk& mesh, CModel* model);
    // The single mesh of a legacy image's "MODL" chunk, hung on `node`.
    static std::unique_ptr<CMeshDraw> CMeshDrawFromParts(const zem::Chunk& modl, CBone* node);
    ~CMeshDraw() override;
    CMeshDraw(const CMeshDraw&) = delete;
    CMeshDraw& operator=(const CMeshDraw&) = delete;

    void DrawWithCamera(CContext& context, const geom::Camera& camera);
    // Through one shared camera holding the two matrices: game thread only.
    void Draw(CContext& context, const Eigen::Matrix4f& viewProjection, const Eigen::Matrix4f& view);
    void DrawInstanced(CContext& context, const geom::Camera& camera, CBuffer* instanceBuffer,
                       uint32_t instanceCount);
    // Geometry only, for passes that bind their own program and uniforms.
    void BindVertexBuffer(CContext& context);
    void DrawIndexed(CContext& context, CBuffer* instanceBuffer, uint32_t instanceCount);
    // The "VERT" format flags; 0 without a vertex buffer.
    uint16_t GetVertexFormat() const;
    void UploadFixedUniforms(CContext& context, const geom::Camera& camera, CShader* shader, bool skinned);
    // The width and height of the u and v range of a "VERT" stream; kept
    // when the format or stride does not carry both position and
    // coordinates.
    void ComputeUvExtent(const zem::VertexStream& stream);

    CMaterial* m_material = nullptr;
    CBone* m_node = nullptr;
    std::unique_ptr<CVertexBuffer> m_vertexBuffer;
    std::unique_ptr<IndexList> m_indexList;
    uint16_t m_primitiveType = 3;
    CModel* m_model = nullptr;
    // For owners; the model code never calls them.
    std::function<void()> m_preDrawHook;
    std::function<void(void*)> m_drawOverride;
    void* m_overrideArgument = nullptr;
    float m_uvExtent[2] = {0.0f, 0.0f};

private:
    CMeshDraw();
    // The checks every draw makes, then the variant's program, or null.
    CShader* DrawableShader(int variant) const;
    // Program, uniforms, textures, states and the vertex stream of a draw.
    void Prepare(CContext& context, const geom::Camera& camera, CShader* shader, bool skinned);
    CBuffer* IndexBuffer() const;
    uint32_t IndexCount() const;
    void ReadBoxChunk(const zem::Chunk& chunk);
    void SetVertexBuffer(uint32_t count, uint16_t stride, uint16_t format, const void* data);
    void ReadLegacyPart(const zem::Chunk& part);
};

// IASetVertexBuffers of one buffer at `slot` with its stride and `offset`.
void BindMeshVertexStream(CVertexBuffer* vertexBuffer, CContext& context, uint32_t offset, uint32_t slot);

} // namespace pel
