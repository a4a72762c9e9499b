// The horse race task and its betting scene, headless, in a task manager:
// fixture layouts and backgrounds from a test archive, a stand-in main
// game task (id 100) beside a recording main game, a scripted
// conversation, scripted rolls through the character services, the fade
// task stepped by hand, and a race day in the rule-layer record behind
// the live views.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/field/cenvironmentmng.h"
#include "game/field/ctaskbg.h"
#include "game/field/ctaskmaingame.h"
#include "game/minigame/chorseracingscene.h"
#include "game/minigame/cminigamehorseracing.h"
#include "game/minigame/minigamescenes.h"
#include "game/scenes/hud/cmainscene.h"
#include "game/scenes/shopkit/cshopobjzakkawindow04.h"
#include "game/talk/cadvscene.h"
#include "game/talk/cmessage.h"
#include "minigamefixture.h"
#include "render/fade/crfadecircle.h"
#include "render/fade/ctaskfade.h"
#include "render/model/cbone.h"
#include "rules/runtime/crand.h"
#include "rules/state/horseracefield.h"
#include "storage/playdata/cplaydata.h"
#include "storage/playdata/playdatalinks.h"
#include "storage/scene/scenefactory.h"
#include "storage/script/scriptglobals.h"
#include "sys/input/cperipheral.h"
#include "sys/input/padbits.h"
#include "sys/sound/ccrosssound.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"
#include "sys/task/ctaskmng.h"
#include "zem/uilayout.h"

namespace horseracingtest {

using minigametest::MinigameTest;

// Runs the race as a live task beside the main game task, with each Frame call passing in turn
// through archive loading, pad, fade, task updates and sweep. Tests move forward by waiting for a
// step id of the race or a state of the betting scene, and shorten a race by writing a runner's
// remaining distance. Race and scene are separate tasks that share the race's board, and either
// can be gone while the other lives. Money, rolls, task factory and scene ids are global hooks
// that SetUp installs and TearDown takes out again.
constexpr float kHrtFrame = 1.0f / 60.0f;

// Maps the spurt button to pad left and gives 0 for any other button, so no other action can be
// set off through this mask.
uint32_t HrtPadMask(int button) { return button == CMinigameHorseRacing::kSpurtButton ? pel::kPadLeft : 0; }

// Task 100: what the race stops and lets run again.
class HrtMainTask : public pel::CTask {};

// The main game task gets the empty class above; any other id, the race and its betting scene
// included, goes on to the scene factory, so those tasks are the real ones.
pel::CTask* HrtFactory(int id, int param)
{
    if (id == CMinigameHorseRacing::kMainGameTaskId) return new HrtMainTask;
    return pel::CreateSceneTaskWithParam(id, param);
}

using HrtTexts = minigametest::IdTexts;

// Each question takes the next scripted answer; the name plates by slot.
class HrtTalk : public minigametest::ScriptedTalk {
public:
    // None of the tests queues an answer, so the conversation runs on this default.
    HrtTalk() { defaultAnswer = 2; }
    // The view may not outlive the call, so the text is copied; a later text for the same slot
    // replaces the earlier one.
    void SetSubstitution(int32_t slot, std::u16string_view text) override { plates[slot] = std::u16string(text); }
    std::map<int32_t, std::u16string> plates;
};

// A stage whose one model the test reads back.
class HrtStage : public CTaskBG {
public:
    // `model` is not owned and is null until a test sets it, although the count below is 1 from
    // the start.
    CBgModel* ModelAt(size_t index) const override { return index == 0 ? model : nullptr; }
    size_t GetModelCount() const override { return 1; }
    CBgModel* model = nullptr;
};

// `count` includes the root, so HrtFlat(9, false) gives the root and pos_txt_1 to pos_txt_8.
pel::zemw::Bytes HrtFlat(int count, bool clips)
{
    pel::uilayout::Layout l;
    const int root = l.AddNode("win_root");
    // Both keys are at the origin: the clip has a length of 90 frames to wait for but moves
    // nothing.
    if (clips) l.AddTranslation(l.AddAnimation("win", 0, 90, 0), root, {{0, {0, 0, 0}}, {90, {0, 0, 0}}});
    for (int n = 1; n < count; ++n) {
        l.AddMesh(l.AddNode("pos_txt_" + std::to_string(n), root), {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0},
                  {{"BaseAlpha", {1.0f}}}, {});
    }
    return l.Build();
}

// The money links below are lambdas without captures, so they reach the wallet of the running test
// through this pointer, which SetUp sets anew each time.
FARMMAIN::FarmMoney* g_hrtMoney = nullptr;

class HorseRacingTest : public minigametest::FieldTest {
protected:
    void SetUp() override
    {
        MinigameTest::SetUp();
        AddUiLayoutProgram();
        pel::RegisterTextureName(Texture("cloud_none"), "cloud_none");
        InstallField(&HrtPadMask);
        playdata = std::make_unique<CPlaydata>();
        g_hrtMoney = &data->money;
        pel::PlaydataLinks& links = pel::GetPlaydataLinks();
        links.getMoney = [] { return int(g_hrtMoney->GetBalance()); };
        // The sign is tested before the cast: -1 as uint32_t would be 4294967295. A negative
        // amount is refused, and the earning link ignores it for the same reason.
        links.spendMoney = [](int amount) { return amount >= 0 && g_hrtMoney->Spend(uint32_t(amount)); };
        links.earnMoney = [](int amount) {
            if (amount > 0) g_hrtMoney->Earn(uint32_t(amount));
        };
        // The source captures the fixture, so TearDown has to replace it before the fixture is
        // gone.
        SetRuntimeRandSource([this] { return NextRoll(); });
        minigametest::Files files = {
            {"minigame_horseracing.zem", minigametest::TaggedModel("minigame_horseracing", {"OBJ_line", "OBJ_flag"})},
        };
        for (int i = 0; i < 4; ++i) {
            const std::string name = "ch_052_0" + std::to_string(i);
            files.push_back({name + ".zem", minigametest::TaggedModel(name, {})});
        }
        // Both names of each layout are in the archive, so the scene finds its file whichever of
        // the two it asks for.
        for (const char* name : {"horserace_win_1.zem", "horserace_win_1_na.zem"}) files.push_back({name, HrtFlat(82, false)});
        for (const char* name : {"horserace_namepanel.zem", "horserace_namepanel_na.zem"}) {
            files.push_back({name, HrtFlat(9, false)});
        }
        files.push_back({"horserace_win_2.zem", HrtFlat(68, false)});
        files.push_back({"horserace_win_3.zem", HrtFlat(68, false)});
        files.push_back({"zakka_window_04.zem", HrtFlat(8, true)});
        files.push_back({"zakka_btn.zem", HrtFlat(9, false)});
        files.push_back({"zakka_menu.zem", HrtFlat(33, false)});
        Archive(files);
        // Factory and scenes are registered before the first task is created, as the main game
        // task below already comes out of this factory.
        pel::CTaskMng::SetTaskFactoryWithParam(&HrtFactory);
        RegisterMinigameScenes();
        tasks = std::make_unique<pel::CTaskMng>();
        mainTask = pel::CTaskMng::CreateTaskWithParam(CMinigameHorseRacing::kMainGameTaskId, 0, 10);
        // A marker value: the tests that end or kill a race check that 7 is there afterwards.
        pel::ScriptGlobalVars[2] = 7;
        // A ticket costs 50, so 120 buys two (120, 70, 20) and a third cannot be paid.
        data->money.balance = 120;
    }
    void TearDown() override
    {
        // The tasks go first, while the links, the play data and the field they may still use on
        // their way out are in place.
        tasks.reset();
        SetRuntimeRandSource({});
        // Scene registrations are global and would otherwise carry over into the next test.
        for (int id = 4000; id <= 4007; ++id) pel::UnregisterSceneTask(id);
        for (int id = 4050; id <= 4053; ++id) pel::UnregisterSceneTask(id);
        pel::CTaskMng::SetTaskFactoryWithParam(nullptr);
        pel::GetPlaydataLinks() = {};
        playdata.reset();
        RemoveField();
        MinigameTest::TearDown();
    }
    // Takes scripted rolls from the front and gives 0 once they run out, so a test scripts just
    // the first rolls it cares about.
    int32_t NextRoll()
    {
        if (rolls.empty()) return 0;
        const int32_t v = rolls.front();
        rolls.pop_front();
        return v;
    }
    CMinigameHorseRacing* Race() { return CMinigameHorseRacing::FindLive(); }
    CHorseRacingScene* Scene() { return CHorseRacingScene::GetInstance(); }
    // Starts the race with `parameter` and runs its start-up.
    CMinigameHorseRacing* Start(int parameter)
    {
        // With parameter 0 the race opens the betting scene, with 1 it goes without betting. The
        // lookup after the frame can give null, which is why callers assert on it.
        pel::CTaskMng::CreateTaskWithParam(CMinigameHorseRacing::kTaskId, parameter, 100);
        Frame();
        return Race();
    }
    void Frame(uint32_t pressed = 0, uint32_t held = 0)
    {
        pel::CArcMng::GetInstance()->Update();
        // The third word is a fresh press and the fifth a key repeat; this call sets them
        // together. `held` alone means a button that stays down with neither.
        peripheral->GetPadState(0)->SetState(held, held | pressed, pressed, 0, pressed);
        UpdateUiSeHistory();
        fade->Update(kHrtFrame);
        pel::CTaskMng::UpdateAll(kHrtFrame);
        // Killed tasks are removed here, so a test that calls KillTask needs one more Frame before
        // the lookups stop finding the task.
        pel::CTaskMng::Sweep();
        peripheral->GetPadState(0)->SetState(0, 0, 0, 0, 0);
    }
    // The step is compared before each frame, so a step already reached costs none, and once more
    // after the loop for the last frame. The limit of 3000 frames is 50 s of play. A race that is
    // gone counts as not there yet.
    bool RunTo(int32_t step, int limit = 3000)
    {
        for (int i = 0; i < limit; ++i) {
            if (Race() != nullptr && Race()->GetStepId() == step) return true;
            Frame();
        }
        return Race() != nullptr && Race()->GetStepId() == step;
    }
    // Same pattern as RunTo, but a scene state is a member function, so the comparison is between
    // member pointers.
    bool SceneIn(CHorseRacingScene::State state, int limit = 200)
    {
        for (int i = 0; i < limit; ++i) {
            if (Scene() != nullptr && Scene()->GetState() == state) return true;
            Frame();
        }
        return Scene() != nullptr && Scene()->GetState() == state;
    }
    // A special day at its third race, with the player's horse at home.
    void SpecialDay(uint32_t fedDays, uint32_t affection)
    {
        // The field starts at race index 0; the two calls below move it on to 2, the third race.
        FARMMAIN::MakeHorseRaceField(*data, true, 1);
        FARMMAIN::StartNextHorseRace(*data, 1);
        FARMMAIN::StartNextHorseRace(*data, 1);
        // The animal record is made through MakeHen and then given the two values the tests vary;
        // the name Bolt is what the race should later show.
        FARMMAIN::AnimalRecord horse = FARMMAIN::AnimalRecord::MakeHen(u"Bolt", {}, 0, 0, 0);
        horse.tail.farm.fedDays = fedDays;
        horse.head.affection = affection;
        data->farm.StoreHorse(horse);
    }

    HrtTexts texts;
    HrtTalk talk;
    std::unique_ptr<CPlaydata> playdata;
    std::unique_ptr<pel::CTaskMng> tasks;
    // Belongs to the task manager, so it must not be used after `tasks` has been reset.
    pel::CTask* mainTask = nullptr;
    std::deque<int32_t> rolls;
};

TEST_F(HorseRacingTest, AFinishedDayStartsAPlainDayAndTheFieldIsTaken)
{
    // No field has been made, and such a record counts as a finished day; that is the case in
    // which the race has to set up a day by itself.
    ASSERT_TRUE(FARMMAIN::IsHorseRaceDayOver(*data));
    CMinigameHorseRacing* race = Start(1);
    ASSERT_NE(race, nullptr);
    EXPECT_TRUE(mainTask->IsStopped(pel::CTask::kStopUpdate));
    EXPECT_EQ(mainGame.minigamePasses, 1);
    EXPECT_FLOAT_EQ(race->GetCamera().distance, 300.0f);
    EXPECT_FLOAT_EQ(race->GetCamera().pitch, -0.5f);
    EXPECT_FLOAT_EQ(race->GetCamera().m_fov, 20.0f);
    EXPECT_EQ(race->m_cameraTarget, Eigen::Vector3f(0.0f, 0.0f, 30.0f));
    // A plain day: special 0, race 0, the runners of the field.
    EXPECT_EQ(data->horseRaceValue, 0);
    EXPECT_EQ(data->raceFlags[FARMMAIN::kRaceFlagSpecial], 0);
    EXPECT_FALSE(race->IsSpecialRace());
    EXPECT_TRUE(race->IsNoBetting());
    for (int lane = 0; lane < 4; ++lane) {
        const HorseRaceSimRunner& r = race->GetSim().Runners()[size_t(lane)];
        EXPECT_EQ(r.horse, data->raceEntries[size_t(lane)].c);
        EXPECT_EQ(r.speedStat, data->raceEntries[size_t(lane)].a);
        // A runner's name is the text with id 31000136 plus its horse number, so horse 0 would be
        // "m31000136". The characters are plain ASCII and can be widened one by one.
        const std::string name = "m" + std::to_string(31000136 + r.horse);
        EXPECT_EQ(race->GetNames()[size_t(lane)], std::u16string(name.begin(), name.end()));
        ASSERT_NE(race->GetHorse(lane), nullptr);
        ASSERT_NE(race->GetRider(lane), nullptr);
    }
    EXPECT_EQ(minigametest::FileOf(*race->GetRider(0)), "ch_052_01");
    EXPECT_EQ(minigametest::FileOf(*race->GetRider(3)), "ch_052_00");
}

TEST_F(HorseRacingTest, TheSpecialRaceRunsThePlayersHorseInLaneTwo)
{
    SpecialDay(100, 100);
    // Just the first roll is scripted, and it shows up as the 3 in the odds below; later rolls are
    // 0.
    rolls = {3};
    CMinigameHorseRacing* race = Start(1);
    ASSERT_NE(race, nullptr);
    EXPECT_TRUE(race->IsSpecialRace());
    EXPECT_EQ(race->GetRaceIndex(), 2);
    const HorseRaceSimRunner& own = race->GetSim().Runners()[2];
    EXPECT_EQ(own.horse, 128);
    EXPECT_EQ(own.baseSpeed, 101361);
    EXPECT_EQ(own.topSpeed - own.baseSpeed, 18348);
    EXPECT_EQ(own.acceleration, 305);
    // 3 from the roll plus 22 plus 1 gives odds of 26.
    EXPECT_EQ(own.odds, 3 + 22 + 1);
    EXPECT_EQ(own.spurtChance, (std::array<uint8_t, 4>{}));
    // The player's horse is named from its own record, not from the text table as the other
    // runners are.
    EXPECT_EQ(race->GetNames()[2], u"Bolt");
    EXPECT_NE(minigametest::FileOf(*race->GetRider(2)), "ch_052_02");
}

TEST_F(HorseRacingTest, BettingPaysTheWinnerAndTheRecordMovesOn)
{
    FARMMAIN::MakeHorseRaceField(*data, false, 1);
    // Nine below the 99999 at which the medals stop, so the payout runs into the limit.
    data->medalCount = 99990;
    CMinigameHorseRacing* race = Start(0);
    ASSERT_NE(race, nullptr);
    // The flags are set by hand after the start, so finding them at 0 in step 2 shows that the
    // race clears them.
    data->raceFlags[FARMMAIN::kRaceFlagStarted] = 1;
    data->raceFlags[FARMMAIN::kRaceFlagSpecialWon] = 1;
    ASSERT_TRUE(RunTo(2));
    EXPECT_EQ(data->raceFlags[FARMMAIN::kRaceFlagStarted], 0);
    EXPECT_EQ(data->raceFlags[FARMMAIN::kRaceFlagSpecialWon], 0);
    ASSERT_TRUE(SceneIn(&CHorseRacingScene::MainState));
    EXPECT_TRUE(race->IsModalOpen());
    // The board belongs to the race; the reference holds until the race is killed, not just until
    // it ends.
    HorseRaceBoard& board = race->GetBoard();
    EXPECT_EQ(board.moneyBefore, 120);
    EXPECT_EQ(board.raceNumber, 1);
    // Row 1: up to 2 tickets, raises keep 2.
    Frame(pel::kPadDown);
    EXPECT_EQ(Scene()->GetBettingWindow()->GetCursor(), 1);
    // Five raises at 50 each: two go through and take 120 down to 20, the other three change
    // nothing.
    for (int i = 0; i < 5; ++i) Frame(pel::kPadLeft, pel::kPadLeft);
    EXPECT_EQ(board.rows[1].tickets, 2);
    EXPECT_EQ(board.moneyNow, 20);
    // The cursor wraps from the button row only on a fresh press.
    Frame(pel::kPadUp);
    // Rows are 0 to 3 and the buttons 4, so going up from 0 wraps to 4.
    EXPECT_EQ(Scene()->GetBettingWindow()->GetCursor(), 0);
    Frame(pel::kPadUp);
    EXPECT_EQ(Scene()->GetBettingWindow()->GetCursor(), 4);
    // Written by hand because Frame cannot send a repeat without a press: the third word is 0 and
    // only the repeat word is set. The cursor must stay on 4.
    peripheral->GetPadState(0)->SetState(pel::kPadDown, pel::kPadDown, 0, 0, pel::kPadDown);
    pel::CTaskMng::UpdateAll(kHrtFrame);
    EXPECT_EQ(Scene()->GetBettingWindow()->GetCursor(), 4);
    Frame(pel::kPadDown);
    EXPECT_EQ(Scene()->GetBettingWindow()->GetCursor(), 0);
    Frame(pel::kPadUp);
    // Decide on the first button: the bets go with the scene.
    Frame(pel::kPadDecide);
    // The scene may already have been swept within the same frame, so null is as good as closing.
    EXPECT_TRUE(Scene() == nullptr || Scene()->IsClosing());
    ASSERT_TRUE(RunTo(14));
    // The bets have moved from the board to the simulation by this step, and the money has left
    // the wallet.
    EXPECT_EQ(race->GetSim().Runners()[1].tickets, 2);
    EXPECT_EQ(data->money.GetBalance(), 20u);
    // Lane 1 wins alone.
    ASSERT_TRUE(RunTo(25));
    // Puts lane 1 just before the finish, so that it wins without the whole race being run.
    race->GetSim().Runners()[1].remaining = 185 * HorseRaceSim::kOne;
    ASSERT_TRUE(RunTo(26));
    ASSERT_TRUE(RunTo(27));
    EXPECT_EQ(race->GetSim().GetWinner(), 1);
    // Two tickets, each paying the runner's odds.
    EXPECT_EQ(board.payout, 2 * race->GetSim().Runners()[1].odds);
    // The board still shows the old count, while the race already holds the new one, cut to 99999;
    // the results screen counts from one to the other.
    EXPECT_EQ(board.medalsShown, 99990);
    EXPECT_EQ(race->GetMedals(), 99999);
    EXPECT_EQ(board.rows[1].place, 0);
    EXPECT_EQ(talk.plates[1], race->GetNames()[1]);
    // The results with payout: the count, finished by a press.
    ASSERT_TRUE(RunTo(31));
    ASSERT_TRUE(SceneIn(&CHorseRacingScene::MainState));
    EXPECT_EQ(Scene()->GetMode(), 1);
    EXPECT_FALSE(race->IsModalOpen());
    sound.ids.clear();
    // A press while it waits its second changes nothing.
    Frame(pel::kPadDecide);
    EXPECT_EQ(board.medalsShown, 99990);
    // Starts at 1 for the frame of the press above, so that the count covers the whole wait of at
    // least 60 frames.
    int frames = 1;
    for (; frames < 300 && board.medalsShown == 99990; ++frames) Frame();
    EXPECT_GE(frames, 60);
    int next = 0;
    for (; next < 50 && board.medalsShown == 99991; ++next) Frame();
    // The count gains one medal every eight frames, with a sound for each; two have been added by
    // now.
    EXPECT_EQ(next, 8);
    EXPECT_EQ(board.medalsShown, 99992);
    EXPECT_EQ(sound.Count(SE_MEDAL), 2u);
    // The first press jumps to the final count and uses up the payout; it takes a second press to
    // close.
    Frame(pel::kPadDecide);
    EXPECT_EQ(board.medalsShown, 99999);
    EXPECT_EQ(board.payout, 0);
    Frame(pel::kPadDecide);
    EXPECT_TRUE(Scene() == nullptr || Scene()->IsClosing());
    for (int i = 0; i < 400 && Race() != nullptr && !Race()->HasEnded(); ++i) Frame();
    ASSERT_NE(Race(), nullptr);
    EXPECT_TRUE(Race()->HasEnded());
    EXPECT_EQ(data->medalCount, 99999);
    // The record moves from race 0 to race 1, and the result 0 stands for a day that goes on.
    EXPECT_EQ(data->horseRaceValue, 1);
    EXPECT_EQ(Race()->GetResult(0), 0);
    EXPECT_TRUE(Race()->IsFinished());
    EXPECT_FALSE(mainTask->IsStopped(pel::CTask::kStopUpdate));
    EXPECT_EQ(mainGame.fieldPasses, 1);
    EXPECT_EQ(pel::ScriptGlobalVars[2], 7);
}

TEST_F(HorseRacingTest, WithoutTicketsThePayoutIsZeroAndOnePressClosesTheResults)
{
    FARMMAIN::MakeHorseRaceField(*data, false, 1);
    CMinigameHorseRacing* race = Start(0);
    ASSERT_NE(race, nullptr);
    ASSERT_TRUE(SceneIn(&CHorseRacingScene::MainState));
    // From row 0 up wraps to the buttons, so the decide that follows leaves betting with no ticket
    // bought.
    Frame(pel::kPadUp);
    Frame(pel::kPadDecide);
    ASSERT_TRUE(RunTo(25));
    race->GetSim().Runners()[0].remaining = 185 * HorseRaceSim::kOne;
    ASSERT_TRUE(RunTo(31));
    EXPECT_EQ(race->GetBoard().payout, 0);
    EXPECT_EQ(data->money.GetBalance(), 120u);
    ASSERT_TRUE(SceneIn(&CHorseRacingScene::MainState));
    EXPECT_EQ(Scene()->GetMode(), 1);
    sound.ids.clear();
    // With nothing to count, the first press already closes.
    Frame(pel::kPadDecide);
    EXPECT_TRUE(Scene()->IsClosing());
    EXPECT_EQ(sound.Count(SE_CANCEL), 1u);
    EXPECT_EQ(race->GetBoard().medalsShown, race->GetMedals());
    pel::CTaskMng::KillTask(race);
    Frame();
}

TEST_F(HorseRacingTest, TheThirdRaceEndsTheDayWithItsResult)
{
    struct Case {
        bool ownWins;
        int32_t result;
    };
    for (const Case c : {Case{true, 1}, Case{false, 2}}) {
        SCOPED_TRACE(c.result);
        // Makes the day and the horse afresh for each case, since the previous pass has moved the
        // record on.
        SpecialDay(250, 255);
        // Points into the farm data, so it is fetched after the horse has been stored.
        FARMMAIN::AnimalRecord* horse = data->farm.GetHorse();
        ASSERT_NE(horse, nullptr);
        // Cleared so that a prize found later can only come from this race.
        horse->SetPrize(0);
        CMinigameHorseRacing* race = Start(1);
        ASSERT_NE(race, nullptr);
        ASSERT_TRUE(RunTo(25));
        // Lane 2 is the player's horse; lane 0 stands for any other winner.
        race->GetSim().Runners()[c.ownWins ? 2 : 0].remaining = 185 * HorseRaceSim::kOne;
        ASSERT_TRUE(RunTo(27));
        EXPECT_EQ(data->raceFlags[FARMMAIN::kRaceFlagSpecialWon] != 0, c.ownWins);
        EXPECT_EQ(horse->head.prize != 0, c.ownWins);
        // Mode 2 closes on a press.
        ASSERT_TRUE(RunTo(31));
        ASSERT_TRUE(SceneIn(&CHorseRacingScene::MainState));
        EXPECT_EQ(Scene()->GetMode(), 2);
        Frame(pel::kPadCancel);
        EXPECT_TRUE(Scene()->IsClosing());
        for (int i = 0; i < 400 && !race->HasEnded(); ++i) Frame();
        ASSERT_TRUE(race->HasEnded());
        EXPECT_EQ(race->GetResult(0), c.result);
        // Three races done; the result above tells a win of the player's horse (1) from a loss
        // (2).
        EXPECT_EQ(data->horseRaceValue, 3);
        // The ended race is still a live task, and the lookup in the next Start has to find the
        // new one.
        pel::CTaskMng::KillTask(race);
        Frame();
    }
}

TEST_F(HorseRacingTest, ForwardScrollsMoveTheStageAndPlaceTheFinishMarks)
{
    HrtStage stage;
    const pel::zemw::Bytes stageImage = minigametest::TaggedModel("stage", {});
    CBgModel model(stageImage, false);
    stage.model = &model;
    // The instance is global while the stage is a local, so it is set back to null at the end of
    // the test.
    CTaskBG::SetInstance(&stage);
    CMinigameHorseRacing* race = Start(1);
    ASSERT_NE(race, nullptr);
    Frame();
    Frame();
    Frame();
    const float start = HorseRaceWorldScroll(HorseRaceSim::kCameraStart);
    EXPECT_FLOAT_EQ(race->m_worldScroll.x(), start);
    // From 0 to the start is backwards: nothing moved.
    EXPECT_FLOAT_EQ(model.m_root.m_translation.x(), 0.0f);
    // A still camera moves nothing; a forward one moves by the difference.
    Frame();
    EXPECT_FLOAT_EQ(model.m_root.m_translation.x(), 0.0f);
    // By the conversion used below, scroll = -(camera + 120) * 0.625, so 1500 gives -1012.5.
    // Forward means a falling camera value and a rising scroll.
    race->GetSim().SetCamera(1500 * HorseRaceSim::kOne);
    Frame();
    EXPECT_NEAR(model.m_root.m_translation.x(), HorseRaceWorldScroll(1500 * HorseRaceSim::kOne) - start, 1e-3f);
    const float moved = model.m_root.m_translation.x();
    // 1520 gives -1025, which is 12.5 backwards, so the stage keeps its place.
    race->GetSim().SetCamera(1520 * HorseRaceSim::kOne);
    Frame();
    EXPECT_FLOAT_EQ(model.m_root.m_translation.x(), moved);
    // Scroll -1000: the line at 1637.5 and the flag at 1550.
    pel::CBone* line = race->GetNearLayer().front().bg->FindNode("OBJ_line");
    pel::CBone* flag = race->GetNearLayer().front().bg->FindNode("OBJ_flag");
    ASSERT_NE(line, nullptr);
    ASSERT_NE(flag, nullptr);
    // 1000 / 0.625 - 120 = 1480, the camera position whose scroll is -1000. The two calls below
    // give 680 for -500 and 40 for -100.
    race->GetSim().SetCamera(int32_t((1000.0f / 0.625f - 120.0f) * HorseRaceSim::kOne));
    Frame();
    EXPECT_NEAR(race->m_worldScroll.x(), -1000.0f, 1e-2f);
    EXPECT_TRUE(pel::IsNodeVisible(line, false));
    EXPECT_FLOAT_EQ(line->m_translation.x(), 1637.5f);
    EXPECT_FLOAT_EQ(flag->m_translation.x(), 1550.0f);
    race->GetSim().SetCamera(int32_t((500.0f / 0.625f - 120.0f) * HorseRaceSim::kOne));
    Frame();
    // Halfway, neither mark is near the view, so both nodes are hidden; close to the end the line
    // comes back on its own.
    EXPECT_FALSE(pel::IsNodeVisible(line, false));
    EXPECT_FALSE(pel::IsNodeVisible(flag, false));
    race->GetSim().SetCamera(int32_t((100.0f / 0.625f - 120.0f) * HorseRaceSim::kOne));
    Frame();
    EXPECT_TRUE(pel::IsNodeVisible(line, false));
    EXPECT_FLOAT_EQ(line->m_translation.x(), -1950.0f);
    EXPECT_FALSE(pel::IsNodeVisible(flag, false));
    // The race goes before the stage instance is cleared, as its updates move that stage.
    pel::CTaskMng::KillTask(race);
    Frame();
    CTaskBG::SetInstance(nullptr);
}

TEST_F(HorseRacingTest, TheConfirmationClearsTheBetsOrGoesBackToBetting)
{
    FARMMAIN::MakeHorseRaceField(*data, false, 1);
    for (const bool clear : {false, true}) {
        SCOPED_TRACE(clear);
        CMinigameHorseRacing* race = Start(0);
        ASSERT_NE(race, nullptr);
        ASSERT_TRUE(SceneIn(&CHorseRacingScene::MainState));
        HorseRaceBoard& board = race->GetBoard();
        Frame(pel::kPadLeft);
        EXPECT_EQ(board.rows[0].tickets, 1);
        // The board's money is a running figure: no ticket is charged before the bets are handed
        // over, which is why the second pass starts from 120 again.
        EXPECT_EQ(board.moneyNow, 70);
        // Lowering below 0 stops at 0 and refunds.
        Frame(0x20);
        // The first 0x20 takes the ticket back; this one finds 0 and must neither go below it nor
        // refund again.
        Frame(0x20);
        EXPECT_EQ(board.rows[0].tickets, 0);
        EXPECT_EQ(board.moneyNow, 120);
        Frame(pel::kPadLeft);
        // The second button opens the confirmation.
        Scene()->OnTouchEvent(0x41F50001, 0);
        ASSERT_TRUE(SceneIn(&CHorseRacingScene::ConfirmState));
        CShopObj_zakka_window_04* confirm = Scene()->GetConfirmWindow();
        // The confirmation has to reach its input step before it is answered, so the touch event
        // is held back until then.
        for (int i = 0; i < 200 && confirm->GetWork().step != CShopObj_zakka_window_04::kStepInput; ++i) Frame();
        // The confirmation uses the same two ids as the betting window: the first clears the bets,
        // the second returns to them.
        Scene()->OnTouchEvent(clear ? 0x41F50000 : 0x41F50001, 0);
        for (int i = 0; i < 200 && Scene()->GetState() == &CHorseRacingScene::ConfirmState; ++i) Frame();
        if (clear) {
            EXPECT_TRUE(Scene()->IsClosing());
            EXPECT_EQ(board.rows[0].tickets, 0);
            EXPECT_EQ(board.moneyNow, 120);
        } else {
            EXPECT_EQ(Scene()->GetState(), &CHorseRacingScene::MainState);
            EXPECT_EQ(board.rows[0].tickets, 1);
            EXPECT_EQ(board.moneyNow, 70);
        }
        pel::CTaskMng::KillTask(race);
        // Killing the race does not take the scene with it; left alive, it would be the one found
        // in the next pass.
        pel::CTaskMng::KillTaskById(CHorseRacingScene::kTaskId);
        Frame();
    }
}

TEST_F(HorseRacingTest, HeldDirectionsStepByTenAfterASecondAndAHundredAfterTwo)
{
    FARMMAIN::MakeHorseRaceField(*data, false, 1);
    // Enough for the money never to limit the step: 111 tickets cost 5550.
    data->money.balance = 1000000;
    CMinigameHorseRacing* race = Start(0);
    ASSERT_NE(race, nullptr);
    ASSERT_TRUE(SceneIn(&CHorseRacingScene::MainState));
    HorseRaceBoard& board = race->GetBoard();
    Frame(pel::kPadLeft, pel::kPadLeft);
    EXPECT_EQ(board.rows[0].tickets, 1);
    // Held without repeats for a second, then one repeat.
    for (int i = 0; i < 60; ++i) Frame(0, pel::kPadLeft);
    Frame(pel::kPadLeft, pel::kPadLeft);
    // One ticket from the press plus a step of 10 after a second of holding; the next second
    // raises the step to 100, giving 111.
    EXPECT_EQ(board.rows[0].tickets, 11);
    for (int i = 0; i < 60; ++i) Frame(0, pel::kPadLeft);
    Frame(pel::kPadLeft, pel::kPadLeft);
    EXPECT_EQ(board.rows[0].tickets, 111);
    // Long holding also shortens the repeat interval to 2; the frame without the button below
    // brings it back to 4 and resets the hold timer.
    EXPECT_EQ(peripheral->GetPadState(0)->GetKeyRepeatInterval(), 2u);
    Frame();
    EXPECT_EQ(peripheral->GetPadState(0)->GetKeyRepeatInterval(), 4u);
    EXPECT_FLOAT_EQ(Scene()->GetBettingWindow()->GetHoldTimer(), 0.0f);
    pel::CTaskMng::KillTask(race);
    Frame();
}

TEST_F(HorseRacingTest, ABettingSceneWhoseRaceDiesClosesOnDecide)
{
    FARMMAIN::MakeHorseRaceField(*data, false, 1);
    CMinigameHorseRacing* race = Start(0);
    ASSERT_NE(race, nullptr);
    ASSERT_TRUE(SceneIn(&CHorseRacingScene::MainState));
    // Kills the race alone, which leaves the scene without the board it works on.
    pel::CTaskMng::KillTask(race);
    Frame();
    ASSERT_EQ(Race(), nullptr);
    ASSERT_NE(Scene(), nullptr);
    EXPECT_EQ(CHorseRacingScene::FindBoard(), nullptr);
    // Pad input without the board does nothing.
    Frame(pel::kPadLeft);
    EXPECT_EQ(Scene()->GetState(), &CHorseRacingScene::MainState);
    // Closing does not depend on the board, so the player can still leave a scene whose race is
    // gone.
    Frame(pel::kPadDecide);
    EXPECT_TRUE(Scene()->IsClosing());
    for (int i = 0; i < 20 && Scene() != nullptr; ++i) Frame();
    EXPECT_EQ(Scene(), nullptr);
}

TEST_F(HorseRacingTest, ARaceKilledMidRaceLetsTheMainGameRunAgain)
{
    CMainScene hud;
    // The request is added by hand, so that its absence at the end shows the dying race
    // withdrawing it.
    hud.AddHideRequest(CMinigameHorseRacing::kHideRequest);
    CMinigameHorseRacing* race = Start(1);
    ASSERT_NE(race, nullptr);
    ASSERT_TRUE(RunTo(25));
    EXPECT_TRUE(mainTask->IsStopped(pel::CTask::kStopUpdate));
    pel::CTaskMng::KillTask(race);
    Frame();
    EXPECT_EQ(Race(), nullptr);
    // A kill in mid-race must undo the same things as a normal end: the stopped main task, the
    // disabled environment and the script variable.
    EXPECT_FALSE(mainTask->IsStopped(pel::CTask::kStopUpdate));
    EXPECT_EQ(mainGame.fieldPasses, 1);
    EXPECT_TRUE(environment->IsEnabled());
    EXPECT_EQ(pel::ScriptGlobalVars[2], 7);
    EXPECT_TRUE(hud.GetHideRequests().empty());
}

TEST_F(HorseRacingTest, TheOverlayDarkensToSixTenthsAndLightensBack)
{
    FARMMAIN::MakeHorseRaceField(*data, false, 1);
    CMinigameHorseRacing* race = Start(0);
    ASSERT_NE(race, nullptr);
    ASSERT_TRUE(RunTo(2));
    EXPECT_EQ(race->GetOverlayDirection(), 0);
    const Eigen::Matrix4f identity = Eigen::Matrix4f::Identity();
    // The darkening advances with the draw calls. Ten are enough to reach 0.6, after which the
    // direction goes from 0 (darkening) to -1 (at rest).
    for (int i = 0; i < 10; ++i) race->DrawScene(*ctx, identity, identity);
    EXPECT_FLOAT_EQ(race->GetOverlayAlpha(), 0.6f);
    EXPECT_EQ(race->GetOverlayDirection(), -1);
    race->DrawUI(*ctx, identity);
    ASSERT_TRUE(SceneIn(&CHorseRacingScene::MainState));
    Frame(pel::kPadDecide);
    Frame(0x10);
    Frame(pel::kPadDecide);
    ASSERT_TRUE(RunTo(12));
    // Direction 1 lightens; ten more draws bring the alpha from 0.6 back to exactly 0.
    EXPECT_EQ(race->GetOverlayDirection(), 1);
    for (int i = 0; i < 10; ++i) race->DrawScene(*ctx, identity, identity);
    EXPECT_FLOAT_EQ(race->GetOverlayAlpha(), 0.0f);
    pel::CTaskMng::KillTask(race);
    Frame();
}

} // namespace horseracingtest
