#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <Eigen/Core>

#include "render/model/cappmodel.h"

class CCommander;

namespace pel {
class CBone;
class CTPeater;
} // namespace pel

// A world position of a character; w is 1 for a point.
struct CharaVector {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;
};

// Where a character is spawned: a rotation (four floats) and a translation.
struct CharaSpawn {
    std::array<float, 4> rotation{0.0f, 0.0f, 0.0f, 1.0f};
    std::array<float, 3> translation{0.0f, 0.0f, 0.0f};
};

// An integer (x, y) offset of a tool pattern.
struct CellOffset {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const CellOffset&) const = default;
};

// The 3-D actor of one character of the game rules: a game model built from
// the character's model file, placed by position and yaw, run once a frame
// by a state function and steered by the map objects through the action
// requests. A default-built character has no model (tests and the
// subclasses' seams use it); the code-taking constructor sets it up.
class CCharaBase : public CAppModel {
public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    // A state: a member function of the concrete class run once a frame.
    using StateFn = void (CCharaBase::*)();
    template <class T>
    static StateFn State(void (T::*fn)())
    {
        return static_cast<StateFn>(fn);
    }

    // The action requests the rules can send, numbered in order: 1..50 the
    // action requests, 51 the rest pose, 52 its end.
    static constexpr int32_t kFirstActionRequest = 1;
    static constexpr int32_t kLastActionRequest = 52;
    // The key of a character no map object shows yet.
    static constexpr int32_t kUnboundKey = 116;
    // Codes of the model-name roster.
    static constexpr int32_t kRosterSize = 89;
    static constexpr size_t kStateWorkSize = 256;

    // State bits of the base and the movement.
    static constexpr int kBitAirborne = 3;
    static constexpr int kBitRiding = 37;

    CCharaBase();
    // Builds and sets up the character of `code` (see SetupModel).
    CCharaBase(int32_t code, int32_t variant, const CharaSpawn* spawn, int32_t charaId);
    ~CCharaBase() override;

    CCharaBase(const CCharaBase&) = delete;
    CCharaBase& operator=(const CCharaBase&) = delete;

    // Draws.
    void DrawShadowCaster(pel::CContext& context, const Eigen::Matrix4f& viewProjection, const Eigen::Matrix4f& view,
                          bool drawAll) override;
    virtual void DrawWithLightParams(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                                     const Eigen::Matrix4f& view);
    // The indoor draw; like the lit one, nothing while hidden.
    void DrawUnshadowed(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                        const Eigen::Matrix4f& view) override;
    // The held and attached models of subclasses.
    virtual void DrawHeldModels(pel::CContext& /*context*/, const Eigen::Matrix4f& /*viewProjection*/,
                                const Eigen::Matrix4f& /*view*/) {}

    // Loads the model of `code` and `variant`, places it by the spawn record
    // (none: the origin facing +z), finds the bones and stands it on the
    // ground with its motion applied. A code outside the roster or a
    // missing model item leaves an empty model with null bones.
    virtual void SetupModel(int32_t code, int32_t variant, const CharaSpawn* spawn, int32_t charaId);
    virtual void RebuildModel(int32_t code, int32_t variant, const CharaSpawn* spawn, int32_t charaId);

    // The state function (or the default state), then the move; true.
    virtual bool ExecState();
    virtual void PreUpdate();
    // The yaw into the model transform's rotation.
    virtual void UpdateOrientation();
    // Orientation, motion, transforms and skin matrices; dt in seconds.
    void Update(float dt) override;
    // The same without the orientation (while the map is frozen).
    virtual void UpdateKeepOrientation(float dt);
    // A footstep's effect and sound as a front foot passes its step; the
    // walkers (kind 1) with both front feet only. False.
    virtual bool UpdateFootEffects();
    // The footstep sound of the ground under a foot.
    static uint32_t FootstepSurface(const Eigen::Vector3f& foot);
    // The effect of a footstep sound, null for none.
    static const char* FootstepEffectName(uint32_t sound);
    // The effect of a step at the foot (outdoors only) and its sound;
    // answers the sound.
    uint32_t StepFoot(const Eigen::Vector3f& foot);
    // The "BaseColor" of the first material; white without one.
    Eigen::Vector4f GetBaseColour() const;
    // Starts the main game's effect of the name at the position, its size
    // times `scale`, tinted with `colour` on the rules' maps below 10 and
    // on map 44 (else white); null without the effect or its manager.
    pel::CTPeater* SpawnEffectByName(const char* name, const Eigen::Vector3f& position, const Eigen::Vector3f& rotation,
                                     const Eigen::Vector4f& colour, float scale);
    float GetFootPhase() const { return m_footPhase; }
    // Footprints of the feet whose threshold of the row (0..2) the motion
    // passed since the last call; only while shown, where the ground below
    // takes prints (attribute 512) unless forced.
    void UpdateFootContacts(int32_t row, bool force);
    // The same at a given motion progress.
    void UpdateFootContactsAt(int32_t row, bool force, float progress);
    virtual bool IsEventBusy() const { return m_eventFlag != 0; }
    virtual void AfterExecState() {}

    // Targets of the character's own movement, which its walk states
    // follow: a point (a new one only 0.01 or more from the last), a yaw.
    virtual void MoveTo(const CharaVector& position, float yaw);
    virtual void SetTargetPosition(const CharaVector& position);
    // `atOnce` turns the character there now.
    virtual void SetTargetYaw(float yaw, bool atOnce);
    virtual void ReleaseTargetYaw();
    // Drops the target yaw for a townsperson's one-shot turn.
    virtual void StopTurning();
    virtual void StopMoving();
    bool HasTarget() const { return m_hasTarget != 0; }
    Eigen::Vector3f GetTargetPosition() const { return m_targetPosition; }
    bool IsTurningToTarget() const { return m_turnToTarget != 0; }
    float GetTargetYaw() const { return m_targetYaw; }
    bool IsYawReleased() const { return m_yawReleased != 0; }
    bool IsTurnStopped() const { return m_turnStopped != 0; }
    void ClearTurnStopped() { m_turnStopped = 0; }
    // Turns this frame's velocity into a move that respects the walls, the
    // walk grid, the placed objects and the farm field, and stands on the
    // ground.
    virtual void MoveAndCollide();
    // Sets state bit 23 (else clears it) while a farm area shows and the
    // character stands in the farm's rectangle.
    bool IsInFarmRect();
    // The farm field cell (43 x 25 cells of 10 units) under a point; only
    // in a farm area and within the farm's rectangle, whose rim gives -1
    // and 43, 44 (25, 26 in z): callers check.
    static bool FarmCellAt(const Eigen::Vector3f& point, int32_t& cellX, int32_t& cellZ);
    // Centre of farm cell (i, j), at height 0.
    static Eigen::Vector3f FarmCellCentre(int32_t i, int32_t j);
    // Below 24, 24..29 (stumps) while riding, and 50 up pass.
    static bool IsPassableFarmObject(int32_t code, bool riding);
    const Eigen::Vector3f& GetHopTarget() const { return m_hopTarget; }
    int32_t GetStuckFramesX() const { return m_stuckFramesX; }
    int32_t GetStuckFramesZ() const { return m_stuckFramesZ; }
    Eigen::Vector3f& Velocity() { return m_velocity; }
    Eigen::Vector3f& Push() { return m_push; }
    virtual void ReservedHook() {}

    // The action requests; the base answers none.
    virtual void ActionRequest1() {}
    virtual void ActionRequest2() {}
    virtual void ActionRequest3() {}
    virtual void ActionRequest4() {}
    virtual void ActionRequest5() {}
    virtual void ActionRequest6() {}
    virtual void ActionRequest7() {}
    virtual void ActionRequest8() {}
    virtual void ActionRequest9() {}
    virtual void ActionRequest10() {}
    virtual void ActionRequest11() {}
    virtual void ActionRequest12() {}
    virtual void ActionRequest13() {}
    virtual void ActionRequest14() {}
    virtual void ActionRequest15() {}
    virtual void ActionRequest16() {}
    virtual void ActionRequest17() {}
    virtual void ActionRequest18() {}
    virtual void ActionRequest19() {}
    virtual void ActionRequest20() {}
    virtual void ActionRequest21() {}
    virtual void ActionRequest22() {}
    virtual void ActionRequest23() {}
    virtual void ActionRequest24() {}
    virtual void ActionRequest25() {}
    virtual void ActionRequest26() {}
    virtual void ActionRequest27() {}
    virtual void ActionRequest28() {}
    virtual void ActionRequest29() {}
    virtual void ActionRequest30() {}
    virtual void ActionRequest31() {}
    virtual void ActionRequest32() {}
    virtual void ActionRequest33() {}
    virtual void ActionRequest34() {}
    virtual void ActionRequest35() {}
    virtual void ActionRequest36() {}
    virtual void ActionRequest37() {}
    virtual void ActionRequest38() {}
    virtual void ActionRequest39() {}
    virtual void ActionRequest40() {}
    virtual void ActionRequest41() {}
    virtual void ActionRequest42() {}
    virtual void ActionRequest43() {}
    virtual void ActionRequest44() {}
    virtual void ActionRequest45() {}
    virtual void ActionRequest46() {}
    virtual void ActionRequest47() {}
    virtual void ActionRequest48() {}
    virtual void ActionRequest49() {}
    virtual void ActionRequest50() {}
    virtual bool IsActionMotionDone() const { return false; }
    virtual void SetActionCode(int32_t /*code*/) {}
    // The rest pose (lying in bed) of non-player characters.
    virtual void SetRestPose() {}
    virtual void ClearRestPose() {}
    virtual bool IsPlayer() const { return false; }
    virtual void SetPosition(const CharaVector& position) { m_position = position; }
    // The model root onto the position and the draw offset. The move does
    // this every frame; a character placed by hand needs it before its update.
    void PlaceRootAtPosition();
    virtual void SetAlpha(float /*alpha*/) {}
    // A controlled, unpaused character that is not talking.
    virtual bool CanAct() const;
    virtual void ReservedHook2() {}

    // The states of the base; subclasses fill the first three.
    virtual void IdleState() {}
    virtual void WalkState() {}
    virtual void RunningState() {}
    // Faces the player while a conversation runs and ends the talk.
    virtual void TalkFaceState();
    // Shifts the history, clears the work area; always true.
    virtual bool ChangeState(StateFn fn);
    virtual void DefaultState() {}
    // Whether the current state is the class's entry of that state (an
    // override counts, a look-alike does not).
    virtual bool IsIdle() const { return m_stateFn == &CCharaBase::IdleState; }
    virtual bool IsWalking() const { return m_stateFn == &CCharaBase::WalkState; }
    virtual bool IsRunning() const { return m_stateFn == &CCharaBase::RunningState; }
    virtual bool IsTalking() const { return m_stateFn == &CCharaBase::TalkFaceState; }
    // Enters the talk state, started by `speaker`.
    virtual bool StartTalk(const CCharaBase* speaker);

    // Request n of kFirstActionRequest..kLastActionRequest; others do nothing.
    virtual void RequestAction(int32_t request);

    // The eye shifted (n other than 0) or plain; only for the codes of the
    // eye table and only with the eye material.
    virtual void SetExpression(int32_t n);
    // The codes whose eye material shifts with the expression.
    static bool HasEyeExpression(int32_t code);
    virtual void ResetExpression() { SetExpression(0); }
    // Expression n of the second material set.
    virtual void SetExpressionVariant(int32_t /*n*/) {}
    // Sets and clears the paused flag, here and in the commander.
    virtual void Pause();
    virtual void Resume();

    // The state kept by SuspendState; hidden while suspended.
    void SuspendState();
    void ResumeState();

    bool TestStateBit(int n) const;
    void SetStateBit(int n);
    void ClearStateBit(int n);
    void SetStateBitTo(int n, bool on);

    // The commander's bits of this frame; the manager calls it every frame.
    void UpdateCommandBits();
    bool TestCommandBits(int32_t mask) const { return (m_commandBits & mask) == mask; }
    void ClearCommandBits(int32_t mask) { m_commandBits &= ~mask; }
    int32_t GetCommandBits() const { return m_commandBits; }
    CCommander* GetCommander() const { return m_commander; }

    // There at once with the yaw (the commander's too), stood on the
    // ground and posed; no sweep on the way.
    virtual void PlaceAt(const CharaVector& position, float yaw);
    // The same without the yaw, the commander and the velocity.
    virtual void PlaceAtPoint(const CharaVector& position);
    // Finds the ground under the feet and stands on it; once a frame
    // unless forced.
    virtual void SnapToGround(bool force);
    void SnapIfGrounded();
    // Codes 50..56, and 68..82 unless made as a prop (kind 9).
    bool SkipsGroundSnap() const;
    // The ground height a downward ray from `probeHeight` above the point
    // meets (its normal into `normal`), else the point's own height.
    float GroundHeightBelow(const Eigen::Vector3f& point, Eigen::Vector3f* normal) const;
    const Eigen::Vector3f& GetGroundPoint() const { return m_groundPoint; }
    const Eigen::Vector3f& GetGroundNormal() const { return m_groundNormal; }
    int32_t GetGroundAttribute() const { return m_groundAttribute; }
    CHit* GetGroundHit() const { return m_groundHit; }
    void SetKind(int32_t kind) { m_kind = kind; }
    // Leaves the current action before an event moves the character.
    virtual void ResetForEvent() {}
    // The bath pose of the player and its end.
    virtual void BeginBathPose() {}
    virtual void EndBathPose() {}
    // World position of the "head" node, else of "root", else the
    // character's own position.
    virtual void GetRootPosition(CharaVector& out) const;
    // Whether a script talk of this character runs: never.
    bool IsScriptTalkRunning() const { return false; }

    // The model name of a code and variant; answers the code the roster's
    // placeholders resolve to. A code outside the roster has the empty name.
    static int32_t GetCharaModelName(int32_t code, int32_t variant, std::string& name);
    // The same, and opens the character's archive once into the manager's
    // list (code 57 with a variant lives in an archive already loaded).
    static int32_t GetCharaArchivePath(int32_t code, int32_t variant, std::string& name);
    // A main game runs and one of the cast's variant variables reads 1.
    static bool IsAnyCastVariantSet();
    static bool IsCastVariantSet(int32_t code);

    const CharaVector& GetPosition() const { return m_position; }
    const CharaVector& GetPrevPosition() const { return m_prevPosition; }
    float GetYaw() const { return m_orientation[1]; }
    void SetYaw(float yaw) { m_orientation[1] = yaw; }
    const std::array<float, 4>& GetOrientation() const { return m_orientation; }
    void SetOrientation(const std::array<float, 4>& orientation) { m_orientation = orientation; }
    const std::array<float, 4>& GetSpawnOrientation() const { return m_spawnOrientation; }
    // The manager's serial id; 0 before the manager gives one.
    int32_t GetCharaKey() const { return m_charaId; }
    void SetCharaKey(int32_t id) { m_charaId = id; }
    // The map object the character shows, by the index the rules give.
    int32_t GetMapObjectIndex() const { return m_key; }
    void SetMapObjectIndex(int32_t index) { m_key = index; }
    int32_t GetCharaCode() const { return m_code; }
    int32_t GetModelCode() const { return m_modelCode; }
    int32_t GetCharaType() const { return m_kind; }
    void SetCharaCode(int32_t code, int32_t kind)
    {
        m_code = code;
        m_kind = kind;
    }
    bool GetTalkFlag() const { return m_eventFlag != 0; }
    void SetTalkFlag(bool on) { m_eventFlag = on ? 1 : 0; }
    bool IsPaused() const { return m_paused != 0; }
    bool IsHiddenBySuspend() const { return m_hidden != 0; }
    bool IsPlayerControlled() const { return m_isPlayerControlled != 0; }
    int32_t GetTalkSpeakerId() const { return m_talkSpeakerId; }
    bool IsTalkStarted() const { return m_talkStarted != 0; }

    StateFn GetStateFn() const { return m_stateFn; }
    StateFn GetPrevStateFn() const { return m_prevStateFn; }
    StateFn GetPrevPrevStateFn() const { return m_prevPrevStateFn; }
    StateFn GetSavedStateFn() const { return m_savedStateFn; }
    uint8_t* GetStateWork() { return m_stateWork.data(); }
    const uint8_t* GetStateWork() const { return m_stateWork.data(); }
    int32_t GetStateHoldFrames() const { return m_stateHoldFrames; }

    // The bones found at set-up; null when the model has none of the name.
    pel::CBone* GetLeftWeaponBone() const { return m_leftWeaponBone; }
    pel::CBone* GetRightWeaponBone() const { return m_rightWeaponBone; }
    pel::CBone* GetLeftHandBone() const { return m_leftHandBone; }
    pel::CBone* GetRightHandBone() const { return m_rightHandBone; }
    pel::CBone* GetHeadBone() const { return m_headBone; }
    pel::CBone* GetPelvisBone() const { return m_pelvisBone; }
    pel::CBone* GetLeftFrontFoot() const { return m_leftFrontFoot; }
    pel::CBone* GetRightFrontFoot() const { return m_rightFrontFoot; }
    pel::CBone* GetLeftBackFoot() const { return m_leftBackFoot; }
    pel::CBone* GetRightBackFoot() const { return m_rightBackFoot; }

    // The y of the ground point its own ground probe last found.
    float GetGroundY() const { return m_groundPoint.y(); }
    // The character the player's facing search found last.
    bool IsTargeted() const { return m_targeted != 0; }
    void SetTargeted(bool on) { m_targeted = on ? 1 : 0; }
    float GetCollisionRadius() const { return m_collisionRadius; }
    // The horse's twin while the player sits on it.
    bool IsRidden() const { return m_isRidden != 0; }
    void SetRidden(bool on) { m_isRidden = on ? 1 : 0; }
    void SetCollisionRadius(float radius) { m_collisionRadius = radius; }
    // Drawn and stepped only while shown: the display binding's flag.
    bool IsShown() const { return GetUserFlag(); }
    void SetShown(bool on) { userFlag = on; }

    // What the player's body reports when stamina is spent on it: the
    // fatigue percent before, whether its condition changed, and the
    // condition it is in now.
    struct BodyReport {
        int32_t fatiguePercent = 0;
        bool changed = false;
        int32_t condition = 0;
    };
    // The rules' player object, which keeps the body; none by default.
    using BodyHook = BodyReport (*)(int32_t stamina, int32_t fatigue);
    static void SetBodyHook(BodyHook hook);
    static constexpr int32_t kConditionExhausted = 42;
    static constexpr int32_t kConditionCollapsed = 43;
    // Spends stamina and adds fatigue on the player's body and keeps the
    // condition it reports for the reaction. True when the condition
    // changed or the fatigue already stood at 100 percent; false without a
    // body.
    virtual bool SpendStamina(int32_t stamina, int32_t fatigue);
    int32_t GetConditionCode() const { return m_condition; }
    // The fatigue one tool use adds: weather on the farm, the late and
    // early hours, no stamina left, a top-grade tool.
    int32_t GetFatigueModifier() const;

    // The model's scale on each axis.
    struct Scale {
        float x = 1.0f;
        float y = 1.0f;
        float z = 1.0f;
    };
    const Scale& GetScale() const { return m_scale; }
    void SetScale(const Scale& scale) { m_scale = scale; }
    // Kept for the town animals: where the twin started.
    const CharaVector& GetStartPosition() const { return m_startPosition; }
    void SetStartPosition(const CharaVector& at) { m_startPosition = at; }
    // The radius the map objects give their twin by its size: the one the
    // player's facing search adds, which every ground snap sets back to 5.
    float GetSizeValue() const { return m_collisionRadius; }
    void SetSizeValue(float size) { m_collisionRadius = size; }

    // The speeds of the move: the walk before scaling (2/3 after set-up),
    // the character's scale, the state's choice and this step's.
    float GetBaseSpeed() const { return m_baseSpeed; }
    float GetSpeedFactor() const { return m_speedFactor; }
    float GetMoveSpeed() const { return m_moveSpeed; }
    float GetStepSpeed() const { return m_stepSpeed; }

protected:
    // The flags, counters, movement members and per-state scratch back to
    // their start values.
    void ClearMembers();
    // Per-state values every state change resets.
    void ClearStateScratch();
    // The bits of how much of the requested move (its squared length) was
    // made, `stillValue` for no request; then the model at the position.
    void MarkAchievedMove(float requested, bool stillValue);
    // Drops the loaded model so a rebuild starts empty.
    void DropModelData();
    void FindBones();

private:
    // The parts of the move; each may clear parts of `move` and the
    // velocity.
    void SweepPlayerSphere(Eigen::Vector3f& move);
    void TestPlacedObjects(int32_t mapId, Eigen::Vector3f& move);
    void TestWalkGrid(int32_t mapId, Eigen::Vector3f& move);
    void SlideOnFarmField(Eigen::Vector3f& move);

protected:

    int32_t m_code = 0;
    int32_t m_modelCode = 0;
    int32_t m_key = kUnboundKey;
    int32_t m_charaId = 0;
    uint8_t m_hidden = 0;
    int32_t m_kind = 0;
    uint8_t m_eventFlag = 0;
    float m_footPhase = 0.0f;
    int32_t m_footContactRow = 1;
    float m_footContactPhase = 0.0f;
    uint8_t m_isRidden = 0;
    CCommander* m_commander = nullptr;
    int32_t m_commandBits = 0;
    uint8_t m_isPlayerControlled = 0;
    uint32_t m_stateBits[2] = {0, 0};
    CharaVector m_position;
    Eigen::Vector3f m_drawOffset = Eigen::Vector3f::Zero();
    CharaVector m_prevPosition;
    std::array<float, 4> m_orientation{0.0f, 0.0f, 0.0f, 1.0f};
    std::array<float, 4> m_spawnOrientation{0.0f, 0.0f, 0.0f, 1.0f};
    Scale m_scale;
    int16_t m_stuckFramesX = 0;
    int16_t m_stuckFramesZ = 0;
    Eigen::Vector3f m_hopTarget = Eigen::Vector3f::Zero();
    Eigen::Vector3f m_hopPoint = Eigen::Vector3f::Zero();
    uint8_t m_hasTarget = 0;
    Eigen::Vector3f m_targetPosition = Eigen::Vector3f::Zero();
    uint8_t m_turnToTarget = 0;
    float m_targetYaw = 0.0f;
    uint8_t m_yawReleased = 0;
    uint8_t m_turnStopped = 0;
    pel::CBone* m_leftWeaponBone = nullptr;
    pel::CBone* m_rightWeaponBone = nullptr;
    pel::CBone* m_leftHandBone = nullptr;
    pel::CBone* m_rightHandBone = nullptr;
    pel::CBone* m_headBone = nullptr;
    pel::CBone* m_pelvisBone = nullptr;
    pel::CBone* m_leftFrontFoot = nullptr;
    pel::CBone* m_rightFrontFoot = nullptr;
    pel::CBone* m_leftBackFoot = nullptr;
    pel::CBone* m_rightBackFoot = nullptr;
    int32_t m_stateTimer = 0;
    Eigen::Vector3f m_velocity = Eigen::Vector3f::Zero();
    Eigen::Vector3f m_groundNormal = Eigen::Vector3f::UnitY();
    Eigen::Vector3f m_groundPoint = Eigen::Vector3f::Zero();
    Eigen::Vector3f m_push = Eigen::Vector3f::Zero();
    Eigen::Vector3f m_statePoint = Eigen::Vector3f::Zero();
    float m_collisionRadius = 5.0f;
    float m_radiusFactor = 0.8f;
    float m_secondRadius = 5.0f;
    float m_probeHeight = 15.0f;
    uint32_t m_moveMask = 0x3E0800;
    uint8_t m_groundDone = 0;
    int32_t m_groundAttribute = 0;
    CHit* m_groundHit = nullptr;
    int32_t m_airFrames = 0;
    int32_t m_stateStep = 0;
    int64_t m_stateValues[2] = {0, 0};
    Eigen::Vector4f m_color = Eigen::Vector4f::Ones();
    Eigen::Matrix4f m_matrixA = Eigen::Matrix4f::Identity();
    Eigen::Matrix4f m_matrixB = Eigen::Matrix4f::Identity();
    int32_t m_stateHoldFrames = 0;
    std::array<uint8_t, kStateWorkSize> m_stateWork{};
    StateFn m_stateFn = nullptr;
    StateFn m_prevStateFn = nullptr;
    StateFn m_prevPrevStateFn = nullptr;
    StateFn m_savedStateFn = nullptr;
    int32_t m_talkSpeakerId = 0;
    uint8_t m_talkStarted = 0;
    uint8_t m_paused = 0;
    // Where a tool hangs: on the "Item" node, else on the left or right hand.
    uint8_t m_toolOnItemNode = 0;
    uint8_t m_toolInLeftHand = 0;

    int32_t m_condition = 0;
    uint8_t m_targeted = 0;
    CharaVector m_startPosition;

    float m_baseSpeed = 2.0f / 3.0f;
    float m_speedFactor = 0.0f;
    float m_moveSpeed = 0.0f;
    float m_stepSpeed = 0.0f;
    // A jump between two points and its step a frame.
    Eigen::Vector3f m_jumpStart = Eigen::Vector3f::Zero();
    Eigen::Vector3f m_jumpEnd = Eigen::Vector3f::Zero();
    Eigen::Vector3f m_jumpStep = Eigen::Vector3f::Zero();
    float m_lastFootFrame = 0.0f;
};

// A map manager runs one of the farm maps (ids below 10).
bool IsMapIdUnderTen();

// The model key of a character code 1..87 (the roster's name without its
// variant and placeholder rules); null for any other code.
const char* GetCharaModelKey(int32_t code);
// The key with its terminator into `out` when both fit; nothing otherwise.
void CopyCharaModelKey(int32_t code, char* out, size_t size);

// The yaw of a map direction code: pi up, -pi/2 left, pi/2 right, else 0.
float DirectionAngle(int32_t direction);
// The direction bit of a yaw: 2 within 45 degrees of 0, 8 (positive) or 4
// (negative) within 135, else 1.
int32_t AngleToDirectionBits(float yaw);
// Eight sectors of 45 degrees centred on the axes: 2, 10, 8, 9, 1 turning
// positive, 6, 4, 5 negative.
int32_t AngleToDirectionBits8(float yaw);
// 1 pi, 4 -pi/2, 8 pi/2, else 0.
float DirectionBitsToAngle(int32_t bits);
// 0 within 45 degrees of 0, 3 (positive) or 2 (negative) within 135, else 1.
int32_t AngleToDirectionCode(float yaw);
// The direction code of a direction bit: 1 for 1, 2 for 4, 3 for 8, else 0.
int32_t DirectionCode(int32_t bits);
// A tool pattern's offset turned for a facing.
CellOffset RotateCellOffset(CellOffset offset, int32_t bits);
// Into [-pi, pi]; halves round away from zero.
float WrapAngle(float a);
// The signed shortest turn from a to b.
float AngleDelta(float a, float b);
