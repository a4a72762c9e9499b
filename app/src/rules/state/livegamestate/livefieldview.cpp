// LiveGameStateView as the FieldView: the record's presence, the script variables and the running field.
#include "rules/state/livegamestateview.h"

#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/field/ctaskmaingame.h"
#include "rules/map/farmmapmanager.h"
#include "rules/map/livecharaservices.h"
#include "rules/map/mapscene.h"
#include "rules/script/scripttable.h"
#include "rules/state/livegame.h"

namespace FARMMAIN {

namespace {

// Answers questions about the running field and passes commands to it, drawing on two sources that
// are checked separately: the live record and the running map. A missing source gives a default
// value, nullopt or -1 for a read, and a command that needs it is dropped. The spots of the
// player, the basket and the horse come from the record, while map object spots come from the
// running objects. GetFarmMapSources joins both, letting the presence of a running object decide
// which recorded pets are listed.
MAP::MapScene* MainGameFieldScene()
{
    CTaskMainGame* game = CTaskMainGame::GetInstance();
    return game != nullptr ? game->GetMapScene() : nullptr;
}

} // namespace

bool LiveGameStateView::HasRecord() const { return GetLiveFarmMainData() != nullptr; }

// The FARMMAIN:: prefix is needed: inside the class the plain name finds this member first, and
// the call would recurse without end. SetScriptVar below depends on it in the same way.
int32_t LiveGameStateView::GetScriptVar(uint32_t id) const { return FARMMAIN::GetScriptVar(id); }

void LiveGameStateView::SetScriptVar(uint32_t id, int32_t value) { FARMMAIN::SetScriptVar(id, value); }

void LiveGameStateView::ReturnPlayerToIdle()
{
    // Requires a record even though it is the player object that gets reset, so the call does
    // nothing while no record is live.
    if (GetLiveFarmMainData() == nullptr) return;
    if (CPlayer* player = GetActivePlayer()) player->ResetToIdle();
}

bool LiveGameStateView::IsEventRunning() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && data->eventLock != 0;
}

bool LiveGameStateView::IsMapFrozen() const { return MAP::IsRunningMapFrozen(); }

bool LiveGameStateView::HasMapObject(int32_t index) const
{
    MAP::MapManager* manager = MAP::MapManager::GetInstance();
    return manager != nullptr && manager->GetObject(index) != nullptr;
}

void LiveGameStateView::CreateMapObject(int32_t index)
{
    if (MAP::MapManager* manager = MAP::MapManager::GetInstance()) manager->SpawnObject(index);
}

void LiveGameStateView::RemoveMapObject(int32_t index)
{
    if (MAP::MapManager* manager = MAP::MapManager::GetInstance()) manager->DeleteObject(index);
}

int32_t LiveGameStateView::GetCurrentMapId() const { return MAP::RunningMapId(); }

GameStateView::TownMapSpot LiveGameStateView::GetBasketSpot() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return {};
    const PlacedPosition at = data->basket.GetPosition();
    // The casts bring the placed coordinates to the float type of the spot explicitly, since brace
    // initialisation accepts no narrowing conversion.
    return {at.mapId, static_cast<float>(at.x), static_cast<float>(at.y)};
}

GameStateView::TownMapSpot LiveGameStateView::GetPlayerSpot() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return {};
    const MapLocation& at = data->player.GetLocation();
    return {at.mapId, at.x, at.y};
}

GameStateView::CarriedThing LiveGameStateView::GetCarriedThing() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return {};
    const HeldObject& held = data->player.held;
    // Kind and item id are read even when the hands are empty, so a reader looks at the leading
    // empty flag before using them.
    return {held.IsEmpty(), held.GetKind(), held.GetItemRecord().itemId};
}

std::optional<GameStateView::TownMapSpot> LiveGameStateView::GetPendingAnimalSpot() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    const AnimalRecord* animal = data != nullptr ? data->farm.GetHorse() : nullptr;
    if (animal == nullptr) return std::nullopt;
    const MapLocation& at = animal->GetPosition();
    return TownMapSpot{at.mapId, at.x, at.y};
}

// Gives the position of the running object, not a recorded one. nullopt means that the object is
// not present, and GetFarmMapSources relies on that as its presence test for pets and dwarfs.
std::optional<GameStateView::TownMapSpot> LiveGameStateView::GetMapObjectSpot(int32_t index) const
{
    MAP::MapManager* manager = MAP::MapManager::GetInstance();
    const MAP::MapObject* object = manager != nullptr ? manager->GetObject(index) : nullptr;
    if (object == nullptr) return std::nullopt;
    MapPosition at;
    object->GetPosition(at);
    return TownMapSpot{at.mapId, at.x, at.y};
}

uint8_t LiveGameStateView::GetStoryByte(int32_t index) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    // Valid indexes are 0 to 2. The test has to precede the cast to size_t, which would turn -1
    // into a huge index. An index of 3 gives 0, the same answer as a stored byte of 0.
    if (data == nullptr || index < 0 || index > 2) return 0;
    return data->storyFlags[static_cast<size_t>(index)];
}

int32_t LiveGameStateView::GetAreaSong() const
{
    CTaskMainGame* game = CTaskMainGame::GetInstance();
    MAP::MapScene* scene = game != nullptr ? game->GetMapScene() : nullptr;
    MAP::FarmMainMapManager_Implement* manager = scene != nullptr ? scene->GetMapManager() : nullptr;
    // The chain from task to scene to manager may end at any link, and -1 then stands for no song
    // known.
    return manager != nullptr ? manager->GetAreaSong() : -1;
}

FarmMapSources LiveGameStateView::GetFarmMapSources() const
{
    FarmMapSources sources;
    FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return sources;
    // Stops at the shorter of the two arrays, so a change to one size cannot push the index past
    // the end of the other.
    for (size_t i = 0; i < sources.honeyTrees.size() && i < data->farm.honeyTrees.size(); ++i) {
        const HoneyTreeSlot& tree = data->farm.honeyTrees[i];
        sources.honeyTrees[i] = {tree.kind, tree.honey != 0, tree.x, tree.y};
    }
    const auto thing = [](const AnimalRecord& r, int32_t value, bool flag) {
        const MapLocation& where = r.GetPosition();
        return FarmMapThing{where.mapId, where.x, where.y, value, flag};
    };
    // Only the pets and dwarfs the running field shows.
    constexpr int32_t kFirstPetObject = 53;
    for (int i = 0; i < data->dogs.GetCapacity(); ++i) {
        const AnimalRecord* dog = data->dogs.GetEntry(i);
        // Dog entry i pairs with map object 53 + i, so entry 2 is listed when object 55 is
        // present. The object decides whether the pet appears, but the place comes from the dog's
        // record.
        if (dog != nullptr && GetMapObjectSpot(kFirstPetObject + i)) {
            sources.pets.push_back(thing(*dog, dog->tail.dog.breed, false));
        }
    }
    // Objects 46 to 52 give up to seven entries. Here the place is that of the running object, and
    // its number is kept as the value so that the entries can be told apart.
    for (int32_t object = 46; object <= 52; ++object) {
        if (const std::optional<TownMapSpot> at = GetMapObjectSpot(object)) {
            sources.dwarfs.push_back({at->map, at->x, at->y, object, false});
        }
    }
    // An animal in its pending slot is not in the building yet.
    FarmStock& farm = data->farm;
    for (int i = 0; i < farm.barn.GetCapacity(); ++i) {
        if (i == farm.barn.GetAwaySlot()) continue;
        if (const AnimalRecord* cow = farm.barn.GetCowRecord(i)) {
            // Cows and sheep share one list, so the flag tells them apart: true for a cow, false
            // for a sheep. The sheep lookup runs when the slot gave no cow record.
            sources.barn.push_back(thing(*cow, cow->GetKindA(), true));
        } else if (const AnimalRecord* sheep = farm.barn.GetSheepRecord(i)) {
            sources.barn.push_back(thing(*sheep, sheep->GetKindA(), false));
        }
    }
    for (int i = 0; i < farm.coop.GetCapacity(); ++i) {
        if (i != farm.coop.GetAwaySlot()) {
            if (const AnimalRecord* hen = farm.coop.GetHenRecord(i)) {
                // Value 0 marks a rabbit, 1 a hen with kindB at 0, and 2 a hen with any other
                // kindB, so kindB 3 gives 2. For hens the flag carries the age test; for rabbits
                // it stays false.
                sources.coop.push_back(thing(*hen, hen->tail.farm.kindB != 0 ? 2 : 1, hen->IsAgeOver6()));
            } else if (const AnimalRecord* rabbit = farm.coop.GetRabbitRecord(i)) {
                sources.coop.push_back(thing(*rabbit, 0, false));
            }
        }
        // Stands outside the away slot test, so an egg is listed even at the index whose animal is
        // skipped.
        if (const LaidEgg* egg = farm.coop.GetLaidEgg(i)) sources.coopPlaces.push_back({egg->mapId, egg->x, egg->y});
    }
    // The record keeps no queue of farm objects: that list stays empty.
    const MapLocation& at = data->player.GetLocation();
    sources.player = FarmMapThing{at.mapId, at.x, at.y, 0, false};
    return sources;
}

void LiveGameStateView::ReloadScriptTable() { ScriptTable::Load(); }

void LiveGameStateView::StartFieldScript(int32_t script, int32_t param)
{
    if (MAP::MapScene* scene = MainGameFieldScene()) scene->StartScript(script, param);
}

void LiveGameStateView::RunPendingFieldScripts()
{
    if (MAP::MapScene* scene = MainGameFieldScene()) scene->RunPendingScripts();
}

} // namespace FARMMAIN
