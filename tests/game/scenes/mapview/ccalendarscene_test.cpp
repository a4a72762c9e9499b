/*
 * Checks the calendar page itself: which four months it builds from the game date, where the days
 * lie in the grid, what each day lists, and how the cursor, the page buttons, the arrows and taps
 * move through it. Each test sets the fixture's data before opening, since the date, birthdays and
 * partner are read into the page's days from there. Stored days count from 0 and shown days from
 * 1, and a cell index is seven times the row plus the column. Sounds are recorded, so a test can
 * also tell that an input was refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calendarfixture.h"
#include "rules/state/villagertable.h"
#include "sys/input/padbits.h"
#include "sys/sound/soundids.h"

namespace calendartest {
namespace {

using Played = scenerunner::RecordedSound::Played;

TEST_F(CalendarTest, TheFirstMonthIsTheSeasonOfTheDayBefore0600)
{
    struct Case {
        int32_t year;
        int32_t season;
        int32_t day;
        uint8_t hour;
        int32_t firstSeason;
        int32_t firstYear;
        int32_t todayOfMonth;
        std::u16string yearText;
        std::u16string seasonText;
    };
    // The day turns at 6, not at midnight. Spring 1 of year 3 at 5:59 still counts as winter 30 of
    // year 2, and at 6:59 it is spring 1. In year 0 there is no earlier year, so the season goes
    // back to winter while the year stays 0.
    const Case cases[] = {
        {3, 0, 0, 5, 3, 2, 30, u"Year 2", u"Winter"},
        {3, 0, 0, 6, 0, 3, 1, u"Year 3", u"Spring"},
        {0, 0, 0, 5, 3, 0, 30, u"Year 0", u"Winter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "year " << c.year << " at hour " << int{c.hour});
        // The year is stored as a remainder and a count of sevens, so year 3 is {3, 0}, and 7 *
        // high + low gives it back.
        data.calendar = {c.year % 7, c.year / 7, c.season, c.day, c.hour, 59};
        Open();
        const CalendarDate first = Page()->GetMonthHeader(0);
        EXPECT_EQ(first.season, c.firstSeason);
        EXPECT_EQ(7 * first.yearHigh + first.yearLow, c.firstYear);
        // For the first month the first cell is today's cell, not the cell of day 1.
        const int today = Page()->GetFirstCell(0);
        EXPECT_EQ(Page()->GetChosenCell(), today);
        EXPECT_EQ(Day(0, today).dayOfMonth, c.todayOfMonth);
        EXPECT_EQ(Day(0, today).mark, "days_today");
        EXPECT_EQ(Bound(Page()->GetCells()[static_cast<size_t>(today)], CCalendar_100_Item::kBackgroundItem),
                  Texture("days_today"));
        // Seasons run on modulo 4. The year can change once within the four months, right after a
        // first month in winter: winter of year 2 is followed by spring, summer and autumn of year
        // 3. Starting in spring, all four months share one year.
        for (int m = 1; m < 4; ++m) {
            const CalendarDate header = Page()->GetMonthHeader(m);
            EXPECT_EQ(header.season, (c.firstSeason + m) % 4) << m;
            EXPECT_EQ(7 * header.yearHigh + header.yearLow, c.firstYear + (c.firstSeason == 3 ? 1 : 0)) << m;
        }
        EXPECT_EQ(Label(Top(), 0), c.yearText);
        EXPECT_EQ(Label(Top(), 1), c.seasonText);
        Close();
    }
}

TEST_F(CalendarTest, MonthsLayTheirDaysFromTheWeekdayOfTheirFirstAndYear200IsTheLast)
{
    // This is 7 * 28 + 4 = year 200, winter, fifth day. The months after it would fall in year
    // 201, but their headers stay at 200.
    data.calendar = {4, 28, 3, 4, 12, 0};
    Open();
    for (int m = 0; m < 4; ++m) {
        SCOPED_TRACE(m);
        const CalendarDate header = Page()->GetMonthHeader(m);
        EXPECT_EQ(header.yearLow, 4);
        EXPECT_EQ(header.yearHigh, 28);
        // Weekday column of day 1. A year has 120 days, and the count of sevens can be left out
        // because 7 * 120 divides evenly by 7. For winter this is (480 + 90 + 720) % 7 = 1290 % 7
        // = 2, for spring 3, for summer 5 and for autumn 0.
        const int lead = (120 * 4 + 30 * header.season + 720) % 7;
        // In the first month the cursor starts on today, the fifth day, so its cell is 2 + 4 = 6;
        // the other months start on day 1.
        EXPECT_EQ(Page()->GetFirstCell(m), m == 0 ? lead + 4 : lead);
        int before = 0;
        int after = 0;
        for (int c = 0; c < CCalendar_100_Main::kCellCount; ++c) {
            const CalendarDay& day = Day(m, c);
            if (!day.valid) {
                (c < lead ? before : after) += 1;
                continue;
            }
            EXPECT_EQ(day.dayOfMonth, c - lead + 1);
            EXPECT_EQ(day.column, c % 7);
            // Today carries its own mark in place of the weekday colour, so it is left out of the
            // colour check.
            if (m == 0 && day.dayOfMonth == 5) continue;
            // Column 0 is red, column 6 blue and the five between them yellow.
            EXPECT_EQ(day.mark, c % 7 == 0 ? "days_red" : c % 7 == 6 ? "days_blue" : "days_yellow") << c;
        }
        EXPECT_EQ(before, lead);
        // The grid has 42 cells and a month 30 days, which leaves 12 blanks to share between the
        // front and the back.
        EXPECT_EQ(after, 12 - lead);
    }
    // The page shows winter with a lead of 2, so its days fill cells 2 to 31. Cell 41 is blank,
    // and cell 7 is day 6 in the red column.
    const CUIWindowObj* empty = Page()->GetCells()[41];
    EXPECT_FALSE(Shown(empty, CCalendar_100_Item::kContentItem));
    const CUIWindowObj* sunday = Page()->GetCells()[7];
    EXPECT_TRUE(Shown(sunday, CCalendar_100_Item::kContentItem));
    EXPECT_EQ(Bound(sunday, CCalendar_100_Item::kBackgroundItem), Texture("days_red"));
}

TEST_F(CalendarTest, ADateOutsideItsRangesStillGivesFourWholeMonths)
{
    // Every field but the time is out of range. The year 7 * 900 - 3 = 6297 is held at 200, season
    // 9 becomes the last season, and day 77 matches no cell, so the cursor falls back to the
    // month's first cell.
    data.calendar = {-3, 900, 9, 77, 12, 0};
    Open();
    for (int m = 0; m < 4; ++m) {
        const CalendarDate header = Page()->GetMonthHeader(m);
        EXPECT_EQ(header.season, (3 + m) % 4) << "from the last season";
        EXPECT_EQ(7 * header.yearHigh + header.yearLow, 200) << m;
        EXPECT_EQ(CellOf(m, 30) - CellOf(m, 1), 29) << m;
    }
    EXPECT_EQ(Page()->GetChosenCell(), Page()->GetFirstCell(0)) << "no day is today";
    EXPECT_NE(Day(0, Page()->GetChosenCell()).mark, "days_today");
    // The cursor must still find a day to move to when none is marked as today.
    Press(pel::kPadDown);
    EXPECT_TRUE(Day(0, Page()->GetChosenCell()).valid);
}

TEST_F(CalendarTest, ADaysIconsAndLinesComeFromThePartnerTheEventAndTheBirthdays)
{
    // Spring 14 holds a calendar event (name 35000039, text 35000012).
    data.player.birthday = {0, 13};
    data.villagers.CreateChild({0, 13});
    data.villagers.child.kind = 1;
    data.villagers.child.SetName(u"Kid");
    Open();
    int cell = CellOf(0, 14);
    ASSERT_GE(cell, 0);
    // The player is listed as -1 and the child as 35, with the player first.
    EXPECT_EQ(Day(0, cell).birthdayIds, (std::vector<int32_t>{-1, 35}));
    // Kind 1 stands for the event and kind 0 for birthdays. Two birthdays on one day add a single
    // icon.
    EXPECT_EQ(Day(0, cell).iconKinds, (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(Day(0, cell).pageLines,
              (std::vector<std::u16string>{u"event 39", u"Pat's birthday", u"Kid's birthday"}));
    // The description takes the event's text instead of its name and leaves the birthdays out, as
    // they are shown in cells of their own.
    EXPECT_EQ(Day(0, cell).descriptionLines, (std::vector<std::u16string>{u"text 12"}));
    UseIconAtlas(cell);
    const CUIWindowObj* window = Page()->GetCells()[static_cast<size_t>(cell)];
    EXPECT_TRUE(Shown(window, CCalendar_100_Item::kFirstIconItem));
    EXPECT_TRUE(Shown(window, CCalendar_100_Item::kSecondIconItem));
    // The horizontal shift is the icon kind divided by four columns: kind 1 gives 0.25, kind 2
    // gives 0.5 and kind 3 gives 0.75.
    EXPECT_FLOAT_EQ(Param(window, CCalendar_100_Item::kFirstIconItem, "UTrans"), 0.25f) << "column 1 of the atlas";
    EXPECT_FLOAT_EQ(Param(window, CCalendar_100_Item::kSecondIconItem, "UTrans"), 0.0f);
    const int plain = CellOf(0, 3);
    EXPECT_FALSE(Shown(Page()->GetCells()[static_cast<size_t>(plain)], CCalendar_100_Item::kFirstIconItem));
    EXPECT_EQ(Day(0, plain).pageLines, (std::vector<std::u16string>{u"-"}));
    EXPECT_EQ(Day(0, plain).descriptionLines, (std::vector<std::u16string>{u"-"}));
    Close();

    // The partner's day: its own year, then another.
    ASSERT_NE(data.villagers.GetRelationRecord(2), nullptr);
    // With this stage and a stored date villager 2 counts as the partner, which adds a line and an
    // icon to the day of that date.
    data.villagers.GetRelationRecord(2)->stage = 8;
    data.player.gender = 0;
    for (int storedYear : {1, 2}) {
        SCOPED_TRACE(storedYear);
        data.villagers.SetDate({storedYear, 0, 0, 13});
        Open();
        cell = CellOf(0, 14);
        // The calendar is in year 1. A date stored for that same year gives kind 2 and the text
        // with the villager's name; the same day of another year gives kind 3 and the general
        // text.
        const bool own = storedYear == 1;
        // The partner's icon goes before the event's and the birthday's, so it moves the event
        // from the first icon item to the second.
        EXPECT_EQ(Day(0, cell).iconKinds, (std::vector<int32_t>{own ? 2 : 3, 1, 0}));
        const std::u16string partner = own ? u"V2 day (v)" : u"their day (v)";
        EXPECT_EQ(Day(0, cell).pageLines,
                  (std::vector<std::u16string>{partner, u"event 39", u"Pat's birthday", u"Kid's birthday"}));
        EXPECT_EQ(Day(0, cell).descriptionLines, (std::vector<std::u16string>{partner, u"text 12"}));
        UseIconAtlas(cell);
        const CUIWindowObj* shown = Page()->GetCells()[static_cast<size_t>(cell)];
        EXPECT_FLOAT_EQ(Param(shown, CCalendar_100_Item::kFirstIconItem, "UTrans"), own ? 0.5f : 0.75f);
        EXPECT_FLOAT_EQ(Param(shown, CCalendar_100_Item::kSecondIconItem, "UTrans"), 0.25f);
        Close();
    }
}

TEST_F(CalendarTest, VillagersWithoutTheirFlagHaveNoBirthday)
{
    // Villagers 31 and 32 share a birthday.
    const FARMMAIN::SeasonDay born = data.villagers.GetBirthday(31, data.player.GetBirthday());
    ASSERT_EQ(data.villagers.GetBirthday(32, data.player.GetBirthday()).season, born.season);
    ASSERT_EQ(data.villagers.GetBirthday(32, data.player.GetBirthday()).day, born.day);
    // The two villagers differ in this flag alone, so the flag is what keeps villager 32 out of
    // the list.
    data.villagers.GetVillager(31)->met = 1;
    data.villagers.GetVillager(32)->met = 0;
    data.calendar = {1, 0, born.season, 0, 12, 0};
    Open();
    // The stored day counts from 0 and CellOf takes the shown day, hence the + 1.
    int cell = CellOf(0, born.day + 1);
    EXPECT_EQ(Day(0, cell).birthdayIds, (std::vector<int32_t>{31}));
    Close();
    data.villagers.GetVillager(32)->met = 1;
    // The flag is changed while the calendar is closed, so the days are built anew with it on
    // opening.
    Open();
    cell = CellOf(0, born.day + 1);
    EXPECT_EQ(Day(0, cell).birthdayIds, (std::vector<int32_t>{31, 32}));
    EXPECT_EQ(Day(0, cell).iconKinds, (std::vector<int32_t>{0}));
}

TEST_F(CalendarTest, TheCursorWrapsWithinRowsAndSkipsEmptyCells)
{
    // Year 2's spring starts in column 1: cell = day of the month.
    struct Case {
        int startDay;
        uint32_t press;
        int cell;
        const char* what;
    };
    // Days fill cells 1 to 30, so cell 0 and cells 31 to 34 are empty and get skipped. Left from 1
    // passes 0 and lands on 6. Right from 30 passes 31 to 34 and lands on 28. Up from 3 passes 38
    // and 31 and lands on 24. Down from 29 passes 36 and lands on 1.
    const Case cases[] = {
        {7, pel::kPadLeft, 13, "left on column 0 goes to column 6 of its row"},
        {1, pel::kPadLeft, 6, "left on day 1 goes to the end of the first row"},
        {13, pel::kPadRight, 7, "right on column 6 goes to column 0"},
        {30, pel::kPadRight, 28, "right on day 30 goes to the start of its row"},
        {3, pel::kPadUp, 24, "up from the first row lands on the lowest day of the column"},
        {29, pel::kPadDown, 1, "down past the last row comes round to the first day of the column"},
        {9, pel::kPadLeft | pel::kPadL1, 8, "the previous page on the first month falls through"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data.calendar = {2, 0, 0, c.startDay - 1, 12, 0};
        Open();
        ASSERT_EQ(Page()->GetChosenCell(), c.startDay);
        Press(c.press);
        EXPECT_EQ(Page()->GetChosenCell(), c.cell);
        EXPECT_EQ(Page()->GetMonth(), 0);
        // One move gives one sound, however many empty cells were skipped. The refused page turn
        // in the last case adds no page sound.
        EXPECT_EQ(sound.Ids(), (std::vector<uint32_t>{SE_CURSOR_MOVE}));
        Close();
    }
}

TEST_F(CalendarTest, PagesTurnToTheirFirstCellAndDecideWinsOverADirection)
{
    // Stored day 9 is day 10, and spring of year 2 starts in column 1, so today lies in cell 10.
    data.calendar = {2, 0, 0, 9, 12, 0};
    Open();
    Press(pel::kPadR1);
    EXPECT_EQ(Page()->GetMonth(), 1);
    EXPECT_EQ(Page()->GetChosenCell(), Page()->GetFirstCell(1));
    EXPECT_EQ(Label(Top(), 1), u"Summer");
    EXPECT_EQ(sound.Ids(), (std::vector<uint32_t>{SE_PAGE_CHANGE}));
    // Clears the record so that the next comparison sees just the sounds of the next press.
    Quiet();
    Press(pel::kPadL1);
    EXPECT_EQ(Page()->GetMonth(), 0);
    EXPECT_EQ(Page()->GetChosenCell(), 10) << "today's cell";
    EXPECT_EQ(sound.Ids(), (std::vector<uint32_t>{SE_PAGE_CHANGE}));

    Quiet();
    // Both buttons arrive in one frame. Decide is taken first, so the cursor stays on cell 10 and
    // the description opens for that day, not for day 11.
    Press(pel::kPadDecide | pel::kPadRight);
    EXPECT_EQ(Page()->GetChosenCell(), 10);
    EXPECT_TRUE(Desc()->IsActive());
    // Compares addresses: the description shows the page's own day object, so that object has to
    // stay in place while the description is up.
    EXPECT_EQ(Desc()->GetShownDay(), &Day(0, 10));
    EXPECT_TRUE(Page()->IsDisabledInTree());
    EXPECT_EQ(sound.Ids(), (std::vector<uint32_t>{SE_WINDOW_OPEN}));
}

TEST_F(CalendarTest, TheArrowsDimAtTheEndsAndTheBarFollowsThePage)
{
    Open();
    // The next arrow comes first in the list and the previous arrow second; the taps below rely on
    // this order.
    const auto& arrows = Scene()->GetTouchMng().GetObjects();
    ASSERT_EQ(arrows.size(), 2u);
    EXPECT_EQ(arrows[0]->GetEventId(), CalendarEvents::kNextArrow);
    EXPECT_EQ(arrows[1]->GetEventId(), CalendarEvents::kPreviousArrow);
    EXPECT_FLOAT_EQ(Param(Top(), CCalendar_000_TopMenu::kPreviousArrowItem, "BaseAlpha"), 0.3f);
    EXPECT_FLOAT_EQ(Param(Top(), CCalendar_000_TopMenu::kNextArrowItem, "BaseAlpha"), 1.0f);
    EXPECT_EQ(Bound(Top(), CCalendar_000_TopMenu::kSeasonItem), Texture("calendar_season_spring"));

    // A dimmed arrow still takes the tap. The page is what refuses the turn, without a sound, when
    // the frame handles the event.
    arrows[1]->OnTap();
    Frame();
    EXPECT_EQ(Page()->GetMonth(), 0) << "no month before the first";
    EXPECT_TRUE(sound.plays.empty());

    // Spring, summer, autumn, winter of year 1, then the winter stays.
    const char* pictures[] = {"calendar_season_summer", "calendar_season_autumn", "calendar_season_winter"};
    for (int m = 1; m <= 3; ++m) {
        arrows[0]->OnTap();
        Frame();
        EXPECT_EQ(Page()->GetMonth(), m);
        EXPECT_EQ(Bound(Top(), CCalendar_000_TopMenu::kSeasonItem), Texture(pictures[m - 1]));
        EXPECT_FLOAT_EQ(Param(Top(), CCalendar_000_TopMenu::kPreviousArrowItem, "BaseAlpha"), 1.0f);
    }
    EXPECT_EQ(Label(Top(), 0), u"Year 1");
    EXPECT_EQ(Label(Top(), 1), u"Winter");
    EXPECT_FLOAT_EQ(Param(Top(), CCalendar_000_TopMenu::kNextArrowItem, "BaseAlpha"), 0.3f);
    Quiet();
    arrows[0]->OnTap();
    Frame();
    EXPECT_EQ(Page()->GetMonth(), 3);
    EXPECT_TRUE(sound.plays.empty());
}

TEST_F(CalendarTest, ATapOnADayOpensItsDescription)
{
    Open();
    const int cell = CellOf(0, 20);
    auto* item = dynamic_cast<CCalendar_100_Item*>(Page()->GetCells()[static_cast<size_t>(cell)]);
    ASSERT_NE(item, nullptr);
    // The tap moves the cursor and sets the request at once, but the description itself opens in
    // the next frame.
    EXPECT_EQ(item->OnTap(), 0);
    EXPECT_EQ(Page()->GetChosenCell(), cell);
    EXPECT_TRUE(Page()->IsDescriptionRequested());
    Frame();
    EXPECT_EQ(Desc()->GetShownDay(), &Day(0, cell));
    EXPECT_EQ(Label(Page(), 7), u"-");

    // An empty cell answers nothing.
    Close();
    Open();
    // A month starts at column 6 at the latest, so its 30 days end at cell 35 or before and cell
    // 41 is empty in every month.
    auto* empty = dynamic_cast<CCalendar_100_Item*>(Page()->GetCells()[41]);
    const int chosen = Page()->GetChosenCell();
    empty->OnTap();
    EXPECT_EQ(Page()->GetChosenCell(), chosen);
    EXPECT_FALSE(Page()->IsDescriptionRequested());
}

} // namespace
} // namespace calendartest
