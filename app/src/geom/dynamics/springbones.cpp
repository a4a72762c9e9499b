// Spring bones: sets of linked point masses read from content, stepped and carried onto bones.
#include "geom/dynamics/springbones.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "geom/dynamics/chunkbytes.h"
#include "geom/mathkit.h"
#include "geom/primitive/meshes/cprimitiverender.h"
#include "render/draw2d/clinerender.h"
#include "render/model/transform.h"
#include "render/model/zem2.h"

namespace pel {

namespace {

using dynamics::StringAt;
using dynamics::WholeChunk;
using dynamics::kTagCollider;
using geom::Vec3;

constexpr uint32_t kTagSet = zem::MakeTag("CSIM");
constexpr uint32_t kTagParticle = zem::MakeTag("CSPT");
constexpr uint32_t kTagCut = zem::MakeTag("CSCU");
constexpr uint32_t kTagCross = zem::MakeTag("CSCC");
constexpr uint32_t kTagBind = zem::MakeTag("CSJB");
constexpr std::size_t kParamBytes = 4 * SpringParticle::kParamCount;

constexpr Color4f kPairColour{1.0f, 0.498f, 0.0f, 1.0f};
constexpr Color4f kPairHitColour{0.0f, 1.0f, 1.0f, 1.0f};
constexpr Color4f kNormalColour{0.0f, 1.0f, 0.0f, 1.0f};
constexpr Color4f kPositionOnlyColour{0.0f, 0.8f, 0.6f, 1.0f};

Vec3 SpringNormalised(Vec3 v)
{
    Vec3Normalize(v);
    return v;
}

Vec3 TranslationOf(const Eigen::Matrix4f& m) { return m.col(3).head<3>(); }

// Bends the unit direction u toward w until their half-cosine reaches
// `limit`.
bool LimitDirection(Vec3& u, const Vec3& w, float limit)
{
    // Half-cosine: 0 for opposite directions, 0.5 for a right angle, 1 for equal ones. A limit of
    // 1 thus forces u onto w, and a limit of 0 changes nothing.
    const float c = (u.dot(w) + 1.0f) * 0.5f;
    // At c = 1 the two already agree.
    if (!(limit > c) || !(c < 1.0f)) {
        return false;
    }
    // The fraction is measured in half-cosine but applied to the angle. At a right angle with
    // limit 0.75 it is 0.25 / 0.5 = 0.5, a turn of 45 degrees, which lands near 0.85, past the
    // limit and not short of it.
    Vec3Slerp(u, Vec3(u), w, (limit - c) / (1.0f - c));
    return true;
}

} // namespace

// Builds a right-handed frame with z along d and y along the part of r that lies across d. For d =
// (0, 0, 1) and r = (0, 1, 0) the result is the identity. Inputs need not be unit length, but r
// must not be parallel to d, or the cross product has no direction.
Eigen::Matrix4f MakeBasisFromDirection(const Vec3& d, const Vec3& r)
{
    const Vec3 z = SpringNormalised(d);
    const Vec3 x = SpringNormalised(SpringNormalised(r).cross(z));
    const Vec3 y = z.cross(x);
    Eigen::Matrix4f m = Eigen::Matrix4f::Identity();
    m.block<3, 1>(0, 0) = x;
    m.block<3, 1>(0, 1) = y;
    m.block<3, 1>(0, 2) = z;
    return m;
}

// Appends a link whose rest length is the distance at the time of the call, so both particles must
// be at their build positions. Slot order carries meaning: a particle below a chain root has its
// parent in slot 0, then its ring neighbours, then cross links. When the slots are full the link
// is dropped silently.
void SpringParticle::AddLink(const std::vector<SpringParticle>& all, int32_t other, bool ownStiffness,
                             float stiffness)
{
    // A link to itself or a second one to the same particle would make a
    // zero tangent and a spring of no length.
    if (linkCount >= kMaxLinks || other == index) {
        return;
    }
    for (int32_t j = 0; j < linkCount; ++j) {
        if (links[static_cast<std::size_t>(j)].other == other) {
            // The earlier link wins, so a cross link between ring neighbours leaves the ring link
            // and its stiffness choice as they were.
            return;
        }
    }
    links[static_cast<std::size_t>(linkCount)] = {other, (position - all[static_cast<std::size_t>(other)].position).norm(),
                                                  stiffness};
    if (ownStiffness) {
        // Bit j marks links[j] as using its own stiffness; without the bit the stored stiffness is
        // ignored and the particle's stretch and compression parameters apply. The bit must be set
        // before the count moves on.
        linkFlags |= 1u << linkCount;
    }
    ++linkCount;
}

// Shortens or lengthens links toward their rest length. Most moves are halved between the two ends
// and gathered in `correction`, which Step applies later; a link to a pinned parent moves this
// particle at once instead.
void SpringParticle::RelaxLinks(std::vector<SpringParticle>& all, float b, bool parentOnly)
{
    const int32_t count = parentOnly ? std::min(linkCount, 1) : linkCount;
    for (int32_t j = 0; j < count; ++j) {
        const SpringLink& link = links[static_cast<std::size_t>(j)];
        SpringParticle& other = all[static_cast<std::size_t>(link.other)];
        const Vec3 d = position - other.position;
        const float len = d.norm();
        // Caps the length at three times the rest length, so an overstretched link pulls with
        // bounded strength: rest 1 and length 5 give s = 2, not 4.
        const float reach = std::min(3.0f * link.restLength, len);
        // Skips coincident ends, which have no direction and would divide by zero below.
        if (!(reach > 0.0f)) {
            continue;
        }
        float s = reach - link.restLength;
        if (j >= 1) {
            // Links beyond slot 0 are softened by the time share of one pass, while slot 0 is
            // corrected regardless of the step length.
            s *= b * 30.0f * params[kCrossLink];
            const float k = (linkFlags >> j & 1u) ? link.stiffness
                            : s < 0.0f            ? params[kCompression]
                                                  : params[kStretch];
            const Vec3 c = SpringNormalised(d) * (k * s * 0.5f);
            other.correction += c;
            correction -= c;
        } else if (other.target && other.params[kFollow] > 0.5f) {
            // The pinned end cannot give way, so this end takes the whole error: rest 1 and length
            // 1.5 move it by 0.5, back to exactly 1.
            position -= d * (s / len);
        } else {
            const float k = s < 0.0f ? params[kCompression] : params[kStretch];
            const Vec3 c = d * (k * s * 0.5f / len);
            other.correction += c;
            correction -= c;
        }
    }
}

// Turns the link from the parent toward an allowed direction while keeping its length. Chain roots
// have no parent and are left alone.
void SpringParticle::ApplyAngleLimits(const std::vector<SpringParticle>& all, const Eigen::Matrix4f& rootWorld)
{
    if (parent < 0) {
        return;
    }
    const SpringParticle& p = all[static_cast<std::size_t>(parent)];
    Vec3 offset = position - p.position;
    const float len = offset.norm();
    Vec3 u = SpringNormalised(offset);
    const float rootLimit = params[kRootLimit];
    if (rootLimit > 0.0f && p.bone) {
        Eigen::Vector4f w;
        // rootDirection is the horizontal direction from the root bone to this one at build time,
        // stored in the root's space, so the limit turns with the root.
        geom::TransformDirection44(w, rootWorld, rootDirection);
        if (LimitDirection(u, w.head<3>(), rootLimit)) {
            position = p.position + len * u;
            // The bend limit below must start from the direction the root limit has just set.
            u = SpringNormalised(position - p.position);
        }
    }
    const float bendLimit = params[kBendLimit];
    // Measures the bend against the link above, so it needs a grandparent. onGround still holds
    // the result of the previous Integrate, which frees particles that were lying on the floor.
    if (bendLimit > 0.0f && !onGround && p.parent >= 0) {
        const Vec3 w = SpringNormalised(p.position - all[static_cast<std::size_t>(p.parent)].position);
        if (LimitDirection(u, w, bendLimit)) {
            position = p.position + len * u;
        }
    }
}

// Closes a step: turns the distance the particle really moved, after links and collisions, into
// velocity for the next step, then adds rest force, drag and gravity. Velocity is in units per
// thirtieth of a second.
void SpringParticle::Integrate(float a, const Eigen::Matrix4f& m)
{
    const float radius = params[kRadius];
    // The floor is the world plane y = 0, raised by the particle's radius.
    onGround = position.y() < radius;
    if (onGround) {
        position.y() = radius;
    }
    const float goal = onGround ? 0.5f : touched ? 0.2f : 0.0f;
    // Drag eases toward 0.5 on the floor, 0.2 after a collider hit and 0 in free motion. Step
    // keeps `a` at 1/30 or less, so the factor 16a stays below 0.54 and cannot overshoot.
    contactDrag += a * (goal - contactDrag) * 16.0f;
    velocity += (position - previousPosition) * (params[kVelocityGain] * a * 30.0f);
    const float force = params[kRestForce];
    if (force > 0.0f) {
        // The zero w drops the translation of m, so the root's motion turns the rest direction
        // without shifting it.
        const Eigen::Vector4f direction(restDirection.x(), restDirection.y(), restDirection.z(), 0.0f);
        velocity += a * force * (m * direction).head<3>();
    }
    // Free particles lose 10 a second and grounded ones up to 25: at a = 1/60 that is about 0.17
    // against 0.42 of the velocity.
    const float k = std::min(1.0f, a * (30.0f * contactDrag + 10.0f));
    velocity -= k * velocity;
    velocity.y() -= a * a * 30.0f * params[kGravity];
    if (linkCount > 0) {
        // Speed is limited to eight rest lengths of the first link per thirtieth of a second,
        // which keeps a burst from tearing the chain far apart.
        const float limit = 8.0f * links[0].restLength;
        const float speed = velocity.norm();
        if (speed > limit) {
            velocity *= limit / speed;
        }
    }
    // Must come last: the velocity gain above reads the old value, and the next sweep in
    // CollideLinks starts from this one.
    previousPosition = position;
}

// Derives the bone's rotation from neighbouring particles: `side` runs along the chain, `tangent`
// across the chains, and their cross product is the normal. It reads the positions of others, so
// it runs once they have settled for the frame.
void SpringParticle::OrientBone(const std::vector<SpringParticle>& all)
{
    if (!bone) {
        return;
    }
    Eigen::Matrix4f& world = bone->m_world;
    if (positionOnly) {
        // The bone keeps its animated rotation here, and its second column stands in as the normal
        // that CollideParticles pushes along.
        normal = SpringNormalised(world.block<3, 1>(0, 1));
        world.block<3, 1>(0, 3) = position;
        return;
    }
    auto at = [&](int32_t i) -> const Vec3& { return all[static_cast<std::size_t>(i)].position; };
    const bool hasChild = child >= 0;
    if (chainRoot) {
        side = (hasChild ? at(child) : Vec3::Zero()) - position;
    } else if (sideFromParent) {
        // Spans from the parent past this particle to the child, which averages the two links; at
        // the end of a chain it is the last link alone.
        side = (hasChild ? at(child) : position) - at(links[0].other);
    } else {
        side = hasChild ? Vec3(at(child) - position) : Vec3(position - at(links[0].other));
    }
    Vec3Normalize(side);
    // The first slot that holds a sideways link: a chain root has no parent link, the others keep
    // theirs in slot 0.
    const int32_t r = chainRoot ? 0 : 1;
    // Ring edges may hold a cross link in the second sideways slot. The ringEdge test keeps that
    // link from being taken for a neighbouring chain.
    if (linkCount > r + 1 && !ringEdge) {
        tangent = at(links[static_cast<std::size_t>(r + 1)].other) - at(links[static_cast<std::size_t>(r)].other);
    } else if (linkCount > r) {
        tangent = position - at(links[static_cast<std::size_t>(r)].other);
        // LinkRing adds the next chain before the previous one, so the tangent above points from
        // next to previous. A last chain has just the previous neighbour, and the sign change
        // keeps its normal on the same side as the others.
        if (lastChain) {
            tangent = -tangent;
        }
    } else {
        // With no sideways link the direction to the world origin serves as the tangent.
        tangent = -position;
    }
    Vec3Normalize(tangent);
    normal = tangent.cross(side);
    if (flip) {
        normal = -normal;
    }
    frame = MakeBasisFromDirection(side, normal).topLeftCorner<3, 3>();
    RewriteBone();
}

// Puts the last simulated result back on the bone without stepping. Update relies on this in
// frames too short for a step, when the matrix may hold another pose.
void SpringParticle::RewriteBone() const
{
    if (!bone) {
        return;
    }
    if (!positionOnly) {
        bone->m_world.topLeftCorner<3, 3>() = frame;
        bone->m_world.block<1, 3>(3, 0).setZero();
        bone->m_world(3, 3) = 1.0f;
    }
    bone->m_world.block<3, 1>(0, 3) = position;
}

// The target points into live data, a bone's matrix or a collider's shape, so reading it here
// gives the current place. With neither target nor bone, the particle's own position makes the
// pull zero.
Vec3 SpringParticle::PullPoint() const
{
    if (target) {
        return Vec3(target[0], target[1], target[2]);
    }
    return bone ? TranslationOf(bone->m_world) : position;
}

// A set that cannot be built still exists but stays failed; Update and Reset then do nothing.
SpringBoneSet::SpringBoneSet(geom::Transform* rootNode, std::span<const uint8_t> chunk,
                             geom::Transform* colliderRoot)
    : m_rootNode(rootNode)
{
    Build(chunk, colliderRoot ? colliderRoot : rootNode);
}

int32_t SpringBoneSet::ParticleOfBone(const geom::Transform* bone) const
{
    if (!bone) {
        return -1;
    }
    for (const SpringParticle& p : m_particles) {
        if (p.bone == bone) {
            return p.index;
        }
    }
    return -1;
}

// Reads the header, name and root, then walks the rest twice. The first walk makes particles,
// colliders and cuts; the ring is linked; the second walk adds cross links and bindings, which
// need the finished particles. The bones must be in their build pose, since rest lengths and
// directions are measured from them.
void SpringBoneSet::Build(std::span<const uint8_t> chunk, geom::Transform* colliderRoot)
{
    // Set first, so that each early return below leaves the set failed.
    m_failed = true;
    const auto payload = dynamics::PayloadOf(chunk);
    if (!payload || payload->size() < 8) {
        return;
    }
    // Cut again with the 8-byte head included, so the offsets below count from the start of the
    // chunk.
    const zem::Bytes c = chunk.first(payload->size() + 8);
    const uint8_t* head = c.data();
    m_chainLength = zem::ReadU16(head + 8);
    m_chainCount = zem::ReadU16(head + 10);
    // Mirroring x reverses the sense of a cross product, so the flag and the mirror cancel when
    // both are present.
    m_flip = (head[12] != 0) != (CBoneCollider::s_mirrorFactor < 0.0f);
    m_ringMode = head[13];
    const uint8_t flags = head[15];
    m_positionOnly = (flags & 1) != 0;
    const bool sideFromParent = (flags & 2) != 0;
    m_skipPinnedPairs = (flags & 4) != 0;

    // The name and root chunks, whatever their tags.
    if (c.size() < 24) {
        return;
    }
    const uint32_t nameSize = zem::ReadU32(head + 20);
    if (nameSize < 8 || nameSize > c.size() - 16) {
        return;
    }
    m_name = std::string(zem::ReadString(c.subspan(24, nameSize - 8)));
    // A sub-chunk's size counts its own 8-byte head: a name chunk of 20 bytes puts the root chunk
    // at 36, its size word at 40 and its string at 44.
    const std::size_t rootAt = 16 + std::size_t{nameSize};
    if (c.size() - rootAt < 8) {
        return;
    }
    const uint32_t rootSize = zem::ReadU32(head + rootAt + 4);
    if (rootSize < 8 || rootSize > c.size() - rootAt) {
        return;
    }
    const std::string_view rootName = zem::ReadString(c.subspan(rootAt + 8, rootSize - 8));
    const zem::ChunkSequence subs(c.subspan(rootAt + rootSize));

    // Particles are numbered n × chain length + e.
    if (m_chainLength == 0 || m_chainCount == 0) {
        return;
    }
    m_rootBone = geom::FindNodeByName(m_rootNode, rootName);
    if (!m_rootBone) {
        return;
    }
    m_previousRoot = m_rootBone->m_world;
    InvertMatrix44(m_previousRoot, m_buildInverse);
    const Vec3 rootAtBuild = TranslationOf(m_rootBone->m_world);

    const uint64_t length = static_cast<uint64_t>(m_chainLength);
    const uint64_t lastChainFrom = (static_cast<uint64_t>(m_chainCount) - 1) * length;
    std::vector<std::pair<std::string, std::string>> cuts;
    const float l = CBoneCollider::s_lengthScale;
    for (const zem::Chunk& sub : subs) {
        const zem::Bytes p = sub.payload;
        if (sub.tag == kTagParticle) {
            if (p.size() < 8) {
                continue;
            }
            // Held in 64 bits so that adding the record size cannot wrap past the bounds check.
            const uint64_t paramsAt = zem::ReadU32(p.data() + 4);
            std::string_view boneName;
            if (paramsAt + kParamBytes > p.size() || !StringAt(p, 8, boneName)) {
                continue;
            }
            geom::Transform* bone = geom::FindNodeByName(m_rootNode, boneName);
            if (!bone) {
                return;
            }
            SpringParticle q;
            // The number is the count of particles accepted so far, so a skipped record takes no
            // number. With chains of 5, particle 12 is element 2 of chain 2.
            const auto k = static_cast<uint64_t>(m_particles.size());
            q.index = static_cast<int32_t>(k);
            q.bone = bone;
            q.restPosition = q.position = q.previousPosition = TranslationOf(bone->m_world);
            q.frame = bone->m_world.topLeftCorner<3, 3>();
            for (int i = 0; i < SpringParticle::kParamCount; ++i) {
                q.params[static_cast<std::size_t>(i)] = zem::ReadF32(p.data() + paramsAt + 4 * static_cast<uint64_t>(i));
            }
            q.params[SpringParticle::kGravity] *= l;
            q.params[SpringParticle::kRestForce] *= l;
            q.params[SpringParticle::kRadius] *= l;
            if (k % length == 0) {
                q.chainRoot = true;
                // Element 12 of the column-major matrix starts its translation. The pointer
                // follows the bone as it moves, so the bone must outlive the set.
                q.target = bone->m_world.data() + 12;
                q.params[SpringParticle::kFollow] = 1.0f;
            } else {
                SpringParticle& parent = m_particles.back();
                q.parent = parent.index;
                // Linked before anything else so that the parent lands in slot 0, where RelaxLinks
                // and OrientBone expect it.
                q.AddLink(m_particles, parent.index, false, 0.1f);
                Vec3 fromParent = q.position - parent.position;
                // Flattens the rest direction toward the horizontal: an offset of (1, -1, 0)
                // becomes (1, -0.1, 0) before it is normalised.
                fromParent.y() *= 0.1f;
                q.restDirection = SpringNormalised(fromParent);
                // Must be written before push_back, which may move the particles and leave this
                // reference dangling.
                parent.child = q.index;
            }
            q.lastChain = k >= lastChainFrom;
            q.ringEdge = m_ringMode == 1 && (k < length || k >= lastChainFrom);
            q.sideFromParent = sideFromParent;
            q.flip = m_flip;
            q.positionOnly = m_positionOnly;
            const Vec3 b = TranslationOf(bone->m_world);
            // The height is dropped, so the root limit works on the horizontal spread around the
            // root; w is zero because this is a direction.
            const Eigen::Vector4f flat(b.x() - rootAtBuild.x(), 0.0f, b.z() - rootAtBuild.z(), 0.0f);
            q.rootDirection = SpringNormalised((m_buildInverse * flat).head<3>());
            m_particles.push_back(q);
        } else if (sub.tag == kTagCollider) {
            const auto whole = WholeChunk(sub);
            if (auto collider = CreateSpringColliderFromChunk(colliderRoot, whole.data(), whole.size())) {
                m_colliders.push_back(std::move(collider));
            }
        } else if (sub.tag == kTagCut) {
            if (p.size() < 8) {
                continue;
            }
            std::string_view a;
            std::string_view b;
            if (StringAt(p, 8, a) && StringAt(p, 8 + uint64_t{zem::ReadU32(p.data() + 4)}, b)) {
                cuts.emplace_back(a, b);
            }
        }
    }
    // The ring indexes every element of every chain.
    if (static_cast<uint64_t>(m_particles.size()) < length * static_cast<uint64_t>(m_chainCount)) {
        return;
    }
    // Must run before the cross links are added, so that ring neighbours take the slots right
    // after the parent.
    LinkRing(cuts);

    bool ok = true;
    std::size_t nextBinding = 0;
    for (const zem::Chunk& sub : subs) {
        const zem::Bytes p = sub.payload;
        if (sub.tag == kTagCross) {
            if (p.size() < 12) {
                continue;
            }
            std::string_view a;
            std::string_view b;
            if (!StringAt(p, 12, a) || !StringAt(p, 12 + uint64_t{zem::ReadU32(p.data() + 8)}, b)) {
                continue;
            }
            const float stiffness = zem::ReadF32(p.data());
            const int32_t i = ParticleOfBone(geom::FindNodeByName(m_rootNode, a));
            const int32_t j = ParticleOfBone(geom::FindNodeByName(m_rootNode, b));
            if (i < 0 || j < 0) {
                continue;
            }
            // Added from both sides, so either particle relaxes the link; the pair list below
            // folds the two into one entry.
            m_particles[static_cast<std::size_t>(i)].AddLink(m_particles, j, true, stiffness);
            m_particles[static_cast<std::size_t>(j)].AddLink(m_particles, i, true, stiffness);
        } else if (sub.tag == kTagBind) {
            std::string_view name;
            if (!StringAt(p, 8, name)) {
                continue;
            }
            // Looks under the collider root first, since the bound bone may belong to another
            // tree, then under the set's own root.
            geom::Transform* bone = geom::FindNodeByName(colliderRoot, name);
            if (!bone) {
                bone = geom::FindNodeByName(m_rootNode, name);
            }
            if (!bone) {
                ok = false;
                continue;
            }
            const int32_t i = ParticleOfBone(bone);
            // Bindings take colliders in the order they were read. The counter advances just when
            // a binding succeeds, so a bone without a particle uses up no collider.
            if (i < 0 || nextBinding >= m_colliders.size()) {
                continue;
            }
            const CBoneCollider& collider = *m_colliders[nextBinding];
            const geom::BasePrimitive* prim = collider.m_framed ? collider.m_shape.get() : collider.m_worldShape.get();
            const Vec3* origin = prim ? prim->GetOrigin() : nullptr;
            if (!origin) {
                continue;
            }
            ++nextBinding;
            SpringParticle& q = m_particles[static_cast<std::size_t>(i)];
            // Points into the collider's shape, so the particle follows the collider once it is
            // updated. That shape must stay at its address for as long as the set lives.
            q.target = origin->data();
            q.params[SpringParticle::kFollow] = 1.0f;
            m_bound = true;
        }
    }

    for (const SpringParticle& q : m_particles) {
        for (int32_t j = 0; j < q.linkCount; ++j) {
            const int32_t other = q.links[static_cast<std::size_t>(j)].other;
            // Ordered as smaller then larger index, so the two directions of a link compare equal
            // and are listed once.
            const int32_t a = std::min(q.index, other);
            const int32_t b = std::max(q.index, other);
            const bool listed = std::any_of(m_pairs.begin(), m_pairs.end(),
                                            [&](const SpringPair& pair) { return pair.a == a && pair.b == b; });
            if (listed) {
                continue;
            }
            if (m_pairs.size() >= static_cast<std::size_t>(kMaxPairs)) {
                // Too many pairs fail the whole set, as m_failed is still true here.
                return;
            }
            m_pairs.push_back({a, b, (q.linkFlags >> j & 1u) ? SpringPair::kOwnStiffness : 0u});
        }
    }
    m_failed = !ok;
}

// Links each element to the same element of the neighbouring chains, unless a cut names the two
// bones in either order.
void SpringBoneSet::LinkRing(const std::vector<std::pair<std::string, std::string>>& cuts)
{
    auto link = [&](int32_t i, int32_t j) {
        SpringParticle& a = m_particles[static_cast<std::size_t>(i)];
        SpringParticle& b = m_particles[static_cast<std::size_t>(j)];
        const std::string& na = a.bone->GetName();
        const std::string& nb = b.bone->GetName();
        for (const auto& [x, y] : cuts) {
            if ((x == na && y == nb) || (x == nb && y == na)) {
                a.ringEdge = b.ringEdge = true;
                // After a cut between chains 1 and 2, the particle in chain 1 is left with its
                // previous neighbour, so it is treated as a last chain for the tangent.
                m_particles[static_cast<std::size_t>(std::min(i, j))].lastChain = true;
                return;
            }
        }
        a.AddLink(m_particles, j, false, 0.1f);
    };
    const int32_t length = m_chainLength;
    const int32_t count = m_chainCount;
    for (int32_t n = 0; n < count; ++n) {
        for (int32_t e = 0; e < length; ++e) {
            const int32_t i = n * length + e;
            // Mode 0 closes the ring; otherwise the last chain has no next and the first no
            // previous. With 4 chains of 5, particle 17 links to 2 and then 12 in mode 0. With one
            // or two chains the self-links and repeats are dropped by AddLink.
            if (m_ringMode == 0 || n != count - 1) {
                link(i, (n + 1) % count * length + e);
            }
            if (m_ringMode == 0 || n > 0) {
                link(i, (n + count - 1) % count * length + e);
            }
        }
    }
}

// The world-space motion of the root since the build. It carries restPosition, which was stored in
// world space, to where it belongs now.
Eigen::Matrix4f SpringBoneSet::RootMotion() const
{
    return m_rootBone ? Eigen::Matrix4f(m_rootBone->m_world * m_buildInverse) : Eigen::Matrix4f::Identity();
}

// Banks time and spends it in fixed steps, then writes the bones once. `force` asks for a step
// even when too little time has been banked: up to kStep it runs one step of length dt, beyond
// that it falls back to the ordinary loop with the bank reset to dt.
void SpringBoneSet::Update(float dt, bool force)
{
    if (m_failed) {
        return;
    }
    m_accumulator += dt;
    if (!force && !(m_accumulator >= kMinStep)) {
        for (const SpringParticle& p : m_particles) {
            p.RewriteBone();
        }
        return;
    }
    // Colliders go first, because bound particles and the collision tests read their shapes during
    // the steps.
    UpdateBoneColliders(m_colliders);
    FollowRootJump();
    const Eigen::Matrix4f m = RootMotion();
    float h = kStep;
    if (force) {
        if (dt > kStep) {
            force = false;
            m_accumulator = std::min(dt, kMaxAccumulated);
        } else {
            h = dt;
        }
    } else {
        // Caps the bank, so a long frame costs a bounded number of steps and the excess time is
        // lost.
        m_accumulator = std::min(m_accumulator, kMaxAccumulated);
    }
    while (force || m_accumulator >= kMinStep) {
        CollideParticles(h);
        Step(h, m);
        ++m_steps;
        if (force) {
            break;
        }
        // Takes off a whole step although the loop asks for kMinStep, so the remainder, which may
        // be negative, carries into the next call.
        m_accumulator -= h;
    }
    for (SpringParticle& p : m_particles) {
        p.OrientBone(m_particles);
    }
    // Not updated on the short path above, so root motion over skipped frames adds up until the
    // next step.
    m_previousRoot = m_rootBone->m_world;
}

// Carries the particles along when the root moves further than the first particle's first link,
// which keeps a teleport from stretching the chains. With rest length 1 and a move of 5 they shift
// by 4, leaving 1 for the simulation.
void SpringBoneSet::FollowRootJump()
{
    if (!m_rootBone || m_particles.empty()) {
        return;
    }
    const Vec3 d = TranslationOf(m_rootBone->m_world) - TranslationOf(m_previousRoot);
    const SpringParticle& first = m_particles.front();
    const float rest = first.linkCount > 0 ? first.links[0].restLength : 0.0f;
    const float len = d.norm();
    if (!(len > rest)) {
        return;
    }
    const Vec3 shift = d * ((len - rest) / len);
    for (SpringParticle& p : m_particles) {
        p.position += shift;
        // Shifting the previous position as well keeps the jump out of the velocity and out of the
        // collision sweep.
        p.previousPosition += shift;
    }
}

// Moves the particles by their velocity, then runs four relaxation passes, and leaves velocities
// to Integrate at the end, once positions are final.
void SpringBoneSet::Step(float h, const Eigen::Matrix4f& m)
{
    const float a = std::clamp(h, 0.0f, 1.0f / 30.0f);
    for (SpringParticle& p : m_particles) {
        p.position += a * 30.0f * p.velocity;
        p.touched = false;
    }
    const Eigen::Matrix4f rootWorld = m_rootBone ? m_rootBone->m_world : Eigen::Matrix4f::Identity();
    // A quarter of the step, for the four passes.
    const float b = a / 4.0f;
    for (int i = 0; i < 4; ++i) {
        // Passes alternate between last-to-first and first-to-last, since links to pinned parents
        // move particles at once and so depend on the order.
        if (i % 2 == 0) {
            for (auto p = m_particles.rbegin(); p != m_particles.rend(); ++p) {
                p->RelaxLinks(m_particles, b, false);
            }
        } else {
            for (SpringParticle& p : m_particles) {
                p.RelaxLinks(m_particles, b, false);
            }
        }
        for (SpringParticle& p : m_particles) {
            // Applies the gathered corrections and clears them before relaxing the parent link
            // again. Whatever that call adds to `correction` waits for the next pass. Parents have
            // lower indices, so they are already in place when their children are handled.
            p.position += p.correction;
            p.correction.setZero();
            p.RelaxLinks(m_particles, b, true);
            p.ApplyAngleLimits(m_particles, rootWorld);
            p.position += (p.PullPoint() - p.position) * p.params[SpringParticle::kFollow];
        }
        // Collisions follow the second and fourth passes, so the last pass ends with the links
        // pushed out and not pulled back in.
        if (i % 2 == 1) {
            CollideLinks();
        }
    }
    for (SpringParticle& p : m_particles) {
        p.Integrate(a, m);
    }
}

// Tests particles against highlighted colliders; CollideLinks handles the unmarked ones. The push
// changes velocity along the particle's normal, using the orientation from the last OrientBone, so
// it must run before Step moves the particles.
void SpringBoneSet::CollideParticles(float h)
{
    const float rate = std::min(1.0f, 30.0f * h);
    for (SpringParticle& p : m_particles) {
        for (const auto& c : m_colliders) {
            if (!c->m_highlighted) {
                continue;
            }
            const geom::BasePrimitive* prim = c->m_framed ? c->m_shape.get() : c->m_worldShape.get();
            if (!prim) {
                continue;
            }
            float distance = 0.0f;
            float radius = 0.0f;
            if (prim->GetType() == geom::kPrimitiveSphere) {
                const auto& s = static_cast<const geom::Sphere&>(*prim);
                distance = (p.position - s.centre).norm();
                radius = s.radius;
            } else if (prim->GetType() == geom::kPrimitiveCapsule) {
                const auto& s = static_cast<const geom::Capsule&>(*prim);
                const Vec3 rel = p.position - s.axis.origin;
                const float t = rel.dot(s.axis.delta);
                const float dd = s.axis.delta.squaredNorm();
                // t is the projection times the axis length, so it is compared with 0 and the
                // squared length. For delta (2, 0, 0) and rel (1, 3, 0), t = 2 and dd = 4, and the
                // distance is sqrt(10 - 1) = 3. An axis of zero length gives t = 0 and ends here,
                // before the division.
                if (t < FLT_EPSILON) {
                    distance = rel.norm();
                } else if (t >= dd) {
                    distance = (rel - s.axis.delta).norm();
                } else {
                    distance = std::sqrt(std::max(0.0f, rel.squaredNorm() - t * t / dd));
                }
                radius = s.radius;
            } else {
                continue;
            }
            const float depth = p.params[SpringParticle::kRadius] + radius - distance;
            const float n = p.normal.norm();
            // Before the first orientation there is no axis to push along.
            if (depth > 0.0f && n > 0.0f) {
                // The normal is not unit length, hence the division by n. Half the depth is
                // applied, scaled by the step: depth 0.2 at rate 0.5 changes the velocity by 0.05.
                p.velocity -= p.normal * (rate * depth * 0.5f / n);
            }
        }
    }
}

// Works in two rounds: the first sweeps links along their path in this step and corrects velocity,
// the second tests them where they ended and corrects position. Cross links with their own
// stiffness collide in neither.
void SpringBoneSet::CollideLinks()
{
    auto linkCollider = [](const CBoneCollider& c) { return !c.m_highlighted && !c.m_secondMark; };
    for (SpringPair& pair : m_pairs) {
        pair.flags &= ~SpringPair::kSweepHit;
    }
    for (SpringPair& pair : m_pairs) {
        if (pair.flags & SpringPair::kOwnStiffness) {
            continue;
        }
        SpringParticle& a = m_particles[static_cast<std::size_t>(pair.a)];
        SpringParticle& b = m_particles[static_cast<std::size_t>(pair.b)];
        if (a.target && b.target) {
            continue;
        }
        const float margin = (a.params[SpringParticle::kRadius] + b.params[SpringParticle::kRadius]) * 0.5f;
        const Vec3 m0 = (a.previousPosition + b.previousPosition) * 0.5f;
        const Vec3 m1 = (a.position + b.position) * 0.5f;
        const float samples = (m1 - m0).norm() / 0.6f + 1.0f;
        // One sample per 0.6 units of midpoint travel, from 1 to 8: a travel of 1.5 gives 3.
        // Comparing before the cast keeps a huge value from overflowing the int.
        const int n = samples < 8.0f ? static_cast<int>(samples) : 8;
        for (const auto& c : m_colliders) {
            if (!linkCollider(*c)) {
                continue;
            }
            // Starts at 1 because the start position was settled by the previous step; the last
            // sample is the current position.
            for (int j = 1; j <= n; ++j) {
                const float t = static_cast<float>(j) / static_cast<float>(n);
                const Vec3 sa = a.previousPosition + (a.position - a.previousPosition) * t;
                const Vec3 sb = b.previousPosition + (b.position - b.previousPosition) * t;
                Vec3 push;
                if (c->ResolveSegment(geom::Segment(sa, sb - sa), margin, push)) {
                    pair.flags |= SpringPair::kSweepHit;
                    // Aims the velocity at the pushed-out contact point. Positions stay put in
                    // this round, so the following colliders sweep the same path.
                    a.velocity += sa - a.position + push;
                    b.velocity += sb - b.position + push;
                    a.touched = b.touched = true;
                    // The first contact along the path counts for this collider; later samples
                    // would lie beyond it.
                    break;
                }
            }
        }
    }
    for (SpringPair& pair : m_pairs) {
        pair.flags &= ~SpringPair::kRestHit;
    }
    for (SpringPair& pair : m_pairs) {
        if (pair.flags & SpringPair::kOwnStiffness) {
            continue;
        }
        SpringParticle& a = m_particles[static_cast<std::size_t>(pair.a)];
        SpringParticle& b = m_particles[static_cast<std::size_t>(pair.b)];
        // Here pairs with both ends pinned are skipped on the set's flag alone, whereas the sweep
        // skips them regardless.
        if (m_skipPinnedPairs && a.target && b.target) {
            continue;
        }
        const float margin = (a.params[SpringParticle::kRadius] + b.params[SpringParticle::kRadius]) * 0.5f;
        for (const auto& c : m_colliders) {
            if (!linkCollider(*c)) {
                continue;
            }
            Vec3 push;
            if (c->ResolveSegment(geom::Segment(a.position, b.position - a.position), margin, push)) {
                pair.flags |= SpringPair::kRestHit;
                a.position += push;
                b.position += push;
                a.touched = b.touched = true;
            }
        }
    }
}

void SpringBoneSet::Reset()
{
    if (m_failed) {
        return;
    }
    const Eigen::Matrix4f m = RootMotion();
    for (SpringParticle& p : m_particles) {
        // Setting the previous position too leaves no displacement for Integrate to turn into
        // velocity.
        p.position = p.previousPosition = (m * p.restPosition.homogeneous()).head<3>();
        p.velocity.setZero();
        p.touched = false;
        p.contactDrag = 0.0f;
    }
}

void SpringBoneSet::Scale(float factor)
{
    for (SpringParticle& p : m_particles) {
        // The same three parameters that Build multiplies by the length scale.
        p.params[SpringParticle::kGravity] *= factor;
        p.params[SpringParticle::kRestForce] *= factor;
        p.params[SpringParticle::kRadius] *= factor;
    }
    for (const auto& c : m_colliders) {
        c->Scale(factor);
    }
}

void SpringBoneSet::Translate(const Vec3& v)
{
    for (SpringParticle& p : m_particles) {
        // The previous position stays behind, so the next step sees the shift as motion, with its
        // velocity gain and its sweep, unlike FollowRootJump.
        p.position += v;
    }
}

void SpringBoneSet::AddVelocity(const Vec3& v)
{
    for (SpringParticle& p : m_particles) {
        p.velocity += v;
    }
}

void SpringBoneSet::SetVelocity(const Vec3& v)
{
    for (SpringParticle& p : m_particles) {
        p.velocity = v;
    }
}

void SpringBoneSet::AddLines(CLineRender& lines, uint32_t flags) const
{
    if (flags & 1) {
        for (const SpringPair& pair : m_pairs) {
            const Color4f& colour =
                (pair.flags & (SpringPair::kSweepHit | SpringPair::kRestHit)) ? kPairHitColour : kPairColour;
            lines.AddLine(m_particles[static_cast<std::size_t>(pair.a)].position,
                          m_particles[static_cast<std::size_t>(pair.b)].position, colour, colour);
        }
    }
    if (flags & 4) {
        for (const SpringParticle& p : m_particles) {
            if (p.positionOnly && p.bone) {
                const Vec3 up = p.bone->m_world.block<3, 1>(0, 1);
                lines.AddLine(p.position, p.position + 0.5f * up, kPositionOnlyColour, kPositionOnlyColour);
            } else {
                lines.AddLine(p.position, p.position + 0.5f * p.normal, kNormalColour, kNormalColour);
            }
        }
    }
}

void SpringBoneSet::DrawLines(CLineRender& lines, uint32_t flags)
{
    if (flags & 2) {
        for (const auto& c : m_colliders) {
            c->DrawLines();
        }
    }
    AddLines(lines, flags);
}

void SpringBoneSet::DebugDraw(CContext& context, CPrimitiveRender& renderer, const geom::Camera& camera,
                              uint32_t flags)
{
    if (flags & 2) {
        for (const auto& c : m_colliders) {
            c->DebugDraw(context, renderer, camera);
        }
    }
    AddLines(renderer.FrameLines(), flags);
}

void SpringBoneSet::AddOneBoneCollider(geom::Transform* root, const char* bone, int32_t code,
                                       const ColliderDescription& d)
{
    // A bone that is not found adds nothing. Colliders added here take part in collisions but get
    // no binding, as bindings are made during Build.
    if (geom::Transform* b = bone ? geom::FindNodeByName(root, bone) : nullptr) {
        m_colliders.push_back(std::make_unique<CBoneCollider>(b, code, d, nullptr));
    }
}

void SpringBoneSet::AddTwoBoneCollider(geom::Transform* root, const char* first, const char* second,
                                       const ColliderDescription& d)
{
    geom::Transform* a = first ? geom::FindNodeByName(root, first) : nullptr;
    geom::Transform* b = second ? geom::FindNodeByName(root, second) : nullptr;
    if (a && b) {
        m_colliders.push_back(std::make_unique<CBoneCollider>(a, b, d));
    }
}

void SpringBoneSet::AddColliderFromRecord(geom::Transform* root, const char* first, const char* second,
                                          const uint8_t* record, std::size_t size)
{
    if (auto c = CreateSpringColliderFromRecord(root, first, second, record, size)) {
        m_colliders.push_back(std::move(c));
    }
}

void LoadSpringBoneSets(geom::Transform* rootNode, std::vector<std::unique_ptr<SpringBoneSet>>& out,
                        const uint8_t* image, std::size_t size, geom::Transform* colliderRoot)
{
    if (!image) {
        return;
    }
    zem::Bytes bytes(image, size);
    // A legacy header of 8 bytes is stepped over so that the image inside it can be opened; an
    // image of another kind adds no sets.
    if (size >= 8 && zem::ReadU32(image) == zem::kTagLegacy) {
        bytes = bytes.subspan(8);
    }
    const zem::Image opened = zem::OpenImage(bytes);
    if (opened.kind != zem::ImageKind::Zem2) {
        return;
    }
    for (const zem::Chunk& c : opened.top) {
        if (c.tag == kTagSet) {
            // Failed sets are appended as well, so the list has one entry per set chunk.
            out.push_back(std::make_unique<SpringBoneSet>(rootNode, WholeChunk(c), colliderRoot));
        }
    }
}

void DeleteSpringBoneSets(std::vector<std::unique_ptr<SpringBoneSet>>& sets) { sets.clear(); }

} // namespace pel
