/*
 * Checks the shape renderer through the headless device's log: a draw passes through the context,
 * and the tests compare the recorded state ids, vertex ranges and buffers with the objects the
 * renderer holds. The tessellation helpers are tested directly on their output vectors, without a
 * draw. Depth, blend and sampler states come from the base fixture, so they exist before a
 * renderer is constructed. Tests that draw clear the log after construction, which leaves just the
 * draws under test to count.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "effect/ctpeatersampler.h"
#include "fxo/fxowriter.h"
#include "geom/primitive/meshes/cprimitiverender.h"
#include "geom/primitive/meshes/tessellate.h"
#include "geom/primitive/meshes/shapedrawfixture.h"
#include "render/device/ccontext.h"
#include "render/shader/cshader.h"

namespace {

using namespace pel;
using geom::Vec3;

class PrimitiveRenderTest : public shapetest::ShapeDrawTest {
protected:
    // Solid shapes are drawn as strips and outlines as line lists, so filtering by topology lets a
    // test count solid draws without the lines.
    std::vector<gfx::headless::DrawCall> StripDraws()
    {
        std::vector<gfx::headless::DrawCall> out;
        for (const auto& d : Log().Draws()) {
            if (d.pipeline.topology == gfx::Topology::TriangleStrip) out.push_back(d);
        }
        return out;
    }
};

TEST_F(PrimitiveRenderTest, SphereAndBoxComeWithTheirOutlines)
{
    CPrimitiveRender r;
    ASSERT_EQ(r.MeshCount(), 2u);
    EXPECT_EQ(CPrimitiveRender::VertexCount(*r.GetMesh(0)), 1024u);
    EXPECT_EQ(CPrimitiveRender::VertexCount(*r.GetMesh(1)), 20u);
    EXPECT_EQ(r.GetMesh(2), nullptr);
    // Ranges count vertices, two per line, and each starts where the one before ended: the sphere
    // takes 0 to 192, the box's 12 edges take 192 to 216, so the next shape added must start at
    // 216.
    ASSERT_EQ(r.OutlineRanges().size(), 2u);
    EXPECT_EQ(r.OutlineRanges()[0].first, 0);
    EXPECT_EQ(r.OutlineRanges()[0].count, 192);
    EXPECT_EQ(r.OutlineRanges()[1].first, 192);
    EXPECT_EQ(r.OutlineRanges()[1].count, 24);
    EXPECT_EQ(r.FrameLines().m_depthOffset, -0.1f);
    EXPECT_EQ(r.FrameLines().Capacity(), 16384u);
    EXPECT_EQ(r.GetMesh(0)->m_attributes, 1);
    EXPECT_EQ(r.GetMesh(0)->m_buffer->m_desc.structureStride, 12u);

    // Adding a shape returns its mesh index, and its outline range lands at the same index. The
    // built-in sphere and box hold 0 and 1.
    const int32_t capsule = r.AddCapsule(geom::Capsule(geom::Segment(Vec3::Zero(), Vec3(0, 0, 2)), 1.0f));
    EXPECT_EQ(capsule, 2);
    EXPECT_EQ(r.OutlineRanges()[2].first, 216);
    EXPECT_GT(r.OutlineRanges()[2].count, 0);
    const int32_t cone = r.AddCone(geom::Cone(geom::Segment(Vec3::Zero(), Vec3(0, 1, 0)), 0.5f));
    EXPECT_EQ(cone, 3);
    // 32 ring lines, four diameters with their two slants, the axis.
    EXPECT_EQ(r.OutlineRanges()[3].count, 2 * (32 + 12 + 1));
    EXPECT_EQ(r.AddTaperedCapsule(geom::TaperedCapsule(geom::Segment(Vec3::Zero(), Vec3(1, 0, 0)), 0.5f, 0.2f)), 4);
}

TEST_F(PrimitiveRenderTest, TessellatedCountsAndExtents)
{
    std::vector<Vec3> pts;
    TessellateCapsule(pts, geom::Capsule(geom::Segment(Vec3::Zero(), Vec3(0, 0, 2)), 1.0f), 32);
    EXPECT_EQ(pts.size(), 1122u);
    for (const Vec3& p : pts) {
        EXPECT_GE(p.z(), -1.0f - 1e-5f);
        EXPECT_LE(p.z(), 3.0f + 1e-5f);
    }
    // The bounds above would also pass for a mesh that is too short, so the extremes are pinned as
    // well: the caps reach 0 - 1 and 2 + 1.
    const auto [lo, hi] = std::minmax_element(pts.begin(), pts.end(),
                                              [](const Vec3& a, const Vec3& b) { return a.z() < b.z(); });
    EXPECT_NEAR(lo->z(), -1.0f, 1e-5f);
    EXPECT_NEAR(hi->z(), 3.0f, 1e-5f);

    CLineRender lines(256, 1.0f);
    const geom::Cone cone(geom::Segment(Vec3(1, 2, 3), Vec3(0, 0, 2)), 1.0f);
    // The points are replaced, not appended, so the same vector serves each call. Count() is in
    // lines here, 32 + 12 + 1 = 45, where an outline range for such a cone holds 90 vertices. The
    // first point is the far end of the segment, (1, 2, 3) + (0, 0, 2).
    TessellateCone(pts, cone, 32, lines);
    EXPECT_EQ(pts.size(), 98u);
    EXPECT_TRUE(pts[0].isApprox(Vec3(1, 2, 5)));
    EXPECT_EQ(lines.Count(), 45u);

    TessellateTaperedCapsule(pts, geom::TaperedCapsule(geom::Segment(Vec3::Zero(), Vec3(0, 0, 2)), 1.0f, 0.5f), 32);
    EXPECT_EQ(pts.size(), 2112u);
    for (const Vec3& p : pts) EXPECT_TRUE(p.allFinite());

    BuildBoxStrip(pts);
    ASSERT_EQ(pts.size(), 20u);
    // The strip ends on the corner it began with.
    EXPECT_EQ(pts[0], Vec3(-1, -1, -1));
    EXPECT_EQ(pts[19], Vec3(-1, -1, -1));
    TessellateSphere(pts, 32);
    for (const Vec3& p : pts) EXPECT_NEAR(p.norm(), 1.0f, 1e-4f);
}

TEST_F(PrimitiveRenderTest, AlphaPicksTheDepthState)
{
    CPrimitiveRender r;
    const struct {
        float alpha;
        int depth;
    } rows[] = {{0.3f, 1}, {1.0f, 3}};
    // A translucent colour selects depth state 1 and an opaque one depth state 3, while the
    // rasterizer state stays the same for both.
    for (const auto& row : rows) {
        Log().Clear();
        ShapeDrawParams params;
        params.color[3] = row.alpha;
        r.Draw(*ctx, 0, params, false);
        const auto draws = StripDraws();
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].count, 1024u);
        EXPECT_EQ(draws[0].pipeline.depthStencilState, GetDepthState(row.depth)->m_state->GetId());
        EXPECT_EQ(draws[0].pipeline.rasterizerState, CTPeaterSampler::Instance()->GetState(0)->m_state->GetId());
        ASSERT_FALSE(draws[0].pipeline.vertexBuffers.empty());
        EXPECT_EQ(draws[0].pipeline.vertexBuffers[0].buffer, r.GetMesh(0)->m_buffer->m_buffer->GetId());
        EXPECT_EQ(draws[0].pipeline.vertexBuffers[0].stride, 12u);
        const auto& constants = draws[0].pipeline.stages[static_cast<int>(gfx::ShaderStage::Pixel)].constantBuffers;
        // The size is checked first because slots 1 and 2 are indexed next; they must carry the
        // device's shared buffers of the same numbers.
        ASSERT_GE(constants.size(), 3u);
        EXPECT_EQ(constants[1], device->GetSharedConstants()[1]->m_buffer->GetId());
        EXPECT_EQ(constants[2], device->GetSharedConstants()[2]->m_buffer->GetId());
    }
}

TEST_F(PrimitiveRenderTest, OutlineDrawsFirstInOpaqueColour)
{
    CPrimitiveRender r;
    Log().Clear();
    ShapeDrawParams params;
    params.matrix(0, 3) = 5.0f;
    params.color[0] = 0.2f;
    params.color[3] = 0.3f;
    // Shape 1 is the box, so the line draw must use its range, 192 and 24, and come before the
    // solid. The outline takes over the colour and matrix but has its alpha raised from 0.3 to 1.
    r.DrawWithOutline(*ctx, 1, params);
    const auto draws = Log().Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].pipeline.topology, gfx::Topology::LineList);
    EXPECT_EQ(draws[0].start, 192u);
    EXPECT_EQ(draws[0].count, 24u);
    EXPECT_EQ(draws[1].pipeline.topology, gfx::Topology::TriangleStrip);
    EXPECT_EQ(r.OutlineLines().m_color.r, 0.2f);
    EXPECT_EQ(r.OutlineLines().m_color.a, 1.0f);
    EXPECT_EQ(r.OutlineLines().m_matrix, params.matrix);
}

TEST_F(PrimitiveRenderTest, ALoadedProgramWins)
{
    {
        // The inner scope destroys this renderer before the device it was built on is replaced.
        CPrimitiveRender own;
        ASSERT_NE(own.Shader(), nullptr);
        EXPECT_EQ(own.Shader(), FindShader(kShapeProgramName));
        EXPECT_EQ(own.Shader()->m_result, gfx::kOk);
    }
    // A device of its own, so the registry holds only the loaded program.
    Make(3);
    CreateDepthStates();
    CreateBlendStates();
    // The sampler states were made on the previous device, so they are rebuilt on the new one
    // before anything draws.
    CTPeaterSampler::Destroy();
    CTPeaterSampler::Create();
    auto* loaded = new CShader();
    fxo::Object vs;
    vs.inputs = {fxo::Input("POSITION", 0, 0x7)};
    const auto vsBytes = fxo::Build(vs);
    ASSERT_EQ(loaded->CreateVertexStage(vsBytes.data(), vsBytes.size(), nullptr, 0), gfx::kOk);
    fxo::Object ps;
    ps.stage = gfx::ShaderStage::Pixel;
    const auto psBytes = fxo::Build(ps);
    ASSERT_EQ(loaded->CreatePixelStage(psBytes.data(), psBytes.size()), gfx::kOk);
    loaded->SetName(kShapeProgramName);
    // Taken once the loaded program exists, so the difference counts just what the renderer's
    // constructor adds.
    const std::size_t before = ShaderCount();
    CPrimitiveRender r;
    EXPECT_EQ(r.Shader(), loaded);
    EXPECT_EQ(ShaderCount(), before + 1); // only the line program
    Log().Clear();
    r.Draw(*ctx, 0, ShapeDrawParams{}, false);
    const auto draws = StripDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].pipeline.stages[static_cast<int>(gfx::ShaderStage::Vertex)].shader, loaded->m_vertex->GetId());
}

// The direction becomes the third column and the first two complete a right-handed basis for
// either sign of z: (1, 0, 0) x (0, -1, 0) = (0, 0, -1). A direction with z = 0 sits on the
// boundary between the two forms, which the last case pins down.
TEST(PrimitiveBasis, ColumnsForBothSigns)
{
    Eigen::Matrix4f m;
    geom::MakeBasisMatrix(Vec3(0, 0, 1), m, Vec3::Zero());
    EXPECT_TRUE(m.col(0).head<3>().isApprox(Vec3(1, 0, 0)));
    EXPECT_TRUE(m.col(1).head<3>().isApprox(Vec3(0, 1, 0)));
    geom::MakeBasisMatrix(Vec3(0, 0, -1), m, Vec3::Zero());
    EXPECT_TRUE(m.col(0).head<3>().isApprox(Vec3(1, 0, 0)));
    EXPECT_TRUE(m.col(1).head<3>().isApprox(Vec3(0, -1, 0)));
    geom::MakeBasisMatrix(Vec3(1, 0, 0), m, Vec3::Zero());
    EXPECT_TRUE(m.col(2).head<3>().isApprox(Vec3(1, 0, 0)));
    EXPECT_TRUE(m.col(0).head<3>().isApprox(Vec3(0, 0, -1))); // the s = +1 form
}

} // namespace
