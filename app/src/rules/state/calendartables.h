#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace FARMMAIN {

// Days in these tables count from 1, as a calendar shows them; the
// calendar record stores them from 0.

struct FestivalDay {
    int32_t season;
    int32_t day;
};

// The festival days, by row; the row index matters (one row counts only in
// the first year).
class FestivalTable {
public:
    // The row that counts only while the capped year is 1.
    static constexpr int kFirstYearOnlyRow = 27;

    explicit FestivalTable(std::vector<FestivalDay> rows);
    // The game's own table, built on first use.
    static const FestivalTable& Builtin();

    // The first row of that date, or -1.
    int FindRow(int32_t season, int32_t day) const;
    // Whether a row of that date counts in `year` (the capped year).
    bool IsFestival(int32_t season, int32_t day, int32_t year) const;

    std::span<const FestivalDay> GetRows() const { return m_rows; }

private:
    std::vector<FestivalDay> m_rows;
};

struct CalendarEvent {
    int32_t day;
    int32_t firstMessage;
    int32_t secondMessage;
};

// The calendar view's event days, one list per season.
class SeasonEventList {
public:
    using SeasonRows = std::array<std::vector<CalendarEvent>, 4>;

    explicit SeasonEventList(SeasonRows seasons);
    static const SeasonEventList& Builtin();

    // The row of that date, or null (also for a season outside 0..3).
    const CalendarEvent* Find(int32_t season, int32_t day) const;
    // The rows of a season; empty outside 0..3.
    std::span<const CalendarEvent> GetSeason(int32_t season) const;

private:
    SeasonRows m_seasons;
};

} // namespace FARMMAIN
