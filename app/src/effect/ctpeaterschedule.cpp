// The schedule's register machine: operands, attributes and commands.
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "effect/ceffectmng.h"
#include "effect/ceffectresource.h"
#include "effect/ceffecttexture.h"
#include "effect/ctpeater.h"
#include "effect/ctpeaterbelt.h"
#include "effect/effectdraw.h"
#include "geom/mathkit.h"
#include "render/camera/camera.h"

namespace pel {

namespace {

using Vec4 = Eigen::Vector4f;
using Vec3 = Eigen::Vector3f;

// Runs the timed commands of an effect as a small register machine. RunSchedule walks the schedule
// in order, picks the commands whose frames match the clock and passes them to ExecuteCommand,
// which reads operands as literals, registers or attributes, computes a four-lane result and
// writes it back through WriteAttribute or WriteRegister. Reads pack the selected components
// together and writes unpack them, so both sides must treat masks alike. A comparison command that
// holds ends the run, and the fired flags keep one-shot commands from repeating until
// RearmSchedule clears them.
constexpr float kDegToRad = 0.01745329f;
// All exponent bits set means infinity or NaN, so no finite literal can be taken for a reference.
constexpr uint32_t kReferencePattern = 0xFFu << 23;
constexpr int32_t kLastAttribute = 62;
constexpr int32_t kRegisterCount = 8;

bool IsReference(uint32_t word) { return (word & kReferencePattern) == kReferencePattern; }
bool IsAttributeReference(uint32_t word) { return (word & 0x80000000u) != 0; }
int32_t ReferenceNumber(uint32_t word) { return static_cast<int32_t>(word & 0xFF); }
// Word 0xFFF8000A shows the whole layout: the sign bit set for an attribute, 0xF in bits 19 to 22
// for all four components, and 10 in the low byte for the colour.
uint32_t ReferenceMask(uint32_t word) { return (word >> 19) & 0xF; }

float ApplyMode(float target, float value, int32_t mode)
{
    switch (mode) {
    case 1: return target + value;
    case 2: return target - value;
    case 3: return target * value;
    case 5: return value;
    default: return target;
    }
}

// Integer fields take the mode in double precision, then saturate.
int32_t ApplyModeInt(int32_t target, float value, int32_t mode)
{
    // A double holds any int32 exactly, where a float would lose odd values above 16777216.
    double v = static_cast<double>(value);
    const double t = static_cast<double>(target);
    switch (mode) {
    case 1: v = t + v; break;
    case 2: v = t - v; break;
    case 3: v = t * v; break;
    case 5: break;
    default: return target;
    }
    // Converting NaN or an out-of-range double to int32 is undefined in C++, so these tests must
    // precede the cast.
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (v <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// The packed value lanes go, in order, to the components the mask selects;
// a component past `count` takes its lane and writes nothing.
void WriteMasked(float* const* targets, int32_t count, const Vec4& value, uint32_t mask, int32_t mode)
{
    // Mask 0b1010 with a value starting 5, 7 puts 5 in y and 7 in w.
    int32_t lane = 0;
    for (int32_t j = 0; j < 4; ++j) {
        if ((mask & (1u << j)) == 0) continue;
        if (j < count) *targets[j] = ApplyMode(*targets[j], value[lane], mode);
        ++lane;
    }
}

void WriteMasked(Vec3& v, const Vec4& value, uint32_t mask, int32_t mode)
{
    float* t[3] = {&v.x(), &v.y(), &v.z()};
    WriteMasked(t, 3, value, mask, mode);
}

void WriteMasked(Vec4& v, const Vec4& value, uint32_t mask, int32_t mode)
{
    float* t[4] = {&v[0], &v[1], &v[2], &v[3]};
    WriteMasked(t, 4, value, mask, mode);
}

void WriteMasked(CTPeater::Colour& c, const Vec4& value, uint32_t mask, int32_t mode)
{
    float* t[4] = {&c.r, &c.g, &c.b, &c.a};
    WriteMasked(t, 4, value, mask, mode);
}

// A scalar fills every lane, so whichever component a mask selects reads the same number.
Vec4 Bcast(float v) { return Vec4::Constant(v); }
Vec4 Of(const Vec3& v) { return Vec4(v.x(), v.y(), v.z(), 0.0f); }
Vec4 Of(const CTPeater::Colour& c) { return Vec4(c.r, c.g, c.b, c.a); }

int32_t TextureIndex(const CTPeater& e)
{
    if (e.texture == nullptr || e.manager == nullptr) return -1;
    const auto& textures = e.manager->GetTextures();
    for (std::size_t i = 0; i < textures.size(); ++i) {
        if (textures[i].get() == e.texture) return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t ModelIndex(const CTPeater& e)
{
    if (e.model == nullptr || e.manager == nullptr) return -1;
    const auto& models = e.manager->m_models;
    for (std::size_t i = 0; i < models.size(); ++i) {
        if (models[i].get() == e.model) return static_cast<int32_t>(i);
    }
    return -1;
}

// A point that does not exist reads as zero. For others the instance's position, its base position
// and, when attached, the translation of the attach matrix are subtracted.
Vec3 BeltPointRelative(const CTPeater& e, int32_t point)
{
    if (e.belt == nullptr || point >= e.belt->GetPointCount()) return Vec3::Zero();
    const auto& points = e.belt->GetPoints();
    if (point < 0 || static_cast<std::size_t>(point) >= points.size()) return Vec3::Zero();
    Vec3 p = points[static_cast<std::size_t>(point)] - e.position - e.basePosition;
    if (e.attachMatrix != nullptr) p -= e.attachMatrix->col(3);
    return p;
}

// -1 to -1 is the open range over every frame, not a one-shot.
bool IsOneShot(const CEffectCommand& c) { return c.GetFirstFrame() == c.GetLastFrame() && c.GetFirstFrame() != -1; }

} // namespace

// Returns how many lanes were packed into out: 0 when the operand is missing, and 1 for a literal
// although it fills all four. A reference writes only the selected lanes, so the rest of out keeps
// what the caller put there; the callers here therefore start from zero.
int32_t CTPeater::ReadOperand(const CEffectCommand& command, uint16_t number, Vec4& out) const
{
    if (number >= command.GetOperandCount()) return 0;
    const uint32_t word = command.GetOperand(number);
    if (!IsReference(word)) {
        out = Bcast(std::bit_cast<float>(word));
        return 1;
    }
    const int32_t n = ReferenceNumber(word);
    // A register number from 8 up reads as zero.
    Vec4 source = Vec4::Zero();
    if (IsAttributeReference(word)) {
        source = ReadAttribute(*this, n);
    } else if (n < kRegisterCount) {
        source = registers[static_cast<std::size_t>(n)];
    }
    const uint32_t mask = ReferenceMask(word);
    int32_t lane = 0;
    // Mask 0b0110 on (1, 2, 3, 4) yields 2 and 3 in the first two lanes and returns 2.
    for (int32_t j = 0; j < 4; ++j) {
        if ((mask & (1u << j)) != 0) out[lane++] = source[j];
    }
    return lane;
}

Vec4 CTPeater::ReadAttribute(const CTPeater& e, int32_t number)
{
    const auto i = [](int32_t v) { return Bcast(static_cast<float>(v)); };
    switch (number) {
    case 0: return i(e.rotationMode);
    case 1: return i(e.frameRotationMode);
    case 2: return Of(e.position);
    case 3: return Of(e.framePosition);
    case 4: return Of(e.scale);
    case 5: return Of(e.frameScale);
    case 6: return Of(e.rotation);
    case 7: return Of(e.frameRotation);
    case 8: return Bcast(e.speed);
    case 9: return Bcast(e.frameSpeed);
    case 10: return Of(e.colour);
    case 11: return Of(e.colour2);
    case 12: return e.hsv;
    case 13: return e.hsv2;
    case 14: return i(e.drawableKind);
    case 15: return i(TextureIndex(e));
    case 16: return i(e.userValue);
    case 17: return Vec4(e.baseUvRect[2], e.baseUvRect[3], 0.0f, 0.0f);
    case 18: return Vec4(e.baseUvRect[0], e.baseUvRect[1], 0.0f, 0.0f);
    case 19: return i(e.sheetColumns);
    case 20: return i(e.sheetRows);
    case 21: return i(e.sheetFrame);
    case 22: return i(e.blendMode);
    case 23: return i(e.maskMode);
    case 24: return i(e.maskReference);
    case 25: return Bcast(e.alphaReference);
    case 26: return Bcast(e.soft ? 1.0f : 0.0f);
    case 27: case 28: case 29: case 30: return Bcast(e.softParams[number - 27]);
    case 31: return Bcast(e.time);
    case 32: return i(e.life);
    case 33: return i(e.loopFrame);
    case 34: return Bcast(e.stepTime);
    case 35: return Of(effectdraw::EyeOf(effectdraw::CameraOf(e)));
    case 36: {
        const Eigen::Matrix4f& view = effectdraw::CameraOf(e).m_view;
        // The third row of the view matrix is the camera's Z axis in world space.
        return Vec4(view(2, 0), view(2, 1), view(2, 2), 0.0f);
    }
    case 37: return Bcast((Vec3(e.worldMatrix.col(3)) - effectdraw::EyeOf(effectdraw::CameraOf(e))).norm());
    case 38: return Bcast(e.drawKeyBias);
    case 39: return Of(e.basePosition);
    case 40: return Of(e.worldScale);
    case 41: return Of(e.pivot);
    case 42: return Of(e.direction);
    case 43: return Of(e.frameDirection);
    // Shifted by one, so 0 stands for no model from the manager's list.
    case 44: return i(ModelIndex(e) + 1);
    case 46: return Of(e.acceleration);
    case 47: return Of(e.velocity);
    case 48: return Of(e.frameAcceleration);
    case 49: return Of(e.frameVelocity);
    case 50: return Bcast(e.measuredSpeed);
    case 51: return Bcast(e.frameMeasuredSpeed);
    case 52: return Bcast(e.uvRotation);
    default:
        // Numbers 53 to 62 are belt points 0 to 9.
        if (number >= 53 && number <= kLastAttribute) return Of(BeltPointRelative(e, number - 53));
        return Vec4::Zero();
    }
}

// The value holds packed lanes. Scalar fields take the first lane and ignore the mask; those
// written through set ignore the mode as well and are simply replaced. Measured, camera and belt
// point attributes have no case, so writes to them do nothing.
void CTPeater::WriteAttribute(const Vec4& value, int32_t number, uint32_t mask, int32_t mode)
{
    const float v = value[0];
    const auto f = [&](float& field) { field = ApplyMode(field, v, mode); };
    const auto n = [&](int32_t& field) { field = ApplyModeInt(field, v, mode); };
    const auto set = [&](int32_t& field) { field = ChannelToInt(v); };
    switch (number) {
    case 0: set(rotationMode); break;
    case 1: set(frameRotationMode); break;
    case 2: WriteMasked(position, value, mask, mode); break;
    case 3: WriteMasked(framePosition, value, mask, mode); break;
    case 4: WriteMasked(scale, value, mask, mode); break;
    case 5: WriteMasked(frameScale, value, mask, mode); break;
    case 6: WriteMasked(rotation, value, mask, mode); break;
    case 7: WriteMasked(frameRotation, value, mask, mode); break;
    case 8: f(speed); break;
    case 9: f(frameSpeed); break;
    case 10: WriteMasked(colour, value, mask, mode); break;
    case 11: WriteMasked(colour2, value, mask, mode); break;
    case 12: WriteMasked(hsv, value, mask, mode); break;
    case 13: WriteMasked(hsv2, value, mask, mode); break;
    case 14:
        n(drawableKind);
        // A node turned into a belt needs its primitive before the next draw, as Draw skips kind
        // 10 without one.
        if (drawableKind == 10 && belt == nullptr) MakeBelt();
        break;
    case 15: {
        if (texture == nullptr || manager == nullptr) break;
        // The mode works on the current index: with mode 1 and value 1, texture 3 becomes 4. An
        // index outside the list leaves the texture as it is.
        const int32_t index = ApplyModeInt(TextureIndex(*this), v, mode);
        const auto& textures = manager->GetTextures();
        if (index >= 0 && static_cast<std::size_t>(index) < textures.size()) {
            texture = textures[static_cast<std::size_t>(index)].get();
        }
        break;
    }
    case 16: n(userValue); break;
    case 17: {
        float* t[2] = {&baseUvRect[2], &baseUvRect[3]};
        WriteMasked(t, 2, value, mask, mode);
        break;
    }
    case 18: {
        float* t[2] = {&baseUvRect[0], &baseUvRect[1]};
        WriteMasked(t, 2, value, mask, mode);
        break;
    }
    case 19: n(sheetColumns); break;
    case 20: n(sheetRows); break;
    case 21:
        n(sheetFrame);
        UpdateUvFrame();
        break;
    case 22: set(blendMode); break;
    case 23: set(maskMode); break;
    case 24: n(maskReference); break;
    case 25: f(alphaReference); break;
    case 26: soft = v >= 1.0f ? 1 : 0; break;
    case 27: case 28: case 29: case 30: f(softParams[number - 27]); break;
    case 31: f(time); break;
    case 32: SetLife(ApplyModeInt(life, v, mode)); break;
    case 33: n(loopFrame); break;
    case 38: f(drawKeyBias); break;
    case 39: WriteMasked(basePosition, value, mask, mode); break;
    case 40: WriteMasked(worldScale, value, mask, mode); break;
    case 41: WriteMasked(pivot, value, mask, mode); break;
    case 42: WriteMasked(direction, value, mask, mode); break;
    case 43: WriteMasked(frameDirection, value, mask, mode); break;
    case 44: {
        if (model == nullptr || manager == nullptr) break;
        const int32_t index = ApplyModeInt(ModelIndex(*this), v, mode);
        const auto& models = manager->m_models;
        if (index >= 0 && static_cast<std::size_t>(index) < models.size()) {
            model = models[static_cast<std::size_t>(index)].get();
        }
        break;
    }
    case 46: WriteMasked(acceleration, value, mask, mode); break;
    case 47: WriteMasked(velocity, value, mask, mode); break;
    case 48: WriteMasked(frameAcceleration, value, mask, mode); break;
    case 49: WriteMasked(frameVelocity, value, mask, mode); break;
    case 52: f(uvRotation); break;
    default: break; // read only, or no attribute
    }
}

void CTPeater::WriteRegister(const Vec4& value, int32_t number, uint32_t mask, int32_t mode)
{
    // A reference may name up to 255 registers; there are eight.
    if (number < 0 || number >= kRegisterCount) return;
    WriteMasked(registers[static_cast<std::size_t>(number)], value, mask, mode);
}

// Returns true when a comparison command from 22 to 27 holds, which makes RunSchedule stop.
// Commands with a write mode keep operand 0 for the destination, and missing operands read as
// zero. A command with too few operands, or one that computes no result, still applies its zero r
// to that destination.
bool CTPeater::ExecuteCommand(const CEffectCommand& command)
{
    const int32_t mode = command.GetWriteMode();
    // First input operand: behind the destination when there is one, otherwise operand 0.
    const uint16_t in = mode != 0 ? 1 : 0;
    const uint16_t count = command.GetOperandCount();
    const auto op = [&](uint16_t k) {
        Vec4 v = Vec4::Zero();
        ReadOperand(command, k, v);
        return v;
    };
    const auto index = [&](uint16_t k) { return ChannelToInt(op(k)[0]); };
    // Works lane by lane on operands 1 and 2. A literal fills all lanes, but a one-lane reference
    // leaves the others zero: (1, 2, 3, 0) + 5 gives (6, 7, 8, 5), while adding a register's x of
    // 5 gives (6, 2, 3, 0).
    const auto perLane = [&](auto fn) {
        const Vec4 a = op(1);
        const Vec4 b = op(2);
        Vec4 out;
        for (int j = 0; j < 4; ++j) out[j] = fn(a[j], b[j]);
        return out;
    };
    const auto truth = [](bool b) { return b ? 1.0f : 0.0f; };
    Vec4 r = Vec4::Zero();
    bool guard = false;
    const uint16_t number = command.GetNumber();
    switch (number) {
    case 0:
        if (count >= 2) r = op(1);
        break;
    case 1:
        // The count includes operand 0: one operand draws up to 1, two draw up to operand 1, three
        // draw between operands 1 and 2. All lanes share one draw.
        if (count == 1) r = Bcast(RandomFloat(1.0f));
        else if (count == 2) r = Bcast(RandomFloat(op(1)[0]));
        else if (count >= 3) {
            const float lo = op(1)[0];
            r = Bcast(lo + RandomFloat(op(2)[0] - lo));
        }
        break;
    case 2: {
        const int32_t i = index(in);
        // Cleared first, so a bad index leaves no texture and Draw then skips the node; command 33
        // instead keeps the old model.
        texture = nullptr;
        if (manager != nullptr && i >= 0 && static_cast<std::size_t>(i) < manager->GetTextures().size()) {
            texture = manager->GetTextures()[static_cast<std::size_t>(i)].get();
        }
        r = op(in);
        break;
    }
    case 3: finished = 1; break;
    // Commands 4 and 5 finish the instance once alpha has fallen or risen to the limit; 6 and 7
    // compare two operands instead.
    case 4: if (colour.a <= op(in)[0]) finished = 1; break;
    case 5: if (colour.a >= op(in)[0]) finished = 1; break;
    case 6: if (op(in + 1)[0] >= op(in)[0]) finished = 1; break;
    case 7: if (op(in + 1)[0] <= op(in)[0]) finished = 1; break;
    case 8: if (count >= 3) r = perLane([](float a, float b) { return a + b; }); break;
    case 9: if (count >= 3) r = perLane([](float a, float b) { return a - b; }); break;
    case 10: if (count >= 3) r = perLane([](float a, float b) { return a * b; }); break;
    case 11:
        // A zero divisor counts as 1, so 6 / 0 gives 6 rather than infinity.
        if (count >= 3) r = perLane([](float a, float b) { return a / (b == 0.0f ? 1.0f : b); });
        break;
    case 12: if (count >= 2) r = Bcast(std::sin(op(1)[0] * kDegToRad)); break;
    case 13: if (count >= 2) r = Bcast(std::cos(op(1)[0] * kDegToRad)); break;
    case 14: if (count >= 2) r = op(1).cwiseAbs(); break;
    case 15:
        if (count >= 2) {
            const Vec4 a = op(1);
            for (int j = 0; j < 4; ++j) r[j] = a[j] < 0.0f ? -1.0f : (a[j] > 0.0f ? 1.0f : 0.0f);
        }
        break;
    case 16: if (count >= 3) r = perLane([&](float a, float b) { return truth(a == b); }); break;
    case 17: if (count >= 3) r = perLane([&](float a, float b) { return truth(a != b); }); break;
    case 18: if (count >= 3) r = perLane([&](float a, float b) { return truth(a < b); }); break;
    case 19: if (count >= 3) r = perLane([&](float a, float b) { return truth(a <= b); }); break;
    case 20: if (count >= 3) r = perLane([&](float a, float b) { return truth(a > b); }); break;
    case 21: if (count >= 3) r = perLane([&](float a, float b) { return truth(a >= b); }); break;
    case 22: case 23: case 24: case 25: case 26: case 27:
        if (count >= 2) {
            const float a = op(0)[0];
            const float b = op(1)[0];
            switch (number) {
            case 22: guard = a == b; break;
            case 23: guard = a != b; break;
            case 24: guard = a < b; break;
            case 25: guard = a <= b; break;
            case 26: guard = a > b; break;
            default: guard = a >= b; break;
            }
        }
        break;
    case 28:
        // Without an operand the emitters keep their own child effects. EmitChildren clears
        // emitNow when it is done.
        emitOverride = count > 0 ? index(0) : -1;
        emitNow = 1;
        // The start run comes before the advance's own depth test, so a
        // chain of start runs that emit is stopped here.
        if (m_advanceDepth > 8) {
            if (manager != nullptr) manager->m_stopped = 1;
            break;
        }
        EmitChildren(m_advanceDepth);
        break;
    // Turns a rate per frame into the amount for this step: 3 at step 0.5 gives 1.5.
    case 29: case 36: if (count >= 2) r = Bcast(op(1)[0] * stepTime); break;
    case 30: if (count >= 3) r = perLane([](float a, float b) { return std::min(a, b); }); break;
    case 31: if (count >= 3) r = perLane([](float a, float b) { return std::max(a, b); }); break;
    case 32: if (count >= 2) r = Bcast(std::floor(op(1)[0])); break;
    case 33: {
        const int32_t i = index(in);
        if (manager != nullptr && i >= 0 && static_cast<std::size_t>(i) < manager->m_models.size()) {
            model = manager->m_models[static_cast<std::size_t>(i)].get();
        }
        r = op(in);
        break;
    }
    // Heading in the XZ plane in degrees, measured from Z: direction (1, 0, 0) gives 90.
    case 34: r = Bcast(std::atan2(direction.x(), direction.z()) * 57.29578f); break;
    case 35: r = Bcast(std::atan2(frameDirection.x(), frameDirection.z()) * 57.29578f); break;
    case 37:
        samplerOverrideKind = index(in);
        samplerOverride = 1;
        break;
    case 38: {
        // Bit 0 repeats along U and bit 1 along V, so 2 repeats V alone; Draw turns this into a
        // sampler number.
        const int32_t v = index(in);
        samplerOverrideRepeat = {static_cast<uint8_t>(v & 1), static_cast<uint8_t>((v >> 1) & 1)};
        samplerOverride = 1;
        break;
    }
    case 39: if (count >= 2) r = Bcast(std::clamp(op(1)[0], 0.0f, 1.0f)); break;
    case 40:
        if (count >= 4) {
            const float lo = op(1)[0];
            // A smooth step with its operands in the order low, high, value: 0, 10 and 2.5 give t
            // 0.25 and a result of 0.15625.
            const float t = std::clamp((op(3)[0] - lo) / (op(2)[0] - lo), 0.0f, 1.0f);
            r = Bcast(t * t * (3.0f - 2.0f * t));
        }
        break;
    // The share left after decay over this step: rate 0.1 at step 2 gives 0.8, and the clamp keeps
    // it from going negative.
    case 41: if (count >= 2) r = Bcast(1.0f - std::clamp(op(1)[0] * stepTime, 0.0f, 1.0f)); break;
    case 42: case 43:
        if (count >= 2) {
            const float h = op(in)[0];
            const float k = op(in + 1)[0];
            Vec3& p = number == 42 ? position : framePosition;
            Vec3& v = number == 42 ? velocity : frameVelocity;
            // Below height h the point is lifted onto it, and all three velocity components are
            // reversed and scaled: k 0.5 turns (2, -4, 0) into (-1, 2, 0).
            if (p.y() < h) {
                p.y() = h;
                v = -k * v;
            }
        }
        break;
    case 44:
        if (attachMatrix != nullptr) {
            // The world position is copied before the attachment is dropped, so position takes
            // over the place the attachment had given.
            position = worldMatrix.col(3);
            attachMatrix = nullptr;
        }
        break;
    case 45: case 46: case 47: {
        const int axis = number - 45;
        if (attachMatrix != nullptr) {
            const float s = count >= 2 ? op(1)[0] : 1.0f;
            // The attachment's axis is normalised, so its scale is lost and only s sets the
            // length; without an attachment the plain unit axis comes back and s plays no part.
            r = Of(s * Vec3(attachMatrix->col(axis)).normalized());
        } else {
            r = Of(Vec3::Unit(axis));
        }
        break;
    }
    case 48: case 49: case 50: case 51: case 52: case 53: {
        if (belt == nullptr) break;
        const int32_t i = index(in);
        // Content may give a negative index: no point has one.
        if (i < 0 || i >= belt->GetPointCount()) break;
        const auto at = static_cast<std::size_t>(i);
        // Commands 48 to 50 set a point's position, width or alpha; 51 to 53 add to them.
        if (number == 48 || number == 51) {
            Vec3 p;
            if (count >= 4) {
                p = Vec3(op(in + 1)[0], op(in + 2)[0], op(in + 3)[0]);
            } else {
                Vec4 v = Vec4::Zero();
                const int32_t lanes = ReadOperand(command, in + 1, v);
                if (lanes == 0) break;
                // Two lanes give (x, y, x), and one lane fills all three.
                p = lanes >= 3 ? Vec3(v[0], v[1], v[2]) : (lanes == 2 ? Vec3(v[0], v[1], v[0]) : Vec3::Constant(v[0]));
            }
            auto& points = belt->GetPoints();
            if (at >= points.size()) break;
            points[at] = number == 48 ? p : Vec3(points[at] + p);
        } else {
            auto& values = belt->GetPointValues();
            if (at >= values.size()) break;
            const float v = op(in + 1)[0];
            float& field = (number == 49 || number == 52) ? values[at].width : values[at].alpha;
            field = number <= 50 ? v : field + v;
        }
        break;
    }
    case 54: if (belt != nullptr) belt->SetActive(op(in)[0] != 0.0f); break;
    case 55: if (belt != nullptr) belt->SetSegmentLimit(index(in)); break;
    default: break;
    }
    if (mode != 0 && count > 0) {
        const uint32_t destination = command.GetOperand(0);
        // A literal in operand 0 names no place to write, so r is dropped.
        if (IsReference(destination)) {
            const int32_t n = ReferenceNumber(destination);
            const uint32_t mask = ReferenceMask(destination);
            if (IsAttributeReference(destination)) WriteAttribute(r, n, mask, mode);
            else WriteRegister(r, n, mask, mode);
        }
    }
    return guard;
}

void CTPeater::RunSchedule(float at, bool probe, bool startRun)
{
    if (resource == nullptr) return;
    const auto& schedule = resource->GetSchedule();
    // The flags only grow here, so commands already fired stay marked.
    if (firedCommands.size() < schedule.size()) firedCommands.resize(schedule.size(), false);
    for (std::size_t i = 0; i < schedule.size(); ++i) {
        const CEffectCommand& c = schedule[i];
        float s = static_cast<float>(c.GetFirstFrame());
        float e = static_cast<float>(c.GetLastFrame());
        // Frame numbers follow the instance's time factor unless marked absolute: frame 10 at
        // factor 2 is due at 20.
        if (!c.HasAbsoluteFrames()) {
            s *= timeFactor;
            e *= timeFactor;
        }
        if (IsOneShot(c)) {
            // A one-shot fires on the first run at or past its frame, so a large step cannot jump
            // over it.
            if (!(at >= s) || firedCommands[i]) continue;
            // A probe run executes the command but leaves it unmarked, so it can fire again in a
            // real run.
            if (!probe) firedCommands[i] = true;
        } else {
            // Ranges wait for a moving clock: start runs and clock 0 take one-shots only.
            if (startRun || at == 0.0f) continue;
            // The open end -1 is tested on the unscaled frame, since s and e may have been
            // multiplied: first 10 and last -1 mean from 10 on.
            if ((c.GetFirstFrame() != -1 && at < s) || (c.GetLastFrame() != -1 && at > e)) continue;
        }
        // A guard that holds skips the rest of the run; one-shots behind it stay unmarked and can
        // still fire later.
        if (ExecuteCommand(c)) return;
    }
}

// Lets one-shots at or after the given frame fire again: with 20, those of frames 20 and 30 are
// cleared and one of frame 5 stays spent.
void CTPeater::RearmSchedule(float at)
{
    if (resource == nullptr) return;
    const auto& schedule = resource->GetSchedule();
    for (std::size_t i = 0; i < schedule.size() && i < firedCommands.size(); ++i) {
        const CEffectCommand& c = schedule[i];
        if (IsOneShot(c) && static_cast<float>(c.GetFirstFrame()) >= at) {
            firedCommands[i] = false;
        }
    }
}

} // namespace pel
