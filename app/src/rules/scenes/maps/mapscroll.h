#pragma once

#include <cstdint>

#include "rules/runtime/keyrecord.h"

// The map scenes' scroll by the held pad: `straight` a frame along one
// axis, `diagonal` on each of two; R alone doubles it, L alone halves it.
struct MapScrollStep {
    int32_t dx = 0;
    int32_t dy = 0;
};

inline MapScrollStep ReadMapScroll(const KeySet& held, int32_t straight, int32_t diagonal)
{
    const bool both = held.up != held.down && held.left != held.right;
    int32_t step = both ? diagonal : straight;
    if (held.r != 0 && held.l == 0) {
        step *= 2;
    } else if (held.l != 0 && held.r == 0) {
        step /= 2;
    }
    return {held.right != held.left ? (held.right != 0 ? step : -step) : 0,
            held.down != held.up ? (held.down != 0 ? step : -step) : 0};
}
