#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "geom/primitive/primitive.h"

// The ZEM2 chunk container: little-endian chunks of a u32 tag, a u32 size
// that counts the 8-byte head, then the payload. Images are outside input,
// so the walker never leaves its parent's bytes and every record view
// checks its payload length before it reads a field.

namespace pel::zem {

using Bytes = std::span<const uint8_t>;

// A tag as the one little-endian word the readers compare.
constexpr uint32_t MakeTag(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
           uint32_t(uint8_t(s[3])) << 24;
}

inline constexpr uint32_t kTagZem2 = MakeTag("ZEM2");
inline constexpr uint32_t kTagLegacy = MakeTag(".ZEM");
inline constexpr uint32_t kTagVer = MakeTag("VER.");
inline constexpr uint32_t kTagModl = MakeTag("MODL");
inline constexpr uint32_t kTagNode = MakeTag("NODE");
inline constexpr uint32_t kTagName = MakeTag("NAME");
inline constexpr uint32_t kTagNdat = MakeTag("NDAT");
inline constexpr uint32_t kTagSkdb = MakeTag("SKDB");
inline constexpr uint32_t kTagMesh = MakeTag("MESH");
inline constexpr uint32_t kTagMesp = MakeTag("MESP");
inline constexpr uint32_t kTagVert = MakeTag("VERT");
inline constexpr uint32_t kTagDrwa = MakeTag("DRWA");
inline constexpr uint32_t kTagAabb = MakeTag("AABB");
inline constexpr uint32_t kTagMatr = MakeTag("MATR");
inline constexpr uint32_t kTagSnam = MakeTag("SNAM");
inline constexpr uint32_t kTagUnif = MakeTag("UNIF");
inline constexpr uint32_t kTagUval = MakeTag("UVAL");
inline constexpr uint32_t kTagSamp = MakeTag("SAMP");
inline constexpr uint32_t kTagTxfm = MakeTag("TXFM");
inline constexpr uint32_t kTagSapr = MakeTag("SAPR");
inline constexpr uint32_t kTagRnst = MakeTag("RNST");
inline constexpr uint32_t kTagDbpl = MakeTag("DBPL");
inline constexpr uint32_t kTagAni3 = MakeTag("ANI3");
inline constexpr uint32_t kTagMpra = MakeTag("MPRA");
inline constexpr uint32_t kTagFctn = MakeTag("FCTN");
inline constexpr uint32_t kTagMfcd = MakeTag("MFCD");
inline constexpr uint32_t kTagPart = MakeTag("PART");
inline constexpr uint32_t kTagBbox = MakeTag("BBOX");
inline constexpr uint32_t kTagAray = MakeTag("ARAY");

struct Chunk {
    uint32_t tag = 0;
    Bytes payload; // size - 8 bytes after the head
};

// The chunks of one sequence, in order. The walk stops where the next head
// would not fit in the bytes, at a size below 8, and at a size that runs
// past the bytes; so an empty payload holds no chunk at all.
class ChunkSequence {
public:
    class Iterator {
    public:
        using value_type = Chunk;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        explicit Iterator(Bytes rest) : m_rest(rest) { Load(); }
        const Chunk& operator*() const { return m_chunk; }
        const Chunk* operator->() const { return &m_chunk; }
        Iterator& operator++();
        Iterator operator++(int)
        {
            Iterator was = *this;
            ++*this;
            return was;
        }
        // Meant for the test against end(): finished or not.
        bool operator==(const Iterator& other) const { return m_done == other.m_done; }

    private:
        void Load();
        Bytes m_rest;
        Chunk m_chunk;
        size_t m_step = 0;
        bool m_done = true;
    };

    ChunkSequence() = default;
    explicit ChunkSequence(Bytes bytes) : m_bytes(bytes) {}
    Iterator begin() const { return Iterator(m_bytes); }
    Iterator end() const { return Iterator(); }

private:
    Bytes m_bytes;
};

// The child chunks of a payload that is a sequence.
inline ChunkSequence Children(Bytes payload) { return ChunkSequence(payload); }
inline ChunkSequence Children(const Chunk& chunk) { return ChunkSequence(chunk.payload); }
// The child chunks after a record of `recordSize` bytes; none when the
// payload is shorter than the record.
ChunkSequence ChildrenAfter(const Chunk& chunk, size_t recordSize);

enum class ImageKind { None, Zem2, Legacy };

struct Image {
    ImageKind kind = ImageKind::None;
    // The top-level chunks (for a legacy image, its one "MODL" first).
    ChunkSequence top;
    // The legacy image's "MODL" chunk.
    Chunk legacyModel;
};

// The top-level chunks of an image in this chunk scheme whatever its magic:
// nullopt when the head does not fit, or its size word is below the head or
// above `byteCount`, the bytes really there.
std::optional<ChunkSequence> OpenChunks(const uint8_t* data, size_t byteCount);
inline std::optional<ChunkSequence> OpenChunks(Bytes bytes) { return OpenChunks(bytes.data(), bytes.size()); }

// Checks the magic and bounds the image by `byteCount`, the bytes really
// there: a size word above it, or below the head, gives ImageKind::None, as
// does a ".ZEM" image whose first chunk is not "MODL".
Image OpenImage(const uint8_t* data, size_t byteCount);
inline Image OpenImage(Bytes bytes) { return OpenImage(bytes.data(), bytes.size()); }

// A string payload, cut at the first NUL or the payload's end.
std::string_view ReadString(Bytes payload);

// Little-endian reads; the caller has checked the bounds.
uint16_t ReadU16(const uint8_t* p);
uint32_t ReadU32(const uint8_t* p);
float ReadF32(const uint8_t* p);

// Record views. Each answers nullopt when the payload is too short for the
// record or for the counts it holds; such a chunk is skipped by its reader.

// "VER."
struct VersionRecord {
    uint32_t version = 0;
    float modelScale = 1.0f;
};
std::optional<VersionRecord> ReadVersion(Bytes payload);

// "NDAT": the pivot is read only when flag bit 1 is set.
struct NodeRecord {
    static constexpr uint32_t kFlagVisible = 1;
    static constexpr uint32_t kFlagPivot = 2;
    static constexpr uint32_t kFlagBillboard = 4;
    static constexpr uint32_t kFlagUpright = 8;
    static constexpr uint32_t kFlagPitch = 16;

    int32_t parent = -1;
    uint32_t flags = 0;
    float translation[3] = {0, 0, 0};
    float scale[3] = {1, 1, 1};
    float rotation[4] = {0, 0, 0, 1}; // x, y, z, w
    float pivot[3] = {0, 0, 0};
};
std::optional<NodeRecord> ReadNode(Bytes payload);

// "SKDB": 16 floats, column-major.
struct InverseBindRecord {
    float m[16];
};
std::optional<InverseBindRecord> ReadInverseBind(Bytes payload);

// "MESP"
struct MeshPlacement {
    uint32_t node = 0;
    uint32_t material = 0;
};
std::optional<MeshPlacement> ReadMeshPlacement(Bytes payload);

// "VERT": count × stride bytes of vertex data.
struct VertexStream {
    static constexpr uint16_t kPosition = 1;
    static constexpr uint16_t kNormal = 2;
    static constexpr uint16_t kTexCoord = 4;
    static constexpr uint16_t kColour = 8;
    static constexpr uint16_t kSkinning = 64;

    uint32_t count = 0;
    uint16_t stride = 0;
    uint16_t format = 0;
    Bytes data;
};
std::optional<VertexStream> ReadVertexStream(Bytes payload);

// "DRWA" of a model mesh.
struct IndexRecord {
    uint16_t primitive = 0;
    bool wide = false; // 32-bit indices
    uint32_t count = 0;
    Bytes indices;
};
std::optional<IndexRecord> ReadIndices(Bytes payload);

// "AABB" and the legacy "BBOX".
std::optional<geom::Aabb> ReadBox(Bytes payload);

// "DBPL": at most 256 node indices.
struct PaletteRecord {
    static constexpr uint16_t kMaxEntries = 256;
    uint16_t count = 0;
    Bytes entries; // count × u16
    uint16_t Entry(size_t i) const { return ReadU16(entries.data() + 2 * i); }
};
std::optional<PaletteRecord> ReadPalette(Bytes payload);

// "UVAL": 32-bit words copied bit for bit.
struct UniformValueRecord {
    uint32_t count = 0;
    Bytes words;
};
std::optional<UniformValueRecord> ReadUniformValue(Bytes payload);

// "SAPR"
struct SamplerRecord {
    uint8_t addressU = 0;
    uint8_t addressV = 0;
};
std::optional<SamplerRecord> ReadSampler(Bytes payload);

// "RNST"
struct RenderStateRecord {
    bool cull = false;
    uint8_t cullSide = 0;
    bool depthTest = false;
    uint8_t blend = 0;
    bool depthWrite = false;
    bool stencil = false;
    uint8_t stencilDepthFail = 0;
    uint8_t stencilFail = 0;
    uint8_t stencilPass = 0;
    uint8_t stencilCompare = 0;
    uint8_t stencilRef = 0;
};
std::optional<RenderStateRecord> ReadRenderStates(Bytes payload);

// "MPRA"
struct AnimationHeader {
    int32_t firstFrame = 0;
    int32_t lastFrame = 0;
    uint16_t rateCode = 0;
    uint16_t channelCount = 0;
};
std::optional<AnimationHeader> ReadAnimationHeader(Bytes payload);

// "FCTN": length-prefixed names.
struct NameTable {
    uint16_t count = 0;
    Bytes entries; // after the count
    // Entry k; nullopt when k is not below the count or the entries do not
    // reach it.
    std::optional<std::string_view> Entry(size_t k) const;
};
std::optional<NameTable> ReadNameTable(Bytes payload);

// "MFCD": keys of wordsPerKey 32-bit words, the first packing the time.
struct ChannelRecord {
    uint8_t kind = 0;
    bool enabled = false;
    uint8_t wordsPerKey = 0;
    uint32_t keyCount = 0;
    uint16_t target = 0;
    uint16_t uniform = 0;
    Bytes keys;
    uint32_t Word(size_t key, size_t word) const { return ReadU32(keys.data() + 4 * (key * wordsPerKey + word)); }
};
// Refused as well: no keys, or keys without their time word.
std::optional<ChannelRecord> ReadChannel(Bytes payload);

// Legacy "DRWA": 16-bit indices only.
struct LegacyIndexRecord {
    uint16_t count = 0;
    Bytes indices;
};
std::optional<LegacyIndexRecord> ReadLegacyIndices(Bytes payload);

// Legacy "ARAY": final-form or packed vertices.
struct LegacyArrayRecord {
    static constexpr uint16_t kNormals = 2;
    static constexpr uint16_t kColour = 4;
    static constexpr uint16_t kTexCoord = 8;
    static constexpr uint16_t kFinal = 0x2000;

    uint16_t flags = 0;
    uint16_t count = 0;
    uint32_t storedStride = 0; // bytes per vertex as stored
    uint32_t finalStride = 0;  // bytes per vertex as uploaded
    Bytes data;
};
std::optional<LegacyArrayRecord> ReadLegacyArray(Bytes payload);

} // namespace pel::zem
