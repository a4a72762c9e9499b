/*
 * Builds a whole new game from the entry texts and checks that names, birthday and starting farm
 * reach the shared game data.
 */
#include <gtest/gtest.h>

#include "geom/mathkit.h"
#include "rules/scenes/farmmain.h"
#include "rules/state/rulesmode.h"

namespace {

TEST(FarmMainEntryTest, TheEntryTextsBuildANewGame)
{
    // The rules mode and the random state are global, so both are saved here and put back at the
    // end.
    const int32_t mode = FARMMAIN::GetRulesModeOption();
    FARMMAIN::SetRulesModeOption(1);
    RandomState saved{};
    GetRandomState(saved);
    {
        FARMMAIN::FarmMain main(u"Hill Farm", u"Robin", FARMMAIN::SeasonDay{2, 3}, u"Pochi");
        ASSERT_EQ(FARMMAIN::FarmMain::GetInstance(), &main);
        FARMMAIN::FarmMainData* d = main.GetFarmMainData();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(main.GetPlayer().GetFarmMainData(), d);
        EXPECT_EQ(d->farm.farmName.Get(), u"Hill Farm");
        EXPECT_EQ(d->player.GetName(), u"Robin");
        EXPECT_EQ(d->player.GetBirthday().season, 2);
        EXPECT_EQ(d->player.GetBirthday().day, 3);
        EXPECT_NE(d->linkId, 0u);
        EXPECT_EQ(d->farm.house.GetShelfLevel(), 1);
        EXPECT_EQ(d->farm.TileAt(41, 23).kind, 23u);
    }
    // The inner block has destroyed the game by now, which must also clear the instance.
    EXPECT_EQ(FARMMAIN::FarmMain::GetInstance(), nullptr);
    SetRandomState(saved);
    FARMMAIN::SetRulesModeOption(mode);
}

} // namespace
