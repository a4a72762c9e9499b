#pragma once

#include <cstdint>

// The ids a game-state view answers with where the record holds nothing.
struct GameStateNone {
    static constexpr int32_t kNoItem = 421;
    static constexpr int32_t kNoTool = 103;
    // The message ids of a name and a description nobody gave.
    static constexpr int32_t kNoNameMessage = 15000464;
    static constexpr int32_t kNoDescriptionMessage = 28000000;
};

// One rucksack slot, tool slot or house stack as the UI reads it. An empty
// item slot holds item 421, an empty tool slot tool 103; a variant of -1
// means the piece has none.
struct StockSlot {
    int32_t id = 421;
    int32_t count = 0;
    int32_t variant = -1;
};

// The house stores the UI counts and takes from.
enum class HouseStore : int32_t { Refrigerator, Shelf };

// The two animal buildings.
enum class AnimalHouse : int32_t { Barn, Coop };

// The calendar as the HUD copies it: the year parts, season 0..3, day of
// the month from 0, hour and minute.
struct CalendarDate {
    int32_t yearLow = 1;
    int32_t yearHigh = 0;
    int32_t season = 0;
    int32_t day = 0;
    uint8_t hour = 0;
    uint8_t minute = 0;
};
