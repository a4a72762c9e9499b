#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <Eigen/Core>

#include "geom/dynamics/cbonecollider.h"

namespace pel {

class CContext;
class CLineRender;
class CPrimitiveRender;

namespace geom {
class Camera;
class Transform;
} // namespace geom

// A rotation whose third column is d normalised, first column the
// normalised (normalised r × z), second z × x. A zero vector stays zero, so
// an r parallel to d leaves the first two columns zero.
Eigen::Matrix4f MakeBasisFromDirection(const geom::Vec3& d, const geom::Vec3& r);

struct SpringLink {
    int32_t other = -1; // particle number
    float restLength = 0.0f;
    float stiffness = 0.0f;
};

// One point mass of a spring-bone set. Particles name each other by number
// in the set's list.
struct SpringParticle {
    enum Param : int {
        kFollow,
        kGravity,
        kStretch,
        kCompression,
        kCrossLink,
        kVelocityGain,
        kRestForce,
        kRadius,
        kBendLimit,
        kRootLimit,
        kParamCount
    };
    static constexpr int kMaxLinks = 8;

    geom::Vec3 restPosition = geom::Vec3::Zero();
    geom::Vec3 position = geom::Vec3::Zero();
    geom::Vec3 velocity = geom::Vec3::Zero(); // per 1/30 s
    geom::Vec3 restDirection = geom::Vec3::Zero();
    geom::Vec3 previousPosition = geom::Vec3::Zero();
    geom::Vec3 normal = geom::Vec3::Zero();
    geom::Vec3 tangent = geom::Vec3::Zero();
    geom::Vec3 side = geom::Vec3::Zero();
    geom::Vec3 correction = geom::Vec3::Zero();
    // Three floats the particle is pulled to, or null.
    const float* target = nullptr;
    int32_t child = -1;
    int32_t parent = -1;
    Eigen::Matrix3f frame = Eigen::Matrix3f::Identity(); // axes last written to the bone
    geom::Vec3 rootDirection = geom::Vec3::Zero();
    std::array<float, kParamCount> params{1.0f, 0.02f, 1.0f, 0.0f, 0.5f, 0.12f, 0.03f, 0.0f, 0.1f, 0.0f};
    float contactDrag = 0.0f;
    geom::Transform* bone = nullptr;
    std::array<SpringLink, kMaxLinks> links{};
    int32_t linkCount = 0;
    uint32_t linkFlags = 0; // bit j: link j has its own stiffness
    bool chainRoot = false;
    bool lastChain = false;
    bool ringEdge = false;
    bool flip = false;
    bool positionOnly = false;
    bool sideFromParent = false;
    bool onGround = false;
    bool touched = false;
    int32_t index = 0;

    // Rest length is the current distance; ignored past kMaxLinks, to the
    // particle itself and to one it already links to.
    void AddLink(const std::vector<SpringParticle>& all, int32_t other, bool ownStiffness, float stiffness);
    void RelaxLinks(std::vector<SpringParticle>& all, float b, bool parentOnly);
    void ApplyAngleLimits(const std::vector<SpringParticle>& all, const Eigen::Matrix4f& rootWorld);
    void Integrate(float a, const Eigen::Matrix4f& m);
    void OrientBone(const std::vector<SpringParticle>& all);
    void RewriteBone() const;
    geom::Vec3 PullPoint() const;
};

// Two linked particles; flag bit 0 the spring has its own stiffness, bit 30
// it hit a collider while sweeping, bit 31 at rest.
struct SpringPair {
    static constexpr uint32_t kOwnStiffness = 1u;
    static constexpr uint32_t kSweepHit = 1u << 30;
    static constexpr uint32_t kRestHit = 1u << 31;
    int32_t a = 0;
    int32_t b = 0;
    uint32_t flags = 0;
};

// Chains of particles tied to a model's bones, optionally joined side by
// side into a ring, stepped at a fixed rate; the bones are placed where
// the particles are. Built from one spring-set chunk (head included). A set
// whose data does not hold together is failed and never stepped. The bones
// belong to the model, which must outlive the set.
class SpringBoneSet {
public:
    static constexpr int kMaxPairs = 320;
    static constexpr float kStep = 1.0f / 60.0f;
    static constexpr float kMinStep = 1.0f / 68.0f;
    static constexpr float kMaxAccumulated = 1.0f / 15.0f;

    SpringBoneSet(geom::Transform* rootNode, std::span<const uint8_t> chunk, geom::Transform* colliderRoot);

    void Update(float dt, bool force);
    void Reset();
    void Scale(float factor);
    void Translate(const geom::Vec3& v);
    void AddVelocity(const geom::Vec3& v);
    void SetVelocity(const geom::Vec3& v);
    // Flags: 1 pairs, 2 colliders, 4 particle axes.
    void DrawLines(CLineRender& lines, uint32_t flags);
    void DebugDraw(CContext& context, CPrimitiveRender& renderer, const geom::Camera& camera, uint32_t flags);

    // Nothing is added when a bone is not found.
    void AddOneBoneCollider(geom::Transform* root, const char* bone, int32_t code, const ColliderDescription& d);
    void AddTwoBoneCollider(geom::Transform* root, const char* first, const char* second,
                            const ColliderDescription& d);
    void AddColliderFromRecord(geom::Transform* root, const char* first, const char* second, const uint8_t* record,
                               std::size_t size);

    // The parts of one Update.
    void FollowRootJump();
    void CollideParticles(float h);
    void Step(float h, const Eigen::Matrix4f& m);
    void CollideLinks();
    // Root motion since build: current root world × build-time inverse.
    Eigen::Matrix4f RootMotion() const;

    bool Failed() const { return m_failed; }

    std::string m_name;
    int32_t m_chainLength = 0;
    int32_t m_chainCount = 0;
    bool m_flip = false;
    bool m_positionOnly = false;
    int32_t m_ringMode = 0;
    std::vector<SpringParticle> m_particles;
    std::vector<std::unique_ptr<CBoneCollider>> m_colliders;
    geom::Transform* m_rootNode = nullptr;
    geom::Transform* m_rootBone = nullptr;
    Eigen::Matrix4f m_buildInverse = Eigen::Matrix4f::Identity();
    Eigen::Matrix4f m_previousRoot = Eigen::Matrix4f::Identity();
    std::vector<SpringPair> m_pairs;
    bool m_skipPinnedPairs = false;
    bool m_bound = false;
    bool m_failed = false;
    float m_accumulator = kStep;
    uint64_t m_steps = 0; // simulated steps since build

private:
    void Build(std::span<const uint8_t> chunk, geom::Transform* colliderRoot);
    void LinkRing(const std::vector<std::pair<std::string, std::string>>& cuts);
    int32_t ParticleOfBone(const geom::Transform* bone) const;
    void AddLines(CLineRender& lines, uint32_t flags) const;
};

// Appends a set for every spring-set chunk at the top of a model image
// (an 8-byte legacy wrapper before it is skipped). Colliders are looked up
// under colliderRoot, or rootNode when it is null.
void LoadSpringBoneSets(geom::Transform* rootNode, std::vector<std::unique_ptr<SpringBoneSet>>& out,
                        const uint8_t* image, std::size_t size, geom::Transform* colliderRoot);
void DeleteSpringBoneSets(std::vector<std::unique_ptr<SpringBoneSet>>& sets);

} // namespace pel
