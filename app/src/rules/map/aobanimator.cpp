// The rule layer's sprite with its palette slots from the map manager, and its restart.
#include "rules/map/aobanimator.h"

#include <algorithm>

namespace FARMMAIN::MAP {

// Claims a palette slot from the map manager for each sprite kind and hands the slots back on
// destruction, while the derived animator runs one animation of a borrowed file. The manager must
// therefore outlive the sprite; with a null manager the slots are 0 and nothing is released.
AOBAnimatorBase::AOBAnimatorBase(MapManager* manager, int32_t spriteLayer, std::span<const uint8_t> kinds)
    : m_manager(manager), m_spriteLayer(spriteLayer)
{
    const std::size_t count = std::min(kinds.size(), kMaxPaletteSlots);
    m_paletteSlots.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        m_paletteSlots.push_back(m_manager != nullptr ? m_manager->GetSpritePaletteSlot(kinds[i]) : 0);
    }
}

// The span over the parameter is valid for the whole delegated call, and only the slots are kept.
AOBAnimatorBase::AOBAnimatorBase(MapManager* manager, int32_t spriteLayer, uint8_t kind)
    : AOBAnimatorBase(manager, spriteLayer, std::span<const uint8_t>(&kind, 1))
{
}

AOBAnimatorBase::~AOBAnimatorBase()
{
    if (m_manager == nullptr) {
        return;
    }
    for (uint8_t slot : m_paletteSlots) {
        m_manager->ReleaseSpritePaletteSlot(slot);
    }
}

AOBAnimator::AOBAnimator(const ObjClasses::cObjFileAbstract* file, uint32_t animation, MapManager* manager,
                         int32_t spriteLayer, uint8_t kind, bool repeat)
    : AOBAnimator(file, animation, manager, spriteLayer, std::span<const uint8_t>(&kind, 1), repeat)
{
}

AOBAnimator::AOBAnimator(const ObjClasses::cObjFileAbstract* file, uint32_t animation, MapManager* manager,
                         int32_t spriteLayer, std::span<const uint8_t> kinds, bool repeating)
    : AOBAnimatorBase(manager, spriteLayer, kinds), repeat(repeating ? 1 : 0), m_animation(animation)
{
    SpriteAnim::Init(cursor, file, animation, kStartRate);
}

void AOBAnimator::Restart(uint32_t animation, int16_t rate)
{
    m_animation = animation;
    // Reuses the file already in the cursor; `running` and `repeat` keep their values, so a
    // stopped animator stays stopped.
    SpriteAnim::Init(cursor, cursor.file, animation, rate);
}

} // namespace FARMMAIN::MAP
