// The rule layer's rain or snow sprites and the overlay sprite list.
#include "rules/map/weatherlayer.h"

#include <utility>

#include "rules/runtime/crand.h"

namespace FARMMAIN::MAP {

namespace {

// The smallest tile size class that holds the frame's tiles.
int TileSizeClass(const ObjClasses::FrameRef& frame)
{
    // A tile is 32 bytes and class n holds 1 << n tiles, so 160 bytes give 5 tiles and class 3,
    // which has room for 8. The search stops at the last class.
    const uint32_t tiles = frame.tileBytes / 32;
    int sizeClass = 0;
    while (sizeClass + 1 < TileSlotPool::kSizeClassCount && (uint32_t{1} << sizeClass) < tiles) {
        ++sizeClass;
    }
    return sizeClass;
}

// Whole pixels to 16.16, wrapping as the handheld's 32-bit words do.
int32_t ToFixed(int64_t pixels)
{
    // The shift is done unsigned, so a negative position needs no special case: -1 pixel becomes
    // 0xFFFF0000, which is -65536.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(pixels) << 16));
}

} // namespace

WeatherLayer::WeatherLayer(MapManager* manager, const ObjClasses::cObjFileAbstract* file, int32_t layerKind,
                           int count)
    : kind(layerKind), m_manager(manager)
{
    SpriteAnim frameList;
    SpriteAnim::InitFrame(frameList, file, 0);
    // Without steps there are no frames and total stays 0, which also skips the random start
    // below.
    const uint32_t stepCount = frameList.animation.steps != nullptr ? frameList.animation.stepCount : 0;
    uint32_t total = 0;
    frames.reserve(stepCount);
    for (uint32_t i = 0; i < stepCount; ++i) {
        LayerFrame entry;
        entry.frame = file->GetFrame(frameList.StepFrame(i));
        entry.tiles = OwnedTileSlot::Take(TileSizeClass(entry.frame));
        frames.push_back(std::move(entry));
        total += frameList.StepDuration(i);
    }

    const int32_t spriteKind = kind == kRain ? kRainSpriteKind : kSnowSpriteKind;
    // One slot is pushed even without a manager, but the destructor hands it back only when there
    // is one.
    paletteSlots.push_back(m_manager != nullptr ? m_manager->GetSpritePaletteSlot(spriteKind) : 0);

    const int64_t scrollX = m_manager != nullptr ? m_manager->GetScrollX() : 0;
    const int64_t scrollY = m_manager != nullptr ? m_manager->GetScrollY() : 0;
    particles.reserve(count > 0 ? static_cast<std::size_t>(count) : 0);
    for (int i = 0; i < count; ++i) {
        WeatherParticle p;
        SpriteAnim::Init(p.cursor, file, 0, 256);
        if (total != 0) {
            // Each particle starts at a random tick of the animation's cycle, so they don't all
            // change frame together.
            const uint32_t skip = static_cast<uint32_t>(RuntimeRand()) % total;
            for (uint32_t f = 0; f < skip; ++f) {
                SpriteAnim::Step(p.cursor);
            }
        }
        // Three draws in this order: x, y, flags.
        p.x = ToFixed(scrollX + RuntimeRand() % kSpreadX);
        p.y = ToFixed(scrollY + RuntimeRand() % kSpreadY);
        // Bits 5 and 6 are set and bits 4 and 7 are random, giving 0x60, 0x70, 0xE0 or 0xF0.
        p.spriteFlags = static_cast<int16_t>((RuntimeRand() & 0x90) | 0x60);
        particles.push_back(p);
    }
}

WeatherLayer::~WeatherLayer()
{
    // The slot is read from paletteSlots, so this has to come before the clear.
    if (m_manager != nullptr && !paletteSlots.empty()) {
        m_manager->ReleaseSpritePaletteSlot(paletteSlots.front());
    }
    particles.clear();
    paletteSlots.clear();
    frames.clear();
}

OverlayList::OverlayList(MapManager* manager) : m_manager(manager)
{
    for (LayerFrame& entry : entries) {
        // No frame is set yet, so there is no tile count to choose a size class by.
        entry.tiles = OwnedTileSlot::Reference();
    }
}

} // namespace FARMMAIN::MAP
