#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <Eigen/Core>

#include "game/chara/ccharabase.h"
#include "game/chara/services/records.h"
#include "game/chara/services/types.h"

class CLiftModel;
class CharaHud;
class CharaRucksack;
struct ToolCharge;
struct ToolKind;
struct ToolMotionRow;
enum class ToolSwing : int32_t;

namespace pel {
class CCrossCThreadSync;
class CMaterial;
class CTPeater;
namespace geom {
class Transform;
}
} // namespace pel

namespace FARMMAIN {
struct ItemRecord;
struct RucksackSlot;
} // namespace FARMMAIN

// The 3-D twin of the player's map object. It runs one of two state
// machines a frame (its own, or the action an event asked for), writes its
// map cell and facing back into the map object, and keeps a dressed body
// model in step with itself: the player's own model is never drawn, the
// body and what hangs on it are.
class CPlayer : public CCharaBase {
public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    // State bits.
    static constexpr int kBitWalking = 1;
    static constexpr int kBitRunning = 2;
    static constexpr int kBitCarrying = 4;
    static constexpr int kBitFieldSlide = 8;
    static constexpr int kBitEventEnd = 9;
    static constexpr int kBitSpecialPose = 9;
    static constexpr int kBitItemUse = 11;
    static constexpr int kBitSlowWalk = 12;
    static constexpr int kBitRunHeld = 13;
    static constexpr int kBitToolInUse = 14;
    static constexpr int kBitRiding = 37;
    static constexpr int kBitPushing = 38;
    static constexpr int kBitPushWalk = 40;
    static constexpr int kBitActionProbe = 41;
    static constexpr int kBitFrontPointValid = 42;

    static constexpr int32_t kNoTool = 103;
    static constexpr int32_t kNoItem = 421;
    static constexpr int32_t kNoDirection = 4;
    static constexpr int32_t kHorseKey = 58;
    static constexpr int32_t kConditionFirst = 36;
    static constexpr int32_t kConditionLast = 42;
    // The script the player's condition starts, and the variable that tells
    // it which condition.
    static constexpr int32_t kConditionScript = 1012;
    static constexpr uint32_t kConditionVariable = 17;
    // What HandleActionInput answers.
    enum : uint32_t {
        kActionNone = 0,
        kActionTaken = 1,
        kActionThrow = 5,
        kActionGround = 7,
        kActionPutDown = 10,
    };
    // The game buttons the player reads.
    enum Button : int {
        kButtonPrevTool = 1,
        kButtonNextTool = 2,
        kButtonCall = 3,
        kButtonAction = 7,
        kButtonStow = 8,
        kButtonTool = 9,
        kButtonFacingLock = 10,
        kButtonRun = 11,
    };
    // The motions by name, in the order that gives their indices.
    static constexpr size_t kMotionCount = 141;
    static const std::array<std::string_view, kMotionCount> kMotionNames;
    enum Motion : int32_t {
        kMotionStand = 0,
        kMotionWalk = 1,
        kMotionRun = 2,
        kMotionCarryStand = 17,
        kMotionCarryWalk = 18,
        kMotionCarryRun = 19,
        kMotionPushWalk = 26,
        kMotionRideStand = 116,
        kMotionRideWalk = 117,
        kMotionRideRun = 118,
    };

    // A tool model hung on the body.
    struct ToolModelEntry {
        int32_t toolId = kNoTool;
        std::unique_ptr<CAppModel> model;
        pel::geom::Transform* root = nullptr;
    };
    // A model of an item in the hands.
    struct HeldItemModelEntry {
        int32_t itemId = kNoItem;
        uint8_t followsItemNode = 0;
        std::unique_ptr<CLiftModel> model;
    };
    // The fishing line's float: where it flies from and to, and its phase
    // (0 set up the cast, 1 flying out, 2 floating, 3 bite, 4 set up the
    // reel, 5 flying back, 6 hidden).
    struct FishingLine {
        std::unique_ptr<CAppModel> model;
        Eigen::Vector3f start = Eigen::Vector3f::Zero();
        Eigen::Vector3f landing = Eigen::Vector3f::Zero();
        Eigen::Vector3f current = Eigen::Vector3f::Zero();
        Eigen::Vector3f step = Eigen::Vector3f::Zero();
        Eigen::Vector3f reelEnd = Eigen::Vector3f::Zero();
        Eigen::Vector3f tilt = Eigen::Vector3f::Zero();
        float inverseFrames = 0.0f;
        float arcHeight = 0.0f;
        int16_t phase = 0;
        int16_t flightFrames = 30;
        float timer = 0.0f;
        uint8_t onWater = 0;
        uint8_t unused = 0;
        uint8_t rare = 0;
    };

    // The states, run once a frame.
    using StateFunction = void (CPlayer::*)();

    // Without a model: the start values, idle, no motions and no body
    // (tests and the classes built on the player use it).
    CPlayer();
    // The manager's player: motions, body, what the rucksack holds.
    CPlayer(int32_t code, int32_t variant, const CharaSpawn* spawn, int32_t charaId);
    ~CPlayer() override;
    // The charge effects live in the common effect manager and their sound
    // in the mixer: they go on the giving thread, not with the player.
    void PrepareForHandOver() override;

    using CCharaBase::ChangeState;
    using CCharaBase::RequestAction;

    // Overridden slots.
    pel::CMaterial* GetMaterial(size_t index) const override;
    void DrawShadowCaster(pel::CContext& context, const Eigen::Matrix4f& viewProjection, const Eigen::Matrix4f& view,
                          bool drawAll) override;
    // The alpha-masked depth draw of the body.
    virtual void DrawMasked(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                            const Eigen::Matrix4f& view);
    void DrawSilhouette(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                        const Eigen::Matrix4f& view) override;
    void SetMotionFrame(float frame) override;
    bool ExecState() override;
    void PreUpdate() override;
    void Update(float dt) override;
    void UpdateKeepOrientation(float dt) override;
    bool UpdateFootEffects() override;
    bool IsEventBusy() const override;
    void DrawWithLightParams(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                             const Eigen::Matrix4f& view) override;
    void DrawHeldModels(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                        const Eigen::Matrix4f& view) override;
    // Indoors the body draws as it does in the lit pass.
    void DrawUnshadowed(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                        const Eigen::Matrix4f& view) override;
    // The action code the player object hands over while it is busy.
    void SetActionCode(int32_t code) override { m_activeToolId = code; }
    bool IsPlayer() const override { return true; }
    void SetPosition(const CharaVector& position) override;
    bool CanAct() const override;
    void DefaultState() override {}
    bool IsIdle() const override { return m_playerState == &CPlayer::IdleState; }
    bool IsWalking() const override { return m_playerState == &CPlayer::WalkState; }
    bool IsRunning() const override { return m_playerState == &CPlayer::RunningState; }
    bool IsTalking() const override { return m_playerState == &CPlayer::TalkFaceState; }
    // The free-moving states and the move with its pushing and front point.
    void IdleState() override;
    void WalkState() override;
    void RunningState() override;
    void MoveAndCollide() override;
    // The push counters of the move step, and their reset.
    void UpdatePush();
    void ResetPush();
    // The work the three free-moving states keep in the state work area.
    struct MoveWork {
        int32_t idleFrames = 0;
        int16_t stateFrames = 0;
        float stickYaw = 0.0f;
    };
    MoveWork GetMoveWork() const;
    void SetMoveWork(const MoveWork& work);
    float GetRunMotionSpeed() const { return m_runMotionSpeed; }
    int32_t GetInputDir() const { return m_inputDir; }
    int32_t GetMoveDir() const { return m_moveDir; }
    int32_t GetPushedDir() const { return m_pushedDir; }
    int32_t GetPushFramesX() const { return m_pushFramesX; }
    int32_t GetPushFramesZ() const { return m_pushFramesZ; }
    // The player's own talk: the event move with this as its action.
    bool StartTalk(const CCharaBase* speaker) override;
    void TalkFaceState() override;

    // The four slots the player adds.
    virtual void DrawAttachments(pel::CContext& context, const Eigen::Matrix4f& viewProjection);
    virtual bool IsFishing() const { return m_playerState == &CPlayer::FishingState; }
    // Shifts the history, clears the work area; a ridden horse follows into
    // idle, walk or run.
    virtual void ChangePlayerState(StateFunction state);
    // The event action, its counters cleared.
    virtual void RequestAction(StateFunction action);

    // The player's own state function: playerState.
    StateFunction GetStateFunction() const { return m_playerState; }
    void SetStateFunction(StateFunction state) { m_playerState = state; }
    StateFunction GetPrevStateFunction() const { return m_prevPlayerState; }
    StateFunction GetPrevPrevStateFunction() const { return m_prevPrevPlayerState; }
    StateFunction GetEventAction() const { return m_eventAction; }
    // A script waiting for the player's action may go on.
    bool IsInEventStandby() const { return m_eventAction == &CPlayer::EventMoveAction; }

    // The default event action: walks to the target the map object sets,
    // stands when there is none, turns to a target yaw.
    void EventMoveAction();
    // The states and actions later work fills; here they do the least.
    // The item eaten on the spot: motion 27 with its sounds, the turn to
    // yaw 0 and back.
    void EatOnTheSpotAction();
    void TravelItemAction();
    // Walks to the bell, rings it and lets the animals answer.
    void BellAction();
    void EventEatAction();
    // The rod: charge, cast, wait, strike, reel in and the catch.
    void FishingState();
    // Puts the carried milk or wool into a maker and holds up its product.
    void MakerState();
    // Walks the pushed object along while the stick keeps its direction.
    void PushState();
    // The hop over a field edge, and the rest after a long idle time.
    void JumpState();
    void RestState();
    // The generic event motions: `eventMotion` once (shown item again
    // after 31..36), looping, or once and back to the event move.
    void EventMotionAction();
    void EventLoopMotionAction();
    void EventMotionOnceAction();
    // `eventMotion` once, with sound 0x40087 at nine tenths of it.
    void EventMotionSoundAction();
    // The tool swings of cut scenes: each plays its tool's motion with its
    // effects and sounds and hands back to the event move; none changes
    // the field.
    void EventHammerAction();
    void EventSickleAction();
    void EventHoeAction();
    void EventAxeAction();
    void EventWateringAction();
    // The jump onto the bed, the lying down and the doze.
    void GoToBedAction();
    void UpdateFishingLine(float dt);

    // Motions, on the player and then on the body.
    void PlayMotionEx(int32_t motion, bool loop, float blendSeconds);
    void SetMotionSpeed(float speed);
    // Nothing when the motion already plays.
    virtual void PlayMotionSynced(int32_t motion, float blend);
    // Riding, carrying or plain; played only when it is not the current one.
    void PlayIdleMotion(float blend);
    void PlayWalkMotion();
    void PlayRunMotion();

    // State entries.
    void BackToIdle();
    void BackToWalk();
    void EnterRunState();
    void EnterPushState();
    // The default event move; true.
    bool StartEventMove();
    // Bit 4, and the map object shows the carried item (or there is none to
    // ask).
    bool IsCarryingShown() const;
    // Neither an event nor a machine's work holds the player.
    bool IsOutOfEvent() const;
    // Back to standing idle with empty hands and no rucksack selection.
    virtual void ResetToIdle();
    // Empty hands; the rucksack selection stays.
    virtual void ClearHeldItem();
    // Empty hands and no rucksack selection.
    virtual void ClearHeldItemAndSelection();
    // The map id, cell and facing into the player's map object.
    void SyncMapObject();

    // What a button press means here and now; one of the kAction codes.
    // The idle, walk, run and push states call it once a frame.
    uint32_t HandleActionInput();
    // A condition of 36..42 empties the hands and queues its script.
    bool TakePendingForcedEvent();
    // The player map object's condition, acknowledged there, when it is
    // one of 36..42.
    void TakeMapObjectCondition();
    bool IsExhausted() const { return m_condition == kConditionLast; }
    // The one-time goal scripts of the two mine groups.
    bool CheckAreaGroupGoals();
    // Button 7 at a character ahead: a talk, or the grown horse's mount.
    bool TryTalk();
    // The nearest shown character around the probe point; marks it.
    CCharaBase* FindFacingCharacter();
    // The same, or null when the player's map object does not talk now.
    CCharaBase* FindTalkTarget();
    // Waits until the event script a ground attribute queued has run.
    void MessageWaitState();
    // The action guide in step with what button 7 would do now.
    virtual void UpdateActionGuide();
    // The later work's candidates; here none acts.
    // Button 8 on the horse: the landing spot, or notice 7; never ends the
    // dispatch.
    virtual bool TryDismountHorse();
    virtual bool TryThrow();
    virtual bool TryPickUp();
    // The step and action attributes of the ground; true when one acted.
    virtual bool CheckGroundAttribute();
    virtual bool TryPutDown();
    virtual void HandleItemBarRequest();
    // From the ground onto the horse with the mount motion.
    virtual void StartMountHorse();

    // The tool button: eat the carried item or enter the equipped tool's
    // state. True when the dispatch ends here.
    bool UseTool();
    // The previous and next buttons, or the equipment panel's taps.
    bool TrySwitchTool();
    // Shows a skill level the axe or the rod has earned.
    bool TryShowToolResult();
    bool IsGradeFiveToolEquipped() const;
    // The farm tile at the point is untilled soil with nothing on it.
    bool IsFrontCellSoil(const Eigen::Vector3f& point) const;
    // Skill index 0 sickle, 1 hoe, 2 axe, 3 hammer, 4 can, 5 rod: one due
    // level granted, never with a grade-5 tool in hand.
    bool GrantPendingSkillLevel(int32_t skill);
    // The frame on the ground over the cells the next tool use works.
    void UpdateTargetCursor();
    // Charge level 1..6: its sound and effect; null for other levels.
    pel::CTPeater* ShowChargeLevel(int32_t level);
    // The charge effects follow the model's first node.
    void UpdateChargeEffects();
    // The release effect for level 1 or more; the charge display ends.
    pel::CTPeater* ShowChargeBurst(int32_t level);
    void ClearChargeEffects();
    // An effect on the farm cell of the point (a mine cell with the flag).
    pel::CTPeater* SpawnCellEffect(const Eigen::Vector3f& point, const char* name, bool mine);
    // An effect at the point's farm cell, drawn toward the camera.
    pel::CTPeater* SpawnToolEffect(const Eigen::Vector3f& point, const char* name);
    const std::vector<pel::CTPeater*>& GetChargeEffects() const { return m_chargeEffects; }
    bool IsChargeSoundOn() const { return m_chargeSoundOn != 0; }
    int32_t GetPendingToolId() const { return m_pendingToolId; }
    int32_t GetSeedItemId() const { return m_seedItemId; }
    bool IsSkillLevelPending() const { return m_skillLevelPending != 0; }
    void SetSkillLevelPending(bool on) { m_skillLevelPending = on ? 1 : 0; }

    // The states the tool button, the tool switch and the put-away enter.
    // Later work fills those that still go back to idle at once.
    // Charges and cuts grass in rings around the player; the top levels
    // end in a spin slash.
    void SickleState();
    // Charges while the tool button is held, swings on its release and
    // tills the level's pattern (a mine floor: digs the target).
    void HoeState();
    // Charges and chops one cell, the best grades' full charge the whole
    // map behind a fade.
    void AxeState();
    // Charges and strikes rock: one cell, the 9 x 9 pattern at the top
    // levels, the whole map at the best grade's full charge.
    void HammerState();
    // Water ahead: the refill motion, and the can filled at its end.
    void RefillCanState();
    // Charges and pours the level's pattern row by row until the water the
    // can held runs out.
    void WateringState();
    // The hand tools on the animal in front: an insemination item, the
    // brush, the milker, the clippers.
    void AnimalItemState();
    void BrushState();
    void MilkerState();
    void ClippersState();
    // The seed bag over the 3 x 3 cells around (item 75: the cell ahead).
    void SowState();
    // The call-out tool: the barn and the coop answer a bell.
    void CallOutState();
    // The talk tools at the character in front, the show tools held up.
    void TalkToolState();
    void ShowToolState();
    // The call (game button 3): pets, the horse and townspeople hear it.
    void CallState();
    // Holds up a found tool or a new skill level while its notice shows.
    void ToolResultState();
    void EatHeldItemState();
    // Holding up a newly equipped tool, and turning back to the saved yaw.
    void BeginToolSwitchState();
    void ToolSwitchState();
    void EndToolSwitchState();
    void PutAwayState();

    // The body.
    void SetupBodyModel(int32_t code, int32_t variant);
    // The head, body and eye textures of a character model.
    static void ApplyPartMaterial(CCharaBase* model, int32_t variant, int32_t costume, int32_t colour);
    void RefreshCostume();
    struct PartTextureNames {
        std::string head;
        std::string body;
        std::string eye;
    };
    static PartTextureNames BuildPartTextureNames(int32_t modelCode, int32_t variant, int32_t costume,
                                                  int32_t colour);
    // The names of a costume (variant) in a colour for a body type,
    // without the cast's variant override.
    static PartTextureNames CostumeTextureNames(int32_t modelCode, int32_t variant, int32_t costume, int32_t colour);
    // Each material that exists gets the named texture when the cache
    // really holds it; the others keep theirs.
    static void SetPartTextures(pel::CMaterial* head, pel::CMaterial* body, pel::CMaterial* eye,
                                const PartTextureNames& names);
    // The body's second eye layer; n other than 0 shows it.
    void SetExpressionVariant(int32_t n) override;
    // Replaces the tool models by the tool's; answers the tool id.
    int32_t AttachToolModel(int32_t toolId);
    void DetachToolModels();
    // Replaces the held-item models by the item's; null for none.
    HeldItemModelEntry* ShowHeldItemModel(int32_t itemId, uint8_t slotFlag, bool hidden);
    void ClearHeldItemModels();
    // The common item model n ("it_common_%03d_00") in the hands; false
    // without an item node.
    virtual bool SetHeldItemModel(int32_t item);
    bool AttachLiftModel(const std::string& name);
    bool DetachLiftModel();
    void ReleaseFishingLine();
    // A named effect tinted with the body's colour; null without a body.
    pel::CTPeater* SpawnTintedEffect(const char* name, const Eigen::Vector3f& position,
                                     const Eigen::Vector3f& direction, float scale);
    pel::CTPeater* SpawnTintedEffectAt(const char* name, const Eigen::Vector3f& position,
                                       const Eigen::Vector3f& direction)
    {
        return SpawnTintedEffect(name, position, direction, 1.0f);
    }

    // Something is carried above the head (state bit 4).
    virtual bool IsCarrying() const { return TestStateBit(kBitCarrying); }
    // An action is under way; most requests are ignored then. The town
    // map marks the player busy when it travels.
    virtual bool IsBusy() const { return m_busy != 0; }
    void SetBusy(bool on) { m_busy = on ? 1 : 0; }
    virtual void SetStateBit(int bit) { CCharaBase::SetStateBit(bit); }
    virtual void ClearStateBit(int bit) { CCharaBase::ClearStateBit(bit); }
    virtual bool HasStateBit(int bit) const { return TestStateBit(bit); }
    // Paused and idle, the eat-on-the-spot action with sound variant 0 or
    // 1; its frames one by one (true once it is done). Also called
    // StartHeldAction and StepHeldAction.
    virtual void StartEatOnTheSpot(int32_t variant);
    bool StepEatOnTheSpot(int32_t variant);
    // The put-down state.
    virtual void StartPutDown();
    // On the horse's twin at once.
    virtual void MountHorse();
    // The stage the player was put on by an event.
    virtual void SetMapGroup(int32_t stageId) { m_mapGroup = stageId; }
    int32_t GetMapGroupId() const { return m_mapGroup; }
    // Off the horse at once, where the rules put it back: riding ends, the
    // player stands idle on foot.
    virtual void DismountNow();
    // The item in hand and the eating motions.
    virtual void StartEventEat(int32_t item);
    // Bed, event eating, travel and the bath pose.
    // The town map has changed the map: the fade-in after a travel, else
    // the tool raised first.
    void StartArrival();
    void ArriveAction();
    // Both travel raises start from empty hands, facing where they stood,
    // with the raise motion.
    void EmptyHandsForTheRaise(CharaRucksack& rucksack, CharaHud& hud);
    void BeginTheRaise(CharaRucksack& rucksack, CharaHud& hud);
    bool IsTravelActionRunning() const;
    // The bath body, lower and in its loop; and dressed again.
    void BeginBathPose() override;
    void EndBathPose() override;

    // False while the player or its body is being built.
    virtual bool IsReady() const { return m_ready != 0; }
    // The nodes of the farm's background model at which the player rings
    // bell 0 or 1.
    static constexpr std::array<const char*, 2> kBellNodes = {"joint_farm_bell_1_1", "joint_farm_bell_2_1"};
    // Paused, walks to the bell's node and rings it. Callers pass 0 or 1.
    virtual void StartBellAction(int32_t bell);

    // The field-cell actions: one cell through the map manager, with the
    // chips, popped items and sounds of its answer. The strike and the chop
    // are true when something gave; the mine's when the floor reacted.
    virtual bool StrikeRockCell(int32_t mapId, const Eigen::Vector3f& point, int32_t toolLevel);
    virtual bool ChopWoodCell(int32_t mapId, const Eigen::Vector3f& point, int32_t toolLevel);
    // True when grass or fodder was cut.
    bool CutGrassAt(const Eigen::Vector3f& point);
    // Every farm cell on the farm, else the map manager's whole map on the
    // maps below 10; true when anything was hit.
    bool ChopWholeMap(int32_t mapId, int32_t toolLevel);
    bool StrikeWholeMap(int32_t mapId, int32_t toolLevel);
    bool MineDig(int32_t mapId, const Eigen::Vector3f& point);
    bool MineBreakRock(int32_t mapId, const Eigen::Vector3f& point);
    // What a mine find code (2..44) gives.
    void HandleMineFind(int32_t code, const Eigen::Vector3f& point);
    // On the farm: a tile of soil 0..2 that no large piece holds.
    bool IsWorkableFarmCell(const Eigen::Vector3f& point) const;
    // The animal ahead's map object, 116 for none.
    int32_t GetFacingAnimalKey();
    // On the farm: the nearest field prop a swing along the yaw reaches.
    void SwingAtFieldObjects(int32_t kind);
    bool IsToolFoundPending() const { return m_toolFoundPending != 0; }
    const Eigen::Vector3f& GetTargetPoint() const { return m_targetPoint; }
    CellOffset GetTargetCell() const { return m_targetCell; }
    // Running either of the day-end states.
    virtual bool IsInDayEndState() const;

    // What the field phase asks of the player: controlled and idle,
    // walking or running.
    virtual bool IsFreeToMove() const { return IsPlayerControlled() && (IsIdle() || IsWalking() || IsRunning()); }
    // The same, the three states asked first.
    bool IsInFreeState() const { return (IsIdle() || IsWalking() || IsRunning()) && IsPlayerControlled(); }
    virtual bool IsControllable() const { return IsPlayerControlled(); }
    // Where the area checks probe while riding: the front point.
    virtual CharaVector GetRidingProbePoint() const
    {
        return {m_frontPoint.x(), m_frontPoint.y(), m_frontPoint.z(), 1.0f};
    }
    // Drops the pending walk, run and turn requests.
    virtual void ClearMoveRequests();
    // The world position of the head node; false without one.
    virtual bool GetHeadPosition(Eigen::Vector3f& out) const;

    // Inspection.
    CCharaBase* GetBodyModel() const { return m_bodyModel.get(); }
    pel::geom::Transform* GetItemNode() const { return m_itemNode; }
    pel::geom::Transform* GetShowerPoint() const { return m_showerPoint; }
    const std::vector<std::unique_ptr<ToolModelEntry>>& GetToolModels() const { return m_toolModels; }
    const std::vector<std::unique_ptr<HeldItemModelEntry>>& GetHeldItemModels() const { return m_heldItemModels; }
    const ToolModelEntry* GetItemNodeTool() const { return m_itemNodeTool; }
    CLiftModel* GetLiftModel() const { return m_liftModel.get(); }
    int32_t GetHeldItemId() const { return m_heldItemId; }
    uint8_t GetHeldItemFlag() const { return m_heldItemFlag; }
    int32_t GetActiveToolId() const { return m_activeToolId; }
    int16_t GetEventMotion() const { return m_eventMotion; }
    void SetEventMotion(int16_t motion) { m_eventMotion = motion; }
    bool WasEventMode() const { return m_wasEventMode != 0; }
    const Eigen::Vector3f& GetFrontPoint() const { return m_frontPoint; }
    bool IsToolOnItemNode() const { return m_toolOnItemNode != 0; }
    bool IsToolInLeftHand() const { return m_toolInLeftHand != 0; }
    int32_t GetHeldCommonModel() const { return m_heldCommonModel; }

    // The item states: between the field, the hands and the rucksack.
    void PickUpState();
    void PutDownState();
    void ShipItemState();
    void HandOverItemState();
    void TakeOutState();
    void ReceiveItemState();
    void ReceiveHeldItemState();
    // One frame each: the hands emptied, or the remembered slot held.
    void StowHeldItemNow();
    void HoldRememberedItemNow();
    // Empty hands, no rucksack selection, an empty hands slot.
    void ClearCarriedItem();
    // The throw: its outcome ahead (0 none, 1 throw, 2 offering, 4 egg into
    // the incubator), the script its landing starts (0 none), the state.
    int32_t CanThrow() const;
    int32_t GetThrowLanding(const Eigen::Vector3f& point, int32_t& outcome, int32_t item) const;
    void ThrowAction();
    // Where a thrown egg lands in the incubator area.
    static Eigen::Vector3f EggDropPoint(const Eigen::Vector3f& landed);
    void AfterEatMoodState();
    // A bought item (model -1) or common model in the hands.
    void TakeItemInHands(int32_t item, int32_t model);
    void SaveCarryForScript();
    void SetToolBitForScript(bool on);
    bool WasCarryingForScript() const { return m_wasCarrying != 0; }
    // The received item held up: its flag, the hands slot, the model,
    // the item bar's cursor, motion 15 and its sound.
    void HoldUpReceivedItem();

    // The action requests the player answers (the others keep the base's).
    void ActionRequest1() override;
    void ActionRequest2() override;
    void ActionRequest3() override;
    void ActionRequest4() override;
    void ActionRequest5() override;
    void ActionRequest6() override;
    void ActionRequest7() override;
    void ActionRequest8() override;
    void ActionRequest9() override;
    void ActionRequest12() override;
    void ActionRequest13() override;
    void ActionRequest18() override;
    void ActionRequest19() override;
    void ActionRequest20() override;
    void ActionRequest23() override;
    void ActionRequest24() override;
    void ActionRequest25() override;
    void ActionRequest26() override;
    void ActionRequest27() override;
    void ActionRequest28() override;
    void ActionRequest29() override;
    void ActionRequest30() override;
    void ActionRequest31() override;
    void ActionRequest32() override;
    void ActionRequest33() override;
    void ActionRequest34() override;
    void ActionRequest35() override;
    void ActionRequest36() override;
    void ActionRequest37() override;
    void ActionRequest46() override;
    void ActionRequest47() override;
    void ActionRequest48() override;
    // The short requests of screens and scripts: one carried item handed
    // over, carrying ended at once, the remembered slot held at once.
    virtual void RequestHandOver();
    virtual void RequestStowHeldItem();
    virtual void HoldRememberedItem();
    // What map objects hand the player. The slot's item into the hands
    // (unless a carried item shows and force is off); one piece into the
    // rucksack; a stack into the rucksack and held up; a stack into the
    // rucksack and straight into the hands (false, nothing changed, when
    // the rucksack cannot take it all). A carried item blocks the last
    // three.
    virtual bool HoldSlotItem(const CharaServiceTypes::ItemStack& slot, bool force);
    virtual bool StoreItemInRucksack(int32_t item);
    virtual bool PickUpStack(const CharaServiceTypes::ItemStack& stack);
    virtual bool TakeStackInHands(const CharaServiceTypes::ItemStack& stack);
    float GetHeightOffset() const { return m_drawOffset.y(); }

    // The point 20 ahead is free and its area value is 9 (water).
    bool CanReachWaterAhead();
    // Walks toward the target; true on arrival within the distance.
    bool WalkToPoint(const Eigen::Vector3f& target, float arrival);
    const std::array<int16_t, 3>& GetFeedTarget() const { return m_feedTarget; }
    // The barn and coop work with the carried item.
    void FillFeedPlaceState();
    void StoreFodderState();
    void StoreChickenFeedState();
    void TakeFodderState();
    void TakeChickenFeedState();
    void FeedCropToStoreState();
    // The attribute that chose the maker, into the maker's work.
    void StartMakerState(int32_t attribute);
    // A taken or made item in the hands (flag 0) with its model.
    void HoldTakenItem(int32_t item);

    // Riding: the move masks on the horse and on foot, the glide onto it,
    // the dismount toward a landing point and the landing tests.
    static constexpr uint32_t kRidingMoveMask = 0x3E1800;
    static constexpr uint32_t kFootMoveMask = 0x3E0800;
    void MountHorseAction();
    void DismountAction();
    void StartDismount(const Eigen::Vector3f& point);
    bool IsLandingSpotClear(const Eigen::Vector3f& point) const;
    bool IsLandingCellFree(const Eigen::Vector3f& point) const;
    uint32_t GetMoveMask() const { return m_moveMask; }

    // Fishing: the float's flight (`rare` is set on a rare cast), the area
    // value 0..7 of the water at a point of a map (8 for none), the reel in.
    void CreateFishingLine(const Eigen::Vector3f& start, const Eigen::Vector3f& landing, const Eigen::Vector3f& tilt,
                           float arcHeight, uint8_t& rare);
    int32_t GetAreaValueAt(int32_t mapId, const Eigen::Vector3f& point) const;
    void StartReelIn();
    const FishingLine* GetFishingLine() const { return m_fishingLine.get(); }
    const CharaRecords::FishingCatch& GetFishingCatch() const { return m_fishCatch; }

protected:
    // Event mode: the map manager's event flag, or paused.
    bool IsEventMode() const;
    // Neither airborne nor riding, paused nor in an event.
    bool CanUseTools() const;
    void StopChargeSound();
    // Facing locked: the target and the commander's yaw are the yaw now.
    void LockFacing();
    // Seeds 52..80 but 75.
    static bool IsAreaSeed(int32_t tool) { return tool >= 52 && tool <= 80 && tool != 75; }
    // The ridden horse runs unless it already does.
    void RunRiddenHorse();
    // The dispatch took the frame: the commander faces the player's yaw.
    bool DispatchTookFrame();
    // Construction step 1, shared by both constructors.
    void InitFields();
    // Bone links and the "Item" node from the body.
    void LinkBodyBones();
    // Tools, held items and the lift model off the body's bones, and back
    // on those of a new body.
    void UnhookFromBody();
    void RehangOnBody();
    // The player's motion, speed and frame onto the body.
    void MirrorMotionToBody();
    // Where a tool's root hangs.
    pel::geom::Transform* ToolParentNode() const;
    bool HitWholeMap(int32_t mapId, int32_t toolLevel, bool strike);
    // The charged tools' aim at a level: the yaw (unless the facing is
    // held), the facing bits, `targetPoint` and `targetCell`.
    int32_t AimTool(int32_t level);
    bool WorkMineCell(int32_t mapId, const Eigen::Vector3f& point, bool dig);
    // Step 0 of an event swing: the tool model and the motion, once.
    void StartEventSwing(int32_t tool, int32_t motion, float speed);
    // The end of an event swing: the event move, the stand (or the idle
    // motion), no tool.
    void EndEventSwing(bool idleMotion);
    // The world position of a body node plus `reach` along the yaw; the
    // player's position stands in for a missing node.
    Eigen::Vector3f BodyNodeAhead(const char* node, float reach) const;
    // The charged tools' shared steps. A frame's start: the cancel (false
    // when it left the state), the release latch, the own cell, the aim.
    bool BeginToolFrame(ToolCharge& charge);
    // Steps 0 to 3: set-up, start motion, holding, full charge; what to
    // swing on a release.
    ToolSwing StepToolCharge(ToolCharge& charge, const ToolKind& kind);
    // A frame's end: the charge timer and the charge effects.
    void EndToolFrame(ToolCharge& charge);
    // The level's stamina, the grade-5 column for a grade-5 tool.
    void SpendToolStamina(const ToolKind& kind, int32_t level);
    // A due skill level, then the tool result (true) or idle without the
    // tool.
    bool EndToolUse(const ToolKind& kind);
    // The long swing's trail, `reach` ahead of the right hand.
    pel::CTPeater* SpawnLongSwing(float reach);
    // The axe's and the hammer's swing until its work frame: the trail at
    // frame 3, then the rumble above level 0 and `workSound`; true there
    // but for a whole-map swing (step 5), which goes to the whole-map
    // steps and on to step 11.
    bool ReachToolWorkFrame(ToolCharge& charge, const ToolMotionRow& row, int32_t level, uint32_t workSound);
    // Whether `targetPoint` lies on a farm cell.
    bool TargetOnFarmCell() const;

    pel::CCrossCThreadSync* m_attachLock = nullptr;
    float m_reachDistance = 8.5f;
    Eigen::Vector3f m_frontPoint = Eigen::Vector3f::Zero();
    int32_t m_bgActionIndex = 0;
    std::vector<pel::CTPeater*> m_chargeEffects;
    std::vector<std::unique_ptr<ToolModelEntry>> m_toolModels;
    std::vector<std::unique_ptr<HeldItemModelEntry>> m_heldItemModels;
    ToolModelEntry* m_itemNodeTool = nullptr;
    uint32_t m_chargeSound = 0;
    uint8_t m_chargeSoundOn = 0;
    int32_t m_pendingToolId = kNoTool;
    int32_t m_activeToolId = kNoTool;
    int32_t m_heldItemId = kNoItem;
    uint8_t m_heldItemFlag = 0;
    uint8_t m_toolFoundPending = 0;
    uint8_t m_skillLevelPending = 0;
    std::unique_ptr<CLiftModel> m_liftModel;
    std::unique_ptr<CCharaBase> m_bodyModel;
    std::unique_ptr<FishingLine> m_fishingLine;
    int32_t m_seedItemId = 52;
    // The fishing state's catch.
    CharaRecords::FishingCatch m_fishCatch;
    pel::geom::Transform* m_itemNode = nullptr;
    pel::geom::Transform* m_showerPoint = nullptr;
    std::array<int16_t, 3> m_feedTarget{-1, -1, -1};
    float m_lastMotionFrame = 0.0f;
    uint8_t m_wasCarrying = 0;
    int32_t m_inputDir = kNoDirection;
    int32_t m_moveDir = 0;
    int32_t m_pushedDir = kNoDirection;
    int16_t m_pushFramesX = 0;
    int16_t m_pushFramesZ = 0;
    float m_runMotionSpeed = 0.0f;
    std::array<float, 4> m_savedRotation{0.0f, 0.0f, 0.0f, 1.0f};
    int32_t m_heldCommonModel = -1;
    StateFunction m_playerState = nullptr;
    StateFunction m_prevPlayerState = nullptr;
    StateFunction m_prevPrevPlayerState = nullptr;
    StateFunction m_eventAction = &CPlayer::EventMoveAction;
    int16_t m_eventMotion = 0;
    int16_t m_eventMoveFrames = 0;
    int16_t m_eventStandFrames = 0;
    int16_t m_eventCounter = 0;
    uint8_t m_eventRun = 0;
    uint8_t m_eventOnce = 0;
    uint8_t m_wasEventMode = 0;
    uint8_t m_ready = 0;
    // The event swings' effect that follows the can, and whether the
    // swing let go of its tool early.
    pel::CTPeater* m_eventEffect = nullptr;
    uint8_t m_eventToolDetached = 0;
    // The charged tools' target: the point ahead, its farm cell (kept
    // while the point is off the grid) and the player's own cell.
    Eigen::Vector3f m_targetPoint = Eigen::Vector3f::Zero();
    CellOffset m_targetCell;
    uint8_t m_targetCellValid = 0;
    CellOffset m_ownCell;

    // What the hand tools share: their ending, the refusal with its
    // notice, the item node shown between frames 16 and 27 of motion 12
    // (true on the frame it shows), the turn toward `targetPoint`, and the
    // animal's world point.
    void EndHandTool();
    void RefuseHandTool(int16_t& step, int32_t notice);
    // A frame's start: the turn toward `targetPoint` while `turn`, then
    // false through a refusal, whose end waits for its notice to close.
    bool BeginHandToolFrame(int16_t step, bool turn);
    // Step 0: the equipped tool's model on and `motion` played once.
    void StartHandToolMotion(int32_t motion);
    // The put-down sound and motion the barn and item states open with.
    void PlayPutDown();
    // The held item's models, id and rucksack selection let go of; the
    // carrying bit and the hands wait for the state's end.
    void ReleaseHeldItem();
    // Not carrying, empty hands, no rucksack selection, no held item model
    // and no tool.
    void PutAwayToolAndItem();
    // A frame's turn back toward the yaw saved before the item motion;
    // true once within 0.1 of it, the yaw then set to it.
    bool TurnBackToSavedYaw();
    bool StepToolNodeShow(uint8_t& phase);
    void TurnToTargetPoint();
    bool GetAnimalTargetPoint(int32_t key, Eigen::Vector3f& out) const;

private:
    int32_t m_mapGroup = -1;
    uint8_t m_busy = 0;
};

// A rectangle of map pixels, from (x0, z0) to (x1, z1).
struct MapRect16 {
    int32_t x0 = 0;
    int32_t z0 = 0;
    int32_t x1 = 0;
    int32_t z1 = 0;
    bool operator==(const MapRect16&) const = default;
};
// The centre of farm cell (column, row) plus an offset turned by the
// facing's direction bits.
Eigen::Vector3f TileToWorld(int32_t column, int32_t row, int32_t offsetColumn, int32_t offsetRow, int32_t facing);
// The rectangle in front of a 16.16 map position for a facing code 0..3;
// all zero for any other.
MapRect16 FrontRect(int32_t mapX, int32_t mapZ, int32_t facing);
// The action attributes that do nothing of their own: the next probe point
// tries.
bool IsQuietGroundAttribute(int32_t attribute);
