/*
 * Drives a whole application system through construction, use and destruction and checks what is
 * reachable at each stage. Objects handed over for release are followed by atomics that their
 * destructors write, so a test can see how often and on which thread they died. Several tests look
 * at the same global accessor before, during and after the system's life, because the system
 * installs its hooks on construction and clears them on destruction. The rest compare start-up
 * results, such as pass settings, message state and random state, with fixed values.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <thread>

#include "appsystem_fixture.h"
#include "game/chara/ccharamng.h"
#include "game/field/cobjmng.h"
#include "game/field/ctaskbg.h"
#include "game/talk/cadvbitmapfont.h"
#include "game/talk/cmessage.h"
#include "game/talk/cmodmng.h"
#include "geom/mathkit.h"
#include "render/manager/crtmanager.h"
#include "render/post/cpostrenderbase.h"
#include "render/post/cshadowmap.h"
#include "render/post/csilhouette.h"
#include "render/post/postchain.h"
#include "render/texture/ctexture.h"
#include "storage/arc/carcmng.h"
#include "storage/playdata/cplaydata.h"
#include "storage/playdata/playdatalinks.h"
#include "sys/appsystem/cpelappsystem.h"
#include "sys/config/cconfigmng.h"
#include "sys/releasedeferred.h"
#include "ui/ckeyiconmng.h"
#include "ui/crmenudata.h"

namespace {

using appsystem_test::AppSystemFixture;

// Records where and how often it is destroyed.
class Tracked {
public:
    Tracked(std::atomic<int>& count, std::atomic<std::thread::id>& where) : m_count(count), m_where(where) {}
    virtual ~Tracked()
    {
        // The thread is stored before the count rises, so a waiter that has seen the new count
        // also reads the matching thread.
        m_where = std::this_thread::get_id();
        ++m_count;
    }

private:
    std::atomic<int>& m_count;
    std::atomic<std::thread::id>& m_where;
};
void PrepareHandOver(Tracked& /*tracked*/) {}

// Polls about once a millisecond, for 5000 rounds at most, so a release that never comes fails the
// test instead of hanging it. The condition is asked again at the end, so it has to stay true once
// met.
bool WaitFor(const std::function<bool()>& done)
{
    for (int i = 0; i < 5000 && !done(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

TEST_F(AppSystemFixture, ObjectQueuedTwiceIsDestroyedOnceOnTheReleaseThread)
{
    auto system = std::make_unique<CPelAppSystem>();
    std::atomic<int> count{0};
    std::atomic<std::thread::id> where{};
    auto* object = new Tracked(count, where);
    system->ReleaseLater(object);
    system->ReleaseLater(object);
    // The type is spelled out because nullptr gives the template nothing to deduce from; a null
    // adds no destruction.
    system->ReleaseLater<Tracked>(nullptr);
    ASSERT_TRUE(WaitFor([&] { return count.load() > 0; }));
    // The destructor can finish before the queue count drops, so this needs a wait of its own.
    EXPECT_TRUE(WaitFor([&] { return system->GetQueuedReleaseCount() == 0; }));
    // The count is read after shutdown, so a second destruction during the final drain would show
    // as 2.
    system.reset();
    EXPECT_EQ(count.load(), 1);
    EXPECT_NE(where.load(), std::this_thread::get_id());
}

// A stage model that notes the thread it dies on.
class TrackedStageModel : public CBgModel {
public:
    explicit TrackedStageModel(std::atomic<std::thread::id>& where) : m_where(where) {}
    ~TrackedStageModel() override { m_where = std::this_thread::get_id(); }

private:
    std::atomic<std::thread::id>& m_where;
};

TEST_F(AppSystemFixture, StageModelsLeaveOnTheReleaseThreadWhileTheSystemLives)
{
    EXPECT_EQ(GetStageReleaser().model, nullptr);
    auto system = std::make_unique<CPelAppSystem>();
    ASSERT_NE(GetStageReleaser().model, nullptr);
    ASSERT_NE(GetStageReleaser().archive, nullptr);
    std::atomic<std::thread::id> where{};
    GetStageReleaser().model(new TrackedStageModel(where));
    // A default thread id stands for no thread, so another value means the destructor has run.
    ASSERT_TRUE(WaitFor([&] { return where.load() != std::thread::id{}; }));
    EXPECT_NE(where.load(), std::this_thread::get_id());
    system.reset();
    EXPECT_EQ(GetStageReleaser().model, nullptr);
}

TEST_F(AppSystemFixture, ThePassObjectsAreFoundThroughTheChainSourceWhileTheSystemLives)
{
    EXPECT_EQ(pel::GetPostChain().screen, nullptr);
    auto system = std::make_unique<CPelAppSystem>();
    EXPECT_EQ(pel::GetPostChain().screen, system->GetScreenRender());
    EXPECT_EQ(pel::GetPostChain().shadowBlur, system->GetPostChain().shadowBlur);
    system.reset();
    EXPECT_EQ(pel::GetPostChain().screen, nullptr);
}

TEST_F(AppSystemFixture, LowerAreasReleaseThroughTheHookWhileTheSystemLives)
{
    std::atomic<int> count{0};
    std::atomic<std::thread::id> where{};
    // Without the system an object goes at once.
    pel::ReleaseDeferred(new Tracked(count, where));
    EXPECT_EQ(count.load(), 1);
    EXPECT_EQ(where.load(), std::this_thread::get_id());

    auto system = std::make_unique<CPelAppSystem>();
    auto* object = new Tracked(count, where);
    pel::ReleaseDeferred(object);
    // Queued twice but destroyed once: with the immediate release above, the count goes from 1 to
    // 2, not 3.
    pel::ReleaseDeferred(object);
    pel::ReleaseDeferred<Tracked>(nullptr);
    ASSERT_TRUE(WaitFor([&] { return count.load() == 2; }));
    EXPECT_TRUE(WaitFor([&] { return system->GetQueuedReleaseCount() == 0; }));
    EXPECT_NE(where.load(), std::this_thread::get_id());
    system.reset();
    EXPECT_EQ(count.load(), 2);
    EXPECT_EQ(pel::GetDeferredReleaser(), nullptr);
}

// Queues another object from its destructor, as a model releasing its
// parts does.
class Parent : public Tracked {
public:
    Parent(CPelAppSystem& system, Tracked* child, std::atomic<int>& count, std::atomic<std::thread::id>& where)
        : Tracked(count, where), m_system(system), m_child(child)
    {
    }
    // Runs while the system is releasing the parent, so the queue has to accept entries while it
    // is being worked off. The child is queued before the base destructor counts the parent.
    ~Parent() override { m_system.ReleaseLater(m_child); }

private:
    CPelAppSystem& m_system;
    Tracked* m_child;
};

TEST_F(AppSystemFixture, ObjectsStillQueuedAtShutdownAreReleased)
{
    std::atomic<int> count{0};
    std::atomic<std::thread::id> where{};
    auto system = std::make_unique<CPelAppSystem>();
    auto* child = new Tracked(count, where);
    system->ReleaseLater(new Parent(*system, child, count, where));
    for (int i = 0; i < 5; ++i) {
        system->ReleaseLater(new Tracked(count, where));
    }
    system.reset();
    // One parent, its child and five plain objects make 7. Nothing waits before the reset, so
    // shutdown itself has to finish the queue, including the child that is added only when the
    // parent dies.
    EXPECT_EQ(count.load(), 7);
}

class NeverReady : public CMessage {
public:
    bool IsReady() override { return false; }
};

TEST_F(AppSystemFixture, MessageWaitEndsAtItsLimit)
{
    // No pointer is kept: the object is found through CMessage::GetInstance, and the fixture's
    // TearDown deletes it there.
    new NeverReady;
    CPelAppSystem system;
    EXPECT_FALSE(system.AreMessagesAvailable());
    // Start-up went on past the wait.
    EXPECT_NE(CShadowMap::GetInstance(), nullptr);
}

TEST_F(AppSystemFixture, MessagesOfAMissingArchiveEndTheWait)
{
    pel::CreateArcMng();
    {
        CPelAppSystem::StartupLimits limits;
        // Far above the fixture's 100 ms, so that the wait ends because the messages settle and
        // not because time runs out; a timeout would leave AreMessagesAvailable false, as in the
        // test before.
        limits.messageWaitMs = 10000;
        CPelAppSystem::SetStartupLimits(limits);
        CPelAppSystem system;
        EXPECT_TRUE(system.AreMessagesAvailable());
        ASSERT_NE(CMessage::GetInstance(), nullptr);
        EXPECT_EQ(CMessage::GetInstance()->GetLanguage(), 0);
        EXPECT_EQ(system.GetResidentArchives().size(), 10u);
        // Deleted here, while the archive manager still exists; the block then ends the system
        // before DestroyArcMng runs.
        delete CMessage::GetInstance();
    }
    pel::DestroyArcMng();
}

TEST_F(AppSystemFixture, StartsTheServicesAndThePostChain)
{
    auto system = std::make_unique<CPelAppSystem>();
    EXPECT_NE(CRMenuData::GetInstance(), nullptr);
    EXPECT_NE(CKeyIconMng::GetInstance(), nullptr);
    EXPECT_NE(CCharaMng::GetInstance(), nullptr);
    EXPECT_NE(CObjMng::GetInstance(), nullptr);
    EXPECT_NE(CModMng::GetInstance(), nullptr);
    EXPECT_NE(CRTManager::GetInstance(), nullptr);
    EXPECT_NE(pel::CConfigMng::GetInstance(), nullptr);
    EXPECT_NE(GetMessageFont(), nullptr);

    // Expected settings of one blur pass. A stands apart in size class and format, C in spread and
    // falloff.
    struct Blur {
        pel::CBlurRender* blur;
        int sizeClass, format;
        float spread, falloff;
    };
    const Blur blurs[] = {{system->GetBlurA(), 3, 34, 4.0f, 0.01f},
                          {system->GetBlurB(), 1, 28, 4.0f, 0.01f},
                          {system->GetBlurC(), 1, 28, 1.875f, 0.001f},
                          {system->GetBlurD(), 1, 28, 4.0f, 0.01f}};
    for (const Blur& b : blurs) {
        ASSERT_NE(b.blur, nullptr);
        EXPECT_EQ(b.blur->GetSizeClass(), b.sizeClass);
        EXPECT_EQ(b.blur->GetFormat(), b.format);
        EXPECT_FLOAT_EQ(b.blur->m_spread, b.spread);
        EXPECT_FLOAT_EQ(b.blur->m_falloff, b.falloff);
    }
    pel::CScreenRender* screen = system->GetScreenRender();
    ASSERT_NE(screen, nullptr);
    EXPECT_FLOAT_EQ(screen->m_param0, 1.0f);
    EXPECT_FLOAT_EQ(screen->m_param1, 1.0f);
    ASSERT_NE(system->GetBloomRender(), nullptr);
    EXPECT_EQ(system->GetBloomRender()->GetInput(), screen);
    EXPECT_EQ(system->GetSSAORender()->GetSizeClass(), 1);
    EXPECT_NE(system->GetSMAARender(), nullptr);
    EXPECT_EQ(system->GetColorFilterRender()->GetSizeClass(), 0);
    EXPECT_EQ(system->GetPreDepthRender()->GetSizeClass(), 0);
    ASSERT_NE(system->GetSimpleTextureRender(), nullptr);
    EXPECT_TRUE(system->GetSimpleTextureRender()->HasSpriteRenderer());

    EXPECT_EQ(system->GetBloomRender()->GetStencilView(), screen->GetStencilView());

    CShadowMap* shadow = CShadowMap::GetInstance();
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->GetSizeClass(), 3);
    EXPECT_FLOAT_EQ(shadow->m_scrollStep[0], 0.04f);
    EXPECT_FLOAT_EQ(shadow->m_scrollStep[1], 0.0f);
    EXPECT_FLOAT_EQ(shadow->m_scrollStep[2], 0.02f);
    ASSERT_NE(CSilhouette::GetInstance(), nullptr);
    EXPECT_EQ(CSilhouette::GetInstance()->GetSizeClass(), 0);

    system.reset();
    EXPECT_EQ(CShadowMap::GetInstance(), nullptr);
    EXPECT_EQ(CSilhouette::GetInstance(), nullptr);
    EXPECT_EQ(CModMng::GetInstance(), nullptr);
    EXPECT_EQ(CPelAppSystem::GetInstance(), nullptr);
}

TEST_F(AppSystemFixture, OptionsReachThePostChainWhileItExists)
{
    // Declared outside the system's life, so its options can still be changed after the reset
    // below.
    CPlaydata playdata;
    auto system = std::make_unique<CPelAppSystem>();
    SystemOption& options = playdata.Options();

    struct Case {
        int value;
        uint8_t enabled;
        int32_t preset;
        int32_t edgeMode;
    };
    const pel::CSMAARender* smaa = system->GetSMAARender();
    // The starting state equals that of option value 1.
    EXPECT_EQ(smaa->m_enabled, 1);
    EXPECT_EQ(smaa->m_preset, 0);
    EXPECT_EQ(smaa->m_edgeMode, 1);
    // Off leaves the preset and the edge mode as they were.
    for (const Case& c : {Case{2, 1, 3, 0}, Case{0, 0, 3, 0}, Case{1, 1, 0, 1}, Case{0, 0, 0, 1}}) {
        // Each 0 follows a different value: after 2 the pass keeps preset 3 and edge mode 0 with
        // enabled at 0, after 1 it keeps preset 0 and edge mode 1.
        options.SetAntiAlias(c.value);
        EXPECT_EQ(smaa->m_enabled, c.enabled) << c.value;
        EXPECT_EQ(smaa->m_preset, c.preset) << c.value;
        EXPECT_EQ(smaa->m_edgeMode, c.edgeMode) << c.value;
    }
    options.SetDof(0);
    EXPECT_EQ(system->GetScreenRender()->m_shaderVariant, 0);
    options.SetDof(1);
    EXPECT_EQ(system->GetScreenRender()->m_shaderVariant, 1);
    options.SetShadow(2);
    EXPECT_EQ(CShadowMap::GetInstance()->GetQuality(), 2);

    system.reset();
    // Were the links left set, the SetDof call below would go to passes that no longer exist.
    const pel::PlaydataLinks& links = pel::GetPlaydataLinks();
    EXPECT_EQ(links.setAntiAlias, nullptr);
    EXPECT_EQ(links.setDof, nullptr);
    EXPECT_EQ(links.setShadowQuality, nullptr);
    options.SetDof(0); // nothing to reach, nothing breaks
}

// The fixture's source counts up from 1, so the system draws 1 to 4 as seed words and 5 for the
// twister. The random state is global and is read after the system has gone.
TEST_F(AppSystemFixture, RandomSeedComesFromTheEntropySource)
{
    { CPelAppSystem system; }
    RandomState got{};
    GetRandomState(got);

    // The same steps by hand: four seed words, then a skip drawn from a
    // 64-bit Mersenne Twister seeded with the fifth value.
    SetRandomSeed(1, 2, 3, 4);
    std::mt19937_64 twister(5);
    const uint64_t skip = twister() % 65535u;
    for (uint64_t i = 0; i < skip; ++i) Random();
    RandomState want{};
    GetRandomState(want);
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.z, want.z);
    EXPECT_EQ(got.w, want.w);
}

} // namespace
