#pragma once

#include <cstdint>

namespace FARMMAIN {

struct FarmMainData;

// A race day of the game-state record: three races of four runners from
// twelve different horses (`raceBytes`), the current race's runners
// (`raceEntries`), the race to run next (`horseRaceValue`), the medals and
// the day's flags (`raceFlags`, indexed below).
constexpr int kRaceFlagSpecial = 0;
// Cleared by the race when it starts.
constexpr int kRaceFlagStarted = 1;
constexpr int kRaceFlagSpecialWon = 2;

constexpr int32_t kHorseRaceCount = 3;
constexpr int32_t kHorseRaceLanes = 4;
constexpr int32_t kHorseRaceMaxSpeed = 250;
constexpr int32_t kHorseRaceMaxMedals = 99999;

// A new day: the special flag, race index 0, twelve different horses and
// the runners of race 0.
void MakeHorseRaceField(FarmMainData& data, bool special, int32_t selector);
// Rolls the four runners of the race at the current race index. The
// selector picks the stat rows of the third race of a special day. An
// index outside 0..2 or a horse outside 0..39 in the race leaves the
// record as it is.
void SetupHorseRaceRunners(FarmMainData& data, int32_t selector);
// The next race and its runners; after the third race the index becomes
// 3 and the runners stay. A day that is over is left as it is.
void StartNextHorseRace(FarmMainData& data, int32_t selector);
// Race index 3; also any index outside 0..2 or a horse outside 0..39 among
// the day's twelve or the runners, which only a damaged save holds, so the
// race draws a new day.
bool IsHorseRaceDayOver(const FarmMainData& data);
// The medals, a saved count kept to 0..99999.
int32_t GetHorseRaceMedals(const FarmMainData& data);

} // namespace FARMMAIN
