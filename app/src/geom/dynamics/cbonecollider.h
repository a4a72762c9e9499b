#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "geom/primitive/primitive.h"

namespace pel {

class CContext;
class CPrimitiveRender;

namespace geom {
class Camera;
class Transform;
} // namespace geom

// Up to nine floats: a sphere's centre and radius; a one-bone capsule's
// axis origin, delta and radius; or two offsets, the radius and the two
// selectors of a capsule between two bones.
using ColliderDescription = std::array<float, 9>;

// A sphere or capsule that follows one bone, or a capsule stretched between
// two. Framed colliders keep their shape in a scaled frame of the bone;
// the others carry it into world space on each Update. Bones are not
// owned and must outlive the collider.
class CBoneCollider {
public:
    enum : int32_t { kOneBone = 1, kTwoBones = 2 };

    // Process-wide factors for all bone-dynamics data read from content:
    // lengths (L) and the mirror of x (X).
    static float s_lengthScale;
    static float s_mirrorFactor;

    CBoneCollider() = default;
    // Class code 2 sphere, 3 capsule; `scale` null for none.
    CBoneCollider(geom::Transform* bone, int32_t code, const ColliderDescription& d, const geom::Vec3* scale);
    CBoneCollider(geom::Transform* first, geom::Transform* second, const ColliderDescription& d);
    ~CBoneCollider() { ReleaseShapes(); }
    CBoneCollider(const CBoneCollider&) = delete;
    CBoneCollider& operator=(const CBoneCollider&) = delete;

    void InitOneBone(geom::Transform* bone, int32_t code, const ColliderDescription& d, const geom::Vec3* scale);
    void InitTwoBones(geom::Transform* first, geom::Transform* second, const ColliderDescription& d);
    void ReleaseShapes();
    void Update();

    // The push is written only on a hit. The radius is grown by the margin
    // for the test alone.
    bool ResolveSegment(const geom::Segment& seg, float margin, geom::Vec3& push);
    bool ResolvePoint(const geom::Vec3& point, float margin, geom::Vec3& push);
    void Scale(float factor);
    void DebugDraw(CContext& context, CPrimitiveRender& renderer, const geom::Camera& camera);
    void DrawLines() {}

    // The record starts at the chunk's kind byte and holds at least
    // kRecordBytes. Null when a bone it needs is not found.
    static constexpr std::size_t kRecordBytes = 32;
    static std::unique_ptr<CBoneCollider> CreateFromRecord(geom::Transform* root, const char* nameA,
                                                           const char* nameB, const uint8_t* record,
                                                           std::size_t size);
    // Null for another tag, a chunk that does not fit in `size` or is shorter
    // than its names' table, names that leave it unterminated, or bones not
    // found.
    static std::unique_ptr<CBoneCollider> CreateFromChunk(geom::Transform* root, const void* chunk,
                                                          std::size_t size);
    // The record of a collision volume chunk and its two names; false for
    // another tag or a chunk that does not hold them within `size`.
    static bool ReadChunk(const void* chunk, std::size_t size, const char*& nameA, const char*& nameB,
                          const uint8_t*& record, std::size_t& recordSize);

    geom::Matrix43 m_localToWorld = geom::Matrix43::Identity();
    geom::Matrix43 m_worldToLocal = geom::Matrix43::Identity();
    std::unique_ptr<geom::BasePrimitive> m_shape;
    std::unique_ptr<geom::BasePrimitive> m_worldShape;
    geom::Transform* m_firstBone = nullptr;
    geom::Transform* m_secondBone = nullptr;
    int32_t m_firstSelector = 0;
    int32_t m_secondSelector = 0;
    int32_t m_kind = 0;
    geom::Vec3 m_firstOffset = geom::Vec3::Zero();
    geom::Vec3 m_secondOffset = geom::Vec3::Zero();
    geom::Vec3 m_scale = geom::Vec3::Ones();
    bool m_framed = false;
    int32_t m_drawLevel = 3;
    bool m_highlighted = false;
    bool m_secondMark = false;
    int32_t m_meshIndex = -1;

private:
    // The segment when given, else the point.
    bool Resolve(const geom::Segment* seg, const geom::Vec3& point, float margin, geom::Vec3& push);
    const geom::Transform* SelectedBone(int32_t selector) const;
};

void UpdateBoneColliders(const std::vector<CBoneCollider*>& colliders);
void UpdateBoneColliders(const std::vector<std::unique_ptr<CBoneCollider>>& colliders);

// The factory of the spring bones and bone bounces: kinds 0, 2 and 3 make
// spheres (2 with the second mark), and a kind byte of 16 or more reads the
// per-axis scale of a framed one-bone shape, which the record must then
// hold (kSpringScaledRecordBytes). Null as for CreateFromRecord.
inline constexpr std::size_t kSpringScaledRecordBytes = 44;
std::unique_ptr<CBoneCollider> CreateSpringColliderFromRecord(geom::Transform* root, const char* nameA,
                                                              const char* nameB, const uint8_t* record,
                                                              std::size_t size);
std::unique_ptr<CBoneCollider> CreateSpringColliderFromChunk(geom::Transform* root, const void* chunk,
                                                             std::size_t size);

} // namespace pel
