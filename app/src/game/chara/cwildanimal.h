#pragma once

#include <cstdint>
#include <span>

#include <Eigen/Core>

#include "game/chara/cnpcbase.h"

// A wild creature of the hills (codes 83..87). Its map object only makes
// it: it wanders by itself in random cardinal directions inside a square
// of 100 map pixels around its home point, and runs off crying to a fixed
// flee point when the player comes near. Once removed it neither runs
// nor draws.
class CWildAnimal : public CNpcBase {
public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    // The character type their map object spawns them with.
    static constexpr int32_t kType = 7;
    static constexpr int32_t kFirstCode = 83;
    static constexpr int32_t kLastCode = 87;
    static constexpr float kFleeReach = 30.0f;
    static constexpr int32_t kBitWalking = 1;
    static constexpr int32_t kBitFleeing = 2;

    static bool IsWildCode(int32_t code) { return code >= kFirstCode && code <= kLastCode; }

    // One kind of creature; points in map pixels.
    struct Kind {
        int32_t code;
        int16_t motions[2];
        float homeX, homeZ;
        float fleeX, fleeZ;
        float kindSpeed;
        float animSpeed;
        uint32_t crySound;
    };
    // The kind of a code: an unknown code gets code 85's motions and no
    // points.
    static Kind KindOf(int32_t code);
    static std::span<const int16_t> MotionFilesOf(int32_t code);

    // Without a model.
    CWildAnimal();
    CWildAnimal(int32_t code, int32_t variant, const CharaSpawn* spawn, int32_t charaId);
    ~CWildAnimal() override;

    void DrawShadowCaster(pel::CContext& context, const Eigen::Matrix4f& viewProjection, const Eigen::Matrix4f& view,
                          bool drawAll) override;
    void DrawUnshadowed(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                        const Eigen::Matrix4f& view) override;
    // Only its own state, which moves it; nothing once removed.
    bool ExecState() override;
    void DrawWithLightParams(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                             const Eigen::Matrix4f& view) override;
    // Stays in the home square and stops at obstacles, only while walking.
    void MoveAndCollide() override;
    void IdleState() override;
    void WalkState() override;
    void FleeState();

    bool IsRemoved() const { return m_removed != 0; }
    void SetRemoved(bool on) { m_removed = on ? 1 : 0; }
    StateFn GetOwnStateFn() const { return m_ownStateFn; }
    const Eigen::Vector3f& GetHomePoint() const { return m_homePoint; }
    const Eigen::Vector3f& GetFleePoint() const { return m_fleePoint; }
    // The square: x from the least x over the width, z likewise.
    Eigen::Vector4f GetArea() const { return {m_areaMinX, m_areaMinZ, m_areaWidth, m_areaDepth}; }
    int32_t GetLastDirection() const { return m_lastDirection; }
    uint32_t GetCrySound() const { return static_cast<uint32_t>(m_crySound); }

private:
    void SetOwnState(StateFn fn);
    void EnterWalk();
    void EnterIdle();
    void Flee();
    // Flees when the player is near; true then.
    bool CheckFlee();
    void UseKind(const Kind& kind, bool convert);

    StateFn m_ownStateFn = nullptr;
    StateFn m_ownPrevStateFn = nullptr;
    Eigen::Vector3f m_homePoint = Eigen::Vector3f::Zero();
    Eigen::Vector3f m_fleePoint = Eigen::Vector3f::Zero();
    float m_areaMinX = 0.0f;
    float m_areaMinZ = 0.0f;
    float m_areaWidth = 0.0f;
    float m_areaDepth = 0.0f;
    float m_kindSpeed = 0.0f;
    float m_animSpeed = 1.0f;
    int32_t m_lastDirection = 4;
    int32_t m_crySound = 0;
    uint8_t m_removed = 0;
};
