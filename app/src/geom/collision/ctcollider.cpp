// Collision bodies: shapes and collision meshes, their parts' trees, placement and queries.
#include "geom/collision/ctcollider.h"

#include <cmath>
#include <cstring>

#include <Eigen/Geometry>

#include "geom/collision/ctblocks.h"
#include "geom/mathkit.h"

namespace pel {

// Finds where a ray, segment, sphere or capsule meets another shape or a triangle mesh, and holds
// the placed shapes and mesh parts this needs. A query starts in Test or TestShape, has the target
// bring its shape or parts up to date, then calls either a shape pair test or TestMesh. TestMesh
// carries the query shape into each part's own space, walks that part's box tree and lets faces
// compete in one CTHitResult, which also carries the filter and the surface table. Only the
// winning point and normal are taken back through the part's placement at the end. Placement is
// cached behind a dirty flag and a copy of the owner's matrix, so m_dirty must be set before a
// moved owner takes effect.
const char* const kCTSurfaceGroupNames[21] = {
    "COL_FLOOR_GROUND", "COL_FLOOR_SAND",     "COL_FLOOR_SNOW",       "COL_FLOOR_ROCK",      "COL_FLOOR_BOARD",
    "COL_FLOOR_GRASS",  "COL_FLOOR_PUDDLE",   "COL_FLOOR_PADD00",     "COL_FLOOR_PADD01",    "COL_FLOOR_STAMP",
    "COL_WATER",        "COL_WALL_NORMAL",    "COL_WALL_BLOCK_ANIMAL", "COL_WALL_PADD02",    "COL_WALL_PADD03",
    "COL_WALL_PADD04",  "COL_WALL_PADD05",    "COL_WALL_PASS_SHOT",   "COL_WALL_PASS_ENE",   "COL_WALL_CAMERA_STOP",
    "COL_WALL_PASS_CAMERA",
};

// Exact, case-sensitive match by linear search. The -1 for an unknown name is also the value that
// fills a fresh surface table, where it means a face passes whatever the group mask.
int CTSurfaceGroupIndex(std::string_view name)
{
    for (int i = 0; i < 21; ++i) {
        if (name == kCTSurfaceGroupNames[i]) {
            return i;
        }
    }
    return -1;
}

// For example "town" gives "col_town.ctc".
std::string CTMeshFileName(std::string_view name) { return "col_" + std::string(name) + ".ctc"; }

// The starting value for best distances: finite and two float steps below the largest float, so a
// real hit compares as nearer with a plain less-than. The bits are copied with memcpy because
// reading an integer through a float pointer is undefined.
float CTHitFar()
{
    const uint32_t bits = 0x7F7FFFFDu;
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Besides the results this drops the filter and the surface table. A filter chosen with
// SelectTestFunc must therefore be chosen again after a reset, while TestMesh sets the table
// itself on each call.
void CTHitResult::Reset()
{
    point.setZero();
    normal.setZero();
    candidate.setZero();
    contactCentre.setZero();
    bestDistance = CTHitFar();
    bestParameter = CTHitFar();
    partIndex = 0;
    part = nullptr;
    face = nullptr;
    group = 0;
    region = 0;
    filter = nullptr;
    found = false;
    groupMask = 0;
    currentPart = 0;
    currentRegion = 0;
    currentPlaneParam = 0.0f;
    surfaceTable = nullptr;
}

namespace {

// As a float this rounds to the same value that CTHitFar returns.
constexpr float kWalkFar = 3.402823e38f;

CTVec3 ColliderV3(const CTVector& v) { return v.head<3>(); }
CTVector ColliderPoint(const CTVec3& v, float w = 1.0f) { return CTVector(v.x(), v.y(), v.z(), w); }

// A zero vector comes back unchanged instead of being divided by zero, so callers may get a normal
// of length zero.
CTVec3 ColliderUnit(const CTVec3& v)
{
    const float sq = v.squaredNorm();
    return sq > 0.0f ? CTVec3(v / std::sqrt(sq)) : v;
}

// The face normal's y after the part's placement.
float NormalY(const CTMeshPart& part, const CTFace& face)
{
    // Only the second row of the placement is needed, since the filters look at nothing but the
    // height component. The normal is not rescaled, so a scaling placement scales the value
    // compared with the filter limits too.
    const CTVector& n = part.planes[face.plane];
    return part.placed ? part.placement.row(1).head<3>().dot(ColliderV3(n)) : n.y();
}

// The limits are cosines of the angle from straight up: 0.9 is about 26 degrees, 0.3 about 73 and
// 0.2 about 78. The classes overlap: a slope with y = 0.5 passes FilterNotFloor, FilterFloor and
// FilterSloped alike.
bool FilterNotFloor(const CTMeshPart& p, const CTFace& f) { return NormalY(p, f) < 0.9f; }
bool FilterFloor(const CTMeshPart& p, const CTFace& f) { return NormalY(p, f) >= 0.3f; }
bool FilterDownward(const CTMeshPart& p, const CTFace& f) { return NormalY(p, f) < 0.0f; }
bool FilterUpright(const CTMeshPart& p, const CTFace& f) { return std::fabs(NormalY(p, f)) <= 0.2f; }
bool FilterSloped(const CTMeshPart& p, const CTFace& f) { return std::fabs(NormalY(p, f)) > 0.2f; }
bool FilterNotSteepDown(const CTMeshPart& p, const CTFace& f) { return NormalY(p, f) > -0.7f; }

// All four columns are checked, the translation included. With a bottom row of 0 0 0 1 the last
// column has squared length 1 + |t|^2, so a shift longer than about 0.003 already fails, and what
// passes is in effect a pure turn or mirror.
bool Orthonormal(const CTMatrix& m)
{
    for (int i = 0; i < 4; ++i) {
        if (std::fabs(m.col(i).squaredNorm() - 1.0f) > 1e-5f) {
            return false;
        }
        for (int j = i + 1; j < 4; ++j) {
            if (std::fabs(m.col(i).dot(m.col(j))) > 1e-5f) {
                return false;
            }
        }
    }
    return true;
}

// P inside the triangle (edges count), by the signs of the corner products.
bool InsideTriangle(const CTVec3& p, const CTVec3& v0, const CTVec3& v1, const CTVec3& v2)
{
    // P is taken to lie in the triangle's plane. The three cross products are compared only with
    // one another, so the winding of the corners does not matter.
    const CTVec3 a = v0 - p;
    const CTVec3 b = v1 - p;
    const CTVec3 c = v2 - p;
    const CTVec3 ba = b.cross(a);
    return ba.dot(a.cross(c)) >= 0.0f && ba.dot(c.cross(b)) >= 0.0f;
}

// Moving sphere (start, delta, radius) against the plane n . p = d over one
// step: contact parameter tp and point.
bool IntersectMovingSpherePlane(const CTVec3& start, const CTVec3& delta, float radius, const CTVec3& n, float d,
                                float& tp, CTVec3& point)
{
    // Signed distance of the start centre; the sign tells the side. When the sphere already
    // touches the plane the step ends at once with parameter 0, and the point is the centre
    // itself, not its projection.
    const float dist = n.dot(start) - d;
    if (std::fabs(dist) <= radius) {
        tp = 0.0f;
        point = start;
        return true;
    }
    const float denom = n.dot(delta);
    // Same signs mean the centre moves away from the plane, and a product of zero means it moves
    // along it. Neither can bring a sphere that is clear of the plane into contact.
    if (denom * dist >= 0.0f) {
        return false;
    }
    // The radius takes the sign of the side the sphere is on, and the slope is kept at least
    // 0.0001 from zero so the quotient stays bounded. With dist 5, radius 1 and denom -8, tp is (1
    // - 5) / -8 = 0.5, and the point lies one radius from the centre towards the plane.
    const float r = dist > 0.0f ? radius : -radius;
    const float pushed = denom >= 0.0f ? std::max(denom, 0.0001f) : std::min(denom, -0.0001f);
    tp = (r - dist) / pushed;
    if (tp > 1.0f) {
        return false;
    }
    point = start + tp * delta - r * n;
    return true;
}

// One walk of a part's tree for one placed query shape.
struct MeshWalk {
    // Shape coordinates given to the walk must already be in this part's space. The record is
    // shared by all parts of a query, whereas the walk object is made anew for each part.
    const CTMeshPart& part;
    CTHitResult& record;
    uint32_t mask;
    // Limit within this one part, starting over with each walk; the best values in the record
    // carry over from part to part.
    float running = kWalkFar;

    bool Accept(const CTFace& face, int8_t& group) const
    {
        // The low four bits of the slot pick the table entry. Entry -1 passes any mask; another
        // value must be 0 to 31 with its bit set, so group 10 needs mask bit 0x400. The range is
        // checked before the shift because shifting by a negative or too large count is undefined.
        group = record.surfaceTable != nullptr ? record.surfaceTable[face.slot & 15] : int8_t(-1);
        if (group != -1 && (group < 0 || group > 31 || !((mask >> group) & 1u))) {
            return false;
        }
        return record.filter == nullptr || record.filter(part, face);
    }

    // Takes over record.candidate, so the caller must set that first. The point stays in part
    // space until TestMesh converts it. A group of -1 is sign-extended and ends up as 0xFFFFFFFF.
    void Record(const CTFace& face, int8_t group)
    {
        record.point = record.candidate;
        record.partIndex = uint32_t(record.currentPart);
        record.part = &part;
        record.face = &face;
        record.group = uint32_t(int32_t(group));
        record.found = true;
    }

    // Depth-first walk from node 0: enter decides whether a node's subtree is looked at, and
    // faceTest gets the faces of reached leaves that Accept lets through. A negative child index
    // means there is no child.
    template <typename Enter, typename FaceTest>
    void Walk(Enter enter, FaceTest faceTest)
    {
        if (part.nodes.empty()) {
            return;
        }
        // Left subtree before right. The tree is a copy built without loops,
        // so the walk ends. Characters test the ground every frame: the
        // pending nodes stay on this frame's stack unless the tree is
        // deeper than any sound one.
        constexpr size_t kLocal = 64;
        int32_t local[kLocal];
        std::vector<int32_t> spill;
        size_t pending = 0;
        const auto push = [&](int32_t node) {
            // The count of pending nodes alone decides where a node lives: the first 64 in the
            // array, later ones in the vector. Push and pop must use the same comparison, or nodes
            // would come back in the wrong order.
            if (pending < kLocal) local[pending] = node;
            else spill.push_back(node);
            ++pending;
        };
        const auto pop = [&]() {
            --pending;
            if (pending < kLocal) return local[pending];
            const int32_t node = spill.back();
            spill.pop_back();
            return node;
        };
        push(0);
        while (pending > 0) {
            const CTMeshNode& n = part.nodes[size_t(pop())];
            if (!enter(n)) {
                continue;
            }
            if (n.faceCount > 0) {
                for (int32_t k = 0; k < n.faceCount; ++k) {
                    const CTFace& face = part.faces[part.leafFaces[n.firstFace + uint32_t(k)]];
                    int8_t group;
                    if (Accept(face, group)) {
                        faceTest(face, group);
                    }
                }
                continue;
            }
            // The stack returns the last node first, so the right child is pushed before the left.
            // The order shows in results: the comparisons for a new best are strict, so of two
            // equally near hits the one met first stays.
            if (n.right >= 0) {
                push(n.right);
            }
            if (n.left >= 0) {
                push(n.left);
            }
        }
    }

    CTVec3 Vertex(const CTFace& f, int k) const { return ColliderV3(part.vertices[f.vertex[k]]); }
    const CTVector& Plane(const CTFace& f) const { return part.planes[f.plane]; }

    void Ray(const CTRay& ray)
    {
        const CTVec3 o = ColliderV3(ray.origin), dir = ColliderV3(ray.direction), inv = ColliderV3(ray.invDirection);
        // Boxes are entered up to a ray parameter of 1e15. For faces the limit of -0.0001 also
        // drops those the ray meets almost edge-on, where dividing by the slope would give an
        // unreliable parameter.
        Walk(
            [&](const CTMeshNode& n) {
                float tnear;
                return IntersectRayAabb(o, dir, inv, ColliderV3(n.min), ColliderV3(n.max), 1e15f, tnear);
            },
            [&](const CTFace& face, int8_t group) { Line(face, group, o, dir, -0.0001f, false); });
    }

    void Segment(const CTSegment& seg)
    {
        const CTVec3 s = ColliderV3(seg.start), d = ColliderV3(seg.delta);
        // A limit of 0 keeps every face the segment runs against, however flat the angle, and the
        // bounded flag discards hits beyond the end at parameter 1.
        Walk([&](const CTMeshNode& n) { return TestSegmentAabb(s, d, ColliderV3(n.min), ColliderV3(n.max)); },
             [&](const CTFace& face, int8_t group) { Line(face, group, s, d, 0.0f, true); });
    }

    void Line(const CTFace& face, int8_t group, const CTVec3& o, const CTVec3& dir, float limit, bool bounded)
    {
        const CTVector& pl = Plane(face);
        const CTVec3 n = ColliderV3(pl);
        const float e = n.dot(dir);
        // Written as a negated less-than so that a NaN slope is rejected too. Faces are one-sided:
        // only travel against the normal can hit.
        if (!(e < limit)) {
            return; // back faces and parallel faces
        }
        // Solves n . (o + t * dir) = d. For the plane y = 0, an origin at height 4 and a direction
        // of (0, -2, 0), t is (0 - 4) / -2 = 2.
        const float t = (pl.w() - n.dot(o)) / e;
        if (!(t >= 0.0f) || (bounded && t > 1.0f) || !(t < running)) {
            return;
        }
        const CTVec3 p = o + t * dir;
        // The costlier inside test comes last, once the parameter is known to be in range and
        // nearer than this part's earlier hits.
        if (!InsideTriangle(p, Vertex(face, 0), Vertex(face, 1), Vertex(face, 2))) {
            return;
        }
        running = t;
        record.candidate = ColliderPoint(p);
        // The second comparison is with hits from earlier parts, or from earlier calls that used
        // the same record without a reset.
        if (t < record.bestParameter) {
            record.bestParameter = t;
            Record(face, group);
        }
    }

    void Sphere(const CTSphere& sphere)
    {
        const CTVec3 c = ColliderV3(sphere.centre);
        const float r2 = sphere.radius * sphere.radius;
        // No box is skipped here, so the cost grows with the number of faces in the part.
        Walk([](const CTMeshNode&) { return true; },
             [&](const CTFace& face, int8_t group) {
                 const CTVector& pl = Plane(face);
                 // A centre behind the plane ignores the face, so a sphere is stopped only from
                 // the front.
                 if (!(ColliderV3(pl).dot(c) - pl.w() >= 0.0f)) {
                     return;
                 }
                 CTVec3 q;
                 record.currentRegion =
                     uint32_t(ClosestPointOnTriangle(Vertex(face, 0), Vertex(face, 1), Vertex(face, 2), c, q));
                 record.candidate = ColliderPoint(q);
                 // For a sphere bestDistance holds a squared distance, while for a capsule it
                 // holds a plain length. Values from the two must not be compared, so a record
                 // needs a reset between different kinds of shape. Touching exactly at the radius
                 // counts as a hit.
                 const float d2 = (q - c).squaredNorm();
                 if (d2 <= r2 && d2 < record.bestDistance) {
                     record.bestDistance = d2;
                     record.region = int32_t(record.currentRegion);
                     Record(face, group);
                 }
             });
    }

    // The capsule is treated as a sphere moving along the axis from start to start + delta, and
    // the earliest contact along that travel wins. Each face goes through the plane first, then
    // the nearest point of the triangle, then the edges if that point is missed.
    void Capsule(const CTCapsule& capsule)
    {
        const CTVec3 s = ColliderV3(capsule.axis.start), d = ColliderV3(capsule.axis.delta);
        const float r = capsule.radius;
        const float len = d.norm();
        const CTVec3 back = -ColliderUnit(d);
        Walk([&](const CTMeshNode& n) { return TestCapsuleAabb(s, d, r, ColliderV3(n.min), ColliderV3(n.max)); },
             [&](const CTFace& face, int8_t group) {
                 const CTVector& pl = Plane(face);
                 const CTVec3 n = ColliderV3(pl);
                 // The start centre must be in front of the face; a capsule starting behind it
                 // passes through.
                 if (!(n.dot(s) - pl.w() >= 0.0f)) {
                     return;
                 }
                 float tp;
                 CTVec3 p;
                 if (!IntersectMovingSpherePlane(s, d, r, n, pl.w(), tp, p)) {
                     return;
                 }
                 const CTVec3 v0 = Vertex(face, 0), v1 = Vertex(face, 1), v2 = Vertex(face, 2);
                 CTVec3 q;
                 record.currentRegion = uint32_t(ClosestPointOnTriangle(v0, v1, v2, p, q));
                 record.candidate = ColliderPoint(q);
                 // Travel distance at which the sphere reaches q.
                 const CTVec3 m = q - s;
                 // Solves t^2 + 2bt + c = 0 for the sphere centre's distance to q being the
                 // radius. With q 5 ahead on the axis and radius 1, b = -5 and c = 24, so t = 5 -
                 // sqrt(1) = 4. If q lies inside the start sphere, c is negative and so is t,
                 // which ranks that contact ahead of later ones.
                 const float b = m.dot(back);
                 const float c = m.dot(m) - r * r;
                 float value;
                 // Missed when q is outside the start sphere and behind the direction of travel,
                 // or when the line of travel passes q at more than the radius.
                 if (!((c > 0.0f && b > 0.0f) || b * b - c < 0.0f)) {
                     const float t = -b - std::sqrt(b * b - c);
                     running = t;
                     if (!(t < len) || !(t < record.bestDistance)) {
                         return;
                     }
                     record.currentPlaneParam = tp;
                     value = t;
                 } else {
                     // The sphere misses q: the nearest edge within the radius.
                     const CTVec3 ends[3][2] = {{v0, v1}, {v1, v2}, {v2, v0}};
                     float best = 0.0f;
                     CTVec3 bestPoint;
                     for (int k = 0; k < 3; ++k) {
                         CTVec3 onAxis, onEdge;
                         const float dist = ClosestPointsSegmentSegment(s, d, ends[k][0], ends[k][1], onAxis, onEdge);
                         // On a tie the second edge replaces the first, but the third must be
                         // strictly nearer.
                         if (k == 0 || (k == 1 ? dist <= best : dist < best)) {
                             best = dist;
                             bestPoint = onEdge;
                         }
                     }
                     if (!(best < running) || !(best < r)) {
                         return;
                     }
                     running = best;
                     record.candidate = ColliderPoint(bestPoint);
                     // Any value other than 0 makes TestMesh build the normal from contact centre
                     // to contact point instead of taking the face's plane normal.
                     record.currentRegion = 1;
                     record.currentPlaneParam = best;
                     value = best;
                 }
                 if (value < record.bestDistance) {
                     record.bestDistance = value;
                     record.region = int32_t(record.currentRegion);
                     record.bestParameter = record.currentPlaneParam;
                     record.contactCentre = ColliderPoint(s + record.currentPlaneParam * d);
                     Record(face, group);
                 }
             });
    }
};

// A copy of `shape` placed by `m`, held by value.
using PlacedShape = std::variant<std::monostate, CTRay, CTSegment, CTSphere, CTCapsule>;

// The returned pointer refers into storage and holds only as long as that variant lives and is not
// filled again. Other shape kinds give null; TestMesh turns those away before it calls this.
const CTGeom* PlaceInto(const CTGeom& shape, const CTMatrix& m, PlacedShape& storage)
{
    switch (shape.type) {
    case kCTRay: shape.TransformTo(m, storage.emplace<CTRay>()); return &std::get<CTRay>(storage);
    case kCTSegment: shape.TransformTo(m, storage.emplace<CTSegment>()); return &std::get<CTSegment>(storage);
    case kCTSphere: shape.TransformTo(m, storage.emplace<CTSphere>()); return &std::get<CTSphere>(storage);
    case kCTCapsule: shape.TransformTo(m, storage.emplace<CTCapsule>()); return &std::get<CTCapsule>(storage);
    default: return nullptr;
    }
}

// Bounds of the reach test. The root box test in part space is met only
// where, on every axis of that space, the axis's centre lies within the box
// grown by the radius and half the axis's extent; mapped back by the
// placement that becomes a bound per world axis. The tolerance covers the
// rounding of the placement, of its inverse and of the box test itself, a
// few float steps each, many times over.
constexpr float kReachTolerance = 1e-4f;
constexpr float kReachResidual = 1e-5f;   // placement times inverse, from I
constexpr float kReachTiny = 1e-25f;      // below it rounding is absolute
constexpr float kReachEntry = 1e6f;       // matrix entries
constexpr float kReachLimit = 1e30f;      // coordinates, radii

} // namespace

// Works out world-space bounds of the root box once per placement, so that many queries can skip a
// part without being transformed. Each early return leaves usable false, which makes
// CTPartReachExcludes exclude nothing: doubtful input costs time but loses no hit. It needs
// placed, placement, inversePlacement and invertible to be set already.
void CTSetPartReach(CTMeshPart& part)
{
    CTPartReach& r = part.reach;
    r = CTPartReach{};
    if (part.nodes.empty() || !part.invertible) {
        return;
    }
    // The top three rows: placed points use only those.
    float m[3][4], inv[3][4];
    for (int j = 0; j < 3; ++j) {
        for (int k = 0; k < 4; ++k) {
            const float id = j == k ? 1.0f : 0.0f;
            m[j][k] = part.placed ? part.placement(j, k) : id;
            inv[j][k] = part.placed ? part.inversePlacement(j, k) : id;
            const float limit = k < 3 ? kReachEntry : kReachLimit;
            // The negated comparisons also catch NaN, which a plain greater-than would let
            // through.
            if (!(std::fabs(m[j][k]) <= limit) || !(std::fabs(inv[j][k]) <= limit)) {
                return;
            }
        }
    }
    const CTMeshNode& root = part.nodes[0];
    float g[3], h[3];
    for (int i = 0; i < 3; ++i) {
        if (!(std::fabs(root.min[i]) <= kReachLimit) || !(std::fabs(root.max[i]) <= kReachLimit)) {
            return;
        }
        g[i] = 0.5f * (root.min[i] + root.max[i]);
        h[i] = 0.5f * (root.max[i] - root.min[i]);
        if (!(h[i] >= 0.0f)) {
            return;
        }
    }
    for (int j = 0; j < 3; ++j) {
        for (int k = 0; k < 3; ++k) {
            float product = 0.0f;
            float spread = 0.0f;
            for (int n = 0; n < 3; ++n) {
                // Placement times inverse should give the identity; if it strays too far the
                // bounds cannot be relied on. The sum of absolute products is kept as spread: it
                // bounds how far a world extent can grow when taken into part space and back.
                product += m[j][n] * inv[n][k];
                spread += std::fabs(m[j][n]) * std::fabs(inv[n][k]);
            }
            if (!(std::fabs(product - (j == k ? 1.0f : 0.0f)) <= kReachResidual)) {
                return;
            }
            r.spread[j][k] = spread;
        }
    }
    for (int j = 0; j < 3; ++j) {
        float centre = m[j][3];
        float shift = m[j][3]; // where the inverse's translation goes back to
        float half = 0.0f, perRadius = 0.0f, scale = std::fabs(m[j][3]);
        for (int n = 0; n < 3; ++n) {
            const float a = std::fabs(m[j][n]);
            centre += m[j][n] * g[n];
            shift += m[j][n] * inv[n][3];
            // Absolute matrix entries give the half extent of the turned box on this world axis. A
            // unit box turned 45 degrees has 0.707 + 0.707 = 1.414 on each of the two turned axes.
            // perRadius widens the radius in the same way, because the box test grows the box
            // along its own axes.
            half += a * h[n];
            perRadius += a;
            scale += a * (std::fabs(g[n]) + h[n] + std::fabs(inv[n][3]));
        }
        r.centre[j] = centre;
        r.half[j] = half;
        r.perRadius[j] = perRadius;
        // The translations need not cancel exactly: what is left over is
        // added whole, twice.
        r.base[j] = kReachTolerance * (scale + std::fabs(centre)) + 2.0f * std::fabs(shift);
    }
    r.usable = true;
}

// True only when the root box surely cannot be met; false means the walk has to decide. A segment
// is passed with radius 0. A negative, huge or NaN radius gives false.
bool CTPartReachExcludes(const CTPartReach& reach, const CTVector& start, const CTVector& delta, float radius)
{
    if (!reach.usable || !(radius >= 0.0f) || !(radius <= kReachLimit)) {
        return false;
    }
    float as[3], ad[3], mid[3];
    float sum = 0.0f;
    for (int k = 0; k < 3; ++k) {
        as[k] = std::fabs(start[k]);
        ad[k] = std::fabs(delta[k]);
        mid[k] = start[k] + 0.5f * delta[k];
        sum += as[k] + ad[k];
    }
    // Keeps the sums below from overflowing, and refuses infinite or NaN coordinates.
    if (!(sum <= kReachLimit)) {
        return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ks = 0.0f, kd = 0.0f;
        for (int k = 0; k < 3; ++k) {
            ks += reach.spread[j][k] * as[k];
            kd += reach.spread[j][k] * ad[k];
        }
        const float grown = radius * reach.perRadius[j];
        // Box half extent, grown radius and half the axis extent. With an unplaced box from -1 to
        // 1, start x = 5, delta x = 2 and radius 0, the middle is 6 and span is 1 + 0 + 1 = 2, so
        // the part is excluded. One separated axis is enough.
        const float span = reach.half[j] + grown + 0.5f * kd;
        const float slack = kReachTolerance * (span + ks + kd + sum + grown) + reach.base[j] + kReachTiny;
        if (std::fabs(mid[j] - reach.centre[j]) > span + slack) {
            return true;
        }
    }
    return false;
}

// The members start as Clear() leaves them; the table has no initialiser.
CTCollider::CTCollider() { m_surfaceTable.fill(-1); }
// These constructors borrow the source: the caller keeps it alive as long as the body uses it. A
// null source leaves an empty body.
CTCollider::CTCollider(CTRay* source) : CTCollider() { SetShape(source); }
CTCollider::CTCollider(CTSegment* source) : CTCollider() { SetShape(source); }
CTCollider::CTCollider(CTSphere* source) : CTCollider() { SetShape(source); }
CTCollider::CTCollider(CTCapsule* source) : CTCollider() { SetShape(source); }
CTCollider::CTCollider(CTOBB* source) : CTCollider() { SetShape(source); }
CTCollider::~CTCollider() = default;

// Drops shape, parts, lights and an owned source, but leaves the owner matrix and the ignored body
// as they are. Clearing the parts leaves dangling any part or face pointer that another hit record
// still holds.
void CTCollider::Clear()
{
    m_storage.emplace<std::monostate>();
    m_worldShape = nullptr;
    m_type = kCTNone;
    m_source = nullptr;
    m_ownedSource.reset();
    m_image = nullptr;
    m_imageSize = 0;
    m_parts.clear();
    m_partsPlaced = false;
    m_lights.clear();
    m_surfaceTable.fill(-1);
    m_dirty = true;
    m_hit.Reset();
    m_name = "NoName";
}

// Keeps the shape, the parts and their cached placement. The parts are therefore placed again only
// if the owner matrix really differs.
void CTCollider::Reset()
{
    m_dirty = true;
    m_hit.Reset();
    m_name = "NoName";
}

// Borrows the source and makes room for a placed copy of the same kind; m_worldShape points into
// m_storage and is valid until the next emplace. A null source or one of another kind leaves the
// present shape in force.
void CTCollider::SetShape(CTGeom* source)
{
    if (source == nullptr) {
        return;
    }
    switch (source->type) {
    case kCTRay: m_worldShape = &m_storage.emplace<CTRay>(); break;
    case kCTSegment: m_worldShape = &m_storage.emplace<CTSegment>(); break;
    case kCTSphere: m_worldShape = &m_storage.emplace<CTSphere>(); break;
    case kCTCapsule: m_worldShape = &m_storage.emplace<CTCapsule>(); break;
    case kCTOBB: m_worldShape = &m_storage.emplace<CTOBB>(); break;
    default: return;
    }
    // An owned source that is set again must not be freed here, since m_source is about to point
    // to it.
    if (m_ownedSource.get() != source) {
        m_ownedSource.reset();
    }
    m_parts.clear();
    m_partsPlaced = false;
    m_type = source->type;
    m_source = source;
    m_dirty = true;
}

void CTCollider::AdoptShape(CTGeom* source)
{
    SetShape(source);
    if (source == nullptr) {
        return;
    }
    // SetShape reports nothing, so a matching m_source is the sign that it accepted the shape.
    if (m_source == source) {
        m_ownedSource.reset(source);
    } else {
        delete source; // handed over but of no kind a body holds
    }
}

void CTCollider::SelectTestFunc(int kind)
{
    static constexpr CTFaceFilter kFilters[7] = {
        nullptr,       FilterNotFloor, FilterFloor,       FilterDownward,
        FilterUpright, FilterSloped,   FilterNotSteepDown,
    };
    // Kind 0 removes the filter and a kind outside 0 to 6 changes nothing. The choice is stored in
    // m_hit, so it applies to Test; a record passed to TestShape uses its own filter.
    if (kind >= 0 && kind <= 6) {
        m_hit.filter = kFilters[kind];
    }
}

void CTCollider::PlaceParts()
{
    // Placing depends on nothing but the parts and the owner's matrix: the
    // same bits place them the same.
    const bool withOwner = m_owner != nullptr;
    // Compares bits, not values: a change from 0 to -0 places the parts again, which costs time
    // but does no harm. Gaining or losing an owner also counts as a change.
    if (m_partsPlaced && withOwner == m_placedWithOwner &&
        (!withOwner || std::memcmp(m_owner->data(), m_placedOwner.data(), sizeof m_placedOwner) == 0)) {
        return;
    }
    for (CTMeshPart& part : m_parts) {
        if (m_owner != nullptr) {
            part.worldMatrix = *m_owner * part.partMatrix;
            part.placed = true;
            part.placement = part.worldMatrix;
            part.invertible = InvertMatrix44(part.worldMatrix, part.inversePlacement);
        } else if (Orthonormal(part.partMatrix)) {
            // Area meshes rely on this: a turned part without an owner is
            // used as it lies in the file.
            part.placed = false;
            part.invertible = true;
        } else {
            part.placed = true;
            part.placement = part.partMatrix;
            part.invertible = InvertMatrix44(part.partMatrix, part.inversePlacement);
        }
        // Must come last, as the bounds are computed from the placement and inverse set just
        // above.
        CTSetPartReach(part);
    }
    m_partsPlaced = true;
    m_placedWithOwner = withOwner;
    if (withOwner) {
        std::memcpy(m_placedOwner.data(), m_owner->data(), sizeof m_placedOwner);
    }
}

// A mesh gets its parts placed but still returns null, so callers have to look at the type before
// they take null as a failure. With an owner the result is the placed copy, renewed only when
// dirty; without one it is the source itself, prepared on every call.
CTGeom* CTCollider::GetWorldShape()
{
    if (m_type == kCTMesh) {
        if (m_dirty) {
            m_dirty = false;
            PlaceParts();
        }
        return nullptr;
    }
    if (m_source == nullptr || m_worldShape == nullptr) {
        return nullptr;
    }
    if (m_owner != nullptr) {
        if (m_dirty) {
            m_dirty = false;
            m_source->TransformTo(*m_owner, *m_worldShape);
        }
        return m_worldShape;
    }
    if (m_source->type < 9) {
        m_dirty = false;
        m_source->Prepare();
        return m_source;
    }
    return nullptr;
}

// Fills the record after a box hit, with a normal pointing from the contact point towards the
// sphere centre or the capsule axis. It leaves found and region untouched, so a box hit is told by
// the test's return value.
void CTCollider::FillBoxHit(const CTGeom& s, const CTVector& out, CTHitResult& record) const
{
    record.bestDistance = 0.0f;
    record.bestParameter = 0.0f;
    record.point = out;
    if (s.type == kCTSphere) {
        record.normal = ColliderPoint(ColliderUnit(ColliderV3(static_cast<const CTSphere&>(s).centre) - ColliderV3(out)), 0.0f);
    } else if (s.type == kCTCapsule) {
        const auto& c = static_cast<const CTCapsule&>(s);
        float t;
        CTVec3 q;
        ClosestPointOnSegment(ColliderV3(c.axis.start), ColliderV3(c.axis.delta), ColliderV3(out), t, q);
        record.normal = ColliderPoint(ColliderUnit(q - ColliderV3(out)), 0.0f);
        // Distance along the axis to the point nearest the contact: parameter 0.25 on an axis of
        // length 8 gives 2.
        record.bestDistance = t * ColliderV3(c.axis.delta).norm();
        record.bestParameter = t;
    } else {
        record.normal = CTVector(0, 1, 0, 0);
    }
    record.group = 0;
    record.partIndex = 0;
    record.part = nullptr;
    record.face = nullptr;
}

bool CTCollider::Test(CTCollider& other, CTVector& out, uint32_t groupMask)
{
    // A mesh body cannot be the moving side: its world shape is null, so the test ends here.
    CTGeom* s = GetWorldShape();
    if (s == nullptr || &other == m_ignored || s->type > 8) {
        return false;
    }
    // Without an owner the shape handed out was prepared just now.
    return TestShapeWith(*s, other, out, groupMask, m_hit, m_owner == nullptr);
}

bool CTCollider::TestShape(CTGeom& s, CTCollider& other, CTVector& out, uint32_t groupMask, CTHitResult& record)
{
    return TestShapeWith(s, other, out, groupMask, record, false);
}

bool CTCollider::TestShapeWith(CTGeom& s, CTCollider& other, CTVector& out, uint32_t groupMask, CTHitResult& record,
                               bool prepared)
{
    // Called before the type check because it is also what places a mesh's parts.
    const CTGeom* o = other.GetWorldShape();
    if (other.m_type == kCTMesh) {
        return TestMesh(other, s, out, groupMask, record, prepared);
    }
    if (o == nullptr) {
        return false;
    }
    // Against a ray, segment, sphere or capsule only out is handed on and the record is not
    // written. A box or a mesh fills the record as well.
    switch (other.m_type) {
    case kCTRay: return s.TestRay(static_cast<const CTRay&>(*o), out);
    case kCTSegment: return s.TestSegment(static_cast<const CTSegment&>(*o), out);
    case kCTSphere: return s.TestSphere(static_cast<const CTSphere&>(*o), out);
    case kCTCapsule: return s.TestCapsule(static_cast<const CTCapsule&>(*o), out);
    case kCTOBB:
        if (!s.TestOBB(static_cast<const CTOBB&>(*o), out)) {
            return false;
        }
        FillBoxHit(s, out, record);
        return true;
    default: return false;
    }
}

bool CTCollider::TestMesh(CTCollider& mesh, CTGeom& s, CTVector& out, uint32_t groupMask, CTHitResult& record,
                          bool prepared)
{
    // found is cleared but the best distance and parameter are not. With the same record over
    // several meshes, only a hit nearer than all before it is reported; an independent query needs
    // a reset record.
    record.found = false;
    record.surfaceTable = mesh.m_surfaceTable.data();
    record.groupMask = groupMask;
    if (s.type == kCTRay || s.type == kCTSegment) {
        // The line test never sets a region, so it is zeroed here to choose the plane normal
        // below.
        record.region = 0;
    }
    if (s.type != kCTRay && s.type != kCTSegment && s.type != kCTSphere && s.type != kCTCapsule) {
        return false;
    }
    if (!prepared) {
        s.Prepare();
    }
    for (size_t i = 0; i < mesh.m_parts.size(); ++i) {
        const CTMeshPart& part = mesh.m_parts[i];
        // Without an inverse the shape cannot be carried into the part's space.
        if (!part.invertible) {
            continue;
        }
        record.currentPart = int32_t(i);
        // A capsule or segment that cannot enter the root box would end the
        // walk at its first step.
        if (s.type == kCTCapsule) {
            const auto& c = static_cast<const CTCapsule&>(s);
            if (CTPartReachExcludes(part.reach, c.axis.start, c.axis.delta, c.radius)) {
                continue;
            }
        } else if (s.type == kCTSegment) {
            const auto& g = static_cast<const CTSegment&>(s);
            if (CTPartReachExcludes(part.reach, g.start, g.delta, 0.0f)) {
                continue;
            }
        }
        PlacedShape storage;
        // Moving one shape into part space is far cheaper than moving all vertices out of it, and
        // the tree's boxes stay usable as they are.
        const CTGeom* local = part.placed ? PlaceInto(s, part.inversePlacement, storage) : &s;
        MeshWalk walk{part, record, groupMask};
        switch (local->type) {
        case kCTRay: walk.Ray(static_cast<const CTRay&>(*local)); break;
        case kCTSegment: walk.Segment(static_cast<const CTSegment&>(*local)); break;
        case kCTSphere: walk.Sphere(static_cast<const CTSphere&>(*local)); break;
        case kCTCapsule: walk.Capsule(static_cast<const CTCapsule&>(*local)); break;
        default: break;
        }
    }
    if (!record.found) {
        return false;
    }
    // The pointers refer to the mesh's own part list, so the record's part and face are good only
    // until that list changes.
    const CTMeshPart& part = *record.part;
    CTVector normal;
    if (record.region == 0) {
        // The whole plane vector is copied, so for an unplaced part normal.w carries the plane
        // distance here, while the other branch sets it to 0.
        normal = part.planes[record.face->plane];
    } else {
        CTVec3 centre;
        // The winning part need not be the last one visited, so the centre is worked out again in
        // that part's space. A capsule saved its contact centre when the hit was recorded.
        if (s.type == kCTSphere) {
            PlacedShape storage;
            const CTGeom* local = part.placed ? PlaceInto(s, part.inversePlacement, storage) : &s;
            centre = ColliderV3(static_cast<const CTSphere&>(*local).centre);
        } else {
            centre = ColliderV3(record.contactCentre);
        }
        normal = ColliderPoint(ColliderUnit(centre - ColliderV3(record.point)), 0.0f);
    }
    // The normal had to be found first: it needs the point and the centre in the same part space,
    // and this step moves the point to the world.
    if (part.placed) {
        record.point = TransformPoint(part.placement, record.point);
        normal = TransformDirection(part.placement, normal);
    }
    record.normal = normal;
    out = record.point;
    return true;
}

// Both do nothing, and none of the tests above calls them; those report through their return
// value, out and the record.
void CTCollider::OnHitBegin(CTCollider*, intptr_t, intptr_t) {}
void CTCollider::OnHitEnd(CTCollider*, intptr_t, intptr_t) {}

} // namespace pel
