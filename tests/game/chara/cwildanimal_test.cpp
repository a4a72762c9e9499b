/*
 * Checks that hiding a wild creature stops both its state step and its drawing until it is shown
 * again, and which codes count as wild.
 */
#include <gtest/gtest.h>

#include "game/chara/cwildanimal.h"

namespace {

class SteppedCreature : public CWildAnimal {
public:
    int steps = 0;

protected:
    // Stands in for the creature's behaviour, so the count shows whether Update got as far as the
    // state.
    void RunState(float) override { ++steps; }
};

TEST(CWildAnimal, AHiddenCreatureNeitherStepsNorDraws)
{
    SteppedCreature creature;
    EXPECT_TRUE(creature.IsDrawn());
    creature.Update(0.016f);
    EXPECT_EQ(creature.steps, 1);
    creature.SetHidden(true);
    creature.Update(0.016f);
    EXPECT_EQ(creature.steps, 1);
    EXPECT_FALSE(creature.IsDrawn());
    creature.SetHidden(false);
    creature.Update(0.016f);
    EXPECT_EQ(creature.steps, 2);
}

TEST(CWildAnimal, TheWildCodesAre83To87)
{
    EXPECT_FALSE(CWildAnimal::IsWildCode(82));
    EXPECT_TRUE(CWildAnimal::IsWildCode(83));
    EXPECT_TRUE(CWildAnimal::IsWildCode(87));
    EXPECT_FALSE(CWildAnimal::IsWildCode(88));
}

} // namespace
