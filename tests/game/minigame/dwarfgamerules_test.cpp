// The dwarf games' shared rules: the dwarf table, the bands, the clock, the
// walk and the result sheet.
#include <gtest/gtest.h>

#include <vector>

#include "game/minigame/dwarfgamerules.h"
#include "sys/sound/soundids.h"

namespace dwarfgameruletest {

using namespace dwarfgame;

TEST(DwarfFrameRules, JobCountersPickTheBandsOfEachGame)
{
    struct Case {
        int32_t counter;
        int32_t breeding;
        int32_t harvest;
        int32_t level;
    };
    // The rows sit on the edges of the bands: 2 is the last counter of the first band and 3 opens
    // the next. The rows 20 and 31 agree because the last band has no upper end.
    const Case cases[] = {
        {0, 10, 2, 0},  {2, 10, 2, 0},  {3, 15, 3, 1},  {6, 20, 4, 2},  {10, 30, 5, 3},
        {11, 35, 7, 4}, {14, 45, 9, 5}, {17, 55, 10, 6}, {20, 60, 11, 7}, {31, 60, 11, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        EXPECT_EQ(BreedingTarget(c.counter), c.breeding);
        EXPECT_EQ(HarvestTarget(c.counter), c.harvest);
        EXPECT_EQ(WateringLevel(c.counter), c.level);
    }
}

TEST(DwarfFrameRules, AnIdOutsideTheDwarfsPlaysAsTheFirst)
{
    // 45 and 53 lie just outside the valid range of 46 to 52; 0 and -1 show that far and negative
    // ids fall back as well.
    for (int32_t id : {53, 45, 0, -1}) {
        EXPECT_EQ(PlayedDwarf(id), 46);
        EXPECT_EQ(LookOf(id).portrait, 42);
        EXPECT_EQ(LookOf(id).introMessage, 30000049);
        EXPECT_FLOAT_EQ(LookOf(id).tint[2], 1.0f);
    }
    EXPECT_EQ(LookOf(52).portrait, 54);
    EXPECT_EQ(LookOf(52).introMessage, 30000055);
    EXPECT_FLOAT_EQ(LookOf(47).tint[1], 0.49804f);
}

TEST(DwarfFrameRules, TheClockTakesASecondEverySixtiethFrame)
{
    PlayClock clock;
    clock.Start(2);
    for (int i = 0; i < 59; ++i) clock.Tick();
    EXPECT_EQ(clock.secondsLeft, 2);
    clock.Tick();
    EXPECT_EQ(clock.secondsLeft, 1);
    for (int i = 0; i < 60; ++i) clock.Tick();
    EXPECT_TRUE(clock.IsOver());
}

TEST(DwarfFrameRules, TheDirectionBitsStandInForAStickAtRest)
{
    EXPECT_EQ(ReadStick(0.1f, 0.1f, true, 0x20), Eigen::Vector2f(0, 1));
    EXPECT_EQ(ReadStick(0.1f, 0.1f, true, 0x80), Eigen::Vector2f(0, -1));
    EXPECT_EQ(ReadStick(0.1f, 0.1f, true, 0x40), Eigen::Vector2f(1, 0));
    EXPECT_EQ(ReadStick(0.1f, 0.1f, true, 0x10), Eigen::Vector2f(-1, 0));
    // With the flag off the bits are ignored and the raw stick comes back; in the next check a
    // pushed stick wins over the opposite bit.
    EXPECT_EQ(ReadStick(0.1f, 0.1f, false, 0x20), Eigen::Vector2f(0.1f, 0.1f));
    EXPECT_EQ(ReadStick(0.0f, 1.0f, true, 0x80), Eigen::Vector2f(0, 1));
}

TEST(DwarfFrameRules, AMoveTakesEightFramesBetweenStandPoints)
{
    const std::vector<Eigen::Vector3f> points = {{0, 0, 0}, {16, 0, 0}};
    DwarfWalker w;
    w.PutOn(0, 0);
    // With two columns only 0 and 1 exist, so both refusals must leave the dwarf free to begin the
    // valid move.
    EXPECT_FALSE(w.BeginMove(2, 0, 2, 1));
    EXPECT_FALSE(w.BeginMove(-1, 0, 2, 1));
    ASSERT_TRUE(w.BeginMove(1, 0, 2, 1));
    // 16 units over eight frames make 2 per frame. StepMove returns true on the eighth alone,
    // which is also when the column changes.
    for (int i = 1; i < 8; ++i) {
        EXPECT_FALSE(w.StepMove());
        EXPECT_FLOAT_EQ(w.Position(points, 2).x(), 2.0f * i);
    }
    EXPECT_TRUE(w.StepMove());
    EXPECT_EQ(w.column, 1);
    EXPECT_FALSE(w.moving);
    EXPECT_FLOAT_EQ(w.Position(points, 2).x(), 16.0f);
}

// Frames of the sheet until it leaves step 1, pressing the skip each frame
// from `pressFrom` on.
int DwfFramesToJudge(ResultSheet& sheet, int pressFrom, std::vector<uint32_t>* sounds = nullptr)
{
    int frame = 0;
    // The bound keeps a sheet that never leaves step 1 from hanging the test.
    while (sheet.GetStep() == 1 && frame < 10000) {
        ++frame;
        const ResultSheet::Frame f = sheet.Step(frame >= pressFrom);
        if (sounds != nullptr && f.se != 0) sounds->push_back(f.se);
    }
    return frame;
}

TEST(DwarfFrameRules, TheCountUpTicksEveryEleventhFrameAndCannotBeSkippedBeforeFrame121)
{
    // The second line is a deduction, so 20 - 5 gives the 15 of the last line, which is also the
    // score passed to Begin.
    const ResultSheet::Line lines[] = {{11, 20, false}, {12, 5, true}, {14, 15, false}};
    ResultSheet sheet;
    sheet.Begin(lines, 15, 10);
    std::vector<uint32_t> sounds;
    // Pressed from the first frame: the skip is taken on frame 121.
    EXPECT_EQ(DwfFramesToJudge(sheet, 1, &sounds), 121);
    // Ten ticks before it, then every line at its value.
    EXPECT_EQ(sounds.size(), 10u);
    // Frame 121 = 11 * 11 would have brought the eleventh tick; the skip takes its place and fills
    // in the lines still being counted.
    EXPECT_EQ(sheet.Shown(0), 20);
    EXPECT_EQ(sheet.Written(1), -5);
    EXPECT_EQ(sheet.Shown(2), 15);

    sheet.Begin(lines, 15, 10);
    sounds.clear();
    // The press lies beyond the helper's limit of 10000 frames, so the count runs out by itself:
    // 20 + 5 + 15 = 40 ticks.
    const int frames = DwfFramesToJudge(sheet, 100000, &sounds);
    // Forty ticks and one to pass the last line, eleven frames each.
    EXPECT_EQ(frames, 41 * 11);
    // The deduction's 5 ticks sound downwards, the 20 + 15 of the other lines upwards.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), SE_COUNT_DOWN), 5);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), SE_COUNT_UP), 35);
    const ResultSheet::Frame judged = sheet.Step(false);
    EXPECT_TRUE(judged.judged);
    EXPECT_EQ(judged.se, SE_SUCCESS);
    EXPECT_TRUE(sheet.IsSuccess());
    // After the judgement the sheet waits for a press before it reports the result as recorded.
    EXPECT_FALSE(sheet.Step(false).recorded);
    EXPECT_TRUE(sheet.Step(true).recorded);
}

TEST(DwarfFrameRules, ANegativeScoreIsWrittenAndJudgedAsZero)
{
    // 1 + 0 - 4 = -3: the total is written as 0, while the deduction keeps its minus sign.
    const ResultSheet::Line lines[] = {{6, 1, false}, {7, 0, false}, {8, 4, true}, {14, -3, false}};
    ResultSheet sheet;
    sheet.Begin(lines, 0, 9);
    DwfFramesToJudge(sheet, 121);
    EXPECT_EQ(sheet.Written(3), 0);
    EXPECT_EQ(sheet.Written(2), -4);
    const ResultSheet::Frame judged = sheet.Step(false);
    EXPECT_EQ(judged.se, SE_FAILURE);
    EXPECT_FALSE(sheet.IsSuccess());
}

} // namespace dwarfgameruletest
