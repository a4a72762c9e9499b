#pragma once

#include <cstdint>

namespace FARMMAIN {

struct FarmMainData;

// What the villagers' schedules make of the day.
struct ScheduleState {
    // How far the market is set up, 0..3; no rule sets it up yet, so 0.
    static int32_t GetMarketState(const FarmMainData& data);
};

} // namespace FARMMAIN
