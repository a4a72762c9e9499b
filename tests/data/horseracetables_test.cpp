/*
 * Pins the horse race data: the stat ranges of each class, the trait chances of each horse and the
 * name message ids. The class table is checked in full. The trait table is sampled, then covered
 * by a range check and a grand total, and the name list is checked at its ends and one inner
 * position.
 */
#include <gtest/gtest.h>

#include <array>
#include <iterator>

#include "data/horseracetables.h"

namespace {

TEST(HorseRaceTables, StatRows)
{
    struct Case {
        size_t row;
        HorseRaceStatRange range;
    };
    const Case cases[] = {
        {0, {50, 250, 25, 250}}, {1, {25, 175, 150, 250}}, {2, {75, 225, 0, 225}}, {3, {75, 200, 25, 250}},
        {4, {0, 70, 0, 250}},    {5, {100, 250, 0, 250}},  {6, {0, 250, 0, 250}},
    };
    ASSERT_EQ(RaceClassTable.size(), std::size(cases));
    for (const Case& c : cases) {
        const HorseRaceStatRange& r = RaceClassTable[c.row];
        EXPECT_EQ(r.speedLow, c.range.speedLow) << c.row;
        EXPECT_EQ(r.speedHigh, c.range.speedHigh) << c.row;
        EXPECT_EQ(r.staminaLow, c.range.staminaLow) << c.row;
        EXPECT_EQ(r.staminaHigh, c.range.staminaHigh) << c.row;
        // A roll takes the draw modulo the width.
        EXPECT_GT(r.speedHigh, r.speedLow) << c.row;
        EXPECT_GT(r.staminaHigh, r.staminaLow) << c.row;
    }
}

TEST(HorseRaceTables, HorseTraits)
{
    struct Case {
        size_t horse;
        std::array<int8_t, 4> traits;
    };
    // The four chances are separate and need not add up to 100: horse 0 has 70 + 80 + 40 + 90 =
    // 280.
    const Case cases[] = {
        {0, {70, 80, 40, 90}}, {3, {85, 85, 85, 85}}, {5, {0, 100, 0, 0}},    {12, {100, 0, 0, 0}},
        {19, {0, 0, 0, 0}},    {25, {0, 0, 100, 0}},  {27, {0, 0, 0, 100}},   {32, {90, 0, 0, 60}},
        {35, {50, 0, 50, 0}},  {39, {60, 10, 40, 80}},
    };
    for (const Case& c : cases) EXPECT_EQ(HorseTraitTable[c.horse], c.traits) << c.horse;
    // Every chance is a percentage, so no horse's sum lowers its speed.
    int total = 0;
    for (const auto& row : HorseTraitTable) {
        for (int8_t t : row) {
            EXPECT_GE(t, 0);
            EXPECT_LE(t, 100);
            total += t;
        }
    }
    // The total covers the horses not sampled above: a change to a single chance anywhere moves
    // it.
    EXPECT_EQ(total, 5820);
}

TEST(HorseRaceTables, NameMessages)
{
    ASSERT_EQ(kHorseNameMessages.size(), 40u);
    // The three ids fit a run of consecutive numbers: 136 + 17 = 153 and 136 + 39 = 175 in the
    // last digits.
    EXPECT_EQ(kHorseNameMessages.front(), 31000136);
    EXPECT_EQ(kHorseNameMessages[17], 31000153);
    EXPECT_EQ(kHorseNameMessages.back(), 31000175);
}

} // namespace
