// The map manager instance, finding map objects, and the map object's position and rects.
#include "rules/map/mapobjects.h"

#include <cstdint>

namespace FARMMAIN::MAP {

namespace {

// Not owned: whoever registers a manager must clear or replace this before that manager dies.
MapManager* g_mapManager = nullptr;

// Scales in double, where a float times 65536 is exact. 1.5 pixels gives 98304, and 40000 pixels
// clamps to INT32_MAX, which reads back as pixel 32767.
int32_t ToFixed(float pixels) { return TruncateToInt32(static_cast<double>(pixels) * 65536.0); }

} // namespace

int32_t TruncateToInt32(double value)
{
    // Only NaN differs from itself, and it would pass both range tests wrongly.
    if (value != value) {
        return 0;
    }
    if (value <= -2147483648.0) {
        return INT32_MIN;
    }
    return value < 2147483647.0 ? static_cast<int32_t>(value) : INT32_MAX;
}

MapManager* MapManager::GetInstance() { return g_mapManager; }

void MapManager::SetInstance(MapManager* manager) { g_mapManager = manager; }

MapObject* FindMapObject(int index)
{
    if (g_mapManager == nullptr || index < 0 || index >= MapManager::kObjectCount) {
        return nullptr;
    }
    return g_mapManager->GetObject(index);
}

MapObject::MapObject(MapManager* manager, const MapPosition& position)
    : m_manager(manager), m_mapId(position.mapId), m_x(ToFixed(position.x)), m_y(ToFixed(position.y))
{
}

MapObject::~MapObject() { delete m_display; }

MapRect MapObject::GetRectSmall() const
{
    const auto x = static_cast<int16_t>(GetPixelX());
    const auto y = static_cast<int16_t>(GetPixelY());
    return {x, y, x, y};
}

// The qualified call skips virtual dispatch, so a class that overrides only the small rect keeps a
// single point here.
MapRect MapObject::GetRectMedium() const { return MapObject::GetRectSmall(); }

MapRect MapObject::GetRectLarge() const { return MapObject::GetRectSmall(); }

void MapObject::RefreshDisplay()
{
    // The old display goes first, and off the shown map none replaces it, so the pointer stays
    // null there.
    ReleaseDisplay();
    if (m_manager != nullptr && m_manager->GetMapId() == m_mapId) {
        m_display = CreateDisplayObject();
    }
}

void MapObject::ReleaseDisplay()
{
    // Cleared first: a display object's destructor may look at its owner.
    DisplayObject* display = m_display;
    m_display = nullptr;
    delete display;
}

void MapObject::Update(const MapObjectContext* context)
{
    if (m_display != nullptr) {
        m_display->Update(context);
    }
}

void MapObject::Draw(const MapObjectContext* context)
{
    if (m_display != nullptr) {
        m_display->Draw(context);
    }
}

void MapObject::UpdateEventControlled(const MapObjectContext* context)
{
    if (m_display != nullptr) {
        m_display->Update(context);
    }
}

void MapObject::GetPosition(MapPosition& out) const
{
    out.mapId = m_mapId;
    out.x = static_cast<float>(GetPixelX());
    out.y = static_cast<float>(GetPixelY());
}

void MapObject::SetPosition(int32_t mapId, int32_t x, int32_t y)
{
    // Shifting as unsigned keeps negative pixels defined; the old fraction is dropped.
    m_x = static_cast<int32_t>(static_cast<uint32_t>(x) << 16);
    m_y = static_cast<int32_t>(static_cast<uint32_t>(y) << 16);
    // Last, because a change of map builds a display at once, and that may read the new position.
    SetMap(mapId);
}

void MapObject::SetMap(int32_t mapId)
{
    if (mapId != m_mapId) {
        m_mapId = mapId;
        RefreshDisplay();
    }
}

} // namespace FARMMAIN::MAP
