#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "rules/map/mapobjects.h"
#include "rules/runtime/objfile.h"
#include "rules/runtime/spriteanim.h"

namespace FARMMAIN::MAP {

// One sprite of the rule layer's display with the palette slots the map
// manager gave its sprite kinds. The display is never shown, so the sprite
// is kept as its layer only; the slots go back to the manager on
// destruction.
class AOBAnimatorBase {
public:
    static constexpr std::size_t kMaxPaletteSlots = 16;

    // Kinds past the sixteenth are ignored.
    AOBAnimatorBase(MapManager* manager, int32_t spriteLayer, std::span<const uint8_t> kinds);
    AOBAnimatorBase(MapManager* manager, int32_t spriteLayer, uint8_t kind);
    virtual ~AOBAnimatorBase();

    AOBAnimatorBase(const AOBAnimatorBase&) = delete;
    AOBAnimatorBase& operator=(const AOBAnimatorBase&) = delete;

    MapManager* GetManager() const { return m_manager; }
    int32_t GetSpriteLayer() const { return m_spriteLayer; }
    // One slot per kind, in the order of the kinds.
    const std::vector<uint8_t>& GetPaletteSlots() const { return m_paletteSlots; }

private:
    MapManager* m_manager; // not owned
    int32_t m_spriteLayer;
    std::vector<uint8_t> m_paletteSlots;
};

// A sprite tied to one animation of a sprite-animation file, its cursor
// started at one frame a frame.
class AOBAnimator : public AOBAnimatorBase {
public:
    static constexpr int16_t kStartRate = 256;

    // The file is borrowed and must outlive the animator.
    AOBAnimator(const ObjClasses::cObjFileAbstract* file, uint32_t animation, MapManager* manager,
                int32_t spriteLayer, uint8_t kind, bool repeat);
    AOBAnimator(const ObjClasses::cObjFileAbstract* file, uint32_t animation, MapManager* manager,
                int32_t spriteLayer, std::span<const uint8_t> kinds, bool repeat);
    ~AOBAnimator() override = default;

    const ObjClasses::cObjFileAbstract* GetFile() const { return cursor.file; }
    uint32_t GetAnimation() const { return m_animation; }
    // Another animation of the same file, started again at `rate`.
    void Restart(uint32_t animation, int16_t rate = kStartRate);

    SpriteAnim cursor;
    uint8_t running = 1;
    uint8_t repeat = 0;
    uint8_t spare = 0;

private:
    uint32_t m_animation;
};

} // namespace FARMMAIN::MAP
