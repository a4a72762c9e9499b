#pragma once

#include <cstdint>
#include <functional>

#include <Eigen/Core>

#include "sys/csingleton.h"

class CCharaBase;
struct MoodIcon;
namespace pel {
class CContext;
}

// The mood icons over the 3-D characters, reached through its global
// pointer. This is the seam the characters, the minigames and the
// conversation call; the HUD builds the scene that answers it, and while
// only the seam exists every call does nothing.
class CMentalIconScene : public pel::CSingleton<CMentalIconScene> {
public:
    // Finds a character by its id in place of the character manager.
    using CharaFinder = std::function<CCharaBase*(int32_t charaId)>;
    static constexpr int32_t kTypeCount = 16;

    CMentalIconScene() = default;
    ~CMentalIconScene() override = default;
    virtual void Update(float /*dt*/) {}

    // The field chain's overlay, drawn with the HUD camera's view-projection.
    virtual void DrawOverlay(pel::CContext& /*context*/, const Eigen::Matrix4f& /*viewProjection*/) {}
    // Takes every mood icon off the field.
    virtual void Clear() {}

    // The icon of a character id (one per id), its type clamped to 0..15;
    // a time-out of 0 frames or less never ends it. A silent icon plays no
    // sound. Null while no scene answers.
    virtual MoodIcon* ShowIcon(int32_t /*charaCode*/, int32_t /*charaId*/, int32_t /*type*/, bool /*loop*/,
                               float /*timeoutFrames*/, bool /*silent*/)
    {
        return nullptr;
    }
    virtual void HideIcon(int32_t /*charaId*/) {}
    // Added to the character's position.
    virtual void SetIconOffset(int32_t /*charaId*/, float /*x*/, float /*y*/, float /*z*/) {}
    // ShowIcon and HideIcon by the character's own code and id: what the
    // conversation forwards. Nothing for null.
    virtual MoodIcon* ShowCharaIcon(const CCharaBase* /*chara*/, int32_t /*type*/, bool /*loop*/,
                                    float /*timeoutFrames*/, bool /*silent*/)
    {
        return nullptr;
    }
    virtual void HideCharaIcon(const CCharaBase* /*chara*/) {}
    // An empty finder gives the lookup back to the character manager.
    virtual void SetCharaFinder(CharaFinder /*finder*/) {}
};
