#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "rules/map/mapobjects.h"

namespace FARMMAIN {
struct FarmMainData;
}

namespace FARMMAIN::MAP {

// The town animal of table index 100..107 (three hens and three cows on
// map 7, a dog on map 42, a cat on map 24), over its location record in
// the villager table; null for other indexes. The record and `data`
// outlive the animal.
std::unique_ptr<MapObject> CreateTownAnimal(MapManager* manager, FarmMainData* data, int32_t index);

// What a town animal shows of itself; none for other objects.
struct TownAnimalState {
    int32_t kind = 0; // 1 hen, 2 cow, 3 dog, 4 cat
    int32_t action = 0;
    uint16_t countdown = 0;
    bool placed = false;
};
std::optional<TownAnimalState> InspectTownAnimal(const MapObject& object);

} // namespace FARMMAIN::MAP
