// Bone bounce: one bone lagging behind its animated position as a damped particle.
#include <algorithm>
#include <cmath>

#include "geom/dynamics/chunkbytes.h"
#include "geom/dynamics/hairchain.h"
#include "geom/primitive/meshes/cprimitiverender.h"
#include "render/camera/camera.h"
#include "render/model/transform.h"

namespace pel {

namespace {

using geom::Vec3;

// Lets a bone trail its animated position as a particle that is pulled back, kept within a
// distance and pushed out of colliders. Loading finds the bounce chunks in a model image and
// builds an object from each, which looks up its bone by name. Step takes the target from the
// bone's world matrix and writes the result into that same matrix, so the animated pose has to be
// written again before the next step.
constexpr uint32_t kTagBounce = zem::MakeTag("BSIM");

} // namespace

// The first child is taken as the parameter record whatever its tag; the others may come in any
// order, and the last bone name wins. Colliders that cannot be built are left out.
CBoneBounce::CBoneBounce(geom::Transform* root, std::span<const uint8_t> chunk) : m_root(root)
{
    const auto payload = dynamics::PayloadOf(chunk);
    if (!payload) {
        return;
    }
    const zem::ChunkSequence children(*payload);
    auto it = children.begin();
    // Without its parameter record the bounce stays unbound.
    if (it == children.end() || it->payload.size() < kParamBytes) {
        return;
    }
    const uint8_t* params = it->payload.data();
    std::string_view bone;
    for (++it; it != children.end(); ++it) {
        if (it->tag == dynamics::kTagString) {
            m_name = std::string(zem::ReadString(it->payload));
        } else if (it->tag == zem::kTagName) {
            bone = zem::ReadString(it->payload);
        } else if (it->tag == dynamics::kTagCollider) {
            const auto whole = dynamics::WholeChunk(*it);
            if (auto collider = CreateSpringColliderFromChunk(root, whole.data(), whole.size())) {
                m_colliders.push_back(std::move(collider));
            }
        }
    }
    Bind(root, bone);
    // The factor 30 makes the stored number a fraction per thirtieth of a second: 0.2 becomes 6,
    // which closes 0.2 of the gap at dt = 1/30 and 0.1 at dt = 1/60.
    m_stiffness = zem::ReadF32(params) * 30.0f;
    m_damping = zem::ReadF32(params + 4) * 30.0f;
    m_gravity = zem::ReadF32(params + 8);
    m_frictionTime = zem::ReadF32(params + 12);
    m_maxDistance = zem::ReadF32(params + 16);
}

// Starts the particle at rest on the bone. An empty or unknown name leaves m_bone null, which
// turns Step and Reset into no-ops.
void CBoneBounce::Bind(geom::Transform* root, std::string_view name)
{
    m_bone = name.empty() ? nullptr : geom::FindNodeByName(root, name);
    if (!m_bone) {
        return;
    }
    m_position = m_bone->m_world.col(3).head<3>();
    m_velocity.setZero();
    m_contactTimer = 0;
    m_gravityRamp = 0.0f;
}

void CBoneBounce::Step(float dt)
{
    if (!m_bone) {
        return;
    }
    UpdateBoneColliders(m_colliders);
    if (m_contactTimer > 0) {
        --m_contactTimer;
    }
    const Vec3 old = m_position;
    // A larger m_damping carries over more of the motion. At dt = 1/60 and m_damping = 15 the
    // factor is about 0.39; the cap at 1 keeps a long step from overshooting.
    const float k = std::min(1.0f, dt * std::pow(dt, 0.18f) * 3.3f * m_damping);
    m_position += k * m_velocity;

    const Vec3 b = m_bone->m_world.col(3).head<3>();
    const Vec3 off = m_position - b;
    const float distance = off.norm();
    if (distance > m_maxDistance && distance > 0.0f) {
        m_position = b + off * (m_maxDistance / distance);
    }
    m_position += std::min(1.0f, dt * m_stiffness) * (b - m_position);

    Vec3 pushes = Vec3::Zero();
    for (const auto& c : m_colliders) {
        Vec3 push;
        // Each collider tests the same position and the pushes are added afterwards, so the order
        // of colliders has no effect on which ones hit.
        if (c->ResolvePoint(m_position, m_maxDistance, push)) {
            m_contactTimer = 5;
            pushes += push;
        }
    }
    m_position += pushes;

    m_velocity += m_position - old;
    // The timer keeps the higher rate for the step of contact and the four after it. At dt = 1/60
    // with a friction time of 2, contact removes half of the velocity and free motion a sixth.
    const float rate = m_contactTimer > 0 ? 60.0f : 20.0f;
    // A zero friction time stops the bounce outright, even in a zero step.
    m_velocity *= 1.0f - (m_frictionTime != 0.0f ? geom::Clamp01(dt * rate / m_frictionTime) : 1.0f);
    m_velocity.y() -= dt * dt * m_gravity * m_gravityRamp;

    m_bone->m_world.block<3, 1>(0, 3) = m_position;
    m_bone->UpdateTreeFromParent(false);
    // Gravity fades in over about 20 steps after a bind or reset, counted in steps and not in
    // seconds.
    if (m_gravityRamp <= 1.0f) {
        m_gravityRamp += 0.05f;
    }
}

void CBoneBounce::Reset()
{
    if (!m_bone) {
        return;
    }
    m_position = m_bone->m_world.col(3).head<3>();
    m_velocity.setZero();
    m_gravityRamp = 0.0f;
}

void CBoneBounce::DebugDraw(CContext& context, CPrimitiveRender& renderer, const geom::Camera& camera,
                            uint32_t flags)
{
    Eigen::Matrix4f w = Eigen::Matrix4f::Identity();
    w.topLeftCorner<3, 3>() *= m_maxDistance;
    w.block<3, 1>(0, 3) = m_position;
    ShapeDrawParams params;
    params.matrix = camera.m_viewProjection * w;
    const float contact[4] = {0.0f, 1.0f, 1.0f, 0.3f};
    const float free[4] = {1.0f, 1.0f, 0.0f, 0.3f};
    std::copy_n(m_contactTimer != 0 ? contact : free, 4, params.color);
    renderer.Draw(context, 0, params, true);
    if (flags & 2) {
        for (const auto& c : m_colliders) {
            c->DebugDraw(context, renderer, camera);
        }
    }
}

// Appends to the list without clearing it. A bounce whose bone was not found is added too and does
// nothing when stepped.
void LoadBoneBounces(geom::Transform* root, std::vector<std::unique_ptr<CBoneBounce>>& bounces, const uint8_t* image,
                     std::size_t size)
{
    if (!image || size < 8) {
        return;
    }
    const zem::Bytes bytes(image, size);
    zem::Bytes region;
    if (zem::ReadU32(image) == zem::kTagLegacy) {
        const zem::ChunkSequence top(dynamics::AfterModelHeader(bytes));
        const auto first = top.begin();
        if (first == top.end()) {
            return;
        }
        region = first->payload;
    } else {
        region = dynamics::PayloadOf(bytes).value_or(zem::Bytes());
    }
    for (const zem::Chunk& c : zem::Children(region)) {
        if (c.tag == kTagBounce) {
            bounces.push_back(std::make_unique<CBoneBounce>(root, dynamics::WholeChunk(c)));
        }
    }
}

void StepBoneBounces(const std::vector<std::unique_ptr<CBoneBounce>>& bounces, float dt)
{
    for (const auto& b : bounces) {
        b->Step(dt);
    }
}

} // namespace pel
