/*
 * Drives the free script variable functions, which reach the player of the live game, and one
 * villager penalty that depends on stored variables. A VarsGame is live from construction to
 * destruction; with none alive, reads give 0 and writes are dropped.
 */
#include <gtest/gtest.h>

#include "rules/script/vars/scriptvars.h"
#include "rules/script/vars/varsfixture.h"

using namespace FARMMAIN;
using varstest::VarsGame;

namespace {

TEST(ScriptVarSeam, ReachesThePlayerOfTheLiveMainScene)
{
    EXPECT_EQ(GetScriptVar(300), 0);
    {
        VarsGame g;
        SetScriptVar(300, 1);
        EXPECT_EQ(g.P().GetVar(300), 1);
        EXPECT_EQ(GetScriptVar(300), 1);
        // The write also queues the variable's id as pending.
        EXPECT_EQ(g.D().events.pending, std::vector<uint16_t>{300});
    }
    EXPECT_EQ(GetScriptVarTable(), nullptr);
    EXPECT_EQ(GetScriptVar(300), 0);
    SetScriptVar(300, 5); // nothing to write to
}

TEST(ScriptVarSeam, AReplacedMainSceneLeavesTheNewOneInstalled)
{
    auto first = std::make_unique<VarsGame>();
    VarsGame second;
    second.P().SetVar(17, 9);
    // Destroying the older game must not uninstall the newer one.
    first.reset();
    EXPECT_EQ(GetScriptVar(17), 9);
}

TEST(ScriptVarSeam, DiscardPenaltyFollowsStoredEvents)
{
    struct Case {
        int32_t var521, var524;
        uint32_t lost33, lost34;
    };
    // A 2 in variable 521 costs villager 33 one point of friendship; 524 does the same for
    // villager 34.
    for (const Case c : {Case{0, 0, 0, 0}, Case{2, 0, 1, 0}, Case{0, 2, 0, 1}}) {
        VarsGame g;
        g.P().SetVar(521, c.var521);
        g.P().SetVar(524, c.var524);
        VillagerTable& town = g.D().villagers;
        const uint32_t before33 = town.GetVillager(33)->GetFriendship();
        const uint32_t before34 = town.GetVillager(34)->GetFriendship();
        town.DiscardPenalty({0, 0.0f, 0.0f, 0});
        EXPECT_EQ(before33 - town.GetVillager(33)->GetFriendship(), c.lost33);
        EXPECT_EQ(before34 - town.GetVillager(34)->GetFriendship(), c.lost34);
    }
}

} // namespace
