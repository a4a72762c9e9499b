/*
 * Sets a watch window from a calendar record and reads back the glyph numbers of its two tile
 * groups, once for each separator value.
 */
#include <gtest/gtest.h>

#include "rules/map/watchcalendar.h"

using FARMMAIN::MAP::WatchWindow;

namespace {

constexpr int16_t B = WatchWindow::kGlyphBlank;

} // namespace

TEST(WatchWindowCalendar, DateTimeFromTheCalendar)
{
    FARMMAIN::CalendarRecord calendar;
    calendar.yearLow = 1;
    calendar.season = FARMMAIN::kAutumn;
    calendar.day = 4; // the 5th
    calendar.hour = 14;
    calendar.minute = 37;
    // 0x100 is non-zero yet leaves the separator blank, so any non-zero value will not do.
    for (uint32_t separator : {1u, 0u, 0x100u}) {
        WatchWindow w(1, 29, 3, CommonWindow::kPlain);
        FARMMAIN::MAP::SetWatchDateTime(w, calendar, separator);
        const WatchWindow::TileGroup& a = w.GetClock().groupA;
        const WatchWindow::TileGroup& b = w.GetClock().groupB;
        EXPECT_EQ(a.glyphs[0], 15);
        EXPECT_EQ(a.glyphs[1], 16);
        EXPECT_EQ(a.glyphs[2], B);
        EXPECT_EQ(a.glyphs[3], 5);
        // Hour 14 is shown as the afternoon mark and 2.
        EXPECT_EQ(a.glyphs[4], WatchWindow::kGlyphAfternoon);
        EXPECT_EQ(a.glyphs[6], B);
        EXPECT_EQ(a.glyphs[7], 2);
        EXPECT_EQ(calendar.GetWeekday(), 1); // (120 + 60 + 4 + 720) mod 7
        EXPECT_EQ(b.glyphs[2], WatchWindow::kGlyphSunday + 1);
        EXPECT_EQ(b.glyphs[5], 3); // minutes in tens
        // The units digit stays 0: minute 37 reads as 30.
        EXPECT_EQ(b.glyphs[6], 0);
        EXPECT_EQ(b.glyphs[4], separator == 1 ? int16_t{WatchWindow::kGlyphSeparator} : B) << separator;
    }
}

