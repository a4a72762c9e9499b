// The player's free-moving states, its move with the pushing of map
// objects, and what a tool use costs in fatigue.

#include <cmath>
#include <cstring>
#include <numbers>

#include "game/chara/ccommander.h"
#include "game/chara/cplayer.h"
#include "game/chara/services/hud.h"
#include "game/chara/services/mapobjects.h"
#include "game/chara/services/mapqueries.h"
#include "game/chara/services/records.h"
#include "game/chara/services/rucksack.h"
#include "game/talk/cmentaliconscene.h"
#include "sys/input/cperipheral.h"
#include "sys/input/ctouch.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"

namespace {

// A walk becomes a run above 0.7, and a run goes on from 0.7 upwards. At exactly 0.7 the player
// therefore keeps the gait already in use.
constexpr float kStrongStick = 0.7f;
constexpr float kRidingFactor = 1.8f;
constexpr float kSlowWalkFactor = 0.75f;
constexpr float kRunMotionFactor = 1.5f;
constexpr float kWeakRunSpeed = 0.667f;
constexpr float kWalkMotionSpeed = 2.0f;
constexpr float kPushSpeed = 0.2f;
constexpr int32_t kRestAfterFrames = 1800;
// Idling from 0 starts the rest on the first frame that finds the count above 1800, after 1801
// counted frames. Starting at 90 leaves 1711.
constexpr int32_t kWalkReleaseIdleFrames = 90;
constexpr int32_t kPushAfterFrames = 30;
constexpr int32_t kPushMoveFrames = 60;
constexpr int32_t kStickMoved = 1;
// Half the side of the player's square in map pixels.
constexpr int32_t kPlayerHalfSize = 6;

// Direction codes of a move component: +z 0, -z 1, -x 2, +x 3.
int32_t ComponentCode(float v, int32_t positive, int32_t negative)
{
    // Components between -0.01 and 0.01 count as no movement, so a slight sideways drift does not
    // give a direction.
    if (v > 0.01f) return positive;
    if (v < -0.01f) return negative;
    return CPlayer::kNoDirection;
}

// The unit vector (sin, 0, cos) of a yaw: yaw 0 faces +z.
Eigen::Vector3f Heading(float yaw)
{
    // SinCosXZ delivers the cosine in x and the sine in z, hence the swap.
    const Eigen::Vector3f cs = SinCosXZ(yaw);
    return {cs.z(), 0.0f, cs.x()};
}

// Boxes include their edges, so a right edge at 10 touches a left edge at 10. UpdatePush relies on
// this to keep contact with an object when the step is zero pixels.
struct Box {
    int32_t left, top, right, bottom;
    Box Moved(int32_t dx, int32_t dz) const { return {left + dx, top + dz, right + dx, bottom + dz}; }
    bool Touches(const Box& o) const { return left <= o.right && o.left <= right && top <= o.bottom && o.top <= bottom; }
};

} // namespace

// Returns a copy; a change takes effect only through SetMoveWork.
CPlayer::MoveWork CPlayer::GetMoveWork() const
{
    MoveWork work;
    std::memcpy(&work, m_stateWork.data(), sizeof work);
    return work;
}

void CPlayer::SetMoveWork(const MoveWork& work) { std::memcpy(m_stateWork.data(), &work, sizeof work); }

static_assert(sizeof(CPlayer::MoveWork) <= CCharaBase::kStateWorkSize);

// True only for the three actions that end the caller's frame, so the states return before moving.
// Setting referenceYaw to the present yaw keeps the way the player faces as the direction the move
// states read.
bool CPlayer::DispatchTookFrame()
{
    const uint32_t result = HandleActionInput();
    if (result != kActionThrow && result != kActionGround && result != kActionPutDown) return false;
    if (m_commander != nullptr) m_commander->referenceYaw = GetYaw();
    return true;
}

// Counts idle frames towards the rest and looks for a reason to walk or run. It still calls
// MoveAndCollide with no velocity, because that also refreshes the front point and the body model.
void CPlayer::IdleState()
{
    MoveWork work = GetMoveWork();
    ++work.stateFrames;
    m_velocity.setZero();
    const bool stick = TestCommandBits(kStickMoved);
    const bool riding = TestStateBit(kBitRiding);
    const bool slow = TestStateBit(kBitSlowWalk);
    const float magnitude = m_commander != nullptr ? m_commander->magnitude : 0.0f;
    const pel::CPeripheral* peripheral = pel::CPeripheral::GetInstance();
    const bool held = IsPaused() || (peripheral != nullptr && peripheral->GetInputHold() != 0) ||
                      (m_commander != nullptr && (m_commander->paused != 0 || m_commander->cameraStickActive != 0));
    // A pause, held input, camera stick or slow walk restarts the count. Carrying or riding only
    // holds the rest back while the count goes on.
    if (held || slow) {
        work.idleFrames = 0;
    } else if (work.idleFrames > kRestAfterFrames && !TestStateBit(kBitCarrying) && !riding) {
        // RestState clears this bit on each of its two ways out.
        SetStateBit(kBitSpecialPose);
        ChangePlayerState(&CPlayer::RestState);
        return;
    }
    // Stored before the switches below. Storing afterwards without a check would write the idle
    // counters into the work area of the state just entered.
    SetMoveWork(work);
    if (!stick) {
        // The run-held bit starts a run even without the stick; a slow walk rules out running in
        // either case.
        if (TestStateBit(kBitRunHeld) && !slow) {
            EnterRunState();
            if (riding) RunRiddenHorse();
        }
    } else if (magnitude > kStrongStick && !slow) {
        EnterRunState();
    } else {
        BackToWalk();
    }
    // The entries clear the work area; the count goes on only while idle.
    if (m_playerState == &CPlayer::IdleState) {
        ++work.idleFrames;
        SetMoveWork(work);
    }
    if (DispatchTookFrame()) return;
    MoveAndCollide();
    UpdateTargetCursor();
    if (!riding) UpdateFootContacts(0, false);
}

// Sets speed and heading, may switch to idle or run, then moves and looks at the push result.
// Except on a release or an action, the rest of the frame still runs after a switch to the run.
void CPlayer::WalkState()
{
    MoveWork work = GetMoveWork();
    ++work.stateFrames;
    SetStateBit(kBitWalking);
    const bool stick = TestCommandBits(kStickMoved);
    const bool riding = TestStateBit(kBitRiding);
    const bool slow = TestStateBit(kBitSlowWalk);
    const float magnitude = m_commander != nullptr ? m_commander->magnitude : 0.0f;
    const float referenceYaw = m_commander != nullptr ? m_commander->referenceYaw : GetYaw();
    float yaw = GetYaw();
    if (magnitude > kStrongStick) {
        work.stickYaw = referenceYaw;
        if (!slow) yaw = referenceYaw;
    }
    SetMoveWork(work);
    m_moveSpeed = m_baseSpeed * m_speedFactor;
    // Riding takes precedence over the slow walk. With base 1 and factor 1 the speed is 1.8 when
    // riding, 0.75 when slow and 1 otherwise.
    if (riding) m_moveSpeed *= kRidingFactor;
    else if (slow) m_moveSpeed *= kSlowWalkFactor;
    if (!stick) {
        if (TestStateBit(kBitRunHeld) && !slow) {
            EnterRunState();
            if (riding) RunRiddenHorse();
        } else {
            // The change has to come before SetMoveWork below, since entering a state clears the
            // work area and would wipe the stick yaw and the head start of the timer.
            ChangePlayerState(&CPlayer::IdleState);
            PlayIdleMotion(0.1f);
            ClearStateBit(kBitWalking);
            MoveWork idle;
            idle.stickYaw = work.stickYaw;
            // A released stick starts the rest timer nearer its end.
            idle.idleFrames = kWalkReleaseIdleFrames;
            SetMoveWork(idle);
            if (m_commander != nullptr) m_commander->referenceYaw = yaw;
            m_stepSpeed = 0.0f;
            return;
        }
    } else {
        if (!slow) yaw = referenceYaw;
        if (magnitude > kStrongStick && !slow) {
            EnterRunState();
        } else {
            SetMotionSpeed(kWalkMotionSpeed);
        }
    }
    if (DispatchTookFrame()) return;
    m_stepSpeed = m_moveSpeed;
    SetYaw(yaw);
    // Movement follows referenceYaw even where yaw was left alone. In a slow walk the player
    // therefore moves sideways or backwards without turning.
    m_velocity = m_stepSpeed * Heading(referenceYaw);
    MoveAndCollide();
    // The bit is raised by UpdatePush within MoveAndCollide, so it can only be tested after the
    // move.
    if (TestStateBit(kBitPushing)) EnterPushState();
    UpdateTargetCursor();
    UpdateFootEffects();
    if (!riding) UpdateFootContacts(1, false);
    ClearStateBit(kBitWalking);
}

// Keeps running while the stick is strong or the run bit is held, and otherwise drops to walk or
// idle. The speed chosen is then applied to this frame's step.
void CPlayer::RunningState()
{
    MoveWork work = GetMoveWork();
    ++work.stateFrames;
    SetMoveWork(work);
    SetStateBit(kBitRunning);
    const bool stick = TestCommandBits(kStickMoved);
    const bool riding = TestStateBit(kBitRiding);
    const float magnitude = m_commander != nullptr ? m_commander->magnitude : 0.0f;
    float yaw = m_commander != nullptr ? m_commander->referenceYaw : GetYaw();
    const auto runValues = [this] {
        // With a speed factor of 1.2 the motion plays at 1.8 and the player covers 2.4 times the
        // base speed per frame.
        m_runMotionSpeed = m_speedFactor * kRunMotionFactor;
        m_moveSpeed = 2.0f * m_baseSpeed * m_speedFactor;
        PlayRunMotion();
        SetMotionSpeed(m_runMotionSpeed);
    };
    if (!stick) {
        if (!TestStateBit(kBitRunHeld)) {
            BackToIdle();
        } else {
            runValues();
            // Without the stick the run goes straight on in the direction the player faces, not in
            // the commander's.
            yaw = GetYaw();
            if (riding) RunRiddenHorse();
        }
    } else if (magnitude >= kStrongStick) {
        runValues();
    } else {
        BackToWalk();
        // Replaces the run speed for this frame's step after the change to the walk; WalkState
        // works out its own speed from the next frame on.
        m_moveSpeed = m_speedFactor * kWeakRunSpeed;
        SetMotionSpeed(m_speedFactor);
    }
    if (DispatchTookFrame()) return;
    if (TestStateBit(kBitSlowWalk)) BackToWalk();
    // Multiplies the run speed, so a ridden run reaches 2 * 1.8 = 3.6 times the base speed at
    // factor 1.
    if (riding) m_moveSpeed *= kRidingFactor;
    m_stepSpeed = m_moveSpeed;
    m_velocity = m_stepSpeed * Heading(yaw);
    SetYaw(yaw);
    MoveAndCollide();
    if (TestStateBit(kBitPushing)) EnterPushState();
    UpdateTargetCursor();
    UpdateFootEffects();
    if (!riding) UpdateFootContacts(2, false);
    ClearStateBit(kBitRunning);
}

// Moves slowly along the one direction in which the push began. Any other input stops the
// velocity, and the move then ends the push.
void CPlayer::PushState()
{
    SetStateBit(kBitPushWalk);
    MoveWork work = GetMoveWork();
    ++work.stateFrames;
    SetMoveWork(work);
    // Holding the run button gives up the push: m_pushedDir becomes kNoDirection, which the
    // direction check below then compares with.
    if (TestStateBit(kBitRunHeld) && !TestStateBit(kBitSlowWalk)) ResetPush();
    if (TestCommandBits(kStickMoved)) {
        const float referenceYaw = m_commander != nullptr ? m_commander->referenceYaw : GetYaw();
        if (AngleToDirectionCode(referenceYaw) == m_pushedDir) {
            // The yaw snaps to the exact angle of the direction, so a slightly slanted stick does
            // not make the player drift along the object.
            const float yaw = DirectionAngle(m_pushedDir);
            SetYaw(yaw);
            m_moveSpeed = m_stepSpeed = kPushSpeed;
            const Eigen::Vector3f along = kPushSpeed * Heading(yaw);
            m_velocity.x() = along.x();
            m_velocity.z() = along.z();
        } else {
            // With the bit gone UpdatePush sees no input, finds no open direction and calls
            // ResetPush. That clears kBitPushing, and the test after the move leads back to the
            // walk.
            ClearCommandBits(kStickMoved);
            m_velocity.x() = m_velocity.z() = 0.0f;
        }
    } else {
        m_velocity.x() = m_velocity.z() = 0.0f;
    }
    if (DispatchTookFrame()) return;
    MoveAndCollide();
    if (!TestStateBit(kBitPushing)) BackToWalk();
    UpdateTargetCursor();
    UpdateFootEffects();
    if (!TestStateBit(kBitRiding)) UpdateFootContacts(1, false);
    ClearStateBit(kBitPushWalk);
}

namespace {

struct HopWork {
    int32_t step = 0;
    int32_t startMotion = 0;
    int32_t flown = 0;
    float progress = 0.0f;
    float start[3] = {0.0f, 0.0f, 0.0f};
};
static_assert(sizeof(HopWork) <= CCharaBase::kStateWorkSize);

constexpr float kHopHeight = 40.0f;
// Twenty frames of 0.05 make up the whole way, so this value and kHopFlightFrames have to change
// together.
constexpr float kHopShare = 0.05f;
constexpr int32_t kHopFlightFrames = 20;

// The flight and landing motions that follow a start motion.
int32_t HopFlightMotion(int32_t start) { return start == 21 ? 22 : start + 1; }
// Start motion 5 gives flight 6 and landing 7, 8 gives 9 and 10, and 21 gives 22 and 23.
int32_t HopLandingMotion(int32_t start) { return start == 21 ? 23 : start + 2; }

} // namespace

// Flies from the present position to m_hopTarget in 20 frames, then lands and takes up the carried
// item again. It writes the position directly and does not call MoveAndCollide, so neither
// collision nor pushing applies during the hop.
void CPlayer::JumpState()
{
    HopWork work;
    std::memcpy(&work, m_stateWork.data(), sizeof work);
    switch (work.step) {
    case 0: {
        // Carrying has its own motion, 21; otherwise a random number picks 5 or 8.
        work.startMotion = TestStateBit(kBitCarrying) ? 21 : (GetCharaRecords()->RuntimeRand() % 2 == 0 ? 5 : 8);
        PlayMotionEx(work.startMotion, false, 0.0f);
        SetMotionSpeed(1.0f);
        work.start[0] = m_position.x;
        work.start[1] = m_position.y;
        work.start[2] = m_position.z;
        work.progress = 0.0f;
        work.flown = 0;
        // The quarter turn matches Heading, where yaw 0 faces +z. A target straight along +z gives
        // -pi/2 + pi/2 = 0, and one along +x gives pi/2.
        SetYaw(std::atan2(-(m_hopTarget.z() - work.start[2]), m_hopTarget.x() - work.start[0]) +
               std::numbers::pi_v<float> / 2.0f);
        work.step = 1;
        break;
    }
    case 1:
    case 2: {
        // Only the motion changes here; the flight below already ran during step 1.
        if (work.step == 1 && !IsMotionPlaying(work.startMotion)) {
            PlaySe(SE_JUMP, 1, 0);
            PlayMotionSynced(HopFlightMotion(work.startMotion), 0.0f);
            work.step = 2;
        }
        // The hop flies from the first frame on, while the start motion
        // still plays too; the target's height shapes the arc.
        m_position.x += (m_hopTarget.x() - work.start[0]) * kHopShare;
        m_position.y += (m_hopTarget.y() - work.start[1]) * kHopShare;
        m_position.z += (m_hopTarget.z() - work.start[2]) * kHopShare;
        // The target height is a sine over the flight, and each frame adds a twentieth of it. From
        // height 0 a progress of 0.25 gives 40 and so a rise of 2. The sums peak near 12.6, not
        // 40, and the second half brings the player down.
        m_hopTarget.y() = kHopHeight * std::sin(2.0f * std::numbers::pi_v<float> * work.progress);
        m_velocity.setZero();
        work.progress += kHopShare;
        if (++work.flown >= kHopFlightFrames) {
            m_drawOffset.y() = 0.0f;
            // Lands exactly on the target at height 0, which removes what the summed steps leave
            // over.
            m_position = {m_hopTarget.x(), 0.0f, m_hopTarget.z(), 1.0f};
            ++work.step;
        }
        // MoveAndCollide normally keeps the drawn body in line with the position; since it does
        // not run here, the hop does this itself.
        m_root.m_translation = Eigen::Vector3f(m_position.x, m_position.y, m_position.z) + m_drawOffset;
        if (m_bodyModel) m_bodyModel->m_root.m_translation = m_root.m_translation;
        break;
    }
    case 3: {
        PlayMotionEx(HopLandingMotion(work.startMotion), false, 0.0f);
        const Eigen::Vector3f at(m_position.x, m_position.y, m_position.z);
        SpawnTintedEffectAt("cha_002_jump", at, Eigen::Vector3f::Zero());
        PlaySe(SE_STEP_GROUND, 1, 0);
        work.step = 4;
        break;
    }
    default: {
        if (IsMotionPlaying(HopLandingMotion(work.startMotion))) break;
        CharaMapObjects* mapObjects = GetCharaMapObjects();
        CharaRucksack* rucksack = GetCharaRucksack();
        const int32_t item = rucksack->GetSelectedItemId();
        // An item still selected in the rucksack is put back into the hands, with bit, model and
        // hands set together.
        if (item != kNoItem) {
            m_heldItemId = item;
            m_heldItemFlag = rucksack->GetSelectedItemFlag();
            SetStateBit(kBitCarrying);
            rucksack->SetHandsItem(m_heldItemId, m_heldItemFlag);
            ShowHeldItemModel(m_heldItemId, m_heldItemFlag, false);
        }
        BackToIdle();
        mapObjects->AddPlayerStep();
        ClearStateBit(kBitAirborne);
        return;
    }
    }
    std::memcpy(m_stateWork.data(), &work, sizeof work);
}

// The tool switch.

namespace {

constexpr int32_t kToolSwitchMotion = 11;
constexpr int32_t kToolShowMotion = 12;
constexpr float kToolShowFrom = 16.0f;
constexpr float kToolShowUntil = 27.0f;

struct ToolSwitchWork {
    int32_t step = 0;
    int32_t motion = 0;
    // Each turns 1 once, so the speed and visibility changes are made a single time although the
    // frame tests stay true.
    uint8_t shown = 0;
    uint8_t hidden = 0;
};
static_assert(sizeof(ToolSwitchWork) <= CCharaBase::kStateWorkSize);

// The tools that show on their node while the player holds them up.
bool ShowsOnItemNode(int32_t tool) { return (tool >= 48 && tool <= 80) || tool > 84; }

} // namespace

// Lasts one frame: it saves the orientation for the turn back, empties the hands and goes on to
// ToolSwitchState.
void CPlayer::BeginToolSwitchState()
{
    m_savedRotation = m_orientation;
    ClearStateBit(kBitCarrying);
    CharaHud* hud = GetCharaHud();
    CharaRucksack* rucksack = GetCharaRucksack();
    rucksack->EmptyHands();
    hud->ClearRuckCellSelection();
    ClearHeldItemModels();
    ChangePlayerState(&CPlayer::ToolSwitchState);
}

void CPlayer::ToolSwitchState()
{
    // A switch during the show restarts it with the newer tool.
    if (TrySwitchTool() && m_pendingToolId == kNoTool) {
        ChangePlayerState(&CPlayer::EndToolSwitchState);
        return;
    }
    ToolSwitchWork work;
    std::memcpy(&work, m_stateWork.data(), sizeof work);
    // Each frame takes away 30 percent of the yaw, turning the player towards +z: 1.0 becomes 0.7,
    // then 0.49.
    if (work.step >= 1) SetYaw(GetYaw() + 0.3f * (0.0f - GetYaw()));
    if (work.step == 0) {
        // Tools 48 to 80 and those above 84 use motion 12 and the timed display below; tool 82,
        // for example, gets motion 11.
        work.motion = ShowsOnItemNode(m_pendingToolId) ? kToolShowMotion : kToolSwitchMotion;
        PlayMotionEx(work.motion, false, 0.0f);
        SetMotionSpeed(1.0f);
        m_activeToolId = m_pendingToolId;
        AttachToolModel(m_activeToolId);
        PlaySe(SE_SUCCESS, 1, 0);
        work.step = 1;
    } else {
        if (work.motion == kToolShowMotion) {
            const float frame = GetMotionFrame();
            // From frame 16 to frame 27 the tool is visible and the motion runs at half speed,
            // which doubles the time it is seen. Comparing with >= still works when a frame number
            // is stepped over.
            if (work.shown == 0 && frame >= kToolShowFrom) {
                SetMotionSpeed(0.5f);
                if (m_itemNodeTool != nullptr && m_itemNodeTool->model) m_itemNodeTool->model->visible = true;
                work.shown = 1;
            }
            if (work.hidden == 0 && frame >= kToolShowUntil) {
                SetMotionSpeed(1.0f);
                if (m_itemNodeTool != nullptr && m_itemNodeTool->model) m_itemNodeTool->model->visible = false;
                work.hidden = 1;
            }
        }
        if (!IsMotionPlaying(work.motion)) {
            m_activeToolId = kNoTool;
            DetachToolModels();
            ChangePlayerState(&CPlayer::EndToolSwitchState);
            return;
        }
    }
    std::memcpy(m_stateWork.data(), &work, sizeof work);
}

// Turns back to the saved yaw by 30 percent of the gap per frame and snaps to it below 0.1. A gap
// of 1.0 shrinks to about 0.08 on the seventh frame, and only then are tool and item put away.
void CPlayer::EndToolSwitchState()
{
    const float saved = m_savedRotation[1];
    SetYaw(GetYaw() + 0.3f * (saved - GetYaw()));
    if (std::fabs(saved - GetYaw()) >= 0.1f) return;
    SetYaw(saved);
    PutAwayToolAndItem();
    BackToIdle();
}

namespace {

constexpr int32_t kRestDownMotion = 131;
constexpr int32_t kRestMotion = 132;
constexpr int32_t kRestUpMotion = 133;
constexpr float kRestStickLimit = 0.3f;
constexpr int32_t kRestIcon = 8;
constexpr int kRestTouchSlots = 3;

// Any game button held, a pointer down in one of the first slots, or
// either stick moved past the rest's limit.
bool AnyRestInput()
{
    for (int button = 0; button < 32; ++button) {
        if (pel::IsButtonHold(button)) return true;
    }
    if (pel::CTouch* touch = pel::CTouch::GetInstance()) {
        for (int id = 0; id < kRestTouchSlots; ++id) {
            const pel::TouchPoint* slot = touch->FindTouch(id);
            if (slot != nullptr && slot->held != 0) return true;
        }
    }
    const Eigen::Vector3f move = pel::GetMoveStickVector();
    const Eigen::Vector3f camera = pel::GetCameraStickVector();
    // The four amounts are added up, so small moves on both sticks count together: 0.2 on one and
    // 0.15 on the other make 0.35 and end the rest.
    return std::fabs(move.x()) + std::fabs(move.z()) + std::fabs(camera.x()) + std::fabs(camera.z()) >
           kRestStickLimit;
}

} // namespace

// Lies down, rests until there is input, then gets up, while turning towards a quarter of pi. A
// forced event breaks off any step without the getting-up motion.
void CPlayer::RestState()
{
    GetCharaHud()->ClearActionGuide();
    const float quarter = std::numbers::pi_v<float> / 4.0f;
    SetYaw(GetYaw() + 0.3f * (quarter - GetYaw()));
    CMentalIconScene* icons = CMentalIconScene::GetInstance();
    if (TakePendingForcedEvent()) {
        ClearStateBit(kBitSpecialPose);
        SetExpressionVariant(0);
        // The icon never times out: it goes with the rest.
        if (icons != nullptr && m_stateStep == 2) icons->HideIcon(GetCharaKey());
        BackToIdle();
        return;
    }
    switch (m_stateStep) {
    case 0:
        PlayMotionEx(kRestDownMotion, false, 0.1f);
        m_stateStep = 1;
        break;
    case 1:
        if (IsMotionPlaying(kRestDownMotion)) break;
        SetExpressionVariant(1);
        PlayMotionSynced(kRestMotion, 0.1f);
        // Shown on entering step 2 and hidden on leaving it, so step 2 is the only one in which
        // the icon is up.
        if (icons != nullptr) icons->ShowIcon(GetCharaCode(), GetCharaKey(), kRestIcon, true, 0.0f, false);
        m_stateStep = 2;
        break;
    case 2:
        if (!AnyRestInput()) break;
        SetExpressionVariant(0);
        PlayMotionEx(kRestUpMotion, false, 0.1f);
        if (icons != nullptr) icons->HideIcon(GetCharaKey());
        m_stateStep = 3;
        break;
    default:
        if (IsMotionPlaying(kRestUpMotion)) break;
        ClearStateBit(kBitSpecialPose);
        BackToIdle();
        break;
    }
}

// The generic event motions.

void CPlayer::EventMotionAction()
{
    if (m_eventCounter == 0) {
        PlayMotionEx(m_eventMotion, false, 0.0f);
        SetMotionSpeed(m_eventMotion == 31 ? 1.5f : 1.0f);
        m_eventCounter = 1;
    } else if (!IsMotionPlaying(m_eventMotion)) {
        CharaRucksack* rucksack = GetCharaRucksack();
        // After motions 31 to 36 a selected item is shown in the hands again. Its flag is read
        // from the rucksack, while its id is still the one in m_heldItemId.
        if (m_eventMotion >= 31 && m_eventMotion <= 36 && rucksack->GetSelectedItemId() != kNoItem) {
            m_heldItemFlag = rucksack->GetSelectedItemFlag();
            ShowHeldItemModel(m_heldItemId, m_heldItemFlag, false);
        }
        RequestAction(&CPlayer::EventMoveAction);
        PlayIdleMotion(0.1f);
    }
    MoveAndCollide();
}

// Has no end of its own: it loops until something else requests another action.
void CPlayer::EventLoopMotionAction()
{
    if (m_eventCounter == 0) {
        PlayMotionEx(m_eventMotion, true, 0.0f);
        SetMotionSpeed(1.0f);
        m_eventCounter = 1;
    }
    MoveAndCollide();
}

void CPlayer::EventMotionOnceAction()
{
    if (m_eventCounter == 0) {
        PlayMotionEx(m_eventMotion, false, 0.0f);
        SetMotionSpeed(1.0f);
        m_eventCounter = 1;
    } else if (!IsMotionPlaying(m_eventMotion)) {
        // Unlike EventMotionAction it plays no idle motion and does not show the held item again.
        RequestAction(&CPlayer::EventMoveAction);
    }
    MoveAndCollide();
}

void CPlayer::MoveAndCollide()
{
    // Runs before the base move because it zeroes the velocity on blocked axes, and the base move
    // must see that result.
    UpdatePush();
    CCharaBase::MoveAndCollide();
    if (TestStateBit(kBitFieldSlide)) {
        // The bit is used up here, so one slide starts at most one hop.
        ClearStateBit(kBitFieldSlide);
        // Only on foot does the nudge over a field edge become a hop.
        if (!TestStateBit(kBitRiding)) {
            SetStateBit(kBitAirborne);
            ChangePlayerState(&CPlayer::JumpState);
        }
    }
    // Only the hop and the way to bed may stay airborne; in any other state the bit is dropped, as
    // it would keep UpdatePush from allowing a push.
    if (TestStateBit(kBitAirborne) && m_playerState != &CPlayer::JumpState &&
        m_playerState != &CPlayer::GoToBedAction) {
        ClearStateBit(kBitAirborne);
    }
    const Eigen::Vector3f at(m_position.x, m_position.y, m_position.z);
    // This is the point that PickUpState and PutDownState copy as their target, so it follows each
    // move and turn.
    m_frontPoint = at + m_reachDistance * Heading(GetYaw());
    SetStateBit(kBitFrontPointValid);
    if (m_bodyModel) {
        m_bodyModel->SetPosition(m_position);
        m_bodyModel->SetOrientation(m_orientation);
        m_bodyModel->m_root.m_translation = m_root.m_translation;
    }
}

// Forgets direction and contact time, so the next push needs its full run of contact frames again.
void CPlayer::ResetPush()
{
    m_pushedDir = kNoDirection;
    m_pushFramesX = 0;
    m_pushFramesZ = 0;
    ClearStateBit(kBitPushing);
    ClearStateBit(kBitPushWalk);
}

// Tests the coming step against the map objects one axis at a time, stops the blocked axes and
// counts how long the player leans on an object. The results are the velocity, m_moveDir, the
// counters and the pushing bit.
void CPlayer::UpdatePush()
{
    if (TestStateBit(kBitRiding)) return;
    CharaMapQueries* mapQueries = GetCharaMapQueries();
    CharaMapObjects* mapObjects = GetCharaMapObjects();
    // 1.
    if (!mapQueries->HasMainGame()) {
        ResetPush();
        return;
    }
    // 2. A run never pushes.
    if (TestStateBit(kBitRunHeld) && !TestStateBit(kBitSlowWalk)) return;
    // 3.
    if (TestCommandBits(kStickMoved)) {
        m_inputDir = AngleToDirectionCode(m_commander != nullptr ? m_commander->referenceYaw : GetYaw());
    } else {
        m_inputDir = kNoDirection;
        // This also stops the step that RunningState works out in the frame in which the stick is
        // released on foot.
        m_velocity.setZero();
    }
    // 4.
    float nowX = 0.0f, nowZ = 0.0f, nextX = 0.0f, nextZ = 0.0f;
    if (!mapQueries->WorldToMapPixel(m_position.x, m_position.z, nowX, nowZ) ||
        !mapQueries->WorldToMapPixel(m_position.x + m_velocity.x(), m_position.z + m_velocity.z(), nextX, nextZ)) {
        return;
    }
    // Floors both ends before subtracting, so the step counts pixel borders crossed: 10.9 to 11.1
    // gives 1, while 10.1 to 10.9 gives 0.
    int32_t dx = static_cast<int32_t>(std::floor(nextX)) - static_cast<int32_t>(std::floor(nowX));
    int32_t dz = static_cast<int32_t>(std::floor(nextZ)) - static_cast<int32_t>(std::floor(nowZ));
    int32_t codeX = ComponentCode(m_velocity.x(), 3, 2);
    int32_t codeZ = ComponentCode(m_velocity.z(), 0, 1);
    const int32_t px = static_cast<int32_t>(std::floor(nowX));
    const int32_t pz = static_cast<int32_t>(std::floor(nowZ));
    const Box self{px - kPlayerHalfSize, pz - kPlayerHalfSize, px + kPlayerHalfSize, pz + kPlayerHalfSize};
    bool blockedX = false;
    bool blockedZ = false;
    const auto block = [&](bool x, bool z) {
        // 6. A blocked component makes no step.
        if (x && !blockedX) {
            // Step and direction go together, so later tests and the choice of m_moveDir see only
            // the axes still open.
            blockedX = true;
            dx = 0;
            codeX = kNoDirection;
        }
        if (z && !blockedZ) {
            blockedZ = true;
            dz = 0;
            codeZ = kNoDirection;
        }
    };
    // 5.
    for (int32_t index = 1; index <= 45; ++index) {
        CharaMapObjects::PushBox box;
        if (!mapObjects->GetPushBox(index, box) || !box.onPlayerMap || box.excluded) continue;
        const Box object{box.left, box.top, box.right, box.bottom};
        // Each axis is tried with the other one at rest. Walking diagonally into a wall therefore
        // blocks one axis and lets the player slide along the other.
        block(dx != 0 && self.Moved(dx, 0).Touches(object), dz != 0 && self.Moved(0, dz).Touches(object));
    }
    // 7.
    const bool allowed = !TestStateBit(kBitAirborne) && !TestStateBit(kBitSlowWalk) && !TestStateBit(kBitRiding) &&
                         !IsCarryingShown();
    if (!allowed) {
        ResetPush();
    } else if (codeX != kNoDirection) {
        // On a diagonal the x direction wins; z is used only when x is blocked or still.
        m_moveDir = codeX;
    } else if (codeZ != kNoDirection) {
        m_moveDir = codeZ;
    } else if (TestStateBit(kBitPushing)) {
        ResetPush();
    }
    // 8.
    const auto tryObject = [&](int32_t index) {
        CharaMapObjects::PushBox box;
        if (!mapObjects->GetPushBox(index, box) || !box.onPlayerMap) return;
        const Box object{box.left, box.top, box.right, box.bottom};
        const Box inner{box.innerLeft, box.innerTop, box.innerRight, box.innerBottom};
        const Box movedX = self.Moved(dx, 0);
        const Box movedZ = self.Moved(0, dz);
        // Asks for the direction, not the pixel step: at a low speed dx can be 0 for a frame, and
        // the contact must still count.
        const bool touchX = codeX != kNoDirection && movedX.Touches(object);
        const bool touchZ = codeZ != kNoDirection && movedZ.Touches(object);
        bool countX = touchX && movedX.Touches(inner);
        bool countZ = touchZ && movedZ.Touches(inner);
        // Saved before block clears them, since the comparison with m_inputDir below needs the
        // direction that led to the contact.
        const int32_t touchCodeX = codeX;
        const int32_t touchCodeZ = codeZ;
        block(touchX, touchZ);
        // Objects 103 to 105 only block. For the others, contact with the outer box blocks too,
        // but a push needs the smaller inner box.
        if (index >= 103 || !(countX || countZ) || !allowed) return;
        if (mapObjects->IsMapObjectPushed(index)) {
            // Once the object is moving, touching its outer box is enough, so the push does not
            // break off at the edge of the inner one.
            countX = touchX;
            countZ = touchZ;
        }
        if (m_inputDir == touchCodeX && countX) {
            ++m_pushFramesX;
        } else if (m_inputDir == touchCodeZ && countZ) {
            ++m_pushFramesZ;
        } else {
            // Pressing in another direction than the contact starts the count again, so only
            // steady leaning leads to a push.
            m_pushFramesX = 0;
            m_pushFramesZ = 0;
            return;
        }
        // The count has to exceed 30, so the push starts on the 31st counted frame. The counters
        // are not cleared here, and the call repeats on later frames while the contact lasts.
        if (m_pushFramesX > kPushAfterFrames || m_pushFramesZ > kPushAfterFrames) {
            mapObjects->PushMapObject(index, m_inputDir, kPushMoveFrames);
            if (!TestStateBit(kBitPushing)) {
                // Kept from the first push frame on, as PushState compares the stick with it.
                m_pushedDir = m_inputDir;
                SetStateBit(kBitPushing);
            }
        }
    };
    tryObject(kHorseKey);
    for (int32_t index = 68; index <= 83; ++index) tryObject(index);
    for (int32_t index = 103; index <= 105; ++index) tryObject(index);
    // 9.
    if (blockedX) m_velocity.x() = 0.0f;
    // Zeroed only after the objects were tested, because the direction codes and steps above come
    // from the full velocity.
    if (blockedZ) m_velocity.z() = 0.0f;
}

// Fatigue and the farm maps.

bool IsMapIdUnderTen()
{
    const int32_t mapId = GetCharaMapQueries()->GetRuleMapId();
    // The lower bound keeps a negative map id from counting as one of the first ten.
    return mapId >= 0 && mapId < 10;
}

// Adds up independent surcharges. On map 2 in weather 1 at 23:00 with stamina 0 and tool 5 the
// result is 1 + 1 + 2 + 10 = 14.
int32_t CCharaBase::GetFatigueModifier() const
{
    const CharaRucksack* rucksack = GetCharaRucksack();
    const CharaRecords* records = GetCharaRecords();
    int32_t modifier = 0;
    const int32_t weather = records->GetTodayWeather();
    if (IsMapIdUnderTen() && (weather == 1 || weather == 2)) modifier += 1;
    int32_t hour = 0;
    int32_t minute = 0;
    // Hours 22 and 23 add 1, hours 0 to 5 add 2, and the two never meet. If the clock cannot be
    // read, neither applies.
    if (records->GetGameClock(hour, minute)) {
        if (hour >= 22) modifier += 1;
        if (hour < 6) modifier += 2;
    }
    int32_t stamina = 0;
    // A failed read leaves stamina at 0, so the result is checked first; otherwise it would pass
    // for exhaustion.
    if (records->GetPlayerStamina(stamina) && stamina == 0) modifier += 2;
    switch (rucksack->GetEquippedToolId()) {
    // Every eighth id from 5 to 45 carries the surcharge of 10; other ids add nothing.
    case 5:
    case 13:
    case 21:
    case 29:
    case 37:
    case 45: modifier += 10; break;
    default: break;
    }
    return modifier;
}
