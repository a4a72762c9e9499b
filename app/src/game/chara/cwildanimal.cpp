// A wild creature of the hills: wandering round its home point and fleeing from the player.
#include "game/chara/cwildanimal.h"

#include <cmath>
#include <numbers>

#include "game/chara/ccharamng.h"
#include "game/chara/services/mapqueries.h"
#include "game/chara/services/records.h"
#include "game/chara/chit.h"
#include "game/chara/cplayer.h"
#include "geom/collision/ctcollider.h"
#include "render/model/cbone.h"
#include "sys/sound/gamesound.h"

namespace {

// Drives a creature through three states: idle, walk and flee. ExecState calls the function in
// m_ownStateFn, and the states finish with MoveAndCollide, which adds m_velocity to the position.
// Idle and walk first ask CheckFlee, which switches to flee when the player is near. EnterWalk,
// EnterIdle and Flee change speed, motion, state and the two state bits together, and
// MoveAndCollide relies on the walking bit to decide whether obstacles and the home square count.
// A table gives each code its points, speeds and sound.
constexpr float kBlend = 0.1f;
constexpr float kRadius = 0.3f;
constexpr float kSpeedFactor = 0.8f;
// Map pixels to each side of the home point.
constexpr float kHalfSquare = 50.0f;
constexpr int32_t kIdleFrames = 17;
constexpr float kArrival = 0.3f;
constexpr float kFleeArrival = 1.0f;
constexpr float kFleeSpeedTimes = 3.0f;
constexpr int kTestPush = 1;
constexpr int kBitNoListLock = 16;
constexpr int kBitNoListLock2 = 17;
// One past the directions 0 to 3, so the first draw never counts as a repeat.
constexpr int32_t kNoDirection = 4;
constexpr int32_t kFallbackCode = 85;

// The order matters: MotionFilesOf falls back to index 2, which must stay code 85, and KindOf
// needs a row for 85 to end its recursion.
constexpr CWildAnimal::Kind kKinds[] = {
    {83, {291, 292}, 279, 186, 131, 180, 1.0f, 1.0f, 0x4007A},
    {84, {293, 294}, 367, 103, 365, 0, 0.5f, 1.0f, 0x40079},
    {85, {295, 296}, 645, 114, 773, 90, 0.5f, 1.0f, 0x4006D},
    {86, {297, 298}, 367, 103, 365, 0, 0.5f, 1.0f, 0x40078},
    {87, {299, 300}, 279, 186, 131, 180, 0.375f, 1.5f, 0x40077},
};

// +z, -z, -x, +x.
Eigen::Vector3f DirectionOf(int32_t direction)
{
    switch (direction) {
    case 0: return {0.0f, 0.0f, 1.0f};
    case 1: return {0.0f, 0.0f, -1.0f};
    case 2: return {-1.0f, 0.0f, 0.0f};
    default: return {1.0f, 0.0f, 0.0f};
    }
}

// Gives 0 for +z, pi for -z, pi/2 for +x and -pi/2 for -x. For +z, atan2(-1, 0) is -pi/2, and the
// added quarter turn makes it 0.
float YawOf(const Eigen::Vector3f& way) { return std::atan2(-way.z(), way.x()) + std::numbers::pi_v<float> / 2.0f; }

struct IdleWork {
    int32_t frames;
};

Eigen::Vector3f WorldAt(float px, float pz)
{
    float x = 0.0f;
    float z = 0.0f;
    // A failed conversion gives the world origin, which callers cannot tell from a real point
    // there.
    if (!GetCharaMapQueries()->MapPixelToWorld(px, pz, x, z)) return Eigen::Vector3f::Zero();
    return {x, 0.0f, z};
}

} // namespace

CWildAnimal::Kind CWildAnimal::KindOf(int32_t code)
{
    for (const Kind& k : kKinds) {
        if (k.code == code) return k;
    }
    // Recurses once only, as the fallback code is in the table. The zeroed points are still map
    // pixels, so when UseKind converts them the square lies around pixel (0, 0).
    Kind fallback = KindOf(kFallbackCode);
    fallback.code = code;
    fallback.homeX = fallback.homeZ = fallback.fleeX = fallback.fleeZ = 0.0f;
    return fallback;
}

std::span<const int16_t> CWildAnimal::MotionFilesOf(int32_t code)
{
    for (const Kind& k : kKinds) {
        if (k.code == code) return k.motions;
    }
    return kKinds[2].motions;
}

CWildAnimal::CWildAnimal()
{
    m_collisionRadius = kRadius;
    m_speedFactor = kSpeedFactor;
    // Code 0 is not in the table, so this takes the speeds and sound of the fallback kind. Nothing
    // is converted, and the points and the square stay zero.
    UseKind(KindOf(0), false);
    m_ownStateFn = &CCharaBase::IdleState;
}

CWildAnimal::CWildAnimal(int32_t code, int32_t variant, const CharaSpawn* spawn, int32_t charaId)
{
    Construct(code, variant, spawn, charaId, false);
    m_removed = 0;
    m_ownStateFn = nullptr;
    m_ownPrevStateFn = nullptr;
    m_lastDirection = kNoDirection;
    m_collisionRadius = kRadius;
    UseKind(KindOf(code), true);
    // Needs the home point that UseKind has just worked out.
    m_position = {m_homePoint.x(), m_homePoint.y(), m_homePoint.z(), 1.0f};
    const std::span<const int16_t> files = MotionFilesOf(code);
    LoadMotionFiles(files.data(), static_cast<int32_t>(files.size()));
    CAppModel::PlayMotion(1, kBlend);
    SetMotionSpeed(1.0f);
    SetOwnState(&CCharaBase::IdleState);
    ResetExpression();
    m_speedFactor = kSpeedFactor;
    MoveAndCollide();
    Update(1.0f);
}

CWildAnimal::~CWildAnimal() = default;

void CWildAnimal::UseKind(const Kind& kind, bool convert)
{
    m_kindSpeed = kind.kindSpeed;
    m_animSpeed = kind.animSpeed;
    m_crySound = static_cast<int32_t>(kind.crySound);
    if (!convert) return;
    // Two opposite corners are converted, and the least value and absolute difference are taken
    // because a map axis may run against the world axis. Corners at x 20 and -10 give a least x of
    // -10 and a width of 30.
    const Eigen::Vector3f low = WorldAt(kind.homeX - kHalfSquare, kind.homeZ - kHalfSquare);
    const Eigen::Vector3f high = WorldAt(kind.homeX + kHalfSquare, kind.homeZ + kHalfSquare);
    m_areaMinX = std::min(low.x(), high.x());
    m_areaMinZ = std::min(low.z(), high.z());
    m_areaWidth = std::fabs(high.x() - low.x());
    m_areaDepth = std::fabs(high.z() - low.z());
    m_homePoint = WorldAt(kind.homeX, kind.homeZ);
    m_fleePoint = WorldAt(kind.fleeX, kind.fleeZ);
}

void CWildAnimal::DrawShadowCaster(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                                   const Eigen::Matrix4f& view, bool drawAll)
{
    // Removal is only a flag: the object remains, and this test, its twins in the other draws and
    // the one in ExecState keep it out of the frame.
    if (m_removed == 0) CNpcBase::DrawShadowCaster(context, viewProjection, view, drawAll);
}

void CWildAnimal::DrawUnshadowed(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                                 const Eigen::Matrix4f& view)
{
    if (m_removed == 0) CNpcBase::DrawUnshadowed(context, viewProjection, view);
}

void CWildAnimal::DrawWithLightParams(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                                      const Eigen::Matrix4f& view)
{
    if (m_removed == 0) CNpcBase::DrawWithLightParams(context, viewProjection, view);
}

bool CWildAnimal::ExecState()
{
    if (m_removed != 0) return true;
    // The pointers to the base's IdleState and WalkState are pointers to virtual methods, so this
    // call reaches the overrides of this class.
    if (m_ownStateFn != nullptr) {
        (this->*m_ownStateFn)();
    } else {
        DefaultState();
    }
    return true;
}

void CWildAnimal::SetOwnState(StateFn fn)
{
    m_ownPrevStateFn = m_ownStateFn;
    m_ownStateFn = fn;
    // IdleState counts from a zeroed work and FleeState aims only in step 0, so writing
    // m_ownStateFn alone could start a state halfway.
    m_stateStep = 0;
    m_stateWork.fill(0);
}

void CWildAnimal::EnterWalk()
{
    // Sets the speed but no direction; the caller builds m_velocity from m_stepSpeed.
    m_moveSpeed = m_stepSpeed = m_kindSpeed * m_baseSpeed * m_speedFactor;
    if (GetMotionIndex() != 1) CAppModel::PlayMotion(1, kBlend);
    SetMotionSpeed(m_animSpeed);
    SetOwnState(&CCharaBase::WalkState);
    ResetExpression();
    SetStateBit(kBitWalking);
}

void CWildAnimal::EnterIdle()
{
    m_moveSpeed = m_stepSpeed = 0.0f;
    // Also stops a move in progress, since MoveAndCollide may still add the velocity in this same
    // call.
    m_velocity.setZero();
    if (GetMotionIndex() != 0) CAppModel::PlayMotion(0, kBlend);
    SetMotionSpeed(1.0f);
    SetOwnState(&CCharaBase::IdleState);
    ResetExpression();
    ClearStateBit(kBitWalking);
    ClearStateBit(kBitFleeing);
}

void CWildAnimal::Flee()
{
    m_moveSpeed = m_stepSpeed = m_kindSpeed * kFleeSpeedTimes * m_baseSpeed * m_speedFactor;
    CAppModel::PlayMotion(1, kBlend);
    SetMotionSpeed(2.0f * m_animSpeed);
    SetOwnState(State(&CWildAnimal::FleeState));
    // Without the walking bit MoveAndCollide tests neither obstacles nor the square, so the run
    // can leave the home area.
    ClearStateBit(kBitWalking);
    SetStateBit(kBitFleeing);
}

bool CWildAnimal::CheckFlee()
{
    const CPlayer* player = GetActivePlayer();
    // A creature already fleeing is left alone, or the run would restart from step 0 with a new
    // cry.
    if (player == nullptr || TestStateBit(kBitFleeing)) return false;
    const CharaVector& p = player->GetPosition();
    const Eigen::Vector3f apart(p.x - m_position.x, p.y - m_position.y, p.z - m_position.z);
    // Measured in world units with height included; at exactly 30 the creature stays calm.
    if (apart.norm() >= kFleeReach) return false;
    Flee();
    return true;
}

void CWildAnimal::IdleState()
{
    if (CheckFlee()) return;
    auto& work = *reinterpret_cast<IdleWork*>(m_stateWork.data());
    // Acts on the 17th call. If the draw chooses idle again, EnterIdle zeroes the count through
    // SetOwnState and another 17 calls pass.
    if (++work.frames == kIdleFrames) {
        CharaRecords& services = *GetCharaRecords();
        if (services.RuntimeRand() % 2 == 0) {
            EnterIdle();
        } else {
            // Must come before the velocity is built, because idling left m_stepSpeed at 0.
            EnterWalk();
            int32_t direction = services.RuntimeRand() % 4;
            // A script of draws that repeats one direction must not hang
            // the frame: the fourth try takes the next direction.
            for (int tries = 1; direction == m_lastDirection; ++tries) {
                // If the last direction was 3 and the draws keep giving 3, three redraws fail and
                // the fourth try takes (3 + 1) % 4 = 0.
                direction = tries < 4 ? services.RuntimeRand() % 4 : (m_lastDirection + 1) % 4;
            }
            m_lastDirection = direction;
            // A non-negative draw gives 5 to 98 world units. The target is not clipped to the
            // square; MoveAndCollide ends the walk at the edge.
            const float distance = float(services.RuntimeRand() % 94 + 5);
            const Eigen::Vector3f way = DirectionOf(direction);
            m_targetPosition = Eigen::Vector3f(m_position.x, m_position.y, m_position.z) + way * distance;
            SetYaw(YawOf(way));
            m_velocity.x() = way.x() * m_stepSpeed;
            m_velocity.z() = way.z() * m_stepSpeed;
            EnterWalk();
        }
    }
    MoveAndCollide();
}

void CWildAnimal::WalkState()
{
    if (CheckFlee()) return;
    const float dx = m_targetPosition.x() - m_position.x;
    const float dz = m_targetPosition.z() - m_position.z;
    // Height is left out. On arrival EnterIdle zeroes the velocity, so the move below does not
    // carry the creature past the target.
    if (std::sqrt(dx * dx + dz * dz) <= kArrival) EnterIdle();
    MoveAndCollide();
}

void CWildAnimal::FleeState()
{
    if (m_stateStep == 0) {
        Eigen::Vector3f way(m_fleePoint.x() - m_position.x, 0.0f, m_fleePoint.z() - m_position.z);
        // On the flee point itself the vector stays zero, and so does the horizontal velocity.
        if (way.squaredNorm() > 0.0f) way.normalize();
        SetYaw(YawOf(way));
        m_velocity.x() = way.x() * m_stepSpeed;
        m_velocity.z() = way.z() * m_stepSpeed;
        PlaySe(static_cast<uint32_t>(m_crySound), 1, 0);
        // Aim and cry happen once; later calls keep this velocity and only watch the distance.
        m_stateStep = 1;
    } else if (m_stateStep == 1) {
        const Eigen::Vector3f at(m_position.x, m_position.y, m_position.z);
        if ((at - m_fleePoint).norm() <= kFleeArrival) {
            pel::SetNodeVisible(GetNode(0), false);
            m_stateStep = 2;
        }
    }
    MoveAndCollide();
}

void CWildAnimal::MoveAndCollide()
{
    // 1.
    if (m_paused != 0) return;
    // 2.
    m_prevPosition = m_position;
    if (!TestStateBit(kBitNoListLock) && !TestStateBit(kBitNoListLock2)) {
        if (CCharaMng* mng = CCharaMng::GetInstance()) mng->TouchListLock();
    }
    // 3.
    const Eigen::Vector3f move = m_velocity + m_push;
    m_push.setZero();
    // Only m_velocity loses its downward part; move was summed before and keeps it for the sweep.
    if (m_velocity.y() < 0.0f) m_velocity.y() = 0.0f;
    // 4.
    m_groundDone = 0;
    SnapIfGrounded();
    // 5. Fleeing goes through everything.
    if (TestStateBit(kBitWalking)) {
        if ((move.x() != 0.0f && !TestStateBit(kBitAirborne)) || move.z() != 0.0f) {
            const float radius = m_collisionRadius * (TestStateBit(kBitRiding) ? 2.0f : 1.0f) * m_radiusFactor;
            pel::CTSphere ball(pel::CTVector(0.0f, 0.0f, 0.0f, 1.0f), radius);
            // Raised by the radius so that the ball rests on the next position: with feet at
            // height 2 and radius 0.3 its centre is at 2.3.
            ball.PlaceOnPoint(
                pel::CTVector(m_position.x + move.x(), m_position.y + move.y() + radius, m_position.z + move.z(), 1.0f));
            pel::CTCollider body(&ball);
            if (CHit::SweepAll(m_moveMask, body, kTestPush, CHit::kCharaGroups) != nullptr) EnterIdle();
        }
        const float x = m_position.x + move.x();
        const float z = m_position.z + move.z();
        // Tests the next position, not the present one. With a least x of 10 and a width of 20, x
        // = 30 passes and 30.1 ends the walk.
        if (x < m_areaMinX || x > m_areaMinX + m_areaWidth || z < m_areaMinZ || z > m_areaMinZ + m_areaDepth) {
            // Zeroes m_velocity, which is what the position adds below, so the creature halts
            // before crossing the edge.
            EnterIdle();
        }
    }
    // 6.
    m_position.x += m_velocity.x();
    m_position.y += m_velocity.y();
    m_position.z += m_velocity.z();
    // 7, 8.
    MarkAchievedMove(m_velocity.x() * m_velocity.x() + m_velocity.z() * m_velocity.z(), false);
}
