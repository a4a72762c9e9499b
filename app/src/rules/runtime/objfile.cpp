// The bounded view of a sprite-animation file: its animations, frames and 16-bit reads.
#include "rules/runtime/objfile.h"

namespace AOBCONV {

// Walks the tables in enum order, each a 4-byte header whose first halfword is the record count,
// followed by its records. The walk stops at the first table that does not fit, leaving it and the
// later ones empty. GetAnimation and GetFrame then turn an index into pointers into the caller's
// data, which must outlive this view.
cObjFile::cObjFile(const void* data, size_t size)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    if (p == nullptr) {
        return;
    }
    size_t offset = 0;
    for (int t = 0; t < kTableCount; ++t) {
        if (size - offset < 4) {
            return;
        }
        const uint16_t count = ReadObjU16(p + offset);
        const size_t bytes = size_t{count} * kRecordSize[t];
        // offset never exceeds size, so subtracting cannot wrap.
        if (size - offset - 4 < bytes) {
            return;
        }
        m_tables[t] = p + offset + 4;
        m_counts[t] = count;
        offset += 4 + bytes;
    }
}

ObjClasses::AnimationRef cObjFile::GetAnimation(uint32_t index) const
{
    if (index >= m_counts[kAnimations]) {
        return {};
    }
    const uint8_t* r = m_tables[kAnimations] + index * kRecordSize[kAnimations];
    const uint16_t count = ReadObjU16(r);
    const uint16_t first = ReadObjU16(r + 2);
    // Added in 32 bits, since two 16-bit values can pass 65535 and wrap to a small number that
    // would pass the test.
    if (uint32_t{first} + count > m_counts[kSteps]) {
        return {};
    }
    if (count == 0) {
        return {nullptr, 0};
    }
    return {m_tables[kSteps] + first * kRecordSize[kSteps], count};
}

ObjClasses::FrameRef cObjFile::GetFrame(uint32_t index) const
{
    if (index >= m_counts[kFrames]) {
        return {};
    }
    const uint8_t* r = m_tables[kFrames] + index * kRecordSize[kFrames];
    uint16_t count[4];
    uint16_t first[4];
    static constexpr Table kParts[4] = {kCells, kTiles, kPalettes, kExtras};
    const uint8_t* start[4];
    for (int i = 0; i < 4; ++i) {
        count[i] = ReadObjU16(r + i * 4);
        first[i] = ReadObjU16(r + i * 4 + 2);
        const Table t = kParts[i];
        // One part out of range rejects the whole frame, so callers never see a partly filled one.
        if (uint32_t{first[i]} + count[i] > m_counts[t]) {
            return {};
        }
        start[i] = count[i] == 0 ? nullptr : m_tables[t] + size_t{first[i]} * kRecordSize[t];
    }
    ObjClasses::FrameRef f;
    f.cells = start[0];
    f.cellCount = count[0];
    f.tiles = start[1];
    // Tile and palette records are both 32 bytes, so 3 tiles give 96 bytes.
    f.tileBytes = uint32_t{count[1]} * 32;
    f.palettes = start[2];
    f.paletteBytes = uint32_t{count[2]} * 32;
    f.extras = start[3];
    f.extraCount = count[3];
    return f;
}

} // namespace AOBCONV

uint16_t ReadObjU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
