// Moving a character with collision: the farm field grid, placed objects and the walk grid.
#include <cmath>

#include "game/chara/ccharabase.h"
#include "game/chara/ccharamng.h"
#include "game/chara/services/mapqueries.h"
#include "game/chara/chit.h"
#include "geom/collision/ctcollider.h"

namespace {

// Advances a character by one step and lets obstacles cut the step short. MoveAndCollide sums
// velocity and push into one move vector, snaps to the ground, and hands the vector by reference
// to the tests, which shorten it and mostly stop the matching velocity as well. What is left is
// added to m_position, and MarkAchievedMove compares the result with the request and places the
// root. The order matters, because each test starts from the position and move the one before it
// left. m_prevPosition holds the start of the step, to which a test can return the character.
constexpr int kBitHop = 8;
constexpr int kBitNoStuckCount = 12;
constexpr int kBitNoListLock = 16;
constexpr int kBitNoListLock2 = 17;
constexpr int kBitFirstPush = 19;
constexpr int kBitMoveUndone = 20;
constexpr int kBitWallHit = 21;
constexpr int kBitInFarmRect = 23;
constexpr int kBitAchieved90 = 32;
constexpr int kBitAchieved50 = 33;
constexpr int kBitAchieved30 = 34;
constexpr int kTestPush = 1;

// Maps below this have the game state's lists of placed objects.
constexpr int32_t kPlacedListMaps = 10;
constexpr int32_t kFirstWalkGridMap = 61;
constexpr int32_t kLastWalkGridMap = 572;
constexpr int32_t kFarmMapId = 2;
constexpr float kWalkCell = 5.0f;

constexpr float kFarmLeft = -160.0f;
constexpr float kFarmRight = 290.0f;
constexpr float kFarmTop = -120.0f;
constexpr float kFarmBottom = 150.0f;
constexpr int32_t kFieldColumns = 43;
constexpr int32_t kFieldRows = 25;
constexpr int16_t kHopAfterFrames = 9;

pel::CTVector Point(float x, float y, float z) { return pel::CTVector(x, y, z, 1.0f); }

bool InFarmRect(float x, float z) { return x >= kFarmLeft && x <= kFarmRight && z >= kFarmTop && z <= kFarmBottom; }

// Toward zero, and only for values an int32 holds.
bool Truncate(float v, int32_t& out)
{
    // Written as a negated comparison so that NaN is refused too; casting such values to int32_t
    // would be undefined.
    if (!(std::fabs(v) < 1.0e9f)) return false;
    out = static_cast<int32_t>(v);
    return true;
}

// The one-pixel box at a world point hits a placed object of the map.
bool PlacedObjectAt(const CharaMapQueries& services, int32_t mapId, float x, float z)
{
    float px = 0.0f;
    float py = 0.0f;
    int32_t ix = 0;
    int32_t iy = 0;
    // A point that cannot be projected, or whose pixel is too large, counts as free.
    if (!services.WorldToMapPixel(x, z, px, py) || !Truncate(px, ix) || !Truncate(py, iy)) return false;
    return services.IsPlacedObjectAt(mapId, ix, iy, ix + 1, iy + 1);
}

// Whether farm cell (i, j) holds an object that stops the character;
// `exists` says whether the field has a tile there.
bool FarmCellBlocks(const CharaMapQueries& services, int32_t i, int32_t j, bool riding, bool* exists = nullptr)
{
    int32_t code = 0;
    const bool found = services.GetFarmTileObject(i, j, code);
    if (exists != nullptr) *exists = found;
    // A cell without a tile does not block here; callers that need a real tile must also look at
    // `exists`.
    return found && code != 0 && !CCharaBase::IsPassableFarmObject(code, riding);
}

bool OutsideField(int32_t i, int32_t j) { return i < 0 || i >= kFieldColumns || j < 0 || j >= kFieldRows; }

// A hop goes off the field, or onto a tile that is there and free.
bool CanHopTo(const CharaMapQueries& services, int32_t i, int32_t j, bool riding)
{
    if (OutsideField(i, j)) return true;
    bool exists = false;
    // FarmCellBlocks has to stand on the left, because it fills `exists` before the right side
    // reads it.
    return !FarmCellBlocks(services, i, j, riding, &exists) && exists;
}

} // namespace

bool CCharaBase::IsPassableFarmObject(int32_t code, bool riding)
{
    // Codes 24 to 49 stop a walker; a rider passes 24 to 29 but not 30 to 49. Code 0, an empty
    // tile, falls under the first test.
    if (code < 24 || code >= 50) return true;
    return code <= 29 && riding;
}

bool CCharaBase::FarmCellAt(const Eigen::Vector3f& point, int32_t& cellX, int32_t& cellZ)
{
    if (!GetCharaMapQueries()->IsFarmArea() || !InFarmRect(point.x(), point.z())) return false;
    // The field starts one cell inside the rectangle: x = -150 gives 10 / 10 - 1 = 0, while x =
    // -155 gives column -1. A true result can therefore name a cell outside the field, up to
    // column 44 and row 26.
    cellX = static_cast<int32_t>(point.x() - kFarmLeft) / 10 - 1;
    cellZ = static_cast<int32_t>(point.z() - kFarmTop) / 10 - 1;
    return true;
}

Eigen::Vector3f CCharaBase::FarmCellCentre(int32_t i, int32_t j)
{
    // Inverse of FarmCellAt: column 0 spans -150 to -140 and its centre is 15 - 160 = -145. The
    // height is always 0.
    return Eigen::Vector3f(10.0f * float(i) + 15.0f + kFarmLeft, 0.0f, 10.0f * float(j) + 15.0f + kFarmTop);
}

bool CCharaBase::IsInFarmRect()
{
    // Cleared first so that the bit does not survive leaving the rectangle or the farm.
    ClearStateBit(kBitInFarmRect);
    if (!GetCharaMapQueries()->IsFarmArea() || !InFarmRect(m_position.x, m_position.z)) return false;
    SetStateBit(kBitInFarmRect);
    return true;
}

void CCharaBase::SweepPlayerSphere(Eigen::Vector3f& move)
{
    const float radius = m_collisionRadius * (TestStateBit(kBitRiding) ? 2.0f : 1.0f) * m_radiusFactor;
    pel::CTSphere ball(Point(0.0f, 0.0f, 0.0f), radius);
    // The sphere is tested at the destination only, not along the way there.
    ball.PlaceOnPoint(Point(m_position.x + move.x(), m_position.y + move.y(), m_position.z + move.z()));
    pel::CTCollider body(&ball);
    for (int hits = 0; hits < 3; ++hits) {
        // The ball is moved between rounds, so the collider has to be told that its shape is out
        // of date.
        body.MarkDirty();
        if (CHit::SweepAll(m_moveMask, body, kTestPush, CHit::kCharaGroups) == nullptr) return;
        // Two push-outs are allowed. A third contact means the character is wedged, as in a narrow
        // corner, so the whole step is undone, including the height the ground snap gave it.
        if (hits == 2) {
            SetStateBit(kBitMoveUndone);
            m_position = m_prevPosition;
            move.setZero();
            return;
        }
        // The first contact sets bit 21, the second bit 19, so both are set after two push-outs.
        SetStateBit(hits == 0 ? kBitWallHit : kBitFirstPush);
        const pel::CTHitResult& contact = body.GetHitResult();
        const Eigen::Vector3f c(contact.point.x(), contact.point.y(), contact.point.z());
        const Eigen::Vector3f n(contact.normal.x(), contact.normal.y(), contact.normal.z());
        // The contact is the wall point nearest the moved sphere, so pushing
        // out from it keeps the along-wall part of the move: the character
        // slides at its along-wall speed. What stays in the move is a
        // hundredth of that part, a nudge along the wall.
        const float slide = (n.y() * move.y() + n.x() * move.z() - n.z() * move.x()) * 0.01f;
        // For a wall with normal (1, 0, 0) and a move of (-1, 0, 2), slide is 0.02 and the move
        // becomes (0, 0, 0.02): the part into the wall is gone.
        move = Eigen::Vector3f(-n.z() * slide, 0.0f, n.x() * slide);
        // The sphere's centre goes one radius plus 0.01 off the wall, the margin keeping the next
        // test from touching it again. The character's position lies one radius below that centre.
        const Eigen::Vector3f out = c + n * (radius + 0.01f);
        m_position.x = out.x() + move.x();
        m_position.y = out.y() - radius;
        m_position.z = out.z() + move.z();
        ball.PlaceOnPoint(Point(m_position.x, m_position.y, m_position.z));
    }
}

void CCharaBase::TestPlacedObjects(int32_t mapId, Eigen::Vector3f& move)
{
    if (mapId < 0 || mapId >= kPlacedListMaps) return;
    const CharaMapQueries& services = *GetCharaMapQueries();
    // Each axis is tried alone, so an object ahead on x still lets the character slide along z.
    const bool blockedX = PlacedObjectAt(services, mapId, m_position.x + move.x(), m_position.z);
    if (blockedX) {
        move.x() = 0.0f;
        m_velocity.x() = 0.0f;
    }
    const bool blockedZ = PlacedObjectAt(services, mapId, m_position.x, m_position.z + move.z());
    if (blockedZ) {
        move.z() = 0.0f;
        m_velocity.z() = 0.0f;
    }
    // Catches an object touched only at its corner, where neither axis alone would reach it.
    if (!blockedX && !blockedZ && PlacedObjectAt(services, mapId, m_position.x + move.x(), m_position.z + move.z())) {
        move.x() = move.z() = 0.0f;
        m_velocity.x() = m_velocity.z() = 0.0f;
    }
}

void CCharaBase::TestWalkGrid(int32_t mapId, Eigen::Vector3f& move)
{
    if (mapId < kFirstWalkGridMap || mapId > kLastWalkGridMap) return;
    const CharaMapQueries& services = *GetCharaMapQueries();
    float originX = 0.0f;
    float originZ = 0.0f;
    // Without a map origin cells cannot be worked out, so nothing blocks.
    if (!services.GetMapOrigin(originX, originZ)) return;
    const auto blocks = [&](float x, float z) {
        int32_t i = 0;
        int32_t j = 0;
        if (!Truncate(x - originX, i) || !Truncate(z - originZ, j)) return false;
        // An offset of 12.7 becomes 12 and then cell 2. Both steps round toward zero, so offsets
        // just below the origin, down to but not including -5, also count as cell 0.
        return services.IsWalkCellBlocked(mapId, i / int32_t(kWalkCell), j / int32_t(kWalkCell));
    };
    const bool blockedX = blocks(m_position.x + move.x(), m_position.z);
    if (blockedX) {
        move.x() = 0.0f;
        m_velocity.x() = 0.0f;
        // The sphere sweep may already have shifted m_position into the blocked cell, so zeroing
        // the move is not enough. The z test below then starts from the restored x.
        m_position.x = m_prevPosition.x;
    }
    const bool blockedZ = blocks(m_position.x, m_position.z + move.z());
    if (blockedZ) {
        move.z() = 0.0f;
        m_velocity.z() = 0.0f;
        m_position.z = m_prevPosition.z;
    }
    if (!blockedX && !blockedZ && blocks(m_position.x + move.x(), m_position.z + move.z())) {
        m_velocity.x() = m_velocity.z() = 0.0f;
        move.setZero();
    }
}

void CCharaBase::SlideOnFarmField(Eigen::Vector3f& move)
{
    const CharaMapQueries& services = *GetCharaMapQueries();
    const Eigen::Vector3f here(m_position.x, m_position.y, m_position.z);
    int32_t cx = 0;
    int32_t cz = 0;
    // Runs on map 2 only, and only while the character stands inside the farm rectangle.
    if (services.GetRuleMapId() != kFarmMapId || !FarmCellAt(here, cx, cz)) return;
    const bool riding = TestStateBit(kBitRiding);

    // a. Into another column, another row, then both.
    int32_t i = 0;
    int32_t j = 0;
    int32_t blockedColumn = cx;
    int32_t blockedRow = cz;
    bool blockedX = false;
    bool blockedZ = false;
    // The character's own column is never tested, so someone already standing on a blocking object
    // can still walk out. A target beyond the rectangle does not block either.
    if (FarmCellAt(here + Eigen::Vector3f(move.x(), 0.0f, 0.0f), i, j) && i != cx &&
        FarmCellBlocks(services, i, j, riding)) {
        move.x() = 0.0f;
        m_velocity.x() = 0.0f;
        blockedX = true;
        blockedColumn = i;
    }
    if (FarmCellAt(here + Eigen::Vector3f(0.0f, 0.0f, move.z()), i, j) && j != cz &&
        FarmCellBlocks(services, i, j, riding)) {
        move.z() = 0.0f;
        m_velocity.z() = 0.0f;
        blockedZ = true;
        blockedRow = j;
    }
    // A blocked diagonal stops both axes but sets neither blocked flag, so it does not count
    // toward a hop.
    if (!blockedX && !blockedZ && FarmCellAt(here + Eigen::Vector3f(move.x(), 0.0f, move.z()), i, j) && i != cx &&
        j != cz && FarmCellBlocks(services, i, j, riding)) {
        move.x() = move.z() = 0.0f;
        m_velocity.x() = m_velocity.z() = 0.0f;
    }

    // b.
    if (!TestStateBit(kBitNoStuckCount)) {
        // Counts blocked steps in a row; one free step resets that axis. While bit 12 is set both
        // counters stay frozen.
        m_stuckFramesX = blockedX ? int16_t(m_stuckFramesX + 1) : int16_t(0);
        m_stuckFramesZ = blockedZ ? int16_t(m_stuckFramesZ + 1) : int16_t(0);
    }
    // With counting on, the ninth blocked step in a row is the first that can start a hop.
    const bool stuckX = blockedX && m_stuckFramesX >= kHopAfterFrames;
    const bool stuckZ = blockedZ && m_stuckFramesZ >= kHopAfterFrames;

    // c to e: the cell to hop to, if any.
    bool hop = false;
    int32_t hopX = 0;
    int32_t hopZ = 0;
    if (stuckX && stuckZ) {
        bool exists = false;
        // Stuck on both axes, the corner cell itself comes first: from (5, 5) with column 6 and
        // row 6 blocked, that is (6, 6).
        if (!FarmCellBlocks(services, blockedColumn, blockedRow, riding, &exists)) {
            hop = exists;
            hopX = blockedColumn;
            hopZ = blockedRow;
        } else {
            // Otherwise the cell mirrored across the blocked corner is tried: 2 * 6 - 5 = 7 on
            // each axis, so (7, 7).
            hopX = 2 * blockedColumn - cx;
            hopZ = 2 * blockedRow - cz;
            hop = CanHopTo(services, hopX, hopZ, riding);
        }
    } else if (stuckX && !blockedZ) {
        // One axis stuck means jumping over the blocking cell in a straight line: from column 5
        // over column 6 to column 7, in the same row.
        hopX = 2 * blockedColumn - cx;
        hopZ = cz;
        hop = CanHopTo(services, hopX, hopZ, riding);
    } else if (stuckZ && !blockedX) {
        hopX = cx;
        hopZ = 2 * blockedRow - cz;
        hop = CanHopTo(services, hopX, hopZ, riding);
    }
    // f. The move itself goes on.
    if (hop) {
        // Only the target and the bit are recorded here; the position is not changed by the hop
        // itself.
        m_hopTarget = FarmCellCentre(hopX, hopZ);
        SetStateBit(kBitHop);
    }
}

void CCharaBase::MoveAndCollide()
{
    // 1.
    m_prevPosition = m_position;
    // Clears bits 19 to 23, the marks of the previous step; IsInFarmRect then decides bit 23 anew.
    for (int bit = kBitFirstPush; bit <= kBitInFarmRect; ++bit) ClearStateBit(bit);
    IsInFarmRect();
    // 2.
    if (m_paused != 0) {
        // A paused character stops walking but can still be shifted, because m_push is added
        // afterwards.
        m_velocity.x() = 0.0f;
        m_velocity.z() = 0.0f;
    }
    // 3. Never held over the sweeps below.
    if (!TestStateBit(kBitNoListLock) && !TestStateBit(kBitNoListLock2)) {
        if (CCharaMng* mng = CCharaMng::GetInstance()) mng->TouchListLock();
    }
    // 4, 5.
    Eigen::Vector3f move = m_velocity + m_push;
    // A push lasts one step; whoever wants to keep pushing must set it again.
    m_push.setZero();
    // The achieved share is measured against this: after a wall's push-out
    // the move holds only the small slide nudge, and a player pressed
    // against a wall would otherwise read as having got everywhere it asked.
    const float requested = move.x() * move.x() + move.z() * move.z();
    const bool airborne = TestStateBit(kBitAirborne);
    if (!airborne && m_velocity.y() < 0.0f) m_velocity.y() = 0.0f;
    // 6, 7.
    m_groundDone = 0;
    // The mark is cleared just before so that each step looks for the floor once, and the tests
    // below then start from the snapped height.
    if (!SkipsGroundSnap()) SnapToGround(false);
    if (airborne && m_position.y - m_groundPoint.y() > 8.0f) {
        ++m_airFrames;
    } else {
        m_airFrames = 0;
    }
    const int32_t mapId = GetCharaMapQueries()->GetRuleMapId();
    // 8. The player's own tests.
    if (m_isPlayerControlled != 0 && !airborne && (move.x() != 0.0f || move.z() != 0.0f)) {
        // Runs ahead of the sphere sweep so that the sweep starts from a move already cut by
        // placed objects. The sweep can change position and move, which is why the test is
        // repeated below for everyone.
        TestPlacedObjects(mapId, move);
        SweepPlayerSphere(move);
    }
    // 9, 10. Everyone's.
    TestWalkGrid(mapId, move);
    TestPlacedObjects(mapId, move);
    // 11.
    if (!airborne && (move.x() != 0.0f || move.z() != 0.0f)) SlideOnFarmField(move);
    // 12.
    m_position.x += move.x();
    m_position.y += move.y();
    m_position.z += move.z();
    // 13, 14.
    MarkAchievedMove(requested, true);
}

void CCharaBase::MarkAchievedMove(float requested, bool stillValue)
{
    // `requested` is a squared length, so the limit stands for a distance of 0.01. It also keeps
    // the division away from zero.
    if (requested > 0.0001f) {
        const float dx = m_position.x - m_prevPosition.x;
        const float dz = m_position.z - m_prevPosition.z;
        // The ratio of squares needs the root: asked to go 2 and having gone 1 gives sqrt(1 / 4) =
        // 0.5, which sets the 0.3 bit but not the 0.5 bit.
        const float achieved = std::sqrt((dx * dx + dz * dz) / requested);
        SetStateBitTo(kBitAchieved90, achieved > 0.9f);
        SetStateBitTo(kBitAchieved50, achieved > 0.5f);
        SetStateBitTo(kBitAchieved30, achieved > 0.3f);
    } else {
        SetStateBitTo(kBitAchieved90, stillValue);
        SetStateBitTo(kBitAchieved50, stillValue);
        SetStateBitTo(kBitAchieved30, stillValue);
    }
    PlaceRootAtPosition();
}

void CCharaBase::PlaceRootAtPosition()
{
    // The draw offset shifts only the root, so collision keeps working with the plain m_position.
    m_root.m_translation = Eigen::Vector3f(m_position.x, m_position.y, m_position.z) + m_drawOffset;
}
