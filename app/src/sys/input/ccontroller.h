#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "sys/csingleton.h"

namespace pel {

// The keyboard device and the list of game controllers beside the pad
// states. Created by the window thread with the window; polled on the game
// thread inside pad state 0's update; activated from the window thread.
class CController : public CSingleton<CController> {
public:
    struct Record {
        bool valid = false;
        int32_t index = 0; // the pad back end's user index
        uint32_t current = 0;
        uint32_t previous = 0;
        uint32_t pressed = 0;
        uint32_t released = 0;
        uint32_t repeat = 0;
        float holdTimers[22] = {};
        float axes[4] = {};
        float triggers[2] = {};
        float deadZones[4] = {0.2f, 0.2f, 0.2f, 0.2f};
    };

    CController() = default;
    ~CController() override;

    bool Bind(void* window);
    void Poll(float dt);
    bool Activate();
    void Release();

    // 256 bytes, bit 7 set while the key is down; cleared at every poll.
    const uint8_t* GetKeyState() const { return m_keys; }
    size_t GetRecordCount() const { return m_records.size(); }
    Record GetRecord(size_t i) const;

private:
    void PollRecord(Record& r, bool first, float dt);

    mutable std::recursive_mutex m_lock;
    float m_repeatDelay = 0.5f;
    float m_repeatInterval = 0.05f;
    int32_t m_decideButton = 2;
    int32_t m_cancelButton = 1;
    void* m_window = nullptr;
    float m_rescanTimer = 0.0f;
    uint8_t m_keys[256] = {};
    bool m_active = true;
    std::vector<Record> m_records;
};

// A stopwatch over the high-resolution counter.
class PerfTimer {
public:
    void Init();
    void Restart();
    double GetElapsedSeconds() const;

private:
    int64_t m_frequency = 1;
    int64_t m_lap = 0;
    int64_t m_start = 0;
};

} // namespace pel
