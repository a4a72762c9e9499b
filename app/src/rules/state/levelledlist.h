#pragma once

#include <array>
#include <cstdint>

#include "rules/state/animalrecord.h"

namespace FARMMAIN {

struct DogEntry {
    uint8_t present = 0;
    AnimalRecord dog;
};

// The player's dogs: five entries (object 53 + entry), of which only
// 2 x house level + 1 are usable; the house level is the live game's.
// Entries beyond that are invisible to every operation.
struct LevelledList {
    static constexpr int kEntryCount = 5;
    static constexpr int32_t kMaxAcquired = 1000000;

    std::array<DogEntry, kEntryCount> entries{};
    // Set while a dog is chosen for the frisbee or away from the farm.
    uint8_t chosen = 0;
    int32_t chosenEntry = 0;
    int32_t dogsAcquired = 0;

    void Clear();
    // 1, 3 or 5; 1 without a running game.
    int GetCapacity() const;
    // Null for an index outside the capacity or an empty entry.
    AnimalRecord* GetEntry(int i);
    const AnimalRecord* GetEntry(int i) const;
    AnimalRecord* GetEntryByIndex(int i) { return GetEntry(i); }
    int CountEntries() const;
    int CountGrownDogs() const;
    // The entry the copy went to, or -1 when the list is full.
    int AddDog(const AnimalRecord& dog);
    void SetChosen(uint32_t n);
    // -1 unless a dog is chosen and its saved entry is in the list.
    int GetChosenIndex() const;
    void ClearChosen() { chosen = 0; }
    void DayStep(int32_t weather);
};

} // namespace FARMMAIN
