#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/field/fieldmap.h"

// A stage's scene data: a chunked little-endian file of area triggers,
// action areas, named points, sound areas, decorations, camera areas and
// spawns. Angles in the file are degrees.

namespace scenedata {

using Bytes = std::span<const uint8_t>;

// Chunk tags, first letter in the lowest byte.
constexpr uint32_t Tag(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
           uint32_t(uint8_t(s[3])) << 24;
}
constexpr uint32_t kArea = Tag("AREA"), kActionArea = Tag("ARFL"), kPoint = Tag("POIN"), kNamedPoint = Tag("POIR"),
                   kSound = Tag("EVSD"), kDecoration = Tag("MMOB"), kCamera = Tag("CAMA"), kSpawn = Tag("WILD");

// The current name (empty with `named` false before the first "NAME").
struct RecordName {
    bool named = false;
    std::string text;
};

// A problem a chunk visitor met, at a byte of the file; none without text.
struct WalkProblem {
    const char* what = nullptr;
    size_t at = 0;
};
// Calls `chunk` for every chunk from byte 8 up to the total size in the
// head's second word, with its tag, its payload and the payload's offset.
// A chunk whose size is below 8 or runs past the total ends the walk; a
// head too short or a total size outside the file walks nothing. One log
// line names the first problem (the visitor's too), with `what` as the
// file's name. False when anything was wrong.
using ChunkVisitor = std::function<WalkProblem(uint32_t tag, Bytes payload, size_t payloadAt)>;
bool WalkChunks(Bytes file, std::string_view what, const ChunkVisitor& chunk);

// Calls `value` for every "VALU" record in file order with its chunk's tag,
// the current name and the payload. A record whose size is below 8 or runs
// past its chunk ends that chunk; such a chunk ends the file; a bad head or
// total size makes the file empty. One log line names the first problem,
// with `what` as the file's name. False when anything was wrong.
using ValueVisitor = std::function<void(uint32_t chunk, const RecordName& name, Bytes payload)>;
bool Walk(Bytes file, std::string_view what, const ValueVisitor& value);

// Reads of payload fields; the caller has checked the payload's size.
float F32At(Bytes b, size_t at);
int16_t I16At(Bytes b, size_t at);
int32_t I32At(Bytes b, size_t at);

float Radians(float degrees);
// Into −π..π.
float WrapPi(float radians);
// The angle between two directions, 0..π.
float AngleBetween(float a, float b);

constexpr size_t kTriggerRead = 52;
constexpr size_t kTriggerCopy = 56;
constexpr size_t kActionRead = 32;
constexpr size_t kPointRead = 16;
constexpr size_t kCameraRead = 28;
constexpr size_t kDecorationRead = 22;

// The trigger test: within `tolerance` of the centre's height and inside
// the box (shape 0) or ellipse (any other); shape 2 also wants the facing
// (π/2 − yaw) within 100 degrees of the way to the centre.
struct Zone {
    WorldPos centre;
    float halfX = 0.0f;
    float halfZ = 0.0f;
    float invHalfX = 0.0f;
    float invHalfZ = 0.0f;
    int16_t shape = 0;
};
bool ZoneContains(const Zone& zone, const WorldPos& p, float yaw, float tolerance);
// Box or ellipse only.
bool InsideShape(int16_t shape, float dx, float dz, float halfX, float halfZ, float invX, float invZ);

// Position with a yaw in radians.
struct Pose {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float yaw = 0.0f;
};

} // namespace scenedata

// A door or event zone of a stage.
class AreaTrigger {
public:
    enum Shape : int16_t { kBox = 0, kEllipse = 1, kFacedEllipse = 2 };

    // Null for a payload shorter than the fields read.
    static std::unique_ptr<AreaTrigger> Create(scenedata::Bytes payload, const scenedata::RecordName& name);

    // Within `tolerance` of the centre's height and inside the shape; a
    // shape-2 trigger also wants the player (yaw 0 faces +z) to face it.
    bool Contains(const WorldPos& p, float yaw, float tolerance) const;
    // Stores the arrival of the stage it leads to, turned by π.
    void StoreArrival() const;
    scenedata::Pose GetArrival() const;

    const std::array<uint8_t, scenedata::kTriggerCopy>& GetPayload() const { return m_payload; }
    const scenedata::RecordName& GetName() const { return m_name; }
    WorldPos GetCentre() const;
    float GetRotation() const { return m_rotation; }
    int16_t GetShape() const;
    int16_t GetEventId() const;
    int16_t GetArrivalKind() const;
    int16_t GetScriptIndex() const;

private:
    std::array<uint8_t, scenedata::kTriggerCopy> m_payload{};
    scenedata::RecordName m_name;
    float m_rotation = 0.0f;
    float m_invHalfX = 0.0f;
    float m_invHalfZ = 0.0f;
};

inline std::unique_ptr<AreaTrigger> CreateAreaTrigger(scenedata::Bytes payload, const scenedata::RecordName& name)
{
    return AreaTrigger::Create(payload, name);
}

// An action spot of a stage (kind 5 is the bed).
class CAreaFlag {
public:
    static constexpr int16_t kBed = 5;

    virtual ~CAreaFlag() = default;
    static std::unique_ptr<CAreaFlag> Create(scenedata::Bytes payload, const scenedata::RecordName& name);

    // No height test; a shape-2 area wants the yaw to meet its facing.
    virtual bool Contains(const WorldPos& p, float yaw) const;

    const std::array<uint8_t, scenedata::kActionRead>& GetPayload() const { return m_payload; }
    const scenedata::RecordName& GetName() const { return m_name; }
    WorldPos GetCentre() const;
    int16_t GetKind() const;
    int16_t GetShape() const;

private:
    scenedata::RecordName m_name;
    std::array<uint8_t, scenedata::kActionRead> m_payload{};
    float m_negFacing = 0.0f;
    float m_invHalfX = 0.0f;
    float m_invHalfZ = 0.0f;
};

// A named point: position and yaw (degrees in the file, kept as read).
struct ScenePoint {
    scenedata::RecordName name;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float yawDegrees = 0.0f;
};

// The records every stage walk keeps: points, area triggers and action
// areas.
struct StageRecordLists {
    std::vector<ScenePoint>& points;
    std::vector<ScenePoint>& namedPoints;
    std::vector<std::unique_ptr<AreaTrigger>>& triggers;
    std::vector<std::unique_ptr<CAreaFlag>>& actionAreas;
};
// Reads a point, named point, area, action area or spawn record (the spawn
// into the scene's game state); false for any other chunk. A record too
// short to read is logged and skipped.
bool ReadStageRecord(uint32_t chunk, const scenedata::RecordName& name, scenedata::Bytes payload,
                     const StageRecordLists& lists);
// The log line of a record too short to read.
void SkippedSceneRecord(const char* what, size_t size);

// A camera area, handed to the field camera as its bounds.
struct CameraArea {
    static constexpr int32_t kCount = 4;
    std::array<float, 4> position{0, 0, 0, 0};
    std::array<float, 2> extents{1000, 1000};
    int32_t index = 0;
};

// The event script a trigger's script index names; 0 for none and for an
// index outside the table.
constexpr int32_t kTriggerScriptCount = 113;
int32_t GetTriggerTargetMap(int32_t scriptIndex);
