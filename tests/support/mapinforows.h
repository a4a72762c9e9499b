#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "data/mapinfotable.h"

// Hands rows by map id from 0 to the table, each first given the graphics
// references that every builder of rows gives it, so that no test runs on
// rows the game never has.
inline void UseMapInfoRows(std::span<MapInfoRow> rows)
{
    for (std::size_t id = 0; id < rows.size(); ++id) MapInfoTable::FillGraphics(rows[id], static_cast<int32_t>(id));
    MapInfoTable::Use(rows);
}
