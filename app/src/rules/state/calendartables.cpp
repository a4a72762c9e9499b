// The built-in festival and calendar event tables and their lookups by season and day.
#include "rules/state/calendartables.h"

#include <utility>

namespace FARMMAIN {

FestivalTable::FestivalTable(std::vector<FestivalDay> rows) : m_rows(std::move(rows)) {}

const FestivalTable& FestivalTable::Builtin()
{
    // Row 27, counted from 0, is {3, 29}: winter 29 counts only in year 1. A row inserted or
    // removed ahead of it moves that rule to another date, so kFirstYearOnlyRow must move with it.
    static const FestivalTable table({
        {0, 1},  {0, 14}, {0, 17}, {0, 18}, {0, 21}, {0, 22}, {0, 30}, {1, 1},  {1, 6},  {1, 7},
        {1, 19}, {1, 20}, {1, 24}, {2, 2},  {2, 3},  {2, 8},  {2, 9},  {2, 13}, {2, 17}, {2, 18},
        {2, 20}, {2, 21}, {2, 30}, {3, 14}, {3, 23}, {3, 24}, {3, 25}, {3, 29}, {3, 30},
    });
    return table;
}

int FestivalTable::FindRow(int32_t season, int32_t day) const
{
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].season == season && m_rows[i].day == day) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool FestivalTable::IsFestival(int32_t season, int32_t day, int32_t year) const
{
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].season != season || m_rows[i].day != day) {
            // The scan goes on after a first-year row that doesn't count, so a later row of the
            // same date could still make the day a festival. FindRow, by contrast, stops at the
            // first match whatever the year.
            continue;
        }
        if (static_cast<int>(i) != kFirstYearOnlyRow || year == 1) {
            return true;
        }
    }
    return false;
}

SeasonEventList::SeasonEventList(SeasonRows seasons) : m_seasons(std::move(seasons)) {}

const SeasonEventList& SeasonEventList::Builtin()
{
    static const SeasonEventList table([] {
        SeasonRows rows;
        rows[0] = {{1, 35000038, 35000011}, {14, 35000039, 35000012}, {18, 35000040, 35000013},
                   {22, 35000041, 35000014}};
        rows[1] = {{1, 35000042, 35000015}, {7, 35000043, 35000016}, {20, 35000044, 35000017},
                   {24, 35000045, 35000018}};
        rows[2] = {{3, 35000046, 35000019},  {9, 35000047, 35000020},  {13, 35000048, 35000021},
                   {18, 35000049, 35000022}, {21, 35000050, 35000023}, {30, 35000051, 35000024}};
        rows[3] = {{14, 35000052, 35000025}, {24, 35000053, 35000026}, {30, 35000054, 35000027}};
        return rows;
    }());
    return table;
}

const CalendarEvent* SeasonEventList::Find(int32_t season, int32_t day) const
{
    // A season outside 0..3 yields an empty span, so the loop is skipped and the result is null.
    // The returned pointer refers to a row inside this table and is valid only as long as the
    // table is.
    for (const CalendarEvent& row : GetSeason(season)) {
        if (row.day == day) {
            return &row;
        }
    }
    return nullptr;
}

std::span<const CalendarEvent> SeasonEventList::GetSeason(int32_t season) const
{
    // The range test must come before the cast, which would turn a negative season into a huge
    // index.
    if (season < 0 || season >= static_cast<int32_t>(m_seasons.size())) {
        return {};
    }
    return m_seasons[static_cast<std::size_t>(season)];
}

} // namespace FARMMAIN
