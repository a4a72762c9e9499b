#pragma once

#include <cstdint>
#include <memory>

namespace FARMMAIN {

struct FarmMainData;

// The ranch rank's total over the record the holder points at: the ten
// category scores, the letters at 11 points each up to 1000, the events
// from the live game. It changes nothing; an empty holder scores 0.
uint32_t RanchRankTotal(const std::unique_ptr<FarmMainData>& holder);

} // namespace FARMMAIN
