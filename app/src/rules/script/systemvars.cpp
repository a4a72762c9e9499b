// The numbered script variables of the farm script player.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/field/cobjmng.h"
#include "rules/map/mapscene.h"
#include "rules/scenes/farmmain.h"
#include "rules/script/cplayerfarm.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/villagerschedule.h"

namespace FARMMAIN {

namespace {

// House flag numbers behind the variables.
constexpr int32_t kFlagF18 = 1;
constexpr int32_t kFlagRecordPlayer = 4;
constexpr int32_t kFlagF1C = 5;
constexpr int32_t kFlagF20 = 9;
constexpr int32_t kFlagF21 = 10;
constexpr int32_t kFlagF2C = 11;
constexpr int32_t kFlagF2D = 12;
constexpr int32_t kFlagF2E = 13;

// Villagers of variables 62..75 (stage 8) and 76..80 (second stage 4).
constexpr int32_t kStageEightVillagers[] = {19, 3, 12, 21, 25, 31, 2, 26, 7, 20, 23, 32, 29, 30};
// Indexed by id - 76 in GetSystemVar, so variable 78 asks about villager 7. The order is part of
// the script numbering and must not change.
constexpr int32_t kSecondStageFourVillagers[] = {2, 26, 7, 20, 23};
// Variable 58 counts only while one of these events is done.
constexpr uint32_t kEventDayVars[] = {351, 352, 353, 354, 355, 356, 357, 358, 359, 360, 361, 362, 584, 595, 606, 617};

constexpr uint32_t kHorseAwayA = 649;
constexpr uint32_t kHorseAwayB = 684;

int32_t Flag(const HouseState& house, int32_t flag) { return house.GetFlag(flag); }

// Scripts see signed 32-bit numbers, so an unsigned count above 2147483647 reads as negative:
// 4294967295 comes out as -1.
int32_t AsInt(uint32_t v) { return static_cast<int32_t>(v); }

// Day numbers count from 0 in the record and from 1 in the scripts; a
// saved value at the top of the range stays there.
int32_t PlusOne(int32_t v) { return v < std::numeric_limits<int32_t>::max() ? v + 1 : v; }

// Ids below 86 (but 17) and the few higher ones that are not event
// variables.
bool IsSystemId(uint32_t id)
{
    // Id 17 and the ids from 86 up that are not named here go to the event variables. An id added
    // here also needs a case in GetSystemVar, or it reads as 0.
    return (id <= 85 && id != 17) || id == 658 || id == 902 || id == 912 || id == 913 || id == 1023 || id == 1024;
}

// The year is kept in two parts. When low has reached kYearLowMax it restarts at 0 and carries one
// into high, which never goes above kYearHighMax.
void NextYear(int32_t& low, int32_t& high)
{
    if (low >= kYearLowMax) {
        low = 0;
        high = high >= kYearHighMax ? kYearHighMax : high + 1;
    } else {
        ++low;
    }
}

// Winter, a later value or a negative one all lead to spring. The year is not touched here, so a
// caller that arrives in spring has to call NextYear itself.
void NextSeason(int32_t& season) { season = season >= kWinter || season < 0 ? kSpring : season + 1; }

} // namespace

// Reads a variable by number: ids past the last one give 0, the rest are split by IsSystemId
// between values computed from the farm record and event states.
int32_t cPlayerFarm::GetVar(uint32_t id)
{
    if (id > EventVars::kLastId) {
        return 0;
    }
    return IsSystemId(id) ? GetSystemVar(id) : GetEventVar(id);
}

void cPlayerFarm::SetVar(uint32_t id, int32_t value)
{
    if (id > EventVars::kLastId) {
        return;
    }
    // Read before the write, because the setters may ignore or change the value. Writing 1 to a
    // relation event whose stage is already reached reads 2 before and 2 after, so no step is
    // taken; comparing with the written value would queue the event wrongly.
    const int32_t before = GetVar(id);
    if (IsSystemId(id)) {
        SetSystemVar(id, value);
    } else {
        SetEventVar(id, value);
    }
    if (id >= EventVars::kFirstStepId && id <= EventVars::kLastStepId && EventVars::HasEventStep(id)) {
        StepEventState(id, before, GetVar(id));
    }
}

// Computes the value afresh from the farm record on each call; nothing is cached. The id ranges
// are handled first because they index arrays, then the switch takes the single ids. Missing
// records (villager, child, horse) read as 0.
int32_t cPlayerFarm::GetSystemVar(uint32_t id) const
{
    const FarmMainData& d = *m_data;
    const CalendarRecord& cal = d.calendar;
    const PlayerRecord& player = d.player;
    const HouseState& house = d.farm.house;
    const VillagerTable& town = d.villagers;
    const ChildRecord* child = town.GetChildRecord();
    const AnimalRecord* horse = d.farm.GetHorse();

    if (id >= 36 && id <= 43) {
        return house.GetUtensil(static_cast<int32_t>(id - 36));
    }
    if (id >= 47 && id <= 51) {
        return d.farm.honeyTrees[id - 47].honey;
    }
    if (id >= 62 && id <= 75) {
        const RelationRecord* r = town.GetRelationRecord(kStageEightVillagers[id - 62]);
        // The days count only while the stage is exactly 8, so 0 can mean no record, another stage
        // or no days yet. Variable 64 is index 2, villager 12.
        return r != nullptr && r->GetStage() == 8 ? AsInt(r->GetStageBDays()) : 0;
    }
    if (id >= 76 && id <= 80) {
        const RelationRecord* r = town.GetRelationRecord(kSecondStageFourVillagers[id - 76]);
        return r != nullptr && r->GetStageB() == 4 ? AsInt(r->GetStageBDays()) : 0;
    }
    switch (id) {
    case 0:
        return cal.GetYear();
    case 1:
        return cal.season;
    case 2:
        return PlusOne(cal.day);
    case 3:
        return cal.hour;
    case 4:
        return cal.minute;
    case 5:
        return cal.GetWeekday();
    case 6:
        return d.weatherToday;
    case 7:
        return d.weatherTomorrow;
    case 8:
        return player.birthday.season;
    case 9:
        return PlusOne(player.birthday.day);
    case 10:
        return player.GetStamina();
    case 11:
        return player.GetMaxStamina();
    case 12:
        return player.GetFatiguePercent();
    case 13:
        return player.gender;
    case 14:
        return player.faceType;
    case 15:
        return player.bodyType;
    case 16:
        return player.GetFatigueHalving() != 0 ? 1 : 0;
    case 18:
        return house.GetLevel();
    case 19:
        return AsInt(d.farm.coop.GetLevel());
    case 20:
        return AsInt(d.farm.barn.GetLevel());
    case 21:
        return d.GetByte0();
    case 22:
        return d.GetByte1();
    case 23:
        return d.GetByte2();
    case 24:
        return Flag(house, kFlagF18);
    case 25:
        return house.GetRefrigeratorLevel() != 0 ? 1 : 0;
    case 26:
        return house.GetShelfLevel() != 0 ? 1 : 0;
    case 27:
        return house.kitchen;
    case 28:
        return Flag(house, kFlagF20);
    case 29:
        return Flag(house, kFlagF1C);
    case 30:
        return Flag(house, kFlagF2C);
    case 31:
        return Flag(house, kFlagF2D);
    case 32:
        return Flag(house, kFlagF21);
    case 33:
        // Reduced to 0 or 1, while the flags around it are returned as stored.
        return Flag(house, kFlagRecordPlayer) != 0 ? 1 : 0;
    case 34:
        return Flag(house, kFlagF2E);
    case 35:
        return house.GetDisplayedItem();
    case 44:
        return AsInt(d.farm.GetStock());
    case 45:
        return AsInt(d.farm.barn.GetFeedStock());
    case 46:
        return AsInt(d.farm.coop.GetFeedStock());
    case 52:
        return player.rucksack.GetLevel();
    case 53:
        return AsInt(player.GetStepCount());
    case 54:
        return child != nullptr ? AsInt(child->GetAgeDays()) : 0;
    case 55:
        return child != nullptr ? child->GetVariant() : 0;
    case 56:
        return child != nullptr ? child->GetBirthday().season : 0;
    case 57:
        return child != nullptr ? PlusOne(child->GetBirthday().day) : 0;
    case 58:
        for (uint32_t var : kEventDayVars) {
            if (GetEventVar(var) == 2) {
                return AsInt(town.eventDays);
            }
        }
        return 0;
    case 59:
        return town.GetDate().season;
    case 60:
        return PlusOne(town.GetDate().day);
    case 61:
        return town.householdSwitch;
    case 81: {
        // The usable entries follow this record's house, not the live one.
        const int usable = std::min(2 * house.GetLevel() + 1, LevelledList::kEntryCount);
        // House level 1 makes 2 * 1 + 1 = 3 entries usable, and the list's size is the upper
        // limit. A dog in an entry beyond that is not counted, even if present.
        int n = 0;
        for (int i = 0; i < usable; ++i) {
            const DogEntry& e = d.dogs.entries[static_cast<std::size_t>(i)];
            n += e.present != 0 && e.dog.IsAgeAtLeast60() ? 1 : 0;
        }
        return n;
    }
    case 82:
        return 1;
    case 83:
        return horse != nullptr ? 1 : 0;
    case 84:
        return horse != nullptr && horse->GetAge() >= 90 ? 1 : 0;
    case 85:
        return horse != nullptr ? AsInt(horse->GetAffection()) : 0;
    case 658: {
        // The noted item belongs to the running farm scene's own player. A different cPlayerFarm,
        // or a call without a scene, reads kItemNone.
        FarmMain* main = FarmMain::GetInstance();
        return main != nullptr && &main->GetPlayer() == this ? main->GetNotedItem() : kItemNone;
    }
    case 902:
        return town.GetScriptValue();
    case 912:
        return d.recipes.GetCookFlag();
    case 913:
        return d.money.full;
    case 1023:
        return player.GetCounterA();
    case 1024:
        return player.GetCounterB();
    default:
        return 0;
    }
}

// The store is changed by differences, so the wanted total is turned into an add or a take: with
// 30 in stock and value 12, d is -18 and 18 are taken. The subtraction is done in 64 bits so it
// cannot overflow, and the clamp keeps the cast to 32 bits from wrapping.
template <typename Store> void cPlayerFarm::SetStockTo(Store& store, int32_t value)
{
    constexpr int64_t kMax = std::numeric_limits<uint32_t>::max();
    const int64_t d = int64_t{value} - int64_t{store.GetFeedStock()};
    if (d >= 0) {
        store.AddFeedStock(static_cast<uint32_t>(std::min(d, kMax)));
    } else {
        store.TakeFeedStock(static_cast<uint32_t>(std::min(-d, kMax)));
    }
}

// Only some system variables can be written; a write to another one, such as the hour (3), is
// dropped silently. Variables 34, 912 and 913 are set by any write, whatever the value.
void cPlayerFarm::SetSystemVar(uint32_t id, int32_t value)
{
    FarmMainData& d = *m_data;
    HouseState& house = d.farm.house;
    if (id >= 47 && id <= 51) {
        HoneyTreeSlot& tree = d.farm.honeyTrees[id - 47];
        // Scripts can only empty a tree: a value other than 0 is ignored. The object on the map is
        // hidden just when honey was really removed, and the record changes even if no object
        // manager exists.
        if (value == 0 && tree.honey != 0) {
            tree.honey = 0;
            if (CObjMng* mng = CObjMng::GetInstance()) {
                mng->SetHoneyVisible(static_cast<int>(id - 47), false);
            }
        }
        return;
    }
    switch (id) {
    case 32:
        // A one-way switch: writing 0 leaves the flag as it is.
        if (value != 0 && house.GetFlag(kFlagF21) == 0) {
            house.SetFlag(kFlagF21);
        }
        break;
    case 34:
        house.SetFlag(kFlagF2E);
        if (m_mapScene != nullptr) {
            m_mapScene->RefreshHouse();
        }
        break;
    case 35:
        house.SetDisplayedItem(value);
        // The record is updated first so that the refreshed house shows the new item. Without a
        // map scene only the record changes.
        if (m_mapScene != nullptr) {
            m_mapScene->RefreshHouse();
        }
        break;
    case 44:
        // The sign is tested before the cast, since a negative value would turn into a huge
        // unsigned one. With a stock of 50, value 70 adds 20, value 20 takes 30 and a negative
        // value takes all 50.
        if (value >= 0 && static_cast<uint32_t>(value) >= d.farm.GetStock()) {
            d.farm.AddStock(static_cast<uint32_t>(value) - d.farm.GetStock());
        } else {
            d.farm.TakeStock(value < 0 ? d.farm.GetStock() : d.farm.GetStock() - static_cast<uint32_t>(value));
        }
        break;
    case 45:
        SetStockTo(d.farm.barn, value);
        break;
    case 46:
        SetStockTo(d.farm.coop, value);
        break;
    case 55: {
        ChildRecord* child = d.villagers.GetChildRecord();
        // The variant can be set once, from 0, and is not cleared from here. The written number
        // itself is not stored.
        if (value != 0 && child != nullptr && child->GetVariant() == 0) {
            child->SetVariant();
        }
        break;
    }
    case 61:
        d.villagers.householdSwitch = value != 0 ? 1 : 0;
        break;
    case 902:
        d.villagers.SetScriptValue(value);
        break;
    case 912:
        d.recipes.SetCookFlag(1);
        break;
    case 913:
        d.money.full = 1;
        break;
    default:
        // Read-only, or not kept yet (44).
        break;
    }
}

// Relation events are looked up first because their state is derived from the villager's stage and
// has no slot. Other ids are read from block A or B; an id without a slot, or an index past the
// block's end, gives 0.
int32_t cPlayerFarm::GetEventVar(uint32_t id) const
{
    if (const auto rel = EventVars::RelationEventOf(id)) {
        return GetRelationEventState(id, rel->villager, rel->stage, rel->kind);
    }
    const auto slot = EventVars::SlotOf(id);
    if (!slot) {
        return 0;
    }
    const EventRecord& ev = m_data->events;
    if (slot->block == EventVars::Block::A) {
        return slot->index < ev.slotsA.size() ? ev.slotsA[slot->index] : 0;
    }
    return slot->index < ev.slotsB.size() ? ev.slotsB[slot->index] : 0;
}

// Stores an event state and then runs the map effects tied to a few ids. Relation events and ids
// without a usable slot return early, so the switch below is not reached for them.
void cPlayerFarm::SetEventVar(uint32_t id, int32_t value)
{
    if (const auto rel = EventVars::RelationEventOf(id)) {
        SetRelationEventState(id, rel->villager, value, rel->stage, rel->kind);
        return;
    }
    const auto slot = EventVars::SlotOf(id);
    if (!slot) {
        return;
    }
    EventRecord& ev = m_data->events;
    if (slot->block == EventVars::Block::A) {
        if (slot->index >= ev.slotsA.size()) {
            return;
        }
        ev.slotsA[slot->index] = value;
    } else {
        if (slot->index >= ev.slotsB.size()) {
            return;
        }
        ev.slotsB[slot->index] = value;
    }

    // These effects follow the written value and not a change of it, so writing the same value
    // twice runs them twice.
    switch (id) {
    case kHorseAwayA:
    case kHorseAwayB:
        if (m_mapScene != nullptr) {
            // Nonzero takes the animal off the map and 0 puts one back. The slot above is already
            // written by then, with or without a scene.
            if (value != 0) {
                m_mapScene->RemoveAnimal(0, 0);
            } else {
                m_mapScene->PlaceNewAnimal(0);
            }
        }
        break;
    case 651:
    case 686:
        if (value != 0) {
            MarkAwayAnimal(0);
        }
        break;
    case 662:
        if (value != 0) {
            MarkAwayAnimal(4);
        }
        break;
    case 666:
        if (value != 0) {
            MarkAwayAnimal(3);
        }
        break;
    case 670:
        if (value != 0) {
            MarkAwayAnimal(1);
        }
        break;
    case 690:
        if (value != 0) {
            // Kind 2 is preferred, and kind 5 is used when the scene has no new animal of kind 2.
            // Without a scene the choice does not matter, as MarkAwayAnimal then returns at once.
            MarkAwayAnimal(m_mapScene != nullptr && m_mapScene->GetNewAnimalIndex(2) < 0 ? 5 : 2);
        }
        break;
    default:
        break;
    }
}

// Asks the map scene for the index of the new animal of this kind and sets the prize mark on its
// record. Does nothing without a scene, an index or a record.
void cPlayerFarm::MarkAwayAnimal(int32_t kind)
{
    if (m_mapScene == nullptr) {
        return;
    }
    // No animal is away: the horse's record would otherwise be found
    // whatever the index.
    const int32_t index = m_mapScene->GetNewAnimalIndex(kind);
    if (index < 0) {
        return;
    }
    if (AnimalRecord* animal = GetAnimalRecord(kind, index)) {
        animal->SetPrize(1);
    }
}

// The state is 1 while the event is current, else 2 if the stage has been reached and 0 if not. At
// stage 3, an event for stage 3 reads 2 and one for stage 4 reads 0. The current event is tested
// first, so it reads 1 whatever the stage.
int32_t cPlayerFarm::GetRelationEventState(uint32_t id, int32_t villager, uint32_t stage,
                                           EventVars::StageKind kind) const
{
    if (m_data->events.IsCurrentEvent(id)) {
        return 1;
    }
    const RelationRecord* r = m_data->villagers.GetRelationRecord(villager);
    if (r == nullptr) {
        return 0;
    }
    const uint32_t current = kind == EventVars::StageKind::Stage ? r->GetStage() : r->GetStageB();
    return current >= stage ? 2 : 0;
}

// Writing 0 only ends the current event and leaves the stage, so the state may still read 2
// afterwards. Writing 1 is ignored once the stage is reached, and values other than 0, 1 and 2 do
// nothing.
void cPlayerFarm::SetRelationEventState(uint32_t id, int32_t villager, int32_t value, uint32_t stage,
                                        EventVars::StageKind kind)
{
    RelationRecord* r = m_data->villagers.GetRelationRecord(villager);
    if (r == nullptr) {
        return;
    }
    EventRecord& ev = m_data->events;
    const bool main = kind == EventVars::StageKind::Stage;
    // A lambda and not a stored number, because the loop below has to see the stage rise.
    auto current = [&] { return main ? r->GetStage() : r->GetStageB(); };
    switch (value) {
    case 0:
        if (ev.IsCurrentEvent(id)) {
            ev.ClearCurrentEvent();
        }
        break;
    case 1:
        if (current() < stage) {
            ev.SetCurrentEvent(id);
        }
        break;
    case 2: {
        // Bounded: a stage stops rising at its maximum.
        for (uint32_t guard = 0; current() < stage && guard <= RelationRecord::kMaxStage; ++guard) {
            if (main) {
                r->RaiseStage();
            } else {
                r->RaiseStageB();
            }
        }
        // Without this the state would go on reading 1, since the current event is tested before
        // the stage.
        if (ev.IsCurrentEvent(id)) {
            ev.ClearCurrentEvent();
        }
        // Tests the stage held now, so a write of 2 for a villager already at stage 8 chooses the
        // date again.
        if (main && r->GetStage() == 8) {
            FixStoredDate(villager);
        }
        break;
    }
    default:
        break;
    }
}

// Stores the first free day at least a week from today, skipping both birthdays and the calendar's
// event days. Days count from 0 here: from the last day of autumn, adding 7 and taking off the
// season's length gives day 6 of winter.
void cPlayerFarm::FixStoredDate(int32_t villager)
{
    const CalendarRecord& cal = m_data->calendar;
    // A saved season or day out of range is taken as the nearest real one.
    int32_t season = std::clamp(cal.season, int32_t{kSpring}, int32_t{kWinter});
    int32_t day = std::clamp(cal.day, 0, kDaysPerSeason - 1) + 7;
    if (day >= kDaysPerSeason) {
        day -= kDaysPerSeason;
        NextSeason(season);
    }
    int32_t low = cal.yearLow;
    int32_t high = cal.yearHigh;
    // Today's day is at least 0, so day + 7 can be 6 or less only after the wrap above. A spring
    // date in that range therefore lies in the next year.
    if (season == kSpring && day >= 0 && day <= 6) {
        NextYear(low, high);
    }
    const SeasonDay playerBirthday = m_data->player.GetBirthday();
    const SeasonDay villagerBirthday = m_data->villagers.GetBirthday(villager, playerBirthday);
    // Compares season and day only, as birthdays return each year.
    auto blocked = [&](const SeasonDay& at) {
        return (at.season == playerBirthday.season && at.day == playerBirthday.day) ||
               (at.season == villagerBirthday.season && at.day == villagerBirthday.day) || Calendar::IsEventDay(at);
    };
    // A whole year of blocked days cannot happen; the bound keeps odd saved
    // dates from looping.
    for (int guard = 0; guard < kSeasonCount * kDaysPerSeason && blocked({season, day}); ++guard) {
        // The search can cross a season or year end too, so it carries in the same way as above,
        // one day at a time.
        if (++day >= kDaysPerSeason) {
            day = 0;
            NextSeason(season);
            if (season == kSpring) {
                NextYear(low, high);
            }
        }
    }
    m_data->villagers.SetDate({low, high, season, day});
}

// Keeps the pending list in step with an event's state, given the readings from before and after a
// write. State 1 queues the event, 0 and 2 take it off, and other states leave the list alone.
void cPlayerFarm::StepEventState(uint32_t id, int32_t before, int32_t after)
{
    if (after == before) {
        return;
    }
    EventRecord& ev = m_data->events;
    if (after == 0 || after == 2) {
        ev.RemovePending(id);
    } else if (after == 1) {
        // Open windows are closed before the event is queued. Without a scene the event is still
        // queued.
        if (m_mapScene != nullptr) {
            m_mapScene->CloseWindows();
        }
        ev.AddPending(id);
    }
}

} // namespace FARMMAIN
