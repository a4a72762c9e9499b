// The character base: model setup and drawing, the state machine, movement targets and state bits.
#include <cmath>
#include <cstring>
#include <numbers>
#include <span>
#include <string>

#include "game/chara/ccharabase.h"
#include "game/chara/ccharamng.h"
#include "game/chara/ccommander.h"
#include "game/chara/cplayer.h"
#include "game/chara/services/hud.h"
#include "game/chara/services/mapobjects.h"
#include "game/chara/services/mapqueries.h"
#include "game/talk/cadvscene.h"
#include "render/model/cbone.h"
#include "storage/arc/carcmng.h"
#include "sys/base/log.h"
#include "ui/gamestate/fieldview.h"

namespace {

// Game thread only, like the rules that set it.
CCharaBase::BodyHook g_bodyHook = nullptr;

constexpr const char* kLog = "chara";
constexpr float kPi = std::numbers::pi_v<float>;

} // namespace

// SetExpression passes the model code, not the character code, so a code that resolves to another
// model is judged by that model. Gaps in the table, such as 5 or 61, and negative codes give
// false.
bool CCharaBase::HasEyeExpression(int32_t code)
{
    if (code >= 0 && code <= 4) return true;
    if (code >= 62 && code <= 82) return true;
    switch (code) {
    case 6: case 7: case 11: case 16: case 23: case 24: case 25: case 27: case 29: case 30:
    case 33: case 35: case 36: case 39: case 40: case 41: case 42: case 57: case 58: case 59:
        return true;
    default:
        return false;
    }
}

namespace {

// The foot bones of a code: front right, front left, back right, back left
// (null for no back pair).
struct FootNames {
    const char* frontRight;
    const char* frontLeft;
    const char* backRight;
    const char* backLeft;
};

// FindBones passes the character code here. Codes not listed, such as 5 or 80, get the two toe
// names and no back pair; 70 gets the ankles and no back pair.
FootNames FootNamesOf(int32_t code)
{
    switch (code) {
    case 57: case 60: case 61: case 62: case 63: case 64: case 81: case 82:
        return {"R_F_toe", "L_F_toe", "R_B_toe", "L_B_toe"};
    default:
        break;
    }
    if (code >= 72 && code <= 79) return {"R_F_uncle", "L_F_uncle", "R_B_uncle", "L_B_uncle"};
    switch (code) {
    case 70: case 71: case 83: case 86:
        return {"R_ankle", "L_ankle", nullptr, nullptr};
    case 84:
        return {"R_hand", "L_hand", "R_toe", "L_toe"};
    case 85: case 87:
        return {"R_wrist", "L_wrist", "R_ankle", "L_ankle"};
    default:
        return {"R_toe", "L_toe", nullptr, nullptr};
    }
}

// The talk state's counters inside the work area.
struct TalkWork {
    // Counts the frames spent turning and stops at kTalkFrames, so the ease stays at its full
    // value however long the talk lasts.
    int16_t frames;
    int16_t unused;
    // 0 starts the script, 1 waits for its end; whatever else it holds closes the talk.
    int32_t step;
    int16_t countdown;
};
// TalkFaceState copies this struct out of the work area and back with memcpy, so it must fit there
// and stay trivially copyable.
static_assert(sizeof(TalkWork) <= CCharaBase::kStateWorkSize);

// Has no case of its own in TalkFaceState: it ends the talk by reaching the default branch, so no
// case may be given this number.
constexpr int32_t kTalkStepEnd = 99;
// Tied to the factor 0.1 in the ease of TalkFaceState: 10 frames times 0.1 gives exactly half a
// cosine wave. Change both together.
constexpr int32_t kTalkFrames = 10;
constexpr float kTalkTurnShare = 0.3f;
constexpr int32_t kFixedFacingKey = 15;

// The variable that ends a scripted talk of these map objects.
uint32_t TalkEndVariable(int32_t key)
{
    switch (key) {
    case 5: return 691;
    case 16: return 692;
    case 3: return 693;
    case 13: return 472;
    default: return 0;
    }
}

} // namespace

// One hook serves every character; null takes it away, and SpendStamina then answers false.
void CCharaBase::SetBodyHook(BodyHook hook) { g_bodyHook = hook; }

bool CCharaBase::SpendStamina(int32_t stamina, int32_t fatigue)
{
    if (g_bodyHook == nullptr) {
        return false;
    }
    const BodyReport report = g_bodyHook(stamina, fatigue);
    m_condition = report.condition;
    // At full fatigue the condition is forced to one of the two worn-out ones: a report of 100
    // percent, unchanged, condition 0 stores 42 and answers true, while a reported 43 is kept.
    if (report.fatiguePercent >= 100) {
        if (m_condition != kConditionExhausted && m_condition != kConditionCollapsed) {
            m_condition = kConditionExhausted;
        }
        return true;
    }
    return report.changed;
}

CCharaBase::CCharaBase() = default;

CCharaBase::CCharaBase(int32_t code, int32_t variant, const CharaSpawn* spawn, int32_t charaId)
{
    // Virtual calls do not reach a subclass during base construction, so a subclass with its own
    // set-up has to run it from its own constructor.
    CCharaBase::SetupModel(code, variant, spawn, charaId);
}

// The character owns its commander; copying is deleted, so no second character can delete the same
// one.
CCharaBase::~CCharaBase() { delete m_commander; }

// A state may rely on finding its timer, step, values and work area at zero on its first frame,
// because ChangeState comes through here.
void CCharaBase::ClearStateScratch()
{
    m_stateTimer = 0;
    m_statePoint.setZero();
    m_stateStep = 0;
    m_stateValues[0] = 0;
    m_stateValues[1] = 0;
    m_stateWork.fill(0);
}

// The values repeat the member initialisers of the class, which a default-built character relies
// on alone; keep the two in step. The kind, player control, condition, targeted flag and start
// position are not touched here.
void CCharaBase::ClearMembers()
{
    m_hidden = 0;
    m_eventFlag = 0;
    m_footPhase = 0.0f;
    m_footContactRow = 1;
    m_footContactPhase = 0.0f;
    m_isRidden = 0;
    m_commandBits = 0;
    m_stateBits[0] = 0;
    m_stateBits[1] = 0;
    m_drawOffset.setZero();
    m_stuckFramesX = 0;
    m_stuckFramesZ = 0;
    m_hopTarget.setZero();
    m_hopPoint.setZero();
    m_hasTarget = 0;
    m_targetPosition.setZero();
    m_turnToTarget = 0;
    m_targetYaw = 0.0f;
    m_yawReleased = 0;
    m_turnStopped = 0;
    m_velocity.setZero();
    m_groundNormal = Eigen::Vector3f::UnitY();
    m_groundPoint.setZero();
    m_push.setZero();
    m_collisionRadius = 5.0f;
    m_radiusFactor = 0.8f;
    m_secondRadius = 5.0f;
    m_probeHeight = 15.0f;
    m_moveMask = 0x3E0800;
    m_groundDone = 0;
    m_groundAttribute = 0;
    m_groundHit = nullptr;
    m_airFrames = 0;
    m_color = Eigen::Vector4f::Ones();
    m_matrixA.setIdentity();
    m_matrixB.setIdentity();
    m_stateHoldFrames = 0;
    m_talkSpeakerId = 0;
    m_talkStarted = 0;
    m_paused = 0;
    m_baseSpeed = 2.0f / 3.0f;
    m_speedFactor = 0.0f;
    m_moveSpeed = 0.0f;
    m_stepSpeed = 0.0f;
    ClearStateScratch();
}

// The bone pointers still refer to the old model after this, so FindBones must run before one of
// them is used again. SetupModel registers the colour targets anew once the new model is in place.
void CCharaBase::DropModelData()
{
    UnregisterColorTargets(false);
    motionTracks.clear();
    shadowCastMask.Clear();
    ClearLoaded();
    m_version = {};
}

void CCharaBase::FindBones()
{
    m_leftWeaponBone = FindOwnNode("L_weapon");
    m_rightWeaponBone = FindOwnNode("R_weapon");
    m_leftHandBone = FindOwnNode("L_hand");
    m_rightHandBone = FindOwnNode("R_hand");
    const FootNames feet = FootNamesOf(m_code);
    m_rightFrontFoot = FindOwnNode(feet.frontRight);
    m_leftFrontFoot = FindOwnNode(feet.frontLeft);
    // Only the back names can be null, for the two-footed codes, so only they are checked before
    // the search.
    m_rightBackFoot = feet.backRight != nullptr ? FindOwnNode(feet.backRight) : nullptr;
    m_leftBackFoot = feet.backLeft != nullptr ? FindOwnNode(feet.backLeft) : nullptr;
    m_headBone = FindOwnNode("head");
    m_pelvisBone = FindOwnNode("pelvis");
}

// Also runs on a character already set up: the state history, commander, flags and model are all
// replaced. A missing model is logged and set-up goes on, so the position, commander and bone
// pointers are still set.
void CCharaBase::SetupModel(int32_t code, int32_t variant, const CharaSpawn* spawn, int32_t charaId)
{
    // 1.
    m_stateFn = nullptr;
    m_prevStateFn = nullptr;
    m_prevPrevStateFn = nullptr;
    m_savedStateFn = nullptr;
    m_key = kUnboundKey;
    // 2.
    delete m_commander;
    // The old commander is deleted just before, so a pointer taken earlier from GetCommander no
    // longer holds after a rebuild.
    m_commander = new CCommander(this);
    m_commander->holdFrames = 1;
    // 3.
    ClearMembers();
    // 4.
    std::string name;
    m_code = code;
    // Has to come before FindEntry below, since this call opens the archive the model item is
    // looked up in. The code it answers can differ from m_code when the roster entry is a
    // placeholder.
    m_modelCode = GetCharaArchivePath(code, variant, name);
    m_charaId = charaId;
    // 5. A rebuild starts from an empty model.
    DropModelData();
    if (name.empty()) {
        pel::log::Line(kLog, "CCharaBase::SetupModel: code %d has no model", code);
    } else {
        const std::string item = name + ".zem";
        pel::CArcMng* archives = pel::CArcMng::GetInstance();
        const std::span<const uint8_t> image =
            archives != nullptr ? archives->FindEntry(item) : std::span<const uint8_t>();
        if (image.empty()) {
            pel::log::MissingItemLine("resource/chara/" + name + ".lzs", item, kLog,
                                      "CCharaBase::SetupModel: no model item %s", item.c_str());
        } else {
            LoadZem(image);
        }
    }
    // 6.
    if (spawn != nullptr) {
        m_orientation = spawn->rotation;
        m_position = {spawn->translation[0], spawn->translation[1], spawn->translation[2], 1.0f};
    } else {
        m_orientation = {0.0f, 0.0f, 0.0f, 1.0f};
        m_position = {0.0f, 0.0f, 0.0f, 1.0f};
    }
    m_spawnOrientation = m_orientation;
    // Both positions start equal, so the spawn does not look like a movement from the old place.
    m_prevPosition = m_position;
    m_scale = {1.0f, 1.0f, 1.0f};
    // SetScale only stores m_scale; here the scale is carried into the model's root.
    m_root.m_scale = Eigen::Vector3f(m_scale.x, m_scale.y, m_scale.z);
    // 7.
    FindBones();
    // 8. The base's own versions: set-up runs inside the base constructor.
    ClearStateScratch();
    // The move comes first because it puts the model root on the position; the update then builds
    // the transforms and skin matrices from that root. The qualified calls also skip overrides
    // when a finished subclass object is rebuilt.
    CCharaBase::MoveAndCollide();
    CCharaBase::Update(1.0f);
    // 9.
    RegisterColorTargets();
}

void CCharaBase::RebuildModel(int32_t code, int32_t variant, const CharaSpawn* spawn, int32_t charaId)
{
    SetupModel(code, variant, spawn, charaId);
}

void CCharaBase::DrawShadowCaster(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                                  const Eigen::Matrix4f& view, bool drawAll)
{
    // SuspendState sets this flag, so a suspended character loses its shadow together with its
    // body.
    if (m_hidden != 0) return;
    CAppModel::DrawShadowCaster(context, viewProjection, view, drawAll);
}

void CCharaBase::DrawWithLightParams(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                                     const Eigen::Matrix4f& view)
{
    if (m_hidden != 0) return;
    DrawWithMatrices(context, viewProjection, view);
}

void CCharaBase::DrawUnshadowed(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                                const Eigen::Matrix4f& view)
{
    if (m_hidden != 0) return;
    CAppModel::DrawUnshadowed(context, viewProjection, view);
}

bool CCharaBase::ExecState()
{
    // Null after set-up, so DefaultState runs until the first ChangeState. The pointer refers to a
    // virtual function, so the call reaches a subclass's override.
    if (m_stateFn != nullptr) {
        (this->*m_stateFn)();
    } else {
        DefaultState();
    }
    // Moving after the state lets a velocity set by the state take effect in the same frame. A
    // state entered during the call above first runs on the next one.
    MoveAndCollide();
    return true;
}

void CCharaBase::PreUpdate() { UpdateOrientation(); }

void CCharaBase::UpdateOrientation()
{
    // A quaternion (x, y, z, w) about the y axis takes half the angle: a yaw of pi/2 gives (0,
    // 0.707, 0, 0.707). The other three floats of m_orientation are not used.
    const float half = GetYaw() * 0.5f;
    m_root.m_rotation = Eigen::Vector4f(0.0f, std::sin(half), 0.0f, std::cos(half));
}

void CCharaBase::Update(float dt)
{
    // The rotation must be in the root before the transforms are built, or the model would show
    // the yaw of the frame before.
    UpdateOrientation();
    UpdateKeepOrientation(dt);
}

void CCharaBase::UpdateKeepOrientation(float dt)
{
    // Each step feeds the next: the motion poses the nodes, the transforms turn the pose into
    // world matrices, and the skin matrices are made from those.
    UpdateMotion(dt);
    UpdateTransformsFromParent(true);
    UpdateSkinMatrices();
}


void CCharaBase::MoveTo(const CharaVector& position, float yaw)
{
    SetTargetPosition(position);
    SetTargetYaw(yaw, false);
}

void CCharaBase::SetTargetPosition(const CharaVector& position)
{
    const Eigen::Vector3f at(position.x, position.y, position.z);
    // Compared with the last target, not with the character's position. Repeating the same target
    // each frame changes nothing, and does not set m_hasTarget again.
    if ((at - m_targetPosition).norm() < 0.01f) return;
    m_hasTarget = 1;
    m_targetPosition = at;
}

void CCharaBase::SetTargetYaw(float yaw, bool atOnce)
{
    m_turnToTarget = 1;
    m_yawReleased = 0;
    m_targetYaw = yaw;
    if (atOnce) SetYaw(yaw);
}

// Keeps the target yaw's value but stops the turn towards it; the released flag stays until a new
// target yaw, StopTurning or StopMoving clears it.
void CCharaBase::ReleaseTargetYaw()
{
    m_turnToTarget = 0;
    m_yawReleased = 1;
}

void CCharaBase::StopTurning()
{
    m_turnToTarget = 0;
    m_yawReleased = 0;
    // SetTargetYaw does not reset this flag; it stays set until ClearTurnStopped or a new set-up.
    m_turnStopped = 1;
}

void CCharaBase::StopMoving()
{
    m_hasTarget = 0;
    m_turnToTarget = 0;
    m_yawReleased = 0;
    // With the own position as the last target, the old destination counts as new again and
    // SetTargetPosition accepts it. The velocity is left as it is.
    m_targetPosition = Eigen::Vector3f(m_position.x, m_position.y, m_position.z);
}

bool CCharaBase::CanAct() const
{
    if (m_isPlayerControlled == 0 || m_paused != 0) return false;
    return !IsTalking();
}

bool CCharaBase::ChangeState(StateFn fn)
{
    // The oldest entry is written first, or the state before last would be lost. Going from idle
    // to walk to talk leaves walk as previous and idle before it. Changing to the state already
    // running shifts the history and clears the work area too.
    m_prevPrevStateFn = m_prevStateFn;
    m_prevStateFn = m_stateFn;
    m_stateFn = fn;
    m_stateHoldFrames = 5;
    ClearStateScratch();
    return true;
}

bool CCharaBase::StartTalk(const CCharaBase* speaker)
{
    const bool changed = ChangeState(&CCharaBase::TalkFaceState);
    m_eventFlag = 1;
    // An override of ChangeState may answer false; the speaker is then not recorded.
    if (changed && speaker != nullptr) {
        m_talkSpeakerId = speaker->m_charaId;
        m_talkStarted = 1;
    }
    return changed;
}

// Runs once a frame and keeps its progress in the work area. Each frame turns the character a
// little towards the player, then advances the step: queue the script, wait for its end, go back
// to idle. The event flag set by StartTalk is cleared on both ways out.
void CCharaBase::TalkFaceState()
{
    const CAdvScene* conversation = CAdvScene::GetInstance();
    if (conversation == nullptr) {
        ChangeState(&CCharaBase::IdleState);
        m_eventFlag = 0;
        return;
    }
    TalkWork work;
    std::memcpy(&work, m_stateWork.data(), sizeof work);

    // When the player itself is in this state there is no one to face, so the turn is skipped and
    // the steps below still run.
    if (const CPlayer* player = GetActivePlayer(); player != nullptr && player != this) {
        const CharaVector& p = player->GetPosition();
        // x comes before z because yaw 0 faces +z: a player 10 units along +x gives atan2(10, 0),
        // or pi/2.
        const float target = std::atan2(p.x - m_position.x, p.z - m_position.z);
        if (work.frames < kTalkFrames) ++work.frames;
        if (m_key != kFixedFacingKey) {
            // Rises from 0.02 on frame 1 through 0.5 on frame 5 to 1 on frame 10. With the share
            // of 0.3, a gap of 1 radian closes by 0.15 on frame 5; from frame 10 on, 30 percent of
            // what is left goes each frame.
            const float ease = (1.0f - std::cos(float(work.frames) * 0.1f * kPi)) * 0.5f;
            SetYaw(WrapAngle(GetYaw() + kTalkTurnShare * ease * AngleDelta(GetYaw(), target)));
        }
    }

    CharaMapQueries* mapQueries = GetCharaMapQueries();
    CharaMapObjects* mapObjects = GetCharaMapObjects();
    CharaHud* hud = GetCharaHud();
    CharaMapObjects::TalkObject object;
    switch (work.step) {
    case 0:
        // Without a talk object, or with the conversation busy, nothing is queued and the talk
        // closes on the next frame.
        if (mapObjects->FindTalkObject(m_key, object) && !conversation->IsBusy()) {
            hud->ClearActionGuide();
            mapObjects->QueueEventScript(object.talkId, 0, 0);
            work.step = 1;
            work.countdown = 3;
        } else {
            work.step = kTalkStepEnd;
        }
        break;
    case 1:
        // The wait lasts only while the map is frozen; the first frame that finds it running, even
        // the one right after queueing, leads to the end step.
        if (!mapQueries->IsMapFrozen()) {
            work.step = kTalkStepEnd;
        } else if (mapObjects->FindTalkObject(m_key, object) && object.eventControlled && !object.eventMoveDone) {
            // An event-controlled object whose move is unfinished can end the talk while the map
            // is still frozen: key 5 does so once variable 691 reads 1.
            const uint32_t variable = TalkEndVariable(m_key);
            if (variable != 0 && GetFieldView()->GetScriptVar(variable) == 1) work.step = kTalkStepEnd;
        }
        break;
    default:
        work.step = 0;
        std::memcpy(m_stateWork.data(), &work, sizeof work);
        ChangeState(&CCharaBase::IdleState);
        m_eventFlag = 0;
        // Returning here skips the store below, which would write the old counters over the work
        // area ChangeState has just cleared for the next state.
        return;
    }
    std::memcpy(m_stateWork.data(), &work, sizeof work);
}

void CCharaBase::RequestAction(int32_t request)
{
    using Request = void (CCharaBase::*)();
    // The position in the table is the request number minus 1, so 51 finds SetRestPose at index
    // 50. The entries point to virtual functions, so overrides run. Dropping an entry would still
    // compile, but would shift the later requests and leave a null at the end.
    static constexpr Request kRequests[kLastActionRequest] = {
        &CCharaBase::ActionRequest1,  &CCharaBase::ActionRequest2,  &CCharaBase::ActionRequest3,
        &CCharaBase::ActionRequest4,  &CCharaBase::ActionRequest5,  &CCharaBase::ActionRequest6,
        &CCharaBase::ActionRequest7,  &CCharaBase::ActionRequest8,  &CCharaBase::ActionRequest9,
        &CCharaBase::ActionRequest10, &CCharaBase::ActionRequest11, &CCharaBase::ActionRequest12,
        &CCharaBase::ActionRequest13, &CCharaBase::ActionRequest14, &CCharaBase::ActionRequest15,
        &CCharaBase::ActionRequest16, &CCharaBase::ActionRequest17, &CCharaBase::ActionRequest18,
        &CCharaBase::ActionRequest19, &CCharaBase::ActionRequest20, &CCharaBase::ActionRequest21,
        &CCharaBase::ActionRequest22, &CCharaBase::ActionRequest23, &CCharaBase::ActionRequest24,
        &CCharaBase::ActionRequest25, &CCharaBase::ActionRequest26, &CCharaBase::ActionRequest27,
        &CCharaBase::ActionRequest28, &CCharaBase::ActionRequest29, &CCharaBase::ActionRequest30,
        &CCharaBase::ActionRequest31, &CCharaBase::ActionRequest32, &CCharaBase::ActionRequest33,
        &CCharaBase::ActionRequest34, &CCharaBase::ActionRequest35, &CCharaBase::ActionRequest36,
        &CCharaBase::ActionRequest37, &CCharaBase::ActionRequest38, &CCharaBase::ActionRequest39,
        &CCharaBase::ActionRequest40, &CCharaBase::ActionRequest41, &CCharaBase::ActionRequest42,
        &CCharaBase::ActionRequest43, &CCharaBase::ActionRequest44, &CCharaBase::ActionRequest45,
        &CCharaBase::ActionRequest46, &CCharaBase::ActionRequest47, &CCharaBase::ActionRequest48,
        &CCharaBase::ActionRequest49, &CCharaBase::ActionRequest50, &CCharaBase::SetRestPose,
        &CCharaBase::ClearRestPose,
    };
    if (request < kFirstActionRequest || request > kLastActionRequest) return;
    (this->*kRequests[request - kFirstActionRequest])();
}

void CCharaBase::SetExpression(int32_t n)
{
    if (!HasEyeExpression(m_modelCode)) return;
    std::string name;
    // Variant 0 is asked for whatever variant was loaded, so the material is looked up under the
    // plain model name.
    GetCharaModelName(m_modelCode, 0, name);
    pel::CMaterial* eye = FindMaterial("mat_" + name + "_eye");
    if (eye == nullptr) return;
    // There are just two looks: any n other than 0 moves the eye texture by the same half, so 1
    // and 3 look alike.
    if (float* shift = pel::FindNamedParameter(eye, "VTrans", 0)) *shift = n != 0 ? 0.5f : 0.0f;
}

void CCharaBase::Pause()
{
    m_paused = 1;
    // Both flags are needed: UpdateCommandBits reads the character's own for a player-controlled
    // one and the commander's for the others.
    if (m_commander != nullptr) m_commander->paused = 1;
}

void CCharaBase::Resume()
{
    m_paused = 0;
    if (m_commander != nullptr) m_commander->paused = 0;
}

void CCharaBase::SuspendState()
{
    // Only remembers the state; m_stateFn stays, so ExecState would still run it if called. A
    // second call saves whatever state is current by then.
    m_savedStateFn = m_stateFn;
    m_hidden = 1;
}

void CCharaBase::ResumeState()
{
    // Set directly, not through ChangeState, which would shift the history and clear the work area
    // the resumed state continues from.
    m_stateFn = m_savedStateFn;
    m_hidden = 0;
}

bool CCharaBase::TestStateBit(int n) const
{
    if (n < 0 || n >= 64) return false;
    // Two words of 32 bits: the riding bit 37 is bit 5 of the second word. Numbers outside 0 to 63
    // read as false, and the setters ignore them.
    return ((m_stateBits[n / 32] >> (n % 32)) & 1u) != 0;
}

void CCharaBase::SetStateBit(int n)
{
    if (n >= 0 && n < 64) m_stateBits[n / 32] |= 1u << (n % 32);
}

void CCharaBase::ClearStateBit(int n)
{
    if (n >= 0 && n < 64) m_stateBits[n / 32] &= ~(1u << (n % 32));
}

void CCharaBase::SetStateBitTo(int n, bool on)
{
    if (on) SetStateBit(n);
    else ClearStateBit(n);
}

// The bits are made afresh on each call, so ClearCommandBits holds only until the next one.
void CCharaBase::UpdateCommandBits()
{
    if (m_commander == nullptr) {
        m_commandBits = 0;
    } else if (m_isPlayerControlled != 0) {
        // A paused player character does not poll its commander at all.
        m_commandBits = m_paused != 0 ? 0 : m_commander->Poll();
    } else {
        // Other characters are not polled: they take the bits held in the commander, cut down to
        // those its mask enables.
        m_commandBits = m_commander->paused != 0 ? 0 : (m_commander->heldBits & m_commander->enableMask);
    }
}

void CCharaBase::GetRootPosition(CharaVector& out) const
{
    const pel::geom::Transform* node = m_headBone;
    if (node == nullptr) {
        // Searched by name on each call because set-up keeps no pointer to this node; the first
        // match wins and empty slots are skipped.
        for (const std::unique_ptr<pel::CBone>& bone : m_nodes) {
            if (bone && bone->GetName() == "root") {
                node = bone.get();
                break;
            }
        }
    }
    if (node == nullptr) {
        out = m_position;
        return;
    }
    // The translation column of the world matrix, which dates from the last transform update; a
    // position changed since then does not show here yet.
    const Eigen::Vector3f at = node->m_world.block<3, 1>(0, 3);
    out = {at.x(), at.y(), at.z(), 1.0f};
}
