#pragma once

#include <cstddef>
#include <cstdint>

namespace ObjClasses {

// One animation: its first step (4-byte records {u16 frame, u16 duration})
// and the step count.
struct AnimationRef {
    const uint8_t* steps = nullptr;
    uint16_t stepCount = 0;
};

// One frame: its cells (52-byte records), tiles, palettes and extra records.
struct FrameRef {
    const uint8_t* cells = nullptr;
    uint16_t cellCount = 0;
    const uint8_t* tiles = nullptr;
    uint32_t tileBytes = 0;
    const uint8_t* palettes = nullptr;
    uint32_t paletteBytes = 0;
    const uint8_t* extras = nullptr;
    uint16_t extraCount = 0;
};

class cObjFileAbstract {
public:
    virtual ~cObjFileAbstract() = default;
    // {null, 0} when the index is not below the animation count.
    virtual AnimationRef GetAnimation(uint32_t index) const = 0;
    // All zero when the index is not below the frame count.
    virtual FrameRef GetFrame(uint32_t index) const = 0;
};

} // namespace ObjClasses

namespace AOBCONV {

// A view of one sprite-animation file in memory; owns nothing. Every table
// is bounded by the file's length: a table that does not fit, and every
// table after it, reads as empty, and an animation or frame whose records
// run past their tables reads as none.
class cObjFile : public ObjClasses::cObjFileAbstract {
public:
    enum Table { kAnimations, kFrames, kCells, kTiles, kPalettes, kExtras, kSteps, kTableCount };
    static constexpr uint32_t kRecordSize[kTableCount] = {4, 16, 52, 32, 32, 8, 4};

    cObjFile() = default;
    cObjFile(const void* data, size_t size);

    ObjClasses::AnimationRef GetAnimation(uint32_t index) const override;
    ObjClasses::FrameRef GetFrame(uint32_t index) const override;

    const uint8_t* GetTable(Table t) const { return m_tables[t]; }
    uint16_t GetCount(Table t) const { return m_counts[t]; }

private:
    const uint8_t* m_tables[kTableCount] = {};
    uint16_t m_counts[kTableCount] = {};
};

} // namespace AOBCONV

// Little-endian u16 of a record field.
uint16_t ReadObjU16(const uint8_t* p);
