// The fish table and the fishing rules: bites, catch draws by rod, season and area.
#include "rules/state/fishing.h"

#include <climits>
#include <cmath>

#include "geom/mathkit.h"
#include "rules/state/scaledrandom.h"
#include "rules/state/farmmaindata.h"
#include "storage/playdata/cplaydata.h"

namespace FARMMAIN {

namespace {

// Both corners belong to the area. The rectangles of one map do not overlap, so the row order
// matters only for the pond, which has to stay last.
struct AreaRect {
    int32_t mapId;
    int32_t x0, y0, x1, y1;
    int32_t area;
};

// Inclusive bounds in 8-pixel cells; the last row is the pond.
constexpr std::array<AreaRect, 10> kAreas{{
    {0, 32, 40, 76, 72, 0},
    {0, 50, 25, 129, 39, 1},
    {0, 119, 44, 153, 51, 2},
    {2, 0, 69, 135, 90, 3},
    {1, 25, 1, 64, 89, 4},
    {45, 0, 0, 33, 7, 5},
    {0, 111, 56, 119, 64, 6},
    {7, 41, 56, 163, 66, 3},
    {9, 33, 36, 55, 52, 7},
    {2, 51, 6, 59, 13, kAreaPond},
}};
// FindArea leaves the pond out by stopping one row early, so a new area row goes before the pond
// and raises this number.
constexpr std::size_t kRowsWithoutPond = 9;

// Seconds by area and hour band.
constexpr std::array<std::array<uint8_t, 4>, kFishingAreaCount> kWaitSeconds{{
    {4, 6, 3, 5},
    {4, 6, 3, 5},
    {3, 5, 3, 4},
    {3, 5, 3, 4},
    {2, 4, 2, 4},
    {6, 6, 6, 6},
    {10, 10, 10, 10},
    {4, 4, 4, 4},
}};

// Percent by area for the groups nothing, finds, junk, fish, legendary.
constexpr int kGroupCount = 5;
// Each row adds up to 100, which DrawGroup relies on to map a percent roll to a group; a shorter
// row would give the remainder to group 0.
constexpr std::array<std::array<uint8_t, kGroupCount>, kFishingAreaCount> kGroupChance{{
    {8, 0, 5, 84, 3},
    {10, 0, 10, 80, 0},
    {10, 0, 10, 80, 0},
    {8, 0, 15, 74, 3},
    {7, 10, 20, 60, 3},
    {8, 0, 5, 84, 3},
    {97, 0, 0, 0, 3},
    {5, 0, 0, 92, 3},
}};
// First and last catch index of groups 1..4.
constexpr std::array<std::array<int32_t, 2>, kGroupCount> kGroupRange{{
    {0, -1},
    {0, 3},
    {kFirstJunk, 7},
    {kFirstFish, 58},
    {kFirstLegendary, kLastCatch},
}};
// Used only when both a common and a rare catch are possible; otherwise the list that has entries
// is taken outright.
constexpr int kCommonPercent = 70;

constexpr int32_t kSpecialFind = 2;
constexpr int32_t kCleverFish = 59;
constexpr int32_t kNightFish = 60;
constexpr int32_t kShipperFish = 62;
constexpr int32_t kKingFish = 63;
constexpr int32_t kDayFish = 64;
constexpr int32_t kCollectorFish = 66;

// (r x 100000) >> 32 in 64 bits, the scaled draw every fishing roll takes.

bool RodMatches(int32_t rodLevel, int8_t c)
{
    // Apart from the best rod and level 8 the match is exact, not a minimum: c = -5 gives level 5,
    // which rod level 4 catches and rod level 5 does not. A byte of 0 would pass with the best
    // rod, so the caller has to rule it out first.
    const int32_t level = c < 0 ? -int32_t{c} : int32_t{c};
    return rodLevel == kBestRodLevel || level == 8 || rodLevel == level - 1;
}

bool OncePerGame(int32_t index)
{
    // These indexes stop being caught once the fish book has a count for them; 65 is not among
    // them.
    return index == kSpecialFind || index == 3 || (index >= kFirstLegendary && index <= 64) ||
           index == kCollectorFish;
}

bool RecipeFlag(int bit)
{
    CPlaydata* playdata = GetPlaydata();
    return playdata != nullptr && playdata->TestFlag(2, bit);
}

// Tests one index already drawn, against the book, clock and shipping log as they stand before
// this catch is recorded.
bool ConditionsHold(int32_t index, const FarmMainData& data)
{
    const FishBook& book = data.fishBook;
    if (OncePerGame(index) && book.GetRecordA(index) != 0) {
        return false;
    }
    const int32_t hour = data.calendar.hour;
    switch (index) {
    case kCleverFish: return RecipeFlag(58) && RecipeFlag(65) && RecipeFlag(66);
    // The span wraps past midnight, 20:00 to 7:59, hence the "or" between the two bounds.
    case kNightFish: return hour <= 7 || hour >= 20;
    case kShipperFish: {
        const ItemLog& log = data.farm.itemLog;
        // Summed in 64 bits so that three large counts cannot wrap below the threshold of 200.
        const uint64_t shipped = uint64_t{log.GetCount(189)} + log.GetCount(190) + log.GetCount(191);
        return shipped >= 200;
    }
    case kKingFish: {
        int caught = 0;
        // Any five of these six are enough; 63 itself and 65 do not count towards it.
        for (int32_t i : {59, 60, 61, 62, 64, 66}) {
            caught += book.GetRecordA(i) != 0 ? 1 : 0;
        }
        return caught >= 5;
    }
    case kDayFish: return hour >= 9;
    case kCollectorFish: return book.KindsCaught() >= 50;
    default: return true;
    }
}

// Walks the running sum of the area's percentages until it passes the roll. For area 4 a roll of
// 15 fails at 7 and passes at 17, giving group 1. `area` indexes the table directly, so the caller
// must have checked it.
int32_t DrawGroup(int32_t area)
{
    const uint32_t p = ScaledRandom(100000) % 100;
    uint32_t sum = 0;
    for (int g = 0; g < kGroupCount; ++g) {
        const uint32_t chance = kGroupChance[static_cast<std::size_t>(area)][static_cast<std::size_t>(g)];
        if (chance == 0) {
            continue;
        }
        sum += chance;
        if (sum > p) {
            return g;
        }
    }
    return 0;
}

} // namespace

// --- FishTable --------------------------------------------------------------

FishTable::FishTable(std::vector<FishRow> rows) : m_rows(std::move(rows)) {}

namespace {
// Not owned: a table given to Use must outlive its use here. Null selects the built-in table
// again.
const FishTable* g_fishTable = nullptr;
} // namespace

const FishTable& FishTable::Active() { return g_fishTable != nullptr ? *g_fishTable : BuiltIn(); }

void FishTable::Use(const FishTable* table) { g_fishTable = table; }

const FishRow& FishTable::Row(int32_t index) const
{
    // Static, so the reference handed out for an index without a row stays valid after the return.
    static const FishRow kBlank{};
    if (index < 0 || static_cast<std::size_t>(index) >= m_rows.size()) {
        return kBlank;
    }
    return m_rows[static_cast<std::size_t>(index)];
}

int8_t FishTable::GetByte(int32_t index, int32_t season, int32_t area) const
{
    // Only season and area need a check here, since Row answers a bad index with a blank row,
    // whose bytes are all 0.
    if (season < 0 || season > 3 || area < 0 || area >= kFishingAreaCount) {
        return 0;
    }
    return Row(index).where[static_cast<std::size_t>(season)][static_cast<std::size_t>(area)];
}

uint16_t FishTable::GetMaxSize(int32_t index)
{
    if (index < 0 || index >= kCatchCount) {
        return 0;
    }
    return Active().Row(index).maxSize;
}

// --- FishingRules -----------------------------------------------------------

int32_t FishingRules::GetHourBand(int32_t hour)
{
    if (hour >= 6 && hour <= 8) {
        return 0;
    }
    if (hour >= 9 && hour <= 16) {
        return 1;
    }
    if (hour >= 17 && hour <= 19) {
        return 2;
    }
    return 3;
}

// The pond's row is not searched, so a line landing there gets no timing from this method.
BiteTiming FishingRules::GetBiteTiming(const MapLocation& location, int32_t hour)
{
    BiteTiming timing;
    timing.area = FindArea(location, false);
    if (timing.area < 0 || timing.area >= kFishingAreaCount) {
        return BiteTiming{};
    }
    const int32_t band = GetHourBand(hour);
    // Seconds turned into frames at 60 per second: area 0 at hour 10 falls in band 1, so 6 seconds
    // become 360 frames.
    timing.wait = static_cast<uint16_t>(
        kWaitSeconds[static_cast<std::size_t>(timing.area)][static_cast<std::size_t>(band)] * 60);
    // The remainder is 0..10, so the window runs from 60 to 120 frames in steps of 6.
    timing.window = static_cast<uint16_t>(6 * (10 + ScaledRandom(100000) % 11));
    return timing;
}

int32_t FishingRules::FindArea(const MapLocation& location, bool extraRow)
{
    // One cell is 8 pixels, so x = 400 lies in cell 50. Truncation goes toward zero, which puts x
    // = -7 in cell 0 as well.
    const double cx = std::trunc(static_cast<double>(location.x) * 0.125);
    const double cy = std::trunc(static_cast<double>(location.y) * 0.125);
    // NaN fails both comparisons.
    const auto fits = [](double v) { return v >= static_cast<double>(INT_MIN) && v <= static_cast<double>(INT_MAX); };
    // Has to come before the casts: converting a double outside the int range is undefined
    // behaviour.
    if (!fits(cx) || !fits(cy)) {
        return kAreaNoWater;
    }
    const int32_t x = static_cast<int32_t>(cx);
    const int32_t y = static_cast<int32_t>(cy);
    const std::size_t rows = extraRow ? kAreas.size() : kRowsWithoutPond;
    for (std::size_t i = 0; i < rows; ++i) {
        const AreaRect& r = kAreas[i];
        if (r.mapId == location.mapId && x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1) {
            return r.area;
        }
    }
    return kAreaNoWater;
}

int32_t FishingRules::GetFishItemBySize(uint16_t size)
{
    if (size <= 24) {
        return 189;
    }
    return size <= 49 ? 190 : 191;
}

// The size matters only from kFirstFish on; finds and junk have fixed items, so callers may pass 0
// for them.
int32_t FishingRules::GetCatchItem(int32_t index, uint16_t size)
{
    static constexpr int32_t kFirstEight[] = {323, 324, kItemNone, 321, 325, 319, 327, 326};
    if (index >= 0 && index < kFirstFish) {
        return kFirstEight[index];
    }
    if (index >= kFirstFish && index < kCatchCount) {
        return GetFishItemBySize(size);
    }
    return kItemNone;
}

// Draws in stages: the group by area, then common or rare, then the index, then a size. Each early
// return hands back the default result, whose index of -1 means nothing was caught, and leaves the
// fish book untouched.
CatchResult FishingRules::CatchFish(int32_t area, int32_t rodLevel, FarmMainData& data)
{
    CatchResult result;
    const int32_t season = data.calendar.season;
    // The area comes from the caller and the season from a save: the tables
    // hold areas 0..7 and seasons 0..3 only.
    if (area < 0 || area >= kFishingAreaCount || season < 0 || season > 3) {
        return result;
    }
    const int32_t group = DrawGroup(area);
    if (group == 0) {
        return result;
    }

    const FishTable& table = FishTable::Active();
    std::vector<int32_t> common;
    std::vector<int32_t> rare;
    const auto& range = kGroupRange[static_cast<std::size_t>(group)];
    for (int32_t i = range[0]; i <= range[1]; ++i) {
        // A zero byte is dropped here before the rod is considered; the sign then picks the list.
        const int8_t c = table.GetByte(i, season, area);
        if (c != 0 && RodMatches(rodLevel, c)) {
            (c > 0 ? common : rare).push_back(i);
        }
    }
    if (common.empty() && rare.empty()) {
        return result;
    }
    const std::vector<int32_t>* list = common.empty() ? &rare : &common;
    if (!common.empty() && !rare.empty()) {
        list = ScaledRandom(100000) % 100 < kCommonPercent ? &common : &rare;
    }
    // Drawn even when the list has a single entry, so the number of draws does not depend on the
    // list's length.
    const uint32_t pick = ScaledRandom(100000);
    const int32_t index = list->size() >= 2 ? (*list)[pick % list->size()] : list->front();

    // Checked after the pick, with no second draw: an index that fails turns the whole cast into
    // nothing, even when other entries were possible.
    if (!ConditionsHold(index, data)) {
        return result;
    }

    // This find has no item, so the result carries only the flag and the name.
    if (index == kSpecialFind) {
        result.special = 1;
        result.name = FishBook::GetName(index);
    } else if (index < kFirstFish) {
        const ItemRecord item = ItemRecord::FromItemId(GetCatchItem(index, 0));
        result.item = RucksackSlot::FromItemRecord(item, 255, 1);
        result.name = item.GetNameText();
    } else {
        const FishRow& row = table.Row(index);
        const uint32_t draw = ScaledRandom(100000);
        // A row whose maximum is below its minimum keeps the minimum.
        const int32_t spread = int32_t{row.maxSize} - int32_t{row.minSize} + 1;
        // The spread counts both ends: sizes 10..15 give 6, and a draw of 8 leaves 2, for a size
        // of 12. Equal sizes give a spread of 1 and no extra.
        const uint32_t extra = spread > 0 ? draw % static_cast<uint32_t>(spread) : 0;
        result.size = static_cast<uint16_t>(row.minSize + extra);
        const ItemRecord item = ItemRecord::FromItemId(GetFishItemBySize(result.size));
        result.item = RucksackSlot::FromItemRecord(item, 255, 1);
        result.name = FishBook::GetName(index);
        if (index >= kFirstLegendary) {
            result.legendary = 1;
            result.legendaryIndex = index;
        }
    }
    // Set only once the catch is certain, because IsNothing goes by this field.
    result.index = index;

    // Read before Record, which may overwrite it. A first catch beats the stored 0 but has no
    // earlier size to beat, so it is not reported as a new record; finds and junk of size 0 are
    // not either.
    const uint32_t had = data.fishBook.GetRecordB(index);
    const bool bigger = data.fishBook.Record(index, result.size);
    result.newRecord = (had != 0 && bigger) ? 1 : 0;
    return result;
}

} // namespace FARMMAIN
