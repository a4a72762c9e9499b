// The in-field game task: its scenes and cameras, and the phase it runs each frame.
#include "game/field/maingame/cmaingametask.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "effect/ceffectmng.h"
#include "game/field/cenvironmentmng.h"
#include "game/field/cenvsoundmng.h"
#include "game/field/cobjmng.h"
#include "game/field/ctaskbg.h"
#include "game/field/effectmodelnames.h"
#include "game/field/fieldmap.h"
#include "game/field/locationmodels.h"
#include "game/field/playerarrival.h"
#include "game/field/cobjfireworksmng.h"
#include "game/field/cobjstarmng.h"
#include "game/scenes/hud/cactionguidescene.h"
#include "game/scenes/hud/cautosavingscene.h"
#include "game/scenes/hud/cmainequippanel.h"
#include "game/scenes/hud/cincomescene.h"
#include "game/scenes/hud/cmainitembar.h"
#include "game/scenes/hud/cmainscene.h"
#include "game/scenes/hud/cmentaliconsceneimpl.h"
#include "game/talk/cmentaliconscene.h"
#include "game/scenes/hud/cposticonscene.h"
#include "game/talk/cadvbitmapfont.h"
#include "game/talk/cadvscene.h"
#include "game/talk/cmodmng.h"
#include "game/scenes/menu/cmenuscene.h"
#include "render/model/cappmodel.h"
#include "render/post/cpostrenderbase.h"
#include "render/texture/ctexture.h"
#include "render/fade/ctaskfade.h"
#include "render/device/ccontext.h"
#include "render/device/cdevice.h"
#include "render/manager/crendermanager.h"
#include "render/post/cshadowmap.h"
#include "rules/map/farmmapmanager.h"
#include "rules/map/horseobject.h"
#include "rules/map/mapscene.h"
#include "rules/map/stagemap.h"
#include "rules/state/calendardate.h"
#include "rules/scenes/entryprocess.h"
#include "rules/scenes/farmmain.h"
#include "rules/state/achievements.h"
#include "rules/state/rulesmode.h"
#include "rules/script/scripttable.h"
#include "storage/playdata/cplaydata.h"
#include "storage/arc/carcmng.h"
#include "storage/playdata/playdatalinks.h"
#include "storage/scene/scenefactory.h"
#include "storage/script/gamecommands.h"
#include "storage/script/scriptglobals.h"
#include "sys/appsystem/cpelappsystem.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"
#include "sys/task/ctaskmng.h"
#include "ui/scene/uiscenelinks.h"

namespace {

// Set at the start of the constructor and cleared at the end of the destructor. The link lambdas
// and hook functions capture no state, so they find the running task through this pointer and
// treat null as "no game running".
CMainGameTask* g_task = nullptr;
// The game button that advances the conversation overlay.
constexpr int kButtonDecide = 7;

// Looked up again on each call instead of being kept, because LoadSlotGame destroys the farm
// record and builds another. A stored address would point into the old record after a reload.
FARMMAIN::FarmMoney* RunningMoney()
{
    return g_task != nullptr && g_task->GetFarmMainData() != nullptr ? &g_task->GetFarmMainData()->money : nullptr;
}

// Without a running game the balance reads as 0, spending reports failure and earning does
// nothing, so the UI can call these links without checking first. Switching off sets the three
// pointers to null, and callers then have to test for that.
void LinkMoney(bool on)
{
    pel::PlaydataLinks& links = pel::GetPlaydataLinks();
    if (!on) {
        links.getMoney = nullptr;
        links.spendMoney = nullptr;
        links.earnMoney = nullptr;
        return;
    }
    links.getMoney = [] {
        FARMMAIN::FarmMoney* money = RunningMoney();
        return money != nullptr ? static_cast<int>(money->GetBalance()) : 0;
    };
    links.spendMoney = [](int amount) {
        FARMMAIN::FarmMoney* money = RunningMoney();
        // A negative amount is refused before the cast, since -1 would turn into 4294967295 as an
        // unsigned value. Zero is still passed on to Spend.
        return money != nullptr && amount >= 0 && money->Spend(static_cast<uint32_t>(amount));
    };
    links.earnMoney = [](int amount) {
        if (FARMMAIN::FarmMoney* money = RunningMoney(); money != nullptr && amount > 0) {
            money->Earn(static_cast<uint32_t>(amount));
        }
    };
}

// A changed cursor option shows at once, not at the next map.
void LinkCursorModels(bool on)
{
    pel::PlaydataLinks& links = pel::GetPlaydataLinks();
    links.loadCursorModels = nullptr;
    if (!on) return;
    links.loadCursorModels = [](int variant) {
        if (CCharaMng* mng = CCharaMng::GetInstance()) mng->LoadCursorModels(variant);
    };
}

// The UI scenes' way to the open-scene list and the HUD's money.
void LinkUiScenes(bool on)
{
    UiSceneLinks& links = GetUiSceneLinks();
    if (!on) {
        // Assigning a blank struct drops the whole set of links at once, so a link added later
        // needs no line of its own here.
        links = UiSceneLinks{};
        return;
    }
    links.addOpenScene = [](CRUIBaseScene* scene) {
        if (g_task != nullptr) g_task->AddOpenScene(scene);
    };
    links.removeOpenScene = [](CRUIBaseScene* scene) {
        if (g_task != nullptr) g_task->RemoveOpenScene(scene);
    };
    links.showHudMoney = [](int amount) {
        if (CMainScene* hud = CMainScene::GetInstance()) hud->SetMoneyValue(amount);
    };
    // False means that no game is running, or that the task was wanted at once and none was made.
    // With `createNow` false the result is true although `made` is null.
    links.openSceneWithFade = [](int taskId, int param, bool createNow) {
        if (g_task == nullptr) return false;
        pel::CTask* made = g_task->OpenSceneWithFade(taskId, param, createNow, true);
        // Without `createNow` the fade makes the task later.
        return !createNow || made != nullptr;
    };
    links.fieldCamera = []() -> CAppCamera* { return g_task != nullptr ? g_task->GetFieldView() : nullptr; };
}

FARMMAIN::MAP::MapScene* RunningFieldScene() { return g_task != nullptr ? g_task->GetMapScene() : nullptr; }

void ForwardAnimation(int object, int animation)
{
    if (FARMMAIN::MAP::MapScene* scene = RunningFieldScene()) scene->PlayObjectAnimation(object, animation);
}

void ForwardBalloon(int object, int balloon, int flag)
{
    if (FARMMAIN::MAP::MapScene* scene = RunningFieldScene()) scene->ShowObjectBalloon(object, balloon, flag != 0);
}

// The player may steer freely: no event holds the map and the player is
// neither paused nor talking.
bool IsFreeFieldControl()
{
    if (g_task == nullptr || pel::CTaskMng::ExistsTask(3300)) return false;
    CPlayer* player = GetActivePlayer();
    FARMMAIN::MAP::MapScene* scene = g_task->GetMapScene();
    FARMMAIN::MAP::FarmMainMapManager_Implement* map = scene != nullptr ? scene->GetMapManager() : nullptr;
    // A missing player or map counts as not free, so the query also answers false while a game is
    // being loaded or taken down.
    if (player == nullptr || map == nullptr || map->IsFrozen()) return false;
    return !player->IsPaused() && !pel::IsTalkInputMode();
}

// `Made` answers the seam `T` where the seam's own class is not the scene.
template <class T, class Made = T>
void CreateIfAbsent()
{
    // The pointer from new is not kept, so the class has to register itself as the instance that
    // T::GetInstance() returns. DeleteIfPresent relies on the same registration to find the object
    // again.
    if (T::GetInstance() == nullptr) new Made();
}

// Every close of the conversation brings the field HUD back.
void ShowHudAfterTalk()
{
    if (CMainScene* hud = CMainScene::GetInstance()) hud->Show();
}

// Deleting null does nothing, so no check is needed. CMentalIconScene is built as
// CMentalIconSceneImpl but deleted here through the seam's type, which requires a virtual
// destructor on the seam.
template <class T>
void DeleteIfPresent()
{
    delete T::GetInstance();
}

// With no archive manager the result is an empty span, which the callers here pass straight on to
// the effect manager or the model.
std::span<const uint8_t> FindArchiveEntry(std::string_view name)
{
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    return arcs != nullptr ? arcs->FindEntry(name) : std::span<const uint8_t>();
}

pel::CScreenRender* ScreenRender()
{
    CPelAppSystem* app = CPelAppSystem::GetInstance();
    return app != nullptr ? app->GetScreenRender() : nullptr;
}

// The screen left black behind the game for whatever comes next.
void ClearDeviceTargets()
{
    if (!pel::HasDevice()) return;
    pel::CContext* context = pel::GetDevice()->GetContext();
    if (context == nullptr || context->GetContext() == nullptr) return;
    static constexpr float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // Both the context's own count and the size limit bound the loop, and slots without a view are
    // skipped.
    for (uint32_t i = 0; i < context->m_targetCount && i < pel::gfx::kMaxRenderTargets; ++i) {
        if (context->m_targetViews[i]) context->GetContext()->ClearRenderTargetView(context->m_targetViews[i], kBlack);
    }
    if (context->m_depthView) {
        // Depth 1.0 is the far end of the range, so whatever is drawn next passes an ordinary
        // nearer-wins depth test.
        context->GetContext()->ClearDepthStencilView(context->m_depthView,
                                                     pel::gfx::kClearDepth | pel::gfx::kClearStencil, 1.0f, 0);
    }
}

// The mine floor a map id shows; 0 outside the mines.
int32_t MineFloorOf(int32_t mapId)
{
    // Two runs of 256 ids map to floors by their offset: 62 gives 1 and 316 gives 255, while 318
    // gives 1 and 572 gives 255. The first id of each run, 61 or 317, gives 0 and so reads the
    // same as a map outside the mines.
    if (mapId >= 61 && mapId <= 316) return mapId - 61;
    if (mapId >= 317 && mapId <= 572) return mapId - 317;
    return 0;
}

} // namespace

// The order matters: the rules' mode is set before the farm record is built, the record exists
// before the map scene that is given a pointer to it, and Setup comes last because it reads both.
CMainGameTask::CMainGameTask()
{
    g_task = this;
    SetInstance(this);
    FARMMAIN::RegisterLiveGame(this);
    if (pel::CTaskFade* fade = pel::CTaskFade::GetInstance()) fade->SetOnTop(false);
    if (pel::CControllerOld* pad = pel::GetFirstPad()) {
        pad->SetKeyRepeatDelay(6);
        pad->SetKeyRepeatInterval(0);
        pad->m_horizontalSign = true;
    }
    // The task makes a shadow map only if none exists yet, and the unique_ptr then frees just that
    // one. A shadow map made elsewhere stays with its owner.
    if (CShadowMap::GetInstance() == nullptr) m_ownShadowMap = std::make_unique<CShadowMap>();
    ScriptTable::Load();
    // A new game's choice reaches the rules only here.
    if (CPlaydata* playdata = GetPlaydata()) FARMMAIN::SetRulesModeOption(playdata->Work().rulesMode);

    // Every game starts as a new one; a continued game's start of day
    // puts its slot's record in place.
    {
        FARMMAIN::EntryProcess entry;
        std::unique_ptr<SceneGenerator> generator = entry.Run();
        std::unique_ptr<Scene> main = generator->Generate();
        // Ownership moves from the generator's result to m_farmMain. The downcast is unchecked, so
        // the generator must yield a FarmMain here, as the other one must yield a MapScene below.
        m_farmMain.reset(static_cast<FARMMAIN::FarmMain*>(main.release()));
    }
    // A borrowed pointer into the farm record owned by m_farmMain. It has to be fetched again
    // whenever that object is replaced, as LoadSlotGame does.
    m_gameState = FARMMAIN::FarmMain::GetInstance()->GetFarmMainData();
    // The game starts on the day after the stored one; the record's day
    // change expects the clock to have moved already.
    m_gameState->calendar.NextDay();
    m_gameState->AdvanceDay();

    CPlaydata* playdata = GetPlaydata();
    // Missing play data counts as a continued game, both here and in Setup.
    const bool newGame = playdata != nullptr && playdata->Profile().newGame != 0;
    FARMMAIN::MAP::MapSceneStart start;
    start.kind = newGame ? FARMMAIN::MAP::MapSceneStart::kNewGame : FARMMAIN::MAP::MapSceneStart::kNormal;
    FARMMAIN::MAP::MapScene::CustomGenerator generator(m_gameState, start);
    std::unique_ptr<Scene> field = generator.Generate();
    m_fieldScene.reset(static_cast<FARMMAIN::MAP::MapScene*>(field.release()));

    m_stage = 41;
    // The first call also runs the scene before stepping it, so Setup finds it started when it
    // asks for the map manager.
    StepFieldScene();
    Setup();
}

// The UI camera is orthographic, while the field and debug cameras share one perspective setup and
// differ only in how far they see. The field camera is left as the current one, which Setup hands
// to the effect managers.
void CMainGameTask::SetupCameras()
{
    m_uiCamera.Setup(1920, 1080, pel::CUICamera::kModeOrtho);
    m_uiCamera.m_zoom = 100.0f;
    m_uiCamera.BuildProjection();
    // The casts bring both cameras to the common base type, which a braced list in a range-for
    // needs in order to deduce a single element type.
    for (CFieldCamera* camera : {static_cast<CFieldCamera*>(&m_fieldCamera), static_cast<CFieldCamera*>(&m_debugCamera)}) {
        camera->Setup(1920, 1080, pel::CUICamera::kModePerspective);
        constexpr float kUpAngle = 0.8f;
        // Sine and cosine of the same angle give a vector that already has length one: about
        // (0.717, 0.697, 0).
        camera->m_up = Eigen::Vector3f(std::sin(kUpAngle), std::cos(kUpAngle), 0.0f);
        camera->m_fov = 30.0f;
        camera->m_near = 20.0f;
        camera->m_far = camera == &m_debugCamera ? 1500.0f : 250.0f;
        camera->SetDistanceNow(156.0f);
        camera->SetAngleNow(-0.76f);
        camera->SetYaw(-3.1415927f);
        camera->UpdateAll();
    }
    pel::currentUICamera = &m_fieldCamera;
}

// The effect system is started before the first manager is built, and the hooks are installed once
// the common effects are loaded. The destructor undoes this in reverse: hooks off, managers freed,
// system shut down.
void CMainGameTask::CreateEffectSystem()
{
    InitEffectSystem();
    const std::span<const uint8_t> image = FindArchiveEntry(kCommonEffectFile);
    auto common = std::make_unique<CEffectMng>(image);
    LoadEffectModels(common.get());
    // A borrowed pointer, taken before the move below leaves `common` empty. The vector owns the
    // manager, so this pointer must be dropped when the vector is cleared.
    m_commonEffect = common.get();
    m_effectManagers.push_back(std::move(common));
    SetStageEffectStarter(&StartStageEffect);
    SetStageEffectTinter(&TintStageEffect);
    SetAttachedEffectStopper(&StopStageEffects);
}

// A static function, so it can be installed as a plain hook, and it looks the task up itself. If
// the current instance is null or of another class, the camera part is skipped while the screen
// values are still applied.
void CMainGameTask::ApplyStageView(const StageView& view)
{
    if (auto* task = dynamic_cast<CMainGameTask*>(GetInstance())) {
        CFieldCamera& camera = task->m_fieldCamera;
        camera.m_near = view.nearClip;
        camera.m_far = view.farClip;
        camera.SetDistanceNow(view.distance);
        camera.SetAngleNow(view.angle);
        camera.SetHeightNow(view.height);
        // Zero stands for "keep the present field of view", so a stage without its own value
        // inherits the one in use.
        if (view.fieldOfView != 0.0f) camera.m_fov = view.fieldOfView;
        camera.m_lightNearMargin = view.shadowRange[0];
        camera.m_lightFarMargin = view.shadowRange[1];
    }
    if (pel::CScreenRender* screen = ScreenRender()) {
        screen->m_param0 = view.composite[0];
        screen->m_param1 = view.composite[1];
        screen->m_param2 = view.composite[2];
    }
}

void CMainGameTask::PlaceFieldCamera(float distance, float pitch, float height, float fieldOfView)
{
    m_fieldCamera.SetDistanceNow(distance);
    m_fieldCamera.SetAngleNow(pitch);
    m_fieldCamera.SetHeightNow(height);
    m_fieldCamera.m_fov = fieldOfView;
}

// Builds everything the phases rely on, then picks the first phase. The managers, hooks and HUD
// come before LoadArea, because loading an area clears, resets or fills them and silently passes
// over those that do not exist.
void CMainGameTask::Setup()
{
    SetupCameras();
    SetStageViewApplier(&ApplyStageView);
    ProbeSaveSlots();
    CreateMessageFont();
    CreateEffectSystem();
    {
        const Eigen::Vector3f light(-200.0f, 500.0f, 300.0f);
        // The vector has a length of about 616, so normalizing it gives roughly (-0.324, 0.811,
        // 0.487).
        m_fieldCamera.m_lightDirection = light.normalized();
    }
    LinkMoney(true);
    LinkCursorModels(true);
    LinkUiScenes(true);
    SetMapObjectHooks(&ForwardAnimation, &ForwardBalloon);
    pel::SetFreeFieldControlQuery(&IsFreeFieldControl);
    RegisterRenderPasses();
    LinkAreaMusic(true);
    CreateIfAbsent<CActionGuideScene>();
    CreateIfAbsent<CPostIconScene>();
    CreateIfAbsent<CAutoSavingScene>();
    if (CAutoSavingScene* mark = CAutoSavingScene::GetInstance()) mark->Hide();
    CreateIfAbsent<CMentalIconScene, CMentalIconSceneImpl>();

    m_groundPlane = std::make_unique<CAppModel>(FindArchiveEntry(kGroundPlaneFile), false);
    // A height scale of zero flattens the model into a plane, while the other two axes are
    // stretched a hundredfold.
    m_groundPlane->m_root.m_scale = Eigen::Vector3f(100.0f, 0.0f, 100.0f);
    m_groundPlane->UpdateTransforms(nullptr, true);

    m_transition = 0.0f;
    m_subSceneBusy = 0;
    // These two values are the iris's usual shape. BedPhase switches to 14 and 1.75 for falling
    // asleep and puts 17 and 1.3 back on waking.
    m_irisEase = 17;
    m_irisScale = 1.3f;
    ClearPlayerPosition();
    CreateIfAbsent<CEnvSoundMng>();
    m_arrivalMode = 0;
    if (CEnvironmentMng::GetInstance() == nullptr) CEnvironmentMng::SetInstance(new CEnvironmentMng());
    CreateIfAbsent<CAdvScene>();
    // The hook fires when the conversation closes and looks up the HUD at that moment, so it does
    // not matter that the HUD is created only on the next line.
    CAdvScene::SetCloseHook(&ShowHudAfterTalk);
    CreateIfAbsent<CMainScene>();
    if (CMainEquipPanel* equip = GetHudEquipPanel()) equip->UpdateCarousel();
    if (CMainScene* hud = CMainScene::GetInstance()) {
        if (CMainSeasonPanel* panel = hud->GetSeasonPanel()) {
            panel->SetDate(FARMMAIN::ToCalendarDate(m_gameState->calendar));
            panel->SetWeatherIcon(m_gameState->weatherToday);
        }
        hud->UpdateObjects(0.0f);
    }

    CPlaydata* playdata = GetPlaydata();
    if (playdata != nullptr && playdata->Profile().newGame != 0) {
        // The constructor has already made the new game's map, so the load only fits the
        // presentation to it and ends in FieldPhase.
        LoadArea(true, true);
    } else {
        m_loadSlot = playdata != nullptr ? playdata->Profile().currentSlot : 0;
        // A continued game enters at step 1, which skips the pause and the closing circle of step
        // 0 and goes on to load the slot. The step must be set after ChangePhase, because that
        // call clears m_work.
        ChangePhase(&CMainGameTask::StartDayPhase);
        m_work.step = 1;
    }
    CreateIfAbsent<CMenuScene>();
    FadeToBlack();
    if (CPlayer* player = GetActivePlayer()) {
        player->SetPosition({0.0f, 0.0f, 10.0f});
        if (FARMMAIN::MAP::FarmMainMapManager_Implement* map = m_fieldScene->GetMapManager()) {
            const CharaVector& at = player->GetPosition();
            // The player's world position is converted to map coordinates and given to the map as
            // its scroll. The task then reads the scroll back from the map, so both hold the same
            // values even if the map adjusts them.
            const MapPosition pos = WorldToMapPos({at.x, at.y, at.z});
            map->SetScroll(static_cast<int32_t>(pos.x), static_cast<int32_t>(pos.y));
            SetMapPosition(map->GetScrollX(), map->GetScrollY());
        }
    }
    for (const std::unique_ptr<CEffectMng>& mng : m_effectManagers) mng->m_camera = pel::currentUICamera;
    // Comes after both the environment manager and the map exist, since the function returns
    // without doing anything if either is missing. A continued game gets it again from
    // LoadSlotGame with its own weather and map.
    SwitchEnvironment();

    RegisterPointerBindings();
}

// Things are taken down before what they depend on: draw callbacks first, then the UI scenes, the
// links and hooks, the effects, and last the map scene and the farm record. Keep new members in
// that order, so that no callback outlives the object it uses.
CMainGameTask::~CMainGameTask()
{
    // A write already done still reaches its slot.
    SettlePendingSave();
    if (CRenderManager* render = CRenderManager::GetInstance()) {
        for (uint32_t key : kRenderKeys) render->RemoveRenderFunc(key);
    }
    DeleteIfPresent<CMenuScene>();
    DeleteIfPresent<CMainScene>();
    DeleteIfPresent<CActionGuideScene>();
    DeleteIfPresent<CPostIconScene>();
    DeleteIfPresent<CAutoSavingScene>();
    DeleteIfPresent<CMentalIconScene>();
    delete CEnvironmentMng::GetInstance();
    CEnvironmentMng::SetInstance(nullptr);
    // Taken off before the conversation is deleted, so that closing it during the delete does not
    // call back for the HUD, which is already gone.
    CAdvScene::SetCloseHook(nullptr);
    DeleteIfPresent<CAdvScene>();
    m_groundPlane.reset();
    SetMapObjectHooks(nullptr, nullptr);
    pel::SetFreeFieldControlQuery(nullptr);
    LinkMoney(false);
    LinkCursorModels(false);
    LinkUiScenes(false);
    LinkAreaMusic(false);
    FARMMAIN::UnregisterLiveGame(this);
    // The instance is cleared only while it still names this task. Another one that has registered
    // in the meantime keeps its place.
    if (GetInstance() == this) SetInstance(nullptr);
    DeleteIfPresent<CEnvSoundMng>();
    SetStageEffectStarter(nullptr);
    SetStageEffectTinter(nullptr);
    SetAttachedEffectStopper(nullptr);
    SetStageViewApplier(nullptr);
    // Dropped first, because clearing the vector frees the manager it points to.
    m_commonEffect = nullptr;
    m_effectManagers.clear();
    ShutdownEffectSystem();
    ClearDeviceTargets();
    // The map scene holds the farm record's pointer, so it has to go before m_farmMain.
    // LoadSlotGame keeps the same order.
    m_fieldScene.reset();
    m_farmMain.reset();
    m_gameState = nullptr;
    // Destroying and recreating the character manager drops the game's characters but leaves a new
    // manager in place for whatever runs next.
    CCharaMng::Destroy();
    CCharaMng::Create();
    if (pel::CControllerOld* pad = pel::GetFirstPad()) {
        pad->RemoveKeyCallback(kPointerBindingA);
        pad->RemoveKeyCallback(kPointerBindingB);
    }
    pel::RegisterSystemKeys();
    // Cleared last, so a helper called during the teardown still finds the task. The null checks
    // in those helpers cover the parts that are already gone.
    g_task = nullptr;
}

pel::CTask* CMainGameTask::Construct() { return new CMainGameTask(); }

// Passes Construct along with the id, so the task can be created by its number without the caller
// knowing this class.
void CMainGameTask::RegisterSceneTask() { pel::RegisterSceneTask(kTaskId, &CMainGameTask::Construct); }

// A finished save is settled before the phase runs, so a phase that loads a slot in this frame
// finds the written data there. A null phase just skips the frame's work.
void CMainGameTask::Update(float dt)
{
    SettlePendingSave();
    if (CAutoSavingScene* mark = CAutoSavingScene::GetInstance()) mark->Update(dt);
    if (m_phase != nullptr) (this->*m_phase)(dt);
}

// Clears m_work, so anything the new phase needs must be stored after this call. The new phase
// first runs at the next Update. The rest of the calling function still executes, which is why the
// fade phases check m_phase before they go on.
void CMainGameTask::ChangePhase(Phase phase)
{
    m_phase = phase;
    m_work = PhaseWork{};
    // Returning to the field also ends the talk input mode and has the guide refresh itself, so
    // callers need not undo what an event or an overlay did to the input.
    if (phase == &CMainGameTask::FieldPhase) {
        if (pel::CControllerOld* pad = pel::GetFirstPad()) pad->m_stickToDirection = false;
        pel::LeaveTalkInputMode();
        if (CActionGuideScene* guide = CActionGuideScene::GetInstance()) guide->OnInputDeviceChanged();
    }
}

// Run comes exactly once before the first Step. LoadSlotGame runs its new scene itself and sets
// the flag, so this function does not run that scene a second time.
void CMainGameTask::StepFieldScene()
{
    if (!m_fieldScene) return;
    if (!m_fieldSceneStarted) {
        m_fieldScene->Run();
        m_fieldSceneStarted = 1;
    }
    m_fieldScene->Step();
}

// Starts at step 0, so the player sees the circle close before the reload. The slot is the one
// already held in m_loadSlot.
void CMainGameTask::RestartFromSlot()
{
    m_phase = &CMainGameTask::StartDayPhase;
    m_work = PhaseWork{};
}

// Gives back the level from before the decrease. Starting from 1.0, the first call returns 1.0,
// the sixteenth returns 0.0625 and later ones return 0.
float CMainGameTask::StepFade()
{
    const float level = m_work.overlayFade;
    m_work.overlayFade = std::max(0.0f, level - 0.0625f);
    return level;
}

void CMainGameTask::PauseAll()
{
    if (CCharaMng* mng = CCharaMng::GetInstance()) mng->PauseAll();
}

void CMainGameTask::ResumeAll()
{
    if (CCharaMng* mng = CCharaMng::GetInstance()) mng->ResumeAll();
}

void CMainGameTask::FadeToBlack()
{
    if (pel::CTaskFade* fade = pel::CTaskFade::GetInstance()) fade->SetFromRgb(0.0f, 0.0f, 0.0f);
}

void CMainGameTask::PlayMusic(int32_t id) { m_musicHandle = PlayBgm(id); }

// A handle of 0 means that nothing is playing. Resetting it makes a second call harmless, as there
// is then no sound left to stop.
void CMainGameTask::FadeOutBgm(float seconds)
{
    if (m_musicHandle != 0) StopSound(m_musicHandle, seconds);
    m_musicHandle = 0;
    m_musicId = 0;
}

// With `fromRules` the map already stands in the rules: only the presentation is refreshed, and
// the task returns to FieldPhase. Without it the function asks the field scene to change the map
// and leaves the phase alone, so AreaChangePhase can go on to open its iris.
void CMainGameTask::LoadArea(bool fromRules, bool music)
{
    // The field scene's map change asks for the load again; the load that
    // made it goes on alone, so an iris under way is not cut short.
    if (m_loadingArea) return;
    // Set before the map change below, which can call back into this function, and cleared only
    // after the last part of the refresh.
    m_loadingArea = true;
    if (CModMng* pictures = CModMng::GetInstance()) pictures->PollPortraits();
    LoadLightTables();
    if (CMentalIconScene* icons = CMentalIconScene::GetInstance()) icons->Clear();
    if (CAutoSavingScene* mark = CAutoSavingScene::GetInstance()) mark->Hide();
    FARMMAIN::MAP::FarmMainMapManager_Implement* map = m_fieldScene ? m_fieldScene->GetMapManager() : nullptr;
    if (CMainScene* hud = CMainScene::GetInstance()) {
        const int32_t floor = map != nullptr ? MineFloorOf(map->GetMapId()) : 0;
        // The clamp keeps the number within 1 to 255. Outside the mines the floor is 0, which
        // becomes 1, but the second argument is then false.
        hud->SetMineFloor(std::clamp(floor, 1, 255), floor > 0);
    }
    if (CTaskBG* bg = CTaskBG::GetInstance()) bg->ClearFootprints();
    if (!fromRules && m_fieldScene) {
        m_fieldScene->ChangeMap(GetMapGroup(m_stage), static_cast<int32_t>(m_mapPosition[0]),
                                static_cast<int32_t>(m_mapPosition[1]), 1);
    }
    if (music) SetBgm(SelectAreaBgm());
    MarkPlayerPositionUsed();
    if (CEnvSoundMng* sound = CEnvSoundMng::GetInstance()) sound->Reset();
    CObjFireWorksMng::Command(CObjFireWorksMng::kDestroy);
    DeleteStarManager();
    if (CTaskBG* bg = CTaskBG::GetInstance()) {
        const auto& areas = bg->GetCameraAreas();
        // Goes through all the slots, so the bounds of the previous area are overwritten. It comes
        // after the map change and before the camera's mode update, which can then work with the
        // new bounds.
        for (int32_t i = 0; i < CameraArea::kCount; ++i) {
            const CameraArea& area = areas[static_cast<size_t>(i)];
            m_fieldCamera.SetAreaBounds(Eigen::Vector3f(area.position[0], area.position[1], area.position[2]),
                                        Eigen::Vector2f(area.extents[0], area.extents[1]), i);
        }
    }
    m_fieldCamera.UpdateMode(true);
    SetCloudShadow();
    if (CMainScene* hud = CMainScene::GetInstance()) {
        if (CMainSeasonPanel* panel = hud->GetSeasonPanel()) {
            const FARMMAIN::CalendarRecord& clock = m_gameState->calendar;
            panel->SetTimeText(clock.hour, clock.minute, true, true);
        }
        hud->UpdateObjects(0.0f);
    }
    if (pel::CScreenRender* screen = ScreenRender()) {
        static constexpr float kOutdoor[4] = {0.19608f, 0.6f, 0.8f, 1.0f};
        static constexpr float kIndoor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        // The clear colour shows wherever no geometry covers the screen: black for indoor maps, a
        // light blue for the others.
        const float* colour = IsIndoorMapId(m_stage) ? kIndoor : kOutdoor;
        std::copy(colour, colour + 4, screen->m_clearColor);
    }
    {
        const FARMMAIN::CalendarRecord& clock = m_gameState->calendar;
        // The minute is passed as a fraction of the hour, so 45 minutes become 0.75.
        UpdateLighting(m_gameState->weatherToday, clock.hour, static_cast<float>(clock.minute % 60) / 60.0f, false);
        UpdateLightDirection(clock.hour, 1.0f);
    }
    m_loadingArea = false;
    if (fromRules) {
        // The rules have overtaken an area change, and AreaChangePhase will not run again to open
        // its iris. Without this reset the screen would stay partly or fully covered.
        if (m_phase == &CMainGameTask::AreaChangePhase) m_transition = 0.0f;
        ChangePhase(&CMainGameTask::FieldPhase);
    }
}

// Maps 46 to 49 have a fixed weather whatever the day brings: 46 and 47 use 0, 48 uses 1 and 49
// uses 2. Only the local copy changes, so the day's weather in the record is kept for the other
// maps.
void CMainGameTask::SwitchEnvironment()
{
    CEnvironmentMng* environment = CEnvironmentMng::GetInstance();
    FARMMAIN::MAP::FarmMainMapManager_Implement* map = m_fieldScene ? m_fieldScene->GetMapManager() : nullptr;
    if (environment == nullptr || map == nullptr || m_gameState == nullptr) return;
    const int32_t mapId = map->GetMapId();
    int32_t weather = m_gameState->weatherToday;
    if (mapId == 46 || mapId == 47) {
        weather = 0;
    } else if (mapId == 48) {
        weather = 1;
    } else if (mapId == 49) {
        weather = 2;
    }
    environment->ChangeEnvironment(weather, m_gameState->calendar, mapId);
}

void CMainGameTask::SetCloudShadow()
{
    CShadowMap* shadow = CShadowMap::GetInstance();
    if (shadow == nullptr || CTaskBG::GetInstance() == nullptr || m_gameState == nullptr) return;
    const FARMMAIN::CalendarRecord& clock = m_gameState->calendar;
    // Stays in force indoors, in any weather but sunny, and for a season outside 0 to 3, which the
    // range check below keeps from indexing the table.
    const char* name = "cloud_none";
    if (!IsIndoorMapId(m_stage) && m_gameState->weatherToday == FARMMAIN::kWeatherSunny) {
        int32_t season = clock.season;
        // Before 06:00 on the first day the night still belongs to the
        // season before.
        if (clock.hour < 6 && clock.day == 0) season = season == 0 ? 3 : season - 1;
        static constexpr const char* kClouds[4] = {"CLOUD", "CLOUD__summer", "CLOUD__autumn", "CLOUD__winter"};
        if (season >= 0 && season < 4) name = kClouds[season];
    }
    shadow->m_extraTexture = pel::FindTexture(name);
}

// The camera is handed over again on each update because the current one may have been switched.
// Effects count time in sixtieths of a second, so a dt of 1/60 becomes 1.0.
void CMainGameTask::UpdateEffectManagers(float dt)
{
    for (const std::unique_ptr<CEffectMng>& mng : m_effectManagers) mng->m_camera = pel::currentUICamera;
    UpdateEffects(dt * 60.0f);
}

// Advances what can be seen and heard, from characters and conversation to effects and objects,
// without stepping the field scene. Phases use it to keep the picture alive while the rules stand
// still; EventPhase steps the scene as well, next to this call.
void CMainGameTask::UpdateWorldOnly(float dt)
{
    if (CCharaMng* mng = CCharaMng::GetInstance()) {
        mng->PreUpdate();
        mng->Update(dt);
    }
    if (CShadowMap* shadow = CShadowMap::GetInstance()) shadow->UpdateScroll();
    if (CAdvScene* adv = CAdvScene::GetInstance(); adv != nullptr && pel::IsButtonTrigger(kButtonDecide)) {
        // Requested before the conversation's own Update further down, so a button press counts in
        // the same frame.
        adv->RequestAdvance();
    }
    if (CEnvironmentMng* environment = CEnvironmentMng::GetInstance()) environment->Update(dt);
    if (CEnvSoundMng* sound = CEnvSoundMng::GetInstance()) sound->Update(dt);
    if (CAdvScene* adv = CAdvScene::GetInstance()) adv->Update(dt);
    if (CMainScene* hud = CMainScene::GetInstance()) {
        if (CMainSeasonPanel* panel = hud->GetSeasonPanel(); panel != nullptr && m_gameState != nullptr) {
            const FARMMAIN::CalendarRecord& clock = m_gameState->calendar;
            panel->SetTimeText(clock.hour, clock.minute, false, clock.minute % 2 != 0);
        }
        hud->UpdateObjects(dt);
    }
    UpdateEffectManagers(dt);
    if (CObjMng* objects = CObjMng::GetInstance()) objects->Update(dt);
    SyncPlayerToMap();
    UpdateLightingOnly();
    // Checked after the frame's updates, so an end requested by one of them takes hold in the same
    // frame.
    if (m_endGameRequest) ChangePhase(&CMainGameTask::EndGamePhase);
}

// For phases in which the world is paused, and for StartDayPhase: it reads the clock and sets the
// lights without moving anything else.
void CMainGameTask::UpdateLightingOnly()
{
    if (m_gameState == nullptr) return;
    const FARMMAIN::CalendarRecord& clock = m_gameState->calendar;
    const float fraction = static_cast<float>(clock.minute % 60) / 60.0f;
    UpdateLighting(m_gameState->weatherToday, clock.hour, fraction, false);
    UpdateLightDirection(clock.hour, fraction);
}

// The event id is not used and the result is true in all cases. The pending arrival event is
// cleared only if a fade task exists.
bool CMainGameTask::EnterEventPhase(int /*eventId*/)
{
    if (pel::CTaskFade::GetInstance() != nullptr) {
        m_arrivalEvent = 0;
        FadeToBlack();
    }
    ChangePhase(&CMainGameTask::EventPhase);
    return true;
}

void CMainGameTask::EndEventPhase()
{
    // The phases share m_work.step, so writing 100 outside EventPhase would send another phase to
    // a step it does not have. Ending the event this way leaves `arrived` at 0, which makes
    // EventPhase load the area again.
    if (IsInEventPhase()) m_work.step = 100;
}

void CMainGameTask::ResumeCharactersInEvent()
{
    if (IsInEventPhase()) ResumeAll();
}

void CMainGameTask::BeginSubSceneWait()
{
    // BedPhase opens the income scene itself and waits for it. Switching phase there would clear
    // its step and cut off the waking part.
    if (m_phase != &CMainGameTask::BedPhase) ChangePhase(&CMainGameTask::SubSceneWaitPhase);
}

pel::CTask* CMainGameTask::OpenSceneWithFade(int32_t sceneId, int32_t param, bool createNow, bool drawQuad)
{
    // Comes first because it blanks m_work. The scene's id then goes into counterA, which the fade
    // phase uses both to create the task later and to notice when it has ended.
    ChangePhase(&CMainGameTask::OverlaySceneFadePhase);
    m_work.counterA = sceneId;
    m_work.counterB = param;
    m_work.sceneCreated = createNow ? 1 : 0;
    m_work.drawQuad = drawQuad ? 1 : 0;
    return createNow ? pel::CTaskMng::CreateTaskWithParam(sceneId, param, 100) : nullptr;
}

void CMainGameTask::RequestAreaChange(int32_t stage, int32_t arrivalMode, bool force)
{
    // Only whether the mode is zero survives: modes 1 and 2 are treated alike.
    RequestAreaChange(stage, nullptr, arrivalMode != 0, force);
}

// Replaces the running game with the one in m_loadSlot: old objects out, new record in, then a new
// map scene, and finally the HUD, environment and player fitted to it. The order keeps each part
// from reading a record that has already been freed.
void CMainGameTask::LoadSlotGame()
{
    CPlaydata* playdata = GetPlaydata();
    // Null for a slot outside the range or when there is no play data. The function then carries
    // on with a blank record, empty stashes and the camera mode left as it is.
    CSaveModel* slot = playdata != nullptr ? playdata->Slot(m_loadSlot) : nullptr;
    if (slot != nullptr) {
        playdata->LoadSlotToWork(m_loadSlot);
        // The rules read the option, not the play data: the slot's mode.
        FARMMAIN::SetRulesModeOption(playdata->Work().rulesMode);
    }
    // The previous game's models and items are released, and its stashes replaced, before its map
    // scene goes. Items left lying on other maps would otherwise turn up in the loaded game.
    if (CObjMng* objects = CObjMng::GetInstance()) {
        objects->ReleaseListModels();
        objects->ReleaseGroundItems();
        objects->ReleaseMapItems();
        // The slot's items lying on other maps; a blank record has none.
        objects->ReplaceStashes(slot != nullptr ? slot->m_stashes : StashLists{});
    }

    m_fieldScene.reset();
    m_farmMain.reset();
    // A slot outside the play data's range loads the blank record.
    m_farmMain = std::make_unique<FARMMAIN::FarmMain>(std::make_unique<FARMMAIN::FarmMainData>(
        slot != nullptr ? FARMMAIN::FarmMainData::FromSaveCopy(slot->FarmMain()) : FARMMAIN::FarmMainData::FromSave()));
    // The old pointer has been dangling since m_farmMain was reset, so it is renewed before the
    // map scene and the HUD use it.
    m_gameState = m_farmMain->GetFarmMainData();
    FARMMAIN::MAP::MapSceneStart start;
    start.kind = FARMMAIN::MAP::MapSceneStart::kNormal;
    m_fieldScene = std::make_unique<FARMMAIN::MAP::MapScene>(m_gameState, start);
    m_fieldScene->Run();
    m_fieldSceneStarted = 1;

    if (CMainItemBar* strip = GetHudItemBar()) strip->SetCount(m_gameState->player.rucksack.GetSlotCount(), false, false);
    RefreshHudItems();
    const FARMMAIN::FarmMainData& game = *m_gameState;
    const int32_t mapId = game.player.GetLocation().mapId;
    // One rules map can have several looks: the stage id depends on the displayed season and on
    // the levels of house, coop and barn. AdjustCaveMapId then has the last word.
    const int32_t stage = FARMMAIN::MAP::GetStageMapId(mapId, game.calendar.GetDisplaySeason(),
                                                       game.farm.house.GetLevel(), game.farm.coop.GetLevel(),
                                                       game.farm.barn.GetLevel());
    m_stage = AdjustCaveMapId(mapId, stage);
    pel::ScriptGlobalVars[2] = m_stage;
    if (CMainScene* hud = CMainScene::GetInstance()) {
        if (CMainSeasonPanel* panel = hud->GetSeasonPanel()) {
            // Shown in steps of ten minutes, so 06:47 appears as 06:40.
            panel->SetTimeText(game.calendar.hour, game.calendar.minute / 10 * 10, true, true);
            panel->SetDate(FARMMAIN::ToCalendarDate(game.calendar));
            panel->SetWeatherIcon(game.weatherToday);
        }
        hud->UpdateObjects(0.0f);
    }
    SwitchEnvironment();
    if (FARMMAIN::MAP::FarmMainMapManager_Implement* map = m_fieldScene->GetMapManager()) {
        map->ReplacePlayer();
        // A day that ends on horseback starts on it.
        const auto* horse = dynamic_cast<const FARMMAIN::MAP::HorseObject*>(map->GetObject(58));
        if (CPlayer* player = GetActivePlayer(); horse != nullptr && horse->IsRidden() && player != nullptr) {
            player->MountHorse();
        }
    }
    if (m_gameState->dayFlag != 0) {
        // Cleared so that the day's start flags are applied only once for each time the flag is
        // set.
        m_gameState->dayFlag = 0;
        ApplyDayStartFlags();
    }
    if (slot != nullptr) m_fieldCamera.SetMode(static_cast<int32_t>(slot->m_reserved[0]));

    FARMMAIN::cPlayerFarm& vars = m_farmMain->GetPlayer();
    static constexpr uint32_t kAllOf[] = {91, 104, 116, 129, 142, 155, 166, 178, 189, 202, 213, 227};
    static constexpr uint32_t kAnyOf[] = {120, 170, 146, 193, 217, 578, 108, 133, 159, 182, 206, 231, 589, 600, 611};
    if (!FARMMAIN::Achievements::IsUnlocked(35)) {
        // Only the exact value 2 counts. Achievement 35 needs it in all of the first list and in
        // at least one entry of the second. Checking at load time lets a game that already meets
        // the condition unlock it.
        const auto isTwo = [&vars](uint32_t id) { return vars.GetVar(id) == 2; };
        if (std::all_of(std::begin(kAllOf), std::end(kAllOf), isTwo) &&
            std::any_of(std::begin(kAnyOf), std::end(kAnyOf), isTwo)) {
            FARMMAIN::Achievements::Unlock(35);
        }
    }
    // Needs at least five entries.
    if (!FARMMAIN::Achievements::IsUnlocked(27) && m_gameState->dogs.CountEntries() > 4) {
        FARMMAIN::Achievements::Unlock(27);
    }
}

void CMainGameTask::StartDayPhase(float dt)
{
    StartDayStep(dt);
    SyncPlayerToMap();
    // The light tables are loaded in LoadArea, which this phase reaches only at its last step, so
    // the earlier frames must leave the lighting alone.
    if (m_lightTablesLoaded) UpdateLightingOnly();
}

// Closes the screen, waits for it, loads the slot and then shows the new area. Each step has a
// frame of its own, so the slow load starts only once the closing fade is over.
void CMainGameTask::StartDayStep(float /*dt*/)
{
    pel::CTaskFade* fade = pel::CTaskFade::GetInstance();
    switch (m_work.step) {
    case 0:
        PauseAll();
        FadeToBlack();
        if (fade != nullptr) fade->StartFade(pel::CTaskFade::kCircleClose, 30, 4, 2, 0);
        m_work.step = 1;
        break;
    case 1:
        // Without a fade task there is nothing to wait for, and the load follows in the next
        // frame.
        if (fade == nullptr || fade->IsDone()) m_work.step = 2;
        break;
    case 2:
        LoadSlotGame();
        m_work.step = 3;
        break;
    case 3:
        if (fade != nullptr) fade->StartFade(5, 30, 31, 31, 0);
        if (m_fieldScene != nullptr && m_fieldScene->GetMapManager() != nullptr) {
            FARMMAIN::MAP::FarmMainMapManager_Implement* map = m_fieldScene->GetMapManager();
            // The new map's scroll is copied to the task before LoadArea, because the position
            // held so far belongs to the previous game.
            SetMapPosition(map->GetScrollX(), map->GetScrollY());
        }
        // Ends in FieldPhase and clears m_work, which is why no further step is set here.
        LoadArea(true, true);
        ResumeAll();
        FadeToBlack();
        break;
    default:
        break;
    }
}

void CMainGameTask::FieldPhase(float dt) { FieldPhaseBody(dt); }

// Arrival mode 0 swaps the area within one frame. Otherwise the iris closes, the area loads behind
// it and the iris opens again. A call that has to run after the change is served first, once the
// phase has reached its own step for that.
void CMainGameTask::AreaChangePhase(float dt)
{
    if (m_work.step == kStepAfterAreaChange) {
        UpdateWorldOnly(dt);
        if (RunAfterAreaChange()) ChangePhase(&CMainGameTask::FieldPhase);
        return;
    }
    if (m_arrivalMode == 0) {
        pel::ScriptGlobalVars[2] = m_stage;
        LoadArea(false, true);
        PauseAll();
        EndAreaChange();
        return;
    }
    switch (m_work.step) {
    case 0:
        m_irisEase = 17;
        m_transition = 0.0f;
        m_work.step = 1;
        [[fallthrough]];
    case 1:
        UpdateWorldOnly(dt);
        m_transition = std::min(1.0f, m_transition + 0.0625f);
        // At 1/16 per frame the tenth frame reaches 0.625, passes this limit and snaps to fully
        // closed.
        if (m_transition >= 0.6f) {
            m_transition = 1.0f;
            m_work.step = 2;
        }
        break;
    case 2:
        UpdateWorldOnly(dt);
        // Leaves a frame with the iris fully shut before the load, so that the swap is not
        // visible.
        m_work.step = 3;
        break;
    case 3:
        pel::ScriptGlobalVars[2] = m_stage;
        LoadArea(false, true);
        UpdateWorldOnly(dt);
        // The player has been moved by the load, so the position is matched again before the iris
        // opens.
        SyncPlayerToMap();
        m_work.step = 10;
        break;
    case 10:
        UpdateWorldOnly(dt);
        if (!m_work.once) {
            m_work.once = 1;
            static constexpr uint32_t kArrivalSounds[] = {0, SE_DOOR, SE_AREA_ARRIVAL, SE_ARRIVAL_OTHER};
            // Kinds 1 to 3 choose the sound. Entry 0 only fills the table's first place, and other
            // kinds stay silent.
            if (m_arrivalKind >= 1 && m_arrivalKind <= 3) PlaySe(kArrivalSounds[m_arrivalKind], 0, 0);
            m_transition = 0.5f;
        }
        // The characters start moving shortly before the iris is fully open: from 0.5 the level
        // falls to 0.1875 by the sixth frame. If a call is still waiting they stay paused, since
        // it resumes them itself.
        if (m_transition < 0.2f && !HasAfterAreaChange()) ResumeAll();
        m_transition = std::max(0.0f, m_transition - 0.0625f);
        if (m_transition <= 0.0f) EndAreaChange();
        break;
    default:
        break;
    }
}

void CMainGameTask::EndAreaChange()
{
    if (!HasAfterAreaChange()) {
        ResumeAll();
        ChangePhase(&CMainGameTask::FieldPhase);
        return;
    }
    // The call resumes the characters itself once it is done.
    m_work.step = kStepAfterAreaChange;
    // The call gets its first try at once. If it needs more time, AreaChangePhase repeats it in
    // the following frames until it reports that it is done.
    if (RunAfterAreaChange()) ChangePhase(&CMainGameTask::FieldPhase);
}

void CMainGameTask::EventPhase(float dt)
{
    switch (m_work.step) {
    case 0:
        m_work.arrived = 0;
        PauseAll();
        m_work.step = 1;
        break;
    case 1: {
        UpdateWorldOnly(dt);
        // The rules must keep running here, because the event ends when they release the map from
        // its frozen state.
        StepFieldScene();
        FARMMAIN::MAP::FarmMainMapManager_Implement* map =
            m_fieldScene != nullptr ? m_fieldScene->GetMapManager() : nullptr;
        // The step is tested again because the two calls above can end the event or change the
        // phase. Writing 100 then would overwrite the step they have just set.
        if (m_work.step == 1 && (map == nullptr || !map->IsFrozen())) {
            m_work.step = 100;
            MarkPlayerPositionUsed();
            m_work.arrived = 1;
        }
        break;
    }
    case 100:
        UpdateWorldOnly(dt);
        pel::ScriptGlobalVars[2] = m_stage;
        ResumeAll();
        // An event that ended on its own leaves map and player where they are. One ended through
        // EndEventPhase loads the area again, and LoadArea then returns to FieldPhase itself.
        if (!m_work.arrived) {
            LoadArea(true, true);
        } else {
            if (CMentalIconScene* icons = CMentalIconScene::GetInstance()) icons->Clear();
            ChangePhase(&CMainGameTask::FieldPhase);
        }
        break;
    default:
        break;
    }
}

void CMainGameTask::SubSceneWaitPhase(float dt)
{
    if (CActionGuideScene* guide = CActionGuideScene::GetInstance()) guide->Update(dt);
    switch (m_work.step) {
    case 0:
        m_subSceneBusy = 1;
        // Keeps the screen fully covered while the income scene runs. It is opened again once that
        // task no longer exists.
        m_transition = 1.0f;
        if (CActionGuideScene* guide = CActionGuideScene::GetInstance()) guide->Clear();
        pel::CTaskMng::CreateTask(CIncomeScene::kTaskId, CIncomeScene::kPriority);
        PauseAll();
        m_work.step = 1;
        break;
    case 1:
        if (pel::CTaskMng::ExistsTask(CIncomeScene::kTaskId)) break;
        m_transition = 0.0f;
        ResumeAll();
        // Brings the task back to FieldPhase, so this phase needs no step for leaving.
        LoadArea(true, true);
        m_subSceneBusy = 0;
        break;
    default:
        break;
    }
}

// Step 1 takes the answer, 2 sends the player to bed, 10 and 11 close the iris, 12 changes the
// day, 13 waits for the income scene, 15 to 17 wake the player, and 20 leaves for the field. A
// refusal goes from 2 straight to 20.
void CMainGameTask::BedPhase(float dt)
{
    // The lie-down request, and what the player eats on waking.
    constexpr int32_t kBedRequest = 8;
    constexpr int32_t kWakeUpItem = 92;
    switch (m_work.step) {
    case 0:
        PauseAll();
        if (pel::currentUICamera != nullptr) {
            m_work.savedZoom[0] = pel::currentUICamera->m_zoom;
            m_work.savedZoom[1] = pel::currentUICamera->m_zoom;
        }
        m_work.step = 1;
        break;
    case 1: {
        pel::CControllerOld* pad = pel::GetFirstPad();
        const uint32_t pressed = pad != nullptr ? pad->GetPressed() : 0;
        if (pressed & 0x10) {
            // With two choices both directions come to the same thing: 0 becomes 1 and 1 becomes
            // 0.
            m_work.counterB = (m_work.counterB + 3) % 2;
        } else if (pressed & 0x40) {
            m_work.counterB = (m_work.counterB + 1) % 2;
        }
        if (pressed & 0x800) {
            // From here on counterB holds the choice plus one: 1 is the first choice, 2 the
            // second. 0 means cancelled or no player, and step 2 goes on only for 1.
            m_work.counterB = GetActivePlayer() != nullptr ? m_work.counterB + 1 : 0;
            m_work.step = 2;
        } else if (pressed & 0x400) {
            m_work.counterB = 0;
            m_work.step = 2;
        }
        break;
    }
    case 2: {
        if (m_work.counterB != 1) {
            m_work.step = 20;
            break;
        }
        if (CPlayer* player = GetActivePlayer()) player->RequestAction(kBedRequest);
        const CTaskBG* bg = CTaskBG::GetInstance();
        const ScenePoint* wake = bg != nullptr ? bg->FindNamedPoint("GetUpPos0") : nullptr;
        if (wake != nullptr) {
            // The point's coordinates are scaled by ten and its angle is turned from degrees into
            // radians, so 90 becomes about 1.571.
            SetPlayerPosition(wake->x * 10.0f, wake->y * 10.0f, wake->z * 10.0f, wake->yawDegrees * 0.017453292f, 2);
        } else {
            SetPlayerPosition(kDefaultWakeX, 0.0f, kDefaultWakeZ, 0.0f, 2);
        }
        m_work.step = 10;
        break;
    }
    case 10:
        FadeOutBgm(1.0f);
        m_irisEase = 14;
        m_irisScale = 1.75f;
        m_transition = 0.0f;
        m_work.step = 11;
        [[fallthrough]];
    case 11:
        UpdateWorldOnly(dt);
        // Lets 47 frames pass before the iris starts to close, and then at 1/70 per frame, so it
        // takes about 70 more. ChangePhase has set the counter to 0.
        if (m_work.counterA++ < 47) break;
        m_transition = std::min(1.0f, m_transition + 0.014285714f);
        if (m_transition >= 1.0f) {
            m_transition = 1.0f;
            m_work.step = 12;
        }
        break;
    case 12:
        if (m_farmMain != nullptr && m_gameState != nullptr) {
            // Read, changed and written back, so the other fields of the remembered map survive.
            // It must come before SkipTime, or the hour of waking would be stored as the hour of
            // going to bed.
            FARMMAIN::RememberedMap bed = m_farmMain->GetRememberedMap();
            bed.flag = 1;
            bed.mapId = m_gameState->player.GetLocation().mapId;
            bed.hour = m_gameState->calendar.hour;
            m_farmMain->SetRememberedMap(bed);
        }
        if (m_fieldScene != nullptr) {
            if (FARMMAIN::MAP::FarmMainMapManager_Implement* map = m_fieldScene->GetMapManager()) {
                map->SkipTime({6, 0}, true);
            }
            m_fieldScene->AdvanceDay();
        }
        pel::CTaskMng::CreateTask(CIncomeScene::kTaskId, CIncomeScene::kPriority);
        PauseAll();
        m_work.step = 13;
        break;
    case 13:
        if (!pel::CTaskMng::ExistsTask(CIncomeScene::kTaskId)) m_work.step = 15;
        break;
    case 15:
        // The counter was used up by the iris delay and now counts the wait in step 16.
        m_work.counterA = 0;
        if (CPlayer* player = GetActivePlayer()) player->StartEventEat(kWakeUpItem);
        if (pel::currentUICamera != nullptr) pel::currentUICamera->m_zoom = m_work.savedZoom[0];
        // The iris closes on the player's head again.
        m_irisScreenCentred = 0;
        SyncPlayerToMap();
        m_irisEase = 17;
        m_irisScale = 1.3f;
        m_work.step = 16;
        break;
    case 16:
        if (m_work.counterA++ < 61) break;
        PlaySe(SE_AREA_ARRIVAL, 0, 0);
        PlayMusic(m_musicId);
        m_work.step = 17;
        break;
    case 17:
        if (!m_work.once) {
            m_work.once = 1;
            // The opening starts just below fully closed and loses 1/45 per frame, so it takes 43
            // frames. The `once` flag keeps this line from resetting the level in each of them.
            m_transition = 0.95f;
        }
        UpdateWorldOnly(dt);
        if (m_transition < 0.2f) ResumeAll();
        m_transition = std::max(0.0f, m_transition - 0.022222223f);
        if (m_transition > 0.0f) break;
        [[fallthrough]];
    case 20:
        // Shared by a finished night and a refused bed. In the second case it undoes the pause
        // from step 0.
        ResumeAll();
        ChangePhase(&CMainGameTask::FieldPhase);
        break;
    default:
        break;
    }
}

// The common second half of the two fade phases. Step 2 waits until the task with the id in
// counterA is gone, and step 10 lowers the dimming by `speed` per frame and returns to the field.
void CMainGameTask::SceneWaitAndFadeBack(float speed)
{
    if (m_work.step == 2) {
        if (!pel::CTaskMng::ExistsTask(m_work.counterA)) m_work.step = 10;
        return;
    }
    if (m_work.step != 10) return;
    // Characters and HUD items come back before the dimming has gone. From 0.6 at 0.0625 per frame
    // that is the fifth frame, with the level at 0.35.
    if (m_work.overlayFade < 0.4f) {
        ResumeAll();
        RefreshHudItems();
    }
    m_work.overlayFade = std::max(0.0f, m_work.overlayFade - speed);
    if (m_work.overlayFade <= 0.0f) {
        ResumeAll();
        ChangePhase(&CMainGameTask::FieldPhase);
    }
}

void CMainGameTask::OverlaySceneFadePhase(float dt)
{
    switch (m_work.step) {
    case 0:
        PauseAll();
        m_irisEase = 17;
        m_work.overlayFade = 0.0f;
        m_work.step = 1;
        [[fallthrough]];
    case 1:
        m_work.overlayFade = std::min(1.0f, m_work.overlayFade + 0.0625f);
        if (m_work.overlayFade >= 0.6f) {
            if (!m_work.sceneCreated) pel::CTaskMng::CreateTaskWithParam(m_work.counterA, m_work.counterB, 100);
            // The dimming stops at 0.6 instead of going on to 1. The tenth frame would give 0.625,
            // so the level is set back to the limit.
            m_work.overlayFade = 0.6f;
            m_work.step = 2;
        }
        break;
    default:
        SceneWaitAndFadeBack(0.0625f);
        break;
    }
    // SceneWaitAndFadeBack may have gone back to the field, and m_work then belongs to the new
    // phase and is blank.
    if (m_phase != &CMainGameTask::OverlaySceneFadePhase) return;
    if (m_work.drawQuad && m_work.overlayFade > 0.0f) QueueFadeQuad(m_work.overlayFade);
    // Steps past 2 are the way back, when the world moves again. Up to then it stands still and
    // only its lighting is kept current.
    if (m_work.step >= 3) {
        UpdateWorldOnly(dt);
    } else {
        UpdateLightingOnly();
    }
    if (m_endGameRequest) ChangePhase(&CMainGameTask::EndGamePhase);
}

void CMainGameTask::MenuFadePhase(float dt)
{
    pel::CTaskFade* fade = pel::CTaskFade::GetInstance();
    switch (m_work.step) {
    case 0:
        PauseAll();
        m_irisEase = 17;
        // A fade is started only if the screen is clear and none is running. Otherwise the one
        // under way is used, and step 1 waits for it.
        if (fade != nullptr && fade->GetFadeLevel() < 0.1f && fade->IsDone()) fade->StartFade(1, 6, 31, 31, 0);
        m_work.overlayFade = 0.0f;
        m_work.step = 1;
        [[fallthrough]];
    case 1:
        if (fade == nullptr || fade->IsDone()) {
            pel::CTaskMng::CreateTaskWithParam(m_work.counterA, m_work.counterB, 100);
            // The task's own quad takes over at full strength, so the field is covered when the
            // scene closes and comes back in about ten frames.
            m_work.overlayFade = 1.0f;
            m_work.step = 2;
        }
        break;
    default:
        SceneWaitAndFadeBack(0.1f);
        break;
    }
    if (m_phase != &CMainGameTask::MenuFadePhase) return;
    if (m_work.overlayFade > 0.0f) QueueFadeQuad(m_work.overlayFade);
    if (m_work.step >= 3) {
        UpdateWorldOnly(dt);
    } else {
        UpdateLightingOnly();
    }
}

// The first frame starts a half-second fade of the music, and the next one removes the background
// task and then this one. Killing itself has to stay the last statement, as the members may not be
// touched after it.
void CMainGameTask::EndGamePhase(float /*dt*/)
{
    if (m_work.step == 0) {
        if (m_musicHandle != 0) FadeOutBgm(0.5f);
        m_work.step = 1;
        return;
    }
    pel::CTaskMng::KillTaskById(kBackgroundTaskId);
    pel::CTaskMng::KillTask(this);
}

// The pointers are borrowed: m_effectManagers goes on owning the managers, so the list is good
// only as long as they stay in it.
std::vector<CEffectMng*> CMainGameTask::GetEffectManagerList() const
{
    std::vector<CEffectMng*> list;
    list.reserve(m_effectManagers.size());
    for (const std::unique_ptr<CEffectMng>& mng : m_effectManagers) list.push_back(mng.get());
    return list;
}
