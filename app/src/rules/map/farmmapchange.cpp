// The farm map manager's map change: weather, house cells, and placing the player and horse.
#include <array>
#include <span>

#include "game/chara/cplayer.h"
#include "game/field/cenvironmentmng.h"
#include "game/field/cobjmng.h"
#include "game/field/ctaskmaingame.h"
#include "rules/map/boyobject.h"
#include "rules/map/characterobject.h"
#include "rules/map/farmmapmanager.h"
#include "rules/map/horseobject.h"
#include "rules/map/mapprops.h"
#include "rules/map/objectspawner.h"
#include "rules/map/stagemap.h"
#include "rules/runtime/crand.h"
#include "rules/state/farmmaindata.h"

namespace FARMMAIN::MAP {

namespace {

// Map ids and stage ids are separate numbers: the house is map 30, while the stage loaded for it
// is 41, 42 or 43.
constexpr int32_t kFarmMap = 2;
constexpr int32_t kHouseMap = 30;
constexpr int32_t kFirstHouseStage = 41;
constexpr int32_t kLastHouseStage = 43;
// Where the ball lies when the farm is entered while it is out there.
constexpr BallPosition kFarmBall{kFarmMap, -140, -150};
// The same spot as kFarmBall in the 3-D layer's axes: the map's y of -150 becomes world z, and
// height is 0. Change both together.
constexpr WorldPos kFarmBallWorld{-140.0f, 0.0f, -150.0f};
constexpr MapLocation kHorseHome{kFarmMap, 530.0f, 142.0f, 0};

struct Spot {
    int32_t x;
    int32_t y;
};

// Whole-pixel places on the house map, one table per house stage, where ClearHouseCells puts
// guests whose cell is blocked.
constexpr std::array<Spot, 5> kSmallHouseSpots{{{209, 121}, {65, 157}, {176, 64}, {120, 208}, {212, 136}}};
constexpr std::array<Spot, 6> kMiddleHouseSpots{{{56, 151}, {135, 106}, {298, 125}, {296, 64}, {240, 208}, {332, 136}}};
constexpr std::array<Spot, 6> kLargeHouseSpots{{{405, 131}, {207, 109}, {37, 100}, {360, 64}, {304, 208}, {444, 136}}};

// The default answers for stage 43, but also for any other value, so the caller checks the stage
// range first.
std::span<const Spot> HouseSpots(int32_t stage)
{
    switch (stage) {
    case kFirstHouseStage:
        return kSmallHouseSpots;
    case kFirstHouseStage + 1:
        return kMiddleHouseSpots;
    default:
        return kLargeHouseSpots;
    }
}

bool IsEgg(int32_t index) { return index >= ObjectIndex::kFirstEgg && index < ObjectIndex::kFirstEgg + ObjectIndex::kEggCount; }

// The dogs, the coop animals, the basket, the ball and the eggs.
bool IsHouseGuest(int32_t index)
{
    // The last range runs from the basket through the last egg, so it relies on the ball's index
    // lying between them.
    return (index >= ObjectIndex::kFirstDog && index < ObjectIndex::kFirstDog + ObjectIndex::kDogCount) ||
           (index >= ObjectIndex::kFirstCoop && index < ObjectIndex::kFirstCoop + ObjectIndex::kCoopCount) ||
           (index >= ObjectIndex::kBasket && index < ObjectIndex::kFirstEgg + ObjectIndex::kEggCount);
}

// A character takes the whole location, fractions included; other objects get whole pixels and the
// fourth value is dropped.
void PlaceAt(MapObject& object, const MapLocation& at)
{
    if (auto* character = dynamic_cast<CharacterObject*>(&object)) {
        character->SetLocation(at);
    } else {
        object.SetPosition(at.mapId, TruncateToInt32(at.x), TruncateToInt32(at.y));
    }
}

} // namespace

// Maps 46 to 49 have fixed weather whatever the day's is. The answer follows the background's
// current map, so ChangeMap asks only after LoadMap.
int32_t FarmMainMapManager_Implement::MapWeather() const
{
    switch (m_bg->GetMapId()) {
    case 46:
    case 47:
        return kWeatherSunny;
    case 48:
        return kWeatherRain;
    case 49:
        return kWeatherSnow;
    default:
        return m_data->weatherToday;
    }
}

// Moves the game to another map: old displays go first, then the records and the grid change, then
// the layers are rebuilt and the displays refreshed. The player's object gets only the new map id
// here; its position is left to the caller, as ReplacePlayer does.
void FarmMainMapManager_Implement::ChangeMap(const MapLocation& location, bool music)
{
    const int32_t target = location.mapId;
    for (auto& object : m_objects) {
        if (object != nullptr) {
            object->ReleaseDisplay();
        }
    }

    ReplaceBackgroundTask();

    m_data->player.SetMapId(target);
    auto* boy = dynamic_cast<BoyObject*>(GetObject(ObjectIndex::kPlayer));
    if (MapObject* player = GetObject(ObjectIndex::kPlayer)) {
        player->SetMap(target);
    }
    // The horse comes along only while ridden; otherwise it stays on the map it was on.
    if (MapObject* horse = GetObject(ObjectIndex::kHorse); horse != nullptr && boy != nullptr && boy->IsRiding()) {
        horse->SetMap(target);
    }

    if (CTaskMainGame* main = CTaskMainGame::GetInstance()) {
        main->StoreCurrentStage(AdjustCaveMapId(target, StageOf(target)));
        if (main->IsInEventPhase()) {
            main->EndEventPhase();
        }
        main->SetMapPosition(TruncateToInt32(location.x), TruncateToInt32(location.y));
    }
    if (target == kFarmMap && m_data->player.IsBallMissing()) {
        if (CObjMng* objects = CObjMng::GetInstance()) {
            objects->SpawnBall(kFarmMap, kFarmBallWorld, WorldPos{});
        }
        m_data->ball = kFarmBall;
        // An object already in the ball's slot is kept; only an empty slot is filled.
        if (GetObject(ObjectIndex::kBall) == nullptr) {
            SpawnObject(ObjectIndex::kBall);
        }
    }

    // The farm's live grid is kept before another map's grid replaces it.
    if (target != kFarmMap && m_bg->GetMapId() == kFarmMap) {
        m_bg->SaveFarmGrid(*m_farmTiles);
    }
    m_bg->LoadMap(MapPosition{target, location.x, location.y}, m_timeBand, m_level, kMaxLevel - m_level != 0);

    // The old map's layers are dropped together. Overlays come back at once, while a weather layer
    // is built only for rain or snow on a map that is not timeless.
    m_overlays.reset();
    m_weather.reset();
    m_effects.reset();
    m_overlays = std::make_unique<OverlayList>(this);

    const int32_t weather = MapWeather();
    if (CEnvironmentMng* environment = CEnvironmentMng::GetInstance()) {
        const CalendarRecord calendar = *m_calendar;
        environment->ChangeEnvironment(weather, calendar, m_bg->GetMapId());
    }
    if (!IsTimeless()) {
        if (weather == kWeatherRain) {
            BuildWeatherLayer(WeatherLayer::kRain);
        } else if (weather == kWeatherSnow) {
            BuildWeatherLayer(WeatherLayer::kSnow);
        }
    }

    BuildEffectLayer();
    ApplyMapProps();
    if (m_bg->GetMapId() == kHouseMap) {
        ShowHouseOrnament();
    }
    BuildMapPropAnimators();

    const int32_t stage = m_bg->GetLoadedStageId();
    // This also keeps HouseSpots within the three stages it has tables for.
    if (stage >= kFirstHouseStage && stage <= kLastHouseStage) {
        ClearHouseCells();
    }

    if (MapObject* wild = GetObject(ObjectIndex::kFirstWild)) {
        wild->SetMap(0);
    }
    if (MapObject* wild = GetObject(ObjectIndex::kFirstWild + 1)) {
        wild->SetMap(3);
    }

    // Runs after the map ids are set and the house is cleared, so displays match the final places;
    // slots emptied by deleted eggs are skipped.
    for (auto& object : m_objects) {
        if (object != nullptr) {
            object->RefreshDisplay();
        }
    }

    // With music requested, the update is skipped only when an event is pending and area music is
    // already playing.
    if (music && (!IsEventPending() || !IsAreaMusicPlaying())) {
        UpdateAreaMusic();
    }
    if (!IsTimeless()) {
        SetTimeBand(m_calendar->hour, m_calendar->minute, true);
    }
}

// Frees house guests standing in blocked cells of the newly loaded stage: eggs are deleted, the
// others are moved to a random spot from the stage's table.
void FarmMainMapManager_Implement::ClearHouseCells()
{
    const CollisionMapView view = m_bg->View();
    const std::span<const Spot> spots = HouseSpots(m_bg->GetLoadedStageId());
    for (int32_t index = 0; index < kObjectCount; ++index) {
        MapObject* object = GetObject(index);
        // The null test must stay first, since the later tests use the object.
        if (object == nullptr || !IsHouseGuest(index) || object->GetMapId() != kHouseMap ||
            !MapCollision::IsRectBlocked(view, object->GetRectSmall())) {
            continue;
        }
        if (IsEgg(index)) {
            DeleteObject(index);
            // The coop counts its eggs from 0, so the object at kFirstEgg + 2 clears laid egg 2.
            // The object is gone by now, hence the continue.
            m_data->farm.coop.ClearLaidEgg(index - ObjectIndex::kFirstEgg);
            continue;
        }
        // The remainder keeps the index inside the table: a draw of 13 with the five small-house
        // spots gives 3, the spot {120, 208}.
        const Spot& spot = spots[static_cast<std::size_t>(RuntimeRand()) % spots.size()];
        object->SetPosition(kHouseMap, spot.x, spot.y);
    }
}

void FarmMainMapManager_Implement::ReplacePlayer()
{
    // A copy is taken first because ChangeMap writes to the player record, and the same location
    // is needed again afterwards.
    const MapLocation location = m_data->player.GetLocation();
    ChangeMap(location, false);
    if (MapObject* player = GetObject(ObjectIndex::kPlayer)) {
        PlaceAt(*player, location);
    }
}

void FarmMainMapManager_Implement::ReplaceHorse()
{
    MapObject* horse = GetObject(ObjectIndex::kHorse);
    auto* boy = dynamic_cast<BoyObject*>(GetObject(ObjectIndex::kPlayer));
    // Nothing happens unless the record's riding mark and the player's object both say the horse
    // is ridden.
    if (horse == nullptr || m_data->player.ridingMark == 0 || boy == nullptr || !boy->IsRiding()) {
        return;
    }
    // The 3-D player dismounts first, if there is one, then the horse's object, and only then is
    // the horse set down on the farm, whatever map the player is on.
    if (boy->IsTwinRegistered()) {
        if (auto* player = dynamic_cast<CPlayer*>(boy->GetTwin())) {
            player->DismountNow();
        }
    }
    // The horse's object no longer follows the player once it is put back.
    if (auto* ridden = dynamic_cast<HorseObject*>(horse)) {
        ridden->Dismount();
    }
    PlaceAt(*horse, kHorseHome);
}

} // namespace FARMMAIN::MAP
