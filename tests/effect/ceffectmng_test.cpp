/*
 * Drives the effect managers through the life of an instance: created, started, stepped, marked as
 * finished and swept. CreateEffect leaves the instance with the caller; StartEffect hands it to
 * the manager that owns its resource, and from then on the sweep in an update destroys it.
 * Managers share one list, which the searches by name or id, the kills and the updates go through.
 * The fixture gives each test a fresh manager with two endless effects, a camera and a capture of
 * the log lines.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "effect/ceffectmng.h"
#include "peb/pebwriter.h"
#include "render/camera/camera.h"
#include "sys/base/log.h"

namespace {

// Shared by the tests because the log hook is a plain function; the fixture empties it before each
// test.
std::vector<std::string> g_lines;
void CaptureLine(const char* tag, const char* text) { g_lines.push_back(std::string(tag) + ": " + text); }

// Endless, so that only kills and stops end the instances.
pel::pebw::Effect Endless(const std::string& name)
{
    pel::pebw::Effect e;
    e.name = name;
    e.nodes = {pel::pebw::MakeNode(1, 2, 0, {{0, 78, 0, -1.0f}})};
    return e;
}

pel::pebw::Bytes EndlessFile(const std::vector<std::string>& names)
{
    std::vector<pel::pebw::Chunk> chunks;
    for (const std::string& n : names) chunks.push_back(pel::pebw::EffectChunk(Endless(n)));
    return pel::pebw::File(chunks);
}

// A started instance of the named effect.
pel::CTPeater* Start(CEffectMng& mng, const char* name)
{
    // The returned pointer does not own the instance once it is started, and it dangles after the
    // sweep has taken the instance. Tests that look later keep the id instead.
    pel::CTPeater* e = CreateEffect(&mng, FindEffectResource(&mng, name));
    StartEffect(&mng, e);
    return e;
}

class EffectManagers : public ::testing::Test {
protected:
    EffectManagers() : image(EndlessFile({"spark", "smoke"})), mng(std::make_unique<CEffectMng>(image))
    {
        // A manager without a camera is swept but not advanced, so the times in these tests would
        // stay at 0.
        mng->m_camera = &camera;
        g_lines.clear();
        previous = pel::log::SetCapture(&CaptureLine);
    }
    // Puts back the capture that was set before, so lines logged by later tests do not end up
    // here.
    ~EffectManagers() override { pel::log::SetCapture(previous); }
    std::size_t Live() const { return mng->GetLiveEffects().size(); }

    // The order matters: image and camera are declared before mng, so they are built before the
    // manager that uses them and destroyed after it.
    pel::pebw::Bytes image;
    pel::geom::Camera camera;
    std::unique_ptr<CEffectMng> mng;
    pel::log::Capture previous = nullptr;
};

TEST(EffectManagerList, FindTheFirstResourceOfANameOverEveryManager)
{
    EXPECT_EQ(FindEffectResource("spark"), nullptr);
    const auto sparkFile = pel::pebw::NamedEffects({"spark"});
    const auto twoSparks = pel::pebw::NamedEffects({"smoke", "spark", "spark"});
    {
        // The scope ends this manager before the next two are built; it leaves the list with its
        // end, otherwise its spark would still be found first.
        CEffectMng late(sparkFile);
        EXPECT_EQ(FindEffectResource("spark"), late.GetEffects()[0].get());
    }
    CEffectMng first(twoSparks);
    CEffectMng second(sparkFile);
    // Passing second does not narrow the search. The list starts with first, and its entry 1 is
    // the earlier of its two sparks.
    const CEffectResource* early = FindEffectResource(&second, "spark");
    EXPECT_EQ(early, first.GetEffects()[1].get());
    EXPECT_EQ(first.FindResource("spark"), early);
    // Names match as a whole: neither a shorter nor a longer one finds spark.
    EXPECT_EQ(FindEffectResource("spar"), nullptr);
    EXPECT_EQ(FindEffectResource("sparks"), nullptr);

    // Out of the list, not searched; put back, it comes last.
    first.RemoveFromList();
    EXPECT_FALSE(first.IsListed());
    EXPECT_EQ(FindEffectResource("spark"), second.GetEffects()[0].get());
    first.AddToList();
    // Adding a listed manager again changes nothing, so the list has 2 entries and not 3.
    first.AddToList();
    ASSERT_EQ(CEffectMng::GetManagers().size(), 2u);
    EXPECT_EQ(CEffectMng::GetManagers()[1], &first);
    EXPECT_EQ(FindEffectResource("spark"), second.GetEffects()[0].get());
}

TEST(EffectManagerList, IdsCountFromZeroAndSerialsRoundTheCallingManager)
{
    const auto fileA = pel::pebw::NamedEffects({"a"});
    const auto fileB = pel::pebw::NamedEffects({"b"});
    CEffectMng a(fileA);
    CEffectMng b(fileB);
    // The id counter runs on across tests, so it is reset to make the numbers below predictable.
    ResetEffectIdCounter();
    // Instances that are not started belong to their creator, so the test holds them itself.
    std::vector<std::unique_ptr<pel::CTPeater>> made;
    for (int i = 0; i < 4; ++i) made.emplace_back(CreateEffect(&a, FindEffectResource("a")));
    EXPECT_EQ(made[0]->id, 0);
    EXPECT_EQ(made[3]->id, 3);
    // Serials go round 0, 1, 2 and back to 0, while ids keep counting.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(made[static_cast<size_t>(i)]->serial, (std::vector<int>{0, 1, 2, 0})[i]);
    EXPECT_EQ(CreateEffect(&a, nullptr), nullptr);

    // B's effect made through A: A's serial, B's instance once started.
    pel::CTPeater* crossed = CreateEffect(&a, FindEffectResource("b"));
    // The four calls before gave serials 0, 1, 2, 0, so the fifth gets 1; a manager b counting for
    // itself would have given 0.
    EXPECT_EQ(crossed->serial, 1);
    EXPECT_EQ(crossed->id, 4);
    StartEffect(&a, crossed);
    EXPECT_TRUE(a.GetLiveEffects().empty());
    ASSERT_EQ(b.GetLiveEffects().size(), 1u);
    EXPECT_EQ(b.GetLiveEffects()[0].get(), crossed);
    EXPECT_EQ(FindEffectById(nullptr, 4), crossed);
    EXPECT_EQ(FindEffectById(nullptr, 0), nullptr) << "unstarted ones are not live";
}

TEST_F(EffectManagers, AStartedInstanceIsOwnedOnceAndStepsUntilItEnds)
{
    const CEffectResource* spark = FindEffectResource("spark");
    pel::CTPeater* a = CreateEffect(mng.get(), spark);
    auto unstarted = std::unique_ptr<pel::CTPeater>(CreateEffect(mng.get(), spark));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetResource(), spark);
    EXPECT_EQ(a->visible, 1);
    EXPECT_EQ(Live(), 0u);

    StartEffect(mng.get(), a);
    StartEffect(mng.get(), a); // already live: nothing more
    // This instance lives on the stack. If the manager took it over, the sweep or the teardown
    // would delete memory that was never allocated.
    pel::CTPeater stranger(spark);
    StartEffect(mng.get(), &stranger); // not made by CreateEffect
    ASSERT_EQ(Live(), 1u);
    EXPECT_EQ(mng->GetLiveEffects()[0].get(), a);
    EXPECT_EQ(a->time, 0.0f);

    EXPECT_TRUE(UpdateEffects(2.0f));
    EXPECT_EQ(a->time, 2.0f);
    EXPECT_EQ(unstarted->time, 0.0f); // not started, not stepped
    EXPECT_TRUE(UpdateEffects(10.0f));
    // The step of 10 is cut to 4, so the time goes from 2 to 6.
    EXPECT_EQ(a->time, 6.0f) << "a step is at most 4 frames";
    a->finished = 1;
    UpdateEffects(1.0f);
    EXPECT_EQ(Live(), 0u);
}

// An instance that kills its chain at the end of its life takes its
// endless children with it; one without the flag leaves them running.
TEST_F(EffectManagers, AnInstanceThatKillsItsChainAtItsEndEndsItsChildren)
{
    pel::CTPeater* chained = Start(*mng, "spark");
    pel::CTPeater* plain = Start(*mng, "spark");
    // The number picks the effect by its index in the manager's file, and the child is live at
    // once without a call to StartEffect.
    pel::CTPeater* chainedChild = CEffectMng::CreateChildEffect(mng.get(), 0, chained);
    pel::CTPeater* plainChild = CEffectMng::CreateChildEffect(mng.get(), 0, plain);
    ASSERT_TRUE(chainedChild != nullptr && plainChild != nullptr);
    // The chained instances are destroyed during the updates below, so the checks go by id and not
    // through old pointers.
    const int32_t plainId = plain->id;
    const int32_t chainedChildId = chainedChild->id;
    const int32_t plainChildId = plainChild->id;
    chained->killChainOnEnd = 1;
    chained->SetLife(2);
    plain->SetLife(2);
    // Six frames outlast the life of 2 and leave updates over for the sweeps, which take a chain
    // one level at a time.
    for (int i = 0; i < 6; ++i) UpdateEffects(1.0f);
    EXPECT_EQ(FindEffectById(nullptr, chainedChildId), nullptr);
    const pel::CTPeater* plainNow = FindEffectById(nullptr, plainId);
    ASSERT_NE(plainNow, nullptr) << "kept while its child lives";
    EXPECT_EQ(plainNow->finished, 1);
    const pel::CTPeater* plainChildNow = FindEffectById(nullptr, plainChildId);
    ASSERT_NE(plainChildNow, nullptr);
    EXPECT_EQ(plainChildNow->finished, 0);
}

TEST_F(EffectManagers, AKillMarksTheChainAndTheSweepsTakeItLeavesFirst)
{
    pel::CTPeater* root = Start(*mng, "spark");
    pel::CTPeater* child = CEffectMng::CreateChildEffect(mng.get(), 1, root);
    pel::CTPeater* leaf = CEffectMng::CreateChildEffect(mng.get(), 0, child);
    pel::CTPeater* other = Start(*mng, "smoke");
    ASSERT_TRUE(child != nullptr && leaf != nullptr);
    EXPECT_NE(child->id, root->id) << "a child takes its own id";
    // The file has two effects, so index 2 is the first one out of range.
    EXPECT_EQ(CEffectMng::CreateChildEffect(mng.get(), 2, root), nullptr) << "past the effects";
    EXPECT_EQ(CEffectMng::CreateChildEffect(mng.get(), -1, root), nullptr);
    const int32_t rootId = root->id;

    // No manager is named, and the instance is still found through the list.
    EXPECT_TRUE(KillEffect(nullptr, root));
    EXPECT_EQ(root->finished, 1);
    EXPECT_EQ(child->finished, 1);
    EXPECT_EQ(leaf->finished, 1);
    EXPECT_EQ(other->finished, 0);
    // A sweep spares an instance that still has live children, so the chain of three needs three
    // updates: 4 instances become 3, then 2, then 1.
    UpdateEffects(1.0f);
    EXPECT_EQ(Live(), 3u) << "the leaf";
    UpdateEffects(1.0f);
    EXPECT_EQ(Live(), 2u) << "the child";
    EXPECT_EQ(FindEffectById(nullptr, rootId), root);
    UpdateEffects(1.0f);
    ASSERT_EQ(Live(), 1u) << "the root";
    EXPECT_EQ(mng->GetLiveEffects()[0].get(), other);
    EXPECT_EQ(FindEffectById(nullptr, rootId), nullptr);

    // Gone: left alone.
    EXPECT_FALSE(KillEffect(nullptr, root));
    EXPECT_FALSE(KillEffect(nullptr, nullptr));
    // Never started: only it is marked.
    auto unstarted = std::unique_ptr<pel::CTPeater>(CreateEffect(mng.get(), FindEffectResource("spark")));
    // The result is false because the instance is not live, yet its finished flag is set all the
    // same.
    EXPECT_FALSE(KillEffect(mng.get(), unstarted.get()));
    EXPECT_EQ(unstarted->finished, 1);
    EXPECT_EQ(other->finished, 0);
}

TEST_F(EffectManagers, KillingByNameEndsEveryMatchWithItsDescendants)
{
    pel::CTPeater* spark = Start(*mng, "spark");
    // Index 1 is smoke, so this child does not match the name and can only end through its parent.
    // The separate smoke below shows that its own name is not what ends it.
    pel::CTPeater* underSpark = CEffectMng::CreateChildEffect(mng.get(), 1, spark);
    pel::CTPeater* smoke = Start(*mng, "smoke");
    EXPECT_FALSE(KillEffectsNamed(nullptr, "spar"));
    EXPECT_TRUE(KillEffectsNamed(nullptr, "spark"));
    EXPECT_EQ(spark->finished, 1);
    EXPECT_EQ(underSpark->finished, 1) << "a smoke under a spark";
    EXPECT_EQ(smoke->finished, 0);
    const int32_t id = underSpark->id;
    // The first update sweeps the child and the second its parent, which leaves only the separate
    // smoke.
    UpdateEffects(1.0f);
    UpdateEffects(1.0f);
    EXPECT_EQ(FindEffectById(nullptr, id), nullptr);
    EXPECT_EQ(Live(), 1u);
}

TEST_F(EffectManagers, ATreeUpdateAdvancesOnlyTheChainAndAlwaysSweeps)
{
    pel::CTPeater* root = Start(*mng, "spark");
    pel::CTPeater* child = CEffectMng::CreateChildEffect(mng.get(), 0, root);
    pel::CTPeater* other = Start(*mng, "smoke");
    pel::CTPeater* dead = Start(*mng, "smoke");
    dead->finished = 1;
    // With no root given nothing advances, but the sweep still covers the manager and takes dead:
    // 4 instances become 3.
    EXPECT_TRUE(UpdateEffectTree(1.0f, nullptr));
    EXPECT_EQ(root->time, 0.0f);
    EXPECT_EQ(other->time, 0.0f);
    EXPECT_EQ(Live(), 3u) << "swept all the same";

    EXPECT_TRUE(UpdateEffectTree(9.0f, root));
    // The limit of 4 frames a step holds here too, so 9 counts as 4.
    EXPECT_EQ(root->time, 4.0f);
    EXPECT_GT(child->time, 0.0f);
    EXPECT_EQ(other->time, 0.0f);
}

TEST_F(EffectManagers, AStoppedManagerIsSkippedAndSweptWithOneLine)
{
    pel::CTPeater* e = Start(*mng, "spark");
    pel::CTPeater* dead = Start(*mng, "smoke");
    const auto otherFile = EndlessFile({"calm"});
    CEffectMng other(otherFile);
    other.m_camera = &camera;
    pel::CTPeater* calm = Start(other, "calm");
    dead->finished = 1;
    mng->m_stopped = 1;
    // One stopped manager makes the result false, even though the other manager was advanced.
    EXPECT_FALSE(UpdateEffects(1.0f));
    EXPECT_EQ(e->time, 0.0f);
    EXPECT_EQ(calm->time, 1.0f) << "the other manager goes on";
    EXPECT_EQ(Live(), 1u) << "swept";
    EXPECT_FALSE(UpdateEffects(1.0f));
    EXPECT_FALSE(UpdateEffectTree(1.0f, e));
    EXPECT_EQ(e->time, 0.0f);
    // Three updates met the stopped manager, but the notice is logged once and not at each of
    // them.
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0].rfind("effect: ", 0), 0u);
}

TEST_F(EffectManagers, AManagerWithoutCameraOrOutOfTheListIsNotAdvanced)
{
    pel::CTPeater* e = Start(*mng, "spark");
    mng->m_camera = nullptr;
    // A missing camera is not reported as a failure: the result stays true, unlike with a stopped
    // manager.
    EXPECT_TRUE(UpdateEffects(1.0f));
    EXPECT_EQ(e->time, 0.0f);
    e->finished = 1;
    UpdateEffects(1.0f);
    EXPECT_EQ(Live(), 0u) << "still swept";

    mng->m_camera = &camera;
    pel::CTPeater* out = Start(*mng, "spark");
    const int32_t id = out->id;
    // Out of the list, the manager keeps its instances, but updates, searches by id and kills no
    // longer reach them.
    mng->RemoveFromList();
    UpdateEffects(1.0f);
    EXPECT_EQ(out->time, 0.0f);
    EXPECT_EQ(FindEffectById(nullptr, id), nullptr);
    EXPECT_FALSE(KillEffect(nullptr, out));
    // The refused kill left no mark on the instance, or the next update would sweep it instead of
    // advancing it.
    mng->AddToList();
    UpdateEffects(1.0f);
    EXPECT_EQ(out->time, 1.0f);
    EXPECT_EQ(FindEffectById(nullptr, id), out);
}

TEST_F(EffectManagers, TheManagerFacesItsCameraAtEveryUpdate)
{
    // Each matrix gets its own value in its own cell, so a mix-up of the two would show. No
    // instance is live, and the manager copies them nonetheless.
    camera.m_fullBillboard(0, 1) = 0.5f;
    camera.m_uprightBillboard(2, 0) = 0.25f;
    UpdateEffects(1.0f);
    EXPECT_EQ(mng->m_billboard, camera.m_fullBillboard);
    EXPECT_EQ(mng->m_uprightBillboard, camera.m_uprightBillboard);
}

// The instance's user word carries the address of the test's counter, and the cast turns it back
// into a pointer.
void CountDestroyed(pel::CTPeater*, uint64_t word) { ++*reinterpret_cast<int*>(word); }

TEST_F(EffectManagers, SweptInstancesRunTheirCallbackAndTeardownRunsNone)
{
    int destroyed = 0;
    pel::CTPeater* swept = Start(*mng, "spark");
    swept->destroyCallback = &CountDestroyed;
    swept->userWord = reinterpret_cast<uint64_t>(&destroyed);
    swept->finished = 1;
    UpdateEffects(1.0f);
    EXPECT_EQ(destroyed, 1);

    pel::CTPeater* kept = Start(*mng, "spark");
    kept->destroyCallback = &CountDestroyed;
    kept->userWord = reinterpret_cast<uint64_t>(&destroyed);
    // This parent belongs to the test and not to the manager, so it is still there to be looked at
    // after the teardown.
    pel::CTPeater outside(nullptr);
    CEffectMng::CreateChildEffect(mng.get(), 0, &outside);
    EXPECT_EQ(outside.liveChildren, 1);
    // An unstarted instance outlives its manager and is still its creator's.
    auto unstarted = std::unique_ptr<pel::CTPeater>(CreateEffect(mng.get(), FindEffectResource("spark")));
    mng.reset();
    // The count stays at the 1 from the swept instance: kept had the same callback, but the
    // teardown destroys it without calling it.
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(outside.liveChildren, 1) << "the parent is not touched";
    // The dying manager clears this pointer, so the surviving instance does not keep the address
    // of a destroyed manager.
    EXPECT_EQ(unstarted->manager, nullptr);
    StartEffect(nullptr, unstarted.get());
    EXPECT_EQ(unstarted->awaitingStart, 1) << "nowhere to go";
    // The teardown destroyed the child without counting it off, so the count is set back by hand
    // before the parent itself goes.
    outside.liveChildren = 0;
}

} // namespace
