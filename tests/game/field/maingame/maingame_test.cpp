/*
 * Builds a CMainGameTask over real play data, a task manager and input, then steps it frame by
 * frame and checks its phase, step counter and effects on the singletons around it. Start writes
 * the profile and constructs the game, whose constructor already runs the set-up: a new game lands
 * in the field phase, a continued one in the start of day, which loads its slot in the following
 * frames. Recording subclasses of the HUD, environment and character manager must exist before
 * Start, so that the game picks them up. Much of the state is global, so the fixture tears the
 * game down before the managers it uses.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/memoryarc.h"
#include "disc/arcbuilder.h"
#include "effect/ceffectmng.h"
#include "effect/ctpeater.h"
#include "escript/escript.h"
#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/chara/spawnplayer.h"
#include "game/field/cenvironmentmng.h"
#include "game/field/cenvsoundmng.h"
#include "game/field/cobjstarmng.h"
#include "game/field/ctaskbg.h"
#include "game/field/fieldmap.h"
#include "game/field/locationmodels.h"
#include "game/field/maingame/cmaingametask.h"
#include "game/field/maingame/commoneffects.h"
#include "game/field/playerarrival.h"
#include "game/scenes/hud/cautosavingscene.h"
#include "game/scenes/hud/cincomescene.h"
#include "game/talk/cadvscene.h"
#include "game/scenes/hud/cmainequippanel.h"
#include "game/scenes/hud/cmainitembar.h"
#include "game/scenes/hud/cmainscene.h"
#include "game/scenes/hud/cmainunderpanel.h"
#include "game/scenes/menu/cmenuscene.h"
#include "render/manager/crendermanager.h"
#include "render/model/cappmodel.h"
#include "render/post/cshadowmap.h"
#include "scenedata/scenedatawriter.h"
#include "rules/map/farmmapmanager.h"
#include "rules/map/mapscene.h"
#include "rules/scenes/farmmain.h"
#include "rules/script/cplayerfarm.h"
#include "rules/script/scripttable.h"
#include "rules/state/livegame.h"
#include "rules/state/livegamestateview.h"
#include "rules/state/rulesmode.h"
#include "storage/arc/carc.h"
#include "storage/arc/carcmng.h"
#include "game/field/cobjmng.h"
#include "storage/playdata/cplaydata.h"
#include "storage/save/csavemodel.h"
#include "storage/playdata/playdatalinks.h"
#include "storage/scene/scenefactory.h"
#include "storage/script/gamecommands.h"
#include "storage/script/scriptglobals.h"
#include "sys/appsystem/cpelappsystem.h"
#include "sys/input/cperipheral.h"
#include "sys/task/ctaskmng.h"
#include "ui/scene/uiscenelinks.h"
#include "support/shadersweep.h"

namespace {

// Counts the pause and resume calls of the game.
class RecordingCharaMng : public CCharaMng {
public:
    // Neither override calls the base class, so pausing and resuming are counted and nothing more.
    void PauseAll() override { ++pauses; }
    void ResumeAll() override { ++resumes; }
    int pauses = 0;
    int resumes = 0;
};

// An empty task for the income report's id. The bed test ends the game's wait by killing it.
class IncomeTask : public pel::CTask {};

// An archive held in memory, registered with the archive manager.
using MainGameArc = pel_test::MemoryArc;

// Appends the value with its lowest byte first: 0x0102 becomes 02 01 00 00.
void PutWord(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The stored size counts the 8 bytes of tag and size too: a NAME body of "fx_spark" with its
// ending zero is 9 bytes, so the size is 17. `tag` must have at least four characters.
std::vector<uint8_t> EffectChunk(const char* tag, const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> out(tag, tag + 4);
    PutWord(out, static_cast<uint32_t>(body.size() + 8));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// An effect file whose model list names `names`.
std::vector<uint8_t> EffectFile(const std::vector<std::string>& names)
{
    // The sizes nest. For the one name "fx_spark" the NAME entry takes 17 bytes, the MDLL chunk
    // 25, and the file header states 33.
    std::vector<uint8_t> list;
    for (const std::string& n : names) {
        std::vector<uint8_t> text(n.begin(), n.end());
        text.push_back(0);
        const std::vector<uint8_t> entry = EffectChunk("NAME", text);
        list.insert(list.end(), entry.begin(), entry.end());
    }
    const std::vector<uint8_t> body = EffectChunk("MDLL", list);
    std::vector<uint8_t> out = {'P', 'E', 'B', '0'};
    PutWord(out, static_cast<uint32_t>(body.size() + 8));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Records what the main game asks of the HUD.
class RecordingHud : public CMainScene {
public:
    void SetMineFloor(int32_t floor, bool visible) override
    {
        mineFloor = floor;
        mineVisible = visible;
    }
    void RefreshItems() override
    {
        ++itemRefreshes;
        // Notes the strip's slot count at the moment of the refresh, so a test can tell whether
        // the slots were set before it.
        if (strip != nullptr) stripCountsAtRefresh.push_back(strip->GetSlotCount());
    }
    void Show() override { ++shows; }
    CMainEquipPanel* GetEquipPanel() override { return carousel; }
    CMainItemBar* GetItemBar() override { return strip; }
    int shows = 0;
    // The starting values -1 and true differ from what an area load outside the mine reports, so
    // the call can't be missed.
    int32_t mineFloor = -1;
    bool mineVisible = true;
    int itemRefreshes = 0;
    // Both pointers are borrowed and may stay null. A test that points them to a local object must
    // see to it that the HUD no longer uses it when the object goes.
    CMainEquipPanel* carousel = nullptr;
    CMainItemBar* strip = nullptr;
    std::vector<int> stripCountsAtRefresh;
};

// Counts the refills in place of doing them.
class CountingCarousel : public CMainEquipPanel {
public:
    void UpdateCarousel() override { ++carousels; }
    int carousels = 0;
};

// Keeps weather and map id of each change in order and leaves the base class out, so no
// environment is really switched.
class RecordingEnvironment : public CEnvironmentMng {
public:
    void ChangeEnvironment(int32_t weather, const FARMMAIN::CalendarRecord&, int32_t mapId) override
    {
        changes.push_back({weather, mapId});
    }
    void Update(float) override { ++updates; }
    std::vector<std::pair<int32_t, int32_t>> changes;
    int updates = 0;
};

// Counts updates and hides without running the base class.
class CountingMark : public CAutoSavingScene {
public:
    void Update(float) override { ++updates; }
    void Hide() override { ++leaves; }
    int updates = 0;
    int leaves = 0;
};
class OverlayTask : public pel::CTask {};
// A global, because the factory registered for id 2000 captures nothing. The fixture's constructor
// sets it back to 0 for each test.
int g_overlaysMade = 0;

// The constructor prepares the surroundings but no game, so a test can still fill slots or install
// its own HUD before Start. The managers declared as members exist before the constructor's body
// runs and outlive the destructor's body.
class MainGameTest : public ::testing::Test {
protected:
    MainGameTest()
    {
        // The script table is loaded from a data file built from an empty list, so no script
        // content takes part in these tests.
        const std::vector<uint8_t> empty = escript::BuildDataFile({});
        ScriptTable::Load(empty.data(), empty.size());
        // The task manager makes tasks by id through these factories, so they must be set before a
        // game asks for a scene.
        pel::CTaskMng::SetTaskFactory(&pel::CreateSceneTask);
        pel::CTaskMng::SetTaskFactoryWithParam(&pel::CreateSceneTaskWithParam);
        pel::RegisterSceneTask(CMainGameTask::kIncomeTaskId, []() -> pel::CTask* { return new IncomeTask(); });
        pel::RegisterSceneTask(2000, []() -> pel::CTask* {
            ++g_overlaysMade;
            return new OverlayTask();
        });
        g_overlaysMade = 0;
        chara = new RecordingCharaMng();
        CreateRenderManager();
    }
    ~MainGameTest() override
    {
        // The game goes first, while the managers its destructor works with still exist.
        game.reset();
        CTaskBG::SetInstance(nullptr);
        delete CShadowMap::GetInstance();
        // Deletes the current instance and not `chara`: destroying a game puts another character
        // manager in its place, after which `chara` may no longer be used.
        delete CCharaMng::GetInstance();
        delete CRenderManager::GetInstance();
        DeleteStarManager();
        pel::UnregisterSceneTask(CMainGameTask::kIncomeTaskId);
        pel::UnregisterSceneTask(2000);
        pel::CTaskMng::SetTaskFactory(nullptr);
        pel::CTaskMng::SetTaskFactoryWithParam(nullptr);
    }

    // The profile is written first because the constructor reads it. The phase can be checked
    // right after this call, with no frame run.
    void Start(bool newGame, int slot = 0)
    {
        playdata.Profile().newGame = newGame ? 1 : 0;
        playdata.Profile().currentSlot = slot;
        game = std::make_unique<CMainGameTask>();
    }
    // Updates the game directly and not the task list, so tasks the game creates are neither
    // updated nor swept here.
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) game->Update(1.0f / 60.0f);
    }
    bool InPhase(CMainGameTask::Phase phase) const { return game->GetPhase() == phase; }
    // Needs a started game, as `game` is null before Start.
    FARMMAIN::MAP::FarmMainMapManager_Implement& Map() { return *game->GetMapScene()->GetMapManager(); }
    // Press(0) is the release. A frame has to run between the two calls for the game to see the
    // press.
    void Press(uint32_t bits) { peripheral.GetPadState(0)->SetState(0, bits, bits, 0, 0); }

    pel::CTaskMng tasks;
    pel::CPeripheral peripheral;
    CPlaydata playdata;
    RecordingCharaMng* chara = nullptr;
    std::unique_ptr<CMainGameTask> game;
};

using P = CMainGameTask;

TEST_F(MainGameTest, NewGameGoesToTheFieldAfterOneAreaLoad)
{
    // An area load removes the star manager, so finding none after Start shows that one took
    // place. The event tests use the same sign.
    CObjStarMng::Create();
    Start(true);
    EXPECT_TRUE(InPhase(&P::FieldPhase));
    EXPECT_EQ(CObjStarMng::GetInstance(), nullptr);
    EXPECT_EQ(game->GetCurrentStage(), 41);
}

// Without the app system the game makes the shadow map itself and takes it
// away again; one made before it is left alone.
TEST_F(MainGameTest, TheShadowMapTheGameMadeGoesWithItAndAnOlderOneStays)
{
    ASSERT_EQ(CShadowMap::GetInstance(), nullptr);
    Start(true);
    EXPECT_NE(CShadowMap::GetInstance(), nullptr);
    game.reset();
    EXPECT_EQ(CShadowMap::GetInstance(), nullptr);

    // Owned by the test body, so it is gone before the fixture deletes whichever shadow map is
    // current.
    const auto older = std::make_unique<CShadowMap>();
    Start(true);
    EXPECT_EQ(CShadowMap::GetInstance(), older.get());
    game.reset();
    EXPECT_EQ(CShadowMap::GetInstance(), older.get());
}

// The rules read the option, which only the main game sets: from the play
// data when it is built and from the slot a day starts from.
TEST_F(MainGameTest, TheRulesModeComesFromThePlayDataAndTheLoadedSlot)
{
    // The option is global to the process and has to be put back for the tests that follow.
    const int32_t before = FARMMAIN::GetRulesModeOption();
    FARMMAIN::SetRulesModeOption(0);
    playdata.Work().rulesMode = 1;
    Start(true);
    EXPECT_EQ(FARMMAIN::GetRulesModeOption(), 1);

    game.reset();
    // Slot and work data disagree on purpose: the option reads 1 after construction and turns to 0
    // once the slot has been loaded, which tells the two sources apart.
    playdata.Slot(3)->m_flags.rulesMode = 0;
    playdata.Work().rulesMode = 1;
    Start(false, 3);
    EXPECT_EQ(FARMMAIN::GetRulesModeOption(), 1);
    Frames(3);
    EXPECT_EQ(FARMMAIN::GetRulesModeOption(), 0);
    EXPECT_EQ(playdata.Work().rulesMode, 0);
    FARMMAIN::SetRulesModeOption(before);
}

TEST_F(MainGameTest, ContinuedGameStartsTheDayFromStepOne)
{
    Start(false, 3);
    EXPECT_TRUE(InPhase(&P::StartDayPhase));
    // The constructor enters the start of day at step 1, whereas RestartFromSlot enters it at step
    // 0.
    EXPECT_EQ(game->GetWork().step, 1);
    EXPECT_EQ(game->GetLoadSlot(), 3);
    Frames(3);
    EXPECT_TRUE(InPhase(&P::FieldPhase));
    EXPECT_GT(chara->resumes, 0);
}

TEST_F(MainGameTest, StoredDayAdvancesByOneAtConstruction)
{
    // Read before Start, from the same save the game uses. NextDay supplies the expected day, so
    // the check also holds where a plain day + 1 would not, at a season's end.
    FARMMAIN::FarmMainData expected = FARMMAIN::FarmMainData::FromSave();
    const int32_t before = expected.calendar.day;
    Start(false);
    EXPECT_NE(game->GetFarmMainData()->calendar.day, before);
    expected.calendar.NextDay();
    EXPECT_EQ(game->GetFarmMainData()->calendar.day, expected.calendar.day);
}

TEST_F(MainGameTest, RegistersItselfAndTheLinksWhileItLives)
{
    Start(false);
    EXPECT_EQ(CTaskMainGame::GetInstance(), game.get());
    EXPECT_EQ(FARMMAIN::GetLiveGame(), game.get());
    EXPECT_TRUE(FARMMAIN::IsInFieldGame());
    EXPECT_EQ(CRenderManager::GetInstance()->GetPassCount(), CMainGameTask::kRenderKeys.size());
    const uint32_t balance = game->GetFarmMainData()->money.GetBalance();
    // The play data spends through the link into the live record. With a balance of 500 this
    // leaves 400, so the later attempt to spend the full 500 must fail.
    EXPECT_TRUE(playdata.SpendMoney(100));
    EXPECT_EQ(game->GetFarmMainData()->money.GetBalance(), balance - 100);
    EXPECT_FALSE(playdata.SpendMoney(static_cast<int>(balance)));
    SelectSaveSlot(5);
    EXPECT_EQ(game->GetLoadSlot(), 5);
}

TEST_F(MainGameTest, DestructionLeavesNoMainGameBehind)
{
    Start(false);
    // The pad belongs to the fixture's peripheral, so the reference is still good after the game
    // is gone.
    pel::CControllerOld& pad = *peripheral.GetPadState(0);
    game.reset();
    ASSERT_NE(CCharaMng::GetInstance(), nullptr);
    // The instance left behind is a plain manager with no player in it, not the recording one this
    // test began with.
    EXPECT_EQ(dynamic_cast<RecordingCharaMng*>(CCharaMng::GetInstance()), nullptr);
    EXPECT_EQ(CCharaMng::GetInstance()->CountByKind(CCharaMng::kTypePlayer), 0);
    EXPECT_EQ(CRenderManager::GetInstance()->GetPassCount(), 0u);
    // The system keys hold 0xF001 as a pad binding and nothing else of the two.
    EXPECT_EQ(pad.RemoveKeyCallback(CMainGameTask::kPointerBindingA), 0);
    EXPECT_EQ(pad.RemoveKeyCallback(CMainGameTask::kPointerBindingB), 0);
    EXPECT_EQ(pad.RemovePadCallback(CMainGameTask::kPointerBindingA), 0);
    EXPECT_EQ(pad.RemovePadCallback(CMainGameTask::kPointerBindingB), 1);
    EXPECT_EQ(CTaskMainGame::GetInstance(), nullptr);
    EXPECT_EQ(FARMMAIN::GetLiveGame(), nullptr);
    const pel::PlaydataLinks& links = pel::GetPlaydataLinks();
    EXPECT_EQ(links.getMoney, nullptr);
    EXPECT_EQ(links.spendMoney, nullptr);
    EXPECT_EQ(links.earnMoney, nullptr);
    // Called with no main game alive; the test asks just that they return.
    PlayMapObjectAnimation(0, 1);
    ShowMapObjectBalloon(0, 1, 0);
}

TEST_F(MainGameTest, ACursorOptionChangeReloadsTheCursorModelsAtOnce)
{
    Start(false);
    CCharaMng* mng = CCharaMng::GetInstance();
    ASSERT_NE(mng, nullptr);
    // The order shows that a reload replaces the models: option 1 after option 2 gives 4 + 84 + 4
    // = 92 and not 100, and option 0 empties the list and turns the cursor off.
    const struct {
        int option;
        bool enabled;
        size_t models;
    } rows[] = {{2, true, 8u}, {1, true, 4u + 84u + 4u}, {0, false, 0u}};
    for (const auto& r : rows) {
        // No frame runs before the checks, so the reload has to happen inside this call, through
        // the loadCursorModels link.
        playdata.Options().SetCharaOption(r.option);
        EXPECT_EQ(mng->IsCursorEnabled(), r.enabled) << r.option;
        EXPECT_EQ(mng->GetCursorModels().size(), r.models) << r.option;
    }
    game.reset();
    EXPECT_EQ(pel::GetPlaydataLinks().loadCursorModels, nullptr);
}

TEST_F(MainGameTest, SetupPreparesCamerasEffectsAndResidentScenes)
{
    Start(true);
    CFieldCamera* field = game->GetFieldCamera();
    EXPECT_EQ(pel::currentUICamera, field);
    EXPECT_FLOAT_EQ(field->m_far, 250.0f);
    EXPECT_FLOAT_EQ(field->m_fov, 30.0f);
    EXPECT_FLOAT_EQ(field->GetDistance(), 156.0f);
    EXPECT_FLOAT_EQ(game->GetDebugCamera().m_far, 1500.0f);
    EXPECT_FLOAT_EQ(game->GetUICamera()->m_zoom, 100.0f);
    // The set-up's fixed light is replaced by the hour's at the first area load.
    EXPECT_FALSE(field->m_lightDirection.isApprox(Eigen::Vector3f(-200, 500, 300).normalized()));
    EXPECT_TRUE(field->m_lightDirection.isApprox(game->GetLightDirection()));
    ASSERT_EQ(game->GetEffectManagers().size(), 1u);
    // The list of effect managers owns the common one, and GetCommonEffectMng hands out a plain
    // pointer to its first entry.
    EXPECT_EQ(game->GetEffectManagers()[0].get(), game->GetCommonEffectMng());
    EXPECT_EQ(game->GetCommonEffectMng()->m_camera, field);
    EXPECT_TRUE(IsEffectSystemReady());
    EXPECT_NE(CShadowMap::GetInstance(), nullptr);
    EXPECT_NE(CMenuScene::GetInstance(), nullptr);
    EXPECT_NE(CAutoSavingScene::GetInstance(), nullptr);
    EXPECT_NE(CEnvSoundMng::GetInstance(), nullptr);
    ASSERT_NE(game->GetGroundPlane(), nullptr);
    EXPECT_TRUE(game->GetGroundPlane()->m_root.m_scale.isApprox(Eigen::Vector3f(100, 0, 100)));

    game.reset();
    // The pointer led to the game's own field camera, so it must go back to the default before
    // that camera is destroyed.
    EXPECT_EQ(pel::currentUICamera, &pel::defaultUICamera);
    EXPECT_TRUE(CEffectMng::GetManagers().empty());
    EXPECT_FALSE(IsEffectSystemReady());
    EXPECT_EQ(CMenuScene::GetInstance(), nullptr);
    EXPECT_EQ(CAutoSavingScene::GetInstance(), nullptr);
    EXPECT_EQ(CEnvSoundMng::GetInstance(), nullptr);
}

TEST_F(MainGameTest, CommonEffectsLoadTheModelsTheArchivesHold)
{
    pel::CreateArcMng();
    pel::tools::ArcBuilder b;
    // The file lists two models, but the archive has data for the second alone.
    ASSERT_TRUE(b.AddData(CMainGameTask::kCommonEffectFile, 0, EffectFile({"fx_missing", "fx_spark"})));
    ASSERT_TRUE(b.AddData("fx_spark.zem", 0, std::vector<uint8_t>(16, 1)));
    {
        // The scope sets the order of destruction: the game goes first, then the archive, then the
        // archive manager below.
        MainGameArc arc(b.Build());
        ASSERT_TRUE(arc.IsLoaded());
        Start(true);
        const CEffectMng* common = game->GetCommonEffectMng();
        ASSERT_NE(common, nullptr);
        // The missing model leaves no gap: fx_spark is second in the file but gets index 0. Its
        // archive name is the listed one with ".zem" added.
        ASSERT_EQ(common->m_models.size(), 1u);
        EXPECT_EQ(common->m_models[0]->GetName(), "fx_spark.zem");
        EXPECT_EQ(common->m_models[0]->GetIndex(), 0);
        EXPECT_EQ(common->m_models[0]->GetImage().size(), 16u);
        game.reset();
    }
    delete pel::CArcMng::GetInstance();
}

TEST_F(MainGameTest, StageModelEffectsRunInTheCommonManagerWhileTheGameLives)
{
    const maingametest::CommonEffects effects({"fx_smoke"});
    Start(true);
    CEffectMng* common = game->GetCommonEffectMng();
    ASSERT_NE(common, nullptr);
    // Counts are taken relative to this, so effects the set-up may have started don't matter.
    const size_t before = common->GetLiveEffects().size();

    CBgModel model;
    CBgModel other;
    const Eigen::Vector3f at(1.0f, 2.0f, 3.0f);
    StartAttachedEffect(model, "fx_smoke", &at);
    // A name the file doesn't hold attaches nothing and is no error. Leaving out the position is
    // allowed too, as the next call shows.
    StartAttachedEffect(model, "fx_missing", nullptr);
    StartAttachedEffect(other, "fx_smoke", nullptr);
    ASSERT_EQ(model.attachedEffects.size(), 1u);
    ASSERT_EQ(other.attachedEffects.size(), 1u);
    pel::CTPeater* smoke = model.attachedEffects[0];
    // The file's effects set no life: they would end after their first frame.
    smoke->SetLife(-1);
    other.attachedEffects[0]->SetLife(-1);
    EXPECT_EQ(common->GetLiveEffects().size(), before + 2);
    EXPECT_EQ(smoke->sceneModel, &model);
    EXPECT_EQ(smoke->basePosition, at);

    const float rgb[3] = {0.5f, 0.25f, 1.0f};
    CMainGameTask::TintStageEffect(smoke, rgb, 0);
    EXPECT_FLOAT_EQ(smoke->colour.g, 0.25f);
    EXPECT_EQ(smoke->visible, 0);
    // The tint belongs to the one instance: the other model's effect of the same name keeps its
    // green at 1.
    EXPECT_FLOAT_EQ(other.attachedEffects[0]->colour.g, 1.0f);
    // Passing -1 leaves the visible flag as the earlier call set it, here 0.
    CMainGameTask::TintStageEffect(smoke, rgb, -1);
    EXPECT_EQ(smoke->visible, 0);

    model.StopAttachedEffects();
    EXPECT_TRUE(model.attachedEffects.empty());
    // Stopping marks the instance as finished and detaches it from the model. The manager lets go
    // of it at the next UpdateEffects, which takes the count from before + 2 to before + 1.
    EXPECT_EQ(smoke->finished, 1);
    EXPECT_EQ(other.attachedEffects[0]->finished, 0);
    UpdateEffects(1.0f);
    EXPECT_EQ(common->GetLiveEffects().size(), before + 1);
    // An instance the manager has ended is not written to.
    model.AttachEffect(smoke);
    model.StopAttachedEffects();
    EXPECT_EQ(other.attachedEffects[0]->finished, 0);

    // Must come before `effects` leaves scope, as the game holds effects loaded from that archive.
    // With the common manager gone, starting an effect attaches nothing.
    game.reset();
    StartAttachedEffect(model, "fx_smoke", nullptr);
    EXPECT_TRUE(model.attachedEffects.empty());
}

TEST_F(MainGameTest, ContinuedGameLoadsItsSlot)
{
    CSaveModel& slot = *playdata.Slot(4);
    slot.FarmMain().money.Earn(4321);
    // This byte of the slot comes back as the field camera's requested mode, 2.
    slot.m_reserved[0] = 2;
    // Passes the slot through the save conversion, so the expected balance has whatever that step
    // does to the money.
    const uint32_t expected = FARMMAIN::FarmMainData::FromSaveCopy(slot.FarmMain()).money.GetBalance();
    Start(false, 4);
    // Construction has not read the slot yet; the balance changes during the start of day.
    EXPECT_NE(game->GetFarmMainData()->money.GetBalance(), expected);
    Frames(3);
    EXPECT_TRUE(InPhase(&P::FieldPhase));
    EXPECT_EQ(game->GetFarmMainData()->money.GetBalance(), expected);
    EXPECT_EQ(game->GetFieldCamera()->m_requestedMode, 2);
    // Script variable 2 holds the stage being shown, which must agree with the game's own.
    EXPECT_EQ(pel::ScriptGlobalVars[2], game->GetCurrentStage());
}

// Every game is entered as a new one from the profile; the start of a
// continued game's day then plays the slot's record.
TEST_F(MainGameTest, AContinuedGameIsEnteredAsNewThenPlaysItsSlot)
{
    // Two different names tell the sources apart: the profile's shows after construction, the
    // slot's after the start of day.
    playdata.Profile().playerName.Set(u"Ada");
    playdata.Slot(4)->FarmMain().player.name.Set(u"Bea");
    Start(false, 4);
    ASSERT_NE(FARMMAIN::FarmMain::GetInstance(), nullptr);
    EXPECT_TRUE(FARMMAIN::FarmMain::GetInstance()->IsNewGame());
    EXPECT_EQ(FARMMAIN::FarmMain::GetInstance()->GetFarmMainData(), game->GetFarmMainData());
    EXPECT_EQ(game->GetFarmMainData()->player.GetName(), u"Ada");
    Frames(3);
    ASSERT_TRUE(InPhase(&P::FieldPhase));
    EXPECT_FALSE(FARMMAIN::FarmMain::GetInstance()->IsNewGame());
    EXPECT_EQ(game->GetFarmMainData()->player.GetName(), u"Bea");
}

TEST_F(MainGameTest, SlotWithTheDayStartFlagRunsTheEventPassOnce)
{
    CSaveModel& slot = *playdata.Slot(4);
    // Writes into the slot's record through a temporary wrapper, so the variables are already
    // pending when the slot is loaded.
    FARMMAIN::cPlayerFarm(&slot.FarmMain()).SetVar(97, 1);
    FARMMAIN::cPlayerFarm(&slot.FarmMain()).SetVar(99, 1);
    // This flag asks for the event pass. It reads 0 at the end, so the request has been used up.
    slot.FarmMain().SetDayFlag();
    Start(false, 4);
    Frames(3);
    ASSERT_TRUE(InPhase(&P::FieldPhase));
    FARMMAIN::cPlayerFarm& vars = FARMMAIN::FarmMain::GetInstance()->GetPlayer();
    EXPECT_EQ(vars.GetVar(97), 2);
    EXPECT_EQ(vars.GetVar(99), 2);
    EXPECT_EQ(game->GetFarmMainData()->dayFlag, 0);
}

TEST_F(MainGameTest, AreaLoadShowsTheMineFloorAndSendsTheMarkAway)
{
    // Both are created before Start, so the game works with them. It also deletes them, which is
    // why the test doesn't.
    auto* hud = new RecordingHud();
    auto* mark = new CountingMark();
    Start(true);
    EXPECT_EQ(mark->leaves, 2) << "once at the set-up, once at the area load";
    // Outside the mine the area load still makes the call, with floor 1 and the panel hidden.
    EXPECT_EQ(hud->mineFloor, 1);
    EXPECT_FALSE(hud->mineVisible);
    Frames(2);
    EXPECT_EQ(mark->updates, 2);
}

TEST_F(MainGameTest, TheSetupMakesTheHudAndTheAreaLoadSetsItsFloorPanel)
{
    Start(true);
    CMainScene* hud = CMainScene::GetInstance();
    ASSERT_NE(hud, nullptr);
    CMainUnderPanel* under = hud->GetUnderPanel();
    ASSERT_NE(under, nullptr);
    // The shown floors count from the map before each range: 62 - 61 = 1, 100 - 61 = 39 and 316 -
    // 61 = 255, then 318 - 317 = 1 and 572 - 317 = 255. The maps just outside both ranges hide the
    // panel and report floor 1.
    const struct {
        int32_t mapId;
        bool shown;
        int32_t floor;
    } cases[] = {{61, false, 1},  {62, true, 1},    {316, true, 255}, {317, false, 1},
                 {318, true, 1},  {572, true, 255}, {573, false, 1},  {60, false, 1},
                 {0, false, 1},   {100, true, 39}};
    for (const auto& c : cases) {
        Map().ChangeMap({c.mapId, 400.0f, 300.0f, 0}, false);
        // A map change may settle on another map than the one asked for, and then the expected
        // floor would mean nothing.
        ASSERT_EQ(Map().GetMapId(), c.mapId);
        game->LoadArea(true, false);
        EXPECT_EQ(under->shown, c.shown) << c.mapId;
        EXPECT_EQ(under->GetFloor(), c.floor) << c.mapId;
    }
    // The free-play phase copies the field clock into the date panel.
    Map().ChangeMap({2, 400.0f, 300.0f, 0}, false);
    game->LoadArea(true, false);
    game->ChangePhase(&P::FieldPhase);
    FARMMAIN::FarmMainData& data = *game->GetFarmMainData();
    data.calendar.season = FARMMAIN::kWinter;
    data.calendar.day = 20;
    Frames(1);
    EXPECT_EQ(hud->GetSeasonPanel()->GetDate().season, FARMMAIN::kWinter);
    EXPECT_EQ(hud->GetSeasonPanel()->GetDate().day, 20);
    game.reset();
    EXPECT_EQ(CMainScene::GetInstance(), nullptr) << "the main game deletes its HUD";
}

TEST_F(MainGameTest, EveryCloseOfTheConversationShowsTheHud)
{
    auto* hud = new RecordingHud();
    Start(true);
    CAdvScene* talk = CAdvScene::GetInstance();
    ASSERT_NE(talk, nullptr);
    // Taken after Start, so the times the set-up shows the HUD are not counted.
    const int before = hud->shows;
    talk->OpenImmediate();
    talk->CloseImmediately();
    EXPECT_EQ(hud->shows, before + 1);
    talk->OpenImmediate();
    talk->Close();
    // Close works in steps, unlike CloseImmediately, so the conversation needs a few updates
    // before it has closed and the HUD is shown.
    for (int n = 0; n < 4; ++n) talk->Update(1.0f / 60.0f);
    EXPECT_EQ(hud->shows, before + 2) << "the stepped close too";

    game.reset();
    // No game is there to own this HUD and conversation, so the test deletes both itself.
    auto* later = new RecordingHud();
    auto* again = new CAdvScene();
    again->OpenImmediate();
    again->CloseImmediately();
    EXPECT_EQ(later->shows, 0) << "the hook goes with the game";
    delete again;
    delete later;
}

TEST_F(MainGameTest, SetupRefillsTheCarouselOfTheHud)
{
    CountingCarousel carousel;
    auto* hud = new RecordingHud();
    hud->carousel = &carousel;
    Start(true);
    EXPECT_EQ(carousel.carousels, 1);
    // The HUD points to the local carousel, so it has to go, together with the game, before the
    // carousel does.
    game.reset();
}

TEST_F(MainGameTest, EnvironmentFollowsTheMapAndTheWeather)
{
    auto* environment = new RecordingEnvironment();
    // The game takes this object over and deletes it, as the null instance at the end shows.
    CEnvironmentMng::SetInstance(environment);
    Start(true);
    ASSERT_EQ(environment->changes.size(), 1u);
    const int32_t mapId = Map().GetMapId();
    // Maps 46 and 47 have the fixed weather 0, 48 has 1 and 49 has 2. Elsewhere today's weather
    // applies.
    const int32_t special = mapId == 46 || mapId == 47 ? 0 : mapId == 48 ? 1 : mapId == 49 ? 2 : -1;
    EXPECT_EQ(environment->changes[0].first, special >= 0 ? special : game->GetFarmMainData()->weatherToday);
    EXPECT_EQ(environment->changes[0].second, mapId);
    // The three frames fall inside an area change with the iris, so the updates are shown to go on
    // outside the field phase as well.
    game->RequestAreaChange(7, 1, false);
    Frames(3);
    EXPECT_EQ(environment->updates, 3);
    game.reset();
    EXPECT_EQ(CEnvironmentMng::GetInstance(), nullptr);
}

TEST_F(MainGameTest, AreaLoadPlaysTheAreaMusicAndLightsTheFieldCamera)
{
    Start(true);
    EXPECT_NE(game->SelectAreaBgm(), 0);
    EXPECT_EQ(game->GetMusicId(), game->SelectAreaBgm());
    EXPECT_TRUE(game->GetFieldCamera()->m_lightDirection.isApprox(game->GetLightDirection()));
    // Asks for a fade-out first, so the area load has to bring the area's music back as the
    // current one.
    game->FadeOutBgm(0.5f);
    game->RequestAreaChange(7, 0, false);
    Frames(1);
    EXPECT_EQ(game->GetMusicId(), game->SelectAreaBgm());
}

TEST_F(MainGameTest, AreaChangeToTheShownStageNeedsForce)
{
    Start(true);
    // A new game shows stage 41, so this request changes nothing. With the force flag the same
    // request goes through.
    game->RequestAreaChange(41, 0, false);
    EXPECT_TRUE(InPhase(&P::FieldPhase));
    game->RequestAreaChange(41, 0, true);
    EXPECT_TRUE(InPhase(&P::AreaChangePhase));
}

TEST_F(MainGameTest, QuickAreaChangeCompletesInOneFrame)
{
    Start(true);
    // The second argument 0 means no iris, so a single frame loads the area and returns to the
    // field. Passing 1 takes the slow way.
    game->RequestAreaChange(7, 0, false);
    const int resumes = chara->resumes;
    Frames(1);
    EXPECT_TRUE(InPhase(&P::FieldPhase));
    EXPECT_EQ(chara->resumes, resumes + 1);
    // The map change settles the stage from the map and the season, so the
    // shown stage is the one of the requested map, not always the request.
    EXPECT_EQ(pel::ScriptGlobalVars[2], game->GetCurrentStage());
    EXPECT_EQ(GetMapGroup(game->GetCurrentStage()), GetMapGroup(7));
}

TEST_F(MainGameTest, AnAfterAreaChangeCallKeepsTheCharactersPausedUntilItAnswersTrueThenGoes)
{
    Start(true);
    for (const bool iris : {false, true}) {
        SCOPED_TRACE(iris ? "with the iris" : "at once");
        bool ready = false;
        int calls = 0;
        // The call wakes the characters itself when it answers true. The single resume counted
        // below is therefore its own, and the game must not add another.
        game->SetAfterAreaChange([&] {
            ++calls;
            if (!ready) return false;
            chara->ResumeAll();
            return true;
        });
        const scenedata::Pose at{10.0f, 0.0f, 20.0f, 0.5f};
        game->RequestAreaChange(7, &at, iris, true);
        const int resumes = chara->resumes;
        // The iris test needs 20 frames for a whole change, so 40 bring both rounds to the point
        // where the call holds up the game.
        Frames(40);
        EXPECT_TRUE(InPhase(&P::AreaChangePhase));
        EXPECT_EQ(chara->resumes, resumes) << "no character wakes before the call";
        EXPECT_GT(calls, 0);
        const int waiting = calls;
        Frames(1);
        EXPECT_EQ(calls, waiting + 1) << "once a frame";
        ready = true;
        Frames(1);
        EXPECT_TRUE(InPhase(&P::FieldPhase));
        EXPECT_EQ(chara->resumes, resumes + 1);
        EXPECT_FALSE(game->HasAfterAreaChange());
        Frames(2);
        // One call for the frame that still waited and one for the answer make 2; the two further
        // frames add none.
        EXPECT_EQ(calls, waiting + 2) << "dropped once it answered true";
    }
}

TEST_F(MainGameTest, IrisRisesHoldsReloadsAndOpens)
{
    Start(true);
    game->RequestAreaChange(7, 1, false);
    // The level rises by 0.0625 a frame and stands at 0.5625 after nine. The tenth frame goes
    // straight to 1 and not to 0.625.
    Frames(9);
    EXPECT_FLOAT_EQ(game->GetTransitionLevel(), 9 * 0.0625f);
    Frames(1);
    EXPECT_FLOAT_EQ(game->GetTransitionLevel(), 1.0f);
    Frames(2);
    EXPECT_FLOAT_EQ(game->GetTransitionLevel(), 1.0f);
    EXPECT_EQ(game->GetWork().step, 10);
    Frames(1);
    // The opening starts from 0.5, not from 1: this first frame gives 0.4375, six more leave
    // 0.0625, and the next one reaches 0 and returns to the field.
    EXPECT_FLOAT_EQ(game->GetTransitionLevel(), 0.5f - 0.0625f);
    Frames(6);
    EXPECT_TRUE(InPhase(&P::AreaChangePhase));
    Frames(1);
    EXPECT_TRUE(InPhase(&P::FieldPhase));
    EXPECT_FLOAT_EQ(game->GetTransitionLevel(), 0.0f);
}

TEST_F(MainGameTest, BedSleepsWaitsAndRestartsTheMusic)
{
    Start(true);
    // The fixture's character manager has no player of its own accord, and the sleep is tested
    // with one present.
    charatest::SpawnPlayer(chara);
    game->SetBgm(9);
    game->ChangePhase(&P::BedPhase);
    Frames(1);
    Press(0x800);
    Frames(1);
    Press(0);
    Frames(1); // the choice
    EXPECT_EQ(game->GetWork().step, 10);
    // The level stays at 0 for 47 frames after the choice and first rises in the 48th; 69 more
    // lead to step 12.
    Frames(47);
    EXPECT_FLOAT_EQ(game->GetTransitionLevel(), 0.0f);
    EXPECT_EQ(game->GetIrisEase(), 14);
    Frames(1);
    EXPECT_GT(game->GetTransitionLevel(), 0.0f);
    Frames(69);
    EXPECT_EQ(game->GetWork().step, 12);
    Frames(1); // the night, with the income report
    EXPECT_TRUE(pel::CTaskMng::ExistsTask(CMainGameTask::kIncomeTaskId));
    Frames(2);
    EXPECT_EQ(game->GetWork().step, 13);
    // Killing a task leaves it in the list until a sweep. Frames doesn't run the list, so the
    // sweep is made by hand, and then the game's wait at step 13 can end.
    pel::CTaskMng::KillTaskById(CMainGameTask::kIncomeTaskId);
    pel::CTaskMng::Sweep();
    Frames(2);
    EXPECT_EQ(game->GetWork().step, 16);
    // Step 16 holds for 61 frames and moves on in the 62nd.
    Frames(61);
    EXPECT_EQ(game->GetWork().step, 16);
    Frames(1);
    EXPECT_EQ(game->GetWork().step, 17);
    EXPECT_TRUE(game->GetMapScene()->GetMapManager() != nullptr);
    Frames(60);
    EXPECT_TRUE(InPhase(&P::FieldPhase));
}

// The main game with the registered income report over the live record.
class IncomeReportTest : public MainGameTest {
protected:
    IncomeReportTest()
    {
        // Runs after the base fixture has registered its empty task under the same id, so the game
        // gets the real report.
        CIncomeScene::RegisterSceneTask();
        SetGameStateView(&view);
    }
    // `view` is destroyed before the base fixture lets the game go, so its pointer must be
    // withdrawn here.
    ~IncomeReportTest() override { SetGameStateView(nullptr); }
    // Frames of the game and of the task list.
    void Both(int n)
    {
        // The sweep comes last, so a report that ends in this frame is gone when the game looks
        // for it in the next.
        for (int i = 0; i < n; ++i) {
            game->Update(1.0f / 60.0f);
            pel::CTaskMng::UpdateAll(1.0f / 60.0f);
            pel::CTaskMng::Sweep();
        }
    }
    CIncomeScene* Report() const
    {
        // Null both when no task has the id and when the task is of another class.
        return dynamic_cast<CIncomeScene*>(pel::CTaskMng::FindTask(CMainGameTask::kIncomeTaskId));
    }
    FARMMAIN::LiveGameStateView view;
};

TEST_F(IncomeReportTest, BedWaitsForTheReportToClose)
{
    Start(true);
    charatest::SpawnPlayer(chara);
    const uint32_t amounts[5] = {100, 0, 5, 999, 1000};
    game->GetFarmMainData()->money.AddShipmentReport(false, amounts);
    game->ChangePhase(&P::BedPhase);
    Frames(1);
    Press(0x800);
    Frames(1);
    Press(0);
    // The same timing as in the plain bed test: one frame for the choice, 48 until the iris moves
    // and 69 to step 12.
    Frames(1 + 48 + 69);
    ASSERT_EQ(game->GetWork().step, 12);
    Frames(1);
    CIncomeScene* report = Report();
    ASSERT_NE(report, nullptr) << "the registered report";
    Both(1);
    ASSERT_TRUE(report->HasTree()) << "a report was pending";
    // Opening the report uses up the record: the pending mark is cleared and the amount 1000 at
    // index 4 is back to 0.
    EXPECT_FALSE(game->GetFarmMainData()->money.IsReportPending());
    EXPECT_EQ(game->GetFarmMainData()->money.GetShipmentReport(4), 0u);
    Both(200);
    ASSERT_TRUE(report->GetReport()->IsFinished());
    EXPECT_EQ(game->GetWork().step, 13) << "waiting while it runs";
    Press(0x800);
    Both(1);
    Press(0);
    Both(25);
    EXPECT_FALSE(pel::CTaskMng::ExistsTask(CMainGameTask::kIncomeTaskId));
    // The game runs before the task list within a frame, so it needs one more frame to notice that
    // the report has gone.
    Both(1);
    EXPECT_EQ(game->GetWork().step, 16) << "goes on once it has closed";
}

TEST_F(IncomeReportTest, SubSceneWaitGoesOnAtOnceWithoutAReport)
{
    Start(true);
    game->GetFarmMainData()->money.ClearReportPending();
    game->ChangePhase(&P::SubSceneWaitPhase);
    // Frames and not Both: the report has been created but not updated, so the busy state can be
    // seen before the report ends itself.
    Frames(1);
    EXPECT_TRUE(game->IsSubSceneBusy());
    ASSERT_NE(Report(), nullptr);
    Both(1);
    EXPECT_FALSE(pel::CTaskMng::ExistsTask(CMainGameTask::kIncomeTaskId)) << "nothing to report";
    Both(1);
    EXPECT_FALSE(game->IsSubSceneBusy());
}

TEST_F(MainGameTest, BedWakesAtTheStagePointOrTheDefault)
{
    namespace sw = pel::scenew;
    // Scene points are stored in tenths and degrees: (2, 1, 3) with 90 becomes (20, 10, 30) with a
    // yaw of about 1.5708. Without stage data the default (150, 0, 100) with yaw 0 is used.
    const std::vector<uint8_t> file = sw::SceneData(
        {sw::Chunk{"POIR", {sw::Name("GetUpPos0"), sw::Value(sw::PointPayload(2, 1, 3, 90))}, std::nullopt}});
    CTaskBG bg;
    ASSERT_TRUE(bg.ParseSceneData(file));
    const struct {
        CTaskBG* bg;
        float x, y, z, yaw;
    } cases[] = {{nullptr, 150, 0, 100, 0}, {&bg, 20, 10, 30, 1.5707963f}};
    for (const auto& c : cases) {
        Start(true);
        CTaskBG::SetInstance(c.bg);
        charatest::SpawnPlayer(chara);
        game->ChangePhase(&P::BedPhase);
        Frames(1);
        Press(0x800);
        Frames(1);
        Press(0);
        Frames(1);
        // The arrival is already set in the frame of the choice, long before the night is over.
        const PlayerArrival wake = GetPlayerPosition();
        EXPECT_TRUE(wake.valid);
        EXPECT_EQ(wake.kind, 2);
        EXPECT_FLOAT_EQ(wake.x, c.x);
        EXPECT_FLOAT_EQ(wake.y, c.y);
        EXPECT_FLOAT_EQ(wake.z, c.z);
        EXPECT_NEAR(wake.yaw, c.yaw, 1e-5f);
            game.reset();
        // The ended game leaves a plain character manager behind. The next round needs a recording
        // one, and `chara` must point to a live object again.
        delete CCharaMng::GetInstance();
        chara = new RecordingCharaMng();
        // `bg` is local, so it must not stay registered when the test ends.
        CTaskBG::SetInstance(nullptr);
    }
}

TEST_F(MainGameTest, BedCancelReturnsToFreePlay)
{
    Start(true);
    game->SetBgm(9);
    game->ChangePhase(&P::BedPhase);
    Frames(1);
    Press(0x40);
    Frames(1);
    // counterB holds the choice in the bed menu, which this press has moved to 1.
    EXPECT_EQ(game->GetWork().counterB, 1);
    Press(0x400);
    Frames(1);
    Press(0);
    Frames(2);
    EXPECT_TRUE(InPhase(&P::FieldPhase));
    EXPECT_FLOAT_EQ(game->GetTransitionLevel(), 0.0f);
    // An area load would have set the area's own music. The 9 set beforehand is still there, so
    // leaving the bed reloads nothing.
    EXPECT_EQ(game->GetMusicId(), 9);
}

TEST_F(MainGameTest, EventEndedByItselfKeepsTheArea)
{
    Start(true);
    // With the map unfrozen the event phase ends by itself. The star manager, made after the phase
    // began, survives, so no area was loaded.
    Map().Unfreeze();
    game->EnterEventPhase(1);
    CObjStarMng::Create();
    Frames(3);
    EXPECT_TRUE(InPhase(&P::FieldPhase));
    EXPECT_NE(CObjStarMng::GetInstance(), nullptr);
}

TEST_F(MainGameTest, EventEndedFromOutsideReloads)
{
    Start(true);
    // A frozen map keeps the event going until EndEventPhase. This way out does reload the area,
    // which removes the star manager.
    Map().Freeze();
    game->EnterEventPhase(1);
    Frames(2);
    EXPECT_TRUE(game->IsInEventPhase());
    CObjStarMng::Create();
    game->EndEventPhase();
    Frames(1);
    EXPECT_TRUE(InPhase(&P::FieldPhase));
    EXPECT_EQ(CObjStarMng::GetInstance(), nullptr);
}

TEST_F(MainGameTest, OverlayMadeByTheCallerIsNotMadeAgain)
{
    Start(true);
    // The third argument makes the scene at once and returns it, before any frame. The fade must
    // not make a second one later, and it stays at step 2 while the scene's task exists.
    EXPECT_NE(game->OpenSceneWithFade(2000, 0, true, true), nullptr);
    EXPECT_EQ(g_overlaysMade, 1);
    Frames(20);
    EXPECT_EQ(g_overlaysMade, 1);
    EXPECT_EQ(game->GetWork().step, 2);
}

TEST_F(MainGameTest, TheHudOpensItsSceneThroughTheOverlayFadeLink)
{
    Start(true);
    const auto open = GetUiSceneLinks().openSceneWithFade;
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open(2000, 0, true));
    EXPECT_TRUE(InPhase(&P::OverlaySceneFadePhase));
    // The scene already exists before the first frame; the 20 frames that follow must not make
    // another.
    EXPECT_EQ(g_overlaysMade, 1);
    Frames(20);
    EXPECT_EQ(g_overlaysMade, 1);
    game.reset();
    EXPECT_EQ(GetUiSceneLinks().openSceneWithFade, nullptr);
}

TEST_F(MainGameTest, UnknownOverlayFadesStraightBack)
{
    Start(true);
    const CTaskMainGame& seam = *game;
    EXPECT_FALSE(seam.IsInOverlaySceneFadePhase());
    // Nothing is registered for 4242, so no task is made and the fade has nothing to wait for. Ten
    // frames bring it to 0.6, one finds no scene, and ten more lead back to the field.
    game->OpenSceneWithFade(4242, 0, false, true);
    EXPECT_TRUE(seam.IsInOverlaySceneFadePhase());
    Frames(10);
    EXPECT_EQ(game->GetWork().step, 2);
    EXPECT_FLOAT_EQ(game->GetWork().overlayFade, 0.6f);
    Frames(1);
    EXPECT_EQ(game->GetWork().step, 10);
    Frames(10);
    EXPECT_TRUE(InPhase(&P::FieldPhase));
    EXPECT_FALSE(seam.IsInOverlaySceneFadePhase());
    EXPECT_EQ(pel::CTaskMng::GetTaskCount(), 0u);
}

TEST_F(MainGameTest, StepFadeLowersTheOverlayFade)
{
    Start(true);
    game->GetWork().overlayFade = 0.1f;
    // Returns the value before lowering it: 0.1, then 0.0375. The next step would give -0.025 and
    // is held at 0.
    EXPECT_FLOAT_EQ(game->StepFade(), 0.1f);
    EXPECT_FLOAT_EQ(game->StepFade(), 0.1f - 0.0625f);
    EXPECT_FLOAT_EQ(game->StepFade(), 0.0f);
}

TEST_F(MainGameTest, RestartFromSlotBeginsTheDayAgain)
{
    Start(true);
    // A leftover value that the restart has to clear.
    game->GetWork().counterA = 5;
    game->RestartFromSlot();
    EXPECT_TRUE(InPhase(&P::StartDayPhase));
    EXPECT_EQ(game->GetWork().step, 0);
    EXPECT_EQ(game->GetWork().counterA, 0);
}

TEST_F(MainGameTest, EndOfGameKillsTheTask)
{
    pel::RegisterSceneTask(CMainGameTask::kTaskId, &CMainGameTask::Construct);
    playdata.Profile().newGame = 1;
    // The task manager owns this game and the fixture's `game` stays null, so the sweep below is
    // what deletes it. `task` must not be used after that.
    auto* task = static_cast<CMainGameTask*>(pel::CTaskMng::CreateTask(CMainGameTask::kTaskId, 99));
    ASSERT_NE(task, nullptr);
    task->RequestEndGame();
    pel::CTaskMng::UpdateAll(1.0f / 60.0f);
    pel::CTaskMng::UpdateAll(1.0f / 60.0f);
    pel::CTaskMng::UpdateAll(1.0f / 60.0f);
    pel::CTaskMng::Sweep();
    EXPECT_FALSE(pel::CTaskMng::ExistsTask(CMainGameTask::kTaskId));
    EXPECT_EQ(CTaskMainGame::GetInstance(), nullptr);
    pel::UnregisterSceneTask(CMainGameTask::kTaskId);
}

TEST_F(MainGameTest, TheOverlayFadeQueuesItsQuadOnlyWhenAskedAndLightsTheStillField)
{
    Start(true);
    game->GetFarmMainData()->calendar.hour = 12;
    game->OpenSceneWithFade(4242, 0, false, true);
    Frames(1);
    ASSERT_EQ(game->GetWork().step, 1);
    ASSERT_FALSE(game->GetFadeQuads().empty());
    // The newest quad carries the fade level of the same frame.
    EXPECT_FLOAT_EQ(game->GetFadeQuads().back(), game->GetWork().overlayFade);
    // Outdoors, where the light turns with the hour.
    const int32_t shown = pel::ScriptGlobalVars[2];
    // This variable is global and says which stage is shown, so the real value is put back before
    // the fade runs on.
    pel::ScriptGlobalVars[2] = 0;
    Frames(1);
    const Eigen::Vector3f noon = game->GetLightDirection();
    game->GetFarmMainData()->calendar.hour = 18;
    Frames(1);
    EXPECT_NE(game->GetLightDirection(), noon) << "the lighting-only step runs while the scene opens";
    pel::ScriptGlobalVars[2] = shown;

    Frames(40);
    ASSERT_TRUE(InPhase(&P::FieldPhase));
    const size_t queued = game->GetFadeQuads().size();
    game->OpenSceneWithFade(4242, 0, false, false);
    Frames(3);
    // The last argument of OpenSceneWithFade asks for the quads. With false the fade still runs,
    // but the list keeps its length.
    EXPECT_EQ(game->GetFadeQuads().size(), queued);
}

TEST_F(MainGameTest, TheMenuFadeAlwaysQueuesItsQuad)
{
    Start(true);
    game->ChangePhase(&P::MenuFadePhase);
    // counterA carries the id of the scene to open and is filled in after the phase has been
    // entered.
    game->GetWork().counterA = 4242;
    Frames(1);
    // One frame is enough to reach step 2 with a full quad of 1, where the overlay fade takes ten
    // frames and stops at 0.6.
    ASSERT_EQ(game->GetWork().step, 2);
    ASSERT_FALSE(game->GetFadeQuads().empty());
    EXPECT_FLOAT_EQ(game->GetFadeQuads().back(), 1.0f);
}

TEST_F(MainGameTest, TheFadeBacksRefreshTheHudItems)
{
    auto* hud = new RecordingHud();
    Start(true);
    const int before = hud->itemRefreshes;
    game->OpenSceneWithFade(4242, 0, false, true);
    // An overlay fade without a scene takes 21 frames there and back, so 30 see it through to the
    // field.
    Frames(30);
    EXPECT_TRUE(InPhase(&P::FieldPhase));
    EXPECT_GT(hud->itemRefreshes, before);
    const int afterOverlay = hud->itemRefreshes;
    game->ChangePhase(&P::MenuFadePhase);
    game->GetWork().counterA = 4242;
    Frames(30);
    EXPECT_TRUE(InPhase(&P::FieldPhase));
    EXPECT_GT(hud->itemRefreshes, afterOverlay);
}

TEST_F(MainGameTest, TheStartOfDayGivesTheStripTheRucksacksSlotsBeforeItsRefresh)
{
    CSaveModel* slot = playdata.Slot(2);
    ASSERT_NE(slot, nullptr);
    slot->FarmMain().player.rucksack.Enlarge();
    ASSERT_EQ(slot->FarmMain().player.rucksack.GetSlotCount(), 16);
    auto* hud = new RecordingHud();
    CMainItemBar strip;
    hud->strip = &strip;
    Start(false, 2);
    Frames(3);
    ASSERT_FALSE(hud->stripCountsAtRefresh.empty());
    // The first refresh counts here: the strip must already have the 16 slots of the slot's
    // enlarged rucksack by then.
    EXPECT_EQ(hud->stripCountsAtRefresh.front(), 16);
    EXPECT_EQ(strip.GetFirstShownIndex(), 8);
    // The strip is local while the HUD lives on until the fixture ends the game, so the pointer is
    // dropped first.
    hud->strip = nullptr;
}

TEST_F(MainGameTest, TheStartOfDaySyncsTheFieldEveryFrame)
{
    Start(false);
    ASSERT_TRUE(InPhase(&P::StartDayPhase));
    // The twin of the player's map object would lead the scroll (the field
    // phase's camera test follows it); without one the map's own stays.
    ASSERT_NE(GetActivePlayer(), nullptr);
    chara->RemoveAll();
    Map().SetScroll(80, 48);
    Frames(1);
    // The follow position is the map's scroll turned into world coordinates, and that conversion
    // depends on the stage.
    const WorldPos expected = MapToWorldPos(game->GetCurrentStage(), 80, 48);
    EXPECT_EQ(game->GetFollowPosition().x, expected.x);
    EXPECT_EQ(game->GetFollowPosition().z, expected.z);
}

// The real field objects, as the application system makes them.
class SlotObjects : public CObjMng {
public:
    // Registers itself for as long as it lives, so the game has to be reset before it goes out of
    // scope.
    SlotObjects() { CObjMng::SetInstance(this); }
    ~SlotObjects() override { CObjMng::SetInstance(nullptr); }
};

TEST_F(MainGameTest, AContinuedDayTakesTheSlotsStashesInPlaceOfTheOldOnes)
{
    SlotObjects objects;
    StashLists old;
    // An older stash that the slot doesn't have. The comparison with the slot's lists would fail
    // if the two were merged.
    old.dropped = {{57, 323, 0, {1.0f, 1.0f, 0.0f}, {1, 0, 0, 0}}};
    objects.ReplaceStashes(old);
    StashLists lists;
    lists.objects = {{58, 100, 1, {1.0f, 2.0f, 3.0f}, {0.0f, 0.6f, 0.0f, 0.8f}}};
    lists.dropped = {{59, 321, 0, {3.0f, 4.0f, 0.0f}, {0.8f, 0.0f, 0.0f, 0.6f}}};
    playdata.Slot(3)->m_stashes = lists;
    Start(false, 3);
    Frames(3);
    ASSERT_TRUE(InPhase(&P::FieldPhase));
    EXPECT_EQ(objects.GetStashes(), lists);
    game.reset();
}

} // namespace

TEST_F(MainGameTest, FieldScriptsGoOntoTheRulesQueue)
{
    Start(true);
    FARMMAIN::FarmMain* main = FARMMAIN::FarmMain::GetInstance();
    ASSERT_NE(main, nullptr);
    FARMMAIN::ScriptQueueEntry taken;
    // The start of the game may have queued scripts of its own, so the queue is emptied first. A
    // false result means that it is empty.
    while (main->TakeQueuedScript(taken)) {
    }
    game->QueueFieldScript(539, 7, 0);
    ASSERT_TRUE(main->TakeQueuedScript(taken));
    // The first two arguments make up the entry; the last check shows that the call queued just
    // this one.
    EXPECT_EQ(taken, (FARMMAIN::ScriptQueueEntry{539, 7}));
    EXPECT_FALSE(main->TakeQueuedScript(taken));
}
