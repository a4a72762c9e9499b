#include "rules/map/mapobjects.h"

namespace FARMMAIN::MAP {

namespace {

MapManager* g_mapManager = nullptr;

} // namespace

MapManager* MapManager::GetInstance() { return g_mapManager; }

void MapManager::SetInstance(MapManager* manager) { g_mapManager = manager; }

MapObject* FindMapObject(int index)
{
    if (g_mapManager == nullptr || index < 0 || index >= MapManager::kObjectCount) {
        return nullptr;
    }
    return g_mapManager->GetObject(index);
}

} // namespace FARMMAIN::MAP
