/*
 * Runs one effect instance: builds it from a resource, writes values into its fields by channel
 * number, and moves it on with each Advance. An advance applies bindings, derives the UV rectangle
 * and colours, integrates the motion, and has Step turn the fields into the world matrix and draw
 * key. Emitters, the mask and the belt follow, and last the clock moves and may end or loop the
 * instance. Instances form a tree through their parent pointers: a child copies state when it is
 * built and afterwards takes its base position and world scale from the parent while advancing.
 */
#include "effect/ctpeater.h"

#include <Eigen/Geometry>
#include <Eigen/SVD>
#include <limits>

#include "effect/ceffectmng.h"
#include "effect/ctpeaterbelt.h"
#include "effect/ceffectresource.h"
#include "effect/ceffecttexture.h"
#include "geom/mathkit.h"
#include "render/camera/camera.h"

namespace {

using Mat3 = Eigen::Matrix3f;
using Vec3 = Eigen::Vector3f;

constexpr float kDegToRad = 0.01745329f;
// A frame motion this close to zero counts as none.
constexpr float kNoFrameMotion = 1e-5f;
// Added to the draw key when drawFirst is set, except in rotation mode 2.
constexpr float kDrawFirstLift = 5000.0f;

Mat3 Linear(const EffectAffine& m) { return m.leftCols<3>(); }

// The proper rotation nearest to `m`, through the singular values.
Mat3 RotationPart(const Mat3& m)
{
    Eigen::Affine3f t = Eigen::Affine3f::Identity();
    t.linear() = m;
    return t.rotation();
}

Mat3 EulerXYZ(const Vec3& a) { return Linear(EulerXYZToMatrix(a.x(), a.y(), a.z())); }

// Callers widen before they calculate. The largest product of two int32 values is 2^62, which
// int64 holds, so the clamp sees the exact result; INT32_MAX + 1 comes back as INT32_MAX.
int32_t Saturate(int64_t v)
{
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// Content chooses the mode from a 16-bit word: a mode the table lacks
// keeps the field.
float ApplyFloat(float field, float value, int32_t mode)
{
    switch (mode) {
    case 0: return value;
    case 1: return field + value;
    case 2: return field * value;
    default: return field;
    }
}

// In 64 bits and saturated: content can ask for any product.
int32_t ApplyInt(int32_t field, int32_t value, int32_t mode)
{
    switch (mode) {
    case 0: return value;
    case 1: return Saturate(int64_t{field} + value);
    case 2: return Saturate(int64_t{field} * value);
    default: return field;
    }
}

// Returns a reference so that a channel can change the part in place. Any index other than 0, 1 or
// 2 means alpha; SetChannel passes 0 to 3.
float& ColourPart(pel::CTPeater::Colour& c, int32_t i)
{
    switch (i) {
    case 0: return c.r;
    case 1: return c.g;
    case 2: return c.b;
    default: return c.a;
    }
}

pel::CTPeater::Colour FromHsv(const Eigen::Vector4f& hsv)
{
    Eigen::Vector4f rgb;
    HsvToRgb(rgb, hsv[0], hsv[1], hsv[2], hsv[3]);
    return {rgb[0], rgb[1], rgb[2], rgb[3]};
}

} // namespace

namespace pel {

// The order matters: defaults from the manager come first, the parent's values overwrite them, and
// only then are the starting positions recorded and the node states made. With a parent, the base
// position taken from `start` is replaced by the parent's.
CTPeater::CTPeater(const CEffectResource* effect, const EffectAffine* start, CTPeater* p)
{
    resource = effect;
    manager = effect != nullptr ? effect->GetManager() : nullptr;
    parent = p;
    if (start != nullptr) basePosition = start->col(3);
    if (manager != nullptr) {
        alphaExempt = manager->m_alphaExemptDefault;
        if (!manager->GetTextures().empty()) {
            texture = manager->GetTextures().front().get();
            sampler = texture->GetSampler();
        }
    }
    // Keeping the high half of the product turns a 32-bit draw r into r - 1, and 0 into 0, so the
    // seed never reaches 0xFFFFFFFF.
    randomSeed = static_cast<uint32_t>((uint64_t{Random()} * 0xFFFFFFFFu) >> 32);
    if (parent != nullptr) {
        CopyInherited(*parent);
        ++parent->liveChildren;
    }
    origin = position;
    frameOrigin = framePosition;
    prevPosition = position;
    prevFramePosition = framePosition;
    // Has to follow the choice of texture, which a mask receives, and precede the sizing of
    // nodeCache, which counts the emitters made here.
    CreateNodeStates();
    const std::size_t nodes = resource != nullptr ? resource->GetNodes().size() : 0;
    nodeCache.assign(emitters.size() + nodes, NodeCacheEntry{});
    firedCommands.assign(resource != nullptr ? resource->GetSchedule().size() : 0, false);
}

// The callback runs while the fields are still intact. A parent that is not null is written to
// last, so it must still be alive when its child is destroyed.
CTPeater::~CTPeater()
{
    if (awaitingStart) ForgetUnstartedEffect(this);
    if (destroyCallback != nullptr) destroyCallback(this, userWord);
    nodeCache.clear();
    if (parent != nullptr) --parent->liveChildren;
}

// Fields not listed here, such as the texture, model, rotation modes, drawable kind and life, keep
// the child's own values.
void CTPeater::CopyInherited(const CTPeater& from)
{
    drawKeyBias = from.drawKeyBias;
    position = from.position;
    framePosition = from.framePosition;
    basePosition = from.basePosition;
    scale = from.scale;
    frameScale = from.frameScale;
    worldScale = from.worldScale;
    rotation = from.rotation;
    frameRotation = from.frameRotation;
    pivot = from.pivot;
    acceleration = from.acceleration;
    frameAcceleration = from.frameAcceleration;
    velocity = from.velocity;
    frameVelocity = from.frameVelocity;
    speed = from.speed;
    frameSpeed = from.frameSpeed;
    colour = from.colour;
    colour2 = from.colour2;
    hsv = from.hsv;
    hsv2 = from.hsv2;
    useHsv = from.useHsv;
    useHsv2 = from.useHsv2;
    userValue = from.userValue;
    uvRect = from.uvRect;
    baseUvRect = from.baseUvRect;
    sheetColumns = from.sheetColumns;
    sheetRows = from.sheetRows;
    sheetFrame = from.sheetFrame;
    blendMode = from.blendMode;
    maskMode = from.maskMode;
    maskReference = from.maskReference;
    alphaReference = from.alphaReference;
    soft = from.soft;
    softParams = from.softParams;
    depthMode = from.depthMode;
    samplerOverride = from.samplerOverride;
    registers = from.registers;
    uvRotation = from.uvRotation;
    attachMatrix = from.attachMatrix;
    frameStep = from.frameStep;
    alphaExempt = from.alphaExempt;
    serial = from.serial;
    sceneModel = from.sceneModel;
    drawKeyOffset = from.drawKeyOffset;
    id = from.id;
    emitterNodeId = from.emitterNodeId;
}

// Emitters and forces keep the file order of their nodes. Each state is given a pointer into the
// resource's node list.
void CTPeater::CreateNodeStates()
{
    if (resource == nullptr) return;
    for (const CEffectNode& node : resource->GetNodes()) {
        switch (node.GetType()) {
        case CEffectNode::kEmitter: emitters.push_back(std::make_unique<CEffectEmitter>(&node)); break;
        case CEffectNode::kForce: forces.push_back(std::make_unique<CEffectForce>(&node)); break;
        case CEffectNode::kMask:
            // Only the first mask node counts; later ones are ignored.
            if (mask == nullptr) mask = std::make_unique<CEffectMask>(&node, texture);
            break;
        default: break;
        }
    }
}

// The walk starts at the instance itself, so an effect is in its own chain. Null is never found.
bool CTPeater::IsInChain(const CTPeater* effect) const
{
    for (const CTPeater* link = this; link != nullptr; link = link->parent) {
        if (link == effect) return true;
    }
    return false;
}

// The two factors are reciprocals: 50 frames give 0.5 and 2. Below 1 both are 0, which avoids a
// division by zero and covers the endless life of -1.
void CTPeater::SetLife(int32_t frames)
{
    life = frames;
    if (frames < 1) {
        timeFactor = 0.0f;
        timeFactorInverse = 0.0f;
    } else {
        timeFactorInverse = 100.0f / static_cast<float>(frames);
        timeFactor = static_cast<float>(frames) * 0.01f;
    }
}

// `mode` matters only for the fields that go through f or n. Fields assigned from v and the flags
// set by b are simply overwritten, whatever the mode. Unknown channels do nothing.
void CTPeater::SetChannel(int32_t channel, float value, int32_t mode)
{
    const auto f = [&](float& field) { field = ApplyFloat(field, value, mode); };
    const auto n = [&](int32_t& field) { field = ApplyInt(field, ChannelToInt(value), mode); };
    const auto b = [&](uint8_t& field) { field = value != 0.0f ? 1 : 0; };
    const int32_t v = ChannelToInt(value);
    switch (channel) {
    case 0: rotationMode = v; break;
    case 1: frameRotationMode = v; break;
    case 2: f(drawKeyBias); break;
    case 3: case 4: case 5: f(pivot[channel - 3]); break;
    case 6: case 7: case 8: f(position[channel - 6]); break;
    case 9: case 10: case 11: f(framePosition[channel - 9]); break;
    case 12: case 13: case 14: f(scale[channel - 12]); break;
    case 15: case 16: case 17: f(frameScale[channel - 15]); break;
    case 18: case 19: case 20: f(rotation[channel - 18]); break;
    case 21: case 22: case 23: f(frameRotation[channel - 21]); break;
    case 24: case 25: case 26: f(worldScale[channel - 24]); break;
    case 27: f(speed); break;
    case 28: case 29: case 30: f(acceleration[channel - 28]); break;
    case 31: f(frameSpeed); break;
    case 32: case 33: case 34: f(frameAcceleration[channel - 32]); break;
    case 35:
        drawableKind = v;
        // The belt is made once and kept, so switching the kind away and back does not make a
        // second one.
        if (drawableKind == 10 && belt == nullptr) MakeBelt();
        break;
    case 36: {
        const std::size_t count = manager != nullptr ? manager->GetTextures().size() : 0;
        if (v < 0 || static_cast<std::size_t>(v) >= count) {
            // An index outside the list clears the texture but leaves the sampler as it was.
            texture = nullptr;
        } else {
            texture = manager->GetTextures()[static_cast<std::size_t>(v)].get();
            sampler = texture->GetSampler();
        }
        break;
    }
    case 37: {
        // 1-based: 0 and below leave the instance without a model.
        const std::size_t count = manager != nullptr ? manager->m_models.size() : 0;
        // Subtracted in 64 bits, because the smallest int32 minus 1 would overflow.
        const int64_t index = int64_t{v} - 1;
        model = index >= 0 && static_cast<std::size_t>(index) < count
                    ? manager->m_models[static_cast<std::size_t>(index)].get()
                    : nullptr;
        break;
    }
    case 38: cullMode = v; break;
    case 39: n(userValue); break;
    // Channels 40 and 41 are the size and 42 and 43 the offset. They write the base rectangle
    // because UpdateUvFrame rebuilds uvRect from it.
    case 40: f(baseUvRect[2]); break;
    case 41: f(baseUvRect[3]); break;
    case 42: f(baseUvRect[0]); break;
    case 43: f(baseUvRect[1]); break;
    case 44: n(sheetColumns); break;
    case 45: n(sheetRows); break;
    case 46: n(sheetFrame); break;
    case 47: f(uvRotation); break;
    case 48: blendMode = v; break;
    case 49: maskMode = v; break;
    case 50: n(maskReference); break;
    case 51: f(alphaReference); break;
    case 52: b(drawFirst); break;
    case 53: depthMode = v; break;
    case 54: b(soft); break;
    case 55: case 56: case 57: case 58: f(softParams[channel - 55]); break;
    case 59: {
        // The kind table has four entries: values past 7 would read beyond it.
        if (v < 0 || v > 7) break;
        static constexpr int32_t kKinds[4] = {0, 0, 1, 2};
        samplerOverrideKind = kKinds[v / 2];
        samplerOverrideRepeat[0] = v == 1 || v == 3 || v == 7 ? 1 : 0;
        samplerOverrideRepeat[1] = v == 2 || v == 3 || v == 5 ? 1 : 0;
        samplerOverride = 1;
        break;
    }
    case 60: case 61: case 62: case 63: f(ColourPart(colour, channel - 60)); break;
    case 64: case 65: case 66: case 67: f(ColourPart(colour2, channel - 64)); break;
    case 68: b(useHsv); break;
    case 69: case 70: case 71: case 72: f(hsv[channel - 69]); break;
    case 73: b(useHsv2); break;
    case 74: case 75: case 76: case 77: f(hsv2[channel - 74]); break;
    case 78: SetLife(v); break;
    case 79: loopFrame = v; break;
    default: break;
    }
}

// Cells are counted along a row first. With 4 columns, 2 rows and a full base rectangle at the
// origin, frame 5 lies in column 1, row 1: offset (0.25, 0.5), size (0.25, 0.5).
void CTPeater::UpdateUvFrame()
{
    uvRect = baseUvRect;
    if (texture == nullptr) return;
    // Content sets the counts, also by multiplying: a count below 1 would
    // divide by zero (or trap on the smallest int mod -1), so it counts as 1.
    const int32_t columns = sheetColumns < 1 ? 1 : sheetColumns;
    const int32_t rows = sheetRows < 1 ? 1 : sheetRows;
    if (columns != 1) {
        const float step = 1.0f / static_cast<float>(columns);
        uvRect[0] = static_cast<float>(sheetFrame % columns) * step + baseUvRect[0];
        uvRect[2] = baseUvRect[2] * step;
    }
    if (rows != 1) {
        const float step = 1.0f / static_cast<float>(rows);
        uvRect[1] = static_cast<float>(sheetFrame / columns) * step + baseUvRect[1];
        uvRect[3] = baseUvRect[3] * step;
    }
}

void CTPeater::Advance(float dt, int32_t depth)
{
    if (finished) return;
    m_advanceVisitsLeft = kAdvanceNodeVisits;
    // Written as a negated test so that NaN becomes 0 along with negative steps.
    if (!(dt > 0.0f)) dt = 0.0f;
    // Any positive step counts as one whole frame here, while a zero step stays zero.
    if (frameStep && dt > 0.0f) dt = 1.0f;
    stepTime = dt;
    // A zero step leaves the previous positions alone, so they still describe the last real
    // movement.
    if (dt != 0.0f) {
        prevPosition = position;
        prevFramePosition = framePosition;
    }
    // True for one advance at most: looping back to frame 0 does not raise it again, because
    // m_constantsApplied stays set.
    m_applyConstants = time <= 0.0f && !m_constantsApplied;
    if (m_applyConstants) m_constantsApplied = true;
    ApplyBindings();
    m_advanceDepth = depth;
    // At time 0 commands run ahead of the UV and colour conversions and the motion, so the first
    // step already uses them. At later times the schedule runs after Integrate.
    if (time == 0.0f) RunSchedule(0.0f, false, true);
    UpdateUvFrame();
    if (useHsv) colour = FromHsv(hsv);
    if (useHsv2) colour2 = FromHsv(hsv2);
    Integrate();
    if (time > 0.0f) RunSchedule(time, false, false);
    if (followPosition != nullptr) basePosition = Eigen::Map<const Vec3>(followPosition);
    if (parent != nullptr) {
        // The parent's base wins over a followed position. It is read before Step, which builds it
        // into the world matrix.
        basePosition = parent->basePosition;
        worldScale = parent->worldScale;
    }
    Step();
    if (!emitters.empty()) {
        // Bounds how deep effects can nest through emitters. The return comes before the clock
        // moves, so the mask, the belt and the end of life are skipped too.
        if (depth > 8) {
            if (manager != nullptr) manager->m_stopped = 1;
            return;
        }
        EmitChildren(depth);
    }
    if (mask != nullptr) {
        ApplyMaskParameters();
        mask->UpdateUv();
    }
    if (belt != nullptr) belt->Update(dt);
    time += dt;
    if (life == -1) return;
    const float end = static_cast<float>(life < 0 ? 0 : life);
    // The last frame is included: with life 10 and steps of 1, times 0 to 10 are all processed and
    // the eleventh advance, reaching 11, ends or loops the instance.
    if (!(time >= end + 1.0f)) return;
    if (loopFrame == -1) {
        time = end;
        finished = 1;
        // Nothing in this method touches the instance after this call.
        if (killChainOnEnd) KillChain();
        return;
    }
    // Time lands exactly on the loop frame, and any fraction past the end is dropped. The schedule
    // and the emitters' counts must then be brought in line with the rewound clock.
    time = static_cast<float>(loopFrame);
    RearmSchedule(time);
    for (const std::unique_ptr<CEffectEmitter>& e : emitters) e->SyncCount(time, timeFactor);
}

// Combines a first rotation r1 with a second frame made of frame position, rotation, scale and
// pivot, then applies scale, position, attachment, world scale and base position in that order.
// Without a manager or camera, identity matrices stand in.
void CTPeater::Step()
{
    const Mat3 mb = manager != nullptr ? Mat3(manager->m_billboard.topLeftCorner<3, 3>()) : Mat3::Identity();
    const Mat3 mu = manager != nullptr ? Mat3(manager->m_uprightBillboard.topLeftCorner<3, 3>()) : Mat3::Identity();
    const geom::Camera* camera = manager != nullptr ? manager->m_camera : nullptr;
    const Eigen::Matrix4f view = camera != nullptr ? camera->m_view : Eigen::Matrix4f::Identity();

    // 1-2: the first rotation.
    const Vec3 a1 = rotation * kDegToRad;
    Mat3 r1;
    switch (rotationMode) {
    case 0: r1 = mb * EulerXYZ(a1); break;
    case 1:
        if (drawableKind < 9) {
            r1 = Linear(DirectionBasis(moveDirection, a1.x(), a1.y(), a1.z()));
        } else {
            r1 = EulerXYZ(a1) * LookRotationUp(moveDirection).topLeftCorner<3, 3>();
        }
        break;
    case 2: r1 = EulerXYZ(a1); break;
    case 3: case 4: case 5: case 6: case 7: case 8:
        r1 = Linear(EulerToMatrixByOrder(rotationMode, a1.x(), a1.y(), a1.z()));
        break;
    case 9: {
        // The sprite's plane turned to the motion as the screen shows it.
        Eigen::Vector2f d = (view.topLeftCorner<3, 3>() * moveDirection).head<2>();
        const float len = d.norm();
        // Motion straight along the view leaves d at zero; the test avoids dividing by that
        // length.
        if (len > 0.0f) d /= len;
        Mat3 s;
        s << d.y(), -d.x(), 0.0f, d.x(), d.y(), 0.0f, 0.0f, 0.0f, -1.0f;
        // For a unit d the matrix s has determinant -1, a mirroring: d = (0, 1) gives diag(1, 1,
        // -1). RotationPart turns the product into a proper rotation.
        r1 = RotationPart(mb * s * EulerXYZ(a1));
        break;
    }
    case 10: r1 = mu * EulerXYZ(a1); break;
    default: r1 = Linear(EulerToMatrixByOrder(3, a1.x(), a1.y(), a1.z())); break;
    }

    // 3-5: the second frame and the combined matrix.
    int32_t c = frameRotationMode;
    // A second frame in mode 0 faces the camera by itself and uses r1 only for its offset. For
    // these three rotation modes that would discard the orientation in r1, so plain Euler order 3
    // is used and r1 stays in the product.
    if (c == 0 && (rotationMode == 0 || rotationMode == 2 || rotationMode == 9)) c = 3;
    const Vec3 a2 = frameRotation * kDegToRad;
    const auto s2 = frameScale.asDiagonal();
    EffectAffine f = EffectAffine::Identity();
    EffectAffine x;
    if (drawableKind == 10) {
        // A belt has no pivot, frame position or frame scale.
        if (c == 0) {
            f.leftCols<3>() = mb * EulerXYZ(a2);
            x = f;
        } else {
            x.leftCols<3>() = r1;
            x.col(3).setZero();
        }
    } else if (c == 0 || c == 10) {
        const Mat3 rb = RotationPart((c == 0 ? mb : mu) * EulerXYZ(a2));
        f.leftCols<3>() = rb;
        // The offset is scaled here because the later scale step multiplies only the left three
        // columns. With a pivot of (1, 0, 0), no rotation or frame position and a scale of 2, it
        // is (-2, 0, 0).
        f.col(3) = r1 * (framePosition - rb * pivot).cwiseProduct(scale);
        x.leftCols<3>() = rb * s2;
        x.col(3) = f.col(3);
    } else {
        Mat3 rb;
        if (c == 1) {
            // Without noticeable frame motion there is no direction to align to, so the instance's
            // own motion direction is used.
            const bool still = (frameMoveDirection.array().abs() <= kNoFrameMotion).all();
            rb = Linear(DirectionBasis(still ? moveDirection : frameMoveDirection, a2.x(), a2.y(), a2.z()));
        } else {
            rb = Linear(EulerToMatrixByOrder(c, a2.x(), a2.y(), a2.z()));
        }
        f.leftCols<3>() = rb * s2;
        f.col(3) = (framePosition - rb * pivot).cwiseProduct(scale);
        x = r1 * f;
    }
    frameMatrix = f;

    // 6-9: scale, position, attachment, world scale, base position.
    EffectAffine& w = worldMatrix;
    w.leftCols<3>() = x.leftCols<3>() * scale.asDiagonal();
    w.col(3) = x.col(3) + position;
    if (attachMatrix != nullptr) {
        const EffectAffine& a = *attachMatrix;
        if (rotationMode >= 3 && rotationMode <= 8) {
            w.leftCols<3>() = Linear(a) * Linear(w);
        }
        // A billboard keeps facing the camera: only the point is carried.
        w.col(3) = Linear(a) * w.col(3) + a.col(3);
    }
    // Scales the translation as well, so it must come before the base position is added: position
    // 10, world scale 2 and base 100 give 120.
    w = worldScale.asDiagonal() * w;
    w.col(3) += basePosition;

    // 10: the draw key.
    if (rotationMode == 2) {
        // The depth is saved as the draw key before z is flattened to 0.
        drawKey = w(2, 3) + drawKeyOffset + drawKeyBias;
        w(2, 3) = 0.0f;
    } else {
        // The key is the view-space z of the final position, so it needs the base position already
        // added.
        drawKey = view.row(2).head<3>().dot(w.col(3)) + view(2, 3) + drawKeyBias + drawKeyOffset;
        if (drawFirst) drawKey += kDrawFirstLift;
    }
}

void CTPeater::KillChain() { KillEffect(nullptr, this); }

} // namespace pel
