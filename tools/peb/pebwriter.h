#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zem/zemwriter.h"

// Builds effect-file images: texture, model-list and effect chunks with
// their nodes, curves, schedules and geometry. Malformed cases take a raw
// zemw::Chunk or a size word set by hand.

namespace pel::pebw {

using zemw::Bytes;
using zemw::Chunk;

// The whole image: magic "PEB0", the size word (the real size unless
// given), the top-level chunks.
Bytes File(const std::vector<Chunk>& top, std::optional<uint32_t> sizeWord = std::nullopt);

// "TXPR": the name, then the three addressing bytes, which the offset word
// points at unless `offsetWord` replaces it.
Chunk Texture(const std::string& name, uint8_t kind, bool repeatU, bool repeatV,
              std::optional<uint32_t> offsetWord = std::nullopt);
// "MDLL" with one "NAME" per model name.
Chunk ModelList(const std::vector<std::string>& names);

struct Parameter {
    uint32_t source = 0; // node id; 0 = the constant
    uint16_t channel = 0;
    uint16_t mode = 0;
    float value = 0.0f;
};

struct Key {
    uint32_t kind = 1; // 0 step, 1 linear, 2 cubic Bezier
    float time = 0.0f;
    float value = 0.0f;
    float ax = 0, bx = 0, cx = 0;
    float ay = 0, by = 0, cy = 0;
};

struct Curve {
    bool scaledTime = false;
    float loopStart = 0.0f;
    float loopEnd = 0.0f;
    std::vector<Key> keys;
    std::optional<uint16_t> countWord; // written instead of the key count
};

struct Node {
    uint32_t id = 0;
    uint16_t type = 0;
    uint16_t subKind = 0;
    std::vector<Parameter> parameters;
    std::string parameterTag = "NDPS";
    // The name; a curve without one is preceded by a filler chunk, so the
    // curve stands third.
    std::optional<std::string> name;
    std::optional<Curve> curve;
    std::vector<Chunk> extraParameters; // raw entries after the parameters
};

// An operand word: a literal float, or a reference to a register or an
// attribute with its component mask (bits x, y, z, w = 1, 2, 4, 8).
uint32_t Literal(float value);
uint32_t Register(uint8_t number, uint8_t mask = 0xF);
uint32_t Attribute(uint8_t number, uint8_t mask = 0xF);

struct Command {
    int16_t first = 0;
    int16_t last = 0;
    uint16_t number = 0;     // 0-55
    uint16_t writeMode = 0;  // 0-7
    bool absolute = false;
    std::vector<uint32_t> operands;
    std::optional<uint16_t> countWord; // written instead of the operand count
};

struct Primitive {
    bool normals = false;
    uint32_t vertexCount = 0;
    float cameraDistance = 0.0f;
    Bytes vertices;                     // vertexCount × 40 or 28 bytes when sound
    std::optional<uint32_t> lengthWord; // written instead of the data length
    Bytes trailing;                     // after the data
};

struct Belt {
    uint8_t textureMode = 0;
    uint8_t mode = 0;
    uint16_t points = 0;
    float spacing = 0.0f;
    float width = 0.0f;
};

// A node or a command from its fields.
Node MakeNode(uint32_t id, uint16_t type, uint16_t subKind = 0, std::vector<Parameter> parameters = {});
Command MakeCommand(int16_t first, int16_t last, uint16_t number, uint16_t mode, std::vector<uint32_t> operands,
                    bool absolute = false);
Chunk NodeChunk(const Node& node);
Chunk CommandChunk(const Command& command);
Chunk PrimitiveChunk(const Primitive& primitive);
Chunk BeltChunk(const Belt& belt);
// One "NDPS" entry (24 bytes).
Chunk ParameterEntry(const Parameter& p);

struct Effect {
    std::optional<std::string> name;
    std::optional<uint32_t> region;
    std::vector<Command> schedule;
    std::vector<Node> nodes;
    // After the nodes in "NDSS": "PRIM", "BELT" or raw chunks.
    std::vector<Chunk> geometry;
    std::vector<Chunk> extra; // raw sub-chunks of "PTDT", after the rest
};
// "PTDT": "NAME", "REGN", "SCMS" and "NDSS", each only when it has content.
Chunk EffectChunk(const Effect& effect);

// An effect whose node graph fans out: rungs 1 to `rungs`, each but the
// last a curve node without keys taking its scale (99) and its offset (100)
// from the rung below, so that rung 1 is worth 2^(rungs - 1) visits; the
// last rung a one-key curve of 0.5, which every rung passes up through its
// offset. Written from the last rung up, so that rung 1 stands last. Then
// one binding list of `bindings` parameters, each driving scale x (12) from
// rung 1.
Effect FanOutLadder(const std::string& name, uint32_t rungs, uint32_t bindings);

// A file of effects with these names and nothing else.
Bytes NamedEffects(const std::vector<std::string>& names);

} // namespace pel::pebw
