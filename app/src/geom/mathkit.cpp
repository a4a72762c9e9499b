#include "geom/mathkit.h"

namespace {

// The graphics device seeds these same words before anything draws.
RandomState g_random{123456789u, 362436069u, 521288629u, 88675123u};

} // namespace

float EaseValue(unsigned /*type*/, float x) { return x; }

uint32_t Random()
{
    RandomState& r = g_random;
    const uint32_t s = r.x ^ (r.x << 11);
    r.x = r.y;
    r.y = r.z;
    r.z = r.w;
    r.w = r.w ^ (r.w >> 19) ^ s ^ (s >> 8);
    return r.w;
}

void SetRandomSeed(uint32_t x, uint32_t y, uint32_t z, uint32_t w) { g_random = {x, y, z, w}; }
void GetRandomState(RandomState& state) { state = g_random; }
void SetRandomState(const RandomState& state) { g_random = state; }
