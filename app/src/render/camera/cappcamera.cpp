// The 3-D UI camera with the shadow light, the straight-down projector and frustum culling.
#include "render/camera/cappcamera.h"

#include <algorithm>
#include <cmath>

#include <Eigen/Geometry>

#include "geom/mathkit.h"

namespace {

constexpr float kPi = 3.1415927f;

} // namespace

CAppCamera* GetActiveUICamera()
{
    pel::CUICamera* camera = pel::currentUICamera;
    // IsAppCamera is what makes the static_cast valid, so only classes derived from CAppCamera may
    // answer true.
    return camera != nullptr && camera->IsAppCamera() ? static_cast<CAppCamera*>(camera) : nullptr;
}

// A point is inside when −w ≤ x ≤ w and −w ≤ y ≤ w, which makes each of these row sums at least 0.
// The normals therefore point inwards. Depth is not tested, so near and far cull nothing.
void FrustumPlanes::Build(const Eigen::Matrix4f& m)
{
    const Eigen::Vector4f r0 = m.row(0).transpose(), r1 = m.row(1).transpose();
    const Eigen::Vector4f r3 = m.row(3).transpose();
    planes[0] = r3 + r0;
    planes[1] = r3 - r0;
    planes[2] = r3 + r1;
    planes[3] = r3 - r1;
    for (int i = 0; i < 4; ++i) {
        normals[i] = planes[i].head<3>();
        const float length = normals[i].norm();
        if (length != 0.0f) normals[i] /= length;
    }
    built = true;
}

bool FrustumPlanes::Contains(const Eigen::Matrix4f& view, const Eigen::Vector4f& sphere) const
{
    if (!built) return true;
    const Eigen::Vector3f v = (view * Eigen::Vector4f(sphere.x(), sphere.y(), sphere.z(), 1.0f)).head<3>();
    for (int i = 0; i < 4; ++i) {
        // When the plane passes through the eye its w is 0 and the left side is the distance
        // outside it. A centre 4 units outside with radius 4 is rejected; with radius 5 it stays.
        if ((planes[i].w() * normals[i] - v).dot(normals[i]) >= sphere.w()) return false;
    }
    return true;
}

void CAppCamera::UpdateShadowLight()
{
    m_lightTarget = m_target + m_lightTargetOffset;
    // The direction must have been set, and be of unit length for m_lightDistance to be the real
    // distance.
    const Eigen::Vector3f eye = m_lightTarget + m_lightDistance * m_lightDirection;
    MakeLookAtMatrix(m_lightView, eye, m_lightTarget, Eigen::Vector3f(0.0f, 1.0f, 0.0f));
}

void CAppCamera::UpdateShadowMatrices()
{
    // The angle leaves its floor of 2 degrees beyond a distance of 1598, as (1598 + 2) × 0.00125 =
    // 2, and reaches the cap of 10 at 7998.
    const float d = (m_target - m_eye).norm();
    // Degrees; 2 for every distance this game's cameras use.
    const float fov = std::clamp((d + 2.0f) * 0.00125f, 2.0f, 10.0f);
    UpdateShadowLight();
    // With the default values the depth range runs from 8800 to 9200 around the light target. The
    // near margin must stay below the light distance.
    m_lightProjection = pel::geom::MakePerspectiveMatrix(fov * kPi / 180.0f, 1.0f, m_lightDistance - m_lightNearMargin,
                                                         m_lightDistance + m_lightFarMargin);
    m_lightViewProjection = m_lightProjection * m_lightView;
    m_shadowTexture = pel::MakeTextureBiasMatrix() * m_lightViewProjection;
}

void CAppCamera::UpdateTopView()
{
    // 15 degrees off vertical, so that the straight-down look-at is defined.
    float s = 0.0f, c = 0.0f;
    ScalarSinCos(s, c, 0.2617994f);
    const Eigen::Vector3f eye = m_topViewCentre + Eigen::Vector3f(0.0f, 20000.0f, 0.0f);
    Eigen::Matrix4f view;
    MakeLookAtMatrix(view, eye, m_topViewCentre, Eigen::Vector3f(s, c, 0.0f));
    // One degree seen from 20000 units up covers a square about 349 units wide at the centre's
    // height.
    const Eigen::Matrix4f projection = pel::geom::MakePerspectiveMatrix(
        kPi / 180.0f, 1.0f, 20000.0f - m_lightNearMargin, 20000.0f + m_lightFarMargin);
    // A quaternion takes half the angle, so 45 degrees here turns the projected image by 90
    // degrees about z, before the bias maps it to texture space.
    const float q = std::sin(0.7853982f);
    Eigen::Matrix4f rz = Eigen::Matrix4f::Identity();
    rz.topLeftCorner<3, 3>() = Eigen::Quaternionf(std::cos(0.7853982f), 0.0f, 0.0f, q).toRotationMatrix();
    m_topView = pel::MakeTextureBiasMatrix() * rz * projection * view;
}
