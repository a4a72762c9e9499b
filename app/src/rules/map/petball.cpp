#include "rules/map/petball.h"

#include "rules/map/mapobjects.h"

namespace FARMMAIN::MAP::petball {

// No ball object kind yet: the table holds no ball a dog could take.
MapObject* Find(MapManager* /*manager*/) { return nullptr; }

MapObject* FindOn(MapManager* manager, int32_t mapId)
{
    MapObject* ball = Find(manager);
    return ball != nullptr && ball->GetMapId() == mapId ? ball : nullptr;
}

bool IsCarried(const MapObject* /*ball*/) { return false; }

void Attach(MapObject* /*ball*/, int32_t /*x*/, int32_t /*y*/, int32_t /*dogBase*/, int32_t /*dogDirection*/) {}

void SetCarriedAnimation(MapObject* /*ball*/, int32_t /*dogBase*/, int32_t /*dogDirection*/) {}

void Release(MapObject* /*ball*/) {}

} // namespace FARMMAIN::MAP::petball
