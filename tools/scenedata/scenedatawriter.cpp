/*
 * Builds scene data files and scene tables in memory, with numbers stored low byte first. The
 * payload functions lay out record bodies through chained Payload calls, Name and Value wrap
 * bodies as records, and SceneData nests those in chunks, filling in sizes once the content is
 * known. SceneTable works apart from these and puts fixed-size rows before a pool of strings.
 */
#include "scenedata/scenedatawriter.h"

#include <cstring>

namespace pel::scenew {

namespace {

// Overwrites four bytes that must already exist; it does not grow the buffer.
void Put32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

void Append32(Bytes& b, uint32_t v)
{
    b.resize(b.size() + 4);
    Put32(b, b.size() - 4, v);
}

void AppendTag(Bytes& b, const std::string& tag)
{
    for (size_t i = 0; i < 4; ++i) b.push_back(i < tag.size() ? uint8_t(tag[i]) : uint8_t(' '));
}

// Copies the bit pattern, where a cast would convert the value: 1.0f gives 0x3F800000, not 1.
uint32_t Bits(float v)
{
    uint32_t u = 0;
    std::memcpy(&u, &v, 4);
    return u;
}

} // namespace

// Only grows, with zero bytes, so a write at an earlier offset keeps what follows it.
void Payload::Fit(size_t end)
{
    if (m_bytes.size() < end) m_bytes.resize(end);
}
Payload& Payload::U8(uint8_t v)
{
    m_bytes.push_back(v);
    return *this;
}
Payload& Payload::I16(int16_t v) { return I16At(m_bytes.size(), v); }
Payload& Payload::I32(int32_t v) { return I32At(m_bytes.size(), v); }
Payload& Payload::F32(float v) { return I32At(m_bytes.size(), int32_t(Bits(v))); }
Payload& Payload::Zeros(size_t n)
{
    m_bytes.resize(m_bytes.size() + n);
    return *this;
}
// On an empty payload, a write at offset 10 gives 12 bytes, the first ten zero.
Payload& Payload::I16At(size_t at, int16_t v)
{
    Fit(at + 2);
    m_bytes[at] = uint8_t(uint16_t(v));
    m_bytes[at + 1] = uint8_t(uint16_t(v) >> 8);
    return *this;
}
Payload& Payload::I32At(size_t at, int32_t v)
{
    Fit(at + 4);
    Put32(m_bytes, at, uint32_t(v));
    return *this;
}
Payload& Payload::F32At(size_t at, float v) { return I32At(at, int32_t(Bits(v))); }

Record Name(const std::string& text)
{
    Bytes b(text.begin(), text.end());
    b.push_back(0);
    return {"NAME", b, std::nullopt};
}

Record Value(const Bytes& payload) { return {"VALU", payload, std::nullopt}; }

Bytes SceneData(const std::vector<Chunk>& chunks, std::optional<uint32_t> totalSize)
{
    Bytes out;
    Append32(out, 0x20);
    // Holds the place of the total size, which is set after the last chunk.
    Append32(out, 0);
    for (const Chunk& c : chunks) {
        const size_t head = out.size();
        AppendTag(out, c.tag);
        Append32(out, 0);
        for (const Record& r : c.records) {
            AppendTag(out, r.tag);
            // The computed size includes the 8 bytes of tag and size word. A given sizeWord
            // changes only the number written, not the payload.
            Append32(out, r.sizeWord.value_or(uint32_t(8 + r.payload.size())));
            out.insert(out.end(), r.payload.begin(), r.payload.end());
        }
        // Counted from the chunk's tag: one record with a 16-byte payload makes 24, the chunk 32
        // and the file 40.
        Put32(out, head + 4, c.sizeWord.value_or(uint32_t(out.size() - head)));
    }
    Put32(out, 4, totalSize.value_or(uint32_t(out.size())));
    return out;
}

Bytes AreaPayload(const Trigger& t)
{
    Payload p;
    p.F32(t.centre[0]).F32(t.centre[1]).F32(t.centre[2]).F32(t.rotationDegrees).F32(t.halfX).F32(t.halfZ);
    // The zeros hold offsets in place: shape lands at 26, the arrival point at 32, scriptIndex at
    // 50, and the body ends at 56.
    p.Zeros(2).I16(t.shape).I16(t.eventId).I16(t.arrivalKind);
    p.F32(t.arrival[0]).F32(t.arrival[1]).F32(t.arrival[2]).F32(t.arrivalYawDegrees);
    p.Zeros(2).I16(t.scriptIndex).Zeros(4);
    return p.bytes();
}

Bytes ActionPayload(const ActionArea& a)
{
    Payload p;
    // Unlike in AreaPayload, four zero bytes part halfX at 16 from halfZ at 24.
    p.F32(a.centre[0]).F32(a.centre[1]).F32(a.centre[2]).F32(a.facingDegrees).F32(a.halfX).Zeros(4).F32(a.halfZ);
    p.I16(a.kind).I16(a.shape);
    return p.bytes();
}

Bytes PointPayload(float x, float y, float z, float yawDegrees)
{
    Payload p;
    p.F32(x).F32(y).F32(z).F32(yawDegrees);
    return p.bytes();
}

Bytes SoundPayload(const SoundAreaDesc& s)
{
    Payload p;
    p.F32(s.centre[0]).F32(s.centre[1]).F32(s.centre[2]).F32(s.angleDegrees).F32(s.halfX).F32(s.halfZ);
    p.I16(s.shape).Zeros(6).I16(int16_t(s.soundKind)).I16(int16_t(s.unread34));
    return p.bytes();
}

Bytes MobPayload(const Decoration& d)
{
    Payload p;
    p.F32(d.x).Zeros(4).F32(d.z).Zeros(4).I16(d.size).I16(d.season).I16(d.flags).Zeros(2);
    return p.bytes();
}

Bytes CameraPayload(std::array<float, 4> position, float extentA, float extentB, int32_t index)
{
    Payload p;
    for (float v : position) p.F32(v);
    p.F32(extentA).F32(extentB).I32(index);
    return p.bytes();
}

Bytes WildPayload(const Spawn& s)
{
    Payload p;
    p.F32(s.position[0]).F32(s.position[1]).F32(s.position[2]).Zeros(4).I16(s.season).I16(s.chance);
    for (int16_t k : s.kinds) p.I16(k);
    p.U8(s.condition).U8(0);
    return p.bytes();
}

Bytes SceneTable(const std::vector<SceneRow>& rows)
{
    const size_t n = rows.size();
    Bytes out(20 * n);
    Bytes pool;
    // Returns the string's offset from the start of the pool, not of the file. Equal strings are
    // stored again each time.
    auto add = [&pool](const std::string& s) {
        const uint32_t at = uint32_t(pool.size());
        pool.insert(pool.end(), s.begin(), s.end());
        pool.push_back(0);
        return at;
    };
    for (size_t i = 0; i < n; ++i) {
        const SceneRow& r = rows[i];
        const uint32_t display = add(r.display);
        // Row 0 carries the row count here instead of its display offset, which is 0 anyway
        // because that string enters the pool first. With two rows starting "Farm", "farm.bin",
        // the first words are 2, 5 and 14.
        Put32(out, 20 * i, i == 0 ? uint32_t(n) : display);
        Put32(out, 20 * i + 4, add(r.data));
        Put32(out, 20 * i + 8, add(r.third));
        Put32(out, 20 * i + 12, add(r.scene));
        Put32(out, 20 * i + 16, uint32_t(r.value));
    }
    // Without a row 0 to carry the count, an empty table is a single zero word.
    if (n == 0) {
        out.resize(4);
        Put32(out, 0, 0);
    }
    out.insert(out.end(), pool.begin(), pool.end());
    return out;
}

} // namespace pel::scenew
