#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <Eigen/Core>

#include "geom/dynamics/cbonecollider.h"

namespace pel {

// CContext, CPrimitiveRender, geom::Camera and geom::Transform come declared
// with the colliders.

struct HairJoint {
    Eigen::Matrix4f restInverse = Eigen::Matrix4f::Identity();
    geom::Vec3 position = geom::Vec3::Zero();
    geom::Vec3 velocity = geom::Vec3::Zero();
    geom::Transform* bone = nullptr;
    float restLength = 0.0f; // to the previous joint's bone when built
    bool collided = false;
};

// A line of bones dragged behind the animated model with springs, damping,
// gravity, wind, a floor and bone colliders. Built from one hair chunk
// (head included); a chain whose chunk does not hold together, or one of
// whose joints names no bone, is failed and never stepped. The bones belong
// to the model, which must outlive the chain.
class CHairChain {
public:
    static constexpr std::size_t kParamBytes = 52;

    CHairChain(geom::Transform* root, std::span<const uint8_t> chunk, geom::Transform* colliderRoot);

    void Step(const Eigen::Matrix4f& rootInverse, float dt);
    // Places the bones where the joints are. A kept scale is each bone's
    // own column lengths, so the root's inverse goes unused.
    void WriteBack(const Eigen::Matrix4f& rootInverse);
    void Reset();
    void SetWind(const geom::Vec3& v);
    void AddWind(const geom::Vec3& v);
    void Displace(const geom::Vec3& v);
    void Scale(float factor);
    // Flags: 1 joint lines, 2 colliders.
    void DebugDraw(CContext& context, CPrimitiveRender& renderer, const geom::Camera& camera, uint32_t flags);

    bool Failed() const { return m_failed; }

    std::string m_name;
    std::vector<HairJoint> m_joints;
    std::vector<std::unique_ptr<CBoneCollider>> m_colliders;
    geom::Transform* m_root = nullptr;
    bool m_keepRotation = false;
    bool m_pullToPose = false;
    bool m_keepScale = false;
    float m_straightRoot = 0.0f;
    float m_straightPerJoint = 0.0f;
    float m_followRoot = 0.0f;
    float m_followPerJoint = 0.0f;
    float m_pullStrength = 0.0f;
    float m_dampingRate = 0.0f; // reciprocal of the damping time, 0 for none
    float m_wind = 0.0f;
    float m_lengthStiffness = 0.0f;
    float m_gravity = 0.0f;
    float m_collisionRadius = 0.0f;
    float m_poseRamp = 1.0f;

private:
    bool Build(std::span<const uint8_t> chunk, geom::Transform* colliderRoot);
    void Place(geom::Transform& bone, const Eigen::Matrix4f* rotation, const geom::Vec3& position) const;

    bool m_failed = true;
};

// Appends one chain per hair chunk among the children of the image's first
// chunk (a model image's header is skipped when present); failed chains are
// left out.
void LoadHairChains(geom::Transform* root, std::vector<std::unique_ptr<CHairChain>>& chains, const uint8_t* image,
                    std::size_t size, geom::Transform* colliderRoot);
// Every chain with the inverse of the first chain's root world matrix.
void StepHairChains(const std::vector<std::unique_ptr<CHairChain>>& chains, float dt);

// One bone lagging behind its animated position as a damped particle, kept
// within a maximum distance of it. Without its bone it never moves.
class CBoneBounce {
public:
    static constexpr std::size_t kParamBytes = 20;

    CBoneBounce(geom::Transform* root, std::span<const uint8_t> chunk);

    void Bind(geom::Transform* root, std::string_view name);
    void Step(float dt);
    void Reset();
    void SetVelocity(const geom::Vec3& v) { m_velocity = v; }
    void AddVelocity(const geom::Vec3& v) { m_velocity += v; }
    // Always the reach sphere; flag 2 the colliders.
    void DebugDraw(CContext& context, CPrimitiveRender& renderer, const geom::Camera& camera, uint32_t flags);

    std::string m_name;
    std::vector<std::unique_ptr<CBoneCollider>> m_colliders;
    geom::Transform* m_root = nullptr;
    geom::Transform* m_bone = nullptr;
    geom::Vec3 m_position = geom::Vec3::Zero();
    geom::Vec3 m_velocity = geom::Vec3::Zero();
    float m_stiffness = 0.0f; // times 30
    float m_damping = 0.0f;   // times 30
    float m_gravity = 0.0f;
    float m_frictionTime = 0.0f;
    float m_maxDistance = 0.0f;
    int32_t m_contactTimer = 0;
    float m_gravityRamp = 0.0f;
};

// Appends one bounce per bounce chunk among the children of a legacy
// image's first chunk, or of the buffer taken as one chunk.
void LoadBoneBounces(geom::Transform* root, std::vector<std::unique_ptr<CBoneBounce>>& bounces, const uint8_t* image,
                     std::size_t size);
void StepBoneBounces(const std::vector<std::unique_ptr<CBoneBounce>>& bounces, float dt);

} // namespace pel
