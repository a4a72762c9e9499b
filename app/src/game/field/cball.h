#pragma once

#include <cstdint>
#include <functional>

#include <Eigen/Core>

#include "game/field/cprobebody.h"
#include "game/field/fieldmap.h"

class CAppModel;

// The point-mass sphere the ball and the thrown items fly on: a constant
// gravity per frame, a flat ground that the owner's probe finds, a fixed
// restitution and one reaction to water. Everything it knows of walls,
// ground and water comes through the probe. Units are world units and
// frames.
class CBall : public CProbeBody {
public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    using Vector = Eigen::Vector4f;
    // Mode 1: does the body touch anything this frame (only then is the
    // ground handled)? Mode 0: does the probe ray, just aimed straight down
    // from above the body, hit ground? A probe may remove itself.
    using Probe = bool (*)(CBall* body, uint8_t mode);
    using LandingCallback = std::function<void(const WorldPos& at)>;

    static constexpr float kMinHalfExtent = 0.02f;
    static constexpr float kRadiusMargin = 0.01f;
    static constexpr float kReferenceDrop = 30.0f;
    static constexpr float kGravity = -0.02f;
    static constexpr float kRestitution = 0.5f;
    static constexpr float kRayLift = 0.2f;
    static constexpr float kStillVelocity = 0.00001f;
    static constexpr float kWaterSlowdown = 0.25f;
    static constexpr float kSplashAdvance = 0.5f;
    static constexpr const char* kSplashEffect = "cha_028_waterdrop";

    CBall();
    virtual ~CBall();
    CBall(const CBall&) = delete;
    CBall& operator=(const CBall&) = delete;

    // From the model's world transform and bounding box, half extents
    // scaled by `scale`. The in-water flag keeps its value.
    void Init(const Eigen::Matrix4f& world, const Eigen::Vector3f& boxMin, const Eigen::Vector3f& boxMax, float scale);
    // Null removes the probe; the probe collider is bound to the ray again.
    // It keeps its last hit, so a ground probe that removes itself on a hit
    // still gives the step that hit's height.
    void SetProbe(Probe probe);
    void AddVelocity(const Vector& v) { m_velocity += v; }
    void SetVelocity(const Vector& v) { m_velocity = v; }
    // One frame of motion.
    void Step();
    // The splash, once per body.
    void EnterWater();

    // The velocity that replaces the velocity at the end of the next step.
    void SetPendingVelocity(const Vector& v)
    {
        m_pending = v;
        m_hasPending = true;
    }

    Probe GetProbe() const { return m_probe; }
    const Vector& GetPosition() const { return m_position; }
    void SetPosition(const Vector& p) { m_position = p; }
    const Vector& GetVelocity() const { return m_velocity; }
    const Vector& GetHalfExtents() const { return m_halfExtents; }
    const Vector& GetPreviousPosition() const { return m_previous; }
    const Vector& GetStepStart() const { return m_stepStart; }
    bool HasPendingVelocity() const { return m_hasPending; }
    const Vector& GetPendingVelocity() const { return m_pending; }
    void SetRadius(float r) { m_radius = r; }
    const Eigen::Vector3f& GetReferencePoint() const { return m_reference; }
    bool IsInWater() const { return m_inWater; }

    bool active = true;
    bool collided = false;
    // The field object that drives the body; not owned.
    CAppModel* owner = nullptr;
    LandingCallback landingCallback;

private:
    Vector m_position = Vector::Zero();
    Vector m_velocity = Vector::Zero();
    Vector m_halfExtents = Vector::Zero();
    Vector m_previous = Vector::Zero();
    Vector m_pending = Vector::Zero();
    bool m_hasPending = false;
    Vector m_stepStart = Vector::Zero();
    Probe m_probe = nullptr;
    bool m_inWater = false;
    Eigen::Vector3f m_reference = Eigen::Vector3f::Zero();
};
