#pragma once

#include <cstdint>

#include "rules/runtime/watchwindow.h"
#include "rules/state/calendar.h"

namespace FARMMAIN::MAP {

// The watch shows the record's date and time; the record counts days from 0.
inline void SetWatchDateTime(WatchWindow& watch, const CalendarRecord& calendar, uint32_t separator)
{
    watch.SetDateTime(calendar.season, DayOfMonth(calendar.day), calendar.GetWeekday(), calendar.hour, calendar.minute,
                      separator);
}

} // namespace FARMMAIN::MAP
