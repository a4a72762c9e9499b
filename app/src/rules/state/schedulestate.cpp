// The market state the villagers' schedules make of the day.
#include "rules/state/schedulestate.h"

namespace FARMMAIN {

int32_t ScheduleState::GetMarketState(const FarmMainData&) { return 0; }

} // namespace FARMMAIN
