#pragma once

#include <cstdint>

// Handheld key bits, in the key register's order.
enum HandheldKey : uint16_t {
    kKeyA = 1 << 0,
    kKeyB = 1 << 1,
    kKeySelect = 1 << 2,
    kKeyStart = 1 << 3,
    kKeyRight = 1 << 4,
    kKeyLeft = 1 << 5,
    kKeyUp = 1 << 6,
    kKeyDown = 1 << 7,
    kKeyR = 1 << 8,
    kKeyL = 1 << 9,
};
constexpr int kHandheldKeyCount = 10;

// A key word as one flag (0 or 1) per key, plus the word's bits 10 to 15.
struct KeySet {
    uint16_t a = 0, b = 0, select = 0, start = 0, right = 0, left = 0, up = 0, down = 0, r = 0, l = 0;
    uint16_t rest = 0; // bits 10 to 15, shifted down

    static KeySet FromWord(uint16_t word);
    uint16_t Packed() const;
};

struct KeyRepeat {
    int16_t delay = 30;
    int16_t interval = 4;
};

// Held, triggered and auto-repeated keys. A held key repeats on the frame
// it is pressed, then delay + 1 frames later, then every interval + 1
// frames.
class KeyRecord {
public:
    KeyRecord() = default;
    explicit KeyRecord(KeyRepeat repeat);
    // A record standing for a decoded key set: all three words become the
    // set's packed word, the counters 0.
    explicit KeyRecord(const KeySet& set, KeyRepeat repeat = {});

    // Takes the new key word and returns the repeated keys.
    KeySet Update(uint16_t keys);

    uint16_t Held() const { return m_held; }
    uint16_t Triggered() const { return m_triggered; }
    uint16_t Repeated() const { return m_repeated; }
    uint16_t GetRepeatDelay() const { return m_delay; }
    uint16_t GetRepeatInterval() const { return m_interval; }
    // Keys already held keep their distance to the next repeat.
    void SetRepeatDelay(uint16_t delay);
    void SetRepeatInterval(uint16_t interval) { m_interval = interval; }
    int16_t GetCounter(int key) const { return key >= 0 && key < kHandheldKeyCount ? m_counters[key] : 0; }

private:
    uint16_t m_held = 0;
    uint16_t m_triggered = 0;
    uint16_t m_repeated = 0;
    uint16_t m_delay = 30;
    uint16_t m_interval = 4;
    int16_t m_counters[kHandheldKeyCount] = {};
};
