#pragma once

#include <cstdint>

#include <Eigen/Core>

// A 3-D character as the game rules and the cameras reach it: its face,
// where it stands and whether it is paused. The characters themselves come
// with the 3-D layer; until then every operation does nothing and the
// character stands idle.
class CCharaBase {
public:
    CCharaBase() = default;
    virtual ~CCharaBase() = default;

    CCharaBase(const CCharaBase&) = delete;
    CCharaBase& operator=(const CCharaBase&) = delete;

    // The eye and face materials of expression n; 0 is the plain face.
    virtual void SetExpression(int32_t /*n*/) {}
    virtual void ResetExpression() { SetExpression(0); }
    // Expression n of the second material set.
    virtual void SetExpressionVariant(int32_t /*n*/) {}
    // Clears the paused flags.
    virtual void Resume() { m_paused = false; }
    bool IsPaused() const { return m_paused; }

    // The state the character is in.
    virtual bool IsIdle() const { return true; }
    virtual bool IsWalking() const { return false; }
    virtual bool IsRunning() const { return false; }

    const Eigen::Vector3f& GetPosition() const { return m_position; }
    // The y of the ground point its own ground probe last found.
    float GetGroundY() const { return m_groundY; }

protected:
    Eigen::Vector3f m_position = Eigen::Vector3f::Zero();
    float m_groundY = 0.0f;
    bool m_paused = false;
};
