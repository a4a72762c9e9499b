// The player's free-moving states, its move with the pushing of map
// objects, and what a tool use costs in fatigue.

#include <cmath>
#include <cstring>
#include <numbers>

#include "game/chara/ccommander.h"
#include "game/chara/charaservices.h"
#include "game/chara/cplayer.h"

namespace {

constexpr float kStrongStick = 0.7f;
constexpr float kRidingFactor = 1.8f;
constexpr float kSlowWalkFactor = 0.75f;
constexpr float kRunMotionFactor = 1.5f;
constexpr float kWeakRunSpeed = 0.667f;
constexpr float kWalkMotionSpeed = 2.0f;
constexpr float kPushSpeed = 0.2f;
constexpr int32_t kRestAfterFrames = 1800;
constexpr int32_t kWalkReleaseIdleFrames = 90;
constexpr int32_t kPushAfterFrames = 30;
constexpr int32_t kPushMoveFrames = 60;
constexpr int32_t kStickMoved = 1;
// Half the side of the player's square in map pixels.
constexpr int32_t kPlayerHalfSize = 6;

// Direction codes of a move component: +z 0, -z 1, -x 2, +x 3.
int32_t ComponentCode(float v, int32_t positive, int32_t negative)
{
    if (v > 0.01f) return positive;
    if (v < -0.01f) return negative;
    return CPlayer::kNoDirection;
}

// The unit vector (sin, 0, cos) of a yaw: yaw 0 faces +z.
Eigen::Vector3f Heading(float yaw)
{
    const Eigen::Vector3f cs = SinCosXZ(yaw);
    return {cs.z(), 0.0f, cs.x()};
}

struct Box {
    int32_t left, top, right, bottom;
    Box Moved(int32_t dx, int32_t dz) const { return {left + dx, top + dz, right + dx, bottom + dz}; }
    bool Touches(const Box& o) const { return left <= o.right && o.left <= right && top <= o.bottom && o.top <= bottom; }
};

} // namespace

CPlayer::MoveWork CPlayer::GetMoveWork() const
{
    MoveWork work;
    std::memcpy(&work, m_stateWork.data(), sizeof work);
    return work;
}

void CPlayer::SetMoveWork(const MoveWork& work) { std::memcpy(m_stateWork.data(), &work, sizeof work); }

static_assert(sizeof(CPlayer::MoveWork) <= CCharaBase::kStateWorkSize);

bool CPlayer::DispatchTookFrame()
{
    const uint32_t result = HandleActionInput();
    if (result != kActionThrow && result != kActionGround && result != kActionPutDown) return false;
    if (m_commander != nullptr) m_commander->referenceYaw = GetYaw();
    return true;
}

void CPlayer::IdleState()
{
    MoveWork work = GetMoveWork();
    ++work.stateFrames;
    m_velocity.setZero();
    const bool stick = TestCommandBits(kStickMoved);
    const bool riding = TestStateBit(kBitRiding);
    const bool slow = TestStateBit(kBitSlowWalk);
    const float magnitude = m_commander != nullptr ? m_commander->magnitude : 0.0f;
    const bool held = IsPaused() || (m_commander != nullptr && (m_commander->paused != 0 || m_commander->cameraStickActive != 0));
    if (held || slow) {
        work.idleFrames = 0;
    } else if (work.idleFrames > kRestAfterFrames && !TestStateBit(kBitCarrying) && !riding) {
        SetStateBit(kBitSpecialPose);
        ChangePlayerState(&CPlayer::RestState);
        return;
    }
    SetMoveWork(work);
    if (!stick) {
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
    if (riding) m_moveSpeed *= kRidingFactor;
    else if (slow) m_moveSpeed *= kSlowWalkFactor;
    if (!stick) {
        if (TestStateBit(kBitRunHeld) && !slow) {
            EnterRunState();
            if (riding) RunRiddenHorse();
        } else {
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
    m_velocity = m_stepSpeed * Heading(referenceYaw);
    MoveAndCollide();
    if (TestStateBit(kBitPushing)) EnterPushState();
    UpdateTargetCursor();
    UpdateFootEffects();
    if (!riding) UpdateFootContacts(1, false);
    ClearStateBit(kBitWalking);
}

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
            yaw = GetYaw();
            if (riding) RunRiddenHorse();
        }
    } else if (magnitude >= kStrongStick) {
        runValues();
    } else {
        BackToWalk();
        m_moveSpeed = m_speedFactor * kWeakRunSpeed;
        SetMotionSpeed(m_speedFactor);
    }
    if (DispatchTookFrame()) return;
    if (TestStateBit(kBitSlowWalk)) BackToWalk();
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

void CPlayer::PushState()
{
    SetStateBit(kBitPushWalk);
    MoveWork work = GetMoveWork();
    ++work.stateFrames;
    SetMoveWork(work);
    if (TestStateBit(kBitRunHeld) && !TestStateBit(kBitSlowWalk)) ResetPush();
    if (TestCommandBits(kStickMoved)) {
        const float referenceYaw = m_commander != nullptr ? m_commander->referenceYaw : GetYaw();
        if (AngleToDirectionCode(referenceYaw) == m_pushedDir) {
            const float yaw = DirectionAngle(m_pushedDir);
            SetYaw(yaw);
            m_moveSpeed = m_stepSpeed = kPushSpeed;
            const Eigen::Vector3f along = kPushSpeed * Heading(yaw);
            m_velocity.x() = along.x();
            m_velocity.z() = along.z();
        } else {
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

void CPlayer::JumpState()
{
    m_drawOffset.y() = 0.0f;
    SetPosition({m_hopTarget.x(), 0.0f, m_hopTarget.z(), 1.0f});
    BackToIdle();
    ClearStateBit(kBitAirborne);
}

void CPlayer::RestState()
{
    ClearStateBit(kBitSpecialPose);
    BackToIdle();
}

void CPlayer::MoveAndCollide()
{
    UpdatePush();
    CCharaBase::MoveAndCollide();
    if (TestStateBit(kBitFieldSlide)) {
        ClearStateBit(kBitFieldSlide);
        // Only on foot does the nudge over a field edge become a hop.
        if (!TestStateBit(kBitRiding)) {
            SetStateBit(kBitAirborne);
            ChangePlayerState(&CPlayer::JumpState);
        }
    }
    if (TestStateBit(kBitAirborne) && m_playerState != &CPlayer::JumpState &&
        m_playerState != &CPlayer::GoToBedAction) {
        ClearStateBit(kBitAirborne);
    }
    const Eigen::Vector3f at(m_position.x, m_position.y, m_position.z);
    m_frontPoint = at + m_reachDistance * Heading(GetYaw());
    SetStateBit(kBitFrontPointValid);
    if (m_bodyModel) {
        m_bodyModel->SetPosition(m_position);
        m_bodyModel->SetOrientation(m_orientation);
        m_bodyModel->m_root.m_translation = m_root.m_translation;
    }
}

void CPlayer::ResetPush()
{
    m_pushedDir = kNoDirection;
    m_pushFramesX = 0;
    m_pushFramesZ = 0;
    ClearStateBit(kBitPushing);
    ClearStateBit(kBitPushWalk);
}

void CPlayer::UpdatePush()
{
    if (TestStateBit(kBitRiding)) return;
    CharaServices* services = GetCharaServices();
    // 1.
    if (!services->HasMainGame()) {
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
        m_velocity.setZero();
    }
    // 4.
    float nowX = 0.0f, nowZ = 0.0f, nextX = 0.0f, nextZ = 0.0f;
    if (!services->WorldToMapPixel(m_position.x, m_position.z, nowX, nowZ) ||
        !services->WorldToMapPixel(m_position.x + m_velocity.x(), m_position.z + m_velocity.z(), nextX, nextZ)) {
        return;
    }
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
        CharaServices::PushBox box;
        if (!services->GetPushBox(index, box) || !box.onPlayerMap || box.excluded) continue;
        const Box object{box.left, box.top, box.right, box.bottom};
        block(dx != 0 && self.Moved(dx, 0).Touches(object), dz != 0 && self.Moved(0, dz).Touches(object));
    }
    // 7.
    const bool allowed = !TestStateBit(kBitAirborne) && !TestStateBit(kBitSlowWalk) && !TestStateBit(kBitRiding) &&
                         !IsCarryingShown();
    if (!allowed) {
        ResetPush();
    } else if (codeX != kNoDirection) {
        m_moveDir = codeX;
    } else if (codeZ != kNoDirection) {
        m_moveDir = codeZ;
    } else if (TestStateBit(kBitPushing)) {
        ResetPush();
    }
    // 8.
    const auto tryObject = [&](int32_t index) {
        CharaServices::PushBox box;
        if (!services->GetPushBox(index, box) || !box.onPlayerMap) return;
        const Box object{box.left, box.top, box.right, box.bottom};
        const Box inner{box.innerLeft, box.innerTop, box.innerRight, box.innerBottom};
        const Box movedX = self.Moved(dx, 0);
        const Box movedZ = self.Moved(0, dz);
        const bool touchX = codeX != kNoDirection && movedX.Touches(object);
        const bool touchZ = codeZ != kNoDirection && movedZ.Touches(object);
        bool countX = touchX && movedX.Touches(inner);
        bool countZ = touchZ && movedZ.Touches(inner);
        const int32_t touchCodeX = codeX;
        const int32_t touchCodeZ = codeZ;
        block(touchX, touchZ);
        if (index >= 103 || !(countX || countZ) || !allowed) return;
        if (services->IsMapObjectPushed(index)) {
            countX = touchX;
            countZ = touchZ;
        }
        if (m_inputDir == touchCodeX && countX) {
            ++m_pushFramesX;
        } else if (m_inputDir == touchCodeZ && countZ) {
            ++m_pushFramesZ;
        } else {
            m_pushFramesX = 0;
            m_pushFramesZ = 0;
            return;
        }
        if (m_pushFramesX > kPushAfterFrames || m_pushFramesZ > kPushAfterFrames) {
            services->PushMapObject(index, m_inputDir, kPushMoveFrames);
            if (!TestStateBit(kBitPushing)) {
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
    if (blockedZ) m_velocity.z() = 0.0f;
}

// Fatigue and the farm maps.

bool IsMapIdUnderTen()
{
    const int32_t mapId = GetCharaServices()->GetRuleMapId();
    return mapId >= 0 && mapId < 10;
}

int32_t CCharaBase::GetFatigueModifier() const
{
    const CharaServices* services = GetCharaServices();
    int32_t modifier = 0;
    const int32_t weather = services->GetTodayWeather();
    if (IsMapIdUnderTen() && (weather == 1 || weather == 2)) modifier += 1;
    int32_t hour = 0;
    int32_t minute = 0;
    if (services->GetGameClock(hour, minute)) {
        if (hour >= 22) modifier += 1;
        if (hour < 6) modifier += 2;
    }
    int32_t stamina = 0;
    if (services->GetPlayerStamina(stamina) && stamina == 0) modifier += 2;
    switch (services->GetEquippedToolId()) {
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
