// Hair chains: lines of bones dragged behind the model with springs, gravity, wind and colliders.
#include "geom/dynamics/hairchain.h"

#include <algorithm>
#include <cmath>

#include "geom/dynamics/chunkbytes.h"
#include "geom/dynamics/springbones.h"
#include "geom/mathkit.h"
#include "geom/primitive/meshes/cprimitiverender.h"
#include "render/model/transform.h"
#include "sys/base/log.h"

namespace pel {

namespace {

using dynamics::kTagCollider;
using dynamics::kTagString;
using zem::kTagName;
using geom::Vec3;

constexpr uint32_t kTagHair = zem::MakeTag("AHOG");

constexpr Color4f kJointColour{1.0f, 1.0f, 0.0f, 1.0f};
constexpr Color4f kCollidedColour{0.0f, 1.0f, 1.0f, 1.0f};

// Takes its argument by value, so the caller's vector stays as it was and the function can be used
// inside an expression.
Vec3 HairNormalised(Vec3 v)
{
    Vec3Normalize(v);
    return v;
}

Vec3 TranslationOf(const geom::Transform& t) { return t.m_world.col(3).head<3>(); }

// For unit vectors the length of the cross product is the sine of the angle between them, so the
// squared bound of 1e-12 passes below a sine of one millionth.
bool Parallel(const Vec3& cross) { return cross.squaredNorm() < 1e-12f; }

// The rotation along d built from the bone's first column, or its second
// when the first is parallel to d, or any axis across d; false for a zero d.
bool RotationAlong(const Vec3& d, const Eigen::Matrix4f& world, Eigen::Matrix4f& out)
{
    if (d.isZero(0.0f)) {
        return false;
    }
    // The basis takes across × d as its x column, and (d × c) × d is c less its part along d. The
    // new first column is therefore the old one flattened across the link, which keeps the bone's
    // roll close to the one it had.
    Vec3 across = d.cross(HairNormalised(world.block<3, 1>(0, 0)));
    if (Parallel(across)) {
        across = d.cross(HairNormalised(world.block<3, 1>(0, 1)));
    }
    if (Parallel(across)) {
        // Two perpendicular columns cannot both lie along d, so this case serves a collapsed
        // matrix. The axis is chosen well off d: for d = (1, 0, 0) UnitX would give a zero cross
        // product, while UnitY gives (0, 0, 1).
        across = d.cross(std::fabs(d.x()) < 0.9f ? Vec3::UnitX() : Vec3::UnitY());
    }
    out = MakeBasisFromDirection(d, across);
    return true;
}

} // namespace

CHairChain::CHairChain(geom::Transform* root, std::span<const uint8_t> chunk, geom::Transform* colliderRoot)
    : m_root(root)
{
    m_failed = !Build(chunk, colliderRoot ? colliderRoot : root);
    if (m_failed) {
        return;
    }
    Eigen::Matrix4f rootInverse;
    // Order matters here: the write-back turns the bones along their links, then Reset captures
    // positions and inverses from the turned bones. The other way round, restInverse would belong
    // to matrices already replaced.
    InvertMatrix44(m_root->m_world, rootInverse);
    WriteBack(rootInverse);
    Reset();
}

// Collects name, joints and colliders in one walk, then reads the parameters from the first child,
// whatever its tag. Rest lengths come from the bones' current world matrices, so the model must
// already be posed when the chain is built.
bool CHairChain::Build(std::span<const uint8_t> chunk, geom::Transform* colliderRoot)
{
    const auto payload = dynamics::PayloadOf(chunk);
    if (!payload || !m_root) {
        log::Line("hair", "a hair chain chunk does not fit; chain skipped");
        return false;
    }
    const zem::ChunkSequence children(*payload);
    const auto first = children.begin();
    if (first == children.end() || first->payload.size() < kParamBytes) {
        log::Line("hair", "a hair chain has no parameter record; chain skipped");
        return false;
    }
    bool ok = true;
    for (const zem::Chunk& c : children) {
        if (c.tag == kTagString) {
            m_name = std::string(zem::ReadString(c.payload));
        } else if (c.tag == kTagName) {
            const std::string_view name = zem::ReadString(c.payload);
            geom::Transform* bone = geom::FindNodeByName(m_root, name);
            if (!bone) {
                log::Line("hair", "hair chain \"%s\": no bone \"%.*s\"; chain skipped", m_name.c_str(),
                          static_cast<int>(name.size()), name.data());
                // The walk goes on after a missing bone so that further missing ones are logged
                // too; `ok` still fails the chain at the end.
                ok = false;
                continue;
            }
            HairJoint joint;
            joint.bone = bone;
            joint.position = TranslationOf(*bone);
            if (!m_joints.empty()) {
                joint.restLength = (joint.position - TranslationOf(*m_joints.back().bone)).norm();
            }
            m_joints.push_back(joint);
        } else if (c.tag == kTagCollider) {
            const auto whole = dynamics::WholeChunk(c);
            // A collider that cannot be made is left out, and the chain stays valid without it.
            if (auto collider = CBoneCollider::CreateFromChunk(colliderRoot, whole.data(), whole.size())) {
                m_colliders.push_back(std::move(collider));
            }
        }
    }
    if (m_joints.empty() && ok) {
        log::Line("hair", "hair chain \"%s\" names no bone; chain skipped", m_name.c_str());
        return false;
    }
    const uint8_t* p = first->payload.data();
    // Reads float number i of the record. The highest index used is 12, which ends at byte 52, the
    // size checked above.
    auto f = [p](int i) { return zem::ReadF32(p + 4 * i); };
    const float l = CBoneCollider::s_lengthScale;
    m_keepRotation = f(0) != 0.0f;
    m_pullToPose = f(1) != 0.0f;
    m_keepScale = f(2) != 0.0f;
    m_straightRoot = f(3);
    m_straightPerJoint = f(4);
    m_followRoot = f(5);
    m_followPerJoint = f(6);
    m_pullStrength = f(7);
    m_dampingRate = f(8) != 0.0f ? 1.0f / f(8) : 0.0f;
    m_wind = f(9);
    m_lengthStiffness = f(10);
    // Gravity and the radius are lengths and take the content scale; the other parameters are
    // ratios, rates or flags and are used as read.
    m_gravity = f(11) * l;
    m_collisionRadius = f(12) * l;
    m_poseRamp = 1.0f;
    return ok;
}

// Makes one pass from the pinned first joint down the chain, so a joint sees its predecessor as
// already moved in this step. The bones must hold the animated pose on entry, because targets and
// rest directions are read from them before WriteBack overwrites them.
void CHairChain::Step(const Eigen::Matrix4f& rootInverse, float dt)
{
    if (m_failed) {
        return;
    }
    UpdateBoneColliders(m_colliders);
    m_joints[0].position = TranslationOf(*m_joints[0].bone);
    m_poseRamp += (1.0f - m_poseRamp) * std::min(1.0f, 5.0f * dt);
    const float pull = m_poseRamp * m_pullStrength;
    // The step counted in thirtieths of a second and capped at one: a dt of 1/60 gives 0.5, and a
    // dt of 0.1 still gives 1, which bounds the motion after a long frame.
    const float m = std::min(1.0f, 30.0f * dt);
    float follow = m_followRoot;
    float straight = m_straightRoot;
    const float floorY = m_root->m_world(1, 3) + m_collisionRadius;
    for (std::size_t i = 1; i < m_joints.size(); ++i) {
        HairJoint& p = m_joints[i - 1];
        HairJoint& r = m_joints[i];
        const Vec3 start = r.position;
        const Vec3 bonePos = TranslationOf(*r.bone);
        const Vec3 parentBonePos = TranslationOf(*p.bone);
        // Straightening grows before it is used and `follow` after it, so with 0.2 at the root and
        // 0.1 per joint the first moving joint gets 0.3 of the former but 0.2 of the latter.
        straight = geom::Clamp01(straight + m_straightPerJoint);

        // The animated offset from the parent bone, hung on the parent's simulated position, so
        // the target sways with the chain.
        const Vec3 target = bonePos + (p.position - parentBonePos);
        r.position += m * ((target - r.position) * follow + r.velocity);
        r.velocity *= 1.0f - geom::Clamp01(m_dampingRate * 30.0f * dt);

        Vec3 d = r.position - p.position;
        const float len = d.norm();
        Vec3Normalize(d);
        const Vec3 rest = HairNormalised(bonePos - parentBonePos);
        if (straight > 0.0f) {
            // The cosine mapped to 0..1, where 0.5 is a right angle. With g = 0.5 and straight =
            // 0.75 the slerp goes (0.75 - 0.5) / (1 - 0.5) = half of the way. As g < straight <=
            // 1, the divisor stays above zero.
            const float g = (d.dot(rest) + 1.0f) * 0.5f;
            if (g < straight) {
                Vec3Slerp(d, Vec3(d), rest, (straight - g) / (1.0f - g));
            }
        }
        // A stiffness of 0 keeps the stretched length and 1 restores the rest length: length 1.5,
        // rest 1 and stiffness 0.5 give 1.25.
        r.position = p.position + d * (len + (r.restLength - len) * m_lengthStiffness);
        r.collided = false;

        for (const auto& c : m_colliders) {
            Vec3 push;
            if (c->ResolveSegment(geom::Segment(p.position, r.position - p.position), m_collisionRadius, push)) {
                r.collided = true;
                // Both ends take the same push, which keeps the link's length and direction, and
                // the next collider tests the moved link. A push on the first joint lasts until
                // WriteBack pins it again.
                p.position += push;
                r.position += push;
            }
        }
        const bool floor = r.position.y() < floorY;
        if (floor) {
            r.position.y() = floorY;
        }
        if (m_pullToPose) {
            // Either a spring toward the animated bone, or a share of the distance covered in this
            // step, which carries the motion on.
            r.velocity += (bonePos - r.position) * (m * pull);
        } else {
            r.velocity += (r.position - start) * (m * pull);
        }
        if (floor || r.collided) {
            // Contact eases the ramp toward 0.4, and the start of Step eases it back toward 1.
            // `pull` was computed before the loop, so the weaker pull shows from the next step.
            m_poseRamp += (0.4f - m_poseRamp) * std::min(1.0f, 6.0f * dt);
        }
        r.velocity.y() -= m * m_gravity;
        follow = geom::Clamp01(follow + m_followPerJoint);
    }
    WriteBack(rootInverse);
}

void CHairChain::Place(geom::Transform& bone, const Eigen::Matrix4f* rotation, const Vec3& position) const
{
    Eigen::Matrix4f& w = bone.m_world;
    if (rotation && !m_keepRotation) {
        for (int c = 0; c < 3; ++c) {
            // Keeping the scale keeps each column's length.
            const float length = m_keepScale ? w.block<3, 1>(0, c).norm() : 1.0f;
            w.col(c) = rotation->col(c) * length;
        }
        // Clears the old translation and restores the bottom row to that of an affine matrix; the
        // position is filled in below.
        w.col(3) = Eigen::Vector4f(0.0f, 0.0f, 0.0f, 1.0f);
    }
    w.block<3, 1>(0, 3) = position;
}

void CHairChain::WriteBack([[maybe_unused]] const Eigen::Matrix4f& rootInverse)
{
    if (m_joints.empty()) {
        return;
    }
    // Undoes what colliders pushed onto the first joint, so the chain stays attached to its bone.
    m_joints[0].position = TranslationOf(*m_joints[0].bone);
    Eigen::Matrix4f rotation;
    bool turned = false;
    for (std::size_t i = 0; i + 1 < m_joints.size(); ++i) {
        HairJoint& joint = m_joints[i];
        const Vec3 d = HairNormalised(m_joints[i + 1].position - joint.position);
        // Coincident joints give a zero direction; the bone then keeps its rotation and takes just
        // the position.
        turned = RotationAlong(d, joint.bone->m_world, rotation);
        Place(*joint.bone, turned ? &rotation : nullptr, joint.position);
    }
    HairJoint& last = m_joints.back();
    // The last bone has no next joint to aim at and reuses the rotation of the one before it. In a
    // chain of one joint `turned` is still false, so its rotation is left alone.
    Place(*last.bone, turned ? &rotation : nullptr, last.position);
    last.bone->UpdateTreeFromParent(false);
}

// Takes the bones as they stand now for the new state, so they should hold the wanted pose before
// the call.
void CHairChain::Reset()
{
    for (HairJoint& joint : m_joints) {
        joint.position = TranslationOf(*joint.bone);
        joint.velocity.setZero();
        InvertMatrix44(joint.bone->m_world, joint.restInverse);
    }
}

void CHairChain::SetWind(const Vec3& v)
{
    // Starts at 1 because the first joint is pinned to its bone and its velocity is not read by
    // Step.
    for (std::size_t i = 1; i < m_joints.size(); ++i) {
        m_joints[i].velocity = 3.0f * v * m_wind;
    }
}

void CHairChain::AddWind(const Vec3& v)
{
    for (std::size_t i = 1; i < m_joints.size(); ++i) {
        m_joints[i].velocity += 3.0f * v * m_wind;
    }
}

void CHairChain::Displace(const Vec3& v)
{
    for (std::size_t i = 1; i < m_joints.size(); ++i) {
        m_joints[i].position += v;
    }
}

void CHairChain::Scale(float factor)
{
    m_gravity *= factor;
    m_collisionRadius *= factor;
    for (const auto& c : m_colliders) {
        c->Scale(factor);
    }
}

void CHairChain::DebugDraw(CContext& context, CPrimitiveRender& renderer, const geom::Camera& camera,
                           uint32_t flags)
{
    if (flags & 1) {
        for (std::size_t i = 1; i < m_joints.size(); ++i) {
            // A link is coloured by its far joint, where Step records the hit.
            const Color4f& colour = m_joints[i].collided ? kCollidedColour : kJointColour;
            renderer.FrameLines().AddLine(m_joints[i - 1].position, m_joints[i].position, colour, colour);
        }
    }
    if (flags & 2) {
        for (const auto& c : m_colliders) {
            c->DebugDraw(context, renderer, camera);
        }
    }
}

void LoadHairChains(geom::Transform* root, std::vector<std::unique_ptr<CHairChain>>& chains, const uint8_t* image,
                    std::size_t size, geom::Transform* colliderRoot)
{
    if (!image) {
        return;
    }
    const zem::ChunkSequence top(dynamics::AfterModelHeader(zem::Bytes(image, size)));
    const auto first = top.begin();
    if (first == top.end()) {
        return;
    }
    for (const zem::Chunk& c : zem::Children(*first)) {
        if (c.tag != kTagHair) {
            continue;
        }
        auto chain = std::make_unique<CHairChain>(root, dynamics::WholeChunk(c), colliderRoot);
        if (!chain->Failed()) {
            chains.push_back(std::move(chain));
        }
    }
}

void StepHairChains(const std::vector<std::unique_ptr<CHairChain>>& chains, float dt)
{
    if (chains.empty() || !chains.front()->m_root) {
        return;
    }
    Eigen::Matrix4f rootInverse;
    // Inverted once for the whole list, on the assumption that the chains share a root.
    InvertMatrix44(chains.front()->m_root->m_world, rootInverse);
    for (const auto& chain : chains) {
        chain->Step(rootInverse, dt);
    }
}

} // namespace pel
