// The player's 3-D twin: construction, its two state machines and the map object write-back.
#include "game/chara/cplayer.h"

#include <cmath>
#include <numbers>

#include "game/chara/ccharamng.h"
#include "game/chara/ccommander.h"
#include "game/chara/cliftmodel.h"
#include "game/chara/cpets.h"
#include "game/chara/motionlist.h"
#include "game/chara/services/hud.h"
#include "game/chara/services/mapobjects.h"
#include "game/chara/services/mapqueries.h"
#include "game/chara/services/rucksack.h"
#include "render/camera/cuicamera.h"
#include "render/model/cbone.h"
#include "sys/releasedeferred.h"
#include "sys/thread/cwinthreadsync.h"

namespace {

using Lock = pel::ScopedSyncLock<pel::CCrossCThreadSync>;

// Looks the horse up by key on each call, so no pointer to it is kept between frames. The result
// is null without a character manager, without an entry under the key, or when the entry is not a
// CPetHorse, so test it before use.
CPetHorse* RiddenHorse()
{
    CCharaMng* mng = CCharaMng::GetInstance();
    return mng != nullptr ? dynamic_cast<CPetHorse*>(mng->FindByKey(CPlayer::kHorseKey)) : nullptr;
}

} // namespace

// The position in this table is the motion's index in the list handed to LoadMotionList, so
// inserting or reordering a name shifts the ones after it. With fewer names than kMotionCount the
// array still compiles, and its tail is filled with empty views.
const std::array<std::string_view, CPlayer::kMotionCount> CPlayer::kMotionNames = {
    "mo_medium_taiki_loop",
    "mo_medium_aruki_loop",
    "mo_medium_hasiri_loop",
    "mo_medium_jamp",
    "mo_medium_jamp_A",
    "mo_medium_jamp_start",
    "mo_medium_jamp_loop",
    "mo_medium_jamp_end",
    "mo_medium_jampA_start",
    "mo_medium_jampA_loop",
    "mo_medium_jampA_end",
    "mo_medium_kirikae",
    "mo_medium_kirikae_a",
    "mo_medium_ireru",
    "mo_medium_dasu",
    "mo_medium_motiage",
    "mo_medium_nage",
    "mo_medium_motiage_loop",
    "mo_medium_motiagearuki_loop",
    "mo_medium_motiagehasiri_loop",
    "mo_medium_motiagejamp",
    "mo_medium_motiagejamp_start",
    "mo_medium_motiagejamp_loop",
    "mo_medium_motiagejamp_end",
    "mo_medium_unazuki",
    "mo_medium_kubiyokohuri",
    "mo_medium_osiaruki_loop",
    "mo_medium_taberu",
    "mo_medium_nomu",
    "mo_medium_yopparau",
    "mo_medium_rakka",
    "mo_medium_hpdown_01",
    "mo_medium_hpdown_02",
    "mo_medium_hpdown_03",
    "mo_medium_hpdown_04",
    "mo_medium_hirou_01",
    "mo_medium_hirou_02",
    "mo_medium_hirou_03",
    "mo_medium_kamahuri",
    "mo_medium_kamahuri_modoru",
    "mo_medium_kamahuriLV1_start",
    "mo_medium_kamahuriLV1_loop",
    "mo_medium_kamahuriLV1_end",
    "mo_medium_kamahuriLV1_modoru",
    "mo_medium_kamahuriLV2_start",
    "mo_medium_kamahuriLV2_loop",
    "mo_medium_kamahuriLV2_end",
    "mo_medium_kamahuriLV2_modoru",
    "mo_medium_kamahuriLV3_start",
    "mo_medium_kamahuriLV3_loop",
    "mo_medium_kamahuriLV3_end",
    "mo_medium_kamahuriLV3_modoru",
    "mo_medium_kamahuriLV4_start",
    "mo_medium_kamahuriLV4_loop",
    "mo_medium_kamahuriLV4_end",
    "mo_medium_kamahuriLV4_modoru",
    "mo_medium_kuwahuri",
    "mo_medium_kuwahuriLV1_start",
    "mo_medium_kuwahuriLV1_loop",
    "mo_medium_kuwahuriLV1_end",
    "mo_medium_kuwahuriLV2_start",
    "mo_medium_kuwahuriLV2_loop",
    "mo_medium_kuwahuriLV2_end",
    "mo_medium_kuwahuriLV3_start",
    "mo_medium_kuwahuriLV3_loop",
    "mo_medium_kuwahuriLV3_end",
    "mo_medium_onohuri",
    "mo_medium_onohuriLV1_start",
    "mo_medium_onohuriLV1_loop",
    "mo_medium_onohuriLV1_end",
    "mo_medium_onohuriLV2_start",
    "mo_medium_onohuriLV2_loop",
    "mo_medium_onohuriLV2_end",
    "mo_medium_onohuriLV3_start",
    "mo_medium_onohuriLV3_loop",
    "mo_medium_onohuriLV3_end",
    "mo_medium_hammer",
    "mo_medium_hammerLV1_start",
    "mo_medium_hammerLV1_loop",
    "mo_medium_hammerLV1_end",
    "mo_medium_hammerLV2_start",
    "mo_medium_hammerLV2_loop",
    "mo_medium_hammerLV2_end",
    "mo_medium_hammerLV3_start",
    "mo_medium_hammerLV3_loop",
    "mo_medium_hammerLV3_end",
    "mo_medium_jouromaki",
    "mo_medium_jouromakiLV1_start",
    "mo_medium_jouromakiLV1_loop",
    "mo_medium_jouromakiLV1_end",
    "mo_medium_jouromakiLV2_start",
    "mo_medium_jouromakiLV2_loop",
    "mo_medium_jouromakiLV2_end",
    "mo_medium_jouromakiLV3_start",
    "mo_medium_jouromakiLV3_loop",
    "mo_medium_jouromakiLV3_end",
    "mo_medium_jouroire",
    "mo_medium_turiLV1_start",
    "mo_medium_turiLV1_loop",
    "mo_medium_turiLV1_end",
    "mo_medium_turiLV2_start",
    "mo_medium_turiLV2_loop",
    "mo_medium_turiLV2_end",
    "mo_medium_turiLV3_start",
    "mo_medium_turiLV3_loop",
    "mo_medium_turiLV3_end",
    "mo_medium_turi_loop",
    "mo_medium_turi_action",
    "mo_medium_turi_end",
    "mo_medium_tanemaki",
    "mo_medium_burasi",
    "mo_medium_yubibue",
    "mo_medium_titisibori",
    "mo_medium_kegari_loop",
    "mo_medium_jouba",
    "mo_medium_jouba_oriru",
    "mo_medium_jouba_taiki_loop",
    "mo_medium_jouba_aruki_loop",
    "mo_medium_jouba_hasiri_loop",
    "mo_medium_jouba_jamp",
    "mo_medium_frisbee_taiki_loop",
    "mo_medium_frisbee_kamae_loop",
    "mo_medium_frisbee_huri_loop",
    "mo_medium_frisbee_end",
    "mo_medium_touch",
    "mo_medium_utau_start",
    "mo_medium_utau_loop",
    "mo_medium_utau_end",
    "mo_medium_miageru",
    "mo_medium_sasidasu",
    "mo_medium_inemuri",
    "mo_medium_inemuri_start",
    "mo_medium_inemuri_loop",
    "mo_medium_inemuri_end",
    "mo_medium_nemuri_loop",
    "mo_medium_okiru",
    "mo_medium_nemuru_again",
    "mo_medium_onsen_iikibun",
    "mo_medium_okarina_start",
    "mo_medium_okarina_loop",
    "mo_medium_okarina_end",
};

// Builds a player without body model, motion list or held item; the draws and updates below
// therefore test m_bodyModel before using it.
CPlayer::CPlayer()
{
    InitFields();
    m_eventMotion = 0;
    ChangePlayerState(&CPlayer::IdleState);
    m_heldCommonModel = -1;
    m_ready = 1;
}

CPlayer::CPlayer(int32_t code, int32_t variant, const CharaSpawn* spawn, int32_t charaId)
    : CCharaBase(code, variant, spawn, charaId)
{
    // 1.
    InitFields();
    // InitFields has run by now, so the attachment lock exists and the held item is kNoItem before
    // any model is attached.
    m_eventMotion = 0;
    motionTracks.clear();
    DetachToolModels();
    // 2.
    LoadMotionList(*this, kMotionNames, "CPlayer");
    // Calls the base version by name, which drives only the player's own skeleton; the body model
    // is set up in the next step.
    if (GetMotionIndex() != kMotionStand) CAppModel::PlayMotionEx(kMotionStand, true, 0.1f);
    // 3.
    SetupBodyModel(code, IsAnyCastVariantSet() ? 1 : variant);
    // Stays 0 while the held item, cursor models and first motion are set up, and turns 1 in the
    // last statement of the constructor.
    m_ready = 0;
    // 4.
    CharaMapQueries* mapQueries = GetCharaMapQueries();
    CharaHud* hud = GetCharaHud();
    CharaRucksack* rucksack = GetCharaRucksack();
    // The item in hand is taken over from the rucksack's selection only while the main game
    // exists. This has to precede step 8, because kBitCarrying decides there between the carrying
    // stand and the plain one.
    if (mapQueries->HasMainGame()) {
        m_heldItemId = rucksack->GetSelectedItemId();
        m_heldItemFlag = rucksack->GetSelectedItemFlag();
        if (m_heldItemId != kNoItem) {
            SetStateBit(kBitCarrying);
            rucksack->SetHandsItem(m_heldItemId, m_heldItemFlag);
            ShowHeldItemModel(m_heldItemId, m_heldItemFlag, false);
        }
    }
    // 5.
    if (CCharaMng* mng = CCharaMng::GetInstance()) mng->LoadCursorModels(hud->GetCursorStyle());
    // 6.
    m_pushedDir = kNoDirection;
    m_pushFramesX = 0;
    m_pushFramesZ = 0;
    ClearStateBit(kBitPushing);
    ClearStateBit(kBitPushWalk);
    // 7.
    m_eventAction = &CPlayer::EventMoveAction;
    m_eventMoveFrames = 0;
    m_eventStandFrames = 0;
    m_eventCounter = 0;
    if (TestStateBit(kBitRiding) && mapQueries->HasMainGame()) {
        if (CPetHorse* horse = RiddenHorse()) horse->EnterIdle();
    }
    // 8.
    const int32_t start = TestStateBit(kBitRiding) ? kMotionRideStand
                          : IsCarryingShown()      ? kMotionCarryStand
                                                   : kMotionStand;
    PlayMotionSynced(start, 0.1f);
    // 9.
    ChangePlayerState(&CPlayer::IdleState);
    ClearStateBit(kBitRunning);
    ClearStateBit(kBitWalking);
    ClearStateBit(kBitPushWalk);
    m_heldCommonModel = -1;
    m_ready = 1;
}

CPlayer::~CPlayer()
{
    ReleaseFishingLine();
    DetachLiftModel();
    DetachToolModels();
    ClearHeldItemModels();
    ClearChargeEffects();
    // release() empties the owning pointer and hands the model to the deferred release, so the
    // member's own destructor does not delete it a second time.
    pel::ReleaseDeferred(m_bodyModel.release());
    // Comes after the calls that drop tools and held items, because this lock guards the draws of
    // those two lists.
    pel::DeleteSyncObject(&m_attachLock);
}

void CPlayer::PrepareForHandOver()
{
    ClearChargeEffects();
    CCharaBase::PrepareForHandOver();
}

// Common ground of both constructors: nothing in hand, no tool active or pending, and a lock for
// the attached models.
void CPlayer::InitFields()
{
    m_frontPoint.setZero();
    m_reachDistance = 8.5f;
    m_pendingToolId = kNoTool;
    m_activeToolId = kNoTool;
    m_heldItemId = kNoItem;
    m_heldItemFlag = 0;
    // Created only when there is none yet, so a repeated call keeps the existing lock instead of
    // replacing it.
    if (m_attachLock == nullptr) m_attachLock = pel::CreateSyncObject(0, nullptr);
    SuspendState();
    m_isPlayerControlled = 1;
    ClearStateBit(kBitFrontPointValid);
    m_speedFactor = 0.8f;
}

// Decides which of the two machines ExecState runs: a frozen map or a pause selects m_eventAction,
// otherwise m_playerState runs.
bool CPlayer::IsEventMode() const { return GetCharaMapQueries()->IsMapFrozen() || IsPaused(); }

// Draws.

pel::CMaterial* CPlayer::GetMaterial(size_t index) const
{
    // The visible body's materials take precedence; the player's own model answers only while
    // there is no body model.
    if (m_bodyModel) return m_bodyModel->GetMaterial(index);
    return CCharaBase::GetMaterial(index);
}

void CPlayer::DrawShadowCaster(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                               const Eigen::Matrix4f& view, bool drawAll)
{
    CCharaBase::DrawShadowCaster(context, viewProjection, view, drawAll);
    if (m_bodyModel) m_bodyModel->DrawShadowCaster(context, viewProjection, view, drawAll);
    if (m_fishingLine && m_fishingLine->model) m_fishingLine->model->DrawWithMatrices(context, viewProjection, view);
}

// Only the body goes into this pass, through its alpha depth draw; tools, held items, fishing line
// and lift model are left out, and without a body nothing is drawn.
void CPlayer::DrawMasked(pel::CContext& context, const Eigen::Matrix4f& viewProjection, const Eigen::Matrix4f& view)
{
    if (m_bodyModel) m_bodyModel->DrawAlphaDepth(context, viewProjection, view);
}

void CPlayer::DrawSilhouette(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                             const Eigen::Matrix4f& view)
{
    if (m_bodyModel) m_bodyModel->DrawSilhouette(context, viewProjection, view);
}

void CPlayer::DrawWithLightParams(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                                  const Eigen::Matrix4f& view)
{
    CCharaBase::DrawWithLightParams(context, viewProjection, view);
    if (m_bodyModel) m_bodyModel->DrawWithLightParams(context, viewProjection, view);
    if (m_fishingLine && m_fishingLine->model) m_fishingLine->model->DrawWithMatrices(context, viewProjection, view);
}

void CPlayer::DrawUnshadowed(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                             const Eigen::Matrix4f& view)
{
    CCharaBase::DrawUnshadowed(context, viewProjection, view);
    if (m_bodyModel) m_bodyModel->DrawUnshadowed(context, viewProjection, view);
    if (m_fishingLine && m_fishingLine->model) m_fishingLine->model->DrawWithMatrices(context, viewProjection, view);
}

void CPlayer::DrawHeldModels(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                             const Eigen::Matrix4f& view)
{
    {
        // Held for the two attachment lists only. The inner block ends the lock before the lift
        // model, which is not in either list, is drawn.
        Lock hold(m_attachLock);
        for (const auto& e : m_toolModels) e->model->DrawWithMatrices(context, viewProjection, view);
        for (const auto& e : m_heldItemModels) e->model->DrawWithMatrices(context, viewProjection, view);
    }
    if (m_liftModel) m_liftModel->DrawWithMatrices(context, viewProjection, view);
}

void CPlayer::DrawAttachments(pel::CContext& context, const Eigen::Matrix4f& viewProjection)
{
    // This pass receives no view matrix of its own, so identity stands in for it in the alpha
    // depth draws.
    const Eigen::Matrix4f identity = Eigen::Matrix4f::Identity();
    if (m_bodyModel) m_bodyModel->DrawAlphaDepth(context, viewProjection, identity);
    {
        Lock hold(m_attachLock);
        for (const auto& e : m_toolModels) e->model->DrawAlphaDepth(context, viewProjection, identity);
        for (const auto& e : m_heldItemModels) e->model->DrawAlphaDepth(context, viewProjection, identity);
    }
    if (m_fishingLine && m_fishingLine->model) m_fishingLine->model->DrawAlphaDepth(context, viewProjection, identity);
    if (m_liftModel) m_liftModel->DrawAlphaDepth(context, viewProjection, identity);
}

// The frame.

bool CPlayer::ExecState()
{
    // 1.
    const bool eventMode = IsEventMode();
    // 2.
    if (eventMode != (m_wasEventMode != 0)) {
        // Runs only on the frame where the mode flips. Motion left over from the other machine is
        // dropped here: frame counters, velocity and command bits. The 255 survives only if no
        // event move is started below, since RequestAction sets m_eventMotion back to 0.
        m_eventMotion = 255;
        m_eventMoveFrames = 0;
        m_eventStandFrames = 0;
        m_velocity.setZero();
        // Commands that follow are measured from the yaw the player has at the switch, not from
        // one stored before it.
        if (m_commander != nullptr) m_commander->referenceYaw = GetYaw();
        m_commandBits = 0;
        CharaMapObjects* mapObjects = GetCharaMapObjects();
        CharaHud* hud = GetCharaHud();
        // Leaving event mode hands the map object back from event control and refreshes the item
        // strip, which may have gone stale meanwhile.
        if (!eventMode) {
            m_eventFlag = 0;
            StopMoving();
            mapObjects->ReleasePlayerEventControl();
            hud->RefreshItemStrip();
        } else if (!IsEventBusy()) {
            // Reached only when no other action holds the event machine. If EventEatAction was
            // requested before this frame, IsEventBusy is true and that action is kept; otherwise
            // the event move replaces whatever was set.
            StartEventMove();
        }
    }
    // 3.
    m_wasEventMode = eventMode ? 1 : 0;
    // 4. The states move the player themselves.
    const StateFunction run = eventMode ? m_eventAction : m_playerState;
    // The handler is picked from the mode read at the start of the frame, so a handler that
    // changes the mode takes effect on the next call. A null handler falls back to DefaultState.
    if (run != nullptr) (this->*run)();
    else DefaultState();
    return true;
}

void CPlayer::PreUpdate()
{
    // Outside a frozen map the orientation waits for Update, which does it as its first step.
    if (GetCharaMapQueries()->IsMapFrozen()) UpdateOrientation();
}

void CPlayer::Update(float dt)
{
    // 1. The base's own update: the body is stepped once, below.
    CCharaBase::UpdateOrientation();
    CCharaBase::UpdateKeepOrientation(dt);
    // 2.
    if (m_bodyModel) {
        // The body is a separate model, so orientation, yaw and root translation are copied onto
        // it before its update; otherwise it would be posed where the player stood earlier.
        m_bodyModel->SetOrientation(m_orientation);
        m_bodyModel->SetYaw(GetYaw());
        m_bodyModel->m_root.m_translation = m_root.m_translation;
        m_bodyModel->Update(dt);
    }
    // 3.
    SyncMapObject();
    // 4.
    for (const auto& e : m_heldItemModels) {
        CLiftModel* model = e->model.get();
        // An item that follows the node takes its place from the fourth column of the node's world
        // matrix and gets no motion step of its own. An item with the flag at 0 keeps its own root
        // and advances its own motion instead.
        if (e->followsItemNode != 0 && m_itemNode != nullptr) {
            model->m_root.m_translation = m_itemNode->m_world.block<3, 1>(0, 3);
            model->m_root.m_scale = m_itemNode->m_scale;
        }
        model->UpdateTransforms(pel::currentUICamera, true);
        model->UpdateSkinMatrices();
        if (e->followsItemNode == 0) model->UpdateMotion(dt);
    }
    // 5.
    UpdateFishingLine(dt);
    if (CCharaMng* mng = CCharaMng::GetInstance()) mng->UpdateToolCursor();
}

void CPlayer::UpdateKeepOrientation(float dt)
{
    // Steps the body by the same dt as the player so their motions stay in time, but copies
    // neither position nor yaw to it; that happens only in Update.
    CCharaBase::UpdateKeepOrientation(dt);
    if (m_bodyModel) m_bodyModel->Update(dt);
}

void CPlayer::SyncMapObject()
{
    // Turns the direction bits into the map object's direction number: 2 becomes 0, 4 becomes 2
    // and 8 becomes 3. Any other value, including 0, ends as 1.
    int32_t direction = 1;
    switch (AngleToDirectionBits(GetYaw())) {
    case 2: direction = 0; break;
    case 4: direction = 2; break;
    case 8: direction = 3; break;
    default: direction = 1; break;
    }
    GetCharaMapObjects()->WritePlayerLocation(m_position.x, m_position.z, direction);
}

bool CPlayer::UpdateFootEffects()
{
    // On horseback the base's foot effects are skipped, as the horse has its own for the hooves.
    const bool result = TestStateBit(kBitRiding) ? false : CCharaBase::UpdateFootEffects();
    const float frame = GetMotionFrame();
    for (const float mark : {2.0f, 26.0f}) {
        // A step counts when the frame passes from below a mark to above it between two calls:
        // 25.5 to 26.5 adds one for mark 26, while a loop wrapping from 30 to 1 adds none. The
        // marks are tested whatever motion is playing, riding included.
        if (m_lastMotionFrame < mark && frame > mark) GetCharaMapObjects()->AddPlayerStep();
    }
    m_lastMotionFrame = frame;
    return result;
}

bool CPlayer::IsEventBusy() const
{
    if (m_eventFlag != 0) return true;
    // The bed and the arrival run paused and are often asked for before a
    // frame has seen the pause: the event move must not take their place.
    if (IsPaused() && (m_eventAction == &CPlayer::GoToBedAction || m_eventAction == &CPlayer::ArriveAction)) {
        return true;
    }
    // Unlike the bed and the arrival, these four actions count as busy whether or not the player
    // is paused.
    return m_eventAction == &CPlayer::EatOnTheSpotAction || m_eventAction == &CPlayer::TravelItemAction ||
           m_eventAction == &CPlayer::BellAction || m_eventAction == &CPlayer::EventEatAction;
}

void CPlayer::SetPosition(const CharaVector& position)
{
    m_position = position;
    // Moves the body at once instead of leaving it at the old place until the next Update.
    if (m_bodyModel) m_bodyModel->SetPosition(position);
}

bool CPlayer::CanAct() const
{
    if (!IsPlayerControlled() || IsPaused() || IsTalking()) return false;
    // Any one of these bits blocks a new action; the equip panel is asked only once all of them
    // are clear.
    for (const int bit : {kBitRiding, kBitAirborne, kBitItemUse, kBitToolInUse, kBitRunHeld, kBitActionProbe,
                          kBitSlowWalk}) {
        if (TestStateBit(bit)) return false;
    }
    return GetCharaHud()->IsEquipPanelReady();
}

void CPlayer::ClearMoveRequests()
{
    m_hasTarget = 0;
    m_turnToTarget = 0;
    m_yawReleased = 0;
}

bool CPlayer::GetHeadPosition(Eigen::Vector3f& out) const
{
    // Without a head bone the caller's vector is left untouched, so its content may be used only
    // after a true result.
    if (m_headBone == nullptr) return false;
    out = m_headBone->m_world.block<3, 1>(0, 3);
    return true;
}

// The two machines.

void CPlayer::ChangePlayerState(StateFunction state)
{
    // The history shifts from the oldest entry up; in another order a state would be overwritten
    // before it is saved. With idle before walk, entering run leaves idle in the oldest slot and
    // walk in the previous one. Entering the current state again shifts the history too.
    m_prevPrevPlayerState = m_prevPlayerState;
    m_prevPlayerState = m_playerState;
    m_playerState = state;
    m_stateHoldFrames = 5;
    ClearStateScratch();
    if (!TestStateBit(kBitRiding)) return;
    CPetHorse* horse = RiddenHorse();
    if (horse == nullptr) return;
    // Only these three states are mirrored; for any other the horse keeps what it was doing.
    if (state == &CPlayer::IdleState) horse->EnterIdle();
    else if (state == &CPlayer::WalkState) horse->EnterWalk();
    else if (state == &CPlayer::RunningState) horse->EnterRun();
}

void CPlayer::RequestAction(StateFunction action)
{
    // Stores the action and restarts its counters without switching machines. It runs once
    // ExecState finds event mode, so a request made outside an event waits until then.
    m_eventAction = action;
    m_eventMotion = 0;
    m_eventMoveFrames = 0;
    m_eventStandFrames = 0;
    m_eventCounter = 0;
    m_eventRun = 0;
    if (TestStateBit(kBitRiding) && action == &CPlayer::EventMoveAction) {
        if (CPetHorse* horse = RiddenHorse()) horse->EnterIdle();
    }
}

void CPlayer::RunRiddenHorse()
{
    CPetHorse* horse = RiddenHorse();
    // The check keeps repeated calls from entering the run state anew each time.
    if (horse != nullptr && !horse->IsRunning()) horse->EnterRun();
}

// Motions.

void CPlayer::PlayMotionEx(int32_t motion, bool loop, float blendSeconds)
{
    // The player's skeleton and the visible body play the same motion index side by side, so
    // motion, speed and frame changes have to reach both.
    CAppModel::PlayMotionEx(motion, loop, blendSeconds);
    if (m_bodyModel) m_bodyModel->PlayMotionEx(motion, loop, blendSeconds);
}

void CPlayer::PlayMotionSynced(int32_t motion, float blend)
{
    // A motion that is already playing is left alone, so callers may ask for it every frame
    // without restarting the loop. The blend is ignored in that case.
    if (GetMotionIndex() == motion) return;
    PlayMotionEx(motion, true, blend);
}

void CPlayer::SetMotionSpeed(float speed)
{
    CAppModel::SetMotionSpeed(speed);
    if (m_bodyModel) m_bodyModel->SetMotionSpeed(speed);
}

void CPlayer::SetMotionFrame(float frame)
{
    CCharaBase::SetMotionFrame(frame);
    if (m_bodyModel) m_bodyModel->SetMotionFrame(frame);
}

void CPlayer::PlayIdleMotion(float blend)
{
    const int32_t motion = TestStateBit(kBitRiding) ? kMotionRideStand
                           : IsCarryingShown()      ? kMotionCarryStand
                                                    : kMotionStand;
    PlayMotionSynced(motion, blend);
}

void CPlayer::PlayWalkMotion()
{
    const int32_t motion = TestStateBit(kBitRiding) ? kMotionRideWalk
                           : IsCarryingShown()      ? kMotionCarryWalk
                                                    : kMotionWalk;
    PlayMotionSynced(motion, 0.1f);
}

void CPlayer::PlayRunMotion()
{
    const int32_t motion = TestStateBit(kBitRiding) ? kMotionRideRun
                           : IsCarryingShown()      ? kMotionCarryRun
                                                    : kMotionRun;
    PlayMotionSynced(motion, 0.1f);
}

// State entries.

void CPlayer::BackToIdle()
{
    // The motion is chosen from the riding and carrying bits, so these must be up to date before
    // the call.
    PlayIdleMotion(0.1f);
    ChangePlayerState(&CPlayer::IdleState);
    ClearStateBit(kBitRunning);
    ClearStateBit(kBitWalking);
    ClearStateBit(kBitPushWalk);
}

void CPlayer::BackToWalk()
{
    PlayWalkMotion();
    ChangePlayerState(&CPlayer::WalkState);
    ClearStateBit(kBitRunning);
    SetStateBit(kBitWalking);
    ClearStateBit(kBitPushWalk);
}

// Together with the walk, push and idle entries this keeps at most one of kBitWalking, kBitRunning
// and kBitPushWalk set; a new entry has to clear the other two as well.
void CPlayer::EnterRunState()
{
    PlayRunMotion();
    ChangePlayerState(&CPlayer::RunningState);
    ClearStateBit(kBitWalking);
    SetStateBit(kBitRunning);
    ClearStateBit(kBitPushWalk);
}

void CPlayer::EnterPushState()
{
    PlayMotionSynced(kMotionPushWalk, 0.1f);
    // Set on every entry, even when the push motion was already playing and the call above
    // returned early.
    SetMotionSpeed(2.0f);
    ChangePlayerState(&CPlayer::PushState);
    ClearStateBit(kBitWalking);
    ClearStateBit(kBitRunning);
    SetStateBit(kBitPushWalk);
}

bool CPlayer::StartEventMove()
{
    RequestAction(&CPlayer::EventMoveAction);
    // A special pose keeps its motion while the event move runs beneath it.
    if (!TestStateBit(kBitSpecialPose)) PlayIdleMotion(0.1f);
    return true;
}

bool CPlayer::IsCarryingShown() const
{
    if (!TestStateBit(kBitCarrying)) return false;
    bool shown = false;
    // The carrying bit is necessary but not final: the map object's flag can hide the item. If it
    // supplies no flag, the bit alone decides.
    if (!GetCharaMapObjects()->GetPlayerCarryFlag(shown)) return true;
    return shown;
}

bool CPlayer::IsOutOfEvent() const
{
    // Not the exact opposite of IsEventMode: a pause is not considered here, and MakerState counts
    // as being in an event although the map is not frozen.
    if (GetCharaMapQueries()->IsMapFrozen()) return false;
    return m_playerState != &CPlayer::MakerState;
}

void CPlayer::ResetToIdle()
{
    ClearHeldItemModels();
    m_heldItemId = kNoItem;
    m_heldItemFlag = 0;
    // Cleared before the idle motion is chosen, since IsCarryingShown could otherwise still pick
    // the carrying stand.
    ClearStateBit(kBitCarrying);
    PlayIdleMotion(0.1f);
    ChangePlayerState(&CPlayer::IdleState);
    ClearStateBit(kBitRunning);
    ClearStateBit(kBitWalking);
    ClearStateBit(kBitPushWalk);
    // A zero time step brings body, held models and map object in line with the reset at once,
    // without advancing any motion.
    Update(0.0f);
    CharaRucksack* rucksack = GetCharaRucksack();
    rucksack->ClearRucksackSelection();
    rucksack->EmptyHands();
}

void CPlayer::ClearHeldItem()
{
    // Empties the hands only; state, motion and the rucksack's selection stay as they are. A
    // caller that wants the plain stand has to play it afterwards.
    ClearStateBit(kBitCarrying);
    m_heldItemId = kNoItem;
    m_heldItemFlag = 0;
    GetCharaRucksack()->EmptyHands();
    ClearHeldItemModels();
}

void CPlayer::ClearHeldItemAndSelection()
{
    ClearHeldItem();
    GetCharaRucksack()->ClearRucksackSelection();
}
