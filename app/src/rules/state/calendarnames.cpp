// Message ids and texts of weekday and season names, short forms and stripped markup.
#include "rules/state/calendarnames.h"

namespace FARMMAIN::GameText {

int32_t GetWeekdayMessageId(int32_t weekday)
{
    if (weekday == 0) {
        return 30000010;
    }
    if (weekday >= 1 && weekday <= 6) {
        return 30000003 + weekday;
    }
    return -1;
}

int32_t GetSeasonMessageId(int32_t season)
{
    return (season >= 0 && season <= 3) ? 30000000 + season : -1;
}

std::u16string StripSeasonMarkup(std::u16string name)
{
    const std::size_t open = name.find(u'<');
    const std::size_t close = name.find(u'>');
    if (open == std::u16string::npos || close == std::u16string::npos) {
        return name;
    }
    name.erase(close, 1);
    // Both positions were found before the first erase; a ">" ahead of the
    // "<" may leave the "<" at the very end, where erase removes nothing.
    if (open < name.size()) {
        name.erase(open, 4);
    }
    return name;
}

std::u16string GetShortSeasonName(int32_t season)
{
    switch (season) {
    case 0: return u"春";
    case 1: return u"夏";
    case 2: return u"秋";
    case 3: return u"冬";
    default: return u"無";
    }
}

} // namespace FARMMAIN::GameText
