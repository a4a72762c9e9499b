#pragma once

#include <cstdint>

// The pad words and arrow keys the shop windows read.
namespace shoppad {

constexpr uint32_t kPadRight = 0x20;
constexpr uint32_t kPadLeft = 0x80;
constexpr uint32_t kPadCancel = 0x400;
constexpr uint32_t kPadDecide = 0x800;
constexpr uint8_t kKeyLeft = 203;
constexpr uint8_t kKeyRight = 205;

} // namespace shoppad
