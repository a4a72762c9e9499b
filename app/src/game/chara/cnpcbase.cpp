// The base of the characters the player does not steer: motions, carried models, follow and rest.
#include "game/chara/cnpcbase.h"

#include <cmath>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "game/chara/motionlist.h"
#include "game/chara/npcmotiontable.h"
#include "game/chara/services/mapobjects.h"
#include "game/chara/services/mapqueries.h"
#include "game/chara/services/records.h"
#include "render/model/cbone.h"
#include "storage/arc/carcmng.h"
#include "sys/base/log.h"
#include "sys/releasedeferred.h"

namespace {

// Runs characters as a state machine over numbered motions. Construct sets up the model, clears
// the motion and state fields, attaches whatever models the code calls for, loads the motion list
// and enters the idle state. Most action requests only store a motion number and a state; the
// state method starts the motion on its first run and uses m_stateStep to avoid starting it again.
// States that follow a target copy its position and clear m_hasTarget, so it has to be set again
// for further movement. Carried models are placed after the base update, because the baby's place
// is read from bone world matrices.
constexpr const char* kLog = "chara";

constexpr int32_t kBabyCode = 49;
constexpr int32_t kBabyVillager = 35;
constexpr uint32_t kBabyDays = 60;
constexpr int32_t kSpouseHomeMap = 30;
constexpr int32_t kFirstVillagerCode = 4;
constexpr int32_t kSeatCode = 19;
constexpr const char* kSeatFile = "it_common_243_00.zem";
constexpr int32_t kFluteItem = 408;
constexpr int32_t kHammerItem = 410;
constexpr float kRestHeight = 5.5f;
constexpr float kBlend = 0.1f;
constexpr float kFrozenWalkSpeed = 2.0f;
constexpr float kLookUpSpeed = 3.0f;
constexpr float kTurnShare = 0.3f;
constexpr int16_t kWalkAfterFrames = 3;
constexpr float kSleepyProgress = 0.8f;

bool CarriesBaby(int32_t code)
{
    switch (code) {
    case 7: case 16: case 23: case 25: case 29: case 42: return true;
    default: return false;
    }
}

// The spouse, at home, with a baby under 60 days whose plan has it away
// from home now.
bool BabyInArms(int32_t code)
{
    const CharaMapQueries& mapQueries = *GetCharaMapQueries();
    const CharaRecords& records = *GetCharaRecords();
    if (!mapQueries.HasMainGame()) return false;
    const int32_t spouse = records.FindSpouse();
    // Villager numbers are character codes less 4, so spouse 3 matches code 7. A spouse of 0 means
    // none, which also keeps code 4 from matching.
    if (spouse == 0 || spouse != code - kFirstVillagerCode) return false;
    if (records.GetVillagerMapId(spouse) != kSpouseHomeMap) return false;
    uint32_t ageDays = 0;
    int32_t kind = 0;
    if (!records.GetChildRecord(ageDays, kind) || ageDays >= kBabyDays) return false;
    if (!mapQueries.HasMapManager()) return false;
    int32_t hour = 0;
    int32_t minute = 0;
    if (!records.GetGameClock(hour, minute)) return false;
    int32_t map = 0;
    // A failed plan lookup counts as not away, so the arms stay empty unless the plan names a map
    // other than 30.
    return records.GetScheduleMapAt(kBabyVillager, CNpcBase::ScheduleTimeKey(hour, minute), map) &&
           map != kSpouseHomeMap;
}

// A prop model from its archive item; null, with a line, when there is none.
CAppModel* LoadProp(const std::string& item)
{
    // The caller owns the returned model. An absent archive manager and an absent entry both end
    // in an empty span, so they share one log line and one null result.
    pel::CArcMng* archives = pel::CArcMng::GetInstance();
    const std::span<const uint8_t> image = archives != nullptr ? archives->FindEntry(item) : std::span<const uint8_t>();
    if (image.empty()) {
        pel::log::MissingLine(item, kLog, "CNpcBase: no model item %s", item.c_str());
        return nullptr;
    }
    return new CAppModel(image, true);
}

// Null when the item has no model name or when the archive lacks the named file; each case logs
// its own line.
CAppModel* LoadItemProp(int32_t item)
{
    const std::string name = GetCharaRecords()->GetItemModelName(item);
    if (name.empty()) {
        pel::log::MissingLine("CNpcBase item " + std::to_string(item), kLog, "CNpcBase: item %d has no model", item);
        return nullptr;
    }
    return LoadProp(name + ".zem");
}

// Column 3 of the world matrix holds the translation, so the result is only as fresh as the bone's
// last transform update.
Eigen::Vector3f WorldPosition(const pel::CBone& bone) { return bone.m_world.block<3, 1>(0, 3); }

// The rotation is a quaternion in x, y, z, w order about the vertical axis, hence the half angle:
// a yaw of pi/2 gives y and w of about 0.7071. Transforms are rebuilt before the skin matrices,
// which depend on them.
void PlaceOnYaw(CAppModel& model, const CharaVector& at, float yaw)
{
    model.m_root.m_translation = Eigen::Vector3f(at.x, at.y, at.z);
    model.m_root.m_rotation = Eigen::Vector4f(0.0f, std::sin(yaw * 0.5f), 0.0f, std::cos(yaw * 0.5f));
    model.UpdateTransformsFromParent(true);
    model.UpdateSkinMatrices();
}

} // namespace

CNpcBase::CNpcBase() { ResetNpc(); }

CNpcBase::CNpcBase(int32_t code, int32_t variant, const CharaSpawn* spawn, int32_t charaId)
{
    Construct(code, variant, spawn, charaId, true);
}

CNpcBase::~CNpcBase()
{
    pel::ReleaseDeferred(m_babyModel);
    pel::ReleaseDeferred(m_seatModel);
    pel::ReleaseDeferred(m_handProp);
}

// Clears the model pointers without releasing anything, so owned models must be given up before
// this runs, as Construct does.
void CNpcBase::ResetNpc()
{
    m_stateFn = nullptr;
    m_prevStateFn = nullptr;
    m_prevPrevStateFn = nullptr;
    m_savedStateFn = nullptr;
    m_holding = 0;
    m_motion = -1;
    m_stepSpeed = 0.1f;
    m_walkSpeed = 2.0f;
    m_babyModel = nullptr;
    m_seatModel = nullptr;
    m_handProp = nullptr;
    m_leftHoldNode = nullptr;
    m_rightHoldNode = nullptr;
    m_baseIdleMotion = 0;
    m_baseWalkMotion = 1;
}

void CNpcBase::Construct(int32_t code, int32_t variant, const CharaSpawn* spawn, int32_t charaId, bool loadMotions)
{
    // A second construction gives the old carried models up first.
    pel::ReleaseDeferred(m_babyModel);
    pel::ReleaseDeferred(m_seatModel);
    pel::ReleaseDeferred(m_handProp);
    // Cleared here and not left to ResetNpc, because SetupModel runs in between and would
    // otherwise do so with pointers to released models.
    m_babyModel = nullptr;
    m_seatModel = nullptr;
    m_handProp = nullptr;
    CCharaBase::SetupModel(code, variant, spawn, charaId);
    ResetNpc();
    // Has to come after ResetNpc, which would wipe the models and m_holding, and before
    // PlayBaseIdle, which reads m_holding to choose between motion 9 and the base idle.
    AddCarriedModels(code, spawn, charaId);
    if (loadMotions) {
        LoadMotionSet(code);
        PlayBaseIdle();
    }
    // IdleState is virtual, so this pointer to the base's method still runs the override of the
    // object's own class.
    ChangeState(&CCharaBase::IdleState);
}

void CNpcBase::AddCarriedModels(int32_t code, const CharaSpawn* spawn, int32_t charaId)
{
    // Both weapon bones are required because UpdateCarried places the baby midway between them.
    // BabyInArms comes last, so the records are searched only for codes that can carry a baby.
    if (CarriesBaby(code) && m_leftWeaponBone != nullptr && m_rightWeaponBone != nullptr && BabyInArms(code)) {
        m_babyModel = new CCharaBase(kBabyCode, 0, spawn, charaId);
        m_leftHoldNode = m_leftWeaponBone;
        m_rightHoldNode = m_rightWeaponBone;
        // From here on the base idle and walk are motions 9 and 10.
        m_holding = 1;
    }
    if (code == kSeatCode) m_seatModel = LoadProp(kSeatFile);
    int32_t item = 0;
    pel::CBone* bone = nullptr;
    bool turned = false;
    // Codes 25 and 29 can hold a baby as well as this prop. The right hold node is then set twice
    // to the same right weapon bone, so the baby's place does not change.
    if (code == 25 || code == 29) {
        item = kFluteItem;
        bone = m_rightWeaponBone;
        turned = true;
    } else if (code == 31) {
        item = kHammerItem;
        bone = m_rightHandBone;
    } else {
        return;
    }
    m_rightHoldNode = bone;
    m_handProp = LoadItemProp(item);
    pel::CBone* root = m_handProp != nullptr ? m_handProp->GetNode(0) : nullptr;
    // A prop without a root node stays owned by the character but is not hung on a bone.
    if (root == nullptr) return;
    // A half turn about the diagonal of x and y.
    if (turned) root->m_rotation = Eigen::Vector4f(0.70711f, 0.70711f, 0.0f, 0.0f);
    if (bone != nullptr) pel::geom::AddChildNode(bone, root);
    // The prop starts hidden; requests 40, 41 and 42 show it.
    pel::SetNodeVisible(root, false);
}

void CNpcBase::LoadMotionSet(int32_t code)
{
    const CharaMotionRow* row = CharaMotionTable::Find(code);
    if (row == nullptr || row->count <= 0) return;
    LoadMotionFiles(row->files, row->count);
}

void CNpcBase::LoadMotionFiles(const int16_t* files, int32_t count)
{
    if (files == nullptr || count <= 0) return;
    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        // A skipped index leaves no gap in the list: files 5, 0, 8 give two names, with 8 in
        // second place.
        if (files[i] == 0) continue;
        names.emplace_back(MotionFileTable::Name(files[i]));
    }
    LoadMotionList(*this, std::span<const std::string>(names), "CNpcBase::LoadMotionFiles");
}

void CNpcBase::PlayMotion(int32_t motion, float blendSeconds) { PlayMotionEx(motion, true, blendSeconds); }

void CNpcBase::PlayMotionEx(int32_t motion, bool loop, float blendSeconds)
{
    // The number is stored even when the motion is missing, so m_motion tells what was last asked
    // for, not what is certain to be playing.
    m_motion = static_cast<int16_t>(motion);
    // A motion the list lacks starts nothing and leaves the running one as
    // it is, speed included.
    if (GetAnimation(static_cast<uint32_t>(motion)) == nullptr) return;
    CAppModel::PlayMotionEx(motion, loop, blendSeconds);
    float speed = 1.0f;
    // Only motion 1 takes a walk speed; motion 10, the walk while holding, plays at 1.0 like the
    // rest. Setting a speed on every start keeps the walk's speed from carrying over into the next
    // motion.
    if (motion == 1) speed = GetCharaMapQueries()->IsMapFrozen() ? kFrozenWalkSpeed : m_walkSpeed;
    SetMotionSpeed(speed);
}

// SetRestPose changes the base idle to 6, so a return to idle goes back to the rest pose. Holding
// takes precedence and gives 9 in either case.
void CNpcBase::PlayBaseIdle() { PlayMotion(m_holding != 0 ? 9 : m_baseIdleMotion, kBlend); }

void CNpcBase::PlayBaseWalk() { PlayMotion(m_holding != 0 ? 10 : m_baseWalkMotion, kBlend); }

void CNpcBase::SetWalkSpeed(float speed)
{
    m_walkSpeed = speed;
    if (m_motion == 1) SetMotionSpeed(speed);
}

// Plays motion 0 directly, whatever m_holding and m_baseIdleMotion say; PlayBaseIdle is the one
// that respects them.
void CNpcBase::PlayIdle(int32_t expression)
{
    PlayMotion(0, kBlend);
    SetExpression(expression);
    ChangeState(&CCharaBase::IdleState);
}

void CNpcBase::PlayWalk()
{
    PlayMotion(1, kBlend);
    ResetExpression();
    ChangeState(&CCharaBase::WalkState);
}

// Motion2State has an empty body, as do Motion3State and Motion4State, so the motion loops and no
// target is followed until another state is entered.
void CNpcBase::PlayMotion2State()
{
    PlayMotion(2, kBlend);
    ResetExpression();
    ChangeState(State(&CNpcBase::Motion2State));
}

void CNpcBase::PlayMotion3State(int32_t expression)
{
    PlayMotion(3, kBlend);
    SetExpression(expression);
    ChangeState(State(&CNpcBase::Motion3State));
}

void CNpcBase::PlayMotion4State()
{
    PlayMotion(4, kBlend);
    SetExpression(1);
    ChangeState(State(&CNpcBase::Motion4State));
}

// --- draws and updates ---

void CNpcBase::DrawShadowCaster(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                                const Eigen::Matrix4f& view, bool drawAll)
{
    // The baby is a separate character model, so each of these passes has to be forwarded to it.
    // The seat and the hand prop are drawn in DrawHeldModels instead.
    CCharaBase::DrawShadowCaster(context, viewProjection, view, drawAll);
    if (m_babyModel != nullptr) m_babyModel->DrawShadowCaster(context, viewProjection, view, drawAll);
}

void CNpcBase::DrawSilhouette(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                              const Eigen::Matrix4f& view)
{
    CCharaBase::DrawSilhouette(context, viewProjection, view);
    if (m_babyModel != nullptr) m_babyModel->DrawSilhouette(context, viewProjection, view);
}

void CNpcBase::DrawWithLightParams(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                                   const Eigen::Matrix4f& view)
{
    CCharaBase::DrawWithLightParams(context, viewProjection, view);
    if (m_babyModel != nullptr) m_babyModel->DrawWithLightParams(context, viewProjection, view);
}

void CNpcBase::DrawHeldModels(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                              const Eigen::Matrix4f& view)
{
    if (m_seatModel != nullptr) m_seatModel->DrawWithMatrices(context, viewProjection, view);
    if (m_handProp != nullptr) m_handProp->DrawWithMatrices(context, viewProjection, view);
}

void CNpcBase::Update(float dt)
{
    UpdateOrientation();
    // The class name in the call turns virtual dispatch off: a derived class that overrides
    // UpdateKeepOrientation does not get its version called from here.
    CNpcBase::UpdateKeepOrientation(dt);
}

void CNpcBase::UpdateKeepOrientation(float dt)
{
    // The base goes first so that UpdateCarried sees this frame's position and bones.
    CCharaBase::UpdateKeepOrientation(dt);
    UpdateCarried(dt);
}

void CNpcBase::UpdateCarried(float dt)
{
    if (m_babyModel != nullptr && m_leftHoldNode != nullptr && m_rightHoldNode != nullptr) {
        const float yaw = GetYaw();
        // The midpoint of the two hold nodes, moved 1.1 forward along the yaw and 2.2 down. With
        // yaw 0 and the nodes at (-1, 10, 0) and (1, 10, 0) the baby sits at (0, 7.8, 1.1).
        const Eigen::Vector3f at = (WorldPosition(*m_rightHoldNode) + WorldPosition(*m_leftHoldNode)) * 0.5f +
                                   1.1f * Eigen::Vector3f(std::sin(yaw), 0.0f, std::cos(yaw)) -
                                   Eigen::Vector3f(0.0f, 2.2f, 0.0f);
        m_babyModel->SetPosition({at.x(), at.y(), at.z(), 1.0f});
        m_babyModel->m_root.m_translation = at;
        m_babyModel->SetYaw(yaw);
        // Updated after it is placed, so the baby's own update works from this frame's position
        // and yaw.
        m_babyModel->Update(dt);
    }
    if (m_seatModel != nullptr) {
        PlaceOnYaw(*m_seatModel, m_position, GetYaw());
        if (m_seatModel->userFlag != GetUserFlag()) m_seatModel->userFlag = GetUserFlag();
    }
    if (m_handProp != nullptr) PlaceOnYaw(*m_handProp, m_position, GetYaw());
}

// --- the follow routine ---

CNpcBase::FollowWork& CNpcBase::Follow()
{
    // The follow counters live in the raw state work area; the build stops if FollowWork outgrows
    // it.
    static_assert(sizeof(FollowWork) <= kStateWorkSize);
    return *reinterpret_cast<FollowWork*>(m_stateWork.data());
}

const CNpcBase::FollowWork& CNpcBase::GetFollowWork() const
{
    return *reinterpret_cast<const FollowWork*>(m_stateWork.data());
}

// Each call turns by a share of what is left, so the turn slows as it closes: with share 0.3 and a
// target 1 radian away, the yaw moves 0.3, then 0.21. A target yaw takes precedence over the
// heading of movement.
void CNpcBase::TurnTowardTarget(float share, const Eigen::Vector3f& delta)
{
    if (m_turnToTarget != 0) {
        TurnToTargetYaw(share);
    } else if (m_yawReleased != 0 && (delta.x() != 0.0f || delta.z() != 0.0f)) {
        // Delta is old position minus target, so it is negated to face the way of travel: x going
        // from 5 to 8 gives delta -3, heading +x and a yaw of pi/2. The zero test above keeps a
        // standing character from turning to a meaningless heading.
        const Eigen::Vector3f heading = (-delta).normalized();
        const float toward = std::atan2(heading.x(), heading.z());
        SetYaw(WrapAngle(GetYaw() + share * AngleDelta(GetYaw(), toward)));
    }
}

void CNpcBase::TurnToTargetYaw(float share)
{
    // Tests the flag itself because callers other than TurnTowardTarget use it without checking
    // first.
    if (m_turnToTarget != 0) SetYaw(WrapAngle(GetYaw() + share * AngleDelta(GetYaw(), m_targetYaw)));
}

void CNpcBase::FollowMovingFrame(FollowWork& work)
{
    if (m_motion == 1 || m_motion == 10) {
        // The count rises only while the walk is not playing, and the comparison is strict: with a
        // limit of 3, the walk starts on the fourth moving frame. Short nudges therefore move the
        // character without a walk.
        UpdateFootContacts(1, false);
    } else if (++work.moveFrames > kWalkAfterFrames) {
        PlayBaseWalk();
        work.moveFrames = 0;
    }
    work.stillFrames = 0;
}

void CNpcBase::FollowStillFrame(FollowWork& work)
{
    // The idle returns on the seventh still frame, so a gap of up to six frames between targets
    // does not interrupt the walk. The count is left as it is here; the next moving frame clears
    // it.
    if (++work.stillFrames >= kFollowStillFrames) PlayBaseIdle();
    work.moveFrames = 0;
}

void CNpcBase::IdleState()
{
    FollowWork& work = Follow();
    // Taken before the position jumps to the target; afterwards the difference would be zero and
    // the heading lost.
    const Eigen::Vector3f delta(m_position.x - m_targetPosition.x(), 0.0f, m_position.z - m_targetPosition.z());
    work.delta[0] = delta.x();
    work.delta[1] = 0.0f;
    work.delta[2] = delta.z();
    if (m_hasTarget != 0) {
        FollowMovingFrame(work);
        // Only x and z are taken, so the idle follow leaves the height alone, unlike FollowTarget.
        m_position.x = m_targetPosition.x();
        m_position.z = m_targetPosition.z();
        // The target is used up, so a frame without a new one counts as still.
        m_hasTarget = 0;
    } else if (m_motion != 0 && m_motion != 9) {
        FollowStillFrame(work);
    } else if (GetCharaMapObjects()->IsMapObjectPresent(m_code - kFirstVillagerCode)) {
        UpdateFootContacts(0, false);
    }
    TurnTowardTarget(kTurnShare, delta);
}

void CNpcBase::TalkFaceState()
{
    // A character caught walking goes to its base idle before the base class handles the talk.
    if (m_motion != 0 && m_motion != 9) PlayBaseIdle();
    CCharaBase::TalkFaceState();
}

bool CNpcBase::IsActionMotionDone() const { return !IsMotionPlaying(m_motion); }

// Changing the base idle as well as the motion makes later calls to PlayBaseIdle keep the pose.
// The draw offset raises the character by 5.5, and ClearRestPose undoes all of this.
void CNpcBase::SetRestPose()
{
    m_baseIdleMotion = 6;
    PlayMotion(m_holding != 0 ? 9 : 6, kBlend);
    SetExpression(1);
    m_drawOffset.y() = kRestHeight;
}

void CNpcBase::ClearRestPose()
{
    m_baseIdleMotion = 0;
    PlayMotion(m_holding != 0 ? 9 : 0, kBlend);
    SetExpression(0);
    m_drawOffset.y() = 0.0f;
}

void CNpcBase::SetFleeceShown(bool shown)
{
    pel::SetNodeVisible(FindNode("body_L"), shown);
    // HideFleece and ShowFleece read this flag to skip a change already made, so visibility should
    // be changed through here.
    m_shorn = !shown;
}

void CNpcBase::HideFleece()
{
    if (m_code >= 80 && m_code <= 82 && !m_shorn) SetFleeceShown(false);
}

void CNpcBase::ShowFleece()
{
    if (m_code >= 80 && m_code <= 82 && m_shorn) SetFleeceShown(true);
}

void CNpcBase::HideRabbitFleece()
{
    if (m_code == 80) SetFleeceShown(false);
}

void CNpcBase::ShowRabbitFleece()
{
    if (m_code == 80) SetFleeceShown(true);
}

void CNpcBase::ShowHandProp(bool on)
{
    // Requests 40 to 42 call this for whatever character receives them, including those with no
    // hand prop.
    if (m_handProp != nullptr) pel::SetNodeVisible(m_handProp->GetNode(0), on);
}

// --- the requests ---

void CNpcBase::EnterRequest(StateFn state, int32_t motion)
{
    m_velocity.setZero();
    ChangeState(state);
    // Only the number is stored; nothing plays until the state's first run passes it to
    // PlayMotionEx. LookUpState is the exception, as its request starts the motion.
    m_motion = static_cast<int16_t>(motion);
}

void CNpcBase::ActionRequest7() { EnterRequest(State(&CNpcBase::LoopMotionState), 0); }

void CNpcBase::ActionRequest9()
{
    EnterRequest(State(&CNpcBase::LoopMotionState), 6);
    // The same height as the rest pose, but the base idle is left alone, so a later PlayBaseIdle
    // does not return to motion 6 on account of this request.
    m_drawOffset.y() = kRestHeight;
}

void CNpcBase::ActionRequest10()
{
    EnterRequest(State(&CNpcBase::OnceFollowState), 7);
    ResetExpression();
}

void CNpcBase::ActionRequest11() { EnterRequest(State(&CNpcBase::BackToSleepState), 8); }
void CNpcBase::ActionRequest14() { EnterRequest(State(&CNpcBase::OnceThenIdleState), 4); }
void CNpcBase::ActionRequest15() { EnterRequest(State(&CNpcBase::LoopMotionState), 0); }
void CNpcBase::ActionRequest16() { EnterRequest(State(&CNpcBase::Motion15To16State), 15); }
void CNpcBase::ActionRequest17() { EnterRequest(State(&CNpcBase::OnceThenIdleState), 17); }
void CNpcBase::ActionRequest18() { EnterRequest(State(&CNpcBase::OnceThenIdleState), 7); }
void CNpcBase::ActionRequest20() { EnterRequest(State(&CNpcBase::OnceThenIdleState), 12); }
// Deliberately without effect: the current state and motion carry on.
void CNpcBase::ActionRequest22() {}
void CNpcBase::ActionRequest23() { EnterRequest(State(&CNpcBase::OnceFollowState), 4); }
void CNpcBase::ActionRequest31() { EnterRequest(State(&CNpcBase::OnceFollowState), 11); }

void CNpcBase::ActionRequest39()
{
    EnterRequest(State(&CNpcBase::LookUpState), 5);
    // Started here because LookUpState only waits for the motion to end.
    PlayMotionEx(5, false, 0.0f);
    // Must follow PlayMotionEx, which sets the speed to 1.0. The test matters because a missing
    // motion leaves the old one running, and that one would be sped up instead.
    if (GetAnimation(5) != nullptr) SetMotionSpeed(kLookUpSpeed);
}

void CNpcBase::ActionRequest40()
{
    EnterRequest(State(&CNpcBase::OnceFollowState), 18);
    ShowHandProp(true);
}

void CNpcBase::ActionRequest41()
{
    EnterRequest(State(&CNpcBase::LoopMotionState), 19);
    ShowHandProp(true);
}

void CNpcBase::ActionRequest42()
{
    EnterRequest(State(&CNpcBase::OnceThenIdleState), 20);
    ShowHandProp(true);
}

void CNpcBase::ActionRequest43() { EnterRequest(State(&CNpcBase::LoopMotionState), 14); }
void CNpcBase::ActionRequest44() { EnterRequest(State(&CNpcBase::Motion11To12State), 11); }
void CNpcBase::ActionRequest45() { EnterRequest(State(&CNpcBase::LoopMotionState), 14); }

// --- the request states ---

void CNpcBase::LoopMotionState()
{
    // The state runs repeatedly, and starting the motion on each run would keep it from getting
    // past its beginning.
    if (m_stateStep != 0) return;
    PlayMotionEx(m_motion, true, kBlend);
    m_stateStep = 1;
}

void CNpcBase::OnceThenIdleState()
{
    if (m_stateStep == 0) {
        PlayMotionEx(m_motion, false, 0.0f);
        m_stateStep = 1;
    } else if (m_stateStep == 1 && !IsMotionPlaying(m_motion)) {
        // The state changes by itself once the motion has played through, so the caller need not
        // send a further request.
        ChangeState(&CCharaBase::IdleState);
        PlayBaseIdle();
    }
}

void CNpcBase::FollowTarget()
{
    // Measured before the jump to the target, so TurnTowardTarget still has a direction.
    const Eigen::Vector3f delta(m_position.x - m_targetPosition.x(), 0.0f, m_position.z - m_targetPosition.z());
    if (m_hasTarget != 0) {
        m_position.x = m_targetPosition.x();
        m_position.y = m_targetPosition.y();
        m_position.z = m_targetPosition.z();
        m_hasTarget = 0;
    }
    TurnTowardTarget(kTurnShare, delta);
}

void CNpcBase::OnceFollowState()
{
    if (m_stateStep == 0) {
        PlayMotionEx(m_motion, false, 0.0f);
        m_stateStep = 1;
    }
    // There is no way out in this state: after the motion ends it goes on following the target
    // until something else changes the state.
    FollowTarget();
}

void CNpcBase::BackToSleepState()
{
    if (m_stateStep == 0) {
        PlayMotionEx(m_motion, false, 0.0f);
        m_stateStep = 1;
    } else {
        FollowWork& work = Follow();
        // Sets expression 1 once, late in the motion: progress 0.8 is not enough, 0.81 is. The
        // expressionSet flag keeps later frames from setting it again.
        if (work.expressionSet == 0 && GetMotionProgress() > kSleepyProgress) {
            SetExpression(1);
            work.expressionSet = 1;
        }
    }
    FollowTarget();
}

void CNpcBase::LookUpState()
{
    if (IsMotionPlaying(m_motion)) return;
    // Clears what is left of the target and turn, so the idle state does not jump or turn on old
    // values.
    m_hasTarget = 0;
    m_turnToTarget = 0;
    m_yawReleased = 0;
    ChangeState(&CCharaBase::IdleState);
    PlayBaseIdle();
}

void CNpcBase::Motion15To16State()
{
    if (m_stateStep == 0) {
        m_motion = 15;
        PlayMotionEx(15, false, kBlend);
        m_stateStep = 1;
    } else if (m_stateStep == 1 && !IsMotionPlaying(15)) {
        // PlayMotionEx also moves m_motion on to 16, so IsActionMotionDone asks about the loop
        // from now on. Step 2 matches neither branch, and the loop runs until another state is
        // entered.
        PlayMotionEx(16, true, 0.0f);
        m_stateStep = 2;
    }
}

void CNpcBase::Motion11To12State()
{
    if (m_stateStep == 0) {
        m_motion = 11;
        PlayMotionEx(11, false, kBlend);
        m_stateStep = 1;
    } else if (m_stateStep == 1 && !IsMotionPlaying(11)) {
        // The same two-part pattern as Motion15To16State: 11 plays once, then 12 loops without a
        // blend.
        PlayMotionEx(12, true, 0.0f);
        m_stateStep = 2;
    }
}

int32_t CNpcBase::ScheduleTimeKey(int32_t hour, int32_t minute)
{
    // Expects an hour from 0 to 23. Counting from 06:00 keeps one day's times in order across
    // midnight: 06:00 gives 0, 00:30 gives 18 * 60 + 30 = 1110 and 05:59 gives 1439.
    return (hour < 6 ? hour + 18 : hour - 6) * 60 + minute;
}
