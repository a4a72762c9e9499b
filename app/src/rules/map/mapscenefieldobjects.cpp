// The field scene's placing and removing of field objects through the farm map manager.
#include "rules/map/farmmainmapmanager.h"
#include "rules/map/mapscene.h"

namespace FARMMAIN::MAP {

namespace {

FarmMainMapManager* RunningFarmManager() { return dynamic_cast<FarmMainMapManager*>(MapManager::GetInstance()); }

} // namespace

void MapScene::PlaceFieldObject(int32_t index, int32_t x, int32_t y, int32_t item, int32_t angle)
{
    if (FarmMainMapManager* manager = RunningFarmManager()) {
        manager->PlaceFieldObject(index, static_cast<float>(x), static_cast<float>(y), static_cast<float>(angle),
                                  item);
    }
}

void MapScene::RemoveFieldObject(int32_t index)
{
    if (FarmMainMapManager* manager = RunningFarmManager()) {
        manager->RemoveFieldObject(index);
    }
}

} // namespace FARMMAIN::MAP
