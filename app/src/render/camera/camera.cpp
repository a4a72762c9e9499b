// The base camera: perspective and look-at matrices, the inverse of a rigid matrix, billboards.
#include "render/camera/camera.h"

#include <cmath>

#include "geom/mathkit.h"

namespace pel::geom {

Eigen::Matrix4f MakePerspectiveMatrix(float fovRadians, float aspect, float nearZ, float farZ)
{
    float s = 0.0f, c = 0.0f;
    ScalarSinCos(s, c, fovRadians * 0.5f);
    const float cot = c / s;
    // Depth is range × (z − near) / z: with near 1 and far 10000, z = 1 gives 0 and z = 10000
    // gives 1. Near and far must differ, and near must be above 0.
    const float range = farZ / (farZ - nearZ);
    Eigen::Matrix4f p = Eigen::Matrix4f::Zero();
    p(0, 0) = -(cot / aspect);
    p(1, 1) = cot;
    p(2, 2) = range;
    p(3, 2) = 1.0f;
    p(2, 3) = -(range * nearZ);
    return p;
}

void InvertRigidTransform(const Eigen::Matrix4f& src, Eigen::Matrix4f& dst)
{
    const Eigen::Matrix3f r = src.topLeftCorner<3, 3>().transpose();
    dst.setIdentity();
    dst.topLeftCorner<3, 3>() = r;
    // Undoing x' = R·x + t gives Rᵀ·x' − Rᵀ·t. The translation is read from `src` after `dst` was
    // reset, which is why they can't be the same matrix.
    dst.block<3, 1>(0, 3) = -(r * src.block<3, 1>(0, 3));
}

void Camera::DeriveBillboards()
{
    Eigen::Matrix4f& f = m_fullBillboard;
    f.col(0) *= -1.0f;
    f.col(2) *= -1.0f;
    f.block<3, 1>(0, 3).setZero();
    const float a = f(0, 2), b = f(2, 2);
    // u is the reversed z axis flattened to the ground and v is level and at right angles to it,
    // so u × v points straight up.
    Eigen::Vector3f u(a, 0.0f, b), v(b, 0.0f, -a);
    Vec3Normalize(u);
    Vec3Normalize(v);
    Eigen::Vector3f n = u.cross(v);
    Vec3Normalize(n);
    m_uprightBillboard.setIdentity();
    m_uprightBillboard.block<3, 1>(0, 0) = v;
    m_uprightBillboard.block<3, 1>(0, 1) = n;
    m_uprightBillboard.block<3, 1>(0, 2) = u;

    // For a level camera the angle is 90 + 90 = 180 degrees; the cosine of −1 and the two negated
    // columns then give the identity.
    const float angle = std::atan2(std::sqrt(a * a + b * b), f(1, 2)) + 1.5707964f;
    float s = 0.0f, c = 0.0f;
    ScalarSinCos(s, c, angle);
    Eigen::Matrix4f& h = m_pitchBillboard;
    h.setIdentity();
    h(1, 1) = c;
    h(2, 1) = s;
    h(1, 2) = -s;
    h(2, 2) = c;
    h.col(1) *= -1.0f;
    h.col(2) *= -1.0f;
}

void Camera::AimViewDirection()
{
    Eigen::Vector3f d = m_target - m_translation;
    if (d.isZero(0.0f)) return;
    Vec3Normalize(d);
    m_viewDirection = d;
}

void Camera::UpdateProjection() { m_projection = MakePerspectiveMatrix(m_fov, m_aspect, m_near, m_far); }

void Camera::UpdateView()
{
    // The qualified call is needed: the camera's own override runs UpdateMatrices, which calls
    // UpdateView again without end.
    Transform::UpdateWorldMatrixFromParent();
    InvertRigidTransform(m_world, m_view);
    m_fullBillboard = m_world;
    DeriveBillboards();
}

void Camera::UpdateViewLookAt()
{
    MakeLookAtMatrix(m_view, m_translation, m_target, m_up);
    // DeriveBillboards expects camera-to-world in m_fullBillboard, so the fresh view is inverted
    // into it first.
    InvertRigidTransform(m_view, m_fullBillboard);
    AimViewDirection();
    DeriveBillboards();
}

void Camera::UpdateViewProjection() { m_viewProjection = m_projection * m_view; }

void Camera::UpdateMatrices()
{
    UpdateProjection();
    UpdateView();
    UpdateViewProjection();
}

void Camera::Update()
{
    UpdateProjection();
    UpdateViewLookAt();
    UpdateViewProjection();
    AimViewDirection();
}

} // namespace pel::geom
