/*
 * Loads small model images with CModel and checks what drawing them sends to the headless device:
 * draw calls, pipeline bindings and constant block contents. A mesh chunk names its node and
 * material by index, and the vertex format together with the kind of draw selects the shader
 * variant. Programs and textures have to be registered before the model is built, because its
 * materials resolve them by name on construction. The device log adds up until it is cleared, so
 * some counts span several draws.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <Eigen/Geometry>

#include "modelfixture.h"
#include "render/camera/camera.h"
#include "render/draw2d/cvertexbuffer.h"
#include "render/model/cmodel.h"

namespace {

using namespace pel;
using modeltest::Material;
using modeltest::Mesh;
using modeltest::ModelImage;
using modeltest::ModelTest;
using modeltest::ProgramDesc;
using modeltest::Triangle;
using modeltest::Uniform;
using zemw::Chunk;
using VS = zem::VertexStream;

// Eigen stores a matrix column by column by default, so this lists the 16 floats in the order they
// are expected in the constant blocks.
std::vector<float> Column(const Eigen::Matrix4f& m) { return std::vector<float>(m.data(), m.data() + 16); }

// A turned, moved view and a plain perspective.
struct MakeCamera : geom::Camera {
    // Neither matrix is identity or symmetric, so a swapped product or a missing transpose changes
    // the numbers. The 1 at (3, 2) adds z to w, giving w = z + 1 and thus a real perspective
    // divide.
    MakeCamera()
    {
        m_view = Eigen::Matrix4f::Identity();
        m_view.block<3, 1>(0, 3) = Eigen::Vector3f(0, 0, 5);
        m_view.topLeftCorner<3, 3>() = Eigen::AngleAxisf(0.3f, Eigen::Vector3f::UnitY()).toRotationMatrix();
        Eigen::Matrix4f projection = Eigen::Matrix4f::Identity();
        projection.diagonal() << 2, 3, 0.5f, 1;
        projection(3, 2) = 1;
        m_viewProjection = projection * m_view;
    }
};

TEST_F(ModelTest, MeshDrawsWithTheFixedAndMaterialBlocks)
{
    CShader* s = Program({"basic"});
    CTexture* stone = Texture("stone.png");
    // In Mesh(1, 0) the first number is the node index and the second the material index; node 1
    // of the fixture's image is "arm".
    const zemw::Bytes image = ModelImage(
        {Material("mat", "basic", {Uniform("BaseColor", {0.25f, 0.5f, 0.75f, 1}),
                                   modeltest::SamplerChunk("g_tex", "stone", 1, 1)}),
         Mesh(1, 0)});
    CModel model(image);
    ASSERT_EQ(model.m_meshes.size(), 1u);
    CMeshDraw* mesh = model.GetMesh(0);
    EXPECT_EQ(mesh->GetType(), geom::kPrimitiveAabb);
    EXPECT_EQ(mesh->m_node, model.FindNode("arm"));
    // The link runs both ways: the mesh points at its node, and the node lists the mesh.
    ASSERT_EQ(mesh->m_node->m_meshes.size(), 1u);
    EXPECT_EQ(mesh->m_node->m_meshes[0], mesh);
    EXPECT_EQ(mesh->m_material, model.GetMaterial(0));
    EXPECT_EQ(mesh->GetVertexFormat(), VS::kPosition);

    const MakeCamera cam;
    Log().Clear();
    model.Draw(*ctx, cam);
    const auto draws = Log().Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].kind, gfx::headless::DrawCall::Kind::DrawIndexed);
    EXPECT_EQ(draws[0].count, 3u);
    EXPECT_EQ(draws[0].pipeline.topology, gfx::Topology::TriangleList);
    ASSERT_EQ(draws[0].pipeline.vertexBuffers.size(), 1u);
    // Position alone is three floats, 12 bytes.
    EXPECT_EQ(draws[0].pipeline.vertexBuffers[0].stride, 12u);
    EXPECT_EQ(Log().ErrorCount(), 0u);

    const Eigen::Matrix4f world = mesh->m_node->m_world;
    // The world matrix is a pure move by (2, 1, 0).
    EXPECT_TRUE(world.isApprox((Eigen::Matrix4f() << 1, 0, 0, 2, 0, 1, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1).finished()));
    const std::vector<uint8_t> fixed = BlockBytes(s, CShader::kFixedBlock);
    // Normals go to view space by the inverse transpose, which keeps them perpendicular to
    // surfaces even under uneven scaling.
    const Eigen::Matrix4f normal = (cam.m_view * world).inverse().transpose();
    // Order of the fixed block: view, world, normal, then view-projection times world. Each is 16
    // floats, so matrix k starts at float 16 * k.
    const std::vector<std::vector<float>> expect = {Column(cam.m_view), Column(world), Column(normal),
                                                    Column(cam.m_viewProjection * world)};
    // Compared with a tolerance, since the inverse and the products may round differently from
    // those in the draw path.
    for (size_t k = 0; k < 4; ++k) {
        const std::vector<float> got = modeltest::Floats(fixed, 16 * k, 16);
        for (size_t i = 0; i < 16; ++i) EXPECT_NEAR(got[i], expect[k][i], 1e-5f) << k << " " << i;
    }
    EXPECT_EQ(modeltest::Floats(BlockBytes(s, CShader::kUniformBlock), 0, 4),
              (std::vector<float>{0.25f, 0.5f, 0.75f, 1}));
    // The texture and its sampler at the program's slot.
    const auto& pixel = draws[0].pipeline.stages[size_t(gfx::ShaderStage::Pixel)];
    // Slot 3 is where the fixture's program declares "g_tex"; the size check keeps the indexing
    // below in range.
    ASSERT_GT(pixel.shaderResources.size(), 3u);
    EXPECT_EQ(pixel.shaderResources[3], stone->m_resourceView->GetId());
    ASSERT_GT(pixel.samplers.size(), 3u);
    EXPECT_NE(pixel.samplers[3], 0u);

    // The two-matrix draw goes through the shared camera.
    Log().Clear();
    model.DrawWithMatrices(*ctx, cam.m_viewProjection, Eigen::Matrix4f::Identity());
    EXPECT_EQ(DrawCount(), 1u);
    // The block starts with the view matrix, so the identity found there is the second matrix
    // argument.
    EXPECT_EQ(modeltest::Floats(BlockBytes(s, CShader::kFixedBlock), 0, 16), Column(Eigen::Matrix4f::Identity()));
}

TEST_F(ModelTest, MeshHiddenAncestorDrawsAndUploadsNothing)
{
    Program({"basic"});
    // The mesh hangs on "arm" and only the root loses its visible flag, so the test shows that
    // hiding is inherited.
    const zemw::Bytes image = ModelImage({Material("mat", "basic", {Uniform("BaseColor", {1, 1, 1, 1})}), Mesh(1, 0)},
                                         /*rootFlags=*/0);
    CModel model(image);
    Log().Clear();
    model.Draw(*ctx, MakeCamera());
    EXPECT_EQ(DrawCount(), 0u);
    // Uploads are counted as well, because a hidden mesh must be dropped before its blocks are
    // written, not just before the draw call.
    EXPECT_EQ(Log().Count("UpdateSubresource"), 0u);
    // Visible again, it draws.
    model.GetNode(0)->m_flags |= CBone::kFlagVisible;
    model.Draw(*ctx, MakeCamera());
    EXPECT_EQ(DrawCount(), 1u);
}

TEST_F(ModelTest, MeshNeedsTheVariantOfItsFormat)
{
    Program({"plainonly"});
    Program({"skinonly_skinning"});
    struct Case {
        const char* shader;
        uint16_t format;
        size_t draws;
    };
    // The first two cases pair a format with a shader that has only the other variant. The mesh is
    // then left out rather than drawn with the wrong vertex layout; the last two match and draw
    // once.
    for (const Case c : {Case{"plainonly", VS::kPosition | VS::kSkinning, 0}, Case{"skinonly", VS::kPosition, 0},
                         Case{"plainonly", VS::kPosition, 1}, Case{"skinonly", VS::kPosition | VS::kSkinning, 1}}) {
        const zemw::Bytes image = ModelImage({Material("m", c.shader), Mesh(1, 0, c.format)});
        CModel model(image);
        Log().Clear();
        model.Draw(*ctx, MakeCamera());
        EXPECT_EQ(DrawCount(), c.draws) << c.shader << " " << c.format;
    }
}

TEST_F(ModelTest, MeshWithoutNodeOrMaterialDrawsNothing)
{
    Program({"basic"});
    // Node 7 and material 4 do not exist. Such a mesh is still loaded, with a null pointer, so
    // mesh indices stay in step with the image; only the third can be drawn.
    const zemw::Bytes image = ModelImage({Material("m", "basic"), Mesh(7, 0), Mesh(1, 4), Mesh(1, 0)});
    CModel model(image);
    ASSERT_EQ(model.m_meshes.size(), 3u);
    EXPECT_EQ(model.GetMesh(0)->m_node, nullptr);
    EXPECT_EQ(model.GetMesh(1)->m_material, nullptr);
    Log().Clear();
    model.Draw(*ctx, MakeCamera());
    EXPECT_EQ(DrawCount(), 1u);
    // A material that is not drawable is skipped as well.
    model.GetMaterial(0)->m_drawable = false;
    model.Draw(*ctx, MakeCamera());
    // The log was not cleared in between, so a total still at 1 means the second draw added
    // nothing.
    EXPECT_EQ(DrawCount(), 1u);
}

TEST_F(ModelTest, MeshPaletteUploadsOncePerProgramPerDraw)
{
    CShader* a = Program({"skin_skinning"});
    CShader* b = Program({"other_skinning"});
    const uint16_t skinned = VS::kPosition | VS::kSkinning;
    // Two meshes use program "skin" and one "other", all with the same palette, whose entries name
    // node 1 and then node 0.
    const zemw::Bytes image = ModelImage({Material("a", "skin"), Material("b", "other"), Mesh(1, 0, skinned),
                                          Mesh(1, 0, skinned), Mesh(0, 1, skinned), zemw::Palette({1, 0})});
    CModel model(image);
    Log().Clear();
    model.Draw(*ctx, MakeCamera());
    EXPECT_EQ(DrawCount(), 3u);
    // The palette is the same for the whole model, so a program's second mesh reuses it, while the
    // fixed block is written again for each mesh.
    EXPECT_EQ(Uploads(a, CShader::kSkinningBlock), 1);
    EXPECT_EQ(Uploads(b, CShader::kSkinningBlock), 1);
    EXPECT_EQ(Uploads(a, CShader::kFixedBlock), 2);
    model.Draw(*ctx, MakeCamera());
    // The total goes from 1 to 2: what was uploaded is remembered only within one Draw, as the
    // nodes may have moved before the next.
    EXPECT_EQ(Uploads(a, CShader::kSkinningBlock), 2);
    EXPECT_EQ(Uploads(b, CShader::kSkinningBlock), 2);

    // The skinned fixed block: view, identity, identity, view-projection.
    const MakeCamera cam;
    const std::vector<uint8_t> fixed = BlockBytes(a, CShader::kFixedBlock);
    // World and normal matrix are identity because the palette matrices already carry skinned
    // vertices to world space; applying the node's world again would move them twice.
    EXPECT_EQ(modeltest::Floats(fixed, 16, 16), Column(Eigen::Matrix4f::Identity()));
    EXPECT_EQ(modeltest::Floats(fixed, 32, 16), Column(Eigen::Matrix4f::Identity()));
    EXPECT_EQ(modeltest::Floats(fixed, 48, 16), Column(cam.m_viewProjection));
    // Entry 0 is arm: world · inverse bind; entry 1 the root (no bind).
    const std::vector<uint8_t> palette = BlockBytes(a, CShader::kSkinningBlock);
    // 16384 bytes hold 256 matrices of 64 bytes each.
    ASSERT_EQ(palette.size(), 16384u);
    const CBone* arm = model.GetNode(1);
    EXPECT_EQ(modeltest::Floats(palette, 0, 16), Column(arm->m_world * arm->m_inverseBind));
    EXPECT_EQ(modeltest::Floats(palette, 16, 16), Column(model.GetNode(0)->m_world));
    // Entries past the count stay zero.
    EXPECT_EQ(modeltest::Floats(palette, 32, 16), std::vector<float>(16, 0.0f));
}

TEST_F(ModelTest, MeshPaletteEdgeCases)
{
    ProgramDesc wide{"wide_skinning"};
    // Larger than the 16384 bytes of the palette, so copying it would read beyond the end.
    wide.skinningSize = 20000;
    CShader* w = Program(wide);
    CShader* s = Program({"skin_skinning"});
    const uint16_t skinned = VS::kPosition | VS::kSkinning;
    {
        // No "DBPL": no palette, nothing uploaded.
        const zemw::Bytes image = ModelImage({Material("a", "skin"), Mesh(1, 0, skinned)});
        CModel model(image);
        EXPECT_FALSE(model.HasPalette());
        Log().Clear();
        model.Draw(*ctx, MakeCamera());
        EXPECT_EQ(DrawCount(), 1u);
        EXPECT_EQ(Uploads(s, CShader::kSkinningBlock), 0);
    }
    {
        // An entry naming no node gets identity.
        const zemw::Bytes image = ModelImage({Material("a", "skin"), Mesh(1, 0, skinned), zemw::Palette({1, 40})});
        // Entry 1 names node 40, which the model does not have; identity leaves its vertices where
        // they are.
        CModel model(image);
        model.Draw(*ctx, MakeCamera());
        EXPECT_EQ(modeltest::Floats(BlockBytes(s, CShader::kSkinningBlock), 16, 16),
                  Column(Eigen::Matrix4f::Identity()));
    }
    {
        // A skinning block larger than the palette is not written from it.
        const zemw::Bytes image = ModelImage({Material("a", "wide"), Mesh(1, 0, skinned), zemw::Palette({1})});
        CModel model(image);
        Log().Clear();
        model.Draw(*ctx, MakeCamera());
        // Only the upload is skipped; the mesh itself is still drawn.
        EXPECT_EQ(DrawCount(), 1u);
        EXPECT_EQ(Uploads(w, CShader::kSkinningBlock), 0);
    }
}

TEST_F(ModelTest, MeshSecondVertexStreamWins)
{
    // Stride 20 is 12 bytes of position and 8 of texture coordinates. The second stream uses 24 so
    // that the buffer size tells which was kept: 3 * 24 = 72, against 60.
    const Chunk first = Triangle(VS::kPosition | VS::kTexCoord, 20, {{0, 0}, {1, 1}, {0.5f, 0}});
    Chunk second = Triangle(VS::kPosition | VS::kTexCoord, 24, {{-3, -2}, {-1, -0.5f}, {-2, -1}});
    const zemw::Bytes image = ModelImage({Chunk("MESH", {}, {zemw::MeshPlacement(1, 0), first, second})});
    CModel model(image);
    const CMeshDraw* mesh = model.GetMesh(0);
    ASSERT_NE(mesh->m_vertexBuffer, nullptr);
    EXPECT_EQ(mesh->m_vertexBuffer->m_buffer->m_desc.byteWidth, 72u);
    // u runs from -3 to -1 and v from -2 to -0.5. All are negative, so a maximum that started at
    // zero would give 3 and 2 instead of 2 and 1.5.
    EXPECT_FLOAT_EQ(mesh->m_uvExtent[0], 2.0f);
    EXPECT_FLOAT_EQ(mesh->m_uvExtent[1], 1.5f);
}

TEST_F(ModelTest, MeshUvExtentNeedsPositionAndRoom)
{
    struct Case {
        uint16_t format;
        uint16_t stride;
        float u, v;
    };
    const std::vector<std::array<float, 2>> uv = {{0.25f, 1}, {0.75f, 3}, {0.5f, 2}};
    // The coordinates follow position and, if present, normal, at byte 12 or 24, and need 8 bytes.
    // Strides 20 and 32 just fit; 16 and 28 leave only 4, so the extent stays zero. Without
    // position it is zero even though the stride is large enough.
    for (const Case c : {Case{VS::kPosition | VS::kTexCoord, 20, 0.5f, 2}, Case{VS::kTexCoord, 20, 0, 0},
                         Case{VS::kPosition | VS::kNormal | VS::kTexCoord, 32, 0.5f, 2},
                         Case{VS::kPosition | VS::kNormal | VS::kTexCoord, 28, 0, 0},
                         Case{VS::kPosition | VS::kTexCoord, 16, 0, 0}}) {
        // Coordinates are handed to the fixture only where the stride has room for them.
        Chunk vert = Triangle(c.format, c.stride, c.stride >= ((c.format & VS::kNormal) ? 32 : 20)
                                                      ? uv
                                                      : std::vector<std::array<float, 2>>{});
        const zemw::Bytes image = ModelImage({Chunk("MESH", {}, {vert})});
        CModel model(image);
        EXPECT_FLOAT_EQ(model.GetMesh(0)->m_uvExtent[0], c.u) << c.format << " " << c.stride;
        EXPECT_FLOAT_EQ(model.GetMesh(0)->m_uvExtent[1], c.v) << c.format << " " << c.stride;
    }
}

TEST_F(ModelTest, MeshInstancedDrawUsesTheInstancedProgram)
{
    CShader* ins = Program({"grass_ins"});
    Program({"grass"});
    const zemw::Bytes image = ModelImage({Material("m", "grass", {Uniform("BaseColor", {1, 2, 3, 4})}), Mesh(1, 0)});
    CModel model(image);
    struct Inst {
        float v[4];
    };
    CStructuredBuffer<Inst> instances(4, nullptr);
    Log().Clear();
    model.DrawInstanced(*ctx, MakeCamera(), &instances, 4);
    auto draws = Log().Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].kind, gfx::headless::DrawCall::Kind::DrawIndexedInstanced);
    EXPECT_EQ(draws[0].instanceCount, 4u);
    // The material's values go to the "_ins" program, the one that the instanced draw uses.
    EXPECT_EQ(Uploads(ins, CShader::kUniformBlock), 1);
    const auto& vs = draws[0].pipeline.stages[size_t(gfx::ShaderStage::Vertex)];
    ASSERT_GT(vs.shaderResources.size(), 8u);
    // The instance buffer is expected at vertex stage slot 8.
    EXPECT_EQ(vs.shaderResources[8], instances.m_resourceView->GetId());

    // Geometry alone, for passes with their own program.
    Log().Clear();
    model.GetMesh(0)->BindVertexBuffer(*ctx);
    model.GetMesh(0)->DrawIndexed(*ctx, &instances, 2);
    draws = Log().Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[1].instanceCount, 2u);
    // Neither call writes a constant block; filling them is left to the pass that brings the
    // program.
    EXPECT_EQ(Log().Count("UpdateSubresource"), 0u);
}

TEST_F(ModelTest, MeshInstancedDrawWithoutInstancedProgramDrawsNothing)
{
    Program({"tree"});
    const zemw::Bytes image = ModelImage({Material("m", "tree"), Mesh(1, 0)});
    CModel model(image);
    Log().Clear();
    // The plain "tree" program is not used as a substitute, since an instanced draw takes variant
    // 2 only.
    model.DrawInstanced(*ctx, MakeCamera(), nullptr, 3);
    EXPECT_EQ(DrawCount(), 0u);
}

} // namespace
