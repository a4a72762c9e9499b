/*
 * Drives the polygon renderer on a headless device and checks its set-up, its draws from caller
 * memory and from ready-made vertex buffers, and the counts it refuses. The fixture builds a
 * renderer for four vertices and then clears the call log, so a test sees the calls made after
 * set-up. Tests draw through the fixture's context, then read the recorded draws, the pipeline
 * state stored with them and the buffer bytes. Buffers, states and programs are matched by the ids
 * found in those records.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "render/device/ccontext.h"
#include "render/draw2d/cvertexbuffer.h"
#include "render/draw2d/drawfixture.h"
#include "render/draw2d/polygonrenderer.h"
#include "render/draw2d/primitivebatch.h"

namespace {

using namespace pel;
using rendertest::DeviceTest;
using rendertest::ImageOf;

class PolygonTest : public DeviceTest {
protected:
    // The base set-up goes first because the renderer takes its matrix from the device, and the
    // log is cleared last so that set-up calls don't enter a test's counts.
    void SetUp() override
    {
        DeviceTest::SetUp();
        ASSERT_EQ(InitPolygonRenderer(&p, 4), &p);
        Log().Clear();
    }
    // The renderer gives up its resources while the device still exists, so this runs in the
    // reverse order of SetUp.
    void TearDown() override
    {
        DestroyPolygonRenderer(p);
        DeviceTest::TearDown();
    }
    // Position and packed colour change with i (i = 2 gives x 2, y 4 and colour 0xFF00FF02), so a
    // copy that is shifted or takes the wrong vertex fails a byte comparison.
    std::vector<PolygonVertex> Textured(int n)
    {
        std::vector<PolygonVertex> v(n);
        for (int i = 0; i < n; ++i) v[i] = {float(i), float(i * 2), 0.5f, 0.25f, 0.75f, 0xFF00FF00u + i};
        return v;
    }
    uint64_t VertexShaderOf(const gfx::headless::DrawCall& d)
    {
        return d.pipeline.stages[int(gfx::ShaderStage::Vertex)].shader;
    }

    PolygonRenderer p;
};

TEST_F(PolygonTest, SetUpMakesBothBuffersProgramsAndStates)
{
    EXPECT_EQ(p.capacity, 4);
    ASSERT_TRUE(p.texturedBuffer);
    ASSERT_TRUE(p.plainBuffer);
    // Buffer sizes follow the capacity: 4 textured vertices of 24 bytes make 96, and 4 plain ones
    // of 16 bytes make 64.
    EXPECT_EQ(p.texturedBuffer->m_desc.byteWidth, 96u);
    EXPECT_EQ(p.texturedBuffer->m_desc.structureStride, 24u);
    EXPECT_EQ(p.plainBuffer->m_desc.byteWidth, 64u);
    EXPECT_EQ(p.plainBuffer->m_desc.structureStride, 16u);
    ASSERT_NE(p.texturedShader, nullptr);
    ASSERT_NE(p.plainShader, nullptr);
    EXPECT_EQ(FindShader("PolygonShader"), p.texturedShader);
    EXPECT_EQ(FindShader("PolygonNonTexShader"), p.plainShader);
    for (const CShader* s : {p.texturedShader, p.plainShader}) {
        EXPECT_EQ(s->m_result, gfx::kOk);
        ASSERT_EQ(s->m_uniformBlocks.size(), 1u);
        EXPECT_EQ(s->m_uniformBlocks[0].size, 80u);
    }
    const auto& elements = p.texturedShader->m_layout->GetElements();
    ASSERT_EQ(elements.size(), 3u);
    // Three position floats end at byte 12 and two texture floats at byte 20; the four-byte colour
    // then fills the 24-byte stride.
    EXPECT_EQ(elements[1].byteOffset, 12u);
    EXPECT_EQ(elements[2].semanticName, "COLOR");
    EXPECT_EQ(elements[2].byteOffset, 20u);
    EXPECT_EQ(p.samplerIndex, 0);
    EXPECT_EQ(p.blendIndex, 1);
    EXPECT_EQ(p.depthState, GetDepthState(0));
    EXPECT_EQ(p.matrix, device->m_screenMatrix);
    EXPECT_EQ(p.rasterizer.m_state->GetDesc().cullMode, gfx::CullMode::None);

    SetPolygonDepthPreset(p, 2);
    EXPECT_EQ(p.depthState, GetDepthState(2));
    CDepthState own;
    SetPolygonDepthState(p, &own);
    EXPECT_EQ(p.depthState, &own);
    // The renderer holds a bare pointer to the local state, which dies at the end of this body,
    // before TearDown runs. Clearing it keeps a dangling pointer out of DestroyPolygonRenderer.
    p.depthState = nullptr;
}

TEST_F(PolygonTest, CallerVerticesAreCopiedByTheirCountAndDrawn)
{
    const auto v = Textured(3);
    // The last argument picks the topology. Across these tests 0 gives a point list, 1 a line
    // list, 3 a triangle list and 4 a triangle strip.
    DrawPolygons(p, *ctx, nullptr, v.data(), 3, 3);
    const auto draws = Log().Draws();
    ASSERT_EQ(draws.size(), 1u);
    const auto& d = draws[0];
    EXPECT_EQ(d.kind, gfx::headless::DrawCall::Kind::Draw);
    EXPECT_EQ(d.count, 3u);
    EXPECT_EQ(d.start, 0u);
    EXPECT_EQ(d.pipeline.topology, gfx::Topology::TriangleList);
    EXPECT_EQ(d.pipeline.indexBuffer, 0u);
    EXPECT_EQ(d.pipeline.vertexBuffers.at(0).buffer, p.texturedBuffer->m_buffer->GetId());
    EXPECT_EQ(d.pipeline.vertexBuffers.at(0).stride, 24u);
    EXPECT_EQ(VertexShaderOf(d), p.texturedShader->m_vertex->GetId());
    const auto& pixel = d.pipeline.stages[int(gfx::ShaderStage::Pixel)];
    ASSERT_FALSE(pixel.samplers.empty());
    EXPECT_EQ(pixel.samplers[0], GetSampler(0)->Selected()->GetId());
    EXPECT_EQ(d.pipeline.depthStencilState, GetDepthState(0)->m_state->GetId());

    const auto image = ImageOf(p.texturedBuffer->m_buffer);
    // The image is the whole 96-byte buffer, while three vertices fill 3 * 24 = 72 bytes. The zero
    // tail shows that the copy follows the vertex count and not the capacity, which would read
    // past the caller's array.
    ASSERT_EQ(image.size(), 96u);
    EXPECT_EQ(std::memcmp(image.data(), v.data(), 72), 0);
    EXPECT_EQ(std::vector<uint8_t>(image.begin() + 72, image.end()), std::vector<uint8_t>(24, 0));

    const BatchVertex plain[2] = {{1, 2, 3, 0xFFu}, {4, 5, 6, 0xFF00u}};
    DrawPolygonsPlain(p, *ctx, plain, 2, 1);
    const auto last = Log().Draws().back();
    EXPECT_EQ(last.count, 2u);
    EXPECT_EQ(last.pipeline.topology, gfx::Topology::LineList);
    EXPECT_EQ(VertexShaderOf(last), p.plainShader->m_vertex->GetId());
    EXPECT_EQ(last.pipeline.vertexBuffers.at(0).stride, 16u);
    EXPECT_EQ(std::memcmp(ImageOf(p.plainBuffer->m_buffer).data(), plain, 32), 0);
    EXPECT_EQ(Log().ErrorCount(), 0u);
}

TEST_F(PolygonTest, ACountAboveTheCapacityIsRefused)
{
    const auto v = Textured(5);
    // Five is one above the capacity, and zero and negative counts are refused as well. The test
    // on UpdateSubresource shows that the refusal comes before any upload, so the buffers keep
    // their contents.
    for (int32_t n : {5, -1, 0}) {
        DrawPolygons(p, *ctx, nullptr, v.data(), n, 3);
        DrawPolygonsPlain(p, *ctx, v.data(), n, 3);
    }
    DrawPolygons(p, *ctx, nullptr, nullptr, 2, 3);
    EXPECT_TRUE(Log().Draws().empty());
    EXPECT_EQ(Log().Count("UpdateSubresource"), 0u);
    // A count equal to the capacity is still accepted, which pins the limit as inclusive.
    DrawPolygons(p, *ctx, nullptr, v.data(), 4, 3);
    EXPECT_EQ(Log().Draws().size(), 1u);

    // With capacity 0 the set-up makes no textured buffer, and both the draw and the destroy must
    // cope with that. The draw total stays at the one made above.
    PolygonRenderer none;
    InitPolygonRenderer(&none, 0);
    EXPECT_EQ(none.capacity, 0);
    EXPECT_FALSE(none.texturedBuffer);
    DrawPolygons(none, *ctx, nullptr, v.data(), 1, 3);
    EXPECT_EQ(Log().Draws().size(), 1u);
    DestroyPolygonRenderer(none);
}

TEST_F(PolygonTest, BufferDrawsTakeTheElementCountForMinusOne)
{
    // The two buffers differ in count and stride, so a draw from the wrong one shows. Both hold
    // more than the renderer's four vertices: its capacity limits copies from caller memory, not
    // draws from existing buffers.
    VertexArrayHeader head;
    head.count = 6;
    head.stride = 16;
    CVertexBuffer vb;
    vb.Create(head, nullptr);
    ASSERT_TRUE(vb.m_buffer);
    head.count = 5;
    head.stride = 24;
    CVertexBuffer textured;
    textured.Create(head, nullptr);
    ASSERT_TRUE(textured.m_buffer);
    Log().Clear();

    struct Row {
        int32_t count;
        uint32_t drawn;
    };
    for (const Row& row : {Row{-1, 6}, Row{2, 2}}) {
        DrawPolygonBufferPlain(p, *ctx, vb, row.count, 4);
        const auto d = Log().Draws().back();
        EXPECT_EQ(d.count, row.drawn) << row.count;
        EXPECT_EQ(d.pipeline.topology, gfx::Topology::TriangleStrip);
        EXPECT_EQ(d.pipeline.vertexBuffers.at(0).buffer, vb.m_buffer->m_buffer->GetId());
        EXPECT_EQ(d.pipeline.vertexBuffers.at(0).stride, 16u);
        EXPECT_EQ(VertexShaderOf(d), p.plainShader->m_vertex->GetId());
    }
    DrawPolygonBuffer(p, *ctx, nullptr, textured, 3);
    EXPECT_EQ(Log().Draws().back().count, 5u);
    EXPECT_EQ(Log().Draws().back().pipeline.vertexBuffers.at(0).stride, 24u);
    EXPECT_EQ(VertexShaderOf(Log().Draws().back()), p.texturedShader->m_vertex->GetId());

    // Raw: states, buffer and draw only.
    const uint64_t shaders = Log().Count("SetShader");
    const uint64_t constants = Log().Count("SetConstantBuffers");
    DrawPolygonBufferRaw(p, *ctx, textured, -1, 0);
    EXPECT_EQ(Log().Draws().back().count, 5u);
    EXPECT_EQ(Log().Draws().back().pipeline.topology, gfx::Topology::PointList);
    // Unchanged totals mean that a raw draw runs with the program and constants already bound,
    // here those of the textured draw above. A caller has to bind them first.
    EXPECT_EQ(Log().Count("SetShader"), shaders);
    EXPECT_EQ(Log().Count("SetConstantBuffers"), constants);

    const std::size_t draws = Log().Draws().size();
    // Minus one is the sole negative count with a meaning, so -2 draws nothing. A vertex buffer
    // without a device buffer has no element count to fall back on and is skipped too.
    DrawPolygonBufferPlain(p, *ctx, vb, -2, 4);
    DrawPolygonBufferRaw(p, *ctx, CVertexBuffer{}, -1, 4);
    EXPECT_EQ(Log().Draws().size(), draws);
    EXPECT_EQ(Log().ErrorCount(), 0u);
}

} // namespace
