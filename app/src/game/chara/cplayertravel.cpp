// The travel item: the tool raised, the question where to go, the fade and
// the town map opened for travel; and the arrival once the map has
// changed, with its fade-in and the arrival script.

#include <cmath>
#include <cstring>

#include "game/chara/cplayer.h"
#include "game/chara/services/hud.h"
#include "game/chara/services/mapobjects.h"
#include "game/chara/services/rucksack.h"
#include "render/fade/ctaskfade.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"
#include "sys/task/ctaskmng.h"

namespace {

// Runs two step machines that share one work layout in m_stateWork. TravelItemAction raises the
// tool, asks the question, fades out and opens the town map; if no journey is chosen it puts the
// tool away and returns to idle, otherwise it parks in step 1000. StartArrival then requests
// ArriveAction, which fades in, drops the tool and queues the arrival script. A step that falls
// through runs the next one in the same call, while a break leaves it for a later call.
constexpr int32_t kMotionRaise = 12;
constexpr float kRaiseShowFrame = 12.0f;
constexpr float kRaiseHeld = 0.6f;
constexpr float kArrivalRaiseFrame = 20.0f;
constexpr float kPutAwayFrame = 40.0f;
constexpr float kTurnShare = 0.3f;
constexpr float kTurnDone = 0.15f;
constexpr int kMessageTask = 10001;
constexpr int kAnswerValue = 3;
constexpr int32_t kQuestionScript = 1457;
constexpr int kTownMapTask = 2600;
constexpr int kTownMapTravel = 1;
constexpr int kTownMapPriority = 100;
constexpr int32_t kFadeFrames = 6;
constexpr int32_t kArrivalFadeFrames = 20;
constexpr int16_t kArrivalWaitFrames = 7;
constexpr int32_t kArrivalScript = 1012;
constexpr int32_t kArrivalCondition = 282;

enum Answer : int { kAnswerNone = 0, kAnswerTravel = 3 };
// Both actions use these numbers, each in its own switch, so a value can repeat: 100 ends
// TravelItemAction but starts the fade-in of ArriveAction, and 1000 parks the first while it
// counts frames in the second.
enum : int16_t {
    kStepRaising = 11,
    kStepAsk = 12,
    kStepAnswer = 13,
    kStepFadeOut = 14,
    kStepOpenMap = 15,
    kStepInMap = 16,
    kStepPutAway = 20,
    kStepTurnBack = 21,
    kStepEnd = 100,
    kStepFadeIn = 100,
    kStepFadingIn = 101,
    kStepAway = 1000,
    kStepDropTool = 1001,
    kStepArrived = 1002,
    kStepDone = 1003,
};

struct TravelWork {
    int16_t step;
    int16_t shown;
    float frame;
    int16_t frames;
};
static_assert(sizeof(TravelWork) <= CCharaBase::kStateWorkSize);

// Without a fade task there is nothing to wait for, so null counts as done and the waiting steps
// cannot hang on it.
bool FadeDone(const pel::CTaskFade* fade) { return fade == nullptr || fade->IsDone(); }

// The raise plays out to its hold point; a motion that is missing or ends
// short of it holds there too.
bool RaiseHeld(const CPlayer& player)
{
    return player.GetMotionProgress() > kRaiseHeld || !player.IsMotionPlaying(kMotionRaise);
}

} // namespace

void CPlayer::EmptyHandsForTheRaise(CharaRucksack& rucksack, CharaHud& hud)
{
    rucksack.EmptyHands();
    hud.ClearRuckCellSelection();
    ClearHeldItemModels();
    SetYaw(WrapAngle(GetYaw()));
    // Taken after the yaw is wrapped; this is the facing that step 21 of TravelItemAction turns
    // back to.
    m_spawnOrientation = m_orientation;
}

void CPlayer::BeginTheRaise(CharaRucksack& rucksack, CharaHud& hud)
{
    EmptyHandsForTheRaise(rucksack, hud);
    PlayMotionEx(kMotionRaise, false, 0.1f);
    SetMotionSpeed(1.0f);
}

void CPlayer::TravelItemAction()
{
    TravelWork w;
    std::memcpy(&w, m_stateWork.data(), sizeof w);
    CharaHud* hud = GetCharaHud();
    CharaRucksack* rucksack = GetCharaRucksack();
    pel::CTaskFade* fade = pel::CTaskFade::GetInstance();
    // Covers the steps from the raise to the open map, 11 to 16, closing 30% of the angle to yaw 0
    // per call. Steps 20 and 21 must stay outside the range, or this would pull against the turn
    // back.
    if (w.step >= 1 && w.step <= 19) SetYaw(GetYaw() + kTurnShare * AngleDelta(GetYaw(), 0.0f));
    switch (w.step) {
    case 0:
        BeginTheRaise(*rucksack, *hud);
        m_activeToolId = hud->GetSelectedToolId();
        if (m_activeToolId != kNoTool) AttachToolModel(m_activeToolId);
        PlaySe(SE_SUCCESS, 1, 0);
        w.shown = 0;
        w.step = kStepRaising;
        [[fallthrough]];
    case kStepRaising:
        w.frame = GetMotionFrameOf(kMotionRaise);
        // The latch makes the node visible once, on the first call at or past frame 12.
        if (w.shown == 0 && w.frame >= kRaiseShowFrame) {
            w.shown = 1;
            if (m_itemNodeTool != nullptr && m_itemNodeTool->model) m_itemNodeTool->model->visible = true;
        }
        if (!RaiseHeld(*this)) break;
        // Freezes the pose for the question and the map; step 20 sets the motion going again.
        SetMotionSpeed(0.0f);
        w.step = kStepAsk;
        [[fallthrough]];
    case kStepAsk:
        // Clears the answer to an earlier question. Step 13 runs in this same call, and a 3 left
        // over would start the journey unasked.
        if (pel::CTask* messages = pel::CTaskMng::FindTask(kMessageTask)) messages->SetValue(kAnswerValue, kAnswerNone);
        hud->StartMapScript(kQuestionScript, 0);
        hud->ShowHudNow();
        w.step = kStepAnswer;
        [[fallthrough]];
    case kStepAnswer: {
        pel::CTask* messages = pel::CTaskMng::FindTask(kMessageTask);
        // With no message task no answer can come, so the tool is put away instead of waiting for
        // ever.
        if (messages == nullptr) {
            w.step = kStepPutAway;
            break;
        }
        const int answer = messages->GetValue(kAnswerValue);
        // 1 and 2 decline and 3 travels; 0 or another value keeps this step waiting.
        if (answer == 1 || answer == 2) w.step = kStepPutAway;
        else if (answer == kAnswerTravel) w.step = kStepFadeOut;
        break;
    }
    case kStepFadeOut:
        // A new fade starts only when the level is below 0.1 and no fade is running. Otherwise the
        // step just moves on, and step 15 waits for a fade still under way.
        if (fade != nullptr && fade->GetFadeLevel() < 0.1f && fade->IsDone()) {
            // What is held from before the fade must not act in the map;
            // the held word stays, so it does not trigger again either.
            if (pel::CControllerOld* pad = pel::GetFirstPad()) pad->ResetInputState(false);
            pel::StartScreenFadeEx(pel::CTaskFade::kToWhite, kFadeFrames, pel::CTaskFade::kCodeAll,
                                   pel::CTaskFade::kCodeAll, 0);
            fade->SetOnTop(true);
        }
        w.step = kStepOpenMap;
        break;
    case kStepOpenMap:
        if (!FadeDone(fade)) break;
        ClearStateBit(kBitToolInUse);
        pel::CTaskMng::CreateTaskWithParam(kTownMapTask, kTownMapTravel, kTownMapPriority);
        w.step = kStepInMap;
        break;
    case kStepInMap:
        // The map task going away is the signal that the map is closed; only then is the choice
        // read.
        if (pel::CTaskMng::ExistsTask(kTownMapTask)) break;
        if (hud->IsTravelChosen()) {
            // StartArrival takes over once the map has changed.
            w.step = kStepAway;
            // Step 1000 has no case in this switch, so later calls do nothing until another action
            // takes over.
            break;
        }
        pel::StartScreenFade(kFadeFrames);
        w.step = kStepPutAway;
        break;
    case kStepPutAway:
        // Takes back the setting from step 14; after a declined question that step never ran.
        if (fade != nullptr) fade->SetOnTop(false);
        SetMotionFrame(kPutAwayFrame);
        SetMotionSpeed(1.0f);
        ClearStateBit(kBitCarrying);
        ClearHeldItemModels();
        DetachToolModels();
        w.step = kStepTurnBack;
        [[fallthrough]];
    case kStepTurnBack: {
        const float back = m_spawnOrientation[1];
        SetYaw(GetYaw() + kTurnShare * AngleDelta(GetYaw(), back));
        // The turn closes 30% per call and snaps at 0.15: from 1.0 away it goes 0.7, 0.49, 0.343,
        // 0.24, 0.168, 0.118, so the sixth call sets the exact yaw.
        if (std::fabs(AngleDelta(GetYaw(), back)) <= kTurnDone) {
            SetYaw(back);
            w.step = kStepEnd;
        }
        break;
    }
    case kStepEnd:
        rucksack->EmptyHands();
        rucksack->ClearRucksackSelection();
        m_activeToolId = kNoTool;
        PlayIdleMotion(0.1f);
        ChangePlayerState(&CPlayer::IdleState);
        RequestAction(&CPlayer::EventMoveAction);
        ClearStateBit(kBitToolInUse);
        Resume();
        // Skips the memcpy below, so the finished step is not written over the buffer after the
        // state change.
        return;
    default: break;
    }
    std::memcpy(m_stateWork.data(), &w, sizeof w);
}

void CPlayer::StartArrival()
{
    // Read before the request below asks for a different action.
    const bool travelled = m_eventAction == &CPlayer::TravelItemAction;
    Pause();
    ChangePlayerState(&CPlayer::IdleState);
    RequestAction(&CPlayer::ArriveAction);
    TravelWork w{};
    // After a journey by the item the tool is already up, so the arrival starts at the fade-in.
    // Any other arrival starts at step 0 and raises it first.
    w.step = travelled ? kStepFadeIn : 0;
    // Written after the state change and the request, so that these are the values ArriveAction
    // starts from.
    std::memcpy(m_stateWork.data(), &w, sizeof w);
}

void CPlayer::ArriveAction()
{
    TravelWork w;
    std::memcpy(&w, m_stateWork.data(), sizeof w);
    CharaMapObjects* mapObjects = GetCharaMapObjects();
    CharaHud* hud = GetCharaHud();
    switch (w.step) {
    case 0:
        BeginTheRaise(*GetCharaRucksack(), *hud);
        // Starts the raise at frame 20, already past frame 12 where TravelItemAction shows the
        // item, so the node is made visible at once below.
        SetMotionFrame(kArrivalRaiseFrame);
        m_activeToolId = hud->GetSelectedToolId();
        if (m_activeToolId != kNoTool) AttachToolModel(m_activeToolId);
        if (m_itemNodeTool != nullptr && m_itemNodeTool->model) m_itemNodeTool->model->visible = true;
        w.step = kStepRaising;
        [[fallthrough]];
    case kStepRaising:
        if (!RaiseHeld(*this)) break;
        SetMotionSpeed(0.0f);
        w.step = kStepFadeIn;
        break;
    case kStepFadeIn:
        pel::StartScreenFadeEx(pel::CTaskFade::kReverse, kArrivalFadeFrames, pel::CTaskFade::kCodeAll,
                               pel::CTaskFade::kCodeAll, 0);
        w.frames = 0;
        w.step = kStepFadingIn;
        [[fallthrough]];
    case kStepFadingIn:
        if (FadeDone(pel::CTaskFade::GetInstance())) w.step = kStepAway;
        break;
    case kStepAway:
        // The count starts from 0 at step 100, so six calls wait here and the seventh goes on.
        if (++w.frames < kArrivalWaitFrames) break;
        w.step = kStepDropTool;
        [[fallthrough]];
    case kStepDropTool:
        m_activeToolId = kNoTool;
        DetachToolModels();
        w.step = kStepArrived;
        [[fallthrough]];
    case kStepArrived:
        PlaySe(SE_ARRIVAL, 1, 0);
        // Set before the script is queued, so the value is in place when the script runs.
        mapObjects->SetScriptVar(kConditionVariable, kArrivalCondition);
        mapObjects->QueueEventScript(kArrivalScript, 0, 0);
        m_condition = 0;
        ClearStateBit(kBitToolInUse);
        Resume();
        // Step 1003 has no case, so further calls neither repeat the sound nor queue the script
        // again.
        w.step = kStepDone;
        break;
    default: break;
    }
    std::memcpy(m_stateWork.data(), &w, sizeof w);
}

bool CPlayer::IsTravelActionRunning() const
{
    // Looks in both slots, so the answer is the same whether the function sits there as a state or
    // as the event action.
    for (const StateFunction state : {m_playerState, m_eventAction}) {
        if (state == &CPlayer::TravelItemAction || state == &CPlayer::ArriveAction) return true;
    }
    return false;
}
