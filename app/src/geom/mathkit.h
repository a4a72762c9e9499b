#pragma once

#include <cstdint>

// The shared math kit: free functions used across the whole program.

// Eased progress of curve `type` at `x`; unknown types return x.
float EaseValue(unsigned type, float x);

// The engine's one pseudo-random generator (xorshift128), one process-wide
// state without a lock; called on the game thread only.
struct RandomState {
    uint32_t x, y, z, w;
};
uint32_t Random();
void SetRandomSeed(uint32_t x, uint32_t y, uint32_t z, uint32_t w);
void GetRandomState(RandomState& state);
void SetRandomState(const RandomState& state);
