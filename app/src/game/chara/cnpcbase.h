#pragma once

#include <cstdint>

#include "game/chara/ccharabase.h"

// The 3-D twin of a character the player does not steer: the townspeople,
// and the base of the children, dwarfs, animals and pets. It adds a motion
// set chosen by code, up to three carried models, walk motions that know
// their speed, a follow-the-target idle state, the answers to the rules'
// action requests and a rest pose.
class CNpcBase : public CCharaBase {
public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    // The work of the follow routines inside the state work area.
    struct FollowWork {
        int16_t moveFrames;
        int16_t stillFrames;
        float delta[3];
        uint8_t expressionSet;
    };

    // Without a model (the menu, title and minigame models build their own).
    CNpcBase();
    // Construct(code, variant, spawn, charaId, true).
    CNpcBase(int32_t code, int32_t variant, const CharaSpawn* spawn, int32_t charaId);
    ~CNpcBase() override;

    // Sets the model up, resets, adds the code's carried models and, with
    // `loadMotions`, loads the code's motion set and plays the base idle;
    // ends in the idle state.
    void Construct(int32_t code, int32_t variant, const CharaSpawn* spawn, int32_t charaId, bool loadMotions);

    // The code's motion set; nothing for a code without a row.
    void LoadMotionSet(int32_t code);
    // The files of a list of motion-file indexes, in order; index 0 is
    // skipped, a missing file keeps an empty slot. Also called LoadPropModels.
    void LoadMotionFiles(const int16_t* files, int32_t count);

    // Starts a motion looping; the walk (1) plays at 2.0 while the map is
    // frozen, else at the walk speed; others at 1.0.
    void PlayMotion(int32_t motion, float blendSeconds);
    void PlayMotionEx(int32_t motion, bool loop, float blendSeconds);
    // 9 and 10 while holding the baby, else the base idle and walk.
    void PlayBaseIdle();
    void PlayBaseWalk();
    // Applies at once to a running walk.
    void SetWalkSpeed(float speed);
    float GetWalkSpeed() const { return m_walkSpeed; }

    virtual void PlayIdle(int32_t expression);
    virtual void PlayWalk();
    virtual void PlayMotion2State();
    virtual void PlayMotion3State(int32_t expression);
    virtual void PlayMotion4State();

    // The fleece ("body_L") of the rabbit and the sheep (codes 80..82):
    // hidden or shown, each only when it is not already so. Other codes
    // keep theirs; a model without the node only changes `shorn`.
    void HideFleece();
    void ShowFleece();
    // The same for the rabbit (code 80), without asking first.
    void HideRabbitFleece();
    void ShowRabbitFleece();
    bool IsShorn() const { return m_shorn; }

    // Overrides.
    void DrawShadowCaster(pel::CContext& context, const Eigen::Matrix4f& viewProjection, const Eigen::Matrix4f& view,
                          bool drawAll) override;
    void DrawSilhouette(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                        const Eigen::Matrix4f& view) override;
    void Update(float dt) override;
    void UpdateKeepOrientation(float dt) override;
    void DrawWithLightParams(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                             const Eigen::Matrix4f& view) override;
    void DrawHeldModels(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                        const Eigen::Matrix4f& view) override;
    void ActionRequest7() override;
    void ActionRequest9() override;
    void ActionRequest10() override;
    void ActionRequest11() override;
    void ActionRequest14() override;
    void ActionRequest15() override;
    void ActionRequest16() override;
    void ActionRequest17() override;
    void ActionRequest18() override;
    void ActionRequest20() override;
    void ActionRequest22() override;
    void ActionRequest23() override;
    void ActionRequest31() override;
    void ActionRequest39() override;
    void ActionRequest40() override;
    void ActionRequest41() override;
    void ActionRequest42() override;
    void ActionRequest43() override;
    void ActionRequest44() override;
    void ActionRequest45() override;
    bool IsActionMotionDone() const override;
    void SetRestPose() override;
    void ClearRestPose() override;
    void IdleState() override;
    void TalkFaceState() override;

    // The carried models follow the character.
    void UpdateCarried(float dt);

    // The states of the requests.
    void LoopMotionState();
    void OnceThenIdleState();
    void OnceFollowState();
    void BackToSleepState();
    void LookUpState();
    void Motion15To16State();
    void Motion11To12State();
    void Motion2State() {}
    void Motion3State() {}
    void Motion4State() {}

    // The minutes since 06:00 a day plan reads.
    static int32_t ScheduleTimeKey(int32_t hour, int32_t minute);

    int32_t GetMotion() const { return m_motion; }
    bool IsHolding() const { return m_holding != 0; }
    int32_t GetBaseIdleMotion() const { return m_baseIdleMotion; }
    int32_t GetBaseWalkMotion() const { return m_baseWalkMotion; }
    CCharaBase* GetBabyModel() const { return m_babyModel; }
    CAppModel* GetSeatModel() const { return m_seatModel; }
    CAppModel* GetHandProp() const { return m_handProp; }
    pel::CBone* GetLeftHoldNode() const { return m_leftHoldNode; }
    pel::CBone* GetRightHoldNode() const { return m_rightHoldNode; }
    float GetHeightOffset() const { return m_drawOffset.y(); }
    float GetFacingRadius() const { return m_collisionRadius; }
    // The counters of the follow routines.
    const FollowWork& GetFollowWork() const;

protected:
    // The fields back to their start values.
    void ResetNpc();
    void AddCarriedModels(int32_t code, const CharaSpawn* spawn, int32_t charaId);
    // A request: velocity cleared, the state current, the motion stored.
    void EnterRequest(StateFn state, int32_t motion);
    FollowWork& Follow();
    // The still frames after which a follow routine that counts them plays
    // its idle again.
    static constexpr int16_t kFollowStillFrames = 7;
    // One frame of the animals' follow walk (the farm animals, the dog):
    // with a target and the move motion not playing, the move motion starts
    // on the moveOn-th moving frame and the still count restarts; without a
    // target and the idle not playing, the idle returns from the
    // kFollowStillFrames-th still frame on and the moving count restarts.
    // True when the frame has a target for the caller to take.
    template <class StartMove, class StartIdle>
    bool StepFollowCounts(bool movePlays, bool idlePlays, int16_t moveOn, StartMove startMove, StartIdle startIdle)
    {
        FollowWork& work = Follow();
        if (m_hasTarget != 0) {
            if (!movePlays) {
                if (++work.moveFrames >= moveOn) {
                    startMove();
                    work.moveFrames = 0;
                }
                work.stillFrames = 0;
            }
            return true;
        }
        if (!idlePlays) {
            // A still frame counts only while the move motion plays, and
            // breaks a run of moving frames.
            if (++work.stillFrames >= kFollowStillFrames) startIdle();
            work.moveFrames = 0;
        }
        return false;
    }
    // A follow frame with a target: the walk starts after a few moving
    // frames unless it already plays; the still count restarts. Apart from
    // the animals' walk: the villager's feet follow the ground while its
    // walk plays, and every moving frame restarts the still count.
    void FollowMovingFrame(FollowWork& work);
    // A follow frame off the idle without a target: the idle returns after
    // a few still frames; the moving count restarts.
    void FollowStillFrame(FollowWork& work);
    // yaw += share of the turn to the target yaw, or eased toward the
    // direction of movement when the yaw is released.
    void TurnTowardTarget(float share, const Eigen::Vector3f& delta);
    // With a target yaw, yaw += share of the turn to it.
    void TurnToTargetYaw(float share);
    // Shows or hides the hand prop's root.
    void ShowHandProp(bool on);

    CCharaBase* m_babyModel = nullptr;
    CAppModel* m_seatModel = nullptr;
    CAppModel* m_handProp = nullptr;
    pel::CBone* m_leftHoldNode = nullptr;
    pel::CBone* m_rightHoldNode = nullptr;
    float m_walkSpeed = 2.0f;
    int16_t m_motion = -1;
    uint8_t m_holding = 0;
    int16_t m_baseIdleMotion = 0;
    int16_t m_baseWalkMotion = 1;

private:
    // The once-through states' follow of the target: their motion plays
    // through, so it counts no frames.
    void FollowTarget();
    void SetFleeceShown(bool shown);
    bool m_shorn = false;
};
