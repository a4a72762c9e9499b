// The live character services' shared lookups, and the map the rules run.
#include "rules/map/livecharaservices.h"

#include "rules/map/livechara/shared.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"

namespace FARMMAIN::MAP {

namespace livechara {

// The cast gives null both when no manager is registered and when the registered one is of another
// kind, so one null test covers both.
FarmMainMapManager_Implement* RunningFarmManager()
{
    return dynamic_cast<FarmMainMapManager_Implement*>(MapManager::GetInstance());
}

CharaServices::ItemStack StackOf(const RucksackSlot& slot)
{
    // A slot that names an item but counts 0 pieces is treated as empty. The fields below are
    // filled by position, so their order must follow ItemStack.
    if (!slot.HoldsItem() || slot.count == 0) return {};
    return {slot.itemId, slot.count, slot.grade, slot.wrapped, slot.kind};
}

// The item's record with a variant from the map or a stack.
ItemRecord RecordOf(int32_t item, uint8_t variant)
{
    ItemRecord record = ItemRecord::FromItemId(item);
    // Overwrites the grade on a local copy, so later lookups of the item are not affected.
    record.grade = variant;
    return record;
}

// The pointer leads into the live data, which keeps ownership. It is fetched anew for each call
// and should not be stored.
PlayerRecord* LivePlayer()
{
    FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? &data->player : nullptr;
}

BoyObjectImplement* LivePlayerObject()
{
    MapManager* manager = MapManager::GetInstance();
    return manager != nullptr ? dynamic_cast<BoyObjectImplement*>(manager->GetObject(kPlayerIndex)) : nullptr;
}

BarnState* LiveBarn()
{
    FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? &data->farm.barn : nullptr;
}

CoopState* LiveCoop()
{
    FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? &data->farm.coop : nullptr;
}

MapObject* LiveObject(int32_t index)
{
    MapManager* manager = MapManager::GetInstance();
    // The index is checked here before it reaches GetObject; kObjectCount itself is already
    // outside.
    if (manager == nullptr || index < 0 || index >= MapManager::kObjectCount) return nullptr;
    return manager->GetObject(index);
}

FarmStock* LiveStock()
{
    FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? &data->farm : nullptr;
}

} // namespace livechara

bool IsRunningMapFrozen()
{
    const FarmMainMapManager_Implement* manager = livechara::RunningFarmManager();
    return manager != nullptr && manager->IsFrozen();
}

// Asks the base manager, so it answers for any kind of map, while the freeze above needs the farm
// one.
int32_t RunningMapId()
{
    const MapManager* manager = MapManager::GetInstance();
    return manager != nullptr ? manager->GetMapId() : -1;
}

} // namespace FARMMAIN::MAP
