#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The television programmes: for each of programmes 0..28 its picture
// texture names in showing order. Filled before the first frame by its
// builder; until then no programme has pictures.
class TvProgrammeClipTable {
public:
    static constexpr int32_t kProgrammeCount = 29;

    // Empty for a programme outside 0..28 or one without a row.
    static std::span<const std::string> GetPictures(int32_t programme);
    // Programmes from 0; the storage stays the caller's. Rows past 29 are
    // never read.
    static void Use(std::span<const std::vector<std::string>> programmes);
};
