// The object spawner: the constructor table and building villagers, animals and props by index.
#include "rules/map/objectspawner.h"

#include <array>
#include <utility>

#include "rules/map/boyobject.h"
#include "rules/map/dogobject.h"
#include "rules/map/dwarfobject.h"
#include "rules/map/farmmapmanager.h"
#include "rules/map/humanobjects.h"
#include "rules/map/horseobject.h"
#include "rules/map/livestockobject.h"
#include "rules/map/mapprops.h"
#include "rules/map/temporarycharacter.h"
#include "rules/map/townanimals.h"
#include "rules/map/wildanimals.h"
#include "rules/scenes/farmmain.h"
#include "rules/script/eventvars.h"
#include "rules/state/farmmaindata.h"

namespace FARMMAIN::MAP {

namespace {

using namespace ObjectIndex;

// Event variables that keep the horse off the map; either one being nonzero is enough.
constexpr uint32_t kHorseAwayA = 649;
constexpr uint32_t kHorseAwayB = 684;
// Villagers fill indexes 1 to 34 and then 37 and 38. Index 35 is the child, which has a record of
// its own, and 36 belongs to no group, so it yields no object.
constexpr int32_t kLastVillager = 34;
constexpr int32_t kNewFaceMan = 37;
constexpr int32_t kNewFaceWoman = 38;
constexpr int32_t kWildCount = 2;
constexpr int32_t kLastTownAnimal = 107;

using ConstructorTable = std::array<ObjectConstructor, static_cast<std::size_t>(SpawnKind::kCount)>;

// The constructors the object kinds bring; a kind without one keeps its
// indexes empty.
ConstructorTable DefaultConstructors()
{
    // The entries start as empty functions, so a kind that is not assigned below builds nothing.
    ConstructorTable table;
    // Shared by villagers and the child: the object is made from the table index alone, and the
    // record's villager pointer is not passed on.
    const ObjectConstructor townsperson = [](FarmMainMapManager_Implement& manager, FarmMainData& data,
                                             const SpawnRecord& record) {
        return CreateVillagerObject(record.index, &manager, &data);
    };
    table[static_cast<std::size_t>(SpawnKind::kVillager)] = townsperson;
    table[static_cast<std::size_t>(SpawnKind::kChild)] = townsperson;
    table[static_cast<std::size_t>(SpawnKind::kDwarf)] = &DwarfObject::Construct;
    table[static_cast<std::size_t>(SpawnKind::kDog)] = &DogObject::Construct;
    table[static_cast<std::size_t>(SpawnKind::kHorse)] = &HorseObject::Construct;
    table[static_cast<std::size_t>(SpawnKind::kCoopHen)] = &HenObject::Construct;
    table[static_cast<std::size_t>(SpawnKind::kRabbit)] = &RabitObject::Construct;
    table[static_cast<std::size_t>(SpawnKind::kCow)] = &CowObject::Construct;
    table[static_cast<std::size_t>(SpawnKind::kSheep)] = &SheepObject::Construct;
    // Hands over the table index, 98 or 99, rather than the variant number 0 or 1 that the record
    // also carries.
    table[static_cast<std::size_t>(SpawnKind::kWildAnimals)] = [](FarmMainMapManager_Implement& manager,
                                                                   FarmMainData& data, const SpawnRecord& record) {
        return CreateWildAnimalsObject(&manager, &data, record.index);
    };
    return table;
}

// Game thread only.
ConstructorTable& Constructors()
{
    // Built at the first call, so the defaults are in place before any replacement is stored,
    // however early that happens.
    static ConstructorTable table = DefaultConstructors();
    return table;
}

// An id without a slot, or a slot beyond the stored array, reads as 0. For the horse test that
// means not away, so missing data leaves the horse on the map.
int32_t EventVariable(const FarmMainData& data, uint32_t id)
{
    const auto slot = EventVars::SlotOf(id);
    if (!slot) {
        return 0;
    }
    const EventRecord& events = data.events;
    if (slot->block == EventVars::Block::A) {
        return slot->index < events.slotsA.size() ? events.slotsA[slot->index] : 0;
    }
    return slot->index < events.slotsB.size() ? events.slotsB[slot->index] : 0;
}

// The end is exclusive: with first 53 and count 5, index 57 is inside and 58 is not.
bool Within(int32_t index, int32_t first, int32_t count) { return index >= first && index < first + count; }

std::unique_ptr<MapObject> Construct(SpawnKind kind, FarmMainMapManager_Implement& manager, FarmMainData& data,
                                     const SpawnRecord& record)
{
    // `kind` indexes the table directly and has to be below kCount. Calling an empty std::function
    // would throw, so an empty entry is turned into null here.
    const ObjectConstructor& constructor = Constructors()[static_cast<std::size_t>(kind)];
    return constructor ? constructor(manager, data, record) : nullptr;
}

// Looks in the player's hands, then the rucksack, then the house shelf if there is one. SpawnProp
// uses the answer to keep a second ball off the map while one is being kept. FindItem's result
// counts as found from 0 up.
bool HoldsBall(const FarmMainData& data)
{
    const PlayerRecord& player = data.player;
    const HeldObject& held = player.held;
    if (held.GetKind() == HeldObject::kGoods && held.GetItemRecord().itemId == PlayerRecord::kBallItem) {
        return true;
    }
    if (player.rucksack.FindItem(PlayerRecord::kBallItem) >= 0) {
        return true;
    }
    const ItemContainer* shelf = data.farm.house.GetShelf();
    return shelf != nullptr && shelf->FindItem(PlayerRecord::kBallItem) >= 0;
}

// The child's record comes from its own getter, the others from the villager lookup. Without a
// record there is no object, so the constructors of these kinds get a villager pointer that is not
// null.
std::unique_ptr<MapObject> SpawnVillagerKind(FarmMainMapManager_Implement& manager, FarmMainData& data,
                                             int32_t index)
{
    VillagerTable& villagers = data.villagers;
    if (index == kChild) {
        ChildRecord* child = villagers.GetChildRecord();
        if (child == nullptr) {
            return nullptr;
        }
        return Construct(SpawnKind::kChild, manager, data, {index, kChild, nullptr, child});
    }
    VillagerRecord* villager = villagers.GetVillager(index);
    if (villager == nullptr) {
        return nullptr;
    }
    return Construct(SpawnKind::kVillager, manager, data, {index, index, nullptr, villager});
}

// Expects an index from the dog, horse, coop or barn range, which SpawnTableObject has checked.
// The barn is the fall-through, so any other index would be read as a barn slot.
std::unique_ptr<MapObject> SpawnAnimalKind(FarmMainMapManager_Implement& manager, FarmMainData& data,
                                           int32_t index)
{
    if (Within(index, kFirstDog, kDogCount)) {
        LevelledList& dogs = data.dogs;
        const int32_t entry = index - kFirstDog;
        // The capacity test comes before the entry is fetched, and the chosen dog is left out.
        // Index 55 is entry 2, for example, and is skipped when the chosen index is 2.
        if (entry >= dogs.GetCapacity() || entry == dogs.GetChosenIndex()) {
            return nullptr;
        }
        AnimalRecord* dog = dogs.GetEntry(entry);
        return dog != nullptr ? Construct(SpawnKind::kDog, manager, data, {index, entry, dog, nullptr}) : nullptr;
    }
    if (index == kHorse) {
        if (EventVariable(data, kHorseAwayA) != 0 || EventVariable(data, kHorseAwayB) != 0) {
            return nullptr;
        }
        AnimalRecord* horse = data.farm.GetHorse();
        return horse != nullptr ? Construct(SpawnKind::kHorse, manager, data, {index, 0, horse, nullptr})
                                : nullptr;
    }
    if (Within(index, kFirstCoop, kCoopCount)) {
        CoopState& coop = data.farm.coop;
        const int32_t slot = index - kFirstCoop;
        // The slot stays empty while the player holds its animal, while the animal is away, or
        // when the coop is too small. Index 63 is slot 3, so a capacity of 3 leaves it out.
        if (data.player.held.GetAnimalKind() == slot || slot == coop.GetAwaySlot() || slot >= coop.GetCapacity()) {
            return nullptr;
        }
        if (AnimalRecord* hen = coop.GetHen(slot)) {
            return Construct(SpawnKind::kCoopHen, manager, data, {index, slot, hen, nullptr});
        }
        // Hens and rabbits share the slots, so one index can yield either kind. The hen is asked
        // for first and wins if both lookups give a record.
        if (AnimalRecord* rabbit = coop.GetRabbit(slot)) {
            return Construct(SpawnKind::kRabbit, manager, data, {index, slot, rabbit, nullptr});
        }
        return nullptr;
    }
    BarnState& barn = data.farm.barn;
    // Index 70 is barn slot 2. Cows and sheep share these slots as hens and rabbits do in the
    // coop, with the cow asked for first.
    const int32_t slot = index - kFirstBarn;
    if (slot == barn.GetAwaySlot() || slot >= barn.GetCapacity()) {
        return nullptr;
    }
    if (AnimalRecord* cow = barn.GetCow(slot)) {
        return Construct(SpawnKind::kCow, manager, data, {index, slot, cow, nullptr});
    }
    if (AnimalRecord* sheep = barn.GetSheep(slot)) {
        return Construct(SpawnKind::kSheep, manager, data, {index, slot, sheep, nullptr});
    }
    return nullptr;
}

// The basket and the ball each need their player flag to be set and must not be in the player's
// keeping. What remains is taken as an egg index, so the caller has to pass nothing outside these
// three groups.
std::unique_ptr<MapObject> SpawnProp(FarmMainMapManager_Implement& manager, FarmMainData& data, int32_t index)
{
    if (index == kBasket) {
        if (data.player.GetFlagA() == 0 || data.player.held.GetKind() == HeldObject::kBasket) {
            return nullptr;
        }
        return std::make_unique<BasketObject>(&manager, &data.basket);
    }
    if (index == kBall) {
        if (data.player.GetFlagB() == 0 || HoldsBall(data)) {
            return nullptr;
        }
        return std::make_unique<BallObject>(&manager, &data.ball);
    }
    // Index 93 is place 3. The egg object gets a pointer to the laid egg itself, along with its
    // grade and place.
    const int32_t place = index - kFirstEgg;
    LaidEgg* egg = data.farm.coop.GetLaidEgg(place);
    if (egg == nullptr) {
        return nullptr;
    }
    return std::make_unique<EggObject>(&manager, egg, egg->grade, place);
}

} // namespace

void SetObjectConstructor(SpawnKind kind, ObjectConstructor constructor)
{
    const auto i = static_cast<std::size_t>(kind);
    // The cast turns a negative kind into a very large number, so this one comparison rejects
    // values on both sides of the table.
    if (i < Constructors().size()) {
        Constructors()[i] = std::move(constructor);
    }
}

void ResetObjectConstructors() { Constructors() = DefaultConstructors(); }

// Indexes 60 to 83 give none although their kinds are registered: the number alone does not tell a
// hen from a rabbit or a cow from a sheep. That depends on the record in the slot, which this
// function does not see.
std::optional<SpawnKind> SpawnKindOf(int32_t index)
{
    if ((index >= 1 && index <= kLastVillager) || index == kNewFaceMan || index == kNewFaceWoman) {
        return SpawnKind::kVillager;
    }
    if (index == kChild) {
        return SpawnKind::kChild;
    }
    if (Within(index, kFirstDwarf, kDwarfCount)) {
        return SpawnKind::kDwarf;
    }
    if (Within(index, kFirstDog, kDogCount)) {
        return SpawnKind::kDog;
    }
    if (index == kHorse) {
        return SpawnKind::kHorse;
    }
    if (Within(index, kFirstWild, kWildCount)) {
        return SpawnKind::kWildAnimals;
    }
    return std::nullopt;
}

// Sorts the index into its group and lets the group's function test the condition. Null can mean
// an unused index, an unmet condition or a kind without a constructor; the caller cannot tell
// which.
std::unique_ptr<MapObject> SpawnTableObject(FarmMainMapManager_Implement& manager, FarmMainData& data,
                                            int32_t index)
{
    if (index == kPlayer) {
        return CreatePlayerObject(&manager, &data);
    }
    if ((index >= 1 && index <= kLastVillager) || index == kChild || index == kNewFaceMan ||
        index == kNewFaceWoman) {
        return SpawnVillagerKind(manager, data, index);
    }
    if (Within(index, kFirstDwarf, kDwarfCount)) {
        const int32_t dwarf = index - kFirstDwarf;
        // Index 48 is dwarf 2. Unlike for villagers, the record is passed on without a null test,
        // so whether an object is made is left to the constructor.
        VillagerRecord* record = data.villagers.GetDwarfByIndex(dwarf);
        return Construct(SpawnKind::kDwarf, manager, data, {index, dwarf, nullptr, record});
    }
    if (Within(index, kFirstDog, kDogCount) || index == kHorse || Within(index, kFirstCoop, kCoopCount) ||
        Within(index, kFirstBarn, kBarnCount)) {
        return SpawnAnimalKind(manager, data, index);
    }
    // Tested before the basket at 88, so the count has to stay at 4 or less; a larger one would
    // take over the basket's index.
    if (Within(index, kFirstTemporary, FarmMain::kTemporaryCharacterCount)) {
        FarmMain* main = FarmMain::GetInstance();
        TemporaryCharacterSlot* slot =
            main != nullptr ? main->GetTemporaryCharacterSlot(index - kFirstTemporary) : nullptr;
        return slot != nullptr ? std::make_unique<TemporaryCharacterObject>(&manager, slot) : nullptr;
    }
    if (index == kBasket || index == kBall || Within(index, kFirstEgg, kEggCount)) {
        return SpawnProp(manager, data, index);
    }
    if (Within(index, kFirstWild, kWildCount)) {
        // The wild animals stand for no record, so both pointers are null and only the index and
        // variant are filled.
        return Construct(SpawnKind::kWildAnimals, manager, data, {index, index - kFirstWild, nullptr, nullptr});
    }
    // Both ends are inclusive here: 100 to 107 are the town animals.
    if (index >= kFirstTownHen && index <= kLastTownAnimal) {
        return CreateTownAnimal(&manager, &data, index);
    }
    if (index == kTopHill) {
        return std::make_unique<TopHillObject>(&manager, &data.events);
    }
    return nullptr;
}

} // namespace FARMMAIN::MAP
