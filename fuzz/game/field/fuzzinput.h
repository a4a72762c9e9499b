#pragma once

// What the field's fuzz targets read out of their input.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "sys/base/log.h"

namespace fieldfuzz {

// The float at `at`, 0 past the input's end.
inline float FloatAt(std::span<const uint8_t> b, size_t at)
{
    float f = 0.0f;
    if (b.size() >= at + 4) std::memcpy(&f, b.data() + at, 4);
    return f;
}

// Log lines of bad input would only slow the runs down.
inline void Quiet()
{
    static const bool quiet = (pel::log::SetCapture([](const char*, const char*) {}), true);
    (void)quiet;
}

} // namespace fieldfuzz
