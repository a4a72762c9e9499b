#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace objfile {

// Builds a sprite-animation file of the rule layer from its seven tables
// (animations, frames, cells, tiles, palettes, extras, steps), each a u16
// count, a u16 pad and its words, little-endian.
class ObjFileBuilder {
public:
    void Table(const std::vector<uint16_t>& words, uint16_t count)
    {
        Put(count);
        Put(0);
        for (uint16_t w : words) {
            Put(w);
        }
    }
    // A table of `bytes` zero bytes.
    void Raw(uint16_t count, std::size_t bytes)
    {
        Put(count);
        Put(0);
        m_bytes.insert(m_bytes.end(), bytes, 0);
    }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    void Put(uint16_t w)
    {
        m_bytes.push_back(static_cast<uint8_t>(w));
        m_bytes.push_back(static_cast<uint8_t>(w >> 8));
    }
    std::vector<uint8_t> m_bytes;
};

// One animation of two steps (frames 0 and 1, lasting `d0` and `d1`
// frames), without cells, tiles or palettes.
inline std::vector<uint8_t> TwoStepFile(uint16_t d0, uint16_t d1)
{
    ObjFileBuilder b;
    b.Table({2, 0}, 1);                                          // animations
    b.Table({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 2); // frames
    b.Raw(0, 0);                                                 // cells
    b.Raw(0, 0);                                                 // tiles
    b.Raw(0, 0);                                                 // palettes
    b.Raw(0, 0);                                                 // extras
    b.Table({0, d0, 1, d1}, 2);                                  // steps
    return b.Bytes();
}

} // namespace objfile
