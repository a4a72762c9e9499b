// The carpenter's 3-D twin: hammering at the building with a sound that fades with distance.
#include "game/chara/cnpcholvik.h"

#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/chara/services/records.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"

namespace {

// Makes the carpenter follow his walk and hammer when he has arrived. IdleState follows the target
// and hands over to WorkState, which plays one work and returns to idle; m_workCount limits the
// repeats and a new target resets it. m_workSound holds the handle of the hammer sound, with 0 for
// none, and Update sets its volume by the distance to the player.
constexpr int32_t kCarpenterCode = 31;
constexpr int32_t kCarpenterVillager = 27;
constexpr int32_t kWorkMotion = 4;
constexpr float kWorkBlend = 0.25f;
constexpr float kWorkSpeed = 3.0f;
constexpr float kTurnShare = 0.3f;
constexpr float kFullVolumeDistance = 80.0f;
constexpr float kSilentDistance = 150.0f;
// Has to stay the silent distance less the full one, 150 - 80, or the volume would jump at the
// ends of the fade.
constexpr float kFadeLength = 70.0f;

bool HammerHeard(int32_t map) { return map == 2 || map == 7; }

} // namespace

CNpcHolvik::CNpcHolvik() = default;

CNpcHolvik::CNpcHolvik(int32_t code, int32_t variant, const CharaSpawn* spawn, int32_t charaId)
{
    Construct(code, variant, spawn, charaId, true);
}

CNpcHolvik::~CNpcHolvik() { StopWorkSound(); }

void CNpcHolvik::StopWorkSound()
{
    if (m_workSound == 0) return;
    StopSound(m_workSound, 0.0f);
    // A handle of 0 makes further calls do nothing, so each path can stop the sound without asking
    // first.
    m_workSound = 0;
}

float CNpcHolvik::HammerVolumeShare(float distance)
{
    if (distance < kFullVolumeDistance) return 1.0f;
    // At a distance of 100 this gives (70 - 20) / 70, about 0.71.
    if (distance < kSilentDistance) return (kFadeLength - (distance - kFullVolumeDistance)) / kFadeLength;
    return 0.0f;
}

void CNpcHolvik::Update(float dt)
{
    CNpcBase::Update(dt);
    if (!HammerHeard(GetCharaRecords()->GetVillagerMapId(kCarpenterVillager)) || m_workSound == 0) return;
    pel::CCrossSound* sound = pel::GetSoundSystem();
    if (sound == nullptr || !sound->IsPlayingHandle(m_workSound)) return;
    const CPlayer* player = GetActivePlayer();
    if (player == nullptr) return;
    const CharaVector& p = player->GetPosition();
    const float distance = (m_root.m_translation - Eigen::Vector3f(p.x, p.y, p.z)).norm();
    // Worked out anew from the system's volume each time, so the fade does not build up over
    // frames.
    sound->SetVolume(m_workSound, sound->m_volume1 * HammerVolumeShare(distance));
}

void CNpcHolvik::IdleState()
{
    ShowHandProp(false);
    StopWorkSound();
    FollowWork& work = Follow();
    // Taken before the position is moved onto the target; afterwards it would be zero.
    const Eigen::Vector3f delta(m_position.x - m_targetPosition.x(), 0.0f, m_position.z - m_targetPosition.z());
    if (m_hasTarget != 0) {
        if (m_working != 0) {
            m_working = 0;
            ShowHandProp(false);
            StopWorkSound();
            PlayBaseWalk();
        }
        FollowMovingFrame(work);
        // A new walk allows four more works.
        m_workCount = 0;
        m_position.x = m_targetPosition.x();
        m_position.y = m_targetPosition.y();
        m_position.z = m_targetPosition.z();
        m_hasTarget = 0;
    } else if (m_motion == 0 || m_motion == 9) {
        UpdateFootContacts(0, false);
    } else {
        FollowStillFrame(work);
    }
    TurnTowardTarget(kTurnShare, delta);
    if (m_turnToTarget == 0 && m_yawReleased == 0 && m_turnStopped != 0 && m_workCount < kMaxWorks) {
        if (m_modelCode == kCarpenterCode && m_working == 0) {
            m_velocity.setZero();
            ChangeState(State(&CNpcHolvik::WorkState));
            m_working = 1;
            m_motion = kWorkMotion;
        }
        // Cleared for other codes too; another work needs the flag set again.
        m_turnStopped = 0;
    }
}

void CNpcHolvik::WorkState()
{
    if (m_stateStep == 0) {
        PlayMotionEx(kWorkMotion, false, kWorkBlend);
        if (GetAnimation(kWorkMotion) != nullptr) SetMotionSpeed(kWorkSpeed);
        ShowHandProp(true);
        StopWorkSound();
        m_workSound = PlaySe(SE_ANVIL, 1, 0);
        ++m_workCount;
        m_stateStep = 1;
    } else if (m_stateStep == 1 && !IsMotionPlaying(kWorkMotion)) {
        ShowHandProp(false);
        StopWorkSound();
        // Cleared before idle runs, so that IdleState does not take the next target for an
        // interruption of the work.
        m_working = 0;
        ChangeState(&CCharaBase::IdleState);
        PlayBaseIdle();
    }
}

void CNpcHolvik::TalkFaceState()
{
    if (m_motion != 0 && m_motion != 9 && m_working == 0) PlayBaseIdle();
    StopWorkSound();
    // At work he keeps his facing.
    const float yaw = GetYaw();
    CCharaBase::TalkFaceState();
    if (m_working != 0) SetYaw(yaw);
}
