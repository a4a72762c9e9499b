// Characters on the ground: snapping down to the collision floor and placing at a point.
#include <cmath>

#include "game/chara/ccharabase.h"
#include "game/chara/ccommander.h"
#include "game/chara/chit.h"
#include "geom/collision/ctcollider.h"

namespace {

// Puts a character on the collision floor and settles it after it has been placed. SnapToGround
// asks CHit::SweepAll for the floor with a tall thin column, then with a short ray, and leaves the
// point, attribute and state bits in members that the movement code reads. m_groundDone lets it
// run once until somebody clears the mark, as PlaceAtPoint does before snapping. PlaceAt sets the
// heading and stops horizontal motion first, then goes through PlaceAtPoint.
constexpr int kBitNoGround = 28;
constexpr int kBitOnLocationMesh = 36;
constexpr int32_t kLocationMeshGroup = 11;
constexpr int kTestGround = 2;
constexpr int kGroundTestPlain = 0;
constexpr uint32_t kGroundHeightMask = 0x3E0E7F;
constexpr float kNormalBlend = 0.7f;

// The ground masks of most codes, and of the three that also stand on
// water (attribute 1024).
struct GroundMasks {
    uint32_t sweep;
    uint32_t accepted;
};
GroundMasks GroundMasksOf(int32_t code)
{
    // The two sweep masks differ only in bit 1024. The second value is a ceiling rather than a
    // mask: with 8, attributes 1, 2, 4 and 8 may feed the ground normal, 16 may not.
    if (code == 35 || code == 36 || code == 57) return {0x67F, 1024};
    return {0x27F, 8};
}

pel::CTVector Point(float x, float y, float z) { return pel::CTVector(x, y, z, 1.0f); }
pel::CTVector Direction(float x, float y, float z) { return pel::CTVector(x, y, z, 0.0f); }

// The attribute bit of the contact's surface group.
int32_t AttributeOf(const pel::CTHitResult& hit) { return hit.group < 31 ? int32_t(1u << hit.group) : 0; }

} // namespace

bool CCharaBase::SkipsGroundSnap() const
{
    // Codes 50 to 56 skip whatever their kind; 68 to 82 skip unless the kind is 9.
    if (m_code >= 50 && m_code <= 56) return true;
    return m_code >= 68 && m_code <= 82 && m_kind != 9;
}

void CCharaBase::SnapToGround(bool force)
{
    if (m_groundDone != 0 && !force) return;
    m_groundDone = 1;
    const GroundMasks masks = GroundMasksOf(m_code);
    m_collisionRadius = 5.0f;
    m_secondRadius = 5.0f;
    // The fallback answer is the present position, so a complete miss leaves the height as it was.
    m_groundPoint = Eigen::Vector3f(m_position.x, m_position.y, m_position.z);

    // The column starts 1000 above the position and reaches 2000 below it: at height 20 it spans
    // 1020 down to -1980.
    pel::CTCapsule column(Point(m_position.x, m_position.y + 1000.0f, m_position.z), Direction(0.0f, -3000.0f, 0.0f),
                          0.1f);
    pel::CTCollider capsule(&column);
    if (CHit* hit = CHit::SweepAll(masks.sweep, capsule, kTestGround, CHit::kCharaGroups)) {
        const pel::CTHitResult& contact = capsule.GetHitResult();
        m_groundHit = hit;
        // Only the height is taken, since the contact of a column with a radius can lie beside its
        // axis.
        m_groundPoint.y() = contact.point.y();
        const Eigen::Vector3f normal(contact.normal.x(), contact.normal.y(), contact.normal.z());
        const int32_t attribute = AttributeOf(contact);
        // The collider's hit record carries no flag that could mark a
        // contact to be left out of the normal blend, so none is asked.
        if (normal.y() > 0.5f && attribute <= int32_t(masks.accepted)) {
            // Moves 70% of the way to the new normal, which softens jumps between faces: an
            // upright part of 0.5 meeting 1.0 becomes 0.85.
            m_groundNormal += kNormalBlend * (normal - m_groundNormal);
        }
        m_groundAttribute = attribute;
        SetStateBitTo(kBitOnLocationMesh, hit->m_group == kLocationMeshGroup);
        ClearStateBit(kBitNoGround);
    } else {
        // The second try runs from m_probeHeight above the position down to the position itself.
        // It leaves m_groundNormal alone.
        pel::CTSegment down(Point(m_position.x, m_position.y + m_probeHeight, m_position.z),
                            Direction(0.0f, -m_probeHeight, 0.0f));
        pel::CTCollider ray(&down);
        if (CHit* rayHit = CHit::SweepAll(masks.sweep, ray, kTestGround, CHit::kCharaGroups)) {
            const pel::CTHitResult& contact = ray.GetHitResult();
            m_groundHit = rayHit;
            m_groundPoint = Eigen::Vector3f(contact.point.x(), contact.point.y(), contact.point.z());
            m_groundAttribute = AttributeOf(contact);
            SetStateBitTo(kBitOnLocationMesh, rayHit->m_group == kLocationMeshGroup);
            ClearStateBit(kBitNoGround);
        } else {
            SetStateBit(kBitNoGround);
        }
    }
    m_position.y = m_groundPoint.y();
}

void CCharaBase::SnapIfGrounded()
{
    if (!SkipsGroundSnap()) SnapToGround(false);
}

float CCharaBase::GroundHeightBelow(const Eigen::Vector3f& point, Eigen::Vector3f* normal) const
{
    pel::CTSegment down(Point(point.x(), point.y() + m_probeHeight, point.z()), Direction(0.0f, -m_probeHeight, 0.0f));
    pel::CTCollider ray(&down);
    // A miss returns the point's own height and leaves *normal untouched, so the caller should
    // fill it beforehand.
    if (CHit::SweepAll(kGroundHeightMask, ray, kGroundTestPlain, CHit::kCharaGroups) == nullptr) return point.y();
    const pel::CTHitResult& contact = ray.GetHitResult();
    if (normal != nullptr) *normal = Eigen::Vector3f(contact.normal.x(), contact.normal.y(), contact.normal.z());
    return contact.point.y();
}

void CCharaBase::PlaceAtPoint(const CharaVector& position)
{
    m_position = position;
    // Without this an earlier snap would make SnapToGround(false) return at once and keep the old
    // floor.
    m_groundDone = 0;
    if (!SkipsGroundSnap()) {
        SnapToGround(false);
        m_position.y = m_groundPoint.y();
    }
    // The pose is refreshed last so that it is built from the snapped height.
    UpdateOrientation();
    UpdateMotion(0.0f);
    UpdateTransformsFromParent(true);
    UpdateSkinMatrices();
}

void CCharaBase::PlaceAt(const CharaVector& position, float yaw)
{
    SetYaw(yaw);
    if (m_commander != nullptr) m_commander->referenceYaw = yaw;
    // The vertical velocity is kept.
    m_velocity.x() = 0.0f;
    m_velocity.z() = 0.0f;
    PlaceAtPoint(position);
}
