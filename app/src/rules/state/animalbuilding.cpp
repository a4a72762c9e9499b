#include "rules/state/animalbuilding.h"

#include <algorithm>

#include "game/field/ctaskmaingame.h"
#include "rules/map/animalbaseobject.h"
#include "rules/state/calendar.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"

namespace FARMMAIN::animalbuilding {

void CountUp(uint32_t& counter, uint32_t max)
{
    if (counter < max) {
        ++counter;
    }
}

void AddStock(uint32_t& stock, uint32_t n, uint32_t cap)
{
    stock = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{stock} + n, cap));
}

void TakeStock(uint32_t& stock, uint32_t n) { stock = n >= stock ? 0 : stock - n; }

uint32_t StockRoom(uint32_t stock, uint32_t cap) { return stock >= cap ? 0 : cap - stock; }

bool StockHasRoom(uint32_t stock, uint32_t n, uint32_t cap) { return uint64_t{stock} + n <= cap; }

bool TestPlaceBit(uint32_t bits, int i, int count) { return i >= 0 && i < count && (bits >> i & 1u) != 0; }

void SetPlaceBit(uint32_t& bits, int i, int count)
{
    if (i >= 0 && i < count) {
        bits |= 1u << i;
    }
}

void QueueTutorial(int id)
{
    if (CTaskMainGame* task = CTaskMainGame::GetInstance()) {
        task->QueueTutorial(id);
    }
}

bool BellCarries()
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) {
        return false;
    }
    const int32_t weather = data->weatherToday;
    return weather != kWeatherRain && weather != kWeatherStorm && weather != kWeatherBlizzard;
}

void RingFor(AnimalRecord& animal, int objectIndex, int32_t buildingMap, bool callIn)
{
    auto* object = dynamic_cast<MAP::AnimalBaseObject*>(MAP::FindMapObject(objectIndex));
    if (object == nullptr) {
        return;
    }
    const int32_t from = callIn ? kMapFarm : buildingMap;
    if (object->GetMapId() != from) {
        return;
    }
    const bool changed = callIn ? animal.SetFarmOutingIn() : animal.SetFarmOutingOut();
    if (changed) {
        object->React(MAP::BellEvent{buildingMap, 0, 0}, callIn);
    }
}

void PlaceAt(AnimalRecord& animal, int32_t mapId, float x, float y, int32_t direction)
{
    MapLocation location = animal.GetPosition();
    location.mapId = mapId;
    location.x = x;
    location.y = y;
    location.direction = direction;
    animal.SetPosition(location);
}

} // namespace FARMMAIN::animalbuilding
