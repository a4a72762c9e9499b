/*
 * Builds points with w = 1 and directions with w = 0 for the geometry tests, and compares vectors.
 */
#pragma once

#include "geom/collision/ctgeom.h"

namespace geomtest {

// A point and a direction.
inline pel::CTVector P(float x, float y, float z) { return pel::CTVector(x, y, z, 1.0f); }
inline pel::CTVector D(float x, float y, float z) { return pel::CTVector(x, y, z, 0.0f); }

// Ignores w, so a point can match a direction; the tolerance is inclusive.
inline bool Near(const pel::CTVector& a, const pel::CTVector& b, float tol = 1e-5f)
{
    return (a - b).head<3>().norm() <= tol;
}

} // namespace geomtest
