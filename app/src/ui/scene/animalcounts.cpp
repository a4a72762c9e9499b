// The farm animals counted for the animal shops and the ranch pages, from the barn and coop.
#include "ui/scene/animalcounts.h"

#include <algorithm>
#include <cstdint>

#include "ui/gamestate/animalhouseview.h"
#include "ui/gamestate/fieldview.h"

namespace {

constexpr int kBarnPlaces = 16;
constexpr int kCoopPlaces = 8;

// The places the shops look at: the first (level x step + step), at most
// `most`.
int PlacesByLevel(AnimalHouse house, int step, int most)
{
    const uint32_t level = GetAnimalHouseView()->GetAnimalHouseLevel(house);
    // The sum is taken in 64 bits so that a huge level ends at the cap instead of wrapping. Barn,
    // step 8: level 0 gives 8, level 1 gives 16, level 2 gives 24 and is cut to 16.
    return static_cast<int>(std::min<uint64_t>(uint64_t(level) * uint64_t(step) + uint64_t(step), uint64_t(most)));
}

// Walks the places from index 0 and hands the test only occupied ones, so a test never has to
// check occupancy itself. Without a field record the answer is 0 before any place is read.
template <class Test>
int CountPlaces(AnimalHouse house, int places, Test test)
{
    const FieldView* fieldView = GetFieldView();
    const AnimalHouseView* animalView = GetAnimalHouseView();
    if (!fieldView->HasRecord()) return 0;
    int n = 0;
    for (int i = 0; i < places; ++i) {
        const AnimalPlace place = animalView->GetAnimalPlace(house, i);
        if (place.occupied && test(place)) ++n;
    }
    return n;
}

// A cow counts whatever its variant, so the variant passed with cow = true has no effect; sheep
// must match it exactly.
int BarnByLevel(bool cow, int variant)
{
    return CountPlaces(AnimalHouse::Barn, PlacesByLevel(AnimalHouse::Barn, 8, kBarnPlaces),
                       [&](const AnimalPlace& p) { return p.kindFlag == cow && (cow || p.variant == variant); });
}

int CoopByLevel(bool hen)
{
    return CountPlaces(AnimalHouse::Coop, PlacesByLevel(AnimalHouse::Coop, 4, kCoopPlaces),
                       [&](const AnimalPlace& p) { return p.kindFlag == hen; });
}

// Here the building's capacity sets the range, not the level formula, so a pregnant count and a
// level count may cover different places. A negative variant accepts all variants.
int PregnantOverCapacity(AnimalHouse house, bool kindFlag, int variant)
{
    const int capacity = GetAnimalHouseView()->GetAnimalHouseCapacity(house);
    return CountPlaces(house, capacity, [&](const AnimalPlace& p) {
        return p.pregnant && p.kindFlag == kindFlag && (variant < 0 || p.variant == variant);
    });
}

} // namespace

int CountBarnCows() { return BarnByLevel(true, 0); }
int CountBarnSheepA() { return BarnByLevel(false, 0); }
int CountBarnSheepB() { return BarnByLevel(false, 1); }
int CountCoopHens() { return CoopByLevel(true); }
int CountCoopRabbits() { return CoopByLevel(false); }

int CountPregnantCows() { return PregnantOverCapacity(AnimalHouse::Barn, true, -1); }
int CountPregnantSheepA() { return PregnantOverCapacity(AnimalHouse::Barn, false, 0); }
int CountPregnantSheepB() { return PregnantOverCapacity(AnimalHouse::Barn, false, 1); }
int CountPregnantRabbits() { return PregnantOverCapacity(AnimalHouse::Coop, false, -1); }

bool HasCoopNestFlag()
{
    const FieldView* fieldView = GetFieldView();
    const AnimalHouseView* animalView = GetAnimalHouseView();
    // The record is tested first, so the nest is not read while there is none.
    return fieldView->HasRecord() && animalView->GetCoopNestFlag();
}
