#pragma once

#include <cstdint>

// The records the service views hand back and take, shared between views.
struct CharaServiceTypes {
    // A rucksack stack, or what lies on the map: item 421 and count 0 for
    // none; variant 255 for none.
    struct ItemStack {
        int32_t item = 421;
        int32_t count = 0;
        uint8_t variant = 255;
        uint8_t flag = 0;
        int32_t kind = 0;
    };
    // A world point.
    struct Point3 {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
    };
    // A map id with a position in map pixels.
    struct MapSpot {
        int32_t mapId = 573;
        float x = 0.0f;
        float y = 0.0f;
    };
};
