// The frame timer: the system clock and the pacing of game-thread frames on a fixed grid.
#include "sys/app/cframetimer.h"

#include "platform/timer/ptimer.h"

namespace pel {

namespace {

class SystemClock final : public IFrameClock {
public:
    uint32_t NowMs() override { return platform::MonotonicMs(); }
    void SleepMs(uint32_t ms) override { platform::SleepMs(ms); }
    int64_t PerfCounter() override { return platform::PerfCounter(); }
    int64_t PerfFrequency() override { return platform::PerfFrequency(); }
};

} // namespace

IFrameClock& SystemFrameClock()
{
    static SystemClock clock;
    return clock;
}

CFrameTimer::CFrameTimer(IFrameClock* clock) { SetClock(clock); }

void CFrameTimer::SetClock(IFrameClock* clock)
{
    // The fallback clock is a function-local static, so the pointer stays usable even while the
    // static timer is being constructed.
    m_clock = clock ? clock : &SystemFrameClock();
    m_frequency = m_clock->PerfFrequency();
    // The frequency divides in SecondsSinceStamp, so it must stay positive.
    if (m_frequency <= 0) {
        m_frequency = 1;
    }
    m_startCount = m_clock->PerfCounter();
    m_stamp = m_startCount;
}

void CFrameTimer::Start(int rate)
{
    // A rate outside 1..1000 would divide by zero or give empty slots.
    m_rate = (rate >= 1 && rate <= 1000) ? rate : 60;
    m_flags = 0;
    m_index = 0;
    m_prevOffset = 0;
    m_base = m_clock->NowMs();
    // The monotonic clock already has 1 ms resolution; the flag only
    // records that the timer holds it.
    m_flags = kFlagPeriodHeld | kFlagRunning;
}

// A repeated call changes nothing; with the flags cleared, Wait returns 0 at once until the next
// Start.
void CFrameTimer::Stop()
{
    if (m_flags & kFlagPeriodHeld) {
        m_flags = 0;
    }
}

int CFrameTimer::Wait(int maxSkipped)
{
    if (!(m_flags & kFlagRunning) || (m_flags & kFlagPaused)) {
        return 0;
    }
    int skipped = 0;
    for (;;) {
        // Boundaries are computed from the slot index, so rounding never builds up: at rate 60
        // they fall at 16, 33 and 50 ms, giving steps of 16, 17 and 17.
        int next = (m_index + 1) * 1000 / m_rate;
        int step = next - m_prevOffset;
        m_index = (m_index + 1) % m_rate;
        m_prevOffset = m_index == 0 ? 0 : next;

        // Unsigned subtraction keeps the difference right when the millisecond counter wraps; a
        // negative result means the base lies ahead of the clock.
        int32_t elapsed = static_cast<int32_t>(m_clock->NowMs() - m_base);
        if (elapsed < 0 || skipped >= maxSkipped) {
            m_base = m_clock->NowMs();
            return skipped;
        }
        // From slot 0 at rate 60, 40 ms late: 16 and 17 are skipped, leaving 7 of the next 17, so
        // it sleeps 10 and returns 2.
        if (elapsed > step) {
            m_base += static_cast<uint32_t>(step);
            ++skipped;
            continue;
        }
        // The clock is read again after each sleep, so one that ends early is continued.
        while (elapsed < step) {
            m_clock->SleepMs(static_cast<uint32_t>(step - elapsed));
            elapsed = static_cast<int32_t>(m_clock->NowMs() - m_base);
            if (elapsed < 0) {
                m_base = m_clock->NowMs();
                return skipped;
            }
        }
        // Advancing by the step, not to the current time, takes any oversleep out of the next
        // wait.
        m_base += static_cast<uint32_t>(step);
        return skipped;
    }
}

double CFrameTimer::SecondsSinceStamp() const
{
    return static_cast<double>(m_clock->PerfCounter() - m_stamp.load()) / static_cast<double>(m_frequency);
}

void CFrameTimer::RestartStamp() { m_stamp = m_clock->PerfCounter(); }

CFrameTimer& GetFrameTimer()
{
    static CFrameTimer timer;
    return timer;
}

} // namespace pel
