#pragma once

#include <array>
#include <cstdint>

#include "rules/state/coopstate.h"

namespace FARMMAIN {

// The barn and its 16 animal places (object 68 + slot).
struct BarnState : AnimalBuilding<BarnState> {
    static constexpr int kSlotCount = 16;
    static constexpr int kBoxCount = 2;
    static constexpr uint32_t kMaxCounter = 1000000;

    uint32_t level = 0;
    uint32_t fodderStock = 0;
    static constexpr uint32_t BarnState::*kFeedStock = &BarnState::fodderStock;
    // Goods the smith delivered; the spare flag is never set.
    uint8_t flagA = 0;
    uint8_t flagB = 0;
    uint8_t spareFlag = 0;
    uint8_t flagC = 0;
    uint32_t feederBits = 0;
    uint32_t boxFeedBits = 0;
    uint8_t away = 0;
    uint32_t awaySlot = 0;
    // The oldest cow and sheep that ever left.
    uint32_t oldestCowAge = 0;
    uint32_t oldestSheepAge = 0;
    // Slot of the pregnant animal waiting in each birth box; -1 empty.
    std::array<int8_t, kBoxCount> boxes{-1, -1};
    WideName oldestCowName{};
    WideName oldestSheepName{};
    std::array<AnimalSlot, kSlotCount> slots{};
    uint32_t feedBinLevel = 0;
    uint32_t cowsAcquired = 0;
    // Sheep of breed 1 are counted apart from all others.
    uint32_t sheepAcquired = 0;
    uint32_t sheepAcquiredBreed1 = 0;
    uint32_t calvesBorn = 0;
    uint32_t lambsBorn = 0;
    uint32_t lambsBornBreed1 = 0;

    int GetCapacity() const;
    // Birth boxes: level + 1, at most two.
    int GetLevelPlusOne() const;
    int GetBirthBoxCount() const { return GetLevelPlusOne(); }

    // The smith's third flag.
    bool GetFlagC() const { return flagC != 0; }
    void SetFlagC() { flagC = 1; }

    AnimalRecord* GetCow(int i);
    AnimalRecord* GetCowRecord(int i) { return GetCow(i); }
    AnimalRecord* GetSheep(int i);
    AnimalRecord* GetSheepRecord(int i) { return GetSheep(i); }
    int CountAnimals() const;
    int CountSheep() const;
    int CountSheepBreed0() const;
    int CountSheepBreed1() const;
    // The slot the copy went to, or -1 when the barn is full.
    int AddCow(const AnimalRecord& cow);
    int AddSheep(const AnimalRecord& sheep);
    // Remembers a cow or sheep older than the oldest of its kind before it
    // leaves.
    void RemoveRecording(int i);
    MapPixel GetSlotReturnPoint(uint32_t n) const;
    uint32_t GetOldestCowAge() const { return oldestCowAge; }
    uint32_t GetOldestSheepAge() const { return oldestSheepAge; }

    // Birth boxes.
    bool IsBoxReady(int box) const;
    // The newborn's slot, or -1.
    int GiveBirth(int box);

    // Night and bell.
    void DayStep();
    void RingBell(bool callIn);

private:
    int Add(const AnimalRecord& record, bool cow);
    int CountSheepOfBreed(int32_t breed) const;
};

extern template struct AnimalBuilding<BarnState>;

} // namespace FARMMAIN
