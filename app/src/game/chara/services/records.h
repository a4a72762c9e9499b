#pragma once

#include <cstdint>
#include <string>

#include "game/chara/services/types.h"

class CEffectMng;

// What the characters read of the records and tables besides: the child
// and villager records, the clock, weather and season, the player's look
// and stamina, item and maker tables, the mine goals, fishing, the
// rules' random draw and the main game's effects.
// Every call answers "none" and does nothing until the rules install
// theirs.
class CharaRecords : public CharaServiceTypes {
public:
    virtual ~CharaRecords() = default;

    // The age in days and the kind value of the child record; false
    // without one.
    virtual bool GetChildRecord(uint32_t& /*ageDays*/, int32_t& /*kind*/) const { return false; }
    // The main game's effect manager; null without one.
    virtual CEffectMng* GetCommonEffectMng() const { return nullptr; }
    // A footprint of kind 0 (feet) or 1 (hooves) at world (x, y, z),
    // turned by the yaw; nothing without a field background task.
    virtual void AddFootprint(int32_t /*kind*/, float /*x*/, float /*y*/, float /*z*/, float /*yaw*/,
                              float /*scale*/)
    {
    }
    // The player's spouse (the first villager past relationship stage 8);
    // 0 for none.
    virtual int32_t FindSpouse() const { return 0; }
    // The map id of a villager's position record; -1 without one.
    virtual int32_t GetVillagerMapId(int32_t /*villager*/) const { return -1; }
    // The child record's grown-form byte; false without a child record.
    virtual bool GetChildGrownForm(int32_t& /*form*/) const { return false; }
    // The game clock; false without a game-state record.
    virtual bool GetGameClock(int32_t& /*hour*/, int32_t& /*minute*/) const { return false; }
    // The map of the entry of a villager's day plan in force at the time
    // key (minutes since 06:00); false without a plan or an entry.
    virtual bool GetScheduleMapAt(int32_t /*villager*/, int32_t /*timeKey*/, int32_t& /*mapId*/) const
    {
        return false;
    }
    // The model base name of an item; empty for none.
    virtual std::string GetItemModelName(int32_t /*item*/) const { return {}; }
    // The texture name of an item's model; empty for none.
    virtual std::string GetItemTextureName(int32_t /*item*/) const { return {}; }
    // The record's body variant, costume index and colour byte; false
    // without a game state.
    struct PlayerLook {
        int32_t variant = 0;
        int32_t costume = 0;
        int32_t colour = 0;
    };
    virtual bool GetPlayerLook(PlayerLook& /*out*/) const { return false; }
    // The rules' one random draw, 0..32767; 0 without the rules.
    virtual int32_t RuntimeRand() { return 0; }
    // The game state's event lock.
    virtual bool IsEventLocked() const { return false; }
    // An item's first data value (0 food, 1 drink); -1 without a table.
    virtual int32_t GetItemClass(int32_t /*item*/) const { return -1; }
    // The mine groups' goals: kept special finds of mine 0 or 1, the item
    // log, the unique items owned, the group's completion (flag 0) and goal
    // (flag 1) flags and its further conditions. Without a record a flag
    // reads as set and the conditions as not met.
    virtual int32_t CountKeptSpecialFinds(int32_t /*mine*/) const { return 0; }
    virtual bool IsItemRecorded(int32_t /*item*/) const { return false; }
    virtual bool OwnsUniqueItem(int32_t /*item*/) const { return false; }
    virtual bool GetAreaGoalFlag(int32_t /*group*/, int32_t /*flag*/) const { return true; }
    virtual void SetAreaGoalFlag(int32_t /*group*/, int32_t /*flag*/) {}
    virtual bool AreAreaGoalConditionsMet(int32_t /*group*/) const { return false; }
    // Today's weather code (1 rain, 2 snow); 0 without a record.
    virtual int32_t GetTodayWeather() const { return 0; }
    // The player record's stamina; false without a record.
    virtual bool GetPlayerStamina(int32_t& /*stamina*/) const { return false; }
    // The season the calendar shows (3 winter); 0 without a record.
    virtual int32_t GetDisplaySeason() const { return 0; }
    // The item table: the price (0 without a table) and the special flag.
    virtual int32_t GetItemPrice(int32_t /*item*/) const { return 0; }
    virtual bool IsSpecialItem(int32_t /*item*/) const { return false; }
    // The product of maker kind 1..4 for an input item, 421 for none.
    virtual int32_t GetMakerProduct(int32_t /*kind*/, int32_t /*item*/) const { return 421; }
    // Fishing: the rules' wait and bite window where the float lands (frames;
    // area 8 and no wait where there is no water) and the catch of a strike.
    struct BiteTiming {
        int32_t wait = 0;
        int32_t window = 0;
        int32_t area = 8;
    };
    // What a strike brought up: a fish or item for the rucksack, a stamina
    // item eaten on the spot, or a special catch thrown back; kind 67 is
    // none. Empty: no item and no stamina item.
    struct FishingCatch {
        std::u16string name;
        int16_t size = 0;
        ItemStack item;
        uint8_t staminaItem = 0;
        uint8_t special = 0;
        int32_t kind = 67;
        uint8_t newRecord = 0;
        int32_t displayItem = 0;
        bool HoldsItem() const { return item.item != 421 && item.count > 0; }
        bool IsNothing() const { return staminaItem == 0 && !HoldsItem(); }
    };
    // The fishing area of a map pixel of a map (the pond's row is none).
    virtual int32_t FindFishingArea(int32_t /*mapId*/, int32_t /*x*/, int32_t /*z*/) const { return 8; }
    virtual BiteTiming RollBiteTiming(int32_t /*mapId*/, int32_t /*x*/, int32_t /*z*/, int32_t /*hour*/) { return {}; }
    virtual FishingCatch RollCatch(int32_t /*area*/, int32_t /*level*/) { return {}; }
    // The player's map object keeps the last catch for the scripts.
    virtual void SetPlayerCatchRecord(const FishingCatch& /*record*/) {}
    // The game state keeps the rare cast off while this is set.
    virtual bool IsRareCatchBlocked() const { return false; }
};

// The installed services' Records view; never null.
CharaRecords* GetCharaRecords();
