// The player's child's 3-D twin: the baby in its cradle, then crawling and walking.
#include "game/chara/cnpcchild.h"

#include <numbers>

#include "game/chara/services/records.h"

namespace {

// Picks a growth form from the child's record and gives it its own idle, walk and rest motions,
// used in place of the base's fixed numbers. The cradle form loops a motion in CradleState; the
// others start in the idle state, where FollowRoutine takes target positions and switches between
// walk and idle. StartChildMotion starts nothing when m_motion already holds the number asked for,
// so that field must hold another number for a motion to start.
constexpr uint32_t kCradleDays = 60;
constexpr int32_t kChildBabyCode = 49;
constexpr float kChildBlend = 0.1f;
constexpr float kChildWalkSpeed = 5.0f;
constexpr float kCradleHeight = 8.5f;
constexpr float kChildRestHeight = 5.5f;
constexpr float kChildTurnShare = 0.3f;
constexpr float kStillStep = 0.01f;

} // namespace

CNpcChild::CNpcChild(int32_t code, int32_t variant, const CharaSpawn* spawn, int32_t charaId)
{
    Construct(code, variant, spawn, charaId, true);
    // Drops the idle state that Construct entered; the form decides the state below.
    m_stateFn = nullptr;
    const CharaRecords& records = *GetCharaRecords();
    uint32_t ageDays = 0;
    int32_t kind = 0;
    int32_t grown = 0;
    if (records.GetChildRecord(ageDays, kind)) {
        records.GetChildGrownForm(grown);
        // Age 59 gives the cradle; from 60 on, a grown value of 0 gives crawling and anything else
        // walking. The result of GetChildGrownForm is not checked, so grown keeps its 0 if nothing
        // is written.
        m_growthForm = ageDays < kCradleDays ? kCradle : grown == 0 ? kCrawling : kWalking;
    } else {
        // No record to read: the model tells the form.
        m_growthForm = code == kChildBabyCode ? kCradle : kWalking;
    }
    switch (m_growthForm) {
    case kCradle:
        m_childIdleMotion = 5;
        m_childWalkMotion = 5;
        m_childRestMotion = 5;
        break;
    case kCrawling:
        m_childIdleMotion = 3;
        m_childWalkMotion = 2;
        m_childRestMotion = 4;
        break;
    default:
        m_childIdleMotion = 0;
        m_childWalkMotion = 1;
        m_childRestMotion = 4;
        break;
    }
    if (m_growthForm == kCradle) {
        m_velocity.setZero();
        ChangeState(State(&CNpcChild::CradleState));
        // Only stored here; CradleState starts it through LoopMotionState.
        m_motion = static_cast<int16_t>(m_childRestMotion);
        m_drawOffset.y() = kCradleHeight;
    } else {
        // Not the idle motion, so the idle starts.
        m_motion = 6;
        PlayChildIdle();
        ChangeState(&CCharaBase::IdleState);
        if (GetAnimation(static_cast<uint32_t>(m_childIdleMotion)) != nullptr) SetMotionSpeed(1.0f);
    }
}

bool CNpcChild::IsCradleAge() const
{
    uint32_t ageDays = 0;
    int32_t kind = 0;
    // Reads the age afresh, while m_growthForm keeps what the constructor found and serves only
    // when there is no record.
    if (GetCharaRecords()->GetChildRecord(ageDays, kind)) return ageDays < kCradleDays;
    return m_growthForm == kCradle;
}

void CNpcChild::StartChildMotion(int32_t motion, float speed)
{
    if (m_motion != motion) {
        m_motion = static_cast<int16_t>(motion);
        if (GetAnimation(static_cast<uint32_t>(motion)) == nullptr) return;
        // Calls CAppModel directly, because CNpcBase's version would set its own speed for motion
        // 1. A motion already in m_motion is not restarted and only has its speed set.
        CAppModel::PlayMotionEx(motion, true, kChildBlend);
    }
    if (GetAnimation(static_cast<uint32_t>(motion)) != nullptr) SetMotionSpeed(speed);
}

void CNpcChild::PlayChildIdle() { StartChildMotion(m_childIdleMotion, 1.0f); }

void CNpcChild::PlayChildWalk()
{
    // Motions 1 and 2 play at 5.0; the cradle form's walk is motion 5 and stays at 1.0.
    StartChildMotion(m_childWalkMotion, m_childWalkMotion == 1 || m_childWalkMotion == 2 ? kChildWalkSpeed : 1.0f);
}

void CNpcChild::EnterCradle(int32_t motion)
{
    m_velocity.setZero();
    ChangeState(State(&CNpcChild::CradleState));
    m_motion = static_cast<int16_t>(motion);
}

void CNpcChild::CradleState()
{
    // Set on each run, so a child of cradle age cannot be turned away from this yaw; an older
    // child in this state keeps its own.
    if (IsCradleAge()) SetYaw(std::numbers::pi_v<float> / 2.0f);
    LoopMotionState();
}

void CNpcChild::ActionRequest7()
{
    m_velocity.setZero();
    ChangeState(&CCharaBase::IdleState);
    // Stored without being started. For a crawling child 0 is not the idle, so FollowRoutine
    // starts motion 3 once it has counted seven still frames.
    m_motion = 0;
}

void CNpcChild::ActionRequest9()
{
    EnterCradle(m_childRestMotion);
    m_drawOffset.y() = m_growthForm == kCradle ? kCradleHeight : kChildRestHeight;
}

void CNpcChild::ActionRequest49() { EnterCradle(3); }

void CNpcChild::ActionRequest50() { EnterCradle(0); }

void CNpcChild::SetRestPose()
{
    m_baseIdleMotion = 4;
    PlayBaseIdle();
    SetExpression(1);
    // CradleState goes on looping the motion PlayBaseIdle has just stored in m_motion.
    ChangeState(State(&CNpcChild::CradleState));
    m_drawOffset.y() = kChildRestHeight;
}

// Apart from the animals' walk: the child walks from its second moving
// frame, and a target it barely moves to counts as a still frame.
void CNpcChild::FollowRoutine()
{
    FollowWork& work = Follow();
    if (m_hasTarget != 0) {
        if (m_motion != m_childWalkMotion) {
            if (work.moveFrames >= 1) {
                PlayChildWalk();
                work.moveFrames = 0;
            } else {
                ++work.moveFrames;
            }
        }
        // Kept from before the jump, to measure how far this frame moves.
        const Eigen::Vector3f from(m_position.x, m_position.y, m_position.z);
        m_position.x = m_targetPosition.x();
        m_position.y = m_targetPosition.y();
        m_position.z = m_targetPosition.z();
        if ((m_targetPosition - from).norm() < kStillStep) {
            // The target stays set until seven such small steps have been counted, and is then
            // dropped as the idle starts. One step of 0.01 or more restarts the count.
            if (++work.stillFrames >= kFollowStillFrames) {
                PlayChildIdle();
                m_hasTarget = 0;
            }
        } else {
            work.stillFrames = 0;
        }
    } else if (m_motion != m_childIdleMotion) {
        if (++work.stillFrames >= kFollowStillFrames) PlayChildIdle();
    }
    TurnToTargetYaw(kChildTurnShare);
}

// Idle and walk share one routine, since the motion is chosen there from the target and not from
// the state.
void CNpcChild::IdleState() { FollowRoutine(); }

void CNpcChild::WalkState() { FollowRoutine(); }

void CNpcChild::TalkFaceState()
{
    CCharaBase::TalkFaceState();
    // The base call may already have changed the state, so idle is entered only if it is not
    // current.
    if (!IsEventBusy() && m_stateFn != &CCharaBase::IdleState) ChangeState(&CCharaBase::IdleState);
}

bool CNpcChild::StartTalk(const CCharaBase* speaker)
{
    const bool started = CCharaBase::StartTalk(speaker);
    // Idle and a plain expression follow whether or not the talk started; the caller learns that
    // from the result.
    PlayChildIdle();
    ResetExpression();
    return started;
}
