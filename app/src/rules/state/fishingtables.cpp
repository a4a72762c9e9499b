// The built-in fish rows: junk, the winter find, the carried fish and the legendary fish.
#include <vector>

#include "rules/state/fishing.h"

namespace FARMMAIN {

namespace {

using Where = std::array<std::array<int8_t, kFishingAreaCount>, 4>;

void SetAllSeasons(Where& w, int32_t area, int8_t c)
{
    for (auto& season : w) {
        season[static_cast<std::size_t>(area)] = c;
    }
}

// Rows of the game's content that this table carries: the junk, the
// winter find, two fish and the legendary fish. The other fish rows are
// content data still to come and are found nowhere until then.
std::vector<FishRow> BuiltInRows()
{
    std::vector<FishRow> rows(kCatchCount);
    for (int32_t junk : {4, 5, 6, 7}) {
        for (int32_t area = 0; area <= 6; ++area) {
            SetAllSeasons(rows[static_cast<std::size_t>(junk)].where, area, junk == 5 ? -8 : 8);
        }
    }
    rows[2].where[3][4] = 5;

    FishRow& small = rows[10];
    small.minSize = 10;
    small.maxSize = 15;
    for (int32_t area : {0, 1, 7}) {
        SetAllSeasons(small.where, area, 1);
    }
    SetAllSeasons(small.where, 2, 3);

    FishRow& big = rows[16];
    big.minSize = 50;
    big.maxSize = 100;
    const int8_t area3[] = {-5, 5, 5, -5};
    const int8_t area4[] = {-6, 6, 6, -6};
    for (std::size_t season = 0; season < 4; ++season) {
        big.where[season][3] = area3[season];
        big.where[season][4] = area4[season];
    }

    static constexpr uint16_t kLegendarySize[] = {150, 100, 120, 80, 155, 50, 50, 200};
    for (int32_t i = kFirstLegendary; i < kCatchCount; ++i) {
        FishRow& row = rows[static_cast<std::size_t>(i)];
        row.minSize = row.maxSize = kLegendarySize[i - kFirstLegendary];
    }
    for (std::size_t season = 0; season < 3; ++season) {
        rows[59].where[season][3] = 6;
    }
    rows[61].where[3][6] = 6;
    SetAllSeasons(rows[63].where, 5, 6);
    rows[66].where[1][7] = 6;
    return rows;
}

using Entry = TimeOfDayTable::Entry;

constexpr uint16_t At(int hour, int minute) { return static_cast<uint16_t>(hour * 60 + minute); }

// From `value` at `start`, one less every `step` minutes down to `last`.
void Fall(std::vector<Entry>& list, uint16_t start, int value, int step, int last)
{
    for (int v = value, t = start; v >= last; --v, t += step) {
        list.push_back({static_cast<uint16_t>(t), static_cast<uint8_t>(v)});
    }
}

void Close(std::vector<Entry>& list) { list.push_back({TimeOfDayTable::kEnd, 0}); }

std::vector<Entry> SpringMorning()
{
    std::vector<Entry> l;
    Fall(l, At(6, 0), 30, 5, 14);
    Fall(l, At(7, 30), 13, 10, 5);
    Fall(l, At(9, 0), 4, 30, 0);
    Close(l);
    return l;
}

std::vector<Entry> SpringNight()
{
    std::vector<Entry> l{{At(0, 0), 30}};
    Fall(l, At(3, 0), 29, 12, 24);
    Fall(l, At(4, 10), 23, 10, 18);
    Fall(l, At(5, 3), 17, 3, 0);
    Close(l);
    return l;
}

std::vector<Entry> SummerMorning()
{
    std::vector<Entry> l;
    Fall(l, At(6, 0), 20, 5, 8);
    Fall(l, At(7, 15), 7, 15, 4);
    Fall(l, At(8, 30), 3, 30, 0);
    Close(l);
    return l;
}

// Only its last value (15 at 5:50) is the game's; the steps before are
// content data still to come.
std::vector<Entry> WinterNight()
{
    std::vector<Entry> l{{At(0, 0), 30}};
    Fall(l, At(3, 0), 29, 12, 24);
    Fall(l, At(4, 10), 23, 10, 18);
    l.push_back({At(5, 20), 17});
    l.push_back({At(5, 35), 16});
    l.push_back({At(5, 50), 15});
    Close(l);
    return l;
}

// The afternoon and evening lists are content data still to come; until
// then they fall evenly from 30 over the first five hours of the band.
std::vector<Entry> EvenFall(uint16_t start)
{
    std::vector<Entry> l;
    Fall(l, start, 30, 10, 0);
    Close(l);
    return l;
}

std::vector<std::vector<Entry>> BuiltInLists()
{
    // Autumn and winter mornings and the summer and autumn nights take the
    // spring lists until their own content data comes.
    std::vector<std::vector<Entry>> lists(16);
    for (int season = 0; season < 4; ++season) {
        const std::size_t base = static_cast<std::size_t>(season) * 4;
        lists[base + 0] = season == 1 ? SummerMorning() : SpringMorning();
        lists[base + 1] = EvenFall(At(12, 0));
        lists[base + 2] = EvenFall(At(18, 0));
        lists[base + 3] = season == 3 ? WinterNight() : SpringNight();
    }
    return lists;
}

} // namespace

const FishTable& FishTable::BuiltIn()
{
    static const FishTable table(BuiltInRows());
    return table;
}

const std::vector<TimeOfDayTable::Entry>& TimeOfDayTable::GetList(int32_t season, int32_t band)
{
    static const std::vector<std::vector<Entry>> lists = BuiltInLists();
    static const std::vector<Entry> empty{{kEnd, 0}};
    if (season < 0 || season > 3 || band < 0 || band > 3) {
        return empty;
    }
    return lists[static_cast<std::size_t>(season * 4 + band)];
}

uint8_t TimeOfDayTable::Lookup(int32_t hour, int32_t minute, int32_t season, int32_t band)
{
    const int64_t t = int64_t{hour} * 60 + minute;
    uint8_t value = 0;
    for (const Entry& e : GetList(season, band)) {
        if (e.start == kEnd || e.start > t) {
            break;
        }
        value = e.value;
    }
    return value;
}

} // namespace FARMMAIN
