// The animal calls of the live character services: the horse's record, the
// ball and pets, the animal map objects and their products and names.
#include "rules/map/livecharaservices.h"

#include "rules/map/livechara/shared.h"
#include "game/field/fieldmap.h"
#include "rules/map/animalbaseobject.h"
#include "rules/map/livestockobject.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"

namespace FARMMAIN::MAP {

namespace {

// Connects the live character services to the animals: the horse, the pets, the eggs in the nests,
// and the cows, sheep and rabbits. Two sources are used: stored records reached through the live
// farm data, and map objects found by index and narrowed by dynamic_cast. Lookups that fill
// reference arguments return false and leave them unwritten when the animal is missing, so callers
// must test the result before using the values. The care and breeding calls come in pairs, a Can
// query followed by the action, and the action does not repeat the query here.
bool NameOf(const AnimalRecord* animal, std::u16string& name)
{
    if (animal == nullptr) return false;
    name = animal->GetName();
    return true;
}

// Null both for an empty index and for an object that isn't an animal, so one null test in the
// callers covers both.
AnimalBaseObject* LiveAnimal(int32_t index) { return dynamic_cast<AnimalBaseObject*>(livechara::LiveObject(index)); }

bool IsPregnantRecord(const AnimalRecord* record) { return record != nullptr && record->IsPregnant(); }

} // namespace

// The return value tells whether a horse exists; `grown` is set only then, and becomes true from
// age 90.
bool LiveCharaServices::GetHorseGrown(bool& grown) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    const AnimalRecord* horse = data != nullptr ? data->farm.GetHorse() : nullptr;
    if (horse == nullptr) return false;
    grown = horse->IsAgeAtLeast90();
    return true;
}

bool LiveCharaServices::GetBallFlag() const
{
    const PlayerRecord* player = livechara::LivePlayer();
    return player != nullptr && player->GetFlagB() != 0;
}

// Sets the flag that GetBallFlag reads back; without a live player record nothing is stored.
void LiveCharaServices::MarkBallPickedUp()
{
    if (PlayerRecord* player = livechara::LivePlayer()) player->SetFlagB();
}

void LiveCharaServices::StoreBallPosition()
{
    FarmMainData* data = GetLiveFarmMainData();
    MapManager* manager = MapManager::GetInstance();
    const MapObject* boy = manager != nullptr ? manager->GetObject(livechara::kPlayerIndex) : nullptr;
    // Both ends are checked before the first write, so map, x and y are replaced together or not
    // at all.
    if (data == nullptr || boy == nullptr) return;
    // The ball takes the player's own map and pixel position, with no offset.
    data->ball.mapId = boy->GetMapId();
    data->ball.x = boy->GetPixelX();
    data->ball.y = boy->GetPixelY();
}

int32_t LiveCharaServices::CountPets() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->dogs.CountEntries() : 0;
}

int32_t LiveCharaServices::GetNestEgg(int32_t place) const
{
    FarmMainData* data = GetLiveFarmMainData();
    const LaidEgg* egg = data != nullptr ? data->farm.coop.GetLaidEgg(place) : nullptr;
    // An entry can exist without an egg: kMapNone in its map id marks it empty, so its grade must
    // not be read alone. -1 stands for no egg, no such entry or no live data.
    return egg != nullptr && egg->mapId != kMapNone ? egg->grade : -1;
}

void LiveCharaServices::ClearNestEgg(int32_t place)
{
    if (FarmMainData* data = GetLiveFarmMainData()) data->farm.coop.ClearLaidEgg(place);
}

bool LiveCharaServices::GetPetName(int32_t place, std::u16string& name) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    // The && keeps the list from being read without live data, and the result is false for an
    // empty place as well.
    return data != nullptr && NameOf(data->GetAnimalListEntry(place), name);
}

bool LiveCharaServices::GetCoopAnimalName(int32_t slot, std::u16string& name) const
{
    const CoopState* coop = livechara::LiveCoop();
    return coop != nullptr && NameOf(coop->GetAnimal(slot), name);
}

bool LiveCharaServices::GetBarnAnimalName(int32_t slot, std::u16string& name) const
{
    const BarnState* barn = livechara::LiveBarn();
    return barn != nullptr && NameOf(barn->GetAnimal(slot), name);
}

// Like GetHorseGrown, but with the name too; both outputs are written or neither is.
bool LiveCharaServices::GetPendingHorse(bool& grown, std::u16string& name) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    const AnimalRecord* horse = data != nullptr ? data->farm.GetHorse() : nullptr;
    if (horse == nullptr) return false;
    grown = horse->IsAgeAtLeast90();
    name = horse->GetName();
    return true;
}

// The result tells whether an animal was found at the index, not whether it was moving.
bool LiveCharaServices::HoldAnimalStill(int32_t index, int32_t frames)
{
    AnimalBaseObject* animal = LiveAnimal(index);
    if (animal == nullptr) return false;
    animal->HoldStill(frames);
    return true;
}

bool LiveCharaServices::GetAnimalPoint(int32_t index, float& x, float& z) const
{
    const AnimalBaseObject* animal = LiveAnimal(index);
    if (animal == nullptr) return false;
    MapPosition at;
    animal->GetPosition(at);
    // The world position depends on the kind of area as well as the pixel position, so the map id
    // is converted first.
    const WorldPos world =
        MapToWorldPos(GetMapAreaKind(at.mapId), static_cast<int32_t>(at.x), static_cast<int32_t>(at.y));
    x = world.x;
    z = world.z;
    return true;
}

bool LiveCharaServices::CanBrushAnimal(int32_t index) const
{
    const AnimalBaseObject* animal = LiveAnimal(index);
    return animal != nullptr && animal->CanBrush();
}

void LiveCharaServices::BrushAnimal(int32_t index)
{
    // CanBrush is not asked again here; the caller does so through CanBrushAnimal. Milking and
    // shearing below follow the same pattern.
    if (AnimalBaseObject* animal = LiveAnimal(index)) animal->Brush();
}

bool LiveCharaServices::CanMilkAnimal(int32_t index) const
{
    const AnimalBaseObject* animal = LiveAnimal(index);
    return animal != nullptr && animal->CanMilk();
}

void LiveCharaServices::MilkAnimal(int32_t index)
{
    if (AnimalBaseObject* animal = LiveAnimal(index)) animal->Milk();
}

bool LiveCharaServices::CanShearAnimal(int32_t index) const
{
    const AnimalBaseObject* animal = LiveAnimal(index);
    return animal != nullptr && animal->CanShear();
}

void LiveCharaServices::ShearAnimal(int32_t index)
{
    if (AnimalBaseObject* animal = LiveAnimal(index)) animal->Shear();
}

int32_t LiveCharaServices::GetAnimalBreed(int32_t index) const
{
    MapObject* object = livechara::LiveObject(index);
    // Cows and sheep are separate classes without a shared breed call here, so each is tried in
    // turn. Other animals and a missing object give 0.
    if (const auto* cow = dynamic_cast<const CowObject*>(object)) return cow->GetBreed();
    if (const auto* sheep = dynamic_cast<const SheepObject*>(object)) return sheep->GetBreed();
    return 0;
}

int32_t LiveCharaServices::GetAnimalProductGrade(int32_t index) const
{
    const AnimalBaseObject* animal = LiveAnimal(index);
    // A missing animal yields the same kNoGrade constant the animal class defines, so callers need
    // one test.
    return animal != nullptr ? animal->GetProductGrade() : AnimalBaseObject::kNoGrade;
}

void LiveCharaServices::HideAnimalFleece(int32_t index, bool rabbit)
{
    MapObject* object = livechara::LiveObject(index);
    // The flag must match the object's class. A sheep's index with `rabbit` true fails the cast
    // and nothing changes.
    if (rabbit) {
        if (auto* bunny = dynamic_cast<RabitObject*>(object)) bunny->ShowShornRabbit();
    } else if (auto* sheep = dynamic_cast<SheepObject*>(object)) {
        sheep->ShowShornSheep();
    }
}

// One breeding pair per insemination item, in the order of the animal
// objects' slots: 48 the cow, 49 the sheep, 51 the second sheep breed, 50
// (the coop's) the rabbit.
bool LiveCharaServices::CanAnimalTakeItem(int32_t index, int32_t tool) const
{
    const AnimalBaseObject* animal = LiveAnimal(index);
    if (animal == nullptr) return false;
    switch (tool) {
    case 48: return animal->CanBreedCow();
    case 49: return animal->CanBreedSheep();
    case 50: return animal->CanBreedRabbit();
    case 51: return animal->CanBreedSheepB();
    // Other tools are refused for any animal, which lets a caller ask about whatever item is held.
    default: return false;
    }
}

void LiveCharaServices::GiveAnimalItem(int32_t index, int32_t tool)
{
    AnimalBaseObject* animal = LiveAnimal(index);
    if (animal == nullptr) return;
    // Keep these numbers in step with CanAnimalTakeItem. A number added there alone would be
    // accepted and then do nothing here.
    switch (tool) {
    case 48: animal->BreedCow(); break;
    case 49: animal->BreedSheep(); break;
    case 50: animal->BreedRabbit(); break;
    case 51: animal->BreedSheepB(); break;
    default: break;
    }
}

bool LiveCharaServices::IsBarnCowPregnant(int32_t slot) const
{
    FarmStock* stock = livechara::LiveStock();
    // An empty slot gives a null record, which IsPregnantRecord counts as not pregnant.
    return stock != nullptr && IsPregnantRecord(stock->barn.GetCow(slot));
}

bool LiveCharaServices::IsBarnSheepPregnant(int32_t slot) const
{
    FarmStock* stock = livechara::LiveStock();
    return stock != nullptr && IsPregnantRecord(stock->barn.GetSheep(slot));
}

bool LiveCharaServices::IsCoopRabbitPregnant(int32_t slot) const
{
    FarmStock* stock = livechara::LiveStock();
    const AnimalRecord* rabbit = stock != nullptr ? stock->coop.GetRabbit(slot) : nullptr;
    // Rabbits are asked through IsPregnant2, not the IsPregnant used for cows and sheep, so
    // IsPregnantRecord can't be shared here.
    return rabbit != nullptr && rabbit->IsPregnant2();
}

// A plain table lookup that needs no live game, as does GetWoolItem.
int32_t LiveCharaServices::GetMilkItem(int32_t row, int32_t column) const { return ItemTable::MilkProduct(row, column); }

int32_t LiveCharaServices::GetWoolItem(int32_t row, int32_t column) const { return ItemTable::WoolProduct(row, column); }

// The limit to compare with CountPets: both read the same `dogs` list, and both are 0 without live
// data.
int32_t LiveCharaServices::GetPetListCapacity() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->dogs.GetCapacity() : 0;
}

} // namespace FARMMAIN::MAP
