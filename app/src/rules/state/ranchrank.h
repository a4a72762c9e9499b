#pragma once

#include <cstdint>
#include <string>

namespace FARMMAIN {

struct FarmMainData;

constexpr int32_t kRanchRankCategories = 10;
// The category number of the total.
constexpr int32_t kRanchRankTotal = 10;
constexpr int32_t kRanchRankCap = 1000;

// Score 0..1000 of category 0..9 (shipping, fishing, animals, townspeople,
// cooking, buildings, tools and stores, letters, events, the player), the
// sum of the ten for 10, and 0 for any other value. Several categories
// read script variables.
int32_t RanchRankScore(const FarmMainData& data, int32_t category);
// Text of message 33000114 + index for 0..10; empty otherwise and while
// the message store has no text for it.
std::u16string RanchRankLabel(int32_t index);
// "rank_000_00" .. "rank_009_00" for 0..9, "rank_000_00" for the total;
// empty otherwise.
std::string RanchRankIconName(int32_t index);

} // namespace FARMMAIN
