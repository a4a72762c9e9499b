/*
 * Checks the primitive batch, which queues rectangles as four vertices apiece and draws the queue
 * with one indexed call. Adding writes into the batch's own vertex array and raises the count;
 * drawing uploads the vertices if an upload is pending, then empties the queue, or leaves it in
 * place in the Keep form. Tests create the batch through Make because the capacities they need
 * differ. Results are read from the vertex array, from the device buffers and from the recorded
 * draws.
 */
#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <cstring>

#include "render/device/ccontext.h"
#include "render/draw2d/drawfixture.h"
#include "render/draw2d/primitivebatch.h"

namespace {

using namespace pel;
using rendertest::DeviceTest;
using rendertest::ImageOf;
using rendertest::ReadAt;

class BatchTest : public DeviceTest {
protected:
    void TearDown() override
    {
        DestroyPrimitiveBatch(b);
        DeviceTest::TearDown();
    }
    // Set-up calls are cleared from the log here, so the counts in a test begin with its own adds
    // and draws. A failed assertion ends this helper and not the test that called it.
    void Make(int32_t capacity)
    {
        ASSERT_EQ(InitPrimitiveBatch(&b, capacity), &b);
        Log().Clear();
    }
    // Queues a rectangle in default white from y 0 to 10. Callers vary just x, so a rectangle can
    // be recognised in the vertex data by its x values. The result is the batch's own answer,
    // false once it is full.
    bool Add(float x0, float x1)
    {
        return AddBatchLine(b, {x0, 0, 0}, {x1, 10, 0}, Color4f{}, Color4f{}, true);
    }
    uint64_t IndexedDraws() { return Log().Count("DrawIndexed"); }

    PrimitiveBatch b;
};

TEST_F(BatchTest, SetUpMakesBuffersIndicesProgramAndStates)
{
    Make(3);
    EXPECT_EQ(b.capacity, 3);
    EXPECT_EQ(b.count, 0);
    EXPECT_EQ(b.uploadPending, 1);
    ASSERT_TRUE(b.vertexBuffer);
    // Three rectangles * 4 vertices * 16 bytes = 192.
    EXPECT_EQ(b.vertexBuffer->m_desc.byteWidth, 192u);
    EXPECT_EQ(b.vertexBuffer->m_desc.structureStride, 16u);
    EXPECT_EQ(b.vertexBuffer->m_desc.usage, gfx::Usage::Default);
    ASSERT_TRUE(b.indexBuffer);
    EXPECT_EQ(b.indexBuffer->Kind(), CBuffer::kIndex);
    const auto indices = ImageOf(b.indexBuffer->m_buffer);
    ASSERT_EQ(indices.size(), 36u);
    // Rectangle i uses the vertices from 4i on, as triangles 0-1-2 and 1-3-2. For i = 2 that gives
    // 8, 9, 10 and 9, 11, 10. Eighteen 16-bit indices take 36 bytes, and they are on the device
    // from set-up on, so adding a rectangle never touches them.
    const uint16_t expected[18] = {0, 1, 2, 1, 3, 2, 4, 5, 6, 5, 7, 6, 8, 9, 10, 9, 11, 10};
    EXPECT_EQ(std::memcmp(indices.data(), expected, 36), 0);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(b.vertices[i].color, 0u);

    EXPECT_EQ(b.matrix, device->m_screenMatrix);
    EXPECT_EQ(b.color.r + b.color.g + b.color.b + b.color.a, 4.0f);
    ASSERT_NE(b.shader, nullptr);
    EXPECT_EQ(FindShader("DrawQuadShader"), b.shader);
    EXPECT_EQ(b.shader->m_result, gfx::kOk);
    ASSERT_EQ(b.shader->m_uniformBlocks.size(), 1u);
    EXPECT_EQ(b.shader->m_uniformBlocks[0].size, 80u);
    // The colour follows the 64-byte matrix, and its 16 bytes bring the block to 80.
    EXPECT_EQ(b.shader->FindUniform("uColor"), 64);
    const auto& elements = b.shader->m_layout->GetElements();
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(elements[1].semanticName, "COLOR");
    EXPECT_EQ(elements[1].format, gfx::Format::R8G8B8A8_Unorm);
    EXPECT_EQ(elements[1].byteOffset, 12u);

    EXPECT_EQ(b.rasterizer.m_state->GetDesc().cullMode, gfx::CullMode::None);
    const gfx::DepthStencilStateDesc d = b.depthState.m_state->GetDesc();
    EXPECT_FALSE(d.depthEnable);
    EXPECT_EQ(d.depthWriteMask, gfx::DepthWriteMask::All);
    EXPECT_EQ(d.depthFunc, gfx::Comparison::LessEqual);
    EXPECT_FALSE(d.stencilEnable);
    for (const gfx::StencilFaceDesc& f : {d.front, d.back}) {
        EXPECT_EQ(f.failOp, gfx::StencilOp::Keep);
        EXPECT_EQ(f.depthFailOp, gfx::StencilOp::Keep);
        EXPECT_EQ(f.passOp, gfx::StencilOp::Keep);
        EXPECT_EQ(f.func, gfx::Comparison::Always);
    }
    EXPECT_EQ(b.depthState.m_stencilRef, 0);

    // A second batch gets the same program by pointer but has buffers and states of its own, which
    // its destruction clears.
    PrimitiveBatch second;
    InitPrimitiveBatch(&second, 1);
    EXPECT_EQ(second.shader, b.shader);
    DestroyPrimitiveBatch(second);
    EXPECT_FALSE(second.vertexBuffer);
    EXPECT_FALSE(second.indexBuffer);
    EXPECT_FALSE(second.vertices);
    EXPECT_FALSE(second.depthState.m_state);
    EXPECT_EQ(Log().ErrorCount(), 0u);
}

TEST_F(BatchTest, AnEmptyDrawDrawsNothingAndLeavesCountZero)
{
    Make(4);
    DrawPrimitiveBatch(b, *ctx);
    DrawPrimitiveBatchKeep(b, *ctx);
    EXPECT_TRUE(Log().Draws().empty());
    EXPECT_EQ(b.count, 0);
    // The pending flag survives an empty draw. Were it cleared here, the first real draw would
    // skip the upload and show stale vertices.
    EXPECT_EQ(b.uploadPending, 1);
}

TEST_F(BatchTest, AFullBatchRefusesUntilItIsDrawn)
{
    Make(4);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(Add(float(i), float(i + 1))) << i;
    // The refused rectangle has x values of 100 and 200, while the accepted ones stay at 4 or
    // below. That gap lets the check on the uploaded vertices below tell whether it slipped in.
    EXPECT_FALSE(Add(100, 200));
    EXPECT_EQ(b.count, 4);
    DrawPrimitiveBatch(b, *ctx);
    auto draws = Log().Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].kind, gfx::headless::DrawCall::Kind::DrawIndexed);
    // Four rectangles of six indices each.
    EXPECT_EQ(draws[0].count, 24u);
    EXPECT_EQ(draws[0].start, 0u);
    EXPECT_EQ(draws[0].baseVertex, 0);
    EXPECT_EQ(draws[0].pipeline.topology, gfx::Topology::TriangleList);
    EXPECT_EQ(draws[0].pipeline.indexBuffer, b.indexBuffer->m_buffer->GetId());
    EXPECT_EQ(draws[0].pipeline.indexFormat, gfx::Format::R16_Uint);
    EXPECT_EQ(draws[0].pipeline.vertexBuffers.at(0).buffer, b.vertexBuffer->m_buffer->GetId());
    EXPECT_EQ(draws[0].pipeline.depthStencilState, b.depthState.m_state->GetId());
    // The refused fifth is not among the drawn.
    const auto image = ImageOf(b.vertexBuffer->m_buffer);
    for (int v = 0; v < 16; ++v) EXPECT_LT(ReadAt<float>(image, v * 16), 100.0f) << v;
    // Drawing resets the count and marks the vertices for upload again, so the next rectangles
    // start at slot 0 and reach the device.
    EXPECT_EQ(b.count, 0);
    EXPECT_EQ(b.uploadPending, 1);

    // The full capacity is available again after a draw, and the limit holds the second time as
    // well.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(Add(0, 1)) << i;
    EXPECT_FALSE(Add(0, 1));
    DrawPrimitiveBatch(b, *ctx);
    EXPECT_EQ(IndexedDraws(), 2u);
    EXPECT_EQ(Log().ErrorCount(), 0u);
}

TEST_F(BatchTest, AScreenRectangleCoversTheBackBuffer)
{
    Make(2);
    ASSERT_EQ(device->GetWidth(), 1280);
    ASSERT_EQ(device->GetHeight(), 720);
    const Color4f shade{0, 0, 0, 0.5f};
    // The corners are given in pixels, so with the screen matrix this rectangle should fill the
    // 1280 x 720 target exactly.
    ASSERT_TRUE(AddBatchLine(b, {0, 0, 0}, {1280, 720, 0}, shade, shade, true));
    b.matrix = device->m_screenMatrix;
    DrawPrimitiveBatch(b, *ctx);
    const auto draws = Log().Draws();
    ASSERT_EQ(draws.size(), 1u);
    const auto& d = draws[0];
    ASSERT_EQ(d.count, 6u);

    // The vertices and the matrix the draw read, by the ids it recorded.
    ASSERT_EQ(d.pipeline.vertexBuffers.at(0).buffer, b.vertexBuffer->m_buffer->GetId());
    // Ties the buffers read below to the ones bound for this draw; without it the arithmetic could
    // pass on data the draw never used.
    ASSERT_EQ(rendertest::VertexConstantAt0(d), b.shader->m_uniformBuffers.at(0)->m_buffer->GetId());
    const auto vertices = ImageOf(b.vertexBuffer->m_buffer);
    const auto block = ImageOf(b.shader->m_uniformBuffers[0]->m_buffer);
    ASSERT_EQ(block.size(), 80u);
    const Eigen::Matrix4f m = rendertest::MatrixAt(block);
    EXPECT_EQ(std::memcmp(block.data() + 64, &b.color, 16), 0);

    // Clip-space corners of the two triangles 0-1-2 and 1-3-2.
    const float expected[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
    // Repeats the vertex transform by hand. Pixel (0, 0) must land on (-1, 1) and pixel (1280,
    // 720) on (1, -1): y grows downward in pixels and upward in clip space.
    for (int v = 0; v < 4; ++v) {
        const Eigen::Vector4f p(ReadAt<float>(vertices, v * 16), ReadAt<float>(vertices, v * 16 + 4),
                                ReadAt<float>(vertices, v * 16 + 8), 1.0f);
        const Eigen::Vector4f clip = m * p;
        EXPECT_FLOAT_EQ(clip.x() / clip.w(), expected[v][0]) << v;
        EXPECT_FLOAT_EQ(clip.y() / clip.w(), expected[v][1]) << v;
        // Half alpha packs to 127, since 0.5 * 255 = 127.5 is truncated, so black at that alpha
        // becomes 0x7F000000.
        EXPECT_EQ(ReadAt<uint32_t>(vertices, v * 16 + 12), PackColorRGBA8(shade));
    }
}

TEST_F(BatchTest, TheVerticalFlagChoosesWhichEdgesTakeEachColour)
{
    Make(2);
    const Color4f c0{1, 0, 0, 1}, c1{0, 0, 1, 1};
    const uint32_t k0 = PackColorRGBA8(c0), k1 = PackColorRGBA8(c1);
    ASSERT_TRUE(AddBatchLine(b, {1, 2, 3}, {4, 5, 6}, c0, c1, true));
    ASSERT_TRUE(AddBatchLine(b, {1, 2, 3}, {4, 5, 6}, c0, c1, false));
    // Besides the colour, the flag decides which coordinate z goes with. In the vertical form z
    // stays with y, so corner 1 at (4, 2) keeps z 3; in the horizontal form it goes with x, and
    // the same corner takes z 6.
    const BatchVertex expected[8] = {
        {1, 2, 3, k0}, {4, 2, 3, k0}, {1, 5, 6, k1}, {4, 5, 6, k1}, // vertical: c0 along y = 2
        {1, 2, 3, k0}, {4, 2, 6, k1}, {1, 5, 3, k0}, {4, 5, 6, k1}, // horizontal: c0 along x = 1
    };
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(b.vertices[i].x, expected[i].x) << i;
        EXPECT_EQ(b.vertices[i].y, expected[i].y) << i;
        EXPECT_EQ(b.vertices[i].z, expected[i].z) << i;
        EXPECT_EQ(b.vertices[i].color, expected[i].color) << i;
    }
}

TEST_F(BatchTest, TransformedCornersAreCarriedAsMatrixTimesPoint)
{
    Make(1);
    Eigen::Affine3f a = Eigen::Affine3f::Identity();
    // Eigen applies the scale to the point first and the translation after it: (1, 2, 3) becomes
    // (2, 4, 6) and then (12, 24, 36). A transposed matrix or a swapped order would give other
    // numbers.
    a.translate(Eigen::Vector3f(10, 20, 30)).scale(2.0f);
    const Eigen::Vector3f p0(1, 2, 3), p1(4, 5, 6);
    ASSERT_TRUE(AddBatchLineTransformed(b, p0, p1, Color4f{}, Color4f{}, true, a.matrix()));
    // These are the corners of the vertical form, with z following y, because the call passes
    // true.
    const Eigen::Vector3f corners[4] = {p0, {4, 2, 3}, {1, 5, 6}, p1};
    for (int i = 0; i < 4; ++i) {
        const Eigen::Vector3f want = a * corners[i];
        EXPECT_EQ(Eigen::Vector3f(b.vertices[i].x, b.vertices[i].y, b.vertices[i].z), want) << i;
    }
    // The transformed add obeys the same capacity, here a single rectangle.
    EXPECT_FALSE(AddBatchLineTransformed(b, p0, p1, Color4f{}, Color4f{}, true, a.matrix()));
}

TEST_F(BatchTest, KeepDrawsLeaveTheQueueAndUploadOnce)
{
    Make(4);
    ASSERT_TRUE(Add(0, 1));
    ASSERT_TRUE(Add(1, 2));
    // The first Keep draw uploads the vertices and clears the flag but leaves both rectangles
    // queued, so the same queue can be drawn again.
    DrawPrimitiveBatchKeep(b, *ctx);
    EXPECT_EQ(b.count, 2);
    EXPECT_EQ(b.uploadPending, 0);
    DrawPrimitiveBatchKeep(b, *ctx);
    EXPECT_EQ(IndexedDraws(), 2u);
    EXPECT_EQ(Log().Draws().back().count, 12u);
    // The block went to the device once; the second draw only bound it.
    const uint64_t writes = Log().Count("UpdateSubresource");
    // With the flag already clear, this draw reuses the vertices on the device and writes nothing
    // but the uniform block. Afterwards it empties the queue and sets the flag, which the Keep
    // form does not do.
    DrawPrimitiveBatch(b, *ctx);
    EXPECT_EQ(Log().Count("UpdateSubresource"), writes + 1); // the uniform block only
    EXPECT_EQ(b.count, 0);
    EXPECT_EQ(b.uploadPending, 1);
}

TEST_F(BatchTest, CapacitiesTheIndicesCannotReachAreRefused)
{
    // Zero, a negative capacity and one above the maximum leave a batch without storage. Adds must
    // then report false and draws do nothing, rather than reach into missing arrays.
    for (int32_t n : {0, -1, PrimitiveBatch::kMaxCapacity + 1}) {
        Make(n);
        EXPECT_EQ(b.capacity, 0) << n;
        EXPECT_FALSE(b.vertexBuffer);
        EXPECT_FALSE(b.indexBuffer);
        EXPECT_FALSE(b.vertices);
        EXPECT_FALSE(Add(0, 1));
        DrawPrimitiveBatch(b, *ctx);
        EXPECT_TRUE(Log().Draws().empty());
    }
    Make(PrimitiveBatch::kMaxCapacity);
    ASSERT_TRUE(b.indexBuffer);
    const auto indices = ImageOf(b.indexBuffer->m_buffer);
    ASSERT_EQ(indices.size(), std::size_t(PrimitiveBatch::kMaxCapacity) * 12);
    // The last rectangle's six indices end in 4i + 3, 4i + 2, so its highest index sits four bytes
    // before the end. It equals 65535, the largest 16-bit value: one more rectangle would wrap
    // around to vertex 0.
    EXPECT_EQ(ReadAt<uint16_t>(indices, indices.size() - 4), 65535u); // 4i + 3 of the last
    EXPECT_EQ(Log().ErrorCount(), 0u);
}

} // namespace
