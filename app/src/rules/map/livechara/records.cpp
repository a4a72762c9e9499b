// The record reads of the live character services: child and villagers, clock
// and weather, the player's look, tables, mine goals, fishing, the random draw
// and effects.
#include "rules/map/livecharaservices.h"

#include <cmath>

#include "rules/map/livechara/shared.h"
#include "game/field/ctaskbg.h"
#include "game/field/ctaskmaingame.h"
#include "rules/state/fishing.h"
#include "rules/map/humanbaseobject.h"
#include "rules/runtime/crand.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"
#include "rules/state/villagerschedule.h"

namespace FARMMAIN::MAP {

// Age and kind are written together, after the null tests. On false the caller's two variables
// keep whatever they held before, so they must not be read as an answer.
bool LiveCharaServices::GetChildRecord(uint32_t& ageDays, int32_t& kind) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    const ChildRecord* child = data != nullptr ? data->villagers.GetChildRecord() : nullptr;
    if (child == nullptr) return false;
    ageDays = child->GetAgeDays();
    kind = child->GetKind();
    return true;
}

// Null while no main game task exists, so the caller has to test the pointer before it spawns an
// effect.
CEffectMng* LiveCharaServices::GetCommonEffectMng() const
{
    const CTaskMainGame* game = CTaskMainGame::GetInstance();
    return game != nullptr ? game->GetCommonEffectMng() : nullptr;
}

void LiveCharaServices::AddFootprint(int32_t kind, float x, float y, float z, float yaw, float scale)
{
    CTaskBG* bg = CTaskBG::GetInstance();
    if (bg == nullptr) return;
    // The yaw becomes a quaternion in x, y, z, w order that turns about the vertical axis, which
    // is why the sine and cosine take half the angle. A yaw of 0 gives (0, 0, 0, 1), no turn; a
    // yaw of pi radians gives about (0, 1, 0, 0), a half turn.
    const Eigen::Vector4f turn(0.0f, std::sin(yaw * 0.5f), 0.0f, std::cos(yaw * 0.5f));
    bg->AddFootprint(kind, Eigen::Vector3f(x, y, z), turn, scale);
}

// Answers 0 without live data; otherwise the villagers' own search decides.
int32_t LiveCharaServices::FindSpouse() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->villagers.FindPartnerOverStage8() : 0;
}

// -1 covers both a game without live data and a villager number that has no record.
int32_t LiveCharaServices::GetVillagerMapId(int32_t villager) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    const VillagerRecord* record = data != nullptr ? data->villagers.GetVillager(villager) : nullptr;
    return record != nullptr ? record->location.mapId : -1;
}

// Hands out the variant of the same child record whose age and kind GetChildRecord reads.
bool LiveCharaServices::GetChildGrownForm(int32_t& form) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    const ChildRecord* child = data != nullptr ? data->villagers.GetChildRecord() : nullptr;
    if (child == nullptr) return false;
    form = child->GetVariant();
    return true;
}

bool LiveCharaServices::GetGameClock(int32_t& hour, int32_t& minute) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return false;
    hour = data->calendar.hour;
    minute = data->calendar.minute;
    return true;
}

// Goes from villager to map in four steps: the save record names a variant, the plan holds that
// variant, the time picks one of its entries, and the entry's stop carries the map id. A gap at
// any step answers false and leaves mapId as it was.
bool LiveCharaServices::GetScheduleMapAt(int32_t villager, int32_t timeKey, int32_t& mapId) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    const VillagerRecord* record = data != nullptr ? data->villagers.GetVillager(villager) : nullptr;
    const VillagerSchedule* plan = Villagers::GetSchedule(villager);
    // The stored variant comes from a save: one past the plan is none.
    if (record == nullptr || plan == nullptr || plan->variants == nullptr ||
        record->scheduleVariant >= plan->variantCount) {
        return false;
    }
    const ScheduleVariant* variant = plan->variants[record->scheduleVariant];
    if (variant == nullptr || variant->entries == nullptr || variant->entryCount == 0) return false;
    const uint8_t segment = FindScheduleSegment(*variant, timeKey);
    // The segment is tested twice: its index must lie inside the entries, and its entry must
    // already have begun. If the chosen entry starts at 600 and timeKey is 500, then 600 > 500 and
    // the answer is false, so a stop is not reported before its time.
    if (segment >= variant->entryCount || variant->entries[segment].start > timeKey) return false;
    const ScheduleStop* stop = variant->entries[segment].stop;
    if (stop == nullptr) return false;
    mapId = stop->mapId;
    return true;
}

std::string LiveCharaServices::GetItemModelName(int32_t item) const { return ItemTable::GetModelName(item); }

std::string LiveCharaServices::GetItemTextureName(int32_t item) const
{
    return ItemTable::Active().Row(item).textureName;
}

// The field names differ between the two sides: the record's bodyVariant becomes variant, and its
// bodyType becomes colour.
bool LiveCharaServices::GetPlayerLook(PlayerLook& out) const
{
    const PlayerRecord* player = livechara::LivePlayer();
    if (player == nullptr) return false;
    out.variant = player->bodyVariant;
    out.costume = player->GetCostume();
    out.colour = player->bodyType;
    return true;
}

// The leading :: picks the global function. Without it the name would find this method again and
// the call would recurse without end.
int32_t LiveCharaServices::RuntimeRand() { return ::RuntimeRand(); }

bool LiveCharaServices::IsEventLocked() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && data->eventLock != 0;
}

int32_t LiveCharaServices::GetItemClass(int32_t item) const { return ItemRecord::FromItemId(item).itemClass; }

int32_t LiveCharaServices::CountKeptSpecialFinds(int32_t mine) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->mine.CountKeptSpecialFinds(mine) : 0;
}

bool LiveCharaServices::IsItemRecorded(int32_t item) const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && data->farm.itemLog.IsRecorded(item);
}

bool LiveCharaServices::OwnsUniqueItem(int32_t item) const { return MineFloor::OwnsUniqueItem(item); }

int32_t LiveCharaServices::GetTodayWeather() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->weatherToday : 0;
}

bool LiveCharaServices::GetPlayerStamina(int32_t& stamina) const
{
    const PlayerRecord* player = livechara::LivePlayer();
    if (player == nullptr) return false;
    stamina = player->GetStamina();
    return true;
}

int32_t LiveCharaServices::GetDisplaySeason() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->calendar.GetDisplaySeason() : 0;
}

// The range is tested before the table is touched, so an id below 0, or kItemCount itself and
// above, costs 0.
int32_t LiveCharaServices::GetItemPrice(int32_t item) const
{
    return item >= 0 && item < kItemCount ? ItemTable::GetPriceById(item) : 0;
}

bool LiveCharaServices::IsSpecialItem(int32_t item) const
{
    return item >= 0 && item < kItemCount && ItemTable::GetSpecialFlag(item) != 0;
}

int32_t LiveCharaServices::GetMakerProduct(int32_t kind, int32_t item) const
{
    return ItemTable::MakerProduct(kind, item);
}

int32_t LiveCharaServices::FindFishingArea(int32_t mapId, int32_t x, int32_t z) const
{
    // The casts are needed: brace initialisation refuses to narrow an int32_t variable to a float.
    return FishingRules::FindArea(MapLocation{mapId, float(x), float(z), 0}, false);
}

CharaServices::BiteTiming LiveCharaServices::RollBiteTiming(int32_t mapId, int32_t x, int32_t z, int32_t hour)
{
    // Two types share the name BiteTiming. Inside this class the plain name means the one from
    // CharaServices, so the rules' type needs its namespace, and the result is carried over field
    // by field.
    const FARMMAIN::BiteTiming rolled = FishingRules::GetBiteTiming(MapLocation{mapId, float(x), float(z), 0}, hour);
    return {rolled.wait, rolled.window, rolled.area};
}

// Translates the rules' catch into the form the characters use. Without live data it returns an
// empty catch, and no roll is made.
CharaServices::FishingCatch LiveCharaServices::RollCatch(int32_t area, int32_t level)
{
    FarmMainData* data = GetLiveFarmMainData();
    if (data == nullptr) return {};
    const CatchResult result = FishingRules::CatchFish(area, level, *data);
    // The rules' special find is eaten on the spot; a legendary fish is
    // shown and thrown back.
    FishingCatch out;
    out.name = result.name;
    // Sizes pass through a signed 16-bit field here and go back to unsigned in
    // SetPlayerCatchRecord. The bits survive the trip: 40000 is held as -25536 and comes out as
    // 40000 again.
    out.size = static_cast<int16_t>(result.size);
    out.item = livechara::StackOf(result.item);
    // The word special changes its meaning between the two structs. Copying by matching names
    // would show an eaten find as a legendary fish.
    out.staminaItem = result.special;
    out.special = result.legendary;
    out.kind = result.legendaryIndex;
    out.newRecord = result.newRecord;
    out.displayItem = result.index;
    return out;
}

// Passes a catch such as RollCatch returns on to the player's map object; without that object the
// call does nothing. The target's field names say little, so a field added to the catch needs a
// line in both methods.
void LiveCharaServices::SetPlayerCatchRecord(const FishingCatch& record)
{
    BoyObjectImplement* boy = livechara::LivePlayerObject();
    if (boy == nullptr) return;
    CatchRecord kept;
    kept.name = record.name;
    kept.size = static_cast<uint16_t>(record.size);
    // A catch without an item leaves kept.item as it was constructed. Otherwise the variant is
    // given twice, once as the record's grade and once as the slot's own argument, and the two
    // have to agree.
    if (record.HoldsItem()) {
        kept.item = RucksackSlot::FromItemRecord(livechara::RecordOf(record.item.item, record.item.variant), record.item.variant,
                                                 record.item.count);
    }
    kept.firstByte = record.staminaItem;
    kept.secondByte = record.special;
    kept.value = record.kind;
    kept.flag = record.newRecord;
    kept.extra = record.displayItem;
    boy->SetCatchRecord(kept);
}

// No rule sets the rare-catch flag yet, so the rare cast is always allowed.
bool LiveCharaServices::IsRareCatchBlocked() const { return false; }

} // namespace FARMMAIN::MAP
