/*
 * Runs the Sprinkle minigame phase by phase and checks its rounds, clock, controls, scoring marks
 * and sprite list. A test usually builds a SceneDriver with a frame budget, scripts keys by frame
 * number, sets the scene's body up and calls its Run methods inside the driver. A per-frame hook
 * records what passes, and the body's fields and the driver's sound log are checked afterwards.
 * Phases called directly rely on the set-up done before them, so the order of those calls matters.
 * Expected frame numbers count from 1, and the first scripted key usually falls on frame 2.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "rules/runtime/keyrecord.h"
#include "rules/scenes/minigame/sprinklefixture.h"
#include "sys/sound/soundids.h"
#include "sys/string/numbertext.h"
#include "sys/string/strconv.h"

using scenetest::SceneDriver;
using scenetest::SceneRun;
using SprinkleBody = Sprinkle::Implement;

namespace {

// Holds what each scene needs around it. The members are built before the test body and destroyed
// after it, so the sprite files and the random source outlast the scenes made there. With the
// source fixed at 0, each draw gives its lowest result unless a test installs another source.
class SprinkleTest : public ::testing::Test {
protected:
    // Plays from the start of a round's play with the targets `shown`.
    static SceneRun Play(SceneDriver& driver, Sprinkle& scene, const std::vector<int>& shown)
    {
        SprinkleBody& b = scene.GetBody();
        return driver.Run([&b, &shown] {
            sprinkletest::SetUpPlay(b, shown);
            b.RunPlay();
            return nullptr;
        });
    }

    sprinkletest::Fixtures fixtures;
    minigametest::RandSourceScope rand{[] { return uint16_t{0}; }};
};

// Frames on which the dwarf began a watering or a miss.
struct SprinkleActs {
    std::vector<int> waterings;
    std::vector<int> misses;
    int32_t last = SprinkleBody::kFaceUp;
    // Compares with the state seen on the previous frame, so an act lasting 59 frames is recorded
    // once, on the frame it begins. It has to be called on every frame: were the frames between
    // two waterings skipped, the second would look like a continuation of the first.
    void See(const SprinkleBody& b, int frame)
    {
        if (b.dwarfState != last) {
            if (b.dwarfState == SprinkleBody::kWater) waterings.push_back(frame);
            if (b.dwarfState == SprinkleBody::kMiss) misses.push_back(frame);
        }
        last = b.dwarfState;
    }
};

// Gives the expected clock digits without a leading zero; the clock test puts the full-width zero
// in front of values below 10 itself.
std::string SprinkleDigits(int value)
{
    char digits[32] = {};
    NumberToFullWidthDigits(value, digits, sizeof digits, 0);
    return digits;
}

} // namespace

// Arguments

TEST_F(SprinkleTest, LevelsChooseDifficultyAndGoalAndKindsTheFace)
{
    struct Case {
        uint8_t level;
        int32_t difficulty;
        uint8_t goal;
    };
    // The levels sit on both sides of the steps: 2 and 3, 10 and 11, 19 and 20. In these cases the
    // goal is 9 + 3 * difficulty, so difficulty 4 asks for 21. Level 255 shows that the difficulty
    // stays at 7 however high the level goes.
    for (const Case& c : {Case{2, 0, 9}, Case{3, 1, 12}, Case{10, 3, 18}, Case{11, 4, 21}, Case{19, 6, 27},
                          Case{20, 7, 30}, Case{255, 7, 30}}) {
        Sprinkle scene({0, c.level});
        scene.GetBody().ApplyArguments();
        EXPECT_EQ(scene.GetBody().difficulty, c.difficulty) << int{c.level};
        EXPECT_EQ(scene.GetBody().goal, c.goal) << int{c.level};
    }
    struct Face {
        int32_t kind;
        uint32_t face;
        uint32_t standingUp;
    };
    // Kind 7 would index past the seven dwarfs: it plays as 0.
    for (const Face& f : {Face{3, 52, 1029 + 3 * 84}, Face{6, 50, 1029 + 6 * 84}, Face{0, 48, 1029},
                          Face{7, 48, 1029}, Face{-1, 48, 1029}}) {
        Sprinkle scene({f.kind, 0});
        SprinkleBody& b = scene.GetBody();
        b.ApplyArguments();
        EXPECT_EQ(b.GetFaceId(), f.face) << f.kind;
        EXPECT_EQ(b.GetDwarfAnimation(), f.standingUp) << f.kind;
        // The effect animations are spaced by kind just as the dwarf's are, 84 apart. Kind 3
        // stands up with 1029 + 252 = 1281 and has effect 1104 + 252 = 1356.
        EXPECT_EQ(b.GetEffectAnimation(), 1104u + (f.standingUp - 1029)) << f.kind;
    }
}

TEST_F(SprinkleTest, AnUnrunSceneHandsOutNothingAndReleasesItsSlots)
{
    // The pool is shared by every scene, so it has to be empty here for the later counts to speak
    // of this scene alone.
    ASSERT_EQ(TileSlotPool::GetUserCount(), 0);
    {
        Sprinkle scene({3, 7});
        EXPECT_EQ(scene.GetScore(), 0);
        EXPECT_EQ(scene.IsGoalReached(), 0);
        EXPECT_EQ(scene.Step(), nullptr);
        EXPECT_GT(TileSlotPool::GetUserCount(), 12) << "a reference a handle and the window's";
    }
    EXPECT_EQ(TileSlotPool::GetUserCount(), 0);
}

// Rounds

TEST_F(SprinkleTest, EachTargetIsShownItsFramesAndThenTheRoundWaits)
{
    struct Case {
        uint8_t level;
        std::size_t plots;
        int perTarget;
        int waiting;
    };
    for (const Case& c : {Case{0, 3, 61, 121}, Case{20, 10, 31, 31}}) {
        SceneDriver driver;
        Sprinkle scene({0, c.level});
        SprinkleBody& b = scene.GetBody();
        std::vector<int> shownAt;
        std::vector<int> markedAt;
        int waiting = 0;
        uint8_t lastEffect = 0;
        int lastMarks = 0;
        int marksBeforeReady = 0;
        int readyFrames = 0;
        int readyMarks = 0;
        int signFrames = 0;
        driver.OnFrame([&](int frame) {
            int marks = 0;
            for (const SprinkleBody::PlotMarks& p : b.plots) marks += p.marked;
            const bool sign = sprinkletest::CountLine(b.GetHardware().sprites, 64 + sprinkletest::kSignCellY) > 0;
            // The ready count is tallied apart and returns early, because the checks at the end of
            // this hook hold only while the plots are shown: no sign, and the dwarf waiting at y
            // 152 instead of on the field.
            if (b.phase == SprinkleBody::kPhaseReadyCount) {
                ++readyFrames;
                readyMarks += marks;
                signFrames += sign ? 1 : 0;
                return;
            }
            // Both lists record rising edges. The effect flag has to drop between two targets for
            // the second to be noticed, whereas the marks pile up, so a larger total means that
            // one more plot was lit.
            if (b.effectShown != 0 && lastEffect == 0) shownAt.push_back(frame);
            if (marks > lastMarks) markedAt.push_back(frame);
            waiting += b.showStage == 1 ? 1 : 0;
            lastEffect = b.effectShown;
            lastMarks = marks;
            marksBeforeReady = marks;
            EXPECT_FALSE(sign);
            EXPECT_EQ(b.dwarfX, 120);
            EXPECT_EQ(b.dwarfY, 152);
            EXPECT_EQ(b.dwarfState, SprinkleBody::kFaceUp);
        });
        const SceneRun run = driver.Run([&b] {
            b.ApplyArguments();
            b.ResetPlay();
            b.SetUpSprites();
            // Stands for a mark left over from an earlier round. It is planted after the set-up
            // calls, so its clearing must come from the two phases run below.
            b.plots[7].bonus = 1;
            b.phase = SprinkleBody::kPhaseShowPlots;
            b.RunShowPlots();
            b.RunReadyCount();
            return nullptr;
        });
        ASSERT_FALSE(run.stopped);
        EXPECT_EQ(b.phase, SprinkleBody::kPhasePlay);
        EXPECT_EQ(marksBeforeReady, static_cast<int>(c.plots)) << "lit until the ready count";
        EXPECT_EQ(readyMarks, 0) << "and cleared by it";
        EXPECT_EQ(readyFrames, 121);
        EXPECT_EQ(signFrames, 121) << "the start sign stands meanwhile";
        EXPECT_EQ(b.dwarfX, 120);
        EXPECT_EQ(b.dwarfY, 81);
        ASSERT_EQ(shownAt.size(), c.plots) << int{c.level};
        ASSERT_EQ(markedAt.size(), c.plots);
        for (std::size_t i = 0; i < c.plots; ++i) {
            // Targets follow each other at a fixed distance from frame 2. At level 0 they show on
            // frames 2, 63 and 124 and light on 22, 83 and 144; at level 20 the tenth shows on 2 +
            // 31 * 9 = 281.
            EXPECT_EQ(shownAt[i], 2 + c.perTarget * static_cast<int>(i)) << i;
            EXPECT_EQ(markedAt[i], shownAt[i] + 20) << "lit on the effect's 21st frame";
        }
        EXPECT_EQ(waiting, c.waiting);
        // The target list is closed by an entry with its end flag set, directly after the last
        // shown target. Ten plots therefore need eleven entries.
        EXPECT_EQ(b.targets[c.plots].end, 1);
        EXPECT_EQ(b.plots[7].bonus, 0) << "the last round's marks are cleared";
        EXPECT_EQ(sprinkletest::SongsOf(driver, SE_DWARF_WORK).size(), c.plots);
    }
}

TEST_F(SprinkleTest, ARoundsPlotsAreAllDifferentAndAnyCanComeFirst)
{
    // The first draw names the rank, here the plot itself.
    std::set<int> firsts;
    for (int p = 0; p < 25; ++p) {
        // A budget of one frame is enough, since the targets are already chosen when the driver
        // stops the body on it.
        SceneDriver driver(1);
        int draws = 0;
        minigametest::RandSourceScope source([&draws, p] {
            // The smallest 16-bit value that scales to p out of 25, which is p * 65536 / 25
            // rounded up. For p = 1 it is 2622: 2622 * 25 = 65550 just passes 65536, while 2621
            // would still give 0. The later draws are 0, so only the first one decides the plot
            // checked here.
            return static_cast<uint16_t>(draws++ == 0 ? (p * 65536 + 24) / 25 : 0);
        });
        Sprinkle scene({0, 0});
        SprinkleBody& b = scene.GetBody();
        driver.Run([&b] {
            b.ApplyArguments();
            b.ResetPlay();
            b.phase = SprinkleBody::kPhaseShowPlots;
            b.RunShowPlots();
            return nullptr;
        });
        firsts.insert(b.targets[0].plot);
        EXPECT_EQ(b.targets[0].plot, p);
    }
    EXPECT_EQ(firsts.size(), 25u);
    // Lowest, highest and seeded draws at ten plots a round.
    const std::function<uint16_t()> sources[] = {[] { return uint16_t{0}; }, [] { return uint16_t{0xFFFF}; }, {}};
    for (const auto& s : sources) {
        Minigame::SeedRand(12345);
        // Replaces the zero source of the test fixture. Scopes do not stack: when one ends it
        // leaves an empty source, not the one set before it.
        minigametest::RandSourceScope source(s);
        // A constant source gives the same round every time, so one round is enough; the generator
        // moves on between rounds and is given 40.
        for (int round = 0; round < (s ? 1 : 40); ++round) {
            SceneDriver driver(1);
            Sprinkle scene({0, 20});
            SprinkleBody& b = scene.GetBody();
            driver.Run([&b] {
                b.ApplyArguments();
                b.ResetPlay();
                b.phase = SprinkleBody::kPhaseShowPlots;
                b.RunShowPlots();
                return nullptr;
            });
            std::set<int> plots;
            for (int i = 0; i < 10; ++i) {
                EXPECT_LT(b.targets[static_cast<std::size_t>(i)].plot, 25);
                plots.insert(b.targets[static_cast<std::size_t>(i)].plot);
            }
            EXPECT_EQ(plots.size(), 10u);
        }
    }
}

TEST_F(SprinkleTest, TheClockCountsDownAndTheTempoRisesOnceAtNine)
{
    SceneDriver driver(1700);
    sprinkletest::SetTexts(driver);
    Sprinkle scene({0, 0});
    SprinkleBody& b = scene.GetBody();
    std::vector<std::string> texts;
    std::vector<int> pens;
    std::vector<int> tempoAt;
    std::size_t tempos = 0;
    uint8_t lastSeconds = 25;
    driver.OnFrame([&](int frame) {
        // The starting value never counts as a change, because lastSeconds already begins at 25,
        // so it is sampled by hand on the first frame.
        if (frame == 1) {
            texts.push_back(b.clockText);
            pens.push_back(b.clockPen);
        }
        if (b.secondsLeft != lastSeconds) {
            texts.push_back(b.clockText);
            pens.push_back(b.clockPen);
            lastSeconds = b.secondsLeft;
        }
        const std::vector<int> t = driver.SoundIds(HandheldSoundRequest::kTempo);
        if (t.size() > tempos) {
            tempos = t.size();
            tempoAt.push_back(b.secondsLeft);
        }
    });
    const SceneRun run = Play(driver, scene, {0, 1, 2});
    ASSERT_FALSE(run.stopped);
    EXPECT_EQ(b.phase, SprinkleBody::kPhaseRoundEnd);
    // 25 seconds of 60 frames make 1500, so the budget of 1700 can end the run only if the clock
    // fails to.
    EXPECT_EQ(run.frames, 25 * 60);
    // The last second ends the play before its frame's V-blank.
    texts.push_back(b.clockText);
    pens.push_back(b.clockPen);
    // One text for each value from 25 down to 0: the first frame gives 25, the changes give 24 to
    // 1, and the 0 is added after the run.
    ASSERT_EQ(texts.size(), 26u);
    const std::string pad = pel::WideToCp932(u"０");
    for (int s = 25; s >= 0; --s) {
        const std::size_t i = static_cast<std::size_t>(25 - s);
        EXPECT_EQ(texts[i], s < 10 ? pad + SprinkleDigits(s) : SprinkleDigits(s)) << s;
        EXPECT_EQ(pens[i], s < 10 ? 3 : 1) << s;
    }
    EXPECT_EQ(driver.SoundIds(HandheldSoundRequest::kTempo), (std::vector<int>{0x180, 0x100}));
    EXPECT_EQ(tempoAt, (std::vector<int>{9})) << "once while playing; back to normal as the play ends";
    EXPECT_EQ(sprinkletest::SongsOf(driver, SE_WHISTLE).size(), 1u);
}

TEST_F(SprinkleTest, ARoundTheClockEndsLeavesItsOtherTargetsNeitherWateredNorMissed)
{
    SceneDriver driver(1700);
    driver.Keys(2, kKeyA);
    Sprinkle scene({0, 0});
    SprinkleBody& b = scene.GetBody();
    const SceneRun run = Play(driver, scene, {12, 0, 24});
    ASSERT_FALSE(run.stopped);
    EXPECT_EQ(b.phase, SprinkleBody::kPhaseRoundEnd);
    EXPECT_EQ(b.targets[0].watered, 1);
    EXPECT_EQ(b.targets[1].watered, 0);
    EXPECT_EQ(b.targets[2].watered, 0);
    EXPECT_EQ(b.pressesThisRound, 1);
    EXPECT_EQ(b.misses, 0);
    EXPECT_EQ(b.inOrder, 1);
    // The round's count goes back to 0 as the round ends, although one target was watered. The
    // watered flags of the targets, the presses and the in-order count are still there to be read.
    EXPECT_EQ(b.wateredThisRound, 0);
}

// Play

TEST_F(SprinkleTest, HoldingAWatersOnceAndAgainOnTheSamePlotIsAMiss)
{
    SceneDriver driver(260);
    // Frames 2 to 60 cover the whole act with Left held as well; from 61 on only A stays down,
    // until frame 150. Left is let go just as the act ends, so the dwarf is still on plot 12 for
    // the fresh press at frame 200.
    driver.Keys(2, kKeyA | kKeyLeft, 59);
    driver.Keys(61, kKeyA, 90);
    driver.Keys(200, kKeyA);
    Sprinkle scene({0, 0});
    const SprinkleBody& b = scene.GetBody();
    SprinkleActs acts;
    std::vector<uint8_t> xsDuringAct;
    driver.OnFrame([&](int frame) {
        acts.See(b, frame);
        if (frame >= 2 && frame < 61) xsDuringAct.push_back(b.dwarfX);
    });
    Play(driver, scene, {12, 13, 7});
    EXPECT_EQ(acts.waterings, (std::vector<int>{2}));
    EXPECT_EQ(xsDuringAct, std::vector<uint8_t>(59, 120)) << "the act holds the dwarf";
    EXPECT_EQ(acts.misses, (std::vector<int>{200})) << "the held A was released first";
    EXPECT_EQ(b.pressesThisRound, 2);
    EXPECT_EQ(b.misses, 1);
    EXPECT_EQ(b.orderBroken, 1);
    EXPECT_EQ(b.plots[12].marked, 1);
    // The bonus was earned by the first watering, and the later miss does not take it back, though
    // it does break the order for the rest of the round.
    EXPECT_EQ(b.plots[12].bonus, 1);
    EXPECT_EQ(sprinkletest::SongsOf(driver, SE_WARNING).size(), 1u);
    EXPECT_EQ(sprinkletest::SongsOf(driver, SE_THROW).size(), 1u);
}

TEST_F(SprinkleTest, AHeldWhileWalkingWatersAsSoonAsTheDwarfStands)
{
    SceneDriver driver(40);
    // One frame of Right is enough for a whole step: the dwarf goes on to the next plot, 16 pixels
    // away, and arrives on frame 9. A is held from frame 3, so its press falls inside the walk and
    // has to be remembered or read as held on frame 10.
    driver.Keys(2, kKeyRight);
    driver.Keys(3, kKeyA, 30);
    Sprinkle scene({0, 0});
    const SprinkleBody& b = scene.GetBody();
    SprinkleActs acts;
    int stoodAt = 0;
    driver.OnFrame([&](int frame) {
        acts.See(b, frame);
        if (stoodAt == 0 && b.dwarfState == SprinkleBody::kFaceRight) stoodAt = frame;
    });
    Play(driver, scene, {12, 13, 7});
    EXPECT_EQ(stoodAt, 9) << "eight frames of 2 pixels";
    EXPECT_EQ(acts.waterings, (std::vector<int>{10}));
    EXPECT_EQ(b.targets[1].watered, 1);
    EXPECT_EQ(b.orderBroken, 1) << "target 1 first: out of order";
}

TEST_F(SprinkleTest, WateringsAgainstTheShownOrderEarnNoBonusAndInOrderAllDo)
{
    struct Case {
        std::vector<int> shown;
        uint8_t inOrder;
        std::vector<uint8_t> bonus;
    };
    // From plot 12: plot 13 is one step right, plot 7 one step up.
    for (const Case& c : {Case{{12, 13, 7}, 3, {1, 1, 1}}, Case{{13, 12, 7}, 0, {0, 0, 0}}}) {
        SceneDriver driver(400);
        // The presses are spaced so that none falls inside an act or a step. The waterings begin
        // on frames 2, 80 and 170 and each ends on its 60th frame; a step takes 8 frames. The way
        // to plot 7 leads back over plot 12, first Left and then Up.
        driver.Keys(2, kKeyA);
        driver.Keys(70, kKeyRight);
        driver.Keys(80, kKeyA);
        driver.Keys(150, kKeyLeft);
        driver.Keys(160, kKeyUp);
        driver.Keys(170, kKeyA);
        Sprinkle scene({0, 0});
        const SprinkleBody& b = scene.GetBody();
        const SceneRun run = Play(driver, scene, c.shown);
        // The play ends in the frame after its last V-blank.
        const int roundEndAt = run.frames + 1;
        ASSERT_FALSE(run.stopped);
        // In the second case plot 12 is watered first but was shown second, which breaks the order
        // at once. Plot 7 is then watered in its proper third place and still earns no bonus.
        EXPECT_EQ(b.inOrder, c.inOrder);
        EXPECT_EQ(b.misses, 0);
        EXPECT_EQ((std::vector<uint8_t>{b.plots[12].bonus, b.plots[13].bonus, b.plots[7].bonus}), c.bonus);
        EXPECT_EQ((std::vector<uint8_t>{b.plots[12].marked, b.plots[13].marked, b.plots[7].marked}),
                  (std::vector<uint8_t>{1, 1, 1}));
        EXPECT_EQ(roundEndAt, 170 + 59) << "the last watering's act ends the round";
        EXPECT_EQ(b.wateredThisRound, 0);
    }
}

TEST_F(SprinkleTest, APlotNotShownIsAMiss)
{
    SceneDriver driver(80);
    driver.Keys(2, kKeyA);
    Sprinkle scene({0, 0});
    const SprinkleBody& b = scene.GetBody();
    // The dwarf starts on plot 12, which is not among the targets. The budget of 80 frames
    // outlasts the act, so the state checked below is the one after it.
    Play(driver, scene, {0, 1, 2});
    EXPECT_EQ(b.misses, 1);
    EXPECT_EQ(b.plots[12].marked, 0);
    EXPECT_EQ(b.dwarfState, SprinkleBody::kFaceUp) << "back to the standing state it came from";
}

TEST_F(SprinkleTest, TheDwarfStopsAtTheBorderFacingIt)
{
    struct Case {
        uint16_t key;
        uint8_t x, y, col, row;
        int32_t state;
    };
    // The field is five by five plots, 16 pixels apart, and the dwarf starts in the middle at
    // (120, 81). The border is two steps away on each side, so x runs from 88 to 152 and y from 49
    // to 113. The key is held for 58 frames, far longer than the 16 frames those two steps take.
    for (const Case& c : {Case{kKeyLeft, 88, 81, 0, 2, SprinkleBody::kFaceLeft}, Case{kKeyRight, 152, 81, 4, 2, SprinkleBody::kFaceRight},
                          Case{kKeyUp, 120, 49, 2, 0, SprinkleBody::kFaceUp}, Case{kKeyDown, 120, 113, 2, 4, SprinkleBody::kFaceDown}}) {
        SceneDriver driver(60);
        driver.Keys(2, c.key, 58);
        Sprinkle scene({0, 0});
        const SprinkleBody& b = scene.GetBody();
        bool inside = true;
        // Checked on every frame, so stepping over the border and being put back later would also
        // fail.
        driver.OnFrame([&](int) { inside &= b.dwarfX >= 88 && b.dwarfX <= 152 && b.dwarfY >= 49 && b.dwarfY <= 113; });
        Play(driver, scene, {0});
        EXPECT_TRUE(inside);
        EXPECT_EQ(b.dwarfX, c.x);
        EXPECT_EQ(b.dwarfY, c.y);
        EXPECT_EQ(b.dwarfCol, c.col);
        EXPECT_EQ(b.dwarfRow, c.row);
        EXPECT_EQ(b.dwarfState, c.state);
    }
}

TEST_F(SprinkleTest, AStepReversesButDoesNotTurn)
{
    {
        // Two frames left, then right: back on the plot it left.
        SceneDriver driver(20);
        driver.Keys(2, kKeyLeft, 2);
        driver.Keys(4, kKeyRight);
        Sprinkle scene({0, 0});
        const SprinkleBody& b = scene.GetBody();
        std::vector<uint8_t> xs;
        driver.OnFrame([&](int frame) {
            if (frame >= 2 && frame <= 6) xs.push_back(b.dwarfX);
        });
        Play(driver, scene, {0});
        // Two frames of Left give 118 and 116. A single frame of Right turns the step round, and
        // it then finishes by itself at 120, leaving the column unchanged and no movement pending.
        EXPECT_EQ(xs, (std::vector<uint8_t>{118, 116, 118, 120, 120}));
        EXPECT_EQ(b.dwarfCol, 2);
        EXPECT_EQ(b.stepX, 0);
        EXPECT_EQ(b.dwarfState, SprinkleBody::kFaceRight);
    }
    // Left, then Up held: the step left ends first, then the walk up begins.
    SceneDriver driver(30);
    driver.Keys(2, kKeyLeft);
    driver.Keys(3, kKeyUp, 8);
    Sprinkle scene({0, 0});
    const SprinkleBody& b = scene.GetBody();
    std::vector<int32_t> states;
    driver.OnFrame([&](int frame) {
        if (frame >= 2 && frame <= 10) states.push_back(b.dwarfState);
    });
    Play(driver, scene, {0});
    const int32_t L = SprinkleBody::kWalkLeft;
    // Up is held from frame 3 but has to wait: the step left fills frames 2 to 8, the dwarf stands
    // facing left on frame 9, and the walk up begins on frame 10.
    EXPECT_EQ(states, (std::vector<int32_t>{L, L, L, L, L, L, L, SprinkleBody::kFaceLeft, SprinkleBody::kWalkUp}));
    EXPECT_EQ(b.dwarfCol, 1);
    // With several keys held: Left over Right, Right over Up, Up over Down.
    struct Case {
        uint16_t keys;
        int32_t state;
    };
    for (const Case& c : {Case{kKeyLeft | kKeyRight, SprinkleBody::kWalkLeft}, Case{kKeyRight | kKeyUp, SprinkleBody::kWalkRight},
                          Case{kKeyUp | kKeyDown, SprinkleBody::kWalkUp}}) {
        // Three frames are enough, because the state is read while the first step is still under
        // way.
        SceneDriver d(3);
        d.Keys(2, c.keys);
        Sprinkle s({0, 0});
        Play(d, s, {0});
        EXPECT_EQ(s.GetBody().dwarfState, c.state) << c.keys;
    }
}

TEST_F(SprinkleTest, WhilePausedTheClockTheDwarfAndADoNothing)
{
    SceneDriver driver(260);
    driver.Keys(5, kKeyStart);
    // Left and A are pressed and released entirely within the pause, on frames 6 to 155. Nothing
    // may be kept from them; the walk after the pause comes from the new press on frame 202.
    driver.Keys(6, kKeyLeft | kKeyA, 150);
    driver.Keys(200, kKeyStart);
    driver.Keys(202, kKeyLeft);
    Sprinkle scene({0, 0});
    const SprinkleBody& b = scene.GetBody();
    bool still = true;
    std::vector<int16_t> rates;
    driver.OnFrame([&](int frame) {
        if (frame >= 5 && frame < 200) {
            still &= b.dwarfX == 120 && b.secondsLeft == 25 && b.pressesThisRound == 0 && b.paused == 1;
            if (frame == 100) {
                // The pause holds the three animations by a cursor rate of 0; the dwarf's is back
                // at 256 once play resumes.
                rates = {b.dwarfSlot.GetCursor()->rate, b.effectSlot.GetCursor()->rate, b.missSlot.GetCursor()->rate};
            }
        }
    });
    Play(driver, scene, {0});
    EXPECT_TRUE(still);
    EXPECT_EQ(rates, (std::vector<int16_t>{0, 0, 0}));
    EXPECT_EQ(b.paused, 0);
    EXPECT_EQ(b.dwarfSlot.GetCursor()->rate, 256);
    EXPECT_LT(b.dwarfX, 120) << "resumed, it walks";
    EXPECT_EQ(b.secondsLeft, 24) << "4 frames before the pause and 56 after";
    EXPECT_EQ(sprinkletest::SongsOf(driver, SE_PAUSE).size(), 2u);
}

// A Start on the frame the clock ends a round pauses after that round has
// ended; the next round still begins unpaused, its clock running.
TEST_F(SprinkleTest, AStartOnARoundsLastFrameLeavesTheNextRoundUnpaused)
{
    SceneDriver driver(2000);
    Sprinkle scene({0, 0});
    SprinkleBody& b = scene.GetBody();
    int lastPlayFrames = 0;
    driver.OnFrame([&](int frame) {
        // Only round 0 is counted, so the key is scripted once. The 60th frame seen in play is the
        // last before the clock runs out, which puts the Start on the very frame that ends the
        // round.
        if (b.round == 0 && b.phase == SprinkleBody::kPhasePlay && ++lastPlayFrames == 60) {
            driver.Keys(frame + 1, kKeyStart);
        }
    });
    // Both results are taken inside the body, because the following phases change the fields they
    // come from and the driver stops the body before it can return.
    bool endedPaused = false;
    int32_t nextRound = -1;
    const SceneRun run = driver.Run([&] {
        sprinkletest::SetUpPlay(b, {12});
        b.secondsLeft = 1;
        b.RunPlay();
        endedPaused = b.paused == 1 && b.phase == SprinkleBody::kPhaseRoundEnd;
        b.RunRoundEnd();
        nextRound = b.round;
        b.RunShowPlots();
        b.RunReadyCount();
        b.RunPlay();
        return nullptr;
    });
    EXPECT_TRUE(run.stopped) << "the budget ends inside the next round's play";
    ASSERT_TRUE(endedPaused) << "the Start came on the round's last frame";
    EXPECT_EQ(nextRound, 1);
    EXPECT_EQ(b.phase, SprinkleBody::kPhasePlay);
    EXPECT_EQ(b.paused, 0);
    EXPECT_LT(b.secondsLeft, 25) << "the clock runs";
    EXPECT_EQ(b.dwarfSlot.GetCursor()->rate, 256);
}

// The clock is counted after the dwarf.

TEST_F(SprinkleTest, TheLastWateringOnTheClocksFrameAsksForTheRoundsEndTwice)
{
    SceneDriver driver(70);
    driver.Keys(2, kKeyA);
    Sprinkle scene({0, 0});
    SprinkleBody& b = scene.GetBody();
    const SceneRun run = driver.Run([&b] {
        sprinkletest::SetUpPlay(b, {0, 1, 12});
        // Two targets are already watered and counted, so the single watering of plot 12 completes
        // the round. The act begins on frame 2, play frame 1, and its 60th frame is also the last
        // frame of the one second left.
        b.targets[0].watered = 1;
        b.targets[1].watered = 1;
        b.wateredThisRound = 2;
        b.secondsLeft = 1;
        b.RunPlay();
        return nullptr;
    });
    ASSERT_FALSE(run.stopped);
    EXPECT_EQ(run.frames + 1, 61) << "the act's 60th frame, play frame 60";
    EXPECT_EQ(b.phase, SprinkleBody::kPhaseRoundEnd);
    EXPECT_EQ(b.secondsLeft, 0);
    EXPECT_EQ(b.wateredThisRound, 0);
    EXPECT_EQ(b.targets[2].watered, 1);
    // The watering ends the round first, and the clock, counted later in the same frame, ends it
    // again. Each ending sounds the whistle and sets the tempo to normal; the phase and the
    // cleared count come out the same as after one.
    EXPECT_EQ(sprinkletest::SongsOf(driver, SE_WHISTLE).size(), 2u);
    EXPECT_EQ(driver.SoundIds(HandheldSoundRequest::kTempo), (std::vector<int>{0x100, 0x100}));
}

TEST_F(SprinkleTest, AClockEndDuringAWateringCountsItAndLightsItsMarkFromTheActs21stFrame)
{
    struct Case {
        int pressFrame;
        uint8_t marked;
    };
    // The clock ends on play frame 60; an act begun on frame k is on its
    // (61 - k)th frame then.
    for (const Case& c : {Case{40, 1}, Case{41, 0}}) {
        SceneDriver driver(70);
        driver.Keys(c.pressFrame + 1, kKeyA);
        Sprinkle scene({0, 0});
        SprinkleBody& b = scene.GetBody();
        driver.Run([&b] {
            sprinkletest::SetUpPlay(b, {12, 0, 1});
            b.secondsLeft = 1;
            b.RunPlay();
            return nullptr;
        });
        EXPECT_EQ(b.phase, SprinkleBody::kPhaseRoundEnd);
        EXPECT_EQ(b.targets[0].watered, 1) << c.pressFrame;
        EXPECT_EQ(b.pressesThisRound, 1);
        EXPECT_EQ(b.misses, 0);
        EXPECT_EQ(b.plots[12].marked, c.marked) << c.pressFrame;
        EXPECT_EQ(b.plots[12].bonus, 0);
    }
}

// Display

TEST_F(SprinkleTest, TheMissIconPlaysOncePerMiss)
{
    SceneDriver driver(200);
    driver.Keys(2, kKeyA);
    driver.Keys(100, kKeyA);
    Sprinkle scene({0, 0});
    const SprinkleBody& b = scene.GetBody();
    std::vector<std::vector<int>> lines(2);
    std::vector<int16_t> ratesAtEnd;
    int misses = 0;
    int32_t last = SprinkleBody::kFaceUp;
    driver.OnFrame([&](int) {
        if (b.dwarfState == SprinkleBody::kMiss) {
            if (last != SprinkleBody::kMiss) ++misses;
            // Drawn at dwarf y - 32 with the file's cell line.
            const int base = b.dwarfY - 32 + sprinkletest::kMissCellY;
            const SpriteList& list = const_cast<SprinkleBody&>(b).GetHardware().sprites;
            int seen = -1;
            // Frame f of the sprite file has its cell f lines lower, so the line on which a sprite
            // is found tells which frame is showing. If the icon is not drawn, seen stays -1 and
            // the comparison with the expected frames fails.
            for (int f = 0; f < 8; ++f) {
                if (sprinkletest::CountLine(list, base + f) > 0) seen = f;
            }
            if (misses >= 1 && misses <= 2) lines[static_cast<std::size_t>(misses - 1)].push_back(seen);
        } else if (last == SprinkleBody::kMiss) {
            // Read on the first frame after the miss, by which time the icon has to be running
            // again for the next one.
            ratesAtEnd.push_back(b.missSlot.GetCursor()->rate);
        }
        last = b.dwarfState;
    });
    Play(driver, scene, {0});
    ASSERT_EQ(misses, 2);
    // Animation 6: frame 7 for 4 frames, then it wraps to frame 6 and stops.
    std::vector<int> once(59, 6);
    std::fill(once.begin(), once.begin() + 4, 7);
    EXPECT_EQ(lines[0], once);
    EXPECT_EQ(lines[1], once) << "restarted when the miss ended";
    EXPECT_EQ(ratesAtEnd, (std::vector<int16_t>{256, 256}));
}

TEST_F(SprinkleTest, ABonusMarkIsDrawnBeforeTheShadowAndThePlotMark)
{
    SceneDriver driver(5);
    Sprinkle scene({0, 0});
    SprinkleBody& b = scene.GetBody();
    driver.Run([&b] {
        sprinkletest::SetUpPlay(b, {12});
        b.plots[12] = {1, 1};
        b.NextFrame();
        b.UpdateDisplay();
        return nullptr;
    });
    const SpriteList& list = b.GetHardware().sprites;
    // Plot 12 stands at (112, 72); the dwarf in the middle of the field at
    // y 81 shows its standing frame, the shadow animation 2403 frame 3.
    const int dwarf = sprinkletest::FirstOnLine(list, 81 + sprinkletest::kDwarfCellY + 1029 % 8);
    const int bonus = sprinkletest::FirstOnLine(list, 72 + sprinkletest::kBonusCellY);
    const int shadow = sprinkletest::FirstOnLine(list, 81 + sprinkletest::kDwarfCellY + 2403 % 8);
    const int mark = sprinkletest::FirstOnLine(list, 72 + sprinkletest::kMarkCellY);
    ASSERT_GE(dwarf, 0);
    EXPECT_LT(dwarf, bonus);
    EXPECT_LT(bonus, shadow);
    EXPECT_LT(shadow, mark);
    EXPECT_EQ(mark, list.nextSprite - 1);
}

TEST(SprinkleDisplayTest, PastTheListsEndThePlotMarksAreDroppedFirst)
{
    // Three cells per sprite frame instead of one make the 25 bonus marks and 25 plot marks alone
    // need 150 entries, more than the 128 the list holds. Together with the banner, results,
    // pause, effect and miss displays switched on below, the list is sure to overflow.
    sprinkletest::Fixtures fixtures(3);
    SceneDriver driver(5);
    Sprinkle scene({0, 0});
    SprinkleBody& b = scene.GetBody();
    driver.Run([&b] {
        sprinkletest::SetUpPlay(b, {12});
        b.goalReached = 1;
        b.BuildBanner();
        b.BuildResultIcons();
        for (int row = 0; row < 4; ++row) b.WriteResultRow(row, 1);
        for (SprinkleBody::PlotMarks& p : b.plots) p = {1, 1};
        b.resultsShown = 1;
        b.bannerShown = 1;
        b.paused = 1;
        b.effectShown = 1;
        b.dwarfState = SprinkleBody::kMiss;
        b.NextFrame();
        b.UpdateDisplay();
        return nullptr;
    });
    const SpriteList& list = b.GetHardware().sprites;
    EXPECT_EQ(list.nextSprite, 128);
    int bonus = 0;
    int marks = 0;
    int firstMark = -1;
    // The plots' rows stand 16 pixels apart from y 40, so five lines per kind of mark cover the
    // whole field.
    for (int row = 0; row < 5; ++row) {
        bonus += sprinkletest::CountLine(list, 40 + 16 * row + sprinkletest::kBonusCellY);
        marks += sprinkletest::CountLine(list, 40 + 16 * row + sprinkletest::kMarkCellY);
        const int first = sprinkletest::FirstOnLine(list, 40 + 16 * row + sprinkletest::kMarkCellY);
        if (first >= 0 && (firstMark < 0 || first < firstMark)) firstMark = first;
    }
    EXPECT_EQ(bonus, 75) << "every bonus mark's three cells";
    EXPECT_GT(marks, 0);
    EXPECT_LT(marks, 75);
    // The number of marks that fit is left open. If the first is at index 100, there must be 28 of
    // them, which shows that nothing else was appended after the marks began.
    EXPECT_EQ(firstMark + marks, 128) << "the marks close the list";
}
