#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/gamestate/gamestatetypes.h"

// The calendar, the clock and the weather with their texts, and the letters:
// the notebook's letter table and the mail flags. Every read answers "none" and
// every change does nothing until the rules install their live view
// (ui/gamestateview.h).
class CalendarLetterView {
public:
    virtual ~CalendarLetterView() = default;

    // The calendar year (from 1), the season (0 spring .. 3 winter) and the
    // clock hour; 0 without a record.
    virtual int32_t GetCalendarYear() const { return 0; }
    virtual int32_t GetCalendarSeason() const { return 0; }
    virtual int32_t GetClockHour() const { return 0; }

    // The calendar texts of the HUD's date panel, from the message store
    // (empty without the rule layer): the season name with its markup
    // (the fallback text outside 0..3 or before the store is ready), the
    // date's parts in the number-format kind joined by the separator, the
    // clock in the clock-format kind (minutes cut to tens with `tens`), and
    // whether the season's event list holds the day (from 0).
    virtual std::u16string GetStyledSeasonName(int32_t /*season*/) const { return {}; }
    virtual std::u16string FormatDateText(const CalendarDate& /*date*/, int32_t /*kind*/,
                                          std::u16string_view /*separator*/, bool /*showYear*/, bool /*showSeason*/,
                                          bool /*showDay*/, bool /*showWeekday*/, bool /*styled*/) const
    {
        return {};
    }
    virtual std::u16string FormatClockText(int32_t /*hour*/, int32_t /*minute*/, int32_t /*kind*/,
                                           bool /*tens*/) const
    {
        return {};
    }
    virtual bool HasCalendarEvent(int32_t /*season*/, int32_t /*day*/) const { return false; }

    // Today's weather code (0 sunny, 2 snow).
    virtual int32_t GetWeatherToday() const { return 0; }

    // Whether any mail has arrived unread.
    virtual bool AnyMailPending() const { return false; }

    // The record's calendar as it stands and the name of weekday 0..6.
    virtual CalendarDate GetCalendarDate() const { return {}; }
    virtual std::u16string GetWeekdayName(int32_t /*weekday*/) const { return {}; }

    // The calendar scene. A day of a season: season 0..3, day from 0.
    struct SeasonDate {
        int32_t season = -1;
        int32_t day = -1;
        bool operator==(const SeasonDate&) const = default;
    };

    // The record's date in which a time before 06:00 still counts as the
    // previous day (year 0 keeps year 0); hour and minute kept.
    virtual CalendarDate GetEffectiveCalendarDate() const { return {}; }

    // The capped year of the date through its message, the season name
    // without its markup, and a day's season and day in the number-format
    // kind (the separator between them when both are shown).
    virtual std::u16string FormatYearText(const CalendarDate& /*date*/) const { return {}; }
    virtual std::u16string GetSeasonName(int32_t /*season*/) const { return {}; }
    virtual std::u16string FormatDateWithText(SeasonDate /*date*/, int32_t /*kind*/, std::u16string_view /*separator*/,
                                              bool /*showSeason*/, bool /*showDay*/, bool /*styled*/) const
    {
        return {};
    }

    // The messages of the day's calendar-event row: its name and its text;
    // -1 for both on a day without one.
    struct CalendarEventMessages {
        int32_t name = -1;
        int32_t text = -1;
    };
    virtual CalendarEventMessages GetCalendarEventMessages(SeasonDate /*date*/) const { return {}; }

    // The notebook. A row of the letter table (ids 0 to one below the
    // count) as its lists show it: the title is the text's first line with
    // its tags applied ("" for a row without text), the icon name the
    // texture of its book icon.
    struct NotebookLetter {
        int32_t id = 0;
        bool enabled = false;
        // Not counted as waiting mail.
        bool quiet = false;
        int32_t category = 0;
        int32_t icon = 0;
        int32_t value = 0;
        // A notebook text (the library's books) or mail, by category and id.
        bool book = false;
        bool mail = false;
        std::u16string title;
        std::string iconName;
    };
    virtual int32_t GetLetterCount() const { return 0; }
    virtual std::optional<NotebookLetter> GetNotebookLetter(int32_t /*id*/) const { return std::nullopt; }

    // A letter's text as display lines with their alignment (0 centre,
    // 1 left, 2 right); a notebook text padded to whole pages after the
    // first.
    struct NotebookLine {
        std::u16string text;
        int32_t align = 1;
    };
    virtual std::vector<NotebookLine> GetNotebookLines(int32_t /*id*/, int32_t /*linesPerPage*/) const { return {}; }

    // The mail flags: read, waiting (arrived, not read), the arrival
    // number and the notebook texts unlocked. Delivering and marking read
    // follow the record's own rules; the unlocks are cleared all at once.
    virtual bool IsLetterRead(int32_t /*id*/) const { return false; }
    virtual bool IsLetterWaiting(int32_t /*id*/) const { return false; }
    virtual int32_t GetLetterArrival(int32_t /*id*/) const { return 0; }
    virtual bool IsNotebookTextUnlocked(int32_t /*id*/) const { return false; }
    virtual void DeliverLetter(int32_t /*id*/) {}
    virtual void MarkLetterRead(int32_t /*id*/) {}
    virtual void ClearNotebookTextUnlocks() {}
};

// Never null: the installed view, or the one answering none.
CalendarLetterView* GetCalendarLetterView();
