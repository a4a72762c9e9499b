#pragma once

#include <cstdint>

#include <Eigen/Core>

#include "geom/collision/ctcollider.h"
#include "geom/collision/ctgeom.h"

// What the ball and the spring box keep alike of their ground: the probe
// ray aimed straight down and its collider, the last ground height, the
// size, gravity and restitution, and the contact and step counts.
class CProbeBody {
public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    CProbeBody(float gravity, float restitution)
        : m_gravity(gravity), m_restitution(restitution), m_ray(Eigen::Vector4f(0, 0, 0, 1), Eigen::Vector4f(0, -1, 0, 0)),
          m_collider(&m_ray)
    {
    }
    CProbeBody(const CProbeBody&) = delete;
    CProbeBody& operator=(const CProbeBody&) = delete;

    float GetGroundHeight() const { return m_groundHeight; }
    float GetRadius() const { return m_radius; }
    float GetSmallestHalfExtent() const { return m_smallestHalfExtent; }
    float GetGravity() const { return m_gravity; }
    void SetGravity(float g) { m_gravity = g; }
    int32_t GetContactCount() const { return m_contacts; }
    void SetContactCount(int32_t n) { m_contacts = n; }
    int32_t GetStepCount() const { return m_steps; }
    float GetRestitution() const { return m_restitution; }
    pel::CTRay& GetProbeRay() { return m_ray; }
    pel::CTCollider& GetProbeCollider() { return m_collider; }

protected:
    ~CProbeBody() = default;

    // The probe ray down from `lift` above (x, y, z), ready to be cast.
    void AimProbeRay(float x, float y, float z, float lift)
    {
        m_ray.origin = Eigen::Vector4f(x, y + lift, z, 1.0f);
        m_ray.direction = Eigen::Vector4f(0.0f, -1.0f, 0.0f, 0.0f);
        m_ray.Prepare();
        m_collider.MarkDirty();
    }
    // The height of the probe's last hit becomes the ground's.
    void TakeProbeHit() { m_groundHeight = m_collider.GetHitResult().point.y(); }

    float m_groundHeight = 0.0f;
    float m_radius = 0.0f;
    float m_smallestHalfExtent = 0.0f;
    float m_gravity;
    int32_t m_contacts = 0;
    int32_t m_steps = 0;
    float m_restitution;
    pel::CTRay m_ray;
    pel::CTCollider m_collider;
};
