/*
 * Checks the texts built for clock times, place and farm names, weekdays, seasons and dates, and
 * how saved counters behave at the end of their range. Apart from the clock test, the tests run on
 * a fixture that owns a fake message store. A message id with no entry there comes back as the
 * letter m and the id, so an expected text also shows which id was looked up. Records reach the
 * formatters as arguments, except that the farm name can also come from the live game, which a
 * scoped object installs for the rest of its block.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>

#include "fishfixture.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/gametext.h"
#include "rules/state/livegame.h"
#include "storage/playdata/cplaydata.h"
#include "storage/save/csavemodel.h"

using namespace FARMMAIN;
using namespace FARMMAIN::GameText;

namespace {

// The store lives as long as one test, so a test may switch it off or change its texts without
// touching the next. Formats with a %d or %s need real entries here, because the m-and-id text has
// no place for a value.
class GameTexts : public ::testing::Test {
protected:
    GameTexts()
    {
        store.texts[30000011] = u"%d.";
        store.texts[30000104] = u" B%d";
        store.texts[30000058] = u"%s Farm";
        store.texts[33000027] = u"Y%d";
        // The tag around the name lets the tests tell the styled season name, which keeps it, from
        // the plain one, which loses both <Ab1 and the closing bracket.
        store.texts[30000000] = u"<Ab1Spring>";
    }

    FakeStore store;
};

} // namespace

// Kinds 0 and 2 put AM or PM in front, kinds 1 and 3 put it behind, and 4 and 7 count to 24 hours.
// Midnight is hour 12 in kinds 2 and 3 but 0 in kinds 0 and 1. With tens set the minutes are cut
// down to a multiple of ten, not rounded: 23:59 reads 11:50 PM.
TEST(Clock, ByKind)
{
    struct Case {
        int32_t hour, minute, kind;
        bool tens;
        const char16_t* text;
    };
    const Case cases[] = {
        {0, 5, 3, true, u"12:00 AM"},  {0, 5, 3, false, u"12:05 AM"}, {13, 7, 4, true, u"13:00"},
        {13, 7, 4, false, u"13:07"},   {12, 30, 2, true, u" PM12:30"}, {0, 5, 2, false, u" AM12:05"},
        {13, 7, 0, false, u" PM1:07"}, {0, 5, 0, false, u" AM0:05"},   {0, 5, 1, false, u"0:05 AM"},
        {12, 0, 1, false, u"12:00 PM"}, {23, 59, 3, true, u"11:50 PM"}, {11, 59, 3, false, u"11:59 AM"},
        {6, 30, 4, true, u"6:30"},     {18, 39, 7, true, u"18:30"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatClock(c.hour, c.minute, c.kind, c.tens), c.text)
            << c.hour << ":" << c.minute << " kind " << c.kind << " tens " << c.tens;
    }
}

TEST_F(GameTexts, PlaceNames)
{
    // Maps 62 to 316 and 318 to 572 are floors: the number after the B is the map less 61 or less
    // 317, so 316 and 572 both read B255. Maps outside the table, negative ones included, give an
    // empty text.
    struct Case {
        int32_t map;
        const char16_t* text;
    };
    const Case cases[] = {
        {0, u"m30000056"},          {8, u"m30000064"},   {9, u"m30000105"},   {10, u"m30000065"},
        {43, u"m30000098"},         {44, u"m30000106"},  {45, u"m30000099"},  {46, u"m30000064"},
        {49, u"m30000064"},         {50, u"m30000100"},  {53, u"m30000100"},  {54, u"m30000057"},
        {55, u"m30000101"},         {60, u"m30000101"},  {61, u"m30000102"},  {62, u"m30000102 B1"},
        {316, u"m30000102 B255"},   {317, u"m30000103"}, {318, u"m30000103 B1"}, {572, u"m30000103 B255"},
        {573, u""},                 {-1, u""},           {100000, u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatLocation(c.map), c.text) << c.map;
    }
}

// A record passed in wins over the live one, and the live one is used only when no record is
// passed. With neither, the name is empty but the format still applies, which leaves the space
// before Farm.
TEST_F(GameTexts, TheFarmIsNamedAfterTheRecord)
{
    FarmMainData given;
    given.farm.farmName.Set(u"Robin");
    EXPECT_EQ(FormatLocation(2, &given), u"Robin Farm");
    EXPECT_EQ(FormatLocation(2), u" Farm") << "no live record";
    FarmMainData live;
    live.farm.farmName.Set(u"Hill");
    ScopedLiveGame game(&live);
    EXPECT_EQ(FormatLocation(2), u"Hill Farm");
    EXPECT_EQ(FormatLocation(2, &given), u"Robin Farm");
}

TEST_F(GameTexts, NothingWhileTheStoreIsNotReady)
{
    store.ready = false;
    EXPECT_EQ(FormatLocation(0), u"");
    EXPECT_EQ(FormatLocation(62), u"");
    EXPECT_EQ(GetWeekdayName(1), u"");
    CalendarRecord calendar;
    // Four parts are asked for and each is empty, but the three separators between them are still
    // written. Separators follow the parts requested, not the parts that have text.
    EXPECT_EQ(FormatDate(calendar, 1, u" ", true, true, true, true, false), u"   ");
}

TEST_F(GameTexts, NamesOfTheCalendar)
{
    // Weekday 0, Sunday, takes the last id of its run: 1 to 6 use 30000004 to 30000009 and 0 uses
    // 30000010. A weekday outside 0 to 6 or a season above 3 gives an empty text.
    EXPECT_EQ(GetWeekdayName(0), u"m30000010");
    EXPECT_EQ(GetWeekdayName(6), u"m30000009");
    EXPECT_EQ(GetWeekdayName(7), u"");
    EXPECT_EQ(GetStyledSeasonName(0), u"<Ab1Spring>");
    EXPECT_EQ(GetSeasonName(0), u"Spring");
    EXPECT_EQ(GetSeasonName(4), u"");
    CalendarRecord calendar;
    calendar.yearHigh = 29;
    calendar.yearLow = 6;
    EXPECT_EQ(FormatYearText(calendar), u"Y200");
    // Days are stored from 0 and shown from 1, so a stored 29 reads 30.
    EXPECT_EQ(GetDayText({0, 29}), u"30.");
}

// Dates and counters come from saves: at the end of their ranges the
// readers clamp instead of overflowing (the sanitizer build checks the
// lookups that show nothing).
TEST_F(GameTexts, SavedDatesAndCountersAtTheEndOfTheirRanges)
{
    EXPECT_EQ(DayOfMonth(0), 1);
    EXPECT_EQ(DayOfMonth(INT32_MAX - 1), INT32_MAX);
    EXPECT_EQ(DayOfMonth(INT32_MAX), INT32_MAX);
    const SeasonDay last{0, INT32_MAX};
    EXPECT_EQ(GetDayText(last), u"2147483647.");
    EXPECT_FALSE(last.HasCalendarEvent());
    EXPECT_EQ(last.GetCalendarEventFirstMessage(), -1);
    EXPECT_EQ(last.GetCalendarEventSecondMessage(), -1);
    CalendarRecord calendar;
    calendar.day = INT32_MAX;
    EXPECT_EQ(FormatDate(calendar, 1, u" ", false, false, true, false, false), u"2147483647.");
    // Only the first four characters are compared: they show that the day has no colour tag, since
    // a tagged day would start with <CCd or <CC2.
    EXPECT_EQ(FormatDate(calendar, 1, u" ", false, false, true, true, true).substr(0, 4), u"2147");

    // The slot's save count saturates: wrapped to 0 the slot would read as
    // unused right after it was saved.
    auto playdata = std::make_unique<CPlaydata>();
    CSaveModel& slot = *playdata->Slot(3);
    slot.m_saveCount = UINT32_MAX - 1;
    // Two packs are needed: the first brings the count to its maximum and the second has to leave
    // it there.
    for (int i = 0; i < 2; ++i) ASSERT_NE(playdata->PackSlot(3), nullptr);
    EXPECT_EQ(slot.m_saveCount, UINT32_MAX);
    EXPECT_TRUE(IsSaveSlotUsed(&slot));
}

TEST_F(GameTexts, StyledDayNumbersAndWeekdays)
{
    // The rest of the test relies on these two days, so the asserts stop it if the calendar's
    // events are different. Red, d60b0b, marks an event day or a Sunday; blue, 2c7aca, marks a
    // Saturday. Red wins when both apply, as with the event day on weekday 6.
    const SeasonDay eventDay{0, 0};
    const SeasonDay plainDay{0, 16};
    ASSERT_TRUE(eventDay.HasCalendarEvent());
    ASSERT_FALSE(plainDay.HasCalendarEvent());
    EXPECT_EQ(GetStyledDayNumber(eventDay, 0), u"<CCd60b0b1.>");
    EXPECT_EQ(GetStyledDayNumber(eventDay, 6), u"<CCd60b0b1.>");
    EXPECT_EQ(GetStyledDayNumber(eventDay, 3), u"<CCd60b0b1.>");
    EXPECT_EQ(GetStyledDayNumber(plainDay, 0), u"<CCd60b0b17.>");
    EXPECT_EQ(GetStyledDayNumber(plainDay, 6), u"<CC2c7aca17.>");
    EXPECT_EQ(GetStyledDayNumber(plainDay, 3), u"17.");
    EXPECT_EQ(GetStyledWeekdayName(0, false), u"<CCd60b0bm30000010>");
    EXPECT_EQ(GetStyledWeekdayName(6, true), u"<CCd60b0bm30000009>");
    EXPECT_EQ(GetStyledWeekdayName(6, false), u"<CC2c7acam30000009>");
    EXPECT_EQ(GetStyledWeekdayName(2, true), u"<CCd60b0bm30000005>");
    EXPECT_EQ(GetStyledWeekdayName(2, false), u"m30000005");
}

TEST_F(GameTexts, SeasonAndDayByNumberFormat)
{
    // Kind 1 puts the day before the season, and kinds 0 and 2 the season first. The separator
    // appears only when both parts are shown.
    struct Case {
        int32_t kind;
        bool season, day, styled;
        const char16_t* text;
    };
    const Case cases[] = {
        {0, true, true, false, u"Spring/3."},       {2, true, true, false, u"Spring/3."},
        {1, true, true, false, u"3./Spring"},       {1, true, true, true, u"3./<Ab1Spring>"},
        {0, false, true, false, u"3."},             {1, true, false, false, u"Spring"},
        {2, false, false, false, u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatDateWithText({0, 2}, c.kind, u"/", c.season, c.day, c.styled), c.text) << c.kind;
    }
}

TEST_F(GameTexts, FullDate)
{
    CalendarRecord calendar; // year 1, spring, the 2nd: a Monday
    // The flags after the separator select year, season, day and weekday, in that order, and the
    // last one turns on styling. Kind 0 starts with the year, kind 1 with the day and kind 2 with
    // the season; the weekday directly follows the day in all three.
    ASSERT_EQ(calendar.GetWeekday(), 1);
    EXPECT_EQ(FormatDate(calendar, 0, u"|", true, true, true, true, false), u"Y1|Spring|2.|m30000004");
    EXPECT_EQ(FormatDate(calendar, 2, u"|", true, true, true, true, false), u"Spring|2.|m30000004|Y1");
    EXPECT_EQ(FormatDate(calendar, 1, u"|", true, true, true, true, false), u"2.|m30000004|Spring|Y1");
    EXPECT_EQ(FormatDate(calendar, 1, u"|", false, false, false, true, false), u"m30000004");
    EXPECT_EQ(FormatDate(calendar, 0, u"|", true, false, false, true, false), u"Y1|m30000004");
    // The 1st of spring is a calendar-event day, and a Sunday: both red.
    calendar.day = 0;
    ASSERT_EQ(calendar.GetWeekday(), 0);
    EXPECT_EQ(FormatDate(calendar, 1, u" ", false, true, true, true, true),
              u"<CCd60b0b1.> <CCd60b0bm30000010> <Ab1Spring>");
    EXPECT_EQ(FormatDate(calendar, 1, u" ", false, true, true, true, false), u"1. m30000010 Spring");
    // A Monday that is a calendar-event day: the weekday is red as a holiday.
    calendar.yearLow = 2;
    // Changing yearLow alone moves the 1st of spring from Sunday to Monday. The red weekday below
    // can then come only from the event.
    ASSERT_EQ(calendar.GetWeekday(), 1);
    EXPECT_EQ(FormatDate(calendar, 1, u" ", false, false, true, true, true), u"<CCd60b0b1.> <CCd60b0bm30000004>");
}
