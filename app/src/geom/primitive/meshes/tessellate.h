#pragma once

#include <vector>

#include "geom/primitive/basis.h"
#include "geom/primitive/cone.h"

namespace pel {

class CLineRender;

// Triangle strips of the debug shapes, each in its shape's own space. The
// list is cleared first. The cone's outline joins every fourth ring point,
// which pairs opposite points only for n = 32.
void TessellateSphere(std::vector<geom::Vec3>& out, int n);
void TessellateCapsule(std::vector<geom::Vec3>& out, const geom::Capsule& capsule, int n);
void TessellateCone(std::vector<geom::Vec3>& out, const geom::Cone& cone, int n, CLineRender& lines);
void TessellateTaperedCapsule(std::vector<geom::Vec3>& out, const geom::TaperedCapsule& capsule, int n);
// The cube from -1 to 1 in 20 vertices, joined by degenerate triangles.
void BuildBoxStrip(std::vector<geom::Vec3>& out);

} // namespace pel
