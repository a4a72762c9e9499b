// Reads a fuzzer's input as a stream of little-endian values; past the end
// every read gives zero, so a short input still drives a whole run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace pel_fuzz {

struct ByteReader {
    const uint8_t* data;
    std::size_t size;
    std::size_t at = 0;

    bool More() const { return at < size; }
    uint8_t U8() { return at < size ? data[at++] : 0; }
    int32_t I32()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            v |= uint32_t{U8()} << (8 * i);
        }
        return static_cast<int32_t>(v);
    }
    float F32()
    {
        const int32_t bits = I32();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
};

} // namespace pel_fuzz
