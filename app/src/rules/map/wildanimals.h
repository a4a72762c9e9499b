#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "rules/map/mapobjects.h"

class CCharaBase;

namespace FARMMAIN {
struct FarmMainData;
}

namespace FARMMAIN::MAP {

// The holder of the wild animals of table index 98 (map 0) or 99 (the
// forest, map 3), over the record's wild spawn slots; null for other
// indexes or without a record. The record outlives the holder.
std::unique_ptr<MapObject> CreateWildAnimalsObject(MapManager* manager, FarmMainData* data, int32_t index);

namespace WildAnimals {

constexpr int32_t kMap = 0;
constexpr int32_t kForestMap = 3;
// Walkers heading right stop here.
constexpr int32_t kRightEdge = 580;
// A rabbit flees a player nearer than this on both axes.
constexpr int32_t kFleeDistance = 16;

// The code of the 3-D creature the holder of `holderMap` makes in a
// season at an hour; none at other times.
std::optional<int32_t> CreatureCode(int32_t holderMap, int32_t season, int32_t hour);
// 256 x sin(2 pi i / 256), toward zero.
int16_t Sine(uint8_t i);

} // namespace WildAnimals

// What a wild animal of a holder's display shows of itself.
struct WildEntryState {
    int32_t kind = 0; // as it saves itself: 1..12
    uint16_t animation = 0;
    int32_t direction = 0;
    int32_t x = 0;
    int32_t y = 0;
    bool moving = false;
    int16_t countdown = 0;
    uint8_t state = 0;
    int8_t spot = 0;
    uint8_t nextSpot = 0;
    // 16.16 pixels: the butterfly's height, the cicada's vertical offset.
    int32_t height = 0;
    int32_t verticalOffset = 0;
    bool shadow = false;
};

// What a holder shows of itself; none for other objects.
struct WildAnimalsState {
    bool fresh = false;
    bool hasDisplay = false;
    CCharaBase* creature = nullptr; // not owned; may be gone from the registry
    std::vector<WildEntryState> entries;
};
std::optional<WildAnimalsState> InspectWildAnimals(const MapObject& object);

} // namespace FARMMAIN::MAP
