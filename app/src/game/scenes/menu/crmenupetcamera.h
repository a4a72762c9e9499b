#pragma once

#include <Eigen/Core>

#include "render/camera/cappcamera.h"

class CRMenuChara;

// The camera the shops draw their animal previews with: it orbits the
// model it is given. Until the menu cameras come it keeps its settings and
// its update moves nothing.
class CRMenuPetCamera : public CAppCamera {
public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    CRMenuPetCamera() = default;

    // Run once a frame after the target changed, before drawing.
    virtual void Update() {}

    // Not owned; null looks at the target point.
    CRMenuChara* targetModel = nullptr;
    Eigen::Vector3f targetPoint = Eigen::Vector3f::Zero();
    float distance = 70.0f;
    float yawAngle = -3.1415927f;
    float pitch = -0.3f;
    // Added to the eye only.
    Eigen::Vector3f eyeOffset = Eigen::Vector3f::Zero();
};
