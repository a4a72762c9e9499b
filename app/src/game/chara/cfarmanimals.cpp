// The farm animals' 3-D twins (chicks, hens, the rabbit, cows, sheep): motions and following.
#include "game/chara/cfarmanimals.h"

#include "game/chara/cpets.h"
#include "game/chara/cwildanimal.h"
#include "game/chara/services/mapqueries.h"
#include "render/model/cbone.h"

namespace {

constexpr float kBlend = 0.1f;
constexpr float kTurnShare = 0.1f;
constexpr int16_t kWalkOnFrame = 4;
constexpr float kEnlarged = 1.5f;

constexpr int16_t kChick[] = {207, 208};
// The last file is listed twice, which gives the hens five entries like the rabbit, cows and
// sheep.
constexpr int16_t kHen[] = {209, 210, 211, 212, 212};
constexpr int16_t kRabbit[] = {227, 228, 229, 230, 231};
constexpr int16_t kCow[] = {222, 223, 224, 225, 226};
constexpr int16_t kSheep[] = {237, 238, 239, 240, 241};
// Its sleep and sit files come the other way round.
constexpr int16_t kSecondSheep[] = {232, 233, 234, 235, 236};

} // namespace

// The spans view constant tables that live as long as the program, so callers may keep them. The
// code ranges have to agree with those in CCharaMng::ChooseCharaClass, which picks the class that
// loads these files.
std::span<const int16_t> FarmAnimalMotionFiles(int32_t code)
{
    if (code == 68 || code == 69) return kChick;
    if (code == 70 || code == 71) return kHen;
    if (code == 80) return kRabbit;
    if (code >= 72 && code <= 79) return kCow;
    if (code == 81) return kSheep;
    if (code == 82) return kSecondSheep;
    return {};
}

// --- the follow routine ---

void CFarmAnimal::BuildAnimal(int32_t code, int32_t variant, const CharaSpawn* spawn, int32_t charaId,
                              std::span<const int16_t> files, StateFn first)
{
    // The files are loaded before the base idle is played, and the first state is set last of all
    // the parts that need the model. Cows and sheep start in FollowState, the hens' class in
    // IdleState.
    Construct(code, variant, spawn, charaId, false);
    m_collisionRadius = 0.0f;
    LoadMotionFiles(files.data(), static_cast<int32_t>(files.size()));
    PlayBaseIdle();
    m_stepSpeed = kStepSpeed;
    ChangeState(first);
    SetMotionSpeed(1.0f);
}

// Moves the animal onto its target in one step when StepFollowCounts reports true. The two flags
// tell that call which motion is playing now, and the two callbacks let it switch to walk (1) or
// idle (0).
void CFarmAnimal::FollowTarget(bool footprints)
{
    FollowWork& work = Follow();
    // Taken before the position is overwritten below; afterwards the difference would be zero.
    work.delta[0] = m_position.x - m_targetPosition.x();
    work.delta[1] = m_position.y - m_targetPosition.y();
    work.delta[2] = m_position.z - m_targetPosition.z();
    if (StepFollowCounts(m_motion == 1, m_motion == 0, kWalkOnFrame, [this] { PlayMotion(1, kBlend); },
                         [this] { PlayMotion(0, kBlend); })) {
        m_position.x = m_targetPosition.x();
        m_position.y = m_targetPosition.y();
        m_position.z = m_targetPosition.z();
        // The target is used up here and has to be set again for the next move.
        m_hasTarget = 0;
        if (footprints) UpdateFootContacts(1, false);
    }
    // Runs whether or not a step was taken, so the facing can go on turning while the animal
    // stands.
    TurnToTargetYaw(kTurnShare);
}

// --- cows and sheep ---

CAniCow::CAniCow() { m_stepSpeed = kStepSpeed; }

CAniCow::CAniCow(int32_t code, int32_t variant, const CharaSpawn* spawn, int32_t charaId)
{
    BuildAnimal(code, variant, spawn, charaId, FarmAnimalMotionFiles(code), State(&CAniCow::FollowState));
}

CAniCow::~CAniCow() = default;

void CAniCow::IdleState() { FollowTarget(true); }

void CAniCow::WalkState()
{
    FollowTarget(true);
    MoveAndCollide();
}

// Follows as IdleState does, but adds the movement and the face reset only while the map is frozen
// or the animal is paused.
void CAniCow::FollowState()
{
    FollowTarget(true);
    if (GetCharaMapQueries()->IsMapFrozen() || m_paused != 0) {
        MoveAndCollide();
        ResetExpression();
    }
}

bool CAniCow::StartTalk(const CCharaBase* speaker)
{
    const bool changed = CNpcBase::StartTalk(speaker);
    // Done after the base call, so the reset face is what remains when the talk starts.
    ResetExpression();
    return changed;
}

void CAniCow::Enter(int32_t motion, StateFn state, bool resetExpression)
{
    // The qualified call goes straight to the model's PlayMotion and skips any override, so the
    // follow routine's view of the current motion is not updated by it.
    CAppModel::PlayMotion(motion, kBlend);
    ChangeState(state);
    if (resetExpression) ResetExpression();
}

// This entry and the next end in IdleState, which still follows the target. The entries for
// motions 2 to 4 and the A and B entries install empty states, so the animal stays where it is
// until another state is set.
void CAniCow::EnterMotionState0() { Enter(0, &CCharaBase::IdleState, true); }
void CAniCow::EnterIdleState() { Enter(1, &CCharaBase::IdleState, true); }
void CAniCow::EnterMotion2State() { Enter(2, State(&CAniCow::HoldState2), true); }
void CAniCow::EnterMotion3State() { Enter(3, State(&CAniCow::HoldState3), true); }

void CAniCow::EnterMotion4State()
{
    // No reset is asked for because expression 1 is set right after.
    Enter(4, State(&CAniCow::HoldState4), false);
    SetExpression(1);
}

void CAniCow::EnterMotion0StateA() { Enter(0, State(&CAniCow::HoldState0A), true); }
void CAniCow::EnterMotion0StateB() { Enter(0, State(&CAniCow::HoldState0B), true); }

// --- chicks, hens and the rabbit ---

CAniHen::CAniHen() { m_stepSpeed = kStepSpeed; }

CAniHen::CAniHen(int32_t code, int32_t variant, const CharaSpawn* spawn, int32_t charaId)
{
    BuildAnimal(code, variant, spawn, charaId, FarmAnimalMotionFiles(code), &CCharaBase::IdleState);
}

CAniHen::~CAniHen() = default;

// Unlike the cow's idle, this leaves no footprints and moves and collides every time it runs.
void CAniHen::IdleState()
{
    FollowTarget(false);
    MoveAndCollide();
}

// The qualified name fixes the call to this class's routine, even if a derived class overrides
// IdleState.
void CAniHen::WalkState() { CAniHen::IdleState(); }

// --- the stand-in ---

std::span<const int16_t> CAniDummy::MotionFilesOf(int32_t code)
{
    if (code == 57) return CPetHorse::MotionFiles();
    if (code >= 58 && code <= 64) return CPetDog::BreedMotionFiles(code);
    if (code >= 68 && code <= 71) return FarmAnimalMotionFiles(code);
    // Adult cows only: a calf stands in its bind pose.
    if (code == 72 || code == 74 || code == 76 || code == 78) return kCow;
    if (code >= 80 && code <= 82) return FarmAnimalMotionFiles(code);
    if (CWildAnimal::IsWildCode(code)) return CWildAnimal::MotionFilesOf(code);
    return {};
}

// Code 81, the first sheep, keeps its normal size while code 82 is enlarged.
bool CAniDummy::IsEnlarged(int32_t code) { return (code >= 68 && code <= 71) || code == 80 || code == 82; }

CAniDummy::CAniDummy()
{
    m_stepSpeed = kStepSpeed;
    m_ownStateFn = &CCharaBase::IdleState;
}

CAniDummy::CAniDummy(int32_t code, int32_t variant, const CharaSpawn* spawn, int32_t charaId)
{
    Construct(code, variant, spawn, charaId, false);
    m_collisionRadius = 0.0f;
    const std::span<const int16_t> files = MotionFilesOf(code);
    LoadMotionFiles(files.data(), static_cast<int32_t>(files.size()));
    if (code == 57) pel::SetNodeVisible(FindNode("body_nimootu"), false);
    if (IsEnlarged(code)) {
        // The character's own scale and the root bone's are set together and should stay equal.
        m_scale = {kEnlarged, kEnlarged, kEnlarged};
        m_root.m_scale = Eigen::Vector3f::Constant(kEnlarged);
    }
    PlayBaseIdle();
    m_stepSpeed = kStepSpeed;
    // The own state is still null here, so the previous one starts out null as well.
    m_ownPrevStateFn = m_ownStateFn;
    m_ownStateFn = &CCharaBase::IdleState;
    m_stateWork.fill(0);
    SetMotionSpeed(1.0f);
}

CAniDummy::~CAniDummy() = default;

// Runs the base's state first and the own state after it in the same frame. The result is true
// whatever the base call returned.
bool CAniDummy::ExecState()
{
    CNpcBase::ExecState();
    if (m_ownStateFn != nullptr) {
        (this->*m_ownStateFn)();
    } else {
        DefaultState();
    }
    return true;
}

void CAniDummy::IdleState()
{
    FollowTarget(false);
    MoveAndCollide();
}
