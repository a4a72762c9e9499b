/*
 * Plays a three-bout ring fight under a SceneDriver and checks its states, its messages in order,
 * the rivals it picks and what it draws. Whole runs go through RunWhole, which presses A often,
 * answers the questions from a list and lets a test push a fighter out of the ring to decide a
 * bout. Other tests set the bout and state by hand and run only the briefing, or call single
 * drawing and text functions with no run at all. The list of texts asked for serves as the record
 * of which pages were shown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "rules/runtime/handheld.h"
#include "rules/scenes/minigame/fightcokefixture.h"
#include "sys/string/strconv.h"

using fightcoketest::FcAnswers;
using fightcoketest::FcBody;
using minigametest::RandSourceScope;
using scenetest::SceneDriver;
using scenetest::SceneRun;

namespace {

// Positions keep the pixel in the high byte of 16 bits: 200 becomes 0xC800. Pixels 0 to 255 fit;
// 256 would wrap to 0.
constexpr uint16_t FcPixels(int pixels) { return static_cast<uint16_t>(pixels << 8); }

// The ids asked for from `first` on, of those in [low, high].
std::vector<uint32_t> FcAskedIn(const SceneDriver& driver, uint32_t low, uint32_t high)
{
    std::vector<uint32_t> ids;
    // The ids come out in the order of asking, with repeats kept and both bounds included. The
    // tests rely on this to see page order and replays. The cast is needed because Texts() is not
    // callable on the const driver.
    for (uint32_t id : const_cast<SceneDriver&>(driver).Texts().asked) {
        if (id >= low && id <= high) {
            ids.push_back(id);
        }
    }
    return ids;
}

// Tells by its destination whether a queued transfer begins in the 0x200 bytes of sprite palettes.
// The end address itself is excluded.
bool FcIsPaletteCopy(const DmaRequest& r)
{
    return r.destination >= kHandheldSpritePaletteBase && r.destination < kHandheldSpritePaletteBase + 0x200;
}

// The same check for the 0x8000 bytes of sprite tiles. A transfer is judged by where it starts,
// not by its length.
bool FcIsTileCopy(const DmaRequest& r)
{
    return r.destination >= kHandheldSpriteTileBase && r.destination < kHandheldSpriteTileBase + 0x8000;
}

// Fixture for the fight's tests. It holds the recorder used by whole runs: the states entered, the
// bout on entering each, and the answerer that replies to questions. These lists start empty for
// each test, as a fresh fixture object is built every time.
class FightCokeTest : public fightcoketest::FcFixtureTest {
protected:
    // A whole run: A pressed often, every question answered with the next
    // of `answers`, and `onFight` called on each frame of a fight.
    SceneRun RunWhole(SceneDriver& driver, FightCoke& scene, std::vector<int32_t> answers,
                      const std::function<void(FcBody&)>& onFight)
    {
        SetTexts(driver);
        PressAOften(driver, 2, driver.Budget());
        FcBody& b = scene.GetBody();
        answerer.answers = std::move(answers);
        // The callback keeps its own copy of onFight, while everything else is reached by
        // reference.
        driver.OnFrame([&, onFight](int frame) {
            answerer.OnFrame(driver, b, frame);
            // Only changes are written down. lastState begins as kIntro, so the opening intro
            // leaves no entry and a list starts with the first briefing.
            if (b.state != lastState) {
                states.push_back(b.state);
                bouts.push_back(b.bout);
                lastState = b.state;
            }
            if (b.state == FcBody::kFight && onFight) {
                // Called again on each fight frame, so a fighter placed outside stays there
                // whatever the fight does to its position in between.
                onFight(b);
            }
        });
        return driver.Run(scene);
    }
    // An x of 200 pixels is outside the ring, and the fight then counts this fighter as out.
    static void PushOut(FcBody& b, int i) { b.fighters[static_cast<std::size_t>(i)].x = FcPixels(200); }

    // A linear congruential generator that begins from 3 in each test and gives the upper 16 bits
    // of its state. The lambda is mutable because it carries that state from one draw to the next,
    // so runs repeat exactly.
    RandSourceScope rand{[s = uint32_t{3}]() mutable {
        s = s * 1103515245u + 12345u;
        return static_cast<uint16_t>(s >> 16);
    }};
    FcAnswers answerer;
    std::vector<int32_t> states;
    std::vector<int32_t> bouts;
    int32_t lastState = FcBody::kIntro;
};

} // namespace

// The frame

TEST_F(FightCokeTest, ConstructionWritesTheTuningAndNoRivalIsChosen)
{
    // The arguments are the name, strength 90, colour 2 and 1 strong opponent, as the checks on
    // the body below show.
    const FightCokeEntrant entrant = Entrant(u"Hen", 90, 2, 1);
    FightCoke scene(&entrant);
    const FcBody& b = scene.GetBody();
    EXPECT_EQ(b.tuning.attackHalfAngle, 8192);
    EXPECT_EQ(b.tuning.thinkInterval, 90);
    EXPECT_EQ(b.tuning.clashLoserSpeed, 36);
    EXPECT_EQ(b.tuning.jumpOddsInCone.strong, 70);
    EXPECT_EQ(b.tuning.jumpOddsInCone.weak, 20);
    EXPECT_EQ(b.playerName.Get(), u"Hen");
    // The name is held in two forms, text and wide; this looks at the second, which Get() does not
    // prove by itself.
    EXPECT_EQ(b.playerName.wide[2], u'n');
    EXPECT_EQ(b.playerStrength, 90);
    EXPECT_EQ(b.playerColour, 2);
    EXPECT_EQ(b.strongOpponents, 1);
    EXPECT_EQ(scene.IsChampion(), 0);
    EXPECT_EQ(scene.Step(), nullptr);
    EXPECT_EQ(PaletteSlotPool::GetUserCount() > 0, true);
}

TEST_F(FightCokeTest, AFirstBoutLostEndsTheRunAfterOneResult)
{
    SceneDriver driver(5000);
    const FightCokeEntrant entrant = Entrant(u"Hen");
    FightCoke scene(&entrant);
    // Fighter 0 is the player, so pushing it out loses the first bout.
    const SceneRun run = RunWhole(driver, scene, {1}, [](FcBody& b) { PushOut(b, 0); });
    ASSERT_FALSE(run.stopped) << "ended within the budget";
    EXPECT_EQ(run.generator, nullptr);
    EXPECT_EQ(scene.IsChampion(), 0);
    const FcBody& b = scene.GetBody();
    EXPECT_EQ(b.done, 1);
    EXPECT_EQ(std::count(states.begin(), states.end(), FcBody::kResult), 1);
    EXPECT_LE(b.rivalOfBout[0], 5);
    // 22 lies outside the rival numbers 0 to 19 and marks a bout whose rival has not been picked.
    // Bouts 1 and 2 keep it because the run ended before them.
    EXPECT_EQ(b.rivalOfBout[1], 22);
    EXPECT_EQ(b.rivalOfBout[2], 22);
    // The fixture's rivals are called "R" and a letter counted from a, so rival 3 would give "Rd
    // wins".
    EXPECT_EQ(b.argumentText.Get(), std::u16string(u"R") + static_cast<char16_t>(u'a' + b.rivalOfBout[0]) + u" wins");
}

TEST_F(FightCokeTest, WinningTwoBoutsReturnsToTheIntroAndTheThirdMakesTheChampion)
{
    SceneDriver driver(12000);
    const FightCokeEntrant entrant = Entrant(u"Hen");
    FightCoke scene(&entrant);
    const SceneRun run = RunWhole(driver, scene, {1, 1, 1}, [](FcBody& b) { PushOut(b, 1); });
    ASSERT_FALSE(run.stopped);
    EXPECT_EQ(scene.IsChampion(), 1);
    // One bout passes through these four states. The intro comes last since the recorder does not
    // see the one that opens the run.
    const std::vector<int32_t> cycle = {FcBody::kBriefing, FcBody::kFight, FcBody::kResult, FcBody::kIntro};
    std::vector<int32_t> expected;
    for (int i = 0; i < 3; ++i) {
        expected.insert(expected.end(), cycle.begin(), cycle.end());
    }
    // The run ends with the last fade, before another frame begins.
    expected.pop_back();
    EXPECT_EQ(states, expected);
    // The bout on entering each state: the result moves it on.
    EXPECT_EQ(bouts, (std::vector<int32_t>{0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2}));
    const FcBody& b = scene.GetBody();
    EXPECT_EQ(b.state, FcBody::kIntro);
    EXPECT_EQ(b.bout, 2);
    EXPECT_LE(b.rivalOfBout[0], 5);
    EXPECT_GE(b.rivalOfBout[1], 6);
    EXPECT_LE(b.rivalOfBout[1], 12);
    EXPECT_GE(b.rivalOfBout[2], 13);
    EXPECT_LE(b.rivalOfBout[2], 19);
    EXPECT_EQ(b.argumentText.Get(), u"Hen wins");
    // Bouts 1 and 2 open with their page, ask, and speak before the fight.
    EXPECT_EQ(FcAskedIn(driver, 31000046, 31000050),
              (std::vector<uint32_t>{31000048, 31000046, 31000049, 31000047, 31000050}));
}

TEST_F(FightCokeTest, OutTogetherTheRivalWinsTheResult)
{
    SceneDriver driver(5000);
    const FightCokeEntrant entrant = Entrant(u"Hen");
    FightCoke scene(&entrant);
    // Both fighters are put outside on the same frame, so neither was out first. The tie goes
    // against the player, and the bout number stays at 0.
    const SceneRun run = RunWhole(driver, scene, {1}, [](FcBody& b) {
        PushOut(b, 0);
        PushOut(b, 1);
    });
    ASSERT_FALSE(run.stopped);
    EXPECT_EQ(scene.IsChampion(), 0);
    const FcBody& b = scene.GetBody();
    EXPECT_EQ(b.bout, 0);
    EXPECT_EQ(b.argumentText.Get(), std::u16string(u"R") + static_cast<char16_t>(u'a' + b.rivalOfBout[0]) + u" wins");
}

// Bouts and messages

TEST_F(FightCokeTest, TheFirstBriefingExplainsFivePagesBeforeItsOnlyQuestion)
{
    SceneDriver driver(5000);
    const FightCokeEntrant entrant = Entrant(u"Hen");
    FightCoke scene(&entrant);
    FcBody& b = scene.GetBody();
    SetTexts(driver);
    PressAOften(driver, 2, 5000);
    answerer.answers = {1};
    // The jump demonstration keeps the window shut: each frame on which it
    // opened during page 3, with the demonstration's count.
    std::vector<int> openedDuringJump;
    int32_t before = MessageWindow::kClosed;
    driver.OnFrame([&](int frame) {
        answerer.OnFrame(driver, b, frame);
        const int32_t now = MessageWindow::GetState(b.window);
        // Catches the single frame on which the window goes from closed to opening, so a window
        // that stays open is not counted again.
        if (b.demoStep == 3 && before == MessageWindow::kClosed && now == MessageWindow::kOpening) {
            openedDuringJump.push_back(b.demoCounter);
        }
        before = now;
    });
    b.bout = 0;
    // The briefing is run by itself, so the bout and state that the intro would have left are set
    // by hand.
    b.state = FcBody::kBriefing;
    const SceneRun run = driver.Run([&b] {
        b.RunBriefing();
        return nullptr;
    });
    ASSERT_FALSE(run.stopped);
    EXPECT_EQ(b.state, FcBody::kFight);
    // Pages 53 to 57 and 82 of this block explain, 83 and 80 belong to the question, and 48 and 51
    // follow the answer. No other id of the range was asked for, so there was no earlier question.
    EXPECT_EQ(FcAskedIn(driver, 31000046, 31000083),
              (std::vector<uint32_t>{31000053, 31000054, 31000055, 31000056, 31000057, 31000082, 31000083, 31000080,
                                     31000048, 31000051}));
    ASSERT_EQ(openedDuringJump.size(), 1u);
    // A is pressed often all the while, yet the window did not open before the demonstration had
    // counted 180 frames.
    EXPECT_GE(openedDuringJump[0], 180);
    EXPECT_EQ(b.go, 1);
}

TEST_F(FightCokeTest, TheSecondAnswerReplaysTheExplanationWithItsDemonstration)
{
    SceneDriver driver(8000);
    const FightCokeEntrant entrant = Entrant(u"Hen");
    FightCoke scene(&entrant);
    FcBody& b = scene.GetBody();
    SetTexts(driver);
    PressAOften(driver, 2, 8000);
    // The first answer, 2, plays the explanation again, and the second, 1, leads to the fight.
    answerer.answers = {2, 1};
    // Frames fighter 0 spent on the rim band and outside while its pages
    // were held.
    int rimReached = 0;
    int leftRing = 0;
    int32_t lastRing = 1;
    driver.OnFrame([&](int frame) {
        answerer.OnFrame(driver, b, frame);
        const int32_t ring = b.fighters[0].ringValue;
        // The ring value is positive inside, 0 on the rim and negative outside. Arrivals are
        // counted, not frames, so a fighter that rests on the rim adds 1.
        if (b.demoStep == 4 && ring == 0 && lastRing > 0) {
            ++rimReached;
        }
        if (b.demoStep == 5 && ring < 0 && lastRing >= 0) {
            ++leftRing;
        }
        // Updated on all frames, whatever the step. The second pass can be counted only if the
        // replay has put the fighter back inside the ring first.
        lastRing = ring;
    });
    b.bout = 0;
    b.state = FcBody::kBriefing;
    ASSERT_FALSE(driver.Run([&b] {
                          b.RunBriefing();
                          return nullptr;
                      }).stopped);
    const std::vector<uint32_t> pages = {31000053, 31000054, 31000055, 31000056, 31000057, 31000082};
    std::vector<uint32_t> expected = pages;
    expected.insert(expected.end(), pages.begin(), pages.end());
    expected.push_back(31000048);
    std::vector<uint32_t> asked = FcAskedIn(driver, 31000046, 31000082);
    // 31000080 and 31000051 are taken out so that the comparison is left with the explanation
    // pages and the line that ends the briefing. 31000083 is already outside the range asked for.
    asked.erase(std::remove(asked.begin(), asked.end(), 31000080u), asked.end());
    asked.erase(std::remove(asked.begin(), asked.end(), 31000051u), asked.end());
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(rimReached, 2);
    EXPECT_EQ(leftRing, 2);
    const std::vector<int> songs = driver.SoundIds(HandheldSoundRequest::kSong);
    // Two blows in a demonstration and two passes make 4.
    EXPECT_EQ(std::count(songs.begin(), songs.end(), 0x40041), 4) << "both demonstrations' two blows";
}

TEST_F(FightCokeTest, ALaterBoutExplainsOnlyAfterTheSecondAnswer)
{
    struct Case {
        std::vector<int32_t> answers;
        std::vector<uint32_t> asked;
    };
    // With answer 1 the briefing goes straight from its question to the lines before the fight.
    // With 2, 1 the explanation comes in between, followed by the second question with 83 and 80.
    const Case cases[] = {
        {{1}, {31000046, 31000078, 31000079, 31000080, 31000049, 31000051}},
        {{2, 1},
         {31000046, 31000078, 31000079, 31000080, 31000053, 31000054, 31000055, 31000056, 31000057, 31000082,
          31000083, 31000080, 31000049, 31000051}},
    };
    for (const Case& c : cases) {
        SceneDriver driver(5000);
        const FightCokeEntrant entrant = Entrant(u"Hen");
        FightCoke scene(&entrant);
        FcBody& b = scene.GetBody();
        SetTexts(driver);
        PressAOften(driver, 2, 5000);
        // Each case has its own answerer, so the second case starts from its first answer and not
        // from where the last case stopped.
        FcAnswers answers{c.answers};
        driver.OnFrame([&](int frame) { answers.OnFrame(driver, b, frame); });
        b.bout = 1;
        b.state = FcBody::kBriefing;
        ASSERT_FALSE(driver.Run([&b] {
                              b.RunBriefing();
                              return nullptr;
                          }).stopped);
        EXPECT_EQ(b.state, FcBody::kFight);
        EXPECT_EQ(FcAskedIn(driver, 31000046, 31000083), c.asked);
        // The flag has to be back at 0 in both cases, or it would still be set for whatever looks
        // at it next.
        EXPECT_EQ(b.skipToExplanation, 0);
    }
}

TEST_F(FightCokeTest, PagesFourAndFiveWaitForTheDemonstration)
{
    SceneDriver driver(5000);
    const FightCokeEntrant entrant = Entrant(u"Hen");
    FightCoke scene(&entrant);
    FcBody& b = scene.GetBody();
    SetTexts(driver);
    PressAOften(driver, 2, 5000);
    answerer.answers = {1};
    // The ring value of fighter 0 when pages 4 and 5 were left.
    std::vector<int32_t> ringWhenLeft;
    uint8_t step = 0;
    driver.OnFrame([&](int frame) {
        answerer.OnFrame(driver, b, frame);
        // A change of step means that a page was just left, and step still holds the old page. The
        // ring value is thus the one at the moment of leaving.
        if (b.demoStep != step) {
            if (step == 4 || step == 5) {
                ringWhenLeft.push_back(b.fighters[0].ringValue);
            }
            step = b.demoStep;
        }
    });
    b.bout = 0;
    b.state = FcBody::kBriefing;
    ASSERT_FALSE(driver.Run([&b] {
                          b.RunBriefing();
                          return nullptr;
                      }).stopped);
    ASSERT_EQ(ringWhenLeft.size(), 2u);
    // The frequent A presses would have closed the page much earlier if a key alone were enough.
    EXPECT_EQ(ringWhenLeft[0], 0) << "page 4 held until the rim";
    EXPECT_LT(ringWhenLeft[1], 0) << "page 5 held until outside";
}

TEST_F(FightCokeTest, RivalsComeFromTheirBoutsRangesAndNameThemselves)
{
    SceneDriver driver(1);
    SetTexts(driver);
    const FightCokeEntrant entrant = Entrant(u"Hen");
    FightCoke scene(&entrant);
    FcBody& b = scene.GetBody();
    struct Case {
        int32_t bout;
        uint16_t r;
        uint8_t rival;
    };
    // The smallest and largest random values must reach both ends of a bout's range without
    // passing them: 0 to 5, 6 to 12 and 13 to 19. Together the three ranges cover 20 rivals with
    // no overlap, so no rival can come twice in a run.
    for (const Case& c : {Case{0, 0, 0}, Case{0, 0xFFFF, 5}, Case{1, 0, 6}, Case{1, 0xFFFF, 12}, Case{2, 0, 13},
                          Case{2, 0xFFFF, 19}}) {
        RandSourceScope fixed([r = c.r] { return r; });
        b.bout = c.bout;
        b.PickOpponent();
        EXPECT_EQ(b.rivalOfBout[static_cast<std::size_t>(c.bout)], c.rival);
        const std::string expected = "R" + std::string(1, static_cast<char>('a' + c.rival));
        EXPECT_STREQ(b.fighters[1].displayName.data(), expected.c_str());
        EXPECT_STREQ(b.fighters[0].displayName.data(), "Hen");
    }
    // Rival 0's name is the fifth explanation page.
    driver.Texts().texts[31000057] = u"Page5";
    RandSourceScope zero([] { return uint16_t{0}; });
    b.bout = 0;
    b.PickOpponent();
    // The name was "Ra" in the loop above and follows the changed text here, so it is looked up
    // again at each pick.
    EXPECT_STREQ(b.fighters[1].displayName.data(), "Page5");
}

TEST_F(FightCokeTest, AWinnersNameIsCutToFitTheArgumentText)
{
    TextBuffer100 buffer;
    // 90 characters fit whole. Of the next 20 only 9 do, at places 90 to 98, because place 99 is
    // kept for the terminator.
    FcBody::AppendToTextBuffer(buffer, std::u16string(90, u'x'));
    FcBody::AppendToTextBuffer(buffer, std::u16string(20, u'y'));
    EXPECT_EQ(UnpackTextLinesLength(buffer), 99u);
    EXPECT_EQ(buffer.text[98], u'y');
    EXPECT_EQ(buffer.text[99], u'\0');
    // The wide form is filled along with the text and must be cut at the same place.
    EXPECT_EQ(buffer.wide[98], u'y');
    FcBody::AppendToTextBuffer(buffer, u"z");
    EXPECT_EQ(UnpackTextLinesLength(buffer), 99u) << "a full text takes nothing";
}

// The display

TEST_F(FightCokeTest, AFighterThatOnlyTurnsSwitchesToTheSameActionForItsNewFacing)
{
    const FightCokeEntrant entrant = Entrant(u"Hen");
    FightCoke scene(&entrant);
    FcBody& b = scene.GetBody();
    CokeFighter& f = b.fighters[1];
    b.bout = 1;
    f.x = FcPixels(120);
    f.y = FcPixels(80);
    // Action and shown action are equal, so the direction is the only thing that can differ in the
    // second draw. A check on the action alone would miss the turn and leave the old animation
    // running.
    f.action = f.shownAction = CokeFighter::kWalk;
    f.dir = f.shownDir = CokeFighter::kUp;
    b.CreateFighterSprite(1);
    b.DrawFighter(1, 0);
    const AOBCONV::cObjFile& file = *b.files[FcBody::kFileArena];
    // Set 1848 is the walk of bout 1's rival; up is at offset 1 and right at offset 3, which gives
    // the 1851 below.
    EXPECT_EQ(b.fighterSprites[1].GetCursor()->animation.steps, file.GetAnimation(1848 + 1).steps);
    f.dir = CokeFighter::kRight;
    b.DrawFighter(1, 0);
    EXPECT_EQ(f.shownDir, CokeFighter::kRight);
    EXPECT_EQ(f.shownAction, CokeFighter::kWalk);
    EXPECT_EQ(b.AnimationFor(2, CokeFighter::kWalk, CokeFighter::kRight), 1851u);
    EXPECT_EQ(b.fighterSprites[1].GetCursor()->animation.steps, file.GetAnimation(1851).steps);
    EXPECT_EQ(b.AnimationFor(0, CokeFighter::kJump, CokeFighter::kLeft), 1891u);
    EXPECT_EQ(b.HudAnimation(1, 1, 2), 1641u) << "bout 1's rival, face 2";
    EXPECT_EQ(b.HudAnimation(2, 0, 1), 546u);
    EXPECT_EQ(b.HudAnimation(0, 4, 0), 2631u);
    // A first argument beyond the known HUD parts gives animation 0.
    EXPECT_EQ(b.HudAnimation(5, 0, 0), 0u);
}

TEST_F(FightCokeTest, AJumpingFighterIsDrawnAtItsHeightAndItsShadowStaysOnTheGround)
{
    const FightCokeEntrant entrant = Entrant(u"Hen");
    FightCoke scene(&entrant);
    FcBody& b = scene.GetBody();
    CokeFighter& f = b.fighters[0];
    b.fighters[1].x = FcPixels(20);
    b.fighters[1].y = FcPixels(150);
    f.x = FcPixels(120);
    f.y = FcPixels(80);
    f.displayY = FcPixels(72);
    f.action = f.shownAction = CokeFighter::kJump;
    f.dir = f.shownDir = CokeFighter::kUp;
    f.framesDirty = 1;
    b.CreateFighterSprite(0);
    b.CreateShadows();
    SpriteList& list = b.GetSpriteList();
    // The list is started afresh before each drawing, so the entry numbers below count from that
    // drawing's first sprite.
    InitSpriteList(list, 0, 0);
    b.DrawFighter(0, 0);
    ASSERT_EQ(list.nextSprite, 1);
    // The fixture's frame f lies on line f.
    const int frame = b.fighterSprites[0].GetCursor()->CurrentFrame();
    EXPECT_EQ(list.entries[0].attr0, 72 + frame);
    InitSpriteList(list, 0, 0);
    b.DrawShadows();
    ASSERT_EQ(list.nextSprite, 10);
    // 2403 % 8 is 3, so the shadow's cell is expected at 80 + 3 = 83. At the jump height it would
    // be 75.
    EXPECT_EQ(list.entries[8].attr0, 80 + 2403 % 8) << "the shadow at the fighter's ground";
    // displayY still holds 72 here. The drawn line goes back to 80 because the action is no longer
    // kJump, so an old height does no harm.
    f.action = CokeFighter::kStand;
    InitSpriteList(list, 0, 0);
    b.DrawFighter(0, 0);
    EXPECT_EQ(list.entries[0].attr0, 80 + b.fighterSprites[0].GetCursor()->CurrentFrame()) << "standing, at y";
}

TEST_F(FightCokeTest, APortraitColourOfSixOrMoreCopiesTilesButNoPalette)
{
    struct Counts {
        int tiles = 0;
        int palettes = 0;
    };
    const auto draw = [](uint8_t colour) {
        const FightCokeEntrant entrant = Entrant(u"Hen", 100, colour);
        FightCoke scene(&entrant);
        FcBody& b = scene.GetBody();
        b.CreateHud(16);
        b.face[0] = 2;
        // CreateHud may have queued transfers of its own. Clearing the queue limits the count to
        // what DrawHud adds.
        b.GetTransferQueue().Clear();
        b.DrawHud(16);
        Counts c;
        for (const DmaRequest& r : b.GetTransferQueue()) {
            c.tiles += FcIsTileCopy(r) ? 1 : 0;
            c.palettes += FcIsPaletteCopy(r) ? 1 : 0;
        }
        return c;
    };
    const Counts coloured = draw(0);
    const Counts last = draw(5);
    const Counts none = draw(6);
    EXPECT_EQ(none.tiles, coloured.tiles);
    EXPECT_GT(none.tiles, 0);
    // Exactly one palette copy is missing for colour 6. Colour 5 still has it and is therefore the
    // last colour with a palette, while the tiles are copied either way.
    EXPECT_EQ(none.palettes + 1, coloured.palettes);
    EXPECT_EQ(last.palettes, coloured.palettes);
}

// Mends

TEST_F(FightCokeTest, ANameWithoutATerminatorInReachKeepsThirteenCharacters)
{
    FightCokeEntrant entrant;
    const std::u16string twenty = u"ABCDEFGHIJKLMNOPQRST";
    // All places are filled, the last included, so a reader that searches for a terminator inside
    // the row finds none.
    for (std::size_t i = 0; i < entrant.name.text.size(); ++i) {
        entrant.name.text[i] = twenty[i];
    }
    ExpandTextRow(entrant.name);
    FightCoke scene(&entrant);
    const FcBody& b = scene.GetBody();
    // Characters 0 to 12 are kept, A to M, and place 13 takes the terminator.
    EXPECT_EQ(b.playerName.Get(), twenty.substr(0, 13));
    EXPECT_EQ(b.playerName.text[13], u'\0');
    EXPECT_EQ(b.playerName.wide[12], u'M');
}

TEST_F(FightCokeTest, ALongMultibyteNameIsCutToTwelveBytesOfWholeCharacters)
{
    SceneDriver driver(1);
    SetTexts(driver);
    RandSourceScope zero([] { return uint16_t{0}; });
    struct Case {
        std::u16string name;
        std::size_t bytes;
    };
    // The limit is 12 bytes in code page 932. Seven two-byte characters make 14 and are cut to
    // six, 12 bytes. One byte and six such characters make 13, and as a cut at 12 would split the
    // last one, 11 remain. Thirteen one-byte letters keep 12.
    for (const Case& c : {Case{u"あいうえおかき", 12}, Case{u"aあいうえおか", 11}, Case{u"abcdefghijklm", 12}}) {
        const FightCokeEntrant entrant = Entrant(c.name);
        FightCoke scene(&entrant);
        FcBody& b = scene.GetBody();
        b.PickOpponent();
        const std::string shown(b.fighters[0].displayName.data());
        EXPECT_EQ(shown.size(), c.bytes);
        EXPECT_EQ(b.fighters[0].displayName[12], '\0');
        const std::string full = pel::WideToCp932(c.name);
        EXPECT_EQ(full.compare(0, shown.size(), shown), 0);
        // Half a character would not survive the way to wide text and back, so equality shows that
        // the cut fell between characters.
        EXPECT_EQ(pel::WideToCp932(pel::Cp932ToWide(shown)), shown) << "no half character";
    }
}

// Without fixtures every block is the zero-filled placeholder: no sprite
// shows, and the bouts run all the same.
TEST(FightCokePlaceholders, TheScenePlaysWithTheEmptyContentBlocks)
{
    SceneDriver driver(5000);
    RandSourceScope rand([] { return uint16_t{0x4000}; });
    // A is down on even frames and up on odd ones, so each press is a new one and not a key held
    // down.
    for (int f = 2; f < 5000; f += 2) {
        driver.Keys(f, kKeyA);
    }
    FightCokeEntrant entrant;
    FightCoke scene(&entrant);
    FcBody& b = scene.GetBody();
    FcAnswers answers{{1}};
    driver.OnFrame([&](int frame) {
        answers.OnFrame(driver, b, frame);
        if (b.state == FcBody::kFight) {
            // The player is kept outside the ring, so the run ends after one lost bout.
            b.fighters[0].x = FcPixels(200);
        }
    });
    const SceneRun run = driver.Run(scene);
    EXPECT_FALSE(run.stopped);
    EXPECT_EQ(scene.IsChampion(), 0);
    // The random value is spread over the range: 0x4000 is a quarter of 0x10000, and a quarter of
    // the 6 rivals is 1.5, which gives rival 1.
    EXPECT_EQ(b.rivalOfBout[0], 1);
}
