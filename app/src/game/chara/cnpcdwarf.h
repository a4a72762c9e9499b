#pragma once

#include <cstdint>

#include "game/chara/cnpcbase.h"

// The 3-D twin of a dwarf (character type 3, codes 50..56). Until the 3-D
// layer brings its motions each state only keeps what it was asked, and
// the last movement target is kept.
class CNpcDwarf : public CNpcBase {
public:
    enum State : int32_t { kIdle, kWalk, kMotion2, kMotion6, kSparkle };

    virtual void EnterIdle() { m_state = kIdle; }
    virtual void EnterWalk() { m_state = kWalk; }
    virtual void EnterMotion2State() { m_state = kMotion2; }
    virtual void EnterMotion6State() { m_state = kMotion6; }
    virtual void EnterSparkleState() { m_state = kSparkle; }
    int32_t GetState() const { return m_state; }

    void MoveTo(const CharaVector& position, float yaw) override
    {
        m_target = position;
        m_targetYaw = yaw;
    }
    const CharaVector& GetMoveTarget() const { return m_target; }
    float GetMoveTargetYaw() const { return m_targetYaw; }

private:
    int32_t m_state = kIdle;
    CharaVector m_target;
    float m_targetYaw = 0.0f;
};
