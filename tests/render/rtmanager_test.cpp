/*
 * Checks the render target pool by way of its holders. A holder carries a size class and a format;
 * GetRenderTargetTexture finds it a free matching entry or creates one, and the entry stays marked
 * in use until the holder is released or destroyed. The tests look at the names, sizes and views
 * of the textures, at the pool's entry list, and at the device log, which tells reuse from
 * creation. Holders reach the pool through one shared instance, not through a parameter.
 */
#include <gtest/gtest.h>

#include <memory>

#include "devicefixture.h"
#include "render/manager/crenderscreenshot.h"
#include "render/post/cpostrenderbase.h"
#include "render/manager/crtmanager.h"
#include "render/texture/ctexture.h"

namespace {

using rendertest::DeviceTest;

// A pool over a 1280 x 720 device; the pool goes before the device.
class PoolTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        pool = new CRTManager();
    }
    void TearDown() override
    {
        // Asks for the current instance instead of using the pool member: a test may delete the
        // pool itself, and the member would then still point at freed memory.
        delete CRTManager::GetInstance();
        DeviceTest::TearDown();
    }

    uint64_t Created() { return Log().Count("CreateTexture2D"); }

    CRTManager* pool = nullptr;
};

TEST_F(PoolTest, AGivenBackTargetGoesToTheNextHolder)
{
    RenderTargetHolder a(0, 28), b(0, 28), c(0, 28);
    pel::CTexture* ta = GetRenderTargetTexture(a);
    pel::CTexture* tb = GetRenderTargetTexture(b);
    ASSERT_NE(ta, nullptr);
    ASSERT_NE(tb, nullptr);
    EXPECT_NE(ta, tb);
    EXPECT_EQ(GetRenderTargetTexture(a), ta); // held: asked again, the same
    EXPECT_EQ(ta->GetName(), "RenderTarget-0");
    EXPECT_EQ(tb->GetName(), "RenderTarget-1");
    EXPECT_EQ(pel::FindTexture("RenderTarget-0"), ta);
    EXPECT_EQ(ta->m_width, 1280u);
    EXPECT_EQ(ta->m_height, 720u);
    EXPECT_EQ(ta->m_format, 28u);
    EXPECT_NE(ta->m_targetView, nullptr);
    EXPECT_EQ(ta->m_depthView, nullptr);

    // The holder of entry 0 is released and c then gets that entry: same texture, no further
    // CreateTexture2D in the log, and still two entries in the pool.
    const uint64_t created = Created();
    ReleaseRenderTarget(a);
    EXPECT_EQ(a.target, nullptr);
    EXPECT_EQ(GetRenderTargetTexture(c), ta);
    EXPECT_EQ(Created(), created);
    EXPECT_EQ(pool->GetCreatedCount(), 2u);
    EXPECT_EQ(pool->GetEntries().size(), 2u);

    // Another format or class is another entry.
    RenderTargetHolder d(0, 34), e(1, 28);
    EXPECT_NE(GetRenderTargetTexture(d), ta);
    // d became entry 2 and e becomes entry 3, as the number in a name counts creations across
    // formats and size classes.
    EXPECT_EQ(GetRenderTargetTexture(e)->GetName(), "RenderTarget-3");
}

TEST_F(PoolTest, DestroyingAHolderGivesItsTargetBack)
{
    pel::CTexture* first = nullptr;
    {
        RenderTargetHolder a(4, 28);
        first = GetRenderTargetTexture(a);
        EXPECT_EQ(pool->GetEntries()[0]->inUse, 1);
    }
    // The holder's destructor cleared the mark without a call of ReleaseRenderTarget, so b below
    // gets the same texture.
    EXPECT_EQ(pool->GetEntries()[0]->inUse, 0);
    RenderTargetHolder b(4, 28);
    EXPECT_EQ(GetRenderTargetTexture(b), first);

    // A target of no pool entry changes nothing.
    auto stranger = std::make_shared<CRTManager::RTParam>();
    pool->ReleaseRenderTarget(stranger);
    EXPECT_EQ(pool->GetEntries()[0]->inUse, 1);
}

TEST_F(PoolTest, SizeClasses)
{
    // Odd sizes show the rounding: class 1 halves and class 2 quarters the screen, rounding down,
    // so 1365 x 767 gives 682 x 383 and 341 x 191. Classes 3 to 5 are squares of a fixed size.
    device->ResizeBuffers(1365, 767, false);
    struct Case {
        int32_t sizeClass;
        uint32_t width, height;
    };
    const Case cases[] = {{0, 1365, 767}, {1, 682, 383}, {2, 341, 191}, {3, 1024, 1024}, {4, 512, 512}, {5, 256, 256}};
    for (const Case& c : cases) {
        RenderTargetHolder h(c.sizeClass, 28);
        pel::CTexture* t = GetRenderTargetTexture(h);
        ASSERT_NE(t, nullptr) << c.sizeClass;
        EXPECT_EQ(t->m_width, c.width) << c.sizeClass;
        EXPECT_EQ(t->m_height, c.height) << c.sizeClass;
    }
    // No other class exists; asking for one creates nothing.
    for (int32_t bad : {-1, 6}) {
        RenderTargetHolder h(bad, 28);
        EXPECT_EQ(GetRenderTargetTexture(h), nullptr);
    }
    EXPECT_EQ(pool->GetCreatedCount(), 6u);
}

TEST_F(PoolTest, ADepthFormatGetsDepthViews)
{
    RenderTargetHolder h(0, 45);
    pel::CTexture* t = GetRenderTargetTexture(h);
    ASSERT_NE(t, nullptr);
    // A depth target can also be read as a texture, so it has a resource view beside its two depth
    // views, but no colour target view.
    EXPECT_NE(t->m_depthView, nullptr);
    EXPECT_NE(t->m_readOnlyDepthView, nullptr);
    EXPECT_NE(t->m_resourceView, nullptr);
    EXPECT_EQ(t->m_targetView, nullptr);
    EXPECT_EQ(t->m_format, 45u);
}

TEST_F(PoolTest, AResizeRenewsScreenTargetsUnderTheirNames)
{
    // The entries are made in the order of the calls below: screen 0, half 1, square 2, spare 3.
    // The checks index the entry list by these numbers.
    RenderTargetHolder screen(0, 28), half(1, 34), square(3, 28), spare(0, 28);
    pel::CTexture* oldScreen = GetRenderTargetTexture(screen);
    GetRenderTargetTexture(half);
    pel::CTexture* oldSquare = GetRenderTargetTexture(square);
    GetRenderTargetTexture(spare);
    ReleaseRenderTarget(spare); // a free entry stays free

    ASSERT_TRUE(device->ResizeBuffers(1600, 900, false));
    // Works from the device size as it is now, so it has to follow the resize.
    pool->RecreateScreenTargets();

    const auto& entries = pool->GetEntries();
    ASSERT_EQ(entries.size(), 4u);
    // The holder was not released, so it still has entry 0 and finds the new texture through it.
    pel::CTexture* s = GetRenderTargetTexture(screen);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetName(), "RenderTarget-0");
    EXPECT_EQ(s->m_format, 28u);
    EXPECT_EQ(s->m_width, 1600u);
    EXPECT_EQ(s->m_height, 900u);
    EXPECT_EQ(pel::FindTexture("RenderTarget-0"), s);
    EXPECT_EQ(entries[0]->inUse, 1);
    (void)oldScreen;

    pel::CTexture* h = GetRenderTargetTexture(half);
    EXPECT_EQ(h->GetName(), "RenderTarget-1");
    EXPECT_EQ(h->m_format, 34u);
    EXPECT_EQ(h->m_width, 800u);
    EXPECT_EQ(h->m_height, 450u);

    // A fixed-size target does not depend on the screen and keeps its texture across the resize.
    EXPECT_EQ(GetRenderTargetTexture(square), oldSquare);
    EXPECT_EQ(oldSquare->m_width, 1024u);
    EXPECT_EQ(entries[3]->inUse, 0);
    EXPECT_EQ(entries[3]->texture->GetName(), "RenderTarget-3");
    EXPECT_EQ(pool->GetCreatedCount(), 4u); // names are not counted again
}

TEST_F(PoolTest, AHolderOutlivingThePoolHoldsNothing)
{
    auto h = std::make_unique<RenderTargetHolder>(0, 28);
    ASSERT_NE(GetRenderTargetTexture(*h), nullptr);
    delete pool;
    EXPECT_EQ(pel::FindTexture("RenderTarget-0"), nullptr);
    // The holder had a target of the deleted pool. Asking again yields null, not the old texture,
    // and its destructor then runs with no pool to give anything back to.
    EXPECT_EQ(GetRenderTargetTexture(*h), nullptr);
    h.reset();
    RenderTargetHolder none(0, 28);
    EXPECT_EQ(GetRenderTargetTexture(none), nullptr);
}

TEST_F(PoolTest, TheScreenCaptureReadsTheScreenPassSceneColour)
{
    CRenderScreenShot shot;
    EXPECT_EQ(shot.GetSourceTexture(), nullptr);
    pel::CScreenRender screen(0);
    CRenderScreenShot::SetSceneColorHolder(&screen.GetSceneColorHolder());
    EXPECT_EQ(shot.GetSourceSlot().target, &screen.GetSceneColorHolder());
    pel::CTexture* t = shot.GetSourceTexture();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t, screen.GetSceneColor());
    EXPECT_EQ(t->m_width, 1280u);
    EXPECT_EQ(t->m_format, 28u);
    // The source slot is static and would outlive screen, whose holder it points to, so it is
    // cleared before screen is destroyed.
    CRenderScreenShot::SetSceneColorHolder(nullptr);
    EXPECT_EQ(shot.GetSourceTexture(), nullptr);
}

} // namespace
