/*
 * Runs the main game's field phase against small hand-built scenes and checks what moves it into
 * the menu, event, bed and area change phases. It also covers the pointer rules, the stored
 * arrival, the field camera, the common effects and the area sounds. Scene fills the background's
 * area lists, Start builds the game and places the player, and Press with Frame then drives it one
 * step at a time. The arrival position, script variables and button binding are global, so the
 * order of set-up matters. Start can run again once the game has been reset.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "effect/ceffectmng.h"
#include "escript/escript.h"
#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/chara/spawnplayer.h"
#include "game/field/ambientsoundrig.h"
#include "game/field/bgfixture.h"
#include "game/field/cenvsoundmng.h"
#include "game/field/ctaskbg.h"
#include "game/field/fieldmap.h"
#include "game/field/locationmodels.h"
#include "game/field/maingame/cmaingametask.h"
#include "game/field/maingame/commoneffects.h"
#include "game/field/skymodels.h"
#include "game/minigame/cminigame.h"
#include "game/minigame/cminigameguide.h"
#include "game/field/playerarrival.h"
#include "game/talk/cadvscene.h"
#include "game/scenes/hud/cmainscene.h"
#include "render/fade/ctaskfade.h"
#include "render/manager/crendermanager.h"
#include "render/post/cshadowmap.h"
#include "rules/map/farmmapmanager.h"
#include "rules/map/mapscene.h"
#include "rules/scenes/farmmain.h"
#include "rules/script/scripttable.h"
#include "scenedata/scenedatawriter.h"
#include "storage/playdata/cplaydata.h"
#include "storage/scene/scenefactory.h"
#include "storage/script/gamecommands.h"
#include "storage/script/scriptglobals.h"
#include "sys/input/cperipheral.h"
#include "sys/input/ctouch.h"
#include "sys/task/ctaskmng.h"
#include "ui/cuicontrol.h"

namespace {

namespace sw = pel::scenew;

// A player that stands where the test puts it.
class StandingPlayer : public CPlayer {
public:
    // Replaces the real state bits: the one bit in blockedBit reads as set and the others as
    // clear. The default -1 matches no bit index, so nothing is blocked.
    bool HasStateBit(int bit) const override { return bit == blockedBit; }
    bool IsTalking() const override { return talking; }
    // Counts the calls and does not pass them on, so a test can tell how often the field cleared
    // the requests.
    void ClearMoveRequests() override { ++moveClears; }
    int blockedBit = -1;
    bool talking = false;
    int moveClears = 0;
};

// The tests do not hand this overlay to the game. Constructing it is enough for the game to see
// its busy flag and send it advance requests.
class BusyOverlay : public CAdvScene {
public:
    bool IsBusy() const override { return busy; }
    bool busy = false;
};

class FieldTask : public pel::CTask {};

// Script indexes of the trigger script table.
constexpr int16_t kIndexNone = 0;
// An index into the trigger table, not a script number. The script depends on the house level: 333
// at level 0, 332 at 1 and 331 at 2.
constexpr int16_t kIndexHouse = 29;   // 333
constexpr int16_t kIndexVilla = 4;    // 249
// Matches the binding the fixture installs, where button n is bit n, so button 6 is 64 and button
// 7 is 128.
constexpr uint32_t kButtonBit6 = 1u << 6;
constexpr uint32_t kButtonBit7 = 1u << 7;

class FieldPhaseTest : public ::testing::Test {
protected:
    FieldPhaseTest()
    {
        const std::vector<uint8_t> empty = escript::BuildDataFile({});
        ScriptTable::Load(empty.data(), empty.size());
        pel::CTaskMng::SetTaskFactory(&pel::CreateSceneTask);
        pel::CTaskMng::SetTaskFactoryWithParam(&pel::CreateSceneTaskWithParam);
        // These ids get tasks without behaviour, so the game can create them and a test can look
        // for them by id. The destructor must unregister the same list.
        for (int id : {CMainGameTask::kIncomeTaskId, 1000, 2600, 2601}) {
            pel::RegisterSceneTask(id, []() -> pel::CTask* { return new FieldTask(); });
        }
        // Gives each button its own bit, so the masks in the tests do not depend on a player's key
        // settings.
        pel::SetButtonBindingSource({[](int button) { return 1u << button; }, [](int) { return uint8_t{0}; }});
        CCharaMng::Create();
        CreateRenderManager();
        CTaskBG::SetInstance(&bg);
    }
    ~FieldPhaseTest() override
    {
        // The game goes before the background and the managers it was running over.
        game.reset();
        CTaskBG::SetInstance(nullptr);
        delete CCharaMng::GetInstance();
        delete CRenderManager::GetInstance();
        for (int id : {CMainGameTask::kIncomeTaskId, 1000, 2600, 2601}) pel::UnregisterSceneTask(id);
        pel::SetButtonBindingSource({});
        pel::CTaskMng::SetTaskFactory(nullptr);
        pel::CTaskMng::SetTaskFactoryWithParam(nullptr);
        ClearPlayerPosition();
    }

    // Can run again after the game has been reset, as the looping tests do, and swaps in the
    // player class anew for each game. It leaves the player at z -2 with yaw 0, where the default
    // trigger and bed areas catch it.
    void Start()
    {
        playdata.Profile().newGame = 1;
        // The task leaves a fresh character manager behind when it goes.
        charatest::MakePlayersAs<StandingPlayer>(CCharaMng::GetInstance());
        game = std::make_unique<CMainGameTask>();
        // The twin of the player's map object.
        player = charatest::ActivePlayerAs<StandingPlayer>();
        ASSERT_NE(player, nullptr);
        ASSERT_TRUE(InPhase(&CMainGameTask::FieldPhase));
        player->SetPosition({0.0f, 0.0f, -2.0f});
        player->SetYaw(0.0f);
    }
    void Scene(std::vector<sw::Chunk> chunks)
    {
        file = sw::SceneData(chunks);
        // The old areas go before the new ones are parsed, so a second call replaces the scene and
        // an empty list leaves no areas at all.
        bg.ClearAreaLists();
        bg.ParseSceneData(file);
    }
    static sw::Chunk TriggerChunk(int16_t shape, int16_t scriptIndex, int16_t eventId = 7)
    {
        sw::Trigger t;
        t.shape = shape;
        t.scriptIndex = scriptIndex;
        t.eventId = eventId;
        // The arrival is set to values the player does not have, so a test can tell the trigger's
        // stored spot from the player's own position.
        t.arrivalKind = 1;
        t.arrival = {4.0f, 0.0f, 6.0f};
        return sw::Chunk{"AREA", {sw::Value(sw::AreaPayload(t))}, std::nullopt};
    }
    static sw::Chunk BedChunk()
    {
        sw::ActionArea a;
        a.kind = CAreaFlag::kBed;
        return sw::Chunk{"ARFL", {sw::Value(sw::ActionPayload(a))}, std::nullopt};
    }
    // The buttons stay down until the next call, so a test that needs them up has to press 0.
    void Press(uint32_t bits) { peripheral.GetPadState(0)->SetState(0, bits, bits, 0, 0); }
    void Frame() { game->Update(1.0f / 60.0f); }
    bool InPhase(CMainGameTask::Phase phase) const { return game->GetPhase() == phase; }
    FARMMAIN::MAP::FarmMainMapManager_Implement& Map() { return *game->GetMapScene()->GetMapManager(); }
    // Returns a copy, so a list taken earlier does not follow later changes to the queue.
    std::vector<FARMMAIN::ScriptQueueEntry> Queue0() const { return FARMMAIN::FarmMain::GetInstance()->GetScriptQueue(0); }

    pel::CTaskMng tasks;
    pel::CPeripheral peripheral;
    CPlaydata playdata;
    StandingPlayer* player = nullptr;
    CTaskBG bg;
    std::vector<uint8_t> file;
    std::unique_ptr<CMainGameTask> game;
};

using F = CMainGameTask;

TEST_F(FieldPhaseTest, MenuButtonOpensTheMenuOnlyWhenNothingHoldsTheField)
{
    Start();
    Press(kButtonBit6);
    Frame();
    EXPECT_TRUE(InPhase(&F::OverlaySceneFadePhase)) << "free play opens it";
}

TEST_F(FieldPhaseTest, MenuButtonOpensNothingWhileTheFieldIsHeld)
{
    enum Hold { kEvent, kSubScene, kFade, kOverlay };
    for (Hold hold : {kEvent, kSubScene, kFade, kOverlay}) {
        // Made before the game in each round, and busy just in the overlay round, so each hold is
        // tested by itself.
        BusyOverlay* overlay = new BusyOverlay();
        Start();
        // Lives for one round, so a fade started here cannot hold the field in the next one.
        std::unique_ptr<pel::CTaskFade> fade;
        switch (hold) {
        case kEvent: Map().Freeze(); break;
        case kSubScene:
            // One frame is needed before the sub-scene counts as busy. The task is then killed and
            // the phase set back, so the menu check below starts from the field phase as in the
            // other rounds.
            game->BeginSubSceneWait();
            Frame();
            ASSERT_TRUE(game->IsSubSceneBusy());
            pel::CTaskMng::KillTaskById(CMainGameTask::kIncomeTaskId);
            game->ChangePhase(&F::FieldPhase);
            break;
        case kFade:
            fade = std::make_unique<pel::CTaskFade>();
            fade->StartFade(1, 30, 31, 31, 0);
            break;
        case kOverlay: overlay->busy = true; break;
        }
        // Rules out a missing player as the reason why the menu is refused.
        ASSERT_EQ(GetActivePlayer(), player);
        EXPECT_FALSE(game->CanOpenMenu()) << hold;
        Press(kButtonBit6);
        Frame();
        EXPECT_TRUE(InPhase(&F::FieldPhase)) << hold;
        EXPECT_FALSE(pel::CTaskMng::ExistsTask(1000)) << hold;
        game.reset();
    }
}

TEST_F(FieldPhaseTest, FacedTriggerFiresOnlyOnTheDecideFrame)
{
    Scene({TriggerChunk(AreaTrigger::kFacedEllipse, kIndexNone)});
    Start();
    Frame();
    EXPECT_TRUE(InPhase(&F::FieldPhase));
    // The first frame without the button just records that the player is inside: step 1 and
    // arrived 1. The second frame, with button 7 down, fires the trigger.
    EXPECT_EQ(game->GetWork().step, 1) << "just entered";
    EXPECT_EQ(game->GetWork().arrived, 1);
    Press(kButtonBit7);
    Frame();
    EXPECT_TRUE(InPhase(&F::EventPhase)) << "a trigger without a script still starts the event";
    EXPECT_TRUE(Queue0().empty());
    EXPECT_EQ(player->moveClears, 1);
    const PlayerArrival arrival = GetPlayerPosition();
    EXPECT_TRUE(arrival.valid);
    EXPECT_EQ(arrival.kind, 1);
    // 4 is the trigger's own arrival x. The player stands at x 0, so the stored spot has come from
    // the trigger.
    EXPECT_FLOAT_EQ(arrival.x, 4.0f);
}

TEST_F(FieldPhaseTest, LeavingATriggerMarksTheStateAndBedNeedsDecide)
{
    Scene({TriggerChunk(AreaTrigger::kFacedEllipse, kIndexNone), BedChunk()});
    Start();
    Frame();
    // Far outside both areas, so the next frame sees the player leave: step becomes 4 and arrived
    // falls back to 0.
    player->SetPosition({50.0f, 0.0f, 50.0f});
    Frame();
    EXPECT_EQ(game->GetWork().step, 4);
    EXPECT_EQ(game->GetWork().arrived, 0);

    // A refused faced trigger returns before the bed.
    player->SetPosition({0.0f, 0.0f, -2.0f});
    // Bit 12 makes the faced trigger refuse. The bed lies under the same spot and button 7 is
    // down, yet the phase must not change.
    player->blockedBit = 12;
    Press(kButtonBit7);
    Frame();
    EXPECT_TRUE(InPhase(&F::FieldPhase));

    player->blockedBit = -1;
    // With the trigger gone the bed is the one area left. Standing in it without the button does
    // nothing, and the next press starts the bed phase.
    Scene({BedChunk()});
    Press(0);
    Frame();
    EXPECT_TRUE(InPhase(&F::FieldPhase));
    Press(kButtonBit7);
    Frame();
    EXPECT_TRUE(InPhase(&F::BedPhase));
    const PlayerArrival arrival = GetPlayerPosition();
    // A bed stores kind 2 and the player's own place, z -2, where a trigger stores the kind and
    // place from its data.
    EXPECT_EQ(arrival.kind, 2);
    EXPECT_FLOAT_EQ(arrival.z, -2.0f);
}

TEST_F(FieldPhaseTest, HouseScriptFollowsTheHouseLevel)
{
    // A box trigger fires by being entered, so no button is pressed in this test.
    Scene({TriggerChunk(AreaTrigger::kBox, kIndexHouse)});
    for (const auto& [level, script] : {std::pair{0, 333}, std::pair{1, 332}, std::pair{2, 331}}) {
        Start();
        // The level is set after Start, since the data belongs to the game built there, and before
        // the frame that picks the script.
        game->GetFarmMainData()->farm.house.level = static_cast<uint8_t>(level);
        Frame();
        EXPECT_TRUE(InPhase(&F::EventPhase)) << level;
        ASSERT_FALSE(Queue0().empty()) << level;
        EXPECT_EQ(Queue0().back(), (FARMMAIN::ScriptQueueEntry{script, 0})) << level;
        game.reset();
    }
}

TEST_F(FieldPhaseTest, VillaDoorCountsOnlyOnceTheVillaStands)
{
    Scene({TriggerChunk(AreaTrigger::kBox, kIndexVilla)});
    Start();
    Frame();
    EXPECT_TRUE(InPhase(&F::FieldPhase));
    // The player already stands in the box, so the null result comes from the story flag and not
    // from the position.
    EXPECT_EQ(game->FindTriggerForPlayer(player), nullptr);
    // The argument is the number of the flag, so this raises flag 0.
    game->GetFarmMainData()->SetStoryFlag(0);
    EXPECT_NE(game->FindTriggerForPlayer(player), nullptr);
    Frame();
    EXPECT_TRUE(InPhase(&F::EventPhase));
}

TEST_F(FieldPhaseTest, SecondRequestToTheShownStageNeedsForce)
{
    Start();
    // Script variable 2 holds the shown stage. Writing it directly makes stage 12 the current one
    // without a load.
    pel::ScriptGlobalVars[2] = 12;
    game->RequestAreaChange(12, nullptr, true, false);
    EXPECT_TRUE(InPhase(&F::FieldPhase));
    const scenedata::Pose at{1.0f, 2.0f, 3.0f, 0.5f};
    // The last argument is the force. With it the same stage is accepted again, and the pose
    // becomes the stored arrival, whose z is 3.
    game->RequestAreaChange(12, &at, true, true);
    EXPECT_TRUE(InPhase(&F::AreaChangePhase));
    EXPECT_EQ(game->GetCurrentStage(), 12);
    EXPECT_FLOAT_EQ(GetPlayerPosition().z, 3.0f);
}

TEST_F(FieldPhaseTest, SetCurrentMapQueuesTheArrivalScript)
{
    Start();
    game->SetCurrentMap(20, nullptr, 600);
    EXPECT_TRUE(InPhase(&F::FieldPhase));
    EXPECT_EQ(game->HasArrivalEvent(), 1);
    EXPECT_EQ(pel::ScriptGlobalVars[2], 20);
    EXPECT_EQ(Queue0().back(), (FARMMAIN::ScriptQueueEntry{600, 0}));
    // The pending arrival event keeps the menu shut even though the game is still in the field
    // phase.
    EXPECT_FALSE(game->CanOpenMenu());
    // A trip's arrival script gets through while the player travels.
    player->RequestAction(&CPlayer::ArriveAction);
    // The travel action must really be running, or the second script would prove no more than the
    // first.
    ASSERT_TRUE(player->IsTravelActionRunning());
    game->SetCurrentMap(2, nullptr, 716);
    EXPECT_EQ(Queue0().back(), (FARMMAIN::ScriptQueueEntry{716, 0}));
}

TEST_F(FieldPhaseTest, ArrivalFacingFromTheStoredYaw)
{
    Start();
    struct Case {
        float yaw;
        int32_t facing;
    };
    // The sign of the yaw does not matter in these cases: 3.0 and -3.0 both give 1, and 1.0 and
    // -1.0 both give 3. The small turn of 0.2 gives 0.
    for (const Case c : {Case{3.0f, 1}, Case{1.0f, 3}, Case{-1.0f, 3}, Case{0.2f, 0}, Case{-3.0f, 1}}) {
        SetPlayerPosition(0, 0, 0, c.yaw, 0);
        EXPECT_EQ(game->GetArrivalFacing(), c.facing) << c.yaw;
    }
    // Command 491 pushes what the seam answers.
    SetPlayerPosition(0, 0, 0, 3.0f, 0);
    // The seam is the game itself, so both calls must give the same answer for the same stored
    // yaw.
    ASSERT_EQ(CTaskMainGame::GetInstance(), game.get());
    EXPECT_EQ(CTaskMainGame::GetInstance()->GetArrivalFacing(), 1);
}

// A live control of the HUD over the square 100..200 of the screen.
class SquareControl : public pel::CUIControl {
public:
    SquareControl() { SetEnableVisible(true); }
    bool HitTest(const Eigen::Matrix4f&, float x, float y) override
    {
        // The edges count as inside and the matrix is ignored, so the square stays at fixed screen
        // coordinates.
        return x >= 100.0f && x <= 200.0f && y >= 100.0f && y <= 200.0f;
    }
};

TEST_F(FieldPhaseTest, ATapOverTheHudIsNotTheFields)
{
    pel::CTouch touch;
    Start();
    CMainScene* hud = CMainScene::GetInstance();
    ASSERT_NE(hud, nullptr) << "the main game makes its HUD";
    SquareControl square;
    hud->GetUIManager().AddControl(&square);
    touch.TouchDown(0, 150, 150);
    // A touch counts from the next Update, so each press and release in these tests is followed by
    // one.
    touch.Update();
    EXPECT_FALSE(game->IsPointerTapOutsideHud(0));
    touch.TouchUp(0, 150, 150);
    touch.Update();
    // 500 lies to the right of the square, which ends at 200, so this tap belongs to the field.
    touch.TouchDown(0, 500, 150);
    touch.Update();
    EXPECT_TRUE(game->IsPointerTapOutsideHud(0));
    square.SetEnableVisible(false);
    touch.TouchUp(0, 500, 150);
    touch.Update();
    touch.TouchDown(0, 150, 150);
    touch.Update();
    EXPECT_TRUE(game->IsPointerTapOutsideHud(0)) << "a hidden control holds nothing";
    // The control is a local and the HUD outlives it, so it has to be taken out before the test
    // returns.
    hud->GetUIManager().RemoveControl(&square);
}

TEST_F(FieldPhaseTest, RightClickCancelsInAConversationOnly)
{
    pel::CTouch touch;
    Start();
    touch.TouchDown(1, 10, 10);
    touch.Update();
    EXPECT_FALSE(game->IsPointerCancel()) << "free play keeps the right button";
    player->talking = true;
    // No update runs between these checks, so the answer follows the player's and the map's
    // current state while the same button stays down.
    EXPECT_TRUE(game->IsPointerCancel());
    player->talking = false;
    Map().Freeze();
    // A frozen map counts as a conversation even when the player is not talking.
    EXPECT_TRUE(game->IsPointerCancel());
    EXPECT_EQ(game->PointerCancelMask(), 1024u);
    touch.TouchUp(1, 10, 10);
    touch.Update();
    EXPECT_FALSE(game->IsPointerCancel());
}

TEST_F(FieldPhaseTest, TheArrivalCellIsOnTheTasksStageBeforeAndAfterTheLoad)
{
    Start();
    // Cell 16, 32 of stage 7 as a world position. Reading the same cell back requires the seam to
    // convert with stage 7, which is why that stage is stored before the first read.
    const WorldPos at = MapToWorldPos(7, 16, 32);
    SetPlayerPosition(at.x, at.y, at.z, 0.0f, 1);
    game->StoreCurrentStage(7);
    CTaskMainGame* seam = CTaskMainGame::GetInstance();
    EXPECT_EQ(seam->GetArrivalCellX(), 16);
    EXPECT_EQ(seam->GetArrivalCellY(), 32);
    game->LoadArea(false, false);
    // The load marks the arrival as used but leaves its kind and position, so the cell can still
    // be read afterwards.
    EXPECT_FALSE(GetPlayerPosition().valid);
    EXPECT_EQ(GetPlayerPosition().kind, 1);
    EXPECT_EQ(seam->GetArrivalCellX(), 16);
    EXPECT_EQ(seam->GetArrivalCellY(), 32);
}

TEST_F(FieldPhaseTest, TheEventPhaseMarksTheArrivalUsedAndKeepsIt)
{
    Start();
    SetPlayerPosition(4.0f, 0.0f, 6.0f, 1.0f, 3);
    game->EnterEventPhase(1);
    Frame();
    Frame();
    const PlayerArrival arrival = GetPlayerPosition();
    // Using the arrival clears just the valid mark. Kind, position and yaw stay for later readers.
    EXPECT_FALSE(arrival.valid);
    EXPECT_EQ(arrival.kind, 3);
    EXPECT_EQ(arrival.x, 4.0f);
    EXPECT_EQ(arrival.yaw, 1.0f);
}

TEST_F(FieldPhaseTest, StageViewsReachTheFieldCameraWhileTheGameLives)
{
    Start();
    const auto image = scenetest::NodeModelImage({});
    CFieldCamera& camera = *game->GetFieldCamera();
    CBeachModel beach(image, false);
    beach.ApplyStageView();
    EXPECT_EQ(camera.m_far, 300.0f);
    EXPECT_EQ(camera.m_near, 20.0f);
    EXPECT_EQ(camera.GetDistance(), 156.0f);
    EXPECT_EQ(camera.GetPitch(), -0.76f);
    EXPECT_EQ(camera.m_lightNearMargin, 175.0f);

    CTopHill hill(image, false);
    hill.ApplyStageView();
    // The second view replaces the first one's values: far goes from 300 to 2000 and distance from
    // 156 to 176.
    EXPECT_EQ(camera.m_far, 2000.0f);
    EXPECT_EQ(camera.GetDistance(), 176.0f);
    EXPECT_EQ(camera.GetHeight(), 12.0f);
    EXPECT_EQ(camera.GetPitch(), -0.33f);
    EXPECT_EQ(camera.m_lightFarMargin, 200.0f);
    EXPECT_EQ(camera.m_fov, 30.0f) << "no field of view of its own";
    {
        CBeachFireWorks fireworks(image, false);
        fireworks.ApplyStageView();
        EXPECT_EQ(camera.m_fov, 22.0f);
        EXPECT_EQ(camera.m_far, 3000.0f);
    }
    // The fireworks stage gives the camera back as it goes.
    EXPECT_EQ(camera.m_fov, 30.0f);
    // The camera returns to 156, -0.76 and 0, not to the hill's 176, -0.33 and 12 that were in
    // place before the fireworks. Leaving that stage resets the view and does not restore the
    // previous one.
    EXPECT_EQ(camera.GetDistance(), 156.0f);
    EXPECT_EQ(camera.GetPitch(), -0.76f);
    EXPECT_EQ(camera.GetHeight(), 0.0f);

    game.reset();
    CBgModel after(image, false);
    after.ApplyStageView(); // no game, no applier: nothing to reach
}

TEST_F(FieldPhaseTest, TheFieldPhaseAdvancesTheEffectsAndEndsKilledOnes)
{
    // Must exist before Start, so that the game finds fx_smoke among its common effects.
    const maingametest::CommonEffects effects({"fx_smoke"});
    Start();
    CEffectMng* common = game->GetCommonEffectMng();
    ASSERT_NE(common, nullptr);
    const Eigen::Vector3f at(1.0f, 2.0f, 3.0f);
    pel::CTPeater* kept = StartFieldEffect("fx_smoke", &at, this);
    pel::CTPeater* killed = StartFieldEffect("fx_smoke", &at, this);
    ASSERT_TRUE(kept != nullptr && killed != nullptr);
    kept->SetLife(-1);
    const float age = kept->time;
    // Marks the effect as ended by hand. It stays in the list until the next frame removes it,
    // which is why the size is read in between.
    killed->finished = 1;
    const size_t live = common->GetLiveEffects().size();
    Frame();
    ASSERT_TRUE(InPhase(&F::FieldPhase));
    // The effect's time counts frames, not seconds: a step of 1/60 adds 1.0.
    EXPECT_NEAR(kept->time, age + 1.0f, 1e-5f) << "one frame a frame";
    EXPECT_EQ(common->GetLiveEffects().size(), live - 1);
    // The effects object is local and goes at the end of the test, before the fixture's
    // destructor, so the game has to be reset here.
    game.reset();
}

TEST_F(FieldPhaseTest, TheFieldCameraFollowsThePlayer)
{
    Start();
    const int32_t stage = game->GetCurrentStage();
    const WorldPos to = MapToWorldPos(stage, 160, 96);
    player->SetPosition({to.x, 0.0f, to.z});
    CFieldCamera& camera = *game->GetFieldCamera();
    const Eigen::Vector3f goal(to.x, 0.0f, to.z);
    // The distance is the sum of the x and z differences, since height plays no part in following
    // the player.
    const float before = std::abs(camera.m_target.x() - goal.x()) + std::abs(camera.m_target.z() - goal.z());
    Frame();
    // The scroll and the look point reach the player in a single frame, while the camera's target
    // closes in over the next 30.
    EXPECT_EQ(Map().GetScrollX(), 160);
    EXPECT_EQ(Map().GetScrollY(), 96);
    EXPECT_EQ(camera.m_lookPoint, goal);
    for (int i = 0; i < 30; ++i) Frame();
    const float after = std::abs(camera.m_target.x() - goal.x()) + std::abs(camera.m_target.z() - goal.z());
    EXPECT_LT(after, before);
    EXPECT_LT(after, 1.0f);
    // The shadow map may not exist, and the cloud scroll is compared just when it does.
    if (const CShadowMap* shadow = CShadowMap::GetInstance()) {
        EXPECT_EQ(camera.m_cloudScroll[0], shadow->m_scroll[0]);
        EXPECT_EQ(camera.m_cloudScroll[2], shadow->m_scroll[2]);
    }
    // A map position set from outside puts the camera there at once.
    game->SetMapPosition(32, 48);
    const WorldPos set = MapToWorldPos(stage, 32, 48);
    EXPECT_EQ(camera.m_target, Eigen::Vector3f(set.x, set.y, set.z));
}

TEST_F(FieldPhaseTest, TheWorldOnlyUpdateAdvancesTheConversationOnDecide)
{
    auto* overlay = new BusyOverlay();
    Start();
    game->EnterEventPhase(1);
    // With the map frozen in the event phase the world still updates, and button 7 goes to the
    // conversation.
    Map().Freeze();
    Frame();
    ASSERT_TRUE(game->IsInEventPhase());
    // Checked without the button first, so the request after the press can only come from that
    // press.
    EXPECT_FALSE(overlay->TakeAdvanceRequest());
    Press(kButtonBit7);
    Frame();
    EXPECT_TRUE(overlay->TakeAdvanceRequest());
}

TEST_F(FieldPhaseTest, AWaterfallInTheSceneDataPlaysWhileThePlayerStandsInItAndAnAreaLoadFadesItOut)
{
    // Made before the game, so the sounds the game starts go to this rig.
    ambienttest::AmbientSoundRig rig;
    sw::SoundAreaDesc fall;
    fall.centre = {50.0f, 0.0f, 0.0f};
    // The area reaches from x 40 to 60 and z -10 to 10. The starting place at x 0 is outside it,
    // and 52, 1 is inside.
    fall.halfX = fall.halfZ = 10.0f;
    fall.soundKind = 1;
    Scene({sw::Chunk{"EVSD", {sw::Value(sw::SoundPayload(fall))}, std::nullopt}});
    Start();
    CEnvSoundMng* sounds = CEnvSoundMng::GetInstance();
    ASSERT_NE(sounds, nullptr);
    Frame();
    rig.Cycle();
    EXPECT_TRUE(sounds->GetEmitters().empty()) << "outside the area";

    player->SetPosition({52.0f, 0.0f, 1.0f});
    Frame();
    rig.Cycle();
    ASSERT_EQ(sounds->GetEmitters().size(), 1u);
    // Holding the pointer keeps the emitter alive after the sound manager drops it, so its fade
    // can be followed to the end.
    const std::shared_ptr<CEnvSoundBase> emitter = sounds->GetEmitters().front();
    const auto* voice = rig.VoiceOf(emitter->GetVoice());
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->soundId, ambienttest::kWaterFallSound);
    for (int i = 0; i < 10; ++i) {
        Frame();
        rig.Cycle();
    }
    EXPECT_GT(emitter->GetFader().value, 0.5f);
    EXPECT_GT(voice->volume, 0.0f);

    game->LoadArea(false, false);
    // The load starts a fade and does not cut the sound, so the emitter is stopping but not yet
    // finished.
    EXPECT_TRUE(emitter->IsStopping());
    // The stage load lets the old areas go.
    Scene({});
    // Allows up to 60 frames, one second, for the fade. The rig is cycled after each frame so that
    // the voice follows the fader.
    for (int i = 0; i < 60 && !emitter->IsFinished(); ++i) {
        Frame();
        rig.Cycle();
    }
    EXPECT_TRUE(emitter->IsFinished());
    // A finished emitter is still listed until one more frame clears it out.
    Frame();
    EXPECT_TRUE(sounds->GetEmitters().empty());
    rig.Cycle(2);
    ASSERT_EQ(rig.kit.instances.size(), 1u);
    EXPECT_EQ(rig.kit.instances[0]->state, fake::SoundState::Stopped);
    // The rig is local, so the game must go before it does.
    game.reset();
}

} // namespace

// A minigame that shows its tutorial window.
class TutorialGame : public CMinigame {
public:
    // The window starts hidden, so the minigame takes no clicks until a test shows it.
    TutorialGame() : CMinigame(false) { m_tutorialWindow = std::make_unique<CMinigameTutorialWindow>(); }
};

TEST_F(FieldPhaseTest, AShowingMinigameTutorialTakesTheConfirmClick)
{
    pel::CTouch touch;
    BusyOverlay talk;
    Start();
    Map().Freeze();
    touch.TouchDown(0, 10, 10);
    touch.Update();
    // Confirms that the click counts in a frozen field, so a later refusal can only come from the
    // tutorial window.
    ASSERT_TRUE(game->IsPointerConfirm());
    {
        // The game learns of the minigame through its construction alone. Leaving this scope
        // destroys it with its window, and the click that is still held counts again.
        TutorialGame minigame;
        EXPECT_TRUE(game->IsPointerConfirm()) << "a hidden tutorial window";
        minigame.GetTutorialWindow()->SetShown(true);
        EXPECT_FALSE(game->IsPointerConfirm());
    }
    EXPECT_TRUE(game->IsPointerConfirm());
    touch.TouchUp(0, 10, 10);
    touch.Update();
}
