#pragma once

#include <cstdint>

#include <Eigen/Core>

#include "render/camera/field/cfieldcamera.h"
#include "render/model/cappmodel.h"

// The camera of the map screens' 3-D views: the left stick pans the point
// looked at over the map, the triggers (or Space and C) zoom, and pan and
// zoom are clamped so that the map stays in view. Its light view and
// projection are centred on what it looks at.
class CViewCamera : public CFieldCamera {
public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    static constexpr float kMinPitch = -1.553343f;
    static constexpr float kMaxPitch = -0.87266463f;
    static constexpr float kMinDistance = 300.0f;
    static constexpr float kMaxDistance = 700.0f;
    static constexpr float kZoomStep = 3.0f;
    static constexpr float kPanScale = 2.0f;
    static constexpr uint8_t kKeyZoomIn = 57;  // Space
    static constexpr uint8_t kKeyZoomOut = 46; // C

    struct PanBounds {
        float minX = 0.0f;
        float maxX = 0.0f;
        float minZ = 0.0f;
        float maxZ = 0.0f;
    };

    CViewCamera() = default;
    ~CViewCamera() override = default;

    // Once a frame, by the owner.
    void UpdateFrame() override { UpdateControls(); }
    void UpdateControls();
    void UpdateShadowLight() override { UpdateLightView(); }
    void UpdateShadowMatrices() override { UpdateLightProjection(); }
    void UpdateLightView();
    void UpdateLightProjection();

    // The target's limits at the current distance.
    PanBounds GetPanBounds() const;

    bool IsInputOn() const { return m_inputOn != 0; }
    void SetInputOn(bool on) { m_inputOn = on ? 1 : 0; }

    // Zeroed; the map screens do not read them.
    int16_t m_reserved16 = 0;
    int64_t m_reserved64 = 0;

private:
    uint8_t m_inputOn = 1;
};

// The farm map's crop and flower icons: one instanced draw per visible
// mesh with the current camera's view and light matrices.
class CViewIconModel : public CAppModel {
public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    // The image must outlive the model.
    CViewIconModel(pel::zem::Bytes image, bool registerColor);
    ~CViewIconModel() override = default;

    void DrawInstanced(pel::CContext& context, const pel::geom::Camera& camera, pel::CBuffer* instanceBuffer,
                       uint32_t instanceCount) override;
};
