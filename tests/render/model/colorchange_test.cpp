/*
 * Checks how a process-wide tint colour, requested on the test thread and written by a worker
 * thread, reaches the "BaseColor" of registered model materials. TintImage builds models with one
 * material per mesh, and Rgb reads the colour back for one of three program variants. A request is
 * refused while another is pending or while the worker is stopped, so tests retry it and then wait
 * for idle before they read a material. Since the colour outlives each model, the ColorChange
 * fixture sets it back to white before it stops the worker.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "modelfixture.h"
#include "render/model/cappmodel.h"

namespace {

using namespace pel;
using modeltest::ModelTest;
using modeltest::Uniform;
using zemw::Chunk;

const float kWhite[4] = {1, 1, 1, 1};

// One node, then one material per name pair (material, program), each with
// a "BaseColor", each on a mesh of its own.
zemw::Bytes TintImage(const std::vector<std::pair<std::string, std::string>>& materials)
{
    zemw::NodeDesc root;
    root.name = "root";
    Chunk modl("MODL");
    for (Chunk& n : zemw::Nodes({root})) modl.Add(std::move(n));
    uint32_t i = 0;
    for (const auto& [name, program] : materials) {
        // The file colour is mid grey, unlike white and unlike the tints that tests compare it
        // with, so a read shows whether a material was written.
        modl.Add(modeltest::Material(name, program, {Uniform("BaseColor", {0.5f, 0.5f, 0.5f, 1.0f})}));
        // Mesh i uses material i, and all meshes hang on the root, node 0. Materials therefore
        // keep the order of the pairs, and tests index m_materials by it.
        modl.Add(modeltest::Mesh(0, i++));
    }
    return zemw::Image({modl});
}

std::vector<float> Rgb(const CMaterial* m, int variant)
{
    // A variant without the parameter gives null and so an empty vector, which makes a comparison
    // fail instead of reading through null.
    const float* v = FindNamedParameter(m, "BaseColor", variant);
    return v ? std::vector<float>{v[0], v[1], v[2]} : std::vector<float>{};
}

class ColorChange : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        for (const char* n : {"tint", "tint_skinning", "tint_ins", "lightwall"}) Program({n});
        modeltest::ProgramDesc only{"only"};
        // Listing uniforms leaves "only" without a "BaseColor", while "only_skinning" below is
        // registered without a list of its own. That makes one material a colour target in a
        // single variant.
        only.uniforms = {{"BaseAlpha", 16, 4, 0}};
        Program(only);
        Program({"only_skinning"});
        // "BaseColor" in the last float of a 16-byte block: one float of it.
        modeltest::ProgramDesc shortBlock{"short"};
        // The parameter claims 16 bytes from offset 12, but the block ends at 16, so one float
        // fits. Writing three would run to byte 24, 8 bytes past the end.
        shortBlock.uniformSize = 16;
        shortBlock.uniforms = {{"BaseColor", 12, 16, 0}};
        Program(shortBlock);
        StartChangeColorThread();
    }
    // The worker must still be running here: once it is stopped each request is refused, and the
    // retry loop would never end.
    void TearDown() override
    {
        // The colour is process-wide: leave it white for the next test.
        while (!CAppModel::RequestColorChange(kWhite)) CAppModel::WaitChangeColorIdle();
        // Stopping comes after this wait, so the white is written before the worker goes away.
        CAppModel::WaitChangeColorIdle();
        StopChangeColorThread();
        ModelTest::TearDown();
    }
    // Requests until one is taken, then waits for the write.
    static void Tint(const float (&rgba)[4])
    {
        while (!CAppModel::RequestColorChange(rgba)) CAppModel::WaitChangeColorIdle();
        // Without this wait a test could read the material before the worker has written it.
        CAppModel::WaitChangeColorIdle();
    }
};

TEST_F(ColorChange, SecondRequestWhilePendingIsDropped)
{
    const zemw::Bytes image = TintImage({{"wall", "tint"}});
    CAppModel m(image, true);
    // Whether the worker takes the first request before the second arrives
    // is the scheduler's choice; on a quiet machine it often wins, and runs
    // of a thousand tries without a drop were seen, so it gets many tries.
    bool dropped = false;
    for (int i = 0; i < 100000 && !dropped; ++i) {
        // The blue part of a changes from round to round, so a value left over from the round
        // before cannot pass for this one.
        const float a[4] = {0.1f, 0.2f, float(i % 1000) / 1000, 1}, b[4] = {0.9f, 0.9f, 0.9f, 1};
        ASSERT_TRUE(CAppModel::RequestColorChange(a) || (CAppModel::WaitChangeColorIdle(), CAppModel::RequestColorChange(a)));
        // Refusal means a was still pending. If the worker had already taken a, then b is accepted
        // and must be the final colour.
        dropped = !CAppModel::RequestColorChange(b);
        CAppModel::WaitChangeColorIdle();
        EXPECT_EQ(Rgb(m.m_materials[0].get(), 0), dropped ? std::vector<float>({a[0], a[1], a[2]})
                                                            : std::vector<float>({b[0], b[1], b[2]}));
    }
    EXPECT_TRUE(dropped);
}

TEST_F(ColorChange, NewModelShowsTheCurrentColourAtOnce)
{
    const zemw::Bytes image = TintImage({{"wall", "tint"}});
    CAppModel before(image, true);
    // The file says 0.5, yet registration has already written the process-wide white, with no
    // request made.
    EXPECT_EQ(Rgb(before.m_materials[0].get(), 0), std::vector<float>({1, 1, 1}));
    Tint({0.25f, 0.5f, 0.75f, 1});
    EXPECT_EQ(Rgb(before.m_materials[0].get(), 0), std::vector<float>({0.25f, 0.5f, 0.75f}));
    CAppModel after(image, true);
    // No request follows this model's construction, so registration itself must have filled all
    // three variants.
    for (int v = 0; v < 3; ++v) EXPECT_EQ(Rgb(after.m_materials[0].get(), v), std::vector<float>({0.25f, 0.5f, 0.75f}));
    // Not registered: keeps the file's value.
    CAppModel plain(image, false);
    EXPECT_EQ(Rgb(plain.m_materials[0].get(), 0), std::vector<float>({0.5f, 0.5f, 0.5f}));
    EXPECT_FALSE(CAppModel::IsColorTarget(0, plain.m_materials[0].get()));
}

TEST_F(ColorChange, ShadowAndLightMaterialsAreNeverTinted)
{
    // The cases in order: upper-case "SHADOW" inside the material name, "light" in the program
    // name, "BaseColor" in one variant only, and a lower-case "shadow" that does not count.
    const zemw::Bytes image = TintImage(
        {{"BIG_SHADOW_x", "tint"}, {"wall", "lightwall"}, {"body", "only"}, {"shadow", "tint"}});
    CAppModel m(image, true);
    Tint({0.2f, 0.2f, 0.2f, 1});
    const std::vector<float> file = {0.5f, 0.5f, 0.5f}, tinted = {0.2f, 0.2f, 0.2f};
    EXPECT_EQ(Rgb(m.m_materials[0].get(), 0), file);
    // The material name "wall" is tinted with the "tint" program in other tests, so it is the
    // program that excludes it here.
    EXPECT_EQ(Rgb(m.m_materials[1].get(), 0), file);
    for (int v = 0; v < 3; ++v) {
        EXPECT_FALSE(CAppModel::IsColorTarget(v, m.m_materials[0].get()));
        EXPECT_FALSE(CAppModel::IsColorTarget(v, m.m_materials[1].get()));
        // "BaseColor" only in the skinning program: registry 1 alone.
        EXPECT_EQ(CAppModel::IsColorTarget(v, m.m_materials[2].get()), v == 1);
        // The case differs: tinted.
        EXPECT_TRUE(CAppModel::IsColorTarget(v, m.m_materials[3].get()));
    }
    EXPECT_EQ(Rgb(m.m_materials[2].get(), 1), tinted);
    EXPECT_EQ(Rgb(m.m_materials[3].get(), 0), tinted);
    // Registering null must be accepted without effect.
    CAppModel::RegisterColorTarget(nullptr);
}

TEST_F(ColorChange, BaseColorShorterThanThreeFloatsIsNeverWritten)
{
    const zemw::Bytes image = TintImage({{"cut", "short"}, {"wall", "tint"}});
    CAppModel m(image, true);
    const CMaterial* cut = m.m_materials[0].get();
    ASSERT_EQ(cut->GetBlockSize(), 16u);
    // The whole block is compared, not just the colour, so a write to any of its bytes would show.
    const std::vector<uint8_t> before(cut->GetBlock(), cut->GetBlock() + 16);
    for (int v = 0; v < 3; ++v) EXPECT_FALSE(CAppModel::IsColorTarget(v, cut));
    EXPECT_TRUE(CAppModel::IsColorTarget(0, m.m_materials[1].get()));
    Tint({0.25f, 0.5f, 0.75f, 1});
    // The tint, the reset and the unregistering with reset each write colours; all three must pass
    // over the short parameter, while "wall" ends white.
    m.ResetColorTargets();
    m.UnregisterColorTargets(true);
    EXPECT_EQ(std::vector<uint8_t>(cut->GetBlock(), cut->GetBlock() + 16), before);
    EXPECT_EQ(Rgb(m.m_materials[1].get(), 0), std::vector<float>({1, 1, 1}));
}

TEST_F(ColorChange, ModelDestroyedWhilePendingIsNeverWritten)
{
    const zemw::Bytes image = TintImage({{"wall", "tint"}, {"roof", "tint"}});
    for (int i = 0; i < 50; ++i) {
        auto m = std::make_unique<CAppModel>(image, true);
        const float c[4] = {float(i) / 50, 0, 0, 1};
        CAppModel::RequestColorChange(c);
        // Destroys the model while the worker may be about to write, or already writing. The
        // destructor has to take its materials out of the registry first; a late write would hit
        // freed memory and leave no value to compare, only a crash or a memory checker's report.
        m.reset();
        // Zero also requires that no model from an earlier test is still registered.
        EXPECT_EQ(CAppModel::ColorTargetCount(0), 0u);
        // Lets the worker finish, so the next round's request is not refused as pending.
        CAppModel::WaitChangeColorIdle();
    }
}

TEST_F(ColorChange, UnregisterWithResetLeavesWhite)
{
    const zemw::Bytes image = TintImage({{"wall", "tint"}});
    CAppModel m(image, true);
    Tint({0.3f, 0.3f, 0.3f, 1});
    // True writes white before the materials leave the registry; the next tint must then pass them
    // by.
    m.UnregisterColorTargets(true);
    for (int v = 0; v < 3; ++v) {
        EXPECT_EQ(Rgb(m.m_materials[0].get(), v), std::vector<float>({1, 1, 1}));
        EXPECT_FALSE(CAppModel::IsColorTarget(v, m.m_materials[0].get()));
    }
    Tint({0.6f, 0.6f, 0.6f, 1});
    EXPECT_EQ(Rgb(m.m_materials[0].get(), 0), std::vector<float>({1, 1, 1}));
    // The reset alone writes white and keeps the registration.
    CAppModel n(image, true);
    // This model was created under the 0.6 tint, so white here can come only from the reset.
    n.ResetColorTargets();
    EXPECT_EQ(Rgb(n.m_materials[0].get(), 0), std::vector<float>({1, 1, 1}));
    EXPECT_TRUE(CAppModel::IsColorTarget(0, n.m_materials[0].get()));
}

TEST_F(ColorChange, WaitHoldsUntilTheWriteIsDone)
{
    const zemw::Bytes image = TintImage({{"wall", "tint"}});
    CAppModel m(image, true);
    const float c[4] = {0.4f, 0.1f, 0.7f, 1};
    while (!CAppModel::RequestColorChange(c)) CAppModel::WaitChangeColorIdle();
    CAppModel::WaitChangeColorIdle();
    EXPECT_FALSE(CAppModel::IsColorChangePending());
    // Idle has to mean written, not merely taken by the worker, or this read could still see the
    // old colour.
    EXPECT_EQ(Rgb(m.m_materials[0].get(), 0), std::vector<float>({0.4f, 0.1f, 0.7f}));
}

// Uses no fixture, because the fixture would start the worker.
TEST(ColorChangeStopped, RequestsWithoutTheWorkerAreDropped)
{
    const float c[4] = {0.5f, 0.5f, 0.5f, 1};
    EXPECT_FALSE(CAppModel::RequestColorChange(c));
    EXPECT_FALSE(CAppModel::IsColorChangePending());
    // Must return at once: with no worker running, nothing would ever end the wait.
    CAppModel::WaitChangeColorIdle();
    StartChangeColorThread();
    // The silhouette depth state lives exactly as long as the worker: created by the start, gone
    // after the stop.
    EXPECT_NE(GetSilhouetteDepthState(), nullptr);
    StopChangeColorThread();
    EXPECT_EQ(GetSilhouetteDepthState(), nullptr);
    // The worker acknowledged the stop and is gone; nothing waits after it.
    EXPECT_FALSE(CAppModel::RequestColorChange(c));
    EXPECT_FALSE(CAppModel::IsColorChangePending());
    CAppModel::WaitChangeColorIdle();
}

} // namespace
