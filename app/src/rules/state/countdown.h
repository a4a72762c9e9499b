#pragma once

#include <cstdint>

namespace FARMMAIN {

// Two ids and a day count that the day rollover counts down; the event
// scripts set, start, clear and test it.
struct Countdown {
    static constexpr int32_t kNoId = 16;
    static constexpr uint8_t kBeginDays = 2;

    int32_t firstId = kNoId;
    int32_t secondId = kNoId;
    uint8_t days = 0;

    int32_t GetFirstId() const { return firstId; }
    int32_t GetSecondId() const { return secondId; }
    void SetFirstId(int32_t id) { firstId = id; }
    // The second id takes the first; ready after two count-downs.
    void Begin();
    // The second id goes; the first too when the two were the same.
    void Clear();
    // One day less while above 0; nothing while either id is none.
    void CountDown();
    bool IsReady() const { return secondId != kNoId && days == 0; }
};

} // namespace FARMMAIN
