#pragma once

#include <atomic>
#include <cstdint>

namespace pel {

// The clock the frame timer reads. The default is the platform's monotonic
// millisecond clock; tests inject their own.
class IFrameClock {
public:
    virtual ~IFrameClock() = default;
    virtual uint32_t NowMs() = 0;
    virtual void SleepMs(uint32_t ms) = 0;
    virtual int64_t PerfCounter() = 0;
    virtual int64_t PerfFrequency() = 0;
};

IFrameClock& SystemFrameClock();

// Paces the game thread: frames end on a fixed grid of `rate` boundaries a
// second, the k-th lying floor(k * 1000 / rate) ms after the second's start.
// Also holds the counter stamp the present thread measures frame times by.
class CFrameTimer {
public:
    enum : uint32_t { kFlagPeriodHeld = 1, kFlagRunning = 2, kFlagPaused = 4 };

    explicit CFrameTimer(IFrameClock* clock = nullptr);

    // Another clock (null: the system's), before the timer is started and
    // before any other thread reads it; the stamp restarts on it.
    void SetClock(IFrameClock* clock);

    void Start(int rate);
    void Stop();
    // Sleeps to the next boundary; returns how many slots were skipped. A
    // game more than `maxSkipped` slots behind re-bases the grid to now.
    int Wait(int maxSkipped);

    // Seconds since the stamp; RestartStamp sets it to now.
    double SecondsSinceStamp() const;
    void RestartStamp();

    uint32_t GetFlags() const { return m_flags; }
    int GetRate() const { return m_rate; }
    uint32_t GetBaseTime() const { return m_base; }
    int64_t GetFrequency() const { return m_frequency; }

private:
    IFrameClock* m_clock;
    uint32_t m_flags = 0;
    int m_rate = 60;
    int m_index = 0;
    int m_prevOffset = 0;
    uint32_t m_base = 0;
    int64_t m_frequency = 1;
    std::atomic<int64_t> m_stamp{0};
    int64_t m_startCount = 0;
};

// The one frame timer, created on first use.
CFrameTimer& GetFrameTimer();

} // namespace pel
