#pragma once

#include <cstdint>
#include <vector>

#include "rules/map/mapobjects.h"
#include "rules/runtime/objfile.h"
#include "rules/runtime/slotpool.h"
#include "rules/runtime/spriteanim.h"
#include "rules/runtime/spritelist.h"

namespace FARMMAIN::MAP {

// A sprite frame kept for the rule layer's display: the frame's description
// and a tile slot of the shared pool, whose reference it holds.
struct LayerFrame {
    ObjClasses::FrameRef frame;
    OwnedTileSlot tiles;
};

struct WeatherParticle {
    SpriteAnim cursor;
    int32_t x = 0; // 16.16 map pixels
    int32_t y = 0;
    int16_t spriteFlags = 0;
};

// The falling rain or snow sprites of the rule layer's display. It is never
// shown and its step does nothing; what it holds is fixed at construction.
class WeatherLayer {
public:
    enum Kind : int32_t { kSnow = 0, kRain = 1 };
    static constexpr int32_t kSnowSpriteKind = 16;
    static constexpr int32_t kRainSpriteKind = 17;
    static constexpr int32_t kSpreadX = 240; // pixels right of the scroll
    static constexpr int32_t kSpreadY = 160;

    // The frames of animation 0 of `file` (borrowed; it must outlive the
    // layer), the palette slot of the kind's sprite kind (rain for kRain,
    // snow otherwise) and `count` particles placed by the runtime random
    // draws around the manager's scroll.
    WeatherLayer(MapManager* manager, const ObjClasses::cObjFileAbstract* file, int32_t kind, int count);
    // Hands the palette slot back to the manager, then drops every frame's
    // pool reference.
    ~WeatherLayer();

    WeatherLayer(const WeatherLayer&) = delete;
    WeatherLayer& operator=(const WeatherLayer&) = delete;

    void Step() {}

    MapManager* GetManager() const { return m_manager; }

    std::vector<LayerFrame> frames;
    std::vector<uint8_t> paletteSlots;
    uint32_t counter = 0;
    int32_t kind = kSnow;
    uint8_t enabled = 1;
    int32_t value = 0;
    std::vector<WeatherParticle> particles;
    int32_t tail = 0;

private:
    MapManager* m_manager; // not owned
};

// The three overlay sprites of the rule layer's display, each holding a
// reference on the tile pool, and their (never filled) sprite entries.
class OverlayList {
public:
    static constexpr int kEntryCount = 3;

    explicit OverlayList(MapManager* manager);

    OverlayList(const OverlayList&) = delete;
    OverlayList& operator=(const OverlayList&) = delete;

    MapManager* GetManager() const { return m_manager; }

    LayerFrame entries[kEntryCount];
    std::vector<SpriteEntry> sprites;
    int32_t value = 0;
    uint8_t enabled = 1;

private:
    MapManager* m_manager; // not owned
};

} // namespace FARMMAIN::MAP
