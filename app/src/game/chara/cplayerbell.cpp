// The farm bells: the player walks to the bell, rings it, and the barn's or
// the coop's animals answer in fair weather by day.

#include <cmath>
#include <cstring>
#include <numbers>

#include "game/chara/ccommander.h"
#include "game/chara/cplayer.h"
#include "game/chara/services/animalhouses.h"
#include "game/chara/services/mapqueries.h"
#include "game/chara/services/records.h"
#include "game/chara/services/types.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"

namespace {

// Walks the player to a farm bell, rings it and calls the animals of its building. StartBellAction
// pauses the player, asks for the action and leaves the target in the state bytes; BellAction then
// calls WalkToPoint every frame until it arrives or stalls, and after an arrival goes through the
// ringing steps. Both work on the same record in those bytes, so neither may keep an old copy
// across a call that can change it. The last step resumes the player and hands control to the
// event movement.
constexpr int32_t kMotionRing = 124;
constexpr int32_t kBellAnimation = 2;
constexpr float kRingFrame = 30.0f;
constexpr float kRingEnd = 0.85f;
constexpr float kArrival = 13.0f;
// This is 0.15 pi, or 27 degrees to either side.
constexpr float kArrivalYaw = 0.47123894f;
constexpr float kTurnShare = 0.25f;
constexpr float kStallMove = 0.3f;
constexpr int16_t kStallFrames = 30;

enum : int16_t { kStepWalked = 9, kStepRing = 10, kStepRinging = 11, kStepRung = 12, kStepAnswer = 13 };
enum : int16_t { kStepShowItem = 100, kStepEnd = 101 };

struct BellWork {
    int16_t step;
    int16_t stall;
    int16_t bell;
    uint8_t done;
    float target[3];
    float last[3];
};
static_assert(sizeof(BellWork) <= CCharaBase::kStateWorkSize);

BellWork LoadWork(const CCharaBase& chara)
{
    BellWork w;
    std::memcpy(&w, chara.GetStateWork(), sizeof w);
    return w;
}

void StoreWork(CCharaBase& chara, const BellWork& w) { std::memcpy(chara.GetStateWork(), &w, sizeof w); }

} // namespace

void CPlayer::StartBellAction(int32_t bell)
{
    if (bell < 0 || bell >= static_cast<int32_t>(kBellNodes.size())) return;
    m_bgActionIndex = bell;
    Pause();
    m_velocity.setZero();
    ChangePlayerState(&CPlayer::IdleState);
    RequestAction(&CPlayer::BellAction);
    BellWork w{};
    w.bell = static_cast<int16_t>(bell);
    w.target[0] = m_position.x;
    w.target[1] = m_position.y;
    w.target[2] = m_position.z;
    CharaServiceTypes::Point3 node;
    // Without a bell node the target stays the player's own spot, so the walk starts within the
    // arrival distance.
    if (GetCharaMapQueries()->FindBgNode(kBellNodes[size_t(bell)], node)) {
        w.target[0] = node.x;
        w.target[2] = node.z;
    }
    StoreWork(*this, w);
}

// Sets step 9 for a stall as well as for an arrival, so the caller needs the return value to tell
// them apart. Height plays no part in the distance.
bool CPlayer::WalkToPoint(const Eigen::Vector3f& target, float arrival)
{
    BellWork w = LoadWork(*this);
    if (w.step == 0) {
        PlayWalkMotion();
        w.stall = 0;
        w.last[0] = m_position.x;
        w.last[1] = m_position.y;
        w.last[2] = m_position.z;
        w.step = 1;
    }
    const float dx = target.x() - m_position.x;
    const float dz = target.z() - m_position.z;
    // Matches the heading used below, (sin yaw, cos yaw): a target straight along +x gives 0 +
    // pi/2, whose sine is 1.
    const float targetYaw = WrapAngle(std::atan2(-dz, dx) + std::numbers::pi_v<float> / 2.0f);
    float yaw = m_commander != nullptr ? m_commander->referenceYaw : GetYaw();
    // Turns by a quarter of what is left: 1 radian off becomes 0.75, then about 0.56.
    yaw = WrapAngle(yaw + kTurnShare * AngleDelta(yaw, targetYaw));
    if (m_commander != nullptr) m_commander->referenceYaw = yaw;
    const float speed = m_baseSpeed * m_speedFactor;
    SetYaw(yaw);
    SetMotionSpeed(1.5f);
    // Saved before the call and read again after it, so a change HandleActionInput makes to the
    // bytes is kept.
    StoreWork(*this, w);
    HandleActionInput();
    w = LoadWork(*this);
    m_velocity = speed * Eigen::Vector3f(std::sin(yaw), 0.0f, std::cos(yaw));

    bool arrived = false;
    // Compares with the position noted on the last call, before that call's own move, so a blocked
    // move shows up one frame later. The stall needs 31 short moves in a row.
    const float moved = std::hypot(m_position.x - w.last[0], m_position.z - w.last[2]);
    w.last[0] = m_position.x;
    w.last[1] = m_position.y;
    w.last[2] = m_position.z;
    if (moved < kStallMove) {
        if (++w.stall > kStallFrames) w.step = kStepWalked;
    } else {
        w.stall = 0;
    }
    if (w.step <= 1 && std::fabs(AngleDelta(GetYaw(), targetYaw)) <= kArrivalYaw && std::hypot(dx, dz) < arrival) {
        w.step = kStepWalked;
        arrived = true;
    }
    StoreWork(*this, w);

    // The action runs with the player paused, so the pause is lifted for the move and then put
    // back as it was.
    const bool paused = IsPaused();
    Resume();
    MoveAndCollide();
    if (paused) Pause();
    UpdateFootEffects();
    UpdateFootContacts(1, true);
    return arrived;
}

void CPlayer::BellAction()
{
    CharaMapQueries* mapQueries = GetCharaMapQueries();
    CharaAnimalHouses* houses = GetCharaAnimalHouses();
    CharaRecords* records = GetCharaRecords();
    BellWork w = LoadWork(*this);
    if (w.step < kStepRing) {
        const bool arrived = WalkToPoint(Eigen::Vector3f(w.target[0], w.target[1], w.target[2]), kArrival);
        // WalkToPoint stored its own changes, so the copy loaded above is out of date.
        w = LoadWork(*this);
        if (arrived) {
            w.step = kStepRing;
        } else if (w.step == kStepWalked) {
            // Stalled on the way: no ring, the player goes free again.
            w.step = kStepEnd;
        }
        StoreWork(*this, w);
        return;
    }
    const bool carrying = TestStateBit(kBitCarrying);
    switch (w.step) {
    case kStepRing:
        if (carrying) ClearHeldItemModels();
        SetYaw(WrapAngle(GetYaw()));
        m_velocity.setZero();
        PlayMotionEx(kMotionRing, false, 0.2f);
        SetMotionSpeed(1.0f);
        w.step = kStepRinging;
        break;
    case kStepRinging:
        // The end of the motion counts too, so the bell still rings if frame 30 is not reached.
        if (GetMotionFrameOf(kMotionRing) < kRingFrame && IsMotionPlaying(kMotionRing)) return;
        mapQueries->SetBgAnimFrame(kBellAnimation, 0.0f);
        mapQueries->SetBgAnimSpeed(kBellAnimation, 1.0f);
        mapQueries->SetBgAnimPlaying(kBellAnimation, true);
        PlaySe(SE_BELL, 1, 0);
        w.step = kStepRung;
        break;
    case kStepRung:
        if (GetMotionProgress() < kRingEnd && IsMotionPlaying(kMotionRing)) return;
        PlayMotionSynced(carrying ? kMotionCarryStand : kMotionStand, 0.5f);
        w.step = kStepAnswer;
        break;
    case kStepAnswer: {
        const int32_t weather = records->GetTodayWeather();
        int32_t hour = 0;
        int32_t minute = 0;
        const bool clock = records->GetGameClock(hour, minute);
        // Hours 6 to 19 pass, so 19:59 is answered and 20:00 is not; a clock that cannot be read
        // gives no answer.
        if ((weather == 0 || weather == 2) && clock && hour > 5 && hour < 20) {
            houses->AnswerBell(w.bell == 0 ? CharaAnimalHouses::kBarn : CharaAnimalHouses::kCoop);
        }
        w.step = kStepShowItem;
        break;
    }
    case kStepShowItem:
        if (carrying) {
            // Waits for the carrying stance to take over from the ringing motion before the item
            // hidden in kStepRing is shown again.
            if (GetMotionIndex() != kMotionCarryStand) return;
            ShowHeldItemModel(m_heldItemId, m_heldItemFlag, false);
        }
        w.step = kStepEnd;
        break;
    case kStepEnd:
        Resume();
        RequestAction(&CPlayer::EventMoveAction);
        // The idle state reads the same work area: only the done flag stays.
        w = BellWork{};
        w.done = 1;
        w.step = 0;
        break;
    default: return;
    }
    StoreWork(*this, w);
}
