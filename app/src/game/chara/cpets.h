#pragma once

#include <cstdint>
#include <span>

#include <Eigen/Core>

#include "game/chara/cnpcbase.h"

// The 3-D twins of the player's dogs (codes 58..67) and horse (code 57).
// They live in the character registry like every other character (type 6)
// and are found there by the map object index they show: 53..57 the dogs,
// 58 the horse.
class CPetDog : public CNpcBase {
public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    // The sixteen motions of every breed.
    // Kept apart from the horse's: the two files' orders part after kSleep.
    enum Motion : int32_t {
        kIdle,
        kWalk,
        kRun,
        kEat,
        kSleep,
        kJumpStart,
        kJumpLoop,
        kJumpEnd,
        kHop,
        kSit,
        kLieDown,
        kWag,
        kScratch,
        kRollOver,
        kBark,
        kSniff,
    };
    static constexpr const char* kFrisbeeFile = "it_common_015_00.zem";
    static constexpr const char* kJumpEffect = "cha_002_jump";

    // The motion files of a breed's code; empty for a code that is no dog.
    static std::span<const int16_t> BreedMotionFiles(int32_t code);
    // The flight frames of a jump, the start motion's take-off frame and
    // the end motion's landing frame.
    struct JumpTiming {
        int32_t flightFrames;
        int32_t takeOffFrame;
        int32_t landingFrame;
    };
    static JumpTiming JumpTimingOf(int32_t code);

    // Without a model.
    CPetDog();
    CPetDog(int32_t code, int32_t variant, const CharaSpawn* spawn, int32_t charaId);
    // The frisbee goes at once: the dog itself is freed after the draws.
    ~CPetDog() override;

    void DrawShadowCaster(pel::CContext& context, const Eigen::Matrix4f& viewProjection, const Eigen::Matrix4f& view,
                          bool drawAll) override;
    // The base's state, then the dog's own one, which follows the target
    // while its map object is under event control; nothing of it without
    // the map object.
    bool ExecState() override;
    void DrawWithLightParams(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                             const Eigen::Matrix4f& view) override;
    void ActionRequest9() override { EnterMotion4State(); }
    void ActionRequest38() override { EnterMotion8State(); }
    void IdleState() override {}
    void WalkState() override;
    void RunningState() override;
    void TalkFaceState() override;
    bool StartTalk(const CCharaBase* speaker) override;

    // Plays the motion looping only when it is not the dog's motion already.
    void ChangeMotion(int32_t motion, float blendSeconds);
    void ShowFrisbee();
    void HideFrisbee();
    bool IsFrisbeeShown() const;
    void SetJumpPoints(const Eigen::Vector3f& start, const Eigen::Vector3f& end);
    // The event scripts' hop: the dog holds still for them.
    void SetScriptHop() { m_scriptHop = 1; }
    // The own state, the previous kept; clears the hop, the held pose, the
    // jump and the work area.
    void SetOwnState(StateFn fn);

    // The entries of the dogs' map objects.
    virtual void EnterIdle();
    virtual void EnterWalk();
    virtual void EnterRun();
    virtual void EnterAction3();
    virtual void EnterMotion8State();
    virtual void EnterMotion9State();
    virtual void EnterMotion12State();
    virtual void EnterMotion10State();
    virtual void EnterMotion4State();
    virtual void EnterMotion13StateA();
    virtual void EnterMotion13StateB();
    virtual void EnterMotion14State();
    virtual void EnterJump();

    // The own states.
    void FollowState();
    void JumpState();
    void EatState() {}
    void HopState() {}
    void SitState() {}
    void ScratchState() {}
    void LieDownState() {}
    void SleepState() {}
    void RollOverStateA() {}
    void RollOverStateB() {}
    void BarkState() {}

    int32_t GetDogMotion() const { return m_dogMotion; }
    bool IsJumping() const { return m_jumping != 0; }
    bool IsScriptHop() const { return m_scriptHop != 0; }
    bool IsHoldingPose() const { return m_holdPose != 0; }
    StateFn GetOwnStateFn() const { return m_ownStateFn; }
    StateFn GetOwnPrevStateFn() const { return m_ownPrevStateFn; }
    CAppModel* GetFrisbeeModel() const { return m_frisbeeModel; }
    const Eigen::Vector3f& GetJumpStart() const { return m_jumpStart; }
    const Eigen::Vector3f& GetJumpEnd() const { return m_jumpEnd; }

private:
    // The work of the jump inside the state work area.
    struct JumpWork {
        int32_t step;
        int32_t startMotion;
        JumpTiming timing;
        int32_t flown;
        float share;
        uint8_t loopPlayed;
        uint8_t landed;
    };
    JumpWork& Jump();
    void Enter(int32_t motion, StateFn state);
    void TakeTarget();
    // At the bone, to be drawn; false without the model or its bone.
    bool PlaceFrisbee();

    CAppModel* m_frisbeeModel = nullptr;
    pel::CBone* m_frisbeeNode = nullptr;
    int32_t m_dogMotion = 0;
    uint8_t m_jumping = 0;
    uint8_t m_scriptHop = 0;
    uint8_t m_holdPose = 0;
    StateFn m_ownStateFn = nullptr;
    StateFn m_ownPrevStateFn = nullptr;
};

class CPetHorse : public CNpcBase {
public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    // Kept apart from the dog's: the hop stands before the jump in the horse's files.
    enum Motion : int32_t {
        kIdle,
        kWalk,
        kRun,
        kEat,
        kSleep,
        kHop,
        kJumpStart,
        kJumpLoop,
        kJumpEnd,
    };
    enum MoveKind : int32_t { kStanding, kWalking, kRunning };
    static constexpr float kWalkSpeed = 2.0f;
    static constexpr float kRunSpeed = 1.2f;

    // The nine motion files of the horse.
    static std::span<const int16_t> MotionFiles();

    CPetHorse();
    CPetHorse(int32_t code, int32_t variant, const CharaSpawn* spawn, int32_t charaId);
    ~CPetHorse() override;

    // The effects and sounds of the hooves while walking or running on the
    // shown map; false.
    bool UpdateFootEffects() override;
    void IdleState() override;
    void WalkState() override;
    void RunningState() override;
    void TalkFaceState() override;
    bool IsRunning() const override { return m_moveKind == kRunning; }
    bool StartTalk(const CCharaBase* speaker) override;

    void ChangeMotion(int32_t motion, float blendSeconds);

    // The entries of the horse's map object, the rider and the scripts.
    virtual void EnterIdle();
    virtual void EnterWalk();
    virtual void EnterRun();
    virtual void EnterMotion3State();
    virtual void EnterMotion4State();
    virtual void EnterMotion3StateB();

    void EatState() {}
    void SleepState() {}
    void EatStateB() {}

    int32_t GetHorseMotion() const { return m_horseMotion; }
    int32_t GetMoveKind() const { return m_moveKind; }
    int32_t GetFiredFeet() const { return m_firedFeet; }
    bool IsInMotion3State() const { return m_stateFn == State(&CPetHorse::EatState); }

private:
    void Enter(int32_t motion, float speed, StateFn state);
    void ClearSteps();
    // The frame's follow, turn and hooves.
    void Follow(int32_t motion, float speed, bool standsStill);

    int32_t m_horseMotion = 0;
    uint8_t m_jumpActive = 0;
    int32_t m_moveKind = kStanding;
    int32_t m_firedFeet = 0;
};

// The registered twin of a dog's map object index (53..57) and of the horse
// (58); null when the registry holds none.
CPetDog* FindPetDog(int32_t objectIndex);
CPetHorse* FindPetHorse();
