/*
 * Runs the shadow map from set-up through the caster pass and the blur to the receivers, and the
 * silhouette target beside it. BeginShadowPass binds and clears the map, FinishShadowMap decides
 * by quality and chain owner whether the map is blurred, and ReleaseShadowBlur gives the blurred
 * texture back to the pool. The tests follow that order and check at each stage which texture
 * receivers would sample and which pool entries are taken.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <string>

#include "render/device/ccontext.h"
#include "render/post/cpostrenderbase.h"
#include "render/post/cshadowmap.h"
#include "render/post/csilhouette.h"
#include "render/post/postchain.h"
#include "render/post/postfixture.h"

namespace {

using namespace pel;
using posttest::IsTaken;
using posttest::PostTest;

// The map is created with new and then reached by BeginShadowPass and FinishShadowMap without
// being passed in, so one map at a time must exist. The shadow blur is the one chain member set
// here.
class ShadowTest : public PostTest {
protected:
    void SetUp() override
    {
        PostTest::SetUp();
        RegisterPrograms();
        // The blur has the same size class and format as the map, so it can read the map directly
        // without a shrinking draw.
        blur = std::make_unique<CBlurRender>(3, 34);
        chain.shadowBlur = blur.get();
        map = new CShadowMap;
        map->SetUp(3);
    }
    void TearDown() override
    {
        // The map and the blur hold pool targets and must go before the pool does.
        delete map;
        blur.reset();
        PostTest::TearDown();
    }

    std::unique_ptr<CBlurRender> blur;
    PostChain chain;
    CShadowMap* map = nullptr;
};

TEST_F(ShadowTest, CasterProgramsByQualityAndKind)
{
    struct Row {
        int index;
        const char* vertex;
        const char* pixel;
    };
    // The skinned and the plain caster differ in the vertex program and share the pixel program.
    // Quality 0 and field objects use the same programs as quality 2.
    const Row rows[] = {
        {CShadowMap::CasterIndex(1, false), "VESSIK_shadowmap", "VESSIK_shadowmap_ps"},
        {CShadowMap::CasterIndex(1, true), "VESSIK_shadowmap_skinning", "VESSIK_shadowmap_ps"},
        {CShadowMap::CasterIndex(2, false), "VESSIK_shadowmap_test", "VESSIK_shadowmap_test_ps"},
        {CShadowMap::CasterIndex(2, true), "VESSIK_shadowmap_test_skinning", "VESSIK_shadowmap_test_ps"},
        {CShadowMap::CasterIndex(0, true), "VESSIK_shadowmap_test_skinning", "VESSIK_shadowmap_test_ps"},
        {CShadowMap::FieldObjectCasterIndex(false), "VESSIK_shadowmap_test", "VESSIK_shadowmap_test_ps"},
        {CShadowMap::FieldObjectCasterIndex(true), "VESSIK_shadowmap_test_skinning", "VESSIK_shadowmap_test_ps"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(map->GetCasterVertex(r.index), FindShader(r.vertex)) << r.index;
        EXPECT_EQ(map->GetCasterPixel(r.index), FindShader(r.pixel)) << r.index;
        // Without this check two failed lookups would compare equal as null.
        EXPECT_NE(map->GetCasterVertex(r.index), nullptr);
    }
    // 6 and -1 lie just outside the table's range and give null instead of reading past it.
    EXPECT_EQ(map->GetCasterVertex(6), nullptr);
    EXPECT_EQ(map->GetCasterPixel(-1), nullptr);
    EXPECT_EQ(map->GetSampler().m_base->GetDesc().addressU, gfx::AddressMode::Wrap);

    CSilhouette silhouette;
    EXPECT_EQ(silhouette.GetProgram(false), FindShader("VESSIK_silhouette"));
    EXPECT_EQ(silhouette.GetProgram(true), FindShader("VESSIK_silhouette_skinning"));
    // The programs are there from construction, but the target appears with SetUp.
    EXPECT_EQ(silhouette.GetTarget(), nullptr);
}

TEST_F(ShadowTest, SetUpMakesTheTargetsAndGivesTheColourBack)
{
    CTexture* colour = map->GetShadowTexture();
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->m_width, 1024u);
    EXPECT_EQ(colour->m_format, 34u);
    // SetUp leaves the colour target free, so the pool can lend it out until a shadow pass needs
    // it, while the map still knows which texture it is.
    EXPECT_FALSE(IsTaken(*pool, colour));
    EXPECT_EQ(map->GetColorTarget(), colour);
    EXPECT_EQ(map->GetDepthTarget()->m_format, 20u);
    EXPECT_EQ(map->GetDepthTarget()->m_height, 1024u);
}

TEST_F(ShadowTest, QualityZeroClearsAndReceiversGetTheClearedMap)
{
    map->SetQuality(0);
    Log().Clear();
    // False tells the caller to draw no casters, yet the targets are bound and cleared all the
    // same. Receivers still sample the map at quality 0, so it must hold a defined value.
    EXPECT_FALSE(BeginShadowPass(*ctx));
    CTexture* colour = map->GetColorTarget();
    EXPECT_EQ(ctx->m_targetViews[0], colour->m_targetView);
    EXPECT_EQ(ctx->m_depthView, map->GetDepthTarget()->m_depthView);
    FinishShadowMap(*ctx, chain, ChainOwner::Field);
    EXPECT_TRUE(Log().Draws().empty());
    EXPECT_EQ(map->GetShadowTexture(), colour);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(gfx::headless::ReadSubresource(colour->m_texture, 0, &bytes, nullptr));
    // 1.0 as a half float is 0x3C00, stored low byte first as 00 3C, once for each of the two
    // channels.
    const uint8_t one[4] = {0x00, 0x3C, 0x00, 0x3C}; // two half floats of 1.0
    EXPECT_EQ(std::memcmp(bytes.data(), one, 4), 0);

    // The map view blurs whatever the quality.
    FinishShadowMap(*ctx, chain, ChainOwner::MapView);
    // The log needs no clearing in between: it was shown to hold no draws, so both of these come
    // from the map view's blur.
    EXPECT_EQ(Log().Draws().size(), 2u);
    EXPECT_EQ(map->GetShadowTexture(), blur->GetOutputTexture());
}

TEST_F(ShadowTest, AboveQualityZeroTheBlurredMapIsSampledAndGivenBack)
{
    map->SetQuality(1);
    EXPECT_TRUE(BeginShadowPass(*ctx));
    Log().Clear();
    FinishShadowMap(*ctx, chain, ChainOwner::Field);
    const auto draws = Log().Draws();
    ASSERT_EQ(draws.size(), 2u); // same size: no shrink
    CTexture* blurred = blur->GetOutputTexture();
    EXPECT_EQ(map->GetShadowTexture(), blurred);
    // The blurred texture has to stay taken while receivers sample it, or the pool could lend it
    // to another pass and have it overwritten. ReleaseShadowBlur ends that time.
    EXPECT_TRUE(IsTaken(*pool, blurred));
    ReleaseShadowBlur(chain);
    EXPECT_FALSE(IsTaken(*pool, blurred));
    // The map's own targets stay taken.
    EXPECT_TRUE(IsTaken(*pool, map->GetColorTarget()));
    EXPECT_TRUE(IsTaken(*pool, map->GetDepthTarget()));

    // Receivers bind the map with its sampler, and the extra texture at 2.
    map->m_extraTexture = map->GetColorTarget();
    Log().Clear();
    map->BindForReceiver(*ctx, 3);
    EXPECT_EQ(Log().Count("SetShaderResources"), 2u);
    EXPECT_EQ(Log().Count("SetSamplers"), 2u);
}

TEST_F(ShadowTest, QualityOutsideTheRangeAndScrollWrap)
{
    // A value out of range gives 1 and not the nearest end: 3 does not become 2, and -1 does not
    // become 0.
    for (int bad : {-1, 3, 100}) {
        map->SetQuality(bad);
        EXPECT_EQ(map->GetQuality(), 1);
    }
    map->m_scrollStep[0] = 0.5f;
    // At this size FLT_MAX + 0.5 rounds back to FLT_MAX, so without a reset the scroll would stand
    // still for good. The update that meets the limit gives 0 without adding the step, and the
    // next one gives 0.5.
    map->m_scroll[0] = FLT_MAX;
    map->UpdateScroll();
    EXPECT_EQ(map->m_scroll[0], 0.0f);
    map->UpdateScroll();
    EXPECT_EQ(map->m_scroll[0], 0.5f);
    EXPECT_EQ(map->m_scroll[1], 0.0f);
}

TEST_F(ShadowTest, TheSilhouetteDrawsOverTheSceneDepth)
{
    CSilhouette silhouette;
    silhouette.SetUp(0);
    // The depth target is of the same size class as the silhouette's own target, because the two
    // are bound together.
    RenderTargetHolder depthHolder(0, 45);
    CTexture* depth = GetRenderTargetTexture(depthHolder);
    silhouette.BeginDraw(*ctx, depth);
    CTexture* target = silhouette.GetTarget();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->m_width, 1280u);
    EXPECT_EQ(target->m_format, 28u);
    EXPECT_EQ(ctx->m_targetViews[0], target->m_targetView);
    EXPECT_EQ(ctx->m_depthView, depth->m_depthView);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(gfx::headless::ReadSubresource(target->m_texture, 0, &bytes, nullptr));
    // The first and the last byte of the first pixel are 255, which is what the clear in BeginDraw
    // leaves there.
    EXPECT_EQ(bytes[0], 255);
    EXPECT_EQ(bytes[3], 255);
}

} // namespace
