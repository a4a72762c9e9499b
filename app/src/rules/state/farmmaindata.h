#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "rules/state/calendar.h"
#include "rules/state/countdown.h"
#include "rules/state/eventrecord.h"
#include "rules/state/farmmoney.h"
#include "rules/state/farmstock.h"
#include "rules/state/fishbook.h"
#include "rules/state/itemtable.h"
#include "rules/state/foragespawns.h"
#include "rules/state/frisbeerivals.h"
#include "rules/state/levelledlist.h"
#include "rules/state/minefloor.h"
#include "rules/state/noneids.h"
#include "rules/state/placedrecord.h"
#include "rules/state/playerrecord.h"
#include "rules/state/recipebook.h"
#include "rules/state/sceneryflags.h"
#include "rules/state/storedname.h"
#include "rules/state/straydog.h"
#include "rules/state/toolupgraderecord.h"
#include "rules/state/villagertable.h"

namespace FARMMAIN {

struct BallPosition {
    int32_t mapId = kMapNone;
    int32_t x = 0;
    int32_t y = 0;
};

// A wild animal waiting to be shown on its map; kind 0 is empty. Not
// saved: a new game and every load start empty, and no rule fills them.
struct WildSpawnSlot {
    int32_t kind = 0;
    int32_t direction = 0;
    int16_t x = 0;
    int16_t y = 0;
    // Cicadas only: a negative spot is chosen at random; 255 no next spot.
    int8_t cicadaSpot = -1;
    uint8_t cicadaNextSpot = 255;
};

// The minigames whose best scores the record keeps, in field order.
enum MinigameScore : int {
    kScoreDwarfHarvest = 0,
    kScoreDwarfBreeding = 1,
    kScoreDwarfWatering = 2,
};

// The whole simulated game in one plain record: no base class, no virtual
// operations, copied by value (the containers inside some sub-records are
// copied with it). A default-built record holds the values every
// constructor starts from.
struct FarmMainData {
    static constexpr int32_t kMaxScore = 99;
    static constexpr int32_t kFreshRecordValue = 46;
    // The all-records flag follows the twenty record unlock flags.
    static constexpr int kRecordCount = 20;
    static constexpr int kAllRecordsFlag = 20;

    std::array<uint8_t, 4> storyFlags{};
    uint8_t dayFlag = 0;
    std::array<uint32_t, 3> minigameBest{};
    std::array<int32_t, 3> minigameValue{kFreshRecordValue, kFreshRecordValue, kFreshRecordValue};
    uint8_t jobFinished = 0;
    // Set for maps 19 and 40 by the map manager; cleared every rollover.
    std::array<uint8_t, 2> dailyMapMarks{};
    int32_t weatherToday = kWeatherSunny;
    int32_t weatherTomorrow = kWeatherSunny;
    CalendarRecord calendar;
    FarmStock farm;
    FarmMoney money;
    PlayerRecord player;
    LevelledList dogs;
    PlacedRecord basket;
    BallPosition ball;
    VillagerTable villagers;
    EventRecord events;
    // Sent with the link-cable trade data, which never runs here.
    uint32_t linkId = 0;
    int32_t linkPartnerId = 0;
    // 69 bits in three groups of 23, from the lowest bit of the first byte.
    std::array<uint8_t, 13> linkTradeFlags{};
    std::array<StoredName, 3> storedNames{};
    // Swaps walking and running of the rule layer's player object.
    int32_t runOption = 0;
    uint8_t fieldSwitch = 1;
    // Let the message window show the speaker's face and name.
    uint8_t faceSwitch = 1;
    uint8_t nameSwitch = 1;
    RecipeBook recipes;
    // The race day (rules/state/horseracefield.h): the race to run next,
    // 0..2, or 3 when the day is over; the race medals. Then the medal
    // exchange's marks of prizes 405 and 308.
    int32_t horseRaceValue = 3;
    int32_t medalCount = 0;
    uint8_t MedalPrize405Flag = 0;
    uint8_t MedalPrize308Flag = 0;
    // Three of the stamina sources the medal exchange counts: word A (a
    // source when 2) and flags B and C (sources when non-zero). No save
    // layout holds them, so a loaded game starts them clear.
    uint32_t staminaSourceA = 0;
    struct StaminaSourceFlags {
        uint32_t b = 0;
        uint32_t c = 0;
    };
    StaminaSourceFlags staminaSourceFlags;
    FrisbeeRivalTable frisbeeRivals{};
    Countdown countdown;
    FishBook fishBook;
    MineFloor mine;
    ToolUpgradeRecord toolUpgrades;
    // The items the player has collected; cleared with a new game.
    CollectionSet collection;
    std::array<int32_t, 3> spareInts{};
    // While set, the field menu stays shut, tools earn no experience,
    // stamina and fatigue hold, the clock stops and its window stays hidden.
    uint8_t eventLock = 0;
    // Whether the field may show its clock window; not saved.
    bool clockWindowEnabled = true;
    // The next shipment is paid twice.
    uint8_t doubleShipment = 0;
    ForageSpawns forage;
    SceneryFlags scenery;
    static constexpr int kDoorCount = 15;
    uint16_t doorMask = 0;
    StrayDog strayDog;
    static constexpr int kWildSpawnSlotCount = 3;
    std::array<WildSpawnSlot, kWildSpawnSlotCount> wildSpawns{};
    std::array<int32_t, 14> reservedInts{};
    // Five bytes, then the record unlock flags and the all-records flag.
    std::array<uint8_t, 26> recordUnlock{};

    // Story flags 0..3: one-way flags of the event scripts.
    uint8_t GetByte0() const { return storyFlags[0]; }
    uint8_t GetByte1() const { return storyFlags[1]; }
    uint8_t GetByte2() const { return storyFlags[2]; }
    uint8_t GetByte3() const { return storyFlags[3]; }
    // Stores 1 in story flag i; other indexes are ignored.
    void SetStoryFlag(int i);
    void SetDayFlag() { dayFlag = 1; }
    // Door mask: bit i set while door i (0..14) stands open; not saved.
    // Every other index reads closed and changes no bit; both calls also
    // reach the field's main model.
    bool IsDoorClosed(int i) const { return i < 0 || i >= kDoorCount || (doorMask & (1u << i)) == 0; }
    void OpenDoor(int i);
    void CloseDoor(int i);
    uint8_t GetJobFinished() const { return jobFinished; }

    // Best score and its record value of a minigame; 0 for other indexes.
    uint32_t GetMinigameBest(int game) const;
    int32_t GetMinigameValue(int game) const;
    // The score is clamped to 99; a new best stores it with `value` and
    // returns true.
    bool OfferHarvestScore(uint32_t score, int32_t value) { return OfferScore(kScoreDwarfHarvest, score, value); }
    bool OfferBreedingScore(uint32_t score, int32_t value) { return OfferScore(kScoreDwarfBreeding, score, value); }
    bool OfferWateringScore(uint32_t score, int32_t value) { return OfferScore(kScoreDwarfWatering, score, value); }

    // Unlock byte of record i (0..19, 20 the all-records flag); other
    // indexes read 0 and change nothing.
    uint8_t GetRecordUnlock(int i) const;
    void SetRecordUnlock(int i, uint8_t value);

    // Called by the 3-D layer; does nothing.
    void EmptyHook() const {}

    // Dog entry i of the levelled list: present and below 2 x this record's
    // house level + 1 (null otherwise).
    bool HasLevelledListEntry(int i) const { return GetAnimalListEntry(i) != nullptr; }
    const AnimalRecord* GetAnimalListEntry(int i) const;
    AnimalRecord* GetAnimalListEntry(int i);
    // The cooking-table row of the n-th (from 0) learned recipe the record
    // counts; -1 when there are fewer.
    static int32_t GetLearnedRecipeRow(int n);
    // Where villagers and dwarfs meet the player on the farm.
    struct MapPoint {
        int32_t x = 0;
        int32_t y = 0;
    };
    MapPoint GetFarmMeetingPoint() const { return {120, farm.coop.GetLevel() != 0 ? 176 : 186}; }

    // A new game: the farm and the player named, the player's birthday,
    // the field laid out (eased when the play data's rules-mode option is
    // 0). The dog's name is taken and not kept.
    static FarmMainData NewGame(std::u16string_view farmName, std::u16string_view playerName, SeasonDay birthday,
                                std::u16string_view dogName);
    // The blank record a save slot holds before anything is saved.
    static FarmMainData FromSave();
    // The live record of a loaded game, from a saved one; the link
    // identity, partner and trade flags, stored names, handheld options,
    // countdown, stray dog and wild spawn slots start afresh.
    static FarmMainData CopyForPlay(const FarmMainData& saved);
    // The rule layer's own save slots in the handheld save memory (see
    // savememory.h): a load gives a blank record named "ロード失敗" unless
    // the slot checks, and both report 0 or an error status.
    static FarmMainData LoadFromSaveMemory(uint32_t sram, uint32_t offset, uint32_t& status);
    static uint32_t SaveToSaveMemory(const FarmMainData& data, uint32_t sram, uint32_t offset);
    // Every field of `saved`; each fixed-width name is copied by its text
    // and widened again. A copy onto itself changes nothing.
    void CopyPlayRecord(const FarmMainData& saved);

    // The day rollover: tomorrow's weather, the night of the farm, the
    // player, the animals and the villagers, finished jobs, the ledger.
    void AdvanceDay();

    // Pays the day's shipments of the item log into the money record;
    // true when they had a value.
    bool PayShipment();

private:
    bool OfferScore(int game, uint32_t score, int32_t value);

public:
    // Carried unchanged by the save file; no rule reads it.
    uint32_t savedValue = 0;
    // The race day's twelve horses (0..39; race r runs slots 4r..4r + 3 lane
    // by lane) and the current race's runners {speed 0..250, stamina, horse,
    // odds per ticket}; its flags: special day, race started, special won.
    struct RaceEntry { uint8_t a = 0; uint8_t b = 0; uint8_t c = 0; int16_t d = 0; };
    std::array<uint8_t, 12> raceBytes{};
    std::array<RaceEntry, 4> raceEntries{};
    std::array<uint8_t, 3> raceFlags{};
};

} // namespace FARMMAIN
