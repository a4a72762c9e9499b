// The point-mass sphere the ball and thrown items fly on: gravity, ground probe and water.
#include "game/field/cball.h"

#include <algorithm>
#include <cmath>

#include "effect/ceffectmng.h"
#include "game/chara/ccharamng.h"
#include "game/chara/services/records.h"
#include "game/chara/cplayer.h"
#include "game/field/ctaskmaingame.h"
#include "render/camera/cuicamera.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"

namespace {

constexpr int kSeCategory = 1;

} // namespace

CBall::CBall() : CProbeBody(kGravity, kRestitution) {}

CBall::~CBall() = default;

// Puts the body at the translation column of `world`, at rest. The radius is half the box's scaled
// diagonal plus a margin, so the sphere encloses the box, and the floor on the half extents keeps
// a flat box from having zero thickness.
void CBall::Init(const Eigen::Matrix4f& world, const Eigen::Vector3f& boxMin, const Eigen::Vector3f& boxMax,
                 float scale)
{
    const Eigen::Vector3f half = ((boxMax - boxMin) * 0.5f * scale).cwiseMax(kMinHalfExtent);
    m_halfExtents = Vector(half.x(), half.y(), half.z(), 0.0f);
    m_position = Vector(world(0, 3), world(1, 3), world(2, 3), 0.0f);
    m_reference = Eigen::Vector3f(m_position.x(), m_position.y() - kReferenceDrop, m_position.z());
    m_previous = m_position;
    m_velocity = Vector::Zero();
    m_radius = half.norm() + kRadiusMargin;
    m_smallestHalfExtent = half.minCoeff();
    m_groundHeight = 0.0f;
    m_contacts = 0;
    m_gravity = kGravity;
    m_steps = 0;
    // With no probe, Step takes the body as touching and tests it against the ground height of 0
    // set above.
    SetProbe(nullptr);
    collided = false;
    m_hasPending = false;
    m_restitution = kRestitution;
}

void CBall::SetProbe(Probe probe)
{
    m_probe = probe;
    m_collider.SetShape(&m_ray);
}

void CBall::Step()
{
    if (!active) return;
    m_stepStart = m_position;
    // A probe may remove itself while it answers: each call reads it anew.
    const bool touching = m_probe == nullptr || m_probe(this, 1);
    if (touching) {
        if (m_probe != nullptr) {
            AimProbeRay(m_position.x(), m_position.y(), m_position.z(), kRayLift);
            if (m_probe(this, 0)) TakeProbeHit();
        }
        // Negative when the sphere's bottom lies below the ground, by that depth.
        const float d = m_position.y() - m_radius - m_groundHeight;
        if (d < 0.0f) {
            // Lifts by the depth times the restitution squared: at 0.5, a depth of 0.4 lifts 0.1,
            // and later steps work on the rest.
            m_position.y() -= m_restitution * d * m_restitution;
            ++m_contacts;
            // Below this speed only the position is corrected. Above it a fall turns upward and
            // all axes are halved: (2, -4, 0) becomes (1, 2, 0).
            if (m_velocity.cwiseAbs().maxCoeff() > kStillVelocity) {
                if (m_velocity.y() < 0.0f) m_velocity.y() = -m_velocity.y();
                m_velocity *= 0.5f;
            }
        }
    }
    m_previous = m_position;
    m_velocity.y() += m_gravity;
    m_position += m_velocity;
    // Applied after the move, so this step's displacement still uses the old velocity.
    if (m_hasPending) {
        SetVelocity(m_pending);
        m_hasPending = false;
    }
    ++m_steps;
}

void CBall::EnterWater()
{
    // The slowdown below multiplies velocity and gravity, so a second pass would compound it.
    if (m_inWater) return;
    m_inWater = true;
    pel::CTPeater* splash = nullptr;
    if (CPlayer* player = GetActivePlayer()) {
        // The colour's first three values; the splash stays opaque.
        Eigen::Vector4f colour = player->GetBaseColour();
        colour.w() = 1.0f;
        splash = player->SpawnEffectByName(kSplashEffect, m_position.head<3>(), Eigen::Vector3f::Zero(), colour, 1.0f);
    }
    CTaskMainGame* game = CTaskMainGame::GetInstance();
    if (splash != nullptr && game != nullptr) {
        const CEffectMng* home = GetCharaRecords()->GetCommonEffectMng();
        // The splash advances once per list entry, null entries included, so three entries step it
        // three times.
        for (CEffectMng* mng : game->GetEffectManagerList()) {
            // A splash that ended in an earlier advance is gone: its address
            // must not be stepped again.
            if (!IsLiveEffect(home, splash)) break;
            if (mng != nullptr) mng->m_camera = pel::currentUICamera;
            UpdateEffectTree(kSplashAdvance, splash);
        }
    }
    PlaySe(SE_SPLASH, kSeCategory, 0);
    m_reference = m_position.head<3>();
    m_velocity *= kWaterSlowdown;
    // The weaker gravity lasts into later steps; Init puts kGravity back.
    m_gravity *= kWaterSlowdown;
}
