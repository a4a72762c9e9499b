/*
 * Runs the animal-care scene frame by frame under a SceneDriver, feeding it keys, texts and random
 * numbers, and compares its body's counters, timers, sprites and sounds with exact frame numbers.
 * A test either runs the whole scene or enters one phase directly through Play, Results or its own
 * small runner, after the set-up calls that phase needs. The driver counts frames from 1 up to its
 * budget, and an OnFrame callback samples the body on the way. What a test reads after the run is
 * the state at the point where the scene returned or the budget ended.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "rules/runtime/keyrecord.h"
#include "rules/runtime/slotpool.h"
#include "rules/scenes/minigame/domesticanimal.h"
#include "rules/scenes/minigame/domesticanimalbody.h"
#include "rules/scenes/minigame/minigamefixture.h"
#include "rules/scenes/scenedriver.h"
#include "sys/sound/soundids.h"
#include "sys/string/numbertext.h"
#include "sys/string/strconv.h"

using minigametest::AnswerInTurn;
using minigametest::CountLine;
using minigametest::FixtureSpriteFile;
using minigametest::RandSourceScope;
using minigametest::ResourceFixtures;
using minigametest::SongsOf;
using scenetest::SceneDriver;
using scenetest::SceneRun;
using Body = DomesticAnimal::Implement;

namespace {

// The sign's cell lands on this line and nothing else does.
constexpr int kSignY = 154;

class DomesticAnimalTest : public ::testing::Test {
protected:
    // The sprite files are registered in the constructor, so they are in place before a test body
    // builds its DomesticAnimal.
    DomesticAnimalTest()
    {
        // Both signs get the same offset, 90, so the one line number kSignY finds whichever of
        // them is on show. The other files use other offsets to keep their cells off that line.
        fixtures.Set(16, FixtureSpriteFile(1, 90));   // start sign
        fixtures.Set(17, FixtureSpriteFile(1, 90));   // pause sign
        fixtures.Set(18, FixtureSpriteFile(1, 0));    // clock frame
        fixtures.Set(19, FixtureSpriteFile(1, -10));  // goal reached
        fixtures.Set(20, FixtureSpriteFile(1, -10));  // goal missed
        fixtures.Set(21, FixtureSpriteFile(2, -60));  // need balloons
        fixtures.Set(22, FixtureSpriteFile(2404, -40)); // characters
        fixtures.Set(23, FixtureSpriteFile(6, -60));  // reactions
    }
    static void SetTexts(SceneDriver& driver)
    {
        // This is the full-width zero that the clock puts before a one-digit number. The two texts
        // below go before and after the number in the goal message.
        driver.Texts().texts[36001579] = u"０";
        driver.Texts().texts[31000007] = u"Goal ";
        driver.Texts().texts[31000008] = u" animals";
    }
    // Runs the timed play from its start under `driver` until its budget.
    static SceneRun Play(SceneDriver& driver, DomesticAnimal& scene)
    {
        Body& b = scene.GetBody();
        // The runner makes the set-up calls itself and then enters RunPlay, so frame 1 is already
        // a play frame and no explanation or ready count shifts the numbers. With a short budget
        // the run stops in mid-play and the body keeps the values of that last frame.
        return driver.Run([&b] {
            b.ApplyArguments();
            b.ResetRound();
            b.SetUpBackground();
            b.SetUpSprites();
            b.phase = Body::kPhasePlay;
            b.RunPlay();
            return nullptr;
        });
    }
    // Runs the results from their start with the given counts.
    static SceneRun Results(SceneDriver& driver, DomesticAnimal& scene, uint8_t servedCount, uint8_t missedCount)
    {
        Body& b = scene.GetBody();
        return driver.Run([&b, servedCount, missedCount] {
            b.ApplyArguments();
            b.ResetRound();
            b.SetUpBackground();
            b.SetUpSprites();
            // The counts go in after ResetRound and the set-up, right before the phase is entered,
            // so that nothing in the set-up can overwrite them.
            b.servedCount = servedCount;
            b.missedCount = missedCount;
            b.phase = Body::kPhaseResults;
            b.RunResults();
            return nullptr;
        });
    }

    ResourceFixtures fixtures;
    RandSourceScope rand{[] { return uint16_t{0}; }};
};

} // namespace

// Arguments

TEST_F(DomesticAnimalTest, LevelsChooseTheGoalAndKindsTheFace)
{
    struct Case {
        uint8_t level;
        uint8_t goal;
    };
    // The goal grows by 5 a level, as 10 at level 2 and 15 at level 3 show, and reaches 60 at
    // level 20. Level 255 still gives 60, so the goal is capped there and does not wrap in its
    // uint8_t.
    for (const Case& c : {Case{2, 10}, Case{3, 15}, Case{19, 55}, Case{20, 60}, Case{255, 60}}) {
        DomesticAnimal scene({0, c.level});
        scene.GetBody().ApplyArguments();
        EXPECT_EQ(scene.GetBody().goal, c.goal) << int{c.level};
    }
    // The face ids follow no simple order, so they are listed by kind. The keeper's animations do:
    // sets of 84 from 1096, so kind 2 starts at 1096 + 168 = 1264.
    const uint32_t faces[] = {48, 42, 54, 52, 46, 44, 50};
    for (int32_t kind = 0; kind < 7; ++kind) {
        DomesticAnimal scene({kind, 0});
        scene.GetBody().ApplyArguments();
        EXPECT_EQ(scene.GetBody().GetFaceId(), faces[kind]) << kind;
        EXPECT_EQ(scene.GetBody().GetKeeperAnimation(), 1096u + 84u * static_cast<uint32_t>(kind));
    }
    // Kind 9 is outside the seven kinds 0 to 6. It is taken as kind 0, with that kind's face and
    // animations, and is not used as an index.
    DomesticAnimal ninth({9, 0});
    ninth.GetBody().ApplyArguments();
    EXPECT_EQ(ninth.GetBody().kind, 0);
    EXPECT_EQ(ninth.GetBody().GetFaceId(), 48u);
    EXPECT_EQ(ninth.GetBody().GetKeeperAnimation(), 1096u);
}

TEST_F(DomesticAnimalTest, AnUnrunSceneScoresZeroAndReleasesItsSlots)
{
    ASSERT_EQ(TileSlotPool::GetUserCount(), 0);
    {
        // The inner block ends the scene's life before the last count is read. A slot that the
        // destructor failed to release would leave that count above 0.
        DomesticAnimal scene({3, 7});
        EXPECT_EQ(scene.GetScore(), 0);
        EXPECT_GT(TileSlotPool::GetUserCount(), 10) << "a reference a handle and the window's";
    }
    EXPECT_EQ(TileSlotPool::GetUserCount(), 0);
}

// Play

TEST_F(DomesticAnimalTest, HoldingAActsOnceAndASecondActNeedsARelease)
{
    SceneDriver driver(140);
    driver.Keys(2, kKeyA, 100);
    driver.Keys(110, kKeyA, 5);
    DomesticAnimal scene({0, 0});
    const Body& b = scene.GetBody();
    std::vector<int> acts;
    int32_t last = Body::kStanding;
    driver.OnFrame([&](int frame) {
        // Only the change into kActing is recorded, so one long act gives one entry. If the held
        // key started a second act after the first ended, another frame would appear in the list.
        if (b.keeperState == Body::kActing && last != Body::kActing) {
            acts.push_back(frame);
        }
        last = b.keeperState;
    });
    Play(driver, scene);
    // The first press is held over frames 2 to 101 and gives one act, on its first frame. The new
    // press at 110 gives the second.
    EXPECT_EQ(acts, (std::vector<int>{2, 110}));
}

TEST_F(DomesticAnimalTest, AAndLeftTogetherActWithoutWalking)
{
    SceneDriver driver(3);
    driver.Keys(2, kKeyA | kKeyLeft);
    DomesticAnimal scene({0, 0});
    Play(driver, scene);
    EXPECT_EQ(scene.GetBody().keeperState, Body::kActing);
    // The stalls stand 24 pixels apart from x 72: stall 0 at 72, 1 at 96, 2 at 120 and 4 at 168.
    // The keeper begins at stall 2, so 120 means that Left had no effect.
    EXPECT_EQ(scene.GetBody().keeperX, 120);
}

TEST_F(DomesticAnimalTest, BothDirectionsHeldWhileWalkingReverseEveryFrame)
{
    SceneDriver driver(10);
    driver.Keys(2, kKeyLeft, 2);
    // Left alone is down on frames 2 and 3, both keys on frames 4 to 9. On each of those six
    // frames the key opposite to the current walk wins, which gives R, L, R, L, R, L. Frame 10 has
    // no key and keeps the last direction.
    driver.Keys(4, kKeyLeft | kKeyRight, 6);
    DomesticAnimal scene({0, 0});
    std::vector<int32_t> states;
    driver.OnFrame([&](int frame) {
        if (frame >= 2) states.push_back(scene.GetBody().keeperState);
    });
    Play(driver, scene);
    const int32_t L = Body::kWalkingLeft;
    const int32_t R = Body::kWalkingRight;
    EXPECT_EQ(states, (std::vector<int32_t>{L, L, R, L, R, L, R, L, L})) << "released, it walks on";
}

TEST_F(DomesticAnimalTest, TheKeeperWalksOnToTheNextStallAndStopsAtTheEnd)
{
    {
        SceneDriver driver(40);
        // Left is down for three frames only, far too short to cover the 24 pixels to the next
        // stall. The keeper goes on by itself and stops at exactly 96; the lowest x seen shows
        // that it did not overshoot and come back.
        driver.Keys(2, kKeyLeft, 3);
        DomesticAnimal scene({0, 0});
        int lowest = 255;
        driver.OnFrame([&](int) { lowest = std::min<int>(lowest, scene.GetBody().keeperX); });
        Play(driver, scene);
        EXPECT_EQ(scene.GetBody().keeperX, 96);
        EXPECT_EQ(lowest, 96);
        EXPECT_EQ(scene.GetBody().keeperState, Body::kStanding);
        EXPECT_EQ(scene.GetBody().selectedStall, 1);
    }
    SceneDriver driver(50);
    // Left is held over frames 2 to 41. The keeper has covered the 48 pixels from 120 to 72 by
    // frame 25, so the 17 samples from 25 to 41 are taken with the key still pressing against the
    // end.
    driver.Keys(2, kKeyLeft, 40);
    DomesticAnimal scene({0, 0});
    std::vector<int> xs;
    driver.OnFrame([&](int frame) {
        if (frame >= 25 && frame <= 41) xs.push_back(scene.GetBody().keeperX);
    });
    Play(driver, scene);
    EXPECT_EQ(xs, std::vector<int>(17, 72)) << "at 72 walking left it does not move";
    // The key was released after frame 41, and the run goes on to frame 50, long enough for the
    // walking state to be left.
    EXPECT_EQ(scene.GetBody().keeperState, Body::kStanding);
    EXPECT_EQ(scene.GetBody().selectedStall, 0);
}

TEST_F(DomesticAnimalTest, ActingAtAContentAnimalIsAMissAndRestartsItsPatience)
{
    SceneDriver driver(40);
    // The press falls on the last frame of the budget, so the values below are those of the very
    // frame on which the act was handled. At this point the animal is still content, as it stays
    // so for 90 frames.
    driver.Keys(40, kKeyA);
    DomesticAnimal scene({0, 0});
    Play(driver, scene);
    const Body& b = scene.GetBody();
    EXPECT_EQ(b.missedCount, 1);
    // The neighbour's timer shows what an untouched animal has at frame 40, namely 39. The timer
    // of stall 2, where the keeper stands, was started again and has counted one frame since.
    EXPECT_EQ(b.waitTimer[2], 1);
    EXPECT_EQ(b.waitTimer[1], 39);
    EXPECT_EQ(b.reaction[2], Body::kMiss);
    EXPECT_EQ(b.stallState[2], Body::kContent);
    EXPECT_EQ(SongsOf(driver, SE_WARNING).size(), 1u);
}

TEST_F(DomesticAnimalTest, AGoneAnimalCalledBackReturnsAndThenCountsAsCaredFor)
{
    SceneDriver driver(700);
    // The animal at stall 2 has been gone since frame 237 when this call comes. The keeper has not
    // moved, so the call goes to that stall.
    driver.Keys(250, kKeyA);
    DomesticAnimal scene({0, 0});
    const Body& b = scene.GetBody();
    int goneAt = 0;
    int comingBackAt = 0;
    int homeAt = 0;
    int countedAt = 0;
    int32_t last = Body::kContent;
    driver.OnFrame([&](int frame) {
        const int32_t s = b.stallState[2];
        if (s != last) {
            if (s == Body::kGone) goneAt = frame;
            if (s == Body::kComingBack) comingBackAt = frame;
            // Content is also the state an animal starts in, so the return home is recognised by
            // the state before it.
            if (s == Body::kContent && last == Body::kComingBack) homeAt = frame;
        }
        if (countedAt == 0 && b.servedCount == 1) countedAt = frame;
        last = s;
    });
    Play(driver, scene);
    // Patience 180: content 90 frames, wanting 90, 56 frames walking away.
    EXPECT_EQ(goneAt, 237);
    EXPECT_EQ(comingBackAt, 250 + 299) << "300 frames counted from the call";
    EXPECT_EQ(homeAt, comingBackAt + 56);
    EXPECT_EQ(countedAt, homeAt + 1) << "counted when next content";
    EXPECT_EQ(b.servedCount, 1);
    // The call itself adds no miss, or this would be 6. The animal that came back cannot add one
    // either: it is counted at frame 606, and another 180 frames of patience would run past the
    // budget of 700.
    EXPECT_EQ(b.missedCount, 5) << "every animal went";
    EXPECT_EQ(SongsOf(driver, SE_SUCCESS).size(), 1u);
}

// A Start on the play's last frame pauses as the clock ends the play: the
// results begin unpaused, without the pause sign.
TEST_F(DomesticAnimalTest, AStartOnThePlaysLastFrameLeavesNoPauseOverTheResults)
{
    SceneDriver driver(200);
    DomesticAnimal scene({0, 0});
    Body& b = scene.GetBody();
    int playFrames = 0;
    driver.OnFrame([&](int frame) {
        // The key has to be queued for a later frame, since the current one has already read its
        // keys. After 60 play frames have been seen, the next one is where the single second of
        // the clock runs out.
        if (b.phase == Body::kPhasePlay && ++playFrames == 60) driver.Keys(frame + 1, kKeyStart);
    });
    const SceneRun run = driver.Run([&b] {
        b.ApplyArguments();
        b.ResetRound();
        b.SetUpBackground();
        b.SetUpSprites();
        b.phase = Body::kPhasePlay;
        // The clock is cut to one second after the set-up, which would otherwise leave it at 60.
        // This is why the test has its own runner and does not call Play.
        b.remainingSeconds = 1;
        b.RunPlay();
        return nullptr;
    });
    ASSERT_FALSE(run.stopped);
    // The pause sound is the proof that the Start was taken during the play. Without it the checks
    // below would also pass if the key had arrived too late to matter.
    ASSERT_EQ(SongsOf(driver, SE_PAUSE).size(), 1u) << "the Start came on the play's last frame";
    EXPECT_EQ(b.phase, Body::kPhaseResults);
    EXPECT_EQ(b.paused, 0);
    EXPECT_EQ(CountLine(b.GetHardware().sprites, kSignY), 0) << "no pause sign";
}

TEST_F(DomesticAnimalTest, PausingStopsClockKeeperAndAnimalsButNotTheBalloons)
{
    SceneDriver driver(130);
    // A and Start arrive on the same frame. The act begins, but the pause takes hold before the
    // keeper is redrawn, so the change of animation stays pending until the second Start.
    driver.Keys(10, kKeyA | kKeyStart);
    driver.Keys(100, kKeyStart);
    DomesticAnimal scene({0, 0});
    const Body& b = scene.GetBody();
    // For kind 0 the keeper stands with animation 1096 and acts with 1100. Comparing the steps of
    // the cursor's animation with these tells which of the two is being shown.
    const ObjClasses::AnimationRef standing = b.files[Body::kFileCharacters]->GetAnimation(1096);
    const ObjClasses::AnimationRef acting = b.files[Body::kFileCharacters]->GetAnimation(1100);
    struct Seen {
        uint16_t wait;
        uint8_t seconds;
        uint8_t actCounter;
        int balloons;
        bool standingShown;
        uint8_t redraw;
    };
    std::vector<Seen> paused;
    bool actingShownAfter = false;
    driver.OnFrame([&](int frame) {
        const bool standingShown = b.keeper.GetCursor()->animation.steps == standing.steps;
        // The window leaves out the two frames on which Start is pressed, so that the samples hold
        // only frames that were paused throughout.
        if (frame >= 11 && frame < 100) {
            paused.push_back({b.waitTimer[0], b.remainingSeconds, b.actCounter,
                              CountLine(const_cast<Body&>(b).GetHardware().sprites, 94 - 60 + 1), standingShown, b.keeperRedraw});
        }
        if (frame == 101) {
            actingShownAfter = b.keeper.GetCursor()->animation.steps == acting.steps;
        }
    });
    Play(driver, scene);
    ASSERT_FALSE(paused.empty());
    for (const Seen& s : paused) {
        EXPECT_EQ(s.wait, paused.front().wait);
        EXPECT_EQ(s.seconds, 60);
        EXPECT_EQ(s.actCounter, 0);
        EXPECT_EQ(s.balloons, 5) << "each need balloon drawn on its first frame";
        EXPECT_TRUE(s.standingShown) << "the keeper's redraw waits";
        // The redraw flag has to survive the pause. If it were cleared while nothing is drawn, the
        // keeper would stand through the whole act after the pause ends.
        EXPECT_EQ(s.redraw, 1);
    }
    EXPECT_TRUE(actingShownAfter);
    EXPECT_EQ(b.paused, 0);
    // One sound for pausing and one for resuming.
    EXPECT_EQ(SongsOf(driver, SE_PAUSE).size(), 2u);
    EXPECT_EQ(b.needBalloons[0].GetCursor()->rate, 256);
}

// Results

TEST_F(DomesticAnimalTest, TheScoreIsFlooredCappedAndComparedWithTheGoal)
{
    struct Case {
        uint8_t served, missed, level;
        int32_t score;
        int32_t servedRow;
        bool reached;
    };
    // The score is cared-for less missed, kept within 0 to 99: 12 - 15 = -3 becomes 0, and 120
    // becomes 99. The first tally row has the same cap but shows the cared-for count itself, hence
    // 12 in the first case. Level 0 has the goal 10, which 10 meets and 9 does not.
    const Case cases[] = {
        {12, 15, 0, 0, 12, false}, {120, 0, 0, 99, 99, true}, {10, 0, 0, 10, 10, true}, {9, 0, 0, 9, 9, false}};
    for (const Case& c : cases) {
        SceneDriver driver(6000);
        DomesticAnimal scene({0, c.level});
        const SceneRun run = Results(driver, scene, c.served, c.missed);
        EXPECT_FALSE(run.stopped);
        EXPECT_EQ(scene.GetScore(), c.score);
        EXPECT_EQ(scene.GetBody().tallyShownValues[0], c.servedRow);
        EXPECT_EQ(scene.IsGoalReached(), c.reached);
        EXPECT_EQ(SongsOf(driver, c.reached ? SE_GOAL_REACHED : SE_FAILURE).size(), 1u);
    }
}

TEST_F(DomesticAnimalTest, TheTallyCountsUpAndAKeyShowsItAtOnce)
{
    {
        SceneDriver driver(2000);
        DomesticAnimal scene({0, 0});
        const Body& b = scene.GetBody();
        int stageOnShow = -1;
        driver.OnFrame([&](int) {
            // The stage is taken on the first frame that shows the tally, so a count that needed
            // even one more frame would give a lower stage.
            if (stageOnShow < 0 && b.tallyShown != 0) stageOnShow = b.resultsStage;
        });
        Results(driver, scene, 0, 0);
        EXPECT_EQ(stageOnShow, 2) << "all zero: complete on the tally's first frame";
    }
    {
        SceneDriver driver(2000);
        DomesticAnimal scene({0, 0});
        const Body& b = scene.GetBody();
        int shownAt = 0;
        int row0DoneAt = 0;
        std::size_t ticksThen = 0;
        driver.OnFrame([&](int frame) {
            if (shownAt == 0 && b.tallyShown != 0) shownAt = frame;
            if (row0DoneAt == 0 && b.tallyShownValues[0] == 3) {
                row0DoneAt = frame;
                // The sounds are counted at this moment because the later rows may go on ticking.
                // Three ticks match the three steps of the first row.
                ticksThen = SongsOf(driver, 0x40041).size();
            }
        });
        Results(driver, scene, 3, 3);
        // Both ends are counted, so the frame that first shows the tally is frame 1 and the value
        // 3 is reached on frame 60.
        EXPECT_EQ(row0DoneAt - shownAt + 1, 60) << "counted from the frame the tally shows";
        EXPECT_EQ(ticksThen, 3u);
        EXPECT_EQ(b.tallyShownValues, (std::array<int32_t, 3>{3, 3, 0}));
    }
    SceneDriver driver(2000);
    DomesticAnimal scene({0, 0});
    const Body& b = scene.GetBody();
    int shownAt = 0;
    std::array<int32_t, 3> afterKey{};
    int32_t stageAfterKey = 0;
    int stage3At = 0;
    driver.OnFrame([&](int frame) {
        if (shownAt == 0 && b.tallyShown != 0) {
            shownAt = frame;
            // The key comes one frame after the tally appears, long before the 60 frames that the
            // first row needs by itself. The next sample must hold all the final values.
            driver.Keys(frame + 1, kKeyA);
        }
        if (shownAt != 0 && frame == shownAt + 1) {
            afterKey = b.tallyShownValues;
            stageAfterKey = b.resultsStage;
        }
        if (stage3At == 0 && b.resultsStage == 3) stage3At = frame;
    });
    const SceneRun run = Results(driver, scene, 3, 3);
    // The frame that ends the results is the one after the last wait.
    const int endAt = run.frames + 1;
    EXPECT_EQ(b.phase, Body::kPhaseEnd);
    // The third row is the score, 3 - 3 = 0.
    EXPECT_EQ(afterKey, (std::array<int32_t, 3>{3, 3, 0}));
    EXPECT_EQ(stageAfterKey, 2);
    EXPECT_EQ(endAt - stage3At, 600) << "no key: the wait ends after 600 frames " << shownAt << " " << stage3At << " " << endAt;
}

// The whole scene

TEST_F(DomesticAnimalTest, SkippingTheExplanationPlaysThroughAndFadesOut)
{
    SceneDriver driver(9000);
    SetTexts(driver);
    DomesticAnimal scene({0, 0});
    const Body& b = scene.GetBody();
    int asked = 0;
    int32_t lastState = 0;
    int32_t lastPhase = 0;
    int32_t lastPaused = 0;
    int playAt = 0;
    bool stallMovedInExplanation = false;
    std::size_t caresInExplanation = 0;
    int signFramesReady = 0;
    int signFramesPaused = 0;
    int fadeFrames = 0;
    std::string clockAt5;
    std::string clockAt10;
    uint8_t colourAt5 = 0;
    uint8_t colourAt10 = 0;
    std::vector<int> tempoSeconds;
    std::size_t tempos = 0;
    driver.OnFrame([&](int frame) {
        // The single answer 2 goes to the first question and skips the explanation. The other
        // questions of this scene do not come up on this path.
        AnswerInTurn(driver, b, {2}, frame, asked, lastState);
        if (b.phase == Body::kPhaseExplanation) {
            for (int32_t s : b.stallState) stallMovedInExplanation |= s != Body::kIdle;
            caresInExplanation = SongsOf(driver, SE_THROW).size();
        }
        if (b.phase == Body::kPhasePlay && playAt == 0) {
            playAt = frame;
            // Start is pressed twice, 30 frames apart, so the play contains one pause and then
            // runs to its end.
            driver.Keys(frame + 10, kKeyStart);
            driver.Keys(frame + 40, kKeyStart);
        }
        const bool sign = CountLine(const_cast<Body&>(b).GetHardware().sprites, kSignY) > 0;
        // The sign is compared only when phase and pause are the same as on the frame before. On
        // the frame of a change the flag may already be new while the sprites still show the old
        // state.
        if (b.phase == lastPhase && b.paused == lastPaused) {
            EXPECT_EQ(sign, b.phase == Body::kPhaseReadyCount || b.paused != 0) << frame;
        }
        signFramesReady += sign && b.phase == Body::kPhaseReadyCount ? 1 : 0;
        signFramesPaused += sign && b.paused != 0 ? 1 : 0;
        if (b.phase == Body::kPhaseEnd) ++fadeFrames;
        // The text and its colour are taken on the first frame with that second; the test for an
        // empty string keeps later frames from replacing them.
        if (b.remainingSeconds == 5 && clockAt5.empty()) {
            clockAt5 = b.clockText;
            colourAt5 = b.clockColour;
        }
        if (b.remainingSeconds == 10 && clockAt10.empty()) {
            clockAt10 = b.clockText;
            colourAt10 = b.clockColour;
        }
        const std::vector<int> t = driver.SoundIds(HandheldSoundRequest::kTempo);
        // A longer list means a new tempo request on this frame, so the clock can be noted beside
        // it. The list itself does not tell when a request was made.
        if (t.size() > tempos) {
            tempos = t.size();
            tempoSeconds.push_back(b.remainingSeconds);
        }
        lastPhase = b.phase;
        lastPaused = b.paused;
    });
    const SceneRun run = driver.Run(scene);
    ASSERT_FALSE(run.stopped);
    EXPECT_EQ(run.generator, nullptr);

    // The explanation: the question, then the last message and the goal.
    // The number texts are looked up once in the program, by whichever
    // scene comes first: they are not this scene's asking.
    std::vector<uint32_t> ids = driver.Texts().asked;
    // These ids have to go before the order is compared, as their presence depends on which tests
    // ran earlier in the same program.
    ids.erase(std::remove_if(ids.begin(), ids.end(),
                             [](uint32_t id) {
                                 if (id == Body::kDigitZeroMessage) return true;
                                 for (int d = 0; d < 10; ++d) {
                                     if (id == MultiByteDigitMessageId(d)) return true;
                                 }
                                 return false;
                             }),
              ids.end());
    // The minimum keeps the range inside the list, so too few ids fail the comparison and do not
    // read past the end.
    const std::vector<uint32_t> opening(ids.begin(), ids.begin() + std::min<std::size_t>(ids.size(), 6));
    EXPECT_EQ(opening, (std::vector<uint32_t>{31000000, 31000001, 31000002, 31000006, 31000007, 31000008}));
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 31000031u), 0);
    EXPECT_FALSE(stallMovedInExplanation) << "no demonstration ran";
    EXPECT_EQ(caresInExplanation, 0u);

    // The goal text.
    char number[32] = {};
    NumberToFullWidthDigits(10, number, sizeof number, 0);
    EXPECT_EQ(std::string(b.goalText.data()), "Goal " + std::string(number) + " animals");

    // The display.
    EXPECT_GT(signFramesReady, 100);
    EXPECT_GT(signFramesPaused, 20);
    char digits[32] = {};
    NumberToFullWidthDigits(5, digits, sizeof digits, 0);
    // One digit gets the zero text in front, two bytes in code page 932, which keeps the clock two
    // characters wide. Ten seconds already fills both places and takes no zero.
    EXPECT_EQ(clockAt5, pel::WideToCp932(u"０").substr(0, 2) + digits);
    EXPECT_EQ(colourAt5, 3);
    NumberToFullWidthDigits(10, digits, sizeof digits, 0);
    EXPECT_EQ(clockAt10, digits);
    EXPECT_EQ(colourAt10, 1);
    // The tempo rises to 384 when the clock falls to 9, one and a half times the 256 that is set
    // again at 0. The seconds in the next check belong to these two requests in order.
    EXPECT_EQ(driver.SoundIds(HandheldSoundRequest::kTempo), (std::vector<int>{384, 256}));
    EXPECT_EQ(tempoSeconds, (std::vector<int>{9, 0}));

    // Nobody played: every animal went, and the scene faded out.
    EXPECT_EQ(scene.GetScore(), 0);
    EXPECT_FALSE(scene.IsGoalReached());
    EXPECT_GE(fadeFrames, 30);
    EXPECT_FALSE(b.fade.IsRunning());
}

TEST_F(DomesticAnimalTest, TheSecondAnswerToTheSecondQuestionReplaysTheExplanation)
{
    SceneDriver driver(14000);
    SetTexts(driver);
    int draws = 0;
    int drawsInExplanation = 0;
    // This scope takes the place of the fixture's random source. It still returns 0, so the play
    // is unchanged, but it counts the draws.
    minigametest::RandSourceScope counted([&draws] {
        ++draws;
        return uint16_t{0};
    });
    DomesticAnimal scene({2, 4});
    const Body& b = scene.GetBody();
    int asked = 0;
    int32_t lastState = 0;
    bool demoWhileWindowOpen = false;
    int allGoneFrames = 0;
    int demo3Frames = 0;
    driver.OnFrame([&](int frame) {
        // Answer 1 asks for the explanation, 2 asks for it once more, and the last 1 goes on to
        // the game.
        AnswerInTurn(driver, b, {1, 2, 1}, frame, asked, lastState);
        if (b.phase != Body::kPhaseExplanation) {
            return;
        }
        // The copy is refreshed only during the explanation. It therefore stops at that phase's
        // total and leaves out the draws of the play that follows.
        drawsInExplanation = draws;
        bool demo = b.keeperState == Body::kWalkingLeft || b.keeperState == Body::kWalkingRight;
        // This depends on the numeric order of the stall states: kWanting and the values after it
        // count as a demonstration, the idle and content ones before it do not.
        for (int32_t s : b.stallState) demo |= s >= Body::kWanting;
        if (demo && MessageWindow::GetState(b.window) != MessageWindow::kClosed) demoWhileWindowOpen = true;
        allGoneFrames += std::all_of(b.stallState.begin(), b.stallState.end(),
                                     [](int32_t s) { return s == Body::kGone; })
                             ? 1
                             : 0;
        // Keeper at x 168 and stall 4 wanting is the mark of demonstration 3, since 168 is where
        // stall 4 stands.
        demo3Frames += b.keeperX == 168 && b.stallState[4] == Body::kWanting ? 1 : 0;
    });
    const SceneRun run = driver.Run(scene);
    ASSERT_FALSE(run.stopped);
    EXPECT_EQ(asked, 3);
    const std::vector<uint32_t>& ids = driver.Texts().asked;
    for (uint32_t id : {31000031u, 31000032u, 31000033u, 31000034u, 31000003u}) {
        EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 2) << id;
    }
    // The opening question and the closing message lie outside the repeated part, so they are
    // asked for once, while the demonstration texts above come twice.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 31000000u), 1);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 31000006u), 1);
    // Five animals draw once in each of the two passes, which makes 10.
    EXPECT_EQ(drawsInExplanation, 10) << "fresh patience for each demonstration 2";
    EXPECT_FALSE(demoWhileWindowOpen) << "demonstrations 2 and 3 wait for their text's window to close";
    EXPECT_GT(allGoneFrames, 0);
    EXPECT_GT(demo3Frames, 0);
}

// Mends

TEST_F(DomesticAnimalTest, LongGoalMessagesAreCutAtACharacterBoundary)
{
    SceneDriver driver(400);
    // Each message is 200 bytes in code page 932, two bytes a character. The first fits whole, and
    // the second has to be cut.
    driver.Texts().texts[31000007] = std::u16string(100, u'あ');
    driver.Texts().texts[31000008] = std::u16string(100, u'い');
    DomesticAnimal scene({0, 0});
    Body& b = scene.GetBody();
    const SceneRun run = driver.Run([&b] {
        b.ApplyArguments();
        b.ResetRound();
        b.SetUpSprites();
        b.phase = Body::kPhaseRulesMessage;
        b.RunRulesMessage();
        return nullptr;
    });
    EXPECT_FALSE(run.stopped);
    EXPECT_EQ(b.phase, Body::kPhaseReadyCount);
    const std::string first = pel::WideToCp932(std::u16string(100, u'あ'));
    const std::string second = pel::WideToCp932(u"い");
    ASSERT_EQ(first.size(), 200u);
    char number[32] = {};
    NumberToFullWidthDigits(10, number, sizeof number, 0);
    const std::string text(b.goalText.data());
    ASSERT_LT(text.size(), Body::kGoalTextBytes);
    EXPECT_EQ(text.substr(0, 200 + std::strlen(number)), first + number);
    const std::size_t rest = text.size() - 200 - std::strlen(number);
    EXPECT_EQ(rest % 2, 0u) << "whole characters only";
    // The room left after the first message, the number and the terminator is rounded down to
    // whole two-byte characters. With 256 bytes and a four-byte number that is 256 - 1 - 200 - 4 =
    // 51, so 50 bytes or 25 characters.
    EXPECT_EQ(rest, (Body::kGoalTextBytes - 1 - 200 - std::strlen(number)) / 2 * 2);
    EXPECT_EQ(text.substr(text.size() - 2), second);
}

// A first message cut short ends the goal text: nothing more follows,
// though a one-byte character would still fit.
TEST_F(DomesticAnimalTest, AGoalTextCutInItsFirstMessageTakesNothingMore)
{
    SceneDriver driver(400);
    // The first message comes to 2 + 127 * 2 = 256 bytes, which leaves no place for the terminator
    // in a 256-byte text. The last character is dropped whole and 254 bytes remain.
    driver.Texts().texts[31000007] = u"aa" + std::u16string(127, u'あ');
    driver.Texts().texts[31000008] = u"b";
    DomesticAnimal scene({0, 0});
    Body& b = scene.GetBody();
    const SceneRun run = driver.Run([&b] {
        b.ApplyArguments();
        b.ResetRound();
        b.SetUpSprites();
        b.phase = Body::kPhaseRulesMessage;
        b.RunRulesMessage();
        return nullptr;
    });
    EXPECT_FALSE(run.stopped);
    // Neither the number nor the one-byte "b" may follow. Byte 255 is free, but text after a cut
    // message would read as if nothing had been left out.
    EXPECT_EQ(std::string(b.goalText.data()), "aa" + pel::WideToCp932(std::u16string(126, u'あ')));
}
