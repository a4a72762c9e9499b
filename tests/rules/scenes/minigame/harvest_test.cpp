/*
 * Drives the harvest minigame frame by frame with scripted keys and checks its timing, scoring,
 * sounds, sprites and texts. The fixture installs sprite files whose cells land on different
 * screen lines, so counting the sprites on a line tells which picture is showing. Most tests set
 * the body up and enter one state directly, through Play, Results or a lambda of their own, while
 * the explanation tests run the scene from its beginning. A callback run for the driver's frames
 * samples the body's fields, and the expectations then compare those samples, the requested sounds
 * and the message ids.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "objfile/objfilebuilder.h"
#include "rules/runtime/keyrecord.h"
#include "rules/runtime/slotpool.h"
#include "rules/scenes/minigame/harvest.h"
#include "rules/scenes/minigame/harvestbody.h"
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
using minigametest::SoundsOf;
using scenetest::SceneDriver;
using scenetest::SceneRun;
using HvBody = Harvest::Implement;

namespace {

// Lines of the sprite list (the low byte of attribute 0) that only one
// sprite reaches: the fixture files put each file's cells apart.
constexpr int kHvBannerLine = 94;
// Each line is the number given to FixtureSpriteFile in the fixture plus the place where the scene
// puts the sprite: 31 + 64 = 95 for the pause banner, 40 + 64 = 104 for cleared, 41 + 64 = 105 for
// failed, 3 + 48 = 51 for the mark. Changing a fixture number means changing the line here too.
constexpr int kHvPauseLine = 95;
constexpr int kHvMarkLine = 51;
constexpr int kHvClearedLine = 104;
constexpr int kHvFailedLine = 105;

int HvLine(const HvBody& b, int y) { return CountLine(const_cast<HvBody&>(b).GetHardware().sprites, y); }

// The figure file: animation a has one step of its own (frame a % 8), so the
// cursor tells which animation it was set to.
std::vector<uint8_t> HvFigureFile()
{
    constexpr uint16_t kAnimations = 2404;
    constexpr uint16_t kFrames = 8;
    objfile::ObjFileBuilder b;
    std::vector<uint16_t> animations;
    for (uint16_t a = 0; a < kAnimations; ++a) {
        animations.push_back(1);
        animations.push_back(a);
    }
    b.Table(animations, kAnimations);
    std::vector<uint16_t> frames;
    for (uint16_t f = 0; f < kFrames; ++f) {
        const uint16_t record[8] = {1, f, 1, f, 1, f, 0, 0};
        frames.insert(frames.end(), record, record + 8);
    }
    b.Table(frames, kFrames);
    std::vector<uint16_t> cells;
    for (uint16_t f = 0; f < kFrames; ++f) {
        std::vector<uint16_t> cell(26, 0);
        // The vertical position is stored as a byte, so -70 + f wraps to 186 + f. That keeps the
        // figure's lines, 186 to 193, apart from the ones counted above.
        cell[0] = static_cast<uint16_t>(static_cast<uint8_t>(-70 + f));
        cell[6] = 1;
        cells.insert(cells.end(), cell.begin(), cell.end());
    }
    b.Table(cells, kFrames);
    b.Raw(kFrames, kFrames * 32u);
    b.Raw(kFrames, kFrames * 32u);
    b.Raw(0, 0);
    std::vector<uint16_t> steps;
    // Every animation gets a step of its own, although the frames repeat after eight. If
    // animations shared steps, HvCharacterAnimation could not tell them apart by the step's
    // address.
    for (uint16_t a = 0; a < kAnimations; ++a) {
        steps.push_back(static_cast<uint16_t>(a % kFrames));
        steps.push_back(4);
    }
    b.Table(steps, kAnimations);
    return b.Bytes();
}

// The animation the character's cursor was last set to.
int64_t HvCharacterAnimation(const HvBody& b)
{
    const SpriteAnim* cursor = b.character.GetCursor();
    const uint8_t* first = b.files[HvBody::kFigureFile]->GetAnimation(0).steps;
    if (cursor == nullptr || cursor->animation.steps == nullptr || first == nullptr) {
        return -1;
    }
    // A step is two 16-bit values, so four bytes separate one animation from the next. A cursor
    // 4568 bytes past the first step therefore stands on animation 1142, which is 84 + 1058. The
    // -1 above marks a cursor that has not been set.
    return (cursor->animation.steps - first) / 4;
}

// The ids the scene asked for, without the digit texts, which the number
// converter asks for once in the program, whichever scene is first.
std::vector<uint32_t> HvTextsAsked(SceneDriver& driver)
{
    std::vector<uint32_t> ids = driver.Texts().asked;
    // Removing by predicate keeps the order of the remaining ids, which the check of the opening
    // messages relies on. The list is a copy, so the driver's own record stays whole.
    ids.erase(std::remove_if(ids.begin(), ids.end(),
                             [](uint32_t id) {
                                 for (int d = 0; d < 10; ++d) {
                                     if (id == MultiByteDigitMessageId(d)) return true;
                                 }
                                 return false;
                             }),
              ids.end());
    return ids;
}

std::string HvDigits(int32_t value)
{
    // Expected texts go through the same converter as the scene's numbers, so a comparison shows
    // whether the right value was converted and not how digits are encoded.
    char digits[32] = {};
    NumberToFullWidthDigits(value, digits, sizeof digits, 0);
    return digits;
}

class HarvestTest : public ::testing::Test {
protected:
    HarvestTest()
    {
        fixtures.Set(55, FixtureSpriteFile(1, 30));  // banner
        fixtures.Set(56, FixtureSpriteFile(1, 31));  // pause banner
        fixtures.Set(57, FixtureSpriteFile(1, 2));   // corner
        fixtures.Set(58, FixtureSpriteFile(1, 40));  // cleared
        fixtures.Set(59, FixtureSpriteFile(1, 41));  // failed
        fixtures.Set(60, FixtureSpriteFile(469, 25)); // decoration
        fixtures.Set(61, HvFigureFile());
        fixtures.Set(62, FixtureSpriteFile(1, 3)); // mark
    }
    static void SetTexts(SceneDriver& driver)
    {
        driver.Texts().texts[36001579] = u"０";
        driver.Texts().texts[31000007] = u"Pull ";
        driver.Texts().texts[31000008] = u" crops";
    }
    // Having a parameter, this hides gtest's SetUp() instead of overriding it, so the framework
    // does not call it and a test that enters the scene midway must. Callers assign states, pull
    // counts or the time left after it, so that nothing it resets can undo them.
    static void SetUp(HvBody& b)
    {
        b.ApplyLevel();
        b.ResetPlay();
        b.SetUpBackground();
        b.SetUpSprites();
    }
    // Runs the play from its start until the time is up or the budget.
    static SceneRun Play(SceneDriver& driver, Harvest& scene)
    {
        HvBody& b = scene.GetBody();
        return driver.Run([&b] {
            SetUp(b);
            b.mainState = HvBody::kStatePlay;
            b.RunPlay();
            return nullptr;
        });
    }
    static SceneRun Results(SceneDriver& driver, Harvest& scene, uint8_t good, uint8_t bad)
    {
        HvBody& b = scene.GetBody();
        // The pull counts are written straight into the body, which lets a test reach any score
        // without playing for it.
        return driver.Run([&b, good, bad] {
            SetUp(b);
            b.goodPulls = good;
            b.badPulls = bad;
            b.mainState = HvBody::kStateResults;
            b.RunResults();
            return nullptr;
        });
    }
    // Presses A on `count` frames, `gaps` apart in turn, from `first`.
    static void Presses(SceneDriver& driver, int first, int count, const std::vector<int>& gaps)
    {
        // The gaps are used in rotation: {12, 13} from frame 2 presses on 2, 14, 27, 39 and so on.
        // Twenty presses have nineteen gaps, so the last one falls on 2 + 19 * 12 = 230 for {12}
        // and on 2 + 19 * 13 = 249 for {13}.
        int frame = first;
        for (int i = 0; i < count; ++i) {
            driver.Keys(frame, kKeyA);
            frame += gaps[static_cast<std::size_t>(i) % gaps.size()];
        }
    }

    ResourceFixtures fixtures;
    // Draws are 0 unless a test opens a scope of its own, so a bad pull shows the first of its two
    // pictures, 1062.
    RandSourceScope rand{[] { return uint16_t{0}; }};
};

} // namespace

// Arguments

TEST_F(HarvestTest, LevelsChooseTheTargetAndCharactersTheirFace)
{
    struct Case {
        uint8_t level;
        uint8_t target;
    };
    // The last two levels show the upper limit: the target reaches 11 at level 20 and is still 11
    // at 255, the largest value the field can hold.
    for (const Case& c : {Case{2, 2}, Case{3, 3}, Case{19, 10}, Case{20, 11}, Case{255, 11}}) {
        Harvest scene({0, c.level});
        scene.GetBody().ApplyLevel();
        EXPECT_EQ(scene.GetBody().target, c.target) << int{c.level};
    }
    const uint32_t faces[] = {48, 42, 54, 52, 46, 44, 50};
    for (int32_t kind = 0; kind < 7; ++kind) {
        Harvest scene({kind, 0});
        scene.GetBody().ApplyLevel();
        EXPECT_EQ(scene.GetBody().GetFaceId(), faces[kind]) << kind;
    }
    Harvest scene({3, 7});
    EXPECT_EQ(scene.GetScore(), 0);
    EXPECT_FALSE(scene.IsTargetReached()) << "cleared at construction";
}

TEST_F(HarvestTest, ACharacterOutsideTheSevenPlaysAsTheFirst)
{
    // One value lies above the seven characters and one is negative, so both ends of the range
    // check are covered. The expected 1050 is the idle animation with no character offset added.
    for (int32_t kind : {8, -1}) {
        Harvest scene({kind, 0});
        HvBody& b = scene.GetBody();
        b.ApplyLevel();
        EXPECT_EQ(b.characterIndex, 0);
        EXPECT_EQ(b.GetFaceId(), 48u);
        b.mainState = HvBody::kStateTarget;
        EXPECT_EQ(b.SelectCharacterAnimation(), 1050u);
    }
}

TEST_F(HarvestTest, AnUnrunSceneReleasesItsSlots)
{
    // The user count belongs to the pool and not to a scene, so slots left over from an earlier
    // test would falsify the numbers below. The inner block destroys the scene before the last
    // count.
    ASSERT_EQ(TileSlotPool::GetUserCount(), 0);
    {
        Harvest scene({3, 7});
        EXPECT_GE(TileSlotPool::GetUserCount(), 9);
    }
    EXPECT_EQ(TileSlotPool::GetUserCount(), 0);
}

TEST_F(HarvestTest, TheForcedBlankBitIsSetAndTheRestKept)
{
    Harvest scene({0, 0});
    HvBody& b = scene.GetBody();
    b.SetDisplayControl(HvBody::kDisplayWithoutWindow);
    b.SetForcedBlankBit();
    EXPECT_EQ(b.GetIoRegisters().Get16(kRegDisplayControl), HvBody::kDisplayWithoutWindow | 0x80);
}

// Pulling

TEST_F(HarvestTest, PressIntervalsSetTheStrengthAndThePullsOutcome)
{
    struct Case {
        std::vector<int> gaps;
        std::vector<int32_t> strengthAtPress; // after presses 1..19
        uint8_t good;
        uint8_t bad;
    };
    // Five quick intervals in a row raise the strength by one. The first press has no interval of
    // its own, so presses 1 to 5 stay at 0, press 6 reaches 1, press 11 reaches 2 and press 16
    // reaches 3. An interval of 12 frames is quick and one of 13 is slow; in the alternating case
    // the slow ones break every run, and the strength stays at 0.
    const std::vector<int32_t> quick = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3};
    const Case cases[] = {
        {{12}, quick, 0, 1},
        {{13}, std::vector<int32_t>(19, 0), 1, 0},
        {{12, 13}, std::vector<int32_t>(19, 0), 1, 0},
    };
    for (const Case& c : cases) {
        SceneDriver driver(400);
        Presses(driver, 2, 20, c.gaps);
        Harvest scene({1, 0});
        const HvBody& b = scene.GetBody();
        std::vector<int32_t> strengths;
        uint8_t lastCount = 0;
        int markWrong = 0;
        int resultAnimation = -1;
        driver.OnFrame([&](int) {
            // The count returns to 0 when the twentieth press completes the pull, and that change
            // is skipped here. This is why the expected lists hold 19 values for 20 presses.
            if (b.pressCount != lastCount && b.pressCount != 0) {
                strengths.push_back(b.strength);
            }
            if (b.playState == HvBody::kShowingPull && resultAnimation < 0) {
                resultAnimation = static_cast<int>(HvCharacterAnimation(b));
            }
            lastCount = b.pressCount;
            // Adds one for each frame on which the mark and the strength disagree, so a mark that
            // is late, early or left standing is caught.
            markWrong += (HvLine(b, kHvMarkLine) == 1) != (b.strength == 3) ? 1 : 0;
        });
        Play(driver, scene);
        EXPECT_EQ(strengths, c.strengthAtPress) << c.gaps.size();
        EXPECT_EQ(b.goodPulls, c.good);
        EXPECT_EQ(b.badPulls, c.bad);
        EXPECT_EQ(markWrong, 0) << "the mark shows from the frame the strength reaches 3";
        // Each character's animations lie 84 after those of the one before, and this scene uses
        // character 1. A good pull shows 84 + 1058 = 1142; a bad one shows 84 + 1062 = 1146, as
        // the draw is 0.
        EXPECT_EQ(resultAnimation, 84 + (c.good != 0 ? 1058 : 1062));
        EXPECT_EQ(SoundsOf(driver, HandheldSoundRequest::kSong, c.good != 0 ? 0x40057 : 0x4005F).size(), 1u);
    }
}

TEST_F(HarvestTest, ThePullsSecondPressCountsFromTheLastCountedPressWithoutTheResultsFrames)
{
    // The first pull's twentieth press is on frame 249, its result shows
    // until frame 309, and the next pull's first press does not restart the
    // count: the second press is quick 12 frames after it, slow 13 after.
    struct Case {
        int firstPress;
        int secondPress;
        bool quick;
    };
    // Leaving out the 60 result frames, the second press comes 321 - 249 - 60 = 12 frames after
    // the last counted one in the first case, and 322 - 249 - 60 = 13 in the second. Counted from
    // the new pull's first press, the second case would be 322 - 312 = 10 and wrongly quick, so it
    // tells the two ways of counting apart.
    for (const Case& c : {Case{310, 321, true}, Case{312, 322, false}}) {
        SceneDriver driver(400);
        Presses(driver, 2, 20, {13});
        driver.Keys(c.firstPress, kKeyA);
        driver.Keys(c.secondPress, kKeyA);
        Harvest scene({0, 0});
        const HvBody& b = scene.GetBody();
        // The runs can only be 0 or 1 at the second press here, so a 9 that survives shows that
        // the callback missed the frame.
        uint8_t fast = 9;
        uint8_t slow = 9;
        driver.OnFrame([&](int frame) {
            if (frame == c.secondPress) {
                fast = b.fastRun;
                slow = b.slowRun;
            }
        });
        Play(driver, scene);
        EXPECT_EQ(b.goodPulls, 1);
        EXPECT_EQ(b.pressCount, 2);
        EXPECT_EQ(fast, c.quick ? 1 : 0) << c.firstPress;
        EXPECT_EQ(slow, c.quick ? 0 : 1) << c.firstPress;
    }
}

TEST_F(HarvestTest, AfterABadPullTheCharacterShowsEitherOfTwoByTheDrawThenIdles)
{
    // The draws are the two ends of each half of the 16-bit range, so the boundary between 0x7FFF
    // and 0x8000 is tested from both sides.
    for (uint16_t draw : {uint16_t{0}, uint16_t{0x7FFF}, uint16_t{0x8000}, uint16_t{0xFFFF}}) {
        RandSourceScope source([draw] { return draw; });
        SceneDriver driver(400);
        Presses(driver, 2, 20, {12});
        Harvest scene({0, 0});
        const HvBody& b = scene.GetBody();
        std::vector<int64_t> shown;
        std::vector<int> figureXs;
        driver.OnFrame([&](int frame) {
            // Sampling starts on the frame of the twentieth press, so index k stands for frame 230
            // + k: shown[33] is frame 263 and shown[34] is frame 264. The figure starts at 133,
            // slides at most 4 to the right and is back at 133 when the idle picture begins.
            if (frame >= 230 && frame <= 330) {
                shown.push_back(HvCharacterAnimation(b));
                figureXs.push_back(b.figureX);
            }
        });
        Play(driver, scene);
        // The twentieth press is on frame 230: 33 frames of the bad pull's
        // picture, then idle, then back to pulling at frame 290.
        const int64_t bad = draw < 0x8000 ? 1062 : 1066;
        EXPECT_EQ(shown[0], bad) << draw;
        EXPECT_EQ(shown[33], bad);
        EXPECT_EQ(shown[34], 1050) << "idle once the figure is back";
        EXPECT_EQ(shown[60], 1050);
        EXPECT_EQ(figureXs[0], 133);
        EXPECT_EQ(*std::max_element(figureXs.begin(), figureXs.end()), 137);
        EXPECT_EQ(figureXs[34], 133);
        EXPECT_EQ(b.playState, HvBody::kPulling);
    }
}

TEST_F(HarvestTest, APullCompletedInTheLastSecondCountsAndAnUnfinishedOneIsLost)
{
    // The last frame of play is 3601: the first is frame 2.
    for (int last : {3601, 3602}) {
        SceneDriver driver(3700);
        // Counts back nineteen gaps of 13 frames, 247 in all, so that the twentieth press lands
        // exactly on `last`. For 3601 the presses start at frame 3354 and the pull counts; one
        // frame later the play is over before the twentieth press.
        Presses(driver, last - 19 * 13, 20, {13});
        Harvest scene({0, 0});
        const HvBody& b = scene.GetBody();
        std::vector<int> tempoSeconds;
        std::size_t tempos = 0;
        driver.OnFrame([&](int) {
            // A new tempo request shows as a longer list, and the time left is noted on that
            // frame. The expected result is 384 when 9 seconds remain and 256 at 0.
            const std::vector<int> t = driver.SoundIds(HandheldSoundRequest::kTempo);
            if (t.size() > tempos) {
                tempos = t.size();
                tempoSeconds.push_back(b.timeLeft);
            }
        });
        const SceneRun run = Play(driver, scene);
        // The last request comes on the last frame, which no V-blank ends.
        if (driver.SoundIds(HandheldSoundRequest::kTempo).size() > tempos) {
            tempoSeconds.push_back(b.timeLeft);
        }
        EXPECT_FALSE(run.stopped);
        EXPECT_EQ(run.frames, 3600);
        EXPECT_EQ(b.mainState, HvBody::kStateResults);
        EXPECT_EQ(b.timeLeft, 0);
        EXPECT_EQ(b.goodPulls, last == 3601 ? 1 : 0) << last;
        EXPECT_EQ(driver.SoundIds(HandheldSoundRequest::kTempo), (std::vector<int>{384, 256}));
        EXPECT_EQ(tempoSeconds, (std::vector<int>{9, 0}));
    }
}

// Pause

TEST_F(HarvestTest, PausingAPullsResultFreezesTheCharacterAndItsCount)
{
    SceneDriver driver(400);
    Presses(driver, 2, 20, {13}); // the twentieth on frame 249
    driver.Keys(259, kKeyStart);
    driver.Keys(289, kKeyStart);
    Harvest scene({0, 0});
    const HvBody& b = scene.GetBody();
    int backToPulling = 0;
    int rateWrong = 0;
    int pauseShown = 0;
    driver.OnFrame([&](int frame) {
        if (frame > 249 && backToPulling == 0 && b.playState == HvBody::kPulling) {
            backToPulling = frame;
        }
        const int16_t rate = b.character.GetCursor()->rate;
        // The rate is the animation's speed, 256 while it runs and 0 while it stands still. The
        // comparison fixes the pause to frames 259 to 288: the second Start's own frame already
        // runs again.
        rateWrong += rate != (frame >= 259 && frame < 289 ? 0 : 256) ? 1 : 0;
        pauseShown += HvLine(b, kHvPauseLine);
    });
    Play(driver, scene);
    // The result would end at 249 + 60 = 309. The 30 frames between the two presses of Start, and
    // one more, move that to 340.
    EXPECT_EQ(backToPulling, 249 + 60 + 31) << "the 60 frames stood still for the pause";
    EXPECT_EQ(rateWrong, 0);
    EXPECT_EQ(pauseShown, 30);
    EXPECT_EQ(SoundsOf(driver, HandheldSoundRequest::kSong, 0x40053).size(), 2u);
}

TEST_F(HarvestTest, PausingWhilePullingStopsTheClockButNotTheCharacter)
{
    SceneDriver driver(200);
    driver.Keys(2, kKeyA);
    driver.Keys(10, kKeyStart);
    driver.Keys(100, kKeyStart);
    Harvest scene({0, 0});
    const HvBody& b = scene.GetBody();
    int firstSecondAt = 0;
    int slowRate = 0;
    int pauseShown = 0;
    driver.OnFrame([&](int frame) {
        if (firstSecondAt == 0 && b.timeLeft == 59) firstSecondAt = frame;
        slowRate += b.character.GetCursor()->rate != 256 ? 1 : 0;
        pauseShown += HvLine(b, kHvPauseLine);
    });
    Play(driver, scene);
    // Without a pause the first second ends on frame 61, since play starts on frame 2 and a second
    // has 60 frames. The pause adds 90, which gives frame 151.
    EXPECT_EQ(firstSecondAt, 61 + 90) << "paused from frame 11 to 100";
    // Here the animation keeps its speed through the pause, unlike in the test above, where the
    // pause falls on a pull's result.
    EXPECT_EQ(slowRate, 0);
    EXPECT_EQ(pauseShown, 90);
}

// A Start on the play's last frame pauses as the clock ends the play: the
// results begin unpaused, without the pause banner.
TEST_F(HarvestTest, AStartOnThePlaysLastFrameLeavesNoPauseOverTheResults)
{
    SceneDriver driver(200);
    Harvest scene({0, 0});
    HvBody& b = scene.GetBody();
    int playFrames = 0;
    int bannerAfter = 0;
    driver.OnFrame([&](int frame) {
        // One second of play is 60 frames, and the key is set for the frame after the callback
        // that sees it. Setting it at the sixtieth callback puts Start on the frame on which the
        // clock runs out.
        if (b.mainState == HvBody::kStatePlay && ++playFrames == 60) driver.Keys(frame + 1, kKeyStart);
        if (b.mainState != HvBody::kStatePlay) bannerAfter += HvLine(b, kHvPauseLine);
    });
    const SceneRun run = driver.Run([&b] {
        SetUp(b);
        b.mainState = HvBody::kStatePlay;
        b.timeLeft = 1;
        b.RunPlay();
        return nullptr;
    });
    ASSERT_FALSE(run.stopped);
    // Proves that Start was taken as a pause. Had it come a frame too late, the checks below would
    // pass without testing anything.
    ASSERT_EQ(SoundsOf(driver, HandheldSoundRequest::kSong, SE_PAUSE).size(), 1u)
        << "the Start came on the play's last frame";
    EXPECT_EQ(b.mainState, HvBody::kStateResults);
    EXPECT_EQ(b.playState, HvBody::kPulling);
    EXPECT_EQ(HvLine(b, kHvPauseLine), 0);
    EXPECT_EQ(bannerAfter, 0);
}

// Results

TEST_F(HarvestTest, TheScoreIsFlooredAndHeldAgainstTheTarget)
{
    struct Case {
        uint8_t good, bad, level;
        int32_t score;
        bool reached;
    };
    // The score is good minus bad pulls and not less than 0: 5 - 7 gives 0. The same score of 2
    // reaches the target at level 0 but misses the 3 of level 3, and 12 - 1 = 11 passes level 13.
    const Case cases[] = {{5, 7, 0, 0, false}, {2, 0, 0, 2, true}, {3, 1, 3, 2, false}, {12, 1, 13, 11, true}};
    for (const Case& c : cases) {
        SceneDriver driver(3000);
        Harvest scene({0, c.level});
        const HvBody& b = scene.GetBody();
        int outcomeLine = 0;
        driver.OnFrame([&](int) {
            if (HvLine(b, kHvClearedLine) != 0) outcomeLine = kHvClearedLine;
            if (HvLine(b, kHvFailedLine) != 0) outcomeLine = kHvFailedLine;
        });
        const SceneRun run = Results(driver, scene, c.good, c.bad);
        EXPECT_FALSE(run.stopped);
        EXPECT_EQ(scene.GetScore(), c.score);
        EXPECT_EQ(scene.IsTargetReached(), c.reached);
        // The three numbers on show are the good pulls, the bad pulls and the score, and they must
        // have reached their final values when the results end.
        EXPECT_EQ(b.resultShown, (std::array<int32_t, 3>{c.good, c.bad, c.score}));
        EXPECT_EQ(outcomeLine, c.reached ? kHvClearedLine : kHvFailedLine);
        EXPECT_EQ(SoundsOf(driver, HandheldSoundRequest::kSong, c.reached ? 0x40051 : 0x40052).size(), 1u);
        EXPECT_EQ(b.mainState, HvBody::kStateEnd);
    }
}

TEST_F(HarvestTest, TheCountUpStepsEveryTwentyFramesAndHeldKeysSkipItAndTheWait)
{
    struct Case {
        uint8_t good;
        uint8_t bad;
        bool holdA;
        int goodCounted; // frames from the numbers' first frame until the good pulls are counted
    };
    // Three pulls at 20 frames each take 60 frames, and a count of 0 is complete on the first
    // frame, which is the 1. The -1 is not compared: with A held, the branch below checks upper
    // limits instead.
    const Case cases[] = {{0, 0, false, 1}, {3, 3, false, 60}, {3, 3, true, -1}};
    for (const Case& c : cases) {
        SceneDriver driver(3000);
        if (c.holdA) {
            driver.Keys(1, kKeyA, 3000);
        }
        Harvest scene({0, 0});
        const HvBody& b = scene.GetBody();
        int shownAt = 0;
        int goodAt = 0;
        int badAt = 0;
        int countedAt = 0;
        int stage3At = 0;
        driver.OnFrame([&](int frame) {
            if (b.numbersShown == 0) return;
            if (shownAt == 0) shownAt = frame;
            if (goodAt == 0 && b.resultShown[0] == c.good) goodAt = frame;
            if (badAt == 0 && b.resultShown[1] == c.bad) badAt = frame;
            if (countedAt == 0 && b.resultState >= 2) countedAt = frame;
            if (stage3At == 0 && b.resultState == 3) stage3At = frame;
        });
        const SceneRun run = Results(driver, scene, c.good, c.bad);
        ASSERT_FALSE(run.stopped);
        // The frame that ends the results is the one after the last wait.
        const int farewell = run.frames + 1 - stage3At;
        if (!c.holdA) {
            EXPECT_EQ(goodAt - shownAt + 1, c.goodCounted) << int{c.good};
            // The bad pulls are counted after the good ones, not beside them, so their time is
            // measured from goodAt. Each step of either count makes one sound, 3 + 3 = 6 in the
            // second case.
            EXPECT_EQ(badAt - goodAt, 20 * c.bad);
            EXPECT_EQ(countedAt, badAt) << "a score of 0 is passed at once";
            EXPECT_EQ(farewell, 600);
            EXPECT_EQ(SoundsOf(driver, HandheldSoundRequest::kSong, 0x40005).size(), size_t{c.good} + c.bad);
        } else {
            EXPECT_LE(countedAt - shownAt + 1, 5) << "the repeated A shows the numbers at once";
            EXPECT_LE(farewell, 5) << "and ends the farewell";
        }
        EXPECT_EQ(b.resultShown, (std::array<int32_t, 3>{c.good, c.bad, 0}));
    }
}

TEST_F(HarvestTest, TheEndingWaitsForAFadeStillRunningInsteadOfFadingOut)
{
    for (bool running : {false, true}) {
        SceneDriver driver(200);
        Harvest scene({0, 0});
        HvBody& b = scene.GetBody();
        const SceneRun run = driver.Run([&b, running] {
            SetUp(b);
            b.mainState = HvBody::kStateEnd;
            if (running) {
                // Starts a fade-in and lets 10 of its 31 frames pass before the ending is entered.
                // The ending then waits the remaining 21, and the run totals 31 frames, as it does
                // with a fade-out alone. The final progress tells the two apart: 0 after the
                // fade-in, 0xFFFF after the fade-out.
                b.fadeTask.StartIn();
                for (int f = 0; f < 10; ++f) {
                    b.NextFrame();
                }
            }
            b.RunEnding();
            return nullptr;
        });
        EXPECT_FALSE(run.stopped);
        EXPECT_FALSE(b.fadeTask.IsRunning());
        EXPECT_EQ(b.fadeTask.GetTask().GetState()->progress, running ? 0 : 0xFFFF) << running;
        // A fade-out of its own takes 31 frames; the fade-in started 10
        // frames before the ending ends 31 frames after its own start.
        EXPECT_EQ(run.frames, 31);
    }
}

// The explanation

TEST_F(HarvestTest, TheSecondAnswerAtTheFirstQuestionGoesStraightToTheStart)
{
    SceneDriver driver(9000);
    SetTexts(driver);
    Harvest scene({2, 13});
    const HvBody& b = scene.GetBody();
    int asked = 0;
    int32_t lastState = 0;
    int pullingInExplanation = 0;
    int heldWrong = 0;
    int bannerFrames = 0;
    int fadeFrames = 0;
    uint8_t timeAtPlay = 0;
    std::string timeAtStart;
    uint8_t colourAtStart = 0;
    std::string timeAt9;
    uint8_t colourAt9 = 0;
    std::string timeAt10;
    uint8_t colourAt10 = 0;
    driver.OnFrame([&](int frame) {
        AnswerInTurn(driver, b, {2}, frame, asked, lastState);
        if (frame == 2) {
            timeAtStart = b.timeText;
            colourAtStart = b.timeColour;
        }
        if (b.mainState == HvBody::kStateExplanation) {
            pullingInExplanation += b.pulling;
        }
        if (b.mainState == HvBody::kStateTarget || b.mainState == HvBody::kStateBanner) {
            // Character 2 idles in animation 2 * 84 + 1050 = 1218. Either another animation or a
            // step past the first counts as wrong, so the picture must be both right and still.
            heldWrong += HvCharacterAnimation(b) != 2 * 84 + 1050 || b.character.GetCursor()->step != 0 ? 1 : 0;
            bannerFrames += HvLine(b, kHvBannerLine) != 0 && b.mainState == HvBody::kStateBanner ? 1 : 0;
        }
        if (b.mainState == HvBody::kStatePlay && timeAtPlay == 0) timeAtPlay = b.timeLeft;
        // The empty check keeps the first frame of that second, so the text and the colour are
        // sampled together when the display changes.
        if (b.timeLeft == 9 && timeAt9.empty()) {
            timeAt9 = b.timeText;
            colourAt9 = b.timeColour;
        }
        if (b.timeLeft == 10 && timeAt10.empty()) {
            timeAt10 = b.timeText;
            colourAt10 = b.timeColour;
        }
        if (b.mainState == HvBody::kStateEnd) ++fadeFrames;
    });
    const SceneRun run = driver.Run(scene);
    ASSERT_FALSE(run.stopped);
    EXPECT_EQ(run.generator, nullptr);

    const std::vector<uint32_t> ids = HvTextsAsked(driver);
    // The length is capped so that a run with fewer than six messages fails the comparison instead
    // of reading past the end of the list.
    const std::vector<uint32_t> opening(ids.begin(), ids.begin() + std::min<std::size_t>(ids.size(), 6));
    EXPECT_EQ(opening, (std::vector<uint32_t>{31000000, 31000001, 31000002, 31000006, 31000007, 31000008}));
    for (uint32_t id : {31000036u, 31000037u, 31000038u, 31000039u, 31000003u}) {
        EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 0) << id;
    }
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 31000040u), 1);
    EXPECT_EQ(pullingInExplanation, 0) << "no demonstration ran";
    EXPECT_EQ(std::string(b.targetText.data()), "Pull " + HvDigits(7) + " crops");

    EXPECT_EQ(heldWrong, 0) << "the first idle frame in the target and start states";
    EXPECT_GE(bannerFrames, 121);
    EXPECT_EQ(timeAtPlay, 60) << "the clock did not run before play";
    EXPECT_EQ(timeAtStart, HvDigits(60));
    EXPECT_EQ(colourAtStart, 1);
    EXPECT_EQ(timeAt10, HvDigits(10));
    EXPECT_EQ(colourAt10, 1);
    // Below 10 the time keeps two places by a leading zero, and its colour changes from 1 to 3. At
    // 10 the plain digits and colour 1 are still in use.
    EXPECT_EQ(timeAt9, pel::WideToCp932(u"０").substr(0, 2) + HvDigits(9));
    EXPECT_EQ(colourAt9, 3);

    EXPECT_EQ(scene.GetScore(), 0);
    EXPECT_FALSE(scene.IsTargetReached());
    EXPECT_GE(fadeFrames, 30);
    EXPECT_FALSE(b.fadeTask.IsRunning());
}

TEST_F(HarvestTest, TheSecondAnswerToTheSecondQuestionRepeatsThePagesAndTheirDemonstrations)
{
    SceneDriver driver(9000);
    SetTexts(driver);
    Harvest scene({0, 0});
    const HvBody& b = scene.GetBody();
    int asked = 0;
    int32_t lastState = 0;
    int demoStarts = 0;
    uint8_t lastPulling = 0;
    int fades = 0;
    bool lastFading = false;
    std::size_t pullingSounds = 0;
    driver.OnFrame([&](int frame) {
        // The answers are taken in turn: the first question leads into the pages, the second
        // answer to the next question repeats them, and the last goes on. The page messages are
        // therefore asked for twice, while 31000000 and 31000006, which lie outside the repeated
        // part, are asked for once.
        AnswerInTurn(driver, b, {1, 2, 1}, frame, asked, lastState);
        if (b.mainState == HvBody::kStateExplanation) {
            demoStarts += b.pulling != 0 && lastPulling == 0 ? 1 : 0;
            const bool fading = b.fadeTask.IsRunning();
            // Counts the frames on which a fade begins, not those on which it runs. The limit of
            // 40 frames leaves out the fade-in that opens the scene.
            fades += fading && !lastFading && frame > 40 ? 1 : 0;
            lastFading = fading;
            // Overwritten while the explanation lasts and left alone afterwards, so pulling sounds
            // made later in play cannot satisfy the check.
            pullingSounds = SoundsOf(driver, HandheldSoundRequest::kSongMode1, 0x40058).size();
        }
        lastPulling = b.pulling;
    });
    const SceneRun run = driver.Run(scene);
    ASSERT_FALSE(run.stopped);
    EXPECT_EQ(asked, 3);
    const std::vector<uint32_t>& ids = driver.Texts().asked;
    for (uint32_t id : {31000036u, 31000037u, 31000038u, 31000039u, 31000003u}) {
        EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 2) << id;
    }
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 31000000u), 1);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 31000006u), 1);
    EXPECT_EQ(demoStarts, 2);
    EXPECT_EQ(fades, 4) << "the flash before each second question: out, then in";
    EXPECT_GT(pullingSounds, 0u);
}

TEST_F(HarvestTest, TheDemonstrationsShowABadPullWithItsSlideAndAGoodPull)
{
    SceneDriver driver(1000);
    Harvest scene({1, 0});
    HvBody& b = scene.GetBody();
    struct Seen {
        int32_t counter;
        int32_t strength;
        uint8_t figureX;
        int64_t animation;
        bool mark;
        uint8_t advance;
    };
    std::vector<Seen> bad;
    std::vector<Seen> good;
    driver.Run([&] {
        SetUp(b);
        b.pulling = 1;
        for (int step : {4, 5}) {
            // A new state for each step starts the demonstration's counter at 0, so the index into
            // either list equals the counter during the first round.
            HvBody::Explanation e;
            e.step = step;
            MessageWindow::DisableKeyContinue(b.window);
            for (int f = 0; f < 320; ++f) {
                b.NextFrame();
                // Read before RunDemonstration, which moves the counter on; each sample pairs the
                // counter with what that call made of it. DrawSprites has to follow, because the
                // mark is looked up in the sprite list.
                const int32_t counter = e.demoCounter;
                b.RunDemonstration(e);
                b.DrawSprites();
                (step == 4 ? bad : good)
                    .push_back({counter, b.strength, b.figureX, HvCharacterAnimation(b),
                                CountLine(b.GetSpriteList(), kHvMarkLine) != 0, b.window.body->continueFlag});
            }
        }
        return nullptr;
    });
    ASSERT_EQ(bad.size(), 320u);
    // Counters 0 to 150, then from 1 again.
    EXPECT_EQ(bad[150].counter, 150);
    EXPECT_EQ(bad[151].counter, 1);
    uint8_t highest = 0;
    for (const Seen& s : bad) {
        if (s.counter <= 120) {
            EXPECT_EQ(s.figureX, 133) << s.counter;
        }
        highest = std::max(highest, s.figureX);
        if (s.counter >= 120 && s.counter < 150) {
            EXPECT_EQ(s.animation, 84 + 1066) << "always the second bad-pull picture here";
        }
        EXPECT_EQ(s.mark, s.strength == 3) << s.counter;
    }
    EXPECT_EQ(bad[149].figureX, 136);
    // The demonstration's slide stops at 136, one short of the 137 reached in play.
    EXPECT_EQ(highest, 136);
    EXPECT_EQ(bad[150].figureX, 133);
    EXPECT_EQ(bad[150].strength, 0);
    EXPECT_EQ(bad[149].advance, 0);
    EXPECT_EQ(bad[150].advance, 1) << "its waits are let go at 150";
    EXPECT_EQ(bad[30].strength, 1);
    EXPECT_EQ(bad[60].strength, 2);
    EXPECT_EQ(bad[90].strength, 3);
    EXPECT_EQ(bad[100].animation, 84 + 1090) << "pulling at strength 3";

    EXPECT_EQ(good[180].animation, 84 + 1058);
    EXPECT_EQ(good[210].counter, 210);
    EXPECT_EQ(good[210].advance, 1);
    // The two demonstrations restart differently: the bad pull goes from 150 to 1, the good one
    // from 210 to 0. Their rounds are therefore 150 frames (after the first, of 151) and 211
    // frames long.
    EXPECT_EQ(good[211].counter, 0);
    EXPECT_EQ(good[89].strength, 2);
    EXPECT_EQ(good[90].strength, 3);
    EXPECT_EQ(good[150].strength, 1);
    // Bad pulls at counter 120 of frames 0-150 and 151-300, a good pull at 180.
    EXPECT_EQ(SoundsOf(driver, HandheldSoundRequest::kSong, 0x4005F).size(), 2u);
    EXPECT_EQ(SoundsOf(driver, HandheldSoundRequest::kSong, 0x40057).size(), 1u);
}

TEST_F(HarvestTest, TheTargetAnnouncementClosesByItselfWhateverTheKeys)
{
    SceneDriver driver(600);
    SetTexts(driver);
    // A and Start are held for the entire run. If the window listened to them, it would close
    // before its 120 frames were over.
    driver.Keys(1, kKeyA | kKeyStart, 600);
    Harvest scene({0, 13});
    HvBody& b = scene.GetBody();
    int printedAt = 0;
    int closingAt = 0;
    driver.OnFrame([&](int frame) {
        const int32_t state = MessageWindow::GetState(b.window);
        if (printedAt == 0 && state == MessageWindow::kPrinting) printedAt = frame;
        if (printedAt != 0 && closingAt == 0 && state == MessageWindow::kClosing) closingAt = frame;
    });
    const SceneRun run = driver.Run([&b] {
        SetUp(b);
        b.mainState = HvBody::kStateTarget;
        b.ShowTarget();
        return nullptr;
    });
    EXPECT_FALSE(run.stopped);
    EXPECT_EQ(b.mainState, HvBody::kStateBanner);
    // Measured between two window states, from the first frame of printing to the first frame of
    // closing, so the time the window takes to open does not count.
    EXPECT_EQ(closingAt - printedAt, 120);
    EXPECT_EQ(std::string(b.targetText.data()), "Pull " + HvDigits(7) + " crops");
}

TEST_F(HarvestTest, TheStartBannerLasts121FramesWithoutTheClock)
{
    SceneDriver driver(600);
    Harvest scene({0, 0});
    HvBody& b = scene.GetBody();
    int bannerFrames = 0;
    driver.OnFrame([&](int) { bannerFrames += HvLine(b, kHvBannerLine); });
    const SceneRun run = driver.Run([&b] {
        SetUp(b);
        b.mainState = HvBody::kStateBanner;
        b.ShowStartBanner();
        return nullptr;
    });
    EXPECT_EQ(run.frames, 121);
    // The callback adds the number of sprites on the banner's line, so 121 means one banner on
    // each of the 121 frames.
    EXPECT_EQ(bannerFrames, 121);
    EXPECT_EQ(b.mainState, HvBody::kStatePlay);
    EXPECT_EQ(b.timeLeft, 60);
    EXPECT_EQ(SoundsOf(driver, HandheldSoundRequest::kSong, 0x40056).size(), 1u);
}

// The display

TEST_F(HarvestTest, ResultNumbersAreRightAlignedInTheirPage)
{
    EXPECT_EQ(HvBody::ResultTextX("1"), 24);
    EXPECT_EQ(HvBody::ResultTextX("\x82\x50"), 16);
    // Each byte takes 8 pixels of a field 32 wide, so the start is 32 - 8 * bytes: 24 for one
    // byte, 16 for a two-byte digit and 0 for two of them.
    EXPECT_EQ(HvBody::ResultTextX("\x82\x50\x82\x51"), 0);
    SceneDriver driver;
    Harvest scene({0, 0});
    HvBody& b = scene.GetBody();
    SetUp(b);
    b.ShowResultNumber(0, 5);
    b.ShowResultNumber(2, 12);
    EXPECT_EQ(b.resultTextX[0], HvBody::ResultTextX(HvDigits(5).c_str()));
    EXPECT_EQ(b.resultTextX[2], HvBody::ResultTextX(HvDigits(12).c_str()));
}

// Mends

TEST_F(HarvestTest, ATargetTextOfLongMessagesStopsWithin39BytesAtACharacterBoundary)
{
    struct Case {
        std::u16string first;
        std::u16string second;
        std::size_t bytes;
        std::u16string ends;
    };
    // A level 0 target is one full-width digit of two bytes. In the first case 30 + 2 + 3 * 2 =
    // 38, and a further character would need 40. In the second, the odd first byte gives 29 + 2 +
    // 4 * 2 = 39, which fills the room exactly. In the third, 2 + 18 * 2 = 38 leaves one byte, too
    // little for the next character, so the number and the "b" are dropped as well.
    const Case cases[] = {
        {std::u16string(15, u'あ'), std::u16string(15, u'い'), 38, u"い"},
        {u"a" + std::u16string(14, u'あ'), std::u16string(15, u'い'), 39, u"い"},
        // The first message's last character does not fit: nothing follows,
        // though a one-byte character would.
        {u"aa" + std::u16string(18, u'あ') + u"う", u"b", 38, u"あ"},
    };
    for (const Case& c : cases) {
        SceneDriver driver;
        driver.Texts().texts[31000007] = c.first;
        driver.Texts().texts[31000008] = c.second;
        Harvest scene({0, 0});
        HvBody& b = scene.GetBody();
        b.ApplyLevel();
        std::array<char, HvBody::kTargetTextBytes> text{};
        // With the buffer full of x, the end of the text read below has to come from a terminator
        // that ComposeTargetText wrote.
        text.fill('x');
        b.ComposeTargetText(text.data(), text.size());
        const std::string composed(text.data());
        EXPECT_EQ(composed.size(), c.bytes);
        const std::string first = pel::WideToCp932(c.first);
        // Compares as much of the first message as the composed text can hold: all 30 bytes in the
        // first case, but 38 of its 40 in the last.
        EXPECT_EQ(composed.substr(0, std::min(first.size(), composed.size())), first.substr(0, composed.size()));
        const std::string end = pel::WideToCp932(c.ends);
        EXPECT_EQ(composed.substr(composed.size() - end.size()), end);
    }
}
