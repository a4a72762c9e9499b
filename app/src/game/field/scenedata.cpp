/*
 * Turns a stage's scene data bytes into objects that answer position questions. WalkChunks splits
 * a file into sized chunks, and Walk splits each chunk into records and pairs the value records
 * with the latest name. ReadStageRecord takes the same tag, name and payload that Walk passes to
 * its visitor, and files the result into the caller's lists or the installed game state. Areas
 * keep a copy of their payload and decode fields on demand, so the size check in their Create
 * functions is what makes the later getters valid. An area trigger can then store its arrival for
 * the next area load.
 */
#include "game/field/scenedata.h"

#include <cmath>
#include <algorithm>
#include <cstring>
#include <numbers>

#include "game/field/playerarrival.h"
#include "game/field/scenegamestate.h"
#include "sys/base/bytereader.h"
#include "sys/base/log.h"

namespace scenedata {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2.0f * kPi;
constexpr uint32_t kNameTag = Tag("NAME");
constexpr uint32_t kValueTag = Tag("VALU");

uint32_t U32At(Bytes b, size_t at) { return pel::LoadLe32(b.data() + at); }

} // namespace

float F32At(Bytes b, size_t at)
{
    // Loading the bits as a little-endian integer first makes the result independent of the
    // machine's byte order, and the copy avoids alignment and aliasing trouble.
    const uint32_t u = U32At(b, at);
    float f = 0.0f;
    std::memcpy(&f, &u, 4);
    return f;
}

// The cast brings the sign back: bytes FF FF load as 65535 and become -1.
int16_t I16At(Bytes b, size_t at) { return int16_t(pel::LoadLe16(b.data() + at)); }
int32_t I32At(Bytes b, size_t at) { return int32_t(U32At(b, at)); }

float Radians(float degrees) { return degrees * (kPi / 180.0f); }

float WrapPi(float radians)
{
    // fmod has no useful answer for infinity or NaN, so such a value goes back to the caller
    // unchanged.
    if (!std::isfinite(radians)) return radians;
    // Shifting by π lets one remainder do the wrap, and the shift is undone at the end. For 270
    // degrees: 450 leaves 90, and minus 180 gives -90. The upper end is excluded, so 180 comes out
    // as -180.
    float r = std::fmod(radians + kPi, kTwoPi);
    if (r < 0.0f) r += kTwoPi;
    return r - kPi;
}

float AngleBetween(float a, float b)
{
    // A full wrap: reducing by trunc turns negative from three half turns on.
    float d = std::fmod(a - b, kTwoPi);
    // fmod keeps the sign of its first operand. For 10 and 350 degrees it gives -340, which
    // becomes 20; the other way round 340 is folded to 20 below.
    if (d < 0.0f) d += kTwoPi;
    return d >= kPi ? kTwoPi - d : d;
}

bool WalkChunks(Bytes file, std::string_view what, const ChunkVisitor& chunk)
{
    bool clean = true;
    // Only the first problem is logged, since later ones often follow from it; each one still
    // makes the result false.
    auto fail = [what, &clean](const char* problem, size_t at) {
        if (clean) {
            pel::log::Line("scene data", "%.*s: %s at byte %zu; skipped", int(what.size()), what.data(), problem, at);
        }
        clean = false;
    };
    // No file at all is the caller's to say (it knows the name); a file
    // too short for its head is damaged.
    if (file.empty()) return false;
    if (file.size() < 8) {
        fail("no head", 0);
        return false;
    }
    const uint32_t total = U32At(file, 4);
    if (total < 8 || total > file.size()) {
        fail("total size outside the file", 4);
        return false;
    }
    // Bytes after the stated total are ignored, even if the file has more.
    const Bytes data = file.first(total);
    size_t at = 8;
    while (at < data.size()) {
        // The size counts the chunk's own 8-byte head. With fewer than 8 bytes left, 0 stands in
        // so that the size word isn't read past the end and the check below fails. Comparing with
        // the bytes remaining, not adding to the offset, also rules out overflow.
        const uint32_t chunkSize = data.size() - at < 8 ? 0 : U32At(data, at + 4);
        // Without a good size the next chunk cannot be found.
        if (chunkSize < 8 || chunkSize > data.size() - at) {
            fail("chunk size outside the file", at);
            break;
        }
        const WalkProblem problem = chunk(U32At(data, at), data.subspan(at + 8, chunkSize - 8), at + 8);
        // A problem inside one chunk doesn't stop the walk, because this chunk's own size still
        // leads to the next.
        if (problem.what != nullptr) fail(problem.what, problem.at);
        at += chunkSize;
    }
    return clean;
}

bool Walk(Bytes file, std::string_view what, const ValueVisitor& value)
{
    // Declared outside the visitor, so a name carries over into following chunks until another
    // name record replaces it.
    RecordName name;
    return WalkChunks(file, what, [&](uint32_t chunkTag, Bytes chunk, size_t chunkAt) -> WalkProblem {
        size_t r = 0;
        while (r < chunk.size()) {
            const uint32_t size = chunk.size() - r < 8 ? 0 : U32At(chunk, r + 4);
            if (size < 8 || size > chunk.size() - r) return {"record size outside its chunk", chunkAt + r};
            const uint32_t tag = U32At(chunk, r);
            const Bytes payload = chunk.subspan(r + 8, size - 8);
            if (tag == kNameTag) {
                // The name ends at its first zero byte, or fills the whole payload when there is
                // none.
                const void* nul = std::memchr(payload.data(), 0, payload.size());
                const size_t len = nul ? size_t(static_cast<const uint8_t*>(nul) - payload.data()) : payload.size();
                name.named = true;
                name.text.assign(reinterpret_cast<const char*>(payload.data()), len);
            } else if (tag == kValueTag) {
                value(chunkTag, name, payload);
            }
            // Records with other tags are passed over by size. The size is at least 8 here, so the
            // loop always advances.
            r += size;
        }
        return {};
    });
}

} // namespace scenedata


namespace {

constexpr float kTriggerFacing = 1.7453293f;
constexpr float kActionFacing = 1.3962634f;

// A zero half extent gives infinity under IEEE rules; the ellipse sum is then infinite or NaN,
// fails its comparison, and the area contains nothing.
float Inverse(float v) { return 1.0f / v; }

} // namespace

bool scenedata::InsideShape(int16_t shape, float dx, float dz, float halfX, float halfZ, float invX, float invZ)
{
    // Strict comparisons leave the edge outside for both shapes. For an ellipse with halves 2 and
    // 4, the offset (1, 2) sums to 0.5 and is inside, while (2, 0) sums to 1 and is not.
    if (shape == AreaTrigger::kBox) return std::fabs(dx) < halfX && std::fabs(dz) < halfZ;
    const float ez = dz * invZ, ex = dx * invX;
    return ez * ez + ex * ex < 1.0f;
}

bool scenedata::ZoneContains(const Zone& zone, const WorldPos& p, float yaw, float tolerance)
{
    const WorldPos& c = zone.centre;
    if (std::fabs(p.y - c.y) > tolerance) return false;
    if (!InsideShape(zone.shape, p.x - c.x, p.z - c.z, zone.halfX, zone.halfZ, zone.invHalfX, zone.invHalfZ)) {
        return false;
    }
    if (zone.shape != AreaTrigger::kFacedEllipse) return true;
    // Yaw is measured from +z but atan2 below measures from +x, so yaw is converted first. Yaw 0
    // becomes π/2, which equals the direction to a centre straight ahead on +z.
    const float facing = WrapPi(std::numbers::pi_v<float> / 2.0f - yaw);
    const float toCentre = std::atan2(c.z - p.z, c.x - p.x);
    return AngleBetween(facing, toCentre) < kTriggerFacing;
}

std::unique_ptr<AreaTrigger> AreaTrigger::Create(scenedata::Bytes payload, const scenedata::RecordName& name)
{
    // The last field read is the 16-bit script index at byte 50, which ends exactly at this
    // minimum.
    if (payload.size() < scenedata::kTriggerRead) return nullptr;
    auto t = std::make_unique<AreaTrigger>();
    // A payload of 52 to 55 bytes leaves the tail of the copy zero; anything beyond 56 is dropped.
    std::memcpy(t->m_payload.data(), payload.data(), std::min(payload.size(), scenedata::kTriggerCopy));
    t->m_name = name;
    t->m_rotation = scenedata::Radians(scenedata::F32At(payload, 12));
    t->m_invHalfX = Inverse(scenedata::F32At(payload, 16));
    t->m_invHalfZ = Inverse(scenedata::F32At(payload, 20));
    return t;
}

WorldPos AreaTrigger::GetCentre() const
{
    return {scenedata::F32At(m_payload, 0), scenedata::F32At(m_payload, 4), scenedata::F32At(m_payload, 8)};
}
int16_t AreaTrigger::GetShape() const { return scenedata::I16At(m_payload, 26); }
int16_t AreaTrigger::GetEventId() const { return scenedata::I16At(m_payload, 28); }
int16_t AreaTrigger::GetArrivalKind() const { return scenedata::I16At(m_payload, 30); }
int16_t AreaTrigger::GetScriptIndex() const { return scenedata::I16At(m_payload, 50); }

bool AreaTrigger::Contains(const WorldPos& p, float yaw, float tolerance) const
{
    const scenedata::Zone zone{GetCentre(), scenedata::F32At(m_payload, 16), scenedata::F32At(m_payload, 20),
                               m_invHalfX, m_invHalfZ, GetShape()};
    return scenedata::ZoneContains(zone, p, yaw, tolerance);
}

scenedata::Pose AreaTrigger::GetArrival() const
{
    // The half turn is added before wrapping, so 90 degrees in the file becomes 270 and is stored
    // as -90.
    return {scenedata::F32At(m_payload, 32), scenedata::F32At(m_payload, 36), scenedata::F32At(m_payload, 40),
            scenedata::WrapPi(scenedata::Radians(scenedata::F32At(m_payload, 44)) + std::numbers::pi_v<float>)};
}

void AreaTrigger::StoreArrival() const
{
    const scenedata::Pose a = GetArrival();
    // There is a single stored arrival, so this replaces any earlier one and marks it valid again.
    SetPlayerPosition(a.x, a.y, a.z, a.yaw, GetArrivalKind());
}

std::unique_ptr<CAreaFlag> CAreaFlag::Create(scenedata::Bytes payload, const scenedata::RecordName& name)
{
    if (payload.size() < scenedata::kActionRead) return nullptr;
    auto a = std::make_unique<CAreaFlag>();
    std::memcpy(a->m_payload.data(), payload.data(), scenedata::kActionRead);
    a->m_name = name;
    a->m_negFacing = -scenedata::Radians(scenedata::F32At(payload, 12));
    a->m_invHalfX = Inverse(scenedata::F32At(payload, 16));
    // The z half extent sits at byte 24 here, not at 20 as in an area trigger; kind and shape have
    // different offsets too.
    a->m_invHalfZ = Inverse(scenedata::F32At(payload, 24));
    return a;
}

WorldPos CAreaFlag::GetCentre() const
{
    return {scenedata::F32At(m_payload, 0), scenedata::F32At(m_payload, 4), scenedata::F32At(m_payload, 8)};
}
int16_t CAreaFlag::GetKind() const { return scenedata::I16At(m_payload, 28); }
int16_t CAreaFlag::GetShape() const { return scenedata::I16At(m_payload, 30); }

bool CAreaFlag::Contains(const WorldPos& p, float yaw) const
{
    const WorldPos c = GetCentre();
    const int16_t shape = GetShape();
    if (!scenedata::InsideShape(shape, p.x - c.x, p.z - c.z, scenedata::F32At(m_payload, 16),
                                scenedata::F32At(m_payload, 24), m_invHalfX, m_invHalfZ)) {
        return false;
    }
    if (shape != AreaTrigger::kFacedEllipse) return true;
    // Unlike a trigger, this compares yaw with a fixed direction and ignores where the centre
    // lies. A file angle of 90 degrees gives -90 + 180 = 90, so yaws between 10 and 170 pass the
    // 80-degree limit.
    const float direction = scenedata::WrapPi(m_negFacing + std::numbers::pi_v<float>);
    return scenedata::AngleBetween(yaw, direction) < kActionFacing;
}

namespace {

// Position is the key and the values aren't sorted, so entries must keep their places. A list
// shorter than the count would compile and be padded with zeros.
constexpr std::array<int16_t, kTriggerScriptCount> kTriggerScripts = {
    0,   245, 246, 248, 249, 250, 252, 256, 264, 265, 266, 267, 270, 271, 272, 273, 274, 282, 283, 293,
    301, 302, 295, 312, 328, 329, 330, 331, 332, 333, 334, 335, 343, 344, 345, 346, 347, 356, 373, 374,
    369, 390, 396, 405, 406, 418, 436, 439, 440, 441, 453, 474, 475, 476, 461, 462, 469, 498, 507, 542,
    545, 546, 544, 554, 555, 556, 557, 558, 560, 559, 561, 562, 563, 564, 566, 574, 575, 584, 585, 586,
    594, 595, 596, 600, 601, 607, 615, 625, 650, 708, 712, 713, 714, 715, 716, 718, 719, 720, 710, 724,
    733, 746, 755, 756, 757, 764, 508, 565, 627, 626, 717, 251, 722};

} // namespace

int32_t GetTriggerTargetMap(int32_t scriptIndex)
{
    // Index 1 gives 245 and 112, the last, gives 722; -1 and 113 give 0, the same as entry 0.
    if (scriptIndex < 0 || scriptIndex >= kTriggerScriptCount) return 0;
    return kTriggerScripts[size_t(scriptIndex)];
}

void SkippedSceneRecord(const char* what, size_t size)
{
    pel::log::Line("scene data", "%s record of %zu bytes is too short; skipped", what, size);
}

bool ReadStageRecord(uint32_t chunk, const scenedata::RecordName& name, scenedata::Bytes payload,
                     const StageRecordLists& lists)
{
    using namespace scenedata;
    // True means the chunk kind is handled here, even when the record was skipped, so a caller can
    // tell bad records from kinds it must handle itself.
    switch (chunk) {
    case kPoint:
    case kNamedPoint:
        if (payload.size() < kPointRead) {
            SkippedSceneRecord("point", payload.size());
            return true;
        }
        (chunk == kPoint ? lists.points : lists.namedPoints)
            .push_back({name, F32At(payload, 0), F32At(payload, 4), F32At(payload, 8), F32At(payload, 12)});
        return true;
    case kArea:
        if (auto t = CreateAreaTrigger(payload, name)) lists.triggers.push_back(std::move(t));
        else SkippedSceneRecord("area trigger", payload.size());
        return true;
    case kActionArea:
        if (auto a = CAreaFlag::Create(payload, name)) lists.actionAreas.push_back(std::move(a));
        else SkippedSceneRecord("action area", payload.size());
        return true;
    case kSpawn:
        // Without an installed game state the spawn is dropped with no log line. The state judges
        // the payload's size itself, so no length is checked here.
        if (SceneGameState* state = GetSceneGameState(); state != nullptr && !state->AddSpawnPoint(payload)) {
            pel::log::Line("scene data", "spawn record of %zu bytes refused; skipped", payload.size());
        }
        return true;
    default:
        return false;
    }
}
