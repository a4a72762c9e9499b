// The drawable pieces of a model: reading "MESH" chunks, their buffers and drawing them.
#include "render/model/cmeshdraw.h"

#include "sys/base/log.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <vector>

#include "geom/mathkit.h"
#include "render/camera/camera.h"
#include "render/device/cbuffer.h"
#include "render/device/ccontext.h"
#include "render/draw2d/cvertexbuffer.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/model/cmodel.h"
#include "render/shader/cshader.h"
#include "sys/mem/cmemmng.h"

namespace pel {

namespace {

// Turns mesh chunks into a vertex buffer, an index list and links to a bone and a material, then
// draws them with one of the material's programs. Chunked meshes find their bone and material
// through the model, while the legacy part layout gets its bone from the caller and may have half
// floats to widen first. The camera and instanced draws ask DrawableShader for a program, let
// Prepare bind it and upload the uniforms, and then issue the indexed call. BindVertexBuffer and
// DrawIndexed skip those steps and leave the program and states to the caller.
void StoreMatrix(float (&out)[16], const Eigen::Matrix4f& m) { std::memcpy(out, m.data(), sizeof out); }

// The most that UploadFixedUniforms may let a program's skinning block read from the model's
// palette, at 64 bytes an entry.
constexpr uint32_t kPaletteBytes = uint32_t(CModel::kPaletteSize) * 64;

} // namespace

CMeshDraw::CMeshDraw()
{
    // Eigen leaves fixed-size vectors uninitialised, so without this a mesh with no readable box
    // chunk would have random bounds.
    min.setZero();
    max.setZero();
}

CMeshDraw::CMeshDraw(const zem::Chunk& mesh, CModel* model) : CMeshDraw()
{
    m_model = model;
    for (const zem::Chunk& c : zem::Children(mesh)) {
        if (c.tag == zem::kTagDrwa) {
            // Used only as a check: it must pass before the first two bytes are read as the
            // primitive type, and IndexList then takes the payload itself.
            if (!zem::ReadIndices(c.payload)) continue;
            m_primitiveType = zem::ReadU16(c.payload.data());
            m_indexList = std::make_unique<IndexList>(c.payload.data(), c.payload.size());
        } else if (c.tag == zem::kTagAabb) {
            ReadBoxChunk(c);
        } else if (c.tag == zem::kTagMesp) {
            const std::optional<zem::MeshPlacement> p = zem::ReadMeshPlacement(c.payload);
            // Without a model there is nowhere to look up the indices, so the mesh is left
            // unlinked.
            if (!p || !model) continue;
            m_node = model->GetNode(p->node);
            // The bone stores a plain pointer, so the mesh must stay at this address for as long
            // as the bone's list is used.
            if (m_node) m_node->m_meshes.push_back(this);
            m_material = model->GetMaterial(p->material);
        } else if (c.tag == zem::kTagVert) {
            const std::optional<zem::VertexStream> v = zem::ReadVertexStream(c.payload);
            if (!v) continue;
            SetVertexBuffer(v->count, v->stride, v->format, v->data.data());
            ComputeUvExtent(*v);
        }
    }
}

// Sets neither a model nor a material; a material has to be assigned before DrawableShader can
// return a program.
std::unique_ptr<CMeshDraw> CMeshDraw::CMeshDrawFromParts(const zem::Chunk& modl, CBone* node)
{
    std::unique_ptr<CMeshDraw> mesh(new CMeshDraw());
    mesh->m_node = node;
    if (node) node->m_meshes.push_back(mesh.get());
    for (const zem::Chunk& part : zem::Children(modl)) {
        // The parts all fill the same mesh, so a later part's index list, box or vertex array
        // replaces an earlier one.
        if (part.tag == zem::kTagPart) mesh->ReadLegacyPart(part);
    }
    return mesh;
}

void CMeshDraw::ReadLegacyPart(const zem::Chunk& part)
{
    for (const zem::Chunk& c : zem::Children(part)) {
        if (c.tag == zem::kTagMesh) {
            for (const zem::Chunk& m : zem::Children(c)) {
                if (m.tag == zem::kTagDrwa) {
                    const std::optional<zem::LegacyIndexRecord> r = zem::ReadLegacyIndices(m.payload);
                    if (!r) continue;
                    // Builds the 8-byte head that goes with the indices: type 3 in front, and the
                    // count from byte 4, low byte first. A count of 300 is stored as 44 and 1.
                    uint8_t head[8] = {3, 0, 0, 0, 0, 0, 0, 0};
                    head[4] = uint8_t(r->count);
                    head[5] = uint8_t(r->count >> 8);
                    m_primitiveType = 3;
                    m_indexList = IndexList::IndexListFromData(head, sizeof head, r->indices.data(), r->indices.size());
                } else if (m.tag == zem::kTagBbox) {
                    ReadBoxChunk(m);
                }
            }
        } else if (c.tag == zem::kTagAray) {
            const std::optional<zem::LegacyArrayRecord> a = zem::ReadLegacyArray(c.payload);
            if (!a) continue;
            const bool normals = a->flags & zem::LegacyArrayRecord::kNormals;
            const bool tex = a->flags & zem::LegacyArrayRecord::kTexCoord;
            const bool colour = a->flags & zem::LegacyArrayRecord::kColour;
            // The skinning bit is not set here, so DrawWithCamera draws such a mesh with variant 0
            // and its bone's world matrix.
            const uint16_t format = uint16_t(zem::VertexStream::kPosition | (normals ? zem::VertexStream::kNormal : 0) |
                                             (tex ? zem::VertexStream::kTexCoord : 0) |
                                             (colour ? zem::VertexStream::kColour : 0));
            const uint16_t stride = uint16_t(a->finalStride);
            // These vertices already have their final layout and go to the buffer without
            // conversion.
            if (a->flags & zem::LegacyArrayRecord::kFinal) {
                SetVertexBuffer(a->count, stride, format, a->data.data());
                continue;
            }
            const size_t bytes = size_t{a->count} * stride;
            auto* block = static_cast<uint8_t*>(bytes ? HeapAllocLocked(bytes) : nullptr);
            // Only a failed allocation is skipped. An array of no vertices goes on with a null
            // block and still replaces the vertex buffer.
            if (bytes && !block) continue;
            // With normals, texture coordinates and colour, a vertex is read as 12 + 8 + 4 + 4 =
            // 28 bytes and written as 12 + 16 + 8 + 4 = 40.
            for (size_t v = 0; v < a->count; ++v) {
                const uint8_t* in = a->data.data() + v * a->storedStride;
                uint8_t* out = block + v * stride;
                std::memcpy(out, in, 12);
                in += 12;
                out += 12;
                // The fourth normal component too, so each vertex fills the stride.
                for (int k = 0; k < (normals ? 4 : 0) + (tex ? 2 : 0); ++k) {
                    // Normals and texture coordinates are stored as 2-byte half floats; the bits
                    // 0x3C00, for example, become 1.0.
                    const float f = ::HalfToFloat(zem::ReadU16(in));
                    std::memcpy(out, &f, 4);
                    in += 2;
                    out += 4;
                }
                // The colour is copied as it is and comes last, so neither pointer needs to move
                // on.
                if (colour) std::memcpy(out, in, 4);
            }
            SetVertexBuffer(a->count, stride, format, block);
            if (block) HeapFreeLocked(block);
        }
    }
}

void CMeshDraw::ReadBoxChunk(const zem::Chunk& chunk)
{
    // A box that can't be read leaves the earlier bounds in place.
    if (const std::optional<geom::Aabb> box = zem::ReadBox(chunk.payload)) {
        min = box->min;
        max = box->max;
    }
}

CMeshDraw::~CMeshDraw()
{
    m_drawOverride = nullptr;
    m_preDrawHook = nullptr;
    m_indexList.reset();
    m_vertexBuffer.reset();
}

void CMeshDraw::SetVertexBuffer(uint32_t count, uint16_t stride, uint16_t format, const void* data)
{
    auto vb = std::make_unique<CVertexBuffer>();
    VertexArrayHeader head;
    head.count = count;
    head.stride = stride;
    head.attributes = format;
    vb->Create(head, data);
    // The old buffer is given up only once the new one has been set up.
    m_vertexBuffer = std::move(vb);
}

CBuffer* CMeshDraw::IndexBuffer() const { return m_indexList ? m_indexList->m_buffer.get() : nullptr; }

uint32_t CMeshDraw::IndexCount() const { return m_indexList ? m_indexList->m_count : 0; }

// The 0 for a missing buffer also makes DrawWithCamera treat the mesh as not skinned.
uint16_t CMeshDraw::GetVertexFormat() const { return m_vertexBuffer ? m_vertexBuffer->m_attributes : 0; }

void CMeshDraw::ComputeUvExtent(const zem::VertexStream& stream)
{
    using VS = zem::VertexStream;
    // Without both attributes m_uvExtent keeps its earlier value.
    if (!(stream.format & VS::kPosition) || !(stream.format & VS::kTexCoord)) return;
    const bool normals = stream.format & VS::kNormal;
    const size_t at = normals ? 24 : 12;
    if (stream.stride < at + 8) return;
    float lo[2] = {FLT_MAX, FLT_MAX}, hi[2] = {-FLT_MAX, -FLT_MAX};
    for (size_t v = 0; v < stream.count; ++v) {
        const uint8_t* p = stream.data.data() + v * stream.stride + at;
        for (int k = 0; k < 2; ++k) {
            const float f = zem::ReadF32(p + 4 * k);
            lo[k] = std::min(lo[k], f);
            hi[k] = std::max(hi[k], f);
        }
    }
    // The extent is the width of the range, not its limits: U running from -0.5 to 1.5 gives 2.
    m_uvExtent[0] = hi[0] - lo[0];
    m_uvExtent[1] = hi[1] - lo[1];
}

CShader* CMeshDraw::DrawableShader(int variant) const
{
    if (!m_material || !m_node || !m_vertexBuffer || !m_material->m_drawable) return nullptr;
    // The walk goes up through the parent bones, so one hidden bone hides the meshes on the bones
    // below it.
    if (!IsNodeVisible(m_node, true)) return nullptr;
    return m_material->GetVariant(variant);
}

void CMeshDraw::DrawWithCamera(CContext& context, const geom::Camera& camera)
{
    const bool skinned = GetVertexFormat() & zem::VertexStream::kSkinning;
    // There is no fallback: a skinned mesh whose material has no "_skinning" program is not drawn.
    CShader* shader = DrawableShader(skinned ? 1 : 0);
    if (!shader) return;
    Prepare(context, camera, shader, skinned);
    context.DrawIndexed(m_primitiveType, IndexBuffer(), IndexCount(), 0, 0);
}

// Needs a program from DrawableShader, whose tests also cover m_material and m_vertexBuffer, used
// here without a check.
void CMeshDraw::Prepare(CContext& context, const geom::Camera& camera, CShader* shader, bool skinned)
{
    shader->Bind(context);
    UploadFixedUniforms(context, camera, shader, skinned);
    m_material->UpdateUniformsFor(context, shader);
    m_material->BindTextures(context);
    m_material->ApplyStates(context);
    BindMeshVertexStream(m_vertexBuffer.get(), context, 0, 0);
}

void CMeshDraw::Draw(CContext& context, const Eigen::Matrix4f& viewProjection, const Eigen::Matrix4f& view)
{
    // One camera is shared by all calls and only these two matrices are set, so this overload must
    // not run on two threads at once.
    static geom::Camera shared;
    shared.m_viewProjection = viewProjection;
    shared.m_view = view;
    DrawWithCamera(context, shared);
}

void CMeshDraw::DrawInstanced(CContext& context, const geom::Camera& camera, CBuffer* instanceBuffer,
                              uint32_t instanceCount)
{
    CShader* shader = DrawableShader(2);
    if (!shader) return;
    // Passing false skips the palette and uploads the bone's world matrix, even if the vertices
    // have skinning data.
    Prepare(context, camera, shader, false);
    if (instanceBuffer) instanceBuffer->Bind(context, 8, 1, nullptr);
    context.DrawIndexedInstanced(m_primitiveType, IndexBuffer(), instanceCount, IndexCount(), 0, 0);
}

// Draws as well as binds, without testing visibility or material; the caller must have bound a
// program and its uniforms.
void CMeshDraw::BindVertexBuffer(CContext& context)
{
    if (!m_vertexBuffer) return;
    BindMeshVertexStream(m_vertexBuffer.get(), context, 0, 0);
    context.DrawIndexed(m_primitiveType, IndexBuffer(), IndexCount(), 0, 0);
}

void CMeshDraw::DrawIndexed(CContext& context, CBuffer* instanceBuffer, uint32_t instanceCount)
{
    if (!m_vertexBuffer) return;
    BindMeshVertexStream(m_vertexBuffer.get(), context, 0, 0);
    // Bound with the same numbers as in DrawInstanced, so the two must change together.
    if (instanceBuffer) instanceBuffer->Bind(context, 8, 1, nullptr);
    context.DrawIndexedInstanced(m_primitiveType, IndexBuffer(), instanceCount, IndexCount(), 0, 0);
}

void CMeshDraw::UploadFixedUniforms(CContext& context, const geom::Camera& camera, CShader* shader, bool skinned)
{
    if (!shader) return;
    FixedUniforms block;
    // Eigen stores matrices column by column by default, and they are copied in that order.
    StoreMatrix(block.view, camera.m_view);
    if (skinned) {
        // The palette is sent only when SetShaderFlag returns false. The flag call comes before
        // HasPalette, so it is made even for a model without a palette.
        if (m_model && !m_model->SetShaderFlag(shader, true) && m_model->HasPalette()) {
            const uint32_t size = UniformBlockSize(shader, CShader::kSkinningBlock);
            // A larger block would make the upload read past the end of the palette. The draw
            // still goes on, without a new palette.
            if (size > kPaletteBytes) {
                pel::log::Line("model", "skinning block of \"%s\" (%u bytes) is larger than the palette",
                               shader->GetName().c_str(), size);
            } else {
                shader->UpdateUniformBuffer(context, m_model->PaletteData(), CShader::kSkinningBlock);
            }
        }
        const Eigen::Matrix4f identity = Eigen::Matrix4f::Identity();
        // With an identity world matrix, skinned positions count as world space already, so the
        // bone's own matrix must not be applied again.
        StoreMatrix(block.world, identity);
        StoreMatrix(block.normal, identity);
        StoreMatrix(block.worldViewProjection, camera.m_viewProjection);
    } else {
        const Eigen::Matrix4f world = m_node ? m_node->m_world : Eigen::Matrix4f::Identity();
        const Eigen::Matrix4f viewWorld = camera.m_view * world;
        Eigen::Matrix4f inverse;
        ::InvertMatrix44(viewWorld, inverse);
        StoreMatrix(block.world, world);
        // The inverse transpose keeps normals at right angles to the surface under uneven scale: a
        // scale of 2 along x turns into 0.5 for the normal's x.
        StoreMatrix(block.normal, inverse.transpose());
        // Matrices apply from right to left: first the bone's world, then the camera.
        StoreMatrix(block.worldViewProjection, camera.m_viewProjection * world);
    }
    // A larger fixed block than ours gets zeros after the four matrices.
    const uint32_t size = UniformBlockSize(shader, CShader::kFixedBlock);
    // UpdateUniformBuffer is given no length, so the source must be as large as the program's
    // block: one of 320 bytes can't be fed from 4 * 64 = 256.
    if (size > sizeof block) {
        std::vector<uint8_t> wide(size, 0);
        std::memcpy(wide.data(), &block, sizeof block);
        shader->UpdateUniformBuffer(context, wide.data(), CShader::kFixedBlock);
    } else {
        shader->UpdateUniformBuffer(context, &block, CShader::kFixedBlock);
    }
}

void BindMeshVertexStream(CVertexBuffer* vertexBuffer, CContext& context, uint32_t offset, uint32_t slot)
{
    if (!vertexBuffer) return;
    // The slot comes first in this call but last in this function's own parameters; both are plain
    // integers, so a swap would compile unnoticed.
    context.BindVertexBuffer(slot, vertexBuffer->m_buffer.get(), offset);
}

} // namespace pel
