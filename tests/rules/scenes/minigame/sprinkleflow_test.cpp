/*
 * Drives the minigame scene frame by frame and checks its explanation, rules line, results and
 * whole runs through frame numbers, message ids, sounds and the fields of the scene's body. A test
 * either starts one phase by hand inside SceneDriver::Run, after some setup calls, or plays the
 * scene through with SprinkleRunWhole. The per-frame callbacks run after each V-blank: they note
 * the first frame on which a state appears and script keys or answers for the frame after it. A
 * run that spends its frame budget comes back as stopped, so `stopped` is checked along with the
 * values the run left.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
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

class SprinkleFlowTest : public ::testing::Test {
protected:
    // Runs the explanation from its start, answering in turn.
    static SceneRun Explain(SceneDriver& driver, Sprinkle& scene, sprinkletest::Answers& answers,
                            const std::function<void(int)>& watch = {})
    {
        SprinkleBody& b = scene.GetBody();
        // Takes the driver's only callback slot, so a callback the test installed earlier would be
        // lost; a test passes its own as `watch`. The answer given here is scripted for frame + 1,
        // which the driver applies right after this callback returns.
        driver.OnFrame([&driver, &b, &answers, watch](int frame) {
            answers.OnFrame(driver, b, frame);
            if (watch) watch(frame);
        });
        return driver.Run([&b] {
            b.ApplyArguments();
            b.ResetPlay();
            b.SetUpBackground();
            b.SetUpSprites();
            b.RunExplanation();
            return nullptr;
        });
    }
    // Runs the results from their start with the given counts.
    static SceneRun Results(SceneDriver& driver, Sprinkle& scene, uint8_t presses, uint8_t inOrder, uint8_t misses)
    {
        SprinkleBody& b = scene.GetBody();
        return driver.Run([&b, presses, inOrder, misses] {
            b.ApplyArguments();
            b.ResetPlay();
            b.SetUpSprites();
            // Written after ResetPlay, so nothing the reset does can change them. `presses`
            // includes the misses: 3 presses with 1 miss show as 2 waterings.
            b.pressesTotal = presses;
            b.inOrder = inOrder;
            b.misses = misses;
            b.phase = SprinkleBody::kPhaseResults;
            b.RunResults();
            return nullptr;
        });
    }

    // Both members live as long as one test, and SprinkleRunWhole relies on them although it is a
    // free function, so its callers have to be TEST_F tests of this class.
    sprinkletest::Fixtures fixtures;
    // Each draw from this source gives 0, so the plots do not vary from run to run.
    minigametest::RandSourceScope rand{[] { return uint16_t{0}; }};
};

// What a whole run of the scene showed.
struct SprinkleWholeRun {
    SceneRun run;
    std::vector<uint32_t> asked;
    std::array<int32_t, 4> rows{};
    // Set when a goal flag, a score or the result rows appear in a phase other than results and
    // done. It means something only for a scene's first run, since a score stays in the scene
    // until the next results.
    bool resultsBeforeTheirTime = false;
};

SprinkleWholeRun SprinkleRunWhole(Sprinkle& scene, sprinkletest::Pilot& pilot, int budget = 12000)
{
    SceneDriver driver(budget);
    sprinkletest::SetTexts(driver);
    SprinkleBody& b = scene.GetBody();
    // The single answer 2 skips the demonstrations, so the run gets to the rounds without them.
    sprinkletest::Answers answers({2});
    SprinkleWholeRun whole;
    driver.OnFrame([&](int frame) {
        answers.OnFrame(driver, b, frame);
        pilot.Fly(driver, b, frame);
        if (b.phase != SprinkleBody::kPhaseResults && b.phase != SprinkleBody::kPhaseDone &&
            (scene.IsGoalReached() != 0 || scene.GetScore() != 0 || b.resultsShown != 0)) {
            whole.resultsBeforeTheirTime = true;
        }
    });
    whole.run = driver.Run(scene);
    whole.asked = driver.Texts().asked;
    whole.rows = b.resultShownValues;
    return whole;
}

} // namespace

// Explanation

TEST_F(SprinkleFlowTest, TheSecondAnswerToTheFirstQuestionGoesStraightToTheLastText)
{
    SceneDriver driver;
    Sprinkle scene({0, 0});
    sprinkletest::Answers answers({2});
    const SceneRun run = Explain(driver, scene, answers);
    ASSERT_FALSE(run.stopped);
    EXPECT_EQ(scene.GetBody().phase, SprinkleBody::kPhaseRulesMessage);
    // The whole list is compared, so a demonstration's text asked for in between would fail here
    // too.
    EXPECT_EQ(driver.Texts().asked, (std::vector<uint32_t>{31000000, 31000001, 31000002, 31000006}));
    EXPECT_EQ(sprinkletest::SongsOf(driver, SE_DWARF_WORK).size(), 0u) << "no demonstration";
}

TEST_F(SprinkleFlowTest, TheSecondAnswerToTheSecondQuestionShowsEverythingAgain)
{
    SceneDriver driver(6000);
    Sprinkle scene({2, 0});
    const SprinkleBody& b = scene.GetBody();
    // The first 1 starts the demonstrations, the 2 at their end repeats them, and the last 1 moves
    // on. The repeat begins after the first question, which is why 31000000 is asked once and the
    // texts below twice.
    sprinkletest::Answers answers({1, 2, 1});
    std::vector<int> lit;
    std::vector<int> bonusLit;
    std::array<SprinkleBody::PlotMarks, 25> last{};
    bool demoWhileWindowOpen = false;
    std::vector<std::array<int, 4>> atQuestion;
    int32_t lastWindow = 0;
    const SceneRun run = Explain(driver, scene, answers, [&](int) {
        for (std::size_t p = 0; p < 25; ++p) {
            // Only the change from unmarked to marked is logged, so a mark that stays for many
            // frames counts once. A plot that is shown, cleared and then watered is logged twice.
            if (b.plots[p].marked != 0 && last[p].marked == 0) lit.push_back(static_cast<int>(p));
            if (b.plots[p].bonus != 0 && last[p].bonus == 0) bonusLit.push_back(static_cast<int>(p));
        }
        last = b.plots;
        const bool moving = b.dwarfState >= SprinkleBody::kWalkLeft || b.effectShown != 0;
        if (moving && MessageWindow::GetState(b.window) != MessageWindow::kClosed) demoWhileWindowOpen = true;
        const int32_t window = MessageWindow::GetState(b.window);
        // Samples the first frame of each question; without the check of the previous state, each
        // frame spent waiting would add an entry.
        if (window == MessageWindow::kWaitingChoice && lastWindow != window) {
            int marks = 0;
            for (const SprinkleBody::PlotMarks& m : b.plots) marks += m.marked + m.bonus;
            atQuestion.push_back({b.dwarfX, b.dwarfY, b.secondsLeft, marks});
        }
        lastWindow = window;
    });
    ASSERT_FALSE(run.stopped);
    EXPECT_EQ(answers.Asked(), 3u);
    const std::vector<uint32_t>& ids = driver.Texts().asked;
    for (uint32_t id : {31000041u, 31000042u, 31000043u, 31000044u, 31000003u}) {
        EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 2) << id;
    }
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 31000000u), 1);
    EXPECT_EQ(ids.back(), 31000006u);
    // Shown plots, then the waterings: A against the order, B in it, C with
    // two misses between.
    const std::vector<int> pass = {1, 23, 23, 1, 3, 20, 3, 20, 5, 23, 13, 5, 23, 13};
    std::vector<int> twice = pass;
    twice.insert(twice.end(), pass.begin(), pass.end());
    EXPECT_EQ(lit, twice);
    EXPECT_EQ(bonusLit, (std::vector<int>{3, 20, 5, 3, 20, 5}));
    // Two misses in demonstration C, over two passes.
    EXPECT_EQ(sprinkletest::SongsOf(driver, SE_WARNING).size(), 4u);
    EXPECT_EQ(sprinkletest::SongsOf(driver, SE_THROW).size(), 6u);
    EXPECT_FALSE(demoWhileWindowOpen) << "a demonstration waits for its text's window to close";
    // At the second question, after demonstration C: below the field, the
    // clock at 25, every mark cleared.
    ASSERT_EQ(atQuestion.size(), 3u);
    EXPECT_EQ(atQuestion[1], (std::array<int, 4>{120, 152, 25, 0}));
    EXPECT_EQ(atQuestion[2], (std::array<int, 4>{120, 152, 25, 0}));
    EXPECT_EQ(b.GetFaceId(), 54u);
}

// Rules message

TEST_F(SprinkleFlowTest, TheRulesLineStandsFor121FramesAndIsCutAtACharacter)
{
    SceneDriver driver(400);
    driver.Texts().texts[31000007] = std::u16string(15, u'あ');
    driver.Texts().texts[31000008] = std::u16string(15, u'い');
    // A is down on each frame of the budget, so any frame on which the window accepted it would
    // shorten the 121.
    driver.Keys(1, kKeyA, 400);
    Sprinkle scene({0, 0});
    SprinkleBody& b = scene.GetBody();
    int openingAt = 0;
    int closingAt = 0;
    driver.OnFrame([&](int frame) {
        const int32_t s = MessageWindow::GetState(b.window);
        if (openingAt == 0 && s == MessageWindow::kOpening) openingAt = frame;
        if (closingAt == 0 && s == MessageWindow::kClosing) closingAt = frame;
    });
    const SceneRun run = driver.Run([&b] {
        b.ApplyArguments();
        b.ResetPlay();
        b.SetUpSprites();
        b.phase = SprinkleBody::kPhaseRulesMessage;
        b.RunRulesMessage();
        return nullptr;
    });
    ASSERT_FALSE(run.stopped);
    EXPECT_EQ(b.phase, SprinkleBody::kPhaseShowPlots);
    EXPECT_EQ(closingAt - openingAt, 121) << "a key cannot end it earlier";
    // 30 bytes, the goal's two, then whole characters within 39 bytes.
    char nine[32] = {};
    NumberToFullWidthDigits(9, nine, sizeof nine, 0);
    const std::string line(b.rulesLine.data());
    // Fifteen two-byte characters take 30 bytes and the full-width 9 brings them to 32. Three more
    // reach 38; a fourth would need 40, over the limit of 39.
    EXPECT_EQ(line, pel::WideToCp932(std::u16string(15, u'あ')) + nine + pel::WideToCp932(u"いいい"));
    EXPECT_LE(line.size(), 39u);
}

// A first message cut short ends the rules line: nothing more follows,
// though a one-byte character would still fit.
TEST_F(SprinkleFlowTest, ARulesLineCutInItsFirstMessageTakesNothingMore)
{
    SceneDriver driver(400);
    driver.Texts().texts[31000007] = u"aa" + std::u16string(19, u'あ');
    driver.Texts().texts[31000008] = u"b";
    driver.Keys(1, kKeyA, 400);
    Sprinkle scene({0, 0});
    SprinkleBody& b = scene.GetBody();
    const SceneRun run = driver.Run([&b] {
        b.ApplyArguments();
        b.ResetPlay();
        b.SetUpSprites();
        b.phase = SprinkleBody::kPhaseRulesMessage;
        b.RunRulesMessage();
        return nullptr;
    });
    ASSERT_FALSE(run.stopped);
    // The first message alone is 2 + 19 * 2 = 40 bytes, so its last character is dropped and 38
    // remain. The byte left over would hold the "b", yet neither it nor the goal's digit is added.
    EXPECT_EQ(std::string(b.rulesLine.data()), "aa" + pel::WideToCp932(std::u16string(18, u'あ')));
}

// Results

TEST_F(SprinkleFlowTest, WholeRunsCountTheirWateringsBonusesAndMisses)
{
    struct Case {
        const char* name;
        bool reverse;
        std::array<bool, 3> missFirst;
        std::array<bool, 3> water;
        // Waterings, in-order bonuses, misses and the total, which is also the score. The total is
        // waterings plus bonuses minus misses and does not go below 0: 9 + 6 - 1 = 14, while three
        // misses alone give 0. In the third case the miss that opens the last round costs three
        // bonuses.
        std::array<int32_t, 4> rows;
        uint8_t reached;
    };
    const Case cases[] = {
        {"in order", false, {}, {true, true, true}, {9, 9, 0, 18}, 1},
        {"out of order", true, {}, {true, true, true}, {9, 0, 0, 9}, 1},
        {"a miss begins round 2", false, {false, false, true}, {true, true, true}, {9, 6, 1, 14}, 1},
        {"only misses", false, {true, true, true}, {false, false, false}, {0, 0, 3, 0}, 0},
    };
    for (const Case& c : cases) {
        // A new scene and pilot for each case: the scene keeps its old score and the pilot
        // remembers the last round it planned.
        Sprinkle scene({0, 0});
        sprinkletest::Pilot pilot;
        pilot.reverse = c.reverse;
        pilot.missFirst = c.missFirst;
        pilot.water = c.water;
        const SprinkleWholeRun whole = SprinkleRunWhole(scene, pilot);
        ASSERT_FALSE(whole.run.stopped) << c.name;
        EXPECT_EQ(whole.run.generator, nullptr);
        EXPECT_EQ(whole.rows, c.rows) << c.name;
        EXPECT_EQ(scene.GetScore(), c.rows[3]) << c.name;
        EXPECT_EQ(scene.IsGoalReached(), c.reached) << c.name;
        EXPECT_FALSE(whole.resultsBeforeTheirTime) << c.name;
        EXPECT_EQ(std::count(whole.asked.begin(), whole.asked.end(), 31000045u), 1) << c.name;
    }
}

TEST_F(SprinkleFlowTest, ASecondRunStartsAgainWithTheExplanation)
{
    Sprinkle scene({0, 0});
    sprinkletest::Pilot pilot;
    ASSERT_FALSE(SprinkleRunWhole(scene, pilot).run.stopped);
    ASSERT_EQ(scene.GetScore(), 18);
    // The first run's driver was destroyed when SprinkleRunWhole returned. That order matters,
    // because a driver's destructor removes the key source and sound hook whichever driver set
    // them, so two must not overlap.
    SceneDriver driver(200);
    const SprinkleBody& b = scene.GetBody();
    int32_t phaseAt100 = -1;
    int32_t scoreAt100 = -1;
    driver.OnFrame([&](int frame) {
        if (frame == 100) {
            phaseAt100 = b.phase;
            scoreAt100 = scene.GetScore();
        }
    });
    const SceneRun again = driver.Run(scene);
    // No answer is scripted, so the scene waits at its first question until the budget of 200
    // stops it; here the stop is the expected end.
    EXPECT_TRUE(again.stopped);
    EXPECT_EQ(phaseAt100, SprinkleBody::kPhaseExplanation) << "waiting for the first answer";
    EXPECT_EQ(scoreAt100, 18) << "kept until the next results";
    EXPECT_EQ(scene.IsGoalReached(), 0);
    ASSERT_FALSE(driver.Texts().asked.empty());
    EXPECT_EQ(driver.Texts().asked.front(), 31000000u);
}

TEST_F(SprinkleFlowTest, AKeyDuringTheCountShowsTheFinalsAndTheBannerStillWaits)
{
    SceneDriver driver(3000);
    Sprinkle scene({0, 0});
    const SprinkleBody& b = scene.GetBody();
    int shownAt = 0;
    std::array<int32_t, 4> afterKey{};
    int stage2At = 0;
    int bannerAt = 0;
    driver.OnFrame([&](int frame) {
        if (shownAt == 0 && b.resultsShown != 0) {
            shownAt = frame;
            // Scripted from inside the callback, the key is read on the very next frame, while the
            // rows are still counting up.
            driver.Keys(frame + 1, kKeyStart);
        }
        if (shownAt != 0 && frame == shownAt + 1) afterKey = b.resultShownValues;
        if (stage2At == 0 && b.resultStage == 2) stage2At = frame;
        if (bannerAt == 0 && b.bannerShown != 0) bannerAt = frame;
    });
    const SceneRun run = Results(driver, scene, 9, 9, 0);
    ASSERT_FALSE(run.stopped);
    EXPECT_EQ(afterKey, (std::array<int32_t, 4>{9, 9, 0, 18}));
    EXPECT_EQ(stage2At, shownAt + 1);
    // The key cuts the count short but not the 60 frames between stage 2 and the banner.
    EXPECT_EQ(bannerAt, stage2At + 60);
    EXPECT_EQ(sprinkletest::SongsOf(driver, SE_GOAL_REACHED).size(), 1u);
    EXPECT_EQ(scene.GetScore(), 18);
    EXPECT_EQ(scene.IsGoalReached(), 1);
}

TEST_F(SprinkleFlowTest, RowsCountEveryTwentyFramesAndWithoutAKeyTheWaitEndsAfter600)
{
    SceneDriver driver(4000);
    Sprinkle scene({0, 0});
    const SprinkleBody& b = scene.GetBody();
    int shownAt = 0;
    int firstDoneAt = 0;
    int stage3At = 0;
    driver.OnFrame([&](int frame) {
        if (shownAt == 0 && b.resultsShown != 0) shownAt = frame;
        if (firstDoneAt == 0 && b.resultShownValues[0] == 2) firstDoneAt = frame;
        if (stage3At == 0 && b.resultStage == 3) stage3At = frame;
    });
    const SceneRun run = Results(driver, scene, 3, 0, 1);
    ASSERT_FALSE(run.stopped);
    // Two waterings at 20 frames each make 40. The 1 is added because the frame on which the rows
    // appear already counts as the first.
    EXPECT_EQ(firstDoneAt - shownAt + 1, 40) << "counted from the frame the rows show";
    EXPECT_EQ(b.resultShownValues, (std::array<int32_t, 4>{2, 0, 1, 1}));
    EXPECT_EQ(sprinkletest::SongsOf(driver, SE_COUNT_UP).size(), 3u);
    EXPECT_EQ(sprinkletest::SongsOf(driver, SE_COUNT_DOWN).size(), 1u);
    // `frames` counts V-blanks, and the scene returns in the frame after the last one, hence the 1
    // added before stage 3's first frame is subtracted.
    EXPECT_EQ(run.frames + 1 - stage3At, 600);
    EXPECT_EQ(b.phase, SprinkleBody::kPhaseDone);
    EXPECT_EQ(scene.IsGoalReached(), 0);
    EXPECT_EQ(sprinkletest::SongsOf(driver, SE_FAILURE).size(), 1u);
}
