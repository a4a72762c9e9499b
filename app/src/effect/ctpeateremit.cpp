// Emission of child instances and the motion of one instance.
#include <Eigen/Geometry>
#include <algorithm>
#include <climits>
#include <cmath>

#include "effect/ceffectmng.h"
#include "effect/ceffectresource.h"
#include "effect/ctpeater.h"

namespace {

using Mat3 = Eigen::Matrix3f;
using Vec3 = Eigen::Vector3f;

// Creates child instances from an instance's emitters and moves an instance by its velocity, speed
// and forces. EmitChildren works out how many frames of an emitter's window are due, feeds the
// accumulator once per frame and calls SpawnChildren for each whole unit; a new child is advanced
// at once, one level deeper. Integrate lets ApplyForces bend the directions first, then steps
// world and frame motion side by side. Emitters and forces read their driven parameters through
// EvaluateNode, and the manager's m_stopped flag ends the emission loops.
constexpr float kDegToRad = 0.01745329f;
constexpr float kFullTurn = 6.2831855f;
// Ten degrees a unit: a spin of strength s turns by s degrees a frame.
constexpr float kSpinScale = 0.17453292f;
// The smallest step above 2^-23: a spawn's first advance.
constexpr float kSpawnStep = 1.192093e-07f;
// Just above 1: a batch uses up the accumulator's whole part.
constexpr float kBatchCost = 1.0000001f;
// An emitter without end frame spawns until this frame.
constexpr int64_t kNoEnd = 0x7F000000;
// A rate of 1e30 never brings the accumulator below 1 and a clock moved
// far ahead asks for billions of frames: one emission step stops here.
constexpr int32_t kMaxEmitterLoops = 4096;
constexpr int32_t kMaxEmitterBatches = 4096;
constexpr float kBelowOne = 0.99999994f;

// The proper rotation nearest to `m`, through the singular values.
Mat3 RotationPart(const Mat3& m)
{
    Eigen::Affine3f t = Eigen::Affine3f::Identity();
    t.linear() = m;
    return t.rotation();
}

Vec3 Unit(const Vec3& v)
{
    const float n = v.norm();
    return n > 0.0f ? Vec3(v / n) : v;
}

Eigen::Vector2f Turned(float u, float v, float angle) { return RotatePair(Eigen::Vector2f(u, v), angle); }

} // namespace

namespace pel {

void CTPeater::EmitChildren(int32_t depth)
{
    const int32_t childDepth = depth + 1;
    const int64_t effectCount = manager != nullptr ? static_cast<int64_t>(manager->GetEffects().size()) : 0;
    const int32_t own = resource != nullptr ? resource->GetIndex() : -1;
    for (const std::unique_ptr<CEffectEmitter>& state : emitters) {
        if (manager == nullptr || manager->m_stopped) break;
        CEffectEmitter& e = *state;
        // 1: the parameters, constants only at the start.
        bool applied = time <= 0.0f;
        if (e.node != nullptr) {
            for (const CEffectParameter& p : e.node->GetParameters()) {
                if (p.sourceId != 0) {
                    e.SetChannel(p.channel, EvaluateNode(p.sourceId));
                    applied = true;
                } else if (time <= 0.0f) {
                    e.SetChannel(p.channel, p.value);
                }
            }
        }
        if (applied) e.RebuildMatrix();
        // 2: never the instance's own effect; a negative index names none.
        const int32_t k = e.childEffect;
        if (k == own || k < 0 || k >= effectCount) continue;
        // 3-5: the window in whole frames of the instance's clock.
        const int32_t now = ChannelToInt(time);
        // Time mode 1 stretches the window with the instance: factor 2 turns frames 10 to 30 into
        // 20 to 60.
        const float scale = e.timeMode == 1 ? timeFactor : 1.0f;
        const int32_t sf = ChannelToInt(e.startFrame * scale);
        const int32_t ef = ChannelToInt(e.endFrame * scale);
        int64_t due = 0;
        bool fresh = now != e.lastFrame;
        if (fresh) {
            e.lastFrame = now;
            const int64_t end = ef < 0 ? kNoEnd : int64_t{ef};
            // Frames of the window reached so far, both ends included: start 10, end 20 and clock
            // 12 give 3, and from clock 20 on it stays 11. The 64-bit sum keeps the extra 1 from
            // overflowing.
            due = std::min(end, int64_t{now}) - std::max<int64_t>(sf, 0) + 1;
        }
        if (emitNow && sf == -1 && ef == -1) {
            // A commanded emission reopens an emitter whose bounds are both -1: the count restarts
            // and one frame is due, even if this frame was already served.
            e.spawnedCount = 0;
            due = 1;
            fresh = true;
        }
        // 6: catch up with the frames this advance passed.
        if (e.countPerSpawn < 1 || !fresh || !(emitNow || sf < 0 || now >= sf)) continue;
        int32_t loops = 0;
        int32_t batches = 0;
        while (e.spawnedCount < due && loops < kMaxEmitterLoops && batches < kMaxEmitterBatches) {
            ++loops;
            e.accumulator += e.rate;
            // Counts frames fed to the accumulator, not children, because due is a number of
            // frames as well.
            e.spawnedCount += 1;
            // A command yields exactly one batch for the frame, whatever the rate.
            if (emitNow) e.accumulator = 1.0f;
            if (!(e.accumulator >= 1.0f)) continue;
            const EffectAffine& frame = e.inFrameMatrix ? frameMatrix : worldMatrix;
            EffectAffine spawn;
            spawn.leftCols<3>() = e.localMatrix.topLeftCorner<3, 3>() * RotationPart(frame.leftCols<3>());
            spawn.col(3).setZero();
            // From 0 with rate 2.5 this runs two batches and leaves just under 0.5 for the next
            // frame.
            while (e.accumulator >= 1.0f && batches < kMaxEmitterBatches && !manager->m_stopped) {
                SpawnChildren(e, spawn, childDepth);
                ++batches;
            }
            if (manager->m_stopped) break;
        }
        if (loops == kMaxEmitterLoops || batches == kMaxEmitterBatches) {
            // When a cap stops the loop, the missed frames are dropped: with 10000 due and 4096
            // done the count jumps to 10000, so the next step does not resume the backlog. The
            // lower clamp bound keeps the count from going back.
            e.spawnedCount = static_cast<int32_t>(std::clamp<int64_t>(due, e.spawnedCount, INT32_MAX));
            if (!(e.accumulator < 1.0f)) e.accumulator = kBelowOne;
        }
    }
    emitNow = 0;
}

void CTPeater::SpawnChildren(CEffectEmitter& e, const EffectAffine& m, int32_t childDepth)
{
    const Vec3 saved = position;
    // CreateChildEffect takes this instance as the parent, so position is moved by the emitter's
    // translation during the batch and put back at the end.
    position += Eigen::Map<const Vec3>(e.translation);
    const int32_t index = emitNow && emitOverride >= 0 ? emitOverride : e.childEffect;
    const bool inFrame = e.inFrameMatrix;
    const float a = e.shape[0], b = e.shape[1], c = e.shape[2], d = e.shape[3];
    const float r0 = std::min(a, b);
    // Equal to max(b - a, 0): a 2 and b 5 give radii from 2 to 5, while a 5 and b 2 give the fixed
    // radius 2.
    const float span = b - r0;
    const Mat3 rotation = RotationPart(m.leftCols<3>());
    const int32_t count = e.countPerSpawn;
    const Vec3 aim = Unit(rotation.row(2).transpose());

    // Places a child along unit-free `p` at distance `r`.
    const auto place = [&](CTPeater& child, const Vec3& p, float r) {
        child.frameDirection = Unit(p);
        child.direction = child.frameDirection;
        // Taken before the shift below, so origin is the centre the child is thrown out from.
        child.origin = child.position;
        if (!inFrame) {
            child.position += p * r;
        } else {
            child.framePosition += p * r;
        }
    };
    const auto arc = [&](CTPeater& child, float alpha) {
        // The square root favours larger radii in step with their circumference, so with r0 at 0 a
        // disc fills evenly. With a span of 3, a draw of 2.25 out of 9 adds 1.5.
        const float r = r0 + std::sqrt(RandomFloat(span * span));
        const Vec3 p = rotation * AnglePoint(alpha * kDegToRad);
        if (rotationMode == 2) (inFrame ? child.frameRotation : child.rotation).z() = -alpha;
        place(child, p, r);
    };

    // An unknown shape creates nothing but still pays for its batch below, so the caller's loop
    // moves on.
    const bool known = e.spawnShape >= 0 && e.spawnShape <= 3;
    for (int32_t i = 0; known && i < count; ++i) {
        CTPeater* child = CEffectMng::CreateChildEffect(manager, index, this);
        // No such effect, or the manager is full: the batch ends.
        if (child == nullptr) break;
        switch (e.spawnShape) {
        case 0:
            if (!inFrame) {
                child->direction = aim;
            } else {
                child->frameDirection = aim;
            }
            child->origin = child->position;
            break;
        case 1: {
            const float theta = RandomFloat(c) + d;
            const float r = r0 + std::sqrt(RandomFloat(span * span));
            const float phi = RandomFloat(kFullTurn);
            EffectAffine turn = EffectAffine::Zero();
            turn.leftCols<3>() = Eigen::AngleAxisf(phi, Vec3::UnitY()).toRotationMatrix();
            const Vec3 u = CirclePointTransformed(theta, turn);
            place(*child, m.leftCols<3>() * u, r);
            break;
        }
        // Simplifies to d + c / 2 minus the draw: c 90 and d 0 spread the children from 45 down to
        // -45 degrees.
        case 2: arc(*child, 180.0f - RandomFloat(c) + d - (360.0f - c) * 0.5f); break;
        default: {
            const float n = static_cast<float>(count);
            // Children sit at the middle of equal slices: c 360, d 0 and four children give 135,
            // 45, -45 and -135 degrees, so on a full circle the first and last do not coincide.
            arc(*child, 180.0f - static_cast<float>(i) * c / n - 0.5f * c / n + d - (360.0f - c) * 0.5f);
            break;
        }
        }
        child->emitterNodeId = e.node != nullptr ? static_cast<int32_t>(e.node->GetId()) : 0;
        child->drawKeyBias = e.childTimeOffset + drawKeyBias;
        child->Advance(kSpawnStep, childDepth);
        child->BindRasterizerState();
        child->BindRenderState();
        if (manager->m_stopped) break;
    }
    position = saved;
    // Paid once per batch even when it was cut short; otherwise the caller's inner loop would end
    // only at its cap.
    e.accumulator -= kBatchCost;
}

void CTPeater::Integrate()
{
    const float dt = stepTime;
    if (!forces.empty()) ApplyForces();
    // Velocity is updated before position and counts in hundredths: from rest, acceleration 10 and
    // step 2 give velocity 20 and a move of 0.4. The speed terms below are not scaled down.
    velocity += dt * acceleration;
    frameVelocity += dt * frameAcceleration;
    position += dt * velocity * 0.01f;
    framePosition += dt * frameVelocity * 0.01f;
    if (speed != 0.0f) position += speed * direction * dt;
    if (frameSpeed != 0.0f) framePosition += frameSpeed * frameDirection * dt;
    // A zero step would divide by zero below; the last measured direction and speed stay.
    if (dt == 0.0f) return;
    const Vec3 m = position - prevPosition;
    const float l = m.norm();
    moveDirection = l != 0.0f ? Vec3(m / l) : direction;
    measuredSpeed = l / dt;
    const Vec3 m2 = framePosition - prevFramePosition;
    const float l2 = m2.norm();
    frameMoveDirection = l2 != 0.0f ? Vec3(m2 / l2) : Vec3::Zero();
    frameMeasuredSpeed = l2 / dt;
}

void CTPeater::ApplyForces()
{
    // A step above one frame pulls no harder than one frame: step 0.5 gives 0.05, step 3 gives
    // 0.1.
    const float f = std::min(0.1f, 0.1f * stepTime);
    for (const std::unique_ptr<CEffectForce>& state : forces) {
        CEffectForce& force = *state;
        if (force.node != nullptr) {
            for (const CEffectParameter& p : force.node->GetParameters()) {
                if (p.sourceId != 0) {
                    force.SetChannel(p.channel, EvaluateNode(p.sourceId));
                } else if (time <= 0.0f) {
                    force.SetChannel(p.channel, p.value);
                }
            }
        }
        const float s = force.strength;
        if (s == 0.0f) continue;
        const float b = s * f;
        Vec3& dir = force.inFrameMatrix ? frameDirection : direction;
        const Vec3& at = force.inFrameMatrix ? framePosition : position;
        const Vec3& from = force.inFrameMatrix ? frameOrigin : origin;
        const Eigen::Map<const Vec3> v(force.vector);
        const Eigen::Map<const Vec3> v2(force.vector2);
        switch (force.kind) {
        case 0: dir += (v2 - dir) * b; break;
        case 1: {
            const Vec3 w = Unit(from + v - at);
            const Eigen::Vector2f xy = Turned(w.x(), w.y(), v2.x() * kDegToRad);
            const float t = std::clamp(b, 0.0f, 1.0f);
            dir += (Vec3(xy.x(), xy.y(), w.z()) - dir) * t;
            break;
        }
        case 2: {
            const float turn = b * kSpinScale;
            if (turn * v2.x() != 0.0f) {
                const Eigen::Vector2f p = Turned(dir.y(), dir.z(), turn * v2.x());
                dir.y() = p.x();
                dir.z() = p.y();
            }
            if (turn * v2.y() != 0.0f) {
                const Eigen::Vector2f p = Turned(dir.x(), dir.z(), turn * v2.y());
                dir.x() = p.x();
                dir.z() = p.y();
            }
            if (turn * v2.z() != 0.0f) {
                const Eigen::Vector2f p = Turned(dir.x(), dir.y(), turn * v2.z());
                dir.x() = p.x();
                dir.y() = p.y();
            }
            break;
        }
        case 3: case 4: {
            const float k = 100.0f / v.z();
            // Kind 4 takes the parent's seed, so siblings share one noise field; kind 3, or an
            // instance without a parent, uses the force's own word.
            const uint32_t seed = force.kind == 4 && parent != nullptr ? parent->randomSeed : force.randomWord;
            const Vec3 n(ValueNoise(at, k, 0, seed), ValueNoise(at, k, 1, seed), ValueNoise(at, k, 2, seed));
            dir = Unit(dir + n.cwiseProduct(Vec3(v2)) * s * f);
            break;
        }
        default: break;
        }
    }
}

} // namespace pel
