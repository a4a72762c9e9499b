// A race day: making the field of horses, the runners of each race and the medals.
#include "rules/state/horseracefield.h"

#include <algorithm>
#include <cstddef>
#include <tuple>

#include "data/horseracetables.h"
#include "rules/runtime/crand.h"
#include "rules/state/farmmaindata.h"

namespace FARMMAIN {

namespace {

// Lies outside the valid horses 0..39, so an unfilled slot never matches a draw and is reported as
// a bad horse.
constexpr uint8_t kNoHorse = 255;
constexpr int32_t kMaxHorseRedraws = 64;
// Special-day stat rows: selectors 1 and 3 keep the lane's own row.
constexpr int kSlowRow = 4;
constexpr int kFastRow = 5;
constexpr int kOpenRow = 6;
// The day's horses are stored flat, four per race, and the slot arithmetic below depends on these
// sizes.
static_assert(sizeof(FarmMainData::raceBytes) == kHorseRaceCount * kHorseRaceLanes);
static_assert(std::tuple_size_v<decltype(FarmMainData::raceEntries)> == kHorseRaceLanes);

bool IsRaceIndex(int32_t race) { return race >= 0 && race < kHorseRaceCount; }
bool IsHorse(int32_t horse) { return horse >= 0 && horse < kHorseCount; }

// Rows 0..3 belong to the lanes; the selector counts only in the third race of a special day.
// There selector 2 puts all four lanes on row 4, 4 on row 5, and values outside 1..4 on row 6.
int StatRow(const FarmMainData& data, int32_t selector, int lane)
{
    if (data.horseRaceValue != kHorseRaceCount - 1 || data.raceFlags[kRaceFlagSpecial] == 0) {
        return lane;
    }
    switch (selector) {
    case 1:
    case 3:
        return lane;
    case 2:
        return kSlowRow;
    case 4:
        return kFastRow;
    default:
        return kOpenRow;
    }
}

// Indexes the table unchecked, so the horse must already be known to be 0..39.
int32_t TraitSum(int32_t horse)
{
    int32_t sum = 0;
    for (int8_t t : HorseTraitTable[static_cast<size_t>(horse)]) sum += t;
    return sum;
}

bool SlotTaken(const FarmMainData& data, size_t slot, uint8_t horse)
{
    for (size_t i = 0; i < data.raceBytes.size(); ++i) {
        if (i != slot && data.raceBytes[i] == horse) return true;
    }
    return false;
}

} // namespace

void MakeHorseRaceField(FarmMainData& data, bool special, int32_t selector)
{
    data.raceFlags[kRaceFlagSpecial] = special ? 1 : 0;
    // The index has to be 0 before the runners are set up at the end, since that step reads it to
    // pick the race. Clearing all slots first keeps yesterday's horses from blocking draws.
    data.horseRaceValue = 0;
    data.raceBytes.fill(kNoHorse);
    for (size_t i = 0; i < data.raceBytes.size(); ++i) {
        uint8_t horse = 0;
        int32_t draws = 0;
        // At most 64 draws are made per slot. The upward walk after them ends because the other
        // slots hold at most 11 of the 40 horses.
        do {
            horse = static_cast<uint8_t>((RuntimeRand() >> 7) % kHorseCount);
        } while (SlotTaken(data, i, horse) && ++draws < kMaxHorseRedraws);
        // A source that keeps naming taken horses (a fixed one, say) must not
        // hang the day: the next free horse up from the last draw is taken.
        while (SlotTaken(data, i, horse)) horse = static_cast<uint8_t>((horse + 1) % kHorseCount);
        data.raceBytes[i] = horse;
    }
    SetupHorseRaceRunners(data, selector);
}

void SetupHorseRaceRunners(FarmMainData& data, int32_t selector)
{
    const int32_t race = data.horseRaceValue;
    if (!IsRaceIndex(race)) return;
    // Race index 2 starts at slot 8 and uses slots 8..11.
    const size_t first = static_cast<size_t>(race * kHorseRaceLanes);
    // All four horses are checked before anything is written, so a bad one leaves the old runners
    // whole rather than half replaced.
    for (size_t j = 0; j < data.raceEntries.size(); ++j) {
        if (!IsHorse(data.raceBytes[first + j])) return;
    }
    for (size_t j = 0; j < data.raceEntries.size(); ++j) {
        // The upper bounds of a row are exclusive, and each must lie above its lower bound, or the
        // remainder would divide by zero.
        const HorseRaceStatRange& row = RaceClassTable[static_cast<size_t>(StatRow(data, selector, int(j)))];
        const uint8_t horse = data.raceBytes[first + j];
        // The draws go speed, stamina, odds; each its own.
        const int32_t speed = std::clamp(
            row.speedLow + RuntimeRand() % (row.speedHigh - row.speedLow) + TraitSum(horse) / 8, 0, kHorseRaceMaxSpeed);
        const int32_t stamina = row.staminaLow + RuntimeRand() % (row.staminaHigh - row.staminaLow);
        const int32_t slow = kHorseRaceMaxSpeed - speed;
        // Slower horses get longer odds: speed 250 gives 1..4, while speed 150 gives 100 * 100 /
        // 1000 + 1 = 11, plus 0..3.
        const int32_t odds = (RuntimeRand() & 3) + slow * slow / 1000 + 1;
        FarmMainData::HorseRaceEntry& e = data.raceEntries[j];
        e.a = static_cast<uint8_t>(speed);
        e.b = static_cast<uint8_t>(stamina);
        e.c = horse;
        e.d = static_cast<int16_t>(odds);
    }
}

void StartNextHorseRace(FarmMainData& data, int32_t selector)
{
    // Keeps the index from running past 3, as index 3 already counts as over.
    if (IsHorseRaceDayOver(data)) return;
    ++data.horseRaceValue;
    if (data.horseRaceValue < kHorseRaceCount) SetupHorseRaceRunners(data, selector);
}

bool IsHorseRaceDayOver(const FarmMainData& data)
{
    if (!IsRaceIndex(data.horseRaceValue)) return true;
    const bool badHorse = std::any_of(data.raceBytes.begin(), data.raceBytes.end(), [](uint8_t h) { return !IsHorse(h); });
    const bool badRunner =
        std::any_of(data.raceEntries.begin(), data.raceEntries.end(), [](const auto& e) { return !IsHorse(e.c); });
    return badHorse || badRunner;
}

int32_t GetHorseRaceMedals(const FarmMainData& data) { return std::clamp(data.medalCount, 0, kHorseRaceMaxMedals); }

} // namespace FARMMAIN
