#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "data/graphicsplaceholderblock.h"

// One map information row (72 bytes) as the map manager reads it: the
// graphics references, the cell-kind table (6-byte cells), the per-cell
// kind bytes, the size in 8-pixel cells and the timeless flag. The count
// of cell kinds sits in the row's padding; a kind byte at or past it reads
// as a solid cell.
struct MapInfoRow {
    std::array<const GraphicsPlaceholderBlock*, 6> graphics{};
    const uint8_t* cellTable = nullptr;
    const uint8_t* indexGrid = nullptr;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t flag = 0;
    uint16_t cellKindCount = 0;
};

// The map information rows by map id, filled before the first frame by
// their builder. Until then there are no rows.
class MapInfoTable {
public:
    static constexpr int32_t kMapIdCount = 573;

    // The row of a map id; null for an id outside 0..572 or one without a
    // row.
    static const MapInfoRow* GetRow(int32_t mapId);
    // Rows by map id from 0; the storage stays the caller's. Rows past 573
    // are never read.
    static void Use(std::span<const MapInfoRow> rows);
    // Sets the graphics references of the row of `mapId`, the rest of the
    // row as it is: all six for maps 0..61, the first five for 62..98, none
    // for any other id. Every builder of rows applies it.
    static void FillGraphics(MapInfoRow& row, int32_t mapId);
};
