#pragma once

#include <Eigen/Core>

#include "render/camera/cappcamera.h"

// The camera of the minigames: it orbits its look-at point at a distance,
// yaw and pitch, the look-at easing toward a followed point and lifted by a
// height offset. Destroyed while current, it hands that role to the default
// UI camera.
class CMinigameCam : public CAppCamera {
public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    static constexpr float kMinDistance = 100.0f;
    static constexpr float kMaxDistance = 20000.0f;
    // The share of the way to the followed point the look-at goes a frame.
    static constexpr float kFollow = 0.2f;

    CMinigameCam() = default;

    // Direction, look-at, eye and near plane from the orbit, then the
    // matrices, the shadow light and the frustum.
    void UpdateOrbit();
    void UpdateFrame() override { UpdateOrbit(); }

    // The point followed; it must outlive the camera, null for none.
    const Eigen::Vector3f* followTarget = nullptr;
    float distance = 0.0f;
    float heightOffset = 0.0f;
    float orbitYaw = 0.0f;
    float pitch = 0.0f;
    Eigen::Vector3f direction = Eigen::Vector3f::Zero();
};
