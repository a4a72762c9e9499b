#pragma once

#include <cstdint>
#include <span>

#include "game/chara/cnpcbase.h"

// The motion files of a farm animal's code (chicks, hens, the rabbit, cows
// and sheep); empty for any other code.
std::span<const int16_t> FarmAnimalMotionFiles(int32_t code);

// The coop and barn animals' twins share one way to follow their map
// object: the position is taken whole each frame and the walk and idle
// motions change only after a few frames of moving or standing.
class CFarmAnimal : public CNpcBase {
public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    static constexpr float kStepSpeed = 0.03f;

protected:
    CFarmAnimal() = default;
    // Construct without motions, the fleece shown, no facing radius, the
    // motion list, the base idle, the first state.
    void BuildAnimal(int32_t code, int32_t variant, const CharaSpawn* spawn, int32_t charaId,
                     std::span<const int16_t> files, StateFn first);
    // The follow routine; footprints while moving when asked.
    void FollowTarget(bool footprints);
};

// The cows and sheep (codes 72..79, 81, 82).
class CAniCow : public CFarmAnimal {
public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    // Without a model.
    CAniCow();
    CAniCow(int32_t code, int32_t variant, const CharaSpawn* spawn, int32_t charaId);
    ~CAniCow() override;

    void IdleState() override;
    void WalkState() override;
    bool StartTalk(const CCharaBase* speaker) override;
    // The first state: also moves and calms the face while an event holds
    // the map or the animal is paused.
    void FollowState();

    // The entries of the cow and sheep objects: each plays its motion
    // looping without telling the follow routine.
    virtual void EnterMotionState0();
    virtual void EnterIdleState();
    virtual void EnterMotion2State();
    virtual void EnterMotion3State();
    virtual void EnterMotion4State();
    virtual void EnterMotion0StateA();
    virtual void EnterMotion0StateB();

    // One do-nothing state for each held entry.
    void HoldState2() {}
    void HoldState3() {}
    void HoldState4() {}
    void HoldState0A() {}
    void HoldState0B() {}

private:
    void Enter(int32_t motion, StateFn state, bool resetExpression);
};

// The chicks, hens and the rabbit (codes 68..71, 80): idle and walk are
// one routine; their objects use the base's entries.
class CAniHen : public CFarmAnimal {
public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    CAniHen();
    CAniHen(int32_t code, int32_t variant, const CharaSpawn* spawn, int32_t charaId);
    ~CAniHen() override;

    void IdleState() override;
    void WalkState() override;
};

// A stand-in animal of any code for a scene that shows one without a map
// object (character type 9). It runs a second state pair of its own after
// the base's.
class CAniDummy : public CFarmAnimal {
public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    CAniDummy();
    CAniDummy(int32_t code, int32_t variant, const CharaSpawn* spawn, int32_t charaId);
    ~CAniDummy() override;

    // The motion files a stand-in of the code loads; empty for none.
    static std::span<const int16_t> MotionFilesOf(int32_t code);
    // Drawn at one and a half times the size: the chicks, hens, the rabbit
    // and the second sheep.
    static bool IsEnlarged(int32_t code);

    bool ExecState() override;
    void IdleState() override;

    StateFn GetOwnStateFn() const { return m_ownStateFn; }

private:
    StateFn m_ownStateFn = nullptr;
    StateFn m_ownPrevStateFn = nullptr;
};
