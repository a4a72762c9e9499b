// Bone colliders: spheres and capsules following one bone or stretched between two.
#include "geom/dynamics/cbonecollider.h"

#include <cmath>
#include <cstring>

#include "geom/mathkit.h"
#include "geom/primitive/meshes/cprimitiverender.h"
#include "render/camera/camera.h"
#include "render/model/transform.h"

namespace pel {

// Keeps spheres and capsules attached to bones and computes the push that moves a point or segment
// out of them. Factories check a record or chunk, look up the bones and build a collider in one of
// three forms: a plain shape on one bone, a scaled shape tested in its own frame, or a capsule
// between two bones. Update turns the current bone matrices into cached world data, and the tests
// read that cache, so it has to run after the bones move and before anything is resolved.
float CBoneCollider::s_lengthScale = 1.0f;
// Both factors are applied while a record is read, so changing them does not affect colliders
// already built. The mirror factor touches only the x of points: with length 2 and mirror -1, the
// point (1, 2, 3) becomes (-2, 4, 6).
float CBoneCollider::s_mirrorFactor = 1.0f;

namespace {

using geom::Vec3;

constexpr uint32_t kCollisionTag = 0x4C435343; // "CSCL"
// Names follow the 8-byte chunk head, 48 record bytes and the 4-byte offset of the second name: 8
// + 48 + 4 = 60.
constexpr std::size_t kNamesAt = 60;

Vec3 Normalised(Vec3 v)
{
    Vec3Normalize(v);
    return v;
}

// Selectors outside 0..2 turn no offset.
int32_t SelectorOf(float value) { return value >= 0.0f && value < 3.0f ? static_cast<int32_t>(value) : 0; }

// Gives access to the radius inside the primitive itself, or null for no primitive or another
// type, which RadiusMargin accepts.
float* RadiusOf(geom::BasePrimitive* p)
{
    if (!p) {
        return nullptr;
    }
    if (p->GetType() == geom::kPrimitiveSphere) {
        return &static_cast<geom::Sphere*>(p)->radius;
    }
    if (p->GetType() == geom::kPrimitiveCapsule) {
        return &static_cast<geom::Capsule*>(p)->radius;
    }
    return nullptr;
}

// Changes sizes only: a sphere's centre and a capsule's origin stay where they are.
void ScaleShape(geom::BasePrimitive* p, float f)
{
    if (!p) {
        return;
    }
    if (p->GetType() == geom::kPrimitiveSphere) {
        static_cast<geom::Sphere*>(p)->radius *= f;
    } else if (p->GetType() == geom::kPrimitiveCapsule) {
        auto* c = static_cast<geom::Capsule*>(p);
        c->axis.delta *= f;
        c->radius *= f;
    }
}

// Grows a radius for one test and puts it back whatever the result.
class RadiusMargin {
public:
    // The old value is saved and written back rather than subtracted again, so repeated tests add
    // no rounding drift. The primitive must outlive this object.
    RadiusMargin(float* r, float m) : m_radius(r), m_saved(r ? *r : 0.0f)
    {
        if (r) {
            *r += m;
        }
    }
    ~RadiusMargin()
    {
        if (m_radius) {
            *m_radius = m_saved;
        }
    }
    // A copy would restore the same radius a second time, at a moment of its own.
    RadiusMargin(const RadiusMargin&) = delete;
    RadiusMargin& operator=(const RadiusMargin&) = delete;

private:
    float* m_radius;
    float m_saved;
};

// Assembles a little-endian word byte by byte, so neither the alignment of p nor the host's byte
// order matters. Widening to 32 bits first keeps the shift by 24 out of a signed int.
uint32_t ReadU32(const uint8_t* p)
{
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

float ReadF32(const uint8_t* p)
{
    const uint32_t bits = ReadU32(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// A content point scaled by the global factors.
Vec3 ReadPoint(const uint8_t* p)
{
    const float l = CBoneCollider::s_lengthScale;
    return Vec3(ReadF32(p) * l * CBoneCollider::s_mirrorFactor, ReadF32(p + 4) * l, ReadF32(p + 8) * l);
}

// True when a terminator lies in [at, end).
bool TerminatedIn(const uint8_t* chunk, std::size_t at, std::size_t end)
{
    // The range test comes first so that end - at cannot wrap.
    return at < end && std::memchr(chunk + at, 0, end - at) != nullptr;
}

} // namespace

CBoneCollider::CBoneCollider(geom::Transform* bone, int32_t code, const ColliderDescription& d, const Vec3* scale)
{
    InitOneBone(bone, code, d, scale);
}

CBoneCollider::CBoneCollider(geom::Transform* first, geom::Transform* second, const ColliderDescription& d)
{
    InitTwoBones(first, second, d);
}

// A sphere takes its centre from d[0..2] and its radius from d[3]; a capsule takes origin, delta
// and the radius at d[6]. With another code no shape is made, and Update and the tests then do
// nothing. A non-null scale selects the framed form.
void CBoneCollider::InitOneBone(geom::Transform* bone, int32_t code, const ColliderDescription& d, const Vec3* scale)
{
    ReleaseShapes();
    m_kind = kOneBone;
    m_firstBone = bone;
    m_framed = scale != nullptr;
    m_scale = Vec3::Ones();
    if (code == geom::kPrimitiveSphere) {
        const Vec3 centre(d[0], d[1], d[2]);
        const float radius = d[3];
        if (scale) {
            // The radius moves into the frame's scale and the shape itself gets radius 1. Radius
            // 0.5 with scale (1, 2, 1) gives (0.5, 1, 0.5), so the unit sphere becomes an
            // ellipsoid in the world.
            m_scale = radius * *scale;
            m_firstOffset = centre;
            m_shape = std::make_unique<geom::Sphere>(Vec3::Zero(), 1.0f);
        } else {
            m_shape = std::make_unique<geom::Sphere>(centre, radius);
            m_worldShape = std::make_unique<geom::Sphere>(Vec3::Zero(), radius);
        }
    } else if (code == geom::kPrimitiveCapsule) {
        const Vec3 origin(d[0], d[1], d[2]);
        const Vec3 delta(d[3], d[4], d[5]);
        const float radius = d[6];
        if (scale) {
            m_scale = radius * *scale;
            m_firstOffset = origin;
            m_shape = std::make_unique<geom::Capsule>(geom::Segment(Vec3::Zero(), delta), 1.0f);
        } else {
            m_shape = std::make_unique<geom::Capsule>(geom::Segment(origin, delta), radius);
            m_worldShape = std::make_unique<geom::Capsule>(geom::Segment(), radius);
        }
    }
    // Places the shape at once, so a new collider can be tested before the first general update.
    Update();
}

// d[0..2] and d[3..5] are offsets for the two ends, d[6] is the radius, and d[7] and d[8] choose
// the bone whose rotation turns each offset.
void CBoneCollider::InitTwoBones(geom::Transform* first, geom::Transform* second, const ColliderDescription& d)
{
    ReleaseShapes();
    m_kind = kTwoBones;
    // Never framed: a re-used framed collider would otherwise test its
    // empty shape capsule.
    m_framed = false;
    m_firstBone = first;
    m_secondBone = second;
    // Only the class of this one matters.
    m_shape = std::make_unique<geom::Capsule>(geom::Segment(), 0.0f);
    // This is the capsule that gets tested. Update rewrites its axis from the bones, while the
    // radius comes from here. The local shape above must still exist because Update, Scale and
    // DebugDraw return early without one.
    m_worldShape = std::make_unique<geom::Capsule>(geom::Segment(), d[6]);
    m_firstOffset = Vec3(d[0], d[1], d[2]);
    m_secondOffset = Vec3(d[3], d[4], d[5]);
    m_firstSelector = SelectorOf(d[7]);
    m_secondSelector = SelectorOf(d[8]);
    Update();
}

void CBoneCollider::ReleaseShapes()
{
    m_shape.reset();
    m_worldShape.reset();
}

// Null means that the offset is not applied, and that end sits exactly on its bone.
const geom::Transform* CBoneCollider::SelectedBone(int32_t selector) const
{
    return selector == 1 ? m_firstBone : selector == 2 ? m_secondBone : nullptr;
}

// Does nothing without a shape or first bone, so the cached world data then keeps its earlier
// state.
void CBoneCollider::Update()
{
    if (!m_shape || !m_firstBone) {
        return;
    }
    const Eigen::Matrix4f& world = m_firstBone->m_world;
    if (m_kind == kOneBone && m_framed) {
        Eigen::Matrix4f f = world;
        // The offset goes through the full matrix, so it turns with the bone and becomes the
        // frame's origin before the columns are scaled.
        f.col(3) = world * Eigen::Vector4f(m_firstOffset.x(), m_firstOffset.y(), m_firstOffset.z(), 1.0f);
        geom::ShrinkMatrix44(m_localToWorld, f);
        for (int i = 0; i < 3; ++i) {
            m_localToWorld.col(i) *= m_scale[i];
        }
        geom::Matrix43 inverse;
        // A frame flattened by a zero scale has no inverse; a zero matrix then replaces the one
        // from the previous update.
        m_worldToLocal = geom::InvertMatrix43(m_localToWorld, inverse) ? inverse : geom::Matrix43::Zero();
    } else if (m_kind == kOneBone && m_worldShape) {
        geom::Matrix43 m;
        geom::ShrinkMatrix44(m, world);
        m_shape->TransformTo(m, *m_worldShape);
    } else if (m_kind == kTwoBones && m_secondBone && m_worldShape &&
               m_worldShape->GetType() == geom::kPrimitiveCapsule) {
        // Each end starts at its bone's position and may add an offset turned as a direction,
        // without translation. With unrotated bones at (0, 0, 0) and (0, 3, 0), first offset (0,
        // 1, 0), and selectors 1 and 0, the capsule starts at (0, 1, 0) with delta (0, 2, 0).
        Vec3 start = world.col(3).head<3>();
        Vec3 end = m_secondBone->m_world.col(3).head<3>();
        Eigen::Vector4f turned;
        if (const geom::Transform* b = SelectedBone(m_firstSelector)) {
            start += geom::TransformDirection44(turned, b->m_world, m_firstOffset).head<3>();
        }
        if (const geom::Transform* b = SelectedBone(m_secondSelector)) {
            end += geom::TransformDirection44(turned, b->m_world, m_secondOffset).head<3>();
        }
        auto* capsule = static_cast<geom::Capsule*>(m_worldShape.get());
        capsule->axis.origin = start;
        capsule->axis.delta = end - start;
    }
}

// A non-null seg is tested and point is ignored; otherwise the point is tested. A caller should
// use push only when the result is true, since a miss can leave it unwritten.
bool CBoneCollider::Resolve(const geom::Segment* seg, const Vec3& point, float margin, Vec3& push)
{
    // A framed collider tests its local shape with the two cached matrices; the other forms test
    // the shape already placed in the world.
    geom::BasePrimitive* prim = m_framed ? m_shape.get() : m_worldShape.get();
    // Must come before the radius is read below and stay alive until the return, so that every
    // exit sees the grown radius and restores it.
    const RadiusMargin grown(RadiusOf(prim), margin);
    if (!prim) {
        return false;
    }
    Vec3 surface;
    if (prim->GetType() == geom::kPrimitiveSphere) {
        const auto& s = static_cast<const geom::Sphere&>(*prim);
        if (m_framed) {
            return seg ? s.ResolveSegmentInFrame(*seg, surface, push, m_localToWorld, &m_worldToLocal)
                       : s.ResolvePointInFrame(point, surface, push, m_localToWorld, &m_worldToLocal);
        }
        // The segment's nearest point stands in for the point.
        Vec3 nearest = point;
        const float d2 = seg ? seg->ClosestPoint(s.centre, nearest) : (point - s.centre).squaredNorm();
        // Written as a negated comparison so that a distance that is not a number counts as a
        // miss.
        if (!(d2 <= s.radius * s.radius)) {
            return false;
        }
        // Moves the nearest point straight out to the surface. With the centre at the origin,
        // radius 1 and a point at (0.6, 0, 0), the push is (0.4, 0, 0); a margin of 0.25 makes it
        // 0.65.
        push = s.centre + s.radius * Normalised(nearest - s.centre) - nearest;
        return true;
    }
    if (prim->GetType() == geom::kPrimitiveCapsule) {
        const auto& c = static_cast<const geom::Capsule&>(*prim);
        if (m_framed) {
            return seg ? c.ResolveSegmentInFrame(*seg, surface, push, m_localToWorld, &m_worldToLocal)
                       : c.ResolvePointInFrame(point, surface, push, m_localToWorld, &m_worldToLocal);
        }
        if (seg) {
            return c.ResolveSegment(*seg, surface, push);
        }
        Vec3 closest;
        if (!(c.axis.ClosestPoint(point, closest) <= c.radius * c.radius)) {
            return false;
        }
        // Same rule as for the sphere, with the closest point on the axis taking the place of the
        // centre.
        push = closest + c.radius * Normalised(point - closest) - point;
        return true;
    }
    return false;
}

bool CBoneCollider::ResolveSegment(const geom::Segment& seg, float margin, Vec3& push)
{
    return Resolve(&seg, Vec3::Zero(), margin, push);
}

bool CBoneCollider::ResolvePoint(const Vec3& point, float margin, Vec3& push)
{
    return Resolve(nullptr, point, margin, push);
}

// Does not refresh the cached placement, so scaled offsets take effect at the next Update. Factors
// multiply up over repeated calls.
void CBoneCollider::Scale(float factor)
{
    if (!m_shape || !m_firstBone) {
        return;
    }
    ScaleShape(m_shape.get(), factor);
    ScaleShape(m_worldShape.get(), factor);
    m_firstOffset *= factor;
    m_secondOffset *= factor;
}

void CBoneCollider::DebugDraw(CContext& context, CPrimitiveRender& renderer, const geom::Camera& camera)
{
    if (m_drawLevel <= 0 || !m_shape) {
        return;
    }
    const bool sphere = m_shape->GetType() == geom::kPrimitiveSphere;
    const Color4f color = m_highlighted ? Color4f{0.3f, 0.7f, 1.0f, 0.3f}
                          : sphere      ? Color4f{0.5f, 0.0f, 1.0f, 0.3f}
                                        : Color4f{1.0f, 0.0f, 0.5f, 0.3f};
    // A capsule between two bones changes length as they move, so it is drawn as lines from the
    // world shape instead of from a stored mesh.
    if (m_kind != kOneBone) {
        if (!m_worldShape) {
            return;
        }
        if (m_worldShape->GetType() == geom::kPrimitiveSphere) {
            renderer.FrameLines().AddAxes(static_cast<const geom::Sphere&>(*m_worldShape), color);
        } else if (m_worldShape->GetType() == geom::kPrimitiveCapsule) {
            renderer.FrameLines().AddCapsule(static_cast<const geom::Capsule&>(*m_worldShape), color);
        }
        return;
    }
    if (!m_framed && !m_firstBone) {
        return;
    }
    Eigen::Matrix4f w;
    if (m_framed) {
        geom::ExpandMatrix43(w, m_localToWorld);
    } else {
        w = m_firstBone->m_world;
    }
    ShapeDrawParams params;
    params.color[0] = color.r;
    params.color[1] = color.g;
    params.color[2] = color.b;
    params.color[3] = color.a;
    if (!sphere) {
        if (m_shape->GetType() != geom::kPrimitiveCapsule) {
            return;
        }
        // The mesh is made from the local shape at the first draw and its index kept; later draws
        // only change the matrix. The index belongs to the renderer that issued it.
        if (m_meshIndex < 0) {
            m_meshIndex = renderer.AddCapsule(static_cast<const geom::Capsule&>(*m_shape));
        }
        params.matrix = camera.m_viewProjection * w;
        renderer.DrawWithOutline(context, m_meshIndex, params);
        return;
    }
    if (!m_framed) {
        const auto& s = static_cast<const geom::Sphere&>(*m_shape);
        // The centre has to be transformed before the columns are scaled, or the radius would
        // multiply the offset as well. A framed collider skips this because its matrix already
        // holds offset and radius.
        w.col(3) = w * Eigen::Vector4f(s.centre.x(), s.centre.y(), s.centre.z(), 1.0f);
        for (int i = 0; i < 3; ++i) {
            w.col(i) *= s.radius * m_scale[i];
        }
    }
    params.matrix = camera.m_viewProjection * w;
    renderer.Draw(context, 0, params, true);
}

namespace {

// Both factories: which kinds make spheres, whether the scale at offset 40
// may be read and the second mark set.
std::unique_ptr<CBoneCollider> FromRecord(geom::Transform* root, const char* nameA, const char* nameB,
                                          const uint8_t* record, std::size_t size, bool spring)
{
    if (!record || size < CBoneCollider::kRecordBytes || !nameA) {
        return nullptr;
    }
    // The low four bits of the first byte are the kind, and a value above them announces a scale.
    // For a spring record 0x13 means kind 3 with scale; the other factory ignores the upper bits.
    const bool scaled = spring && record[0] >= 16;
    if (scaled && size < kSpringScaledRecordBytes) {
        return nullptr;
    }
    // Unplaced colliders are never made: their world points would stay unset.
    geom::Transform* a = FindNodeByName(root, nameA);
    if (!a) {
        return nullptr;
    }
    const int kind = record[0] & 0x0F;
    const uint8_t mode = record[1];
    const float radius = ReadF32(record + 4) * CBoneCollider::s_lengthScale;
    const Vec3 p0 = ReadPoint(record + 8);
    const Vec3 p1 = ReadPoint(record + 20);
    Vec3 scale = Vec3::Ones();
    if (scaled) {
        scale = Vec3(ReadF32(record + 32), ReadF32(record + 36), ReadF32(record + 40));
    }
    const Vec3* scaleArg = scaled ? &scale : nullptr;
    // Kind 2 is a sphere only for spring records; through the other factory it becomes a capsule.
    const bool sphere = kind == 0 || kind == 3 || (spring && kind == 2);
    std::unique_ptr<CBoneCollider> collider;
    if (sphere) {
        collider = std::make_unique<CBoneCollider>(a, geom::kPrimitiveSphere,
                                                   ColliderDescription{p0.x(), p0.y(), p0.z(), radius}, scaleArg);
    } else if (mode == 1) {
        collider = std::make_unique<CBoneCollider>(
            a, geom::kPrimitiveCapsule, ColliderDescription{p0.x(), p0.y(), p0.z(), p1.x(), p1.y(), p1.z(), radius},
            scaleArg);
    } else {
        // In any mode but 1 the capsule needs a second bone, and without one nothing is created. A
        // scale in the record is not passed on in this form.
        geom::Transform* b = nameB ? FindNodeByName(root, nameB) : nullptr;
        if (!b) {
            return nullptr;
        }
        collider = std::make_unique<CBoneCollider>(
            a, b,
            ColliderDescription{p0.x(), p0.y(), p0.z(), p1.x(), p1.y(), p1.z(), radius,
                                static_cast<float>(record[2]), static_cast<float>(record[3])});
    }
    collider->m_highlighted = kind == 3 || kind == 4;
    collider->m_secondMark = spring && kind == 2;
    return collider;
}

} // namespace

std::unique_ptr<CBoneCollider> CBoneCollider::CreateFromRecord(geom::Transform* root, const char* nameA,
                                                               const char* nameB, const uint8_t* record,
                                                               std::size_t size)
{
    return FromRecord(root, nameA, nameB, record, size, false);
}

// Checks the chunk and hands out pointers into it, so the chunk must stay alive while they are
// used. The outputs are written only on success.
bool CBoneCollider::ReadChunk(const void* chunk, std::size_t size, const char*& nameA, const char*& nameB,
                              const uint8_t*& record, std::size_t& recordSize)
{
    const auto* bytes = static_cast<const uint8_t*>(chunk);
    if (!bytes || size < 8 || ReadU32(bytes) != kCollisionTag) {
        return false;
    }
    // The declared size counts the 8-byte head too, and bytes after it are ignored even if the
    // buffer is longer.
    const uint64_t declared = ReadU32(bytes + 4);
    if (declared > size || declared < kNamesAt) {
        return false;
    }
    const auto end = static_cast<std::size_t>(declared);
    // Summed in 64 bits so that a huge offset cannot wrap back into range. If the first name is
    // "arm", four bytes with its terminator, an offset of 4 puts the second name at 64.
    const uint64_t second = kNamesAt + uint64_t{ReadU32(bytes + 56)};
    // The second name must lie inside the chunk and be terminated even if the record turns out to
    // need one bone.
    if (!TerminatedIn(bytes, kNamesAt, end) || second >= end ||
        !TerminatedIn(bytes, static_cast<std::size_t>(second), end)) {
        return false;
    }
    nameA = reinterpret_cast<const char*>(bytes + kNamesAt);
    nameB = reinterpret_cast<const char*>(bytes + second);
    record = bytes + 8;
    // Runs to the end of the chunk, names included, and is therefore at least 52.
    recordSize = end - 8;
    return true;
}

std::unique_ptr<CBoneCollider> CBoneCollider::CreateFromChunk(geom::Transform* root, const void* chunk,
                                                              std::size_t size)
{
    const char* a = nullptr;
    const char* b = nullptr;
    const uint8_t* record = nullptr;
    std::size_t recordSize = 0;
    if (!ReadChunk(chunk, size, a, b, record, recordSize)) {
        return nullptr;
    }
    return CreateFromRecord(root, a, b, record, recordSize);
}

// Differs from CreateFromRecord in accepting a scale and in treating kind 2 as a marked sphere.
std::unique_ptr<CBoneCollider> CreateSpringColliderFromRecord(geom::Transform* root, const char* nameA,
                                                              const char* nameB, const uint8_t* record,
                                                              std::size_t size)
{
    return FromRecord(root, nameA, nameB, record, size, true);
}

std::unique_ptr<CBoneCollider> CreateSpringColliderFromChunk(geom::Transform* root, const void* chunk,
                                                             std::size_t size)
{
    const char* a = nullptr;
    const char* b = nullptr;
    const uint8_t* record = nullptr;
    std::size_t recordSize = 0;
    if (!CBoneCollider::ReadChunk(chunk, size, a, b, record, recordSize)) {
        return nullptr;
    }
    return CreateSpringColliderFromRecord(root, a, b, record, recordSize);
}

// Overload for callers that do not own the colliders; null entries are skipped here and in the
// owning one.
void UpdateBoneColliders(const std::vector<CBoneCollider*>& colliders)
{
    for (CBoneCollider* c : colliders) {
        if (c) {
            c->Update();
        }
    }
}

void UpdateBoneColliders(const std::vector<std::unique_ptr<CBoneCollider>>& colliders)
{
    for (const auto& c : colliders) {
        if (c) {
            c->Update();
        }
    }
}

} // namespace pel
