// The watering game's rules: the draws, the demonstration, the dwarf
// walked over the field frame by frame and the waterings.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <vector>

#include "game/minigame/dwarfwaterrules.h"
#include "sys/sound/soundids.h"

namespace dwarfwatertest {

using namespace dwarfgame;

// Walks the dwarf through the watering rules with scripted draws. `rules` is declared before
// `draws`, so the draw function must not be called until the queue has been constructed as well;
// the tests take their draws through NewRound.
struct WaterDriver {
    explicit WaterDriver(int level, std::deque<int> draws = {})
        : rules([this] {
              // An empty queue draws 0, the lowest plot still left.
              if (this->draws.empty()) return 0;
              const int r = this->draws.front();
              this->draws.pop_front();
              return r;
          }),
          draws(std::move(draws))
    {
        rules.SetLevel(level);
        rules.ResetPlots();
        rules.BeforePlay();
    }
    // A round drawn and demonstrated, the fades done at once; the dwarf on
    // the centre plot.
    void Demonstrate()
    {
        rules.NewRound();
        int frames = 0;
        // All the work is in the condition: each call is one frame of the demonstration, with true
        // standing for a finished fade. The bound keeps a demonstration that does not end from
        // hanging the test.
        while (rules.Demonstrate(true) != WaterRules::kCountdown && frames++ < 10000) {
        }
        rules.cues.Clear();
        Frame();
    }
    void Frame(Eigen::Vector2f stick = Eigen::Vector2f::Zero(), bool press = false)
    {
        rules.Input(stick, press);
        rules.UpdateDwarf(true);
        for (uint32_t s : rules.cues.sounds) sounds.push_back(s);
        rules.cues.Clear();
        // Cleared after each frame like the cues, so a request does not carry over into the next
        // one.
        rules.savePose = rules.restorePose = rules.sparkleAtDwarf = false;
    }
    // Walks to `plot`, waters it and waits for the dwarf to be free.
    void WaterPlot(int plot)
    {
        const int row = plot / 5;
        const int column = plot % 5;
        int frames = 0;
        while ((rules.dwarf.column != column || rules.dwarf.row != row || !rules.dwarf.IsFree() ||
                !rules.dwarf.idleShown) &&
               frames++ < 1000) {
            Eigen::Vector2f stick = Eigen::Vector2f::Zero();
            if (rules.dwarf.IsFree()) {
                if (rules.dwarf.row != row) {
                    // The stick's first part changes the row and its second the column, with
                    // positive values raising the number. From the centre plot 12 to plot 0 it is
                    // -1 on the first until row 0, then -1 on the second until column 0.
                    stick = {rules.dwarf.row < row ? 1.0f : -1.0f, 0.0f};
                } else if (rules.dwarf.column != column) {
                    stick = {0.0f, rules.dwarf.column < column ? 1.0f : -1.0f};
                }
            }
            Frame(stick);
        }
        Frame({0, 0}, true);
        frames = 0;
        while (!rules.dwarf.IsFree() && frames++ < 1000) Frame();
    }
    int Entry(int k) const { return rules.GetEntry(k).plot; }

    WaterRules rules;
    std::deque<int> draws;
    std::vector<uint32_t> sounds;
};

TEST(DwarfWaterRules, TheLevelTableFollowsTheCounterBands)
{
    EXPECT_EQ(WaterLevelOf(0).plots, 3);
    // Three plots in each of three rounds.
    EXPECT_EQ(WaterLevelOf(0).target, 9);
    EXPECT_EQ(WaterLevelOf(3).showFrames, 50);
    EXPECT_EQ(WaterLevelOf(7).plots, 10);
    EXPECT_EQ(WaterLevelOf(7).pauseFrames, 30);
    EXPECT_EQ(WaterLevelOf(12).target, 30);
}

TEST(DwarfWaterRules, EachDrawTakesThePlotOfItsRankAmongThoseLeft)
{
    struct Case {
        int level;
        std::deque<int> draws;
        std::vector<int> plots;
    };
    // A draw is taken modulo the plots left. In the last case 30 % 25 is 5 and 0 is 0; 32767 % 23
    // is 15, which is plot 17 once 0 and 5 are gone, and 1 % 22 is 1, plot 2.
    const Case cases[] = {
        {0, {0, 0, 0}, {0, 1, 2}},
        {0, {24, 23, 22}, {24, 23, 22}},
        {0, {5, 5, 5}, {5, 6, 7}},
        {1, {30, 0, 32767, 1}, {5, 0, 17, 2}},
    };
    for (const Case& c : cases) {
        WaterDriver d(c.level, c.draws);
        d.rules.NewRound();
        for (size_t k = 0; k < c.plots.size(); ++k) EXPECT_EQ(d.Entry(int(k)), c.plots[k]) << k;
    }
}

TEST(DwarfWaterRules, TheDemonstrationWetsEachPlotInTurnAndThenFadesTwice)
{
    WaterDriver d(0, {7, 0, 0});
    d.rules.NewRound();
    std::vector<int> sparkles;
    std::vector<int32_t> fades;
    int frames = 0;
    // The fade counts as unfinished for the first 400 frames, so the demonstration has to wait
    // there without asking for the same fade twice.
    while (d.rules.Demonstrate(frames > 400) != WaterRules::kCountdown && frames < 1000) {
        ++frames;
        if (d.rules.sparklePlot >= 0) sparkles.push_back(d.rules.sparklePlot);
        if (d.rules.fade != WaterRules::kNoFade) fades.push_back(d.rules.fade);
        d.rules.sparklePlot = -1;
        d.rules.fade = WaterRules::kNoFade;
        if (frames == 22) {
            EXPECT_TRUE(d.rules.GetPlot(7).wet);
        }
    }
    EXPECT_EQ(sparkles, (std::vector<int>{7, 0, 1}));
    EXPECT_EQ(fades, (std::vector<int32_t>{6, 7}));
    // Reset for play, the dwarf on the centre plot.
    EXPECT_TRUE(d.rules.GetPlot(7).dry);
    // Plot 12 is row 2, column 2 of the five by five field.
    EXPECT_EQ(d.rules.PlotUnderDwarf(), 12);
    EXPECT_FALSE(d.rules.dwarf.locked);
}

TEST(DwarfWaterRules, InOrderWithoutAMissGivesTwiceThePlotsAndAnyOrderReachesTheTarget)
{
    for (bool inOrder : {true, false}) {
        SCOPED_TRACE(inOrder);
        WaterDriver d(1, {3, 9, 1, 14, 0, 20, 2, 6, 12, 11, 10, 4});
        int correct = 0;
        for (int round = 0; round < 3; ++round) {
            d.Demonstrate();
            const int n = d.rules.PlotsPerRound();
            for (int k = 0; k < n; ++k) {
                ASSERT_FALSE(d.rules.RoundDone(false));
                d.WaterPlot(d.Entry(inOrder ? k : n - 1 - k));
            }
            EXPECT_TRUE(d.rules.RoundDone(false));
            correct += n;
            EXPECT_EQ(d.rules.GetCorrect(), correct);
            EXPECT_EQ(d.rules.GetMisses(), 0);
            // Sprouts only on a perfect round.
            int sprouts = 0;
            for (int p = 0; p < WaterRules::kPlots; ++p) sprouts += d.rules.GetPlot(p).sprout ? 1 : 0;
            EXPECT_EQ(sprouts, inOrder ? n : 0);
            d.rules.ResetPlots();
            d.rules.BeforePlay();
        }
        const int n = d.rules.PlotsPerRound();
        if (inOrder) {
            EXPECT_EQ(d.rules.GetBonus(), 3 * n);
            EXPECT_EQ(d.rules.Score(), 6 * n);
        } else {
            // Backwards, each plot still counts as right. With an odd number of plots the middle
            // one also comes at its own place and earns a bonus, so the score may be above 3 * n.
            EXPECT_GE(d.rules.Score(), 3 * n);
        }
    }
}

TEST(DwarfWaterRules, WateringAPlotTwiceIsAMissAndAfterAMissNoBonusNorSprout)
{
    // Draws of 10 give plots 10, 11 and 12, since each plot taken moves the next one into its
    // rank.
    WaterDriver d(0, {10, 10, 10});
    d.Demonstrate();
    ASSERT_EQ(d.Entry(0), 10);
    d.WaterPlot(10);
    EXPECT_EQ(d.rules.GetBonus(), 1);
    EXPECT_TRUE(d.rules.GetPlot(10).sprout);
    d.WaterPlot(10);
    EXPECT_EQ(d.rules.GetMisses(), 1);
    EXPECT_TRUE(d.rules.IsMissedRound());
    EXPECT_EQ(std::count(d.sounds.begin(), d.sounds.end(), SE_WARNING), 1);
    // Entry 1 on the third press would not be in order anyway; entry 2 on
    // the fourth is not either: no bonus and no sprout after the miss.
    d.WaterPlot(d.Entry(1));
    d.WaterPlot(d.Entry(2));
    EXPECT_EQ(d.rules.GetBonus(), 1);
    EXPECT_FALSE(d.rules.GetPlot(d.Entry(1)).sprout);
    EXPECT_TRUE(d.rules.GetPlot(d.Entry(1)).wet);
    // Three right plots, one miss, and the one bonus earned before it.
    EXPECT_EQ(d.rules.Score(), 3 - 1 + 1);
}

TEST(DwarfWaterRules, AWateringOutOfOrderStopsTheSproutsButNotALaterBonus)
{
    WaterDriver d(0, {0, 0, 0});
    d.Demonstrate();
    // Entries 0, 1, 2 are plots 0, 1, 2; water 1, 0, then 2 on the third
    // press.
    d.WaterPlot(1);
    d.WaterPlot(0);
    EXPECT_EQ(d.rules.GetBonus(), 0);
    EXPECT_FALSE(d.rules.IsPerfect());
    EXPECT_FALSE(d.rules.IsMissedRound());
    d.WaterPlot(2);
    // The bonus goes by the place of the press: plot 2 is entry 2 and is watered third. The broken
    // order costs the sprouts of the whole round, even that of a plot watered in its place.
    EXPECT_EQ(d.rules.GetBonus(), 1);
    for (int p : {0, 1, 2}) EXPECT_FALSE(d.rules.GetPlot(p).sprout) << p;
    EXPECT_TRUE(d.rules.RoundDone(false));
}

TEST(DwarfWaterRules, AMissShowsTheMoodIconUntilTheDwarfIsFreeAgain)
{
    WaterDriver d(0, {0, 0, 0});
    d.Demonstrate();
    // The dwarf stands on plot 12, which is not among plots 0, 1 and 2, so the press is a miss.
    d.Frame({0, 0}, true);
    EXPECT_TRUE(d.rules.IsMoodShown());
    EXPECT_EQ(d.rules.GetMisses(), 1);
    for (int i = 0; i < 58; ++i) d.Frame();
    EXPECT_TRUE(d.rules.IsMoodShown());
    d.Frame();
    EXPECT_FALSE(d.rules.IsMoodShown());
    EXPECT_EQ(d.rules.dwarf.actionCounter, 0);
    // One miss and nothing right gives -1; unlike the harvest score, it is not held at 0.
    EXPECT_EQ(d.rules.Score(), -1);
}

TEST(DwarfWaterRules, BetweenRoundsTheNextRoundIsDrawnUntilTheThirdEnds)
{
    WaterDriver d(0);
    d.Demonstrate();
    std::vector<WaterRules::Next> nexts;
    for (int round = 0; round < 3; ++round) {
        d.rules.BeginBetween();
        int frames = 0;
        WaterRules::Next next = WaterRules::kStay;
        // `frames` counts the calls that answered kStay. A round with another after it takes two
        // calls more than the last one, 122 against 120, before it gives its answer.
        while ((next = d.rules.BetweenRounds(true)) == WaterRules::kStay && frames++ < 1000) {
        }
        nexts.push_back(next);
        EXPECT_EQ(frames, round < 2 ? 122 : 120);
    }
    EXPECT_EQ(nexts, (std::vector<WaterRules::Next>{WaterRules::kDemonstrate, WaterRules::kDemonstrate,
                                                    WaterRules::kResult}));
    EXPECT_EQ(d.rules.GetRound(), 3);
}

} // namespace dwarfwatertest
