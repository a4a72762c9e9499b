#pragma once

#include <Eigen/Core>

#include "sys/csingleton.h"

namespace pel {
class CContext;
}

// The mood icon of the field HUD, reached through its global pointer, which is null while
// there is no HUD. Until the HUD is built nothing creates one and its
// overlay draws nothing.
class CMentalIconScene : public pel::CSingleton<CMentalIconScene> {
public:
    CMentalIconScene() = default;
    ~CMentalIconScene() override = default;
    virtual void Update(float /*dt*/) {}

    // The field chain's overlay, drawn with the HUD camera's view-projection.
    virtual void DrawOverlay(pel::CContext& /*context*/, const Eigen::Matrix4f& /*viewProjection*/) {}
    // Takes every mood icon off the field.
    virtual void Clear() {}
};
