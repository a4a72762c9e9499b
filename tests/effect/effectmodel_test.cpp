/*
 * Follows effect models from in-memory files through the effect manager to the draws recorded by a
 * headless device. SetUp registers the programs, fills a map of file images and hooks it up as the
 * blob finder; Manager then builds an effect file listing model names and loads it. The tests look
 * at the loaded models, or hang one on a CTPeater, draw, and read the log and the uniform block.
 * The blob map is static, so it outlives a single test and is cleared in SetUp.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "effect/ceffectmng.h"
#include "effect/ceffectshadertable.h"
#include "effect/ctpeater.h"
#include "fxo/fxowriter.h"
#include "peb/pebwriter.h"
#include "render/camera/camera.h"
#include "render/model/canimation.h"
#include "render/model/cbone.h"
#include "render/model/cmeshdraw.h"
#include "render/model/modelfixture.h"

namespace effectmodeltest {

namespace zemw = pel::zemw;
using modeltest::Mesh;
using modeltest::ModelImage;
using pel::gfx::headless::DrawCall;
constexpr auto kPixel = static_cast<std::size_t>(pel::gfx::ShaderStage::Pixel);

// The finder hook is a plain function and can't reach the fixture, so the images live in a static
// map.
std::map<std::string, zemw::Bytes>& Blobs()
{
    static std::map<std::string, zemw::Bytes> blobs;
    return blobs;
}

// The keys carry the .zem ending, which the model list leaves out. An empty span stands for a file
// that isn't there; otherwise the span points into the map, so the entry must stay while it is in
// use.
std::span<const uint8_t> FindBlob(const char* name)
{
    const auto it = Blobs().find(name);
    if (it == Blobs().end()) return {};
    return it->second;
}

// Keys at 0 and 10 take the arm from 0 to 4 in x, so time 5 falls between them.
zemw::Chunk MoveArm()
{
    return zemw::Animation("move", 0, 10, 6, {"arm"},
                           {zemw::Channel(0, true, 0, 0, {{0, 1, {0, 0, 0}}, {10, 1, {4, 0, 0}}})});
}

// Effect models found through the blob hook, on a device with the effect
// programs and a material program for the models' own draws.
class EffectModelTest : public modeltest::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        pel::CreateDepthStates();
        pel::CreateBlendStates();
        for (const char* name : {"PeaterModel_PTC", "PeaterModel_PNTC"}) {
            modeltest::ProgramDesc d;
            d.name = name;
            d.uniformSize = 0;
            d.skinningSize = 0;
            d.fixedSize = 320;
            Program(d);
        }
        modeltest::ProgramDesc own;
        own.name = "fx_own";
        Program(own);
        Texture("fx_model_tex");
        InitEffectSystem();
        Blobs().clear();
        // Two meshes on "arm" (colour vertices), then a file of one
        // animation, then a lit one.
        Blobs()["fx_body.zem"] = ModelImage({modeltest::Material("m", "fx_own"), Mesh(1, 0, 0x000D), Mesh(0, 0, 0x000D)});
        Blobs()["fx_body_anim.zem"] = zemw::Image({MoveArm()});
        // One more vertex bit than above, 0x0002, gives this model normals and vertex kind 3
        // instead of 1.
        Blobs()["fx_lit.zem"] = ModelImage({modeltest::Material("m", "fx_own"), Mesh(1, 0, 0x000F)});
        pel::SetEffectBlobFinder(&FindBlob);
    }
    void TearDown() override
    {
        // The hook is global and would otherwise carry over into later tests.
        pel::SetEffectBlobFinder(nullptr);
        ShutdownEffectSystem();
        ModelTest::TearDown();
    }

    std::unique_ptr<CEffectMng> Manager(const std::vector<std::string>& names)
    {
        using namespace pel::pebw;
        pel::pebw::Effect fx;
        fx.name = "fx";
        // The bytes and the camera belong to the fixture and so outlive the manager; a second call
        // replaces the bytes.
        image = File({pel::pebw::Texture("fx_model_tex", 0, false, false), ModelList(names), EffectChunk(fx)});
        auto mng = std::make_unique<CEffectMng>(image);
        mng->m_camera = &camera;
        return mng;
    }

    zemw::Bytes image;
    pel::geom::Camera camera;
};

TEST_F(EffectModelTest, ModelsComeThroughTheHookWithTheirNamesAndIndices)
{
    const std::string longName(1100, 'x');
    const auto mng = Manager({"fx_body", "fx_missing", "fx_body_anim", longName, "fx_lit"});
    // fx_missing and the 1100-letter name take no slot, so the indices close up: fx_lit, fifth in
    // the list, gets index 2.
    ASSERT_EQ(mng->m_models.size(), 3u);
    const pel::CTPeaterModel& body = *mng->m_models[0];
    EXPECT_EQ(body.GetName(), "fx_body");
    EXPECT_EQ(body.GetIndex(), 0);
    EXPECT_EQ(body.m_vertexKind, 1);
    EXPECT_FALSE(body.m_hasNormals);
    EXPECT_EQ(pel::CEffectShaderTable::ProgramName(pel::ModelProgramSlot(body.m_vertexKind, true)),
              std::string("PeaterModel_PTC_SOFT"));
    // The arm's world matrix: root (2, 0, 0) then arm (0, 1, 0).
    EXPECT_EQ(body.m_baseMatrix.col(3), Eigen::Vector4f(2.0f, 1.0f, 0.0f, 1.0f));
    // The animation file lends its animation and keeps its own index.
    EXPECT_EQ(body.m_animations.size(), 1u);
    EXPECT_EQ(mng->m_models[1]->GetIndex(), 1);
    // A file with just an animation still takes a slot, though it has no mesh, and fx_body before
    // it gains the animation.
    EXPECT_TRUE(mng->m_models[1]->m_meshes.empty());
    EXPECT_EQ(mng->m_models[2]->GetName(), "fx_lit");
    EXPECT_EQ(mng->m_models[2]->GetIndex(), 2);
    EXPECT_EQ(mng->m_models[2]->m_vertexKind, 3);
    EXPECT_TRUE(mng->m_models[2]->m_hasNormals);
    // The names are all listed still.
    EXPECT_EQ(mng->GetModelNames().size(), 5u);

    pel::SetEffectBlobFinder(nullptr);
    EXPECT_TRUE(Manager({"fx_body"})->m_models.empty());
}

TEST_F(EffectModelTest, ParticleSpaceDrawsOnlyTheFirstMeshWithTheBaseMatrix)
{
    const auto mng = Manager({"fx_body", "fx_lit"});
    ASSERT_EQ(mng->m_models.size(), 2u);
    camera.m_viewProjection.setIdentity();
    pel::CTPeater e(mng->FindResource("fx"));
    e.drawableKind = 12;
    e.model = mng->m_models[0].get();
    e.worldMatrix.setIdentity();
    // The block should hold this offset added to the base matrix's (2, 1, 0), which makes (2, 1,
    // 5). The identity view-projection leaves the sum readable as it is.
    e.worldMatrix.col(3) = Eigen::Vector3f(0.0f, 0.0f, 5.0f);
    Log().Clear();
    e.Draw(*ctx, 1.0f);
    auto draws = Log().Draws();
    ASSERT_EQ(draws.size(), 1u);
    const pel::CShader* ptc = pel::FindShader("PeaterModel_PTC");
    EXPECT_EQ(draws[0].pipeline.stages[kPixel].shader, ptc->m_pixel->GetId());
    const auto t = modeltest::Floats(BlockBytes(ptc, pel::CShader::kFixedBlock), 12, 4);
    EXPECT_EQ(t, (std::vector<float>{2.0f, 1.0f, 5.0f, 1.0f}));

    e.model = mng->m_models[1].get();
    e.cullMode = 3;
    e.BindRasterizerState();
    // With an identity view the eye lies at the origin, which the block check below expects.
    camera.m_view.setIdentity();
    Log().Clear();
    e.Draw(*ctx, 1.0f);
    draws = Log().Draws();
    // The file has one mesh, so two draws mean that cull mode 3 draws it twice, first with fixed
    // state 4 and then with 2.
    ASSERT_EQ(draws.size(), 2u);
    const pel::CShader* pntc = pel::FindShader("PeaterModel_PNTC");
    const auto block = BlockBytes(pntc, pel::CShader::kFixedBlock);
    EXPECT_EQ(modeltest::Floats(block, 48, 3), (std::vector<float>{0.0f, 0.0f, 0.0f})) << "the eye";
    EXPECT_EQ(modeltest::Floats(block, 32 + 12, 3), (std::vector<float>{2.0f, 1.0f, 5.0f})) << "W";
    const pel::CEffectShaderTable& table = *pel::GetEffectShaderTable();
    EXPECT_EQ(draws[0].pipeline.rasterizerState, table.GetFixedState(4)->m_state->GetId());
    EXPECT_EQ(draws[1].pipeline.rasterizerState, table.GetFixedState(2)->m_state->GetId());

    e.model = nullptr;
    Log().Clear();
    e.Draw(*ctx, 1.0f);
    EXPECT_TRUE(Log().Draws().empty());
}

TEST_F(EffectModelTest, AnimatedDrawAppliesTheFirstAnimationWithTheModelsMaterials)
{
    const auto mng = Manager({"fx_body", "fx_body_anim"});
    pel::CTPeaterModel& body = *mng->m_models[0];
    pel::CTPeater e(mng->FindResource("fx"));
    e.drawableKind = 13;
    e.model = &body;
    e.time = 5.0f;
    Log().Clear();
    e.Draw(*ctx, 1.0f);
    const auto draws = Log().Draws();
    // Unlike the particle-space draw, this one covers both meshes and uses the program of their
    // own material.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].pipeline.stages[kPixel].shader, pel::FindShader("fx_own")->m_pixel->GetId());

    // The same pose as the animation gives a fresh copy at that time.
    pel::CModel probe(Blobs()["fx_body.zem"]);
    probe.LoadZemAnimations(Blobs()["fx_body_anim.zem"]);
    probe.GetAnimation(0)->Apply(5.0f, 1.0f);
    probe.UpdateTransforms(nullptr, true);
    // Without this check, two arms left in their rest pose would pass the comparison below.
    EXPECT_NE(body.FindNode("arm")->m_translation, Eigen::Vector3f(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(body.FindNode("arm")->m_translation, probe.FindNode("arm")->m_translation);
}

} // namespace effectmodeltest
