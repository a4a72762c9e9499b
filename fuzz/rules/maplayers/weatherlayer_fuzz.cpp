// Sprite-animation files are content: a weather layer and an animator built
// over any bytes must hold only what the file really has, never read past
// it, and give back every pool reference and palette slot.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "mapfakes/quietmapmanager.h"
#include "rules/map/aobanimator.h"
#include "rules/map/weatherlayer.h"
#include "rules/runtime/crand.h"
#include "rules/runtime/slotpool.h"

namespace {

// Treats everything after the first four input bytes as a sprite-animation file, builds a weather
// layer and then an animator over it, and aborts when a count does not balance. The four leading
// bytes set the scroll, particle count, kind, random seed and animator options. Palette slots are
// counted by the manager and tile slots by their pool, and both counts must be back at zero once
// the inner scope has destroyed its objects.
class CountingManager : public mapfakes::QuietMapManager {
public:
    int32_t GetScrollX() const override { return scroll; }
    int32_t GetScrollY() const override { return -scroll; }
    uint8_t GetSpritePaletteSlot(int32_t kind) const override
    {
        ++handedOut;
        return static_cast<uint8_t>(kind);
    }
    void ReleaseSpritePaletteSlot(uint8_t) override { --handedOut; }

    int32_t scroll = 0;
    mutable int handedOut = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 4) return 0;
    CountingManager manager;
    // The signed byte gives a scroll from -8192 to 8128; 0xFF becomes -64, which GetScrollY then
    // returns as 64.
    manager.scroll = static_cast<int8_t>(data[0]) * 64;
    const int count = data[1] & 63;
    const int32_t kind = data[2] & 1;
    SeedRuntimeRand(data[3]);
    const AOBCONV::cObjFile file(data + 4, size - 4);
    {
        FARMMAIN::MAP::WeatherLayer layer(&manager, &file, kind, count);
        if (layer.particles.size() != static_cast<std::size_t>(count)) std::abort();
        // This check must stay ahead of the animator, while the layer's frames alone account for
        // the pool's users.
        if (TileSlotPool::GetUserCount() != static_cast<int>(layer.frames.size())) std::abort();
        for (FARMMAIN::MAP::WeatherParticle& p : layer.particles) {
            SpriteAnim::Step(p.cursor);
        }
        // The kinds overlap the start of the file bytes, and a four-byte input gives an empty
        // span.
        const std::span<const uint8_t> kinds(data + 4, std::min<std::size_t>(size - 4, 20));
        FARMMAIN::MAP::AOBAnimator animator(&file, data[3], &manager, 0, kinds, (data[2] & 2) != 0);
        for (int i = 0; i < 8; ++i) {
            SpriteAnim::Step(animator.cursor);
        }
        FARMMAIN::MAP::OverlayList overlays(&manager);
    }
    if (TileSlotPool::GetUserCount() != 0 || manager.handedOut != 0) std::abort();
    return 0;
}
