#pragma once

#include <cstdint>

namespace pel::platform {

// Milliseconds of a monotonic clock; wraps like a 32-bit tick count.
uint32_t MonotonicMs();
// Sleeps at least `ms` milliseconds (0 yields).
void SleepMs(uint32_t ms);
// High-resolution monotonic counter and its ticks per second.
int64_t PerfCounter();
int64_t PerfFrequency();

} // namespace pel::platform
