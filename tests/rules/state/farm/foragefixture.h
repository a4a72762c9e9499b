/*
 * Test helpers for forage spawning: one packs a spawn-point record into raw bytes, the other keeps
 * a stage current for as long as the object lives. Tests set the fields they care about, call
 * Build and hand the bytes to the code that parses them.
 */
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/field/fieldmap.h"

namespace farmstate {

// The bytes of one 30-byte spawn-point record, little-endian.
struct SpawnPointBytes {
    std::array<float, 3> position{};
    int16_t season = 0;
    int16_t chance = 99;
    std::array<int16_t, 4> kinds{};
    uint16_t flags = 0;

    std::vector<uint8_t> Build() const
    {
        // Bytes 12 to 15 lie between the position and the season at 16 and stay zero.
        std::vector<uint8_t> b(30, 0);
        for (std::size_t i = 0; i < 3; ++i) {
            uint32_t bits;
            std::memcpy(&bits, &position[i], 4);
            PutU32(b, 4 * i, bits);
        }
        PutU16(b, 16, static_cast<uint16_t>(season));
        PutU16(b, 18, static_cast<uint16_t>(chance));
        for (std::size_t i = 0; i < 4; ++i) {
            PutU16(b, 20 + 2 * i, static_cast<uint16_t>(kinds[i]));
        }
        PutU16(b, 28, flags);
        return b;
    }

    static void PutU16(std::vector<uint8_t>& b, std::size_t at, uint16_t v)
    {
        b[at] = static_cast<uint8_t>(v);
        b[at + 1] = static_cast<uint8_t>(v >> 8);
    }
    static void PutU32(std::vector<uint8_t>& b, std::size_t at, uint32_t v)
    {
        PutU16(b, at, static_cast<uint16_t>(v));
        PutU16(b, at + 2, static_cast<uint16_t>(v >> 16));
    }
};

// A loaded stage while it lives; none after.
class FakeFieldMap {
public:
    explicit FakeFieldMap(int32_t stageId) { SetCurrentStage(stageId, stageId); }
    ~FakeFieldMap() { ClearCurrentStage(); }

    // A copy's destructor would clear the stage while the other object still counts on it.
    FakeFieldMap(const FakeFieldMap&) = delete;
    FakeFieldMap& operator=(const FakeFieldMap&) = delete;
};

} // namespace farmstate
