// The monotonic millisecond clock, sleeping and the high-resolution counter.
#include "platform/timer/ptimer.h"

#include <chrono>
#include <thread>

namespace pel::platform {

// Both tick counts come from the steady clock, so changing the system time does not disturb them;
// intervals need unsigned 32-bit subtraction to survive the wrap.
uint32_t MonotonicMs()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SleepMs(uint32_t ms)
{
    if (ms == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int64_t PerfCounter()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

// PerfCounter counts nanoseconds, so the two must change together.
int64_t PerfFrequency() { return 1000000000; }

} // namespace pel::platform
