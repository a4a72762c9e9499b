/*
 * Builds the bytes of one collision chunk from plain fields, which a test changes before calling
 * Build. The tag and size take 8 bytes, the fixed record runs up to byte 60, and the two names
 * follow, each with its closing null.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace dynamicstest {

// A bone collision volume chunk laid out as the readers expect.
struct CollisionChunk {
    uint8_t kind = 3;
    uint8_t mode = 0;
    uint8_t selectors[2] = {0, 0};
    float radius = 1.0f;
    float first[3] = {0, 0, 0};
    float second[3] = {0, 0, 0};
    float scale[3] = {1, 1, 1};
    std::string nameA = "a";
    std::string nameB = "b";
    const char* tag = "CSCL";

    std::vector<uint8_t> Build() const
    {
        std::vector<uint8_t> out(60, 0);
        std::memcpy(out.data(), tag, 4);
        out[8] = kind;
        out[9] = mode;
        out[10] = selectors[0];
        out[11] = selectors[1];
        std::memcpy(out.data() + 12, &radius, 4);
        std::memcpy(out.data() + 16, first, 12);
        std::memcpy(out.data() + 28, second, 12);
        std::memcpy(out.data() + 40, scale, 12);
        // The second name's offset counts from byte 60: for "a" it is 2.
        const uint32_t secondAt = static_cast<uint32_t>(nameA.size() + 1);
        std::memcpy(out.data() + 56, &secondAt, 4);
        out.insert(out.end(), nameA.begin(), nameA.end());
        out.push_back(0);
        out.insert(out.end(), nameB.begin(), nameB.end());
        out.push_back(0);
        // The size covers the whole chunk, so it waits for the names; the defaults give 64.
        const uint32_t size = static_cast<uint32_t>(out.size());
        std::memcpy(out.data() + 4, &size, 4);
        return out;
    }
};

} // namespace dynamicstest
