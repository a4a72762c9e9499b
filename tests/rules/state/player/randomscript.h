#pragma once

#include <cstdint>

#include "geom/mathkit.h"

// Sets the shared xorshift generator so that its next value is `value`
// (the state words before the last are zero, so the last one alone makes
// the value), and puts the old state back when it goes.
class ScopedNextRandom {
public:
    explicit ScopedNextRandom(uint32_t value)
    {
        GetRandomState(m_saved);
        Set(value);
    }
    ~ScopedNextRandom() { SetRandomState(m_saved); }

    ScopedNextRandom(const ScopedNextRandom&) = delete;
    ScopedNextRandom& operator=(const ScopedNextRandom&) = delete;

    static void Set(uint32_t value) { SetRandomSeed(0, 0, 0, value ^ (value >> 19)); }
    // The smallest value whose percent draw, (value x 100) >> 32, is `percent`.
    static uint32_t ForPercent(uint32_t percent)
    {
        return static_cast<uint32_t>(((uint64_t{percent} << 32) + 99) / 100);
    }

private:
    RandomState m_saved{};
};
