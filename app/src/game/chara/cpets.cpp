// The player's dogs and horse as 3-D twins: breeds, following, the frisbee and riding.
#include "game/chara/cpets.h"

#include <cmath>
#include <iterator>
#include <numbers>

#include "game/chara/ccharamng.h"
#include "game/chara/services/animals.h"
#include "game/chara/services/mapobjects.h"
#include "game/chara/services/mapqueries.h"
#include "game/talk/cmentaliconscene.h"
#include "render/model/cbone.h"
#include "storage/arc/carcmng.h"
#include "sys/base/log.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"

namespace {

// Runs the player's dogs and horse: an Enter method picks a motion and a state, and that state
// then moves the animal on each run. The dog keeps a state of its own in m_ownStateFn, run after
// the base class's, with its scratch data in m_stateWork; the horse uses the base state alone.
// Both take m_targetPosition when m_hasTarget is set and clear the flag. Each remembers its motion
// in a field, so that ChangeMotion can be called on each frame without starting the motion over.
constexpr int32_t kHorseObject = 58;
constexpr float kBlend = 0.1f;
constexpr float kPetTurnShare = 0.1f;
constexpr float kDogRadius = 0.3f;
constexpr float kHorseRadius = 12.0f;
constexpr int16_t kRunOnFrame = 4;
constexpr float kJumpHeight = 5.0f;
constexpr float kHorseStepScale = 2.0f;

// The dog tables hold sixteen entries each, so that one set of motion constants serves them all. A
// breed with fewer files repeats some: 242 stands in entries 0, 9 and 10 here. Dropping a repeat
// would shift the entries after it.
constexpr int16_t kBreedA[] = {242, 243, 244, 245, 246, 247, 248, 249, 250, 242, 242, 250, 251, 251, 251, 250};
constexpr int16_t kBreedB[] = {252, 253, 254, 255, 256, 257, 258, 259, 260, 261, 252, 261, 261, 261, 261, 261};
constexpr int16_t kBreedC[] = {262, 263, 264, 265, 266, 267, 268, 269, 274, 270, 270, 272, 273, 271, 270, 272};
constexpr int16_t kBreedD[] = {275, 276, 277, 278, 279, 280, 281, 282, 286, 284, 285, 283, 287, 288, 289, 290};
constexpr int16_t kHorse[] = {213, 214, 215, 216, 217, 218, 219, 220, 221};

template <typename Pet>
Pet* FindPet(int32_t objectIndex)
{
    const CCharaMng* registry = CCharaMng::GetInstance();
    // Gives null when there is no registry, no such object, or an object of another class, so
    // callers need just one test.
    return registry != nullptr ? dynamic_cast<Pet*>(registry->FindByKey(objectIndex)) : nullptr;
}

CAppModel* LoadFrisbee()
{
    pel::CArcMng* archives = pel::CArcMng::GetInstance();
    const std::span<const uint8_t> image =
        archives != nullptr ? archives->FindEntry(CPetDog::kFrisbeeFile) : std::span<const uint8_t>();
    if (image.empty()) {
        pel::log::MissingLine(CPetDog::kFrisbeeFile, "chara", "CPetDog: no model item %s", CPetDog::kFrisbeeFile);
        return nullptr;
    }
    auto* model = new CAppModel(image, true);
    // The caller owns the model, which starts hidden until ShowFrisbee.
    pel::SetNodeVisible(model->GetNode(0), false);
    model->cullEnabled = false;
    return model;
}

// The first three rows of the fourth column of the world matrix are its translation. The value is
// as recent as the bone's last transform update.
Eigen::Vector3f WorldOf(const pel::CBone& bone) { return bone.m_world.block<3, 1>(0, 3); }

} // namespace

CPetDog* FindPetDog(int32_t objectIndex) { return FindPet<CPetDog>(objectIndex); }

CPetHorse* FindPetHorse() { return FindPet<CPetHorse>(kHorseObject); }

// --- the dog ---

std::span<const int16_t> CPetDog::BreedMotionFiles(int32_t code)
{
    if (code == 58 || code == 59) return kBreedA;
    if (code == 60 || code == 61) return kBreedB;
    if (code >= 62 && code <= 64) return kBreedC;
    if (code >= 65 && code <= 67) return kBreedD;
    // Another code gets no files, and the constructor then loads a count of 0.
    return {};
}

CPetDog::JumpTiming CPetDog::JumpTimingOf(int32_t code)
{
    if (code == 58 || code == 59) return {20, 22, 10};
    if (code == 60 || code == 61) return {25, 25, 10};
    if (code >= 62 && code <= 64) return {26, 27, 5};
    // Codes 65 to 67 and unknown codes share this row. The flight length must not be 0 in any row,
    // since JumpState divides by it.
    return {29, 15, 10};
}

CPetDog::CPetDog()
{
    m_collisionRadius = kDogRadius;
    m_ownStateFn = State(&CPetDog::FollowState);
    // The base state stays idle while m_ownStateFn does the dog's real work.
    ChangeState(&CCharaBase::IdleState);
}

CPetDog::CPetDog(int32_t code, int32_t variant, const CharaSpawn* spawn, int32_t charaId)
{
    Construct(code, variant, spawn, charaId, false);
    m_ownStateFn = nullptr;
    m_ownPrevStateFn = nullptr;
    m_collisionRadius = kDogRadius;
    m_hasTarget = 0;
    m_holdPose = 0;
    const std::span<const int16_t> files = BreedMotionFiles(code);
    LoadMotionFiles(files.data(), static_cast<int32_t>(files.size()));
    m_frisbeeModel = LoadFrisbee();
    m_frisbeeNode = FindNode("frisbee");
    m_scriptHop = 0;
    m_jumping = 0;
    // Goes round ChangeMotion, which would skip the start if m_dogMotion already held kIdle; the
    // field is therefore set by hand below.
    CAppModel::PlayMotion(kIdle, kBlend);
    m_dogMotion = kIdle;
    m_ownPrevStateFn = m_ownStateFn;
    m_ownStateFn = State(&CPetDog::FollowState);
    m_stateWork.fill(0);
    SetMotionSpeed(1.0f);
}

CPetDog::~CPetDog() { delete m_frisbeeModel; }

// Without its bone the frisbee has no place: it is not drawn at all.
bool CPetDog::PlaceFrisbee()
{
    if (m_frisbeeModel == nullptr || m_frisbeeNode == nullptr) return false;
    // The frisbee is no child of the bone, so its place is copied over before each draw, and its
    // transforms and then its skin matrices are brought up to date.
    m_frisbeeModel->m_root.m_translation = WorldOf(*m_frisbeeNode);
    m_frisbeeModel->m_root.m_rotation = m_frisbeeNode->m_rotation;
    m_frisbeeModel->UpdateTransformsFromParent(true);
    m_frisbeeModel->UpdateSkinMatrices();
    return true;
}

void CPetDog::DrawShadowCaster(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                               const Eigen::Matrix4f& view, bool drawAll)
{
    CNpcBase::DrawShadowCaster(context, viewProjection, view, drawAll);
    if (!PlaceFrisbee()) return;
    m_frisbeeModel->DrawShadowCaster(context, viewProjection, view, drawAll);
}

void CPetDog::DrawWithLightParams(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                                  const Eigen::Matrix4f& view)
{
    CNpcBase::DrawWithLightParams(context, viewProjection, view);
    if (!PlaceFrisbee()) return;
    m_frisbeeModel->DrawWithMatrices(context, viewProjection, view);
}

bool CPetDog::ExecState()
{
    CNpcBase::ExecState();
    CharaMapObjects::TalkObject object;
    if (!GetCharaMapObjects()->FindTalkObject(m_key, object)) return true;
    // An event overrides the dog's own state without replacing it: m_ownStateFn is kept and runs
    // again once the event lets go. A dog with no talk object under its key runs no state of its
    // own at all.
    if (object.eventControlled) {
        FollowState();
    } else if (m_ownStateFn != nullptr) {
        (this->*m_ownStateFn)();
    } else {
        DefaultState();
    }
    return true;
}

void CPetDog::ChangeMotion(int32_t motion, float blendSeconds)
{
    if (motion == m_dogMotion) return;
    CAppModel::PlayMotion(motion, blendSeconds);
    m_dogMotion = motion;
}

void CPetDog::ShowFrisbee()
{
    if (m_frisbeeModel != nullptr) pel::SetNodeVisible(m_frisbeeModel->GetNode(0), true);
}

void CPetDog::HideFrisbee()
{
    if (m_frisbeeModel != nullptr) pel::SetNodeVisible(m_frisbeeModel->GetNode(0), false);
}

bool CPetDog::IsFrisbeeShown() const
{
    const pel::CBone* root = m_frisbeeModel != nullptr ? m_frisbeeModel->GetNode(0) : nullptr;
    return root != nullptr && pel::IsNodeVisible(root, false);
}

void CPetDog::SetJumpPoints(const Eigen::Vector3f& start, const Eigen::Vector3f& end)
{
    // Both points have to be set before JumpState runs its first step, which works out the heading
    // and the step length from them. EnterJump does not set them.
    m_jumpStart = start;
    m_jumpEnd = end;
}

void CPetDog::SetOwnState(StateFn fn)
{
    // Zeroing m_stateWork puts the new state at its step 0. The flags are cleared here too, so a
    // caller that wants m_holdPose or m_jumping set must do so after this call, as EnterJump does.
    m_ownPrevStateFn = m_ownStateFn;
    m_ownStateFn = fn;
    m_scriptHop = 0;
    m_holdPose = 0;
    m_jumping = 0;
    m_stateWork.fill(0);
}

void CPetDog::Enter(int32_t motion, StateFn state)
{
    ChangeMotion(motion, kBlend);
    SetOwnState(state);
    ResetExpression();
}

void CPetDog::EnterIdle() { Enter(kIdle, State(&CPetDog::FollowState)); }
// WalkState is virtual, so calling through this base pointer still runs the dog's own version.
void CPetDog::EnterWalk() { Enter(kWalk, &CCharaBase::WalkState); }
void CPetDog::EnterRun() { Enter(kRun, &CCharaBase::RunningState); }
void CPetDog::EnterAction3() { Enter(kEat, State(&CPetDog::EatState)); }
void CPetDog::EnterMotion8State() { Enter(kHop, State(&CPetDog::HopState)); }
void CPetDog::EnterMotion9State() { Enter(kSit, State(&CPetDog::SitState)); }
void CPetDog::EnterMotion12State() { Enter(kScratch, State(&CPetDog::ScratchState)); }
void CPetDog::EnterMotion10State() { Enter(kLieDown, State(&CPetDog::LieDownState)); }

void CPetDog::EnterMotion4State()
{
    // Written out instead of calling Enter, which would reset the expression that sleep needs.
    ChangeMotion(kSleep, kBlend);
    SetOwnState(State(&CPetDog::SleepState));
    m_holdPose = 1;
    SetExpression(1);
}

void CPetDog::EnterMotion13StateA() { Enter(kRollOver, State(&CPetDog::RollOverStateA)); }
void CPetDog::EnterMotion13StateB() { Enter(kRollOver, State(&CPetDog::RollOverStateB)); }

void CPetDog::EnterMotion14State()
{
    Enter(kBark, State(&CPetDog::BarkState));
    m_holdPose = 1;
}

void CPetDog::EnterJump()
{
    SetOwnState(State(&CPetDog::JumpState));
    ResetExpression();
    // No motion is started here; JumpState does that in its step 0.
    m_jumping = 1;
}

void CPetDog::TakeTarget()
{
    // A target serves once. Without a new one the dog stays where it is.
    if (m_hasTarget == 0) return;
    m_position.x = m_targetPosition.x();
    m_position.y = m_targetPosition.y();
    m_position.z = m_targetPosition.z();
    m_hasTarget = 0;
}

void CPetDog::FollowState()
{
    // With the map running and the dog not paused, the dog only turns here; the target is left
    // untouched.
    if (!GetCharaMapQueries()->IsMapFrozen() && m_paused == 0) {
        TurnToTargetYaw(kPetTurnShare);
        return;
    }
    // A held pose or a scripted hop stops the turning as well as the following.
    if (m_holdPose != 0 || m_scriptHop != 0) return;
    // Under an event the dog runs after its target.
    if (StepFollowCounts(m_dogMotion == kRun, m_dogMotion == kIdle, kRunOnFrame, [this] { ChangeMotion(kRun, kBlend); },
                         [this] { ChangeMotion(kIdle, kBlend); })) {
        TakeTarget();
    }
    TurnToTargetYaw(kPetTurnShare);
}

void CPetDog::WalkState()
{
    // Unlike FollowState, this keeps the walk going even when no target comes.
    ChangeMotion(kWalk, kBlend);
    TakeTarget();
    TurnToTargetYaw(kPetTurnShare);
}

void CPetDog::RunningState()
{
    ChangeMotion(kRun, kBlend);
    TakeTarget();
    TurnToTargetYaw(kPetTurnShare);
}

void CPetDog::TalkFaceState()
{
    // A scripted hop goes on through the talk.
    ChangeMotion(m_scriptHop != 0 ? kHop : kIdle, kBlend);
    CCharaBase::TalkFaceState();
}

bool CPetDog::StartTalk(const CCharaBase* speaker)
{
    const bool changed = CNpcBase::StartTalk(speaker);
    ResetExpression();
    return changed;
}

CPetDog::JumpWork& CPetDog::Jump()
{
    static_assert(sizeof(JumpWork) <= kStateWorkSize);
    // JumpWork is laid over the shared state bytes, so its fields must make sense as all zeros,
    // which is how SetOwnState leaves them. Another state may use the same bytes, so this holds
    // just during a jump.
    return *reinterpret_cast<JumpWork*>(m_stateWork.data());
}

void CPetDog::JumpState()
{
    JumpWork& work = Jump();
    // Steps 0 to 4 are start, take-off, flight, landing motion and wait for its end. At most one
    // step runs per call.
    switch (work.step) {
    case 0: {
        PlayMotionEx(kJumpStart, false, 0.0f);
        SetMotionSpeed(1.0f);
        work.startMotion = kJumpStart;
        work.timing = JumpTimingOf(m_code);
        work.flown = 0;
        work.share = 1.0f / float(work.timing.flightFrames);
        const Eigen::Vector3f way = m_jumpEnd - m_jumpStart;
        // Yaw 0 looks along +z: a way of (0, 0, 1) gives -90 + 90 = 0 degrees, and a way of (1, 0,
        // 0) gives 0 + 90.
        SetYaw(std::atan2(-way.z(), way.x()) + std::numbers::pi_v<float> / 2.0f);
        m_jumpStep = way * work.share;
        work.step = 1;
        break;
    }
    case 1:
        // A start motion that ends before its take-off frame (or is
        // missing) takes off as it ends: the dog never stays stuck.
        if (GetMotionFrameOf(work.startMotion) >= float(work.timing.takeOffFrame) ||
            !IsMotionPlaying(work.startMotion)) {
            PlaySe(SE_JUMP, 1, 0);
            work.step = 2;
        }
        break;
    case 2: {
        // The start motion may still be running when the flight begins, so the loop waits for its
        // end, and loopPlayed lets it start just once.
        if (work.loopPlayed == 0 && !IsMotionPlaying(work.startMotion)) {
            PlayMotionEx(kJumpLoop, false, 0.0f);
            SetMotionSpeed(1.0f);
            work.loopPlayed = 1;
        }
        m_position.x += m_jumpStep.x();
        m_position.y += m_jumpStep.y();
        m_position.z += m_jumpStep.z();
        const float progress = float(work.flown) * work.share;
        // A half sine over the flight: 0 at the start and the full 5 at progress 0.5. It goes into
        // the draw offset, so m_position keeps to the straight path.
        m_drawOffset.y() = kJumpHeight * std::sin(progress * std::numbers::pi_v<float>);
        m_velocity.setZero();
        if (++work.flown >= work.timing.flightFrames) {
            m_drawOffset.y() = 0.0f;
            // Set outright, so that rounding in the added steps, or a start away from m_jumpStart,
            // leaves no error in x and z.
            m_position = {m_jumpEnd.x(), 0.0f, m_jumpEnd.z(), 1.0f};
            work.step = 3;
        }
        // The root is written here so that the model shows this step's place and lift together.
        m_root.m_translation = Eigen::Vector3f(m_position.x, m_position.y, m_position.z) + m_drawOffset;
        break;
    }
    case 3:
        PlayMotionEx(kJumpEnd, false, 0.0f);
        SetMotionSpeed(1.0f);
        work.step = 4;
        break;
    default:
        // The motion may pass the landing frame without stopping on it, hence the >=; landed keeps
        // the effect and the sound to one each.
        if (work.landed == 0 && GetMotionFrameOf(kJumpEnd) >= float(work.timing.landingFrame)) {
            const Eigen::Vector3f at(m_position.x, m_position.y, m_position.z);
            SpawnEffectByName(kJumpEffect, at, Eigen::Vector3f::Zero(), GetBaseColour(), 1.0f);
            PlaySe(SE_STEP_GROUND, 1, 0);
            work.landed = 1;
        }
        if (!IsMotionPlaying(kJumpEnd)) {
            // The jump's motions leave the dog's motion as it was.
            ChangeMotion(kIdle, kBlend);
            // This zeroes the bytes that work refers to, so work must not be read after it.
            SetOwnState(State(&CPetDog::FollowState));
            ResetExpression();
        }
        break;
    }
}

// --- the horse ---

namespace {

// One hoof touching the ground at a frame of the motion; foot is an index into the feet array of
// UpdateFootEffects, whose order must match.
struct HoofStep {
    float frame;
    int foot; // 0 right front, 1 left front, 2 right back, 3 left back
    bool sounds;
};

constexpr HoofStep kWalkSteps[] = {{25, 1, true}, {35, 3, false}, {72, 0, false}, {81, 2, false}};
// Each foot comes twice in this cycle, which is why UpdateFootEffects marks entries and not feet
// as done. Two of the eight steps sound, at frames 13 and 44.
constexpr HoofStep kRunSteps[] = {{13, 0, true}, {17, 1, false}, {24, 3, false}, {27, 2, false},
                                  {44, 0, true}, {47, 1, false}, {54, 3, false}, {56, 2, false}};

} // namespace

std::span<const int16_t> CPetHorse::MotionFiles() { return kHorse; }

CPetHorse::CPetHorse()
{
    m_collisionRadius = kHorseRadius;
    ChangeState(&CCharaBase::IdleState);
}

CPetHorse::CPetHorse(int32_t code, int32_t variant, const CharaSpawn* spawn, int32_t charaId)
{
    Construct(code, variant, spawn, charaId, false);
    m_collisionRadius = kHorseRadius;
    LoadMotionFiles(kHorse, static_cast<int32_t>(std::size(kHorse)));
    CAppModel::PlayMotion(kIdle, kBlend);
    m_horseMotion = kIdle;
    m_moveKind = kStanding;
    m_jumpActive = 0;
    ClearSteps();
    ChangeState(&CCharaBase::IdleState);
    SetMotionSpeed(1.0f);
    pel::SetNodeVisible(FindNode("body_nimootu"), false);
    // A foal wears no scarf, nor does a horse outside the main game.
    const CharaMapQueries& mapQueries = *GetCharaMapQueries();
    const CharaAnimals& animals = *GetCharaAnimals();
    bool grown = false;
    // If the lookup fails the horse does not count as a foal, and keeps its scarf in the main
    // game.
    const bool foal = animals.GetHorseGrown(grown) && !grown;
    if (!mapQueries.HasMainGame() || foal) pel::SetNodeVisible(FindNode("scarf"), false);
}

CPetHorse::~CPetHorse() = default;

void CPetHorse::ClearSteps()
{
    m_jumpActive = 0;
    // Forgets the old motion's steps, so that the next motion can fire all of its own.
    m_firedFeet = 0;
    m_lastFootFrame = 0.0f;
}

void CPetHorse::ChangeMotion(int32_t motion, float blendSeconds)
{
    if (motion == m_horseMotion) return;
    CAppModel::PlayMotion(motion, blendSeconds);
    m_horseMotion = motion;
}

void CPetHorse::Enter(int32_t motion, float speed, StateFn state)
{
    ClearSteps();
    ChangeMotion(motion, kBlend);
    // Set even when ChangeMotion found the motion already playing, since the speed may differ.
    SetMotionSpeed(speed);
    ChangeState(state);
}

void CPetHorse::EnterIdle()
{
    Enter(kIdle, 1.0f, &CCharaBase::IdleState);
    m_moveKind = kStanding;
    ResetExpression();
}

void CPetHorse::EnterWalk()
{
    Enter(kWalk, kWalkSpeed, &CCharaBase::WalkState);
    m_moveKind = kWalking;
    ResetExpression();
}

void CPetHorse::EnterRun()
{
    Enter(kRun, kRunSpeed, &CCharaBase::RunningState);
    m_moveKind = kRunning;
    ResetExpression();
}

void CPetHorse::EnterMotion3State()
{
    Enter(kEat, 1.0f, State(&CPetHorse::EatState));
    ResetExpression();
}

void CPetHorse::EnterMotion4State()
{
    Enter(kSleep, 1.0f, State(&CPetHorse::SleepState));
    SetExpression(1);
}

void CPetHorse::EnterMotion3StateB()
{
    Enter(kEat, 1.0f, State(&CPetHorse::EatStateB));
    ResetExpression();
}

void CPetHorse::Follow(int32_t motion, float speed, bool standsStill)
{
    UpdateFootContacts(m_moveKind, false);
    if (m_hasTarget != 0) {
        // A horse in the idle state that is given a target walks for that frame and falls back to
        // idle on the first frame without one. Walking and running keep their own motion either
        // way.
        if (standsStill) {
            motion = kWalk;
            speed = kWalkSpeed;
        }
        // The height stays the horse's own.
        m_position.x = m_targetPosition.x();
        m_position.z = m_targetPosition.z();
        m_hasTarget = 0;
    }
    ChangeMotion(motion, kBlend);
    SetMotionSpeed(speed);
    TurnToTargetYaw(kPetTurnShare);
    UpdateFootEffects();
}

void CPetHorse::IdleState() { Follow(kIdle, 1.0f, true); }

void CPetHorse::WalkState() { Follow(kWalk, kWalkSpeed, false); }

void CPetHorse::RunningState() { Follow(kRun, kRunSpeed, false); }

bool CPetHorse::UpdateFootEffects()
{
    // Tests the state and not the motion, so an idle horse that Follow moves with the walk motion
    // leaves no hoof steps. Enter stores these same base pointers.
    const bool walking = m_stateFn == &CCharaBase::WalkState;
    const bool running = m_stateFn == &CCharaBase::RunningState;
    const pel::CBone* const feet[] = {m_rightFrontFoot, m_leftFrontFoot, m_rightBackFoot, m_leftBackFoot};
    if (!walking && !running) return false;
    for (const pel::CBone* foot : feet) {
        // All four feet are needed; a model lacking one gets no steps at all.
        if (foot == nullptr) return false;
    }
    const CharaMapQueries& mapQueries = *GetCharaMapQueries();
    const CharaMapObjects& mapObjects = *GetCharaMapObjects();
    if (!mapObjects.IsMapObjectOnShownMap(kHorseObject)) return false;
    const float frame = GetMotionFrame();
    // A frame lower than the last one means that the motion has started over, so each entry may
    // fire again.
    if (frame < m_lastFootFrame) m_firedFeet = 0;
    const std::span<const HoofStep> steps =
        walking ? std::span<const HoofStep>(kWalkSteps) : std::span<const HoofStep>(kRunSteps);
    const bool effects = mapQueries.HasFieldTask() && !mapQueries.IsIndoorMap();
    for (size_t i = 0; i < steps.size(); ++i) {
        const HoofStep& s = steps[i];
        const int32_t bit = 1 << i;
        // An entry fires on the first frame at or past its own, so a skip is made good: going from
        // frame 20 to 40 of the walk fires both 25 and 35.
        if (frame < s.frame || (m_firedFeet & bit) != 0) continue;
        m_firedFeet |= bit;
        const Eigen::Vector3f at = WorldOf(*feet[s.foot]);
        const uint32_t sound = FootstepSurface(at);
        const char* name = effects ? FootstepEffectName(sound) : nullptr;
        if (name != nullptr) SpawnEffectByName(name, at, Eigen::Vector3f::Zero(), GetBaseColour(), kHorseStepScale);
        // Plain ground gets the hoof sound in place of the footstep, while another surface keeps
        // its own. Sound does not depend on effects, so it plays indoors too.
        if (s.sounds && !mapQueries.IsMapFrozen()) PlaySe(sound == SE_STEP_GROUND ? SE_HOOF : sound, 1, 0);
    }
    m_lastFootFrame = frame;
    return false;
}

bool CPetHorse::StartTalk(const CCharaBase* speaker)
{
    if (CMentalIconScene* icons = CMentalIconScene::GetInstance()) icons->HideIcon(m_charaId);
    const bool changed = CNpcBase::StartTalk(speaker);
    ChangeMotion(kIdle, kBlend);
    ResetExpression();
    return changed;
}

void CPetHorse::TalkFaceState()
{
    ChangeMotion(kIdle, kBlend);
    CCharaBase::TalkFaceState();
    // Until the event ends the state stays as it is and this runs again; the talk is closed and
    // the horse sent to idle just once it is over.
    if (IsEventBusy()) return;
    GetCharaMapObjects()->EndHorseTalk();
    ChangeState(&CCharaBase::IdleState);
    // The talk broke off the walk or run, so its step marks must not carry over.
    ClearSteps();
}
