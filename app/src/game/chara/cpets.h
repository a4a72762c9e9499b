#pragma once

#include <cstdint>

#include "game/chara/ccharabase.h"

// The 3-D twins of the player's dogs and horse. They live in the character
// registry like every other character (type 6) and are found there by the
// map object index they show: 53..57 the dogs, 58 the horse. Until the 3-D
// layer brings their models each motion only keeps what it was asked.
class CPetDog : public CCharaBase {
public:
    enum Motion : int32_t {
        kIdle,
        kWalk,
        kRun,
        kAction3,
        kMotion8,
        kMotion9,
        kMotion12,
        kMotion10,
        kMotion4,
        kMotion13A,
        kMotion13B,
        kMotion14,
        kJump,
    };

    CPetDog() = default;
    ~CPetDog() override = default;

    virtual void EnterIdle() { m_motion = kIdle; }
    virtual void EnterWalk() { m_motion = kWalk; }
    virtual void EnterRun() { m_motion = kRun; }
    virtual void EnterAction3() { m_motion = kAction3; }
    virtual void EnterMotion8State() { m_motion = kMotion8; }
    virtual void EnterMotion9State() { m_motion = kMotion9; }
    virtual void EnterMotion12State() { m_motion = kMotion12; }
    virtual void EnterMotion10State() { m_motion = kMotion10; }
    virtual void EnterMotion4State() { m_motion = kMotion4; }
    virtual void EnterMotion13StateA() { m_motion = kMotion13A; }
    virtual void EnterMotion13StateB() { m_motion = kMotion13B; }
    virtual void EnterMotion14State() { m_motion = kMotion14; }
    int32_t GetMotion() const { return m_motion; }

    // The jump from one world point to another; in progress until the dog
    // lands (Land).
    virtual void StartJump(const CharaVector& from, const CharaVector& to)
    {
        m_motion = kJump;
        m_jumpFrom = from;
        m_jumpTo = to;
        m_jumping = true;
    }
    bool IsJumpInProgress() const { return m_jumping; }
    void Land() { m_jumping = false; }
    const CharaVector& GetJumpFrom() const { return m_jumpFrom; }
    const CharaVector& GetJumpTo() const { return m_jumpTo; }

    // The ball in the mouth.
    virtual void SetBallShown(bool on) { m_ball = on; }
    bool IsBallShown() const { return m_ball; }

    void SetScale(float scale) { m_scale = scale; }
    float GetScale() const { return m_scale; }

    // Set by the event scripts; the dog's behaviour reads it.
    virtual void SetEventFlag() { m_eventFlag = true; }
    bool GetEventFlag() const { return m_eventFlag; }

private:
    int32_t m_motion = kIdle;
    CharaVector m_jumpFrom;
    CharaVector m_jumpTo;
    bool m_jumping = false;
    bool m_ball = false;
    float m_scale = 1.0f;
    bool m_eventFlag = false;
};

class CPetHorse : public CCharaBase {
public:
    enum Motion : int32_t {
        kIdle,
        kWalk,
        kRun,
        kMotion3,
        kMotion4,
        kMotion3Variant,
    };

    CPetHorse() = default;
    ~CPetHorse() override = default;

    virtual void EnterIdle() { m_motion = kIdle; }
    virtual void EnterWalk() { m_motion = kWalk; }
    virtual void EnterRun() { m_motion = kRun; }
    virtual void EnterMotion3State() { m_motion = kMotion3; }
    // Motion 4 with expression 1.
    virtual void EnterMotion4State() { m_motion = kMotion4; }
    virtual void EnterMotion3Variant() { m_motion = kMotion3Variant; }
    int32_t GetMotion() const { return m_motion; }
    bool IsInMotion3State() const { return m_motion == kMotion3; }

    void SetScale(float scale) { m_scale = scale; }
    float GetScale() const { return m_scale; }
    void SetRadius(float radius) { m_radius = radius; }
    float GetRadius() const { return m_radius; }

private:
    int32_t m_motion = kIdle;
    float m_scale = 1.0f;
    float m_radius = 0.0f;
};

// The registered twin of a dog's map object index (53..57) and of the horse
// (58); null when the registry holds none.
CPetDog* FindPetDog(int32_t objectIndex);
CPetHorse* FindPetHorse();
