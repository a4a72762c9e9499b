// The development field camera steered straight from the first pad.
#include "render/camera/field/cdebugcamera.h"

#include <algorithm>

#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"

// Without a pad the inputs stay zero, so the camera holds its pose while the update calls below
// still run. The transitions, area boxes and followed character of CFieldCamera::UpdateFrame play
// no part here.
void CDebugCamera::UpdateFrame()
{
    float leftX = 0.0f, leftY = 0.0f, rightY = 0.0f;
    uint32_t buttons = 0;
    if (const pel::CControllerOld* pad = pel::GetFirstPad()) {
        leftX = pad->GetAxis(0);
        leftY = pad->GetAxis(1);
        rightY = pad->GetAxis(3);
        buttons = pad->GetCurrent();
    }
    // Half a degree per update at full deflection.
    m_pitch = std::clamp(m_pitch + rightY * (3.1415927f / 180.0f) * 0.5f, kMinPitch, kMaxPitch);
    UpdateDirection();
    m_target.x() += 2.0f * leftX;
    m_target.z() += 2.0f * leftY;
    // With both triggers held the right one wins and the distance shrinks.
    if ((buttons & pel::kPadRightTrigger) != 0) {
        m_distance -= 3.0f;
    } else if ((buttons & pel::kPadLeftTrigger) != 0) {
        m_distance += 3.0f;
    }
    // Clamped before PlaceEye reads it; a distance still at its initial 0 becomes 100.
    m_distance = std::clamp(m_distance, kMinDistance, kMaxDistance);
    PlaceEye();

    UpdateAll();
    UpdateShadowMatrices();
    UpdateTopView();
    UpdateFrustum();
}
