// LiveGameStateView as the CalendarLetterView: the calendar, the clock, the weather and the letters.
#include "rules/state/livegamestateview.h"

#include "game/talk/cmessage.h"
#include "rules/map/farmmapmanager.h"
#include "rules/state/calendarnames.h"
#include "rules/state/gametext.h"
#include "rules/state/livegame.h"

namespace FARMMAIN {

namespace {

// Answers calendar, weather and letter questions from the running game's record, which is fetched
// again by each call that needs it. Reads fall back to 0, false or an empty date when there is no
// record, and the three letter commands then do nothing. Date and season texts bypass the record
// and go to GameText, with CalendarDate turned into CalendarRecord on the way. Letter flags are
// reached through one helper that returns a pointer into the live record, so a write through it
// changes the game's state directly.
MailFlags* LiveMail()
{
    FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? &data->farm.house.GetMailFlags() : nullptr;
}

} // namespace

CalendarDate ToCalendarDate(const CalendarRecord& calendar)
{
    // The braces fill CalendarDate by position, so this order has to follow its declaration.
    // Swapping two members of the same type there would still compile and mix up the values.
    return {calendar.yearLow, calendar.yearHigh, calendar.season, calendar.day, calendar.hour, calendar.minute};
}

// Reverse of ToCalendarDate, needed because the GameText formatters take a CalendarRecord. The six
// fields are copied without a range check, so a bad date reaches the formatter as it is. A field
// added to one converter belongs in the other too.
CalendarRecord FromCalendarDate(const CalendarDate& date)
{
    CalendarRecord calendar;
    calendar.yearLow = date.yearLow;
    calendar.yearHigh = date.yearHigh;
    calendar.season = date.season;
    calendar.day = date.day;
    calendar.hour = date.hour;
    calendar.minute = date.minute;
    return calendar;
}

int32_t LiveGameStateView::GetCalendarYear() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    // The record stores the year in two parts, so it is read through GetYear and not from a single
    // field.
    return data != nullptr ? data->calendar.GetYear() : 0;
}

int32_t LiveGameStateView::GetCalendarSeason() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->calendar.season : 0;
}

int32_t LiveGameStateView::GetClockHour() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->calendar.hour : 0;
}

std::u16string LiveGameStateView::GetStyledSeasonName(int32_t season) const
{
    const int32_t id = GameText::GetSeasonMessageId(season);
    CMessage* store = CMessage::GetInstance();
    // Falls back to one fixed character when the season has no message or the store cannot serve
    // it. The test for a negative id has to come before the cast: as uint32_t, -1 would become
    // 4294967295 and be looked up as a real message number. The null test likewise stands before
    // IsReady.
    if (id < 0 || store == nullptr || !store->IsReady(static_cast<uint32_t>(id))) return u"\u7121";
    return GameText::GetStyledSeasonName(season);
}

std::u16string LiveGameStateView::FormatDateText(const CalendarDate& date, int32_t kind, std::u16string_view separator,
                                                 bool showYear, bool showSeason, bool showDay, bool showWeekday,
                                                 bool styled) const
{
    return GameText::FormatDate(FromCalendarDate(date), kind, separator, showYear, showSeason, showDay, showWeekday,
                                styled);
}

std::u16string LiveGameStateView::FormatClockText(int32_t hour, int32_t minute, int32_t kind, bool tens) const
{
    return GameText::FormatClock(hour, minute, kind, tens);
}

bool LiveGameStateView::HasCalendarEvent(int32_t season, int32_t day) const
{
    return SeasonDay{season, day}.HasCalendarEvent();
}

int32_t LiveGameStateView::GetWeatherToday() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? data->weatherToday : 0;
}

bool LiveGameStateView::AnyMailPending() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr && data->farm.house.mail.AnyNew();
}

CalendarDate LiveGameStateView::GetCalendarDate() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    return data != nullptr ? ToCalendarDate(data->calendar) : CalendarDate{};
}

std::u16string LiveGameStateView::GetWeekdayName(int32_t weekday) const { return GameText::GetWeekdayName(weekday); }

CalendarDate LiveGameStateView::GetEffectiveCalendarDate() const
{
    const FarmMainData* data = GetLiveFarmMainData();
    // Uses the date that GetEffectiveDate derives from the calendar, where GetCalendarDate returns
    // the stored one. The two are separate questions, so a caller has to choose between them on
    // purpose.
    return data != nullptr ? ToCalendarDate(data->calendar.GetEffectiveDate()) : CalendarDate{};
}

std::u16string LiveGameStateView::FormatYearText(const CalendarDate& date) const
{
    return GameText::FormatYearText(FromCalendarDate(date));
}

std::u16string LiveGameStateView::GetSeasonName(int32_t season) const { return GameText::GetSeasonName(season); }

std::u16string LiveGameStateView::FormatDateWithText(SeasonDate date, int32_t kind, std::u16string_view separator,
                                                     bool showSeason, bool showDay, bool styled) const
{
    return GameText::FormatDateWithText({date.season, date.day}, kind, separator, showSeason, showDay, styled);
}

GameStateView::CalendarEventMessages LiveGameStateView::GetCalendarEventMessages(SeasonDate date) const
{
    const SeasonDay day{date.season, date.day};
    return {day.GetCalendarEventFirstMessage(), day.GetCalendarEventSecondMessage()};
}

int32_t LiveGameStateView::GetLetterCount() const { return kLetterCount; }

std::optional<GameStateView::NotebookLetter> LiveGameStateView::GetNotebookLetter(int32_t id) const
{
    const LetterInfo* row = GetLetterInfo(id);
    // An id without a table row gives nullopt, which keeps an unknown letter apart from a row that
    // exists but has enabled at 0.
    if (row == nullptr) return std::nullopt;
    NotebookLetter letter;
    letter.id = row->id;
    letter.enabled = row->enabled != 0;
    letter.quiet = row->quiet != 0;
    letter.category = row->category;
    letter.icon = row->icon;
    letter.value = row->value;
    letter.book = row->IsNotebookText();
    letter.mail = row->IsMail();
    letter.title = MakeLetterText(row->id);
    letter.iconName = GetBookIconName(row->id);
    return letter;
}

// MakeBookText does the layout for linesPerPage; the loop repacks text and alignment as the view's
// own line type, in the same order.
std::vector<GameStateView::NotebookLine> LiveGameStateView::GetNotebookLines(int32_t id, int32_t linesPerPage) const
{
    std::vector<NotebookLine> lines;
    for (const LetterLine& line : MakeBookText(id, linesPerPage)) lines.push_back({line.text, line.align});
    return lines;
}

bool LiveGameStateView::IsLetterRead(int32_t id) const
{
    const MailFlags* mail = LiveMail();
    return mail != nullptr && mail->IsSet(id);
}

bool LiveGameStateView::IsLetterWaiting(int32_t id) const
{
    const MailFlags* mail = LiveMail();
    return mail != nullptr && mail->IsKnown(id);
}

int32_t LiveGameStateView::GetLetterArrival(int32_t id) const
{
    const MailFlags* mail = LiveMail();
    return mail != nullptr ? mail->GetArrivalNumber(id) : 0;
}

bool LiveGameStateView::IsNotebookTextUnlocked(int32_t id) const
{
    const MailFlags* mail = LiveMail();
    return mail != nullptr && mail->IsNotebookTextUnlocked(id);
}

void LiveGameStateView::DeliverLetter(int32_t id)
{
    // Without a live record the command is dropped and nothing is reported, so a caller that must
    // know asks HasRecord first.
    if (MailFlags* mail = LiveMail()) mail->Set(id);
}

void LiveGameStateView::MarkLetterRead(int32_t id)
{
    if (MailFlags* mail = LiveMail()) mail->Unmark(id);
}

void LiveGameStateView::ClearNotebookTextUnlocks()
{
    // Zeroes the whole notebook array at once; the other members of the mail flags are not touched
    // here.
    if (MailFlags* mail = LiveMail()) mail->notebook.fill(0);
}

} // namespace FARMMAIN
