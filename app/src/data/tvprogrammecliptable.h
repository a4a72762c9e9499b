#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The television programmes: for each of programmes 0..28 its picture
// texture names in showing order, answered from the first call on.
class TvProgrammeClipTable {
public:
    static constexpr int32_t kProgrammeCount = 29;

    // Empty for a programme outside 0..28 or one without a row.
    static std::span<const std::string> GetPictures(int32_t programme);
    // Programmes from 0 in place of the built rows (tests); the storage
    // stays the caller's. Rows past 29 are never read. An empty span gives
    // the built rows back.
    static void Use(std::span<const std::vector<std::string>> programmes);
};
