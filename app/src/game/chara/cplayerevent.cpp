// The tool swings and the sounding motion an event asks of the player.
// They only show: none of them works the field. Each still moves the
// player by its velocity, as every event action does.

#include <cmath>
#include <numbers>

#include "effect/ceffectmng.h"
#include "effect/ctpeater.h"
#include "game/chara/services/hud.h"
#include "game/chara/services/records.h"
#include "game/chara/cplayer.h"
#include "render/model/cbone.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"

namespace {

// Compared with the motion's progress in EventMotionSoundAction, so it is a share of the motion's
// length and not a frame number.
constexpr float kMotionSoundAt = 0.9f;

constexpr const char* kHammerEffect = "cha_007_hammereffect";
constexpr const char* kSickleEffect = "cha_016_sideswing";
constexpr const char* kAxeEffect = "cha_017_longiswing";
constexpr const char* kWateringEffect = "cha_010_watering";

// The tool models and motions of the swings.
constexpr int32_t kSickleTool = 0;
constexpr int32_t kHoeTool = 8;
constexpr int32_t kAxeTool = 16;
constexpr int32_t kHammerTool = 24;
constexpr int32_t kCanTool = 32;
constexpr int32_t kSickleMotion = 38;
constexpr int32_t kHoeMotion = 56;
constexpr int32_t kAxeMotion = 66;
constexpr int32_t kHammerMotion = 76;
constexpr int32_t kWateringMotion = 86;
// The sickle lets go of its tool this many frames before its motion's end.
constexpr float kSickleLetGo = 6.0f;

// Level unit vector for a yaw in radians: yaw 0 gives +z, and a quarter turn gives +x.
Eigen::Vector3f Facing(float yaw) { return {std::sin(yaw), 0.0f, std::cos(yaw)}; }

} // namespace

// Shared first step of the five tool swings. It clears the detach flag and the effect pointer, so
// nothing left from an earlier swing is acted on. m_eventCounter stays as it is: the calling
// action must advance it, or the swing would restart on the next call.
void CPlayer::StartEventSwing(int32_t tool, int32_t motion, float speed)
{
    m_activeToolId = tool;
    AttachToolModel(tool);
    PlayMotionEx(motion, false, 0.0f);
    SetMotionSpeed(speed);
    m_eventToolDetached = 0;
    m_eventEffect = nullptr;
}

// Shared last step. Requesting EventMoveAction takes the player out of the swing. The models are
// detached even where the sickle has already let go of its tool.
void CPlayer::EndEventSwing(bool idleMotion)
{
    RequestAction(&CPlayer::EventMoveAction);
    if (idleMotion) PlayIdleMotion(0.1f);
    else PlayMotionEx(kMotionStand, true, 0.1f);
    m_activeToolId = kNoTool;
    DetachToolModels();
    // Only the pointer is dropped here. The effect belongs to its manager and may play on.
    m_eventEffect = nullptr;
}

// Takes the bone's world translation and adds reach along the player's yaw. Without a body model
// or such a node it starts from the player's own position, so callers get a usable point in either
// case. At yaw 0 a reach of 8.5 adds 8.5 to z and leaves y alone.
Eigen::Vector3f CPlayer::BodyNodeAhead(const char* node, float reach) const
{
    Eigen::Vector3f at(m_position.x, m_position.y, m_position.z);
    if (m_bodyModel) {
        if (const pel::CBone* bone = m_bodyModel->FindNode(node)) at = bone->m_world.block<3, 1>(0, 3);
    }
    return at + reach * Facing(GetYaw());
}

void CPlayer::EventHammerAction()
{
    switch (m_eventCounter) {
    case 0:
        StartEventSwing(kHammerTool, kHammerMotion, 1.0f);
        m_eventCounter = 1;
        break;
    case 1:
        // The second test covers a motion that stops before passing frame 14. Without it the
        // counter would stay at 1 and the swing would never end.
        if (GetMotionFrameOf(kHammerMotion) > 14.0f || !IsMotionPlaying(kHammerMotion)) {
            Eigen::Vector3f at = BodyNodeAhead("root", 8.5f);
            // The bone's height is replaced with the player's, which puts the effect at foot
            // level.
            at.y() = m_position.y;
            SpawnEffectByName(kHammerEffect, at, Eigen::Vector3f::Zero(), Eigen::Vector4f::Ones(), 1.0f);
            PlaySe(SE_HAMMER, 1, 0);
            m_eventCounter = 2;
        }
        break;
    default:
        if (!IsMotionPlaying(kHammerMotion)) EndEventSwing(true);
        break;
    }
    MoveAndCollide();
}

void CPlayer::EventSickleAction()
{
    GetCharaHud()->ClearActionGuide();
    if (m_eventCounter == 0) {
        m_heldItemId = kNoItem;
        m_heldItemFlag = 0;
        StartEventSwing(kSickleTool, kSickleMotion, 1.0f);
        PlaySe(SE_SICKLE, 1, 0);
        m_eventCounter = 1;
        // The starting call returns here, so the motion's frame and end are first asked for on the
        // next call.
        MoveAndCollide();
        return;
    }
    const float frame = GetMotionFrameOf(kSickleMotion);
    const bool ended = !IsMotionPlaying(kSickleMotion);
    // Stands outside the counter's steps because it can fall due in either of them. With a last
    // frame of 30 the tool goes at frame 24, and the flag keeps it from being detached again on
    // each later frame.
    if (m_eventToolDetached == 0 && frame >= GetMotionLastFrame(kSickleMotion) - kSickleLetGo) {
        DetachToolModels();
        m_eventToolDetached = 1;
    }
    if (m_eventCounter == 1) {
        // If the motion has already ended, the effect still appears now and the swing closes on
        // the next call, because the closing branch is the else of this one.
        if (frame >= 7.0f || ended) {
            Eigen::Vector3f at = Eigen::Vector3f(m_position.x, m_position.y, m_position.z) + 3.0f * Facing(GetYaw());
            at.y() += 4.5f;
            SpawnTintedEffectAt(kSickleEffect, at, Eigen::Vector3f(0.0f, GetYaw(), std::numbers::pi_v<float>));
            m_eventCounter = 2;
        }
    } else if (ended) {
        EndEventSwing(false);
    }
    MoveAndCollide();
}

// Shows the tool and the motion only, with no effect or sound of its own. Counter 1 holds until
// frame 23 has passed, then the default step waits for the motion's end.
void CPlayer::EventHoeAction()
{
    switch (m_eventCounter) {
    case 0:
        StartEventSwing(kHoeTool, kHoeMotion, 1.0f);
        m_eventCounter = 1;
        break;
    case 1:
        // A motion shorter than the wait still ends the swing.
        if (GetMotionFrameOf(kHoeMotion) > 23.0f || !IsMotionPlaying(kHoeMotion)) m_eventCounter = 2;
        break;
    default:
        if (!IsMotionPlaying(kHoeMotion)) EndEventSwing(false);
        break;
    }
    MoveAndCollide();
}

void CPlayer::EventAxeAction()
{
    const float frame = GetMotionFrameOf(kAxeMotion);
    // On the starting call the axe motion is not playing yet, which must not count as an end,
    // hence the test of the counter.
    const bool ended = m_eventCounter > 0 && !IsMotionPlaying(kAxeMotion);
    switch (m_eventCounter) {
    case 0:
        StartEventSwing(kAxeTool, kAxeMotion, 1.0f);
        m_eventCounter = 1;
        break;
    case 1:
        // Each step takes a call of its own, even after the motion has ended: counter 1 shows the
        // swing, 2 the impact, and the next call closes.
        if (frame >= 3.0f || ended) {
            Eigen::Vector3f at = BodyNodeAhead("R_shoulder", 30.0f);
            at.y() -= 5.0f;
            SpawnTintedEffectAt(kAxeEffect, at, Eigen::Vector3f(m_orientation[0], m_orientation[1], m_orientation[2]));
            SetMotionSpeed(1.0f);
            m_eventCounter = 2;
        }
        break;
    case 2:
        if (frame > 14.0f || ended) {
            Eigen::Vector3f at = BodyNodeAhead("R_shoulder", 6.5f);
            at.y() = m_position.y;
            SpawnEffectByName(kHammerEffect, at, Eigen::Vector3f::Zero(), Eigen::Vector4f::Ones(), 1.0f);
            PlaySe(SE_AXE, 1, 0);
            m_eventCounter = 3;
        }
        break;
    default:
        if (ended) EndEventSwing(false);
        break;
    }
    MoveAndCollide();
}

void CPlayer::EventWateringAction()
{
    GetCharaHud()->ClearActionGuide();
    if (m_eventCounter == 0) {
        m_heldItemId = kNoItem;
        StartEventSwing(kCanTool, kWateringMotion, 2.0f);
        PlaySe(SE_WATERING, 1, 0);
        m_eventCounter = 1;
        MoveAndCollide();
        return;
    }
    const bool ended = !IsMotionPlaying(kWateringMotion);
    if (m_eventCounter == 1 && (GetMotionFrameOf(kWateringMotion) >= 20.0f || ended)) {
        // Without a shower point there is no effect, yet the counter still advances below so that
        // the swing can finish.
        if (m_showerPoint != nullptr) {
            const Eigen::Vector3f at = m_showerPoint->m_world.block<3, 1>(0, 3);
            m_eventEffect = SpawnTintedEffectAt(kWateringEffect, at, Eigen::Vector3f(0.0f, GetYaw(), 0.0f));
        }
        m_eventCounter = 2;
    }
    // The manager deletes a finished effect: only a live one is followed.
    if (m_eventEffect != nullptr) {
        if (!IsLiveEffect(GetCharaRecords()->GetCommonEffectMng(), m_eventEffect)) {
            m_eventEffect = nullptr;
        } else if (m_showerPoint != nullptr) {
            // The base position is refreshed on each call, so the water follows the can as the
            // motion moves it.
            m_eventEffect->basePosition = m_showerPoint->m_world.block<3, 1>(0, 3);
        }
    }
    // Can be reached in the same call that spawned the effect, when the motion ended before frame
    // 20.
    if (m_eventCounter >= 2 && ended) EndEventSwing(false);
    MoveAndCollide();
}

void CPlayer::EventMotionSoundAction()
{
    if (m_eventCounter == 0) {
        PlayMotionEx(m_eventMotion, false, 0.0f);
        SetMotionSpeed(1.0f);
        m_eventOnce = 0;
        m_eventCounter = 1;
    } else {
        // A motion without length has no tenths to count: it sounds at once.
        const float progress = GetMotionProgressOf(m_eventMotion, 1.0f);
        // Tested before the end of the motion below, so a motion that finishes on this call can
        // still sound. m_eventOnce limits it to one sound per run.
        if (m_eventOnce == 0 && progress >= kMotionSoundAt) {
            PlaySe(SE_ARRIVAL, 1, 0);
            m_eventOnce = 1;
        }
        // No tool was attached here, so the action is handed back directly and not through
        // EndEventSwing.
        if (!IsMotionPlaying(m_eventMotion)) RequestAction(&CPlayer::EventMoveAction);
    }
    MoveAndCollide();
}
