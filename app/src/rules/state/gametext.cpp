/*
 * Turns calendar values, clock times and map ids into display strings, mostly by fetching or
 * formatting numbered messages from the message store. Each lookup goes through one readiness
 * check, so a negative id or a store that is not ready gives empty text instead of an error. The
 * date functions build their parts first and then hand them to a small writer that joins them in
 * the order of the format kind. Nothing is cached here: each call asks the store again.
 */
#include "rules/state/gametext.h"

#include <cstdio>

#include "game/talk/cmessage.h"
#include "rules/state/calendarnames.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"

namespace FARMMAIN::GameText {

namespace {

constexpr int32_t kFarmMap = 2;
constexpr int32_t kFarmNameMessage = 30000058;
constexpr int32_t kFirstMineMessage = 30000102;
constexpr int32_t kSecondMineMessage = 30000103;
constexpr int32_t kFloorMessage = 30000104;
constexpr int32_t kLastPlaceMap = 60;
constexpr int32_t kLastSecondMineMap = 572;

// The sign test comes before the cast, since a negative id such as the -1 of an unlisted place
// would otherwise turn into a huge unsigned one. Callers read null as empty text.
CMessage* ReadyStore(int32_t id)
{
    CMessage* store = CMessage::GetInstance();
    if (id < 0 || store == nullptr || !store->IsReady(static_cast<uint32_t>(id))) {
        return nullptr;
    }
    return store;
}

std::u16string Text(int32_t id)
{
    CMessage* store = ReadyStore(id);
    return store != nullptr ? store->GetText(static_cast<uint32_t>(id)) : std::u16string();
}

std::u16string Format(int32_t id, int32_t value)
{
    CMessage* store = ReadyStore(id);
    return store != nullptr ? store->Format(static_cast<uint32_t>(id), value) : std::u16string();
}

std::u16string Format(int32_t id, std::u16string_view text)
{
    CMessage* store = ReadyStore(id);
    return store != nullptr ? store->Format(static_cast<uint32_t>(id), text) : std::u16string();
}

// Widens byte by byte, which is right only for 7-bit characters; the clock digits and colon
// qualify.
std::u16string Ascii(const char* text) { return std::u16string(text, text + std::char_traits<char>::length(text)); }

// Runs of maps use consecutive messages: map 10 gives 30000065 and map 43 gives 30000098. Some
// maps share a name: 46..49 use the message of map 8, and 54 that of map 1. Adding a map inside a
// run shifts nothing by itself, so the messages must stay in map order.
int32_t PlaceMessage(int32_t mapId)
{
    if (mapId >= 0 && mapId <= 8) {
        return 30000056 + mapId;
    }
    if (mapId >= 10 && mapId <= 43) {
        return 30000065 + (mapId - 10);
    }
    if (mapId >= 46 && mapId <= 49) {
        return 30000064;
    }
    if (mapId >= 50 && mapId <= 53) {
        return 30000100;
    }
    if (mapId >= 55 && mapId <= kLastPlaceMap) {
        return 30000101;
    }
    switch (mapId) {
    case 9: return 30000105;
    case 44: return 30000106;
    case 45: return 30000099;
    case 54: return 30000057;
    default: return -1;
    }
}

// Floor 0 is the mine's entrance map and shows the name alone; a higher floor has the floor
// message appended directly, with no separator added here.
std::u16string MineFloor(int32_t firstMessage, int32_t floor)
{
    std::u16string text = Text(firstMessage);
    if (floor > 0) {
        text += Format(kFloorMessage, floor);
    }
    return text;
}

// Writes the parts in order, the separator before every one after the first.
class PartWriter {
public:
    explicit PartWriter(std::u16string_view separator) : m_separator(separator) {}

    // The flag decides, not the text: a shown part whose message is missing still brings its
    // separator.
    void Add(bool shown, const std::u16string& part)
    {
        if (!shown) {
            return;
        }
        if (m_any) {
            m_text += m_separator;
        }
        m_text += part;
        m_any = true;
    }
    // Moves the text out, so it is to be called once, as the last step.
    std::u16string Take() { return std::move(m_text); }

private:
    // Only a view, so the caller's separator has to outlive the writer.
    std::u16string_view m_separator;
    std::u16string m_text;
    // Kept apart from the text, which can still be empty after a first part was added.
    bool m_any = false;
};

} // namespace

std::u16string Red(std::u16string_view text) { return u"<CCd60b0b" + std::u16string(text) + u">"; }

std::u16string Blue(std::u16string_view text) { return u"<CC2c7aca" + std::u16string(text) + u">"; }

std::u16string GetWeekdayName(int32_t weekday) { return Text(GetWeekdayMessageId(weekday)); }

std::u16string GetStyledSeasonName(int32_t season) { return Text(GetSeasonMessageId(season)); }

std::u16string GetSeasonName(int32_t season) { return StripSeasonMarkup(GetStyledSeasonName(season)); }

std::u16string FormatYearText(const CalendarRecord& calendar) { return Format(kYearTextMessage, calendar.GetYear()); }

std::u16string GetDayText(SeasonDay date) { return Format(kDayTextMessage, DayOfMonth(date.day)); }

// The red test comes first, so an event that falls on a Saturday shows red and not blue.
std::u16string GetStyledDayNumber(SeasonDay date, int32_t weekday)
{
    const std::u16string text = GetDayText(date);
    if (date.HasCalendarEvent() || weekday == 0) {
        return Red(text);
    }
    return weekday == 6 ? Blue(text) : text;
}

std::u16string GetStyledWeekdayName(int32_t weekday, bool holiday)
{
    const std::u16string text = GetWeekdayName(weekday);
    if (holiday || weekday == 0) {
        return Red(text);
    }
    return weekday == 6 ? Blue(text) : text;
}

// With `tens`, 13:47 becomes 1:40 PM in kind 1 and 13:40 in kind 4. Midnight shows as 0 in kinds 0
// and 1 but as 12 in kinds 2 and 3, while noon shows 12 in all of them, because only hours from 13
// up lose 12.
std::u16string FormatClock(int32_t hour, int32_t minute, int32_t kind, bool tens)
{
    if (tens) {
        minute -= minute % 10;
    }
    const int32_t h12 = hour >= 13 ? hour - 12 : hour;
    int32_t shown = hour;
    if (kind == 0 || kind == 1) {
        shown = h12;
    } else if (kind == 2 || kind == 3) {
        shown = h12 == 0 ? 12 : h12;
    }
    // Two full-range ints, the colon and the terminator need 24 characters at most, so even odd
    // values from a caller fit.
    char time[32];
    std::snprintf(time, sizeof time, "%d:%02d", static_cast<int>(shown), static_cast<int>(minute));
    const std::u16string marker = hour < 12 ? u" AM" : u" PM";
    switch (kind) {
    case 0:
    case 2: return marker + Ascii(time);
    case 1:
    case 3: return Ascii(time) + marker;
    default: return Ascii(time);
    }
}

std::u16string FormatDateWithText(SeasonDay date, int32_t kind, std::u16string_view separator, bool showSeason,
                                  bool showDay, bool styled)
{
    // Here `styled` affects the season only; the day stays plain because no weekday is passed in
    // to choose its colour.
    const std::u16string season =
        showSeason ? (styled ? GetStyledSeasonName(date.season) : GetSeasonName(date.season)) : std::u16string();
    const std::u16string day = showDay ? GetDayText(date) : std::u16string();
    PartWriter out(separator);
    // Kinds 0 and 2 put the season first; any other kind puts the day first.
    if (kind == 0 || kind == 2) {
        out.Add(showSeason, season);
        out.Add(showDay, day);
    } else {
        out.Add(showDay, day);
        out.Add(showSeason, season);
    }
    return out.Take();
}

std::u16string FormatDate(const CalendarRecord& calendar, int32_t kind, std::u16string_view separator,
                          bool showYear, bool showSeason, bool showDay, bool showWeekday, bool styled)
{
    const SeasonDay date = calendar.GetSeasonDay();
    const int32_t weekday = calendar.GetWeekday();
    const std::u16string year = showYear ? FormatYearText(calendar) : std::u16string();
    const std::u16string season =
        showSeason ? (styled ? GetStyledSeasonName(date.season) : GetSeasonName(date.season)) : std::u16string();
    const std::u16string day =
        showDay ? (styled ? GetStyledDayNumber(date, weekday) : GetDayText(date)) : std::u16string();
    // The event state of the date is passed as the holiday flag, so the day number and the weekday
    // name take the same colour.
    const std::u16string weekdayName =
        showWeekday ? (styled ? GetStyledWeekdayName(weekday, date.HasCalendarEvent()) : GetWeekdayName(weekday))
                    : std::u16string();
    PartWriter out(separator);
    // Kind 0 runs from the year down to the weekday, kind 2 moves the year to the end, and any
    // other kind starts with the day. The weekday follows the day in all three.
    if (kind == 0) {
        out.Add(showYear, year);
        out.Add(showSeason, season);
        out.Add(showDay, day);
        out.Add(showWeekday, weekdayName);
    } else if (kind == 2) {
        out.Add(showSeason, season);
        out.Add(showDay, day);
        out.Add(showWeekday, weekdayName);
        out.Add(showYear, year);
    } else {
        out.Add(showDay, day);
        out.Add(showWeekday, weekdayName);
        out.Add(showSeason, season);
        out.Add(showYear, year);
    }
    return out.Take();
}

// The farm is tested before the general place range, which also contains its id, because its
// message needs the farm name filled in. With neither a given nor a live record, a default name is
// used.
std::u16string FormatLocation(int32_t mapId, const FarmMainData* record)
{
    if (mapId == kFarmMap) {
        if (record == nullptr) {
            record = GetLiveFarmMainData();
        }
        WideName name = record != nullptr ? record->farm.farmName : WideName{};
        return Format(kFarmNameMessage, name.Get());
    }
    if (mapId >= 0 && mapId <= kLastPlaceMap) {
        return Text(PlaceMessage(mapId));
    }
    // The first mine's range ends where the second begins, and the distance from the start of the
    // range is the floor number.
    if (mapId >= kFirstMineMap && mapId < kSecondMineMap) {
        return MineFloor(kFirstMineMessage, mapId - kFirstMineMap);
    }
    if (mapId >= kSecondMineMap && mapId <= kLastSecondMineMap) {
        return MineFloor(kSecondMineMessage, mapId - kSecondMineMap);
    }
    return {};
}

} // namespace FARMMAIN::GameText
