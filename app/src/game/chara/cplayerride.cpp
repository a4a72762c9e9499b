// Riding the horse: getting on with the mount motion or at once, getting
// off toward a free landing spot, and getting off at once when the rules
// put the horse back. While ridden, the horse's "position" node hangs under
// the player's, so the horse goes wherever the player goes.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>

#include "game/chara/ccharamng.h"
#include "game/chara/ccommander.h"
#include "game/chara/chit.h"
#include "game/chara/cpets.h"
#include "game/chara/cplayer.h"
#include "game/chara/services/hud.h"
#include "game/chara/services/mapobjects.h"
#include "game/chara/services/mapqueries.h"
#include "geom/collision/ctcollider.h"
#include "render/model/cbone.h"
#include "sys/input/cperipheral.h"

namespace {

constexpr int32_t kMotionMount = 114;
constexpr int32_t kMotionDismount = 115;
// The mount glide runs over this many frames of the motion, and the horse's node is linked only
// once they have passed.
constexpr float kGlideFrames = 26.0f;
constexpr float kLandStartFrame = 20.0f;
constexpr float kLandEndFrame = 50.0f;
constexpr float kBehindSaddle = -37.6f;
// Progress at which a mount or dismount motion counts as finished. Step 1 of both actions waits
// for it before going idle.
constexpr float kMotionDone = 0.99f;
constexpr int32_t kNoticeNoLanding = 7;
constexpr int32_t kPlacedReach = 24;
constexpr uint32_t kLandingGroups = 0x87D00;
constexpr int kLandingTestMode = 0;
constexpr int32_t kFieldColumns = 43;
constexpr int32_t kFieldRows = 25;
constexpr const char* kPositionNode = "position";

// Tried in this order, in the player's model space.
constexpr std::array<std::array<float, 3>, 5> kLandingSpots = {
    {{-80.0f, 0.0f, 0.0f}, {80.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -180.0f}, {-80.0f, 0.0f, -150.0f}, {80.0f, 0.0f, -150.0f}}};
// Off the farm a spot is also tested at these fractions of its distance, so an obstacle on the way
// rules it out. The spot at -180 is tested at -22.5, -45 and -90 before -180 itself.
constexpr std::array<float, 3> kSpotShares = {0.125f, 0.25f, 0.5f};

// The farm cells beside the player by the 8-way direction of the facing.
struct CellRow {
    // A bit pattern as AngleToDirectionBits8 returns it. The diagonals combine two straight
    // directions: 5 is 1 and 4, and its cells lean toward both +y, as row 1 does, and +x, as row 4
    // does.
    int32_t direction;
    // Column and row steps from the player's cell, in order of preference, since the search stops
    // at the first free one.
    std::array<CellOffset, 5> offsets;
};
constexpr std::array<CellRow, 8> kLandingCells = {{
    {1, {{{-1, 0}, {1, 0}, {-1, 1}, {1, 1}, {0, 2}}}},
    {2, {{{1, 0}, {-1, 0}, {1, -1}, {-1, -1}, {0, -2}}}},
    {4, {{{0, 1}, {0, -1}, {1, 1}, {1, -1}, {2, 0}}}},
    {8, {{{0, -1}, {0, 1}, {-1, -1}, {-1, 1}, {-2, 0}}}},
    {5, {{{0, 1}, {1, 0}, {1, 2}, {2, 1}, {2, 2}}}},
    {6, {{{1, 0}, {0, -1}, {2, -1}, {1, -2}, {2, -2}}}},
    {9, {{{-1, 0}, {0, 1}, {-2, 1}, {-1, 2}, {-2, 2}}}},
    {10, {{{0, -1}, {-1, 0}, {-1, -2}, {-2, -1}, {-2, -2}}}},
}};

// The mount glide's work: the horse by its id and the glide's length.
struct MountWork {
    int16_t step;
    // An id, not a pointer: the horse is looked up again on every step of the glide, so its
    // removal in between is noticed.
    int32_t horseId;
    float glideFrames;
};
// The dismount's work: the landing point and the frames of its slide.
struct DismountWork {
    int16_t step;
    // Plain floats keep the struct trivially copyable, which the memcpy into the state work
    // requires.
    float point[3];
    float fromFrame;
    float toFrame;
};

// Returns a copy of the state work, so a changed step or value is lost unless WriteRideWork stores
// it again. W must be the type the current state wrote, as nothing in the buffer tells the two
// works apart.
template <class W>
W ReadRideWork(const CCharaBase& chara)
{
    W w;
    std::memcpy(&w, chara.GetStateWork(), sizeof w);
    return w;
}

template <class W>
void WriteRideWork(CCharaBase& chara, const W& w)
{
    std::memcpy(chara.GetStateWork(), &w, sizeof w);
}

// Null when there is no manager, no character under the key, or one that is not a CPetHorse.
// Callers have to test it.
CPetHorse* HorseTwin()
{
    CCharaMng* mng = CCharaMng::GetInstance();
    return mng != nullptr ? dynamic_cast<CPetHorse*>(mng->FindByKey(CPlayer::kHorseKey)) : nullptr;
}

// The horse's own "position" bone, wherever it hangs now.
pel::CBone* HorsePositionNode(CPetHorse& horse)
{
    // The search goes through the horse's own node list, not down from its root, so it still finds
    // the bone while that hangs under the player.
    for (const auto& bone : horse.m_nodes) {
        if (bone != nullptr && bone->GetName() == kPositionNode) return bone.get();
    }
    return nullptr;
}

void LinkHorseNode(CPlayer& player, CPetHorse& horse)
{
    pel::CBone* seat = player.FindOwnNode(kPositionNode);
    pel::CBone* node = HorsePositionNode(horse);
    if (seat != nullptr && node != nullptr) pel::geom::AddChildNode(seat, node);
}

// Reverses LinkHorseNode. Both ways of getting off call it, as otherwise the horse's node would go
// on following the player.
void UnlinkHorseNode(CPetHorse& horse)
{
    if (pel::CBone* node = HorsePositionNode(horse)) pel::geom::AddChildNode(&horse.m_root, node);
}

// Components run x, y, z, w with half the angle in them, so a yaw of pi/2 gives about (0, 0.707,
// 0, 0.707). MountHorseAction gets the yaw back as twice atan2(y, w).
Eigen::Vector4f YawQuat(float yaw) { return {0.0f, std::sin(yaw * 0.5f), 0.0f, std::cos(yaw * 0.5f)}; }

// The spherical blend of two rotations, linear when they nearly agree.
Eigen::Vector4f Slerp(const Eigen::Vector4f& from, Eigen::Vector4f to, float t)
{
    float cosine = from.dot(to);
    // A quaternion and its negative are the same rotation, and flipping one picks the shorter way
    // round. Yaws 3.0 and -3.0 give a cosine of about -0.99. After the flip the turn is about 0.28
    // radians through pi instead of 6 back through zero.
    if (cosine < 0.0f) {
        to = -to;
        cosine = -cosine;
    }
    float a = 1.0f - t;
    float b = t;
    // Nearly equal rotations have a sine close to zero, which must not become the divisor, so they
    // keep the linear weights.
    if (cosine < 0.9999999f) {
        const float angle = std::acos(std::min(cosine, 1.0f));
        const float sine = std::sin(angle);
        a = std::sin((1.0f - t) * angle) / sine;
        b = std::sin(t * angle) / sine;
    }
    return a * from + b * to;
}

// True only for columns 0 to 42 and rows 0 to 24. Use i and j only after a true result.
bool OnFarmGrid(const Eigen::Vector3f& point, int32_t& i, int32_t& j)
{
    return CCharaBase::FarmCellAt(point, i, j) && i >= 0 && j >= 0 && i < kFieldColumns && j < kFieldRows;
}

bool OnFarmGrid(const Eigen::Vector3f& point)
{
    int32_t i = 0;
    int32_t j = 0;
    return OnFarmGrid(point, i, j);
}

// Casting a double outside the int range is undefined, so the limits are tested first. The negated
// comparison also catches NaN, which becomes the minimum. In range the cast cuts toward zero, so
// callers that need rounding down apply floor beforehand.
int32_t ClampToInt(double v)
{
    if (!(v >= -2147483648.0)) return v > 0.0 ? 2147483647 : -2147483647 - 1;
    if (v > 2147483647.0) return 2147483647;
    return static_cast<int32_t>(v);
}

} // namespace

// Starts the climb and leaves the rest to MountHorseAction. The riding bit and riding move mask
// are already set here, while the horse's node is linked only at the end of the glide.
void CPlayer::StartMountHorse()
{
    CharaMapObjects* mapObjects = GetCharaMapObjects();
    if (TestStateBit(kBitSlowWalk) || !mapObjects->HasHorseObject()) return;
    // 1.
    mapObjects->MountHorseObject();
    mapObjects->BeginPlayerRide();
    mapObjects->MarkHorseRidden();
    // 2.
    CPetHorse* horse = HorseTwin();
    PlayMotionEx(kMotionMount, false, 0.1f);
    if (horse != nullptr) {
        horse->EnterIdle();
        horse->SetRidden(true);
    }
    // 3.
    SetStateBit(kBitRiding);
    m_moveMask = kRidingMoveMask;
    if (CCharaMng* mng = CCharaMng::GetInstance()) mng->SetCursorVisible(false);
    m_velocity.setZero();
    // 4.
    ChangePlayerState(&CPlayer::MountHorseAction);
    // Written after the state change, so that the work belongs to MountHorseAction. The id is -1
    // when there is no horse character.
    WriteRideWork(*this, MountWork{0, horse != nullptr ? horse->GetCharaKey() : -1, kGlideFrames});
}

// Step 0 glides the player to the horse and links the node, step 1 waits for the motion to end and
// then goes idle.
void CPlayer::MountHorseAction()
{
    MountWork w = ReadRideWork<MountWork>(*this);
    if (w.step == 0) {
        CCharaMng* mng = CCharaMng::GetInstance();
        auto* horse = mng != nullptr ? dynamic_cast<CPetHorse*>(mng->FindByCharaId(w.horseId)) : nullptr;
        const float t = std::clamp(GetMotionFrame() / w.glideFrames, 0.0f, 1.0f);
        if (horse == nullptr) {
            // The horse went while the player climbed: stand where it was.
            w.step = 1;
        } else if (t >= 1.0f) {
            // The last glide step takes over the horse's exact place and yaw before linking, so
            // the node moves under a player who already stands and faces as the horse does.
            m_position.x = horse->GetPosition().x;
            m_position.z = horse->GetPosition().z;
            SetYaw(horse->GetYaw());
            m_root.m_rotation = YawQuat(horse->GetYaw());
            LinkHorseNode(*this, *horse);
            w.step = 1;
        } else {
            // The share applies to the distance still left, not to the whole, so the glide closes
            // in faster than linearly. From 10 units away, frame 13 (t = 0.5) leaves 5 and frame
            // 14 (t = 0.54) about 2.3.
            m_position.x += (horse->GetPosition().x - m_position.x) * t;
            m_position.z += (horse->GetPosition().z - m_position.z) * t;
            const Eigen::Vector4f q = Slerp(YawQuat(GetYaw()), YawQuat(horse->GetYaw()), t);
            SetYaw(2.0f * std::atan2(q.y(), q.w()));
            m_root.m_rotation = q;
        }
    } else if (w.step == 1 && GetMotionProgress() >= kMotionDone) {
        PlayIdleMotion(0.1f);
        ChangePlayerState(&CPlayer::IdleState);
        w.step = 2;
    }
    // Once IdleState has taken over, the work is no longer this action's and must not be
    // overwritten.
    if (m_playerState == &CPlayer::MountHorseAction) WriteRideWork(*this, w);
    m_velocity.setZero();
    MoveAndCollide();
}

// Mounts without motion or glide. Here the horse is brought to the player's x, z and yaw, keeping
// its own height, whereas the climb brings the player to the horse. Without a horse character
// nothing changes.
void CPlayer::MountHorse()
{
    CharaMapObjects* mapObjects = GetCharaMapObjects();
    CPetHorse* horse = HorseTwin();
    if (!mapObjects->HasHorseObject() || horse == nullptr) return;
    // 1.
    mapObjects->MarkHorseRidden();
    mapObjects->MountHorseObject();
    horse->EnterIdle();
    horse->SetRidden(true);
    // 2.
    SetStateBit(kBitRiding);
    m_moveMask = kRidingMoveMask;
    CharaVector at = horse->GetPosition();
    at.x = m_position.x;
    at.z = m_position.z;
    horse->SetPosition(at);
    horse->SetYaw(GetYaw());
    // 3.
    LinkHorseNode(*this, *horse);
    // 4.
    mapObjects->BeginPlayerRide();
    PlayIdleMotion(0.1f);
    ChangePlayerState(&CPlayer::IdleState);
}

// Looks for a place to land when the button is triggered during a ride. The fixed spots come
// first, then the farm cell kept as a fallback, then a notice. The result is false on every path,
// even when StartDismount has run, so the player's state tells the outcome.
bool CPlayer::TryDismountHorse()
{
    if (!TestStateBit(kBitRiding) || !pel::IsButtonTrigger(kButtonStow)) return false;
    CharaMapQueries* mapQueries = GetCharaMapQueries();
    CharaHud* hud = GetCharaHud();
    const Eigen::Vector3f here(m_position.x, m_position.y, m_position.z);
    // 1. On the farm the cells beside the horse are the last resort.
    bool haveFallback = false;
    Eigen::Vector3f fallback = here;
    int32_t c = 0;
    int32_t r = 0;
    if (OnFarmGrid(here, c, r)) {
        const float yaw = m_commander != nullptr ? m_commander->referenceYaw : GetYaw();
        const int32_t direction = AngleToDirectionBits8(yaw);
        for (const CellRow& row : kLandingCells) {
            if (row.direction != direction) continue;
            for (const CellOffset& d : row.offsets) {
                // The centre of a 10-unit cell, at the player's height. Column 15 gives 10 * 15.5
                // - 150 = 5, and an offset of -1 moves that to -5.
                const Eigen::Vector3f cell(10.0f * (float(c) + 0.5f) - 150.0f + 10.0f * float(d.x), here.y(),
                                           10.0f * (float(r) + 0.5f) - 110.0f + 10.0f * float(d.y));
                if (OnFarmGrid(cell) && IsLandingCellFree(cell)) {
                    fallback = cell;
                    haveFallback = true;
                    // Leaves the inner loop only. Each direction has a single row, so no later row
                    // can replace the cell found.
                    break;
                }
            }
        }
    } else {
        // 2. Beside a placed object off the farm there is no getting off.
        float px = 0.0f;
        float pz = 0.0f;
        if (mapQueries->WorldToMapPixel(here.x(), here.z(), px, pz)) {
            // Rounded down before the conversion, as a plain cast would turn -0.5 into 0 instead
            // of -1.
            const int32_t x = ClampToInt(std::floor(px));
            const int32_t z = ClampToInt(std::floor(pz));
            if (mapQueries->IsPlacedObjectAt(mapQueries->GetRuleMapId(), x - kPlacedReach, z - kPlacedReach,
                                             x + kPlacedReach + 1, z + kPlacedReach + 1)) {
                hud->StartErrorScene(kNoticeNoLanding, 0);
                return false;
            }
        }
    }
    // 3.
    const float yaw = GetYaw();
    // Scales a model-space spot by share and turns it by the player's yaw. At yaw pi/2 the spot
    // (0, 0, -180) ends up 180 units toward -x, which is behind the facing.
    const auto toWorld = [&](const std::array<float, 3>& p, float share) {
        const float x = p[0] * share;
        const float y = p[1] * share;
        const float z = p[2] * share;
        return Eigen::Vector3f(here.x() + x * std::cos(yaw) + z * std::sin(yaw), here.y() + y,
                               here.z() - x * std::sin(yaw) + z * std::cos(yaw));
    };
    for (const auto& spot : kLandingSpots) {
        const Eigen::Vector3f q = toWorld(spot, 1.0f);
        bool usable = false;
        // A spot on the farm is judged by its target cell alone. Elsewhere the sphere test must
        // pass at each share of the way and at the spot itself.
        if (OnFarmGrid(q)) {
            usable = IsLandingCellFree(q);
        } else {
            usable = std::all_of(kSpotShares.begin(), kSpotShares.end(),
                                 [&](float share) { return IsLandingSpotClear(toWorld(spot, share)); }) &&
                     IsLandingSpotClear(q);
        }
        if (usable) {
            StartDismount(q);
            return false;
        }
    }
    // 4.
    if (haveFallback) {
        StartDismount(fallback);
    } else {
        hud->StartErrorScene(kNoticeNoLanding, 0);
    }
    return false;
}

// Tests a sphere at the point against the current move mask, which is still the riding one during
// the search. The radius doubles while riding: 5 with a factor of 1 gives 5 * 2 + 2 = 12, against
// 7 on foot.
bool CPlayer::IsLandingSpotClear(const Eigen::Vector3f& point) const
{
    const float radius = m_collisionRadius * (TestStateBit(kBitRiding) ? 2.0f : 1.0f) * m_radiusFactor + 2.0f;
    pel::CTSphere ball(pel::CTVector(0.0f, 0.0f, 0.0f, 1.0f), radius);
    ball.PlaceOnPoint(pel::CTVector(point.x(), point.y(), point.z(), 1.0f));
    pel::CTCollider body(&ball);
    return CHit::SweepAll(m_moveMask, body, kLandingTestMode, kLandingGroups) == nullptr;
}

bool CPlayer::IsLandingCellFree(const Eigen::Vector3f& point) const
{
    int32_t i = 0;
    int32_t j = 0;
    int32_t code = 0;
    // A point off the grid, or a tile the query cannot answer for, counts as occupied.
    if (!OnFarmGrid(point, i, j) || !GetCharaMapQueries()->GetFarmTileObject(i, j, code)) return false;
    return code < 2 || IsPassableFarmObject(code, false);
}

// Separates horse and player before the slide. The player has not moved yet, so m_position still
// gives the place of the ride for both the horse and its map object. The riding bit stays set
// until DismountAction ends.
void CPlayer::StartDismount(const Eigen::Vector3f& point)
{
    CharaMapQueries* mapQueries = GetCharaMapQueries();
    CharaMapObjects* mapObjects = GetCharaMapObjects();
    // 1.
    m_moveMask = kFootMoveMask;
    m_velocity.setZero();
    PlayMotionEx(kMotionDismount, false, 0.1f);
    ChangePlayerState(&CPlayer::DismountAction);
    WriteRideWork(*this, DismountWork{0, {point.x(), point.y(), point.z()}, kLandStartFrame, kLandEndFrame});
    // 2.
    if (CPetHorse* horse = HorseTwin()) {
        horse->EnterIdle();
        // The node goes back first, then the horse gets a position and yaw of its own, since it no
        // longer follows the player.
        UnlinkHorseNode(*horse);
        horse->SetPosition(m_position);
        horse->SetYaw(GetYaw());
        horse->MoveAndCollide();
        horse->Update(0.0f);
        horse->SetTargetYaw(GetYaw(), false);
        horse->SetRidden(false);
    }
    // 3. The horse's map object stands where the player got off.
    float px = 0.0f;
    float pz = 0.0f;
    if (mapQueries->WorldToMapPixel(m_position.x, m_position.z, px, pz)) {
        // Pixels are passed as fixed point with 16 fraction bits, so 100.5 becomes 6586368. From
        // pixel 32768 on the product exceeds an int and is clamped.
        mapObjects->PlaceHorseObject(ClampToInt(double(px) * 65536.0), ClampToInt(double(pz) * 65536.0));
    }
}

void CPlayer::DismountAction()
{
    DismountWork w = ReadRideWork<DismountWork>(*this);
    const float frame = GetMotionFrame();
    if (w.step == 0) {
        // The player stays put up to frame 20 and reaches the point at frame 50. Frame 35 gives t
        // = 0.5, again a share of the distance still left.
        const float t = std::clamp((frame - w.fromFrame) / (w.toFrame - w.fromFrame), 0.0f, 1.0f);
        m_position.x += (w.point[0] - m_position.x) * t;
        m_position.y += (w.point[1] - m_position.y) * t;
        m_position.z += (w.point[2] - m_position.z) * t;
        // At this frame t is 1, so the position has just been set to the landing point itself.
        if (frame >= w.toFrame) w.step = 1;
        WriteRideWork(*this, w);
    } else if (w.step == 1 && GetMotionProgress() >= kMotionDone) {
        CharaMapObjects* mapObjects = GetCharaMapObjects();
        mapObjects->DismountHorseObject();
        ClearStateBit(kBitRiding);
        mapObjects->EndPlayerRide();
        PlayIdleMotion(-1.0f);
        ChangePlayerState(&CPlayer::IdleState);
        // Off the saddle, a step behind it along the facing.
        const float yaw = GetYaw();
        // Applied once, after the slide and on top of the landing point. At yaw 0 it moves the
        // player by -37.6 in z.
        m_position.x += kBehindSaddle * std::sin(yaw);
        m_position.z += kBehindSaddle * std::cos(yaw);
    }
    m_velocity.setZero();
    MoveAndCollide();
}

// Gets off without a landing search, a motion or a slide, so it can neither fail nor show a
// notice. The player's position is left as it is.
void CPlayer::DismountNow()
{
    CharaMapObjects* mapObjects = GetCharaMapObjects();
    if (mapObjects->HasHorseObject()) mapObjects->DismountHorseObject();
    ClearStateBit(kBitRiding);
    mapObjects->EndPlayerRide();
    PlayIdleMotion(-1.0f);
    ChangePlayerState(&CPlayer::IdleState);
    // The horse stays where the rules put it: on foot again, and its node
    // back under its own root.
    m_moveMask = kFootMoveMask;
    // Only the link and the ridden mark are undone. Unlike StartDismount, this sets no position
    // for the horse and does not place its map object.
    if (CPetHorse* horse = HorseTwin()) {
        UnlinkHorseNode(*horse);
        horse->SetRidden(false);
    }
}
