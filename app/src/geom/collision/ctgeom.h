#pragma once

#include <cstdint>

// Geometry brings cross products and, with LU, inverse() to every user.
#include <Eigen/Geometry>

// The game's collision shapes: one virtual test per kind of the other shape.
// Points and directions are four floats; a matrix M places a point p as
// M (x, y, z, 1) and a direction as M (x, y, z, 0).

namespace pel {

using CTVector = Eigen::Vector4f;
using CTMatrix = Eigen::Matrix4f;

enum CTGeomType : uint32_t {
    kCTNone = 0,
    kCTRay = 1,
    kCTSegment = 2,
    kCTSphere = 3,
    kCTCapsule = 4,
    kCTOBB = 6,
    kCTPlane = 7,
    kCTMesh = 8, // a collision body in mesh mode, not a shape class
};

class CTRay;
class CTSegment;
class CTSphere;
class CTCapsule;
class CTOBB;

class CTGeom {
public:
    CTGeom() = default;
    virtual ~CTGeom() = default;

    // Whether this shape touches `other` (already placed in the same space);
    // a hit may write a contact point. No test: false, `out` untouched.
    virtual bool TestOBB(const CTOBB& other, CTVector& out) const;
    virtual bool TestCapsule(const CTCapsule& other, CTVector& out) const;
    virtual bool TestSphere(const CTSphere& other, CTVector& out) const;
    virtual bool TestSegment(const CTSegment& other, CTVector& out) const;
    virtual bool TestRay(const CTRay& other, CTVector& out) const;
    // Writes this shape placed by `m` into `out` when it is of the same
    // class; otherwise nothing.
    virtual void TransformTo(const CTMatrix& m, CTGeom& out) const;
    virtual void TransformTo2(CTGeom& out, const CTMatrix& m) const;
    virtual const CTVector& GetPosition() const;
    virtual void Prepare() {}
    virtual void SetRadius(float /*radius*/) {}
    virtual float GetRadius() const { return 0.0f; }

    uint32_t type = kCTNone;

protected:
    explicit CTGeom(uint32_t t) : type(t) {}
    CTGeom(const CTGeom&) = default;
    CTGeom& operator=(const CTGeom&) = default;
};

class CTRay : public CTGeom {
public:
    CTRay() : CTGeom(kCTRay) {}
    CTRay(const CTVector& o, const CTVector& d) : CTGeom(kCTRay), origin(o), direction(d) { Prepare(); }

    // The tests every shape declares against every other.
    bool TestOBB(const CTOBB& other, CTVector& out) const override;
    bool TestCapsule(const CTCapsule& other, CTVector& out) const override;
    bool TestSphere(const CTSphere& other, CTVector& out) const override;
    void TransformTo(const CTMatrix& m, CTGeom& out) const override;
    const CTVector& GetPosition() const override { return origin; }
    void Prepare() override;

    CTVector origin{0, 0, 0, 1};
    CTVector direction{0, 0, 0, 0}; // unit length for the sphere test
    CTVector invDirection{0, 0, 0, 0};
};

class CTSegment : public CTGeom {
public:
    CTSegment() : CTGeom(kCTSegment) {}
    CTSegment(const CTVector& s, const CTVector& d) : CTGeom(kCTSegment), start(s), delta(d) {}
    CTSegment(const CTSegment&) = default;
    CTSegment& operator=(const CTSegment&) = default;

    bool TestCapsule(const CTCapsule& other, CTVector& out) const override;
    void TransformTo(const CTMatrix& m, CTGeom& out) const override;
    const CTVector& GetPosition() const override { return start; }

    CTVector start{0, 0, 0, 1};
    CTVector delta{0, 0, 0, 0}; // end = start + delta
};

class CTSphere : public CTGeom {
public:
    CTSphere() : CTGeom(kCTSphere) {}
    CTSphere(const CTVector& c, float r) : CTGeom(kCTSphere), centre(c), radius(r) { Prepare(); }

    // The tests every shape declares against every other.
    bool TestOBB(const CTOBB& other, CTVector& out) const override;
    bool TestCapsule(const CTCapsule& other, CTVector& out) const override;
    bool TestSphere(const CTSphere& other, CTVector& out) const override;
    bool TestSegment(const CTSegment& other, CTVector& out) const override;
    bool TestRay(const CTRay& other, CTVector& out) const override;
    void TransformTo(const CTMatrix& m, CTGeom& out) const override;
    const CTVector& GetPosition() const override { return centre; }
    void Prepare() override { radiusSq = radius * radius; }
    void SetRadius(float r) override
    {
        radius = r;
        Prepare();
    }
    float GetRadius() const override { return radius; }

    // Stands the sphere on `point` (its lowest point there).
    void PlaceOnPoint(const CTVector& point);

    CTVector centre{0, 0, 0, 1};
    float radiusSq = 0.0f;
    float radius = 0.0f;
};

class CTCapsule : public CTGeom {
public:
    CTCapsule() : CTGeom(kCTCapsule) {}
    CTCapsule(const CTVector& s, const CTVector& d, float r) : CTGeom(kCTCapsule), axis(s, d), radius(r)
    {
        Prepare();
    }

    // The tests every shape declares against every other.
    bool TestOBB(const CTOBB& other, CTVector& out) const override;
    bool TestCapsule(const CTCapsule& other, CTVector& out) const override;
    bool TestSphere(const CTSphere& other, CTVector& out) const override;
    bool TestSegment(const CTSegment& other, CTVector& out) const override;
    bool TestRay(const CTRay& other, CTVector& out) const override;
    void TransformTo(const CTMatrix& m, CTGeom& out) const override;
    const CTVector& GetPosition() const override { return axis.start; }
    void Prepare() override;
    // Keeps the axis length as it is.
    void SetRadius(float r) override
    {
        radius = r;
        radiusSq = r * r;
    }
    float GetRadius() const override { return radius; }

    CTSegment axis;
    float radiusSq = 0.0f;
    float length = 0.0f; // of the axis
    float radius = 0.0f;
};

// A box: an axis-aligned box in local space placed by `matrix`.
class CTOBB : public CTGeom {
public:
    CTOBB() : CTGeom(kCTOBB) { matrix.setIdentity(); }
    CTOBB(const CTVector& lo, const CTVector& hi, const CTMatrix& m);

    bool TestCapsule(const CTCapsule& other, CTVector& out) const override;
    bool TestSphere(const CTSphere& other, CTVector& out) const override;
    bool TestSegment(const CTSegment& other, CTVector& out) const override;
    bool TestRay(const CTRay& other, CTVector& out) const override;
    // The output's matrix is M times this box's matrix: the box's own
    // placement first, then M. Its cached inverse is reset.
    void TransformTo(const CTMatrix& m, CTGeom& out) const override;

    // World to local; computed on first use after a transform. Null when the
    // matrix has no inverse: such a box hits nothing.
    const CTMatrix* GetInverse() const;
    bool IsInverseValid() const { return inverseValid; }
    void InvalidateInverse() { inverseValid = false; }

    CTVector localMin{0, 0, 0, 1};
    CTVector localMax{0, 0, 0, 1};
    CTVector centre{0, 0, 0, 1};
    CTMatrix matrix;

private:
    mutable CTMatrix inverse = CTMatrix::Identity();
    mutable bool inverseValid = false;
    mutable bool invertible = false;
};

class CTPlane : public CTGeom {
public:
    CTPlane() : CTGeom(kCTPlane) {}
    CTPlane(const CTVector& n, float d) : CTGeom(kCTPlane), normal(n), distance(d) {}

    CTVector normal{0, 1, 0, 0};
    float distance = 0.0f; // points p with normal . p = distance lie on it
};

CTVector TransformPoint(const CTMatrix& m, const CTVector& p);
CTVector TransformDirection(const CTMatrix& m, const CTVector& d);

} // namespace pel
