#pragma once

#include <cstdint>

namespace FARMMAIN {

class cPlayerFarm;
struct FarmMainData;
struct ItemLog;
struct ItemRecord;

// The rules behind the player, rucksack, tool and item commands that are
// more than one record call.
namespace PlayerCommandRules {

constexpr int32_t kShipmentBookCount = 129;
constexpr int32_t kTasteGroupCount = 5;
// Taste answer for an item no group rates.
constexpr int32_t kTasteUnrated = 5;
constexpr int32_t kSmithNoDelivery = 3;

// Item `index` (0..128) of the shipment book's order; -1 outside it.
int32_t ShipmentBookItem(int32_t index);

// 0 (best) .. 4 for an item of taste group `group`'s list, by its stamina
// minus fatigue effect against the group's thresholds; 5 for an item off
// the list or a group outside 0..4.
int32_t TasteOf(int32_t group, const ItemRecord& item);

// From item `first` up to 420: the first priced item whose shipped count
// lies in the band of a milestone not yet announced. Gives the milestone
// (0..5) and the item in `item`, or -1 and 421.
int32_t ScanMilestones(const ItemLog& log, int32_t first, int32_t& item);

// Hands over the smith's finished order: 1 into the rucksack, 2 into the
// tool box or the shelf, 3 when nothing is handed over (no order, or no
// room, which keeps the order).
int32_t CollectSmithOrder(cPlayerFarm& player);

// The tool-skill entry of tool family `family` (tool id / 8); -1 for no
// family.
int32_t SkillOfFamily(int32_t family);

} // namespace PlayerCommandRules
} // namespace FARMMAIN
