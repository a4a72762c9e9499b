// The television programmes' picture texture names.
#include "data/tvprogrammecliptable.h"

namespace {

// Keys repeat within and across rows on purpose: each one is a step.
// Rows 0 and 10 name people with words of our own; the content's
// textures may carry other names.
const std::vector<std::vector<std::string>>& BuiltProgrammes()
{
    // Built on the first call, so a static initialiser elsewhere can already ask for pictures. The
    // row index is the programme number: a row inserted in the middle renumbers all that follow.
    // That is also why rows 18 and 20 both stay, though their names are the same. There are 29
    // rows, matching kProgrammeCount.
    static const std::vector<std::vector<std::string>> rows = {
        {"CARD_COLLECTOR_ACE1_1", "CARD_COLLECTOR_ACE2_2", "CARD_COLLECTOR_ACE3_3"},
        {"COLORBAR1_1"},
        {"DEAR_MY_PRINCESS1_1", "DEAR_MY_PRINCESS2_2", "DEAR_MY_PRINCESS3_3"},
        {"DELICIOUS_HOUR1_1", "DELICIOUS_HOUR2_2", "DELICIOUS_HOUR3_3"},
        {"FAIRY_AND_ME1_1", "FAIRY_AND_ME2_2", "FAIRY_AND_ME3_3"},
        {"FISHING_HOUR1_1", "FISHING_HOUR3_2", "FISHING_HOUR2_3", "FISHING_HOUR2_4", "FISHING_HOUR2_3",
         "FISHING_HOUR2_4", "FISHING_HOUR2_3", "FISHING_HOUR2_4", "FISHING_HOUR3_5", "FISHING_HOUR3_6"},
        {"F_314_1_1", "F_314_1_2", "F_314_1_3", "F_314_1_4", "F_314_1_5", "F_314_2_1", "F_314_2_2", "F_314_2_3",
         "F_314_2_4", "F_314_2_5", "F_314_3_1", "F_314_3_2", "F_314_3_3", "F_314_3_4", "F_314_3_5"},
        {"GODDESS1_1", "GODDESS1_2", "GODDESS1_3", "GODDESS1_4"},
        {"LIFE_ON_THE_FARM1_1", "LIFE_ON_THE_FARM1_2", "LIFE_ON_THE_FARM1_3"},
        {"LIFE_ON_THE_FARM_FOR_GIRL1_1", "LIFE_ON_THE_FARM_FOR_GIRL1_2", "LIFE_ON_THE_FARM_FOR_GIRL1_3"},
        {"HERO_CHANGE1_1", "HERO_CHANGE1_2", "HERO_CHANGE1_3"},
        {"MECHABOT_ULTROR1_1", "MECHABOT_ULTROR2_2", "MECHABOT_ULTROR3_3"},
        {"MECHABOT_ULTROR_ZERO1_1", "MECHABOT_ULTROR_ZERO2_2", "MECHABOT_ULTROR_ZERO3_3"},
        {"DOVREL_MAN1_1", "DOVREL_MAN1_2", "DOVREL_MAN1_3"},
        {"NEWS1_1", "NEWS1_2", "NEWS1_3"},
        {"NEWYEAR_SPECIALTV1_1", "NEWYEAR_SPECIALTV1_2", "NEWYEAR_SPECIALTV1_3"},
        {"SANDSTORM1_1", "SANDSTORM1_2", "SANDSTORM1_3"},
        {"STAR_LILY1_1", "STAR_LILY2_2", "STAR_LILY3_3"},
        {"EMERALD_ACADEMY1_1", "EMERALD_ACADEMY1_2", "EMERALD_ACADEMY1_3"},
        {"THE_ORE1_1", "THE_ORE2_2", "THE_ORE3_3"},
        {"EMERALD_ACADEMY1_1", "EMERALD_ACADEMY1_2", "EMERALD_ACADEMY1_3"},
        {"WEATHER_FORECAST1_1", "WEATHER_FORECAST1_2", "WEATHER_FORECAST1_3", "WEATHER_FORECAST1_4"},
        {"WEATHER_FORECAST1_5", "WEATHER_FORECAST1_6", "WEATHER_FORECAST1_7", "WEATHER_FORECAST1_8"},
        {"WEATHER_FORECAST1_9", "WEATHER_FORECAST1_10", "WEATHER_FORECAST1_11", "WEATHER_FORECAST1_12"},
        {"WEATHER_FORECAST1_13", "WEATHER_FORECAST1_14", "WEATHER_FORECAST1_15", "WEATHER_FORECAST1_16"},
        {"WEATHER_FORECAST1_17", "WEATHER_FORECAST1_18", "WEATHER_FORECAST1_19", "WEATHER_FORECAST1_20",
         "WEATHER_FORECAST1_21", "WEATHER_FORECAST1_22"},
        {"YEAREND_SPECIALTV1_1", "YEAREND_SPECIALTV1_2", "YEAREND_SPECIALTV1_3"},
        {"FAIRY_AND_ME1_1", "FAIRY_AND_ME2_2", "FAIRY_AND_ME3_3", "MECHABOT_ULTROR1_1", "MECHABOT_ULTROR2_2",
         "MECHABOT_ULTROR3_3"},
        {"GODDESS2_1", "GODDESS2_2", "GODDESS2_3"},
    };
    // A reference to the static rows, not a copy: the spans handed out by GetPictures point into
    // them.
    return rows;
}

// A fixture's rows while one is in use.
std::span<const std::vector<std::string>> g_fixture;

} // namespace

// The result is a view and owns nothing. From the built rows it stays good for the rest of the
// run; from a fixture only as long as the caller keeps that storage unchanged. Programme 5 gives
// ten names, one for each step, with repeats left in.
std::span<const std::string> TvProgrammeClipTable::GetPictures(int32_t programme)
{
    // A fixture replaces the built rows as a whole and is not mixed with them: with a fixture of
    // two rows, programme 5 is empty instead of falling back to the built one.
    const std::span<const std::vector<std::string>> rows =
        g_fixture.empty() ? std::span<const std::vector<std::string>>(BuiltProgrammes()) : g_fixture;
    // The sign is tested before the cast, and the row count because a fixture may be shorter than
    // 29.
    if (programme < 0 || programme >= kProgrammeCount || size_t(programme) >= rows.size()) return {};
    return rows[size_t(programme)];
}

// Keeps only the view. Spans handed out earlier still point at the rows they came from.
void TvProgrammeClipTable::Use(std::span<const std::vector<std::string>> programmes) { g_fixture = programmes; }
