#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Builds ZEM2 chunk images: chunks of a tag, a size that counts the 8-byte
// head, a record and child chunks. Payloads are not padded. Fixtures that
// need a malformed image set a chunk's size word by hand.

namespace pel::zemw {

using Bytes = std::vector<uint8_t>;

// Little-endian record bytes.
class Record {
public:
    Record& U8(uint8_t v);
    Record& U16(uint16_t v);
    Record& U32(uint32_t v);
    Record& I32(int32_t v) { return U32(uint32_t(v)); }
    Record& F32(float v);
    Record& F16(uint16_t half) { return U16(half); }
    Record& Floats(std::initializer_list<float> values);
    Record& Raw(const Bytes& bytes);
    // The text and its NUL.
    Record& Str(const std::string& text);
    Record& Zeros(size_t count);
    const Bytes& bytes() const { return m_bytes; }

private:
    Bytes m_bytes;
};

struct Chunk {
    std::string tag; // four characters
    Bytes record;    // written before the children
    std::vector<Chunk> children;
    // Written instead of the real size when set.
    std::optional<uint32_t> sizeWord;

    Chunk() = default;
    Chunk(std::string t, Bytes r = {}, std::vector<Chunk> c = {})
        : tag(std::move(t)), record(std::move(r)), children(std::move(c)) {}
    Chunk& Add(Chunk child)
    {
        children.push_back(std::move(child));
        return *this;
    }
};

// One chunk with its children.
Bytes Write(const Chunk& chunk);
// An image: the magic, the size word (the real size unless given), then
// the top-level chunks.
Bytes Image(const std::vector<Chunk>& top, const std::string& magic = "ZEM2",
            std::optional<uint32_t> sizeWord = std::nullopt);

// A string chunk ("NAME", "SNAM", "TXFM").
Chunk String(const std::string& tag, const std::string& text);
Chunk Version(uint32_t version, float modelScale);
Chunk Box(const std::string& tag, std::array<float, 3> min, std::array<float, 3> max);

// One node and its subtree; Nodes() writes them in pre-order, each "NDAT"
// naming its parent by pre-order number.
struct NodeDesc {
    std::string name = "node";
    uint32_t flags = 1; // bit 1 adds the pivot field
    std::array<float, 3> translation{0, 0, 0};
    std::array<float, 3> scale{1, 1, 1};
    std::array<float, 4> rotation{0, 0, 0, 1};
    std::array<float, 3> pivot{0, 0, 0};
    std::optional<std::array<float, 16>> inverseBind; // column-major
    std::vector<NodeDesc> children;
};
// "NODE" with "NAME", "NDAT" (parent index as given) and "SKDB".
Chunk Node(const NodeDesc& node, int32_t parent);
std::vector<Chunk> Nodes(const std::vector<NodeDesc>& roots);

Chunk MeshPlacement(uint32_t node, uint32_t material);
Chunk VertexStream(uint32_t count, uint16_t stride, uint16_t format, const Bytes& data);
Chunk Indices16(uint16_t primitive, const std::vector<uint16_t>& indices);
Chunk Indices32(uint16_t primitive, const std::vector<uint32_t>& indices);
Chunk Palette(const std::vector<uint16_t>& nodes);

Chunk UniformValue(const std::vector<float>& values);
Chunk Sampler(uint8_t addressU, uint8_t addressV);
// 36 bytes: culling, cull side, depth test, blend, depth write; the rest 0.
Chunk RenderStates(bool cull, uint8_t cullSide, bool depthTest, uint8_t blend, bool depthWrite);
// The same with the stencil test on: the depth-fail, fail and pass
// operation codes, the compare code and the reference (bytes 28-32).
struct StencilBytes {
    uint8_t depthFail = 0;
    uint8_t fail = 0;
    uint8_t pass = 0;
    uint8_t compare = 7;
    uint8_t ref = 0;
};
Chunk RenderStates(bool depthTest, bool depthWrite, const StencilBytes& stencil);

Chunk AnimationHeader(int32_t first, int32_t last, uint16_t rateCode, uint16_t channels);
Chunk NameTable(const std::vector<std::string>& names);
struct Key {
    int32_t time = 0;       // 28-bit frame time
    uint8_t interp = 1;     // 0 step, 1 linear, 3 spherical
    std::vector<float> values;
};
// Words per key from the first key's values.
Chunk Channel(uint8_t kind, bool enabled, uint16_t target, uint16_t uniform, const std::vector<Key>& keys);
// "ANI3": "NAME", "MPRA" counting the channels, "FCTN", then the channels.
Chunk Animation(const std::string& name, int32_t first, int32_t last, uint16_t rateCode,
                const std::vector<std::string>& names, std::vector<Chunk> channels);

// Legacy ".ZEM" pieces.
Chunk LegacyIndices(const std::vector<uint16_t>& indices);
Chunk LegacyArray(uint16_t flags, uint16_t count, const Bytes& data);

// Bone dynamics chunks.
struct ColliderDesc {
    uint8_t kind = 3; // low four bits the shape kind; 16 or more reads the scale
    uint8_t mode = 0; // 1 a capsule on the first bone
    std::array<uint8_t, 2> selectors{0, 0};
    float radius = 1.0f;
    std::array<float, 3> first{0, 0, 0};
    std::array<float, 3> second{0, 0, 0};
    std::array<float, 3> scale{1, 1, 1};
    std::string nameA = "a";
    std::string nameB = "b";
};
// "CSCL": the record from the chunk's eighth byte, the names at 60.
Chunk Collider(const ColliderDesc& c);

// The hair chain's parameter record, in file order.
struct HairParams {
    float keepRotation = 0, pullToPose = 0, keepScale = 0;
    float straightRoot = 0, straightPerJoint = 0;
    float followRoot = 0, followPerJoint = 0;
    float pullStrength = 0, dampingTime = 0, wind = 0, lengthStiffness = 0;
    float gravity = 0, collisionRadius = 0;
};
// "AHOG": the parameter record as its first child, "STRG", one "NAME" per
// joint, then the colliders.
Chunk HairChain(const std::string& name, const HairParams& params, const std::vector<std::string>& bones,
                std::vector<Chunk> colliders = {});

struct BounceParams {
    float stiffness = 0, damping = 0, gravity = 0, frictionTime = 1, maxDistance = 1;
};
// "BSIM": the parameter record as its first child, "STRG", "NAME", then
// the colliders.
Chunk BoneBounce(const std::string& name, const BounceParams& params, const std::string& bone,
                 std::vector<Chunk> colliders = {});

// "CSIM" header fields; the name and root are written as "NAME" and "ROOT".
struct SpringSetHeader {
    uint16_t chainLength = 1;
    uint16_t chainCount = 1;
    uint8_t flip = 0;
    uint8_t ringMode = 0; // 0 closed, 1 open
    uint8_t flags = 0;    // 1 position only, 2 side from parent, 4 skip pinned pairs
    std::string name = "set";
    std::string root = "root";
};
Chunk SpringSet(const SpringSetHeader& header, std::vector<Chunk> subs);
// Follow, gravity, stretch, compression, cross-link factor, velocity gain,
// rest-direction force, radius, bend limit, root-direction limit.
using SpringParams = std::array<float, 10>;
Chunk SpringParticle(const std::string& bone, const SpringParams& params);
Chunk SpringCut(const std::string& a, const std::string& b);
Chunk SpringCross(float stiffness, const std::string& a, const std::string& b);
Chunk SpringBind(const std::string& bone);

} // namespace pel::zemw
