// The debug shape meshes: their program, translucent meshes with outlines and frame lines.
#include "geom/primitive/meshes/cprimitiverender.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "effect/ctpeatersampler.h"
#include "geom/primitive/meshes/tessellate.h"
#include "render/device/ccontext.h"
#include "render/device/cdevice.h"
#include "render/device/renderstate.h"
#include "render/shader/cshader.h"

namespace pel {

// Turns debug shapes into triangle-strip vertex buffers and draws them in one flat colour, with
// outline lines if asked. A shape is tessellated, its outline is appended to the shared
// m_outlineLines, and PushMesh then stores the buffer together with the range of line vertices
// that were just added. The mesh list and the range list grow together, so one index serves both.
// Draw puts out the outline range first, then DrawMesh sets the states, uploads the constants and
// issues the strip.
const char kShapeProgramSource[] = R"(
cbuffer UniformBuffer
{
    float4x4 uMatrix;
    float4 uColor;
};

struct VsIn
{
    float3 position : POSITION;
};

struct PsIn
{
    float4 position : SV_POSITION;
};

PsIn vs_main(VsIn input)
{
    PsIn output;
    output.position = mul(uMatrix, float4(input.position, 1.0));
    return output;
}

float4 ps_main(PsIn input) : SV_TARGET
{
    return uColor;
}
)";

namespace {

const gfx::InputElementDesc kShapeElements[1] = {
    {"POSITION", 0, gfx::Format::R32G32B32_Float, 0, 0, gfx::InputClass::PerVertex, 0},
};

constexpr uint16_t kPositionOnly = 1;
constexpr uint16_t kTriangleStrip = 4;

CShader* ShapeProgram()
{
    // A program already registered under this name wins, even if its constant block is larger than
    // ours; DrawMesh allows for that when it sizes its upload.
    if (CShader* loaded = FindShader(kShapeProgramName)) {
        return loaded;
    }
    auto* own = new CShader(kShapeProgramSource, "vs_main", nullptr, "ps_main", kShapeElements,
                            static_cast<uint32_t>(std::size(kShapeElements)));
    own->SetName(kShapeProgramName);
    return own;
}

} // namespace

CPrimitiveRender::CPrimitiveRender()
{
    // Without a sampler instance m_rasterizer stays null, and DrawMesh then leaves the context's
    // current rasterizer state as it is.
    if (CTPeaterSampler* sampler = CTPeaterSampler::Instance()) {
        m_rasterizer = sampler->GetState(0);
    }
    m_shader = ShapeProgram();
    m_outlineLines = std::make_unique<CLineRender>(kLineCapacity, 1.0f);
    m_frameLines = std::make_unique<CLineRender>(kLineCapacity, 1.0f);
    m_frameLines->m_depthOffset = -0.1f;

    const Color4f white{};
    std::vector<geom::Vec3> points;
    TessellateSphere(points, kSegments);
    // The outline has to be added before PushMesh, which measures how far the line count has
    // grown. The sphere passes 0 because no lines were added before it.
    m_outlineLines->AddAxes(geom::Vec3::Zero(), 1.0f, white);
    PushMesh(points, 0);

    const uint32_t before = m_outlineLines->Count();
    BuildBoxStrip(points);
    m_outlineLines->AddBox(geom::Aabb(geom::Vec3(-1, -1, -1), geom::Vec3(1, 1, 1)), white);
    PushMesh(points, before);
}

CPrimitiveRender::~CPrimitiveRender() = default;

// Takes the index before the push, so it names the new mesh. Callers read the line count before
// adding their outline and pass it here; a count taken too late would give an empty range.
int32_t CPrimitiveRender::PushMesh(const std::vector<geom::Vec3>& points, uint32_t linesBefore)
{
    const auto index = static_cast<int32_t>(m_meshes.size());
    VertexArrayHeader head;
    head.count = static_cast<uint32_t>(points.size());
    head.stride = sizeof(geom::Vec3);
    head.attributes = kPositionOnly;
    auto mesh = std::make_unique<CVertexBuffer>();
    mesh->Create(head, points.data());
    m_meshes.push_back(std::move(mesh));
    const uint32_t added = m_outlineLines->Count() - linesBefore;
    // Count() is in lines but the range is in vertices, two a line: with 3 lines before and 12
    // added, the range is {6, 24}. Ranges are absolute positions, so removing earlier lines from
    // m_outlineLines would make the stored ones point at the wrong shapes.
    m_outlineRanges.push_back({static_cast<int32_t>(2 * linesBefore), static_cast<int32_t>(2 * added)});
    return index;
}

int32_t CPrimitiveRender::AddCapsule(const geom::Capsule& capsule)
{
    const uint32_t before = m_outlineLines->Count();
    std::vector<geom::Vec3> points;
    TessellateCapsule(points, capsule, kSegments);
    m_outlineLines->AddCapsule(capsule, Color4f{});
    return PushMesh(points, before);
}

int32_t CPrimitiveRender::AddCone(const geom::Cone& cone)
{
    const uint32_t before = m_outlineLines->Count();
    std::vector<geom::Vec3> points;
    // The tessellator appends the cone's outline itself, so the count above must be read before
    // this call and no separate outline call follows.
    TessellateCone(points, cone, kSegments, *m_outlineLines);
    return PushMesh(points, before);
}

int32_t CPrimitiveRender::AddTaperedCapsule(const geom::TaperedCapsule& capsule)
{
    const uint32_t before = m_outlineLines->Count();
    std::vector<geom::Vec3> points;
    TessellateTaperedCapsule(points, capsule, kSegments);
    m_outlineLines->AddTaperedCapsule(capsule, Color4f{});
    return PushMesh(points, before);
}

CVertexBuffer* CPrimitiveRender::GetMesh(int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_meshes.size()) {
        return nullptr;
    }
    return m_meshes[static_cast<std::size_t>(index)].get();
}

uint32_t CPrimitiveRender::VertexCount(const CVertexBuffer& mesh)
{
    // A zero stride would divide by zero below. The count comes from the buffer's size: 240 bytes
    // at a stride of 12 give 20 vertices.
    if (!mesh.m_buffer || mesh.m_buffer->m_desc.structureStride == 0) {
        return 0;
    }
    return mesh.m_buffer->m_desc.byteWidth / mesh.m_buffer->m_desc.structureStride;
}

void CPrimitiveRender::Draw(CContext& context, int32_t index, const ShapeDrawParams& params, bool outline)
{
    CVertexBuffer* mesh = GetMesh(index);
    if (!mesh) {
        return;
    }
    // GetMesh has already rejected a bad index, and PushMesh adds to both lists, so this lookup
    // needs no check of its own.
    const LineRange& range = m_outlineRanges[static_cast<std::size_t>(index)];
    if (outline && range.count > 0) {
        m_outlineLines->m_matrix = params.matrix;
        // The outline takes the shape's colour but has its alpha forced to 1, so it stays solid
        // around a translucent fill.
        m_outlineLines->m_color = Color4f{params.color[0], params.color[1], params.color[2], 1.0f};
        m_outlineLines->DrawRange(context, static_cast<uint32_t>(range.first), static_cast<uint32_t>(range.count));
    }
    DrawMesh(context, *mesh, params);
}

void CPrimitiveRender::DrawWithOutline(CContext& context, int32_t index, const ShapeDrawParams& params)
{
    Draw(context, index, params, true);
}

void CPrimitiveRender::DrawMesh(CContext& context, CVertexBuffer& mesh, const ShapeDrawParams& params)
{
    if (!m_shader || !mesh.m_buffer) {
        return;
    }
    context.SetConstants(CDevice::kSharedConstantCount, GetDevice()->GetSharedConstants());
    if (m_rasterizer) {
        m_rasterizer->Apply(context);
    }
    // The depth state depends on alpha: exactly 1 counts as opaque, while 0.99 takes the other
    // state.
    if (CDepthState* depth = GetDepthState(params.color[3] >= 1.0f ? 3 : 1)) {
        depth->Apply(context);
    }
    ApplyBlendState(1, context);
    m_shader->Bind(context);
    // A loaded program may declare a larger block: the rest reads as zero.
    std::size_t size = sizeof params;
    if (!m_shader->m_uniformBuffers.empty() && m_shader->m_uniformBuffers[0]) {
        // Taking the larger size keeps the copy below within the vector. With a 96-byte buffer,
        // the 80 bytes of params are followed by 16 zero bytes; with a smaller one the block stays
        // at 80.
        size = std::max<std::size_t>(size, m_shader->m_uniformBuffers[0]->m_desc.byteWidth);
    }
    std::vector<uint8_t> block(size, 0);
    // Eigen stores the matrix by columns, which is also the HLSL default for constant buffers, so
    // it is copied without a transpose.
    std::memcpy(block.data(), &params, sizeof params);
    m_shader->UpdateUniformBufferAt(context, block.data(), 0);
    mesh.m_buffer->BindByKind(context, 0, 1, nullptr);
    context.GetContext()->SetPrimitiveTopology(ToD3DTopology(kTriangleStrip));
    context.GetContext()->Draw(VertexCount(mesh), 0);
}

} // namespace pel
