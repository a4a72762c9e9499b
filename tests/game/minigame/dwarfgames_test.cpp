// The three dwarf game tasks, each played once through the task manager
// with the scene factory, over fixture layouts and props, a recording main
// game, a plain task for the main game's stop bits, the real fade task,
// the HUD scene, scripted pad words and draws, and a rule-layer record
// behind the live views.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/chara/ccharabase.h"
#include "game/field/ctaskmaingame.h"
#include "game/minigame/cmgobj.h"
#include "game/minigame/cminigamedwarfbreed.h"
#include "game/minigame/cminigamedwarfharvest.h"
#include "game/minigame/cminigamedwarfwater.h"
#include "game/minigame/cminigameguide.h"
#include "game/minigame/minigamescenes.h"
#include "game/scenes/hud/cmainscene.h"
#include "game/talk/cadvscene.h"
#include "game/talk/cmentaliconscene.h"
#include "game/talk/cmessage.h"
#include "minigamefixture.h"
#include "render/fade/crfadecircle.h"
#include "render/model/cbone.h"
#include "render/fade/ctaskfade.h"
#include "rules/runtime/crand.h"
#include "storage/playdata/cplaydata.h"
#include "storage/scene/scenefactory.h"
#include "storage/script/scriptglobals.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/ccrosssound.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"
#include "sys/task/ctaskmng.h"
#include "zem/uilayout.h"

namespace dwarfshelltest {

// Each call of Frame advances the tasks by this much, so sixty frames make one second on a game's
// clock.
constexpr float kDwfStep = 1.0f / 60.0f;
// Put into ScriptGlobalVars[2] by the set-up. With 7 the area music of DwfMainGame is 500 + 7 =
// 507, and the breeding test checks both the music and the variable at its end.
constexpr int32_t kDwfArea = 7;

uint32_t DwfPadMask(int button)
{
    if (button == CMinigameDwarf::kDecideButton) return pel::kPadDecide;
    if (button == CMinigame::kPauseButton) return pel::kPadY;
    return 0;
}

// The area music by the area's number; the iris centring noted.
class DwfMainGame : public minigametest::PassesMainGame {
public:
    // Reads the variable at the moment of the call, so music asked for while it held some other
    // area would come out as a number other than 507.
    int32_t SelectAreaBgm() const override { return 500 + pel::ScriptGlobalVars[2]; }
    void SetIrisScreenCentred(bool on) override { centred.push_back(on); }
    std::vector<bool> centred;
};

using DwfTexts = minigametest::LanguageTexts;

// Apart from the 3-D games' talk: it keeps the portraits, and what is said
// apart from what is asked. Open at once, never busy, answering `answers` in turn.
class DwfTalk : public CAdvScene {
public:
    void Update(float /*dt*/) override {}
    void Open() override { open = true; }
    void Close() override { open = false; }
    bool IsOpen() const override { return open; }
    bool IsBusy() const override { return false; }
    void SetPortrait(int32_t portrait, int32_t /*side*/) override { portraits.push_back(portrait); }
    void ShowMessageScaled(int32_t messageId, float /*speed*/, bool /*locked*/) override { said.push_back(messageId); }
    void ShowMessageWithChoices(int32_t messageId, const std::array<int32_t, kMaxChoices>& /*choices*/) override
    {
        asked.push_back(messageId);
        // With nothing left in the queue the answer is 2, which turns the tutorial down at the
        // first question. At the question after a tutorial the same 2 asks for another reading, so
        // a test that opens the tutorial has to script its answers.
        const int32_t answer = answers.empty() ? 2 : answers.front();
        if (!answers.empty()) answers.pop_front();
        // Two choices: the answer is the cursor slot less one.
        SetChoiceWindow(answer + 1, 2);
    }
    bool open = false;
    std::deque<int32_t> answers;
    std::vector<int32_t> portraits;
    std::vector<int32_t> said;
    std::vector<int32_t> asked;
};

// Mood icons by lookup id: the type shown, -1 once hidden.
class DwfIcons : public CMentalIconScene {
public:
    MoodIcon* ShowIcon(int32_t /*code*/, int32_t id, int32_t type, bool /*loop*/, float /*timeout*/,
                       bool /*silent*/) override
    {
        shown[id] = type;
        ++shows;
        return nullptr;
    }
    void HideIcon(int32_t id) override { shown[id] = -1; }
    // Reading an id that was never touched makes an entry of 0 here, not -1, so a check for -1
    // also shows that HideIcon was called for that id.
    std::map<int32_t, int32_t> shown;
    int shows = 0;
};

pel::CTask* DwfPlainMain() { return new pel::CTask(); }

// A layout with a root and these nodes, and one animation over its clips.
pel::zemw::Bytes DwfLayout(const std::vector<std::string>& nodes, int32_t frames)
{
    pel::uilayout::Layout l;
    const int root = l.AddNode("root");
    for (const std::string& n : nodes) l.AddNode(n, root);
    l.AddAnimation("all", 0, frames, 0);
    return l.Build();
}

// Returns a fresh list on each call, so a test can append files of its own and hand the longer
// list to Archive, as the held crop test does.
minigametest::Files DwfFixtures()
{
    namespace mt = minigametest;
    minigametest::Files files = {
        {CMinigameDwarf::kTimeWindow, DwfLayout({"pos_txt_K3_time"}, 20)},
        {CMinigameDwarf::kTargetWindow, DwfLayout({"pos_txt_DEF_clear", "pos_txt_FBK1_point"}, 20)},
        {"tutorial_window.zem",
         DwfLayout({"w1", "w2", "w3", "w4", "w5", "w6", "w7", "w8", "w9", "w10", "w11", "w12", "w13", "w14", "w15",
                    "pos_txt_DEF_title", "pos_txt_DEF_tutorial", "pos_txt_K3_page"},
                   40)},
        {"tuto_btn_l.zem", DwfLayout({"l1", "l2"}, 20)},
        {"tuto_btn_r.zem", DwfLayout({"r1", "r2"}, 20)},
        {"cl_game_window_04.zem",
         DwfLayout({"pos_txt_DEF_clear", "pos_tx_DEF_point", "pos_txt_DEF_result", "pos_txt_DEF_watering_01",
                    "pos_txt_DEF_watering_02", "pos_txt_DEF_watering_03", "pos_txt_DEF_point_01",
                    "pos_txt_DEF_point_02", "pos_txt_DEF_point_03", "pos_txt_DEF_feeding_01", "pos_txt_DEF_feeding_02",
                    "pos_txt_DEF_fpoint_01", "pos_txt_DEF_fpoint_02", "pos_txt_DEF_total", "pos_txt_DEF_totalpoint"},
                   60)},
    };
    for (const char* prop : {"it_common_009_01", "it_common_009_02", "it_crop_00_00_2", "it_crop_00_00_9",
                             "it_crop_garden_00_test", "it_crop_garden_01_test", "it_crop_00_00_1"}) {
        files.push_back({std::string(prop) + ".zem", mt::TaggedModel(prop, {})});
    }
    return files;
}

class DwarfGameTest : public minigametest::PadTest {
protected:
    void SetUp() override
    {
        MinigameTest::SetUp();
        AddUiLayoutProgram();
        InstallPad(&DwfPadMask);
        texts = std::make_unique<DwfTexts>();
        texts->SetLanguage(1);
        playdata = std::make_unique<CPlaydata>();
        CTaskMainGame::SetInstance(&mainGame);
        pel::ScriptGlobalVars[2] = kDwfArea;
        Archive(DwfFixtures());
        pel::RegisterEngineSceneTasks();
        // Puts the plain task under the main game's id. This has to come before the CreateTask
        // call for that id below, which builds what is registered by then.
        pel::RegisterSceneTask(CMinigameDwarf::kMainGameTask, &DwfPlainMain);
        RegisterMinigameScenes();
        pel::CTaskMng::SetTaskFactory(&pel::CreateSceneTask);
        pel::CTaskMng::SetTaskFactoryWithParam(&pel::CreateSceneTaskWithParam);
        tasks = std::make_unique<pel::CTaskMng>();
        main = pel::CTaskMng::CreateTask(CMinigameDwarf::kMainGameTask, 50);
        fade = static_cast<pel::CTaskFade*>(pel::CTaskMng::CreateTask(pel::CTaskFade::kTaskId, 10));
        hud = std::make_unique<CMainScene>();
    }
    void TearDown() override
    {
        // The HUD and the tasks go first, while the main game instance, the play data, the texts
        // and the pad are still in place for them. `main` and `fade` are plain pointers and must
        // not be used from here on.
        hud.reset();
        tasks.reset();
        pel::CTaskMng::SetTaskFactory(nullptr);
        pel::CTaskMng::SetTaskFactoryWithParam(nullptr);
        pel::ClearSceneTasks();
        // Takes away the source set by the watering test, so its constant draws do not carry over
        // into the next test.
        SetRuntimeRandSource({});
        CTaskMainGame::SetInstance(nullptr);
        playdata.reset();
        texts.reset();
        RemovePad();
        MinigameTest::TearDown();
    }

    template <class Game>
    Game* Create(int32_t taskId, int32_t dwarf)
    {
        // Enters the request under the game's task id before the game exists. Taking it out again
        // is the game's part: tests find the list empty after Kill.
        hud->AddHideRequest(static_cast<uint32_t>(taskId));
        // Gives null if the factory made nothing or a task of another type, which is why each
        // caller asserts the pointer before using it.
        return dynamic_cast<Game*>(pel::CTaskMng::CreateTaskWithParam(taskId, dwarf, 100));
    }
    // One frame with `pressed` triggered and `held` down.
    void Frame(uint32_t pressed = 0, uint32_t held = 0)
    {
        pel::CControllerOld* pad = peripheral->GetPadState(0);
        pad->SetConnected(true);
        // A pressed button counts as held as well, whereas `held` alone causes no trigger. Walking
        // uses held bits; the decide and pause buttons use pressed ones.
        pad->SetState(0, held | pressed, pressed, 0, pressed);
        pel::CTaskMng::UpdateAll(kDwfStep);
        // Empties the pad once the update is done, so a press lasts for one frame and a held
        // direction has to be passed again on each call.
        pad->SetState(0, 0, 0, 0, 0);
    }
    // Frames until `done` holds, at most `limit`; how many ran.
    template <class Done>
    int RunUntil(Done done, int limit = 10000, uint32_t pressEvery = 0)
    {
        // The condition is tested before the first frame, so the result is 0 if it already holds.
        // Reaching the limit is no failure in itself: the checks after the call have to notice it.
        // `pressEvery` is triggered anew on every frame.
        int n = 0;
        while (!done() && n < limit) {
            Frame(pressEvery);
            ++n;
        }
        return n;
    }
    // From the set-up through the intro (the tutorial skipped) and the
    // windows into the countdown.
    void ToCountdown(CMinigameDwarf& game, int32_t countdownPhase)
    {
        talk.answers = {2};
        RunUntil([&] { return game.GetPhase() == countdownPhase && game.IsStateRunning(); });
    }
    // The result counted, judged and recorded with the decide button.
    void ThroughResult(CMinigameDwarf& game, int32_t resultPhase)
    {
        // Decide is triggered on each frame until the phase has moved past the result. The helper
        // thus returns once the outcome is stored but before the closing state is over, and the
        // breeding test relies on that when it finds the game unfinished.
        RunUntil([&] { return game.GetPhase() > resultPhase; }, 2000, pel::kPadDecide);
    }
    void Kill(pel::CTask* task)
    {
        pel::CTaskMng::KillTask(task);
        pel::CTaskMng::Sweep();
    }

    DwfMainGame mainGame;
    DwfTalk talk;
    DwfIcons icons;
    std::unique_ptr<DwfTexts> texts;
    std::unique_ptr<CPlaydata> playdata;
    std::unique_ptr<pel::CTaskMng> tasks;
    std::unique_ptr<CMainScene> hud;
    pel::CTask* main = nullptr;
    pel::CTaskFade* fade = nullptr;
};

TEST_F(DwarfGameTest, BreedingWithoutInputFailsAndLowersTheAffinityAndTheFieldComesBack)
{
    // The task is created with 53 but plays for dwarf 46, as GetDwarfId shows after the first
    // frame, so the record to watch is that of 46.
    FARMMAIN::DwarfRecord* dwarf = data->villagers.GetGroupRecord(46);
    dwarf->counters[2] = 3;
    // Starts above zero to leave room for the drop: the failed game takes it from 5 to 4 and
    // leaves counters[2] at 3.
    dwarf->skills[2] = 5;
    auto* game = Create<CMinigameDwarfBreed>(CMinigameDwarfBreed::kTaskId, 53);
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(main->IsStopped(pel::CTask::kStopUpdate));
    EXPECT_EQ(mainGame.minigamePasses, 1);

    // This frame runs the set-up, which picks the dwarf, the target and the music and hands over
    // to the fade-in. The circle starts opening on the frame after it.
    Frame();
    EXPECT_EQ(game->GetDwarfId(), 46);
    EXPECT_EQ(game->GetTarget(), 15);
    EXPECT_EQ(mainGame.music, (std::vector<int32_t>{36}));
    EXPECT_EQ(game->GetState(), &CMinigameDwarf::StateFadeIn);
    Frame();
    EXPECT_EQ(fade->GetType(), pel::CTaskFade::kCircleOpen);

    // For breeding and harvest, phase 3 is the countdown, 4 the play and 5 the result. The
    // watering game has its demonstration at 2 and the time between rounds at 5, which moves its
    // result to 6.
    ToCountdown(*game, 3);
    EXPECT_TRUE(mainGame.centred.empty()) << "breeding keeps the iris on the player";
    EXPECT_EQ(talk.portraits, (std::vector<int32_t>{42}));
    EXPECT_EQ(talk.said, (std::vector<int32_t>{30000049}));
    EXPECT_EQ(talk.asked, (std::vector<int32_t>{31000000}));
    EXPECT_FALSE(game->m_pauseAllowed);

    RunUntil([&] { return game->GetPhase() == 4; });
    EXPECT_TRUE(game->m_pauseAllowed);
    EXPECT_EQ(game->GetClock().secondsLeft, 60);
    const int played = RunUntil([&] { return game->GetPhase() != 4; });
    // 60 seconds at 60 frames each. The exact count catches a clock that gains or loses a single
    // frame.
    EXPECT_EQ(played, 3600);
    EXPECT_FALSE(game->m_pauseAllowed);
    for (int s = 0; s < dwarfgame::BreedRules::kStations; ++s) {
        EXPECT_EQ(game->GetRules().GetStation(s).hen, dwarfgame::BreedRules::kAway);
        // The bad mood of walking off, shown over the hen and gone again.
        EXPECT_EQ(icons.shown[CMinigameDwarfBreed::kFirstHenLookup + s], -1);
    }
    // The -1 above could come from a hide without a show, so the number of shows is checked too.
    EXPECT_GE(icons.shows, 5);
    ASSERT_NE(game->m_resultWindow, nullptr);

    ThroughResult(*game, 5);
    EXPECT_FALSE(game->IsSuccess());
    EXPECT_EQ(game->GetResult(0), 0);
    EXPECT_EQ(dwarf->counters[2], 3);
    EXPECT_EQ(dwarf->skills[2], 4);
    EXPECT_EQ(sound.Count(SE_FAILURE), 1u);
    // Recording the result does not release the field yet. That happens in the closing state,
    // which the next wait runs to its end.
    EXPECT_TRUE(main->IsStopped(pel::CTask::kStopUpdate));
    EXPECT_FALSE(game->IsFinished());

    RunUntil([&] { return !game->IsStateRunning(); }, 200);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_FALSE(main->IsStopped(pel::CTask::kStopUpdate));
    EXPECT_EQ(mainGame.music.back(), 500 + kDwfArea) << "the area's own music, not the game's held area";

    Kill(game);
    EXPECT_TRUE(hud->GetHideRequests().empty());
    EXPECT_EQ(mainGame.fieldPasses, 1);
    EXPECT_EQ(pel::ScriptGlobalVars[2], kDwfArea);
}

TEST_F(DwarfGameTest, HarvestAtASteadyPaceSucceedsRaisesTheCounterAndKeepsAHigherBest)
{
    // Sets a best of 50 with 47 beside it. This game succeeds with a lower score, so both numbers
    // must still stand at the end.
    data->OfferHarvestScore(50, 47);
    FARMMAIN::DwarfRecord* dwarf = data->villagers.GetGroupRecord(48);
    auto* game = Create<CMinigameDwarfHarvest>(CMinigameDwarfHarvest::kTaskId, 48);
    ASSERT_NE(game, nullptr);
    ToCountdown(*game, 3);
    EXPECT_EQ(mainGame.centred, (std::vector<bool>{true}));
    EXPECT_EQ(game->GetTarget(), 2);

    // Pausing holds the clock until it is lifted.
    RunUntil([&] { return game->GetPhase() == 4; });
    Frame(pel::kPadY);
    EXPECT_TRUE(game->IsPaused());
    const int16_t held = game->GetClock().secondsLeft;
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_EQ(game->GetClock().secondsLeft, held);
    Frame(pel::kPadY);
    EXPECT_FALSE(game->IsPaused());

    // Six fast presses raise the strength: the dwarf shows its strain.
    for (int i = 0; i < 6; ++i) {
        // Presses two frames apart. The first one is not judged, so six presses give five fast
        // intervals, and one run of five raises the strength from 0 to 1.
        Frame(pel::kPadDecide);
        Frame();
    }
    EXPECT_EQ(game->GetRules().GetStrength(), 1);
    EXPECT_EQ(icons.shown[CMinigame::CharaIdForKind(48)], dwarfgame::HarvestRules::kMoodIcon);
    // At 13 frames apart the presses count as slow: three of them take the strength back to 0, and
    // the crops then come out whole. The bound of 5000 ends the loop if the phase stays at 4.
    for (int frame = 1; game->GetPhase() == 4 && frame < 5000; ++frame) Frame(frame % 13 == 0 ? pel::kPadDecide : 0);
    EXPECT_EQ(icons.shown[CMinigame::CharaIdForKind(48)], -1);
    EXPECT_GE(game->GetRules().GetSuccesses(), 2);
    EXPECT_EQ(game->GetRules().GetFailures(), 0);
    // Before-play again for the result.
    EXPECT_TRUE(game->GetRules().dwarf.locked);
    Frame(pel::kPadY);
    EXPECT_FALSE(game->IsPaused()) << "no pause once the time has run out";

    ThroughResult(*game, 5);
    EXPECT_TRUE(game->IsSuccess());
    EXPECT_EQ(game->GetResult(0), 1);
    // A success raises both numbers at the game's own index, which is 0 for harvest, 1 for
    // watering and 2 for breeding.
    EXPECT_EQ(dwarf->counters[0], 1);
    EXPECT_EQ(dwarf->skills[0], 1);
    EXPECT_EQ(data->GetMinigameBest(FARMMAIN::kScoreDwarfHarvest), 50u);
    EXPECT_EQ(data->GetMinigameValue(FARMMAIN::kScoreDwarfHarvest), 47);
    RunUntil([&] { return !game->IsStateRunning(); }, 200);
    EXPECT_EQ(mainGame.centred, (std::vector<bool>{true, false})) << "the wipes follow the player again";
    ASSERT_NE(pel::CRFadeCircle::GetInstance(), nullptr);
    EXPECT_FALSE(pel::CRFadeCircle::GetInstance()->HasSetCenter());
    Kill(game);
    EXPECT_FALSE(main->IsStopped(pel::CTask::kStopUpdate));
    EXPECT_EQ(mainGame.centred, (std::vector<bool>{true, false}));
}

TEST_F(DwarfGameTest, TheHeldCropStaysInTheDwarfsHandWhereverTheWorldIsScrolled)
{
    std::string model;
    // Looks up the file name of this dwarf's model, so the archive can hold a model under it whose
    // Item node sits at a known offset.
    CCharaBase::GetCharaModelName(CMinigame::CharaIdForKind(48), 0, model);
    ASSERT_FALSE(model.empty());
    const std::array<float, 3> handOffset = {1.0f, 3.0f, 0.5f};
    minigametest::Files files = DwfFixtures();
    files.push_back({model + ".zem", minigametest::OffsetNodeModel("Item", handOffset)});
    Archive(files);
    auto* game = Create<CMinigameDwarfHarvest>(CMinigameDwarfHarvest::kTaskId, 48);
    ASSERT_NE(game, nullptr);
    ToCountdown(*game, 3);
    ASSERT_NE(game->GetDwarf(), nullptr);
    const pel::CBone* hand = game->GetDwarf()->FindNode("Item");
    ASSERT_NE(hand, nullptr);
    ASSERT_NE(game->GetHeldCrop(), nullptr);
    // The second scroll is the telling one: at zero, a crop placed without regard to the scroll
    // would still agree with the hand. With (-7, 0, 2) the hand must be at the dwarf's own
    // position plus (-6, 3, 2.5).
    for (const Eigen::Vector3f& scroll : {Eigen::Vector3f(0, 0, 0), Eigen::Vector3f(-7, 0, 2)}) {
        game->m_worldScroll = scroll;
        Frame();
        Frame();
        const Eigen::Vector3f handAt = hand->m_world.block<3, 1>(0, 3);
        // Stays at this far-off point if the dwarf is not among the charas, which makes the
        // comparison below fail.
        Eigen::Vector3f home = Eigen::Vector3f::Constant(1e9f);
        for (const MinigameChara& c : game->GetCharas()) {
            if (c.chara.get() == game->GetDwarf()) home = c.localPosition;
        }
        EXPECT_NEAR((handAt - (scroll + home + Eigen::Vector3f(handOffset.data()))).norm(), 0.0f, 1e-4f)
            << handAt.transpose();
        EXPECT_NEAR((game->GetHeldCrop()->m_root.m_translation - handAt).norm(), 0.0f, 1e-4f)
            << game->GetHeldCrop()->m_root.m_translation.transpose() << " / " << handAt.transpose();
    }
    Kill(game);
}

TEST_F(DwarfGameTest, WateringEveryShownPlotInOrderScoresSixTimesThePlotsAndBeatsALowerBest)
{
    // A best of 4 with 47 beside it. The 18 points of this game beat it, so both are replaced: the
    // best becomes 18 and the value 50, the dwarf the game was created with.
    data->OfferWateringScore(4, 47);
    // A draw of 0 takes the lowest plot left, so each round asks for plots 0, 1 and 2 in that
    // order.
    SetRuntimeRandSource([] { return 0; });
    FARMMAIN::DwarfRecord* dwarf = data->villagers.GetGroupRecord(50);
    auto* game = Create<CMinigameDwarfWater>(CMinigameDwarfWater::kTaskId, 50);
    ASSERT_NE(game, nullptr);
    talk.answers = {2};
    RunUntil([&] { return game->GetPhase() == 2; });
    EXPECT_EQ(mainGame.centred, (std::vector<bool>{true}));
    EXPECT_EQ(game->GetTarget(), 9);
    ASSERT_EQ(game->m_resultWindow, nullptr);

    for (int round = 0; round < 3; ++round) {
        RunUntil([&] { return game->GetPhase() == 4; });
        EXPECT_EQ(game->GetClock().secondsLeft, 25);
        dwarfgame::WaterRules& rules = game->GetRules();
        for (int k = 0; k < rules.PlotsPerRound(); ++k) {
            const int plot = rules.GetEntry(k).plot;
            const dwarfgame::DwarfWalker& w = rules.dwarf;
            // Walks until the dwarf stands free and idle on the plot. Plots are numbered in rows
            // of five, so plot 7 is row 1, column 2. From the centre plot 12 to plot 0 it goes up
            // two rows and then left two columns, within 500 frames at most.
            for (int i = 0; i < 500 && !(w.column == plot % 5 && w.row == plot / 5 && w.IsFree() && w.idleShown); ++i) {
                // Up 0x10, down 0x40, left 0x80, right 0x20.
                uint32_t held = 0;
                if (w.IsFree()) {
                    if (w.row > plot / 5) {
                        held = 0x10;
                    } else if (w.row < plot / 5) {
                        held = 0x40;
                    } else if (w.column > plot % 5) {
                        held = 0x80;
                    } else if (w.column < plot % 5) {
                        held = 0x20;
                    }
                }
                Frame(0, held);
            }
            Frame(pel::kPadDecide);
            RunUntil([&] { return rules.dwarf.IsFree(); }, 200);
        }
        EXPECT_EQ(game->GetPhase(), 5) << "the round ends with its last plot";
        // Time is left, so the phase was ended by the last plot and not by the clock.
        EXPECT_GT(game->GetClock().secondsLeft, 0);
    }
    RunUntil([&] { return game->GetPhase() == 6; });
    ThroughResult(*game, 6);
    EXPECT_EQ(game->GetRules().Score(), 18);
    EXPECT_TRUE(game->IsSuccess());
    EXPECT_EQ(dwarf->counters[1], 1);
    EXPECT_EQ(data->GetMinigameBest(FARMMAIN::kScoreDwarfWatering), 18u);
    EXPECT_EQ(data->GetMinigameValue(FARMMAIN::kScoreDwarfWatering), 50);
    Kill(game);
}

TEST_F(DwarfGameTest, AYesReadsTheTutorialAndANoToTheSecondQuestionReadsItAgain)
{
    auto* game = Create<CMinigameDwarfWater>(CMinigameDwarfWater::kTaskId, 51);
    ASSERT_NE(game, nullptr);
    // The first 1 opens the tutorial, the 2 to the question after it opens it again, and the last
    // 1 goes on to the game.
    talk.answers = {1, 2, 1};
    int opens = 0;
    bool wasShown = false;
    for (int i = 0; i < 2000 && game->GetPhase() == 0; ++i) {
        CMinigameTutorialWindow* tutorial = game->GetTutorialWindow();
        const bool reading = tutorial != nullptr && tutorial->IsReadingInput();
        Frame(reading ? pel::kPadCancel : 0);
        const bool shown = tutorial != nullptr && tutorial->IsShown();
        // Counts the changes from hidden to shown, so a window that stays up for many frames is
        // one opening.
        opens += shown && !wasShown ? 1 : 0;
        wasShown = shown;
    }
    EXPECT_EQ(game->GetPhase(), 1);
    EXPECT_EQ(opens, 2);
    EXPECT_EQ(talk.asked, (std::vector<int32_t>{31000000, 31000003, 31000003}));
    EXPECT_EQ(talk.portraits, (std::vector<int32_t>{52})) << "the dwarf speaks before the first question only";
    EXPECT_EQ(game->GetTutorialWindow()->GetTutorialId(), 18);
    Kill(game);
}

TEST_F(DwarfGameTest, AGameKilledInPlayLeavesTheFieldUpdating)
{
    auto* game = Create<CMinigameDwarfBreed>(CMinigameDwarfBreed::kTaskId, 49);
    ASSERT_NE(game, nullptr);
    ToCountdown(*game, 3);
    RunUntil([&] { return game->GetPhase() == 4; });
    for (int i = 0; i < 30; ++i) Frame();
    ASSERT_TRUE(main->IsStopped(pel::CTask::kStopUpdate));
    // The closing state has not run here, so the kill itself has to release the field and drop the
    // hide request.
    Kill(game);
    EXPECT_FALSE(main->IsStopped(pel::CTask::kStopUpdate));
    EXPECT_TRUE(hud->GetHideRequests().empty());
    EXPECT_EQ(mainGame.fieldPasses, 1);
}

// A dwarf game killed before its end lets the wipes follow the player
// again: the circle's centre (the circle is gone once its opening has
// ended), and the main game's centred wipes after harvest and watering set
// them at the end of their fade-in.
TEST_F(DwarfGameTest, ADwarfGameKilledEarlyLeavesNoCentredWipe)
{
    struct Case {
        int32_t task;
        // False kills the game after two frames, when the circle is centred but the main game has
        // not been told yet. No call at all is expected then, not even a lone false.
        bool pastFadeIn;
        std::vector<bool> centred;
    };
    const Case cases[] = {
        {CMinigameDwarfHarvest::kTaskId, true, {true, false}},
        {CMinigameDwarfWater::kTaskId, true, {true, false}},
        {CMinigameDwarfWater::kTaskId, false, {}},
        {CMinigameDwarfBreed::kTaskId, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.task << " " << c.pastFadeIn);
        mainGame.centred.clear();
        auto* game = Create<CMinigameDwarf>(c.task, 48);
        ASSERT_NE(game, nullptr);
        Frame();
        Frame();
        ASSERT_NE(pel::CRFadeCircle::GetInstance(), nullptr);
        ASSERT_TRUE(pel::CRFadeCircle::GetInstance()->HasSetCenter()) << "the fade-in centres the circle";
        if (c.pastFadeIn) {
            talk.answers = {2};
            RunUntil([&] { return game->GetPhase() >= 2; });
        }
        Kill(game);
        EXPECT_EQ(mainGame.centred, c.centred);
        // Fetched again after the kill, because the circle may be gone by then.
        const pel::CRFadeCircle* circle = pel::CRFadeCircle::GetInstance();
        EXPECT_TRUE(circle == nullptr || !circle->HasSetCenter());
    }
}

} // namespace dwarfshelltest
