#include "game/field/maingame/cmaingametask.h"

#include <algorithm>
#include <cstring>

#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/field/cobjfireworksmng.h"
#include "game/field/cobjstarmng.h"
#include "game/scenes/hud/cactionguidescene.h"
#include "game/scenes/hud/cmainscene.h"
#include "game/scenes/hud/cmentaliconscene.h"
#include "game/scenes/hud/cposticonscene.h"
#include "game/talk/cadvbitmapfont.h"
#include "game/talk/cadvscene.h"
#include "render/fade/ctaskfade.h"
#include "render/manager/crendermanager.h"
#include "render/post/cshadowmap.h"
#include "rules/map/farmmapmanager.h"
#include "rules/map/mapscene.h"
#include "rules/scenes/entryprocess.h"
#include "rules/scenes/farmmain.h"
#include "rules/script/scripttable.h"
#include "storage/playdata/cplaydata.h"
#include "storage/playdata/playdatalinks.h"
#include "storage/scene/scenefactory.h"
#include "storage/script/gamecommands.h"
#include "storage/script/scriptglobals.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/gamesound.h"
#include "sys/task/ctaskmng.h"

namespace {

CMainGameTask* g_task = nullptr;

FARMMAIN::FarmMoney* RunningMoney()
{
    return g_task != nullptr && g_task->GetFarmMainData() != nullptr ? &g_task->GetFarmMainData()->money : nullptr;
}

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
        return money != nullptr && amount >= 0 && money->Spend(static_cast<uint32_t>(amount));
    };
    links.earnMoney = [](int amount) {
        if (FARMMAIN::FarmMoney* money = RunningMoney(); money != nullptr && amount > 0) {
            money->Earn(static_cast<uint32_t>(amount));
        }
    };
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
    if (player == nullptr || map == nullptr || map->IsFrozen()) return false;
    return !player->IsPaused() && !pel::IsTalkInputMode();
}

pel::CControllerOld* PadState()
{
    pel::CPeripheral* peripheral = pel::CPeripheral::GetInstance();
    return peripheral != nullptr ? peripheral->GetPadState(0) : nullptr;
}

template <class T>
void CreateIfAbsent()
{
    if (T::GetInstance() == nullptr) new T();
}

template <class T>
void DeleteIfPresent()
{
    delete T::GetInstance();
}

} // namespace

CMainGameTask::CMainGameTask()
{
    g_task = this;
    SetInstance(this);
    FARMMAIN::RegisterLiveGame(this);
    if (pel::CTaskFade* fade = pel::CTaskFade::GetInstance()) fade->SetOnTop(false);
    if (pel::CControllerOld* pad = PadState()) {
        pad->SetKeyRepeatDelay(6);
        pad->SetKeyRepeatInterval(0);
    }
    ScriptTable::Load();

    std::unique_ptr<FARMMAIN::FarmMainGenerator> entry = FARMMAIN::EntryProcess();
    std::unique_ptr<Scene> main = entry->Generate();
    m_farmMain.reset(static_cast<FARMMAIN::FarmMain*>(main.release()));
    m_gameState = m_farmMain->GetFarmMainData();
    // The game starts on the day after the stored one; the record's day
    // change expects the clock to have moved already.
    m_gameState->calendar.NextDay();
    m_gameState->AdvanceDay();

    CPlaydata* playdata = GetPlaydata();
    const bool newGame = playdata != nullptr && playdata->Profile().newGame != 0;
    FARMMAIN::MAP::MapSceneStart start;
    start.kind = newGame ? FARMMAIN::MAP::MapSceneStart::kNewGame : FARMMAIN::MAP::MapSceneStart::kNormal;
    FARMMAIN::MAP::MapScene::CustomGenerator generator(m_gameState, start);
    std::unique_ptr<Scene> field = generator.Generate();
    m_fieldScene.reset(static_cast<FARMMAIN::MAP::MapScene*>(field.release()));

    m_stage = 41;
    StepFieldScene();
    Setup();
}

void CMainGameTask::Setup()
{
    // Setup step 2 (the slot probe) and the effect system come with their
    // own services.
    CreateMessageFont();
    LinkMoney(true);
    SetMapObjectHooks(&ForwardAnimation, &ForwardBalloon);
    pel::SetFreeFieldControlQuery(&IsFreeFieldControl);
    if (CRenderManager* render = CRenderManager::GetInstance()) {
        for (uint32_t key : kRenderKeys) render->SetRenderFunc([] {}, key);
    }
    CreateIfAbsent<CActionGuideScene>();
    CreateIfAbsent<CPostIconScene>();
    CreateIfAbsent<CMentalIconScene>();
    m_transition = 0.0f;
    m_subSceneBusy = 0;
    m_irisEase = 17;
    m_irisScale = 1.3f;
    m_arrivalMode = 0;
    CreateIfAbsent<CAdvScene>();
    CreateIfAbsent<CMainScene>();
    if (CMainScene* hud = CMainScene::GetInstance()) hud->Update(0.0f);

    CPlaydata* playdata = GetPlaydata();
    if (playdata != nullptr && playdata->Profile().newGame != 0) {
        LoadArea(true, true);
    } else {
        m_loadSlot = playdata != nullptr ? playdata->Profile().currentSlot : 0;
        ChangePhase(&CMainGameTask::StartDayPhase);
        m_work.step = 1;
    }
    FadeToBlack();
    if (CPlayer* player = GetActivePlayer()) {
        player->SetPosition({0.0f, 0.0f, 10.0f});
        if (FARMMAIN::MAP::FarmMainMapManager_Implement* map = m_fieldScene->GetMapManager()) {
            SetMapPosition(map->GetScrollX(), map->GetScrollY());
        }
    }

    if (pel::CControllerOld* pad = PadState()) {
        pad->AddCallback(kPointerBindingA, [] { return false; }, 0);
        pad->RemovePadCallback(kPointerBindingB);
        pad->AddCallback(kPointerBindingB, [] { return false; }, 0);
        pad->AddCallbackWithCode(kPointerBindingA, [] { return false; }, 250);
        pad->AddCallbackWithCode(kPointerBindingB, [] { return false; }, 251);
    }
}

CMainGameTask::~CMainGameTask()
{
    if (CRenderManager* render = CRenderManager::GetInstance()) {
        for (uint32_t key : kRenderKeys) render->RemoveRenderFunc(key);
    }
    DeleteIfPresent<CMainScene>();
    DeleteIfPresent<CActionGuideScene>();
    DeleteIfPresent<CPostIconScene>();
    DeleteIfPresent<CMentalIconScene>();
    DeleteIfPresent<CAdvScene>();
    SetMapObjectHooks(nullptr, nullptr);
    pel::SetFreeFieldControlQuery(nullptr);
    LinkMoney(false);
    FARMMAIN::UnregisterLiveGame(this);
    if (GetInstance() == this) SetInstance(nullptr);
    m_fieldScene.reset();
    m_farmMain.reset();
    m_gameState = nullptr;
    delete CCharaMng::GetInstance();
    CCharaMng::Create();
    if (pel::CControllerOld* pad = PadState()) {
        pad->RemoveKeyCallback(kPointerBindingA);
        pad->RemoveKeyCallback(kPointerBindingB);
    }
    pel::RegisterSystemKeys();
    g_task = nullptr;
}

pel::CTask* CMainGameTask::Construct() { return new CMainGameTask(); }

void CMainGameTask::RegisterSceneTask() { pel::RegisterSceneTask(kTaskId, &CMainGameTask::Construct); }

void CMainGameTask::Update(float dt)
{
    if (m_phase != nullptr) (this->*m_phase)(dt);
}

void CMainGameTask::ChangePhase(Phase phase)
{
    m_phase = phase;
    m_work = PhaseWork{};
    if (phase == &CMainGameTask::FieldPhase) {
        pel::LeaveTalkInputMode();
    }
}

void CMainGameTask::StepFieldScene()
{
    if (!m_fieldScene) return;
    if (!m_fieldSceneStarted) {
        m_fieldScene->Run();
        m_fieldSceneStarted = 1;
    }
    m_fieldScene->Step();
}

void CMainGameTask::RestartFromSlot()
{
    m_phase = &CMainGameTask::StartDayPhase;
    m_work = PhaseWork{};
}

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

void CMainGameTask::SetMapPosition(int32_t x, int32_t y)
{
    m_mapPosition[0] = static_cast<float>(x);
    m_mapPosition[1] = static_cast<float>(y);
    m_mapPosition[2] = 0.0f;
}

void CMainGameTask::PlayMusic(int32_t id) { m_musicHandle = PlayBgm(id); }

void CMainGameTask::FadeOutBgm(float seconds)
{
    if (m_musicHandle != 0) StopSound(m_musicHandle, seconds);
    m_musicHandle = 0;
    m_musicId = 0;
}

void CMainGameTask::LoadArea(bool fromRules, bool music)
{
    // The field scene's map change asks for the load again; the load that
    // made it goes on alone, so an iris under way is not cut short.
    if (m_loadingArea) return;
    m_loadingArea = true;
    if (CMentalIconScene* icons = CMentalIconScene::GetInstance()) icons->Clear();
    if (!fromRules && m_fieldScene) {
        m_fieldScene->ChangeMap(GetMapGroup(m_stage), static_cast<int32_t>(m_mapPosition[0]),
                                static_cast<int32_t>(m_mapPosition[1]), 1);
    }
    if (music && m_musicId != 0 && m_musicHandle == 0) PlayMusic(m_musicId);
    CObjFireWorksMng::Command(CObjFireWorksMng::kDestroy);
    DeleteStarManager();
    if (CMainScene* hud = CMainScene::GetInstance()) hud->Update(0.0f);
    m_loadingArea = false;
    if (fromRules) {
        if (m_phase == &CMainGameTask::AreaChangePhase) m_transition = 0.0f;
        ChangePhase(&CMainGameTask::FieldPhase);
    }
}

void CMainGameTask::UpdateWorldOnly(float dt)
{
    if (CCharaMng* mng = CCharaMng::GetInstance()) {
        mng->PreUpdate();
        mng->Update(dt);
    }
    if (CAdvScene* adv = CAdvScene::GetInstance()) adv->Update(dt);
    if (CMainScene* hud = CMainScene::GetInstance()) hud->Update(dt);
    SyncPlayerToMap();
    if (m_endGameRequest) ChangePhase(&CMainGameTask::EndGamePhase);
}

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
    if (IsInEventPhase()) m_work.step = 100;
}

void CMainGameTask::ResumeCharactersInEvent()
{
    if (IsInEventPhase()) ResumeAll();
}

void CMainGameTask::BeginSubSceneWait()
{
    if (m_phase != &CMainGameTask::BedPhase) ChangePhase(&CMainGameTask::SubSceneWaitPhase);
}

pel::CTask* CMainGameTask::OpenSceneWithFade(int32_t sceneId, int32_t param, bool createNow, bool drawQuad)
{
    ChangePhase(&CMainGameTask::OverlaySceneFadePhase);
    m_work.counterA = sceneId;
    m_work.counterB = param;
    m_work.sceneCreated = createNow ? 1 : 0;
    m_work.drawQuad = drawQuad ? 1 : 0;
    return createNow ? pel::CTaskMng::CreateTaskWithParam(sceneId, param, 100) : nullptr;
}

void CMainGameTask::RequestAreaChange(int32_t stage, int32_t arrivalMode, bool force)
{
    if (stage == m_stage && !force) return;
    m_stage = stage;
    m_arrivalMode = arrivalMode;
    ChangePhase(&CMainGameTask::AreaChangePhase);
}

void CMainGameTask::StartDayPhase(float /*dt*/)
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
        if (fade == nullptr || fade->IsDone()) m_work.step = 2;
        break;
    case 2: {
        m_fieldScene.reset();
        m_farmMain = std::make_unique<FARMMAIN::FarmMain>(
            std::make_unique<FARMMAIN::FarmMainData>(FARMMAIN::FarmMainData::FromSave()));
        m_gameState = m_farmMain->GetFarmMainData();
        FARMMAIN::MAP::MapSceneStart start;
        start.kind = FARMMAIN::MAP::MapSceneStart::kNormal;
        m_fieldScene = std::make_unique<FARMMAIN::MAP::MapScene>(m_gameState, start);
        m_fieldScene->Run();
        m_fieldSceneStarted = 1;
        m_work.step = 3;
        break;
    }
    case 3:
        if (fade != nullptr) fade->StartFade(5, 30, 31, 31, 0);
        if (m_fieldScene != nullptr && m_fieldScene->GetMapManager() != nullptr) {
            FARMMAIN::MAP::FarmMainMapManager_Implement* map = m_fieldScene->GetMapManager();
            SetMapPosition(map->GetScrollX(), map->GetScrollY());
        }
        LoadArea(true, true);
        ResumeAll();
        FadeToBlack();
        break;
    default:
        break;
    }
}

void CMainGameTask::FieldPhase(float /*dt*/)
{
    StepFieldScene();
    if (m_endGameRequest) ChangePhase(&CMainGameTask::EndGamePhase);
}

void CMainGameTask::AreaChangePhase(float dt)
{
    if (m_arrivalMode == 0) {
        pel::ScriptGlobalVars[2] = m_stage;
        LoadArea(false, true);
        PauseAll();
        ResumeAll();
        ChangePhase(&CMainGameTask::FieldPhase);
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
        if (m_transition >= 0.6f) {
            m_transition = 1.0f;
            m_work.step = 2;
        }
        break;
    case 2:
        UpdateWorldOnly(dt);
        m_work.step = 3;
        break;
    case 3:
        pel::ScriptGlobalVars[2] = m_stage;
        LoadArea(false, true);
        UpdateWorldOnly(dt);
        SyncPlayerToMap();
        m_work.step = 10;
        break;
    case 10:
        UpdateWorldOnly(dt);
        if (!m_work.once) {
            m_work.once = 1;
            static constexpr uint32_t kArrivalSounds[] = {0, 0x40037, 0x4004A, 0x40065};
            if (m_arrivalKind >= 1 && m_arrivalKind <= 3) PlaySe(kArrivalSounds[m_arrivalKind], 0, 0);
            m_transition = 0.5f;
        }
        if (m_transition < 0.2f) ResumeAll();
        m_transition = std::max(0.0f, m_transition - 0.0625f);
        if (m_transition <= 0.0f) {
            ResumeAll();
            ChangePhase(&CMainGameTask::FieldPhase);
        }
        break;
    default:
        break;
    }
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
        StepFieldScene();
        FARMMAIN::MAP::FarmMainMapManager_Implement* map =
            m_fieldScene != nullptr ? m_fieldScene->GetMapManager() : nullptr;
        if (m_work.step == 1 && (map == nullptr || !map->IsFrozen())) {
            m_work.step = 100;
            m_work.arrived = 1;
        }
        break;
    }
    case 100:
        UpdateWorldOnly(dt);
        pel::ScriptGlobalVars[2] = m_stage;
        ResumeAll();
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

void CMainGameTask::SubSceneWaitPhase(float /*dt*/)
{
    switch (m_work.step) {
    case 0:
        m_subSceneBusy = 1;
        m_transition = 1.0f;
        if (CActionGuideScene* guide = CActionGuideScene::GetInstance()) guide->Clear();
        pel::CTaskMng::CreateTask(kIncomeTaskId, 100);
        PauseAll();
        m_work.step = 1;
        break;
    case 1:
        if (pel::CTaskMng::ExistsTask(kIncomeTaskId)) break;
        m_transition = 0.0f;
        ResumeAll();
        LoadArea(true, true);
        m_subSceneBusy = 0;
        break;
    default:
        break;
    }
}

void CMainGameTask::BedPhase(float dt)
{
    switch (m_work.step) {
    case 0:
        PauseAll();
        m_work.step = 1;
        break;
    case 1: {
        pel::CControllerOld* pad = PadState();
        const uint32_t pressed = pad != nullptr ? pad->GetPressed() : 0;
        if (pressed & 0x10) {
            m_work.counterB = (m_work.counterB + 3) % 2;
        } else if (pressed & 0x40) {
            m_work.counterB = (m_work.counterB + 1) % 2;
        }
        if (pressed & 0x800) {
            m_work.counterB = GetActivePlayer() != nullptr ? m_work.counterB + 1 : 0;
            m_work.step = 2;
        } else if (pressed & 0x400) {
            m_work.counterB = 0;
            m_work.step = 2;
        }
        break;
    }
    case 2:
        m_work.step = m_work.counterB == 1 ? 10 : 20;
        break;
    case 10:
        FadeOutBgm(1.0f);
        m_irisEase = 14;
        m_irisScale = 1.75f;
        m_transition = 0.0f;
        m_work.step = 11;
        [[fallthrough]];
    case 11:
        UpdateWorldOnly(dt);
        if (m_work.counterA++ < 47) break;
        m_transition = std::min(1.0f, m_transition + 0.014285714f);
        if (m_transition >= 1.0f) {
            m_transition = 1.0f;
            m_work.step = 12;
        }
        break;
    case 12:
        if (m_farmMain != nullptr && m_gameState != nullptr) {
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
        pel::CTaskMng::CreateTask(kIncomeTaskId, 100);
        PauseAll();
        m_work.step = 13;
        break;
    case 13:
        if (!pel::CTaskMng::ExistsTask(kIncomeTaskId)) m_work.step = 15;
        break;
    case 15:
        m_work.counterA = 0;
        m_irisEase = 17;
        m_irisScale = 1.3f;
        m_work.step = 16;
        break;
    case 16:
        if (m_work.counterA++ < 61) break;
        PlaySe(0x4004A, 0, 0);
        PlayMusic(m_musicId);
        m_work.step = 17;
        break;
    case 17:
        if (!m_work.once) {
            m_work.once = 1;
            m_transition = 0.95f;
        }
        UpdateWorldOnly(dt);
        if (m_transition < 0.2f) ResumeAll();
        m_transition = std::max(0.0f, m_transition - 0.022222223f);
        if (m_transition > 0.0f) break;
        [[fallthrough]];
    case 20:
        ResumeAll();
        ChangePhase(&CMainGameTask::FieldPhase);
        break;
    default:
        break;
    }
}

void CMainGameTask::SceneWaitAndFadeBack(float speed)
{
    if (m_work.step == 2) {
        if (!pel::CTaskMng::ExistsTask(m_work.counterA)) m_work.step = 10;
        return;
    }
    if (m_work.step != 10) return;
    if (m_work.overlayFade < 0.4f) ResumeAll();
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
            m_work.overlayFade = 0.6f;
            m_work.step = 2;
        }
        break;
    default:
        SceneWaitAndFadeBack(0.0625f);
        break;
    }
    if (m_phase != &CMainGameTask::OverlaySceneFadePhase) return;
    if (m_work.step >= 3) UpdateWorldOnly(dt);
    if (m_endGameRequest) ChangePhase(&CMainGameTask::EndGamePhase);
}

void CMainGameTask::MenuFadePhase(float dt)
{
    pel::CTaskFade* fade = pel::CTaskFade::GetInstance();
    switch (m_work.step) {
    case 0:
        PauseAll();
        m_irisEase = 17;
        if (fade != nullptr && fade->GetFadeLevel() < 0.1f && fade->IsDone()) fade->StartFade(1, 6, 31, 31, 0);
        m_work.overlayFade = 0.0f;
        m_work.step = 1;
        [[fallthrough]];
    case 1:
        if (fade == nullptr || fade->IsDone()) {
            pel::CTaskMng::CreateTaskWithParam(m_work.counterA, m_work.counterB, 100);
            m_work.overlayFade = 1.0f;
            m_work.step = 2;
        }
        break;
    default:
        SceneWaitAndFadeBack(0.1f);
        break;
    }
    if (m_phase == &CMainGameTask::MenuFadePhase && m_work.step >= 3) UpdateWorldOnly(dt);
}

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
