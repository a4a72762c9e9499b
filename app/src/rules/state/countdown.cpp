// The countdown the day rollover steps and the event scripts set, start and clear.
#include "rules/state/countdown.h"

namespace FARMMAIN {

void Countdown::Begin()
{
    secondId = firstId;
    days = kBeginDays;
}

void Countdown::Clear()
{
    if (firstId == secondId) {
        firstId = kNoId;
    }
    secondId = kNoId;
}

void Countdown::CountDown()
{
    if (firstId == kNoId || secondId == kNoId) {
        return;
    }
    if (days > 0) {
        --days;
    }
}

} // namespace FARMMAIN
