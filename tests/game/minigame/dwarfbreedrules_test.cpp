// The breeding game's rules, frame by frame with scripted draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/minigame/dwarfbreedrules.h"
#include "sys/sound/soundids.h"

namespace dwarfbreedtest {

using namespace dwarfgame;
using Hen = BreedRules::HenState;

// Plays the rules without the game around them: a constant stands in for the random draw, and the
// sounds of all frames are gathered in `sounds`, since the cues themselves last one frame here.
struct BreedDriver {
    // The lambda reads `nextDraw` when it is called, and `rules` is built before that member, so
    // the starting calls wait for the body, where both are ready.
    explicit BreedDriver(int draw = 0) : rules([this] { return nextDraw; }), nextDraw(draw)
    {
        rules.Reset();
        rules.BeforePlay();
        rules.StartPlay();
        // Drops any cues of the start, so that the counts cover play frames alone.
        rules.cues.Clear();
    }
    // One play frame in the game's order: input, hens, dwarf.
    void Frame(bool serve = false, Eigen::Vector2f stick = Eigen::Vector2f::Zero())
    {
        rules.Input(serve, stick);
        rules.UpdateHens();
        rules.UpdateDwarf();
        for (uint32_t s : rules.cues.sounds) sounds.push_back(s);
        // Without this, a sound would be gathered again on the next frame.
        rules.cues.Clear();
    }
    size_t Count(uint32_t se) const { return static_cast<size_t>(std::count(sounds.begin(), sounds.end(), se)); }

    BreedRules rules;
    int nextDraw = 0;
    std::vector<uint32_t> sounds;
};

TEST(DwarfBreedRules, ADrawOfZeroWaitsOneHundredEightyFramesAndTheHighestTwoHundredSixtyNine)
{
    // The period is 180 plus the draw scaled to 90: 16384 * 90 / 32768 = 45 gives 225, and 32767
    // falls just short of 90, giving 269.
    for (auto [draw, period] : {std::pair{0, 180}, std::pair{32767, 269}, std::pair{16384, 225}}) {
        BreedDriver d(draw);
        d.Frame();
        EXPECT_EQ(d.rules.GetStation(0).period, period);
        // Half the period idle, then waiting with the dish emptied.
        for (int i = 1; i < period / 2; ++i) d.Frame();
        EXPECT_EQ(d.rules.GetStation(0).hen, Hen::kWaiting);
        EXPECT_EQ(d.rules.GetStation(0).dish, BreedRules::kEmptied);
    }
}

TEST(DwarfBreedRules, AServeBlocksThirtyOneFramesAndTheNextIsTakenOnTheSecondFrameAfterItEnds)
{
    BreedDriver d;
    d.Frame();
    d.Frame(true);
    EXPECT_EQ(d.rules.dwarf.actionState, 3);
    int frame = 0;
    int ended = -1;
    int taken = -1;
    while (taken < 0 && frame < 100) {
        ++frame;
        // The serve button is held, so state 3 alone could be the old serve still running. A
        // counter of 0 before the frame shows that the earlier action had ended.
        const int before = d.rules.dwarf.actionCounter;
        d.Frame(true);
        if (ended < 0 && d.rules.dwarf.actionState == 0) ended = frame;
        if (before == 0 && d.rules.dwarf.actionState == 3) taken = frame;
    }
    // Counted after the serve's own frame, which makes the blocked frames 31 in all.
    EXPECT_EQ(ended, 30);
    EXPECT_EQ(taken, 32);
}

TEST(DwarfBreedRules, AServeOnAFullDishCostsAMissOnlyWhileItsHenIsIdle)
{
    struct Case {
        int32_t hen;
        uint8_t misses;
        size_t warnings;
    };
    const Case cases[] = {{Hen::kIdle, 1, 1},     {Hen::kWaiting, 0, 0}, {Hen::kReturning, 0, 0},
                          {Hen::kLeaving, 0, 0},  {Hen::kAway, 0, 0},    {Hen::kPausing, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hen);
        BreedDriver d;
        d.rules.GetStation(2).hen = c.hen;
        d.rules.GetStation(2).dish = BreedRules::kFull;
        // Calls Input alone: a full Frame would also update the hens and could move the state
        // under test on. Station 2 is where the dwarf starts.
        d.rules.Input(true, Eigen::Vector2f::Zero());
        EXPECT_EQ(d.rules.GetMisses(), c.misses);
        EXPECT_EQ(static_cast<size_t>(std::count(d.rules.cues.sounds.begin(), d.rules.cues.sounds.end(), SE_WARNING)),
                  c.warnings);
        EXPECT_EQ(d.rules.GetStation(2).hen, c.hen);
        EXPECT_EQ(d.rules.GetStation(2).mood, c.misses != 0 ? BreedRules::kBad : BreedRules::kNoMood);
    }
}

TEST(DwarfBreedRules, AnEmptiedDishServedCountsOneFillWhenTheHenIsIdleAgain)
{
    BreedDriver d;
    for (int i = 0; i < 90; ++i) d.Frame();
    ASSERT_EQ(d.rules.GetStation(2).dish, BreedRules::kEmptied);
    // Input runs before the hens, so one frame both fills the dish and lets the waiting hen eat,
    // go idle and count the fill.
    d.Frame(true);
    EXPECT_EQ(d.rules.GetStation(2).dish, BreedRules::kFull);
    EXPECT_EQ(d.rules.GetFills(), 1);
    EXPECT_EQ(d.Count(SE_THROW), 1u);
    EXPECT_EQ(d.Count(SE_SUCCESS), 1u);
    EXPECT_EQ(d.rules.GetStation(2).hen, Hen::kIdle);
}

TEST(DwarfBreedRules, AHenThatWalksOffCostsOneMissAndServedPausesThreeHundredFramesBeforeItReturns)
{
    BreedDriver d;
    int frames = 0;
    while (d.rules.GetStation(2).hen != Hen::kAway && frames < 1000) {
        d.Frame();
        ++frames;
    }
    // 90 idle, 90 waiting, 56 leaving.
    EXPECT_EQ(frames, 236);
    EXPECT_FLOAT_EQ(d.rules.GetStation(2).distance, 56.0f);
    // The other hens had the same draw and left too, one miss each; 200 more frames show that a
    // hen already away costs nothing further.
    for (int i = 0; i < 200; ++i) d.Frame();
    EXPECT_EQ(d.rules.GetMisses(), 5);
    EXPECT_EQ(d.Count(SE_WARNING), 5u);

    d.Frame(true);
    EXPECT_EQ(d.rules.GetStation(2).hen, Hen::kPausing);
    EXPECT_EQ(d.rules.GetStation(2).dish, BreedRules::kFull);
    // The serve's own frame is the first of the 300.
    for (int i = 0; i < 298; ++i) d.Frame();
    EXPECT_EQ(d.rules.GetStation(2).hen, Hen::kPausing);
    d.Frame();
    EXPECT_EQ(d.rules.GetStation(2).hen, Hen::kReturning);
    for (int i = 0; i < 56; ++i) d.Frame();
    EXPECT_EQ(d.rules.GetStation(2).hen, Hen::kIdle);
    EXPECT_FLOAT_EQ(d.rules.GetStation(2).distance, 0.0f);
    // The fill is checked one frame after the hen is back at idle, and the return must not add a
    // miss.
    d.Frame();
    EXPECT_EQ(d.rules.GetMisses(), 5);
    EXPECT_EQ(d.rules.GetFills(), 1);
}

TEST(DwarfBreedRules, WithoutInputEveryHenEndsAwayAndTheScoreIsZero)
{
    BreedDriver d(12345);
    // The fixed draw gives a period of 213, so the hens are gone within the first 300 frames and
    // the rest of the run must change nothing.
    for (int i = 0; i < 3600; ++i) d.Frame();
    for (int s = 0; s < BreedRules::kStations; ++s) EXPECT_EQ(d.rules.GetStation(s).hen, Hen::kAway);
    EXPECT_EQ(d.rules.GetMisses(), 5);
    EXPECT_EQ(d.rules.Score(), 0);
    EXPECT_LT(d.rules.Score(), BreedingTarget(0));
}

TEST(DwarfBreedRules, CountersAboveNinetyNineShowNinetyNine)
{
    BreedDriver d;
    d.rules.SetCounts(150, 120);
    EXPECT_EQ(d.rules.ShownFills(), 99);
    EXPECT_EQ(d.rules.ShownMisses(), 99);
    // The score uses the real counts, 150 - 120 = 30, not the shown ones, which would give 0. Only
    // the result is held to 0 to 99, so 230 becomes 99 and -17 becomes 0.
    EXPECT_EQ(d.rules.Score(), 30);
    d.rules.SetCounts(250, 20);
    EXPECT_EQ(d.rules.Score(), 99);
    d.rules.SetCounts(3, 20);
    EXPECT_EQ(d.rules.Score(), 0);
}

TEST(DwarfBreedRules, TheStickWalksBetweenStationsAndStopsAtTheEnds)
{
    BreedDriver d;
    d.Frame();
    // Two moves of eight frames lead from column 2 to 4; the remaining frames push against the
    // end.
    for (int i = 0; i < 40; ++i) d.Frame(false, {0.0f, 1.0f});
    EXPECT_EQ(d.rules.dwarf.column, 4);
    EXPECT_EQ(d.rules.StationUnderDwarf(), 4);
    // A move asks for eight frames.
    d.Frame(false, {0.0f, -1.0f});
    EXPECT_TRUE(d.rules.dwarf.moving);
    // The stick is at rest here, so a move once begun runs to its end by itself.
    for (int i = 0; i < 7; ++i) d.Frame();
    EXPECT_EQ(d.rules.dwarf.column, 3);
    // A weak or mostly vertical stick does not move.
    d.Frame(false, {0.0f, 0.9f});
    d.Frame(false, {1.0f, 0.99f});
    // One check covers both sticks, because a move begun by the first would still be under way a
    // frame later.
    EXPECT_FALSE(d.rules.dwarf.moving);
}

} // namespace dwarfbreedtest
