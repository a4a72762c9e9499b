#pragma once

#include <cstdint>

// Geometry brings cross products and, with LU, inverse() to every user.
#include <Eigen/Geometry>

// The engine's geometric primitives and the closest-point and overlap tests
// between them. Tests allocate nothing and keep no state.

namespace pel::geom {

using Vec3 = Eigen::Vector3f;
// Compact affine matrix: the three columns of the linear part L, then the
// translation t; maps p to L p + t.
using Matrix43 = Eigen::Matrix<float, 3, 4>;

enum PrimitiveType : int32_t {
    kPrimitiveBase = 0,
    kPrimitiveSegment = 1,
    kPrimitiveSphere = 2,
    kPrimitiveCapsule = 3,
    kPrimitiveAabb = 4,
    kPrimitiveRay = 8,
};

class BasePrimitive {
public:
    BasePrimitive() = default;
    virtual ~BasePrimitive() = default;

    virtual Vec3& GetPosition(Vec3& out) const;
    virtual const Vec3* GetOrigin() const { return nullptr; }
    // Writes this primitive carried by `m` into `out`, which must be of the
    // same class; an output of another class is left untouched.
    virtual void TransformTo(const Matrix43& m, BasePrimitive& out) const;

    int32_t GetType() const { return m_type; }

protected:
    explicit BasePrimitive(int32_t type) : m_type(type) {}
    BasePrimitive(const BasePrimitive&) = default;
    BasePrimitive& operator=(const BasePrimitive&) = default;

    int32_t m_type = kPrimitiveBase;
};

class Aabb : public BasePrimitive {
public:
    Aabb() : BasePrimitive(kPrimitiveAabb) {}
    Aabb(const Vec3& lo, const Vec3& hi) : BasePrimitive(kPrimitiveAabb), min(lo), max(hi) {}
    Vec3& GetPosition(Vec3& out) const override;

    Vec3 min;
    Vec3 max;
};

class Sphere;
class Capsule;

class Segment : public BasePrimitive {
public:
    Segment() : BasePrimitive(kPrimitiveSegment), origin(Vec3::Zero()), delta(Vec3::Zero()) {}
    Segment(const Vec3& o, const Vec3& d) : BasePrimitive(kPrimitiveSegment), origin(o), delta(d) {}
    Segment(const Segment&) = default;
    Segment& operator=(const Segment&) = default;

    Vec3& GetPosition(Vec3& out) const override { return out = origin; }
    const Vec3* GetOrigin() const override { return &origin; }
    void TransformTo(const Matrix43& m, BasePrimitive& out) const override;

    // Squared distance from p to the segment, with its parameter and/or point.
    float ClosestPoint(const Vec3& p, float& t) const;
    float ClosestPoint(const Vec3& p, Vec3& closest) const;
    float ClosestPoint(const Vec3& p, float& t, Vec3& closest) const;
    // Squared distance between the closest points c1 (here) and c2 (other).
    float ClosestPoints(const Segment& other, float& s, float& t, Vec3& c1, Vec3& c2) const;

    bool TestSphere(const Sphere& sphere, Vec3& point) const;
    bool TestCapsule(const Capsule& capsule, Vec3& point) const;

    Vec3 origin;
    Vec3 delta; // end = origin + delta
};

class Ray : public BasePrimitive {
public:
    Ray() : BasePrimitive(kPrimitiveRay), origin(Vec3::Zero()), direction(Vec3::Zero()) {}
    Ray(const Vec3& o, const Vec3& d) : BasePrimitive(kPrimitiveRay), origin(o), direction(d) {}

    Vec3& GetPosition(Vec3& out) const override { return out = origin; }
    const Vec3* GetOrigin() const override { return &origin; }
    void TransformTo(const Matrix43& m, BasePrimitive& out) const override;

    Vec3 origin;
    Vec3 direction;
};

class Sphere : public BasePrimitive {
public:
    Sphere() : BasePrimitive(kPrimitiveSphere) {}
    Sphere(const Vec3& c, float r) : BasePrimitive(kPrimitiveSphere), centre(c), radius(r) {}

    Vec3& GetPosition(Vec3& out) const override { return out = centre; }
    const Vec3* GetOrigin() const override { return &centre; }
    void TransformTo(const Matrix43& m, BasePrimitive& out) const override;

    bool TestSegment(const Segment& seg, Vec3& point, Vec3& normal) const;
    bool TestCapsule(const Capsule& capsule, Vec3& point) const;

    // The sphere sits in the frame `m` (local to world); `worldToLocal` may be
    // null and is then derived from `m`. A frame without an inverse hits
    // nothing. Outputs are in world space.
    bool ResolveSegmentInFrame(const Segment& seg, Vec3& surface, Vec3& push, const Matrix43& m,
                               const Matrix43* worldToLocal) const;
    bool ResolvePointInFrame(const Vec3& point, Vec3& surface, Vec3& push, const Matrix43& m,
                             const Matrix43* worldToLocal) const;
    bool TestSegmentInFrame(const Segment& seg, Vec3& surface, Vec3& normal, const Matrix43& m,
                            const Matrix43* worldToLocal, const Eigen::Matrix3f* rotation) const;

    Vec3 centre;
    float radius;
};

class Capsule : public BasePrimitive {
public:
    Capsule() : BasePrimitive(kPrimitiveCapsule) {}
    Capsule(const Segment& a, float r) : BasePrimitive(kPrimitiveCapsule), axis(a), radius(r) {}

    Vec3& GetPosition(Vec3& out) const override { return out = axis.origin; }
    const Vec3* GetOrigin() const override { return &axis.origin; }
    void TransformTo(const Matrix43& m, BasePrimitive& out) const override;

    bool ResolveSegment(const Segment& seg, Vec3& surface, Vec3& push) const;
    bool ResolveSegmentInFrame(const Segment& seg, Vec3& surface, Vec3& push, const Matrix43& m,
                               const Matrix43* worldToLocal) const;
    bool ResolvePointInFrame(const Vec3& point, Vec3& surface, Vec3& push, const Matrix43& m,
                             const Matrix43* worldToLocal) const;

    Segment axis;
    float radius;
};

float DistanceSq(const Vec3& a, const Vec3& b);
float Clamp01(float x);
void Vec3Swap(Vec3& a, Vec3& b);
Eigen::Matrix4f& ExpandMatrix43(Eigen::Matrix4f& out, const Matrix43& m);
Matrix43& ShrinkMatrix44(Matrix43& out, const Eigen::Matrix4f& m);
Eigen::Vector4f& TransformDirection44(Eigen::Vector4f& out, const Eigen::Matrix4f& m, const Vec3& v);
// General inverse of a compact affine matrix; false (out untouched) when its
// linear part is singular.
bool InvertMatrix43(const Matrix43& m, Matrix43& out);

} // namespace pel::geom
