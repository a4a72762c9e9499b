#include <gtest/gtest.h>

#include "effect/ceffectmng.h"
#include "peb/pebwriter.h"

namespace {

TEST(EffectManagers, FindTheFirstResourceOfANameOverEveryManager)
{
    EXPECT_EQ(FindEffectResource("spark"), nullptr);
    const auto sparkFile = pel::pebw::NamedEffects({"spark"});
    const auto twoSparks = pel::pebw::NamedEffects({"smoke", "spark", "spark"});
    {
        CEffectMng late(sparkFile);
        EXPECT_EQ(FindEffectResource("spark"), late.GetEffects()[0].get());
    }
    CEffectMng first(twoSparks);
    CEffectMng second(sparkFile);
    const CEffectResource* early = FindEffectResource("spark");
    EXPECT_EQ(early, first.GetEffects()[1].get());
    EXPECT_EQ(first.FindResource("spark"), early);
    EXPECT_EQ(FindEffectResource("spar"), nullptr);
    EXPECT_EQ(FindEffectResource("sparks"), nullptr);
}

TEST(EffectManagers, StartedInstancesLiveUntilTheStepAfterTheyAreKilled)
{
    const auto file = pel::pebw::NamedEffects({"spark"});
    CEffectMng mng(file);
    const CEffectResource* spark = mng.FindResource("spark");
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(CreateEffect(&mng, nullptr), nullptr);
    EXPECT_EQ(CreateEffect(nullptr, spark), nullptr);

    pel::CTPeater* a = CreateEffect(&mng, spark);
    pel::CTPeater* b = CreateEffect(&mng, spark);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetResource(), spark);
    EXPECT_EQ(a->visible, 1);
    EXPECT_EQ(mng.GetCreatedCount(), 2u);
    EXPECT_TRUE(mng.GetLiveEffects().empty());

    StartEffect(&mng, a);
    StartEffect(&mng, a); // already live: nothing more
    ASSERT_EQ(mng.GetLiveEffects().size(), 1u);
    EXPECT_EQ(mng.GetLiveEffects()[0].get(), a);
    EXPECT_EQ(a->time, 0.0f);
    a->SetLife(-1);

    mng.UpdateEffects(2.0f);
    EXPECT_EQ(a->time, 2.0f);
    EXPECT_EQ(b->time, 0.0f); // not started, not stepped
    a->finished = 1;
    mng.UpdateEffects(1.0f);
    EXPECT_TRUE(mng.GetLiveEffects().empty());

    CEffectMng other({});
    StartEffect(&other, b); // not the other manager's
    EXPECT_TRUE(other.GetLiveEffects().empty());
    EXPECT_EQ(mng.GetCreatedCount(), 1u);
}

TEST(EffectManagers, AChainHoldsTheInstanceAndItsParents)
{
    pel::CTPeater root(nullptr);
    pel::CTPeater child(nullptr, nullptr, &root);
    pel::CTPeater leaf(nullptr, nullptr, &child);
    pel::CTPeater stranger(nullptr);
    EXPECT_TRUE(leaf.IsInChain(&leaf));
    EXPECT_TRUE(leaf.IsInChain(&child));
    EXPECT_TRUE(leaf.IsInChain(&root));
    EXPECT_FALSE(root.IsInChain(&leaf));
    EXPECT_FALSE(leaf.IsInChain(&stranger));
    EXPECT_FALSE(leaf.IsInChain(nullptr));
}

TEST(EffectManagers, KillingMarksOnlyALiveInstanceOfTheManager)
{
    const auto file = pel::pebw::NamedEffects({"spark"});
    CEffectMng mng(file);
    CEffectMng other(file);
    pel::CTPeater* a = CreateEffect(&mng, mng.FindResource("spark"));
    pel::CTPeater* unstarted = CreateEffect(&mng, mng.FindResource("spark"));
    StartEffect(&mng, a);
    EXPECT_TRUE(IsLiveEffect(&mng, a));
    EXPECT_FALSE(IsLiveEffect(&mng, unstarted));
    EXPECT_FALSE(IsLiveEffect(&other, a));
    EXPECT_FALSE(IsLiveEffect(nullptr, a));

    KillEffect(&other, a);
    KillEffect(&mng, unstarted);
    KillEffect(&mng, nullptr);
    EXPECT_EQ(a->finished, 0);
    EXPECT_EQ(unstarted->finished, 0);
    KillEffect(&mng, a);
    EXPECT_EQ(a->finished, 1);
    mng.UpdateEffects(1.0f);
    EXPECT_FALSE(IsLiveEffect(&mng, a));
    KillEffect(&mng, a); // gone: left alone
}

} // namespace
