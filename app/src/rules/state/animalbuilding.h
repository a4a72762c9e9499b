#pragma once

#include <cstddef>
#include <cstdint>

#include "rules/state/animalrecord.h"

// What the coop and the barn share. Internal to the game-state rules.
namespace FARMMAIN::animalbuilding {

constexpr int32_t kMapFarm = 2;
constexpr int32_t kMapCoop = 18;
constexpr int32_t kMapBarn = 38;

constexpr int32_t kFacingLeft = 2;
constexpr int32_t kFacingRight = 3;

// Tutorials queued when an animal arrives.
constexpr int kTutorialHen = 8;
constexpr int kTutorialRabbit = 9;
constexpr int kTutorialCow = 10;
constexpr int kTutorialSheep = 11;
constexpr int kTutorialBlackSheep = 12;

void CountUp(uint32_t& counter, uint32_t max);
void QueueTutorial(int id);
// Whether a bell carries today: not in rain, storm or blizzard, nor
// without a running game.
bool BellCarries();
// Tells the animal's map object of a bell rung for the building on
// `buildingMap`, when the object stands where the bell moves it from and
// its outing state changes.
void RingFor(AnimalRecord& animal, int objectIndex, int32_t buildingMap, bool callIn);
// The night's feed of a cow, sheep or rabbit: one sent away is fed where it
// is; one not fed today and not pregnant, at home on `homeMap` or on the
// farm, takes one of the feeders' `portions` while any are left.
void FeedGrazer(AnimalRecord& animal, bool away, int& portions, int32_t homeMap);
void PlaceAt(AnimalRecord& animal, int32_t mapId, float x, float y, int32_t direction);

// A feed stock bounded by its bin's cap; taking more than there is empties it.
void AddStock(uint32_t& stock, uint32_t n, uint32_t cap);
void TakeStock(uint32_t& stock, uint32_t n);
uint32_t StockRoom(uint32_t stock, uint32_t cap);
bool StockHasRoom(uint32_t stock, uint32_t n, uint32_t cap);

// One bit per place below `count`; other indexes read clear and set nothing.
bool TestPlaceBit(uint32_t bits, int i, int count);
void SetPlaceBit(uint32_t& bits, int i, int count);

// The record of an occupied place below `capacity`, else null; with
// `kindFlag` 0 or 1 only a place of that kind.
template <class Slots>
auto* PlaceRecord(Slots& slots, int i, int capacity, int kindFlag = -1)
{
    decltype(&slots[0].record) none = nullptr;
    if (i < 0 || i >= capacity) {
        return none;
    }
    auto& slot = slots[static_cast<std::size_t>(i)];
    if (slot.present == 0 || (kindFlag >= 0 && (slot.kindFlag != 0) != (kindFlag != 0))) {
        return none;
    }
    return &slot.record;
}

// The occupied places below `capacity`; with `kindFlag` 0 or 1 only those
// of that kind.
template <class Slots>
int CountPlaces(const Slots& slots, int capacity, int kindFlag = -1)
{
    int n = 0;
    for (int i = 0; i < capacity; ++i) {
        n += PlaceRecord(slots, i, capacity, kindFlag) ? 1 : 0;
    }
    return n;
}

} // namespace FARMMAIN::animalbuilding
