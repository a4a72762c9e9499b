#pragma once

#include <cstdint>

#include "rules/state/animalrecord.h"

// What the coop and the barn share. Internal to the game-state rules.
namespace FARMMAIN::animalbuilding {

constexpr int32_t kMapFarm = 2;
constexpr int32_t kMapCoop = 18;
constexpr int32_t kMapBarn = 38;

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
void PlaceAt(AnimalRecord& animal, int32_t mapId, float x, float y, int32_t direction);

} // namespace FARMMAIN::animalbuilding
