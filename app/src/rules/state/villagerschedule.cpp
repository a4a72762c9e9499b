// The villagers' schedules: the day's date, variant selectors, the plans and the daily choice.
#include "rules/state/villagerschedule.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>

#include "rules/script/vars/scriptvars.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/villagertable.h"

namespace FARMMAIN {

// The fields may come from a save: the sums are widened (by the calendar's
// own readers) and every result stays in range.
ScheduleDate DecodeForSchedule(const CalendarRecord& calendar)
{
    ScheduleDate date;
    int32_t season = calendar.season;
    int64_t dayIndex = calendar.day;
    date.weekday = calendar.GetWeekday();
    date.year = calendar.GetYear();
    // The schedule day runs until 6 o'clock, so earlier hours belong to the day before. At 3
    // o'clock on the first day of spring the result is the last day of winter, one year and one
    // weekday back.
    if (calendar.hour < 6) {
        if (dayIndex == 0) {
            dayIndex = kDaysPerSeason - 1;
            season = season <= kSpring ? kWinter : season - 1;
        } else {
            --dayIndex;
        }
        // Within the calendar's day range, only a step back from the first day of spring lands on
        // winter's last day, so no other step changes the year. The INT32_MIN test keeps the
        // decrement from overflowing.
        if (season == kWinter && dayIndex == kDaysPerSeason - 1 && date.year > INT32_MIN) {
            --date.year;
        }
        date.weekday = date.weekday == 0 ? 6 : date.weekday - 1;
    }
    date.season = season;
    // The calendar counts days from 0, the schedules from 1. The sum is made in 64 bits and
    // capped, so an extreme stored day cannot overflow.
    date.day = static_cast<int32_t>(std::min<int64_t>(dayIndex + 1, INT32_MAX));
    return date;
}

namespace Calendar {

namespace {

template <std::size_t N>
bool InSortedDays(const std::array<uint8_t, N>& days, int64_t dayOfYear)
{
    // A binary search, so the tables must stay in ascending order. The comparison is made in 64
    // bits: a day outside the table's range is not cut down to a byte and simply isn't found.
    const auto it = std::lower_bound(days.begin(), days.end(), dayOfYear,
                                     [](uint8_t d, int64_t v) { return int64_t{d} < v; });
    return it != days.end() && int64_t{*it} == dayOfYear;
}

} // namespace

// Takes the day counted from 1, as DecodeForSchedule gives it: autumn 13 is 30 * 2 + 13 - 1 = 72,
// which is in the table.
bool IsScheduleHoliday(int32_t season, int32_t day)
{
    static constexpr std::array<uint8_t, 14> kHolidays{0, 17, 21, 30, 36, 49, 53, 62, 68, 72, 77, 80, 113, 119};
    return InSortedDays(kHolidays, int64_t{30} * season + day - 1);
}

bool IsEventDay(SeasonDay date)
{
    static constexpr std::array<uint8_t, 27> kEventDays{0,  13, 16, 17, 20, 21, 29, 30, 35,  36,  48,  49,  53, 61,
                                                        62, 67, 68, 72, 76, 77, 79, 80, 89, 103, 113, 114, 119};
    // Here the day counts from 0, so nothing is subtracted: winter 14 arrives as day 13 and gives
    // 103. Passing a ScheduleDate's day would be off by one.
    return InSortedDays(kEventDays, int64_t{30} * date.season + date.day);
}

} // namespace Calendar

namespace {

// What every selector reads, worked out once per call.
struct Ctx {
    const FarmMainData& game;
    const VillagerTable& t;
    // S, D, W and Y are the schedule date's season, day, weekday and year, so before 6 o'clock the
    // selectors still see yesterday. D counts from 1, S and W from 0.
    int32_t S;
    int32_t D;
    int32_t W;
    int32_t Y;
    int32_t Wx;
    bool H;
    bool storm;
    bool sunny;
    // The partner's villager id; the selectors compare it with their own villager's id and take 0
    // as no partner.
    int32_t P;
    bool child;
    bool household;

    explicit Ctx(const FarmMainData& g)
        : game(g), t(g.villagers), Wx(g.weatherToday), P(g.villagers.FindPartnerOverStage8()),
          child(g.villagers.GetChildRecord() != nullptr), household(g.villagers.householdSwitch != 0)
    {
        const ScheduleDate date = DecodeForSchedule(g.calendar);
        S = date.season;
        D = date.day;
        W = date.weekday;
        Y = date.year;
        H = Calendar::IsScheduleHoliday(S, D);
        storm = Wx == kWeatherStorm || Wx == kWeatherBlizzard;
        sunny = Wx == kWeatherSunny;
    }

    bool On(int32_t s, int32_t d) const { return S == s && D == d; }
    // The relation record is used without a null test, here and in B, so the id must be one that
    // has a record.
    uint32_t pts(int32_t id) const { return t.GetRelationRecord(id)->points; }
    uint32_t B(int32_t id) const { return t.GetRelationRecord(id)->stageB; }
    static int32_t v(uint32_t id) { return GetScriptVar(id); }
    // The winter 14th rule several candidates share.
    bool Rival(int32_t id, uint32_t var) const { return On(3, 14) && P == 0 && pts(id) > 9999 && v(var) != 2; }
};

// Like the other selectors, this returns an index into the villager's variants, and the first rule
// that matches wins, so the order of the lines is the priority. Here the two variables outrank the
// holiday, and the holiday outranks weekday 0.
uint32_t Sel1(const FarmMainData& g)
{
    const Ctx c(g);
    if (c.v(894) != 0 || c.v(895) != 0) return 0;
    if (c.H) return 3;
    if (c.W == 0) return 2;
    return 1;
}

uint32_t Sel2(const FarmMainData& g)
{
    const Ctx c(g);
    if (c.P == 2) {
        // Autumn 13 is itself a holiday, so its own variant has to be picked inside the holiday
        // rule.
        if (c.H) return c.On(2, 13) ? 6 : 10;
        if (c.On(1, 6)) return 8;
        if (c.v(396) == 1) return 9;
        if (c.storm) return 11;
        if (c.W == 2) return 12;
        if (c.sunny) return 14;
        return 13;
    }
    // Below stage 5 the rules depend on whether somebody else is the partner; at 5 only the
    // holiday is special; above 5 the general rules at the end apply at once.
    if (c.B(2) < 5) {
        if (c.P != 0) {
            if (c.H) return 4;
            if (c.v(894) != 0) return 0;
        } else {
            if (c.H) return c.On(2, 13) ? 7 : 4;
            if (c.On(0, 14) && c.pts(2) > 9999) return 5;
            // Variable 894 does not empty spring 14: with 9999 points or fewer that day goes on to
            // the weekday and weather rules.
            if (!c.On(0, 14) && c.v(894) != 0) return 0;
        }
    } else if (c.B(2) == 5) {
        if (c.H) return 4;
    }
    if (c.W == 2) return 3;
    if (c.Wx != 0) return 2;
    return 1;
}

uint32_t Sel3(const FarmMainData& g)
{
    const Ctx c(g);
    if (c.P == 3) {
        // Autumn 13 and variable 387 are tested before the holiday, which would otherwise hide the
        // first and outrank the second.
        if (c.On(2, 13)) return 22;
        if (c.v(387) == 1) return 23;
        if (c.H || c.storm) return 14;
        if (c.W == 0) return 11;
        return 10;
    }
    // Autumn 30 is not in the holiday table, so this day needs its own rule, and it counts only
    // until variable 693 reaches 2.
    if (c.On(2, 30) && c.v(693) != 2) return 17;
    if (c.Rival(3, 695)) return 18;
    if (c.H) return 16;
    // Placed after the holiday, so variable 113 empties ordinary days only.
    if (c.v(113) == 1) return 0;
    if (c.W != 0) return c.Wx != 0 ? 2 : 1;
    if (c.Wx != 0) return 4;
    // Reached only on weekday 0 with weather 0; season 1 has a variant of its own there.
    if (c.S == 1) return 5;
    return 3;
}

uint32_t Sel4(const FarmMainData& g)
{
    const Ctx c(g);
    if (c.H) return 4;
    if (c.W != 1) return 1;
    if (c.Wx != 0) return 3;
    return 2;
}

uint32_t Sel5(const FarmMainData& g)
{
    const Ctx c(g);
    if (c.H) return 5;
    // As with villager 3's autumn 30 rule, this stands ahead of variable 113, which would
    // otherwise give 0.
    if (c.On(2, 30) && c.v(691) != 2) return 6;
    if (c.v(113) == 1) return 0;
    if (c.Wx != 0) return 4;
    if (c.W == 1) return 1;
    if (c.W == 3) return 2;
    return 3;
}

uint32_t Sel6(const FarmMainData& g)
{
    const Ctx c(g);
    if (c.v(896) != 0) return 0;
    if (c.H) return 4;
    // A placed smith order outranks weekday and weather, but neither the holiday nor variable 896.
    if (c.t.GetSmithOrder().IsPlaced()) return 5;
    if (c.W != 4) return 1;
    if (c.Wx != 0) return 3;
    return 2;
}

uint32_t Sel7(const FarmMainData& g)
{
    const Ctx c(g);
    if (c.P == 7) {
        if (c.H) return c.On(2, 13) ? 11 : 14;
        if (c.v(397) == 1) return 13;
        if (c.storm) return 15;
        return 16;
    }
    if (c.B(7) == 5) {
        if (c.H) return 9;
        // Weather 1 or 2 gives 7; anything else, storms included, gives 6.
        if (c.W == 4) return (c.Wx == 1 || c.Wx == 2) ? 7 : 6;
        return 5;
    }
    // Variant 12 needs autumn 13 and either no partner or villager 20 as the partner; with another
    // partner the day is a plain holiday.
    if (c.H) return ((c.P == 0 || c.P == 20) && c.On(2, 13)) ? 12 : 8;
    if (c.On(0, 14) && c.pts(7) > 9999) return 10;
    // Spring 14 is exempt from variable 896, so with too few points it falls through to the stage
    // and weekday rules.
    if (!c.On(0, 14) && c.v(896) != 0) return 0;
    if (c.B(7) == 0) return 1;
    if (c.W == 1) return 3;
    if (c.W == 4) return 4;
    return 2;
}

uint32_t Sel8(const FarmMainData& g)
{
    const Ctx c(g);
    if (c.H) return 5;
    if (c.v(898) != 0) return 0;
    // Once variable 455 is 2 and 450 is set, the pair 1 and 2 gives way to 3 and 4; weekday 6
    // takes the second of either pair.
    if (c.v(455) == 2 && c.v(450) != 0) return c.W == 6 ? 4 : 3;
    if (c.W == 6) return 2;
    return 1;
}

uint32_t Sel9(const FarmMainData& g)
{
    const Ctx c(g);
    if (c.H) return 5;
    if (c.v(898) != 0) return 0;
    // Weather comes before weekday 6, so variants 3 and 4 need weather 0.
    if (c.Wx != 0) return 2;
    if (c.W != 6) return 1;
    if (c.v(455) == 2 && c.v(450) != 0) return 4;
    return 3;
}

// The rules of Sel4, with variable 896 able to empty the day first, holidays included.
uint32_t Sel10(const FarmMainData& g)
{
    const Ctx c(g);
    if (c.v(896) != 0) return 0;
    if (c.H) return 4;
    if (c.W != 1) return 1;
    if (c.Wx != 0) return 3;
    return 2;
}

uint32_t Sel11(const FarmMainData& g)
{
    const Ctx c(g);
    if (c.v(896) != 0) return 0;
    if (c.H) return 5;
    if (c.W == 1) return c.Wx != 0 ? 4 : 3;
    if (c.Wx != 0) return 2;
    return 1;
}

uint32_t Sel12(const FarmMainData& g)
{
    const Ctx c(g);
    if (c.P == 12) {
        // Autumn 9 and 13 are both holidays, so they must be tested before the holiday rule below.
        if (c.On(2, 9)) return 16;
        if (c.On(2, 13)) return 17;
        if (c.v(391) == 1) return 18;
        // In each pair the first number is for a household with a child record, the second for one
        // without.
        if (c.H || c.storm) return c.child ? 14 : 15;
        if (c.W == 1) return c.child ? 11 : 13;
        return c.child ? 10 : 12;
    }
    if (c.Rival(12, 703)) return 7;
    if (c.H) return 8;
    if (c.W != 1) return 1;
    if (c.Wx != 0) return 3;
    return 2;
}

uint32_t Sel13(const FarmMainData& g)
{
    const Ctx c(g);
    // On winter 2, with variable 469 at 2 and 471 still 0, variable 472 decides between staying
    // off the maps and variant 7. The day is no holiday, so otherwise the weekday rules take over.
    if (c.On(3, 2) && c.v(469) == 2 && c.v(471) == 0) return c.v(472) == 2 ? 0 : 7;
    if (c.H) return 6;
    if (c.W == 6) return c.Wx != 0 ? 3 : 2;
    if (c.W != 0) return 1;
    if (c.Wx != 0) return 5;
    return 4;
}

uint32_t Sel14(const FarmMainData& g)
{
    const Ctx c(g);
    if (c.v(897) != 0) return 0;
    if (c.H) return 2;
    return 1;
}

uint32_t Sel16(const FarmMainData& g)
{
    const Ctx c(g);
    if (c.v(897) != 0) return 0;
    // Comes before variable 113 but after 897, so only the latter can empty autumn 30.
    if (c.On(2, 30) && c.v(692) != 2) return 5;
    if (c.H) return 4;
    if (c.v(113) == 1) return 0;
    if (c.W == 1 || c.W == 3) return 3;
    if (c.Wx != 0) return 2;
    return 1;
}

uint32_t Sel17(const FarmMainData& g)
{
    const Ctx c(g);
    if (c.v(894) != 0) return 0;
    if (c.H) return 4;
    if (c.W == 2) return 2;
    if (c.W != 0) return 1;
    return 3;
}

uint32_t Sel18(const FarmMainData& g)
{
    const Ctx c(g);
    if (c.v(894) != 0) return 0;
    if (c.H) return 4;
    // Weather is tested before weekday 2, the reverse of Sel17: variant 3 needs weekday 2 with
    // weather 0.
    if (c.Wx != 0) return 2;
    if (c.W == 2) return 3;
    return 1;
}

uint32_t Sel19(const FarmMainData& g)
{
    const Ctx c(g);
    if (c.P == 19) {
        // Both dates are in the holiday table, as is autumn 13, so they have to precede the
        // holiday rule.
        if (c.On(2, 9) || c.On(0, 22)) return 21;
        if (c.On(2, 13)) return 22;
        if (c.v(390) == 1) return 23;
        // Two switches give four variants: a child with the household switch on gives 18, a child
        // alone 17, the switch alone 20, neither 19.
        if (c.H || c.storm) return c.child ? (c.household ? 18 : 17) : (c.household ? 20 : 19);
        // Weekdays 0 and 2 are special only with the household switch on; without it they fall to
        // the next line.
        if (c.household && (c.W == 0 || c.W == 2)) return c.child ? 13 : 16;
        return c.child ? (c.household ? 12 : 11) : (c.household ? 15 : 14);
    }
    if (c.Rival(19, 701)) return 9;
    if (c.H) return 8;
    if (c.W == 0) return 3;
    if (c.W == 2) return c.Wx != 0 ? 5 : 4;
    return c.Wx != 0 ? 2 : 1;
}

uint32_t Sel20(const FarmMainData& g)
{
    const Ctx c(g);
    if (c.P == 20) {
        if (c.H) return c.On(2, 13) ? 2 : 5;
        if (c.v(395) == 1) return 4;
        if (c.storm) return 7;
        if (c.W == 3) return c.sunny ? 9 : 8;
        return 10;
    }
    if (c.B(20) < 5) {
        if (c.P != 0) {
            if (c.H) return 6;
            if (c.v(897) != 0) return 0;
            if (c.W != 3) return 13;
            // With another partner, any weather but 0 gives 11 on weekday 3. The rules at the end
            // are narrower: there weather that is neither sunny nor 1 nor 2 gives 0.
            if (c.Wx != 0) return 11;
            return 12;
        }
        if (c.H) return c.On(2, 13) ? 3 : 6;
        // Settles spring 14 completely: too few points lead to the weekday choice, whatever the
        // weather and variable 897 say.
        if (c.On(0, 14)) return c.pts(20) > 9999 ? 1 : (c.W == 3 ? 12 : 13);
        if (c.v(897) != 0) return 0;
    } else if (c.B(20) == 5) {
        if (c.H) return 6;
    }
    if (c.W != 3) return 13;
    if (c.sunny) return 12;
    if (c.Wx == 1 || c.Wx == 2) return 11;
    return 0;
}

uint32_t Sel21(const FarmMainData& g)
{
    const Ctx c(g);
    if (c.P == 21) {
        if (c.On(2, 9)) return 14;
        if (c.On(2, 13)) return 15;
        if (c.v(389) == 1) return 16;
        if (c.H || c.storm) return c.child ? 12 : 13;
        // Gives 8 or 9 with a child and 10 or 11 without, the higher number on weekday 3.
        return (c.child ? 8u : 10u) + (c.W == 3 ? 1u : 0u);
    }
    if (c.Rival(21, 699)) return 6;
    if (c.H) return 5;
    if (c.W == 3) return 2;
    return 1;
}

uint32_t Sel22(const FarmMainData& g)
{
    const Ctx c(g);
    // Any one of the five variables 894..898 empties the day, where the other selectors look at
    // one or two of them.
    for (uint32_t var = 894; var <= 898; ++var) {
        if (c.v(var) != 0) return 0;
    }
    if (c.v(113) == 1) return 0;
    // Autumn 3 is a holiday too, so it is tested first.
    if (c.On(2, 3)) return 9;
    if (c.H) return 8;
    if (c.W != 1 && c.W != 3 && c.sunny) return 2;
    return 1;
}

uint32_t Sel23(const FarmMainData& g)
{
    const Ctx c(g);
    if (c.P == 23) {
        if (c.H) return c.On(2, 13) ? 7 : 10;
        if (c.v(394) == 1) return 9;
        if (c.storm) return 5;
        if (c.W == 6) return 11;
        return 12;
    }
    // At stage 5 neither variable 898 nor the year matters; variable 450 has to be 1 for variants
    // 2 and 3.
    if (c.B(23) == 5) {
        if (c.H) return 4;
        if (c.v(450) != 1) return 1;
        if (c.W == 6) return 3;
        return 2;
    }
    const bool valentine = c.On(0, 14) && c.pts(23) > 9999;
    // True from winter 29 of year 1 onwards, or earlier once variable 500 is 1. From then on
    // variable 450 at 0 keeps the villager off the maps, holidays included.
    if (c.Y > 1 || (c.Y == 1 && c.S == 3 && c.D > 28) || c.v(500) == 1) {
        if (c.v(450) == 0) return 0;
        if (!c.H) {
            if (c.v(898) != 0) return 0;
            if (valentine) return 6;
            if (c.W == 6) return 3;
            return 2;
        }
    } else {
        // Tested ahead of the holiday, so variant 13 also holds on holidays.
        if (c.v(498) == 1) return 13;
        if (!c.H) {
            if (c.v(450) != 1) return valentine ? 6 : 1;
            if (!c.On(0, 14)) {
                if (c.v(898) != 0) return 0;
                // Autumn 15 of year 1 gives variant 2 without waiting for variable 455.
                if (c.Y == 1 && c.On(2, 15)) return 2;
                if (c.v(455) != 2) return 1;
                if (c.W == 6) return 3;
                return 2;
            }
            if (c.pts(23) > 9999) return 6;
            return c.W == 6 ? 3 : 2;
        }
    }
    // Only holidays get this far, since both branches above return on every other day.
    return (c.P == 0 && c.On(2, 13)) ? 8 : 4;
}

uint32_t Sel24(const FarmMainData& g)
{
    const Ctx c(g);
    if (c.v(898) != 0) return 0;
    if (c.H) return 2;
    // Villager 25 has a variant for the same autumn 5 under the same condition, so the two rules
    // should change together.
    if (c.On(2, 5) && c.P != 25) return 3;
    return 1;
}

uint32_t Sel25(const FarmMainData& g)
{
    const Ctx c(g);
    if (c.P != 25) {
        if (c.On(2, 5)) return 5;
        if (c.Rival(25, 697)) return 7;
        if (c.H) return 6;
        if (c.Wx != 0) return 2;
        return 1;
    }
    if (c.On(2, 9) || c.On(0, 22)) return 16;
    if (c.On(2, 13)) return 17;
    if (c.v(388) == 1) return 18;
    // Ranges from -1 to 2: child and household give 0, a child alone -1, the household alone 2,
    // neither 1. The results are therefore 12..15 on holidays and in storms, and 8..11 on other
    // days.
    const int32_t k = (c.child ? 0 : 2) - (c.household ? 0 : 1);
    if (c.H || c.storm) return static_cast<uint32_t>(13 + k);
    return static_cast<uint32_t>(9 + k);
}

uint32_t Sel26(const FarmMainData& g)
{
    const Ctx c(g);
    if (c.P != 26) {
        // Unless this villager is the partner, every season but 1 gives 0, holidays included.
        if (c.S != 1) return 0;
        if (c.H) return 4;
        if (c.v(895) != 0) return 0;
        if (c.W != 0) return 1;
        if (c.Wx != 0) return 3;
        return 2;
    }
    if (c.H) return c.On(2, 13) ? 5 : 7;
    if (c.v(393) == 1) return 6;
    if (c.storm) return 8;
    if (c.W != 0) return 11;
    if (c.sunny) return 10;
    return 9;
}

uint32_t Sel27(const FarmMainData& g)
{
    const Ctx c(g);
    if (c.H) return 5;
    const BuildingJob& job = c.t.GetBuildingJob();
    // The job is worked on only from the day after the order, and not in a storm or on a holiday;
    // otherwise the weekday rules at the end decide.
    if (job.job != 0 && !job.IsDone() && !job.IsOrderedToday() && !c.storm) {
        const int32_t level = g.farm.house.GetLevel();
        const int32_t j = job.job;
        // A job whose house level has no line here, such as job 5 at level 0, falls through to the
        // weekday rules.
        if (j == 1) {
            if (level == 0) return 6;
            if (level == 1) return 7;
            if (level == 2) return 13;
        } else if (j == 2) {
            return 8;
        } else if (j == 3) {
            return 9;
        } else if (j == 4) {
            return 14;
        } else if (j >= 5 && j <= 7) {
            // Jobs 5..19 are the furnishing jobs that the shop's variant groups name in threes, so
            // each group of three shares its variants.
            if (level == 1) return 15;
            if (level == 2) return 10;
        } else if (j >= 8 && j <= 10) {
            return 11;
        } else if (j >= 11 && j <= 13) {
            return 12;
        } else if (j >= 14 && j <= 16) {
            return 16;
        } else if (j >= 17 && j <= 19) {
            return 17;
        } else if (j >= 20 && j <= 31) {
            // Job 20 gives 18 and job 31 gives 29, the last of the plan's 30 variants.
            return static_cast<uint32_t>(j - 2);
        }
    }
    if (c.W == 0) return 4;
    if (c.W == 4) return 2;
    if (c.W == 6) return 3;
    return 1;
}

uint32_t Sel28(const FarmMainData& g)
{
    const Ctx c(g);
    return c.H ? 2 : 1;
}

uint32_t Sel29(const FarmMainData& g)
{
    const Ctx c(g);
    if (c.P != 29) return 1;
    // The storm comes first here, so it outranks even autumn 13.
    if (c.storm) return 2;
    if (!c.H) return 5;
    if (c.On(2, 13)) return 3;
    return 4;
}

uint32_t Sel30(const FarmMainData& g)
{
    const Ctx c(g);
    if (c.On(0, 22)) return 1;
    // As partner the villager appears on days 10, 20 and 30 of a season; spring 22 holds with or
    // without a partner, and other days give 0.
    if (c.P == 30 && (c.D == 10 || c.D == 20 || c.D == 30)) return 2;
    return 0;
}

uint32_t Sel33(const FarmMainData& g)
{
    const Ctx c(g);
    if (c.v(521) != 2) return 0;
    if (c.H) return 0;
    // A sunny day 15 has its own variant, and a further one if it falls on weekday 3. In other
    // weather day 15 counts like any day.
    if (c.sunny && c.D == 15) return c.W == 3 ? 3 : 2;
    if (c.W == 3) return 1;
    return 0;
}

uint32_t Sel34(const FarmMainData& g)
{
    const Ctx c(g);
    return c.v(524) == 2 && c.W == 0 ? 1 : 0;
}

} // namespace

// Stands outside the unnamed namespace, so other sources can link to it; the plan table uses it
// for id 37.
uint32_t NewfaceManSelector(const FarmMainData& g)
{
    const Ctx c(g);
    if (c.P == 37) {
        if (c.H) return c.On(2, 13) ? 7 : 10;
        if (c.v(398) == 1) return 9;
        if (c.storm) return 11;
        if (c.W == 0) return c.sunny ? 12 : 13;
        return c.sunny ? 14 : 15;
    }
    // Variant 8 needs autumn 13 without any partner; with somebody else as partner the day is an
    // ordinary holiday.
    if (c.H) return (c.P == 0 && c.On(2, 13)) ? 8 : 5;
    if (c.On(0, 14) && c.pts(37) > 9999) return 6;
    if (c.W != 0) return c.Wx != 0 ? 2 : 1;
    if (c.Wx != 0) return 4;
    return 3;
}

uint32_t NewfaceWomanSelector(const FarmMainData& g)
{
    const Ctx c(g);
    if (c.P != 38) {
        if (c.Rival(38, 705)) return 3;
        if (c.H) return 2;
        if (c.Wx != 0) return 7;
        if (c.W == 0) return 6;
        if (c.W == 1) return 4;
        if (c.W == 2) return 5;
        return 1;
    }
    // Autumn 13 and variable 392 precede the holiday, so variant 14 is left for the remaining
    // holidays.
    if (c.On(2, 13)) return 13;
    if (c.v(392) == 1) return 15;
    if (c.H) return 14;
    if (c.sunny) {
        if (c.W == 0) return 11;
        if (c.W == 1) return 9;
        if (c.W == 2) return 10;
        return 8;
    }
    // In weather that is not sunny a child leads to the holiday variant 14, storms included.
    return c.child ? 14 : 12;
}

namespace {

uint32_t SelChild(const FarmMainData& g)
{
    const Ctx c(g);
    const ChildRecord* child = c.t.GetChildRecord();
    if (child == nullptr) return 0;
    // From 60 days on only the child's own variant field matters; partner, date and weather are no
    // longer looked at.
    if (child->ageDays >= 60) return child->variant != 0 ? 4 : 5;
    const int32_t P = c.P;
    auto among = [P](std::initializer_list<int32_t> ids) { return std::find(ids.begin(), ids.end(), P) != ids.end(); };
    // These are the ids IsMaleCandidate accepts, plus 31 and 32. With one of them as partner the
    // date and weather play no part.
    if (among({2, 7, 20, 23, 26, 29, 30, 31, 32, 37})) return 2;
    if (c.On(2, 13)) return 6;
    // The dates match the special days in these partners' own selectors: autumn 9 for all four,
    // spring 22 for 19 and 25 only.
    if (c.On(2, 9) && among({12, 19, 21, 25})) return 7;
    if (c.On(0, 22) && among({19, 25})) return 7;
    if (c.H || c.storm) return 3;
    // The weekdays repeat those the partner's own selector singles out, for instance weekday 1 in
    // Sel12. A change to one should be carried to the other.
    if (P == 3) return c.W == 0 ? 3 : 1;
    if (P == 12) return c.W == 1 ? 3 : 1;
    if (P == 19) return (c.W == 0 || c.W == 2) ? 3 : 1;
    if (P == 21) return c.W == 3 ? 3 : 1;
    if (P == 38) return c.Wx != 0 ? 3 : 8;
    return 1;
}

// The plans' stops and paths. Only the rows below are filled in; the other
// variants are content still to come and keep their villagers off the maps.
constexpr LoopPoint kMotherPacing[] = {{80, 2, 120, 1, 1}, {130, 2, 120, 3, 1}};
constexpr ScheduleStop kMotherHome(12, 112, 130, 0, kMotherPacing);
constexpr ScheduleStop kMotherShop(11, 215, 160, 2);
constexpr ScheduleStop kMotherAllDay(12, 112, 130, 0);
constexpr ScheduleEntry kMotherWork[] = {{0, &kMotherHome}, {300, &kMotherShop}, {780, &kMotherHome}};
constexpr ScheduleEntry kMotherRest[] = {{0, &kMotherAllDay}};
constexpr ScheduleVariant kMotherVariant1(kMotherWork);
constexpr ScheduleVariant kMotherVariant3(kMotherRest);
// Indexed by Sel1's result. The null entries at 0 and 2 put the villager off the maps, so weekday
// 0 has no place yet.
constexpr const ScheduleVariant* kMotherVariants[] = {nullptr, &kMotherVariant1, nullptr, &kMotherVariant3};

constexpr ScheduleStop kOffTheMaps(kMapNone, 0, 0, 0);
constexpr ScheduleStop kChildYard(30, 430, 62, 0);
// The first entry sets where the day starts, so this child begins off the maps.
constexpr ScheduleEntry kChildDay[] = {{0, &kOffTheMaps}, {180, &kChildYard}, {720, &kOffTheMaps}, {840, &kChildYard}};
constexpr ScheduleVariant kChildVariant1(kChildDay);
// Nine entries for SelChild's results 0..8; the plan's count of 9 must match this array's length.
constexpr const ScheduleVariant* kChildVariants[] = {nullptr, &kChildVariant1, nullptr, nullptr, nullptr,
                                                     nullptr, nullptr, nullptr, nullptr};

struct PlanRow {
    int32_t id;
    VillagerSchedule plan;
};

// Each count lies above the highest number its selector returns, so a new variant number may need
// a larger count. Rows with null variants still run their selector, and the chosen index is
// recorded although the villager stays off the maps.
const std::array<PlanRow, 35> kPlans{{
    {1, {Sel1, 4, kMotherVariants}},
    {2, {Sel2, 15, nullptr}},
    {3, {Sel3, 25, nullptr}},
    {4, {Sel4, 5, nullptr}},
    {5, {Sel5, 7, nullptr}},
    {6, {Sel6, 6, nullptr}},
    {7, {Sel7, 17, nullptr}},
    {8, {Sel8, 6, nullptr}},
    {9, {Sel9, 6, nullptr}},
    {10, {Sel10, 5, nullptr}},
    {11, {Sel11, 6, nullptr}},
    {12, {Sel12, 19, nullptr}},
    {13, {Sel13, 8, nullptr}},
    {14, {Sel14, 3, nullptr}},
    {15, {Sel14, 3, nullptr}}, // 14 and 15 share their rules
    {16, {Sel16, 6, nullptr}},
    {17, {Sel17, 5, nullptr}},
    {18, {Sel18, 5, nullptr}},
    {19, {Sel19, 24, nullptr}},
    {20, {Sel20, 14, nullptr}},
    {21, {Sel21, 17, nullptr}},
    {22, {Sel22, 10, nullptr}},
    {23, {Sel23, 14, nullptr}},
    {24, {Sel24, 4, nullptr}},
    {25, {Sel25, 19, nullptr}},
    {26, {Sel26, 12, nullptr}},
    {27, {Sel27, 30, nullptr}},
    {28, {Sel28, 3, nullptr}},
    {29, {Sel29, 6, nullptr}},
    {30, {Sel30, 3, nullptr}},
    {33, {Sel33, 4, nullptr}},
    {34, {Sel34, 2, nullptr}},
    {37, {NewfaceManSelector, 16, nullptr}},
    {38, {NewfaceWomanSelector, 16, nullptr}},
    {kChildId, {SelChild, 9, kChildVariants}},
}};

// The order the day's choice runs in; the child comes last.
constexpr std::array<int32_t, 34> kChoiceOrder{1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                                               18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 33, 34, 37, 38};

} // namespace

namespace Villagers {

bool IsMaleCandidate(int32_t id)
{
    switch (id) {
    case 2:
    case 7:
    case 20:
    case 23:
    case 26:
    case 29:
    case 30:
    case 37:
        return true;
    default:
        return false;
    }
}

const VillagerSchedule* GetSchedule(int32_t id)
{
    // Both child ids share one row of the table. Ids without a row, such as 31, give nullptr.
    if (id == kChildIdB) {
        id = kChildId;
    }
    for (const PlanRow& row : kPlans) {
        if (row.id == id) {
            return &row.plan;
        }
    }
    return nullptr;
}

uint32_t SelectVariant(int32_t id, const FarmMainData& game)
{
    const VillagerSchedule* plan = GetSchedule(id);
    // An id without a plan also gives 0, so the caller can't tell it from a selector that chose 0.
    return plan && plan->selector ? plan->selector(game) : 0;
}

// Places the record at the first entry's stop and starts the schedule over. The record's earlier
// location and progress are lost, so this is for the start of a day.
void ApplySchedule(VillagerRecord& record, const VillagerSchedule& plan, const FarmMainData& game)
{
    const uint32_t index = plan.selector ? plan.selector(game) : 0;
    const ScheduleVariant* variant = nullptr;
    // The index is checked against the count before the array is read; failing that, or with a
    // null entry, the record goes off the maps.
    if (plan.variants != nullptr && index < plan.variantCount) {
        variant = plan.variants[index];
    }
    if (variant != nullptr && variant->entryCount >= 1 && variant->entries != nullptr &&
        variant->entries[0].stop != nullptr) {
        const ScheduleStop& stop = *variant->entries[0].stop;
        record.location = MapLocation{stop.mapId, static_cast<float>(stop.x), static_cast<float>(stop.y), stop.direction};
    } else {
        record.location = MapLocation{kMapNone, 0.0f, 0.0f, 0};
    }
    // Keeps the selector's number even if no variant stands behind it.
    record.scheduleVariant = index;
    record.scheduleEntry = 0;
    record.pathIndex = 0;
    record.pathProgress = 0;
}

void ChooseDailySchedules(VillagerTable& table, const FarmMainData& game)
{
    for (int32_t id : kChoiceOrder) {
        // A villager without a record in the table, or without a plan, is passed over and keeps
        // what it had.
        VillagerRecord* record = table.GetVillager(id);
        const VillagerSchedule* plan = GetSchedule(id);
        if (record && plan) {
            ApplySchedule(*record, *plan, game);
        }
    }
    if (ChildRecord* child = table.GetChildRecord()) {
        // The plan is used without a null test because kPlans has a row for kChildId; removing
        // that row would break this call.
        ApplySchedule(*child, *GetSchedule(kChildId), game);
    }
}

} // namespace Villagers

} // namespace FARMMAIN
