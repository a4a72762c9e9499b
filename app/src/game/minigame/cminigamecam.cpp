// The minigames' camera orbiting its eased look-at point.
#include "game/minigame/cminigamecam.h"

#include <algorithm>

#include "geom/mathkit.h"

void CMinigameCam::UpdateOrbit()
{
    // 1, 2.
    float sp = 0.0f, cp = 0.0f, sy = 0.0f, cy = 0.0f;
    ScalarSinCos(sp, cp, pitch);
    ScalarSinCos(sy, cy, orbitYaw);
    direction = Eigen::Vector3f(sy * cp, sp, cy * cp);
    // 3.
    if (followTarget != nullptr) {
        m_target += (*followTarget - m_target) * kFollow;
    } else {
        m_target = Eigen::Vector3f::Zero();
    }
    // 4.
    distance = std::clamp(distance, kMinDistance, kMaxDistance);
    // 5. Added to a point pulled a fifth of the way each frame: a still
    // followed point leaves the look-at five offsets above it.
    m_target.y() += heightOffset;
    // 6, 7.
    m_eye = m_target - distance * direction;
    m_near = -sp * distance * 0.5f + 5.0f;
    // 8.
    UpdateAll();
    UpdateShadowMatrices();
    UpdateTopView();
    UpdateFrustum();
}
