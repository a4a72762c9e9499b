/*
 * Builds small model images in memory, draws CAppModel through its colour, shadow, silhouette,
 * alpha-depth and instanced passes, and checks the headless device's draw log or the state the
 * model computed. PassImage makes the image; the AppModelPasses fixture supplies shader programs,
 * a camera and Run, which performs one pass and returns its draw count. The current UI camera and
 * the main game query are process-wide, so TearDown puts them back. A model keeps its culling
 * result between passes until a colour pass clears it, so the order of Run calls matters.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "modelfixture.h"
#include "render/camera/cappcamera.h"
#include "render/camera/cuicamera.h"
#include "render/device/renderstate.h"
#include "render/model/cappmodel.h"
#include "render/post/cshadowmap.h"
#include "render/post/csilhouette.h"

namespace {

using namespace pel;
using modeltest::Material;
using modeltest::ModelTest;
using zemw::Chunk;
using VS = zem::VertexStream;
using Matrix = Eigen::Matrix4f;

// Nodes "root" and the given names under it, meshes on them (node index,
// material index, format), and the version record.
zemw::Bytes PassImage(const std::vector<std::string>& names, std::vector<Chunk> chunks, uint32_t version = 3,
                      float scale = 1.5f)
{
    // The root is node 0, so names[i] becomes node i + 1: with {"a", "b"}, Mesh(2, 0) hangs on "b"
    // and uses the first material.
    zemw::NodeDesc root;
    root.name = "root";
    for (const std::string& n : names) {
        zemw::NodeDesc d;
        d.name = n;
        root.children.push_back(d);
    }
    Chunk modl("MODL");
    modl.Add(zemw::Box("AABB", {-1, -1, -1}, {1, 1, 1}));
    for (Chunk& n : zemw::Nodes({root})) modl.Add(std::move(n));
    for (Chunk& c : chunks) modl.Add(std::move(c));
    return zemw::Image({zemw::Version(version, scale), modl});
}

// Scoped, so failure messages print a pass through int(p): Colour is 0 and InstancedDepth is 6.
enum class Pass { Colour, Unshadowed, Shadow, Silhouette, AlphaDepth, InstancedColour, InstancedDepth };

class AppModelPasses : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        for (const char* n : {"prog", "prog_skinning", "prog_ins", "prog_shadow", "VESSIK_shadowmap",
                              "VESSIK_shadowmap_skinning", "VESSIK_silhouette", "VESSIK_silhouette_skinning",
                              "VESSIK_map_constant_alpha_depth", "VESSIK_map_constant_alpha_depth_skinning",
                              "VESSIK_map_constant_alpha_depth_ins"}) {
            modeltest::ProgramDesc d{n};
            // 388 bytes hold 97 floats, just enough for float 96, the last one that the extended
            // block test reads.
            d.fixedSize = 388;
            programs.push_back(Program(d));
        }
        // Neither pointer is kept: the objects are reached through GetInstance(), and TearDown
        // deletes them the same way.
        new CShadowMap;
        new CSilhouette;
        // The silhouette test depends on this too: GetSilhouetteDepthState() is null while the
        // thread is not running.
        StartChangeColorThread();
        // Filled row by row. The last row gives w = -z, so a point at z = -10 has w = 10 and lies
        // between the side planes for x from -10 to 10; x = 10000 is far outside.
        camera.m_projection << 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -1, 0;
        camera.m_view.setIdentity();
        // Comes after both matrices are set, since the frustum has to match them.
        camera.UpdateFrustum();
    }
    void TearDown() override
    {
        // Tests point these globals at the fixture's own camera, which dies with the fixture. Left
        // as they were, the next test would draw with a dangling pointer.
        currentUICamera = &defaultUICamera;
        SetAppModelMainGameQuery(nullptr);
        StopChangeColorThread();
        delete CSilhouette::GetInstance();
        delete CShadowMap::GetInstance();
        ModelTest::TearDown();
    }
    // Clearing the log first makes the result the count of this pass alone. The draws stay in
    // Log() afterwards, so callers can inspect pipeline state until the next Run.
    size_t Run(CAppModel& m, Pass pass)
    {
        Log().Clear();
        const Matrix id = Matrix::Identity();
        switch (pass) {
        case Pass::Colour: m.DrawWithMatrices(*ctx, id, id); break;
        case Pass::Unshadowed: m.DrawUnshadowed(*ctx, id, id); break;
        // With false the shadow cast mask decides which meshes draw; ShadowCastMaskFromNodeNames
        // passes true to draw them all.
        case Pass::Shadow: m.DrawShadowCaster(*ctx, id, id, false); break;
        case Pass::Silhouette: m.DrawSilhouette(*ctx, id, id); break;
        case Pass::AlphaDepth: m.DrawAlphaDepth(*ctx, id, id); break;
        // Two instances still count as one draw, because instancing puts both in a single call.
        case Pass::InstancedColour: m.DrawInstancedColor(*ctx, camera, nullptr, 2, false); break;
        case Pass::InstancedDepth: m.DrawAlphaDepthInstanced(*ctx, camera, nullptr, 2); break;
        }
        return DrawCount();
    }
    uint64_t VertexId(const char* name) { return FindShader(name)->m_vertex->GetId(); }

    std::vector<CShader*> programs;
    CAppCamera camera;
};

const Pass kAllPasses[] = {Pass::Colour,     Pass::Unshadowed,      Pass::Shadow,        Pass::Silhouette,
                           Pass::AlphaDepth, Pass::InstancedColour, Pass::InstancedDepth};
// Colour stands last so that a loop over these passes ends with the cached culling result cleared.
// Ending on Shadow or Silhouette would carry the result for one position into the checks for the
// next.
const Pass kCulledPasses[] = {Pass::Shadow, Pass::AlphaDepth, Pass::Silhouette, Pass::Unshadowed, Pass::Colour};

TEST_F(AppModelPasses, HiddenModelDrawsOnlyInstanced)
{
    const zemw::Bytes image = PassImage({"a"}, {Material("m", "prog"), modeltest::Mesh(1, 0)});
    for (Pass p : kAllPasses) {
        // A new model for each pass, so neither the hidden flag nor a cached result carries over
        // from the pass before.
        CAppModel m(image, false);
        EXPECT_EQ(Run(m, p), 1u) << int(p);
        m.visible = false;
        // The instanced passes ignore the model's visible flag, so they still give one draw where
        // the others give none.
        const bool instanced = p == Pass::InstancedColour || p == Pass::InstancedDepth;
        EXPECT_EQ(Run(m, p), instanced ? 1u : 0u) << int(p);
    }
    CDebugModel debug(image);
    // A debug model starts hidden and is switched on by debugVisible, without touching the visible
    // flag used above.
    EXPECT_FALSE(debug.IsVisible());
    EXPECT_EQ(Run(debug, Pass::Colour), 0u);
    debug.debugVisible = true;
    EXPECT_EQ(Run(debug, Pass::Colour), 1u);
}

TEST_F(AppModelPasses, OutsideModelSkippedForTheFrameThenTestedAgain)
{
    const zemw::Bytes image = PassImage({"a"}, {Material("m", "prog"), modeltest::Mesh(1, 0)});
    CAppModel m(image, false);
    // Culling needs a camera with a frustum; with the default UI camera the model would draw at
    // any position.
    currentUICamera = &camera;
    m.m_root.m_translation = {0, 0, -10};
    EXPECT_EQ(Run(m, Pass::Colour), 1u);
    m.m_root.m_translation = {10000, 0, -10};
    // Shadow makes the test here and the passes after it may reuse the answer, so each must draw
    // nothing.
    for (Pass p : kCulledPasses) EXPECT_EQ(Run(m, p), 0u) << int(p);
    // The colour passes cleared the frame's result: back inside, drawn.
    m.m_root.m_translation = {0, 0, -10};
    for (Pass p : kCulledPasses) EXPECT_EQ(Run(m, p), 1u) << int(p);
    // The cache holds until a colour pass, whatever moves.
    m.m_root.m_translation = {10000, 0, -10};
    // This pass stores "outside". The model moves back inside next, yet Silhouette and the first
    // Colour still follow the stored answer.
    EXPECT_EQ(Run(m, Pass::Shadow), 0u);
    m.m_root.m_translation = {0, 0, -10};
    EXPECT_EQ(Run(m, Pass::Silhouette), 0u);
    EXPECT_EQ(Run(m, Pass::Colour), 0u);
    // The colour pass before this one used the stale answer and then dropped it, so the same call
    // now tests the new position and draws.
    EXPECT_EQ(Run(m, Pass::Colour), 1u);
    EXPECT_EQ(Run(m, Pass::InstancedColour), 1u);
}

TEST_F(AppModelPasses, NoCullingWithoutACameraOrWhenSwitchedOff)
{
    const zemw::Bytes image = PassImage({"a"}, {Material("m", "prog"), modeltest::Mesh(1, 0)});
    CAppModel m(image, false);
    m.m_root.m_translation = {10000, 0, -10};
    // A plain UI camera without a main game: no frustum, no culling.
    EXPECT_EQ(Run(m, Pass::Colour), 1u);
    // From here a camera with a frustum is current, so cullEnabled alone decides between one draw
    // and none.
    currentUICamera = &camera;
    m.cullEnabled = false;
    EXPECT_EQ(Run(m, Pass::Colour), 1u);
    m.cullEnabled = true;
    EXPECT_EQ(Run(m, Pass::Colour), 0u);
    // A main game without a field camera: no camera at all.
    SetAppModelMainGameQuery([](CAppCamera*& c) {
        // Returning true says that a main game exists. Its null camera wins over currentUICamera,
        // which still points at a camera that would cull the model.
        c = nullptr;
        return true;
    });
    EXPECT_EQ(Run(m, Pass::Colour), 1u);
    // Its field camera is the one that culls, whichever is current.
    static CAppCamera* field = nullptr;
    // The lambda below captures nothing, so it can reach the camera only through a variable with
    // static storage. The assignment is separate because a static's initialiser runs just once.
    field = &camera;
    currentUICamera = &defaultUICamera;
    SetAppModelMainGameQuery([](CAppCamera*& c) {
        c = field;
        return true;
    });
    EXPECT_EQ(Run(m, Pass::Colour), 0u);
    // The mesh tests also follow it.
    EXPECT_TRUE(m.IsMeshOutsideView(*m.GetMesh(0)));
    m.m_root.m_translation = {0, 0, -10};
    // Setting the translation changes only the root's local value; this carries it into the world
    // matrices before the mesh is tested again.
    m.UpdateTransforms(nullptr, true);
    EXPECT_FALSE(m.IsMeshOutsideView(*m.GetMesh(0)));
}

TEST_F(AppModelPasses, ShadowProxyDrawsInstead)
{
    const zemw::Bytes one = PassImage({"a"}, {Material("m", "prog"), modeltest::Mesh(1, 0)});
    const zemw::Bytes two =
        PassImage({"a", "b"}, {Material("m", "prog"), modeltest::Mesh(1, 0), modeltest::Mesh(2, 0)});
    // The mesh counts differ on purpose: one draw would mean the model drew itself, two mean the
    // proxy did.
    CAppModel model(one, false), proxy(two, false);
    model.shadowProxy = &proxy;
    EXPECT_EQ(Run(model, Pass::Shadow), 2u);
    for (const auto& d : Log().Draws()) {
        EXPECT_EQ(d.pipeline.stages[0].shader, VertexId("VESSIK_shadowmap"));
    }
    // The proxy's own mask was built, not the model's.
    EXPECT_EQ(proxy.shadowCastMask.count, 2u);
    EXPECT_EQ(model.shadowCastMask.count, 0u);
}

TEST_F(AppModelPasses, ShadowCastMaskFromNodeNames)
{
    // A node is kept out of the shadow pass by the endings "__NSC" and "__BBNSC" here.
    // "CLOUD__summer" has the separator without such an ending and "NSCplain" has the letters
    // without the separator, so both still cast.
    const std::vector<std::string> names = {"OBJ_villa__NSC", "moon1__BBNSC", "CLOUD__summer", "NSCplain"};
    std::vector<Chunk> chunks = {Material("m", "prog")};
    // Mesh i hangs on node i + 1 because node 0 is the root; that keeps mask bit i in step with
    // names[i].
    for (uint32_t i = 0; i < names.size(); ++i) chunks.push_back(modeltest::Mesh(i + 1, 0));
    const zemw::Bytes image = PassImage(names, chunks);
    CAppModel m(image, false);
    EXPECT_EQ(Run(m, Pass::Shadow), 2u);
    const bool expected[] = {false, false, true, true};
    ASSERT_EQ(m.shadowCastMask.count, 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(m.shadowCastMask.Test(i), expected[i]) << names[i];
    Log().Clear();
    // The last argument bypasses the mask, so all four meshes draw, including the two it excludes.
    // The log is cleared by hand because Run always passes false.
    m.DrawShadowCaster(*ctx, Matrix::Identity(), Matrix::Identity(), true);
    EXPECT_EQ(DrawCount(), 4u);
    // Built again only on a count change; appended to what is there.
    m.BuildShadowCastMask();
    // Four entries from the shadow pass plus four appended by the direct call.
    EXPECT_EQ(m.shadowCastMask.count, 8u);
}

TEST_F(AppModelPasses, OnlyTheExactShadowMaterialTakesDepthStateOne)
{
    struct Row {
        const char* material;
        bool override;
    };
    // The match is on the whole name and is case-sensitive: a longer name or a lower-case one
    // keeps its usual depth state.
    const Row rows[] = {{"SHADOW", true}, {"SHADOW_big", false}, {"shadow", false}, {"wall", false}};
    const uint64_t entryOne = GetDepthState(1)->m_state->GetId();
    for (const Row& r : rows) {
        const zemw::Bytes image = PassImage({"a"}, {Material(r.material, "prog"), modeltest::Mesh(1, 0)});
        CAppModel m(image, false);
        ASSERT_EQ(Run(m, Pass::Colour), 1u);
        // Compares two truths, so the rows with false also prove that the draw did not use entry
        // one.
        EXPECT_EQ(Log().Draws()[0].pipeline.depthStencilState == entryOne, r.override) << r.material;
    }
}

TEST_F(AppModelPasses, ModelScaleFromVersion201)
{
    for (uint32_t version : {200u, 201u}) {
        const zemw::Bytes image = PassImage({"a"}, {}, version, 2.0f);
        CAppModel m(image, false);
        m.UpdateTransforms(nullptr, true);
        // The file's scale reaches the world matrix only from version 201: 2.0 there, 1.0 at
        // version 200. The root's own m_scale stays 1 in both cases, so the factor is applied
        // during the update and not stored in the node.
        EXPECT_FLOAT_EQ(m.m_root.m_world(0, 0), version >= 201 ? 2.0f : 1.0f);
        m.UpdateTransformsFromParent(true);
        EXPECT_FLOAT_EQ(m.m_root.m_world(1, 1), version >= 201 ? 2.0f : 1.0f);
        EXPECT_FLOAT_EQ(m.m_root.m_scale.x(), 1.0f);
        // The value is reported for both versions, even where the transforms ignore it.
        EXPECT_FLOAT_EQ(m.ModelScale(), 2.0f);
    }
    CAppModel empty;
    EXPECT_FLOAT_EQ(empty.ModelScale(), 1.0f);
}

TEST_F(AppModelPasses, ExtendedBlockReadsTheApplicationCameraAndShadowMap)
{
    const zemw::Bytes image = PassImage({"a"}, {Material("m", "prog"), modeltest::Mesh(1, 0)});
    CAppModel m(image, false);
    // Matrices with one value throughout read the same in row or column order, so the checks below
    // cover where each matrix lands, not its layout.
    camera.m_shadowTexture = Matrix::Constant(3.0f);
    camera.m_topView = Matrix::Constant(5.0f);
    CShadowMap::GetInstance()->m_strength = 0.7f;
    CShader* prog = FindShader("prog");
    // A plain UI camera gives identity.
    Run(m, Pass::Colour);
    std::vector<uint8_t> bytes = BlockBytes(prog, CShader::kFixedBlock);
    ASSERT_GE(bytes.size(), 388u);
    const Matrix identity = Matrix::Identity();
    // Offsets count floats: 64 to 79 hold the shadow texture matrix, 80 to 95 the top view matrix
    // and 96 the shadow strength. Float 96 starts at byte 384 and ends at 388, the size of the
    // block.
    EXPECT_EQ(modeltest::Floats(bytes, 64, 16), std::vector<float>(identity.data(), identity.data() + 16));
    currentUICamera = &camera;
    camera.m_viewFrustum.built = false;
    Run(m, Pass::Colour);
    bytes = BlockBytes(prog, CShader::kFixedBlock);
    EXPECT_EQ(modeltest::Floats(bytes, 64, 16), std::vector<float>(16, 3.0f));
    EXPECT_EQ(modeltest::Floats(bytes, 80, 16), std::vector<float>(16, 5.0f));
    EXPECT_FLOAT_EQ(modeltest::Floats(bytes, 96, 1)[0], 0.7f);
}

TEST_F(AppModelPasses, SilhouetteUsesTheStencilNotEqualState)
{
    const zemw::Bytes image = PassImage({"a"}, {Material("m", "prog"), modeltest::Mesh(1, 0)});
    CAppModel m(image, false);
    ASSERT_EQ(Run(m, Pass::Silhouette), 1u);
    const CDepthState* s = GetSilhouetteDepthState();
    ASSERT_NE(s, nullptr);
    const gfx::headless::DrawCall d = Log().Draws()[0];
    EXPECT_EQ(d.pipeline.depthStencilState, s->m_state->GetId());
    // With NotEqual, a pixel passes only where the masked stencil value differs from the masked
    // reference, and Keep leaves the stencil unchanged there. Depth is off, so geometry in front
    // does not hide the silhouette.
    EXPECT_EQ(d.pipeline.stencilRef, 128u);
    EXPECT_EQ(d.pipeline.stages[0].shader, VertexId("VESSIK_silhouette"));
    const gfx::DepthStencilStateDesc& g = s->m_state->GetDesc();
    EXPECT_FALSE(g.depthEnable);
    EXPECT_TRUE(g.stencilEnable);
    EXPECT_EQ(g.front.func, gfx::Comparison::NotEqual);
    EXPECT_EQ(g.back.func, gfx::Comparison::NotEqual);
    EXPECT_EQ(g.front.passOp, gfx::StencilOp::Keep);
}

TEST_F(AppModelPasses, UnshadowedTakesTheNameBeforeShadow)
{
    const zemw::Bytes image = PassImage({"a"}, {Material("m", "prog_shadow"), modeltest::Mesh(1, 0)});
    CAppModel m(image, false);
    ASSERT_EQ(Run(m, Pass::Unshadowed), 1u);
    // "prog_shadow" is cut to "prog" for this pass only; the colour pass that follows uses the
    // full name again.
    EXPECT_EQ(Log().Draws()[0].pipeline.stages[0].shader, VertexId("prog"));
    ASSERT_EQ(Run(m, Pass::Colour), 1u);
    EXPECT_EQ(Log().Draws()[0].pipeline.stages[0].shader, VertexId("prog_shadow"));
}

TEST_F(AppModelPasses, ShowOnlyNodeAndScaleTranslate)
{
    const zemw::Bytes image = PassImage({"a", "b"}, {});
    CAppModel m(image, false);
    m.ShowOnlyNode("a");
    EXPECT_TRUE(IsNodeVisible(m.FindNode("a"), true));
    EXPECT_FALSE(IsNodeVisible(m.FindNode("b"), false));
    // The parent must stay visible, or "a" would be hidden along with it.
    EXPECT_TRUE(IsNodeVisible(m.FindNode("root"), false));
    // A name that matches no node hides "a" as well, rather than leaving the previous choice in
    // place.
    m.ShowOnlyNode("none");
    EXPECT_FALSE(IsNodeVisible(m.FindNode("a"), false));
    m.m_root.m_scale = {2, 2, 2};
    m.m_root.m_translation = {1, 2, 3};
    m.UpdateTransforms(nullptr, true);
    m.BuildScaleTranslateMatrix();
    EXPECT_FLOAT_EQ(m.collisionMatrix(0, 0), 2.0f);
    EXPECT_FLOAT_EQ(m.collisionMatrix(2, 3), 3.0f);
    m.BuildScaleTranslateMatrix();
    // The call multiplies onto the existing collisionMatrix instead of starting afresh: 2 * 2 = 4
    // on the diagonal after the second call.
    EXPECT_FLOAT_EQ(m.collisionMatrix(0, 0), 4.0f);
}

TEST_F(AppModelPasses, ShowOnlyNodeLeavesWhatHangsOnItAlone)
{
    const zemw::Bytes image = PassImage({"a", "b"}, {});
    CAppModel m(image, false);
    const zemw::Bytes carriedImage = PassImage({"a"}, {});
    CAppModel carried(carriedImage, false);
    // This local hides the fixture's camera. It hangs in the tree as a node that does not belong
    // to the model.
    geom::Camera camera;
    // A value unlike identity, so a stray write into the camera's matrices would show in the
    // comparison below.
    camera.m_view(0, 0) = 7;
    const Matrix view = camera.m_view, projection = camera.m_projection;
    geom::AddChildNode(m.FindNode("root"), &camera);
    // "a" of the carried model comes first in pre-order: it hangs on "root"
    // before the model's own "a".
    geom::AddChildNode(m.FindNode("root"), &carried.m_root);
    geom::RemoveChildNode(m.FindNode("root"), m.FindNode("a"));
    // Taken by index: with the model's own "a" detached, a search by name could return the carried
    // model's "a".
    geom::AddChildNode(m.FindNode("root"), m.GetNode(1));
    m.ShowOnlyNode("a");
    EXPECT_TRUE(IsNodeVisible(m.GetNode(1), true));
    EXPECT_FALSE(IsNodeVisible(m.GetNode(2), false));
    // The carried "a" has the same name and comes first, but it belongs to another model, so its
    // visibility must not change.
    EXPECT_TRUE(IsNodeVisible(carried.GetNode(1), false));
    m.ShowOnlyNode("root");
    // Choosing the root brings back the nodes under it, including "a".
    EXPECT_TRUE(IsNodeVisible(m.GetNode(1), false));
    EXPECT_TRUE(camera.m_view.isApprox(view));
    EXPECT_TRUE(camera.m_projection.isApprox(projection));
    // The camera is declared after m and so is destroyed before it; detaching it keeps m's tree
    // from pointing at a dead node.
    geom::RemoveChildNode(m.FindNode("root"), &camera);
}

} // namespace
