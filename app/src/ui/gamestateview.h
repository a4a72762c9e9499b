#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One rucksack slot, tool slot or house stack as the UI reads it. An empty
// item slot holds item 421, an empty tool slot tool 103; a variant of -1
// means the piece has none.
struct StockSlot {
    int32_t id = 421;
    int32_t count = 0;
    int32_t variant = -1;
};

// The house stores the UI counts and takes from.
enum class HouseStore : int32_t { Refrigerator, Shelf };

// The two animal buildings.
enum class AnimalHouse : int32_t { Barn, Coop };

// One animal place of the barn or the coop as the UI reads it.
struct AnimalPlace {
    bool occupied = false;
    // Cow rather than sheep in the barn, hen rather than rabbit in the coop.
    bool kindFlag = false;
    // The record's variant value (the breed of a sheep or a cow).
    int32_t variant = 0;
    // The pregnancy byte of a cow, a sheep or a rabbit.
    bool pregnant = false;
};

// A filled pet place.
struct PetPlace {
    int32_t affection = 0;
    // The pet's kind (58..67) and age in days.
    int32_t kind = 0;
    int32_t age = 0;
};

// The calendar as the HUD copies it: the year parts, season 0..3, day of
// the month from 0, hour and minute.
struct CalendarDate {
    int32_t yearLow = 1;
    int32_t yearHigh = 0;
    int32_t season = 0;
    int32_t day = 0;
    uint8_t hour = 0;
    uint8_t minute = 0;
};

// What the farm map shows, each thing on its map at its map position.
struct FarmMapThing {
    int32_t map = 0;
    float x = 0.0f;
    float y = 0.0f;
    // Pets: the kind value; dwarfs: the map object; barn: the variant;
    // coop: 0 rabbit, 1 hen, 2 hen with the byte-504 value set.
    int32_t value = 0;
    // Barn: a cow; coop hens: age above 6.
    bool flag = false;
};
struct FarmMapSources {
    // The honey-tree slots: state (0 none), the honey byte and the place.
    struct Slot {
        int32_t state = 0;
        bool honey = false;
        int16_t x = 0;
        int16_t y = 0;
    };
    struct FarmObject {
        int32_t kind = 0;
        int16_t x = 0;
        int16_t y = 0;
    };
    // Only pets and dwarfs whose map object exists, the barn and coop
    // without their pending slots.
    std::vector<FarmMapThing> pets;
    std::vector<FarmMapThing> dwarfs;
    std::vector<FarmMapThing> barn;
    std::vector<FarmMapThing> coop;
    std::vector<FarmMapThing> coopPlaces;
    std::array<Slot, 5> honeyTrees{};
    std::vector<FarmObject> farmObjects;
    std::optional<FarmMapThing> player;
};

// The game-state record as every area below the rules reads it: the rules
// install their live view at start-up; without one (or before a game runs)
// every read answers as a record that holds nothing and every change does
// nothing. A view reads the live record at each call and keeps no copies.
class GameStateView {
public:
    static constexpr int32_t kNoItem = 421;
    static constexpr int32_t kNoTool = 103;
    // The message ids of a name and a description nobody gave.
    static constexpr int32_t kNoNameMessage = 15000464;
    static constexpr int32_t kNoDescriptionMessage = 28000000;

    virtual ~GameStateView() = default;

    // Whether a record is there to read and change.
    virtual bool HasRecord() const { return false; }

    // A numbered script variable; 0 without a record.
    virtual int32_t GetScriptVar(uint32_t /*id*/) const { return 0; }
    virtual void SetScriptVar(uint32_t /*id*/, int32_t /*value*/) {}
    // Whether the record holds a relationship record for the villager.
    virtual bool HasRelationRecord(int32_t /*villager*/) const { return false; }

    // The rucksack's item slots. Indices outside the slots read an empty
    // slot and change nothing.
    virtual int32_t GetRucksackSlotCount() const { return 0; }
    virtual StockSlot GetRucksackSlot(int32_t /*index*/) const { return {}; }
    // -1 while no slot is selected.
    virtual int32_t GetRucksackSelectedIndex() const { return -1; }
    virtual void EmptyRucksackSlot(int32_t /*index*/) {}
    // Takes n pieces; taking the whole count empties the slot.
    virtual void TakeRucksackCount(int32_t /*index*/, int32_t /*n*/) {}

    // The rucksack's tool slots and the house's tool box.
    virtual int32_t GetToolSlotCount() const { return 0; }
    virtual StockSlot GetToolSlot(int32_t /*index*/) const { return {kNoTool, 0, -1}; }
    virtual void TakeToolCount(int32_t /*index*/, int32_t /*n*/) {}
    virtual int32_t CountToolBoxTool(int32_t /*tool*/) const { return 0; }
    // The first rucksack tool slot with that mark (0: the held tool); -1
    // when none has it.
    virtual int32_t FindToolSlotByMark(int32_t /*mark*/) const { return -1; }
    // Tools kept with a count, and the water a can of that tool holds.
    virtual bool IsToolStackable(int32_t /*tool*/) const { return false; }
    virtual int32_t GetToolGaugeCapacity(int32_t /*tool*/) const { return 0; }
    // The player's two can gauges: the common can and the one of tools 37
    // and 38.
    virtual uint16_t GetWateringCanWater() const { return 0; }
    virtual uint16_t GetSpecialCanWater() const { return 0; }

    // The refrigerator and the shelf; a store not built has no stacks.
    virtual bool IsStoreBuilt(HouseStore /*store*/) const { return false; }
    virtual int32_t GetStoreStackCount(HouseStore /*store*/) const { return 0; }
    virtual StockSlot GetStoreStack(HouseStore /*store*/, int32_t /*index*/) const { return {}; }
    virtual int32_t CountStoreItem(HouseStore /*store*/, int32_t /*item*/) const { return 0; }
    virtual void TakeStoreCount(HouseStore /*store*/, int32_t /*index*/, int32_t /*n*/) {}

    // The barn's fodder and the coop's feed.
    virtual uint32_t GetBarnFeedStock() const { return 0; }
    virtual uint32_t GetCoopFeedStock() const { return 0; }

    // The barn's and the coop's level, capacity and places (indices
    // outside the building's places read an empty place), and whether the
    // coop's incubating nest holds an egg.
    virtual uint32_t GetAnimalHouseLevel(AnimalHouse /*house*/) const { return 0; }
    virtual int32_t GetAnimalHouseCapacity(AnimalHouse /*house*/) const { return 0; }
    virtual AnimalPlace GetAnimalPlace(AnimalHouse /*house*/, int32_t /*index*/) const { return {}; }
    virtual bool GetCoopNestFlag() const { return false; }

    // The item and tool tables: an item's storage column (2 shelf goods)
    // and the name and description messages.
    virtual int32_t GetItemStorageKind(int32_t /*item*/) const { return 0; }
    virtual int32_t GetItemNameMessage(int32_t /*item*/) const { return kNoNameMessage; }
    virtual int32_t GetItemDescriptionMessage(int32_t /*item*/) const { return kNoDescriptionMessage; }
    virtual int32_t GetToolNameMessage(int32_t /*tool*/) const { return kNoNameMessage; }
    virtual int32_t GetToolDescriptionMessage(int32_t /*tool*/) const { return kNoDescriptionMessage; }
    // The icon texture names; "" for none.
    virtual std::string GetItemIconName(int32_t /*item*/) const { return {}; }
    virtual std::string GetToolIconName(int32_t /*tool*/) const { return {}; }

    // Pet place i while it is usable at the house level and filled.
    virtual std::optional<PetPlace> GetPetPlace(int32_t /*index*/) const { return std::nullopt; }
    virtual int32_t GetHouseLevel() const { return 0; }

    // The smithy's pending order, the pending level of the skill of a
    // tool's family (tools 0 to 47), the carpenter's building order.
    virtual void PlaceSmithOrder(int32_t /*code*/, int32_t /*value*/) {}
    // The smith's job id, placed or waiting to be collected; 0 for none.
    virtual int32_t GetSmithOrderId() const { return 0; }
    virtual void SetToolSkillPendingLevel(int32_t /*tool*/, int32_t /*level*/) {}
    virtual void OrderBuilding(int32_t /*code*/, int32_t /*days*/) {}
    // While the carpenter's building order has days left.
    virtual bool IsBuildingOrderRunning() const { return false; }
    // The carpenter's job id; 0 while he has none.
    virtual int32_t GetBuildingJobId() const { return 0; }

    // The active player goes back to standing idle with empty hands.
    virtual void ReturnPlayerToIdle() {}

    // The player's stamina (0..maximum), maximum stamina and fatigue
    // (0..100), and a signed change of the stamina clamped to 0..maximum;
    // 0 and nothing without a record.
    virtual int32_t GetPlayerStamina() const { return 0; }
    virtual int32_t GetPlayerMaxStamina() const { return 0; }
    virtual int32_t GetPlayerFatiguePercent() const { return 0; }
    virtual void AddPlayerStamina(int32_t /*amount*/) {}
    // The count of the tool over the rucksack's tool slots.
    virtual int32_t CountRucksackTool(int32_t /*tool*/) const { return 0; }
    // The record's byte that is set while an event runs.
    virtual bool IsEventRunning() const { return false; }

    // The field's map manager is frozen (an event controls the field);
    // false without one.
    virtual bool IsMapFrozen() const { return false; }
    // The names message texts show. Empty texts without a record.
    virtual std::u16string GetPlayerName() const { return {}; }
    // The player's second name text; it may hold "<playername>".
    virtual std::u16string GetPlayerAltName() const { return {}; }
    // Whether the second name text holds a ruby group.
    virtual bool GetPlayerAltNameRuby() const { return false; }
    // 0 or 1.
    virtual int32_t GetPlayerGender() const { return 0; }
    // The player's child.
    virtual std::u16string GetChildName() const { return {}; }
    // The grown child's form; false while there is no child.
    virtual bool GetChildForm(int32_t& /*form*/) const { return false; }
    // The name stored at the head of the farm block.
    virtual std::u16string GetFarmStoredName() const { return {}; }
    // The animal waiting in the farm block; empty while none waits.
    virtual std::u16string GetPendingAnimalName() const { return {}; }

    // The income report of the last shipment: five category amounts (0..4),
    // the double-pay and pending flags; the report clears them once read.
    virtual uint32_t GetShipmentReport(int32_t /*category*/) const { return 0; }
    virtual bool IsReportPending() const { return false; }
    virtual bool IsReportDoubled() const { return false; }
    virtual void ClearShipmentReport() {}
    virtual void ClearReportPending() {}
    virtual void ClearReportDoubled() {}
    // The calendar year (from 1), the season (0 spring .. 3 winter) and the
    // clock hour; 0 without a record.
    virtual int32_t GetCalendarYear() const { return 0; }
    virtual int32_t GetCalendarSeason() const { return 0; }
    virtual int32_t GetClockHour() const { return 0; }
    // The house's upgrade A, its kitchen, and the house flag behind event
    // script variable 24, 28..32 or 34 (false for any other variable).
    virtual int32_t GetHouseUpgradeLevel() const { return 0; }
    virtual bool HasKitchen() const { return false; }
    virtual bool GetHouseFlagOfVar(int32_t /*var*/) const { return false; }
    // The farm block's day counters 0..2 (up to 3), chained day tallies
    // 1..7 (up to 10) and the days counted with the record player (up to
    // 91); 0 for other indexes.
    virtual int32_t GetFarmDayCounter(int32_t /*index*/) const { return 0; }
    virtual int32_t GetFarmDayTally(int32_t /*index*/) const { return 0; }
    virtual int32_t GetFarmKitchenDays() const { return 0; }
    // The shipping log: whether the item was recorded, and its total.
    virtual bool IsItemRecorded(int32_t /*item*/) const { return false; }
    virtual uint32_t GetItemRecordedCount(int32_t /*item*/) const { return 0; }
    // The notebook's records: an item's shipment category (0 not listed),
    // whether it belongs to the collection and has been collected; a fish
    // book entry's catch count and best size, its name and icon, and the
    // largest size of the catch (0 outside 0..66).
    virtual int32_t GetItemShipmentCategory(int32_t /*item*/) const { return 0; }
    virtual bool IsItemCollectable(int32_t /*item*/) const { return false; }
    virtual bool IsItemCollected(int32_t /*item*/) const { return false; }
    virtual uint32_t GetFishBookCount(int32_t /*index*/) const { return 0; }
    virtual uint32_t GetFishBookBestSize(int32_t /*index*/) const { return 0; }
    virtual std::u16string GetFishName(int32_t /*index*/) const { return {}; }
    virtual std::string GetFishIconName(int32_t /*index*/) const { return {}; }
    virtual int32_t GetFishMaxSize(int32_t /*index*/) const { return 0; }
    // The player record's counter E (days with the rucksack, up to 7) and
    // flag B.
    virtual int32_t GetRucksackDays() const { return 0; }
    virtual bool IsBallOwned() const { return false; }
    // The first villager whose relationship stage is above 7 (above 8);
    // 0 for none. A villager's points and stage B; 0 without a record.
    virtual int32_t FindEngagedPartner() const { return 0; }
    virtual int32_t FindMarriedPartner() const { return 0; }
    virtual uint32_t GetRelationPoints(int32_t /*villager*/) const { return 0; }
    virtual uint32_t GetRelationSecondStage(int32_t /*villager*/) const { return 0; }
    // The equipped tool (103 none), the rucksack tool slot and the tool
    // box slot of a tool (-1 none).
    virtual int32_t GetEquippedToolId() const { return kNoTool; }
    virtual int32_t FindRucksackToolIndex(int32_t /*tool*/) const { return -1; }
    virtual int32_t FindToolBoxTool(int32_t /*tool*/) const { return -1; }

    // Putting goods away. The rucksack's item stacks (9 a slot) and tool
    // slots (99 a slot): the pieces of n that would not fit, and adding
    // that gives the pieces that did not fit. Without a record nothing
    // fits.
    virtual int32_t GetRucksackItemOverflow(int32_t /*item*/, int32_t n) const { return n; }
    virtual int32_t AddRucksackItem(int32_t /*item*/, int32_t n) { return n; }
    virtual int32_t GetRucksackToolOverflow(int32_t /*tool*/, int32_t n) const { return n; }
    virtual int32_t AddRucksackTool(int32_t /*tool*/, int32_t n) { return n; }
    // The refrigerator or the shelf (a store not built has no room), the
    // tool box (72 slots, 999 a slot); the adds give what did not fit.
    virtual bool HasStoreRoom(HouseStore /*store*/, int32_t /*item*/, int32_t /*n*/) const { return false; }
    virtual int32_t AddStoreItem(HouseStore /*store*/, int32_t /*item*/, int32_t n) { return n; }
    virtual bool HasToolBoxRoom(int32_t /*tool*/, int32_t /*n*/) const { return false; }
    virtual int32_t AddToolBoxTool(int32_t /*tool*/, int32_t n) { return n; }
    // The barn's fodder or the coop's feed stock: room while stock + n
    // stays within the cap (999, or 9999 with the bigger feed bin).
    virtual bool HasFeedRoom(AnimalHouse /*house*/, uint32_t /*n*/) const { return false; }
    virtual void AddFeedStock(AnimalHouse /*house*/, uint32_t /*n*/) {}
    // The purchase counter (at most 127) and the work-order counter (at
    // most 55) of the villager statistics.
    virtual void AddPurchaseCount(uint32_t /*n*/) {}
    virtual void AddWorkOrderCount(uint32_t /*n*/) {}
    // The meals eaten at the inn (at most 63) and at the beach house (at
    // most 25) of the villager statistics.
    virtual void AddInnMeal(uint32_t /*n*/) {}
    virtual void AddBeachHouseMeal(uint32_t /*n*/) {}
    // The gift flag of a rucksack item slot (0: not wrapped).
    virtual uint8_t GetRucksackSlotGift(int32_t /*index*/) const { return 0; }
    // The rucksack's cursor slot (-1 without a record); an index outside
    // the slots leaves it.
    virtual int32_t GetRucksackCursor() const { return -1; }
    virtual void SetRucksackCursor(int32_t /*index*/) {}
    // The held slot's item; kNoItem while none is held.
    virtual int32_t GetRucksackSelectedItemId() const { return kNoItem; }
    // Items shown with their count.
    virtual bool IsItemStackable(int32_t /*item*/) const { return false; }

    // The calendar texts of the HUD's date panel, from the message store
    // (empty without the rule layer): the season name with its markup
    // (the fallback text outside 0..3 or before the store is ready), the
    // date's parts in the number-format kind joined by the separator, the
    // clock in the clock-format kind (minutes cut to tens with `tens`), and
    // whether the season's event list holds the day (from 0).
    virtual std::u16string GetStyledSeasonName(int32_t /*season*/) const { return {}; }
    virtual std::u16string FormatDateText(const CalendarDate& /*date*/, int32_t /*kind*/,
                                          std::u16string_view /*separator*/, bool /*showYear*/, bool /*showSeason*/,
                                          bool /*showDay*/, bool /*showWeekday*/, bool /*styled*/) const
    {
        return {};
    }
    virtual std::u16string FormatClockText(int32_t /*hour*/, int32_t /*minute*/, int32_t /*kind*/,
                                           bool /*tens*/) const
    {
        return {};
    }
    virtual bool HasCalendarEvent(int32_t /*season*/, int32_t /*day*/) const { return false; }
    // The animal shops: buying and selling farm animals and pets, the
    // animals' map objects and the achievements they unlock.
    enum class FarmAnimal : int32_t { Cow, Sheep, Hen, Rabbit };
    // A bought animal: its name, its colour or breed, where it stands (a map
    // and a point in map pixels) and its age and fed days.
    struct NewAnimal {
        FarmAnimal kind = FarmAnimal::Cow;
        std::u16string name;
        int32_t variant = 0;
        int32_t mapId = 0;
        float x = 0.0f;
        float y = 0.0f;
        uint32_t age = 0;
        uint32_t fedDays = 0;
    };
    // Into the first free slot of its building, counted among the animals
    // bought; the slot, or -1 when none is free.
    virtual int32_t AddFarmAnimal(const NewAnimal& /*animal*/) { return -1; }
    // Empties an occupied slot; false when it held no animal.
    virtual bool RemoveFarmAnimal(AnimalHouse /*house*/, int32_t /*slot*/) { return false; }
    // The animals ever bought: cows, sheep of variant 0 and of variant 1,
    // hens and rabbits.
    enum class BoughtAnimals : int32_t { Cows, SheepA, SheepB, Hens, Rabbits };
    virtual uint32_t GetAnimalsBought(BoughtAnimals /*which*/) const { return 0; }
    // Pet places 0..4: whether a place holds a pet (a place past the usable
    // ones reads free), the usable places (2 x house level + 1) and the pets.
    virtual bool IsPetPlaceTaken(int32_t /*place*/) const { return false; }
    virtual int32_t GetPetCapacity() const { return 0; }
    virtual int32_t CountPets() const { return 0; }
    // Today's weather code (0 sunny, 2 snow).
    virtual int32_t GetWeatherToday() const { return 0; }
    // A pet's spot for its map object (53..57): indoors by the house level,
    // or in the yard; the map and a point in map pixels.
    struct PetSpot {
        int32_t mapId = 0;
        int32_t x = 0;
        int32_t y = 0;
    };
    virtual PetSpot GetPetSpot(int32_t /*objectIndex*/, bool /*indoors*/) const { return {}; }
    // A new pet of the kind at the spot into the first usable free place;
    // the place, or -1 when none is.
    virtual int32_t AddPet(const std::u16string& /*name*/, int32_t /*kind*/, const PetSpot& /*spot*/) { return -1; }
    virtual void AddPetAffection(int32_t /*place*/, int32_t /*amount*/) {}
    // The field's map objects by index; nothing without a map manager.
    virtual bool HasMapObject(int32_t /*index*/) const { return false; }
    virtual void CreateMapObject(int32_t /*index*/) {}
    virtual void RemoveMapObject(int32_t /*index*/) {}
    // Achievements 1..35.
    virtual bool IsAchievementUnlocked(int32_t /*id*/) const { return false; }
    virtual void UnlockAchievement(int32_t /*id*/) {}
    // The animal shops' sale lists: the animals of a building in slot
    // order, with what the lists and the detail panel show of each.
    struct ShopAnimal {
        int32_t slot = 0;
        FarmAnimal kind = FarmAnimal::Cow;
        // The hen's variant 0 or 1, the cow's breed 0..3 (another value
        // reads 0), the sheep's variant as the record holds it.
        int32_t variant = 0;
        // 0..4.
        int32_t heartLevel = 0;
        // Affection / 25, at most 10.
        int32_t hearts = 0;
        // The contest winner's mark.
        bool winner = false;
        // Hen: older than 6 days; rabbit: growth over 14; cow: growth
        // stage 0..2; sheep: growth of 20 or more.
        int32_t growth = 0;
        std::u16string name;
    };
    virtual std::vector<ShopAnimal> GetShopAnimals(AnimalHouse /*house*/) const { return {}; }
    // The chicken battle's hen: the coop's away slot (-1 for none) and,
    // when it holds a hen, its name, affection and breed (0 or 1). The
    // prize mark goes on the hen of that slot; nothing when none is there.
    struct BattleHen {
        int32_t slot = -1;
        bool present = false;
        std::u16string name;
        uint32_t affection = 0;
        int32_t breed = 0;
    };
    virtual BattleHen GetBattleHen() const { return {}; }
    virtual void SetHenPrize(int32_t /*slot*/) {}
    // The item grids' moves on whole slots. A copy takes every field of the
    // source slot; an item slot keeps at most 9 pieces and a tool slot 999,
    // and the adds give the pieces that did not fit. Tool marks: 0 the
    // equipped slot, 1 any other.
    virtual void CopyRucksackSlot(int32_t /*source*/, int32_t /*target*/) {}
    virtual void SwapRucksackSlots(int32_t /*a*/, int32_t /*b*/) {}
    virtual int32_t AddRucksackSlotCount(int32_t /*index*/, int32_t n) { return n; }
    virtual int32_t GetToolSlotMark(int32_t /*index*/) const { return 1; }
    virtual void SetToolSlotMark(int32_t /*index*/, int32_t /*mark*/) {}
    virtual void CopyToolSlot(int32_t /*source*/, int32_t /*target*/) {}
    virtual void SwapToolSlots(int32_t /*a*/, int32_t /*b*/) {}
    virtual void EmptyToolSlot(int32_t /*index*/) {}
    virtual void AddToolSlotCount(int32_t /*index*/, int32_t /*n*/) {}
    virtual bool IsToolUpgradable(int32_t /*tool*/) const { return false; }
    // Tools 48 to 80, which may be thrown away.
    virtual bool IsToolDisposable(int32_t /*tool*/) const { return false; }
    // What the item panels tell of an item: whether it is not shelf goods,
    // an ordinary item (may be thrown away) and rated with stars; what
    // eating one of that grade (-1 none) changes; the shipping value of
    // `count` pieces; the player's step counter.
    virtual bool IsItemNotSundries(int32_t /*item*/) const { return true; }
    virtual bool IsItemOrdinary(int32_t /*item*/) const { return false; }
    virtual bool IsItemRated(int32_t /*item*/) const { return false; }
    virtual int32_t GetItemStaminaEffect(int32_t /*item*/, int32_t /*variant*/) const { return 0; }
    virtual int32_t GetItemFatigueEffect(int32_t /*item*/, int32_t /*variant*/) const { return 0; }
    virtual int64_t GetShippingValue(int32_t /*item*/, int32_t /*variant*/, int32_t /*count*/) const { return 0; }
    virtual uint32_t GetPlayerStepCount() const { return 0; }
    // The gift flag of a refrigerator or shelf stack (0: not wrapped).
    virtual uint8_t GetStoreStackGift(HouseStore /*store*/, int32_t /*index*/) const { return 0; }
    // The map the field shows (-1 without one), whether any mail has
    // arrived unread, and the house's choice 0..4 (A..E; 0 for others).
    virtual int32_t GetCurrentMapId() const { return -1; }
    virtual bool AnyMailPending() const { return false; }
    virtual int32_t GetHouseChoice(int32_t /*choice*/) const { return 0; }

    // The goods rows: the rules of the shop rows' goods types (word 20,
    // 1..99; any other type is never owned and buys nothing).
    // Whether the player already has what the type sells, and whether the
    // type is a furnishing variant (owned then means installed).
    struct GoodsOwnership {
        bool owned = false;
        bool variant = false;
    };
    virtual GoodsOwnership GetGoodsOwnership(int32_t /*type*/) const { return {}; }
    // For a furnishing variant: true while the carpenter builds this
    // variant, false while he builds another of its group, else
    // `installed`. False for every other type.
    virtual bool IsGoodsVariantTaken(int32_t /*type*/, bool /*installed*/) const { return false; }
    // How a facility purchase of the type goes: nothing, a change of the
    // record, refused for want of room (every animal slot taken, or a
    // house that would not take it), the shop's work order, or items or a
    // tool (word 18) handed over.
    enum class GoodsPurchase : int32_t { Nothing, Record, NoRoom, Order, Items, Tools };
    virtual GoodsPurchase GetGoodsPurchase(int32_t /*type*/) const { return GoodsPurchase::Nothing; }
    // The record's part of a facility purchase (for items, what is set
    // before they are handed over).
    virtual void ApplyGoodsPurchase(int32_t /*type*/) {}
    // The first of the five animal slots that is free; -1 when none is.
    virtual int32_t FindFreeAnimalSlot() const { return -1; }
    // Whether a usable pet place holds a pet of the animal kind.
    virtual bool HasPetOfKind(int32_t /*kind*/) const { return false; }

    // What a save slot list shows of the record kept in play-data slot
    // 0..8: the player's and the farm's names, the game date (year, season
    // and day in the number-format kind, joined by " ") and after a blank
    // the clock in the time-format kind, where the player stood, and the
    // player's face picture. Nothing outside 0..8 or without play data.
    struct SaveSlotTexts {
        std::u16string playerName;
        std::u16string farmName;
        std::u16string dateText;
        std::u16string locationText;
        std::string facePicture;
    };
    virtual std::optional<SaveSlotTexts> GetSaveSlotTexts(int32_t /*slot*/, int32_t /*numberKind*/,
                                                          int32_t /*timeKind*/) const
    {
        return std::nullopt;
    }
    // The ranch data page.
    // The player's face picture ("face_000_NN_X"); empty without a record.
    virtual std::string GetPlayerFaceKey() const { return {}; }
    // The ranch rank's total score.
    virtual int32_t GetRanchRankTotal() const { return 0; }
    // The notebook's record sheets. The three dwarf games (0 harvest,
    // 1 breeding, 2 watering): best score and the dwarf who set it.
    virtual uint32_t GetMinigameBest(int32_t /*game*/) const { return 0; }
    virtual int32_t GetMinigameHolder(int32_t /*game*/) const { return 0; }
    // The same games: a score offered with the dwarf who made it becomes
    // the best only when higher (clamped to 99); whether it did.
    virtual bool OfferMinigameScore(int32_t /*game*/, uint32_t /*score*/, int32_t /*dwarf*/) { return false; }
    // A dwarf's experience counter of job 0..2 (0 harvest, 1 watering,
    // 2 breeding), and the outcome of a day's work at it; nothing for
    // another id.
    virtual int32_t GetDwarfJobCounter(int32_t /*dwarf*/, int32_t /*job*/) const { return 0; }
    virtual void AddDwarfJobResult(int32_t /*dwarf*/, int32_t /*job*/, bool /*success*/) {}
    // Dog entry 0..4 of the levelled list while usable: its best frisbee
    // distance (tenths of a metre) and face picture.
    struct DogFrisbee {
        uint32_t best = 0;
        std::string face;
    };
    virtual std::optional<DogFrisbee> GetDogFrisbee(int32_t /*entry*/) const { return std::nullopt; }
    // The character code of that entry's dog; none without one.
    virtual std::optional<int32_t> GetDogCharaCode(int32_t /*entry*/) const { return std::nullopt; }
    // The dog frisbee game. The chosen entry of the levelled list (-1 for
    // none), and a present entry's kind, name, frisbee best (tenths),
    // throws today, level and affection.
    struct FrisbeeDog {
        int32_t charaCode = 0;
        std::u16string name;
        int32_t best = 0;
        int32_t throwsToday = 0;
        int32_t level = 0;
        int32_t affection = 0;
    };
    virtual int32_t GetChosenDogEntry() const { return -1; }
    virtual std::optional<FrisbeeDog> GetFrisbeeDog(int32_t /*entry*/) const { return std::nullopt; }
    // Writes the game's figures back; the award flag is the dog's prize.
    virtual void SetFrisbeeDog(int32_t /*entry*/, int32_t /*level*/, int32_t /*throwsToday*/, int32_t /*best*/) {}
    virtual void SetDogAwardFlag(int32_t /*entry*/) {}
    // The rival table's place 0..9: rival 1..30 or 0 for the player's dog,
    // and the distance in tenths.
    struct FrisbeeRivalRow {
        int32_t id = 0;
        int32_t score = 0;
    };
    virtual FrisbeeRivalRow GetFrisbeeRival(int32_t /*place*/) const { return {}; }
    virtual void SetFrisbeeRival(int32_t /*place*/, const FrisbeeRivalRow& /*row*/) {}
    // The face picture of dog kind 58..67.
    virtual std::string GetDogKindFace(int32_t /*kind*/) const { return {}; }
    virtual bool HasEmptyRucksackSlot() const { return false; }
    // The deepest floors of the two mines and the spots opened.
    struct PlayerRecordCounters {
        uint16_t a = 0;
        uint16_t b = 0;
        uint32_t c = 0;
    };
    virtual PlayerRecordCounters GetPlayerRecordCounters() const { return {}; }
    // Each the stored best or the running day's or season's figure.
    struct MoneyBests {
        uint32_t dayIncome = 0;
        uint32_t dayExpense = 0;
        uint32_t seasonIncome = 0;
        uint32_t seasonExpense = 0;
    };
    virtual MoneyBests GetMoneyBests() const { return {}; }
    // The money ledgers: the pair n back from the running one (zeros past
    // the oldest) and how many pairs are stored.
    enum class MoneyLedger : int32_t { Day, Season, Year };
    struct LedgerPair {
        uint32_t income = 0;
        uint32_t expense = 0;
    };
    virtual LedgerPair GetLedgerEntry(MoneyLedger /*ledger*/, uint32_t /*n*/) const { return {}; }
    virtual uint32_t GetLedgerCount(MoneyLedger /*ledger*/) const { return 0; }
    // Ranch rank category 0..9: score, name and icon.
    struct RanchRankRow {
        int32_t score = 0;
        std::u16string label;
        std::string icon;
    };
    virtual RanchRankRow GetRanchRankRow(int32_t /*category*/) const { return {}; }
    // The record's calendar as it stands and the name of weekday 0..6.
    virtual CalendarDate GetCalendarDate() const { return {}; }
    virtual std::u16string GetWeekdayName(int32_t /*weekday*/) const { return {}; }
    // The player's birthday written out (season and day) in the
    // number-format kind, joined by the separator.
    virtual std::u16string FormatPlayerBirthday(int32_t /*kind*/, std::u16string_view /*separator*/) const
    {
        return {};
    }
    // Stamina steps (0..10) and whether fatigue is halved.
    virtual int32_t GetPlayerStaminaSteps() const { return 0; }
    virtual bool GetPlayerFatigueHalving() const { return false; }
    // The villager id the child's record holds (0 without a child).
    virtual int32_t GetChildVillagerId() const { return 0; }
    // The townspeople as the friendship page lists them (ids 35 and 36 both
    // read the player's child). A candidate's relation record adds its
    // points, heart level and whether its love level shows.
    struct VillagerFriendship {
        bool met = false;
        int32_t friendship = 0;
        int32_t hearts = 0;
        bool talkedToday = false;
        bool giftedToday = false;
        bool hasRelation = false;
        int32_t points = 0;
        int32_t heartLevel = 0;
        bool loveShown = false;
    };
    // Nothing for an id without a villager record.
    virtual std::optional<VillagerFriendship> GetVillagerFriendship(int32_t /*villager*/) const
    {
        return std::nullopt;
    }
    // The profile group (0..2 for the townspeople, the child's kind for 35
    // and 36, -1 for an id without a row), the name, the profile message,
    // the face texture ("" for none) and the birthday written out in the
    // number-format kind.
    virtual int32_t GetVillagerProfileGroup(int32_t /*villager*/) const { return -1; }
    virtual std::u16string GetVillagerName(int32_t /*villager*/) const { return {}; }
    virtual int32_t GetVillagerProfileMessage(int32_t /*villager*/) const { return kNoDescriptionMessage; }
    virtual std::string GetVillagerFaceTexture(int32_t /*villager*/) const { return {}; }
    virtual std::u16string GetVillagerBirthdayText(int32_t /*villager*/, int32_t /*kind*/) const { return {}; }

    // The calendar scene. A day of a season: season 0..3, day from 0.
    struct SeasonDate {
        int32_t season = -1;
        int32_t day = -1;
        bool operator==(const SeasonDate&) const = default;
    };
    // The record's date in which a time before 06:00 still counts as the
    // previous day (year 0 keeps year 0); hour and minute kept.
    virtual CalendarDate GetEffectiveCalendarDate() const { return {}; }
    // The capped year of the date through its message, the season name
    // without its markup, and a day's season and day in the number-format
    // kind (the separator between them when both are shown).
    virtual std::u16string FormatYearText(const CalendarDate& /*date*/) const { return {}; }
    virtual std::u16string GetSeasonName(int32_t /*season*/) const { return {}; }
    virtual std::u16string FormatDateWithText(SeasonDate /*date*/, int32_t /*kind*/, std::u16string_view /*separator*/,
                                              bool /*showSeason*/, bool /*showDay*/, bool /*styled*/) const
    {
        return {};
    }
    // The messages of the day's calendar-event row: its name and its text;
    // -1 for both on a day without one.
    struct CalendarEventMessages {
        int32_t name = -1;
        int32_t text = -1;
    };
    virtual CalendarEventMessages GetCalendarEventMessages(SeasonDate /*date*/) const { return {}; }
    // Birthdays: the player's, the child's (none while there is no child
    // record) and a villager's (a candidate born on the player's birthday
    // keeps its second one). None without a record.
    virtual SeasonDate GetPlayerBirthday() const { return {}; }
    virtual std::optional<SeasonDate> GetChildBirthday() const { return std::nullopt; }
    virtual SeasonDate GetVillagerBirthday(int32_t /*villager*/) const { return {}; }
    // The villager has a record and its flag byte 1B is not 0.
    virtual bool HasMetVillager(int32_t /*villager*/) const { return false; }
    // The villager table's stored date: year parts, season and day.
    virtual CalendarDate GetVillagerStoredDate() const { return {0, 0, 0, 0, 0, 0}; }
    // A sprite (ids 46..52) as the friendship page lists it: its
    // assignment (3 and above for none) with its value, and its three
    // gauges of 0..255. Nothing for an id without a sprite record.
    struct SpriteFriendship {
        bool met = false;
        int32_t hearts = 0;
        bool talkedToday = false;
        bool giftedToday = false;
        int32_t assignment = 3;
        int32_t assignmentValue = 0;
        std::array<int32_t, 3> gauges{};
    };
    virtual std::optional<SpriteFriendship> GetSpriteFriendship(int32_t /*villager*/) const { return std::nullopt; }

    // An animal as the friendship page lists it. The breed is the cow's
    // 0..3, the hen's 0..1, the sheep's raw value (0 or not) and the pet's
    // character code ':'..'C' as the record holds it (unchecked). Growth is
    // age plus half the fed days.
    struct FriendAnimal {
        enum class Kind : int32_t { Cow, Sheep, Hen, Rabbit, Horse, Pet };
        Kind kind = Kind::Cow;
        std::u16string name;
        std::string faceTexture;
        int32_t descriptionMessage = kNoDescriptionMessage;
        int32_t hearts = 0;
        int32_t heartSlots = 10;
        bool talkedToday = false;
        uint8_t scriptMark = 0;
        bool prize = false;
        bool pregnant = false;
        bool productTaken = false;
        bool productReady = false;
        int32_t breed = 0;
        int32_t growth = 0;
        int32_t growthStage = 0;
        int32_t age = 0;
        // Rabbit and sheep wool regrowing.
        bool woolA = false;
        bool woolB = false;
        uint8_t scriptFlag = 0;
        int32_t fedDays = 0;
        // A pet's rating, 10 for a new one.
        int32_t counter = 0;
    };
    // The barn's animals in slot order, then the coop's.
    virtual std::vector<FriendAnimal> GetFriendFarmAnimals() const { return {}; }
    // The horse when there is one, then the pets in list order.
    virtual std::vector<FriendAnimal> GetFriendPets() const { return {}; }

    // The cooking windows: whether the house owns utensil kind 1..8
    // (false for any other kind).
    virtual bool HasUtensil(int32_t /*kind*/) const { return false; }
    // The wardrobe: the player's look (first field, look bit), body type,
    // the costume number the body wears and its colour variant (0-5).
    struct PlayerCostume {
        int32_t firstField = 0;
        int32_t lookBit = 0;
        int32_t bodyType = 0;
        int32_t costume = 0;
        int32_t colour = 0;
    };
    virtual PlayerCostume GetPlayerCostume() const { return {}; }
    // The costume number as given; the colour by the record's own rule
    // (values above 5 and unchanged values are ignored).
    virtual void SetPlayerCostume(int32_t /*costume*/, int32_t /*colour*/) {}
    // The name input's targets by kind: 0 the farm's horse while it is
    // there, 1 the cow and 2 or 6 the sheep in barn slot `slot`, 3 the hen
    // and 7 the rabbit in coop slot `slot`, 4 the child, 5 the player (both
    // name texts; the fixed-name mark cleared), 8 the farm. False, storing
    // nothing, for another kind or a target that is not there.
    virtual bool StoreInputName(int32_t /*kind*/, int32_t /*slot*/, std::u16string_view /*name*/) { return false; }
    // The item and tool grids of the menu and storage screens.
    // The rucksack's level (0..2, 8 item and 4 tool slots a level); the
    // held slot let go.
    virtual int32_t GetRucksackLevel() const { return 0; }
    virtual void ClearRucksackSelection() {}
    // The first item slot other than `excluded` that the item stacks onto
    // (never for a wrapped source), else the first empty one; -1 for none.
    virtual int32_t FindSlotForItem(int32_t /*item*/, int32_t /*variant*/, int32_t /*excluded*/,
                                    uint8_t /*wrapped*/) const
    {
        return -1;
    }
    // Puts n of the item into such slots, 9 a slot: the pieces that did
    // not fit; `destination` the last slot that took some (-1 none).
    virtual int32_t AddItemRecord(int32_t /*item*/, int32_t /*variant*/, int32_t n, int32_t /*excluded*/,
                                  uint8_t /*wrapped*/, int32_t& destination)
    {
        destination = -1;
        return n;
    }
    // The first tool slot other than `excluded` that holds the stackable
    // tool below 99, else the first empty one; -1 for none.
    virtual int32_t FindToolSlotForTool(int32_t /*tool*/, int32_t /*excluded*/) const { return -1; }
    // Puts n of the tool into such slots, 99 a slot, each marked 1 and the
    // equipped slot marked 0 again: the pieces that did not fit;
    // `destination` the last slot filled (-1 none).
    virtual int32_t AddToolSlot(int32_t /*tool*/, int32_t n, int32_t /*excluded*/, int32_t& destination)
    {
        destination = -1;
        return n;
    }
    // The player's proficiency of a tool kind (0 hoe .. 5 fishing rod),
    // and the tool of a family (base id) at the player's level.
    struct ToolSkillInfo {
        int32_t experience = 0;
        int32_t level = 0;
        int32_t pendingLevel = 0;
    };
    virtual ToolSkillInfo GetToolSkill(int32_t /*kind*/) const { return {}; }
    virtual int32_t GetLevelledToolId(int32_t family) const { return family; }
    // The container screens. An item's class (0 and 1 food, 2 goods) and
    // price; a rucksack slot's gift wrapping taken off; n of the item put
    // into the store's stacks, 999 a stack: the pieces that found no room,
    // `destination` the last stack that took some (-1 none).
    virtual int32_t GetItemClass(int32_t /*item*/) const { return 0; }
    virtual int32_t GetItemPrice(int32_t /*item*/) const { return 0; }
    virtual void ClearRucksackSlotGift(int32_t /*index*/) {}
    virtual int32_t PutStoreItem(HouseStore /*store*/, int32_t /*item*/, int32_t /*variant*/, int32_t n,
                                 int32_t& destination)
    {
        destination = -1;
        return n;
    }
    // The item's food kind: 0 eaten, 1 drunk, 2 neither.
    virtual int32_t GetItemFoodKind(int32_t /*item*/) const { return 2; }
    // Recomputes the wrapped flag of the item slot from its item.
    virtual void RefreshRucksackSlotFlag(int32_t /*index*/) {}
    // The item-table row's special flag: such goods are never wrapped.
    virtual bool IsItemSpecial(int32_t /*item*/) const { return false; }
    // One fresh piece of the item in the first empty item slot, its
    // wrapped flag computed: that slot, or -1 when none is empty.
    virtual int32_t PutWrappedRucksackItem(int32_t /*item*/, int32_t /*variant*/) { return -1; }

    // What the town map marks: a spot is a map id (573 none) and map pixels.
    struct TownMapSpot {
        int32_t map = 573;
        float x = 0.0f;
        float y = 0.0f;
    };
    // The player's flag A (the basket is owned) and where the basket lies.
    virtual bool IsBasketOwned() const { return false; }
    virtual TownMapSpot GetBasketSpot() const { return {}; }
    virtual TownMapSpot GetPlayerSpot() const { return {}; }
    // What the player carries above the head: its kind (0 item, 1 goods,
    // 2 dog, 3 animal, 4 basket) and the item of an item or goods.
    struct CarriedThing {
        bool empty = true;
        int32_t kind = 5;
        int32_t item = kNoItem;
    };
    virtual CarriedThing GetCarriedThing() const { return {}; }
    // The animal waiting to be delivered (the horse), when there is one.
    virtual std::optional<TownMapSpot> GetPendingAnimalSpot() const { return std::nullopt; }
    // A map object of the running field, when it exists.
    virtual std::optional<TownMapSpot> GetMapObjectSpot(int32_t /*index*/) const { return std::nullopt; }
    virtual bool RucksackHoldsItem(int32_t /*item*/) const { return false; }
    // The record's story bytes 0, 1 and 2 (the villa flags); 0 otherwise.
    virtual uint8_t GetStoryByte(int32_t /*index*/) const { return 0; }

    // The notebook. A row of the letter table (ids 0 to one below the
    // count) as its lists show it: the title is the text's first line with
    // its tags applied ("" for a row without text), the icon name the
    // texture of its book icon.
    struct NotebookLetter {
        int32_t id = 0;
        bool enabled = false;
        // Not counted as waiting mail.
        bool quiet = false;
        int32_t category = 0;
        int32_t icon = 0;
        int32_t value = 0;
        // A notebook text (the library's books) or mail, by category and id.
        bool book = false;
        bool mail = false;
        std::u16string title;
        std::string iconName;
    };
    virtual int32_t GetLetterCount() const { return 0; }
    virtual std::optional<NotebookLetter> GetNotebookLetter(int32_t /*id*/) const { return std::nullopt; }
    // A letter's text as display lines with their alignment (0 centre,
    // 1 left, 2 right); a notebook text padded to whole pages after the
    // first.
    struct NotebookLine {
        std::u16string text;
        int32_t align = 1;
    };
    virtual std::vector<NotebookLine> GetNotebookLines(int32_t /*id*/, int32_t /*linesPerPage*/) const { return {}; }
    // The mail flags: read, waiting (arrived, not read), the arrival
    // number and the notebook texts unlocked. Delivering and marking read
    // follow the record's own rules; the unlocks are cleared all at once.
    virtual bool IsLetterRead(int32_t /*id*/) const { return false; }
    virtual bool IsLetterWaiting(int32_t /*id*/) const { return false; }
    virtual int32_t GetLetterArrival(int32_t /*id*/) const { return 0; }
    virtual bool IsNotebookTextUnlocked(int32_t /*id*/) const { return false; }
    virtual void DeliverLetter(int32_t /*id*/) {}
    virtual void MarkLetterRead(int32_t /*id*/) {}
    virtual void ClearNotebookTextUnlocks() {}
    // The house's record player: absent without one. Slot i of the twenty
    // records: high byte owned, low byte new. Setting and granting follow
    // the record's own rules; indexes outside 0..19 are ignored.
    virtual bool HasRecordPlayer() const { return false; }
    virtual bool IsRecordSet() const { return false; }
    virtual uint16_t GetRecordSlot(int32_t /*record*/) const { return 0; }
    virtual void SetRecord(int32_t /*record*/) {}
    virtual void ClearRecord() {}
    virtual void GrantObtainedRecords() {}
    virtual void ClearRecordNew(int32_t /*record*/) {}
    virtual std::u16string GetRecordTitle(int32_t /*record*/) const { return {}; }
    virtual int32_t GetRecordMusic(int32_t /*record*/) const { return 0; }
    // The song the field's map manager chooses for the area now; -1
    // without a field.
    virtual int32_t GetAreaSong() const { return -1; }
    // The farm map: its icons' sources; the event-script table loaded
    // again from the archives (running scripts keep the old images).
    virtual FarmMapSources GetFarmMapSources() const { return {}; }
    virtual void ReloadScriptTable() {}
    // The kitchen. n of the dish handed to the player's map object, which
    // takes them only into empty hands, then the 3-D player's one update;
    // false when it did not take them. The record's all-dishes-cooked mark
    // (a script variable).
    virtual bool TakeDishesInHands(int32_t /*item*/, int32_t /*n*/) { return false; }
    virtual void SetAllDishesCookedMark(uint8_t /*value*/) {}
    virtual uint8_t GetAllDishesCookedMark() const { return 0; }
    // Whether a copy of the rucksack with taken[i] pieces out of slot i has
    // room for n of the item.
    virtual bool RucksackHasRoomAfter(int32_t /*item*/, int32_t /*n*/, const std::vector<int32_t>& /*taken*/) const
    {
        return false;
    }
    // The house containers and the shipping box. One store stack written whole (count 0 empties it; the variant is kept
    // only for items with qualities); a rucksack item slot copied field by
    // field and written back; stacks recorded as shipped today.
    struct RucksackSlotCopy {
        int32_t kind = 0;
        uint8_t wrapped = 0;
        uint16_t count = 0;
        int32_t item = 421;
        int32_t itemClass = 0;
        int32_t category = 0;
        uint8_t grade = 255;
        bool operator==(const RucksackSlotCopy&) const = default;
    };
    virtual void SetStoreStack(HouseStore /*store*/, int32_t /*index*/, const StockSlot& /*stack*/) {}
    virtual RucksackSlotCopy GetRucksackSlotCopy(int32_t /*index*/) const { return {}; }
    virtual void SetRucksackSlotCopy(int32_t /*index*/, const RucksackSlotCopy& /*slot*/) {}
    virtual void RecordShipmentList(const StockSlot* /*stacks*/, int32_t /*n*/) {}
    // The field scene's scripts: one started with its parameter (the map
    // freezes), and one frame of the script run for a screen that keeps
    // the field stopped. Nothing without a field scene.
    virtual void StartFieldScript(int32_t /*script*/, int32_t /*param*/) {}
    virtual void RunPendingFieldScripts() {}
    // The house tool box (72 slots). A slot by index; pieces taken out of
    // it; a slot emptied; the slot a tool goes to (a stackable one below
    // 999, else the first empty slot; -1 none); n of a tool put in, a new
    // slot taking at most 99 and a filled one up to 999: the pieces that
    // found no room, `destination` the last slot used (-1 none).
    virtual StockSlot GetToolBoxSlot(int32_t /*index*/) const { return {kNoTool, 0, -1}; }
    virtual void TakeToolBoxCount(int32_t /*index*/, int32_t /*n*/) {}
    virtual void EmptyToolBoxSlot(int32_t /*index*/) {}
    virtual int32_t FindToolBoxSlotForTool(int32_t /*tool*/) const { return -1; }
    virtual int32_t PutToolBoxTool(int32_t /*tool*/, int32_t n, int32_t& destination)
    {
        destination = -1;
        return n;
    }
    // The player record takes the rucksack slot marked in hand as the tool
    // in hand again: 0 done, 1 no such slot, 2 refused while an upgradable
    // tool is in hand.
    virtual int32_t ReselectToolInHand() { return 1; }

    // The minigame menus. The race medals, read within 0..99999, and set;
    // the medal exchange's marks of prizes 405 and 308; pieces of an item
    // in the rucksack; the farm stock's hoe flag.
    virtual int32_t GetHorseRaceMedals() const { return 0; }
    virtual void SetHorseRaceMedals(int32_t /*medals*/) {}
    enum class MedalPrizeMark : int32_t { Prize405, Prize308 };
    virtual bool GetMedalPrizeMark(MedalPrizeMark /*mark*/) const { return false; }
    virtual void SetMedalPrizeMark(MedalPrizeMark /*mark*/) {}
    virtual int32_t CountRucksackItem(int32_t /*item*/) const { return 0; }
    virtual bool GetFarmStockFlag() const { return false; }
    // An animal a contest may take: its place and what the lists show.
    enum class MenuAnimalSource : int32_t { CoopHens, BarnCows, BarnSheep, CoopRabbits, Pets };
    struct MenuAnimal {
        int32_t slot = 0;
        std::u16string name;
        // Old enough, grown, not expecting and not sheared, as its kind asks.
        bool eligible = false;
        // The hen's look, the cow's or sheep's type, the pet's character id.
        int32_t variant = 0;
        // Affection / 25, at most 10; the award mark.
        int32_t hearts = 0;
        bool award = false;
        std::string faceIcon;
        // A pet's status word (its throws today).
        uint32_t status = 0;
    };
    // The filled places of the source, in slot order.
    virtual std::vector<MenuAnimal> GetMenuAnimals(MenuAnimalSource /*source*/) const { return {}; }

    // The horse race's day: whether it is over (also for a damaged one),
    // the race to run, the special flag and the runners of that race.
    struct HorseRaceRunnerView {
        int32_t speed = 0;
        int32_t stamina = 0;
        int32_t horse = 0;
        int32_t odds = 0;
    };
    struct HorseRaceDayView {
        bool over = true;
        int32_t raceIndex = 3;
        bool special = false;
        std::array<HorseRaceRunnerView, 4> runners{};
    };
    virtual HorseRaceDayView GetHorseRaceDay() const { return {}; }
    virtual void MakeHorseRaceDay(bool /*special*/, int32_t /*selector*/) {}
    virtual void StartNextHorseRace(int32_t /*selector*/) {}
    // The day's flags: the race-start flag and the special race won.
    enum class HorseRaceFlag : int32_t { Started, SpecialWon };
    virtual bool GetHorseRaceFlag(HorseRaceFlag /*flag*/) const { return false; }
    virtual void SetHorseRaceFlag(HorseRaceFlag /*flag*/, bool /*on*/) {}
    // The player's horse waiting in the farm stock: fed days, affection
    // and name; its prize mark.
    struct RaceHorseView {
        bool present = false;
        uint32_t fedDays = 0;
        uint32_t affection = 0;
        std::u16string name;
    };
    virtual RaceHorseView GetRaceHorse() const { return {}; }
    virtual void SetRaceHorsePrize() {}
};

// Never null: the view that answers "none" while nothing is installed.
GameStateView* GetGameStateView();
// Null puts the answering-none view back. Not owned.
void SetGameStateView(GameStateView* view);
