#pragma once

#include <cstddef>
#include <cstdint>

#include "rules/state/calendar.h"

namespace FARMMAIN {

struct FarmMainData;
struct VillagerRecord;
struct VillagerTable;

// The date as the schedules read it: before 06:00 it is still yesterday.
struct ScheduleDate {
    int32_t year = 0;    // capped at 200
    int32_t season = 0;  // 0..3
    int32_t day = 0;     // 1..30
    int32_t weekday = 0; // 0 Sunday .. 6 Saturday
};

ScheduleDate DecodeForSchedule(const CalendarRecord& calendar);

namespace Calendar {
// `day` counts from 1.
bool IsScheduleHoliday(int32_t season, int32_t day);
// `date.day` counts from 0.
bool IsEventDay(SeasonDay date);
} // namespace Calendar

// Point formats of a stop's path, by path kind.
struct TimedAxisPoint { // kind 0
    uint16_t minute;
    int16_t target;
    int32_t axis; // 0 x, 1 y
};
struct TimedPoint { // kind 1
    uint16_t minute;
    int16_t x;
    int16_t y;
    int32_t direction;
};
struct LoopPoint { // kind 2; speed in half pixels per frame
    int16_t target;
    uint16_t speed;
    int32_t wait;
    int32_t direction;
    int32_t axis;
};
struct LoopPointF { // kind 3
    int16_t target;
    float speed;
    int32_t wait;
    int32_t direction;
    int32_t axis;
};

struct ScheduleStop {
    const void* path = nullptr;
    uint16_t pointCount = 0; // 0: stand at the stop
    int16_t x = 0;
    int16_t y = 0;
    int32_t mapId = 0; // 573: off the maps
    int32_t direction = 0;
    int32_t pathKind = 0;

    constexpr ScheduleStop() = default;
    // Standing.
    constexpr ScheduleStop(int32_t map, int16_t px, int16_t py, int32_t dir)
        : x(px), y(py), mapId(map), direction(dir)
    {
    }
    template <std::size_t N>
    constexpr ScheduleStop(int32_t map, int16_t px, int16_t py, int32_t dir, const TimedAxisPoint (&points)[N])
        : ScheduleStop(map, px, py, dir, points, N, 0)
    {
    }
    template <std::size_t N>
    constexpr ScheduleStop(int32_t map, int16_t px, int16_t py, int32_t dir, const TimedPoint (&points)[N])
        : ScheduleStop(map, px, py, dir, points, N, 1)
    {
    }
    template <std::size_t N>
    constexpr ScheduleStop(int32_t map, int16_t px, int16_t py, int32_t dir, const LoopPoint (&points)[N])
        : ScheduleStop(map, px, py, dir, points, N, 2)
    {
    }
    template <std::size_t N>
    constexpr ScheduleStop(int32_t map, int16_t px, int16_t py, int32_t dir, const LoopPointF (&points)[N])
        : ScheduleStop(map, px, py, dir, points, N, 3)
    {
    }

    // The path as points of its kind, null when the kind differs.
    const TimedAxisPoint* TimedAxisPath() const { return pathKind == 0 ? static_cast<const TimedAxisPoint*>(path) : nullptr; }
    const TimedPoint* TimedPath() const { return pathKind == 1 ? static_cast<const TimedPoint*>(path) : nullptr; }
    const LoopPoint* LoopPath() const { return pathKind == 2 ? static_cast<const LoopPoint*>(path) : nullptr; }
    const LoopPointF* LoopPathF() const { return pathKind == 3 ? static_cast<const LoopPointF*>(path) : nullptr; }

private:
    constexpr ScheduleStop(int32_t map, int16_t px, int16_t py, int32_t dir, const void* points, std::size_t n,
                           int32_t kind)
        : path(points), pointCount(static_cast<uint16_t>(n)), x(px), y(py), mapId(map), direction(dir), pathKind(kind)
    {
    }
};

struct ScheduleEntry {
    uint16_t start = 0; // minutes after 06:00
    const ScheduleStop* stop = nullptr;
};

struct ScheduleVariant {
    uint16_t entryCount = 0;
    const ScheduleEntry* entries = nullptr;

    constexpr ScheduleVariant() = default;
    template <std::size_t N>
    constexpr explicit ScheduleVariant(const ScheduleEntry (&e)[N]) : entryCount(static_cast<uint16_t>(N)), entries(e)
    {
    }
};

// One role's day plans; a null variant slot keeps the villager off the maps.
struct VillagerSchedule {
    using Selector = uint32_t (*)(const FarmMainData& game);

    Selector selector = nullptr;
    uint32_t variantCount = 0;
    const ScheduleVariant* const* variants = nullptr;
};

// The day variants of villagers 37 and 38.
uint32_t NewfaceManSelector(const FarmMainData& game);
uint32_t NewfaceWomanSelector(const FarmMainData& game);

namespace Villagers {

bool IsMaleCandidate(int32_t id);
// The plan of villager `id` (35 the child); null for villagers without one.
const VillagerSchedule* GetSchedule(int32_t id);
// Today's variant of villager `id` by its selector; 0 without a plan.
uint32_t SelectVariant(int32_t id, const FarmMainData& game);
void ChooseDailySchedules(VillagerTable& table, const FarmMainData& game);
void ApplySchedule(VillagerRecord& record, const VillagerSchedule& plan, const FarmMainData& game);

} // namespace Villagers

} // namespace FARMMAIN
