#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace pel {

// Buffers handed out by the resource reads and the archive code. They are
// zero-filled; null when memory runs out. Free them with FreeResourceBuffer.
inline uint8_t* AllocResourceBuffer(std::size_t size)
{
    if (size == 0) {
        return nullptr;
    }
    return new (std::nothrow) uint8_t[size]();
}

inline void FreeResourceBuffer(const void* p)
{
    delete[] static_cast<const uint8_t*>(p);
}

} // namespace pel
