// The harvest game's pull rules, press by press.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/minigame/dwarfharvestrules.h"
#include "sys/sound/soundids.h"

namespace dwarfharvesttest {

using namespace dwarfgame;

// Plays the pull rules frame by frame and keeps the speeds, motions and sounds they cue, in order,
// for the tests to look through. The cues of BeforePlay and StartPlay are dropped, so the lists
// begin with the first frame.
struct PullDriver {
    PullDriver()
    {
        rules.BeforePlay();
        rules.StartPlay();
        rules.cues.Clear();
    }
    // One play frame: the dwarf, then the pull.
    void Frame(bool press)
    {
        // With the dwarf stepped before the pull, whatever a press changes in UpdatePull reaches
        // UpdateDwarf one frame later.
        rules.UpdateDwarf();
        rules.UpdatePull(press);
        for (const DwarfCue& c : rules.cues.dwarf) {
            if (c.kind == DwarfCue::kSpeed) speeds.push_back(c.speed);
            if (c.kind == DwarfCue::kPlay) motions.push_back(c.motion);
        }
        for (uint32_t s : rules.onceSounds) sounds.push_back(s);
        rules.onceSounds.clear();
        rules.cues.Clear();
    }
    // Presses `gaps[i]` frames apart, the first press right away.
    void Presses(const std::vector<int>& gaps)
    {
        // A gap of 13 is twelve quiet frames and a press on the thirteenth; a gap of 1 presses at
        // once.
        for (int gap : gaps) {
            for (int i = 1; i < gap; ++i) Frame(false);
            Frame(true);
        }
    }
    void Wait(int frames)
    {
        for (int i = 0; i < frames; ++i) Frame(false);
    }
    HarvestRules rules;
    std::vector<float> speeds;
    std::vector<int32_t> motions;
    std::vector<uint32_t> sounds;
};

std::vector<int> DwfGaps(int count, int gap)
{
    std::vector<int> gaps(static_cast<size_t>(count), gap);
    // The first press needs no wait, so DwfGaps(20, 13) is a 1 and nineteen 13s. `count` must be
    // at least 1.
    gaps[0] = 1;
    return gaps;
}

TEST(DwarfHarvestRules, PressesThirteenFramesApartNeverRaiseTheStrengthAndEveryCropSucceeds)
{
    PullDriver d;
    int maxStrength = 0;
    for (int crop = 0; crop < 3; ++crop) {
        for (int gap : DwfGaps(20, 13)) {
            d.Wait(gap - 1);
            d.Frame(true);
            maxStrength = std::max(maxStrength, d.rules.GetStrength());
        }
        EXPECT_EQ(d.rules.GetPullStep(), 1);
        d.Wait(60);
        EXPECT_EQ(d.rules.GetPullStep(), 0);
    }
    EXPECT_EQ(maxStrength, 0);
    EXPECT_EQ(d.rules.GetSuccesses(), 3);
    EXPECT_EQ(d.rules.GetFailures(), 0);
}

TEST(DwarfHarvestRules, ACropIsLostOnlyWithStrengthThreeAtItsNineteenthPress)
{
    struct Case {
        const char* name;
        std::vector<int> gaps;
        bool lost;
    };
    // 18 judged intervals before the 19th press; strength 3 takes 15 fast
    // ones, three runs of five.
    std::vector<int> allFast = DwfGaps(20, 5);
    std::vector<int> fifteenFast = DwfGaps(20, 5);
    // gaps[i] is the wait before press i + 1, and indexes 1 to 18 are judged. Here 1 to 15 bring
    // the strength to 3, and the three slow ones take it down again in time.
    fifteenFast[16] = fifteenFast[17] = fifteenFast[18] = 13;
    // Two slow presses after fifteen fast ones leave the strength at 3.
    std::vector<int> twoSlow = DwfGaps(20, 5);
    twoSlow[16] = twoSlow[17] = 13;
    // Sixteen fast presses, but the third run is broken twice.
    std::vector<int> brokenRun = DwfGaps(20, 5);
    // Slow at 12 and 17 leaves fast runs of eleven, four and one. Eleven hold two full fives, so
    // the strength stops at 2.
    brokenRun[12] = brokenRun[17] = 13;
    // The fast presses come after the 19th press.
    std::vector<int> lateFast = DwfGaps(20, 13);
    lateFast[19] = 2;
    const Case cases[] = {{"all fast", allFast, true},
                          {"fifteen fast then three slow", fifteenFast, false},
                          {"fifteen fast then two slow", twoSlow, true},
                          {"a run broken", brokenRun, false},
                          {"fast only at the last press", lateFast, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PullDriver d;
        for (size_t i = 0; i + 1 < c.gaps.size(); ++i) {
            d.Wait(c.gaps[i] - 1);
            d.Frame(true);
        }
        EXPECT_EQ(d.rules.GetPresses(), 19);
        d.Wait(c.gaps.back() - 1);
        d.Frame(true);
        EXPECT_EQ(d.rules.GetFailures(), c.lost ? 1 : 0);
        EXPECT_EQ(d.rules.GetSuccesses(), c.lost ? 0 : 1);
        EXPECT_EQ(d.sounds.back(), c.lost ? SE_WARNING : SE_SUCCESS);
        EXPECT_TRUE(d.rules.stopAll);
    }
}

TEST(DwarfHarvestRules, TheFirstPressOfACropIsNotJudgedAndKeepsTheIntervalRunning)
{
    PullDriver d;
    d.Wait(5);
    d.Frame(true);
    EXPECT_EQ(d.rules.GetPresses(), 1);
    EXPECT_EQ(d.rules.GetLastInterval(), 0);
    // Five quiet frames and the press itself make 6, and the press does not set the count back.
    // Two more quiet frames bring it to 8, which the second press reads before its own frame is
    // added.
    EXPECT_EQ(d.rules.GetInterval(), 6);
    d.Wait(2);
    d.Frame(true);
    EXPECT_EQ(d.rules.GetLastInterval(), 8);
}

TEST(DwarfHarvestRules, ThirtyQuietFramesEndTheSpellAndKeepTheCropsCount)
{
    PullDriver d;
    d.Presses(DwfGaps(6, 5));
    EXPECT_EQ(d.rules.GetStrength(), 1);
    d.Wait(29);
    EXPECT_TRUE(d.rules.IsPressing());
    d.Wait(1);
    EXPECT_FALSE(d.rules.IsPressing());
    // UpdatePull ended the spell after the dwarf's step, so the idle motion comes one frame later.
    d.Wait(1);
    // The dwarf goes back to its idle motion when the spell ends.
    EXPECT_EQ(d.motions.back(), HarvestRules::kMotionIdle);
    EXPECT_EQ(d.rules.dwarf.actionCounter, 0);
    d.Frame(true);
    EXPECT_EQ(d.rules.GetPresses(), 7);
    EXPECT_EQ(d.rules.GetStrength(), 1);
    EXPECT_EQ(d.motions.back(), HarvestRules::kMotionPull);
}

TEST(DwarfHarvestRules, ThePullSpeedIsTwoAtNineFramesOrLessAndOneAtTwentyOrMore)
{
    struct Case {
        uint8_t interval;
        float speed;
    };
    // Between the two ends the speed falls in a straight line over eleven frames: at 14 it is 1 +
    // (20 - 14) / 11.
    for (const Case c : {Case{0, 2.0f}, Case{9, 2.0f}, Case{14, 1.0f + 6.0f / 11.0f}, Case{20, 1.0f}, Case{200, 1.0f}}) {
        EXPECT_FLOAT_EQ(HarvestRules::PullSpeed(c.interval), c.speed) << int(c.interval);
    }
    PullDriver d;
    d.Presses({1, 4});
    d.Frame(false);
    ASSERT_FALSE(d.speeds.empty());
    EXPECT_FLOAT_EQ(d.speeds.back(), 2.0f);
}

TEST(DwarfHarvestRules, AWaitLongerThanTheCounterStillReadsAsSlow)
{
    PullDriver d;
    d.Presses(DwfGaps(6, 5));
    ASSERT_EQ(d.rules.GetStrength(), 1);
    // Three presses 300 frames apart: three slow ones take the strength off.
    d.Presses({300, 300, 300});
    EXPECT_EQ(d.rules.GetStrength(), 0);
    // The count stops at 255; wrapped round, it would read 300 - 256 = 44.
    EXPECT_EQ(d.rules.GetLastInterval(), 255);
}

TEST(DwarfHarvestRules, TheFieldCropRegrowsAfterAGoodPullAndScoresNeverGoBelowZero)
{
    PullDriver d;
    d.Presses(DwfGaps(20, 13));
    ASSERT_EQ(d.rules.GetPullStep(), 1);
    // 21 frames after the pull the new crop is at a tenth of its size and hidden, at 47 it is
    // shown, and at 60 it is full-grown.
    d.Wait(21);
    EXPECT_FLOAT_EQ(d.rules.GetRegrowScale(), 0.1f);
    EXPECT_FALSE(d.rules.IsFieldCropShown());
    d.Wait(26);
    EXPECT_TRUE(d.rules.IsFieldCropShown());
    d.Wait(13);
    EXPECT_FLOAT_EQ(d.rules.GetRegrowScale(), 1.0f);
    EXPECT_EQ(std::count(d.motions.begin(), d.motions.end(), HarvestRules::kMotionPulled), 1);

    // Failures are taken from successes: 2 - 5 would be -3 and is held at 0.
    d.rules.SetCounts(2, 5);
    EXPECT_EQ(d.rules.Score(), 0);
    d.rules.SetCounts(5, 2);
    EXPECT_EQ(d.rules.Score(), 3);
}

TEST(DwarfHarvestRules, ACropUnfinishedAtTheEndCountsNeitherWay)
{
    PullDriver d;
    d.Presses(DwfGaps(15, 5));
    // Fifteen presses are short of the twenty a crop takes. BeforePlay drops the started pull and
    // puts the crop back in the field.
    d.rules.BeforePlay();
    EXPECT_EQ(d.rules.GetSuccesses(), 0);
    EXPECT_EQ(d.rules.GetFailures(), 0);
    EXPECT_TRUE(d.rules.IsFieldCropShown());
    EXPECT_FALSE(d.rules.IsHeldCropShown());
}

} // namespace dwarfharvesttest
