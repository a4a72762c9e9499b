// The field's follow camera: its modes and areas, timed transitions, smoothing and bounds.
#include "render/camera/field/cfieldcamera.h"

#include <algorithm>
#include <limits>

#include "game/chara/ccharabase.h"
#include "game/chara/ccharamng.h"
#include "game/chara/chit.h"
#include "game/chara/cplayer.h"
#include "game/field/ctaskmaingame.h"
#include "geom/collision/ctcollider.h"
#include "geom/mathkit.h"
#include "render/post/cpostrenderbase.h"
#include "sys/appsystem/cpelappsystem.h"
#include "sys/input/cperipheral.h"

namespace {

// One row per camera mode, indexed by m_cameraMode. The pitch offset is relative to
// m_modeBasePitch, and areaIndex picks the box in m_areaBounds that limits the target.
struct ModeRow {
    float pitchOffset; // hundredths of a radian
    int32_t areaIndex;
    float p1b; // the screen pass's composite parameter
};

constexpr ModeRow kModes[CFieldCamera::kModeCount] = {
    {0.0f, 0, 0.0f},     // no modes in this area
    {-20.0f, 3, -0.1f},
    {-10.0f, 2, 0.0f},
    {0.0f, 0, 0.0f},     // the default
    {10.0f, 1, 0.1f},
};

constexpr int kButtonModeDown = 12;
constexpr int kButtonModeUp = 13;
constexpr int kSnapUpdates = 20;
constexpr float kSmoothing = 0.2f;

// The ground probe's sweep: floor-like faces of the world's groups.
constexpr uint32_t kProbeAttributes = 1663;
constexpr int kProbeMode = 2;
constexpr uint32_t kProbeGroups = 0x87d00;

// Written as a negation so that NaN also counts as instant and never reaches the division in
// StartMove.
bool InstantMove(float frames) { return !(frames > 0.0f); }

// One step of a linear transition; the current value closes in by the
// progress made so far.
void StepTransition(CFieldCamera::Transition& t)
{
    // The fraction applies to the gap that is left, not to the whole way. From 0 to 100 in 4
    // updates, current runs 25, 62.5, 90.625, 100; progress 1 lands exactly on the target.
    t.progress = std::clamp(t.progress + t.step, 0.0f, 1.0f);
    t.current = t.current + (t.target - t.current) * t.progress;
}

// The move starts from the smoothed value rather than from the previous move's current, so
// interrupting a move causes no jump.
template <class T>
void StartMove(T& t, float& value, float target, float frames)
{
    t.target = target;
    if (InstantMove(frames)) {
        value = t.current = target;
        t.progress = 1.0f;
        t.step = 0.0f;
        return;
    }
    t.current = value;
    t.progress = 0.0f;
    t.step = 1.0f / frames;
}

// Value and move are set together; otherwise the next UpdateFrame would pull the value towards the
// old move's current.
template <class T>
void SetNow(T& t, float& value, float v)
{
    value = t.target = t.current = v;
    t.progress = 1.0f;
    t.step = 0.0f;
}

pel::geom::Aabb Unbounded()
{
    const float big = std::numeric_limits<float>::max();
    return pel::geom::Aabb(pel::geom::Vec3(-big, -big, -big), pel::geom::Vec3(big, big, big));
}

} // namespace

CFieldCamera::CFieldCamera()
{
    for (pel::geom::Aabb& box : m_areaBounds) box = Unbounded();
}

void CFieldCamera::SetDistanceNow(float distance) { SetNow(m_distanceMove, m_distance, distance); }
void CFieldCamera::SetHeightNow(float height) { SetNow(m_heightMove, m_height, height); }
void CFieldCamera::SetAngleNow(float pitch) { SetNow(m_pitchMove, m_pitch, pitch); }

void CFieldCamera::SetLiftNow(float lift)
{
    m_liftMove.start = m_lift;
    SetNow(m_liftMove, m_lift, lift);
}

void CFieldCamera::MoveDistance(float value, float frames) { StartMove(m_distanceMove, m_distance, value, frames); }
void CFieldCamera::MoveHeight(float value, float frames) { StartMove(m_heightMove, m_height, value, frames); }
void CFieldCamera::MoveAngle(float pitch, float frames) { StartMove(m_pitchMove, m_pitch, pitch, frames); }

void CFieldCamera::MoveLift(float value, float frames)
{
    // The eased lift is computed from a fixed start each update, so the start must be taken before
    // StartMove can overwrite m_lift.
    m_liftMove.start = m_lift;
    StartMove(m_liftMove, m_lift, value, frames);
}

// Exact comparison works because the clamp and the instant setters store exactly 1. The smoothed
// getters may still trail their targets when this turns true.
bool CFieldCamera::IsTransitionDone() const
{
    return m_distanceMove.progress == 1.0f && m_heightMove.progress == 1.0f && m_liftMove.progress == 1.0f &&
           m_pitchMove.progress == 1.0f;
}

void CFieldCamera::SetMode(int32_t mode)
{
    // The saved mode comes from outside: only table rows are taken.
    if (mode < 0 || mode >= kModeCount) return;
    // Only the request is stored; UpdateMode applies it once the camera is in a mode area.
    m_requestedMode = mode == 0 ? 3 : mode;
}

void CFieldCamera::SetAreaBounds(const Eigen::Vector3f& centre, const Eigen::Vector2f& size, int32_t index)
{
    if (index < 0 || index > 3) return;
    // A centre at x 100, z 0 with size (400, 200) gives x from -100 to 300 and z from -100 to 100.
    const float halfWidth = size.x() * 0.5f, halfDepth = size.y() * 0.5f;
    m_areaBounds[index] =
        pel::geom::Aabb(pel::geom::Vec3(centre.x() - halfWidth, centre.y(), centre.z() - halfDepth),
                        pel::geom::Vec3(centre.x() + halfWidth, centre.y() + 1000.0f, centre.z() + halfDepth));
}

void CFieldCamera::SetAreaBoundsFromAabb(const pel::geom::Aabb& box, int32_t index)
{
    if (index < 0 || index > 3) return;
    m_areaBounds[index] = pel::geom::Aabb(box.min, box.max);
}

void CFieldCamera::RefreshAreaIndex()
{
    if (m_cameraMode >= 0 && m_cameraMode < kModeCount) m_areaIndex = kModes[m_cameraMode].areaIndex;
}

namespace {
// While no query is installed, the map counts as not frozen.
MapFrozenQuery g_mapFrozenQuery = nullptr;
} // namespace

void SetMapFrozenQuery(MapFrozenQuery query) { g_mapFrozenQuery = query; }

// Order matters here: the snap guard first, then the pause check, the area check, a pending
// request and last the buttons. At most one mode is applied per call.
void CFieldCamera::UpdateMode(bool snap)
{
    CTaskMainGame* game = CTaskMainGame::GetInstance();
    if (game == nullptr) return;
    const FARMMAIN::MAP::MapScene* scene = game->GetMapScene();
    const bool frozen = scene != nullptr && g_mapFrozenQuery != nullptr && g_mapFrozenQuery(*scene);
    const CPlayer* player = GetActivePlayer();
    const bool paused = player != nullptr && player->IsPaused();

    if (snap) {
        // Repeated snap calls settle the camera once. Any call without snap clears the flag, even
        // while paused, and so arms the next snap.
        if (m_modeInitialised) return;
    } else {
        m_modeInitialised = false;
    }
    if ((frozen || paused) && !snap) return;

    // Outside mode areas the camera drops to mode 0 but keeps m_requestedMode, so on return the
    // mismatch below restores the player's mode.
    if (!IsCameraModeArea()) {
        if (m_cameraMode != 0) {
            m_cameraMode = 0;
            ApplyMode(m_cameraMode, snap);
        } else if (snap) {
            ApplyMode(m_cameraMode, snap);
        }
        return;
    }
    if (m_cameraMode != m_requestedMode) {
        m_cameraMode = m_requestedMode;
        ApplyMode(m_cameraMode, snap);
        return;
    }
    const bool down = pel::IsButtonTrigger(kButtonModeDown);
    if (down || pel::IsButtonTrigger(kButtonModeUp)) {
        const int32_t mode = down ? m_cameraMode - 1 : m_cameraMode + 1;
        // The ends do not wrap: up from 4 gives 5 and stays at 4, down from 1 gives 0 and stays at
        // 1. Mode 0 cannot be reached by button.
        if (static_cast<uint32_t>(mode) > 4u) {
            m_cameraMode = 4;
            return;
        }
        if (mode == 0) {
            m_cameraMode = 1;
            return;
        }
        // Both are set, or the next call would see a mismatch and switch back.
        m_cameraMode = m_requestedMode = mode;
        ApplyMode(m_cameraMode, snap);
    } else if (snap) {
        ApplyMode(m_cameraMode, snap);
    }
}

void CFieldCamera::ApplyMode(int32_t mode, bool snap)
{
    if (mode < 0 || mode >= kModeCount) return;
    const ModeRow& row = kModes[mode];
    // The base is taken only on a snap, so offsets do not add up over switches: with a base of
    // -0.5, mode 1 aims at -0.7 and mode 4 at -0.4, whatever mode came before.
    if (snap) m_modeBasePitch = m_pitch;
    m_pitchMove.target = m_modeBasePitch + 0.01f * row.pitchOffset;
    m_pitchMove.current = m_pitch;
    m_pitchMove.progress = 0.0f;
    m_pitchMove.step = 0.1f;
    m_areaIndex = row.areaIndex;
    if (CPelAppSystem* system = CPelAppSystem::GetInstance()) {
        if (pel::CScreenRender* screen = system->GetScreenRender()) screen->m_param1Add = row.p1b;
    }
    if (!snap) return;
    // Runs whole updates at once so that the smoothed values and the target are near their goals
    // before the next regular update.
    for (int i = 0; i < kSnapUpdates; ++i) UpdateFrame();
    m_modeInitialised = true;
}

void CFieldCamera::UpdateDirection()
{
    float s = 0.0f, c = 0.0f, sy = 0.0f, cy = 0.0f;
    ScalarSinCos(s, c, m_pitch);
    ScalarSinCos(sy, cy, m_cameraYaw);
    // A unit vector from eye to target. Pitch -30 degrees with yaw 0 gives about (0, -0.5, 0.866);
    // the pitch limits keep y negative, so the camera looks down.
    m_direction = Eigen::Vector3f(sy * c, s, cy * c);
}

void CFieldCamera::PlaceEye()
{
    m_eye = m_target - m_distance * m_direction;
    // The near plane grows with half the eye's height over the target. At distance 400 and
    // direction y -0.5 the eye is 200 higher, giving 5 + 100 = 105. UpdateDirection must have run
    // first.
    m_near = 5.0f + 0.5f * m_distance * -m_direction.y();
}

void CFieldCamera::ProbeGround()
{
    // Sweeps from height 500 down to -500 at the look point's own x and z, not at the smoothed
    // target's.
    pel::CTCapsule capsule(pel::CTVector(m_lookPoint.x(), 500.0f, m_lookPoint.z(), 1.0f),
                           pel::CTVector(0.0f, -1000.0f, 0.0f, 0.0f), 0.1f);
    pel::CTCollider body(&capsule);
    // On a miss the target keeps the height it already has.
    if (CHit::SweepAll(kProbeAttributes, body, kProbeMode, kProbeGroups) != nullptr) {
        m_target.y() = body.GetHitResult().point.y();
    }
}

void CFieldCamera::UpdateFrame()
{
    StepTransition(m_heightMove);
    m_height += (m_heightMove.current - m_height) * kSmoothing;

    EasedTransition& lift = m_liftMove;
    lift.progress = std::clamp(lift.progress + lift.step, 0.0f, 1.0f);
    // Unlike StepTransition, this interpolates from the stored start, so the easing curve alone
    // shapes the move.
    lift.current = lift.start + (lift.target - lift.start) * EaseOutQuad(lift.progress);
    m_lift += (lift.current - m_lift) * kSmoothing;

    StepTransition(m_distanceMove);
    m_distance += (m_distanceMove.current - m_distance) * kSmoothing;

    StepTransition(m_pitchMove);
    // The clamp acts on the smoothed pitch, so a mode offset that aims past the limits simply
    // stops there.
    m_pitch = std::clamp(m_pitch + (m_pitchMove.current - m_pitch) * kSmoothing, kMinPitch, kMaxPitch);

    UpdateDirection();

    if (m_followed != nullptr) {
        const CharaVector& at = m_followed->GetPosition();
        const Eigen::Vector3f position(at.x, at.y, at.z);
        m_target += (position - m_target) * kSmoothing;
        // Jumps and falls do not move the camera vertically.
        const bool grounded = m_followed->IsIdle() || m_followed->IsWalking() || m_followed->IsRunning();
        // Height is taken over without smoothing, replacing what the line above the check blended
        // into y; only x and z lag behind the character.
        m_target.y() = grounded ? position.y() : m_followed->GetGroundY();
    } else {
        m_target += (m_lookPoint - m_target) * kSmoothing;
        ProbeGround();
    }

    // Only x and z are limited. An index outside the four boxes skips the clamp.
    if (m_areaIndex >= 0 && m_areaIndex < 4) {
        const pel::geom::Aabb& box = m_areaBounds[m_areaIndex];
        m_target.x() = box.min.x() > m_target.x() ? box.min.x() : std::min(box.max.x(), m_target.x());
        m_target.z() = box.min.z() > m_target.z() ? box.min.z() : std::min(box.max.z(), m_target.z());
    }

    m_distance = std::clamp(m_distance, kMinDistance, kMaxDistance);
    // Added after following, probing and clamping, so those steps work on the plain ground
    // position.
    m_target.y() += m_height + m_lift;
    PlaceEye();
    // The lift raises the point looked at, not the eye.
    m_eye.y() -= m_lift;

    UpdateAll();
    UpdateShadowMatrices();
    UpdateTopView();
    UpdateFrustum();
    UpdateShadowFrustum();
}
