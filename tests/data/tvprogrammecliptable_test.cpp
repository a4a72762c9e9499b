/*
 * Checks which picture keys each television programme number gives, both from the built-in rows
 * and from rows put in their place. Programme copies the span that the table returns into a
 * vector, and Numbered writes out runs of consecutive keys to compare it with. The rows in use are
 * static state, so a test that swaps them has to put the built ones back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/tvprogrammecliptable.h"

namespace {

std::vector<std::string> Programme(int32_t n)
{
    const std::span<const std::string> keys = TvProgrammeClipTable::GetPictures(n);
    return {keys.begin(), keys.end()};
}

std::vector<std::string> Numbered(const std::string& word, int first, int last)
{
    // Both ends are included: first 13 and last 16 give four keys.
    std::vector<std::string> keys;
    for (int i = first; i <= last; ++i) keys.push_back(word + std::to_string(i));
    return keys;
}

TEST(TvProgrammeClips, TheBuiltRowsAnswerFromTheStart)
{
    size_t total = 0;
    for (int32_t n = 0; n < TvProgrammeClipTable::kProgrammeCount; ++n) {
        EXPECT_FALSE(Programme(n).empty()) << n;
        // Repeats count each time, so programme 5 adds 10 although it shows six different
        // pictures.
        total += Programme(n).size();
    }
    EXPECT_EQ(total, 115u);
    EXPECT_TRUE(Programme(29).empty());
    EXPECT_TRUE(Programme(-1).empty());

    EXPECT_EQ(Programme(0), (std::vector<std::string>{"CARD_COLLECTOR_ACE1_1", "CARD_COLLECTOR_ACE2_2",
                                                      "CARD_COLLECTOR_ACE3_3"}));
    EXPECT_EQ(Programme(1), std::vector<std::string>{"COLORBAR1_1"});
    EXPECT_EQ(Programme(5), (std::vector<std::string>{"FISHING_HOUR1_1", "FISHING_HOUR3_2", "FISHING_HOUR2_3",
                                                      "FISHING_HOUR2_4", "FISHING_HOUR2_3", "FISHING_HOUR2_4",
                                                      "FISHING_HOUR2_3", "FISHING_HOUR2_4", "FISHING_HOUR3_5",
                                                      "FISHING_HOUR3_6"}));
    std::vector<std::string> f314;
    for (const char* episode : {"F_314_1_", "F_314_2_", "F_314_3_"}) {
        for (const std::string& k : Numbered(episode, 1, 5)) f314.push_back(k);
    }
    EXPECT_EQ(Programme(6), f314);
    EXPECT_EQ(Programme(10), Numbered("HERO_CHANGE1_", 1, 3));
    EXPECT_EQ(Programme(18), Programme(20));
    EXPECT_EQ(Programme(20), Numbered("EMERALD_ACADEMY1_", 1, 3));
    EXPECT_EQ(Programme(21), Numbered("WEATHER_FORECAST1_", 1, 4));
    EXPECT_EQ(Programme(24), Numbered("WEATHER_FORECAST1_", 13, 16));
    EXPECT_EQ(Programme(25), Numbered("WEATHER_FORECAST1_", 17, 22));
    // Programme 27 is programme 4 followed by programme 11, in that order.
    std::vector<std::string> both = Programme(4);
    for (const std::string& k : Programme(11)) both.push_back(k);
    EXPECT_EQ(Programme(27), both);
    EXPECT_EQ(Programme(28), Numbered("GODDESS2_", 1, 3));
}

TEST(TvProgrammeClips, AFixtureStandsInUntilAnEmptyOneGivesTheBuiltRowsBack)
{
    const std::vector<std::vector<std::string>> rows = {{"a1_1"}};
    TvProgrammeClipTable::Use(rows);
    EXPECT_EQ(Programme(0), std::vector<std::string>{"a1_1"});
    // The fixture replaces the whole table, not just row 0, so programme 1 is empty until the
    // built rows return.
    EXPECT_TRUE(Programme(1).empty());
    // Without this call later tests in the same process would still see the fixture.
    TvProgrammeClipTable::Use({});
    EXPECT_EQ(Programme(1), std::vector<std::string>{"COLORBAR1_1"});
}

} // namespace
