#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace pel {

// The frame hand-off between the game thread, which records a frame, and
// the present thread, which presents it: one plain mutex, one condition
// variable and the frame-ready flag (true from the moment a frame is
// recorded until it has been presented), with the frame time the present
// thread measures. The field's map manager waits on it too, through
// WaitUntilPresented.
class CFrameHandoff {
public:
    std::mutex& Mutex() { return m_mutex; }
    std::condition_variable& Condition() { return m_condition; }

    // Under Mutex().
    bool IsFrameReady() const { return m_frameReady; }
    void SetFrameReady(bool ready) { m_frameReady = ready; }
    // Waits (holding `lock` over Mutex()) until every recorded frame has
    // been presented, or the present thread has stopped.
    void WaitPresented(std::unique_lock<std::mutex>& lock);
    // Locks, waits as above, unlocks.
    void WaitUntilPresented();
    void Signal() { m_condition.notify_all(); }

    // Seconds between the two latest presents; written by the present
    // thread, read by the game thread.
    double GetFrameTime() const { return m_frameTime.load(); }
    void SetFrameTime(double seconds) { m_frameTime.store(seconds); }

    // Serial numbers of the frames recorded and of the frame last
    // presented (0 for none), under Mutex().
    uint64_t GetRecordedSerial() const { return m_recorded; }
    uint64_t GetPresentedSerial() const { return m_presented; }
    // Records a frame: the next serial, and the ready flag. Under Mutex().
    void MarkRecorded()
    {
        ++m_recorded;
        m_frameReady = true;
    }
    void MarkPresented() { m_presented = m_recorded; }

    // Whether a present thread serves the hand-off; while none does,
    // waiting for a present returns at once. Under Mutex().
    bool IsPresenterRunning() const { return m_presenterRunning; }
    void SetPresenterRunning(bool running) { m_presenterRunning = running; }
    // Asks the present thread to end once no frame is waiting. Under Mutex().
    bool IsStopRequested() const { return m_stop; }
    void SetStopRequested(bool stop) { m_stop = stop; }

    // Called by the present thread after each present, under Mutex(), with
    // the serial of the frame it showed (tests).
    void SetPresentObserver(std::function<void(uint64_t serial)> observer) { m_observer = std::move(observer); }
    const std::function<void(uint64_t)>& GetPresentObserver() const { return m_observer; }

    // Back to the start: nothing recorded, nothing ready, time 0.
    void Reset();

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_frameReady = false;
    bool m_presenterRunning = false;
    bool m_stop = false;
    uint64_t m_recorded = 0;
    uint64_t m_presented = 0;
    std::atomic<double> m_frameTime{0.0};
    std::function<void(uint64_t)> m_observer;
};

// The one hand-off of the process.
CFrameHandoff& GetFrameHandoff();

} // namespace pel
