/*
 * Drives the field scene around a single request code. Start builds the map manager over the
 * game-state record and picks the opening; after that Update runs once a frame, reads the code to
 * decide whether the map holds and which windows move, then handles the request. The MapScene
 * methods that script commands reach mostly act on the manager or the message window and store a
 * new code, so the wait itself happens in later frames. BeginScript freezes the map and RunScript
 * thaws it when no script is left. Objects write their records back when their manager is
 * destroyed, so a manager has to go before its records are read or replaced.
 */
#include "rules/map/mapscene.h"

#include <array>
#include <string>
#include <utility>

#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/field/cobjmng.h"
#include "game/field/ctaskbg.h"
#include "game/field/ctaskmaingame.h"
#include "render/camera/field/cfieldcamera.h"
#include "render/fade/ctaskfade.h"
#include "rules/map/boyobject.h"
#include "rules/map/mapprops.h"
#include "rules/map/mapscenebody.h"
#include "rules/map/watchcalendar.h"
#include "rules/map/objectspawner.h"
#include "rules/runtime/crand.h"
#include "rules/runtime/generalenvironment.h"
#include "rules/runtime/handhelddma.h"
#include "rules/scenes/farmmain.h"
#include "rules/script/cplayerfarm.h"
#include "rules/state/farmmaindata.h"
#include "sys/string/strconv.h"

namespace FARMMAIN::MAP {

namespace {

constexpr int32_t kMapFarm = 2;
constexpr int32_t kMapDailyA = 19;
constexpr int32_t kMapHouse = 30;
constexpr int32_t kMapDailyB = 40;
constexpr int32_t kMapHorseStays = 10;
constexpr int32_t kHorseObject = 58;
constexpr int32_t kHorseReturnX = 530;
constexpr int32_t kHorseReturnY = 162;
// RemoveObject pairs these one way: removing 98 also removes 99, while removing 99 by itself
// leaves 98 where it is.
constexpr int32_t kPairedObject = 98;
constexpr int32_t kPairedObjectPartner = 99;
constexpr int32_t kPlayerObject = 0;

// Where the message and clock windows draw on the emulated screen;
// nothing shows it.
constexpr int32_t kMessageLayer = 0;
constexpr int32_t kMessageScreenBlock = 31;
constexpr int32_t kMessagePaletteBank = 0;
constexpr int32_t kClockLayer = 0;
constexpr int32_t kClockScreenBlock = 31;
constexpr int32_t kClockPaletteBank = 0;
constexpr int32_t kClockMode = 1;
constexpr uint16_t kAnswerSpeed = 64;

constexpr int32_t kNewGameScript = 1227;
constexpr uint16_t kStartDisplayControl = 0x1E40;
constexpr uint16_t kStartBlendControl = 0x003F;
constexpr int16_t kStartFadeStep = 2185;
constexpr int32_t kMorningEntryPoint = 41;
constexpr int32_t kNightEndHour = 6;
constexpr int32_t kStaminaPerHourSlept = 7;
constexpr int32_t kFatiguePerHourSlept = -2;
constexpr int32_t kFatigueWithoutBed = -1;

// Any mine number other than 0 is taken as mine 1, so callers settle the number first, as
// GoToMineFloor does.
int32_t MineFirstMap(int32_t mine) { return mine == 0 ? MineFloor::kFirstMine0Map : MineFloor::kFirstMine1Map; }

// The tool icon lookup of the clock window; no tool has one here.
uint16_t ToolIcon(int32_t /*tool*/) { return 0; }

} // namespace

// Looked up anew on each call because the main scene may not exist; every caller has to cope with
// null.
cPlayerFarm* MapScene::Implement::MainPlayer()
{
    FarmMain* main = FarmMain::GetInstance();
    return main != nullptr ? &main->GetPlayer() : nullptr;
}

// Hands a command's answer to the script as an argument. Without a main scene the value is
// dropped.
void MapScene::Implement::PushToScript(int32_t value)
{
    if (cPlayerFarm* player = MainPlayer()) {
        player->PushArg(value);
    }
}

// currentMap is a fallback for GetCurrentMapId while there is no manager. It starts from the
// player's record, or as kMapNone without one. The manager itself is not built here but in Start.
MapScene::Implement::Implement(MapScene& scene, FarmMainData* record, const MapSceneStart& startRecord)
    : owner(scene), data(record), start(startRecord),
      currentMap(record != nullptr ? record->player.GetLocation().mapId : kMapNone)
{
    ResetRegisterBlock(registers);
    HandheldSound::CreateVSyncTask(vsync);
    for (int i = 0; i < kSoundPlayerCount; ++i) {
        SoundGetPlayer(&soundPlayers[static_cast<std::size_t>(i)], i);
    }
    EnableVBlankInterrupt(registers);
}

MapScene::Implement::~Implement() { Release(); }

// Runs twice in a normal teardown, once from ~MapScene and again from ~Implement, so each step
// must tolerate being repeated on something already released. Resetting the manager destroys the
// map objects, which write their positions into the game-state record; that record must therefore
// still be alive here.
void MapScene::Implement::Release()
{
    reportText.reset();
    playerList.clear();
    clock.reset();
    menu.reset();
    replacer.reset();
    MessageWindow::Destroy(window);
    manager.reset();
    pending.reset();
    fade.reset();
    tasks.Clear();
    HandheldSound::DestroyVSyncTask(vsync);
    transfers.Clear();
}

// Needs to run before the first Update: it creates the fade, the text replacer and the manager.
// Without a record the scene still starts, but with no manager, which is why the rest of the code
// checks for null.
std::unique_ptr<SceneGenerator> MapScene::Implement::Start()
{
    registers.Set16(kRegDisplayControl, kStartDisplayControl);
    registers.Set16(kRegBlendControl, kStartBlendControl);
    for (std::size_t i = 1; i < soundPlayers.size(); ++i) {
        playerList.push_back(&soundPlayers[i]);
    }
    fade = std::make_unique<HardwareFade::Task>(&registers);
    replacer = std::make_unique<MessageReplacer>(data);
    if (data != nullptr) {
        // The old manager goes first, so its objects write their records
        // back before the new one reads them.
        manager.reset();
        manager = FarmMainMapManager_Implement::Create(data, &owner, false);
    }
    // Only the low byte of the result counts, so 0x0100 is treated like 0 and the player stays
    // where the record has it. The map change comes first because PlaceObjectOnCurrentMap asks the
    // manager which map is current; in the other order the player would be put at (x, y) of the
    // old map.
    if (start.kind == MapSceneStart::kReturnToMap && (start.result & 0xFF) != 0) {
        owner.ChangeMap(start.mapId, start.x, start.y, 1);
        owner.PlaceObjectOnCurrentMap(kPlayerObject, start.x, start.y, 0);
    }

    request = kRequestIdle;
    switch (start.kind) {
    case MapSceneStart::kNewGame:
        BeginScript(kNewGameScript, 0);
        // Presets the remembered map with its flag set, so that a day change before any other
        // record is made takes the slept-in-a-bed branch of AdvanceDay.
        if (FarmMain* main = FarmMain::GetInstance()) {
            main->SetRememberedMap({1, kMapHouse, kNightEndHour, 0});
        }
        break;
    case MapSceneStart::kNormal:
        Unfreeze();
        ShowClock(true);
        HardwareFade::StartFadeIn(fade->GetState(), kStartFadeStep, HardwareFade::kModeWhite, true);
        owner.RefreshVillagerSchedules();
        break;
    default:
        // The returns from the rule layer's own sub-scenes; none runs here.
        break;
    }
    // Moving empties pending, so a generator is handed out once and the next frame returns null
    // unless a new one was set.
    return std::move(pending);
}

// The order within the frame matters. The hold is decided from the code the frame began with, then
// the windows move, the request is handled, the map updates and draws, and the clock compares the
// calendar with the copy taken at the top. A queued script starts last, so its first instruction
// runs in a later frame.
std::unique_ptr<SceneGenerator> MapScene::Implement::Update()
{
    // The rule layer reads no keys of its own: an empty record.
    KeyRecord keys(KeyRepeat{30, 4});
    keys.Update(0);
    SpriteList sprites;
    InitSpriteList(sprites, 0, SpriteList::kAffineCount);
    const CalendarRecord before = data != nullptr ? data->calendar : CalendarRecord{};
    // The shared sequence moves on once a frame.
    (void)RuntimeRand();

    // The map manager holds by the code the frame began with.
    bool held = false;
    // While idle, the map holds until the screen fade is done; no fade task counts as done.
    if (request == kRequestIdle) {
        const pel::CTaskFade* screenFade = pel::CTaskFade::GetInstance();
        // A release turns idle at once and leaves held false, so the map already moves in this
        // frame.
        held = screenFade != nullptr && !screenFade->IsDone();
    } else if (request == kRequestRelease) {
        request = kRequestIdle;
    } else {
        // Codes 1 to 17 include a running script (2) and the message waits (14 to 17). Object
        // walks (22), scrolls (23) and action motions (35) are left out on purpose of the wait:
        // the manager has to keep updating or the awaited movement would not advance.
        held = (request >= 1 && request <= 17) || request == kRequestChoice || request == kRequestSubScene ||
               request == kRequestTaskResult;
    }

    UpdateWindows(keys, sprites);
    HandleRequest();

    if (!held && manager != nullptr) {
        const MapObjectContext context{&keys, false};
        manager->Update(&context);
    }
    // With the display off the map is not drawn; a black or white fill is queued in its place. The
    // map update above is not affected by this.
    if (displayOff) {
        DmaRequest fill;
        MakeDmaFill(fill, fillBlack ? 0x0000u : 0xFFFFu, kHandheldPaletteBase, 2);
        transfers.Push(fill);
    } else if (manager != nullptr) {
        manager->Draw();
    }
    RefreshClock(before);
    if (!blendRunning && fade != nullptr) {
        fade->Run();
    }
    // Checked again because HandleRequest may have changed the code since the frame began.
    // TakeQueuedScript stands last in the condition so that no entry is taken from the queue while
    // a fade runs or the player is busy; the entry then waits for a later frame.
    if (request == kRequestIdle) {
        FarmMain* main = FarmMain::GetInstance();
        const pel::CTaskFade* screenFade = pel::CTaskFade::GetInstance();
        const bool fadeDone = screenFade == nullptr || screenFade->IsDone();
        const auto* boy = manager != nullptr ? dynamic_cast<const BoyObject*>(manager->GetObject(kPlayerObject)) : nullptr;
        ScriptQueueEntry next;
        if (main != nullptr && fadeDone && (boy == nullptr || !boy->IsBusy()) && main->TakeQueuedScript(next)) {
            BeginScript(next.script, next.param);
        }
    }
    EndHandheldFrame(tasks, *vsync);
    return std::move(pending);
}

// Chooses windows by the request code before HandleRequest can change it. The message window has
// to move during its own waits (14 to 17 and 20), since those waits depend on its progress. Codes
// 30 to 34 move no window. For 0, 3, 4, 5 and 7 the clock moves even while the display is off; the
// other cases that move it require the display to be on.
void MapScene::Implement::UpdateWindows(const KeyRecord& keys, SpriteList& sprites)
{
    const bool clockShown = clock != nullptr && !displayOff;
    bool updateClock = false;
    bool updateMenu = false;
    bool updateMessage = false;
    switch (request) {
    case 0:
    case 3:
    case 4:
    case 5:
    case 7: updateClock = clock != nullptr; break;
    case 1:
    case 8:
    case 9:
    case 13: updateMenu = true; break;
    case kRequestScript:
        updateMessage = true;
        updateClock = clockShown;
        break;
    case 6:
    case 10:
    case 11:
    case 12:
    case 14:
    case 15:
    case 16:
    case 17:
    case 20: updateMessage = true; break;
    case kRequestFadeOut: {
        const pel::CTaskFade* screenFade = pel::CTaskFade::GetInstance();
        // The clock keeps moving during a fade out only until the screen fade reports done.
        updateClock = clockShown && screenFade != nullptr && !screenFade->IsDone();
        break;
    }
    case kRequestEventPhase:
    case kRequestSave:
    case kRequestTaskEnd:
    case kRequestTaskResult:
    case kRequestFireworks: break;
    default:
        // 19, 21 to 29 and 35; nothing above.
        updateClock = clockShown && request >= kRequestFadeIn && request <= kRequestActionMotion;
        break;
    }
    if (updateMenu && menu != nullptr) {
        menu->Update(keys, sprites, &registers, &tasks, VSyncList());
    }
    if (updateMessage && window.body) {
        MessageWindow::Update(window, keys, sprites, &registers, &tasks, VSyncList(), nullptr);
    }
    if (updateClock) {
        clock->Update(sprites, &registers, &tasks, VSyncList());
    }
}

// Compares the calendar with the frame's opening copy, so a frame without a new minute touches
// only weather and tool. From 9:41 to 9:42 just the separator changes, to 0 for the even minute.
// From 9:59 to 10:00 the minute is set to 0 and, because the hour differs too, the hour to 10; the
// day and season follow in the same way at their own changes.
void MapScene::Implement::RefreshClock(const CalendarRecord& before)
{
    if (clock == nullptr || data == nullptr) {
        return;
    }
    const CalendarRecord& now = data->calendar;
    if (now.minute != before.minute) {
        // Each part shows only with the change of the part below it.
        if (now.minute % 10 == 0) {
            clock->SetMinute(now.minute);
            if (now.hour != before.hour) {
                clock->SetHour(now.hour);
                if (now.day != before.day) {
                    clock->SetDay(DayOfMonth(now.day), now.GetWeekday());
                    if (now.season != before.season) {
                        clock->SetSeason(now.season);
                    }
                }
            }
        }
        clock->SetSeparator(now.minute & 1);
    }
    clock->SetWeather(data->weatherToday);
    const int32_t tool = data->player.GetSelectedToolId();
    if (tool == kToolNone) {
        clock->HideIndicator();
    } else {
        clock->ShowIndicator(ToolIcon(data->player.GetLevelledToolId(tool)));
    }
}

// Gives the running script its turn and returns while Run reports a non-zero value. When it has
// ended, the next queued script starts without thawing the map or closing the message window. With
// nothing queued, or no script player at all, everything the script held is let go and the scene
// becomes idle.
void MapScene::Implement::RunScript()
{
    cPlayerFarm* player = MainPlayer();
    if (player != nullptr && player->Run() != 0) {
        return;
    }
    FarmMain* main = FarmMain::GetInstance();
    ScriptQueueEntry next;
    if (player != nullptr && main != nullptr && main->TakeQueuedScript(next)) {
        // The map stays frozen into the next script.
        player->StartScript(next.script, next.param);
        return;
    }
    MessageWindow::Destroy(window);
    reportText.reset();
    Unfreeze();
    if (manager != nullptr) {
        manager->StopEventMoves();
    }
    if (CTaskMainGame* game = CTaskMainGame::GetInstance()) {
        game->SetMapSetByView(false);
    }
    ShowClock(false);
    request = kRequestIdle;
}

// Sets the code and freezes the map even without a script player. RunScript then finds nothing to
// run and thaws the map again, so the scene does not stay stuck.
void MapScene::Implement::BeginScript(int32_t script, int32_t param)
{
    if (cPlayerFarm* player = MainPlayer()) {
        player->StartScript(script, param);
    }
    Freeze();
    request = kRequestScript;
}

void MapScene::Implement::Freeze()
{
    if (manager != nullptr) {
        manager->Freeze();
    }
}

void MapScene::Implement::Unfreeze()
{
    if (manager != nullptr) {
        manager->Unfreeze();
    }
}

bool MapScene::Implement::IsClockWindowAllowed() const
{
    return data != nullptr && data->clockWindowEnabled && data->eventLock == 0;
}

// The clock window is made and given the date, time and weather even when it may not open.
// Permission is tested only for opening, so a later call can open the same window once the event
// lock is 0 and the window is enabled.
void MapScene::Implement::ShowClock(bool animated)
{
    if (clock == nullptr) {
        clock = std::make_unique<WatchWindow>(kClockLayer, kClockScreenBlock, kClockPaletteBank, kClockMode);
    }
    if (IsClockWindowAllowed()) {
        if (animated) {
            clock->Open();
        } else {
            clock->OpenNow();
        }
    }
    ShowDateTime();
}

void MapScene::Implement::ShowDateTime()
{
    if (clock == nullptr || data == nullptr) {
        return;
    }
    const CalendarRecord& now = data->calendar;
    const bool stopped = manager != nullptr && manager->IsClockStopped();
    // The separator argument is 1 for odd minutes and stays 1 while the manager has stopped the
    // clock; otherwise it follows the minute as in RefreshClock.
    SetWatchDateTime(*clock, now, (stopped || (now.minute & 1) != 0) ? 1u : 0u);
    clock->SetWeather(data->weatherToday);
}

void MapScene::Implement::CreateMessageWindow()
{
    MessageWindow::Create(window, kMessageLayer, kMessageScreenBlock, kMessagePaletteBank, MessageWindow::kPlain,
                          nullptr, nullptr);
}

void MapScene::Implement::AdvanceDay()
{
    if (data == nullptr) {
        return;
    }
    // The freeze lives in the manager, so it is noted before the old one goes and set again on the
    // new one. Otherwise a day change called from a script would let the map run under that
    // script.
    const bool frozen = manager != nullptr && manager->IsFrozen();
    // Every object writes its record back before the rollover reads them.
    manager.reset();
    data->AdvanceDay();
    manager = FarmMainMapManager_Implement::Create(data, &owner, false);
    manager->ClearStormDamage();
    if (frozen) {
        manager->Freeze();
    }
    // Read after the new manager exists, because its construction may move the player's record.
    currentMap = data->player.GetLocation().mapId;

    if (CTaskBG::GetInstance() != nullptr) {
        scenedata::Pose at;
        int32_t kind = 0;
        // A stage without the morning entry point leaves the player where
        // it stands instead of at the world origin.
        if (CTaskBG::FindEntryPoint(kMorningEntryPoint, &at, &kind, 0, -1)) {
            if (CTaskMainGame* game = CTaskMainGame::GetInstance()) {
                game->SetStoredPlayerPosition(at);
            }
            CCharaMng* charas = CCharaMng::GetInstance();
            if (CPlayer* player = charas != nullptr ? charas->GetActivePlayer() : nullptr) {
                player->PlaceAt(CharaVector{at.x, at.y, at.z, 1.0f}, at.yaw);
            }
        }
        // A horse on map 10 stays there. On any other map it is sent to (530, 162) on the farm.
        MapObject* horse = manager->GetObject(kHorseObject);
        if (horse != nullptr && horse->GetMapId() != kMapHorseStays) {
            horse->SetPosition(kMapFarm, kHorseReturnX, kHorseReturnY);
        }
    }

    if (CTaskMainGame* game = CTaskMainGame::GetInstance()) {
        game->ResetForNewDay();
    }
    if (CObjMng* objects = CObjMng::GetInstance()) {
        objects->ClearObjectStash();
    }

    if (auto* boy = dynamic_cast<BoyObject*>(manager->GetObject(kPlayerObject))) {
        const FarmMain* main = FarmMain::GetInstance();
        if (main == nullptr || main->GetRememberedMap().flag == 0) {
            boy->AddStaminaFatigue(0, kFatigueWithoutBed);
        } else {
            const int32_t hour = main->GetRememberedMap().hour;
            // Hours until 6 in the morning, counted across midnight for hours from 6 on. Going to
            // bed at 22 gives 30 - 22 = 8 hours, so stamina +56 and fatigue -16; at 2 it gives 6 -
            // 2 = 4 hours, so +28 and -8. The result lies between 1 and 24 for hours 0 to 23.
            const int32_t slept = hour > 5 ? 30 - hour : kNightEndHour - hour;
            boy->AddStaminaFatigue(kStaminaPerHourSlept * slept, kFatiguePerHourSlept * slept);
        }
    }
}

std::unique_ptr<Scene> MapScene::CustomGenerator::Generate() { return std::make_unique<MapScene>(m_data, m_start); }

// Attaching replaces whatever scene the script player held before, which is why the destructor
// checks that it is still the attached one before it clears the link.
MapScene::MapScene(FarmMainData* data, const MapSceneStart& start)
    : m_impl(std::make_unique<Implement>(*this, data, start))
{
    if (cPlayerFarm* player = Implement::MainPlayer()) {
        player->SetMapScene(this);
    }
}

MapScene::~MapScene()
{
    // A newer field scene may have attached itself meanwhile.
    cPlayerFarm* player = Implement::MainPlayer();
    if (player != nullptr && player->GetMapScene() == this) {
        player->ClearMapScene();
    }
    // The map objects may still reach the scene while they go.
    m_impl->Release();
}

std::unique_ptr<SceneGenerator> MapScene::Run() { return m_impl->Start(); }

std::unique_ptr<SceneGenerator> MapScene::Step() { return m_impl->Update(); }

FarmMainMapManager_Implement* MapScene::GetMapManager() const { return m_impl->manager.get(); }

void MapScene::StartScript(int32_t script, int32_t param) { m_impl->BeginScript(script, param); }

void MapScene::RunPendingScripts() { m_impl->RunScript(); }

void MapScene::WaitFrames(int32_t frames)
{
    m_impl->counter = static_cast<uint16_t>(frames);
    m_impl->request = kRequestWaitFrames;
}

void MapScene::WaitEventPhase() { m_impl->request = kRequestEventPhase; }

const WatchWindow* MapScene::GetClockWindow() const { return m_impl->clock.get(); }

const HardwareFade::State* MapScene::GetHardwareFade() const
{
    return m_impl->fade != nullptr ? m_impl->fade->GetState().get() : nullptr;
}

void MapScene::PlaceObjectOnCurrentMap(int32_t object, int32_t x, int32_t y, int32_t direction)
{
    PlaceObject(object, GetCurrentMapId(), x, y, direction);
    ResetAnimalTwin(object);
}

void MapScene::RemoveObject(int32_t object)
{
    RemoveSingleObject(object);
    if (object == kPairedObject) {
        RemoveSingleObject(kPairedObjectPartner);
    }
}

// Types outside 1 to 6, zero and negative ones included, get plain blue.
MapScene::Tint MapScene::GetMarkerTint(int32_t type)
{
    switch (type) {
    case 1: return {1.0f, 0.49804f, 0.0f, 1.0f};
    case 2: return {0.52941f, 0.12157f, 0.47059f, 1.0f};
    case 3: return {1.0f, 0.0f, 0.0f, 1.0f};
    case 4: return {0.19608f, 0.6f, 0.8f, 1.0f};
    case 5: return {1.0f, 1.0f, 0.0f, 1.0f};
    case 6: return {0.0f, 1.0f, 0.0f, 1.0f};
    default: return {0.0f, 0.0f, 1.0f, 1.0f};
    }
}

namespace {
// Null without a manager, for an empty table entry and for an entry of another class, so callers
// need just one check.
TopHillObject* FindTopHill(const MapScene& scene)
{
    FarmMainMapManager_Implement* manager = scene.GetMapManager();
    return manager != nullptr ? dynamic_cast<TopHillObject*>(manager->GetObject(ObjectIndex::kTopHill)) : nullptr;
}
} // namespace

// The wait is set even when there is no hill object. IsTopHillAnimationDone answers true in that
// case, so the script goes on instead of waiting for an animation that cannot end.
void MapScene::PlayTopHillAnimation()
{
    if (TopHillObject* hill = FindTopHill(*this)) {
        hill->PlayTopHillAnimation();
    }
    m_impl->request = kRequestTopHillAnimation;
}

bool MapScene::IsTopHillAnimationDone() const
{
    const TopHillObject* hill = FindTopHill(*this);
    return hill == nullptr || hill->IsTopHillAnimationDone();
}

bool MapScene::HasTopHillSprites() const
{
    const TopHillObject* hill = FindTopHill(*this);
    return hill != nullptr && hill->HasTopHillSprites();
}

// A missing task or camera counts as at rest, so that a wait on it can end.
bool MapScene::IsFieldCameraAtRest()
{
    CTaskMainGame* task = CTaskMainGame::GetInstance();
    const CFieldCamera* camera = task != nullptr ? task->GetFieldCamera() : nullptr;
    return camera == nullptr || camera->IsTransitionDone();
}

int32_t MapScene::GetCurrentMapId() const
{
    // The manager's construction may move the player's record, so its map
    // is the one shown.
    if (const FarmMainMapManager_Implement* manager = GetMapManager()) {
        return manager->GetMapId();
    }
    return m_impl->currentMap;
}

// The location is a reference into the record, but its values are passed as plain integers, so
// PlaceObject may rewrite the record without disturbing its own arguments.
void MapScene::ReplacePlayer()
{
    if (const FarmMainData* data = m_impl->data) {
        const MapLocation& at = data->player.GetLocation();
        PlaceObject(0, at.mapId, static_cast<int32_t>(at.x), static_cast<int32_t>(at.y), at.direction);
    }
}

bool MapScene::IsBgmPlaying() const
{
    const CTaskMainGame* task = CTaskMainGame::GetInstance();
    return task != nullptr && task->HasAreaBgm();
}

void MapScene::QueueScript(const ScriptQueueEntry& entry, int32_t queue)
{
    if (FarmMain* main = FarmMain::GetInstance()) {
        main->QueueScript(entry, queue);
    }
}

void MapScene::AdvanceDay() { m_impl->AdvanceDay(); }

// The mine is told from the current map id, and maps outside both mines are ignored. n of 1 is
// relative: on floor 7 it leads to floor 8, while 12 leads to floor 12 and 0 to floor 0. Floor 1
// itself is thus reached from floor 0.
void MapScene::GoToMineFloor(int32_t n)
{
    const FarmMainData* data = m_impl->data;
    const int32_t map = GetCurrentMapId();
    int32_t mine = 0;
    if (map >= MineFloor::kFirstMine1Map && map < MineFloor::kFirstMine1Map + MineFloor::kFloorCount) {
        mine = 1;
    } else if (map < MineFloor::kFirstMine0Map || map >= MineFloor::kFirstMine1Map) {
        return;
    }
    const int32_t floor = map - MineFirstMap(mine);
    const int32_t target = n == 1 ? floor + 1 : n;
    // Past the last floor lie the other mine's maps and then none.
    if (data == nullptr || target < 0 || target >= MineFloor::kFloorCount) {
        return;
    }
    // Builds the target floor into the mine record, so the layout kind below has to be read after
    // this call to belong to the new floor. An unknown kind stops before the player is moved.
    const MineCellPos cell = FindMineEntry(mine, target);
    const int32_t kind = data->mine.GetLayoutKind();
    if (kind < MineFloor::kEntrance || kind > MineFloor::kSpecialSmall) {
        return;
    }
    const int32_t targetMap = MineFirstMap(mine) + target;
    // Cells are 16 pixels wide and high. Column 3, row 5 gives x = 16 * 3 + 24 = 72 and y = 16 *
    // (5 + 4) = 144.
    const int32_t x = 16 * cell.column + 24;
    const int32_t y = 16 * (cell.row + 4);
    ChangeMap(targetMap, x, y, 1);
    PlaceObject(0, targetMap, x, y, 0);
}

void MapScene::SetMapSwitch(int32_t map)
{
    if (FarmMainMapManager_Implement* manager = GetMapManager()) {
        manager->LightFireplace(map);
        return;
    }
    // Without a field only the record changes.
    FarmMainData* data = m_impl->data;
    if (data == nullptr) {
        return;
    }
    switch (map) {
    case kMapDailyA:
        data->dailyMapMarks[0] = 1;
        break;
    case kMapHouse:
        data->farm.house.SetLevel2Mark();
        break;
    case kMapDailyB:
        data->dailyMapMarks[1] = 1;
        break;
    default:
        break;
    }
}

std::span<char16_t, MapScene::kMessageBufferSize> MapScene::GetMessageBuffer() { return m_impl->messageBuffer; }

// Leaves the request code alone, and the windows may be missing afterwards: the clock returns with
// the next ShowClock, the message window with OpenMessageWindow or ReplaceMessageWindow.
void MapScene::CloseWindows()
{
    Implement& s = *m_impl;
    s.clock.reset();
    s.menu.reset();
    MessageWindow::Destroy(s.window);
    s.registers.Set16(kRegDisplayControl, static_cast<uint16_t>(s.registers.Get16(kRegDisplayControl) & ~0x0100u));
}

void MapScene::OpenMessageWindow()
{
    Implement& s = *m_impl;
    if (!s.window.body) {
        s.CreateMessageWindow();
    }
    // A window that is already open sets no wait, so the calling script goes on without a pause.
    if (MessageWindow::GetState(s.window) != MessageWindow::kOpen) {
        MessageWindow::Open(s.window);
        s.request = kRequestOpenMessage;
    }
}

void MapScene::ReplaceMessageWindow()
{
    MessageWindow::Destroy(m_impl->window);
    m_impl->CreateMessageWindow();
}

// Starts the closing only; the window body has to survive until the wait has ended. Without a
// window the code is left unchanged, so a script does not wait for something that is not there.
// The print and choice methods below return early for the same reason.
void MapScene::CloseMessage()
{
    Implement& s = *m_impl;
    if (!s.window.body) {
        return;
    }
    MessageWindow::Close(s.window);
    MessageWindow::HideName(s.window);
    MessageWindow::HideFace(s.window);
    MessageWindow::HideExpression(s.window);
    s.request = kRequestCloseMessage;
}

void MapScene::PrintMessage(const char16_t* text, int32_t speed)
{
    Implement& s = *m_impl;
    if (!s.window.body) {
        return;
    }
    // Null text prints as an empty string and still waits like any other message. The window takes
    // code page 932, hence the conversion from wide text.
    const std::string narrow = pel::WideToCp932(text != nullptr ? std::u16string_view(text) : std::u16string_view());
    MessageWindow::PrintReplaced(s.window, narrow.c_str(), static_cast<uint16_t>(speed), nullptr);
    s.request = kRequestPrintMessage;
}

void MapScene::PrintPrompt(std::u16string_view text)
{
    Implement& s = *m_impl;
    if (!s.window.body) {
        return;
    }
    const std::string narrow = pel::WideToCp932(text);
    MessageWindow::PrintWithSpeed(s.window, narrow.c_str(), kAnswerSpeed, nullptr);
    s.request = kRequestPrintForAnswer;
}

namespace {

// Empty texts are no choice: the window takes them as null.
const char* ChoiceOrNull(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

} // namespace

// Each choice keeps its position: with two texts and two empty ones the window gets the first two
// and then two nulls, and the index pushed later still matches the caller's array.
void MapScene::AskTwoChoices(std::u16string_view question, const std::array<std::u16string, 4>& choices)
{
    Implement& s = *m_impl;
    if (!s.window.body) {
        return;
    }
    const std::string caption = pel::WideToCp932(question);
    std::array<std::string, 4> narrow;
    for (std::size_t i = 0; i < narrow.size(); ++i) {
        narrow[i] = pel::WideToCp932(choices[i]);
    }
    MessageWindow::AskChoicesWithCaption(s.window, caption.c_str(), ChoiceOrNull(narrow[0]), ChoiceOrNull(narrow[1]),
                                         ChoiceOrNull(narrow[2]), ChoiceOrNull(narrow[3]), nullptr);
    s.request = kRequestChoice;
}

void MapScene::AskChoices(const std::array<std::u16string, 6>& choices)
{
    Implement& s = *m_impl;
    if (!s.window.body) {
        return;
    }
    std::array<std::string, 6> narrow;
    for (std::size_t i = 0; i < narrow.size(); ++i) {
        narrow[i] = pel::WideToCp932(choices[i]);
    }
    MessageWindow::AskChoices(s.window, ChoiceOrNull(narrow[0]), ChoiceOrNull(narrow[1]), ChoiceOrNull(narrow[2]),
                              ChoiceOrNull(narrow[3]), ChoiceOrNull(narrow[4]), ChoiceOrNull(narrow[5]), nullptr);
    s.request = kRequestChoice;
}

void MapScene::SetSpeakerName(std::u16string_view name)
{
    Implement& s = *m_impl;
    if (s.window.body && s.data != nullptr && s.data->nameSwitch != 0) {
        MessageWindow::SetName(s.window, pel::WideToCp932(name).c_str());
    }
}

void MapScene::HideSpeakerName() { MessageWindow::HideName(m_impl->window); }

// False tells the caller that no face was set, either for want of a window or record or because
// the face switch is off.
bool MapScene::SetFace(uint32_t face)
{
    Implement& s = *m_impl;
    if (!s.window.body || s.data == nullptr || s.data->faceSwitch == 0) {
        return false;
    }
    MessageWindow::SetFace(s.window, face);
    return true;
}

void MapScene::HideFace() { MessageWindow::HideFace(m_impl->window); }

void MapScene::HidePortrait() { MessageWindow::HideExpression(m_impl->window); }

bool MapScene::HasMessageWindow() const { return m_impl->window.body != nullptr; }

int32_t MapScene::GetMessageWindowState() const { return MessageWindow::GetState(m_impl->window); }

int32_t MapScene::GetRequestCode() const { return m_impl->request; }

void MapScene::SetRequestCode(int32_t code) { m_impl->request = code; }

uint16_t MapScene::GetWaitCounter() const { return m_impl->counter; }

bool MapScene::IsMapFrozen() const { return m_impl->manager != nullptr && m_impl->manager->IsFrozen(); }

namespace {
// The field camera holds its mode while the scene is frozen.
[[maybe_unused]] const bool g_cameraAsksTheFreeze = (SetMapFrozenQuery([](const MapScene& scene) { return scene.IsMapFrozen(); }), true);
} // namespace

FarmMainData* MapScene::GetFarmMainData() const { return m_impl->data; }

int32_t MapScene::GetWaitObject() const { return m_impl->waitObject; }

} // namespace FARMMAIN::MAP
