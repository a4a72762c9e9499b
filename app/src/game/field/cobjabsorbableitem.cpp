// A field item that pops out, settles and flies into the rucksack, and the dropped egg.
#include "game/field/cobjabsorbableitem.h"

#include <cmath>
#include <numbers>

#include <Eigen/Geometry>

#include "game/chara/ccharamng.h"
#include "game/chara/services/rucksack.h"
#include "game/chara/chit.h"
#include "game/chara/cplayer.h"
#include "game/field/fieldsweep.h"
#include "game/field/scenegamestate.h"
#include "game/scenes/hud/cmainitembar.h"
#include "game/scenes/hud/cmainruckitem.h"
#include "game/scenes/hud/cmainscene.h"
#include "geom/collision/ctcollider.h"
#include "geom/mathkit.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"

namespace {

using Vector = CSpringBox::Vector;

constexpr int kItemSeCategory = 1;

Eigen::Vector3f ItemXyz(const Vector& v) { return v.head<3>(); }

Eigen::Vector3f PositionOf(const CPlayer& player)
{
    const CharaVector& p = player.GetPosition();
    return Eigen::Vector3f(p.x, p.y, p.z);
}

// x = normalised (y cross z), then y = normalised (z cross x).
Eigen::Vector4f LookRotation(const Eigen::Vector3f& zAxis, const Eigen::Vector3f& yAxis)
{
    Eigen::Vector3f x = yAxis.cross(zAxis);
    Vec3Normalize(x);
    Eigen::Vector3f y = zAxis.cross(x);
    Vec3Normalize(y);
    Eigen::Matrix3f basis;
    basis.col(0) = x;
    basis.col(1) = y;
    // Goes in unscaled, unlike x and y: the matrix is a pure rotation only if zAxis already has
    // unit length.
    basis.col(2) = zAxis;
    const Eigen::Quaternionf q(basis);
    return Eigen::Vector4f(q.x(), q.y(), q.z(), q.w());
}

// The centre's movement in this step so far: from the last step's centre
// to the corners' average before the ground handling.
Eigen::Vector3f StepMovement(const CSpringBox& box)
{
    return ItemXyz(box.GetCurrentCentre()) - ItemXyz(box.GetCentre());
}

// A capsule from the box centre along this step's movement, swept.
CHit* SweepMovement(CSpringBox& box, uint32_t query, float radius, pel::CTCollider& body, pel::CTCapsule& capsule)
{
    const Eigen::Vector3f from = ItemXyz(box.GetCentre());
    const Eigen::Vector3f move = StepMovement(box);
    capsule = pel::CTCapsule(Vector(from.x(), from.y(), from.z(), 1.0f), Vector(move.x(), move.y(), move.z(), 0.0f),
                             radius);
    // The collider is given a pointer to the shape. Both objects belong to the caller, so they are
    // still alive when it reads the hit result after this returns.
    body.SetShape(&capsule);
    return FieldSweepAll(query, body, 0, CObjAbsorbableItem::kHitGroups);
}

} // namespace

CObjAbsorbableItem::CObjAbsorbableItem(pel::zem::Bytes image) : CAppModel(image, true) {}

CObjAbsorbableItem::~CObjAbsorbableItem() = default;

void CObjAbsorbableItem::MakeBox(float scale)
{
    m_box = std::make_unique<CSpringBox>();
    m_box->Init(m_root.m_world, m_bounds.min, m_bounds.max, scale);
    // The probes are static functions that receive only the box; this pointer is how they find the
    // item.
    m_box->owner = this;
}

void CObjAbsorbableItem::StartPhysics(bool settled)
{
    // An existing box is kept as it is, so a second call changes the probe and the state but does
    // not move the box to the model.
    if (m_box == nullptr) MakeBox(ModelScale() * m_root.m_scale.x());
    m_restPoint = m_root.m_translation;
    if (settled) {
        m_box->SetProbe(&CObjAbsorbableItem::IdleProbe);
        // 10 contacts are above the 9 that IsSettled asks for, so a restored item can be collected
        // without falling first.
        m_box->SetContactCount(kSettledContacts);
        m_state = kResting;
    } else {
        m_box->SetProbe(&CObjAbsorbableItem::FallProbe);
        // An item that falls stays in kPhysics after it has settled, and its box goes on being
        // stepped; the state changes only when a flight begins.
        m_state = kPhysics;
    }
}

bool CObjAbsorbableItem::IsSettled() const { return m_box != nullptr && m_box->GetContactCount() > 9; }

Eigen::Vector3f CObjAbsorbableItem::RestingPosition() const
{
    // The model is on its way to the player in this state, so its own translation would be a point
    // on the arc.
    if (m_state == kFlying) return m_restPoint;
    if (IsSettled()) return m_root.m_translation;
    return {m_root.m_translation.x(), m_restPoint.y(), m_root.m_translation.z()};
}

bool CObjAbsorbableItem::CanCollect() const
{
    if (m_itemId == kMoneyItem) return true;
    // The cast turns the default variant of -1 into 255.
    return GetCharaRucksack()->FindSlotForItem(m_itemId, static_cast<uint8_t>(m_variant)) >= 0;
}

bool CObjAbsorbableItem::BeginFlight()
{
    if (m_box == nullptr || !CanCollect()) return false;
    m_state = kFlying;
    // The arc starts at the box centre, while m_restPoint keeps the model's origin, which lies
    // elsewhere in the model.
    m_flightStart = ItemXyz(m_box->GetCentre());
    m_restPoint = m_root.m_translation;
    return true;
}

void CObjAbsorbableItem::Update(float /*seconds*/)
{
    // Collected: the manager releases it this frame.
    if (pendingRemoval) return;
    switch (m_state) {
    case kPhysics:
        if (m_box != nullptr) UpdateFalling();
        break;
    case kFlying:
        if (StepFlight()) FinishFlight(false, &CObjAbsorbableItem::FallProbe);
        break;
    // The box is not stepped in this state, so the test for a near player is called directly. A
    // null box is passed on as it is; IdleProbe checks for it.
    default: IdleProbe(m_box.get(), 0); break;
    }
}

void CObjAbsorbableItem::UpdateFalling()
{
    m_box->Step();
    const Eigen::Vector3f yAxis = ItemXyz(m_box->GetAxis(1));
    // An upright item keeps the rotation it has and takes only its position from the box.
    if (!m_upright) m_root.m_rotation = LookRotation(ItemXyz(m_box->GetAxis(2)), yAxis);
    // The model's origin sits half its height below the centre.
    const float height = ModelScale() * m_bounds.max.y();
    // The offset runs along the box's own y axis, not the world's, so the origin stays at the same
    // place in the box while it tumbles.
    m_root.m_translation = ItemXyz(m_box->GetCentre()) - height * yAxis * 0.5f;
}

bool CObjAbsorbableItem::StepFlight()
{
    const CPlayer* player = GetActivePlayer();
    if (player == nullptr) return false;
    // Read anew each frame, so the arc bends after a moving player and still ends at the player.
    const Eigen::Vector3f target = PositionOf(*player);
    Eigen::Vector3f at = m_flightStart + (target - m_flightStart) * m_t;
    // The sine is 0 at both ends and 1 halfway: at m_t 0.5 the item is 10 units above the straight
    // line.
    at.y() += std::sin(std::numbers::pi_v<float> * m_t) * kFlightHeight;
    m_root.m_translation = at;
    m_t += kFlightStep;
    // Tested after the step. Twenty steps of 0.05 bring m_t to about 1, so a flight takes about 21
    // frames.
    return m_t > 1.0f;
}

void CObjAbsorbableItem::DropAgain(CSpringBox::Probe fallProbe)
{
    m_state = kPhysics;
    m_restPoint = m_root.m_translation;
    // The box starts where the flight left the item.
    UpdateTransformsFromParent(true);
    if (m_box == nullptr) {
        MakeBox(ModelScale());
    } else {
        // Init reads the world matrix, which is why the transforms are updated first: the flight
        // changed only the translation. The box object itself is reused.
        m_box->Init(m_root.m_world, m_bounds.min, m_bounds.max, ModelScale());
    }
    // The idle probes clear the box's probe when they start a flight, so it has to be set again.
    m_box->SetProbe(fallProbe);
    // Starting a flight does not reset the parameter. Left above 1, it would end the next flight
    // on its first frame.
    m_t = 0.0f;
}

void CObjAbsorbableItem::FinishFlight(bool quiet, CSpringBox::Probe fallProbe)
{
    // Asked again although the flight needed it to begin: the rucksack can fill up while the item
    // is in the air.
    if (!CanCollect()) {
        DropAgain(fallProbe);
        return;
    }
    SceneGameState* view = GetSceneGameState();
    if (m_itemId == kMoneyItem) {
        if (view != nullptr) view->EarnMoney(1);
        if (!quiet) PlaySe(SE_MEDAL, kItemSeCategory, 0);
    } else {
        // The code below relies on a default piece having a negative slot: after that test view is
        // used without a null check.
        const SceneGameState::CollectedPiece piece =
            view != nullptr ? view->StoreCollectedItem(m_itemId, m_variant) : SceneGameState::CollectedPiece{};
        if (piece.slot < 0) {
            // Nothing took it: it stays in the field and is not lost.
            DropAgain(fallProbe);
            return;
        }
        CMainItemBar* bar = GetHudItemBar();
        // Only a newly used slot needs its item set in the bar; the count further down is set for
        // an old slot too.
        if (piece.newSlot && bar != nullptr) bar->SetSlotItem(RuckSlotRecord::FromRucksack(piece.slot), piece.slot);
        if (!quiet) view->RecordObtainedItem(m_itemId);
        if (bar != nullptr) bar->SetSlotCount(piece.count, piece.slot);
        if (!quiet) PlaySe(SE_STORED, kItemSeCategory, 0);
    }
    m_state = kResting;
    // Only a flag, since the object manager owns the item. Update does nothing more once it is
    // set.
    pendingRemoval = true;
}

bool CObjAbsorbableItem::IdleProbe(CSpringBox* box, uint8_t /*mode*/)
{
    CObjAbsorbableItem* item = box != nullptr ? box->owner : nullptr;
    const CPlayer* player = GetActivePlayer();
    if (item == nullptr || player == nullptr) return true;
    const Eigen::Vector3f centre = ItemXyz(box->GetCentre());
    // The reach is the collect radius plus the box's own: with a box radius of 5 it is 20 + 5 = 25
    // units from the centre. The rucksack is searched last, only for a settled item within reach.
    if (item->IsSettled() && player->IsOutOfEvent() &&
        (PositionOf(*player) - centre).norm() <= item->m_collectRadius + box->GetRadius() && item->CanCollect()) {
        item->m_state = kFlying;
        item->m_flightStart = centre;
        item->m_restPoint = item->m_root.m_translation;
        box->SetProbe(nullptr);
    }
    return true;
}

bool CObjAbsorbableItem::FallProbe(CSpringBox* box, uint8_t mode)
{
    if (box == nullptr) return false;
    // Mode 0 tests the box's own collider against the ground. Any other mode sweeps the centre's
    // movement in the current step.
    if (mode == 0) {
        if (FieldSweepAll(kGroundQuery, box->GetProbeCollider(), 0, kHitGroups) == nullptr) return false;
        // The first ground contact ends the fall tests; from here on the probe waits for the
        // player.
        box->SetProbe(&CObjAbsorbableItem::IdleProbe);
        return true;
    }
    if (box->landed) return true;
    if (box->GetStepCount() == 0) return false;
    pel::CTCapsule capsule;
    pel::CTCollider body;
    if (SweepMovement(*box, kFallQuery, box->GetRadius(), body, capsule) == nullptr) return false;
    const pel::CTHitResult& hit = body.GetHitResult();
    const Eigen::Vector3f move = StepMovement(*box);
    if (int32_t(hit.group) < kWallCode) {
        // A surface below the wall codes counts as a landing only while the box moves down. This
        // call still returns false; later sweep calls return true at once through the landed flag.
        if (move.y() < 0.0f) box->landed = true;
        return false;
    }
    Eigen::Vector3f normal = ItemXyz(hit.normal);
    Vec3Normalize(normal);
    // Rebounds only when moving into the wall, and not again while bounced is set, so repeated
    // contacts do not flip the velocity back and forth.
    if (!box->bounced && move.dot(normal) < 0.0f) {
        // A mirror reflection, damped. For move (2, -1, 0) and normal (-1, 0, 0) the dot product
        // is -2, the mirrored move is (-2, -1, 0) and the result (-0.6, -0.3, 0).
        const Eigen::Vector3f reflected = (move - 2.0f * move.dot(normal) * normal) * kWallRebound;
        box->SetPendingVelocity(Vector(reflected.x(), reflected.y(), reflected.z(), 0.0f));
        box->bounced = true;
    }
    return true;
}

CObjDropEgg::CObjDropEgg(pel::zem::Bytes image) : CObjAbsorbableItem(image) {}

CObjDropEgg::~CObjDropEgg() = default;

void CObjDropEgg::StartPhysics(bool settled)
{
    if (m_box == nullptr) {
        MakeBox(ModelScale() * m_root.m_scale.x());
        // Taken only when the box is made here. Later calls and DropAgain leave it alone, so the
        // sink limit stays tied to the first drop.
        m_dropPoint = m_box->GetCentre();
    }
    m_restPoint = m_root.m_translation;
    if (settled) {
        m_box->SetProbe(&CObjDropEgg::IdleProbe);
        m_box->SetContactCount(kSettledContacts);
        m_state = kResting;
    } else {
        m_box->SetProbe(&CObjDropEgg::FallProbe);
        m_state = kPhysics;
    }
}

void CObjDropEgg::Update(float /*seconds*/)
{
    if (m_box == nullptr || pendingRemoval) return;
    switch (m_state) {
    case kPhysics: UpdateFalling(); break;
    case kFlying:
        if (StepFlight()) FinishFlight(true, &CObjDropEgg::FallProbe);
        break;
    default: IdleProbe(m_box.get(), 0); break;
    }
}

// The base's function of this name is not virtual; this one runs because the egg's own Update
// calls it.
void CObjDropEgg::UpdateFalling()
{
    // Dropped with its centre at y 50, the egg has its limit at 49.9. At 49.95 below is -0.05 and
    // it falls freely; at 49.9 below is 0 and it is held.
    const float limit = m_dropPoint.y() - kSinkLimit;
    const float below = limit - m_box->GetCentre().y();
    // Resting at the limit counts as below it: the egg put back there
    // stays and settles.
    if (below > -kLimitSlack) {
        m_box->SetGravity(0.0f);
        m_box->ClearVelocities();
        // Held in the air, the egg may touch nothing, so the contacts are counted here. Ten held
        // frames are enough to pass IsSettled.
        m_box->SetContactCount(m_box->GetContactCount() + 1);
        if (below > 0.0f) m_box->Translate(Vector(0.0f, below, 0.0f, 0.0f));
    }
    m_box->Step();
    // A frame's fall can pass the limit: the egg is put back at it and
    // rests there from the next frame.
    const float past = limit - m_box->GetCentre().y();
    if (past > 0.0f) m_box->Translate(Vector(0.0f, past, 0.0f, 0.0f));
    m_root.m_rotation = LookRotation(ItemXyz(m_box->GetAxis(2)), ItemXyz(m_box->GetAxis(1)));
    // The egg's model is placed by its centre, without the half-height offset of the base class.
    m_root.m_translation = ItemXyz(m_box->GetCentre());
}

bool CObjDropEgg::IdleProbe(CSpringBox* box, uint8_t /*mode*/)
{
    if (box == nullptr) return false;
    CObjAbsorbableItem* item = box->owner;
    const CPlayer* player = GetActivePlayer();
    if (item == nullptr || player == nullptr) return true;
    // The distance is 50 from the box centre, with no box radius added and no test for a running
    // event.
    if (item->IsSettled() && (PositionOf(*player) - ItemXyz(box->GetCentre())).norm() <= kReach) {
        // A refused flight keeps the probe, so the egg goes on trying while the player is near.
        if (item->BeginFlight()) box->SetProbe(nullptr);
    }
    return true;
}

bool CObjDropEgg::FallProbe(CSpringBox* box, uint8_t mode)
{
    if (box == nullptr) return false;
    if (mode == 0) {
        if (FieldSweepAll(kFallQuery, box->GetProbeCollider(), 0, kHitGroups) == nullptr) return false;
        box->SetProbe(&CObjDropEgg::IdleProbe);
        return true;
    }
    if (box->landed) return true;
    // No water sweep while the box rises by 0.001 or more in the step: an egg on its way up passes
    // through.
    if (box->GetStepCount() == 0 || StepMovement(*box).y() >= kStillRise) return false;
    pel::CTCapsule capsule;
    pel::CTCollider body;
    if (SweepMovement(*box, kWaterQuery, kWaterReach, body, capsule) == nullptr) return false;
    // Water within reach counts as the landing: with both flags set and the idle probe in place,
    // the egg now waits for the player.
    box->bounced = true;
    box->landed = true;
    box->SetProbe(&CObjDropEgg::IdleProbe);
    return true;
}
