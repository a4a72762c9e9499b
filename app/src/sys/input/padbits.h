#pragma once

#include <cstdint>

namespace pel {

// The bits of the pad word, one name each; scenes test these in the
// pad state's current, pressed and repeat words.
enum PadBit : uint32_t {
    kPadBack = 0x1,
    kPadStart = 0x8,
    kPadUp = 0x10,
    kPadRight = 0x20,
    kPadDown = 0x40,
    kPadLeft = 0x80,
    kPadDirections = 0xF0,
    kPadL1 = 0x100,
    kPadR1 = 0x200,
    kPadCancel = 0x400,
    kPadDecide = 0x800,
    kPadY = 0x1000,
    kPadB = 0x2000,
    kPadA = 0x4000,
    kPadX = 0x8000,
    kPadWheelUp = 0x20000,
    kPadWheelDown = 0x40000,
    kPadLeftTrigger = 0x40000000,
    kPadRightTrigger = 0x80000000,
};

} // namespace pel
