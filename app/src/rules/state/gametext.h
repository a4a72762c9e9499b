#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "rules/state/calendar.h"

namespace FARMMAIN {

struct FarmMainData;

// The game state as the texts of the 3-D screens: places, dates, clock
// times. Every message comes from the message store; while the store has
// no text for an id, that part is empty. Colours are the label markup.
namespace GameText {

// Label markup around a text: red, blue.
std::u16string Red(std::u16string_view text);
std::u16string Blue(std::u16string_view text);

// Weekday 0 (Sunday) .. 6; empty otherwise.
std::u16string GetWeekdayName(int32_t weekday);
// The season name as the message store has it, with its markup; empty
// outside 0..3.
std::u16string GetStyledSeasonName(int32_t season);
// The season name without its one markup span.
std::u16string GetSeasonName(int32_t season);
// The capped year through its message.
std::u16string FormatYearText(const CalendarRecord& calendar);
// The 1-based day through its message.
std::u16string GetDayText(SeasonDay date);

// The day text, red on a calendar-event day or a Sunday, else blue on a
// Saturday.
std::u16string GetStyledDayNumber(SeasonDay date, int32_t weekday);
// The weekday name, red when `holiday` is set or on a Sunday, else blue on
// a Saturday.
std::u16string GetStyledWeekdayName(int32_t weekday, bool holiday);

// Hour without a leading zero, ":", two-digit minute (cut to a multiple of
// ten with `tens`), in the clock-format kind: 0 and 1 a 12-hour clock
// with " AM"/" PM" before or after, 2 and 3 the same showing 12 for 0, 4
// (and any kind outside 0..3) the 24-hour clock without a marker.
std::u16string FormatClock(int32_t hour, int32_t minute, int32_t kind, bool tens);

// Season and day (always the plain day text) in the order of the
// number-format kind, the separator between them when both are shown.
std::u16string FormatDateWithText(SeasonDay date, int32_t kind, std::u16string_view separator, bool showSeason,
                                  bool showDay, bool styled);
// Year, season, day and weekday in the order of the number-format kind,
// the separator before each shown part but the first.
std::u16string FormatDate(const CalendarRecord& calendar, int32_t kind, std::u16string_view separator,
                          bool showYear, bool showSeason, bool showDay, bool showWeekday, bool styled);

// The name of a map: the farm with its name (of `record`, else the live
// record), the places 0..60 and the floors of the two mines; empty for any
// other id.
std::u16string FormatLocation(int32_t mapId, const FarmMainData* record = nullptr);

} // namespace GameText

} // namespace FARMMAIN
