#pragma once

#include <Eigen/Core>

#include "geom/primitive/primitive.h"
#include "render/camera/cappcamera.h"

class CCharaBase;

// The camera a window draws its menu model with: it orbits a look-at point
// by yaw, pitch and distance over the full 1920 x 1080 interface viewport.
// The point follows the target model, or without one eases a fifth of the
// remaining way to the target point on each update. The owner runs the
// update once a frame after the model moved and before drawing.
class CRMenuCharaCamera : public CAppCamera {
public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    static constexpr float kMinPitch = -1.5707788f;
    // A tenth of a thousandth of a degree below level: never looking up.
    static constexpr float kMaxPitch = -1.7453292e-6f;
    static constexpr float kMinDistance = 1.0f;
    static constexpr float kMaxDistance = 1000.0f;
    static constexpr float kEase = 0.2f;

    CRMenuCharaCamera();
    ~CRMenuCharaCamera() override = default;

    // The orbit, the near plane and every matrix from the fields below.
    void UpdateFrame() override;
    // A menu camera's matrices always come from its orbit.
    void Update() override { UpdateFrame(); }

    // Not owned; null eases towards the target point.
    const CCharaBase* targetModel = nullptr;
    Eigen::Vector3f targetPoint = Eigen::Vector3f::Zero();
    float distance = 70.0f;
    float yawAngle = -3.1415927f;
    float pitch = -0.0f;
    // From the eye towards the look-at point, from yaw and pitch.
    Eigen::Vector3f direction = Eigen::Vector3f::UnitZ();
    pel::geom::Aabb bounds{Eigen::Vector3f::Zero(), Eigen::Vector3f::Zero()};

protected:
    // The settings without the first update.
    explicit CRMenuCharaCamera(float startPitch);
    // The update with the eye moved by `eyeOffset` alone.
    void Orbit(const Eigen::Vector3f& eyeOffset);
};
