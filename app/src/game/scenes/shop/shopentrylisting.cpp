// The shops' unlock condition of a shop row: seasons, records, ownership and courtship.
#include <array>

#include "game/scenes/shop/cshopbasescene.h"
#include "ui/crmenudata.h"
#include "ui/gamestateview.h"
#include "ui/stockqueries.h"

namespace {

constexpr int32_t kSpring = 0;
constexpr int32_t kSummer = 1;
constexpr int32_t kAutumn = 2;
constexpr int32_t kWinter = 3;
constexpr int32_t kProposalTool = 86;

// The villagers who may be courted, each with the script variable that
// must be 2 (-1: none), in the order they are asked.
struct Candidate {
    int32_t villager;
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
constexpr uint32_t kCandidatePoints = 50000;
constexpr uint32_t kCandidateStageB = 4;

// The script variables that reach 2 once a marriage was arranged.
constexpr std::array<uint32_t, 16> kMarriageVars{108, 133, 159, 182, 206, 589, 611, 600,
                                                 95,  120, 146, 170, 193, 217, 231, 578};

// The chained day tally each of the codes 90..96 waits for.
constexpr std::array<int32_t, 7> kTallyOfCode{3, 2, 1, 6, 7, 5, 4};

GameStateView& View() { return *GetGameStateView(); }

bool Recorded(int32_t item, uint32_t count)
{
    const GameStateView& view = View();
    return view.IsItemRecorded(item) && view.GetItemRecordedCount(item) >= count;
}

bool RecordedThree(int32_t first)
{
    return Recorded(first, 100) && Recorded(first + 1, 100) && Recorded(first + 2, 100);
}

bool Owns(int32_t item, uint32_t count) { return GetItemCountById(true, item, false, nullptr, 0) >= count; }

bool AnyMarriageVarIs2()
{
    for (const uint32_t var : kMarriageVars) {
        if (View().GetScriptVar(var) == 2) return true;
    }
    return false;
}

bool IsFirstSpringOrSummer(const GameStateView& view)
{
    return view.GetCalendarYear() == 1 && (view.GetCalendarSeason() == kSpring || view.GetCalendarSeason() == kSummer);
}

} // namespace

bool CanOfferProposalItem()
{
    const GameStateView& view = View();
    if (!view.HasRecord()) return false;
    if (view.FindMarriedPartner() != 0 || view.FindEngagedPartner() != 0) return false;
    if (view.GetEquippedToolId() == kProposalTool || view.FindRucksackToolIndex(kProposalTool) >= 0 ||
        view.FindToolBoxTool(kProposalTool) >= 0) {
        return false;
    }
    for (const Candidate& c : kCandidates) {
        if (!view.HasRelationRecord(c.villager)) continue;
        if (view.GetRelationPoints(c.villager) < kCandidatePoints) continue;
        if (view.GetRelationSecondStage(c.villager) >= kCandidateStageB) continue;
        if (c.var == -1 || view.GetScriptVar(static_cast<uint32_t>(c.var)) == 2) return true;
    }
    return false;
}

bool IsShopEntryListed(const ShopParamRow& row)
{
    const GameStateView& view = View();
    if (!view.HasRecord()) return false;
    // An unfilled slot would list as a nameless free entry.
    if (!row.filled) return false;
    const int32_t code = row.Word(ShopParamRow::kUnlock);
    const int32_t season = view.GetCalendarSeason();
    const int32_t year = view.GetCalendarYear();
    if (code < 0 || code > 112) return true;
    if (code >= 34 && code <= 87) return true;
    if (code >= 90 && code <= 96) return view.GetFarmDayTally(kTallyOfCode[static_cast<std::size_t>(code - 90)]) >= 10;
    if (code >= 99 && code <= 108) return view.GetFarmKitchenDays() >= 7 * (code - 98);
    switch (code) {
    case 2:
    case 27: return season == kSpring;
    case 3:
    case 28: return season == kSummer;
    case 4:
    case 26: return season == kAutumn;
    case 29: return season == kWinter;
    case 12: return season != kWinter;
    case 5: return view.GetHouseLevel() >= 1;
    case 8:
    case 109: return view.GetHouseLevel() >= 2;
    case 6: return view.GetAnimalHouseLevel(AnimalHouse::Coop) >= 1;
    case 7: return view.GetAnimalHouseLevel(AnimalHouse::Barn) >= 1;
    case 9: return season == kSpring && RecordedThree(0);
    case 10: return season == kSummer && RecordedThree(5);
    case 11: return season == kAutumn && RecordedThree(10);
    case 13: return CanOfferProposalItem();
    case 14: return view.GetRucksackDays() >= 7;
    case 15: return Owns(372, 999);
    case 16: return view.GetFarmDayCounter(0) >= 3;
    case 17: return AnyMarriageVarIs2() && view.GetFarmDayCounter(1) >= 3;
    case 19: return view.GetFarmDayCounter(2) >= 3;
    case 20: return Recorded(75, 50);
    case 21: return Recorded(76, 50);
    case 22: return !view.IsBallOwned() && !IsFirstSpringOrSummer(view);
    case 23: return !Owns(378, 1) && !IsFirstSpringOrSummer(view);
    case 24: return view.IsStoreBuilt(HouseStore::Shelf);
    case 25: return false;
    case 30: return year >= 2;
    case 31: return year >= 3 && view.GetHouseUpgradeLevel() >= 1;
    case 32: return year >= 4 && view.GetHouseUpgradeLevel() >= 2;
    case 33: return year >= 5 && view.GetHouseUpgradeLevel() >= 3;
    case 88: return view.GetScriptVar(952) == 2;
    case 97: return view.HasKitchen();
    case 98: return view.GetHouseFlagOfVar(28) && view.GetHouseFlagOfVar(29);
    case 110: return view.GetScriptVar(953) == 2 && season == kAutumn;
    case 111: return view.GetClockHour() >= 6 && view.GetClockHour() <= 17;
    case 112: return view.GetClockHour() >= 18 || view.GetClockHour() < 6;
    // 0, 1, 18 and 89.
    default: return true;
    }
}
