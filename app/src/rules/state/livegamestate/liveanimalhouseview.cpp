// LiveGameStateView as the AnimalHouseView: the barn, the coop and the pets.
#include "rules/state/livegamestateview.h"

#include "rules/map/farmmapmanager.h"
#include "rules/state/livegame.h"
#include "rules/state/shopgoods.h"

namespace FARMMAIN {

namespace {

// Reads and changes the barn, the coop, the horse and the dogs of the live game's record for
// callers that do not hold it. The functions that need the record fetch it anew through
// GetLiveFarmMainData and, when there is none, answer a neutral value such as 0, -1, false or an
// empty list, or change nothing. The list functions walk the places and copy names, hearts and
// flags into plain entries, not pointers to the records. FriendAnimalOf is the conversion shared
// by the two friend lists; the shop and menu lists use a local lambda.
GameStateView::FriendAnimal FriendAnimalOf(const AnimalRecord& r, GameStateView::FriendAnimal::Kind kind)
{
    using Kind = GameStateView::FriendAnimal::Kind;
    GameStateView::FriendAnimal out;
    out.kind = kind;
    out.name = r.GetName();
    out.hearts = r.GetHeartCount();
    out.heartSlots = r.GetMaxHearts();
    out.talkedToday = r.GetStatusByte() != 0;
    out.scriptMark = r.GetStatusByte2();
    out.prize = r.HasPrize();
    out.age = static_cast<int32_t>(r.GetAge());
    out.growth = static_cast<int32_t>(r.GetGrowthValue());
    out.fedDays = static_cast<int32_t>(r.GetFedDays());
    out.scriptFlag = r.GetScriptFlag();
    // Face, description and breed come from a different getter for each species. Rabbit and horse
    // leave breed at its default, growthStage is filled for cows only and counter for pets only.
    switch (kind) {
    case Kind::Cow:
        out.faceTexture = r.GetStageFaceIcon();
        out.descriptionMessage = r.GetStageNameId();
        out.breed = r.GetCowBreed();
        out.growthStage = r.GetGrowthStage();
        break;
    case Kind::Sheep:
        out.faceTexture = r.GetAdultFaceIcon();
        out.descriptionMessage = r.GetAdultNameId();
        out.breed = r.GetKindA();
        break;
    case Kind::Hen:
        out.faceTexture = r.GetAgeFaceIcon();
        out.descriptionMessage = r.GetAgeNameId();
        out.breed = r.GetHenBreed();
        break;
    case Kind::Rabbit:
        out.faceTexture = r.GetGrownFaceIcon();
        out.descriptionMessage = r.GetGrownNameId();
        break;
    case Kind::Horse:
        out.faceTexture = r.GetHorseFace();
        out.descriptionMessage = r.GetHorseNameId();
        break;
    case Kind::Pet:
        out.faceTexture = r.GetFaceIcon();
        out.descriptionMessage = r.GetKindNameId();
        out.breed = r.GetPetCode();
        out.counter = r.GetFrisbeeRating();
        break;
    }
    if (kind != Kind::Horse && kind != Kind::Pet) {
        out.pregnant = r.IsPregnant();
        out.productTaken = r.WasProductTaken();
        // For a sheep, kind A is also the breed put into out.breed above, so the sheep case below
        // tests woolB, while the rabbit case tests woolA.
        out.woolA = r.GetKindA() != 0;
        out.woolB = r.GetKindB() != 0;
        switch (kind) {
        // The tests use out.productTaken and out.pregnant, so both must be filled first. A cow
        // needs growth 34 or more: at 33 the result is false even with milk ready.
        case Kind::Cow: out.productReady = !out.productTaken && !out.pregnant && r.IsMilkReady() && out.growth > 33; break;
        case Kind::Sheep: out.productReady = !out.pregnant && out.growth >= 20 && !out.woolB; break;
        case Kind::Rabbit: out.productReady = !out.pregnant && out.growth > 14 && !out.woolA; break;
        // Hens end up here and keep the default of productReady.
        default: break;
        }
    }
    return out;
}

} // namespace

uint32_t LiveGameStateView::GetBarnFeedStock() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->farm.barn.GetFeedStock() : 0;
}

uint32_t LiveGameStateView::GetCoopFeedStock() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->farm.coop.GetFeedStock() : 0;
}

uint32_t LiveGameStateView::GetAnimalHouseLevel(AnimalHouse house) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return 0;
    // Whatever is not Barn is answered from the coop.
    return house == AnimalHouse::Barn ? data->farm.barn.GetLevel() : data->farm.coop.GetLevel();
}

int32_t LiveGameStateView::GetAnimalHouseCapacity(AnimalHouse house) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return 0;
    return house == AnimalHouse::Barn ? data->farm.barn.GetCapacity() : data->farm.coop.GetCapacity();
}

AnimalPlace LiveGameStateView::GetAnimalPlace(AnimalHouse house, int32_t index) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    // Turned away before the cast, which would make a negative index a huge unsigned one.
    if (data == nullptr || index < 0) return {};
    const auto i = static_cast<std::size_t>(index);
    const AnimalSlot* slot = nullptr;
    // The bound is the size of the slot array, not the capacity of the house, so an occupied slot
    // is reported even past the capacity.
    if (house == AnimalHouse::Barn && i < data->farm.barn.slots.size()) slot = &data->farm.barn.slots[i];
    if (house == AnimalHouse::Coop && i < data->farm.coop.slots.size()) slot = &data->farm.coop.slots[i];
    // A free slot and an index past the array give the same default place.
    if (slot == nullptr || slot->present == 0) return {};
    // Filled by position: a change to the member order of AnimalPlace would put values into the
    // wrong members, and between two bools the compiler would not notice.
    return {true, slot->kindFlag != 0, slot->record.GetKindA(), slot->record.IsPregnant()};
}

bool LiveGameStateView::GetCoopNestFlag() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && data->farm.coop.GetNestFlag(0);
}

std::optional<PetPlace> LiveGameStateView::GetPetPlace(int32_t index) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    const AnimalRecord* pet = data != nullptr ? data->GetAnimalListEntry(index) : nullptr;
    // No game and an empty place both end here, so the caller cannot tell them apart.
    if (pet == nullptr) return std::nullopt;
    return PetPlace{static_cast<int32_t>(pet->GetAffection()), pet->GetBreed(), static_cast<int32_t>(pet->GetAge())};
}

std::u16string LiveGameStateView::GetPendingAnimalName() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    // The animal named here is the farm's horse; an empty string stands for no game and for no
    // horse.
    const AnimalRecord* animal = data != nullptr ? data->farm.GetHorse() : nullptr;
    return animal != nullptr ? animal->GetName() : std::u16string();
}

bool LiveGameStateView::HasFeedRoom(AnimalHouse house, uint32_t n) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return false;
    return house == AnimalHouse::Barn ? data->farm.barn.HasFeedRoom(n) : data->farm.coop.HasFeedRoom(n);
}

void LiveGameStateView::AddFeedStock(AnimalHouse house, uint32_t n)
{
    FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return;
    if (house == AnimalHouse::Barn) {
        data->farm.barn.AddFeedStock(n);
    } else {
        data->farm.coop.AddFeedStock(n);
    }
}

int32_t LiveGameStateView::AddFarmAnimal(const NewAnimal& animal)
{
    FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return -1;
    // The place on the map is part of the new record, so it is put together before the kind
    // decides the maker and the house: cows and sheep go to the barn, hens and rabbits to the
    // coop.
    const MapLocation at{animal.mapId, animal.x, animal.y, 0};
    switch (animal.kind) {
    case FarmAnimal::Cow:
        return data->farm.barn.AddCow(AnimalRecord::MakeCow(animal.name, at, animal.age, animal.fedDays, animal.variant));
    case FarmAnimal::Sheep:
        return data->farm.barn.AddSheep(
            AnimalRecord::MakeSheep(animal.name, at, animal.age, animal.fedDays, animal.variant));
    case FarmAnimal::Hen:
        return data->farm.coop.AddHen(AnimalRecord::MakeHen(animal.name, at, animal.age, animal.fedDays, animal.variant));
    case FarmAnimal::Rabbit:
        return data->farm.coop.AddRabbit(
            AnimalRecord::MakeRabbit(animal.name, at, animal.age, animal.fedDays, animal.variant));
    }
    return -1;
}

bool LiveGameStateView::RemoveFarmAnimal(AnimalHouse house, int32_t slot)
{
    FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return false;
    if (house == AnimalHouse::Barn) {
        // Looking first lets the function answer false for an empty slot and keeps Remove from
        // being called on it.
        if (data->farm.barn.GetAnimal(slot) == nullptr) return false;
        data->farm.barn.Remove(slot);
    } else {
        if (data->farm.coop.GetAnimal(slot) == nullptr) return false;
        data->farm.coop.Remove(slot);
    }
    return true;
}

uint32_t LiveGameStateView::GetAnimalsBought(BoughtAnimals which) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return 0;
    // These are stored counters, read as they are; the animals now in the slots are not counted.
    switch (which) {
    case BoughtAnimals::Cows: return data->farm.barn.cowsAcquired;
    case BoughtAnimals::SheepA: return data->farm.barn.sheepAcquired;
    case BoughtAnimals::SheepB: return data->farm.barn.sheepAcquiredBreed1;
    case BoughtAnimals::Hens: return data->farm.coop.hensAcquired;
    case BoughtAnimals::Rabbits: return data->farm.coop.rabbitsAcquired;
    }
    return 0;
}

bool LiveGameStateView::IsPetPlaceTaken(int32_t place) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && data->HasLevelledListEntry(place);
}

int32_t LiveGameStateView::GetPetCapacity() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    // LevelledList alone would answer 1 without a running game; the test here makes that 0.
    return data != nullptr ? data->dogs.GetCapacity() : 0;
}

int32_t LiveGameStateView::CountPets() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->dogs.CountEntries() : 0;
}

GameStateView::PetSpot LiveGameStateView::GetPetSpot(int32_t objectIndex, bool indoors) const
{
    // The house and the farm.
    const MapPixel point = indoors ? AnimalRecord::GetDogHome(objectIndex) : AnimalRecord::GetDogYard(objectIndex);
    // Needs no live game: the points come from static functions of AnimalRecord. Map and point
    // must switch together, map 30 with the home point and map 2 with the yard point.
    return {indoors ? 30 : 2, point.x, point.y};
}

int32_t LiveGameStateView::AddPet(const std::u16string& name, int32_t kind, const PetSpot& spot)
{
    FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return -1;
    const MapLocation at{spot.mapId, static_cast<float>(spot.x), static_cast<float>(spot.y), 0};
    // The dog goes to the lowest free entry that the house level opens; -1 comes back when there
    // is none, the same answer as without a game. AddDog also gives the dog the object number of
    // its entry.
    return data->dogs.AddDog(AnimalRecord::MakeDog(name, kind, at));
}

void LiveGameStateView::AddPetAffection(int32_t place, int32_t amount)
{
    FarmMainData* data = GetLiveFarmMainData();
    // Does nothing, without a report, when there is no game or the place is empty.
    if (AnimalRecord* pet = data != nullptr ? data->GetAnimalListEntry(place) : nullptr) pet->AddAffection(amount);
}

std::vector<GameStateView::ShopAnimal> LiveGameStateView::GetShopAnimals(AnimalHouse house) const
{
    std::vector<ShopAnimal> out;
    FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return out;
    // The caller passes what differs by species. Growth is on two scales: the growth stage for a
    // cow, and 0 or 1 for sheep, rabbits and hens.
    const auto add = [&out](int32_t slot, const AnimalRecord& r, FarmAnimal kind, int32_t variant, int32_t growth) {
        ShopAnimal a;
        a.slot = slot;
        a.kind = kind;
        a.variant = variant;
        a.heartLevel = r.GetHeartLevel();
        a.hearts = r.GetHeartCount();
        a.winner = r.HasPrize();
        a.growth = growth;
        a.name = r.GetName();
        out.push_back(std::move(a));
    };
    if (house == AnimalHouse::Barn) {
        BarnState& barn = data->farm.barn;
        // Empty slots are passed over, so a position in the list is not a slot number; that is why
        // the entry stores its slot. A cow in slot 0 and a sheep in slot 2 give two entries, with
        // slots 0 and 2.
        for (int i = 0; i < barn.GetCapacity(); ++i) {
            if (const AnimalRecord* cow = barn.GetCow(i)) {
                add(i, *cow, FarmAnimal::Cow, cow->GetCowBreed(), cow->GetGrowthStage());
            } else if (const AnimalRecord* sheep = barn.GetSheep(i)) {
                add(i, *sheep, FarmAnimal::Sheep, sheep->GetKindA(), sheep->IsGrowthAtLeast20() ? 1 : 0);
            }
        }
        return out;
    }
    CoopState& coop = data->farm.coop;
    for (int i = 0; i < coop.GetCapacity(); ++i) {
        if (const AnimalRecord* rabbit = coop.GetRabbit(i)) {
            add(i, *rabbit, FarmAnimal::Rabbit, 0, rabbit->IsGrowthOver14() ? 1 : 0);
        } else if (const AnimalRecord* hen = coop.GetHen(i)) {
            add(i, *hen, FarmAnimal::Hen, hen->GetHenBreed(), hen->IsAgeOver6() ? 1 : 0);
        }
    }
    return out;
}

int32_t LiveGameStateView::FindFreeAnimalSlot() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    // The qualified name picks the free function; unqualified it would find this member, which
    // takes no argument.
    return data != nullptr ? FARMMAIN::FindFreeAnimalSlot(data->farm) : -1;
}

bool LiveGameStateView::HasPetOfKind(int32_t kind) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    // Qualified for the same reason as in FindFreeAnimalSlot.
    return data != nullptr && FARMMAIN::HasPetOfKind(*data, kind);
}

std::vector<GameStateView::FriendAnimal> LiveGameStateView::GetFriendFarmAnimals() const
{
    std::vector<FriendAnimal> out;
    FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return out;
    BarnState& barn = data->farm.barn;
    // Barn animals come before coop animals, each group in slot order. FriendAnimalOf sets no slot
    // number, so the entries do not tell where an animal stands.
    for (int i = 0; i < barn.GetCapacity(); ++i) {
        if (const AnimalRecord* cow = barn.GetCow(i)) {
            out.push_back(FriendAnimalOf(*cow, FriendAnimal::Kind::Cow));
        } else if (const AnimalRecord* sheep = barn.GetSheep(i)) {
            out.push_back(FriendAnimalOf(*sheep, FriendAnimal::Kind::Sheep));
        }
    }
    CoopState& coop = data->farm.coop;
    for (int i = 0; i < coop.GetCapacity(); ++i) {
        if (const AnimalRecord* hen = coop.GetHen(i)) {
            out.push_back(FriendAnimalOf(*hen, FriendAnimal::Kind::Hen));
        } else if (const AnimalRecord* rabbit = coop.GetRabbit(i)) {
            out.push_back(FriendAnimalOf(*rabbit, FriendAnimal::Kind::Rabbit));
        }
    }
    return out;
}

std::vector<GameStateView::FriendAnimal> LiveGameStateView::GetFriendPets() const
{
    std::vector<FriendAnimal> out;
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return out;
    // The horse, when there is one, is the first entry and the pets follow.
    if (const AnimalRecord* horse = data->farm.GetHorse()) out.push_back(FriendAnimalOf(*horse, FriendAnimal::Kind::Horse));
    // Runs over the five dog entries of LevelledList, not over the current capacity; a null entry
    // is skipped.
    for (int i = 0; i < 5; ++i) {
        if (const AnimalRecord* pet = data->GetAnimalListEntry(i)) out.push_back(FriendAnimalOf(*pet, FriendAnimal::Kind::Pet));
    }
    return out;
}

bool LiveGameStateView::GetFarmStockFlag() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && data->farm.GetFlag() != 0;
}

std::vector<GameStateView::MenuAnimal> LiveGameStateView::GetMenuAnimals(MenuAnimalSource source) const
{
    std::vector<MenuAnimal> out;
    FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return out;
    // An animal that fails its test stays in the list with eligible set to false, so the caller
    // can still show it.
    const auto add = [&out](int32_t slot, const AnimalRecord& r, bool eligible, int32_t variant, std::string face) {
        MenuAnimal a;
        a.slot = slot;
        a.name = r.GetName();
        a.eligible = eligible;
        a.variant = variant;
        a.hearts = r.GetHeartCount();
        a.award = r.HasPrize();
        a.faceIcon = std::move(face);
        out.push_back(std::move(a));
    };
    CoopState& coop = data->farm.coop;
    BarnState& barn = data->farm.barn;
    switch (source) {
    case MenuAnimalSource::CoopHens:
        for (int i = 0; i < coop.GetCapacity(); ++i) {
            if (const AnimalRecord* hen = coop.GetHen(i)) add(i, *hen, hen->IsAgeOver6(), hen->GetHenBreed(), hen->GetAgeFaceIcon());
        }
        break;
    case MenuAnimalSource::CoopRabbits:
        for (int i = 0; i < coop.GetCapacity(); ++i) {
            if (const AnimalRecord* r = coop.GetRabbit(i)) {
                // A rabbit whose wool grows back was shorn: not at its best.
                add(i, *r, r->IsGrowthOver14() && !r->IsRabbitWoolGrowing() && !r->IsPregnant2(), 0, r->GetGrownFaceIcon());
            }
        }
        break;
    case MenuAnimalSource::BarnCows:
        for (int i = 0; i < barn.GetCapacity(); ++i) {
            if (const AnimalRecord* cow = barn.GetCow(i)) {
                // A cow at stage 1 and a pregnant cow at stage 2 are both listed as not eligible.
                add(i, *cow, cow->GetGrowthStage() >= 2 && !cow->IsPregnant(), cow->GetCowBreed(), cow->GetStageFaceIcon());
            }
        }
        break;
    case MenuAnimalSource::BarnSheep:
        for (int i = 0; i < barn.GetCapacity(); ++i) {
            if (const AnimalRecord* s = barn.GetSheep(i)) {
                add(i, *s, s->IsGrowthAtLeast20() && !s->IsSheepWoolGrowing() && !s->IsPregnant(), s->GetKindA(),
                    s->GetAdultFaceIcon());
            }
        }
        break;
    case MenuAnimalSource::Pets:
        for (int i = 0; i < data->dogs.GetCapacity(); ++i) {
            if (const AnimalRecord* pet = data->dogs.GetEntry(i)) {
                add(i, *pet, pet->IsAgeAtLeast60(), pet->GetBreed(), pet->GetFaceIcon());
                // Must follow add, whose push_back has just made this pet the last entry. The
                // other sources leave status at its default.
                out.back().status = static_cast<uint32_t>(pet->tail.dog.frisbeeThrowsToday);
            }
        }
        break;
    }
    return out;
}

} // namespace FARMMAIN
