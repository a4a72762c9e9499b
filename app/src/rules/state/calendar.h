#pragma once

#include <cstdint>
#include <climits>

namespace FARMMAIN {

enum Season : int32_t {
    kSpring = 0,
    kSummer = 1,
    kAutumn = 2,
    kWinter = 3,
};
constexpr int32_t kSeasonCount = 4;
constexpr int32_t kDaysPerSeason = 30;
// Every year reader caps the year here.
constexpr int32_t kYearCap = 200;
constexpr int32_t kYearLowMax = 6;
constexpr int32_t kYearHighMax = 29;

// Weather kinds, shared by the rules, the HUD, the music and the lighting.
enum Weather : int32_t {
    kWeatherSunny = 0,
    kWeatherRain = 1,
    kWeatherSnow = 2,
    kWeatherStorm = 3,
    kWeatherBlizzard = 4,
};
// What a display shows for a stored weather value: unknown kinds as sunny.
int32_t GetDisplayWeather(int32_t weather);

// The day of the month (day + 1), as shown and as the day tables count it.
// A stored day is saved data: at INT32_MAX it stays there, as the year
// readers clamp, instead of overflowing.
constexpr int32_t DayOfMonth(int32_t day) { return day < INT32_MAX ? day + 1 : INT32_MAX; }

// A date without year or time; days count from 0 (day 0 is the 1st).
struct SeasonDay {
    int32_t season = 0;
    int32_t day = 0;

    // Whether the season's calendar-event list has a row for this day.
    bool HasCalendarEvent() const;
    // The message ids of that row, -1 when there is none.
    int32_t GetCalendarEventFirstMessage() const;
    int32_t GetCalendarEventSecondMessage() const;
};

// The date and time of the game. The year is 7 x yearHigh + yearLow. The
// defaults are a new game's start: year 1, spring, the 2nd, 06:00.
struct CalendarRecord {
    int32_t yearLow = 1;
    int32_t yearHigh = 0;
    int32_t season = kSpring;
    int32_t day = 1;
    uint8_t hour = 6;
    uint8_t minute = 0;

    // min(7 x high + low, 200), the year every reader shows and compares.
    int32_t GetYear() const;
    // The season to show: that of the effective date.
    int32_t GetDisplaySeason() const;
    // The date in which a time before 06:00 still counts as the previous
    // day; day 0 goes back to day 29 of the previous season, and from
    // spring to winter the year goes back too. Hour and minute are kept.
    CalendarRecord GetEffectiveDate() const;
    // 0 Sunday .. 6 Saturday. Only the low year part counts: seven years of
    // 120 days are a whole number of weeks.
    int32_t GetWeekday() const;
    SeasonDay GetSeasonDay() const { return {season, day}; }

    // One minute on, carrying into the hour, the day, the season and the
    // year. Never runs the day rollover.
    void AddMinute();
    // One day on: after day 29 comes day 0 of the next season; the first
    // day of spring starts a new year.
    void NextDay();
    // Low part + 1; past 6 it wraps to 0 and the high part grows, up to 29.
    void NextYear();
};

// The map manager's game clock: one game minute every 25 frames.
class CalendarClock {
public:
    static constexpr int kFramesPerMinute = 25;

    // One frame. Returns true on the frame that advanced the minute.
    bool Step(CalendarRecord& calendar);

    int GetFrameCount() const { return m_frames; }
    // 0..kFramesPerMinute - 1; others are kept inside.
    void SetFrameCount(int frames) { m_frames = frames < 0 ? 0 : (frames < kFramesPerMinute ? frames : kFramesPerMinute - 1); }
    void Reset() { m_frames = 0; }

private:
    int m_frames = 0;
};

} // namespace FARMMAIN
