#pragma once

#include <Eigen/Core>

#include "sys/csingleton.h"

namespace pel {
class CContext;
}

// The action guide of the field HUD, reached through its global pointer,
// which is null while there is no HUD. Until the HUD is built nothing
// creates one; tests derive a fake.
class CActionGuideScene : public pel::CSingleton<CActionGuideScene> {
public:
    CActionGuideScene() = default;
    ~CActionGuideScene() override = default;
    // Hides the guide's three balloons; the HUD draws none yet.
    virtual void Hide() {}

    // Clears the guide's shown flag.
    virtual void Clear() { m_shown = false; }
    virtual void Update(float /*dt*/) {}
    bool IsShown() const { return m_shown; }
    // The field chain's overlay, drawn with the HUD camera's view-projection.
    virtual void DrawOverlay(pel::CContext& /*context*/, const Eigen::Matrix4f& /*viewProjection*/) {}
    // The button glyphs again after the input device changed.
    virtual void OnInputDeviceChanged() {}

protected:
    bool m_shown = false;
};
