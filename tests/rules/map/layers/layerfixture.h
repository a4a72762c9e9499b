#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <vector>

#include "mapfakes/quietmapmanager.h"
#include "rules/runtime/crand.h"

namespace layertest {

// A map manager that answers kind + 100 for a kind's palette slot and
// records what it is asked and handed back.
class RecordingManager : public mapfakes::QuietMapManager {
public:
    int32_t GetScrollX() const override { return scrollX; }
    int32_t GetScrollY() const override { return scrollY; }
    uint8_t GetSpritePaletteSlot(int32_t kind) const override
    {
        askedKinds.push_back(kind);
        return static_cast<uint8_t>(kind + 100);
    }
    void ReleaseSpritePaletteSlot(uint8_t slot) override { releasedSlots.push_back(slot); }

    int32_t scrollX = 0;
    int32_t scrollY = 0;
    mutable std::vector<int32_t> askedKinds;
    std::vector<uint8_t> releasedSlots;
};

// Makes the runtime random draws answer the given values in turn, then 0;
// the generator comes back when it goes.
class ScriptedRand {
public:
    explicit ScriptedRand(std::initializer_list<int> values) : m_values(values)
    {
        SetRuntimeRandSource([this] {
            ++m_drawn;
            if (m_values.empty()) {
                return 0;
            }
            const int v = m_values.front();
            m_values.pop_front();
            return v;
        });
    }
    ~ScriptedRand() { SetRuntimeRandSource({}); }
    int Drawn() const { return m_drawn; }

private:
    std::deque<int> m_values;
    int m_drawn = 0;
};

// A sprite-animation file whose animation 0 plays frames 0, 1 and 2 for
// the given durations; frame 1 has four tiles.
inline std::vector<uint8_t> ThreeFrameFile(uint16_t d0, uint16_t d1, uint16_t d2)
{
    std::vector<uint8_t> out;
    auto put = [&out](std::initializer_list<uint16_t> words) {
        for (uint16_t w : words) {
            out.push_back(static_cast<uint8_t>(w));
            out.push_back(static_cast<uint8_t>(w >> 8));
        }
    };
    put({1, 0, 3, 0});                                                                    // animations
    put({3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}); // frames
    put({0, 0});                                                                          // cells
    put({4, 0});                                                                          // tiles
    out.insert(out.end(), 4 * 32, 0);
    put({0, 0, 0, 0});                             // palettes, extras
    put({3, 0, 0, d0, 1, d1, 2, d2});              // steps
    return out;
}

} // namespace layertest
