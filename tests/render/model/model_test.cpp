/*
 * Builds small model images in memory, loads them into CModel and checks what the load leaves
 * behind: nodes, bounds, version record, materials, palette, animations and meshes. The plain
 * cases need no device; the cases on ModelTest use its device, programs and call log to count
 * draws and buffer updates. The images are locals that stay in scope while their model is queried.
 * Wherever ModelImage supplies the tree, node 0 is "root" and node 1 is "arm" below it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "modelfixture.h"
#include "render/camera/camera.h"
#include "render/draw2d/cvertexbuffer.h"
#include "render/model/cmodel.h"
#include "sys/mem/cmemmng.h"

namespace {

using namespace pel;
using modeltest::Material;
using modeltest::Mesh;
using modeltest::ModelImage;
using modeltest::ModelTest;
using zemw::Chunk;
using VS = zem::VertexStream;

TEST(Model, EmptyModel)
{
    CModel m;
    EXPECT_EQ(m.m_name, "no name");
    EXPECT_EQ(m.m_root.GetName(), "_root_");
    EXPECT_TRUE(m.m_bounds.min.isZero());
    EXPECT_TRUE(m.m_bounds.max.isZero());
    EXPECT_FALSE(m.HasPalette());
    EXPECT_EQ(m.PaletteData(), nullptr);
    EXPECT_FALSE(m.GetVersion());
    EXPECT_EQ(m.GetNode(0), nullptr);
    EXPECT_EQ(m.GetMaterial(0), nullptr);
    EXPECT_EQ(m.GetMesh(0), nullptr);
    EXPECT_EQ(m.GetAnimation(0), nullptr);
    EXPECT_EQ(m.FindAnimation("walk"), nullptr);
    EXPECT_EQ(m.FindNode("arm"), nullptr);
    EXPECT_EQ(m.FindMaterial(""), nullptr);
    // -1 stands for "no such node", since 0 is a real index.
    EXPECT_EQ(m.GetNodeIndex(nullptr), -1);
    EXPECT_FALSE(m.SetShaderFlag(nullptr, true));
    // Not a model image, or a chunk that is no "MODL".
    const uint8_t junk[16] = {'J', 'U', 'N', 'K'};
    EXPECT_FALSE(m.LoadZem(zem::Bytes(junk)));
    EXPECT_FALSE(m.LoadZem({}));
    // The tag alone is enough for refusal, as the chunk is otherwise empty.
    EXPECT_FALSE(m.ReadModelChunk(zem::Chunk{zem::kTagNode, {}}));
    EXPECT_TRUE(m.m_nodes.empty());
}

TEST(Model, LoadsNodesBoundsAndVersion)
{
    // The image is held for the model's whole life.
    const zemw::Bytes image = ModelImage({});
    CModel m(image);
    // The image carries no name chunk, and loading replaces the "no name" of an empty model with
    // an empty string.
    EXPECT_EQ(m.m_name, "");
    ASSERT_EQ(m.m_nodes.size(), 2u);
    EXPECT_EQ(m.GetNode(0)->GetName(), "root");
    EXPECT_EQ(m.GetNode(1)->GetName(), "arm");
    EXPECT_EQ(m.GetNode(2), nullptr);
    EXPECT_EQ(m.GetNodeIndex(m.GetNode(1)), 1);
    EXPECT_EQ(m.FindNode("arm"), m.GetNode(1));
    EXPECT_EQ(m.FindNode("leg"), nullptr);
    EXPECT_EQ(m.GetNode(1)->GetParent(), m.GetNode(0));
    // The tree is updated once read.
    EXPECT_FLOAT_EQ(m.GetNode(1)->m_world(0, 3), 2.0f);
    // The world position adds up along the tree: root (2, 0, 0) plus arm (0, 1, 0) gives (2, 1,
    // 0).
    EXPECT_FLOAT_EQ(m.GetNode(1)->m_world(1, 3), 1.0f);
    EXPECT_EQ(m.m_bounds.min, Eigen::Vector3f(-1, -2, -3));
    EXPECT_EQ(m.m_bounds.max, Eigen::Vector3f(1, 2, 3));
    ASSERT_TRUE(m.GetVersion());
    EXPECT_EQ(m.GetVersion()->version, 3u);
    EXPECT_FLOAT_EQ(m.GetVersion()->modelScale, 1.5f);
    // Loading again clears the version record first.
    const zemw::Bytes plain = zemw::Image({Chunk("MODL")});
    EXPECT_TRUE(m.LoadZem(plain));
    EXPECT_FALSE(m.GetVersion());
}

TEST(Model, FirstNodeChunkIsIndexZero)
{
    // The first "NODE" names a parent read after it, so it hangs on the root
    // after the second: not the root's first child, still index 0.
    zemw::NodeDesc a;
    a.name = "late";
    zemw::NodeDesc b;
    b.name = "early";
    // The order of the chunks decides the index, not the order of the descriptions above: b is
    // written first, so "early" is node 0 and "late" node 1. Parent -1 hangs both on the model's
    // root.
    const zemw::Bytes image = zemw::Image({Chunk("MODL", {}, {zemw::Node(b, -1), zemw::Node(a, -1)})});
    CModel m(image);
    ASSERT_EQ(m.m_nodes.size(), 2u);
    EXPECT_EQ(m.GetNode(0)->GetName(), "early");
    EXPECT_EQ(m.m_root.GetChildren().front(), m.GetNode(0));
}

TEST_F(ModelTest, ModelMaterialLookupsAndShaderFlags)
{
    CShader* a = Program({"pa"});
    // No material names this program. It gets a flag because its name is that of "pa" with
    // "_skinning" added, which is how three materials on two names end up with three keys.
    CShader* b = Program({"pa_skinning"});
    CShader* c = Program({"pc"});
    const zemw::Bytes image =
        ModelImage({Material("twin", "pa"), Material("twin", "pc"), Material("solo", "pa")});
    CModel m(image);
    ASSERT_EQ(m.m_materials.size(), 3u);
    // Two materials share the name "twin"; the lookup returns the first in file order.
    EXPECT_EQ(m.FindMaterial("twin"), m.GetMaterial(0));
    EXPECT_EQ(m.FindMaterial("solo"), m.GetMaterial(2));
    EXPECT_EQ(m.FindMaterial("none"), nullptr);
    EXPECT_EQ(m.GetMaterial(3), nullptr);
    // One key per program, shared ones once.
    EXPECT_EQ(m.m_shaderFlags.size(), 3u);
    // SetShaderFlag returns the value the flag had before the call: false here while it stores
    // true, then true on the next line while it stores false.
    EXPECT_FALSE(m.SetShaderFlag(a, true));
    EXPECT_TRUE(m.SetShaderFlag(a, false));
    EXPECT_FALSE(m.SetShaderFlag(b, true));
    m.ClearShaderFlags();
    // The flag was set to true two lines up, so false here shows that the clearing reached it
    // while the key itself stayed.
    EXPECT_FALSE(m.SetShaderFlag(b, true));
    CShader* stranger = Program({"stranger"});
    EXPECT_FALSE(m.SetShaderFlag(stranger, true));
    EXPECT_FALSE(m.SetShaderFlag(stranger, true));
    // A program outside the map is not inserted by the setter. An inserted key would also have
    // made the second call answer true.
    EXPECT_EQ(m.m_shaderFlags.count(stranger), 0u);
    m.GetMaterial(1)->SetShader("stranger", false);
    // Changing a material's shader does not touch the map by itself in this sequence; the rebuild
    // takes the keys from the materials as they are now. Material 1 was the one user of "pc", so
    // that key goes and "stranger" comes in.
    m.RebuildShaderFlags();
    EXPECT_EQ(m.m_shaderFlags.count(stranger), 1u);
    EXPECT_EQ(m.m_shaderFlags.count(c), 0u);
}

TEST_F(ModelTest, ModelSkinnedDrawnTwiceUploadsOncePerDraw)
{
    // The material asks for "body", and a skinned mesh is drawn with the "_skinning" program, so
    // the plain one need not exist.
    CShader* s = Program({"body_skinning"});
    const uint16_t skinned = VS::kPosition | VS::kSkinning;
    const zemw::Bytes image =
        ModelImage({Material("m", "body"), Mesh(1, 0, skinned), Mesh(0, 0, skinned), zemw::Palette({0, 1})});
    CModel model(image);
    struct Cam : geom::Camera {};
    Log().Clear();
    model.Draw(*ctx, Cam());
    model.Draw(*ctx, Cam());
    // Two meshes in each of two Draw calls make four draws, yet the palette goes up once per Draw
    // call: the second mesh reuses what the first one uploaded.
    EXPECT_EQ(DrawCount(), 4u);
    EXPECT_EQ(Uploads(s, CShader::kSkinningBlock), 2);
    // Instanced draws never upload the palette.
    Log().Clear();
    model.DrawInstanced(*ctx, Cam(), nullptr, 1);
    EXPECT_EQ(Uploads(s, CShader::kSkinningBlock), 0);
}

TEST(Model, PaletteFollowsTheTree)
{
    // Palette slots name nodes by index, so slot 0 belongs to "arm" and slot 1 to "root".
    const zemw::Bytes image = ModelImage({zemw::Palette({1, 0})});
    CModel m(image);
    ASSERT_EQ(m.m_palette.size(), CModel::kPaletteSize);
    EXPECT_EQ(m.m_paletteNodes, (std::vector<uint16_t>{1, 0}));
    const CBone* arm = m.GetNode(1);
    EXPECT_TRUE(m.m_palette[0].isApprox(arm->m_world * arm->m_inverseBind));
    // The palette has its full size whatever the image lists; slots past the two entries stay
    // zero.
    EXPECT_TRUE(m.m_palette[2].isZero());
    m.GetNode(0)->m_translation.x() = 5;
    // The skin matrices are products of the world matrices, so the tree has to be updated first.
    // In the other order the palette would still show the old pose.
    m.UpdateTransformsFromParent(true);
    m.UpdateSkinMatrices();
    EXPECT_FLOAT_EQ(m.m_palette[1](0, 3), 5.0f);
    // The arm's inverse bind moves by (0, -1, 0) and leaves x alone, so the root's new x = 5 shows
    // up in both slots.
    EXPECT_FLOAT_EQ(m.m_palette[0](0, 3), 5.0f);
    // The camera form updates the tree too.
    m.GetNode(0)->m_translation.x() = 6;
    m.UpdateTransforms(nullptr, true);
    EXPECT_FLOAT_EQ(m.GetNode(1)->m_world(0, 3), 6.0f);
}

TEST(Model, LongPaletteKeepsTheFirstEntries)
{
    std::vector<uint16_t> entries(300, 1);
    // Entry 0 differs from the rest, so slot 0 tells whether the front of the list was kept or its
    // tail.
    entries[0] = 0;
    const zemw::Bytes image = ModelImage({zemw::Palette(entries)});
    CModel m(image);
    EXPECT_EQ(m.m_paletteNodes.size(), CModel::kPaletteSize);
    EXPECT_EQ(m.m_palette.size(), CModel::kPaletteSize);
    EXPECT_TRUE(m.m_palette[0].isApprox(m.GetNode(0)->m_world));
    // A short one is refused whole; a later one replaces the earlier.
    const zemw::Bytes two = ModelImage({zemw::Palette({1, 1}), Chunk("DBPL", zemw::Record().U16(9).bytes()),
                                        zemw::Palette({0})});
    CModel n(two);
    // The result is exactly {0}: the last list is not appended to {1, 1}, and the 9 of the short
    // chunk leaves no trace.
    EXPECT_EQ(n.m_paletteNodes, (std::vector<uint16_t>{0}));
}

TEST(Model, AnimationsWithoutModelChunk)
{
    const zemw::Bytes image = zemw::Image({Chunk("ANI3", {}, {zemw::String("NAME", "walk")})});
    CModel m;
    EXPECT_TRUE(m.LoadZem(image));
    ASSERT_EQ(m.m_animations.size(), 1u);
    EXPECT_EQ(m.FindAnimation("walk"), m.GetAnimation(0));
    EXPECT_TRUE(m.m_nodes.empty());
}

zemw::Bytes LegacyImage(uint16_t flags, const zemw::Bytes& vertices)
{
    // The legacy layout keeps indices and bounds in the mesh chunk and puts the vertex array next
    // to it in the part. The array is declared as three vertices, so the bytes passed in must hold
    // three in the packing that the flags describe.
    Chunk mesh("MESH", {}, {zemw::LegacyIndices({0, 1, 2}), zemw::Box("BBOX", {0, 0, 0}, {1, 1, 1})});
    Chunk part("PART", {}, {mesh, zemw::LegacyArray(flags, 3, vertices)});
    return zemw::Image({Chunk("MODL", {}, {part})}, ".ZEM");
}

TEST_F(ModelTest, ModelFromLegacyImage)
{
    CShader* s = Program({"basic"});
    // Packed: position, four half normals, two half coordinates, colour.
    zemw::Record r;
    for (int v = 0; v < 3; ++v) {
        r.Floats({float(v), 1, 2}).F16(0x3C00).F16(0x0000).F16(0xBC00).F16(0x3800); // 1, 0, -1, 0.5
        r.F16(0x4000).F16(0x3400).U8(1).U8(2).U8(3).U8(4);                           // 2, 0.25
    }
    const zemw::Bytes image = LegacyImage(2 | 4 | 8, r.bytes());
    CModel m;
    // False does not mean an empty model here: the node and the mesh checked below have been
    // filled in all the same.
    EXPECT_FALSE(m.LoadZem(image));
    ASSERT_EQ(m.m_nodes.size(), 1u);
    EXPECT_EQ(m.GetNode(0)->GetName(), "n/a");
    EXPECT_EQ(m.GetNode(0)->GetParent(), &m.m_root);
    ASSERT_EQ(m.m_meshes.size(), 1u);
    CMeshDraw* mesh = m.GetMesh(0);
    EXPECT_EQ(mesh->m_material, nullptr);
    EXPECT_EQ(mesh->m_model, nullptr);
    EXPECT_EQ(mesh->m_node, m.GetNode(0));
    EXPECT_EQ(mesh->max, Eigen::Vector3f(1, 1, 1));
    EXPECT_TRUE(m.m_animations.empty());
    EXPECT_EQ(mesh->GetVertexFormat(), VS::kPosition | VS::kNormal | VS::kTexCoord | VS::kColour);
    ASSERT_NE(mesh->m_indexList, nullptr);
    EXPECT_EQ(mesh->m_indexList->m_count, 3u);
    // Expanded into the final form's 40 bytes a vertex.
    ASSERT_NE(mesh->m_vertexBuffer->m_buffer, nullptr);
    std::vector<uint8_t> bytes;
    uint32_t pitch = 0;
    ASSERT_TRUE(gfx::headless::ReadSubresource(mesh->m_vertexBuffer->m_buffer->m_buffer, 0, &bytes, &pitch));
    // 3 vertices of 40 bytes: position 12, normal widened to four floats 16, coordinates 8, colour
    // 4.
    ASSERT_EQ(bytes.size(), 120u);
    // Float 10 is byte 40, the start of vertex 1, whose x is 1. Its colour follows the nine floats
    // at byte 40 + 36 = 76.
    EXPECT_EQ(modeltest::Floats(bytes, 10, 9), (std::vector<float>{1, 1, 2, 1, 0, -1, 0.5f, 2, 0.25f}));
    EXPECT_EQ(bytes[76], 1);
    EXPECT_EQ(bytes[79], 4);

    struct Cam : geom::Camera {};
    Log().Clear();
    m.Draw(*ctx, Cam());
    // The mesh has no material, and the model's own Draw records no draw for it.
    EXPECT_EQ(DrawCount(), 0u);
    // A pass binds its own program, then the geometry.
    s->Bind(*ctx);
    // This call also issues the draw, as the count of 1 below shows, so the program has to be
    // bound by then.
    mesh->BindVertexBuffer(*ctx);
    for (const std::string& e : Log().Errors()) ADD_FAILURE() << e;
    ASSERT_EQ(DrawCount(), 1u);
    EXPECT_EQ(Log().Draws()[0].pipeline.vertexBuffers[0].stride, 40u);
}

TEST_F(ModelTest, ModelFromLegacyFinalArray)
{
    zemw::Record r;
    for (int v = 0; v < 3; ++v) r.Floats({float(v), 0, 0});
    const zemw::Bytes image = LegacyImage(0x2000, r.bytes());
    CModel m(image);
    ASSERT_EQ(m.m_meshes.size(), 1u);
    EXPECT_EQ(m.GetMesh(0)->GetVertexFormat(), VS::kPosition);
    // 3 vertices of 12 bytes: an array with this flag goes into the buffer at its given size, with
    // no widening.
    EXPECT_EQ(m.GetMesh(0)->m_vertexBuffer->m_buffer->m_desc.byteWidth, 36u);
}

} // namespace
