#include "rules/state/farmstock.h"

namespace FARMMAIN {

void FarmStock::StoreHorse(const AnimalRecord& record)
{
    if (horsePresent != 0) {
        return;
    }
    horse.CopyHead(record);
    horse.tail.horse = record.tail.horse;
    horsePresent = 1;
}

void FarmStock::HorseDayStep(int32_t weather)
{
    if (AnimalRecord* h = GetHorse()) {
        h->HorseDayStep(weather);
    }
}

} // namespace FARMMAIN
