#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Builds scene tables ("scene_filenames.bin") and scene data files. Sizes
// are the real ones unless a fixture gives its own size word.

namespace pel::scenew {

using Bytes = std::vector<uint8_t>;

// Little-endian payload bytes.
class Payload {
public:
    Payload& U8(uint8_t v);
    Payload& I16(int16_t v);
    Payload& I32(int32_t v);
    Payload& F32(float v);
    Payload& Zeros(size_t n);
    // Writes over bytes already there, growing the payload when needed.
    Payload& I16At(size_t at, int16_t v);
    Payload& I32At(size_t at, int32_t v);
    Payload& F32At(size_t at, float v);
    const Bytes& bytes() const { return m_bytes; }

private:
    void Fit(size_t end);
    Bytes m_bytes;
};

struct Record {
    std::string tag; // four letters
    Bytes payload;
    std::optional<uint32_t> sizeWord;
};
// A "NAME" record: the text and its NUL.
Record Name(const std::string& text);
Record Value(const Bytes& payload);

struct Chunk {
    std::string tag;
    std::vector<Record> records;
    std::optional<uint32_t> sizeWord;
};

// The file: a first word, the total size (real unless given), the chunks.
Bytes SceneData(const std::vector<Chunk>& chunks, std::optional<uint32_t> totalSize = std::nullopt);

// Payloads of the "VALU" records, by chunk.
struct Trigger {
    std::array<float, 3> centre{0, 0, 0};
    float rotationDegrees = 0;
    float halfX = 5, halfZ = 5;
    int16_t shape = 0;
    int16_t eventId = 0;
    int16_t arrivalKind = 0;
    std::array<float, 3> arrival{0, 0, 0};
    float arrivalYawDegrees = 0;
    int16_t scriptIndex = 0;
};
Bytes AreaPayload(const Trigger& t); // 56 bytes

struct ActionArea {
    std::array<float, 3> centre{0, 0, 0};
    float facingDegrees = 0;
    float halfX = 5, halfZ = 5;
    int16_t kind = 0;
    int16_t shape = 0;
};
Bytes ActionPayload(const ActionArea& a); // 32 bytes

Bytes PointPayload(float x, float y, float z, float yawDegrees); // 16 bytes

struct SoundAreaDesc {
    std::array<float, 3> centre{0, 0, 0};
    float angleDegrees = 0;
    float halfX = 5, halfZ = 5;
    int16_t shape = 0;
    uint16_t soundKind = 0;
    uint16_t unread34 = 0; // bytes 34-35, which the reader skips
};
Bytes SoundPayload(const SoundAreaDesc& s); // 36 bytes

struct Decoration {
    float x = 0, z = 0;
    int16_t size = 0;
    int16_t season = 0; // 1..4, 0 never
    int16_t flags = 0;  // bits 4..7 honey-tree index
};
Bytes MobPayload(const Decoration& d); // 24 bytes

Bytes CameraPayload(std::array<float, 4> position, float extentA, float extentB, int32_t index); // 28 bytes

struct Spawn {
    std::array<float, 3> position{0, 0, 0};
    int16_t season = 0;
    int16_t chance = 0;
    std::array<int16_t, 4> kinds{0, 0, 0, 0};
    uint8_t condition = 0;
};
Bytes WildPayload(const Spawn& s); // 30 bytes

// The scene table: one row of four names and a value each.
struct SceneRow {
    std::string display, data, third, scene;
    int32_t value = 0;
};
// Row 0's display name is the pool's first string; its word 0 is the count.
Bytes SceneTable(const std::vector<SceneRow>& rows);

} // namespace pel::scenew
