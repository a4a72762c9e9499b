/*
 * Checks the line and spline renderers on the headless device. Shapes are appended to a renderer's
 * CPU block, and the tests read vertices back from it by index to compare positions, colours and
 * order. Drawing tests clear the device log, draw, then inspect the recorded calls and buffer
 * images. Vertex numbers follow from line counts, since line n owns vertices 2n and 2n + 1, so a
 * shape's place in the block depends on what was appended before it. Two tests append from eight
 * threads and read the block after the joins.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "geom/mathkit.h"
#include "render/device/ccontext.h"
#include "render/draw2d/clinerender.h"
#include "render/draw2d/drawfixture.h"

namespace {

using namespace pel;
using rendertest::DeviceTest;
using rendertest::ImageOf;
using V3 = Eigen::Vector3f;

// Takes a vertex index, not a line index, and steps 16 bytes per vertex. Nothing checks the range,
// so callers must stay within the block.
LineVertex LineVertexAt(const CLineRender& r, uint32_t vertex)
{
    LineVertex v;
    std::memcpy(&v, r.Block() + std::size_t{vertex} * 16, sizeof v);
    return v;
}

// The same read at the spline stride of 20 bytes; using the line reader on a spline block would
// land inside the wrong vertex.
BSplineVertex SplineVertexAt(const CLineRender& r, uint32_t vertex)
{
    BSplineVertex v;
    std::memcpy(&v, r.Block() + std::size_t{vertex} * 20, sizeof v);
    return v;
}

V3 PointOf(const LineVertex& v) { return V3(v.x, v.y, v.z); }

class LineTest : public DeviceTest {
protected:
    const Color4f white{};
    const Color4f blue{0, 0, 1, 1};
};

TEST_F(LineTest, InitBuildsTheBlockBufferProgramAndStates)
{
    CLineRender r(8, 1.0f);
    EXPECT_EQ(r.Capacity(), 8u);
    EXPECT_EQ(r.Count(), 0u);
    EXPECT_EQ(r.GetVertexStride(), 16u);
    ASSERT_TRUE(r.m_vertexBuffer);
    // 8 lines x 2 vertices x 16 bytes = 256.
    EXPECT_EQ(r.m_vertexBuffer->m_desc.byteWidth, 256u);
    EXPECT_EQ(r.m_vertexBuffer->m_desc.structureStride, 16u);
    EXPECT_EQ(r.m_matrix, device->m_screenMatrix);
    // A new renderer starts with its upload pending, so the first draw sends the block to the
    // device.
    EXPECT_EQ(r.m_uploadPending.load(), 1);
    EXPECT_EQ(r.m_depthOffset, 0.0f);
    EXPECT_EQ(r.m_rasterizer.m_state->GetDesc().cullMode, gfx::CullMode::None);
    const auto depth = r.m_depthState.m_state->GetDesc();
    EXPECT_TRUE(depth.depthEnable);
    EXPECT_EQ(depth.depthFunc, gfx::Comparison::LessEqual);
    EXPECT_FALSE(depth.stencilEnable);

    // With false as the last argument the constructor allocates nothing: the capacity is 0 and
    // appends are refused until Init is called.
    CLineRender deferred(8, 1.0f, false);
    EXPECT_EQ(deferred.Capacity(), 0u);
    EXPECT_FALSE(deferred.AddLineOneColor(V3::Zero(), V3::Ones(), white));
    deferred.Init(2, 1.0f);
    EXPECT_TRUE(deferred.AddLineOneColor(V3::Zero(), V3::Ones(), white));
}

TEST_F(LineTest, AFullRendererRefusesAndKeepsItsCount)
{
    CLineRender r(1, 1.0f);
    EXPECT_TRUE(r.AddLine(V3(1, 2, 3), V3(4, 5, 6), white, blue));
    // The refused line must not touch the stored one, which is why the vertices read below still
    // hold the first call's points and colours.
    EXPECT_FALSE(r.AddLine(V3(7, 7, 7), V3(8, 8, 8), white, white));
    EXPECT_EQ(r.Count(), 1u);
    const LineVertex a = LineVertexAt(r, 0);
    const LineVertex b = LineVertexAt(r, 1);
    EXPECT_EQ(PointOf(a), V3(1, 2, 3));
    EXPECT_EQ(PointOf(b), V3(4, 5, 6));
    EXPECT_EQ(a.color, PackColorRGBA8(white));
    EXPECT_EQ(b.color, PackColorRGBA8(blue));
}

TEST_F(LineTest, TransformedLinesAreMatrixTimesPoint)
{
    CLineRender r(4, 1.0f);
    Eigen::Matrix4f m = Eigen::Matrix4f::Identity();
    m(0, 0) = 2.0f;
    m.col(3).head<3>() = V3(10, 20, 30);
    m(3, 3) = 5.0f; // the w of the product is dropped
    ASSERT_TRUE(r.AddLineTransformed(V3(1, 1, 1), V3(0, 0, 0), white, white, m));
    // x is 2 x 1 + 10 = 12. Dividing by the w of 5 would give 2.4 instead.
    EXPECT_EQ(PointOf(LineVertexAt(r, 0)), V3(12, 21, 31));
    EXPECT_EQ(PointOf(LineVertexAt(r, 1)), V3(10, 20, 30));
}

TEST_F(LineTest, CirclesUse32StepsOfASixteenthTurn)
{
    CLineRender r(200, 1.0f);
    const V3 c(1, 2, 3);
    ASSERT_TRUE(r.AddCircleX(c, 2.0f, white));
    ASSERT_TRUE(r.AddCircleY(c, 2.0f, white));
    ASSERT_TRUE(r.AddCircleZ(c, 2.0f, white));
    EXPECT_EQ(r.Count(), 96u);
    float s = 0.0f;
    float co = 0.0f;
    // A step is pi / 16 = 0.19634955 radians, so 32 steps cover 2 pi. Step 3 is used because its
    // sine and cosine differ, which exposes swapped axes.
    ScalarSinCos(s, co, 3 * 0.19634955f);
    // Line 3 starts at step 3 of each circle.
    EXPECT_EQ(PointOf(LineVertexAt(r, 6)), V3(1, 2 + 2 * co, 3 + 2 * s));
    EXPECT_EQ(PointOf(LineVertexAt(r, 64 + 6)), V3(1 + 2 * co, 2, 3 + 2 * s));
    EXPECT_EQ(PointOf(LineVertexAt(r, 128 + 6)), V3(1 + 2 * co, 2 + 2 * s, 3));
    // Consecutive lines join; the last ends near the start.
    EXPECT_EQ(PointOf(LineVertexAt(r, 1)), PointOf(LineVertexAt(r, 2)));
    // Approximate, because the sine and cosine of the rounded end angle need not equal those of
    // angle zero.
    EXPECT_TRUE(PointOf(LineVertexAt(r, 63)).isApprox(PointOf(LineVertexAt(r, 0)), 1e-5f));

    // Half circles: 16 lines, the upper half with z >= c.z.
    CLineRender h(40, 1.0f);
    const Eigen::Matrix4f id = Eigen::Matrix4f::Identity();
    ASSERT_TRUE(h.AddHalfCircleXZ(V3::Zero(), 1.0f, true, white, id));
    ASSERT_TRUE(h.AddHalfCircleYZ(V3::Zero(), 1.0f, false, white, id));
    EXPECT_EQ(h.Count(), 32u);
    for (uint32_t i = 0; i < 32; ++i) {
        // A half circle fills 32 vertices, so i walks the upper half and 32 + i the lower one. The
        // tolerance covers rounding where the arcs meet z = 0.
        EXPECT_GE(LineVertexAt(h, i).z, -1e-6f);
        EXPECT_LE(LineVertexAt(h, 32 + i).z, 1e-6f);
    }
    // The upper half ends after half a turn at x = -1, and the lower half starts from that same
    // angle, here along y.
    EXPECT_TRUE(PointOf(LineVertexAt(h, 31)).isApprox(V3(-1, 0, 0), 1e-5f));
    EXPECT_TRUE(PointOf(LineVertexAt(h, 32)).isApprox(V3(0, -1, 0), 1e-5f));
    CLineRender tight(10, 1.0f);
    // Ten of the 16 lines are stored before the room runs out. The call returns false but does not
    // take them back.
    EXPECT_FALSE(tight.AddHalfCircleXZ(V3::Zero(), 1.0f, true, white, id));
    EXPECT_EQ(tight.Count(), 10u);
}

TEST_F(LineTest, AxesFillWhatRoomThereIs)
{
    CLineRender r(40, 1.0f);
    r.AddAxes(geom::Sphere(V3(0, 0, 0), 1.0f), white);
    EXPECT_EQ(r.Count(), 40u);
    // The first circle whole (in x = 0), then 8 lines of the second (y = 0).
    EXPECT_EQ(LineVertexAt(r, 63).x, 0.0f);
    EXPECT_EQ(LineVertexAt(r, 64).y, 0.0f);
    EXPECT_EQ(LineVertexAt(r, 79).y, 0.0f);
    // Vertex 78 starts step 7 of the second circle, where x is cos(7 pi / 16), about 0.195. Vertex
    // 79 is at a quarter turn, where x is nearly 0 and would prove nothing.
    EXPECT_NE(LineVertexAt(r, 78).x, 0.0f);
}

TEST_F(LineTest, TheBoxEdgesComeInTheirOrder)
{
    CLineRender r(12, 1.0f);
    ASSERT_TRUE(r.AddBox(geom::Aabb(V3(-1, -2, -3), V3(1, 2, 3)), white));
    // Corners are numbered with x changing fastest, then z, then y. The edge table below therefore
    // runs round the y = -2 face, then the y = 2 face, then the four edges joining them.
    const V3 a(-1, -2, -3), b(1, -2, -3), c(-1, -2, 3), d(1, -2, 3);
    const V3 e(-1, 2, -3), f(1, 2, -3), g(-1, 2, 3), h(1, 2, 3);
    const V3 edges[12][2] = {{a, b}, {a, c}, {b, d}, {c, d}, {e, f}, {e, g},
                             {f, h}, {g, h}, {a, e}, {b, f}, {c, g}, {d, h}};
    for (uint32_t i = 0; i < 12; ++i) {
        EXPECT_EQ(PointOf(LineVertexAt(r, 2 * i)), edges[i][0]) << i;
        EXPECT_EQ(PointOf(LineVertexAt(r, 2 * i + 1)), edges[i][1]) << i;
    }
    // The first box used all 12 lines, so a second one finds no room.
    EXPECT_FALSE(r.AddBox(geom::Aabb(V3(0, 0, 0), V3(1, 1, 1)), white));
}

TEST_F(LineTest, CapsulesLieOnTheirSurface)
{
    CLineRender r(400, 1.0f);
    const V3 o(1, 2, 3);
    // This is the offset to the far end, not the far end itself: the axis runs from (1, 2, 3) to
    // (1, 6, 3).
    const V3 v(0, 4, 0);
    r.AddCapsule(geom::Capsule(geom::Segment(o, v), 0.5f), blue);
    // Two ends of a circle and two half circles, and four sides.
    ASSERT_EQ(r.Count(), 2 * (32 + 16 + 16) + 4u);
    for (uint32_t i = 0; i < r.Count() * 2; ++i) {
        geom::Segment axis(o, v);
        float t = 0.0f;
        // ClosestPoint yields a squared distance, hence the square root before comparing with the
        // radius.
        EXPECT_NEAR(std::sqrt(axis.ClosestPoint(PointOf(LineVertexAt(r, i)), t)), 0.5f, 1e-5f) << i;
    }
    // The first side line runs along the axis, from o's ring to o + v's.
    const V3 s0 = PointOf(LineVertexAt(r, 2 * 64));
    const V3 s1 = PointOf(LineVertexAt(r, 2 * 64 + 1));
    EXPECT_TRUE((s1 - s0).isApprox(v, 1e-5f));
    // The start cap bulges away from the far end.
    EXPECT_LT(LineVertexAt(r, 2 * 40).y, 2.0f + 1e-5f);

    // A zero delta puts both ends at o, framed by the basis for (0, 0, 0).
    CLineRender z(400, 1.0f);
    z.AddCapsule(V3(1, 1, 1), V3::Zero(), 1.0f, white, Eigen::Matrix4f::Identity());
    EXPECT_EQ(z.Count(), 132u);
    for (uint32_t i = 0; i < 64; ++i) {
        EXPECT_EQ(PointOf(LineVertexAt(z, i)), PointOf(LineVertexAt(z, 2 * 68 + i))) << i;
    }
    EXPECT_TRUE(PointOf(LineVertexAt(z, 0)).isApprox(V3(2, 1, 1)));
}

TEST_F(LineTest, TaperedCapsulesDrawTwoProfilesAndTwoRings)
{
    CLineRender r(400, 1.0f);
    const geom::TaperedCapsule shape(geom::Segment(V3(0, 0, 0), V3(0, 0, 3)), 1.0f, 1.0f);
    r.AddTaperedCapsule(shape, white);
    // Two profiles of 66 lines and two rings of 32 make 196 lines; the profiles come first, at
    // vertices 0 to 131 and 132 to 263.
    ASSERT_EQ(r.Count(), 2 * 66 + 2 * 32u);
    // Equal radii: every profile point lies one unit from the axis segment.
    geom::Segment axis(V3(0, 0, 0), V3(0, 0, 3));
    for (uint32_t i = 0; i < 2 * 66 * 2; ++i) {
        float t = 0.0f;
        EXPECT_NEAR(std::sqrt(axis.ClosestPoint(PointOf(LineVertexAt(r, i)), t)), 1.0f, 1e-5f) << i;
    }
    // The first profile is in the x-z plane, the second in the y-z plane.
    EXPECT_EQ(LineVertexAt(r, 10).y, 0.0f);
    EXPECT_EQ(LineVertexAt(r, 132 + 10).x, 0.0f);
    // The closing line runs from the first point to the last.
    EXPECT_EQ(PointOf(LineVertexAt(r, 130)), PointOf(LineVertexAt(r, 0)));
    EXPECT_EQ(PointOf(LineVertexAt(r, 131)), PointOf(LineVertexAt(r, 129)));
    // The end ring has radius r1 at o + v.
    EXPECT_TRUE(PointOf(LineVertexAt(r, 2 * (132 + 32))).isApprox(V3(1, 0, 3)));

    // Full: profile lines are dropped one by one, the rings stop.
    CLineRender small(70, 1.0f);
    // The whole first profile (66 lines) and four lines of the second fit into 70.
    small.AddTaperedCapsule(V3::Zero(), V3(0, 0, 1), 0.5f, 0.25f, white, Eigen::Matrix4f::Identity());
    EXPECT_EQ(small.Count(), 70u);
}

TEST_F(LineTest, WidthChoosesTheProgram)
{
    CLineRender r(4, 1.0f);
    ASSERT_NE(r.m_shader, nullptr);
    EXPECT_EQ(r.m_shader, FindShader("DrawLineShader"));
    EXPECT_EQ(r.m_shader->m_result, gfx::kOk);
    EXPECT_FALSE(r.m_shader->m_geometry);
    // A width other than 1 brings in a geometry stage, which the plain program lacks.
    r.SetWidth(2.0f);
    ASSERT_NE(r.m_shader, nullptr);
    EXPECT_EQ(r.m_shader, FindShader("DrawLineShaderWidth"));
    EXPECT_EQ(r.m_shader->m_result, gfx::kOk);
    EXPECT_TRUE(r.m_shader->m_geometry);
    // The block holds the matrix at 0, the colour at 64, two width floats at 80 and the depth
    // offset at 88. The draw test reads the same offsets.
    EXPECT_EQ(r.m_shader->m_uniformBlocks.at(0).size, 96u);
    EXPECT_EQ(r.m_shader->FindUniform("uWidth"), 80);
    EXPECT_EQ(r.m_shader->FindUniform("uDepthOffset"), 88);
    // A NaN width must still leave a usable program, here the wide one.
    r.SetWidth(NAN);
    EXPECT_EQ(r.m_shader, FindShader("DrawLineShaderWidth"));
    r.SetWidth(1.0f);
    EXPECT_EQ(r.m_shader, FindShader("DrawLineShader"));
}

TEST_F(LineTest, DrawKeepsTheLinesAndResetEmptiesThem)
{
    CLineRender r(4, 2.0f);
    r.m_depthOffset = -0.1f;
    r.m_color = Color4f{1, 0.5f, 0.25f, 1};
    Log().Clear();
    // An empty renderer records no draw call at all.
    r.Draw(*ctx);
    EXPECT_TRUE(Log().Draws().empty());

    r.AddLineOneColor(V3(0, 0, 0), V3(1, 1, 1), white);
    r.AddLineOneColor(V3(0, 0, 0), V3(2, 2, 2), white);
    r.Draw(*ctx);
    auto draws = Log().Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].kind, gfx::headless::DrawCall::Kind::Draw);
    // The count is in vertices: two lines give 4.
    EXPECT_EQ(draws[0].count, 4u);
    EXPECT_EQ(draws[0].start, 0u);
    EXPECT_EQ(draws[0].pipeline.topology, gfx::Topology::LineList);
    EXPECT_EQ(draws[0].pipeline.vertexBuffers.at(0).stride, 16u);
    EXPECT_EQ(draws[0].pipeline.depthStencilState, r.m_depthState.m_state->GetId());
    EXPECT_NE(draws[0].pipeline.stages[int(gfx::ShaderStage::Geometry)].shader, 0u);
    const auto block = ImageOf(r.m_shader->m_uniformBuffers.at(0)->m_buffer);
    ASSERT_EQ(block.size(), 96u);
    EXPECT_EQ(rendertest::MatrixAt(block), r.m_matrix);
    EXPECT_EQ(std::memcmp(block.data() + 64, &r.m_color, 16), 0);
    // The width reaches the shader as a fraction of the 1280 x 720 target: 2 / 1280 = 0.0015625
    // across and 2 / 720, about 0.00278, down.
    EXPECT_FLOAT_EQ(rendertest::ReadAt<float>(block, 80), 2.0f / 1280);
    EXPECT_FLOAT_EQ(rendertest::ReadAt<float>(block, 84), 2.0f / 720);
    EXPECT_FLOAT_EQ(rendertest::ReadAt<float>(block, 88), -0.1f);
    const auto vertices = ImageOf(r.m_vertexBuffer->m_buffer);
    // Compares 64 bytes, the 4 vertices of 16 bytes in use; the rest of the buffer was never
    // filled.
    EXPECT_EQ(std::memcmp(vertices.data(), r.Block(), 64), 0);
    EXPECT_EQ(r.m_uploadPending.load(), 0);
    EXPECT_EQ(r.Count(), 2u);

    Log().Clear();
    // The range is given in vertices, so starting at 2 selects the second line.
    r.DrawRange(*ctx, 2, 2);
    ASSERT_EQ(Log().Draws().size(), 1u);
    EXPECT_EQ(Log().Draws()[0].start, 2u);
    // The lines have not changed since the last draw, so their upload is skipped, while the
    // uniform block is written again.
    EXPECT_EQ(Log().Count("UpdateSubresource"), 1u); // the block only

    // Returns the number of lines drawn, not vertices, and marks the block for upload again so
    // that new lines reach the device.
    EXPECT_EQ(r.DrawAndReset(*ctx), 2u);
    EXPECT_EQ(r.Count(), 0u);
    EXPECT_EQ(r.m_uploadPending.load(), 1);
}

TEST_F(LineTest, ConcurrentAppendsNeverPassTheCapacity)
{
    // Eight threads make 8 x 200 = 1600 attempts at 1000 places, so 600 must be refused.
    constexpr uint32_t kLines = 1000;
    CLineRender r(kLines, 1.0f);
    std::vector<std::thread> threads;
    std::vector<int> stored(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                const V3 p(float(t), float(i), 0.0f);
                // Each thread counts in its own element, so the tally needs no lock. Both ends are
                // the same point, and x carries the thread number, so a line mixed from two calls
                // would show up.
                stored[t] += r.AddLineOneColor(p, p, white) ? 1 : 0;
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(r.Count(), kLines);
    int total = 0;
    for (int n : stored) total += n;
    EXPECT_EQ(total, int(kLines));
    // Every stored line is whole: both ends from one call.
    std::vector<int> seen(8, 0);
    for (uint32_t i = 0; i < kLines; ++i) {
        const LineVertex a = LineVertexAt(r, 2 * i);
        const LineVertex b = LineVertexAt(r, 2 * i + 1);
        ASSERT_EQ(PointOf(a), PointOf(b));
        ASSERT_EQ(a.color, PackColorRGBA8(white));
        ++seen.at(std::size_t(a.x));
    }
    // Matches per thread, not just in total: a line overwritten by another thread would shift
    // these counts.
    EXPECT_EQ(seen, stored);
}

TEST_F(LineTest, HugeCapacitiesAreRefused)
{
    // One past the limit leaves the renderer empty rather than clamped, and the later append and
    // draw must cope with having no buffer.
    CLineRender r(CLineRender::kMaxCapacity + 1, 1.0f);
    EXPECT_EQ(r.Capacity(), 0u);
    EXPECT_FALSE(r.m_vertexBuffer);
    EXPECT_FALSE(r.AddLineOneColor(V3::Zero(), V3::Ones(), white));
    r.DrawRange(*ctx, 0, 2);
    EXPECT_TRUE(Log().Draws().empty());
}

class SplineTest : public LineTest {};

TEST_F(SplineTest, TheCapacityCountsVerticesOfTheWiderStride)
{
    CBSplineRender s(100, 1.0f);
    // The requested size is scaled by the strides: 100 x 16 / 20 = 80 vertices. The buffer itself
    // still has 100 x 32 = 3200 bytes.
    EXPECT_EQ(s.Capacity(), 80u);
    EXPECT_EQ(s.GetVertexStride(), 20u);
    EXPECT_EQ(s.m_vertexBuffer->m_desc.structureStride, 20u);
    EXPECT_EQ(s.m_vertexBuffer->m_desc.byteWidth, 3200u);
    EXPECT_EQ(s.m_segments, 20);
    // No compiled curve programs here: looked up, not built.
    EXPECT_EQ(s.m_shader, nullptr);
    EXPECT_EQ(FindShader("BSplineShader"), nullptr);

    const std::vector<V3> points(75, V3(1, 2, 3));
    EXPECT_FALSE(s.AddCurve(points.data(), 75, white)); // 80 needed, 80 >= 80
    EXPECT_FALSE(s.AddCurve(points.data(), 0, white));
    // A curve of n points needs n + 5 vertices, and the total must stay below the capacity: 74 + 5
    // = 79 passes. One more point would need 6 and is refused.
    EXPECT_TRUE(s.AddCurve(points.data(), 74, white));
    EXPECT_EQ(s.Count(), 79u);
    EXPECT_FALSE(s.AddCurve(points.data(), 1, white));
}

TEST_F(SplineTest, ACurveRepeatsItsEndsWithSequenceBytes)
{
    CBSplineRender s(100, 1.0f);
    const V3 p[3] = {V3(1, 0, 0), V3(2, 0, 0), V3(3, 0, 0)};
    ASSERT_TRUE(s.AddCurve(p, 3, blue));
    ASSERT_EQ(s.Count(), 8u);
    // The first point is stored four times and the last three times, so 3 points become 8
    // vertices.
    const float xs[8] = {1, 1, 1, 1, 2, 3, 3, 3};
    // The sequence starts at -1, which wraps to 255 in a byte, then counts up from 0.
    const uint8_t seq[8] = {255, 0, 1, 2, 3, 4, 5, 6};
    for (uint32_t i = 0; i < 8; ++i) {
        const BSplineVertex v = SplineVertexAt(s, i);
        EXPECT_EQ(v.x, xs[i]) << i;
        EXPECT_EQ(v.sequence, seq[i]) << i;
        EXPECT_EQ(v.color, PackColorRGBA8(blue));
    }
    ASSERT_TRUE(s.AddCurve(p, 1, white));
    // The second curve starts at vertex 8. Its single point serves as both first and last, filling
    // 1 + 5 = 6 vertices, so offset 5 is its final one, with sequence 4.
    EXPECT_EQ(SplineVertexAt(s, 8 + 5).x, 1.0f);
    EXPECT_EQ(SplineVertexAt(s, 8 + 5).sequence, 4);
}

TEST_F(SplineTest, SegmentsAreClampedByWidth)
{
    CBSplineRender s(10, 1.0f);
    const struct {
        float width;
        // The upper limit is 21 at width 1 and 32 at width 3; the lower limit is 1 for both, which
        // also catches zero and negative requests.
        int32_t asked, kept;
    } cases[] = {{1, 40, 21}, {3, 40, 32}, {1, 0, 1}, {3, -5, 1}, {1, 7, 7}};
    for (const auto& c : cases) {
        // The width has to be set first, because it decides the limit that SetSegments applies.
        s.SetWidth(c.width);
        s.SetSegments(c.asked);
        EXPECT_EQ(s.m_segments, c.kept) << c.width << " " << c.asked;
    }
    EXPECT_EQ(s.Capacity(), 8u); // a new width keeps the capacity
}

TEST_F(SplineTest, DrawUsesTheCompiledProgramWhenThereIsOne)
{
    CBSplineRender s(100, 1.0f);
    const V3 p[2] = {V3(0, 0, 0), V3(1, 1, 1)};
    s.AddCurve(p, 2, white);
    Log().Clear();
    s.Draw(*ctx);
    EXPECT_TRUE(Log().Draws().empty()); // no program: nothing drawn

    // Any program of the name stands in for the compiled one.
    auto* program = new CShader(kLineProgramSource, "vs_main", nullptr, "ps_main", nullptr, 0);
    // Programs are found by name, so the name must be in place before SetWidth repeats the lookup;
    // the renderer does not notice a new program by itself.
    program->SetName("BSplineShader");
    s.SetWidth(1.0f);
    ASSERT_EQ(s.m_shader, program);
    s.SetSegments(12);
    s.Draw(*ctx);
    auto draws = Log().Draws();
    ASSERT_EQ(draws.size(), 1u);
    // 2 points + 5 repeats = 7 vertices.
    EXPECT_EQ(draws[0].count, 7u);
    EXPECT_EQ(draws[0].pipeline.topology, gfx::Topology::LineStripAdj);
    EXPECT_EQ(draws[0].pipeline.vertexBuffers.at(0).stride, 20u);
    const auto block = ImageOf(program->m_uniformBuffers.at(0)->m_buffer);
    // For splines, byte 88 holds the segment count as an integer, where a line draw stores its
    // depth offset as a float.
    EXPECT_EQ(rendertest::ReadAt<int32_t>(block, 88), 12);
    delete program;
    // The renderer still holds the deleted pointer until this call looks the name up again and
    // finds nothing.
    s.SetWidth(1.0f);
    EXPECT_EQ(s.m_shader, nullptr);
}

TEST_F(SplineTest, ConcurrentCurvesNeverPassTheCapacity)
{
    CBSplineRender s(1000, 1.0f); // 800 vertices
    std::vector<std::thread> threads;
    std::vector<int> stored(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            const V3 p[3] = {V3(float(t), 0, 0), V3(float(t), 1, 0), V3(float(t), 2, 0)};
            for (int i = 0; i < 40; ++i) stored[t] += s.AddCurve(p, 3, white) ? 1 : 0;
        });
    }
    for (auto& th : threads) th.join();
    int total = 0;
    for (int n : stored) total += n;
    EXPECT_LT(s.Count(), s.Capacity());
    EXPECT_EQ(s.Count(), uint32_t(total) * 8);
    // A curve takes 8 vertices and the count must stay below 800: 99 curves reach 792, and a
    // hundredth would make exactly 800. The 320 attempts are more than enough to get there.
    EXPECT_EQ(total, 99); // 99 x 8 + 8 > 800 - 1
    for (uint32_t c = 0; c < uint32_t(total); ++c) {
        const float owner = SplineVertexAt(s, c * 8).x;
        for (uint32_t i = 0; i < 8; ++i) {
            // A curve's 8 vertices must be adjacent and from one thread, so room has to be claimed
            // for the whole curve at once.
            ASSERT_EQ(SplineVertexAt(s, c * 8 + i).x, owner);
            // The cast wraps: i = 0 gives 255 and i = 1 gives 256, stored as 0.
            ASSERT_EQ(SplineVertexAt(s, c * 8 + i).sequence, uint8_t(i + 255));
        }
    }
}

} // namespace
