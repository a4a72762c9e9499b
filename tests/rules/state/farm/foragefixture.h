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

// A current map registered while it lives: every map id is in `group`.
class FakeFieldMap : public CFieldMapInfo {
public:
    FakeFieldMap(int32_t mapId, int32_t group, float ox, float oz) : m_map(mapId), m_group(group), m_ox(ox), m_oz(oz)
    {
        CFieldMapInfo::SetInstance(this);
    }
    ~FakeFieldMap() override { CFieldMapInfo::SetInstance(nullptr); }

    int32_t GetMapGroup(int32_t) const override { return m_group; }
    int32_t GetCurrentMapId() const override { return m_map; }
    float GetOriginX() const override { return m_ox; }
    float GetOriginZ() const override { return m_oz; }

private:
    int32_t m_map;
    int32_t m_group;
    float m_ox;
    float m_oz;
};

} // namespace farmstate
