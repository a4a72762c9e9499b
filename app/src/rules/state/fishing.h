#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "rules/state/fishbook.h"
#include "rules/state/rucksack.h"

namespace FARMMAIN {

struct FarmMainData;
struct MapLocation;

constexpr int32_t kFishingAreaCount = 8;
// No water; the farm's pond (only found with the extra row).
constexpr int32_t kAreaNoWater = 8;
constexpr int32_t kAreaPond = 9;
// Rod level 6 catches everything; a byte of 8 is caught with any rod.
constexpr int32_t kBestRodLevel = 6;

// One catch index of the fish table: its sizes and, by season and area, a
// signed byte c: 0 not found there; else |c| - 1 is the rod level that
// catches it (|c| = 8 any rod), and c > 0 is a common catch, c < 0 a rare
// one.
struct FishRow {
    uint16_t minSize = 0;
    uint16_t maxSize = 0;
    std::array<std::array<int8_t, kFishingAreaCount>, 4> where{};
};

// The constant fish rows by catch index. The built-in table and test
// fixtures are made by the same constructor; indexes without a row read a
// blank row (found nowhere).
class FishTable {
public:
    explicit FishTable(std::vector<FishRow> rows);

    static const FishTable& BuiltIn();
    // The table the fishing rules read; the built-in one unless another is
    // used.
    static const FishTable& Active();
    static void Use(const FishTable* table);

    const FishRow& Row(int32_t index) const;
    // The byte of (season, area); 0 outside the table.
    int8_t GetByte(int32_t index, int32_t season, int32_t area) const;

    // Maximum size of a catch index; 0 outside 0..66.
    static uint16_t GetMaxSize(int32_t index);

private:
    std::vector<FishRow> m_rows;
};

struct BiteTiming {
    uint16_t wait = 0;   // frames
    uint16_t window = 0; // frames
    int32_t area = kAreaNoWater;
};

// What a cast brought up, for the 3-D player.
struct CatchResult {
    std::u16string name;
    uint16_t size = 0;
    // Grade 255, count 1; empty for nothing and for catch 2.
    RucksackSlot item;
    uint8_t special = 0;
    uint8_t legendary = 0;
    int32_t legendaryIndex = kCatchCount;
    uint8_t newRecord = 0;
    int32_t index = -1;

    bool IsNothing() const { return index < 0; }
};

class FishingRules {
public:
    // Hour band of the wait table: 6..8 0, 9..16 1, 17..19 2, else 3.
    static int32_t GetHourBand(int32_t hour);
    // The wait and the bite window where the line lands; a zero timing
    // and area 8 where there is no water.
    static BiteTiming GetBiteTiming(const MapLocation& location, int32_t hour);
    // Draws the catch of a cast in `area` (0..7; any other area catches
    // nothing) with the rod level, in the record's season and hour, and
    // records it in the record's fish book.
    static CatchResult CatchFish(int32_t area, int32_t rodLevel, FarmMainData& data);
    // The fishing area of a map point (8 when none); the pond's row only
    // with `extraRow`. A point from a save that is not finite, or whose cell
    // does not fit an int, is no water.
    static int32_t FindArea(const MapLocation& location, bool extraRow);

    // The item of a catch index at a size; none for catch 2 and outside
    // 0..66.
    static int32_t GetCatchItem(int32_t index, uint16_t size);
    // Item of a fish by size: 24 or less 189, 25..49 190, 50 and more 191.
    static int32_t GetFishItemBySize(uint16_t size);
};

// Light values of the field by time of day: 16 lists, index season x 4 +
// band (bands 0 6:00..11:59, 1 12:00..17:59, 2 18:00..23:59, 3 0:00..5:59).
class TimeOfDayTable {
public:
    struct Entry {
        uint16_t start; // minute of the day; 0xFFFF ends a list
        uint8_t value;
    };
    static constexpr uint16_t kEnd = 0xFFFF;

    // The value of the last entry that starts at hour x 60 + minute or
    // before; 0 before the first one, and for a season or band outside 0..3.
    static uint8_t Lookup(int32_t hour, int32_t minute, int32_t season, int32_t band);
    // The list of (season, band), ending with kEnd; an empty list outside
    // 0..3.
    static const std::vector<Entry>& GetList(int32_t season, int32_t band);
};

} // namespace FARMMAIN
