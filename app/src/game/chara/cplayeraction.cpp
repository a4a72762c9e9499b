// The player's action button: talking, checking map objects, area goals and forced events.
#include <array>
#include <cmath>

#include "game/chara/ccharamng.h"
#include "game/chara/ccommander.h"
#include "game/chara/cplayer.h"
#include "game/chara/services/animals.h"
#include "game/chara/services/hud.h"
#include "game/chara/services/mapobjects.h"
#include "game/chara/services/mapqueries.h"
#include "game/chara/services/records.h"
#include "game/chara/services/rucksack.h"
#include "game/talk/cadvscene.h"
#include "render/fade/ctaskfade.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"

namespace {

// Variable 17 by condition 36..42.
constexpr std::array<int32_t, 7> kConditionValues = {262, 258, 254, 250, 290, 286, 282};

// Both ends count: maps 61 to 316 belong to group 0 and maps 317 to 572 to group 1, 256 maps each.
// CheckAreaGroupGoals turns away a map outside them.
constexpr int32_t kFirstMineMap = 61;
constexpr int32_t kLastFirstGroupMap = 316;
constexpr int32_t kLastMineMap = 572;
constexpr int32_t kSpecialFloors = 9;

// The items each mine group's goal asks to have been recorded, and the
// unique items it asks to be owned.
constexpr std::array<int32_t, 9> kFirstGroupItems = {82, 286, 287, 288, 289, 290, 291, 292, 297};
constexpr std::array<int32_t, 19> kSecondGroupItems = {82,  286, 295, 296, 293, 294, 298, 299, 300, 301,
                                                       302, 303, 304, 305, 396, 397, 398, 399, 400};
constexpr std::array<int32_t, 2> kFirstGroupUniques = {392, 393};
constexpr std::array<int32_t, 1> kSecondGroupUniques = {391};

// The two scripts of a group are queued independently. Area flag 0 records that completionScript
// was queued, flag 1 does the same for goalScript.
struct GroupGoal {
    int32_t completionScript;
    int32_t goalScript;
};
constexpr GroupGoal kGroupGoals[2] = {{1134, 1163}, {1136, 1164}};

// The share of the remaining angle turned on each call, so a turn starts fast and eases out. With
// 0.2, a gap of 90 degrees shrinks to 72, then to 57.6.
constexpr float kTalkTurnShare = 0.2f;
constexpr float kEventTurnShare = 0.3f;
// Both count calls of EventMoveAction in a row. They keep the motion from flickering when a
// script's targets arrive with short gaps between them.
constexpr int16_t kWalkAfterFrames = 3;
constexpr int16_t kStandAfterFrames = 6;

bool IsTalkableKind(int32_t kind)
{
    return kind == 2 || kind == 3 || kind == 5 || kind == 6 || kind == 7 || kind == 9;
}

// Stops at the first item without a record. An empty list counts as complete.
template <size_t N>
bool AllRecorded(const CharaRecords& records, const std::array<int32_t, N>& items)
{
    for (const int32_t item : items) {
        if (!records.IsItemRecorded(item)) return false;
    }
    return true;
}

template <size_t N>
bool AllOwned(const CharaRecords& records, const std::array<int32_t, N>& items)
{
    for (const int32_t item : items) {
        if (!records.OwnsUniqueItem(item)) return false;
    }
    return true;
}

} // namespace

// Works down a list of priorities: the first step that reports success ends the pass, so the order
// of the calls decides which one wins when several are possible. The slow-walk and run bits are
// updated at the very end, which means TryTalk and CheckAreaGroupGoals read the values from before
// this pass, and a pass that returns early does not reach the update.
uint32_t CPlayer::HandleActionInput()
{
    // 1. Pushing: only what the condition and the goals start.
    if (TestStateBit(kBitPushing)) {
        if (TakePendingForcedEvent()) return kActionTaken;
        return CheckAreaGroupGoals() ? kActionTaken : kActionNone;
    }
    // 2. A covered screen.
    const pel::CTaskFade* fade = pel::CTaskFade::GetInstance();
    // Under full cover the pass is always reported as taken, so no throw, talk or tool use can
    // start unseen. Once the fade is done, one of three things may still run: the dismount, the
    // tool result or the waiting event.
    if (fade != nullptr && fade->GetFadeLevel() >= 1.0f) {
        if (!fade->IsDone()) return kActionTaken;
        if (!TryDismountHorse() && !TryShowToolResult()) TakePendingForcedEvent();
        return kActionTaken;
    }
    // 3.
    UpdateActionGuide();
    // A partial fade blocks the actions as well, but the guide above has already been refreshed
    // for this frame.
    if (fade != nullptr && !fade->IsDone()) return kActionTaken;
    // 4.-7.
    if (TryDismountHorse() || TryShowToolResult() || TakePendingForcedEvent()) return kActionTaken;
    if (TryThrow()) return kActionThrow;
    if (TryTalk() || TryPickUp()) return kActionTaken;
    if (CheckGroundAttribute()) return kActionGround;
    // 8. Putting the carried item away.
    CharaMapQueries* mapQueries = GetCharaMapQueries();
    CharaHud* hud = GetCharaHud();
    if (TestStateBit(kBitCarrying) && !TestStateBit(kBitAirborne) && !TestStateBit(kBitRiding) &&
        pel::IsButtonTrigger(kButtonStow)) {
        ChangePlayerState(&CPlayer::PutAwayState);
        hud->ClearRuckCellSelection();
        return kActionTaken;
    }
    // 9.-11.
    if (TryPutDown()) return kActionPutDown;
    if (TrySwitchTool() || UseTool() || CheckAreaGroupGoals()) return kActionTaken;
    HandleItemBarRequest();
    // 12.
    if (mapQueries->IsMapFrozen() || IsPaused()) {
        // Both bits are dropped while the map stands still, so a button held before the freeze is
        // read afresh afterwards.
        ClearStateBit(kBitSlowWalk);
        ClearStateBit(kBitRunHeld);
    } else if (pel::IsButtonHold(kButtonFacingLock) && !TestStateBit(kBitRiding)) {
        // The two bits exclude each other here, and the facing lock wins when the run button is
        // held too. While riding, the lock is ignored and the run button decides.
        SetStateBit(kBitSlowWalk);
        ClearStateBit(kBitRunHeld);
    } else {
        ClearStateBit(kBitSlowWalk);
        SetStateBitTo(kBitRunHeld, pel::IsButtonHold(kButtonRun));
    }
    return kActionNone;
}

// Turns the waiting condition into an event script. Returns false without touching anything when
// no condition in the valid range is waiting.
bool CPlayer::TakePendingForcedEvent()
{
    if (m_condition < kConditionFirst || m_condition > kConditionLast) return false;
    CharaMapObjects* mapObjects = GetCharaMapObjects();
    CharaRucksack* rucksack = GetCharaRucksack();
    // The hands are emptied before the script is queued: selection, carried item, models and
    // active tool go together, so none of them still claims an item during the event.
    if (TestStateBit(kBitCarrying)) {
        ClearStateBit(kBitCarrying);
        rucksack->ClearRucksackSelection();
        rucksack->EmptyHands();
        ClearHeldItemModels();
        m_activeToolId = kNoTool;
    }
    PlaySe(SE_CONDITION, 1, 0);
    // The script reads its case from this variable. With the first condition at 36, condition 38
    // takes entry 2 and stores 254. The range check at the top keeps the index inside the table.
    mapObjects->SetScriptVar(kConditionVariable, kConditionValues[size_t(m_condition - kConditionFirst)]);
    mapObjects->QueueEventScript(kConditionScript, 0, 0);
    // Zero lies outside the range, so the next call does nothing and each condition queues its
    // script once.
    m_condition = 0;
    return true;
}

// Moves a condition from the map object to the player, where TakePendingForcedEvent picks it up.
// The object's copy is zeroed so that it is not taken twice. A value outside the range stays on
// the object, and a new valid one replaces whatever was still waiting.
void CPlayer::TakeMapObjectCondition()
{
    CharaMapObjects* mapObjects = GetCharaMapObjects();
    const int32_t condition = mapObjects->GetPlayerObjectCondition();
    if (condition < kConditionFirst || condition > kConditionLast) return;
    mapObjects->SetPlayerObjectCondition(0);
    m_condition = condition;
}

// Queues at most one script per call. If both goals of a group are met together, the completion
// script goes first and the other follows on a later call. The flag is set right after queueing,
// since these conditions stay true and would otherwise start the script again.
bool CPlayer::CheckAreaGroupGoals()
{
    if (TestStateBit(kBitAirborne) || TestStateBit(kBitRiding) || TestStateBit(kBitRunHeld)) return false;
    CharaMapQueries* mapQueries = GetCharaMapQueries();
    CharaMapObjects* mapObjects = GetCharaMapObjects();
    CharaRecords* records = GetCharaRecords();
    const int32_t map = mapQueries->GetRuleMapId();
    if (map < kFirstMineMap || map > kLastMineMap) return false;
    const int32_t group = map <= kLastFirstGroupMap ? 0 : 1;
    const GroupGoal& goal = kGroupGoals[group];
    if (records->CountKeptSpecialFinds(group) == kSpecialFloors && !records->GetAreaGoalFlag(group, 0)) {
        mapObjects->QueueEventScript(goal.completionScript, 0, 0);
        records->SetAreaGoalFlag(group, 0);
        return true;
    }
    if (records->GetAreaGoalFlag(group, 1)) return false;
    // The cheap flag test above comes first, so the item lists are no longer walked once the goal
    // has been given.
    const bool met = group == 0 ? AllRecorded(*records, kFirstGroupItems) && AllOwned(*records, kFirstGroupUniques)
                                : AllRecorded(*records, kSecondGroupItems) && AllOwned(*records, kSecondGroupUniques);
    if (!met || !records->AreAreaGoalConditionsMet(group)) return false;
    mapObjects->QueueEventScript(goal.goalScript, 0, 0);
    records->SetAreaGoalFlag(group, 1);
    return true;
}

// Talks.

bool CPlayer::TryTalk()
{
    if (pel::IsButtonHold(kButtonRun) || TestStateBit(kBitAirborne) || TestStateBit(kBitRiding) ||
        TestStateBit(kBitSlowWalk)) {
        return false;
    }
    // Each refusal below clears this bit again, so a new early return after this point must do the
    // same.
    SetStateBit(kBitActionProbe);
    // The search runs before the button is tested, because it also moves the targeted mark to the
    // character in reach, pressed or not.
    CCharaBase* target = FindTalkTarget();
    if (target == nullptr || !IsTalkableKind(target->GetCharaType()) || !pel::IsButtonTrigger(kButtonAction)) {
        ClearStateBit(kBitActionProbe);
        return false;
    }
    CharaMapObjects* mapObjects = GetCharaMapObjects();
    CharaAnimals* animals = GetCharaAnimals();
    const int32_t key = target->GetMapObjectIndex();
    int32_t index = 0;
    // The index counts from the start of the key's own range: key 70 gives 70 - 68 = 2. Keys
    // outside the three ranges keep index 0.
    if (key >= 53 && key <= 57) {
        index = key - 53;
    } else if (key >= 60 && key <= 67) {
        index = key - 60;
    } else if (key >= 68 && key <= 83) {
        index = key - 68;
    } else if (bool grown = false; key == kHorseKey && animals->GetHorseGrown(grown) && grown) {
        // A grown horse is mounted instead of spoken to, but not with something in the hands. A
        // horse that is not grown fails the test above and is spoken to with index 0.
        if (TestStateBit(kBitCarrying)) {
            ClearStateBit(kBitActionProbe);
            return false;
        }
        StartMountHorse();
        return true;
    }
    mapObjects->SetPlayerTalkIndex(index);
    StartTalk(target);
    SetTargetYaw(GetYaw(), true);
    target->StartTalk(this);
    return true;
}

// Returns the nearest eligible character, or null, and leaves the targeted mark on that one alone.
// Calling it therefore has a visible side effect. Height is ignored, and of two at equal distance
// the one registered first wins.
CCharaBase* CPlayer::FindFacingCharacter()
{
    CCharaMng* mng = CCharaMng::GetInstance();
    if (mng == nullptr) return nullptr;
    const float yaw = WrapAngle(GetYaw());
    const float probeX = m_position.x + std::cos(yaw);
    const float probeZ = m_position.z + std::sin(yaw);
    CCharaBase* best = nullptr;
    float bestDistance = 10000000.0f;
    for (CCharaBase* chara : mng->GetRegistered()) {
        // Cleared before the filter, so that skipped characters lose an old mark too.
        chara->SetTargeted(false);
        const int32_t code = chara->GetCharaCode();
        if ((code >= 83 && code <= 87) || chara == this || !chara->GetUserFlag()) continue;
        const CharaVector& at = chara->GetPosition();
        const float distance = std::hypot(at.x - probeX, at.z - probeZ);
        // The reach is both radii plus 2, measured from the probe point. Radii of 3 and 4 give a
        // limit of 9.
        if (distance < chara->GetCollisionRadius() + m_collisionRadius + 2.0f && distance < bestDistance) {
            best = chara;
            bestDistance = distance;
        }
    }
    if (best != nullptr) best->SetTargeted(true);
    return best;
}

CCharaBase* CPlayer::FindTalkTarget()
{
    if (!GetCharaMapObjects()->CanPlayerObjectTalk()) return nullptr;
    return FindFacingCharacter();
}

// Puts the player's side into the talk; TryTalk starts the partner's side separately. The event
// flag raised here is lowered by TalkFaceState when it returns to idle. A null speaker is stored
// as id 0.
bool CPlayer::StartTalk(const CCharaBase* speaker)
{
    StartEventMove();
    RequestAction(&CPlayer::TalkFaceState);
    m_eventFlag = 1;
    PlayIdleMotion(0.1f);
    SetMotionSpeed(2.0f);
    m_talkSpeakerId = speaker != nullptr ? speaker->GetCharaKey() : 0;
    m_talkStarted = 0;
    return true;
}

void CPlayer::TalkFaceState()
{
    CharaMapQueries* mapQueries = GetCharaMapQueries();
    // Without a talk scene there is nothing to wait for, so the player is released at once.
    if (CAdvScene::GetInstance() == nullptr) {
        ChangePlayerState(&CPlayer::IdleState);
        m_eventFlag = 0;
        return;
    }
    CCharaMng* mng = CCharaMng::GetInstance();
    // The partner is looked up again on every frame instead of being kept as a pointer. If it is
    // gone, the turn just stops and the wait goes on.
    if (const CCharaBase* partner = mng != nullptr ? mng->FindByCharaId(m_talkSpeakerId) : nullptr) {
        const CharaVector& at = partner->GetPosition();
        const float toward = std::atan2(at.x - m_position.x, at.z - m_position.z);
        SetYaw(WrapAngle(GetYaw() + kTalkTurnShare * AngleDelta(GetYaw(), toward)));
    }
    MoveAndCollide();
    if (!mapQueries->IsMapFrozen()) {
        ChangePlayerState(&CPlayer::IdleState);
        m_eventFlag = 0;
    }
}

void CPlayer::MessageWaitState()
{
    if (GetCharaMapQueries()->IsMapFrozen()) return;
    ChangePlayerState(&CPlayer::IdleState);
    m_eventFlag = 0;
}

// The default event action.

void CPlayer::EventMoveAction()
{
    // A special pose suspends all of this, including movement and collision.
    if (TestStateBit(kBitSpecialPose)) return;
    if (m_hasTarget != 0) {
        // The walk starts on the third call in a row with a target. Walk or run is chosen at that
        // moment, so a change of m_eventRun shows at the next start.
        if (m_eventMotion != 1 && ++m_eventMoveFrames >= kWalkAfterFrames) {
            if (m_eventRun != 0) PlayRunMotion();
            else PlayWalkMotion();
            m_eventMotion = 1;
            m_eventMoveFrames = 0;
        }
        m_eventStandFrames = 0;
        SetMotionSpeed(2.0f);
        SetPosition({m_targetPosition.x(), m_targetPosition.y(), m_targetPosition.z(), 1.0f});
        // A target is used up by one call. The event has to set a new one each frame to keep the
        // player moving.
        m_hasTarget = 0;
    } else {
        // Gaps of up to five calls keep the walk going; the sixth call without a target switches
        // to idle. The reset below makes the next start count three calls again.
        if (m_eventMotion != 0 && ++m_eventStandFrames >= kStandAfterFrames) {
            PlayIdleMotion(0.1f);
            m_eventMotion = 0;
        }
        m_eventMoveFrames = 0;
        SetMotionSpeed(1.0f);
    }
    if (m_turnToTarget != 0) {
        SetYaw(WrapAngle(GetYaw() + kEventTurnShare * AngleDelta(GetYaw(), m_targetYaw)));
        if (m_bodyModel) m_bodyModel->SetOrientation(m_orientation);
    }
    MoveAndCollide();
    // Steps leave effects only during the walk or run motion, and not on horseback.
    if (m_eventMotion == 1 && !TestStateBit(kBitRiding)) {
        UpdateFootEffects();
        UpdateFootContacts(1, false);
    }
}
