#pragma once

#include <array>
#include <cstdint>

#include "rules/state/coopstate.h"

namespace FARMMAIN {

// The barn and its 16 animal places (object 68 + slot).
struct BarnState {
    static constexpr int kSlotCount = 16;
    static constexpr int kBoxCount = 2;
    static constexpr uint32_t kMaxCounter = 1000000;

    uint32_t level = 0;
    uint32_t fodderStock = 0;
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

    // Level and capacity.
    uint32_t GetLevel() const { return level; }
    uint32_t GetLevelB() const { return level; }
    int GetCapacity() const;
    // Birth boxes: level + 1, at most two.
    int GetLevelPlusOne() const;
    uint32_t Upgrade();

    // Fodder.
    uint32_t GetFeedStock() const { return fodderStock; }
    void AddFeedStock(uint32_t n);
    void TakeFeedStock(uint32_t n);
    uint32_t GetFeedCap() const { return feedBinLevel == 0 ? 999 : 9999; }
    uint32_t GetFeedRoom() const;
    bool HasFeedRoom(uint32_t n) const;
    uint32_t GetFeedBinLevel() const { return feedBinLevel; }
    void UpgradeFeedBin();

    // Smith's flags.
    bool GetFlagA() const { return flagA != 0; }
    bool GetFlagB() const { return flagB != 0; }
    bool GetFlagC() const { return flagC != 0; }
    void SetFlagA() { flagA = 1; }
    void SetFlagB() { flagB = 1; }
    void SetFlagC() { flagC = 1; }

    // Feeders.
    bool IsFeedSlotFilled(int i) const;
    void FillFeedSlot(int i);
    bool IsBoxFeedFilled(int i) const;
    void FillBoxFeed(int i);

    // Slots: null for an index outside the capacity or an empty place.
    AnimalRecord* GetAnimal(int i);
    const AnimalRecord* GetAnimal(int i) const;
    AnimalRecord* GetCow(int i);
    AnimalRecord* GetCowRecord(int i) { return GetCow(i); }
    AnimalRecord* GetSheep(int i);
    AnimalRecord* GetSheepRecord(int i) { return GetSheep(i); }
    int CountAnimals() const;
    int CountSheep() const;
    int CountOccupied() const;
    int CountSheepBreed0() const;
    int CountSheepBreed1() const;
    // The slot the copy went to, or -1 when the barn is full.
    int AddCow(const AnimalRecord& cow);
    int AddSheep(const AnimalRecord& sheep);
    void Remove(int i);
    // Remembers a cow or sheep older than the oldest of its kind before it
    // leaves.
    void RemoveRecording(int i);
    MapPixel GetSlotReturnPoint(uint32_t n) const;
    uint32_t GetOldestCowAge() const { return oldestCowAge; }
    uint32_t GetOldestSheepAge() const { return oldestSheepAge; }

    // Away.
    void SetAway(uint32_t n);
    int GetAwaySlot() const;
    void ClearAway() { away = 0; }

    // Birth boxes.
    int FindFreeBox() const;
    // A saved slot index outside the capacity reads as an empty box.
    int GetBoxSlot(int box) const;
    void PutInBox(int box, int slot);
    bool IsBoxReady(int box) const;
    // The newborn's slot, or -1.
    int GiveBirth(int box);

    // Night and bell.
    void DayStep();
    void RingBell(bool callIn);

private:
    int Add(const AnimalRecord& record, bool cow);
    const AnimalRecord* PregnantInBox(int box) const;
};

} // namespace FARMMAIN
