#pragma once

#include "rules/state/calendar.h"
#include "ui/gamestate/gamestatetypes.h"

namespace FARMMAIN {

// The calendar record as the views below the rules copy it, and back
// (defined with the calendar's view, livegamestate/livecalendarletterview.cpp).
CalendarDate ToCalendarDate(const CalendarRecord& calendar);
CalendarRecord FromCalendarDate(const CalendarDate& date);

} // namespace FARMMAIN
