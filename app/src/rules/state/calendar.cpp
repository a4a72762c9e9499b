/*
 * Keeps the game's date and time, moves them on and derives the shown values from them. The frame
 * clock counts frames and passes a full minute to the record, whose carry runs through hour, day
 * and season into the year. The readers work on the stored fields without changing them and accept
 * values outside the normal ranges. Days are stored from 0, so the event lookups add one first.
 */
#include "rules/state/calendar.h"

#include <algorithm>

#include "rules/state/calendartables.h"

namespace FARMMAIN {

int32_t GetDisplayWeather(int32_t weather)
{
    return (weather >= kWeatherSunny && weather <= kWeatherBlizzard) ? weather : kWeatherSunny;
}

bool SeasonDay::HasCalendarEvent() const
{
    return CalendarEventTable::Builtin().Find(season, DayOfMonth(day)) != nullptr;
}

int32_t SeasonDay::GetCalendarEventFirstMessage() const
{
    const CalendarEvent* row = CalendarEventTable::Builtin().Find(season, DayOfMonth(day));
    return row ? row->firstMessage : -1;
}

int32_t SeasonDay::GetCalendarEventSecondMessage() const
{
    const CalendarEvent* row = CalendarEventTable::Builtin().Find(season, DayOfMonth(day));
    return row ? row->secondMessage : -1;
}

// The fields may come from a save: the arithmetic is widened so that no
// stored value overflows.
int32_t CalendarRecord::GetYear() const
{
    const int64_t year = int64_t{7} * yearHigh + yearLow;
    return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(year, INT32_MIN), kYearCap));
}

int32_t CalendarRecord::GetDisplaySeason() const { return GetEffectiveDate().season; }

CalendarRecord CalendarRecord::GetEffectiveDate() const
{
    CalendarRecord out = *this;
    if (hour >= 6) {
        return out;
    }
    if (day > 0) {
        --out.day;
        return out;
    }
    out.day = kDaysPerSeason - 1;
    if (season > kSpring) {
        out.season = season - 1;
        return out;
    }
    out.season = kWinter;
    // Stored parts outside their ranges give the last year; year 0 has no
    // year before it and stays.
    const int64_t year = int64_t{7} * yearHigh + yearLow;
    // Years 1 to 199 step back by one. A stored 200 or more becomes 199, split as 28 x 7 + 3.
    const int64_t before = (year < 0 || year >= kYearCap) ? kYearCap - 1 : std::max<int64_t>(year - 1, 0);
    out.yearLow = static_cast<int32_t>(before % 7);
    out.yearHigh = static_cast<int32_t>(std::min<int64_t>(before / 7, kYearHighMax));
    return out;
}

int32_t CalendarRecord::GetWeekday() const
{
    // The 720 sets the starting weekday: year 1, spring, day 1 gives 841, and 841 % 7 is 1,
    // Monday.
    const int64_t n = int64_t{120} * yearLow + int64_t{30} * season + day + 720;
    // The second modulo brings a negative remainder from odd saved values back into 0..6.
    return static_cast<int32_t>(((n % 7) + 7) % 7);
}

void CalendarRecord::AddMinute()
{
    if (minute + 1 < 60) {
        ++minute;
        return;
    }
    minute = 0;
    if (hour + 1 < 24) {
        ++hour;
        return;
    }
    hour = 0;
    NextDay();
}

void CalendarRecord::NextDay()
{
    if (day >= kDaysPerSeason - 1) {
        day = 0;
        season = (season >= kWinter || season < kSpring) ? kSpring : season + 1;
    } else {
        ++day;
    }
    if (season == kSpring && day == 0) {
        NextYear();
    }
}

void CalendarRecord::NextYear()
{
    if (yearLow >= kYearLowMax) {
        yearLow = 0;
        // At 29 the high part stays, and 7 x 29 = 203 is still above the cap, so the shown year
        // remains 200.
        if (yearHigh < kYearHighMax) {
            ++yearHigh;
        }
    } else {
        ++yearLow;
    }
}

bool CalendarClock::Step(CalendarRecord& calendar)
{
    if (m_frames < kFramesPerMinute - 1) {
        ++m_frames;
        return false;
    }
    m_frames = 0;
    calendar.AddMinute();
    return true;
}

} // namespace FARMMAIN
