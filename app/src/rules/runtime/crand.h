#pragma once

#include <cstdint>
#include <functional>

// The rule layer's own 15-bit pseudo-random function, with the range and
// sequence of the handheld code's runtime library (glibc's rand differs).
// One process-wide state without a lock; called on the game thread only.

constexpr int kRuntimeRandMax = 32767;

// The next value, 0..32767.
int RuntimeRand();
// Starts the sequence again from `seed` (the state before any seed is 1).
void SeedRuntimeRand(uint32_t seed);
uint32_t GetRuntimeRandSeed();

// Replaces the generator with `source` (each value kept to 0..32767) so a
// test can fix every draw; an empty function restores the generator.
void SetRuntimeRandSource(std::function<int()> source);
