// The ZEM2 chunk container: the bounded chunk walk and the checked record views.
#include "render/model/zem2.h"

#include <bit>
#include <cstring>

namespace pel::zem {

namespace {

// Reads little-endian chunk images without copying: every result is a view into the caller's
// bytes, so those bytes must outlive it. OpenImage checks the outer head and magic through
// OpenChunks and hands out a ChunkSequence, whose iterator yields one chunk at a time. A caller
// picks a record reader by tag and passes it the payload; nested chunks are reached by walking a
// payload again, after its fixed record if it has one. Readers that carry a count go through
// Items, which ties the count to the bytes present before a view is made.
constexpr size_t kHead = 8;

// The `count` items of `itemSize` bytes after `head` bytes, when the payload
// holds them; 64-bit arithmetic, so no count in a file can wrap it.
bool Items(Bytes payload, size_t head, uint64_t count, uint64_t itemSize, Bytes& out)
{
    // Checked before the subtraction below, which would otherwise wrap to a huge remainder.
    if (payload.size() < head) return false;
    const uint64_t rest = payload.size() - head;
    // Dividing keeps the product from overflowing: 20 bytes with an 8-byte head leave 12, so two
    // 6-byte items pass and three are refused. An item size of 0 passes with any count and gives
    // an empty view.
    if (itemSize != 0 && count > rest / itemSize) return false;
    out = payload.subspan(head, size_t(count * itemSize));
    return true;
}

void ReadFloats(const uint8_t* p, float* out, size_t n)
{
    for (size_t i = 0; i < n; ++i) out[i] = ReadF32(p + 4 * i);
}

} // namespace

// Built from single bytes, so neither the host's byte order nor the pointer's alignment matters.
uint16_t ReadU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

uint32_t ReadU32(const uint8_t* p)
{
    // Each byte is widened before its shift; a promoted int shifted by 24 could reach the sign
    // bit.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

float ReadF32(const uint8_t* p) { return std::bit_cast<float>(ReadU32(p)); }

void ChunkSequence::Iterator::Load()
{
    // Finished until proven otherwise: each early return below leaves the iterator equal to end(),
    // so a malformed chunk ends the walk like a normal finish.
    m_done = true;
    if (m_rest.size() < kHead) return;
    const uint32_t size = ReadU32(m_rest.data() + 4);
    // The lower bound also guarantees progress, since a size of 0 would load the same chunk for
    // ever. A size of 20 gives a 12-byte payload and a step of 20; a size of 8 is a valid chunk
    // with no payload.
    if (size < kHead || size > m_rest.size()) return;
    m_chunk.tag = ReadU32(m_rest.data());
    m_chunk.payload = m_rest.subspan(kHead, size - kHead);
    m_step = size;
    m_done = false;
}

ChunkSequence::Iterator& ChunkSequence::Iterator::operator++()
{
    if (!m_done) {
        // Load has checked the step against these bytes, so the cut stays in range. Chunks follow
        // each other without padding.
        m_rest = m_rest.subspan(m_step);
        Load();
    }
    return *this;
}

ChunkSequence ChildrenAfter(const Chunk& chunk, size_t recordSize)
{
    // A subspan offset past the end is undefined, hence the test; a payload of exactly the
    // record's size gives an empty sequence.
    if (chunk.payload.size() < recordSize) return ChunkSequence();
    return ChunkSequence(chunk.payload.subspan(recordSize));
}

std::optional<ChunkSequence> OpenChunks(const uint8_t* data, size_t byteCount)
{
    if (!data || byteCount < kHead) return std::nullopt;
    const uint32_t size = ReadU32(data + 4);
    if (size < kHead || size > byteCount) return std::nullopt;
    // Bounded by the size word, not by the buffer: with 100 bytes and a size of 60, 52 bytes are
    // walked and the last 40 ignored.
    return ChunkSequence(Bytes(data + kHead, size - kHead));
}

Image OpenImage(const uint8_t* data, size_t byteCount)
{
    // Stays at kind None through every early return; the kind is set only after the checks for
    // that format have passed.
    Image image;
    const std::optional<ChunkSequence> chunks = OpenChunks(data, byteCount);
    if (!chunks) return image;
    const uint32_t magic = ReadU32(data);
    if (magic != kTagZem2 && magic != kTagLegacy) return image;
    const ChunkSequence top = *chunks;
    if (magic == kTagLegacy) {
        auto first = top.begin();
        if (first == top.end() || first->tag != kTagModl) return image;
        image.legacyModel = *first;
        image.kind = ImageKind::Legacy;
    } else {
        image.kind = ImageKind::Zem2;
    }
    image.top = top;
    return image;
}

std::string_view ReadString(Bytes payload)
{
    const auto* text = reinterpret_cast<const char*>(payload.data());
    // An empty span may hold a null pointer, which memchr must not be given. The returned view
    // need not be followed by a NUL, so its data() is no C string.
    const void* nul = payload.empty() ? nullptr : std::memchr(text, 0, payload.size());
    const size_t length = nul ? size_t(static_cast<const char*>(nul) - text) : payload.size();
    return std::string_view(text, length);
}

std::optional<VersionRecord> ReadVersion(Bytes payload)
{
    if (payload.size() < 16) return std::nullopt;
    // The two words at offsets 4 and 8 are passed over.
    return VersionRecord{ReadU32(payload.data()), ReadF32(payload.data() + 12)};
}

std::optional<NodeRecord> ReadNode(Bytes payload)
{
    if (payload.size() < 48) return std::nullopt;
    const uint8_t* p = payload.data();
    NodeRecord r;
    r.parent = int32_t(ReadU32(p));
    r.flags = ReadU32(p + 4);
    // The fixed part takes 8 + 12 + 12 + 16 = 48 bytes and a pivot 12 more. A node that announces
    // a pivot it does not hold is refused whole, not read with a zero pivot.
    if ((r.flags & NodeRecord::kFlagPivot) && payload.size() < 60) return std::nullopt;
    ReadFloats(p + 8, r.translation, 3);
    ReadFloats(p + 20, r.scale, 3);
    ReadFloats(p + 32, r.rotation, 4);
    if (r.flags & NodeRecord::kFlagPivot) ReadFloats(p + 48, r.pivot, 3);
    return r;
}

std::optional<InverseBindRecord> ReadInverseBind(Bytes payload)
{
    if (payload.size() < 64) return std::nullopt;
    InverseBindRecord r;
    ReadFloats(payload.data(), r.m, 16);
    return r;
}

std::optional<MeshPlacement> ReadMeshPlacement(Bytes payload)
{
    if (payload.size() < 8) return std::nullopt;
    return MeshPlacement{ReadU32(payload.data()), ReadU32(payload.data() + 4)};
}

std::optional<VertexStream> ReadVertexStream(Bytes payload)
{
    if (payload.size() < 8) return std::nullopt;
    VertexStream r;
    r.count = ReadU32(payload.data());
    r.stride = ReadU16(payload.data() + 4);
    r.format = ReadU16(payload.data() + 6);
    if (!Items(payload, 8, r.count, r.stride, r.data)) return std::nullopt;
    return r;
}

std::optional<IndexRecord> ReadIndices(Bytes payload)
{
    if (payload.size() < 8) return std::nullopt;
    IndexRecord r;
    r.primitive = ReadU16(payload.data());
    r.wide = ReadU16(payload.data() + 2) != 0;
    r.count = ReadU32(payload.data() + 4);
    // Three indices need 8 + 6 = 14 payload bytes when narrow and 8 + 12 = 20 when wide.
    const size_t width = r.wide ? 4 : 2;
    if (!Items(payload, 8, r.count, width, r.indices)) return std::nullopt;
    return r;
}

std::optional<geom::Aabb> ReadBox(Bytes payload)
{
    if (payload.size() < 24) return std::nullopt;
    float f[6];
    ReadFloats(payload.data(), f, 6);
    return geom::Aabb(geom::Vec3(f[0], f[1], f[2]), geom::Vec3(f[3], f[4], f[5]));
}

std::optional<PaletteRecord> ReadPalette(Bytes payload)
{
    if (payload.size() < 2) return std::nullopt;
    PaletteRecord r;
    r.count = ReadU16(payload.data());
    if (r.count > PaletteRecord::kMaxEntries || !Items(payload, 2, r.count, 2, r.entries)) return std::nullopt;
    return r;
}

std::optional<UniformValueRecord> ReadUniformValue(Bytes payload)
{
    if (payload.size() < 4) return std::nullopt;
    UniformValueRecord r;
    r.count = ReadU32(payload.data());
    if (!Items(payload, 4, r.count, 4, r.words)) return std::nullopt;
    return r;
}

std::optional<SamplerRecord> ReadSampler(Bytes payload)
{
    if (payload.size() < 3) return std::nullopt;
    return SamplerRecord{payload[1], payload[2]};
}

std::optional<RenderStateRecord> ReadRenderStates(Bytes payload)
{
    // The last field read is the byte at offset 32, hence 33. The multi-valued bytes are copied
    // raw, with no range check, so whoever maps them must handle unknown values.
    if (payload.size() < 33) return std::nullopt;
    const uint8_t* p = payload.data();
    RenderStateRecord r;
    r.cull = p[0] != 0;
    r.cullSide = p[1];
    r.depthTest = p[2] != 0;
    r.blend = p[20];
    r.depthWrite = p[21] != 0;
    r.stencil = p[24] != 0;
    r.stencilDepthFail = p[28];
    r.stencilFail = p[29];
    r.stencilPass = p[30];
    r.stencilCompare = p[31];
    r.stencilRef = p[32];
    return r;
}

std::optional<AnimationHeader> ReadAnimationHeader(Bytes payload)
{
    if (payload.size() < 12) return std::nullopt;
    const uint8_t* p = payload.data();
    return AnimationHeader{int32_t(ReadU32(p)), int32_t(ReadU32(p + 4)), ReadU16(p + 8), ReadU16(p + 10)};
}

std::optional<NameTable> ReadNameTable(Bytes payload)
{
    if (payload.size() < 2) return std::nullopt;
    // Only the count is read here; the entries are checked when Entry walks them.
    return NameTable{ReadU16(payload.data()), payload.subspan(2)};
}

std::optional<std::string_view> NameTable::Entry(size_t k) const
{
    if (k >= count) return std::nullopt;
    size_t at = 0;
    for (size_t i = 0;; ++i) {
        if (at >= entries.size()) return std::nullopt;
        // The length byte counts itself: a 4 is followed by three characters, and the next entry
        // starts 4 bytes on. A length of 1 is an empty name. Entry k is reached by stepping over
        // all before it.
        const size_t length = entries[at];
        // A zero length would never step on; a length past the end reads
        // nothing that is not there.
        if (length == 0 || length > entries.size() - at) return std::nullopt;
        if (i == k) return ReadString(entries.subspan(at + 1, length - 1));
        at += length;
    }
}

std::optional<ChannelRecord> ReadChannel(Bytes payload)
{
    if (payload.size() < 12) return std::nullopt;
    const uint8_t* p = payload.data();
    ChannelRecord r;
    r.kind = p[0];
    r.enabled = p[1] != 0;
    r.wordsPerKey = p[2];
    r.keyCount = ReadU32(p + 4);
    r.target = ReadU16(p + 8);
    r.uniform = ReadU16(p + 10);
    // Items would accept zero-word keys with any count, and Word would then read past the empty
    // view.
    if (r.keyCount == 0 || r.wordsPerKey == 0) return std::nullopt;
    if (!Items(payload, 12, r.keyCount, uint64_t(r.wordsPerKey) * 4, r.keys)) return std::nullopt;
    return r;
}

std::optional<LegacyIndexRecord> ReadLegacyIndices(Bytes payload)
{
    if (payload.size() < 4) return std::nullopt;
    LegacyIndexRecord r;
    r.count = ReadU16(payload.data() + 2);
    if (!Items(payload, 4, r.count, 2, r.indices)) return std::nullopt;
    return r;
}

std::optional<LegacyArrayRecord> ReadLegacyArray(Bytes payload)
{
    if (payload.size() < 4) return std::nullopt;
    LegacyArrayRecord r;
    r.flags = ReadU16(payload.data());
    r.count = ReadU16(payload.data() + 2);
    const bool normals = r.flags & LegacyArrayRecord::kNormals;
    const bool tex = r.flags & LegacyArrayRecord::kTexCoord;
    const bool colour = r.flags & LegacyArrayRecord::kColour;
    r.finalStride = 12 + (normals ? 16 : 0) + (tex ? 8 : 0) + (colour ? 4 : 0);
    // With normals and texture coordinates a packed vertex takes 12 + 8 + 4 = 24 bytes and a final
    // one 12 + 16 + 8 = 36. The bounds check must use the stored size, as the final one describes
    // the data only when kFinal is set.
    r.storedStride = (r.flags & LegacyArrayRecord::kFinal)
                         ? r.finalStride
                         : 12 + (normals ? 8 : 0) + (tex ? 4 : 0) + (colour ? 4 : 0);
    if (!Items(payload, 4, r.count, r.storedStride, r.data)) return std::nullopt;
    return r;
}

} // namespace pel::zem
