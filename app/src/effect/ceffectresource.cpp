/*
 * Turns the chunked bytes of one effect into records the effect code can query: nodes with
 * parameters and curves, scheduled commands, a vertex primitive and a belt. The CEffectResource
 * constructor walks the chunks and passes their payloads to the Read functions, which answer
 * nullopt for one too short, so a bad record is dropped and the rest still load. Once the nodes
 * are in, it builds a sorted id table that FindNode searches. Payloads, operands and vertex spans
 * stay views into the image, so the image must outlive these objects.
 */
#include "effect/ceffectresource.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "render/model/zem2.h"

namespace {

using pel::zem::Bytes;
using pel::zem::MakeTag;
using pel::zem::ReadF32;
using pel::zem::ReadU16;
using pel::zem::ReadU32;

// Tags are packed into integers, so a chunk is recognised by one comparison.
constexpr uint32_t kResourceTagName = MakeTag("NAME");
constexpr uint32_t kTagRegn = MakeTag("REGN");
constexpr uint32_t kTagScms = MakeTag("SCMS");
constexpr uint32_t kTagNdss = MakeTag("NDSS");
constexpr uint32_t kTagNdsp = MakeTag("NDSP");
constexpr uint32_t kTagNdps = MakeTag("NDPS");
constexpr uint32_t kTagFncv = MakeTag("FNCV");
constexpr uint32_t kTagPrim = MakeTag("PRIM");
constexpr uint32_t kTagBelt = MakeTag("BELT");

// Byte sizes of the records in the file, checked before their fields are read; they need not match
// the sizes of the C++ structs. kRandomSlots is a count, not a size.
constexpr size_t kNodeHeader = 8;
constexpr size_t kParameterPayload = 16; // a 24-byte entry less its head
constexpr size_t kCurveHeader = 20;
constexpr size_t kKeySize = 36;
constexpr size_t kCommandHead = 8;
constexpr size_t kPrimitiveHeader = 24;
constexpr size_t kBeltSize = 12;
constexpr int32_t kRandomSlots = 16;

// Reads nine 4-byte fields, so the caller must guarantee kKeySize bytes at p.
CurveKey ReadKey(const uint8_t* p)
{
    CurveKey k;
    k.kind = ReadU32(p);
    k.time = ReadF32(p + 4);
    k.value = ReadF32(p + 8);
    k.ax = ReadF32(p + 12);
    k.bx = ReadF32(p + 16);
    k.cx = ReadF32(p + 20);
    k.ay = ReadF32(p + 24);
    k.by = ReadF32(p + 28);
    k.cy = ReadF32(p + 32);
    return k;
}

} // namespace

// The search for the terminator is bounded by the payload, and a payload without one has no name.
// A terminator in the first byte gives an empty name, which still counts as present. The result
// points into the payload.
std::optional<std::string_view> ReadEffectName(std::span<const uint8_t> payload)
{
    if (payload.empty()) return std::nullopt;
    const void* nul = std::memchr(payload.data(), 0, payload.size());
    if (nul == nullptr) return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(payload.data());
    return std::string_view(text, static_cast<size_t>(static_cast<const char*>(nul) - text));
}

std::optional<CEffectNode> CEffectNode::Read(std::span<const uint8_t> payload, int32_t index)
{
    if (payload.size() < kNodeHeader) return std::nullopt;
    CEffectNode node;
    node.m_payload = payload;
    node.m_id = ReadU32(payload.data());
    node.m_type = ReadU16(payload.data() + 4);
    node.m_subKind = ReadU16(payload.data() + 6);
    node.m_index = index;

    // The parts behind the header stand at fixed places: the parameter
    // chunk, then the name, then the curve, each stepped over by its size
    // whatever its tag.
    int place = 0;
    for (const pel::zem::Chunk& part : pel::zem::Children(payload.subspan(kNodeHeader))) {
        if (place == 0 && part.tag == kTagNdps) {
            for (const pel::zem::Chunk& entry : pel::zem::Children(part.payload)) {
                // A short entry is skipped alone and the ones behind it are still read. The first
                // four bytes of an entry are not kept.
                if (entry.payload.size() < kParameterPayload) continue;
                const uint8_t* p = entry.payload.data();
                node.m_parameters.push_back({ReadU32(p + 4), ReadU16(p + 8), ReadU16(p + 10), ReadF32(p + 12)});
            }
        } else if (place == 1 && part.tag == kResourceTagName) {
            if (const std::optional<std::string_view> name = ReadEffectName(part.payload)) {
                node.m_name = *name;
                node.m_hasName = true;
            }
        } else if (place == 2 && part.tag == kTagFncv && part.payload.size() >= kCurveHeader) {
            const uint8_t* p = part.payload.data();
            node.m_hasCurve = true;
            node.m_scaledTime = ReadU16(p + 2) != 0;
            // The loop bounds are kept as raw bits, because EvaluateCurve takes both words being
            // zero as "no loop".
            node.m_loopStartBits = ReadU32(p + 12);
            node.m_loopEndBits = ReadU32(p + 16);
            const size_t fit = (part.payload.size() - kCurveHeader) / kKeySize;
            // The stored key count is capped by what the payload can hold: 100 bytes behind the
            // header fit 2 keys of 36, so a count of 5 yields 2.
            const size_t count = std::min<size_t>(ReadU16(p), fit);
            node.m_keys.reserve(count);
            for (size_t k = 0; k < count; ++k) node.m_keys.push_back(ReadKey(p + kCurveHeader + k * kKeySize));
        }
        if (++place == 3) break;
    }
    return node;
}

// A node without a curve evaluates to 0. The factor is applied before the loop, so the loop bounds
// are in scaled time.
float CEffectNode::EvaluateCurve(float t, float factor) const
{
    if (!m_hasCurve) return 0.0f;
    if (m_scaledTime) t *= factor;
    if (m_loopStartBits != 0 || m_loopEndBits != 0) {
        const float start = std::bit_cast<float>(m_loopStartBits);
        const float end = std::bit_cast<float>(m_loopEndBits);
        if (t > start) {
            const float length = end - start;
            // With a loop from 10 to 30, t = 55 is 45 past the start; the remainder by 20 is 5,
            // giving 15. At exactly 30 the time is not wrapped, so the end value itself is
            // reached.
            if (t - start > length) t = std::fmod(t - start, length) + start;
        }
    }
    return KeyCurve::Evaluate(m_keys.data(), static_cast<unsigned>(m_keys.size()), t);
}

std::optional<CEffectCommand> CEffectCommand::Read(std::span<const uint8_t> payload)
{
    if (payload.size() < kCommandHead) return std::nullopt;
    CEffectCommand c;
    const uint8_t* p = payload.data();
    c.m_payload = payload;
    c.m_first = static_cast<int16_t>(ReadU16(p));
    c.m_last = static_cast<int16_t>(ReadU16(p + 2));
    c.m_word = ReadU16(p + 4);
    // The operand count is cut to the whole 4-byte words behind the head: a 20-byte payload holds
    // 3, even if it claims 5. GetOperand relies on this for its bounds.
    c.m_operandCount = static_cast<uint16_t>(std::min<size_t>(ReadU16(p + 6), (payload.size() - kCommandHead) / 4));
    return c;
}

// An index past the operands gives 0, so a caller cannot tell a missing operand from a stored
// zero.
uint32_t CEffectCommand::GetOperand(uint16_t i) const
{
    if (i >= m_operandCount) return 0;
    return ReadU32(m_payload.data() + kCommandHead + 4 * size_t{i});
}

std::optional<CEffectPrimitive> CEffectPrimitive::Read(std::span<const uint8_t> payload)
{
    if (payload.size() < kPrimitiveHeader) return std::nullopt;
    const uint8_t* p = payload.data();
    CEffectPrimitive prim;
    prim.payload = payload;
    prim.vertexCount = ReadU32(p);
    prim.hasNormals = ReadU16(p + 4) != 0;
    prim.cameraDistance = ReadF32(p + 12);
    prim.stride = prim.hasNormals ? kStrideWithNormals : kStridePlain;
    prim.format = prim.hasNormals ? kFormatWithNormals : kFormatPlain;
    const uint64_t length = ReadU32(p + 20);
    // The product is taken in 64 bits, since a large vertex count would wrap in 32 and pass the
    // test. Together with the next check it keeps the vertices within the stated length, and that
    // length within the payload.
    if (uint64_t{prim.vertexCount} * prim.stride > length) return std::nullopt;
    if (length > payload.size() - kPrimitiveHeader) return std::nullopt;
    prim.vertices = payload.subspan(kPrimitiveHeader, static_cast<size_t>(length));
    // The length may exceed what the vertices need; `after` starts behind the whole length, not
    // behind the last vertex.
    prim.after = payload.subspan(kPrimitiveHeader + static_cast<size_t>(length));
    return prim;
}

std::optional<CEffectBelt> CEffectBelt::Read(std::span<const uint8_t> payload)
{
    if (payload.size() < kBeltSize) return std::nullopt;
    const uint8_t* p = payload.data();
    return CEffectBelt{p[0], p[1], ReadU16(p + 2), ReadF32(p + 4), ReadF32(p + 8)};
}

CEffectResource::CEffectResource(std::span<const uint8_t> payload, CEffectMng* manager, int32_t index)
    : m_manager(manager), m_index(index)
{
    for (const pel::zem::Chunk& chunk : pel::zem::Children(payload)) {
        if (chunk.tag == kResourceTagName) {
            const std::optional<std::string_view> name = ReadEffectName(chunk.payload);
            // An unterminated name chunk clears the name and the flag, also when an earlier chunk
            // had set them.
            m_hasName = name.has_value();
            // The name ends at its first line feed; the image stays as it is.
            m_name = name ? name->substr(0, name->find('\n')) : std::string_view();
        } else if (chunk.tag == kTagRegn) {
            if (chunk.payload.size() >= 4) m_region = ReadU32(chunk.payload.data());
        } else if (chunk.tag == kTagScms) {
            for (const pel::zem::Chunk& command : pel::zem::Children(chunk)) {
                if (std::optional<CEffectCommand> c = CEffectCommand::Read(command.payload)) m_schedule.push_back(*c);
            }
        } else if (chunk.tag == kTagNdss) {
            ReadNodes(chunk.payload);
        }
    }
    // Built after the loop, when no further nodes can be added. Nodes with ids 7, 3, 7 sort to
    // (3,1), (7,0), (7,2), and dropping repeats leaves (3,1), (7,0).
    m_nodeIds.reserve(m_nodes.size());
    for (const CEffectNode& node : m_nodes) m_nodeIds.emplace_back(node.GetId(), node.GetIndex());
    // Stable, so that of equal ids the first in file order stays.
    std::stable_sort(m_nodeIds.begin(), m_nodeIds.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    m_nodeIds.erase(std::unique(m_nodeIds.begin(), m_nodeIds.end(),
                                [](const auto& a, const auto& b) { return a.first == b.first; }),
                    m_nodeIds.end());
}

const CEffectNode* CEffectResource::FindNode(uint32_t id) const
{
    const auto at = std::lower_bound(m_nodeIds.begin(), m_nodeIds.end(), id,
                                     [](const auto& entry, uint32_t key) { return entry.first < key; });
    // The search stops at the first id not below the key, which may be a larger one or the end, so
    // both are ruled out.
    if (at == m_nodeIds.end() || at->first != id) return nullptr;
    return &m_nodes[static_cast<std::size_t>(at->second)];
}

CEffectResource::~CEffectResource() = default;

void CEffectResource::ReadNodes(std::span<const uint8_t> payload)
{
    for (const pel::zem::Chunk& chunk : pel::zem::Children(payload)) {
        if (chunk.tag == kTagNdsp) {
            // The index is the number of nodes kept so far. A rejected node uses none up, so index
            // and position in m_nodes agree, as FindNode needs, even across several node chunks.
            std::optional<CEffectNode> node = CEffectNode::Read(chunk.payload, static_cast<int32_t>(m_nodes.size()));
            if (!node) continue;
            if (node->GetType() == CEffectNode::kRandom) {
                // The first 16 random nodes get slots 0 to 15; later ones keep their default slot
                // while the counter still grows.
                if (m_randomSlots < kRandomSlots) node->SetRandomSlot(m_randomSlots);
                ++m_randomSlots;
            }
            m_nodes.push_back(std::move(*node));
        } else if (chunk.tag == kTagPrim) {
            std::optional<CEffectPrimitive> prim = CEffectPrimitive::Read(chunk.payload);
            // A primitive that fails to read leaves an earlier one in place; one that reads
            // replaces it together with its buffer, so the last good one counts.
            if (!prim) continue;
            m_primitive = prim;
            m_primitiveBuffer = std::make_unique<pel::CVertexBuffer>();
            pel::VertexArrayHeader head;
            head.count = prim->vertexCount;
            head.stride = prim->stride;
            head.attributes = prim->format;
            m_primitiveBuffer->Create(head, prim->vertices.data());
        } else if (chunk.tag == kTagBelt) {
            // The belt follows the same rule: the last readable one stays.
            if (std::optional<CEffectBelt> belt = CEffectBelt::Read(chunk.payload)) m_belt = belt;
        }
    }
}
