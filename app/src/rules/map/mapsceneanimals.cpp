// The field scene's farm animal and stock operations: animals sent away and
// back, outings ending, the horse and the child arriving, and the twins'
// idle after a placement.
#include <algorithm>
#include <cstdint>

#include "game/chara/cnpcbase.h"
#include "game/chara/cpets.h"
#include "rules/map/characterobject.h"
#include "rules/map/dogobject.h"
#include "rules/map/mapscene.h"
#include "rules/map/mapscenebody.h"
#include "rules/map/objectspawner.h"
#include "rules/script/cplayerfarm.h"
#include "rules/state/farmmaindata.h"

namespace FARMMAIN::MAP {

namespace {

constexpr int32_t kMapFarm = 2;
constexpr int32_t kMapCoop = 18;
constexpr int32_t kMapHouse = 30;
constexpr int32_t kMapBarn = 38;
// PlaceNewAnimal puts the horse at this point on the farm map when its object is on no map.
constexpr int32_t kHorseReturnX = 530;
constexpr int32_t kHorseReturnY = 162;
// While either is set the horse is off the farm.
constexpr uint32_t kHorseAwayVarA = 649;
constexpr uint32_t kHorseAwayVarB = 684;
// AddHorse multiplies the script's age by this, so an age of 3 asks for 360 before the clamp. The
// product is taken in 64 bits because an age of 20000000 would give 2400000000, past the 32-bit
// signed range.
constexpr int32_t kHorseAgeFactor = 120;
constexpr int32_t kGroupAffection = 10;

// RemoveAnimal's range check relies on kHorse being the lowest value and kRabbit the highest. Hens
// and rabbits share the coop's places, cows and sheep the barn's.
enum Kind : int32_t { kHorse = 0, kCow = 1, kSheep = 2, kHen = 3, kDog = 4, kRabbit = 5 };

// The range is half open: with first 10 and count 4 it accepts 10 to 13 and refuses 14.
bool InRange(int32_t object, int32_t first, int32_t count) { return object >= first && object < first + count; }

} // namespace

// Marks the animal's place as away, or the dog as chosen, and deletes only its map object. That
// mark is what GetNewAnimalIndex and PlaceNewAnimal later read to find the animal again. Kinds
// outside the enum must be refused at the top, since the switch treats whatever is left over as a
// barn animal.
void MapScene::RemoveAnimal(int32_t kind, int32_t index)
{
    FarmMainData* data = m_impl->data;
    if (data == nullptr || kind < kHorse || kind > kRabbit) {
        return;
    }
    if (kind == kHorse) {
        // The horse's map object goes; its record stays.
        DeleteObject(ObjectIndex::kHorse, 0);
        return;
    }
    // The stores wrap a place past the capacity onto another animal; a
    // script's index names that place or none.
    const auto n = static_cast<uint32_t>(index);
    switch (kind) {
    case kHen:
    case kRabbit:
        // The lookup comes first and takes the signed index, so an index with no animal behind it
        // leaves both the mark and the map alone.
        if (data->farm.coop.GetAnimal(index) != nullptr) {
            data->farm.coop.SetAway(n);
            DeleteObject(ObjectIndex::kFirstCoop + index, 0);
        }
        break;
    case kDog:
        if (data->dogs.GetEntry(index) != nullptr) {
            data->dogs.SetChosen(n);
            DeleteObject(ObjectIndex::kFirstDog + index, 0);
        }
        break;
    default:
        if (data->farm.barn.GetAnimal(index) != nullptr) {
            data->farm.barn.SetAway(n);
            DeleteObject(ObjectIndex::kFirstBarn + index, 0);
        }
        break;
    }
}

// Undoes RemoveAnimal. It takes no index because the place comes from the mark, so asking for a
// hen also brings back a rabbit if the coop's away place holds one. With nothing marked, the call
// does nothing.
void MapScene::PlaceNewAnimal(int32_t kind)
{
    FarmMainData* data = m_impl->data;
    if (data == nullptr) {
        return;
    }
    // Spawned under event control, then put at its place.
    const auto spawnAt = [this](int32_t object, int32_t map, int32_t x, int32_t y) {
        // The object is looked up again after spawning, and the position is skipped if none is
        // found.
        SpawnObject(object);
        if (MapObject* spawned = FindObject(object)) {
            spawned->SetPosition(map, x, y);
        }
    };
    // The away place of the coop or barn, back at its return point.
    const auto bringBack = [&spawnAt](auto& building, int32_t firstObject, int32_t map) {
        // The slot is read before the mark is cleared, because both the return point and the
        // object number are built from it. A negative slot means no animal is away.
        const int slot = building.GetAwaySlot();
        if (slot >= 0) {
            building.ClearAway();
            const MapPixel at = building.GetSlotReturnPoint(static_cast<uint32_t>(slot));
            spawnAt(firstObject + slot, map, at.x, at.y);
        }
    };
    switch (kind) {
    case kHorse:
        // A horse already on a map is left where it stands, so repeated calls neither spawn nor
        // move it.
        if (GetObjectMap(ObjectIndex::kHorse) == kMapNone) {
            spawnAt(ObjectIndex::kHorse, kMapFarm, kHorseReturnX, kHorseReturnY);
        }
        break;
    case kHen:
    case kRabbit:
        bringBack(data->farm.coop, ObjectIndex::kFirstCoop, kMapCoop);
        break;
    case kDog: {
        const int entry = data->dogs.GetChosenIndex();
        if (entry >= 0) {
            data->dogs.ClearChosen();
            const int32_t object = ObjectIndex::kFirstDog + entry;
            const AnimalRecord* dog = data->dogs.GetEntry(entry);
            // Any weather but sunny puts the dog at its home point on the house map; sunny weather
            // puts it in the yard on the farm map. A missing dog record also selects the yard.
            const bool indoors = dog != nullptr && data->weatherToday != kWeatherSunny;
            const MapPixel at = indoors ? AnimalRecord::GetDogHome(object) : AnimalRecord::GetDogYard(object);
            spawnAt(object, indoors ? kMapHouse : kMapFarm, at.x, at.y);
        }
        break;
    }
    case kCow:
    case kSheep:
        bringBack(data->farm.barn, ObjectIndex::kFirstBarn, kMapBarn);
        break;
    default:
        break;
    }
}

// Gives the place PlaceNewAnimal would use for coop, barn and dog kinds, or -1 when none is away,
// the kind is unknown or there is no data.
int32_t MapScene::GetNewAnimalIndex(int32_t kind) const
{
    const FarmMainData* data = m_impl->data;
    if (data == nullptr) {
        return -1;
    }
    switch (kind) {
    case kHorse: {
        cPlayerFarm* player = Implement::MainPlayer();
        // The horse has no slot, so two script variables decide: either one nonzero gives 0.
        // RemoveAnimal does not itself set them.
        const bool away =
            player != nullptr && (player->GetVar(kHorseAwayVarA) != 0 || player->GetVar(kHorseAwayVarB) != 0);
        return away ? 0 : -1;
    }
    case kCow:
    case kSheep:
        return data->farm.barn.GetAwaySlot();
    case kHen:
    case kRabbit:
        return data->farm.coop.GetAwaySlot();
    case kDog:
        return data->dogs.GetChosenIndex();
    default:
        return -1;
    }
}

void MapScene::RemoveAnimalsMarked1() { RemoveAnimalsMarked(AnimalRecord::kOutingIn); }

void MapScene::RemoveAnimalsMarked2() { RemoveAnimalsMarked(AnimalRecord::kOutingOut); }

// The objects go before the records, so a map object never outlives its
// animal.
void MapScene::RemoveAnimalsMarked(int32_t mark)
{
    FarmMainData* data = m_impl->data;
    if (data == nullptr) {
        return;
    }
    CoopState& coop = data->farm.coop;
    for (int i = 0; i < CoopState::kSlotCount; ++i) {
        const AnimalRecord* hen = coop.GetHen(i);
        if (hen != nullptr && hen->GetFarmOutingState() == mark) {
            DeleteObject(ObjectIndex::kFirstCoop + i, 0);
            coop.RemoveRecording(i);
        }
    }
    BarnState& barn = data->farm.barn;
    for (int i = 0; i < BarnState::kSlotCount; ++i) {
        const AnimalRecord* animal = barn.GetAnimal(i);
        if (animal != nullptr && animal->GetFarmOutingState() == mark) {
            DeleteObject(ObjectIndex::kFirstBarn + i, 0);
            barn.RemoveRecording(i);
        }
    }
    // The value from GetAnimalKind is used here as a coop place. This has to follow the coop loop:
    // if that place is now empty, the player's hold on the animal is cleared too. A negative value
    // skips the check.
    HeldObject& held = data->player.held;
    const int32_t carried = held.GetAnimalKind();
    if (carried >= 0 && coop.GetAnimal(carried) == nullptr) {
        held.Clear();
    }
}

void MapScene::AddHorse(bool skip, int32_t age, int32_t map, int32_t x, int32_t y)
{
    FarmMainData* data = m_impl->data;
    if (data == nullptr || skip) {
        return;
    }
    // A script's age is clamped into what the record holds.
    const int64_t days = std::clamp<int64_t>(int64_t{age} * kHorseAgeFactor, 0, AnimalRecord::kMaxAge);
    const MapLocation at{map, static_cast<float>(x), static_cast<float>(y), 0};
    // The record is stored before the object is spawned; RemoveHorse takes them away in the
    // opposite order.
    data->farm.StoreHorse(AnimalRecord::MakeHorse(at, static_cast<uint32_t>(days), 0));
    SpawnObject(ObjectIndex::kHorse);
}

// Unlike RemoveAnimal for a horse, this clears the record as well, so the horse is gone and not
// just off the map.
void MapScene::RemoveHorse(bool skip, int32_t value)
{
    FarmMainData* data = m_impl->data;
    if (data == nullptr || skip) {
        return;
    }
    DeleteObject(ObjectIndex::kHorse, value);
    data->farm.ClearHorse();
}

void MapScene::AddVillager35()
{
    FarmMainData* data = m_impl->data;
    if (data == nullptr) {
        return;
    }
    // The child is created with the calendar's current season and day, before its object is
    // spawned.
    data->villagers.CreateChild(SeasonDay{data->calendar.season, data->calendar.day});
    SpawnObject(ObjectIndex::kChild);
}

void MapScene::AddAffectionToAllAnimals()
{
    if (FarmMainData* data = m_impl->data) {
        AddAffectionToAll(*data, kGroupAffection);
    }
}

// Gives the same amount to the dogs, the horse, and the coop and barn animals, passing over empty
// places. Away and outing marks are not checked here.
void MapScene::AddAffectionToAll(FarmMainData& data, int32_t n)
{
    for (int i = 0; i < LevelledList::kEntryCount; ++i) {
        if (AnimalRecord* dog = data.dogs.GetEntry(i)) {
            dog->AddAffection(n);
        }
    }
    if (AnimalRecord* horse = data.farm.GetHorse()) {
        horse->AddAffection(n);
    }
    for (int i = 0; i < CoopState::kSlotCount; ++i) {
        if (AnimalRecord* a = data.farm.coop.GetAnimal(i)) {
            a->AddAffection(n);
        }
    }
    for (int i = 0; i < BarnState::kSlotCount; ++i) {
        if (AnimalRecord* a = data.farm.barn.GetAnimal(i)) {
            a->AddAffection(n);
        }
    }
}

void MapScene::ResetAnimalTwin(int32_t object)
{
    // The cast gives null both for an object that is not found and for one that is not a
    // character, so one test covers both.
    auto* character = dynamic_cast<CharacterObject*>(FindObject(object));
    if (character == nullptr) {
        return;
    }
    // Dogs are held through their map object, not their twin, and return before the twin is
    // fetched.
    if (InRange(object, ObjectIndex::kFirstDog, ObjectIndex::kDogCount)) {
        if (auto* dog = dynamic_cast<DogObject*>(character)) {
            dog->HoldForEvent();
        }
        return;
    }
    // An unregistered twin is treated as null, which makes the casts below fail and the call do
    // nothing. Barn objects match neither branch and are left as they are.
    CCharaBase* twin = character->IsTwinRegistered() ? character->GetTwin() : nullptr;
    if (InRange(object, ObjectIndex::kFirstCoop, ObjectIndex::kCoopCount)) {
        if (auto* npc = dynamic_cast<CNpcBase*>(twin)) {
            npc->PlayIdle(0);
        }
    } else if (object == ObjectIndex::kHorse) {
        if (auto* horse = dynamic_cast<CPetHorse*>(twin)) {
            horse->EnterIdle();
        }
    }
}

} // namespace FARMMAIN::MAP
