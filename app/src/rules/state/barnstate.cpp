// The barn's 16 animal places: capacity, cows and sheep by breed, and adding animals.
#include "rules/state/barnstate.h"

#include <algorithm>
#include <bit>

#include "rules/state/animalbuilding.h"

namespace FARMMAIN {

using namespace animalbuilding;

namespace {

// Cows and sheep share one slot array, told apart by the slot's kindFlag: nonzero is a cow, 0 a
// sheep. Bought and newborn animals both go through Add, which gives the stored record its map
// object index and raises the acquired counter. The day step feeds pregnant animals in the birth
// boxes before the rest of the herd, then runs the cow or sheep step on the animals it visits.
constexpr int32_t kFirstObject = 68;
// Days a cow or sheep carries her young before it can be born.
constexpr uint32_t kCalfTerm = 30;

} // namespace

// The slot array has 16 entries at every level, so loops must stop at this value: 8 at level 0, 16
// from level 1 on.
int BarnState::GetCapacity() const { return level >= 1 ? kSlotCount : 8; }

// The minimum is taken while the level is still unsigned, so even a huge value gives 2 and not a
// negative count.
int BarnState::GetLevelPlusOne() const { return static_cast<int>(std::min<uint32_t>(level, kBoxCount - 1)) + 1; }

AnimalRecord* BarnState::GetCow(int i) { return PlaceRecord(slots, i, GetCapacity(), 1); }

AnimalRecord* BarnState::GetSheep(int i) { return PlaceRecord(slots, i, GetCapacity(), 0); }

int BarnState::CountAnimals() const { return CountPlaces(slots, GetCapacity(), 1); }

int BarnState::CountSheep() const { return CountOccupied() - CountAnimals(); }

// The null test has to come first, since an empty place has no record to read a breed from.
int BarnState::CountSheepOfBreed(int32_t breed) const
{
    int n = 0;
    for (int i = 0; i < GetCapacity(); ++i) {
        const AnimalRecord* animal = GetAnimal(i);
        n += animal && slots[static_cast<std::size_t>(i)].kindFlag == 0 && animal->GetKindA() == breed ? 1 : 0;
    }
    return n;
}

int BarnState::CountSheepBreed0() const { return CountSheepOfBreed(0); }

int BarnState::CountSheepBreed1() const { return CountSheepOfBreed(1); }

// Returns -1 before any tutorial or counter is touched when no place is found. A sheep of a breed
// other than 0 or 1 queues no tutorial but still counts in sheepAcquired.
int BarnState::Add(const AnimalRecord& record, bool cow)
{
    const int i = SettleInFreePlace(record, cow, !cow);
    if (i < 0) {
        return -1;
    }
    const int32_t breed = record.GetKindA();
    if (cow) {
        QueueTutorial(kTutorialCow);
    } else if (breed == 0) {
        QueueTutorial(kTutorialSheep);
    } else if (breed == 1) {
        QueueTutorial(kTutorialBlackSheep);
    }
    // Written to the stored copy, not the caller's record: slot 3 becomes object 71.
    slots[static_cast<std::size_t>(i)].record.SetObjectIndex(kFirstObject + i);
    CountUp(cow ? cowsAcquired : breed == 1 ? sheepAcquiredBreed1 : sheepAcquired, kMaxCounter);
    return i;
}

int BarnState::AddCow(const AnimalRecord& cow) { return Add(cow, true); }

int BarnState::AddSheep(const AnimalRecord& sheep) { return Add(sheep, false); }

void BarnState::RemoveRecording(int i)
{
    const AnimalRecord* animal = GetAnimal(i);
    if (animal == nullptr) {
        return;
    }
    const bool cow = slots[static_cast<std::size_t>(i)].kindFlag != 0;
    uint32_t& oldest = cow ? oldestCowAge : oldestSheepAge;
    // Strictly greater, so on equal ages the earlier holder keeps the entry.
    if (animal->GetAge() > oldest) {
        oldest = animal->GetAge();
        (cow ? oldestCowName : oldestSheepName) = animal->head.name;
    }
    slots[static_cast<std::size_t>(i)].present = 0;
}

MapPixel BarnState::GetSlotReturnPoint(uint32_t n) const
{
    // Wraps n into the capacity, then lays out blocks of four columns by two rows. With capacity
    // 16, n = 13 gives x = 456 + 40 = 496 and y = 144; with capacity 8 it wraps to 5 and gives
    // 256, 144.
    n %= static_cast<uint32_t>(GetCapacity());
    const int32_t x = (n < 8 ? 216 : 456) + 40 * static_cast<int32_t>(n % 4);
    return {x, (n & 4u) != 0 ? 144 : 104};
}

bool BarnState::IsBoxReady(int box) const { return IsBoxDue(box, &AnimalRecord::GetPregnancyDays, kCalfTerm); }

// Calves and lambs are born with their own counters and places; the
// coop's kits differ in kind and place: kept apart.
int BarnState::GiveBirth(int box)
{
    const int s = GetBoxSlot(box);
    AnimalRecord* mother = TakeDueMother(box, &AnimalRecord::GetPregnancyDays, kCalfTerm);
    if (mother == nullptr) {
        return -1;
    }
    const MapLocation place{kMapBarn, 106.0f, static_cast<float>(120 + 56 * box), kFacingLeft};
    const int32_t breed = mother->GetKindA();
    const auto generation = static_cast<int16_t>(mother->GetGeneration() + 1);
    mother->EndPregnancy();
    if (slots[static_cast<std::size_t>(s)].kindFlag != 0) {
        AnimalRecord calf = AnimalRecord::MakeCow(place, 0, 0, breed);
        calf.SetGeneration(generation);
        // AddAffection saturates at the cap of the record's generation, so the 75 is measured here
        // against the generation just set.
        calf.AddAffection(75);
        CountUp(calvesBorn, kMaxCounter);
        return AddCow(calf);
    }
    AnimalRecord lamb = AnimalRecord::MakeSheep(place, 0, 0, breed);
    lamb.AddAffection(75);
    lamb.SetGeneration(generation);
    CountUp(breed == 1 ? lambsBornBreed1 : lambsBorn, kMaxCounter);
    return AddSheep(lamb);
}

void BarnState::DayStep()
{
    // The birth boxes are walked as the coop's are, but every mother in one
    // is marked fed and the boxes stand elsewhere: kept apart.
    int portions = std::popcount(feederBits) + std::popcount(boxFeedBits);
    feederBits = 0;
    for (int box = 0; box < GetLevelPlusOne(); ++box) {
        AnimalRecord* animal = GetAnimal(GetBoxSlot(box));
        if (animal == nullptr || !animal->IsPregnant()) {
            continue;
        }
        // A box portion is used up only by a pregnant animal in that box; otherwise it stays in
        // the total for the herd. With 5 feeder bits, both box bits and one pregnant animal in box
        // 0, 7 portions become 6.
        if ((boxFeedBits >> box & 1u) != 0) {
            --portions;
            animal->MarkFed();
        }
        PlaceAt(*animal, kMapBarn, 74.0f, static_cast<float>(120 + 56 * box), kFacingRight);
    }
    // Cleared only after the loop, which still tests these bits box by box.
    boxFeedBits = 0;

    const int awayIndex = GetAwaySlot();
    ForEachAnimal([&](int i, AnimalRecord* animal) {
        FeedGrazer(*animal, i == awayIndex, portions, kMapBarn);
        if (slots[static_cast<std::size_t>(i)].kindFlag != 0) {
            animal->CowDayStep();
        } else {
            animal->SheepDayStep();
        }
    });
}

void BarnState::RingBell(bool callIn) { RingBellFor(kFirstObject, kMapBarn, callIn); }

} // namespace FARMMAIN
