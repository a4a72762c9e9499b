#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "rules/state/rucksack.h"

class CAppModel;

namespace FARMMAIN {

struct FarmStock;

// One spawn point of an area's scene data, copied out of its 30-byte
// record (little-endian).
struct ForageSpawnPoint {
    static constexpr std::size_t kRecordSize = 30;

    std::array<float, 3> position{};
    // 1..4: only in season 0..3; 0: any season.
    int16_t season = 0;
    // Spawns when a roll 0..99 is not above it.
    int16_t chance = 0;
    // Forage kind + 1 each; 0 none.
    std::array<int16_t, 4> kinds{};
    // Bits 4..7: the honey-tree group (0 none).
    uint16_t flags = 0;

    // False when fewer than 30 bytes are given.
    static bool Parse(const uint8_t* data, std::size_t length, ForageSpawnPoint& out);
    int32_t GetHoneyTreeGroup() const { return (flags >> 4) & 0xF; }
};

// One spawned thing of an area.
struct ForageEntry {
    int32_t kind = 0;
    int32_t mapGroup = 0;
    int16_t x = 0;
    int16_t y = 0;
    int32_t sizeClass = 0;
    // Tool hits left.
    uint16_t strength = 0;
    // Its 3-D model while the area shows it; not owned.
    CAppModel* display = nullptr;
};

// A box in map pixels.
struct ForageBox {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// The day's wild forage per area row 0..9: each row is rolled the first
// time its area is loaded on a day and then stays as it is. Rows outside
// 0..9 are ignored by every operation.
struct ForageSpawns {
    static constexpr int32_t kRowCount = 10;
    static constexpr int32_t kDailyCountCount = 13;
    // Kind 24 grows only while this script variable is 2.
    static constexpr uint32_t kKind24Var = 958;

    // Reset every day; read by no rule here.
    int32_t dailyValue = -1;
    int16_t dailyShort = -1;
    uint8_t dailyByte = 255;
    std::array<int32_t, kDailyCountCount> dailyCounts = MakeDailyCounts();
    std::array<int32_t, 2> dailyPair{1, 1};
    // The points of the area loaded last.
    std::vector<ForageSpawnPoint> spawnPoints;
    std::array<std::vector<ForageEntry>, kRowCount> areaLists{};
    std::array<uint8_t, kRowCount> spawnedToday{};

    static std::array<int32_t, kDailyCountCount> MakeDailyCounts();

    void ResetDay();
    void ClearAreas();
    // The record's bytes, copied; false (and nothing kept) below 30 bytes.
    bool AddSpawnPoint(const uint8_t* data, std::size_t length);
    void ClearSpawnPoints() { spawnPoints.clear(); }
    // Rolls the points for the row once a day, with today's season and
    // the farm's honey trees.
    void SpawnArea(int32_t row, int32_t season, const FarmStock& farm);

    // The first entry of the row whose box overlaps, or null.
    const ForageEntry* FindAt(int32_t row, const ForageBox& box) const;
    // Removes the row's first entry at the entry's x and y.
    void Remove(int32_t row, const ForageEntry& entry);
    const ForageEntry* EntryAt(int32_t row, int32_t index) const;

    // One piece of the entry's item; an empty slot for the obstacles.
    static RucksackSlot ItemOf(const ForageEntry& entry);
    // Item 421 for the obstacles 19..21.
    static int32_t ItemIdOf(int32_t kind);
    static uint16_t GetHits(int32_t kind);
    static int32_t SizeClassOf(int32_t kind);
    // Half width and half height of an entry's box.
    static void HalfSizeOf(int32_t kind, int32_t& w, int32_t& h);
};

} // namespace FARMMAIN
