#pragma once

#include <Eigen/Core>

#include "render/model/transform.h"

// The base camera: a scene node with a view, a projection, their product
// and the billboard rotations that billboard nodes read. The world is
// right-handed with y up; the view comes from the left-handed look-at and
// the perspective negates x, and clip depth runs 0 (near) to 1 (far).

namespace pel::geom {

// Perspective from a vertical angle in radians.
Eigen::Matrix4f MakePerspectiveMatrix(float fovRadians, float aspect, float nearZ, float farZ);
// Inverse of a rotation-plus-translation matrix: the 3 × 3 block is
// transposed, so a scale is not undone. `src` and `dst` must differ.
void InvertRigidTransform(const Eigen::Matrix4f& src, Eigen::Matrix4f& dst);

class Camera : public Transform {
public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    Camera() = default;

    bool IsPlainTransform() const override { return false; }
    // A camera's slot runs its own matrix update.
    void UpdateWorldMatrixFromParent() override { UpdateMatrices(); }

    virtual void UpdateProjection();
    // View from the node's world matrix.
    virtual void UpdateView();
    // Projection, look-at view, view-projection and view direction.
    virtual void Update();
    // View from the node translation, target and up.
    virtual void UpdateViewLookAt();
    virtual void UpdateViewProjection();
    void UpdateMatrices();

    Eigen::Matrix4f m_view = Eigen::Matrix4f::Identity();
    Eigen::Matrix4f m_projection = Eigen::Matrix4f::Identity();
    Eigen::Matrix4f m_viewProjection = Eigen::Matrix4f::Identity();
    // No translation; identity until the first view update.
    Eigen::Matrix4f m_fullBillboard = Eigen::Matrix4f::Identity();
    Eigen::Matrix4f m_uprightBillboard = Eigen::Matrix4f::Identity();
    Eigen::Matrix4f m_pitchBillboard = Eigen::Matrix4f::Identity();
    Eigen::Vector3f m_up{0.0f, 1.0f, 0.0f};
    Eigen::Vector3f m_target{0.0f, 0.0f, 1.0f};
    Eigen::Vector3f m_viewDirection{0.0f, 0.0f, 1.0f};
    float m_fov = 0.6981317f; // radians here; a UI camera keeps degrees
    float m_near = 1.0f;
    float m_far = 10000.0f;
    float m_aspect = 1.7777778f;

protected:
    // From m_fullBillboard holding the camera-to-world matrix: reverses its
    // x and z axes, drops the translation, and derives the upright and pitch
    // rotations from it.
    void DeriveBillboards();
    // Towards the target from the node translation; kept when they meet.
    void AimViewDirection();
};

} // namespace pel::geom
