/*
 * Turns parts and raw payloads into a chunked collision file in memory, and makes simple parts to
 * put into one. Items are kept in the order they were added and nothing is encoded until Build,
 * which writes the header, then the chunks, and fills in the chunk count last. For a part, PutPart
 * derives the face normals and, if wanted, a bounding box tree that BuildNode splits at the median
 * and TreePayload flattens. Vertex and face indices are 16 bits wide throughout, which limits the
 * size of a part.
 */
#include "ctc/ctcwriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include <Eigen/Geometry>

namespace pel::ctc {

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the bytes of v in host order. The argument's type sets the width, which is why callers
// cast to the exact field type.
template <typename T>
void Put(Bytes& out, T v)
{
    const size_t at = out.size();
    out.resize(at + sizeof v);
    std::memcpy(out.data() + at, &v, sizeof v);
}

// Overwrites bytes that already exist. It does not grow the buffer, so at + sizeof v must lie
// within it.
template <typename T>
void PutAt(Bytes& out, size_t at, T v)
{
    std::memcpy(out.data() + at, &v, sizeof v);
}

void PutVec4(Bytes& out, const Eigen::Vector3f& v, float w)
{
    Put(out, v.x());
    Put(out, v.y());
    Put(out, v.z());
    Put(out, w);
}

// Chunk: tag, u24 length with the extra head length in the top byte, the
// extra head, the payload, then padding so that the next chunk begins at the
// payload start plus the length rounded up to a multiple of 4 (the reader's
// reading of the rule).
void PutChunk(Bytes& out, const std::string& tag, const Bytes& payload, uint8_t extra)
{
    for (size_t i = 0; i < 4; ++i) {
        // Short tags are filled with spaces and longer ones cut, as the field is always four
        // bytes.
        out.push_back(i < tag.size() ? uint8_t(tag[i]) : uint8_t(' '));
    }
    // The length excludes the extra head and the padding. It has 24 bits, so a payload must stay
    // below 16 MiB.
    Put(out, uint32_t(payload.size() & 0xFFFFFFu) | uint32_t(extra) << 24);
    out.insert(out.end(), extra, uint8_t(0xEE));
    out.insert(out.end(), payload.begin(), payload.end());
    // A payload of 5 bytes gets 3 zeros, while its length field still says 5.
    const size_t padded = (payload.size() + 3) & ~size_t(3);
    out.insert(out.end(), padded - payload.size(), uint8_t(0));
}

// One box of the tree. The children are indices into the node vector, with -1 for none; a node has
// either faces or two children.
struct TreeNode {
    Eigen::Vector3f min, max;
    std::vector<uint16_t> faces; // leaves only
    int left = -1, right = -1;
};

// Fills nodes[self] and appends its descendants, the whole left subtree before the right child.
// Ten faces with a leaf size of 2 split into 5 and 5, each 5 into 2 and 3, each 3 into 1 and 2: 11
// nodes. Nodes are addressed by index because emplace_back may move the vector and leave
// references dangling.
void BuildNode(const Part& part, std::vector<uint16_t> faces, std::vector<TreeNode>& nodes, int self)
{
    // Starts inside out, so that the first vertex sets both corners.
    Eigen::Vector3f mn = Eigen::Vector3f::Constant(1e30f), mx = Eigen::Vector3f::Constant(-1e30f);
    Eigen::Vector3f cmin = mn, cmax = mx;
    auto centroid = [&](uint16_t f) {
        const Triangle& t = part.triangles[f];
        return Eigen::Vector3f((part.vertices[t.v[0]] + part.vertices[t.v[1]] + part.vertices[t.v[2]]) / 3.0f);
    };
    for (uint16_t f : faces) {
        for (uint16_t v : part.triangles[f].v) {
            mn = mn.cwiseMin(part.vertices[v]);
            mx = mx.cwiseMax(part.vertices[v]);
        }
        cmin = cmin.cwiseMin(centroid(f));
        cmax = cmax.cwiseMax(centroid(f));
    }
    nodes[size_t(self)].min = mn;
    nodes[size_t(self)].max = mx;
    // The lower limit of 1 ends the recursion: with a leaf size of 0 a single face would split
    // into none and one for ever.
    if (faces.size() <= std::max<size_t>(1, part.leafSize)) {
        nodes[size_t(self)].faces = std::move(faces);
        return;
    }
    int axis;
    (cmax - cmin).maxCoeff(&axis);
    const size_t half = faces.size() / 2;
    // Splits by count and not by position, so both halves have faces even when all centroids
    // coincide. Only the partition around the middle is needed, not a full sort.
    std::nth_element(faces.begin(), faces.begin() + long(half), faces.end(),
                     [&](uint16_t a, uint16_t b) { return centroid(a)[axis] < centroid(b)[axis]; });
    std::vector<uint16_t> lo(faces.begin(), faces.begin() + long(half));
    std::vector<uint16_t> hi(faces.begin() + long(half), faces.end());
    const int l = int(nodes.size());
    nodes.emplace_back();
    nodes[size_t(self)].left = l;
    BuildNode(part, std::move(lo), nodes, l);
    const int r = int(nodes.size());
    nodes.emplace_back();
    nodes[size_t(self)].right = r;
    BuildNode(part, std::move(hi), nodes, r);
}

// Tree payload: header, node records from the root in build order, leaf data.
Bytes TreePayload(const Part& part)
{
    std::vector<TreeNode> nodes;
    // A part without triangles gets no root, and its payload is the 12-byte header with a count of
    // 0.
    if (!part.triangles.empty()) {
        std::vector<uint16_t> all(part.triangles.size());
        std::iota(all.begin(), all.end(), uint16_t(0));
        nodes.emplace_back();
        BuildNode(part, std::move(all), nodes, 0);
    }
    const uint32_t root = 12;
    // A record is 48 bytes: two corners of 16 and four 32-bit fields.
    const uint32_t leaves = root + uint32_t(48 * nodes.size());
    Bytes out;
    Put(out, uint32_t(nodes.size()));
    Put(out, root);
    Put(out, leaves);
    Bytes leafData;
    for (const TreeNode& n : nodes) {
        PutVec4(out, n.min, 1.0f);
        PutVec4(out, n.max, 1.0f);
        Put(out, uint32_t(n.faces.size()));
        // Counted in bytes from the start of the leaf data, so it is taken before this node's
        // faces are appended.
        Put(out, uint32_t(leafData.size()));
        // Child offsets count from the root record. 0 can stand for "no child" because the root is
        // nobody's child.
        Put(out, uint32_t(n.left < 0 ? 0 : 48 * n.left));
        Put(out, uint32_t(n.right < 0 ? 0 : 48 * n.right));
        for (uint16_t f : n.faces) {
            Put(leafData, f);
        }
    }
    out.insert(out.end(), leafData.begin(), leafData.end());
    return out;
}

// Writes four chunks, plus "GEOM" and "AABB" if asked for. Build counts them by the same two
// flags, so a change here needs one there.
void PutPart(Bytes& out, const Part& part, uint8_t extra)
{
    Bytes mesh(196, 0);
    PutAt(mesh, 0, uint32_t(part.vertices.size()));
    PutAt(mesh, 8, uint32_t(part.triangles.size()));
    PutAt(mesh, 16, uint32_t(part.triangles.size()));
    PutAt(mesh, 24, uint32_t(0));
    for (int k = 0; k < 16; ++k) {
        // Every fifth element of a 4 by 4 matrix is on the diagonal, so both matrices are
        // identities.
        const float id = (k % 5 == 0) ? 1.0f : 0.0f;
        PutAt(mesh, 64 + 4 * size_t(k), id);
        PutAt(mesh, 128 + 4 * size_t(k), id);
    }
    std::memcpy(mesh.data() + 192, part.flags, 4);
    PutChunk(out, "MESH", mesh, extra);

    Bytes vert;
    for (const Eigen::Vector3f& v : part.vertices) {
        PutVec4(vert, v, 1.0f);
    }
    PutChunk(out, "VERT", vert, extra);

    Bytes norm, face;
    for (size_t i = 0; i < part.triangles.size(); ++i) {
        const Triangle& t = part.triangles[i];
        const Eigen::Vector3f a = part.vertices[t.v[0]], b = part.vertices[t.v[1]], c = part.vertices[t.v[2]];
        const Eigen::Vector3f n = (b - a).cross(c - a).normalized();
        // The fourth value is the plane's distance along the normal: a face at height 3 that
        // points up gives (0, 1, 0, 3).
        PutVec4(norm, n, n.dot(a));
        for (uint16_t v : t.v) {
            Put(face, v);
        }
        // Each 10-byte face record also carries its own index, which matches the order of the
        // normals.
        Put(face, uint16_t(i));
        face.push_back(t.slot);
        face.push_back(0);
    }
    PutChunk(out, "NORM", norm, extra);
    PutChunk(out, "FACE", face, extra);

    if (part.hasGeom) {
        // The placement is stored beside the vertices and not applied to them; normals and tree
        // boxes also use the untransformed positions. Bytes not set here stay zero.
        Bytes geom(64, 0);
        for (int k = 0; k < 3; ++k) {
            PutAt(geom, 4 * size_t(k), part.translation[k]);
            PutAt(geom, 16 + 4 * size_t(k), part.angles[k]);
        }
        for (int k = 0; k < 4; ++k) {
            PutAt(geom, 32 + 4 * size_t(k), part.scale[k]);
        }
        PutChunk(out, "GEOM", geom, extra);
    }
    if (part.tree) {
        PutChunk(out, "AABB", TreePayload(part), extra);
    }
}

} // namespace

void Writer::AddAttr(const std::string& name)
{
    Bytes payload(name.begin(), name.end());
    // The name is stored with a terminating zero, which the chunk length includes.
    payload.push_back(0);
    AddRaw("ATTR", payload);
}

void Writer::AddRaw(const std::string& tag, const std::vector<uint8_t>& payload)
{
    m_items.emplace_back(Raw{tag, payload});
}

std::vector<uint8_t> Writer::Build() const
{
    Bytes out = {'C', 'T', 'C', '0'};
    Put(out, buildFlag);
    Put(out, uint16_t(0)); // chunk count, filled below
    uint16_t chunks = 0;
    for (const auto& item : m_items) {
        if (const Part* p = std::get_if<Part>(&item)) {
            PutPart(out, *p, extraHead);
            // Must equal what PutPart wrote: 4 for a plain part, 6 with both placement and tree.
            chunks = uint16_t(chunks + 4 + (p->hasGeom ? 1 : 0) + (p->tree ? 1 : 0));
        } else {
            const Raw& r = std::get<Raw>(item);
            PutChunk(out, r.tag, r.payload, extraHead);
            ++chunks;
        }
    }
    PutAt(out, 6, chunks);
    return out;
}

void AddQuad(Part& part, const Eigen::Vector3f& a, const Eigen::Vector3f& b, const Eigen::Vector3f& c,
             const Eigen::Vector3f& d, uint8_t slot)
{
    // Taken before the corners are added. On a part with 4 vertices it is 4, giving the triangles
    // 4-5-6 and 4-6-7. Quads do not share corners.
    const auto base = uint16_t(part.vertices.size());
    part.vertices.insert(part.vertices.end(), {a, b, c, d});
    part.triangles.push_back({{base, uint16_t(base + 1), uint16_t(base + 2)}, slot});
    part.triangles.push_back({{base, uint16_t(base + 2), uint16_t(base + 3)}, slot});
}

Part MakeTerrain(unsigned nx, unsigned nz, float step, uint8_t slot)
{
    Part part;
    for (unsigned z = 0; z <= nz; ++z) {
        for (unsigned x = 0; x <= nx; ++x) {
            const float fx = float(x) * step, fz = float(z) * step;
            part.vertices.emplace_back(fx, 0.5f * std::sin(fx * 0.3f) * std::cos(fz * 0.2f), fz);
        }
    }
    // Matches the order of the vertex loops, with nx + 1 vertices to a row: for nx = 2, at(1, 1)
    // is 4. The result is cut to 16 bits, so the grid may have at most 65536 vertices.
    const auto at = [nx](unsigned x, unsigned z) { return uint16_t(z * (nx + 1) + x); };
    for (unsigned z = 0; z < nz; ++z) {
        for (unsigned x = 0; x < nx; ++x) {
            // Counter-clockwise seen from above: the normals point up.
            part.triangles.push_back({{at(x, z), at(x, z + 1), at(x + 1, z + 1)}, slot});
            part.triangles.push_back({{at(x, z), at(x + 1, z + 1), at(x + 1, z)}, slot});
        }
    }
    return part;
}

} // namespace pel::ctc
