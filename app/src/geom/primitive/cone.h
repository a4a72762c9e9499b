#pragma once

#include "geom/primitive/primitive.h"

namespace pel::geom {

// A solid right circular cone. Locally it stands on the plane y = 0 with its
// apex at (0, h, 0); the world operations carry the other primitive there.
// UpdateFrames must run after the axis changes. A zero axis or radius hits
// nothing.
class Cone : public BasePrimitive {
public:
    Cone();
    Cone(const Segment& a, float r);

    Vec3& GetPosition(Vec3& out) const override { return out = axis.origin; }
    const Vec3* GetOrigin() const override { return &axis.origin; }

    static float RayDiscriminant(const Vec3& o, const Vec3& d, float r, float h, float h2, float& k, float& a,
                                 float& b);
    bool IntersectRayLocal(const Ray& ray, Vec3& hit, Vec3& normal) const;
    bool IntersectSegmentLocal(const Segment& seg, Vec3& hit, Vec3& normal) const;
    // 0 below the base plane, 1 outside, -1 inside.
    int ClosestPointLocal(const Vec3& p, Vec3& closest, float& dist2) const;

    void UpdateFrames();
    // 1 overlapping from outside, -1 centre inside, 0 apart.
    int TestSphere(const Vec3& c, float r, Vec3& closest, float& dist2) const;
    bool OverlapsSphere(const Sphere& s, Vec3& closest) const;
    bool OverlapsSphereDist(const Sphere& s, Vec3& closest, float& dist2) const;
    bool PushSphere(const Sphere& s, Vec3& closest, Vec3& push) const;
    bool IntersectRay(const Ray& ray, Vec3& hit, Vec3& normal) const;
    bool IntersectSegment(const Segment& seg, Vec3& hit, Vec3& normal) const;
    // `frame` carries the segment's or sphere's own space to world; outputs
    // are in world space.
    bool IntersectSegmentInFrame(const Segment& seg, const Matrix43& frame, Vec3& hit, Vec3& normal) const;
    bool ResolveSphereInFrame(const Sphere& s, const Matrix43& frame, Vec3& closest, Vec3& push) const;

    Segment axis;
    float radius = 0.0f;
    Matrix43 worldToLocal = Matrix43::Identity();
    Matrix43 localToWorld = Matrix43::Identity();
    float height = 0.0f;

private:
    // The lateral surface at the nearer root with 0 < t < limit.
    bool SideHit(const Vec3& o, const Vec3& d, float limit, Vec3& hit, Vec3& normal) const;
    bool Usable() const { return height > 0.0f && radius > 0.0f; }
    bool ToWorld(bool hit, const Vec3& p, const Vec3& n, Vec3& hitOut, Vec3& normalOut) const;
    void PushFrom(int result, const Vec3& c, float r, const Vec3& closest, Vec3& push) const;
};

// a · b for compact affine matrices.
Matrix43 ComposeMatrix43(const Matrix43& a, const Matrix43& b);

} // namespace pel::geom
