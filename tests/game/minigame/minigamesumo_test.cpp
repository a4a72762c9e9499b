// The chicken battle's task, headless: the VS layout and the owners from a
// test archive, a recording main game, a scripted conversation, the fade
// task stepped by hand, scripted pad words and draws, and a coop hen in the
// rule-layer record behind the live views.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "game/chara/ccharabase.h"
#include "game/field/cenvironmentmng.h"
#include "game/field/ctaskmaingame.h"
#include "game/minigame/cmgplayer.h"
#include "game/minigame/cminigameguide.h"
#include "game/minigame/cminigamemng.h"
#include "game/minigame/cminigamesumo.h"
#include "game/minigame/minigamescenes.h"
#include "render/manager/crtmanager.h"
#include "game/talk/cadvscene.h"
#include "game/talk/cadvuilabel.h"
#include "game/talk/cmessage.h"
#include "geom/mathkit.h"
#include "minigamefixture.h"
#include "render/fade/crfadecircle.h"
#include "render/fade/ctaskfade.h"
#include "render/model/cbone.h"
#include "render/post/cpostrenderbase.h"
#include "render/post/postchain.h"
#include "rules/state/animalrecord.h"
#include "storage/scene/scenefactory.h"
#include "storage/script/scriptglobals.h"
#include "sys/input/cperipheral.h"
#include "sys/input/padbits.h"
#include "sys/sound/ccrosssound.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"
#include "zem/uilayout.h"

namespace sumotest {

using minigametest::MinigameTest;

constexpr float kSumoFrame = 1.0f / 60.0f;
constexpr int32_t kAreaMusic = minigametest::PassesMainGame::kAreaMusic;

// Turns the game's own button numbers into pad bits. A button other than these two gets an empty
// mask, so no pad word of a test can press it.
uint32_t SumoPadMask(int button)
{
    if (button == CMinigameSumo::kJumpButton) return pel::kPadLeft;
    if (button == CMinigameSumo::kCloseButton) return pel::kPadL1;
    return 0;
}

// Texts are their ids.
using SumoTexts = minigametest::IdTexts;

// Each choice takes the next scripted answer (1 or 2).
class SumoTalk : public minigametest::ScriptedTalk {
public:
    // Answer 1 is "yes" to the tutorial and "ready" after it, so a test without a script passes
    // through the tutorial once and goes on to the bouts.
    SumoTalk() { defaultAnswer = 1; }
    void SetSubstitution(int32_t slot, std::u16string_view text) override
    {
        // Kept as a string of its own, because the view need not outlive the call.
        plates.push_back({slot, std::u16string(text)});
    }
    void ShowMoodIcon(CCharaBase* chara, int32_t icon, int32_t /*loop*/, int32_t /*silent*/) override
    {
        icons.push_back({chara, icon});
    }
    std::vector<std::pair<int32_t, std::u16string>> plates;
    std::vector<std::pair<CCharaBase*, int32_t>> icons;
};

// The VS window: nodes 0..10 with meshes on 6 and 9, the three text
// nodes, one animation for both clips.
pel::zemw::Bytes VsLayout()
{
    pel::uilayout::Layout l;
    const int root = l.AddNode("vs_root");
    // The root is node 0 and these follow it in order, so "n6" is node 6. The text nodes are added
    // after them and do not shift the numbers by which the tests look nodes up.
    for (int i = 1; i <= 10; ++i) {
        const int node = l.AddNode("n" + std::to_string(i), root);
        // The hens' pictures sit on these two nodes. The VS screen test reads the texture from the
        // first mesh of each, so neither may be without one.
        if (i == 6 || i == 9) l.AddMesh(node, {-1, -1, 0}, {1, 1, 0}, {}, "own");
    }
    for (const char* name : {"pos_txt_K1_cb_title", "pos_txt_DEF_vsname_l", "pos_txt_DEF_vsname_r"}) {
        l.AddNode(name, root);
    }
    // The clip has to run past 19, the point at which node 10 appears.
    l.AddAnimation("all", 0, 45, 0);
    return l.Build();
}

class MinigameSumoTest : public minigametest::FieldTest {
protected:
    void SetUp() override
    {
        MinigameTest::SetUp();
        AddUiLayoutProgram();
        // Registered by name, so that the picture check can compare a node's texture with
        // FindTexture of the same name.
        for (const char* name : {"cloud_none", "cf_chr_01", "cf_chr_02"}) {
            pel::RegisterTextureName(Texture(name), name);
        }
        // The field is installed here with this game's own button mask, which is why TearDown
        // removes it by hand before the base tears down.
        InstallField(&SumoPadMask);
        // A marker value: the game puts 99 here while it holds the field, and 7 must be back once
        // it has handed the field over.
        pel::ScriptGlobalVars[2] = 7;
        // With each draw 0, the rival of the first bout is number 0 and the tests can name its
        // owner and texts.
        SetRandomSource([] { return 0u; });
        minigametest::Files files = {{"chickenbattle_vs.zem", VsLayout()}, {"plaza_summer.zem", minigametest::TaggedModel("plaza_summer", {})}};
        for (int i = 0; i < 4; ++i) {
            const std::string name = "ch_052_0" + std::to_string(i);
            files.push_back({name + ".zem", minigametest::TaggedModel(name, {"root_" + name})});
        }
        for (const char* motion : {"mo_medium_nage", "mo_medium_kyorokyoro", "mo_medium_miageru", "mo_medium_ouen",
                                   "mo_medium_mimamoru", "mo_medium_win", "mo_medium_lose", "mo_a", "mo_b", "mo_c",
                                   "mo_d", "mo_e", "mo_f"}) {
            files.push_back({std::string(motion) + ".zem", minigametest::Motion(motion)});
        }
        Archive(files);
        // The hen away from the coop for the battle, second year.
        FARMMAIN::MapLocation at{};
        const int slot = data->farm.coop.AddHen(FARMMAIN::AnimalRecord::MakeHen(u"Kiki", at, 10, 10, 1));
        // The affection becomes the hen's strength in the bout, so hens[0].strength is expected to
        // be 150.
        data->farm.coop.GetHen(slot)->head.affection = 150;
        // The game finds its fighter through the coop's away slot. Without this mark it runs with
        // hen slot -1, no name and strength 0.
        data->farm.coop.SetAway(uint32_t(slot));
        henSlot = slot;
        // The game counts years from 0, so the calendar's 2 is read back as GetYear() 1.
        data->calendar.yearLow = 2;
    }
    void TearDown() override
    {
        // The game goes first: if it has not ended yet, its destructor hands the field back, and
        // that needs the main game and the environment still in place.
        game.reset();
        SetRandomSource({});
        RemoveField();
        MinigameTest::TearDown();
    }
    void Start()
    {
        // The constructor takes the field and sets the camera. The frame after it gives the tests
        // a game whose characters can be read.
        game = std::make_unique<CMinigameSumo>();
        Frame();
    }
    void Frame(uint32_t pressed = 0)
    {
        // The press is set before the updates and cleared after them, so it lasts for exactly this
        // frame. The fade steps before the game, so the game sees the fade state of the same
        // frame.
        peripheral->GetPadState(0)->SetState(0, pressed, pressed, 0, pressed);
        UpdateUiSeHistory();
        fade->Update(kSumoFrame);
        game->Update(kSumoFrame);
        peripheral->GetPadState(0)->SetState(0, 0, 0, 0, 0);
    }
    // Frames until the step is `id` (at most `limit`); false when it never
    // came. The VS screen is closed with button 8 once it may be.
    bool RunTo(int32_t id, int limit = 2000)
    {
        for (int i = 0; i < limit; ++i) {
            // Looked at before a frame is run, so a step already reached costs no frame. A test
            // that wants to reach the same step again must first run to another one, as the bout
            // loops do with 16 and then 10.
            if (game->GetStepId() == id) return true;
            uint32_t pressed = 0;
            // Sub-step 2 is the one that takes a button. A press while the open clip still runs is
            // ignored, so it can be repeated in each frame.
            if (game->GetStepId() == 12 && game->GetSubStep() == 2) pressed = pel::kPadL1;
            // Cancel closes the tutorial, but only once the window reads its input, so the press
            // is held back until then.
            if (game->GetStepId() == 4 && game->GetTutorialWindow()->IsReadingInput()) {
                pressed = pel::kPadCancel;
            }
            Frame(pressed);
        }
        return game->GetStepId() == id;
    }
    // Ends the running bout with the hen `out` pushed off the ring.
    void RingOut(int out)
    {
        // The hen is set 49 units to the side of x 120, the middle of the ring, in the bout's
        // fixed-point scale. The one frame that follows both finds it out and leaves the bout
        // step, so the bout must be running, at step 10, when this is called.
        SumoFighter& hen = game->GetBout().hens[size_t(out)];
        hen.x = (120 + 49) * SumoBout::kOne;
        hen.y = 70 * SumoBout::kOne;
        Frame();
    }
    const FARMMAIN::AnimalHead& HenHead() { return data->farm.coop.GetHen(henSlot)->head; }

    SumoTexts texts;
    // Held by pointer, so that a test with several games can give each a fresh conversation with
    // its own script and records.
    std::unique_ptr<SumoTalk> talk = std::make_unique<SumoTalk>();
    std::unique_ptr<CMinigameSumo> game;
    int henSlot = -1;
};

// The post chain's composite for the depth-of-field values.
pel::CScreenRender* g_sumoScreen = nullptr;

TEST_F(MinigameSumoTest, TheTaskIsMadeForItsIdTakesTheFieldAndSetsTheRing)
{
    RegisterMinigameScenes();
    {
        std::unique_ptr<pel::CTask> made(pel::CreateSceneTask(CMinigameSumo::kTaskId));
        EXPECT_NE(dynamic_cast<CMinigameSumo*>(made.get()), nullptr);
    }
    // The minigames' ids, 4000..4007, free again for the other tests.
    for (int id = 4000; id <= 4007; ++id) pel::UnregisterSceneTask(id);
    // The task made by the factory above took the field and gave it back when it died. The counts
    // start again from zero, so that they show only the game made next.
    mainGame.minigamePasses = mainGame.fieldPasses = mainGame.environments = 0;
    mainGame.music.clear();

    CRTManager pool;
    pel::CScreenRender screen(0);
    // The source below captures nothing and reaches the screen through this global. The screen is
    // a local, so the source is taken away again at the end of the test.
    g_sumoScreen = &screen;
    pel::SetPostChainSource([] {
        pel::PostChain c;
        c.screen = g_sumoScreen;
        return c;
    });
    game = std::make_unique<CMinigameSumo>();
    // These checks come before the first frame, so the field, the camera, the screen values and
    // the script variable must all be set by the constructor.
    EXPECT_EQ(mainGame.minigamePasses, 1);
    EXPECT_FALSE(environment->IsEnabled());
    EXPECT_FALSE(game->m_pauseAllowed);
    EXPECT_FLOAT_EQ(game->GetCamera().distance, 156.0f);
    EXPECT_FLOAT_EQ(game->GetCamera().pitch, -0.975f);
    EXPECT_NEAR(game->GetCamera().orbitYaw, -3.14159265f, 1e-5f);
    EXPECT_FLOAT_EQ(game->m_cameraTarget.z(), 1.25f);
    EXPECT_EQ(game->GetCamera().m_lightDirection, Eigen::Vector3f(0.0f, 1.0f, 0.0f));
    EXPECT_FLOAT_EQ(screen.m_param1, 0.1f);
    EXPECT_FLOAT_EQ(screen.m_param1Add, 0.8f);
    EXPECT_FLOAT_EQ(screen.m_param2, 0.6f);
    EXPECT_EQ(game->GetHenSlot(), henSlot);
    EXPECT_EQ(game->GetLookVariant(), 1);
    EXPECT_EQ(game->GetYear(), 1);
    EXPECT_EQ(pel::ScriptGlobalVars[2], 99);

    Frame();
    const std::vector<MinigameChara>& charas = game->GetCharas();
    // The player comes first, the fighters follow at 1 and 2, and the four owners take the last
    // places, 9 to 12.
    ASSERT_EQ(charas.size(), 1u + 8u + 4u);
    EXPECT_EQ(charas[0].chara.get(), game->GetPlayerChara());
    EXPECT_EQ(charas[0].localPosition, Eigen::Vector3f(0.0f, 0.0f, -35.0f));
    EXPECT_EQ(charas[0].lookupId, 100);
    // Look variant 1 swaps the fighters' ids.
    EXPECT_EQ(game->GetFighter(0)->GetCharaCode(), 71);
    EXPECT_EQ(game->GetFighter(1)->GetCharaCode(), 70);
    EXPECT_FLOAT_EQ(game->GetFighter(0)->GetScale().x, 1.5f);
    struct Place {
        int index;
        float x, y, z, yawDegrees;
    };
    // Each place is an angle and a radius around the middle, with x from the sine and z from the
    // cosine, and the yaw is the angle plus 180 degrees. Index 4 has angle 330 and radius 40: x is
    // 40 * sin(330) = -20 and the yaw is 510, the sum without wrapping.
    const Place places[] = {
        {3, 45.0f * std::sin(120.0f * 3.14159265f / 180.0f), 0.0f, -22.5f, 300.0f},
        {4, -20.0f, 0.0f, 40.0f * std::cos(330.0f * 3.14159265f / 180.0f), 510.0f},
        {7, -40.0f * std::sin(45.0f * 3.14159265f / 180.0f), 0.0f, -40.0f * std::cos(45.0f * 3.14159265f / 180.0f),
         405.0f},
        {8, -35.0f, 0.0f, 0.0f, 450.0f},
    };
    for (const Place& p : places) {
        const MinigameChara& c = charas[size_t(p.index)];
        EXPECT_NEAR(c.localPosition.x(), p.x, 1e-3f) << p.index;
        EXPECT_NEAR(c.localPosition.y(), p.y, 1e-3f) << p.index;
        EXPECT_NEAR(c.localPosition.z(), p.z, 1e-3f) << p.index;
        EXPECT_NEAR(c.chara->GetYaw(), p.yawDegrees * 3.14159265f / 180.0f, 1e-4f) << p.index;
    }
    for (int i = 0; i < 4; ++i) {
        const MinigameChara& c = charas[size_t(9 + i)];
        EXPECT_EQ(c.chara.get(), game->GetOwner(i));
        // The four owners share one spot. That works because an owner is shown only when its hen
        // is the rival, as the VS screen test checks for owners 0 and 1.
        EXPECT_EQ(c.localPosition, Eigen::Vector3f(0.0f, 0.0f, 40.0f));
        EXPECT_NEAR(c.chara->GetYaw(), 3.14159265f, 1e-5f);
        EXPECT_EQ(minigametest::FileOf(*game->GetOwner(i)), "ch_052_0" + std::to_string(i));
    }
    ASSERT_NE(game->GetVsModel(), nullptr);
    EXPECT_FALSE(pel::IsNodeVisible(game->GetVsModel()->GetNode(0), false));
    EXPECT_EQ(game->GetNearLayer().size(), 2u);
    pel::SetPostChainSource(nullptr);
}

TEST_F(MinigameSumoTest, ThreeWonBoutsMarkTheHenAndGiveResultOne)
{
    // Yes to the tutorial, "read again", then ready.
    talk->answers = {1, 2, 1};
    Start();
    ASSERT_TRUE(RunTo(4));
    CMinigameTutorialWindow* tutorial = game->GetTutorialWindow();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->GetTutorialId(), CMinigameTutorialWindow::TutorialIdForKind(4));
    // The window needs some frames before it reads input, and the single page press below would be
    // lost if it came earlier.
    for (int i = 0; i < 100 && !tutorial->IsReadingInput(); ++i) Frame();
    ASSERT_TRUE(tutorial->IsReadingInput());
    EXPECT_TRUE(tutorial->IsShown());
    Frame(0x200); // the next page, where there is one
    ASSERT_GT(tutorial->GetPageCount(), 1);
    EXPECT_EQ(tutorial->GetPage(), 2);
    // RunTo closes the window with cancel. The second answer, 2, then leads from step 5 back to
    // the tutorial at step 4.
    ASSERT_TRUE(RunTo(5));
    // "Read again" opens it at its first page.
    ASSERT_TRUE(RunTo(4));
    Frame();
    EXPECT_EQ(tutorial->GetPage(), 1);
    EXPECT_TRUE(tutorial->IsShown());
    ASSERT_TRUE(RunTo(10));
    EXPECT_TRUE(game->m_pauseAllowed);
    EXPECT_EQ(game->GetBout().hens[0].strength, 150u);
    EXPECT_EQ(game->GetBout().hens[0].name, u"Kiki");
    for (int level = 0; level < 3; ++level) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(RunTo(10));
        EXPECT_EQ(game->GetBoutLevel(), level);
        // Emptied right before the ring-out, so that the single ground sound counted below belongs
        // to this fall.
        sound.ids.clear();
        ResetGameSoundState();
        RingOut(1);
        // One frame is enough to find the hen out, stop the pause and drop the hen to 4 units
        // below the ring.
        EXPECT_EQ(game->GetStepId(), 13);
        EXPECT_FALSE(game->m_pauseAllowed);
        EXPECT_EQ(game->GetBout().hens[1].height, -4 * SumoBout::kOne);
        EXPECT_EQ(std::count(sound.ids.begin(), sound.ids.end(), SE_STEP_GROUND), 1);
        EXPECT_EQ(game->GetBout().ownerPose[0], 3);
        EXPECT_EQ(game->GetBout().crowd, 1);
        ASSERT_TRUE(RunTo(16));
        ASSERT_FALSE(talk->plates.empty());
        // Slot 0 carries the name of the bout's winner, here the own hen because the rival was
        // pushed out.
        EXPECT_EQ(talk->plates.back(), (std::pair<int32_t, std::u16string>{0, u"Kiki"}));
        // A won bout alone does not mark the hen, not even the third. The prize is written only
        // when the whole game ends in victory.
        EXPECT_FALSE(HenHead().prize != 0);
    }
    for (int i = 0; i < 200 && !game->HasEnded(); ++i) Frame();
    ASSERT_TRUE(game->HasEnded());
    EXPECT_TRUE(game->IsVictory());
    EXPECT_EQ(game->GetResult(0), 1);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_NE(HenHead().prize, 0);
    // Text 31000082 comes twice because the tutorial was read twice. Each bout's run of texts then
    // ends in 31000052 and 31000081, and 31000047 opens the run of the third bout.
    const std::vector<int32_t> expected = {31000078, 31000082, 31000082, 31000048, 31000052, 31000081,
                                           31000046, 31000049, 31000052, 31000081, 31000047, 31000050,
                                           31000052, 31000081};
    EXPECT_EQ(talk->shown, expected);
    ASSERT_GE(talk->choiceSets.size(), 2u);
    EXPECT_EQ(talk->choiceSets[0], (std::array<int32_t, 3>{31000001, 31000002, 38000011}));
    EXPECT_EQ(talk->choiceSets[1], (std::array<int32_t, 3>{31000083, 31000189, 38000011}));
    // The hand-back, once; the screen stays closed.
    EXPECT_EQ(mainGame.fieldPasses, 1);
    EXPECT_TRUE(environment->IsEnabled());
    EXPECT_EQ(mainGame.environments, 1);
    // The battle's music starts once, and the area's own music follows with the hand-back.
    EXPECT_EQ(mainGame.music, (std::vector<int32_t>{35, kAreaMusic}));
    EXPECT_EQ(pel::ScriptGlobalVars[2], 7);
    EXPECT_EQ(fade->GetType(), pel::CTaskFade::kCircleClose);
    EXPECT_TRUE(fade->IsDone());
    if (const pel::CRFadeCircle* circle = pel::CRFadeCircle::GetInstance()) {
        EXPECT_FALSE(circle->HasSetCenter());
    }
    // A game that has ended already gave the field back, so its destructor must not do so again
    // and both counts stay at 1.
    game.reset();
    EXPECT_EQ(mainGame.fieldPasses, 1);
    EXPECT_EQ(mainGame.environments, 1);
}

TEST_F(MinigameSumoTest, ALostBoutEndsTheGameAndTheThirdBoutNeedsTwoWins)
{
    struct Case {
        std::vector<int> outs; // the hen out in each bout played
        int32_t lastLevel;
    };
    // A 1 pushes the rival out and a 0 the own hen, so each list is a run of wins closed by one
    // loss. The last level is the number of wins: {1, 1, 0} wins levels 0 and 1 and loses level 2.
    const Case cases[] = {{{0}, 0}, {{1, 0}, 1}, {{1, 1, 0}, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outs.size());
        // The old game is destroyed before its conversation is replaced and before the counts are
        // cleared, so nothing it does at its end reaches the records of the next case.
        game.reset();
        talk = std::make_unique<SumoTalk>();
        talk->answers = {2};
        mainGame.music.clear();
        mainGame.fieldPasses = 0;
        Start();
        for (int out : c.outs) {
            ASSERT_TRUE(RunTo(10));
            RingOut(out);
            ASSERT_TRUE(RunTo(16));
        }
        for (int i = 0; i < 200 && !game->HasEnded(); ++i) Frame();
        ASSERT_TRUE(game->HasEnded());
        EXPECT_FALSE(game->IsVictory());
        EXPECT_EQ(game->GetBoutLevel(), c.lastLevel);
        EXPECT_EQ(game->GetResult(0), 0);
        EXPECT_EQ(HenHead().prize, 0);
        EXPECT_EQ(mainGame.fieldPasses, 1);
        // No tutorial after "no"; the winner's plate is the rival's.
        EXPECT_EQ(std::count(talk->shown.begin(), talk->shown.end(), 31000082), 0);
        EXPECT_EQ(talk->plates.back().second, game->GetBout().hens[1].name);
        // Text 31000047 belongs to the third bout, so it may appear only in the case with two wins
        // before the loss.
        const bool third = std::count(talk->shown.begin(), talk->shown.end(), 31000047) != 0;
        EXPECT_EQ(third, c.lastLevel == 2);
    }
}

TEST_F(MinigameSumoTest, TheVsScreenWaitsForItsOpenClipBeforeTakingAButton)
{
    Start();
    ASSERT_TRUE(RunTo(12));
    // Both buttons are pressed in each frame on the way, to show that an early press neither skips
    // the set-up nor closes the screen later.
    for (int i = 0; i < 100 && game->GetSubStep() < 2; ++i) Frame(pel::kPadLeft | pel::kPadL1);
    ASSERT_EQ(game->GetSubStep(), 2);
    // The bout set-up: level 0, rival number 0 with draws of 0.
    EXPECT_EQ(game->GetRivalNumber(), 0);
    EXPECT_EQ(game->GetRivalOwner(), game->GetOwner(0));
    EXPECT_TRUE(game->GetOwner(0)->IsShown());
    EXPECT_FALSE(game->GetOwner(1)->IsShown());
    EXPECT_EQ(game->GetBout().hens[1].name, u"m31000058");
    EXPECT_EQ(game->GetLabel(0)->m_text, u"m31000084");
    EXPECT_EQ(game->GetLabel(1)->m_text, u"Kiki");
    EXPECT_EQ(game->GetLabel(2)->m_text, u"m31000058");
    EXPECT_TRUE(pel::IsNodeVisible(game->GetVsModel()->GetNode(0), false));
    // Look variant 1: the own hen's picture is the second one.
    const auto picture = [this](int node) {
        // The game changes the picture by its texture, so the check reads the first texture of the
        // node's first mesh.
        return game->GetVsModel()->GetNode(size_t(node))->m_meshes.front()->m_material->m_textures.front().texture;
    };
    EXPECT_EQ(picture(6), pel::FindTexture("cf_chr_02"));
    EXPECT_EQ(picture(9), pel::FindTexture("cf_chr_01"));
    const pel::UIClipState* open = game->GetVsModel()->FindClip("Open");
    ASSERT_NE(open, nullptr);
    int frames = 0;
    while (open->running != 0 && frames < 100) {
        // The step reads the clip before the frame advances it.
        const float seen = open->current;
        Frame(pel::kPadLeft | pel::kPadL1);
        // The step compares the clip's place from before this frame's advance. A frame that begins
        // at 18 still hides node 10, even if the clip passes 19 within it, and a frame that begins
        // at 19 shows it.
        EXPECT_EQ(pel::IsNodeVisible(game->GetVsModel()->GetNode(10), false), seen >= 19.0f) << seen;
        EXPECT_EQ(game->GetSubStep(), 2);
        ++frames;
    }
    EXPECT_GT(frames, 20);
    // With the clip done, a frame without a button leaves the screen open, so it is the press that
    // closes it and not the end of the clip.
    Frame();
    EXPECT_EQ(game->GetSubStep(), 2);
    // The jump button closes the screen as well as the close button, which RunTo uses.
    Frame(pel::kPadLeft);
    EXPECT_EQ(game->GetSubStep(), 3);
    for (int i = 0; i < 100 && game->GetStepId() == 12; ++i) Frame();
    EXPECT_EQ(game->GetStepId(), 1);
    EXPECT_FALSE(pel::IsNodeVisible(game->GetVsModel()->GetNode(0), false));
}

TEST_F(MinigameSumoTest, AFighterStandsWhereItsRingPlaceIsAndTurnsTheShortWay)
{
    Start();
    ASSERT_TRUE(RunTo(10));
    SumoBout& bout = game->GetBout();
    // Without steering the hens keep the place and the heading the test gives them, so the yaw
    // depends on nothing else.
    for (SumoFighter& hen : bout.hens) hen.steering = false;
    Frame();
    const MinigameChara& fighter = game->GetCharas()[1];
    ASSERT_EQ(fighter.chara.get(), game->GetFighter(0));
    EXPECT_EQ(bout.hens[0].x, 120 * SumoBout::kOne);
    EXPECT_EQ(bout.hens[0].y, 58 * SumoBout::kOne);
    EXPECT_NEAR(fighter.localPosition.x(), 0.0f, 1e-5f);
    EXPECT_NEAR(fighter.localPosition.y(), 3.25f, 1e-5f);
    EXPECT_NEAR(fighter.localPosition.z(), -7.5f, 1e-5f);
    bout.hens[0].heading = 3;
    for (int i = 0; i < 10; ++i) Frame();
    const float half = 3.14159265f / 2.0f;
    // Compared modulo a full turn, so -90 and 270 degrees both count as heading 3.
    EXPECT_NEAR(std::remainder(game->GetFighterYaw(0) + half, 2.0f * 3.14159265f), 0.0f, 1e-4f);
    bout.hens[0].heading = 0;
    // Heading 3 is 270 degrees and heading 0 is 180. The short way goes down by 90, so the yaw may
    // neither rise nor pass below 180. The long way, up through 360, would break the first check
    // in the loop.
    float last = 3.0f * half;
    for (int i = 1; i <= 8; ++i) {
        Frame();
        const float yaw = game->GetFighterYaw(0);
        EXPECT_LE(yaw, last + 1e-5f) << i;
        EXPECT_GE(yaw, 2.0f * half - 1e-5f) << i;
        // The turn takes eight frames: after the seventh the yaw is still above 180 degrees, and
        // the eighth lands on it.
        if (i < 8) {
            EXPECT_GT(yaw, 2.0f * half + 1e-4f) << i;
        }
        last = yaw;
    }
    EXPECT_NEAR(game->GetFighterYaw(0), 2.0f * half, 1e-5f);
    EXPECT_NEAR(game->GetFighter(0)->GetYaw(), 2.0f * half, 1e-5f);
}

TEST_F(MinigameSumoTest, AGameKilledDuringABoutGivesTheFieldBack)
{
    Start();
    ASSERT_TRUE(RunTo(10));
    EXPECT_FALSE(environment->IsEnabled());
    EXPECT_EQ(mainGame.fieldPasses, 0);
    // Destroying the game in the middle of a bout has to do the same hand-back as a normal end:
    // field, environment, area music and script variable, each as it was before.
    game.reset();
    EXPECT_EQ(mainGame.fieldPasses, 1);
    EXPECT_TRUE(environment->IsEnabled());
    EXPECT_EQ(mainGame.environments, 1);
    EXPECT_EQ(mainGame.music, (std::vector<int32_t>{35, kAreaMusic}));
    EXPECT_EQ(pel::ScriptGlobalVars[2], 7);
    EXPECT_EQ(CMinigameMng::GetInstance(), nullptr);
}

TEST_F(MinigameSumoTest, WithoutAnAwayHenTheGameRunsAndAVictoryMarksNothing)
{
    // Cleared before the start, since the constructor looks the hen up. The hen itself stays in
    // the coop, so its prize can still be read at the end.
    data->farm.coop.ClearAway();
    Start();
    EXPECT_EQ(game->GetHenSlot(), -1);
    EXPECT_EQ(game->GetLookVariant(), 0);
    // Look variant 0 keeps the fighters' ids in order, while variant 1 of the first test swaps
    // them to 71 and 70.
    EXPECT_EQ(game->GetFighter(0)->GetCharaCode(), 70);
    for (int level = 0; level < 3; ++level) {
        ASSERT_TRUE(RunTo(10));
        EXPECT_EQ(game->GetBout().hens[0].strength, 0u);
        EXPECT_TRUE(game->GetBout().hens[0].name.empty());
        RingOut(1);
        ASSERT_TRUE(RunTo(16));
    }
    for (int i = 0; i < 200 && !game->HasEnded(); ++i) Frame();
    EXPECT_TRUE(game->IsVictory());
    EXPECT_EQ(game->GetResult(0), 1);
    // The victory still gives result 1, but with hen slot -1 there is no hen to mark, and the one
    // left in the coop must not be taken in its place.
    EXPECT_EQ(HenHead().prize, 0);
}

TEST_F(MinigameSumoTest, AHitRivalShowsTheMoodIconOverItsFighter)
{
    talk->answers = {2};
    Start();
    ASSERT_TRUE(RunTo(10));
    SumoBout& bout = game->GetBout();
    bout.hens[1].steering = false;
    SumoFighter& hen = bout.hens[0];
    // The jump is set by hand at its hit frame instead of being played in, so a single update
    // lands the blow on a rival that is not moving by itself.
    hen.y = 70 * SumoBout::kOne;
    hen.heading = 2;
    hen.steering = false;
    hen.airborne = true;
    hen.action = SumoFighter::kJump;
    hen.jumpFrame = 20;
    hen.hitCheck = 1;
    Frame();
    EXPECT_EQ(bout.hens[1].reaction, SumoFighter::kHit);
    ASSERT_EQ(talk->icons.size(), 1u);
    // The icon goes to the fighter that was hit, not to the one that jumped, and it is shown once.
    EXPECT_EQ(talk->icons[0].first, game->GetFighter(1));
    EXPECT_EQ(talk->icons[0].second, 2);
}

} // namespace sumotest
