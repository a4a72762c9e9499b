// The player's bed: the jump onto it beside the player, the landing, lying
// down and the doze while the bed's background animation plays; the item
// eaten as an event (at wake-up, or when a script makes the player eat);
// and the bath pose.

#include <cmath>
#include <initializer_list>
#include <cstring>
#include <numbers>

#include "game/chara/cliftmodel.h"
#include "game/chara/cplayer.h"
#include "game/chara/services/mapqueries.h"
#include "game/chara/services/records.h"
#include "game/chara/services/types.h"
#include "render/model/transform.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"

namespace {

// Runs two event actions, going to bed and eating, and switches the bath pose on and off. Going to
// bed advances from take-off through flight and landing to the doze, while a second counter,
// phase, drives the bed's background animation and lets the bed's node set the player's height.
// Eating is a shorter step machine prepared by StartEventEat, which also resets that animation.
// Both actions keep their record in the same state bytes, so they cannot run side by side, and
// each must begin with its record at step 0.
constexpr float kBedYaw = std::numbers::pi_v<float> / 2.0f;
constexpr float kBedReach = 17.0f;
constexpr float kBedHeight = 11.0f;
// Falling below this height sets off the bed animation, ahead of the landing at 11.
constexpr float kBedAnimationHeight = 21.0f;
constexpr float kArcHeight = 130.0f;
constexpr float kTimerStep = 0.025f;
// Forty steps of 0.025 add up to just under 1 in float: the frames keep
// the limit.
constexpr int16_t kFlightFrames = 40;
constexpr float kTurnToBed = 0.3f;
constexpr float kTurnBack = 0.2f;
constexpr int32_t kBedAnimation = 0;
constexpr float kBedAnimationStep = 1.0f / 60.0f;
constexpr float kBedAnimationBack = -0.5f;
constexpr int32_t kBedAnimationStopFrame = 4;
constexpr const char* kBedNode = "joint_tool_bed_1";
constexpr int32_t kMotionLieDown = 131;
constexpr int32_t kMotionDoze = 132;

// Steps up to 1 turn the player towards the bed, steps above kBedTurned turn back to yaw 0, and
// those between are not eased.
enum : int16_t { kBedTurned = 9, kBedLieDown = 10, kBedLying = 11, kBedDozing = 12 };

// The bytes must be zero when the action starts: phase and flightFrames are used without being set
// in step 0.
struct BedWork {
    int16_t step;
    int16_t phase;
    int32_t motion;
    float start[3];
    float target[3];
    float arc;
    float stepSize;
    float timer;
    uint8_t nodeFound;
    int16_t flightFrames;
    int32_t phaseFrames;
};
static_assert(sizeof(BedWork) <= CCharaBase::kStateWorkSize);

// The jumps are runs of consecutive motions: 5, 6, 7 or 8, 9, 10 with empty hands, and 21, 22, 23
// while carrying.
int32_t FlightMotion(int32_t takeOff) { return takeOff == 21 ? 22 : takeOff + 1; }
int32_t LandingMotion(int32_t flight) { return flight == 22 ? 23 : flight + 1; }

constexpr int32_t kMotionShowItem = 15;
constexpr int32_t kMotionEat = 27;
constexpr float kEatSecondSound = 35.0f;
constexpr float kEatDone = 50.0f;
enum : int16_t { kEatStepEnd = 100 };

struct EventEatWork {
    int16_t step;
    int16_t sounds;
    int32_t item;
};
static_assert(sizeof(EventEatWork) <= CCharaBase::kStateWorkSize);

constexpr int32_t kBathVariant = 2;
constexpr int32_t kMotionBath = 137;
constexpr float kBathHeight = -2.5f;

} // namespace

// The flight moves the position directly and zeroes the velocity, so placeModels has to follow for
// the models to keep up. The action does not end itself: once the doze has started, its last step
// stays and the yaw goes on easing.
void CPlayer::GoToBedAction()
{
    BedWork w;
    std::memcpy(&w, m_stateWork.data(), sizeof w);
    CharaMapQueries* mapQueries = GetCharaMapQueries();
    CharaRecords* records = GetCharaRecords();
    // 1.
    if (w.step <= 1) {
        SetYaw(GetYaw() + kTurnToBed * AngleDelta(GetYaw(), kBedYaw));
    } else if (w.step > kBedTurned) {
        SetYaw(GetYaw() + kTurnBack * AngleDelta(GetYaw(), 0.0f));
    }
    if (m_bodyModel) m_bodyModel->SetOrientation(m_orientation);
    // 2.
    const auto placeModels = [this] {
        m_root.m_translation = Eigen::Vector3f(m_position.x, m_position.y, m_position.z) + m_drawOffset;
        if (m_bodyModel) m_bodyModel->m_root.m_translation = m_root.m_translation;
    };
    switch (w.step) {
    case 0:
        Pause();
        SetStateBit(kBitAirborne);
        w.motion = IsCarryingShown() ? 21 : (records->RuntimeRand() % 2 == 0 ? 5 : 8);
        PlayMotionEx(w.motion, false, 0.3f);
        w.start[0] = m_position.x;
        w.start[1] = m_position.y;
        w.start[2] = m_position.z;
        w.arc = kArcHeight;
        w.stepSize = kTimerStep;
        w.timer = 0.0f;
        w.target[0] = m_position.x + kBedReach;
        w.target[1] = kBedHeight;
        w.target[2] = m_position.z;
        m_heldItemId = kNoItem;
        w.step = 1;
        break;
    case 1:
    case 2: {
        if (w.step == 1 && !IsMotionPlaying(w.motion)) {
            PlaySe(SE_JUMP, 1, 0);
            w.motion = FlightMotion(w.motion);
            PlayMotionSynced(w.motion, 0.3f);
            // The easing stops with step 1, so the yaw is set to its exact value here.
            SetYaw(WrapAngle(kBedYaw));
            w.step = 2;
        }
        // Both steps travel, so the player is already moving during the take-off motion; 40 frames
        // of 17 * 0.025 cover the reach of 17.
        m_position.x += (w.target[0] - w.start[0]) * w.stepSize;
        m_position.y += (w.target[1] - w.start[1]) * w.stepSize;
        m_position.z += (w.target[2] - w.start[2]) * w.stepSize;
        // The height target swings with a sine, so the player rises in the first half and falls in
        // the second. From a start at height 0, a timer of 0.25 adds 130 * 0.025 = 3.25 a frame,
        // and 0.75 takes 3.25 away.
        w.target[1] = std::sin(2.0f * std::numbers::pi_v<float> * w.timer) * w.arc;
        m_velocity.setZero();
        w.timer += w.stepSize;
        ++w.flightFrames;
        const bool falling = w.timer > 0.5f;
        if (w.phase == 0 && falling && m_position.y < kBedAnimationHeight) w.phase = 1;
        // The height test counts after the halfway point, so a start below bed height does not end
        // the flight during the rise.
        if ((falling && m_position.y < kBedHeight) || w.timer >= 1.0f || w.flightFrames >= kFlightFrames) {
            // The flight motion stays the one the landing follows.
            if (w.step == 1) w.motion = FlightMotion(w.motion);
            ClearStateBit(kBitAirborne);
            m_drawOffset.setZero();
            m_position.y = kBedHeight;
            w.step = 3;
        }
        placeModels();
        break;
    }
    case 3:
        w.motion = LandingMotion(w.motion);
        PlayMotionEx(w.motion, false, 0.0f);
        PlaySe(SE_STEP_GROUND, 1, 0);
        w.step = 4;
        break;
    case 4:
        if (IsMotionPlaying(w.motion)) break;
        PlaySe(SE_LIE_DOWN, 1, 0);
        PlayMotionEx(kMotionLieDown, false, 0.1f);
        w.step = kBedLieDown;
        ClearStateBit(kBitAirborne);
        break;
    case kBedLieDown:
        PlayMotionEx(kMotionLieDown, false, 0.1f);
        w.step = kBedLying;
        [[fallthrough]];
    case kBedLying:
        if (IsMotionPlaying(kMotionLieDown)) break;
        PlayMotionSynced(kMotionDoze, 0.1f);
        w.step = kBedDozing;
        break;
    default: break;
    }
    // 3.
    if (mapQueries->HasFieldTask()) {
        if (w.phase == 1) {
            mapQueries->SetBgAnimPlaying(kBedAnimation, true);
            CharaServiceTypes::Point3 node;
            w.nodeFound = mapQueries->FindBgNode(kBedNode, node) ? 1 : 0;
            w.phaseFrames = 0;
            w.phase = 2;
        }
        if (w.phase == 2) {
            if (mapQueries->BgAnimReachesEnd(kBedAnimation, kBedAnimationStep)) {
                // At its end the animation turns back at half speed, and phase 3 stops it after
                // four frames.
                mapQueries->SetBgAnimSpeed(kBedAnimation, kBedAnimationBack);
                w.phase = 3;
            }
        } else if (w.phase == 3 && ++w.phaseFrames >= kBedAnimationStopFrame) {
            mapQueries->SetBgAnimPlaying(kBedAnimation, false);
            w.phase = 4;
        }
        if (w.phase > 0) {
            CharaServiceTypes::Point3 node;
            // From phase 1 on, the node's height replaces the one the flight or landing gave, so
            // the player moves with the bed; without a node the fixed bed height is used.
            m_position.y = w.nodeFound != 0 && mapQueries->FindBgNode(kBedNode, node) ? node.y : kBedHeight;
            placeModels();
        }
    }
    std::memcpy(m_stateWork.data(), &w, sizeof w);
}

bool CPlayer::IsInDayEndState() const
{
    // Both run as the event action while the player is paused.
    for (const StateFunction state : {m_playerState, m_eventAction}) {
        if (state == &CPlayer::GoToBedAction || state == &CPlayer::EventEatAction) return true;
    }
    return false;
}

// Event eating.

void CPlayer::StartEventEat(int32_t item)
{
    CharaMapQueries* mapQueries = GetCharaMapQueries();
    // Undoes what GoToBedAction leaves behind, a moved frame and a reversed speed.
    mapQueries->SetBgAnimFrame(kBedAnimation, 0.0f);
    mapQueries->SetBgAnimSpeed(kBedAnimation, 1.0f);
    mapQueries->SetBgAnimPlaying(kBedAnimation, false);
    Pause();
    ChangePlayerState(&CPlayer::IdleState);
    RequestAction(&CPlayer::EventEatAction);
    // Written last, after the state change and the request, so the action's first frame sees this
    // item and step 0.
    EventEatWork w{};
    w.item = item;
    std::memcpy(m_stateWork.data(), &w, sizeof w);
}

// Shows the eaten item in place of the carried one, plays the eating with its two sounds and then
// brings the carried item back. A carrying player skips the showing motion, so step 1 passes on at
// once.
void CPlayer::EventEatAction()
{
    EventEatWork w;
    std::memcpy(&w, m_stateWork.data(), sizeof w);
    const bool carrying = TestStateBit(kBitCarrying);
    switch (w.step) {
    case 0:
        SetYaw(WrapAngle(GetYaw()));
        m_spawnOrientation = m_orientation;
        if (carrying) ClearHeldItemModels();
        if (HeldItemModelEntry* shown = ShowHeldItemModel(w.item, 0, false)) {
            // Into the hands whatever kind of model it is.
            CLiftModel& model = *shown->model;
            model.visible = true;
            // A model that already has a parent keeps it. One without is hung on the item node
            // with no offset and unit scale, so the node alone places it.
            if (model.m_root.GetParent() == nullptr) {
                shown->followsItemNode = 0;
                model.m_root.m_translation.setZero();
                model.m_root.m_scale = Eigen::Vector3f::Ones();
                pel::geom::AddChildNode(m_itemNode, &model.m_root);
            }
        }
        if (!carrying) {
            PlayMotionEx(kMotionShowItem, false, 0.1f);
            SetMotionSpeed(2.0f);
            PlaySe(SE_HOLD_UP, 1, 0);
        }
        SyncMapObject();
        w.step = 1;
        break;
    case 1:
        if (IsMotionPlaying(kMotionShowItem)) break;
        PlayMotionEx(kMotionEat, false, 0.3f);
        SetMotionSpeed(1.0f);
        PlaySe(SE_EAT, 1, 0);
        w.sounds = 0;
        w.step = 2;
        break;
    case 2: {
        // A motion that ends short of its frames still ends the eating.
        const float frame = GetMotionFrameOf(kMotionEat);
        const bool ended = !IsMotionPlaying(kMotionEat);
        // One branch runs per frame: if the motion stops early, this frame plays the second sound
        // and the next one clears the model.
        if (w.sounds == 0 && (frame >= kEatSecondSound || ended)) {
            PlaySe(SE_EAT, 1, 0);
            w.sounds = 1;
        } else if (w.sounds != 0 && (frame >= kEatDone || ended)) {
            ClearHeldItemModels();
            w.step = 3;
        }
        break;
    }
    case 3:
        // carrying was read at the top of the frame, so a bit restored here reaches the tests on
        // it from the next frame.
        if (m_wasCarrying != 0) SetStateBit(kBitCarrying);
        PlayMotionSynced(TestStateBit(kBitCarrying) ? kMotionCarryStand : kMotionStand, 0.5f);
        w.step = 4;
        break;
    case 4:
        if (carrying) {
            if (IsMotionPlaying(kMotionCarryStand)) break;
            ShowHeldItemModel(m_heldItemId, m_heldItemFlag, false);
        }
        w.step = 5;
        break;
    case 5: w.step = kEatStepEnd; break;
    case kEatStepEnd:
        if (carrying) ShowHeldItemModel(m_heldItemId, m_heldItemFlag, false);
        Resume();
        ChangePlayerState(&CPlayer::IdleState);
        RequestAction(&CPlayer::EventMoveAction);
        // Returns without writing the record, because the bytes now belong to the next state.
        return;
    default: break;
    }
    std::memcpy(m_stateWork.data(), &w, sizeof w);
}

// The bath pose.

void CPlayer::BeginBathPose()
{
    SetupBodyModel(m_code, kBathVariant);
    PlayMotionEx(kMotionBath, true, 0.0f);
    // Lowers the drawn model without changing the position; EndBathPose sets this offset back to
    // 0.
    m_drawOffset.y() = kBathHeight;
    SetStateBit(kBitSpecialPose);
    MoveAndCollide();
}

void CPlayer::EndBathPose()
{
    // The body the record dresses the player in.
    CharaRecords::PlayerLook look;
    GetCharaRecords()->GetPlayerLook(look);
    // A set cast variant takes precedence over the look in the record.
    SetupBodyModel(m_modelCode, IsAnyCastVariantSet() ? 1 : look.variant);
    m_drawOffset.y() = 0.0f;
    ClearStateBit(kBitSpecialPose);
}
