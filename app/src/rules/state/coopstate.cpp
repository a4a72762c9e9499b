// The coop's animal places and egg boxes: capacity, hens and rabbits, adding animals.
#include "rules/state/coopstate.h"

#include <algorithm>
#include <bit>

#include "rules/runtime/crand.h"
#include "rules/state/animalbuilding.h"

namespace FARMMAIN {

using namespace animalbuilding;

namespace {

constexpr int32_t kFirstObject = 60;
// Days a rabbit carries her young before it can be born.
constexpr uint32_t kKitTerm = 10;

} // namespace

int CoopState::GetCapacity() const { return level >= 1 ? kSlotCount : 4; }

int CoopState::GetBoxCount() const { return static_cast<int>(std::min<uint32_t>(level, kBoxCount)); }

AnimalRecord* CoopState::GetHen(int i) { return PlaceRecord(slots, i, GetCapacity(), 1); }

AnimalRecord* CoopState::GetRabbit(int i) { return PlaceRecord(slots, i, GetCapacity(), 0); }

int CoopState::CountAnimals() const { return CountPlaces(slots, GetCapacity(), 1); }

// CountAnimals counts only the hens here, so the occupied places left over are the rabbits.
int CoopState::CountRabbits() const { return CountOccupied() - CountAnimals(); }

int CoopState::Add(const AnimalRecord& record, bool hen)
{
    // The place is settled first, so a full coop returns -1 before the tutorial, the object index
    // or the counters are touched.
    const int i = SettleInFreePlace(record, hen, true);
    if (i < 0) {
        return -1;
    }
    QueueTutorial(hen ? kTutorialHen : kTutorialRabbit);
    slots[static_cast<std::size_t>(i)].record.SetObjectIndex(kFirstObject + i);
    CountUp(hen ? hensAcquired : rabbitsAcquired, kMaxCounter);
    return i;
}

int CoopState::AddHen(const AnimalRecord& hen) { return Add(hen, true); }

int CoopState::AddRabbit(const AnimalRecord& rabbit) { return Add(rabbit, false); }

void CoopState::RemoveRecording(int i)
{
    AnimalRecord* hen = GetHen(i);
    if (hen == nullptr) {
        return;
    }
    // The comparison is strict, so a hen that only equals the record age leaves the earlier name
    // in place.
    if (hen->GetAge() > oldestAge) {
        oldestAge = hen->GetAge();
        oldestName = hen->head.name;
    }
    slots[static_cast<std::size_t>(i)].present = 0;
}

MapPixel CoopState::GetSlotReturnPoint(uint32_t n) const
{
    // The number wraps at the current capacity: at level 0, n = 5 becomes 1 and gives x = 160,
    // while with eight places it gives x = 256.
    n %= static_cast<uint32_t>(GetCapacity());
    return {static_cast<int32_t>(136 + 24 * n), 86};
}

LaidEgg* CoopState::GetLaidEgg(int i)
{
    if (i < 0 || i >= GetCapacity() || eggs[static_cast<std::size_t>(i)].mapId >= kMapNone) {
        return nullptr;
    }
    return &eggs[static_cast<std::size_t>(i)];
}

void CoopState::ClearLaidEgg(int i)
{
    // Checks against all eight places rather than the current capacity, unlike GetLaidEgg.
    if (i >= 0 && i < kSlotCount) {
        eggs[static_cast<std::size_t>(i)].mapId = kMapNone;
    }
}

void CoopState::FillNest(int i)
{
    if (i == 0) {
        nests[0].filled = 1;
        // DayStep takes one off each night, so the nest is ready after three of them. Filling it
        // again restarts the count.
        nests[0].days = 3;
    }
}

bool CoopState::GetNestFlag(int i) const { return i == 0 && nests[0].filled != 0; }

bool CoopState::IsNestReady(int i) const { return i == 0 && nests[0].filled != 0 && nests[0].days == 0; }

int CoopState::Hatch(int i)
{
    if (!IsNestReady(i)) {
        return -1;
    }
    nests[0].filled = 0;
    int16_t best = 0;
    int hens = 0;
    int breed1 = 0;
    for (int s = 0; s < GetCapacity(); ++s) {
        const AnimalRecord* hen = GetHen(s);
        if (hen == nullptr) {
            continue;
        }
        // Only hens past the age test pass on their generation. With none of them best stays 0 and
        // the chick is generation 1.
        if (hen->IsAgeOver6()) {
            best = std::max(best, hen->GetGeneration());
        }
        ++hens;
        breed1 += hen->GetKindB() == 1 ? 1 : 0;
    }
    // No hen of kind 1, or no hen at all, gives 0; all of kind 1 gives 1. Only a mixed flock
    // draws: with one of three hens of kind 1, the result is 0 or 1 by chance.
    const int32_t breed = breed1 == 0 ? 0 : breed1 == hens ? 1 : RuntimeRand() % 2;
    AnimalRecord chick = AnimalRecord::MakeHen(MapLocation{kMapCoop, 40.0f, 152.0f, kFacingRight}, 0, 0, breed);
    chick.SetGeneration(static_cast<int16_t>(best + 1));
    chick.AddAffection(75);
    CountUp(chicksHatched, kMaxCounter);
    return AddHen(chick);
}

bool CoopState::IsBoxReady(int box) const { return IsBoxDue(box, &AnimalRecord::GetRabbitPregnancyDays, kKitTerm); }

// Kits only, in the coop's places; the barn's births differ in kind and
// counters: kept apart.
int CoopState::GiveBirth(int box)
{
    // The slot must be read before TakeDueMother, which takes her out of the box.
    const int s = GetBoxSlot(box);
    AnimalRecord* mother = TakeDueMother(box, &AnimalRecord::GetRabbitPregnancyDays, kKitTerm);
    if (mother == nullptr) {
        return -1;
    }
    const MapLocation place{kMapCoop, 40.0f, static_cast<float>(152 - 32 * box), kFacingLeft};
    if (slots[static_cast<std::size_t>(s)].kindFlag != 0) {
        return -1;
    }
    // From here the pregnancy is over and the birth counted, even if AddRabbit then finds no free
    // place and returns -1.
    mother->EndPregnancy();
    AnimalRecord young = AnimalRecord::MakeRabbit(place, 0, 0, 0);
    young.SetGeneration(static_cast<int16_t>(mother->GetGeneration() + 1));
    young.AddAffection(75);
    CountUp(rabbitsBorn, kMaxCounter);
    return AddRabbit(young);
}

void CoopState::DayStep()
{
    // As the barn's walk of its boxes, but only a rabbit in a box is marked
    // fed, and hens have their own rule for young birds: kept apart.
    int portions = std::popcount(feederBits) + std::popcount(boxFeedBits);
    // The feeders' portions are already in the local count. The box bits are cleared only after
    // the loop below, which still tests them.
    feederBits = 0;
    for (int box = 0; box < GetBoxCount(); ++box) {
        const int s = GetBoxSlot(box);
        AnimalRecord* animal = GetAnimal(s);
        if (animal == nullptr || !animal->IsPregnant()) {
            continue;
        }
        if ((boxFeedBits >> box & 1u) != 0) {
            // A filled box feeds its own occupant first. With three feeders and one occupied box
            // filled, four portions become three for the rest; the portion of a box without a
            // pregnant animal stays in the common count.
            --portions;
            if (slots[static_cast<std::size_t>(s)].kindFlag == 0) {
                animal->MarkFed();
            }
        }
        PlaceAt(*animal, kMapCoop, 48.0f, static_cast<float>(112 + 96 * box), kFacingRight);
    }
    boxFeedBits = 0;

    const int awayIndex = GetAwaySlot();
    // Places are visited in slot order, so when portions run short the lower slots eat first.
    ForEachAnimal([&](int i, AnimalRecord* animal) {
        const bool isAway = i == awayIndex;
        if (slots[static_cast<std::size_t>(i)].kindFlag != 0) {
            if (isAway) {
                animal->MarkFed();
            } else if (!animal->WasFedToday()) {
                // Hens not yet past the age test are fed without using a portion. Older ones need
                // one left and must be in the coop.
                if (!animal->IsAgeOver6()) {
                    animal->MarkFed();
                } else if (portions > 0 && animal->GetPosition().mapId == kMapCoop) {
                    animal->MarkFed();
                    --portions;
                }
            }
            animal->HenDayStep();
            // Each place holds one egg record, so a new egg overwrites one still lying there. It
            // lies where the hen stands, which need not be in the coop.
            if (!isAway && animal->CanLayEgg()) {
                LaidEgg& egg = eggs[static_cast<std::size_t>(i)];
                egg.mapId = animal->GetPosition().mapId;
                egg.x = animal->GetPosition().x;
                egg.y = animal->GetPosition().y;
                egg.grade = animal->TakeEgg();
            }
        } else {
            FeedGrazer(*animal, isAway, portions, kMapCoop);
            animal->RabbitDayStep();
        }
    });
    // The days are unsigned, so the test for above 0 keeps a ready nest at 0 instead of wrapping.
    if (nests[0].filled != 0 && nests[0].days > 0) {
        --nests[0].days;
    }
}

void CoopState::RingBell(bool callIn) { RingBellFor(kFirstObject, kMapCoop, callIn); }

} // namespace FARMMAIN
