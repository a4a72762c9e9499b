#pragma once

#include <cstdint>

#include <Eigen/Core>

#include "geom/primitive/primitive.h"
#include "render/camera/cappcamera.h"

namespace FARMMAIN::MAP {
class MapScene;
}

// Whether the field scene is frozen; the game rules, which sit above the
// camera, install the answer.
using MapFrozenQuery = bool (*)(const FARMMAIN::MAP::MapScene& scene);
void SetMapFrozenQuery(MapFrozenQuery query);

class CCharaBase;

// The follow camera of the field: it looks at a followed character, or at
// a look point, from a distance and at a pitch and yaw. Distance, height,
// pitch and lift move by timed transitions (one step per update) and are
// then smoothed; the look point is kept inside the bounds of the current
// camera mode's area, and the player switches among four modes. Angles are
// radians, frame counts floats.
class CFieldCamera : public CAppCamera {
public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    static constexpr float kMinPitch = -1.553343f;
    static constexpr float kMaxPitch = -0.08726646f;
    static constexpr float kMinDistance = 100.0f;
    static constexpr float kMaxDistance = 1000.0f;
    static constexpr int32_t kModeCount = 5;

    struct Transition {
        float target = 0.0f;
        float current = 0.0f;
        float progress = 1.0f;
        float step = 0.0f;
    };
    struct EasedTransition {
        float target = 0.0f;
        float current = 0.0f;
        float start = 0.0f;
        float progress = 10.0f;
        float step = 0.0f;
    };

    CFieldCamera();

    void SetDistanceNow(float distance);
    void SetHeightNow(float height);
    void SetAngleNow(float pitch);
    void SetLiftNow(float lift);
    void SetYaw(float yaw) { m_cameraYaw = yaw; }

    // Towards `value` over `frames` updates; 0 frames (or fewer) at once.
    void MoveDistance(float value, float frames);
    void MoveHeight(float value, float frames);
    void MoveAngle(float pitch, float frames);
    void MoveLift(float value, float frames);
    // Every transition has reached its target.
    bool IsTransitionDone() const;

    // The smoothed values.
    float GetDistance() const { return m_distance; }
    float GetHeight() const { return m_height; }
    float GetPitch() const { return m_pitch; }
    float GetLift() const { return m_lift; }

    // The mode to return to; 0 asks for the default 3, anything outside
    // 0-4 is ignored.
    void SetMode(int32_t mode);
    // Applies mode changes and the mode buttons; with `snap` (after an area
    // load) once, settling the smoothing.
    void UpdateMode(bool snap);
    // The box of area `index` (0-3): `size` is the width along x and the
    // depth along z; it reaches 1000 up from the centre.
    void SetAreaBounds(const Eigen::Vector3f& centre, const Eigen::Vector2f& size, int32_t index);
    void SetAreaBoundsFromAabb(const pel::geom::Aabb& box, int32_t index);
    // The area index of the current mode.
    void RefreshAreaIndex();

    void UpdateFrame() override; // also called ResolveCollision

    // Followed when set; not owned.
    CCharaBase* m_followed = nullptr;
    Eigen::Vector3f m_lookPoint = Eigen::Vector3f::Zero();
    float m_distance = 0.0f;
    float m_height = 0.0f;
    // Its own; the UI camera's yaw follows the eye-to-target offset.
    float m_cameraYaw = 0.0f;
    float m_pitch = 0.0f;
    Eigen::Vector3f m_direction = Eigen::Vector3f::Zero();
    Transition m_distanceMove;
    Transition m_heightMove{0.0f, 0.0f, 10.0f, 0.0f};
    Transition m_pitchMove;
    // Until set, boxes that clamp nothing.
    pel::geom::Aabb m_areaBounds[4];
    int32_t m_areaIndex = 0;
    float m_lift = 0.0f;
    EasedTransition m_liftMove;
    // Camera mode 0-4 (the UI camera's m_mode is its projection).
    int32_t m_cameraMode = 3;
    int32_t m_requestedMode = 3;
    float m_modeBasePitch = 0.0f;
    bool m_modeInitialised = false;
    // The shadow map's cloud scroll of this frame, for the cloud shadows.
    float m_cloudScroll[3] = {};

protected:
    // Pitch and yaw to the viewing direction.
    void UpdateDirection();
    // Eye from target, distance and direction, and the near plane.
    void PlaceEye();

private:
    void ApplyMode(int32_t mode, bool snap);
    void ProbeGround();
};
