#pragma once

#include <cstdint>
#include <string>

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
    // The guide of a message at a world point, of a message with a value,
    // of a name with a value. The balloons are the HUD's; until then only
    // the shown flag follows.
    virtual void ShowAt(int32_t /*message*/, const Eigen::Vector3f& /*at*/) { m_shown = true; }
    virtual void Show(int32_t /*message*/, int32_t /*value*/) { m_shown = true; }
    virtual void ShowName(const std::u16string& /*name*/, int32_t /*value*/) { m_shown = true; }
    virtual void Update(float /*dt*/) {}
    bool IsShown() const { return m_shown; }
    // The field chain's overlay, drawn with the HUD camera's view-projection.
    virtual void DrawOverlay(pel::CContext& /*context*/, const Eigen::Matrix4f& /*viewProjection*/) {}
    // The button glyphs again after the input device changed.
    virtual void OnInputDeviceChanged() {}

protected:
    bool m_shown = false;
};
