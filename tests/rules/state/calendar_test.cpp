/*
 * Checks the game's date arithmetic and the tables and texts that hang on it. CalendarRecord holds
 * a year in two parts, a season, a day and a time, and CalendarClock moves it forward frame by
 * frame. From such a date come the capped year, the weekday, and the season and date that count
 * before six in the morning. The festival and event tables number days from 1, while the record
 * counts from 0. Most tests run a list of cases that sits at the edges of a range.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "rules/state/calendar.h"
#include "rules/state/calendarnames.h"
#include "rules/state/calendartables.h"

using namespace FARMMAIN;

namespace {

// The year is low + 7 * high, with low running from 0 to 6, and the day runs from 0 to 29.
CalendarRecord Date(int32_t low, int32_t high, int32_t season, int32_t day, int hour, int minute)
{
    CalendarRecord c;
    c.yearLow = low;
    c.yearHigh = high;
    c.season = season;
    c.day = day;
    c.hour = static_cast<uint8_t>(hour);
    c.minute = static_cast<uint8_t>(minute);
    return c;
}

// Each field is compared on its own, so a failure names the field as well as the case.
void ExpectDate(const CalendarRecord& c, const CalendarRecord& e, const char* what)
{
    EXPECT_EQ(c.yearLow, e.yearLow) << what;
    EXPECT_EQ(c.yearHigh, e.yearHigh) << what;
    EXPECT_EQ(c.season, e.season) << what;
    EXPECT_EQ(c.day, e.day) << what;
    EXPECT_EQ(c.hour, e.hour) << what;
    EXPECT_EQ(c.minute, e.minute) << what;
}

} // namespace

TEST(Calendar, NewRecordStartsOnTheSecondOfSpringOfYearOne)
{
    const CalendarRecord c;
    ExpectDate(c, Date(1, 0, kSpring, 1, 6, 0), "default");
    EXPECT_EQ(c.GetYear(), 1);
}

TEST(Calendar, ClockAdvancesOneMinuteEveryTwentyFiveFrames)
{
    struct Case {
        const char* what;
        CalendarRecord start;
        int frames;
        CalendarRecord expected;
    };
    // A day is 1440 minutes, so the whole-day case runs 36000 frames. At the last year low still
    // wraps to 0 while high stays at 29, so the date falls back to the start of that block of
    // seven years.
    const Case cases[] = {
        {"24 frames are not yet a minute", Date(1, 0, kWinter, 29, 23, 59), 24, Date(1, 0, kWinter, 29, 23, 59)},
        {"end of the year", Date(1, 0, kWinter, 29, 23, 59), 25, Date(2, 0, kSpring, 0, 0, 0)},
        {"minute into hour", Date(1, 0, kSpring, 3, 6, 59), 25, Date(1, 0, kSpring, 3, 7, 0)},
        {"hour into day", Date(1, 0, kSpring, 3, 23, 59), 25, Date(1, 0, kSpring, 4, 0, 0)},
        {"day 29 into the next season", Date(1, 0, kAutumn, 29, 23, 59), 25, Date(1, 0, kWinter, 0, 0, 0)},
        {"a whole day", Date(1, 0, kSpring, 1, 6, 0), 25 * 1440, Date(1, 0, kSpring, 2, 6, 0)},
        {"low year wraps into high", Date(6, 3, kWinter, 29, 23, 59), 25, Date(0, 4, kSpring, 0, 0, 0)},
        {"high year stops at 29", Date(6, 29, kWinter, 29, 23, 59), 25, Date(0, 29, kSpring, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        CalendarRecord date = c.start;
        // A fresh clock for each case keeps leftover frames of one case from reaching the next.
        CalendarClock clock;
        int advanced = 0;
        for (int i = 0; i < c.frames; ++i) {
            // Step adds 1 when a minute passes and 0 otherwise, so the sum must equal the frames
            // divided by 25.
            advanced += clock.Step(date);
        }
        EXPECT_EQ(advanced, c.frames / 25) << c.what;
        ExpectDate(date, c.expected, c.what);
    }
}

TEST(Calendar, YearIsCappedAt200)
{
    EXPECT_EQ(Date(0, 29, kSpring, 0, 0, 0).GetYear(), 200); // 203
    // 4 + 7 * 28 is exactly 200, and the next line gives 199, so the cap is tested from both
    // sides.
    EXPECT_EQ(Date(4, 28, kSpring, 0, 0, 0).GetYear(), 200);
    EXPECT_EQ(Date(3, 28, kSpring, 0, 0, 0).GetYear(), 199);
    EXPECT_EQ(Date(2, 1, kSpring, 0, 0, 0).GetYear(), 9);
    // A saved record with absurd parts still gives a year, not an overflow.
    EXPECT_EQ(Date(INT32_MAX, INT32_MAX, kSpring, 0, 0, 0).GetYear(), 200);
}

TEST(Calendar, DisplaySeasonBeforeSixOnTheFirstDay)
{
    struct Case {
        int32_t season, day;
        int hour, minute;
        int32_t shown;
    };
    // Only day 0 before 6:00 shows the season before, and spring goes round to winter. At 5:00 on
    // day 1 the season is already the current one.
    const Case cases[] = {
        {kSpring, 0, 5, 59, kWinter}, {kSpring, 0, 6, 0, kSpring}, {kSummer, 0, 0, 0, kSpring},
        {kWinter, 0, 5, 59, kAutumn}, {kSummer, 1, 5, 0, kSummer}, {kAutumn, 29, 23, 59, kAutumn},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Date(1, 0, c.season, c.day, c.hour, c.minute).GetDisplaySeason(), c.shown)
            << c.season << " " << c.day << " " << c.hour << ":" << c.minute;
    }
}

TEST(Calendar, EffectiveDateBeforeSixIsThePreviousDay)
{
    struct Case {
        CalendarRecord now;
        CalendarRecord effective;
        const char* what;
    };
    // The year is joined, lowered by one and split again: 0 + 7 * 1 is year 7, so the year before
    // is 6 and 0. Low 6 and high 29 make 209, which is capped to 200, and 199 splits into 3 and
    // 28.
    const Case cases[] = {
        {Date(2, 0, kSpring, 0, 5, 0), Date(1, 0, kWinter, 29, 5, 0), "spring day 0: last winter day, year back"},
        {Date(0, 1, kSpring, 0, 0, 30), Date(6, 0, kWinter, 29, 0, 30), "the year back crosses the high part"},
        {Date(2, 1, kSummer, 0, 5, 0), Date(2, 1, kSpring, 29, 5, 0), "summer day 0: spring, year kept"},
        {Date(2, 0, kAutumn, 12, 3, 7), Date(2, 0, kAutumn, 11, 3, 7), "inside a season: one day back"},
        {Date(2, 0, kSpring, 0, 6, 0), Date(2, 0, kSpring, 0, 6, 0), "06:00 changes nothing"},
        {Date(0, 0, kSpring, 0, 1, 0), Date(0, 0, kWinter, 29, 1, 0), "year 0 has none before it"},
        {Date(6, 29, kSpring, 0, 1, 0), Date(3, 28, kWinter, 29, 1, 0), "past the cap: the year before it"},
        {Date(-1, 0, kSpring, 0, 1, 0), Date(3, 28, kWinter, 29, 1, 0), "a negative year too"},
    };
    for (const Case& c : cases) {
        ExpectDate(c.now.GetEffectiveDate(), c.effective, c.what);
        // The season shown on screen must agree with the season of the effective date in every
        // case.
        EXPECT_EQ(c.now.GetDisplaySeason(), c.effective.season) << c.what;
    }
}

TEST(Calendar, WeekdayOfTheFirstDaysOfYearOne)
{
    // Day 0 of year 1 is a Sunday; the new game's first day (day 1) a Monday.
    for (int32_t day = 0; day < 14; ++day) {
        EXPECT_EQ(Date(1, 0, kSpring, day, 6, 0).GetWeekday(), day % 7) << day;
    }
    // 30 mod 7 is 2, so each season starts two weekdays later than the one before.
    EXPECT_EQ(Date(1, 0, kSummer, 0, 6, 0).GetWeekday(), 2); // 30 days on
    // Seven years are whole weeks: the high part never matters.
    for (int32_t high = 0; high < 30; high += 7) {
        EXPECT_EQ(Date(3, high, kAutumn, 11, 6, 0).GetWeekday(), Date(3, 0, kAutumn, 11, 6, 0).GetWeekday());
    }
}

TEST(Calendar, BadSavedValuesStayInRange)
{
    // A plain remainder of a negative number is negative in C++, and the extreme values can
    // overflow when multiplied. Only the range 0 to 6 is asked for here, not a particular weekday.
    const CalendarRecord odd[] = {
        Date(-5, 0, -3, -40, 6, 0),
        Date(INT32_MAX, 0, INT32_MAX, INT32_MAX, 6, 0),
        Date(INT32_MIN, 0, INT32_MIN, INT32_MIN, 6, 0),
    };
    for (const CalendarRecord& c : odd) {
        const int32_t w = c.GetWeekday();
        EXPECT_GE(w, 0);
        EXPECT_LE(w, 6);
    }
    // A minute or hour past its range carries at once instead of sticking.
    CalendarRecord c = Date(1, 0, kSpring, 3, 200, 200);
    // One call carries all the way: the minute resets and raises the hour, which resets and raises
    // the day from 3 to 4.
    c.AddMinute();
    ExpectDate(c, Date(1, 0, kSpring, 4, 0, 0), "hour 200, minute 200");
    c = Date(1, 0, 9, 45, 23, 59);
    c.AddMinute();
    ExpectDate(c, Date(2, 0, kSpring, 0, 0, 0), "season 9, day 45");
}

TEST(Calendar, DisplayWeather)
{
    // Weather 0 to 4 is shown as it is, and anything else as 0.
    const int32_t in[] = {0, 1, 2, 3, 4, 5, -1, 100};
    const int32_t out[] = {0, 1, 2, 3, 4, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(GetDisplayWeather(in[i]), out[i]) << in[i];
    }
}

TEST(Festivals, DaysAtTheStartAndEndOfEachSeason)
{
    const FestivalTable& t = FestivalTable::Builtin();
    ASSERT_EQ(t.GetRows().size(), 29u);
    struct Case {
        int32_t season, day, year;
        bool festival;
    };
    // Days count from 1 here, so 30 is the last day of a season and day 0 matches nothing.
    const Case cases[] = {
        {kSpring, 1, 1, true},  {kSpring, 2, 1, false}, {kSpring, 29, 1, false}, {kSpring, 30, 1, true},
        {kSummer, 1, 1, true},  {kSummer, 2, 1, false}, {kSummer, 30, 1, false}, {kAutumn, 1, 1, false},
        {kAutumn, 2, 1, true},  {kAutumn, 3, 1, true},  {kAutumn, 30, 1, true},  {kWinter, 1, 1, false},
        {kWinter, 14, 1, true}, {kWinter, 28, 1, false}, {kWinter, 30, 5, true},
        // Row 27 (winter 29) counts only in year 1.
        {kWinter, 29, 1, true}, {kWinter, 29, 2, false}, {kWinter, 29, 200, false},
        {4, 1, 1, false},       {kSpring, 0, 1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(t.IsFestival(c.season, c.day, c.year), c.festival) << c.season << "/" << c.day << " y" << c.year;
    }
    EXPECT_EQ(t.FindRow(kWinter, 29), 27);
    EXPECT_EQ(t.FindRow(kSpring, 1), 0);
    EXPECT_EQ(t.FindRow(kWinter, 30), 28);
    EXPECT_EQ(t.FindRow(kWinter, 1), -1);
}

TEST(Festivals, FixtureTableKeepsTheFirstYearRowByIndex)
{
    // The rule for year 1 belongs to index 27, not to a date, so the table needs 28 rows to reach
    // it. Row 27 gets a different day from the others to tell them apart.
    std::vector<FestivalDay> rows(28, FestivalDay{0, 1});
    rows[27] = {2, 5};
    const FestivalTable t(rows);
    EXPECT_TRUE(t.IsFestival(2, 5, 1));
    EXPECT_FALSE(t.IsFestival(2, 5, 3));
    EXPECT_TRUE(t.IsFestival(0, 1, 3));
    const FestivalTable empty({});
    EXPECT_FALSE(empty.IsFestival(0, 1, 1));
    EXPECT_EQ(empty.FindRow(0, 1), -1);
}

TEST(CalendarEvents, DaysAtTheStartAndEndOfEachSeason)
{
    struct Case {
        int32_t season, day; // day from 0, as stored
        int32_t first, second;
    };
    // SeasonDay holds the day from 0 and the table from 1, so spring 21 finds the row for day 22.
    const Case cases[] = {
        {kSpring, 0, 35000038, 35000011}, {kSpring, 1, -1, -1},           {kSpring, 16, -1, -1},          {kSpring, 21, 35000041, 35000014},
        {kSpring, 29, -1, -1},            {kSummer, 0, 35000042, 35000015}, {kSummer, 29, -1, -1},
        {kAutumn, 0, -1, -1},             {kAutumn, 2, 35000046, 35000019}, {kAutumn, 29, 35000051, 35000024},
        {kWinter, 0, -1, -1},             {kWinter, 13, 35000052, 35000025}, {kWinter, 29, 35000054, 35000027},
        {4, 0, -1, -1},                   {-1, 0, -1, -1},
    };
    for (const Case& c : cases) {
        const SeasonDay d{c.season, c.day};
        EXPECT_EQ(d.HasCalendarEvent(), c.first != -1) << c.season << "/" << c.day;
        EXPECT_EQ(d.GetCalendarEventFirstMessage(), c.first) << c.season << "/" << c.day;
        EXPECT_EQ(d.GetCalendarEventSecondMessage(), c.second) << c.season << "/" << c.day;
    }
    const SeasonEventList& t = SeasonEventList::Builtin();
    const std::size_t counts[] = {4, 4, 6, 3};
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(t.GetSeason(s).size(), counts[s]);
    }
    // A season past the last one gives an empty list rather than an access outside the rows.
    EXPECT_TRUE(t.GetSeason(4).empty());
}

TEST(CalendarEvents, SeasonEventListHoldsEveryGivenDay)
{
    // {day from 1, heading text, body text} by season.
    const std::vector<std::vector<std::array<int32_t, 3>>> given = {
        {{1, 35000038, 35000011}, {14, 35000039, 35000012}, {18, 35000040, 35000013}, {22, 35000041, 35000014}},
        {{1, 35000042, 35000015}, {7, 35000043, 35000016}, {20, 35000044, 35000017}, {24, 35000045, 35000018}},
        {{3, 35000046, 35000019},
         {9, 35000047, 35000020},
         {13, 35000048, 35000021},
         {18, 35000049, 35000022},
         {21, 35000050, 35000023},
         {30, 35000051, 35000024}},
        {{14, 35000052, 35000025}, {24, 35000053, 35000026}, {30, 35000054, 35000027}},
    };
    const SeasonEventList& t = SeasonEventList::Builtin();
    for (int s = 0; s < 4; ++s) {
        std::vector<std::array<int32_t, 3>> held;
        // The events are copied into plain arrays so that one comparison covers the values, their
        // number and their order.
        for (const CalendarEvent& e : t.GetSeason(s)) held.push_back({e.day, e.firstMessage, e.secondMessage});
        EXPECT_EQ(held, given[static_cast<std::size_t>(s)]) << "season " << s;
    }
}

TEST(CalendarEvents, FixtureTable)
{
    SeasonEventList::SeasonRows rows;
    rows[3] = {{5, 1, 2}};
    const SeasonEventList t(rows);
    // Find takes the day as the table counts it, from 1, with no shift. The null check comes first
    // because the next line reads through the pointer.
    ASSERT_NE(t.Find(3, 5), nullptr);
    EXPECT_EQ(t.Find(3, 5)->secondMessage, 2);
    EXPECT_EQ(t.Find(0, 5), nullptr);
}

TEST(CalendarNames, MessageIds)
{
    // Sunday is weekday 0 but has the last id. The others follow in order from Monday: weekday w
    // has 30000003 + w.
    const int32_t weekdays[] = {30000010, 30000004, 30000005, 30000006, 30000007, 30000008, 30000009};
    for (int w = 0; w < 7; ++w) {
        EXPECT_EQ(GameText::GetWeekdayMessageId(w), weekdays[w]);
    }
    EXPECT_EQ(GameText::GetWeekdayMessageId(7), -1);
    EXPECT_EQ(GameText::GetWeekdayMessageId(-1), -1);
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(GameText::GetSeasonMessageId(s), 30000000 + s);
    }
    EXPECT_EQ(GameText::GetSeasonMessageId(4), -1);
}

TEST(CalendarNames, PlainAndShortSeasonNames)
{
    struct Case {
        std::u16string in, out;
    };
    // Without a ">" the text stays whole. Otherwise the ">" goes first, then four characters from
    // the old place of "<". In "x>y<abcdz" that place is 3, which after the first removal points
    // at "a", so "abcd" goes and "<" stays.
    const Case cases[] = {
        {u"<C02春>", u"春"},
        {u"Spring", u"Spring"},
        {u"<C02Summer", u"<C02Summer"},
        // ">" ahead of "<": both places are taken before anything goes.
        {u"x>y<abcdz", u"xy<z"},
        {u"ab><", u"ab<"},
        {u"", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameText::StripSeasonMarkup(c.in), c.out);
    }
    const std::u16string shortNames[] = {u"春", u"夏", u"秋", u"冬", u"無", u"無"};
    // The last two values lie outside the four seasons and both give the name for none.
    const int32_t seasons[] = {0, 1, 2, 3, 4, -1};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(GameText::GetShortSeasonName(seasons[i]), shortNames[i]);
    }
}
