#pragma once

#include <cstdint>

// What a graphics reference of the rule layer's tables points at in place
// of the handheld's tiles, palettes and animation frames: 128 zero bytes
// that nothing writes. The handheld display is never shown, so the only
// things a reader can learn from a reference are whether it is null and
// that its block reads as zeros.
struct GraphicsPlaceholderBlock {
    static constexpr uint32_t kSize = 128;
    uint8_t bytes[kSize];
};

// The block every filled reference shares; the same address for the whole
// run.
const GraphicsPlaceholderBlock* GraphicsPlaceholder();
