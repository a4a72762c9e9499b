#include "data/mapinfotable.h"

namespace {

std::span<const MapInfoRow> g_rows;

} // namespace

const MapInfoRow* MapInfoTable::GetRow(int32_t mapId)
{
    if (mapId < 0 || mapId >= kMapIdCount || static_cast<std::size_t>(mapId) >= g_rows.size()) {
        return nullptr;
    }
    return &g_rows[static_cast<std::size_t>(mapId)];
}

void MapInfoTable::Use(std::span<const MapInfoRow> rows) { g_rows = rows; }
