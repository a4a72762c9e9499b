// The spring box: the soft body of the field items that pop out, drop and tumble.
#include "game/field/cspringbox.h"

#include <algorithm>
#include <cmath>
#include <new>

#include <Eigen/Geometry>

#include "geom/mathkit.h"

namespace {

// Allocation and release must name the same alignment, because memory from the aligned operator
// new may only go back through the matching aligned operator delete.
constexpr std::align_val_t kStorageAlignment{32};
// One block holds three arrays of kCapacity vectors in a fixed order: positions, velocities,
// previous positions.
constexpr size_t kStorageVectors = size_t(CSpringBox::kCapacity) * 3;

using Vector = CSpringBox::Vector;

Eigen::Vector3f Xyz(const Vector& v) { return v.head<3>(); }

// With w at 0, sums and averages of these vectors gain no stray fourth component.
Vector Direction(const Eigen::Vector3f& v) { return Vector(v.x(), v.y(), v.z(), 0.0f); }

// A zero vector stays zero.
Eigen::Vector3f Normalised(Eigen::Vector3f v)
{
    Vec3Normalize(v);
    return v;
}

} // namespace

void CSpringBox::FreeStorage::operator()(Vector* p) const { ::operator delete(p, kStorageAlignment); }

CSpringBox::CSpringBox() : CProbeBody(kGravity, kRestitution) {}

CSpringBox::~CSpringBox() = default;

// Puts the corners at rest and resets gravity, restitution, step count and probe, so a caller's
// own probe or gravity has to be set after this call. The matrix is kept by address and written by
// Step, so it must outlive the stepping.
void CSpringBox::Init(Eigen::Matrix4f& transform, const Eigen::Vector3f& boxMin, const Eigen::Vector3f& boxMax,
                      float scale)
{
    if (m_storage == nullptr) {
        void* block = ::operator new(sizeof(Vector) * kStorageVectors, kStorageAlignment);
        Vector* vectors = static_cast<Vector*>(block);
        for (size_t i = 0; i < kStorageVectors; ++i) new (&vectors[i]) Vector(Vector::Zero());
        m_storage.reset(vectors);
        m_positions = vectors;
        m_velocities = vectors + kCapacity;
        m_previous = vectors + 2 * kCapacity;
    }
    // A side from 0 to 2 at scale 0.5 gives a half extent of 0.5. A flat side is raised to
    // kMinHalfExtent, so opposite faces start apart and Step can find an axis between them.
    const Eigen::Vector3f half = ((boxMax - boxMin) * 0.5f * scale).cwiseMax(kMinHalfExtent);
    m_halfExtents = Direction(half);
    // A model-data scale of 0 (or none a file could mean) leaves the local
    // corners unscaled rather than infinite.
    const bool usableScale = std::isfinite(scale) && std::fabs(scale) > 1e-12f;
    for (int k = 0; k < kCorners; ++k) {
        const auto& s = kSigns[size_t(k)];
        Eigen::Vector3f local(s[0] * half.x(), s[1] * half.y(), s[2] * half.z());
        // The half extent already contains the scale, so it is divided out before the transform
        // applies its own: 0.5 / 0.5 = 1, which a transform scaling by 0.5 brings back to 0.5.
        if (usableScale) local /= scale;
        const Eigen::Vector4f world = transform * Eigen::Vector4f(local.x(), local.y(), local.z(), 1.0f);
        m_positions[k] = Vector(world.x(), world.y(), world.z(), 0.0f);
        m_previous[k] = m_positions[k];
        m_velocities[k] = Vector::Zero();
    }
    m_grounded.fill(0);
    m_transform = &transform;
    m_radius = half.norm() + 0.01f;
    m_smallestHalfExtent = half.minCoeff();
    // Must follow the corner loop, since the rest lengths are measured from the placed corners.
    InitSprings();
    m_centre = Vector::Zero();
    m_previousCentre = Vector::Zero();
    m_steps = 0;
    SetProbe(nullptr);
    m_hasPending = false;
    m_pending = Vector::Zero();
    m_restitution = kRestitution;
    landed = false;
    bounced = false;
    m_centre = Average();
}

void CSpringBox::InitSprings()
{
    if (m_positions != nullptr) {
        for (int p = 0; p < kPairs; ++p) {
            const auto& pair = kPairTable[size_t(p)];
            m_restLengths[size_t(p)] = (Xyz(m_positions[pair[0]]) - Xyz(m_positions[pair[1]])).norm();
        }
    }
    // Until a probe reports a hit, the ground is the plane at height 0.
    m_groundHeight = 0.0f;
    m_centreMovement = Vector::Zero();
    m_contacts = 0;
    m_gravity = kGravity;
}

void CSpringBox::SetProbe(Probe probe)
{
    m_probe = probe;
    m_collider.SetShape(&m_ray);
}

Vector CSpringBox::Average() const
{
    Vector sum = Vector::Zero();
    for (int k = 0; k < kCorners; ++k) sum += m_positions[k];
    return sum / float(kCorners);
}

void CSpringBox::Relax(bool pinGrounded)
{
    // Pairs are corrected in table order and in place, so a later pair already sees the moves of
    // earlier ones; reordering the table changes the motion.
    for (const auto& pair : kPairTable) {
        Vector& a = m_positions[pair[0]];
        Vector& b = m_positions[pair[1]];
        const Eigen::Vector3f d = Xyz(a) - Xyz(b);
        const float length = d.norm();
        const size_t index = size_t(&pair - kPairTable.data());
        // Both ends move by the full correction. With rest length 1 and length 1.2 it is 0.02
        // towards the other end, so the gap shrinks to 1.16. For coincident corners d is zero,
        // which avoids the division and moves nothing.
        const Eigen::Vector3f correction =
            length != 0.0f ? Eigen::Vector3f(d / length * (m_restLengths[index] - length) * kStiffness) : d;
        if (!pinGrounded || m_grounded[pair[0]] == 0) a.head<3>() += correction;
        if (!pinGrounded || m_grounded[pair[1]] == 0) b.head<3>() -= correction;
    }
}

// A corner's new velocity comes mainly from the distance it moved during the step, so gravity,
// springs, ground correction and squaring up all carry into the next one. No time factor is
// applied: velocity and gravity are amounts per call.
float CSpringBox::Step()
{
    if (m_storage == nullptr) return 0.0f;

    // 1. Integration; a corner pinned by the last step feels no gravity.
    for (int k = 0; k < kCorners; ++k) {
        m_positions[k] += m_velocities[k];
        if (m_grounded[size_t(k)] != 0) {
            // The pin lasts for one integration; the ground pass below must find the corner under
            // the ground again to renew it.
            m_grounded[size_t(k)] = 0;
        } else {
            m_positions[k].y() += m_gravity;
        }
    }
    // 2.
    Relax(false);
    // 3. Highest first; equal heights keep the corner order.
    // An insertion sort: stable, and it needs no buffer.
    std::array<int, kCorners> order{0, 1, 2, 3, 4, 5, 6, 7};
    for (int i = 1; i < kCorners; ++i) {
        const int corner = order[size_t(i)];
        int j = i;
        // The strict comparison stops at equal heights, which is what keeps the sort stable.
        for (; j > 0 && m_positions[order[size_t(j - 1)]].y() < m_positions[corner].y(); --j) {
            order[size_t(j)] = order[size_t(j - 1)];
        }
        order[size_t(j)] = corner;
    }
    // 4.
    m_currentCentre = Average();

    std::array<Vector, kCorners> extra;
    extra.fill(Vector::Zero());
    // 5. and 6.
    if (m_probe == nullptr || m_probe(this, 1)) {
        for (int k : order) {
            Vector& corner = m_positions[k];
            // Tested again for each corner because the probe may have removed itself during an
            // earlier call.
            if (m_probe != nullptr) {
                AimProbeRay(corner.x(), corner.y(), corner.z(), kRayLift);
                // Without a hit the previous ground height stays in force, be it from another
                // corner or an earlier step.
                if (m_probe(this, 0)) TakeProbeHit();
            }
            const float depth = corner.y() - m_groundHeight;
            if (depth >= 0.0f) continue;
            m_grounded[size_t(k)] = 1;
            const float e = depth * m_restitution;
            // Depth is negative, so subtracting lifts. At depth -0.2 and restitution 0.5, e is
            // -0.1: this corner rises 0.1 and the other seven 0.05, which can bring corners later
            // in the order clear of the ground.
            for (int j = 0; j < kCorners; ++j) m_positions[j].y() -= j == k ? e : e * m_restitution;
            ++m_contacts;
            const Vector& v = m_velocities[k];
            if (std::fabs(v.x()) > kStillVelocity || std::fabs(v.y()) > kStillVelocity ||
                std::fabs(v.z()) > kStillVelocity || std::fabs(v.w()) > kStillVelocity) {
                extra[size_t(k)] = v;
                // m_centre is still the centre from the end of the last step here, and v is the
                // velocity that step left.
                const Eigen::Vector3f r = Normalised(Xyz(corner) - Xyz(m_centre));
                const float s = kRebound * r.dot(Normalised(Xyz(v)));
                // kRebound is negative, so s is positive only when the corner was moving back
                // towards the centre. A velocity straight at the centre gives a dot product of -1
                // and s = 1.5.
                if (s > 0.0f) {
                    extra[size_t(k)].y() = -extra[size_t(k)].y();
                    const Vector add = s * extra[size_t(k)];
                    // The push goes to all corners. Those pinned lose it again when their velocity
                    // is zeroed below, so it acts through the free ones.
                    for (Vector& x : extra) x += add;
                }
            }
        }
    }
    // 7.
    Relax(true);
    // 8.
    const Vector centre = Average();
    // 9. Square the box up on its three axes.
    auto sumOf = [this](std::initializer_list<int> corners) {
        Eigen::Vector3f sum = Eigen::Vector3f::Zero();
        for (int c : corners) sum += Xyz(m_positions[c]);
        return sum;
    };
    // An axis runs from the corners with a negative sign in kSigns to those with a positive one,
    // so these index lists must agree with that table.
    const Eigen::Vector3f ax = Normalised(sumOf({1, 2, 5, 6}) - sumOf({0, 3, 4, 7}));
    const Eigen::Vector3f ay = Normalised(sumOf({2, 3, 6, 7}) - sumOf({0, 1, 4, 5}));
    const Eigen::Vector3f az = Normalised(sumOf({4, 5, 6, 7}) - sumOf({0, 1, 2, 3}));
    m_axes = {Direction(ax), Direction(ay), Direction(az)};
    for (int k = 0; k < kCorners; ++k) {
        const auto& s = kSigns[size_t(k)];
        // Rebuilding from the stored half extents removes the stretch the springs left, so
        // deformation does not build up over steps.
        const Eigen::Vector3f p = Xyz(centre) + s[0] * m_halfExtents.x() * ax + s[1] * m_halfExtents.y() * ay +
                                  s[2] * m_halfExtents.z() * az;
        m_positions[k] = Vector(p.x(), p.y(), p.z(), 0.0f);
    }
    // 10.
    for (int k = 0; k < kCorners; ++k) {
        // Must read the previous position before the next line replaces it.
        m_velocities[k] = m_positions[k] - m_previous[k] + extra[size_t(k)];
        m_previous[k] = m_positions[k];
        if (m_grounded[size_t(k)] != 0) {
            m_velocities[k] = Vector::Zero();
        } else {
            m_velocities[k] *= kDamping;
        }
    }
    // 11.
    if (m_hasPending) {
        // Replaces the computed velocity even for grounded corners, which is why it comes after
        // the zeroing above.
        for (int k = 0; k < kCorners; ++k) m_velocities[k] = m_pending;
        m_hasPending = false;
    }
    // 12. The first column turns with the side the z axis faces.
    if (m_transform != nullptr) {
        const Eigen::Vector3f c = Normalised(az);
        Eigen::Vector3f a = Normalised(ay.cross(c));
        if (az.z() >= 0.0f) a = -a;
        // Taking b from c and a makes it flip along with a, so the matrix stays a proper rotation
        // for either sign.
        const Eigen::Vector3f b = Normalised(c.cross(a));
        Eigen::Matrix4f& m = *m_transform;
        // This also clears translation and scale, so the box's position has to be read from its
        // centre.
        m.setIdentity();
        m.block<3, 1>(0, 0) = a;
        m.block<3, 1>(0, 1) = b;
        m.block<3, 1>(0, 2) = c;
    }
    // 13.
    m_centreMovement = centre - m_centre;
    // The old centre has to be saved before it is overwritten.
    m_previousCentre = m_centre;
    m_centre = centre;
    ++m_steps;
    return Xyz(m_centreMovement).squaredNorm();
}

void CSpringBox::AddVelocity(const Vector& v)
{
    if (m_storage == nullptr) return;
    for (int k = 0; k < kCorners; ++k) m_velocities[k] += v;
}

void CSpringBox::AddImpulseToRandomCorner(const Vector& v)
{
    // The top three bits of a 32-bit value give a corner from 0 to 7. The number is drawn even
    // without storage, so the random sequence advances either way.
    const uint32_t corner = Random() >> 29;
    if (m_storage != nullptr) m_velocities[corner] += v;
}

void CSpringBox::AddRadialImpulse(const Vector& v, const Vector& point, float radius)
{
    // Written as a negated comparison so that a NaN radius is refused along with zero and negative
    // ones.
    if (m_storage == nullptr || !(radius > 0.0f)) return;
    for (int k = 0; k < kCorners; ++k) {
        const float dx = m_positions[k].x() - point.x();
        const float dz = m_positions[k].z() - point.z();
        // Height is ignored. With radius 2, a corner 0.5 away gets weight 0.75, and one at 2 or
        // beyond gets 0.
        const float weight = std::max(0.0f, radius - std::sqrt(dx * dx + dz * dz)) / radius;
        m_velocities[k] += weight * v;
    }
}

void CSpringBox::SetPendingVelocity(const Vector& v)
{
    m_pending = v;
    m_hasPending = true;
}

void CSpringBox::Translate(const Vector& by)
{
    if (m_storage == nullptr) return;
    const Vector move(by.x(), by.y(), by.z(), 0.0f);
    for (int k = 0; k < kCorners; ++k) {
        m_positions[k] += move;
        m_previous[k] += move;
    }
    // The centre moves too, so the next step does not count the shift as movement.
    m_centre += move;
    m_currentCentre += move;
}

void CSpringBox::ClearVelocities()
{
    if (m_storage == nullptr) return;
    // A pending velocity is not cancelled by this and still takes effect at the end of the next
    // step.
    for (int k = 0; k < kCorners; ++k) m_velocities[k] = Vector::Zero();
}
