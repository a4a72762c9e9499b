/*
 * Checks the clock strip twice over: as a window that opens and updates, and as the bare sprite
 * set that can be drawn without one. The setters turn a date, an hour or a weather kind into glyph
 * numbers in two groups of eight cells, and raise a changed mark next to what they touched.
 * Because a new strip starts with those marks raised, a test that wants to see a setter raise one
 * has to clear it first. Drawing is run where no palette slot can be had, and there it must add no
 * sprite.
 */
#include <gtest/gtest.h>

#include "rules/runtime/watchwindow.h"

using FARMMAIN::MAP::WatchWindow;

namespace {

// Blank is a glyph of its own and not the digit 0: the tables below expect B where a leading digit
// is dropped and 0 where a zero is really shown.
constexpr int16_t B = WatchWindow::kGlyphBlank;

// The cells of group A that depend on the hour: 4 for the half of the day, 6 for the tens, 7 for
// the ones. Cell 5 between them holds a fixed mark and is left out.
struct Glyphs {
    int16_t a4, a6, a7;
};

Glyphs Hour(const WatchWindow& w)
{
    const WatchWindow::TileGroup& a = w.GetClock().groupA;
    return {a.glyphs[4], a.glyphs[6], a.glyphs[7]};
}

} // namespace

TEST(WatchWindow, IsTheClockStrip)
{
    WatchWindow w(1, 29, 3, CommonWindow::kPlain);
    EXPECT_EQ(w.GetX(), 128);
    EXPECT_EQ(w.GetY(), 136);
    EXPECT_EQ(w.GetImplement().width, 112);
    EXPECT_EQ(w.GetImplement().height, 24);
    const WatchWindow::ClockSprites& c = w.GetClock();
    EXPECT_EQ(c.groupA.glyphs[5], WatchWindow::kGlyphMarkC);
    EXPECT_EQ(c.groupB.glyphs[0], WatchWindow::kGlyphSunday);
    EXPECT_EQ(c.groupB.glyphs[1], WatchWindow::kGlyphMarkA);
    EXPECT_EQ(c.groupB.glyphs[3], WatchWindow::kGlyphMarkB);
    EXPECT_EQ(c.groupB.glyphs[7], B);
    // Everything starts as changed, so the first draw cannot take the strip for one that is
    // already up to date.
    EXPECT_EQ(c.palettePending, 1);
    EXPECT_EQ(c.groupA.changed, 1);
    EXPECT_EQ(c.weather.changed, 1);
    EXPECT_EQ(c.indicator.changed, 1);
    EXPECT_EQ(c.indicator.shown, 0);
    EXPECT_EQ(c.fixedIcon.pending, 1);
}

TEST(WatchWindow, HourShowsTwelveHourTime)
{
    struct Case {
        int hour;
        Glyphs shown;
    };
    // The hour is shown modulo 12, so midnight and noon both read 0 and differ only in the
    // half-day glyph. For example 23 gives 23 - 12 = 11, shown as 1 and 1, while 13 gives 1 with a
    // blank in the tens cell.
    const Case cases[] = {
        {0, {WatchWindow::kGlyphMorning, B, 0}},     {9, {WatchWindow::kGlyphMorning, B, 9}},
        {11, {WatchWindow::kGlyphMorning, 1, 1}},    {12, {WatchWindow::kGlyphAfternoon, B, 0}},
        {13, {WatchWindow::kGlyphAfternoon, B, 1}},  {23, {WatchWindow::kGlyphAfternoon, 1, 1}},
    };
    for (const Case& c : cases) {
        WatchWindow w(1, 29, 3, CommonWindow::kPlain);
        w.SetHour(c.hour);
        const Glyphs g = Hour(w);
        EXPECT_EQ(g.a4, c.shown.a4) << c.hour;
        EXPECT_EQ(g.a6, c.shown.a6) << c.hour;
        EXPECT_EQ(g.a7, c.shown.a7) << c.hour;
    }
}

TEST(WatchWindow, DateTimeFromItsParts)
{
    // Only the value 1 shows the separator. 0x100 is not zero, yet it has to give a blank like 0
    // does.
    for (uint32_t separator : {1u, 0u, 0x100u}) {
        WatchWindow::ClockSprites clock;
        clock.SetDateTime(2, 5, 1, 14, 37, separator);
        const WatchWindow::TileGroup& a = clock.groupA;
        const WatchWindow::TileGroup& b = clock.groupB;
        // Season 2 gives the pair 15, 16; day 5 a blank and 5; hour 14 the afternoon glyph and 2;
        // weekday 1 gives 22. Minute 37 is expected as 3 and 0, since this call shows whole tens
        // of minutes.
        const int16_t shown[2][8] = {{15, 16, B, 5, WatchWindow::kGlyphAfternoon, WatchWindow::kGlyphMarkC, B, 2},
                                     {WatchWindow::kGlyphSunday, WatchWindow::kGlyphMarkA, 22, WatchWindow::kGlyphMarkB,
                                      separator == 1 ? int16_t{WatchWindow::kGlyphSeparator} : B, 3, 0, B}};
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(a.glyphs[i], shown[0][i]) << "A" << i << " " << separator;
            EXPECT_EQ(b.glyphs[i], shown[1][i]) << "B" << i << " " << separator;
        }
    }
}

TEST(WatchWindow, SeasonDayAndMinuteGlyphs)
{
    struct SeasonCase {
        int season;
        int16_t first;
    };
    // Each season has two neighbouring glyphs starting at 11 + 2 * season, so season 3 gives 17
    // and 18. Seasons outside 0 to 3 fall back to the pair of season 0.
    for (const SeasonCase& c : {SeasonCase{0, 11}, {1, 13}, {2, 15}, {3, 17}, {4, 11}, {-1, 11}}) {
        WatchWindow::ClockSprites clock;
        clock.groupA.changed = 0;
        clock.SetSeason(c.season);
        EXPECT_EQ(clock.groupA.glyphs[0], c.first) << c.season;
        EXPECT_EQ(clock.groupA.glyphs[1], c.first + 1) << c.season;
        EXPECT_EQ(clock.groupA.changed, 1);
    }
    struct DayCase {
        int day, weekday;
        int16_t tens, ones, weekdayGlyph;
    };
    // The weekday glyph is 21 + weekday, so 3 gives 24. Weekday 10 is out of range and gives a
    // blank, but the day's digits are still written.
    for (const DayCase& c : {DayCase{5, 0, B, 5, 21}, {10, 3, 1, 0, 24}, {30, 6, 3, 0, 27}, {7, 10, B, 7, B}}) {
        WatchWindow::ClockSprites clock;
        clock.groupB.changed = 0;
        clock.SetDay(c.day, c.weekday);
        EXPECT_EQ(clock.groupA.glyphs[2], c.tens) << c.day;
        EXPECT_EQ(clock.groupA.glyphs[3], c.ones) << c.day;
        EXPECT_EQ(clock.groupB.glyphs[2], c.weekdayGlyph) << c.day;
        EXPECT_EQ(clock.groupB.changed, 1);
    }
    WatchWindow::ClockSprites clock;
    // Set on its own, the minute keeps its ones digit, unlike in SetDateTime.
    clock.SetMinute(47);
    EXPECT_EQ(clock.groupB.glyphs[5], 4);
    EXPECT_EQ(clock.groupB.glyphs[6], 7);
    // Glyphs past the built-in glyph block are blank tiles, not reads past it.
    for (uint8_t byte : clock.groupB.tiles) {
        EXPECT_EQ(byte, 0);
    }
}

TEST(WatchWindow, WeatherAndIndicator)
{
    WatchWindow::ClockSprites clock;
    clock.weather.changed = 0;
    clock.SetWeather(0); // unchanged
    EXPECT_EQ(clock.weather.changed, 0);
    // A kind out of range must change neither the stored kind nor the mark, otherwise the strip
    // would be redrawn for nothing.
    clock.SetWeather(5); // not a weather kind
    clock.SetWeather(-1);
    EXPECT_EQ(clock.weather.kind, 0);
    EXPECT_EQ(clock.weather.changed, 0);
    clock.SetWeather(3);
    EXPECT_EQ(clock.weather.kind, 3);
    EXPECT_EQ(clock.weather.changed, 1);

    clock.indicator.changed = 0;
    clock.HideIndicator(); // not shown: nothing
    EXPECT_EQ(clock.indicator.changed, 0);
    clock.ShowIndicator(2);
    EXPECT_EQ(clock.indicator.shown, 1);
    EXPECT_EQ(clock.indicator.kind, 2);
    EXPECT_EQ(clock.indicator.changed, 1);
    clock.indicator.changed = 0;
    // Showing the same kind again is no change and leaves the mark down; another kind raises it
    // even though the indicator was already shown.
    clock.ShowIndicator(2);
    EXPECT_EQ(clock.indicator.changed, 0);
    clock.ShowIndicator(1);
    EXPECT_EQ(clock.indicator.changed, 1);
    clock.indicator.changed = 0;
    clock.HideIndicator();
    EXPECT_EQ(clock.indicator.shown, 0);
    EXPECT_EQ(clock.indicator.changed, 1);
}

TEST(WatchWindow, DrawStopsWithoutAPaletteSlot)
{
    WatchWindow w(1, 29, 3, CommonWindow::kPlain);
    RegisterBlock r;
    SpriteList sprites;
    cTaskList tasks, vsync;
    // Update does not open the window by itself: until OpenNow is called it reports closed.
    EXPECT_EQ(w.Update(sprites, &r, &tasks, &vsync), CommonWindow::kClosed);
    w.OpenNow();
    EXPECT_EQ(w.Update(sprites, &r, &tasks, &vsync), CommonWindow::kOpen);
    EXPECT_EQ(sprites.nextSprite, 0);
    const WatchWindow::ClockSprites& c = w.GetClock();
    // The marks stay raised and no copy is queued, so the work is still due for a later draw.
    EXPECT_EQ(c.palettePending, 1);
    EXPECT_EQ(c.groupA.changed, 1);
    EXPECT_FALSE(c.groupA.copy.IsLinked());

    WatchWindow::ClockSprites alone; // as the world map holds it
    // The task list may be null; with or without one, a draw that has no palette slot leaves the
    // sprite list as it was.
    alone.Draw(10, 20, sprites, nullptr);
    alone.Draw(10, 20, sprites, &tasks);
    EXPECT_EQ(sprites.nextSprite, 0);
}
