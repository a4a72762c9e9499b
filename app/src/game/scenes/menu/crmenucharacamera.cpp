// The camera a menu window draws its model with, orbiting an eased look-at point.
#include "game/scenes/menu/crmenucharacamera.h"

#include <algorithm>
#include <cmath>

#include "game/chara/ccharabase.h"

namespace {

constexpr uint32_t kViewWidth = 1920;
constexpr uint32_t kViewHeight = 1080;
constexpr float kFieldOfView = 30.0f;
constexpr float kFar = 1500.0f;

} // namespace

CRMenuCharaCamera::CRMenuCharaCamera(float startPitch) : pitch(startPitch)
{
    Setup(kViewWidth, kViewHeight, kModePerspective);
    m_fov = kFieldOfView;
    m_near = 1.0f;
    m_far = kFar;
}

// The settings constructor runs first, so m_near and m_far are set before the first orbit. The
// -0.0 start pitch becomes kMaxPitch in the clamp.
CRMenuCharaCamera::CRMenuCharaCamera() : CRMenuCharaCamera(-0.0f) { CRMenuCharaCamera::UpdateFrame(); }

void CRMenuCharaCamera::UpdateFrame() { Orbit(Eigen::Vector3f::Zero()); }

void CRMenuCharaCamera::Orbit(const Eigen::Vector3f& eyeOffset)
{
    pitch = std::clamp(pitch, kMinPitch, kMaxPitch);
    const float level = std::cos(pitch);
    direction = Eigen::Vector3f(std::sin(yawAngle) * level, std::sin(pitch), std::cos(yawAngle) * level);
    if (targetModel != nullptr) {
        const CharaVector& at = targetModel->GetPosition();
        // A model is followed without easing. The eased branch counts updates, not seconds: from 0
        // towards 10 it gives 2, then 3.6.
        m_target = Eigen::Vector3f(at.x, at.y, at.z);
    } else {
        m_target += (targetPoint - m_target) * kEase;
    }
    distance = std::clamp(distance, kMinDistance, kMaxDistance);
    m_eye = m_target + eyeOffset - distance * direction;
    // The clamped pitch keeps direction.y() below zero, so the near plane never drops under 5. At
    // distance 70 and pitch -0.3 it is about 15.3.
    m_near = 5.0f - 0.5f * distance * direction.y();
    UpdateAll();
    UpdateShadowMatrices();
    UpdateTopView();
    UpdateFrustum();
}
