#pragma once

#include <Eigen/Core>

#include "render/camera/cuicamera.h"

// The four side planes of a perspective projection, in the view space of
// the matrices they were built from. Until built, nothing is outside.
struct FrustumPlanes {
    Eigen::Vector4f planes[4] = {Eigen::Vector4f::Zero(), Eigen::Vector4f::Zero(), Eigen::Vector4f::Zero(),
                                 Eigen::Vector4f::Zero()};
    Eigen::Vector3f normals[4] = {Eigen::Vector3f::Zero(), Eigen::Vector3f::Zero(), Eigen::Vector3f::Zero(),
                                  Eigen::Vector3f::Zero()};
    bool built = false;

    // Rows r0 … r3 of `m`: r3 ± r0, r3 ± r1.
    void Build(const Eigen::Matrix4f& m);
    // False when the sphere (centre, radius) carried by `view` lies outside
    // a side plane.
    bool Contains(const Eigen::Matrix4f& view, const Eigen::Vector4f& sphere) const;
};

// A 3-D UI camera with the shadow light, the straight-down projector and
// the frustum records culling reads.
class CAppCamera : public pel::CUICamera {
public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    CAppCamera() = default;

    bool IsAppCamera() const override { return true; }

    // Light target and light view from the camera target.
    virtual void UpdateShadowLight();
    // The light's projection (a field of view that widens only far out),
    // view-projection and shadow texture matrix.
    virtual void UpdateShadowMatrices();
    // The projector looking straight down on the top-view centre.
    virtual void UpdateTopView();

    void UpdateFrustum() { m_viewFrustum.Build(m_projection); }
    void UpdateShadowFrustum() { m_shadowFrustum.Build(m_lightProjection); }
    // Sphere: centre x, y, z and radius.
    bool IsInFrustum(const Eigen::Vector4f& sphere) const { return m_viewFrustum.Contains(m_view, sphere); }
    bool IsInShadowFrustum(const Eigen::Vector4f& sphere) const
    {
        return m_shadowFrustum.Contains(m_lightView, sphere);
    }

    // From the light target towards the light; the owner's lighting sets it.
    Eigen::Vector3f m_lightDirection = Eigen::Vector3f::Zero();
    Eigen::Vector3f m_lightTarget = Eigen::Vector3f::Zero();
    Eigen::Vector3f m_lightTargetOffset{20.0f, 0.0f, -71.2f};
    Eigen::Matrix4f m_lightProjection = Eigen::Matrix4f::Identity();
    Eigen::Matrix4f m_lightView = Eigen::Matrix4f::Identity();
    Eigen::Matrix4f m_lightViewProjection = Eigen::Matrix4f::Identity();
    Eigen::Matrix4f m_shadowTexture = Eigen::Matrix4f::Identity();
    Eigen::Matrix4f m_topView = Eigen::Matrix4f::Identity();
    float m_lightNearMargin = 200.0f;
    float m_lightFarMargin = 200.0f;
    Eigen::Vector3f m_topViewCentre = Eigen::Vector3f::Zero();
    float m_lightDistance = 9000.0f;
    FrustumPlanes m_viewFrustum;
    FrustumPlanes m_shadowFrustum;
};

// The current UI camera when it is a game camera (a `CAppCamera` or one
// derived from it), else null: the default and the plain UI cameras
// place no shadow light and no frustum.
CAppCamera* GetActiveUICamera();
