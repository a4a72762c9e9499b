/*
 * Sets the calendar, weather, event variables and partner stage by hand and checks which schedule
 * variant number two selectors return for them. The tests change an input between calls and look
 * for the number to follow. A last test ties the selectors to the schedule table by comparing
 * function pointers.
 */
#include <gtest/gtest.h>

#include "rules/map/villagers/villagerobjectfixture.h"
#include "rules/state/villagerschedule.h"

namespace {

using FARMMAIN::Calendar::IsScheduleHoliday;
using FARMMAIN::NewfaceManSelector;
using FARMMAIN::NewfaceWomanSelector;
using villagertest::VillagerObjects;

class NewfaceSelectors : public VillagerObjects {
protected:
    // The first spring day (counted from 0) that is weekday `weekday` and
    // no holiday.
    void SpringWorkday(int32_t weekday)
    {
        data->calendar.season = 0;
        data->calendar.hour = 9;
        for (int32_t day = 0; day < 30; ++day) {
            data->calendar.day = day;
            // The calendar counts days from 0 but the holiday test counts from 1, hence day + 1.
            if (data->calendar.GetWeekday() == weekday && !IsScheduleHoliday(0, day + 1)) {
                return;
            }
        }
        // FAIL returns from this helper alone; the calling test runs on with the last day tried,
        // 29.
        FAIL() << "no such day";
    }
    // Stage 9 is just above the 8 that FindPartnerOverStage8 asks to be exceeded.
    void Partner(int32_t id) { data->villagers.GetRelationRecord(id)->stage = 9; }
};

TEST_F(NewfaceSelectors, ManOnASunnySundayWithoutPartner)
{
    SpringWorkday(0);
    data->weatherToday = FARMMAIN::kWeatherSunny;
    EXPECT_EQ(NewfaceManSelector(*data), 3u);
    data->weatherToday = FARMMAIN::kWeatherRain;
    EXPECT_EQ(NewfaceManSelector(*data), 4u);
}

TEST_F(NewfaceSelectors, ManMarriedOnARainyWednesday)
{
    SpringWorkday(3);
    Partner(37);
    ASSERT_EQ(data->villagers.FindPartnerOverStage8(), 37);
    // In the rain variable 398 decides between 15 and 9. It goes back to 0 before the storm, so
    // the 11 differs from the 15 by the weather alone.
    vars.values[398] = 0;
    data->weatherToday = FARMMAIN::kWeatherRain;
    EXPECT_EQ(NewfaceManSelector(*data), 15u);
    vars.values[398] = 1;
    EXPECT_EQ(NewfaceManSelector(*data), 9u);
    vars.values[398] = 0;
    data->weatherToday = FARMMAIN::kWeatherStorm;
    EXPECT_EQ(NewfaceManSelector(*data), 11u);
}

TEST_F(NewfaceSelectors, WomanMarriedOnAutumnThirteenth)
{
    Partner(38);
    data->calendar.season = 2;
    // Days count from 0, so 12 is the thirteenth.
    data->calendar.day = 12;
    data->calendar.hour = 9;
    vars.values[392] = 1; // the thirteenth comes before any other test
    EXPECT_EQ(NewfaceWomanSelector(*data), 13u);
    data->calendar.hour = 3;
    EXPECT_NE(NewfaceWomanSelector(*data), 13u) << "before six it is still the twelfth";
}

TEST_F(NewfaceSelectors, TheTableUsesThem)
{
    EXPECT_EQ(FARMMAIN::Villagers::GetSchedule(37)->selector, &NewfaceManSelector);
    EXPECT_EQ(FARMMAIN::Villagers::GetSchedule(38)->selector, &NewfaceWomanSelector);
}

} // namespace
