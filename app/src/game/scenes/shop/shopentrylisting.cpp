// The shops' unlock condition of a shop row: seasons, records, ownership and courtship.
#include <array>

#include "game/scenes/shop/cshopbasescene.h"
#include "ui/crmenudata.h"
#include "ui/gamestate/animalhouseview.h"
#include "ui/gamestate/calendarletterview.h"
#include "ui/gamestate/fieldview.h"
#include "ui/gamestate/houseview.h"
#include "ui/gamestate/playerview.h"
#include "ui/gamestate/recordsview.h"
#include "ui/gamestate/rucksackview.h"
#include "ui/gamestate/toolview.h"
#include "ui/gamestate/villagerview.h"
#include "ui/stockqueries.h"

namespace {

// Season numbers as GetCalendarSeason returns them; the unlock codes compare against these.
constexpr int32_t kSpring = 0;
constexpr int32_t kSummer = 1;
constexpr int32_t kAutumn = 2;
constexpr int32_t kWinter = 3;
// Tool id of the proposal item. CanOfferProposalItem looks for it in hand, in the rucksack and in
// the tool box.
constexpr int32_t kProposalTool = 86;

// The villagers who may be courted, each with the script variable that
// must be 2 (-1: none), in the order they are asked.
struct Candidate {
    // Id passed to the relation queries of VillagerView.
    int32_t villager;
    // Tested for -1 before it is cast to an unsigned variable number, so -1 is not used for a
    // lookup.
    int32_t var;
};
constexpr std::array<Candidate, 16> kCandidates{{{3, 118},
                                                 {12, 168},
                                                 {19, 93},
                                                 {21, 191},
                                                 {25, 144},
                                                 {31, -1},
                                                 {2, 106},
                                                 {23, 157},
                                                 {20, 204},
                                                 {26, 131},
                                                 {7, 180},
                                                 {32, -1},
                                                 {29, -1},
                                                 {30, -1},
                                                 {37, 229},
                                                 {38, 215}}};
// Lowest relation points that qualify; exactly 50000 is enough.
constexpr uint32_t kCandidatePoints = 50000;
// The second relation stage must still be below this: 3 qualifies, 4 does not.
constexpr uint32_t kCandidateStageB = 4;

// The script variables that reach 2 once a marriage was arranged.
constexpr std::array<uint32_t, 16> kMarriageVars{108, 133, 159, 182, 206, 589, 611, 600,
                                                 95,  120, 146, 170, 193, 217, 231, 578};

// The chained day tally each of the codes 90..96 waits for.
constexpr std::array<int32_t, 7> kTallyOfCode{3, 2, 1, 6, 7, 5, 4};

// Needs both a record of the item and a recorded count of at least `count`; equality passes.
bool Recorded(int32_t item, uint32_t count)
{
    const RecordsView& view = *GetRecordsView();
    return view.IsItemRecorded(item) && view.GetItemRecordedCount(item) >= count;
}

// Tests three consecutive item ids, each against a count of 100. With first = 5 it asks for items
// 5, 6 and 7, and one of them at 99 fails the whole test.
bool RecordedThree(int32_t first)
{
    return Recorded(first, 100) && Recorded(first + 1, 100) && Recorded(first + 2, 100);
}

bool Owns(int32_t item, uint32_t count) { return GetItemCountById(true, item, false, nullptr, 0) >= count; }

// One variable at exactly 2 is enough; other values, higher ones included, do not count. It reads
// the field view without checking for a record, which IsShopEntryListed has done before it gets
// here.
bool AnyMarriageVarIs2()
{
    for (const uint32_t var : kMarriageVars) {
        if (GetFieldView()->GetScriptVar(var) == 2) return true;
    }
    return false;
}

// True only in spring and summer of year 1. Codes 22 and 23 negate it, so their goods can appear
// from autumn of year 1 on, and in every season of later years.
bool IsFirstSpringOrSummer(const CalendarLetterView& view)
{
    return view.GetCalendarYear() == 1 && (view.GetCalendarSeason() == kSpring || view.GetCalendarSeason() == kSummer);
}

} // namespace

// Passes through three gates: the player has neither spouse nor fiancé(e), does not already hold
// the item, and at least one candidate meets all the courtship conditions. Unlock code 13 rests on
// this result alone.
bool CanOfferProposalItem()
{
    if (!GetFieldView()->HasRecord()) return false;
    const VillagerView& villagers = *GetVillagerView();
    if (villagers.FindMarriedPartner() != 0 || villagers.FindEngagedPartner() != 0) return false;
    // The three places are asked separately. The two searches report a hit as an index of 0 or
    // more, so index 0 must count as held.
    const ToolView* tools = GetToolView();
    if (tools->GetEquippedToolId() == kProposalTool || tools->FindRucksackToolIndex(kProposalTool) >= 0 ||
        tools->FindToolBoxTool(kProposalTool) >= 0) {
        return false;
    }
    // The first candidate to pass ends the search, so the table's order affects only how soon the
    // answer comes. For villager 3 this means a relation record, 50000 points or more, a second
    // stage of 3 or less, and script variable 118 at 2; villager 31 needs no variable.
    for (const Candidate& c : kCandidates) {
        if (!villagers.HasRelationRecord(c.villager)) continue;
        if (villagers.GetRelationPoints(c.villager) < kCandidatePoints) continue;
        if (villagers.GetRelationSecondStage(c.villager) >= kCandidateStageB) continue;
        if (c.var == -1 || GetFieldView()->GetScriptVar(static_cast<uint32_t>(c.var)) == 2) return true;
    }
    return false;
}

// Turns the row's unlock code into a yes or no against the current game state. Codes without a
// condition are listed, so a new code must get its own case or range here, or its goods appear
// from the start. The ranges are handled before the switch, which takes the single codes.
bool IsShopEntryListed(const ShopParamRow& row)
{
    const FieldView& field = *GetFieldView();
    if (!field.HasRecord()) return false;
    // An unfilled slot would list as a nameless free entry.
    if (!row.filled) return false;
    const int32_t code = row.Word(ShopParamRow::kUnlock);
    const CalendarLetterView& calendar = *GetCalendarLetterView();
    const int32_t season = calendar.GetCalendarSeason();
    const int32_t year = calendar.GetCalendarYear();
    if (code < 0 || code > 112) return true;
    // This whole block carries no condition, so the codes are listed without reaching the switch.
    if (code >= 34 && code <= 87) return true;
    const RecordsView& records = *GetRecordsView();
    const HouseView& house = *GetHouseView();
    // The range check keeps the table index within 0..6. Code 90 reads tally 3 and code 96 reads
    // tally 4; each needs 10 or more.
    if (code >= 90 && code <= 96) {
        return records.GetFarmDayTally(kTallyOfCode[static_cast<std::size_t>(code - 90)]) >= 10;
    }
    // One more week of kitchen days per code: 99 needs 7 days, 100 needs 14, and 108 needs 70.
    if (code >= 99 && code <= 108) return records.GetFarmKitchenDays() >= 7 * (code - 98);
    switch (code) {
    case 2:
    case 27: return season == kSpring;
    case 3:
    case 28: return season == kSummer;
    case 4:
    case 26: return season == kAutumn;
    case 29: return season == kWinter;
    case 12: return season != kWinter;
    case 5: return house.GetHouseLevel() >= 1;
    case 8:
    case 109: return house.GetHouseLevel() >= 2;
    case 6: return GetAnimalHouseView()->GetAnimalHouseLevel(AnimalHouse::Coop) >= 1;
    case 7: return GetAnimalHouseView()->GetAnimalHouseLevel(AnimalHouse::Barn) >= 1;
    // Codes 9 to 11 pair a season with its three recorded items: 0..2 in spring, 5..7 in summer
    // and 10..12 in autumn.
    case 9: return season == kSpring && RecordedThree(0);
    case 10: return season == kSummer && RecordedThree(5);
    case 11: return season == kAutumn && RecordedThree(10);
    case 13: return CanOfferProposalItem();
    case 14: return GetRucksackView()->GetRucksackDays() >= 7;
    case 15: return Owns(372, 999);
    case 16: return records.GetFarmDayCounter(0) >= 3;
    case 17: return AnyMarriageVarIs2() && records.GetFarmDayCounter(1) >= 3;
    case 19: return records.GetFarmDayCounter(2) >= 3;
    case 20: return Recorded(75, 50);
    case 21: return Recorded(76, 50);
    case 22: return !GetPlayerView()->IsBallOwned() && !IsFirstSpringOrSummer(calendar);
    case 23: return !Owns(378, 1) && !IsFirstSpringOrSummer(calendar);
    case 24: return house.IsStoreBuilt(HouseStore::Shelf);
    // This code keeps a row off the list whatever the game state.
    case 25: return false;
    case 30: return year >= 2;
    // Codes 31 to 33 need both the year and the house upgrade level, so a late year alone does not
    // unlock them.
    case 31: return year >= 3 && house.GetHouseUpgradeLevel() >= 1;
    case 32: return year >= 4 && house.GetHouseUpgradeLevel() >= 2;
    case 33: return year >= 5 && house.GetHouseUpgradeLevel() >= 3;
    case 88: return field.GetScriptVar(952) == 2;
    case 97: return house.HasKitchen();
    case 98: return house.GetHouseFlagOfVar(28) && house.GetHouseFlagOfVar(29);
    case 110: return field.GetScriptVar(953) == 2 && season == kAutumn;
    // Codes 111 and 112 split the day between them: hours 6 to 17 list the first, 18 to 5 the
    // second, so exactly one of the two is listed at a given hour.
    case 111: return calendar.GetClockHour() >= 6 && calendar.GetClockHour() <= 17;
    case 112: return calendar.GetClockHour() >= 18 || calendar.GetClockHour() < 6;
    // 0, 1, 18 and 89.
    default: return true;
    }
}
