#pragma once

#include <cstdint>

#include "game/chara/ccharabase.h"

// A non-player character with the motions the rules' small animals ask
// for. The motions themselves come with the 3-D layer; here they do
// nothing.
class CNpcBase : public CCharaBase {
public:
    virtual void PlayIdle(int32_t /*expression*/) {}
    virtual void PlayWalk() {}
    virtual void PlayMotion2State() {}
    virtual void PlayMotion3State(int32_t /*expression*/) {}
    virtual void PlayMotion4State() {}
    // The playback speed of a townsperson's walk motion.
    virtual void SetWalkMotionSpeed(float speed) { m_walkMotionSpeed = speed; }
    float GetWalkMotionSpeed() const { return m_walkMotionSpeed; }
    // The shorn look of wool animals.
    void SetShornLook(bool shorn) { m_shorn = shorn; }
    bool HasShornLook() const { return m_shorn; }

private:
    float m_walkMotionSpeed = 2.0f;
    bool m_shorn = false;
};

// The cows and sheep and their motions.
class CAniCow : public CNpcBase {
public:
    virtual void EnterMotionState0() {}
    virtual void EnterIdleState() {}
    virtual void EnterMotion2State() {}
    virtual void EnterMotion3State() {}
    virtual void EnterMotion4State() {}
    virtual void EnterMotion0StateA() {}
    virtual void EnterMotion0StateB() {}
};
