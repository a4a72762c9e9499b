// Reader of collision mesh files (".ctc"). The file is outside input: every
// size, count, offset and index is checked against the bytes at hand, and
// fields are read with memcpy since payloads need not be aligned.
#include <cmath>
#include <cstring>

#include <Eigen/Geometry>

#include "geom/collision/ctcollider.h"
#include "sys/base/log.h"

namespace pel {

namespace {

// Copies a collision mesh image into parts made of vertices, planes, faces and a box tree. SetMesh
// clears the collider, has the whole chunk list walked and bounded first, then takes the chunks in
// file order: a MESH chunk opens a part, and the geometry, placement and tree chunks after it fill
// that part until the next MESH. A face or leaf may name entries that arrive in a later chunk, so
// indices are checked once all chunks are in. An error found on the way drops all the parts, not
// just the one at fault.
constexpr size_t kHeaderSize = 8;
constexpr size_t kChunkHeadSize = 8;
constexpr size_t kMeshPayloadSize = 196;
constexpr size_t kGeomPayloadSize = 64;
constexpr size_t kTreeHeadSize = 12;
// Box minimum and maximum take 32 bytes, then come face count, face offset, left child and right
// child as 32-bit words: 32 + 4 * 4 = 48.
constexpr size_t kNodeRecordSize = 48;
constexpr size_t kMaxLights = 16;
constexpr size_t kMaxAttrs = 32;

// The caller must have made sure that sizeof(T) bytes are present at p. The value comes out in the
// host's byte order.
template <typename T>
T Read(const uint8_t* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

CTVector ReadVector(const uint8_t* p)
{
    float f[4];
    std::memcpy(f, p, sizeof f);
    return CTVector(f[0], f[1], f[2], f[3]);
}

// Packs the first character into the lowest byte, so the result equals the four file bytes read as
// a little-endian word. The casts to uint8_t keep a negative char from spreading its sign bits
// over the other bytes.
constexpr uint32_t Tag(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
           uint32_t(uint8_t(s[3])) << 24;
}

struct Chunk {
    uint32_t tag;
    // Points into the file image, past any extra head, so a Chunk must not outlive the image.
    const uint8_t* payload;
    size_t size;
};

// Walks the chunks by the header rule. The next chunk begins at the payload
// start plus the payload length rounded up to a multiple of 4; an extra head
// of odd length therefore shifts every later chunk off 4-byte alignment,
// which is why nothing here reads in place.
bool WalkChunks(const uint8_t* data, size_t size, std::vector<Chunk>& chunks, const char*& error)
{
    if (data == nullptr || size < kHeaderSize) {
        error = "header does not fit";
        return false;
    }
    const unsigned count = Read<uint16_t>(data + 6);
    size_t pos = kHeaderSize;
    for (unsigned i = 0; i < count; ++i) {
        // The clamp at the end of the loop keeps pos at or below size, so this unsigned
        // subtraction cannot wrap.
        if (size - pos < kChunkHeadSize) {
            error = "chunk header past the end of the file";
            return false;
        }
        const uint32_t tag = Read<uint32_t>(data + pos);
        const uint32_t word = Read<uint32_t>(data + pos + 4);
        // The low 24 bits are the payload length and the high 8 the extra head. With the word
        // 0x02000005 at pos 8, the payload starts at 8 + 8 + 2 = 18, is 5 bytes long, and the next
        // chunk begins at 18 + 8 = 26.
        const size_t length = word & 0xFFFFFFu;
        const size_t extra = word >> 24;
        const size_t start = pos + kChunkHeadSize + extra;
        // start is tested first because size - start would wrap if it lay past the end.
        if (start > size || size - start < length) {
            error = "chunk past the end of the file";
            return false;
        }
        chunks.push_back({tag, data + start, length});
        const size_t padded = (length + 3) & ~size_t(3);
        pos = start + padded;
        if (pos > size) {
            // Only the padding of the last chunk may be missing.
            pos = size;
        }
    }
    return true;
}

// S . R with column 3 = translation; R turns about y, then x, then z.
CTMatrix GeomMatrix(const uint8_t* p)
{
    float t[3], r[3], s[4];
    std::memcpy(t, p, sizeof t);
    std::memcpy(r, p + 16, sizeof r);
    std::memcpy(s, p + 32, sizeof s);
    CTMatrix scale = CTMatrix::Identity();
    // The fourth scale factor reaches only the corner element, which the translation column
    // overwrites with 1 below.
    scale.diagonal() << s[0], s[1], s[2], s[3];
    CTMatrix rot = CTMatrix::Identity();
    if (std::fabs(r[0]) > 1e-5f || std::fabs(r[1]) > 1e-5f || std::fabs(r[2]) > 1e-5f) {
        const Eigen::Quaternionf q = Eigen::Quaternionf(Eigen::AngleAxisf(r[2], Eigen::Vector3f::UnitZ())) *
                                     Eigen::Quaternionf(Eigen::AngleAxisf(r[0], Eigen::Vector3f::UnitX())) *
                                     Eigen::Quaternionf(Eigen::AngleAxisf(r[1], Eigen::Vector3f::UnitY()));
        rot.topLeftCorner<3, 3>() = q.toRotationMatrix();
    }
    // The scale stands on the left, so it acts along the outer axes after the turn. With scale (2,
    // 1, 1) and a quarter turn about z, the local y axis becomes (-2, 0, 0) while local x keeps
    // its length.
    CTMatrix m = scale * rot;
    m.col(3) << t[0], t[1], t[2], 1.0f;
    return m;
}

// Copies the tree rooted at `rootOffset` of an "AABB" payload. Child offsets
// count from the root record; the copy is bounded by the node count, so a
// child leading back to an ancestor ends the build as a misfit.
bool BuildTree(const Chunk& c, CTMeshPart& part, const char*& error)
{
    if (c.size < kTreeHeadSize) {
        error = "tree header does not fit";
        return false;
    }
    const uint32_t nodeCount = Read<uint32_t>(c.payload);
    const size_t root = Read<uint32_t>(c.payload + 4);
    const size_t leaves = Read<uint32_t>(c.payload + 8);
    part.nodeCount = nodeCount;
    part.nodes.clear();
    part.leafFaces.clear();
    // A count of zero is a valid empty tree; the offsets are not looked at.
    if (nodeCount == 0) {
        return true;
    }
    // Passing this with a count of at least 1 also proves that the chunk holds 48 bytes, which
    // recordAt needs for its subtraction not to wrap.
    if (nodeCount > c.size / kNodeRecordSize || root > c.size || leaves > c.size) {
        error = "tree does not fit its chunk";
        return false;
    }
    // Turns an offset from the root record into one from the payload start and tells whether a
    // whole record fits there. The offset itself is bounded too, so the sum cannot wrap in a
    // 64-bit size_t.
    auto recordAt = [&](size_t fromRoot, size_t& at) {
        at = root + fromRoot;
        return fromRoot <= c.size && at <= c.size - kNodeRecordSize;
    };
    struct Pending {
        size_t record; // from the root record
        int32_t node;
    };
    std::vector<Pending> stack;
    size_t at;
    if (!recordAt(0, at)) {
        error = "tree root does not fit";
        return false;
    }
    // Later pushes stay within this capacity because of the count check below, so references into
    // nodes remain valid during the build.
    part.nodes.reserve(nodeCount);
    part.nodes.push_back({});
    stack.push_back({0, 0});
    while (!stack.empty()) {
        const Pending p = stack.back();
        stack.pop_back();
        // The result can be ignored: an offset is checked before it goes on the stack, and this
        // call only recomputes the position.
        recordAt(p.record, at);
        const uint8_t* rec = c.payload + at;
        CTMeshNode& n = part.nodes[p.node];
        n.min = ReadVector(rec);
        n.max = ReadVector(rec + 16);
        const uint32_t faces = Read<uint32_t>(rec + 32);
        n.recordOffset = uint32_t(p.record);
        // A nonzero face count makes the record a leaf, and its child words are then not read.
        if (faces != 0) {
            const size_t offset = Read<uint32_t>(rec + 36);
            const size_t avail = c.size - leaves;
            // Dividing the room by 2 instead of doubling the count avoids overflow. With 10 bytes
            // left after the offset, 5 faces fit and 6 are refused.
            if (offset > avail || (avail - offset) / 2 < faces) {
                error = "leaf faces do not fit";
                return false;
            }
            n.faceCount = int32_t(faces);
            n.firstFace = uint32_t(part.leafFaces.size());
            for (uint32_t k = 0; k < faces; ++k) {
                part.leafFaces.push_back(Read<uint16_t>(c.payload + leaves + offset + 2 * size_t(k)));
            }
            continue;
        }
        const size_t child[2] = {Read<uint32_t>(rec + 40), Read<uint32_t>(rec + 44)};
        // Right pushed first so the left subtree is laid out first.
        for (int side = 1; side >= 0; --side) {
            // Zero means no child. It would otherwise name the root record, which cannot be its
            // own descendant.
            if (child[side] == 0) {
                continue;
            }
            size_t childAt;
            if (!recordAt(child[side], childAt)) {
                error = "tree child outside the tree";
                return false;
            }
            if (part.nodes.size() >= nodeCount) {
                error = "tree has more nodes than its count (a loop?)";
                return false;
            }
            // Slots are handed out at push time. Under a root with two children the right one gets
            // index 1 and the left one 2, yet the left is popped first, so its leaf faces precede
            // those of the right.
            const int32_t index = int32_t(part.nodes.size());
            part.nodes.push_back({});
            (side == 0 ? part.nodes[p.node].left : part.nodes[p.node].right) = index;
            stack.push_back({child[side], index});
        }
    }
    return true;
}

// Each face must name existing vertices and a plane, each leaf existing
// faces.
bool CheckPart(const CTMeshPart& part, const char*& error)
{
    // A part that declares a nonzero count but lacks the matching chunk is caught here, before the
    // index checks rely on the counts.
    if (part.vertices.size() != part.vertexCount || part.planes.size() != part.planeCount ||
        part.faces.size() != part.faceCount) {
        error = "part arrays missing or short";
        return false;
    }
    for (const CTFace& f : part.faces) {
        if (f.vertex[0] >= part.vertexCount || f.vertex[1] >= part.vertexCount || f.vertex[2] >= part.vertexCount ||
            f.plane >= part.planeCount) {
            error = "face index out of range";
            return false;
        }
    }
    for (uint16_t f : part.leafFaces) {
        if (f >= part.faceCount) {
            error = "leaf face index out of range";
            return false;
        }
    }
    return true;
}

} // namespace

// Returns false when the image is refused, with parts, lights and surface table emptied; the type
// and image fields set at the top keep their values. Anything loaded before is gone in either
// case.
bool CTCollider::SetMesh(const uint8_t* data, size_t size, bool copy)
{
    Clear();
    m_type = kCTMesh;
    m_image = data;
    m_imageSize = size;
    m_copyParts = copy;
    m_dirty = true;
    m_surfaceTable.fill(-1);

    const char* error = nullptr;
    std::vector<Chunk> chunks;
    bool ok = WalkChunks(data, size, chunks, error);
    // Testing ok first matters: the walk has then shown that data is not null and that the header
    // fits.
    if (ok && Read<int16_t>(data + 4) < 0) {
        error = "parts not in the built form";
        ok = false;
    }
    size_t attrs = 0;
    CTMeshPart* current = nullptr;
    for (size_t i = 0; ok && i < chunks.size(); ++i) {
        const Chunk& c = chunks[i];
        if (c.tag == Tag("MESH")) {
            // Reset before the size test, so chunks after a short MESH are not added to the part
            // before it.
            current = nullptr;
            if (c.size < kMeshPayloadSize) {
                continue; // skipped, and its part chunks with it
            }
            // Growing m_parts may move the older parts, which is harmless here because current is
            // set again for the new one.
            CTMeshPart& part = m_parts.emplace_back();
            part.vertexCount = Read<uint32_t>(c.payload);
            part.planeCount = Read<uint32_t>(c.payload + 8);
            part.faceCount = Read<uint32_t>(c.payload + 16);
            part.nodeCount = Read<uint32_t>(c.payload + 24);
            for (int k = 0; k < 16; ++k) {
                part.worldMatrix.data()[k] = Read<float>(c.payload + 64 + 4 * k);
                part.inversePlacement.data()[k] = Read<float>(c.payload + 128 + 4 * k);
            }
            std::memcpy(part.flags, c.payload + 192, 4);
            current = &part;
        } else if (c.tag == Tag("VERT") || c.tag == Tag("NORM")) {
            if (current == nullptr) {
                continue;
            }
            // VERT and NORM share one layout, 16 bytes an entry, but NORM fills the planes and is
            // measured against the plane count. Bytes beyond the declared count are ignored.
            const uint32_t count = c.tag == Tag("VERT") ? current->vertexCount : current->planeCount;
            if (c.size / 16 < count) {
                error = "vertices or planes do not fit";
                ok = false;
                break;
            }
            auto& list = c.tag == Tag("VERT") ? current->vertices : current->planes;
            list.resize(count);
            for (uint32_t k = 0; k < count; ++k) {
                list[k] = ReadVector(c.payload + 16 * size_t(k));
            }
        } else if (c.tag == Tag("FACE")) {
            if (current == nullptr) {
                continue;
            }
            if (c.size / 10 < current->faceCount) {
                error = "faces do not fit";
                ok = false;
                break;
            }
            current->faces.resize(current->faceCount);
            for (uint32_t k = 0; k < current->faceCount; ++k) {
                const uint8_t* f = c.payload + 10 * size_t(k);
                CTFace& face = current->faces[k];
                for (int v = 0; v < 3; ++v) {
                    face.vertex[v] = Read<uint16_t>(f + 2 * v);
                }
                face.plane = Read<uint16_t>(f + 6);
                face.slot = f[8];
                face.reserved = f[9];
            }
        } else if (c.tag == Tag("GEOM")) {
            if (current == nullptr || c.size < kGeomPayloadSize) {
                continue;
            }
            current->partMatrix = GeomMatrix(c.payload);
            current->hasPartMatrix = true;
        } else if (c.tag == Tag("AABB")) {
            if (current == nullptr) {
                continue;
            }
            ok = BuildTree(c, *current, error);
            current->placed = false;
        } else if (c.tag == Tag("LTCL")) {
            // Lights belong to the collider and not to the open part; those after the first 16 are
            // dropped without an error.
            if (m_lights.size() < kMaxLights) {
                m_lights.push_back({c.payload, c.size});
            }
        } else if (c.tag == Tag("ATTR")) {
            if (attrs < kMaxAttrs) {
                const void* nul = std::memchr(c.payload, 0, c.size);
                // The name ends at the first zero byte, or at the end of the payload if there is
                // none.
                const size_t len = nul ? size_t(static_cast<const uint8_t*>(nul) - c.payload) : c.size;
                const int group = CTSurfaceGroupIndex(
                    std::string_view(reinterpret_cast<const char*>(c.payload), len));
                m_surfaceTable[attrs] = int8_t(group);
            }
            // The table position is the chunk's rank among the ATTR chunks, so the counter
            // advances even where the entry is not stored.
            ++attrs;
        }
    }
    for (size_t i = 0; ok && i < m_parts.size(); ++i) {
        ok = CheckPart(m_parts[i], error);
    }
    if (!ok) {
        // error is printed as a string, so a new failure path has to set it before clearing ok.
        pel::log::Line(nullptr, "collision mesh %s: %s; the body is left empty", m_name, error);
        m_parts.clear();
        m_lights.clear();
        m_surfaceTable.fill(-1);
        return false;
    }
    return true;
}

} // namespace pel
