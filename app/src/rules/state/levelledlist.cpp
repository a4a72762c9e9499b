// The player's dogs: the entries the house level allows, adding dogs, the chosen one, the day step.
#include "rules/state/levelledlist.h"

#include <algorithm>

#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"

namespace FARMMAIN {

namespace {

// Holds the dogs in fixed entries and works out at each call how many of them the house level
// opens. Counting and the day step read through GetEntry, which answers null for an empty or
// closed entry. AddDog takes the lowest free open entry, and its index fixes the dog's object
// number. The choice is a flag plus an index, checked against the capacity again when read.
constexpr int32_t kFirstDogObject = 53;

} // namespace

void LevelledList::Clear()
{
    // Lowering the flags is enough: the old records and chosenEntry stay behind, but GetEntry and
    // GetChosenIndex no longer hand them out.
    for (DogEntry& entry : entries) {
        entry.present = 0;
    }
    chosen = 0;
    dogsAcquired = 0;
}

int LevelledList::GetCapacity() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    // The cap at 2 limits the capacity to 2 x 2 + 1 = 5, the size of the array.
    const uint32_t level = data ? std::min<uint32_t>(data->farm.house.GetLevel(), 2) : 0;
    return static_cast<int>(2 * level + 1);
}

AnimalRecord* LevelledList::GetEntry(int i)
{
    return const_cast<AnimalRecord*>(static_cast<const LevelledList*>(this)->GetEntry(i));
}

const AnimalRecord* LevelledList::GetEntry(int i) const
{
    if (i < 0 || i >= GetCapacity() || entries[static_cast<std::size_t>(i)].present == 0) {
        return nullptr;
    }
    return &entries[static_cast<std::size_t>(i)].dog;
}

int LevelledList::CountEntries() const
{
    int n = 0;
    for (int i = 0; i < GetCapacity(); ++i) {
        n += GetEntry(i) ? 1 : 0;
    }
    return n;
}

int LevelledList::CountGrownDogs() const
{
    int n = 0;
    for (int i = 0; i < GetCapacity(); ++i) {
        const AnimalRecord* dog = GetEntry(i);
        n += dog && dog->IsAgeAtLeast60() ? 1 : 0;
    }
    return n;
}

int LevelledList::AddDog(const AnimalRecord& dog)
{
    for (int i = 0; i < GetCapacity(); ++i) {
        DogEntry& entry = entries[static_cast<std::size_t>(i)];
        if (entry.present != 0) {
            continue;
        }
        entry.dog.CopyHead(dog);
        entry.dog.tail.dog = dog.tail.dog;
        entry.present = 1;
        // Set after the copy so the number follows the new entry: entry 2 gets object 55.
        entry.dog.SetObjectIndex(kFirstDogObject + i);
        if (dogsAcquired < kMaxAcquired) {
            ++dogsAcquired;
        }
        return i;
    }
    return -1;
}

void LevelledList::SetChosen(uint32_t n)
{
    // With capacity 3, n = 4 wraps to entry 1; if that is empty the former choice stays.
    n %= static_cast<uint32_t>(GetCapacity());
    if (GetEntry(static_cast<int>(n))) {
        chosen = 1;
        chosenEntry = static_cast<int32_t>(n);
    }
}

int LevelledList::GetChosenIndex() const
{
    if (chosen == 0 || chosenEntry < 0 || chosenEntry >= GetCapacity()) {
        return -1;
    }
    return chosenEntry;
}

void LevelledList::DayStep(int32_t weather)
{
    for (int i = 0; i < GetCapacity(); ++i) {
        if (AnimalRecord* dog = GetEntry(i)) {
            dog->DogDayStep(weather);
        }
    }
}

} // namespace FARMMAIN
