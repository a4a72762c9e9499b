// The dog frisbee task, headless: the display layout from a test archive,
// a recording main game, a scripted conversation, the fade task stepped by
// hand, scripted pad words and runtime draws, and a dog in the rule-layer
// record behind the live views.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "game/field/cenvironmentmng.h"
#include "game/field/ctaskmaingame.h"
#include "game/minigame/cmgobj.h"
#include "game/minigame/cmgplayer.h"
#include "game/minigame/cminigamefrisbee.h"
#include "game/minigame/cminigamemng.h"
#include "game/minigame/minigamescenes.h"
#include "game/talk/cadvscene.h"
#include "game/talk/cmessage.h"
#include "minigamefixture.h"
#include "render/fade/crfadecircle.h"
#include "render/manager/crtmanager.h"
#include "render/fade/ctaskfade.h"
#include "render/model/cbone.h"
#include "render/post/cpostrenderbase.h"
#include "render/post/postchain.h"
#include "rules/runtime/crand.h"
#include "rules/state/animalrecord.h"
#include "storage/scene/scenefactory.h"
#include "storage/script/scriptglobals.h"
#include "sys/input/cperipheral.h"
#include "sys/input/padbits.h"
#include "sys/sound/ccrosssound.h"
#include "sys/sound/gamesound.h"
#include "zem/uilayout.h"

namespace frisbeetasktest {

using minigametest::MinigameTest;

constexpr float kFrisFrame = 1.0f / 60.0f;
constexpr int32_t kFrisAreaMusic = minigametest::PassesMainGame::kAreaMusic;

uint32_t FrisPadMask(int button) { return button == CMinigameFrisbee::kThrowButton ? pel::kPadLeft : 0; }

// Texts are their ids; the language as set.
using FrisTexts = minigametest::IdTexts;

// Each question takes the next scripted answer (0 or 1).
class FrisTalk : public minigametest::ScriptedTalk {
public:
    void SetSubstitution(int32_t slot, std::u16string_view text) override { plates.push_back({slot, std::u16string(text)}); }
    void ShowMoodIcon(CCharaBase*, int32_t icon, int32_t, int32_t) override { icons.push_back(icon); }
    std::vector<std::pair<int32_t, std::u16string>> plates;
    std::vector<int32_t> icons;
};

// The display: nodes 1..54 with a mesh on 53, the label nodes, one
// animation for the cursor clip.
pel::zemw::Bytes FrisDisplay()
{
    pel::uilayout::Layout l;
    const int root = l.AddNode("display_root");
    for (int i = 1; i <= 54; ++i) {
        const int node = l.AddNode("n" + std::to_string(i), root);
        if (i == 53) l.AddMesh(node, {-1, -1, 0}, {1, 1, 0}, {}, "own");
    }
    for (const char* name :
         {"pos_txt_rst_score_1", "pos_txt_rst_score_2", "pos_txt_rst_score", "pos_dis_score", "pos_txt_rst_title_1",
          "pos_txt_rst_title_2", "pos_txt_rst_title", "pos_dis_sc_title", "pos_txt_rst_m_1", "pos_txt_rst_m_2",
          "pos_txt_rst_m", "pos_txt_dis_m"}) {
        l.AddNode(name, root);
    }
    l.AddAnimation("all", 0, 70, 0);
    return l.Build();
}

class MinigameFrisbeeTest : public minigametest::FieldTest {
protected:
    void SetUp() override
    {
        MinigameTest::SetUp();
        AddUiLayoutProgram();
        for (int i = 1; i <= 13; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "frisbee_gage_%02d", i);
            pel::RegisterTextureName(Texture(name), name);
        }
        pel::RegisterTextureName(Texture("cloud_none"), "cloud_none");
        InstallField(&FrisPadMask);
        pel::ScriptGlobalVars[2] = 7;
        SetRuntimeRandSource([] { return 0; });
        Archive({{CMinigameFrisbee::kDisplayModel, FrisDisplay()},
                 {"it_common_016_00.zem", minigametest::TaggedModel("it_common_016_00", {"disc"})}});
        FARMMAIN::AnimalRecord dog = FARMMAIN::AnimalRecord::MakeDog(u"Pochi", 60, {2, 100.0f, 300.0f, 0});
        dog.tail.dog.frisbeeRating = 249;
        dog.tail.dog.frisbeeBest = 100;
        dog.head.affection = 200;
        EXPECT_EQ(data->dogs.AddDog(dog), 0);
        data->dogs.SetChosen(0);
    }
    void TearDown() override
    {
        game.reset();
        SetRuntimeRandSource({});
        RemoveField();
        MinigameTest::TearDown();
    }
    void Start(int param)
    {
        game = std::make_unique<CMinigameFrisbee>();
        game->SetParam(param);
        Frame();
    }
    void Frame(uint32_t pressed = 0)
    {
        peripheral->GetPadState(0)->SetState(0, pressed, pressed, 0, pressed);
        UpdateUiSeHistory();
        fade->Update(kFrisFrame);
        game->Update(kFrisFrame);
        peripheral->GetPadState(0)->SetState(0, 0, 0, 0, 0);
    }
    bool RunTo(int32_t step, int limit = 3000)
    {
        for (int i = 0; i < limit; ++i) {
            if (game->GetStepKey() == step) return true;
            Frame();
        }
        return game->GetStepKey() == step;
    }
    // In the gauge step, throws once the gauge stands in lo..hi before a
    // frame (it falls by at most 3 a frame); at rest throws at once.
    void ThrowAt(int32_t lo, int32_t hi)
    {
        ASSERT_TRUE(RunTo(15));
        for (int i = 0; i < 500 && game->GetStepKey() == 15; ++i) {
            const int32_t g = game->GetGauge();
            Frame(g >= lo && g <= hi ? pel::kPadLeft : 0);
        }
        ASSERT_EQ(game->GetStepKey(), 17);
    }
    const FARMMAIN::AnimalRecord& Dog() { return data->dogs.entries[0].dog; }

    FrisTexts texts;
    std::unique_ptr<FrisTalk> talk = std::make_unique<FrisTalk>();
    std::unique_ptr<CMinigameFrisbee> game;
};

pel::CScreenRender* g_frisScreen = nullptr;

TEST_F(MinigameFrisbeeTest, TheTaskIsMadeForItsIdTakesTheFieldAndSetsTheCourse)
{
    RegisterMinigameScenes();
    {
        std::unique_ptr<pel::CTask> made(pel::CreateSceneTask(CMinigameFrisbee::kTaskId));
        EXPECT_NE(dynamic_cast<CMinigameFrisbee*>(made.get()), nullptr);
    }
    for (int id = 4000; id <= 4007; ++id) pel::UnregisterSceneTask(id);
    mainGame.minigamePasses = mainGame.fieldPasses = mainGame.environments = 0;
    mainGame.music.clear();

    CRTManager pool;
    pel::CScreenRender screen(0);
    g_frisScreen = &screen;
    pel::SetPostChainSource([] {
        pel::PostChain c;
        c.screen = g_frisScreen;
        return c;
    });
    game = std::make_unique<CMinigameFrisbee>();
    EXPECT_EQ(mainGame.minigamePasses, 1);
    EXPECT_FALSE(environment->IsEnabled());
    EXPECT_FALSE(game->m_pauseAllowed);
    EXPECT_FLOAT_EQ(game->GetCamera().distance, 150.0f);
    EXPECT_FLOAT_EQ(game->GetCamera().pitch, -0.25f);
    EXPECT_NEAR(game->GetCamera().orbitYaw, -3.14159265f, 1e-5f);
    EXPECT_FLOAT_EQ(game->m_cameraTarget.y(), 12.5f);
    EXPECT_FLOAT_EQ(screen.m_param1, 1.7f);
    game->SetParam(1);
    Frame();
    EXPECT_EQ(game->GetMode(), 1);
    EXPECT_EQ(game->GetDogEntry(), 0);
    // Player, dog, six spectators; the frisbee and four figures as props.
    EXPECT_EQ(game->GetCharas().size(), 8u);
    EXPECT_EQ(game->GetProps().size(), 5u);
    ASSERT_NE(game->GetDogChara(), nullptr);
    EXPECT_EQ(game->GetCharas()[1].lookupId, 100);
    EXPECT_EQ(game->GetLabelText(8), u"M");
    EXPECT_EQ(game->GetLabelText(4), u"m31000135");
    EXPECT_EQ(game->GetLabelText(7), u"m31000134");
    pel::SetPostChainSource(nullptr);
}

// A parameter that names no dog gives the field back at once, result 0.
TEST_F(MinigameFrisbeeTest, AParameterNamingNoDogEndsAtOnce)
{
    for (const int param : {0, 2, 104, 99, 1}) {
        if (param == 1) data->dogs.ClearChosen();
        mainGame.fieldPasses = 0;
        Start(param);
        EXPECT_TRUE(game->IsEnded()) << param;
        EXPECT_TRUE(game->IsFinished()) << param;
        EXPECT_EQ(game->GetResult(0), 0) << param;
        EXPECT_EQ(mainGame.fieldPasses, 1) << param;
        EXPECT_TRUE(environment->IsEnabled());
        game.reset();
        EXPECT_EQ(mainGame.fieldPasses, 1) << param;
    }
}

// Contest: a strong throw below the threshold at level 249 is caught in a
// jump (level 250, not 251), the second throw at rest fails; the better
// distance takes first place: result 1 and the award flag.
TEST_F(MinigameFrisbeeTest, AContestWinGivesResultOneTheAwardAndLevelTwoHundredFifty)
{
    for (int i = 0; i < 10; ++i) data->frisbeeRivals[size_t(i)] = {uint8_t(i + 1), int16_t(500 - 10 * i)};
    talk->answers = {0};
    Start(1);
    ThrowAt(60, 63);
    const int32_t gauge = game->GetGauge();
    EXPECT_LT(gauge, game->GetThreshold());
    EXPECT_EQ(game->GetThreshold(), 64);
    EXPECT_EQ(game->GetOutcome(), kFrisbeeCatchJump);
    ASSERT_TRUE(RunTo(18));
    EXPECT_EQ(game->GetLevel(), 250);
    const int32_t first = (143 - gauge) * 10;
    EXPECT_EQ(game->GetDog().shown, first);
    ASSERT_TRUE(RunTo(23));
    EXPECT_EQ(game->GetContestThrow(0), first);
    EXPECT_EQ(game->GetMark(), 2);
    // The second throw at rest.
    ThrowAt(143, 143);
    EXPECT_EQ(game->GetOutcome(), kFrisbeeNoThrow);
    ASSERT_TRUE(RunTo(20));
    ASSERT_TRUE(RunTo(23));
    EXPECT_EQ(game->GetContestThrow(1), -1);
    for (int i = 0; i < 500 && !game->IsEnded(); ++i) Frame();
    ASSERT_TRUE(game->IsEnded());
    EXPECT_EQ(game->GetResult(0), 1);
    EXPECT_TRUE(Dog().HasPrize());
    EXPECT_EQ(Dog().tail.dog.frisbeeRating, 250);
    EXPECT_EQ(Dog().tail.dog.frisbeeThrowsToday, 2);
    EXPECT_EQ(Dog().tail.dog.frisbeeBest, first);
    EXPECT_EQ(data->frisbeeRivals[0].id, 0);
    EXPECT_EQ(data->frisbeeRivals[0].score, first);
    EXPECT_EQ(data->frisbeeRivals[1].id, 1);
    EXPECT_EQ(data->frisbeeRivals[9].id, 9);
    EXPECT_EQ(talk->shown, (std::vector<int32_t>{31000119, 31000126, 31000127}));
    EXPECT_EQ(mainGame.fieldPasses, 1);
    EXPECT_EQ(mainGame.music, (std::vector<int32_t>{35, kFrisAreaMusic}));
    EXPECT_EQ(pel::ScriptGlobalVars[2], 7);
}

// Finishing a contest straight from the record's table: the result takes
// the place of an equal score, an earlier entry of the player's dog stays,
// and two failed throws enter only over a tenth entry of 0 or less.
TEST_F(MinigameFrisbeeTest, ContestEntriesByScore)
{
    struct Case {
        int16_t tenth;
        bool atRest;
        int32_t place;
    };
    for (const Case c : {Case{0, true, 9}, {-5, true, 9}, {10, true, -1}}) {
        for (int i = 0; i < 10; ++i) data->frisbeeRivals[size_t(i)] = {uint8_t(i + 1), int16_t(900 - 10 * i)};
        data->frisbeeRivals[9].score = c.tenth;
        data->frisbeeRivals[3] = {0, 870};
        talk->answers = {0};
        data->dogs.entries[0].dog.head.prize = 0;
        Start(1);
        ThrowAt(143, 143);
        ThrowAt(143, 143);
        for (int i = 0; i < 800 && !game->IsEnded(); ++i) Frame();
        ASSERT_TRUE(game->IsEnded());
        EXPECT_EQ(game->GetResult(0), 0);
        EXPECT_FALSE(Dog().HasPrize());
        EXPECT_EQ(data->frisbeeRivals[3].id, 0) << c.tenth;
        EXPECT_EQ(data->frisbeeRivals[3].score, 870);
        if (c.place >= 0) {
            EXPECT_EQ(data->frisbeeRivals[9].id, 0) << c.tenth;
            EXPECT_EQ(data->frisbeeRivals[9].score, 0) << c.tenth;
        } else {
            EXPECT_EQ(data->frisbeeRivals[9].id, 10) << c.tenth;
        }
        game.reset();
    }
    // A result equal to an entry's score goes before it.
    talk->answers = {0};
    Start(1);
    ThrowAt(60, 63);
    const int32_t first = (143 - game->GetGauge()) * 10;
    for (int i = 0; i < 10; ++i) data->frisbeeRivals[size_t(i)] = {uint8_t(i + 1), int16_t(first + 100 - 50 * i)};
    ThrowAt(143, 143);
    for (int i = 0; i < 800 && !game->IsEnded(); ++i) Frame();
    EXPECT_EQ(data->frisbeeRivals[2].id, 0);
    EXPECT_EQ(data->frisbeeRivals[3].id, 3);
    EXPECT_EQ(data->frisbeeRivals[3].score, first);
}

// Practice: a refusal stores five throws today and ends after its message.
TEST_F(MinigameFrisbeeTest, APracticeRefusalStoresFiveThrows)
{
    data->dogs.entries[0].dog.head.affection = 0;
    data->dogs.entries[0].dog.tail.dog.frisbeeThrowsToday = 1;
    // The target's draw, the refusal roll 49 (50 % at one throw), zeros.
    int n = 0;
    talk->answers = {0};
    Start(100);
    ASSERT_TRUE(RunTo(15));
    SetRuntimeRandSource([&n] { return n++ == 1 ? 49 : 0; });
    ThrowAt(143, 143);
    EXPECT_EQ(game->GetOutcome(), kFrisbeeRefuse);
    EXPECT_EQ(game->GetThrowsToday(), 5);
    ASSERT_TRUE(RunTo(27));
    for (int i = 0; i < 800 && !game->IsEnded(); ++i) Frame();
    ASSERT_TRUE(game->IsEnded());
    EXPECT_EQ(Dog().tail.dog.frisbeeThrowsToday, 5);
    EXPECT_EQ(talk->shown.back(), 31000129);
}

// Practice: a caught throw raises the level and the best and marks it new;
// the display shows the distances in the chosen language.
TEST_F(MinigameFrisbeeTest, PracticeBestAndItsDisplay)
{
    // Level 100: threshold 112, 30 % at gauge 97..104; no find below 101.
    data->dogs.entries[0].dog.tail.dog.frisbeeRating = 100;
    talk->answers = {0, 0};
    Start(100);
    ThrowAt(100, 103);
    EXPECT_EQ(game->GetOutcome(), kFrisbeeCatchRun);
    ASSERT_TRUE(RunTo(23));
    EXPECT_EQ(game->GetMark(), 1);
    EXPECT_GT(game->GetBest(), 100);
    EXPECT_EQ(game->GetLabelText(2), CMinigameFrisbee::FormatDistance(game->GetBest(), false));
    for (int i = 0; i < 800 && !game->IsEnded(); ++i) Frame();
    EXPECT_EQ(Dog().tail.dog.frisbeeBest, game->GetBest());
    EXPECT_EQ(Dog().tail.dog.frisbeeThrowsToday, 1);
    EXPECT_EQ(Dog().tail.dog.frisbeeRating, 102);
}

TEST(FrisbeeDisplay, DistancesByLanguage)
{
    struct Case {
        int32_t tenths;
        bool bar;
        int32_t language;
        int32_t group;
        std::u16string text;
    };
    const Case cases[] = {
        {123, false, 2, 0, u"12,3"},  {123, false, 1, 0, u"12.3"}, {123, false, 4, 0, u"12,3"},
        {5, false, 3, 0, u"0,5"},     {-1, true, 1, 0, u"\u2014 "}, {-1, true, 0, 1, u"\u2015 "},
        {999, false, 0, 1, u"99.9"},  {-1, true, 2, 0, u"\u2014 "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CMinigameFrisbee::Localise(CMinigameFrisbee::FormatDistance(c.tenths, c.bar), c.language, c.group),
                  c.text)
            << c.tenths << " " << c.language;
    }
}

TEST_F(MinigameFrisbeeTest, FrenchUnitsAndTheGaugeTextureByLevel)
{
    texts.SetLanguage(2);
    talk->answers = {0};
    Start(1);
    EXPECT_EQ(game->GetLabelText(8), u" m");
    EXPECT_EQ(game->GetLabelText(11), u" m");
    ASSERT_TRUE(RunTo(12));
    EXPECT_EQ(game->GetThreshold(), 64);
    EXPECT_EQ(game->GetGaugeTexture(), pel::FindTexture("frisbee_gage_12"));
    game.reset();
    data->dogs.entries[0].dog.tail.dog.frisbeeRating = 20;
    talk->answers = {0};
    Start(1);
    ASSERT_TRUE(RunTo(12));
    EXPECT_EQ(game->GetThreshold(), 136);
    EXPECT_EQ(game->GetGaugeTexture(), pel::FindTexture("frisbee_gage_03"));
}

TEST_F(MinigameFrisbeeTest, AGameKilledDuringAThrowGivesTheFieldBack)
{
    talk->answers = {0};
    Start(1);
    ThrowAt(100, 103);
    Frame();
    EXPECT_EQ(game->GetStepKey(), 17);
    EXPECT_FALSE(environment->IsEnabled());
    EXPECT_EQ(mainGame.fieldPasses, 0);
    game.reset();
    EXPECT_EQ(mainGame.fieldPasses, 1);
    EXPECT_TRUE(environment->IsEnabled());
    EXPECT_EQ(mainGame.environments, 1);
    EXPECT_EQ(mainGame.music, (std::vector<int32_t>{35, kFrisAreaMusic}));
    EXPECT_EQ(pel::ScriptGlobalVars[2], 7);
    EXPECT_EQ(CMinigameMng::GetInstance(), nullptr);
}

} // namespace frisbeetasktest

namespace frisbeetasktest {

// Practice at level 249 far enough with room: the dog digs and finds item
// 324 on a pick draw of 2, into the rucksack with its name on plate 0.
TEST_F(MinigameFrisbeeTest, ADigFindsAnItemIntoTheRucksack)
{
    talk->answers = {0, 0};
    Start(100);
    ThrowAt(100, 103);
    EXPECT_EQ(game->GetOutcome(), kFrisbeeDig);
    for (int i = 0; i < 2000 && game->GetDog().state != 16; ++i) Frame();
    ASSERT_EQ(game->GetDog().state, 16);
    int n = 0;
    SetRuntimeRandSource([&n] {
        const int v = n == 0 ? 0x10 : n == 1 ? (2 << 4) : 0;
        ++n;
        return v;
    });
    ASSERT_TRUE(RunTo(21));
    EXPECT_TRUE(stateView.RucksackHoldsItem(324));
    ASSERT_NE(game->GetFoundItem(), nullptr);
    ASSERT_FALSE(talk->plates.empty());
    EXPECT_EQ(talk->plates.back().first, 0);
    EXPECT_EQ(talk->icons, std::vector<int32_t>{2});
    ASSERT_TRUE(RunTo(23));
    EXPECT_EQ(talk->shown.back(), 31000130);
}

} // namespace frisbeetasktest

namespace frisbeetasktest {

// The frisbee leaves the hand where the player's "Item" node stands; a
// player without a model (no hand node) lets it go where the flight starts.
TEST_F(MinigameFrisbeeTest, TheThrowReleasesTheFrisbeeAtTheHand)
{
    const Eigen::Vector3f flightStart(FrisbeeDiscWorldX(kFrisbeeDiscStart), FrisbeeDiscWorldY(12 * kFrisbeeOne), 0.0f);
    for (const bool withHand : {true, false}) {
        SCOPED_TRACE(withHand);
        minigametest::Files files = {{CMinigameFrisbee::kDisplayModel, FrisDisplay()},
                                     {"it_common_016_00.zem", minigametest::TaggedModel("it_common_016_00", {"disc"})}};
        if (withHand) {
            for (const char* name : {"ch_000_00", "ch_000_01"}) {
                files.push_back({std::string(name) + ".zem", minigametest::TaggedModel(name, {"Item", "head"})});
            }
        }
        Archive(files);
        talk->answers = {0};
        Start(1);
        ASSERT_NE(game->GetPlayer(), nullptr);
        ASSERT_EQ(game->GetPlayer()->GetHandNode() != nullptr, withHand);
        ASSERT_TRUE(RunTo(15));
        Frame(pel::kPadLeft);
        Eigen::Vector3f expected = flightStart;
        // The hand node sits on the player's root: where the scroll and the
        // player's own place put the player in the world.
        Eigen::Vector3f placed = flightStart;
        for (int i = 0; i < 60 && game->GetStepKey() == 15; ++i) {
            if (withHand) {
                expected = game->GetPlayer()->GetHandNode()->m_world.block<3, 1>(0, 3);
                for (const MinigameChara& c : game->GetCharas()) {
                    if (c.chara.get() != game->GetPlayer()) continue;
                    placed = game->m_worldScroll - game->m_origin + c.localPosition;
                }
            }
            Frame();
        }
        ASSERT_EQ(game->GetStepKey(), 17);
        CMgObj* frisbee = game->GetFrisbee();
        ASSERT_NE(frisbee, nullptr);
        EXPECT_EQ(game->GetPlayer()->GetHeldModel(), nullptr);
        const Eigen::Vector3f at = frisbee->GetNode(0)->m_world.block<3, 1>(0, 3);
        EXPECT_NEAR((at - expected).norm(), 0.0f, 1e-4f) << at.transpose() << " / " << expected.transpose();
        EXPECT_FLOAT_EQ(frisbee->m_root.m_scale.x(), 1.0f);
        if (withHand) {
            EXPECT_GT((at - flightStart).norm(), 1.0f);
            EXPECT_NEAR((at - placed).norm(), 0.0f, 1e-4f) << at.transpose() << " / " << placed.transpose();
            EXPECT_NEAR(placed.x(), -30.0f, 1e-4f);
        }
        game.reset();
    }
}

} // namespace frisbeetasktest

namespace frisbeetasktest {

// The sky moves by a fifth of each move of the ground: after an 84-metre
// throw it stands at a fifth of the world scroll, and the next throw's set-up
// brings both back to 0.
TEST_F(MinigameFrisbeeTest, TheSkyFollowsTheDogAtAFifthAndComesBackWithTheNextThrow)
{
    talk->answers = {0};
    Start(1);
    EXPECT_FLOAT_EQ(game->m_parallax, 0.2f);
    ThrowAt(60, 63);
    const int32_t tenths = (kFrisbeeGaugeRest - game->GetGauge()) * 10;
    ASSERT_TRUE(RunTo(18));
    ASSERT_EQ(game->GetDog().shown, tenths);
    EXPECT_EQ(tenths, 840);
    const float world = game->m_worldScroll.x();
    EXPECT_NEAR(world, -569.5f, 0.1f);
    EXPECT_NEAR(game->m_farScroll.x(), world / 5.0f, 1e-3f) << world;
    EXPECT_NEAR(game->m_farScroll.x(), -113.9f, 0.1f);
    ASSERT_TRUE(RunTo(23));
    ASSERT_TRUE(RunTo(15));
    EXPECT_FLOAT_EQ(game->m_worldScroll.x(), 0.0f);
    EXPECT_NEAR(game->m_farScroll.x(), 0.0f, 1e-3f);
}

} // namespace frisbeetasktest
