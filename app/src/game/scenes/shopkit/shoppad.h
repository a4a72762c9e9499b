#pragma once

#include <cstdint>

// The arrow keys the shop windows read.
namespace shoppad {

constexpr uint8_t kKeyLeft = 203;
constexpr uint8_t kKeyRight = 205;

} // namespace shoppad
