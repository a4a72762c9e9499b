// Free play: the frame order of the field, the area checks, the menu
// buttons, the player's tie to the rule layer's map and the moves to
// another area.

#include <algorithm>
#include <cmath>
#include <iterator>

#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/field/cenvironmentmng.h"
#include "game/field/cenvsoundmng.h"
#include "game/field/cobjfireworksmng.h"
#include "game/field/cobjmng.h"
#include "game/field/cobjstarmng.h"
#include "game/field/ctaskbg.h"
#include "game/field/fieldmap.h"
#include "game/field/maingame/cmaingametask.h"
#include "game/field/playerarrival.h"
#include "game/field/scenedata.h"
#include "game/scenes/hud/cactionguidescene.h"
#include "game/scenes/hud/cmainscene.h"
#include "game/talk/cmentaliconscene.h"
#include "game/scenes/hud/cposticonscene.h"
#include "game/scenes/menu/startmenuscene.h"
#include "game/scenes/title/tutorial.h"
#include "game/talk/cadvscene.h"
#include "render/fade/ctaskfade.h"
#include "render/post/cshadowmap.h"
#include "rules/map/farmmapmanager.h"
#include "rules/map/mapscene.h"
#include "rules/scenes/farmmain.h"
#include "rules/state/calendardate.h"
#include "storage/script/scriptglobals.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"
#include "sys/task/ctaskmng.h"

namespace {

constexpr int kButtonFarmMap = 0;
constexpr int kButtonTownMap = 5;
constexpr int kButtonMenu = 6;
constexpr int kFieldButtonDecide = 7;
constexpr int kTownMapScene = 2600;
constexpr int kFarmMapScene = 2601;
// While riding, a faced trigger fires on the decide button just when its target is this script;
// CheckAreaEvents refuses other targets.
constexpr int kRideScript = 328;
constexpr int kHouseScript = 333;
constexpr int kBitBlockedA = 12;
constexpr int kBitBlockedB = 13;

// Menu pages the buttons open directly.
struct PageButton {
    int button;
    int page;
};
// Searched in order by CheckMenuButtons, so when two of these buttons trigger in one frame the
// earlier row wins: 4 and 22 together open page 2.
constexpr PageButton kPageButtons[] = {{4, 2}, {22, 3}, {23, 4}, {24, 1}, {25, 5}};

WorldPos ToWorld(const CharaVector& v) { return WorldPos{v.x, v.y, v.z}; }

bool FadeDone()
{
    const pel::CTaskFade* fade = pel::CTaskFade::GetInstance();
    return fade == nullptr || fade->IsDone();
}

} // namespace

bool CMainGameTask::InEventMode() const
{
    FARMMAIN::MAP::FarmMainMapManager_Implement* map = m_fieldScene ? m_fieldScene->GetMapManager() : nullptr;
    return map != nullptr && map->IsFrozen();
}

// One frame of free play. The first taker of the input among area events, tutorials, the menu
// button and the page buttons sets inputTaken, which skips the world step for that frame: field
// scene, characters, effects and objects stand still, while the HUD, the map sync and the lighting
// still run.
void CMainGameTask::FieldPhaseBody(float dt)
{
    if (CAdvScene* adv = CAdvScene::GetInstance()) adv->Update(dt);
    if (CShadowMap* shadow = CShadowMap::GetInstance()) shadow->UpdateScroll();
    if (CEnvironmentMng* environment = CEnvironmentMng::GetInstance()) environment->Update(dt);
    if (CEnvSoundMng* sounds = CEnvSoundMng::GetInstance()) sounds->Update(dt);
    CMainScene* hud = CMainScene::GetInstance();
    if (hud != nullptr && hud->IsShown()) {
        if (CMainSeasonPanel* panel = hud->GetSeasonPanel(); panel != nullptr && m_gameState != nullptr) {
            panel->SetDate(FARMMAIN::ToCalendarDate(m_gameState->calendar));
        }
        hud->UpdateObjects(dt);
    }

    // Called first and without a condition, since it also advances the fireworks, the stars and
    // the sound areas.
    bool inputTaken = CheckAreaEvents(dt);
    if (!inputTaken && !m_tutorials.empty() && CanOpenMenu()) {
        inputTaken = true;
        // One that cannot open (seen, missing) is dropped in the same frame.
        while (!m_tutorials.empty()) {
            const int tutorial = m_tutorials.front();
            m_tutorials.pop_front();
            if (OpenTutorial(tutorial, false)) break;
        }
    }
    if (!inputTaken && pel::IsButtonTrigger(kButtonMenu) && CanOpenMenu()) {
        inputTaken = true;
        PlaySe(SE_WINDOW_OPEN, 2, 0);
        StartMenuScene(0);
    }
    if (!inputTaken) inputTaken = CheckMenuButtons();
    if (!inputTaken) {
        if (CAdvScene* adv = CAdvScene::GetInstance(); adv != nullptr && pel::IsButtonTrigger(kFieldButtonDecide)) {
            adv->RequestAdvance();
        }
        StepFieldScene();
        if (CCharaMng* mng = CCharaMng::GetInstance()) {
            mng->PreUpdate();
            mng->Update(dt);
        }
        UpdateEffectManagers(dt);
        if (CObjMng* objects = CObjMng::GetInstance()) objects->Update(dt);
    }

    // After the characters have moved, so the map scroll and the cameras follow this frame's
    // position.
    SyncPlayerToMap();
    if (CActionGuideScene* guide = CActionGuideScene::GetInstance()) guide->Update(dt);
    if (CPostIconScene* mail = CPostIconScene::GetInstance()) mail->Update(dt);
    if (CMentalIconScene* icons = CMentalIconScene::GetInstance()) icons->Update(dt);

    UpdateLightingOnly();
    if (m_endGameRequest) ChangePhase(&CMainGameTask::EndGamePhase);
}

// Filters triggers by target: 249, 266 and 719 count once their byte in the game state is nonzero,
// others at once. Without a game state each trigger counts.
bool CMainGameTask::TriggerCounts(const AreaTrigger& trigger) const
{
    if (m_gameState == nullptr) return true;
    // The villa doors open once their villa stands.
    switch (GetTriggerTargetMap(trigger.GetScriptIndex())) {
    case 249: return m_gameState->GetByte0() != 0;
    case 266: return m_gameState->GetByte1() != 0;
    case 719: return m_gameState->GetByte2() != 0;
    default: return true;
    }
}

// Trigger under the active player, on foot or riding; a rider is probed at the riding point rather
// than at the position. It does not ask whether the player is free to move, which
// FindTriggerForPlayer does.
const AreaTrigger* CMainGameTask::FindPlayerTrigger() const
{
    const CPlayer* player = GetActivePlayer();
    const CTaskBG* bg = CTaskBG::GetInstance();
    if (player == nullptr || bg == nullptr) return nullptr;
    const bool riding = player->HasStateBit(CPlayer::kBitRiding);
    const WorldPos probe = ToWorld(riding ? player->GetRidingProbePoint() : player->GetPosition());
    const AreaTrigger* trigger = bg->FindAreaTrigger(probe, player->GetYaw());
    return trigger != nullptr && TriggerCounts(*trigger) ? trigger : nullptr;
}

void CMainGameTask::QueueFieldScript(int32_t script, int32_t param, int32_t queue)
{
    if (m_fieldScene != nullptr) m_fieldScene->QueueScript({script, param}, queue);
}

// Shows the trigger's script, then stores the arrival and enters the event phase, even when the
// script is 0 or the field scene is missing. It returns true in each case, so callers can pass the
// result on as input taken.
bool CMainGameTask::FireTrigger(const AreaTrigger& trigger)
{
    int32_t script = GetTriggerTargetMap(trigger.GetScriptIndex());
    // The house target depends on the house level: 333 becomes 332 at level 1 and 331 at level 2,
    // and stays 333 at other levels.
    if (script == kHouseScript && m_gameState != nullptr) {
        const int level = m_gameState->farm.house.GetLevel();
        if (level == 1) script = 332;
        if (level == 2) script = 331;
    }
    if (script != 0 && m_fieldScene != nullptr) {
        if (FARMMAIN::MAP::FarmMainMapManager_Implement* map = m_fieldScene->GetMapManager()) {
            map->ShowMessage(FARMMAIN::ScriptQueueEntry{script, 0}, 0);
        }
    }
    trigger.StoreArrival();
    EnterEventPhase(trigger.GetEventId());
    return true;
}

// Returns true when a trigger or a bed has taken the frame, which makes FieldPhaseBody skip its
// world step. Without a character manager or a player it leaves before the fireworks and stars are
// advanced.
bool CMainGameTask::CheckAreaEvents(float dt)
{
    CPlayer* player = GetActivePlayer();
    if (CCharaMng::GetInstance() == nullptr || player == nullptr) return false;
    CTaskBG* bg = CTaskBG::GetInstance();
    const WorldPos at = ToWorld(player->GetPosition());
    const float yaw = player->GetYaw();
    const bool free = player->IsFreeToMove();
    if (free && bg != nullptr) {
        if (CEnvSoundMng* sounds = CEnvSoundMng::GetInstance()) sounds->SetActiveAreas(bg->CollectSoundAreas(at, yaw));
    }
    if (CObjFireWorksMng* fireworks = CObjFireWorksMng::GetInstance()) fireworks->Update(dt);
    if (CObjStarMng* stars = CObjStarMng::GetInstance()) stars->Update(dt);
    // Events and running fades hold back triggers and beds, but not the updates above.
    if (InEventMode() || !FadeDone()) return false;

    const AreaTrigger* trigger = nullptr;
    if (bg != nullptr && (player->HasStateBit(CPlayer::kBitRiding) || free)) {
        const WorldPos probe = player->HasStateBit(CPlayer::kBitRiding) ? ToWorld(player->GetRidingProbePoint()) : at;
        trigger = bg->FindAreaTrigger(probe, yaw);
        if (trigger != nullptr && !TriggerCounts(*trigger)) trigger = nullptr;
    }
    if (trigger == nullptr) {
        // m_work.arrived holds whether the previous check stood in a trigger, so step changes just
        // at the edges: 4 on leaving, 1 on entering.
        if (m_work.arrived) m_work.step = 4;
        m_work.arrived = 0;
    } else {
        if (!m_work.arrived) m_work.step = 1;
        m_work.arrived = 1;
        if (trigger->GetShape() != AreaTrigger::kFacedEllipse) {
            player->ClearMoveRequests();
            return FireTrigger(*trigger);
        }
        if (pel::IsButtonTrigger(kFieldButtonDecide)) {
            // Cleared before the refusals below, so a refused press drops the pending move
            // requests too.
            player->ClearMoveRequests();
            const bool riding = player->HasStateBit(CPlayer::kBitRiding);
            if (riding && GetTriggerTargetMap(trigger->GetScriptIndex()) != kRideScript) return false;
            if (player->HasStateBit(kBitBlockedB) || player->HasStateBit(kBitBlockedA)) return false;
            return FireTrigger(*trigger);
        }
    }

    // A decide press inside a trigger that counts has returned by now, so a bed is reached when no
    // trigger counts at this spot.
    if (bg != nullptr && free && pel::IsButtonTrigger(kFieldButtonDecide)) {
        const CAreaFlag* area = bg->FindActionArea(at, yaw);
        if (area != nullptr && area->GetKind() == CAreaFlag::kBed) {
            SetPlayerPosition(at.x, at.y, at.z, yaw, 2);
            ChangePhase(&CMainGameTask::BedPhase);
            return true;
        }
    }
    return false;
}

// Shared gate for the menu, the maps and queued tutorials. A missing game state, fade or talk
// scene does not block; a missing player does.
bool CMainGameTask::CanOpenMenu() const
{
    const CPlayer* player = GetActivePlayer();
    if (player == nullptr || !player->CanAct()) return false;
    if (InEventMode() || (m_gameState != nullptr && m_gameState->dayFlag != 0)) return false;
    if (m_subSceneBusy || !FadeDone() || m_arrivalEvent) return false;
    const CAdvScene* adv = CAdvScene::GetInstance();
    return adv == nullptr || !adv->IsBusy();
}

bool CMainGameTask::CheckMenuButtons()
{
    int mapScene = 0;
    if (pel::IsButtonTrigger(kButtonTownMap)) {
        mapScene = kTownMapScene;
    } else if (pel::IsButtonTrigger(kButtonFarmMap)) {
        mapScene = kFarmMapScene;
    }
    if (mapScene != 0) {
        if (!CanOpenMenu()) return false;
        PlaySe(SE_WINDOW_OPEN, 0, 0);
        ChangePhase(&CMainGameTask::MenuFadePhase);
        // Hands the chosen scene to the new phase, 2600 for the town map. Written after
        // ChangePhase, so a reset of m_work during the change cannot wipe it.
        m_work.counterA = mapScene;
        if (pel::CTaskFade* fade = pel::CTaskFade::GetInstance()) fade->SetOnTop(true);
        return true;
    }
    if (!CanOpenMenu()) return false;
    for (const PageButton& b : kPageButtons) {
        if (!pel::IsButtonTrigger(b.button)) continue;
        PlaySe(SE_WINDOW_OPEN, 0, 0);
        ChangePhase(&CMainGameTask::OverlaySceneFadePhase);
        StartMenuScene(b.page);
        return true;
    }
    return false;
}

// Carries the player's place to the rule layer and back: world position to map units, into the
// map's scroll, then from the scroll to the camera's look point.
void CMainGameTask::SyncPlayerToMap()
{
    FARMMAIN::MAP::FarmMainMapManager_Implement* map = m_fieldScene ? m_fieldScene->GetMapManager() : nullptr;
    if (map == nullptr) return;
    CPlayer* player = GetActivePlayer();
    // A frozen map keeps its scroll, so an event can hold the view; a talking player writes it
    // even then.
    if (player != nullptr && (!map->IsFrozen() || player->IsTalking())) {
        const MapPosition at = WorldToMapPos(ToWorld(player->GetPosition()));
        map->SetScroll(static_cast<int32_t>(at.x), static_cast<int32_t>(at.y));
    }
    // Read back from the map rather than from the player, so the camera also follows when the
    // player wrote nothing. The look point moves in whole map units.
    SetMapPositionWorld(map->GetScrollX(), map->GetScrollY());
    m_fieldCamera.UpdateMode(false);
    if (const CShadowMap* shadow = CShadowMap::GetInstance()) {
        // FieldPhaseBody has already advanced the shadow map's scroll, so the camera gets this
        // frame's value. m_cloudScroll must be at least as long as m_scroll.
        std::copy(std::begin(shadow->m_scroll), std::end(shadow->m_scroll), m_fieldCamera.m_cloudScroll);
    }
    // The camera has no collision with the background yet.
    m_fieldCamera.UpdateFrame();
    m_uiCamera.BuildProjection();
}

// Also sets the camera's target, which the per-frame path leaves alone. The target reads
// m_followPosition, so it must come after SetMapPositionWorld.
void CMainGameTask::SetMapPosition(int32_t x, int32_t y)
{
    m_mapPosition[0] = static_cast<float>(x);
    m_mapPosition[1] = static_cast<float>(y);
    m_mapPosition[2] = 0.0f;
    SetMapPositionWorld(x, y);
    m_fieldCamera.m_target = Eigen::Vector3f(m_followPosition.x, m_followPosition.y, m_followPosition.z);
}

// Converts with m_stage, so m_stage must already name the map that x and y belong to.
void CMainGameTask::SetMapPositionWorld(int32_t x, int32_t y)
{
    m_followPosition = MapToWorldPos(m_stage, x, y);
    m_fieldCamera.m_lookPoint = Eigen::Vector3f(m_followPosition.x, m_followPosition.y, m_followPosition.z);
}

// Starts a move to another area through AreaChangePhase. A request for the stage in script
// variable 2 is ignored unless forced. The variable itself is not written here, though m_stage
// already names the destination.
void CMainGameTask::RequestAreaChange(int32_t stage, const scenedata::Pose* arrival, bool fade, bool force)
{
    if (stage == pel::ScriptGlobalVars[2] && !force) return;
    m_arrivalMode = fade ? 1 : 0;
    if (arrival != nullptr) {
        SetPlayerPosition(arrival->x, arrival->y, arrival->z, arrival->yaw, 0);
        m_arrivalKind = 0;
    } else {
        scenedata::Pose pose;
        int32_t kind = 0;
        CTaskBG::FindEntryPoint(stage, &pose, &kind, 0);
        SetPlayerPosition(pose.x, pose.y, pose.z, pose.yaw, kind);
        m_arrivalKind = kind;
    }
    m_stage = stage;
    ChangePhase(&CMainGameTask::AreaChangePhase);
}

// Switches the stage at once, without a phase change. A null arrival keeps the stored player
// position. While m_arrivalEvent is set, CanOpenMenu refuses.
void CMainGameTask::SetCurrentMap(int32_t stage, const scenedata::Pose* arrival, int32_t scriptId)
{
    m_arrivalMode = 0;
    if (arrival != nullptr) SetPlayerPosition(arrival->x, arrival->y, arrival->z, arrival->yaw, 0);
    m_stage = stage;
    m_arrivalEvent = 1;
    if (m_fieldScene != nullptr) {
        // The trip's own arrival script: the gate on the manager's scripts
        // during a trip must not drop it.
        if (FARMMAIN::MAP::FarmMainMapManager_Implement* map = m_fieldScene->GetMapManager()) {
            map->QueueEventScript(FARMMAIN::ScriptQueueEntry{scriptId, 0}, 0);
        }
    }
    pel::ScriptGlobalVars[2] = stage;
}

// Uses the stored arrival pose and m_stage, not the place where the player stands now. The cast
// cuts towards zero: 12.9 gives 12.
int32_t CMainGameTask::GetArrivalCellX() const
{
    const PlayerArrival a = GetPlayerPosition();
    return static_cast<int32_t>(WorldToMapPosIn(m_stage, WorldPos{a.x, a.y, a.z}).x);
}

int32_t CMainGameTask::GetArrivalCellY() const
{
    const PlayerArrival a = GetPlayerPosition();
    return static_cast<int32_t>(WorldToMapPosIn(m_stage, WorldPos{a.x, a.y, a.z}).y);
}

// Turns the arrival yaw in radians into a facing code, split at 45 and 135 degrees. The wider test
// comes first, since a yaw of 3.0 passes both; it gives 1, a yaw of 1.0 gives 3 and 0.5 gives 0.
int32_t CMainGameTask::GetArrivalFacing() const
{
    const float w = GetPlayerPosition().yaw;
    if (w < -2.3561945f || w > 2.3561945f) return 1;
    if (w > 0.7853982f || w < -0.7853982f) return 3;
    return 0;
}

const AreaTrigger* CMainGameTask::FindTriggerForPlayer(const CPlayer* player) const
{
    CTaskBG* bg = CTaskBG::GetInstance();
    if (player == nullptr || bg == nullptr || !player->IsFreeToMove()) return nullptr;
    const AreaTrigger* trigger = bg->FindAreaTrigger(ToWorld(player->GetPosition()), player->GetYaw());
    return trigger != nullptr && TriggerCounts(*trigger) ? trigger : nullptr;
}
