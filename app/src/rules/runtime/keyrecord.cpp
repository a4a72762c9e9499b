// Key sets packed from the key register, and the key record's held, triggered and repeated keys.
#include "rules/runtime/keyrecord.h"

// Converts key words to flags and back, and turns one key word a frame into held, newly pressed
// and auto-repeated keys. KeyRecord::Update compares the new word with the previous one and runs a
// counter for each held key against the shared delay and interval.
KeySet KeySet::FromWord(uint16_t word)
{
    KeySet s;
    // Entry i stands for bit i, here and in Packed, so both lists need the same order.
    uint16_t* flags[kHandheldKeyCount] = {&s.a, &s.b, &s.select, &s.start, &s.right,
                                          &s.left, &s.up, &s.down, &s.r, &s.l};
    for (int i = 0; i < kHandheldKeyCount; ++i) {
        *flags[i] = (word >> i) & 1;
    }
    s.rest = word >> kHandheldKeyCount;
    return s;
}

uint16_t KeySet::Packed() const
{
    const uint16_t flags[kHandheldKeyCount] = {a, b, select, start, right, left, up, down, r, l};
    uint16_t word = static_cast<uint16_t>(rest << kHandheldKeyCount);
    for (int i = 0; i < kHandheldKeyCount; ++i) {
        word |= static_cast<uint16_t>((flags[i] & 1) << i);
    }
    return word;
}

KeyRecord::KeyRecord(KeyRepeat repeat)
    : m_delay(static_cast<uint16_t>(repeat.delay)), m_interval(static_cast<uint16_t>(repeat.interval))
{
}

KeyRecord::KeyRecord(const KeySet& set, KeyRepeat repeat) : KeyRecord(repeat)
{
    m_held = m_triggered = m_repeated = set.Packed();
}

KeySet KeyRecord::Update(uint16_t keys)
{
    // Needs the previous frame's keys, so it comes before m_held is overwritten.
    m_triggered = keys & ~m_held;
    m_held = keys;
    uint16_t repeated = 0;
    for (int i = kHandheldKeyCount - 1; i >= 0; --i) {
        const uint16_t bit = static_cast<uint16_t>(1u << i);
        if ((m_held & bit) == 0) {
            continue;
        }
        if ((m_triggered & bit) != 0) {
            repeated |= bit;
            m_counters[i] = 0;
        } else if (m_counters[i] == static_cast<int>(m_delay)) {
            repeated |= bit;
            // With delay 30 and interval 4 the counter drops to 26, climbs back in four frames and
            // matches on the fifth.
            m_counters[i] = static_cast<int16_t>(m_counters[i] - m_interval);
        } else {
            m_counters[i] = static_cast<int16_t>(m_counters[i] + 1);
        }
    }
    m_repeated = repeated;
    return KeySet::FromWord(repeated);
}

void KeyRecord::SetRepeatDelay(uint16_t delay)
{
    const int diff = static_cast<int>(delay) - static_cast<int>(m_delay);
    for (int i = 0; i < kHandheldKeyCount; ++i) {
        if ((m_held >> i) & 1) {
            // Update tests for equality: a counter at 20 would already be past a delay cut from 30
            // to 10, so it moves to 0 and still has 10 to go.
            m_counters[i] = static_cast<int16_t>(m_counters[i] + diff);
        }
    }
    m_delay = delay;
}
