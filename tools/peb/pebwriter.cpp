/*
 * Builds effect files as trees of chunks. The plain structs hold the fields, the functions ending
 * in Chunk turn them into tagged chunks, and File wraps the top-level ones into an image through
 * zemw. Override words replace only the written number, so the data behind them stays complete.
 */
#include "peb/pebwriter.h"

#include <bit>

namespace pel::pebw {

using zemw::Record;

Bytes File(const std::vector<Chunk>& top, std::optional<uint32_t> sizeWord)
{
    return zemw::Image(top, "PEB0", sizeWord);
}

Chunk Texture(const std::string& name, uint8_t kind, bool repeatU, bool repeatV, std::optional<uint32_t> offsetWord)
{
    // Counted from the start of the chunk's data: two words, the name and its NUL. The name "fx"
    // gives 8 + 2 + 1 = 11.
    const uint32_t at = uint32_t(8 + name.size() + 1);
    Record r;
    r.U32(0).U32(offsetWord ? *offsetWord : at).Str(name).U8(kind).U8(repeatU ? 1 : 0).U8(repeatV ? 1 : 0);
    return Chunk("TXPR", r.bytes());
}

Chunk ModelList(const std::vector<std::string>& names)
{
    Chunk list("MDLL");
    for (const std::string& n : names) list.Add(zemw::String("NAME", n));
    return list;
}

uint32_t Literal(float value) { return std::bit_cast<uint32_t>(value); }

// The exponent bits are all ones, so a reference has the bit pattern of an infinity or a NaN and
// cannot equal a finite literal. The mask sits in bits 19 to 22 and the number in the low byte:
// register 0 with the full mask is 0x7FF80000.
uint32_t Register(uint8_t number, uint8_t mask) { return 0x7F800000u | uint32_t(mask & 0xF) << 19 | number; }

// The sign bit tells an attribute from a register: number 10 with mask 7 gives 0xFFB8000A.
uint32_t Attribute(uint8_t number, uint8_t mask) { return 0x80000000u | Register(number, mask); }

Chunk ParameterEntry(const Parameter& p)
{
    return Chunk("PARM", Record().U32(0).U32(p.source).U16(p.channel).U16(p.mode).F32(p.value).bytes());
}

Node MakeNode(uint32_t id, uint16_t type, uint16_t subKind, std::vector<Parameter> parameters)
{
    Node n;
    n.id = id;
    n.type = type;
    n.subKind = subKind;
    n.parameters = std::move(parameters);
    return n;
}

Command MakeCommand(int16_t first, int16_t last, uint16_t number, uint16_t mode, std::vector<uint32_t> operands,
                    bool absolute)
{
    Command c;
    c.first = first;
    c.last = last;
    c.number = number;
    c.writeMode = mode;
    c.absolute = absolute;
    c.operands = std::move(operands);
    return c;
}

Chunk NodeChunk(const Node& node)
{
    Chunk chunk("NDSP", Record().U32(node.id).U16(node.type).U16(node.subKind).bytes());
    Chunk params(node.parameterTag);
    for (const Parameter& p : node.parameters) params.Add(ParameterEntry(p));
    for (const Chunk& c : node.extraParameters) params.Add(c);
    chunk.Add(std::move(params));
    if (node.name) {
        chunk.Add(zemw::String("NAME", *node.name));
    } else if (node.curve) {
        chunk.Add(Chunk("NONE"));
    }
    if (node.curve) {
        const Curve& c = *node.curve;
        Record r;
        // A count override does not change how many keys follow; the loop below writes them all.
        r.U16(c.countWord ? *c.countWord : uint16_t(c.keys.size())).U16(c.scaledTime ? 1 : 0).Zeros(8);
        r.F32(c.loopStart).F32(c.loopEnd);
        for (const Key& k : c.keys) {
            r.U32(k.kind).F32(k.time).F32(k.value).Floats({k.ax, k.bx, k.cx, k.ay, k.by, k.cy});
        }
        chunk.Add(Chunk("FNCV", r.bytes()));
    }
    return chunk;
}

Chunk CommandChunk(const Command& c)
{
    // Bits 0 to 11 hold the number, 12 to 14 the write mode and 15 the absolute flag. Number 1
    // with mode 5 gives 0x5001; number 20 with mode 0 and the flag gives 0x8014.
    const uint16_t word = uint16_t((c.number & 0x0FFF) | (c.writeMode & 0x7) << 12 | (c.absolute ? 0x8000 : 0));
    Record r;
    // Negative frames keep their two's complement bits, so -1 is written as 0xFFFF.
    r.U16(uint16_t(c.first)).U16(uint16_t(c.last)).U16(word);
    r.U16(c.countWord ? *c.countWord : uint16_t(c.operands.size()));
    for (uint32_t o : c.operands) r.U32(o);
    return Chunk("SCMD", r.bytes());
}

Chunk PrimitiveChunk(const Primitive& p)
{
    Record r;
    r.U32(p.vertexCount).U16(p.normals ? 1 : 0).U16(0).U32(0).F32(p.cameraDistance).U32(0);
    r.U32(p.lengthWord ? *p.lengthWord : uint32_t(p.vertices.size())).Raw(p.vertices).Raw(p.trailing);
    return Chunk("PRIM", r.bytes());
}

Chunk BeltChunk(const Belt& b)
{
    return Chunk("BELT", Record().U8(b.textureMode).U8(b.mode).U16(b.points).F32(b.spacing).F32(b.width).bytes());
}

Chunk EffectChunk(const Effect& e)
{
    Chunk chunk("PTDT");
    if (e.name) chunk.Add(zemw::String("NAME", *e.name));
    if (e.region) chunk.Add(Chunk("REGN", Record().U32(*e.region).bytes()));
    if (!e.schedule.empty()) {
        Chunk scms("SCMS");
        for (const Command& c : e.schedule) scms.Add(CommandChunk(c));
        chunk.Add(std::move(scms));
    }
    // Geometry alone is enough to open the chunk, since a belt or primitive lives beside the
    // nodes.
    if (!e.nodes.empty() || !e.geometry.empty()) {
        Chunk ndss("NDSS");
        for (const Node& n : e.nodes) ndss.Add(NodeChunk(n));
        for (const Chunk& g : e.geometry) ndss.Add(g);
        chunk.Add(std::move(ndss));
    }
    for (const Chunk& c : e.extra) chunk.Add(c);
    return chunk;
}

Effect FanOutLadder(const std::string& name, uint32_t rungs, uint32_t bindings)
{
    Effect fx;
    fx.name = name;
    Node leaf = MakeNode(rungs, 0);
    Key half;
    half.kind = 0;
    half.value = 0.5f;
    leaf.curve = Curve{false, 0.0f, 0.0f, {half}, std::nullopt};
    fx.nodes.push_back(std::move(leaf));
    // The decrement happens inside the test, so the body sees rungs - 1 down to 1; with 64 rungs
    // that is 63 to 1. Each of these nodes names id + 1 twice as its source, which doubles the
    // visits per rung.
    for (uint32_t id = rungs; id-- > 1;) {
        fx.nodes.push_back(MakeNode(id, 0, 0, {{id + 1, 99, 0, 0.0f}, {id + 1, 100, 0, 0.0f}}));
    }
    // Takes the id after the last rung, so it clashes with none of them.
    fx.nodes.push_back(MakeNode(rungs + 1, 2, 0, std::vector<Parameter>(bindings, Parameter{1, 12, 0, 0.0f})));
    return fx;
}

Bytes NamedEffects(const std::vector<std::string>& names)
{
    std::vector<Chunk> top;
    for (const std::string& n : names) {
        Effect fx;
        fx.name = n;
        top.push_back(EffectChunk(fx));
    }
    return File(top);
}

} // namespace pel::pebw
