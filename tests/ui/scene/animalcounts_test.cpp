/*
 * Tests the functions that count barn and coop animals in the live game. They take no arguments
 * and reach the data through the installed game state view, so the fixture installs the view and
 * makes its farm data the live game before counting. The building levels decide how many places
 * are searched.
 */
#include <gtest/gtest.h>

#include <optional>

#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"
#include "rules/state/livegamestateview.h"
#include "ui/scene/animalcounts.h"

namespace {

using FARMMAIN::FarmMainData;

class AnimalCountTest : public ::testing::Test {
protected:
    AnimalCountTest()
    {
        SetGameStateView(&view);
        game.emplace(&data);
    }
    ~AnimalCountTest() override
    {
        // The live game ends before the view is uninstalled, the reverse of the constructor. The
        // view is a member, so the global pointer to it must not remain.
        game.reset();
        SetGameStateView(nullptr);
    }
    // The flag tells the two species of a building apart: cows from sheep in the barn, hens from
    // rabbits in the coop.
    static void Put(FARMMAIN::AnimalSlot& slot, bool kindFlag, int32_t variant, bool pregnant)
    {
        slot.present = 1;
        slot.kindFlag = kindFlag ? 1 : 0;
        slot.record.SetKindA(variant);
        if (pregnant) slot.record.StartPregnancy();
    }
    // Barn: cows in places 0, 9 and 15 (9 pregnant), sheep of variant 0 in
    // 1 and 12 (12 pregnant), of variant 1 in 2 and 8. Coop: hens in 0 and
    // 5, rabbits in 1, 3 (pregnant) and 6 (pregnant).
    void Fill()
    {
        auto& barn = data.farm.barn.slots;
        Put(barn[0], true, 0, false);
        Put(barn[9], true, 2, true);
        Put(barn[15], true, 1, false);
        Put(barn[1], false, 0, false);
        Put(barn[12], false, 0, true);
        Put(barn[2], false, 1, false);
        Put(barn[8], false, 1, false);
        auto& coop = data.farm.coop.slots;
        Put(coop[0], true, 0, false);
        Put(coop[5], true, 0, false);
        Put(coop[1], false, 0, false);
        Put(coop[3], false, 0, true);
        Put(coop[6], false, 0, true);
    }
    struct Counts {
        int cows, sheepA, sheepB, hens, rabbits, pregnantCows, pregnantSheepA, pregnantSheepB, pregnantRabbits;
        bool nest;
        bool operator==(const Counts&) const = default;
    };
    static Counts Read()
    {
        // The order must match the fields of Counts, since the values are assigned by position.
        return {CountBarnCows(),      CountBarnSheepA(),     CountBarnSheepB(),     CountCoopHens(),
                CountCoopRabbits(),   CountPregnantCows(),   CountPregnantSheepA(), CountPregnantSheepB(),
                CountPregnantRabbits(), HasCoopNestFlag()};
    }

    FarmMainData data;
    FARMMAIN::LiveGameStateView view;
    std::optional<FARMMAIN::ScopedLiveGame> game;
};

TEST_F(AnimalCountTest, TheLevelsChooseThePlacesCounted)
{
    Fill();
    data.farm.barn.level = 1;
    // Hen 5 and rabbit 6 lie beyond the first four places, which leaves one hen, two rabbits and
    // one pregnant rabbit.
    data.farm.coop.level = 0;
    // Barn over 16 places, coop over its first 4.
    EXPECT_EQ(Read(), (Counts{3, 2, 2, 1, 2, 1, 1, 0, 1, false}));
    data.farm.barn.level = 0;
    data.farm.coop.level = 1;
    // Barn over 8 places: cow 0, sheep 1 and 2; coop over 8.
    EXPECT_EQ(Read(), (Counts{1, 1, 1, 2, 3, 0, 0, 0, 2, false}));
    // A level past the places counts the places there are.
    data.farm.barn.level = 7;
    // The largest unsigned level, so any arithmetic that adds to it before limiting it would wrap
    // round.
    data.farm.coop.level = 0xFFFFFFFFu;
    EXPECT_EQ(Read(), (Counts{3, 2, 2, 2, 3, 1, 1, 0, 2, false}));
}

TEST_F(AnimalCountTest, TheNestFlagIsTheIncubatorsEgg)
{
    EXPECT_FALSE(HasCoopNestFlag());
    data.farm.coop.FillNest(0);
    EXPECT_TRUE(HasCoopNestFlag());
}

TEST_F(AnimalCountTest, WithoutAGameEveryCountIsZero)
{
    Fill();
    data.farm.coop.FillNest(0);
    data.farm.barn.level = 1;
    // The data is still filled, so zeros prove that the counts depend on the live game.
    game.reset();
    EXPECT_EQ(Read(), (Counts{0, 0, 0, 0, 0, 0, 0, 0, 0, false}));
    // A second kind of absence: no view at all, rather than a view without a game.
    SetGameStateView(nullptr);
    EXPECT_EQ(Read(), (Counts{0, 0, 0, 0, 0, 0, 0, 0, 0, false}));
}

} // namespace
