#pragma once

#include "game/chara/charaservices.h"
#include "rules/map/boyobject.h"
#include "rules/map/farmmapmanager.h"
#include "rules/map/mapobjects.h"
#include "rules/state/barnstate.h"
#include "rules/state/coopstate.h"
#include "rules/state/farmstock.h"
#include "rules/state/itemtable.h"
#include "rules/state/playerrecord.h"
#include "rules/state/rucksack.h"

// The lookups the live character services' views share: the running farm
// map manager, the live records and the map objects by index. Each answers
// null when what it looks up is not there.
namespace FARMMAIN::MAP::livechara {

inline constexpr int kPlayerIndex = 0;

FarmMainMapManager_Implement* RunningFarmManager();
CharaServices::ItemStack StackOf(const RucksackSlot& slot);
// The item's record with a variant from the map or a stack.
ItemRecord RecordOf(int32_t item, uint8_t variant);
PlayerRecord* LivePlayer();
BoyObjectImplement* LivePlayerObject();
BarnState* LiveBarn();
CoopState* LiveCoop();
// Null outside the object table.
MapObject* LiveObject(int32_t index);
FarmStock* LiveStock();

} // namespace FARMMAIN::MAP::livechara
