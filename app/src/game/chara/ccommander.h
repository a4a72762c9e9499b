#pragma once

#include <cstdint>

#include <Eigen/Core>

class CCharaBase;

// (cos a, 0, sin a) by the polynomials the movement uses.
Eigen::Vector3f SinCosXZ(float angle);

// The commands a character receives each frame: for the player the move
// and camera sticks turned into a magnitude, a facing and command bits; for
// any other character the bits its driver holds.
class CCommander {
public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    static constexpr int32_t kBitMove = 1;

    explicit CCommander(CCharaBase* owner) : m_owner(owner) {}
    virtual ~CCommander() = default;
    CCommander(const CCommander&) = delete;
    CCommander& operator=(const CCommander&) = delete;

    // This frame's bits of a player-controlled owner (the sticks read);
    // for other owners the held bits once the hold frames have passed.
    virtual int32_t Poll();

    CCharaBase* GetOwner() const { return m_owner; }

    float referenceYaw = 0.0f;
    uint8_t paused = 0;
    uint8_t cameraStickActive = 0;
    int32_t pendingBits = 0;
    int32_t enableMask = -1;
    int32_t heldBits = 0;
    float magnitude = 0.0f;
    Eigen::Vector3f direction = Eigen::Vector3f::Zero();
    Eigen::Vector3f rawStick = Eigen::Vector3f::Zero();
    int32_t holdFrames = 0;

private:
    CCharaBase* m_owner;
};
