#pragma once

#include <cstdint>

namespace FARMMAIN::MAP {

// A block of map cells: `width` x `height` index bytes, row by row, each
// picking one of the cell values. A stamp without index bytes or values
// has no data.
struct CellStamp {
    int32_t width = 0;
    int32_t height = 0;
    const uint8_t* indexes = nullptr;
    const uint16_t* values = nullptr;
    int32_t valueCount = 0;

    bool HasData() const { return width > 0 && height > 0 && indexes != nullptr && values != nullptr && valueCount > 0; }
};

// The background manager of the current map as the rules reach it. Until
// the map manager owns one this is its seam: none is current, so callers
// skip it. Tests register a fake derived from it.
class BgManager {
public:
    virtual ~BgManager() = default;

    // Null pointer: no current map.
    static BgManager* GetCurrent();
    static void SetCurrent(BgManager* manager);

    // The stamp written over a felled honey tree's cells; it has no data
    // until the backgrounds' content is loaded.
    static const CellStamp& FelledTreeStamp();

    // Writes the stamp into the current map's cell layer with its top-left
    // at the 8-pixel cell (x, y); nothing when the stamp has no data.
    virtual void StampCells(const CellStamp&, int32_t, int32_t) {}
};

} // namespace FARMMAIN::MAP
