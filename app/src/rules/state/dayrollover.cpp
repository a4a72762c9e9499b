// The day rollover: tomorrow's weather, honey trees, finished jobs and orders, day achievements.
#include "rules/state/farmmaindata.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "game/scenes/hud/cmainscene.h"
#include "geom/mathkit.h"
#include "rules/state/achievements.h"
#include "rules/state/calendartables.h"
#include "rules/state/calendardate.h"
#include "rules/state/shopgoods.h"
#include "rules/state/villagerschedule.h"

namespace FARMMAIN {

namespace {

constexpr int32_t kLastDay = kDaysPerSeason - 1;

// Tomorrow with its day counted from 1, as the festival table counts.
struct Tomorrow {
    int32_t season;
    int32_t day;
};

// Stored days count from 0, so tomorrow counted from 1 is day + 2: stored day 4, the 5th, gives
// the 6th. Stored day 29 gives the 1st of the next season, with winter and seasons out of range
// going to spring.
Tomorrow TomorrowOf(const CalendarRecord& c)
{
    if (c.day == kLastDay) {
        return {c.season >= kWinter || c.season < kSpring ? kSpring : c.season + 1, 1};
    }
    // A saved day may be anything; no festival lies that far.
    return {c.season, c.day > INT32_MAX - 2 ? INT32_MAX : c.day + 2};
}

// The candidates whose second courtship stage keeps one day fine.
constexpr std::array<int32_t, 5> kFineDayCandidates{2, 7, 20, 23, 26};

// Tomorrow is fixed as sunny by a festival, by the stored date or by a candidate's courtship day.
// AdvanceDay draws no random weather when one of these holds.
bool IsFixedSunny(const FarmMainData& d, Tomorrow t)
{
    const int32_t year = d.calendar.GetYear();
    if (FestivalTable::Builtin().IsFestival(t.season, t.day, year)) {
        return true;
    }
    if (d.villagers.FindPartnerOverStage7() == 0) {
        const StoredDate s = d.villagers.GetDate();
        // A temporary record gives the stored date the same year cap as the calendar, so years
        // past 200 compare as equal.
        CalendarRecord stored;
        stored.yearLow = s.yearLow;
        stored.yearHigh = s.yearHigh;
        // The stored date counts days from 0 and tomorrow from 1: stored day 9 matches tomorrow's
        // 10.
        if (stored.GetYear() == year && s.season == t.season && s.day == t.day - 1) {
            return true;
        }
    }
    return std::any_of(kFineDayCandidates.begin(), kFineDayCandidates.end(), [&](int32_t id) {
        const RelationRecord* r = d.villagers.GetRelationRecord(id);
        // Both values must match exactly, so the same stage keeps no second day fine once its day
        // count moves on.
        return r != nullptr && r->stageB == 4 && r->daysSinceStageB == 5;
    });
}

// Weather by the top byte of one draw; a season outside 0..3 stays fine.
int32_t DrawWeather(int32_t season)
{
    // The draw is 0..255, so each limit is a share of 256: in spring, 180 of 256 is about 70%
    // sunny.
    const uint32_t r = Random() >> 24;
    switch (season) {
    case kSpring:
        return r < 180 ? kWeatherSunny : kWeatherRain;
    case kSummer:
        if (r < 204) return kWeatherSunny;
        // Storm has two ranges, 6 values here and 20 from 236 up. Together they make 26 of 256, as
        // many as rain.
        if (r < 210) return kWeatherStorm;
        if (r < 236) return kWeatherRain;
        return kWeatherStorm;
    case kAutumn:
        return r < 206 ? kWeatherSunny : kWeatherRain;
    case kWinter:
        if (r < 128) return kWeatherSunny;
        if (r < 236) return kWeatherSnow;
        return kWeatherBlizzard;
    default:
        return kWeatherSunny;
    }
}


void PlantHoneyTree(FarmStock& farm, int32_t kind)
{
    const int32_t slot = FindFreeAnimalSlot(farm);
    // With no free slot nothing is planted, and AdvanceDay still clears the job.
    if (slot < 0) return;
    HoneyTreeSlot& tree = farm.honeyTrees[static_cast<std::size_t>(slot)];
    tree.SetKind(kind);
    tree.hitPoints = HoneyTreeSlot::kMaxHitPoints;
}

// A job outside the table completes nothing.
void CompleteBuildingJob(FarmMainData& d, int32_t job)
{
    HouseState& house = d.farm.house;
    MailFlags& mail = house.GetMailFlags();
    if (job >= 5 && job <= 19) {
        // Fifteen jobs cover five choices with three values each: job 12 gives 7 / 3 = 2 and 7 % 3
        // = 1, so choice 2 is set to 1.
        const int32_t choice = (job - 5) / 3;
        house.SetChoice(choice, (job - 5) % 3);
        return;
    }
    if (job >= 25 && job <= 28) {
        house.RaiseUpgradeA();
        return;
    }
    if (job >= 29 && job <= 31) {
        PlantHoneyTree(d.farm, job - 28);
        return;
    }
    switch (job) {
    case 1:
        if (house.GetLevel() < HouseState::kMaxLevel) {
            // The mail depends on the level before the raise, so it has to be chosen first: 249
            // when leaving level 0, 250 for later ones.
            mail.SetOnce(house.GetLevel() == 0 ? 249 : 250);
            house.RaiseHouseLevel();
        } else if (house.GetLevel() == HouseState::kMaxLevel) {
            // A house already at the top level gets flag 1 instead of another level.
            house.SetFlag(1);
        }
        break;
    case 2:
        mail.SetOnce(256);
        d.farm.coop.Upgrade();
        break;
    case 3:
        mail.SetOnce(257);
        d.farm.barn.Upgrade();
        break;
    case 4:
        d.SetStoryFlag(1);
        break;
    case 20:
    case 21:
    case 22:
        house.SetFlag(6);
        break;
    case 23:
        d.farm.coop.UpgradeFeedBin();
        break;
    case 24:
        d.farm.barn.UpgradeFeedBin();
        break;
    default:
        break;
    }
}

// Orders 35..40 are goods for the buildings; the others wait for the
// script that hands them over.
void CompleteSmithOrder(FarmMainData& d, int32_t order)
{
    CoopState& coop = d.farm.coop;
    BarnState& barn = d.farm.barn;
    HouseState& house = d.farm.house;
    switch (order) {
    case 35:
        if (!coop.GetFlagA()) coop.SetFlagA();
        break;
    case 36:
        if (!barn.GetFlagA()) barn.SetFlagA();
        break;
    case 37:
        if (!coop.GetFlagB()) coop.SetFlagB();
        break;
    case 38:
        if (!barn.GetFlagB()) barn.SetFlagB();
        break;
    case 39:
        if (house.GetFlag(7) == 0) house.SetFlag(7);
        break;
    case 40:
        if (!barn.GetFlagC()) barn.SetFlagC();
        break;
    default:
        break;
    }
}


void UnlockDayAchievements(const FarmMainData& d)
{
    // NextDay has already raised the year by this day, so year 2 here means that the first year
    // has just ended.
    if (d.calendar.season == kSpring && d.calendar.day == 0) {
        switch (d.calendar.GetYear()) {
        case 2:
            Achievements::UnlockOnce(2);
            break;
        case 3:
            Achievements::UnlockOnce(3);
            break;
        case 5:
            Achievements::UnlockOnce(4);
            break;
        default:
            break;
        }
    }
    const FarmStock& farm = d.farm;
    if (farm.house.GetLevel() > 1) {
        Achievements::UnlockOnce(31);
        // This check sits inside the house check, so it needs the house above level 1 as well as
        // both buildings and both feed bins raised.
        if (farm.barn.GetLevel() != 0 && farm.barn.GetFeedBinLevel() != 0 && farm.coop.GetLevel() != 0 &&
            farm.coop.GetFeedBinLevel() != 0) {
            Achievements::UnlockOnce(32);
        }
    }
}

} // namespace

void FarmMainData::AdvanceDay()
{
    // The clock has already moved: today is the calendar's date.
    weatherToday = weatherTomorrow;
    dayFlag = 0;
    // The forecast is made before villagers.DailyUpdate below, so it reads the courtship day
    // counts as the previous day left them.
    const Tomorrow tomorrow = TomorrowOf(calendar);
    weatherTomorrow = IsFixedSunny(*this, tomorrow) ? kWeatherSunny : DrawWeather(tomorrow.season);

    farm.DayStep(weatherToday, calendar.season, farm.house.GetUpgradeA());
    const bool firstOfSeason = calendar.day == 0;
    // The field changes season after the farm's day step, which has already run with the new
    // season and today's weather.
    if (firstOfSeason) {
        for (FieldTile& tile : farm.field) {
            tile.SeasonChange(calendar.season);
        }
    }

    // The rollover also works without a main scene or season panel; then only the display is
    // skipped.
    if (CMainScene* hud = CMainScene::GetInstance()) {
        if (CMainSeasonPanel* panel = hud->GetSeasonPanel()) {
            panel->SetDate(ToCalendarDate(calendar));
            panel->SetWeatherIcon(weatherToday);
        }
        hud->UpdateObjects(0.0f);
    }

    player.DailyUpdate();
    dogs.DayStep(weatherToday);
    countdown.CountDown();
    villagers.DailyUpdate(calendar, player, farm);
    Villagers::ChooseDailySchedules(villagers, *this);

    // Reset at each rollover, so the flag is 1 only until the next one after a job completes.
    jobFinished = 0;
    BuildingJob& job = villagers.GetBuildingJob();
    if (job.IsDone()) {
        // The job number must be read before Clear.
        CompleteBuildingJob(*this, job.Get());
        job.Clear();
        jobFinished = 1;
    } else {
        job.CheckAtWork();
    }
    const SmithOrder& order = villagers.GetSmithOrder();
    // The order is not cleared here, so one that stays done comes back at the next rollover.
    // CompleteSmithOrder tolerates that because it sets only flags that are still unset.
    if (order.IsDone()) {
        CompleteSmithOrder(*this, order.Get());
    }

    // The first day of a season calls RollSeason in place of RollDay, and in spring RollYear
    // follows it.
    if (firstOfSeason) {
        money.RollSeason();
        if (calendar.season == kSpring) {
            money.RollYear();
        }
    } else {
        money.RollDay();
    }

    forage.ResetDay();
    strayDog.ResetDay();
    dailyMapMarks.fill(0);
    // Runs after the building job, so a house, coop or barn raised in this rollover counts for the
    // achievements on the same day.
    UnlockDayAchievements(*this);
}

} // namespace FARMMAIN
