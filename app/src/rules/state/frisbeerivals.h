#pragma once

#include <array>
#include <cstdint>

namespace FARMMAIN {

// One place of the frisbee contest's ranking: rival dog 1..30, or 0 for the
// player's dog, and its distance in tenths of a metre.
struct FrisbeeRival {
    uint8_t id = 0;
    int16_t score = 0;
};

// Ten places, the best first; saved with the record.
constexpr int kFrisbeeRivalCount = 10;
using FrisbeeRivalTable = std::array<FrisbeeRival, kFrisbeeRivalCount>;

constexpr int kFrisbeeRivalDogs = 30;
constexpr int kFrisbeeRivalBands = 10;
constexpr int32_t kFrisbeeMaxLevel = 250;

// Base scores of the ten places by level band (25 levels a band).
extern const int16_t kFrisbeeRivalBaseScores[kFrisbeeRivalBands][kFrisbeeRivalCount];

// The band of a dog's frisbee level; a level outside 0..250 (a damaged
// save) is read at the nearer end.
int FrisbeeRivalBand(int32_t level);

// A fresh field of ten distinct rivals for a dog of this level, scores
// strictly descending.
void MakeFrisbeeRivals(FrisbeeRivalTable& table, int32_t level);

// Place i (0..9); another i reads {0, 0} and stores nothing.
void GetFrisbeeRival(const FrisbeeRivalTable& table, FrisbeeRival& out, int i);
void SetFrisbeeRival(FrisbeeRivalTable& table, const FrisbeeRival& in, int i);

} // namespace FARMMAIN
