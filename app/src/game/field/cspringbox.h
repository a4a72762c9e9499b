#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include <Eigen/Core>

#include "game/field/cprobebody.h"

class CObjAbsorbableItem;

// The soft body of the field items that pop out, drop and tumble: the
// item's bounding box as eight corner particles joined by distance springs
// between every pair, gravity and the ground on each corner, squared up
// again every frame. The ground comes from the owner's probe.
class CSpringBox : public CProbeBody {
public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    using Vector = Eigen::Vector4f;
    // Mode 1: may the ground handling run this step? Mode 0: is there ground
    // under the corner the probe ray starts at? A probe may replace or
    // remove itself while it runs.
    using Probe = bool (*)(CSpringBox* box, uint8_t mode);

    static constexpr int kCorners = 8;
    static constexpr int kPairs = 28;
    // Room of each corner array: the storage is made once and never grows.
    static constexpr int kCapacity = 128;
    static constexpr float kMinHalfExtent = 0.02f;
    static constexpr float kGravity = -0.02f;
    static constexpr float kRestitution = 0.5f;
    static constexpr float kStiffness = 0.1f;
    static constexpr float kDamping = 0.999f;
    static constexpr float kRayLift = 0.2f;
    static constexpr float kStillVelocity = 0.00001f;
    static constexpr float kRebound = -1.5f;

    // Corner signs in half extents, corners 0..7.
    static constexpr std::array<std::array<float, 3>, kCorners> kSigns{{
        {-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}};
    // Every corner pair: the twelve edges, the body diagonals, the face
    // diagonals.
    static constexpr std::array<std::array<uint8_t, 2>, kPairs> kPairTable{{
        {0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7},
        {0, 6}, {1, 7}, {2, 4}, {3, 5},
        {0, 5}, {0, 2}, {0, 7}, {1, 4}, {1, 3}, {1, 6}, {4, 3}, {4, 6}, {7, 5}, {2, 5}, {3, 6}, {7, 2}}};

    CSpringBox();
    virtual ~CSpringBox();
    CSpringBox(const CSpringBox&) = delete;
    CSpringBox& operator=(const CSpringBox&) = delete;

    // The box of the model placed by `transform` (which the box keeps and
    // every step overwrites with its rotation), half extents scaled by
    // `scale`.
    void Init(Eigen::Matrix4f& transform, const Eigen::Vector3f& boxMin, const Eigen::Vector3f& boxMax, float scale);
    // Rest lengths from the corners as they are now.
    void InitSprings();
    // Null removes the probe. The probe collider keeps its last hit, so a
    // probe that found ground and hands over to another still reports it.
    void SetProbe(Probe probe);
    Probe GetProbe() const { return m_probe; }
    // One frame; the squared length of the centre's movement.
    virtual float Step();

    void AddVelocity(const Vector& v);
    void AddImpulseToRandomCorner(const Vector& v);
    // Weight max(0, radius - horizontal distance to the point) / radius.
    void AddRadialImpulse(const Vector& v, const Vector& point, float radius);
    // The velocity every corner takes at the end of the next step.
    void SetPendingVelocity(const Vector& v);
    // Corners and their previous positions moved together, so the move
    // gives no velocity.
    void Translate(const Vector& by);
    void ClearVelocities();

    bool HasStorage() const { return m_storage != nullptr; }
    const Vector& GetCorner(int i) const { return m_positions[i]; }
    Vector& CornerAt(int i) { return m_positions[i]; }
    const Vector& GetVelocity(int i) const { return m_velocities[i]; }
    Vector& VelocityAt(int i) { return m_velocities[i]; }
    bool IsGrounded(int i) const { return m_grounded[size_t(i)] != 0; }
    float GetRestLength(int pair) const { return m_restLengths[size_t(pair)]; }
    const Vector& GetHalfExtents() const { return m_halfExtents; }
    const Vector& GetCentre() const { return m_centre; }
    const Vector& GetPreviousCentre() const { return m_previousCentre; }
    const Vector& GetCentreMovement() const { return m_centreMovement; }
    const Vector& GetCurrentCentre() const { return m_currentCentre; }
    const Vector& GetAxis(int i) const { return m_axes[size_t(i)]; }
    bool HasPendingVelocity() const { return m_hasPending; }
    const Vector& GetPendingVelocity() const { return m_pending; }

    CObjAbsorbableItem* owner = nullptr;
    bool landed = false;
    bool bounced = false;

    // One relaxation pass over the pair table; grounded corners stay put
    // when pinned.
    void Relax(bool pinGrounded);

private:
    struct FreeStorage {
        void operator()(Vector* p) const;
    };

    Vector Average() const;

    std::unique_ptr<Vector, FreeStorage> m_storage;
    Vector* m_positions = nullptr;
    Vector* m_velocities = nullptr;
    Vector* m_previous = nullptr;
    std::array<float, kPairs> m_restLengths{};
    std::array<uint8_t, kCorners> m_grounded{};
    Vector m_halfExtents = Vector::Zero();
    Vector m_centre = Vector::Zero();
    Vector m_previousCentre = Vector::Zero();
    Vector m_centreMovement = Vector::Zero();
    Vector m_pending = Vector::Zero();
    bool m_hasPending = false;
    Vector m_currentCentre = Vector::Zero();
    std::array<Vector, 3> m_axes{Vector(1, 0, 0, 0), Vector(0, 1, 0, 0), Vector(0, 0, 1, 0)};
    Eigen::Matrix4f* m_transform = nullptr;
    Probe m_probe = nullptr;
};
