// The farm map manager: object builders, its creation and the running manager it registers.
#include "rules/map/farmmapmanager.h"

#include <utility>

#include "data/mapinfotable.h"
#include "game/chara/ccharabase.h"
#include "game/field/ctaskbg.h"
#include "game/field/ctaskmaingame.h"
#include "game/field/playerarrival.h"
#include "rules/map/boyobject.h"
#include "rules/map/characterobject.h"
#include "rules/map/mapscene.h"
#include "rules/map/objectspawner.h"
#include "rules/map/stagemap.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/fishing.h"
#include "sys/app/cframehandoff.h"
#include "sys/appsystem/pendingservices.h"
#include "sys/task/ctaskmng.h"

namespace FARMMAIN::MAP {

namespace {

constexpr int32_t kFarmMap = 2;
constexpr int32_t kHouseMap = 30;
constexpr int32_t kWinter = 3;
constexpr int32_t kPlayerIndex = 0;

using BuilderTable = std::array<ObjectBuilder, MapManager::kObjectCount>;

// Game thread only.
BuilderTable& Builders()
{
    // Outlives the managers, so a builder set for one is also used by the next until
    // ResetObjectBuilders clears the table.
    static BuilderTable table;
    return table;
}

FarmMainMapManager_Implement* RunningManager()
{
    return dynamic_cast<FarmMainMapManager_Implement*>(MapManager::GetInstance());
}

// The player's body as the 3-D player spends stamina on it.
CCharaBase::BodyReport SpendOnPlayer(int32_t stamina, int32_t fatigue)
{
    CCharaBase::BodyReport report;
    FarmMainMapManager_Implement* manager = RunningManager();
    if (manager == nullptr) {
        return report;
    }
    report.fatiguePercent = manager->GetFarmMainData()->player.GetFatiguePercent();
    if (auto* boy = dynamic_cast<BoyObject*>(manager->GetObject(kPlayerIndex))) {
        report.changed = boy->AddStaminaFatigue(stamina, fatigue);
        report.condition = boy->GetCondition();
    }
    return report;
}

// The application system's field message, for the running manager's scene.
void QueueOnField(MapScene* scene, int32_t script, int queue)
{
    FarmMainMapManager_Implement* manager = RunningManager();
    // A message for another scene is dropped, and so is one sent while the player travels, since
    // it goes through ShowMessage.
    if (manager != nullptr && manager->GetMapScene() == scene) {
        manager->ShowMessage({script, 0}, queue);
    }
}

// The stages whose effect layer carries its flag.
bool IsFlaggedEffectStage(int32_t stage) { return stage == 1 || stage == 13 || stage == 15; }

} // namespace

// The hour is not checked: a negative one falls into band 3, one above 23 into band 2. Hour 5
// gives 3 and hour 6 gives 0.
int32_t TimeBandOf(int32_t hour)
{
    if (hour < 6) {
        return 3;
    }
    if (hour < 12) {
        return 0;
    }
    return hour < 18 ? 1 : 2;
}

std::unique_ptr<FarmMainMapManager_Implement> FarmMainMapManager_Implement::Create(FarmMainData* data,
                                                                                  MapScene* scene, bool music)
{
    return std::make_unique<FarmMainMapManager_Implement>(std::make_unique<BgManager_Main>(data), data, scene, music);
}

// Takes effect at the next SpawnObject for the index; an object already in the table stays. An
// empty builder gives the index back to SpawnTableObject.
void FarmMainMapManager_Implement::SetObjectBuilder(int index, ObjectBuilder builder)
{
    if (IsIndex(index)) {
        Builders()[static_cast<std::size_t>(index)] = std::move(builder);
    }
}

void FarmMainMapManager_Implement::ResetObjectBuilders() { Builders() = BuilderTable{}; }

// The steps build on each other: the time band and level come before the map that is loaded with
// them, registration before the objects are built, and the map before the effect layer and the
// weather, which ask it for its stage and whether it is timeless.
FarmMainMapManager_Implement::FarmMainMapManager_Implement(std::unique_ptr<BgManager_Main> background,
                                                           FarmMainData* data, MapScene* scene, bool music)
    : m_bg(std::move(background)), m_data(data), m_calendar(&data->calendar), m_scene(scene)
{
    m_spriteEntries.fill(kSpriteEntryStart);

    const CalendarRecord& now = *m_calendar;
    m_timeBand = TimeBandOf(now.hour);
    m_level = TimeOfDayTable::Lookup(now.hour, now.minute, now.GetDisplaySeason(), m_timeBand);

    // GetMapData reads this when the farm is not the map shown, so it has to exist before others
    // can reach the manager.
    m_farmTiles = std::make_unique<FarmTileMap>();
    // From here on the rules reach this manager and its background.
    MapManager::SetInstance(this);
    BgManager::SetCurrent(m_bg.get());
    CCharaBase::SetBodyHook(&SpendOnPlayer);
    appsystem_pending::SetFieldMessageHook(&QueueOnField);

    ReplaceBackgroundTask();

    PlayerRecord& player = m_data->player;
    CTaskMainGame* main = CTaskMainGame::GetInstance();
    if (main != nullptr && CTaskBG::GetInstance() != nullptr && GetPlayerPosition().valid) {
        // The stage in play overrides the map id in the player's record, and must do so before
        // LoadMap takes the location from there.
        player.SetMapId(GetMapGroup(main->GetCurrentStage()));
    }

    const MapLocation& at = player.GetLocation();
    m_bg->LoadMap(MapPosition{at.mapId, at.x, at.y}, m_timeBand, m_level, kMaxLevel - m_level != 0);
    // With the farm shown, GetMapData answers from the background; on other maps this separate
    // tile map takes its place.
    if (m_bg->GetMapId() != kFarmMap) {
        BuildFarmTileMap(*m_farmTiles, *m_data, now.GetDisplaySeason() == kWinter);
    }

    if (music && (!IsEventPending() || !IsAreaMusicPlaying())) {
        UpdateAreaMusic();
    }

    m_overlays = std::make_unique<OverlayList>(this);
    BuildEffectLayer();

    // Indexes are filled in rising order, so a builder can look up objects below its own index but
    // gets null for those above it.
    for (int32_t i = 0; i < kObjectCount; ++i) {
        SpawnObject(i);
    }

    if (main != nullptr && main->IsStartOfDayPhase()) {
        const MapLocation& home = player.GetLocation();
        if (auto* character = dynamic_cast<CharacterObject*>(GetObject(kPlayerIndex))) {
            character->SetLocation(home);
        } else if (MapObject* boy = GetObject(kPlayerIndex)) {
            boy->SetPosition(home.mapId, TruncateToInt32(home.x), TruncateToInt32(home.y));
        }
    }

    if (!IsTimeless()) {
        const int32_t weather = MapWeather();
        if (weather == kWeatherRain) {
            BuildWeatherLayer(WeatherLayer::kRain);
        } else if (weather == kWeatherSnow) {
            BuildWeatherLayer(WeatherLayer::kSnow);
        }
    }

    ApplyMapProps();
    if (m_bg->GetMapId() == kHouseMap) {
        ShowHouseOrnament();
    }
    BuildMapPropAnimators();

    // Under a time stop only the player leaves event control.
    if (m_data->eventLock != 0) {
        // Freeze puts all objects under event control, and Unfreeze, seeing the lock, releases
        // index 0 alone. m_frozen ends up false, but eventLock keeps Update from ticking the
        // clock.
        Freeze();
        Unfreeze();
    }
}

FarmMainMapManager_Implement::~FarmMainMapManager_Implement()
{
    // No further Update will carry out the requested removal, so the player's flag is cleared
    // here; the ball itself goes with the object table.
    if (m_ballRemoval) {
        m_data->player.ClearFlagB();
    }
    m_farmTiles.reset();
    m_weather.reset();
    m_tvAnimator.reset();
    m_clockAnimator.reset();
    for (auto& animator : m_chimneyAnimators) {
        animator.reset();
    }
    for (auto& animator : m_smokeAnimators) {
        animator.reset();
    }
    m_throwMarker.animator.reset();
    m_overlays.reset();
    m_effects.reset();
    // Objects write their state back while the manager still answers.
    for (auto& object : m_objects) {
        object.reset();
    }
    // If another manager has registered since, its instance and hooks must stay, so the one going
    // away clears them only while it is still the registered one.
    if (MapManager::GetInstance() == this) {
        MapManager::SetInstance(nullptr);
        CCharaBase::SetBodyHook(nullptr);
        appsystem_pending::SetFieldMessageHook(nullptr);
    }
    // Released after the objects because GetMapId and the scroll calls go straight to m_bg, and an
    // object may need them while it writes its state back.
    m_bg.reset();
}

void FarmMainMapManager_Implement::ReplaceBackgroundTask()
{
    pel::GetFrameHandoff().WaitUntilPresented();
    // The kill goes by id and the new task gets the same id, so creating it first would expose it
    // to the kill as well.
    pel::CTaskMng::KillTasksById(kBackgroundTaskId);
    pel::CTaskMng::Sweep();
    m_backgroundTask = pel::CTaskMng::CreateTask(kBackgroundTaskId, kBackgroundTaskPriority);
}

void FarmMainMapManager_Implement::BuildEffectLayer()
{
    m_effects = std::make_unique<MapEffectLayer>();
    m_effects->flag = IsFlaggedEffectStage(m_bg->GetLoadedStageId());
}

int32_t FarmMainMapManager_Implement::StageOf(int32_t mapId) const
{
    return GetStageMapId(mapId, *m_data);
}

bool FarmMainMapManager_Implement::IsTimeless() const { return m_bg->IsTimeless(); }

bool FarmMainMapManager_Implement::IsClockStopped() const { return m_frozen || IsTimeless(); }

bool FarmMainMapManager_Implement::IsAreaMusicPlaying() const
{
    return m_scene != nullptr && m_scene->IsBgmPlaying();
}

bool FarmMainMapManager_Implement::IsEventPending() const { return m_data->events.HasPending(); }

// The row counts in steps of 8: a width of 32 gives 256. A map without a row has width 0.
int32_t FarmMainMapManager_Implement::GetMapWidth(int32_t mapId) const
{
    const MapInfoRow* row = MapInfoTable::GetRow(StageOf(mapId));
    return row != nullptr ? int32_t{row->width} * 8 : 0;
}

int32_t FarmMainMapManager_Implement::GetMapHeight(int32_t mapId) const
{
    const MapInfoRow* row = MapInfoTable::GetRow(StageOf(mapId));
    return row != nullptr ? int32_t{row->height} * 8 : 0;
}

const MapInfoRow* FarmMainMapManager_Implement::GetMapInfoRow() const
{
    return MapInfoTable::GetRow(m_bg->GetLoadedStageId());
}

// The source depends on the map: the separate tile map for the farm while another map is shown,
// the live background for the map shown, and the stage's own data for the rest. An id out of range
// gives an empty view.
CollisionMapView FarmMainMapManager_Implement::GetMapData(int32_t mapId)
{
    if (mapId < 0 || mapId >= MapInfoTable::kMapIdCount) {
        return {};
    }
    const int32_t current = m_bg->GetMapId();
    if (mapId == kFarmMap && current != kFarmMap) {
        return m_farmTiles->View();
    }
    if (mapId == current) {
        return m_bg->View();
    }
    return GetStageCollisionView(StageOf(mapId));
}

MapObject* FarmMainMapManager_Implement::GetObject(int index)
{
    return IsIndex(index) ? m_objects[static_cast<std::size_t>(index)].get() : nullptr;
}

// While the new object is being built its entry is empty, so GetObject gives null for this index.
// If the builder returns nothing the entry stays empty, and the old object is gone all the same.
void FarmMainMapManager_Implement::SpawnObject(int32_t index)
{
    if (!IsIndex(index)) {
        return;
    }
    std::unique_ptr<MapObject>& entry = m_objects[static_cast<std::size_t>(index)];
    // The old object writes its state back before the new one reads it.
    entry.reset();
    const ObjectBuilder& builder = Builders()[static_cast<std::size_t>(index)];
    std::unique_ptr<MapObject> object = builder ? builder(*this, *m_data) : SpawnTableObject(*this, *m_data, index);
    if (object == nullptr) {
        return;
    }
    object->SetTableIndex(index);
    entry = std::move(object);
    entry->RefreshDisplay();
}

// The object is destroyed at once and pointers to it from GetObject go stale, which is why
// StepObjects looks up each index anew.
void FarmMainMapManager_Implement::DeleteObject(int32_t index)
{
    if (IsIndex(index)) {
        m_objects[static_cast<std::size_t>(index)].reset();
    }
}

int32_t* FarmMainMapManager_Implement::GetWeatherToday() { return &m_data->weatherToday; }

FarmMainMapManager_Implement::MoleSlot* FarmMainMapManager_Implement::GetMoleSlot(int slot)
{
    return slot >= 0 && slot < kMoleSlotCount ? &m_moles[static_cast<std::size_t>(slot)] : nullptr;
}

} // namespace FARMMAIN::MAP
