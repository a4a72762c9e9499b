// The map information rows by map id and their graphics references.
#include "data/mapinfotable.h"

namespace {

// Only a view: the caller's rows must outlive its use here.
std::span<const MapInfoRow> g_rows;

constexpr int32_t kLastMapOfSixGraphics = 61;
constexpr int32_t kLastMapOfFiveGraphics = 98;

} // namespace

const MapInfoRow* MapInfoTable::GetRow(int32_t mapId)
{
    // The row count matters beside the id limit: with 100 rows, id 100 is below 573 but has no
    // row.
    if (mapId < 0 || mapId >= kMapIdCount || static_cast<std::size_t>(mapId) >= g_rows.size()) {
        return nullptr;
    }
    return &g_rows[static_cast<std::size_t>(mapId)];
}

void MapInfoTable::Use(std::span<const MapInfoRow> rows) { g_rows = rows; }

void MapInfoTable::FillGraphics(MapInfoRow& row, int32_t mapId)
{
    std::size_t count = 0;
    if (mapId >= 0 && mapId <= kLastMapOfSixGraphics) {
        count = 6;
    } else if (mapId > kLastMapOfSixGraphics && mapId <= kLastMapOfFiveGraphics) {
        count = 5;
    }
    // Visits all six slots, so a reused row keeps no old reference: map 70 gets five blocks, then
    // null.
    for (std::size_t i = 0; i < row.graphics.size(); ++i) {
        row.graphics[i] = i < count ? GraphicsPlaceholder() : nullptr;
    }
}
