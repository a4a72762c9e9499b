/*
 * Fills each area row with the day's finds and obstacles and answers where they lie, what they
 * yield and how many hits they have. Binary records become spawn points, and SpawnArea tests each
 * point's season, tree and chance before it adds an entry to the row's list. A row is filled once
 * until ClearAreas or ResetDay drops its mark, so points added after that fill wait for the next
 * one. FindAt and EntryAt return pointers into the row's list, which hold only until that list
 * changes. The spawn points themselves survive both resets.
 */
#include "rules/state/foragespawns.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "game/field/fieldmap.h"
#include "geom/mathkit.h"
#include "rules/state/scaledrandom.h"
#include "rules/script/vars/scriptvars.h"
#include "rules/state/farmstock.h"
#include "rules/state/livegame.h"

namespace FARMMAIN {

namespace {

constexpr int32_t kLastKind = 24;
constexpr int32_t kDefaultItem = 69;

// Items of kinds 0..24; 421 for the obstacles.
constexpr std::array<int32_t, kLastKind + 1> kItems{69,  70,  71,  72,  73,  75,  76,  77,  78,  79,  80,  81,  83,
                                                    66,  256, 257, 258, 260, 319, 421, 421, 421, 68,  74,  261};

bool ValidRow(int32_t row) { return row >= 0 && row < ForageSpawns::kRowCount; }

// Puts the low byte first whatever the host's byte order, and reads single bytes, so the record
// needs no alignment.
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
int16_t ReadI16(const uint8_t* p) { return static_cast<int16_t>(ReadU16(p)); }
float ReadFloat(const uint8_t* p)
{
    const uint32_t bits = uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
    float f;
    // Copying the bits avoids the undefined behaviour of reading an integer through a float
    // pointer.
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Truncated toward zero; positions far outside any map are pinned.
int16_t ToShort(float v)
{
    // NaN would pass both range checks below and reach the cast, which is undefined for it.
    // Otherwise 12.9 gives 12 and 40000 gives 32767.
    if (std::isnan(v)) {
        return 0;
    }
    if (v >= static_cast<float>(INT16_MAX)) {
        return INT16_MAX;
    }
    if (v <= static_cast<float>(INT16_MIN)) {
        return INT16_MIN;
    }
    return static_cast<int16_t>(v);
}


} // namespace

bool ForageSpawnPoint::Parse(const uint8_t* data, std::size_t length, ForageSpawnPoint& out)
{
    // The fields read below end at byte 30, so kRecordSize must not be smaller than that. On
    // failure `out` is left as it was.
    if (data == nullptr || length < kRecordSize) {
        return false;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        out.position[i] = ReadFloat(data + 4 * i);
    }
    // Bytes 12..15, between the position and the season, are not read.
    out.season = ReadI16(data + 16);
    out.chance = ReadI16(data + 18);
    for (std::size_t i = 0; i < 4; ++i) {
        out.kinds[i] = ReadI16(data + 20 + 2 * i);
    }
    out.flags = ReadU16(data + 28);
    return true;
}

std::array<int32_t, ForageSpawns::kDailyCountCount> ForageSpawns::MakeDailyCounts()
{
    std::array<int32_t, kDailyCountCount> counts{};
    counts.fill(6);
    return counts;
}

void ForageSpawns::ResetDay()
{
    ClearAreas();
    dailyValue = -1;
    dailyShort = -1;
    dailyByte = 255;
    dailyCounts = MakeDailyCounts();
    dailyPair = {1, 1};
}

void ForageSpawns::ClearAreas()
{
    for (auto& list : areaLists) {
        list.clear();
    }
    // Cleared together with the lists; a mark left set would keep its row empty, since SpawnArea
    // skips marked rows.
    spawnedToday.fill(0);
}

bool ForageSpawns::AddSpawnPoint(const uint8_t* data, std::size_t length)
{
    ForageSpawnPoint point;
    if (!ForageSpawnPoint::Parse(data, length, point)) {
        return false;
    }
    spawnPoints.push_back(point);
    return true;
}

void ForageSpawns::SpawnArea(int32_t row, int32_t season, const FarmStock& farm)
{
    if (!ValidRow(row) || spawnedToday[static_cast<std::size_t>(row)] != 0) {
        return;
    }
    // Marked before the draws, so a row whose points all fail stays empty and is not rolled again
    // on the next call.
    spawnedToday[static_cast<std::size_t>(row)] = 1;
    auto& list = areaLists[static_cast<std::size_t>(row)];
    for (const ForageSpawnPoint& p : spawnPoints) {
        // A point's season is one-based, with 0 for any season: season 2 matches a stored 3. The
        // sum is made in 64 bits so that it cannot overflow.
        if (p.season != 0 && p.season != int64_t{season} + 1) {
            continue;
        }
        const int32_t group = p.GetHoneyTreeGroup();
        if (group != 0) {
            // Only five trees: a higher group names none.
            if (group > static_cast<int32_t>(kHoneyTreeCount) ||
                !farm.honeyTrees[static_cast<std::size_t>(group - 1)].MatchesKind(p.kinds[0] - 1)) {
                continue;
            }
        }
        // A roll equal to the chance still passes: with a chance of 30, a roll of 30 spawns and 31
        // does not.
        if (static_cast<int32_t>(ScaledRandom(100)) > p.chance) {
            continue;
        }
        const auto used = static_cast<uint32_t>(std::count_if(p.kinds.begin(), p.kinds.end(), [](int16_t k) { return k != 0; }));
        // Leaves before ScaledRandom is asked to draw from a range of zero.
        if (used == 0) {
            continue;
        }
        // The used kinds are counted, not gathered: a zero between them can
        // be drawn and gives kind -1, which every lookup takes as unknown.
        const int32_t kind = p.kinds[ScaledRandom(used)] - 1;
        // Tested after the draw, so a refused kind 24 leaves the point empty instead of drawing
        // another of its kinds. The script variable is read only in the field game.
        if (kind == kLastKind && IsInFieldGame() && GetScriptVar(kKind24Var) != 2) {
            continue;
        }
        ForageEntry e;
        e.kind = kind;
        // Comes from the map current at this moment, not from `row`.
        e.mapGroup = GetCurrentMapGroup();
        const MapPosition pos = WorldToMapPos(WorldPos{p.position[0], p.position[1], p.position[2]});
        e.x = ToShort(pos.x);
        e.y = ToShort(pos.y);
        e.sizeClass = SizeClassOf(kind);
        e.strength = GetHits(kind);
        list.push_back(e);
    }
}

const ForageEntry* ForageSpawns::FindAt(int32_t row, const ForageBox& box) const
{
    if (!ValidRow(row)) {
        return nullptr;
    }
    for (const ForageEntry& e : areaLists[static_cast<std::size_t>(row)]) {
        int32_t w = 0;
        int32_t h = 0;
        HalfSizeOf(e.kind, w, h);
        // The comparisons are strict, so touching edges do not count: an entry of half width 8 at
        // x = 100 is missed by a box whose left is 108. Where entries overlap, the earliest in the
        // list wins.
        if (box.left < e.x + w && box.top < e.y + h && e.x - w < box.right && e.y - h < box.bottom) {
            return &e;
        }
    }
    return nullptr;
}

void ForageSpawns::Remove(int32_t row, const ForageEntry& entry)
{
    if (!ValidRow(row)) {
        return;
    }
    auto& list = areaLists[static_cast<std::size_t>(row)];
    // Copied first: `entry` may be one of the list's own.
    const int16_t x = entry.x;
    const int16_t y = entry.y;
    // Only the position identifies an entry, not its kind; if two share one, the earlier goes.
    const auto it = std::find_if(list.begin(), list.end(), [&](const ForageEntry& e) { return e.x == x && e.y == y; });
    if (it != list.end()) {
        list.erase(it);
    }
}

const ForageEntry* ForageSpawns::EntryAt(int32_t row, int32_t index) const
{
    if (!ValidRow(row) || index < 0) {
        return nullptr;
    }
    const auto& list = areaLists[static_cast<std::size_t>(row)];
    return static_cast<std::size_t>(index) < list.size() ? &list[static_cast<std::size_t>(index)] : nullptr;
}

int32_t ForageSpawns::ItemIdOf(int32_t kind)
{
    // An unknown kind, -1 included, yields item 69, the same as kind 0.
    return kind >= 0 && kind <= kLastKind ? kItems[static_cast<std::size_t>(kind)] : kDefaultItem;
}

RucksackSlot ForageSpawns::ItemOf(const ForageEntry& entry)
{
    const int32_t id = ItemIdOf(entry.kind);
    if (id == kItemNone) {
        return RucksackSlot{};
    }
    return RucksackSlot::FromItemRecord(ItemRecord::FromItemId(id), kGradeNone, 1);
}

// SpawnArea copies this into the entry's strength, so a changed value reaches only entries spawned
// later.
uint16_t ForageSpawns::GetHits(int32_t kind)
{
    switch (kind) {
    case 19:
    case 21:
        return 6;
    case 20:
        return 1;
    default:
        return 0;
    }
}

int32_t ForageSpawns::SizeClassOf(int32_t kind)
{
    switch (kind) {
    case 19:
    case 21:
        return 1;
    case 20:
        return 2;
    default:
        return 0;
    }
}

// Half extents around the entry's centre: kind 20 covers 48 x 16 and an ordinary find 16 x 16.
// Both outputs are set for unknown kinds too, so FindAt can use them unchecked.
void ForageSpawns::HalfSizeOf(int32_t kind, int32_t& w, int32_t& h)
{
    switch (kind) {
    case 21:
        w = 12;
        h = 12;
        break;
    case 19:
        w = 16;
        h = 16;
        break;
    case 20:
        w = 24;
        h = 8;
        break;
    default:
        w = 8;
        h = 8;
        break;
    }
}

} // namespace FARMMAIN
