/*
 * Checks the movie quad's vertex table and the device objects built around it. The first test
 * needs no device and compares the generated floats with corners written by hand. The second reads
 * the created buffer back and compares it with the same generator, then checks the shader,
 * samplers and states, and finally that a second renderer reuses the first one's shader.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "devicefixture.h"
#include "render/shader/cshader.h"
#include "render/drawmovieshader.h"

namespace {

using namespace pel;
using rendertest::DeviceTest;

TEST(MovieQuad, TheTableHoldsThreeQuadsInStripOrder)
{
    float v[SpriteRenderer::kFloatCount];
    FillMovieQuadVertices(v);
    // x, y, z, u, v of the first vertex and the last of each quad.
    const float expected[][5] = {
        {-0.5f, -0.5f, 0, 0, 0}, {0.5f, 0.5f, 0, 1, 1},  // centred
        {-0.5f, -1.0f, 0, 0, 0}, {0.5f, 0.0f, 0, 1, 1},  // hanging below the origin
        {0.0f, 0.0f, 0, 0, 0},   {1.0f, 1.0f, 0, 1, 1},  // corner-anchored
    };
    for (int q = 0; q < 3; ++q) {
        for (int k = 0; k < 5; ++k) {
            // Five floats make a vertex and four vertices a quad: for q = 2 the first vertex
            // starts at float 40 and the last at float 55.
            EXPECT_EQ(v[(q * 4) * 5 + k], expected[q * 2][k]) << q << " " << k;
            EXPECT_EQ(v[(q * 4 + 3) * 5 + k], expected[q * 2 + 1][k]) << q << " " << k;
        }
        // Second vertex: first row, right.
        EXPECT_EQ(v[(q * 4 + 1) * 5 + 3], 1.0f);
        EXPECT_EQ(v[(q * 4 + 1) * 5 + 4], 0.0f);
    }
    // The quads fill 12 vertices, so floats 60 to 119 are spare and must be zero.
    for (int i = 12 * 5; i < 24 * 5; ++i) EXPECT_EQ(v[i], 0.0f);
    EXPECT_NE(std::strstr(kDrawMovieShaderPixelStage, "clip(texel.a - 0.01)"), nullptr);
}

TEST_F(DeviceTest, TheQuadRendererMakesItsResourcesAndSharesItsProgram)
{
    SpriteRenderer a;
    ASSERT_EQ(CreateSpriteRenderer(&a), &a);
    ASSERT_NE(a.quadBuffer, nullptr);
    // 24 vertices of 20 bytes give 480 bytes, the 120 floats compared below.
    EXPECT_EQ(a.quadBuffer->m_desc.byteWidth, 480u);
    EXPECT_EQ(a.quadBuffer->m_desc.structureStride, 20u);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(gfx::headless::ReadSubresource(a.quadBuffer->m_buffer, 0, &bytes, nullptr));
    float v[SpriteRenderer::kFloatCount];
    FillMovieQuadVertices(v);
    EXPECT_EQ(std::memcmp(bytes.data(), v, 480), 0);

    ASSERT_NE(a.shader, nullptr);
    EXPECT_EQ(FindShader("DrawMovieShader"), a.shader);
    EXPECT_EQ(a.shader->m_result, gfx::kOk);
    ASSERT_TRUE(a.shader->m_vertex);
    ASSERT_TRUE(a.shader->m_pixel);
    EXPECT_FALSE(a.shader->m_geometry);
    ASSERT_TRUE(a.shader->m_layout);
    EXPECT_EQ(a.shader->m_layout->GetElements()[1].byteOffset, 12u);
    ASSERT_EQ(a.shader->m_uniformBuffers.size(), 1u);
    EXPECT_EQ(a.shader->m_uniformBuffers[0]->m_desc.byteWidth, 96u);

    const gfx::AddressMode wrap = gfx::AddressMode::Wrap, clamp = gfx::AddressMode::Clamp;
    // Bit 0 of the sampler index turns on wrapping in U and bit 1 in V, so index 2 is clamp, wrap.
    const gfx::AddressMode modes[4][2] = {{clamp, clamp}, {wrap, clamp}, {clamp, wrap}, {wrap, wrap}};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(a.samplers[i].m_base);
        EXPECT_EQ(a.samplers[i].m_base->GetDesc().addressU, modes[i][0]) << i;
        EXPECT_EQ(a.samplers[i].m_base->GetDesc().addressV, modes[i][1]) << i;
    }
    ASSERT_TRUE(a.rasterizer.m_state);
    EXPECT_EQ(a.rasterizer.m_state->GetDesc().cullMode, gfx::CullMode::None);
    EXPECT_EQ(a.blendIndex, 1);
    EXPECT_EQ(a.depthState, GetDepthState(0));

    // Counted while the first renderer is alive, so an unchanged count shows that the second added
    // no program.
    const std::size_t programs = ShaderCount();
    SpriteRenderer b;
    CreateSpriteRenderer(&b);
    EXPECT_EQ(b.shader, a.shader);
    EXPECT_EQ(ShaderCount(), programs);
    DestroySpriteRendererAt(&b);
    EXPECT_EQ(b.quadBuffer, nullptr);
    EXPECT_FALSE(b.samplers[0].m_base);
    DestroySpriteRendererAt(&a);
    EXPECT_EQ(Log().ErrorCount(), 0u);
}

} // namespace
