#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "rules/map/mapobjects.h"

namespace FARMMAIN {
struct AnimalRecord;
struct FarmMainData;
struct VillagerRecord;
} // namespace FARMMAIN

namespace FARMMAIN::MAP {

class FarmMainMapManager_Implement;

// The kinds of object whose classes live with their own behaviour and
// register only a constructor here; which index holds which, and when it
// is built, is the spawner's alone.
enum class SpawnKind : int32_t {
    kVillager = 0, // indexes 1..34, 37, 38: number = villager id
    kChild,        // 35
    kDwarf,        // 46..52: number = dwarf 0..6
    kDog,          // 53..57: number = dog list entry 0..4
    kHorse,        // 58
    kCoopHen,      // 60..67: number = coop slot 0..7
    kRabbit,       // 60..67
    kCow,          // 68..83: number = barn slot 0..15
    kSheep,        // 68..83
    kWildAnimals,  // 98, 99: number = variant 0, 1
    kCount
};

// What a constructor is handed: the table index, the number within its
// group, and the record the object stands for (the villager, child and
// dwarf kinds fill `villager`, the animal kinds `animal`). The record
// lives in the game state and outlives the object.
struct SpawnRecord {
    int32_t index = MapObject::kNoIndex;
    int32_t number = 0;
    AnimalRecord* animal = nullptr;
    VillagerRecord* villager = nullptr;
};

using ObjectConstructor = std::function<std::unique_ptr<MapObject>(FarmMainMapManager_Implement& manager,
                                                                   FarmMainData& data, const SpawnRecord& record)>;

// Replaces the constructor of a kind (an empty one leaves its indexes
// empty); kinds outside the enumeration are ignored. Game thread only.
void SetObjectConstructor(SpawnKind kind, ObjectConstructor constructor);
// Back to the constructors the object kinds registered.
void ResetObjectConstructors();

// The object of table index `index` when the index's condition holds,
// else null; indexes outside the table give null.
std::unique_ptr<MapObject> SpawnTableObject(FarmMainMapManager_Implement& manager, FarmMainData& data,
                                            int32_t index);

// The kind of a registered index, none for the indexes built here or never.
std::optional<SpawnKind> SpawnKindOf(int32_t index);

// Table indexes of the map objects the spawner builds itself.
namespace ObjectIndex {
constexpr int32_t kPlayer = 0;
constexpr int32_t kChild = 35;
constexpr int32_t kFirstDwarf = 46;
constexpr int32_t kFirstDog = 53;
constexpr int32_t kDogCount = 5;
constexpr int32_t kHorse = 58;
constexpr int32_t kFirstCoop = 60;
constexpr int32_t kCoopCount = 8;
constexpr int32_t kFirstBarn = 68;
constexpr int32_t kBarnCount = 16;
constexpr int32_t kFirstTemporary = 84;
constexpr int32_t kBasket = 88;
constexpr int32_t kBall = 89;
constexpr int32_t kFirstEgg = 90;
constexpr int32_t kEggCount = 8;
constexpr int32_t kFirstWild = 98;
constexpr int32_t kFirstTownHen = 100;
constexpr int32_t kFirstTownCow = 103;
constexpr int32_t kTownDog = 106;
constexpr int32_t kTownCat = 107;
constexpr int32_t kTopHill = 108;
} // namespace ObjectIndex

} // namespace FARMMAIN::MAP
