#pragma once

#include <Eigen/Core>

#include "sys/csingleton.h"

namespace pel {
class CContext;
}

// The post icon of the field HUD, reached through its global pointer, which is null while
// there is no HUD. Until the HUD is built nothing creates one and its
// overlay draws nothing.
class CPostIconScene : public pel::CSingleton<CPostIconScene> {
public:
    CPostIconScene() = default;
    ~CPostIconScene() override = default;
    virtual void Update(float /*dt*/) {}

    // The field chain's overlay, drawn with the HUD camera's view-projection.
    virtual void DrawOverlay(pel::CContext& /*context*/, const Eigen::Matrix4f& /*viewProjection*/) {}
};
