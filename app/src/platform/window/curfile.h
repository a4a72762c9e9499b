#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pel::platform {

// A decoded cursor picture: rows top-down, pixels 0xAARRGGBB.
struct CursorImage {
    int32_t width = 0;
    int32_t height = 0;
    int32_t hotX = 0;
    int32_t hotY = 0;
    std::vector<uint32_t> pixels;
};

// Decodes the first picture of a cursor file (".cur": a directory of
// pictures, each an uncompressed device-independent bitmap of 1, 4, 8, 24 or
// 32 bits a pixel followed by its 1-bit transparency mask). False for
// anything else or anything that does not fit the bytes given.
bool DecodeCursorFile(const uint8_t* data, std::size_t size, CursorImage& out);
// Reads and decodes a cursor file; false when it is missing or unreadable.
bool ReadCursorFile(const std::string& path, CursorImage& out);

} // namespace pel::platform
