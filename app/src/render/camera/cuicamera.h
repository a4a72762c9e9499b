#pragma once

#include <cstdint>

#include <Eigen/Core>

#include "render/camera/camera.h"

// The camera every screen uses: 2-D orthographic for UI layouts or 3-D
// perspective, with an explicit eye, zoom and pixel offsets, and the
// matrices drawing copies straight into constant buffers.

namespace pel {

class CUICamera : public geom::Camera {
public:
    enum : uint32_t { kModeOrtho = 0, kModePerspective = 1 };

    // Becomes the current camera when none is.
    CUICamera();
    // When current, hands that role to the default camera.
    ~CUICamera() override;

    virtual bool IsAppCamera() const { return false; }
    // Per-frame behaviour of the game cameras.
    virtual void UpdateFrame() {}
    // Projection, view, heading, view-projection, screen texture matrix.
    virtual void UpdateAll();
    virtual void BuildProjection();
    virtual void BuildView();
    virtual void BuildViewProjection();
    // Heading atan2(dz, dx) of the eye-to-target offset, with the yaw and
    // view direction; kept as they were within 0.1 horizontally.
    virtual float GetYawToTarget();

    void Setup(uint32_t width, uint32_t height, uint32_t mode);
    void ResetDefaults();
    void CopySettings(const CUICamera& other);

    // Screen positions: x, y in pixels of the device's back buffer from its
    // top-left corner, then clip z and w undivided.
    void WorldToScreen(Eigen::Vector4f& out, const Eigen::Vector3f& point) const;
    void WorldToScreenXYZ(Eigen::Vector4f& out, float x, float y, float z) const;
    void MatrixOriginToScreen(Eigen::Vector4f& out, const Eigen::Matrix4f& matrix) const;
    void LocalPointToScreen(Eigen::Vector4f& out, const Eigen::Matrix4f& matrix, const Eigen::Vector3f& point) const;
    // Half-size position of `matrix` × point, y measured from this camera's
    // height.
    void ProjectToHalfScale(Eigen::Vector4f& out, const Eigen::Matrix4f& matrix, const Eigen::Vector3f& point) const;

    uint32_t m_mode = 0;
    Eigen::Vector3f m_eye = Eigen::Vector3f::Zero();
    Eigen::Matrix4f m_cameraWorld = Eigen::Matrix4f::Zero();
    Eigen::Matrix4f m_viewProjectionT = Eigen::Matrix4f::Zero();
    Eigen::Matrix4f m_viewCopy = Eigen::Matrix4f::Zero();
    Eigen::Matrix4f m_screenTexture = Eigen::Matrix4f::Zero();
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    float m_zoom = 0.0f;
    float m_yaw = 0.0f;
    float m_roll = 0.0f;
    float m_offsetX = 0.0f;
    float m_offsetY = 0.0f;
    float m_heading = 0.0f;
    bool m_useUpVector = false;
    Eigen::Matrix4f m_viewAdjust = Eigen::Matrix4f::Zero();

private:
    void ToScreen(Eigen::Vector4f& out, const Eigen::Vector4f& clip) const;
};

// Clip x, y in −1..1 to texture u, v in 0..1 with v downwards.
Eigen::Matrix4f MakeTextureBiasMatrix();

// Read by drawing, culling, billboards, effects and hit tests; the default
// camera is current when nothing else is.
extern CUICamera* currentUICamera; // the static tables call it CurrentUICamera
extern CUICamera defaultUICamera;  // the static tables call it DefaultUICamera

} // namespace pel
