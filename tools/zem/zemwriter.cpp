/*
 * Turns trees of chunks into little-endian image bytes. The builder functions pack their fields
 * into a Record, whose methods append and return the record itself so calls can be chained, and
 * hand the bytes to a Chunk under a fixed or given tag. Nothing is serialised at that stage: Write
 * and Image later walk the finished tree through WriteInto, which appends to one shared buffer and
 * fills in sizes afterwards. Fields have no names or alignment in the output, so the order of the
 * calls in a builder is the layout.
 */
#include "zem/zemwriter.h"

#include <bit>
#include <functional>

namespace pel::zemw {

namespace {

// Shifting the value fixes the byte order whatever the host's: 0x01020304 goes out as 04 03 02 01.
void PutU32(Bytes& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// A tag takes exactly four bytes: a shorter one is filled with spaces and a longer one is cut, so
// the size word after it stays at offset 4.
void PutTag(Bytes& out, const std::string& tag)
{
    for (size_t i = 0; i < 4; ++i) out.push_back(i < tag.size() ? uint8_t(tag[i]) : uint8_t(' '));
}

// Depth-first: a chunk's size is known only once its children are in the buffer, so the size word
// goes out as zero and is overwritten at the end. `head` is an index, not a pointer, because the
// buffer may reallocate as it grows.
void WriteInto(Bytes& out, const Chunk& chunk)
{
    const size_t head = out.size();
    PutTag(out, chunk.tag);
    PutU32(out, 0);
    out.insert(out.end(), chunk.record.begin(), chunk.record.end());
    for (const Chunk& child : chunk.children) WriteInto(out, child);
    // Measured from the tag, so a chunk with a 3-byte record and no children gets 11. A size set
    // by hand changes only this word; the enclosing chunks still count the bytes really written.
    const uint32_t size = chunk.sizeWord ? *chunk.sizeWord : uint32_t(out.size() - head);
    for (int i = 0; i < 4; ++i) out[head + 4 + size_t(i)] = uint8_t(size >> (8 * i));
}

} // namespace

Record& Record::U8(uint8_t v)
{
    m_bytes.push_back(v);
    return *this;
}

Record& Record::U16(uint16_t v)
{
    m_bytes.push_back(uint8_t(v));
    m_bytes.push_back(uint8_t(v >> 8));
    return *this;
}

Record& Record::U32(uint32_t v)
{
    PutU32(m_bytes, v);
    return *this;
}

// Keeps the float's bit pattern rather than converting its value: 1.0f goes out as 00 00 80 3F.
Record& Record::F32(float v) { return U32(std::bit_cast<uint32_t>(v)); }

Record& Record::Floats(std::initializer_list<float> values)
{
    for (float v : values) F32(v);
    return *this;
}

// `bytes` must not be this record's own buffer, since a vector can't insert a range of itself.
Record& Record::Raw(const Bytes& bytes)
{
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

Record& Record::Str(const std::string& text)
{
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    m_bytes.push_back(0);
    return *this;
}

Record& Record::Zeros(size_t count)
{
    m_bytes.insert(m_bytes.end(), count, uint8_t(0));
    return *this;
}

Bytes Write(const Chunk& chunk)
{
    Bytes out;
    WriteInto(out, chunk);
    return out;
}

// The size word covers the whole image with its own 8-byte head, so an image without chunks says
// 8.
Bytes Image(const std::vector<Chunk>& top, const std::string& magic, std::optional<uint32_t> sizeWord)
{
    Bytes out;
    PutTag(out, magic);
    PutU32(out, 0);
    for (const Chunk& c : top) WriteInto(out, c);
    const uint32_t size = sizeWord ? *sizeWord : uint32_t(out.size());
    for (int i = 0; i < 4; ++i) out[4 + size_t(i)] = uint8_t(size >> (8 * i));
    return out;
}

// bytes() refers into the temporary Record, which lives to the end of the full expression; Chunk's
// by-value parameter copies the bytes before then. The other one-line builders rely on the same.
Chunk String(const std::string& tag, const std::string& text) { return Chunk(tag, Record().Str(text).bytes()); }

Chunk Version(uint32_t version, float modelScale)
{
    return Chunk("VER.", Record().U32(version).Zeros(8).F32(modelScale).bytes());
}

Chunk Box(const std::string& tag, std::array<float, 3> min, std::array<float, 3> max)
{
    return Chunk(tag, Record().Floats({min[0], min[1], min[2], max[0], max[1], max[2]}).bytes());
}

// The NDAT record is 48 bytes, or 60 with the pivot. The flag alone decides that: a pivot set
// without bit 1 in `flags` is not written. Children of `n` are ignored here; Nodes handles them.
Chunk Node(const NodeDesc& n, int32_t parent)
{
    Record r;
    r.I32(parent).U32(n.flags);
    for (float v : n.translation) r.F32(v);
    for (float v : n.scale) r.F32(v);
    for (float v : n.rotation) r.F32(v);
    if (n.flags & 2) {
        for (float v : n.pivot) r.F32(v);
    }
    Chunk node("NODE");
    node.Add(String("NAME", n.name));
    node.Add(Chunk("NDAT", r.bytes()));
    if (n.inverseBind) {
        Record m;
        for (float v : *n.inverseBind) m.F32(v);
        node.Add(Chunk("SKDB", m.bytes()));
    }
    return node;
}

std::vector<Chunk> Nodes(const std::vector<NodeDesc>& roots)
{
    std::vector<Chunk> out;
    std::function<void(const NodeDesc&, int32_t)> visit = [&](const NodeDesc& n, int32_t parent) {
        // Taken before the push, the size is the index this node is about to get, and its children
        // receive it as their parent. For A with children B and C, and D under B, the order is A,
        // B, D, C with parents -1, 0, 1, 0.
        const auto self = int32_t(out.size());
        out.push_back(Node(n, parent));
        for (const NodeDesc& c : n.children) visit(c, self);
    };
    for (const NodeDesc& r : roots) visit(r, -1);
    return out;
}

Chunk MeshPlacement(uint32_t node, uint32_t material)
{
    return Chunk("MESP", Record().U32(node).U32(material).bytes());
}

Chunk VertexStream(uint32_t count, uint16_t stride, uint16_t format, const Bytes& data)
{
    return Chunk("VERT", Record().U32(count).U16(stride).U16(format).Raw(data).bytes());
}

Chunk Indices16(uint16_t primitive, const std::vector<uint16_t>& indices)
{
    // The second field gives the index width, 0 here and 1 in Indices32; the count is of indices,
    // not bytes.
    Record r;
    r.U16(primitive).U16(0).U32(uint32_t(indices.size()));
    for (uint16_t i : indices) r.U16(i);
    return Chunk("DRWA", r.bytes());
}

Chunk Indices32(uint16_t primitive, const std::vector<uint32_t>& indices)
{
    Record r;
    r.U16(primitive).U16(1).U32(uint32_t(indices.size()));
    for (uint32_t i : indices) r.U32(i);
    return Chunk("DRWA", r.bytes());
}

Chunk Palette(const std::vector<uint16_t>& nodes)
{
    Record r;
    r.U16(uint16_t(nodes.size()));
    for (uint16_t n : nodes) r.U16(n);
    return Chunk("DBPL", r.bytes());
}

Chunk UniformValue(const std::vector<float>& values)
{
    Record r;
    r.U32(uint32_t(values.size()));
    for (float v : values) r.F32(v);
    return Chunk("UVAL", r.bytes());
}

Chunk Sampler(uint8_t addressU, uint8_t addressV)
{
    return Chunk("SAPR", Record().U8(0).U8(addressU).U8(addressV).U8(0).bytes());
}

Chunk RenderStates(bool cull, uint8_t cullSide, bool depthTest, uint8_t blend, bool depthWrite)
{
    // The fields land at bytes 0, 1, 2, 20 and 21. The zero runs hold those offsets and the
    // 36-byte total, so a field added inside a run must shorten it.
    Record r;
    r.U8(cull).U8(cullSide).U8(depthTest).Zeros(17).U8(blend).U8(depthWrite).Zeros(14);
    return Chunk("RNST", r.bytes());
}

Chunk RenderStates(bool depthTest, bool depthWrite, const StencilBytes& s)
{
    Record r;
    // Same offsets as the other overload, with culling and blend left 0. The 1 at byte 24 turns
    // the stencil test on, and the next three zeros bring the stencil codes to byte 28.
    r.U8(0).U8(0).U8(depthTest).Zeros(17).U8(0).U8(depthWrite).Zeros(2).U8(1).Zeros(3);
    r.U8(s.depthFail).U8(s.fail).U8(s.pass).U8(s.compare).U8(s.ref).Zeros(3);
    return Chunk("RNST", r.bytes());
}

Chunk AnimationHeader(int32_t first, int32_t last, uint16_t rateCode, uint16_t channels)
{
    return Chunk("MPRA", Record().I32(first).I32(last).U16(rateCode).U16(channels).bytes());
}

Chunk NameTable(const std::vector<std::string>& names)
{
    Record r;
    r.U16(uint16_t(names.size()));
    // The length byte counts itself and the NUL, so it is the step to the next entry: "ab" gives
    // 4. A name may have at most 253 characters for the byte to hold it.
    for (const std::string& n : names) r.U8(uint8_t(n.size() + 2)).Str(n);
    return Chunk("FCTN", r.bytes());
}

Chunk Channel(uint8_t kind, bool enabled, uint16_t target, uint16_t uniform, const std::vector<Key>& keys)
{
    // The extra word is the one that packs time and interpolation. Without keys the count is still
    // 1.
    const size_t words = 1 + (keys.empty() ? 0 : keys.front().values.size());
    Record r;
    r.U8(kind).U8(enabled).U8(uint8_t(words)).U8(0).U32(uint32_t(keys.size())).U16(target).U16(uniform);
    for (const Key& k : keys) {
        // Time keeps its low 28 bits and the interpolation code takes the top four: time 5 with
        // code 1 gives 0x10000005. The mask stops a negative time's sign bits from spilling into
        // the code.
        r.U32((uint32_t(k.time) & 0x0FFFFFFFu) | uint32_t(k.interp) << 28);
        // Keys must all take the same number of words, so one with fewer values than the first is
        // filled with 0 and one with more is cut.
        for (size_t i = 1; i < words; ++i) r.F32(i - 1 < k.values.size() ? k.values[i - 1] : 0.0f);
    }
    return Chunk("MFCD", r.bytes());
}

Chunk Animation(const std::string& name, int32_t first, int32_t last, uint16_t rateCode,
                const std::vector<std::string>& names, std::vector<Chunk> channels)
{
    Chunk ani("ANI3", {}, {String("NAME", name), AnimationHeader(first, last, rateCode, uint16_t(channels.size())),
                           NameTable(names)});
    for (Chunk& c : channels) ani.Add(std::move(c));
    return ani;
}

Chunk LegacyIndices(const std::vector<uint16_t>& indices)
{
    // Unlike Indices16 under the same tag, the count is 16-bit and there is no width field.
    Record r;
    r.U16(0).U16(uint16_t(indices.size()));
    for (uint16_t i : indices) r.U16(i);
    return Chunk("DRWA", r.bytes());
}

Chunk LegacyArray(uint16_t flags, uint16_t count, const Bytes& data)
{
    return Chunk("ARAY", Record().U16(flags).U16(count).Raw(data).bytes());
}

Chunk Collider(const ColliderDesc& c)
{
    Record r;
    r.U8(c.kind).U8(c.mode).U8(c.selectors[0]).U8(c.selectors[1]).F32(c.radius);
    for (float v : c.first) r.F32(v);
    for (float v : c.second) r.F32(v);
    for (float v : c.scale) r.F32(v);
    // The number before the names is the second name's offset from the start of the first: its
    // length and NUL, so 2 for "a".
    r.Zeros(4).U32(uint32_t(c.nameA.size() + 1)).Str(c.nameA).Str(c.nameB);
    return Chunk("CSCL", r.bytes());
}

Chunk HairChain(const std::string& name, const HairParams& p, const std::vector<std::string>& bones,
                std::vector<Chunk> colliders)
{
    Chunk chain("AHOG");
    // These 13 floats have no labels in the output; their order here must match HairParams.
    chain.Add(Chunk("PARM", Record()
                                .Floats({p.keepRotation, p.pullToPose, p.keepScale, p.straightRoot, p.straightPerJoint,
                                         p.followRoot, p.followPerJoint, p.pullStrength, p.dampingTime, p.wind,
                                         p.lengthStiffness, p.gravity, p.collisionRadius})
                                .bytes()));
    chain.Add(String("STRG", name));
    for (const std::string& b : bones) chain.Add(String("NAME", b));
    for (Chunk& c : colliders) chain.Add(std::move(c));
    return chain;
}

Chunk BoneBounce(const std::string& name, const BounceParams& p, const std::string& bone,
                 std::vector<Chunk> colliders)
{
    Chunk bounce("BSIM");
    bounce.Add(Chunk("PARM", Record().Floats({p.stiffness, p.damping, p.gravity, p.frictionTime, p.maxDistance}).bytes()));
    bounce.Add(String("STRG", name));
    bounce.Add(String("NAME", bone));
    for (Chunk& c : colliders) bounce.Add(std::move(c));
    return bounce;
}

Chunk SpringSet(const SpringSetHeader& h, std::vector<Chunk> subs)
{
    Record r;
    r.U16(h.chainLength).U16(h.chainCount).U8(h.flip).U8(h.ringMode).U8(0).U8(h.flags);
    Chunk set("CSIM", r.bytes());
    set.Add(String("NAME", h.name));
    set.Add(String("ROOT", h.root));
    for (Chunk& c : subs) set.Add(std::move(c));
    return set;
}

Chunk SpringParticle(const std::string& bone, const SpringParams& params)
{
    Record r;
    // The second word is the offset of the floats from the start of the record: 8 bytes of head,
    // the name and its NUL. "arm" gives 12. Nothing is aligned, so "arms" gives 13.
    r.U32(0).U32(uint32_t(8 + bone.size() + 1)).Str(bone);
    for (float v : params) r.F32(v);
    return Chunk("CSPT", r.bytes());
}

Chunk SpringCut(const std::string& a, const std::string& b)
{
    // Here the offsets count from the start of the name text, not of the record: 0 for `a`, and
    // its length plus NUL for `b`. SpringCross does the same after its leading stiffness.
    return Chunk("CSCU", Record().U32(0).U32(uint32_t(a.size() + 1)).Str(a).Str(b).bytes());
}

Chunk SpringCross(float stiffness, const std::string& a, const std::string& b)
{
    return Chunk("CSCC", Record().F32(stiffness).U32(0).U32(uint32_t(a.size() + 1)).Str(a).Str(b).bytes());
}

Chunk SpringBind(const std::string& bone) { return Chunk("CSJB", Record().Zeros(8).Str(bone).bytes()); }

} // namespace pel::zemw
