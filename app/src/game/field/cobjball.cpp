// The toy ball and the thrown items: a model on a bouncing sphere that splashes into water.
#include "game/field/cobjball.h"

#include <cmath>

#include "effect/effectmath.h"
#include "game/chara/services/mapqueries.h"
#include "game/field/ctaskmaingame.h"
#include "game/field/fieldsweep.h"
#include "game/field/scenegamestate.h"
#include "geom/collision/ctcollider.h"
#include "geom/mathkit.h"
#include "ui/gamestate/animalhouseview.h"

namespace {

using Vector = CBall::Vector;

Eigen::Vector3f Xyz(const Vector& v) { return v.head<3>(); }

// The fourth component is 0, which marks a direction; positions carry 1.
Vector Direction(const Eigen::Vector3f& v) { return Vector(v.x(), v.y(), v.z(), 0.0f); }

// A zero vector stays zero.
Eigen::Vector3f Normalised(Eigen::Vector3f v)
{
    Vec3Normalize(v);
    return v;
}

// A sphere of the body's radius at its previous position, swept; the hit
// record is left in `probe`.
CHit* SweepBody(const CBall& body, uint32_t groups, pel::CTSphere& sphere, pel::CTCollider& probe)
{
    const Vector& at = body.GetPreviousPosition();
    sphere = pel::CTSphere(Vector(at.x(), at.y(), at.z(), 1.0f), body.GetRadius());
    // The probe is given a pointer to the sphere, so the caller owns both and can read the hit
    // result after the return.
    probe.SetShape(&sphere);
    return FieldSweepAll(CObjBall::kSweepQuery, probe, 0, groups);
}

bool IsLost(const CBall& body) { return body.GetPosition().y() < body.GetReferencePoint().y() - CObjBall::kLostDepth; }

// Map pixels in 16.16, saturated.
int32_t Fixed(float pixels) { return ChannelToInt(pixels * 65536.0f); }

} // namespace

CObjBall::CObjBall(pel::zem::Bytes image, bool registerColor) : CAppModel(image, registerColor) {}

CObjBall::~CObjBall() = default;

void CObjBall::MakeBody(float scale)
{
    m_body = std::make_unique<CBall>();
    m_body->Init(m_root.m_world, m_bounds.min, m_bounds.max, scale);
    // The static probes receive only the body and reach the model through this pointer.
    m_body->owner = this;
}

void CObjBall::StartPhysics(bool noProbe)
{
    // The body is made once; a later call changes nothing, whatever noProbe says.
    if (m_body != nullptr) return;
    MakeBody(ModelScale() * m_root.m_scale.x());
    if (noProbe) {
        // Without a probe the ball never runs the tile, water and lost tests; it starts with the
        // contact count of a ball at rest.
        m_body->SetContactCount(kStillContacts);
    } else {
        m_body->SetProbe(&CObjBall::BallProbe);
    }
}

void CObjBall::Update(float /*seconds*/)
{
    if (m_body == nullptr) return;
    m_body->Step();
    // The model's origin is set half a radius below the body's position.
    const Eigen::Vector3f model = Xyz(m_body->GetPreviousPosition()) - Eigen::Vector3f(0.0f, m_body->GetRadius() * 0.5f, 0.0f);
    m_root.m_translation = model;

    SceneGameState* view = GetSceneGameState();
    if (view == nullptr) return;
    const int32_t stage = view->GetBaseStage(view->GetStageMapId(m_mapId));
    // The position is converted only while the ball's stage is the current one. Otherwise the view
    // keeps its stored position, which is read back below.
    if (stage == GetCurrentStageId()) view->SetBallPosition(WorldToMapPosIn(stage, {model.x(), model.y(), model.z()}));
    MapPosition stored;
    if (!view->GetBallPosition(stored) || !view->SetBallObjectPosition(Fixed(stored.x), Fixed(stored.y))) return;
    if (!view->IsBallObjectMoving() || m_body->GetContactCount() != kNoticeContacts) return;
    // Comes before the hour test: outside the hours the ball object is stopped all the same, only
    // no pet is told.
    view->StopBallObject();
    const int32_t hour = view->GetClockHour();
    // Both end hours still count as inside.
    if (hour < kFirstNoticeHour || hour > kLastNoticeHour) return;
    const AnimalHouseView* states = GetAnimalHouseView();
    // Without an animal house the count is 0 and the loop does nothing.
    const int32_t pets = states != nullptr ? states->GetPetCapacity() : 0;
    for (int32_t i = 0; i < pets; ++i) view->NotifyBallThrown(kFirstPet + i, stored);
}

// The draw calls ask this but Update does not, so the body goes on moving on its map while it is
// not drawn.
bool CObjBall::OnItsMap() const { return m_mapId == GetCharaMapQueries()->GetRuleMapId(); }

void CObjBall::DrawWithMatrices(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                                const Eigen::Matrix4f& view)
{
    if (OnItsMap()) CAppModel::DrawWithMatrices(context, viewProjection, view);
}

void CObjBall::DrawShadowCaster(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                                const Eigen::Matrix4f& view, bool drawAll)
{
    if (OnItsMap()) CAppModel::DrawShadowCaster(context, viewProjection, view, drawAll);
}

void CObjBall::DrawSilhouette(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                              const Eigen::Matrix4f& view)
{
    if (OnItsMap()) CAppModel::DrawSilhouette(context, viewProjection, view);
}

bool CObjBall::IsOnBlockedTile(const CBall& body)
{
    const SceneGameState* view = GetSceneGameState();
    if (view == nullptr) return false;
    const SceneGameState::MapTileGrid grid = view->GetMapData(GetCharaMapQueries()->GetRuleMapId());
    const WorldPos& origin = *GetCurrentMapOrigin();
    const Vector& at = body.GetPreviousPosition();
    const float x = at.x() - origin.x;
    const float z = at.z() - origin.z;
    // An infinite or NaN coordinate has no tile, so it is turned away before the conversion to an
    // integer.
    if (!std::isfinite(x) || !std::isfinite(z)) return false;
    const int32_t column = ChannelToInt(x) / kTileSize;
    const int32_t row = ChannelToInt(z) / kTileSize;
    if (column < 0 || row < 0 || column >= grid.width || row >= grid.height) return false;
    // Tiles are stored row by row: with a width of 40, column 3 of row 2 is tile 83.
    const size_t tile = size_t(column) + size_t(grid.width) * size_t(row);
    size_t record = tile;
    // With an index table the tile only selects an entry, which names the cell record, so tiles
    // can share records. Without one the tile number is the record number.
    if (!grid.index.empty()) {
        if (tile >= grid.index.size()) return false;
        record = grid.index[tile];
    }
    constexpr size_t kSize = SceneGameState::MapTileGrid::kCellSize;
    // The division counts whole cells only, so a cut-off last cell is not read.
    if (record >= grid.cells.size() / kSize) return false;
    const size_t third = record * kSize + 4;
    // Bytes 4 and 5 of the cell form a 16-bit value, low byte first: 0x34, 0x12 give 0x1234. Any
    // value but 0 blocks the tile.
    return (grid.cells[third] | grid.cells[third + 1] << 8) != 0;
}

bool CObjBall::GroundProbe(CBall* body)
{
    // Does not check body for null; both probes do so before they call it.
    if (FieldSweepAll(kSweepQuery, body->GetProbeCollider(), 0, kGroundGroups) == nullptr) return false;
    // The first ground contact takes the whole probe off, so the water and lost tests end with it.
    body->SetProbe(nullptr);
    return true;
}

bool CObjBall::BallProbe(CBall* body, uint8_t mode)
{
    if (body == nullptr) return false;
    if (mode == 0) return GroundProbe(body);
    const Eigen::Vector3f previous = Xyz(body->GetPreviousPosition());
    const Eigen::Vector3f start = Xyz(body->GetStepStart());
    if (CTaskMainGame::GetInstance() != nullptr && IsOnBlockedTile(*body)) {
        // A tile gives no surface normal, so the rebound is simply the step's movement, start -
        // previous, turned round and scaled.
        body->SetPendingVelocity(Direction(kRebound * (previous - start)));
        body->collided = true;
        return true;
    }
    pel::CTSphere sphere;
    pel::CTCollider probe;
    if (SweepBody(*body, kContactGroups, sphere, probe) != nullptr) {
        const pel::CTHitResult& hit = probe.GetHitResult();
        // Water is no obstacle: the body enters it and goes on to the lost test below. Any other
        // surface returns true.
        if (hit.group != kWaterAttribute) {
            // While collided is set, a further hit still returns true but leaves the velocity
            // alone, so one contact does not reverse it twice.
            if (!body->collided) {
                const Eigen::Vector3f d = start - previous;
                Eigen::Vector3f n = Normalised(Xyz(hit.normal));
                // Moving along the surface's normal: straight back instead.
                if (d.dot(n) >= 0.0f) n = Normalised(-d);
                // A mirror reflection: d (1, -2, 0) on a floor with normal (0, 1, 0) gives (1, 2,
                // 0) before scaling. With n set against d, (3, 0, 0) gives (-3, 0, 0). A zero d
                // gives a zero velocity.
                body->SetPendingVelocity(Direction(kRebound * (d - 2.0f * d.dot(n) * n)));
                body->collided = true;
            }
            return true;
        }
        body->EnterWater();
    }
    if (IsLost(*body)) {
        body->active = false;
        // With the probe gone this branch is not entered again, so the removal is requested once.
        body->SetProbe(nullptr);
        if (auto* ball = dynamic_cast<CObjBall*>(body->owner)) ball->m_mapId = kNoMap;
        if (SceneGameState* view = GetSceneGameState()) view->RequestBallRemoval(0);
    }
    return false;
}

CObjItemThrow::CObjItemThrow(pel::zem::Bytes image, int32_t item, bool registerColor)
    : CObjBall(image, registerColor), m_itemId(item)
{
}

CObjItemThrow::~CObjItemThrow()
{
    // Runs while the item's members still exist, and before the body is released.
    RunDestroyCallback();
    m_body.reset();
}

void CObjItemThrow::RunDestroyCallback()
{
    DestroyCallback callback = std::move(m_destroyCallback);
    // A move need not leave its source empty. Clearing the member before the call makes the
    // callback run once, even if it leads back here.
    m_destroyCallback = nullptr;
    if (callback) callback({m_lastPosition.x(), m_lastPosition.y(), m_lastPosition.z()});
}

bool CObjItemThrow::HasLargeRadius(int32_t item) { return (item >= 189 && item <= 191) || (item >= 23 && item <= 28); }

void CObjItemThrow::StartPhysics(bool noProbe)
{
    if (m_body != nullptr) return;
    // Half the scale a ball would get for the same model.
    MakeBody(ModelScale() * m_root.m_scale.x() * 0.5f);
    if (HasLargeRadius(m_itemId)) m_body->SetRadius(kLargeRadius);
    if (noProbe) {
        m_body->SetContactCount(kStillContacts);
    } else {
        m_body->SetProbe(&CObjItemThrow::ThrowProbe);
    }
}

void CObjItemThrow::Update(float /*seconds*/)
{
    if (m_body == nullptr) return;
    m_body->Step();
    const Eigen::Vector3f at = Xyz(m_body->GetPreviousPosition());
    // The item is drawn at the body's centre, without the ball's half-radius drop.
    m_root.m_translation = at;
    // ThrowProbe clears active once the item is lost. That sets m_landed, and the countdown to
    // removal runs from this same frame.
    if (!m_body->active) {
        m_lastPosition = at;
        m_landed = true;
    } else if (!m_landed) {
        return;
    }
    // With m_countdown at 3, the item is flagged on the third update after landing, counting the
    // landing frame.
    if (--m_countdown <= 0) pendingRemoval = true;
}

void CObjItemThrow::DrawWithMatrices(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                                     const Eigen::Matrix4f& view)
{
    if (OnItsMap()) CAppModel::DrawWithMatrices(context, viewProjection, view);
}

void CObjItemThrow::DrawShadowCaster(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                                     const Eigen::Matrix4f& view, bool drawAll)
{
    CAppModel* proxy = shadowProxy;
    // The proxy is hidden for the base call and put back afterwards, so the shadow is drawn as for
    // a model that has none. The map test of the ball's own version is not made here.
    shadowProxy = nullptr;
    CAppModel::DrawShadowCaster(context, viewProjection, view, drawAll);
    shadowProxy = proxy;
}

bool CObjItemThrow::ThrowProbe(CBall* body, uint8_t mode)
{
    if (body == nullptr) return false;
    if (mode == 0) return GroundProbe(body);
    if (!body->collided) {
        pel::CTSphere sphere;
        pel::CTCollider probe;
        // Only water matters to a thrown item: a hit on another surface is ignored and sets no
        // rebound.
        if (SweepBody(*body, kContactGroups, sphere, probe) != nullptr &&
            probe.GetHitResult().group == kWaterAttribute) {
            body->EnterWater();
        }
    }
    if (IsLost(*body)) {
        body->active = false;
        body->SetProbe(nullptr);
        const Eigen::Vector3f& at = body->GetReferencePoint();
        // The callback gets the reference point, not the depth the body has sunk to. It runs last,
        // when the body is already inactive and has no probe.
        if (body->landingCallback) body->landingCallback({at.x(), at.y(), at.z()});
    }
    return false;
}
