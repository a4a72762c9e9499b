// The rule layer's 15-bit pseudo-random function, its seed and a replaceable source.
#include "rules/runtime/crand.h"

#include <utility>

namespace {

uint32_t g_seed = 1;
std::function<int()> g_source;

} // namespace

int RuntimeRand()
{
    if (g_source) {
        return g_source() & kRuntimeRandMax;
    }
    g_seed = g_seed * 214013u + 2531011u;
    return static_cast<int>((g_seed >> 16) & kRuntimeRandMax);
}

void SeedRuntimeRand(uint32_t seed) { g_seed = seed; }

uint32_t GetRuntimeRandSeed() { return g_seed; }

void SetRuntimeRandSource(std::function<int()> source) { g_source = std::move(source); }
